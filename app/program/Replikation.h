#pragma once
// What the program gives a client's replication around the plug-in that provides it: the
// plug-in's unloading when replication stops and the program files a subscriber receives.

#include <QtCore/QStringList>

#include <memory>

class IMirraxService;

namespace Replikation {

// The program files handed to the subscribers: the program's own files in its folder, every
// active plug-in of the configuration that is not one of the program's own (made absolute
// against the installation), the repair program, and every file of the standard import folders.
QStringList ProgrammDateien();

// The replication plug-in's file beside the program.
QString PluginDatei();
// Puts the replication plug-in into the plug-in configuration, loads it and returns its service;
// raises when it cannot be loaded or offers no service.
std::shared_ptr<IMirraxService> PluginLaden();
// Takes the replication plug-in out of the plug-in configuration and unloads it.
void PluginEntladen();

} // namespace Replikation
