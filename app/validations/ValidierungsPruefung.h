#pragma once
// The service that applies the client's table validations: before a window writes or a list
// window removes a record of a watched table, every active rule of that table whose condition
// holds runs its actions in code order; an abort shows its text and leaves the record as stored.

class TRecord;

namespace ValidierungsPruefung {

// Drops the loaded rules; nothing is checked until Aktivieren loads them again.
void Freigeben();
// Loads the active validations of the open client.
void Aktivieren();
// Checks rec before it is written (einfuegen: an insert, else a change).
void Pruefen(TRecord& rec, bool einfuegen);
// Checks the stored rec before a list window removes it.
void PruefenLoeschen(TRecord& rec);
// The service as the validation windows and the data sources of the windows reach it.
void Installieren();
// After a client was opened: its rules are loaded when it has any.
void MandantGeoeffnet();
void Entfernen();

} // namespace ValidierungsPruefung
