// Invoicing on a cash-basis client made by the tests' fixture, each subject beside its baseline
// in one run:
// - saving a 200-line "AUTO" invoice (number, journal, open item in one transaction) against
//   posting a voucher of 200 line pairs through the journal;
// - the batch copy of 100 templates for 12 months (1,200 invoices) against 1,200 single saves
//   of the same one-line invoices;
// - one quantity change on a document of 200 lines against one of 10 lines, as the editor
//   recounts after a keystroke (the line's share and the totals per rate), in the document
//   alone and as a key typed into the quantity of a line in the open invoice editor (offscreen,
//   the editor's rows and sums repainted);
// - the mass mailing of 500 invoices, each into a PDF file of its own, against the same run of
//   one invoice (time per document);
// - the customer invoice list over 100,000 invoices opened to its first page (offscreen),
//   against a raw read of 50 invoice headers.

#include "bench/BenchFensterStart.h"
#include "bench/BenchRatio.h"
#include "app/payments/forms/tests/BriefAusgabe.h"

#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/FEAOPHeaderD.h"
#include "app/invoicing/Massenkopie.h"
#include "app/invoicing/RechnungDruck.h"
#include "app/invoicing/RechnungMassenversand.h"
#include "app/messenger/MassMessengerDruck.h"
#include "app/invoicing/RechnungSpeichern.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>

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

    int32_t kunde() const { return kundeKto; }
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
        doc.ZeileGeaendert(*b);
        benchmark::DoNotOptimize(doc.GetSummenList().size());
    }
}
void BM_Menge200(benchmark::State& state) { menge(state, 200); }
void BM_Menge10(benchmark::State& state) { menge(state, 10); }

// The same change counted in full (spreading and sums over every line), as any other edit is.
void mengeVoll(benchmark::State& state, int zeilen)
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
void BM_MengeVoll200(benchmark::State& state) { mengeVoll(state, 200); }
void BM_MengeVoll10(benchmark::State& state) { mengeVoll(state, 10); }

// Saved offers of 200 and 10 lines, opened in the editor as the offers' list opens them.
int32_t g_angebot200 = 0;
int32_t g_angebot10 = 0;

// A key typed into the quantity of the middle line of the open editor: all of it selected, the
// new figure typed over it, the editor repainted.
void mengeImFenster(benchmark::State& state, int32_t angebot, int zeilen)
{
    std::unique_ptr<TfmEAOPHeaderD> d(static_cast<TfmEAOPHeaderD*>(
        TFormBaseDetail::CreateForParent(TFormClass::Of<TfmEAOPHeaderD>(), nullptr, nullptr)));
    TEAOPHeader h;
    h.SetKeyID(angebot);
    d->keyNo = uint8_t(h.GetPB()->keyNo());
    d->keyBuffer = h.GetPB()->keyBuffer();
    d->SetArt(faAngebot);
    d->SetKontoart(kaKundenkonto);
    d->LoadData(dmChange);
    d->resize(1000, 700);
    d->show();
    QApplication::processEvents();
    if (int(d->Zeilen().size()) != zeilen || d->AllesGesperrt()) {
        state.SkipWithError("the editor does not show the offer's lines for editing");
        return;
    }
    TMkNumericEdit* e = d->Zeilen()[size_t(zeilen / 2)]->edMenge;
    e->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        e->selectAll();
        const int ziffer = 2 + (++i % 2);
        QKeyEvent druck(QEvent::KeyPress, Qt::Key_0 + ziffer, Qt::NoModifier, QString::number(ziffer));
        QApplication::sendEvent(e, &druck);
        QKeyEvent los(QEvent::KeyRelease, Qt::Key_0 + ziffer, Qt::NoModifier, QString::number(ziffer));
        QApplication::sendEvent(e, &los);
        QApplication::processEvents();
        if (e->GetAsCurrency() != Currency(ziffer)) {
            state.SkipWithError("the key did not reach the quantity");
            break;
        }
    }
    d->SetDirtyData(false);
    d->hide();
}
void BM_MengeFenster200(benchmark::State& state) { mengeImFenster(state, g_angebot200, 200); }
void BM_MengeFenster10(benchmark::State& state) { mengeImFenster(state, g_angebot10, 10); }

std::vector<int32_t> g_rechnungen;
std::unique_ptr<TAusgabemedium> g_dateiMedium;
std::unique_ptr<qktest::TempFolder> g_pdfOrdner;

// The mass mailing of the first n invoices, each a PDF file of its own.
void BM_PdfLauf(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(g_pdfOrdner->path()).removeRecursively();
        QDir().mkpath(g_pdfOrdner->path());
        auto optionen = std::make_unique<TRechnungsDruckOptionen>();
        optionen->Rechnungsdruck = true;
        // As the print dialog hands them over: customer accounts, no range.
        optionen->SetKontoAuswahl(kmKundenkonto);
        for (int i = 0; i < n; ++i) {
            TRechnungsListItem* item = optionen->OPListe().Add();
            item->EAOPHeader_ID = g_rechnungen[size_t(i)];
            item->SortString = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        }
        state.ResumeTiming();
        TMassMessenger mm;
        auto p = RechnungMassenversand::NeuerProvider(faRechnung);
        p->SetRechnungsDruckOptionen(std::move(optionen));
        mm.SetDataProvider(std::move(p));
        mm.Basis_ListenID = int16_t(RechnungDruck::kListe);
        mm.LoadData();
        // Every message to the file medium, as the window sets it for the selection.
        for (TMassMessage* m : mm.Messages().Alle()) {
            m->SetAusgabemedium(g_dateiMedium.get());
            m->ResetToDefault(false, false);
        }
        TMassMessengerDruck lauf(&mm);
        lauf.Start();
        if (mm.Messages().CountErledigt() != n || QDir(g_pdfOrdner->path()).entryList(QDir::Files).size() != n) {
            std::fprintf(stderr, "messages %d, done %d, files %d: %s\n", mm.Messages().Count(), mm.Messages().CountErledigt(),
                         int(QDir(g_pdfOrdner->path()).entryList(QDir::Files).size()),
                         mm.Messages().Count() > 0 ? qPrintable(mm.Messages().Item(0)->ValidationError()) : "");
            state.SkipWithError("the run did not write a PDF per invoice");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// 100,000 posted-looking customer invoices of 2024 (header records as saved, without lines),
// added once the other subjects have run: the batch copy looks for copies made on its dates.
constexpr int kBrowseBelege = 100000;

void browseBelege()
{
    static bool angelegt = false;
    if (angelegt)
        return;
    angelegt = true;
    TEAOPHeaderEx doc;
    g_buch->dokument(doc, 1, faRechnung, TDateTime::EncodeDate(2024, 1, 2));
    TEAOPHeader vorlage;
    vorlage.Assign(&doc.GetRec());
    vorlage.fSummeRechnung = doc.GetRechnungssumme_Brutto();
    for (int start = 0; start < kBrowseBelege; start += 5000)
        RunInTransaction([&] {
            for (int i = start; i < start + 5000; ++i) {
                TEAOPHeader r;
                r.Assign(&vorlage);
                r.fID = 0;
                r.SNummer(QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')));
                r.SDatum(TDateTime::EncodeDate(2024, 1 + i % 12, 1 + i % 28));
                r.GetPB()->Insert();
            }
        });
}

// The invoice list as the menu opens it (offscreen): created, shown and its first page read.
void BM_RechnungslisteOeffnen(benchmark::State& state)
{
    browseBelege();
    for (auto _ : state) {
        std::unique_ptr<TfmEAOPHeaderKuB> b(TFormBaseBrowse::CreateAsSelect<TfmEAOPHeaderKuB>(nullptr, bsBrowse));
        b->resize(900, 600);
        b->show();
        QApplication::processEvents();
        if (b->lvData->topLevelItemCount() < 20) {
            state.SkipWithError("the list shows no first page");
            break;
        }
        benchmark::DoNotOptimize(b->lvData->topLevelItem(0)->text(0));
        b->close();
    }
}

// The open list reading its first page again (as after a change): the part that reads records.
void BM_RechnungslisteErsteSeite(benchmark::State& state)
{
    browseBelege();
    std::unique_ptr<TfmEAOPHeaderKuB> b(TFormBaseBrowse::CreateAsSelect<TfmEAOPHeaderKuB>(nullptr, bsBrowse));
    b->resize(900, 600);
    b->show();
    QApplication::processEvents();
    for (auto _ : state) {
        b->RefreshData();
        QApplication::processEvents();
        if (b->lvData->topLevelItemCount() < 20) {
            state.SkipWithError("the list shows no first page");
            break;
        }
        benchmark::DoNotOptimize(b->lvData->topLevelItem(0)->text(0));
    }
    b->close();
}

// The baseline: 50 invoice headers read raw in the list's date order.
void BM_Roh50(benchmark::State& state)
{
    browseBelege();
    for (auto _ : state) {
        TEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyAlle_Kontoart_Datum(kaKundenkonto, faRechnung, TDateTime::EncodeDate(2024, 1, 1), QString(), 0);
        int n = 0;
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && n < 50; h.GetPB()->Next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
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
    for (auto [n, id] : {std::pair {200, &g_angebot200}, std::pair {10, &g_angebot10}}) {
        TEAOPHeaderEx doc;
        g_buch->dokument(doc, n, faAngebot);
        Faktura::Speichern(doc);
        *id = doc.GetRec().fID;
    }
    // The client's invoice form and its file output; the address speaks German.
    ListenDruck::InstalliereDruckdienste();
    MassMessageListenRegistrieren();
    RechnungDruck::Installieren();
    g_pdfOrdner = std::make_unique<qktest::TempFolder>();
    RunInTransaction([&] {
        BriefFormularAnlegen(RechnungDruck::kListe, 1, fkRE, QStringLiteral("Rechnung"), true);
        g_dateiMedium = std::make_unique<TAusgabemedium>();
        g_dateiMedium->SetKeyID(BriefDateiAusgabeAnlegen(RechnungDruck::kListe, g_pdfOrdner->path() + QStringLiteral("/%NUMMER%.pdf")));
        g_dateiMedium->GetPB()->Curr();
        TKonto k;
        k.SetKeyKonto_ID(g_buch->kunde());
        k.GetPB()->Curr();
        TBaseAdresse a;
        a.SetKeyID(k.fKunde_Adresse_ID);
        a.GetPB()->Get(5);
        TBaseSprache d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeySprache(QStringLiteral("D"));
        d.GetPB()->Curr();
        a.fSprache_ID = d.GetPB()->status() == 0 ? d.fID : qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) { r.SSprache(QStringLiteral("D")); })->fID;
        a.GetPB()->Update();
    });
    for (int i = 0; i < 500; ++i) {
        TEAOPHeaderEx doc;
        g_buch->dokument(doc, 3, faRechnung, TDateTime::EncodeDate(2024, 4, 2));
        Faktura::Speichern(doc);
        g_rechnungen.push_back(doc.GetRec().fID);
    }
    benchmark::RegisterBenchmark("BM_PdfLauf", BM_PdfLauf)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_PdfLauf", BM_PdfLauf)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Rechnung200Speichern", BM_Rechnung200Speichern)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Beleg200Buchen", BM_Beleg200Buchen)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Massenkopie1200", BM_Massenkopie1200)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Einzeln1200", BM_Einzeln1200)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Menge200", BM_Menge200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Menge10", BM_Menge10)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MengeFenster200", BM_MengeFenster200)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MengeFenster10", BM_MengeFenster10)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MengeVoll200", BM_MengeVoll200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MengeVoll10", BM_MengeVoll10)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Roh50", BM_Roh50)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_RechnungslisteErsteSeite", BM_RechnungslisteErsteSeite)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_RechnungslisteOeffnen", BM_RechnungslisteOeffnen)
        ->Iterations(5)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Rechnung200Speichern/iterations:10", "BM_Beleg200Buchen/iterations:10",
                        "saving a 200-line invoice / posting a 200-line voucher (target 1.5)");
    reporter.PrintRatio("BM_Massenkopie1200/iterations:1", "BM_Einzeln1200/iterations:1", "batch copy of 1,200 / 1,200 single saves (target 1.1)");
    reporter.PrintRatio("BM_Menge200", "BM_Menge10", "one quantity change, 200 lines / 10 lines (target 3)");
    reporter.PrintRatio("BM_MengeFenster200/real_time", "BM_MengeFenster10/real_time",
                        "one quantity key in the open editor, 200 lines / 10 lines (target 3)");
    reporter.PrintRatio("BM_MengeVoll200", "BM_MengeVoll10", "a full count after a change, 200 lines / 10 lines");
    reporter.PrintRatio("BM_MengeVoll200", "BM_Menge200", "200 lines: a full count / one quantity change");
    reporter.PrintRatio("BM_RechnungslisteErsteSeite/real_time", "BM_Roh50/real_time",
                        "first page of the open invoice list over 100,000 invoices / a raw read of 50 rows (target 3)");
    reporter.PrintRatio("BM_RechnungslisteOeffnen/iterations:5/real_time", "BM_Roh50/real_time",
                        "the invoice list opened to its first page / a raw read of 50 rows");
    const auto lauf = reporter.times.find("BM_PdfLauf/500/iterations:1/real_time");
    const auto einzeln = reporter.times.find("BM_PdfLauf/1/iterations:5/real_time");
    if (lauf != reporter.times.end() && einzeln != reporter.times.end() && einzeln->second > 0)
        std::printf("a PDF per invoice in a 500-invoice run / a run of one invoice (target 1.2) = %.3f\n", (lauf->second / 500) / einzeln->second);
    g_dateiMedium.reset();
    RechnungDruck::Entfernen();
    MassMessageListenEntfernen();
    ListenDruck::EntferneDruckdienste();
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
