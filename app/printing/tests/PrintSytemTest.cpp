// The print-system object every run of the program gets behind pipeline 0: the client context and
// the run's job as fields of the pipeline, as formula objects and on a printed page.

#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "report/ReportEngine.h"
#include "report/ReportDevice.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/WaehrungsQuelle.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace {

TDateTime tag(int j, int m, int t) { return TDateTime::FromDate(QDate(j, m, t)); }

// Gives every test a client with a company, three fiscal years and a program version. The records
// are fixture members that forms reach through the global pointers firmenStamm and
// AktBuchungsJahr, so these are valid only between SetUp and TearDown.
class Drucksystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ListenDruck::InstalliereDruckdienste();
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFirma>([](TBaseFirma& f) {
            f.SName_1(QStringLiteral("Muster GmbH"));
        })->fID;
        firma.SetKeyID(id);
        firma.GetPB()->Get(5);
        ASSERT_EQ(firma.GetPB()->status(), 0);
        // The years are stored out of order, so neither the first nor the last one inserted is the
        // one with the latest end; taking either would fail the test of the youngest year.
        for (int jahr : {2024, 2026, 2025})
            qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
                b.SVon_Datum(tag(jahr, 1, 1));
                b.SBis_Datum(tag(jahr, 12, 31));
            });
        // A fiscal year is looked up by its end date. The current year is 2025 while the youngest
        // is 2026, which keeps the two apart in the checks.
        aktuell.SetKeyBuchungsjahr(tag(2025, 12, 31));
        aktuell.GetPB()->Get(5);
        ASSERT_EQ(aktuell.GetPB()->status(), 0);
        firmenStamm = &firma;
        AktBuchungsJahr = &aktuell;
        // The four parts are read one by one as numbered fields: Programmversion1 is 7 and
        // Programmversion4 is 2045.
        TPrintSytem::SetProgrammversion(QStringLiteral("7.3.12.2045"));
    }
    void TearDown() override
    {
        TPrintSytem::SetProgrammversion(QString());
        ListenDruck::SetVorschauHook({});
        // The globals point into this fixture, which is destroyed right after, so they are cleared
        // to keep later tests from following dangling pointers.
        firmenStamm = nullptr;
        AktBuchungsJahr = nullptr;
        ListenDruck::EntferneDruckdienste();
    }
    // Declared first and so destroyed last: the records below it were read from this database and
    // go before it.
    qktest::MandantTestDb db;
    TFirma firma;
    TBuchungsjahr aktuell;
};

TEST_F(Drucksystem, ALoadedFormsPipelineZeroReadsTheClientContext)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    ASSERT_NE(m, nullptr);
    TPrintSytem* sys = PrintSytemVon(*m);
    ASSERT_NE(sys, nullptr) << "the form's print-system pipeline gets the program's class";
    TPrintSystemPipeline* ps = m->PrintSystem();
    struct {
        const char* feld;
        QVariant erwartet;
    } const faelle[] = {
        {"FirmenStamm.Name_1", QStringLiteral("Muster GmbH")},
        {"Programmversion1", 7},
        {"Programmversion4", 2045},
        {"SubSeite", 0},
    };
    // Both sides are compared as text, so a field may deliver its number in another type than the
    // int in the table.
    for (const auto& f : faelle)
        EXPECT_EQ(ps->FieldValue(QString::fromLatin1(f.feld)).toString(), f.erwartet.toString()) << f.feld;
    EXPECT_EQ(m->Evaluate(QStringLiteral("FirmenStamm.Name_1"), nullptr), QStringLiteral("Muster GmbH"))
        << "a dotted path is a field of pipeline 0";
    // An unknown field behind a known object gives an invalid variant, not an empty string, and
    // SupportField agrees with it.
    EXPECT_FALSE(ps->FieldValue(QStringLiteral("FirmenStamm.GibtEsNicht")).isValid());
    EXPECT_FALSE(ps->SupportField(QStringLiteral("FirmenStamm.GibtEsNicht")));
    EXPECT_TRUE(ps->SupportField(QStringLiteral("FirmenStamm.Name_1")));
    EXPECT_FALSE(ps->SupportField(QStringLiteral("FirmenStamm.Name_1 + '.'"))) << "a formula is no path";
}

TEST_F(Drucksystem, TheYoungestFiscalYearIsTheOneWithTheLatestEndAndIsKept)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    TPrintSytem* sys = PrintSytemVon(*m);
    ASSERT_NE(sys, nullptr);
    ASSERT_NE(sys->JuengstesBuchungsjahr(), nullptr);
    EXPECT_EQ(sys->JuengstesBuchungsjahr()->LBis_Datum(), tag(2026, 12, 31));
    EXPECT_EQ(sys->Buchungsjahr(), &aktuell);
    TBuchungsjahr* erstes = sys->JuengstesBuchungsjahr();
    // The year added now ends later than any other. A second search would return 2027, so an
    // answer of 2026 shows that the first result is reused.
    qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
        b.SVon_Datum(tag(2027, 1, 1));
        b.SBis_Datum(tag(2027, 12, 31));
    });
    EXPECT_EQ(sys->JuengstesBuchungsjahr(), erstes) << "read on first use and kept";
    // The same pointer alone would not rule out that the record behind it had been read again, so
    // its date is checked as well.
    EXPECT_EQ(sys->JuengstesBuchungsjahr()->LBis_Datum(), tag(2026, 12, 31));
}

TEST_F(Drucksystem, TheRunsJobReachesFormulasAndThePrintedPage)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    ASSERT_NE(m, nullptr);
    // A page header text that names the company and the copies of the job.
    TRComponent* kopf = m->Report()->FindComponent(QStringLiteral("Kopf"));
    ASSERT_NE(kopf, nullptr);
    auto* t = kopf->Add<TCppDBText>(QStringLiteral("Kontext"));
    // This text names its pipeline, so the dotted path is looked up as a field of pipeline 0. The
    // second text sets no pipeline, and its DataField is worked out as a formula.
    t->SetProp(QStringLiteral("DataPipeline"), m->PrintSystem()->Name());
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("FirmenStamm.Name_1"));
    auto* k = kopf->Add<TCppDBText>(QStringLiteral("Kopien"));
    k->SetProp(QStringLiteral("DataField"), QStringLiteral("PrintSystem.DruckInfo.Exemplare * 10"));
    // Comes after both texts are in place and their properties set, so that it covers them too.
    FixupPMgr(*m);

    TDruckInfo di;
    di.Bildschirm = true;
    di.Exemplare = 4;
    di.Dokumentname = QStringLiteral("Kundenliste");
    QString dokument;
    int firmaGedruckt = 0, kopienGedruckt = 0;
    // The hook runs while the job is attached to the manager, so the document name is evaluated
    // here, inside the run. Printing into memory then makes the finished page available as a list
    // of commands.
    ListenDruck::SetVorschauHook([&](TReportEngine& e, const QString&, QWidget*) {
        dokument = m->Evaluate(QStringLiteral("PrintSystem.DruckInfo.Dokumentname"), nullptr);
        TMemoryDevice mem;
        // A failed print or one without pages returns false, which makes DruckeEinmal fail instead
        // of leaving the counters at 0 without a cause.
        if (!e.Print(mem).ok || mem.pages.empty())
            return false;
        for (const auto& c : mem.pages[0].commands) {
            firmaGedruckt += c.text == QLatin1String("Muster GmbH") ? 1 : 0;
            // With 4 copies the formula gives 4 * 10 = 40. The product can only come from
            // evaluating the formula with the job's value; the bare copy count would not match.
            kopienGedruckt += c.text == QLatin1String("40") ? 1 : 0;
        }
        return true;
    });
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    EXPECT_EQ(dokument, QStringLiteral("Kundenliste"));
    EXPECT_EQ(firmaGedruckt, 1);
    EXPECT_EQ(kopienGedruckt, 1);
    TPrintSytem* sys = PrintSytemVon(*m);
    ASSERT_NE(sys, nullptr);
    // The address differs while the value 4 is the same: the print system holds a copy, which can
    // still be read here after the run has ended.
    EXPECT_NE(sys->DruckInfo(), &di) << "the run reads its own copy";
    EXPECT_EQ(sys->DruckInfo()->Exemplare, 4);
}

// The client's currencies and the logged-in user reach forms as fields of pipeline 0 and in
// formulas; without an open client's context the paths lead nowhere.
TEST_F(Drucksystem, TheClientsCurrencyContextAndInformationReachForms)
{
    qktest::WaehrungsQuelle quelle;
    int code = 0;
    // Stores a currency under the next code, 1 and then 2, and returns its record ID, which is
    // what the source needs to point at its primary and secondary currency.
    auto waehrung = [&](const char* bez) {
        return qktest::MandantTestDb::Insert<TWaehrung>([&](TWaehrung& w) {
                   w.fCode = ++code;
                   w.SBezeichnung(QString::fromLatin1(bez));
                   w.fEU_Waehrung = true;
               })->fID;
    };
    quelle.primaer = waehrung("EUR");
    quelle.sekundaer = waehrung("CHF");

    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    TPrintSystemPipeline* ps = m->PrintSystem();
    // Checked before the context is created: the path then gives an empty text and raises no
    // error.
    EXPECT_TRUE(ps->FieldValue(QStringLiteral("MandantInland.Waehrung_Primaer.Bezeichnung")).toString().isEmpty())
        << "no client context, no currency";
    EXPECT_TRUE(ps->FieldValue(QStringLiteral("MandantInfo.Benutzer.HintergrundBildPfad")).toString().isEmpty());

    CreateMandantInland(quelle);
    // Creating the context is followed by an explicit load, so that the currencies named by the
    // source are there for the reads below.
    mandantInland->NeuLaden();
    struct {
        const char* pfad;
        const char* erwartet;
    } const faelle[] = {
        {"MandantInland.Waehrung_Primaer.Bezeichnung", "EUR"},
        {"MandantInland.Waehrung_Sekundaer.Bezeichnung", "CHF"},
        {"MandantInland.Waehrung_Inland.Bezeichnung", "EUR"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ps->FieldValue(QString::fromLatin1(f.pfad)).toString().trimmed(), QString::fromLatin1(f.erwartet)) << f.pfad;
    EXPECT_EQ(m->Evaluate(QStringLiteral("PrintSystem.MandantInland.Waehrung_Sekundaer.Bezeichnung"), nullptr).trimmed(),
              QStringLiteral("CHF"))
        << "as a formula object";
    EXPECT_FALSE(ps->FieldValue(QStringLiteral("MandantInland.Prim_Sek_tauschen")).toBool());
    // The context was created on quelle, a local of this test, so it is freed while that source
    // still exists.
    FreeMandantInland();

    TMandantInfo info;
    TBaseMBenutzer benutzer;
    benutzer.Init();
    benutzer.SHintergrundBildPfad(QStringLiteral("hintergrund.png"));
    info.SBenutzer(&benutzer);
    // info and benutzer live on the stack, so the old pointer is kept and put back at the end.
    // Only a non-fatal EXPECT stands in between, so the restoring line is reached even when the
    // check fails.
    TMandantInfo* vorher = std::exchange(mandantInfo, &info);
    EXPECT_EQ(ps->FieldValue(QStringLiteral("MandantInfo.Benutzer.HintergrundBildPfad")).toString().trimmed(),
              QStringLiteral("hintergrund.png"));
    mandantInfo = vorher;
}

} // namespace
