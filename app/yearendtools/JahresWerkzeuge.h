#pragma once
// The main menu's year-end and repair tools, installed by the program's start.

namespace JahresWerkzeuge {
void Installieren();
void Entfernen();
} // namespace JahresWerkzeuge
