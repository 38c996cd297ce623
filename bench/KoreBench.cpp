// One cost request of 10 target lines through the cost-posting interface against the bare insert
// of the same journal entry and 10 cost movements with their balance upkeep, on one client; and
// the check of the stored cost balances of a year against one read of its movements.
//
// The year holds N cost movements (default 200,000; QK_BENCH_KOREBEWEGUNGEN="50000" runs other
// sizes) on 20 cost centres and 5 cost types, written with the bare layouts with their balances.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <map>
#include <memory>
#include <vector>

namespace {

struct KbLauf {
    KbLauf()
    {
        BenchMandantAnlegen(quelle, 2024);
        TBaseKostenart ka;
        ka.Init();
        ka.SCode(QStringLiteral("KA1"));
        BenchEinfuegen(ka);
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
    ~KbLauf()
    {
        // The currency cache and the company master hold records of this client.
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    std::unique_ptr<TBaseKostenart> koart;
    std::unique_ptr<TBaseProfitcenter> pc;
    std::vector<std::unique_ptr<TBaseKostenstelle>> kst;
};
std::unique_ptr<KbLauf> g_lauf;

// The year's bulk: movements and their month balances written with the bare layouts.
int32_t g_jahr = 0;
int g_bulk = 0;
void bulkSchreiben(int n)
{
    if (g_bulk == n)
        return;
    g_bulk = n;
    std::vector<int32_t> stellen, arten;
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
    const int32_t pc = g_lauf->pc->fID;
    std::map<std::tuple<int32_t, int32_t, int>, Currency> salden;
    for (int start = 0; start < n; start += 2000) {
        RunInTransaction([&] {
            for (int i = start; i < start + 2000 && i < n; ++i) {
                const int monat = 1 + i % 12;
                const int32_t kst = stellen[size_t(i % 20)], koart = arten[size_t((i / 20) % 5)];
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
                b.SDatum(TDateTime::EncodeDate(2024, monat, 1 + i % 28));
                b.fWaehrung_1_ID = g_lauf->quelle.eur;
                b.SWaehrung_Auto_Nr(aeNicht);
                b.fBetrag = b.fBetrag_Euro = b.fBetrag_Fremd = betrag;
                BenchEinfuegen(b);
                salden[{kst, koart, monat}] += betrag;
            }
        });
    }
    RunInTransaction([&] {
        for (const auto& [key, summe] : salden) {
            TBaseKoreSaldoMonat s;
            s.Init();
            s.fKst_ID = std::get<0>(key);
            s.fKoart_ID = std::get<1>(key);
            s.fProfitcenter_ID = pc;
            s.fJahr = 2024;
            s.fMonat = int16_t(std::get<2>(key));
            s.fSaldo_HF_1 = summe;
            s.fSaldo_HF_2 = summe;
            BenchEinfuegen(s);
        }
    });
}

void BM_EinLesen(benchmark::State& state)
{
    bulkSchreiben(int(state.range(0)));
    int64_t gelesen = 0;
    for (auto _ : state) {
        TKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(
            false, TDateTime::EncodeDate(2024, 1, 1), 0, 0, 0, 0, 0);
        gelesen = 0;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && !b.fBudgetbuchung; b.GetPB()->Next())
            ++gelesen;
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
        Kore::TKoreSaldoCheck check;
        check.Start();
        bericht = check.ResultLog;
    }
    // A check that finds differences repaired them: it measured other work.
    if (!bericht.isEmpty())
        state.SkipWithError("the stored balances differ from the movements");
}

void BM_KoreAnfrage(benchmark::State& state)
{
    QStringList nach;
    for (int i = 0; i < 10; ++i)
        nach << Kore::KommaText({QStringLiteral("nachKst=P1\\K%1").arg(i), QStringLiteral("nachKoart=KA1"),
                                 QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=10")});
    for (auto _ : state) {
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
            h.GetPB()->Insert();
            for (int i = 0; i < 10; ++i) {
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<KbLauf>();
    auto jahr = std::make_unique<TBuchungsjahr>();
    jahr->GetPB()->SetStatusFilter({4, 9});
    jahr->GetPB()->First();
    AktBuchungsJahr = jahr.get();
    benchmark::RegisterBenchmark("BM_BareInsert", BM_BareInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_KoreAnfrage", BM_KoreAnfrage)->Unit(benchmark::kMicrosecond)->UseRealTime();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_KOREBEWEGUNGEN", {200000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_EinLesen", BM_EinLesen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KoreSaldoCheck", BM_KoreSaldoCheck)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_KoreAnfrage/real_time", "BM_BareInsert/real_time", "cost request of 10 lines / bare insert");
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_KoreSaldoCheck/" + text + "/iterations:1/real_time", "BM_EinLesen/" + text + "/real_time",
                            ("cost-balance check / one read of the movements, N=" + text).c_str());
    }
    std::fflush(stdout);
    AktBuchungsJahr = nullptr;
    jahr.reset();
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
