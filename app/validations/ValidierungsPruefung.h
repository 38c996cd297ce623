#pragma once
// The service that applies the client's table validations: before the record layer inserts,
// changes or removes a record of a watched table (from a window, an import, a batch run or the
// automation), every active rule of that table whose condition holds runs its actions in code
// order; an abort shows its text and leaves the record as stored. Mails and programs of a rule
// go out once the record is stored (inside a transaction: once it is committed); mails are sent
// by a thread of their own, and the service's end waits for those still queued.

namespace ValidierungsPruefung {

// Drops the loaded rules; the next check reads them again.
void Freigeben();
// Reads the active validations of the open client now.
void Aktivieren();
// The service as the record layer and the validation windows reach it.
void Installieren();
bool Installiert();
// After a client was opened: its rules are read.
void MandantGeoeffnet();
void Entfernen();

} // namespace ValidierungsPruefung
