/*
 * Ships committed transaction files from a publisher to its subscribers through queues and applies
 * them to the local databases. TReplicationPublisher packs files into messages, one queue per
 * subscriber, and TReplicationSubscriber unpacks them and writes the records. A message is a row
 * of entries with ID, length and bytes: a positive ID completes a transaction, a negative one
 * brings a piece of it, and 0 brings a time stamp. On both sides a queue transaction and an engine
 * transaction have to be committed in a fixed order; a crash between the two leads to a repeat,
 * which the subscriber detects by transaction ID.
 */
#include "plugins/mirrax/core/RepRoles.h"

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"
#include "plugins/mirrax/core/RepFullCopy.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MirraxServicesHlp.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "base/utils/CompressionStreams.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>

#include <QtCore/QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace DReplicationKl;

namespace {

// Raised as the last step of the subscriber's constructor and lowered in its destructor, so a
// constructor that throws leaves the count unchanged.
std::atomic<int> gLivingSubscribers {0};

void Log(const QString& text) { TLogHeader::GlobalLog().AddData(TDateTime::Now(), text); }

// The roles wait on the wall clock: their partners are other processes.
uint32_t Tick()
{
    // Cut to 32 bits, the value wraps after about 49 days. Callers compare unsigned differences,
    // which stay right across the wrap: from 4294967290 to 5 is 11 milliseconds.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Waits while the window keeps answering, until the role is ended.
void Pause(int ms, const std::function<bool()>& ende)
{
    // Sleeps in slices of at most 50 milliseconds and asks for the end before each one: 120
    // becomes 50, 50 and 20.
    for (; ms > 0 && !ende(); ms -= 50) {
        UiServices().ProcessMessages();
        QThread::msleep(ulong(qMin(ms, 50)));
    }
}

QString Signatur(const QByteArray& found)
{
    return QStringLiteral("Ungültige Signatur!\r\nSignatur erwartet: %1\r\nSignatur gefunden: %2")
        .arg(QString::fromLatin1(RepFormat::MarkerDone), QString::fromLatin1(found));
}

// Indexed by the operation code of a change: 0 insert, 1 update, 2 remove. The counters in
// FTableStats use the same index.
const char* const kOpNames[3] = {"Einfügen", "Aktualisieren", "Löschen"};

} // namespace

// ---------------------------------------------------------------- messages

namespace RepMessage {

// Transactions 26 to 28 in message 5 give "T#0000001A-T#0000001C'C#00000005"; a single transaction
// is named once. ReadAcknowledgements parses this form again, so the two have to change together.
QString Label(int32_t first, int32_t last, int32_t count)
{
    QString l = TRepStore::MakeTXName(first);
    if (last != first)
        l += u'-' + TRepStore::MakeTXName(last);
    return l + QStringLiteral("'C#") + RepFormat::Hex8(count);
}

// The count runs from 1 to 2147483647 and then starts again at 1. It does not return 0, which
// elsewhere stands for no message yet or no open chunk.
int32_t NextCount(int32_t count) { return count >= 2147483647 || count < 0 ? 1 : count + 1; }

// An entry costs eight bytes on top of its data, ID and length both little-endian, so three bytes
// of data make eleven. The subscriber's Process reads it back.
void AppendEntry(QByteArray& body, int32_t id, const QByteArray& data)
{
    char head[8];
    qToLittleEndian<qint32>(id, head);
    qToLittleEndian<qint32>(int32_t(data.size()), head + 4);
    body.append(head, 8);
    body.append(data);
}

} // namespace RepMessage

// ---------------------------------------------------------------- publisher

TReplicationPublisher::TReplicationPublisher(const QString& dir)
{
    DReplication::OpenDB(DReplication::RepFolder(dir));
    try {
        fRepStore = std::make_unique<TRepStore>();
    } catch (...) {
        // No destructor runs after a failed constructor, so the database opened above is closed
        // here.
        DReplication::CloseDB();
        throw;
    }
}

TReplicationPublisher::~TReplicationPublisher()
{
    fRepQueues.clear();
    // The store works on the replication database and therefore goes before that is closed.
    fRepStore.reset();
    DReplication::CloseDB();
}

// A callback set by the owner replaces the application's own stop flag.
bool TReplicationPublisher::Ende() const { return Terminated ? Terminated() : TApplication::Instance().Terminated(); }

void TReplicationPublisher::RemoveDeadTempFiles()
{
    // Only the leftovers of dead writers: a running writer holds the lock of its file.
    const QString folder = DReplication::OpenFolder();
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files)) {
        const QByteArray path = QFile::encodeName(folder + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The attempt does not wait: it succeeds when no process holds the lock, and the file is
        // deleted while the lock is held here. Files that cannot be opened, such as one that has
        // just vanished, are passed over above.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

void TReplicationPublisher::Process()
{
    fCleanUpLastTick = Tick();
    fCleanUpIdle = false;
    RemoveDeadTempFiles();
    if (fRepStore->subscriberCount() == 0) {
        Log(QStringLiteral("Replikationsherausgeber: Es ist kein Abonnent eingetragen."));
        return;
    }
    // Both lists are filled in step with the store's subscribers, so one index k fits all three. A
    // subscriber without an acknowledgement queue gets a null entry to keep the numbering.
    for (int k = 0; k < fRepStore->subscriberCount(); ++k) {
        const QString name = fRepStore->subscriber(k)->LRep_Queue();
        fRepQueues.push_back(std::make_unique<TRepQueue>(name));
        const QString ack = TRepQueue::AckQueueOf(name);
        fAckQueues.push_back(ack.isEmpty() ? nullptr : std::make_unique<TRepQueue>(ack));
    }
    WaitInfo(0, QStringLiteral("Herausgeber"));
    try {
        while (!Ende()) {
            int32_t minSent = 2147483647;
            bool gesendet = false;
            for (int k = 0; k < fRepStore->subscriberCount() && !Ende(); ++k) {
                const int64_t vorher = fSent;
                Ship(k);
                // Send raises fSent with each message, so a changed value shows that Ship had
                // something to deliver. Rounds that sent something go on without a pause.
                gesendet = gesendet || fSent != vorher;
                ReadAcknowledgements(k);
                minSent = qMin(minSent, Kept(k));
            }
            // What every subscriber has been sent goes, the files with it; the last header sent
            // stays, so the next transaction still gets a higher ID.
            CleanUp(minSent, 200);
            if (!gesendet) {
                // Time stamps are due in idle rounds, once fTimeOut milliseconds have passed since
                // the last ones.
                if (Tick() - fLastTimeStamp >= uint32_t(fTimeOut))
                    TimeStamps();
                Pause(qMin(fTimeOut, 250), [this] { return Ende(); });
            }
        }
    } catch (const EAbort&) {
        // Send continues a queue transaction that is still open. Without these rollbacks the time
        // stamps below would commit the chunks of a file that was sent only in part.
        for (auto& q : fRepQueues)
            q->Abort();
        for (auto& q : fAckQueues)
            if (q)
                q->Abort();
        TimeStamps();
        throw;
    } catch (...) {
        for (auto& q : fRepQueues)
            q->Abort();
        for (auto& q : fAckQueues)
            if (q)
                q->Abort();
        throw;
    }
    TimeStamps();
}

// Names the transaction up to which subscriber k no longer needs the files: what it acknowledged
// where it has an acknowledgement queue, otherwise what was sent to it.
int32_t TReplicationPublisher::Kept(int k) const
{
    const TSubscriberProgress& p = *fRepStore->subsProgress(k);
    return fAckQueues.at(size_t(k)) ? p.fAck_Transaction_ID : p.fSent_Transaction_ID;
}

void TReplicationPublisher::ReadAcknowledgements(int k)
{
    TRepQueue* q = fAckQueues.at(size_t(k)).get();
    if (!q)
        return;
    // The answer's label is that of the message answered: its last transaction was applied.
    static const QRegularExpression etikett(QStringLiteral("^T#([0-9A-F]{8})(?:-T#([0-9A-F]{8}))?'C#[0-9A-F]{8}$"));
    // The highest number among the waiting answers is enough, since it covers the earlier ones; 0
    // means there was no usable answer and leaves the progress row alone.
    int32_t neuestes = 0;
    q->Begin();
    try {
        while (const std::optional<TRepMessage> m = q->Receive()) {
            const QRegularExpressionMatch t = etikett.match(m->label);
            if (!t.hasMatch()) {
                Log(QStringLiteral("Replikationsherausgeber: Unbekannte Bestätigung \"%1\" in %2 übergangen.")
                        .arg(m->label.left(80), q->queue()));
                // An answer with an unreadable label is not put back: it leaves the queue with the
                // commit below, so it is logged once.
                continue;
            }
            // A label naming a range has its last transaction in the second group, otherwise the
            // first group is taken: "T#0000001A-T#0000001C" gives 28, "T#0000001A" gives 26.
            const int32_t letzte = int32_t(t.captured(t.capturedLength(2) ? 2 : 1).toUInt(nullptr, 16));
            neuestes = qMax(neuestes, letzte);
        }
        // The answers go with the queue's commit after the progress row: a publisher that dies
        // between the two reads them again, which records the same.
        if (neuestes > 0) {
            BeginTransaction();
            try {
                fRepStore->SubscriberTransAcked(k, neuestes);
                EndTransaction();
            } catch (...) {
                if (TransactionActive())
                    AbortTransaction();
                throw;
            }
        }
        // Also ends the transaction when the queue was empty.
        q->Commit();
    } catch (...) {
        q->Abort();
        throw;
    }
}

// Collects transaction files behind the last one sent into a message until it is full, the build
// changes or no more follow. Files larger than a message, full copies and program files each take
// a path of their own. A file that does not fit the current message is left for the next call,
// which starts again from the progress row.
void TReplicationPublisher::Ship(int k)
{
    TSubscriberProgress& p = *fRepStore->subsProgress(k);
    int32_t next = p.fSent_Transaction_ID + 1;
    // Kept for the label while next moves on.
    const int32_t first = next;
    QByteArray body;
    int lastBuild = -1;
    const uint32_t turn = Tick();
    TTransaction* newest = fRepStore->transaction();
    while (!Ende() && newest && newest->fID >= next) {
        int32_t id = next;
        // The number is passed by reference and may come back higher, so gaps in the numbering are
        // jumped over. A number beyond the newest header means there is nothing more to send.
        if (!fRepStore->LookupTransaction(id)) {
            // Still written, or its writer's lock is held: tried again after a pause.
            if (id > newest->fID)
                break;
            WaitInfo(0, QStringLiteral("Blockiert..."));
            Pause(100, [this] { return Ende(); });
            newest = fRepStore->transaction();
            continue;
        }
        next = id;
        QIODevice* f = fRepStore->stream();
        const qint64 size = f->size();
        const QByteArray head = f->read(RepFormat::HeadSize);
        // A file larger than a message is read piece by piece as it is sent, never whole.
        const bool gross = size > RepMessage::MaxBody;
        QByteArray file;
        if (!gross) {
            f->seek(0);
            file = f->readAll();
            // The stream belongs to the store, so a small file is read whole and released at once.
            // A large one stays open until its last chunk is read.
            fRepStore->Clear();
        }
        // A file with no more than a header brings no changes; it is passed over and its number
        // counts as handled.
        if (size > RepFormat::HeadSize) {
            const QByteArray marker = head.left(RepFormat::MarkerSize);
            if (marker == RepFormat::MarkerDone) {
                // Behind the marker come two bytes of build, little-endian, and one byte for the
                // kind of content. ApplyFile reads the same layout.
                const int build = qFromLittleEndian<qint16>(head.constData() + RepFormat::MarkerSize);
                const auto kind = TContentKind(uint8_t(head.at(RepFormat::MarkerSize + 2)));
                // A full copy or program files travel alone: the subscriber ends its run after
                // them, and changes behind them in the same message would meet the old databases.
                if (kind != ckTransaction && !gross) {
                    // What was gathered so far goes first, through the Send behind the loop. The
                    // next call of Ship then meets this file with an empty message.
                    if (!body.isEmpty())
                        break;
                    RepMessage::AppendEntry(body, next, file);
                    WaitInfo(0, QStringLiteral("Aufnehmen: %1").arg(TRepStore::MakeTXName(next)));
                    Send(k, next, next, body, false);
                    return;
                }
                if (gross) {
                    if (!body.isEmpty()) {
                        fRepStore->Clear();
                        break;
                    }
                    // Chunks in one queue transaction, the last one with the positive ID.
                    f->seek(0);
                    // A file of two and a half times MaxBody makes three messages with the IDs
                    // -next, -next and +next; the subscriber joins them until the positive one
                    // arrives.
                    for (qint64 at = 0; at < size; at += RepMessage::MaxBody) {
                        const bool letztes = at + RepMessage::MaxBody >= size;
                        const QByteArray teil = f->read(qMin<qint64>(RepMessage::MaxBody, size - at));
                        // The chunks sent before this stay uncommitted, and the handlers in
                        // Process roll them back, so the subscriber does not see part of a file.
                        if (teil.size() != qMin<qint64>(RepMessage::MaxBody, size - at)) {
                            fRepStore->Clear();
                            throw EReadError(QStringLiteral("Transaktion %1 kann nicht gelesen werden.").arg(TRepStore::MakeTXName(next)));
                        }
                        QByteArray stueck;
                        RepMessage::AppendEntry(stueck, letztes ? next : -next, teil);
                        Send(k, next, next, stueck, !letztes);
                    }
                    fRepStore->Clear();
                    ++next;
                    return;
                }
                // The 8 is the head of the entry to be added. A change of build also closes the
                // message, so one message carries transactions of a single build; the current file
                // waits for the next call.
                if (!body.isEmpty() && (body.size() + file.size() + 8 > RepMessage::MaxBody || build != lastBuild)) {
                    Send(k, first, next - 1, body, false);
                    return;
                }
                RepMessage::AppendEntry(body, next, file);
                WaitInfo(0, QStringLiteral("Aufnehmen: %1").arg(TRepStore::MakeTXName(next)));
                lastBuild = build;
            } else if (marker != RepFormat::MarkerOpen) {
                // A marker that says neither finished nor open stops the publisher rather than
                // being skipped. An open one is passed over below.
                fRepStore->Clear();
                throw Exception(Signatur(marker));
            }
        }
        fRepStore->Clear();
        ++next;
        if (newest->fID < next) {
            // Caught up: a message that is not full waits a little for more to join it.
            const uint32_t seit = Tick();
            while (!Ende() && Tick() - seit < uint32_t(fTimeOut)) {
                newest = fRepStore->transaction();
                if (newest && newest->fID >= next)
                    break;
                WaitInfo(0, QStringLiteral("Warten..."));
                Pause(100, [this] { return Ende(); });
            }
            newest = fRepStore->transaction();
            // After five minutes with one subscriber the turn ends, so the others are served too.
            // The time is looked at when the loop has caught up, not in the middle of a backlog.
            if (Tick() - turn > 300000)
                break;
            WaitInfo(0, QStringLiteral("Herausgeber"));
            if (!newest || newest->fID < next)
                break;
        }
    }
    // Sends what the loop left behind when it broke off or was told to end; next - 1 is the last
    // number looked at.
    if (!body.isEmpty())
        Send(k, first, next - 1, body, false);
}

void TReplicationPublisher::Send(int k, int32_t first, int32_t last, const QByteArray& body, bool chunk)
{
    TRepQueue& q = *fRepQueues.at(size_t(k));
    TSubscriberProgress& p = *fRepStore->subsProgress(k);
    // A chunk takes its own number; the progress row is written with the last chunk.
    int32_t& chunkCount = fChunkCount;
    // With a stored count of 7, three chunks get 8, 9 and 10, and 10 alone reaches the progress
    // row.
    const int32_t basis = chunkCount != 0 ? chunkCount : p.fMessageCount;
    const int32_t count = RepMessage::NextCount(basis);
    const QString label = RepMessage::Label(first, last, count);
    WaitInfo(0, QStringLiteral("Senden: %1").arg(label));
    // Behind an earlier chunk the transaction is already open and has to be continued, because all
    // chunks must become visible together.
    if (!q.InTransaction())
        q.Begin();
    q.Send(label, count, body);
    ++fSent;
    if (chunk) {
        chunkCount = count;
        return;
    }
    chunkCount = 0;
    // The queue's commit comes first: a publisher that dies before its own commit sends the same
    // transactions again, which the subscriber recognises by their IDs.
    BeginTransaction();
    try {
        fRepStore->SubscriberTransSent(k, last, count);
        q.Commit();
        EndTransaction();
    } catch (...) {
        // Does nothing when the queue has already committed and the engine's commit failed; the
        // progress row then keeps its old value and the transactions are sent again.
        q.Abort();
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
}

// Sends each subscriber an entry with ID 0 whose eight bytes are the current time as a double. The
// stamp takes a message number like any other message, so the count the subscriber checks stays
// without gaps.
void TReplicationPublisher::TimeStamps()
{
    QByteArray stamp(8, '\0');
    const double now = TDateTime::Now().Value();
    qToLittleEndian<double>(now, stamp.data());
    QByteArray body;
    RepMessage::AppendEntry(body, 0, stamp);
    for (int k = 0; k < int(fRepQueues.size()); ++k) {
        try {
            Send(k, 0, 0, body, false);
        } catch (const std::exception& e) {
            // One failing queue is logged and passed over, so the others still get their stamp.
            Log(QStringLiteral("Replikationsherausgeber: ") + QString::fromUtf8(e.what()));
        }
    }
    fLastTimeStamp = Tick();
}

void TReplicationPublisher::CleanUp(int32_t minID, int limit)
{
    // Runs at most once in 2.5 seconds, however often the main loop calls it.
    if (Tick() - fCleanUpLastTick < 2500 || minID <= 1)
        return;
    fCleanUpLastTick = Tick();
    std::vector<int32_t> weg;
    {
        TTransaction t;
        t.GetPB()->SetStatusFilter({9, 80, 81, 84, 85});
        // The IDs are gathered before anything is deleted, so removals do not disturb the walk. It
        // stops at the first ID that is not below minID, which relies on the rows coming in ID
        // order; the row minID itself stays.
        for (t.GetPB()->First(); t.GetPB()->status() == 0 && t.fID < minID && int(weg.size()) < limit; t.GetPB()->Next())
            if (t.fUser_ID >= 0)
                weg.push_back(t.fID);
    }
    int geloescht = 0;
    BeginTransaction();
    try {
        for (const int32_t id : weg) {
            WaitInfo(0, QStringLiteral("Lösche: %1").arg(TRepStore::MakeTXName(id)));
            TTransaction t;
            t.GetPB()->SetStatusFilter({4, 9, 80, 81, 84, 85});
            t.SetKeyID(id);
            t.GetPB()->Curr();
            // A header that cannot be read any more is left out of the deletion instead of failing
            // the whole batch.
            if (t.GetPB()->status() != 0)
                continue;
            t.GetPB()->Remove();
            ++geloescht;
        }
        EndTransaction();
        // The files go once their headers are gone for good.
        for (const int32_t id : weg)
            QFile::remove(TRepStore::MakeFilepath(id, true));
    } catch (...) {
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    fCleanUpIdle = geloescht == 0;
}

// ---------------------------------------------------------------- subscriber

// What was applied from the queue, in the receiving installation's replication database.
struct TReplicationSubscriber::TState {
    // Holds the last message number and transaction ID in memory. Process changes this copy first
    // and writes it out once the message is complete.
    DReplicationBase::TBaseReceived row;
    // Decides between inserting and updating the row.
    bool exists = false;
};

// A record of any table of a receiving database: it keeps the ID, the images come as the
// publisher wrote them, and its checks were made there.
namespace {
// A common entry for registering the class; the objects themselves answer with the table
// description in fInfo.
TTableInfo gRepRecordInfo;

class TRepRecord : public TGenRecord {
    QK_OBJECT(TRepRecord, TGenRecord, TRecordClassInfo)
public:
    TTableInfo* fInfo = nullptr;
    // The table's own record class hears of each replicated operation when it implements the
    // replication trigger; it may answer a before-operation with "skip".
    IDBRepTriggerRec* fTrigger = nullptr;
    // A before-operation of the trigger skipped the last operation.
    bool fSkipped = false;
    TRepRecord() = default;
    void SetDBRepTrigger(IDBRepTriggerRec* trigger) { fTrigger = trigger; }
    // One class serves all tables: each object reports the description Target gave it before
    // calling Init.
    PTableInfo GetTableInfo() override { return fInfo; }
    void ClearAutoIncs() override { }
    void AutoDenormPrimaryUpdate() override { }
    void RICheckChange() override { }
    void RICheckRemove() override { }

    // The hooks come in pairs around each engine operation. Before can veto the operation; After
    // is told its status.
    bool BeforeGet() override { return Before(TGenRecord::BeforeGet(), &IDBRepTrigger::DBRepBeforeGet); }
    void AfterGet(int16_t status) override
    {
        TGenRecord::AfterGet(status);
        After(status, &IDBRepTrigger::DBRepAfterGet);
    }
    bool BeforeUpdate() override { return Before(TGenRecord::BeforeUpdate(), &IDBRepTrigger::DBRepBeforeUpdate); }
    void AfterUpdate(int16_t status) override
    {
        TGenRecord::AfterUpdate(status);
        After(status, &IDBRepTrigger::DBRepAfterUpdate);
    }
    bool BeforeInsert() override { return Before(TGenRecord::BeforeInsert(), &IDBRepTrigger::DBRepBeforeInsert); }
    void AfterInsert(int16_t status) override
    {
        TGenRecord::AfterInsert(status);
        After(status, &IDBRepTrigger::DBRepAfterInsert);
    }
    bool BeforeRemove() override { return Before(TGenRecord::BeforeRemove(), &IDBRepTrigger::DBRepBeforeRemove); }
    void AfterRemove(int16_t status) override
    {
        TGenRecord::AfterRemove(status);
        After(status, &IDBRepTrigger::DBRepAfterRemove);
    }

private:
    // The trigger is asked only when the base class agrees. The flag is reset on each call, so it
    // describes the latest operation, and it is also set when the base class itself refused.
    bool Before(bool base, bool (IDBRepTrigger::*hook)())
    {
        fSkipped = false;
        if (base && fTrigger) {
            fTrigger->SetCurrRecord(this);
            base = (fTrigger->*hook)();
        }
        fSkipped = !base;
        return base;
    }
    void After(int16_t status, void (IDBRepTrigger::*hook)(int16_t))
    {
        if (!fTrigger)
            return;
        // Set again before each call, so the trigger looks at the record of the current operation.
        fTrigger->SetCurrRecord(this);
        (fTrigger->*hook)(status);
    }
};
} // namespace

QK_DEFINE_CLASS_EX(TRepRecord, "Mirrax", [](auto& m) { m.SetTableInfo(&gRepRecordInfo); })

struct TReplicationSubscriber::TTarget {
    // The description points at dict, and the record points at the description and perhaps at the
    // trigger. A target must therefore stay where it was built, which is why the map holds it by
    // pointer; rec is declared last and so goes first.
    TDictionary* dict = nullptr;
    TTableInfo info;
    TGenDBRepServiceTriggerRec trigger;
    std::unique_ptr<TRepRecord> rec;
};

TReplicationSubscriber::TReplicationSubscriber(TDictionary* dict, const QString& rxQueueName,
                                               const QString& ackQueueName, ISubcriberSupport* support)
    : FDict(dict), FSubcriberSupport(support)
{
    if (!FDict)
        throw Exception(QStringLiteral("Der Abonnent braucht eine geöffnete Datenbank."));
    // Read once: the folder's build changes only with a full copy, which ends the subscriber.
    fBuild = GetBuildCount(FDict->fLocation);
    FRxQueue = std::make_unique<TRepQueue>(rxQueueName);
    // Without this queue nothing is acknowledged, and the name list stays empty. A name's place in
    // the list is the index that the acknowledgement entries use.
    if (!ackQueueName.isEmpty()) {
        FTraceQueue = std::make_unique<TRepQueue>(ackQueueName);
        for (TDictionary* d : Dictionaries()->fList)
            FDictNames << d->fName;
    }
    if (!DReplication::IsOpen()) {
        DReplication::OpenDB(DReplication::RepFolder(FDict->fLocation));
        // Remembers that this object opened the database, so the destructor closes it only in that
        // case.
        fOwnRepDB = true;
    }
    fState = std::make_unique<TState>();
    DReplicationBase::TBaseReceived walk;
    walk.GetPB()->SetStatusFilter({4, 9});
    // Looks for the row of this queue from an earlier run. If there is none, exists stays false
    // and the first complete message inserts it.
    for (walk.GetPB()->First(); walk.GetPB()->status() == 0; walk.GetPB()->Next())
        if (walk.LRx_Queue().trimmed() == FRxQueue->queue()) {
            std::memcpy(fState->row.GetDataPtr(), walk.GetDataPtr(), size_t(walk.GetSize()));
            fState->exists = true;
            break;
        }
    ++gLivingSubscribers;
}

TReplicationSubscriber::~TReplicationSubscriber()
{
    --gLivingSubscribers;
    fTargets.clear();
    // The row belongs to the replication database, so it goes before that is closed.
    fState.reset();
    FTraceQueue.reset();
    FRxQueue.reset();
    if (fOwnRepDB)
        DReplication::CloseDB();
}

bool TReplicationSubscriber::ReplicationActive() { return gLivingSubscribers > 0; }

bool TReplicationSubscriber::Ende() const { return Terminated ? Terminated() : TApplication::Instance().Terminated(); }

namespace {

// The pieces of one transaction gathered so far: in memory, or in a temporary file once they
// outgrow the limit (deleted when the transaction is done).
class TAccumulation {
public:
    explicit TAccumulation(qint64 limit) : fLimit(limit) { }
    ~TAccumulation() { Reset(); }
    TAccumulation(const TAccumulation&) = delete;
    TAccumulation& operator=(const TAccumulation&) = delete;

    // Doubles as the test for an unfinished transaction: Process resets the collection after each
    // complete one.
    bool isEmpty() const { return fFile ? fFile->size() == 0 : fMemory.isEmpty(); }
    void append(const QByteArray& data)
    {
        // The limit is tested before the piece is added, so memory does not grow beyond it. With a
        // limit of 100 and 60 bytes held, a piece of 50 moves the 60 into the file and is written
        // behind them. The file is then used until Reset.
        if (!fFile && fMemory.size() + data.size() > fLimit) {
            WaitInfo(0, QStringLiteral("Daten auslagern..."));
            fFile = std::make_unique<QFile>(BuildTempFilePath(QStringLiteral("ZTX")));
            if (!fFile->open(QIODevice::ReadWrite | QIODevice::Truncate))
                throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(fFile->fileName(), fFile->errorString()));
            write(fMemory);
            fMemory.clear();
        }
        if (fFile)
            write(data);
        else
            fMemory.append(data);
    }
    // Everything gathered, from its start.
    QIODevice& device()
    {
        if (fFile) {
            if (!fFile->flush())
                throw EWriteError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(fFile->fileName(), fFile->errorString()));
            fFile->seek(0);
            return *fFile;
        }
        // A QBuffer takes new data only while it is closed.
        fBuffer.close();
        fBuffer.setData(fMemory);
        fBuffer.open(QIODevice::ReadOnly);
        return fBuffer;
    }
    void Reset()
    {
        fBuffer.close();
        fBuffer.setData(QByteArray());
        fMemory.clear();
        if (fFile) {
            // The name is copied because the file object is gone before the file is deleted.
            const QString name = fFile->fileName();
            fFile->close();
            fFile.reset();
            QFile::remove(name);
        }
    }

private:
    void write(const QByteArray& data)
    {
        // device leaves the position wherever its reader stopped, so each write first goes to the
        // end.
        fFile->seek(fFile->size());
        if (fFile->write(data) != data.size())
            throw EWriteError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(fFile->fileName(), fFile->errorString()));
    }
    qint64 fLimit;
    QByteArray fMemory;
    QBuffer fBuffer;
    std::unique_ptr<QFile> fFile;
};

} // namespace

// Takes messages in order, applies their entries in one engine transaction per message and then
// lets the message go. It returns when told to end or when a full copy asks for the databases to
// be opened anew. An error rolls back the queue, is written to the summary and is raised again.
TSubscriberResult TReplicationSubscriber::Process()
{
    TSubscriberResult result = srTerminate;
    TAccumulation accumulated(FMemoryLimit);
    // The number of the latest chunk while a transaction is incomplete, otherwise 0. The stored
    // count stays at the last complete message meanwhile.
    int32_t pendingCount = 0;
    bool aktiv = true;
    QString reason;
    try {
        while (!Ende() && result == srTerminate) {
            // Chunks of one transaction are received under a single queue transaction, so an
            // earlier round may have left it open.
            if (!FRxQueue->InTransaction())
                FRxQueue->Begin();
            const std::optional<TRepMessage> m = FRxQueue->Receive();
            if (!m) {
                // An open transaction keeps the server from delivering notifications, so an idle
                // one is ended before the wait. With chunks pending it has to stay open, or they
                // would return to the queue while also being held here.
                if (accumulated.isEmpty())
                    FRxQueue->Abort();
                if (aktiv) {
                    WaitInfo(0, QStringLiteral("Abonnent"));
                    aktiv = false;
                }
                // Waits in slices of at most 100 milliseconds to keep the window alive: a time-out
                // of 250 gives 100 and 50. The wait is at least 100.
                for (int ms = qMax(FTimeOut - 100, 100); ms > 0 && !Ende(); ms -= 100) {
                    UiServices().ProcessMessages();
                    FRxQueue->WaitForMessage(qMin(ms, 100));
                }
                continue;
            }
            aktiv = true;
            WaitInfo(0, QStringLiteral("Paket: %1").arg(m->label));
            const int32_t received = m->appNumber;
            const int32_t lastCount = pendingCount != 0 ? pendingCount : fState->row.fMessageCount;
            const int32_t lastTx = fState->row.fTransaction_ID;

            // The entries of the message.
            struct TEntry {
                int32_t id;
                QByteArray data;
            };
            std::vector<TEntry> entries;
            // The whole message is taken apart before anything is applied, so a damaged length
            // cannot leave half of it in the databases.
            for (qsizetype at = 0; at + 8 <= m->body.size();) {
                const int32_t id = qFromLittleEndian<qint32>(m->body.constData() + at);
                const int32_t len = qFromLittleEndian<qint32>(m->body.constData() + at + 4);
                if (len < 0 || at + 8 + len > m->body.size())
                    throw Exception(QStringLiteral("Nachricht %1 ist beschädigt.").arg(m->label));
                entries.push_back({id, m->body.mid(at + 8, len)});
                at += 8 + len;
            }
            // True when each entry belongs to a transaction already applied; the sign is ignored
            // because chunks carry negative IDs. With lastTx 40, the entries 38 to 40 are old,
            // while 41 or a time stamp makes the message new.
            bool alt = true;
            for (const TEntry& e : entries)
                alt = alt && std::abs(int64_t(e.id)) <= lastTx && e.id != 0;
            // A lost message leaves a gap in the count: nothing more is applied until a full copy
            // brings the databases together again. The publisher sending again what it sent
            // before its own commit repeats numbers and transactions: those are skipped.
            const bool folgt = lastCount == 0 || received == RepMessage::NextCount(lastCount) || received == 1
                               || received == lastCount || (received < lastCount && alt);
            // After message 7, the numbers 8, 7 and 1 are accepted, 5 only if its transactions are
            // all old, and 9 is refused because 8 is missing.
            if (!folgt)
                throw Exception(QStringLiteral("Nachricht: %1\r\nEmpfangene ID: %2\r\nErwartete ID: %3")
                                    .arg(m->label)
                                    .arg(received)
                                    .arg(RepMessage::NextCount(lastCount)));
            bool lastPositive = false;
            // Acknowledgement entries are gathered per message.
            FAckData.clear();
            BeginTransaction();
            try {
                for (const TEntry& e : entries) {
                    lastPositive = e.id > 0;
                    // A piece is kept and nothing is applied yet; the entry with the positive ID
                    // brings the end.
                    if (e.id < 0) {
                        accumulated.append(e.data);
                        continue;
                    }
                    if (e.id == 0) {
                        if (e.data.size() >= 8) {
                            fCurrentUntil = TDateTime(qFromLittleEndian<double>(e.data.constData()));
                            fTimeStampSeen = true;
                        }
                        // A time stamp also ends any collection, so pieces without their last one
                        // are dropped.
                        accumulated.Reset();
                        continue;
                    }
                    // The last or only piece joins the others, and from here the transaction is
                    // complete.
                    accumulated.append(e.data);
                    // Applied after a full copy, a change would go to the databases the copy replaces.
                    if (fResult != srTerminate)
                        throw Exception(QStringLiteral("Nachricht %1: Nach der Erstkopie folgen weitere Transaktionen in "
                                                       "derselben Nachricht.")
                                            .arg(m->label));
                    // A repeated transaction is passed over, but its number still counts as
                    // received, and its data is dropped below.
                    if (e.id > fState->row.fTransaction_ID) {
                        ApplyFile(e.id, accumulated.device());
                        fState->row.fTransaction_ID = e.id;
                    }
                    accumulated.Reset();
                }
                const bool ganz = accumulated.isEmpty();
                if (ganz) {
                    // What was applied is written with it, in the same engine transaction.
                    fState->row.fMessageCount = received;
                    fState->row.SRx_Queue(FRxQueue->queue());
                    // The row is read through a record of its own, then overwritten with the whole
                    // image in memory and updated at that position.
                    DReplicationBase::TBaseReceived w;
                    if (fState->exists) {
                        w.SetKeyID(fState->row.fID);
                        w.GetPB()->Curr();
                        std::memcpy(w.GetDataPtr(), fState->row.GetDataPtr(), size_t(w.GetSize()));
                        w.GetPB()->Update();
                    } else {
                        std::memcpy(w.GetDataPtr(), fState->row.GetDataPtr(), size_t(w.GetSize()));
                        w.GetPB()->Insert();
                        // The insert assigned the ID; the next message needs it to find the row.
                        fState->row.fID = w.fID;
                        fState->exists = true;
                    }
                    pendingCount = 0;
                } else {
                    // While pieces are missing the row is left as it is. After a crash the queue
                    // returns the chunks, and the count goes on from the last complete message.
                    pendingCount = received;
                }
                EndTransaction();
            } catch (...) {
                if (TransactionActive())
                    AbortTransaction();
                throw;
            }
            // The queue lets the message go only after the engine kept what it brought; a split
            // transaction's chunks go together with the last one, and the acknowledgement of what
            // was applied goes with it.
            if (lastPositive || accumulated.isEmpty()) {
                // A message that changed nothing, such as a time stamp or a pure repeat, is not
                // answered.
                if (FTraceQueue && !FAckData.isEmpty())
                    SendAcknowledgement(m->label, received);
                FRxQueue->Commit();
            }
            // Anything but srTerminate ends the loop after this message has been committed.
            result = fResult;
        }
    } catch (const std::exception& e) {
        // Puts the current message and any earlier chunks back into the queue for the next start.
        FRxQueue->Abort();
        if (FTraceQueue)
            FTraceQueue->Abort();
        // The wait window raises its silent abort once the program is told to end (the unit's
        // stop): the transaction went back with it, and the role ends as a stop ends.
        const bool beendet = dynamic_cast<const EAbort*>(&e) || (dynamic_cast<const EAbortWithTransaction*>(&e) && Ende());
        if (!beendet) {
            reason = QString::fromUtf8(e.what());
            // The summary is written before the error goes on, so it exists even though this
            // method does not return normally.
            WriteSummary(reason);
            throw;
        }
    }
    WriteSummary(reason);
    return result;
}

// Checks the header of one transaction file and hands its compressed contents to the handler for
// their kind. Returning without an error makes Process record the ID as applied.
void TReplicationSubscriber::ApplyFile(int32_t id, QIODevice& file)
{
    const QString name = TRepStore::MakeTXName(id);
    file.seek(0);
    const QByteArray head = file.read(RepFormat::HeadSize);
    const QByteArray marker = head.left(RepFormat::MarkerSize);
    // The publisher's transaction was not finished, so there is nothing to apply; its number still
    // counts as done.
    if (marker == RepFormat::MarkerOpen)
        return;
    if (marker != RepFormat::MarkerDone)
        throw Exception(Signatur(marker));
    if (head.size() < RepFormat::HeadSize)
        throw Exception(QStringLiteral("Transaktion %1 ist unvollständig.").arg(name));
    const int build = qFromLittleEndian<qint16>(head.constData() + RepFormat::MarkerSize);
    const auto kind = TContentKind(uint8_t(head.at(RepFormat::MarkerSize + 2)));
    const int eigene = fBuild;
    // With local build 12, a transaction or full copy must be of build 12. Program files may also
    // be of 13, while 11 is refused for any kind.
    if ((build != eigene && kind != ckBinFragment) || build < eigene)
        throw Exception(QStringLiteral("Ungültige Datenversion!\r\nTransaktion: %1\r\nVersion erwartet: %2\r\nVersion gefunden: %3")
                            .arg(name)
                            .arg(eigene)
                            .arg(build));
    if (kind == ckDBFragment) {
        // Nothing of the engine is written: the files go to the databases' Backup folders and
        // their states swap them in at the next opening. What was applied is recorded in the
        // engine transaction of the message, after the swap is prepared.
        TDecompressionStream body(file, cfBzip2);
        body.open(QIODevice::ReadOnly);
        RepFullCopy::Apply(body, name, [this](const QString& sender) {
            return Dictionaries()->GetDictByName(FSubcriberSupport ? FSubcriberSupport->MapDictionaryName(sender) : sender);
        });
        if (body.CompressionError())
            throw Exception(QStringLiteral("%1: %2").arg(name, body.ErrorText()));
        // Ends the run after this message and makes any further new transaction in it an error.
        fResult = srReInitDBs;
        fCopyApplied = true;
        return;
    }
    if (kind == ckBinFragment)
        throw Exception(QStringLiteral("%1: Die Übertragung der Programmdateien ist in dieser Version noch nicht verfügbar.").arg(name));
    if (kind != ckTransaction)
        throw Exception(QStringLiteral("%1: unbekannte Art des Inhalts %2.").arg(name).arg(int(kind)));
    // The header has just been read, so decompression starts right behind it.
    TDecompressionStream body(file, cfBzip2);
    body.open(QIODevice::ReadOnly);
    ApplyChanges(id, body);
    // Broken compressed data may look like a normal end to the reading loop, so the stream is
    // asked afterwards. The error rolls back the changes already made.
    if (body.CompressionError())
        throw Exception(QStringLiteral("%1: %2").arg(name, body.ErrorText()));
}

// Builds the generic record of a table at its first change and reuses it for the later ones. The
// key is the database together with the table's ID.
TReplicationSubscriber::TTarget& TReplicationSubscriber::Target(TDictionary* dict, TTable* table)
{
    auto& slot = fTargets[{dict, table->fId}];
    if (!slot) {
        slot = std::make_unique<TTarget>();
        slot->dict = dict;
        slot->info.name = table->fName;
        if (table->fRecordClass && table->fRecordClass->TableInfo())
            std::memcpy(slot->info.ownerName, table->fRecordClass->TableInfo()->ownerName, sizeof slot->info.ownerName);
        // Points into the slot itself, which lives on the heap and does not move when the map
        // grows.
        slot->info.db = &slot->dict;
        // Bound here: binding by name would make this generic record the table's class, and the
        // process would then build every record of the table without its own class.
        slot->info.info = table;
        slot->rec = std::make_unique<TRepRecord>();
        slot->rec->fInfo = &slot->info;
        slot->rec->Init();
        // Looking at the class makes objects of it, and each binds the table to its layout class:
        // the table keeps the class it had.
        const TRecordClass eigene = table->fRecordClass;
        slot->trigger.SetrecordClass(eigene);
        table->fRecordClass = eigene;
        // The trigger is attached only where the table's class implements it; otherwise the record
        // runs the base operations alone.
        if (slot->trigger.Implemented())
            slot->rec->SetDBRepTrigger(&slot->trigger);
    }
    return *slot;
}

// Counts and logs without raising, so the changes after it are still applied. WriteSummary reports
// the number.
void TReplicationSubscriber::LogFailure(int op, int16_t status, const QString& dictName, TTable* table, const QString& ident)
{
    ++fFailures;
    Log(QStringLiteral("Operation: %1, Status: %2\r\nDatenbank: %3\r\nTabelle: %4\r\nDatensatz: %5")
            .arg(QString::fromUtf8(kOpNames[op]))
            .arg(status)
            .arg(dictName, table->fName, ident));
}

// Applies the entries in the order they were recorded. Where the local record does not match,
// insert and update replace each other, so the sent image is kept where possible and the
// difference is logged.
void TReplicationSubscriber::ApplyChanges(int32_t id, QIODevice& body)
{
    const QString name = TRepStore::MakeTXName(id);
    for (;;) {
        char probe;
        // The body has no count of entries; it ends where no further byte can be read.
        if (body.peek(&probe, 1) != 1)
            break;
        const QString dictName = ReadStringFromStreamLen(body);
        const int16_t tableID = ReadSmallintFromStream(body);
        const uint8_t op = ReadByteFromStream(body);
        const int32_t len = ReadLongintFromStream(body);
        // The operation indexes arrays of three and the length sizes the buffer, so both are
        // checked before use.
        if (len < 0 || len > 65535 || op > 2)
            throw Exception(QStringLiteral("%1: beschädigter Eintrag.").arg(name));
        QByteArray data(len, '\0');
        ReadBufferFromStream(body, data.data(), len);
        const QString mapped = FSubcriberSupport ? FSubcriberSupport->MapDictionaryName(dictName) : dictName;
        TDictionary* dict = Dictionaries()->GetDictByName(mapped);
        if (!dict)
            throw Exception(QStringLiteral("Unbekannte Datenbank %1.").arg(mapped));
        TTable* table = dict->GetTableById(tableID);
        // Tables kept locally are passed over here and not earlier, because the data had to be
        // read to reach the next entry.
        if (FSubcriberSupport && FSubcriberSupport->IsLocalTable(dict, table))
            continue;
        WaitInfo(0, name + QStringLiteral(": ") + table->fName);
        // The record is shared by all changes of the table, so its contents and filter come from
        // the change before and are set anew below.
        TRepRecord& rec = *Target(dict, table).rec;
        TMkPB* pb = rec.GetPB();
        pb->SetKeyNo(0);
        const auto ident = [&](const TKeyBuffer& kb) { return TRecordClassInfo::FriendlyKeyOf(table, kb, 0); };
        if (op == 2) {
            TKeyBuffer kb {};
            // For a removal the recorder stores the primary key instead of the record. Its length
            // is held in one byte, hence the cap.
            kb.len = uint8_t(qMin<qsizetype>(data.size(), 255));
            std::memcpy(kb.key, data.constData(), kb.len);
            pb->keyBuffer() = kb;
            // Status 4, no record for the key, is expected here and handled below.
            pb->SetStatusFilter({4});
            pb->Curr();
            // What the table's trigger skipped is neither done nor a failure.
            if (rec.fSkipped)
                continue;
            if (pb->status() == 4) {
                // The record is already missing: logged as a difference, with nothing to remove
                // and no acknowledgement.
                LogFailure(op, 4, dictName, table, ident(kb));
            } else {
                pb->Remove();
                if (rec.fSkipped)
                    continue;
                Acknowledge(dict, table, 2, kb);
            }
        } else {
            // Images can differ in length, so the length is set before the bytes are copied in.
            rec.SetRecLen(len);
            std::memcpy(rec.GetDataPtr(), data.constData(), size_t(len));
            const TKeyBuffer kb = rec.ExtractToKeyBuffer(0);
            if (op == 1) {
                pb->keyBuffer() = kb;
                pb->SetStatusFilter({4});
                pb->Curr();
                if (rec.fSkipped)
                    continue;
                // Reading the old record has overwritten the buffer, so the sent image is put in
                // again.
                rec.SetRecLen(len);
                std::memcpy(rec.GetDataPtr(), data.constData(), size_t(len));
                if (pb->status() == 4) {
                    // An update without a local record becomes an insert. It counts as a failure
                    // and is acknowledged as operation 0, which is what was done.
                    LogFailure(op, 4, dictName, table, ident(kb));
                    pb->SetStatusFilter({});
                    pb->Insert();
                    if (rec.fSkipped)
                        continue;
                    Acknowledge(dict, table, 0, kb);
                } else {
                    pb->SetStatusFilter({});
                    pb->Update();
                    if (rec.fSkipped)
                        continue;
                    Acknowledge(dict, table, 1, kb);
                }
            } else {
                // Status 5, a duplicate key, is expected here and leads to an update of the record
                // in the way.
                pb->SetStatusFilter({5});
                pb->Insert();
                if (rec.fSkipped)
                    continue;
                if (pb->status() == 5) {
                    LogFailure(op, 5, dictName, table, ident(kb));
                    pb->keyBuffer() = kb;
                    pb->SetStatusFilter({4});
                    pb->Curr();
                    if (rec.fSkipped)
                        continue;
                    // The insert met a duplicate, yet no record has this primary key, so the clash
                    // lies in another key. The change is logged and left out.
                    if (pb->status() == 4) {
                        LogFailure(1, 4, dictName, table, ident(kb));
                    } else {
                        rec.SetRecLen(len);
                        std::memcpy(rec.GetDataPtr(), data.constData(), size_t(len));
                        pb->SetStatusFilter({});
                        pb->Update();
                        if (rec.fSkipped)
                            continue;
                        // Acknowledged as an update although an insert was sent.
                        Acknowledge(dict, table, 1, kb);
                    }
                } else {
                    Acknowledge(dict, table, 0, kb);
                }
            }
        }
        // Counts the operation as it was sent, failures included; skipped changes left the loop
        // earlier. Other databases do not enter the statistics.
        if (dict == FDict)
            ++FTableStats[table->fName][op];
    }
}

// Notes a change actually made as five bytes and the key: database index, table ID, operation and
// key length. Table 300 with a key of four bytes takes nine bytes, the ID stored as 2C 01.
void TReplicationSubscriber::Acknowledge(TDictionary* dict, TTable* table, uint8_t op, const TKeyBuffer& key)
{
    if (!FTraceQueue)
        return;
    // A database opened after the subscriber started takes the next index: the earlier ones
    // keep theirs.
    qsizetype index = FDictNames.indexOf(dict->fName);
    if (index < 0) {
        // The index and the number of names are sent as one byte each.
        if (FDictNames.size() >= 255)
            throw Exception(QStringLiteral("Zu viele Datenbanken für die Bestätigung: %1.").arg(dict->fName));
        FDictNames << dict->fName;
        index = FDictNames.size() - 1;
    }
    char head[5];
    head[0] = char(uint8_t(index));
    qToLittleEndian<qint16>(table->fId, head + 1);
    head[3] = char(op);
    head[4] = char(key.len);
    FAckData.append(head, 5);
    FAckData.append(reinterpret_cast<const char*>(key.key), key.len);
}

// Answers a message under its own label, from which the publisher reads the last transaction
// applied. Called before the receive queue commits, while its transaction is still open.
void TReplicationSubscriber::SendAcknowledgement(const QString& label, int32_t number)
{
    // The name table heads the entries: one byte the count, then each name's byte count and its
    // UTF-8 bytes.
    QByteArray body;
    body.append(char(uint8_t(FDictNames.size())));
    for (const QString& n : FDictNames) {
        const QByteArray u = n.toUtf8();
        char len[4];
        qToLittleEndian<qint32>(int32_t(u.size()), len);
        body.append(len, 4);
        body.append(u);
    }
    body.append(FAckData);
    FAckData.clear();
    // In the receive queue's transaction where both queues share a database; otherwise the
    // acknowledgement is committed just before the message goes, so a repeated message (which
    // finds its transactions applied) never acknowledges twice.
    if (FTraceQueue->SameDatabase(*FRxQueue)) {
        // Becomes visible with the commit of the receive queue that follows in Process.
        FRxQueue->SendTo(FTraceQueue->queue(), label, number, body);
    } else {
        FTraceQueue->Begin();
        FTraceQueue->Send(label, number, body);
        FTraceQueue->Commit();
    }
}

void TReplicationSubscriber::WriteSummary(const QString& exceptionText)
{
    QString reason = exceptionText;
    QString heading;
    // A full copy brings no time stamp of its own, so the databases are reported as current up to
    // now.
    if (fCopyApplied) {
        heading = QStringLiteral("Hotbackup wird initiiert.\r\n");
        fCurrentUntil = TDateTime::Now();
        fTimeStampSeen = true;
    }
    // An exception text takes precedence over the number of failures, and that over the note that
    // nothing happened. A time stamp alone already counts as activity.
    if (reason.isEmpty() && fFailures > 0)
        reason = QStringLiteral("%1 Änderungen konnten nicht wie gesendet übernommen werden.").arg(fFailures);
    if (reason.isEmpty() && FTableStats.empty() && !fTimeStampSeen)
        reason = QStringLiteral("Keine Aktivität.");
    QString s = heading
                + (reason.isEmpty()
                       ? QStringLiteral("Hotbackup erfolgreich.\r\n")
                       : QStringLiteral("Hotbackup Störung! Bitte Tavik informieren.\r\nGrund: ") + reason + QStringLiteral("\r\n"));
    // Adds up the tables per operation, in the order of kOpNames.
    int64_t n[3] = {0, 0, 0};
    for (const auto& [tabelle, z] : FTableStats)
        for (int i = 0; i < 3; ++i)
            n[i] += z[size_t(i)];
    s += QStringLiteral("Anzahl %1 %2, %3 %4, %5 %6.\r\n")
             .arg(QString::fromUtf8(kOpNames[0]), FormatInt(n[0]), QString::fromUtf8(kOpNames[1]), FormatInt(n[1]),
                  QString::fromUtf8(kOpNames[2]), FormatInt(n[2]));
    if (fTimeStampSeen)
        s += fCurrentUntil.ToDateTime().toString(QStringLiteral("'Aktuell bis: 'dd.MM.yyyy HH:mm:ss")) + QStringLiteral("\r\n");
    // Kept for the owner as well as logged.
    fSummary = s;
    Log(s);
}
