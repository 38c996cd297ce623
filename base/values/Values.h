/*
 * Declares a class hierarchy in which a common base holds a buffer pointer and a signed size, and
 * families for ordinals, floats, dates, texts and byte runs interpret the bytes. Each value class
 * is paired with a class object, so a caller holding just a TValueClass can create an empty,
 * copied, parsed, minimum or maximum value of the real class. Within the number families the typed
 * accessors meet in one wide type through GetValue and SetValue, which lets shared code handle
 * several storage widths. A new value has no buffer: it must be bound with Init or given storage
 * of its own before its bytes mean anything. Factories hand out unique_ptr results, while the list
 * at the end works with raw pointers and explicit ownership rules.
 */
#pragma once
// Typed values: one datum of any engine field type over a run of bytes, either bound to foreign
// bytes (a field inside a record buffer, a key segment) or owning a private copy. Values turn
// their bytes into text, variants and numbers and back, compare in the key-order convention
// (0 this greater, 1 equal, 2 this smaller, 3 no match) and stream as length-prefixed text.

#include "base/values/TypInfo.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>
#include <vector>

struct TSSDate;
struct TSSTime;
class TCTypeInfo;
class TFormat;
class TValue;

// Names the argument's position, not this value's: a.Compare(b) with a = 5 and b = 3 gives coLower
// (0), because b is the lower one. The numeric order is the published convention, so the
// enumerators must not be rearranged.
enum TCompare : uint8_t { coLower, coEqual, coHigher, coNotEqual };

// The class object of a value class; the class-level factories dispatch on it.
class TValueClassInfo : public TClassInfo {
public:
    // Derives from the enclosing class through TClassT, and is defined below, where the enclosing
    // class is complete.
    template <class C> class Impl;
    TValueClassInfo(const char* name, const TClassInfo* parent, const char* unitName)
        : TClassInfo(name, parent, unitName)
    {
    }

    // Yields a value without a buffer; fSize is 0, so it is neither bound nor owning until it is
    // initialised.
    virtual std::unique_ptr<TValue> Create() const = 0;
    // Create, then bind to `size` foreign bytes at dataPtr.
    std::unique_ptr<TValue> Create(void* dataPtr, int size) const;
    virtual std::unique_ptr<TValue> CreateEmpty() const = 0;
    // Takes the source as const because the bytes are copied; the caller may release them
    // afterwards. The two-argument Create instead keeps the pointer, so there the bytes must
    // outlive the value.
    virtual std::unique_ptr<TValue> CreateAsCopy(const void* dataPtr, int size) const = 0;
    virtual std::unique_ptr<TValue> CreateFromStr(const QString& text) const = 0;
    virtual std::unique_ptr<TValue> CreateMinValue() const = 0;
    virtual std::unique_ptr<TValue> CreateMaxValue() const = 0;
    virtual QString GetFriendlyTypeName() const = 0;
    // Byte values only: bind `size` bytes that may grow to maxSize.
    virtual std::unique_ptr<TValue> CreateMaxSize(void* dataPtr, int size, int maxSize) const = 0;
};
using TValueClass = const TValueClassInfo*;

// Turns static functions into something like virtual ones. Every call goes to C::ClassXxx, and
// ordinary name lookup finds the version declared nearest to C, so a value class replaces a
// factory simply by declaring a public static with the same name and parameters. For
// TValueLongint, CreateMinValue lands in TValueOrd::ClassCreateMinValue; for TValueCardinal it
// lands in that class's own version. A misspelt name raises no error, since the inherited function
// is then used silently.
template <class C>
class TValueClassInfo::Impl : public TClassT<C, TValueClassInfo> {
public:
    Impl(const char* name, const TClassInfo* parent, const char* unitName)
        : TClassT<C, TValueClassInfo>(name, parent, unitName)
    {
    }
    // Passes this along as the class object, because an inherited static function cannot otherwise
    // know which derived class it has to create. Overriding this overload also hides the binding
    // Create(void*, int) when the call is made on an Impl; through a TValueClass pointer both are
    // visible.
    std::unique_ptr<TValue> Create() const override { return C::ClassCreate(this); }
    std::unique_ptr<TValue> CreateEmpty() const override { return C::ClassCreateEmpty(this); }
    std::unique_ptr<TValue> CreateAsCopy(const void* p, int n) const override { return C::ClassCreateAsCopy(this, p, n); }
    std::unique_ptr<TValue> CreateFromStr(const QString& t) const override { return C::ClassCreateFromStr(this, t); }
    std::unique_ptr<TValue> CreateMinValue() const override { return C::ClassCreateMinValue(this); }
    std::unique_ptr<TValue> CreateMaxValue() const override { return C::ClassCreateMaxValue(this); }
    // Needs no class object: the answer depends solely on which class declares the static, so
    // classes without their own version share their ancestor's name.
    QString GetFriendlyTypeName() const override { return C::ClassFriendlyTypeName(); }
    std::unique_ptr<TValue> CreateMaxSize(void* p, int n, int m) const override { return C::ClassCreateMaxSize(this, p, n, m); }
};

// ---------------------------------------------------------------- TValue

class TValue : public TPersistent {
    QK_OBJECT(TValue, TPersistent, TValueClassInfo)
public:
    TValue();
    ~TValue() override;
    // A copy would duplicate the raw fBuffer pointer, and two owners would then free one block.
    // CreateCopy and Assign are the ways to duplicate a value.
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    virtual QString GetAsString() = 0;
    virtual void SetAsString(const QString& text) = 0;
    virtual QVariant GetAsVariant() = 0;
    virtual void SetAsVariant(const QVariant& v) = 0;
    // Pure because the base knows no storage size; each family or concrete class decides how many
    // bytes an own buffer needs.
    virtual void MakeBuffer() = 0;
    // Binding stores the address, not the content, so the foreign bytes must stay in place for as
    // long as the value uses them, and a write through the value changes them.
    virtual void Init(void* dataPtr, int size);
    void InitAsCopy(const void* dataPtr, int size);
    // Overridden by the float, date-time, currency and wildcard classes. Of these, only the
    // wildcard class also overrides ReadData, so whatever the others write has to remain readable
    // by the base ReadData.
    virtual void WriteData(QIODevice& stream);
    virtual void ReadData(QIODevice& stream);
    virtual void SetFormat(const QString& formatStr);
    // 0 when this value is greater, 1 equal, 2 smaller, 3 no match.
    virtual TCompare Compare(TValue* val);

    // Goes through the class object, so a plain TValue pointer still reports the name belonging to
    // the real class.
    QString GetFriendlyTypeName() const { return ClassType()->GetFriendlyTypeName(); }
    // Removes the ownership sign: an fSize of -4 and one of 4 both give 4. Code that needs to know
    // who owns the bytes must ask IsBound or OwnsBuffer instead.
    int GetSize() const { return fSize < 0 ? -fSize : fSize; }
    uint8_t* GetBuffer();
    // False for a size of 0 as well, and so is OwnsBuffer; the two are therefore not opposites,
    // and a value can be neither.
    bool IsBound() const { return fSize > 0; }
    bool OwnsBuffer() const { return fSize < 0; }
    void FreeBuffer();
    void FreeFormat();
    // Borrowed pointer, null while no format is held. The value keeps ownership, so it must not be
    // deleted or kept beyond the life of the format.
    TFormat* GetFormat() const { return fFormat.get(); }
    // The text between single quotes, as validators show it.
    QString Explanation();
    std::unique_ptr<TValue> CreateCopy();

    void Assign(TPersistent* source) override;

    // Class-level operations (called through the class object).
    static std::unique_ptr<TValue> ClassCreate(TValueClass cls);
    // These statics are defaults for the whole hierarchy; a class below that declares the same
    // name hides them and is picked up by TValueClassInfo::Impl.
    static std::unique_ptr<TValue> ClassCreateEmpty(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateAsCopy(TValueClass cls, const void* p, int n);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    static QString ClassFriendlyTypeName();
    static std::unique_ptr<TValue> ClassCreateMaxSize(TValueClass cls, void* p, int n, int m);

protected:
    void AssignTo(TPersistent* dest) override;
    // Lets the format rewrite a plain text.
    QString Formatted(const QString& plain);
    // Frees an own block (value classes that keep objects in their slot override it).
    virtual void ReleaseOwnBuffer();
    // Gives the value an own zero-filled block of n bytes.
    void AllocOwn(int n);
    // The assertion text of the class checks of Compare.
    QString CompareFailText(const char* where, TValue* val) const;
    // Stores the number exactly as given and leaves fBuffer alone, so the caller supplies the
    // sign: 4 marks four foreign bytes, -4 an own block of four. A wrong sign either leaks the
    // block or makes the value free memory it does not own.
    void SetSizeRaw(int size) { fSize = size; }

    uint8_t* fBuffer = nullptr;
    // Size and ownership in one number: above 0 means bound to foreign bytes, below 0 means an own
    // block, 0 means neither. It must change together with fBuffer.
    int32_t fSize = 0;
    // TFormat is only forward-declared here, and unique_ptr needs the complete type to delete it.
    // That is why the constructor and destructor of TValue are not defined in this header.
    std::unique_ptr<TFormat> fFormat;
};

// Casts a new value of a known class to that class.
template <class T>
std::unique_ptr<T> value_cast(std::unique_ptr<TValue> v)
{
    // The cast is unchecked, so the caller must know that the object really is a T; anything else
    // is undefined behaviour. Null passes through as null, and ownership moves to the result.
    return std::unique_ptr<T>(static_cast<T*>(v.release()));
}

// ---------------------------------------------------------------- ordinals

class TValueOrd : public TValue {
    QK_OBJECT(TValueOrd, TValue, TValueClassInfo)
public:
    // The 32-bit meeting point of all ordinals: signed and unsigned classes of 1, 2 and 4 bytes
    // convert to and from this type, so code for the whole family needs no knowledge of the
    // concrete class.
    virtual int32_t GetValue() = 0;
    virtual void SetValue(int32_t v) = 0;

    void Init(void* dataPtr, int size) override;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    void MakeBuffer() override;
    void SetFormat(const QString& formatStr) override;
    TCompare Compare(TValue* val) override;

    int32_t GetAsLongint();
    void SetAsLongint(int32_t n);
    uint32_t GetAsLongWord();
    void SetAsLongWord(uint32_t n);
    int16_t GetAsSmallint();
    // The narrow signed setters widen with the sign and the unsigned ones below with zeros: -1
    // arrives as -1 in SetAsLongint, 65535 as 65535 in SetAsLongWord. Narrowing happens earlier,
    // at the parameter: SetAsByte(300) already receives 44, so range checks belong before the
    // call.
    void SetAsSmallint(int16_t n) { SetAsLongint(n); }
    int8_t GetAsShortint();
    void SetAsShortint(int8_t n) { SetAsLongint(n); }
    uint16_t GetAsWord();
    void SetAsWord(uint16_t n) { SetAsLongWord(n); }
    uint8_t GetAsByte();
    void SetAsByte(uint8_t n) { SetAsLongWord(n); }
    int32_t GetAsInteger() { return GetAsLongint(); }
    void SetAsInteger(int32_t n) { SetAsLongint(n); }
    uint32_t GetAsCardinal() { return GetAsLongWord(); }
    void SetAsCardinal(uint32_t n) { SetAsLongWord(n); }
    // An overload declared here would hide the two-argument InitAsCopy of TValue, which the
    // using-declaration below brings back.
    void InitAsCopy(int32_t n);
    using TValue::InitAsCopy;
    // A value of the class with an own 4-byte buffer holding n.
    static std::unique_ptr<TValue> CreateAsCopy(TValueClass cls, int32_t n);

    static std::unique_ptr<TValue> ClassCreateEmpty(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    static QString ClassFriendlyTypeName();

protected:
    void AssignTo(TPersistent* dest) override;
    // Reads the number text (thousands separators removed, fraction cut) into SetValue.
    void SetOrdText(const QString& text);
};

// Generates one ordinal class per storage type. GetValue is built from Get and widened to int32_t,
// which holds every 8-bit and 16-bit result unchanged; SetValue and the variant conversions are
// merely declared, so each generated class needs its own definitions.
#define QK_VALUE_ORD(Class, Get, Set)                                             \
    class Class : public TValueOrd {                                              \
        QK_OBJECT(Class, TValueOrd, TValueClassInfo)                              \
    public:                                                                       \
        int32_t GetValue() override { return int32_t(Get()); }                    \
        void SetValue(int32_t v) override;                                        \
        QVariant GetAsVariant() override;                                         \
        void SetAsVariant(const QVariant& v) override;                            \
    };

// The signed classes differ from the unsigned ones in range: Shortint covers -128 to 127 and Byte
// 0 to 255, Smallint -32768 to 32767 and Word 0 to 65535. Longint and Integer reach the same
// accessors, as GetAsInteger forwards to GetAsLongint.
QK_VALUE_ORD(TValueLongint, GetAsLongint, SetAsLongint)
QK_VALUE_ORD(TValueSmallint, GetAsSmallint, SetAsSmallint)
QK_VALUE_ORD(TValueShortint, GetAsShortint, SetAsShortint)
QK_VALUE_ORD(TValueInteger, GetAsInteger, SetAsInteger)
QK_VALUE_ORD(TValueWord, GetAsWord, SetAsWord)
QK_VALUE_ORD(TValueByte, GetAsByte, SetAsByte)

class TValueCardinal : public TValueOrd {
    QK_OBJECT(TValueCardinal, TValueOrd, TValueClassInfo)
public:
    // Values above 2147483647 come out negative: 4294967295 becomes -1, and SetValue(-1) restores
    // 4294967295. The round trip keeps the bits, but the signed result is no basis for ordering
    // two cardinals.
    int32_t GetValue() override { return int32_t(GetAsCardinal()); }
    void SetValue(int32_t v) override { SetAsCardinal(uint32_t(v)); }
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    // Hides the ordinal version for this unsigned class; the maximum still comes from TValueOrd.
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
};

class TValueEnum : public TValueOrd {
    QK_OBJECT(TValueEnum, TValueOrd, TValueClassInfo)
public:
    TValueEnum();
    ~TValueEnum() override;
    int32_t GetValue() override { return GetAsByte(); }
    // The range is tested before the cast, because uint8_t(256) would quietly become 0, a
    // different member of the enumeration. Valid ordinals are 0 to 255.
    void SetValue(int32_t v) override { SetAsByte(uint8_t(v < 0 || v > 255 ? throwRange() : v)); }
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void SetFormat(const QString& formatStr) override;
    // Wraps the enumeration's type information (none removes it).
    void SetTypeInfo(PTypeInfo typeInfo);
    // Null until SetTypeInfo has supplied type information; the value keeps ownership.
    TCTypeInfo* GetTypeInfo() const { return fCTypeInfo.get(); }
    static QString ClassFriendlyTypeName();

private:
    // Returns int32_t just so that it can stand in the conditional expression of SetValue beside
    // v; it is called for its throw.
    static int32_t throwRange();
    std::unique_ptr<TCTypeInfo> fCTypeInfo;
};

class TValueBoolean : public TValueEnum {
    QK_OBJECT(TValueBoolean, TValueEnum, TValueClassInfo)
public:
    // Any non-zero byte counts as true, while SetAsBoolean writes exactly 1. A foreign byte of 255
    // is thus true, yet GetValue reports the byte itself and not 1.
    bool GetAsBoolean() { return GetAsByte() != 0; }
    void SetAsBoolean(bool b) { SetAsByte(b ? 1 : 0); }
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    static std::unique_ptr<TValueBoolean> CreateAsCopy(bool b);
    static QString ClassFriendlyTypeName();
};

// ---------------------------------------------------------------- floating point

class TValueFloat : public TValue {
    QK_OBJECT(TValueFloat, TValue, TValueClassInfo)
public:
    // The floating-point counterpart of the ordinals' GetValue: the storage classes widen to
    // Extended here and narrow again in SetValue.
    virtual Extended GetValue() = 0;
    virtual void SetValue(Extended v) = 0;

    void Init(void* dataPtr, int size) override;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void SetFormat(const QString& formatStr) override;
    TCompare Compare(TValue* val) override;
    void WriteData(QIODevice& stream) override;

    float GetAsSingle();
    void SetAsSingle(float v);
    double GetAsDouble();
    void SetAsDouble(double v);
    Extended GetAsExtended();
    void SetAsExtended(Extended v);
    int64_t GetAsComp();
    void SetAsComp(int64_t v);
    Currency GetAsCurr();
    void SetAsCurr(Currency v);

    static std::unique_ptr<TValue> ClassCreateEmpty(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static QString ClassFriendlyTypeName();

protected:
    void AssignTo(TPersistent* dest) override;
    // The number as the value's text with the locale's separators and two decimals.
    virtual QString PlainText();
    // False unless a class overrides it, as TValueExtended does.
    virtual bool ValueIsNaN() { return false; }
};

class TValueSingle : public TValueFloat {
    QK_OBJECT(TValueSingle, TValueFloat, TValueClassInfo)
public:
    Extended GetValue() override { return GetAsSingle(); }
    // Narrowing to float keeps 24 significant bits, so a value may read back changed: 16777217
    // returns as 16777216.
    void SetValue(Extended v) override { SetAsSingle(float(v)); }
    void MakeBuffer() override;
    void SetAsVariant(const QVariant& v) override;
    static std::unique_ptr<TValueSingle> CreateAsCopy(float v);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
};

class TValueDouble : public TValueFloat {
    QK_OBJECT(TValueDouble, TValueFloat, TValueClassInfo)
public:
    Extended GetValue() override { return GetAsDouble(); }
    void SetValue(Extended v) override { SetAsDouble(double(v)); }
    void MakeBuffer() override;
    void SetAsVariant(const QVariant& v) override;
    static std::unique_ptr<TValueDouble> CreateAsCopy(double v);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
};

// Shares the storage, MakeBuffer, GetValue and SetValue of TValueDouble; texts, variants,
// streaming and comparison are its own. The date-time accessors simply wrap the double accessors.
class TValueDateTime : public TValueDouble {
    QK_OBJECT(TValueDateTime, TValueDouble, TValueClassInfo)
public:
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    TCompare Compare(TValue* val) override;
    void WriteData(QIODevice& stream) override;
    TDateTime GetAsDateTime() { return GetAsDouble(); }
    void SetAsDateTime(TDateTime d) { SetAsDouble(d.Value()); }
    QString GetAsStringFmt(const QString& format);
    static std::unique_ptr<TValueDateTime> CreateAsCopy(TDateTime v);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    static QString ClassFriendlyTypeName();

protected:
    void AssignTo(TPersistent* dest) override;
};

class TValueExtended : public TValueFloat {
    QK_OBJECT(TValueExtended, TValueFloat, TValueClassInfo)
public:
    Extended GetValue() override { return GetAsExtended(); }
    void SetValue(Extended v) override { SetAsExtended(v); }
    void MakeBuffer() override;
    void SetAsVariant(const QVariant& v) override;
    static std::unique_ptr<TValueExtended> CreateAsCopy(Extended v);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);

protected:
    bool ValueIsNaN() override;
};

class TValueComp : public TValueFloat {
    QK_OBJECT(TValueComp, TValueFloat, TValueClassInfo)
public:
    Extended GetValue() override { return Extended(GetAsComp()); }
    // The storage is a 64-bit integer, so a fraction cannot survive: after setting 2.5 the value
    // reads back as a whole number.
    void SetValue(Extended v) override;
    void MakeBuffer() override;
    void SetAsVariant(const QVariant& v) override;
    static std::unique_ptr<TValueComp> CreateAsCopy(int64_t v);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);

protected:
    QString PlainText() override;
};

// Money: the 8 bytes hold the amount times 10000; texts and comparisons never leave the integer.
class TValueCurrency : public TValueFloat {
    QK_OBJECT(TValueCurrency, TValueFloat, TValueClassInfo)
public:
    // The raw amount is converted before dividing, since an integer division would drop the
    // decimals: 125000 / 10000 must give 12.5, not 12.
    Extended GetValue() override { return Extended(GetAsCurr().Raw()) / Currency::Scale; }
    // The smallest step that can be stored is 0.0001; anything finer in v is lost.
    void SetValue(Extended v) override;
    void MakeBuffer() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    TCompare Compare(TValue* val) override;
    void WriteData(QIODevice& stream) override;
    static std::unique_ptr<TValueCurrency> CreateAsCopy(Currency v);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);

protected:
    QString PlainText() override;
    void AssignTo(TPersistent* dest) override;
};

// ---------------------------------------------------------------- dates and times

class TValueDate : public TValue {
    QK_OBJECT(TValueDate, TValue, TValueClassInfo)
public:
    void Init(void* dataPtr, int size) override;
    void MakeBuffer() override;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void SetFormat(const QString& formatStr) override;
    TCompare Compare(TValue* val) override;
    TDateTime GetAsDateTime();
    void SetAsDateTime(TDateTime d);
    QString GetAsStringFmt(const QString& format);
    // Overloads the byte version of TValue, which would be hidden without the using-declaration
    // that follows.
    void InitAsCopy(const TSSDate& d);
    using TValue::InitAsCopy;
    static std::unique_ptr<TValueDate> CreateAsCopy(const TSSDate& d);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    static QString ClassFriendlyTypeName();
};

class TValueTime : public TValue {
    QK_OBJECT(TValueTime, TValue, TValueClassInfo)
public:
    void Init(void* dataPtr, int size) override;
    void MakeBuffer() override;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void SetFormat(const QString& formatStr) override;
    TCompare Compare(TValue* val) override;
    TDateTime GetAsDateTime();
    void SetAsDateTime(TDateTime d);
    QString GetAsStringFmt(const QString& format);
    void InitAsCopy(const TSSTime& t);
    using TValue::InitAsCopy;
    static std::unique_ptr<TValueTime> CreateAsCopy(const TSSTime& t);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    static QString ClassFriendlyTypeName();
};

// ---------------------------------------------------------------- texts

class TValueText : public TValue {
    QK_OBJECT(TValueText, TValue, TValueClassInfo)
public:
    // Stays set until someone resets it. After a case-insensitive CompareValues, both text values
    // still carry the flag, which affects later comparisons on the same objects.
    bool fCaseIn = false;
    // The text upper-cased when fCaseIn is set.
    QString GetAsStringCaseIn();
    static QString ClassFriendlyTypeName();

protected:
    // Requires val to be a text value, else the assertion with the given message.
    void CheckText(const char* where, TValue* val) const;
};

// A free-standing text held in an own slot.
class TValueString : public TValueText {
    QK_OBJECT(TValueString, TValueText, TValueClassInfo)
public:
    // The class needs its own destructor because a virtual call made from ~TValue no longer
    // reaches overrides in derived classes, so the slot has to be released while the object is
    // still a TValueString.
    ~TValueString() override;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void MakeBuffer() override;
    TCompare Compare(TValue* val) override;
    void Assign(TPersistent* source) override;
    // Hides the byte-wise InitAsCopy of TValue on purpose of type: the slot holds a live QString
    // object, which must be copied as an object and not as raw bytes.
    void InitAsCopy(const QString& str);
    static std::unique_ptr<TValueString> CreateAsCopy(const QString& str);
    // Replaces the base version because duplicating the bytes of a QString would copy its internal
    // pointer without counting the reference, and the shared text would later be released twice.
    static std::unique_ptr<TValue> ClassCreateAsCopy(TValueClass cls, const void* p, int n);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    // The size of the QString object itself, equal for short and long texts; it is never a
    // character count.
    static constexpr int SlotSize = int(sizeof(QString));

protected:
    // The QString in the slot must be destroyed before its block goes away; freeing the bytes
    // alone would leak the text it refers to.
    void ReleaseOwnBuffer() override;
    // Gives a reference into the buffer, so it becomes invalid once the buffer is released or
    // replaced.
    QString& Slot();
};

class TValueStringWildCard : public TValueString {
    QK_OBJECT(TValueStringWildCard, TValueString, TValueClassInfo)
public:
    bool fWildcard = false;
    void SetAsString(const QString& text) override;
    TCompare Compare(TValue* val) override;
    // Overridden as a pair with ReadData: a change to what one writes must be matched in what the
    // other reads.
    void WriteData(QIODevice& stream) override;
    void ReadData(QIODevice& stream) override;
    QString GetAsStringWithoutWildCards();
    QString DropLastAsterik();
    QString SubstWildCards(TValue* val);
    QString SubstWildCards(const QString& str);
    static std::unique_ptr<TValueStringWildCard> CreateAsCopy(const QString& str);
};

// A length byte and up to 255 ANSI characters in 256 bytes.
class TValueShortString : public TValueText {
    QK_OBJECT(TValueShortString, TValueText, TValueClassInfo)
public:
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void MakeBuffer() override;
    TCompare Compare(TValue* val) override;
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
};

class TValueWideString : public TValueString {
    QK_OBJECT(TValueWideString, TValueString, TValueClassInfo)
public:
    // Reads the slot directly and bypasses the virtual GetAsString, while the setter goes through
    // the virtual SetAsString.
    QString GetAsWideString() { return Slot(); }
    void SetAsWideString(const QString& s) { SetAsString(s); }
    TCompare Compare(TValue* val) override;
    void Assign(TPersistent* source) override;
    static std::unique_ptr<TValueWideString> CreateAsCopy(const QString& str);
};

// A fixed run of characters padded with blanks, ANSI or UTF-16.
class TValueChar : public TValueText {
    QK_OBJECT(TValueChar, TValueText, TValueClassInfo)
public:
    // Selects how the bytes are read, so it must be settled before the buffer is used. Sizes count
    // bytes: ten characters take 10 bytes in ANSI and 20 in UTF-16.
    bool FIsUnicode = false;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    void MakeBuffer() override;
    TCompare Compare(TValue* val) override;
    // Blanks from the first zero character to the end (bound values only).
    void BlankString();
    static std::unique_ptr<TValue> CreateAsCopyAnsi(TValueClass cls, const char* chars, int len);
    static std::unique_ptr<TValue> CreateAsCopyWide(TValueClass cls, const char16_t* chars, int len);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);

protected:
    // A hook for subclasses: TValueCharNull changes this answer and the compare name while
    // inheriting the remaining methods, Compare included, from TValueChar.
    virtual bool ZeroPadded() const { return false; }
    virtual const char* CompareName() const { return "Values.TValueChar.Compare"; }
};

class TValueCharUnicode : public TValueChar {
    QK_OBJECT(TValueCharUnicode, TValueChar, TValueClassInfo)
public:
    TValueCharUnicode() { FIsUnicode = true; }
};

class TValueCharNull : public TValueChar {
    QK_OBJECT(TValueCharNull, TValueChar, TValueClassInfo)
protected:
    bool ZeroPadded() const override { return true; }
    const char* CompareName() const override { return "Values.TValueCharNull.Compare"; }
};

class TValueCharNullUnicode : public TValueCharNull {
    QK_OBJECT(TValueCharNullUnicode, TValueCharNull, TValueClassInfo)
public:
    // The member initialiser of TValueChar sets the flag to false first; this body then turns it
    // on, before any buffer can be bound.
    TValueCharNullUnicode() { FIsUnicode = true; }
};

// ---------------------------------------------------------------- byte values

class TValueBLOB : public TValue {
    QK_OBJECT(TValueBLOB, TValue, TValueClassInfo)
public:
    // The room available for growth, as opposed to GetSize, which is the current length.
    int32_t fMaxSize = 0;
    bool FBinary = false;

    void Init(void* dataPtr, int size) override;
    void MakeBuffer() override;
    QString GetAsString() override;
    void SetAsString(const QString& text) override;
    QVariant GetAsVariant() override;
    void SetAsVariant(const QVariant& v) override;
    TCompare Compare(TValue* val) override;
    void Assign(TPersistent* source) override;
    QByteArray GetAsBytes();
    void SetAsBytes(const QByteArray& bytes);
    int Capacity() const;
    void InitMaxSize(void* dataPtr, int size, int maxSize);

    static std::unique_ptr<TValue> CreateFromAnsiStr(TValueClass cls, const QByteArray& ansi);
    static std::unique_ptr<TValue> CreateFromBytes(TValueClass cls, const QByteArray& bytes);
    static std::unique_ptr<TValue> ClassCreateFromStr(TValueClass cls, const QString& text);
    static std::unique_ptr<TValue> ClassCreateMinValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxValue(TValueClass cls);
    static std::unique_ptr<TValue> ClassCreateMaxSize(TValueClass cls, void* p, int n, int m);
    static QString ClassFriendlyTypeName();

private:
    void StoreBytes(const QByteArray& bytes, char fill);
    // The sign of fSize cannot describe an empty buffer: at size 0 IsBound is false whether or not
    // foreign memory stands behind the value, so the BLOB keeps a separate flag.
    bool fBoundBuf = false;
};

class TValueNote : public TValueBLOB {
    QK_OBJECT(TValueNote, TValueBLOB, TValueClassInfo)
public:
    static QString ClassFriendlyTypeName();
};

class TValueLVar : public TValueBLOB {
    QK_OBJECT(TValueLVar, TValueBLOB, TValueClassInfo)
public:
    // Sets the binary flag for this class; TValueNote leaves it at false.
    TValueLVar() { FBinary = true; }
    static QString ClassFriendlyTypeName();
};

// ---------------------------------------------------------------- lists and routines

// An owning list of values of one value class (argument lists of formula functions).
class TValueList {
public:
    explicit TValueList(TValueClass itemClass);
    ~TValueList();
    // Two copies would own the same pointers and free each value twice.
    TValueList(const TValueList&) = delete;
    TValueList& operator=(const TValueList&) = delete;

    int Count() const { return int(m_items.size()); }
    TValue* Get(int index) const;
    TValue* operator[](int index) const { return Get(index); }
    // Values enter the list as raw pointers, so a value handed over must not also be held by a
    // unique_ptr; release it first.
    void Put(int index, TValue* value);
    int Add(TValue* value);
    void Insert(int index, TValue* value);
    void Push(TValue* value) { Add(value); }
    // Removes the last value; the caller owns it.
    TValue* Pop();
    // Forgets every value without freeing it (for lists that borrow their values).
    void ClearNoFree() { m_items.clear(); }
    // For owned values only. A list that borrows its values must call ClearNoFree before it is
    // cleared or destroyed, or values belonging to someone else are freed.
    void Clear();

private:
    void Check(TValue* value) const;
    TValueClass m_itemClass;
    std::vector<TValue*> m_items;
};

// The comparison of one key segment: a.Compare(b), or b.Compare(a) for a descending segment;
// caseIn switches both text values to case-insensitive comparison (and leaves them so).
TCompare CompareValues(TValue* a, TValue* b, bool caseIn, bool descending);

// Registers the value classes with the class registry (idempotent; done at start-up).
void RegisterValueClasses();
