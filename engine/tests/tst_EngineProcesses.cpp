// Several processes on the same files: record locks that die with their process, conflicts,
// isolation of transactions, multi-file commit and the crash test.

#include "engine/tests/ChildProcess.h"
#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>

using namespace enginetest;

namespace {

// Record: id (unique key 0), value.
std::vector<uint8_t> pair(int32_t id, int32_t value) { return idValue(id, value); }

std::vector<uint8_t> pairSpec() { return makeSpec(8, {{{1, 4, MK_KEY_MODIFIABLE, 1}}}); }


struct EngineProcesses : ModeTest {
    ModeFolder tmp{GetParam()};
    Client client{1};
    QString path = tmp.file("LOCKS.DAT");
    void SetUp() override
    {
        ASSERT_EQ(client.create(path, pairSpec()), 0);
        File f(client);
        ASSERT_EQ(f.open(path), 0);
        ASSERT_EQ(f.insert(pair(1, 10)), 0);
        ASSERT_EQ(f.insert(pair(2, 20)), 0);
        ASSERT_EQ(f.close(), 0);
        client.reset();
    }
    void TearDown() override
    {
        client.reset();
        MkEngineSetLockWait(500);
    }
};

// An index another process adds while this one has the file open takes this one's next insert
// and change: neither is written with the old list of keys.
TEST_P(EngineProcesses, AnIndexAddedByAnotherProcessTakesTheNextWrites)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(f.insert(pair(3, 30)), 0);
    Child child([&](Child& self) {
        Client c(1);
        File g(c);
        self.send(g.open(path) == 0 && addValueIndex(c, g) == 0 ? 'I' : 'E');
    });
    ASSERT_EQ(child.receive(), 'I');
    child.wait();
    ASSERT_EQ(f.insert(pair(4, 5)), 0);
    ASSERT_EQ(getEqual(f, 1), 0);
    ASSERT_EQ(f.update(pair(1, 40)), 0);
    const std::vector<int32_t> ids = idsByValue(client, path);
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 2, 3, 1})) << "by value: 5, 20, 30, 40";
}

// A handle that only reads finds an index another process added after the open: by a get
// equal and a walk over it, without writing or reopening first.
TEST_P(EngineProcesses, AnIndexAddedByAnotherProcessIsReadableAtOnce)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(getEqual(f, 1), 0);
    f.keyNo = 1;
    ASSERT_EQ(f.get(12), 6) << "no key 1 yet";
    Child child([&](Child& self) {
        Client c(1);
        File g(c);
        self.send(g.open(path) == 0 && addValueIndex(c, g) == 0 && g.insert(pair(3, 15)) == 0 ? 'I' : 'E');
    });
    ASSERT_EQ(child.receive(), 'I');
    child.wait();
    int32_t value = 15;
    f.keyNo = 1;
    ASSERT_EQ(f.getByKey(5, &value, 4), 0);
    EXPECT_EQ(i32(f.data(), 0), 3);
    std::vector<int32_t> ids;
    for (int16_t st = f.get(12); st == 0; st = f.get(6))
        ids.push_back(i32(f.data(), 0));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 2})) << "by value: 10, 15, 20";
    f.keyNo = 2;
    EXPECT_EQ(f.get(12), 6) << "a key nobody added stays invalid";
}

// An index asked for while another process's transaction is open waits for the transaction,
// not for the whole write wait: it comes soon after the end and holds the transaction's records.
// The child is forked before the begin: a child forked inside a local write transaction inherits
// SQLite's in-process lock state and can never write that file.
TEST_P(EngineProcesses, AnIndexWaitsForAnotherProcesssTransactionOnlyUntilItsEnd)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    Child child([&](Child& self) {
        MkEngineSetLockWait(20000);
        Client c(1);
        File g(c);
        if (self.receive() != 'G' || g.open(path) != 0)
            return self.send('E');
        self.send('O');
        const auto start = std::chrono::steady_clock::now();
        const int16_t st = addValueIndex(c, g);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        self.send(st != 0 ? 'E' : ms.count() < 10000 ? 'I' : 'L');
    });
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(f.insert(pair(3, 5)), 0);
    child.send('G');
    ASSERT_EQ(child.receive(), 'O');
    // The child asks for the index while the transaction is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(f.insert(pair(4, 15)), 0);
    ASSERT_EQ(client.end(), 0);
    EXPECT_EQ(child.receive(), 'I') << "E: refused, L: waited the whole write wait";
    child.wait();
    ASSERT_EQ(f.close(), 0);
    client.reset();
    EXPECT_EQ(idsByValue(client, path), (std::vector<int32_t>{3, 1, 4, 2})) << "by value: 5, 10, 15, 20";
}

TEST_P(EngineProcesses, AnotherProcessLockConflictsAndDiesWithItsProcess)
{
    Child child([&](Child& self) {
        Client same(1);  // the same id bytes, but another process: another client
        File f(same);
        if (f.open(path) != 0 || getEqual(f, 1, 200) != 0)
            self.send('E');
        self.send('L');
        self.receive();
    });
    ASSERT_EQ(child.receive(), 'L');
    File f(client), g(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(g.open(path), 0);
    EXPECT_EQ(getEqual(f, 1, 200), 84) << "single no-wait lock held by the other process";
    EXPECT_EQ(getEqual(f, 1, 400), 84) << "multiple no-wait lock";
    ASSERT_EQ(getEqual(f, 1), 0) << "plain reads are never blocked";
    EXPECT_EQ(f.update(pair(1, 11)), 84) << "a locked record cannot be changed";
    MkEngineSetLockWait(150);
    const auto t0 = std::chrono::steady_clock::now();
    const int16_t waited = getEqual(f, 1, 100);
    EXPECT_TRUE(waited == 84 || waited == 78) << waited;
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(140)) << "a wait lock waits";
    EXPECT_EQ(getEqual(f, 2, 400), 0);
    EXPECT_EQ(getEqual(g, 2, 400), 0) << "the same client conflicts with nobody";
    Client other(2);
    File h(other);
    ASSERT_EQ(h.open(path), 0);
    EXPECT_EQ(getEqual(h, 2, 200), 84) << "another client of this process does conflict";
    int32_t zero = 0;
    EXPECT_EQ(other.call(27, h.pos, nullptr, &zero, nullptr, 0, 0), 0) << "unlock with nothing held";
    child.killNow();
    if (GetParam() == Mode::Server) {
        // The server ends the dead client's session, and with it the lock, once its backend reads
        // the closed connection: soon after the kill, not by the time waitpid returns.
        MkEngineSetLockWait(20000);
        EXPECT_EQ(getEqual(f, 1, 100), 0) << "the lock went with its process";
    } else {
        EXPECT_EQ(getEqual(f, 1, 200), 0) << "the lock went with its process";
    }
    EXPECT_EQ(f.update(pair(1, 12)), 0);
    other.reset();
}

TEST_P(EngineProcesses, ChangesOfAnotherProcessGiveConflictsAndStayInvisibleUntilCommitted)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(getEqual(f, 1), 0);
    ASSERT_EQ(f.close(), 0);
    client.reset();
    Child child([&](Child& self) {
        Client c(1);
        File g(c);
        bool ok = g.open(path) == 0 && getEqual(g, 1) == 0 && g.update(pair(1, 99)) == 0;
        ok = ok && c.begin() == 0 && g.insert(pair(3, 30)) == 0;
        self.send(ok ? 'T' : 'E');
        self.receive();
        self.send(c.end() == 0 ? 'C' : 'E');
        self.receive();
    });
    ASSERT_EQ(f.open(path), 0);
    File stale(client);
    ASSERT_EQ(child.receive(), 'T');
    ASSERT_EQ(getEqual(f, 2), 0);
    EXPECT_EQ(getEqual(f, 3), 4) << "uncommitted insert of the other process";
    EXPECT_EQ(f.records(), 2);
    MkEngineSetLockWait(100);
    const bool server = GetParam() == Mode::Server;
    if (!server) {
        EXPECT_EQ(f.insert(pair(4, 40)), 85) << "the file's writer is busy in its transaction";
    } else {
        EXPECT_EQ(f.insert(pair(4, 40)), 0) << "several writers: another record goes in at once";
        EXPECT_EQ(f.insert(pair(3, 31)), 85) << "the key of the other's uncommitted insert is waited for, then given up";
    }
    child.send('g');
    ASSERT_EQ(child.receive(), 'C');
    EXPECT_EQ(f.records(), server ? 4 : 3) << "the counts follow another process's commit";
    EXPECT_EQ(getEqual(f, 3), 0);
    EXPECT_EQ(f.insert(pair(4, 40)), server ? 5 : 0);
    child.send('x');
    child.wait();
    // A record read before another process changed it cannot be written back.
    ASSERT_EQ(getEqual(f, 2), 0);
    Child writer([&](Child& self) {
        Client c(1);
        File g(c);
        self.send(g.open(path) == 0 && getEqual(g, 2) == 0 && g.update(pair(2, 77)) == 0 ? 'U' : 'E');
    });
    ASSERT_EQ(writer.receive(), 'U');
    writer.wait();
    EXPECT_EQ(f.update(pair(2, 21)), 80);
    EXPECT_EQ(f.remove(), 80);
    ASSERT_EQ(getEqual(f, 2), 0);
    EXPECT_EQ(i32(f.data(), 4), 77);
    EXPECT_EQ(f.update(pair(2, 21)), 0);
}

TEST_P(EngineProcesses, OpeningAndReadingNeverWaitForAnotherProcesssWriter)
{
    // The other process keeps opening the file, writing inside transactions and closing it
    // (the last close of a file folds its log back into it).
    NoSync noSync;
    MkEngineSetLockWait(5000);  // the usual write wait, for the writer (inherited by the child)
    constexpr int kRounds = 150;
    Child writer([&](Child& self) {
        // Reports the first refused step ('o'pen, 'b'egin, 'i'nsert, 'e'nd) and its status.
        char step = 0;
        int16_t status = 0;
        auto check = [&](char what, int16_t st) {
            if (st && !step) {
                step = what;
                status = st;
            }
        };
        self.send('R');
        for (int i = 0; i < kRounds; ++i) {
            Client c(1);
            File g(c);
            check('o', g.open(path));
            check('b', c.begin());
            check('i', g.insert(pair(100 + i, i)));
            ::usleep(300);
            check('e', c.end());
            c.reset();
        }
        self.send(step ? step : 'D');
        self.send(char(status));
    });
    ASSERT_EQ(writer.receive(), 'R');
    std::map<int16_t, int> opens, reads;
    for (int i = 0; i < kRounds; ++i) {
        Client c(2);
        File f(c);
        const int16_t st = f.open(path);
        ++opens[st];
        if (st == 0)
            ++reads[getEqual(f, 1)];
        c.reset();
    }
    const char step = writer.receive();
    EXPECT_EQ(step, 'D') << "the writer's own step refused with status " << int(writer.receive());
    EXPECT_EQ(opens, (std::map<int16_t, int>{{0, kRounds}}));
    EXPECT_EQ(reads, (std::map<int16_t, int>{{0, kRounds}}));
}

// Only the local mode has files of its own on disk.
struct EngineProcessesLocal : EngineProcesses {};
INSTANTIATE_TEST_SUITE_P(Local, EngineProcessesLocal, ::testing::Values(Mode::Local), modeName);

TEST_P(EngineProcessesLocal, AnIdleReaderHoldsNoSnapshotThatKeepsTheLogGrowing)
{
    NoSync noSync;
    Child reader([&](Child& self) {
        Client c(1);
        File g(c);
        // Reads of every kind that walk on from a position, stopped in the middle.
        const bool ok = g.open(path) == 0 && g.get(12) == 0 && g.get(6) == 0 && g.get(13) == 0 &&
                        g.get(7) == 0 && g.get(33) == 0 && g.get(24) == 0 && g.records() == 2;
        self.send(ok ? 'R' : 'E');
        self.receive();
    });
    ASSERT_EQ(reader.receive(), 'R');
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    // Each commit adds a few pages to the log; a checkpoint starts it over again only when no
    // reader still looks at an older state.
    for (int32_t id = 1000; id < 4000; ++id)
        ASSERT_EQ(f.insert(pair(id, id)), 0);
    const qint64 wal = QFileInfo(path + "-wal").size();
    EXPECT_LT(wal, 8 << 20) << "the log grew past the checkpoints";
    reader.send('x');
    reader.wait();
}

TEST_P(EngineProcesses, AbortCoversFilesOpenedAfterTheBegin)
{
    const QString second = tmp.file("SECOND.DAT");
    ASSERT_EQ(client.create(second, pairSpec()), 0);
    File a(client), b(client);
    ASSERT_EQ(a.open(path), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(a.insert(pair(5, 50)), 0);
    ASSERT_EQ(b.open(second), 0);
    ASSERT_EQ(b.insert(pair(5, 50)), 0);
    ASSERT_EQ(getEqual(a, 1, 400), 0);
    EXPECT_EQ(b.records(), 1);
    ASSERT_EQ(client.abort(), 0);
    EXPECT_EQ(a.records(), 2);
    EXPECT_EQ(b.records(), 0);
    Client other(2);
    File c(other);
    ASSERT_EQ(c.open(path), 0);
    EXPECT_EQ(getEqual(c, 1, 200), 0) << "abort released the lock taken inside the transaction";
    other.reset();
    // And a commit over both files in two folders.
    ASSERT_TRUE(tmp.subfolder("sub"));
    const QString third = tmp.file("sub/THIRD.DAT");
    ASSERT_EQ(client.create(third, pairSpec()), 0);
    File t(client);
    ASSERT_EQ(t.open(third), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(a.insert(pair(6, 60)), 0);
    ASSERT_EQ(b.insert(pair(6, 60)), 0);
    ASSERT_EQ(t.insert(pair(6, 60)), 0);
    ASSERT_EQ(client.end(), 0);
    EXPECT_EQ(a.records(), 3);
    EXPECT_EQ(b.records(), 1);
    EXPECT_EQ(t.records(), 1);
    EXPECT_FALSE(holdsCommitLog(tmp.path())) << "no log left";
}

}  // namespace

namespace {

TEST(EngineLimits, RunningOutOfFileDescriptorsAnswersTooManyFiles)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("MANY.DAT");
    ASSERT_EQ(createAlone(path, pairSpec()), 0);
    Child child([&](Child& self) {
        rlimit lim{};
        ::getrlimit(RLIMIT_NOFILE, &lim);
        lim.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &lim);
        // Every client opens its own connection: descriptors run out after a few dozen.
        std::vector<std::unique_ptr<Client>> clients;
        std::vector<std::unique_ptr<File>> files;
        int16_t st = 0;
        for (int16_t i = 1; i < 200 && st == 0; ++i) {
            clients.push_back(std::make_unique<Client>(i));
            files.push_back(std::make_unique<File>(*clients.back()));
            st = files.back()->open(path);
        }
        self.send(char(st));
    });
    EXPECT_EQ(child.receive(), char(86));
    child.wait();
}

}  // namespace

namespace {

struct EngineStreams : ModeTest {};
ENGINE_BOTH_MODES(EngineStreams);

TEST_P(EngineStreams, WalkingOnSeesCommitsOfOtherClientsAndProcesses)
{
    ModeFolder tmp{GetParam()};
    const QString path = tmp.file("WALK.DAT");
    Client one(1), two(2);
    ASSERT_EQ(one.create(path, pairSpec()), 0);
    File f(one), g(two);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(g.open(path), 0);
    for (int32_t id : {10, 20, 30, 40, 50})
        ASSERT_EQ(f.insert(pair(id, id)), 0);
    ASSERT_EQ(f.get(12), 0);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 20);
    // Another client of this process inserts behind the walking cursor: seen at once.
    ASSERT_EQ(g.insert(pair(25, 25)), 0);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 25);
    // Another process inserts: seen once the stream's short window has passed.
    auto insertElsewhere = [&](int32_t id) {
        Child child([&](Child& self) {
            Client c(1);
            File h(c);
            self.send(h.open(path) == 0 && h.insert(pair(id, id)) == 0 && h.close() == 0 ? 'I' : 'E');
        });
        EXPECT_EQ(child.receive(), 'I');
        child.wait();
        ::usleep(40000);
    };
    insertElsewhere(27);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 27);
    // Writing through the walking handle itself, then walking on.
    ASSERT_EQ(f.update(pair(27, 28)), 0);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 30);
    ASSERT_EQ(f.remove(), 0);
    ASSERT_EQ(f.get(7), 0);
    EXPECT_EQ(i32(f.data(), 0), 27);
    // A walk that ran into the end goes on with what was added behind it since.
    int32_t last = 0;
    for (int16_t st = f.get(6); st == 0; st = f.get(6))
        last = i32(f.data(), 0);
    EXPECT_EQ(last, 50);
    ASSERT_EQ(g.insert(pair(60, 60)), 0);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 60);
    EXPECT_EQ(f.get(6), 9);
    insertElsewhere(70);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 70);
    one.reset();
    two.reset();
}

// A long walk meets writes of other clients and of another handle of its own client between
// its batches (the server mode sends each next batch ahead): it sees each of them in its place.
TEST_P(EngineStreams, ALongWalkSeesWritesBetweenItsBatches)
{
    ModeFolder tmp{GetParam()};
    const QString path = tmp.file("LONG.DAT");
    Client one(1), two(2);
    ASSERT_EQ(one.create(path, pairSpec()), 0);
    File f(one), mine(one), other(two);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(mine.open(path), 0);
    ASSERT_EQ(other.open(path), 0);
    ASSERT_EQ(one.begin(), 0);
    for (int32_t id = 2; id <= 4000; id += 2)
        ASSERT_EQ(f.insert(pair(id, id)), 0);
    ASSERT_EQ(one.end(), 0);
    std::vector<int32_t> seen;
    auto walkTo = [&](int32_t upTo) {
        for (int16_t st = seen.empty() ? f.get(12) : f.get(6); st == 0; st = f.get(6)) {
            seen.push_back(i32(f.data(), 0));
            if (seen.back() >= upTo)
                return;
        }
    };
    // 130 ends the walk's first batch of 64 rows: the next one is sent ahead from there.
    walkTo(130);
    ASSERT_EQ(other.insert(pair(201, 201)), 0);
    walkTo(300);
    ASSERT_EQ(getEqual(mine, 3000), 0);
    ASSERT_EQ(mine.remove(), 0);
    ASSERT_EQ(mine.insert(pair(3001, 3001)), 0);
    walkTo(1000000);
    std::vector<int32_t> expected;
    for (int32_t id = 2; id <= 4000; id += 2) {
        if (id != 3000)
            expected.push_back(id);
        if (id == 200 || id == 3000)
            expected.push_back(id + 1);
    }
    EXPECT_EQ(seen, expected);
    one.reset();
    two.reset();
}

// A read scope of this process, as the record layer opens one around a list build.
struct ReadScope {
    ReadScope() { MkEngineReadScope(1); }
    ~ReadScope() { MkEngineReadScope(0); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

struct EngineReadScopes : EngineProcesses {
    // Another process changes record 1 to `value` and inserts `id`, each on its own.
    void changeElsewhere(int32_t value, int32_t id)
    {
        Child child([&](Child& self) {
            Client c(1);
            File g(c);
            const bool ok = g.open(path) == 0 && getEqual(g, 1) == 0 && g.update(pair(1, value)) == 0 &&
                            g.insert(pair(id, id)) == 0 && g.close() == 0;
            self.send(ok ? 'W' : 'E');
        });
        ASSERT_EQ(child.receive(), 'W');
        child.wait();
    }
    // Record 1's value and whether record `id` is there, as handle `f` reads them.
    static std::pair<int32_t, bool> seen(File& f, int32_t id)
    {
        const int32_t value = getEqual(f, 1) == 0 ? i32(f.data(), 4) : -1;
        return {value, getEqual(f, id) == 0};
    }
};

// Inside a scope a local file is one snapshot: other processes' commits are seen after it,
// nested scopes end with the outermost, this process's own writes (any client) are seen at
// once. Server files read as without a scope.
TEST_P(EngineReadScopes, AScopeReadsOneSnapshotAndSeesItsOwnProcesssWrites)
{
    const bool local = GetParam() == Mode::Local;
    Client two(2);
    File f(client), g(two);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(g.open(path), 0);
    {
        ReadScope outer;
        EXPECT_EQ(seen(f, 3), std::make_pair(10, false));
        changeElsewhere(11, 3);
        EXPECT_EQ(seen(f, 3), std::make_pair(local ? 10 : 11, !local));
        EXPECT_EQ(f.records(), local ? 2 : 3);
        // Another client of this process writes: its write and everything before it is seen.
        ASSERT_EQ(g.insert(pair(5, 50)), 0);
        EXPECT_EQ(seen(f, 5), std::make_pair(11, true));
        EXPECT_EQ(seen(f, 3), std::make_pair(11, true));
        {
            ReadScope inner;
            changeElsewhere(12, 6);
        }
        EXPECT_EQ(seen(f, 6), std::make_pair(local ? 11 : 12, !local)) << "an inner scope's end keeps the snapshot";
        // The handle's own change of a record it read in the snapshot.
        ASSERT_EQ(getEqual(f, 2), 0);
        ASSERT_EQ(f.update(pair(2, 21)), 0);
        ASSERT_EQ(getEqual(f, 2), 0);
        EXPECT_EQ(i32(f.data(), 4), 21);
        EXPECT_EQ(seen(f, 6), std::make_pair(12, true));
        // A walk whose rows come slowly: another process inserts behind it, unseen; a client of
        // this process inserts behind it, seen in its place.
        ASSERT_EQ(g.insert(pair(8, 80)), 0);
        std::vector<int32_t> walked;
        f.keyNo = 0;
        for (int16_t st = f.get(12); st == 0; st = f.get(6)) {
            walked.push_back(i32(f.data(), 0));
            if (walked.back() == 2) {
                changeElsewhere(14, 4);
                ::usleep(30000);
            }
            if (walked.back() == 5) {
                ASSERT_EQ(g.insert(pair(7, 70)), 0);
            }
        }
        const std::vector<int32_t> all{1, 2, 3, 4, 5, 6, 7, 8}, withoutFour{1, 2, 3, 5, 6, 7, 8};
        EXPECT_EQ(walked, local ? withoutFour : all);
        changeElsewhere(15, 9);
        EXPECT_EQ(seen(f, 9), std::make_pair(local ? 14 : 15, !local));
    }
    EXPECT_EQ(seen(f, 9), std::make_pair(15, true)) << "after the scope other processes' commits are seen";
    two.reset();
}

// Several files in one folder: a commit over both by another process during the scope is seen
// on both or on neither, whichever file is read first.
TEST_P(EngineReadScopes, ACommitOverSeveralFilesIsSeenWholeInsideAScope)
{
    const bool local = GetParam() == Mode::Local;
    const QString second = tmp.file("SECOND.DAT");
    ASSERT_EQ(client.create(second, pairSpec()), 0);
    File a(client), b(client);
    ASSERT_EQ(a.open(path), 0);
    ASSERT_EQ(b.open(second), 0);
    ASSERT_EQ(b.insert(pair(1, 10)), 0);
    ReadScope scope;
    EXPECT_EQ(seen(a, 3), std::make_pair(10, false));
    EXPECT_EQ(seen(b, 3), std::make_pair(10, false));
    Child child([&](Child& self) {
        Client c(1);
        File g(c), h(c);
        bool ok = g.open(path) == 0 && h.open(second) == 0 && c.begin() == 0 && getEqual(g, 1) == 0 &&
                  g.update(pair(1, 20)) == 0 && getEqual(h, 1) == 0 && h.update(pair(1, 20)) == 0 && c.end() == 0;
        self.send(ok ? 'C' : 'E');
        self.receive();
        // Then one file alone.
        ok = ok && getEqual(g, 1) == 0 && g.update(pair(1, 30)) == 0;
        self.send(ok ? 'S' : 'E');
    });
    ASSERT_EQ(child.receive(), 'C');
    EXPECT_EQ(seen(b, 3).first, 20);
    EXPECT_EQ(seen(a, 3).first, 20);
    child.send('g');
    ASSERT_EQ(child.receive(), 'S');
    child.wait();
    EXPECT_EQ(seen(a, 3).first, local ? 20 : 30);
    EXPECT_EQ(seen(b, 3).first, 20);
}

ENGINE_BOTH_MODES(EngineProcesses);
ENGINE_BOTH_MODES(EngineReadScopes);

}  // namespace
