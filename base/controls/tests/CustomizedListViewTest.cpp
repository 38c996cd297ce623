/*
 * Drives an example account browse through its customizable list columns: hiding, adding, moving,
 * exporting, permission filters, colour rules and stored widths. The fixture inserts three
 * records, keeps the profiles in one memory buffer and follows the open browse with a QPointer. A
 * layout is either written into the stored form state before opening or changed afterwards through
 * the column menu, the hooks or direct calls; the outcome is then read back from captions, cell
 * texts and bound names. Much of the configuration is static or global, so TearDown resets it once
 * the browse is gone.
 */
#include "ExampleForms.h"

#include "base/controls/CustomizedListView.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/Filters.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

namespace {

constexpr TColor kGreen = 0x008000;
constexpr TColor kNavy = 0x800000;

// Hides the listed account numbers from the user; every table of the example has permissions.
class TFakeRestrictions : public IDataRestrictions {
public:
    bool CanEditTableRestrictions(const QString&, const QString&) override { return false; }
    bool CanEditRecordRestrictions(TRecord*) override { return false; }
    bool TableHasRestrictions(const QString& dictName, const QString& tableName) override
    {
        // Keeps each question as dictionary and table joined by a dot, such as "Beispiel.ExKonto",
        // so that a test can check which table the list asked about.
        asked << dictName + QLatin1Char('.') + tableName;
        return tableName == QLatin1String("ExKonto");
    }
    void EditRestrictions(const QString&, const QString&, TFormBase*) override { }
    void AddRestrictions(const QString&, const QString&, TFormBase*) override { }
    void GetRecordRestriction(TRecord* record, bool& hidden, bool& readOnly) override
    {
        // A record of another class gives null here and is reported as visible, whatever
        // hiddenNumbers holds.
        auto* k = dynamic_cast<TExKonto*>(record);
        const int32_t nr = k ? k->KontoNr() : 0;
        hidden = k && hiddenNumbers.contains(nr);
        readOnly = false;
    }
    QList<int32_t> hiddenNumbers;
    QStringList asked;
};

// Counts both kinds of click in one number: a plain export adds 1 and a formatted one 100, so 101
// means one of each.
class TFakeExport : public TCustomizedListViewExport {
public:
    explicit TFakeExport(bool excel, int* clicks) : m_excel(excel), m_clicks(clicks) { }
    bool IsExcelRegistered() override { return m_excel; }
    void miExportClick(QObject*) override { *m_clicks += 1; }
    void miExportFormatedClick(QObject*) override { *m_clicks += 100; }

private:
    bool m_excel;
    // Borrowed from the test, not owned. Export objects made for successive browses can share one
    // counter, so their clicks add up.
    int* m_clicks;
};

// A browse whose own filter accepts every record and counts its calls.
class TFilteredKontoBrowse : public TExKontoBrowse {
public:
    explicit TFilteredKontoBrowse(QWidget* owner = nullptr) : TExKontoBrowse(owner)
    {
        // Attached in the constructor, so the data source already has a filter when the list is
        // customized and the restrictions have to work together with it.
        dsDataSource->SetFilter(fiStandard);
        fiStandard->onFilter = [this](TObject*, TObject*, bool& accept) {
            ++ownFilterCalls;
            accept = true;
        };
    }
    int ownFilterCalls = 0;
};

// Builds one stored column entry. `orig` is the index of the designed column the entry stands for;
// columns added by the user pass -1 with csEingefuegt. The caption equals the property name until
// a test overwrites it.
TMkCListViewColumn Entry(const QString& prop, TMkColumnStatus status, int orig, int width = 80)
{
    TMkCListViewColumn c;
    c.PropName = prop;
    c.Caption = prop;
    c.Status = status;
    c.OrigColumn = orig;
    c.Width = width;
    return c;
}

// Builds one colour rule. Both `condition` and `hint` are expressions evaluated against the
// record, so fixed text within a hint needs its own quotes.
TMkColorRule Rule(const QString& condition, TColor color, bool entireRow, bool bold = false, const QString& hint = QString())
{
    TMkColorRule r;
    r.Condition = condition;
    r.Color = color;
    r.EntireRow = entireRow;
    r.Bold = bold;
    r.HintText = hint;
    return r;
}

// Fixture with three accounts in the order 1000, 2000, 3000, which the tests address as rows 0, 1
// and 2. Helpers that go through lv() or clv() need an open browse; StoredEntry works without one.
class CustomizedListViewTest : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(3000, "Gruber", "Linz");
        // Every profile made by this factory gets the same buffer, so settings outlive a
        // FreeFormProfiles and can be loaded again without touching the disk. The factory is set
        // before LoadFormProfiles so that the first load already uses it.
        SetProfileClass([this](TProfileScope, int, int, const QString&) { return new TMemoryProfile(&store); });
        LoadFormProfiles();
    }
    void TearDown() override
    {
        // The browse goes before the states and hooks it may still use. After CloseBrowse the
        // QPointer is null, and deleting null does nothing.
        delete browse.data();
        FreeFormProfiles();
        SetProfileClass(nullptr);
        DataRestrictionsMgr = nullptr;
        TCustomizedListView::ColumnEditorHook = nullptr;
        TCustomizedListView::ColumnDetailHook = nullptr;
        TCustomizedListView::RegisterCustomizedListViewExportClass(nullptr);
        // The context can point to a local record of the test body, which no longer exists at this
        // point. Like the hooks and the scaling it is shared state and would otherwise reach the
        // next test.
        TValueFilter::FExpressionContext() = TInstance();
        TFormBase::SetGlbScaledPercentAndFont(ufMSSansSerif, 100);
        ExampleFormsTest::TearDown();
    }
    // `T` may be a derived browse, but the pointer kept is a TExKontoBrowse; a test that needs
    // members of the derived class casts it back.
    template <class T = TExKontoBrowse>
    void Open()
    {
        browse = TFormBase::CreateForm<T>();
        browse->resize(560, 300);
        browse->Show();
        QCoreApplication::processEvents();
        browse->RefreshData();
    }
    void CloseBrowse()
    {
        browse->Close();
        // If closing has already deleted the form, the QPointer gives null and this line does
        // nothing; otherwise the form is gone on return and not at some later event.
        delete browse.data();
    }
    TMkCListView* lv() { return browse->lvData; }
    TCustomizedListView* clv() { return static_cast<TCustomizedListView*>(browse->FindCustomizedListView(QStringLiteral("lvData"))); }
    // The column entries shared by the browse and its selection list. They are reached through the
    // open list, so use StoredEntry before opening or after closing.
    TMkCListViewInfo& Family() { return *clv()->FamilyFormstateLVI(); }
    QStringList Captions()
    {
        QStringList c;
        // ActualColumnCount leaves out the filler column, which columnCount of the header
        // includes.
        for (int i = 0; i < lv()->ActualColumnCount(); ++i)
            c << lv()->headerItem()->text(i);
        return c;
    }
    QStringList Row(int row)
    {
        QStringList c;
        for (int i = 0; i < lv()->ActualColumnCount(); ++i)
            c << lv()->Item(row)->text(i);
        return c;
    }
    QStringList BoundNames()
    {
        QStringList names;
        for (int i = 0; i < lv()->DataCount(); ++i) {
            TMkCompoData* d = lv()->Descriptor(i);
            // A descriptor without a property name is listed by its field name instead, so the
            // result shows what is bound even where a caption was changed.
            names << (d->propName().isEmpty() ? d->fieldName() : d->propName());
        }
        return names;
    }
    // The family entry of the example browse before it is opened.
    TMkCListViewInfo& StoredEntry()
    {
        TMkCListViewInfos& infos = PersistentFormStates->GetFormState(QStringLiteral("fmKontoBrowse"))->GetListViewInfos();
        // Takes the existing entry if there is one. A call after the browse was closed therefore
        // reads what the browse stored and does not add a second entry.
        TMkCListViewInfo& info = infos.Count() ? infos.GetItem(0) : infos.Add();
        info.Name = QStringLiteral("lvData");
        return info;
    }
    QColor CellColor(int row, int col, bool* boldOut = nullptr)
    {
        QColor color;
        bool bold = false, italic = false;
        lv()->CellStyle(row, col, false, color, bold, italic);
        if (boldOut)
            *boldOut = bold;
        return color;
    }
    void RightClick(int column)
    {
        // Calls the handler directly and hides the menu again. The enabled states and the popup
        // column set by the call remain, so a test can check or trigger the items afterwards.
        clv()->ColumnRightClick(lv(), column, lv()->mapToGlobal(QPoint(5, 5)));
        clv()->pmColumnEdit()->hide();
    }

    QByteArray store;
    // Becomes null by itself when the form is deleted, which both CloseBrowse and TearDown rely
    // on.
    QPointer<TExKontoBrowse> browse;
};

TEST_F(CustomizedListViewTest, DefaultsHoldOnlyActualColumnsAndFillerColumnOffersOnlyNew)
{
    Open();
    ASSERT_NE(clv(), nullptr);
    ASSERT_TRUE(lv()->HasDummyColumn());
    // Three designed columns plus the filler make four header sections; the filler has index 3.
    EXPECT_EQ(lv()->columnCount(), 4);
    EXPECT_EQ(clv()->DefaultColumnCount(), 3) << "the filler column is no designed column";
    EXPECT_EQ(clv()->DefaultColumns()->GetItem(2)->LPropName(), "Ort");
    EXPECT_TRUE(browse->miColumnEdit->isEnabled());
    EXPECT_TRUE(browse->miColumnEdit->isVisible());
    EXPECT_TRUE(browse->acColumnEdit->isEnabled()) << "the action follows its menu item";
    ASSERT_NE(clv()->pmColumnEdit(), nullptr);
    EXPECT_EQ(clv()->pmColumnEdit()->objectName(), "pmColumnEditlvData");
    EXPECT_EQ(clv()->miColumnEditNew()->objectName(), "miColEditNewlvData");
    EXPECT_EQ(clv()->miColumnEditChange()->text(), "&Ändern...");

    RightClick(3);
    EXPECT_FALSE(clv()->miColumnEditChange()->isEnabled());
    EXPECT_FALSE(clv()->miColumnEditDelete()->isEnabled());
    EXPECT_TRUE(clv()->miColumnEditNew()->isEnabled());
    RightClick(1);
    EXPECT_TRUE(clv()->miColumnEditChange()->isEnabled());
    EXPECT_TRUE(clv()->miColumnEditDelete()->isEnabled());
    EXPECT_EQ(clv()->PopupColumn(), 1);

    // without the column editor's right nothing is offered
    browse->miColumnEdit->setEnabled(false);
    // The item states are worked out on each right click, so the click has to be repeated after
    // the menu item was disabled.
    RightClick(1);
    EXPECT_FALSE(clv()->miColumnEditChange()->isEnabled());
    EXPECT_FALSE(clv()->miColumnEditNew()->isEnabled());
}

TEST_F(CustomizedListViewTest, RightClickOnTheHeaderOpensTheColumnMenu)
{
    Open();
    QHeaderView* header = lv()->header();
    // Two pixels inside the section, so that the position falls clearly into column 3 and not on
    // the border to its neighbour.
    const QPoint inFiller(header->sectionViewportPosition(3) + 2, header->height() / 2);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, inFiller, header->mapToGlobal(inFiller));
    // Sent to the viewport, because that is the widget of a header that receives mouse and context
    // events; the position is in its coordinates.
    QApplication::sendEvent(header->viewport(), &ev);
    EXPECT_EQ(clv()->PopupColumn(), 3);
    EXPECT_TRUE(clv()->pmColumnEdit()->isVisible());
    EXPECT_FALSE(browse->pmCommand->isVisible()) << "the list's own menu stays closed";
    EXPECT_FALSE(clv()->miColumnEditChange()->isEnabled());
    clv()->pmColumnEdit()->hide();
    clv()->SetpmColumnEditAllowed(false);
    const QPoint inName(header->sectionViewportPosition(1) + 2, header->height() / 2);
    QContextMenuEvent again(QContextMenuEvent::Mouse, inName, header->mapToGlobal(inName));
    QApplication::sendEvent(header->viewport(), &again);
    // The second click was over column 1. The value 3 left from the first click shows that the
    // handler did not run again.
    EXPECT_EQ(clv()->PopupColumn(), 3) << "the menu is switched off";
    EXPECT_FALSE(clv()->pmColumnEdit()->isVisible());
}

TEST_F(CustomizedListViewTest, ProgramHidesDesignedColumnsForTheWholeFamily)
{
    Open();
    // Index 7 lies beyond the three designed columns and has no effect; only "Ort" at index 2
    // disappears.
    clv()->DisableDefaultColumns({2, 7});
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name"}));
    ASSERT_EQ(Family().Columns.size(), 3u) << "the entries come from the designed columns";
    EXPECT_EQ(Family().Columns[2].Status, csGeloescht);
    EXPECT_EQ(clv()->VisibleColumnStateCount(), 2);
    // Translates a shown position into an entry index. With entry 2 hidden, position 1 is entry 1,
    // and position 2 does not exist and gives -1.
    EXPECT_EQ(clv()->ColumnIndexToStateIndex(1), 1);
    EXPECT_EQ(clv()->ColumnIndexToStateIndex(2), -1);
    // Calls add up: column 2 stays hidden although this list names only column 0. Entry 1 is then
    // the one shown, at position 0.
    clv()->DisableDefaultColumns({0});
    EXPECT_EQ(Captions(), (QStringList {"Name"}));
    EXPECT_EQ(clv()->ColumnIndexToStateIndex(0), 1);
    lv()->UpdateList();
    EXPECT_EQ(Row(0), (QStringList {"Meier"}));
    CloseBrowse();

    // the selection list of the same family shows the same columns, its widths are its own
    browse = static_cast<TExKontoBrowse*>(TFormBaseBrowse::CreateAsSelect<TExKontoBrowse>(nullptr, bsSelect));
    // The selection list has a form state of its own beside the family's. The hidden columns must
    // therefore come from the family state, as no column was disabled on this form.
    ASSERT_NE(browse->FormState(), browse->FamilyFormState());
    EXPECT_EQ(Captions(), (QStringList {"Name"}));
    EXPECT_EQ(BoundNames(), (QStringList {"Name"}));
}

TEST_F(CustomizedListViewTest, HiddenColumnStaysHiddenOnReopenAndItsDataIsNotRead)
{
    Open();
    EXPECT_EQ(Row(0), (QStringList {"1000", "Meier", "Wien"}));
    RightClick(1);
    clv()->miColumnEditDelete()->trigger();
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Ort"}));
    EXPECT_EQ(Row(0), (QStringList {"1000", "Wien"}));
    ASSERT_EQ(Family().Columns.size(), 3u);
    EXPECT_EQ(Family().Columns[1].Status, csGeloescht) << "a designed column is only marked";
    EXPECT_TRUE(PersistentFormStates->Find("fmKontoBrowse")->touched());
    CloseBrowse();

    // Saving, freeing and loading sends the layout through the profile buffer. Without this the
    // reopened browse could simply find the states still in memory.
    SaveFormProfiles();
    FreeFormProfiles();
    LoadFormProfiles();
    Open();
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Ort"}));
    EXPECT_EQ(BoundNames(), (QStringList {"Nummer", "Ort"})) << "no descriptor reads the hidden field";
    EXPECT_EQ(Row(2), (QStringList {"3000", "Linz"}));
    // Maps a designed index to a shown position, the opposite direction to
    // ColumnIndexToStateIndex. With column 1 hidden, 2 becomes 1, and 1 itself gives -1.
    EXPECT_EQ(lv()->ActualColumnOf(2), 1) << "designed column 2 is shown at position 1";
    EXPECT_EQ(lv()->ActualColumnOf(1), -1);
}

TEST_F(CustomizedListViewTest, UserColumnIsAddedChangedAndDeletedEntirely)
{
    int calls = 0;
    // Stands in for the detail dialog. The hook edits the entry in place and returns mrOk; the
    // list then rebuilds its columns from the entry.
    TCustomizedListView::ColumnDetailHook = [&](TCustomizedListView*, TMkCListViewInfo& entry, TRecordClass cls, int index,
                                                TDetailMode mode, const QRect&) {
        ++calls;
        EXPECT_EQ(cls, TExKonto::StaticClass());
        // For a new column the hook has to append the entry itself. Its status csEingefuegt later
        // decides that deleting removes it altogether.
        if (mode == dmNewAndGoBack) {
            EXPECT_EQ(index, -1) << "a click on the filler column has no entry";
            TMkCListViewColumn c = Entry("Name", csEingefuegt, -1, 90);
            c.Caption = "Kontoname";
            entry.Columns.push_back(c);
            return int(mrOk);
        }
        EXPECT_EQ(mode, dmChange);
        entry.Columns[size_t(index)].Caption = "Stadt";
        // The status marks a designed column with changed settings. Property and original index
        // stay as they were, so "Stadt" still shows the data of "Ort".
        entry.Columns[size_t(index)].Status = csGeaendert;
        return int(mrOk);
    };
    int finalized = 0;
    Open();
    // Can be set only after Open, because the event belongs to the list view object created with
    // the browse.
    clv()->FOnFinalizeColEdit = [&](TCustomizedListView*) { ++finalized; };
    RightClick(3);
    clv()->miColumnEditNew()->trigger();
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name", "Ort", "Kontoname"}));
    EXPECT_EQ(Row(1), (QStringList {"2000", "Huber", "Graz", "Huber"}));
    EXPECT_EQ(finalized, 1);

    RightClick(2);
    clv()->miColumnEditChange()->trigger();
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name", "Stadt", "Kontoname"}));
    EXPECT_EQ(Row(1), (QStringList {"2000", "Huber", "Graz", "Huber"}));

    RightClick(3);
    clv()->miColumnEditDelete()->trigger();
    // One call for the new column and one for the change. The finalize event, in contrast, also
    // fires for the deletion and reaches 3.
    EXPECT_EQ(calls, 2) << "deleting needs no dialog";
    ASSERT_EQ(Family().Columns.size(), 3u) << "a user column leaves no entry behind";
    for (const TMkCListViewColumn& c : Family().Columns)
        EXPECT_NE(c.Status, csEingefuegt);
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name", "Stadt"}));
    EXPECT_EQ(finalized, 3);
}

TEST_F(CustomizedListViewTest, ColumnEditorHookOrNothing)
{
    Open();
    // No hook is set yet. The entries stay empty here, and they are filled from the designed
    // columns only when an editor is there to receive them.
    browse->miColumnEdit->trigger();
    EXPECT_TRUE(Family().Columns.empty()) << "without the editor the command does nothing";
    QRect anchorSeen;
    TCustomizedListView::ColumnEditorHook = [&](TCustomizedListView*, TMkCListViewInfo& entry, TRecordClass, const QRect& anchor) {
        anchorSeen = anchor;
        EXPECT_EQ(entry.Columns.size(), 3u) << "the editor sees the designed columns";
        // The original index travels with each entry, so "Ort" in first place still refers to
        // designed column 2 and caption and data move together.
        std::swap(entry.Columns[0], entry.Columns[2]);
        entry.Columns[0].Status = csVerschoben;
        entry.Columns[2].Status = csVerschoben;
        return int(mrOk);
    };
    // The action leads to the same command as the menu item triggered above.
    browse->acColumnEdit->trigger();
    EXPECT_EQ(Captions(), (QStringList {"Ort", "Name", "Nummer"}));
    EXPECT_EQ(Row(0), (QStringList {"Wien", "Meier", "1000"}));
    EXPECT_EQ(anchorSeen.height(), lv()->header()->height());
}

TEST_F(CustomizedListViewTest, OlderLayoutWithFewerDesignedColumnsIsRebuiltFromTheDefaults)
{
    TMkCListViewInfo& stored = StoredEntry();
    // Two entries for designed columns against three in the program: the stored layout no longer
    // fits. The rebuild also drops the hidden state of "Name", which is visible again afterwards.
    stored.Columns = {Entry("Nummer", csOriginal, 0), Entry("Name", csGeloescht, 1)};
    Open();
    ASSERT_EQ(Family().Columns.size(), 3u) << "the new designed column is appended";
    EXPECT_EQ(Family().Columns[2].PropName, "Ort");
    for (const TMkCListViewColumn& c : Family().Columns)
        EXPECT_EQ(c.Status, csOriginal);
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name", "Ort"}));
    EXPECT_EQ(Row(2), (QStringList {"3000", "Gruber", "Linz"}));
}

TEST_F(CustomizedListViewTest, UserColumnOfAPropertyTheRecordLacksIsReportedAndSkipped)
{
    TMkCListViewInfo& stored = StoredEntry();
    // The unknown column is placed in the middle on purpose: the entries after it must move up by
    // one, with captions and bindings still matching.
    stored.Columns = {Entry("Nummer", csOriginal, 0), Entry("Gibtsnicht", csEingefuegt, -1), Entry("Name", csOriginal, 1),
                      Entry("Ort", csGeaendert, 2)};
    stored.Columns[3].Caption = "Stadt";
    // Has to be scripted before Open, since the message appears while the columns are being built.
    ui.ExpectMessage("Gibtsnicht", mrOk);
    Open();
    EXPECT_EQ(ui.Pending(), 0) << "the failure went to the exception handler";
    // Four entries but three shown columns. Skipping happens only in the list, and entry and
    // column indexes differ from here on.
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name", "Stadt"}));
    EXPECT_EQ(BoundNames(), (QStringList {"Nummer", "Name", "Ort"}));
    EXPECT_EQ(Row(1), (QStringList {"2000", "Huber", "Graz"}));
    EXPECT_EQ(Family().Columns.size(), 4u) << "the entry stays for a later program version";
}

// A browse whose text event rewrites its designed columns by their number, as the master-data lists do.
class TTextKontoBrowse : public TExKontoBrowse {
public:
    explicit TTextKontoBrowse(QWidget* owner = nullptr) : TExKontoBrowse(owner)
    {
        // Leaves column 0 alone, puts column 1 in capitals and blanks the others. A column that is
        // blank or capitalised therefore went through the event.
        lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void*, int col, QString& text) {
            if (col != 0)
                text = col == 1 ? text.toUpper() : QString();
        });
    }
};

TEST_F(CustomizedListViewTest, AColumnTheUserAddedShowsItsValueUntouchedByTheListsTextEvent)
{
    TMkCListViewInfo& stored = StoredEntry();
    stored.Columns = {Entry("Nummer", csOriginal, 0), Entry("Name", csOriginal, 1), Entry("Ort", csOriginal, 2),
                      Entry("Ort", csEingefuegt, -1)};
    Open<TTextKontoBrowse>();
    // The last two columns both read "Ort". Had the event been called for the added one at
    // position 3, it would be blank as well.
    EXPECT_EQ(Row(1), (QStringList {"2000", "HUBER", "", "Graz"})) << "the designed column is the event's, the added one the field's";
}

TEST_F(CustomizedListViewTest, DeletingAListColumnMovesTheLaterOnesLeft)
{
    Open();
    // An unusual width on the last list column, so that its arrival at index 1 after the deletion
    // shows that the width moved along with the data.
    lv()->header()->resizeSection(2, 133);
    lv()->DeleteColumn(1);
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Ort"}));
    EXPECT_EQ(Row(0), (QStringList {"1000", "Wien"}));
    EXPECT_EQ(BoundNames(), (QStringList {"Nummer", "Ort"}));
    EXPECT_EQ(lv()->header()->sectionSize(1), 133);
    EXPECT_EQ(lv()->columnCount(), 3) << "the filler column stays last";
    // After the first deletion index 2 is the filler, so this is the lowest index that must be
    // refused.
    EXPECT_THROW(lv()->DeleteColumn(2), EAssertionFailed) << "the filler column is no list column";
}

TEST_F(CustomizedListViewTest, InactiveColumnsAreShownEmptyWithoutReadingTheirData)
{
    TMkCListViewInfo& stored = StoredEntry();
    stored.Columns = {Entry("Nummer", csOriginal, 0), Entry("Name", csOriginal, 1), Entry("Ort", csOriginal, 2),
                      Entry("Name", csEingefuegt, -1)};
    // Inactive is not the same as hidden: the column keeps its place and caption but gets no data
    // link, so its cells are empty. One designed and one added column cover both kinds.
    stored.Columns[1].Active = false;
    stored.Columns[3].Active = false;
    Open();
    EXPECT_EQ(Captions(), (QStringList {"Nummer", "Name", "Ort", "Name"}));
    EXPECT_EQ(Row(0), (QStringList {"1000", "", "Wien", ""}));
    EXPECT_EQ(lv()->Descriptor(1)->DataLink(), nullptr);
    EXPECT_EQ(lv()->Descriptor(3)->DataLink(), nullptr);
    EXPECT_NE(lv()->Descriptor(2)->DataLink(), nullptr);
}

TEST_F(CustomizedListViewTest, ExportItemsKeepDesignedStateWithoutExportClass)
{
    Open();
    EXPECT_EQ(clv()->CLVExport(), nullptr);
    EXPECT_FALSE(browse->miExportInTabelle->isEnabled());
    EXPECT_FALSE(browse->miExportInTabelleFormatiert->isEnabled());
    // Harmless without an export class: the item is disabled, and there is no export object that a
    // click could reach.
    browse->miExportInTabelle->trigger();  // nothing to call
    CloseBrowse();

    int clicks = 0;
    // The factory is used when a list view is created. Registering it does not change an open
    // browse, so each step closes and reopens.
    TCustomizedListView::RegisterCustomizedListViewExportClass([&] { return std::make_unique<TFakeExport>(false, &clicks); });
    Open();
    ASSERT_NE(clv()->CLVExport(), nullptr);
    EXPECT_EQ(clv()->CLVExport()->CLV(), clv());
    EXPECT_TRUE(browse->miExportInTabelle->isEnabled());
    EXPECT_FALSE(browse->miExportInTabelleFormatiert->isEnabled()) << "no spreadsheet export available";
    browse->acExportInTabelle->trigger();
    EXPECT_EQ(clicks, 1);
    CloseBrowse();

    TCustomizedListView::RegisterCustomizedListViewExportClass([&] { return std::make_unique<TFakeExport>(true, &clicks); });
    Open();
    EXPECT_TRUE(browse->miExportInTabelleFormatiert->isEnabled());
    EXPECT_TRUE(browse->acExportInTabelleFormatiert->isEnabled());
    browse->miExportInTabelleFormatiert->trigger();
    // The first click left 1 in the counter and the formatted export adds 100.
    EXPECT_EQ(clicks, 101);
}

TEST_F(CustomizedListViewTest, DataRestrictionsHideRecordsWhateverTheFormsFilterSays)
{
    TFakeRestrictions restrictions;
    restrictions.hiddenNumbers = {2000};
    DataRestrictionsMgr = &restrictions;
    Open<TFilteredKontoBrowse>();
    EXPECT_TRUE(restrictions.asked.contains("Beispiel.ExKonto"));
    // The form's filter accepts all three accounts, yet 2000 is missing: a record has to pass both
    // the filter and the permissions.
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {1000, 3000}));
    EXPECT_GT(static_cast<TFilteredKontoBrowse*>(browse.data())->ownFilterCalls, 0) << "the form's filter is asked first";
    EXPECT_EQ(clv()->DataRestrictionsFilter(), nullptr) << "the form's filter component is used";
    // `restrictions` is a local object and ends with this test body, before TearDown runs. The
    // browse is closed here so that its filter cannot ask a destroyed object.
    CloseBrowse();
    // once the list is gone its filter no longer asks the permissions
    EXPECT_TRUE(bool(!browse));
}

TEST_F(CustomizedListViewTest, ListWithoutFilterGetsRestrictionsFilterOfItsOwn)
{
    TFakeRestrictions restrictions;
    restrictions.hiddenNumbers = {1000, 3000};
    DataRestrictionsMgr = &restrictions;
    // Declared after `restrictions` and so destroyed before it, which keeps the permissions alive
    // for as long as the form's list may ask them.
    std::unique_ptr<TFormBase> owned(TFormBase::CreateForm<TFormBase>());
    TFormBase* form = owned.get();
    auto* ds = new TMkDataSource(form);
    ds->SetDictionary(dict);
    ds->SetRecClass(TExKonto::StaticClass());
    // The list sits in an inner widget and not directly in the form, so the form has to be found
    // by going up through the parents.
    auto* list = new TMkCListView(new QWidget(form));
    list->setObjectName("lvKonten");
    list->AddColumn("Nummer", 70, taRightJustify, "Nummer", ds);
    // Follows AddColumn and precedes the customized view, which takes the columns present by then
    // as the designed ones.
    list->Loaded();
    auto* clvPlain = new TCustomizedListView(list, ds, nullptr, false, false);
    // The form takes over ownership here; `clvPlain` is only a plain pointer for the checks that
    // follow.
    form->LCustomizedListViews().emplace_back("lvKonten", std::unique_ptr<TBaseCustomizedListView>(clvPlain));
    ASSERT_NE(clvPlain->DataRestrictionsFilter(), nullptr);
    // The data source had no filter, so the list view made one, attached it and gave it the form
    // as parent, which also ties its lifetime to the form.
    EXPECT_EQ(ds->filter(), clvPlain->DataRestrictionsFilter());
    EXPECT_EQ(clvPlain->DataRestrictionsFilter()->parent(), form);
    list->resize(300, 200);
    form->Show();
    list->BrowseFirst(0);
    // Two of the three accounts are hidden, so exactly one record, 2000, is left in the scroll
    // buffer.
    ASSERT_EQ(list->Scroll()->GetRecordCount(), 1);
    EXPECT_EQ(static_cast<TExKonto*>(list->Scroll()->GetRecord(0))->KontoNr(), 2000);
}

TEST_F(CustomizedListViewTest, ProgrammingErrorsAreAssertions)
{
    TMkDataSource ds(nullptr);
    TMkCListView orphan;
    orphan.setObjectName("lvOhneFenster");
    try {
        TCustomizedListView clvOrphan(&orphan, &ds, nullptr, true, true);
        FAIL() << "a list outside a form";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Assertion fehlgeschlagen (FBase)");
    }

    // the layout is made before the list is first shown
    std::unique_ptr<TFormBase> form(TFormBase::CreateForm<TFormBase>());
    auto* list = new TMkCListView(form.get());
    list->setObjectName("lvSchonDa");
    list->AddColumn("Nummer", 70, taRightJustify, "Nummer", &ds);
    list->Loaded();
    // Showing the form first creates its family state. A list view made after that is too late to
    // take part in the layout and is refused.
    form->Show();
    ASSERT_NE(form->FamilyFormState(), nullptr);
    EXPECT_THROW(TCustomizedListView(list, &ds, nullptr, true, true), EAssertionFailed);
    // A constructor that throws leaves no object and its destructor does not run. A handler still
    // hooked to the list would then call into an object that does not exist.
    EXPECT_FALSE(bool(list->onGetTextColumn)) << "nothing stays hooked after the failure";

    Open();
    int col = -1;
    // The column must be a real one; -1 is rejected with an assertion and not quietly passed over.
    EXPECT_THROW(lv()->onGetTextColumn(col), EAssertionFailed);
}

TEST_F(CustomizedListViewTest, ColourRulesOfTheProfileColourCellsAndRows)
{
    TMkCListViewInfo& stored = StoredEntry();
    stored.Columns = {Entry("Nummer", csOriginal, 0), Entry("Name", csOriginal, 1), Entry("Ort", csOriginal, 2)};
    stored.Columns[0].ColorRules = {Rule("ExKonto.Ort = 'Wien'", clRed, true)};
    // The first rule names a property the record lacks. It counts as not fulfilled and must not
    // stop the second rule, which colours account 2000.
    stored.Columns[1].ColorRules = {Rule("ExKonto.Gibtsnicht = 1", kGreen, true), Rule("ExKonto.KontoNr = 2000", clFuchsia, true)};
    stored.Columns[2].ColorRules = {Rule("ExKonto.KontoNr > 1500", clBlue, false, true, "'Ort ' + ExKonto.Ort")};
    stored.Columns[1].Bold = true;
    Open();
    // row 0 (Wien): the entire-row rule of column 0 colours every cell
    EXPECT_EQ(CellColor(0, 0), ColorToQColor(clRed));
    EXPECT_EQ(CellColor(0, 2), ColorToQColor(clRed));
    // row 1 (2000): the row rule of column 1 applies to the cells after it; the cell rule wins in its cell
    bool bold = false;
    // Account 2000 is in Graz, so the red rule of column 0 fails and the row rule of column 1
    // decides. Column 2 has a cell rule of its own, 2000 > 1500, and turns blue.
    EXPECT_EQ(CellColor(1, 1, &bold), ColorToQColor(clFuchsia));
    EXPECT_TRUE(bold) << "a bold column stays bold";
    EXPECT_EQ(CellColor(1, 2, &bold), ColorToQColor(clBlue));
    EXPECT_TRUE(bold);
    EXPECT_EQ(CellColor(1, 0), ColorToQColor(clFuchsia)) << "an entire-row rule also colours the cells before its column";
    // row 2 (3000): only the cell rule
    EXPECT_EQ(CellColor(2, 2), ColorToQColor(clBlue));
    EXPECT_NE(CellColor(2, 0), ColorToQColor(clRed));

    QString hint;
    // The hint depends on the condition of its rule: 3000 > 1500 holds and the expression gives
    // "Ort Linz". For account 1000 the condition fails and the text stays empty.
    lv()->onGetHintText(lv(), lv()->Scroll()->GetRecord(2), 2, hint);
    EXPECT_EQ(hint, "Ort Linz");
    hint.clear();
    lv()->onGetHintText(lv(), lv()->Scroll()->GetRecord(0), 2, hint);
    EXPECT_TRUE(hint.isEmpty());
}

TEST_F(CustomizedListViewTest, ProfileRulesEdgeCasesAndSystemObject)
{
    // The rules are evaluated on the entries directly, without a form or list, so each case
    // depends only on its rules and the record `k`.
    TFormState state;
    TMkCListViewInfo& info = state.GetListViewInfos().Add();
    info.Columns = {Entry("Nummer", csOriginal, 0), Entry("Name", csOriginal, 1), Entry("Ort", csOriginal, 2)};
    TExKonto k;
    k.Set(1000, "Meier", "Wien");
    // One situation with the rules of the three columns, the column asked for, and the expected
    // result and colour.
    struct Case {
        const char* what;
        std::vector<TMkColorRule> col0, col1, col2;
        int col;
        bool applies;
        TColor color;
    };
    const std::vector<Case> cases = {
        {"two row rules: the leftmost wins", {Rule("ExKonto.KontoNr = 1000", clRed, true)}, {Rule("1 = 1", clBlue, true)}, {}, 2, true, clRed},
        {"row rule against cell rule: the cell's own wins", {Rule("1 = 1", clRed, true)}, {}, {Rule("ExKonto.Ort = 'Wien'", clBlue, false)}, 2, true, clBlue},
        {"missing property beside a rule that holds", {}, {Rule("ExKonto.Fehlt = 1", clRed, false), Rule("ExKonto.Name = 'Meier'", clBlue, false)}, {}, 1, true, clBlue},
        {"missing property alone", {}, {Rule("ExKonto.Fehlt = 1", clRed, false)}, {}, 1, false, clBlack},
        {"cell rule of another column", {Rule("1 = 1", clRed, false)}, {}, {}, 1, false, clBlack},
        {"non-Boolean condition", {}, {Rule("ExKonto.Name", clRed, false)}, {}, 1, false, clBlack},
        {"later rule wins", {}, {Rule("1 = 1", clRed, false), Rule("2 = 2", clBlue, false)}, {}, 1, true, clBlue},
        {"System unknown without context", {}, {Rule("System.KontoNr = 1000", clRed, false)}, {}, 1, false, clBlack},
    };
    for (const Case& c : cases) {
        info.Columns[0].ColorRules = c.col0;
        info.Columns[1].ColorRules = c.col1;
        info.Columns[2].ColorRules = c.col2;
        // Starts as black in each round. GetColor leaves it alone when no rule applies, which is
        // why the cases expecting false list clBlack.
        TColor color = clBlack;
        bool bold = false;
        EXPECT_EQ(info.GetColor(TInstance(&k), c.col, color, bold), c.applies) << c.what;
        EXPECT_EQ(color, c.color) << c.what;
    }
    // the "missing property" rule was listed last but one: the rule after it still applied
    info.Columns[1].ColorRules = {Rule("ExKonto.Name = 'Meier'", clBlue, false), Rule("ExKonto.Fehlt = 1", clRed, false)};
    TColor color = clBlack;
    bool bold = false;
    EXPECT_TRUE(info.GetColor(TInstance(&k), 1, color, bold));
    EXPECT_EQ(color, clBlue);

    // the value filters' context is "System" in profiles and in list columns alike
    TExKonto context;
    context.Set(1000, "Kontext", "Salzburg");
    // Holds a reference to the record and not a copy, so later changes to `context` are seen
    // without setting it again.
    TValueFilter::FExpressionContext() = TInstance(&context);
    // The condition compares both objects, 1000 with 1000. The hint tells them apart: it gives
    // "Salzburg" from the context, where the record would give "Wien".
    info.Columns[1].ColorRules = {Rule("System.KontoNr = ExKonto.KontoNr", kGreen, false, true, "System.Ort")};
    color = clBlack;
    EXPECT_TRUE(info.GetColor(TInstance(&k), 1, color, bold));
    EXPECT_EQ(color, kGreen);
    EXPECT_TRUE(bold);
    QString hint;
    EXPECT_TRUE(info.GetHintText(TInstance(&k), 1, hint));
    EXPECT_EQ(hint, "Salzburg");
    TMkCListViewColumns cols;
    cols.Add();
    // The first Add only fills index 0, so that the rule sits on column 1, the one asked for
    // below. The assignment puts the new colour entry into its default state before condition and
    // colour are set.
    cols.Add()->AddColorEntry() = TMkColumnColorEntry();
    cols.GetItem(1)->ColorList()[0].SCondition("System.Ort = 'Salzburg'");
    cols.GetItem(1)->ColorList()[0].SColor(kNavy);
    color = clBlack;
    EXPECT_TRUE(cols.GetColor(TInstance(&k), 1, color, bold));
    EXPECT_EQ(color, kNavy);
    context.Set(1000, "Kontext", "Graz");
    EXPECT_FALSE(cols.GetColor(TInstance(&k), 1, color, bold)) << "the context is read at each call";
}

TEST_F(CustomizedListViewTest, WidthsStoredOnCloseAndRestoredAtAnotherScaling)
{
    Open();
    lv()->header()->resizeSection(1, 200);
    CloseBrowse();
    TMkCListViewInfo& stored = StoredEntry();
    // Columns 0 and 2 keep their designed widths of 70 and 120. The filler is not stored, hence
    // three values.
    EXPECT_EQ(stored.FColWidths, (std::vector<int32_t> {70, 200, 120}));

    // The scaling is global and has to be set before Open, since the form takes it over when it is
    // created.
    TFormBase::SetGlbScaledPercentAndFont(ufMSSansSerif, 150);
    Open();
    ASSERT_EQ(browse->ScaledPercent(), 150);
    EXPECT_EQ(lv()->header()->sectionSize(1), 300) << "stored at 100 %, shown scaled";
    // 150 pixels at 150 % are 100 at 100 %. The untouched columns convert back without loss: 300
    // to 200 and 180 to 120.
    lv()->header()->resizeSection(0, 150);
    CloseBrowse();
    EXPECT_EQ(StoredEntry().FColWidths, (std::vector<int32_t> {100, 200, 120})) << "stored back at 100 %";
}

} // namespace
