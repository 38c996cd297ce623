#pragma once
// The relation accessors the client record classes share: a related record read by its id into
// a relation slot, the rows of a one-to-many relation or of a range over a named index, and the
// enumeration row of a stored enumeration id.

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>

class TDDEnum;

// The record in a relation slot of owner, of class cls (created on first use). The slot is
// passed by reference: its number is known only once the owner has set up its slots.
TRecord* RecSlot(TRecord* owner, TRecordClass cls, const int& slot);

// rec positioned on the first row of its current key whose key starts with the key buffer,
// stepping limited to those rows; none when no row matches.
TRecord* RecFirstOfKey(TRecord* rec);

// rec positioned on the rows of index indexName whose first segment is ownerKey, every other
// segment from its lowest to its highest value; none when no row matches.
TRecord* RecRangeOfIndex(TRecord* rec, const QString& indexName, int32_t ownerKey);

// The enumeration row of a stored enumeration id in the client dictionary; none for -1.
TDDEnum* RecEnumRel(TRecord* owner, const int& slot, int32_t stored);

// Removes the rows a relation accessor positioned rec on (none: nothing to remove).
void RecRemoveAll(TRecord* rec);

// Raises the record layer's removal violation when a row of a restricting relation of rec
// depends on it; the relations into the tables in ausser are not asked (their rows go first).
void RecPruefeEntfernbar(TRecord* rec, std::initializer_list<TTable*> ausser);

// A to-one relation read by its id: none for id 0; raises the engine error when the row is
// missing (only the accessors that say so tolerate a missing row).
template <class Rel>
Rel* RecToOne(TRecord* owner, const int& slot, int32_t id, bool tolerateMissing = false,
              void (Rel::*setKey)(int32_t) = &Rel::SetKeyID)
{
    if (id == 0)
        return nullptr;
    auto* r = static_cast<Rel*>(RecSlot(owner, Rel::StaticClass(), slot));
    (r->*setKey)(id);
    r->GetPB()->SetStatusFilter(tolerateMissing ? std::initializer_list<int16_t> {4} : std::initializer_list<int16_t> {});
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? r : nullptr;
}

// A one-to-many relation: the child's relation key set to ownerKey.
template <class Rel>
Rel* RecToMany(TRecord* owner, const int& slot, int32_t ownerKey, void (Rel::*setKey)(int32_t))
{
    if (ownerKey == 0)
        return nullptr;
    auto* r = static_cast<Rel*>(RecSlot(owner, Rel::StaticClass(), slot));
    (r->*setKey)(ownerKey);
    return static_cast<Rel*>(RecFirstOfKey(r));
}

template <class Rel>
Rel* RecRange(TRecord* owner, const int& slot, int32_t ownerKey, const QString& indexName)
{
    if (ownerKey == 0)
        return nullptr;
    return static_cast<Rel*>(RecRangeOfIndex(RecSlot(owner, Rel::StaticClass(), slot), indexName, ownerKey));
}
