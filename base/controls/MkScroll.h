#pragma once
// The record window behind a record list view: at most fMaxRows records of the current key
// order, read through a position block and moved by rows or pages from the keys of its first
// and last row, never by reading the whole table. Each row keeps its position in the table as
// a percentage for the list's scroll bar.

#include "base/records/SSMkAcc.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <vector>

class TMkDataSource;

enum TKeyDisplayPos { kpTop, kpBottom };

class TMkScroll {
public:
    // Called after each move with whether the key number changed.
    using TScrolledEvent = std::function<void(bool keyChanged)>;
    // Decides per record, seeing its successor (nil at the end), whether it is listed.
    using TAggregateEvent = std::function<void(TRecord* rec, TRecord* next, bool& displayIf)>;
    // Shows one row (the data source refresh of the list's column descriptors).
    using TShowRowEvent = std::function<void(TRecord* rec, int dataRow)>;

    TMkScroll() = default;
    ~TMkScroll();
    TMkScroll(const TMkScroll&) = delete;
    TMkScroll& operator=(const TMkScroll&) = delete;

    // The rows are read through this position block (borrowed).
    void SetPB(TMkPB* pb);
    TMkPB* PB() const { return fPB; }
    void SetDataSource(TMkDataSource* ds);
    TMkDataSource* DataSource() const { return fDataSource; }
    void Reset() { fBOF = fEOF = false; }
    int MaxRows() const { return fMaxRows; }
    void SetMaxRows(int value);
    TRecord* GetRecord(int i) const { return fRecList.at(size_t(i)).get(); }
    // The row's position in the table (0 to 10000), read on first use.
    int GetPercentage(int i) const;
    int GetRecordCount() const { return int(fRecList.size()); }
    bool BOF() const { return fBOF; }
    bool EOF_() const { return fEOF; }
    int FocusPos() const { return fFocusPos; }
    void SetFocusPos(int p) { fFocusPos = p; }
    int DataRow() const { return fDataRow; }
    int8_t LastKeyNo() const { return fLastKeyNo; }
    const TKeyBuffer& FirstKey() const { return fFirstkey; }
    const TKeyBuffer& LastKey() const { return fLastkey; }

    int ScrollBy(int rows, bool fillToMax);
    int FillByKey(int8_t keyNo, const TKeyBuffer& key, TKeyDisplayPos pos, bool fillToMax);
    void BrowseFirst(int8_t keyNo);
    void BrowseLast(int8_t keyNo);
    void Top();
    void Bottom();
    bool LineUp();
    bool PageUp();
    bool LineDown();
    bool PageDown();
    // Consumes (sets to 0) the keys that move the window.
    void KeyDown(int& key, Qt::KeyboardModifiers shift);
    void UpdateList(bool fillToMax);
    void UpdateLine(int i);
    void AlignList(int8_t keyNo, const TKeyBuffer& key);
    void FindList(int8_t keyNo, const TKeyBuffer& key);
    int IndexOf(TRecord* rec) const;
    void ShowList();

    TScrolledEvent onScrolled;
    TAggregateEvent onAggregate;
    TShowRowEvent onShowRow;
    std::function<void()> onRepaint;

private:
    using RecList = std::vector<std::unique_ptr<TRecord>>;
    // Reads |count| records from the key buffer in the count's direction (backward results in
    // reading order); with fillToMax continues before the start when the direction ends early.
    bool CreateList(int count, int& startIndex, bool fillToMax, RecList& out, std::vector<int>& percents);
    std::unique_ptr<TRecord> NewRowFromPB();
    void ClearRows();
    TKeyBuffer KeyOf(TRecord* rec, int8_t keyNo) const;

    TMkDataSource* fDataSource = nullptr;
    TMkPB* fPB = nullptr;
    int fDataRow = 1;
    TKeyBuffer fFirstkey {};
    TKeyBuffer fLastkey {};
    RecList fRecList;
    mutable std::vector<int> fPercents;
    bool fBOF = false;
    bool fEOF = false;
    int fMaxRows = 0;
    int fFocusPos = 0;
    int8_t fLastKeyNo = 0;
};
