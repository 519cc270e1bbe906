#pragma once

#include <QIcon>
#include <QString>

// How the desktop knows the viewer: the one name its desktop entry, icon, metainfo and window carry
// (the window's application id on Wayland), and its icon, which the window and the About box show.
namespace DesktopIdentity {

QString id();

// The icon of the desktop entry, in every size it is drawn in, from the program's resources.
QIcon icon();

} // namespace DesktopIdentity
