// Crashes inside a commit over several files: whatever a committed transaction moved (unique
// keys passed between records, keys deleted and inserted again, duplicate chains) is replayed
// whole, and other processes see such a transaction wholly or not at all.

#include "engine/tests/ChildProcess.h"
#include "engine/tests/EngineModes.h"
#include "engine/tests/MovingKeys.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

using namespace enginetest;

namespace {

const std::vector<Move> kAllMoves = {Move::Chain, Move::Swap, Move::Reinsert, Move::Regroup};

// The body of a child that commits one transaction over `files` and dies after the first file
// committed.
void dieInsideCommit(const std::vector<QString>& files, const std::vector<Move>& moves)
{
    MkEngineSetCrashPoint("commit.partial", 1);
    Client c(1);
    std::vector<File> f(files.size(), File(c));
    for (size_t i = 0; i < files.size(); ++i)
        if (f[i].open(files[i]) != 0)
            ::_exit(3);
    runMovingTransaction(c, f.data(), f.size(), moves);
    ::_exit(4);
}

void crashInsideCommit(const std::vector<QString>& files, const std::vector<Move>& moves)
{
    Child child([&](Child&) { dieInsideCommit(files, moves); });
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child died inside the commit, not " << status;
}

TEST(EngineRecovery, KeysMovedByACommittedTransactionAreReplayedAfterACrashInsideTheCommit)
{
    NoSync noSync;
    const struct {
        const char* what;
        Move move;
    } cases[] = {
        {"record k takes key k+1 while record k+1 takes key k+2", Move::Chain},
        {"two records swap their unique keys", Move::Swap},
        {"a key deleted and inserted again", Move::Reinsert},
        {"two records trade duplicate chains", Move::Regroup},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        qktest::TempFolder tmp;
        const std::vector<QString> files = {tmp.file("A.DAT"), tmp.file("B.DAT")};
        ASSERT_TRUE(QDir(tmp.path()).mkdir("ref"));
        const std::vector<QString> refs = {tmp.file("ref/A.DAT"), tmp.file("ref/B.DAT")};
        Client c(1);
        for (const auto* list : {&files, &refs})
            for (const QString& p : *list)
                ASSERT_TRUE(createItems(c, p));
        c.reset();
        crashInsideCommit(files, {tc.move});
        File ref[2] = {File(c), File(c)};
        ASSERT_EQ(ref[0].open(refs[0]), 0);
        ASSERT_EQ(ref[1].open(refs[1]), 0);
        ASSERT_TRUE(runMovingTransaction(c, ref, 2, {tc.move}));
        for (size_t i = 0; i < 2; ++i) {
            File f(c);
            ASSERT_EQ(f.open(files[i]), 0) << "the folder stays usable";
            EXPECT_EQ(transactionsIn(f), 1);
            EXPECT_EQ(snapshot(f), snapshot(ref[i])) << "file " << i;
        }
        EXPECT_FALSE(holdsCommitLog(tmp.path())) << "no log left";
        c.reset();
    }
}

TEST(EngineRecovery, AnotherProcessSeesACrashedCommitWhollyOrNotAtAll)
{
    NoSync noSync;
    for (size_t readFirst : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "reading file " << readFirst << " first");
        qktest::TempFolder tmp;
        const std::vector<QString> files = {tmp.file("A.DAT"), tmp.file("B.DAT")};
        Client reader(2);
        for (const QString& p : files)
            ASSERT_TRUE(createItems(reader, p));
        File f[2] = {File(reader), File(reader)};
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(f[i].open(files[i]), 0);
            ASSERT_EQ(transactionsIn(f[i]), 0);
        }
        crashInsideCommit(files, kAllMoves);
        // The reader opens nothing anew: its next reads meet the half-done commit.
        const int32_t first = transactionsIn(f[readFirst]);
        const int32_t second = transactionsIn(f[1 - readFirst]);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, 1) << "the committed transaction is completed";
        reader.reset();
    }
}

TEST(EngineRecovery, RowsReadAheadAreDroppedWhenACommitOverSeveralFilesBegins)
{
    NoSync noSync;
    qktest::TempFolder tmp;
    const std::vector<QString> files = {tmp.file("A.DAT"), tmp.file("B.DAT")};
    Client reader(2);
    for (const QString& p : files)
        ASSERT_TRUE(createItems(reader, p));
    File a(reader), b(reader);
    ASSERT_EQ(a.open(files[0]), 0);
    ASSERT_EQ(b.open(files[1]), 0);
    // Only a commit that ends while the rows read ahead are still young tells; on a slow
    // machine some attempts miss that window.
    int told = 0;
    for (int attempt = 0; attempt < 20 && told < 3; ++attempt) {
        Child writer([&](Child& self) {
            Client c(1);
            File f[2] = {File(c), File(c)};
            bool ok = f[0].open(files[0]) == 0 && f[1].open(files[1]) == 0 && c.begin() == 0;
            const int32_t n = ok ? transactionsIn(f[0]) + 1 : 0;
            ok = ok && f[0].update(item(0, 0, n)) == 0;
            for (int32_t id = 1; id <= 6 && ok; ++id)
                ok = getEqual(f[1], id) == 0 && f[1].update(item(id, i32(f[1].data(), 4), n)) == 0;
            self.send(ok ? 'R' : 'E');
            self.receive();
            self.send(c.end() == 0 ? 'D' : 'E');
        });
        ASSERT_EQ(writer.receive(), 'R');
        b.keyNo = 0;
        ASSERT_EQ(b.get(12), 0);
        ASSERT_EQ(b.get(6), 0);  // reads the next rows ahead
        const auto start = std::chrono::steady_clock::now();
        writer.send('c');
        ASSERT_EQ(writer.receive(), 'D');
        const int32_t n = transactionsIn(a);
        ASSERT_EQ(b.get(6), 0);
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(15))
            continue;
        ++told;
        EXPECT_EQ(i32(b.data(), 0), 2);
        EXPECT_EQ(i32(b.data(), 8), n) << "the next record of the walk belongs to the same commit";
    }
    reader.reset();
    if (!told)
        GTEST_SKIP() << "no commit ended inside the read-ahead window";
}

// `second` may wait for the `held` process (stopped holding commit locks) or not; either way
// `held` is continued after a while and must end well. Answers how `second` ended.
int letGo(Child& held, Child& second)
{
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 300 && done == 0; ++i) {
        done = ::waitpid(second.pid, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(held.pid, SIGCONT);
    EXPECT_EQ(held.wait(), 0) << "the held process ends well";
    if (done == 0)
        return second.wait();
    second.pid = -1;
    return status;
}

// A crashed commit over two folders is completed from both at once: one process recovers it from
// folder X and is held just before it removes the logs; meanwhile a process in folder Y (whose
// log is the same) commits over two files of Y and dies inside that commit. The log of that
// commit must survive the first recovery's cleanup, so the next opener completes it.
TEST(EngineRecovery, ACompletedLogOfAnotherFolderNeverRemovesALaterCommitsLog)
{
    NoSync noSync;
    qktest::TempFolder tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir("X"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Y"));
    const QString a = tmp.file("X/A.DAT"), b = tmp.file("Y/B.DAT"), c = tmp.file("Y/C.DAT");
    {
        Client cl(1);
        for (const QString& p : {a, b, c})
            ASSERT_TRUE(createItems(cl, p));
    }
    crashInsideCommit({a, b}, {Move::Chain});
    ASSERT_TRUE(holdsCommitLog(tmp.file("X")) && holdsCommitLog(tmp.file("Y")));

    Child recoverer([&](Child&) {
        MkEngineSetCrashPoint("recover.applied", -1);  // stops there until continued
        Client cl(1);
        File f(cl);
        ::_exit(f.open(a) == 0 ? 0 : 3);
    });
    int status = 0;
    ASSERT_EQ(::waitpid(recoverer.pid, &status, WUNTRACED), recoverer.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "held after completing the log from X";

    Child committer([&](Child&) { dieInsideCommit({b, c}, {Move::Swap}); });
    status = letGo(recoverer, committer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the committer died inside its commit, not " << status;

    Client cl(2);
    File fa(cl), fb(cl), fc(cl);
    ASSERT_EQ(fa.open(a), 0);
    ASSERT_EQ(fb.open(b), 0);
    ASSERT_EQ(fc.open(c), 0);
    EXPECT_EQ(transactionsIn(fa), 1) << "the crashed commit over both folders";
    EXPECT_EQ(transactionsIn(fb), 2) << "both commits";
    EXPECT_EQ(transactionsIn(fc), 1) << "the later commit is completed from its log";
    for (const char* folder : {"X", "Y"})
        EXPECT_FALSE(holdsCommitLog(tmp.file(folder))) << folder;
    cl.reset();
}

// The same from the other side: a committer in folder Y finds, at its end, the log of a commit
// over X and Y that died after the committer's writes; it completes it and is held before it
// removes the logs, while a process in X completes the same log and dies inside its own commit
// over two files of X.
TEST(EngineRecovery, ACommitterCompletingALogOfAnotherFolderNeverRemovesALaterCommitsLog)
{
    NoSync noSync;
    qktest::TempFolder tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir("X"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Y"));
    const QString a = tmp.file("X/A.DAT"), e = tmp.file("X/E.DAT");
    const QString b = tmp.file("Y/B.DAT"), c = tmp.file("Y/C.DAT"), d = tmp.file("Y/D.DAT");
    {
        Client cl(1);
        for (const QString& p : {a, e, b, c, d})
            ASSERT_TRUE(createItems(cl, p));
    }
    Child committer([&](Child& self) {
        Client cl(1);
        File f[2] = {File(cl), File(cl)};
        bool ok = f[0].open(b) == 0 && f[1].open(c) == 0 && cl.begin() == 0;
        for (File& x : f)
            ok = ok && getEqual(x, 0) == 0 && x.update(item(0, 0, i32(x.data(), 8) + 1)) == 0;
        self.send(ok ? 'W' : 'E');
        self.receive();
        MkEngineSetCrashPoint("recover.applied", -1);  // stops there until continued
        ::_exit(cl.end() == 0 ? 0 : 3);
    });
    ASSERT_EQ(committer.receive(), 'W');
    crashInsideCommit({a, d}, {Move::Chain});
    committer.send('g');
    int status = 0;
    ASSERT_EQ(::waitpid(committer.pid, &status, WUNTRACED), committer.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "held after completing the log at its commit";

    Child other([&](Child&) { dieInsideCommit({a, e}, {Move::Swap}); });
    status = letGo(committer, other);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the process in X died inside its commit, not " << status;

    Client cl(2);
    const struct {
        QString path;
        int32_t transactions;
    } expected[] = {{a, 2}, {e, 1}, {b, 1}, {c, 1}, {d, 1}};
    for (const auto& x : expected) {
        File f(cl);
        ASSERT_EQ(f.open(x.path), 0);
        EXPECT_EQ(transactionsIn(f), x.transactions) << x.path.toStdString();
    }
    for (const char* folder : {"X", "Y"})
        EXPECT_FALSE(holdsCommitLog(tmp.file(folder))) << folder;
    cl.reset();
}

// A child runs transactions over three files (two folders) and dies at random points, also
// inside the commit; after each death every transaction is wholly there or wholly absent: each
// file equals a copy that ran as many transactions undisturbed. MKENGINE_CRASH_ROUNDS sets the
// number of kills (longer runs by hand).
struct EngineCrash : ModeTest {};
ENGINE_BOTH_MODES(EngineCrash);

// In the server mode the points inside the commit are: before the commit is sent, sent and not
// yet answered, answered.
TEST_P(EngineCrash, TransactionsSurviveKillsAtRandomPoints)
{
    NoSync noSync;
    ModeFolder tmp{GetParam()};
    ASSERT_TRUE(tmp.subfolder("sub"));
    ASSERT_TRUE(tmp.subfolder("ref"));
    const QString files[3] = {tmp.file("A.DAT"), tmp.file("B.DAT"), tmp.file("sub/C.DAT")};
    const QString refs[3] = {tmp.file("ref/A.DAT"), tmp.file("ref/B.DAT"), tmp.file("ref/C.DAT")};
    {
        Client c(1);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(createItems(c, files[i]));
            ASSERT_TRUE(createItems(c, refs[i]));
        }
        c.reset();
    }
    const char* env = std::getenv("MKENGINE_CRASH_ROUNDS");
    const int rounds = env && std::atoi(env) > 0 ? std::atoi(env) : 64;
    std::mt19937 rng(99);
    static const char* points[] = {"commit.logged", "commit.partial", "commit.committed"};
    int32_t committed = 0;
    int32_t referenced = 0;
    int killedInCommit = 0;
    int racedOverALog = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const bool byPoint = round % 2 == 0;
        const char* point = points[rng() % 3];
        const int hit = int(rng() % 3) + 1;
        const int delayUs = int(rng() % 12000);
        Child child([&](Child& self) {
            if (byPoint)
                MkEngineSetCrashPoint(point, hit);
            Client c(1);
            File f[3] = {File(c), File(c), File(c)};
            for (int i = 0; i < 3; ++i)
                if (f[i].open(files[i]) != 0)
                    ::_exit(3);
            self.send('R');
            for (int n = 0; n < 4; ++n)
                if (!runMovingTransaction(c, f, 3, kAllMoves))
                    ::_exit(6);
        });
        ASSERT_EQ(child.receive(), 'R');
        if (!byPoint) {
            ::usleep(useconds_t(delayUs));
            ::kill(child.pid, SIGKILL);
        }
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        if (WIFSIGNALED(status) && byPoint)
            ++killedInCommit;
        if (round % 4 == 1) {
            // Another process completes the interrupted commit and dies after applying a part
            // or all of it.
            Child recoverer([&](Child& self) {
                MkEngineSetCrashPoint(round % 8 == 1 ? "recover.partial" : "recover.applied", 1);
                Client c(1);
                File f(c);
                self.send(f.open(files[0]) == 0 ? 'R' : 'E');
            });
            recoverer.receive();
            recoverer.wait();
        } else if (round % 4 == 2) {
            // Two processes complete it at once, one from each folder, and are killed at random
            // points of it (some at a point inside the recovery).
            const QString from[2] = {files[0], files[2]};
            if (holdsCommitLog(tmp.path()) || holdsCommitLog(tmp.file("sub")))
                ++racedOverALog;
            std::unique_ptr<Child> recoverers[2];
            for (int i = 0; i < 2; ++i) {
                const int kind = int(rng() % 3);
                recoverers[i] = std::make_unique<Child>([&, i, kind](Child& self) {
                    if (kind < 2)
                        MkEngineSetCrashPoint(kind == 0 ? "recover.partial" : "recover.applied", 1);
                    Client c(1);
                    File f(c);
                    self.receive();
                    self.send(f.open(from[i]) == 0 ? 'R' : 'E');
                });
            }
            for (auto& r : recoverers)
                r->send('G');
            ::usleep(useconds_t(rng() % 4000));
            for (auto& r : recoverers)
                r->killNow();
        }
        Client c(1), rc(2);
        File got[3] = {File(c), File(c), File(c)};
        File ref[3] = {File(rc), File(rc), File(rc)};
        int32_t counters[3];
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(got[i].open(files[i]), 0) << "the folder stays usable";
            ASSERT_EQ(ref[i].open(refs[i]), 0);
            counters[i] = transactionsIn(got[i]);
        }
        EXPECT_EQ(counters[0], counters[1]);
        EXPECT_EQ(counters[1], counters[2]);
        ASSERT_GE(counters[0], committed);
        committed = counters[0];
        for (; referenced < committed; ++referenced)
            ASSERT_TRUE(runMovingTransaction(rc, ref, 3, kAllMoves));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(snapshot(got[i]), snapshot(ref[i])) << "file " << i;
        c.reset();
        rc.reset();
        if (HasFailure())
            break;
    }
    EXPECT_GT(committed, rounds / 2);
    EXPECT_GT(killedInCommit, rounds / 4) << "most crash points inside the commit were reached";
    // A server commit leaves no log in the folders.
    if (!tmp.server())
        EXPECT_GT(racedOverALog, rounds / 8) << "the two recoverers met an interrupted commit";
}

}  // namespace
