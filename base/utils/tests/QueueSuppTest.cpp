/*
 * Sends and receives messages through queues kept as folders below a root that is set for the
 * whole process. A send stream publishes its message on Commit. A receive stream claims the oldest
 * message when it is constructed, deletes it on Commit and otherwise gives it back. The inner
 * blocks in the tests matter, because the end of a stream's life releases its claim.
 */
#include "base/utils/QueueSupp.h"

#include "base/utils/PelkitIOUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

// Gives each test an existing, empty queue, since opening a missing one throws. As dir is a
// member, it outlives the streams local to a test body.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root has to be set first, because QueueFolder builds its path from it.
        SetQueueRoot(dir.path());
        QDir().mkpath(QueueFolder(kQueue));
    }
    // Runs while dir still exists, so the root no longer names this folder when dir is destroyed.
    void TearDown() override { SetQueueRoot(QString()); }
    const QString kQueue = QStringLiteral(".\\private$\\Export");
    qktest::TempFolder dir;
};

TEST_F(QueueTest, SentMessagesArriveWholeAndInOrder)
{
    {
        TAutoSendMsgStream s(kQueue, QStringLiteral("Buchungen"));
        WriteStringToStream(QByteArray("erste Nachricht"), s);
        // nothing is visible before the commit
        TAutoReceiveMsgStream r(QStringLiteral("DIRECT=OS:.\\PRIVATE$\\export"));
        // An empty queue gives a stream of size 0 rather than an exception. The "DIRECT=OS:" form
        // and different case lead to the same queue.
        EXPECT_EQ(r.size(), 0);
        s.Commit();
    }
    {
        TAutoSendMsgStream s(kQueue, QStringLiteral("zweite"));
        WriteStringToStream(QByteArray("2"), s);
        s.Commit();
    }
    TAutoReceiveMsgStream r(QStringLiteral("direct=os:.\\private$\\export"));
    EXPECT_EQ(r.Label(), QStringLiteral("Buchungen"));
    EXPECT_EQ(r.GetData(), QByteArray("erste Nachricht"));
    // Without this commit r would keep its claim; with it the first message is gone and r2 gets
    // the next one.
    r.Commit();
    TAutoReceiveMsgStream r2(kQueue);
    EXPECT_EQ(r2.Label(), QStringLiteral("zweite"));
    r2.Commit();
    TAutoReceiveMsgStream r3(kQueue);
    EXPECT_EQ(r3.size(), 0);
}

TEST_F(QueueTest, AnAbortedReceiveLeavesTheMessageInTheQueue)
{
    {
        TAutoSendMsgStream s(kQueue, QStringLiteral("x"));
        WriteStringToStream(QByteArray("payload"), s);
        s.Commit();
    }
    {
        TAutoReceiveMsgStream r(kQueue);
        EXPECT_EQ(r.GetData(), QByteArray("payload"));
        // while claimed, a second receiver does not see it
        TAutoReceiveMsgStream other(kQueue);
        EXPECT_EQ(other.size(), 0);
        // Abort ends the claim at once, without waiting for the destructor.
        r.Abort();
    }
    {
        TAutoReceiveMsgStream r(kQueue);
        EXPECT_EQ(r.GetData(), QByteArray("payload"));
        // freeing without commit gives it back too
    }
    TAutoReceiveMsgStream r(kQueue);
    EXPECT_EQ(r.GetData(), QByteArray("payload"));
    r.Commit();
    // Lists files of every name, so a leftover claim file would be noticed too.
    EXPECT_TRUE(QDir(QueueFolder(kQueue)).entryList(QDir::Files).isEmpty());
}

TEST_F(QueueTest, ClaimsOfEndedProcessesAreGivenBack)
{
    {
        TAutoSendMsgStream s(kQueue, QStringLiteral("x"));
        WriteStringToStream(QByteArray("p"), s);
        s.Commit();
    }
    QDir q(QueueFolder(kQueue));
    const QString msg = q.entryList({QStringLiteral("*.msg")}).first();
    // A claim is the message file renamed with a ".rcv." suffix. This one carries 999999999 as the
    // process part, so the next receiver restores it and reads the message.
    ASSERT_TRUE(QFile::rename(q.filePath(msg), q.filePath(msg + QStringLiteral(".rcv.999999999.1"))));
    TAutoReceiveMsgStream r(kQueue);
    EXPECT_EQ(r.GetData(), QByteArray("p"));
}

TEST_F(QueueTest, OpenErrorsNameTheQueue)
{
    try {
        TAutoReceiveMsgStream r(QStringLiteral(".\\private$\\missing"));
        FAIL();
    } catch (const EQueueError& e) {
        // Only the start is compared: the queue name appears as it was passed in, and the cause
        // follows after the line break.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Fehler beim Öffnen der Queue '.\\private$\\missing'.\r\n")));
    }
    // ".." and "/" are refused in queue names, which keeps the resulting path below the root.
    EXPECT_THROW(TAutoSendMsgStream(QStringLiteral(".\\..\\x"), QString()), EQueueError);
    EXPECT_THROW(QueueFolder(QStringLiteral("a\\b/c")), EQueueError);
    EXPECT_EQ(QueueFolder(QStringLiteral("DIRECT=TCP:Host\\Q")), dir.path() + QStringLiteral("/host/q"));
}

TEST_F(QueueTest, DamagedMessagesGiveAClearError)
{
    // The body is too short for a message. The constructor throws, and the file is kept under a
    // ".damaged" name instead of being deleted.
    qktest::writeAll(QueueFolder(kQueue) + QStringLiteral("/000-1-1.msg"), "QKMSG1\nshort");
    EXPECT_THROW(TAutoReceiveMsgStream r(kQueue), EQueueError);
    EXPECT_EQ(QDir(QueueFolder(kQueue)).entryList({QStringLiteral("*.damaged")}).size(), 1);
}

TEST(QueueSupp, StreamsAndMessages)
{
    TVarArrayStream s;
    WriteStringToStream(QByteArray("0123456789"), s);
    // Order matters here: writing reserves a whole block of 8192 bytes, and GetData then trims the
    // capacity to the 10 bytes in use.
    EXPECT_EQ(s.Capacity(), 8192);
    EXPECT_EQ(s.GetData().size(), 10);
    EXPECT_EQ(s.Capacity(), 10);

    TQueueMessage m = CreateDefMessage();
    EXPECT_EQ(m.Delivery, 1);
    EXPECT_EQ(m.MaxTimeToReachQueue, 25920000);
    EXPECT_EQ(m.Ack, 4);
    EXPECT_EQ(m.Journal, 1);
    m.BodyIsText = true;
    m.BodyText = QStringLiteral("abc");
    TMsgStream ms;
    ms.SetMsg(&m);
    // Text bodies are exposed as UTF-16, so three characters make six bytes. The expected array
    // needs its explicit length because it contains zero bytes.
    EXPECT_EQ(ms.size(), 6);
    EXPECT_EQ(ms.pos(), 0);
    EXPECT_EQ(ms.GetData(), QByteArray("a\0b\0c\0", 6));
    ms.SetMsg(nullptr);
    EXPECT_EQ(ms.size(), 0);
}

} // namespace
