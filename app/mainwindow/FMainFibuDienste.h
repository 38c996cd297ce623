#pragma once
// Hands the main program's client open and close to the client database unit and installs the
// services the data model needs of the program above it.

namespace FMainFibuDienste {
void Installieren();
void Entfernen();
}
