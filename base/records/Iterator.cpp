/*
 * Walks lists and database rows with a cursor that can also stand before the first or after the
 * last item, where GetItem gives null. GoToFirst and GoToLast place the cursor outside and take
 * one step in; the visiting loops then alternate between GetItem and a step until null or until
 * the callback answers false. The row iterators keep only two edge flags and leave the position
 * itself to the block, so whatever else moves that block moves the iterator too.
 */
#include "base/records/Iterator.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/Rtl.h"

#include <memory>

void TOrderedIterator::GoToFirst()
{
    GoBeforeFirst();
    GoToNext();
}

void TOrderedIterator::GoToLast()
{
    GoAfterLast();
    GoToPrev();
}

void TOrderedIterator::ForEachForward(const TActionFunc& onItem)
{
    GoToFirst();
    ForForward(onItem);
}

void TOrderedIterator::ForEachBack(const TActionFunc& onItem)
{
    GoToLast();
    ForBack(onItem);
}

void TOrderedIterator::ForForward(const TActionFunc& onItem)
{
    // Starts at the current item, so a fresh iterator visits nothing. A callback that answers
    // false leaves the iterator on its item, because the step comes after the call.
    while (void* i = GetItem()) {
        if (!onItem(i))
            break;
        GoToNext();
    }
}

void TOrderedIterator::ForBack(const TActionFunc& onItem)
{
    while (void* i = GetItem()) {
        if (!onItem(i))
            break;
        GoToPrev();
    }
}

TListIterator::TListIterator(const std::vector<void*>* list)
    : fList(list)
{
    Assert(list != nullptr, QStringLiteral("Iterator.TListIterator.Create"));
}

void* TListIterator::GetItem()
{
    if (fIndex < 0 || fIndex >= int(fList->size()))
        return nullptr;
    return (*fList)[size_t(fIndex)];
}

void TListIterator::GoToNext()
{
    const int count = int(fList->size());
    Assert(fIndex < count, QStringLiteral("Iterator.TListIterator.GoToNext"));
    // Skips null entries: with {A, null, B} the index goes -1, 0, 2, 3, and a further call at 3
    // fails the assertion.
    do
        ++fIndex;
    while (fIndex < count && !(*fList)[size_t(fIndex)]);
}

void TListIterator::GoToPrev()
{
    Assert(fIndex >= 0, QStringLiteral("Iterator.TListIterator.GoToPrev"));
    do
        --fIndex;
    while (fIndex >= 0 && !(*fList)[size_t(fIndex)]);
}

TMkPbIterator::TMkPbIterator(TMkPB* pb)
    : fPb(pb)
{
    Assert(pb && pb->Data(), QStringLiteral("Iterator.TMkPbIterator.Create"));
}

TMkPbIterator* TMkPbIterator::CreateForRec(TRecord* rec)
{
    Assert(rec != nullptr, QStringLiteral("Iterator.TMkPbIterator.CreateForRec"));
    return new TMkPbIterator(rec->GetPB());
}

void* TMkPbIterator::GetItem() { return Record(); }

TRecord* TMkPbIterator::Record() { return fBeforeFirst || fAfterLast ? nullptr : fPb->Data(); }

void TMkPbIterator::GoBeforeFirst()
{
    fBeforeFirst = true;
    fAfterLast = false;
}

void TMkPbIterator::GoAfterLast()
{
    fBeforeFirst = false;
    fAfterLast = true;
}

bool TMkPbIterator::Step(int16_t op)
{
    // The end of the rows is an answer here, not an error: the block's own set is kept.
    std::unique_ptr<TStatusSet> kept = fPb->fStatusFilter ? std::make_unique<TStatusSet>(*fPb->fStatusFilter) : nullptr;
    // A destructor puts the set back even when Get throws, and only after the return value has
    // been taken from status().
    struct Restore {
        TMkPB* pb;
        std::unique_ptr<TStatusSet>& kept;
        ~Restore() { pb->fStatusFilter = std::move(kept); }
    } restore {fPb, kept};
    fPb->InclStatusFilter({4, 9});
    fPb->Get(op);
    return fPb->status() == 0;
}

void TMkPbIterator::GoToNext()
{
    if (fAfterLast)
        return;
    // From before the first row the step is First (12), otherwise Next (6), which relies on the
    // position the block holds from its last read.
    const bool found = Step(fBeforeFirst ? 12 : 6);
    fBeforeFirst = false;
    fAfterLast = !found;
}

void TMkPbIterator::GoToPrev()
{
    if (fBeforeFirst)
        return;
    const bool found = Step(fAfterLast ? 13 : 7);
    fAfterLast = false;
    fBeforeFirst = !found;
}

bool TMkPbFiltered::Accepted() { return !fFilter || fFilter->Filter(fPb->Data()); }

void TMkPbFiltered::GoToNext()
{
    // Leaving the rows makes Record() null and ends the loop, so the filter is never asked about a
    // missing row.
    do
        TMkPbIterator::GoToNext();
    while (Record() && !Accepted());
}

void TMkPbFiltered::GoToPrev()
{
    do
        TMkPbIterator::GoToPrev();
    while (Record() && !Accepted());
}
