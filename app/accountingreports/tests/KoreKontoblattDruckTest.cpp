// The cost-account sheets as the print chain loads them: the movements of a code range by the
// sheet's kind, the monthly lines, the heights of the movement lines and the archive documents.

#include "app/accountingreports/KoreKontoblattDruck.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/services/ValFilter.h"
#include "bench/BenchAufrufe.h"

#include "datamodel/services/IGenericBelegArchiv.h"

#include "report/ReportPipeline.h"
#include "tests/ArchivDokumente.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QColor>
#include <QtGui/QImage>

using namespace Auswertung;

// Heights are negative and rise by 3.5 for each further text line: one line gives -15.0, two give
// -11.5, three give -8.0. A line is full at 30 characters, so 29 characters still count as one
// line, exactly 30 already count as two, and 65 count as three (65 / 30 = 2, plus 1). An empty
// text still takes one line.
TEST(KoreKontoblattZeilen, BookingTextsGrowTheLineBy30CharactersAndLineFeeds)
{
    struct Fall {
        QString text;
        int zeilen;
        float hoehe;
    } const faelle[] = {
        {QString(), 1, -15.0f},
        {QString(29, u'x'), 1, -15.0f},
        {QString(30, u'x'), 2, -11.5f},
        {QString(65, u'x'), 3, -8.0f},
        {QStringLiteral("a\nb"), 2, -11.5f},
        // After a line feed the characters count afresh.
        {QString(20, u'x') + u'\n' + QString(20, u'x'), 2, -11.5f},
        {QString(29, u'x') + u'\n' + QString(30, u'x'), 3, -8.0f},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        EXPECT_EQ(KoreKontoblattTextZeilen(f.text), f.zeilen);
        // The 99 is a marker: the later expectation of 0 holds only if the function writes the
        // second height even when it gets no next text.
        float h = 0, e = 99;
        KoreKontoblattZeilenHoehe(&f.text, nullptr, h, e);
        EXPECT_EQ(h, f.hoehe);
        EXPECT_EQ(e, 0.0f);
    }
    // The first height depends on the first text alone, the second on the following movement's
    // text: 30 characters make two lines, and 2 * 3.5 gives the 7.0 expected below.
    const QString eins = QStringLiteral("kurz"), zwei = QString(30, u'y');
    float h = 0, e = 0;
    KoreKontoblattZeilenHoehe(&eins, &zwei, h, e);
    EXPECT_EQ(h, -15.0f);
    EXPECT_EQ(e, 7.0f) << "the next movement's lines";
    // A missing text counts like a text of one line. The second value still holds 7.0 from the
    // call before, so 0.0 here shows that it is written afresh.
    KoreKontoblattZeilenHoehe(nullptr, nullptr, h, e);
    EXPECT_EQ(h, -15.0f);
    EXPECT_EQ(e, 0.0f);
}

// Writes cost-accounting movements straight into the test database and loads the sheets through
// the print chain, so the tests compare pipeline rows and need neither a window nor a form.
class KoreKontoblatt : public KoreBuchung {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the movements use its cost centres, cost type and
        // profit centre. A fatal assertion in there leaves just that function, so the failure has
        // to be asked for before going on.
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        // 4 is the beginning of 4711 while 5 and 7 are not, which lets a range ending at 4 show
        // how the upper bound treats longer codes.
        for (const char* c : {"4", "4711", "5", "7"})
            ktr[c] = qktest::MandantTestDb::Insert<TBaseKostentraeger>([&](TBaseKostentraeger& r) { r.SCode(QString::fromLatin1(c)); })->fID;
    }
    void TearDown() override
    {
        // The archive switch is global. It is reset here and not at the end of a test, because an
        // ASSERT that returns early would otherwise leave it on for the tests that follow.
        glbBelegArchivAktiv = false;
        KoreBuchung::TearDown();
    }
    // Filled by position, so the order of the members matters to the calls. A null cost centre or
    // cost unit means the movement has none, and kopf 0 means that it belongs to no journal entry.
    struct Bew {
        const char* kst;
        const char* ktr;
        TDateTime datum;
        const char* betrag;
        bool vormerkung = false;
        bool budget = false;
        int32_t kopf = 0;
    };
    // Inserts one movement and returns its ID. Cost type, profit centre and posting type are the
    // same for each movement, so the rows differ just in what the caller passes.
    int32_t bewegung(const Bew& b)
    {
        return qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                   k.fJouHead_ID = b.kopf;
                   // A null code must not reach the map, whose std::string key cannot be built
                   // from a null pointer. Skipping the block leaves both ID and code of that side
                   // unset.
                   if (b.kst) {
                       k.fKostenstelle_ID = kst[b.kst];
                       k.SKst_Code(QString::fromLatin1(b.kst));
                   }
                   if (b.ktr) {
                       // The index operator of the map adds an unknown code with ID 0 instead of
                       // failing, so a test has to use one of the codes that SetUp inserted.
                       k.fKostentraeger_ID = ktr[b.ktr];
                       k.SKtr_Code(QString::fromLatin1(b.ktr));
                   }
                   k.fKostenart_ID = koart;
                   k.SKoart_Code(QStringLiteral("KA1"));
                   k.fProfitcenter_ID = pc;
                   k.SProfitC_Code(QStringLiteral("P1"));
                   k.SBuchungsart_Nr(kbBuchhaltung);
                   k.SKoartTyp_Nr(kaFix);
                   k.SDatum(b.datum);
                   k.SBelegdatum(b.datum);
                   k.fVormerkbuchung = b.vormerkung;
                   k.fBudgetbuchung = b.budget;
                   // Both amounts are equal, so these tests do not tell which of the two a sheet
                   // reads.
                   k.fBetrag = k.fBetrag_Euro = C(b.betrag);
               })
            ->fID;
    }
    // Walks the pipeline from its first row to its end and returns the named fields as text, in
    // the order asked for. An unknown pipeline gives no rows, so a comparison with expected rows
    // fails without a crash.
    static std::vector<QStringList> zeilen(TPipelineMgr& m, const char* pipeline, const QStringList& felder)
    {
        std::vector<QStringList> r;
        TDataPipeline* p = m.PipelineByName(QString::fromLatin1(pipeline));
        if (!p)
            return r;
        for (p->First(); !p->Eof(); p->Next()) {
            QStringList z;
            for (const QString& f : felder)
                z << p->FieldValue(f).toString();
            r.push_back(z);
        }
        return r;
    }
    std::map<std::string, int32_t> ktr;
};

// Eight movements go in and three come out. They are inserted with 5 and 4711 ahead of 4, so the
// expected order 4, 4, 4711 cannot come from the order of insertion.
TEST_F(KoreKontoblatt, ACostUnitSheetListsTheMovementsOfItsCodeRangeInCodeOrder)
{
    bewegung({nullptr, "5", datum(2024, 3, 1), "1"});
    bewegung({nullptr, "4711", datum(2024, 3, 2), "20"});
    bewegung({nullptr, "4", datum(2024, 3, 3), "10"});
    // This movement has a cost centre and a cost unit, so it belongs to both sheets: it is the 3
    // under code 4 here and the 3 under K1 on the cost-centre sheet further down.
    bewegung({"K1", "4", datum(2024, 3, 4), "3"});
    bewegung({nullptr, "4", datum(2024, 3, 5), "99", true});
    bewegung({nullptr, "4", datum(2024, 3, 6), "98", false, true});
    bewegung({nullptr, "4", datum(2023, 12, 31), "97"});
    bewegung({"K1", nullptr, datum(2024, 3, 7), "96"});
    TKoreKontoblattCustomPrintOptions o;
    o.VonKtr = QStringLiteral("4");
    o.BisKtr = QStringLiteral("4");
    o.VonDatum = datum(2024, 1, 1);
    o.BisDatum = datum(2024, 12, 31);
    // The options go in by pointer and the load writes back to them: istKtr, the movement lists
    // per code and the upper profit centre are read from the same object afterwards.
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, kKostentraegerkontoblatt, &o);
    EXPECT_TRUE(o.istKtr);
    // A "to" code 4 admits 4711 but not 5; pre-postings, budget bookings, other dates and
    // movements without cost unit stay out.
    const std::vector<QStringList> erwartet = {{QStringLiteral("4"), QStringLiteral("10")},
                                               {QStringLiteral("4"), QStringLiteral("3")},
                                               {QStringLiteral("4711"), QStringLiteral("20")}};
    EXPECT_EQ(zeilen(*m, "Bewegung", {QStringLiteral("Code"), QStringLiteral("Betrag")}), erwartet);
    EXPECT_EQ(zeilen(*m, "Basis_Beleg", {QStringLiteral("Code"), QStringLiteral("Betrag")}), erwartet);
    // The list is asked by exact code, unlike the range: 4 returns its two movements without the
    // one of 4711. A code without movements gives an empty list.
    EXPECT_EQ(o.KoreList(QStringLiteral("4")).size(), 2u);
    EXPECT_EQ(o.KoreList(QStringLiteral("4711")).size(), 1u);
    EXPECT_TRUE(o.KoreList(QStringLiteral("5")).empty());
    EXPECT_EQ(o.BisProfit, QStringLiteral("ZZZ")) << "no profit-centre range: all of them";

    // The same range on a cost-centre sheet has only the movements with a cost centre.
    TKoreKontoblattCustomPrintOptions k;
    // K1 gets the 3 it shares with cost unit 4 and the 96 that has no cost unit. The posting to
    // cost units alone, such as the 10, does not appear.
    k.VonKst = k.BisKst = QStringLiteral("K1");
    k.VonDatum = datum(2024, 1, 1);
    k.BisDatum = datum(2024, 12, 31);
    std::unique_ptr<TPipelineMgr> mk = ListenDruck::LadePipelineMgr(nullptr, kKostenstellenkontoblatt, &k);
    EXPECT_EQ(zeilen(*mk, "Bewegung", {QStringLiteral("Code"), QStringLiteral("Betrag")}),
              (std::vector<QStringList> {{QStringLiteral("K1"), QStringLiteral("3")}, {QStringLiteral("K1"), QStringLiteral("96")}}));
    // Other lists are not this factory's.
    EXPECT_EQ(KoreKontoblattFabrik()->CreatePipelineMgr(nullptr, 56, &o), nullptr);
}

// A user's filter reads along: its range of the sheet's leading code narrows the read, while a
// range of another field tests every movement of the sheet's codes.
TEST_F(KoreKontoblatt, AFilterOnTheSheetsCodeNarrowsTheRead)
{
    // These 60 lie within the sheet's own range, whose upper code is left empty below, so nothing
    // but the user's filter can keep them out.
    for (int i = 0; i < 60; ++i)
        bewegung({nullptr, "5", datum(2024, 4, 1), "1"});
    bewegung({nullptr, "4711", datum(2024, 3, 2), "20"});
    // Both filters leave the same single movement, the 20 on code 4711. The cases therefore differ
    // in the work done to find it and not in the result.
    const struct {
        const char *feld, *von, *bis;
    } faelle[] = {{"Ktr_Code", "4711", "4711"}, {"Betrag", "20", "20"}};
    int64_t aufrufe[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(faelle[i].feld);
        // The options hold a raw pointer to this filter. Declared ahead of the options and the
        // manager, it is destroyed after them.
        const std::unique_ptr<TValueFilter> filter = makeValFilterX(
            TKoreBewegung::StaticClass(),
            {{QString::fromLatin1(faelle[i].feld), QString::fromLatin1(faelle[i].von), QString::fromLatin1(faelle[i].bis)}});
        TKoreKontoblattCustomPrintOptions o;
        o.VonKtr = QStringLiteral("4");
        o.BisKtr = QString();
        o.VonDatum = datum(2024, 1, 1);
        o.BisDatum = datum(2024, 12, 31);
        o.Filter = filter.get();
        // The counter starts right before the load and is read right after it, so walking the rows
        // for the comparison does not add to the number.
        TBenchAufrufe zaehler;
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, kKostentraegerkontoblatt, &o);
        aufrufe[i] = zaehler.Anzahl();
        EXPECT_EQ(zeilen(*m, "Bewegung", {QStringLiteral("Code"), QStringLiteral("Betrag")}),
                  (std::vector<QStringList> {{QStringLiteral("4711"), QStringLiteral("20")}}));
    }
    // The 50 leaves some slack below the 60 skipped movements, so a few calls more or less on
    // either side do not break the test.
    EXPECT_LT(aufrufe[0] + 50, aufrufe[1]) << "the code range skips the 60 movements of code 5";
}

// Movements of one code and month become one row dated on the month's last day. Code 7 has 100 in
// March without a cost centre and 30 with K3, which gives 100 - 30 = 70.
TEST_F(KoreKontoblatt, MonthlyLinesSumPerCodeAndMonthWithTheCostCentreSideNegated)
{
    bewegung({nullptr, "7", datum(2024, 3, 3), "100"});
    bewegung({"K3", "7", datum(2024, 3, 20), "30"});
    bewegung({nullptr, "7", datum(2024, 4, 1), "5"});
    bewegung({nullptr, "4", datum(2024, 4, 9), "8"});
    TKoreKontoblattCustomPrintOptions o;
    // Neither codes nor dates are set, so the sums cover the four movements above.
    o.MonatsSummen = true;
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, kKostentraegerkontoblatt, &o);
    const std::vector<QStringList> erwartet = {
        {QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("2024"), QStringLiteral("30.04.2024"), QStringLiteral("8")},
        // Cost unit 7 with cost centre K3 subtracts from the month of cost unit 7.
        {QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("31.03.2024"), QStringLiteral("70")},
        {QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("2024"), QStringLiteral("30.04.2024"), QStringLiteral("5")},
    };
    EXPECT_EQ(zeilen(*m, "Bewegung",
                     {QStringLiteral("Code"), QStringLiteral("Monat"), QStringLiteral("Jahr"), QStringLiteral("Datum"), QStringLiteral("Betrag")}),
              erwartet);
    // Comparing addresses shows that repeated calls return the same list object and not a new one.
    EXPECT_EQ(&o.MonatsSummenListe(), &o.MonatsSummenListe());
}

TEST_F(KoreKontoblatt, ArchiveDocumentsComeOnlyForEntriesWithAnExternalId)
{
    // The dates put this entry ahead of the one with the external id. The steps below rely on it:
    // First() on Basis_Beleg reaches this entry and Next() the other.
    const int32_t ohne = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                             h.SJournalart_Nr(jaFibu);
                             h.fBuchungsjahr_ID = j2024;
                             h.SBelegdatum(datum(2024, 5, 1));
                         })->fID;
    const int32_t mit = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                            h.SJournalart_Nr(jaFibu);
                            h.fBuchungsjahr_ID = j2024;
                            h.SBelegdatum(datum(2024, 5, 2));
                            h.SExterneUID(QStringLiteral("A-77"));
                        })->fID;
    bewegung({nullptr, "4", datum(2024, 5, 1), "1", false, false, ohne});
    bewegung({nullptr, "4", datum(2024, 5, 2), "2", false, false, mit});
    // The switch has to be on before the options are created, since they already carry its value
    // when the ASSERT reads it.
    glbBelegArchivAktiv = true;
    TKoreKontoblattCustomPrintOptions o;
    ASSERT_TRUE(o.BelegArchivAktiv);
    o.BelegArchivBelegeDrucken = true;
    o.VonKtr = o.BisKtr = QStringLiteral("4");
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, kKostentraegerkontoblatt, &o);
    TDataPipeline* basis = m->PipelineByName(QStringLiteral("Basis_Beleg"));
    TDataPipeline* belege = m->PipelineByName(QStringLiteral("ArchivBelege"));
    ASSERT_NE(basis, nullptr);
    ASSERT_NE(belege, nullptr);
    ASSERT_NE(m->PipelineByName(QStringLiteral("ArchivBelegSeiten")), nullptr);
    // The counter is shared, so the number before is kept and the test checks that it has not
    // moved.
    const int vorher = BelegarchivBerechnen().Nachschlagen;
    basis->First();
    belege->First();
    EXPECT_TRUE(belege->Eof()) << "an entry without external id has no documents";
    EXPECT_EQ(BelegarchivBerechnen().Nachschlagen, vorher);
    // The archive's look-up is not there yet: the print says so instead of printing the sheet
    // without its documents.
    basis->Next();
    // Either call may raise the error, so both stand inside the try. The failure line is reached
    // just when neither does.
    try {
        belege->First();
        (void)belege->Eof();
        ADD_FAILURE() << "a document without the archive's look-up";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("noch nicht"))) << e.Message().toStdString();
    }
    // With the archive's functions the document's pages come with their pictures as PNG bytes
    // for the form's image: page 2 is red 20.
    {
        qktest::TArchivFunktionen archiv;
        // The key is the external id of the second journal entry, which is how the sheet's
        // movement finds its document.
        archiv.dokumente[QStringLiteral("A-77")] = std::make_unique<qktest::TArchivDokument>(QStringLiteral("A-77"), 2);
        std::unique_ptr<TPipelineMgr> m3 = ListenDruck::LadePipelineMgr(nullptr, kKostentraegerkontoblatt, &o);
        TDataPipeline* b3 = m3->PipelineByName(QStringLiteral("Basis_Beleg"));
        TDataPipeline* d3 = m3->PipelineByName(QStringLiteral("ArchivBelege"));
        TDataPipeline* s3 = m3->PipelineByName(QStringLiteral("ArchivBelegSeiten"));
        // The three pipelines depend on each other, so they are positioned from the outside in:
        // second movement, its first document, then that document's second page.
        b3->First();
        b3->Next();
        d3->First();
        ASSERT_FALSE(d3->Eof());
        s3->First();
        s3->Next();
        ASSERT_FALSE(s3->Eof());
        EXPECT_EQ(s3->FieldValue(QStringLiteral("Seite")).toInt(), 2);
        // Decoding the bytes proves that they are a readable PNG, and the red value 20 tells that
        // the picture belongs to page 2 and not to another one.
        const QImage bild = QImage::fromData(s3->FieldValue(QStringLiteral("Picture")).toByteArray(), "PNG");
        ASSERT_FALSE(bild.isNull());
        EXPECT_EQ(bild.pixelColor(0, 0), QColor(20, 0, 0));
    }
    // Without the print setting nothing is asked.
    TKoreKontoblattCustomPrintOptions aus;
    // The archive is still switched on globally here and one entry has its external id, so the
    // print setting left at its default is what keeps the documents out.
    aus.VonKtr = aus.BisKtr = QStringLiteral("4");
    std::unique_ptr<TPipelineMgr> m2 = ListenDruck::LadePipelineMgr(nullptr, kKostentraegerkontoblatt, &aus);
    TDataPipeline* b2 = m2->PipelineByName(QStringLiteral("Basis_Beleg"));
    TDataPipeline* d2 = m2->PipelineByName(QStringLiteral("ArchivBelege"));
    for (b2->First(); !b2->Eof(); b2->Next()) {
        d2->First();
        EXPECT_TRUE(d2->Eof());
    }
}
