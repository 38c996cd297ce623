#pragma once
// The main menu's import of a booking transfer file into the open client: the user picks the
// file, it is read under the logging wait window, and the journal from the first new document on
// is checked and converted afterwards. The movement-data imports through an interface remember
// their file in a client option.

#include <QtCore/QString>

#include <cstdint>

class TDateTime;

namespace TransferImport {

// Asks for the file (the user import folder's "FBBw" + client number proposed); Cancel ends it
// without change.
void BuchungenImportieren();
// The same for a file already chosen.
void DateiImportieren(const QString& datei);

// The entries of "&Extras" > "&Import" that import through an interface, and the fixed assets
// of a fixed-asset transfer file.
enum class TSchnittstelle { Vozi, Lohn, Veltara, Afa };

// The remembered file of the entry for the open client; a new client has none.
QString Option(TSchnittstelle s);
// What an empty option is filled with: the folder (user import folder, export folder for the
// assets) + the entry's name for the client and the year of the fiscal year's end. The payroll
// entry takes the merchandise entry's file with ".txt" when that one is set.
QString OptionsVorschlag(TSchnittstelle s, int32_t mandant, const TDateTime& bjEnde, const QString& voziOption);
// The file the dialog proposes: the option itself, or, when it names a folder (it ends with a
// separator), that folder + the entry's name.
QString DateiVorschlag(TSchnittstelle s, const QString& option, int32_t mandant, const TDateTime& bjEnde);

// The handler of the four entries: an empty option is filled first. The fixed assets are read
// all or none from the chosen file, which is remembered; Cancel ends it without change. The
// booking file of the interface first offers the rejects of its last import, then the chosen
// file is imported voucher by voucher; the merchandise and payroll files are not available yet.
void SchnittstelleImportieren(TSchnittstelle s);

} // namespace TransferImport
