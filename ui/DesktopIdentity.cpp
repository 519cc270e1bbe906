#include "ui/DesktopIdentity.h"

#include "common/AppInfo.h"

namespace DesktopIdentity {

QString id()
{
    return QString::fromUtf16(AppInfo::DesktopId);
}

QIcon icon()
{
    // The same PNGs that are installed into the hicolor theme; each size is drawn for its size.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            sizes.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(id()), QSize(size, size));
        }
        return sizes;
    }();
    return icon;
}

} // namespace DesktopIdentity
