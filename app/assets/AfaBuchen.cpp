/*
 * Posts the year's asset depreciation to the ledger for chosen month ends and keeps a register row
 * per journal entry, by which later runs find, offset or delete it. TManyAfaManager holds the
 * fiscal year, categories and filters; BuchenConfigList offers the dates, and
 * BerechneKstAufteilungslisteZumBuchen works through those the caller has marked. For each date,
 * bucheBuchenConfig adds up the full-year depreciation per account triple in TAfaBuchungsDaten,
 * which deducts what is already posted and scales the rest to the period. bucheDaten then writes
 * the entry, and bucheKorrekturbuchungen reverses triples that no asset uses now. Dates must run
 * in ascending order, since each month's share is taken from what the earlier ones left.
 */
#include "app/assets/AfaBuchen.h"

#include "app/assets/AfaIntern.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaManager.h"
#include "app/services/HBBase.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <map>

TManyAfaManager* glbManyAfaManager = nullptr;

namespace {

// Maps a date to the last day of its month, so 15 February 2024 gives 29 February. Postings and
// register rows are dated this way, and lookups by date rely on it: a posting dated mid-month
// would not be found by BuchenConfigList or loescheAfaBuchungen.
TDateTime monatsEnde(TDateTime d)
{
    const QDate q = d.ToDate();
    return TDateTime::FromDate(QDate(q.year(), q.month(), q.daysInMonth()));
}
TDateTime monatsAnfang(TDateTime d)
{
    const QDate q = d.ToDate();
    return TDateTime::FromDate(QDate(q.year(), q.month(), 1));
}
// A running month number, so that differences hold across a change of year: December 2023 is 24288
// and January 2024 is 24289, one month apart. Fiscal years that do not follow the calendar year
// depend on this.
int monat(TDateTime d)
{
    const QDate q = d.ToDate();
    return q.year() * 12 + q.month();
}

// x * num / den to the cent, half away from zero, in one step.
Currency anteil(Currency x, int64_t num, int64_t den) { return MulDivRound(x, num, den); }
// The two currency amounts are scaled and rounded separately; neither is derived from the other.
TAfaBetrag anteil(TAfaBetrag x, int64_t num, int64_t den) { return {anteil(x.p, num, den), anteil(x.e, num, den)}; }

// Reads one record by its id and hands the caller an owned copy, detached from its table access by
// FreePrivatePB. Id 0 and any read that does not end with status 0 give null, so callers with
// optional references need no check of their own beforehand.
template <class R>
std::unique_ptr<R> lies(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    if (r->GetPB()->status() != 0)
        return nullptr;
    r->FreePrivatePB();
    return r;
}

// The GL account of an account row (0 for none).
int32_t sachkontoVon(int32_t kontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fSachkonto_ID) : 0;
}

// Maps a GL account id to the id of its ledger account row, the reverse of sachkontoVon. The
// result is 0 when there is none; bucheDaten turns that 0 into an exception.
int32_t kontoVon(int32_t sachkontoID)
{
    TKonto* k = sachkontoID ? KontoWoPBSachkontoID(sachkontoID) : nullptr;
    return k ? int32_t(k->fID) : 0;
}

// Stands in for a missing profit centre both when cost parts are compared and when the
// profit-centre filter is applied, so the two agree on what an empty field means.
int32_t defProfitcenter() { return firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0; }

bool mitKore(int32_t afaSachkonto)
{
    auto s = lies<TSachkonto>(afaSachkonto);
    return s && s->LKostenrechnung_Nr() != kkOhne;
}

// The cost type of the depreciation account's own cost split (its first line), 0 without one:
// it stands in for a cost-split line that names none.
int32_t kontoKostenart(int32_t afaSachkonto)
{
    // The read may stop at a row of the next account when this one has no split, hence the
    // comparison of fSachkonto_ID before the cost type is used.
    TBaseSachkontoKst sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyRSachkonto(afaSachkonto);
    sk.GetPB()->Get(9);
    return sk.GetPB()->status() == 0 && sk.fSachkonto_ID == afaSachkonto ? int32_t(sk.fKostenart_ID) : 0;
}

} // namespace

// True when the client keeps two different currencies and the fiscal year ends before the
// changeover year begins, or no changeover is recorded. With a changeover year starting 1 January
// 2002, a year ending 31 December 2001 gives true and one ending 31 December 2002 gives false.
// With one currency, or none known, the answer is false.
bool IstVorEuroUmstellung(const TBaseBuchungsjahr& bj)
{
    if (!mandantInland || !mandantInland->Waehrung_Primaer() || !mandantInland->Waehrung_Sekundaer())
        return false;
    if (mandantInland->Waehrung_Primaer()->ID == mandantInland->Waehrung_Sekundaer()->ID)
        return false;
    if (!MandantDivEinstellung || !MandantDivEinstellung->LEuroUmstellung())
        return true;
    const TBuchungsjahr* u = MandantDivEinstellung->LEuroUmstBuchungsjahr();
    return !(u && u->LVon_Datum() <= bj.LBis_Datum());
}

// Compares month and year and ignores the day: for a year ending 31 December, 30 November is
// intra-year while 1 December already counts as the last month.
bool AfaUnterjaehrig(TDateTime datum, TDateTime jahresende)
{
    const QDate d = datum.ToDate(), e = jahresende.ToDate();
    return d.year() != e.year() || d.month() != e.month();
}

// Finds the accounts for an asset from its GL account, falling back step by step to the client's
// defaults. Without a date, as CheckKore calls it, the intra-year account is not considered. An
// asset whose GL account cannot be read gets the untouched default result.
TAfaKonten ErmittleBuchungskonten(const TAnlagegut& anlage, bool degressiv, TDateTime datum, TDateTime jahresende)
{
    TAfaKonten k;
    auto sk = lies<TSachkonto>(anlage.fSachkonto_ID);
    if (!sk)
        return k;
    k.Sachkonto = sk->fAfa_IndAbschrKto_ID ? int32_t(sk->fAfa_IndAbschrKto_ID) : int32_t(sk->fID);
    // Declining-balance assets first try their own account and then the client's declining-balance
    // default. If both are 0, the two steps below treat them like any other asset, so the order of
    // these three tests is the order of preference.
    if (degressiv)
        k.AfaSachkonto = sk->fAfa_AbDegSachkto_ID ? int32_t(sk->fAfa_AbDegSachkto_ID) : MandantDivEinstellung->LDefaultAfaDegrAbschreibungsKonto_ID();
    if (k.AfaSachkonto == 0)
        k.AfaSachkonto = sk->fAfa_AbschrSachkto_ID;
    if (k.AfaSachkonto == 0)
        k.AfaSachkonto = sk->LAfa_Art_Nr() == aaGWG ? MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG_ID()
                                                     : MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID();
    // Kept before the intra-year account may replace Sachkonto. It stays the same through the year
    // and so ties a December posting on the asset's account to the earlier months on the
    // calculated one.
    k.OrigSachkonto = k.Sachkonto;
    // Intra-year postings credit a calculated account; only the year's last month the asset's.
    if (const int32_t unterjaehrig = MandantDivEinstellung->LUnterjaehrigAfaKonto_ID();
        unterjaehrig && datum != TDateTime() && AfaUnterjaehrig(datum, jahresende))
        k.Sachkonto = sk->fAfa_KalkAfaKto_ID ? int32_t(sk->fAfa_KalkAfaKto_ID) : unterjaehrig;
    return k;
}

// ---------------------------------------------------------------- one posting

TAfaBuchungsDatenKore& TAfaBuchungsDaten::GetItemByKore(int32_t profit, int32_t kst, int32_t ktr, int32_t koart, int32_t z1, int32_t z2)
{
    // An empty profit centre is replaced before the search; otherwise a row without one and a row
    // naming the default would become two parts of the same target. The six fields together
    // identify a part, and both callers add to the returned one at once instead of holding on to
    // the reference.
    if (profit == 0)
        profit = defProfitcenter();
    for (auto& k : KoreDaten)
        if (k.Profitcenter == profit && k.Kostenstelle == kst && k.Kostentraeger == ktr && k.Kostenart == koart
            && k.Zusatzfeld1 == z1 && k.Zusatzfeld2 == z2)
            return k;
    KoreDaten.push_back({profit, kst, koart, ktr, z1, z2, {}});
    return KoreDaten.back();
}

// Takes one posted journal entry off this triple's amounts, as far as the entry concerns the
// triple. AfaSachkonto and Sachkonto must be set before the call. A debit of 100 on the
// depreciation account lowers Betrag by 100, and a credit raises it by 100. An entry whose header
// can no longer be read changes nothing.
void TAfaBuchungsDaten::Subtraktion(int32_t jouHeadID)
{
    const int32_t afaKonto = kontoVon(AfaSachkonto), buchKonto = kontoVon(Sachkonto);
    // The lines of the entry: its debit movement on the depreciation account, credit on the
    // posting account.
    std::vector<std::unique_ptr<TKontoBewegung>> bewegungen;
    {
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        TJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4});
        jh.SetKeyID(jouHeadID);
        jh.GetPB()->Curr();
        if (jh.GetPB()->status() != 0)
            return;
        for (int32_t konto : {afaKonto, buchKonto}) {
            kb.SetKeyKonto(konto, jh.LBelegdatum(), QString(), jouHeadID, 0);
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == konto && kb.fJouHead_ID == jouHeadID;
                 kb.GetPB()->Next()) {
                // kb is the cursor and is overwritten by the next read, so each movement found is
                // kept as a copy of its own.
                auto c = std::make_unique<TKontoBewegung>();
                c->Init();
                c->CopyDataFrom(&kb);
                bewegungen.push_back(std::move(c));
            }
        }
    }
    const bool kore = MandantDivEinstellung->LAFA_Kostenstelle() && mitKore(AfaSachkonto);
    for (auto& soll : bewegungen) {
        if (soll->fKonto_ID != afaKonto)
            continue;
        // A movement on the depreciation account counts only if the same journal line has the
        // posting account on the opposite side. The depreciation account is shared by many
        // triples, and without this test the postings of the others would be deducted here too.
        bool gegen = false;
        for (auto& h : bewegungen)
            if (h->fKonto_ID == buchKonto && h->fJouZeile_ID == soll->fJouZeile_ID && bool(h->fSollbuchung) != bool(soll->fSollbuchung))
                gegen = true;
        if (!gegen)
            continue;
        const int64_t vz = soll->fSollbuchung ? -1 : 1;
        if (kore) {
            int n = 0;
            TKoreBewegung k;
            // The cost movements are read through from the first to the last and matched on the
            // ledger movement's id; n tells afterwards whether there was one at all.
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
                if (k.fKontoBew_ID != soll->fID)
                    continue;
                ++n;
                const TAfaBetrag b {Currency(k.fBetrag) * vz, Currency(k.fBetrag_Euro) * vz};
                GetItemByKore(k.fProfitcenter_ID, k.fKostenstelle_ID, k.fKostentraeger_ID, k.fKostenart_ID, k.fZusatzfeld1_ID,
                              k.fZusatzfeld2_ID)
                    .Betrag += b;
                // The total is lowered together with the part, so the total stays the sum of the
                // parts. Multiplikation checks for exactly that.
                Betrag += b;
            }
            // A ledger posting without cost movements cannot be spread over the parts. Deducting
            // it from the total alone would break the match between the two, so the run stops and
            // the message asks for the year's postings to be deleted and made again.
            if (n == 0) {
                TJournalHeader jh;
                jh.SetKeyID(jouHeadID);
                jh.GetPB()->Curr();
                throw Exception(QStringLiteral("Abschreibung soll mit Kostenrechnung verbucht werden.\r\n"
                                               "Es existieren aber bereits Buchungen ohne Kostenrechnung!\r\n")
                                + jh.IdText()
                                + QStringLiteral("\r\nDie Abschreibungsbuchungen müssen für das gesamte Jahr gelöscht und\r\n"
                                                 "neu mit Kosterechnung erstellt werden."));
            }
        } else {
            TbetragRec* b = soll->LKonto_Betrag();
            Betrag += TAfaBetrag {b->InternBetragPri() * vz, b->InternBetragEuro() * vz};
        }
    }
}

// Deducts the registered entries of one stretch of the year: with teil1 those of the months before
// Datum's month, otherwise those of that month itself. For 31 March the first call takes January
// and February and the second takes March. They are separate because the period share is applied
// between them.
void TAfaBuchungsDaten::SubtraktionAlle(bool teil1, const TBaseBuchungsjahr& bj)
{
    TAfaBuchung r;
    r.GetPB()->SetStatusFilter({4, 9});
    // Register rows carry month-end dates, so the end of the first month is early enough to start
    // from.
    const TDateTime ab = monatsEnde(teil1 ? bj.LVon_Datum() : Datum);
    std::vector<int32_t> koepfe;
    r.SetKeyBelegdatum(ab, 0);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        const TDateTime d = r.LBelegdatum();
        if (teil1 ? d >= monatsAnfang(Datum) : d > monatsEnde(Datum))
            break;
        // An original account of 0 lets the entry through for any triple; Subtraktion then decides
        // by the accounts of its lines. bucheDaten stores 0 when the original account equals the
        // depreciation account.
        if (r.fOrigSachkonto_ID == 0 || r.fOrigSachkonto_ID == OrigSachkonto)
            koepfe.push_back(r.fJouHead_ID);
    }
    for (int32_t jh : koepfe)
        Subtraktion(jh);
}

// Scales the total and the cost parts by num/den. Rounding the parts separately can miss the
// rounded total: three parts of 10.00 taken at 1/12 give 0.83 each, 2.49 together, while 30.00 at
// 1/12 is 2.50. If the parts made up the total before, the total is therefore added up again from
// them, here to 2.49.
void TAfaBuchungsDaten::Multiplikation(int64_t num, int64_t den)
{
    TAfaBetrag summe;
    for (const auto& k : KoreDaten)
        summe += k.Betrag;
    const bool exakt = summe.p == Betrag.p && summe.e == Betrag.e && !KoreDaten.empty();
    for (auto& k : KoreDaten)
        k.Betrag = anteil(k.Betrag, num, den);
    if (exakt) {
        Betrag = {};
        for (const auto& k : KoreDaten)
            Betrag += k.Betrag;
    } else {
        Betrag = anteil(Betrag, num, den);
    }
}

// ---------------------------------------------------------------- the run

TManyAfaManager::TManyAfaManager() = default;
// The global pointer is cleared only if it still refers to this object, so a manager going away
// does not cut off another one that has taken its place.
TManyAfaManager::~TManyAfaManager()
{
    if (glbManyAfaManager == this)
        glbManyAfaManager = nullptr;
}

void TManyAfaManager::UnCache()
{
    fAfaMgr1.reset();
    fAfaMgr2.reset();
}

// The list of dates belongs to the old year and goes with it, including the marks set in it. A
// reference obtained earlier from BuchenConfigList is invalid after this call.
void TManyAfaManager::SBuchungsjahr(const TBaseBuchungsjahr* value)
{
    fConfigs.reset();
    afaintern::kopiereDaten(fBuchungsjahr, value);
}

// The flag is separate from the pointer, so a client without any fiscal year is asked for once and
// null is remembered as the answer.
TBuchungsjahr* TManyAfaManager::FirstBJ()
{
    if (!fFirstBJGelesen) {
        fFirstBJGelesen = true;
        fFirstBJ = afaintern::leseErstesBuchungsjahr();
    }
    return fFirstBJ.get();
}

// Builds one entry per month end of the fiscal year on first use and returns the kept list itself.
// The marks a caller sets in it are thus the ones BerechneKstAufteilungslisteZumBuchen reads.
// Without a fiscal year the list is empty.
std::vector<TAfaBuchenConfig>& TManyAfaManager::BuchenConfigList()
{
    if (fConfigs)
        return *fConfigs;
    fConfigs = std::make_unique<std::vector<TAfaBuchenConfig>>();
    if (!fBuchungsjahr)
        return *fConfigs;
    const TDateTime e = monatsEnde(fBuchungsjahr->LBis_Datum());
    // One day past a month end is the first of the next month, whose end is the next step: 31
    // January, 1 February, 28 or 29 February. Adding a fixed number of days instead would drift
    // off the month ends.
    for (TDateTime d = monatsEnde(fBuchungsjahr->LVon_Datum()); d <= e; d = monatsEnde(TDateTime(d + 1.0))) {
        TAfaBuchenConfig c;
        c.Belegdatum = d;
        TAfaBuchung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyBelegdatum(d, 0);
        r.GetPB()->Get(9);
        // The read can land on a later date when this one has no postings, so the date found is
        // compared as well.
        c.Buchungen = r.GetPB()->status() == 0 && r.LBelegdatum() == d;
        fConfigs->push_back(c);
    }
    return *fConfigs;
}

// The share of the year's unposted rest that falls to this date, as numerator and denominator; n
// is the number of months still to come. For a calendar year posted monthly, January gives 1/12
// and November 1/2. Posted quarterly, 1200 gives 3/12 of 1200, 3/9 of 900 and 3/6 of 600, which is
// 300 each time, and December takes the last 300. The last month takes everything in every mode.
std::pair<int64_t, int64_t> TManyAfaManager::Periodenanteil(TDateTime datum) const
{
    const int n = monat(fBuchungsjahr->LBis_Datum()) - monat(datum);
    if (n <= 0)
        return {1, 1};
    switch (AfaBuchenModus) {
    case abmMonatlich: return {1, n + 1};
    // A quarter's posting covers its own three months: the rest belongs to those and the months
    // still to come, so four quarters of a year post even shares.
    case abmQuartal: return {3, n + 3};
    case abmHalbjaehrlich: return {1, 2};
    default: return {1, 1};
    }
}

// Checks the cost splits before posting. It covers the assets that have a record in the client's
// main category and a year record in AktBuchungsJahr; the others are passed over. Problems are
// logged one by one and the exception comes at the end, so a single run shows them all.
void TManyAfaManager::CheckKore()
{
    if (!MandantDivEinstellung || !MandantDivEinstellung->LAFA_Kostenstelle() || !AktBuchungsJahr)
        return;
    const int32_t haupt = MandantDivEinstellung->LAFA_Kategorie_ID();
    int fehler = 0;
    auto melde = [&](const QString& text) {
        TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 7, text);
        ++fehler;
    };
    std::vector<int32_t> ids;
    {
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.GetPB()->SetKeyNo(1);
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            ids.push_back(a.fID);
    }
    const QString warteText = QStringLiteral("Überprüfe Kore-Aufteilung...");
    WaitStart();
    // Closes the wait window on the way out, also when the check ends in an exception.
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(10000), warteText);
    for (size_t i = 0; i < ids.size(); ++i) {
        const int32_t id = ids[i];
        // Progress is scaled to 10000 steps and reported at every fiftieth asset: with 200 assets,
        // index 50 reports 2500. The division cannot meet an empty list, as the loop body would
        // not run.
        if (i % 50 == 0)
            WaitInfo(int32_t(int64_t(i) * 10000 / int64_t(ids.size())), QString());
        auto anl = lies<TAnlagegut>(id);
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyAnlagegutKategorie(id, haupt);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            continue;
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyBuchungsjahr(k.fID, AktBuchungsJahr->fID);
        b.GetPB()->Curr();
        if (b.GetPB()->status() != 0)
            continue;
        const TAfaKonten konten = ErmittleBuchungskonten(*anl, b.LAbschreibungsart_Nr() == aaDegressiv);
        const bool mitKontoKostenart = kontoKostenart(konten.AfaSachkonto) != 0;
        TAnlagegutKst z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyAnlagegut(id, 0);
        int zeilen = 0;
        Currency summe;
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fAnlagegut_ID == id; z.GetPB()->Next()) {
            ++zeilen;
            summe += Currency(z.fWert);
            // A missing cost type is acceptable when the depreciation account supplies one, the
            // same substitute that bucheBuchenConfig uses for posting.
            if (z.fKostenart_ID == 0 && !mitKontoKostenart)
                melde(QStringLiteral("Kostenart in Kore-Aufteilung fehlt bei ") + anl->IdText() + u'.');
            if (z.fKostenstelle_ID == 0)
                melde(QStringLiteral("Kostenstelle in Kore-Aufteilung fehlt bei ") + anl->IdText() + u'.');
        }
        // The total must be exactly 100: rows of 33.33, 33.33 and 33.34 pass, three rows of 33.33
        // add up to 99.99 and are reported.
        if (zeilen == 0)
            melde(QStringLiteral("Kore-Aufteilung fehlt bei ") + anl->IdText() + u'.');
        else if (summe != Currency(100))
            melde(QStringLiteral("Kore-Aufteilung nicht 100% bei ") + anl->IdText() + u'.');
    }
    if (fehler != 0)
        throw Exception(QStringLiteral("Buchungen werden nicht durchgeführt. Kore-Aufteilung bei Anlagegütern fehlt oder ist nicht zu 100% aufgeteilt!"));
}

// Brings the asset numbers stored in the partial write-down rows back in line with the assets they
// belong to, reached through the category record.
void TManyAfaManager::CheckAnlagegutUIDTeilwertabgang()
{
    std::vector<int32_t> ids;
    {
        TTeilwertAbgang t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            ids.push_back(t.fID);
    }
    BeginTransaction();
    try {
        // The first pass lifts all numbers by 100000 and the second sets the right ones. This way
        // a row does not receive a number that another row still holds as its old one, as would
        // happen if two rows had to swap theirs. Both passes share one transaction, since the
        // lifted numbers are of no use on their own.
        for (int pass = 0; pass < 2; ++pass)
            for (int32_t id : ids) {
                TTeilwertAbgang t;
                t.SetKeyID(id);
                t.GetPB()->Curr();
                if (pass == 0) {
                    t.fAnlagegut_UID = t.fAnlagegut_UID + 100000;
                } else {
                    auto k = lies<TAnlagegutKateg>(t.fAnlagegut_Kateg_ID);
                    auto a = k ? lies<TAnlagegut>(k->fAnlagegut_ID) : nullptr;
                    if (!a)
                        continue;
                    t.fAnlagegut_UID = a->fAnlagegut_UID;
                }
                t.GetPB()->Update();
            }
    } catch (...) {
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

// Works through the dates in list order, which is ascending as the shares require. A date marked
// for posting goes to bucheBuchenConfig, which also handles its deletion mark; one marked only for
// deletion is cleared here if it has postings. Each date has its own transaction, so a failure in
// a later month leaves the earlier ones posted.
void TManyAfaManager::BerechneKstAufteilungslisteZumBuchen()
{
    for (TAfaBuchenConfig& c : BuchenConfigList()) {
        if (c.Buchen)
            bucheBuchenConfig(c);
        else if (c.Loeschen && c.Buchungen) {
            BeginTransaction();
            try {
                loescheAfaBuchungen(c.Belegdatum);
            } catch (...) {
                if (TransactionActive())
                    AbortTransaction();
                throw;
            }
            EndTransaction();
        }
    }
}

// Removes the register rows of one date together with their journal entries. Callers hold the
// transaction that keeps the two together. The ids are collected before anything is removed, so
// the walk does not run over rows being deleted.
void TManyAfaManager::loescheAfaBuchungen(TDateTime datum)
{
    std::vector<std::pair<int32_t, int32_t>> weg;
    {
        TAfaBuchung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyBelegdatum(datum, 0);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.LBelegdatum() == datum; r.GetPB()->Next())
            weg.push_back({r.fID, r.fJouHead_ID});
    }
    for (const auto& [id, jh] : weg) {
        TAfaBuchung r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        r.GetPB()->Remove();
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(jh);
        h.GetPB()->Curr();
        // A register row whose journal entry is already gone is still removed; there is just no
        // entry left to delete.
        if (h.GetPB()->status() == 0) {
            h.fVerarbeitet = false;
            h.GetPB()->Remove();
        }
    }
}

void TManyAfaManager::SKategorie(const TBaseAFAKategorie* value)
{
    afaintern::kopiereDaten(fKategorie, value);
}

void TManyAfaManager::SVergleichsKategorie(const TBaseAFAKategorie* value)
{
    afaintern::kopiereDaten(fVergleichsKategorie, value);
}

void TManyAfaManager::SRootGruppe(const TAnlageGruppe* value)
{
    afaintern::kopiereDaten(fRootGruppe, value);
}

// The category chosen for the run, or the client's main one if none was chosen.
int32_t TManyAfaManager::kategorieID() const
{
    return fKategorie ? int32_t(fKategorie->fID) : MandantDivEinstellung->LAFA_Kategorie_ID();
}

// Narrows keep by the run's selections one after another: once it is false the remaining tests are
// skipped, and none brings the asset back. The tests on the asset itself come first, those that
// need the computed year or the whole asset table last. verwaltet may be null; filterNurOptionen
// then finds or builds a manager.
void TManyAfaManager::AnlagegutFilter(TAnlagegut& anlage, bool& keep, TAfaManager* verwaltet) const
{
    if (keep) {
        // An open end of the range takes every account on that side; a bound covers the
        // accounts that begin with its number.
        const QString von = Sachkonto ? Sachkonto->LKtonr().trimmed() : QString();
        const QString bis = FillRightMaxACSStr(Sachkonto_Bis ? Sachkonto_Bis->LKtonr().trimmed() : QString());
        const QString nr = anlage.LSachkonto_Ktonr();
        keep = ACSCompareStr(von, nr) <= 0 && ACSCompareStr(nr, bis) <= 0;
    }
    if (keep && !BMDModus)
        keep = fBuchungsjahr && anlage.HasAktBewBJ(*fBuchungsjahr);
    // One split row on the chosen cost centre is enough to keep the asset, whatever its share.
    if (keep && Kostenstelle) {
        TAnlagegutKst z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyAnlagegut(anlage.fID, 0);
        keep = false;
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fAnlagegut_ID == anlage.fID && !keep; z.GetPB()->Next())
            keep = z.fKostenstelle_ID == Kostenstelle->fID;
    }
    // With a different comparison category, only assets whose amounts for the year differ between
    // the two categories are kept. An asset without a year record drops out, while one without a
    // record in the run's category is not tested here.
    if (keep && fVergleichsKategorie && fVergleichsKategorie->fID != kategorieID()) {
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAnlagegutKategorie(anlage.fID, kategorieID());
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0) {
            TAnlagegutBeweg b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyBuchungsjahr(k.fID, fBuchungsjahr ? int32_t(fBuchungsjahr->fID) : 0);
            b.GetPB()->Curr();
            keep = b.GetPB()->status() == 0 && !b.EqualsBetraegeKateg(*fVergleichsKategorie);
        }
    }
    if (keep)
        filterNurOptionen(anlage, keep, verwaltet);
    if (keep && BewResModus != 0) {
        // The whole transfer chain counts, each link with its additional investments.
        int32_t erste = anlage.fID;
        // Goes back over the predecessors to the first asset of the chain. If A was moved to B and
        // B to C, a search for C starts at A. The limit of 1000 steps ends the walk even if the
        // links form a circle.
        for (int schritte = 0; schritte < 1000; ++schritte) {
            auto a = lies<TAnlagegut>(erste);
            if (!a || a->fVorgaenger_ID == 0)
                break;
            erste = a->fVorgaenger_ID;
        }
        keep = false;
        std::vector<int32_t> zusatz;
        {
            TAnlagegut z;
            z.GetPB()->SetStatusFilter({4, 9});
            for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                if (z.fZusatzinvestition)
                    zusatz.push_back(z.fID);
        }
        // From the first link forwards, stopping at the first reserve found on a link or on one of
        // its additional investments. The ids in zusatz were gathered once, so the asset table is
        // not walked again for each link.
        auto glied = lies<TAnlagegut>(erste);
        for (int schritte = 0; glied && !keep && schritte < 1000; ++schritte) {
            keep = hatBewertungsreserve(glied->fID);
            for (size_t i = 0; i < zusatz.size() && !keep; ++i) {
                auto z = lies<TAnlagegut>(zusatz[i]);
                keep = z && z->fHauptanlagegut_ID == glied->fID && hatBewertungsreserve(z->fID);
            }
            TAnlagegut* n = glied->LAnlagegutNachfolger();
            glied = n ? lies<TAnlagegut>(n->fID) : nullptr;
        }
    }
}

bool TManyAfaManager::hatBewertungsreserve(int32_t anlagegutID) const
{
    TAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyAnlagegutKategorie(anlagegutID, kategorieID());
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return false;
    TAnlagegutBeweg b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyBuchungsjahr(k.fID, fBuchungsjahr ? int32_t(fBuchungsjahr->fID) : 0);
    b.GetPB()->Curr();
    const bool bew = b.GetPB()->status() == 0;
    // Mode 3 reads the amounts without first asking whether a year record exists, so it gets an
    // initialised one. The grant and premium modes below test bew themselves, and modes 1 and 2
    // look only at the category record.
    if (!bew)
        b.Init();
    auto gesetzt = [&](std::initializer_list<TAfaBewegBetrag> werte) {
        for (TAfaBewegBetrag w : werte)
            if (!b.Betrag(w)->CompareAllZero())
                return true;
        return false;
    };
    const auto subv = {abBewResSubv_Anfang, abBewResSubv_Ende, abBewResSubv_Verbrauch1, abBewResSubv_Verbrauch2};
    const auto invp = {abBewResInvP_Anfang, abBewResInvP_Ende, abBewResInvP_Verbrauch1, abBewResInvP_Verbrauch2};
    // Selects the kind of reserve asked for; a value outside 1 to 5 accepts grants and premiums
    // alike. 0 does not arrive here, as AnlagegutFilter skips the search for it.
    switch (BewResModus) {
    case 1: return k.LStilleRuecklagen() != nullptr;
    case 2: return k.fGWG && k.fMitBewertungsreserve;
    case 3:
        return k.LSteuerbeguenstArt_Nr() == saVorzeitig
            && gesetzt({abBewResSteuerbeg_Anfang, abBewResSteuerbeg_Ende, abBewResSteuerbeg_Verbrauch1, abBewResSteuerbeg_Verbrauch2});
    case 4: return bew && gesetzt(subv);
    case 5: return bew && gesetzt(invp);
    default: return bew && (gesetzt(subv) || gesetzt(invp));
    }
}

void TManyAfaManager::filterNurOptionen(TAnlagegut& anlage, bool& keep, TAfaManager* verwaltet) const
{
    // Without any of these options keep stays as it is and no manager is computed, which is the
    // costly part of this filter.
    if (!(NurZugaenge || NurAbgaenge || NurUmbuchungen || NurDegrAfa || NurIVB || OhneIVB || NurSubv || NurIFB || NurFIG))
        return;
    std::unique_ptr<TAfaManager> eigen;
    // A record of the list in print brings the run's manager of it.
    if (auto* gelistet = dynamic_cast<TManagedAnlagegut*>(&anlage); !verwaltet && gelistet)
        verwaltet = gelistet->AfaManager();
    // eigen is declared outside this block so that a manager built here lives until the end of the
    // method; the pointers taken from it below depend on that.
    if (!verwaltet) {
        eigen = std::make_unique<TAfaManager>();
        eigen->SFuerBuchungsjahr(fBuchungsjahr.get());
        eigen->SFuerKategorie(fKategorie.get());
        eigen->SetAnlagegut(&anlage);
        verwaltet = eigen.get();
    }
    TAfaAnlagegutKategMgr* k = verwaltet->AnlagegutKategCount() ? verwaltet->AnlagegutKateg(0) : nullptr;
    // The year record of the run in the run's category (the only one loaded for it), else the
    // first; an asset without one is left out.
    TAfaAnlagegutBewMgr* o = k ? k->GetAnlagegutBewegungBj(fBuchungsjahr.get()) : nullptr;
    // A year record marked for removal counts as none.
    if (o && o->DataMode == dmRemove)
        o = nullptr;
    TAnlagegutBeweg* b = o ? o->AnlagegutBewegung() : nullptr;
    // Additions and disposals count with the additional investments: the asset's sums.
    TAfaSummenMgr* summe = (NurAbgaenge || NurZugaenge) ? verwaltet->AfaSumme() : nullptr;
    TAfaAnlagegutKategMgr* sk = summe && summe->AnlagegutKategCount() ? summe->AnlagegutKateg(0) : nullptr;
    TAfaAnlagegutBewMgr* so = sk ? sk->GetAnlagegutBewegungBj(fBuchungsjahr.get()) : nullptr;
    TAnlagegutBeweg* sb = so && so->DataMode != dmRemove ? so->AnlagegutBewegung() : nullptr;
    // Disposals, additions and transfers exclude one another in this order: with several set, the
    // first decides. The options after them narrow the result further.
    if (NurAbgaenge) {
        keep = sb && sb->LAnlagewert_Abgang()->InternBetragPri() != Currency();
    } else if (NurZugaenge) {
        keep = sb && sb->LAnlagewert_Zugang()->InternBetragPri() != Currency();
        // An asset that arrived by a transfer counts with the addition of the record it left.
        if (!keep && anlage.fVorgaenger_ID != 0 && o && o->UmbuchungVorgaenger && o->UmbuchungVorgaenger->AnlagegutBewegung())
            keep = o->UmbuchungVorgaenger->AnlagegutBewegung()->LAnlagewert_Zugang()->InternBetragPri() != Currency();
    } else if (NurUmbuchungen)
        keep = o && (o->UmbuchungNachfolger || o->UmbuchungVorgaenger);
    if (keep && NurDegrAfa && b)
        keep = b->LAbschreibungsart_Nr() == aaDegressiv;
    // Here too the first option set decides: with premium, else without premium, else with a
    // grant. Grants marked for removal do not count.
    if (keep && (NurIVB || OhneIVB || NurSubv)) {
        // Premiums of the additional investments count for their asset.
        const bool praemie = k && k->HatInvP();
        bool subvention = false;
        if (k)
            for (auto& s : k->SubventionListe())
                subvention = subvention || s->DataMode != dmRemove;
        keep = NurIVB ? praemie : OhneIVB ? !praemie : subvention;
    }
    // With both reliefs selected, either one is enough.
    if (keep && (NurIFB || NurFIG)) {
        const auto steuer = [this](const TAfaAnlagegutKategMgr* kat) {
            const TAnlagegutKateg* r = kat ? kat->AnlagegutKategorie() : nullptr;
            return r
                && ((NurIFB && r->LSteuerbeguenstArt_Nr() == saIFB)
                    || (NurFIG && (Currency(r->fFbIGProzentsatz) != Currency() || Currency(r->fFbIGBetrag_1) != Currency())));
        };
        keep = steuer(k);
        // An asset whose additional investment carries the relief is kept for it.
        for (const auto& z : verwaltet->Zusatzinvestitionsliste())
            if (!keep && z)
                keep = steuer(z->GetAnlagegutKategMgrID(kategorieID()));
    }
}

// Posts one date in two stages. First the assets are computed and gathered into groups without
// writing anything, so errors found there leave the ledger untouched. Then, in one transaction,
// old postings are deleted if asked, the groups posted and abandoned triples corrected.
void TManyAfaManager::bucheBuchenConfig(TAfaBuchenConfig& c)
{
    const TDateTime d = c.Belegdatum;
    const int32_t hauptKategorie = MandantDivEinstellung->LAFA_Kategorie_ID();
    // The postings of the date by account triple, each with its cost parts.
    std::map<QString, TAfaBuchungsDaten> gruppen;
    {
        std::vector<int32_t> ids;
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        // Additional investments are not taken as assets of their own, nor are assets put into
        // service after the date.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (!a.fZusatzinvestition && a.LInbetriebnahmeDatum() <= d)
                ids.push_back(a.fID);
        // Computing the assets' years is the run's long part; the window steps once per asset.
        WaitStart();
        const auto stop = qScopeGuard([] { WaitStop(); });
        WaitInit(int32_t(0), int32_t(ids.size()) - 1, QStringLiteral("Buchungen erstellen..."));
        for (int32_t id : ids) {
            StepIt();
            auto anl = lies<TAnlagegut>(id);
            TAfaManager m;
            // The manager works on anl, and being declared after it is destroyed before it. It is
            // also passed to the filter, which then need not compute the asset a second time.
            m.SFuerBuchungsjahr(fBuchungsjahr.get());
            m.SetAnlagegut(anl.get());
            bool keep = true;
            AnlagegutFilter(*anl, keep, &m);
            if (!keep)
                continue;
            TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(hauptKategorie);
            // The run's own fiscal year, never the client's current one.
            TAfaAnlagegutBewMgr* bew = k ? k->GetAnlagegutBewegungBj(fBuchungsjahr.get()) : nullptr;
            if (!bew || !bew->RealBj || bew->DataMode == dmRemove)
                continue;
            TAnlagegutBeweg& b = *bew->AnlagegutBewegung();
            // The depreciation of the whole year, not of the month; the period's part is worked
            // out per group further down.
            const TAfaBetrag afa {b.Betrag(abAbschr_Aktuell)->InternBetragPri(), b.Betrag(abAbschr_Aktuell)->InternBetragEuro()};
            const TAfaKonten konten = ErmittleBuchungskonten(*anl, b.LAbschreibungsart_Nr() == aaDegressiv, d, fBuchungsjahr->LBis_Datum());
            // The key is posting account, depreciation account and original account.
            // bucheKorrekturbuchungen builds its key in the same form and order to recognise what
            // was posted here, so the two must change together.
            const QString schluessel = QStringLiteral("%1,%2,%3").arg(konten.Sachkonto).arg(konten.AfaSachkonto).arg(konten.OrigSachkonto);
            TAfaBuchungsDaten& g = gruppen[schluessel];
            g.Datum = d;
            g.Sachkonto = konten.Sachkonto;
            g.AfaSachkonto = konten.AfaSachkonto;
            g.OrigSachkonto = konten.OrigSachkonto;
            g.Betrag += afa;
            // The cost split: each line its share of the depreciation; the last line takes only
            // the rounding rest, and only when the shares make the whole.
            if (!KostenstellenAufteilung || !MandantDivEinstellung->LAFA_Kostenstelle() || !mitKore(konten.AfaSachkonto))
                continue;
            auto afaKonto = lies<TSachkonto>(konten.AfaSachkonto);
            if (afaKonto && afaKonto->LKostenrechnung_Nr() == kkKostentraeger)
                throw Exception(QStringLiteral("Anlagegut: ") + anl->IdText() + QStringLiteral(" Sachkonto ") + afaKonto->LKtonr().trimmed()
                                + QStringLiteral("\r\n darf nicht auf Kostenrechnung mit Kostentraeger eingestellt sein!"));
            // The rows are copied first because their total is needed before the first share can
            // be worked out.
            std::vector<std::unique_ptr<TAnlagegutKst>> zeilen;
            TAnlagegutKst z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyAnlagegut(id, 0);
            Currency summe;
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fAnlagegut_ID == id; z.GetPB()->Next()) {
                auto c2 = std::make_unique<TAnlagegutKst>();
                c2->Init();
                c2->CopyDataFrom(&z);
                summe += Currency(z.fWert);
                zeilen.push_back(std::move(c2));
            }
            if (zeilen.empty())
                continue;
            const int32_t ersatzKostenart = kontoKostenart(konten.AfaSachkonto);
            TAfaBetrag verteilt;
            bool ganz = true;
            // The first row's kind of split applies to all rows. Percentage rows are shares of
            // 100, other rows shares of their own total. Percentages that do not add up to 100
            // turn off the rest rule for the last row.
            const bool prozent = zeilen.front()->LAufteilungsart_Nr() == atProzent;
            if (prozent && summe != Currency(100))
                ganz = false;
            // Rows outside the run's cost-centre or profit-centre filter are not posted; the
            // shares of the others stay as the whole split gives them.
            TAfaBetrag gefiltert;
            bool ohneFilter = true;
            for (size_t i = 0; i < zeilen.size(); ++i) {
                TAnlagegutKst& r = *zeilen[i];
                const Currency wert = Currency(r.fWert);
                TAfaBetrag teil = prozent ? anteil(afa, wert.Raw(), Currency(100).Raw()) : anteil(afa, wert.Raw(), summe.Raw());
                // A depreciation of 100.00 over three equal rows gives 33.33 twice and 33.34 for
                // the last, so no cent is lost.
                if (ganz && i + 1 == zeilen.size()) {
                    teil = afa;
                    teil -= verteilt;
                }
                // Counted before the filter is applied: rows that are not posted still use up
                // their share, and the last row's rest stays right.
                verteilt += teil;
                const int32_t profit = r.fProfitcenter_ID ? int32_t(r.fProfitcenter_ID) : defProfitcenter();
                if ((FilterKostenstelle && !FilterKostenstelle->count(r.fKostenstelle_ID))
                    || (FilterProfitcenter && !FilterProfitcenter->count(profit))) {
                    ohneFilter = false;
                    continue;
                }
                gefiltert += teil;
                const int32_t koart = r.fKostenart_ID ? int32_t(r.fKostenart_ID) : ersatzKostenart;
                g.GetItemByKore(profit, r.fKostenstelle_ID, r.fKostentraeger_ID, koart, r.fZusatzfeld1_ID, r.fZusatzfeld2_ID).Betrag += teil;
            }
            // With two rows of 50 percent, a depreciation of 1000 and one row filtered out, the
            // group keeps 500. Total and parts agree again afterwards, as Multiplikation expects.
            if (!ganz || !ohneFilter) {
                // Shares that do not make the whole, or rows filtered out: the posting is what the
                // posted lines carry.
                g.Betrag -= afa;
                g.Betrag += gefiltert;
            }
        }
    }
    BeginTransaction();
    try {
        // Deletion has to come before the deductions below; otherwise the entries about to be
        // replaced would count as already posted.
        if (c.Loeschen)
            loescheAfaBuchungen(d);
        // One time stamp for the whole date, so all its entries carry the same processing time.
        const TDateTime ts = TDateTime::Now();
        const bool letzterMonat = monat(d) == monat(fBuchungsjahr->LBis_Datum());
        for (auto& [schluessel, g] : gruppen) {
            // Earlier months are deducted, the rest is scaled to the period, and what this month
            // already holds comes off last and in full. For 1200 a year in March, with 100 posted
            // in each of January and February, the rest is 1000 and a tenth of it 100; if March
            // already has 40, 60 is posted. Cost parts posted earlier but no longer in the split
            // turn negative here and are reversed the same way.
            g.SubtraktionAlle(true, *fBuchungsjahr);
            if (!letzterMonat) {
                const auto [num, den] = Periodenanteil(d);
                g.Multiplikation(num, den);
            }
            g.SubtraktionAlle(false, *fBuchungsjahr);
            bucheDaten(g, false, ts);
        }
        bucheKorrekturbuchungen(d, gruppen, ts);
        EndTransaction();
    } catch (...) {
        // bucheDaten opens a transaction within this one and may have aborted already, hence the
        // test before aborting.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    c.Buchungen = true;
}

// A triple that earlier months of the year carried and that no asset of this date uses any
// more (the asset left or moved) gets the period share of its rest reversed; the year's last
// month reverses the whole rest.
void TManyAfaManager::bucheKorrekturbuchungen(TDateTime d, const std::map<QString, TAfaBuchungsDaten>& gebucht, TDateTime ts)
{
    // The corrections start at zero, so the deductions alone make them negative. If an asset left
    // in March after two postings of 100, the rest is -200 and March reverses a tenth, 20. This
    // also settles the intra-year account: after eleven postings of 1000 there, December posts
    // 12000 on the asset's account, and the triple with the intra-year account is reversed by
    // 11000.
    std::map<QString, TAfaBuchungsDaten> korrekturen;
    {
        std::vector<std::pair<int32_t, int32_t>> eintraege;
        TAfaBuchung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyBelegdatum(monatsEnde(fBuchungsjahr->LVon_Datum()), 0);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.LBelegdatum() <= monatsEnde(d); r.GetPB()->Next())
            eintraege.push_back({r.fJouHead_ID, r.fOrigSachkonto_ID});
        for (const auto& [jh, orig] : eintraege) {
            TJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            // The smallest possible values for the remaining key parts start the walk at the
            // entry's first line.
            z.SetKeyJouHeadIDinSplittNummerID(jh, INT16_MIN, INT32_MIN);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jh; z.GetPB()->Next()) {
                TBaseKontoBewegung* soll = z.FastSollKontoRec();
                TBaseKontoBewegung* haben = z.FastHabenKontoRec();
                // The credit side gives the posting account and the debit side the depreciation
                // account, matching how bucheDaten places them. A line lacking either side names
                // no triple and is passed over.
                const int32_t s1 = haben ? sachkontoVon(haben->fKonto_ID) : 0;
                const int32_t s2 = soll ? sachkontoVon(soll->fKonto_ID) : 0;
                if (!s1 || !s2)
                    continue;
                // Without a registered original account, the credited account takes its place in
                // the key.
                const int32_t s3 = orig ? orig : s1;
                const QString schluessel = QStringLiteral("%1,%2,%3").arg(s1).arg(s2).arg(s3);
                // Triples posted for this date have already had their deductions, and a triple
                // found before needs no second correction. SubtraktionAlle collects all its
                // entries anyway.
                if (gebucht.count(schluessel) || korrekturen.count(schluessel))
                    continue;
                TAfaBuchungsDaten& k = korrekturen[schluessel];
                k.Datum = d;
                k.Sachkonto = s1;
                k.AfaSachkonto = s2;
                k.OrigSachkonto = s3;
            }
        }
    }
    const bool letzterMonat = monat(d) == monat(fBuchungsjahr->LBis_Datum());
    for (auto& [schluessel, k] : korrekturen) {
        k.SubtraktionAlle(true, *fBuchungsjahr);
        if (!letzterMonat) {
            const auto [num, den] = Periodenanteil(d);
            k.Multiplikation(num, den);
        }
        k.SubtraktionAlle(false, *fBuchungsjahr);
        bucheDaten(k, true, ts);
    }
}

// Writes one group as a journal entry with a single line, its cost movements and its register row,
// all in one transaction. Negative amounts are posted as well; they are the reversals.
void TManyAfaManager::bucheDaten(TAfaBuchungsDaten& d, bool korrektur, TDateTime ts)
{
    // Parts can cancel out to a total of zero and still have to be posted, for example 50 moved
    // from one cost centre to another. Hence the parts decide when there are any, and the total
    // only when there are none.
    bool post = d.KoreDaten.empty() && !d.Betrag.zero();
    for (const auto& k : d.KoreDaten)
        if (!k.Betrag.zero())
            post = true;
    if (!post)
        return;
    const bool kore = !d.KoreDaten.empty();
    // One text line of name=value items for each cost part that is not zero, in the form
    // ExtRemoteKoreBuchung is given below.
    QStringList ziele;
    for (const auto& k : d.KoreDaten) {
        if (k.Betrag.zero())
            continue;
        auto pc = lies<TBaseProfitcenter>(k.Profitcenter);
        auto kst = lies<TBaseKostenstelle>(k.Kostenstelle);
        QStringList z;
        z << QStringLiteral("nachKst=") + KstAndProfitToProfitKst(pc.get(), kst.get());
        z << QStringLiteral("nachKoart=") + CodeZuID<TBaseKostenart>(k.Kostenart);
        if (k.Kostentraeger)
            z << QStringLiteral("nachKtr=") + CodeZuID<TBaseKostentraeger>(k.Kostentraeger);
        if (k.Zusatzfeld1)
            z << QStringLiteral("nachZusatzfeld1=") + CodeZuID<TBaseKoreZusatzfeld1>(k.Zusatzfeld1);
        if (k.Zusatzfeld2)
            z << QStringLiteral("nachZusatzfeld2=") + CodeZuID<TBaseKoreZusatzfeld2>(k.Zusatzfeld2);
        z << QStringLiteral("Betrag=") + k.Betrag.p.ToString() << QStringLiteral("Betrag_ATS=") + k.Betrag.p.ToString()
          << QStringLiteral("Betrag_EUR=") + k.Betrag.e.ToString()
          << QStringLiteral("Datum=") + d.Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        // Comma text: an item with a blank, comma or quote is quoted, inner quotes doubled.
        for (QString& item : z)
            if (item.contains(u' ') || item.contains(u',') || item.contains(u'"'))
                item = u'"' + item.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        ziele << z.join(u',');
    }
    BeginTransaction();
    try {
        TJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.SQuelle(QStringLiteral("Afa"));
        kopf.SBelegdatum(d.Datum);
        kopf.fBuchungsjahr_ID = fBuchungsjahr->fID;
        kopf.fBelegart_ID = Belegart_ID;
        // The document number is year and month: 31 March 2024 gives 202403, and all entries of
        // the date share it.
        kopf.SBelegnummer(d.Datum.ToDate().toString(QStringLiteral("yyyyMM")));
        const int32_t benutzer = mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
        kopf.fBenutzer_ID = benutzer;
        kopf.fVerarbeitet_Von_ID = benutzer;
        kopf.PruefeBelegdatumssperre();
        kopf.fVerarbeitet = true;
        kopf.SVerarbeitungsDatumZeit(ts);
        kopf.GetPB()->Insert();
        TAfaBuchung reg;
        reg.Init();
        reg.SJournal_Header(&kopf);
        // SubtraktionAlle later compares this value to decide which entries belong to a triple; 0
        // leaves the decision to the accounts.
        reg.fOrigSachkonto_ID = d.OrigSachkonto == d.AfaSachkonto ? 0 : d.OrigSachkonto;
        // Builds one side of the line. Both sides carry the same amount, sign included, and differ
        // only in the account. The foreign-currency amount equals the primary one, since the
        // posting is made in the primary currency.
        auto seite = [&](int32_t sachkonto) {
            TKontoBewegung vorlage;
            auto m = JournalBewegungKopie(vorlage);
            // Ownership passes from the returned copy to kb. The cast is unchecked and relies on
            // the copy having the template's type, TKontoBewegung.
            std::unique_ptr<TKontoBewegung> kb(static_cast<TKontoBewegung*>(m.release()));
            kb->Init();
            kb->fKonto_ID = kontoVon(sachkonto);
            if (kb->fKonto_ID == 0)
                throw Exception(QStringLiteral("Kein Konto für die AfA-Buchung!"));
            kb->SBetragstyp_Nr(btNetto);
            TbetragRec b;
            b.SWaehrungPrimaer(nullptr);
            b.SetInternBetragPri(d.Betrag.p);
            b.SetInternBetragEuro(d.Betrag.e);
            b.SetInternBetragF(d.Betrag.p);
            b.SaveToRecord(*kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
            return kb;
        };
        auto soll = seite(d.AfaSachkonto);
        auto haben = seite(d.Sachkonto);
        TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
        hlp.Fill(&kopf, soll.get(), haben.get(), nullptr);
        // Both sides are set as not taxable and validated before the journal line is written.
        hlp.GetSoll()->InitNichtSteuerbar();
        hlp.GetHaben()->InitNichtSteuerbar();
        hlp.GetSoll()->Validate();
        hlp.GetHaben()->Validate();
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(&kopf);
        zeile.SJournalart_Nr(jaFibu);
        zeile.SUST_Entrichtdatum(d.Datum);
        zeile.SEingabeart_Nr(eaNetto);
        zeile.finSplitt_Nummer = 1;
        zeile.fhauptZeileSort = 1;
        QString text = QStringLiteral("autom. AfA-Buchung");
        // Postings through the intra-year account name the asset account they stand for.
        if (MandantDivEinstellung->LUnterjaehrigAfaKonto_ID() && fBuchungsjahr
            && (AfaUnterjaehrig(d.Datum, fBuchungsjahr->LBis_Datum()) || (korrektur && d.OrigSachkonto)))
            if (auto orig = lies<TSachkonto>(d.OrigSachkonto))
                text += QStringLiteral(" (") + orig->LKtonr().trimmed() + u')';
        zeile.SBuchungstext(text);
        zeile.DoAdd(soll.get(), haben.get(), true);
        if (kore) {
            // The ledger line has been added by now; the exception makes the handler below roll it
            // back, so no entry remains without its cost movements.
            if (!ExtRemoteKoreBuchung)
                throw Exception(QStringLiteral("Die Kostenrechnung der AfA-Buchung ist in dieser Version noch nicht verfügbar."));
            // The cost movements are tied to the debit movement by its id, so this step comes
            // after DoAdd. Subtraktion later finds them through the same id.
            QStringList kopfZeilen {QStringLiteral("KontoBewegungID=%1").arg(int32_t(soll->fID)), QStringLiteral("Umbuchen=nein"),
                                    QStringLiteral("Gesamtbetrag=") + d.Betrag.p.ToString(),
                                    QStringLiteral("Waehrung=") + (mandantInland && mandantInland->Waehrung_Primaer()
                                                                       ? mandantInland->Waehrung_Primaer()->Bezeichnung
                                                                       : QString()),
                                    QStringLiteral("Gesamtbetrag_ATS=") + d.Betrag.p.ToString(),
                                    QStringLiteral("Gesamtbetrag_EUR=") + d.Betrag.e.ToString(), QStringLiteral("Waelzen=nein"),
                                    QStringLiteral("Buchungsart=B")};
            ExtRemoteKoreBuchung(kopfZeilen, ziele);
        } else if (mitKore(d.AfaSachkonto)) {
            // An account kept with cost accounting must not receive a posting without parts:
            // Subtraktion would refuse such an entry in the next run with a split. The exception
            // undoes the whole entry.
            auto s = lies<TSachkonto>(d.AfaSachkonto);
            throw Exception(QStringLiteral("Sachkonto ") + s->LKtonr().trimmed()
                            + QStringLiteral(" ist mit Kore definiert, die Anlagegüter sind jedoch OHNE Kore!"));
        }
        // The register row makes the entry visible to later runs: deductions, deletion and the
        // list of dates all find it from here. It is written in the same transaction, so neither
        // exists without the other.
        reg.GetPB()->Insert();
        EndTransaction();
    } catch (...) {
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
}
