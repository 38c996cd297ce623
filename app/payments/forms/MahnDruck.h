#pragma once
// The letters of a dunning run (list 11, one letter per run line: customer, dunned items, dunned
// amount, level): each on the customer's own form and medium or the run's, printed one by one or
// in groups of equal form, medium and printer; after a final print the run's levels are applied.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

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
    // Letters of equal form, medium and printer as one job.
    bool optimiert = true;
    // The run's form and medium for every letter, whatever the customers have of their own.
    bool immerDefaultFormular = false;
};

// The print setting of a letter, or of a group of letters printed as one job.
struct TFormularIDItm {
    // The print form; 0 for the program's standard form of the list.
    int32_t formularID = 0;
    TDruckmedium medium = dmDrucker;
    QString drucker;
    int anzahl = 1;
};

// What the print dialog chose for the whole run.
struct TVorgaben {
    // None: the program's standard form of the list.
    TFormular* formular = nullptr;
    TDruckmedium medium = dmDrucker;
    QString drucker;
    bool vorschau = false;
    QString dateiname;
};

// An e-mail address worth a letter: 6 characters or more, "@" not first, no "." first, last or
// last but one.
bool EMailGueltig(const QString& adresse);
// The form, medium and printer of the letter of a line: the customer's own dunning form and
// output unless the run's form is to be used always or the letter's level prints by the run's
// settings; raises when the form of its code is missing.
TFormularIDItm FormularErmitteln(int32_t zeileID, const TVorgaben& vorgaben, bool immerDefaultFormular);
// The printer and file letters of equal form, medium and printer counted into groups, in the
// order of their first letter; fax and e-mail letters form none.
std::vector<TFormularIDItm> FormularIDsErmitteln(const std::vector<TFormularIDItm>& briefe);
// The file after a file job: the trailing number raised, "1" assumed where there is none.
QString NaechsterDateiname(const QString& name);

// The lines of the run that become letters, in the run's sort order: within the range, at or
// above the level, a customer's line not past the last level of its dunning kind, and with at
// least one item of the representative.
std::vector<int32_t> Briefzeilen(TZahlungsverkehr& run, const TAuswahl& auswahl);

// The file of a run's letters: export folder/Mahnung/<client code>/MA<MMdd>_1.pdf.
QString Zieldatei(TZahlungsverkehr& run);
// The letters of the selection on the form (none: the standard form of the list) with the print
// dialog. A final print (not probedruck) that went out applies the run's levels; mahnsperren
// gets the number of new dunning blocks. True when the letters were printed.
bool DruckenMitDialog(TZahlungsverkehr& run, TFormular* formular, const TAuswahl& auswahl, bool probedruck,
                      int32_t& mahnsperren);

void Installieren();
void Entfernen();

} // namespace MahnDruck
