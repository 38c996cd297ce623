/*
 * Keeps typed values as raw byte blocks and converts them to and from text, variants and one
 * another. The sign of fSize tells who owns the block: negative means the value allocated it,
 * positive means it is bound to the caller's memory, and zero with a null pointer means there is
 * none yet, so GetBuffer creates the class's default. Setting a bound value thus normally writes
 * into the caller's memory. Text output passes through the optional format. Compare tells where
 * its argument lies relative to the value it is called on: coLower means the argument is smaller.
 */
#include "base/values/Values.h"

#include "base/records/SSTypes.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/SysFormat.h"
#include "base/values/ValueFormats.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QDateTime>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString kUnit = QStringLiteral("Values");

[[noreturn]] void rangeError() { throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung")); }

[[noreturn]] void intConvertError(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

[[noreturn]] void floatConvertError(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
}

// Rounds to the nearest integer, ties to even (the processor's default).
Extended roundEven(Extended x) { return std::nearbyintl(x); }

// The comparison is negated so that NaN, which fails both tests, is refused as well. Both limits
// are exclusive: the lowest 64-bit integer itself counts as out of range, and the minimum values
// of TValueComp and TValueCurrency respect that by using the negated maximum. Callers round first,
// so the cast drops no fraction.
int64_t toInt64Checked(Extended x)
{
    if (!(x > -9223372036854775808.0L && x < 9223372036854775808.0L))
        rangeError();
    return int64_t(x);
}

// memcpy is used because a block may start at an unaligned address. The bytes are taken in the
// machine's own order without swapping; writeLE is the counterpart.
template <class T> T readLE(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <class T> void writeLE(uint8_t* p, T v) { std::memcpy(p, &v, sizeof(T)); }

QVariant dateVariant(TDateTime d) { return QVariant(d.ToDateTime()); }

// A variant as a date-time number (EConvertError when it is none).
TDateTime variantToDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::FromDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return TDateTime::FromDate(v.toDate());
    if (v.typeId() == QMetaType::QTime)
        return TDateTime::FromTime(v.toTime());
    if (v.typeId() == QMetaType::QString)
        return StrToDateTime(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Variante kann nicht in Datum umgewandelt werden"));
    return d;
}

// Text must parse as an integer, a floating-point variant is rounded half to even (2.5 gives 2,
// 3.5 gives 4), and other types go through 64 bits so that a number beyond 32 bits ends in
// ERangeError instead of being cut.
int32_t variantToInt(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        int32_t n = 0;
        if (!TryStrToInt(v.toString(), n))
            intConvertError(v.toString());
        return n;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const Extended x = roundEven(v.toDouble());
        if (x < INT32_MIN || x > INT32_MAX)
            rangeError();
        return int32_t(x);
    }
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Variante kann nicht in Integer umgewandelt werden"));
    if (n < INT32_MIN || n > INT32_MAX)
        rangeError();
    return int32_t(n);
}

Extended variantToFloat(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return StrToFloat(v.toString());
    if (v.canConvert<Currency>() && v.typeId() == QMetaType::fromType<Currency>().id())
        return Extended(v.value<Currency>().Raw()) / Currency::Scale;
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::FromDateTime(v.toDateTime()).Value();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Variante kann nicht in Gleitkommazahl umgewandelt werden"));
    return d;
}

bool isTextValue(TValue* v) { return v && v->InheritsFrom(TValueText::StaticClass()); }

// A value of the class with its default own buffer, set from text.
std::unique_ptr<TValue> ownFromStr(TValueClass cls, const QString& text)
{
    std::unique_ptr<TValue> v = cls->Create();
    v->MakeBuffer();
    v->SetAsString(text);
    return v;
}

// Date and time values bind exactly the 4 bytes of their engine type.
void checkFourBytes(int size, const char* where)
{
    if (size != 4)
        throw EAssertionFailed(QString::fromLatin1(where));
}

} // namespace

// ---------------------------------------------------------------- TValueClassInfo

std::unique_ptr<TValue> TValueClassInfo::Create(void* dataPtr, int size) const
{
    // Creates the instance and binds it to dataPtr. Binding copies nothing, so the memory has to
    // stay valid as long as the value uses it.
    std::unique_ptr<TValue> v = Create();
    Assert(v != nullptr, QStringLiteral("Values.TValue.Create"));
    v->Init(dataPtr, size);
    return v;
}

// ---------------------------------------------------------------- TValue

QK_DEFINE_CLASS(TValue, "Values")

TValue::TValue() = default;

// While a base destructor runs, virtual calls no longer reach a derived class, so this one frees a
// plain byte array. A class whose block is something else must release it in its own destructor
// and reset fSize to 0, as TValueString does.
TValue::~TValue()
{
    if (fSize < 0)
        TValue::ReleaseOwnBuffer();
}

void TValue::ReleaseOwnBuffer() { delete[] fBuffer; }

// Replaces the current block by a zero-filled own one of n bytes; after AllocOwn(4) fSize is -4.
// For n = 0 the value ends without a block, with fSize 0 and a null pointer, so the next GetBuffer
// call makes the default block.
void TValue::AllocOwn(int n)
{
    FreeBuffer();
    fBuffer = new uint8_t[size_t(n > 0 ? n : 1)]();
    fSize = -n;
    if (n == 0) {
        // A zero-length own block still counts as owned.
        fSize = 0;
        delete[] fBuffer;
        fBuffer = nullptr;
    }
}

void TValue::Init(void* dataPtr, int size)
{
    Assert(size >= 0);
    FreeBuffer();
    fBuffer = static_cast<uint8_t*>(dataPtr);
    fSize = size;
}

// A null dataPtr leaves the new block zero-filled. The old block is gone before the copy starts,
// so dataPtr must not point into it.
void TValue::InitAsCopy(const void* dataPtr, int size)
{
    Assert(size >= 0);
    AllocOwn(size);
    if (dataPtr && size > 0)
        std::memcpy(fBuffer, dataPtr, size_t(size));
}

// Creates the class's default block on first use, so accessors have to call this before they ask
// for GetSize.
uint8_t* TValue::GetBuffer()
{
    if (!fBuffer)
        MakeBuffer();
    return fBuffer;
}

// A bound block is just let go. Deletion goes through ReleaseOwnBuffer because TValueString keeps
// an object there, not an array, and overrides it.
void TValue::FreeBuffer()
{
    if (fSize < 0)
        ReleaseOwnBuffer();
    if (fSize <= 0 || fBuffer) {
        fBuffer = nullptr;
        fSize = 0;
    }
}

void TValue::FreeFormat() { fFormat.reset(); }

QString TValue::Explanation() { return QLatin1Char('\'') + GetAsString() + QLatin1Char('\''); }

// A format travels as its string, so the copy gets a format object of its own through SetFormat,
// which picks the kind suited to the class.
std::unique_ptr<TValue> TValue::CreateCopy()
{
    std::unique_ptr<TValue> v = ClassType()->CreateAsCopy(GetBuffer(), GetSize());
    if (fFormat)
        v->SetFormat(fFormat->GetFormatString());
    return v;
}

// The result of DoFormat is ignored: when it declines, text still holds the plain form, and that
// is what the caller gets.
QString TValue::Formatted(const QString& plain)
{
    QString text = plain;
    if (fFormat)
        fFormat->DoFormat(this, text);
    return text;
}

// Base behaviour is an edit mask; number, date and enumeration classes override this to create
// their own kind of format. An empty string just removes the present one.
void TValue::SetFormat(const QString& formatStr)
{
    FreeFormat();
    if (!formatStr.isEmpty())
        fFormat = TFormatString::Create(formatStr);
}

// Only the class check counts here: val must be of this class or derived from it. There is no
// order to offer, so coEqual is returned; TValueBLOB calls this for the check alone and then
// compares texts itself.
TCompare TValue::Compare(TValue* val)
{
    if (!val || !val->ClassType()->InheritsFrom(ClassType()))
        throw EAssertionFailed(CompareFailText("Values.TValue.Compare", val));
    return coEqual;
}

QString TValue::CompareFailText(const char* where, TValue* val) const
{
    return QString::fromLatin1(where) + QStringLiteral("\r\nClassName: ") + ClassName()
        + QStringLiteral("\r\nval.ClassName: ") + (val ? val->ClassName() : QStringLiteral("nil"));
}

// The stored text is what GetAsString returns, format applied, and ReadData hands it back to
// SetAsString. TValueFloat overrides the writing half so that the format stays out of the stream.
void TValue::WriteData(QIODevice& stream) { WriteStringToStreamLen(GetAsString(), stream); }

void TValue::ReadData(QIODevice& stream) { SetAsString(ReadStringFromStreamLen(stream)); }

// Copies bytes when both sides have exactly the same class. With equal sizes the block is
// overwritten in place, which keeps a binding intact; with different sizes an unbound value gets a
// new own block. A bound block cannot be resized, so that case goes on to TPersistent::Assign,
// like a source of another class.
void TValue::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TValue*>(source);
    if (src && src->ClassType() == ClassType()) {
        const int n = src->GetSize();
        uint8_t* from = src->GetBuffer();
        if (n == GetSize() && fBuffer) {
            if (n > 0 && from != fBuffer)
                std::memmove(fBuffer, from, size_t(n));
            return;
        }
        if (fSize <= 0) {
            // The bytes are saved first because AllocOwn deletes the old block, and the source may
            // be bound to it.
            const QByteArray copy(reinterpret_cast<const char*>(from), n);
            AllocOwn(n);
            if (n > 0)
                std::memcpy(fBuffer, copy.constData(), size_t(n));
            return;
        }
    }
    TPersistent::Assign(source);
}

void TValue::AssignTo(TPersistent* dest)
{
    auto* d = dynamic_cast<TValue*>(dest);
    if (!d) {
        TPersistent::AssignTo(dest);
        return;
    }
    d->SetAsString(GetAsString());
}

std::unique_ptr<TValue> TValue::ClassCreate(TValueClass cls)
{
    TObject* o = cls->NewInstance();
    if (!o)
        throw EAssertionFailed(QStringLiteral("Values.TValue.Create ") + cls->ClassName());
    return std::unique_ptr<TValue>(static_cast<TValue*>(o));
}

std::unique_ptr<TValue> TValue::ClassCreateEmpty(TValueClass cls) { return cls->Create(); }

std::unique_ptr<TValue> TValue::ClassCreateAsCopy(TValueClass cls, const void* p, int n)
{
    std::unique_ptr<TValue> v = cls->Create();
    v->InitAsCopy(p, n);
    return v;
}

// The base class cannot build a value from text, nor a minimum, a maximum or one with a size
// limit; these versions throw with the class name until a descendant overrides them.
std::unique_ptr<TValue> TValue::ClassCreateFromStr(TValueClass cls, const QString& text)
{
    throw EAssertionFailed(QStringLiteral("Values.TValue.CreateFromStr ") + cls->ClassName());
}

std::unique_ptr<TValue> TValue::ClassCreateMinValue(TValueClass cls)
{
    throw EAssertionFailed(QStringLiteral("Values.TValue.CreateMinValue ") + cls->ClassName());
}

std::unique_ptr<TValue> TValue::ClassCreateMaxValue(TValueClass cls)
{
    throw EAssertionFailed(QStringLiteral("Values.TValue.CreateMaxValue ") + cls->ClassName());
}

QString TValue::ClassFriendlyTypeName() { return QString(); }

std::unique_ptr<TValue> TValue::ClassCreateMaxSize(TValueClass cls, void*, int, int)
{
    throw EAssertionFailed(QStringLiteral("Values.TValue.CreateMaxSize ") + cls->ClassName());
}

// ---------------------------------------------------------------- TValueOrd

QK_DEFINE_CLASS(TValueOrd, "Values")

void TValueOrd::Init(void* dataPtr, int size)
{
    // The width comes from the bound block, not from the class: the same class may sit on 1, 2 or
    // 4 bytes. Other sizes are refused here, as the accessors have no case for them.
    if (size != 1 && size != 2 && size != 4)
        throw EAssertionFailed(QStringLiteral("Values.TValueOrd.Create"));
    TValue::Init(dataPtr, size);
}

void TValueOrd::MakeBuffer() { AllocOwn(4); }

// Signed reading: the byte FF gives -1 here and 255 in GetAsLongWord. GetBuffer must come before
// GetSize, since it may create the block.
int32_t TValueOrd::GetAsLongint()
{
    const uint8_t* p = GetBuffer();
    switch (GetSize()) {
    case 1: return readLE<int8_t>(p);
    case 2: return readLE<int16_t>(p);
    case 4: return readLE<int32_t>(p);
    default: throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    }
}

// The number is checked against the block's width before anything is written, so a refused one,
// such as 200 for a single byte, leaves the old content in place. SetAsLongWord does take 200 into
// one byte.
void TValueOrd::SetAsLongint(int32_t n)
{
    uint8_t* p = GetBuffer();
    switch (GetSize()) {
    case 1:
        if (n < -128 || n > 127)
            rangeError();
        writeLE<int8_t>(p, int8_t(n));
        break;
    case 2:
        if (n < -32768 || n > 32767)
            rangeError();
        writeLE<int16_t>(p, int16_t(n));
        break;
    case 4: writeLE<int32_t>(p, n); break;
    default: throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    }
}

uint32_t TValueOrd::GetAsLongWord()
{
    const uint8_t* p = GetBuffer();
    switch (GetSize()) {
    case 1: return readLE<uint8_t>(p);
    case 2: return readLE<uint16_t>(p);
    case 4: return readLE<uint32_t>(p);
    default: throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    }
}

void TValueOrd::SetAsLongWord(uint32_t n)
{
    uint8_t* p = GetBuffer();
    switch (GetSize()) {
    case 1:
        if (n > 255)
            rangeError();
        writeLE<uint8_t>(p, uint8_t(n));
        break;
    case 2:
        if (n > 65535)
            rangeError();
        writeLE<uint16_t>(p, uint16_t(n));
        break;
    case 4: writeLE<uint32_t>(p, n); break;
    default: throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    }
}

// The block may be wider than the requested type, since an own one has 4 bytes. The narrowing
// getters therefore check instead of cutting off high bits: 40000 raises ERangeError here, while
// GetAsWord returns it.
int16_t TValueOrd::GetAsSmallint()
{
    const int32_t n = GetAsLongint();
    if (n < -32768 || n > 32767)
        rangeError();
    return int16_t(n);
}

int8_t TValueOrd::GetAsShortint()
{
    const int32_t n = GetAsLongint();
    if (n < -128 || n > 127)
        rangeError();
    return int8_t(n);
}

uint16_t TValueOrd::GetAsWord()
{
    const uint32_t n = GetAsLongWord();
    if (n > 65535)
        rangeError();
    return uint16_t(n);
}

uint8_t TValueOrd::GetAsByte()
{
    const uint32_t n = GetAsLongWord();
    if (n > 255)
        rangeError();
    return uint8_t(n);
}

void TValueOrd::InitAsCopy(int32_t n)
{
    AllocOwn(4);
    writeLE<int32_t>(fBuffer, n);
}

std::unique_ptr<TValue> TValueOrd::CreateAsCopy(TValueClass cls, int32_t n)
{
    std::unique_ptr<TValue> v = cls->Create();
    auto* o = dynamic_cast<TValueOrd*>(v.get());
    Assert(o != nullptr, QStringLiteral("Values.TValueOrd.CreateAsCopy"));
    o->InitAsCopy(n);
    return v;
}

QString TValueOrd::GetAsString() { return Formatted(QString::number(GetValue())); }

// CleanFloat and CutFrac prepare the text; if nothing is left, 0 is stored and no error raised. A
// failure reports the text as the caller passed it, not the prepared form.
void TValueOrd::SetOrdText(const QString& text)
{
    const QString rest = CutFrac(CleanFloat(text));
    if (rest.isEmpty()) {
        SetValue(0);
        return;
    }
    int32_t n = 0;
    if (!TryStrToInt(rest, n))
        intConvertError(text);
    SetValue(n);
}

void TValueOrd::SetAsString(const QString& text) { SetOrdText(text); }

void TValueOrd::SetFormat(const QString& formatStr)
{
    FreeFormat();
    if (!formatStr.isEmpty())
        fFormat = TFormatOrd::Create(formatStr);
}

// The result places val relative to this value: 7 compared with 5 gives coLower, with 9 coHigher.
// Both sides are taken through GetValue as signed 32-bit numbers, so different ordinal classes can
// be compared with one another.
TCompare TValueOrd::Compare(TValue* val)
{
    auto* o = dynamic_cast<TValueOrd*>(val);
    if (!o)
        throw EAssertionFailed(QStringLiteral("Values.TValueOrd.Compare"));
    const int32_t a = GetValue();
    const int32_t b = o->GetValue();
    return a > b ? coLower : (a == b ? coEqual : coHigher);
}

// Ordinals hand the number over directly, so neither side's display format can disturb the
// transfer; other targets get the text.
void TValueOrd::AssignTo(TPersistent* dest)
{
    if (auto* o = dynamic_cast<TValueOrd*>(dest)) {
        o->SetValue(GetValue());
        return;
    }
    TValue::AssignTo(dest);
}

std::unique_ptr<TValue> TValueOrd::ClassCreateEmpty(TValueClass cls) { return CreateAsCopy(cls, 0); }

std::unique_ptr<TValue> TValueOrd::ClassCreateFromStr(TValueClass cls, const QString& text)
{
    std::unique_ptr<TValue> v = CreateAsCopy(cls, 0);
    v->SetAsString(text);
    return v;
}

std::unique_ptr<TValue> TValueOrd::ClassCreateMinValue(TValueClass cls)
{
    TValueClass eff = cls;
    if (cls == TValueSmallint::StaticClass())
        return CreateAsCopy(cls, -32768);
    if (cls == TValueShortint::StaticClass())
        return CreateAsCopy(cls, -128);
    return CreateAsCopy(eff, INT32_MIN);
}

std::unique_ptr<TValue> TValueOrd::ClassCreateMaxValue(TValueClass cls)
{
    if (cls == TValueSmallint::StaticClass())
        return CreateAsCopy(cls, 32767);
    if (cls == TValueShortint::StaticClass())
        return CreateAsCopy(cls, 127);
    return CreateAsCopy(cls, INT32_MAX);
}

QString TValueOrd::ClassFriendlyTypeName() { return QStringLiteral("Ganzzahl"); }

// The concrete ordinal classes.
#define QK_VALUE_ORD_IMPL(Class, Set, VariantOf)                                   \
    QK_DEFINE_CLASS(Class, "Values")                                                \
    void Class::SetValue(int32_t v) { Set(v); }                                     \
    QVariant Class::GetAsVariant() { return VariantOf; }                            \
    void Class::SetAsVariant(const QVariant& v) { SetValue(variantToInt(v)); }

// The second argument decides how the number is stored. With SetAsLongWord a -1 turns into
// 4294967295 on the way, which a 1- or 2-byte block refuses.
QK_VALUE_ORD_IMPL(TValueLongint, SetAsLongint, QVariant(int(GetAsLongint())))
QK_VALUE_ORD_IMPL(TValueSmallint, SetAsLongint, QVariant::fromValue<short>(GetAsSmallint()))
QK_VALUE_ORD_IMPL(TValueShortint, SetAsLongint, QVariant::fromValue<signed char>(GetAsShortint()))
QK_VALUE_ORD_IMPL(TValueInteger, SetAsLongint, QVariant(int(GetAsInteger())))
QK_VALUE_ORD_IMPL(TValueWord, SetAsLongWord, QVariant::fromValue<ushort>(GetAsWord()))
QK_VALUE_ORD_IMPL(TValueByte, SetAsLongWord, QVariant::fromValue<uchar>(GetAsByte()))

QK_DEFINE_CLASS(TValueCardinal, "Values")

QVariant TValueCardinal::GetAsVariant() { return QVariant(int(GetAsCardinal())); }

// Keeps the low 32 bits, which fits GetAsVariant returning a signed int: 4294967295 goes out as -1
// and comes back as 4294967295. A text has to parse as a 64-bit integer.
void TValueCardinal::SetAsVariant(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.typeId() == QMetaType::QString ? v.toString().toLongLong(&ok) : v.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Variante kann nicht in Integer umgewandelt werden"));
    SetAsCardinal(uint32_t(uint64_t(n) & 0xFFFFFFFFu));
}

// The inherited minimum would be the negative 32-bit limit, which an unsigned value cannot stand
// for.
std::unique_ptr<TValue> TValueCardinal::ClassCreateMinValue(TValueClass cls) { return CreateAsCopy(cls, 0); }

// ---------------------------------------------------------------- enumerations

QK_DEFINE_CLASS(TValueEnum, "Values")

TValueEnum::TValueEnum() = default;
TValueEnum::~TValueEnum() = default;

int32_t TValueEnum::throwRange() { rangeError(); }

void TValueEnum::SetTypeInfo(PTypeInfo typeInfo)
{
    fCTypeInfo.reset();
    if (typeInfo)
        fCTypeInfo = std::make_unique<TCTypeInfo>(typeInfo);
}

// The text starts as the type's name for the ordinal, or as the number when there is no type info;
// a name list then replaces it if the ordinal has an entry. With the list Nein|Ja, 1 becomes "Ja"
// while 5 keeps its starting text.
QString TValueEnum::GetAsString()
{
    const int32_t n = GetValue();
    QString text;
    if (fCTypeInfo)
        text = fCTypeInfo->GetNameList(n);
    else
        text = QString::number(n);
    if (auto* fe = dynamic_cast<TFormatEnum*>(fFormat.get())) {
        fe->DoFormat(this, text);
        return text;
    }
    return Formatted(text);
}

// Tries the format's names first, then the type's names by exact comparison, and at last reads the
// text as a number. A text that is both a display name and a number is therefore taken as the
// name.
void TValueEnum::SetAsString(const QString& text)
{
    if (auto* fe = dynamic_cast<TFormatEnum*>(fFormat.get()))
        if (fe->DoEncode(this, text))
            return;
    if (fCTypeInfo) {
        const int64_t lo = fCTypeInfo->GetMinValue();
        const int64_t hi = fCTypeInfo->GetMaxValue();
        // The counter is 64 bits wide because a 32-bit one would overflow after a maximum of
        // INT32_MAX.
        for (int64_t i = lo; i <= hi; ++i)
            if (fCTypeInfo->GetNameList(int32_t(i)) == text) {
                SetValue(int32_t(i));
                return;
            }
    }
    SetOrdText(text);
}

void TValueEnum::SetFormat(const QString& formatStr)
{
    FreeFormat();
    if (!formatStr.isEmpty())
        fFormat = TFormatEnum::Create(formatStr);
}

QVariant TValueEnum::GetAsVariant() { return QVariant::fromValue<uchar>(GetAsByte()); }

// Texts go through the name lookup; numbers must lie within 0 to 255, the byte range that
// GetAsVariant returns.
void TValueEnum::SetAsVariant(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        SetAsString(v.toString());
        return;
    }
    const int32_t n = variantToInt(v);
    if (n < 0 || n > 255)
        rangeError();
    SetAsByte(uint8_t(n));
}

QString TValueEnum::ClassFriendlyTypeName() { return QStringLiteral("Aufzählung"); }

QK_DEFINE_CLASS(TValueBoolean, "Values")

QVariant TValueBoolean::GetAsVariant() { return QVariant(GetAsBoolean()); }

void TValueBoolean::SetAsVariant(const QVariant& v)
{
    // Besides the two words in upper or lower case, integer text is accepted, with nonzero meaning
    // true: "5" gives true and "0" gives false. Other text raises EConvertError.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            SetAsBoolean(true);
        else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            SetAsBoolean(false);
        else {
            int32_t n = 0;
            if (!TryStrToInt(s, n))
                throw EConvertError(QStringLiteral("'%1' ist kein gültiger Boolescher Wert").arg(s));
            SetAsBoolean(n != 0);
        }
        return;
    }
    // An invalid variant would quietly become false in toBool, so it is refused first.
    if (!v.isValid())
        throw EConvertError(QStringLiteral("Variante kann nicht in Boolean umgewandelt werden"));
    SetAsBoolean(v.toBool());
}

std::unique_ptr<TValueBoolean> TValueBoolean::CreateAsCopy(bool b)
{
    return value_cast<TValueBoolean>(TValueOrd::CreateAsCopy(StaticClass(), b ? 1 : 0));
}

QString TValueBoolean::ClassFriendlyTypeName() { return QStringLiteral("Ja/Nein"); }

// ---------------------------------------------------------------- floating point

QK_DEFINE_CLASS(TValueFloat, "Values")

void TValueFloat::Init(void* dataPtr, int size)
{
    // The sizes are those of the single, double and 80-bit extended forms; 8 bytes also serve the
    // integer-based comp and currency classes.
    if (size != 4 && size != 8 && size != 10)
        throw EAssertionFailed(QStringLiteral("Values.TValueFloat.Create"));
    TValue::Init(dataPtr, size);
}

// The raw accessors read or write a fixed width without looking at GetSize, so a class has to use
// the one that fits its block.
float TValueFloat::GetAsSingle() { return readLE<float>(GetBuffer()); }
void TValueFloat::SetAsSingle(float v) { writeLE<float>(GetBuffer(), v); }
double TValueFloat::GetAsDouble() { return readLE<double>(GetBuffer()); }
void TValueFloat::SetAsDouble(double v) { writeLE<double>(GetBuffer(), v); }

Extended TValueFloat::GetAsExtended()
{
    // A long double takes up more memory than its 10 significant bytes, so exactly 10 are copied;
    // using sizeof would run past a 10-byte block. The assertion stops compilation where long
    // double has another precision.
    static_assert(std::numeric_limits<long double>::digits == 64, "80-bit extended expected");
    long double v = 0;
    std::memcpy(&v, GetBuffer(), 10);
    return v;
}

void TValueFloat::SetAsExtended(Extended v) { std::memcpy(GetBuffer(), &v, 10); }
int64_t TValueFloat::GetAsComp() { return readLE<int64_t>(GetBuffer()); }
void TValueFloat::SetAsComp(int64_t v) { writeLE<int64_t>(GetBuffer(), v); }
Currency TValueFloat::GetAsCurr() { return Currency::FromRaw(readLE<int64_t>(GetBuffer())); }
void TValueFloat::SetAsCurr(Currency v) { writeLE<int64_t>(GetBuffer(), v.Raw()); }

QString TValueFloat::PlainText() { return FloatToStrNumber(GetValue(), 2); }

QString TValueFloat::GetAsString() { return Formatted(PlainText()); }

void TValueFloat::SetAsString(const QString& text)
{
    const QString clean = CleanFloat(text);
    if (clean.isEmpty()) {
        SetValue(0);
        return;
    }
    Extended x = 0;
    if (!TryStrToFloat(clean, x))
        floatConvertError(text);
    SetValue(x);
}

QVariant TValueFloat::GetAsVariant() { return QVariant(double(GetValue())); }

void TValueFloat::SetAsVariant(const QVariant& v) { SetValue(variantToFloat(v)); }

void TValueFloat::SetFormat(const QString& formatStr)
{
    FreeFormat();
    if (!formatStr.isEmpty())
        fFormat = TFormatFloat::Create(formatStr);
}

TCompare TValueFloat::Compare(TValue* val)
{
    auto* f = dynamic_cast<TValueFloat*>(val);
    if (!f)
        throw EAssertionFailed(CompareFailText("Values.TValueFloat.Compare", val));
    const Extended a = GetValue();
    const Extended b = f->GetValue();
    // NaN has no order, so coLower is returned when it is on either side. Two NaNs are thus not
    // equal, and a NaN lies outside a TRange with float bounds, because the lower bound answers
    // coLower.
    if (std::isnan(a) || std::isnan(b))
        return coLower;
    return a > b ? coLower : (a == b ? coEqual : coHigher);
}

// Writes the number itself instead of GetAsString, so a display format does not reach the stream
// and ReadData gets the value rather than its decorated text.
void TValueFloat::WriteData(QIODevice& stream)
{
    WriteStringToStreamLen(FloatToStrGeneral(GetValue(), 18), stream);
}

// The date-time test comes first because such a target would also pass the float test. Date and
// time targets take the number as a date-time and convert it to their own 4-byte form.
void TValueFloat::AssignTo(TPersistent* dest)
{
    if (auto* dt = dynamic_cast<TValueDateTime*>(dest)) {
        dt->SetAsDateTime(double(GetValue()));
        return;
    }
    if (auto* f = dynamic_cast<TValueFloat*>(dest)) {
        f->SetValue(GetValue());
        return;
    }
    if (auto* d = dynamic_cast<TValueDate*>(dest)) {
        d->SetAsDateTime(double(GetValue()));
        return;
    }
    if (auto* t = dynamic_cast<TValueTime*>(dest)) {
        t->SetAsDateTime(double(GetValue()));
        return;
    }
    TValue::AssignTo(dest);
}

std::unique_ptr<TValue> TValueFloat::ClassCreateEmpty(TValueClass cls)
{
    std::unique_ptr<TValue> v = cls->Create();
    v->MakeBuffer();
    static_cast<TValueFloat*>(v.get())->SetValue(0);
    return v;
}

std::unique_ptr<TValue> TValueFloat::ClassCreateFromStr(TValueClass cls, const QString& text) { return ownFromStr(cls, text); }

QString TValueFloat::ClassFriendlyTypeName() { return QStringLiteral("Zahl"); }

QK_DEFINE_CLASS(TValueSingle, "Values")
void TValueSingle::MakeBuffer() { AllocOwn(4); }
void TValueSingle::SetAsVariant(const QVariant& v) { SetAsSingle(float(variantToFloat(v))); }
std::unique_ptr<TValueSingle> TValueSingle::CreateAsCopy(float v)
{
    return value_cast<TValueSingle>(StaticClass()->CreateAsCopy(&v, 4));
}
std::unique_ptr<TValue> TValueSingle::ClassCreateMinValue(TValueClass cls)
{
    const float v = std::numeric_limits<float>::min();
    return cls->CreateAsCopy(&v, 4);
}
std::unique_ptr<TValue> TValueSingle::ClassCreateMaxValue(TValueClass cls)
{
    const float v = std::numeric_limits<float>::max();
    return cls->CreateAsCopy(&v, 4);
}

QK_DEFINE_CLASS(TValueDouble, "Values")
void TValueDouble::MakeBuffer() { AllocOwn(8); }
void TValueDouble::SetAsVariant(const QVariant& v) { SetAsDouble(double(variantToFloat(v))); }
std::unique_ptr<TValueDouble> TValueDouble::CreateAsCopy(double v)
{
    return value_cast<TValueDouble>(StaticClass()->CreateAsCopy(&v, 8));
}
std::unique_ptr<TValue> TValueDouble::ClassCreateMinValue(TValueClass cls)
{
    const double v = std::numeric_limits<double>::min();
    return cls->CreateAsCopy(&v, 8);
}
std::unique_ptr<TValue> TValueDouble::ClassCreateMaxValue(TValueClass cls)
{
    const double v = std::numeric_limits<double>::max();
    return cls->CreateAsCopy(&v, 8);
}

QK_DEFINE_CLASS(TValueDateTime, "Values")

QString TValueDateTime::GetAsString()
{
    // The null marker is shown as empty text. With a format the number's plain text is the
    // starting point, and it stays if the format declines.
    const double d = GetAsDouble();
    if (d == NullDateTime)
        return QString();
    if (fFormat) {
        QString text = PlainText();
        fFormat->DoFormat(this, text);
        return text;
    }
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), d);
}

void TValueDateTime::SetAsString(const QString& text)
{
    // Empty text stores the null marker, which GetAsString shows as empty text again, so a missing
    // date comes back unchanged from a trip through text.
    if (text.isEmpty()) {
        SetAsDouble(NullDateTime);
        return;
    }
    SetAsDouble(StrToDateTime(text).Value());
}

QVariant TValueDateTime::GetAsVariant()
{
    const double d = GetAsDouble();
    if (d == NullDateTime)
        return QVariant();
    return dateVariant(d);
}

void TValueDateTime::SetAsVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        SetAsDouble(NullDateTime);
        return;
    }
    SetAsDouble(variantToDateTime(v).Value());
}

TCompare TValueDateTime::Compare(TValue* val)
{
    // Accepts a date-time of this class or a descendant, a date, or a time; other classes raise
    // EAssertionFailed. A date counts by its day number, so a date-time of 100.25 compared with
    // day 100 gives coLower.
    double other = 0;
    const double mine = GetAsDouble();
    double self = mine;
    if (auto* dt = dynamic_cast<TValueDateTime*>(val); dt && dt->ClassType()->InheritsFrom(ClassType()))
        other = dt->GetAsDouble();
    else if (auto* d = dynamic_cast<TValueDate*>(val))
        other = d->GetAsDateTime().Value();
    else if (auto* t = dynamic_cast<TValueTime*>(val)) {
        // Only the times of day count: the other time moved onto this value's date.
        const double datePart = TDateTime(mine).DatePart();
        const double tp = t->GetAsDateTime().Value();
        // In negative date numbers the time fraction counts away from zero: 06:00 is 0.25, and on
        // day -1 that makes -1.25, so the time is subtracted there.
        other = datePart >= 0 ? datePart + tp : datePart - tp;
    } else
        throw EAssertionFailed(CompareFailText("Values.TValueDate.Compare", val));
    if (std::isnan(self) || std::isnan(other))
        return coLower;
    return self > other ? coLower : (self == other ? coEqual : coHigher);
}

void TValueDateTime::WriteData(QIODevice& stream) { WriteStringToStreamLen(GetAsString(), stream); }

QString TValueDateTime::GetAsStringFmt(const QString& format) { return FormatDateTime(format, GetAsDouble()); }

std::unique_ptr<TValueDateTime> TValueDateTime::CreateAsCopy(TDateTime v)
{
    const double d = v.Value();
    return value_cast<TValueDateTime>(StaticClass()->CreateAsCopy(&d, 8));
}

std::unique_ptr<TValue> TValueDateTime::ClassCreateMinValue(TValueClass cls)
{
    const double d = NullDateTime;
    return cls->CreateAsCopy(&d, 8);
}

std::unique_ptr<TValue> TValueDateTime::ClassCreateMaxValue(TValueClass cls)
{
    const double d = 2958465.9999999884;
    return cls->CreateAsCopy(&d, 8);
}

QString TValueDateTime::ClassFriendlyTypeName() { return QStringLiteral("Datum + Zeit"); }

void TValueDateTime::AssignTo(TPersistent* dest)
{
    if (auto* dt = dynamic_cast<TValueDateTime*>(dest)) {
        dt->SetAsDateTime(GetAsDateTime());
        return;
    }
    if (auto* d = dynamic_cast<TValueDate*>(dest)) {
        d->SetAsDateTime(GetAsDateTime());
        return;
    }
    if (auto* t = dynamic_cast<TValueTime*>(dest)) {
        t->SetAsDateTime(GetAsDateTime());
        return;
    }
    if (auto* f = dynamic_cast<TValueFloat*>(dest)) {
        f->SetValue(GetAsDouble());
        return;
    }
    TValue::AssignTo(dest);
}

QK_DEFINE_CLASS(TValueExtended, "Values")
void TValueExtended::MakeBuffer() { AllocOwn(10); }
void TValueExtended::SetAsVariant(const QVariant& v) { SetAsExtended(variantToFloat(v)); }
bool TValueExtended::ValueIsNaN() { return std::isnan(GetAsExtended()); }
std::unique_ptr<TValueExtended> TValueExtended::CreateAsCopy(Extended v)
{
    return value_cast<TValueExtended>(StaticClass()->CreateAsCopy(&v, 10));
}
std::unique_ptr<TValue> TValueExtended::ClassCreateMinValue(TValueClass cls)
{
    const Extended v = std::numeric_limits<long double>::min();
    return cls->CreateAsCopy(&v, 10);
}
std::unique_ptr<TValue> TValueExtended::ClassCreateMaxValue(TValueClass cls)
{
    const Extended v = std::numeric_limits<long double>::max();
    return cls->CreateAsCopy(&v, 10);
}

QK_DEFINE_CLASS(TValueComp, "Values")
void TValueComp::MakeBuffer() { AllocOwn(8); }
// Rounds half to even before the range check, so 2.5 is stored as 2; a number beyond 64 bits
// raises ERangeError.
void TValueComp::SetValue(Extended v) { SetAsComp(toInt64Checked(roundEven(v))); }
void TValueComp::SetAsVariant(const QVariant& v) { SetValue(variantToFloat(v)); }
QString TValueComp::PlainText() { return FloatToStrNumber(TDecimalNumber::FromInt(GetAsComp()), 2); }
std::unique_ptr<TValueComp> TValueComp::CreateAsCopy(int64_t v)
{
    return value_cast<TValueComp>(StaticClass()->CreateAsCopy(&v, 8));
}
std::unique_ptr<TValue> TValueComp::ClassCreateMinValue(TValueClass cls)
{
    const int64_t v = -std::numeric_limits<int64_t>::max();
    return cls->CreateAsCopy(&v, 8);
}
std::unique_ptr<TValue> TValueComp::ClassCreateMaxValue(TValueClass cls)
{
    const int64_t v = std::numeric_limits<int64_t>::max();
    return cls->CreateAsCopy(&v, 8);
}

QK_DEFINE_CLASS(TValueCurrency, "Values")
void TValueCurrency::MakeBuffer() { AllocOwn(8); }

void TValueCurrency::SetValue(Extended v)
{
    // Scaling comes before rounding, so the amount is rounded to the smallest currency unit and
    // not to a whole number.
    SetAsCurr(Currency::FromRaw(toInt64Checked(roundEven(v * Currency::Scale))));
}

QString TValueCurrency::PlainText() { return FloatToStrNumber(TDecimalNumber::FromCurrency(GetAsCurr()), 2); }

void TValueCurrency::SetAsString(const QString& text)
{
    QString clean = CleanFloat(text).trimmed();
    if (clean.isEmpty()) {
        SetAsCurr(Currency());
        return;
    }
    // The stored form of exact numbers (schema defaults): digits and a decimal exponent, no
    // separator, read the same under every locale.
    static const QRegularExpression exact(QStringLiteral("^([+-]?)([0-9]+)[eE]([+-]?[0-9]{1,3})$"));
    // 12e3 appends three zeros and gives 12000. 12345e-2 sets the point two digits from the end,
    // at index 5 - 2 = 3, and gives 123.45.
    if (const QRegularExpressionMatch m = exact.match(clean); m.hasMatch()) {
        QString digits = m.captured(2);
        const int e = m.captured(3).toInt();
        if (e >= 0)
            digits += QString(e, u'0');
        else {
            // Zeros are put in front until one digit remains before the point: 5e-3 needs 3 - 1 +
            // 1 = 3 zeros, so 0005 becomes 0.005.
            if (digits.size() <= -e)
                digits = QString(-e - digits.size() + 1, u'0') + digits;
            digits.insert(digits.size() + e, u'.');
        }
        clean = m.captured(1) + digits;
    } else if (FormatSettings().DecimalSeparator != u'.') {
        // Amounts are read from their decimal digits; only the user's decimal separator counts.
        if (clean.contains(u'.'))
            floatConvertError(text);
        // With a comma as separator, 12,5 becomes 12.5 here. A point in the input was refused
        // above, because after this step it would pass for the decimal point.
        clean.replace(FormatSettings().DecimalSeparator, u'.');
    }
    Currency c;
    if (!Currency::TryFromString(clean, c))
        floatConvertError(text);
    SetAsCurr(c);
}

QVariant TValueCurrency::GetAsVariant() { return QVariant::fromValue(GetAsCurr()); }

void TValueCurrency::SetAsVariant(const QVariant& v)
{
    // Currency, text and the two integer types are taken over without floating point, which avoids
    // its rounding. Other types are rounded to the currency scale by SetValue.
    if (v.typeId() == QMetaType::fromType<Currency>().id()) {
        SetAsCurr(v.value<Currency>());
        return;
    }
    if (v.typeId() == QMetaType::QString) {
        SetAsString(v.toString());
        return;
    }
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        SetAsCurr(Currency(int64_t(v.toLongLong())));
        return;
    }
    SetValue(variantToFloat(v));
}

// Two currencies share one scale, so their raw integers are in the same order as the amounts and
// need no conversion. Against another float class the comparison is done in Extended.
TCompare TValueCurrency::Compare(TValue* val)
{
    if (auto* c = dynamic_cast<TValueCurrency*>(val)) {
        const int64_t a = GetAsCurr().Raw();
        const int64_t b = c->GetAsCurr().Raw();
        return a > b ? coLower : (a == b ? coEqual : coHigher);
    }
    return TValueFloat::Compare(val);
}

void TValueCurrency::WriteData(QIODevice& stream)
{
    WriteStringToStreamLen(FloatToStrGeneral(TDecimalNumber::FromCurrency(GetAsCurr()), 18), stream);
}

// Between currencies the amount passes unchanged; the float route would scale and round it again.
void TValueCurrency::AssignTo(TPersistent* dest)
{
    if (auto* c = dynamic_cast<TValueCurrency*>(dest)) {
        c->SetAsCurr(GetAsCurr());
        return;
    }
    TValueFloat::AssignTo(dest);
}

std::unique_ptr<TValueCurrency> TValueCurrency::CreateAsCopy(Currency v)
{
    const int64_t raw = v.Raw();
    return value_cast<TValueCurrency>(StaticClass()->CreateAsCopy(&raw, 8));
}
std::unique_ptr<TValue> TValueCurrency::ClassCreateMinValue(TValueClass cls)
{
    const int64_t v = -std::numeric_limits<int64_t>::max();
    return cls->CreateAsCopy(&v, 8);
}
std::unique_ptr<TValue> TValueCurrency::ClassCreateMaxValue(TValueClass cls)
{
    const int64_t v = std::numeric_limits<int64_t>::max();
    return cls->CreateAsCopy(&v, 8);
}

// ---------------------------------------------------------------- dates and times

QK_DEFINE_CLASS(TValueDate, "Values")

void TValueDate::Init(void* dataPtr, int size)
{
    checkFourBytes(size, "Values.TValueDate.Create");
    TValue::Init(dataPtr, size);
}

void TValueDate::MakeBuffer() { AllocOwn(4); }

TDateTime TValueDate::GetAsDateTime()
{
    TSSDate d;
    std::memcpy(&d, GetBuffer(), 4);
    return SSDateToDateTime(d);
}

void TValueDate::SetAsDateTime(TDateTime v)
{
    TSSDate d;
    DateTimeToSSDate(v, d);
    std::memcpy(GetBuffer(), &d, 4);
}

QString TValueDate::GetAsString()
{
    const TDateTime d = GetAsDateTime();
    if (d.Value() == NullDateTime)
        return QString();
    return Formatted(FormatDateTime(FormatSettings().ShortDateFormat, d));
}

void TValueDate::SetAsString(const QString& text)
{
    if (text.isEmpty()) {
        std::memset(GetBuffer(), 0, 4);
        return;
    }
    SetAsDateTime(StrToDate(text));
}

QVariant TValueDate::GetAsVariant()
{
    const TDateTime d = GetAsDateTime();
    if (d.Value() == NullDateTime)
        return QVariant();
    return dateVariant(d);
}

void TValueDate::SetAsVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        std::memset(GetBuffer(), 0, 4);
        return;
    }
    SetAsDateTime(variantToDateTime(v));
}

void TValueDate::SetFormat(const QString& formatStr)
{
    FreeFormat();
    if (!formatStr.isEmpty())
        fFormat = TFormatDateTime::Create(formatStr);
}

TCompare TValueDate::Compare(TValue* val)
{
    // A date-time keeps its time of day here: day 100 compared with 100.25 gives coHigher, not
    // coEqual. A date whose class is not derived from this one's raises EAssertionFailed.
    double other = 0;
    if (auto* d = dynamic_cast<TValueDate*>(val); d && d->ClassType()->InheritsFrom(ClassType()))
        other = d->GetAsDateTime().Value();
    else if (auto* dt = dynamic_cast<TValueDateTime*>(val))
        other = dt->GetAsDouble();
    else
        throw EAssertionFailed(CompareFailText("Values.TValueDate.Compare", val));
    const double self = GetAsDateTime().Value();
    return self > other ? coLower : (self == other ? coEqual : coHigher);
}

QString TValueDate::GetAsStringFmt(const QString& format) { return FormatDateTime(format, GetAsDateTime()); }

void TValueDate::InitAsCopy(const TSSDate& d) { TValue::InitAsCopy(&d, 4); }

std::unique_ptr<TValueDate> TValueDate::CreateAsCopy(const TSSDate& d)
{
    return value_cast<TValueDate>(StaticClass()->CreateAsCopy(&d, 4));
}

std::unique_ptr<TValue> TValueDate::ClassCreateFromStr(TValueClass cls, const QString& text) { return ownFromStr(cls, text); }

std::unique_ptr<TValue> TValueDate::ClassCreateMinValue(TValueClass cls)
{
    const TSSDate d{0, 0, 0};
    return cls->CreateAsCopy(&d, 4);
}

std::unique_ptr<TValue> TValueDate::ClassCreateMaxValue(TValueClass cls)
{
    const TSSDate d{31, 12, 9999};
    return cls->CreateAsCopy(&d, 4);
}

QString TValueDate::ClassFriendlyTypeName() { return QStringLiteral("Datum"); }

QK_DEFINE_CLASS(TValueTime, "Values")

void TValueTime::Init(void* dataPtr, int size)
{
    checkFourBytes(size, "Values.TValueTime.Create");
    TValue::Init(dataPtr, size);
}

void TValueTime::MakeBuffer() { AllocOwn(4); }

TDateTime TValueTime::GetAsDateTime()
{
    TSSTime t;
    std::memcpy(&t, GetBuffer(), 4);
    return SSTimeToDateTime(t);
}

void TValueTime::SetAsDateTime(TDateTime v)
{
    TSSTime t;
    DateTimeToSSTime(v, t);
    std::memcpy(GetBuffer(), &t, 4);
}

// A time has no empty state: zero bytes are shown as an ordinary time, even though empty text also
// stores them.
QString TValueTime::GetAsString() { return Formatted(FormatDateTime(FormatSettings().LongTimeFormat, GetAsDateTime())); }

void TValueTime::SetAsString(const QString& text)
{
    if (text.isEmpty()) {
        std::memset(GetBuffer(), 0, 4);
        return;
    }
    SetAsDateTime(StrToTime(text));
}

// Yields a date-time variant, not a pure time; SetAsVariant cuts the date off again with TimePart.
QVariant TValueTime::GetAsVariant() { return dateVariant(GetAsDateTime()); }

void TValueTime::SetAsVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        std::memset(GetBuffer(), 0, 4);
        return;
    }
    SetAsDateTime(variantToDateTime(v).TimePart());
}

void TValueTime::SetFormat(const QString& formatStr)
{
    FreeFormat();
    if (!formatStr.isEmpty())
        fFormat = TFormatDateTime::Create(formatStr);
}

TCompare TValueTime::Compare(TValue* val)
{
    // From a date-time only the time of day counts, so 06:00 against 100.25 compares 0.25 with
    // 0.25 and gives coEqual.
    double other = 0;
    if (auto* t = dynamic_cast<TValueTime*>(val); t && t->ClassType()->InheritsFrom(ClassType()))
        other = t->GetAsDateTime().Value();
    else if (auto* dt = dynamic_cast<TValueDateTime*>(val))
        other = dt->GetAsDateTime().TimePart();
    else
        throw EAssertionFailed(CompareFailText("Values.TValueDate.Compare", val));
    const double self = GetAsDateTime().Value();
    return self > other ? coLower : (self == other ? coEqual : coHigher);
}

QString TValueTime::GetAsStringFmt(const QString& format) { return FormatDateTime(format, GetAsDateTime()); }

void TValueTime::InitAsCopy(const TSSTime& t) { TValue::InitAsCopy(&t, 4); }

std::unique_ptr<TValueTime> TValueTime::CreateAsCopy(const TSSTime& t)
{
    return value_cast<TValueTime>(StaticClass()->CreateAsCopy(&t, 4));
}

std::unique_ptr<TValue> TValueTime::ClassCreateFromStr(TValueClass cls, const QString& text) { return ownFromStr(cls, text); }

std::unique_ptr<TValue> TValueTime::ClassCreateMinValue(TValueClass cls)
{
    const TSSTime t{0, 0, 0, 0};
    return cls->CreateAsCopy(&t, 4);
}

std::unique_ptr<TValue> TValueTime::ClassCreateMaxValue(TValueClass cls)
{
    const TSSTime t{99, 59, 59, 23};
    return cls->CreateAsCopy(&t, 4);
}

QString TValueTime::ClassFriendlyTypeName() { return QStringLiteral("Zeit"); }

// ---------------------------------------------------------------- texts

QK_DEFINE_CLASS(TValueText, "Values")

QString TValueText::GetAsStringCaseIn()
{
    // fCaseIn makes comparisons ignore case by upper-casing a copy; the stored text does not
    // change. A display format has already been applied by GetAsString and so takes part in the
    // comparison.
    const QString s = GetAsString();
    return fCaseIn ? s.toUpper() : s;
}

QString TValueText::ClassFriendlyTypeName() { return QStringLiteral("Text"); }

// Callers static_cast val to TValueText after this check, so it must come first; null fails it
// too.
void TValueText::CheckText(const char* where, TValue* val) const
{
    if (!isTextValue(val))
        throw EAssertionFailed(CompareFailText(where, val));
}

namespace {

// ACSCompareStr's -1/0/1 turned into the 0/1/2 of this value against the other.
TCompare fromAcs(int r) { return r > 0 ? coLower : (r == 0 ? coEqual : coHigher); }
TCompare fromOrdinal(int r) { return r > 0 ? coLower : (r == 0 ? coEqual : coHigher); }

} // namespace

QK_DEFINE_CLASS(TValueString, "Values")

TValueString::~TValueString()
{
    // The base destructor would delete the block as a byte array, but it is a QString object, so
    // it is released here. Clearing fSize stops the base destructor from freeing it a second time.
    if (fSize < 0)
        ReleaseOwnBuffer();
    fSize = 0;
    fBuffer = nullptr;
}

void TValueString::ReleaseOwnBuffer() { delete reinterpret_cast<QString*>(fBuffer); }

// The block is one heap-allocated QString. The negative SlotSize marks it as owned, so the size
// kept is that of the slot and not the length of the text.
void TValueString::MakeBuffer()
{
    FreeBuffer();
    fBuffer = reinterpret_cast<uint8_t*>(new QString());
    fSize = -SlotSize;
}

// In a bound value the caller's memory must hold a constructed QString, because the slot is read
// and assigned as one.
QString& TValueString::Slot() { return *reinterpret_cast<QString*>(GetBuffer()); }

QString TValueString::GetAsString() { return Formatted(Slot()); }

void TValueString::SetAsString(const QString& text) { Slot() = text; }

QVariant TValueString::GetAsVariant() { return QVariant(GetAsString()); }

void TValueString::SetAsVariant(const QVariant& v) { SetAsString(v.toString()); }

TCompare TValueString::Compare(TValue* val)
{
    CheckText("Values.TValueString.Compare", val);
    return fromAcs(ACSCompareStr(GetAsStringCaseIn(), static_cast<TValueText*>(val)->GetAsStringCaseIn()));
}

void TValueString::Assign(TPersistent* source)
{
    // The wildcard test comes first because such a source is a TValueString too. It hands over
    // just the part before its first wildcard: "ab*" assigns "ab".
    if (auto* w = dynamic_cast<TValueStringWildCard*>(source)) {
        SetAsString(w->GetAsStringWithoutWildCards());
        return;
    }
    // Texts are assigned as strings; the byte copy in TValue::Assign would duplicate the QString's
    // internal pointer without counting the reference.
    if (auto* s = dynamic_cast<TValueString*>(source); s && s->ClassType()->InheritsFrom(ClassType())) {
        SetAsString(s->GetAsString());
        return;
    }
    TValue::Assign(source);
}

void TValueString::InitAsCopy(const QString& str)
{
    MakeBuffer();
    Slot() = str;
}

std::unique_ptr<TValueString> TValueString::CreateAsCopy(const QString& str)
{
    auto v = std::make_unique<TValueString>();
    v->InitAsCopy(str);
    return v;
}

std::unique_ptr<TValue> TValueString::ClassCreateAsCopy(TValueClass cls, const void* p, int n)
{
    // For this class p points to a QString and n is the slot size, not a text length. The string
    // is copied by assignment, which keeps its reference count right; n = 0 means an empty value.
    if (n == 0)
        return cls->CreateEmpty();
    Assert(n == SlotSize);
    std::unique_ptr<TValue> v = cls->Create();
    static_cast<TValueString*>(v.get())->InitAsCopy(p ? *static_cast<const QString*>(p) : QString());
    return v;
}

std::unique_ptr<TValue> TValueString::ClassCreateFromStr(TValueClass cls, const QString& text)
{
    std::unique_ptr<TValue> v = cls->Create();
    // The slot is created first and SetAsString runs after it, so a descendant that overrides
    // SetAsString, such as the wildcard class, can set its extra state.
    static_cast<TValueString*>(v.get())->InitAsCopy(QString());
    v->SetAsString(text);
    return v;
}

std::unique_ptr<TValue> TValueString::ClassCreateMinValue(TValueClass cls) { return cls->CreateFromStr(MinACSString()); }

std::unique_ptr<TValue> TValueString::ClassCreateMaxValue(TValueClass cls) { return cls->CreateFromStr(MaxACSString()); }

QK_DEFINE_CLASS(TValueStringWildCard, "Values")

void TValueStringWildCard::SetAsString(const QString& text)
{
    TValueString::SetAsString(text);
    // Derived anew from the text just set; Compare relies on it to choose between plain and
    // pattern comparison.
    fWildcard = text.contains(u'*') || text.contains(u'?');
}

QString TValueStringWildCard::GetAsStringWithoutWildCards()
{
    // Cuts at the first ?, then at the first * of what remains: "ab*c?d" becomes "ab*c" and then
    // "ab".
    QString s = GetAsString();
    const qsizetype q = s.indexOf(u'?');
    if (q >= 0)
        s.truncate(q);
    const qsizetype a = s.indexOf(u'*');
    if (a >= 0)
        s.truncate(a);
    return s;
}

QString TValueStringWildCard::DropLastAsterik()
{
    QString s = GetAsString();
    if (fWildcard && !s.isEmpty() && s.endsWith(u'*'))
        s.chop(1);
    return s;
}

QString TValueStringWildCard::SubstWildCards(const QString& str)
{
    // Fills the pattern's wildcards from str so that a matching text comes out equal to str.
    // "a?c*" with "abcde" puts b at index 1, then replaces everything from index 3 by "de".
    // Pattern characters after the star are not looked at.
    const QString pattern = GetAsStringCaseIn();
    QString result = pattern;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Where str is too short for a ?, MinACSChar takes the place, so the result ends up longer
        // than str.
        if (pattern[i] == u'?')
            result[i] = i < str.size() ? str[i] : AnsiToChar(MinACSChar);
        else if (pattern[i] == u'*') {
            result = result.left(i) + str.mid(i);
            break;
        }
    }
    return result;
}

QString TValueStringWildCard::SubstWildCards(TValue* val) { return SubstWildCards(val->GetAsString()); }

TCompare TValueStringWildCard::Compare(TValue* val)
{
    auto* wv = dynamic_cast<TValueStringWildCard*>(val);
    const bool otherWild = wv && wv->fWildcard;
    // Without wildcards on either side the plain string comparison applies. Two patterns cannot be
    // compared with one another and raise EAssertionFailed below.
    if (!fWildcard && !otherWild)
        return TValueString::Compare(val);
    CheckText("Values.TValueStringWildcard.Compare", val);
    if (fWildcard && otherWild)
        throw EAssertionFailed(QStringLiteral("Values.TValueStringWildcard.Compare2"));
    const QString mine = GetAsStringCaseIn();
    const QString theirs = static_cast<TValueText*>(val)->GetAsStringCaseIn();
    const QString& pattern = fWildcard ? mine : theirs;
    const QString& other = fWildcard ? theirs : mine;
    const qsizetype a1 = pattern.indexOf(u'*');
    const qsizetype a2 = a1 >= 0 ? pattern.indexOf(u'*', a1 + 1) : -1;
    // Two stars mean a search for the text between the first two: "*bc*" equals "abcd". The
    // outcome is coEqual or coNotEqual, so this branch answers whether the text matches but gives
    // no sorting order.
    if (a2 >= 0) {
        const QString part = pattern.mid(a1 + 1, a2 - a1 - 1);
        return (part.isEmpty() || other.contains(part)) ? coEqual : coNotEqual;
    }
    QString expanded;
    if (fWildcard)
        expanded = SubstWildCards(other);
    else
        expanded = wv->SubstWildCards(other);
    // With at most one star the expanded pattern is ordered like a normal text. This value's side
    // stays first in the call, so coLower and coHigher keep their meaning when val holds the
    // pattern.
    return fWildcard ? fromAcs(ACSCompareStr(expanded, other)) : fromAcs(ACSCompareStr(other, expanded));
}

void TValueStringWildCard::WriteData(QIODevice& stream)
{
    TValueString::WriteData(stream);
    WriteBooleanToStream(fWildcard, stream);
}

// Reads text and flag in the order WriteData wrote them. The flag that SetAsString derived is
// replaced by the stored one.
void TValueStringWildCard::ReadData(QIODevice& stream)
{
    TValueString::ReadData(stream);
    fWildcard = ReadBooleanFromStream(stream);
}

std::unique_ptr<TValueStringWildCard> TValueStringWildCard::CreateAsCopy(const QString& str)
{
    return value_cast<TValueStringWildCard>(StaticClass()->CreateFromStr(str));
}

QK_DEFINE_CLASS(TValueShortString, "Values")

void TValueShortString::MakeBuffer() { AllocOwn(256); }

QString TValueShortString::GetAsString()
{
    // The first byte is the length. It is limited to the block's size less one, so a length byte
    // of 20 in an 11-byte block reads 10 characters and does not run past the end.
    const uint8_t* p = GetBuffer();
    const int n = std::min<int>(p[0], GetSize() - 1);
    return Formatted(AnsiToStr(reinterpret_cast<const char*>(p + 1), n));
}

void TValueShortString::SetAsString(const QString& text)
{
    // The text is cut twice, by characters and again by bytes after conversion, because the byte
    // count must fit into the single length byte.
    const QByteArray ansi = StrToAnsi(text.left(255)).left(255);
    // A block of another size is replaced by an own one of 256 bytes, so from then on a formerly
    // bound value no longer writes to the caller's memory.
    if (GetSize() != 256 || !fBuffer)
        AllocOwn(256);
    uint8_t* p = GetBuffer();
    p[0] = uint8_t(ansi.size());
    std::memcpy(p + 1, ansi.constData(), size_t(ansi.size()));
}

QVariant TValueShortString::GetAsVariant() { return QVariant(GetAsString()); }
void TValueShortString::SetAsVariant(const QVariant& v) { SetAsString(v.toString()); }

TCompare TValueShortString::Compare(TValue* val)
{
    CheckText("Values.TValueShortString.Compare", val);
    return fromAcs(ACSCompareStr(GetAsStringCaseIn(), static_cast<TValueText*>(val)->GetAsStringCaseIn()));
}

std::unique_ptr<TValue> TValueShortString::ClassCreateFromStr(TValueClass cls, const QString& text) { return ownFromStr(cls, text); }

std::unique_ptr<TValue> TValueShortString::ClassCreateMinValue(TValueClass cls) { return cls->CreateFromStr(MinACSString()); }
std::unique_ptr<TValue> TValueShortString::ClassCreateMaxValue(TValueClass cls) { return cls->CreateFromStr(MaxACSString()); }

QK_DEFINE_CLASS(TValueWideString, "Values")

TCompare TValueWideString::Compare(TValue* val)
{
    CheckText("Values.TValueWideString.Compare", val);
    // Compares without regard to case whatever fCaseIn says, and by the rules of the current
    // locale instead of ACSCompareStr, so the order may differ from that of the other text
    // classes.
    QString other;
    if (auto* w = dynamic_cast<TValueWideString*>(val))
        other = w->GetAsWideString();
    else
        other = static_cast<TValueText*>(val)->GetAsStringCaseIn();
    const int r = QString::localeAwareCompare(GetAsWideString().toUpper(), other.toUpper());
    return fromOrdinal(r);
}

void TValueWideString::Assign(TPersistent* source)
{
    if (auto* w = dynamic_cast<TValueStringWildCard*>(source)) {
        SetAsString(w->GetAsStringWithoutWildCards());
        return;
    }
    if (auto* ws = dynamic_cast<TValueWideString*>(source)) {
        SetAsWideString(ws->GetAsWideString());
        return;
    }
    if (auto* t = dynamic_cast<TValueText*>(source)) {
        SetAsString(t->GetAsString());
        return;
    }
    TValue::Assign(source);
}

std::unique_ptr<TValueWideString> TValueWideString::CreateAsCopy(const QString& str)
{
    return value_cast<TValueWideString>(StaticClass()->CreateFromStr(str));
}

// Fixed character fields.
QK_DEFINE_CLASS(TValueChar, "Values")
QK_DEFINE_CLASS(TValueCharUnicode, "Values")
QK_DEFINE_CLASS(TValueCharNull, "Values")
QK_DEFINE_CLASS(TValueCharNullUnicode, "Values")

void TValueChar::MakeBuffer() { AllocOwn(254); }

QString TValueChar::GetAsString()
{
    // Reads fBuffer directly instead of calling GetBuffer, so looking at an empty value does not
    // allocate a block.
    if (!fBuffer || GetSize() == 0)
        return Formatted(QString());
    const int bytes = GetSize();
    const int n = FIsUnicode ? bytes / 2 : bytes;
    if (n > 255)
        rangeError();
    // Only this class's own fill is stripped: a blank-padded field of "AB" and three blanks reads
    // as "AB", and trailing blanks that belong to the text cannot be told from padding. In a
    // zero-padded field blanks at the end are kept.
    const char16_t pad = ZeroPadded() ? 0 : 0x20;
    QString text;
    if (FIsUnicode) {
        std::vector<char16_t> units(static_cast<size_t>(n));
        std::memcpy(units.data(), fBuffer, size_t(n) * 2);
        int len = n;
        while (len > 0 && units[size_t(len - 1)] == pad)
            --len;
        text = QString::fromUtf16(units.data(), len);
    } else {
        int len = n;
        while (len > 0 && fBuffer[len - 1] == uint8_t(pad))
            --len;
        text = AnsiToStr(reinterpret_cast<const char*>(fBuffer), len);
    }
    return Formatted(text);
}

void TValueChar::SetAsString(const QString& text)
{
    // The text is fitted into the fixed block: a shorter one is padded to the end, a longer one is
    // cut without an error. In a 10-byte Unicode block "AB" fills 4 bytes and three padding
    // characters follow, at indexes 2 to 4.
    uint8_t* p = GetBuffer();
    const int size = GetSize();
    const uint8_t fill = ZeroPadded() ? 0 : 0x20;
    if (FIsUnicode) {
        const int textBytes = int(text.size()) * 2;
        if (textBytes < size) {
            std::memcpy(p, text.utf16(), size_t(textBytes));
            const int chars = size / 2;
            for (int i = int(text.size()); i < chars; ++i) {
                const char16_t c = fill;
                std::memcpy(p + i * 2, &c, 2);
            }
        } else
            std::memcpy(p, text.utf16(), size_t(size));
    } else {
        const QByteArray ansi = StrToAnsi(text);
        if (ansi.size() < size) {
            std::memcpy(p, ansi.constData(), size_t(ansi.size()));
            std::memset(p + ansi.size(), fill, size_t(size - ansi.size()));
        } else
            std::memcpy(p, ansi.constData(), size_t(size));
    }
}

QVariant TValueChar::GetAsVariant() { return QVariant(GetAsString()); }
void TValueChar::SetAsVariant(const QVariant& v) { SetAsString(v.toString()); }

TCompare TValueChar::Compare(TValue* val)
{
    CheckText(CompareName(), val);
    const QString a = GetAsStringCaseIn();
    const QString b = static_cast<TValueText*>(val)->GetAsStringCaseIn();
    // The encoding of this value, not of val, chooses the order: ACSCompareStr for ANSI fields,
    // plain code-unit order for Unicode ones.
    if (!FIsUnicode)
        return fromAcs(ACSCompareStr(a, b));
    return fromOrdinal(QString::compare(a, b, Qt::CaseSensitive));
}

// Turns NUL-terminated content of a bound block into blank-padded content: from the first NUL to
// the end everything becomes a blank, so "AB", NUL, "xy" ends as "AB" and three blanks. Own blocks
// have a negative fSize and are left alone.
void TValueChar::BlankString()
{
    if (fSize <= 0 || !fBuffer)
        return;
    if (FIsUnicode) {
        const int n = fSize / 2;
        bool found = false;
        for (int i = 0; i < n; ++i) {
            char16_t c;
            std::memcpy(&c, fBuffer + i * 2, 2);
            if (c == 0)
                found = true;
            if (found) {
                const char16_t blank = 0x20;
                std::memcpy(fBuffer + i * 2, &blank, 2);
            }
        }
    } else {
        auto* z = static_cast<uint8_t*>(std::memchr(fBuffer, 0, size_t(fSize)));
        if (z)
            std::memset(z, 0x20, size_t(fBuffer + fSize - z));
    }
}

// The block gets a NUL after the characters and is len + 1 bytes long. chars itself need not be
// terminated, since it is copied by length.
std::unique_ptr<TValue> TValueChar::CreateAsCopyAnsi(TValueClass cls, const char* chars, int len)
{
    std::unique_ptr<TValue> v = cls->Create();
    static_cast<TValueChar*>(v.get())->FIsUnicode = false;
    QByteArray copy(chars, len);
    copy.append('\0');
    v->InitAsCopy(copy.constData(), len + 1);
    return v;
}

// Like the ANSI version with 2-byte units: three characters give a block of 3 * 2 + 2 = 8 bytes,
// the last two being the NUL.
std::unique_ptr<TValue> TValueChar::CreateAsCopyWide(TValueClass cls, const char16_t* chars, int len)
{
    std::unique_ptr<TValue> v = cls->Create();
    static_cast<TValueChar*>(v.get())->FIsUnicode = true;
    std::vector<char16_t> copy(chars, chars + len);
    copy.push_back(0);
    v->InitAsCopy(copy.data(), len * 2 + 2);
    return v;
}

std::unique_ptr<TValue> TValueChar::ClassCreateFromStr(TValueClass cls, const QString& text)
{
    std::unique_ptr<TValue> v = cls->Create();
    // Empty text leaves the value without a block; a later SetAsString then allocates the default
    // one. Other text gets a Unicode block of exactly its own length without a terminator, and
    // longer text assigned afterwards is cut to that length.
    if (text.isEmpty()) {
        v->InitAsCopy(nullptr, 0);
        return v;
    }
    static_cast<TValueChar*>(v.get())->FIsUnicode = true;
    v->InitAsCopy(text.utf16(), int(text.size()) * 2);
    return v;
}

std::unique_ptr<TValue> TValueChar::ClassCreateMinValue(TValueClass cls)
{
    std::unique_ptr<TValue> v = cls->Create();
    static_cast<TValueChar*>(v.get())->FIsUnicode = false;
    const QByteArray b(255, MinACSChar);
    v->InitAsCopy(b.constData(), 255);
    return v;
}

std::unique_ptr<TValue> TValueChar::ClassCreateMaxValue(TValueClass cls)
{
    std::unique_ptr<TValue> v = cls->Create();
    static_cast<TValueChar*>(v.get())->FIsUnicode = false;
    const QByteArray b(255, MaxACSChar);
    v->InitAsCopy(b.constData(), 255);
    return v;
}

// ---------------------------------------------------------------- byte values

QK_DEFINE_CLASS(TValueBLOB, "Values")
QK_DEFINE_CLASS(TValueNote, "Values")
QK_DEFINE_CLASS(TValueLVar, "Values")

void TValueBLOB::Init(void* dataPtr, int size)
{
    TValue::Init(dataPtr, size);
    fMaxSize = size;
    fBoundBuf = true;
}

void TValueBLOB::InitMaxSize(void* dataPtr, int size, int maxSize)
{
    if (size > maxSize)
        throw EAssertionFailed(QStringLiteral("Values.TValueBLOB.CreateMaxSize"));
    // Init sets fMaxSize to size, so the real maximum has to be stored after it.
    Init(dataPtr, size);
    fMaxSize = maxSize;
}

void TValueBLOB::MakeBuffer()
{
    // An own block is not marked as bound, so StoreBytes replaces it by one of the right length
    // instead of filling it up.
    AllocOwn(1024);
    fMaxSize = 1024;
    fBoundBuf = false;
}

// The larger of content length and maximum, because fSize shrinks with shorter content while the
// memory behind it stays.
int TValueBLOB::Capacity() const { return std::max(GetSize(), int(fMaxSize)); }

QByteArray TValueBLOB::GetAsBytes()
{
    // Without a block the result is empty and none is created. Binary content is returned with its
    // trailing blanks and zeros, which may be data there.
    if (!fBuffer)
        return QByteArray();
    QByteArray b(reinterpret_cast<const char*>(fBuffer), GetSize());
    if (!FBinary) {
        // A text never written is zero-filled, one written is blank-filled: neither fill is text.
        qsizetype n = b.size();
        while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\0'))
            --n;
        b.truncate(n);
    }
    return b;
}

QString TValueBLOB::GetAsString()
{
    if (!fBuffer)
        return Formatted(QString());
    QByteArray b(reinterpret_cast<const char*>(fBuffer), GetSize());
    if (!FBinary) {
        // A text never written is zero-filled, one written is blank-filled: neither fill is text.
        qsizetype n = b.size();
        while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\0'))
            --n;
        b.truncate(n);
    }
    return Formatted(AnsiToStr(b));
}

void TValueBLOB::StoreBytes(const QByteArray& bytes, char fill)
{
    // Bound memory cannot grow: content beyond the capacity is cut, the unused rest is filled, and
    // fSize becomes the stored length. With room for 10 bytes, storing 4 copies 4, fills 6 and
    // sets fSize to 4; the next call may still use all 10 because fMaxSize is kept.
    if (fBoundBuf || !fBuffer) {
        const int cap = fBuffer ? Capacity() : 0;
        const int n = std::min<int>(cap, int(bytes.size()));
        if (n > 0)
            std::memcpy(fBuffer, bytes.constData(), size_t(n));
        if (cap > n)
            std::memset(fBuffer + n, fill, size_t(cap - n));
        if (fBuffer)
            fSize = n;
        return;
    }
    AllocOwn(int(bytes.size()));
    if (!bytes.isEmpty())
        std::memcpy(fBuffer, bytes.constData(), size_t(bytes.size()));
}

void TValueBLOB::SetAsString(const QString& text) { StoreBytes(StrToAnsi(text), FBinary ? '\0' : ' '); }

void TValueBLOB::SetAsBytes(const QByteArray& bytes)
{
    // From here on the value counts as binary, so trailing blanks and zeros are kept when it is
    // read.
    FBinary = true;
    StoreBytes(bytes, '\0');
}

QVariant TValueBLOB::GetAsVariant() { return QVariant(GetAsBytes()); }

void TValueBLOB::SetAsVariant(const QVariant& v) { SetAsBytes(v.toByteArray()); }

TCompare TValueBLOB::Compare(TValue* val)
{
    TValue::Compare(val);
    return fromOrdinal(QString::compare(GetAsString(), val->GetAsString(), Qt::CaseSensitive));
}

void TValueBLOB::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TValueBLOB*>(source);
    if (!src || !src->ClassType()->InheritsFrom(ClassType()))
        throw EAssertionFailed(QStringLiteral("Values.TValueBLOB.Assign"));
    const int n = src->GetSize();
    // The bytes are copied out first because AllocOwn below may delete memory the source is bound
    // to.
    const QByteArray bytes = src->fBuffer ? QByteArray(reinterpret_cast<const char*>(src->fBuffer), n) : QByteArray();
    if (fBuffer && n == GetSize()) {
        if (n > 0)
            std::memmove(fBuffer, bytes.constData(), size_t(n));
        return;
    }
    if (fBoundBuf && fBuffer) {
        // Content too long for the bound memory takes the text route, where StoreBytes cuts it to
        // the capacity.
        if (n > fMaxSize) {
            SetAsString(src->GetAsString());
            return;
        }
        const int cap = Capacity();
        if (n > 0)
            std::memcpy(fBuffer, bytes.constData(), size_t(n));
        if (cap > n)
            std::memset(fBuffer + n, 0, size_t(cap - n));
        fSize = n;
        return;
    }
    AllocOwn(n);
    if (n > 0)
        std::memcpy(fBuffer, bytes.constData(), size_t(n));
}

std::unique_ptr<TValue> TValueBLOB::CreateFromAnsiStr(TValueClass cls, const QByteArray& ansi)
{
    std::unique_ptr<TValue> v = cls->Create();
    v->InitAsCopy(ansi.constData(), int(ansi.size()));
    return v;
}

std::unique_ptr<TValue> TValueBLOB::CreateFromBytes(TValueClass cls, const QByteArray& bytes)
{
    std::unique_ptr<TValue> v = cls->Create();
    // The flag makes readers keep trailing blanks and zeros; CreateFromAnsiStr leaves it at the
    // class default.
    static_cast<TValueBLOB*>(v.get())->FBinary = true;
    v->InitAsCopy(bytes.constData(), int(bytes.size()));
    return v;
}

std::unique_ptr<TValue> TValueBLOB::ClassCreateFromStr(TValueClass cls, const QString& text)
{
    return CreateFromAnsiStr(cls, StrToAnsi(text));
}

std::unique_ptr<TValue> TValueBLOB::ClassCreateMinValue(TValueClass cls) { return cls->CreateFromStr(MinString()); }
std::unique_ptr<TValue> TValueBLOB::ClassCreateMaxValue(TValueClass cls) { return cls->CreateFromStr(MaxString()); }

std::unique_ptr<TValue> TValueBLOB::ClassCreateMaxSize(TValueClass cls, void* p, int n, int m)
{
    if (n > m)
        throw EAssertionFailed(QStringLiteral("Values.TValueBLOB.CreateMaxSize"));
    std::unique_ptr<TValue> v = cls->Create();
    static_cast<TValueBLOB*>(v.get())->InitMaxSize(p, n, m);
    return v;
}

QString TValueBLOB::ClassFriendlyTypeName() { return QStringLiteral("BLOB"); }
QString TValueNote::ClassFriendlyTypeName() { return QStringLiteral("NOTE"); }
QString TValueLVar::ClassFriendlyTypeName() { return QStringLiteral("LVAR"); }

// ---------------------------------------------------------------- TValueList

TValueList::TValueList(TValueClass itemClass)
    : m_itemClass(itemClass)
{
}

TValueList::~TValueList() { Clear(); }

void TValueList::Clear()
{
    for (TValue* v : m_items)
        delete v;
    m_items.clear();
}

void TValueList::Check(TValue* value) const
{
    if (value && m_itemClass && !value->ClassType()->InheritsFrom(m_itemClass))
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
}

TValue* TValueList::Get(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return m_items[size_t(index)];
}

// Get is called for its bounds check alone. The replaced value is not deleted, so the caller has
// to fetch it beforehand if it is to be freed. Null is allowed here, unlike in Add and Insert.
void TValueList::Put(int index, TValue* value)
{
    Get(index);
    Check(value);
    m_items[size_t(index)] = value;
}

// The list owns value from here on and deletes it in Clear. If a check throws, ownership has not
// passed and value is still the caller's.
int TValueList::Add(TValue* value)
{
    Assert(value != nullptr);
    Check(value);
    m_items.push_back(value);
    return Count() - 1;
}

void TValueList::Insert(int index, TValue* value)
{
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    Assert(value != nullptr);
    Check(value);
    m_items.insert(m_items.begin() + index, value);
}

// Ownership of the last value goes to the caller, since the list no longer holds it; an empty list
// gives null.
TValue* TValueList::Pop()
{
    if (m_items.empty())
        return nullptr;
    TValue* v = m_items.back();
    m_items.pop_back();
    return v;
}

// ---------------------------------------------------------------- routines

TCompare CompareValues(TValue* a, TValue* b, bool caseIn, bool descending)
{
    // The flag is set on the values themselves and stays set after the call, so later comparisons
    // of these objects ignore case too. If a is a text, b has to be one as well.
    if (caseIn) {
        if (auto* ta = dynamic_cast<TValueText*>(a)) {
            auto* tb = dynamic_cast<TValueText*>(b);
            Assert(tb != nullptr, QStringLiteral("Values.CompareValues"));
            ta->fCaseIn = true;
            tb->fCaseIn = true;
        }
    }
    // Descending order swaps the operands instead of inverting the result, so coEqual and
    // coNotEqual need no special treatment; the Compare of b then decides which classes are
    // acceptable.
    return descending ? b->Compare(a) : a->Compare(b);
}

// Puts the value classes into the registry, where FindClass looks up the names that streams
// contain; a class to be created from its stored name has to be registered. The static local makes
// later calls do nothing.
void RegisterValueClasses()
{
    static const bool done = [] {
        for (const TClassInfo* c : std::initializer_list<const TClassInfo*>{
                 static_cast<const TClassInfo*>(TValue::StaticClass()), TValueOrd::StaticClass(),
                 TValueLongint::StaticClass(), TValueSmallint::StaticClass(), TValueWord::StaticClass(),
                 TValueShortint::StaticClass(), TValueByte::StaticClass(), TValueInteger::StaticClass(),
                 TValueCardinal::StaticClass(), TValueEnum::StaticClass(), TValueBoolean::StaticClass(),
                 TValueFloat::StaticClass(), TValueSingle::StaticClass(), TValueDouble::StaticClass(),
                 TValueDateTime::StaticClass(), TValueExtended::StaticClass(), TValueComp::StaticClass(),
                 TValueCurrency::StaticClass(), TValueString::StaticClass(), TValueStringWildCard::StaticClass(),
                 TValueShortString::StaticClass(), TValueChar::StaticClass(), TValueDate::StaticClass(),
                 TValueTime::StaticClass()})
            RegisterClass(c);
        return true;
    }();
    (void)done;
}

namespace {
// Runs the registration during static initialisation. Other static initialisers that need the
// classes can call RegisterValueClasses themselves, as the order between source files is not
// fixed.
const bool registered = (RegisterValueClasses(), true);
}
