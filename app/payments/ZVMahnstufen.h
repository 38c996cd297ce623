#pragma once
// What a dunning run does to its open items once its letters went out, and how it is taken back:
// dunning levels and blocks of the items, the customers' last dunning dates; the check of the
// dunned amounts before printing and the offer of the block list afterwards.

#include <QtCore/QList>

#include <cstdint>
#include <functional>

class TZahlungsverkehr;
class TZahlungsverkehrZeile;

namespace FZahlungsDialog {

// Applies the run (undo false) or takes it back (undo true); count receives the items that got
// a dunning block (positive) or lost it (negative). True when any line had details.
bool MahnstufenSetzen(TZahlungsverkehr& run, bool undo, int32_t& count);
// The same for one line, count updated; true when the line has details.
bool MahnstufeZeileSetzen(TZahlungsverkehrZeile& zeile, bool undo, int32_t& count);
// Compares the dunned amounts of the run's details (of the lines in zeilen, all without) with
// the items' open amounts and corrects them on request; Abort raises "Abbruch durch Benutzer!".
void MahnbetraegePruefen(TZahlungsverkehr& run, const QList<int32_t>* zeilen);
// After the letters went out: offers to print the list of the items just blocked.
void MahnsperrenAnzeigen(TZahlungsverkehr& run, int32_t count);

} // namespace FZahlungsDialog

// The dunning-block list of the accounting evaluations for a run; the program's start installs it.
extern std::function<void(TZahlungsverkehr& run)> ZVMahnsperrlisteDrucken;
