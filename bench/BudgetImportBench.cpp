// The budget lines of the standard-format import ("Konto-Budget", one month each) on the book of
// 1,000 expense accounts against the same month balances updated directly through their record
// class (read by its key, the budget parts set, written in a transaction of its own). Both ways
// must leave the same budgets in every month balance.
//
// N defaults to 10,000 lines (1,000 accounts by 10 months); QK_BENCH_BUDGET="2000,10000" runs
// other sizes.

#include "bench/BenchAnmeldung.h"
#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchImportStart.h"
#include "bench/BenchProgrammstart.h"
#include "bench/BenchRatio.h"

#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/StdFormatImport.h"


#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The posting book with the euro-difference account the standard import's booking right asks
// for, and what the program's start installs (the budget lines' record kinds among it).
struct BuLauf {
    BuLauf()
    {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4});
        f.SetKeyID(0);
        f.GetPB()->Curr();
        if (f.GetPB()->status() != 0)
            throw std::runtime_error("company master missing");
        f.fEuroDiv_Konto_ID = BenchSachkonto("9990", saBestand);
        f.GetPB()->Update();
        FreeFirmenStamm();
        CreateFirmenStamm();
    }
    qktest::MandantTestDb db;
    PbBuch buch;
    TBenchProgrammstart start;
};

// Budget line i: its expense account, month and amount (odd cents, some negative).
struct BuZeile {
    int i;
    QString konto() const { return QString::number(10000 + i % kPbAufwandKonten); }
    int monat() const { return 1 + (i / kPbAufwandKonten) % 12; }
    Currency betrag() const { return Currency::FromRaw(int64_t((i * 7919) % 2000000 - 300000) * 100); }
};

QByteArray buDatei(int n)
{
    const QString bis = QStringLiteral("31.12.%1").arg(kPbJahr);
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        const BuZeile z {i};
        const QString monat = QDate(kPbJahr, z.monat(), 15).toString(QStringLiteral("dd.MM.yyyy"));
        d += StrToAnsi(QStringLiteral("Konto-Budget;%1;%2;FALSE;%3;;%4\r\n").arg(z.konto(), bis, monat, z.betrag().ToString(2).replace(u'.', u',')));
    }
    return d;
}

// The month balance of line z written directly: found by its key or new, the budget set.
void buDirekt(const PbBuch& buch, const BuZeile& z)
{
    TKonto* k = KontoWoPB(z.konto());
    if (!k)
        throw std::runtime_error("account missing");
    const int32_t konto = k->fID;
    TSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyNach_Konto(konto, int16_t(kPbJahr), int16_t(z.monat()), 0);
    s.GetPB()->Curr();
    const bool neu = s.GetPB()->status() != 0;
    if (neu) {
        s.Init();
        s.fKonto_ID = konto;
        s.fJahr = int16_t(kPbJahr);
        s.fMonat = int16_t(z.monat());
        s.fWaehrung_1_ID = buch.eur;
    }
    s.fBudget_1 = s.fBudget_2 = z.betrag();
    RunInTransaction([&] { neu ? s.GetPB()->Insert() : s.GetPB()->Update(); });
    if (s.GetPB()->status() != 0)
        throw std::runtime_error("month balance not written");
}

// Every month balance with a budget: account, month and both budget parts.
std::vector<std::tuple<int32_t, int, Currency, Currency>> buBudgets()
{
    std::vector<std::tuple<int32_t, int, Currency, Currency>> r;
    TSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (Currency(s.fBudget_1) != Currency() || Currency(s.fBudget_2) != Currency())
            r.emplace_back(s.fKonto_ID, s.fJahr * 100 + s.fMonat, Currency(s.fBudget_1), Currency(s.fBudget_2));
    std::sort(r.begin(), r.end());
    return r;
}

std::map<int, std::vector<std::tuple<int32_t, int, Currency, Currency>>> g_budgets;

void buLaufen(benchmark::State& state, bool import)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<BuLauf>();
        QTemporaryDir tmp;
        const QString pfad = tmp.filePath(QStringLiteral("Budget.txt"));
        if (import) {
            QFile f(pfad);
            if (!f.open(QIODevice::WriteOnly) || f.write(buDatei(n)) < 0) {
                state.SkipWithError("file not written");
                break;
            }
        }
        state.ResumeTiming();
        try {
            if (import) {
                TBuchungsImportLauf l;
                l.DateiName = pfad;
                const int fehler = ImportiereStandardformat(pfad, false, l);
                if (fehler != 0)
                    throw std::runtime_error("budget import reported " + std::to_string(fehler) + " errors and warnings: "
                                             + l.Protokoll.join(u'\n').toStdString());
            } else {
                for (int i = 0; i < n; ++i)
                    buDirekt(lauf->buch, {i});
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        // Computed apart: the amount of the last line of each account and month.
        std::map<std::pair<int32_t, int>, Currency> erwartet;
        for (int i = 0; i < n; ++i) {
            const BuZeile z {i};
            erwartet[{KontoWoPB(z.konto())->fID, kPbJahr * 100 + z.monat()}] = z.betrag();
        }
        const auto b = buBudgets();
        bool gleich = b.size() == erwartet.size();
        for (const auto& [konto, monat, eins, zwei] : b)
            gleich = gleich && erwartet.count({konto, monat}) && erwartet[{konto, monat}] == eins && eins == zwei;
        if (!gleich)
            state.SkipWithError("budgets not as the lines give them");
        else if (auto it = g_budgets.find(n); it != g_budgets.end() && it->second != b)
            state.SkipWithError("import and direct updates differ");
        g_budgets[n] = b;
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BudgetDirekt(benchmark::State& state) { buLaufen(state, false); }
void BM_BudgetImport(benchmark::State& state) { buLaufen(state, true); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    BenchImportStart();
    // The booking right the standard import asks for.
    TBenchAnmeldung anmeldung;
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BUDGET", {10000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_BudgetDirekt", BM_BudgetDirekt)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BudgetImport", BM_BudgetImport)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_BudgetImport/" + t + "/iterations:1/real_time", "BM_BudgetDirekt/" + t + "/iterations:1/real_time",
                            ("budget import of " + t + " lines / direct month-balance updates (target <= 1.5)").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
