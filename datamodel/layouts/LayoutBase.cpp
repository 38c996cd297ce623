/*
 * Works on raw record buffers by means of a layout descriptor that gives each field's offset,
 * size, kind, flags and default. RegisterClass publishes the fields as properties whose accessors
 * find their bytes through the stored offset; AutoInit fills a new row, and smaller routines
 * upper-case fields, clear automatic numbers and handle segment tables. The relation helpers fill
 * a related record's key buffer and then position it or limit it to a range. Parsed defaults and
 * enumeration types are kept by descriptor address for the whole run, so descriptors must stay in
 * place. The currency questions need SetLayoutCurrencyContext to have been called first.
 */
#include "datamodel/layouts/LayoutBase.h"

#include "base/records/Filters.h"
#include "base/records/RCBUtils.h"
#include "base/values/PseudoProp.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------- upper-casing

void AnsiUpperBuff(char* p, int n)
{
    // Converts exactly n bytes of Windows-1252 text in place and does not stop at a NUL. The cast
    // to uint8_t matters because char may be signed, and codes from 0x80 up would then fail the
    // comparisons. For example ä (0xE4) becomes Ä (0xC4), while ß (0xDF) lies below the range and
    // stays.
    for (int i = 0; i < n; ++i) {
        const auto c = uint8_t(p[i]);
        if (c >= 'a' && c <= 'z')
            p[i] = char(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E) // š œ ž
            p[i] = char(c - 0x10);
        else if (c == 0xFF) // ÿ
            p[i] = char(0x9F);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // à .. þ without ÷
            p[i] = char(c - 0x20);
    }
}

// ---------------------------------------------------------------- currency context

namespace {
// Not owned here: whoever sets the context must keep it alive until another one or null is set.
ILayoutCurrencyContext* g_currencyContext = nullptr;
}

void SetLayoutCurrencyContext(ILayoutCurrencyContext* context) { g_currencyContext = context; }
ILayoutCurrencyContext* LayoutCurrencyContext() { return g_currencyContext; }

bool qklayout::CurrencySwapped()
{
    Assert(g_currencyContext != nullptr, QStringLiteral("DMandantBase: kein Währungskontext des Mandanten"));
    return g_currencyContext->PrimSekTauschen();
}

bool PrimSekTauschen1(int32_t WaehrungID)
{
    // This call comes first because it also checks that the context exists, which the last line
    // relies on. When the currencies are swapped and the primary currency has ID 3, then 0 and 3
    // give true and 5 gives false; an ID of 0 counts as the primary currency.
    if (!qklayout::CurrencySwapped())
        return false;
    return WaehrungID == 0 || WaehrungID == g_currencyContext->WaehrungPrimaerID();
}

// ---------------------------------------------------------------- accessors

namespace qklayout {

// Turns a stored enumeration ID into its ordinal: with base 100, a stored 102 becomes 2. A stored
// value below the base gives a negative ordinal and is not refused here.
int32_t LEnum(int32_t stored, int32_t base)
{
    // Computed in 64 bits, so that an overflow can be seen before the value is narrowed.
    const int64_t v = int64_t(stored) - base;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
    return int32_t(v);
}

// The way back from ordinal to stored ID, and stricter than LEnum: the result may not be below -1.
// With base 100, ordinal 2 gives 102 and -101 still gives -1, but -102 raises ERangeError.
int32_t SEnum(int32_t ordinal, int32_t base)
{
    const int64_t v = int64_t(ordinal) + base;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
    if (v < -1)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return int32_t(v);
}

// Turns an index counted from 1 into a C++ index: with count 12, 1 gives 0 and 12 gives 11, while
// 0 and 13 raise.
int ElementIndex(int i, int count)
{
    if (i < 1 || i > count)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return i - 1;
}

void SelectKey(TRecord* rec, int8_t no)
{
    // The key number is set first, then the key buffer is filled from the record under that key.
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(no);
    pb->ExtractToKeyBuffer();
}

// ---------------------------------------------------------------- table routines

namespace {

// Reads a default text as a number: True and False in any case give 1 and 0, everything else must
// be a whole number. Blanks around it are ignored; an empty text raises.
int64_t OrdinalOf(const char* text)
{
    const QString t = QString::fromUtf8(text).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(t));
    return v;
}

// Copied with memcpy because a field may start at any offset in the row, where access through a
// typed pointer could be misaligned.
template <class T> void Put(uint8_t* p, T v) { std::memcpy(p, &v, sizeof v); }
template <class T> T Get(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Stores only as many bytes as the kind has and drops the higher ones without a check: 300 in a
// UInt8 field becomes 44. The default branch serves the four-byte kinds.
void SetOrdinal(uint8_t* p, TLayoutKind kind, int64_t v)
{
    switch (kind) {
    case TLayoutKind::Int8: Put(p, int8_t(v)); break;
    case TLayoutKind::UInt8:
    case TLayoutKind::Logical: Put(p, uint8_t(v)); break;
    case TLayoutKind::Int16: Put(p, int16_t(v)); break;
    default: Put(p, int32_t(v)); break;
    }
}

// The kind decides the sign as well: the byte 0xFF reads as -1 for Int8 and as 255 for UInt8.
int64_t GetOrdinal(const uint8_t* p, TLayoutKind kind)
{
    switch (kind) {
    case TLayoutKind::Int8: return Get<int8_t>(p);
    case TLayoutKind::UInt8:
    case TLayoutKind::Logical: return Get<uint8_t>(p);
    case TLayoutKind::Int16: return Get<int16_t>(p);
    default: return Get<int32_t>(p);
    }
}

} // namespace

namespace {

// A field's default as AutoInit writes it, converted from the schema's text once per table: every
// new record (an extended read makes one per row) would parse the same texts again.
struct TFeldVorgabe {
    QString text;                   // Char
    QByteArray bytes;               // Bytes, Rtf
    double zahl = 0;                // Float8
    std::optional<int64_t> ordinal; // the ordinal kinds; none when the text is no number (raised at use)
};

const std::vector<TFeldVorgabe>& vorgaben(const TLayoutDesc& desc)
{
    // The lock covers lookup and building. The returned reference stays good after it is released,
    // because unordered_map does not move its elements when it grows, and no entry is changed or
    // erased later.
    static std::mutex schutz;
    static std::unordered_map<const TLayoutDesc*, std::vector<TFeldVorgabe>> tabellen;
    const std::lock_guard<std::mutex> lock(schutz);
    if (auto it = tabellen.find(&desc); it != tabellen.end())
        return it->second;
    // One entry per field, also for fields without a default, so AutoInit can use the field's own
    // index. A negative count would become huge as size_t and is taken as 0.
    std::vector<TFeldVorgabe> v(size_t(std::max(desc.fieldCount, 0)));
    for (int i = 0; i < desc.fieldCount; ++i) {
        const TLayoutField& f = desc.fields[i];
        if (!(f.flags & lfInit) || !f.init)
            continue;
        TFeldVorgabe& z = v[size_t(i)];
        switch (f.kind) {
        case TLayoutKind::Char: z.text = QString::fromUtf8(f.init); break;
        case TLayoutKind::Bytes:
        case TLayoutKind::Rtf: z.bytes = StrToAnsi(QString::fromUtf8(f.init)); break;
        // A text that is no number gives 0 here, unlike the ordinal kinds.
        case TLayoutKind::Float8: z.zahl = QString::fromUtf8(f.init).toDouble(); break;
        // Amounts are read at each use, dates and times have no default text.
        case TLayoutKind::Curr:
        case TLayoutKind::Date:
        case TLayoutKind::Time: break;
        default:
            try {
                // A text that cannot be read leaves the ordinal empty, so the table's other
                // defaults are still prepared.
                z.ordinal = OrdinalOf(f.init);
            } catch (const EConvertError&) {
            }
            break;
        }
    }
    return tabellen.emplace(&desc, std::move(v)).first->second;
}

} // namespace

// Brings a row to its starting state. Fields flagged lfInit get their default, or zero when they
// have no text; of the others only character fields are touched. With behalten set, a flagged
// field that already holds something is left alone.
void AutoInit(uint8_t* data, const TLayoutDesc& desc, bool behalten)
{
    const std::vector<TFeldVorgabe>& vorgabe = vorgaben(desc);
    // The variable tail of a table (a note) is a zero-terminated text and stays empty.
    const TTable* table = desc.info ? desc.info->info : nullptr;
    // In a table with a variable tail the last field is left out of the blank filling: with 5
    // fields, only indexes 0 to 3 are filled.
    const int fixedFields = table && table->GetVarLen() ? desc.fieldCount - 1 : desc.fieldCount;
    for (int i = 0; i < desc.fieldCount; ++i) {
        const TLayoutField& f = desc.fields[i];
        if (!(f.flags & lfInit)) {
            // Blank, not NUL: keys that leave out empty values know blanks only, and two new rows
            // with NUL bytes would collide in such a unique key. Only the NUL tail: a text set
            // before the record's first use (which runs this) stays.
            if (f.kind == TLayoutKind::Char && i < fixedFields) {
                char* p = reinterpret_cast<char*>(data + f.offset);
                // Blanks everything from the first NUL to the field's end, whatever follows it:
                // "AB", NUL, NUL becomes "AB" and two blanks. A field without a NUL is already
                // full and stays.
                if (const void* nul = std::memchr(p, 0, f.size))
                    std::memset(const_cast<void*>(nul), ' ', size_t(p + f.size - static_cast<const char*>(nul)));
            }
            continue;
        }
        uint8_t* p = data + f.offset;
        // "Holds something" means at least one byte other than zero. A number set to 0 on purpose
        // looks like an unset one and gets the default.
        if (behalten && std::any_of(p, p + f.size, [](uint8_t b) { return b != 0; }))
            continue;
        const char* init = f.init;
        const TFeldVorgabe& z = vorgabe[size_t(i)];
        switch (f.kind) {
        case TLayoutKind::Char: SChar(reinterpret_cast<char*>(p), f.size, z.text); break;
        case TLayoutKind::Bytes:
        case TLayoutKind::Rtf: SBytes(reinterpret_cast<char*>(p), f.size, z.bytes); break;
        case TLayoutKind::Float8: Put(p, z.zahl); break;
        case TLayoutKind::Curr:
            Put(p, init ? Currency::FromString(QString::fromUtf8(init)).Raw() : int64_t(0));
            break;
        case TLayoutKind::Date:
        // Dates and times take four bytes in the row, and all of them zero is the empty value.
        case TLayoutKind::Time: std::memset(p, 0, 4); break;
        // If the text could not be read earlier, OrdinalOf is called again so that its
        // EConvertError reaches whoever creates the record.
        default: SetOrdinal(p, f.kind, init ? (z.ordinal ? *z.ordinal : OrdinalOf(init)) : 0); break;
        }
    }
}

void ClearAutoIncs(uint8_t* data, const TLayoutDesc& desc)
{
    // Only the four bytes of AutoInc fields are set to 0; the rest of the row stays.
    for (int i = 0; i < desc.fieldCount; ++i)
        if (desc.fields[i].kind == TLayoutKind::AutoInc)
            Put(data + desc.fields[i].offset, int32_t(0));
}

void UpCaseFields(uint8_t* data, const TLayoutDesc& desc)
{
    // Covers the full width of the field, as the padding behind the text is not changed by
    // upper-casing.
    for (int i = 0; i < desc.fieldCount; ++i)
        if (desc.fields[i].flags & lfUpCase)
            AnsiUpperBuff(reinterpret_cast<char*>(data + desc.fields[i].offset), desc.fields[i].size);
}

void SetupSlots(TRecord* rec, const TLayoutDesc& desc)
{
    // AddRelation's numbers go into the variables the descriptor points to; the relation helpers
    // below receive such a number as slot.
    for (int i = 0; i < desc.slotCount; ++i)
        *desc.slotVars[i] = rec->AddRelation();
}

// ---------------------------------------------------------------- segment tables

int16_t SegmentNo(const uint8_t* data, const TLayoutDesc& desc) { return Get<int16_t>(data + desc.fields[1].offset); }

// Segment tables are addressed by position: field 0 is the master's key, field 1 the 16-bit
// segment number, field 2 the data. A descriptor with another order would be read wrongly without
// any error.
void SetSegmentNo(uint8_t* data, const TLayoutDesc& desc, int16_t no) { Put(data + desc.fields[1].offset, no); }

QByteArray SegmentData(const uint8_t* data, const TLayoutDesc& desc)
{
    return LBytes(reinterpret_cast<const char*>(data + desc.fields[2].offset), desc.fields[2].size);
}

void SetSegmentData(uint8_t* data, const TLayoutDesc& desc, const QByteArray& bytes)
{
    SBytes(reinterpret_cast<char*>(data + desc.fields[2].offset), desc.fields[2].size, bytes);
}

namespace {
// Reads the master's key straight from its buffer. That works only if index 0 has a single segment
// of four bytes; a missing master, table or index fails the same Assert.
int32_t MasterId(TRecord* master)
{
    TTable* t = master ? master->GetTable() : nullptr;
    TIndex* pk = t ? t->GetIndexByNo(0) : nullptr;
    Assert(pk && pk->GetSegmentCount() == 1 && pk->GetSegment(0)->fField->fSize == 4,
           QStringLiteral("DMandantBase: Segmenttabelle ohne Stammsatz mit einfachem Schlüssel"));
    return Get<int32_t>(master->GetDataPtr() + pk->GetSegment(0)->fField->fOffset);
}
} // namespace

void SetSegmentMaster(uint8_t* data, const TLayoutDesc& desc, TRecord* master)
{
    // The key is copied at this moment, so the master must already have its final one.
    Put(data + desc.fields[0].offset, MasterId(master));
}

TFilter* CreateSegmentFilter(const TLayoutDesc& desc, TRecord* master)
{
    // The range is fixed when the filter is made: for master 42 it runs from (42, 1) to (42,
    // 32767), the largest 16-bit number. If the master moves to another row, a new filter is
    // needed. The caller receives a new object.
    const int32_t id = MasterId(master);
    TKeyBuffer from, to;
    ClearKeyBuffer(from);
    AddLongintKeySegment(from, id);
    // The stream numbers its segments from 1: a row numbered 0 or below is no part of it.
    AddSmallintKeySegment(from, 1);
    ClearKeyBuffer(to);
    AddLongintKeySegment(to, id);
    AddSmallintKeySegment(to, 32767);
    return new TKeyFilter(from, to);
}

// Positions the related record on the row that ref names. Without a reference (0) the result is
// null and no relation is touched. A non-null result says only that there was a reference, as the
// outcome of Curr is not examined here.
TRecord* RelToOneRecord(TRecord* owner, TRecordClass cls, const int& slot, int32_t ref, int8_t keyNo)
{
    if (ref == 0)
        return nullptr;
    // Has to run before slot is read. As slot comes by reference, a number assigned during this
    // call is the one used; a copy would hold the earlier value.
    owner->FixupRelations();
    TRecord* r = owner->GetRelation(cls, slot);
    TMkPB* pb = r->GetPB();
    pb->SetKeyNo(keyNo);
    ClearKeyBuffer(pb->keyBuffer());
    Seg(pb->keyBuffer(), ref);
    pb->Curr();
    return r;
}

// Like RelToOneRecord, but prepares all rows belonging to one owner; an ownerKey of 0 means there
// can be none.
TRecord* RelToManyRecord(TRecord* owner, TRecordClass cls, const int& slot, int32_t ownerKey, int8_t keyNo)
{
    if (ownerKey == 0)
        return nullptr;
    owner->FixupRelations();
    return RelRange(owner->GetRelation(cls, slot), ownerKey, keyNo);
}

// Limits r to the rows whose key begins with ownerKey. With a key of owner, date and number and
// owner 7, the range runs from (7, lowest, lowest) to (7, highest, highest).
TRecord* RelRange(TRecord* r, int32_t ownerKey, int8_t keyNo)
{
    TMkPB* pb = r->GetPB();
    TTable* table = r->GetTable();
    TKeyBuffer start, end;
    ClearKeyBuffer(start);
    Seg(start, ownerKey);
    // Copied while the buffer holds only the owner's segment, so both ends share it. The loop
    // starts at 1 because segment 0 is that owner.
    end = start;
    for (int16_t seg = 1; seg < 8; ++seg) {
        TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, start, false);
        TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, end, true);
    }
    pb->SetKeyNo(keyNo);
    // The lower end goes into the record's own key buffer, the upper end is handed over
    // separately.
    pb->keyBuffer() = start;
    AltMultiRelHlp(r, end);
    return r;
}

void SetOwnerName(TTableInfo& info, const char* owner) { StrToCharNull(QString::fromUtf8(owner), info.ownerName, 8); }

// ---------------------------------------------------------------- published properties

namespace {

// The buffer address is fetched anew at every access, so a property follows the record even if its
// buffer has changed in the meantime.
uint8_t* FieldOf(void* inst, const TPropInfo& pi)
{
    return qk_rtti::cast<TRecord>(inst)->GetDataPtr() + pi.FieldOffset;
}

// The property's Index carries what its kind needs besides the offset: the width of a text
// or byte field, the base of an enumeration.
template <TLayoutKind K> void GetOrd(void* inst, const TPropInfo& pi, TPropData& out)
{
    // The kind is a template argument because the property takes a plain function with a fixed
    // signature, which has no other place for it.
    out.Ord = GetOrdinal(FieldOf(inst, pi), K);
}
template <TLayoutKind K> void SetOrd(void* inst, const TPropInfo& pi, const TPropData& in)
{
    SetOrdinal(FieldOf(inst, pi), K, in.Ord);
}
void GetFloat8(void* inst, const TPropInfo& pi, TPropData& out) { out.Float = Get<double>(FieldOf(inst, pi)); }
void SetFloat8(void* inst, const TPropInfo& pi, const TPropData& in) { Put(FieldOf(inst, pi), double(in.Float)); }
void GetCurr(void* inst, const TPropInfo& pi, TPropData& out)
{
    // The raw 64-bit value is passed on as it is; a detour through double could lose digits.
    out.Curr = Currency::FromRaw(Get<int64_t>(FieldOf(inst, pi)));
}
void SetCurr(void* inst, const TPropInfo& pi, const TPropData& in) { Put(FieldOf(inst, pi), in.Curr.Raw()); }
void GetChar(void* inst, const TPropInfo& pi, TPropData& out)
{
    out.Str = LChar(reinterpret_cast<char*>(FieldOf(inst, pi)), pi.Index);
}
void SetChar(void* inst, const TPropInfo& pi, const TPropData& in)
{
    SChar(reinterpret_cast<char*>(FieldOf(inst, pi)), pi.Index, in.Str);
}
void GetBytes(void* inst, const TPropInfo& pi, TPropData& out)
{
    out.Bytes = LBytes(reinterpret_cast<char*>(FieldOf(inst, pi)), pi.Index);
}
void SetBytes(void* inst, const TPropInfo& pi, const TPropData& in)
{
    SBytes(reinterpret_cast<char*>(FieldOf(inst, pi)), pi.Index, in.Bytes);
}
void GetDate(void* inst, const TPropInfo& pi, TPropData& out)
{
    // Dates and times travel in Float, as the number a TDateTime holds.
    out.Float = LDate(*reinterpret_cast<TSSDate*>(FieldOf(inst, pi))).Value();
}
void SetDate(void* inst, const TPropInfo& pi, const TPropData& in)
{
    SDate(*reinterpret_cast<TSSDate*>(FieldOf(inst, pi)), TDateTime(double(in.Float)));
}
void GetTime(void* inst, const TPropInfo& pi, TPropData& out)
{
    out.Float = LTime(*reinterpret_cast<TSSTime*>(FieldOf(inst, pi))).Value();
}
void SetTime(void* inst, const TPropInfo& pi, const TPropData& in)
{
    STime(*reinterpret_cast<TSSTime*>(FieldOf(inst, pi)), TDateTime(double(in.Float)));
}
void GetEnumNr(void* inst, const TPropInfo& pi, TPropData& out)
{
    // Index holds the enumeration's base: with base 100, a stored 102 is shown as 2. SetEnumNr
    // adds the base again and raises for values SEnum refuses.
    out.Ord = LEnum(Get<int32_t>(FieldOf(inst, pi)), pi.Index);
}
void SetEnumNr(void* inst, const TPropInfo& pi, const TPropData& in)
{
    Put(FieldOf(inst, pi), SEnum(int32_t(in.Ord), pi.Index));
}

// Builds the type information for an enumeration once, so fields that share it get the same
// pointer. The unique_ptr keeps that address while the map grows. Unlike vorgaben this takes no
// lock, so calls must not overlap.
PTypeInfo EnumType(const TLayoutEnum* e)
{
    static std::map<const TLayoutEnum*, std::unique_ptr<TTypeInfo>> types;
    auto& t = types[e];
    if (!t) {
        t = std::make_unique<TTypeInfo>();
        t->Kind = tkEnumeration;
        t->Name = QString::fromUtf8(e->typeName);
        t->OrdType = otSLong;
        t->MinValue = 0;
        t->MaxValue = e->count - 1;
        t->BaseType = t.get();
        // A missing member name becomes an empty one instead of being skipped; otherwise the later
        // names would move to wrong ordinals.
        for (int i = 0; i < e->count; ++i)
            t->NameList << QString::fromUtf8(e->members[i] ? e->members[i] : "");
    }
    return t.get();
}

} // namespace

// Publishes the table's fields on the class object, with a decoration that ties each property to
// its field's id. desc.info must not be null, since the finished list is attached to it.
void RegisterClass(TRecordClassInfo& meta, const TLayoutDesc& desc, int32_t rowSize)
{
    meta.SetTableInfo(desc.info);
    meta.SetRowSize(rowSize);
    std::vector<TPropDeco> decos;
    constexpr TPropDecoFlags derived = PropDecoFlag(pdDerived);
    // Each property gets its decoration in the same step, so both lists keep the same order and
    // the entry at position i belongs to the property at position i.
    auto add = [&](const QString& name, PTypeInfo type, TPropGetProc get, TPropSetProc set, const TLayoutField& f,
                   int32_t index, TPropDecoFlags flags) {
        TPropInfo& pi = meta.AddProp(name, type, get, set, f.offset);
        pi.Index = index;
        decos.push_back(TPropDeco {flags, f.id, nullptr});
    };
    for (int i = 0; i < desc.fieldCount; ++i) {
        const TLayoutField& f = desc.fields[i];
        const QString name = QString::fromUtf8(f.name);
        switch (f.kind) {
        // INT32_MIN stands where a kind needs no Index; the accessors of those kinds do not read
        // it.
        case TLayoutKind::Int8: add(name, GetTypeInfoPP(tikShortint), GetOrd<TLayoutKind::Int8>, SetOrd<TLayoutKind::Int8>, f, INT32_MIN, 0); break;
        case TLayoutKind::UInt8: add(name, GetTypeInfoPP(tikByte), GetOrd<TLayoutKind::UInt8>, SetOrd<TLayoutKind::UInt8>, f, INT32_MIN, 0); break;
        case TLayoutKind::Logical: add(name, GetTypeInfoPP(tikBoolean), GetOrd<TLayoutKind::Logical>, SetOrd<TLayoutKind::Logical>, f, INT32_MIN, 0); break;
        case TLayoutKind::Int16: add(name, GetTypeInfoPP(tikSmallint), GetOrd<TLayoutKind::Int16>, SetOrd<TLayoutKind::Int16>, f, INT32_MIN, 0); break;
        case TLayoutKind::Int32:
        case TLayoutKind::AutoInc: add(name, GetTypeInfoPP(tikInteger), GetOrd<TLayoutKind::Int32>, SetOrd<TLayoutKind::Int32>, f, INT32_MIN, 0); break;
        case TLayoutKind::Float8: add(name, GetTypeInfoPP(tikDouble), GetFloat8, SetFloat8, f, INT32_MIN, 0); break;
        case TLayoutKind::Curr: add(name, GetTypeInfoPP(tikCurrency), GetCurr, SetCurr, f, INT32_MIN, 0); break;
        // Here Index is the field's width. SetChar and GetChar depend on it, so a wrong value
        // would reach into the neighbouring field.
        case TLayoutKind::Char: add(name, GetTypeInfoPP(tikString), GetChar, SetChar, f, f.size, derived); break;
        case TLayoutKind::Bytes:
        case TLayoutKind::Rtf: add(name, TypeInfoBytes(), GetBytes, SetBytes, f, f.size, derived); break;
        case TLayoutKind::Date: add(name, GetTypeInfoPP(tikTDateTime), GetDate, SetDate, f, INT32_MIN, derived); break;
        case TLayoutKind::Time: add(name, GetTypeInfoPP(tikTDateTime), GetTime, SetTime, f, INT32_MIN, derived); break;
        case TLayoutKind::EnumId:
            if (f.enumeration) {
                // One field becomes two properties over the same four bytes: with base 100 and 102
                // stored, _ID gives 102 and _Nr gives 2. Writing either changes what the other
                // shows.
                add(name + QStringLiteral("_ID"), GetTypeInfoPP(tikInteger), GetOrd<TLayoutKind::Int32>,
                    SetOrd<TLayoutKind::Int32>, f, INT32_MIN, 0);
                add(name + QStringLiteral("_Nr"), EnumType(f.enumeration), GetEnumNr, SetEnumNr, f,
                    f.enumeration->base, derived);
            } else
                add(name, GetTypeInfoPP(tikInteger), GetOrd<TLayoutKind::Int32>, SetOrd<TLayoutKind::Int32>, f, INT32_MIN, 0);
            break;
        }
    }
    // Lives as long as the class object (the record layer resolves the decorations in place).
    auto* list = new TPropDecoList;
    list->baseCount = list->count = int32_t(decos.size());
    // One element longer than needed, so the array is not empty even without fields; the counts
    // leave the spare element out.
    list->propDecos = new TPropDeco[decos.size() + 1];
    std::copy(decos.begin(), decos.end(), list->propDecos);
    list->allCount = list->count;
    // Attached last, when the list is completely filled.
    desc.info->propDecoration = list;
}

} // namespace qklayout
