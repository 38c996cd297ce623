// The server mode beyond the contract both modes keep: several writers in one file at once,
// connection files that are refused, and a server that stops in the middle of a transaction.

#include "engine/tests/ChildProcess.h"
#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

std::vector<uint8_t> journalRec(int32_t id, int32_t value)
{
    auto r = rec(8, id);
    std::memcpy(r.data() + 4, &value, 4);
    return r;
}

std::vector<uint8_t> journalSpec() { return makeSpec(8, {{{1, 4, MK_KEY_MODIFIABLE, 1}}, {{5, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE, 1}}}); }

void writeLink(const QString& dir, const std::string& text)
{
    QFile f(dir + "/.mkengine.server");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

struct ServerMode : ::testing::Test {
    ModeFolder tmp{Mode::Server};
    Client client{1};
    void TearDown() override
    {
        client.reset();
        MkEngineSetLockWait(500);
    }
};

TEST_F(ServerMode, ConnectionFilesWithoutAServerOrWithAPasswordAreRefused)
{
    const struct {
        const char* what;
        std::string text;
        int16_t status;
    } cases[] = {
        {"no such server", "conninfo = host=/nonexistent-socket-folder dbname=x connect_timeout=2\nfolder = a\n", 3014},
        {"a password in the folder", "conninfo = " + tmp.connection() + " password=geheim\nfolder = a\n", 46},
        {"a password in a URI", "conninfo = postgresql://me:geheim@localhost/db\n", 46},
        {"no connection at all", "folder = a\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qktest::TempFolder dir;
        writeLink(dir.path(), c.text);
        EXPECT_EQ(client.create(dir.file("A.DAT"), journalSpec()), c.status);
        File f(client);
        EXPECT_EQ(f.open(dir.file("A.DAT")), c.status);
    }
}

// Four processes each hold a transaction over one file open at the same time, inserting and
// changing their own records: none waits for another, and every transaction lands whole.
TEST_F(ServerMode, SeveralProcessesWriteOneFileInOverlappingTransactions)
{
    const QString path = tmp.file("JOURNAL.DAT");
    ASSERT_EQ(client.create(path, journalSpec()), 0);
    {
        File f(client);
        ASSERT_EQ(f.open(path), 0);
        for (int32_t w = 1; w <= 4; ++w)
            ASSERT_EQ(f.insert(journalRec(w, 0)), 0) << "one counter record per writer";
        client.reset();
    }
    constexpr int kWriters = 4, kRecords = 50;
    std::vector<std::unique_ptr<Child>> writers;
    for (int w = 1; w <= kWriters; ++w)
        writers.push_back(std::make_unique<Child>([&, w](Child& self) {
            MkEngineSetLockWait(200);
            Client c(1);
            File g(c);
            int16_t st = g.open(path);
            st = st ? st : c.begin();
            for (int i = 0; i < kRecords && !st; ++i)
                st = g.insert(journalRec(1000 * w + i, w));
            st = st ? st : getEqual(g, w);
            st = st ? st : g.update(journalRec(w, kRecords));
            self.send(st ? char(st) : 'U');
            self.receive();  // every writer has changed its own record
            // The record of another writer's open transaction is held: refused at once.
            st = st ? st : getEqual(g, w % kWriters + 1);
            const int16_t other = st ? -1 : g.update(journalRec(w % kWriters + 1, -1));
            self.send(!st && (other == 84 || other == 80) ? 'W' : char(st ? st : other));
            self.receive();  // every writer holds its transaction open until all have written
            self.send(c.end() == 0 ? 'C' : 'E');
        }));
    for (auto& w : writers)
        ASSERT_EQ(int(w->receive()), int('U')) << "a writer's status";
    for (auto& w : writers)
        w->send('o');
    for (auto& w : writers)
        ASSERT_EQ(int(w->receive()), int('W')) << "a writer's status";
    for (auto& w : writers)
        w->send('c');
    for (auto& w : writers)
        EXPECT_EQ(w->receive(), 'C');
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    EXPECT_EQ(f.records(), kWriters + kWriters * kRecords);
    for (int32_t w = 1; w <= kWriters; ++w) {
        ASSERT_EQ(getEqual(f, w), 0);
        EXPECT_EQ(i32(f.data(), 4), kRecords) << "writer " << w;
    }
    // The duplicate key keeps each writer's records in the order they went in.
    f.keyNo = 1;
    int32_t value = 2;
    ASSERT_EQ(f.getByKey(5, &value, 4), 0);
    std::vector<int32_t> ids;
    for (int16_t st = 0; st == 0 && i32(f.data(), 4) == 2; st = f.get(6))
        ids.push_back(i32(f.data(), 0));
    ASSERT_EQ(ids.size(), size_t(kRecords));
    for (int i = 0; i < kRecords; ++i)
        EXPECT_EQ(ids[size_t(i)], 2000 + i);
}

// The server stops while a client's transaction over two files is open: the client gets a
// clear status for the rest of it, the server has none of it after the restart, and the
// client's open files work on.
TEST_F(ServerMode, AStoppedServerLosesTheOpenTransactionWhole)
{
    const QString a = tmp.file("A.DAT"), b = tmp.file("B.DAT");
    ASSERT_EQ(client.create(a, journalSpec()), 0);
    ASSERT_EQ(client.create(b, journalSpec()), 0);
    File fa(client), fb(client);
    ASSERT_EQ(fa.open(a), 0);
    ASSERT_EQ(fb.open(b), 0);
    ASSERT_EQ(fa.insert(journalRec(1, 1)), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(fa.insert(journalRec(2, 2)), 0);
    ASSERT_EQ(fb.insert(journalRec(2, 2)), 0);
    TestServer& server = TestServer::get();
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(fa.insert(journalRec(3, 3)), 3006) << "the session is gone";
    EXPECT_EQ(fb.insert(journalRec(3, 3)), 3006) << "and with it the transaction";
    EXPECT_EQ(client.end(), 3006) << "nothing was committed";
    EXPECT_EQ(getEqual(fa, 1), 3014) << "no server to reconnect to";
    ASSERT_TRUE(server.start());
    EXPECT_EQ(getEqual(fa, 1), 0) << "the open file reconnects";
    EXPECT_EQ(getEqual(fa, 2), 4);
    EXPECT_EQ(fa.records(), 1);
    EXPECT_EQ(fb.records(), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(fa.insert(journalRec(2, 2)), 0);
    ASSERT_EQ(fb.insert(journalRec(2, 2)), 0);
    ASSERT_EQ(client.end(), 0);
    EXPECT_EQ(fb.records(), 1);
}

}  // namespace
