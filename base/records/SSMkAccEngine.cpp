#include "base/records/SSMkAccEngine.h"
#include "base/records/EngineZaehler.h"
#include "base/records/InnereTransaktion.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/MkIDProx.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"
#include "platform/IniData.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

namespace {

TMkDBEngine* g_engine = nullptr;
TDictList* g_dictionaries = nullptr;
bool g_started = false;
TRecord* g_serialRec = nullptr;
int16_t g_serialWaitBias = 200;
bool g_serializedTxs = true;
TReorgHook g_reorgHook = nullptr;
std::map<int, TExceptionNotification> g_exceptionNotifications;
int g_nextNotification = 1;
TSerialSleep g_serialSleep;
QString g_toolsIniFolder;
bool g_toolsIniFolderSet = false;
bool g_stdUI = false;
bool g_toolsIniRead = false;
std::function<void(bool)> g_stdUIHandler;

QString toolsIniPath()
{
    QString folder = g_toolsIniFolderSet ? g_toolsIniFolder : GetGlueDLLFolder();
    return QDir(folder).filePath(QStringLiteral("Tools.ini"));
}

TIniData readToolsIni()
{
    TIniData ini;
    QFile f(toolsIniPath());
    if (f.open(QIODevice::ReadOnly))
        ini.Parse(AnsiToStr(f.readAll()));
    return ini;
}

bool readToolsIniBool(const QString& key, bool defaultValue)
{
    bool found = false;
    const QString v = readToolsIni().Value(QStringLiteral("Config"), key, &found);
    if (!found)
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n != 0;
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

void writeToolsIniBool(const QString& key, bool value)
{
    TIniData ini = readToolsIni();
    ini.SetValue(QStringLiteral("Config"), key, value ? QStringLiteral("1") : QStringLiteral("0"));
    QFile f(toolsIniPath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(StrToAnsi(ini.Text()));
}

void sleepMs(int ms)
{
    if (g_serialSleep)
        g_serialSleep(ms);
    else
        QThread::msleep(ulong(ms));
}

bool g_atExitRegistered = false;

// Registered after the engine library is loaded, so it runs before that library's own
// clean-up at process end.
void doneAtExit() { DoneSSMkAcc(false); }

} // namespace

TDictList* Dictionaries()
{
    if (!g_dictionaries && !g_started)
        InitSSMkAcc();
    if (!g_dictionaries)
        g_dictionaries = new TDictList();
    return g_dictionaries;
}

TMkDBEngine* MkDBEngine()
{
    if (!g_engine)
        InitSSMkAcc();
    if (!g_engine)
        g_engine = new TMkDBEngine();
    return g_engine;
}

bool MkDBEngineExists() { return g_engine != nullptr; }

void InitSSMkAcc()
{
    if (g_started)
        return;
    g_started = true;
    GetRecDataOffset = &RecordDataOffsetOf;
    ReadToolsIniSettings();
    OpenRetryStatusSet();
    InitMkDBAPIW();
    if (!g_engine)
        g_engine = new TMkDBEngine();
    if (!g_dictionaries)
        g_dictionaries = new TDictList();
}

void DoneSSMkAcc(bool unloadEngine)
{
    if (g_dictionaries) {
        g_dictionaries->Clear();
        delete g_dictionaries;
        g_dictionaries = nullptr;
    }
    if (g_engine) {
        try {
            if (BoundToLibrary())
                g_engine->AbortAnyTransaction();
        } catch (...) {
        }
        delete g_engine;
        g_engine = nullptr;
    }
    DoneMkDBAPIW(unloadEngine);
    FreeDBManagers();
    g_started = false;
}

void ReadToolsIniSettings()
{
    g_serializedTxs = readToolsIniBool(QStringLiteral("LocalEngine"), true);
    g_stdUI = readToolsIniBool(QStringLiteral("StdUI"), false);
    g_toolsIniRead = true;
    if (g_stdUIHandler)
        g_stdUIHandler(g_stdUI);
}

bool GetStdUI() { return g_stdUI; }

void SetStdUIHandler(std::function<void(bool stdUI)> handler)
{
    g_stdUIHandler = std::move(handler);
    if (g_stdUIHandler && g_toolsIniRead)
        g_stdUIHandler(g_stdUI);
}

void SetToolsIniFolder(const QString& folder)
{
    g_toolsIniFolder = folder;
    g_toolsIniFolderSet = true;
}

TMkDBEngine::TMkDBEngine()
{
    std::memset(&fClientID, 0, sizeof fClientID);
    fClientID.charID[0] = 'Q';
    fClientID.charID[1] = 'P';
    fClientID.noID = NewClientIDno();
    fSerialized = g_serializedTxs;
}

TMkDBEngine::~TMkDBEngine()
{
    FUpdatedRecords.clear();
    if (BoundToLibrary()) {
        try {
            Reset();
        } catch (...) {
        }
        try {
            Stop();
        } catch (...) {
        }
    }
}

namespace {
// Calls that make the engine count a file (statistics, percentage positions).
uint32_t g_zaehlAufrufe = 0;
// Engine writes (insert, update, delete, chunk update) inside the open transaction, the count at
// the begin of each inner level (innermost last), and whether an inner level was aborted after
// writing (its outermost end then takes everything back).
uint64_t g_schreibvorgaenge = 0;
std::vector<uint64_t> g_ebenenSchreibstand;
bool g_innenAbgebrochen = false;
// Set while AbortAnyTransaction takes back every level at once.
bool g_alleEbenen = false;
// The depths at which the living inner parts were made, innermost last.
std::vector<int32_t> g_innereTeile;
} // namespace

TInnererTeil::TInnererTeil() { g_innereTeile.push_back(g_engine ? g_engine->fTransactionCnt : 0); }

TInnererTeil::~TInnererTeil() { g_innereTeile.pop_back(); }

bool InnererTeilAbgebrochen() { return g_innenAbgebrochen; }

uint32_t EngineZaehlAufrufe() { return g_zaehlAufrufe; }

int16_t TMkDBEngine::Call(const TStatusSet* sSet, int16_t op, PPosBlkInfo pos, void* data, int32_t& dataLen,
                          void* kBuf, uint8_t keyLen, int8_t keyNo)
{
    // Calls without a file get a block of their own; the engine may write into it.
    TPosBlk noneBlock;
    void* posPtr = pos ? static_cast<void*>(&pos->pb) : static_cast<void*>(std::memset(&noneBlock, 0, sizeof noneBlock));
    fStatus = BtrvCallID(op, posPtr, data, &dataLen, kBuf, keyLen, keyNo, &fClientID);
    const int16_t status = fStatus;
    if (const int16_t base = int16_t(op % 100); base == 15 || base == 44 || base == 45)
        ++g_zaehlAufrufe;
    else if (status == 0 && fTransactionCnt > 0 && op < 1000 && (base == 2 || base == 3 || base == 4 || base == 53))
        ++g_schreibvorgaenge;
    // Operations with a lock bias: the block may hold record locks to give up when it is returned.
    if (pos && op >= 100 && op < 500)
        pos->mayHoldLocks = true;
    if (!g_atExitRegistered && BoundToLibrary()) {
        g_atExitRegistered = true;
        std::atexit(&doneAtExit);
    }
    if ((status == 2 || status == 54) && g_reorgHook && pos) {
        const QString fileName = Dictionaries()->LookForFileName(pos);
        if (!fileName.isEmpty())
            g_reorgHook(fileName);
    }
    if (status >= 1 && !(sSet && sSet->IsIn(status))) {
        auto* ctx = new TMkContext();
        ctx->fStatus = status;
        ctx->fOp = op;
        ctx->fKeyNo = keyNo;
        std::memset(&ctx->fKeyBuffer, 0, sizeof ctx->fKeyBuffer);
        if (kBuf && keyLen > 0) {
            std::memcpy(ctx->fKeyBuffer.key, kBuf, keyLen);
            ctx->fKeyBuffer.len = keyLen;
        }
        try {
            if (op != 0 && op != 14 && pos) {
                QString fileName;
                TDictionary* dict = Dictionaries()->LookForFileNameAndDict(pos, fileName);
                ctx->fFileName = fileName;
                ctx->fDictionary = dict;
                if (dict) {
                    ctx->fTable = dict->LookForTable(fileName);
                    if (ctx->fTable)
                        ctx->fTableName = ctx->fTable->fName;
                }
            } else if ((op == 0 || op == 14) && kBuf && keyLen > 0) {
                ctx->fFileName = QString::fromUtf8(static_cast<const char*>(kBuf), keyLen - 1);
            }
        } catch (...) {
        }
        if (FVersion >= 9 && pos) {
            if (status == 84 || status == 85)
                ctx->fExtendedInfo = GetExtendedStatus(6, pos, kBuf, keyLen);
            else if (status == 5)
                ctx->fExtendedInfo = GetExtendedStatus(3, pos, kBuf, keyLen);
        }
        throw EMkError(ctx);
    }
    return status;
}

QString TMkDBEngine::GetExtendedStatus(uint8_t kind, PPosBlkInfo pos, void* kBuf, uint8_t keyLen)
{
    try {
        std::vector<uint8_t> buf(4096, 0);
        std::memcpy(buf.data(), "ExSt", 4);
        buf[4] = kind;
        int32_t dataLen = 4096;
        uint8_t key[256] = {};
        if (kBuf && keyLen)
            std::memcpy(key, kBuf, keyLen);
        const int16_t st = BtrvCallID(65, &pos->pb, buf.data(), &dataLen, key, keyLen, 0, &fClientID);
        if (st != 0)
            return QStringLiteral("ExSt: ") + QString::number(st);
        auto i32 = [&](int at) {
            int32_t v;
            std::memcpy(&v, buf.data() + at, 4);
            return v;
        };
        QString text;
        if (kind == 6) {
            for (int i = 0; i < 4; ++i)
                text += QStringLiteral("ClientID%1: ").arg(i + 1)
                    + QString::number(uint32_t(i32(4 * i)), 16).toUpper().rightJustified(8, QLatin1Char('0'))
                    + QStringLiteral("\r\n");
            text += QStringLiteral("ClientIP: %1.%2.%3.%4\r\n").arg(buf[6]).arg(buf[7]).arg(buf[8]).arg(buf[9]);
            static const std::pair<int, const char*> flags[] = {
                {1, "ImplicitLock"}, {2, "ExplicitLock"}, {16, "FileLock"}, {32, "PageLock"},
                {64, "RecordLock"}, {256, "DataPage"}, {512, "KeyPage"}, {1024, "VariablePage"},
                {2048, "SameProcess"}, {4096, "WriteNoWait"}, {8192, "WriteHold"},
                {16384, "ReadNoWait"}, {32768, "ReadMultiple"}};
            QStringList names;
            const int32_t f = i32(16);
            for (const auto& fl : flags)
                if (f & fl.first)
                    names << QLatin1String(fl.second);
            text += QStringLiteral("Flags: ") + names.join(QLatin1Char(' ')) + QStringLiteral("\r\n");
            text += QStringLiteral("Time: %1\r\n").arg(i32(20));
            text += QStringLiteral("KeyNo: %1\r\n").arg(i32(24));
            text += QStringLiteral("T-Level: %1\r\n").arg(i32(28));
            text += QStringLiteral("Res: %1\r\n").arg(i32(32));
            const char* displ = reinterpret_cast<const char*>(buf.data() + 40);
            text += QStringLiteral("Displ: ") + AnsiToStr(displ, qsizetype(strnlen(displ, 64)));
            return text;
        }
        if (kind == 3) {
            const int32_t position = i32(0);
            const int32_t keyNumber = i32(4);
            QString fileName;
            TDictionary* dict = Dictionaries()->LookForFileNameAndDict(pos, fileName);
            TTable* table = dict ? dict->LookForTable(fileName) : nullptr;
            if (dict && table && table->fRecordClass) {
                std::unique_ptr<TRecord> rec(table->fRecordClass->Create());
                if (rec) {
                    rec->SetDictionary(dict);
                    TMkPB* pb = rec->GetPB();
                    pb->SetStatusFilter({43});
                    pb->fKeyNo = int8_t(keyNumber);
                    pb->IntGetDirect(position, false);
                    if (pb->fStatus == 0) {
                        const TKeyBuffer k = rec->ExtractToKeyBuffer(keyNumber);
                        text += QStringLiteral("Doppelter Schlüssel: ") + rec->FriendlyKey(k, keyNumber) + QStringLiteral("\r\n");
                        text += QStringLiteral("Datensatz: ") + rec->IdText() + QStringLiteral("\r\n");
                    }
                }
            }
            text += QStringLiteral("Schlüsselnummer: ") + QString::number(keyNumber) + QStringLiteral("\r\n");
            return text;
        }
        return QStringLiteral("ExSt: ") + QString::number(st);
    } catch (const Exception& e) {
        return QStringLiteral("ExSt: Unwerwarteter Fehler: ") + e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("ExSt: Unwerwarteter Fehler: ") + QString::fromLocal8Bit(e.what());
    }
}

void TMkDBEngine::EngineControl(int16_t op)
{
    if (g_dictionaries)
        g_dictionaries->SafeFlush();
    int32_t len = 0;
    uint8_t dummy[4] = {};
    struct Zero {
        TMkDBEngine* e;
        ~Zero()
        {
            e->fTransactionCnt = e->fSnapshotCnt = e->fSnapshotID = 0;
            g_ebenenSchreibstand.clear();
            g_innenAbgebrochen = false;
        }
    } zero {this};
    Call(nullptr, op, nullptr, dummy, len, dummy, 0, 0);
}

void TMkDBEngine::Reset() { EngineControl(28); }

void TMkDBEngine::Stop() { EngineControl(25); }

void TMkDBEngine::Version(int16_t& version, int16_t& revision, char& os)
{
    if (FVersion == -1) {
        TVersion v {};
        int32_t len = sizeof v;
        uint8_t key[4] = {};
        Call(nullptr, 26, nullptr, &v, len, key, 0, 0);
        FVersion = v.version;
        FRevision = v.revision;
        FOs = v.os;
    }
    version = FVersion;
    revision = FRevision;
    os = FOs;
}

void TMkDBEngine::VersionEx(TVersionEx& versions)
{
    std::memset(&versions, 0, sizeof versions);
    int32_t len = sizeof versions;
    uint8_t key[4] = {};
    Call(nullptr, 26, nullptr, &versions, len, key, 0, 0);
}

int16_t TMkDBEngine::CreateFile(const QString& fileName, TFileSpec& fileSpec, int8_t createMode)
{
    Assert(!fileName.isEmpty(), QStringLiteral("SSMkAcc.TMkDBEngine.CreateFile"));
    const QByteArray name = EngineFileNameKey(fileName);
    if (name.size() + 1 > 255)
        throw ERangeError(QStringLiteral("SSMkAcc.TMkDBEngine.CreateFile: Dateiname zu lang"));
    uint8_t key[256] = {};
    std::memcpy(key, name.constData(), size_t(name.size()));
    TStatusSet all;
    all.fIncludeAll = true;
    int32_t len = sizeof(TFileSpec);
    try {
        return Call(&all, 14, nullptr, &fileSpec, len, key, uint8_t(name.size() + 1), createMode);
    } catch (const EMkError&) {
        return fStatus;
    }
}

void TMkDBEngine::BeginTransaction()
{
    if (fTransactionCnt > 0) {
        if (fTransactionCnt == std::numeric_limits<int32_t>::max())
            throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
        g_ebenenSchreibstand.push_back(g_schreibvorgaenge);
        ++fTransactionCnt;
        return;
    }
    Assert(FUpdatedRecords.empty(), QStringLiteral("SSMkAcc.TMkDBEngine.BeginTransaction"));
    g_ebenenSchreibstand.clear();
    g_innenAbgebrochen = false;
    if (!fWaitPending) {
        WaitIndicator().Start();
        fWaitPending = true;
    }
    if (fSerialized && g_serialRec)
        SerialLock();
    int32_t len = 0;
    uint8_t dummy[4] = {};
    try {
        Call(nullptr, fTransactionMode, nullptr, dummy, len, dummy, 0, 0);
    } catch (...) {
        if (fSerialized && g_serialRec)
            SerialUnlock();
        throw;
    }
    ++fEngineBegins;
    fTransactionCnt = 1;
    ++fSnapshotID;
    FCacheHits = FCacheMisses = 0;
    if (TDBChangeMgr* m = DBChangeMgrIfExists())
        m->BeginTransaction();
}

void TMkDBEngine::EndTransaction()
{
    if (fTransactionCnt <= 0)
        Assert(false, QStringLiteral("SSMkAcc.TMkDBEngine.EndTransaction\r\nfTransactionCnt : ") + QString::number(fTransactionCnt));
    if (fTransactionCnt > 1) {
        --fTransactionCnt;
        if (!g_ebenenSchreibstand.empty())
            g_ebenenSchreibstand.pop_back();
        return;
    }
    if (g_innenAbgebrochen) {
        // An inner level gave up after writing: committing the rest would keep half of the work.
        // Everything is taken back before the end fails, so a caller that does not abort after a
        // failed end (the end outside its try) cannot carry the open transaction on.
        AbortTransaction();
        throw Exception(
            QStringLiteral("Die Änderungen wurden nicht gespeichert, weil ein innerer Teil der Transaktion abgebrochen wurde."));
    }
    if (TDBChangeMgr* m = DBChangeMgrIfExists())
        m->PrepareEndTransaction();
    int32_t len = 0;
    uint8_t dummy[4] = {};
    Call(nullptr, 20, nullptr, dummy, len, dummy, 0, 0);
    ++fEngineEnds;
    fTransactionCnt = 0;
    struct Cleanup {
        TMkDBEngine* e;
        ~Cleanup()
        {
            ++e->fSnapshotID;
            if (e->fSerialized && g_serialRec) {
                try {
                    e->SerialUnlock();
                } catch (...) {
                }
            }
            if (e->fWaitPending) {
                e->fWaitPending = false;
                WaitIndicator().Stop();
            }
            for (TRecord* r : e->FUpdatedRecords)
                if (r)
                    r->FUpdatedRecordIndex = -1;
            e->FUpdatedRecords.clear();
        }
    };
    {
        Cleanup cleanup {this};
        if (TDBChangeMgr* m = DBChangeMgrIfExists())
            m->EndTransaction();
    }
    if (TDBChangeMgr* m = DBChangeMgrIfExists())
        m->AfterEndTransaction();
    NachTransaktionAusfuehren();
}

void TMkDBEngine::NachDerTransaktion(std::function<void()> schritt)
{
    if (fTransactionCnt == 0) {
        schritt();
        return;
    }
    FNachTransaktion.push_back(std::move(schritt));
}

void TMkDBEngine::NachTransaktionAusfuehren()
{
    if (fTransactionCnt != 0)
        return;
    std::vector<std::function<void()>> schritte;
    schritte.swap(FNachTransaktion);
    for (auto& s : schritte)
        s();
}

void TMkDBEngine::AbortTransaction()
{
    if (fTransactionCnt <= 0)
        Assert(false, QStringLiteral("SSMkAcc.TMkDBEngine.AbortTransaction\r\nfTransactionCnt : ") + QString::number(fTransactionCnt));
    if (!g_alleEbenen && !g_innereTeile.empty() && g_innereTeile.back() >= 1 && fTransactionCnt > g_innereTeile.back()) {
        // A level of an inner part ends alone: without writes of its own nothing is to take
        // back; after a write the engine cannot take back that level only, so the transaction
        // is marked failed and its outermost end fails. (A level without its mark, after an
        // engine reset, counts as written.)
        const bool geschrieben = g_ebenenSchreibstand.empty() || g_ebenenSchreibstand.back() != g_schreibvorgaenge;
        if (!g_ebenenSchreibstand.empty())
            g_ebenenSchreibstand.pop_back();
        if (geschrieben)
            g_innenAbgebrochen = true;
        --fTransactionCnt;
        return;
    }
    g_ebenenSchreibstand.clear();
    g_innenAbgebrochen = false;
    if (TDBChangeMgr* m = DBChangeMgrIfExists())
        m->PrepareAbortTransaction();
    int32_t len = 0;
    uint8_t dummy[4] = {};
    struct Cleanup {
        TMkDBEngine* e;
        ~Cleanup() { e->ResetAfterAbort(); }
    };
    {
        // The depth and the saved records go back even when the engine refuses the abort.
        Cleanup cleanup {this};
        try {
            Call(nullptr, 21, nullptr, dummy, len, dummy, 0, 0);
        } catch (...) {
            fTransactionCnt = 0;
            ++fSnapshotID;
            throw;
        }
        ++fEngineAborts;
        fTransactionCnt = 0;
        ++fSnapshotID;
        if (TDBChangeMgr* m = DBChangeMgrIfExists())
            m->AbortTransaction();
    }
    NachTransaktionAusfuehren();
}

void TMkDBEngine::ResetAfterAbort()
{
    if (fSerialized && g_serialRec) {
        try {
            SerialUnlock();
        } catch (...) {
        }
    }
    if (fWaitPending) {
        fWaitPending = false;
        WaitIndicator().Stop();
    }
    std::vector<TRecord*> records;
    records.swap(FUpdatedRecords);
    for (TRecord* r : records) {
        if (!r)
            continue;
        r->FUpdatedRecordIndex = -1;
        r->RestoreState();
    }
}

void TMkDBEngine::AbortAnyTransaction()
{
    if (fTransactionCnt > 0) {
        g_alleEbenen = true;
        struct Zurueck {
            ~Zurueck() { g_alleEbenen = false; }
        } zurueck;
        AbortTransaction();
    } else if (fWaitPending) {
        fWaitPending = false;
        WaitIndicator().Stop();
    }
}

void TMkDBEngine::BeginSnapshot()
{
    if (fSnapshotCnt == 0 && fTransactionCnt == 0) {
        ++fSnapshotID;
        FCacheHits = FCacheMisses = 0;
    }
    ++fSnapshotCnt;
}

void TMkDBEngine::EndSnapshot()
{
    if (fSnapshotCnt <= 0)
        Assert(false, QStringLiteral("SSMkAcc.TMkDBEngine.EndSnapshot\r\nfSnapshotCnt : ") + QString::number(fSnapshotCnt));
    --fSnapshotCnt;
    if (fSnapshotCnt == 0 && fTransactionCnt == 0)
        ++fSnapshotID;
}

void TMkDBEngine::AbortSnapshot()
{
    if (fSnapshotCnt <= 0)
        Assert(false, QStringLiteral("SSMkAcc.TMkDBEngine.AbortSnapshot\r\nfSnapshotCnt : ") + QString::number(fSnapshotCnt));
    if (fTransactionCnt == 0)
        ++fSnapshotID;
    fSnapshotCnt = 0;
}

void TMkDBEngine::AbortAnySnapshot()
{
    if (fSnapshotCnt > 0)
        AbortSnapshot();
}

void TMkDBEngine::AddUpdatedRecord(TRecord* rec)
{
    FUpdatedRecords.push_back(rec);
    rec->FUpdatedRecordIndex = int32_t(FUpdatedRecords.size()) - 1;
}

void TMkDBEngine::RemoveUpdatedRecord(int index)
{
    if (index >= 0 && index < int(FUpdatedRecords.size()))
        FUpdatedRecords[size_t(index)] = nullptr;
}

void TMkDBEngine::SerialLock()
{
    TMkPB* pb = g_serialRec->GetPB();
    for (int n = 1;; ++n) {
        pb->Get(int16_t(5 + g_serialWaitBias));
        if (pb->fStatus == 0)
            return;
        if (n == 50) {
            WaitIndicator().EnableAbort();
            WaitIndicator().Init(-1, -1, QStringLiteral("Transaktionsbeginn:"));
            sleepMs(100);
        } else if (n > 50) {
            WaitIndicator().Info(-1, QStringLiteral("Wiederholungen: ") + QString::number(n - 50));
            sleepMs(200 + int(QRandomGenerator::global()->bounded(1200)));
        } else {
            sleepMs(100);
        }
    }
}

void TMkDBEngine::SerialUnlock()
{
    if (g_serialRec && g_serialRec->OwnerPB())
        g_serialRec->OwnerPB()->Unlock();
}

void TMkDBEngine::AbortForException(Exception* e)
{
    if (FHandleExceptionAntiRekurs != 0)
        return;
    FHandleExceptionAntiRekurs = 1;
    try {
        AbortAnyTransaction();
        AbortAnySnapshot();
        FHandleExceptionAntiRekurs = 0;
    } catch (...) {
        FHandleExceptionAntiRekurs = 0;
        if (e)
            e->SetMessage(QStringLiteral("Unerwarteter Fehler bei HandleException!\r\n") + e->Message());
    }
}

void TMkDBEngine::NotifyException(const std::exception& e)
{
    bool handled = false;
    for (auto it = g_exceptionNotifications.rbegin(); it != g_exceptionNotifications.rend() && !handled; ++it)
        it->second(this, e, handled);
}

void BeginTransaction() { MkDBEngine()->BeginTransaction(); }
void EndTransaction() { MkDBEngine()->EndTransaction(); }
void AbortTransaction() { MkDBEngine()->AbortTransaction(); }
void AbortAnyTransaction() { MkDBEngine()->AbortAnyTransaction(); }
int TransactionCount() { return g_engine ? g_engine->fTransactionCnt : 0; }
bool TransactionActive() { return TransactionCount() > 0; }

void AbortWithTransaction(const QString& reason)
{
    throw EAbortWithTransaction(QStringLiteral("AbortWithTransaction ") + reason);
}

void BeginSnapshot() { MkDBEngine()->BeginSnapshot(); }
void EndSnapshot() { MkDBEngine()->EndSnapshot(); }
void AbortSnapshot() { MkDBEngine()->AbortSnapshot(); }
void AbortAnySnapshot() { MkDBEngine()->AbortAnySnapshot(); }
bool SnapshotActive() { return g_engine && (g_engine->fSnapshotCnt > 0 || g_engine->fTransactionCnt > 0); }
int GetSnapshotID() { return g_engine ? g_engine->fSnapshotID : 0; }

void Version(int16_t& version, int16_t& revision, char& os) { MkDBEngine()->Version(version, revision, os); }
void VersionEx(TVersionEx& versions) { MkDBEngine()->VersionEx(versions); }

QString VersionOSToString(char os)
{
    QString text;
    switch (os) {
    case '9': text = QStringLiteral("32-bit Windows workstation/workgroup engine"); break;
    case 'D': text = QStringLiteral("DOS workstation"); break;
    case 'N': text = QStringLiteral("client Requester"); break;
    case 'S': text = QStringLiteral("NetWare server"); break;
    case 'T': text = QStringLiteral("64- oder 32-bit Windows server engine"); break;
    case 'U': text = QStringLiteral("Linux server using PAM or BTPASSWD authentication"); break;
    default: text = QStringLiteral("Unknown"); break;
    }
    return QStringLiteral("(") + QLatin1Char(os) + QStringLiteral("): ") + text;
}

QByteArray EngineFileNameKey(const QString& fileName)
{
    // The file system's names are UTF-8; an 8-bit code page would lose every character outside it.
    return (QLatin1Char('"') + fileName + QLatin1Char('"')).toUtf8();
}

int16_t CreateFile(const QString& fileName, TFileSpec& fileSpec, int8_t createMode)
{
    return MkDBEngine()->CreateFile(fileName, fileSpec, createMode);
}

void SetSerialRec(TRecord* rec)
{
    Assert(!TransactionActive(), QStringLiteral("SSMkAcc.SetSerialRec"));
    g_serialRec = rec;
    if (rec) {
        TMkPB* pb = rec->GetPB();
        pb->ExtractToKeyBuffer();
        pb->SetStatusFilter({77, 84});
    }
}

TRecord* GetSerialRec() { return g_serialRec; }
void SetSerialWaitBias(int16_t bias) { g_serialWaitBias = bias; }
int16_t GetSerialWaitBias() { return g_serialWaitBias; }
bool GetSerializedTxs() { return g_serializedTxs; }

void SetSerializedTxs(bool value)
{
    writeToolsIniBool(QStringLiteral("LocalEngine"), value);
    g_serializedTxs = value;
}

void SetReorgHook(TReorgHook hook) { g_reorgHook = hook; }
TReorgHook GetReorgHook() { return g_reorgHook; }

int AddExceptionNotification(TExceptionNotification handler)
{
    const int h = g_nextNotification++;
    g_exceptionNotifications.emplace(h, std::move(handler));
    return h;
}

void RemoveExceptionNotification(int handle) { g_exceptionNotifications.erase(handle); }
void SetSerialSleep(TSerialSleep sleep) { g_serialSleep = std::move(sleep); }
