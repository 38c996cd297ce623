#pragma once
// A set of marked records of one record class, kept by their keys of one key number, not as
// record objects. Forms act on all marked records by enumerating the marks, which reads each
// record again; a list view's enumeration without marks yields its one selected record.

#include "base/records/SSMkAcc.h"

#include <QtCore/QHash>

#include <functional>
#include <memory>
#include <vector>

enum TMarkOp { moAdd, moRemove };
using TMarkNotification = std::function<void(TRecord* rec, TMarkOp op)>;

class TMLInfo {
public:
    TKeyBuffer LKeyBuffer() const;
    void SKeyBuffer(const TKeyBuffer& key);
    const QByteArray& Bytes() const { return fBuff; }

private:
    QByteArray fBuff;
};

class TMarkersEnumerator;

class TMarkers {
public:
    explicit TMarkers(TRecordClass rc);
    virtual ~TMarkers();
    TMarkers(const TMarkers&) = delete;
    TMarkers& operator=(const TMarkers&) = delete;

    int GetCount() const { return int(fMarkerList.size()); }
    TMLInfo* GetItem(int index) const { return fMarkerList.at(size_t(index)).get(); }
    TRecordClass RecordClass() const { return fRecordClass; }
    int8_t KeyNo() const { return fKeyNo; }

    virtual int8_t DecideKeyNo(TRecord* rec);
    virtual void DoMarkNotify(TRecord* rec, TMarkOp op);
    virtual bool NeedsNotification();
    virtual void Clear();

    // Toggles the mark of aRec.
    void Mark(TRecord* aRec);
    void AddMark(TRecord* record);
    void Add(TRecord* aRec);
    bool Has(TRecord* rec) { return GetMLInfo(rec) != nullptr; }
    TMLInfo* GetMLInfo(TRecord* rec);
    void Delete(TRecord* aRec);
    void DeleteByIndex(int index);
    // Reads rec by the mark's key; true when found.
    bool ReadRecord(int index, TRecord* rec);
    std::unique_ptr<TRecord> CreateEmptyRecord();
    std::unique_ptr<TRecord> CreateRecord(int index);
    // Marks every record in key order between the single existing mark and lastRec.
    void MarkRange(TFilter* filter, TRecord* lastRec);
    virtual std::unique_ptr<TMarkersEnumerator> GetEnumerator();

    TMarkNotification fOnMarkNotify;
    // The dictionary of the records read for the marks.
    TDictionary* fDictionary = nullptr;

protected:
    void GetMarkerList(TRecordClass cls);
    void DeleteMLInfo(TMLInfo* info);
    static constexpr int8_t Undecided = -1;

    TRecordClass fRecordClass = nullptr;
    int8_t fKeyNo = Undecided;
    std::vector<std::unique_ptr<TMLInfo>> fMarkerList;
    QHash<QByteArray, TMLInfo*> fMarkerHashMap;
    bool fHasList = false;
    TMLInfo* fMLInfoCache = nullptr;
};

class TMarkersEnumerator {
public:
    explicit TMarkersEnumerator(TMarkers* markers) : FMarkers(markers) { }
    virtual ~TMarkersEnumerator() = default;
    virtual bool MoveNext();
    virtual TRecord* GetCurrent();
    void Reset() { FIndex = -1; }

protected:
    TRecord* EnumRecord();
    int FIndex = -1;
    TMarkers* FMarkers;
    std::unique_ptr<TRecord> FRecord;
};
