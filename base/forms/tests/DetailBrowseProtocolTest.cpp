/*
 * Plays through detail and browse forms as a user would: load a mode, edit, confirm, cancel,
 * delete and close. Modal dialogs are handled by callbacks registered with ui.ExpectModal before
 * the call that shows the form, since that call returns only after the dialog has ended. The test
 * forms count loads, saves and deletes, so a test can tell which side did the work. Modeless forms
 * return at once and are watched through QPointer, because they can disappear by themselves.
 */
#include "FormsTestSupport.h"

#include <QtWidgets/QMdiSubWindow>

namespace {

using DetailProtocol = FormsTest;

TEST_F(DetailProtocol, ModesGiveCaptionsAndViewModesRunAsChange)
{
    struct Case {
        TDetailMode mode;
        QString caption;
        TDetailMode after;
        bool disabled;
    };
    // The after column differs from mode only for the two view modes, which both end as dmChange.
    // What still sets dmViewDis apart is the disabled input: read-only field and no OK button.
    const Case cases[] = {
        {dmNew, "Testdetail - Neu", dmNew, false},
        {dmNewAndGoBack, "Testdetail - Neu", dmNewAndGoBack, false},
        {dmModel, "Testdetail - Kopie", dmModel, false},
        {dmChange, "Testdetail - Ändern", dmChange, false},
        {dmView, "Testdetail", dmChange, false},
        {dmViewDis, "Testdetail", dmChange, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
        // LoadData is enough to set caption, mode and controls; the form is never shown here.
        d->LoadData(c.mode);
        EXPECT_EQ(d->Caption(), c.caption) << int(c.mode);
        EXPECT_EQ(d->mode(), c.after) << int(c.mode);
        EXPECT_EQ(d->loads, 1);
        EXPECT_EQ(d->GetIsView(), c.disabled);
        EXPECT_EQ(d->edName->isReadOnly(), c.disabled);
        EXPECT_EQ(d->btnOk->isEnabled(), !c.disabled);
    }
}

TEST_F(DetailProtocol, OkInNewStaysOpenOkElsewhereCloses)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->activeControls->activeAtNew = d->edCity;
    // The inner d hides the unique_ptr outside. The callback works on the form it is given and
    // captures nothing.
    ui.ExpectModal("fmTestDetail", [](TFormBase* f) {
        auto* d = static_cast<TTestDetail*>(f);
        EXPECT_EQ(d->focusWidget(), d->edCity) << "activeAtNew gets the focus on show";
        d->edName->setText("Erster");
        d->DoOk();
        EXPECT_EQ(d->ModalResult(), mrNone);
        EXPECT_TRUE(d->isVisible()) << "OK in dmNew keeps the form open";
        EXPECT_EQ(d->loads, 2) << "the next empty record is loaded";
        // This input is cancelled, so it must not turn up in saved, which holds just "Erster"
        // afterwards.
        d->edName->setText("Zweiter");
        d->DoCancel();
    });
    EXPECT_EQ(d->ShowData(dmNew), mrCancel);
    EXPECT_EQ(d->saved, QStringList{"Erster"});

    ui.ExpectModal("fmTestDetail", [](TFormBase* f) { static_cast<TTestDetail*>(f)->DoOk(); });
    EXPECT_EQ(d->ShowData(dmNewAndGoBack), mrOk);
    // The same form object is used again, so saved still holds the entry from the first round and
    // grows to two.
    EXPECT_EQ(d->saved.size(), 2);
}

TEST_F(DetailProtocol, SaveQuestionTextsAndCloseWithUnsavedInput)
{
    struct Case {
        TDetailMode mode;
        QString question;
    };
    // dmView asks about a change and not a new record, because it runs as dmChange once loaded.
    // The two blanks in a row are part of the text that has to match.
    for (const Case& c : {Case{dmNew, "Neuanlage  speichern?"}, Case{dmView, "Änderung  speichern?"},
                          Case{dmModel, "Neuanlage  speichern?"}}) {
        std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
        ui.ExpectModal("fmTestDetail", [&](TFormBase* f) {
            auto* d = static_cast<TTestDetail*>(f);
            d->edName->setFocus();
            // Typed and not assigned: QLineEdit sets its modified flag on user input, while
            // setText clears it.
            TypeText(d->edName, "x");
            EXPECT_TRUE(d->dirtyData());
            ui.ExpectMessage(c.question, mrYes);  // keep the input: closing is refused
            d->close();
            EXPECT_TRUE(d->isVisible());
            // Answering No lets the close go through. The result is then mrCancel and nothing has
            // been saved.
            ui.ExpectMessage(c.question, mrNo);  // discard
            d->close();
        });
        EXPECT_EQ(d->ShowData(c.mode), mrCancel);
        EXPECT_TRUE(d->saved.isEmpty());
        // Each case asks twice, once answered with Yes and once with No.
        EXPECT_EQ(ui.Log().filter("Bestätigen: " + c.question + " [Ja,Nein]").size(), 2);
        // dmNew and dmModel share one question. Without clearing, the third case would count 4
        // matches and not 2.
        ui.ClearLog();
    }
}

TEST_F(DetailProtocol, ExceptionInSaveKeepsFormOpenWithInput)
{
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    d->failSave = true;
    ui.ExpectModal("fmTestDetail", [&](TFormBase* f) {
        auto* d = static_cast<TTestDetail*>(f);
        d->edName->setText("bleibt");
        // Has to be registered before the click, because the message appears while the click is
        // being handled.
        ui.ExpectMessage("Speichern fehlgeschlagen", mrOk);
        Click(d->btnOk);  // the button runs DoOk through the application's exception handling
        EXPECT_EQ(d->ModalResult(), mrNone);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edName->text(), "bleibt");
        // With the failure switched off, the same untouched input is saved, which proves that the
        // failed attempt lost nothing.
        d->failSave = false;
        d->DoOk();
    });
    // The callback above runs only inside ShowData, so connecting here is still early enough for
    // its click.
    d->ConnectGuarded(d->btnOk, &QPushButton::clicked, [&] { d->DoOk(); });
    EXPECT_EQ(d->ShowData(dmChange), mrOk);
    EXPECT_EQ(d->saved, QStringList{"bleibt"});
}

TEST_F(DetailProtocol, ModelessDetailReturnsCancelAtOnceAndFreesItselfOnClose)
{
    QPointer<TTestDetail> d = TFormBaseDetail::CreateModless<TTestDetail>(nullptr, nullptr);
    EXPECT_EQ(d->FormStyle(), fsMDIChild);
    // ShowData does not wait for a modeless form, so mrCancel says nothing about what the user
    // did; the form is still open.
    EXPECT_EQ(d->ShowData(dmChange), mrCancel);
    EXPECT_TRUE(d->isVisible());
    d->DoOk();
    // Deferred deletes run only when their events are delivered, and no event loop is running
    // here. The second pass picks up deletes that the first one posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d) << "a modeless detail frees itself on close";
}

using BrowseProtocol = FormsTest;

TEST_F(BrowseProtocol, MdiBrowsesCascadeAndResetAfterAllClosed)
{
    QList<QPointer<TTestBrowse>> browses;
    for (int i = 0; i < 3; ++i)
        browses << static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    EXPECT_EQ(browses[0]->FrameWidget()->pos(), QPoint(0, 0));
    // Each further window moves by 14 to the right and 30 down, so the third stands at 2 * 14 = 28
    // and 2 * 30 = 60.
    EXPECT_EQ(browses[1]->FrameWidget()->pos(), QPoint(14, 30));
    EXPECT_EQ(browses[2]->FrameWidget()->pos(), QPoint(28, 60));
    EXPECT_EQ(BrowserCount, 3);
    for (auto& b : browses)
        delete b.data();
    // The cascade starts again at the origin only because the count has dropped to zero.
    EXPECT_EQ(BrowserCount, 0);
    QPointer<TFormBaseBrowse> next = TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr);
    EXPECT_EQ(next->FrameWidget()->pos(), QPoint(0, 0));
    delete next.data();
}

TEST_F(BrowseProtocol, NewOpensDetailInModeByStyleAndChangeNeedsSelection)
{
    std::unique_ptr<TTestBrowse> sel(TFormBaseBrowse::CreateAsSelect<TTestBrowse>(nullptr, bsSelect));
    EXPECT_EQ(sel->Caption(), "Testliste - Auswahl");
    // The leading "!" gives a selection its own state key, so it does not share one with the plain
    // list, whose key is checked further down.
    EXPECT_EQ(sel->GetFormStateKey(), "!fmTestBrowse");
    ui.ExpectModal("fmTestDetail", [](TFormBase* f) {
        auto* d = static_cast<TTestDetail*>(f);
        // A selection wants one record and then to go back, so OK closes this detail, whereas
        // dmNew would keep it open.
        EXPECT_EQ(d->mode(), dmNewAndGoBack);
        EXPECT_EQ(d->parentForm()->objectName(), "fmTestBrowse");
        d->DoOk();
    });
    sel->DoNew();
    EXPECT_EQ(sel->detailForm(), nullptr) << "a modal detail is freed after showing";
    EXPECT_EQ(sel->setups, 1);

    sel->DoChange();  // no selection: nothing happens, no dialog
    sel->selected = 0;
    ui.ExpectModal("fmTestDetail", [](TFormBase* f) {
        EXPECT_EQ(static_cast<TTestDetail*>(f)->mode(), dmChange);
        static_cast<TTestDetail*>(f)->DoCancel();
    });
    sel->DoChange();

    QPointer<TTestBrowse> list = static_cast<TTestBrowse*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TTestBrowse>(), nullptr));
    EXPECT_EQ(list->GetFormStateKey(), "fmTestBrowse");
    // No ExpectModal is registered for this call, as DoNew returns while the detail is still open.
    list->DoNew();  // modeless browse: modeless detail, no modal loop
    ASSERT_NE(list->detailForm(), nullptr);
    EXPECT_EQ(list->detailForm()->mode(), dmNew);
    EXPECT_TRUE(list->detailForm()->isModless());
    list->detailForm()->DoCancel();
    EXPECT_EQ(list->detailForm(), nullptr) << "closing the modeless detail notifies the browse";
    delete list.data();
}

TEST_F(BrowseProtocol, DeleteFromDetailGoesThroughBrowse)
{
    std::unique_ptr<TTestBrowse> b(TFormBaseBrowse::CreateAsSelect<TTestBrowse>(nullptr, bsSelect));
    b->selected = 1;
    ui.ExpectModal("fmTestDetail", [](TFormBase* f) {
        auto* d = static_cast<TTestDetail*>(f);
        // The detail passes the request on to the browse that opened it: its own counter stays 0
        // and the browse counts 1.
        d->DoDelete();
        EXPECT_EQ(d->deletes, 0);
        d->DoCancel();
    });
    b->DoChange();
    EXPECT_EQ(b->deletes, 1);
}

TEST_F(BrowseProtocol, ComboSelectionHasNoCaptionAndClosesOnLeave)
{
    std::unique_ptr<TTestBrowse> b(TFormBaseBrowse::CreateAsSelect<TTestBrowse>(nullptr, bsSelectCombo));
    EXPECT_TRUE(b->Caption().isEmpty());
    EXPECT_EQ(b->BorderStyle(), bsNone);
    EXPECT_TRUE(b->CloseOnLeave());
    // A single-bit test, since the window may carry other flags as well.
    EXPECT_TRUE(b->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(BrowseProtocol, ExceptionInModalDetailFreesItAndNextShowCreatesNewOne)
{
    std::unique_ptr<TTestBrowse> b(TFormBaseBrowse::CreateAsSelect<TTestBrowse>(nullptr, bsSelect));
    b->selected = 0;
    QPointer<TFormBase> first;
    ui.ExpectModal("fmTestDetail", [&](TFormBase* f) {
        // Kept in a QPointer outside the callback, so the test can see after the throw whether the
        // form was destroyed.
        first = f;
        throw Exception("im Detail");
    });
    // The exception has to travel from the callback through the modal call and DoChange up to the
    // test.
    EXPECT_THROW(b->DoChange(), Exception);
    EXPECT_FALSE(first);
    EXPECT_EQ(b->detailForm(), nullptr);
    // Needs a new expectation, because the failed detail is gone and DoChange has to create
    // another.
    ui.ExpectModal("fmTestDetail", [&](TFormBase* f) { static_cast<TTestDetail*>(f)->DoCancel(); });
    b->DoChange();
}

} // namespace
