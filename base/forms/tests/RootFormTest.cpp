/*
 * Checks the form base classes by building small test forms, driving them with calls, key presses
 * and posted events, and reading back what the controls, the main form and the stored state show.
 * Modal windows and message boxes are scripted: the expectation is registered on ui before the
 * call that opens the window, and its callback works on the form while that call is still running.
 * The tests share process-wide settings such as RightsMgr, PersistentFormStates, CalculatorHook
 * and the global scaling. Several tests rely on deletion or on an explicit delivery of posted
 * events before they look at the result, because no event loop runs between the steps.
 */
#include "FormsTestSupport.h"

#include "base/forms/FormBaseUtils.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccStatus.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtGui/QScreen>

#include <functional>

namespace {

// A rights manager answering from a table (component name -> restriction).
class TTableRights : public IFormRights {
public:
    // Keyed by object name, not by member name. A control with no entry gets crNone, so a test
    // lists just the restricted ones.
    QHash<QString, TRightRestriction> table;
    bool lockForms = false;
    QStringList added;
    // Records the call as text and leaves the table alone, so a right added through the form does
    // not change later answers.
    void AddRight(TFormBase*, QObject* c, TRightRestriction r) override { added << c->objectName() + "=" + QString::number(r); }
    // Goes through QueryRightByUserID, so questions without a user also count in queries.
    TRightRestriction QueryRight(TFormBase* f, QObject* c) override { return QueryRightByUserID(f, c, CurrentUserID); }
    int queries = 0;
    // The user number is ignored: two users get different answers only if the table is changed
    // between their questions.
    TRightRestriction QueryRightByUserID(TFormBase*, QObject* c, int) override
    {
        ++queries;
        return table.value(c->objectName(), crNone);
    }
    // Walks all descendant widgets and turns each entry into the two flags of SetRight: crDisabled
    // gives (false, true), disabled but visible, and crHidden gives (false, false).
    void ApplyRights(TFormBase* form, bool& locked) override
    {
        locked = lockForms;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            const TRightRestriction r = table.value(w->objectName(), crNone);
            if (r != crNone)
                form->SetRight(w, false, r != crHidden);
        }
    }
};

class RootForm : public FormsTest {
protected:
    void TearDown() override
    {
        // The manager is a member of this fixture, so the global pointer has to be cleared before
        // the fixture is destroyed or it would dangle.
        RightsMgr = nullptr;
        FreeFormProfiles();
        FormsTest::TearDown();
    }
    TTableRights rights;
};

// The setters may lower a control's state freely but raise it no higher than the rights manager
// permits.
TEST_F(RootForm, SecuritySafeSettersNeverLiftARestriction)
{
    RightsMgr = &rights;
    rights.table = {{"edDisabled", crDisabled}, {"edHidden", crHidden}};
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    // The extra edits are children of the form, which deletes them. Their names have to match the
    // table keys, since that is how the manager finds them.
    auto* dis = new QLineEdit(d.get());
    dis->setObjectName("edDisabled");
    auto* hid = new QLineEdit(d.get());
    hid->setObjectName("edHidden");
    struct Case {
        QLineEdit* control;
        bool enabled, visible;
    };
    // Each case first tries to switch everything on and then everything off. The disabled edit can
    // be shown but not enabled, the hidden one can be neither, and edName, which has no entry,
    // follows both calls. The form is not shown here, so QWidget::isVisible would be false for all
    // three; ControlVisible is asked instead.
    for (const Case& c : {Case{dis, false, true}, Case{hid, false, false}, Case{d->edName, true, true}}) {
        d->SecuritysafeSetEnabled(c.control, true);
        d->SecuritysafeSetVisible(c.control, true);
        EXPECT_EQ(ControlEnabled(c.control), c.enabled) << c.control->objectName().toStdString();
        EXPECT_EQ(ControlVisible(c.control), c.visible) << c.control->objectName().toStdString();
        d->SecuritysafeSetEnabled(c.control, false);
        d->SecuritysafeSetVisible(c.control, false);
        EXPECT_FALSE(ControlEnabled(c.control));
        EXPECT_FALSE(ControlVisible(c.control));
    }
    d->AddRight(d->edCity, crDisabled);
    // The 1 is the numeric value of crDisabled, as AddRight of the table manager writes it.
    EXPECT_EQ(rights.added, QStringList{"edCity=1"});
}

// A form driven record by record keeps each control's right per user once asked; a right it
// adds itself, or switching the memory off, makes it ask again. Without the memory every
// question goes to the manager.
TEST_F(RootForm, AFormThatRemembersRightsAsksEachControlOncePerUser)
{
    RightsMgr = &rights;
    rights.table = {{"edName", crDisabled}};
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    const auto fragen = [&](int user) { return d->QueryRightByUserID(d->edName, user); };
    EXPECT_EQ(fragen(1), crDisabled);
    EXPECT_EQ(fragen(1), crDisabled);
    EXPECT_EQ(rights.queries, 2) << "not remembered unless asked for";
    d->RechteMerken(true);
    // Counting restarts here, so the totals below cover the questions asked with the memory on.
    rights.queries = 0;
    EXPECT_EQ(fragen(1), crDisabled);
    // Changing the table behind the form's back shows where an answer comes from: crDisabled can
    // now come from the memory alone, crHidden from the manager alone.
    rights.table = {{"edName", crHidden}};
    EXPECT_EQ(fragen(1), crDisabled) << "remembered";
    EXPECT_EQ(fragen(2), crHidden) << "another user is asked apart";
    EXPECT_EQ(d->QueryRightByUserID(d->edCity, 1), crNone);
    // Three questions reached the manager: edName for user 1, edName for user 2 and edCity for
    // user 1. The repeated one for edName and user 1 did not.
    EXPECT_EQ(rights.queries, 3);
    // The right is added to edCity, yet the remembered answer for edName is dropped too. The
    // crHidden that follows comes from the changed table, not from AddRight.
    d->AddRight(d->edCity, crDisabled);
    EXPECT_EQ(fragen(1), crHidden) << "its own new right makes it ask again";
    EXPECT_EQ(rights.queries, 4);
    d->RechteMerken(false);
    EXPECT_EQ(fragen(1), crHidden);
    EXPECT_EQ(fragen(1), crHidden);
    // Four from before plus two, since with the memory off both repeated questions go through.
    EXPECT_EQ(rights.queries, 6);
}

// ShowData applies the rights before the form becomes usable. If the manager reports a lock, it
// tells the user and leaves by exception, so the caller's following code does not run.
TEST_F(RootForm, RightsApplyOnShowAndLockedModalFormAbortsCaller)
{
    RightsMgr = &rights;
    // The button held in btnOk is listed under nbOk, its object name.
    rights.table = {{"edCity", crHidden}, {"nbOk", crDisabled}};
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    // Runs while ShowData is inside the modal form. DoCancel ends that form so ShowData can
    // return.
    ui.ExpectModal("fmTestDetail", [](TFormBase* f) {
        auto* d = static_cast<TTestDetail*>(f);
        EXPECT_FALSE(ControlVisible(d->edCity));
        EXPECT_FALSE(ControlEnabled(d->btnOk));
        d->DoCancel();
    });
    d->ShowData(dmChange);

    // Set after the first form has finished, so just the second one meets the lock.
    rights.lockForms = true;
    std::unique_ptr<TTestDetail> locked(TFormBase::CreateForm<TTestDetail>());
    ui.ExpectMessage("Das Fenster ist gesperrt!", mrOk);
    EXPECT_THROW(locked->ShowData(dmChange), EAbortWithTransaction);
    EXPECT_TRUE(locked->Locked());
    EXPECT_FALSE(locked->isVisible());
}

// Disabling a Qt parent also disables its children, so a view has to treat containers, editors and
// other controls differently.
TEST_F(RootForm, ReadOnlyViewKeepsPagesSwitchableAndTextEditorsReadable)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    auto* tabs = new QTabWidget(d.get());
    auto* page = new QWidget;
    auto* inner = new QLineEdit(page);
    auto* box = new QCheckBox("x", page);
    auto* rich = new QTextEdit(page);
    // addTab takes over the page. The page has to hang below the form before DisableControls,
    // otherwise its controls would not be among the form's children.
    tabs->addTab(page, "Seite 1");
    tabs->addTab(new QWidget, "Seite 2");
    d->DisableControls();
    EXPECT_TRUE(d->GetIsView());
    // Tab widget and page have to stay enabled, or the read-only editors inside them would be
    // disabled along with them.
    EXPECT_TRUE(ControlEnabled(tabs));
    EXPECT_TRUE(ControlEnabled(page));
    EXPECT_TRUE(inner->isReadOnly());
    EXPECT_TRUE(ControlEnabled(inner)) << "edits become read-only, not disabled";
    EXPECT_FALSE(ControlEnabled(box));
    EXPECT_TRUE(rich->isReadOnly());
    // The viewport receives the editor's mouse input; disabled, it would no longer let the user
    // select text.
    EXPECT_TRUE(ControlEnabled(rich->viewport())) << "the editor's inner controls are left alone";
    EXPECT_FALSE(ControlEnabled(d->btnOk));
}

TEST_F(RootForm, DependentsAreAskedInOrderAndClosedWithOwner)
{
    // QPointer turns null when its form is deleted, which is how the end of this test sees that
    // all three are gone.
    QPointer<TTestBrowse> browse = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    QPointer<TTestDetail> d1 = TFormBaseDetail::CreateModless<TTestDetail>(nullptr, nullptr);
    QPointer<TTestDetail> d2 = TFormBaseDetail::CreateModless<TTestDetail>(nullptr, nullptr);
    browse->AddDependentChild(d1);
    browse->AddDependentChild(d2);
    // A search by base class also accepts derived forms and returns the one added first.
    EXPECT_EQ(browse->FindDependentChild(TFormClass::Of<TFormBaseDetail>()), d1.data());
    d1->ShowData(dmChange);
    d2->ShowData(dmChange);
    d1->SetDirtyData(true);
    d2->SetDirtyData(true);
    ui.ExpectMessage("Änderung  speichern?", mrYes);  // the first refuses: the second is not asked
    EXPECT_FALSE(browse->CloseQueryAllDependents());
    // With nothing left to save, closing the browse asks no question, so no further message is
    // expected.
    d1->SetDirtyData(false);
    d2->SetDirtyData(false);
    browse->Close();
    // Closed forms are deleted by deferred deletion, which has to be delivered by hand here. The
    // second pass takes any that the first left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(browse);
    EXPECT_FALSE(d1);
    EXPECT_FALSE(d2);
}

// FreeDependent depends on the form it is called on: the main form leaves the lookup alive, while
// a form being shown modally deletes it.
TEST_F(RootForm, FreeDependentOnlyFreesForModalOwner)
{
    QPointer<TTestDetail> lookup = TFormBase::CreateForm<TTestDetail>();
    mainForm->FreeDependent(lookup);
    EXPECT_TRUE(lookup);
    std::unique_ptr<TTestDetail> owner(TFormBase::CreateForm<TTestDetail>());
    ui.ExpectModal("fmTestDetail", [&](TFormBase* f) {
        // Called from inside the modal run, because the owner counts as modal just while ShowData
        // is running.
        f->FreeDependent(lookup);
        static_cast<TTestDetail*>(f)->DoCancel();
    });
    owner->ShowData(dmChange);
    EXPECT_FALSE(lookup);
}

// A numbered instance shares its state key with the first one: fmKonto_2 is cut to fmKonto. The
// switches return the value they replace, so a caller can put it back.
TEST_F(RootForm, FamilyKeysAndSwitchesReturnOldValues)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->setObjectName("fmKonto_2");
    EXPECT_EQ(d->GetFamilyFormStateKey(), "fmKonto");
    d->setObjectName("fmKonto");
    EXPECT_EQ(d->GetFamilyFormStateKey(), "fmKonto");
    const bool old = TFormBase::SetEnterAsTab(false);
    EXPECT_TRUE(old);
    // Returns the false set just before and restores the old value for the tests that follow.
    EXPECT_FALSE(TFormBase::SetEnterAsTab(old));
    EXPECT_TRUE(TFormBase::SetShowSizeGrip(true));
}

TEST_F(RootForm, EnterMovesToNextNonButtonControl)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->Show();
    // Qt gives keyboard focus to widgets in the active window, so the form is made active before
    // setFocus.
    QApplication::setActiveWindow(d.get());
    d->edName->setFocus();
    ASSERT_EQ(d->focusWidget(), d->edName);
    PressKey(d->edName, Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->edCity);
    PressKey(d->edCity, Qt::Key_Return);  // buttons are skipped, the search wraps around
    EXPECT_EQ(d->focusWidget(), d->edName);
    // With edCity disabled, no other edit can take the focus.
    d->edCity->setEnabled(false);
    PressKey(d->edName, Qt::Key_Return);  // only buttons are left: Enter becomes Tab
    EXPECT_EQ(d->focusWidget(), d->btnOk);
    // edCity is a possible target again, so focus staying on edName is due to Shift and not to a
    // missing neighbour.
    d->edCity->setEnabled(true);
    d->edName->setFocus();
    PressKey(d->edName, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(d->focusWidget(), d->edName) << "Enter with Shift keeps its normal meaning";
}

// Enter in an open context menu chooses its item; the form's Enter-as-Tab stays out of it.
TEST_F(RootForm, EnterInAnOpenMenuChoosesTheItem)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->Show();
    QApplication::setActiveWindow(d.get());
    d->edName->setFocus();
    auto* menu = new QMenu(d.get());
    int chosen = 0;
    QObject::connect(menu->addAction(QStringLiteral("Eins")), &QAction::triggered, [&] { ++chosen; });
    menu->popup(d->edName->mapToGlobal(QPoint(0, 0)));
    // Without an open popup the key press below would prove nothing, so the test stops here.
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    menu->setActiveAction(menu->actions().first());
    PressKey(menu, Qt::Key_Return);
    EXPECT_EQ(chosen, 1);
    // Had Enter been treated as Tab as well, the focus would have moved on to edCity.
    EXPECT_EQ(d->focusWidget(), d->edName);
}

// The main form learns of its children through posted PM_MDICHILD messages: WParam 0 for shown, 1
// for closed, with the form's address in LParam.
TEST_F(RootForm, MdiChildPostsShownClosedAndLockedPostsNothing)
{
    QPointer<TTestBrowse> b = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    // Messages are posted, not sent, so they reach the main form when delivered here.
    QCoreApplication::sendPostedEvents(mainForm);
    ASSERT_FALSE(mainForm->received.isEmpty());
    EXPECT_EQ(mainForm->received.first().Msg(), PM_MDICHILD);
    EXPECT_EQ(mainForm->received.first().WParam, 0);
    EXPECT_EQ(mainForm->received.first().LParam, qintptr(b.data()));
    // Drops the messages from the opening, so the loop below sees just what closing produced.
    mainForm->received.clear();
    b->SetLocked();
    b->Close();
    QCoreApplication::sendPostedEvents(mainForm);
    for (const auto& m : mainForm->received)
        EXPECT_NE(m.WParam, 1) << "a locked form posts no close message";
    // The closed form is still waiting for its deferred deletion; this completes it inside the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(RootForm, CalculatorEntryAddedOnceAndCtrlRInvokesIt)
{
    int calls = 0;
    // The hook gets true because the shortcut is pressed while the form runs modally.
    CalculatorHook = [&](bool modal) { ++calls; EXPECT_TRUE(modal); };
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->InitSystemMenu();
    // The second call is the point of the test: it must find the existing entry and not add
    // another.
    d->InitSystemMenu();
    int entries = 0;
    for (QAction* a : d->SystemMenu()->actions())
        entries += a->data().toInt() == SC_CALCULATOR ? 1 : 0;
    EXPECT_EQ(entries, 1);
    ui.ExpectModal("fmTestDetail", [&](TFormBase* f) {
        auto* d = static_cast<TTestDetail*>(f);
        QApplication::setActiveWindow(d);
        d->edName->setFocus();
        PressKey(d->edName, Qt::Key_R, Qt::ControlModifier);
        d->DoCancel();
    });
    d->ShowData(dmChange);
    EXPECT_EQ(calls, 1);
    // The hook refers to the local counter, so it must not outlive this test.
    CalculatorHook = nullptr;
}

// The arrangement travels from the first form's bar through the family state into a second form of
// the same class.
TEST_F(RootForm, ActionBarArrangementIsStoredAndRestored)
{
    PersistentFormStates = new TFormStates;
    {
        // The inner scope destroys the first form, so its arrangement is stored before the state
        // is examined.
        std::unique_ptr<TBarForm> f(TFormBase::CreateForm<TBarForm>());
        f->Show();
        EXPECT_TRUE(f->acStdAktionsleisteLoeschen->isVisible());
        f->bar->addAction(f->a);
        f->bar->addSeparator();
        f->bar->addAction(f->b);
        f->Close();
    }
    TFormState* family = PersistentFormStates->Find("fmBar");
    ASSERT_NE(family, nullptr);
    QBuffer in;
    in.setData(family->ActionManagerBytes());
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(in.read(9), QByteArray("AMInfo001"));
    QByteArray rest = in.readAll();
    // The entry count follows the signature as four bytes, lowest first: 3 for action, separator,
    // action. The explicit length keeps the zero bytes, which would otherwise end the literal.
    EXPECT_EQ(rest.left(4), QByteArray("\x03\0\0\0", 4));
    EXPECT_TRUE(rest.contains("acA") && rest.contains("$$Separator$$") && rest.contains("acB"));

    std::unique_ptr<TBarForm> g(TFormBase::CreateForm<TBarForm>());
    g->Show();
    const auto acts = g->bar->actions();
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(acts.size(), 3);
    EXPECT_EQ(acts[0], g->a);
    EXPECT_TRUE(acts[1]->isSeparator());
    EXPECT_EQ(acts[2], g->b);
    g->PreparePopupFor(nullptr);
    EXPECT_FALSE(g->acStdAktionLoeschen->isVisible()) << "empty part of the bar: no delete entry";
    g->PreparePopupFor(g->a);
    EXPECT_EQ(g->acStdAktionLoeschen->text(), "\"Aktion A\" löschen");
    g->acStdAktionLoeschen->trigger();
    // Deleting takes the action clicked on off the bar: three entries become two.
    EXPECT_EQ(g->bar->actions().size(), 2);
}

TEST_F(RootForm, PlacementRules)
{
    // A rectangle wider than the area (300 against 200) is aligned to the left edge.
    EXPECT_EQ(GetRectPosInRect(QRect(-50, 0, 300, 10), QRect(0, 0, 200, 100)).x(), 0);
    // Moved back by just the overhang: 150 + 100 exceeds 200, giving x = 100, and 95 + 10 exceeds
    // 100, giving y = 90.
    EXPECT_EQ(GetRectPosInRect(QRect(150, 95, 100, 10), QRect(0, 0, 200, 100)), QPoint(100, 90));
    // This variant also cuts the size: a width of 300 becomes 200. The next case fits with its
    // width of 100 and is merely moved.
    EXPECT_EQ(GetRectBoundsInRect(QRect(10, 0, 300, 10), QRect(0, 0, 200, 100)), QRect(0, 0, 200, 10));
    EXPECT_EQ(GetRectBoundsInRect(QRect(150, 0, 100, 10), QRect(0, 0, 200, 100)), QRect(100, 0, 100, 10));
    const QRect work(0, 0, 1000, 800);
    // An anchor fully outside the work area collapses onto the nearest edge, each axis by itself.
    // Here both do; in the next case x lies inside and keeps 100 and 200, while y becomes 0 with
    // no height.
    EXPECT_EQ(TFormBase::CalcEffectiveAnchorRect(QRect(-100, -100, 50, 50), work), QRect(0, 0, 0, 0));
    EXPECT_EQ(TFormBase::CalcEffectiveAnchorRect(QRect(100, -100, 200, 50), work), QRect(100, 0, 200, 0));
    EXPECT_EQ(TFormBase::CalcEffectiveAnchorRect(QRect(100, 100, 20, 20), work), QRect(100, 100, 20, 20));
    struct P {
        int in, out;
    };
    // Values snap to the nearest step. 94 lies halfway between 88 and 100, and 106 halfway between
    // 100 and 112; both go to 100, as 194 goes to 200. An input of 0 gives 100.
    for (P p : {P{93, 88}, P{94, 100}, P{106, 100}, P{107, 112}, P{193, 188}, P{194, 200}, P{0, 100}})
        EXPECT_EQ(TFormBase::GetScaledPercent(p.in), p.out) << p.in;
}

// A window as its show leaves it on the screen: placed against the work area's corner before it
// had a frame, placed partly off it by a caller's own move, and larger than the work area.
TEST_F(RootForm, AShownWindowStaysOnTheScreenWhereItFitsAndKeepsThePlaceItsFormChoseWhereNot)
{
    const QRect W = mainForm->screen()->availableGeometry();
    const struct Fall {
        const char* was;
        QSize groesse;
        std::function<void(TFormBase*)> platzieren;
        bool passt;
    } faelle[] = {
        // the frame comes with the window, after the placement: it must not push the window off
        {"placed in the corner", {300, 200}, [&](TFormBase* f) { f->SetPosInRect(W.bottomRight(), W); }, true},
        {"moved partly off", {300, 200}, [&](TFormBase* f) { f->move(W.right() - 120, W.top() + 40); }, true},
        {"larger than the screen", {W.width() + 150, 200}, [&](TFormBase* f) { f->move(W.left() - 75, W.top() + 40); }, false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
        // The minimum size keeps the show from shrinking the form to fit, which matters for the
        // case wider than the screen.
        d->setMinimumSize(fall.groesse);
        d->resize(fall.groesse);
        fall.platzieren(d.get());
        // Taken after the placement and before the show, as the reference for how far the show
        // moved the window.
        const QPoint gewaehlt = d->pos();
        d->Show();
        // Includes the window frame, whose size is known once the window has been shown.
        const QRect r = d->frameGeometry();
        EXPECT_EQ(d->size(), fall.groesse) << "the size stays the form's";
        if (fall.passt) {
            EXPECT_TRUE(W.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            // moved no further than onto the screen
            EXPECT_TRUE(r.right() == W.right() || r.left() == gewaehlt.x()) << r.x();
        } else {
            EXPECT_EQ(r.topLeft(), gewaehlt) << "no place shows it whole: the form's own stays";
        }
    }
}

namespace {
// A list whose controls need more height than the size it is designed with.
struct THoheListe : TTestBrowse {
    explicit THoheListe(QWidget* owner = nullptr) : TTestBrowse(owner)
    {
        // The layout passes the edit's minimum height of 400 on to the form as the form's own
        // minimum.
        auto* l = new QVBoxLayout(this);
        auto* hoch = new QLineEdit(this);
        hoch->setMinimumHeight(400);
        l->addWidget(hoch);
    }
};
} // namespace

// An MDI child has the size its controls need as soon as it is made, so a placement before its
// show (centred in the client area) holds with the size it shows with.
TEST_F(RootForm, AnMdiChildHasTheSizeItsControlsNeedBeforeAnythingPlacesIt)
{
    QPointer<TFormBaseBrowse> b = TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<THoheListe>(), nullptr);
    ASSERT_NE(b.data(), nullptr);
    EXPECT_GE(b->height(), 400) << "not squeezed below its controls";
    EXPECT_GE(b->FrameWidget()->height(), b->height());
    b->SetTopLeftCentered();
    b->Show();
    QApplication::processEvents();
    // Child windows lie inside the viewport, so its rectangle and their geometry share one
    // coordinate system.
    const QRect bereich = mainForm->MdiClient()->viewport()->rect();
    const QRect r = b->FrameWidget()->geometry();
    EXPECT_GE(b->height(), 400);
    EXPECT_TRUE(bereich.contains(r));
    // One pixel is allowed because halving an odd difference rounds.
    EXPECT_LE(std::abs(r.center().y() - bereich.center().y()), 1) << "centred with the height it shows with";
    EXPECT_LE(std::abs(r.center().x() - bereich.center().x()), 1);
    delete b.data();
}

// The second callback decides whether the walk enters a control. A refused container is still
// visited itself, its children are not, and the walk goes on with its siblings.
TEST_F(RootForm, ForEachControlExSkipsRefusedContainer)
{
    QWidget root;
    auto* tabs = new QTabWidget(&root);
    tabs->setObjectName("tabs");
    auto* page = new QWidget;
    page->setObjectName("page");
    new QLineEdit(page);
    tabs->addTab(page, "p");
    auto* after = new QLineEdit(&root);
    after->setObjectName("after");
    QStringList seen;
    ForEachControlEx(
        &root, [&](QWidget* w, bool&) { seen << w->objectName(); },
        [](QWidget* w, bool& skip) { skip = w->objectName() == "tabs"; });
    EXPECT_TRUE(seen.contains("tabs"));
    EXPECT_FALSE(seen.contains("page"));
    EXPECT_TRUE(seen.contains("after"));
}

TEST_F(RootForm, StoredSizeRoundTripsThroughFormState)
{
    PersistentFormStates = new TFormStates;
    QPointer<TTestBrowse> b = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    // This sets the outer frame. The form inside is smaller, which lets the check below tell frame
    // size from client size.
    b->FrameWidget()->setGeometry(40, 50, 333, 222);
    const QSize client = b->size();
    // Deleting the form is enough to store its position and size; it is not closed first.
    delete b.data();
    TStateRect r;
    ASSERT_TRUE(PersistentFormStates->Find("fmTestBrowse")->GetFormPosSize(r));
    EXPECT_EQ(r.Left, 40);
    // Right holds a width and not an edge coordinate: with Left at 40 it is still just the client
    // width.
    EXPECT_EQ(r.Right, client.width()) << "the stored size is the client size";
    b = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    EXPECT_EQ(b->FrameWidget()->pos(), QPoint(40, 50));
    EXPECT_EQ(b->size(), client);
    delete b.data();
}

using Recycler = FormsTest;

TEST_F(Recycler, ReusesOpenWindowUnlessShiftOrSwitchedOff)
{
    TFormBaseRecycler::FRecycleWindow = true;
    const TFormClass cls = TFormClass::Of<TTestBrowse>();
    QPointer<TFormBaseBrowse> a = TFormBaseBrowse::CreateOrShowMDIChild(cls, nullptr);
    QPointer<TFormBaseBrowse> b = TFormBaseBrowse::CreateOrShowMDIChild(cls, nullptr);
    EXPECT_EQ(a, b);
    // Stands for a held Shift key, which asks for a new window even though one is open.
    ui.Shift = true;
    QPointer<TFormBaseBrowse> c = TFormBaseBrowse::CreateOrShowMDIChild(cls, nullptr);
    EXPECT_NE(c, a);
    ui.Shift = false;
    // Applies to a single opening: the next call creates a window and turns recycling on again.
    TFormBaseRecycler::FRecycleWindow = false;
    QPointer<TFormBaseBrowse> d = TFormBaseBrowse::CreateOrShowMDIChild(cls, nullptr);
    EXPECT_NE(d, a);
    EXPECT_NE(d, c);
    EXPECT_TRUE(TFormBaseRecycler::FRecycleWindow) << "switched back on after one opening";
    // a, c and d are open at this point; a is minimised so that Recycle has something to restore.
    a->SetWindowState(wsMinimized);
    QPointer<TFormBaseBrowse> e = TFormBaseBrowse::CreateOrShowMDIChild(cls, nullptr);
    EXPECT_EQ(e, d) << "the later child in the main window's order is taken";
    // The predicate narrows the search to one window among several of the same class.
    TFormBase* found = TFormBaseRecycler::FindMatchingMDIChild(cls, [&](TFormBase* f) { return f == a.data(); });
    EXPECT_EQ(found, a.data());
    TFormBaseRecycler::Recycle(found);
    EXPECT_EQ(a->WindowState(), wsNormal);
    // b and e point to a and d again, so three deletions cover all windows.
    for (auto* p : {a.data(), c.data(), d.data()})
        delete p;
}

} // namespace


namespace {

TEST_F(RootForm, ScalingOnShowAndStoredSizeAtHundredPercent)
{
    PersistentFormStates = new TFormStates;
    // The scaling is global and is put back at the end of the test.
    const int old = glbScaledPrz;
    TFormBase::SetGlbScaledPercentAndFont(ufMSSansSerif, 125);
    QPointer<TTestBrowse> b = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<TTestBrowse>(), nullptr));
    // Creation leaves the form unscaled; the show applies the factor, so this is the size at 100
    // %.
    const QSize before = b->size();
    b->Show();
    EXPECT_EQ(b->ScaledPercent(), 125);
    EXPECT_EQ(b->ScaleDimension(100), 125);
    EXPECT_NEAR(b->width(), before.width() * 125 / 100, 2);
    const QSize scaled = b->size();
    delete b.data();
    TStateRect r;
    ASSERT_TRUE(PersistentFormStates->Find("fmTestBrowse")->GetFormPosSize(r));
    // Storing reverses the scaling: a width of 400 shown as 500 is written as 500 * 100 / 125 =
    // 400. The tolerance covers integer rounding.
    EXPECT_NEAR(r.Right, scaled.width() * 100 / 125, 1) << "stored sizes are at 100 %";

    TFormBase::SetGlbScaledPercentAndFont(ufMSSansSerif, 88);
    b = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<TTestBrowse>(), nullptr));
    const QPoint cascade = b->FrameWidget()->pos();
    // A stored position exists from the first window, so an unchanged place shows that it was
    // skipped and not that there was none.
    b->RestorePosSize();
    EXPECT_EQ(b->FrameWidget()->pos(), cascade) << "below 100 % nothing stored is applied";
    delete b.data();
    TFormBase::SetGlbScaledPercentAndFont(ufMSSansSerif, old);
}

} // namespace
