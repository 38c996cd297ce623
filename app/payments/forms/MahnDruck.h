#pragma once
// The letters of a dunning run printed as one PDF (list 11, one letter per run line: customer,
// dunned items, dunned amount, level); after a final print the run's levels are applied.

#include <QtCore/QString>

class TDruckInfo;
class TZahlungsverkehr;

namespace MahnDruck {

constexpr int kMahnungen = 11;

// The file of a run's letters: export folder/Mahnung/<client code>/MA<MMdd>_1.pdf.
QString Zieldatei(TZahlungsverkehr& run);
// Prints the run's letters into di; true when the output was produced.
bool BriefeDrucken(TZahlungsverkehr& run, TDruckInfo& di);
// The letters into Zieldatei; a final print (not probedruck) that went out applies the levels
// and offers the list of new dunning blocks. True when the levels were applied.
bool Drucken(TZahlungsverkehr& run, bool probedruck);

void Installieren();
void Entfernen();

} // namespace MahnDruck
