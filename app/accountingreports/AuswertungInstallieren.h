#pragma once
// The evaluations window in the program: the main menu's evaluation entries open it by list id.

namespace Auswertung {

void Installieren();
// Closes the open evaluation windows and takes the menu entries back.
void Entfernen();

} // namespace Auswertung
