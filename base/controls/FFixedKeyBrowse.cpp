/*
 * Confines a browse to the records that share a fixed first key segment. Each override rebuilds
 * the standard range for its key number through BereichNeu before it uses the range or calls the
 * inherited show; descendants fill it in BereichSetzen, for which FesterBereich is the helper. An
 * empty range falls back to the inherited behaviour.
 */
#include "base/controls/FFixedKeyBrowse.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccRecord.h"

void TFormFixedKeyBrowse::BereichNeu(int keyNo)
{
    TKeyFilter* range = fiStandard->GetKeyFilter();
    // BereichSetzen may leave the range empty, so the keys of the previous index must be cleared
    // here or they would stay in force.
    ClearKeyBuffer(range->startKey);
    ClearKeyBuffer(range->endKey);
    BereichSetzen(keyNo);
}

void TFormFixedKeyBrowse::FesterBereich(TTable* table, int keyNo, const std::function<void(TKeyBuffer&)>& fest)
{
    TKeyFilter* range = fiStandard->GetKeyFilter();
    const int16_t segmente = table->GetIndexByNo(keyNo)->GetSegmentCount();
    // With three segments this gives (fixed, least, least) to (fixed, greatest, greatest); with
    // one segment the inner loop does not run and both keys hold just the fixed value.
    for (auto [kb, max] : {std::pair {&range->startKey, false}, std::pair {&range->endKey, true}}) {
        fest(*kb);
        for (int16_t seg = 1; seg < segmente; ++seg)
            TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, *kb, max);
    }
}

void TFormFixedKeyBrowse::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    BereichNeu(keyNo);
    if (!fiStandard->GetKeyFilter()->GetIsEmpty()) {
        startSeg = 1;
        keyBuffer = fiStandard->GetKeyFilter()->startKey;
    }
}

void TFormFixedKeyBrowse::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    BereichNeu(keyNo);
    if (fiStandard->GetKeyFilter()->GetIsEmpty()) {
        TFormCustomBrowse::InitKey(keyNo, key, found);
        return;
    }
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

void TFormFixedKeyBrowse::FormShow()
{
    BereichNeu(GetKeyNo());
    TFormCustomBrowse::FormShow();
}

int TFormFixedKeyBrowse::ShowModalGen(const QRect& rect, bool byKey, bool asSelect, bool covered)
{
    BereichNeu(GetKeyNo());
    return TFormCustomBrowse::ShowModalGen(rect, byKey, asSelect, covered);
}
