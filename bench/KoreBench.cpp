// One cost request of 10 target lines through the cost-posting interface against the bare insert
// of the same journal entry and 10 cost movements with their balance upkeep, on one client; and
// the check of the stored cost balances of a year, the cost balance rebuild and the rebuild of the
// stored balances ("Koresaldo"), each against one read of its movements.
//
// The year holds N cost movements (default 200,000; QK_BENCH_KOREBEWEGUNGEN="50000" runs other
// sizes) on 20 cost centres and 5 cost types, written with the bare layouts with their balances.
//
// An expense of 1,200.00 spread over the 12 months of its year (12 periods and the reversal)
// against posting 13 equal vouchers of one line each through the journal.

#include "bench/BenchAufrufe.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/kore/AbgrenzungMgr.h"
#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"
#include "app/journalcheck/JournalKorrektur.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccRecordSet.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <map>
#include <stdexcept>
#include <memory>
#include <vector>

namespace {

// The shared client for the benchmarks: one 2024 database with cost type KA1, profit centre P1 and
// cost centres K0 to K9. Those codes are spelled out again in BM_KoreAnfrage's request lines, and
// BM_BareInsert uses the kept records by pointer, so both post to the same targets.
struct KbLauf {
    KbLauf()
    {
        BenchMandantAnlegen(quelle, 2024);
        TBaseKostenart ka;
        ka.Init();
        ka.SCode(QStringLiteral("KA1"));
        BenchEinfuegen(ka);
        // The heap record outlives the constructor's local one, so BM_BareInsert can hand its
        // address to movements at any time while g_lauf exists.
        koart = std::make_unique<TBaseKostenart>();
        ka.AssignTo(koart.get());
        TBaseProfitcenter p;
        p.Init();
        p.SCode(QStringLiteral("P1"));
        BenchEinfuegen(p);
        pc = std::make_unique<TBaseProfitcenter>();
        p.AssignTo(pc.get());
        for (int i = 0; i < 10; ++i) {
            auto k = std::make_unique<TBaseKostenstelle>();
            k->Init();
            k->SCode(QStringLiteral("K%1").arg(i));
            BenchEinfuegen(*k);
            kst.push_back(std::move(k));
        }
    }
    // The destructor body runs before any member is destroyed, so the database is still there
    // while the caches are released.
    ~KbLauf()
    {
        // The currency cache and the company master hold records of this client.
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    // Declared first, so it is constructed before the records that need a database and destroyed
    // after all of them.
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    std::unique_ptr<TBaseKostenart> koart;
    std::unique_ptr<TBaseProfitcenter> pc;
    std::vector<std::unique_ptr<TBaseKostenstelle>> kst;
};
// Built in main before g_abgr, which takes the currency from it, and reset there last, since it
// holds the database.
std::unique_ptr<KbLauf> g_lauf;

// The year's bulk: movements and their month balances written with the bare layouts. Sizes run
// in rising order: a larger one adds the movements missing and brings the balances up to date.
int32_t g_jahr = 0;
// Movements written so far: indexes 0 to g_bulk - 1 are in the database.
int g_bulk = 0;
// Everything about movement i (cost centre, cost type, month, amount) follows from i alone, so the
// balances can be computed without reading a movement back. The benchmarks call this before their
// timing loop, so it is not measured.
void bulkSchreiben(int n)
{
    // The benchmark library may enter a function several times to settle the iteration count;
    // later entries with the same size return here. A smaller n removes nothing, so the year then
    // still holds the larger bulk.
    if (n <= g_bulk)
        return;
    // Static, so a larger size reuses the same IDs. With new cost centres, the totals below would
    // credit the earlier movements to the wrong ones.
    static std::vector<int32_t> stellen, arten;
    if (stellen.empty()) {
        for (int i = 0; i < 20; ++i) {
            TBaseKostenstelle k;
            k.Init();
            k.SCode(QStringLiteral("B%1").arg(i));
            BenchEinfuegen(k);
            stellen.push_back(k.fID);
        }
        for (int i = 0; i < 5; ++i) {
            TBaseKostenart k;
            k.Init();
            k.SCode(QStringLiteral("BA%1").arg(i));
            BenchEinfuegen(k);
            arten.push_back(k.fID);
        }
    }
    const int32_t pc = g_lauf->pc->fID;
    auto kstVon = [&](int i) { return stellen[size_t(i % 20)]; };
    // The cost type changes only after a full round of the 20 cost centres, so all 100 pairs
    // occur. For i = 47: cost centre index 7, cost type index (47 / 20) % 5 = 2.
    auto koartVon = [&](int i) { return arten[size_t((i / 20) % 5)]; };
    // Each transaction takes at most 2,000 movements. Growing from 0 to 5,000 gives batches of
    // 2,000, 2,000 and 1,000.
    for (int start = g_bulk; start < n; start += 2000) {
        RunInTransaction([&] {
            for (int i = start; i < start + 2000 && i < n; ++i) {
                const int monat = 1 + i % 12;
                const int32_t kst = kstVon(i), koart = koartVon(i);
                const Currency betrag(1 + i % 300);
                TBaseKoreBewegung b;
                b.Init();
                b.fKostenstelle_ID = kst;
                b.fUmlageVonKst_ID = kst;
                b.fKostenart_ID = koart;
                b.fUmlageVonKoart_ID = koart;
                b.fWaelzenVonKoart_ID = koart;
                b.fProfitcenter_ID = pc;
                b.fUmlageVonProfit_ID = pc;
                b.fWaelzenVonProfit_ID = pc;
                b.SBuchungsart_Nr(kbHaendisch);
                b.SKoartTyp_Nr(kaFix);
                // The day stays within 1 to 28, so the date is valid in February as well.
                b.SDatum(TDateTime::EncodeDate(2024, monat, 1 + i % 28));
                b.fWaehrung_1_ID = g_lauf->quelle.eur;
                b.SWaehrung_Auto_Nr(aeNicht);
                b.fBetrag = b.fBetrag_Euro = b.fBetrag_Fremd = betrag;
                BenchEinfuegen(b);
            }
        });
    }
    // Summed from index 0, not from g_bulk, because the stored balance is replaced below and not
    // added to. Pair and month repeat every 300 movements, as does the amount: for i = 47 that is
    // month 12 and amount 48, and at n = 200,000 the key occurs 667 times, giving 32,016.
    std::map<std::tuple<int32_t, int32_t, int>, Currency> salden;
    for (int i = 0; i < n; ++i)
        salden[{kstVon(i), koartVon(i), 1 + i % 12}] += Currency(1 + i % 300);
    RunInTransaction([&] {
        for (const auto& [key, summe] : salden) {
            TBaseKoreSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKst_Koart(std::get<0>(key), std::get<1>(key), 2024, int16_t(std::get<2>(key)), pc);
            s.GetPB()->Get(5);
            // A row left by a smaller size is updated; any other status leads to the insert.
            // Inserting without this test would add a second row for the same key when the bulk
            // grows.
            const bool da = s.GetPB()->status() == 0;
            if (!da) {
                s.Init();
                s.fKst_ID = std::get<0>(key);
                s.fKoart_ID = std::get<1>(key);
                s.fProfitcenter_ID = pc;
                s.fJahr = 2024;
                s.fMonat = int16_t(std::get<2>(key));
            }
            // Assigned, not added: summe already covers all movements up to n.
            s.fSaldo_HF_1 = summe;
            s.fSaldo_HF_2 = summe;
            if (da)
                s.GetPB()->Update();
            else
                BenchEinfuegen(s);
        }
    });
    // Raised only after movements and balances are both written, so a later call continues from a
    // complete state.
    g_bulk = n;
}

// The baseline of the ratios: one Next per movement in key order. The budget flag leads the key
// and starts at false, so the first budget row ends the loop; there is no upper date limit.
void BM_EinLesen(benchmark::State& state)
{
    bulkSchreiben(int(state.range(0)));
    int64_t gelesen = 0, aufrufe = 0;
    for (auto _ : state) {
        // A new counter per iteration, so the reported calls are those of the last read and not a
        // sum over all iterations.
        TBenchAufrufe zaehler;
        TKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(
            false, TDateTime::EncodeDate(2024, 1, 1), 0, 0, 0, 0, 0);
        gelesen = 0;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && !b.fBudgetbuchung; b.GetPB()->Next())
            ++gelesen;
        aufrufe = zaehler.Anzahl();
        benchmark::DoNotOptimize(gelesen);
    }
    state.counters["calls_per_movement"] = double(aufrufe) / double(state.range(0));
    // More rows than n are accepted: BM_BareInsert runs earlier and dates its own movements in
    // March 2024.
    if (gelesen < state.range(0))
        state.SkipWithError("the read did not see every movement");
}

// The same rows in batches of 1,000 per engine call (extended reads).
void BM_ErweitertLesen(benchmark::State& state)
{
    bulkSchreiben(int(state.range(0)));
    int64_t gelesen = 0;
    for (auto _ : state) {
        TKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(
            false, TDateTime::EncodeDate(2024, 1, 1), 0, 0, 0, 0, 0);
        gelesen = 0;
        b.GetPB()->Get(9);
        // The flag erster is true for the first batch only; Get has already positioned the cursor
        // by then. An empty batch or a status other than 0 ends the loop, but rows delivered
        // together with such a status are still counted.
        for (bool erster = true, weiter = b.GetPB()->status() == 0; weiter; erster = false) {
            std::vector<TRecord*> liste;
            IntNextExtended(b.GetPB(), nullptr, 1000, liste, 36, erster, true);
            weiter = !liste.empty() && b.GetPB()->status() == 0;
            for (TRecord* r : liste) {
                // The batch hands over raw pointers, and each is freed here. That is why the loop
                // does not break at a budget row: the rest of the list must still be released.
                std::unique_ptr<TRecord> besitz(r);
                if (static_cast<TKoreBewegung*>(r)->fBudgetbuchung)
                    weiter = false;
                else
                    ++gelesen;
            }
        }
        benchmark::DoNotOptimize(gelesen);
    }
    if (gelesen < state.range(0))
        state.SkipWithError("the read did not see every movement");
}

void BM_KoreSaldoCheck(benchmark::State& state)
{
    bulkSchreiben(int(state.range(0)));
    QString bericht;
    for (auto _ : state) {
        // A new check object per iteration, so the log tested below comes from the last run alone.
        // It stays empty only if the balances computed in bulkSchreiben agree with the movements.
        Kore::TKoreSaldoCheck check;
        check.Start();
        bericht = check.ResultLog;
    }
    // A check that finds differences repaired them: it measured other work.
    if (!bericht.isEmpty())
        state.SkipWithError("the stored balances differ from the movements");
}

// The cost balance rebuild of the year's movements, kept per cost type, cost centre, cost object
// and profit centre with allocations and charge-offs, as the allocation run and the formulas read.
void BM_KoreSaldoAusBewegungen(benchmark::State& state)
{
    bulkSchreiben(int(state.range(0)));
    size_t zeilen = 0;
    int64_t aufrufe = 0;
    for (auto _ : state) {
        // The engine calls of one rebuild, so that the calls per movement show for every size.
        TBenchAufrufe zaehler;
        Kore::TKoreSaldoAusBewegungMgr m;
        // The period covers the whole year, so the bulk movements of every month fall inside it.
        m.VonDatum = TDateTime::EncodeDate(2024, 1, 1);
        m.BisDatum = TDateTime::EncodeDate(2024, 12, 31);
        m.FixKosten = m.VarKosten = m.MitUmlage = m.MitWaelzen = true;
        m.KostenartEinzeln = m.KostenstelleEinzeln = m.KostentraegerEinzeln = m.ProfitcenterEinzeln = true;
        m.NachVorVon = true;
        m.Auswertungsart = Kore::ksaKst;
        m.AddAll();
        zeilen = m.Zeilen().size();
        aufrufe = zaehler.Anzahl();
        benchmark::DoNotOptimize(zeilen);
    }
    state.counters["calls_per_movement"] = double(aufrufe) / double(state.range(0));
    if (zeilen == 0)
        state.SkipWithError("the rebuild made no line");
}

// The stored cost month balances of the service menu's "Koresaldo": cleared and replayed from
// every movement in one transaction.
void BM_KoreSaldoNeurechnen(benchmark::State& state)
{
    bulkSchreiben(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        n = TJournalKorrektur::KoreSaldoNeurechnen(false);
    // The replay is not limited to the bulk, so the count may exceed n; only a smaller one is an
    // error.
    if (n < state.range(0))
        state.SkipWithError("the rebuild did not replay every movement");
}

// Ten targets of 10 percent share a total of 1,000, so each receives 100, the amount BM_BareInsert
// writes per movement. The two benchmarks stay comparable only while these figures, the date and
// the number of lines match.
void BM_KoreAnfrage(benchmark::State& state)
{
    QStringList nach;
    for (int i = 0; i < 10; ++i)
        nach << Kore::KommaText({QStringLiteral("nachKst=P1\\K%1").arg(i), QStringLiteral("nachKoart=KA1"),
                                 QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=10")});
    for (auto _ : state) {
        // Built inside the loop, so its small cost is part of the measured time, while the target
        // lines are prepared once outside.
        QStringList von {QStringLiteral("Datum=15.03.2024"), QStringLiteral("Buchungsart=H"), QStringLiteral("Gesamtbetrag=1000")};
        Kore::RemoteKoreBuchung(von, nach, true, true);
    }
}

void BM_BareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        RunInTransaction([&] {
            TJournalHeader h;
            h.Init();
            h.SBelegdatum(TDateTime::EncodeDate(2024, 3, 15));
            h.SJournalart_Nr(jaKore);
            h.SQuelle(QStringLiteral("Kore"));
            // The header goes in before the movements, because each of them is tied to it through
            // SJournal_Header.
            h.GetPB()->Insert();
            for (int i = 0; i < 10; ++i) {
                // Unlike the bare records in bulkSchreiben, no balance is written by hand here:
                // the upkeep comes with this record's insert.
                TKoreBewegung k;
                k.Init();
                k.SJournal_Header(&h);
                k.SDatum(TDateTime::EncodeDate(2024, 3, 15));
                k.fWaehrung_1_ID = g_lauf->quelle.eur;
                k.SWaehrung_Auto_Nr(aeNicht);
                k.SBuchungsart_Nr(kbHaendisch);
                k.SAnzeigeKostenstelle(g_lauf->kst[size_t(i)].get());
                k.SAnzeigeProfitcenter(g_lauf->pc.get());
                k.SAnzeigeKostenart(g_lauf->koart.get());
                k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = Currency(100);
                k.GetPB()->Insert();
            }
        });
    }
}

// The accrual's client: expense, bank and accrual accounts, a document type, one booking.
struct AbgrLauf {
    // Returns the ledger account's ID, which is not the ID that a booking line needs;
    // BenchKontoVon leads from the one to the other.
    static int32_t sachkonto(const char* nr, TSachkontoart art) { return BenchSachkonto(nr, art, g_lauf->quelle.eur); }
    AbgrLauf()
    {
        aufwand = BenchKontoVon(sachkonto("6000", saAufwand));
        bank = BenchKontoVon(sachkonto("2800", saBestand));
        // Both IDs are kept: the accrual option takes the ledger account, buchen takes the account
        // derived from it.
        aktivSach = sachkonto("1800", saBestand);
        aktiv = BenchKontoVon(aktivSach);
        passivSach = sachkonto("3900", saBestand);
        TBaseBelegart art;
        art.Init();
        art.fCode = 9;
        art.SBezeichnung(QStringLiteral("AB"));
        BenchEinfuegen(art);
        belegart = art.fID;
        // Comes last, since buchen needs the accounts and the document type. The 1,200 give 100
        // for each of 12 months, the amount BM_DreizehnBelege posts per voucher. Reference 0 keeps
        // this booking out of familieLoeschen.
        buchung = buchen(aufwand, bank, Currency(1200), TDateTime::EncodeDate(2024, 1, 15), 0);
    }
    // Builds one side of a line. The amount is positive for debit and credit alike; the side is
    // decided by the argument position in DoAdd.
    std::unique_ptr<TBaseKontoBewegung> bewegung(int32_t konto, Currency n) const
    {
        auto b = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        b->Init();
        b->fKonto_ID = konto;
        b->fWaehrung_1_ID = g_lauf->quelle.eur;
        b->SBetragstyp_Nr(btBrutto);
        b->SWaehrung_Auto_Nr(aeNicht);
        b->fNetto_KB = b->fNetto_KB_Euro = b->fNetto_KB_Fremd = n;
        return b;
    }
    // One voucher of one line (inside the caller's transaction when there is one).
    int32_t buchen(int32_t soll, int32_t haben, Currency betrag, TDateTime d, int32_t ref)
    {
        int32_t id = 0;
        Kore::InTransaktion([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = belegart;
            kopf.fBuchungsjahr_ID = g_jahrID;
            kopf.SBelegdatum(d);
            kopf.SBelegnummer(QStringLiteral("B1"));
            // The link by which familieLoeschen finds the voucher again.
            kopf.fRefJouHead_ID = ref;
            kopf.GetPB()->Insert();
            auto s = bewegung(soll, betrag);
            auto h = bewegung(haben, betrag);
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.SUST_Entrichtdatum(d);
            zeile.DoAdd(s.get(), h.get(), true);
            id = kopf.fID;
        });
        return id;
    }
    // Removes the vouchers referring to the booking (outside the measured time).
    void familieLoeschen() const
    {
        // The IDs are collected first and removed afterwards, so that no record is deleted under
        // the cursor that is walking the table.
        std::vector<int32_t> ids;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fRefJouHead_ID == buchung)
                ids.push_back(h.fID);
        RunInTransaction([&] {
            for (int32_t id : ids) {
                TJournalHeader j;
                j.SetKeyID(id);
                j.GetPB()->Curr();
                j.GetPB()->Remove();
            }
        });
    }
    int32_t aufwand = 0, bank = 0, aktiv = 0, aktivSach = 0, passivSach = 0, belegart = 0, buchung = 0;
    // Must be set before an AbgrLauf is constructed, because the constructor already posts a
    // booking with it.
    static inline int32_t g_jahrID = 0;
};
std::unique_ptr<AbgrLauf> g_abgr;

// Runs the manager through the whole sequence: load the booking, set the option, update the
// filter, validate, post. Its 12 periods and one reversal make the 13 vouchers that
// BM_DreizehnBelege posts directly.
void BM_Abgrenzung12Monate(benchmark::State& state)
{
    for (auto _ : state) {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(g_abgr->buchung);
        mgr.LoadBuchung();
        TAbgrenzungsoption o;
        o.Init();
        o.fAktiv_ID = g_abgr->aktivSach;
        o.fPassiv_ID = g_abgr->passivSach;
        o.fBelegart_ID = g_abgr->belegart;
        o.SVon_Datum(TDateTime::EncodeDate(2024, 1, 1));
        o.SBis_Datum(TDateTime::EncodeDate(2024, 12, 31));
        mgr.SetAbgrenzungsoption(o);
        mgr.UpdateFilter();
        mgr.Validate();
        mgr.StartAbgrenzen();
        state.PauseTiming();
        // SkipWithError does not leave the loop body, so the vouchers are still removed and the
        // timer resumed after a failure.
        if (mgr.Abgrenzungsbuchungen().size() != 12 || mgr.Stornobuchungen().size() != 1)
            state.SkipWithError("the accrual did not post 12 periods and a reversal");
        // Every iteration thus starts from the booking with no vouchers referring to it.
        g_abgr->familieLoeschen();
        state.ResumeTiming();
    }
}

void BM_DreizehnBelege(benchmark::State& state)
{
    for (auto _ : state) {
        // One transaction surrounds all 13 vouchers, which buchen joins. Months run from 1 to 12
        // and the thirteenth voucher (i = 12) falls in January again; the 28th exists in every
        // month.
        RunInTransaction([&] {
            for (int i = 0; i < 13; ++i)
                g_abgr->buchen(g_abgr->aufwand, g_abgr->aktiv, Currency(100), TDateTime::EncodeDate(2024, 1 + i % 12, 28),
                               g_abgr->buchung);
        });
        state.PauseTiming();
        g_abgr->familieLoeschen();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the first database use, so it applies equally to both sides of every ratio.
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<KbLauf>();
    auto jahr = std::make_unique<TBuchungsjahr>();
    jahr->GetPB()->SetStatusFilter({4, 9});
    jahr->GetPB()->First();
    // A plain pointer into jahr, which stays the owner; it is cleared at the end before jahr is
    // released.
    AktBuchungsJahr = jahr.get();
    AbgrLauf::g_jahrID = jahr->fID;
    g_abgr = std::make_unique<AbgrLauf>();
    // Benchmarks run in the order of registration. The two accrual ones come first, while the
    // journal is still short: familieLoeschen walks all headers after every iteration.
    benchmark::RegisterBenchmark("BM_DreizehnBelege", BM_DreizehnBelege)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Abgrenzung12Monate", BM_Abgrenzung12Monate)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_BareInsert", BM_BareInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_KoreAnfrage", BM_KoreAnfrage)->Unit(benchmark::kMicrosecond)->UseRealTime();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_KOREBEWEGUNGEN", {200000});
    // All five benchmarks of one size are registered before the next size, so each group runs on
    // its own bulk before bulkSchreiben enlarges it.
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_EinLesen", BM_EinLesen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ErweitertLesen", BM_ErweitertLesen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        // A single iteration, because a repeated run would meet whatever the first one repaired.
        // The fixed count also adds "/iterations:1" to the benchmark's name.
        benchmark::RegisterBenchmark("BM_KoreSaldoCheck", BM_KoreSaldoCheck)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KoreSaldoAusBewegungen", BM_KoreSaldoAusBewegungen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KoreSaldoNeurechnen", BM_KoreSaldoNeurechnen)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the reported ones exactly: registered name, argument, fixed iteration
    // count and the "/real_time" that UseRealTime appends, for example
    // "BM_KoreSaldoCheck/200000/iterations:1/real_time".
    reporter.PrintRatio("BM_Abgrenzung12Monate/real_time", "BM_DreizehnBelege/real_time",
                        "accrual over 12 months / posting 13 equal vouchers");
    reporter.PrintRatio("BM_KoreAnfrage/real_time", "BM_BareInsert/real_time", "cost request of 10 lines / bare insert");
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_KoreSaldoCheck/" + text + "/iterations:1/real_time", "BM_EinLesen/" + text + "/real_time",
                            ("cost-balance check / one read of the movements, N=" + text).c_str());
        reporter.PrintRatio("BM_KoreSaldoAusBewegungen/" + text + "/real_time", "BM_EinLesen/" + text + "/real_time",
                            ("cost balance rebuild / one read of the movements, N=" + text).c_str());
        reporter.PrintRatio("BM_KoreSaldoAusBewegungen/" + text + "/real_time", "BM_ErweitertLesen/" + text + "/real_time",
                            ("cost balance rebuild / extended read of the movements, N=" + text).c_str());
        reporter.PrintRatio("BM_KoreSaldoNeurechnen/" + text + "/iterations:1/real_time", "BM_EinLesen/" + text + "/real_time",
                            ("stored cost balances rebuilt (Koresaldo) / one read of the movements, N=" + text).c_str());
    }
    std::fflush(stdout);
    // The teardown order matters: the global pointer is cleared before its record goes, and g_lauf
    // goes last because it holds the database. Resetting here, not at static destruction, keeps
    // the application object alive throughout.
    AktBuchungsJahr = nullptr;
    g_abgr.reset();
    jahr.reset();
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
