// Several processes on the same files: record locks that die with their process, conflicts,
// isolation of transactions, multi-file commit and the crash test.

#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>

using namespace enginetest;

namespace {

// Record: id (unique key 0), value.
std::vector<uint8_t> pair(int32_t id, int32_t value)
{
    auto r = rec(8, id);
    std::memcpy(r.data() + 4, &value, 4);
    return r;
}

std::vector<uint8_t> pairSpec() { return makeSpec(8, {{{1, 4, MK_KEY_MODIFIABLE, 1}}}); }

struct Child {
    pid_t pid = -1;
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};

    // Runs `body` in a forked process; the parent holds no engine state while forking.
    explicit Child(const std::function<void(Child&)>& body)
    {
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid = ::fork();
        // Each side keeps only its own ends, so a dead peer reads as end of file.
        const bool inChild = pid == 0;
        closeEnd(inChild ? toChild[1] : toChild[0]);
        closeEnd(inChild ? fromChild[0] : fromChild[1]);
        if (inChild) {
            body(*this);
            ::_exit(0);
        }
    }
    static void closeEnd(int& fd)
    {
        ::close(fd);
        fd = -1;
    }
    ~Child()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            if (fd >= 0)
                ::close(fd);
    }
    void send(char c) { (void)!::write(pid == 0 ? fromChild[1] : toChild[1], &c, 1); }
    char receive()
    {
        char c = 0;
        return ::read(pid == 0 ? toChild[0] : fromChild[0], &c, 1) == 1 ? c : 0;
    }
    int wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    void killNow()
    {
        ::kill(pid, SIGKILL);
        wait();
    }
};

int16_t getEqual(File& f, int32_t id, int16_t bias = 0)
{
    f.keyNo = 0;
    return f.getByKey(int16_t(5 + bias), &id, 4);
}

struct EngineProcesses : ::testing::Test {
    qktest::TempFolder tmp;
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

TEST_F(EngineProcesses, AnotherProcessLockConflictsAndDiesWithItsProcess)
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
    EXPECT_EQ(getEqual(f, 1, 200), 0) << "the lock went with its process";
    EXPECT_EQ(f.update(pair(1, 12)), 0);
    other.reset();
}

TEST_F(EngineProcesses, ChangesOfAnotherProcessGiveConflictsAndStayInvisibleUntilCommitted)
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
    EXPECT_EQ(f.insert(pair(4, 40)), 85) << "the file's writer is busy in its transaction";
    child.send('g');
    ASSERT_EQ(child.receive(), 'C');
    EXPECT_EQ(f.records(), 3) << "the counts follow another process's commit";
    EXPECT_EQ(getEqual(f, 3), 0);
    EXPECT_EQ(f.insert(pair(4, 40)), 0);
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

TEST_F(EngineProcesses, AbortCoversFilesOpenedAfterTheBegin)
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
    ASSERT_TRUE(QDir(tmp.path()).mkdir("sub"));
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
    EXPECT_FALSE(QFile::exists(tmp.file(".mkengine.clog")));
}

// A child runs transactions over three files (two folders) and dies at random points, also
// inside the commit; after each death every transaction is wholly there or wholly absent.
TEST(EngineCrash, TransactionsSurviveKillsAtRandomPoints)
{
    // Kills, not power losses, are tested here: the page cache survives them, so the children
    // skip fsync to keep the test fast. The order of writes is the same either way.
    ::setenv("MKENGINE_SYNC", "0", 1);
    qktest::TempFolder tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir("sub"));
    const QString files[3] = {tmp.file("A.DAT"), tmp.file("B.DAT"), tmp.file("sub/C.DAT")};
    {
        Client c(1);
        for (const QString& p : files) {
            ASSERT_EQ(c.create(p, pairSpec()), 0);
            File f(c);
            ASSERT_EQ(f.open(p), 0);
            ASSERT_EQ(f.insert(pair(0, 0)), 0);  // the counter record
        }
        c.reset();
    }
    std::mt19937 rng(99);
    static const char* points[] = {"commit.logged", "commit.partial", "commit.committed"};
    const int rounds = 160;
    int32_t committed = 0;
    int killedInCommit = 0;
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
            for (int n = 0; n < 4; ++n) {
                int32_t counter = 0;
                if (c.begin() != 0)
                    ::_exit(4);
                for (int i = 0; i < 3; ++i) {
                    if (getEqual(f[i], 0) != 0)
                        ::_exit(5);
                    counter = i32(f[i].data(), 4) + 1;
                    if (f[i].update(pair(0, counter)) != 0 || f[i].insert(pair(counter, counter)) != 0)
                        ::_exit(6);
                }
                if (c.end() != 0)
                    ::_exit(7);
            }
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
            // Another process completes the interrupted commit and dies right after applying.
            Child recoverer([&](Child& self) {
                MkEngineSetCrashPoint("recover.applied", 1);
                Client c(1);
                File f(c);
                self.send(f.open(files[0]) == 0 ? 'R' : 'E');
            });
            recoverer.receive();
            recoverer.wait();
        }
        Client c(1);
        int32_t counters[3];
        for (int i = 0; i < 3; ++i) {
            File f(c);
            ASSERT_EQ(f.open(files[i]), 0);
            ASSERT_EQ(getEqual(f, 0), 0);
            counters[i] = i32(f.data(), 4);
            // Every committed transaction left exactly its record, in key and physical order.
            int32_t expect = 0, count = 0;
            for (int16_t st = f.get(12); st == 0; st = f.get(6), ++expect, ++count)
                ASSERT_EQ(i32(f.data(), 0), expect);
            EXPECT_EQ(count, counters[i] + 1);
            int physical = 0;
            for (int16_t st = f.get(33); st == 0; st = f.get(24))
                ++physical;
            EXPECT_EQ(physical, count);
            EXPECT_EQ(f.records(), count);
        }
        EXPECT_EQ(counters[0], counters[1]);
        EXPECT_EQ(counters[1], counters[2]);
        EXPECT_GE(counters[0], committed);
        committed = counters[0];
        c.reset();
        if (HasFailure())
            break;
    }
    ::unsetenv("MKENGINE_SYNC");
    EXPECT_GT(committed, rounds / 2);
    EXPECT_GT(killedInCommit, rounds / 4) << "most crash points inside the commit were reached";
}

}  // namespace

namespace {

TEST(EngineLimits, RunningOutOfFileDescriptorsAnswersTooManyFiles)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("MANY.DAT");
    {
        Client c(1);
        ASSERT_EQ(c.create(path, pairSpec()), 0);
        c.reset();
    }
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

TEST(EngineStreams, WalkingOnSeesCommitsOfOtherClientsAndProcesses)
{
    qktest::TempFolder tmp;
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
    Child child([&](Child& self) {
        Client c(1);
        File h(c);
        self.send(h.open(path) == 0 && h.insert(pair(27, 27)) == 0 && h.close() == 0 ? 'I' : 'E');
    });
    ASSERT_EQ(child.receive(), 'I');
    child.wait();
    ::usleep(40000);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 27);
    // Writing through the walking handle itself, then walking on.
    ASSERT_EQ(f.update(pair(27, 28)), 0);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 30);
    ASSERT_EQ(f.remove(), 0);
    ASSERT_EQ(f.get(7), 0);
    EXPECT_EQ(i32(f.data(), 0), 27);
    one.reset();
    two.reset();
}

}  // namespace
