#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/layouts/LayoutBase.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

TRecord* RecSlot(TRecord* owner, TRecordClass cls, const int& slot)
{
    // The slot numbers are known once the record has set up its slots.
    owner->FixupRelations();
    TRecord* r = owner->GetRelation(cls, slot);
    r->GetPB();
    return r;
}

TRecord* RecFirstOfKey(TRecord* rec)
{
    MultiRelHlp(rec);
    return rec;
}

TRecord* RecRangeOfIndex(TRecord* rec, const QString& indexName, int32_t ownerKey)
{
    TTable* table = rec->GetTable();
    TIndex* index = nullptr;
    for (int i = 0; i < table->GetIndexCount(); ++i)
        if (table->GetIndex(i)->fName.compare(indexName, Qt::CaseInsensitive) == 0)
            index = table->GetIndex(i);
    Assert(index != nullptr, QStringLiteral("Index %1 fehlt in %2").arg(indexName, table->fName));
    const int8_t keyNo = int8_t(index->fNo);
    TKeyBuffer start, end;
    ClearKeyBuffer(start);
    qklayout::Seg(start, ownerKey);
    end = start;
    for (int16_t seg = 1; seg < index->GetSegmentCount(); ++seg) {
        TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, start, false);
        TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, end, true);
    }
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = start;
    AltMultiRelHlp(rec, end);
    return rec;
}

TDDEnum* RecEnumRel(TRecord* owner, const int& slot, int32_t stored)
{
    if (stored == -1)
        return nullptr;
    owner->FixupRelations();
    auto* r = static_cast<TDDEnum*>(owner->GetRelation(TDDEnum::StaticClass(), slot));
    r->SetDictionary(dbMandant);
    r->GetPB();
    r->SetKeyId(stored);
    r->GetPB()->Curr();
    return r;
}

void RecRemoveAll(TRecord* rec)
{
    if (!rec)
        return;
    TMkPB* pb = rec->GetPB();
    while (pb->status() == 0) {
        pb->Remove();
        pb->Next();
    }
}
