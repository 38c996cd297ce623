/*
 * Maps the fields of an old table to those of a new one, moves records along that mapping, and
 * lets handlers steer a conversion. Setup pairs fields by name and then by looser rules, and
 * Transfer writes the new record from the old. If Setup reports denormalised fields, Setup2
 * rebuilds the mapping from relations and Transfer2 fetches the related rows, taking their keys
 * from the new record, whose key fields must be filled by then. The vectors run in parallel by
 * index, and a null source stands for a default.
 */
#include "base/records/SSMkAccConv.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Fields of this type skip the raw copy, get blank-padded defaults, and count with their full size
// in TransferField.
constexpr uint8_t NoteType = 12;

bool IsBlobClass(TValueClass vc) { return vc && vc->InheritsFrom(TValueBLOB::StaticClass()); }

} // namespace

// ---------------------------------------------------------------- TFieldMapping

void TFieldMapping::AddPair(TField* sourceField, TField* destField)
{
    fSourceFields.push_back(sourceField);
    fDestFields.push_back(destField);
    Assert(fSourceFields.size() == fDestFields.size());
}

// Transfer2 reads fRelations at the index of the field, so pairs and triples can't be mixed: an
// AddPair before an AddTriple leaves the relations short and trips the assertion.
void TFieldMapping::AddTriple(TField* sourceField, TField* destField, TRelate* rel)
{
    AddPair(sourceField, destField);
    fRelations.push_back(rel);
    Assert(fRelations.size() == fDestFields.size());
}

void TFieldMapping::Setup(TRecordClass sourceRecClass, TRecordClass destClass, bool& secondPass)
{
    secondPass = false;
    SetupInt(sourceRecClass->GetTable(), destClass->GetTable(), secondPass);
}

void TFieldMapping::Setup2(TRecordClass sourceRecClass, TRecordClass destClass)
{
    bool secondPass = true;
    SetupInt(sourceRecClass->GetTable(), destClass->GetTable(), secondPass);
}

// On entry secondPass picks the pass; on return it tells whether denormalised fields were found.
// Both passes run the same matching, because the second needs the same unmatched fields.
void TFieldMapping::SetupInt(TTable* source, TTable* dest, bool& secondPass)
{
    const bool second = secondPass;
    std::vector<bool> used(size_t(source->GetFieldCount()), false);
    std::vector<TField*> unmatched;
    for (int i = 0; i < dest->GetFieldCount(); ++i) {
        TField* nf = dest->GetField(i);
        bool found = false;
        for (int j = 0; j < source->GetFieldCount() && !found; ++j) {
            if (used[size_t(j)] || source->GetField(j)->fName.compare(nf->fName, Qt::CaseInsensitive) != 0)
                continue;
            AddPair(source->GetField(j), nf);
            used[size_t(j)] = true;
            found = true;
        }
        if (!found)
            unmatched.push_back(nf);
    }
    using Rule = std::function<bool(TField*, TField*)>;
    auto contains = [](TField* a, TField* b) {
        const QString x = a->fName.toUpper(), y = b->fName.toUpper();
        return x.contains(y) || y.contains(x);
    };
    const Rule rules[] = {
        [&](TField* n, TField* o) { return contains(n, o) && n->fDataType == o->fDataType; },
        [](TField* n, TField* o) { return n->fName.toUpper().left(5) == o->fName.toUpper().left(5) && n->fDataType == o->fDataType; },
        [&](TField* n, TField* o) { return contains(n, o); },
        [](TField* n, TField* o) { return n->fOffset == o->fOffset && n->fDataType == o->fDataType; },
    };
    // A rule is tried on all fields still open before the next rule gets its turn. An old KUNDENNR
    // and a new KUNDENID fail the first rule, as neither name contains the other, but pair by the
    // second through KUNDE if the data types agree.
    for (const Rule& rule : rules) {
        // After an erase the next field moves to position k, so k grows just when no source was
        // found.
        for (size_t k = 0; k < unmatched.size();) {
            TField* nf = unmatched[k];
            bool found = false;
            for (int j = 0; j < source->GetFieldCount() && !found; ++j) {
                if (used[size_t(j)] || !rule(nf, source->GetField(j)))
                    continue;
                AddPair(source->GetField(j), nf);
                used[size_t(j)] = true;
                found = true;
            }
            if (found)
                unmatched.erase(unmatched.begin() + std::ptrdiff_t(k));
            else
                ++k;
        }
    }
    // The pairs found so far carry no relation and would break the parallel index Transfer2 relies
    // on; the second pass needs just the unmatched fields.
    if (second) {
        fDestFields.clear();
        fSourceFields.clear();
        fRelations.clear();
    }
    bool denorm = false;
    for (TField* nf : unmatched) {
        if (!second)
            AddPair(nullptr, nf);
        // One denormalised field settles the first pass's answer, but later fields still need the
        // null pair added above.
        if (!second && denorm)
            continue;
        bool hit = false;
        for (int r = 0; r < dest->GetRelationCount() && !hit; ++r) {
            TRelate* rel = dest->GetRelation(r);
            if (rel->fRelKind == rkUnsafe || rel->fDTable != dest)
                continue;
            for (int d = 0; d < rel->GetDenCount() && !hit; ++d) {
                if (rel->GetDenLeftField(d) != nf)
                    continue;
                hit = true;
                if (second)
                    AddTriple(rel->GetDenRightField(d), nf, rel);
            }
        }
        denorm = hit;
    }
    secondPass = denorm;
}

int TFieldMapping::TransferField(TRecord* sourceRec, TRecord* destRec, TField* sourceField, TField* destField)
{
    std::unique_ptr<TValue> sv(sourceField->CreateValue(sourceRec));
    // The record length is set to the full size before the blob value is created; Transfer
    // replaces it with the summed length at the end.
    if (IsBlobClass(destField->ValueClass()))
        destRec->SetRecLen(destRec->GetSize());
    std::unique_ptr<TValue> dv(destField->CreateValue(destRec));
    if (destField->fDataType != NoteType && sourceField->fDataType == destField->fDataType
        && sourceField->fSize == destField->fSize) {
        std::memcpy(destField->FieldPtr(destRec), sourceField->FieldPtr(sourceRec), size_t(destField->fSize));
    } else {
        QString text = sv->GetAsString();
        if (dynamic_cast<TValueText*>(dv.get()) && !IsBlobClass(destField->ValueClass()))
            text = text.left(destField->fSize);
        else if (dynamic_cast<TValueOrd*>(dv.get()) && dynamic_cast<TValueFloat*>(sv.get())) {
            // a number with decimals loses its fraction in an integer field
            const int sep = int(std::min<qsizetype>(text.indexOf(u','), text.indexOf(u'.')) >= 0
                                    ? std::min(text.indexOf(u','), text.indexOf(u'.'))
                                    : std::max(text.indexOf(u','), text.indexOf(u'.')));
            // In "12,75" the comma is at 2 and the point at -1; the smaller is negative, so the
            // larger, 2, is taken and "12" remains. Without either sign both are -1 and the text
            // stays whole.
            if (sep >= 0)
                text = text.left(sep);
        }
        // Text that the new type can't convert is replaced by the field's default; a conversion
        // error in the default itself leaves the method.
        try {
            dv->SetAsString(text);
        } catch (const EConvertError&) {
            dv->SetAsString(destField->GetDefaultStrEID());
        }
    }
    return destField->fDataType == NoteType ? destField->fSize : dv->GetSize();
}

int TFieldMapping::DefaultField(TRecord* destRec, TField* destField)
{
    QString text = destField->GetDefaultStrEID();
    if (destField->fDataType == NoteType)
        text = FillRightStr(text, destField->fSize, u' ');
    if (IsBlobClass(destField->ValueClass()))
        destRec->SetRecLen(destRec->GetSize());
    std::unique_ptr<TValue> dv(destField->CreateValue(destRec));
    dv->SetAsString(text);
    return dv->GetSize();
}

// Setup enters each new field once, so the sizes add up to the record length: 4, 20 and 7 bytes
// written give 31.
void TFieldMapping::Transfer(TRecord* sourceRec, TRecord* destRec)
{
    int total = 0;
    for (size_t i = 0; i < fDestFields.size(); ++i)
        total += fSourceFields[i] ? TransferField(sourceRec, destRec, fSourceFields[i], fDestFields[i])
                                  : DefaultField(destRec, fDestFields[i]);
    destRec->SetRecLen(total);
}

void TFieldMapping::Transfer2(TRecord* sourceRec, TRecord* destRec)
{
    Q_UNUSED(sourceRec);
    for (size_t i = 0; i < fDestFields.size(); ++i) {
        if (!fSourceFields[i]) {
            DefaultField(destRec, fDestFields[i]);
            continue;
        }
        // The foreign key goes from the new record into the related one segment by segment, and
        // the row is then read by its primary index. Both indexes must list their segments in the
        // same order.
        TRelate* rel = fRelations[i];
        TNamedAccess na;
        na.SetDictionary(destRec->GetDictionary());
        na.SetTable(rel->fPTable);
        TRecord* prim = na.GetDataRec();
        TMkPB* pb = prim->GetPB();
        pb->SetKeyNo(int8_t(rel->fPIndex->fNo));
        for (int j = 0; j < rel->fPIndex->GetSegmentCount(); ++j)
            TransferField(destRec, prim, rel->fDIndex->GetSegment(j)->fField, rel->fPIndex->GetSegment(j)->fField);
        pb->ExtractToKeyBuffer();
        pb->InclStatusFilter({4});
        pb->Get(5);
        if (pb->status() != 0)
            DefaultField(destRec, fDestFields[i]);
        else
            TransferField(prim, destRec, fSourceFields[i], fDestFields[i]);
    }
}

void TFieldMapping::SetDefault(const QString& DestFieldName)
{
    for (size_t i = 0; i < fDestFields.size(); ++i)
        if (fDestFields[i]->fName == DestFieldName) {
            // A null source sends the field to DefaultField in both Transfer and Transfer2; an
            // unknown name changes nothing.
            fSourceFields[i] = nullptr;
            return;
        }
}

// ---------------------------------------------------------------- TConvertProxy

namespace {
// An unset handler, or one that leaves the flag alone, gives def.
bool Ask(const TConvertEvent& ev, TRecord* oldRec, TRecord* newRec, bool def)
{
    bool doDefault = def;
    if (ev)
        ev(oldRec, newRec, doDefault);
    return doDefault;
}
} // namespace

// A missing proxy answers like a missing handler: false for the checks and DoAfterFirst, true for
// the Before calls and DoLostTable.
bool TConvertProxy::DoCheckFirst(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onCheckFirst, o, n, false) : false; }
bool TConvertProxy::DoCheckSecond(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onCheckSecond, o, n, false) : false; }
bool TConvertProxy::DoBeforeConvert(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onBeforeConvert, o, n, true) : true; }
bool TConvertProxy::DoBeforeFirst(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onBeforeFirst, o, n, true) : true; }
bool TConvertProxy::DoAfterFirst(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onAfterFirst, o, n, false) : false; }
bool TConvertProxy::DoBeforeSecond(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onBeforeSecond, o, n, true) : true; }
bool TConvertProxy::DoLostTable(TConvertProxy* p, TRecord* o, TRecord* n) { return p ? Ask(p->onLostTable, o, n, true) : true; }

// The flag the handler returns is dropped here, so changing it has no effect.
void TConvertProxy::DoAfterConvert(TConvertProxy* p, TRecord* o, TRecord* n)
{
    if (p)
        Ask(p->onAfterConvert, o, n, true);
}

void TConvertProxy::DoAfterSecond(TConvertProxy* p, TRecord* o, TRecord* n)
{
    if (p)
        Ask(p->onAfterSecond, o, n, true);
}

void TConvertProxy::DoCompleted(TConvertProxy* p)
{
    if (p && p->onCompleted)
        p->onCompleted();
}
