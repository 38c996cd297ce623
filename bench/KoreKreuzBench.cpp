// The cost-accounting cross table by cost centres: the centres with data in the periods shown,
// the cost types of the range and six columns per cost type (balance and budget of the year,
// of the previous year, the following year's budget and the first half's balance) read through
// the report library over the pre-loaded balance cache, beside a plain key-range read of the
// same cost month balances. Size: KOREKREUZ_KST cost centres (default 100; 500 for the closing
// note's figure) by KOREKREUZ_KOART cost types (default 20; 100 for the figure).

#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/accountingreports/FibuListenDaten.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"

#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

namespace {

struct Lauf {
    Lauf(int anzKst, int anzKoart)
    {
        BenchMandantAnlegen(quelle, 2024);
        for (int jahr : {2023, 2025})
            BenchBuchungsjahrAnlegen(jahr);
        TBaseProfitcenter p;
        p.Init();
        p.SCode(QStringLiteral("P1"));
        BenchEinfuegen(p);
        pc = p.fID;
        RunInTransaction([&] {
            for (int i = 0; i < anzKoart; ++i) {
                TBaseKostenart k;
                k.Init();
                k.SCode(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')));
                BenchEinfuegen(k);
                koarten.push_back(k.fID);
            }
            for (int i = 0; i < anzKst; ++i) {
                TBaseKostenstelle k;
                k.Init();
                k.SCode(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')));
                BenchEinfuegen(k);
                stellen.push_back(k.fID);
            }
        });
        // One balance this year and one last year per cost centre and cost type, a budget for
        // this and the following year.
        for (size_t s = 0; s < stellen.size(); ++s)
            RunInTransaction([&] {
                for (size_t a = 0; a < koarten.size(); ++a)
                    for (int jahr : {2023, 2024, 2025}) {
                        TKoreSaldoMonat r;
                        r.Init();
                        r.fKst_ID = stellen[s];
                        r.fKoart_ID = koarten[a];
                        r.fProfitcenter_ID = pc;
                        r.fJahr = int16_t(jahr);
                        r.fMonat = int16_t(1 + (s + a) % 12);
                        if (jahr < 2025)
                            r.fSaldo_BF_1 = r.fSaldo_BF_2 = Currency(int64_t(10 + (s * 7 + a) % 90));
                        if (jahr > 2023)
                            r.fBudget_1 = r.fBudget_2 = Currency(int64_t(20 + a % 30));
                        BenchEinfuegen(r);
                    }
            });
    }
    ~Lauf()
    {
        AbortAnyTransaction();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t pc = 0;
    std::vector<int32_t> stellen, koarten;
};
std::unique_ptr<Lauf> g_lauf;

void BM_RohLesen(benchmark::State& state)
{
    for (auto _ : state) {
        Currency summe;
        int zeilen = 0;
        TKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (int32_t kst : g_lauf->stellen) {
            m.SetKeyKst_Koart(kst, 0, 2023, 1, std::numeric_limits<int32_t>::min());
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKst_ID) == kst; m.GetPB()->Next()) {
                summe += Currency(m.fSaldo_BF_1) + Currency(m.fBudget_1);
                ++zeilen;
            }
        }
        benchmark::DoNotOptimize(summe);
        state.counters["rows"] = zeilen;
    }
}

// One print of the cross table; the cost centres shown.
int kreuztabelle()
{
    TFibuLibrary* lib = FibuLibrary();
    int gezeigt = 0;
    {
        TKoreSaldoBudgetData d;
        d.von = TDateTime::EncodeDate(2024, 1, 1);
        d.bis = TDateTime::EncodeDate(2024, 12, 31);
        d.InitSaldoCacheFilter(1);
        AktKoreSaldoBudgetData() = &d;
        PreLoadKoreSaldoCache(d.von, d.bis);
        Extended summe = 0;
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        TBaseKostenart a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            bool zeigen = true;
            d.KstFilter(k, zeigen);
            if (!zeigen)
                continue;
            ++gezeigt;
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
                bool art = true;
                d.KoartFilter(a, art);
                if (!art)
                    continue;
                const auto wert = [&](int vonMonat, int bisMonat, int jahr, bool budget) {
                    return lib->KoreSaldo(k.fID, 0, a.fID, vonMonat, jahr, bisMonat, jahr, budget, true, true, true, true, true, true);
                };
                summe += wert(1, 12, 2024, false) + wert(1, 12, 2024, true) + wert(1, 12, 2023, false) + wert(1, 12, 2023, true)
                    + wert(1, 12, 2025, true) + wert(1, 6, 2024, false);
            }
        }
        UnloadKoreSaldoCache();
        AktKoreSaldoBudgetData() = nullptr;
        benchmark::DoNotOptimize(summe);
    }
    return gezeigt;
}

void BM_Kreuztabelle(benchmark::State& state)
{
    int gezeigt = 0;
    for (auto _ : state)
        gezeigt = kreuztabelle();
    if (gezeigt != int(g_lauf->stellen.size()))
        state.SkipWithError("the cross table did not show every cost centre");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The pre-load shows the program's wait window.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const auto groesse = [](const char* name, int vorgabe) { return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : vorgabe; };
    const int kst = groesse("KOREKREUZ_KST", 100), koart = groesse("KOREKREUZ_KOART", 20);
    g_lauf = std::make_unique<Lauf>(kst, koart);
    FibuListenDatenInstallieren();
    // The first print rebuilds and saves the years the writes made stale; the measured ones read
    // the saved cache, as every print after the first does.
    kreuztabelle();
    std::printf("cost centres: %d, cost types: %d, columns: 6\n", kst, koart);
    benchmark::RegisterBenchmark("BM_RohLesen", BM_RohLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Kreuztabelle", BM_Kreuztabelle)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    FibuListenDatenEntfernen();
    g_lauf.reset();
    reporter.PrintRatio("BM_Kreuztabelle/real_time", "BM_RohLesen/real_time", "cross table / plain key-range reads");
    return 0;
}
