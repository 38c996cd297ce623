#include "base/records/SSMkAccPool.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

TStatusSet* OpenRetryStatusSet()
{
    static TStatusSet set({86, 87});
    return &set;
}

void TPosBlkInfo::FreeCache()
{
    std::free(cacheData);
    cacheData = nullptr;
    cacheCapacity = 0;
    cacheSize = 0;
    snapshotID = -1;
    cacheKeyNo = -1;
    std::memset(&cacheKey, 0, sizeof cacheKey);
}

void TPosBlkInfo::StoreCache(const void* data, int32_t size)
{
    if (size > cacheCapacity) {
        void* p = std::realloc(cacheData, size_t(size));
        if (!p)
            throw std::bad_alloc();
        cacheData = static_cast<uint8_t*>(p);
        cacheCapacity = size;
    }
    if (size > 0)
        std::memcpy(cacheData, data, size_t(size));
    cacheSize = size;
}

TMkPBInfo::TMkPBInfo() = default;

TMkPBInfo::~TMkPBInfo()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the file is gone with the engine's client anyway.
    }
    fPB.FreeCache();
}

int TMkPBInfo::Open(const QString& name, const QString& ownerName, int8_t openMode, bool retry)
{
    fLocked = true;
    Assert(!name.isEmpty(), QStringLiteral("SSMkAcc.TMkPBInfo.Open"));
    QByteArray key = EngineFileNameKey(name);
    if (key.size() + 1 > 255)
        throw ERangeError(QStringLiteral("SSMkAcc.TMkPBInfo.Open: Dateiname zu lang"));
    uint8_t keyBuf[256] = {};
    std::memcpy(keyBuf, key.constData(), size_t(key.size()));
    const uint8_t keyLen = uint8_t(key.size() + 1);

    QByteArray owner = StrToAnsi(ownerName);
    uint8_t data[256] = {};
    const int n = int(qMin<qsizetype>(owner.size(), 255));
    std::memcpy(data, owner.constData(), size_t(n));
    int32_t dataLen = n;

    const int16_t status = MkDBEngine()->Call(retry ? nullptr : OpenRetryStatusSet(), 0, &fPB, data, dataLen,
                                              keyBuf, keyLen, openMode);
    fPB.snapshotID = -1;
    if (status == 0)
        fName = name;
    return status;
}

int TMkPBInfo::Close()
{
    if (fName.isEmpty())
        return 0;
    // The engine keeps a file's part of an open transaction when the file is closed, so the
    // caller's transaction goes on whole; aborting it here would commit its later writes singly.
    int32_t dataLen = 0;
    uint8_t dummy[4] = {};
    const int16_t status = MkDBEngine()->Call(nullptr, 1, &fPB, dummy, dataLen, dummy, 0, 0);
    fPB.FreeCache();
    fPB.mayHoldLocks = false;
    fName.clear();
    return status;
}

void TMkPBInfo::ReleaseRecordLocks()
{
    if (fName.isEmpty() || !fPB.mayHoldLocks)
        return;
    fPB.mayHoldLocks = false;
    // The locks belong to the record that took them; the next user of the file must not inherit
    // them, nor other workstations wait for them until the file closes.
    for (const int8_t which : {int8_t(0), int8_t(-2)}) {
        int32_t dataLen = 0;
        uint8_t dummy[4] = {};
        MkDBEngine()->Call(nullptr, 27, &fPB, dummy, dataLen, dummy, 0, which);
    }
}

TMkPBPool::~TMkPBPool()
{
    try {
        Clear();
    } catch (...) {
        Flush();
    }
}

void TMkPBPool::AdjustIndex(int index, std::vector<TMkPBInfo*>& list)
{
    for (int i = index; i < int(list.size()); ++i) {
        Assert(list[size_t(i)]->fPB.poolIndex == i + 1, QStringLiteral("SSMkAcc.TMkPBPool.AdjustIndex"));
        list[size_t(i)]->fPB.poolIndex = i;
    }
}

void TMkPBPool::DeleteFrom(int index, std::vector<TMkPBInfo*>& list)
{
    TMkPBInfo* e = list[size_t(index)];
    list.erase(list.begin() + index);
    AdjustIndex(index, list);
    delete e;
}

int TMkPBPool::Swap(int index, std::vector<TMkPBInfo*>& from, std::vector<TMkPBInfo*>& to)
{
    TMkPBInfo* e = from[size_t(index)];
    from.erase(from.begin() + index);
    AdjustIndex(index, from);
    to.push_back(e);
    e->fPB.poolIndex = int(to.size()) - 1;
    return e->fPB.poolIndex;
}

PPosBlkInfo TMkPBPool::LockFree(int index)
{
    TMkPBInfo* e = fPool[size_t(index)];
    Assert(e->fPB.poolIndex == index && !e->fLocked, QStringLiteral("SSMkAcc.TMkPBPool.LockFree"));
    e->Lock();
    Swap(index, fPool, fLocked);
    return &e->fPB;
}

int TMkPBPool::GetAndLockPB(const QString& tableName, const QString& fileName, const QString& ownerName,
                            int8_t openMode, PPosBlkInfo& pb)
{
    Q_UNUSED(tableName);
    int free = int(fPool.size());
    int result = 0;
    TMkPBInfo* entry = nullptr;
    for (int i = 0; i < int(fPool.size()); ++i) {
        if (fPool[size_t(i)]->fName == fileName) {
            entry = fPool[size_t(i)];
            entry->Lock();
            Assert(entry->fPB.poolIndex == i, QStringLiteral("SSMkAcc.TMkPBPool.GetAndLockPB"));
            Swap(i, fPool, fLocked);
            --free;
            break;
        }
    }
    if (!entry) {
        auto fresh = std::make_unique<TMkPBInfo>();
        result = fresh->Open(fileName, ownerName, openMode, false);
        if (result != 0) {
            CloseUnused();
            free = int(fPool.size());
            result = fresh->Open(fileName, ownerName, openMode, true);
        }
        entry = fresh.release();
        fLocked.push_back(entry);
        entry->fPB.poolIndex = int(fLocked.size()) - 1;
    }
    pb = &entry->fPB;
    Assert(int(fPool.size()) == free, QStringLiteral("SSMkAcc.TMkPBPool.GetAndLockPB"));

    const int lent = int(fLocked.size());
    if (!TransactionActive() && free > 0
        && (free + lent / 2 >= TrimLimit || lent * 2 + TrimLimit / 2 < free)) {
        TMkPBInfo* oldest = fPool.front();
        Assert(!oldest->fLocked, QStringLiteral("SSMkAcc.TMkPBPool.GetAndLockPB"));
        struct Remover {
            TMkPBPool* pool;
            ~Remover() { pool->DeleteFrom(0, pool->fPool); }
        } remover {this};
        oldest->Close();
    }
    return result;
}

void TMkPBPool::UnlockPB(PPosBlkInfo& pb)
{
    Assert(pb != nullptr, QStringLiteral("SSMkAcc.TMkPBPool.UnlockPB"));
    const int index = pb->poolIndex;
    Assert(index >= 0 && index < int(fLocked.size()), QStringLiteral("SSMkAcc.TMkPBPool.UnlockPB"));
    TMkPBInfo* e = fLocked[size_t(index)];
    Assert(e->fLocked && &e->fPB == pb && e->fPB.poolIndex == index, QStringLiteral("SSMkAcc.TMkPBPool.UnlockPB"));
    e->ReleaseRecordLocks();
    e->Unlock();
    Swap(index, fLocked, fPool);
    pb = nullptr;
}

void TMkPBPool::ClosePB(int index)
{
    Assert(index >= 0 && index < int(fLocked.size()), QStringLiteral("SSMkAcc.TMkPBPool.ClosePB"));
    TMkPBInfo* e = fLocked[size_t(index)];
    Assert(e->fLocked && e->fPB.poolIndex == index, QStringLiteral("SSMkAcc.TMkPBPool.ClosePB"));
    e->Unlock();
    struct Remover {
        TMkPBPool* pool;
        int index;
        ~Remover() { pool->DeleteFrom(index, pool->fLocked); }
    } remover {this, index};
    e->Close();
}

void TMkPBPool::ClosePB(PPosBlkInfo& pb)
{
    struct Clear {
        PPosBlkInfo& p;
        ~Clear() { p = nullptr; }
    } clear {pb};
    Assert(pb != nullptr, QStringLiteral("SSMkAcc.TMkPBPool.ClosePB"));
    const int index = pb->poolIndex;
    Assert(index >= 0 && index < int(fLocked.size()) && fLocked[size_t(index)]->fLocked
               && &fLocked[size_t(index)]->fPB == pb,
           QStringLiteral("SSMkAcc.TMkPBPool.ClosePB"));
    ClosePB(index);
}

void TMkPBPool::CloseUnused()
{
    for (int i = int(fPool.size()) - 1; i >= 0; --i) {
        TMkPBInfo* e = fPool[size_t(i)];
        Assert(e->fPB.poolIndex == i, QStringLiteral("SSMkAcc.TMkPBPool.CloseUnused"));
        e->Close();
        Assert(!e->fLocked, QStringLiteral("SSMkAcc.TMkPBPool.CloseUnused"));
        fPool.erase(fPool.begin() + i);
        delete e;
    }
}

void TMkPBPool::Flush()
{
    std::vector<TMkPBInfo*> free;
    free.swap(fPool);
    std::vector<TMkPBInfo*> lent;
    lent.swap(fLocked);
    for (TMkPBInfo* e : free)
        delete e;
    for (TMkPBInfo* e : lent)
        Orphan(e);
}

void TMkPBPool::SafeFlush()
{
    for (TMkPBInfo* e : fLocked) {
        try {
            e->Close();
        } catch (...) {
            e->fName.clear();
            e->fLocked = false;
        }
    }
    Flush();
}

void TMkPBPool::Clear()
{
    CloseUnused();
    // A lent entry belongs to a record that may outlive the pool: closed, and kept for it.
    while (!fLocked.empty()) {
        TMkPBInfo* e = fLocked.back();
        fLocked.pop_back();
        Orphan(e);
        e->Close();
    }
}

namespace {

// The orphaned entries, by their block, until their holders give them back.
struct TOrphans {
    std::mutex lock;
    std::unordered_map<PPosBlkInfo, std::unique_ptr<TMkPBInfo>> entries;
};

TOrphans& orphans()
{
    static TOrphans o;
    return o;
}

} // namespace

void TMkPBPool::Orphan(TMkPBInfo* e)
{
    e->fPB.poolIndex = -1;
    e->Unlock();
    TOrphans& o = orphans();
    const std::lock_guard<std::mutex> guard(o.lock);
    o.entries[&e->fPB].reset(e);
}

void TMkPBPool::ReleaseOrphan(PPosBlkInfo& pb)
{
    if (!IsOrphan(pb))
        return;
    std::unique_ptr<TMkPBInfo> e;
    {
        TOrphans& o = orphans();
        const std::lock_guard<std::mutex> guard(o.lock);
        const auto it = o.entries.find(pb);
        Assert(it != o.entries.end(), QStringLiteral("SSMkAcc.TMkPBPool.ReleaseOrphan"));
        e = std::move(it->second);
        o.entries.erase(it);
    }
    pb = nullptr;
}

int TMkPBPool::OrphanCount()
{
    TOrphans& o = orphans();
    const std::lock_guard<std::mutex> guard(o.lock);
    return int(o.entries.size());
}

QString TMkPBPool::LookForFileName(PPosBlkInfo pb) const
{
    if (!pb)
        return QString();
    const int i = pb->poolIndex;
    if (i >= 0 && i < int(fLocked.size()) && &fLocked[size_t(i)]->fPB == pb)
        return fLocked[size_t(i)]->fName;
    if (i >= 0 && i < int(fPool.size()) && &fPool[size_t(i)]->fPB == pb)
        return fPool[size_t(i)]->fName;
    return QString();
}

void TMkPBPool::ClearCacheForPeers(PPosBlkInfo pb)
{
    const int i = pb ? pb->poolIndex : -1;
    if (i < 0 || i >= int(fLocked.size()) || &fLocked[size_t(i)]->fPB != pb) {
        if (pb)
            pb->snapshotID = -1;
        return;
    }
    const QString& name = fLocked[size_t(i)]->fName;
    for (TMkPBInfo* e : fLocked)
        if (e->fPB.snapshotID != -1 && e->fName == name)
            e->fPB.snapshotID = -1;
    for (TMkPBInfo* e : fPool)
        if (e->fPB.snapshotID != -1 && e->fName == name)
            e->fPB.snapshotID = -1;
}

void TMkPBPool::GetPBPoolStatistics(QStringList& lines) const
{
    QMap<QString, int> counts;
    auto add = [&](const TMkPBInfo* e, const char* state) {
        QString name = QFileInfo(e->fName).fileName();
        name = name.leftJustified(13, QLatin1Char(' '));
        counts[name + QLatin1String(state)] += 1;
    };
    for (const TMkPBInfo* e : fLocked)
        add(e, "     LOCKED");
    for (const TMkPBInfo* e : fPool)
        add(e, " not locked");
    lines.clear();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + QString::number(it.value());
    lines << QStringLiteral(" ");
    lines << QStringLiteral("    locked: ") + QString::number(fLocked.size());
    lines << QStringLiteral("not locked: ") + QString::number(fPool.size());
}
