/*
 * Binds a record to an open position block and turns its reads and changes into engine calls. Get
 * walks until a record passes the filter, taking each one through CachedGet from the block's
 * cache, from a prefetched list or from the engine. A prefetched step changes the shown record but
 * not the engine's cursor; fTBPBInvalid marks that gap, and ReloadIfInvalid has to close it before
 * a call that relies on the cursor. Cached records count only within the snapshot they were read
 * in. fStatus carries the outcome from step to step, and the chunk variant splits records longer
 * than ChunkSize.
 */
#include "base/records/SSMkAccPB.h"

#include "base/records/SSMkAccRecordSet.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/TripleBufferdList.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/WaitIndicator.h"

#include <cstring>
#include <typeinfo>

// Cache hits and prefetched steps do not raise this counter.
uint32_t ssMKAccGetCount = 0;
uint32_t ssMKAccGetExtCount = 0;
// While this is false, ops 6 and 7 go to the engine and no list is prefetched.
bool ssMKAccUseTB = false;

namespace {

// Walks that go on with op 6 after a rejected record; the set below goes on with op 7. Op 5 is in
// neither, so a filter's key range is not applied to it.
bool isForward(int op) { return op == 6 || op == 8 || op == 9 || op == 12; }
bool isBackward(int op) { return op == 7 || op == 10 || op == 11 || op == 13; }

} // namespace

TMkPB::TMkPB(TRecord* rec)
    : fKeyBuffer(std::make_unique<TKeyBuffer>())
    , fData(rec)
{
    std::memset(fKeyBuffer.get(), 0, sizeof(TKeyBuffer));
    Assert(rec != nullptr, QStringLiteral("SSMkAcc.TMkPB.Create"));
    // This has to happen before fOwnerMkPB is overwritten below, while the record still knows its
    // private block.
    if (rec->fOwnerMkPB && rec->fPBIsPrivate)
        rec->FreePrivatePB();
    fStatus = int16_t(rec->OpenTable(fPB));
    rec->fOwnerMkPB = this;
    rec->fPBIsPrivate = false;
}

TMkPB* TMkPB::CreateWithRec(TRecord*& rec, const TRecordClassInfo* recordClass)
{
    rec = recordClass->Create();
    try {
        return new TMkPB(rec);
    } catch (...) {
        // The constructor can throw while opening the table. The record is then freed and the
        // caller's pointer nulled, so no dangling pointer is left behind.
        delete rec;
        rec = nullptr;
        throw;
    }
}

void TMkPB::Release(DestroyMode mode)
{
    if (fReleased)
        return;
    // Set before the table is closed: if closing throws, the destructor's own call returns at once
    // instead of closing a second time.
    fReleased = true;
    // Another TMkPB may have taken the record over since; its ownership must not be wiped out
    // here.
    if (fData && fData->fOwnerMkPB == this) {
        fData->fOwnerMkPB = nullptr;
        fData->fPBIsPrivate = false;
    }
    if (fPB && fData) {
        if (mode == DestroyMode::Force)
            fStatus = int16_t(fData->ForceCloseTable(fPB));
        else
            fStatus = int16_t(fData->CloseTable(fPB));
    }
    fPB = nullptr;
    if (fOwnsFilter)
        delete fFilter;
    fFilter = nullptr;
}

TMkPB::~TMkPB()
{
    // An exception leaving a destructor would terminate the program, so a closing error is dropped
    // here. ForceDestroy is the way to get it reported.
    try {
        Release(DestroyMode::Normal);
    } catch (...) {
    }
}

void TMkPB::ForceDestroy(TMkPB* pb)
{
    if (!pb)
        return;
    // Releasing outside the destructor lets a closing error reach the caller, while this guard
    // still deletes the object.
    struct Deleter {
        TMkPB* p;
        ~Deleter() { delete p; }
    } deleter {pb};
    pb->Release(DestroyMode::Force);
}

void TMkPB::DestroyWithRec(TMkPB* pb)
{
    if (!pb)
        return;
    // The record pointer is fetched first because pb is gone afterwards. The record itself must
    // outlive pb, whose release closes the table through it.
    TRecord* rec = pb->fData;
    delete pb;
    delete rec;
}

void TMkPB::FreeWithRec(TMkPB*& pb)
{
    TRecord* rec = pb ? pb->fData : nullptr;
    // Runs at scope exit, after pb has been deleted, which keeps the same order as DestroyWithRec.
    // A null pb gives a null record, and deleting that does nothing.
    struct RecDeleter {
        TRecord* r;
        ~RecDeleter() { delete r; }
    } recDeleter {rec};
    delete pb;
    pb = nullptr;
}

void TMkPB::SetData(TRecord* rec)
{
    Assert(rec != nullptr, QStringLiteral("SSMkAcc.TMkPB.SetData"));
    fData = rec;
    rec->SetPB(this);
}

namespace {
// A failing cast walks a deep class tree at every read: the answer is kept per record class.
TVarRecord* alsVarRecord(TRecord* r)
{
    // The answer is kept per thread, so the class and its flag always belong together without a
    // lock.
    thread_local const std::type_info* letzteKlasse = nullptr;
    thread_local bool letzteVariabel = false;
    const std::type_info& klasse = typeid(*r);
    // Classes are compared by the address of their type_info. Should one class have two such
    // objects, the cast is merely done again.
    if (&klasse != letzteKlasse) {
        letzteVariabel = dynamic_cast<TVarRecord*>(r) != nullptr;
        letzteKlasse = &klasse;
    }
    return letzteVariabel ? static_cast<TVarRecord*>(r) : nullptr;
}
} // namespace

TFilter* TMkPB::SteppingFilter() const
{
    // A combined filter with nothing in it steps like none (forms always attach one).
    if (auto* u = dynamic_cast<TUniversalFilter*>(fFilter); u && u->GetIsEmpty() && !u->OnStartKey && !u->OnEndKey)
        return nullptr;
    return fFilter;
}

void TMkPB::SetFilter(TFilter* filter)
{
    // Setting the same filter again keeps the object alive but drops ownership; OwnFilter relies
    // on this and claims it back afterwards.
    if (fOwnsFilter && fFilter != filter)
        delete fFilter;
    fFilter = filter;
    fOwnsFilter = false;
}

void TMkPB::OwnFilter(TFilter* filter)
{
    SetFilter(filter);
    fOwnsFilter = true;
}

void TMkPB::Notify(int op)
{
    if (TDBChangeMgr* m = DBChangeMgrIfExists())
        m->Notification(TDBChangeOp(op), fData);
}

int16_t TMkPB::EngineCall(int16_t op, void* data, int32_t& dataLen, void* kBuf, uint8_t keyLen, int8_t keyNo)
{
    // The database closed under this record: its file is not open any more, and the dictionary it
    // was bound to is gone (the next one bound is the open default).
    if (TMkPBPool::IsOrphan(fPB))
        fData->fDictionary = nullptr;
    // dataLen goes in as the buffer size and comes back as the length delivered. Statuses in
    // fStatusFilter are returned in fStatus and others raise, so code that tests for a nonzero
    // status after this call sees only tolerated ones.
    fStatus = MkDBEngine()->Call(fStatusFilter.get(), op, fPB, data, dataLen, kBuf, keyLen, keyNo);
    return fStatus;
}

// Pads the key with zeros to 255 bytes and returns the length it had. With a length of 12, bytes
// 12 to 254 are cleared and 12 is returned, which Get puts back after a successful read.
uint8_t TMkPB::PrepareKB()
{
    const uint8_t l = fKeyBuffer->len;
    if (l < 255) {
        std::memset(fKeyBuffer->key + l, 0, size_t(255 - l));
        fKeyBuffer->len = 255;
    }
    return l;
}

void TMkPB::Get(int16_t op)
{
    // An op is a base plus a multiple of 50. Op 106, for example, splits into base 6 and bias 100;
    // the walk below changes only the base and adds the bias again for the read. Bases 24 and 33
    // to 35 are accepted only without a filter.
    const int16_t base = int16_t(op % 50);
    const int16_t bias = int16_t(op - base);
    TFilter* const filter = SteppingFilter();
    // The message is made only on failure: every read passes here.
    if (!(((base >= 5 && base <= 13) || (!filter && (base == 24 || base == 33 || base == 34 || base == 35))) && bias >= 0
          && bias <= 450))
        Assert(false, QStringLiteral("SSMkAcc.TMkPB.Get\r\nop : ") + QString::number(op));
    if (!fData->BeforeGet())
        return;

    const int16_t startOp = base;
    // Kept for the way back: a step that finds nothing acceptable returns to the record it started
    // from.
    const TKeyBuffer savedKey = *fKeyBuffer;
    int16_t cur = base;
    int n = 0;
    bool stepped = false;
    TBusyCursorScope busyCursor;

    for (;;) {
        if (filter) {
            // Counts the rounds of a filtered walk so that short ones show nothing. The busy
            // cursor comes at round 50, the abortable progress display at 200, and its text is
            // renewed at 300, 400 and so on.
            ++n;
            if (n == 50)
                busyCursor.Set();
            if (n == 200) {
                WaitIndicator().EnableAbort();
                WaitIndicator().Init(-1, -1, QStringLiteral("Filtern:"));
            } else if (n > 200 && n % 100 == 0) {
                WaitIndicator().Info(-1, QStringLiteral("%1(%2)").arg(fData->GetTableName()).arg(n));
            }
            const uint8_t k = uint8_t(fKeyNo);
            if (isForward(cur)) {
                // With a range of 10 to 20, a forward walk on key 25 ends with status 9 without
                // asking the engine, key 5 jumps to the start key with op 9, and key 15 goes on as
                // it is. Op 12 becomes op 9 on the start key, so records before the range are not
                // read.
                const TKeyBuffer s = filter->BuildStartKey(fData);
                const TKeyBuffer e = filter->BuildEndKey(fData);
                if (cur == 12) {
                    *fKeyBuffer = s;
                    cur = 9;
                } else if (fData->CompareKeyBuffer(k, e, *fKeyBuffer) == coHigher) {
                    fStatus = 9;
                    break;
                } else if (fData->CompareKeyBuffer(k, s, *fKeyBuffer) == coLower) {
                    *fKeyBuffer = s;
                    cur = 9;
                }
                // The filter may rewrite the key buffer and tells how to read from it; foNone
                // keeps the planned op. A break would leave only the switch, hence the goto for
                // foEOF.
                switch (filter->BuildStepKey(fData, *fKeyBuffer, false, cur)) {
                case foMin: cur = 9; break;
                case foMax: cur = 8; break;
                case foExact: cur = 5; break;
                case foEOF: fStatus = 9; goto loopEnd;
                case foNone: break;
                }
            } else if (isBackward(cur)) {
                // The mirror image: op 13 starts at the end key with op 11, a key above the range
                // jumps back to its end, and a key below the start finishes with status 9.
                const TKeyBuffer s = filter->BuildStartKey(fData);
                const TKeyBuffer e = filter->BuildEndKey(fData);
                if (cur == 13) {
                    *fKeyBuffer = e;
                    cur = 11;
                } else if (fData->CompareKeyBuffer(k, s, *fKeyBuffer) == coLower) {
                    fStatus = 9;
                    break;
                } else if (fData->CompareKeyBuffer(k, e, *fKeyBuffer) == coHigher) {
                    *fKeyBuffer = e;
                    cur = 11;
                }
                switch (filter->BuildStepKey(fData, *fKeyBuffer, true, cur)) {
                case foMin: cur = 11; break;
                case foMax: cur = 10; break;
                case foExact: cur = 5; break;
                case foEOF: fStatus = 9; goto loopEnd;
                case foNone: break;
                }
            }
        }
        Notify(coPreGet);
        // A read that is not a plain step lands somewhere else, so a list prefetched around the
        // old position is of no use any more.
        if (cur != 6 && cur != 7)
            fTB.reset();
        {
            const uint8_t l = PrepareKB();
            if (auto* vr = alsVarRecord(fData)) {
                // Status 22 has to come back instead of raising, because it drives the loop below.
                // Whether the caller tolerated it already is remembered, so that the set is left
                // as it was found.
                const bool had22 = fStatusFilter && fStatusFilter->IsIn(22);
                if (!had22)
                    InclStatusFilter({22});
                struct Remove22 {
                    TMkPB* pb;
                    bool had;
                    ~Remove22()
                    {
                        if (!had && pb->fStatusFilter)
                            pb->fStatusFilter->Excl({22});
                    }
                } remove22 {this, had22};
                int16_t rop = int16_t(cur + bias);
                for (;;) {
                    CachedGet(rop);
                    if (fStatus != 22)
                        break;
                    // The buffer was too small for this record. Its position is written into the
                    // first four bytes, the buffer grows by 1024 and op 23 reads the same record
                    // by position, until it fits. GetPosition overwrites fStatus, so 22 is put
                    // back after it.
                    const int32_t position = GetPosition();
                    fStatus = 22;
                    std::memcpy(vr->GetDataPtr(), &position, 4);
                    vr->Resize(vr->recLen() + 1024);
                    rop = 23;
                }
            } else {
                CachedGet(int16_t(cur + bias));
            }
            if (fStatus != 0)
                break;
            Notify(coGet);
            // Reached only after a successful read; after a tolerated failure the key buffer stays
            // padded to 255.
            fKeyBuffer->len = l;
        }
        // The filter can end the whole walk here, not just reject one record. Setting stepped
        // makes the code after the loop go back to the starting record.
        if (filter && filter->StopFilter(fData, *fKeyBuffer)) {
            fStatus = 9;
            stepped = true;
            break;
        }
        if (!fData->GetIsSecurityFiltered() && (!filter || filter->Filter(fData)))
            break;
        stepped = true;
        // An exact read has no next candidate, so a rejected record is reported with status 4.
        if (cur == 5) {
            fStatus = 4;
            break;
        }
        // The first read only found the starting place; from here the walk goes on with relative
        // steps. A read begun with 9 continues with 6, one begun with 11 continues with 7.
        if (cur == 8 || cur == 9 || cur == 12)
            cur = 6;
        else if (cur == 10 || cur == 11 || cur == 13)
            cur = 7;
        else if (cur == 33)
            cur = 24;
        else if (cur == 34)
            cur = 35;
    }
loopEnd:
    busyCursor.Restore();
    // The walk has passed over records without finding one to show, so the buffer and the cursor
    // have moved. The saved key is read again, with op 11 after a forward step and op 9 after a
    // backward one.
    if (stepped && (fStatus == 4 || fStatus == 9) && (startOp == 6 || startOp == 7)) {
        const int16_t keep = fStatus;
        *fKeyBuffer = savedKey;
        std::unique_ptr<TStatusSet> own = std::move(fStatusFilter);
        auto all = std::make_unique<TStatusSet>();
        all->fIncludeAll = true;
        fStatusFilter = std::move(all);
        // This reread tolerates every status and must not hide the real result. The guard puts
        // back the caller's set and the 4 or 9 before AfterGet sees fStatus, even if the reread
        // throws.
        struct Restore {
            TMkPB* pb;
            std::unique_ptr<TStatusSet>& own;
            int16_t keep;
            ~Restore()
            {
                pb->fStatusFilter = std::move(own);
                pb->fStatus = keep;
            }
        } restore {this, own, keep};
        PrepareKB();
        CachedGet(int16_t((startOp == 6 ? 11 : 9) + bias));
    }
    fData->AfterGet(fStatus);
    Notify(coAfterGet);
}

int16_t TMkPB::CachedGet(int16_t op)
{
    fData->BeforeStateChange();
    // Only a plain op 5 asks the cache; the same op with a bias goes to the engine.
    if (op == 5 && RetrieveCache()) {
        fStatus = 0;
        // The cached record is the one the block's cursor stands on, so after a hit there is
        // nothing to reload.
        fTBPBInvalid = false;
    } else if ((op == 6 || op == 7) && ssMKAccUseTB && RetrieveCacheEx(op, fStatus)) {
        // The engine did not take part in this step, so its cursor stays behind the record shown.
        fTBPBInvalid = true;
    } else {
        // Relative reads (also with a lock) go on from the engine's cursor.
        const int base = op % 50;
        if (base == 6 || base == 7 || base == 24 || base == 35)
            ReloadIfInvalid();
        int32_t dataLen = fData->recLen();
        EngineCall(op, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
        fTBPBInvalid = false;
        ++ssMKAccGetCount;
        if (fStatus == 0) {
            fData->SetRecLen(dataLen);
            // True for each read with a bias, the lowest being 5 + 50. Such a record is not kept,
            // and the entries held by this block and its peers are dropped.
            if (op >= 55)
                ClearCache();
            else
                PutInCache(false);
        }
    }
    fData->AfterStateChange();
    return fStatus;
}

int16_t TMkPB::CachedChange(int16_t op)
{
    PrepareKB();
    // Must precede the engine call: it brings the cursor back to the shown record and discards
    // prefetched copies that the change would make stale.
    DropPrefetch();
    int32_t dataLen = fData->recLen();
    EngineCall(op, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
    if (fStatus == 0)
        PutInCache(true);
    return fStatus;
}

// Stores the shown record with its key, key number and snapshot, which cacheValid compares later.
// Without an active snapshot nothing is stored and only the clearing takes place.
void TMkPB::PutInCache(bool clearOthers)
{
    if (!fPB)
        return;
    if (SnapshotActive()) {
        // Clearing comes first because it also invalidates this block's own entry; done afterwards
        // it would wipe what has just been stored.
        if (clearOthers)
            ClearCache();
        fPB->StoreCache(fData->GetDataPtr(), fData->recLen());
        fPB->cacheKeyNo = fKeyNo;
        fPB->cacheKey = *fKeyBuffer;
        fPB->snapshotID = GetSnapshotID();
    } else if (clearOthers) {
        ClearCache();
    }
}

void TMkPB::ClearCache()
{
    if (!fPB)
        return;
    // An id of -1 marks the entry as invalid. It also keeps RetrieveCacheEx from prefetching until
    // a record is cached again.
    fPB->snapshotID = -1;
    if (TMkPBPool::IsOrphan(fPB))
        return;
    if (TDictionary* d = fData->GetDictionary())
        d->PBPool().ClearCacheForPeers(fPB);
}

namespace {
bool cacheValid(const TPosBlkInfo& e, int32_t recLen, int8_t keyNo, const TKeyBuffer& kb)
{
    // The length test protects the copy that follows a hit: a buffer of 100 bytes does not take an
    // entry of 120, and the read goes to the engine instead.
    return e.snapshotID != -1 && e.snapshotID == GetSnapshotID() && recLen >= e.cacheSize && e.cacheKeyNo == keyNo
        && SameKeyBuffer(e.cacheKey, kb);
}
} // namespace

bool TMkPB::RetrieveCache()
{
    if (!fPB || TMkPBPool::IsOrphan(fPB) || !SnapshotActive())
        return false;
    TTable* table = fData->GetTable();
    if (!table)
        return false;
    TIndex* index = table->GetIndexByNo(fKeyNo);
    // Only a unique index ties a key to a single record. With duplicates, the cached record could
    // be a different one from the record the engine would deliver.
    if (!index || !index->GetUnique())
        return false;
    TMkDBEngine* engine = MkDBEngine();
    auto take = [&](TPosBlkInfo& e) {
        if (fData->recLen() != e.cacheSize)
            fData->SetRecLen(e.cacheSize);
        std::memcpy(fData->GetDataPtr(), e.cacheData, size_t(e.cacheSize));
        ++engine->FCacheHits;
    };
    if (cacheValid(*fPB, fData->recLen(), fKeyNo, *fKeyBuffer)) {
        take(*fPB);
        return true;
    }
    TDictionary* dict = fData->GetDictionary();
    if (dict) {
        TMkPBPool& pool = dict->PBPool();
        const QString name = pool.LookForFileName(fPB);
        // Another block of the same file, free at the moment, may hold the wanted record. This
        // object then swaps blocks with the pool, so the cursor standing on that record comes
        // along with the data.
        const auto& free = pool.FreeEntries();
        for (int i = 0; i < int(free.size()); ++i) {
            TMkPBInfo* e = free[size_t(i)];
            if (e->fName != name || !cacheValid(e->fPB, fData->recLen(), fKeyNo, *fKeyBuffer))
                continue;
            // The free entry is claimed before the old block is given back, because the index i is
            // valid only for the list as it was searched.
            PPosBlkInfo found = pool.LockFree(i);
            PPosBlkInfo old = fPB;
            pool.UnlockPB(old);
            fPB = found;
            take(*fPB);
            return true;
        }
    }
    ++engine->FCacheMisses;
    return false;
}

// Moves the engine's cursor onto the shown record by reading it again by its key. The key buffer
// must therefore still belong to that record. The caller's buffer, which may hold edits not yet
// written, is set aside and put back at the end.
void TMkPB::ReloadIfInvalid()
{
    if (!fTBPBInvalid)
        return;
    const int32_t keptLen = fData->recLen();
    const std::vector<uint8_t> kept(fData->GetDataPtr(), fData->GetDataPtr() + keptLen);
    int32_t dataLen = keptLen;
    {
        // Nothing is tolerated: a record gone since it was prefetched raises like any failed read.
        std::unique_ptr<TStatusSet> own = std::move(fStatusFilter);
        struct Restore {
            TMkPB* pb;
            std::unique_ptr<TStatusSet>& own;
            ~Restore() { pb->fStatusFilter = std::move(own); }
        } restore {this, own};
        EngineCall(5, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
    }
    ++ssMKAccGetCount;
    fTBPBInvalid = false;
    fData->SetRecLen(dataLen);
    // fTBDelivered holds the bytes as the prefetch handed them out. If the engine's copy now
    // differs in length or content, the record was changed in the meantime and status 80 is
    // raised, so that the other change is not overwritten.
    if (size_t(dataLen) != fTBDelivered.size()
        || std::memcmp(fData->GetDataPtr(), fTBDelivered.data(), fTBDelivered.size()) != 0)
        RaiseStatus(80, 3);
    // Comes before the caller's bytes return, so the cache gets the engine's copy and not unsaved
    // edits.
    PutInCache(false);
    fData->SetRecLen(keptLen);
    std::memcpy(fData->GetDataPtr(), kept.data(), kept.size());
}

void TMkPB::DropPrefetch()
{
    ReloadIfInvalid();
    fTB.reset();
}

// Raises a status that was found here and not by the engine, with table, key and file filled in.
// fStatus is not touched.
void TMkPB::RaiseStatus(int16_t status, int16_t op)
{
    auto* ctx = new TMkContext;
    ctx->fStatus = status;
    ctx->fOp = op;
    ctx->fTableName = fData->GetTableName();
    ctx->fKeyNo = fKeyNo;
    ctx->fKeyBuffer = *fKeyBuffer;
    ctx->fTable = fData->GetTable();
    ctx->fDictionary = fData->GetDictionary();
    ctx->fFileName = ctx->fTable ? ctx->fTable->fLocation : QString();
    throw EMkError(ctx);
}

// Tries to answer a step from the prefetched list. False sends the caller to the engine; true
// means the step is done, with status 0 or 9.
bool TMkPB::RetrieveCacheEx(int16_t op, int16_t& status)
{
    TTable* table = fPB ? fData->GetTable() : nullptr;
    TIndex* index = table ? table->GetIndexByNo(fKeyNo) : nullptr;
    // Prefetching needs an active snapshot, no open transaction, a unique index and a validly
    // cached starting record. If one of these is lacking, the list goes and the cursor is brought
    // back before the engine takes the step.
    if (!table || !SnapshotActive() || TransactionActive() || !index || !index->GetUnique() || fPB->snapshotID == -1) {
        fTB.reset();
        ReloadIfInvalid();
        return false;
    }
    // The list belongs to an earlier snapshot, so its records must not be shown in this one.
    if (fPB->snapshotID != GetSnapshotID()) {
        ReloadIfInvalid();
        fTB.reset();
    }
    const bool forward = op == 6;
    if (!fTB) {
        // The list starts at the record in the buffer, so the engine must stand on it.
        ReloadIfInvalid();
        fTB = std::make_unique<TTripleBufferdList<TRecord>>();
        fTB->SetOnNeedData([this](const TRecord* last, bool dirForward, std::vector<TRecord*>& list, bool& eof) {
            TBNeedData(last, dirForward, list, eof);
        });
        fTB->Init(fData, forward);
        // The cursor stands on the engine's copy of the starting record until the first move.
        TRecord* start = fTB->GetCurr() ? fTB->GetCurr() : fData;
        fTBDelivered.assign(start->GetDataPtr(), start->GetDataPtr() + start->recLen());
    }
    if (!fTB->Move(forward)) {
        // Past the end the list is of no further use; a later step restarts from the buffer.
        fTB.reset();
        status = 9;
        // No engine call has failed here, so the end has to be raised by hand to look like an
        // ordinary read that does not tolerate status 9.
        if (!fStatusFilter || !fStatusFilter->IsIn(9))
            RaiseStatus(9, op);
        return true;
    }
    TRecord* r = fTB->GetCurr();
    fData->SetRecLen(r->recLen());
    std::memcpy(fData->GetDataPtr(), r->GetDataPtr(), size_t(r->recLen()));
    // Keeps an unedited copy for the comparison in ReloadIfInvalid. The key buffer follows the new
    // record as well, since the reload reads by that key.
    fTBDelivered.assign(r->GetDataPtr(), r->GetDataPtr() + r->recLen());
    ExtractToKeyBuffer();
    status = 0;
    return true;
}

void TMkPB::TBNeedData(const TRecord* sender, bool forward, std::vector<TRecord*>& list, bool& eof)
{
    // For the first batch the engine already stands on the record shown. A later batch goes on
    // from the last one in the list, so the cursor must first be moved there, which overwrites the
    // buffer; its content is kept for the end.
    const bool own = sender == fData;
    std::vector<uint8_t> kept;
    int32_t keptLen = 0;
    if (!own) {
        // Straight to the engine: a cache hit would not move the engine's cursor to the sender.
        keptLen = fData->recLen();
        kept.assign(fData->GetDataPtr(), fData->GetDataPtr() + keptLen);
        const_cast<TRecord*>(sender)->ExtractToKeyBuffer(fKeyNo, *fKeyBuffer);
        PrepareKB();
        int32_t dataLen = fData->recLen();
        EngineCall(5, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
        ++ssMKAccGetCount;
        fData->SetRecLen(dataLen);
    }
    const int32_t recSize = fData->GetSize();
    // Picks the batch size from the record size plus 6 bytes each. Size 100 gives 75, capped at
    // 50; size 394 gives 19; size 5000 gives only 1, so the larger limit is used and yields 11.
    int n = 7998 / (recSize + 6);
    if (n > 50)
        n = 50;
    else if (n <= 1)
        n = 56998 / (recSize + 6);
    const TKeyBuffer key = *fKeyBuffer;
    {
        // The extended read widens the tolerated statuses; stepping must still raise as before.
        std::unique_ptr<TStatusSet> saved = fStatusFilter ? std::make_unique<TStatusSet>(*fStatusFilter) : nullptr;
        struct Restore {
            TMkPB* pb;
            std::unique_ptr<TStatusSet>& saved;
            ~Restore() { pb->fStatusFilter = std::move(saved); }
        } restore {this, saved};
        IntNextExtended(this, nullptr, n, list, forward ? 36 : 37, own, false);
    }
    // Fewer records than requested means that nothing more follows in this direction.
    eof = int(list.size()) != n;
    // The snapshot id stays so that prefetching goes on, but the engine now stands elsewhere:
    // the cached record must not be served as the cursor's record.
    *fKeyBuffer = key;
    PutInCache(false);
    fPB->cacheKey.len = 0;
    if (!own) {
        fData->SetRecLen(keptLen);
        std::memcpy(fData->GetDataPtr(), kept.data(), kept.size());
    }
}

void TMkPB::GetKey(int16_t op)
{
    const int16_t base = int16_t(op % 50);
    if (base < 5 || base > 13) // the message only on failure: every key read passes here
        Assert(false, QStringLiteral("SSMkAcc.TMkPB.GetKey\r\nop : ") + QString::number(op));
    // Has to run while fKeyBuffer still names the shown record, as the reload reads by it.
    DropPrefetch();
    bool added = false;
    if (!fStatusFilter) {
        fStatusFilter = std::make_unique<TStatusSet>(std::initializer_list<int16_t>{22});
        added = true;
    } else if (!fStatusFilter->IsIn(22)) {
        fStatusFilter->Incl({22});
        added = true;
    }
    struct Undo {
        TMkPB* pb;
        bool added;
        ~Undo()
        {
            if (added && pb->fStatusFilter)
                pb->fStatusFilter->Excl({22});
        }
    } undo {this, added};
    // The engine works on a padded copy, so fKeyBuffer keeps both its content and its length.
    TKeyBuffer copy = *fKeyBuffer;
    if (copy.len < 255) {
        std::memset(copy.key + copy.len, 0, size_t(255 - copy.len));
        copy.len = 255;
    }
    // No room is offered for data, so a found record ends with status 22. That is tolerated for
    // this call and turned into 0 below.
    int32_t dataLen = 0;
    uint8_t dummy[4] = {};
    // The cursor now stands on the key read, not on the cached record.
    if (fPB)
        fPB->snapshotID = -1;
    EngineCall(op, dummy, dataLen, copy.key, copy.len, fKeyNo);
    ++ssMKAccGetCount;
    if (fStatus == 22)
        fStatus = 0;
}

// Reads the record at a position, which travels in the first four bytes of the data buffer.
// Without hooks the state and AfterGet calls are left out, but BeforeGet can still refuse the
// read, and fStatus then stays as it was.
void TMkPB::IntGetDirect(int32_t position, bool withHooks)
{
    if (!fData->BeforeGet())
        return;
    DropPrefetch();
    PrepareKB();
    Assert(fData->recLen() >= 4, QStringLiteral("SSMkAcc.TMkPB.GetDirect"));
    if (withHooks)
        fData->BeforeStateChange();
    // The position overwrites the start of the record, so these bytes are put back both after an
    // exception and after a tolerated failure.
    uint8_t saved[4];
    std::memcpy(saved, fData->GetDataPtr(), 4);
    std::memcpy(fData->GetDataPtr(), &position, 4);
    int32_t dataLen = fData->recLen();
    try {
        EngineCall(23, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
    } catch (...) {
        std::memcpy(fData->GetDataPtr(), saved, 4);
        throw;
    }
    if (fStatus != 0) {
        std::memcpy(fData->GetDataPtr(), saved, 4);
    } else {
        fData->SetRecLen(dataLen);
        PutInCache(false);
    }
    if (withHooks) {
        fData->AfterStateChange();
        fData->AfterGet(fStatus);
    }
}

void TMkPB::GetDirect(int32_t position) { IntGetDirect(position, true); }

void TMkPB::ByPercentage(int32_t percent)
{
    if (!fData->BeforeGet())
        return;
    DropPrefetch();
    PrepareKB();
    // Offers the size given by the record's class unless the buffer is shorter: a class size of
    // 200 with a buffer of 150 gives 150.
    int32_t dataLen = fData->ClassType()->GetSize();
    if (dataLen <= 0 || dataLen > fData->recLen())
        dataLen = fData->recLen();
    fData->BeforeStateChange();
    std::memcpy(fData->GetDataPtr(), &percent, 4);
    EngineCall(44, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
    if (fStatus == 0) {
        fData->SetRecLen(dataLen);
        PutInCache(false);
    }
    fData->AfterStateChange();
    fData->AfterGet(fStatus);
}

int32_t TMkPB::FindPercentage()
{
    PrepareKB();
    // The answer depends on the engine's cursor, which has to stand on the shown record first.
    ReloadIfInvalid();
    int32_t result = 0;
    int32_t dataLen = 4;
    EngineCall(45, &result, dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
    return result;
}

// Uses a key buffer of its own for the call. fStatus is overwritten, and a tolerated failure
// returns 0, so callers have to look at fStatus to tell that from a real position.
int32_t TMkPB::GetPosition()
{
    ReloadIfInvalid();
    int32_t position = 0;
    int32_t dataLen = 4;
    uint8_t key[256] = {};
    EngineCall(22, &position, dataLen, key, 0, fKeyNo);
    return position;
}

void TMkPB::Stat(TFileSpec& fileSpec)
{
    // Zeroed first, so a tolerated failure leaves no random values; GetRecCount then returns 0.
    std::memset(&fileSpec, 0, sizeof fileSpec);
    int32_t dataLen = sizeof(TFileSpec);
    uint8_t key[256] = {};
    EngineCall(15, &fileSpec, dataLen, key, 0, 0);
}

int32_t TMkPB::GetRecCount()
{
    TFileSpec spec;
    Stat(spec);
    return spec.Records;
}

// BeforeInsert can veto the insert; listeners then have seen coBeforeInsert but get no
// coAfterInsert. After an attempted insert coAfterInsert follows even on a tolerated failure,
// whereas coInsert is sent on success only.
void TMkPB::Insert()
{
    Notify(coBeforeInsert);
    if (!fData->BeforeInsert())
        return;
    Notify(coPreInsert);
    CachedChange(2);
    if (fStatus == 0)
        Notify(coInsert);
    // Listeners and hooks may use this object again and change fStatus, so the insert's own status
    // is kept for both calls.
    const int16_t st = fStatus;
    fData->AfterInsert(st);
    fData->DBStateNotify(st);
    Notify(coAfterInsert);
}

void TMkPB::Update()
{
    Notify(coBeforeUpdate);
    if (!fData->BeforeUpdate())
        return;
    Notify(coPreUpdate);
    CachedChange(3);
    if (fStatus == 0)
        Notify(coUpdate);
    const int16_t st = fStatus;
    fData->AfterUpdate(st);
    fData->SaveState();
    fData->DBStateNotify(st);
    Notify(coAfterUpdate);
}

void TMkPB::Remove()
{
    // The engine removes the record its cursor stands on, so after a prefetched step the cursor
    // has to catch up first.
    DropPrefetch();
    Notify(coBeforeRemove);
    {
        // The scope covers just the BeforeRemove hook and has ended by the time of the engine
        // call.
        const TRecord::TRemoveScope laufend(fData);
        if (!fData->BeforeRemove())
            return;
    }
    Notify(coPreRemove);
    int32_t dataLen = 0;
    uint8_t dummy[4] = {};
    EngineCall(4, dummy, dataLen, fKeyBuffer->key, 0, fKeyNo);
    if (fStatus == 0)
        Notify(coRemove);
    ClearCache();
    fData->AfterRemove(fStatus);
    Notify(coAfterRemove);
}

void TMkPB::NCCInsert()
{
    Notify(coBeforeInsert);
    if (!fData->BeforeInsert())
        return;
    Notify(coPreInsert);
    int32_t dataLen = fData->recLen();
    uint8_t key[256] = {};
    // Key number -1 and a scratch key buffer leave fKeyBuffer as it was. In contrast to Insert,
    // the record is not cached afterwards; the cached copies are cleared.
    EngineCall(2, fData->GetDataPtr(), dataLen, key, 0, -1);
    if (fStatus == 0)
        Notify(coInsert);
    ClearCache();
    fData->AfterInsert(fStatus);
    Notify(coAfterInsert);
}

void TMkPB::NCCUpdate()
{
    Notify(coBeforeUpdate);
    if (!fData->BeforeUpdate())
        return;
    Notify(coPreUpdate);
    // The engine updates the record its cursor stands on, so it must be the one shown.
    ReloadIfInvalid();
    int32_t dataLen = fData->recLen();
    uint8_t key[256] = {};
    EngineCall(3, fData->GetDataPtr(), dataLen, key, 0, -1);
    if (fStatus == 0)
        Notify(coUpdate);
    ClearCache();
    fData->AfterUpdate(fStatus);
    Notify(coAfterUpdate);
}

// Decides by the status of the last call, normally a read by key just before: 0 updates, anything
// else inserts. No other call on this object may come in between, and the status for a missing
// record must be tolerated, or the read raises first.
void TMkPB::UpdateOrInsert()
{
    if (fStatus != 0)
        Insert();
    else
        Update();
}

void TMkPB::NCCUpdateOrInsert()
{
    if (fStatus != 0)
        NCCInsert();
    else
        NCCUpdate();
}

void TMkPB::Unlock()
{
    int32_t dataLen = 0;
    uint8_t dummy[4] = {};
    EngineCall(27, dummy, dataLen, dummy, 0, 0);
}

// The unlock calls share op 27 and differ in the key number: 0 in Unlock, -2 here, and -1 together
// with a position in UnlockByPos.
void TMkPB::UnlockAll()
{
    int32_t dataLen = 0;
    uint8_t dummy[4] = {};
    EngineCall(27, dummy, dataLen, dummy, 0, -2);
}

void TMkPB::UnlockByPos(int32_t position)
{
    int32_t dataLen = 4;
    uint8_t dummy[4] = {};
    EngineCall(27, &position, dataLen, dummy, 0, -1);
}

void TMkPB::SetOwner(const QString& ownerName, int8_t access)
{
    QByteArray name = StrToAnsi(ownerName);
    Assert(!name.isEmpty(), QStringLiteral("SSMkAcc.TMkPB.SetOwner"));
    if (!name.endsWith('\0'))
        name.append('\0');
    // The limit includes the closing zero byte, which leaves eight bytes for the name after
    // conversion. An empty name is refused above.
    Assert(name.size() <= 9, QStringLiteral("SSMkAcc.TMkPB.SetOwner"));
    uint8_t key[16] = {};
    uint8_t data[16] = {};
    // The call gets the name twice, as key and as data; the access value goes in the place of the
    // key number.
    std::memcpy(key, name.constData(), size_t(name.size()));
    std::memcpy(data, name.constData(), size_t(name.size()));
    int32_t dataLen = int32_t(name.size());
    EngineCall(29, data, dataLen, key, uint8_t(name.size()), access);
}

void TMkPB::ClearOwner()
{
    int32_t dataLen = 0;
    uint8_t dummy[4] = {};
    EngineCall(30, dummy, dataLen, dummy, 0, 0);
}

void TMkPB::CreateIndex(TKeySpec* keySpecs, uint8_t segCount)
{
    Assert(segCount > 0 && segCount <= 118,
           QStringLiteral("SSMkAcc.TMkDBEngine.CreateIndex\r\nsegCount : ") + QString::number(segCount));
    // Each segment takes 16 bytes, so three segments make 48; keySpecs must hold at least segCount
    // entries.
    int32_t dataLen = int32_t(segCount) * 16;
    uint8_t key[4] = {};
    EngineCall(31, keySpecs, dataLen, key, 0, 0);
}

void TMkPB::SetStatusFilter(std::initializer_list<int16_t> stati)
{
    // Replaces the whole set, while the Incl and Excl calls below change the existing one. Without
    // a set no status is tolerated.
    fStatusFilter = std::make_unique<TStatusSet>(stati);
}

void TMkPB::InclStatusFilter(std::initializer_list<int16_t> stati)
{
    if (!fStatusFilter)
        fStatusFilter = std::make_unique<TStatusSet>();
    fStatusFilter->Incl(stati);
}

void TMkPB::ExclStatusFilter(std::initializer_list<int16_t> stati)
{
    if (fStatusFilter)
        fStatusFilter->Excl(stati);
}

void TMkPB::InclStatusFilterAll()
{
    if (!fStatusFilter)
        fStatusFilter = std::make_unique<TStatusSet>(std::initializer_list<int16_t>{9});
    fStatusFilter->fIncludeAll = true;
}

void TMkPB::ExtractToKeyBuffer() { fData->ExtractToKeyBuffer(fKeyNo, *fKeyBuffer); }

QString TMkPB::FriendlyKey() { return fData->FriendlyKey(*fKeyBuffer, fKeyNo); }

// ---------------------------------------------------------------- chunk position block

void TMkChunkPB::Get(int16_t op)
{
    // Reads the first part with op and, if the record is longer, fetches the rest by position
    // piece by piece. There is no filter walk and no cache on this path.
    if (!fData->BeforeGet())
        return;
    PrepareKB();
    const int32_t capacity = fData->GetSize();
    int32_t dataLen = qMin(ChunkSize, capacity);
    fData->SetRecLen(0);
    const bool had22 = fStatusFilter && fStatusFilter->IsIn(22);
    InclStatusFilter({22});
    struct Remove22 {
        TMkPB* pb;
        bool had;
        ~Remove22()
        {
            if (!had)
                pb->ExclStatusFilter({22});
        }
    } remove22 {this, had22};
    EngineCall(op, fData->GetDataPtr(), dataLen, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
    // With status 22 the first part has been delivered all the same, so its length counts as the
    // start of the record.
    int32_t total = fStatus == 0 || fStatus == 22 ? dataLen : 0;
    fData->SetRecLen(total);
    if (fStatus == 22) {
        // A successful call also sets fStatus to 0, and only that lets the loop below start.
        const int32_t position = GetPosition();
        std::vector<uint8_t> piece(static_cast<size_t>(ChunkSize));
        while (fStatus == 0) {
            // Once the buffer is full, one byte more tells whether the record is longer than it.
            const bool probe = total >= capacity;
            const int32_t want = probe ? 1 : qMin(ChunkSize, capacity - total);
            const int32_t len = ReadChunk(position, total, want, piece);
            if (fStatus != 0)
                break;
            if (probe) {
                if (len > 0) {
                    // The record does not fit into the buffer. A caller that tolerates 22 gets the
                    // full buffer with that status; for others it raises.
                    fStatus = 22;
                    if (!had22)
                        RaiseStatus(22, op);
                }
                break;
            }
            std::memcpy(fData->GetDataPtr() + total, piece.data(), size_t(len));
            total += len;
            fData->SetRecLen(total);
            // A piece shorter than requested was the last one.
            if (len < want)
                break;
        }
    }
    ++ssMKAccGetCount;
    fData->AfterGet(fStatus);
}

int32_t TMkChunkPB::ReadChunk(int32_t position, int32_t offset, int32_t length, std::vector<uint8_t>& piece)
{
    // A random chunk, returned at the start of our buffer.
    TSingleCunk desc {};
    desc.position = position;
    desc.header.subFunction = int32_t(ChunkRandom);
    desc.header.numChunks = 1;
    desc.chunk1.chunkOfs = offset;
    desc.chunk1.chunkLen = length;
    // The same memory carries the request in and the bytes out, so piece must be at least as large
    // as the descriptor and is overwritten by the call.
    std::memcpy(piece.data(), &desc, sizeof desc);
    int32_t len = int32_t(piece.size());
    EngineCall(23, piece.data(), len, fKeyBuffer->key, fKeyBuffer->len, -2);
    // Never reports more than was asked for, which keeps the copy in Get within the room left in
    // the buffer.
    return qMin(len, length);
}

void TMkChunkPB::WriteChunked(int16_t op)
{
    const int32_t len = fData->recLen();
    int32_t first = qMin(len, ChunkSize);
    // A record that fits into one chunk is written by a single call and needs no transaction.
    if (len <= ChunkSize) {
        EngineCall(op, fData->GetDataPtr(), first, fKeyBuffer->key, fKeyBuffer->len, fKeyNo);
        return;
    }
    // The parts go in one engine transaction of their own when the caller has none open, so a
    // failing part leaves no record cut short behind.
    const bool own = !TransactionActive();
    if (own)
        RawTransactionCall(19);
    try {
        // The chunks go to the engine's current record: the insert must move onto the new one.
        EngineCall(op, fData->GetDataPtr(), first, fKeyBuffer->key, fKeyBuffer->len,
                   int8_t(op == 2 && fKeyNo < 0 ? 0 : fKeyNo));
        // The loop appends what the first call left over. A record of two and a half chunks gets a
        // full piece at offset ChunkSize and half a piece at twice that offset. A tolerated
        // failure stops it early.
        for (int32_t offset = ChunkSize; offset < len && fStatus == 0; offset += ChunkSize) {
            const int32_t n = qMin(ChunkSize, len - offset);
            // Update chunk with the append flag: header, one chunk, then its bytes.
            std::vector<uint8_t> buf(sizeof(TChunkHeader) + sizeof(TChunkElem) + size_t(n));
            TChunkHeader header {int32_t(ChunkRandom | ChunkAppend), 1};
            TChunkElem elem {offset, n, 0};
            std::memcpy(buf.data(), &header, sizeof header);
            std::memcpy(buf.data() + sizeof header, &elem, sizeof elem);
            std::memcpy(buf.data() + sizeof header + sizeof elem, fData->GetDataPtr() + offset, size_t(n));
            int32_t bl = int32_t(buf.size());
            EngineCall(53, buf.data(), bl, fKeyBuffer->key, fKeyBuffer->len, -2);
        }
    } catch (...) {
        if (own)
            RawTransactionCall(21);
        throw;
    }
    if (own) {
        const int16_t st = fStatus;
        // A tolerated failure does not throw and so misses the handler above; it must lead to op
        // 21 here, because op 20 would keep the parts written so far.
        RawTransactionCall(st == 0 ? 20 : 21);
        fStatus = st;
    }
}

void TMkChunkPB::RawTransactionCall(int16_t op)
{
    int32_t none = 0;
    // Bypasses EngineCall: there is no position block, fStatus keeps the result of the write, and
    // the null filter tolerates no status.
    MkDBEngine()->Call(nullptr, op, nullptr, nullptr, none, nullptr, 0, 0);
}

void TMkChunkPB::Insert()
{
    if (!fData->BeforeInsert())
        return;
    PrepareKB();
    WriteChunked(2);
    fData->AfterInsert(fStatus);
}

void TMkChunkPB::Update()
{
    if (!fData->BeforeUpdate())
        return;
    PrepareKB();
    // Op 3 and the chunks after it go to the engine's current record, so that must be the one
    // shown.
    ReloadIfInvalid();
    WriteChunked(3);
    fData->AfterUpdate(fStatus);
}

void TMkChunkPB::NCCInsert()
{
    // Writing moves the cursor, so the old position is noted and read again afterwards without the
    // state hooks. If no position can be had and that status is tolerated, nothing is inserted.
    const int32_t position = GetPosition();
    if (fStatus == 0) {
        Insert();
        if (fStatus == 0)
            IntGetDirect(position, false);
    }
}

void TMkChunkPB::NCCUpdate()
{
    const int32_t position = GetPosition();
    if (fStatus == 0) {
        Update();
        if (fStatus == 0)
            IntGetDirect(position, false);
    }
}

void TMkPB::AddExtendedGetFilter(int fieldID, int8_t bComp, const QVariant& fieldValue, bool useOR)
{
    if (!fExtendedGetFilter)
        fExtendedGetFilter = std::make_unique<TExtendedGetFilter>();
    // Conditions add up over several calls until ClearExtendedGetFilter drops them.
    fExtendedGetFilter->Add(this, fieldID, bComp, fieldValue, useOR);
}

void TMkPB::ClearExtendedGetFilter() { fExtendedGetFilter.reset(); }

void TMkPB::NextExtended(int cnt, std::vector<TRecord*>& list)
{
    // Op 36 reads forwards and 37 backwards. The conditions collected above apply here, while the
    // prefetch in TBNeedData passes none.
    IntNextExtended(this, fExtendedGetFilter.get(), cnt, list, 36, true, true);
}

void TMkPB::PrevExtended(int cnt, std::vector<TRecord*>& list)
{
    IntNextExtended(this, fExtendedGetFilter.get(), cnt, list, 37, true, true);
}
