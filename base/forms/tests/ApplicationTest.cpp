/*
 * Checks how the application object and the dialog functions treat errors, unexpected dialogs, the
 * silent mode and idle handlers. Dialogs go to a scripted UI service, whose log and failure list
 * the tests read. Application, services and silent mode outlive a single test, so each test undoes
 * its own changes.
 */
#include "FormsTestSupport.h"

#include "base/records/SSMkAccStatus.h"

namespace {

using ApplicationTest = FormsTest;

TEST_F(ApplicationTest, ExceptionInEventGoesToHandlerChainNewestFirst)
{
    QStringList log;
    int t1 = 0, t2 = 0;
    TExceptionHandler first(&t1, &t1, [&](QObject*, std::exception& e, bool& handled) {
        log << QString("first:") + e.what();
        handled = true;
    });
    // Leaves handled untouched, so the exception travels on to the older handler, which sets it.
    TExceptionHandler second(&t2, &t2, [&](QObject*, std::exception& e, bool&) { log << QString("second:") + e.what(); });
    Application().OnException = AddExceptionHandler(Application().OnException, first);
    Application().OnException = AddExceptionHandler(Application().OnException, second);
    std::unique_ptr<TTestDetail> form(TFormBase::CreateForm<TTestDetail>());
    form->ConnectGuarded(form->btnOk, &QPushButton::clicked, [] { throw Exception("im Ereignis"); });
    form->btnOk->click();
    EXPECT_EQ(log, (QStringList{"second:im Ereignis", "first:im Ereignis"}));
    // Both handlers hold references to locals of this test and must be gone before it returns.
    Application().OnException = RemoveExceptionHandler(Application().OnException, second);
    Application().OnException = RemoveExceptionHandler(Application().OnException, first);
    EXPECT_TRUE(Application().OnException.Assigned()) << "the record layer's handler stays";
}

TEST_F(ApplicationTest, UnhandledErrorsAreShownAndAbortsAreSilent)
{
    ui.ExpectMessage("kaputt", mrOk);
    Application().Guard(nullptr, [] { throw Exception("kaputt"); });
    EXPECT_EQ(ui.Log(), QStringList{"Fehler: kaputt [OK]"});
    Application().Guard(nullptr, [] { throw EAbort("still"); });
    Application().Guard(nullptr, [] { throw EAbortWithTransaction("AbortWithTransaction "); });
    // Still the one entry from the first error: neither kind of abort added a message.
    EXPECT_EQ(ui.Log().size(), 1);
}

TEST_F(ApplicationTest, UnexpectedDialogFailsInsteadOfHanging)
{
    TScriptedUiServices other;
    SetUiServices(&other);
    EXPECT_THROW(TFormBase::VtlMessageDlg("Wirklich?", mtConfirmation, mbYesNo, 0), EUnexpectedDialog);
    std::unique_ptr<TTestDetail> d(TFormBase::CreateForm<TTestDetail>());
    EXPECT_THROW(d->ShowData(dmChange), EUnexpectedDialog);
    EXPECT_FALSE(d->isVisible());
    other.ExpectModal("fmTestDetail", [](TFormBase*) { /* forgets to end the form */ });
    EXPECT_THROW(d->ShowData(dmChange), EUnexpectedDialog);
    // One failure each for the message box, the unscripted modal form and the script that left its
    // form open.
    EXPECT_EQ(other.Failures().size(), 3);
    // The local service object dies with this test, so the fixture's own is put back.
    SetUiServices(&ui);
}

TEST_F(ApplicationTest, NoErrorMessageModeShowsNothing)
{
    TSystemProxy::SetNoErrMsg(true);
    EXPECT_EQ(TFormBase::VtlMessageDlg("leise", mtWarning, mbOKOnly, 0), 0);
    TSystemProxy::SetNoErrMsg(false);
    EXPECT_TRUE(ui.Log().isEmpty());
}

TEST_F(ApplicationTest, IdleChainRunsAndReportsDone)
{
    int runs = 0;
    int tag = 0;
    Application().OnIdle = AddIdleHandler(Application().OnIdle, TIdleHandler(&tag, &tag, [&](QObject*, bool& done, bool&) {
        // The first round reports false, the second true, and DoIdle returns just that.
        ++runs;
        done = runs >= 2;
    }));
    EXPECT_FALSE(Application().DoIdle());
    EXPECT_TRUE(Application().DoIdle());
    Application().OnIdle = RemoveAllIdleHandler(Application().OnIdle);
    EXPECT_EQ(runs, 2);
}

} // namespace
