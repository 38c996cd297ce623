// The replication store on a real engine: the transaction file's bytes against the file format
// (read apart from the store: the head by offset, the body through libbz2 itself), headers that
// commit and roll back with the caller's transaction together with the books of another folder,
// the time-out of changes made outside a transaction, and the lookup's judgement of live and dead
// writers.

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"
#include "plugins/mirrax/core/RepStore.h"

#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DExpImpKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DReplicationBase.h"

#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/schema/DBUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "base/utils/LogUtils.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace DReplicationKl;

namespace {

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed size
// or content check in the caller.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The body of a transaction file unpacked by libbz2 directly.
QByteArray Unpack(const QByteArray& file)
{
    // The output buffer holds 1 MiB, so a body that unpacks to more makes libbz2 return an error
    // and the check on rc fails. len goes in as the capacity and comes back as the real length, to
    // which the buffer is then cut.
    QByteArray out(1 << 20, '\0');
    unsigned len = unsigned(out.size());
    QByteArray in = file.mid(RepFormat::HeadSize);
    const int rc = BZ2_bzBuffToBuffDecompress(out.data(), &len, in.data(), unsigned(in.size()), 0, 0);
    EXPECT_EQ(rc, BZ_OK);
    out.resize(int(len));
    return out;
}

// One change as it lies in the body: length-prefixed dictionary name, table number, operation
// byte, length-prefixed data. The name stays in raw bytes so that its encoding can be checked too.
struct Entry {
    QByteArray dict;
    int16_t table;
    uint8_t op;
    QByteArray data;
};

// The change entries of a body, read by the byte layout of the format.
std::vector<Entry> Entries(const QByteArray& body)
{
    // Walks the body with a byte offset; integers are little-endian and nothing is padded. An
    // entry for "Mandant" with 10 bytes of data takes 4 + 7 + 2 + 1 + 4 + 10 = 28 bytes, so the
    // next entry starts at offset 28.
    std::vector<Entry> v;
    int p = 0;
    while (p < body.size()) {
        Entry e;
        const int32_t n = qFromLittleEndian<int32_t>(body.constData() + p);
        p += 4;
        e.dict = body.mid(p, n);
        p += n;
        e.table = qFromLittleEndian<int16_t>(body.constData() + p);
        p += 2;
        e.op = uint8_t(body.at(p));
        p += 1;
        const int32_t len = qFromLittleEndian<int32_t>(body.constData() + p);
        p += 4;
        e.data = body.mid(p, len);
        p += len;
        v.push_back(e);
    }
    // The last entry must end exactly at the end of the body. A length field that reaches too far
    // would leave p beyond it, since mid() shortens its result without an error.
    EXPECT_EQ(p, body.size());
    return v;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own temporary folder
// and an empty replication database. The open database, the current user and the temporary file
// counter are global state, however, and have to be put back.
class ReplikationsSpeicher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment and the settings folder are set before the data model units start and
        // the database is opened, so both are in place for whatever reads them during the opening.
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        rep = DReplication::RepFolder(tmp.file(QStringLiteral("client")));
        DReplication::OpenDB(rep);
        // The headers carry this user: 7 once a transaction is committed, and the complement ~7 =
        // -8 while it is open. The expectations below rest on this value.
        CurrentUserID = 7;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test at once, possibly between BeginTransaction and
        // EndTransaction. The abort comes first so that the database is not closed with that
        // transaction still open.
        AbortAnyTransaction();
        DReplication::CloseDB();
        FinalizeDataModelUnits();
        CurrentUserID = 0;
    }
    QStringList Files(const QString& pattern) const { return QDir(rep).entryList({pattern}, QDir::Files); }
    // Returns ID and user of each header in the order of the record walk. Tests use back() for the
    // newest header, which relies on that order being ascending by ID.
    static std::vector<std::pair<int32_t, int32_t>> Headers()
    {
        std::vector<std::pair<int32_t, int32_t>> v;
        TTransaction t;
        // With these codes filtered, an empty table or the end of the walk shows in status() and
        // ends the loop. Status 4 is what reading an absent record leaves, as the check on a
        // removed subscriber further down shows.
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            v.emplace_back(t.fID, t.fUser_ID);
        return v;
    }
    // Inserts the subscriber in a transaction of its own and returns the ID that the record holds
    // after the insert.
    static int32_t NewSubscriber(const QString& queue)
    {
        TSubscriber s;
        s.Init();
        s.SRep_Queue(queue);
        ::BeginTransaction();
        s.GetPB()->Insert();
        ::EndTransaction();
        return s.fID;
    }
    // Runs the event loop until done() or the time is up.
    static bool Await(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        // Asked once more after the loop, so a condition that came true during the last pass still
        // counts even though the time is up.
        return done();
    }
    qktest::TempFolder tmp;
    // Ends with a separator, because the tests append file names to it directly.
    QString rep;
};

} // namespace

TEST_F(ReplikationsSpeicher, NamesAreUpperCaseHexadecimalWithTheCounterInTemporaryNames)
{
    // 26 is 1A in hexadecimal, padded to eight digits. A negative ID is written as its 32-bit
    // pattern, so -1 becomes FFFFFFFF and not a signed number.
    EXPECT_EQ(TRepStore::MakeTXName(26), QStringLiteral("T#0000001A"));
    EXPECT_EQ(TRepStore::MakeTXName(-1), QStringLiteral("T#FFFFFFFF"));
    EXPECT_EQ(TRepStore::MakeFilepath(26, true), rep + QStringLiteral("0000001A.ztx"));
    // The counter is shared by all stores in the process, so its value is kept here and put back
    // at the end of the test.
    const int32_t before = TRepStore::TempCounter();
    TRepStore::SetTempCounter(3);
    EXPECT_EQ(TRepStore::MakeFilepath(26, false), rep + QStringLiteral("0000001A-00000003.tmp"));
    TRepStore::SetTempCounter(before);
}

TEST_F(ReplikationsSpeicher, ACommittedTransactionIsOneFileInTheFormatAndACommittedHeader)
{
    TRepStore store;
    // The explicit length of 10 matters: the data contains a zero byte, at which the constructor
    // would otherwise stop. The zero and the 0xff also show that data passes through the file
    // unchanged.
    const QByteArray image("\x01\x02\x03\x00\xff rest", 10);
    const QByteArray key("\x2a\x00\x00\x00", 4);
    ::BeginTransaction();
    store.NewTransaction(4711, false, ckTransaction);
    // The ID has to be taken now, because Commit clears the store's header and it is 0 from then
    // on.
    const int32_t id = store.header().fID;
    ASSERT_GT(id, 0);
    // While it is written: the temporary file with the open marker, the header open for user 7.
    const QStringList temp = Files(QStringLiteral("*.tmp"));
    ASSERT_EQ(temp.size(), 1);
    EXPECT_TRUE(temp.first().startsWith(RepFormat::Hex8(id) + u'-'));
    EXPECT_EQ(ReadAll(rep + temp.first()).left(22), QByteArray("Pelkit Replication ###"));
    store.WriteChange(QStringLiteral("Mandant"), 17, 0, image);
    store.WriteChange(QStringLiteral("Größe"), 3, 2, key);
    // The store finishes its file first and the engine commits afterwards, so a committed header
    // does not appear before its file is complete.
    store.Commit();
    ::EndTransaction();

    EXPECT_TRUE(Files(QStringLiteral("*.tmp")).isEmpty());
    const QByteArray file = ReadAll(store.MakeFilepath(id, true));
    ASSERT_GT(file.size(), RepFormat::HeadSize);
    EXPECT_EQ(file.left(22), QByteArray("Pelkit Replication 000"));
    // The head is 22 bytes of marker, two bytes for the number given to NewTransaction and one
    // byte for the kind, 25 in all. 4711 is 0x1267 and is stored as the bytes 67 12.
    EXPECT_EQ(qFromLittleEndian<int16_t>(file.constData() + 22), 4711);
    EXPECT_EQ(uint8_t(file.at(24)), uint8_t(ckTransaction));
    EXPECT_EQ(file.mid(25, 4), QByteArray("BZh9")); // a bzip2 stream of block size 9
    const std::vector<Entry> e = Entries(Unpack(file));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].dict, QByteArray("Mandant"));
    EXPECT_EQ(e[0].table, 17);
    EXPECT_EQ(e[0].op, 0);
    EXPECT_EQ(e[0].data, image);
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow, and
    // the letter e would become part of \xdf.
    EXPECT_EQ(e[1].dict, QByteArray("Gr\xf6\xdf" "e")); // the ANSI code page, a byte per letter
    EXPECT_EQ(e[1].op, 2);
    EXPECT_EQ(e[1].data, key);

    ASSERT_EQ(Headers().size(), 1u);
    // The positive 7 marks the header as committed; an open one would show -8.
    EXPECT_EQ(Headers()[0], std::make_pair(id, int32_t(7)));
    TTransaction t;
    t.SetKeyID(id);
    t.GetPB()->Curr();
    EXPECT_EQ(t.LDate(), TDateTime::Today());
    EXPECT_EQ(store.header().fID, 0);
}

TEST_F(ReplikationsSpeicher, AHeaderCommitsAndRollsBackTogetherWithTheBooksOfAnotherFolder)
{
    DExpImp::OpenDB(tmp.file(QStringLiteral("books")) + u'/');
    // Counts the rows by walking the table, so it reads the state of the other folder as the
    // engine shows it at the moment of the call.
    auto bookRows = [] {
        DExpImpKl::TExpImpKopf k;
        k.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            ++n;
        return n;
    };
    // Inserts one row inside whatever transaction the caller has open. The number fills both the
    // table field and the key text, which keeps the row of the rollback and the row of the commit
    // distinct.
    auto book = [](int16_t table) {
        DExpImpKl::TExpImpKopf k;
        k.Init();
        k.fTable_ID = table;
        k.SPK(QString::number(table));
        k.GetPB()->Insert();
    };
    {
        TRepStore store;
        // The engine's rollback: the store throws its file away, the engine the header and the row.
        ::BeginTransaction();
        book(1);
        store.NewTransaction(1, false, ckTransaction);
        store.WriteChange(QStringLiteral("ExpImp"), 1, 0, QByteArray("row"));
        EXPECT_EQ(Files(QStringLiteral("*.tmp")).size(), 1);
        // Both calls are needed: the store's removes the temporary file, which the engine knows
        // nothing of, and the engine's takes back the header and the book row.
        store.AbortTransaction();
        ::AbortTransaction();
        EXPECT_TRUE(Headers().empty());
        EXPECT_EQ(bookRows(), 0);
        EXPECT_TRUE(Files(QStringLiteral("*.tmp")).isEmpty());
        EXPECT_TRUE(Files(QStringLiteral("*.ztx")).isEmpty());

        // The commit: the file is finished before the engine commits both folders.
        ::BeginTransaction();
        book(2);
        store.NewTransaction(1, false, ckTransaction);
        store.WriteChange(QStringLiteral("ExpImp"), 1, 0, QByteArray("row"));
        store.Commit();
        ::EndTransaction();
    }
    // One header and one row prove that the second round was kept and that nothing of the aborted
    // first round came back with it.
    ASSERT_EQ(Headers().size(), 1u);
    EXPECT_EQ(Headers()[0].second, 7);
    EXPECT_EQ(bookRows(), 1);
    // The expected name is built from the header that was found, which ties the only finished file
    // to the only header.
    EXPECT_EQ(Files(QStringLiteral("*.ztx")), QStringList {RepFormat::Hex8(Headers()[0].first) + QStringLiteral(".ztx")});
    DExpImp::CloseDB();
}

TEST_F(ReplikationsSpeicher, ATransactionWithoutChangesLeavesNeitherFileNorHeader)
{
    TRepStore store;
    // The first pass runs inside the caller's transaction, the second as an implicit one that the
    // store commits by itself. The value appended to the checks tells which pass failed.
    for (bool inTransaction : {true, false}) {
        if (inTransaction)
            ::BeginTransaction();
        store.NewTransaction(1, !inTransaction, ckTransaction);
        // No WriteChange came before, so this Commit has to drop the temporary file and the header
        // instead of finishing them.
        store.Commit();
        if (inTransaction)
            ::EndTransaction();
        EXPECT_TRUE(Headers().empty()) << inTransaction;
        EXPECT_TRUE(Files(QStringLiteral("*.tmp")).isEmpty()) << inTransaction;
        EXPECT_TRUE(Files(QStringLiteral("*.ztx")).isEmpty()) << inTransaction;
    }
}

TEST_F(ReplikationsSpeicher, ChangesOutsideATransactionAreCommittedByTheTimeOutInOneFile)
{
    TRepStore store;
    store.NewTransaction(2, true, ckTransaction);
    const int32_t id = store.header().fID;
    store.WriteChange(QStringLiteral("Mandant"), 5, 1, QByteArray("first"));
    // The header is committed at once, open and in the writer's complement.
    ASSERT_EQ(Headers().size(), 1u);
    // ~7 is -8. The sign tells an open header from a committed one, and the user can still be
    // recovered from it.
    EXPECT_EQ(Headers()[0].second, ~int32_t(7));
    EXPECT_EQ(store.transaction(), nullptr); // an open header is not shippable
    store.WriteChange(QStringLiteral("Mandant"), 5, 1, QByteArray("second"));
    QElapsedTimer clock;
    clock.start();
    // The store commits only once the time-out is delivered, which needs the event loop that Await
    // runs. The header's user then changes from -8 to 7.
    ASSERT_TRUE(Await([&] { return !Headers().empty() && Headers()[0].second == 7; }, 15000));
    // The clock starts after the second write, when the wait may already be running, so one second
    // of slack is allowed at the lower end.
    EXPECT_GE(clock.elapsed(), TRepStore::ImplicitTimeOutMS - 1000);
    EXPECT_EQ(store.header().fID, 0);
    const std::vector<Entry> e = Entries(Unpack(ReadAll(TRepStore::MakeFilepath(id, true))));
    // The second write joined the transaction that was already open, so both changes are in one
    // file and in the order they were written.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].data, QByteArray("first"));
    EXPECT_EQ(e[1].data, QByteArray("second"));
    ASSERT_NE(store.transaction(), nullptr);
    EXPECT_EQ(store.transaction()->fID, id);
}

TEST_F(ReplikationsSpeicher, TheTimeOutThreadReportsOnlyTheLastWaitAndACancelStopsIt)
{
    TTimeoutThread t;
    std::vector<int32_t> reported;
    // The report arrives on the application's thread, so the vector needs no lock although the
    // waiting happens in another thread.
    t.onTimeOut = [&](TTimeoutThread* sender, int32_t tx) {
        EXPECT_EQ(sender, &t);
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        reported.push_back(tx);
    };
    t.WaitForTimeOut(50, 5);
    ASSERT_TRUE(Await([&] { return !reported.empty(); }, 3000));
    EXPECT_EQ(reported, std::vector<int32_t> {5});

    reported.clear();
    t.WaitForTimeOut(300, 6);
    // A wait of 0 for transaction 0 cancels the pending one. Events then run for 600 ms, twice the
    // cancelled 300 ms, so a report of 6 would have had time to arrive.
    t.WaitForTimeOut(0, 0);
    Await([] { return false; }, 600);
    EXPECT_TRUE(reported.empty());

    t.WaitForTimeOut(2000, 7);
    // A new wait replaces the one before it: 8 is reported after about 50 ms in place of 7. The
    // further 300 ms would show a repeated report.
    t.WaitForTimeOut(50, 8);
    ASSERT_TRUE(Await([&] { return !reported.empty(); }, 3000));
    Await([] { return false; }, 300);
    EXPECT_EQ(reported, std::vector<int32_t> {8});
}

TEST_F(ReplikationsSpeicher, LookupOpensCommittedFilesAndTellsLiveWritersFromDeadOnes)
{
    TRepStore store;
    ::BeginTransaction();
    store.NewTransaction(3, false, ckTransaction);
    const int32_t first = store.header().fID;
    store.WriteChange(QStringLiteral("Mandant"), 9, 0, QByteArray("x"));
    store.Commit();
    ::EndTransaction();

    // Goes in as the ID to search from and is compared afterwards with the ID that was found.
    int32_t next = 1;
    ASSERT_TRUE(store.LookupTransaction(next));
    EXPECT_EQ(next, first);
    ASSERT_NE(store.stream(), nullptr);
    // The stream delivers the finished file from its first byte, head included, and not just the
    // packed body.
    EXPECT_EQ(store.stream()->readAll(), ReadAll(TRepStore::MakeFilepath(first, true)));
    next = first + 1;
    EXPECT_FALSE(store.LookupTransaction(next));

    // A living writer (another store's open implicit transaction) holds its file locked.
    const int32_t subscriber = NewSubscriber(QStringLiteral("queue"));
    // Created after the subscriber was inserted, so that its list holds that one entry, which the
    // last checks of this test look at.
    TRepStore reader;
    store.NewTransaction(3, true, ckTransaction);
    const int32_t live = store.header().fID;
    store.WriteChange(QStringLiteral("Mandant"), 9, 0, QByteArray("y"));
    next = live;
    QElapsedTimer clock;
    clock.start();
    // The header is open and its file is locked, so the lookup has to leave both alone. The checks
    // that follow find the header still at -8 and the temporary file still there.
    EXPECT_FALSE(reader.LookupTransaction(next));
    EXPECT_LT(clock.elapsed(), 1000); // the writer's lock answers at once
    EXPECT_EQ(Headers().back(), std::make_pair(live, ~int32_t(7)));
    EXPECT_EQ(Files(QStringLiteral("*.tmp")).size(), 1);
    store.AbortTransaction();
    {
        // The header of an implicit transaction was committed when the transaction began. It is
        // removed by hand here so that the cases below start without an open header.
        TTransaction gone;
        gone.SetKeyID(live);
        gone.GetPB()->Curr();
        gone.GetPB()->Remove();
    }

    // A dead writer that finished its file: the header is marked committed and the file ships.
    auto deadHeader = [](int32_t user) {
        TTransaction t;
        t.Init();
        t.fUser_ID = ~user;
        t.GetPB()->Insert();
        return t.fID;
    };
    const int32_t finished = deadHeader(4);
    QFile::copy(TRepStore::MakeFilepath(first, true), TRepStore::MakeFilepath(finished, true));
    next = finished;
    // The first call only repairs the header and still answers false; the second finds it
    // committed and opens the file. The repair restores the writer's own user, -5 back to 4, and
    // not the current user 7.
    EXPECT_FALSE(reader.LookupTransaction(next));
    EXPECT_EQ(Headers().back(), std::make_pair(finished, int32_t(4)));
    EXPECT_TRUE(reader.LookupTransaction(next));
    EXPECT_EQ(next, finished);

    // A dead writer whose file was left unfinished and unlocked: the header goes, the temporary
    // file too, and the subscriber is asked for a full copy instead of missing the changes.
    const int32_t unfinished = deadHeader(5);
    {
        // The inner block closes the file before the lookup. That writes the open marker to disk
        // and leaves nobody holding the file, which is how a dead writer differs from the living
        // one above.
        QFile f(rep + RepFormat::Hex8(unfinished) + QStringLiteral("-00000009.tmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Pelkit Replication ###");
    }
    next = unfinished;
    EXPECT_FALSE(reader.LookupTransaction(next));
    for (const auto& h : Headers())
        EXPECT_NE(h.first, unfinished);
    EXPECT_TRUE(Files(QStringLiteral("*.tmp")).isEmpty());
    TSubscriber s;
    s.SetKeyID(subscriber);
    s.GetPB()->Curr();
    // The request for a full copy must be in the database as well as in the reader's own
    // subscriber list, which the next checks read.
    EXPECT_TRUE(bool(s.fBootstrap));
    ASSERT_EQ(reader.subscriberCount(), 1);
    EXPECT_TRUE(bool(reader.subscriber(0)->fBootstrap));
}

TEST_F(ReplikationsSpeicher, SubscribersKeepTheirQueueNameAndProgress)
{
    // Longer than the field on purpose. Of the 300 letters 253 are kept, at indexes 0 to 252, and
    // index 253 holds the terminating zero.
    const QString longName(300, u'q');
    const int32_t a = NewSubscriber(longName);
    const int32_t b = NewSubscriber(QStringLiteral("zweite"));
    {
        TSubscriber s;
        s.SetKeyID(a);
        s.GetPB()->Curr();
        EXPECT_EQ(s.LRep_Queue(), QString(253, u'q'));
        EXPECT_EQ(s.fRep_Queue[253], 0); // zero-terminated within its 254 bytes
        // The test inserted only the subscriber, yet a progress record is found for it, with both
        // counters at zero. A sent ID of 0 stands for no transaction, so the link to it is null.
        TSubscriberProgress* p = s.LProgress();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->fSubscriber_ID, a);
        EXPECT_EQ(p->fSent_Transaction_ID, 0);
        EXPECT_EQ(p->fMessageCount, 0);
        EXPECT_EQ(p->LSubscriber()->fID, a);
        EXPECT_EQ(p->LSent_Transaction(), nullptr);
    }

    TRepStore store;
    ASSERT_EQ(store.subscriberCount(), 2);
    EXPECT_EQ(store.subscriber(1)->fID, b);
    EXPECT_EQ(store.subsProgress(1)->fSubscriber_ID, b);
    EXPECT_EQ(store.subscriber(1)->LRep_Queue(), QStringLiteral("zweite"));
    ::BeginTransaction();
    // The first argument is the index in the store's list, not the subscriber's ID; index 1 is b.
    // No transaction 5 exists in this database, so the number is stored as given.
    store.SubscriberTransSent(1, 5, 3);
    ::EndTransaction();
    TSubscriberProgress p;
    p.SetKeySubscriberID(b);
    p.GetPB()->Curr();
    EXPECT_EQ(p.fSent_Transaction_ID, 5);
    EXPECT_EQ(p.fMessageCount, 3);

    {
        TSubscriber s;
        s.SetKeyID(b);
        s.GetPB()->Curr();
        // The request is set through a separate record object, so the change goes to the database
        // and not through the store.
        s.fBootstrap = true;
        s.GetPB()->Update();
    }
    // A full copy queued (message 0): the request is answered and dated, the sent ID kept.
    ::BeginTransaction();
    store.SubscriberTransSent(1, 0, 0);
    ::EndTransaction();
    TSubscriber s;
    s.SetKeyID(b);
    s.GetPB()->Curr();
    EXPECT_FALSE(bool(s.fBootstrap));
    EXPECT_EQ(s.LLastBootstrap(), TDateTime::Today());
    // p still holds the values of the earlier read, so the record has to be fetched again before
    // it is checked.
    p.SetKeySubscriberID(b);
    p.GetPB()->Curr();
    EXPECT_EQ(p.fSent_Transaction_ID, 5);
    EXPECT_EQ(p.fMessageCount, 0);

    // Removing a subscriber takes its progress along.
    ::BeginTransaction();
    // Deletes the record that the last Curr() on s has read, which is b.
    s.GetPB()->Remove();
    ::EndTransaction();
    TSubscriberProgress gone;
    // Without the filter the absent record could not be checked as a plain status 4.
    gone.GetPB()->SetStatusFilter({4});
    gone.SetKeySubscriberID(b);
    gone.GetPB()->Curr();
    EXPECT_EQ(gone.GetPB()->status(), 4);
}

// A database of the previous build, made from that build's schema text (before the table of
// received transactions), keeps its subscribers when it is brought up to this build.
TEST_F(ReplikationsSpeicher, ADatabaseOfThePreviousBuildKeepsItsSubscribers)
{
    // The database in use is closed first, because the functions and record classes here work on
    // one open replication database at a time.
    DReplication::CloseDB();
    const QString alt = DReplication::RepFolder(tmp.file(QStringLiteral("alt")));
    MakeDict(QK_REPLIKATION_ALT, DReplication::DictName, alt);
    SetBuildCount(alt, 8);
    {
        // Opens the folder with the dictionary as it stood at build 8. It belongs to the inner
        // block and is released before OpenDB converts the same folder.
        std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(DReplication::DictName, alt, 0, 8));
        ASSERT_EQ(d->GetTable(QStringLiteral("Received")), nullptr) << "the previous build has no such table";
        // Writes one record by table and field names, with values given as text. The record
        // classes describe the current build, so they are not used on the old layout.
        const auto setzen = [&d](const char* table, const QList<QPair<QString, QString>>& werte) {
            TNamedAccess na;
            na.SetDictionary(d.get());
            na.SetTable(d->GetTable(QString::fromLatin1(table)));
            na.GetDataRec()->ReInit();
            for (const auto& [f, v] : werte)
                na.CreateValue(f)->SetAsString(v);
            na.GetDataRec()->GetPB()->Insert();
        };
        setzen("Subscriber", {{QStringLiteral("ID"), QStringLiteral("3")}, {QStringLiteral("Rep_Queue"), QStringLiteral("filiale1")}});
    }
    DReplication::OpenDB(alt);
    // Opening has raised the folder from build 8 to the current one, so the conversion happens
    // inside OpenDB without a separate call.
    EXPECT_EQ(GetBuildCount(alt), DReplication::Build);
    TSubscriber s;
    s.SetKeyID(3);
    // A subscriber lost in the conversion then appears as status 4 in the assertion, together with
    // its message.
    s.GetPB()->SetStatusFilter({4});
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0) << "the subscriber list survived the conversion";
    EXPECT_EQ(s.LRep_Queue(), QStringLiteral("filiale1"));
    DReplication::CloseDB();
    // Leaves the fixture's own database open again, as SetUp did, for TearDown to close.
    DReplication::OpenDB(rep);
}

TEST_F(ReplikationsSpeicher, AReplicationDatabaseOfAnotherBuildIsRefused)
{
    DReplication::CloseDB();
    // One above the current build 9. An older build such as 8 is converted on opening, but a newer
    // one has to be refused.
    SetBuildCount(rep, 10);
    try {
        DReplication::OpenDB(rep);
        FAIL() << "opened";
    } catch (const EDataVersionError& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.startsWith(QStringLiteral("Ungültige Datenversion!\r\nDatenbank: Replication\r\n"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Version erwartet: 9\r\nVersion gefunden: 10"))) << m.toStdString();
    }
    // A refused opening must not leave the database half open; TearDown then calls CloseDB with
    // nothing open.
    EXPECT_FALSE(DReplication::IsOpen());
}
