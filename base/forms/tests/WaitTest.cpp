/*
 * Drives the wait proxy's free functions as a long operation would and compares what a recording
 * test form received. Starts and stops are counted, and a form stays attached from the outermost
 * start to its matching stop unless it is unplugged or deleted in between. The fixture registers a
 * form that it owns itself, while the fake ui supplies the clock and a hook into event processing,
 * so waiting and user clicks need neither real time nor a user. The proxy's state is global, so
 * starts have to be balanced before the next test.
 */
#include "FormsTestSupport.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccStatus.h"
#include "platform/WaitIndicator.h"

namespace {

class WaitTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        wait = TFormBase::CreateForm<TTestWait>();
        PlugInWaitForm(wait);
    }
    void TearDown() override
    {
        // A test that ends at a failed ASSERT can leave starts open. They are drained first, and
        // the proxy is reset before the form it borrows is deleted.
        while (GetWaitCount() > 0)
            WaitStop();
        WaitProxyReset();
        delete wait.data();
        FormsTest::TearDown();
    }
    // Turns null when the form is deleted, so tests can check its lifetime, and the delete in
    // TearDown does nothing if a test has already freed it.
    QPointer<TTestWait> wait;
};

TEST_F(WaitTest, NestedStartsKeepOneFormUntilOutermostStop)
{
    const int starts = WaitStartCount;
    WaitStart();
    WaitStart();
    EXPECT_EQ(GetWaitForm(), wait.data());
    EXPECT_EQ(GetWaitCount(), 2);
    WaitStop();
    EXPECT_EQ(GetWaitForm(), wait.data());
    WaitStop();
    EXPECT_EQ(GetWaitForm(), nullptr);
    WaitStop();  // unbalanced: harmless
    EXPECT_EQ(GetWaitCount(), 0);
    // The two nested starts count once in WaitStartCount, and the unbalanced stop leaves it alone.
    EXPECT_EQ(WaitStartCount, starts + 1);
    EXPECT_EQ(wait->calls, (QStringList{"start", "stop"}));
    EXPECT_TRUE(wait) << "a borrowed form is not freed";
}

TEST_F(WaitTest, ProgressIsForwardedSwappedSkippedAndLocked)
{
    WaitStart();
    WaitSetStaticText("Kunden: ");
    // The bounds are passed in reverse and arrive as 0..100, with the static text in front of "x".
    WaitInit(int32_t(100), int32_t(0), "x");
    WaitInfo(int32_t(5), QString("a"));
    WaitInfo(int32_t(5), QString("a"));  // repeated: not forwarded
    // While locked, the report and the step are dropped, not queued. The second unlock is surplus
    // and must not upset the lock state.
    WaitLock();
    WaitInfo(int32_t(6), QString("b"));
    StepIt();
    WaitUnlock();
    WaitUnlock();
    EXPECT_FALSE(GetWaitLocked());
    WaitInfo(int32_t(5), QString("a"));  // equals the last values sent before the lock
    WaitInfo(int32_t(7), QString("c"));
    StepIt();
    EXPECT_EQ(wait->calls, (QStringList{"start", "init 0..100 Kunden: x", "info 5 a", "info 7 c", "step"}));
    // 7 from the last report plus 1 from the step after it; the step made under the lock left no
    // trace.
    EXPECT_EQ(wait->bar->value(), 8);
    EXPECT_TRUE(wait->isVisible()) << "the first WaitInit shows the window";
    WaitSetStaticText(QString());
    WaitStop();
}

TEST_F(WaitTest, AStaticTextEndsWithTheOperationThatSetIt)
{
    WaitStart();
    WaitStart();
    // Set at depth two, the text survives the inner stop and ends with the outermost one, so the
    // next operation shows "Buchen..." without a prefix.
    WaitSetStaticText("Dienstgebernummer: ");
    WaitInit(int32_t(0), int32_t(3), "a");
    WaitStop();
    WaitInit(int32_t(0), int32_t(3), "b");  // still the same operation
    WaitStop();
    WaitStart();
    WaitInit(int32_t(0), int32_t(5), "Buchen...");
    WaitStop();
    EXPECT_EQ(wait->calls, (QStringList {"start", "init 0..3 Dienstgebernummer: a", "init 0..3 Dienstgebernummer: b", "stop", "start",
                                         "init 0..5 Buchen...", "stop"}));
}

TEST_F(WaitTest, LazyInfoForwardsAtMostEvery500ms)
{
    WaitStart();
    WaitInit(int32_t(0), int32_t(10), "lazy");
    int built = 0;
    auto text = [&] { ++built; return QString("t%1").arg(built); };
    ui.Advance(1000);
    WaitInfoLazy2(int32_t(1), text);
    ui.Advance(100);
    WaitInfoLazy2(int32_t(2), text);
    // The second update came 100 ms after the first and was skipped; the third comes 500 ms after
    // the first and is forwarded. A skipped update must not restart the interval, or the third
    // would see just 400 ms.
    ui.Advance(400);
    WaitInfoLazy2(int32_t(3), text);
    EXPECT_EQ(built, 2) << "no text is built for a skipped update";
    EXPECT_TRUE(wait->calls.contains("info 1 t1"));
    EXPECT_TRUE(wait->calls.contains("info 3 t2"));
    WaitStop();
}

TEST_F(WaitTest, SixtyFourBitRangeIsShifted)
{
    WaitStart();
    // 5000000000 exceeds the 32-bit limit of 2147483647, and so does its half, 2500000000; shifted
    // by two bits it fits as 1250000000. Positions need the same shift, which turns 4000000000
    // into 1000000000.
    WaitInit(int64_t(0), int64_t(5000000000LL), "gross");
    EXPECT_EQ(wait->calls.last(), "init 0..1250000000 gross");
    WaitInfo(int64_t(4000000000LL), QString("p"));
    EXPECT_EQ(wait->calls.last(), "info 1000000000 p");
    WaitStop();
}

TEST_F(WaitTest, PlugOutShownFormFallsBackToNextRegistration)
{
    QPointer<TTestWait> other = TFormBase::CreateForm<TTestWait>();
    PlugInWaitForm(other);
    WaitStart();
    EXPECT_EQ(GetWaitForm(), other.data());
    // The later registration was chosen first. Unplugging the shown form detaches it at once, but
    // the start still needs its stop; the next start then picks the remaining form.
    PlugOutWaitForm(other);
    EXPECT_EQ(GetWaitForm(), nullptr);
    WaitStop();
    WaitStart();
    EXPECT_EQ(GetWaitForm(), wait.data());
    WaitStop();
    delete other.data();
}

TEST_F(WaitTest, ClassRegistrationCreatesAndFreesItsForm)
{
    // With a class registered, the proxy creates the form at the start and prefers it to the one
    // plugged in by the fixture.
    PlugInWaitFormClass(TFormClass::Of<TTestWait>());
    WaitStart();
    QPointer<TFormBase> created = GetWaitForm();
    ASSERT_TRUE(created);
    EXPECT_NE(created.data(), wait.data());
    WaitStop();
    EXPECT_FALSE(created) << "an owned wait form is freed by the last stop";
    PlugOutWaitFormClass(TFormClass::Of<TTestWait>());
}

TEST_F(WaitTest, UserAbortsLongRunAtItsNextProgressReport)
{
    int processed = 0;
    WaitStart();
    WaitEnableAbort();
    EXPECT_EQ(wait->EnableCount(), 1);
    EXPECT_TRUE(wait->cancel->isVisibleTo(wait));
    WaitInit(int32_t(0), int32_t(1000), "Lange Arbeit");
    EXPECT_FALSE(mainForm->isEnabled()) << "other windows are disabled while the wait window shows";
    // The hook runs inside WaitInfo. Reports 0 to 2 pass and raise processed to 3; the report for
    // i = 3 then meets the click and throws before the counter is raised again.
    ui.OnProcessMessages = [&] {
        if (processed == 3)
            wait->cancel->click();
    };
    EXPECT_THROW(
        {
            for (int i = 0; i < 1000; ++i) {
                WaitInfo(int32_t(i), QString::number(i));
                ++processed;
            }
        },
        EAbortWithTransaction);
    EXPECT_EQ(processed, 3) << "the report that processes the click raises the abort";
    EXPECT_EQ(wait->AbortProgress(), apAborted);
    ui.OnProcessMessages = nullptr;
    WaitDisableAbort();
    EXPECT_EQ(wait->AbortProgress(), apRunning);
    WaitStop();
    EXPECT_TRUE(mainForm->isEnabled());
}

TEST_F(WaitTest, ClosingBorderedWindowRequestsAbortAndNestingKeepsBorder)
{
    WaitStart();
    WaitInit(int32_t(0), int32_t(10), "x");
    WaitEnableAbort();
    WaitEnableAbort();
    // Two enables and one disable leave a count of 1, so closing still requests the abort, which
    // is raised by the next report.
    WaitDisableAbort();
    EXPECT_EQ(wait->EnableCount(), 1);
    EXPECT_TRUE(wait->CloseEnabled());
    wait->close();  // the user's close box
    EXPECT_THROW(WaitInfo(int32_t(1), QString("y")), EAbortWithTransaction);
    WaitStop();
}

// A window that shows its border before the operation allows the abort (the logging wait
// window) lets the user abort from then on, and no longer once the operation withdraws it.
TEST_F(WaitTest, ABorderedWindowCanBeClosedToAbortOnceTheOperationAllowsIt)
{
    WaitStart();
    WaitInit(int32_t(0), int32_t(10), "x");
    WaitEnableBorder();
    EXPECT_FALSE(wait->CloseEnabled());
    wait->close();
    EXPECT_NO_THROW(WaitInfo(int32_t(1), QString("y"))) << "not abortable yet";
    WaitEnableAbort();
    EXPECT_TRUE(wait->CloseEnabled());
    EXPECT_TRUE(wait->cancel->isVisibleTo(wait));
    // The border was also enabled on its own, so taking back the abort hides the cancel button but
    // leaves a count of 1.
    WaitDisableAbort();
    EXPECT_FALSE(wait->CloseEnabled());
    EXPECT_FALSE(wait->cancel->isVisibleTo(wait));
    EXPECT_EQ(wait->EnableCount(), 1) << "the border stays";
    wait->close();
    EXPECT_NO_THROW(WaitInfo(int32_t(2), QString("z")));
    WaitEnableAbort();
    wait->close(); // the user's close box
    EXPECT_THROW(WaitInfo(int32_t(3), QString("w")), EAbortWithTransaction);
    WaitDisableAbort();
    WaitDisableBorder();
    WaitStop();
}

TEST_F(WaitTest, AWaitWindowFreedWhileItsEventsAreDeliveredEndsTheReportQuietly)
{
    WaitStart();
    WaitInit(int32_t(0), int32_t(10), "x");
    ASSERT_TRUE(wait->isVisible());
    // as a deferred delete of the window delivered by the report's own event processing
    ui.OnProcessMessages = [&] { delete wait.data(); };
    // The form dies inside the call that is using it, so the report has to notice this after
    // processing events and leave it alone.
    EXPECT_NO_THROW(WaitInfo(int32_t(1), QString("y")));
    ui.OnProcessMessages = nullptr;
    EXPECT_FALSE(wait);
    EXPECT_EQ(GetWaitForm(), nullptr) << "the proxy drops the freed window";
    EXPECT_NO_THROW(WaitInfo(int32_t(2), QString("z")));
    StepIt();
    WaitStop();
}

TEST_F(WaitTest, HiddenWindowNeverAborts)
{
    WaitStart();
    // The abort is allowed here so that hiding the window is what makes the click ineffective.
    WaitEnableAbort();
    WaitInit(int32_t(0), int32_t(10), "x");
    WaitHide();
    wait->cancel->click();
    EXPECT_NO_THROW(WaitInfo(int32_t(1), QString("y")));
    WaitStop();
}

TEST_F(WaitTest, WaitSomeSecondsAndResponsiveSleepUseTheClock)
{
    WaitStart();
    const QDateTime before = ui.Now();
    // A negative count waits for its absolute value without a report to the form.
    WaitSomeSeconds(-3);
    EXPECT_EQ(before.msecsTo(ui.Now()), 3000);
    EXPECT_EQ(wait->calls, QStringList{"start"}) << "silent waiting shows nothing";
    ResponsiveSleep(250, TDateTime(0));
    EXPECT_EQ(before.msecsTo(ui.Now()), 3300);
    EXPECT_EQ(wait->calls.last(), "info -1 Leerlauf...");
    WaitStop();
}

} // namespace

TEST_F(WaitTest, ReportsOfTheLowerLayersReachTheWaitForm)
{
    InstallWaitProxyIndicator();
    {
        // The scope sends the start and, when it closes, the stop. It must close before the
        // indicator is removed, or the stop would not reach the form.
        TWaitScope scope;
        WaitIndicator().Init(-1, -1, "Filtern:");
        WaitIndicator().Info(-1, "Konto(50)");
        // a range beyond 32 bits is scaled down like any 64-bit report
        WaitIndicator().Init(0, int64_t(1) << 40, "Groß");
        WaitIndicator().Info(int64_t(1) << 39, "Hälfte");
    }
    RemoveWaitProxyIndicator();
    // Asserted because the checks below index into the list.
    ASSERT_EQ(wait->calls.size(), 6) << wait->calls.join(" | ").toStdString();
    EXPECT_EQ(wait->calls[0], "start");
    EXPECT_EQ(wait->calls[1], "init -1..-1 Filtern:");
    EXPECT_EQ(wait->calls[2], "info -1 Konto(50)");
    EXPECT_TRUE(wait->calls[3].startsWith("init 0..")) << wait->calls[3].toStdString();
    // Checks the ratio, not a fixed number: 1 << 39 is half of 1 << 40 and stays so if range and
    // position are scaled alike.
    EXPECT_EQ(wait->bar->maximum() / 2, wait->bar->value()) << "half of the scaled range";
    EXPECT_EQ(wait->calls[5], "stop");
    WaitIndicator().Start(); // removed again: the silent indicator takes the call
    EXPECT_EQ(GetWaitCount(), 0);
    WaitIndicator().Stop();
}
