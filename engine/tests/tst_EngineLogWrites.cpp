// The frames a local transaction appends to a file's write-ahead log go out as one write per file
// and commit: transactions larger than one write or than SQLite's page cache commit whole, an
// aborted one that spilled pages leaves nothing that could land on a later commit, and a write
// the file system refuses fails the commit instead of being lost.

#include "engine/tests/ChildProcess.h"
#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

using namespace enginetest;

namespace {

constexpr size_t kBig = 4000;  // about one page of the file per record

std::vector<uint8_t> bigSpec() { return makeSpec(uint16_t(kBig), {{{1, 4, 0, 1}}}); }

std::vector<uint8_t> bigRecord(int32_t id, int32_t round)
{
    std::vector<uint8_t> r(kBig);
    for (size_t i = 0; i < kBig; ++i)
        r[i] = uint8_t((size_t(id) * 31 + size_t(round) * 7 + i) % 251);
    std::memcpy(r.data(), &id, 4);
    return r;
}

// Every record of ids [from, to) of `round` is in the file with all of its bytes, and no other.
::testing::AssertionResult holdsExactly(Client& c, const QString& path, int32_t from, int32_t to, int32_t round)
{
    File f(c);
    if (const int16_t st = f.open(path))
        return ::testing::AssertionFailure() << "open answers " << st;
    if (f.records() != to - from)
        return ::testing::AssertionFailure() << f.records() << " records, not " << to - from;
    for (int32_t id = from; id < to; ++id) {
        if (const int16_t st = getEqual(f, id))
            return ::testing::AssertionFailure() << "record " << id << " answers " << st;
        if (f.data() != bigRecord(id, round))
            return ::testing::AssertionFailure() << "record " << id << " differs";
    }
    return ::testing::AssertionSuccess();
}

int16_t insertAll(File& f, int32_t from, int32_t to, int32_t round)
{
    for (int32_t id = from; id < to; ++id)
        if (const int16_t st = f.insert(bigRecord(id, round)))
            return st;
    return 0;
}

TEST(EngineLogWrites, LargeTransactionsCommitWholeForEveryReader)
{
    const struct {
        const char* what;
        int32_t records;
    } cases[] = {
        {"more than the system's largest single write (128 KB)", 60},
        {"more than SQLite's page cache, which spills pages before the commit", 1500},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        qktest::TempFolder tmp;
        const QString path = tmp.file("BIG.DAT");
        Client writer(1), reader(2);
        ASSERT_EQ(writer.create(path, bigSpec()), 0);
        File w(writer);
        ASSERT_EQ(w.open(path), 0);
        ASSERT_EQ(writer.begin(), 0);
        ASSERT_EQ(insertAll(w, 1, tc.records + 1, 1), 0);
        File r(reader);
        ASSERT_EQ(r.open(path), 0);
        EXPECT_EQ(r.records(), 0) << "nothing is seen before the end";
        ASSERT_EQ(writer.end(), 0);
        EXPECT_TRUE(holdsExactly(reader, path, 1, tc.records + 1, 1)) << "another client, from the log";
        Child other([&](Child& self) {
            Client c(1);
            self.send(holdsExactly(c, path, 1, tc.records + 1, 1) ? 'Y' : 'N');
        });
        EXPECT_EQ(other.receive(), 'Y') << "another process, from the log";
        other.wait();
        writer.reset();
        reader.reset();
        EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << "the last close folds the log into the file";
        EXPECT_TRUE(holdsExactly(reader, path, 1, tc.records + 1, 1)) << "after the last close";
        reader.reset();
    }
}

// An aborted transaction large enough to spill pages into the log leaves frames behind the log's
// end; they must reach the file before the next writer appends its own frames there.
TEST(EngineLogWrites, AnAbortedTransactionThatSpilledLeavesTheNextCommitIntact)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("SPILL.DAT");
    Client first(1), second(2);
    ASSERT_EQ(first.create(path, bigSpec()), 0);
    File a(first), b(second);
    ASSERT_EQ(a.open(path), 0);
    ASSERT_EQ(b.open(path), 0);
    ASSERT_EQ(first.begin(), 0);
    ASSERT_EQ(insertAll(a, 1, 1501, 1), 0);
    ASSERT_EQ(first.abort(), 0);
    ASSERT_EQ(second.begin(), 0);
    ASSERT_EQ(insertAll(b, 1, 41, 2), 0);
    ASSERT_EQ(second.end(), 0);
    EXPECT_TRUE(holdsExactly(first, path, 1, 41, 2));
    Child other([&](Child& self) {
        Client c(1);
        self.send(holdsExactly(c, path, 1, 41, 2) ? 'Y' : 'N');
    });
    EXPECT_EQ(other.receive(), 'Y') << "another process reads the second commit, not the aborted frames";
    other.wait();
    first.reset();
    second.reset();
    EXPECT_TRUE(holdsExactly(first, path, 1, 41, 2)) << "after the last close";
    first.reset();
}

// Without fsync (as the tests run) nothing but the write itself can report a failure: the commit
// must answer it, keep nothing of the transaction and leave the file usable.
TEST(EngineLogWrites, ALogWriteTheFileSystemRefusesFailsTheCommit)
{
    NoSync noSync;
    qktest::TempFolder tmp;
    const QString path = tmp.file("FULL.DAT");
    ASSERT_EQ(createAlone(path, bigSpec()), 0);
    Child child([&](Child& self) {
        ::signal(SIGXFSZ, SIG_IGN);
        Client c(1);
        File f(c);
        if (f.open(path) != 0 || f.insert(bigRecord(1, 1)) != 0) {
            self.send('E');
            return;
        }
        // Files may now grow by a few pages, far less than the next commit needs.
        const qint64 larger = std::max(QFileInfo(path).size(), QFileInfo(path + "-wal").size());
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        const rlimit saved = lim;
        lim.rlim_cur = rlim_t(larger + 3 * 4096);
        ::setrlimit(RLIMIT_FSIZE, &lim);
        int16_t st = c.begin();
        if (!st)
            st = insertAll(f, 2, 62, 1);
        if (!st)
            st = c.end();
        else
            c.abort();
        self.send(st != 0 ? 'F' : 'S');
        ::setrlimit(RLIMIT_FSIZE, &saved);
        self.send(f.insert(bigRecord(100, 1)) == 0 ? 'W' : 'E');
        c.reset();
    });
    EXPECT_EQ(child.receive(), 'F') << "the commit answers the refused write";
    EXPECT_EQ(child.receive(), 'W') << "the file takes writes again once there is room";
    child.wait();
    Client c(1);
    File f(c);
    ASSERT_EQ(f.open(path), 0);
    EXPECT_EQ(f.records(), 2) << "the first record and the one after the failure, none of the failed commit";
    EXPECT_EQ(getEqual(f, 1), 0);
    EXPECT_EQ(getEqual(f, 100), 0);
    EXPECT_EQ(getEqual(f, 2), 4);
    c.reset();
}

}  // namespace
