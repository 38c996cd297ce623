#pragma once
// The relations of the hand-written record classes of the program-global and export/import
// databases: to one row by its key, to the rows of an owner on an index, and to the enumeration
// row of a stored enumeration id.

#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "datamodel/layouts/LayoutBase.h"

namespace DKlRel {

// The to-one relation: none for a null reference, else the row read by its key.
template <class Rel, class SetKey>
inline Rel* ToOne(TRecord* owner, const int& slot, int32_t ref, SetKey setKey)
{
    if (ref == 0)
        return nullptr;
    owner->FixupRelations();
    auto* r = static_cast<Rel*>(owner->GetRelation(Rel::StaticClass(), slot));
    r->GetPB();
    (r->*setKey)(ref);
    r->GetPB()->Curr();
    return r;
}

// The enumeration row of a stored enumeration id in the dictionary; none for -1.
inline TDDEnum* EnumRel(TRecord* owner, const int& slot, int32_t stored, TDictionary* dictionary)
{
    if (stored == -1)
        return nullptr;
    owner->FixupRelations();
    auto* r = static_cast<TDDEnum*>(owner->GetRelation(TDDEnum::StaticClass(), slot));
    r->SetDictionary(dictionary);
    r->GetPB();
    r->SetKeyId(stored);
    r->GetPB()->Curr();
    return r;
}

// The rows of a to-many relation on index keyNo whose first segment is the owner's key, the
// other segments running from their lowest to their highest value; none when the owner's key
// is 0 or no row matches.
template <class Rel>
inline Rel* ToMany(TRecord* owner, const int& slot, int32_t ownerKey, int8_t keyNo)
{
    if (ownerKey == 0)
        return nullptr;
    // The slot numbers are known once the record has set up its slots.
    owner->FixupRelations();
    TRecord* r = owner->GetRelation(Rel::StaticClass(), slot);
    TMkPB* pb = r->GetPB();
    TTable* table = r->GetTable();
    TKeyBuffer start, end;
    ClearKeyBuffer(start);
    qklayout::Seg(start, ownerKey);
    end = start;
    for (int16_t seg = 1; seg < 8; ++seg) {
        TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, start, false);
        TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, end, true);
    }
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = start;
    AltMultiRelHlp(r, end);
    return static_cast<Rel*>(r);
}

} // namespace DKlRel
