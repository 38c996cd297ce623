#pragma once
// The pool of open engine files of one dictionary: a file is opened once and its engine
// block lent to one position block at a time, kept open (with its one-record cache) between uses.

#include "base/records/MkTypes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TStatusSet;

// The engine block of one open file plus its one-record cache.
struct TPosBlkInfo {
    TPosBlk pb {};
    int32_t poolIndex = -1;
    int32_t snapshotID = -1; // the snapshot id the cache is valid for; -1 = none
    int32_t cacheSize = 0;
    uint8_t* cacheData = nullptr;
    int8_t cacheKeyNo = -1;
    TKeyBuffer cacheKey {};
    int32_t cacheCapacity = 0;
    bool mayHoldLocks = false; // a read with a lock went through this block since its last release

    void FreeCache();
    void StoreCache(const void* data, int32_t size);
};
using PPosBlkInfo = TPosBlkInfo*;

class TMkPBInfo {
public:
    TMkPBInfo();
    ~TMkPBInfo();
    TMkPBInfo(const TMkPBInfo&) = delete;
    TMkPBInfo& operator=(const TMkPBInfo&) = delete;

    // Opens the file; without retry the statuses 86 and 87 are tolerated.
    int Open(const QString& name, const QString& ownerName, int8_t openMode, bool retry);
    // Closes the file; an open transaction goes on. 0 when it was not open.
    int Close();
    // Releases the single and all multiple record locks held through this engine block.
    void ReleaseRecordLocks();
    void Lock() { fLocked = true; }
    void Unlock() { fLocked = false; }

    TPosBlkInfo fPB;
    QString fName;
    bool fLocked = false;
};

class TMkPBPool {
public:
    TMkPBPool() = default;
    ~TMkPBPool();
    TMkPBPool(const TMkPBPool&) = delete;
    TMkPBPool& operator=(const TMkPBPool&) = delete;

    // Lends an entry for fileName, opening the file when no free entry exists.
    int GetAndLockPB(const QString& tableName, const QString& fileName, const QString& ownerName,
                     int8_t openMode, PPosBlkInfo& pb);
    void UnlockPB(PPosBlkInfo& pb);
    void ClosePB(PPosBlkInfo& pb);
    void ClosePB(int index);
    void CloseUnused();
    void Flush();
    void SafeFlush();
    void Clear();
    QString LookForFileName(PPosBlkInfo pb) const;
    void ClearCacheForPeers(PPosBlkInfo pb);
    void GetPBPoolStatistics(QStringList& lines) const;

    int FreeCount() const { return int(fPool.size()); }
    int LentCount() const { return int(fLocked.size()); }
    // The free entries in pool order (oldest first), for the cache look-up of position blocks.
    const std::vector<TMkPBInfo*>& FreeEntries() const { return fPool; }
    const std::vector<TMkPBInfo*>& LentEntries() const { return fLocked; }
    // Lends the free entry at index (the cache look-up takes over another block's file).
    PPosBlkInfo LockFree(int index);
    // A block still lent when its pool closed (its database closed under a record that lives
    // on): its file is closed, and the holder gives it back here, never to the pool that is gone.
    static bool IsOrphan(PPosBlkInfo pb) { return pb && pb->poolIndex < 0; }
    static void ReleaseOrphan(PPosBlkInfo& pb);
    static int OrphanCount();

    static constexpr int TrimLimit = 10000;

private:
    void AdjustIndex(int index, std::vector<TMkPBInfo*>& list);
    void DeleteFrom(int index, std::vector<TMkPBInfo*>& list);
    int Swap(int index, std::vector<TMkPBInfo*>& from, std::vector<TMkPBInfo*>& to);
    static void Orphan(TMkPBInfo* e);

    std::vector<TMkPBInfo*> fPool;   // free, oldest first
    std::vector<TMkPBInfo*> fLocked; // lent
};

// The tolerated set of the first opening attempt: {86, 87}.
TStatusSet* OpenRetryStatusSet();
