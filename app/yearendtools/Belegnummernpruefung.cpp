/*
 * Counts the financial-journal entries of a fiscal year per document type and derives duplicates,
 * runs of numbers and digit shares from the counts. Start walks the entries and AddOne hands each
 * counted one to the item of its type, which it finds or creates by ID. Hinzufuegen collects raw
 * counts, and Abschliessen turns the digit counts into shares once the walk is over. The duplicate
 * and run lists are built from the counted numbers on first request and dropped when another entry
 * is added.
 */
#include "app/yearendtools/Belegnummernpruefung.h"

#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/LiesID.h"

#include <cmath>

namespace Belegnummernpruefung {

double BenfordAnteil(int d) { return std::log10(1.0 + 1.0 / double(d)); }

int ErsteZiffer(Currency betrag)
{
    // The amount as "#0.00" without separators, sign and leading zeros: its first digit.
    QString t = betrag.ToString(2);
    // Cents take part as well: -0.05 becomes "005", then "5", and yields 5, while zero leaves an
    // empty text and yields 0.
    t.remove(u'.').remove(u',').remove(u'-').remove(u' ');
    while (t.startsWith(u'0'))
        t.remove(0, 1);
    return t.isEmpty() ? 0 : t.at(0).digitValue();
}

int LetzteZiffer(Currency betrag)
{
    // The division cuts off the decimals towards zero and the sign goes before the remainder is
    // taken, so -127.95 yields 7 and 0.50 yields 0.
    const int64_t ganz = betrag.Raw() / Currency::Scale;
    return int((ganz < 0 ? -ganz : ganz) % 10);
}

} // namespace Belegnummernpruefung

namespace {

// Padded numbers keep their place in the numeric order; shown without the padding.
QString ohnePolster(const QString& n)
{
    // "#" sorts before the digits, so "##9" stands before "#10" in the map. The padding must
    // therefore stay in the keys and comes off only in the copies made for display and comparison.
    QString t = n;
    while (t.startsWith(u'#'))
        t.remove(0, 1);
    return t;
}

} // namespace

TBelegnummerprfBelegart::TBelegnummerprfBelegart(std::unique_ptr<TBaseBelegart> art) : fBelegart(std::move(art)) { }
TBelegnummerprfBelegart::~TBelegnummerprfBelegart() = default;

void TBelegnummerprfBelegart::Hinzufuegen(const QString& nummer, std::optional<Currency> betrag)
{
    ++fSumme;
    ++fBelegnummern[nummer];
    // Both lists were built from the old counts. Dropping them here ends the validity of
    // references handed out earlier by GetDupList and GetKompaktList.
    fDupList.reset();
    fKompaktList.reset();
    if (!betrag)
        return;
    // A zero amount counts as last digit 0 but has no first digit, so it appears in fLetzte and
    // not in fBenford.
    fLetzte[size_t(Belegnummernpruefung::LetzteZiffer(*betrag))] += 1;
    if (const int d = Belegnummernpruefung::ErsteZiffer(*betrag); d >= 1 && d <= 9)
        fBenford[size_t(d - 1)] += 1;
}

void TBelegnummerprfBelegart::Abschliessen()
{
    // The counts are overwritten by their shares of fSumme, so this must run once, after the last
    // Hinzufuegen; a second run would divide the shares again. Without entries the shares are 0
    // instead of a division by zero.
    for (double& b : fBenford)
        b = fSumme ? b / fSumme : 0.0;
    for (double& l : fLetzte)
        l = fSumme ? l / fSumme : 0.0;
}

double TBelegnummerprfBelegart::GetBenford(int ziffer) const
{
    if (ziffer < 1 || ziffer > 9)
        throw ERangeError(QStringLiteral("Ziffer %1 außerhalb von 1 bis 9").arg(ziffer));
    return fBenford[size_t(ziffer - 1)];
}

double TBelegnummerprfBelegart::GetLetzte(int ziffer) const
{
    if (ziffer < 0 || ziffer > 9)
        throw ERangeError(QStringLiteral("Ziffer %1 außerhalb von 0 bis 9").arg(ziffer));
    return fLetzte[size_t(ziffer)];
}

const TBelegnummerprfBelegart::TListe& TBelegnummerprfBelegart::GetDupList()
{
    if (!fDupList) {
        fDupList.emplace();
        fDupSumme = 0;
        for (const auto& [nr, anzahl] : fBelegnummern)
            if (anzahl > 1) {
                fDupList->emplace_back(ohnePolster(nr), anzahl);
                fDupSumme += anzahl;
            }
    }
    return *fDupList;
}

int TBelegnummerprfBelegart::GetDupSumme()
{
    // fDupSumme is filled while the list is built, so the list has to be requested first.
    GetDupList();
    return fDupSumme;
}

const TBelegnummerprfBelegart::TListe& TBelegnummerprfBelegart::GetKompaktList()
{
    if (fKompaktList)
        return *fKompaktList;
    fKompaktList.emplace();
    QString erste, letzte;
    int anzahl = 0;
    // With 1 used twice and 2 and 4 once each, the list becomes "1 - 2" with 3 entries and "4"
    // with 1. An empty number is still written, because its count is above zero.
    const auto schreiben = [&] {
        if (!erste.isEmpty() || anzahl)
            fKompaktList->emplace_back(erste == letzte ? erste : erste + QStringLiteral(" - ") + letzte, anzahl);
    };
    bool offen = false;
    for (const auto& [gespeichert, n] : fBelegnummern) {
        const QString nr = ohnePolster(gespeichert);
        // A run grows while the next number is exactly one above its last; this relies on the
        // sorted order of the map.
        if (offen && nr == IncStr(letzte, 1)) {
            letzte = nr;
            anzahl += n;
            continue;
        }
        if (offen)
            schreiben();
        erste = letzte = nr;
        anzahl = n;
        offen = true;
    }
    if (offen)
        schreiben();
    return *fKompaktList;
}

TBelegnummernpruefungMgr::TBelegnummernpruefungMgr() = default;
TBelegnummernpruefungMgr::~TBelegnummernpruefungMgr() = default;

int TBelegnummernpruefungMgr::GetSumme() const
{
    int s = 0;
    for (const auto& b : fListe)
        s += b->GetSumme();
    return s;
}

TBelegnummerprfBelegart* TBelegnummernpruefungMgr::SearchItemByBelegartID(int32_t id) const
{
    for (const auto& b : fListe)
        if (b->GetBelegart() && int32_t(b->GetBelegart()->fID) == id)
            return b.get();
    return nullptr;
}

TBelegnummerprfBelegart* TBelegnummernpruefungMgr::SearchOrCreateItemByBelegartID(int32_t id)
{
    if (TBelegnummerprfBelegart* b = SearchItemByBelegartID(id))
        return b;
    auto art = std::make_unique<TBaseBelegart>();
    art->GetPB()->SetStatusFilter({4});
    art->SetKeyID(id);
    // A type that cannot be read ends the computation with the record layer's error.
    art->GetPB()->Curr();
    // The type joins the list after its record was read, so a read error leaves no unusable item
    // behind. The returned pointer stays valid when the vector grows, since the vector holds
    // unique_ptrs.
    fListe.push_back(std::make_unique<TBelegnummerprfBelegart>(std::move(art)));
    return fListe.back().get();
}

void TBelegnummernpruefungMgr::AddOne(TBaseJournalHeader& kopf)
{
    // The item is created before the entry may be skipped below, so a type can be listed with a
    // sum of 0.
    TBelegnummerprfBelegart* item = SearchOrCreateItemByBelegartID(kopf.fBelegart_ID);
    // The main line: the first of the entry.
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    if (kopf.fVerarbeitet)
        z.SetKeyVerarbeitungsjournal_Alle(true, kopf.fBuchungsjahr_ID, jaFibu, kopf.LVerarbeitungsdatum(), kopf.LVerarbeitungszeit(), kopf.fID, 0, 0);
    else
        z.SetKeyErfassungsjournal_Alle(false, kopf.fBuchungsjahr_ID, jaFibu, kopf.fID, 0, 0);
    z.GetPB()->Get(9);
    // The read may land on a line of another entry, hence the comparison of the IDs. An entry
    // without a line of its own is still counted.
    const bool hatZeile = z.GetPB()->status() == 0 && z.fJouHead_ID == kopf.fID;
    if (hatZeile && z.LIstAutomOPUmbuchung())
        return;
    QString nummer = kopf.LBelegnummer_Alt();
    const QChar hoch = MaxACSString().at(0);
    if (nummer.startsWith(hoch))
        nummer.replace(hoch, u'#');
    std::optional<Currency> betrag;
    if (fMitBenford) {
        // In the Benford variant an entry without a readable amount counts as zero; otherwise
        // betrag stays empty and the digit counts remain untouched.
        betrag = Currency();
        TJournalHeader h;
        if (LiesID(h, kopf.fID))
            if (auto kb = h.CreateHauptKtoBew())
                if (const TbetragRec* b = kb->LKonto_Betrag())
                    betrag = b->LBetragPrimaer();
    }
    item->Hinzufuegen(nummer, betrag);
}

bool TBelegnummernpruefungMgr::Start()
{
    fListe.clear();
    WaitInit(0, 10000, QStringLiteral("Berechne Daten..."));
    bool abgebrochen = false;
    {
        const TEngineReadScope lesen;
        TBaseJournalHeader k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyBuchungsjahrIDJournalartBelegartIDID(fBuchungsjahr, jaFibu, 0, 0);
        int n = 0;
        // The key starts at the first entry of the year and journal, and the loop ends as soon as
        // the year or journal changes.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fBuchungsjahr_ID == fBuchungsjahr && k.LJournalart_Nr() == jaFibu;
             k.GetPB()->Next()) {
            AddOne(k);
            if (++n % 100 == 0) {
                // The progress wraps around at 10000, so entry 10100 shows as 100.
                WaitInfoLazy(n % 10000, QStringLiteral("Berechne Daten..."));
                if (WaitSignalAbort()) {
                    abgebrochen = true;
                    break;
                }
            }
        }
    }
    for (const auto& b : fListe)
        b->Abschliessen();
    return !abgebrochen;
}
