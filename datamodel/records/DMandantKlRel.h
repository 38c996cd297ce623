#pragma once
// The relation accessors the client record classes share: a related record read by its id into
// a relation slot, the rows of a one-to-many relation or of a range over a named index, and the
// enumeration row of a stored enumeration id.

#include "datamodel/layouts/LayoutBase.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/PseudoProp.h"

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>
#include <memory>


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

// A record the owner keeps: a new object positioned by setKey; none (and freed) when the row is
// missing.
template <class Rec, class SetKey>
Rec* RecLeseBehalten(std::unique_ptr<Rec>& rec, SetKey setKey)
{
    rec = std::make_unique<Rec>();
    setKey(*rec);
    rec->GetPB()->SetStatusFilter({4});
    rec->GetPB()->Curr();
    if (rec->GetPB()->status() != 0)
        rec.reset();
    return rec.get();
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

// The rows of a relation slot over another index of the related table whose first segment is
// ownerKey, in that index's order; makeKey(keyNo, key) names the index. None without a row.
template <class Rel, class MakeKey>
Rel* RecRangeOfKey(TRecord* owner, const int& slot, int32_t ownerKey, MakeKey makeKey)
{
    int8_t keyNo = 0;
    TKeyBuffer key;
    makeKey(keyNo, key);
    return qklayout::RelToMany<Rel>(owner, slot, ownerKey, keyNo);
}

// Defines the range accessor Class::L<Name>() over the index that Rel::MakeKey builds (the
// arguments after it fill the index's other segments, which the range spans whole).
#define QK_REL_RANGE(Class, Name, Rel, Slot, MakeKey, ...)                                               \
    Rel* Class::L##Name()                                                                               \
    {                                                                                                   \
        return RecRangeOfKey<Rel>(this, Slot, fID,                                                      \
                                  [](int8_t& no, TKeyBuffer& key) { Rel::MakeKey(no, key, __VA_ARGS__); }); \
    }

// Defines the enumeration accessors Class::L<Name>() (none for the stored -1) and
// Class::S<Name>(value) (none stores -1) over the field f<Name>_ID and the slot r<Table><Name>.
#define QK_REL_ENUM(Class, Table, Name)                                                                \
    TDDEnum* Class::L##Name() { return RecEnumRel(this, r##Table##Name, f##Name##_ID); }              \
    void Class::S##Name(TDDEnum* value) { f##Name##_ID = value ? value->d.Id : -1; }

// One entry of a record class's fixed pseudo-property table: its name, type and accessors
// (QK_GETOBJ / QK_SETOBJ and the like); no setter for a read-only one.
struct TRecPseudoProp {
    const char* name;
    PTypeInfo type;
    TPropGetProc get;
    TPropSetProc set = nullptr;
};

// What the tables are built from: the type of a record-valued entry, the id a record-valued
// write stores (0 for none) and the stored id of an enumeration entry (-1 for none).
template <class T>
PTypeInfo RecPPType()
{
    return T::StaticClass()->ClassInfo();
}
template <class T>
int32_t RecPPId(const TPropData& v)
{
    auto* r = static_cast<T*>(v.Obj.AsObject());
    if (!r)
        return 0;
    // Customers, vendors and prospects are keyed by their address.
    if constexpr (requires { r->fID; })
        return int32_t(r->fID);
    else
        return int32_t(r->fAdresse_ID);
}
int32_t RecEnumId(const TPropData& v);

// Table entries: a related list or row (read-only), a reference stored as the related row's id,
// and an enumeration entry stored as its id (slot r<Table><Name>, field f<Name>_ID).
#define QK_PP_LIST(Class, Name, Target) {#Name, RecPPType<Target>(), QK_GETOBJ(Class, L##Name)}
#define QK_PP_REF(Class, Name, Target, Field)                                                          \
    {#Name, RecPPType<Target>(), QK_GETOBJ(Class, L##Name),                                           \
     [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<Class>(i)->Field = RecPPId<Target>(v); }}
#define QK_PP_ENUM(Class, Table, Name)                                                                 \
    {#Name, RecPPType<TDDEnum>(),                                                                      \
     [](void* i, const TPropInfo&, TPropData& o) {                                                     \
         auto* r = qk_rtti::cast<Class>(i);                                                            \
         o.Obj = TInstance(RecEnumRel(r, r##Table##Name, r->f##Name##_ID));                            \
     },                                                                                                \
     [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<Class>(i)->f##Name##_ID = RecEnumId(v); }}

// An enumeration entry read and written through the class's own L<Name>/S<Name> accessors.
#define QK_PP_ENUM_ACC(Class, Name) {#Name, RecPPType<TDDEnum>(), QK_GETOBJ(Class, L##Name), QK_SETOBJ(Class, TDDEnum, S##Name)}

// Installs the fixed pseudo-property table of a class, in the given order (kept for the life of
// the program); called once when the class is set up.
void RecSetPseudoProps(const TPseudoPropMeta& meta, std::initializer_list<TRecPseudoProp> props);
