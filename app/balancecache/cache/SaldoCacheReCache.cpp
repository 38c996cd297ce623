// Rebuilding year items of the balance cache from the client data: G/L balances and budgets from
// the month and year balances, with the bookings of rebooking document types moved into period
// 13; the rebooking layer from the manual rebookings; fixed-asset values from the fixed-asset
// query; cost rows from the cost month balances.

#include "app/balancecache/cache/SaldoCacheMgr.h"

#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlSaldoCache.h"

#include "base/records/SSMkAccPB.h"

#include <cstdlib>
#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

#include <atomic>

namespace {

// Month balances read by rebuilds since the start (diagnostics and the benchmark's check that a
// cache hit reads none).
std::atomic<int64_t> g_monatssaldenGelesen {0};

// m0 is a running month count used for differences. s0 and e0 keep the calendar form, which still
// compares correctly across New Year: 202312 lies before 202401.
struct Monate {
    int m0; // year*12 + month of the first month
    int s0, e0; // start and end as year*100 + month
};

Monate monateVon(const TSaldoCacheBJBase& item)
{
    const QDate v = item.BJ_Von_Datum.ToDate();
    const QDate b = item.BJ_Bis_Datum.ToDate();
    return {v.year() * 12 + v.month(), v.year() * 100 + v.month(), b.year() * 100 + b.month()};
}

// Period 1 is the first month of the year. With a start in July 2023, m0 is 2023*12+7 = 24283, and
// March 2024 gives 24291 - 24283 + 1 = 9.
int periode(const Monate& m, int jahr, int monat) { return jahr * 12 + monat - m.m0 + 1; }

} // namespace

int64_t SaldoCacheMonatssaldenGelesen() { return g_monatssaldenGelesen.load(); }

// ---------------------------------------------------------------- G/L balances and budgets

void TSaldoCacheBJKonto::ReCache()
{
    // The amounts are added onto the rows found, so a second run over a filled KontoList would
    // double them. The order matters: first the source of the terms, then the account walk, then
    // the side of the opening balance, and last the shift into period 13.
    const Monate mo = monateVon(*this);
    // The default terms of a year already loaded (the oldest first) carry over.
    const TSaldoCacheBJKonto* referenz = nullptr;
    for (int i = 0; i < fParent->BJList.Count() && !referenz; ++i) {
        auto* k = dynamic_cast<const TSaldoCacheBJKonto*>(fParent->BJList.Items(i));
        if (k && k != this && k->Art == scaSaldo && k->OverrideCode == QLatin1String("1") && k->Loaded)
            referenz = k;
    }
    // Without such a year the basis structure gives each account its term.
    std::optional<QHash<int32_t, TFristigkeit>> basisFristen;
    if (!referenz) {
        if (!SaldoCacheHooks().BasisFristigkeiten)
            throw ESaldoCacheNichtVerfuegbar(
                QStringLiteral("Die Fristigkeiten aus der Basisgliederung sind in dieser Version noch nicht verfügbar."));
        basisFristen = SaldoCacheHooks().BasisFristigkeiten();
    }
    // Account kinds are read in one pass, so the account walk needs a hash lookup instead of a
    // record read. An account without an entry here counts as saBestand.
    QHash<int32_t, TSachkontoart> sachArt;
    {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
            sachArt.insert(sk.fID, sk.LArt_Nr());
    }
    if (Art == scaBudget && MandantDivEinstellung && MandantDivEinstellung->LTVB_BudgetAusKoreKopieren()) {
        const int32_t bjID = MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID();
        const TSCBuchungsjahr* ab = fParent->JahrByID(bjID);
        // The copy applies to the configured year and to years ending later; if that year is
        // unknown, nothing is copied. It has to precede the month walk, which reads the budget
        // fields.
        if (ab && BJ_Bis_Datum.DatePart() >= ab->Bis.DatePart()) {
            if (!SaldoCacheHooks().BudgetAusKoreKopieren)
                throw ESaldoCacheNichtVerfuegbar(
                    QStringLiteral("Das Übernehmen der Budgets aus der Kostenrechnung ist in dieser Version noch nicht verfügbar."));
            SaldoCacheHooks().BudgetAusKoreKopieren(Buchungsjahr_ID);
        }
    }
    const int ersterJahr = mo.s0 / 100, ersterMonat = mo.s0 % 100;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, QString());
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    // The key sets the start of the walk, not its end, so the loop itself checks that the account
    // kind still matches. The nested walks do the same with their own key fields.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto; k.GetPB()->Next()) {
        const int32_t konto = k.fID;
        TSaldoCacheKonto* row = KontoList.SearchOrCreateItemByKontoID(konto);
        if (referenz) {
            // An account missing in the older year keeps the short term that
            // SearchOrCreateItemByKontoID gives a new row.
            if (const TSaldoCacheKonto* r = referenz->KontoList.SearchItemByKontoID(konto))
                row->DefaultFristigkeit = r->DefaultFristigkeit;
        } else if (basisFristen) {
            // frAlle marks an account the structure does not name; for actual balances the year
            // balance may then supply the term.
            row->DefaultFristigkeit = basisFristen->value(konto, frAlle);
        }
        row->Ktonr = k.LKtonr();
        row->SachkontoArt = sachArt.value(k.fSachkonto_ID, saBestand);
        if (Art == scaSaldo) {
            sj.SetKeyNach_Konto(konto, Buchungsjahr_ID, 0);
            for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fKonto_ID == konto && sj.fBuchungsjahr_ID == Buchungsjahr_ID;
                 sj.GetPB()->Next()) {
                // The opening balances of the year's records add up on the debit side, still
                // signed. Their side is settled after the walk, when the sum is known.
                row->AddWert(true, 0, true, Currency(sj.fEB));
                row->AddWert(false, 0, true, Currency(sj.fEB_Euro));
                if (sj.fFremdwaehrung_ID == 0 && row->DefaultFristigkeit == frAlle)
                    row->DefaultFristigkeit = sj.LFristigkeit_Nr();
            }
        }
        // Comparing year*100 + month with e0 ends the walk after the last month, also when the
        // business year crosses New Year. Records sharing a month add up in one period.
        m.SetKeyNach_Konto(konto, int16_t(ersterJahr), int16_t(ersterMonat), 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == konto && int(m.fJahr) * 100 + int(m.fMonat) <= mo.e0;
             m.GetPB()->Next()) {
            ++g_monatssaldenGelesen;
            const int p = periode(mo, m.fJahr, m.fMonat);
            if (Art == scaSaldo) {
                row->AddWert(true, p, true, Currency(m.fSoll_Umsatz));
                row->AddWert(false, p, true, Currency(m.fSoll_Umsatz_Euro));
                row->AddWert(true, p, false, Currency(m.fHaben_Umsatz));
                row->AddWert(false, p, false, Currency(m.fHaben_Umsatz_Euro));
            } else {
                row->AddWert(true, p, true, Currency(m.fBudget_1));
                row->AddWert(false, p, true, Currency(m.fBudget_2));
                // Budgets stand signed on the debit side. The credit side is set rather than added
                // to, so it stays zero however many records a month has.
                row->SetWert(true, p, false, Currency());
                row->SetWert(false, p, false, Currency());
            }
        }
    }
    // A negative opening balance (by its euro value) stands on the credit side.
    for (const auto& r : KontoList)
        if (r->GetWert(false, 0, true) < Currency()) {
            // The euro half decides for both. With -100 in euro and 20 in the book currency,
            // credit gets 100 and -20. These values must be taken before the debit side is zeroed.
            r->SetWert(true, 0, false, -r->GetWert(true, 0, true));
            r->SetWert(false, 0, false, -r->GetWert(false, 0, true));
            r->SetWert(true, 0, true, Currency());
            r->SetWert(false, 0, true, Currency());
        }
    // The G/L movements of rebooking document types leave their months for period 13.
    for (int32_t art : TSaldoCacheMgr::UmbBelegarten()) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyBuchungsjahrIDJournalartBelegartIDID(Buchungsjahr_ID, jaFibu, art, 0);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBuchungsjahr_ID == Buchungsjahr_ID && h.LJournalart_Nr() == jaFibu
             && h.fBelegart_ID == art;
             h.GetPB()->Next()) {
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Header(h.fID);
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == h.fID; kb.GetPB()->Next()) {
                if (kb.LKontoart_Nr() != kaSachkonto)
                    continue;
                TSaldoCacheKonto* row = KontoList.SearchItemByKontoID(kb.fKonto_ID);
                const TbetragRec* betrag = kb.LKonto_Betrag();
                if (!row || !betrag)
                    continue;
                const int p = DateToRel(kb.LBelegdatum());
                const bool soll = kb.fSollbuchung;
                for (bool prim : {true, false}) {
                    const Currency x = prim ? betrag->InternBetragPri() : betrag->InternBetragEuro();
                    // The amount stays on its side: a debit booking of 300 in period 5 lowers
                    // debit 5 by 300 and raises debit 13 by 300, so the year's total is unchanged.
                    // This relies on the month balances already being in the rows.
                    row->AddWert(prim, p, soll, -x);
                    row->AddWert(prim, 13, soll, x);
                }
            }
        }
    }
}

void TSaldoCacheBJUmbuchungenKonto::ReCache()
{
    const QString key = DatenArtKey();
    TBaseSaldoCacheUmbuchung u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyMonat(Buchungsjahr_ID, INT32_MIN, QString(), 0);
    for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && u.fBuchungsjahr_ID == Buchungsjahr_ID; u.GetPB()->Next()) {
        if (u.LDatenArt() != key)
            continue;
        TSaldoCacheKonto* row = KontoList.SearchOrCreateItemByKontoID(u.fKonto_ID);
        if (OrigKonto) {
            // Term and kind come from the real account, so GetWert_Eff assigns undivided amounts
            // to the same term in both layers. If the account has no row there, this call creates
            // one.
            const TSaldoCacheKonto* echt = OrigKonto->KontoList.SearchOrCreateItemByKontoID(u.fKonto_ID);
            row->DefaultFristigkeit = echt->DefaultFristigkeit;
            row->SachkontoArt = echt->SachkontoArt;
        }
        const TFristigkeit f = u.LFristigkeit_Nr();
        const int p = int(u.fMonat);
        const bool soll = u.fSollbuchung;
        // Both halves: an evaluation in the book currency sees the rebooking as one in euro.
        for (bool prim : {false, true}) {
            // A rebooking with a term goes into that term's part, one without into the undivided
            // amount. The part is read and written back, so 100 and then 50 give 150.
            if (f != frAlle)
                row->SetWert_F(prim, p, soll, f, row->GetWert_F(prim, p, soll, f) + Currency(u.fBetrag));
            else
                row->AddWert(prim, p, soll, Currency(u.fBetrag));
        }
    }
}

// ---------------------------------------------------------------- fixed assets

void TSaldoCacheBJAfa::ReCache()
{
    if (!SaldoCacheHooks().Anlagebewegungen)
        throw ESaldoCacheNichtVerfuegbar(QStringLiteral("Die Anlagenwerte der BWA sind in dieser Version noch nicht verfügbar."));
    const QString antwort = SaldoCacheHooks().Anlagebewegungen(BJ_Bis_Datum.ToDate().toString(QStringLiteral("yyyyMMdd")));
    struct Zeile {
        QStringList f;
        int rel;
    };
    std::vector<Zeile> zeilen;
    for (const QString& z : antwort.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
        const QStringList f = z.split(u';');
        // Field 20 is the highest one read, hence at least 21 fields. Field count and year are
        // checked for all lines before the first row is built, so such an error leaves the lists
        // untouched.
        if (f.size() < 21)
            throw EConvertError(QStringLiteral("'%1' ist keine gültige Zeile der Anlagenwerte").arg(z));
        bool ok = false;
        const int rel = f[16].trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(f[16]));
        // The data-analysis answer counts the years before as 1, 2 and 3; the cache walks them as
        // -1 and -2, so both signs name the same year.
        zeilen.push_back({f, -std::abs(rel)});
    }
    // Field positions of the value kinds, in their order.
    static const int felder[SaldoCacheAfABetragArten] = {0, 1, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 18, 19, 20};
    // Builds a row for each line of the given year and reports whether there was one, which ends
    // the walk over earlier years. The amounts go into the euro half alone.
    const auto fuelle = [&](TSaldoCacheBJAfa& item, int rel) {
        bool gefunden = false;
        for (const Zeile& z : zeilen) {
            if (z.rel != rel)
                continue;
            gefunden = true;
            auto row = std::make_unique<TSaldoCacheAfAKonto>(&item.AfAList);
            for (int a = 0; a < SaldoCacheAfABetragArten; ++a) {
                QString t = z.f[felder[a]].trimmed();
                // Points count as thousands separators: "1.234,50" becomes "1234,50" before the
                // conversion. A blank field is zero.
                t.remove(u'.');
                row->SetWert(false, a, t.isEmpty() ? Currency() : Currency::FromString(t));
            }
            row->Ktonr = z.f[9].trimmed();
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(row->Ktonr);
            k.GetPB()->Curr();
            // A line with an unknown account number keeps its row under ID 0. The ID must be set
            // before Add, which files the row by it.
            row->Konto_ID = k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
            item.AfAList.Add(std::move(row));
        }
        return gefunden;
    };
    fuelle(*this, 0);
    TSaldoCacheBJBase* vor = this;
    // The answer also covers the two years before, so they are filled here as well. The walk ends
    // where there is no earlier item, one of another type, or a year without lines. A loaded year
    // keeps its rows and is stepped over.
    for (int rel = -1; rel >= -2; --rel) {
        vor = vor->PrevBJ();
        auto* afa = dynamic_cast<TSaldoCacheBJAfa*>(vor);
        if (!afa)
            break;
        if (afa->Loaded)
            continue;
        if (!fuelle(*afa, rel))
            break;
        // The rows come from the same answer, so they share its read time. Loaded is set after
        // Save, so a save that throws does not leave the item marked as loaded.
        afa->fLesezeit = fLesezeit;
        afa->Save();
        afa->Loaded = true;
    }
}

// ---------------------------------------------------------------- cost accounting

void TSaldoCacheBJKore::ReCache()
{
    if (!bjList || (bjList->Kst_ID <= 0 && bjList->Ktr_ID <= 0))
        return; // the cost-type sums are filled by the cost items, never from the data
    const Monate mo = monateVon(*this);
    const bool kst = bjList->Kst_ID != 0;
    const int32_t id = kst ? bjList->Kst_ID : bjList->Ktr_ID;
    // Cost centre amounts change their sign, cost object amounts do not: 250 becomes -250 or stays
    // 250. The rebooking shift below does not use this factor but passes its own signs.
    const Currency s = kst ? Currency(-1) : Currency(1);
    TBaseKoreSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    if (kst)
        m.SetKeyKst_Monat(id, int16_t(mo.s0 / 100), int16_t(mo.s0 % 100), 0, 0, 0);
    else
        m.SetKeyKtr_Monat(id, int16_t(mo.s0 / 100), int16_t(mo.s0 % 100), 0, 0, 0);
    // The IDs are filled in before Add, because Add files the row by its key. An unknown cost type
    // still gets a row, without its code.
    const auto zeile = [&](int32_t koart, int32_t profit) {
        if (TSaldoCacheKore* r = KoreList.SearchItemByKoartID(koart, profit))
            return r;
        auto row = std::make_unique<TSaldoCacheKore>(&KoreList);
        row->Koart_ID = koart;
        row->Profitcenter_ID = profit;
        if (const TSCKostenart* ka = fParent->Kostenart(koart)) {
            row->Code = ka->Code;
            row->Mengeneinheit_ID = ka->Mengeneinheit_ID;
        }
        if (profit != 0)
            row->Profitcenter_Code = fParent->ProfitcenterCode(profit);
        return KoreList.Add(std::move(row));
    };
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && (kst ? m.fKst_ID : m.fKtr_ID) == id && int(m.fJahr) * 100 + int(m.fMonat) <= mo.e0;
         m.GetPB()->Next()) {
        const int p = periode(mo, m.fJahr, m.fMonat);
        // A month balance without profit centre reaches the cost type's row once.
        std::vector<TSaldoCacheKore*> rows {zeile(m.fKoart_ID, 0)};
        // The row with profit centre 0 holds the total: 100 on cost type 26 and profit centre 7
        // enters both (26, 0) and (26, 7). Summing over both kinds of row would count it twice.
        if (m.fProfitcenter_ID != 0)
            rows.push_back(zeile(m.fKoart_ID, m.fProfitcenter_ID));
        for (TSaldoCacheKore* r : rows) {
            const auto add = [&](bool prim, int art, bool fix, Currency v) { r->AddWert(prim, p, art, fix, v * s); };
            switch (Art) {
            case scaSaldo: {
                // The position in these arrays is the row's art index, the same one the rebooking
                // shift passes as herkunft, so their order must be kept.
                const TCurrencyField* fix1[4] = {&m.fSaldo_BF_1, &m.fSaldo_HF_1, &m.fSaldo_WF_1, &m.fSaldo_UF_1};
                const TCurrencyField* fix2[4] = {&m.fSaldo_BF_2, &m.fSaldo_HF_2, &m.fSaldo_WF_2, &m.fSaldo_UF_2};
                const TCurrencyField* var1[4] = {&m.fSaldo_BV_1, &m.fSaldo_HV_1, &m.fSaldo_WV_1, &m.fSaldo_UV_1};
                const TCurrencyField* var2[4] = {&m.fSaldo_BV_2, &m.fSaldo_HV_2, &m.fSaldo_WV_2, &m.fSaldo_UV_2};
                for (int a = 0; a < 4; ++a) {
                    add(true, a, true, Currency(*fix1[a]));
                    add(false, a, true, Currency(*fix2[a]));
                    add(true, a, false, Currency(*var1[a]));
                    add(false, a, false, Currency(*var2[a]));
                }
                break;
            }
            case scaBudget:
                add(true, 1, true, Currency(m.fBudget_1));
                add(false, 1, true, Currency(m.fBudget_2));
                add(true, 2, true, Currency(m.fBudget_W_1));
                add(false, 2, true, Currency(m.fBudget_W_2));
                break;
            case scaMenge: {
                // Actual quantities go into the false half alone, while the budgeted quantities
                // below fill both halves alike.
                const TCurrencyField* mengen[4] = {&m.fMenge_BF, &m.fMenge_HF, &m.fMenge_WF, &m.fMenge_UF};
                for (int a = 0; a < 4; ++a)
                    add(false, a, true, Currency(*mengen[a]));
                break;
            }
            case scaMengeBudget:
                for (bool prim : {true, false}) {
                    add(prim, 1, true, Currency(m.fMenge_Budget));
                    add(prim, 2, true, Currency(m.fMenge_Budget_W));
                }
                break;
            case scaAfA: break;
            }
        }
    }
    // The cost movements of rebooking documents leave their months for period 13.
    const auto verschiebe = [&](bool aufKst, int32_t stelle, int32_t koartID, int32_t profit, int herkunft, int vorzeichen,
                                const TSCKoreUmbBewegung& b) {
        // One booking can touch several cost centres and a cost object, which have separate items.
        // The shift acts when the item found for the centre and date is this one; the others do
        // their part in their own rebuild.
        TSaldoCacheBJListKore* liste = aufKst ? fParent->KoreBJLists.GetByID(stelle, 0) : fParent->KoreBJLists.GetByID(0, stelle);
        if (!liste || liste->SearchItemByDateArt(b.Datum, scaSaldo) != this)
            return;
        const int p = DateToRel(b.Datum);
        std::vector<TSaldoCacheKore*> rows {zeile(koartID, profit)};
        if (profit != 0)
            rows.push_back(zeile(koartID, 0));
        for (TSaldoCacheKore* r : rows)
            for (bool prim : {true, false}) {
                // For 80 on a cost centre with vorzeichen -1, the month already holds -80. Period
                // 13 gets -80 and the month +80, which takes the booking out of the month again.
                const Currency x = (prim ? b.Betrag : b.Betrag_Euro) * int64_t(vorzeichen);
                r->AddWert(prim, 13, herkunft, b.Fix, x);
                r->AddWert(prim, p, herkunft, b.Fix, -x);
            }
    };
    if (Art == scaSaldo)
        for (const TSCKoreUmbBewegung& b : fParent->KoreUmbList(Buchungsjahr_ID)) {
            if (b.Vormerkbuchung || b.Profitcenter_ID == 0 || b.Kostenart_ID == 0)
                continue;
            bool abbruch = false;
            // Pass 1 handles the centre an allocation comes from, pass 2 the centre of the
            // booking. From 10 to 20 both run; with no source, or 20 as its own source, pass 2
            // runs alone.
            const int erster = b.UmlageVonKst_ID != 0 && b.UmlageVonKst_ID != b.Kostenstelle_ID ? 1 : 2;
            for (int lauf = erster; lauf <= 2 && b.Kostenstelle_ID != 0; ++lauf) {
                const int32_t stelle = lauf == 1 ? b.UmlageVonKst_ID : b.Kostenstelle_ID;
                const int32_t ka = lauf == 1 ? b.UmlageVonKoart_ID : b.WaelzenVonKoart_ID;
                const int32_t pc = lauf == 1 ? b.UmlageVonProfit_ID : b.WaelzenVonProfit_ID;
                // A missing source cost type or profit centre ends the booking, including its cost
                // object part. What pass 1 has already moved remains.
                if (ka == 0 || pc == 0) {
                    abbruch = true;
                    break;
                }
                const int herkunft = lauf == 2 && erster == 1 ? 3 : b.Buchungsart;
                // Allocating 80 from centre 10 to 20 gives centre 10 in period 13 -80 under the
                // Buchungsart and +80 under 3, which cancel out, and centre 20 -80 under 3. With a
                // cost object, centre 20 also gets +80 under 2.
                verschiebe(true, stelle, ka, pc, herkunft, -1, b);
                if (lauf == 2 && b.Kostentraeger_ID != 0)
                    verschiebe(true, stelle, ka, pc, 2, 1, b);
                if (lauf == 1)
                    verschiebe(true, stelle, ka, pc, 3, 1, b);
            }
            if (abbruch || b.Kostentraeger_ID == 0)
                continue;
            // A cost object reached through a cost centre uses art 2 and sign -1; one booked
            // directly keeps its Buchungsart and sign 1.
            const bool beide = b.Kostenstelle_ID != 0;
            verschiebe(false, b.Kostentraeger_ID, b.Kostenart_ID, b.Profitcenter_ID, beide ? 2 : b.Buchungsart, beide ? -1 : 1, b);
        }
    std::vector<TSaldoCacheKore*> leer;
    // The sums must follow the shift, which can add rows. A row with 80 in a month and -80 in
    // period 13 is kept, as SummenBilden tests single periods. Empty rows are collected first,
    // because Remove erases from the list being walked.
    for (const auto& r : KoreList) {
        r->SummenBilden();
        if (r->IsEmpty)
            leer.push_back(r.get());
    }
    for (TSaldoCacheKore* r : leer)
        KoreList.Remove(r);
    // The rows reach the cost-type sums once the year is saved (Load), so a failed save adds
    // nothing twice.
    fNeuGebaut = true;
}
