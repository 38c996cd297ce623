// The cost-accounting balance and budget tables over month balances of two cost centres and a
// cost object: lines, columns, signs and month values, written as text and as spreadsheets and
// read back; the export function writes every file into the export folder's "Kore" folder.

#include "app/balances/KoreTabellen.h"
#include "app/balances/ListenExport.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlKoreMonat.h"

#include "plugins/actions/ActionMgr.h"
#include "base/values/SysFormat.h"
#include "app/balances/tests/XlsxLesen.h"
#include "base/schema/XLSExportIntf.h"
#include "base/utils/Rtl.h"
#include "tests/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>

#include <functional>

namespace {


// Builds cost-accounting month balances directly as records, without booking vouchers, so each
// expected table value can be worked out from the few calls in SetUp.
class KoreTabellenTest : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this test
        // the inserts would go on without a usable database.
        if (HasFatalFailure())
            return;
        ka1 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) {
                  r.SCode(QStringLiteral("KA1"));
                  r.SBezeichnung(QStringLiteral("Material"));
              })->fID;
        ka2 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); })->fID;
        k1 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
        k2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K2")); })->fID;
        t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
        // K1: 100 material costs in January, 50 in March; a budget of 300 in February. K2: only
        // other costs. T1: 70 material. A balance without cost type and budget is ignored.
        monat(k1, 0, ka1, 1, "100", "0");
        monat(k1, 0, ka1, 3, "50", "0");
        monat(k1, 0, ka1, 2, "0", "300");
        monat(k2, 0, ka2, 1, "20", "0");
        monat(0, t1, ka1, 2, "70", "0");
        monat(k2, 0, 0, 1, "999", "0");
    }
    // Adds one month balance of 2024. Either kst or ktr is given and the other is 0, which decides
    // whether the amount belongs to a cost centre or a cost object.
    void monat(int32_t kst, int32_t ktr, int32_t koart, int m, const char* saldo, const char* budget)
    {
        qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& r) {
            r.fKst_ID = kst;
            r.fKtr_ID = ktr;
            r.fKoart_ID = koart;
            r.fJahr = 2024;
            r.fMonat = m;
            // Booked fixed costs, in both currency parts; cost centres carry them negated.
            const Currency s = C(saldo);
            // Callers pass the amount as the table should show it: K1's 100 is stored as -100 and
            // comes back as 100, while T1's 70 is stored unchanged.
            r.fSaldo_BF_1 = r.fSaldo_BF_2 = kst ? -s : s;
            // The budget is stored as given, without the sign change of the balance, so K1's 300
            // appears in the table as -300.
            r.SBudget(C(budget));
        });
    }
    int32_t ka1 = 0, ka2 = 0, k1 = 0, k2 = 0, t1 = 0;
    qktest::TempFolder tmp;
};

// Checks the computed lines first and then the files written from the same table object, so a
// wrong file with correct lines points to the writing.
TEST_F(KoreTabellenTest, LinesColumnsSignsAndMonthsOfTheTable)
{
    TKoreOptimizedTable t;
    t.Von_Datum = QDate(2024, 1, 1);
    t.Bis_Datum = QDate(2024, 3, 31);
    t.Start();
    ASSERT_EQ(t.Lines().size(), 3u);
    EXPECT_EQ(t.Lines()[0].Code, QStringLiteral("T1")) << "cost objects first";
    EXPECT_EQ(t.Lines()[1].Code, QStringLiteral("K1"));
    EXPECT_EQ(t.Lines()[2].Code, QStringLiteral("K2"));
    const TKoreOptimizedRow* r = t.Lines()[1].Row(ka1);
    ASSERT_NE(r, nullptr);
    // January's 100 and March's 50, stored as -100 and -50, add up to 150 after the sign is
    // turned.
    EXPECT_EQ(r->Saldo, C("150"));
    EXPECT_EQ(r->Budget, C("-300")) << "a cost centre's budget counts negated";
    // A line has no row for a cost type it holds no balance of; callers of Row must expect null.
    EXPECT_EQ(t.Lines()[2].Row(ka1), nullptr);
    EXPECT_EQ(t.Lines()[2].Rows.size(), 1u) << "the balance without cost type is left out";
    ASSERT_EQ(t.RowCaptions().size(), 2u);
    EXPECT_EQ(t.RowCaptions()[0].Kostenart_Code, QStringLiteral("KA1"));

    const QString txt = tmp.file(QStringLiteral("KSTSaldo.txt"));
    t.WriteToFile(txt, true, false, true);
    // Amounts with the program's decimal separator.
    const QString d = FormatSettings().DecimalSeparator;
    // T1 is missing because only cost centres are written here. A cost type without a row on a
    // line is written as 0,00, so every line keeps the same number of columns. The expected text
    // has commas only as decimal separators, so replacing them all is enough.
    EXPECT_EQ(QString::fromLatin1(qktest::readAll(txt)),
              QStringLiteral("\tKA1\tKA2\r\nK1\t150,00\t0,00\r\nK2\t0,00\t20,00\r\n").replace(u',', d));

    const QString monate = tmp.file(QStringLiteral("KSTMonat.xlsx"));
    t.WriteMonateToFile(monate, true, true);
    // A workbook keeps its texts in the shared strings and its numbers in the sheet, so headings
    // and amounts are looked up in different parts.
    const QString texte = XlsxTeil(monate, "xl/sharedStrings.xml");
    for (const char* s : {"Summe", "01.2024", "02.2024", "03.2024", "Summe K1", "Material"})
        EXPECT_TRUE(texte.contains(QStringLiteral(">%1<").arg(QString::fromLatin1(s)))) << s;
    const QString blatt = XlsxTeil(monate, "xl/worksheets/sheet1.xml");
    // K1's material row: total 150, January 100, February 0, March 50.
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>150</v>")));
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>100</v>")));
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>50</v>")));
}

// The spreadsheets are written by the spreadsheet export the program installs: without one the
// table says so and writes no file, the text table is still written.
TEST_F(KoreTabellenTest, TheSpreadsheetsGoThroughTheInstalledSpreadsheetExport)
{
    ASSERT_NE(glbXLSExportFactory(), nullptr) << "the program installs it";
    TKoreOptimizedTable t;
    t.Von_Datum = QDate(2024, 1, 1);
    t.Bis_Datum = QDate(2024, 3, 31);
    t.Start();
    // The table is computed before the export is removed, so an exception below can only come from
    // writing.
    registerXLSExportFactory(nullptr);
    // The factory is global to the process; without putting it back, later tests that write
    // spreadsheets would fail.
    const auto zurueck = qScopeGuard([] { ListenExport::Installieren(); });
    const QString xlsx = tmp.file(QStringLiteral("KSTSaldo.xlsx"));
    // The three writers share one path, and the check after each of them shows that none leaves a
    // file behind, not even an empty one.
    for (const auto& schreiben : std::initializer_list<std::function<void()>> {[&] { t.WriteToFile(xlsx, true, true, true); },
                                                                              [&] { t.WriteVergleichToFile(xlsx, true, true); },
                                                                              [&] { t.WriteMonateToFile(xlsx, true, true); }}) {
        try {
            schreiben();
            // Records the failure without leaving the loop, so the remaining writers are still
            // tried.
            ADD_FAILURE() << "written without a spreadsheet export";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Der Export in Tabellen ist in dieser Version noch nicht verfügbar."));
        }
        EXPECT_FALSE(QFileInfo::exists(xlsx));
    }
    const QString txt = tmp.file(QStringLiteral("KSTSaldo.txt"));
    // With false as the third argument the table is written as text, which needs no installed
    // export.
    t.WriteToFile(txt, true, false, true);
    EXPECT_TRUE(QFileInfo::exists(txt));
}

// Bis_Datum stays unset. The latest balance is K1's 50 in March, so the months run from January to
// March, each given by its first day.
TEST_F(KoreTabellenTest, WithoutToDateTheMonthsEndWithTheLastData)
{
    TKoreOptimizedTable t;
    t.Von_Datum = QDate(2024, 1, 1);
    t.Start();
    EXPECT_EQ(t.Monate(), (std::vector<QDate> {QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 3, 1)}));
}

// Runs the export by its public name with dates as text, as a caller outside the table class
// would, and checks the message as well as the files.
TEST_F(KoreTabellenTest, TheExportFunctionWritesEveryFileIntoTheKoreFolder)
{
    const QString meldung = glbActionMgr()
                                ->CallPublicFunction(QStringLiteral("KoreTabellenExportieren"),
                                                     {QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), tmp.path()})
                                .toString();
    // The caller passes the parent folder only; the function adds "Kore" itself and names the full
    // path in its message.
    EXPECT_EQ(meldung, QStringLiteral("Die export Files wurden im Ordner \"") + tmp.path() + QStringLiteral("/Kore/\" erstellt."));
    // Cost centres (KST) and cost objects (KTR) each get six files: balance and budget both as
    // text and as spreadsheet, months and comparison as spreadsheet only.
    for (const char* f : {"KSTSaldo.txt", "KSTBudget.txt", "KTRSaldo.txt", "KTRBudget.txt", "KSTSaldo.xlsx", "KSTBudget.xlsx",
                          "KTRSaldo.xlsx", "KTRBudget.xlsx", "KSTMonat.xlsx", "KTRMonat.xlsx", "KSTVergl.xlsx", "KTRVergl.xlsx"})
        EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/Kore/") + QString::fromLatin1(f))) << f;
    // The comparison carries its previous-year column although SetUp adds balances of 2024 only.
    EXPECT_TRUE(XlsxTeil(tmp.path() + QStringLiteral("/Kore/KSTVergl.xlsx"), "xl/sharedStrings.xml").contains(QStringLiteral(">Saldo_Vorjahr<")));
}

} // namespace
