#pragma once
// The program's side of the database monitoring: a client whose days of database monitoring are
// not 0 gets the change-log plug-in loaded and its logging started when it opens (and when the
// system settings switch the monitoring on); otherwise the plug-in is stopped and unloaded.

#include <QtCore/QString>

namespace Datenbankueberwachung {

// The plug-in's file beside the program.
QString PluginDatei();
// Brings the plug-in in line with the open client's setting. A refusal goes into the log, and
// when the user has just switched the monitoring on, it is shown to him as well.
void Pruefen(bool interaktiv = false);
// Stops the logging and unloads the plug-in (before the program ends).
void Beenden();
// The logging of the open client runs.
bool Aktiv();

} // namespace Datenbankueberwachung
