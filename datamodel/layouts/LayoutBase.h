#pragma once
// What every generated table layout shares: the layout template that holds the record bytes as
// the class's own fields, one static description per table (fields, defaults, upper-case fields,
// relation slots) that a single set of routines works through, the typed accessors as small
// inline helpers, and the currency context that the currency-pair accessors ask.

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <cstring>

// A logical field: one byte, 0 false, anything else true (the engine may hold any byte).
struct TLogical {
    uint8_t v;
    operator bool() const { return v != 0; }
    TLogical& operator=(bool b)
    {
        v = b ? 1 : 0;
        return *this;
    }
};
static_assert(sizeof(TLogical) == 1);

// A currency field: eight bytes at any offset of the packed record.
struct TCurrencyField {
    uint8_t raw[8];
    operator Currency() const
    {
        int64_t v;
        std::memcpy(&v, raw, 8);
        return Currency::FromRaw(v);
    }
    TCurrencyField& operator=(Currency c)
    {
        const int64_t v = c.Raw();
        std::memcpy(raw, &v, 8);
        return *this;
    }
};
static_assert(sizeof(TCurrencyField) == 8);

// ---------------------------------------------------------------- static table descriptions

// How a field is stored and which accessors serve it.
enum class TLayoutKind : uint8_t {
    Int8, UInt8, Int16, Int32, AutoInc, Logical, Float8, Curr, Char, Date, Time, Bytes, Rtf, EnumId
};

enum TLayoutFieldFlag : uint8_t {
    lfUpCase = 0x01, // upper-cased before every write
    lfInit = 0x02,   // AutoInit sets it (to init, or to the empty value when init is none)
};

// An enumeration domain with members: its type name, base and member identifiers (gaps empty).
struct TLayoutEnum {
    const char* typeName;
    int32_t base;
    const char* const* members;
    int32_t count;
};

// One field of the dictionary (an array element is a field of its own).
struct TLayoutField {
    const char* name;
    int16_t id;       // the dictionary's field id (the property decoration's basis)
    uint16_t offset;
    uint16_t size;
    TLayoutKind kind;
    uint8_t flags;
    const char* init; // the default as the schema writes it; enumerations: the stored value
    const TLayoutEnum* enumeration;
};

struct TLayoutDesc {
    const TLayoutField* fields;
    int fieldCount;
    int* const* slotVars; // the relation-slot variables in slot order
    int slotCount;
    TTableInfo* info;
};

// The routines behind the generated overrides (one implementation for every table).
namespace qklayout {
// behalten: a field the caller has already written (any byte not zero) keeps its value; a record's
// first use initialises it so, after its caller may have filled it.
void AutoInit(uint8_t* data, const TLayoutDesc& desc, bool behalten = false);
void ClearAutoIncs(uint8_t* data, const TLayoutDesc& desc);
void UpCaseFields(uint8_t* data, const TLayoutDesc& desc);
void SetupSlots(TRecord* rec, const TLayoutDesc& desc);
// Publishes one property per field (two for an enumeration field) and builds the decorations.
void RegisterClass(TRecordClassInfo& meta, const TLayoutDesc& desc, int32_t rowSize);
// The owner name into the table description (nine wide characters, zero-padded).
void SetOwnerName(TTableInfo& info, const char* owner);
}

// The segment tables' operations over their three fields (owner reference, segment number,
// data area), for every segment layout.
namespace qklayout {
int16_t SegmentNo(const uint8_t* data, const TLayoutDesc& desc);
void SetSegmentNo(uint8_t* data, const TLayoutDesc& desc, int16_t no);
QByteArray SegmentData(const uint8_t* data, const TLayoutDesc& desc);
void SetSegmentData(uint8_t* data, const TLayoutDesc& desc, const QByteArray& bytes);
// The owner reference := the master's primary key (a single 4-byte field).
void SetSegmentMaster(uint8_t* data, const TLayoutDesc& desc, TRecord* master);
// The key filter over exactly the master's segments, in segment order.
TFilter* CreateSegmentFilter(const TLayoutDesc& desc, TRecord* master);
}

// Upper-cases n bytes in place with the ANSI rules of Windows code page 1252: a-z, the accented
// letters, š œ ž ÿ; "ß", "µ" and the other characters without an upper-case form stay.
void AnsiUpperBuff(char* p, int n);

// ---------------------------------------------------------------- the currency context

// Whether the open client shows its secondary currency as the primary one, asked by every
// currency-pair accessor. The client currency context installs itself while a client is open.
class ILayoutCurrencyContext {
public:
    virtual ~ILayoutCurrencyContext() = default;
    virtual bool PrimSekTauschen() const = 0;
    // The id of the context's primary currency.
    virtual int32_t WaehrungPrimaerID() const = 0;
};
void SetLayoutCurrencyContext(ILayoutCurrencyContext* context);
ILayoutCurrencyContext* LayoutCurrencyContext();
// True when the open client swaps its currencies and WaehrungID is 0 or its primary currency.
// Without an open client context it raises, rather than guess which field holds the amount.
bool PrimSekTauschen1(int32_t WaehrungID);

namespace qklayout {
// The swap flag of the open client's context; raises EAssertionFailed without one.
bool CurrencySwapped();

// ---------------------------------------------------------------- accessor helpers

inline QString LChar(const char* f, int n) { return CharToStrRTrim(f, n); }
inline void SChar(char* f, int n, const QString& v) { StrToChar(v, f, n); }
inline QByteArray LBytes(const char* f, int n) { return BufferToStr(f, n); }
inline void SBytes(char* f, int n, const QByteArray& v) { StrToBuffer(v, f, n); }
QString LRtfPlain(const char* f, int n);
void SRtfPlain(char* f, int n, const QString& v);
inline TDateTime LDate(const TSSDate& f) { return SSDateToDateTime(f); }
inline void SDate(TSSDate& f, TDateTime v) { DateTimeToSSDate(v, f); }
inline TDateTime LTime(const TSSTime& f) { return SSTimeToDateTime(f); }
inline void STime(TSSTime& f, TDateTime v) { DateTimeToSSTime(v, f); }
// Stored value minus base, overflow-checked; no range check (a null reads as no member).
int32_t LEnum(int32_t stored, int32_t base);
// Ordinal plus base, overflow-checked, then range-checked to -1 .. 2147483647.
int32_t SEnum(int32_t ordinal, int32_t base);
// The element i (1 .. count) of an array field; ERangeError outside.
int ElementIndex(int i, int count);

// Key segments by field kind (always the full width of a text field).
inline void Seg(TKeyBuffer& k, int8_t v) { AddShortintKeySegment(k, v); }
inline void Seg(TKeyBuffer& k, uint8_t v) { AddByteKeySegment(k, v); }
inline void Seg(TKeyBuffer& k, int16_t v) { AddSmallintKeySegment(k, v); }
inline void Seg(TKeyBuffer& k, int32_t v) { AddLongintKeySegment(k, v); }
inline void Seg(TKeyBuffer& k, bool v) { AddBooleanKeySegment(k, v); }
inline void Seg(TKeyBuffer& k, Currency v) { AddCurrencyKeySegment(k, v); }
inline void Seg(TKeyBuffer& k, double v) { AddKeySegment(k, &v, 8); }
inline void SegStr(TKeyBuffer& k, const QString& v, int n) { AddStringKeySegment(k, v, uint8_t(n)); }
inline void SegBytes(TKeyBuffer& k, const QByteArray& v, int n)
{
    QByteArray b = v.left(n);
    b.append(QByteArray(n - b.size(), '\0'));
    AddKeySegment(k, b.constData(), uint8_t(n));
}
inline void SegDate(TKeyBuffer& k, TDateTime v) { AddDateKeySegment(k, v); }
inline void SegTime(TKeyBuffer& k, TDateTime v) { AddTimeKeySegment(k, v); }
inline void SegEnum(TKeyBuffer& k, int32_t ordinal, int32_t base) { AddLongintKeySegment(k, SEnum(ordinal, base)); }
inline void BeginKey(int8_t& keyNo, TKeyBuffer& key, int8_t no)
{
    keyNo = no;
    ClearKeyBuffer(key);
}
// Selects the key in the record's position block and builds its key buffer from the record.
void SelectKey(TRecord* rec, int8_t no);

// Relations over one 4-byte number. The slot numbers are set once the owner has set up its
// slots, hence the references. To one row: none for a reference of 0, else the row read by key
// keyNo of the related table (a reference to a missing row raises the engine error). To many:
// the related rows on key keyNo whose first segment is ownerKey, the other segments over their
// whole range; none when ownerKey is 0 or no row matches.
TRecord* RelToOneRecord(TRecord* owner, TRecordClass cls, const int& slot, int32_t ref, int8_t keyNo);
TRecord* RelToManyRecord(TRecord* owner, TRecordClass cls, const int& slot, int32_t ownerKey, int8_t keyNo);
// r positioned on the range of key keyNo whose first segment is ownerKey (the to-many part).
TRecord* RelRange(TRecord* r, int32_t ownerKey, int8_t keyNo);
template <class R>
R* RelToOne(TRecord* owner, const int& slot, int32_t ref, int8_t keyNo)
{
    return static_cast<R*>(RelToOneRecord(owner, R::StaticClass(), slot, ref, keyNo));
}
template <class R>
R* RelToMany(TRecord* owner, const int& slot, int32_t ownerKey, int8_t keyNo)
{
    return static_cast<R*>(RelToManyRecord(owner, R::StaticClass(), slot, ownerKey, keyNo));
}
} // namespace qklayout

// ---------------------------------------------------------------- the layout template

// What every generated layout answers about itself, for code that works on any table.
class ILayoutRecord {
public:
    virtual ~ILayoutRecord() = default;
    virtual const TLayoutDesc& LayoutDesc() const = 0;
};

// A generated layout: Row is the packed record with the fields f<Field>, Base the record class
// it derives from; Derived provides the static description (Layout()).
template <class Derived, class Row, class Base = TRecord>
class TTableLayout : public Base, public ILayoutRecord, public Row {
public:
    const TLayoutDesc& LayoutDesc() const override { return Derived::Layout(); }
    TTableLayout() : Base(), Row() { }
    uint8_t* GetDataPtr() override { return reinterpret_cast<uint8_t*>(static_cast<Row*>(this)); }
    int32_t GetSize() override { return int32_t(sizeof(Row)); }
    PTableInfo GetTableInfo() override { return Derived::Layout().info; }
    void AutoInit() override
    {
        Base::AutoInit();
        qklayout::AutoInit(GetDataPtr(), Derived::Layout(), this->InErsterNutzung());
    }
    void ClearAutoIncs() override { qklayout::ClearAutoIncs(GetDataPtr(), Derived::Layout()); }
    void AutoBeforeChange() override
    {
        Base::AutoBeforeChange();
        qklayout::UpCaseFields(GetDataPtr(), Derived::Layout());
    }
    void SetupAutoRelations() override
    {
        Base::SetupAutoRelations();
        qklayout::SetupSlots(this, Derived::Layout());
    }

protected:
    void ZeroFields() override
    {
        Base::ZeroFields();
        *static_cast<Row*>(this) = Row {};
    }
    void SelectKey(int8_t no) { qklayout::SelectKey(this, no); }
};

// The layout of a segment table: a TDataSegment whose operations work on its three fields.
template <class Derived, class Row>
class TSegmentTableLayout : public TTableLayout<Derived, Row, TDataSegment> {
public:
    int16_t GetSegNo() override { return qklayout::SegmentNo(this->GetDataPtr(), Derived::Layout()); }
    void SetSegNo(int16_t value) override { qklayout::SetSegmentNo(this->GetDataPtr(), Derived::Layout(), value); }
    QByteArray GetData() override { return qklayout::SegmentData(this->GetDataPtr(), Derived::Layout()); }
    void SetData(const QByteArray& value) override
    {
        qklayout::SetSegmentData(this->GetDataPtr(), Derived::Layout(), value);
    }
    void SetMaster(TRecord* aMaster) override
    {
        qklayout::SetSegmentMaster(this->GetDataPtr(), Derived::Layout(), aMaster);
    }
    TFilter* CreateFilter(TRecord* aMaster) override { return qklayout::CreateSegmentFilter(Derived::Layout(), aMaster); }
    int GetSegmentSize() override { return Derived::Layout().fields[2].size; }
};
