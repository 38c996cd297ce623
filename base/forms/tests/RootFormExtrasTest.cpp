/*
 * Tests what the forms do beyond opening and closing: saved positions, the rights mode, the
 * calculator, the action bar, browse and detail windows, scaling, the wait cursor and the
 * exception window. Apart from the position test they run in FormsTest or a fixture derived from
 * it, which also sets and resets globals such as RightsMgr and the default locale. A modal window
 * is driven by a function given to ui.ExpectModal beforehand; it runs while the window is open,
 * makes its checks and closes it. Hooks that capture local variables are cleared before the test
 * ends.
 */
#include "FormsTestSupport.h"

#include "base/forms/FBaseSimpleB.h"
#include "base/forms/FCalculator.h"
#include "base/forms/FException.h"
#include "base/forms/FCustomizeActionsDlg.h"
#include "base/forms/FPopupMenuEd.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/Security.h"
#include "base/forms/WaitProxy.h"
#include "platform/WaitIndicator.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

// Holds one example of each case the rights mode tells apart: a hidden edit, a label, a button
// bound to an action, a control without a name, a menu with named items and one without. The
// object names matter, because rights are looked up and recorded under them.
class TRightsForm : public TFormBase {
    Q_OBJECT
public:
    explicit TRightsForm(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName("fmRechte");
        setWindowTitle("Kunden");
        resize(400, 300);
        edName = new QLineEdit(this);
        edName->setObjectName("edName");
        edName->setGeometry(10, 10, 150, 24);
        lbName = new QLabel("Name", this);
        lbName->setObjectName("lbName");
        lbName->setGeometry(170, 10, 60, 24);
        acDrucken = NewAction("acDrucken", "&Drucken");
        acSuchen = NewAction("acSuchen", "Suchen");
        btDrucken = new QToolButton(this);
        btDrucken->setObjectName("btDrucken");
        btDrucken->setDefaultAction(acDrucken);
        btDrucken->setGeometry(10, 50, 80, 24);
        // Gets no object name, so there is nothing a right could be recorded under.
        unnamed = new QLineEdit(this);
        unnamed->setGeometry(10, 90, 80, 24);
        pmListe = new QMenu(this);
        pmListe->setObjectName("pmListe");
        // Tests reach the entries by position: 0 is miExportieren, 1 the separator, 2 miAnsicht
        // with miBreit below it, 3 acSuchen. A new entry belongs at the end.
        QAction* mi = pmListe->addAction("&Exportieren");
        mi->setObjectName("miExportieren");
        pmListe->addSeparator();
        QMenu* sub = pmListe->addMenu("Ansicht");
        sub->setObjectName("miAnsicht");
        sub->addAction("Breit")->setObjectName("miBreit");
        pmListe->addAction(acSuchen);  // stands for an action: follows the action's right
        pmEmpty = new QMenu(this);
        pmEmpty->setObjectName("pmOhneNamen");
        pmEmpty->addAction("ohne Namen");
        // Hidden explicitly, so showing the form does not show it. The rights mode must make it
        // visible and hide it again afterwards.
        edName->hide();
    }
    QLineEdit* edName;
    QLabel* lbName;
    QToolButton* btDrucken;
    QLineEdit* unnamed;
    QAction* acDrucken;
    QAction* acSuchen;
    QMenu* pmListe;
    QMenu* pmEmpty;
};

namespace {

using BrowseExtras = FormsTest;
using ScaledForm = FormsTest;
using WaitCursor = FormsTest;

// Delivers press and release straight to w, at (3, 3) unless told otherwise. The release names the
// left button as the cause but reports no button as held, as Qt does when the last one goes up.
void LeftClick(QWidget* w, QPoint at = QPoint(3, 3))
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// ---------------------------------------------------------------- ini-persistent positions

TEST(FormPos, PositionAndSizeRoundTripThroughIniSection)
{
    qktest::TempFolder dir;
    const QString ini = dir.file("prog.ini");
    QWidget w;
    w.setGeometry(40, 50, 300, 200);
    TFormPosAndSize pos(QStringLiteral("Fenster"), ini);
    // -1 stands for a value that has not been set yet.
    EXPECT_EQ(pos.Left(), -1);
    EXPECT_EQ(pos.Width(), -1);
    // Restore copies the widget's geometry into the object, and Refresh further down applies the
    // object to a widget. Write and Read move the values between the object and the ini section.
    pos.Restore(&w);
    EXPECT_EQ(QRect(pos.Left(), pos.Top(), pos.Width(), pos.Height()), QRect(40, 50, 300, 200));
    pos.Write();
    const QByteArray text = qktest::readAll(ini);
    EXPECT_TRUE(text.contains("[Fenster]")) << text.constData();
    EXPECT_TRUE(text.contains("Left=40")) << text.constData();
    EXPECT_TRUE(text.contains("Height=200")) << text.constData();

    // A second object on the same section and file starts unset, so what it applies can have come
    // only from the ini file.
    TFormPosAndSize back(QStringLiteral("Fenster"), ini);
    back.Read();
    QWidget other;
    back.Refresh(&other);
    EXPECT_EQ(other.geometry(), QRect(40, 50, 300, 200));

    // a section that holds nothing leaves the unset values
    TFormPos none(QStringLiteral("Leer"), ini);
    // Reading a section without entries must leave -1 and not turn the values into 0, which would
    // be a real position.
    none.Read();
    EXPECT_EQ(QPoint(none.Left(), none.Top()), QPoint(-1, -1));
    TFormPos onlyPos(QStringLiteral("Fenster"), ini);
    onlyPos.Read();
    // Moves the widget away first, so that (40, 50) afterwards is the work of Refresh and not left
    // over from above.
    other.move(0, 0);
    onlyPos.Refresh(&other);
    EXPECT_EQ(other.pos(), QPoint(40, 50));
    EXPECT_EQ(other.size(), QSize(300, 200)) << "a position alone keeps the size";
}

// ---------------------------------------------------------------- rights assignment mode

// A rights manager that records the calls of the mode, in order.
class TRecordingRights : public IFormRights {
public:
    // The rights a test wants to find stored, by object name. A name that is not listed counts as
    // crNone, and the user's number plays no part.
    QHash<QString, TRightRestriction> table;
    QStringList calls;
    void ClearRights(TFormBase* f) override { calls << "clear " + f->objectName(); }
    // Writes name and number: crDisabled on edName becomes "edName=1", crHidden on miBreit becomes
    // "miBreit=2".
    void AddRight(TFormBase*, QObject* c, TRightRestriction r) override { calls << c->objectName() + "=" + QString::number(r); }
    TRightRestriction QueryRight(TFormBase* f, QObject* c) override { return QueryRightByUserID(f, c, RightsUserID); }
    TRightRestriction QueryRightByUserID(TFormBase*, QObject* c, int) override { return table.value(c->objectName(), crNone); }
    // Does nothing, so showing a form under this manager never changes its controls.
    void ApplyRights(TFormBase*, bool&) override { }
};

// Logs in an administrator with number 1 and installs the recording manager before the form is
// created, so the form finds both from the start. TearDown puts the globals back to their empty
// values for the next test.
class RightsMode : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        RightsMgr = &rights;
        CurrentUserIsAdmin = true;
        CurrentUserID = 1;
        form = TFormBase::CreateForm<TRightsForm>();
        form->Show();
    }
    void TearDown() override
    {
        // The form goes first, while the manager is still installed, because deleting a form in
        // the mode stores its rights. If the test has already deleted it, the QPointer is null and
        // the delete does nothing.
        delete form.data();
        RightsMgr = nullptr;
        RightsUserBrowser = nullptr;
        CurrentUserIsAdmin = false;
        CurrentUserID = 0;
        RightsUserID = 0;
        RightsUserName.clear();
        FormsTest::TearDown();
    }
    // Finds an entry by the command number in its data, since the caption of the mode entry
    // changes with its state. Returns null when the entry is absent, which the tests use to check
    // that it is gone.
    QAction* Command(int cmd)
    {
        for (QAction* a : form->SystemMenu()->actions()) {
            if (a->data().toInt() == cmd)
                return a;
        }
        return nullptr;
    }
    // Plays the user selection: the command runs the hook, which fills in the two globals. The
    // hook stays installed until TearDown.
    void ChooseUser(int id, const QString& name)
    {
        RightsUserBrowser = [id, name](TFormBase*) {
            RightsUserID = id;
            RightsUserName = name;
        };
        form->SysCommand(SC_RIGHTS_USERS);
    }
    TRecordingRights rights;
    QPointer<TRightsForm> form;
};

TEST_F(RightsMode, ClicksCycleRestrictionsAndLeavingStoresTheFinalOnes)
{
    form->InitSystemMenu();
    form->InitSystemMenu();
    ASSERT_TRUE(Command(SC_RIGHTS_MODE));
    EXPECT_EQ(form->SystemMenu()->actions().count(Command(SC_RIGHTS_MODE)), 1) << "offered once";
    EXPECT_FALSE(Command(SC_RIGHTS_MODE)->isEnabled()) << "no rights user chosen yet";
    // User 7 is not the logged-in user 1, so locking the form is open to him as well.
    ChooseUser(7, "Huber");
    EXPECT_TRUE(Command(SC_RIGHTS_MODE)->isEnabled());

    form->SysCommand(SC_RIGHTS_MODE);
    // The object stays with the form when the mode ends, so it can still be asked afterwards.
    TSecurity* sec = form->Security;
    ASSERT_TRUE(sec->InSecurityMode());
    EXPECT_EQ(form->Caption(), " Rechte für Huber");
    EXPECT_EQ(Command(SC_RIGHTS_MODE)->text(), "Rechtevergabe ausschalten");
    EXPECT_FALSE(Command(SC_RIGHTS_USERS)->isEnabled());
    ASSERT_TRUE(Command(SC_RIGHTS_LOCK));
    EXPECT_TRUE(ControlVisible(form->edName)) << "hidden controls are shown in the mode";

    // an edit cycles full -> disabled -> hidden -> full; the clicks do not reach it
    const TRightRestriction expected[] = {crDisabled, crHidden, crNone, crDisabled};
    // Starting from full access, the four clicks give disabled, hidden, full and disabled again.
    // The edit therefore leaves the mode disabled, which is the "edName=1" expected at the end.
    for (TRightRestriction r : expected) {
        LeftClick(form->edName);
        EXPECT_EQ(sec->StatusOf(form->edName), r);
    }
    EXPECT_FALSE(form->edName->hasFocus());
    // a button with an action always follows its action
    LeftClick(form->btDrucken);
    EXPECT_EQ(sec->StatusOf(form->btDrucken), crNone);
    // a label is marked hidden and unmarked by clicks
    LeftClick(form->lbName);
    EXPECT_TRUE(sec->IsMarked(form->lbName));
    LeftClick(form->lbName);
    // Three clicks in all: marked, unmarked, marked. The label ends up hidden and is stored as
    // "lbName=2".
    LeftClick(form->lbName);
    EXPECT_TRUE(sec->IsMarked(form->lbName));
    // the unnamed control is not under the mode
    LeftClick(form->unnamed);
    EXPECT_EQ(sec->StatusOf(form->unnamed), crNone);

    // The command is a toggle; the second call leaves the mode, and this is when the rights are
    // written.
    form->SysCommand(SC_RIGHTS_MODE);
    EXPECT_FALSE(sec->InSecurityMode());
    EXPECT_EQ(form->Caption(), "Kunden");
    EXPECT_EQ(Command(SC_RIGHTS_MODE)->text(), "Rechtevergabe einschalten");
    EXPECT_FALSE(Command(SC_RIGHTS_LOCK));
    // Just the final state of a control is stored, not the steps on the way. btDrucken and the
    // unnamed edit stand at crNone and leave no call.
    EXPECT_EQ(rights.calls, QStringList({"clear fmRechte", "lbName=2", "edName=1"}));
    EXPECT_FALSE(ControlVisible(form->edName)) << "the control's own state comes back";
}

TEST_F(RightsMode, ToolWindowListsMenusAndActionsAndViewersChangeTheirRights)
{
    form->InitSystemMenu();
    ChooseUser(7, "Huber");
    // Must be filled before the mode is switched on. acSuchen is not clicked in this test, yet its
    // stored right has to come out again as "acSuchen=2" at the end.
    rights.table = {{"acSuchen", crHidden}};
    form->SysCommand(SC_RIGHTS_MODE);
    TSecurity* sec = form->Security;
    ASSERT_TRUE(sec->ToolWindow());
    EXPECT_EQ(sec->ToolWindow()->windowTitle(), "Menüs / Aktionen");
    QStringList captions;
    for (TActionListButton* b : sec->ActionListButtons())
        captions << b->Button()->text();
    for (TMenuButton* b : sec->MenuButtons())
        captions << b->Button()->text();
    // the action-bar menu and a menu without named items get no button
    EXPECT_EQ(captions, QStringList({"Aktionen / alStdCommand", "Menüeinträge / pmListe"}));
    QPushButton* first = sec->ActionListButtons().value(0)->Button();
    EXPECT_EQ(first->geometry().topLeft(), QPoint(2, 2));
    EXPECT_EQ(first->width(), 180);
    // The buttons are stacked with a gap of one pixel: if the first were 24 high, the second would
    // start at 2 + 24 + 1 = 27.
    EXPECT_EQ(sec->MenuButtons().value(0)->Button()->y(), 2 + first->height() + 1);

    // menu items: own named items with their sub-items; separators and action items left out
    TPopupMenuItemInfos* infos = sec->MenuButtons().value(0)->Infos();
    // Counts miExportieren and miAnsicht. miBreit is not in this number but is the single sub-item
    // checked next.
    ASSERT_EQ(infos->GetCount(), 2);
    EXPECT_EQ(infos->GetItem(1)->SubitemInfos()->GetCount(), 1);

    // Has to be registered before the Click() further down, because that call opens the viewer and
    // does not return until it is closed.
    ui.ExpectModal("fmPopupMenuEd", [&](TFormBase* f) {
        auto* v = static_cast<TfmPopupMenuEd*>(f);
        EXPECT_EQ(v->Caption(), "Menüeinträge");
        QTreeWidgetItem* exportieren = v->tvItems->topLevelItem(0);
        QTreeWidgetItem* breit = v->tvItems->topLevelItem(1)->child(0);
        EXPECT_EQ(exportieren->text(0), "Exportieren");
        EXPECT_TRUE(breit->parent()->isExpanded());
        // a click counts only on the entry that was already selected
        v->NodeClicked(exportieren, false);
        EXPECT_EQ(v->NodeColor(exportieren), RestrictionColor(crNone));
        // Full, disabled, hidden, full: after three counted clicks the entry is back at crNone, so
        // miExportieren does not appear among the stored rights.
        for (int i = 0; i < 3; ++i)
            v->NodeClicked(exportieren, true);
        EXPECT_EQ(v->NodeColor(exportieren), RestrictionColor(crNone)) << "three clicks come round";
        // Two clicks take miBreit from full to hidden, which gives "miBreit=2" at the end.
        v->NodeClicked(breit, true);
        v->NodeClicked(breit, true);
        EXPECT_EQ(breit->foreground(0).color(), RestrictionColor(crHidden));
        Click(v->btSchliessen);
    });
    sec->MenuButtons().value(0)->Click();

    ui.ExpectModal("fmActionListEd", [&](TFormBase* f) {
        auto* v = static_cast<TfmActionListEd*>(f);
        QTreeWidgetItem* drucken = nullptr;
        // Looks the row up by its caption, so the test does not depend on the order of the list.
        for (int i = 0; i < v->tvItems->topLevelItemCount(); ++i) {
            if (v->tvItems->topLevelItem(i)->text(0) == "Drucken")
                drucken = v->tvItems->topLevelItem(i);
        }
        ASSERT_TRUE(drucken) << "caption without its hot-key mark";
        // a real click: the first selects, the second changes the right
        const QPoint at = v->tvItems->visualItemRect(drucken).center();
        // With no current item the first click can only select; otherwise it might already change
        // the right.
        v->tvItems->setCurrentItem(nullptr);
        LeftClick(v->tvItems->viewport(), at);
        EXPECT_EQ(v->NodeColor(drucken), RestrictionColor(crNone));
        LeftClick(v->tvItems->viewport(), at);
        EXPECT_EQ(v->NodeColor(drucken), RestrictionColor(crDisabled));
        Click(v->btSchliessen);
    });
    sec->ActionListButtons().value(0)->Click();

    form->SysCommand(SC_RIGHTS_MODE);
    EXPECT_FALSE(sec->ToolWindow());
    // cleared first, then controls, then menu items and actions
    EXPECT_EQ(rights.calls, QStringList({"clear fmRechte", "miBreit=2", "acDrucken=1", "acSuchen=2"}));
}

TEST_F(RightsMode, LockingTheFormAndClosingInTheModeStoreLikeLeaving)
{
    form->InitSystemMenu();
    ChooseUser(7, "Huber");
    form->SysCommand(SC_RIGHTS_MODE);
    ASSERT_TRUE(Command(SC_RIGHTS_LOCK)->isEnabled());
    // The lock is a right on the form itself and is stored under the form's name, as "fmRechte=2".
    form->SysCommand(SC_RIGHTS_LOCK);
    EXPECT_TRUE(Command(SC_RIGHTS_LOCK)->isChecked());
    LeftClick(form->edName);
    // The form is deleted with the mode still on, and the rights must be written on the way out.
    // The pointer is null afterwards, so TearDown has nothing left to delete.
    delete form.data();
    EXPECT_EQ(rights.calls, QStringList({"clear fmRechte", "fmRechte=2", "edName=1"}));
}

TEST_F(RightsMode, AdministratorCannotLockAFormForHimselfAndNothingStoredWhenAllFull)
{
    form->InitSystemMenu();
    // The number equals CurrentUserID from SetUp, and that is what keeps the lock entry disabled.
    ChooseUser(1, "Admin");  // the logged-in user
    form->SysCommand(SC_RIGHTS_MODE);
    EXPECT_FALSE(Command(SC_RIGHTS_LOCK)->isEnabled());
    form->SysCommand(SC_RIGHTS_MODE);
    // The old rights are cleared even when there is nothing new to store; otherwise a user given
    // full access again would keep his former restrictions.
    EXPECT_EQ(rights.calls, QStringList({"clear fmRechte"}));
    // without a rights manager the mode stores nothing and touches nothing
    RightsMgr = nullptr;
    // Empties the record, so that a call made from here on would show up.
    rights.calls.clear();
    form->SysCommand(SC_RIGHTS_MODE);
    LeftClick(form->edName);
    form->SysCommand(SC_RIGHTS_MODE);
    EXPECT_TRUE(rights.calls.isEmpty());
}

// The system menu is opened with its keys, as a user opens it, and its entries are chosen with
// the keyboard.
void ChooseWithKeys(QMenu* menu, QAction* entry)
{
    ASSERT_TRUE(entry);
    // Highlights the entry first, so that Return chooses it wherever it stands in the menu.
    menu->setActiveAction(entry);
    QTest::keyClick(menu, Qt::Key_Return);
}

TEST_F(RightsMode, AltSpaceOpensTheSystemMenuThatSwitchesTheModeOn)
{
    // Installs just the hook and does not use ChooseUser, because here the command itself is to be
    // chosen from the opened menu.
    RightsUserBrowser = [](TFormBase*) {
        RightsUserID = 7;
        RightsUserName = "Huber";
    };
    // focusWidget() below is where the key is sent, so the window is made active and an edit gets
    // the focus before it.
    QApplication::setActiveWindow(form);
    form->unnamed->setFocus();
    QTest::keyClick(form->focusWidget(), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = form->SystemMenu();
    ASSERT_EQ(QApplication::activePopupWidget(), menu) << "Alt+Space shows the system menu";
    ASSERT_TRUE(Command(SC_CALCULATOR));
    ASSERT_TRUE(Command(SC_RIGHTS_MODE));
    EXPECT_FALSE(Command(SC_RIGHTS_MODE)->isEnabled());
    ChooseWithKeys(menu, Command(SC_RIGHTS_USERS));
    // Choosing an entry closes the menu, so the second shortcut starts from a closed one and its
    // check means something.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::keyClick(form->focusWidget(), Qt::Key_Minus, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), menu) << "Alt+- shows it too";
    ASSERT_TRUE(Command(SC_RIGHTS_MODE)->isEnabled());
    ChooseWithKeys(menu, Command(SC_RIGHTS_MODE));
    ASSERT_TRUE(form->Security->InSecurityMode());
    EXPECT_EQ(form->Caption(), " Rechte für Huber");
    // Leaves the mode again, so that the form is not deleted in it during TearDown.
    form->SysCommand(SC_RIGHTS_MODE);
    EXPECT_FALSE(form->Security->InSecurityMode());
}

TEST_F(RightsMode, ChildWindowOffersTheSystemMenuWithItsOwnEntries)
{
    int calculators = 0;
    // Counts the calls in place of opening a calculator. The hook refers to a local variable and
    // is therefore taken out before the test ends.
    CalculatorHook = [&](bool) { ++calculators; };
    auto* child = new TRightsForm;
    TFormBase::ConstructMDIChild(child);
    // Becomes null if the window is deleted on the way, and then the delete at the end does
    // nothing.
    QPointer<TRightsForm> guard(child);
    child->Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(child->FrameWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->systemMenu(), child->SystemMenu()) << "the title bar's menu is the form's";
    // The child must be the active sub-window before its edit can take the focus and the key.
    mainForm->MdiClient()->setActiveSubWindow(sub);
    child->unnamed->setFocus();
    QTest::keyClick(child->focusWidget(), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = child->SystemMenu();
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    QAction* calc = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->data().toInt() == SC_CALCULATOR)
            calc = a;
    }
    ASSERT_TRUE(calc);
    // An index above 1 means that at least two entries stand before the calculator entry.
    EXPECT_GT(menu->actions().indexOf(calc), 1) << "the child window's own entries stay in front";
    ChooseWithKeys(menu, calc);
    EXPECT_EQ(calculators, 1);
    CalculatorHook = nullptr;
    delete guard.data();
    // Removes what was only marked for deletion, so nothing of the child window is left when the
    // main form goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- calculator

// The calculator is specified with the German number format.
class Calculator : public FormsTest {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, kept for TearDown. The
        // German one is set before the base SetUp, so the main form is created under it too.
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FormsTest::SetUp();
    }
    void TearDown() override
    {
        CalculatorHook = nullptr;
        FormsTest::TearDown();
        // Restored last, after the forms of the test are gone.
        QLocale::setDefault(m_saved);
    }

private:
    QLocale m_saved;
};

TEST_F(Calculator, PrepareWithTypeConvertsBetweenDisplayAndFormula)
{
    // In the German format the point groups thousands and the comma is the decimal sign, so
    // "1.234,50" is 1234.5; as an integer it is rounded to 1235. Text that is no number becomes 0
    // or Falsch. Strings are put in quotes, and a quote inside is doubled.
    struct Case {
        const char* text;
        TFormulaType kind;
        const char* expected;
    } cases[] = {
        {"1.234,50", ftReal, "1234,5"},   {"", ftReal, "0"},          {"abc", ftInteger, "0"},
        {"1.234,50", ftInteger, "1235"},  {"1", ftBoolean, "Wahr"},    {"0", ftBoolean, "Falsch"},
        {"x", ftBoolean, "Falsch"},       {"O'Neil", ftString, "'O''Neil'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfmCalculator::PrepareWithType(c.text, c.kind), c.expected) << c.text;
    std::unique_ptr<TfmCalculator> calc(TFormBase::CreateForm<TfmCalculator>());
    // "1.234,56" loses its grouping point and gets a point as decimal sign, so the edit shows
    // 1234.56 even though the display format uses a comma.
    calc->SetInitialWithType("1.234,56", ftReal);
    calc->Load();
    EXPECT_EQ(calc->edResult->text(), "1234.56") << "the formula language writes a point";
}

TEST_F(Calculator, PadEvaluatesShowsErrorsAndKeepsMemory)
{
    std::unique_ptr<TfmCalculator> calc(TFormBase::CreateForm<TfmCalculator>());
    // The keys build 12.5*2, Back takes the last 2 away and 4 replaces it. The comma key types a
    // point.
    for (const char* b : {"1", "2", ",", "5", "*", "2", "Back", "4"})
        calc->PressButton(b);
    EXPECT_EQ(calc->edResult->text(), "12.5*4");
    calc->PressButton("=");
    EXPECT_EQ(calc->edResult->text(), "50");
    // The state is 0 while a formula is being typed, 1 after a result and 2 after an error.
    EXPECT_EQ(calc->State(), 1);
    EXPECT_EQ(calc->GetResultAsType(ftReal), "50");
    calc->PressButton("MS");
    EXPECT_EQ(calc->pnMemStatus->text(), "M");
    // An operator pressed after a result continues with it: the edit holds 50 mod 7, which gives
    // 1.
    calc->PressButton(" mod ");
    calc->PressButton("7");
    EXPECT_EQ(calc->State(), 0);
    calc->PressButton("=");
    EXPECT_EQ(calc->edResult->text(), "1");

    // a syntax error: shown in the read-only edit, every button but "C" disabled
    calc->edResult->setText("3 +");
    calc->PressButton("=");
    EXPECT_EQ(calc->State(), 2);
    EXPECT_TRUE(calc->edResult->isReadOnly());
    int enabled = 0;
    // Counts the enabled buttons of the keypad alone; other buttons, such as OK and Cancel, have
    // different names and are passed over.
    for (QPushButton* b : calc->findChildren<QPushButton*>()) {
        if (b->objectName().startsWith("btPad") && b->isEnabled()) {
            ++enabled;
            EXPECT_EQ(b->text(), "C");
        }
    }
    EXPECT_EQ(enabled, 1);
    calc->PressButton("C");
    EXPECT_EQ(calc->edResult->text(), "3 +") << "C brings back the text that failed";
    EXPECT_FALSE(calc->edResult->isReadOnly());
    EXPECT_EQ(calc->GetResultAsType(ftString), "1") << "the last good result stays";
    // The 50 stored before the error is still in memory, and recalling it replaces the failed text
    // instead of being added to it.
    calc->PressButton("MR");
    EXPECT_EQ(calc->edResult->text(), "50");
    calc->PressButton("MC");
    EXPECT_TRUE(calc->Memory().isEmpty());
    EXPECT_TRUE(calc->pnMemStatus->text().isEmpty());

    // the keypad's decimal key types a point under a comma locale
    calc->edResult->clear();
    calc->edResult->setFocus();
    // Carries the comma as its text and the keypad modifier, which marks it as coming from the
    // number block.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Comma, Qt::KeypadModifier, ",");
    QApplication::sendEvent(calc->edResult, &key);
    EXPECT_EQ(calc->edResult->text(), ".");
}

TEST_F(Calculator, ModalForFocusedControlWritesResultBackOnOk)
{
    // Makes the form's calculator command, here Ctrl+R, open this calculator.
    TfmCalculator::InstallAsFormCalculator();
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->Show();
    QApplication::setActiveWindow(d.get());
    d->edName->setText("ab");
    d->edName->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), d->edName);
    ui.ExpectModal("fmCalculator", [&](TFormBase* f) {
        auto* calc = static_cast<TfmCalculator*>(f);
        // The text of an edit is handed over as a string formula, so ab arrives in quotes. The
        // result of 'ab' + 'c' goes back without them, as abc.
        EXPECT_EQ(calc->edResult->text(), "'ab'");
        EXPECT_EQ(calc->Caption(), "Rechner");
        calc->edResult->setText("'ab' + 'c'");
        PressKey(calc->edResult, Qt::Key_Return);  // Enter in the edit evaluates
        EXPECT_EQ(calc->State(), 1);
        Click(calc->btOk);
    });
    // Returns only after the modal window has closed, so the next line already sees the text that
    // was written back.
    PressKey(d->edName, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(d->edName->text(), "abc");

    auto* check = new QCheckBox(d.get());
    check->setChecked(true);
    check->show();
    // The calculator was the active window in between; the form is activated again because the
    // calculator works on the control that has the focus.
    QApplication::setActiveWindow(d.get());
    check->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), check);
    ui.ExpectModal("fmCalculator", [&](TFormBase* f) {
        auto* calc = static_cast<TfmCalculator*>(f);
        EXPECT_EQ(calc->edResult->text(), "Wahr");
        // The comparison is false, so OK has to clear the check mark that was set above.
        calc->edResult->setText("1 > 2");
        Click(calc->btOk);  // OK evaluates what stands in the edit
    });
    TfmCalculator::ShowModalCalc();
    EXPECT_FALSE(check->isChecked());

    ui.ExpectModal("fmCalculator", [&](TFormBase* f) {
        // 5 would be a usable result, so an unchanged check box shows that Cancel drops it.
        static_cast<TfmCalculator*>(f)->edResult->setText("5");
        Click(static_cast<TfmCalculator*>(f)->btCancel);
    });
    TfmCalculator::ShowModalCalc();
    EXPECT_FALSE(check->isChecked()) << "Cancel writes nothing";
}

// ---------------------------------------------------------------- action bar customising

class ActionBar : public FormsTest {
protected:
    void TearDown() override
    {
        // Drops the profiles held in memory, so the bar arranged by one test does not turn up in
        // the next.
        FreeFormProfiles();
        FormsTest::TearDown();
    }
};

// A right click on the bar opens its menu, once, also after the form was shown again.
TEST_F(ActionBar, ARightClickOnTheBarOpensItsMenuOnce)
{
    std::unique_ptr<TBarForm> f(TFormBase::CreateForm<TBarForm>());
    f->Show();
    f->Show();
    auto* menu = f->findChild<QMenu*>(QStringLiteral("pmStdAktionsleiste"));
    ASSERT_TRUE(menu);
    int shown = 0;
    QObject::connect(menu, &QMenu::aboutToShow, [&] { ++shown; });
    // Sent directly to the bar, with the same point once in the bar's own and once in screen
    // coordinates.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2), f->bar->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(f->bar, &rightClick);
    // If showing the form twice had connected the bar twice, the menu would open twice and the
    // count would be 2.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(ActionBar, CustomiseDialogListsActionsAndDropsOntoTheBar)
{
    std::unique_ptr<TBarForm> f(TFormBase::CreateForm<TBarForm>());
    f->Show();
    auto* hint = f->findChild<TStdAktionsleisteHint*>();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->HintsOn()) << "an empty bar shows its hint";
    // The dialog is not modal: trigger() returns while it stays open, and it is found among the
    // windows that depend on the form.
    f->acStdAktionsleisteAnpassenVeltara->trigger();
    auto* dlg = qobject_cast<TfmCustomizeActionsDlg*>(f->FindDependentChild(TFormClass::Of<TfmCustomizeActionsDlg>()));
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->Caption(), "Aktionsleiste anpassen");
    QStringList rows;
    for (int i = 0; i < dlg->lvActions->topLevelItemCount(); ++i)
        rows << dlg->lvActions->topLevelItem(i)->text(0);
    EXPECT_EQ(rows, QStringList({"Aktion A", "Aktion B", "Aktionsleiste anpassen...", "Aktionsleiste löschen",
                                 "Datensatzberechtigungen..."}))
        << "sorted, without the delete and customise actions";
    // Triggered with the dialog already open, so the number of dependent windows must stay at 1.
    f->acStdAktionsleisteAnpassenVeltara->trigger();
    EXPECT_EQ(f->Dependents().size(), 1) << "the open dialog comes to the front";
    EXPECT_TRUE(f->bar->acceptDrops());

    // Plays one drag: the data is an action's object name in UTF-8, the enter event has to be
    // accepted, and the drop follows at the same point.
    auto drop = [&](const QString& entry, QPoint at) {
        QMimeData mime;
        mime.setData(ActionBarMimeType, entry.toUtf8());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->bar, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->bar, &dropEvent);
    };
    // Makes the bar wide enough that a point near its right edge lies on no button.
    f->bar->resize(400, 30);
    drop("acB", QPoint(1, 1));
    // Lets the bar lay out the new button; the position of acB taken next depends on it.
    QApplication::sendPostedEvents();
    // dropped onto a button the entry goes in front of it, elsewhere to the end
    const QPoint onB = f->bar->widgetForAction(f->b)->geometry().center();
    drop("acA", onB);
    drop("$$Separator$$", QPoint(f->bar->width() - 2, 1));
    drop("acA", onB);  // already on the bar
    // A name no action carries is ignored, like the repeated acA before it. The bar grows from acB
    // to acA, acB and then the separator at the end.
    drop("gibtsnicht", onB);
    QStringList names;
    for (QAction* a : f->bar->actions())
        names << (a->isSeparator() ? "|" : a->objectName());
    EXPECT_EQ(names, QStringList({"acA", "acB", "|"}));

    Click(dlg->findChild<QPushButton*>("btSchliessen"));
    // The closed dialog is deleted later, and the form counts it as dependent until this has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f->Dependents().isEmpty());
    EXPECT_FALSE(f->bar->acceptDrops());
    EXPECT_FALSE(hint->HintsOn()) << "a bar with items shows no hint";
    // Clearing the bar brings the hint back, since it depends on the bar being empty.
    f->acStdAktionsleisteLoeschen->trigger();
    EXPECT_TRUE(hint->HintsOn());
}

// ---------------------------------------------------------------- browse with its detail

TEST_F(BrowseExtras, MdiBrowseTakesItsDetailAlongWhenMinimisedAndRestored)
{
    auto* b = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    // Makes ValidSelection() true, so that DoChange() opens the detail.
    b->selected = 0;
    b->DoChange();
    // Watches the detail without owning it and turns null when the window is deleted.
    QPointer<TFormBaseDetail> d = b->detailForm();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->FormStyle(), fsMDIChild);
    b->SetWindowState(wsMinimized);
    EXPECT_EQ(d->WindowState(), wsMinimized);
    b->SetWindowState(wsNormal);
    EXPECT_EQ(d->WindowState(), wsNormal);
    // the detail minimised on its own stays so when the browse is only activated
    d->SetWindowState(wsMinimized);
    mainForm->MdiClient()->setActiveSubWindow(static_cast<QMdiSubWindow*>(b->FrameWidget()));
    EXPECT_EQ(d->WindowState(), wsMinimized);
    b->SetWindowState(wsMaximized);
    EXPECT_EQ(d->WindowState(), wsNormal);
    b->SetWindowState(wsNormal);

    // a detail that is a window of its own is hidden and shown again
    auto* own = TFormBase::CreateForm<TTestDetail>();
    own->Show();
    // The first detail is closed and really deleted before another one takes its place.
    d->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    b->SetDetailForm(own);
    b->SetWindowState(wsMinimized);
    EXPECT_FALSE(own->isVisible());
    b->SetWindowState(wsNormal);
    EXPECT_TRUE(own->isVisible());
    // Detaches the form before it is deleted, so the browse is not left with a pointer to it.
    b->SetDetailForm(nullptr);
    delete own;
    b->Close();
}

// ---------------------------------------------------------------- close on leave, menus, scaling

TEST_F(BrowseExtras, ComboSelectionClosesWhenUserClicksIntoAnotherForm)
{
    std::unique_ptr<TTestBrowse> b(TFormBaseBrowse::CreateAsSelect<TTestBrowse>(nullptr, bsSelectCombo));
    b->Show();
    // The form has to be active first, because leaving it is what closes it.
    QApplication::setActiveWindow(b.get());
    ASSERT_EQ(Application().ActiveForm(), b.get());
    LeftClick(b.get());  // inside itself: stays
    EXPECT_TRUE(b->isVisible());
    // With the flag off, the same click into the main form has no effect, so the last step shows
    // that the flag decides and not the click alone.
    b->SetCloseOnLeave(false);
    LeftClick(mainForm);
    EXPECT_TRUE(b->isVisible()) << "only a close-on-leave form closes";
    b->SetCloseOnLeave(true);
    LeftClick(mainForm);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(ScaledForm, MeasureOfMenuItemsAndScaledComponents)
{
    std::unique_ptr<TRightsForm> f(TFormBase::CreateForm<TRightsForm>());
    QAction* sep = f->pmListe->actions().at(1);
    QAction* item = f->pmListe->actions().at(0);
    const QFontMetrics fm(f->font());
    // Arbitrary start values, chosen unequal to the expected ones, so a size left alone can be
    // told from one that was set.
    int h = 5, w = 7;
    f->MeasureMI(sep, fm, h, w);
    EXPECT_EQ(h, 5) << "a separator keeps its size";
    f->MeasureMI(item, fm, h, w);
    EXPECT_EQ(h, fm.height() + 6);
    EXPECT_EQ(w, 7);
    // Passing an object that is not a menu item is a programming error and is reported by an
    // exception.
    EXPECT_THROW(f->MeasureMI(f->edName, fm, h, w), EAssertionFailed);

    auto* list = new QTreeWidget(f.get());
    list->setColumnCount(2);
    // Otherwise the last column would fill the remaining width and not keep the 40 pixels set
    // below.
    list->header()->setStretchLastSection(false);
    list->header()->resizeSection(0, 100);
    list->header()->resizeSection(1, 40);
    auto* header = new QHeaderView(Qt::Horizontal, f.get());
    auto* model = new QStandardItemModel(1, 1, header);
    header->setModel(model);
    header->resizeSection(0, 80);
    QStringList hooks;
    // Both hooks note the width of the first column at the moment they are called. 100 in the
    // first and 125 in the second place the scaling between them.
    ListViewRefreshHook = [&](QWidget* v) { hooks << QString("refresh %1").arg(static_cast<QTreeView*>(v)->header()->sectionSize(0)); };
    ListViewFitHook = [&](QWidget* v) { hooks << QString("fit %1").arg(static_cast<QTreeView*>(v)->header()->sectionSize(0)); };
    // The percentage is taken over while the form is shown, so the global goes straight back to
    // 100. The form keeps its own 125.
    glbScaledPrz = 125;
    f->Show();
    glbScaledPrz = 100;
    ListViewRefreshHook = nullptr;
    ListViewFitHook = nullptr;
    EXPECT_EQ(hooks, QStringList({"refresh 100", "fit 125"})) << "header refreshed, columns scaled, then fitted";
    EXPECT_EQ(f->ScaledPercent(), 125);
    // The margin of 6 pixels measured above becomes 7.5 at 125 percent and is cut to 7.
    EXPECT_EQ(f->ScaledMargin(), 7);
    // All three sections grow by a quarter: 100 to 125, 40 to 50, and 80 to 100 in the separate
    // header.
    EXPECT_EQ(list->header()->sectionSize(0), 125);
    EXPECT_EQ(list->header()->sectionSize(1), 50);
    EXPECT_EQ(header->sectionSize(0), 100);
    EXPECT_NE(f->pmListe->style(), QApplication::style()) << "scaled pop-ups measure their items";
    const QSize itemSize = f->pmListe->actionGeometry(item).size();
    // The menu really uses the scaled margin: font height plus 7, against plus 6 in the unscaled
    // measurement.
    EXPECT_EQ(itemSize.height(), QFontMetrics(f->pmListe->font()).height() + 7);
}

// ---------------------------------------------------------------- hourglass of long reads

TEST_F(WaitCursor, LowerLayersSetAndRestoreTheHourglassThroughTheIndicator)
{
    InstallWaitProxyIndicator();  // as the application object does
    // A cursor left over from elsewhere would spoil the checks for null further down.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        TBusyCursorScope scope;
        scope.Set();
        // Qt keeps override cursors on a stack, so a second push would survive the single restore
        // at the end of the block. The second Set() must therefore add nothing.
        scope.Set();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "set once, restored once";
    try {
        TBusyCursorScope scope;
        scope.Set();
        // Leaves the block by unwinding, so the cursor can be restored only by the destructor of
        // scope.
        throw Exception("Lesefehler");
    } catch (const Exception&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored also on an exception";
}


// ---------------------------------------------------------------- exception dialog

using ExceptionDialog = FormsTest;

TEST_F(ExceptionDialog, WidthFollowsTheMessageWithinThreeDesignedWidths)
{
    // Covers one designed width, the upper limit, a width truly between the two (hence + 1 and -
    // 1), and a text of six short lines that needs a scroll bar but no extra width.
    struct Case {
        QString message;
        int minWidth, maxWidth;
        bool scrolls;
    } cases[] = {
        {"Kurz", TfmException::DesignedWidth, TfmException::DesignedWidth, false},
        {QString(400, u'x'), 3 * TfmException::DesignedWidth, 3 * TfmException::DesignedWidth, true},
        {QString(60, u'y'), TfmException::DesignedWidth + 1, 3 * TfmException::DesignedWidth - 1, false},
        {"1\n2\n3\n4\n5\n6", TfmException::DesignedWidth, TfmException::DesignedWidth, true},
    };
    // wider than the screen's work area the dialog takes two designed widths
    const int work = QGuiApplication::primaryScreen()->availableGeometry().width();
    // With a designed width of 300 and a work area of 800, three widths would need 900 and not
    // fit, so 600 is expected.
    const int widest = 3 * TfmException::DesignedWidth <= work ? 3 * TfmException::DesignedWidth : 2 * TfmException::DesignedWidth;
    // Index 1 is the case of 400 characters; if the cases are put in another order, this has to
    // follow.
    cases[1].minWidth = cases[1].maxWidth = widest;
    for (const Case& c : cases) {
        // Each case gets a new dialog, so no width is carried over from the message before.
        std::unique_ptr<TfmException> dlg(TFormBase::CreateForm<TfmException>());
        dlg->meMessage->setPlainText(c.message);
        ui.ExpectModal("fmException", [&](TFormBase* f) {
            auto* d = static_cast<TfmException*>(f);
            EXPECT_GE(d->width(), c.minWidth) << c.message.left(10).toStdString();
            EXPECT_LE(d->width(), c.maxWidth) << c.message.left(10).toStdString();
            // The dialog cannot be made narrower than the width chosen for its message.
            EXPECT_EQ(d->minimumWidth(), d->width());
            EXPECT_EQ(d->meMessage->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.scrolls);
            EXPECT_TRUE(d->nbHelp->isHidden());
            Click(d->nbOk);
        });
        EXPECT_EQ(dlg->ShowModal(), mrOk);
    }
}

TEST_F(ExceptionDialog, DetailsAreLoadedOnceAndShowTheRecordedStack)
{
    int computed = 0;
    // The address of a function of this program, so the line for it must name the test program's
    // own module.
    const void* here = reinterpret_cast<const void*>(&GetExceptionInfos);
    // Replaces the recorded stack by a list with one address and counts how often it is asked for.
    // It refers to local variables and is cleared before the test ends.
    LastExceptionStack = [&] {
        ++computed;
        return QList<const void*>{here};
    };
    std::unique_ptr<TfmException> dlg(TFormBase::CreateForm<TfmException>());
    dlg->meMessage->setPlainText("Fehler");
    ui.ExpectModal("fmException", [&](TFormBase* f) {
        auto* d = static_cast<TfmException*>(f);
        const int closedHeight = d->height();
        d->sbDetails->click();
        EXPECT_TRUE(d->meDetails->isVisible());
        EXPECT_GT(d->height(), closedHeight);
        const QStringList lines = d->meDetails->toPlainText().split(u'\n');
        // One line for the program and one for the single address.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ": "));
        EXPECT_TRUE(lines[1].startsWith("[test_forms:")) << lines[1].toStdString();
        d->sbDetails->click();
        EXPECT_FALSE(d->meDetails->isVisible());
        EXPECT_EQ(d->height(), closedHeight);
        // Opened a second time, so the count below would be 2 if the details were computed on each
        // opening.
        d->sbDetails->click();
        EXPECT_EQ(computed, 1) << "the details are computed once";
        Click(d->nbOk);
    });
    dlg->ShowModal();
    LastExceptionStack = nullptr;
    QStringList only;
    GetExceptionInfos(only);
    EXPECT_EQ(only.size(), 1) << "without a recorded stack only the program line";
}

// ---------------------------------------------------------------- simple browse

class TChooser : public TFormBaseSimpleB {
public:
    explicit TChooser(QWidget* owner = nullptr) : TFormBaseSimpleB(owner)
    {
        // The list given as parent takes the item in and deletes it.
        new QTreeWidgetItem(lvData, {"Index 1"});
    }
};

TEST_F(BrowseExtras, SimpleBrowseSelectsFromItsListAndEscapeCancels)
{
    std::unique_ptr<TFormBaseSimpleB> b(TFormBase::CreateForm<TChooser>());
    EXPECT_TRUE(b->GetDetailClass().IsNull());
    EXPECT_FALSE(b->ValidSelection());
    // The item is selected in the list itself; ValidSelection() turns true without a field of its
    // own, unlike in TTestBrowse.
    b->lvData->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(b->ValidSelection());
    EXPECT_EQ(b->pmCommand->actions().size(), 3);
    EXPECT_EQ(b->miAuswaehlen->text(), "Auswählen");
    // Triggering miSchliessen ends the modal run, and ShowModal() reports it as mrCancel.
    ui.ExpectModal("FormBaseSimpleB", [&](TFormBase* f) { static_cast<TFormBaseSimpleB*>(f)->miSchliessen->trigger(); });
    EXPECT_EQ(b->ShowModal(), mrCancel);
}

// ---------------------------------------------------------------- menu-item anchors, calculator window, clipboard

TEST_F(ScaledForm, MenuItemsAnchorAtTheirPopupPointOrTheirOwnRectangle)
{
    std::unique_ptr<TRightsForm> f(TFormBase::CreateForm<TRightsForm>());
    f->Show();
    QAction* item = f->pmListe->actions().at(0);
    f->pmListe->popup(QPoint(120, 140));
    // An item of a pop-up menu is anchored at the point where the menu was opened, as a rectangle
    // without size, and not at its place in the menu.
    EXPECT_EQ(TFormBase::MenuItemAnchor(item), QRect(120, 140, 0, 0));
    f->pmListe->hide();
    // Entry 2 is miAnsicht, whose sub-menu holds miBreit.
    QMenu* sub = f->pmListe->actions().at(2)->menu();
    QAction* breit = sub->actions().at(0);
    EXPECT_THROW(TFormBase::MenuItemAnchor(breit), EOSError) << "an item that is not shown has no rectangle";
    sub->popup(QPoint(300, 200));
    const QRect r = TFormBase::MenuItemAnchor(breit);
    // An item of a sub-menu has no such point, so its own rectangle is used, moved into screen
    // coordinates.
    EXPECT_EQ(r, QRect(sub->mapToGlobal(sub->actionGeometry(breit).topLeft()), sub->actionGeometry(breit).size()));
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    // The sub-menu has to be still open here, since the position is taken from the item's place on
    // the screen.
    d->SetTopLeftComponent(breit, true);
    EXPECT_EQ(d->BoundsRect().topLeft(), r.topLeft()) << "covering the item";
    sub->hide();
}

TEST_F(Calculator, OpenCalculatorWindowComesToTheFrontInsteadOfAnother)
{
    TfmCalculator::InstallAsFormCalculator();
    QApplication::setActiveWindow(mainForm);
    // The focus stays off the input controls, so the calculator opens as a window of its own and
    // not modally for a control, as the next check confirms.
    mainForm->setFocus();
    ASSERT_FALSE(TFormBase::CalculatorIsModal());
    TFormBase::ShowOrInvokeCalculator();
    // Counts the sub-windows whose content is a calculator; each comparison adds 1 or 0.
    auto calcs = [&] {
        int n = 0;
        for (QMdiSubWindow* sub : mainForm->MdiClient()->subWindowList())
            n += qobject_cast<TfmCalculator*>(sub->widget()) != nullptr;
        return n;
    };
    EXPECT_EQ(calcs(), 1);
    mainForm->MdiClient()->setFocus();  // the open calculator took the focus into its edit
    ASSERT_FALSE(TFormBase::CalculatorIsModal());
    TFormBase::ShowOrInvokeCalculator();
    // The count is unchanged, so the second call found the open window and used it.
    EXPECT_EQ(calcs(), 1);
    mainForm->MdiClient()->setFocus();
    mainForm->InvokeCalculator();
    EXPECT_EQ(calcs(), 2) << "the plain command always opens another";
}

TEST_F(ScaledForm, ClipboardCommandsActOnTheActiveEdit)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->Show();
    // The commands take no control as a parameter but work on the one with the focus, so the form
    // must be active.
    QApplication::setActiveWindow(d.get());
    d->edName->setText("Wert");
    d->edName->setFocus();
    // Cutting takes the selected text alone, so everything is selected to leave the edit empty.
    d->edName->selectAll();
    TFormBase::CutToClipboard();
    EXPECT_TRUE(d->edName->text().isEmpty());
    d->edCity->setFocus();
    TFormBase::PasteFromClipboard();
    EXPECT_EQ(d->edCity->text(), "Wert");
    // The clipboard still holds the text, so a paste that went to the last edit would show there
    // as a doubled word.
    d->btnOk->setFocus();
    TFormBase::PasteFromClipboard();  // not an edit: nothing happens
    EXPECT_EQ(d->edCity->text(), "Wert");
}

} // namespace

#include "RootFormExtrasTest.moc"
