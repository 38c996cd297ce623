/*
 * Keeps a set of marked records as key bytes and reads the records again when they are needed. The
 * list owns the entries in the order of marking, while the hash and a one-entry cache point into
 * it to answer whether a row is marked. All keys belong to the one index in fKeyNo, which must not
 * change while marks exist, or stored and extracted keys could no longer be compared. Mark toggles
 * a record, MarkRange extends a single mark to a range, and the enumerator walks the list.
 */
#include "base/controls/MkMarkers.h"

#include "base/forms/WaitProxy.h"

#include <QtWidgets/QApplication>

TKeyBuffer TMLInfo::LKeyBuffer() const
{
    TKeyBuffer k {};
    // Limited to the size of the key array, so longer stored bytes are cut rather than written
    // past its end.
    const int n = std::min<int>(fBuff.size(), int(sizeof k.key));
    k.len = uint8_t(n);
    std::memcpy(k.key, fBuff.constData(), size_t(n));
    return k;
}

void TMLInfo::SKeyBuffer(const TKeyBuffer& key)
{
    fBuff = QByteArray(reinterpret_cast<const char*>(key.key), key.len);
}

namespace {
QByteArray KeyBytes(const TKeyBuffer& k) { return QByteArray(reinterpret_cast<const char*>(k.key), k.len); }

// A record of cls for reading marks, tolerating the given statuses.
std::unique_ptr<TRecord> NewReader(TRecordClass cls, TDictionary* dict, std::initializer_list<int16_t> stati)
{
    std::unique_ptr<TRecord> r(cls->Create());
    if (dict)
        r->SetDictionary(dict);
    r->GetPB()->InclStatusFilter(stati);
    return r;
}
} // namespace

TMarkers::TMarkers(TRecordClass rc) : fRecordClass(rc) { }
TMarkers::~TMarkers() = default;

int8_t TMarkers::DecideKeyNo(TRecord* rec)
{
    const int8_t k = rec->GetPB()->keyNo();
    TTable* t = rec->GetTable();
    TIndex* idx = t ? t->GetIndexByNo(k) : nullptr;
    // A mark must identify one record, so an index with duplicates is not used and key 0 takes its
    // place.
    return idx && idx->GetUnique() ? k : 0;
}

void TMarkers::DoMarkNotify(TRecord* rec, TMarkOp op)
{
    if (fOnMarkNotify)
        fOnMarkNotify(rec, op);
}

bool TMarkers::NeedsNotification() { return fRecordClass && fOnMarkNotify; }

void TMarkers::Mark(TRecord* aRec)
{
    if (!aRec)
        return;
    if (Has(aRec)) {
        Delete(aRec);
        DoMarkNotify(aRec, moRemove);
        return;
    }
    // Has to precede Add, which settles an undecided key number on 0.
    if (fKeyNo == Undecided)
        fKeyNo = DecideKeyNo(aRec);
    Add(aRec);
    DoMarkNotify(aRec, moAdd);
}

void TMarkers::AddMark(TRecord* record)
{
    Assert(record != nullptr, QStringLiteral("MkCtrls.TMarkers.AddMark"));
    // Unlike Mark this never removes, so MarkRange can pass over records that are already marked.
    if (!Has(record)) {
        Add(record);
        DoMarkNotify(record, moAdd);
    }
}

// The class is settled once: taken from the first record if none was given, otherwise checked
// against the given one. Clear does not undo this.
void TMarkers::GetMarkerList(TRecordClass cls)
{
    if (fHasList)
        return;
    if (!fRecordClass) {
        Assert(cls != nullptr, QStringLiteral("TMarkers.GetMarkerList 2"));
        fRecordClass = cls;
    } else {
        Assert(cls && cls->InheritsFrom(fRecordClass), QStringLiteral("TMarkers.GetMarkerList 1"));
    }
    fHasList = true;
}

// The caller must have checked that the record is not marked yet. A duplicate would stand twice in
// the list but once in the hash.
void TMarkers::Add(TRecord* aRec)
{
    if (fKeyNo == Undecided)
        fKeyNo = 0;
    GetMarkerList(aRec->ClassType());
    auto info = std::make_unique<TMLInfo>();
    info->SKeyBuffer(aRec->ExtractToKeyBuffer(fKeyNo));
    // Hash and cache take the plain pointer before the move empties info. It stays valid as the
    // list grows, since only the owning pointers move.
    fMarkerHashMap.insert(info->Bytes(), info.get());
    fMLInfoCache = info.get();
    fMarkerList.push_back(std::move(info));
}

TMLInfo* TMarkers::GetMLInfo(TRecord* rec)
{
    // With no marks the key number may be undecided, so this return must come before the
    // assertion.
    if (!rec || fMarkerList.empty())
        return nullptr;
    Assert(fKeyNo != Undecided, QStringLiteral("TMarkers.GetMLInfo"));
    const QByteArray key = KeyBytes(rec->ExtractToKeyBuffer(fKeyNo));
    // Painting asks once per cell about the same row: the last answer is kept.
    if (fMLInfoCache && fMLInfoCache->Bytes() == key)
        return fMLInfoCache;
    fMLInfoCache = fMarkerHashMap.value(key, nullptr);
    return fMLInfoCache;
}

void TMarkers::DeleteMLInfo(TMLInfo* info)
{
    Assert(info != nullptr);
    // Cache and hash let go first, because erasing the list entry frees info.
    if (fMLInfoCache == info)
        fMLInfoCache = nullptr;
    fMarkerHashMap.remove(info->Bytes());
    for (auto it = fMarkerList.begin(); it != fMarkerList.end(); ++it) {
        if (it->get() == info) {
            fMarkerList.erase(it);
            break;
        }
    }
    if (fMarkerList.empty())
        fKeyNo = Undecided;
}

void TMarkers::Delete(TRecord* aRec)
{
    if (TMLInfo* info = GetMLInfo(aRec))
        DeleteMLInfo(info);
}

void TMarkers::DeleteByIndex(int index) { DeleteMLInfo(GetItem(index)); }

void TMarkers::Clear()
{
    if (!fMarkerList.empty()) {
        fMLInfoCache = nullptr;
        if (NeedsNotification()) {
            Assert(fKeyNo != Undecided, QStringLiteral("TMarkers.Clear"));
            auto rec = NewReader(fRecordClass, fDictionary, {4, 9});
            // The list must stay whole during this loop, as ReadRecord takes its keys from it.
            // Marks whose record can no longer be read go without a notification.
            for (int i = 0; i < GetCount(); ++i)
                if (ReadRecord(i, rec.get()))
                    DoMarkNotify(rec.get(), moRemove);
        }
        fMarkerHashMap.clear();
        fMarkerList.clear();
    }
    fKeyNo = Undecided;
}

bool TMarkers::ReadRecord(int index, TRecord* rec)
{
    TMkPB* pb = rec->GetPB();
    // Switches the record to the index of the marks, so a caller working on another index has to
    // set its own again, as MarkRange does.
    pb->SetKeyNo(fKeyNo);
    pb->keyBuffer() = GetItem(index)->LKeyBuffer();
    pb->Curr();
    return pb->status() == 0;
}

std::unique_ptr<TRecord> TMarkers::CreateEmptyRecord() { return NewReader(fRecordClass, fDictionary, {4}); }

std::unique_ptr<TRecord> TMarkers::CreateRecord(int index)
{
    auto rec = CreateEmptyRecord();
    if (!ReadRecord(index, rec.get()))
        return nullptr;
    return rec;
}

void TMarkers::MarkRange(TFilter* filter, TRecord* lastRec)
{
    if (GetCount() != 1 || !lastRec)
        return;
    // The range follows the index of lastRec, which may differ from the one the marks are stored
    // under.
    const int8_t k = DecideKeyNo(lastRec);
    TKeyBuffer endKey = lastRec->ExtractToKeyBuffer(k);
    WaitStart();
    int visited = 0;
    bool cursorSet = false;
    auto rec = NewReader(lastRec->ClassType(), fDictionary ? fDictionary : lastRec->GetDictionary(), {4, 9});
    // Ends the wait display and restores the cursor on every way out, including an exception.
    struct Finish {
        bool& cursorSet;
        ~Finish()
        {
            WaitStop();
            if (cursorSet)
                QApplication::restoreOverrideCursor();
        }
    } finish {cursorSet};
    if (!ReadRecord(0, rec.get())) {
        Clear();
        return;
    }
    TKeyBuffer startKey = rec->ExtractToKeyBuffer(k);
    // Here coLower means that the second key lies before the first. With the mark on C and lastRec
    // on A the ends are swapped, and the loop runs from A to C, both included.
    if (rec->CompareKeyBuffer(uint8_t(k), startKey, endKey) == coLower)
        std::swap(startKey, endKey);
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(k);
    pb->keyBuffer() = startKey;
    pb->SetFilter(filter);
    pb->Get(9);
    while (pb->status() == 0 && rec->CompareKeyBuffer(uint8_t(k), rec->ExtractToKeyBuffer(k), endKey) != coLower) {
        AddMark(rec.get());
        ++visited;
        // Feedback grows with the size of the range: a wait cursor at 50 records, an abortable
        // display at 200, then a count at 300, 400 and so on.
        if (visited == 50) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursorSet = true;
        }
        if (visited == 200) {
            WaitEnableAbort();
            WaitInit(0, 0, QStringLiteral("Markieren:"));
        }
        if (visited > 200 && visited % 100 == 0)
            WaitInfo(visited, QStringLiteral("%1(%2)").arg(rec->GetTableName()).arg(visited));
        pb->Next();
    }
    pb->SetFilter(nullptr);
}

std::unique_ptr<TMarkersEnumerator> TMarkers::GetEnumerator() { return std::make_unique<TMarkersEnumerator>(this); }

bool TMarkersEnumerator::MoveNext()
{
    if (FIndex < FMarkers->GetCount() - 1) {
        ++FIndex;
        return true;
    }
    return false;
}

TRecord* TMarkersEnumerator::EnumRecord()
{
    // Created at the first use and then reused, so a caller who wants to keep a row must copy it.
    if (!FRecord)
        FRecord = FMarkers->CreateEmptyRecord();
    return FRecord.get();
}

TRecord* TMarkersEnumerator::GetCurrent()
{
    if (FIndex < 0)
        return nullptr;
    TRecord* r = EnumRecord();
    // Null also stands for a mark whose record cannot be read, so a loop must end on MoveNext and
    // not on a null record.
    return FMarkers->ReadRecord(FIndex, r) ? r : nullptr;
}
