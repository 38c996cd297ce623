#pragma once
// The journal check's place in the program: the check service the data model calls while a client
// opens, and the main window's commands "&Journal Fehlersuche..." and "Fehlende OP".

namespace Journalpruefung {

// Registers the main window's commands by their component names.
void Installieren();

} // namespace Journalpruefung
