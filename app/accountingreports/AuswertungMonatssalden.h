#pragma once
// The month balances of the P&L accounts with their place in a classic structure, as a
// tab-separated text file for a spreadsheet.

#include <QtCore/QString>

#include <cstdint>

namespace Auswertung {

// The file the structure page's export writes, in the program's export folder.
QString MonatssaldenDatei();

// Writes one line per month balance of every P&L account, in account-number order, with the
// four levels below the root of structure head kopfID that the account is assigned to; answers
// the number of lines written. Raises when the file cannot be written.
int MonatssaldenExportieren(int32_t kopfID, const QString& datei);

} // namespace Auswertung
