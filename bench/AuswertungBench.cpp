// The evaluation engine on a book of 5,000 G/L accounts with a month balance in each month of one
// fiscal year, from a valid (saved) balance cache:
//   BM_Abfragen     the first 1,000 accounts x 14 periods read by direct balance queries (baseline);
//   BM_Auswertung   a P&L of those 1,000 accounts in 10 sums evaluated over 14 columns (the
//                   twelve months, the year to date and its budget), cells, captions and the
//                   zero filter included.
// And on a second fiscal year of 360 accounts:
//   BM_Bibliotheken    the formula libraries of 5 structures of 80 lines built and computed for
//                      24 periods (the twelve months and the twelve year-to-date ranges) from the
//                      saved cache (baseline);
//   BM_Auswertung400   an evaluation of those 5 structures as its rows (400 lines) by the same 24
//                      columns, recomputed.
// The result on screen, over a P&L of all 5,000 accounts in 50 sums (5,051 rows x 14 columns),
// computed once:
//   BM_FlacheListe  the flat list of printable lines the print and the export take (baseline);
//   BM_Baum         the result window's tree rebuilt from the same result without computing.
// The same P&L whose account lines carry a row format with a condition on the cell's value (red
// below -500), computed once:
//   BM_FlacheListeBedingt, BM_BaumBedingt  as above.

#include "bench/BenchAuswertung.h"
#include "bench/BenchMandant.h"
#include "bench/BenchMonatssalden.h"
#include "bench/BenchProgrammstart.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/bwa/FEAGldAuswResultTree.h"
#include "app/structures/EAGldFormeln.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/MkDBAPIW.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kKonten = 5000;
// The accounts of the P&L that the direct queries read as well.
constexpr int kAbfrageKonten = 1000;
constexpr int kJahr = 2024;
// The second book: kReihen structures of kSummen sums with kJeSumme accounts each (80 lines).
constexpr int kReihen = 5;
constexpr int kSummen = 8;
constexpr int kJeSumme = 9;
constexpr int kJahr2 = 2025;

struct Buch {
    Buch()
    {
        jahr = BenchMandantAnlegen(quelle, kJahr);
        for (int i = 0; i < kKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(40000 + i).constData(), saAufwand)));
        jahr2 = BenchBuchungsjahrAnlegen(kJahr2);
        reihenKonten.resize(kReihen);
        for (int r = 0; r < kReihen; ++r)
            for (int i = 0; i < kSummen * kJeSumme; ++i)
                reihenKonten[size_t(r)].push_back(
                    BenchKontoVon(BenchSachkonto(QByteArray::number(50000 + r * 1000 + i).constData(), saAufwand)));
        RunInTransaction([&] {
            for (int32_t k : konten)
                BenchMonatssalden(k, kJahr, quelle.eur, true);
            for (const auto& rk : reihenKonten)
                for (int32_t k : rk)
                    BenchMonatssalden(k, kJahr2, quelle.eur, true);
        });
        BenchGuVAufbauen(guv, QStringLiteral("GuV"), std::vector<int32_t>(konten.begin(), konten.begin() + kAbfrageKonten), 10);
        BenchGuVAufbauen(guvAlle, QStringLiteral("GuV"), konten, kKonten / 100);
        BenchGuVAufbauen(guvBedingt, QStringLiteral("GuV"), konten, kKonten / 100);
        const int32_t rotUnter500 = qktest::MandantTestDb::Insert<TEAFormatierung>([](TEAFormatierung& r) {
                                        r.SFormatGruppe_Nr(eafReihe);
                                        r.fCode = 500;
                                        r.SMatchcode(QStringLiteral("BENCH500"));
                                    })->fID;
        // Account lines format at level 99.
        qktest::MandantTestDb::Insert<TEAFormatOption>([&](TEAFormatOption& o) {
            o.fEAFormatierung_ID = rotUnter500;
            o.fFuerLevel = 99;
            o.fSortierung = 1;
            o.fOption = eaftFont_Color;
            o.SWert(QStringLiteral("255"));
            o.SBedingung(QStringLiteral("=Wert < -500"));
            o.SFormatFuer({effUeberschrift, effSumme, effDaten});
            o.SFormatFuer2({ef2Bezeichnung, ef2Werte});
        });
        for (TEAGliederungEx* summe : guvBedingt.Lebende())
            for (TEAGliederungEx* z : summe->Lebende())
                z->Rec().fEAFormatierung_ID = rotUnter500;
        for (int r = 0; r < kReihen; ++r) {
            reihen.push_back(std::make_unique<TEAGliederungEx>());
            BenchGuVAufbauen(*reihen.back(), QStringLiteral("Reihe %1").arg(r + 1), reihenKonten[size_t(r)], kSummen);
        }
    }
    ~Buch()
    {
        AbortAnyTransaction();
        FreeFirmenStamm();
        ClearKtoSnapshotList();
        ClearWehSnapshotList();
        FreeMandantInland();
    }
    TBenchEuroQuelle quelle;
    int32_t jahr = 0, jahr2 = 0;
    std::vector<int32_t> konten;
    TEAGliederungEx guv, guvAlle, guvBedingt;
    std::vector<std::vector<int32_t>> reihenKonten;
    std::vector<std::unique_ptr<TEAGliederungEx>> reihen;
};

struct Lauf {
    qktest::MandantTestDb db;
    TBenchProgrammstart start;
    Buch buch;
};
std::unique_ptr<Lauf> g_lauf;

Lauf& lauf()
{
    if (!g_lauf)
        g_lauf = std::make_unique<Lauf>();
    return *g_lauf;
}

// The twelve months and the twelve ranges from January to each of them.
std::vector<TBenchPeriode> perioden24()
{
    std::vector<TBenchPeriode> r;
    for (int m = 1; m <= 12; ++m)
        r.push_back({m, m, false});
    for (int m = 1; m <= 12; ++m)
        r.push_back({1, m, false});
    return r;
}

std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten(const std::vector<TBenchPeriode>& ps = BenchPerioden14())
{
    return BenchSpalten(ps);
}

void cacheSpeichern()
{
    static bool fertig = false;
    if (fertig)
        return;
    fertig = true;
    const Buch& b = lauf().buch;
    for (const auto& [jahr, konto] : {std::pair(b.jahr, b.konten.front()), std::pair(b.jahr2, b.reihenKonten.front().front())})
        BenchCacheSpeichern(jahr, konto);
}

void BM_Abfragen(benchmark::State& state)
{
    Lauf& l = lauf();
    cacheSpeichern();
    const std::vector<TBenchPeriode> ps = BenchPerioden14();
    // Each account's month balances net to its id modulo 97, its budgets to its id modulo 7.
    const std::vector<int32_t> konten(l.buch.konten.begin(), l.buch.konten.begin() + kAbfrageKonten);
    Currency erwartet;
    for (int32_t k : konten)
        for (const TBenchPeriode& p : ps)
            erwartet += Currency((p.bis - p.von + 1) * (p.budget ? k % 7 : k % 97));
    for (auto _ : state) {
        const Currency summe = BenchAbfragenSumme(konten, kJahr, ps);
        if (summe != erwartet) {
            state.SkipWithError("the balance queries do not read the month balances");
            return;
        }
        benchmark::DoNotOptimize(summe);
    }
}

void BM_Auswertung(benchmark::State& state)
{
    Lauf& l = lauf();
    cacheSpeichern();
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(l.buch.guv, spalten());
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(kJahr, 12, 31));
    for (auto _ : state) {
        mgr.ReCalc();
        benchmark::DoNotOptimize(mgr.Root()->SubRows().GetItem(0)->Item(12)->Wert);
    }
}

void BM_Bibliotheken(benchmark::State& state)
{
    Lauf& l = lauf();
    cacheSpeichern();
    const std::vector<TBenchPeriode> ps = perioden24();
    // Each structure's first sum over the periods, credit positive, against its accounts' month
    // balances.
    Currency erwartet;
    for (const auto& g : l.buch.reihen)
        for (const TEAGliederungEx* z : g->Lebende().front()->Lebende())
            for (const TBenchPeriode& p : ps)
                erwartet -= Currency((p.bis - p.von + 1) * (z->Rec().fKonto_ID % 97));
    for (auto _ : state) {
        TSaldoCacheCfg cfg;
        cfg.Datenauswahl_KoreOderSachkonto = scksSachkonto;
        cfg.Art = scaSaldo;
        Currency summe;
        for (const auto& g : l.buch.reihen)
            for (const TBenchPeriode& p : ps) {
                TEAGldSaldoAbfrage abfrage(SaldoCacheQuelle(cfg));
                abfrage.SetPeriode(QDate(kJahr2, p.von, 1), QDate(kJahr2, p.bis, 1).addMonths(1).addDays(-1));
                TSaldoCacheCfgWithEAGld lib(*g, abfrage);
                lib.Berechne();
                summe += Currency::FromDouble(lib.Wert(*g->Lebende().front()).wert);
            }
        if (summe != erwartet) {
            state.SkipWithError("the formula libraries do not read the month balances");
            return;
        }
        benchmark::DoNotOptimize(summe);
    }
}

void BM_Auswertung400(benchmark::State& state)
{
    Lauf& l = lauf();
    cacheSpeichern();
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(*l.buch.reihen.front(), spalten(perioden24()));
    for (size_t r = 1; r < l.buch.reihen.size(); ++r) {
        auto zeile = std::make_unique<TEAGldAuswZeileEx>();
        zeile->Gliederung = l.buch.reihen[r].get();
        mgr.Auswertung().Zeilen.push_back(std::move(zeile));
    }
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(kJahr2, 12, 31));
    // Measured only when it computes: the last structure's first sum over the year, credit
    // positive, against its accounts' month balances.
    mgr.ReCalc();
    const TEAGliederungEx* summe = l.buch.reihen.back()->Lebende().front();
    Currency erwartet;
    for (const TEAGliederungEx* z : summe->Lebende())
        erwartet -= Currency(12 * (z->Rec().fKonto_ID % 97));
    const std::function<const TEAGldAuswResultRow*(const TEAGldAuswResultRow*)> finden = [&](const TEAGldAuswResultRow* r) {
        if (r->gld() == summe)
            return r;
        for (int i = 0; i < r->SubRows().Count(); ++i)
            if (const TEAGldAuswResultRow* f = finden(r->SubRows().GetItem(i)))
                return f;
        return static_cast<const TEAGldAuswResultRow*>(nullptr);
    };
    const TEAGldAuswResultRow* zeile = finden(mgr.Root());
    if (!zeile || zeile->Items().size() != 24 || zeile->Item(23)->Wert != erwartet || !mgr.Fehler().isEmpty()) {
        state.SkipWithError("the evaluation does not compute its lines");
        return;
    }
    for (auto _ : state) {
        mgr.ReCalc();
        benchmark::DoNotOptimize(zeile->Item(23)->Wert);
    }
}

// The P&Ls of all accounts, computed once for the screen benchmarks; freed before the book.
std::unique_ptr<TEAGldAuswResultMgr> g_ergebnis, g_ergebnisBedingt;
TEAGldAuswResultMgr& ergebnis(std::unique_ptr<TEAGldAuswResultMgr>& e, TEAGliederungEx& guv)
{
    if (!e) {
        cacheSpeichern();
        e = std::make_unique<TEAGldAuswResultMgr>();
        e->LoadGliederung(guv, spalten());
        e->LoadFromAuswertung();
        e->SetAktuelles_Datum(QDate(kJahr, 12, 31));
        e->ReCalc();
        // Every row prints, as the window hands the result to the print without a print filter.
        e->SetDruckFilterVisible(true);
    }
    return *e;
}

void flacheListe(benchmark::State& state, TEAGldAuswResultMgr& mgr)
{
    for (auto _ : state) {
        std::unique_ptr<TEAGldAuswLinearRowItmList> l = EAGldAuswCreateLinearList(mgr, 0);
        benchmark::DoNotOptimize(l->Count());
        state.counters["Zeilen"] = l->Count();
    }
}

void baum(benchmark::State& state, TEAGldAuswResultMgr& mgr)
{
    TfrmEAGldAuswResultTree baum;
    baum.SetMgr(&mgr);
    for (auto _ : state) {
        baum.RefreshTree(false);
        benchmark::DoNotOptimize(baum.vtResult->topLevelItemCount());
    }
    baum.SetMgr(nullptr);
}

void BM_FlacheListe(benchmark::State& state) { flacheListe(state, ergebnis(g_ergebnis, lauf().buch.guvAlle)); }
void BM_Baum(benchmark::State& state) { baum(state, ergebnis(g_ergebnis, lauf().buch.guvAlle)); }

void BM_FlacheListeBedingt(benchmark::State& state)
{
    flacheListe(state, ergebnis(g_ergebnisBedingt, lauf().buch.guvBedingt));
}

void BM_BaumBedingt(benchmark::State& state)
{
    TEAGldAuswResultMgr& mgr = ergebnis(g_ergebnisBedingt, lauf().buch.guvBedingt);
    // Measured only when the condition decides: the year-to-date cells of the account lines are red
    // exactly where they are below -500, and some are not.
    int rot = 0, andere = 0, falsch = 0;
    const std::function<void(const TEAGldAuswResultRow*)> pruefen = [&](const TEAGldAuswResultRow* r) {
        for (int i = 0; i < r->SubRows().Count(); ++i)
            pruefen(r->SubRows().GetItem(i));
        const TEAGldAuswResultItm* itm = r->Item(12);
        if (!itm || !r->gld() || !r->gld()->Rec().fIstDaten)
            return;
        const bool istRot = itm->GetFormatierung(effDaten)->GetColorOption(eaftFont_Color) == 255;
        ++(istRot != (itm->Wert < Currency(-500)) ? falsch : istRot ? rot : andere);
    };
    pruefen(mgr.Root());
    if (rot == 0 || andere == 0 || falsch != 0 || !mgr.Fehler().isEmpty()) {
        state.SkipWithError(QStringLiteral("the row format's condition does not decide the colour "
                                           "(%1 red, %2 not, %3 wrong; %4)")
                                .arg(rot)
                                .arg(andere)
                                .arg(falsch)
                                .arg(mgr.Fehler().join(QStringLiteral("; ")))
                                .toStdString()
                                .c_str());
        return;
    }
    baum(state, mgr);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    benchmark::RegisterBenchmark("BM_Abfragen", BM_Abfragen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Auswertung", BM_Auswertung)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Bibliotheken", BM_Bibliotheken)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Auswertung400", BM_Auswertung400)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FlacheListe", BM_FlacheListe)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Baum", BM_Baum)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FlacheListeBedingt", BM_FlacheListeBedingt)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_BaumBedingt", BM_BaumBedingt)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_ergebnis.reset();
    g_ergebnisBedingt.reset();
    g_lauf.reset();
    reporter.PrintRatio("BM_Auswertung/real_time", "BM_Abfragen/real_time",
                        "P&L of 1,000 accounts x 14 columns / the same 14,000 direct balance queries");
    reporter.PrintRatio("BM_Auswertung400/real_time", "BM_Bibliotheken/real_time",
                        "evaluation of 400 lines x 24 columns x 5 rows / building its 120 formula libraries");
    reporter.PrintRatio("BM_Baum/real_time", "BM_FlacheListe/real_time",
                        "result tree of 5,051 rows x 14 columns / the flat list of the same result");
    reporter.PrintRatio("BM_BaumBedingt/real_time", "BM_FlacheListeBedingt/real_time",
                        "the same with a condition in the account lines' row format / its flat list");
    benchmark::Shutdown();
    return 0;
}
