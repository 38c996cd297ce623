#pragma once
// Reading many records at once: extended reads that fetch a batch of records per engine call and
// let the engine test simple field conditions, the record-set filter that makes a position block
// walk exactly a given set of records, and the position block over an in-memory record set.

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// One engine-side condition of an extended read.
class TExtendedGetFilterItem {
public:
    TLogicalTerm fLogic {};
    QByteArray fConstData; // exactly fieldLen bytes
};

// The conditions of a position block's extended reads, in the order added.
class TExtendedGetFilter {
public:
    // A condition on the field with that id of the block's table; useOR joins it to the previous
    // condition with OR instead of AND.
    void Add(TMkPB* pb, int fieldID, int8_t bComp, const QVariant& fieldValue, bool useOR);
    void Clear() { fItems.clear(); }
    int Count() const { return int(fItems.size()); }
    const TExtendedGetFilterItem& Item(int i) const { return *fItems[size_t(i)]; }

    std::vector<std::unique_ptr<TExtendedGetFilterItem>> fItems;
};

// Engine comparison codes of extended-read conditions.
enum : int8_t { ecEqual = 1, ecGreater = 2, ecLess = 3, ecNotEqual = 4, ecGreaterEqual = 5, ecLessEqual = 6 };

// The worker of extended reads (36 forward, 37 backward): appends up to cnt records as new record
// objects (inserted at the front for 37), starting with the current record when asked; the key
// filter of the block's filter bounds the read, the block's other filter applies when asked.
// positions, when given, receives each listed record's engine position (for GetDirect), in the
// order of list.
void IntNextExtended(TMkPB* pb, const TExtendedGetFilter* conditions, int cnt, std::vector<TRecord*>& list,
                     int16_t op, bool startCurrent, bool applyOtherFilter, std::vector<int32_t>* positions = nullptr);
void NextExtended(TMkPB* pb, const TExtendedGetFilter* conditions, int cnt, std::vector<TRecord*>& list);
void PrevExtended(TMkPB* pb, const TExtendedGetFilter* conditions, int cnt, std::vector<TRecord*>& list);

// Called with a record, the one after it (none at the end) and whether to list the record.
using TAggregateEvent = std::function<void(TRecord* self, TRecord* next, bool& displayIf)>;

// Up to |maxRecs| records read from the key the caller set in the block (maxRecs < 0: backward;
// MaxInt: no limit) as new objects, for list views. startIndex: the position of the first record
// read at or after the key (-1 when there is none). percents receives each record's position
// in hundredths of a percent. fillToMax: when the records run out before the limit, the list is
// filled up from the other side of the start. onAggregate decides which records are listed.
// The block keeps its own record; the list owns the new ones.
std::unique_ptr<TRecordList> CreateList(TMkPB* pb, int maxRecs, int& startIndex, TIntList* percents = nullptr,
                                        bool fillToMax = false, const TAggregateEvent& onAggregate = {});

using TRecordSortCompare = std::function<int(TRecord* r1, TRecord* r2)>;

// Makes a position block walk exactly the given records in key order.
class TRecordSetFilter : public TFilter {
public:
    TRecordSetFilter(TRecordClass recordClass, int8_t keyNo, bool ownsRecords);
    ~TRecordSetFilter() override;

    void AddRec(TRecord* r);
    void Sort(const TRecordSortCompare& compare);
    TRecord* FindRecord(const TKeyBuffer& kb) const;
    TRecord* FindRecord(TRecord* companion) const;
    int8_t GetKeyNo() const { return FKeyNo; }
    void SetKeyNo(int8_t keyNo);
    TRecordClass GetRecordClass() const { return FRecordClass; }
    void SetRecordClass(TRecordClass recordClass);
    void ReHash();
    int Count() const { return int(FRecords.size()); }

    bool GetIsEmpty() override { return !FHasMap; }
    bool Filter(TRecord*) override { return true; }
    void Clear() override;
    void ReadData(QIODevice&) override { }
    void WriteData(QIODevice&) override { }
    TKeyBuffer BuildStartKey(TRecord* rec) override;
    TKeyBuffer BuildEndKey(TRecord* rec) override;
    TFillOp BuildStepKey(TRecord* rec, TKeyBuffer& kb, bool backward, int16_t op) override;
    bool StopFilter(TRecord*, const TKeyBuffer&) override { return false; }

private:
    void checkInstance(TRecord* rec) const;
    QByteArray keyText(TRecord* r) const;

    TRecordClass FRecordClass;
    int8_t FKeyNo = 0;
    uint8_t FKBSize = 0;
    bool FInactive = false;
    bool FOwnsRecords;
    bool FHasMap = false;
    std::vector<TRecord*> FRecords;
    std::unordered_map<QByteArray, int> FKeyRecordMap;
};

// A position block whose table is an in-memory set of record copies, sorted by the current key.
class TRecordSetPB : public TMkPB {
public:
    explicit TRecordSetPB(TRecord* rec);
    TRecordSetPB(TRecord* rec, TRecordSetPB* source);
    ~TRecordSetPB() override;

    // Adds a copy of r.
    void Add(TRecord* r);
    void Add(const std::vector<TRecord*>& list);

    void Get(int16_t op) override;
    void GetDirect(int32_t position) override;
    int32_t GetPosition() override;
    int32_t GetRecCount() override { return int32_t(FRecords.size()); }
    int32_t FindPercentage() override;
    void ByPercentage(int32_t percent) override;
    // The set is read only: these raise "Fehlermeldung".
    void Insert() override;
    void Update() override;
    void NCCInsert() override;
    void NCCUpdate() override;

    int32_t FCurrRecordPos = 0;

private:
    struct SortedRec {
        TKeyBuffer key {};
        int32_t pos = 0;
        TRecord* record = nullptr;
    };
    void CheckSorted();
    void ReSort();
    void UpdateKeyBuffer(SortedRec& e);
    int Compare(const SortedRec& l, const SortedRec& r);
    void SetPosition(int16_t op, int index);
    void IntGet(int16_t op);
    bool CheckValidPosition(int16_t op);
    bool CheckEmpty(int16_t op);
    void HandleError(int16_t op, int16_t status);

    std::vector<std::unique_ptr<TRecord>> FRecords;
    std::vector<SortedRec> FSortedRecords;
    int8_t FCurrKeyNo = -1;
};
