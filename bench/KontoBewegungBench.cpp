// Opening the movement browse of one account that holds N movements (defaults 2,000 and 200,000;
// QK_BENCH_KONTOBEWEGUNGEN="50000" runs other sizes): the window created, ranged on the account
// and shown with its first page, against a bare read over the account key of as many movements
// as that page holds. The browse reads page by page, so opening it on the large book costs what
// it costs on the small one.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/kore/FKontoBewegungB.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QApplication>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

struct KbbLauf {
    KbbLauf() { BenchMandantAnlegen(quelle, 2024); }
    ~KbbLauf()
    {
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t konto = 0;
    int zeilen = 0;
    int geschrieben = 0;
};
std::unique_ptr<KbbLauf> g_lauf;

// The account's movements, one voucher line each, written with the bare layouts.
void bewegungen(int n)
{
    if (g_lauf->konto == 0)
        g_lauf->konto = BenchKontoVon(BenchSachkonto("2800"));
    for (int start = g_lauf->geschrieben; start < n; start += 5000)
        RunInTransaction([&] {
            for (int i = start; i < start + 5000 && i < n; ++i) {
                TBaseJournalHeader h;
                h.Init();
                h.SBelegdatum(TDateTime::EncodeDate(2024, 1 + i % 12, 1 + i % 28));
                BenchEinfuegen(h);
                TBaseJournalZeile z;
                z.Init();
                z.fJouHead_ID = h.fID;
                z.SBuchungstext(QStringLiteral("Zeile %1").arg(i));
                BenchEinfuegen(z);
                TBaseKontoBewegung m;
                m.Init();
                m.fJouHead_ID = h.fID;
                m.fJouZeile_ID = z.fID;
                m.fKonto_ID = g_lauf->konto;
                m.fSollbuchung = i % 2 == 0;
                m.SBuchungstyp_Nr(btHaupt);
                m.SBelegdatum(h.LBelegdatum());
                m.SBelegnummer_Alt(QString::number(100000 + i));
                m.SWaehrung_Auto_Nr(aeNicht);
                m.fWaehrung_1_ID = g_lauf->quelle.eur;
                m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = Currency::FromDouble(10 + i % 100);
                BenchEinfuegen(m);
            }
        });
    g_lauf->geschrieben = std::max(g_lauf->geschrieben, n);
}

std::unique_ptr<TfmKontoBewegungB> oeffnen()
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(g_lauf->konto);
    k.GetPB()->Curr();
    std::unique_ptr<TfmKontoBewegungB> b(TFormBase::CreateForm<TfmKontoBewegungB>());
    b->SetFuerKonto(&k);
    b->Show();
    return b;
}

void BM_IndexLesen(benchmark::State& state)
{
    bewegungen(int(state.range(0)));
    for (auto _ : state) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(g_lauf->konto, NullDateTime, QString(), 0, 0);
        int gelesen = 0;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == g_lauf->konto && gelesen < g_lauf->zeilen; m.GetPB()->Next())
            ++gelesen;
        benchmark::DoNotOptimize(gelesen);
    }
}

void BM_BrowseOeffnen(benchmark::State& state)
{
    bewegungen(int(state.range(0)));
    for (auto _ : state) {
        auto b = oeffnen();
        benchmark::DoNotOptimize(b->lvData->ItemCount());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<int> groessen = BenchGroessen("QK_BENCH_KONTOBEWEGUNGEN", {2000, 200000});
    // The book only grows: the small sizes run first.
    std::sort(groessen.begin(), groessen.end());
    g_lauf = std::make_unique<KbbLauf>();
    // The page the browse shows is what the bare read reads.
    bewegungen(groessen.front());
    g_lauf->zeilen = std::max(1, oeffnen()->lvData->ItemCount());
    std::printf("browse page: %d rows\n", g_lauf->zeilen);
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_IndexLesen", BM_IndexLesen)->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BrowseOeffnen", BM_BrowseOeffnen)->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen)
        reporter.PrintRatio("BM_BrowseOeffnen/" + std::to_string(n) + "/real_time", "BM_IndexLesen/" + std::to_string(n) + "/real_time",
                            ("opening the movement browse / bare read of its page, " + std::to_string(n) + " movements").c_str());
    if (groessen.size() > 1)
        reporter.PrintRatio("BM_BrowseOeffnen/" + std::to_string(groessen.back()) + "/real_time",
                            "BM_BrowseOeffnen/" + std::to_string(groessen.front()) + "/real_time",
                            ("opening the browse on " + std::to_string(groessen.back()) + " / on " + std::to_string(groessen.front())
                             + " movements").c_str());
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
