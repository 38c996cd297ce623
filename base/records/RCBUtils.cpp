/*
 * Narrows the record's block to a key range through a key filter, reusing one already there, and
 * reads the first row.
 */
#include "base/records/RCBUtils.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

namespace {
void relHlp(TRecord*& rec, const TKeyBuffer* endKey)
{
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter({4, 9});
    auto* keyFilter = dynamic_cast<TKeyFilter*>(pb->fFilter);
    if (!keyFilter) {
        pb->SetFilter(nullptr);
        keyFilter = new TKeyFilter(TKeyBuffer {}, TKeyBuffer {});
        pb->OwnFilter(keyFilter);
    }
    keyFilter->startKey = pb->keyBuffer();
    // Without an end key both bounds come from the same buffer, so the key must be set before the
    // call.
    keyFilter->endKey = endKey ? *endKey : pb->keyBuffer();
    pb->First();
    if (pb->status() != 0)
        rec = nullptr;
}
} // namespace

void MultiRelHlp(TRecord*& rec) { relHlp(rec, nullptr); }

void AltMultiRelHlp(TRecord*& rec, const TKeyBuffer& endKey) { relHlp(rec, &endKey); }
