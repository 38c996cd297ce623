// The replication queues in a PostgreSQL server of the test's own: a message becomes visible
// with its sender's commit, a receiver that does not commit leaves it in the queue, two queues
// of one database keep apart, and a name that is no queue is refused with its reason. The
// labels and counts of the messages follow the publisher's format.

#include "plugins/mirrax/core/RepQueue.h"
#include "base/forms/Application.h"
#include "base/forms/FBaseWait.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MirraxServicesIntf.h"
#include "plugins/mirrax/core/RepRoles.h"
#include "plugins/mirrax/core/RepStore.h"
#include "plugins/mirrax/core/RepFullCopy.h"
#include "base/utils/PelkitIOUtils.h"

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"

#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DReplicationBase.h"
#include "engine/tests/TestServer.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QtCore/QtEndian>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QDir>

namespace {

class ReplikationsQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::TestServer& s = enginetest::TestServer::get();
        if (!s.ok())
            GTEST_FAIL() << s.error();
        conninfo = QString::fromStdString(s.newDatabase());
        ASSERT_FALSE(conninfo.isEmpty()) << s.error();
    }
    QString conninfo;
};

TEST_F(ReplikationsQueue, AMessageIsSeenAfterTheSendersCommitAndStaysUntilTheReceiverCommits)
{
    TRepQueue sender(conninfo + QStringLiteral(" queue=filiale"));
    TRepQueue empfaenger(conninfo + QStringLiteral(" queue=filiale"));
    TRepQueue andere(conninfo + QStringLiteral(" queue=zentrale"));
    // Every byte value, and more than one block of the body.
    QByteArray body;
    for (int i = 0; i < 70000; ++i)
        body.append(char(i * 7 % 256));

    sender.Begin();
    sender.Send(QStringLiteral("T#00000001'C#00000001"), 1, body);
    empfaenger.Begin();
    EXPECT_FALSE(empfaenger.Receive().has_value()) << "not before the sender's commit";
    empfaenger.Abort();
    sender.Commit();

    empfaenger.Begin();
    std::optional<TRepMessage> m = empfaenger.Receive();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->label, QStringLiteral("T#00000001'C#00000001"));
    EXPECT_EQ(m->appNumber, 1);
    EXPECT_EQ(m->body, body);
    // A second receiver passes over the message the first one holds.
    TRepQueue zweiter(conninfo + QStringLiteral(" queue=filiale"));
    zweiter.Begin();
    EXPECT_FALSE(zweiter.Receive().has_value());
    zweiter.Abort();
    // Not committed: the message is there again.
    empfaenger.Abort();
    EXPECT_EQ(empfaenger.Count(), 1);
    EXPECT_EQ(andere.Count(), 0) << "queues keep apart";

    empfaenger.Begin();
    m = empfaenger.Receive();
    ASSERT_TRUE(m.has_value());
    empfaenger.Commit();
    EXPECT_EQ(empfaenger.Count(), 0);
}

TEST_F(ReplikationsQueue, MessagesComeInTheOrderTheyWereSent)
{
    TRepQueue q(conninfo + QStringLiteral(" queue=folge"));
    for (int i = 1; i <= 5; ++i) {
        q.Begin();
        q.Send(QStringLiteral("m%1").arg(i), i, QByteArray(1, char(i)));
        q.Commit();
    }
    for (int i = 1; i <= 5; ++i) {
        q.Begin();
        const std::optional<TRepMessage> m = q.Receive();
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->appNumber, i);
        q.Commit();
    }
}

TEST_F(ReplikationsQueue, ANameWithoutQueueOrServerIsRefusedWithItsReason)
{
    const struct {
        QString name;
        const char* grund;
    } faelle[] = {
        {conninfo, "nennt keine Queue"},
        {QStringLiteral("host=/nirgends/da dbname=x queue=q"), "/nirgends/da"},
    };
    for (const auto& f : faelle) {
        try {
            TRepQueue q(f.name);
            ADD_FAILURE() << "opened: " << f.name.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Fehler beim Öffnen der Queue %1.").arg(f.name))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.grund))) << e.Message().toStdString();
        }
    }
    // A queue name is a name, whatever it holds.
    const QString seltsam = QStringLiteral("a'b;DROP_TABLE\"x");
    TRepQueue q(conninfo + QStringLiteral(" queue=") + seltsam);
    EXPECT_EQ(q.queue(), seltsam);
    q.Begin();
    q.Send(QStringLiteral("x"), 1, QByteArray("y"));
    q.Commit();
    EXPECT_EQ(q.Count(), 1);
}

TEST(ReplikationsNachricht, LabelsCountsAndEntriesFollowThePublishersFormat)
{
    EXPECT_EQ(RepMessage::Label(0x1A, 0x1A, 7), QStringLiteral("T#0000001A'C#00000007"));
    EXPECT_EQ(RepMessage::Label(1, 0x10, 255), QStringLiteral("T#00000001-T#00000010'C#000000FF"));
    EXPECT_EQ(RepMessage::NextCount(2147483647), 1);
    EXPECT_EQ(RepMessage::NextCount(0), 1);
    EXPECT_EQ(RepMessage::NextCount(41), 42);
    QByteArray body;
    RepMessage::AppendEntry(body, -3, QByteArray("abc"));
    ASSERT_EQ(body.size(), 11);
    EXPECT_EQ(qFromLittleEndian<qint32>(body.constData()), -3);
    EXPECT_EQ(qFromLittleEndian<qint32>(body.constData() + 4), 3);
    EXPECT_EQ(body.mid(8), QByteArray("abc"));
}

// A record class that keeps something of its own current on the subscriber: it hears of every
// replicated read, insert, update and removal of its table with the row, and skips the insert
// of subscriber 99.
std::vector<std::string> gAusloeser;

class TSubscriberMitAusloeser : public DReplicationKl::TSubscriber, public IDBRepTrigger {
    QK_OBJECT(TSubscriberMitAusloeser, DReplicationKl::TSubscriber, TRecordClassInfo)
public:
    bool DBRepBeforeGet() override { return merken("BeforeGet"), true; }
    void DBRepAfterGet(int16_t s) override { merken("AfterGet", s); }
    bool DBRepBeforeUpdate() override { return merken("BeforeUpdate"), true; }
    void DBRepAfterUpdate(int16_t s) override { merken("AfterUpdate", s); }
    bool DBRepBeforeInsert() override { return merken("BeforeInsert"), fID != 99; }
    void DBRepAfterInsert(int16_t s) override { merken("AfterInsert", s); }
    bool DBRepBeforeRemove() override { return merken("BeforeRemove"), true; }
    void DBRepAfterRemove(int16_t s) override { merken("AfterRemove", s); }

private:
    void merken(const char* was, int s = -1)
    {
        gAusloeser.push_back(std::string(was) + ' ' + std::to_string(fID) + ' ' + LRep_Queue().toStdString()
                             + (s >= 0 ? ' ' + std::to_string(s) : std::string()));
    }
};

// A subscriber and a publisher over the replication database of a client folder of the test's own.
class ReplikationsRollen : public ReplikationsQueue {
protected:
    void SetUp() override
    {
        ReplikationsQueue::SetUp();
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        client = tmp.file(QStringLiteral("client")) + u'/';
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        DReplication::CloseDB();
        FinalizeDataModelUnits();
    }
    static QByteArray Zeitstempel()
    {
        QByteArray stamp(8, '\0'), body;
        qToLittleEndian<double>(46000.5, stamp.data());
        RepMessage::AppendEntry(body, 0, stamp);
        return body;
    }
    qktest::TempFolder tmp;
    QString client;
};

// A lost message leaves a gap in the count: the subscriber stops there with the reason, the
// message after the gap stays in the queue, and what was applied before is recorded.
TEST_F(ReplikationsRollen, AGapInTheMessageCountStopsTheSubscriberAndKeepsTheMessage)
{
    const QString name = conninfo + QStringLiteral(" queue=luecke");
    TRepQueue sender(name);
    for (const int count : {1, 3}) {
        sender.Begin();
        sender.Send(RepMessage::Label(0, 0, count), count, Zeitstempel());
        sender.Commit();
    }
    DReplication::OpenDB(DReplication::RepFolder(client));
    int runden = 0;
    {
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, QString(), nullptr);
        sub.FTimeOut = 200;
        sub.Terminated = [&] { return ++runden > 100; };
        try {
            sub.Process();
            ADD_FAILURE() << "the gap was accepted";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Empfangene ID: 3\r\nErwartete ID: 2"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(sub.Summary().startsWith(QStringLiteral("Hotbackup Störung! Bitte Tavik informieren.\r\nGrund: Nachricht: ")))
            << sub.Summary().toStdString();
    }
    EXPECT_EQ(sender.Count(), 1) << "the message after the gap waits";
    DReplicationBase::TBaseReceived r;
    r.GetPB()->SetStatusFilter({9});
    r.GetPB()->First();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.fMessageCount, 1);
    EXPECT_EQ(r.LRx_Queue().trimmed(), QStringLiteral("luecke"));
}

// A wait window that only has to be there: the role's reports reach the message loop through it.
class TStilleWarteform : public TfmBaseWait {
protected:
    void DoStart() override { show(); }
    void DoStop() override { hide(); }
    void DoInit(int32_t, int32_t, const QString&) override { }
    void DoInfo(int32_t, const QString&) override { }
    void DoStepIt() override { }
    void DoEnableAbort() override { }
    void DoDisableAbort() override { }
    void DoEnableBorder() override { }
    void DoDisableBorder() override { }
};

// The program told to end (the unit's stop) while the wait window reports the second message:
// the subscriber ends as a stop ends, with what the first message brought recorded, the second
// one back in the queue, and no fault in its summary.
TEST_F(ReplikationsRollen, TheEndArrivingWhileAMessageIsReportedEndsTheSubscriberWithoutAFault)
{
    const QString name = conninfo + QStringLiteral(" queue=beenden");
    TRepQueue sender(name);
    for (const int count : {1, 2}) {
        sender.Begin();
        sender.Send(RepMessage::Label(0, 0, count), count, Zeitstempel());
        sender.Commit();
    }
    DReplication::OpenDB(DReplication::RepFolder(client));
    auto* warteform = new TStilleWarteform;
    PlugInWaitForm(warteform);
    WaitStart();
    const auto aufraeumen = qScopeGuard([&] {
        while (GetWaitCount() > 0)
            WaitStop();
        WaitProxyReset();
        delete warteform;
        TApplication::Instance().ResetTerminated();
    });
    // Each report of a message processes the events once: the second one brings the end.
    int berichte = 0;
    QTimer ende;
    QObject::connect(&ende, &QTimer::timeout, [&] {
        if (++berichte == 2)
            TApplication::Instance().Terminate();
    });
    ende.start(0);
    {
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, QString(), nullptr);
        sub.FTimeOut = 200;
        TSubscriberResult result = srReInitDBs;
        EXPECT_NO_THROW(result = sub.Process());
        EXPECT_EQ(result, srTerminate);
        EXPECT_EQ(sub.Failures(), 0);
        EXPECT_TRUE(sub.Summary().startsWith(QStringLiteral("Hotbackup erfolgreich.\r\n"))) << sub.Summary().toStdString();
    }
    ende.stop();
    EXPECT_GE(berichte, 2);
    EXPECT_EQ(sender.Count(), 1) << "the second message waits for the next run";
    DReplicationBase::TBaseReceived r;
    r.GetPB()->SetStatusFilter({9});
    r.GetPB()->First();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.fMessageCount, 1);
}

// With an acknowledgement queue (here in another database than the receive queue) the subscriber
// answers the message with what it did to each record: an update of a missing row inserted it,
// a second insert of a row updated it, a removal of a missing row is no answer at all.
TEST_F(ReplikationsRollen, TheAcknowledgementNamesWhatWasDoneWithEachRecord)
{
    // The transaction files as a recording client writes them, in a folder of their own.
    const QString herausgeber = tmp.file(QStringLiteral("herausgeber")) + u'/';
    DReplication::OpenDB(DReplication::RepFolder(herausgeber));
    DReplicationBase::TBaseSubscriber r;
    const auto zeile = [&r](int32_t id) {
        r.Init();
        r.fID = id;
        r.SRep_Queue(QStringLiteral("queue=q%1").arg(id));
    };
    const auto schluessel = [&](int32_t id) {
        zeile(id);
        const TKeyBuffer kb = r.ExtractToKeyBuffer(0);
        return QByteArray(reinterpret_cast<const char*>(kb.key), kb.len);
    };
    const auto bild = [&](int32_t id) {
        zeile(id);
        return QByteArray(reinterpret_cast<const char*>(r.GetDataPtr()), r.GetSize());
    };
    struct TAenderung {
        uint8_t op;
        int32_t id;
    };
    // Insert 11, update the missing 12, insert 11 again, remove the missing 13, remove 11.
    const std::vector<TAenderung> aenderungen {{0, 11}, {1, 12}, {0, 11}, {2, 13}, {2, 11}};
    const int16_t tabelle = DReplicationBase::dbReplication->GetTable(QStringLiteral("Subscriber"))->fId;
    const QString dictName = DReplicationBase::dbReplication->fName;
    QByteArray body;
    {
        TRepStore store;
        int32_t n = 0;
        for (const TAenderung& a : aenderungen) {
            BeginTransaction();
            store.NewTransaction(int16_t(DReplication::Build), false, ckTransaction);
            store.WriteChange(dictName, tabelle, a.op, a.op == 2 ? schluessel(a.id) : bild(a.id));
            const QString datei = store.MakeFilepath(true);
            store.Commit();
            EndTransaction();
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            RepMessage::AppendEntry(body, ++n, f.readAll());
        }
    }
    DReplication::CloseDB();
    const QString name = conninfo + QStringLiteral(" queue=eingang");
    enginetest::TestServer& server = enginetest::TestServer::get();
    const QString ack = QString::fromStdString(server.newDatabase()) + QStringLiteral(" queue=bestaetigung");
    const QString etikett = RepMessage::Label(1, 5, 1);
    {
        TRepQueue sender(name);
        sender.Begin();
        sender.Send(etikett, 1, body);
        sender.Commit();
    }
    DReplication::OpenDB(DReplication::RepFolder(client));
    {
        TRepQueue zaehler(name);
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, ack, nullptr);
        sub.FTimeOut = 200;
        sub.Terminated = [&] { return zaehler.Count() == 0; };
        sub.Process();
        EXPECT_EQ(sub.Failures(), 3) << "the update of a missing row, the second insert and the removal of a missing row; "
                                     << sub.Summary().toStdString();
    }
    TRepQueue leser(ack);
    leser.Begin();
    const std::optional<TRepMessage> m = leser.Receive();
    ASSERT_TRUE(m.has_value()) << "committed although the receive queue is elsewhere";
    EXPECT_FALSE(leser.Receive().has_value()) << "one answer for one message";
    leser.Commit();
    EXPECT_EQ(m->label, etikett);
    EXPECT_EQ(m->appNumber, 1);
    // The expected body, written here from the format: the open databases' names, then per
    // record its database's index, table, operation performed and key.
    QByteArray erwartet;
    erwartet.append(char(Dictionaries()->GetDictCount()));
    int index = -1;
    for (int i = 0; i < Dictionaries()->GetDictCount(); ++i) {
        const QByteArray n = Dictionaries()->GetDictionary(i)->fName.toUtf8();
        char len[4];
        qToLittleEndian<qint32>(int32_t(n.size()), len);
        erwartet.append(len, 4).append(n);
        if (Dictionaries()->GetDictionary(i) == DReplicationBase::dbReplication)
            index = i;
    }
    ASSERT_GE(index, 0);
    const std::vector<TAenderung> getan {{0, 11}, {0, 12}, {1, 11}, {2, 11}};
    for (const TAenderung& a : getan) {
        const QByteArray k = schluessel(a.id);
        char kopf[5] = {char(index), char(tabelle & 0xFF), char(tabelle >> 8), char(a.op), char(k.size())};
        erwartet.append(kopf, 5).append(k);
    }
    EXPECT_EQ(m->body.toHex().toStdString(), erwartet.toHex().toStdString());
    // And the rows are there as applied: 12 inserted, 11 removed at the end.
    r.GetPB()->SetStatusFilter({4, 9});
    std::vector<int32_t> ids;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ids.push_back(r.fID);
    EXPECT_EQ(ids, std::vector<int32_t>({12}));
}

// A subscriber entered with an acknowledgement queue keeps its transaction files at the publisher
// until it has answered that it applied them: sent alone is not enough. The publisher reads the
// answers, records the newest applied transaction (never beyond what it sent), passes over an
// answer it cannot read, and then deletes what the subscriber holds.
TEST_F(ReplikationsRollen, ThePublisherKeepsTheFilesUntilTheSubscriberAcknowledgesThem)
{
    const QString herausgeber = tmp.file(QStringLiteral("herausgeber")) + u'/';
    const QString name = conninfo + QStringLiteral(" queue=abo");
    const QString ack = conninfo + QStringLiteral(" queue=abo-quittung");
    EXPECT_EQ(TRepQueue::AckQueueOf(name + QStringLiteral(" ackqueue=abo-quittung")), ack);
    EXPECT_EQ(TRepQueue::AckQueueOf(name), QString());
    DReplication::OpenDB(DReplication::RepFolder(herausgeber));
    {
        DReplicationKl::TSubscriber s;
        s.Init();
        s.SRep_Queue(name + QStringLiteral(" ackqueue=abo-quittung"));
        BeginTransaction();
        s.GetPB()->Insert();
        EndTransaction();
    }
    const int16_t tabelle = DReplicationBase::dbReplication->GetTable(QStringLiteral("Subscriber"))->fId;
    const QString dictName = DReplicationBase::dbReplication->fName;
    QStringList dateien;
    {
        TRepStore store;
        for (const int32_t id : {21, 22, 23}) {
            DReplicationBase::TBaseSubscriber bild;
            bild.Init();
            bild.fID = id;
            bild.SRep_Queue(QStringLiteral("queue=z%1").arg(id));
            BeginTransaction();
            store.NewTransaction(int16_t(DReplication::Build), false, ckTransaction);
            store.WriteChange(dictName, tabelle, 0, QByteArray(reinterpret_cast<const char*>(bild.GetDataPtr()), bild.GetSize()));
            dateien << store.MakeFilepath(true);
            store.Commit();
            EndTransaction();
        }
    }
    DReplication::CloseDB();
    const auto fortschritt = [&] {
        DReplication::OpenDB(DReplication::RepFolder(herausgeber));
        DReplicationKl::TSubscriberProgress p;
        p.GetPB()->SetStatusFilter({9});
        p.GetPB()->First();
        EXPECT_EQ(p.GetPB()->status(), 0);
        const std::pair<int32_t, int32_t> sentAck {p.fSent_Transaction_ID, p.fAck_Transaction_ID};
        DReplication::CloseDB();
        return sentAck;
    };
    // Long enough for the publisher's clean-up, which runs every 2.5 seconds.
    const auto veroeffentlichen = [&] {
        QElapsedTimer uhr;
        uhr.start();
        TReplicationPublisher pub(herausgeber);
        pub.fTimeOut = 100;
        pub.Terminated = [&] { return uhr.elapsed() > 3500; };
        pub.Process();
    };
    veroeffentlichen();
    EXPECT_EQ(fortschritt(), std::make_pair(3, 0)) << "all sent, nothing acknowledged";
    for (const QString& d : dateien)
        EXPECT_TRUE(QFile::exists(d)) << "kept until acknowledged: " << d.toStdString();

    DReplication::OpenDB(DReplication::RepFolder(client));
    {
        TRepQueue zaehler(name);
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, ack, nullptr);
        sub.FTimeOut = 200;
        sub.Terminated = [&] { return zaehler.Count() == 0; };
        sub.Process();
        EXPECT_EQ(sub.Failures(), 0) << sub.Summary().toStdString();
    }
    DReplication::CloseDB();
    EXPECT_GE(TRepQueue(ack).Count(), 1);
    // Beside the subscriber's answers: one naming a transaction never sent, one that is no label.
    {
        TRepQueue fremd(ack);
        fremd.Begin();
        fremd.Send(RepMessage::Label(0x63, 0x63, 9), 9, QByteArray(1, '\0'));
        fremd.Send(QStringLiteral("irgendwas"), 1, QByteArray());
        fremd.Commit();
    }
    veroeffentlichen();
    EXPECT_EQ(fortschritt(), std::make_pair(3, 3)) << "acknowledged up to what was sent, no further";
    EXPECT_EQ(TRepQueue(ack).Count(), 0) << "every answer read";
    EXPECT_FALSE(QFile::exists(dateien[0]));
    EXPECT_FALSE(QFile::exists(dateien[1]));
    EXPECT_TRUE(QFile::exists(dateien[2])) << "the newest header stays for the next ID";
}

// At its start the publisher deletes the temporary files of dead writers only: a file whose
// writer still holds its lock stays.
TEST_F(ReplikationsRollen, ThePublisherDeletesOnlyTheTemporaryFilesOfDeadWriters)
{
    const QString rep = DReplication::RepFolder(client);
    DReplication::OpenDB(rep);
    {
        DReplicationKl::TSubscriber s;
        s.Init();
        s.SRep_Queue(conninfo + QStringLiteral(" queue=aufraeumen"));
        BeginTransaction();
        s.GetPB()->Insert();
        EndTransaction();
    }
    DReplication::CloseDB();
    const QString tot = rep + QStringLiteral("00000005-00000001.tmp"), lebt = rep + QStringLiteral("00000006-00000002.tmp");
    for (const QString& f : {tot, lebt}) {
        QFile d(f);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("Pelkit Replication ###");
    }
    const int fd = ::open(QFile::encodeName(lebt).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        TReplicationPublisher pub(client);
        pub.fTimeOut = 100;
        pub.Terminated = [] { return true; };
        pub.Process();
    }
    ::close(fd);
    EXPECT_FALSE(QFile::exists(tot));
    EXPECT_TRUE(QFile::exists(lebt)) << "a living writer's file";
    // The role's end: a time stamp for the subscriber.
    EXPECT_EQ(TRepQueue(conninfo + QStringLiteral(" queue=aufraeumen")).Count(), 1);
}

// A full copy travels in a message of its own, though the transactions before and after it would
// fit into one: the subscriber takes it, records it as applied and ends its run to reopen its
// databases; a message that brings changes behind a full copy is refused and stays.
TEST_F(ReplikationsRollen, AFullCopyTravelsAloneAndEndsTheSubscribersRun)
{
    const QString herausgeber = tmp.file(QStringLiteral("herausgeber")) + u'/';
    const QString name = conninfo + QStringLiteral(" queue=erstkopie");
    DReplication::OpenDB(DReplication::RepFolder(herausgeber));
    {
        DReplicationKl::TSubscriber s;
        s.Init();
        s.SRep_Queue(name);
        BeginTransaction();
        s.GetPB()->Insert();
        EndTransaction();
    }
    const int16_t tabelle = DReplicationBase::dbReplication->GetTable(QStringLiteral("Subscriber"))->fId;
    const QString dictName = DReplicationBase::dbReplication->fName;
    DReplicationBase::TBaseSubscriber bild;
    bild.Init();
    bild.fID = 77;
    bild.SRep_Queue(QStringLiteral("queue=neu"));
    const QByteArray zeile(reinterpret_cast<const char*>(bild.GetDataPtr()), bild.GetSize());
    std::vector<QByteArray> dateien;
    {
        TRepStore store;
        for (const TContentKind art : {ckTransaction, ckDBFragment, ckTransaction}) {
            BeginTransaction();
            store.NewTransaction(int16_t(DReplication::Build), false, art);
            if (art == ckDBFragment) {
                // A copy of no database: the body's count alone.
                const char keine[4] = {0, 0, 0, 0};
                store.WriteBody(keine, 4);
            } else {
                store.WriteChange(dictName, tabelle, 0, zeile);
            }
            const QString datei = store.MakeFilepath(true);
            store.Commit();
            EndTransaction();
            QFile f(datei);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            dateien.push_back(f.readAll());
        }
    }
    DReplication::CloseDB();
    TRepQueue zaehler(name);
    {
        TReplicationPublisher pub(herausgeber);
        pub.fTimeOut = 100;
        pub.Terminated = [&] { return pub.Sent() >= 3; };
        pub.Process();
    }
    // The messages as sent, time stamps (id 0) aside: per message its transaction IDs.
    std::vector<std::vector<int32_t>> nachrichten;
    {
        TRepQueue leser(name);
        leser.Begin();
        while (const std::optional<TRepMessage> m = leser.Receive()) {
            std::vector<int32_t> ids;
            for (qsizetype at = 0; at + 8 <= m->body.size();) {
                const int32_t id = qFromLittleEndian<qint32>(m->body.constData() + at);
                at += 8 + qFromLittleEndian<qint32>(m->body.constData() + at + 4);
                if (id != 0)
                    ids.push_back(id);
            }
            if (!ids.empty())
                nachrichten.push_back(ids);
        }
        leser.Abort();
    }
    ASSERT_EQ(nachrichten.size(), 3u);
    EXPECT_EQ(nachrichten[0], std::vector<int32_t> {1});
    EXPECT_EQ(nachrichten[1], std::vector<int32_t> {2}) << "the copy alone";
    EXPECT_EQ(nachrichten[2], std::vector<int32_t> {3});

    // A message carrying a change behind the copy: refused, and it stays.
    const QString falsch = conninfo + QStringLiteral(" queue=dahinter");
    {
        QByteArray body;
        RepMessage::AppendEntry(body, 2, dateien[1]);
        RepMessage::AppendEntry(body, 3, dateien[2]);
        TRepQueue sender(falsch);
        sender.Begin();
        sender.Send(RepMessage::Label(2, 3, 1), 1, body);
        sender.Commit();
    }
    DReplication::OpenDB(DReplication::RepFolder(client));
    {
        TReplicationSubscriber sub(DReplicationBase::dbReplication, falsch, QString(), nullptr);
        sub.FTimeOut = 200;
        int runden = 0;
        sub.Terminated = [&] { return ++runden > 50; };
        EXPECT_ANY_THROW(sub.Process());
    }
    EXPECT_EQ(TRepQueue(falsch).Count(), 1);
    // The messages as the publisher sent them: the first change, then the copy ends the run.
    {
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, QString(), nullptr);
        sub.FTimeOut = 200;
        int runden = 0;
        sub.Terminated = [&] { return ++runden > 200; };
        EXPECT_EQ(sub.Process(), srReInitDBs);
        EXPECT_TRUE(sub.Summary().startsWith(QStringLiteral("Hotbackup wird initiiert.\r\nHotbackup erfolgreich.\r\n")))
            << sub.Summary().toStdString();
    }
    EXPECT_GE(zaehler.Count(), 1) << "the change after the copy waits for the next run";
    DReplicationBase::TBaseReceived r;
    r.GetPB()->SetStatusFilter({9});
    r.GetPB()->First();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.fTransaction_ID, 2) << "the copy is recorded as applied";
}

// A full copy larger than a message travels in pieces within one queue transaction, the last
// with the positive ID; the subscriber gathers them (beyond its memory limit in a temporary file,
// which goes afterwards) and takes the copy whole.
class ReplikationsRollenGross : public ReplikationsRollen, public ::testing::WithParamInterface<qint64> { };

TEST_P(ReplikationsRollenGross, AFullCopyLargerThanAMessageTravelsInPiecesAndIsTakenWhole)
{
    // The copied database: a replication database whose rows of random text pack badly.
    const QString quelle = DReplication::RepFolder(tmp.file(QStringLiteral("quelle")));
    DReplication::OpenDB(quelle);
    QRandomGenerator zufall(4711);
    const int zeilen = 16000;
    BeginTransaction();
    for (int i = 0; i < zeilen; ++i) {
        DReplicationBase::TBaseReceived r;
        r.Init();
        QString text(253, u' ');
        for (QChar& c : text)
            c = QChar(u'0' + zufall.bounded(64));
        r.SRx_Queue(text);
        r.fTransaction_ID = i;
        r.GetPB()->Insert();
    }
    EndTransaction();
    TFullCopyDict kopie {DReplicationBase::dbReplication->fName, DReplicationBase::dbReplication->fLocation, {}};
    for (int i = 0; i < DReplicationBase::dbReplication->GetTableCount(); ++i)
        if (TTable* t = DReplicationBase::dbReplication->GetTableI(i); !t->GetDictionary())
            kopie.tables.push_back({t->fName, t->fLocation});
    DReplication::CloseDB();

    const QString herausgeber = tmp.file(QStringLiteral("herausgeber")) + u'/';
    const QString name = conninfo + QStringLiteral(" queue=gross");
    DReplication::OpenDB(DReplication::RepFolder(herausgeber));
    {
        DReplicationKl::TSubscriber s;
        s.Init();
        s.SRep_Queue(name);
        BeginTransaction();
        s.GetPB()->Insert();
        EndTransaction();
    }
    qint64 groesse = 0;
    {
        TRepStore store;
        BeginTransaction();
        store.NewTransaction(int16_t(DReplication::Build), false, ckDBFragment);
        RepFullCopy::Write([&](const char* data, qint64 len) { store.WriteBody(data, len); }, {kopie});
        const QString datei = store.MakeFilepath(true);
        store.Commit();
        EndTransaction();
        groesse = QFileInfo(datei).size();
    }
    ASSERT_GT(groesse, RepMessage::MaxBody) << "more than one message";
    DReplication::CloseDB();
    {
        TReplicationPublisher pub(herausgeber);
        pub.fTimeOut = 100;
        pub.Terminated = [&] { return pub.Sent() >= (groesse + RepMessage::MaxBody - 1) / RepMessage::MaxBody; };
        pub.Process();
    }
    std::vector<int32_t> ids;
    qint64 zusammen = 0;
    {
        TRepQueue leser(name);
        leser.Begin();
        while (const std::optional<TRepMessage> m = leser.Receive()) {
            const int32_t id = qFromLittleEndian<qint32>(m->body.constData());
            if (id == 0)
                continue;
            ids.push_back(id);
            zusammen += qFromLittleEndian<qint32>(m->body.constData() + 4);
        }
        leser.Abort();
    }
    ASSERT_GE(ids.size(), 2u);
    for (size_t i = 0; i + 1 < ids.size(); ++i)
        EXPECT_EQ(ids[i], -1);
    EXPECT_EQ(ids.back(), 1);
    EXPECT_EQ(zusammen, groesse);

    DReplication::OpenDB(DReplication::RepFolder(client));
    {
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, QString(), nullptr);
        sub.FTimeOut = 200;
        sub.FMemoryLimit = GetParam();
        int runden = 0;
        sub.Terminated = [&] { return ++runden > 600; };
        const QStringList vorher = QDir(GetTempDir()).entryList({QStringLiteral("ZTX*")}, QDir::Files);
        EXPECT_EQ(sub.Process(), srReInitDBs) << sub.Summary().toStdString();
        EXPECT_EQ(QDir(GetTempDir()).entryList({QStringLiteral("ZTX*")}, QDir::Files), vorher) << "no temporary file left";
    }
    DReplication::CloseDB();
    // Opened again, the database is the copied one.
    DReplication::OpenDB(DReplication::RepFolder(client));
    DReplicationBase::TBaseReceived r;
    r.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ++n;
    EXPECT_EQ(n, zeilen);
}

// In memory, and in a temporary file from the first piece on.
INSTANTIATE_TEST_SUITE_P(Grenzen, ReplikationsRollenGross, ::testing::Values(qint64(67108864), qint64(1000)));

} // namespace

// The table's record class implements the replication trigger: the subscriber hands it each row
// before and after every read, insert, update and removal it does, with the status; an insert it
// skips is neither done, nor a failure, nor acknowledged.
TEST_F(ReplikationsRollen, TheTablesTriggerHearsOfEveryReplicatedOperationAndMaySkipIt)
{
    const QString herausgeber = tmp.file(QStringLiteral("herausgeber")) + u'/';
    DReplication::OpenDB(DReplication::RepFolder(herausgeber));
    const int16_t tabelle = DReplicationBase::dbReplication->GetTable(QStringLiteral("Subscriber"))->fId;
    const QString dictName = DReplicationBase::dbReplication->fName;
    DReplicationBase::TBaseSubscriber r;
    const auto bild = [&r](int32_t id, const QString& q) {
        r.Init();
        r.fID = id;
        r.SRep_Queue(q);
        return QByteArray(reinterpret_cast<const char*>(r.GetDataPtr()), r.GetSize());
    };
    const auto schluessel = [&](int32_t id) {
        bild(id, QString());
        const TKeyBuffer kb = r.ExtractToKeyBuffer(0);
        return QByteArray(reinterpret_cast<const char*>(kb.key), kb.len);
    };
    // Insert 31, insert 99 (skipped), update 31, remove 31, insert 32.
    const std::vector<std::pair<uint8_t, QByteArray>> aenderungen {
        {0, bild(31, QStringLiteral("queue=a"))}, {0, bild(99, QStringLiteral("queue=x"))},
        {1, bild(31, QStringLiteral("queue=b"))}, {2, schluessel(31)}, {0, bild(32, QStringLiteral("queue=c"))}};
    QByteArray body;
    {
        TRepStore store;
        int32_t n = 0;
        for (const auto& [op, daten] : aenderungen) {
            BeginTransaction();
            store.NewTransaction(int16_t(DReplication::Build), false, ckTransaction);
            store.WriteChange(dictName, tabelle, op, daten);
            const QString datei = store.MakeFilepath(true);
            store.Commit();
            EndTransaction();
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            RepMessage::AppendEntry(body, ++n, f.readAll());
        }
    }
    DReplication::CloseDB();
    const QString name = conninfo + QStringLiteral(" queue=ausloeser");
    const QString ack = conninfo + QStringLiteral(" queue=ausloeser-quittung");
    {
        TRepQueue sender(name);
        sender.Begin();
        sender.Send(RepMessage::Label(1, 5, 1), 1, body);
        sender.Commit();
    }
    DReplication::OpenDB(DReplication::RepFolder(client));
    TTable* t = DReplicationBase::dbReplication->GetTable(QStringLiteral("Subscriber"));
    const TRecordClass bisher = t->fRecordClass;
    t->fRecordClass = TSubscriberMitAusloeser::StaticClass();
    const auto zurueck = qScopeGuard([&] { t->fRecordClass = bisher; });
    gAusloeser.clear();
    {
        TRepQueue zaehler(name);
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, ack, nullptr);
        sub.FTimeOut = 200;
        sub.Terminated = [&] { return zaehler.Count() == 0; };
        sub.Process();
        EXPECT_EQ(sub.Failures(), 0) << sub.Summary().toStdString();
    }
    EXPECT_EQ(t->fRecordClass, TSubscriberMitAusloeser::StaticClass()) << "the table keeps its own class";
    const std::vector<std::string> erwartet {
        "BeforeInsert 31 queue=a", "AfterInsert 31 queue=a 0", "BeforeInsert 99 queue=x",
        "BeforeGet 31 queue=b", "AfterGet 31 queue=a 0", "BeforeUpdate 31 queue=b", "AfterUpdate 31 queue=b 0",
        "BeforeGet 31 queue=b", "AfterGet 31 queue=b 0", "BeforeRemove 31 queue=b", "AfterRemove 31 queue=b 0",
        "BeforeInsert 32 queue=c", "AfterInsert 32 queue=c 0"};
    EXPECT_EQ(gAusloeser, erwartet);
    std::vector<int32_t> ids;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ids.push_back(r.fID);
    EXPECT_EQ(ids, std::vector<int32_t>({32})) << "99 skipped, 31 removed";
    // The answer names what was done: 31 inserted, updated, removed, 32 inserted; nothing of 99.
    TRepQueue leser(ack);
    leser.Begin();
    const std::optional<TRepMessage> m = leser.Receive();
    ASSERT_TRUE(m.has_value());
    leser.Commit();
    std::vector<std::pair<int, QByteArray>> getan;
    qsizetype at = 1;
    for (int i = 0; i < uint8_t(m->body[0]); ++i)
        at += 4 + qFromLittleEndian<qint32>(m->body.constData() + at);
    while (at + 5 <= m->body.size()) {
        const int len = uint8_t(m->body[at + 4]);
        getan.emplace_back(uint8_t(m->body[at + 3]), m->body.mid(at + 5, len));
        at += 5 + len;
    }
    const std::vector<std::pair<int, QByteArray>> bestaetigt {{0, schluessel(31)}, {1, schluessel(31)}, {2, schluessel(31)}, {0, schluessel(32)}};
    EXPECT_EQ(getan, bestaetigt);
}

QK_DEFINE_CLASS(TSubscriberMitAusloeser, "ReplikationsQueueTest")
