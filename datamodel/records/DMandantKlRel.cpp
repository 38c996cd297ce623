/*
 * Shared groundwork for the relation accessors: it takes the record object out of an owner's slot,
 * positions it by key or index range and returns it as a cursor. The object stays with the slot,
 * so a second call for the same slot moves the cursor an earlier caller may still hold. Removal
 * helpers either empty such a positioned range or test the table's restrict rules beforehand.
 */
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/layouts/LayoutBase.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <cstring>
#include <memory>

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
    return qklayout::RelRange(rec, ownerKey, int8_t(index->fNo));
}

TDDEnum* RecEnumRel(TRecord* owner, const int& slot, int32_t stored)
{
    // Only -1 stands for none; a stored 0 is looked up like any other id.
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
    // Expects a cursor that is already positioned, as RecFirstOfKey leaves it. The first status
    // other than 0 ends the loop.
    while (pb->status() == 0) {
        pb->Remove();
        pb->Next();
    }
}

void RecPruefeEntfernbar(TRecord* rec, std::initializer_list<TTable*> ausser)
{
    TTable* table = rec->GetTable();
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* rel = table->GetRelation(i);
        // What remains are restricting relations in which this table is the parent and a different
        // table holds the dependent rows.
        if (rel->fPTable != table || rel->fDTable == table || rel->fRelKind == rkUnsafe || rel->fDeleteRule != drRestrict
            || std::find(ausser.begin(), ausser.end(), rel->fDTable) != ausser.end())
            continue;
        TKeyBuffer key;
        rec->ExtractToKeyBuffer(rel->fPIndex->fNo, key);
        std::unique_ptr<TRecord> dep(rel->fDTable->fRecordClass->Create());
        dep->SetDictionary(rec->GetDictionary());
        TMkPB* pb = dep->GetPB();
        pb->SetKeyNo(int8_t(rel->fDIndex->fNo));
        pb->keyBuffer() = key;
        pb->SetStatusFilter({4, 9});
        pb->Get(9);
        // The read can land on a row beyond the key sought, so the bytes are compared too, over
        // the parent key's length because the child index may have further segments.
        if (pb->status() == 0 && std::memcmp(pb->keyBuffer().key, key.key, key.len) == 0)
            throw ERIViolation(QStringLiteral("%1 kann nicht gelöscht werden.\r\nDieser Datensatz wird durch %2 verwendet.")
                                   .arg(rec->IdText(), dep->IdText()));
    }
}

void RecSetPseudoProps(const TPseudoPropMeta& meta, std::initializer_list<TRecPseudoProp> props)
{
    auto* eintraege = new TPseudoPropInfo[props.size()];
    int i = 0;
    for (const TRecPseudoProp& p : props) {
        TPseudoPropInfo& e = eintraege[i++];
        e.Name = QString::fromUtf8(p.name);
        e.PropType = p.type;
        e.GetProc = p.get;
        e.SetProc = p.set;
        e.StoredProc = 0;
        e.NameIndex = 32767; // no decoration
    }
    meta.SetPseudoPropList(new TPseudoPropList {i, eintraege});
}

int32_t RecEnumId(const TPropData& v)
{
    auto* e = static_cast<TDDEnum*>(v.Obj.AsObject());
    return e ? e->d.Id : -1;
}
