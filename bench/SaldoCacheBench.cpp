// The balance cache on a book of 1,000 G/L accounts with a month balance in each of the twelve
// months of one fiscal year (and a year balance each), written with the bare layouts:
//   BM_RohMonatssalden   the raw read of those month and year balances by key range (baseline);
//   BM_Neuaufbau         rebuilding the fiscal year's cache from them, without and with saving it;
//   BM_Treffer           a new manager reading the saved year (a cache hit), with the engine calls
//                        and the month balances it reads counted;
//   BM_Platzhalter/n     n bare inserts of invalid cache entries in one transaction (baseline);
//   BM_Markieren/n       marking n cost centres without an entry invalid in one transaction (each
//                        gets its placeholder and a line in the year's index), for n and 10n: the
//                        two ratios stay alike when the marking is linear.

#include "bench/BenchMandant.h"
#include "bench/BenchMonatssalden.h"
#include "bench/BenchProgrammstart.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/MkDBAPIW.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <vector>

// Compares work on the balance cache with plain record access on the same data. One book, built by
// lauf() at first use and shared through g_lauf, serves all benchmarks. Managers are created anew
// inside the loops, so cached state is not carried over in memory, and the two insert benchmarks
// roll back what they wrote. The cache-hit run saves the year itself before timing and swaps the
// engine's entry points for counting ones while it reads. The ratios are looked up by the full
// registered names once the run is over.
int64_t SaldoCacheMonatssaldenGelesen();

namespace {

constexpr int kKonten = 1000;
constexpr int kJahr = 2024;

int64_t g_aufrufe = 0;
TBtrvCall g_call = nullptr;
TBtrvCallID g_callID = nullptr;
// Counts the call and passes arguments and result through unchanged, so the engine behaves as
// before. It needs g_call to be set, which Zaehler does before installing it.
int16_t zaehlCall(int16_t op, void* pos, void* data, int32_t* len, void* k, uint8_t kl, int8_t kn)
{
    ++g_aufrufe;
    return g_call(op, pos, data, len, k, kl, kn);
}
int16_t zaehlCallID(int16_t op, void* pos, void* data, int32_t* len, void* k, uint8_t kl, int8_t kn, void* id)
{
    ++g_aufrufe;
    return g_callID(op, pos, data, len, k, kl, kn, id);
}
// Replaces the engine's two function pointers for as long as it lives and puts the old ones back
// when it goes. Two must not overlap: the second would store zaehlCall in g_call, and the wrapper
// would then call itself without end.
struct Zaehler {
    Zaehler()
    {
        g_call = BtrvCall;
        g_callID = BtrvCallID;
        BtrvCall = zaehlCall;
        BtrvCallID = zaehlCallID;
        g_aufrufe = 0;
    }
    ~Zaehler()
    {
        BtrvCall = g_call;
        BtrvCallID = g_callID;
    }
};

struct Buch {
    Buch()
    {
        jahr = BenchMandantAnlegen(quelle, kJahr);
        // The two account kinds alternate, so the rebuild meets both in equal numbers.
        for (int i = 0; i < kKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData(), i % 2 ? saAufwand : saBestand)));
        RunInTransaction([&] {
            for (int32_t k : konten) {
                BenchMonatssalden(k, kJahr, quelle.eur, false);
                TBaseSaldoJahr j;
                j.Init();
                j.fBuchungsjahr_ID = jahr;
                j.fKonto_ID = k;
                j.fWaehrung_1_ID = quelle.eur;
                j.SWaehrung_Auto_Nr(aeNicht);
                // The opening balance depends on the record ID and lies between 0 and 12; ID 27
                // gets 1.
                j.fEB = j.fEB_Euro = Currency(k % 13);
                BenchEinfuegen(j);
            }
        });
    }
    ~Buch()
    {
        // A transaction left open is rolled back first, before the company data and the snapshot
        // lists are released.
        AbortAnyTransaction();
        FreeFirmenStamm();
        ClearKtoSnapshotList();
        ClearWehSnapshotList();
        FreeMandantInland();
    }
    TBenchEuroQuelle quelle;
    int32_t jahr = 0;
    std::vector<int32_t> konten;
};

// Built from top to bottom and destroyed in reverse, so the book is written into an open database
// and released before that database closes.
struct Lauf {
    qktest::MandantTestDb db;
    TBenchProgrammstart start;
    Buch buch;
};
std::unique_ptr<Lauf> g_lauf;

Lauf& lauf()
{
    if (!g_lauf)
        g_lauf = std::make_unique<Lauf>();
    return *g_lauf;
}

// Loads the manager and looks up the balance entry of the book's fiscal year. The cast yields null
// when the entry is absent or of another type, and the callers use the result unchecked, so the
// year must be there after PreLoad. Loading is part of what BM_Neuaufbau measures.
TSaldoCacheBJKonto* saldoJahr(TSaldoCacheMgr& mgr)
{
    mgr.PreLoad(false);
    return dynamic_cast<TSaldoCacheBJKonto*>(mgr.BJList.SearchItemByBJIDArt(lauf().buch.jahr, scaSaldo));
}

void BM_RohMonatssalden(benchmark::State& state)
{
    Lauf& l = lauf();
    int64_t zeilen = 0;
    for (auto _ : state) {
        Currency summe;
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        TBaseSaldoJahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        for (int32_t k : l.buch.konten) {
            j.SetKeyNach_Konto(k, l.buch.jahr, 0);
            // Reads on from the start key until the account or the year changes. The status is
            // tested first, because after a failed read the fields do not describe a new record.
            for (j.GetPB()->Get(9); j.GetPB()->status() == 0 && j.fKonto_ID == k && j.fBuchungsjahr_ID == l.buch.jahr; j.GetPB()->Next())
                summe += Currency(j.fEB);
            m.SetKeyNach_Konto(k, kJahr, 1, 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k && m.fJahr == kJahr; m.GetPB()->Next()) {
                summe += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
                // Counts month records and not the year records read above. Twelve months on 1,000
                // accounts give 12,000 per iteration, the figure that the same counter in
                // BM_Treffer is to be held against.
                ++zeilen;
            }
        }
        benchmark::DoNotOptimize(summe);
    }
    state.counters["month_rows"] = double(zeilen) / double(state.iterations());
}

void BM_Neuaufbau(benchmark::State& state)
{
    lauf();
    // Argument 0 rebuilds in memory, argument 1 also writes the result back.
    const bool speichern = state.range(0) != 0;
    for (auto _ : state) {
        TSaldoCacheMgr mgr;
        TSaldoCacheBJKonto* j = saldoJahr(mgr);
        j->ReCache();
        if (speichern)
            j->Save();
        benchmark::DoNotOptimize(j->KontoList.Count());
    }
}

void BM_Treffer(benchmark::State& state)
{
    Lauf& l = lauf();
    {
        TSaldoCacheMgr mgr;
        TSaldoCacheBJKonto* j = saldoJahr(mgr);
        j->ReCache();
        j->Save();
    }
    int64_t aufrufe = 0, monate = 0;
    for (auto _ : state) {
        TSaldoCacheCfg q;
        q.Datenauswahl_KoreOderSachkonto = scksSachkonto;
        q.Buchungsjahr_ID = l.buch.jahr;
        // The counter of month balances read keeps running, so the rebuild above is in it as well.
        // The difference before and after leaves this iteration's share.
        const int64_t vorher = SaldoCacheMonatssaldenGelesen();
        // Set up after the configuration object, so that the calls counted are those made from the
        // first Wert on. It starts at zero in each round, which is why the totals are added up in
        // aufrufe.
        Zaehler z;
        Currency summe;
        for (int32_t k : l.buch.konten)
            summe += q.Wert(k);
        aufrufe += g_aufrufe;
        monate += SaldoCacheMonatssaldenGelesen() - vorher;
        benchmark::DoNotOptimize(summe);
    }
    state.counters["engine_calls"] = double(aufrufe) / double(state.iterations());
    state.counters["month_rows"] = double(monate) / double(state.iterations());
}

// Both end uncommitted: the abort, outside the measured time, leaves the year as it was for the
// next round.
template <class F>
void ohneBleiben(benchmark::State& state, F&& schritt)
{
    BeginTransaction();
    schritt();
    state.PauseTiming();
    AbortTransaction();
    state.ResumeTiming();
}

void BM_Platzhalter(benchmark::State& state)
{
    Lauf& l = lauf();
    const int n = int(state.range(0));
    for (auto _ : state)
        ohneBleiben(state, [&] {
            for (int i = 1; i <= n; ++i) {
                TSaldoCache c;
                c.Init();
                c.fBuchungsjahr_ID = l.buch.jahr;
                // Built from the same arguments as in BM_Markieren, so both benchmarks insert
                // entries for the same keys.
                c.SDatenArt(SaldoCacheSchluessel(QStringLiteral("S"), i, 0));
                c.SAenderungsDatumZeit(TDateTime::Now());
                c.fVersion = 16;
                c.fGueltig = false;
                BenchEinfuegen(c);
            }
        });
}

void BM_Markieren(benchmark::State& state)
{
    Lauf& l = lauf();
    const int n = int(state.range(0));
    // Thanks to the rollback each round finds the cost centres without entries again. Otherwise
    // the second round would mark existing entries, which is different work.
    for (auto _ : state)
        ohneBleiben(state, [&] {
            for (int i = 1; i <= n; ++i)
                SaldoCacheUngueltigMarkieren(QStringLiteral("S"), i, 0, l.buch.jahr);
            // What the commit writes, inside the measured time.
            SaldoCacheIndexSchreiben();
        });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    benchmark::RegisterBenchmark("BM_RohMonatssalden", BM_RohMonatssalden)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Neuaufbau", BM_Neuaufbau)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Treffer", BM_Treffer)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : {1000, 10000}) {
        // Few, fixed rounds: five for 1,000 entries and two for 10,000. The counts become part of
        // the names, so the ratio lines below must be changed along with them.
        benchmark::RegisterBenchmark("BM_Platzhalter", BM_Platzhalter)->Arg(n)->Iterations(n > 1000 ? 2 : 5)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Markieren", BM_Markieren)->Arg(n)->Iterations(n > 1000 ? 2 : 5)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_lauf.reset();
    reporter.PrintRatio("BM_Neuaufbau/0/real_time", "BM_RohMonatssalden/real_time", "rebuild of 1,000 accounts / raw read of their rows");
    reporter.PrintRatio("BM_Neuaufbau/1/real_time", "BM_RohMonatssalden/real_time", "rebuild and save / raw read of their rows");
    reporter.PrintRatio("BM_Treffer/real_time", "BM_RohMonatssalden/real_time", "cache hit of 1,000 accounts / raw read of their rows");
    reporter.PrintRatio("BM_Markieren/1000/iterations:5/real_time", "BM_Platzhalter/1000/iterations:5/real_time",
                        "marking 1,000 new cost centres / 1,000 bare placeholder inserts");
    reporter.PrintRatio("BM_Markieren/10000/iterations:2/real_time", "BM_Platzhalter/10000/iterations:2/real_time",
                        "marking 10,000 new cost centres / 10,000 bare placeholder inserts");
    // Times are per iteration, so the differing round counts do not matter. Linear marking shows
    // as a ratio near 10.
    reporter.PrintRatio("BM_Markieren/10000/iterations:2/real_time", "BM_Markieren/1000/iterations:5/real_time",
                        "marking 10,000 / marking 1,000");
    benchmark::Shutdown();
    return 0;
}
