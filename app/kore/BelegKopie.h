#pragma once
// Copy and reversal of a posted voucher: header, lines, account movements with their cost and
// open-item movements, the links between them rebuilt, everything in one transaction. A copy
// takes a new date and text; a reversal books the exact counterpart with "Storno: " texts.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TJournalHeader;

namespace Kore {

enum class TBelegKopieArt { Kopieren, Stornieren, StornierenUst11 };

// What the bookkeeper gave for the new voucher.
struct TBelegKopieVorgabe {
    int32_t belegartID = 0;
    QString belegnummer;
    TDateTime belegdatum;
    QString buchungstext;
    QString externeUID;
    // The VAT date: the last day of the VAT month the new voucher's movements report in.
    TDateTime mwstDatum;
    // The bookkeeper agreed that the archived document is held by more than one voucher.
    bool belegMehrfach = false;
};

// Writes the new voucher and answers its header's id; raises before writing anything when no
// fiscal year holds the new date or the VAT date. The reversal of a clearing voucher ("OPZ") of
// several lines takes the original's first line away instead of reversing it; zeileEntfernt
// then answers true.
int32_t BelegKopieren(int32_t journalHeaderID, TBelegKopieArt art, const TBelegKopieVorgabe& vorgabe,
                      bool* zeileEntfernt = nullptr);

// The VAT-return month of a voucher with VAT details (the VAT returns' own selection; unset: not
// available). Answers year × 100 + month, 0 when the bookkeeper cancelled.
std::function<int32_t(int32_t hausfinanzamtID, TDateTime datum, const QString& text, const QString& label)>& UVAMonatWaehlen();

// The menu command of the journal search: the line editor asks for date, number and text, then
// the voucher is copied or reversed. Answers the new voucher's id, 0 when cancelled.
int32_t BelegKopierenDialog(int32_t journalHeaderID, TBelegKopieArt art);

} // namespace Kore
