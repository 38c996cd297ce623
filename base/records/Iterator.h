#pragma once
// Iterators with one visiting protocol: over a plain pointer list, or over the rows a position
// block reaches (optionally only those a filter accepts).

#include "base/values/TypInfo.h"

#include <functional>
#include <vector>

class TFilter;
class TMkPB;
class TRecord;

// Called with the current item; true continues the visit, false stops it.
using TActionFunc = std::function<bool(void* item)>;

class TIterator : public TObject {
public:
    // The current item; none when there is none.
    virtual void* GetItem() = 0;
    void* item() { return GetItem(); }
    virtual void ForEach(const TActionFunc& onItem) = 0;
};

// An iterator with a position before the first and one after the last item.
class TOrderedIterator : public TIterator {
public:
    void ForEach(const TActionFunc& onItem) override { ForEachForward(onItem); }
    virtual void GoToFirst();
    virtual void GoBeforeFirst() = 0;
    virtual void GoToLast();
    virtual void GoAfterLast() = 0;
    virtual void GoToPrev() = 0;
    virtual void GoToNext() = 0;
    virtual void ForEachForward(const TActionFunc& onItem);
    virtual void ForEachBack(const TActionFunc& onItem);
    virtual void ForForward(const TActionFunc& onItem);
    virtual void ForBack(const TActionFunc& onItem);
};

// Over a pointer list; empty entries are never visited.
class TListIterator : public TOrderedIterator {
public:
    explicit TListIterator(const std::vector<void*>* list);
    void* GetItem() override;
    void GoBeforeFirst() override { fIndex = -1; }
    void GoAfterLast() override { fIndex = int(fList->size()); }
    void GoToNext() override;
    void GoToPrev() override;

private:
    const std::vector<void*>* fList;
    int fIndex = -1;
};

// Over the rows of a position block in the order of its current key; the item is the block's
// record. A step that finds no further row (status 4 or 9) leaves the iterator after the last
// (forward) or before the first (backward) row, where a further step in that direction stays.
class TMkPbIterator : public TOrderedIterator {
public:
    explicit TMkPbIterator(TMkPB* pb);
    // Over the rows of rec's position block (created when needed).
    static TMkPbIterator* CreateForRec(TRecord* rec);
    void* GetItem() override;
    TRecord* Record();
    void GoBeforeFirst() override;
    void GoAfterLast() override;
    void GoToNext() override;
    void GoToPrev() override;

protected:
    // One engine step (First, Next, Prev, Last); false when no row was read.
    bool Step(int16_t op);

    TMkPB* fPb;
    bool fBeforeFirst = true;
    bool fAfterLast = false;
};

// Visits only the rows its filter accepts (the filter is not owned).
class TMkPbFiltered : public TMkPbIterator {
public:
    TMkPbFiltered(TMkPB* pb, TFilter* filter) : TMkPbIterator(pb), fFilter(filter) { }
    TFilter* filter() const { return fFilter; }
    void SetFilter(TFilter* value) { fFilter = value; }
    void GoToNext() override;
    void GoToPrev() override;

private:
    bool Accepted();
    TFilter* fFilter;
};
