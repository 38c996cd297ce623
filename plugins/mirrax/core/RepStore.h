#pragma once
// The transaction files of a client's Rep folder and the store that writes and finds them.
// One committed database transaction becomes one file: a 25-byte head (marker, build of the
// tracked dictionary, content kind) and a bzip2 body. Its header row in the replication
// database names it and is written inside the caller's engine transaction, so a rolled-back
// transaction leaves no header behind.

#include "plugins/mirrax/core/DReplicationKl.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TCompressionStream;
class QIODevice;

enum TContentKind : uint8_t { ckTransaction = 0, ckDBFragment = 1, ckBinFragment = 2 };

namespace RepFormat {
inline constexpr int MarkerSize = 22;
inline constexpr int HeadSize = 25;
inline const QByteArray MarkerOpen = QByteArrayLiteral("Pelkit Replication ###");
inline const QByteArray MarkerDone = QByteArrayLiteral("Pelkit Replication 000");
// Eight upper-case hexadecimal digits; a negative number as its 32-bit two's complement.
QString Hex8(int32_t value);
} // namespace RepFormat

// Waits for a time-out on a thread of its own and reports it on the main thread. A new wait
// restarts the clock with its own length; a wait of 0 cancels.
class TTimeoutThread : public QThread {
    Q_OBJECT
public:
    explicit TTimeoutThread(QObject* parent = nullptr);
    ~TTimeoutThread() override;
    void WaitForTimeOut(int ms, int32_t txID);
    // Called on the main thread with the transaction ID of the wait that ran out.
    std::function<void(TTimeoutThread* sender, int32_t txID)> onTimeOut;

protected:
    void run() override;

private:
    void Report(int32_t txID);
    std::mutex fMutex;
    std::condition_variable fEvent;
    bool fSignalled = false;
    bool fTerminated = false;
    int fWaitMS = 0;
    int32_t fTxID = 0;
};

class TRepStore {
public:
    // Loads every subscriber with its progress; the replication database must be open.
    TRepStore();
    // Commits an open transaction.
    ~TRepStore();
    TRepStore(const TRepStore&) = delete;
    TRepStore& operator=(const TRepStore&) = delete;

    // "T#" and the ID in eight upper-case hexadecimal digits.
    static QString MakeTXName(int32_t transID);
    // The file of a transaction in the Rep folder of the open replication database: the final
    // name "<ID>.ztx", else the temporary name "<ID>-<counter>.tmp".
    static QString MakeFilepath(int32_t transID, bool finalName);
    QString MakeFilepath(bool finalName) const { return MakeFilepath(fTransHeader->fID, finalName); }
    // The process-wide counter of the temporary names (-1 before the first transaction).
    static int32_t TempCounter();
    static void SetTempCounter(int32_t value);

    // Opens a new transaction file. Implicit: opened outside a database transaction, committed by
    // the time-out 10 seconds later unless something commits it before.
    void NewTransaction(int16_t build, bool implicit, TContentKind ck);
    // Finishes the open transaction, or discards it when nothing was written.
    void Commit();
    // Throws the open transaction's file away; the header row is the engine's (its rollback).
    void AbortTransaction();
    // Appends one change to the open transaction's body (a record image, or the primary key
    // bytes of a removed record).
    void WriteChange(const QString& dictName, int16_t tableID, uint8_t op, const QByteArray& data);
    // Appends bytes as they stand to the open transaction's body (the parts of a full copy).
    void WriteBody(const char* data, qint64 len);
    // The stream of the open transaction's body (writing), or of the looked-up file (reading).
    QIODevice* stream() const;
    // Bytes written into the open transaction's body.
    int64_t written() const { return fWritten; }
    // Finds the first transaction with ID >= transID and opens its file for reading; false while
    // it cannot be read yet (still open, or locked).
    bool LookupTransaction(int32_t& transID);
    // The newest header that may be shipped; none when the table holds no shippable header.
    DReplicationKl::TTransaction* transaction();
    // Records what was sent to subscriber i; a message ID of 0 means a full copy was queued.
    void SubscriberTransSent(int i, int32_t transID, int32_t messageID);
    // Records that subscriber i applied everything up to transID (never beyond what it was sent,
    // never back); false when that changes nothing.
    bool SubscriberTransAcked(int i, int32_t transID);
    // Releases the file a lookup opened.
    void Clear();

    int subscriberCount() const { return int(fSubscribers.size()); }
    DReplicationKl::TSubscriber* subscriber(int i) const { return fSubscribers.at(size_t(i)).get(); }
    DReplicationKl::TSubscriberProgress* subsProgress(int i) const { return fSubsProgress.at(size_t(i)).get(); }
    DReplicationKl::TTransaction& header() const { return *fTransHeader; }

    // The time-out of implicit transactions and the grace a header without a writer's file gets.
    static constexpr int ImplicitTimeOutMS = 10000;
    static constexpr int DeadWaitMS = 20000;

private:
    void Finish();
    void ReleaseCompressor();
    void OnTimeOut(int32_t txID);
    // Whether a living writer holds a temporary file of the transaction.
    static bool WriterAlive(int32_t transID);
    static bool AnyTempFile(int32_t transID);
    void DeclareDead(int32_t transID, int32_t user);

    std::unique_ptr<DReplicationKl::TTransaction> fTransHeader;
    std::unique_ptr<DReplicationKl::TTransaction> fNewest;
    std::unique_ptr<QFile> fCurrStream;
    std::unique_ptr<TCompressionStream> fCompressor;
    std::unique_ptr<QFile> fReadStream;
    int64_t fWritten = 0;
    std::vector<std::unique_ptr<DReplicationKl::TSubscriber>> fSubscribers;
    std::vector<std::unique_ptr<DReplicationKl::TSubscriberProgress>> fSubsProgress;
    std::unique_ptr<TTimeoutThread> fNoTransTOThread;
};
