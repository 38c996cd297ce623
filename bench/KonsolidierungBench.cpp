// The consolidation of member clients: collecting the accounts, month and year balances of 5 and
// of 10 members (1,000 accounts, five fiscal years each: 60,000 month and 5,000 year balances per
// member) and writing the merged balances into the consolidation client, against a raw walk of
// the members' balances. The members are one book read once per member, as the run reads each
// member's database in turn; opening the databases is not measured. Targets: 5 members within 4x
// the raw walk of their balances, 10 members within 2.2x the time of 5.

#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/consolidation/Konsolidierung.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

namespace {

constexpr int kKonten = 1000;
constexpr int kJahre = 5;
constexpr int kErstesJahr = 2020;

struct KonsLauf {
    KonsLauf()
    {
        jahre.push_back(BenchMandantAnlegen(quelle, kErstesJahr));
        for (int j = 1; j < kJahre; ++j)
            jahre.push_back(BenchBuchungsjahrAnlegen(kErstesJahr + j));
        std::vector<int32_t> konten;
        RunInTransaction([&] {
            for (int k = 0; k < kKonten; ++k)
                konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(40000 + k).constData())));
        });
        SaldenDatenLoeschen = true;
        for (int k = 0; k < kKonten; k += 100)
            RunInTransaction([&] {
                for (int i = k; i < k + 100; ++i)
                    for (int j = 0; j < kJahre; ++j) {
                        TBaseSaldoJahr y;
                        y.Init();
                        y.fKonto_ID = konten[size_t(i)];
                        y.fBuchungsjahr_ID = jahre[size_t(j)];
                        y.fSoll_Umsatz = Currency::FromDouble(120 + i);
                        BenchEinfuegen(y);
                        for (int m = 1; m <= 12; ++m) {
                            TBaseSaldoMonat s;
                            s.Init();
                            s.fKonto_ID = konten[size_t(i)];
                            s.fJahr = int16_t(kErstesJahr + j);
                            s.fMonat = int16_t(m);
                            s.fSoll_Umsatz = Currency::FromDouble(10 + i % 7);
                            s.fHaben_Umsatz = Currency::FromDouble(3 + m);
                            BenchEinfuegen(s);
                        }
                    }
            });
        SaldenDatenLoeschen = false;
        for (int i = 0; i < 10; ++i) {
            TKonsMitglied m;
            m.code = 100 + i;
            mitglieder.push_back(m);
        }
    }
    ~KonsLauf() { BenchMandantFreigeben(); }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    std::vector<int32_t> jahre;
    std::vector<TKonsMitglied> mitglieder;
};
std::unique_ptr<KonsLauf> g_lauf;

// The members' balances read as they are, once per member.
void BM_SaldenLesen(benchmark::State& state)
{
    for (auto _ : state) {
        Currency summe;
        for (int i = 0; i < state.range(0); ++i) {
            TBaseSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                summe += Currency(m.fSoll_Umsatz);
            TBaseSaldoJahr j;
            j.GetPB()->SetStatusFilter({4, 9});
            for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
                summe += Currency(j.fSoll_Umsatz);
        }
        benchmark::DoNotOptimize(summe);
    }
}

// The consolidation: the client's own accounts and years, each member's accounts and balances
// merged, the merged balances written in one transaction.
void BM_Konsolidieren(benchmark::State& state)
{
    for (auto _ : state) {
        TKonsolidierungsHelper h;
        h.konsWaehrungen = h.mitgliedWaehrungen = {QStringLiteral("EUR"), QString()};
        h.JahreSammeln();
        h.KontenSammeln();
        for (int i = 0; i < state.range(0); ++i) {
            h.aktMitglied = &g_lauf->mitglieder[size_t(i)];
            h.KontenSammeln();
            h.SaldenSammeln();
        }
        h.aktMitglied = nullptr;
        RunInTransaction([&] { h.SaldenNeuSchreiben(); });
        benchmark::DoNotOptimize(h.AnzahlMonatssalden());
        if (h.AnzahlMonatssalden() != kKonten * kJahre * 12)
            state.SkipWithError("not every month balance was merged");
    }
}

// The collecting alone, for the share of the writing in the whole.
void BM_Sammeln(benchmark::State& state)
{
    for (auto _ : state) {
        TKonsolidierungsHelper h;
        h.konsWaehrungen = h.mitgliedWaehrungen = {QStringLiteral("EUR"), QString()};
        h.JahreSammeln();
        h.KontenSammeln();
        for (int i = 0; i < state.range(0); ++i) {
            h.aktMitglied = &g_lauf->mitglieder[size_t(i)];
            h.KontenSammeln();
            h.SaldenSammeln();
        }
        benchmark::DoNotOptimize(h.AnzahlMonatssalden());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_lauf = std::make_unique<KonsLauf>();
    for (int n : {5, 10}) {
        benchmark::RegisterBenchmark("BM_SaldenLesen", BM_SaldenLesen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_Sammeln", BM_Sammeln)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_Konsolidieren", BM_Konsolidieren)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Konsolidieren/5/iterations:3/real_time", "BM_SaldenLesen/5/iterations:3/real_time",
                        "consolidating 5 members / raw walk of their balances (target <= 4)");
    reporter.PrintRatio("BM_Konsolidieren/10/iterations:3/real_time", "BM_Konsolidieren/5/iterations:3/real_time",
                        "consolidating 10 members / 5 members (target <= 2.2)");
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
