/*
 * Keeps a small sorted window of copied records in step with a position block. Every move starts
 * from a boundary key of the window: ScrollBy reads on from that key through CreateList, merges
 * the rows read with the rows held, and takes new boundary keys from the result. The browse, fill
 * and update methods only prepare a boundary key and the key number and then leave the work to
 * ScrollBy. The begin and end flags it sets decide whether a later line or page move reads again
 * or just shifts the focus. The position block is shared state, so key number, key buffer and
 * status filter must be set before a read.
 */
#include "base/controls/MkScroll.h"

#include "base/controls/MkCtrls.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/Values.h"

#include <cstdlib>
#include <cstring>

namespace {

void CheckInvariant(bool ok)
{
    if (!ok)
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen (MkScroll.cpp)"));
}

bool KeyEmpty(const TKeyBuffer& k) { return k.len == 0; }

// The record layer answers "the second key is higher" for a first key that sorts before it.
bool KeyBefore(TRecord* r, int8_t keyNo, const TKeyBuffer& a, const TKeyBuffer& b)
{
    return r->CompareKeyBuffer(uint8_t(keyNo), a, b) == coHigher;
}
bool KeyAfter(TRecord* r, int8_t keyNo, const TKeyBuffer& a, const TKeyBuffer& b)
{
    return r->CompareKeyBuffer(uint8_t(keyNo), a, b) == coLower;
}

// Closes the read snapshot however the move ends.
struct SnapshotGuard {
    // ScrollBy holds one guard until it returns, so its probe, its list reads and also the
    // onShowRow and onScrolled handlers run inside the same snapshot.
    SnapshotGuard() { BeginSnapshot(); }
    ~SnapshotGuard() { EndSnapshot(); }
};

constexpr int16_t scrollOpNext = 6, scrollOpPrev = 7, scrollOpGT = 8, scrollOpGE = 9, scrollOpLT = 10, scrollOpLE = 11;

} // namespace

TMkScroll::~TMkScroll() = default;

// A negative entry means the percentage has not been asked for yet; once read, it stays in
// fPercents until the row is replaced or dropped.
int TMkScroll::GetPercentage(int i) const
{
    int& p = fPercents.at(size_t(i));
    if (p < 0 && fPB) {
        // The engine's percentage costs a count of the keys before the row: only on demand.
        const int8_t keyNo = fLastKeyNo;
        // The percentage must be asked under the key number the window was built with, which may
        // differ from the block's present one. The key number is put back afterwards, while the
        // key buffer keeps this row's key; ScrollBy and FillByKey load the buffer themselves
        // before they read.
        const int8_t saved = fPB->keyNo();
        fPB->SetKeyNo(keyNo);
        fPB->keyBuffer() = fRecList.at(size_t(i))->ExtractToKeyBuffer(keyNo);
        p = fPB->FindPercentage();
        fPB->SetKeyNo(saved);
    }
    return p;
}

void TMkScroll::SetPB(TMkPB* pb)
{
    Reset();
    ClearRows();
    fDataRow = 1;
    fPB = pb;
}

void TMkScroll::SetDataSource(TMkDataSource* ds)
{
    Reset();
    ClearRows();
    fDataRow = 1;
    fDataSource = ds;
}

// Drops rows and percentages together, as both lists share one index. The boundary keys stay, and
// UpdateList relies on that to read the window again from its old first key.
void TMkScroll::ClearRows()
{
    fRecList.clear();
    fPercents.clear();
}

// Shrinking cuts rows off the bottom, so there are rows below the window again: the end flag is
// cleared and the last key is taken from the new last row. Growing reads nothing by itself.
void TMkScroll::SetMaxRows(int value)
{
    fMaxRows = value;
    if (GetRecordCount() > value) {
        fEOF = false;
        fRecList.resize(size_t(std::max(0, value)));
        fPercents.resize(fRecList.size());
        if (fRecList.empty())
            fLastkey = TKeyBuffer {};
        else
            fLastkey = KeyOf(fRecList.back().get(), fPB ? fPB->keyNo() : 0);
    }
}

TKeyBuffer TMkScroll::KeyOf(TRecord* rec, int8_t keyNo) const { return rec->ExtractToKeyBuffer(keyNo); }

// The block's record is filled anew by the next read, so a row needs its own copy of the data.
std::unique_ptr<TRecord> TMkScroll::NewRowFromPB()
{
    std::unique_ptr<TRecord> r(fPB->Data()->ClassType()->Create());
    r->CopyDataFrom(fPB->Data());
    return r;
}

// Returns true when the records ran out before the wanted count was reached. A table that ends
// exactly with the last wanted record still answers false, and the next move finds the end.
bool TMkScroll::CreateList(int count, int& startIndex, bool fillToMax, RecList& out, std::vector<int>& percents)
{
    startIndex = 0;
    const TKeyBuffer start = fPB->keyBuffer();
    const bool fwd = count > 0;
    const size_t want = size_t(std::abs(count));
    bool ended = false;
    // The first read includes the start key itself; after it the lambda switches to stepping from
    // the position reached.
    int16_t op = fwd ? scrollOpGE : scrollOpLE;
    auto fetch = [&]() -> std::unique_ptr<TRecord> {
        fPB->Get(op);
        op = fwd ? scrollOpNext : scrollOpPrev;
        if (fPB->status() == 9)
            return nullptr;
        return NewRowFromPB();
    };
    auto keep = [&](std::unique_ptr<TRecord> rec, int pct) {
        out.push_back(std::move(rec));
        percents.push_back(pct);
    };
    const int pct = -1; // asked of the engine when the scroll bar needs it
    std::unique_ptr<TRecord> cur = want > 0 ? fetch() : nullptr;
    while (cur && out.size() < want) {
        if (!onAggregate) {
            keep(std::move(cur), pct);
            if (out.size() < want)
                cur = fetch();
            continue;
        }
        // The event sees each record's successor, so the successor is read ahead.
        std::unique_ptr<TRecord> next = fetch();
        bool display = true;
        onAggregate(cur.get(), next.get(), display);
        if (display)
            keep(std::move(cur), pct);
        cur = std::move(next);
    }
    ended = out.size() < want && !cur;
    // The continuation starts strictly beyond the start key in the opposite direction, so the
    // start record is not read twice.
    if (fillToMax && ended && out.size() < want) {
        fPB->keyBuffer() = start;
        int16_t op2 = fwd ? scrollOpLT : scrollOpGT;
        RecList extra;
        std::vector<int> ep;
        while (out.size() + extra.size() < want) {
            fPB->Get(op2);
            op2 = fwd ? scrollOpPrev : scrollOpNext;
            if (fPB->status() == 9)
                break;
            extra.push_back(NewRowFromPB());
            ep.push_back(-1);
        }
        // The continuation was read away from the start: it goes in front, nearest last.
        RecList merged;
        std::vector<int> mp;
        for (size_t i = extra.size(); i-- > 0;) {
            merged.push_back(std::move(extra[i]));
            mp.push_back(ep[i]);
        }
        // The start record now follows the continued rows. With 10 wanted, 4 found from the start
        // on and 6 before it, startIndex is 6.
        startIndex = int(merged.size());
        for (size_t i = 0; i < out.size(); ++i) {
            merged.push_back(std::move(out[i]));
            mp.push_back(percents[i]);
        }
        out = std::move(merged);
        percents = std::move(mp);
    }
    return ended;
}

// Moves the window by rows, down for positive and up for negative values. The result is the start
// record's index in the list as read, or -1 without a position block or when that index falls
// outside the window.
int TMkScroll::ScrollBy(int rows, bool fillToMax)
{
    CheckInvariant(fRecList.size() == fPercents.size());
    if (!fPB)
        return -1;
    SnapshotGuard snapshot;
    int n = std::abs(rows);
    // A window with rows reads its boundary row once more, which refreshes it and gives the
    // position to continue from; the extra read makes up for it.
    if (!fRecList.empty())
        ++n;
    const bool backward = rows < 0;
    const TKeyBuffer start = backward ? fFirstkey : fLastkey;
    fPB->SetStatusFilter({9});
    fPB->keyBuffer() = start;
    // One read against the direction of the move tells whether anything lies on the other side of
    // the start key. It settles the flag of the side being left, while CreateList settles the flag
    // of the side moved to.
    fPB->Get(backward ? scrollOpGT : scrollOpLT);
    const bool probeNothing = fPB->status() == 9;
    fPB->keyBuffer() = start;
    RecList nl;
    std::vector<int> np;
    int startIndex = 0;
    const bool ended = CreateList(backward ? -n : n, startIndex, fillToMax, nl, np);
    if (backward) {
        fEOF = probeNothing;
        fBOF = ended;
    } else {
        fBOF = probeNothing;
        fEOF = ended;
    }
    const int m = int(nl.size());
    const int c = int(fRecList.size());
    if (m > 0) {
        // This amounts to m > fMaxRows: the rows read fill the window alone. With 10 rows shown
        // and a move by 25, 26 are read, the 10 old ones are dropped and the first 16 read are
        // skipped. A move by 9 reads 10, drops 9 and keeps the boundary row.
        const bool overflow = c + m - fMaxRows - 1 >= c;
        int skip = 0;
        int drop;
        if (overflow) {
            drop = c;
            skip = m - fMaxRows;
        } else {
            // The re-read boundary row replaces its old self and is not counted twice.
            drop = std::max(0, c + m - (c > 0 ? 1 : 0) - fMaxRows);
        }
        size_t ni = size_t(skip);
        // The boundary row is replaced before the trimming, while its index still holds. Without
        // overflow m is at most fMaxRows, so drop is at most c - 1 and this row survives.
        if (c > 0 && !overflow && ni < nl.size()) {
            const size_t b = backward ? 0 : size_t(c - 1);
            fRecList[b] = std::move(nl[ni]);
            fPercents[b] = np[ni];
            ++ni;
        }
        if (backward) {
            fRecList.resize(size_t(c - drop));
            fPercents.resize(size_t(c - drop));
        } else {
            fRecList.erase(fRecList.begin(), fRecList.begin() + drop);
            fPercents.erase(fPercents.begin(), fPercents.begin() + drop);
        }
        for (; ni < nl.size(); ++ni) {
            if (backward) {
                // Read backward: inserting at the top restores ascending order.
                fRecList.insert(fRecList.begin(), std::move(nl[ni]));
                fPercents.insert(fPercents.begin(), np[ni]);
            } else {
                fRecList.push_back(std::move(nl[ni]));
                fPercents.push_back(np[ni]);
            }
        }
        CheckInvariant(int(fRecList.size()) <= fMaxRows && fRecList.size() == fPercents.size());
        fFirstkey = KeyOf(fRecList.front().get(), fPB->keyNo());
        fLastkey = KeyOf(fRecList.back().get(), fPB->keyNo());
        ShowList();
        if (startIndex >= fMaxRows)
            startIndex = -1;
    }
    // fLastKeyNo is the key number the rows and boundary keys belong to, and it is updated only
    // after the comparison that the handler is told about.
    const bool keyChanged = fPB->keyNo() != fLastKeyNo;
    fLastKeyNo = fPB->keyNo();
    if (onScrolled)
        onScrolled(keyChanged);
    return startIndex;
}

void TMkScroll::ShowList()
{
    fDataRow = 1;
    for (auto& r : fRecList) {
        if (onShowRow)
            onShowRow(r.get(), fDataRow);
        ++fDataRow;
    }
}

// Rebuilds the window around key and returns the start index of ScrollBy, or -1 when no row
// results.
int TMkScroll::FillByKey(int8_t keyNo, const TKeyBuffer& key, TKeyDisplayPos pos, bool fillToMax)
{
    ClearRows();
    if (!fPB)
        return -1;
    fPB->SetKeyNo(keyNo);
    fPB->SetStatusFilter({9});
    fPB->keyBuffer() = key;
    fPB->Get(scrollOpGE);
    if (fPB->status() == 9) {
        const TKeyBuffer minKey = fPB->Data()->BuildMinKeyBuffer(uint8_t(keyNo));
        // Nothing sorts at or after key. If key is not even above the smallest possible key, the
        // table is empty; otherwise key lies behind the last record and the window is filled
        // upward from it.
        if (!KeyAfter(fPB->Data(), keyNo, key, minKey)) {
            fBOF = fEOF = true;
            fFirstkey = fLastkey = TKeyBuffer {};
            return -1;
        }
        pos = kpBottom;
    }
    int result;
    if (pos == kpTop) {
        fLastkey = key;
        result = ScrollBy(fMaxRows, fillToMax);
    } else {
        // After a hit the window ends with the record found; after a miss the key itself serves as
        // the upper limit for reading backward.
        fFirstkey = fPB->status() == 9 ? key : KeyOf(fPB->Data(), keyNo);
        result = ScrollBy(-fMaxRows, fillToMax);
    }
    // An empty table (also for a key above its minimum) leaves no row to point at.
    return GetRecordCount() == 0 ? -1 : result;
}

void TMkScroll::BrowseFirst(int8_t keyNo)
{
    ClearRows();
    fFocusPos = 1;
    if (!fPB)
        return;
    fPB->SetStatusFilter({9});
    fPB->SetKeyNo(keyNo);
    fPB->First();
    if (fPB->status() == 9) {
        fBOF = fEOF = true;
        fFirstkey = fLastkey = TKeyBuffer {};
        fLastKeyNo = keyNo;
        if (onScrolled)
            onScrolled(true);
        return;
    }
    fLastkey = KeyOf(fPB->Data(), keyNo);
    ScrollBy(fMaxRows, false);
    fFocusPos = 1;
}

// The last record becomes the first key because a backward ScrollBy starts from there. The focus
// goes to the bottom row, and to 1 when there are no rows.
void TMkScroll::BrowseLast(int8_t keyNo)
{
    ClearRows();
    if (!fPB)
        return;
    fPB->SetStatusFilter({9});
    fPB->SetKeyNo(keyNo);
    fPB->Last();
    if (fPB->status() != 9) {
        fFirstkey = KeyOf(fPB->Data(), keyNo);
        ScrollBy(-fMaxRows, false);
    } else {
        fBOF = fEOF = true;
    }
    fFocusPos = std::max(1, GetRecordCount());
}

void TMkScroll::Top()
{
    if (fPB)
        BrowseFirst(fPB->keyNo());
}

void TMkScroll::Bottom()
{
    if (fPB)
        BrowseLast(fPB->keyNo());
}

// The four line and page moves return true when the window was read again. At the edge of the
// table they only move the focus and return false.
bool TMkScroll::LineUp()
{
    if (fBOF) {
        if (fFocusPos > 1)
            --fFocusPos;
        return false;
    }
    ScrollBy(-1, false);
    return true;
}

bool TMkScroll::PageUp()
{
    if (fBOF) {
        fFocusPos = 1;
        return false;
    }
    // One row less than a page, so the old top row stays visible as the bottom row.
    ScrollBy(1 - fMaxRows, false);
    return true;
}

bool TMkScroll::LineDown()
{
    if (fEOF) {
        if (fFocusPos < GetRecordCount())
            ++fFocusPos;
        return false;
    }
    ScrollBy(1, false);
    return true;
}

bool TMkScroll::PageDown()
{
    if (fEOF) {
        fFocusPos = std::max(1, GetRecordCount());
        return false;
    }
    ScrollBy(fMaxRows - 1, false);
    return true;
}

// Line and page keys count only when the focus stands on the window's edge row; otherwise the key
// is left unchanged for the caller.
void TMkScroll::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const auto mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    bool applied = true;
    if (key == Qt::Key_PageUp && fFocusPos == 1)
        PageUp();
    else if (key == Qt::Key_PageDown && fFocusPos == fMaxRows)
        PageDown();
    else if (key == Qt::Key_Up && fFocusPos == 1)
        LineUp();
    else if (key == Qt::Key_Down && fFocusPos == fMaxRows)
        LineDown();
    else if (key == Qt::Key_Home && mods == Qt::ControlModifier && !fBOF)
        Top();
    else if (key == Qt::Key_End && mods == Qt::ControlModifier && !fEOF)
        Bottom();
    else
        applied = false;
    if (applied) {
        key = 0;
        if (onRepaint)
            onRepaint();
    }
}

void TMkScroll::UpdateList(bool fillToMax)
{
    fLastkey = fFirstkey;
    ClearRows();
    ScrollBy(fMaxRows, fillToMax);
}

// Reads a single row again by key 0 and shows it. A record that is no longer found keeps its old
// values in the row.
void TMkScroll::UpdateLine(int i)
{
    if (i < 0 || i >= GetRecordCount() || !fPB)
        return;
    TRecord* row = fRecList[size_t(i)].get();
    const int8_t savedKeyNo = fPB->keyNo();
    // Status 4 is let through for this one read, so a missing record can be tested here. Key
    // number and filter are then set back for the window's own reads.
    fPB->SetStatusFilter({9, 4});
    fPB->SetKeyNo(0);
    fPB->keyBuffer() = KeyOf(row, 0);
    fPB->Get(5);
    const bool found = fPB->status() == 0;
    fPB->SetKeyNo(savedKeyNo);
    fPB->SetStatusFilter({9});
    if (found)
        row->CopyDataFrom(fPB->Data());
    fDataRow = i + 1;
    if (onShowRow)
        onShowRow(row, fDataRow);
}

// Brings key into view. A key inside the window only refreshes it from its first key, so the rows
// do not jump; any other key fills the window anew.
void TMkScroll::AlignList(int8_t keyNo, const TKeyBuffer& key)
{
    TRecord* probe = fPB ? fPB->Data() : nullptr;
    const bool hasKeys = !KeyEmpty(fFirstkey) || !KeyEmpty(fLastkey);
    // The boundary keys can be compared with key only if they were built under the same key
    // number.
    if (probe && hasKeys && keyNo == fLastKeyNo && !fRecList.empty() &&
        !KeyBefore(probe, keyNo, key, fFirstkey)) {
        if (KeyAfter(probe, keyNo, key, fLastkey)) {
            fFocusPos = FillByKey(keyNo, key, kpTop, true) + 1;
        } else {
            UpdateList(true);
            fFocusPos = GetRecordCount();
            // The focus goes to the first row not sorting before key: with rows 10, 20 and 30, key
            // 25 gives row 3. If all rows sort before it, the last row keeps the focus.
            for (int i = 0; i < GetRecordCount(); ++i) {
                if (!KeyBefore(probe, keyNo, KeyOf(GetRecord(i), keyNo), key)) {
                    fFocusPos = i + 1;
                    break;
                }
            }
        }
    } else {
        fFocusPos = FillByKey(keyNo, key, kpTop, true) + 1;
    }
    // A fill without a result returns -1, which would give focus 0; positions count from 1.
    fFocusPos = std::max(1, fFocusPos);
}

void TMkScroll::FindList(int8_t keyNo, const TKeyBuffer& key)
{
    FillByKey(keyNo, key, kpTop, false);
    fFocusPos = 1;
}

// Rows are compared by key 0 whatever order the window is shown in. The result counts from 0,
// unlike the focus position.
int TMkScroll::IndexOf(TRecord* rec) const
{
    const TKeyBuffer k = rec->ExtractToKeyBuffer(0);
    for (int i = 0; i < GetRecordCount(); ++i)
        if (rec->CompareKeyBuffer(0, GetRecord(i)->ExtractToKeyBuffer(0), k) == coEqual)
            return i;
    return -1;
}
