#pragma once
// The journal check's place in the program: the check service the data model calls while a client
// opens, the main window's commands "&Journal Fehlersuche..." and "Fehlende OP" and the
// opening-balance repairs of the internal menu.

namespace Journalpruefung {

// Registers the main window's commands by their component names, and the data model's and the
// balance recomputation's hooks of the opening balances and collective accounts.
void Installieren();
// Takes the hooks back when the program closes.
void Entfernen();

} // namespace Journalpruefung
