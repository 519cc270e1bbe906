/*
 * Keeps where the window's list came from between loads and decides what each open() returns: a
 * fresh read through OpenedList, the same member again, or bytes held in memory. reloadNextOpen,
 * reopenWith, setListInMemory and setListFromHistory set a one-shot m_reload flag that the next
 * open() of the same path uses up. Any other open() clears all kept state before reading. openFile
 * is the stateless part, which asks the user for an archive member when one must be chosen.
 */
#include "ui/ListOrigin.h"

#include "common/FileNameBytes.h"
#include "common/modCommonFunctions.h"
#include "settings/RecentFiles.h"
#include "ui/MemberChooser.h"
#include "ui/Platform.h"

#include <utility>

namespace {

// Warns with the file's name above the reader's message, under the caller's title.
void refuse(QWidget *owner, const QString &path, const QString &message, const QString &title)
{
    Platform::showMessageBox(owner,
                             {QStringLiteral("archiveRefusedBox"), title,
                              modCommonFunctions::FileNameOf(path) + QStringLiteral("\n\n") + message,
                              QMessageBox::Warning, QMessageBox::Ok});
}

} // namespace

std::optional<OpenedList> ListOrigin::openFile(QWidget *owner, const QString &path, const QString &memberName,
                                               const QString &title)
{
    // The encoding kept for the file is looked up once and used for both reads, so a member chosen
    // by the user is read in the same encoding.
    const TextCodec::Choice encoding = RecentFiles::encodingOf(path);
    OpenedList opened = OpenedList::open(path, memberName, encoding);
    // An archive with several candidates is read twice: first to learn its member names, then with
    // the name the user picked.
    if (opened.status == OpenedList::Status::MemberChoiceNeeded) {
        const std::optional<QString> chosen = MemberChooser::choose(owner, modCommonFunctions::FileNameOf(path),
                                                                    opened.memberNames);
        if (!chosen)
            return std::nullopt;
        opened = OpenedList::open(path, *chosen, encoding);
    }
    if (opened.status != OpenedList::Status::Ok) {
        refuse(owner, path, opened.errorMessage, title);
        return std::nullopt;
    }
    return opened;
}

std::optional<FileContent> ListOrigin::open(QWidget *owner, const QString &path)
{
    // std::exchange clears the flag in every case, so a reload request lasts for one open() only.
    // It counts only when the path is the one kept, so opening another path drops it.
    const bool reload = std::exchange(m_reload, false) && path == m_path;
    // A list held in memory is returned from its bytes without reading the disk, and its names and
    // encoding stay as they were.
    if (reload && m_inMemory)
        return FileContent::fromBytes(*m_inMemory);
    // Only a reload asks for the same member again. Otherwise an empty name leaves OpenedList to
    // pick one or report that a choice is needed.
    const QString member = reload ? m_memberName : QString();
    m_path = path;
    m_memberName.clear();
    m_innerMemberName.clear();
    m_inMemory.reset();
    m_inMemoryName.clear();
    m_historySource.clear();

    std::optional<OpenedList> opened = openFile(owner, path, member, QStringLiteral("Open Nodelist"));
    if (!opened)
        return std::nullopt;
    // On a reload, m_encoding keeps what reopenWith or the earlier open set, instead of the choice
    // kept for the file.
    if (!reload)
        m_encoding = opened->encoding;
    m_memberName = opened->memberName;
    m_innerMemberName = opened->innerMemberName;
    return std::move(opened->content);
}

TextCodec::Choice ListOrigin::readingOf(TextCodec::Choice chosen, QByteArrayView content)
{
    // Example: Automatic with content that readsAsRussianIn866 accepts gives Cp866. Cp866, or any
    // other explicit choice, comes back unchanged.
    if (chosen == TextCodec::Choice::Automatic && TextCodec::readsAsRussianIn866(content))
        return TextCodec::Choice::Cp866;
    return chosen;
}

void ListOrigin::reopenWith(TextCodec::Choice encoding)
{
    m_encoding = encoding;
    m_reload = true;
}

void ListOrigin::setListInMemory(const QString &path, const QByteArray &bytes, const QString &name)
{
    m_path = path;
    m_memberName.clear();
    m_innerMemberName.clear();
    m_inMemory = bytes;
    m_inMemoryName = name;
    m_historySource.clear();
    // The flag makes the next open() of path return these bytes. An open() of any other path
    // discards them.
    m_reload = true;
}

void ListOrigin::setListFromHistory(const QString &path, const QByteArray &bytes, const QString &name,
                                    const QString &source)
{
    setListInMemory(path, bytes, name);
    // Set after setListInMemory, which clears it, so the source is kept only for this list.
    m_historySource = source;
}

QString ListOrigin::displayName(const QString &path) const
{
    // The in-memory name is shown only for the path it was set for, and only when it is not empty.
    // Otherwise the blank-trimmed file name is shown through FileNameBytes::shown.
    if (m_inMemory && path == m_path && !m_inMemoryName.isEmpty())
        return m_inMemoryName;
    return FileNameBytes::shown(modCommonFunctions::trimBlanks(modCommonFunctions::FileNameOf(path)));
}
