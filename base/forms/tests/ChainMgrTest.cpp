/*
 * Runs handlers chained onto notify, idle and exception events and checks who runs, in what order
 * and with which flags. The Add and Remove functions return an event that the caller must assign
 * back, since the chain hangs on that value. Handlers write into a log list local to the test, and
 * the tests compare that list after firing. Once the last handler is removed, the event equals the
 * one that existed before the first add.
 */
#include "base/forms/ChainMgr.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

// Records the order in which handlers run and can stop the dispatch.
struct Recorder {
    QStringList* log;
    QString name;
    bool setStop = false;
    bool stopSeen = false;
    void OnNotify(QObject*, bool& stop)
    {
        *log << name;
        // Saved before stop is changed, so the test sees what the handler was handed and not what
        // it left behind.
        stopSeen = stop;
        if (setStop)
            stop = true;
    }
    void OnIdle(QObject*, bool& done, bool& stop)
    {
        *log << name;
        stopSeen = stop;
        done = false;
    }
    void Previous(QObject*) { *log << name; }
    // The sign shows done as it arrives: after an OnIdle has cleared it, P is logged as "P-".
    void PreviousIdle(QObject*, bool& done)
    {
        *log << name + (done ? "+" : "-");
    }
};

TEST(ChainMgr, SingleHandlerOnUnassignedEventStartsWithStopAndUnchainsAgain)
{
    QStringList log;
    Recorder a{&log, "A"};
    TIdleEvent onIdle;
    onIdle = AddIdleHandler(onIdle, TIdleHandler(&a, &Recorder::OnIdle));
    ASSERT_TRUE(onIdle.Assigned());
    ASSERT_NE(onIdle.Chain(), nullptr);
    bool done = true;
    onIdle(nullptr, done);
    EXPECT_EQ(log, QStringList{"A"});
    // No earlier event is left to run after A, so its stop flag arrives already true.
    EXPECT_TRUE(a.stopSeen);
    EXPECT_FALSE(done);
    onIdle = RemoveIdleHandler(onIdle, TIdleHandler(&a, &Recorder::OnIdle));
    EXPECT_FALSE(onIdle.Assigned());
}

TEST(ChainMgr, NewestHandlerRunsFirstThenOlderThenPrevious)
{
    struct Case {
        bool bStops;
        QStringList expected;
    };
    // If B does not stop, the log is B, A, P; if it does, neither A nor P is reached.
    for (const Case& c : {Case{false, {"B", "A", "P"}}, Case{true, {"B"}}}) {
        QStringList log;
        Recorder p{&log, "P"}, a{&log, "A"}, b{&log, "B", c.bStops};
        TNotifyEvent ev(&p, &Recorder::Previous);
        ev = AddNotifyHandler(ev, TNotifyHandler(&a, &Recorder::OnNotify));
        ev = AddNotifyHandler(ev, TNotifyHandler(&b, &Recorder::OnNotify));
        ev(nullptr);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(a.stopSeen) << "a previous handler exists, so no flag starts true";
        ev = RemoveAllNotifyHandler(ev);
        EXPECT_EQ(ev, TNotifyEvent(&p, &Recorder::Previous));
        EXPECT_EQ(ev.Chain(), nullptr);
    }
}

TEST(ChainMgr, AsFirstRunsLastAndDonePassesByReference)
{
    QStringList log;
    Recorder p{&log, "P"}, a{&log, "A"}, f{&log, "F"};
    TIdleEvent ev(&p, &Recorder::PreviousIdle);
    ev = AddIdleHandler(ev, TIdleHandler(&a, &Recorder::OnIdle));
    // The last argument puts F behind A although it is added later; by the usual newest-first rule
    // the order would be F, A, P-.
    ev = AddIdleHandler(ev, TIdleHandler(&f, &Recorder::OnIdle), true);
    bool done = true;
    ev(nullptr, done);
    EXPECT_EQ(log, (QStringList{"A", "F", "P-"}));
    EXPECT_FALSE(done);
    ev = RemoveAllIdleHandler(ev);
}

TEST(ChainMgr, RemovingTwiceAndRemovingFromPlainEventChangeNothing)
{
    QStringList log;
    Recorder p{&log, "P"}, a{&log, "A"}, b{&log, "B"};
    TNotifyEvent plain(&p, &Recorder::Previous);
    EXPECT_EQ(RemoveNotifyHandler(plain, TNotifyHandler(&a, &Recorder::OnNotify)), plain);
    EXPECT_EQ(RemoveAllNotifyHandler(plain), plain);

    TNotifyEvent ev = AddNotifyHandler(plain, TNotifyHandler(&a, &Recorder::OnNotify));
    ev = AddNotifyHandler(ev, TNotifyHandler(&b, &Recorder::OnNotify));
    // A is still chained after this, so a dispatcher remains. Removing B again finds nothing and
    // yields an equal event.
    TNotifyEvent dispatcher = RemoveNotifyHandler(ev, TNotifyHandler(&b, &Recorder::OnNotify));
    EXPECT_NE(dispatcher.Chain(), nullptr);
    EXPECT_EQ(RemoveNotifyHandler(dispatcher, TNotifyHandler(&b, &Recorder::OnNotify)), dispatcher);
    ev = RemoveNotifyHandler(dispatcher, TNotifyHandler(&a, &Recorder::OnNotify));
    EXPECT_EQ(ev, plain);
    ev(nullptr);
    EXPECT_EQ(log, QStringList{"P"});
}

TEST(ChainMgr, HandlerRemovingItselfDuringDispatchFreesChainAfterwards)
{
    QStringList log;
    TNotifyEvent ev;
    int tag = 0;
    // Declared with an empty function first, so that the lambda can capture self by reference and
    // later pass the finished handler to the removal.
    TNotifyHandler self(&tag, &tag, {});
    self = TNotifyHandler(&tag, &tag, [&](QObject*, bool&) {
        log << "self";
        // This overwrites ev while ev is still being dispatched, so the chain has to outlive the
        // running call. The second firing below then logs nothing.
        ev = RemoveNotifyHandler(ev, self);
    });
    ev = AddNotifyHandler(ev, self);
    ev(nullptr);
    EXPECT_EQ(log, QStringList{"self"});
    EXPECT_FALSE(ev.Assigned());
    ev(nullptr);
    EXPECT_EQ(log, QStringList{"self"});
}

TEST(ChainMgr, ExceptionChainStopsAtFirstHandlerThatHandles)
{
    QStringList log;
    TExceptionEvent ev;
    // Only the addresses of these two matter; their values are never read.
    int t1 = 0, t2 = 0;
    ev = AddExceptionHandler(ev, TExceptionHandler(&t1, &t1, [&](QObject*, std::exception& e, bool& handled) {
        log << QString("first:%1:%2").arg(e.what()).arg(handled);
    }));
    ev = AddExceptionHandler(ev, TExceptionHandler(&t2, &t2, [&](QObject*, std::exception& e, bool& handled) {
        log << QString("second:%1:%2").arg(e.what()).arg(handled);
    }));
    Exception e("boom");
    ev(nullptr, e);
    // without an original handler the last one asked gets Handled already true
    EXPECT_EQ(log, (QStringList{"second:boom:0", "first:boom:1"}));
    ev = RemoveAllExceptionHandler(ev);
    EXPECT_FALSE(ev.Assigned());
}

} // namespace
