#pragma once

#include <QString>

// What the user allows the network tests (Test Node, Test Net), kept in the settings file beside
// the options:
//   NetworkTests=0|1   whether the viewer may open connections to the nodes of a list; missing
//                      until the user has answered the question once
//   OwnAddress=ADDRESS the user's own address ("2:5020/9999", "@domain" after it when given),
//                      which a test sends as the caller's
// The viewer opens no connection without NetworkTests=1; vmr's command is its own permission, and
// takes the kept address when no other is given.
namespace NetworkTestSettings {

enum class Permission { NotAsked, Allowed, Refused };

Permission permission();
// The own address kept, blanks at either end left aside; empty when none is kept.
QString ownAddress();
// Keeps both in one rewrite of the settings file; an empty address removes the key.
void keep(Permission permission, const QString &ownAddress);

// The own address kept, as vmr reads it: from the settings file the viewer would read, which is
// neither made nor written (see modVelmora::settingsFileToRead); empty when none is kept.
QString ownAddressForCommandLine();

} // namespace NetworkTestSettings
