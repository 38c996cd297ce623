/*
 * Builds small reports in memory or loads stored forms, prints them through the engine, and
 * compares the drawn text commands with sums worked out by hand. A memory device collects the
 * pages; the helpers then find texts by position, by content or by row, so expected values can be
 * traced to a place on the paper. The device tests use such a memory run as the reference for page
 * counts and archived pages. The cross table tests share one global manager that carries the
 * column position from pass to pass, so each resets it before and after printing.
 */
#include "report/ReportText.h"
// Layout and pagination with known results: group sums, carry-over subtotals, cross tables,
// and the devices.
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "report/tests/CrossTableFixture.h"

#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The text drawn at a position (millimetres from the paper's corner), empty if none.
QString TextAt(const TReportPage& page, double leftMm, double topMm)
{
    // The tolerance of less than 50 microns absorbs rounding between millimetres and microns. With
    // several texts at one spot the first one drawn wins, and a text whose position is off by 0.05
    // mm or more counts as absent.
    for (const TDrawCommand& c : page.commands)
        if (c.kind == TDrawKind::Text && std::llabs(c.left - MmToMicron(leftMm)) < 50 && std::llabs(c.top - MmToMicron(topMm)) < 50)
            return c.text;
    return {};
}

// Compares the whole text, not a part of it: "Summe" does not count "Summe Klasse", and a page
// total "4" is not found inside "1/4".
int CountText(const TReportPage& page, const QString& text)
{
    return int(std::count_if(page.commands.begin(), page.commands.end(),
        [&](const TDrawCommand& c) { return c.kind == TDrawKind::Text && c.text == text; }));
}

// The texts of the row that holds the given text, left to right.
QStringList RowOf(const TReportPage& page, const QString& text)
{
    // There is no break in the search, so if the text was drawn several times the last one drawn
    // decides the row. If it is absent, top stays -1, the second loop collects nothing and the
    // result is an empty list.
    int64_t top = -1;
    for (const TDrawCommand& c : page.commands)
        if (c.kind == TDrawKind::Text && c.text == text)
            top = c.top;
    std::vector<const TDrawCommand*> row;
    for (const TDrawCommand& c : page.commands)
        if (c.kind == TDrawKind::Text && top >= 0 && std::llabs(c.top - top) < 100)
            row.push_back(&c);
    // Commands come in drawing order, which need not be the order on the paper. Sorting by the
    // left edge lets the expected lists be written as the row reads.
    std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->left < b->left; });
    QStringList out;
    for (auto* c : row)
        out << c->text;
    return out;
}

// Goes the way a stored form goes in use: look up the form by its list number, read its file,
// build the component tree from the body. The caller owns the returned manager and still has to
// supply the data.
std::unique_ptr<TPipelineMgr> LoadStandard(int listenId)
{
    const TStandardForm* f = FindStandardForm(listenId);
    EXPECT_NE(f, nullptr);
    return ReadFormBody(ReadFormFile(f->file).body);
}

// The cast is unchecked: the pipeline at the index must be a TObjectListPipeline. The standard
// forms used here have theirs at index 1.
TObjectListPipeline* ListPipeline(TPipelineMgr& m, int index = 1)
{
    return static_cast<TObjectListPipeline*>(m.GetPipeline(index));
}

// A constant print time keeps the clock out of the output. Several tests compare encoded pages
// from separate runs, which needs equal options in each run.
TPrintOptions FixedOptions()
{
    TPrintOptions o;
    o.documentName = QStringLiteral("Test");
    o.printDateTime = QDateTime(QDate(2026, 12, 28), QTime(10, 0));
    return o;
}

} // namespace

TEST(ReportEngine, GroupAndReportSumsOfTheTrialBalance)
{
    // The report sums expected below are EB 100 + 0 - 50 = 50, Soll 50.25 + 1000 + 0.5 = 1050.75,
    // Haben 200.10 + 1234.56 = 1434.66 and Saldo 150.25 + 799.90 - 1284.06 = -333.91. The negative
    // values also check the sign in the formatted text.
    auto mgr = LoadStandard(43);
    ListPipeline(*mgr)->SetList({QStringLiteral("Klasse"), QStringLiteral("KlasseBezeichnung"), QStringLiteral("Konto"),
                                    QStringLiteral("Bezeichnung"), QStringLiteral("EB"), QStringLiteral("Soll"),
                                    QStringLiteral("Haben"), QStringLiteral("Saldo")},
        {{0, QStringLiteral("Klasse 0"), QStringLiteral("0100"), QStringLiteral("Grund"), 100.0, 50.25, 0.0, 150.25},
            {0, QStringLiteral("Klasse 0"), QStringLiteral("0200"), QStringLiteral("Gebäude"), 0.0, 1000.0, 200.10, 799.90},
            {2, QStringLiteral("Klasse 2"), QStringLiteral("2000"), QStringLiteral("Kassa"), -50.0, 0.5, 1234.56, -1284.06}});
    TMemoryDevice dev;
    const TPrintResult r = TReportEngine(*mgr).Print(dev, FixedOptions());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Has to be an ASSERT, because the next line indexes the first page.
    ASSERT_EQ(dev.pages.size(), 1u);
    const TReportPage& p = dev.pages[0];
    EXPECT_EQ(CountText(p, QStringLiteral("Summe Klasse")), 2);
    EXPECT_EQ(RowOf(p, QStringLiteral("Summe")),
        (QStringList{QStringLiteral("Summe"), QStringLiteral("50,00"), QStringLiteral("1.050,75"), QStringLiteral("1.434,66"),
            QStringLiteral("-333,91")}));
    // The class footers: the first sums class 0, the second class 2.
    std::vector<int64_t> tops;
    // Relies on the footers being drawn in data order, so tops[0] belongs to class 0 and tops[1]
    // to class 2. Their heights are looked up rather than written down, so the test depends on the
    // column positions of the form but not on its row heights.
    for (const TDrawCommand& c : p.commands)
        if (c.text == QLatin1String("Summe Klasse"))
            tops.push_back(c.top);
    ASSERT_EQ(tops.size(), 2u);
    // Columns at their band positions plus the left margin of 15 mm.
    EXPECT_EQ(TextAt(p, 163, MicronToMm(tops[0])), QStringLiteral("1.050,25"));
    // Class 0 has two accounts: Soll 50.25 + 1000 = 1050.25 and Saldo 150.25 + 799.90 = 950.15.
    // Class 2 has one, so its footer repeats that account's values.
    EXPECT_EQ(TextAt(p, 249, MicronToMm(tops[0])), QStringLiteral("950,15"));
    EXPECT_EQ(TextAt(p, 206, MicronToMm(tops[1])), QStringLiteral("1.234,56"));
    EXPECT_EQ(TextAt(p, 249, MicronToMm(tops[1])), QStringLiteral("-1.284,06"));
    EXPECT_EQ(CountText(p, QStringLiteral("Seite 1 von 1")), 1);
}

namespace {

// A list of 20 amounts 1..20 on pages of 100 mm (10 mm margins, no header or footer): each
// record is a 5 mm row, between a carry-over region above and a subtotal region below it.
struct TCarryReport {
    // Owns the whole component tree; sub and carry only point into it and are valid as long as
    // this manager is.
    std::unique_ptr<TPipelineMgr> mgr = TPipelineMgr::CreateDefault();
    TCppSubtotal* sub = nullptr;
    TCppSubtotal* carry = nullptr;

    // groupSplit is the last record number of group A, later ones belong to B; 99 puts all 20
    // records into A. maxTop and maxTop2 are passed on to the subtotal region in millimetres from
    // the top of the paper, as the cases below show.
    TCarryReport(double maxTop, double maxTop2, int groupSplit)
    {
        mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"));
        TMkReport* rep = mgr->Report();
        rep->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
        rep->SetPaper(100, 100);
        rep->SetMargins(10, 10, 10, 10);
        auto* g = rep->Add<TRGroup>(QStringLiteral("Gruppe"));
        g->SetProp(QStringLiteral("BreakName"), QStringLiteral("Gruppe"));
        auto* band = rep->Add<TRDetailBand>(QStringLiteral("Detail"));
        // The band is laid out in three strips of 5 mm: carry-over at 0, the record at 5, subtotal
        // at 10. A region that does not print takes no room, so an ordinary record uses 5 mm and
        // not 15.
        band->SetProp(QStringLiteral("Height"), 15.0);
        carry = band->Add<TCppSubtotal>(QStringLiteral("Uebertrag"));
        carry->SetBounds(0, 0, 80, 5);
        carry->SetProp(QStringLiteral("AtFirstLine"), true);
        auto* ct = carry->Add<TRLabel>(QStringLiteral("UeText"));
        ct->SetProp(QStringLiteral("Caption"), QStringLiteral("Übertrag"));
        auto* cs = carry->Add<TCppDBCalc>(QStringLiteral("UeSumme"));
        cs->SetBounds(40, 0, 30, 5);
        cs->SetProp(QStringLiteral("DataField"), QStringLiteral("Betrag"));
        // Both sums reset on the same group. If only one did, the carried-over amount would differ
        // from the subtotal on the page before as soon as the group changes.
        cs->SetProp(QStringLiteral("ResetGroup"), QStringLiteral("Gruppe"));
        auto* nr = band->Add<TCppDBText>(QStringLiteral("Nr"));
        nr->SetBounds(0, 5, 20, 5);
        nr->SetProp(QStringLiteral("DataField"), QStringLiteral("Nr"));
        sub = band->Add<TCppSubtotal>(QStringLiteral("Zwischensumme"));
        sub->SetBounds(0, 10, 80, 5);
        sub->SetProp(QStringLiteral("MaxTop"), maxTop);
        sub->SetProp(QStringLiteral("MaxTop2"), maxTop2);
        auto* st = sub->Add<TRLabel>(QStringLiteral("ZsText"));
        st->SetProp(QStringLiteral("Caption"), QStringLiteral("Zwischensumme"));
        auto* ss = sub->Add<TCppDBCalc>(QStringLiteral("ZsSumme"));
        ss->SetBounds(40, 0, 30, 5);
        ss->SetProp(QStringLiteral("DataField"), QStringLiteral("Betrag"));
        ss->SetProp(QStringLiteral("ResetGroup"), QStringLiteral("Gruppe"));
        // Through the stream, as a stored form is: references and partners resolve on load.
        mgr = ReadFormBody(WriteFormBody(*mgr));
        // The assignment above replaced the tree, so the pointers set while building refer to
        // components of the old one. They are looked up again by name in the reloaded tree.
        sub = static_cast<TCppSubtotal*>(mgr->FindComponent(QStringLiteral("Zwischensumme")));
        carry = static_cast<TCppSubtotal*>(mgr->FindComponent(QStringLiteral("Uebertrag")));
        std::vector<QVariantList> rows;
        for (int i = 1; i <= 20; ++i)
            rows.push_back({i, double(i), i <= groupSplit ? QStringLiteral("A") : QStringLiteral("B")});
        // The list goes to the pipeline of the reloaded manager, as that is the one the engine
        // prints from. Each amount equals its record number, so the sum of records a to b is
        // easily checked: 1 to 9 gives 45.
        static_cast<TObjectListPipeline*>(mgr->PipelineByName(QStringLiteral("Daten")))
            ->SetList({QStringLiteral("Nr"), QStringLiteral("Betrag"), QStringLiteral("Gruppe")}, rows);
    }
};

} // namespace

// One parameter set with the expected outcome. rowsPerPage also fixes the number of pages, and
// subtotals has one entry for each page that ends with a subtotal, in page order from the first
// page. It is empty where no subtotal is expected.
struct TCarryCase {
    double maxTop, maxTop2;
    int groupSplit;
    std::vector<int> rowsPerPage;
    std::vector<QString> subtotals; // printed at the bottom of each page but the last
    // An empty list skips the check of the sub-page numbers. The pair {0, 0} stands for a page on
    // which no sub-page number is in force.
    std::vector<std::pair<int, int>> subPages; // SubPageNo/SubPageCount per page
};

namespace {

// Counts record numbers in the first column only. The labels of the two regions start at the same
// left edge, but as words they convert to 0 and drop out; the sums are drawn 40 mm further right.
int RowsOnPage(const TReportPage& p)
{
    int n = 0;
    for (const TDrawCommand& c : p.commands)
        if (c.kind == TDrawKind::Text && c.left == MmToMicron(10) && c.text.toInt() > 0)
            ++n;
    return n;
}

} // namespace

class ReportCarryOver : public ::testing::TestWithParam<TCarryCase> {};

TEST_P(ReportCarryOver, SubtotalAtTheBreakAndCarryOverOnTheNextPage)
{
    // Prints the case once and then checks page by page: the rows, the subtotal at the end, and
    // the same amount at the top of the following page.
    const TCarryCase& c = GetParam();
    TCarryReport rep(c.maxTop, c.maxTop2, c.groupSplit);
    TMemoryDevice dev;
    const TPrintResult r = TReportEngine(*rep.mgr).Print(dev, FixedOptions());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Later lines index rowsPerPage and, where given, subPages by page number, so a different page
    // count has to stop the test here.
    ASSERT_EQ(dev.pages.size(), c.rowsPerPage.size());
    for (size_t i = 0; i < dev.pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const TReportPage& p = dev.pages[i];
        EXPECT_EQ(RowsOnPage(p), c.rowsPerPage[i]);
        // The subtotals list is shorter than the page list in each case, so page i + 1 exists
        // whenever this branch is taken.
        if (i < c.subtotals.size()) {
            EXPECT_EQ(RowOf(p, QStringLiteral("Zwischensumme")), (QStringList{QStringLiteral("Zwischensumme"), c.subtotals[i]}));
            // The next page starts with the same sum carried over.
            EXPECT_EQ(RowOf(dev.pages[i + 1], QStringLiteral("Übertrag")), (QStringList{QStringLiteral("Übertrag"), c.subtotals[i]}));
            // The carry-over must be the first thing below the 10 mm top margin, not just
            // somewhere on the page.
            EXPECT_EQ(TextAt(dev.pages[i + 1], 10, 10), QStringLiteral("Übertrag"));
        } else {
            EXPECT_EQ(CountText(p, QStringLiteral("Zwischensumme")), 0);
        }
        if (i == 0) {
            EXPECT_EQ(CountText(p, QStringLiteral("Übertrag")), 0);
        }
        if (!c.subPages.empty()) {
            // The region answers for 1-based page numbers and keeps its answers after the run has
            // ended, so they can be read here once printing is over.
            EXPECT_EQ(rep.sub->SubPageNo(int(i) + 1), c.subPages[i].first);
            EXPECT_EQ(rep.sub->SubPageCount(int(i) + 1), c.subPages[i].second);
        }
    }
}

// Traced for MaxTop 50: on page 1 row 8 ends at 50, not beyond it, row 9 at 55, so nine rows print
// and sum to 45. On page 2 the carry-over takes 5 mm, row 8 ends at 55, and records 1 to 17 sum to
// 153. With MaxTop2 60 the later pages use that limit: ten rows end at 65, and 1 to 19 sum to 190.
// MaxTop2 0 leaves MaxTop in force on all pages. In the group cases 75 is 13 to 17, and 126 is 10
// to 18.
INSTANTIATE_TEST_SUITE_P(Cases, ReportCarryOver,
    ::testing::Values(
        // Rows end at 10 + 5k mm; the subtotal follows the first row that ends beyond MaxTop.
        TCarryCase{50, 0, 99, {9, 8, 3}, {QStringLiteral("45,00"), QStringLiteral("153,00")}, {{0, 0}, {2, 3}, {3, 3}}},
        TCarryCase{50, 60, 99, {9, 10, 1}, {QStringLiteral("45,00"), QStringLiteral("190,00")}, {{0, 0}, {2, 3}, {3, 3}}},
        // MaxTop 0: never a subtotal, the pages break by their height (16 rows of 5 mm).
        TCarryCase{0, 0, 99, {16, 4}, {}, {{0, 0}, {0, 0}}},
        // The group changes after record 12: no subtotal at that page end; the sums restart.
        // The group changes after record 12: the sums and sub-pages restart with group B.
        TCarryCase{50, 0, 12, {9, 8, 3}, {QStringLiteral("45,00"), QStringLiteral("75,00")}, {{0, 0}, {2, 2}, {2, 2}}},
        // Record 10 starts group B: no subtotal after record 9; the first row of B ends the page.
        TCarryCase{50, 0, 9, {10, 8, 2}, {QStringLiteral("10,00"), QStringLiteral("126,00")}, {{0, 0}, {2, 3}, {3, 3}}}));

TEST(ReportEngine, CarryOverValuesInThePreviewCacheMatchThePrint)
{
    TCarryReport rep(50, 0, 99);
    TReportEngine engine(*rep.mgr);
    TMemoryDevice dev;
    ASSERT_TRUE(engine.Print(dev, FixedOptions()).ok);
    // With room for a single page the engine has to generate pages again instead of handing out
    // stored ones. Asking for page 3 first, and once more at the end, shows that its sums do not
    // depend on which pages were shown before.
    engine.SetCacheLimit(1);
    ASSERT_TRUE(engine.Prepare(FixedOptions()));
    ASSERT_EQ(engine.PageCount(), 3);
    // Pages generated out of order from their saved states give the printed pages.
    for (int n : {3, 1, 2, 3}) {
        const TReportPage* p = engine.GetPage(n);
        ASSERT_NE(p, nullptr);
        // Comparing the encoded form covers the complete page, not just its texts, so a wrong
        // carry-over as well as a shifted command would show up.
        EXPECT_EQ(EncodePage(*p), EncodePage(dev.pages[size_t(n - 1)])) << n;
    }
    // Page numbers run from 1 to PageCount; a number past the end gives a null pointer.
    EXPECT_EQ(engine.GetPage(4), nullptr);
}

namespace {

// Rows R1..R3 and columns C1..C5; the cell of row r and column c reads r*10 + c, except row 2
// column 2, which the list prints with a trailing minus ("1.234,00-").
struct TCrossReport {
    std::unique_ptr<TPipelineMgr> mgr = TPipelineMgr::CreateDefault();

    // The defaults make the table too wide for one pass: at 130 mm only four of the five columns
    // fit beside the row labels and the subtotal. The counts are captured by value because the
    // lambdas are called long after the constructor has returned.
    explicit TCrossReport(int rowCount = 3, int colCount = 5, double paperWidth = 130)
    {
        auto* rows = mgr->Add<TObjectPipeline>(QStringLiteral("Zeilen"));
        rows->Bind({QStringLiteral("Name")}, [rowCount] { return rowCount; },
            [](int r, const QString&) { return QVariant(QStringLiteral("R%1").arg(r + 1)); });
        auto* cols = mgr->Add<TObjectPipeline>(QStringLiteral("Spalten"));
        cols->Bind({QStringLiteral("Name"), QStringLiteral("Wert")}, [colCount] { return colCount; },
            [rows](int c, const QString& field) -> QVariant {
                if (field == QLatin1String("Name"))
                    return QStringLiteral("C%1").arg(c + 1);
                // The column pipeline supplies the cell for whatever row the row pipeline stands
                // on, so the cross table must position the rows before it reads a value. Bookmark
                // counts from 0: in the third row, r is 3, and column index 3 gives 3 * 10 + 3 + 1
                // = 34.
                const int r = rows->Bookmark() + 1;
                if (r == 2 && c == 1)
                    return QStringLiteral("1.234,00-");
                return QString::number(r * 10 + c + 1);
            });
        TCppRegionCT* ct = AddCrossTable(*mgr, paperWidth, 297,
            {"SummeXDrucken", "SummeYDrucken", "ZwischensummeXDrucken", "UebertragXDrucken"});
        ct->SetProp(QStringLiteral("LabelFieldX"), QStringLiteral("Name"));
        ct->SetProp(QStringLiteral("LabelFieldY"), QStringLiteral("Name"));
    }
};

} // namespace

TEST(ReportCrossTab, PassesCarryTheRowSumsAndSumEveryColumnOnce)
{
    TCrossReport rep;
    // The manager is a single instance shared by the whole program. Without the reset, a position
    // left by an earlier cross table would make the first pass start at the wrong column.
    TCppRegionCTMgr& m = TCppRegionCTMgr::Instance();
    m.Reset();
    m.Optimized = true;
    std::vector<TReportPage> passes;
    // Each pass prints the same report again with a new engine and device. NextPage is asked after
    // the print, when it is known how far the columns got, and says whether another pass is
    // needed.
    for (bool more = true; more;) {
        TMemoryDevice dev;
        const TPrintResult r = TReportEngine(*rep.mgr).Print(dev, FixedOptions());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(dev.pages.size(), 1u);
        passes.push_back(dev.pages[0]);
        more = m.NextPage();
        // Stops the loop if NextPage keeps asking for more; two passes are expected.
        ASSERT_LE(passes.size(), 3u);
    }
    m.Reset();
    ASSERT_EQ(passes.size(), 2u);
    const TReportPage& p1 = passes[0];
    // Label row and column, four columns, the row subtotal at the right edge.
    EXPECT_EQ(TextAt(p1, 30, 10), QStringLiteral("C1"));
    EXPECT_EQ(TextAt(p1, 90, 10), QStringLiteral("C4"));
    EXPECT_EQ(TextAt(p1, 10, 15), QStringLiteral("R1"));
    EXPECT_EQ(TextAt(p1, 30, 15), QStringLiteral("11"));
    EXPECT_EQ(TextAt(p1, 50, 20), QStringLiteral("1.234,00-"));
    // The row subtotals add the four columns of this pass: 11 + 12 + 13 + 14 = 50, 21 - 1234 + 23
    // + 24 = -1166 and 31 + 32 + 33 + 34 = 130. The second one shows that a trailing minus is read
    // as a negative value.
    EXPECT_EQ(TextAt(p1, 110, 15), QStringLiteral("50,00"));
    EXPECT_EQ(TextAt(p1, 110, 20), QStringLiteral("-1.166,00"));
    EXPECT_EQ(TextAt(p1, 110, 25), QStringLiteral("130,00"));
    // Column totals after the last row.
    EXPECT_EQ(TextAt(p1, 30, 30), QStringLiteral("63,00"));
    // Column 2 is 12 - 1234 + 32 = -1190. The corner value -986 is reached both ways, over the row
    // subtotals (50 - 1166 + 130) and over the column totals.
    EXPECT_EQ(TextAt(p1, 50, 30), QStringLiteral("-1.190,00"));
    EXPECT_EQ(TextAt(p1, 90, 30), QStringLiteral("72,00"));
    EXPECT_EQ(TextAt(p1, 110, 30), QStringLiteral("-986,00"));
    const TReportPage& p2 = passes[1];
    // The carry-over column of pass 1, the last column, the row totals over all columns.
    EXPECT_EQ(TextAt(p2, 30, 10), QStringLiteral("C5"));
    // Pass 2 has the carried-over sums in place of the row labels. Row 1 goes on from 50 with its
    // last cell 15 to 65, and the bottom line from -986 with 15 + 25 + 35 = 75 to -911. Counting a
    // column twice, or dropping the carried sum, would break these values.
    EXPECT_EQ(TextAt(p2, 10, 15), QStringLiteral("50,00"));
    EXPECT_EQ(TextAt(p2, 30, 15), QStringLiteral("15"));
    EXPECT_EQ(TextAt(p2, 50, 15), QStringLiteral("65,00"));
    EXPECT_EQ(TextAt(p2, 50, 20), QStringLiteral("-1.141,00"));
    EXPECT_EQ(TextAt(p2, 50, 25), QStringLiteral("165,00"));
    EXPECT_EQ(TextAt(p2, 10, 30), QStringLiteral("-986,00"));
    EXPECT_EQ(TextAt(p2, 30, 30), QStringLiteral("75,00"));
    EXPECT_EQ(TextAt(p2, 50, 30), QStringLiteral("-911,00"));
}

// The sums of a cross table add the cells' decimal values: three rows of 1,005 sum to 3,015
// and print 3,02 (a double sum is 3.0149999999999997 and printed 3,01); the row's own sum of
// two such cells is 2,01.
TEST(ReportCrossTab, SumsAddTheDecimalValuesOfTheCells)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* rows = mgr->Add<TObjectPipeline>(QStringLiteral("Zeilen"));
    rows->Bind({QStringLiteral("Name")}, [] { return 3; }, [](int r, const QString&) { return QVariant(QStringLiteral("R%1").arg(r + 1)); });
    auto* cols = mgr->Add<TObjectPipeline>(QStringLiteral("Spalten"));
    cols->Bind({QStringLiteral("Name"), QStringLiteral("Wert")}, [] { return 2; }, [](int c, const QString& field) -> QVariant {
        return field == QLatin1String("Name") ? QVariant(QStringLiteral("C%1").arg(c + 1)) : QVariant(QStringLiteral("1,005"));
    });
    // The paper is wide enough for both columns and the row sums, so one print holds the entire
    // table.
    AddCrossTable(*mgr, 210, 297, {"SummeXDrucken", "SummeYDrucken"});
    TCppRegionCTMgr& m = TCppRegionCTMgr::Instance();
    m.Reset();
    TMemoryDevice dev;
    ASSERT_TRUE(TReportEngine(*mgr).Print(dev, FixedOptions()).ok);
    m.Reset();
    ASSERT_EQ(dev.pages.size(), 1u);
    QStringList texte;
    for (const TDrawCommand& d : dev.pages[0].commands)
        if (d.kind == TDrawKind::Text)
            texte << d.text;
    // 3,02 is expected once per column, 2,01 once per row. The grand total must come from the
    // unrounded values: 6 * 1.005 = 6.03, while adding the two printed column totals would give
    // 6,04.
    EXPECT_EQ(texte.count(QStringLiteral("3,02")), 2) << texte.join(u'|').toStdString();
    EXPECT_EQ(texte.count(QStringLiteral("2,01")), 3) << texte.join(u'|').toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("6,03"))) << "the total of the totals: 6,030";
}

TEST(ReportCrossTab, NarrowTableIsOnePass)
{
    TCrossReport rep(2, 2, 210);
    TCppRegionCTMgr& m = TCppRegionCTMgr::Instance();
    m.Reset();
    TMemoryDevice dev;
    ASSERT_TRUE(TReportEngine(*rep.mgr).Print(dev, FixedOptions()).ok);
    // After a run whose columns all fitted, the manager holds -1 here and NextPage reports that
    // nothing is left to print.
    EXPECT_EQ(m.letzteAnzahlX, -1);
    EXPECT_FALSE(m.NextPage());
    m.Reset();
}

TEST(ReportCrossTab, CellNumbers)
{
    struct TCase { const char* text; bool ok; double value; };
    for (const TCase& c : {TCase{"1.234,56", true, 1234.56}, TCase{"1.234,00-", true, -1234}, TCase{"-5", true, -5},
             TCase{"1E3", true, 1000}, TCase{"", false, 0}, TCase{"12 Stk", false, 0}, TCase{"abc", false, 0}}) {
        // Starts at a value that no case expects. A rejected text must therefore set the result to
        // 0 and not leave it as it was.
        double v = 99;
        EXPECT_EQ(ParseCellNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(FormatNumber(-1234567.891, QStringLiteral("#,##0.00")), QStringLiteral("-1.234.567,89"));
    // A negative value that rounds to zero prints without its sign; "-0,00" would be wrong.
    EXPECT_EQ(FormatNumber(-0.001, QStringLiteral("#,##0.00")), QStringLiteral("0,00"));
    EXPECT_EQ(FormatNumber(5, QStringLiteral("0")), QStringLiteral("5"));
}

namespace {
// Makes n customers with account numbers from 200000 upwards. The name contains an ampersand and
// umlauts so that escaping and character encoding are put to the test, and the balance runs from
// negative to positive: record 7 has 7 * 1.5 - 20 = -9.50.
std::unique_ptr<TPipelineMgr> CustomerList(int n)
{
    auto mgr = LoadStandard(9);
    std::vector<QVariantList> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({200000 + i, QStringLiteral("Müller & Söhne %1").arg(i), QStringLiteral("1010"),
            QStringLiteral("Wien"), double(i) * 1.5 - 20});
    ListPipeline(*mgr)->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Name"), QStringLiteral("PLZ"),
                                    QStringLiteral("Ort"), QStringLiteral("Saldo")}, rows);
    return mgr;
}
} // namespace

TEST(ReportDevices, CustomerListToEveryFileFormat)
{
    auto mgr = CustomerList(120);
    qktest::TempFolder dir;
    // This run is the reference: the files written below are measured against its page count, the
    // archive against its pages.
    TMemoryDevice mem;
    const TPrintResult base = TReportEngine(*mgr).Print(mem, FixedOptions());
    ASSERT_TRUE(base.ok);
    ASSERT_GE(mem.pages.size(), 3u);
    EXPECT_EQ(mem.pages[0].pageCount, int(mem.pages.size()));
    EXPECT_EQ(CountText(mem.pages[1], QStringLiteral("Seite 2 von %1").arg(mem.pages.size())), 1);

    const QString pdf = dir.file(QStringLiteral("liste.pdf"));
    auto d1 = CreatePdfDevice(pdf);
    ASSERT_TRUE(TReportEngine(*mgr).Print(*d1, FixedOptions()).ok) << d1->Error().toStdString();
    EXPECT_TRUE(qktest::readAll(pdf).startsWith("%PDF"));
    // Outside readers see the pages and their texts.
    if (const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext")); !tool.isEmpty()) {
        QProcess p;
        p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("Kundenliste")));
        EXPECT_TRUE(out.contains(QStringLiteral("Müller & Söhne 7"))) << out.left(600).toStdString();
        // pdftotext ends each page with a form feed, so their number is the number of pages.
        EXPECT_EQ(out.count(QLatin1Char('\f')), int(mem.pages.size()));
    }

    const QString html = dir.file(QStringLiteral("liste.html"));
    auto d2 = CreateHtmlDevice(html);
    ASSERT_TRUE(TReportEngine(*mgr).Print(*d2, FixedOptions()).ok);
    const QString h = QString::fromUtf8(qktest::readAll(html));
    EXPECT_TRUE(h.contains(QStringLiteral("Müller &amp; Söhne 7")));
    EXPECT_EQ(h.count(QStringLiteral("class=\"page\"")), int(mem.pages.size()));
    if (const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint")); !tool.isEmpty()) {
        QProcess p;
        p.start(tool, {QStringLiteral("--html"), QStringLiteral("--noout"), html});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The error output is still there to be read: the message streamed in the line above is
        // evaluated only when that check fails.
        EXPECT_TRUE(p.readAllStandardError().isEmpty());
    }

    const QString txt = dir.file(QStringLiteral("liste.txt"));
    auto d3 = CreateTextDevice(txt, ';');
    ASSERT_TRUE(TReportEngine(*mgr).Print(*d3, FixedOptions()).ok);
    const QByteArray t = qktest::readAll(txt);
    // The separated text is written in a single-byte encoding, with \xfc and \xf6 for the umlauts,
    // and with CRLF line ends. The letters that follow the escapes are not hex digits, so each
    // escape ends after two.
    EXPECT_TRUE(t.contains("200007;M\xfcller & S\xf6hne 7;1010;Wien;-9,50\r\n")) << t.left(400).toStdString();

    const QString fixed = dir.file(QStringLiteral("fest.txt"));
    auto d4 = CreateTextDevice(fixed, 0);
    ASSERT_TRUE(TReportEngine(*mgr).Print(*d4, FixedOptions()).ok);
    // Checks only that the account number arrives, not the column positions.
    EXPECT_TRUE(qktest::readAll(fixed).contains("200007"));

    const QString zda = dir.file(QStringLiteral("liste.zda"));
    auto d5 = CreateArchiveDevice(zda);
    ASSERT_TRUE(TReportEngine(*mgr).Print(*d5, FixedOptions()).ok);
    std::vector<TReportPage> back;
    QString error;
    ASSERT_TRUE(ReadArchiveFile(zda, back, error)) << error.toStdString();
    ASSERT_EQ(back.size(), mem.pages.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(EncodePage(back[i]), EncodePage(mem.pages[i]));
    // A damaged archive is an error.
    QByteArray z = qktest::readAll(zda);
    z.chop(10);
    QFile f(zda);
    // WriteOnly truncates the existing file, so the last ten bytes are really gone. The file is
    // closed before it is read again, so that no data is left in the buffer.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(z);
    f.close();
    EXPECT_FALSE(ReadArchiveFile(zda, back, error));
}

// A run of one pass learns its page total only at its end: every page still goes out with it,
// also when only some pages are chosen, and the PDF an outside reader opens says it too.
TEST(ReportEngine, ARunOfOnePassPrintsTheRealPageTotalOnEveryPage)
{
    // Both settings must lead to the same pages. With two passes the total is known before the
    // pages are output; with one it has to be filled in afterwards.
    for (const char* pass : {"psOnePass", "psTwoPass"}) {
        SCOPED_TRACE(pass);
        auto mgr = CustomerList(130);
        mgr->Report()->SetProp(QStringLiteral("PassSetting"), QString::fromLatin1(pass));
        // The two variables join the page footer the form already has, at different left
        // positions. One prints page and total as "2/5", the other the total alone, so the total
        // is checked in three forms together with "Seite 2 von 5".
        auto* fuss = mgr->Report()->Band(TRFooterBand::StaticClass());
        ASSERT_NE(fuss, nullptr);
        auto* kurz = fuss->Add<TRSystemVariable>(QStringLiteral("SeiteKurz"));
        kurz->SetProp(QStringLiteral("Left"), 100.0);
        kurz->SetProp(QStringLiteral("VarType"), QStringLiteral("vtPageSetDesc"));
        auto* gesamt = fuss->Add<TRSystemVariable>(QStringLiteral("Gesamt"));
        gesamt->SetProp(QStringLiteral("Left"), 130.0);
        gesamt->SetProp(QStringLiteral("VarType"), QStringLiteral("vtPageCount"));
        TMemoryDevice mem;
        const TPrintResult r = TReportEngine(*mgr).Print(mem, FixedOptions());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const int n = int(mem.pages.size());
        ASSERT_GE(n, 3);
        EXPECT_EQ(r.pageCount, n);
        for (int i = 0; i < n; ++i) {
            const TReportPage& page = mem.pages[size_t(i)];
            EXPECT_EQ(page.pageCount, n);
            EXPECT_EQ(CountText(page, QStringLiteral("Seite %1 von %2").arg(i + 1).arg(n)), 1) << i + 1;
            EXPECT_EQ(CountText(page, QStringLiteral("%1/%2").arg(i + 1).arg(n)), 1) << i + 1;
            EXPECT_EQ(CountText(page, QString::number(n)), 1) << i + 1;
            for (const TDrawCommand& c : page.commands) {
                // A question mark stands in for the total as long as it is unknown. Neither it nor
                // the pending flag may remain in a page that reaches the device.
                EXPECT_FALSE(c.text.endsWith(QLatin1Char('?'))) << c.text.toStdString();
                EXPECT_FALSE(c.pageTotalPending);
            }
        }
        // Pages chosen from the middle: of the whole run's total.
        TPrintOptions einige = FixedOptions();
        // The total refers to the complete run, not to the selection: the second page delivered
        // here is page 3 of n, not of 2.
        einige.pages = {2, 3};
        TMemoryDevice teil;
        ASSERT_TRUE(TReportEngine(*mgr).Print(teil, einige).ok);
        ASSERT_EQ(teil.pages.size(), 2u);
        EXPECT_EQ(CountText(teil.pages[1], QStringLiteral("Seite 3 von %1").arg(n)), 1);
        // Without the tool only the PDF part is left out; the loop goes on with the next pass
        // setting.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            continue;
        qktest::TempFolder dir;
        const QString pdf = dir.file(QStringLiteral("liste.pdf"));
        auto dev = CreatePdfDevice(pdf);
        ASSERT_TRUE(TReportEngine(*mgr).Print(*dev, FixedOptions()).ok) << dev->Error().toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (int i = 1; i <= n; ++i)
            EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(i).arg(n))) << i;
        EXPECT_FALSE(text.contains(QStringLiteral("von ?")));
    }
}

TEST(ReportDevices, FailingDeviceIsAnErrorAndLeavesNoFile)
{
    auto mgr = CustomerList(10);
    auto d = CreatePdfDevice(QStringLiteral("/nonexistent-folder/x/liste.pdf"));
    const TPrintResult r = TReportEngine(*mgr).Print(*d, FixedOptions());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());

    // A device failing in the middle: the file it started is not left behind.
    class TFailAt2 : public TReportDevice {
    public:
        bool Start(const QString&) override { return true; }
        // Page 1 is accepted; from page 2 on the right side of the || runs and records the
        // message. The 200 customers make sure that a second page is reached.
        bool Page(const TReportPage& p) override { return p.absolutePageNo < 2 || Fail(QStringLiteral("Papierstau")); }
        bool Finish() override { return true; }
    } failing;
    auto big = CustomerList(200);
    const TPrintResult r2 = TReportEngine(*big).Print(failing, FixedOptions());
    EXPECT_FALSE(r2.ok);
    EXPECT_EQ(r2.error, QStringLiteral("Papierstau"));

    qktest::TempFolder dir;
    const QString fn = dir.file(QStringLiteral("leer.pdf"));
    auto empty = TPipelineMgr::CreateDefault();
    // Taking the report out of the manager leaves nothing to print. Print must report failure, and
    // the PDF device must not leave an empty file behind.
    empty->TakeChild(empty->Report());
    auto d2 = CreatePdfDevice(fn);
    EXPECT_FALSE(TReportEngine(*empty).Print(*d2, FixedOptions()).ok);
    EXPECT_FALSE(QFileInfo::exists(fn));
}

TEST(ReportDevices, PageSelectionAndLinks)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* data = mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"));
    data->SetList({QStringLiteral("Text"), QStringLiteral("Ziel"), QStringLiteral("Anker")},
        {{QStringLiteral("Beleg 1"), QStringLiteral("-OeffneBeleg,4711"), QStringLiteral("B1")}});
    TMkReport* rep = mgr->Report();
    rep->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
    auto* band = rep->Add<TRDetailBand>(QStringLiteral("Detail"));
    auto* url = band->Add<TCppDBURLLabel>(QStringLiteral("Link"));
    url->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    // URL and AnchorName hold field names, not values: the commands checked below carry the
    // contents of the fields Ziel and Anker from the current record.
    url->SetProp(QStringLiteral("URL"), QStringLiteral("Ziel"));
    auto* anchor = band->Add<TCppDBAnchorLabel>(QStringLiteral("Anker"));
    anchor->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    anchor->SetProp(QStringLiteral("AnchorName"), QStringLiteral("Anker"));
    TPrintOptions screen = FixedOptions();
    screen.toScreen = true;
    TMemoryDevice dev;
    ASSERT_TRUE(TReportEngine(*mgr).Print(dev, screen).ok);
    ASSERT_EQ(dev.pages.size(), 1u);
    const auto& cmds = dev.pages[0].commands;
    // One record with two labels gives exactly two commands, in the order the labels were added:
    // the link first, then the anchor.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].link, QStringLiteral("-OeffneBeleg,4711"));
    EXPECT_TRUE(cmds[0].font.underline);
    EXPECT_EQ(cmds[0].font.color, 0x0000FFu);
    EXPECT_EQ(cmds[1].anchor, QStringLiteral("B1"));
    // Not on the screen and without a link for other devices: drawn as loaded.
    TMemoryDevice paper;
    // Prints the same report object a second time. The underline set for the screen must not stick
    // to the label, or it would show up on paper here.
    ASSERT_TRUE(TReportEngine(*mgr).Print(paper, FixedOptions()).ok);
    EXPECT_FALSE(paper.pages[0].commands[0].font.underline);

    auto list = CustomerList(200);
    TPrintOptions some = FixedOptions();
    some.pages = {2, 3};
    TMemoryDevice sel;
    ASSERT_TRUE(TReportEngine(*list).Print(sel, some).ok);
    ASSERT_EQ(sel.pages.size(), 2u);
    // A selected page keeps its number from the full run; it is not counted anew from 1.
    EXPECT_EQ(sel.pages[0].absolutePageNo, 2);
}

TEST(ReportEngine, SubPageNumbersReadWhilePrinting)
{
    TCarryReport rep(50, 0, 99);
    // The page footer asks the report functions for the sub-page number and count.
    auto* footer = rep.mgr->Report()->Add<TRFooterBand>(QStringLiteral("Fuss"));
    footer->SetProp(QStringLiteral("Height"), 0.0);
    auto* t = footer->Add<TCppDBText>(QStringLiteral("SubSeite"));
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("SubSeite"));
    TPipelineMgr* mgr = rep.mgr.get();
    // The evaluator is stored in the manager it refers to, so the captured plain pointer lives as
    // long as it is needed. For other expressions, or when no subtotal is current, it returns an
    // empty text.
    mgr->SetEvaluator([mgr](const QString& expr, const TDataPipeline*) {
        const TCppSubtotal* s = TCppSubtotal::Current();
        if (expr != QLatin1String("SubSeite") || !s)
            return QString();
        return QStringLiteral("%1/%2").arg(s->SubPageNo(mgr->printingPage)).arg(s->SubPageCount(mgr->printingPage));
    });
    TMemoryDevice dev;
    ASSERT_TRUE(TReportEngine(*rep.mgr).Print(dev, FixedOptions()).ok);
    ASSERT_EQ(dev.pages.size(), 3u);
    EXPECT_EQ(CountText(dev.pages[0], QStringLiteral("0/0")), 1);
    // Page 2 already shows the count 3, so the number of sub-pages has to be known before the last
    // page is output.
    EXPECT_EQ(CountText(dev.pages[1], QStringLiteral("2/3")), 1);
    EXPECT_EQ(CountText(dev.pages[2], QStringLiteral("3/3")), 1);
    // The page number is in force only while printing and is back at 0 after the run.
    EXPECT_EQ(mgr->printingPage, 0);
}

// A group that starts each customer on a page of its own with ResetPageNo makes each customer a
// document: its pages count from 1 again, and with relative switching each document's first page
// takes the first tray; cached pages made again from their checkpoints keep their numbers.
TEST(ReportEngine, AGroupThatResetsThePageNumberStartsADocumentWithTheFirstTray)
{
    auto mgr = CustomerList(3);
    TMkReport* r = mgr->Report();
    auto* g = r->Add<TRGroup>(QStringLiteral("Brief"));
    g->SetProp(QStringLiteral("BreakName"), QStringLiteral("Kontonummer"));
    g->SetProp(QStringLiteral("DataPipeline"), ListPipeline(*mgr)->Name());
    g->SetProp(QStringLiteral("NewPage"), true);
    // A header of 100 mm and a footer of 150 mm do not fit on one page together with the
    // customer's row. Each customer therefore takes two pages, which gives six in all and a second
    // page to check the tray on.
    g->Add<TRGroupHeaderBand>(QStringLiteral("BriefKopf"))->SetProp(QStringLiteral("Height"), 100.0);
    g->Add<TRGroupFooterBand>(QStringLiteral("BriefFuss"))->SetProp(QStringLiteral("Height"), 150.0);
    // The group and its bands were added after the form had been loaded, so the fix-up is called
    // here by hand, before the first print.
    FixupPMgr(*mgr);
    r->SetBinNames(QStringLiteral("tray-1"), QStringLiteral("tray-2"));
    // Expected page number and tray for each of the six pages. With reset and absolute switching
    // the numbers restart, but only the very first page takes tray-1. Without reset the relative
    // numbers run on from 1 to 6, so even relative switching uses the first tray just once.
    struct {
        bool reset, absolut;
        std::vector<int> relativ;
        std::vector<const char*> schacht;
    } const faelle[] = {
        {true, false, {1, 2, 1, 2, 1, 2}, {"tray-1", "tray-2", "tray-1", "tray-2", "tray-1", "tray-2"}},
        {true, true, {1, 2, 1, 2, 1, 2}, {"tray-1", "tray-2", "tray-2", "tray-2", "tray-2", "tray-2"}},
        {false, false, {1, 2, 3, 4, 5, 6}, {"tray-1", "tray-2", "tray-2", "tray-2", "tray-2", "tray-2"}},
    };
    for (const auto& f : faelle) {
        // Both properties are set in every round, so no case depends on the one before. The
        // preview engine is made after this, as its checkpoints have to belong to the current
        // settings.
        g->SetProp(QStringLiteral("ResetPageNo"), f.reset);
        r->SetProp(QStringLiteral("BinSwitchingUseAbsolutPageNo"), f.absolut);
        TMemoryDevice mem;
        ASSERT_TRUE(TReportEngine(*mgr).Print(mem, FixedOptions()).ok);
        ASSERT_EQ(mem.pages.size(), f.relativ.size()) << f.reset << f.absolut;
        TReportEngine cached(*mgr);
        ASSERT_TRUE(cached.Prepare(FixedOptions()));
        for (size_t i = 0; i < mem.pages.size(); ++i) {
            EXPECT_EQ(mem.pages[i].relativePageNo, f.relativ[i]) << f.reset << f.absolut << i;
            EXPECT_EQ(mem.pages[i].binName, QString::fromLatin1(f.schacht[i])) << f.reset << f.absolut << i;
        }
        // Backwards, so that each page is made again from its own checkpoint.
        for (int i = int(mem.pages.size()); i >= 1; --i) {
            const TReportPage* p = cached.GetPage(i);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->relativePageNo, f.relativ[size_t(i - 1)]) << f.reset << f.absolut << i;
            EXPECT_EQ(p->binName, QString::fromLatin1(f.schacht[size_t(i - 1)])) << f.reset << f.absolut << i;
        }
    }
}
