// Invoicing on a cash-basis client made by the tests' fixture, each subject beside its baseline
// in one run:
// - saving a 200-line "AUTO" invoice (number, journal, open item in one transaction) against
//   posting a voucher of 200 line pairs through the journal;
// - the batch copy of 100 templates for 12 months (1,200 invoices) against 1,200 single saves
//   of the same one-line invoices;
// - one quantity change on a document of 200 lines against one of 10 lines, as the editor
//   recomputes after a keystroke (rounding difference and sums).

#include "bench/BenchRatio.h"

#include "app/invoicing/Massenkopie.h"
#include "app/invoicing/RechnungSpeichern.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/tests/EAFixture.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

Currency fbC(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

class FaBuch : public EAFixture {
public:
    FaBuch()
    {
        SetUp();
        erloes10 = konto("4010", saAufwand);
        // The client keeps no cost accounting: its posting step has nothing to do.
        ExtRemoteKoreBuchung3Ext = [](TBaseKontoBewegung*, TBaseKostenstelle*, TBaseKostentraeger*, TBaseKostenart*, TBaseProfitcenter*,
                                      TBaseKoreZusatzfeld1*, TBaseKoreZusatzfeld2*, TBaseKostenstelle*, bool, bool, Extended, TDateTime) { };
    }
    ~FaBuch() override
    {
        ExtRemoteKoreBuchung3Ext = nullptr;
        TearDown();
    }
    void TestBody() override { }

    // A new document of n lines at 20 % and 10 % alternately, as the editor fills it.
    void dokument(TEAOPHeaderEx& doc, int n, TFakturierungArt art = faRechnung, TDateTime tag = TDateTime::EncodeDate(2024, 3, 5))
    {
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(art);
        r.SKontoart_Nr(kaKundenkonto);
        r.fKonto_ID = kundeKto;
        r.fBelegart_ID = rechnungArt;
        r.SNummer(QStringLiteral("AUTO"));
        r.SDatum(tag);
        doc.BelegdatumChanged();
        for (int i = 0; i < n; ++i) {
            TEAOPBewegungEx& b = doc.AddBewegung();
            b.New();
            b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
            b.GetRec().fPosIndex = doc.NextPosIndex(0);
            b.GetRec().fHauptkonto_ID = i % 2 == 0 ? erloes : erloes10;
            b.GetRec().fPreisPro = Currency(1);
            b.GetRec().fMenge = fbC("3");
            b.GetRec().SBelegdatum(r.LDatum());
            b.SetMwstProzent(i % 2 == 0 ? fbC("20") : fbC("10"));
            b.SetNetto_Einzelpreis(fbC("12.35"));
        }
        doc.ReNummerieren();
        doc.UpdateMwstRundungsdiff();
    }
    // A voucher of n line pairs: customer against revenue.
    void beleg(int n)
    {
        std::vector<Zeile> zeilen(size_t(n), Zeile {kundeKto, erloes, "44.46"});
        belegBuchen(rechnungArt, "B1", TDateTime::EncodeDate(2024, 3, 5), 0, zeilen);
    }

    int32_t erloes10 = 0;
};

std::unique_ptr<FaBuch> g_buch;

void BM_Rechnung200Speichern(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TEAOPHeaderEx doc;
        g_buch->dokument(doc, 200);
        state.ResumeTiming();
        Faktura::Speichern(doc);
    }
}

void BM_Beleg200Buchen(benchmark::State& state)
{
    for (auto _ : state)
        g_buch->beleg(200);
}

std::vector<int32_t> g_vorlagen;

void BM_Massenkopie1200(benchmark::State& state)
{
    for (auto _ : state) {
        Faktura::TMassenkopieZiel ziel;
        ziel.art = faRechnung;
        ziel.datum = QDate(2024, 1, 5);
        ziel.zwoelfMonate = true;
        const Faktura::TMassenkopieErgebnis e = Faktura::Massenkopie(g_vorlagen, ziel);
        if (e.erstellt != int(g_vorlagen.size()) * 12)
            state.SkipWithError("the batch copy made another number of invoices");
    }
}

void BM_Einzeln1200(benchmark::State& state)
{
    for (auto _ : state)
        for (int monat = 1; monat <= 12; ++monat)
            for (size_t i = 0; i < g_vorlagen.size(); ++i) {
                TEAOPHeaderEx doc;
                g_buch->dokument(doc, 1, faRechnung, TDateTime::EncodeDate(2024, monat, 5));
                Faktura::Speichern(doc);
            }
}

// One keystroke in the quantity of the middle line: the line's amounts and the document's sums.
void menge(benchmark::State& state, int zeilen)
{
    TEAOPHeaderEx doc;
    g_buch->dokument(doc, zeilen);
    TEAOPBewegungEx* b = doc.GetEAOPBewegungen().GetItemAlive(zeilen / 2);
    int i = 0;
    for (auto _ : state) {
        b->GetRec().fMenge = Currency(2 + (++i % 2));
        doc.UpdateMwstRundungsdiff();
        doc.UpdateSummen();
        benchmark::DoNotOptimize(doc.GetSummenList().size());
    }
}
void BM_Menge200(benchmark::State& state) { menge(state, 200); }
void BM_Menge10(benchmark::State& state) { menge(state, 10); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_buch = std::make_unique<FaBuch>();
    if (testing::Test::HasFatalFailure()) {
        std::fprintf(stderr, "the client could not be made\n");
        return 1;
    }
    for (int i = 0; i < 100; ++i) {
        TEAOPHeaderEx doc;
        g_buch->dokument(doc, 1, faVorlage);
        Faktura::Speichern(doc);
        g_vorlagen.push_back(doc.GetRec().fID);
    }
    benchmark::RegisterBenchmark("BM_Rechnung200Speichern", BM_Rechnung200Speichern)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Beleg200Buchen", BM_Beleg200Buchen)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Massenkopie1200", BM_Massenkopie1200)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Einzeln1200", BM_Einzeln1200)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Menge200", BM_Menge200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Menge10", BM_Menge10)->Unit(benchmark::kMicrosecond);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Rechnung200Speichern/iterations:10", "BM_Beleg200Buchen/iterations:10",
                        "saving a 200-line invoice / posting a 200-line voucher (target 1.5)");
    reporter.PrintRatio("BM_Massenkopie1200/iterations:1", "BM_Einzeln1200/iterations:1", "batch copy of 1,200 / 1,200 single saves (target 1.1)");
    reporter.PrintRatio("BM_Menge200", "BM_Menge10", "one quantity change, 200 lines / 10 lines (target 3)");
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
