#include "common/VersionInfo.h"

#include "common/AppInfo.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>
#endif

namespace VersionInfo {

namespace {

#ifdef Q_OS_WIN
// One string of the executable's version resource, in the resource's first language.
QString resourceString(const QString &name)
{
    wchar_t path[MAX_PATH];
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0)
        return {};
    DWORD ignored = 0;
    // Zero means the file carries no version resource or it cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return {};

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    void *translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &translations, &length)
        || length < sizeof(Translation))
        return {};
    const Translation first = *static_cast<const Translation *>(translations);
    // Each id becomes four lower-case hex digits, so language 0x0409 with code page 0x04b0 queries
    // \StringFileInfo\040904b0\ProductName.
    const QString query = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                              .arg(first.language, 4, 16, QLatin1Char('0'))
                              .arg(first.codePage, 4, 16, QLatin1Char('0'))
                              .arg(name);
    void *value = nullptr;
    if (!VerQueryValueW(data.data(), reinterpret_cast<const wchar_t *>(query.utf16()), &value, &length) || length == 0)
        return {};
    return QString::fromWCharArray(static_cast<const wchar_t *>(value));
}
#endif

QString fromResourceOr(const QString &name, const char16_t *compiledIn)
{
#ifdef Q_OS_WIN
    const QString value = resourceString(name);
    // An empty resource string counts as absent and gives the compiled-in text.
    if (!value.isEmpty())
        return value;
#else
    Q_UNUSED(name);
#endif
    return QString::fromUtf16(compiledIn);
}

} // namespace

QString productName()
{
    return fromResourceOr(QStringLiteral("ProductName"), AppInfo::ProductName);
}

QString legalCopyright()
{
    return fromResourceOr(QStringLiteral("LegalCopyright"), AppInfo::LegalCopyright);
}

} // namespace VersionInfo
