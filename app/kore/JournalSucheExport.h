#pragma once
// The journal search's internal exports: the listed vouchers written into one booking transfer
// file of the export folder, re-dated and reversed as the user chooses.

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace JournalSucheExport {

// The file every export appends to.
QString Datei();
// Whether none of the voucher's open items had its last movement after the end of the current
// fiscal year.
bool OPVorBuchungsjahrEnde(int32_t journalHeaderID);
// Asks the date and "Normal"/"Storno" (Esc writes nothing), then exports each voucher (with
// nurOPVorBJEnde only those OPVorBuchungsjahrEnde lets through). Answers how many were written.
int Exportieren(const std::vector<int32_t>& journalHeaderIDs, bool nurOPVorBJEnde);

} // namespace JournalSucheExport
