// The trial balance and the account sheet on large books, each beside a raw read of the rows it
// needs. The book holds 1,000 G/L accounts and N vouchers of three postings each (one debit, two
// credits), written with the bare layouts, with the month and year balances that posting keeps
// (summed by the set-up and written once). Among them a quiet account with exactly 10 lines and a
// busy account that takes the debit of every tenth voucher.
//
// N defaults to 10,000, 100,000 and 1,000,000; QK_BENCH_BUCHUNGEN="10000,100000" runs other sizes.
// QK_BENCH_BANKBUCH=1 books the vouchers in date order, as a book entered day by day, and gives
// the busy account the debit of nine vouchers in ten, as a bank account has it.
// The engine calls of a sheet are counted by wrapping the engine's entry points.

#include "bench/BenchAufrufe.h"
#include "bench/BenchBelege.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balances/Kontoblatt.h"
#include "app/balances/Saldenliste.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/MkDBAPIW.h"

#include <QtCore/QCoreApplication>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kKonten = 1000;
constexpr int kJahr = 2024;

class Buch {
public:
    explicit Buch(int buchungen)
    {
        jahr = BenchMandantAnlegen(quelle, kJahr);
        eur = quelle.eur;
        for (int i = 0; i < kKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData())));
        ruhig = konten[0];
        belebt = konten[1];
        const int ruhigAlle = std::max(1, buchungen / 10);
        const bool bank = qEnvironmentVariableIntValue("QK_BENCH_BANKBUCH") != 0;
        // Debit: the quiet account ten times, the busy one every tenth voucher (as a bank nine in
        // ten), else spread.
        erwartet = BenchBelegeBuchen(jahr, kJahr, eur, buchungen, [&](int i) {
            const bool beiBelebt = bank ? i % 10 != 0 : i % 10 == 1;
            const int32_t soll = i % ruhigAlle == 0 ? ruhig : beiBelebt ? belebt : konten[size_t(2 + (i * 7) % (kKonten - 2))];
            return std::array<int32_t, 3>{soll, konten[size_t(2 + (i * 11 + 3) % (kKonten - 2))],
                                          konten[size_t(2 + (i * 13 + 5) % (kKonten - 2))]};
        }, bank);
    }
    ~Buch() { BenchMandantFreigeben(); }

    TBenchEuroQuelle quelle;
    int32_t eur = 0, jahr = 0, ruhig = 0, belebt = 0;
    std::vector<int32_t> konten;
    TBenchJahresumsaetze erwartet;
};

struct Lauf {
    explicit Lauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    Buch buch;
};
std::unique_ptr<Lauf> g_lauf;
int g_n = 0;

void buchFuer(int n)
{
    if (g_lauf && g_n == n)
        return;
    g_lauf.reset();
    g_lauf = std::make_unique<Lauf>(n);
    g_n = n;
    // One untimed read of the busy account, so that no measurement pays for the cold file cache.
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(g_lauf->buch.belebt, TDateTime::EncodeDate(kJahr, 1, 1), QString(), 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == g_lauf->buch.belebt; b.GetPB()->Next()) {
    }
}

void BM_Saldenliste(benchmark::State& state)
{
    buchFuer(int(state.range(0)));
    TSaldenlisteBerechnung b;
    b.StaticData().VonDatum = QDate(kJahr, 1, 1);
    b.StaticData().BisDatum = QDate(kJahr, 12, 31);
    for (auto _ : state)
        b.BerechneSaldenListe();
    size_t richtig = 0;
    for (const TKontoSaldoDaten& z : b.SaldenListe()) {
        const auto it = g_lauf->buch.erwartet.find(z.Konto_ID);
        if (it != g_lauf->buch.erwartet.end() && it->second.first == z.Soll && it->second.second == z.Haben)
            ++richtig;
    }
    if (richtig != g_lauf->buch.erwartet.size() || b.SaldenListe().size() != richtig)
        state.SkipWithError("the trial balance differs from the booked sums");
}

// The same month and year balance rows, read by key per account and nothing else.
void BM_RohSalden(benchmark::State& state)
{
    buchFuer(int(state.range(0)));
    for (auto _ : state) {
        Currency summe;
        for (const int32_t konto : g_lauf->buch.konten) {
            TBaseSaldoJahr j;
            j.GetPB()->SetStatusFilter({4, 9});
            j.SetKeyNach_Jahr(g_lauf->buch.jahr, konto, 0);
            for (j.GetPB()->Get(9); j.GetPB()->status() == 0 && int32_t(j.fKonto_ID) == konto; j.GetPB()->Next())
                summe += Currency(j.fSoll_Umsatz);
            TBaseSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyNach_Konto(konto, int16_t(kJahr), 1, 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == konto; m.GetPB()->Next())
                summe += Currency(m.fHaben_Umsatz);
        }
        benchmark::DoNotOptimize(summe);
    }
}

void kontoblatt(benchmark::State& state, int32_t konto, bool quick)
{
    buchFuer(int(state.range(0)));
    size_t zeilen = 0;
    int64_t aufrufe = 0;
    for (auto _ : state) {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(kJahr, 1, 1);
        b.StaticData.bisDatum = QDate(kJahr, 12, 31);
        b.StaticData.QuickMode = quick;
        TBenchAufrufe z;
        zeilen = b.Konto(konto).Zeilen.size();
        aufrufe = z.Anzahl();
    }
    state.counters["lines"] = double(zeilen);
    state.counters["calls_per_line"] = zeilen ? double(aufrufe) / double(zeilen) : 0;
}
void BM_KontoblattRuhig(benchmark::State& state)
{
    buchFuer(int(state.range(0)));
    kontoblatt(state, g_lauf->buch.ruhig, false);
}

void BM_KontoblattBelebt(benchmark::State& state)
{
    buchFuer(int(state.range(0)));
    kontoblatt(state, g_lauf->buch.belebt, false);
}
void BM_KontoblattBelebtOhneTexte(benchmark::State& state)
{
    buchFuer(int(state.range(0)));
    kontoblatt(state, g_lauf->buch.belebt, true);
}

// The busy account's movements by key range, nothing else.
void BM_RohBewegungen(benchmark::State& state)
{
    buchFuer(int(state.range(0)));
    const int32_t konto = g_lauf->buch.belebt;
    for (auto _ : state) {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(konto, TDateTime::EncodeDate(kJahr, 1, 1), QString(), 0, 0);
        int64_t n = 0;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == konto; b.GetPB()->Next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BUCHUNGEN", {10000, 100000, 1000000});
    for (int n : groessen) {
        // Registered per size so that each book is built once and measured whole before the next.
        benchmark::RegisterBenchmark("BM_RohSalden", BM_RohSalden)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Saldenliste", BM_Saldenliste)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KontoblattRuhig", BM_KontoblattRuhig)->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RohBewegungen", BM_RohBewegungen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KontoblattBelebt", BM_KontoblattBelebt)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KontoblattBelebtOhneTexte", BM_KontoblattBelebtOhneTexte)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_lauf.reset();
    auto name = [](const char* b, int n) { return std::string(b) + "/" + std::to_string(n) + "/real_time"; };
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio(name("BM_Saldenliste", n), name("BM_RohSalden", n), ("trial balance / raw balance rows, N=" + t).c_str());
        reporter.PrintRatio(name("BM_KontoblattBelebt", n), name("BM_RohBewegungen", n), ("busy sheet / raw key range, N=" + t).c_str());
        reporter.PrintRatio(name("BM_KontoblattBelebtOhneTexte", n), name("BM_RohBewegungen", n),
                            ("busy sheet without texts / raw key range, N=" + t).c_str());
    }
    for (size_t i = 0; i + 1 < groessen.size(); ++i)
        for (size_t j = i + 1; j < groessen.size(); ++j) {
            const std::string label = std::to_string(groessen[j]) + " / " + std::to_string(groessen[i]);
            reporter.PrintRatio(name("BM_Saldenliste", groessen[j]), name("BM_Saldenliste", groessen[i]), ("trial balance " + label).c_str());
            reporter.PrintRatio(name("BM_KontoblattRuhig", groessen[j]), name("BM_KontoblattRuhig", groessen[i]),
                                ("10-line sheet " + label).c_str());
        }
    benchmark::Shutdown();
    return 0;
}
