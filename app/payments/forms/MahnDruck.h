#pragma once
// The letters of a dunning run printed as one PDF (list 11, one letter per run line: customer,
// dunned items, dunned amount, level); after a final print the run's levels are applied.

#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TDruckInfo;
class TFormular;
class TZahlungsverkehr;

namespace MahnDruck {

constexpr int kMahnungen = 11;

// Which letters of a run print and how their items are ordered.
struct TAuswahl {
    // Lowest dunning level printed.
    int32_t abMahnstufe = 0;
    // Account range, both inclusive; empty ends are open. With nachMatchcode the accounts'
    // matchcodes are compared instead of their numbers.
    QString kontoVon, kontoBis;
    bool nachMatchcode = false;
    // Only the items of this representative (first or second of the item); 0 for all.
    int32_t vertreterID = 0;
    // The items of a letter by project first.
    bool nachProjekten = false;
};

// The lines of the run that become letters, in the run's sort order: within the range, at or
// above the level, a customer's line not past the last level of its dunning kind, and with at
// least one item of the representative.
std::vector<int32_t> Briefzeilen(TZahlungsverkehr& run, const TAuswahl& auswahl);

// The file of a run's letters: export folder/Mahnung/<client code>/MA<MMdd>_1.pdf.
QString Zieldatei(TZahlungsverkehr& run);
// Prints the run's letters into di; true when the output was produced.
bool BriefeDrucken(TZahlungsverkehr& run, TDruckInfo& di, const TAuswahl& auswahl = {});
// The letters of the selection on the form (none: the standard form of the list) with the print
// dialog. A final print (not probedruck) that went out applies the run's levels; mahnsperren
// gets the number of new dunning blocks. True when the letters were printed.
bool DruckenMitDialog(TZahlungsverkehr& run, TFormular* formular, const TAuswahl& auswahl, bool probedruck,
                      int32_t& mahnsperren);
// The letters into Zieldatei; a final print (not probedruck) that went out applies the levels
// and offers the list of new dunning blocks. True when the levels were applied.
bool Drucken(TZahlungsverkehr& run, bool probedruck);

void Installieren();
void Entfernen();

} // namespace MahnDruck
