// The allocation run of one month against posting the same requests directly through the
// cost-posting interface, and the copy of a year's cost budget into the next year against a raw
// update of the same month rows.
//
// Sizes: QK_BENCH_UMLAGE_SCHLUESSEL keys (default 100) over a structure of QK_BENCH_UMLAGE_QUELLEN
// source cost centres each (default 20; 1: the key's own cost centre) with QK_BENCH_UMLAGE_ZIELE
// percent targets (default 20); QK_BENCH_BUDGET_KOMBINATIONEN budget combinations (default
// 1,000) of 12 months.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreBudget.h"
#include "app/costtools/UmlageLauf.h"
#include "app/costtools/tests/KoreStruktur.h"
#include "app/kore/KoreBuchung.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <vector>

namespace {

// Times the allocation run and the budget copy on one client database that main fills once, each
// beside a floor that writes comparable rows more directly. schluesselAnlegen stores the keys and,
// beside them, the ready-made requests that BM_DirektGebucht posts. budgetsAnlegen stores the 2024
// budgets that KoreBudget::Kopieren carries into 2025. The benchmarks share g_lauf, g_schluessel
// and g_komb, and both allocation benchmarks remove their own postings after each iteration, so
// the next one starts from the same March. AktBuchungsJahr has to point at the year in question
// before the posting or copying code is called.
const TDateTime maerz = TDateTime::EncodeDate(2024, 3, 1);
const TDateTime maerzEnde = TDateTime::EncodeDate(2024, 3, 31);

// Keeps the client database open for the whole process, with the single cost type KA1 and profit
// centre P1 that the keys, requests and budget rows refer to by code or by id.
struct Lauf {
    Lauf()
    {
        BenchMandantAnlegen(quelle, 2024);
        TBaseKostenart ka;
        ka.Init();
        ka.SCode(QStringLiteral("KA1"));
        BenchEinfuegen(ka);
        koart = ka.fID;
        TBaseProfitcenter p;
        p.Init();
        p.SCode(QStringLiteral("P1"));
        BenchEinfuegen(p);
        pc = p.fID;
    }
    ~Lauf()
    {
        // The destructor body runs before the members are destroyed, so the snapshot list and the
        // client's records are released while db still exists.
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    int32_t kostenstelle(const QString& code)
    {
        TBaseKostenstelle k;
        k.Init();
        k.SCode(code);
        BenchEinfuegen(k);
        // The id is read only after the insert; callers store it as the reference in keys,
        // structures and budget rows.
        return k.fID;
    }
    // Declared before quelle, so it is constructed first and destroyed last.
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t koart = 0, pc = 0;
};
std::unique_ptr<Lauf> g_lauf;

// The keys with their sources' overheads of March, and the requests a run posts for them.
struct Schluessel {
    // Parallel lists: von[i] and nach[i] together are one request. There is one entry per source
    // cost centre of each key, so 100 keys with 20 sources give 2,000.
    std::vector<QStringList> von, nach;
};
Schluessel g_schluessel;

// Builds each key in three steps: its source cost centres with something to allocate, the key
// record with its percent targets, and the requests expected from it. g_lauf must exist already,
// and the requests are only collected here, not posted.
void schluesselAnlegen(int schluessel, int quellen, int ziele)
{
    std::vector<int32_t> zielKst;
    // The targets Z0, Z1 and so on are created once and shared by all keys.
    for (int z = 0; z < ziele; ++z)
        zielKst.push_back(g_lauf->kostenstelle(QStringLiteral("Z%1").arg(z)));
    int folge = 0;
    RunInTransaction([&] {
        for (int s = 0; s < schluessel; ++s) {
            std::vector<int32_t> quellKst;
            QStringList codes;
            for (int q = 0; q < quellen; ++q) {
                codes << (quellen == 1 ? QStringLiteral("Q%1").arg(s) : QStringLiteral("Q%1_%2").arg(s).arg(q));
                quellKst.push_back(g_lauf->kostenstelle(codes.back()));
                QStringList von {QStringLiteral("Datum=15.03.2024"), QStringLiteral("Buchungsart=H"), QStringLiteral("Gesamtbetrag=1000")};
                QStringList nach {Kore::KommaText({QStringLiteral("nachKst=P1\\") + codes.back(), QStringLiteral("nachKoart=KA1"),
                                                   QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=100")})};
                // Posts 1000 of kind H on the source cost centre in the middle of March, which is
                // the amount the key then distributes.
                Kore::RemoteKoreBuchung(von, nach, false, true);
            }
            TWaelzenUmlegenVon w;
            w.Init();
            w.fUmlegen = true;
            w.fMonat = 3;
            w.fJahr = 2024;
            // One source cost centre, or a structure whose lines are the key's source cost centres.
            if (quellen == 1)
                w.fKostenstelle_ID = quellKst.front();
            else {
                // The structure is numbered from 1, and its lines are the sources in the order of
                // quellKst. The key then refers to root and group instead of to a single cost
                // centre.
                const KoreStruktur st = koreStruktur(gtSuKst, s + 1, "Quellen", quellKst);
                w.fExtEAGld_Kst_ID = st.root;
                w.fExtSubEAGld_Kst_ID = st.gruppe;
            }
            w.fProfitcenter_ID = g_lauf->pc;
            w.fKostenart_ID = g_lauf->koart;
            w.SBetrageingabeart_Nr(beProzent);
            w.SKoartTyp_Nr(ka2Fix);
            w.SBuchenMitKoartTyp_Nr(ka2Fix);
            w.fAktiv = true;
            w.fSortierung = s;
            BenchEinfuegen(w);
            for (int z = 0; z < ziele; ++z) {
                TBaseWaelzenUmlegenNach n;
                n.Init();
                // The target rows point at their key by id, so the key has to be inserted before
                // them.
                n.fVon_ID = w.fID;
                n.fKostenstelle_ID = zielKst[size_t(z)];
                // An equal share of 100 percent: 5 for each of 20 targets. The matching request
                // line carries 1000 / 20 = 50.00.
                n.fProzent = KoreBetrag::Anteil4(Currency(100), Currency(1), Currency(int64_t(ziele)));
                BenchEinfuegen(n);
            }
            // Each source cost centre is a unit of its own, numbered by its line in the structure.
            for (int q = 0; q < quellen; ++q) {
                const QString& code = codes[q];
                QStringList zeilen;
                // One line per target. NachKst names the source cost centre again, while the
                // receiving one stands in nachUmlNachKst.
                for (int z = 0; z < ziele; ++z)
                    zeilen << Kore::KommaText({QStringLiteral("Datum=31.03.2024"), QStringLiteral("KoartTyp=F"), QStringLiteral("NachKst=P1\\") + code,
                                               QStringLiteral("nachUmlNachKst=Z%1").arg(z), QStringLiteral("NachKoart=KA1"),
                                               QStringLiteral("NachNachKoart=KA1"), QStringLiteral("Betrag=%1").arg(1000.0 / ziele, 0, 'f', 2)});
                const QString prefix = quellen == 1 ? QString() : QString::number(q + 1) + u'.';
                // folge runs on across all keys and sources. With 20 sources the first key gives
                // U1.03.0001 and U2.03.0002, and the second key starts at U1.03.0021; with a
                // single source the line prefix is dropped, as in U03.0001.
                g_schluessel.von.push_back({QStringLiteral("JournalBelegnummer=U") + prefix + QStringLiteral("03.%1").arg(++folge, 4, 10, QChar(u'0')),
                                            QStringLiteral("Buchungsart=U"), QStringLiteral("Umbuchen=ja"),
                                            QStringLiteral("VonKst=P1\\") + code, QStringLiteral("VonKoart=KA1"), QStringLiteral("vonKoartTyp=F"),
                                            QStringLiteral("Datum=31.03.2024"), QStringLiteral("Gesamtbetrag=1000")});
                g_schluessel.nach.push_back(zeilen);
            }
        }
    });
}

void BM_Umlegen(benchmark::State& state)
{
    int gebucht = 0;
    for (auto _ : state) {
        gebucht = Umlage::WaelzenUmlegen(true, maerz, maerzEnde);
        // The postings are deleted outside the measured time, so every iteration allocates the
        // same untouched month and only the run itself counts.
        state.PauseTiming();
        Umlage::LoescheBewegungen(maerz, maerzEnde);
        state.ResumeTiming();
    }
    // Checks the count of the last iteration against the requests collected in the setup; a run
    // that skipped keys would otherwise look fast.
    if (gebucht != int(g_schluessel.von.size()))
        state.SkipWithError("the run did not post one booking per source cost centre of each key");
}

void BM_DirektGebucht(benchmark::State& state)
{
    for (auto _ : state) {
        Kore::InTransaktion([&] {
            for (size_t i = 0; i < g_schluessel.von.size(); ++i) {
                // A copy, so the stored request is the same in the next iteration whatever the
                // call does with its list.
                QStringList von = g_schluessel.von[i];
                Kore::RemoteKoreBuchung(von, g_schluessel.nach[i], false, true);
            }
        });
        state.PauseTiming();
        // Removes what this loop posted: the kind is U, but without a key reference.
        RunInTransaction([&] {
            std::vector<int32_t> ids;
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            // The scan starts at kind U and 1 March and ends when the kind changes or the status
            // is no longer 0. It has no end date, so U postings after March would be removed as
            // well.
            k.SetKeyBuchungsartDatumID(kbUmlegen, maerz, 0);
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LBuchungsart_Nr() == kbUmlegen; k.GetPB()->Next())
                ids.push_back(k.fID);
            // Ids are gathered first and removed afterwards, so the scan never moves on from a row
            // that has just been deleted.
            for (int32_t id : ids) {
                TKoreBewegung r;
                Kore::LiesID(r, id);
                r.GetPB()->Remove();
            }
        });
        state.ResumeTiming();
    }
}

// Budgets of a year (2024) and the year after (2025) for n combinations.
std::unique_ptr<TBuchungsjahr> g_2024, g_2025;
std::vector<KoreBudget::Kombination> g_komb;

// Creates the year 2025 and, for each combination, a cost centre of its own with twelve budget
// rows for 2024. The 2025 rows are left to the first copy in main.
void budgetsAnlegen(int n)
{
    TBaseBuchungsjahr bj;
    bj.Init();
    bj.SVon_Datum(TDateTime::EncodeDate(2025, 1, 1));
    bj.SBis_Datum(TDateTime::EncodeDate(2025, 12, 31));
    BenchEinfuegen(bj);
    g_2025 = std::make_unique<TBuchungsjahr>();
    Kore::LiesID(*g_2025, bj.fID);
    for (int i = 0; i < n; ++i) {
        // The outer loop acts only at multiples of 500, so each transaction holds at most 500
        // combinations. With n = 750 the batches are 0 to 499 and 500 to 749.
        if (i % 500 == 0)
            RunInTransaction([&] {
                for (int j = i; j < i + 500 && j < n; ++j) {
                    const int32_t kst = g_lauf->kostenstelle(QStringLiteral("B%1").arg(j));
                    g_komb.push_back({kst, 0, g_lauf->koart, g_lauf->pc});
                    for (int m = 1; m <= 12; ++m) {
                        TBaseKoreSaldoMonat s;
                        s.Init();
                        s.fKst_ID = kst;
                        s.fKoart_ID = g_lauf->koart;
                        s.fProfitcenter_ID = g_lauf->pc;
                        s.fJahr = 2024;
                        s.fMonat = int16_t(m);
                        // The budget depends on the month alone, 101 in January up to 112 in
                        // December; BM_BudgetKopieren expects exactly these values in 2025.
                        s.fBudget_1 = s.fBudget_2 = Currency(100 + m);
                        BenchEinfuegen(s);
                    }
                }
            });
    }
}

// The 2025 rows with a budget of their own, so that the copy has every row to write.
void zielVerstellen(int wert)
{
    RunInTransaction([&] {
        for (const auto& k : g_komb)
            for (int m = 1; m <= 12; ++m) {
                TBaseKoreSaldoMonat s;
                s.SetKeyKst_Koart(k.kst, k.koart, 2025, int16_t(m), k.profit);
                // Reads the existing row by its full key before the update, so the 2025 rows must
                // have been written by a copy beforehand.
                s.GetPB()->Get(5);
                s.fBudget_1 = s.fBudget_2 = Currency(wert + m);
                s.GetPB()->Update();
            }
    });
}

void BM_BudgetKopieren(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Sets the months to 8 up to 19, values that differ from the prior year's 101 to 112.
        zielVerstellen(7);
        state.ResumeTiming();
        AktBuchungsJahr = g_2025.get();
        n = KoreBudget::Kopieren({});
    }
    // With 1,000 combinations the copy has to report 12,000 rows.
    if (n != int(g_komb.size()) * 12)
        state.SkipWithError("the copy did not write every month of every combination");
    // The first and the last combination carry the prior year's budget to the cent.
    for (const auto* k : {&g_komb.front(), &g_komb.back()})
        for (int m = 1; m <= 12; ++m)
            if (KoreBudget::Lesen(*k, QDate(2025, m, 1)).eins != Currency(100 + m))
                state.SkipWithError("the copy wrote another budget than the prior year's");
}

// The same rows of 2025 read by key and updated with the raw layout (no record class).
void BM_RohUpdate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        zielVerstellen(7);
        state.ResumeTiming();
        // Writes 101 to 112, the same values the copy produces, so both benchmarks change the same
        // rows to the same content.
        zielVerstellen(100);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The run shows the wait window, as in the program: a GUI application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin when the application object is constructed, so the variable has
    // to be set before this line.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<Lauf>();
    // Read before budgetsAnlegen adds 2025, so the first year found is the one the client was set
    // up with.
    g_2024 = std::make_unique<TBuchungsjahr>();
    g_2024->GetPB()->SetStatusFilter({4, 9});
    g_2024->GetPB()->First();
    AktBuchungsJahr = g_2024.get();
    const int schluessel = BenchGroessen("QK_BENCH_UMLAGE_SCHLUESSEL", {100}).front();
    const int quellen = BenchGroessen("QK_BENCH_UMLAGE_QUELLEN", {20}).front();
    const int ziele = BenchGroessen("QK_BENCH_UMLAGE_ZIELE", {20}).front();
    schluesselAnlegen(schluessel, quellen, ziele);
    budgetsAnlegen(BenchGroessen("QK_BENCH_BUDGET_KOMBINATIONEN", {1000}).front());
    // The first copy writes the rows the raw update then finds.
    AktBuchungsJahr = g_2025.get();
    KoreBudget::Kopieren({});
    // Back to 2024, the year of the March postings that the allocation benchmarks write.
    AktBuchungsJahr = g_2024.get();
    benchmark::RegisterBenchmark("BM_DirektGebucht", BM_DirektGebucht)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Umlegen", BM_Umlegen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_RohUpdate", BM_RohUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Last in the order, because it leaves AktBuchungsJahr on 2025.
    benchmark::RegisterBenchmark("BM_BudgetKopieren", BM_BudgetKopieren)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // UseRealTime appends "/real_time" to the reported names, so the names looked up here must
    // carry it too.
    reporter.PrintRatio("BM_Umlegen/real_time", "BM_DirektGebucht/real_time", "allocation run / posting its requests directly");
    reporter.PrintRatio("BM_BudgetKopieren/real_time", "BM_RohUpdate/real_time", "budget copy / raw update of the same rows");
    std::fflush(stdout);
    // AktBuchungsJahr does not own its record and is cleared before the years are freed; the years
    // in turn go before g_lauf, which holds their database.
    AktBuchungsJahr = nullptr;
    g_2024.reset();
    g_2025.reset();
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
