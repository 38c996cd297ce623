#pragma once
// The service tools that tidy master data and the users' stored data: address numbers from the
// account numbers, the forms' stored properties, window positions, forced page breaks,
// switched-off questions and doubled bank connections.

class TfmMainFibu;

namespace InternStammdaten {

void Installieren();
void Entfernen();

// Removes every stored property collection of forms (user settings of kind 2) of all users, in
// the program-global database and then in the client database, each in its own transaction.
void BenutzerdatenLoeschen();

// The numbers of the addresses of customers and vendors become their account numbers.
void AdressnummernAbgleichen();
// Window positions and sizes of the logged-in user, once every child window has closed.
void FenstergroessenZuruecksetzen(TfmMainFibu* main);
void SeitenwechselAusschalten();
// Every question switched off by "nicht mehr anzeigen" asks again, after the user agreed.
void FragenFreischalten();
// The bank-connection check after its two questions, then its log shown.
void DoppelteBankverbindungen(TfmMainFibu* main);

} // namespace InternStammdaten
