#pragma once

#include <QString>

// The product name and legal notice from the program's own version information: the version
// resource of the executable on Windows, the values compiled in from the build settings elsewhere
// (and on Windows when the resource cannot be read).
namespace VersionInfo {

QString productName();
QString legalCopyright();

} // namespace VersionInfo
