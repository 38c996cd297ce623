// Listener phases and the transaction notifications.

#include "base/records/tests/RecordsFixture.h"

// Lets listeners write each notification into a string log and compares the sequence. The first
// test uses a change manager of its own for phases, removal and early stop; the second drives the
// shared one through nested, aborted and re-entrant transactions. The listeners are given a
// pointer to a local log, so the second test removes its listener from the shared manager before
// it returns.
TEST(Notify, PhasesAndFrontInsertionDecideTheOrder)
{
    std::vector<std::string> log;
    TDBChangeMgr mgr;
    auto late1 = std::make_shared<TLogListener>(&log, "late1 ");
    auto late2 = std::make_shared<TLogListener>(&log, "late2 ");
    auto early = std::make_shared<TLogListener>(&log, "early ");
    auto normal = std::make_shared<TLogListener>(&log, "normal ");
    auto first = std::make_shared<TLogListener>(&log, "first ");
    mgr.AddInterface(late1, false, THooks::phLate);
    mgr.AddInterface(late2, false, THooks::phLate);
    mgr.AddInterface(early, false, THooks::phEarly);
    mgr.AddInterface(normal, false, THooks::phNormal);
    // Front insertion counts within the phase only: "first" overtakes "normal" but still comes
    // after "early".
    mgr.AddInterface(first, true, THooks::phNormal);
    mgr.BeginTransaction();
    EXPECT_EQ(log, (std::vector<std::string> {"early BeginTransaction", "first BeginTransaction", "normal BeginTransaction",
                                              "late1 BeginTransaction", "late2 BeginTransaction"}));
    mgr.RemoveInterface(late1);
    EXPECT_EQ(mgr.GetCount(THooks::phLate), 1);
    log.clear();
    // Returning true stops the dispatch. Four listeners are left and each logs one line, so the
    // last two are not reached.
    mgr.DispatchEventUntil([&](IDBChangeNotification& l) {
        l.AfterEndTransaction();
        return log.size() == 2;
    });
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RecordsTest, NestedTransactionsNotifyOnceAndReentryIsRefused)
{
    std::vector<std::string> log;
    auto l = std::make_shared<TLogListener>(&log);
    GetDBChangeMgr()->AddInterface(l, false, THooks::phNormal);
    BeginTransaction();
    BeginTransaction();
    EndTransaction();
    EndTransaction();
    EXPECT_EQ(log, (std::vector<std::string> {"BeginTransaction", "PrepareEndTransaction", "EndTransaction",
                                              "AfterEndTransaction"}));
    log.clear();
    BeginTransaction();
    AbortTransaction();
    EXPECT_EQ(log, (std::vector<std::string> {"BeginTransaction", "PrepareAbortTransaction", "AbortTransaction"}));

    // A listener that ends the transaction from inside EndTransaction hits the guard.
    bool refused = false;
    // Runs while the outer EndTransaction is notifying. The exception is caught here so that it
    // does not unwind through that outer call.
    l->onEnd = [&] {
        try {
            GetDBChangeMgr()->EndTransaction();
        } catch (const EAssertionFailed&) {
            refused = true;
        }
    };
    BeginTransaction();
    EndTransaction();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(GetDBChangeMgr()->FBlockTxRecursion);
    GetDBChangeMgr()->RemoveInterface(l);
}
