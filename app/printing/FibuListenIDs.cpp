/*
 * Turns a fixed table of list numbers into the descriptions the list registry takes, and registers
 * them as tables of consecutive numbers. The rows are converted once, on the first call of Listen,
 * and the resulting vector stays unchanged for the rest of the program run, because the registry
 * is handed pointers into it. Installieren cuts that vector into gapless runs and remembers where
 * each begins; Entfernen withdraws the tables by those same pointers. The order of the rows
 * matters: a number out of sequence would split a run.
 */
#include "app/printing/FibuListenIDs.h"

#include "base/utils/PelkitStrUtils.h"

namespace FibuListenIDs {

namespace {

// Form groups: documents, evaluations, lists, labels.
constexpr int8_t kBelege = 1, kAuswertungen = 2, kListen = 3, kEtiketten = 4;

// A row holds plain constants only, so the whole table is constant data; beschreibungen turns it
// into the registry's record type.
struct TEintrag {
    // Ascending and given once. Installieren compares neighbours only, so a new list belongs at
    // its place in the number order, not at the end.
    int16_t id;
    // UTF-8 text, umlauts included; the source file has to stay in that encoding, since the
    // conversion decodes it as such.
    const char* name;
    int8_t gruppe;
    TFormularKategorie kategorie;
};

// The program's lists by number. A number not given here has no list of this program; the
// mass-message lists keep the categories the messenger files their forms under.
const TEintrag kEintraege[] = {
    {2, "Angebot", kBelege, fkAN},
    {3, "Auftrag", kBelege, fkAU},
    {4, "Lieferschein", kBelege, fkLI},
    {5, "Rechnung", kBelege, fkRE},
    {6, "Gutschrift", kBelege, fkGU},
    {7, "Proforma Rechnung", kBelege, fkPF},
    {8, "Bestellung", kBelege, fkBE},
    {9, "Übersichtsliste", kListen, fkUEL},
    {10, "Protokoll", kAuswertungen, fkPRO},
    {14, "OP-Liste Sachkonten", kAuswertungen, fkOPL},
    {15, "OP - Liste nach OP", kAuswertungen, fkOPL},
    {16, "Journal - (BJ/Benutzer)", kAuswertungen, fkJOL},
    {17, "Kontoblatt - Sachkonten", kAuswertungen, fkKTL},
    {20, "Datenträger-Liste", kAuswertungen, fkEB},
    {21, "GuV", kAuswertungen, fkGLD},
    {22, "Bilanz", kAuswertungen, fkGLD},
    {23, "GuV - Stammdaten", kAuswertungen, fkGLD},
    {24, "Bilanz - Stammdaten", kAuswertungen, fkGLD},
    {25, "Summen-Kostenstellen - Stammdaten", kAuswertungen, fkGLD},
    {26, "Summen-Kostenträger - Stammdaten", kAuswertungen, fkGLD},
    {27, "Koart-Gliederung - Stammdaten", kAuswertungen, fkGLD},
    {30, "Koart-Gliederung - Kostenträger", kAuswertungen, fkGLD},
    {31, "Koart-Gliederung - Kostenstellen", kAuswertungen, fkGLD},
    {32, "Koart-Gliederung - Kostenarten", kAuswertungen, fkGLD},
    {33, "Koart-Gliederung - Summen-Kostenträger", kAuswertungen, fkGLD},
    {35, "Einziehungsvorschlagsliste", kAuswertungen, fkEV},
    {40, "Umstatzsteuer Voranmeldung", kAuswertungen, fkUVA},
    {41, "Umstatzsteuer Verprobung", kAuswertungen, fkUVA},
    {42, "Erfassungsprotokoll", kAuswertungen, fkJOL},
    {43, "Saldenliste (Sachkonten)", kAuswertungen, fkKTL},
    {44, "Saldenliste (Kundenkonten)", kAuswertungen, fkKTL},
    {45, "Saldenliste (Lieferantenkonten)", kAuswertungen, fkKTL},
    {46, "Kontoblatt - Kunden", kAuswertungen, fkKTL},
    {47, "Kontoblatt - Lieferanten", kAuswertungen, fkKTL},
    {50, "OP-Liste Kunden", kAuswertungen, fkOPL},
    {51, "OP-Liste Lieferanten", kAuswertungen, fkOPL},
    {52, "Koart-Gliederung - Summen-Kostenstellen", kAuswertungen, fkGLD},
    {53, "Zusammenfassende Meldung", kAuswertungen, fkUVA},
    {54, "Kammerumlage", kAuswertungen, fkUVA},
    {56, "Kore-Journal", kAuswertungen, fkJOL},
    {57, "Verarbeitungsprotokoll", kAuswertungen, fkJOL},
    {58, "Zahlungsvorschlagsliste", kAuswertungen, fkZV},
    {59, "Mahnunvorschlagsliste", kAuswertungen, fkMAL},
    {60, "ZM Protokoll", kAuswertungen, fkUVA},
    {62, "Buchungsjournal", kAuswertungen, fkJOL},
    {64, "Sachkonto Kennzahlen", kAuswertungen, fkGLD},
    {65, "Sachkonto Kennzahlen Stammdaten", kAuswertungen, fkGLD},
    {67, "EV-Etikettendruck", kEtiketten, fkADE},
    {68, "Journalsuche", kAuswertungen, fkJOL},
    {69, "Getränkesteuer-Erklärung", kAuswertungen, fkGTS},
    {70, "Zahlungsanalyse - Kunden", kAuswertungen, fkZA},
    {71, "OP - Fälligkeiten", kAuswertungen, fkZA},
    {72, "Fälligkeitsübersicht - Kunden", kAuswertungen, fkZA},
    {73, "Fälligkeitsübersicht - Lieferanten", kAuswertungen, fkZA},
    {74, "Zahlungsanalyse - Lieferanten", kAuswertungen, fkZA},
    {75, "Fälligkeitsvorschau - Übersicht", kAuswertungen, fkZA},
    {76, "Fälligkeitsliste - Kunden", kAuswertungen, fkZA},
    {77, "Fälligkeitsliste - Lieferanten", kAuswertungen, fkZA},
    {78, "Anzahl Buchungen", kAuswertungen, fkJOL},
    {81, "AfA nach Anlagegut", kAuswertungen, fAFA},
    {82, "Kostenstellen Salden/Budget", kAuswertungen, fkKOB},
    {83, "Kostenträger Salden/Budget", kAuswertungen, fkKOB},
    {84, "AfA Bewertungsreserven", kAuswertungen, fAFA},
    {85, "Abschreibungsvorschau", kAuswertungen, fAFA},
    {86, "Vorlage", kBelege, fkVOR},
    {87, "Kassabericht", kAuswertungen, fkKTL},
    {88, "Saldenbestätigung Kunden", kBelege, fkKUB},
    {89, "Kostenstellenkontoblatt", kAuswertungen, fkKOB},
    {90, "Kostenträgerkontoblatt", kAuswertungen, fkKOB},
    {91, "Kostenartenkontoblatt", kAuswertungen, fkKOB},
    {92, "Saldenbestätigung Lieferanten", kBelege, fkLUB},
    {93, "EAGliederung", kAuswertungen, fkGLD},
    {95, "FON ZM-XML", kAuswertungen, fkUVA},
    {96, "FON UVA-XML", kAuswertungen, fkUVA},
    {98, "Dienstleistungsverkehr", kAuswertungen, fkONB},
    {99, "Dienstleistungsverkehr-Protokoll", kAuswertungen, fkONB},
    {100, "Ratenübersicht", kAuswertungen, fkRAT},
    {102, "Teilwertberechnung", kAuswertungen, fAFA},
    {105, "Kore-Fibu Saldo", kAuswertungen, fkKOB},
    {106, "Konzernkunden Umsatz", kAuswertungen, fkKOU},
    {107, "Konzernlieferanten Umsatz", kAuswertungen, fkKOU},
    {108, "EAGldAuswResult", kAuswertungen, fkGLD},
    {109, "Dienstgebernummern", kAuswertungen, fkDGN},
    {111, "Mahnung", kBelege, fkMA},
    {112, "Überweisungsmitteilung", kBelege, fkZV},
    {113, "Bankeinzugsmitteilung", kBelege, fkEV},
    {117, "Wareneingangsbuch", kAuswertungen, fkJOL},
    {118, "Einnahmen-/Ausgabenrechnung", kAuswertungen, fkGLD},
    {119, "MOSS", kAuswertungen, fkUVA},
    {120, "Kontoblatt Kunden Massensendung", kBelege, fkKTL},
    {121, "Rechnung", kBelege, fkRE},
    {122, "Lieferschein", kBelege, fkLI},
    {123, "Auftrag", kBelege, fkAU},
};

// Keeps the order of the rows, so neighbours in the table are neighbours in the result, which the
// search for runs depends on.
std::vector<TListenInfo> beschreibungen()
{
    std::vector<TListenInfo> l;
    for (const TEintrag& e : kEintraege) {
        TListenInfo i {};
        i.ID = e.id;
        // Two steps: the UTF-8 bytes are decoded to a QString, then converted to the ANSI text the
        // record stores. Assigning the constant directly would turn each umlaut into two wrong
        // characters.
        i.Bezeichnung.Assign(StrToAnsi(QString::fromUtf8(e.name)));
        i.Gruppe = e.gruppe;
        // The category is kept in one byte, so a category used in the table must have a value from
        // 0 to 255.
        i.Kategorie = uint8_t(e.kategorie);
        i.Frei = false;
        l.push_back(i);
    }
    return l;
}

// The starts of the registered runs.
std::vector<const TListenInfo*>& registriert()
{
    // Holds one pointer per registered table, to its first element; the elements belong to the
    // vector in Listen. As a static inside the function it exists from the first use on, whatever
    // the order in which other static objects are set up.
    static std::vector<const TListenInfo*> r;
    return r;
}

} // namespace

const std::vector<TListenInfo>& Listen()
{
    // Being constant, the vector never grows or moves its elements, so a pointer taken by
    // Installieren is still the right one in Entfernen.
    static const std::vector<TListenInfo> l = beschreibungen();
    return l;
}

void Installieren()
{
    // The remembered starts double as the mark that the lists are registered; a second
    // registration would add the same tables again.
    if (!registriert().empty())
        return;
    const std::vector<TListenInfo>& l = Listen();
    // The registry answers by consecutive numbers per table, so each gapless run is one table.
    size_t anfang = 0;
    // The loop goes one step past the last index so that the final run is closed by the same code
    // as the others. Example: the numbers 2 to 10 fill indexes 0 to 8; at i = 9 the number is 14
    // instead of 11, so a table of 9 entries starting at index 0 is added and the next run begins
    // at index 9.
    for (size_t i = 1; i <= l.size(); ++i) {
        // The size test has to come first: at i == l.size() there is no l[i] to compare.
        if (i < l.size() && l[i].ID == l[i - 1].ID + 1)
            continue;
        AddListen({&l[anfang], int(i - anfang)});
        // Remembered because RemoveListen finds a table by its start.
        registriert().push_back(&l[anfang]);
        anfang = i;
    }
}

void Entfernen()
{
    for (const TListenInfo* t : registriert())
        RemoveListen(t);
    // Without this, the next Installieren would take the lists for registered and do nothing.
    registriert().clear();
}

} // namespace FibuListenIDs
