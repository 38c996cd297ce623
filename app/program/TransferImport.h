#pragma once
// The main menu's import of a booking transfer file into the open client: the user picks the
// file, it is read under the logging wait window, and the journal from the first new document on
// is checked and converted afterwards.

namespace TransferImport {

// Asks for the file (the user import folder's "FBBw" + client number proposed); Cancel ends it
// without change.
void BuchungenImportieren();
// The fixed assets of a fixed-asset transfer file (the export folder's "FBAf" + client number
// proposed), all or none; Cancel ends it without change.
void AnlagenImportieren();

} // namespace TransferImport
