/*
 * Holds the fixed table of printable lists and answers questions about a list from its number: its
 * entry, its stored groups, the account kind of its edits and the list whose layout it borrows.
 * Liste hands out an entry of the table, and Gruppen turns the group text of such an entry into
 * numbers. Kontoart and Formularliste do not consult the table but decide from the number alone,
 * so a list added to the table has to be considered in both as well. Nothing here changes at run
 * time, so the calls may come in any order.
 */
#include "app/accountingreports/AuswertungListen.h"

#include "app/balances/BilanzDruck.h"

#include <algorithm>
#include <iterator>

namespace Auswertung {

namespace {

// Liste takes the first entry with a matching id, so a second entry with the same id would never
// be found. Lists may share a page and differ only in id and caption, as 21 to 27 do on "GUV". An
// empty group text stands for a list without stored groups.
const TListe kListen[] = {
    {14, u"OP_nach_Konto", u"OP-Liste (Sachkonten)", "6,9"},
    {17, u"Kontoblatt", u"Kontoblatt (Sachkonten)", "4,9"},
    {21, u"GUV", u"GuV", "1"},
    {22, u"GUV", u"Bilanz", "1"},
    {23, u"GUV", u"GuV - Stammdaten", "1"},
    {24, u"GUV", u"Bilanz - Stammdaten", "1"},
    {25, u"GUV", u"Summen-Kostenstellen - Stammdaten", "1"},
    {26, u"GUV", u"Summen-Kostenträger - Stammdaten", "1"},
    {27, u"GUV", u"Koart-Gliederung - Stammdaten", "1"},
    {30, u"GUV", u"Koart-Gliederung - Kostenträger", "1"},
    {31, u"GUV", u"Koart-Gliederung - Kostenstellen", "1"},
    {32, u"GUV", u"Koart-Gliederung - Kostenarten", "1"},
    {33, u"GUV", u"Koart-Gliederung - Summen-Kostenträger", "1"},
    {35, u"OP_nach_Konto", u"Zahlungsvorschlagsliste (Kundenkonten)", ""},
    {40, u"UVA", u"UVA", "3"},
    {41, u"UVA", u"UVA-Verprobung", "3"},
    {42, u"Erfassungsjournal", u"Erfassungsprotokoll", "9"},
    {43, u"SaldenListe", u"Saldenliste (Sachkonten)", ""},
    {44, u"SaldenListe", u"Saldenliste (Kundenkonten)", ""},
    {45, u"SaldenListe", u"Saldenliste (Lieferantenkonten)", ""},
    {46, u"Kontoblatt", u"Kontoblatt (Kundenkonten)", "4,9"},
    {47, u"Kontoblatt", u"Kontoblatt (Lieferantenkonten)", "4,9"},
    {50, u"OP_nach_Konto", u"OP-Liste (Kundenkonten)", "6,9"},
    {51, u"OP_nach_Konto", u"OP-Liste (Lieferantenkonten)", "6,9"},
    {52, u"GUV", u"Koart-Gliederung - Summen-Kostenstellen", "1"},
    {53, u"UVA", u"Zusammenfassende Meldung", "3"},
    {54, u"UVA", u"Kammerumlage", "3"},
    {56, u"Kore-Journal", u"Kore-Journal", ""},
    {57, u"Erfassungsjournal", u"Verarbeitungsprotokoll", "9"},
    {58, u"OP_nach_Konto", u"OP-Zahlungsvorschlagsliste (Lieferantenkonten)", ""},
    {59, u"OP_nach_Konto", u"OP-Zahlungsvorschlagsliste (Mahnungen)", ""},
    {60, u"UVA", u"Zusammenfassende Meldung - Protokoll", "3"},
    {62, u"Erfassungsjournal", u"Buchungsjournal", "9"},
    {64, u"GUV", u"Sachkonto Kennzahlen", "1"},
    {65, u"GUV", u"Sachkonto Kennzahlen Stammdaten", "1"},
    {69, u"Getraenkesteuer", u"Getraenkesteuer", ""},
    {70, u"Zahlungsanalyse", u"Zahlungsanalyse - Kunden", "5,9"},
    {71, u"Zahlungsanalyse", u"OP - Fälligkeiten", ""},
    {72, u"Zahlungsanalyse", u"Fälligkeitsübersicht - Kunden", ""},
    {73, u"Zahlungsanalyse", u"Fälligkeitsübersicht - Lieferanten", ""},
    {74, u"Zahlungsanalyse", u"Zahlungsanalyse - Lieferanten", "5,9"},
    {75, u"Zahlungsanalyse", u"Fälligkeitsvorschau - Übersicht", ""},
    {76, u"Zahlungsanalyse", u"Fälligkeitsliste - Kunden", "5,9"},
    {77, u"Zahlungsanalyse", u"Fälligkeitsliste - Lieferanten", "5,9"},
    {78, u"Buchungszaehler", u"Buchungszähler", "7"},
    {81, u"AfA", u"AfA", "70"},
    {82, u"KoreKreuz", u"Kostenstellen Salden/Budget", ""},
    {83, u"KoreKreuz", u"Kostenträger Salden/Budget", ""},
    {84, u"AfA", u"AfA", "70"},
    {85, u"AfA", u"Abschreibungsvorschau", "70"},
    {87, u"Kontoblatt", u"Kassabericht", "4,41,9"},
    {88, u"OP_nach_Konto", u"Saldenbestätigung (Kundenkonten)", "6"},
    {89, u"KoreKontoblatt", u"Kostenstellen Kontoblatt", ""},
    {90, u"KoreKontoblatt", u"Kostenträger Kontoblatt", ""},
    {91, u"KoreKontoblatt", u"Kostenarten Kontoblatt", ""},
    {92, u"OP_nach_Konto", u"Saldenbestätigung (Lieferantenkonten)", "6"},
    {98, u"Zahlungsbilanz", u"Dienstleistungsverkehr", "8"},
    {99, u"Zahlungsbilanz", u"Dienstleistungsverkehr-Protokoll", ""},
    {100, u"Raten", u"Raten", ""},
    {102, u"AfaTeilwert", u"AfA Teilwertberechnung", ""},
    {105, u"KoreFibuMixedSaldo", u"Kore/Fibu Salden", ""},
    {106, u"KonzernkontoUmsatz", u"Konzernkunden-Umsatz", "11"},
    {107, u"KonzernkontoUmsatz", u"Konzernlieferanten-Umsatz", "11"},
    {109, u"Dienstgebernummern", u"Dienstgebernummern", ""},
    {119, u"Moss", u"Moss", ""},
    {120, u"Kontoblatt", u"Kontoblatt (Kundenkonten)", "4,9"},
    {253, u"SaldenListe", u"Saldenliste (Sachkonten)", ""},
};

// The search is linear, so the ids in the braces may stand in any order.
bool enthalten(std::initializer_list<int16_t> ids, int16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

const TListe* Liste(int16_t listenId)
{
    // The pointer leads into the static table: it stays valid for the whole run, and the caller
    // must not delete it.
    const auto it = std::find_if(std::begin(kListen), std::end(kListen), [&](const TListe& l) { return l.id == listenId; });
    return it == std::end(kListen) ? nullptr : it;
}

QList<int> Gruppen(const TListe& l)
{
    // The order of the text is kept: "4,41,9" gives 4, 41, 9. Skipping empty parts matters for
    // lists without groups, since splitting "" would otherwise leave one empty part that toInt
    // turns into group 0.
    QList<int> r;
    for (const QString& g : QString::fromLatin1(l.gruppen).split(u',', Qt::SkipEmptyParts))
        r << g.toInt();
    return r;
}

// The three sets do not overlap, so the order of the tests is free. An id in none of them, even
// one the table does not know, falls through to the G/L accounts.
int Kontoart(int16_t listenId)
{
    if (enthalten({35, 44, 46, 50, 59, 88, 120}, listenId))
        return 0;
    if (enthalten({45, 47, 51, 58, 92}, listenId))
        return 1;
    if (enthalten({42, 57}, listenId))
        return -1;
    return 2;
}

bool IstSaldenliste(int16_t listenId) { return Bilanzlisten::IstSaldenliste(listenId); }
bool IstKontoblatt(int16_t listenId) { return Bilanzlisten::IstKontoblatt(listenId); }

// The result is a list number again, not a page or a file name. The tests are exclusive for the
// ids spelled out below, and the base lists are not remapped: 73 becomes 70, while 70 itself fails
// the range test and reaches the last line.
int16_t Formularliste(int16_t listenId)
{
    if (IstSaldenliste(listenId))
        return int16_t(Bilanzlisten::kSaldenliste);
    if (IstKontoblatt(listenId))
        return int16_t(Bilanzlisten::kKontoblatt);
    // The open-item lists of G/L accounts and vendors print on the customers' layout.
    if (listenId == 14 || listenId == 51)
        return 50;
    // The vendors' group turnover prints on the customers' layout.
    if (listenId == 107)
        return 106;
    // Every list of the payment analysis prints on the analysis' layout.
    if (listenId > 70 && listenId <= 77)
        return 70;
    // The payment balance's protocol prints on the balance's layout.
    if (listenId == 99)
        return 98;
    // The collection and dunning runs' lists print on the payment run list's layout.
    if (listenId == 35 || listenId == 59)
        return 58;
    // The three journals print on the entry protocol's layout.
    if (listenId == 57 || listenId == 62)
        return 42;
    // Base lists such as 42, 58 and 70 end here, as does a list with a layout of its own, for
    // example 81.
    return listenId;
}

} // namespace Auswertung
