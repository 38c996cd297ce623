// The evaluation engine on a book of 5,000 G/L accounts with a month balance in each month of one
// fiscal year, from a valid (saved) balance cache:
//   BM_Abfragen     the first 1,000 accounts x 14 periods read by direct balance queries (baseline);
//   BM_Auswertung   a P&L of those 1,000 accounts in 10 sums evaluated over 14 columns (the
//                   twelve months, the year to date and its budget), cells, captions and the
//                   zero filter included.
// The result on screen, over a P&L of all 5,000 accounts in 50 sums (5,051 rows x 14 columns),
// computed once:
//   BM_FlacheListe  the flat list of printable lines the print and the export take (baseline);
//   BM_Baum         the result window's tree rebuilt from the same result without computing.

#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/evaluation/EAFormatMgr.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/bwa/FEAGldAuswResultTree.h"

#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/MkDBAPIW.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <memory>
#include <vector>

namespace {

constexpr int kKonten = 5000;
// The accounts of the P&L that the direct queries read as well.
constexpr int kAbfrageKonten = 1000;
constexpr int kJahr = 2024;

struct Buch {
    Buch()
    {
        jahr = BenchMandantAnlegen(quelle, kJahr);
        for (int i = 0; i < kKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(40000 + i).constData(), saAufwand)));
        RunInTransaction([&] {
            for (int32_t k : konten)
                for (int monat = 1; monat <= 12; ++monat) {
                    TBaseSaldoMonat m;
                    m.Init();
                    m.fKonto_ID = k;
                    m.fJahr = kJahr;
                    m.fMonat = int16_t(monat);
                    m.fWaehrung_1_ID = quelle.eur;
                    m.SWaehrung_Auto_Nr(aeNicht);
                    m.fSoll_Umsatz = m.fSoll_Umsatz_Euro = Currency(k % 97 + monat);
                    m.fHaben_Umsatz = m.fHaben_Umsatz_Euro = Currency(monat);
                    m.fBudget_1 = m.fBudget_2 = Currency(k % 7);
                    BenchEinfuegen(m);
                }
        });
        gliederung(guv, kAbfrageKonten);
        gliederung(guvAlle, kKonten);
    }
    // A P&L of the first n accounts in sums of 100 accounts each.
    void gliederung(TEAGliederungEx& g, int n)
    {
        g.InitAsNewSumme(gtGuV);
        g.Rec().SBezeichnung(QStringLiteral("GuV"));
        for (int s = 0; s < n / 100; ++s) {
            auto* summe = new TEAGliederungEx(&g);
            summe->InitAsNewSumme(gtGuV);
            summe->Rec().SBezeichnung(QStringLiteral("Summe %1").arg(s));
            for (int i = 0; i < 100; ++i) {
                auto* z = new TEAGliederungEx(summe);
                z->InitAsNewSumme(gtGuV);
                z->Rec().fIstDaten = true;
                z->Rec().fKonto_ID = konten[size_t(s * 100 + i)];
                z->Rec().SBezeichnung(QStringLiteral("Konto %1").arg(z->Rec().fKonto_ID));
            }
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
    int32_t jahr = 0;
    std::vector<int32_t> konten;
    TEAGliederungEx guv, guvAlle;
};

struct Lauf {
    qktest::MandantTestDb db;
    Buch buch;
};
std::unique_ptr<Lauf> g_lauf;

Lauf& lauf()
{
    if (!g_lauf)
        g_lauf = std::make_unique<Lauf>();
    return *g_lauf;
}

struct Periode {
    int von, bis;
    bool budget;
};
// The twelve months, the year to date and its budget.
std::vector<Periode> perioden()
{
    std::vector<Periode> r;
    for (int m = 1; m <= 12; ++m)
        r.push_back({m, m, false});
    r.push_back({1, 12, false});
    r.push_back({1, 12, true});
    return r;
}

std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten()
{
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> r;
    for (const Periode& p : perioden()) {
        auto s = std::make_unique<TEAGldAuswSpalteEx>();
        s->Rec.SZeitModus_Von_Nr(easRelMonat1);
        s->Rec.SZeitModus_Bis_Nr(easRelMonat1);
        s->Rec.fRelMonat_Von = p.von - 1;
        s->Rec.fRelMonat_Bis = p.bis - 1;
        s->Rec.SDatenArt(p.budget ? QStringLiteral("B") : QString());
        r.push_back(std::move(s));
    }
    return r;
}

void cacheSpeichern()
{
    static bool fertig = false;
    if (fertig)
        return;
    fertig = true;
    for (TSaldoCacheArt art : {scaSaldo, scaBudget}) {
        TSaldoCacheCfg q;
        q.Datenauswahl_KoreOderSachkonto = scksSachkonto;
        q.Art = art;
        q.Buchungsjahr_ID = lauf().buch.jahr;
        benchmark::DoNotOptimize(q.Wert(lauf().buch.konten.front()));
    }
}

void BM_Abfragen(benchmark::State& state)
{
    Lauf& l = lauf();
    cacheSpeichern();
    const std::vector<Periode> ps = perioden();
    for (auto _ : state) {
        TSaldoCacheCfg q;
        q.Datenauswahl_KoreOderSachkonto = scksSachkonto;
        Currency summe;
        for (const Periode& p : ps) {
            q.Art = p.budget ? scaBudget : scaSaldo;
            q.von_Datum = TDateTime::EncodeDate(kJahr, p.von, 1);
            q.bis_Datum = TDateTime::FromDate(QDate(kJahr, p.bis, 1).addMonths(1).addDays(-1));
            for (int i = 0; i < kAbfrageKonten; ++i)
                summe += q.Wert(l.buch.konten[size_t(i)]);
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

// The P&L of all accounts, computed once for the screen benchmarks; freed before the book.
std::unique_ptr<TEAGldAuswResultMgr> g_ergebnis;
TEAGldAuswResultMgr& ergebnisAlle()
{
    std::unique_ptr<TEAGldAuswResultMgr>& mgr = g_ergebnis;
    if (!mgr) {
        cacheSpeichern();
        mgr = std::make_unique<TEAGldAuswResultMgr>();
        mgr->LoadGliederung(lauf().buch.guvAlle, spalten());
        mgr->LoadFromAuswertung();
        mgr->SetAktuelles_Datum(QDate(kJahr, 12, 31));
        mgr->ReCalc();
        // Every row prints, as the window hands the result to the print without a print filter.
        mgr->SetDruckFilterVisible(true);
    }
    return *mgr;
}

void BM_FlacheListe(benchmark::State& state)
{
    TEAGldAuswResultMgr& mgr = ergebnisAlle();
    for (auto _ : state) {
        std::unique_ptr<TEAGldAuswLinearRowItmList> l = EAGldAuswCreateLinearList(mgr, 0);
        benchmark::DoNotOptimize(l->Count());
        state.counters["Zeilen"] = l->Count();
    }
}

void BM_Baum(benchmark::State& state)
{
    TEAGldAuswResultMgr& mgr = ergebnisAlle();
    TfrmEAGldAuswResultTree baum;
    baum.SetMgr(&mgr);
    for (auto _ : state) {
        baum.RefreshTree(false);
        benchmark::DoNotOptimize(baum.vtResult->topLevelItemCount());
    }
    baum.SetMgr(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The result window's tree needs the widgets: a GUI application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // The format sets of the results need the option classes, registered as the program's start
    // does; the rest of the start (windows, menus) plays no part in the engine's work.
    EAFormatOptionenRegistrieren();
    benchmark::RegisterBenchmark("BM_Abfragen", BM_Abfragen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Auswertung", BM_Auswertung)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FlacheListe", BM_FlacheListe)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Baum", BM_Baum)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_ergebnis.reset();
    g_lauf.reset();
    reporter.PrintRatio("BM_Auswertung/real_time", "BM_Abfragen/real_time",
                        "P&L of 1,000 accounts x 14 columns / the same 14,000 direct balance queries");
    reporter.PrintRatio("BM_Baum/real_time", "BM_FlacheListe/real_time",
                        "result tree of 5,051 rows x 14 columns / the flat list of the same result");
    benchmark::Shutdown();
    return 0;
}
