/*
 * Runs the two global list view hooks against real widgets: ListViewRefreshHook measures row
 * heights again after a font change, ListViewFitHook then matches the row count and the dummy
 * column to the window. SetUp installs them through InstallControlFormHooks, and TearDown clears
 * them because they are globals that would outlast the test. One test takes a browse form's record
 * list through both steps in order, the other calls them on lists of other kinds.
 */
#include "ExampleForms.h"

#include "base/controls/CCtrlsListView.h"
#include "base/controls/FormHooks.h"
#include "base/controls/MkCListView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

namespace {

class ListViewHooksTest : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InstallControlFormHooks();
    }
    void TearDown() override
    {
        // The QPointer gives null if no form was created or it has already gone, and deleting null
        // does nothing.
        delete browse.data();
        ListViewRefreshHook = nullptr;
        ListViewFitHook = nullptr;
        SecurityStyleColor = nullptr;
        SecurityOverlayPicture = nullptr;
        ExampleFormsTest::TearDown();
    }
    static void Enlarge(QWidget* w)
    {
        // pointSize() is -1 for a font set in pixels, so the doubling needs a font sized in
        // points.
        QFont f = w->font();
        f.setPointSize(f.pointSize() * 2);
        w->setFont(f);
        QApplication::processEvents();
    }
    QPointer<TExKontoBrowse> browse;
};

TEST_F(ListViewHooksTest, RescaledRecordListMeasuresItsRowsAgainAndFitsItsWindow)
{
    ASSERT_TRUE(ListViewRefreshHook);
    ASSERT_TRUE(ListViewFitHook);
    BeginTransaction();
    for (int i = 1; i <= 30; ++i)
        InsertKonto(i, QStringLiteral("Konto %1").arg(i), QStringLiteral("Ort"));
    EndTransaction();
    browse = TFormBase::CreateForm<TExKontoBrowse>();
    browse->resize(560, 320);
    browse->Show();
    QApplication::processEvents();
    TMkCListView* lv = browse->lvData;
    const int oldRow = lv->GetRowHeight();
    const int oldRows = lv->Scroll()->MaxRows();
    ASSERT_GT(oldRows, 3);
    // There are 30 records, but the list holds just as many items as rows fit.
    ASSERT_EQ(lv->ItemCount(), oldRows);

    // The larger font alone leaves the measured heights and the window as they were.
    Enlarge(lv);
    EXPECT_EQ(lv->GetRowHeight(), oldRow);
    ListViewRefreshHook(lv);
    const int newRow = lv->GetRowHeight();
    EXPECT_GT(newRow, oldRow);
    EXPECT_EQ(lv->Scroll()->MaxRows(), oldRows) << "refreshing does not fit";

    ListViewFitHook(lv);
    const int rows = lv->Scroll()->MaxRows();
    EXPECT_LT(rows, oldRows);
    // With a height of 300, a header of 30 and rows of 40 this is (300 - 30 - 2) / 40 = 6, so 5 to
    // 7 rows pass.
    EXPECT_NEAR(rows, (lv->height() - lv->GetHeaderHeight() - 2) / newRow, 1);
    EXPECT_EQ(lv->ItemCount(), rows) << "surplus rows are dropped";
    // The dummy column takes what the real columns leave, no more.
    EXPECT_GT(lv->GetDummyColWidth(), 0);
    EXPECT_LE(lv->GetAllColWidth() + lv->GetDummyColWidth(), lv->width());
}

TEST_F(ListViewHooksTest, EachHookIgnoresListsNotOfItsKind)
{
    QWidget host;
    auto* plain = new TCListView(&host);
    plain->setColumnCount(2);
    plain->header()->resizeSection(0, 70);
    plain->header()->resizeSection(1, 30);
    auto* foreign = new QTreeWidget(&host);
    foreign->setColumnCount(1);
    host.resize(400, 300);
    host.show();
    QApplication::processEvents();

    const int oldRow = plain->GetRowHeight();
    Enlarge(plain);
    // Fitting comes before refreshing here, so a row height changed by the fit hook itself would
    // show.
    ListViewFitHook(plain);
    EXPECT_EQ(plain->GetRowHeight(), oldRow) << "a plain list is not fitted";
    EXPECT_EQ(plain->header()->sectionSize(0), 70);
    EXPECT_EQ(plain->header()->sectionSize(1), 30);
    ListViewRefreshHook(plain);
    EXPECT_GT(plain->GetRowHeight(), oldRow) << "but measured again";

    const int foreignWidth = foreign->header()->sectionSize(0);
    ListViewRefreshHook(foreign);
    ListViewFitHook(foreign);
    EXPECT_EQ(foreign->header()->sectionSize(0), foreignWidth);
    EXPECT_EQ(foreign->columnCount(), 1);
}

} // namespace
