#pragma once
// The older bank files of a payment or collection run (Austrian V3 EDIFACT and V2, German DTAUS,
// Swiss DTA): the run, its house bank and every line are checked, the file is written under a
// temporary name, and only a complete file is moved into place, marks the run done and advances
// the house bank's control number, all in one transaction.

#include "app/banking/BankFelder.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

class TZahlungsverkehr;
class TZahlungsverkehrZeile;

namespace EB {

// One open-item text of a line, as the format writers turn it into purpose records.
struct TOPInfo {
    QString Nummer;
    QString Datum;
    QString Betrag;
    QString Waehrung;
    QString Skonto;
    int Index = 1; // the output line the text starts on when texts are packed
    bool useBuchungstext = false;
};

// Most open-item texts one line carries.
inline constexpr int MaxOPInfos = 220;

// The next file-control number after nummer: the digit part counted up within the format's
// length (8 for V2, 10 for DTAUS, 16 otherwise; for DTA the first five characters are the prefix).
QString NaechsteBestandskontrollnummer(const QString& nummer, TFormat format);

// The open-item texts of a line for the format (the packing of long DTAUS lines included);
// zeilen receives the output lines they use. Raises when a line needs more than MaxOPInfos.
std::vector<TOPInfo> SammleOPInfos(TZahlungsverkehrZeile& zeile, TFormat format, TArt art, bool einzug, int& zeilen,
                                   QString* lastschriftSchluessel = nullptr);

// The lines of the cursor's run from its current line to the end; the cursor is on that line
// again afterwards.
int ZaehleZeilen(TZahlungsverkehrZeile& cursor);

// What a file numbers: the single orders of one collective order (EDIFACT) or the transactions
// of a file of the older formats; each holds at most a fixed number of them.
enum class TZaehlung { EinzelauftraegeJeSammelauftrag, Umsaetze };
inline constexpr int kMaxEinzelauftraege = 99999;
inline constexpr int kMaxUmsaetze = 999999;

// Counts one more of what is numbered; once the count holds the most there may be, it stays and
// the refusal's text is given back (else an empty text).
QString Mitzaehlen(int& anzahl, TZaehlung was);

// Writes the bank file of run zvID; true when the run was found and its file name known (also
// after a later abort). Errors of the checks are shown; a missing bank connection or a file that
// cannot be created raise.
bool ErstelleEBZwischendatei(int32_t zvID);

// Prints the payment list (20) or the accompanying note (48, 49, 61, 63) of the file just written;
// the list print of a later part installs it.
std::function<void(int listID)>& ListeDrucken();

} // namespace EB
