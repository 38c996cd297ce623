/*
 * Runs the account browse and its detail form through new, change, copy, view, delete, navigation,
 * rights, profile storage and screenshots. A test queues a script with ui.ExpectModal, then calls
 * a browse method such as DoNew or DoChange; the script works the controls while the detail is
 * shown and has to close it again. Answers to message boxes are queued the same way, before the
 * click that raises them. Afterwards the test reads the account back with ReadKonto, so the stored
 * record decides and not the screen. The profile test shows the detail modeless instead.
 */
#include "ExampleForms.h"

#include "base/forms/FormStates.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

// The cast is unchecked. It holds because the scripts are queued for "fmKontoDetail", and the
// browse names TExKontoDetail in GetDetailClass.
TExKontoDetail* AsDetail(TFormBase* f)
{
    return static_cast<TExKontoDetail*>(f);
}

class ExampleForms : public ExampleFormsTest {
protected:
    // The accounts are inserted before the browse is created and shown, so its list starts with
    // three rows; the row counts in the tests build on that.
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(3000, "Gruber", "Linz");
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        browse->Show();
    }
    // The browse goes first because it works on the table that the base fixture sets up. RightsMgr
    // is global and is cleared so that the rights of one test do not govern the next.
    void TearDown() override
    {
        delete browse.data();
        RightsMgr = nullptr;
        ExampleFormsTest::TearDown();
    }
    // Turns null by itself when the form is destroyed elsewhere, so the delete in TearDown then
    // does nothing.
    QPointer<TExKontoBrowse> browse;
};

// Two accounts are entered in one showing of the form: each OK stores a record and offers an empty
// one, and Cancel ends the series. The list grows from three rows to five, and the browse is told
// of each insert.
TEST_F(ExampleForms, NewSavesInTransactionAndStaysOpenForNext)
{
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        EXPECT_EQ(d->Caption(), "Konto - Neu");
        EXPECT_TRUE(d->edNummer->text().isEmpty() || d->edNummer->text() == "0");
        EXPECT_FALSE(d->edNummer->isReadOnly()) << "key fields are editable for new records";
        EXPECT_FALSE(ControlEnabled(d->nbDelete));
        EXPECT_FALSE(ControlEnabled(d->sbNext));
        d->edNummer->setText("4000");
        d->edName->setText("Neumann");
        d->edOrt->setText("Salzburg");
        Click(d->nbOk);
        EXPECT_TRUE(d->isVisible()) << "dmNew keeps the form open";
        EXPECT_TRUE(d->edName->text().isEmpty()) << "an empty record for the next entry";
        // The count is back at zero while the form is still open, so a save keeps no transaction
        // across the user's next input.
        EXPECT_EQ(TransactionCount(), 0);
        d->edNummer->setText("4001");
        d->edName->setText("Zweiter");
        Click(d->nbOk);
        Click(d->nbCancel);
    });
    browse->DoNew();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(4000, k));
    EXPECT_EQ(k.Name(), "Neumann");
    EXPECT_EQ(k.Ort(), "Salzburg");
    EXPECT_TRUE(ReadKonto(4001, k));
    EXPECT_EQ(browse->inserts, 2);
    EXPECT_EQ(browse->lvData->topLevelItemCount(), 5);
}

// The place goes from Graz to Leoben through CheckSaved, then to Bruck through the renamed Cancel
// button. Reading Bruck at the end proves that the second save took place, and the count of three
// that no record was added.
TEST_F(ExampleForms, ChangeLocksKeyAndCancelReadsSchliessenAfterSave)
{
    browse->Select(2000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        EXPECT_EQ(d->Caption(), "Konto - Ändern");
        EXPECT_EQ(d->edNummer->text(), "2000");
        EXPECT_EQ(d->edName->text(), "Huber");
        EXPECT_TRUE(d->edNummer->isReadOnly()) << "the unchangeable key is locked";
        EXPECT_FALSE(d->edName->isReadOnly());
        EXPECT_TRUE(ControlEnabled(d->nbDelete));
        d->edOrt->setText("Leoben");
        EXPECT_TRUE(d->CheckSaved());
        EXPECT_EQ(d->SavedStatus(), ssSaved);
        EXPECT_EQ(d->nbCancel->text(), "Schließen");
        d->edOrt->setText("Bruck");
        Click(d->nbCancel);  // after a save, "Schließen" saves again and closes with OK
    });
    browse->DoChange();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(2000, k));
    EXPECT_EQ(k.Ort(), "Bruck");
    EXPECT_EQ(CountKonten(), 3);
}

// Covers three ways to open the detail besides new and change: a copy under a new key, the view
// opened by the browse, and a form shown by hand in dmViewDis.
TEST_F(ExampleForms, ModelCopiesAndViewModesBehave)
{
    browse->Select(1000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        EXPECT_EQ(d->Caption(), "Konto - Kopie");
        EXPECT_EQ(d->edName->text(), "Meier");
        d->edNummer->setText("1001");
        Click(d->nbOk);
    });
    browse->DoModel();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(1001, k));
    EXPECT_EQ(k.Name(), "Meier");
    EXPECT_TRUE(ReadKonto(1000, k)) << "the template stays";

    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        EXPECT_EQ(d->Caption(), "Konto");
        // DoView opens the form in dmChange; only the caption without a suffix differs from a
        // change. The read-only view is the separate mode dmViewDis tested below.
        EXPECT_EQ(d->mode(), dmChange);
        EXPECT_TRUE(ControlEnabled(d->nbDelete)) << "after the refresh it follows the browse's delete button";
        Click(d->nbCancel);
    });
    browse->DoView();

    browse->Select(3000);
    // The form is attached to the browse only while SetupDetailForm prepares it for the selected
    // account. It is detached again because the unique_ptr owns it, and the browse must not keep a
    // pointer to it.
    std::unique_ptr<TExKontoDetail> d(TFormBaseDetail::CreateForParent<TExKontoDetail>(nullptr, browse));
    browse->SetDetailForm(d.get());
    browse->SetupDetailForm();
    browse->SetDetailForm(nullptr);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        EXPECT_TRUE(d->GetIsView());
        EXPECT_TRUE(d->edName->isReadOnly());
        EXPECT_FALSE(ControlVisible(d->sbNext));
        EXPECT_TRUE(ControlEnabled(d->nbCancel));
        Click(d->nbCancel);
    });
    EXPECT_EQ(d->ShowData(dmViewDis), mrCancel);
}

// A new account with the number 1000 collides with Meier. The save is rolled back and the form
// keeps its input, so changing only the number to 1002 is enough for the next OK to store
// "Doppelt".
TEST_F(ExampleForms, DuplicateKeyIsReportedAndFormStaysOpen)
{
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        d->edNummer->setText("1000");
        d->edName->setText("Doppelt");
        ui.ExpectMessage("existiert bereits.", mrOk);
        Click(d->nbOk);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->ModalResult(), mrNone);
        EXPECT_EQ(TransactionCount(), 0) << "the failed save's transaction is aborted";
        d->edNummer->setText("1002");
        Click(d->nbOk);
        Click(d->nbCancel);
    });
    browse->DoNew();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(1000, k));
    EXPECT_EQ(k.Name(), "Meier") << "the existing record is untouched";
    ASSERT_TRUE(ReadKonto(1002, k));
    EXPECT_EQ(k.Name(), "Doppelt");
    // first() needs at least one entry, so the log must hold a warning by now; its text has to
    // name the table.
    EXPECT_TRUE(ui.Log().filter("Warnung:").first().contains("ExKonto"));
}

TEST_F(ExampleForms, RecordChangedByAnotherUserAsksAndResolves)
{
    // Here closes means that OK ends the form with mrOk. That also holds for No, which drops the
    // user's own input and leaves the other user's name stored.
    struct Case {
        int answer;
        QString storedName;
        bool closes;
    };
    // The rounds share one account. After Yes it holds "Mine", which the other user overwrites in
    // the second round; in the third round that user writes a name already stored, and the
    // question is still expected.
    for (const Case& c : {Case{mrYes, "Mine", true}, Case{mrNo, "Theirs", true}, Case{mrCancel, "Theirs", false}}) {
        browse->Select(2000);
        ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
            auto* d = AsDetail(f);
            // another user changes the same account meanwhile
            UpdateAsOtherUser(2000, QStringLiteral("Theirs"));
            d->edName->setText("Mine");
            ui.ExpectMessage("wurde geändert.\r\nTrotzdem speichern?", c.answer);
            Click(d->nbOk);
            EXPECT_EQ(d->ModalResult() == mrOk, c.closes) << c.answer;
            if (!c.closes)
                Click(d->nbCancel);
        });
        browse->DoChange();
        TExKonto k;
        ASSERT_TRUE(ReadKonto(2000, k));
        EXPECT_EQ(k.Name(), c.storedName) << c.answer;
        EXPECT_EQ(TransactionCount(), 0);
    }
}

TEST_F(ExampleForms, CancelWithUnsavedInputAsksTheSaveQuestion)
{
    browse->Select(1000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        d->edName->setFocus();
        // A line edit inserts the text of a key event, so the code 0 with the text "x" is enough.
        // The input thus takes the path of typing, and dirtyData is checked right after it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(d->edName, &press);
        EXPECT_TRUE(d->dirtyData());
        ui.ExpectMessage("Änderung  speichern?", mrYes);
        Click(d->nbCancel);
        EXPECT_TRUE(d->isVisible()) << "Yes keeps the input; the user saves with OK";
        ui.ExpectMessage("Änderung  speichern?", mrNo);
        Click(d->nbCancel);
    });
    browse->DoChange();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(1000, k));
    EXPECT_EQ(k.Name(), "Meier") << "No discards the input";
}

// The handler throws after the record has been written but before the transaction is complete, so
// the test can tell an undone write from one that never happened.
TEST_F(ExampleForms, ExceptionInsideSaveAbortsTransactionAndKeepsStoredRecord)
{
    browse->Select(3000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        int fail = 1;
        d->OnAfterSave = TNotifyEvent(&fail, &fail, [&](QObject*) {
            // fail starts at 1: the first save sees 1 > 0 and throws, the second sees 0 and
            // passes. Both saves must run inside this script, since the handler refers to its
            // local counter.
            if (fail-- > 0)
                throw Exception("Fehler nach dem Schreiben");
        });
        d->edName->setText("Halb");
        ui.ExpectMessage("Fehler nach dem Schreiben", mrOk);
        Click(d->nbOk);
        EXPECT_EQ(TransactionCount(), 0);
        TExKonto stored;
        EXPECT_TRUE(ReadKonto(3000, stored));
        EXPECT_EQ(stored.Name(), "Gruber") << "the write inside the aborted transaction is undone";
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edName->text(), "Halb") << "the user's input stays";
        Click(d->nbOk);  // the second attempt succeeds
    });
    browse->DoChange();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(3000, k));
    EXPECT_EQ(k.Name(), "Halb");
}

// The accounts are 1000, 2000 and 3000 in number order. Next moves from 2000 to 3000; a further
// Next finds nothing, keeps 3000 on screen and disables itself. Going to the first record disables
// Prev and enables Next again.
TEST_F(ExampleForms, NavigationStepsThroughRecordsAndStopsAtTheEnd)
{
    browse->Select(2000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        Click(d->sbNext);
        EXPECT_EQ(d->edNummer->text(), "3000");
        EXPECT_EQ(browse->SelectedNummer(), 3000) << "the browse follows the detail";
        Click(d->sbNext);
        EXPECT_FALSE(ControlEnabled(d->sbNext)) << "past the end the button is disabled";
        EXPECT_FALSE(d->miNext->isEnabled());
        EXPECT_EQ(d->edNummer->text(), "3000");
        d->DoGotoFirst();
        EXPECT_EQ(d->edNummer->text(), "1000");
        EXPECT_FALSE(ControlEnabled(d->sbPrev));
        EXPECT_TRUE(ControlEnabled(d->sbNext));
        Click(d->nbCancel);
    });
    browse->DoChange();
}

// Rights by component name: the whole form for one user.
class TNameRights : public IFormRights {
public:
    // Keyed by the object name of the control; a name without an entry counts as crNone, whatever
    // the form or the user.
    QHash<QString, TRightRestriction> table;
    void AddRight(TFormBase*, QObject*, TRightRestriction) override { }
    TRightRestriction QueryRight(TFormBase* f, QObject* c) override { return QueryRightByUserID(f, c, 0); }
    TRightRestriction QueryRightByUserID(TFormBase*, QObject* c, int) override { return table.value(c->objectName(), crNone); }
    void ApplyRights(TFormBase* form, bool&) override
    {
        // findChildren also returns nested widgets. An entry always takes away the enabled state,
        // and crHidden the visibility as well: "edName" with crDisabled stays visible but locked,
        // "edOrt" with crHidden disappears.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            auto it = table.find(w->objectName());
            if (it != table.end())
                form->SetRight(w, false, *it != crHidden);
        }
    }
};

TEST_F(ExampleForms, RightsReadOnlyAndHidden)
{
    TNameRights rights;
    rights.table = {{"edOrt", crHidden}, {"edName", crDisabled}, {"nbOk", crDisabled}, {"nbDelete", crHidden}};
    // Must be set before the detail opens, because the script expects the restrictions to be in
    // force from the start.
    RightsMgr = &rights;
    browse->Select(1000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = AsDetail(f);
        EXPECT_FALSE(ControlVisible(d->edOrt));
        EXPECT_FALSE(ControlEnabled(d->edName));
        EXPECT_FALSE(ControlVisible(d->nbDelete));
        d->SecuritysafeSetEnabled(d->edName, true);
        EXPECT_FALSE(ControlEnabled(d->edName)) << "no program state lifts a restriction";
        d->edName->setText("Verboten");
        d->DoSave();  // OK is disabled by the rights: nothing is saved
        // The delete button is hidden by the rights, so this call must end without effect. No
        // confirmation is queued for it, and the count of three below proves that the account
        // remains.
        d->DoDelete();
        Click(d->nbCancel);
    });
    browse->DoChange();
    TExKonto k;
    ASSERT_TRUE(ReadKonto(1000, k));
    EXPECT_EQ(k.Name(), "Meier");
    EXPECT_EQ(CountKonten(), 3);
}

TEST_F(ExampleForms, DeleteFromDetailGoesThroughBrowse)
{
    browse->Select(3000);
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) { Click(AsDetail(f)->nbDelete); });
    // Queued before DoChange, because the question is raised by the click inside the script. The
    // script needs no Cancel: a confirmed delete ends the form too.
    ui.ExpectMessage("ExKonto 3000 Linz wirklich löschen?", mrYes);
    browse->DoChange();
    TExKonto k;
    EXPECT_FALSE(ReadKonto(3000, k));
    EXPECT_EQ(browse->lvData->topLevelItemCount(), 2);
}

TEST_F(ExampleForms, ProfileStoredAndRestored)
{
    QByteArray store;
    // Every profile object starts with a copy of store and writes its buffer back when destroyed.
    // The array therefore plays the lasting store between one load and the next.
    SetProfileClass([&](TProfileScope, int, int, const QString&) { return new TMemoryProfile(&store); });
    LoadFormProfiles();
    ASSERT_NE(PersistentFormStates, nullptr);
    {
        QPointer<TExKontoDetail> d = TFormBaseDetail::CreateModless<TExKontoDetail>(nullptr, nullptr);
        d->keyBuffer = TExKonto().ExtractToKeyBuffer(0);
        d->ShowData(dmNew);
        d->FrameWidget()->setGeometry(50, 60, 400, 250);
        d->DoCancel();
        // No event loop runs here, so the deletions posted on closing are carried out explicitly.
        // Only then does the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(d);
    }
    SaveFormProfiles();
    FreeFormProfiles();
    // Checked only after FreeFormProfiles, since the bytes reach store in the destructor of the
    // profile object.
    EXPECT_TRUE(store.startsWith("Pelkit FormState 2.0"));
    LoadFormProfiles();
    QPoint p;
    TStateRect r;
    EXPECT_FALSE(PersistentFormStates->GetFormPosSize("fmKontoDetail", r)) << "a fixed-size form keeps its position only";
    ASSERT_TRUE(PersistentFormStates->GetFormPos("fmKontoDetail", p));
    EXPECT_EQ(p, QPoint(50, 60));
    QPointer<TExKontoDetail> again = TFormBaseDetail::CreateModless<TExKontoDetail>(nullptr, nullptr);
    again->ShowData(dmNew);
    EXPECT_EQ(again->FrameWidget()->pos(), QPoint(50, 60));
    again->DoCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeFormProfiles();
    // The factory refers to the local store, so it has to be removed before the test returns.
    SetProfileClass(nullptr);
}

TEST_F(ExampleForms, ScreenshotOfExampleWindows)
{
    browse->Select(2000);
    browse->resize(420, 260);
    // The folder is shared with the customer screenshot test, under other file names. mkpath also
    // succeeds when the folder exists, and a later run replaces the pictures.
    const QString dir = QDir::tempPath() + "/qk-forms-screens";
    QDir().mkpath(dir);
    ASSERT_TRUE(browse->grab().save(dir + "/browse.png"));
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        EXPECT_TRUE(f->grab().save(dir + "/detail.png"));
        Click(AsDetail(f)->nbCancel);
    });
    browse->DoChange();
}

} // namespace
