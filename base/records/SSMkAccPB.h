#pragma once
// The cursor of one record on one open table: key number, key buffer, tolerated statuses and
// every engine operation on the table, with the record's hooks and the change notifications
// around each, and the one-record cache for repeated reads by a unique key.

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccPool.h"
#include "base/records/SSMkAccStatus.h"

#include <QtCore/QString>
#include <initializer_list>
#include <QtCore/QVariant>
#include <vector>
#include <memory>

class TRecord;
class TRecordClassInfo;
class TFilter;
class TExtendedGetFilter;
template <class T>
class TTripleBufferdList;

// Counters of engine reads (all position blocks) and the prefetch switch.
extern uint32_t ssMKAccGetCount;
extern uint32_t ssMKAccGetExtCount;
extern bool ssMKAccUseTB;

class TMkPB {
public:
    explicit TMkPB(TRecord* rec);
    // Creates rec as a new object of recordClass, then the block for it.
    static TMkPB* CreateWithRec(TRecord*& rec, const TRecordClassInfo* recordClass);
    virtual ~TMkPB();
    TMkPB(const TMkPB&) = delete;
    TMkPB& operator=(const TMkPB&) = delete;

    // Destroys the block closing its file for good.
    static void ForceDestroy(TMkPB* pb);
    static void DestroyWithRec(TMkPB* pb);
    static void FreeWithRec(TMkPB*& pb);

    void SetData(TRecord* rec);
    TRecord* Data() const { return fData; }
    void SetFilter(TFilter* filter);
    // The filter Get steps with: none for an empty combined filter.
    TFilter* SteppingFilter() const;
    void OwnFilter(TFilter* filter);

    // Reads.
    virtual void Get(int16_t op);
    void First() { Get(12); }
    void Last() { Get(13); }
    void Next() { Get(6); }
    void Prev() { Get(7); }
    void Curr() { Get(5); }
    void StepFirst() { Get(33); }
    void StepLast() { Get(34); }
    void StepNext() { Get(24); }
    void StepPrev() { Get(35); }
    void GetKey(int16_t op);
    virtual void GetDirect(int32_t position);
    virtual void ByPercentage(int32_t percent);
    virtual int32_t FindPercentage();
    virtual int32_t GetPosition();
    void Stat(TFileSpec& fileSpec);
    virtual int32_t GetRecCount();

    // Writes.
    virtual void Insert();
    virtual void Update();
    virtual void Remove();
    virtual void NCCInsert();
    virtual void NCCUpdate();
    void UpdateOrInsert();
    void NCCUpdateOrInsert();

    // Locks and file administration.
    void Unlock();
    void UnlockAll();
    void UnlockByPos(int32_t position);
    void SetOwner(const QString& ownerName, int8_t access);
    void ClearOwner();
    void CreateIndex(TKeySpec* keySpecs, uint8_t segCount);

    // Tolerated statuses and keys.
    void SetStatusFilter(std::initializer_list<int16_t> stati);
    void InclStatusFilter(std::initializer_list<int16_t> stati);
    void ExclStatusFilter(std::initializer_list<int16_t> stati);
    void InclStatusFilterAll();
    TStatusSet* StatusFilter() const { return fStatusFilter.get(); }
    void ExtractToKeyBuffer();
    QString FriendlyKey();

    // Extended reads: conditions the engine tests, and batches of following or preceding records
    // (starting with the current one) appended to list as new record objects.
    void AddExtendedGetFilter(int fieldID, int8_t bComp, const QVariant& fieldValue, bool useOR);
    void ClearExtendedGetFilter();
    void NextExtended(int cnt, std::vector<TRecord*>& list);
    void PrevExtended(int cnt, std::vector<TRecord*>& list);
    std::unique_ptr<TExtendedGetFilter> fExtendedGetFilter;

    // Cache.
    void PutInCache(bool clearOthers);
    void ClearCache();
    bool RetrieveCache();
    int16_t CachedGet(int16_t op);
    int16_t CachedChange(int16_t op);
    void ReloadIfInvalid();
    uint8_t PrepareKB();
    // Prefetched stepping: serves Next (6) and Prev (7) from the prefetch list when allowed.
    bool RetrieveCacheEx(int16_t op, int16_t& status);
    // The prefetch list's supplier: the records next to sender, one extended read.
    void TBNeedData(const TRecord* sender, bool forward, std::vector<TRecord*>& list, bool& eof);

    int16_t status() const { return fStatus; }
    int8_t keyNo() const { return fKeyNo; }
    void SetKeyNo(int8_t k) { fKeyNo = k; }
    TKeyBuffer& keyBuffer() { return *fKeyBuffer; }
    PPosBlkInfo posBlk() const { return fPB; }

    PPosBlkInfo fPB = nullptr;
    std::unique_ptr<TKeyBuffer> fKeyBuffer;
    int8_t fKeyNo = 0;
    TRecord* fData = nullptr;
    int16_t fStatus = 0;
    std::unique_ptr<TStatusSet> fStatusFilter;
    bool fOwnsFilter = false;
    TFilter* fFilter = nullptr;
    std::unique_ptr<TTripleBufferdList<TRecord>> fTB;
    bool fTBPBInvalid = false;

    // The direct read; the hooks of state change and after-read only when asked.
    void IntGetDirect(int32_t position, bool withHooks);

protected:
    enum class DestroyMode { Normal, Force };
    void Release(DestroyMode mode);
    int16_t EngineCall(int16_t op, void* data, int32_t& dataLen, void* kBuf, uint8_t keyLen, int8_t keyNo);
    void Notify(int op);
    // Any engine positioning outside prefetched stepping makes the prefetch list stale.
    void DropPrefetch();
    [[noreturn]] void RaiseStatus(int16_t status, int16_t op);
    bool fReleased = false;
    // The record last handed out from the prefetch list, to detect a change by another user.
    std::vector<uint8_t> fTBDelivered;
    friend class TRecord;
};

// Reads and writes records longer than 16 KB in chunks.
class TMkChunkPB : public TMkPB {
public:
    using TMkPB::TMkPB;
    void Get(int16_t op) override;
    void Insert() override;
    void Update() override;
    void NCCInsert() override;
    void NCCUpdate() override;

    static constexpr int32_t ChunkSize = 16384;
    // Chunk sub-functions of the engine: random chunks, and the append flag of update chunk.
    static constexpr uint32_t ChunkRandom = 0x80000000u;
    static constexpr uint32_t ChunkAppend = 0x20000000u;

private:
    void WriteChunked(int16_t op);
    // Reads `length` bytes at `offset` of the record at `position` into `piece`; the bytes read.
    int32_t ReadChunk(int32_t position, int32_t offset, int32_t length, std::vector<uint8_t>& piece);
    // Begin (19), end (20) or abort (21) of an engine transaction the caller does not see.
    static void RawTransactionCall(int16_t op);
};
