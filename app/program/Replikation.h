#pragma once
// What the program gives a client's replication around the plug-in that provides it: the
// plug-in's unloading when replication stops and the program files a subscriber receives.

#include <QtCore/QStringList>

namespace Replikation {

// The program files handed to the subscribers: the program's own files in its folder, every
// active plug-in of the configuration that is not one of the program's own (made absolute
// against the installation), the repair program, and every file of the standard import folders.
QStringList ProgrammDateien();

// Takes the replication plug-in out of the plug-in configuration and unloads it.
void PluginEntladen();

} // namespace Replikation
