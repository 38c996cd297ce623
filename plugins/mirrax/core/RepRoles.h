#pragma once
// The two long-running roles of replication. The publisher reads the finished transaction files
// of a client's Rep folder and sends them in messages to one queue per subscriber, recording
// what each has been sent; the subscriber receives them from its queue and applies each
// transaction to its own databases in one engine transaction, recording in the same transaction
// what it applied, so that a restart neither applies a transaction twice nor skips one.

#include "plugins/mirrax/core/RepQueue.h"
#include "plugins/mirrax/core/RepStore.h"

#include "base/records/MirraxServicesIntf.h"
#include "base/records/MkTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
class TDictionary;
class TTable;
class TRecord;

namespace RepMessage {
// Transaction data per message; a larger file travels in chunks of this size.
inline constexpr int MaxBody = 2097152;
// The label: the first transaction's name, "-" and the last one's when they differ, then "'C#"
// and the message count in eight upper-case hexadecimal digits.
QString Label(int32_t first, int32_t last, int32_t count);
// The count after count: 2147483647 is followed by 1.
int32_t NextCount(int32_t count);
// One entry of a message body: id, length, the bytes.
void AppendEntry(QByteArray& body, int32_t id, const QByteArray& data);
} // namespace RepMessage

// A subscriber whose queue name adds "ackqueue=" answers there; the publisher reads the answers,
// records the newest transaction each subscriber applied and keeps the files until then.
class TReplicationPublisher {
public:
    // Opens the replication database of the client folder dir and its store.
    explicit TReplicationPublisher(const QString& dir);
    ~TReplicationPublisher();

    int fTimeOut = 60000;
    // Ends the role; unset: the application's end.
    std::function<bool()> Terminated;

    void Process();
    // Messages sent so far.
    int64_t Sent() const { return fSent; }

private:
    bool Ende() const;
    void Ship(int k);
    void Send(int k, int32_t first, int32_t last, const QByteArray& body, bool chunk);
    void TimeStamps();
    void CleanUp(int32_t minID, int limit);
    void RemoveDeadTempFiles();
    void ReadAcknowledgements(int k);
    // What subscriber k holds for sure: what it acknowledged when it answers, else what it was sent.
    int32_t Kept(int k) const;

    std::unique_ptr<TRepStore> fRepStore;
    std::vector<std::unique_ptr<TRepQueue>> fRepQueues;
    // Per subscriber its acknowledgement queue, none when it answers nowhere.
    std::vector<std::unique_ptr<TRepQueue>> fAckQueues;
    int64_t fSent = 0;
    uint32_t fLastTimeStamp = 0;
    uint32_t fCleanUpLastTick = 0;
    int32_t fChunkCount = 0;
    bool fCleanUpIdle = false;
};

class TReplicationSubscriber {
public:
    // Opens the receive queue and the replication database of dict's folder, which keeps what
    // was applied from that queue. With an acknowledgement queue, each message's applied records
    // are answered there (label and number of the message; the local database, table, operation
    // performed and key of each record).
    TReplicationSubscriber(TDictionary* dict, const QString& rxQueueName, const QString& ackQueueName,
                           ISubcriberSupport* support);
    ~TReplicationSubscriber();

    int FTimeOut = 500;
    // The bytes of one transaction kept in memory; more go to a temporary file.
    qint64 FMemoryLimit = 67108864;
    std::function<bool()> Terminated;

    // Runs until the role ends; the summary goes into the process log.
    TSubscriberResult Process();
    // Records that could not be applied as sent (each one is in the log).
    int Failures() const { return fFailures; }
    const QString& Summary() const { return fSummary; }
    // While any subscriber exists.
    static bool ReplicationActive();

private:
    struct TState;
    struct TTarget;
    bool Ende() const;
    void ApplyFile(int32_t id, QIODevice& file);
    void ApplyChanges(int32_t id, QIODevice& body);
    TTarget& Target(TDictionary* dict, TTable* table);
    void LogFailure(int op, int16_t status, const QString& dictName, TTable* table, const QString& ident);
    void WriteSummary(const QString& reason);
    void Acknowledge(TDictionary* dict, TTable* table, uint8_t op, const TKeyBuffer& key);
    void SendAcknowledgement(const QString& label, int32_t number);

    TDictionary* FDict;
    int fBuild = 0;
    ISubcriberSupport* FSubcriberSupport;
    std::unique_ptr<TRepQueue> FRxQueue;
    std::unique_ptr<TRepQueue> FTraceQueue;
    // The databases named in acknowledgements: those open when the subscriber started.
    QStringList FDictNames;
    QByteArray FAckData;
    bool fOwnRepDB = false;
    std::unique_ptr<TState> fState;
    std::map<std::pair<TDictionary*, int16_t>, std::unique_ptr<TTarget>> fTargets;
    // Per table name: inserts, updates, removals received.
    std::map<QString, std::array<int64_t, 3>> FTableStats;
    TDateTime fCurrentUntil = 0;
    bool fTimeStampSeen = false;
    // Set once a full copy was prepared: the role ends after its message.
    TSubscriberResult fResult = srTerminate;
    bool fCopyApplied = false;
    int fFailures = 0;
    QString fSummary;
};
