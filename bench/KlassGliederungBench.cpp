// The classic balance sheet on large books: 1,000 balance accounts assigned to one key, N account
// movements spread over the 36 months of three fiscal years (2023 to 2025) with the month and
// year balances that posting keeps, written with the bare layouts. The sheet of 2024 with its
// previous and next year is computed beside a plain read of the month balances it needs; its time
// must not grow with the movements (1,000,000 against 100,000 within 1.3x).
//
// N defaults to 100,000 and 1,000,000; QK_BENCH_BUCHUNGEN="10000,100000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/structureeditors/FSachTree.h"
#include "app/structures/KlassischeGliederung.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills a Buch with accounts, movements, balances and a balance sheet structure, then times two
// readers of it: a plain walk of the month balances and the sheet computed over the same accounts.
// Both benchmarks fetch the book through buch(), which keeps one size in g_lauf and is called
// ahead of the timed loops. main registers the two side by side for each size, runs them, frees
// the book and prints the ratios by looking the results up under their reported names.
constexpr int kKonten = 1000;
constexpr int kErstesJahr = 2023;
constexpr int kJahre = 3;

struct Buch {
    explicit Buch(int bewegungen)
    {
        // The first fiscal year's id takes index 0 and the loop below appends the later ones in
        // order, so jahre[jahr - kErstesJahr] finds the id of a year: 2025 is at index 2.
        std::vector<int32_t> jahre {BenchMandantAnlegen(quelle, kErstesJahr)};
        RunInTransaction([&] {
            for (int j = 1; j < kJahre; ++j) {
                TBuchungsjahr bj;
                bj.Init();
                bj.SVon_Datum(TDateTime::EncodeDate(kErstesJahr + j, 1, 1));
                bj.SBis_Datum(TDateTime::EncodeDate(kErstesJahr + j, 12, 31));
                bj.SatBJEditor(true);
                BenchEinfuegen(bj);
                jahre.push_back(bj.fID);
            }
            for (int i = 0; i < kKonten; ++i)
                konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData())));
        });
        // Every month of the three years gets its share; debit and credit alternate.
        std::map<std::pair<int32_t, int>, std::pair<Currency, Currency>> monate;
        // One transaction per 1,000 movements; the second bound of the inner loop cuts the last
        // batch short when the size is no multiple of 1,000.
        for (int start = 0; start < bewegungen; start += 1000) {
            RunInTransaction([&] {
                for (int i = start; i < start + 1000 && i < bewegungen; ++i) {
                    // The month repeats every 36 movements and the account every 1,000, so their
                    // pairs repeat every 9,000, the least common multiple. From that size on the
                    // book holds 9,000 month balances, nine per account, and only the movements
                    // grow. The comparison of sizes rests on this; another kKonten or kJahre
                    // changes the count.
                    const int m = i % (12 * kJahre);
                    const int jahr = kErstesJahr + m / 12, monat = 1 + m % 12;
                    // 7 shares no factor with 1,000, so 1,000 consecutive movements reach each
                    // account once. Movement 37 has m = 1, hence February 2023, and goes to
                    // account index 259 as a credit of 38 dated the 10th.
                    const int32_t konto = konten[size_t((i * 7) % kKonten)];
                    const bool soll = i % 2 == 0;
                    const Currency betrag(1 + i % 500);
                    TBaseKontoBewegung b;
                    b.Init();
                    b.fBuchungsjahr_ID = jahre[size_t(jahr - kErstesJahr)];
                    b.fKonto_ID = konto;
                    b.fSollbuchung = soll;
                    b.SBuchungstyp_Nr(btHaupt);
                    b.SBetragstyp_Nr(btNetto);
                    b.fWaehrung_1_ID = quelle.eur;
                    b.SWaehrung_Auto_Nr(aeNicht);
                    // Days stop at 28, so the date exists in every month.
                    b.SBelegdatum(TDateTime::EncodeDate(jahr, monat, 1 + i % 28));
                    b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = betrag;
                    BenchEinfuegen(b);
                    // The key joins year and month as 202302 for February 2023; the loop that
                    // writes the month balances splits it again with / 100 and % 100.
                    auto& w = monate[{konto, jahr * 100 + monat}];
                    (soll ? w.first : w.second) += betrag;
                }
            });
        }
        RunInTransaction([&] {
            std::map<std::pair<int32_t, int>, std::pair<Currency, Currency>> jahresSalden;
            for (const auto& [schluessel, w] : monate) {
                TBaseSaldoMonat m;
                m.Init();
                m.fKonto_ID = schluessel.first;
                m.fJahr = int16_t(schluessel.second / 100);
                m.fMonat = int16_t(schluessel.second % 100);
                m.fWaehrung_1_ID = quelle.eur;
                m.SWaehrung_Auto_Nr(aeNicht);
                m.fSoll_Umsatz = m.fSoll_Umsatz_Euro = m.fSoll_Umsatz_Fremd = w.first;
                m.fHaben_Umsatz = m.fHaben_Umsatz_Euro = m.fHaben_Umsatz_Fremd = w.second;
                BenchEinfuegen(m);
                auto& j = jahresSalden[{schluessel.first, schluessel.second / 100}];
                j.first += w.first;
                j.second += w.second;
            }
            // Year balances with the opening balance carried from the year before.
            std::map<int32_t, Currency> vortrag;
            // The years must run upwards, because vortrag holds debit minus credit of the years
            // already written: 2023 opens at zero, 2024 with the result of 2023, 2025 with that of
            // both.
            for (int jahr = kErstesJahr; jahr < kErstesJahr + kJahre; ++jahr)
                for (int32_t konto : konten) {
                    // An account without movements in the year gets a zero pair here, so it still
                    // has a year balance with its carried opening balance.
                    const auto w = jahresSalden[{konto, jahr}];
                    TBaseSaldoJahr j;
                    j.Init();
                    j.fBuchungsjahr_ID = jahre[size_t(jahr - kErstesJahr)];
                    j.fKonto_ID = konto;
                    j.fWaehrung_1_ID = quelle.eur;
                    j.SWaehrung_Auto_Nr(aeNicht);
                    j.fEB = j.fEB_Euro = j.fEB_Fremd = vortrag[konto];
                    j.fSoll_Umsatz = j.fSoll_Umsatz_Euro = j.fSoll_Umsatz_Fremd = w.first;
                    j.fHaben_Umsatz = j.fHaben_Umsatz_Euro = j.fHaben_Umsatz_Fremd = w.second;
                    BenchEinfuegen(j);
                    vortrag[konto] += w.first - w.second;
                }
            // The balance sheet: a head and one key holding every account.
            TBaseGliederschluessel g;
            g.Init();
            g.SArt_Nr(gkBilanz);
            g.fIstRoot = true;
            g.SBezeichnung(QStringLiteral("Bilanz"));
            BenchEinfuegen(g);
            kopf = g.fID;
            // The head is its own root, and its id is known only after the insert, hence the
            // second write. The key below it needs the same for fSubRoot.
            g.fRoot = g.fSubRoot = kopf;
            g.GetPB()->Update();
            TBaseGliederschluessel a;
            a.Init();
            a.SArt_Nr(gkBilanz);
            a.fVorgaenger = kopf;
            a.fRoot = kopf;
            a.fSortierung = 1;
            a.SBezeichnung(QStringLiteral("Aktiva"));
            BenchEinfuegen(a);
            a.fSubRoot = a.fID;
            a.GetPB()->Update();
            int sort = 0;
            for (int32_t konto : konten) {
                TBaseKonto k;
                // konten holds values of fKonto_ID, while the assignment to the key needs
                // fSachkonto_ID, so the account record is read first.
                k.SetKeyKonto_ID(konto);
                k.GetPB()->Curr();
                TBaseSachkontoGliederung s;
                s.Init();
                s.fGliederschl_ID = a.fID;
                s.fGliederschl_Root = kopf;
                s.fGliederschl_SubRoot = a.fID;
                s.fSachkonto_ID = k.fSachkonto_ID;
                s.fSachkGSort = ++sort;
                s.SGliederschl_Art_Nr(gsNormal);
                BenchEinfuegen(s);
            }
        });
    }
    ~Buch()
    {
        // The caches that hold records of this client go before its database.
        AbortAnyTransaction();
        AktBuchungsJahr = nullptr;
        ClearKtoSnapshotList();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    // Must stay the first member: members are destroyed in reverse order after the destructor
    // body, so the database outlives all the others.
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    std::vector<int32_t> konten;
    int32_t kopf = 0;
};

// One book at a time: built by the first benchmark of its size.
struct Lauf {
    int n = 0;
    std::unique_ptr<Buch> buch;
};
Lauf g_lauf;
// Builds a book only when the size changes. The returned reference holds until a call with another
// size.
Buch& buch(int n)
{
    if (g_lauf.n != n) {
        // Freed first, since make_unique would otherwise construct the new book while the old one
        // still existed.
        g_lauf.buch.reset();
        g_lauf.buch = std::make_unique<Buch>(n);
        g_lauf.n = n;
    }
    return *g_lauf.buch;
}

// The month balances of every account over the three years, read plainly.
void BM_RohSalden(benchmark::State& state)
{
    Buch& b = buch(int(state.range(0)));
    for (auto _ : state) {
        Currency summe;
        for (int32_t konto : b.konten) {
            TBaseSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            // The walk enters at the account's key for January 2023 and follows the key order
            // until the status is no longer 0 or another account begins.
            m.SetKeyNach_Konto(konto, int16_t(kErstesJahr), 1, 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == konto; m.GetPB()->Next())
                summe += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
        }
        benchmark::DoNotOptimize(summe);
    }
}

void BM_KlassischeBilanz(benchmark::State& state)
{
    Buch& b = buch(int(state.range(0)));
    Currency summe;
    for (auto _ : state) {
        // A new object per pass, so that no pass can draw on what an earlier one left in it.
        TKlassGliederungBerechnung g;
        // 2024 is the middle one of the three years, so the years before and after it have
        // balances in the book too.
        g.Berechne(b.kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
        summe = g.Kopf().summe[kjLaufend];
        benchmark::DoNotOptimize(summe);
    }
    state.counters["rows"] = double(b.konten.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // The new-account search the program's start installs for every computation.
    KlassNeueKontenSuchen() = &TfmSachTree::updateNewRoot;
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BUCHUNGEN", {100000, 1000000});
    // Registering both benchmarks of a size together lets buch() build each size once; grouped by
    // benchmark, the sizes would alternate and be built again.
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_RohSalden", BM_RohSalden)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KlassischeBilanz", BM_KlassischeBilanz)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Frees the book while app still exists; left to the global, it would be destroyed after main
    // has returned.
    g_lauf.buch.reset();
    // Repeats the name the library reports, such as BM_RohSalden/100000/real_time. A change to Arg
    // or UseRealTime above must be carried over here.
    auto name = [](const char* b, int n) { return std::string(b) + "/" + std::to_string(n) + "/real_time"; };
    for (int n : groessen)
        reporter.PrintRatio(name("BM_KlassischeBilanz", n), name("BM_RohSalden", n),
                            ("classic balance sheet / plain month-balance read, N=" + std::to_string(n)).c_str());
    // Sets each size against those listed before it: three sizes give second / first, third /
    // first and third / second. Writing i + 1 < size() also copes with an empty list, where size()
    // - 1 would wrap around.
    for (size_t i = 0; i + 1 < groessen.size(); ++i)
        for (size_t j = i + 1; j < groessen.size(); ++j)
            reporter.PrintRatio(name("BM_KlassischeBilanz", groessen[j]), name("BM_KlassischeBilanz", groessen[i]),
                                ("classic balance sheet " + std::to_string(groessen[j]) + " / " + std::to_string(groessen[i])).c_str());
    benchmark::Shutdown();
    return 0;
}
