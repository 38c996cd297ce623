#pragma once
// The one engine object of the process: makes every engine call, raises EMkError for statuses
// the caller does not tolerate, keeps nested transactions and read snapshots (whose boundaries
// decide the validity of the position blocks' caches), serializes transactions through a lock
// on one record and restores records changed in an aborted transaction.

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccPool.h"
#include "base/records/SSMkAccStatus.h"

#include <QtCore/QString>
#include <functional>
#include <vector>

class TRecord;

using TReorgHook = void (*)(const QString& fileName);
// A listener of engine exceptions: sender, exception, handled flag.
using TExceptionNotification = std::function<void(void* sender, const std::exception& e, bool& handled)>;

class TMkDBEngine {
public:
    TMkDBEngine();
    ~TMkDBEngine();
    TMkDBEngine(const TMkDBEngine&) = delete;
    TMkDBEngine& operator=(const TMkDBEngine&) = delete;

    // The one engine call; sSet null tolerates nothing.
    int16_t Call(const TStatusSet* sSet, int16_t op, PPosBlkInfo pos, void* data, int32_t& dataLen,
                 void* kBuf, uint8_t keyLen, int8_t keyNo);
    void Reset();
    void Stop();
    void Version(int16_t& version, int16_t& revision, char& os);
    void VersionEx(TVersionEx& versions);
    int16_t CreateFile(const QString& fileName, TFileSpec& fileSpec, int8_t createMode);

    void BeginTransaction();
    void EndTransaction();
    void AbortTransaction();
    void AbortAnyTransaction();
    void BeginSnapshot();
    void EndSnapshot();
    void AbortSnapshot();
    void AbortAnySnapshot();
    void AddUpdatedRecord(TRecord* rec);
    void RemoveUpdatedRecord(int index);
    // Runs schritt once the outermost transaction has ended, committed or aborted: a write that
    // must neither go with the caller's abort nor take the caller's writes along.
    void NachDerTransaktion(std::function<void()> schritt);

    // The decision of the central exception handler: aborts the open transaction and snapshot
    // (unless re-entered) and prepends a note when that aborting fails.
    void AbortForException(Exception* e);
    void NotifyException(const std::exception& e);

    int32_t fTransactionCnt = 0;
    int32_t fSnapshotCnt = 0;
    int32_t fSnapshotID = 0;
    int16_t fTransactionMode = 1319;
    bool fSerialized = true;
    bool fWaitPending = false;
    int16_t fStatus = 0;
    TClientID fClientID {};
    int16_t FVersion = -1;
    int16_t FRevision = 0;
    char FOs = 0;
    std::vector<TRecord*> FUpdatedRecords;
    int32_t FHandleExceptionAntiRekurs = 0;
    uint32_t FCacheHits = 0;
    uint32_t FCacheMisses = 0;
    // Engine begin/end/abort calls made, for diagnostics and tests.
    uint32_t fEngineBegins = 0;
    uint32_t fEngineEnds = 0;
    uint32_t fEngineAborts = 0;

private:
    void NachTransaktionAusfuehren();
    std::vector<std::function<void()>> FNachTransaktion;
    void SerialLock();
    void SerialUnlock();
    void ResetAfterAbort();
    // Reset (28) or stop (25): every pool flushed, depths and snapshot id back to 0.
    void EngineControl(int16_t op);
    QString GetExtendedStatus(uint8_t kind, PPosBlkInfo pos, void* kBuf, uint8_t keyLen);
};

// The engine object, created on first use (starting the record layer when needed).
TMkDBEngine* MkDBEngine();
bool MkDBEngineExists();

void BeginTransaction();
void EndTransaction();
void AbortTransaction();
void AbortAnyTransaction();
int TransactionCount();
bool TransactionActive();
[[noreturn]] void AbortWithTransaction(const QString& reason);
void BeginSnapshot();
void EndSnapshot();
void AbortSnapshot();
void AbortAnySnapshot();
// A snapshot or a transaction is open.
bool SnapshotActive();
int GetSnapshotID();

void Version(int16_t& version, int16_t& revision, char& os);
void VersionEx(TVersionEx& versions);
QString VersionOSToString(char os);
int16_t CreateFile(const QString& fileName, TFileSpec& fileSpec, int8_t createMode);

// The key buffer text that names a file to the engine's open and create: quoted, in UTF-8.
QByteArray EngineFileNameKey(const QString& fileName);
void SetSerialRec(TRecord* rec);
TRecord* GetSerialRec();
void SetSerialWaitBias(int16_t bias);
int16_t GetSerialWaitBias();
bool GetSerializedTxs();
// Stores "LocalEngine" in Tools.ini; an existing engine object keeps its setting.
void SetSerializedTxs(bool value);
void SetReorgHook(TReorgHook hook);
TReorgHook GetReorgHook();
int AddExceptionNotification(TExceptionNotification handler);
void RemoveExceptionNotification(int handle);

// The sleep between serial lock attempts (milliseconds); replaceable so tests run fast.
using TSerialSleep = std::function<void(int ms)>;
void SetSerialSleep(TSerialSleep sleep);

void InitSSMkAcc();
void DoneSSMkAcc(bool unloadEngine = true);
// The folder of "Tools.ini"; the program folder by default.
void SetToolsIniFolder(const QString& folder);
// Reads the settings of "Tools.ini" (done at the start of the record layer): "LocalEngine" and
// "StdUI"; errors leave the defaults.
void ReadToolsIniSettings();
// "StdUI" (default false): false lets the Enter key act as Tab in all forms.
bool GetStdUI();
// The form framework applies the setting through this; it is called whenever the setting is
// read, and at once when it has been read already.
void SetStdUIHandler(std::function<void(bool stdUI)> handler);
