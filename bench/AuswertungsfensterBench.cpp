// The evaluations window on books of N vouchers: switching a window to the trial balance and
// restoring the user's stored settings (open, SetMode, close with the settings saved), on a small
// book of 100 vouchers as the baseline and on the large book. Reported: the time ratio and the
// engine calls of one switch in each book; a switch that reads movements or balances makes more
// calls on the larger book, and the run fails.
//
// N defaults to 5,000; QK_BENCH_AUSWERTUNG="20000" runs other sizes.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "bench/BenchAufrufe.h"
#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <QtWidgets/QCheckBox>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kKlein = 100;

class AuswertungBuch : public BuchenD {
public:
    explicit AuswertungBuch(int belege)
    {
        SetUp();
        anmelden("BUCHHALTER");
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(benutzerID("BUCHHALTER"));
        s.GetPB()->Curr();
        systemInfo->SBenutzer(&s);
        for (int i = 0; i < belege; ++i) {
            const QByteArray nr = "B" + QByteArray::number(i);
            belegBuchen(rechnungArt, nr.constData(), tag(2024, 1 + i % 12, 1 + i % 28), 0, {{bank, erloes, "1.25"}});
        }
        // Stored settings that the switch restores.
        umschalten();
    }
    ~AuswertungBuch() override { TearDown(); }
    static void anfangen() { SetUpTestSuite(); }
    static void ende() { TearDownTestSuite(); }
    void TestBody() override { }

    // Opens the trial balance's window and closes it again.
    void umschalten()
    {
        TfmBuchhaltungAuswertung* f = TfmBuchhaltungAuswertung::Oeffnen(43, false);
        f->cbMitNull->setChecked(true);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

std::map<int, int64_t> g_aufrufe;

void BM_Umschalten(benchmark::State& state)
{
    const int n = int(state.range(0));
    AuswertungBuch buch(n);
    {
        TBenchAufrufe zaehler;
        buch.umschalten();
        g_aufrufe[n] = zaehler.Anzahl();
    }
    for (auto _ : state)
        buch.umschalten();
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    AuswertungBuch::anfangen();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_AUSWERTUNG", {5000});
    benchmark::RegisterBenchmark("BM_Umschalten", BM_Umschalten)->Arg(kKlein)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : groessen)
        benchmark::RegisterBenchmark("BM_Umschalten", BM_Umschalten)->Arg(n)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    AuswertungBuch::ende();
    int fehler = 0;
    for (const auto& [n, aufrufe] : g_aufrufe)
        std::printf("N=%d: %lld engine calls per switch\n", n, static_cast<long long>(aufrufe));
    const std::string klein = "BM_Umschalten/" + std::to_string(kKlein) + "/iterations:20/real_time";
    for (int n : groessen) {
        reporter.PrintRatio("BM_Umschalten/" + std::to_string(n) + "/iterations:20/real_time", klein,
                            ("switch on N=" + std::to_string(n) + " / switch on N=" + std::to_string(kKlein)).c_str());
        if (g_aufrufe[n] != g_aufrufe[kKlein])
            fehler = 1;
    }
    benchmark::Shutdown();
    return fehler;
}
