// The record browse window: its commands and menu, selection and detail by keys, deleting with
// locks and permissions, read-only mode, whole-row sizing, printing and the main program's hooks.

#include "ExampleForms.h"

#include "base/forms/FMkDBError.h"
#include "base/forms/FormStates.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/Filters.h"
#include "base/values/Values.h"
#include "tests/MemoryFilterProfiles.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <cstring>
#include <set>

namespace {

// A record-permission provider answering from a script and logging what it was asked.
class TScriptedRestrictions : public IDataRestrictions {
public:
    // The question is logged with its arguments and answered from a flag, so a test can steer the
    // answer and also prove that the browse asked about the right table.
    bool CanEditTableRestrictions(const QString& dict, const QString& table) override
    {
        log << QStringLiteral("CanEditTable %1 %2").arg(dict, table);
        return canEditTable;
    }
    // Shares the flag of the table question and leaves no trace in the log.
    bool CanEditRecordRestrictions(TRecord*) override { return canEditTable; }
    bool TableHasRestrictions(const QString& dict, const QString& table) override
    {
        log << QStringLiteral("TableHas %1 %2").arg(dict, table);
        return tableHas;
    }
    void EditRestrictions(const QString& dict, const QString& table, TFormBase* form) override
    {
        log << QStringLiteral("Edit %1 %2 %3").arg(dict, table, form->objectName());
    }
    void AddRestrictions(const QString& dict, const QString& table, TFormBase* form) override
    {
        log << QStringLiteral("Add %1 %2 %3").arg(dict, table, form->objectName());
    }
    // Both outputs are written on every call. Nothing is hidden here, and a record is read-only
    // while its number is in the set. The set is consulted anew each time, so a test can change a
    // record's state with the window open. The cast requires account records.
    void GetRecordRestriction(TRecord* record, bool& hidden, bool& readOnly) override
    {
        hidden = false;
        readOnly = readOnlyNumbers.count(int32_t(static_cast<TExKonto*>(record)->d.Nummer)) > 0;
    }
    bool tableHas = true;
    bool canEditTable = true;
    std::set<int32_t> readOnlyNumbers;
    QStringList log;
};

// An account with more to say: the class a client upgrades the browse's records to.
class TExKontoPlus : public TExKonto {
    QK_OBJECT(TExKontoPlus, TExKonto, TRecordClassInfo)
public:
    // Exists only in this subclass, so a successful call proves that the list really created
    // records of the upgraded class.
    QString Gross() const { return Name().toUpper(); }
};

class TExPlusBrowse : public TExKontoBrowse {
    Q_OBJECT
public:
    // The record class is exchanged during construction, before the window is shown and the list
    // reads its first record.
    explicit TExPlusBrowse(QWidget* owner = nullptr) : TExKontoBrowse(owner)
    {
        SetrecClassUpgrade(TExKontoPlus::StaticClass());
    }
};

// Exposes the correction that follows a user's drag of an edge.
class TExSnapBrowse : public TExKontoBrowse {
    Q_OBJECT
public:
    using TExKontoBrowse::TExKontoBrowse;
    using TFormCustomBrowse::SnapHeightToRows;
};

// A browse with the standard action bar switched on.
class TExBarBrowse : public TExKontoBrowse {
    Q_OBJECT
public:
    using TExKontoBrowse::TExKontoBrowse;
    // Returning the form's own tool bar is all that is needed to switch the bar on; its panel and
    // the menu items for adapting it then become visible.
    QToolBar* LStdAktionsleiste() override { return atbAktionsleiste; }
};

class BrowseWindowTest : public ExampleFormsTest {
protected:
    // The window is deleted first, then the program-wide switches, hooks and menu extensions
    // return to their neutral values. They outlive a single test, so a leftover would change the
    // menus, buttons or size of the next test's window.
    void TearDown() override
    {
        delete browse.data();
        glbReadOnlyMode = false;
        glbScaledPrz = 100;
        DataRestrictionsMgr = nullptr;
        CurrentUserIsAdmin = false;
        StdPrintForBrowser = nullptr;
        StdAddProfileForBrowser = nullptr;
        TFormCustomBrowse::ClearBrowserMenuExtensions();
        ExampleFormsTest::TearDown();
    }
    // Row r of the unfiltered list holds the number r * 1000, which lets the tests name a record
    // by its row. Unlike the places of the other browse tests, these do not repeat.
    void Fill(int n)
    {
        BeginTransaction();
        for (int i = 1; i <= n; ++i)
            InsertKonto(i * 1000, QStringLiteral("Konto %1").arg(i), QStringLiteral("Ort %1").arg(i));
        EndTransaction();
    }
    // The returned pointer is the one kept in the guarded member, which TearDown deletes. A test
    // that opens a second window has to delete the first itself, since the member is simply
    // overwritten.
    TExKontoBrowse* Open(int height = 300)
    {
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        browse->resize(560, height);
        browse->Show();
        QCoreApplication::processEvents();
        return browse;
    }
    TMkCListView* lv() { return browse->lvData; }
    // The users' filter profiles kept in memory while a test runs.
    struct MemoryFilterProfiles {
        // The store is emptied so that no profile of an earlier test is found, and the user is set
        // to 0 because the stored profiles are filed under the user's number. The profile class
        // must be registered before a browse is created.
        MemoryFilterProfiles()
        {
            qktest::MemFilterStore().clear();
            CurrentUserID = 0;
            SetFilterProfileClass(qktest::TMemFilterMgr::StaticClass());
        }
        // Unregistering the class brings back the state without filter profiles, which the other
        // tests count on when they expect the filter controls to be hidden.
        ~MemoryFilterProfiles()
        {
            SetFilterProfileClass(nullptr);
            qktest::MemFilterStore().clear();
        }
    };
    static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
    QPointer<TExKontoBrowse> browse;
};

// ---------------------------------------------------------------- form resource

TEST_F(BrowseWindowTest, CommandMenuItemsInOrderWithCaptionsShortcutsAndStates)
{
    // The form is created but not shown, so the table describes the state straight from the
    // resource and the constructor. An action's visible flag does not depend on a shown window.
    browse = TFormBase::CreateForm<TExKontoBrowse>();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
        bool visible;
    } items[] = {
        {"miAendern", "Ändern...", QKeySequence(Qt::Key_Return), true},
        {"miAuswaehlen", "Auswählen", QKeySequence(Qt::Key_Return), false},
        {"miNeu", "Neu...", QKeySequence(Qt::Key_Insert), true},
        {"miVorbild", "Kopieren...", QKeySequence(Qt::SHIFT | Qt::Key_Insert), true},
        {"miLoeschen", "Löschen", QKeySequence(Qt::Key_Delete), true},
        {"miExportInTabelle", "Export in &Tabelle", QKeySequence(Qt::CTRL | Qt::Key_T), true},
        {"miExportInTabelleFormatiert", "Export in Tabelle &formatiert", QKeySequence(), true},
        {"miDrucken", "&Drucken...", QKeySequence(), true},
        {"miDSBerechtigung", "Datensatzberechtigungen...", QKeySequence(), false},
        {"miDatensatzberechtigunghinzufuegen", "Datensatzberechtigung hinzufügen...", QKeySequence(), false},
        {"N2", "", QKeySequence(), true},
        {"miAktualisieren", "Aktualisieren", QKeySequence(Qt::Key_F5), true},
        // no filter profiles are kept here: the item follows its hidden action
        {"miFilter", "&Filter...", QKeySequence(Qt::Key_F3), false},
        {"miSuchen", "Suchen ab", QKeySequence(Qt::Key_F10), false},
        {"miSortierenNach", "Sortieren nach", QKeySequence(Qt::ALT | Qt::Key_H), false},
        {"miMarkieren", "Markieren", QKeySequence(Qt::CTRL | Qt::Key_Space), true},
        {"miMarkierungLoeschen", "Markier&ungen aufheben", QKeySequence(Qt::CTRL | Qt::Key_U), true},
        {"miColumnEdit", "Spalteneditor...", QKeySequence(Qt::Key_F4), false},
        {"miProfilUebertragen", "Profil zu Benutzer übertragen...", QKeySequence(), true},
        {"miStdAktionsleisteAnpassen", "Aktionsleiste anpassen...", QKeySequence(), true},
        {"miStdAktionsleisteLoeschen", "Aktionsleiste löschen", QKeySequence(), true},
        {"N1", "", QKeySequence(), true},
        {"miSchliessen", "Schließen", QKeySequence(Qt::Key_Escape), true},
    };
    const QList<QAction*> menu = browse->pmCommand->actions();
    // The sizes must agree before the loop, which indexes the menu by the position in the table.
    ASSERT_EQ(menu.size(), qsizetype(std::size(items)));
    for (size_t i = 0; i < std::size(items); ++i) {
        const Item& it = items[i];
        QAction* a = menu[qsizetype(i)];
        EXPECT_EQ(a->objectName(), it.name) << i;
        // A separator has to stand at its place under its name; caption, shortcut and visibility
        // are not compared for it.
        if (a->isSeparator())
            continue;
        EXPECT_EQ(a->text(), QString::fromUtf8(it.caption)) << it.name;
        EXPECT_EQ(a->shortcut(), it.key) << it.name;
        EXPECT_EQ(a->isVisible(), it.visible) << it.name << " " << a->objectName().toStdString();
    }
    // The item is visible in the table above and yet disabled: the two states are independent.
    EXPECT_FALSE(browse->miProfilUebertragen->isEnabled());
    EXPECT_EQ(browse->GetExtensiblePopupMenu(), browse->pmCommand);
}

TEST_F(BrowseWindowTest, ActionsPanelsAndButtonsOfTheResource)
{
    browse = TFormBase::CreateForm<TExKontoBrowse>();
    struct Action {
        QAction* action;
        const char* name;
        const char* caption;
        QList<QKeySequence> keys;
        bool evidenz;
    } actions[] = {
        {browse->acAktualisieren, "acAktualisieren", "Aktualisieren", {QKeySequence(Qt::Key_F5)}, true},
        {browse->acMarkieren, "acMarkieren", "Markieren", {QKeySequence(Qt::CTRL | Qt::Key_Space)}, true},
        {browse->acMarkierungLoeschen, "acMarkierungLoeschen", "Markier&ungen aufheben", {QKeySequence(Qt::CTRL | Qt::Key_U)}, true},
        {browse->acProfilUebertragen, "acProfilUebertragen", "Profil zu Benutzer übertragen...", {}, true},
        {browse->acSortierenNach, "acSortierenNach", "Sortieren nac&h", {QKeySequence(Qt::ALT | Qt::Key_H)}, true},
        {browse->acSuchen, "acSuchen", "Suchen ab", {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F10)}, true},
        {browse->acDSBerechtigungHinzufuegen, "acDSBerechtigungHinzufuegen", "Datensatzberechtigung hinzufügen...", {}, false},
    };
    for (const Action& a : actions) {
        EXPECT_EQ(a.action->objectName(), a.name);
        EXPECT_EQ(a.action->text(), QString::fromUtf8(a.caption)) << a.name;
        EXPECT_EQ(a.action->shortcuts(), a.keys) << a.name;
        EXPECT_EQ(a.action->parent(), browse->alStdCommand) << a.name << ": offered for the action bar";
        // Compares in both directions: an action marked true must carry the category, and the one
        // marked false must not.
        EXPECT_EQ(a.action->property("Category").toString() == "Evidenz", a.evidenz) << a.name;
    }
    EXPECT_FALSE(browse->acProfilUebertragen->isEnabled());
    EXPECT_FALSE(browse->acDSBerechtigungHinzufuegen->isVisible());
    EXPECT_EQ(browse->acDSBerechtigungHinzufuegen->toolTip(), "Datensatzberechtigung hinzufügen");

    EXPECT_EQ(browse->cbFiltern->text(), "&Filtern");
    EXPECT_FALSE(browse->cbFiltern->isEnabled());
    // The window has not been shown, and a child of a hidden window does not count as visible in
    // Qt. The helper is used here so that the control's own setting can be tested.
    EXPECT_FALSE(ControlVisible(browse->cbFiltern));
    EXPECT_FALSE(ControlVisible(browse->bbFiltername));
    EXPECT_FALSE(browse->bbIndex->icon().isNull()) << "the drop-down glyph";
    EXPECT_FALSE(browse->bbFiltername->icon().isNull());
    EXPECT_EQ(browse->atbAktionsleiste->windowTitle(), "Aktionsleiste");
    EXPECT_EQ(browse->atbAktionsleiste->parentWidget(), browse->pnAktionsleiste);
    EXPECT_EQ(browse->pnButtons->parentWidget(), browse->pnButtonContainer);
    EXPECT_EQ(browse->pnButtonContainer->height(), 34);
    struct Button {
        QPushButton* b;
        const char* caption;
        bool visible;
    } buttons[] = {{browse->nbAendern, "&Ändern...", true}, {browse->nbNeu, "&Neu...", true},
                   {browse->nbVorbild, "&Kopieren...", true}, {browse->nbLoeschen, "&Löschen", true},
                   {browse->nbSchliessen, "&Schließen", true}, {browse->nbDrucken, "&Drucken...", false}};
    for (const Button& b : buttons) {
        EXPECT_EQ(b.b->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.b->size(), QSize(80, 26));
        EXPECT_EQ(ControlVisible(b.b), b.visible) << b.caption;
    }
    EXPECT_TRUE(browse->nbAendern->isDefault());
}

// ---------------------------------------------------------------- selection and keys

TEST_F(BrowseWindowTest, EscapeCancelsEnterOrDoubleClickSelectsInASelectionWindow)
{
    Fill(3);
    browse = TFormBase::CreateForm<TExKontoBrowse>();
    // Everything in this callback happens while the window is open as a selection window, so the
    // checks see the state switched for selecting and not that of the resource.
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        EXPECT_TRUE(browse->miAuswaehlen->isVisible());
        // Changing and selecting share the Return key in the resource. One of them has to give it
        // up, or the key would be ambiguous between the two visible items.
        EXPECT_TRUE(browse->miAendern->shortcut().isEmpty()) << "Enter selects now";
        EXPECT_FALSE(browse->nbAendern->isDefault());
        EXPECT_FALSE(browse->acFilter->isVisible());
        // Escape is sent to the find edit and not to the list, to prove that the edit does not
        // swallow it.
        browse->edFind->setFocus();
        Key(browse->edFind, Qt::Key_Escape);
    });
    EXPECT_EQ(browse->ShowModalAndSelect(QRect()), mrCancel) << "Esc closes also from the find edit";
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        lv()->SetRow(3);
        lv()->setFocus();
        Key(lv(), Qt::Key_Return);
    });
    EXPECT_EQ(browse->ShowModalAndSelect(QRect()), mrOk);
    // The record is fetched after the window has closed, and the caller owns it. The selection
    // survives the closing, and the same form can be opened again below.
    std::unique_ptr<TRecord> rec = browse->CreateSelectedRec();
    ASSERT_TRUE(rec);
    EXPECT_EQ(int32_t(static_cast<TExKonto*>(rec.get())->d.Nummer), 3000);
    EXPECT_EQ(rec->GetDictionary(), dict);
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        lv()->SetRow(2);
        // The signal is raised directly instead of by mouse events, so the test does not depend on
        // where the row lies on the screen.
        emit lv()->itemDoubleClicked(lv()->currentItem(), 0);
    });
    EXPECT_EQ(browse->ShowModalAndSelect(QRect()), mrOk);
    rec = browse->CreateSelectedRec();
    ASSERT_TRUE(rec);
    EXPECT_EQ(int32_t(static_cast<TExKonto*>(rec.get())->d.Nummer), 2000);
}

TEST_F(BrowseWindowTest, EnterInAListWindowOpensTheDetailToChange)
{
    Fill(3);
    Open();
    lv()->SetRow(2);
    lv()->setFocus();
    // Starts with another mode than the expected one, so that the check fails if the detail window
    // is never opened.
    TDetailMode shown = dmNew;
    QString nummer;
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = static_cast<TExKontoDetail*>(f);
        shown = d->mode();
        nummer = d->edNummer->text();
        // Cancelling ends the modal call without saving, and the key event sent below can return.
        d->SetModalResult(mrCancel);
    });
    Key(lv(), Qt::Key_Return);
    EXPECT_EQ(shown, dmChange);
    EXPECT_EQ(nummer, "2000");
    // The key that types "ä" stands for "Ändern" on a control that types nothing...
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) { f->SetModalResult(mrCancel); });
    browse->nbSchliessen->setFocus();
    // The event goes straight into the form's shortcut handling, whose result tells whether the
    // key was consumed as a command.
    QKeyEvent ae(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("ä"));
    EXPECT_TRUE(browse->FormShortCut(&ae));
    // ...and is a letter in the find edit.
    browse->edFind->setFocus();
    // The letter is tested only if the form reports the find edit as its focus widget.
    if (browse->focusWidget() == browse->edFind)
        EXPECT_FALSE(browse->FormShortCut(&ae));
}

TEST_F(BrowseWindowTest, ContextMenuSuppressedOnceByItsTag)
{
    Fill(2);
    Open();
    browse->pmCommand->setProperty("tag", 1);
    // The first request uses up the mark: no menu appears and the tag goes back to 0. The second,
    // identical request then opens the menu.
    emit lv()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(browse->pmCommand->isVisible());
    EXPECT_EQ(browse->pmCommand->property("tag").toInt(), 0);
    emit lv()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(browse->pmCommand->isVisible());
    // Esc closes the menu, not the window behind it.
    Key(browse->pmCommand, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(browse->pmCommand->isVisible());
    EXPECT_TRUE(browse->isVisible());
}

// ---------------------------------------------------------------- deleting

TEST_F(BrowseWindowTest, DeletingThreeMarksOneLockedByAnotherUserDeletesTwoAndReportsOne)
{
    Fill(5);
    Open();
    for (int row : {1, 3, 5}) {
        lv()->SetRow(row);
        browse->miMarkierenClick();
    }
    ASSERT_EQ(lv()->LMarkers()->GetCount(), 3);
    // The callback works with the position block and client number of a second session. The lock
    // it takes belongs to that session, and the deletion has to run inside the callback while the
    // lock is still held.
    AsOtherUser([&](TPosBlk& pos, TClientID& id) {
        ExKontoRow row {};
        int32_t len = sizeof row;
        uint8_t key[255] = {};
        const int32_t nr = 3000;
        // Key 0 is the account number, so its four bytes go to the front of the otherwise zeroed
        // key buffer.
        std::memcpy(key, &nr, 4);
        ASSERT_EQ(BtrvCallID(5 + 200, &pos, &row, &len, key, 255, 0, &id), 0) << "read with a lock";
        // If the lock failed, all three records would be deleted and the test would prove nothing,
        // so the status is asserted first.
        ui.ExpectMessage("Alle markierten Zeilen wirklich löschen?", mrYes);
        // the record is in use: the database error window says so
        ui.ExpectModal("fmMkDBError", [](TFormBase* f) {
            auto* w = static_cast<TfmMkDBError*>(f);
            EXPECT_TRUE(w->meStatusText->toPlainText().startsWith("PSQL-Datenbank (Status 84)"))
                << w->meStatusText->toPlainText().toStdString();
            // The error window is modal and holds up the deletion until it is closed. After that
            // the batch goes on with the remaining mark.
            w->nbOk->click();
        });
        browse->DoDelete();
    });
    EXPECT_EQ(ui.Log().filter("markierten").size(), 1);
    EXPECT_EQ(ui.Log().filter("fmMkDBError").size(), 1) << "one error for the one locked record";
    // Of the marks 1000, 3000 and 5000 the locked one stays, next to the two records that were not
    // marked. Its mark is removed all the same, and no transaction remains open.
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {2000, 3000, 4000}));
    EXPECT_EQ(CountKonten(), 3);
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 0);
    EXPECT_EQ(TransactionCount(), 0);
}

TEST_F(BrowseWindowTest, DeletingTheLastRowOfAFullWindowFocusesTheNewLastRow)
{
    Fill(40);
    Open(260);
    Key(lv(), Qt::Key_End, Qt::ControlModifier);
    const int rows = lv()->ItemCount();
    ASSERT_GE(rows, 3);
    // After the jump to the end the window is full and its last row is 40000. Once that record is
    // gone no row can move up from below, so the focus has to go to 39000.
    lv()->SetRow(rows);
    ASSERT_EQ(browse->SelectedNummer(), 40000);
    ui.ExpectMessage("ExKonto 40000", mrYes);
    browse->DoDelete();
    EXPECT_EQ(browse->SelectedNummer(), 39000);
    EXPECT_EQ(lv()->GetRow(), lv()->ItemCount()) << "the focus is on the new last row";
    EXPECT_EQ(browse->Numbers().back(), 39000);
}

// ---------------------------------------------------------------- read-only mode and styles

TEST_F(BrowseWindowTest, ReadOnlyModePrintsButNeitherChangesCopiesCreatesNorDeletes)
{
    Fill(3);
    // Set before the window is created, as the whole run including the first button state is to be
    // in read-only mode.
    glbReadOnlyMode = true;
    int printed = 0;
    StdPrintForBrowser = [&](TFormCustomBrowse*, bool, const QString&) { ++printed; };
    Open();
    lv()->SetRow(2);
    // Brings buttons and menu items in line with the selected row before their states are read.
    browse->DoAdjustButtons();
    for (QPushButton* b : {browse->nbAendern, browse->nbNeu, browse->nbVorbild, browse->nbLoeschen})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction* a : {browse->miAendern, browse->miNeu, browse->miVorbild, browse->miLoeschen})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (auto op : {TBrowserOperation::opChange, TBrowserOperation::opNew, TBrowserOperation::opModel, TBrowserOperation::opDelete})
        EXPECT_TRUE(browse->OpLocked(op));
    EXPECT_TRUE(browse->nbDrucken->isEnabled());
    EXPECT_TRUE(browse->miDrucken->isEnabled());
    // None of the commands opens a window or asks (an unexpected dialog fails the test).
    browse->DoChange();
    // The commands are called directly, past the disabled buttons. They have to refuse by
    // themselves, and the unchanged record count confirms it.
    browse->DoModel();
    browse->DoNew();
    browse->DoDelete();
    Key(lv(), Qt::Key_Return);
    EXPECT_EQ(CountKonten(), 3);
    browse->miDrucken->trigger();
    EXPECT_EQ(printed, 1);
}

TEST_F(BrowseWindowTest, SelectOnlyStylesLockTheCommandsAndCannotPrint)
{
    Fill(3);
    // The third style serves as the counter-check: it selects too, but leaves changing, creating
    // and printing open.
    for (TBrowseStyle style : {bsSelectOnly, bsSelectOnlyCombo, bsSelect}) {
        browse = TFormBaseBrowse::CreateAsSelect<TExKontoBrowse>(nullptr, style);
        const bool only = style != bsSelect;
        EXPECT_EQ(browse->OpLocked(TBrowserOperation::opChange), only) << style;
        EXPECT_EQ(browse->OpLocked(TBrowserOperation::opNew), only) << style;
        EXPECT_EQ(browse->nbDrucken->isEnabled(), !only) << style;
        EXPECT_EQ(browse->miNeu->isEnabled(), !only) << style;
        // The member is overwritten in the next round, so the window must be deleted here.
        // TearDown would reach only the last one.
        delete browse.data();
    }
}

TEST_F(BrowseWindowTest, DropDownStylesShowTheListAloneSizedToColumnsAndWholeRows)
{
    Fill(20);
    browse = TFormBaseBrowse::CreateAsSelect<TExKontoBrowse>(nullptr, bsSelectCombo);
    EXPECT_FALSE(ControlVisible(browse->pnCommand));
    // The panel is not merely hidden but also held at height 0, so it takes no space from the
    // list.
    EXPECT_EQ(browse->pnCommand->maximumHeight(), 0);
    EXPECT_EQ(browse->pnData->layout()->contentsMargins(), QMargins());
    EXPECT_EQ(lv()->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(lv()->Scroll()->FocusPos(), 1);
    int columns = 0;
    for (int c = 0; c < lv()->ActualColumnCount(); ++c)
        columns += lv()->header()->sectionSize(c);
    // The window is as high as the list was in the full window: the example's 320 less the
    // command panel of 61 and the list's border of 6 above and below (whole rows once shown).
    const int listHeight = 320 - 61 - 2 * 6;
    EXPECT_EQ(browse->height(), listHeight);
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        QApplication::processEvents();
        EXPECT_LE(browse->height(), listHeight);
        // Showing may cut off less than one row: with rows of 20 pixels the height ends between
        // 228 and 247.
        EXPECT_GT(browse->height(), listHeight - lv()->GetRowHeight());
        // The width follows from the columns, the scroll bar and two more pixels, not from the 120
        // pixels of the rectangle passed in.
        EXPECT_EQ(browse->width(), columns + lv()->GetScWidth() + 2);
        const int rows = lv()->Scroll()->MaxRows();
        EXPECT_GT(rows, 0);
        EXPECT_EQ(browse->height(), browse->GetHeightForLines(rows));
        EXPECT_FALSE(browse->miSuchen->isVisible()) << "no find in a drop-down";
        EXPECT_TRUE(browse->miAuswaehlen->isVisible());
        browse->SetModalResult(mrCancel);
    });
    browse->ShowModalAndSelect(QRect(100, 100, 120, 20));
}

// ---------------------------------------------------------------- window size

TEST_F(BrowseWindowTest, ShownWindowFitsAllColumnsWholeRowsAndMinimumSizes)
{
    Fill(30);
    // The requested height is arbitrary; the shown window has corrected it to whole rows, and the
    // expected values are computed from the rows it ended up with.
    Open(333);
    const int rowHeight = lv()->GetRowHeight();
    const int rows = lv()->Scroll()->MaxRows();
    EXPECT_EQ(browse->height(), browse->GetHeightForLines(rows)) << "whole rows";
    // The buttons' row is as narrow as the layout lets the window become.
    EXPECT_EQ(browse->width(), std::max(browse->AdjustedClientWidth(), browse->minimumSizeHint().width()));
    int columns = 0;
    for (int c = 0; c < lv()->ActualColumnCount(); ++c)
        columns += lv()->header()->sectionSize(c);
    EXPECT_LE(columns + lv()->GetScWidth(), lv()->width() - 2 * lv()->frameWidth()) << "all columns are visible";
    // Five rows are the wanted minimum, but not less than 50 pixels and not more than the present
    // height. The upper limit keeps the minimum from forcing a low window to grow.
    EXPECT_EQ(browse->minimumHeight(), std::clamp(browse->GetHeightForLines(5), 50, browse->height()));
    EXPECT_EQ(browse->minimumWidth(), std::clamp(browse->GetMinWidth(), 100, browse->width()));
    // The sum is 12 + 400 + 16 + 8 = 436: both borders, five buttons of 80, four gaps of 4 and a
    // rest of 8. A visible print button would add to it.
    EXPECT_EQ(browse->GetMinWidth(), 2 * 6 + 5 * 80 + 4 * 4 + 8) << "five buttons, the print button hidden";
    // Size hints let the window manager step the height by rows.
    EXPECT_EQ(browse->sizeIncrement().height(), rowHeight);
    // The base is the height without any row, so base plus n increments is the height for n rows.
    EXPECT_EQ(browse->baseSize().height(), browse->GetHeightForLines(0));
}

TEST_F(BrowseWindowTest, DraggingAnEdgeEndsOnWholeRows)
{
    Fill(60);
    Open(300);
    const int rowHeight = lv()->GetRowHeight();
    const QRect start = browse->geometry();
    struct Case {
        TSizingEdge edge;
        // Positive values move the edge down. 37 at the bottom enlarges the window, 19 at the top
        // shrinks it. For the two side edges the value changes the width instead.
        int dy;  // the dragged edge moves by this
    } cases[] = {{seBottom, 37}, {seBottom, -23}, {seBottomRight, 5}, {seTop, -41}, {seTopLeft, 19}, {seLeft, 33}, {seRight, 7}};
    for (const Case& c : cases) {
        browse->setGeometry(start);
        QRect r = start;
        // Tells which edge is being held. A rectangle corrected at the top has to keep its bottom,
        // otherwise the window would creep along during the drag.
        const bool top = c.edge == seTop || c.edge == seTopLeft || c.edge == seTopRight;
        if (c.edge == seLeft || c.edge == seRight)
            r.setWidth(r.width() + c.dy);
        else if (top)
            r.setTop(r.top() + c.dy);
        else
            r.setBottom(r.bottom() + c.dy);
        const QRect dragged = r;
        // The rectangle is corrected in place and the window itself does not move yet; that
        // follows further down with setGeometry. The copy taken before keeps the unrounded size
        // for comparison.
        browse->WMSizing(c.edge, r);
        if (c.edge == seLeft || c.edge == seRight) {
            EXPECT_EQ(r, dragged) << "a side edge leaves the height alone";
            continue;
        }
        // The division drops a remainder. Converting the result back with GetHeightForLines gives
        // the same height only if the rectangle ended exactly on a row.
        const int rows = (r.height() - browse->GetHeightForLines(0)) / rowHeight;
        EXPECT_EQ(r.height(), browse->GetHeightForLines(rows)) << c.edge << " " << c.dy;
        EXPECT_GE(r.height(), dragged.height()) << "rounded up";
        // Rounding adds less than one row. With rows of 20 pixels, 7 pixels into a row become 20,
        // and an exact multiple stays.
        EXPECT_LT(r.height() - dragged.height(), rowHeight);
        if (top)
            EXPECT_EQ(r.bottom(), start.bottom()) << "the bottom stays when the top is dragged";
        else
            EXPECT_EQ(r.top(), start.top()) << "the top stays when the bottom is dragged";
        browse->setGeometry(r);
        QApplication::processEvents();
        // After the real resize the list must have room for just as many rows as the corrected
        // rectangle promised, and be filled with them.
        EXPECT_EQ(lv()->Scroll()->MaxRows(), rows) << c.edge << " " << c.dy;
        EXPECT_EQ(lv()->ItemCount(), rows);
    }
}

// ---------------------------------------------------------------- printing

TEST_F(BrowseWindowTest, PrintCaptionIsTheFirstWordWhenItsBlankStandsAfterTheThirdCharacter)
{
    // The cut is made at a real blank and "%20" becomes one only afterwards. "Konto%20Liste Wien"
    // is cut before "Wien" and gives "Konto Liste"; converting first would have given "Konto".
    struct Case {
        const char* caption;
        const char* variant;
    } cases[] = {
        {"Konten Übersicht", "Konten"},         // blank at position 7
        {"Ab Liste", "Ab Liste"},               // blank at position 3
        {"Abc Liste", "Abc"},                   // blank at position 4
        {"Konten", "Konten"},                   // no blank
        {"Konto%20Liste Wien", "Konto Liste"},  // "%20" is a blank
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFormCustomBrowse::PrintVariant(QString::fromUtf8(c.caption)), QString::fromUtf8(c.variant)) << c.caption;

    Fill(2);
    Open();
    // Without a print hook the command returns quietly. The hook is looked up at the time of the
    // call, so setting it below works for the window already open.
    browse->DoPrint();  // nothing set: nothing happens
    std::vector<std::tuple<TFormCustomBrowse*, bool, QString>> calls;
    StdPrintForBrowser = [&](TFormCustomBrowse* b, bool preview, const QString& variant) { calls.emplace_back(b, preview, variant); };
    browse->SetCaption(QStringLiteral("Konten Übersicht"));
    browse->nbDrucken->click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<0>(calls[0]), browse.data());
    EXPECT_FALSE(std::get<1>(calls[0]));
    EXPECT_EQ(std::get<2>(calls[0]), "Konten");
    lv()->SetRow(1);
    EXPECT_TRUE(browse->IsPrintable());
}

// ---------------------------------------------------------------- hooks of the main program

TEST_F(BrowseWindowTest, MenuExtensionsAreCopiedIntoEveryLaterBrowse)
{
    auto* first = new QAction(QStringLiteral("Zusatz &eins"));
    first->setObjectName(QStringLiteral("miZusatzEins"));
    first->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    int firstClicks = 0;
    QObject::connect(first, &QAction::triggered, [&] { ++firstClicks; });
    auto* second = new QAction(QStringLiteral("Zusatz zwei"));
    second->setObjectName(QStringLiteral("miZusatzZwei"));
    QList<QObject*> senders;
    TFormCustomBrowse::AddBrowserMenuExtension(QStringLiteral("miDrucken"), first);
    // The second extension brings its own handler, while the first relies on a connection of the
    // original action. Both ways of reacting are checked below.
    TFormCustomBrowse::AddBrowserMenuExtension(QStringLiteral("miSchliessen"), second,
                                               [&](QAction* sender) { senders << sender->parent(); });
    QAction stray;
    // An extension needs both the name of the item it follows and an action; either one missing is
    // refused at registration.
    EXPECT_THROW(TFormCustomBrowse::AddBrowserMenuExtension(QString(), &stray), EAssertionFailed);
    EXPECT_THROW(TFormCustomBrowse::AddBrowserMenuExtension(QStringLiteral("miNeu"), nullptr), EAssertionFailed);
    // Two windows are created one after the other from a single registration, since an insertion
    // that used up the extension would show only in the second round.
    for (int round = 0; round < 2; ++round) {
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        QStringList names;
        for (QAction* a : browse->pmCommand->actions())
            names << a->objectName();
        const qsizetype at = names.indexOf("miDrucken");
        ASSERT_GE(at, 0);
        EXPECT_EQ(names.value(at + 1), "miZusatzEins");
        // The second extension was placed after the closing item, the last one of the resource,
        // and so ends the menu.
        EXPECT_EQ(names.last(), "miZusatzZwei");
        QAction* copy = browse->pmCommand->actions()[at + 1];
        EXPECT_NE(copy, first) << "a copy owned by the browse";
        EXPECT_EQ(copy->parent(), browse.data());
        EXPECT_EQ(copy->text(), "Zusatz &eins");
        EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        // Triggering the copy has to reach the connection made on the original action, hence the
        // count of 2 after both rounds.
        copy->trigger();
        browse->pmCommand->actions().last()->trigger();
        // The handler stored the parent of the action it was given. A list entry that is missing
        // yields null here, so a handler that did not run fails the check too.
        EXPECT_EQ(senders.value(round), browse.data()) << "the handler knows the browse";
        delete browse.data();
    }
    EXPECT_EQ(firstClicks, 2);
    // An extension after an item the browse does not have is a programming error.
    TFormCustomBrowse::AddBrowserMenuExtension(QStringLiteral("miGibtEsNicht"), new QAction(QStringLiteral("X")));
    // Registering with an unknown item name is accepted, because no menu exists at that time. The
    // name is checked when the next window is built.
    EXPECT_THROW(TFormBase::CreateForm<TExKontoBrowse>(), EAssertionFailed);
}

TEST_F(BrowseWindowTest, ProfileTransferOnlyForAnAdministrator)
{
    Fill(2);
    QStringList calls;
    StdAddProfileForBrowser = [&](TFormBaseBrowse* b, const QString& family, const QString& list) {
        calls << b->objectName() + "|" + family + "|" + list;
    };
    for (bool admin : {false, true}) {
        CurrentUserIsAdmin = admin;
        Open();
        // A name with a number added imitates a further instance of the same form. The hook
        // receives the instance through the form, but the family name without "_2", so the
        // instances share their profiles.
        browse->setObjectName(QStringLiteral("fmKontoBrowse_2"));
        browse->DoAdjustButtons();
        EXPECT_EQ(browse->miProfilUebertragen->isEnabled(), admin);
        EXPECT_EQ(browse->acProfilUebertragen->isEnabled(), admin);
        if (admin)
            browse->acProfilUebertragen->trigger();
        delete browse.data();
    }
    // One entry for two rounds: without administrator rights the action was not triggered and
    // nothing else called the hook.
    EXPECT_EQ(calls, QStringList {"fmKontoBrowse_2|fmKontoBrowse|lvData"});
}

// ---------------------------------------------------------------- record permissions

TEST_F(BrowseWindowTest, RecordPermissionsLockReadOnlyRowsRefuseTheirDeletionAndOpenTheEditors)
{
    Fill(4);
    TScriptedRestrictions provider;
    // The provider must be in place before the window opens, as the visibility of the permission
    // actions is checked right after showing.
    DataRestrictionsMgr = &provider;
    Open();
    EXPECT_TRUE(browse->HasDataRestrictions());
    EXPECT_TRUE(provider.log.contains("TableHas Beispiel ExKonto"));
    EXPECT_TRUE(browse->EnableDataRestrictions());
    EXPECT_TRUE(browse->acDSBerechtigungHinzufuegen->isVisible());
    EXPECT_TRUE(browse->miDatensatzberechtigunghinzufuegen->isVisible()) << "the item follows its action";
    EXPECT_TRUE(browse->acDSBerechtigung->isVisible());
    // The first editor is opened through its action and the second through its menu item, so both
    // routes are covered. The log then shows that the form was passed along.
    browse->acDSBerechtigung->trigger();
    browse->miDatensatzberechtigunghinzufuegen->trigger();
    EXPECT_TRUE(provider.log.contains("Edit Beispiel ExKonto fmKontoBrowse"));
    EXPECT_TRUE(provider.log.contains("Add Beispiel ExKonto fmKontoBrowse"));

    // Marks made before a record became read-only: its deletion is refused, the others go.
    for (int row : {1, 2, 3}) {
        lv()->SetRow(row);
        browse->miMarkierenClick();
    }
    // The change comes after the marking, so the mark on 2000 already exists. The read-only state
    // therefore has to be asked again at the time of deletion.
    provider.readOnlyNumbers = {2000};
    ui.ExpectMessage("Alle markierten Zeilen wirklich löschen?", mrYes);
    ui.ExpectMessage("Datensatz 'ExKonto 2000", mrOk);
    browse->DoDelete();
    EXPECT_TRUE(ui.Log().filter("kann nicht gelöscht werden, da er schreibgeschützt ist!").size() == 1);
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {2000, 4000}));

    // Selecting a read-only record locks the record commands for the rest of the window's life.
    lv()->SetRow(2);
    browse->DoAdjustButtons();
    EXPECT_TRUE(browse->nbAendern->isEnabled());
    // Row 2 is 4000 and may be changed, row 1 is 2000 and read-only. Going back to 4000 afterwards
    // does not unlock the commands, and creating is locked with them.
    lv()->SetRow(1);
    browse->DoAdjustButtons();
    EXPECT_FALSE(browse->nbAendern->isEnabled());
    EXPECT_FALSE(browse->nbLoeschen->isEnabled());
    lv()->SetRow(2);
    browse->DoAdjustButtons();
    EXPECT_FALSE(browse->nbVorbild->isEnabled());
    EXPECT_TRUE(browse->OpLocked(TBrowserOperation::opNew));
}

TEST_F(BrowseWindowTest, WithoutRecordPermissionsTheActionsStayHiddenAndRefuseToRun)
{
    Fill(2);
    TScriptedRestrictions provider;
    provider.tableHas = false;
    DataRestrictionsMgr = &provider;
    Open();
    EXPECT_FALSE(browse->HasDataRestrictions());
    EXPECT_FALSE(browse->EnableDataRestrictions());
    EXPECT_FALSE(browse->acDSBerechtigungHinzufuegen->isVisible());
    // The actions are called past their hidden state. They check the precondition themselves and
    // answer with an assertion.
    EXPECT_THROW(browse->acDSBerechtigungHinzufuegenExecute(), EAssertionFailed);
    EXPECT_THROW(browse->acDSBerechtigungExecute(), EAssertionFailed);
    delete browse.data();
    // A table with permissions the user may not edit: no editing actions.
    provider.tableHas = true;
    provider.canEditTable = false;
    Open();
    // Having restrictions and being allowed to edit them are separate questions: the first still
    // holds here, and only the second hides the action.
    EXPECT_TRUE(browse->HasDataRestrictions());
    EXPECT_FALSE(browse->acDSBerechtigungHinzufuegen->isVisible());
}

// ---------------------------------------------------------------- filters and detail position

TEST_F(BrowseWindowTest, FilterOriginClassPrimaryFilterAndTheDisabledCheckBox)
{
    Fill(2);
    Open();
    // The number at the end must not get into the origin, under which the filter profiles are
    // stored. Otherwise each further instance of the window would have its own profiles.
    browse->setObjectName(QStringLiteral("fmKontoBrowse_3"));
    EXPECT_EQ(browse->FilterHerkunft(), "fmKontoBrowse.lvData");
    EXPECT_EQ(browse->FilterRecordclass(), TExKonto::StaticClass());
    // The user's filter attaches to the value filter of the list's own filter component.
    ASSERT_NE(browse->GetPrimaryFilter(), nullptr);
    EXPECT_EQ(browse->GetPrimaryFilter(), browse->fiStandard->Filter()->valueFilter());
    EXPECT_EQ(browse->GetcbFilternControl(), browse->cbFiltern);
    EXPECT_EQ(browse->GetbbFilternameControl(), browse->bbFiltername);

    int opened = 0;
    QObject::connect(browse->bbFiltername, &QPushButton::clicked, [&] { ++opened; });
    browse->cbFiltern->setVisible(true);
    browse->cbFiltern->setEnabled(false);
    QApplication::processEvents();
    // Qt does not deliver clicks to a disabled control, so the panel beneath has to handle them.
    // The position is the check box's centre in the panel's coordinates, and the geometry is valid
    // only after the layout has run.
    const QPoint inside = browse->cbFiltern->geometry().center();
    QMouseEvent up(QEvent::MouseButtonRelease, inside, browse->pnEingabekontrols->mapToGlobal(inside), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(browse->pnEingabekontrols, &up);
    EXPECT_EQ(opened, 1) << "a click on the disabled check box opens the filter menu";
    // Five pixels beyond the corner lie outside the check box, and the panel must ignore the
    // release.
    browse->pnEingabekontrolsMouseUp(browse->cbFiltern->geometry().bottomRight() + QPoint(5, 5));
    EXPECT_EQ(opened, 1) << "beside the check box";
    browse->cbFiltern->setEnabled(true);
    // The same position as before, but with the check box enabled. If the panel reacted as well,
    // one click would have two effects.
    browse->pnEingabekontrolsMouseUp(inside);
    EXPECT_EQ(opened, 1) << "an enabled check box handles its click itself";
}

TEST_F(BrowseWindowTest, DetailOpensBesideTheSelectedRow)
{
    Fill(3);
    Open();
    lv()->SetRow(2);
    const QRect bounds = browse->BoundsRect();
    const QRect row = lv()->visualItemRect(lv()->currentItem());
    // The row's rectangle is relative to the viewport, so its lower edge is mapped into the window
    // before the window's own position is added.
    const int lower = lv()->viewport()->mapTo(browse, QPoint(0, row.top() + row.height())).y();
    // The division comes first: a width of 560 gives 560 / 3 = 186 and an offset of 372.
    // Vertically the detail starts 16 pixels above the row's lower edge.
    EXPECT_EQ(browse->GetDetailPosition(), QPoint(bounds.left() + 2 * (bounds.width() / 3), bounds.top() + lower - 16));
    // Without a current row there is nothing to stand beside, and a fixed offset from the window's
    // corner takes over.
    lv()->setCurrentItem(nullptr);
    EXPECT_EQ(browse->GetDetailPosition(), bounds.topLeft() + TFormBaseBrowse::DetailPositionOffset);
}

TEST_F(BrowseWindowTest, ActionBarPanelOnlyWithABar)
{
    Fill(2);
    Open();
    EXPECT_FALSE(ControlVisible(browse->pnAktionsleiste));
    EXPECT_FALSE(browse->acStdAktionsleisteAnpassenVeltara->isVisible());
    EXPECT_FALSE(browse->miStdAktionsleisteAnpassen->isVisible()) << "the item follows its action";
    delete browse.data();
    auto* bar = TFormBase::CreateForm<TExBarBrowse>();
    browse = bar;
    // The fixture's Open creates the plain browse, so its steps are repeated here for the
    // subclass.
    bar->resize(560, 300);
    bar->Show();
    QApplication::processEvents();
    EXPECT_TRUE(ControlVisible(bar->pnAktionsleiste));
    EXPECT_TRUE(bar->pnAktionsleiste->isEnabled());
    EXPECT_TRUE(bar->miStdAktionsleisteAnpassen->isVisible());
    EXPECT_EQ(bar->height(), bar->GetHeightForLines(lv()->Scroll()->MaxRows())) << "whole rows with the bar";
}

TEST_F(BrowseWindowTest, ScalingWidensTheFindEditWithTheForm)
{
    Fill(3);
    // The percentage has to be set before the form is created.
    glbScaledPrz = 150;
    Open();
    EXPECT_EQ(browse->ScaledPercent(), 150);
    EXPECT_EQ(browse->FindEdit()->width(), 140 * 150 / 100);
    // Changing from the number to the place order replaces the numeric edit by a text edit. The
    // edit must be fetched again afterwards, and the new one has to take over the scaled width of
    // 210.
    browse->SetIndex(2);
    EXPECT_EQ(browse->FindEdit()->width(), 210) << "a rebuilt find edit keeps the scaled width";
}

TEST_F(BrowseWindowTest, SortOrderMenuOfADropDownOpensBelowTheSelectedRow)
{
    Fill(5);
    browse = TFormBaseBrowse::CreateAsSelect<TExKontoBrowse>(nullptr, bsSelectCombo);
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        QApplication::processEvents();
        EXPECT_FALSE(browse->bbIndex->isVisible());
        lv()->SetRow(2);
        const QRect r = lv()->visualItemRect(lv()->currentItem());
        // The sort button is hidden in a drop-down, so the menu hangs on the row. Top plus height
        // is the first pixel below it; QRect's bottom would be one less.
        EXPECT_EQ(browse->IndexMenuPoint(), lv()->viewport()->mapToGlobal(QPoint(r.left(), r.top() + r.height())));
        browse->SetModalResult(mrCancel);
    });
    browse->ShowModalAndSelect(QRect(50, 50, 100, 20));
}

TEST_F(BrowseWindowTest, UpgradedRecordClassReachesListSelectionAndDetail)
{
    Fill(3);
    auto* plus = TFormBase::CreateForm<TExPlusBrowse>();
    browse = plus;
    plus->resize(560, 300);
    plus->Show();
    QApplication::processEvents();
    EXPECT_EQ(plus->dsDataSource->RecClass(), TExKontoPlus::StaticClass());
    ASSERT_EQ(lv()->ItemCount(), 3);
    // The list hands out base class pointers, and the dynamic cast reveals the real class. It
    // yields null if the exchange did not reach the list.
    auto* row = dynamic_cast<TExKontoPlus*>(lv()->Scroll()->GetRecord(1));
    ASSERT_NE(row, nullptr) << "the list reads records of the upgraded class";
    EXPECT_EQ(row->Gross(), "KONTO 2");
    EXPECT_EQ(lv()->Item(1)->text(1), "Konto 2") << "the columns are bound again";
    lv()->SetRow(3);
    std::unique_ptr<TRecord> rec = plus->CreateSelectedRec();
    ASSERT_TRUE(dynamic_cast<TExKontoPlus*>(rec.get()));
    EXPECT_EQ(int32_t(static_cast<TExKonto*>(rec.get())->d.Nummer), 3000);
    // Copied out inside the callback, because the detail form is available there and the checks
    // follow after it has closed.
    const TRecordClassInfo* detailClass = nullptr;
    QString nummer;
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = static_cast<TExKontoDetail*>(f);
        detailClass = d->dsDataSource->RecClass();
        nummer = d->edNummer->text();
        d->SetModalResult(mrCancel);
    });
    plus->DoChange();
    EXPECT_EQ(detailClass, TExKontoPlus::StaticClass());
    EXPECT_EQ(nummer, "3000");
}

TEST_F(BrowseWindowTest, AUserDragOfAnEdgeIsCorrectedToWholeRowsKeepingTheOtherEdge)
{
    Fill(60);
    auto* snap = TFormBase::CreateForm<TExSnapBrowse>();
    browse = snap;
    snap->resize(560, 300);
    snap->Show();
    QApplication::processEvents();
    const int rowHeight = lv()->GetRowHeight();
    const QRect start = snap->geometry();
    // One value enlarges the window at the bottom and shrinks it at the top, the other does the
    // reverse, so both edges are tested in both directions.
    for (int dy : {29, -31}) {
        // the bottom edge
        snap->setGeometry(start.adjusted(0, 0, 0, dy));
        // The geometry before the drag is passed in, as it is the comparison that shows which edge
        // moved and which has to stay.
        snap->SnapHeightToRows(start);
        QRect now = snap->geometry();
        EXPECT_EQ(now.top(), start.top());
        EXPECT_EQ(now.height(), snap->GetHeightForLines((now.height() - snap->GetHeightForLines(0)) / rowHeight));
        EXPECT_GE(now.bottom(), start.bottom() + dy);
        // the top edge
        snap->setGeometry(start);
        // The window is first put back to its start, then only the top moves: the bottom of the
        // snapped window can be compared with the start again.
        snap->setGeometry(start.adjusted(0, dy, 0, 0));
        snap->SnapHeightToRows(start);
        now = snap->geometry();
        EXPECT_EQ(now.bottom(), start.bottom()) << dy;
        EXPECT_EQ(now.height(), snap->GetHeightForLines((now.height() - snap->GetHeightForLines(0)) / rowHeight));
        // Rounding up at the top means moving further upwards, so the top may end above the
        // dragged position but not below it.
        EXPECT_LE(now.top(), start.top() + dy);
        snap->setGeometry(start);
    }
}

TEST_F(BrowseWindowTest, TheFilterCheckBoxSwitchesTheUsersProfileOnTheList)
{
    Fill(5);
    const MemoryFilterProfiles profiles;
    {
        // A stored profile is built by hand: the range from 2000 to 3000 is written to a buffer in
        // the filter's own format. release() gives up the two values, which pass to the filter.
        TValueFilter f;
        f.AddRange(QStringLiteral("KontoNr"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 2000).release(),
                   TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 3000).release(), false);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        f.WriteData(b);
        qktest::TMemFilterStored stored;
        stored.data = b.data();
        stored.empty = false;
        stored.current = stored.active = true;
        // The key consists of the user, the origin made of form and list name, and the profile
        // name. A different user or form name would not find it.
        qktest::MemFilterStore()[QStringLiteral("0|fmKontoBrowse.lvData|Mitte")] = stored;
    }
    auto* fb = TFormBase::CreateForm<TExKontoBrowse>();
    browse = fb;
    fb->resize(560, 300);
    fb->Show();
    QApplication::processEvents();
    ASSERT_NE(fb->UserFilter()->currentProfile(), nullptr);
    EXPECT_EQ(fb->UserFilter()->currentProfile()->name(), "Mitte");
    EXPECT_TRUE(fb->cbFiltern->isChecked()) << "the stored profile is switched on";
    EXPECT_TRUE(fb->cbFiltern->isEnabled());
    EXPECT_TRUE(ControlVisible(fb->bbFiltername));
    EXPECT_EQ(fb->bbFiltername->text(), "Mitte");
    // Both ends of the range belong to it.
    EXPECT_EQ(fb->Numbers(), (std::vector<int32_t> {2000, 3000}));

    lv()->SetRow(1);
    fb->miMarkierenClick();
    // The marks were set on the filtered list. They are dropped on switching, and the state is
    // written to the stored profile at once, not just when the window closes.
    fb->cbFiltern->click();  // off
    EXPECT_FALSE(qktest::MemFilterStore()[QStringLiteral("0|fmKontoBrowse.lvData|Mitte")].active) << "the profile remembers it";
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 0) << "switching clears the marks";
    EXPECT_EQ(fb->Numbers(), (std::vector<int32_t> {1000, 2000, 3000, 4000, 5000}));
    fb->cbFiltern->click();  // on again
    EXPECT_EQ(fb->Numbers(), (std::vector<int32_t> {2000, 3000}));
    delete fb;

    // A drop-down list starts with the filter off, the profile stays switched on.
    fb = static_cast<TExKontoBrowse*>(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TExKontoBrowse>(), nullptr, bsSelectCombo));
    browse = fb;
    // Two states are kept apart: whether the filter is applied in this window, and whether the
    // user's profile is switched on. The drop-down changes the first and leaves the second.
    EXPECT_FALSE(fb->UserFilter()->filterIstAktiv());
    EXPECT_TRUE(fb->UserFilter()->currentProfile()->active());
}

// The sort order, the find edit and the filter controls stay side by side in the window when the
// user's first filter brings the filter's name button into a window as narrow as it went before.
TEST_F(BrowseWindowTest, FilterNameButtonAppearingInANarrowWindowKeepsTheBottomRowApart)
{
    Fill(5);
    const MemoryFilterProfiles profiles;
    for (int percent : {100, 125}) {
        // The profile created in the first round would otherwise be found by the second window,
        // and the name button would be visible from the start.
        qktest::MemFilterStore().clear();
        glbScaledPrz = percent;
        Open();
        ASSERT_FALSE(ControlVisible(browse->bbFiltername));
        // Brings the window to the narrowest width allowed without the name button, so there is no
        // spare room when the button appears.
        browse->resize(browse->minimumWidth(), browse->height());
        QApplication::processEvents();
        // The compact filter dialog's answer: a named range of account numbers.
        browse->UserFilter()->EditFilterDialog = [](QString& name, bool&, TValueFilter* f, const TClassInfo*, const QRect&) {
            // The replacement dialog fills in the name and the range and reports mrOk, as a user
            // would. No window opens and the browse goes on with the new filter.
            name = QStringLiteral("Mittlere Konten");
            f->AddRange(QStringLiteral("KontoNr"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 2000).release(),
                        TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 3000).release(), false);
            return int(mrOk);
        };
        browse->acFilter->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(ControlVisible(browse->bbFiltername));
        // The order in this list is the expected order from left to right, since each control is
        // compared with the one before it.
        const std::vector<QWidget*> row {browse->lbIndex, browse->bbIndex, browse->FindEdit(), browse->cbFiltern,
                                         browse->bbFiltername};
        for (size_t i = 0; i < row.size(); ++i) {
            const std::string name = row[i]->objectName().toStdString() + " at " + std::to_string(percent) + "%";
            // Widths are checked as well: controls squeezed below their minimum would not overlap
            // either, but their text would be cut.
            EXPECT_GE(row[i]->width(), row[i]->minimumSizeHint().width()) << name;
            if (i > 0)
                EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right()) << name << " overlaps its left neighbour";
        }
        EXPECT_LE(browse->bbFiltername->geometry().right(), browse->pnEingabekontrols->width())
            << "the window grows to show the filter's name at " << percent << "%";
        delete browse.data();
    }
}

} // namespace

// Belongs to the QK_OBJECT declaration in the class and stands outside the unnamed namespace.
QK_DEFINE_CLASS(TExKontoPlus, "BrowseWindowTest")

#include "BrowseWindowTest.moc"
