// The payment analysis' forecast as one total per account kind over the customers' open items,
// beside a plain key-range read of the same items with their movements. Size: ZAHLUNGSANALYSE_OP
// items (default 10,000; 100,000 for the figure of the closing note), a third of them paid.

#include "bench/BenchMandant.h"
#include "bench/BenchOPBewegung.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balancecache/lists/Zahlungsanalyse.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

// Holds the one book that both benchmarks read. main builds it before the runs, so filling it is
// not timed. db is declared first and therefore outlives quelle and the calls in the destructor
// body.
struct Lauf {
    explicit Lauf(int posten)
    {
        BenchMandantAnlegen(quelle, 2024);
        konto = BenchKontoVon(BenchSachkonto("2000", saBestand, quelle.eur));
        // A transaction takes at most 500 items: 1,200 items make blocks starting at 0, 500 and
        // 1000, the last one with 200.
        for (int i = 0; i < posten; i += 500)
            RunInTransaction([&] {
                for (int j = i; j < std::min(posten, i + 500); ++j)
                    posten_(j);
            });
    }
    ~Lauf()
    {
        AbortAnyTransaction();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    void bewegung(int32_t op, Currency b, TBuchvorgang bv, TOPBearbeitung opb, TDateTime d)
    {
        BenchOPBewegung(op, 0, quelle.eur, b, bv, opb, d, ++findIt);
    }
    // Writes the header, its opening movement and, for a third of the items, the payment. Item 3
    // is dated 4 April 2024 with an amount of 103 and, as 3 % 3 is 0, gets a movement of -103
    // dated 24 April. Days stay within 1 to 28, so the date is valid in any month.
    void posten_(int i)
    {
        const TDateTime d = TDateTime::EncodeDate(2024, 1 + i % 12, 1 + i % 28);
        const Currency b(100 + i % 50);
        TOPHeader o;
        o.Init();
        o.fKonto_ID = konto;
        o.SKontoart_Nr(kaKundenkonto);
        o.SOP_Nummer(QStringLiteral("R%1").arg(i));
        o.SOP_Datum(d);
        o.SValuta(d);
        o.fWaehrung_ID = quelle.eur;
        o.fNettotage = int16_t(14 + i % 60);
        o.fSkontotage_1 = 8;
        o.fSkontoprozent_1 = Currency(2);
        o.fMahnstufe = int16_t(i % 4);
        o.SMahnsperre_Nr(msKeineSperre);
        o.GetPB()->Insert();
        bewegung(o.fID, b, bvOhneZahlung, opBildung, d);
        if (i % 3 == 0)
            bewegung(o.fID, -b, bvZahlung, opAusgleich, d + 20);
        // The header is read afresh once its movements are stored; UpdateBezahlt then sets the
        // paid state that ends the walk in BM_RohLesen.
        TOPHeader neu;
        neu.SetKeyID(o.fID);
        neu.GetPB()->Curr();
        neu.UpdateBezahlt(true, false);
        neu.GetPB()->Update();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t konto = 0, findIt = 0;
};
std::unique_ptr<Lauf> g_lauf;

// The header walk stops at the first paid header or non-zero status and does not test the account
// kind. That works because Lauf writes customer items alone.
void BM_RohLesen(benchmark::State& state)
{
    for (auto _ : state) {
        Currency summe;
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyOP_Kontoart_bezahlt(kaKundenkonto, false);
        TBaseOPBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && !h.fBezahlt; h.GetPB()->Next()) {
            // The empty date puts the start before this header's dated movements; the inner loop
            // ends as soon as fOPHeader_ID changes.
            m.SetKeyDatum(h.fID, TDateTime(), QString(), 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fOPHeader_ID == h.fID; m.GetPB()->Next())
                summe += Currency(m.fBetrag);
        }
        benchmark::DoNotOptimize(summe);
    }
}

void BM_Zahlungsanalyse(benchmark::State& state)
{
    int32_t posten = 0;
    for (auto _ : state) {
        TZahlungsanalyseStatic z;
        z.BasisDatum = TDateTime::EncodeDate(2024, 6, 1);
        z.SummeUeberTage = 7;
        z.SMitSkonto(0, 1);
        z.NachKonten = false;
        z.mitLieferanten = false;
        z.DatePruefen();
        z.BerechneListe();
        // A null result counts as 0 items, so an analysis that finds nothing ends in an error
        // instead of a fast time.
        posten = z.LZahlungsanalyseKonto(0) ? z.LZahlungsanalyseKonto(0)->Anzahl_OP : 0;
    }
    if (posten == 0)
        state.SkipWithError("the analysis found no open item");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The computation shows the program's wait window.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // Text that is no number gives 0 and thus an empty book, which BM_Zahlungsanalyse reports as
    // an error.
    const int n = qEnvironmentVariableIsSet("ZAHLUNGSANALYSE_OP") ? qEnvironmentVariableIntValue("ZAHLUNGSANALYSE_OP") : 10000;
    g_lauf = std::make_unique<Lauf>(n);
    std::printf("open items: %d\n", n);
    benchmark::RegisterBenchmark("BM_RohLesen", BM_RohLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Zahlungsanalyse", BM_Zahlungsanalyse)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Released here while app still exists, not during static destruction after main.
    g_lauf.reset();
    reporter.PrintRatio("BM_Zahlungsanalyse/real_time", "BM_RohLesen/real_time", "payment analysis totals / plain key-range reads");
    return 0;
}
