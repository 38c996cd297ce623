// The server mode beyond the contract both modes keep: several writers in one file at once,
// connection files that are refused, and a server that stops in the middle of a transaction.

#include "engine/tests/ChildProcess.h"
#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <chrono>
#include <map>
#include <set>
#include <thread>

using namespace enginetest;

namespace {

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

// An index another process adds while a transaction is open waits for its end, so every record
// the transaction writes, also after the index was asked for, is in the index: writes after the
// first of a transaction rely on it and check no definition.
TEST_F(ServerMode, AnIndexAddedDuringAnotherProcessesTransactionTakesAllItsRecords)
{
    const QString path = tmp.file("IDX.DAT");
    ASSERT_EQ(client.create(path, makeSpec(8, {{{1, 4, MK_KEY_MODIFIABLE, 1}}})), 0);
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(f.insert(idValue(1, 10)), 0);
    ASSERT_EQ(f.insert(idValue(2, 20)), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(f.insert(idValue(3, 30)), 0);
    Child child([&](Child& self) {
        MkEngineSetLockWait(10000);
        Client c(1);
        File g(c);
        self.send(g.open(path) == 0 ? 'O' : 'E');
        self.send(addValueIndex(c, g) == 0 ? 'I' : 'E');
    });
    ASSERT_EQ(child.receive(), 'O');
    // Gives the child the moment to ask for the index before the transaction's next writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(f.insert(idValue(4, 5)), 0);
    ASSERT_EQ(getEqual(f, 2), 0);
    ASSERT_EQ(f.update(idValue(2, 40)), 0);
    ASSERT_EQ(client.end(), 0);
    ASSERT_EQ(f.close(), 0);
    ASSERT_EQ(child.receive(), 'I');
    child.wait();
    client.reset();
    const std::vector<int32_t> ids = idsByValue(client, path);
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 1, 3, 2})) << "by value: 5, 10, 30, 40";
}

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
        {"an SSL key's password", "conninfo = " + tmp.connection() + " sslpassword=geheim\nfolder = a\n", 46},
        {"a password file in the folder", "conninfo = " + tmp.connection() + " passfile=.pgpass\nfolder = a\n", 46},
        {"a negative statement time-out", "conninfo = " + tmp.connection() + "\nfolder = a\nstatement_timeout = -1\n", 2},
        {"no connection at all", "folder = a\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qktest::TempFolder dir;
        writeLink(dir.path(), c.text);
        EXPECT_EQ(client.create(dir.file("A.DAT"), journalSpec()), c.status);
        File f(client);
        EXPECT_EQ(f.open(dir.file("A.DAT")), 12) << "nothing was made";
        // A file made under a good connection file opens only under a good one.
        writeLink(dir.path(), "conninfo = " + tmp.connection() + "\nfolder = a\n");
        ASSERT_EQ(client.create(dir.file("B.DAT"), journalSpec()), 0);
        writeLink(dir.path(), c.text);
        EXPECT_EQ(f.open(dir.file("B.DAT")), c.status);
    }
}

// A server and a client speaking German give the statuses an English one gives: they come from
// the answers' codes, not from their words.
TEST_F(ServerMode, RefusedConnectionsGiveTheSameStatusesInAnyLanguage)
{
    TestServer& server = TestServer::get();
    const std::string sock = server.socketDir();
    const std::string locales = server.baseDir() + "/locale";
    ::mkdir(locales.c_str(), 0755);
    ASSERT_EQ(std::system(("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()), 0)
        << "a German locale of the test's own";
    const struct {
        const char* what;
        std::string conninfo;
        int16_t status;
    } cases[] = {
        {"a role the server does not know", "host=" + sock + " dbname=postgres user=niemand_da", 46},
        {"a database that does not exist", "host=" + sock + " dbname=gibt_es_nicht", 46},
        {"no server on the socket", "host=/nonexistent-socket-folder dbname=x", 3014},
    };
    auto statuses = [&] {
        std::vector<int16_t> out;
        for (const auto& c : cases) {
            qktest::TempFolder dir;
            writeLink(dir.path(), "conninfo = " + c.conninfo + "\nfolder = a\n");
            out.push_back(client.create(dir.file("A.DAT"), journalSpec()));
        }
        return out;
    };
    std::vector<int16_t> expected;
    for (const auto& c : cases)
        expected.push_back(c.status);
    EXPECT_EQ(statuses(), expected) << "English";
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start("-c lc_messages=de_DE.UTF-8", {"LOCPATH=" + locales}));
    ::setenv("LOCPATH", locales.c_str(), 1);
    const std::string before = std::setlocale(LC_MESSAGES, nullptr);
    const bool german = std::setlocale(LC_MESSAGES, "de_DE.UTF-8") != nullptr;
    {
        PGconn* c = PQconnectdb(("host=" + sock + " dbname=postgres user=niemand_da").c_str());
        const std::string msg = PQerrorMessage(c);
        PQfinish(c);
        EXPECT_NE(msg.find("fehlgeschlagen"), std::string::npos) << "the server answers in German: " << msg;
    }
    const std::vector<int16_t> inGerman = statuses();
    std::setlocale(LC_MESSAGES, before.c_str());
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(german);
    EXPECT_EQ(inGerman, expected) << "German";
}

// A server that takes the connection and never answers, or stops answering in the middle of a
// session, gives a status within the time-out; meanwhile the other clients of the process work on.
TEST_F(ServerMode, ASilentServerGivesAStatusWithinTheTimeOut)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &alen), 0);
    const std::string port = std::to_string(ntohs(addr.sin_port));
    {
        qktest::TempFolder dir;
        writeLink(dir.path(), "conninfo = host=127.0.0.1 port=" + port + " dbname=x connect_timeout=2\nfolder = a\n");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.create(dir.file("A.DAT"), journalSpec()), 3014);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(1900));
        EXPECT_LT(took, std::chrono::seconds(5)) << "the connect time-out of the connection file";
    }
    ::close(listener);

    // A server process that stops answering: the folder's statement time-out of one second.
    writeLink(tmp.path(), "conninfo = " + tmp.connection() + "\nfolder = main\nstatement_timeout = 1\n");
    const QString path = tmp.file("A.DAT");
    ASSERT_EQ(client.create(path, journalSpec()), 0);
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(f.insert(idValue(1, 1)), 0);
    PGconn* admin = PQconnectdb(tmp.connection().c_str());
    PGresult* r = PQexec(admin, "SELECT pid FROM pg_stat_activity WHERE application_name LIKE 'mkengine %'");
    ASSERT_EQ(PQntuples(r), 1) << "the client's one session";
    const pid_t backend = pid_t(std::atoi(PQgetvalue(r, 0, 0)));
    PQclear(r);
    PQfinish(admin);
    qktest::TempFolder localDir;
    const QString local = localDir.file("L.DAT");
    Client other(2);
    ASSERT_EQ(other.create(local, journalSpec()), 0);
    File l(other);
    ASSERT_EQ(l.open(local), 0);
    ASSERT_EQ(::kill(backend, SIGSTOP), 0);
    std::atomic<bool> waiting{true};
    std::chrono::steady_clock::duration otherTook{};
    std::thread meanwhile([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(l.insert(idValue(1, 1)), 0);
        otherTook = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(waiting.load()) << "while the first client still waits";
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(getEqual(f, 1), 3019);
    waiting = false;
    const auto took = std::chrono::steady_clock::now() - start;
    meanwhile.join();
    ::kill(backend, SIGCONT);
    EXPECT_LT(took, std::chrono::seconds(6));
    EXPECT_LT(otherTook, std::chrono::seconds(1)) << "the engine's lock is not held across the wait";
    EXPECT_EQ(getEqual(f, 1), 0) << "the next call reconnects";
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
            ASSERT_EQ(f.insert(idValue(w, 0)), 0) << "one counter record per writer";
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
                st = g.insert(idValue(1000 * w + i, w));
            st = st ? st : getEqual(g, w);
            st = st ? st : g.update(idValue(w, kRecords));
            self.send(st ? char(st) : 'U');
            self.receive();  // every writer has changed its own record
            // The record of another writer's open transaction is held: refused at once.
            st = st ? st : getEqual(g, w % kWriters + 1);
            const int16_t other = st ? -1 : g.update(idValue(w % kWriters + 1, -1));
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
    ASSERT_EQ(fa.insert(idValue(1, 1)), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(fa.insert(idValue(2, 2)), 0);
    ASSERT_EQ(fb.insert(idValue(2, 2)), 0);
    TestServer& server = TestServer::get();
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(fa.insert(idValue(3, 3)), 3006) << "the session is gone";
    EXPECT_EQ(fb.insert(idValue(3, 3)), 3006) << "and with it the transaction";
    EXPECT_EQ(client.end(), 3006) << "nothing was committed";
    EXPECT_EQ(getEqual(fa, 1), 3014) << "no server to reconnect to";
    ASSERT_TRUE(server.start());
    EXPECT_EQ(getEqual(fa, 1), 0) << "the open file reconnects";
    EXPECT_EQ(getEqual(fa, 2), 4);
    EXPECT_EQ(fa.records(), 1);
    EXPECT_EQ(fb.records(), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(fa.insert(idValue(2, 2)), 0);
    ASSERT_EQ(fb.insert(idValue(2, 2)), 0);
    ASSERT_EQ(client.end(), 0);
    EXPECT_EQ(fb.records(), 1);
}

// The values of every record of a file, counted (a walk in physical order).
std::map<int32_t, int> countsByValue(Client& c, const QString& path)
{
    std::map<int32_t, int> out;
    File g(c);
    if (g.open(path) != 0)
        return out;
    for (int16_t st = g.get(33); st == 0; st = g.get(24))
        ++out[i32(g.data(), 4)];
    return out;
}

// The server stops and starts again and again while several writers post vouchers of three
// postings, one of them together with a local file. A voucher answered as committed is there
// once, one answered as not committed is not; so retrying it never posts it twice, and the
// local part is there exactly when the server part is.
TEST_F(ServerMode, CommitsWhoseAnswerIsLostAreReportedTruthfully)
{
    const QString path = tmp.file("JOURNAL.DAT");
    ASSERT_EQ(client.create(path, journalSpec()), 0);
    qktest::TempFolder localDir;
    const QString local = localDir.file("LOCAL.DAT");
    ASSERT_EQ(client.create(local, journalSpec()), 0);
    client.reset();
    const QString stopFile = localDir.file("stop");
    constexpr int kWriters = 6;
    const char* env = std::getenv("MKENGINE_STOP_ROUNDS");
    const int rounds = env && *env ? std::atoi(env) : 12;
    std::vector<std::unique_ptr<Child>> writers;
    for (int w = 1; w <= kWriters; ++w)
        writers.push_back(std::make_unique<Child>([&, w](Child& self) {
            Client c(1);
            File g(c), l(c);
            if (g.open(path) || (w == 1 && l.open(local))) {
                self.send('E');
                return;
            }
            self.send('O');
            std::FILE* out = std::fopen(localDir.file("w" + QString::number(w)).toUtf8().constData(), "w");
            // Each writer's vouchers and postings in a range of its own, wide enough for a fast
            // machine: a writer that ran into the next one's range counted its vouchers twice.
            int32_t posting = w * 100000000;
            for (int32_t v = w * 10000000; !QFileInfo::exists(stopFile); ++v)
                for (;;) {
                    int16_t st = c.begin();
                    for (int k = 0; k < 3 && !st; ++k)
                        st = g.insert(idValue(++posting, v));
                    if (!st && w == 1)
                        st = l.insert(idValue(++posting, v));
                    if (st) {
                        c.abort();
                        // a writer whose server stays away still ends when told to stop
                        if (QFileInfo::exists(stopFile))
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        continue;  // not sent to COMMIT: nothing to tell
                    }
                    st = c.end();
                    std::fprintf(out, "%d %d\n", v, st);
                    if (st != 3006)
                        break;  // committed, or an answer the test does not expect
                }
            std::fprintf(out, "resolved %llu\n", static_cast<unsigned long long>(MkEngineCommitsResolved()));
            std::fclose(out);
            self.send('D');
        }));
    for (auto& w : writers)
        ASSERT_EQ(w->receive(), 'O');
    TestServer& server = TestServer::get();
    for (int i = 0; i < rounds; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 37 * (i % 5)));
        ASSERT_TRUE(server.stop());
        ASSERT_TRUE(server.start());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QFile(stopFile).open(QIODevice::WriteOnly);
    for (auto& w : writers)
        EXPECT_EQ(w->receive(), 'D');
    const std::map<int32_t, int> onServer = countsByValue(client, path), locally = countsByValue(client, local);
    uint64_t resolved = 0;
    int committed = 0, lost = 0;
    for (int w = 1; w <= kWriters; ++w) {
        QFile f(localDir.file("w" + QString::number(w)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        std::map<int32_t, int> answers;  // the last answer per voucher
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            if (parts[0] == "resolved")
                resolved += parts[1].toULongLong();
            else
                answers[parts[0].toInt()] = parts[1].toInt();
        }
        for (const auto& [voucher, st] : answers) {
            SCOPED_TRACE("voucher " + std::to_string(voucher));
            ASSERT_EQ(st, 0) << "every voucher was retried until it committed";
            const auto at = onServer.find(voucher);
            EXPECT_EQ(at == onServer.end() ? 0 : at->second, 3) << "posted once, with all its postings";
            if (w == 1) {
                const auto l = locally.find(voucher);
                EXPECT_EQ(l == locally.end() ? 0 : l->second, 1) << "the local part with the server part";
            }
            ++committed;
        }
        f.seek(0);
        lost += int(f.readAll().count(" 3006\n"));
    }
    int vouchers = 0;
    for (const auto& [voucher, n] : onServer)
        vouchers += n / 3;
    EXPECT_EQ(vouchers, committed) << "no voucher the writers did not see committed";
    EXPECT_GT(resolved, 0u) << "some stop fell between a COMMIT and its answer (" << lost << " not committed)";
}

// What another workstation's session gets of a file's advisory locks (the open lock on
// 2^40 + id, a record's on (id, position)); it keeps a shared open lock it got.
struct OtherWorkstation {
    PGconn* c;
    int64_t id = 0;
    OtherWorkstation(const std::string& conninfo, const char* name) : c(PQconnectdb(conninfo.c_str()))
    {
        const std::string q = std::string("SELECT id FROM mkengine.files WHERE name='") + name + "'";
        PGresult* r = PQexec(c, q.c_str());
        if (PQntuples(r) == 1)
            id = std::atoll(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    ~OtherWorkstation() { PQfinish(c); }
    bool ask(const std::string& sql)
    {
        PGresult* r = PQexec(c, sql.c_str());
        const bool got = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
        PQclear(r);
        return got;
    }
    bool opens() { return ask("SELECT pg_try_advisory_lock_shared(" + std::to_string((int64_t(1) << 40) | id) + ")"); }
    bool locksRecord(int rec)
    {
        const std::string key = std::to_string(id) + "," + std::to_string(rec);
        const bool got = ask("SELECT pg_try_advisory_lock(" + key + ")");
        if (got)
            ask("SELECT pg_advisory_unlock(" + key + ")");
        return got;
    }
};

// The server restarts: an exclusive open and a record lock are taken again by the reconnect,
// so another workstation still cannot open the file or lock the record. Where that workstation
// was first, the file answers 3006 until it is closed, never losing the open silently.
TEST_F(ServerMode, ExclusiveOpensAndRecordLocksOutliveAReconnectOrFailLoudly)
{
    const QString path = tmp.file("A.DAT");
    ASSERT_EQ(client.create(path, journalSpec()), 0);
    File f(client);
    ASSERT_EQ(f.open(path, -4), 0);
    ASSERT_EQ(f.insert(idValue(1, 1)), 0);
    ASSERT_EQ(f.insert(idValue(2, 2)), 0);
    ASSERT_EQ(getEqual(f, 2, 100), 0) << "a single record lock";
    TestServer& server = TestServer::get();
    {
        OtherWorkstation other(tmp.connection(), "A.DAT");
        ASSERT_NE(other.id, 0);
        EXPECT_FALSE(other.opens());
        EXPECT_FALSE(other.locksRecord(2));
    }
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(getEqual(f, 1), 3006) << "the broken connection is told once";
    EXPECT_EQ(getEqual(f, 1), 0) << "the reconnect";
    {
        OtherWorkstation other(tmp.connection(), "A.DAT");
        EXPECT_FALSE(other.opens()) << "the exclusive open was taken again";
        EXPECT_FALSE(other.locksRecord(2)) << "and the record lock";
        EXPECT_TRUE(other.locksRecord(1));
    }
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    OtherWorkstation first(tmp.connection(), "A.DAT");
    ASSERT_TRUE(first.opens()) << "the other workstation opens before this one reconnects";
    EXPECT_EQ(getEqual(f, 1), 3006);
    EXPECT_EQ(getEqual(f, 1), 3006) << "the exclusive open is lost: the file answers so until it is closed";
    EXPECT_EQ(f.insert(idValue(3, 3)), 3006);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(f.open(path, -4), 85) << "the other workstation has it open";
    ASSERT_EQ(f.open(path), 0);
    EXPECT_EQ(f.records(), 2);
}

// The files the folder's database holds, by their names at create.
std::multiset<std::string> serverFiles(const std::string& conninfo)
{
    std::multiset<std::string> out;
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, "SELECT f.name FROM mkengine.files f WHERE to_regclass('mkengine.r' || f.id) IS NOT NULL");
    for (int i = 0; i < PQntuples(r); ++i)
        out.insert(PQgetvalue(r, 0 + i, 0));
    PQclear(r);
    PQfinish(c);
    return out;
}

// Files the program deleted, replaced or dropped with a backup folder leave no tables behind;
// one deleted while open lives on until its last close, as a deleted local file does.
TEST_F(ServerMode, TheTablesOfDeletedOrReplacedFilesGoAtTheNextCreate)
{
    auto path = [&](const char* n) { return tmp.file(n); };
    for (const char* n : {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "T.DAT"})
        ASSERT_EQ(client.create(path(n), journalSpec()), 0);
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Backup"));
    ASSERT_TRUE(QFile::rename(path("D.DAT"), path("Backup/D.DAT")));
    File open(client);
    ASSERT_EQ(open.open(path("C.DAT")), 0);
    ASSERT_EQ(open.insert(idValue(1, 1)), 0);
    ASSERT_TRUE(QFile::remove(path("A.DAT")));
    ASSERT_EQ(std::rename(path("T.DAT").toUtf8().constData(), path("B.DAT").toUtf8().constData()), 0);
    ASSERT_TRUE(QFile::remove(path("C.DAT")));
    ASSERT_TRUE(QDir(path("Backup")).removeRecursively());
    ASSERT_EQ(client.create(path("E.DAT"), journalSpec()), 0);
    EXPECT_EQ(serverFiles(tmp.connection()), std::multiset<std::string>({"C.DAT", "E.DAT", "T.DAT"}));
    EXPECT_EQ(open.insert(idValue(2, 2)), 0) << "the open file works on";
    EXPECT_EQ(open.records(), 2);
    client.reset();
    ASSERT_EQ(client.create(path("E.DAT"), journalSpec()), 0) << "replaced by a create";
    EXPECT_EQ(serverFiles(tmp.connection()), std::multiset<std::string>({"E.DAT", "T.DAT"}));
}

// A copied folder (hard links kept) opens none of the records, and deleting in the copy never
// touches the original's.
TEST_F(ServerMode, ACopiedFolderIsNoCopyOfTheRecords)
{
    const QString a = tmp.file("A.DAT");
    ASSERT_EQ(client.create(a, journalSpec()), 0);
    {
        File f(client);
        ASSERT_EQ(f.open(a), 0);
        ASSERT_EQ(f.insert(idValue(1, 1)), 0);
    }
    client.reset();
    qktest::TempFolder copy;
    ASSERT_EQ(QProcess::execute("cp", {"-a", tmp.path() + "/.", copy.path()}), 0);
    File f(client);
    EXPECT_EQ(f.open(copy.file("A.DAT")), 2);
    ASSERT_TRUE(QFile::remove(copy.file("A.DAT")));
    ASSERT_EQ(client.create(copy.file("B.DAT"), journalSpec()), 0) << "sweeps the copy";
    ASSERT_EQ(f.open(a), 0);
    EXPECT_EQ(f.records(), 1);
}

// What a reader sees of a file: each key's order with the records' positions and bytes.
std::vector<std::string> everything(File& f, std::initializer_list<int8_t> keys)
{
    std::vector<std::string> out;
    for (int8_t k : keys) {
        f.keyNo = k;
        int16_t st = f.get(12, 70000);
        for (; st == 0; st = f.get(6, 70000)) {
            const auto d = f.data();
            out.push_back(std::to_string(f.position()) + ":" + std::string(d.begin(), d.end()));
        }
        out.push_back("end " + std::to_string(st));
    }
    return out;
}

int runTool(const QStringList& args)
{
    return QProcess::execute(QCoreApplication::applicationDirPath() + "/dbmove", args);
}

// dbmove never writes a secret into the folder: it refuses and says where it belongs.
TEST_F(ServerMode, DbmoveRefusesAConnectionStringWithASecret)
{
    qktest::TempFolder folder;
    const QString a = folder.file("A.DAT");
    ASSERT_EQ(client.create(a, journalSpec()), 0);
    client.reset();
    const QString passfile = folder.file("pw");
    for (const QString& secret : {QStringLiteral(" password=geheim"), QStringLiteral(" sslpassword=geheim"),
                                  " passfile=" + passfile}) {
        SCOPED_TRACE(secret.toStdString());
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/dbmove",
                   {"to-server", folder.path(), QString::fromStdString(tmp.connection()) + secret, "moved"});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 1);
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(said.contains("pgpass") && said.contains("PGPASSWORD")) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.file(".mkengine.server")));
        EXPECT_GT(QFileInfo(a).size(), 4096) << "the file stays local";
    }
}

// Server files no folder names any more: of a create whose answer was lost (the catalogue
// row committed, the name never placed) and of a folder deleted whole. The sweep lists them,
// drops them with --drop, and leaves every file of the folders it is given.
TEST_F(ServerMode, DbmoveListsAndDropsTheServerFilesOfLostCreatesAndDeletedFolders)
{
    for (const char* n : {"A.DAT", "B.DAT", "LOST.DAT"})
        ASSERT_EQ(client.create(tmp.file(n), journalSpec()), 0);
    ASSERT_TRUE(tmp.subfolder("sub"));
    ASSERT_EQ(client.create(tmp.file("sub/S.DAT"), journalSpec()), 0) << "a folder inside with its own name";
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Backup"));
    ASSERT_TRUE(QFile::rename(tmp.file("B.DAT"), tmp.file("Backup/B.DAT"))) << "a file the program moved aside";
    qktest::TempFolder gone;
    writeLink(gone.path(), "conninfo = " + tmp.connection() + "\nfolder = gone\n");
    ASSERT_EQ(client.create(gone.file("G.DAT"), journalSpec()), 0);
    File open(client);
    ASSERT_EQ(open.open(tmp.file("A.DAT")), 0);
    // The lost create: its name and its anchor are gone, its row and tables stay.
    int64_t lost = 0;
    {
        OtherWorkstation w(tmp.connection(), "LOST.DAT");
        lost = w.id;
    }
    ASSERT_NE(lost, 0);
    ASSERT_TRUE(QFile::remove(tmp.file(".mkengine.files/" + QString::number(lost))));
    ASSERT_TRUE(QFile::remove(tmp.file("LOST.DAT")));
    ASSERT_TRUE(QDir(gone.path()).removeRecursively());
    auto tool = [&](const QStringList& args, QString* out) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/dbmove", args);
        p.waitForFinished(60000);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString said;
    EXPECT_EQ(tool({"orphans", tmp.path()}, &said), 0);
    EXPECT_TRUE(said.contains("main/LOST.DAT") && said.contains("gone/G.DAT") && said.contains("2 orphans"))
        << said.toStdString();
    EXPECT_EQ(serverFiles(tmp.connection()).size(), 5u) << "listing drops nothing";
    EXPECT_EQ(tool({"orphans", "--drop", tmp.path()}, &said), 0) << said.toStdString();
    EXPECT_EQ(serverFiles(tmp.connection()), std::multiset<std::string>({"A.DAT", "B.DAT", "S.DAT"}));
    EXPECT_EQ(open.insert(idValue(1, 1)), 0) << "the open file works on";
    EXPECT_EQ(tool({"orphans", tmp.path()}, &said), 0);
    EXPECT_TRUE(said.contains("0 orphans")) << said.toStdString();
}

TEST_F(ServerMode, DbmoveTakesAFolderToTheServerAndBackKeepingEveryRecord)
{
    qktest::TempFolder folder;
    const QString a = folder.file("KUNDEN.DAT"), t = folder.file("TEXTE.DAT");
    // Record: id (unique), group (duplicates), value (duplicates, not indexed when 0).
    ASSERT_EQ(client.create(a, makeSpec(16, {{{1, 4, MK_KEY_MODIFIABLE, 1}},
                                             {{5, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE, 1}},
                                             {{9, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE | MK_KEY_NULL_ALL, 1, 0}}})), 0);
    ASSERT_EQ(client.create(t, makeSpec(8, {{{1, 4, 0, 1}}}, MK_FILE_VARIABLE)), 0);
    {
        File f(client), g(client);
        ASSERT_EQ(f.open(a), 0);
        for (int32_t id = 1; id <= 20; ++id) {
            std::vector<uint8_t> r(16, 0);
            const int32_t group = id % 3, value = id % 4;
            std::memcpy(r.data(), &id, 4);
            std::memcpy(r.data() + 4, &group, 4);
            std::memcpy(r.data() + 8, &value, 4);
            ASSERT_EQ(f.insert(r), 0);
        }
        ASSERT_EQ(getEqual(f, 3), 0);
        auto r = f.data();
        r[4] = 1;  // record 3 goes to the end of group 1's chain
        ASSERT_EQ(f.update(r), 0);
        ASSERT_EQ(getEqual(f, 5), 0);
        ASSERT_EQ(f.remove(), 0);
        ASSERT_EQ(g.open(t), 0);
        std::vector<uint8_t> text(40000, 'x');
        std::memcpy(text.data(), "\x07\0\0\0", 4);
        ASSERT_EQ(g.insert(text), 0);
        int32_t len = 8;
        uint8_t owner[] = "geheim";
        ASSERT_EQ(client.call(29, f.pos, nullptr, &len, owner, 7, 1), 0) << "an owner, read-only without it";
        client.reset();
    }
    auto look = [&](std::vector<std::string>* out) {
        File f(client), g(client), ro(client);
        ASSERT_EQ(f.open(a, 0, "geheim"), 0);
        ASSERT_EQ(g.open(t), 0);
        ASSERT_EQ(ro.open(a), 0);
        EXPECT_EQ(ro.insert(std::vector<uint8_t>(16, 9)), 46) << "without the owner's name: read-only";
        *out = everything(f, {0, 1, 2});
        const auto texts = everything(g, {0});
        out->insert(out->end(), texts.begin(), texts.end());
        client.reset();
    };
    std::vector<std::string> before, onServer, back;
    look(&before);
    ASSERT_EQ(runTool({"to-server", folder.path(), QString::fromStdString(tmp.connection()), "moved"}), 0);
    EXPECT_TRUE(QFileInfo::exists(folder.file(".mkengine.server")));
    EXPECT_LT(QFileInfo(a).size(), 4096) << "the records live on the server now, a placeholder under the name";
    look(&onServer);
    EXPECT_EQ(onServer, before);
    {
        File f(client);
        ASSERT_EQ(f.open(a, 0, "geheim"), 0);
        std::vector<uint8_t> r(16, 0);
        r[0] = 99;
        ASSERT_EQ(f.insert(r), 0);
        EXPECT_GT(f.position(), 20u) << "new positions continue behind the moved ones";
        client.reset();
    }
    look(&onServer);
    EXPECT_EQ(runTool({"to-server", folder.path(), QString::fromStdString(tmp.connection()), "moved"}), 1)
        << "a server folder is not moved again";
    ASSERT_EQ(runTool({"to-local", folder.path()}), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.file(".mkengine.server")));
    look(&back);
    EXPECT_EQ(back, onServer);
}

// The program's backup of a server folder copies every file into a local file of its name, read
// in one server transaction: the copy opens as a local file with every record, key order and
// owner of the server's, and the server's files stay as they were. The restore's counterpart
// drops a folder's server files with their placeholders.
TEST_F(ServerMode, AServerFoldersCopyForTheBackupOpensLocallyWithEveryRecordAndDroppingRemovesTheTables)
{
    qktest::TempFolder folder, kopie;
    const QString a = folder.file("KUNDEN.DAT"), t = folder.file("TEXTE.DAT");
    ASSERT_EQ(client.create(a, makeSpec(16, {{{1, 4, MK_KEY_MODIFIABLE, 1}}, {{5, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE, 1}}})), 0);
    ASSERT_EQ(client.create(t, makeSpec(8, {{{1, 4, 0, 1}}}, MK_FILE_VARIABLE)), 0);
    {
        File f(client), g(client);
        ASSERT_EQ(f.open(a), 0);
        for (int32_t id = 1; id <= 30; ++id) {
            std::vector<uint8_t> r(16, 0);
            const int32_t group = id % 4;
            std::memcpy(r.data(), &id, 4);
            std::memcpy(r.data() + 4, &group, 4);
            ASSERT_EQ(f.insert(r), 0);
        }
        ASSERT_EQ(getEqual(f, 7), 0);
        ASSERT_EQ(f.remove(), 0);
        ASSERT_EQ(g.open(t), 0);
        std::vector<uint8_t> text(30000, 'y');
        std::memcpy(text.data(), "\x05\0\0\0", 4);
        ASSERT_EQ(g.insert(text), 0);
        int32_t len = 8;
        uint8_t owner[] = "geheim";
        ASSERT_EQ(client.call(29, f.pos, nullptr, &len, owner, 7, 1), 0);
        client.reset();
    }
    ASSERT_EQ(runTool({"to-server", folder.path(), QString::fromStdString(tmp.connection()), "gesichert"}), 0);
    const auto look = [&](const QString& ordner, std::vector<std::string>* out) {
        File f(client), g(client), ro(client);
        ASSERT_EQ(f.open(ordner + "/KUNDEN.DAT", 0, "geheim"), 0);
        ASSERT_EQ(g.open(ordner + "/TEXTE.DAT"), 0);
        ASSERT_EQ(ro.open(ordner + "/KUNDEN.DAT"), 0);
        EXPECT_EQ(ro.insert(std::vector<uint8_t>(16, 9)), 46) << "without the owner's name: read-only";
        *out = everything(f, {0, 1});
        const auto texts = everything(g, {0});
        out->insert(out->end(), texts.begin(), texts.end());
        client.reset();
    };
    std::vector<std::string> server, kopiert, danach;
    look(folder.path(), &server);
    ASSERT_GT(server.size(), size_t(29 * 2)) << "both keys of the 29 records and the text";
    char namen[256] = {}, text[512] = {};
    ASSERT_EQ(MkEngineFolderCopyOut(QFile::encodeName(folder.path()).constData(), QFile::encodeName(kopie.path()).constData(), namen,
                                    sizeof namen, text, sizeof text),
              0)
        << text;
    std::set<std::string> liste;
    for (const QByteArray& n : QByteArray(namen).split('\n'))
        if (!n.isEmpty())
            liste.insert(n.toStdString());
    EXPECT_EQ(liste, (std::set<std::string>{"KUNDEN.DAT", "TEXTE.DAT"}));
    EXPECT_EQ(MkEngineIsServerFile(QFile::encodeName(a).constData()), 1);
    EXPECT_EQ(MkEngineIsServerFile(QFile::encodeName(kopie.file("KUNDEN.DAT")).constData()), 0);
    EXPECT_GT(QFileInfo(kopie.file("KUNDEN.DAT")).size(), 4096) << "the copy holds the records";
    EXPECT_FALSE(QFileInfo::exists(kopie.file(".mkengine.server")));
    look(kopie.path(), &kopiert);
    EXPECT_EQ(kopiert, server);
    look(folder.path(), &danach);
    EXPECT_EQ(danach, server) << "the server's files as they were";

    // dropped: the placeholders go, and no table of the folder is left in the database
    ASSERT_EQ(MkEngineFolderDrop(QFile::encodeName(folder.path()).constData(), text, sizeof text), 0) << text;
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(t));
    PGconn* c = PQconnectdb(tmp.connection().c_str());
    PGresult* r = PQexec(c, "SELECT count(*) FROM mkengine.files WHERE folder='gesichert'");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "0") << "no table of the folder is left in the catalogue";
    PQclear(r);
    PQfinish(c);
}

}  // namespace
