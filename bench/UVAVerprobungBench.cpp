// The reconciliation tree of a VAT return opened over N detail movements (default 100,000;
// QK_BENCH_VERPROBUNG="20000" runs other sizes): the regrouping and the rows the window shows
// on opening (every field with its rate groups), against a bare pass that sums the same
// movements' amounts, and against the same tree over 1,000 movements with the same rows.
// Opening reads no movement and passes none: the entries keep their sums as they are filled;
// the movements of a group are read when it is expanded.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/vat/UVABerechnung.h"
#include "app/vat/forms/FUVAVerprobungNeu.h"

#include <QtWidgets/QApplication>

#include <map>
#include <memory>

namespace {

// Sixty entries over three rates, each flowing into a base and a tax field; N movements spread
// over them.
std::unique_ptr<TUVABerechnung> berechnung(int n)
{
    auto b = std::make_unique<TUVABerechnung>();
    const char* const felder[] = {"22B%1,22S%1", "29B%1,29S%1", "0B%1", "60S-1", "998S!%1,999S%1", ""};
    const int saetze[] = {20, 10, 13};
    for (int i = 0; i < 60; ++i) {
        auto e = std::make_unique<TUVAVerpDaten>(nullptr, nullptr);
        e->Mwst_Art = i % 2 ? QStringLiteral("V") : QStringLiteral("U");
        e->Mwst_Prozent = Currency(saetze[i % 3]);
        e->UVA_Detail_Code = i % 6;
        e->Ktonr = QString::number(3500 + i);
        const QString f = QString::fromLatin1(felder[i % 6]);
        e->UVA_Kennzeichen = f.contains(QLatin1String("%1")) ? f.arg(saetze[i % 3]) : f;
        b->UVAVerpDaten.push_back(std::move(e));
    }
    for (int k = 0; k < n; ++k) {
        TUVAVerpDaten& e = *b->UVAVerpDaten[size_t(k % 60)];
        e.AddDetail({k + 1, Currency::FromRaw(int64_t(1000000 + k)), Currency::FromRaw(int64_t(200000 + k)), k % 7 == 0, 1});
    }
    return b;
}

std::map<int, std::unique_ptr<TUVABerechnung>> g_berechnungen;

TUVABerechnung& daten(int n)
{
    auto& b = g_berechnungen[n];
    if (!b)
        b = berechnung(n);
    return *b;
}

// The tree as the window opens it: regrouped, every field and rate row with all its columns.
void BM_VerprobungOeffnen(benchmark::State& state)
{
    TUVABerechnung& b = daten(int(state.range(0)));
    size_t zeilen = 0;
    for (auto _ : state) {
        TUVAVerprobungNeuMgr mgr;
        mgr.UVABerechnung = &b;
        mgr.Start();
        TUVAVerprobungNeuModell m(mgr);
        m.Aktivieren();
        zeilen = 0;
        for (int r = 0; r < m.rowCount(); ++r) {
            const QModelIndex feld = m.index(r, 0);
            for (int g = 0; g < m.rowCount(feld); ++g, ++zeilen)
                for (int c = 0; c < m.columnCount(); ++c)
                    benchmark::DoNotOptimize(m.index(g, c, feld).data());
        }
        if (m.GeleseneBewegungen() != 0)
            state.SkipWithError("opening read movements");
    }
    state.counters["rows"] = double(zeilen);
}

// The least any correct tree does: one pass adding every movement's amounts.
void BM_SummenDurchlauf(benchmark::State& state)
{
    TUVABerechnung& b = daten(int(state.range(0)));
    for (auto _ : state) {
        Currency netto, mwst;
        for (const auto& e : b.UVAVerpDaten)
            for (const TUVAVerpDatenDetail& d : e->DetailListe()) {
                netto += d.Netto;
                mwst += d.Mwst;
            }
        benchmark::DoNotOptimize(netto);
        benchmark::DoNotOptimize(mwst);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int n = BenchGroessen("QK_BENCH_VERPROBUNG", {100000}).front();
    constexpr int klein = 1000;
    benchmark::RegisterBenchmark("BM_SummenDurchlauf", BM_SummenDurchlauf)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_VerprobungOeffnen", BM_VerprobungOeffnen)->Arg(klein)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string text = std::to_string(n);
    reporter.PrintRatio("BM_VerprobungOeffnen/" + text + "/real_time", "BM_SummenDurchlauf/" + text + "/real_time",
                        ("reconciliation tree opened / bare pass summing the movements, N=" + text).c_str());
    reporter.PrintRatio("BM_VerprobungOeffnen/" + text + "/real_time", "BM_VerprobungOeffnen/1000/real_time",
                        ("reconciliation tree opened over N / over 1000 movements (same rows), N=" + text).c_str());
    std::fflush(stdout);
    g_berechnungen.clear();
    benchmark::Shutdown();
    return 0;
}
