/*
 * Reads records in bulk, and lets a position block work on a chosen set of records instead of a
 * whole table. IntNextExtended packs conditions into a descriptor, sends it to the engine and
 * unpacks the answer from the same buffer; CreateList reads record by record and swaps fresh
 * records into the block as it goes. TRecordSetFilter keeps a map from key to index and hands the
 * block the next key to fetch, while TRecordSetPB answers reads itself from sorted entries over
 * its own record copies. After a Clear, the filter steers reads again once Sort has been called.
 */
#include "base/records/SSMkAccRecordSet.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/Values.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <memory>

// ---------------------------------------------------------------- extended reads

void TExtendedGetFilter::Add(TMkPB* pb, int fieldID, int8_t bComp, const QVariant& fieldValue, bool useOR)
{
    TTable* table = pb->Data()->GetTable();
    Assert(table != nullptr, QStringLiteral("SSMkAcc.TMkPB.AddExtendedGetFilter"));
    TField* f = table->GetFieldById(int16_t(fieldID));
    auto item = std::make_unique<TExtendedGetFilterItem>();
    // IntNextExtended writes these bytes straight after the term, so their count must equal
    // fieldLen. Zero filling pads short values: "AB" in a field of 5 bytes is followed by three
    // zero bytes, and longer text is cut at the field size.
    item->fConstData = QByteArray(f->fSize, '\0');
    if (f->fDataType == 3) {
        TSSDate d {};
        DateTimeToSSDate(TDateTime(fieldValue.toDouble()), d);
        std::memcpy(item->fConstData.data(), &d, size_t(qMin<int>(4, f->fSize)));
    } else if (f->fDataType == 0) {
        const QByteArray text = StrToAnsi(fieldValue.toString());
        std::memcpy(item->fConstData.data(), text.constData(), size_t(qMin<qsizetype>(text.size(), f->fSize)));
    } else {
        // Other types go through two value objects: v takes the variant, and bound sits on bytes,
        // so assigning v to it writes the value there in its stored form.
        std::unique_ptr<TValue> v(f->CreateNullValue());
        v->SetAsVariant(fieldValue);
        QByteArray bytes(v->GetSize(), '\0');
        std::unique_ptr<TValue> bound = v->ClassType()->Create(bytes.data(), v->GetSize());
        bound->Assign(v.get());
        std::memcpy(item->fConstData.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), f->fSize)));
    }
    // The link between two conditions is kept in the earlier one, so it is filled in when the
    // successor arrives. A, then B with useOR, gives A the code 2 and B the closing 0.
    if (!fItems.empty())
        fItems.back()->fLogic.connectingOp = useOR ? 2 : 1;
    item->fLogic.fieldType = f->fDataType;
    item->fLogic.fieldLen = uint16_t(f->fSize);
    item->fLogic.fieldOffset = uint16_t(f->fOffset);
    item->fLogic.comparisonCode = uint8_t(bComp);
    item->fLogic.connectingOp = 0;
    fItems.push_back(std::move(item));
}

namespace {
constexpr int32_t ExtBufferSize = 57000;

// Digs the key filter out of a universal filter, so that both kinds can bound a read. A null
// filter gives null, as dynamic_cast does for a null pointer.
TKeyFilter* keyFilterOf(TFilter* f)
{
    if (auto* k = dynamic_cast<TKeyFilter*>(f))
        return k;
    auto* u = dynamic_cast<TUniversalFilter*>(f);
    return u && u->GetHasKeyFilter() ? u->GetKeyFilter() : nullptr;
}

// Low byte first, whatever the alignment: the bytes 0x34 0x12 give 0x1234.
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
} // namespace

// Calls the engine until cnt records are listed, the end is reported or a record leaves the key
// range. Records dropped by the filter or by BeforeGet do not count towards cnt, so further
// batches make up for them. The objects put in list belong to the caller.
void IntNextExtended(TMkPB* pb, const TExtendedGetFilter* conditions, int cnt, std::vector<TRecord*>& list,
                     int16_t op, bool startCurrent, bool applyOtherFilter, std::vector<int32_t>* positions)
{
    TRecord* own = pb->Data();
    const int32_t recLen = own->GetSize();
    Assert(recLen > 0 && recLen + 6 <= ExtBufferSize - 16, QStringLiteral("SSMkAcc.TMkPB.intNextExtended"));
    // The answer takes 2 bytes for the count and 6 bytes per record on top of its data: with
    // recLen 94 that makes 56998 / 100 = 569 records. The assertion above keeps the quotient at 1
    // or more.
    uint16_t batch = uint16_t(qMin<int32_t>(56998 / (recLen + 6), 65535));
    TKeyFilter* keyFilter = keyFilterOf(pb->fFilter);
    // A universal filter with a key filter inside counts twice: its key part bounds the read, and
    // the whole filter still judges the records.
    TFilter* other = pb->fFilter && pb->fFilter != keyFilter ? pb->fFilter : nullptr;
    const uint8_t keyNo = uint8_t(pb->fKeyNo);
    // Written before it is read (descriptor, then the engine's answer): not zeroed, which cost
    // more than a short batch's reading.
    const std::unique_ptr<uint8_t[]> buf(new uint8_t[ExtBufferSize]);
    // The extended read leaves the cursor on its last record, not on the cached one.
    if (pb->fPB)
        pb->fPB->snapshotID = -1;
    int remaining = cnt;
    bool first = true;
    while (remaining > 0) {
        int16_t status = 0;
        int32_t len = 0;
        // The descriptor is built anew for each attempt because the answer comes back in the same
        // buffer. Halving takes a batch of 569 to 284 and then 142, and the smaller size stays in
        // force for later rounds.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Descriptor: header, conditions with their constants, extractor of the whole record.
            uint8_t* p = buf.get();
            // The first 8 bytes are left for the header, which is written last, when the total
            // length is known.
            size_t at = 8;
            const uint16_t nTerms = conditions ? uint16_t(conditions->Count()) : 0;
            for (uint16_t i = 0; i < nTerms; ++i) {
                const TExtendedGetFilterItem& it = conditions->Item(i);
                std::memcpy(p + at, &it.fLogic, sizeof(TLogicalTerm));
                at += sizeof(TLogicalTerm);
                std::memcpy(p + at, it.fConstData.constData(), size_t(it.fConstData.size()));
                at += size_t(it.fConstData.size());
            }
            TExtendedExtractorHeader xh {uint16_t(qMin<int>(batch, remaining)), 1};
            std::memcpy(p + at, &xh, sizeof xh);
            at += sizeof xh;
            TExtendedExtractor x {uint16_t(recLen), 0};
            std::memcpy(p + at, &x, sizeof x);
            at += sizeof x;
            // Later calls go on behind the cursor, or the last record of one batch would come
            // again at the head of the next. After a 97 first is still true, so the retry starts
            // from the same place.
            TExtendedHeader h {uint16_t(at), {first && startCurrent ? 'U' : 'E', first && startCurrent ? 'C' : 'G'},
                               4096, nTerms};
            std::memcpy(p, &h, sizeof h);
            pb->InclStatusFilter({64, 60, 9});
            if (attempt < 3)
                pb->InclStatusFilter({97});
            else
                pb->ExclStatusFilter({97}); // a third too-small answer is raised
            len = ExtBufferSize;
            pb->PrepareKB();
            pb->fStatus = MkDBEngine()->Call(pb->StatusFilter(), op, pb->fPB, p, len, pb->fKeyBuffer->key, 255,
                                             int8_t(keyNo));
            status = pb->fStatus;
            if (status == 97 && attempt < 3) {
                batch = uint16_t(qMax(1, batch / 2));
                continue;
            }
            break;
        }
        pb->ExclStatusFilter({64, 60});
        first = false;
        const bool lastBatch = status == 9 || status == 64;
        // Status 60 does not end the read: its records are taken and the loop calls again, whereas
        // 9 and 64 finish after this batch.
        if (status != 0 && status != 9 && status != 60 && status != 64)
            break;
        // Answer: a count, then per record its length, its position and its bytes.
        const uint8_t* r = buf.get();
        if (len < 2)
            break;
        const uint16_t n = rd16(r);
        size_t at = 2;
        for (uint16_t i = 0; i < n; ++i) {
            Assert(at + 6 <= size_t(len), QStringLiteral("SSMkAcc.TMkPB.intNextExtended: Antwort zu kurz"));
            const uint16_t l = rd16(r + at);
            int32_t position = 0;
            std::memcpy(&position, r + at + 2, 4);
            at += 6;
            Assert(at + l <= size_t(len) && l <= recLen, QStringLiteral("SSMkAcc.TMkPB.intNextExtended: Antwort zu kurz"));
            std::unique_ptr<TRecord> rec(own->CreateNew());
            rec->SetRecLen(l);
            std::memcpy(rec->GetDataPtr(), r + at, l);
            // Moved on before the checks below, so that skipping a record does not make the next
            // one start in the wrong place.
            at += l;
            if (keyFilter && !keyFilter->GetIsEmpty()) {
                TKeyBuffer k;
                rec->ExtractToKeyBuffer(keyNo, k);
                // CompareKeyBuffer tells how its last key stands to the one before it, so coLower
                // means that k lies below the start key. A bound of length 0 is open. Leaving the
                // range ends the whole read, not just this batch.
                const bool below = keyFilter->startKey.len && rec->CompareKeyBuffer(keyNo, keyFilter->startKey, k) == coLower;
                const bool above = keyFilter->endKey.len && rec->CompareKeyBuffer(keyNo, keyFilter->endKey, k) == coHigher;
                if (below || above) {
                    remaining = 0;
                    break;
                }
            }
            if (applyOtherFilter && other) {
                // The filter judges the record as the block's own, with its key in the block.
                const TKeyBuffer saved = *pb->fKeyBuffer;
                // The catch branch has to undo this too: rec is deleted on the way out, and the
                // block would keep a dangling pointer.
                TRecord* keep = pb->fData;
                pb->fData = rec.get();
                rec->fOwnerMkPB = pb;
                rec->ExtractToKeyBuffer(keyNo, *pb->fKeyBuffer);
                bool pass = false;
                try {
                    pass = other->Filter(rec.get());
                } catch (...) {
                    pb->fData = keep;
                    rec->fOwnerMkPB = nullptr;
                    *pb->fKeyBuffer = saved;
                    throw;
                }
                pb->fData = keep;
                rec->fOwnerMkPB = nullptr;
                *pb->fKeyBuffer = saved;
                if (!pass)
                    continue;
            }
            if (!rec->BeforeGet())
                continue;
            rec->BeforeStateChange();
            rec->AfterStateChange();
            rec->AfterGet(0);
            // Backward reads deliver descending keys; inserting at the front turns 30, 20, 10 into
            // 10, 20, 30. The positions are kept in the same order.
            if (op == 37)
                list.insert(list.begin(), rec.release());
            else
                list.push_back(rec.release());
            if (positions)
                positions->insert(op == 37 ? positions->begin() : positions->end(), position);
            --remaining;
            ++ssMKAccGetExtCount;
            if (remaining <= 0)
                break;
        }
        if (lastBatch)
            remaining = 0;
    }
}

// The current record is the first candidate, so a caller who already holds it gets it again as a
// new object.
void NextExtended(TMkPB* pb, const TExtendedGetFilter* conditions, int cnt, std::vector<TRecord*>& list)
{
    IntNextExtended(pb, conditions, cnt, list, 36, true, true);
}

void PrevExtended(TMkPB* pb, const TExtendedGetFilter* conditions, int cnt, std::vector<TRecord*>& list)
{
    IntNextExtended(pb, conditions, cnt, list, 37, true, true);
}

// ---------------------------------------------------------------- record lists

std::unique_ptr<TRecordList> CreateList(TMkPB* pb, int maxRecs, int& startIndex, TIntList* percents, bool fillToMax,
                                        const TAggregateEvent& onAggregate)
{
    if (percents)
        percents->Clear();
    startIndex = 0;
    bool backward = maxRecs < 0;
    // The smallest int is handled apart because its absolute value does not fit into an int; it
    // stands for backward without limit.
    const int limit = maxRecs == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(maxRecs);
    const bool hasLimit = limit != std::numeric_limits<int>::max();
    const bool fillWanted = fillToMax && hasLimit;
    TWaitScope wait;

    TRecord* own = pb->Data();
    auto list = std::make_unique<TRecordList>(own->ClassType(), true);
    std::unique_ptr<TRecord> cur(own->CreateNew());
    // Whatever happens, the block gets its own record and its tolerated statuses back.
    std::unique_ptr<TStatusSet> keptSet = pb->fStatusFilter ? std::make_unique<TStatusSet>(*pb->fStatusFilter) : nullptr;
    // Declared after cur and therefore destroyed before it, so the block has its own record back
    // by the time cur is deleted.
    struct Restore {
        TMkPB* pb;
        TRecord* own;
        std::unique_ptr<TStatusSet>& set;
        ~Restore()
        {
            pb->SetData(own);
            pb->fStatusFilter = std::move(set);
        }
    } restore {pb, own, keptSet};
    pb->SetData(cur.get());
    // Running out of records is the normal end of a pass, so status 9 must reach the loop as a
    // value and not be raised.
    pb->InclStatusFilter({9});

    bool atFront = false;
    int32_t firstPosition = -1;
    // startIndex follows the starting record as others go in ahead of it: 6 records read forward
    // and 4 filled in before them give 4. The record is detached from the block because it lives
    // on in the list.
    auto store = [&](std::unique_ptr<TRecord>& rec, int32_t percent) {
        rec->SetPB(nullptr);
        if (atFront) {
            list->Insert(0, rec.get());
            ++startIndex;
            if (percents)
                percents->Insert(0, percent);
        } else {
            list->Add(rec.get());
            if (percents)
                percents->Add(percent);
        }
        rec.release();
    };
    // The block reads into the record it points at, so a fresh one is put in place first;
    // otherwise the read would overwrite the record just handled.
    auto nextInto = [&](std::unique_ptr<TRecord>& holder) {
        holder.reset(own->CreateNew());
        pb->SetData(holder.get());
        pb->Get(backward ? 7 : 6);
    };
    auto pass = [&] {
        while (pb->status() == 0 && list->Count() < limit) {
            // Taken before the next read, since it depends on the block's current position, and
            // the aggregate branch has already moved on when it stores.
            const int32_t percent = percents ? pb->FindPercentage() : 0;
            if (!onAggregate) {
                store(cur, percent);
                nextInto(cur);
            } else {
                // The callback also gets the following record, so this branch runs one read ahead:
                // cur holds the successor while self is judged. A record that is not listed is
                // deleted with self.
                std::unique_ptr<TRecord> self = std::move(cur);
                nextInto(cur);
                bool displayIf = true;
                onAggregate(self.get(), pb->status() == 0 ? cur.get() : nullptr, displayIf);
                if (displayIf)
                    store(self, percent);
            }
        }
        // If nothing was found from the key on, the fill pass counts up from -1: 4 records put in
        // front give startIndex 3, the one nearest to the key.
        if (list->Count() == 0)
            startIndex = -1;
    };

    try {
        pb->Get(backward ? 11 : 9);
        if (fillWanted) {
            if (pb->status() != 0)
                atFront = true;
            else
                firstPosition = pb->GetPosition();
        }
        pass();
        if (fillWanted && list->Count() < limit) {
            // The first pass has moved the block away, so it returns to the first record read. The
            // read in the other direction then starts beyond that record's key and does not list
            // it twice.
            if (!atFront) {
                pb->GetDirect(firstPosition);
                atFront = true;
            }
            backward = !backward;
            pb->Get(backward ? 10 : 8);
            pass();
        }
    } catch (...) {
        // Drops the records read so far and empties percents, so that the caller is not left with
        // percentages that have no records.
        list.reset();
        if (percents)
            percents->Clear();
        throw;
    }
    if (percents)
        Assert(percents->Count() == list->Count(), QStringLiteral("SSMkAcc.TMkPB.CreateList"));
    return list;
}

// ---------------------------------------------------------------- record-set filter

TRecordSetFilter::TRecordSetFilter(TRecordClass recordClass, int8_t keyNo, bool ownsRecords)
    : FRecordClass(recordClass)
    , FOwnsRecords(ownsRecords)
{
    SetKeyNo(keyNo);
}

TRecordSetFilter::~TRecordSetFilter() { Clear(); }

// FindRecord and BuildStepKey cut the key to FKBSize in the same way; a different cut here would
// make their lookups miss.
QByteArray TRecordSetFilter::keyText(TRecord* r) const
{
    TKeyBuffer kb;
    r->ExtractToKeyBuffer(FKeyNo, kb);
    return QByteArray(reinterpret_cast<const char*>(kb.key), qMin<int>(kb.len, FKBSize));
}

void TRecordSetFilter::AddRec(TRecord* r)
{
    Assert(r && r->InheritsFrom(FRecordClass), QStringLiteral("Filters.TRecordSetFilter.AddRec"));
    FHasMap = true;
    FRecords.push_back(r);
    FKeyRecordMap[keyText(r)] = int(FRecords.size() - 1);
}

// Even an empty set becomes active here: BuildStepKey then answers foEOF and the block finds
// nothing, whereas after Clear it answers foNone. The map holds indexes, so it is rebuilt once the
// order may have changed.
void TRecordSetFilter::Sort(const TRecordSortCompare& compare)
{
    if (!FRecords.empty()) {
        if (FRecords.size() > 1 && compare)
            std::stable_sort(FRecords.begin(), FRecords.end(), [&](TRecord* a, TRecord* b) { return compare(a, b) < 0; });
        ReHash();
    }
    FInactive = false;
}

void TRecordSetFilter::ReHash()
{
    FKeyRecordMap.clear();
    for (size_t i = 0; i < FRecords.size(); ++i)
        FKeyRecordMap[keyText(FRecords[i])] = int(i);
}

void TRecordSetFilter::SetKeyNo(int8_t keyNo)
{
    FKeyNo = keyNo;
    TTable* t = FRecordClass ? FRecordClass->GetTable() : nullptr;
    TIndex* idx = t ? t->GetIndexByNo(keyNo) : nullptr;
    // Without a table or an index the cut is 255 bytes, the largest value an 8-bit size can hold.
    FKBSize = idx ? uint8_t(qMin<int>(idx->fSize, 255)) : 255;
    if (FHasMap)
        ReHash();
}

void TRecordSetFilter::SetRecordClass(TRecordClass recordClass)
{
    Clear();
    FRecordClass = recordClass;
}

TRecord* TRecordSetFilter::FindRecord(const TKeyBuffer& kb) const
{
    if (!FHasMap)
        return nullptr;
    auto it = FKeyRecordMap.find(QByteArray(reinterpret_cast<const char*>(kb.key), qMin<int>(kb.len, FKBSize)));
    return it == FKeyRecordMap.end() ? nullptr : FRecords[size_t(it->second)];
}

TRecord* TRecordSetFilter::FindRecord(TRecord* companion) const
{
    TKeyBuffer kb;
    companion->ExtractToKeyBuffer(FKeyNo, kb);
    return FindRecord(kb);
}

// Clearing switches the filter off instead of making it an empty set. When it does not own the
// records, the caller must keep them alive for as long as they are listed here.
void TRecordSetFilter::Clear()
{
    FInactive = true;
    FKeyRecordMap.clear();
    FHasMap = false;
    if (FOwnsRecords)
        for (TRecord* r : FRecords)
            delete r;
    FRecords.clear();
}

void TRecordSetFilter::checkInstance(TRecord* rec) const
{
    Assert(rec && rec->InheritsFrom(FRecordClass), QStringLiteral("Filters.TRecordSetFilter: falsche Satzklasse"));
    if (!FInactive)
        Assert(rec->GetPB()->fKeyNo == FKeyNo, QStringLiteral("Filters.TRecordSetFilter: falscher Schlüssel"));
}

// The bounds span the full key range; the restriction to the set comes from BuildStepKey.
TKeyBuffer TRecordSetFilter::BuildStartKey(TRecord* rec)
{
    checkInstance(rec);
    return FRecordClass->BuildMinKeyBuffer(uint8_t(rec->GetPB()->fKeyNo));
}

TKeyBuffer TRecordSetFilter::BuildEndKey(TRecord* rec)
{
    checkInstance(rec);
    return FRecordClass->BuildMaxKeyBuffer(uint8_t(rec->GetPB()->fKeyNo));
}

// kb comes in with the block's key and leaves with that of the target record; on foNone and foEOF
// it stays as it was. With 3 records and kb matching index 1, op 6 gives index 2 and foExact;
// asked again, index 3 is past the end and gives foEOF.
TFillOp TRecordSetFilter::BuildStepKey(TRecord* rec, TKeyBuffer& kb, bool backward, int16_t op)
{
    if (FInactive)
        return foNone;
    if (!FHasMap)
        return foEOF;
    checkInstance(rec);
    const int last = int(FRecords.size()) - 1;
    int index = backward ? last : 0;
    int step = 0;
    bool lookup = true;
    switch (op) {
    case 6: case 8: step = 1; break;
    case 7: case 10: index = last; step = -1; break;
    case 9: case 11: break;
    case 12: index = 0; lookup = false; break;
    case 13: index = last; lookup = false; break;
    default: lookup = false; break;
    }
    if (lookup) {
        auto it = FKeyRecordMap.find(QByteArray(reinterpret_cast<const char*>(kb.key), qMin<int>(kb.len, FKBSize)));
        if (it != FKeyRecordMap.end())
            index = it->second;
    }
    index += step;
    if (index < 0 || index > last)
        return foEOF;
    FRecords[size_t(index)]->ExtractToKeyBuffer(FKeyNo, kb);
    return foExact;
}

// ---------------------------------------------------------------- record-set position block

TRecordSetPB::TRecordSetPB(TRecord* rec) : TMkPB(rec) { }

// Copies in the source's insertion order, so position numbers agree between the two blocks. The
// source's key and current record are not taken over.
TRecordSetPB::TRecordSetPB(TRecord* rec, TRecordSetPB* source) : TMkPB(rec)
{
    for (const auto& r : source->FRecords)
        Add(r.get());
}

TRecordSetPB::~TRecordSetPB()
{
    FCurrRecordPos = -1;
    // The sorted entries point into FRecords, so they go first.
    FSortedRecords.clear();
    FRecords.clear();
}

// Before the first sort, appending is enough. Afterwards the new record is sorted in, which can
// shift indexes, so the current record is remembered by its insertion number and found again
// through it. That also reloads fData from the stored copy.
void TRecordSetPB::Add(TRecord* r)
{
    FRecords.emplace_back(r->CreateCopy());
    if (!FSortedRecords.empty()) {
        SortedRec e;
        e.pos = int32_t(FRecords.size() - 1);
        e.record = FRecords.back().get();
        UpdateKeyBuffer(e);
        const int32_t keep = FCurrRecordPos >= 0 && FCurrRecordPos < int(FSortedRecords.size())
            ? FSortedRecords[size_t(FCurrRecordPos)].pos
            : -1;
        FSortedRecords.push_back(e);
        ReSort();
        if (keep >= 0)
            GetDirect(keep);
    }
}

void TRecordSetPB::Add(const std::vector<TRecord*>& list)
{
    for (TRecord* r : list)
        Add(r);
}

// With a negative fKeyNo the insertion number serves as the key, which gives the order in which
// records were added.
void TRecordSetPB::UpdateKeyBuffer(SortedRec& e)
{
    if (fKeyNo >= 0) {
        e.record->ExtractToKeyBuffer(fKeyNo, e.key);
    } else {
        e.key.len = 4;
        std::memcpy(e.key.key, &e.pos, 4);
    }
}

int TRecordSetPB::Compare(const SortedRec& l, const SortedRec& r)
{
    if (fKeyNo < 0) {
        return l.pos < r.pos ? -1 : (l.pos > r.pos ? 1 : 0);
    }
    switch (fData->CompareKeyBuffer(uint8_t(fKeyNo), r.key, l.key)) {
    case coLower: return -1;  // right is greater: left comes first
    case coEqual: return 0;
    default: return 1;
    }
}

void TRecordSetPB::ReSort()
{
    std::stable_sort(FSortedRecords.begin(), FSortedRecords.end(),
                     [&](const SortedRec& a, const SortedRec& b) { return Compare(a, b) < 0; });
    FCurrKeyNo = fKeyNo;
}

// Sorting is put off until a read needs it. Get, GetDirect and ByPercentage call this before they
// use an index, as fKeyNo may have changed since the last read.
void TRecordSetPB::CheckSorted()
{
    if (FRecords.empty())
        return;
    if (FSortedRecords.empty()) {
        for (size_t i = 0; i < FRecords.size(); ++i) {
            SortedRec e;
            e.pos = int32_t(i);
            e.record = FRecords[i].get();
            UpdateKeyBuffer(e);
            FSortedRecords.push_back(e);
        }
        ReSort();
    } else if (FCurrKeyNo != fKeyNo) {
        for (SortedRec& e : FSortedRecords)
            UpdateKeyBuffer(e);
        ReSort();
    }
}

// A tolerated status comes back as a plain value in fStatus, so callers must return after an error
// and not count on an exception.
void TRecordSetPB::HandleError(int16_t op, int16_t status)
{
    fStatus = status;
    if (fStatusFilter && fStatusFilter->IsIn(status))
        return;
    RaiseStatus(status, op);
}

bool TRecordSetPB::CheckValidPosition(int16_t op)
{
    if (FCurrRecordPos >= 0 && FCurrRecordPos < int(FSortedRecords.size()))
        return true;
    HandleError(op, 8);
    return false;
}

bool TRecordSetPB::CheckEmpty(int16_t op)
{
    if (!FRecords.empty())
        return true;
    HandleError(op, 9);
    return false;
}

// Leaving the range resets the position to -1. With 3 records, Get(6) at index 2 gives status 9,
// and a further Get(6) is turned down with 8 by CheckValidPosition instead of starting over at
// index 0.
void TRecordSetPB::SetPosition(int16_t op, int index)
{
    if (index >= 0 && index < int(FSortedRecords.size())) {
        FCurrRecordPos = index;
        *fKeyBuffer = FSortedRecords[size_t(index)].key;
        if (fKeyNo < 0)
            fKeyBuffer->len = 4;
        fData->Assign(FSortedRecords[size_t(index)].record);
        fStatus = 0;
    } else {
        FCurrRecordPos = -1;
        HandleError(op, 9);
    }
}

// Binary search for the block's key, which relies on the sorting done in Get. With keys 10, 20,
// 20, 30 and key 20, i is 1: 5, 9 and 11 take index 1, 8 takes 3 and 10 takes 0. For key 25, i is
// 3: 8 and 9 take 3, 10 and 11 take 2, and 5 gives status 4. SetPosition reports an index outside
// the list as 9.
void TRecordSetPB::IntGet(int16_t op)
{
    SortedRec probe;
    probe.key = *fKeyBuffer;
    auto lower = std::lower_bound(FSortedRecords.begin(), FSortedRecords.end(), probe,
                                  [&](const SortedRec& a, const SortedRec& b) { return Compare(a, b) < 0; });
    const int i = int(lower - FSortedRecords.begin());
    const bool equal = lower != FSortedRecords.end() && Compare(*lower, probe) == 0;
    if (equal) {
        switch (op) {
        case 5: case 9: case 11: SetPosition(op, i); return;
        case 8: {
            // the first entry above every equal one
            auto upper = std::upper_bound(FSortedRecords.begin(), FSortedRecords.end(), probe,
                                          [&](const SortedRec& a, const SortedRec& b) { return Compare(a, b) < 0; });
            SetPosition(op, int(upper - FSortedRecords.begin()));
            return;
        }
        case 10: SetPosition(op, i - 1); return;
        default: return;
        }
    }
    switch (op) {
    case 5: HandleError(op, 4); return;
    case 8: case 9: SetPosition(op, i); return;
    case 10: case 11: SetPosition(op, i - 1); return;
    default: return;
    }
}

void TRecordSetPB::Get(int16_t op)
{
    // Comes before the position check, which looks at the size of FSortedRecords; that list is
    // empty until the first sort.
    CheckSorted();
    if ((op == 4 || op == 6 || op == 7) && !CheckValidPosition(op))
        return;
    if ((op == 12 || op == 13) && !CheckEmpty(op))
        return;
    if (op < 5 || op > 13)
        return;
    switch (op) {
    case 6: SetPosition(op, FCurrRecordPos + 1); break;
    case 7: SetPosition(op, FCurrRecordPos - 1); break;
    case 12: SetPosition(op, 0); break;
    case 13: SetPosition(op, int(FSortedRecords.size()) - 1); break;
    default: IntGet(op); break;
    }
}

// position is the insertion number returned by GetPosition, not an index, so it stays valid when
// the key changes. A number that is not in the set changes nothing.
void TRecordSetPB::GetDirect(int32_t position)
{
    CheckSorted();
    for (size_t i = 0; i < FSortedRecords.size(); ++i)
        if (FSortedRecords[i].pos == position) {
            SetPosition(23, int(i));
            return;
        }
}

int32_t TRecordSetPB::GetPosition()
{
    if (!CheckValidPosition(22))
        return -1;
    return FSortedRecords[size_t(FCurrRecordPos)].pos;
}

namespace {
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int32_t roundHalfEven(double v) { return int32_t(std::nearbyint(v)); }
} // namespace

int32_t TRecordSetPB::FindPercentage()
{
    if (!CheckValidPosition(45))
        return 0;
    // Index 1 of 4 records gives 2500. A valid position implies at least one record, so the
    // divisor is not zero.
    return roundHalfEven(double(FCurrRecordPos) / double(FRecords.size()) * 10000.0);
}

void TRecordSetPB::ByPercentage(int32_t percent)
{
    CheckSorted();
    if (!CheckEmpty(44))
        return;
    // Rounding leads back to the index FindPercentage started from: with 3 records index 1 gives
    // 3333, and 3333 * 3 / 10000 = 0.9999 becomes 1.
    SetPosition(44, roundHalfEven(double(percent) * double(FRecords.size()) / 10000.0));
}

void TRecordSetPB::Insert() { throw Exception(QStringLiteral("Fehlermeldung")); }
void TRecordSetPB::Update() { throw Exception(QStringLiteral("Fehlermeldung")); }
void TRecordSetPB::NCCInsert() { throw Exception(QStringLiteral("Fehlermeldung")); }
void TRecordSetPB::NCCUpdate() { throw Exception(QStringLiteral("Fehlermeldung")); }
