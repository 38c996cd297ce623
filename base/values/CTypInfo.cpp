/*
 * Describes types and properties at run time and moves property values between objects and typed
 * TValue objects. TCTypeInfo looks properties up through TypInfoProxy, which leaves out names
 * hidden for a class and adds pseudo properties, and wraps each hit in a TCPropInfo that reads and
 * writes it. TCPropInfoChain resolves a dotted path into a list of such descriptions, then walks
 * from a root instance to the object owning the last property, if wanted through a tree of
 * TPropCache objects. Hidden names, path translations and the record offset routine are global
 * state and affect lookups made after they are set.
 */
#include "base/values/CTypInfo.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int noRecordData(const TClassInfo*) { return -1; }

// A static inside the function is built on first use, so names can be registered while other
// global objects are still being constructed.
QHash<const TClassInfo*, QStringList>& hiddenProps()
{
    static QHash<const TClassInfo*, QStringList> h;
    return h;
}

// Kept in the order of adding, because SetPropNameSafe applies the first entry that matches.
std::vector<std::pair<QString, QString>>& translations()
{
    static std::vector<std::pair<QString, QString>> t;
    return t;
}

// Indexed directly by TTypeKind, so the order has to follow that enumeration; entry 0 also serves
// for a missing type.
const char* const kKindNames[] = {"Unknown", "Integer", "Char", "Enumeration", "Float", "String", "Set",
                                  "Class", "Method", "WChar", "LString", "LWString", "Variant", "Array",
                                  "Record", "Interface", "Int64", "DynArray", "UString", "ClassRef",
                                  "Pointer", "Procedure"};

bool ordKind(TTypeKind k) { return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkWChar; }

// Being noreturn, it lets the getters below go on to use the type info without a branch for the
// wrong kind.
[[noreturn]] void fail(const char* text) { throw EAssertionFailed(QString::fromLatin1(text)); }

// Only the exact class is looked up, not its ancestors: a name hidden for a base class stays
// visible when the lookup starts from a derived one.
bool isHidden(const TClassInfo* cls, const QString& name)
{
    auto it = hiddenProps().constFind(cls);
    return it != hiddenProps().constEnd() && it->contains(name);
}

} // namespace

// Starts with a routine that answers -1, so PropOffset can call it without a null check and
// reports no offset until a record layer puts in its own.
int (*GetRecDataOffset)(const TClassInfo* cls) = &noRecordData;

// ---------------------------------------------------------------- TCInfoBase

TCInfoBase::~TCInfoBase() = default;

QString TCInfoBase::GetTypeName() const { return GetTypeInfo() ? GetTypeInfo()->Name : QString(); }

// Integers and floats are named after their storage form instead of their kind: an integer type
// stored as otUByte gives "Byte", not "Integer". Both local tables are indexed by the enumeration
// value and must keep its order.
QString TCInfoBase::GetKindStr() const
{
    PTypeInfo t = GetTypeInfo();
    if (!t)
        return QString::fromLatin1(kKindNames[0]);
    if (t->Kind == tkInteger) {
        static const char* const ord[] = {"ShortInt", "Byte", "SmallInt", "Word", "Longint", "Longword"};
        return QString::fromLatin1(ord[t->OrdType]);
    }
    if (t->Kind == tkFloat) {
        static const char* const fl[] = {"Single", "Double", "Extended", "Comp", "Currency"};
        return QString::fromLatin1(fl[t->FloatType]);
    }
    return QString::fromLatin1(kKindNames[t->Kind]);
}

// Size in bytes of the stored value. A missing type and kinds without a fixed size here, such as
// long strings and classes, give 0.
int TCInfoBase::GetSize() const
{
    PTypeInfo t = GetTypeInfo();
    if (!t)
        return 0;
    switch (t->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar:
        // Relies on TOrdType being ordered by width, the signed and unsigned form of each side by
        // side: up to otUByte is 1 byte, up to otUWord 2, the rest 4.
        return (t->OrdType <= otUByte) ? 1 : (t->OrdType <= otUWord ? 2 : 4);
    case tkFloat:
        // Extended counts its 10 significant bytes, not sizeof(long double), which may include
        // padding; CreateValue copies the same 10. Double, Comp and Currency take 8.
        return t->FloatType == ftSingle ? 4 : (t->FloatType == ftExtended ? 10 : 8);
    case tkString:
        return t->MaxLength;
    default:
        return 0;
    }
}

// Sets are let in besides the ordinal kinds, because GetSize derives their width from OrdType too.
// They still have no minimum or maximum here.
TOrdType TCInfoBase::GetOrdType() const
{
    const TTypeKind k = GetKind();
    if (!ordKind(k) && k != tkSet)
        fail("CTypeInfo.TCInfoBase.GetOrdType");
    return GetTypeInfo()->OrdType;
}

int64_t TCInfoBase::GetMinValue() const
{
    if (!ordKind(GetKind()))
        fail("CTypeInfo.TCInfoBase.GetMinValue");
    return GetTypeInfo()->MinValue;
}

int64_t TCInfoBase::GetMaxValue() const
{
    if (!ordKind(GetKind()))
        fail("CTypeInfo.TCInfoBase.GetMaxValue");
    return GetTypeInfo()->MaxValue;
}

PTypeInfo TCInfoBase::GetBaseType() const
{
    if (GetKind() != tkEnumeration)
        fail("CTypeInfo.TCInfoBase.GetBaseType");
    // An enumeration without a base type is its own base, so the result is not null.
    return GetTypeInfo()->BaseType ? GetTypeInfo()->BaseType : GetTypeInfo();
}

// The range is checked against the type itself, while the names come from its base. For a subrange
// 1..2 of a base starting at 0 with names A, B, C, the value 2 gives index 2 and so "C". A value
// the base has no name for comes back as its number.
QString TCInfoBase::GetNameList(int32_t val) const
{
    if (GetKind() != tkEnumeration)
        fail("CTypeInfo.TCInfoBase.GetNameList 1");
    PTypeInfo t = GetTypeInfo();
    if (val < t->MinValue)
        fail("CTypeInfo.TCInfoBase.GetNameList 2");
    if (val > t->MaxValue)
        fail("CTypeInfo.TCInfoBase.GetNameList 3");
    PTypeInfo base = t->BaseType ? t->BaseType : t;
    const qsizetype i = qsizetype(val - base->MinValue);
    return i >= 0 && i < base->NameList.size() ? base->NameList[i] : QString::number(val);
}

PTypeInfo TCInfoBase::GetCompType() const
{
    if (GetKind() != tkSet)
        fail("CTypeInfo.TCInfoBase.GetCompType");
    return GetTypeInfo()->CompType;
}

TFloatType TCInfoBase::GetFloatType() const
{
    if (GetKind() != tkFloat)
        fail("CTypeInfo.TCInfoBase.GetFloatType");
    return GetTypeInfo()->FloatType;
}

int TCInfoBase::GetMaxLength() const
{
    if (GetKind() != tkString)
        fail("CTypeInfo.TCInfoBase.GetMaxLength");
    return GetTypeInfo()->MaxLength;
}

const TClassInfo* TCInfoBase::GetClassType() const
{
    if (GetKind() != tkClass)
        fail("CTypeInfo.TCInfoBase.GetClassType");
    return GetTypeInfo()->ClassType;
}

PTypeInfo TCInfoBase::GetParentInfo() const
{
    if (GetKind() != tkClass)
        fail("CTypeInfo.TCInfoBase.GetParentInfo");
    const TClassInfo* c = GetTypeInfo()->ClassType;
    // A class without a parent has no parent info, so null marks the top of the hierarchy.
    return c && c->ClassParent() ? c->ClassParent()->ClassInfo() : nullptr;
}

// Counts the class's PropList alone: hidden properties are included and pseudo properties are not,
// so the number can differ from the length of CreatePropInfoList.
int TCInfoBase::GetPropCount() const
{
    if (GetKind() != tkClass)
        fail("CTypeInfo.TCInfoBase.GetPropCount");
    const TClassInfo* c = GetTypeInfo()->ClassType;
    return c ? int(c->PropList().size()) : 0;
}

QString TCInfoBase::GetUnitNameOfType() const
{
    if (GetKind() != tkClass)
        fail("CTypeInfo.TCInfoBase.GetUnitName");
    return GetTypeInfo()->UnitName;
}

TMethodKind TCInfoBase::GetMethodKind() const
{
    if (GetKind() != tkMethod)
        fail("CTypeInfo.TCInfoBase.GetMethodKind");
    return GetTypeInfo()->MethodKind;
}

int TCInfoBase::GetParamCount() const
{
    if (GetKind() != tkMethod)
        fail("CTypeInfo.TCInfoBase.GetParamCount");
    return GetTypeInfo()->ParamCount;
}

// One line of readable text per type, for example "Byte = Byte (Min = 0 Max = 255)" for a type of
// that name stored as otUByte. Unlike most getters here it accepts every kind and gives an empty
// text for a missing type.
QString TCInfoBase::GetInfoStr() const
{
    PTypeInfo t = GetTypeInfo();
    if (!t)
        return QString();
    switch (t->Kind) {
    case tkInteger:
        return QStringLiteral("%1 = %2 (Min = %3 Max = %4)").arg(t->Name, GetKindStr()).arg(t->MinValue).arg(t->MaxValue);
    case tkChar:
        return QStringLiteral("%1 = %2 (Min = %3 Max = %4)")
            .arg(t->Name, GetKindStr(), QString(QChar(char16_t(t->MinValue))), QString(QChar(char16_t(t->MaxValue))));
    case tkEnumeration: {
        QStringList names;
        // The 64-bit counter cannot wrap when MaxValue is the largest 32-bit number.
        for (int64_t i = t->MinValue; i <= t->MaxValue; ++i)
            names << GetNameList(int32_t(i));
        return t->Name + QStringLiteral(" = (") + names.join(QStringLiteral(", ")) + u')';
    }
    case tkFloat:
        return t->Name + QStringLiteral(" = ") + GetKindStr();
    case tkSet: {
        QStringList names;
        if (PTypeInfo c = t->CompType)
            for (int64_t i = c->MinValue; i <= c->MaxValue && i - c->MinValue < c->NameList.size(); ++i)
                names << c->NameList[qsizetype(i - c->MinValue)];
        return t->Name + QStringLiteral(" = [") + names.join(QStringLiteral(", ")) + u']';
    }
    case tkClass:
        return t->Name + QStringLiteral(" in ") + t->UnitName;
    case tkWChar:
        // Wide characters are shown as codes of at least four hexadecimal digits, so 0 to 65535
        // reads "$0000" and "$ffff".
        return QStringLiteral("%1 = %2 (Min = $%3 Max = $%4)")
            .arg(t->Name, GetKindStr())
            .arg(t->MinValue, 4, 16, QLatin1Char('0'))
            .arg(t->MaxValue, 4, 16, QLatin1Char('0'));
    default:
        return t->Name;
    }
}

// Chooses the value class that CreateValue builds. Where several types share one storage form the
// type name decides, with exact spelling: "Integer", "Boolean" and "TDateTime" get their own
// classes, and any other name gets the general one. Null means that the type has no value class.
TValueClass TCInfoBase::GetValueClass() const
{
    PTypeInfo t = GetTypeInfo();
    if (!t)
        return nullptr;
    switch (t->Kind) {
    case tkInteger:
        switch (t->OrdType) {
        case otSByte: return TValueShortint::StaticClass();
        case otUByte: return TValueByte::StaticClass();
        case otSWord: return TValueSmallint::StaticClass();
        case otUWord: return TValueWord::StaticClass();
        case otULong: return TValueCardinal::StaticClass();
        case otSLong:
            return t->Name == QLatin1String("Integer") ? static_cast<TValueClass>(TValueInteger::StaticClass())
                                                       : TValueLongint::StaticClass();
        }
        return nullptr;
    // A relation is carried as a number, which matches CreateValue reading it through GetOrdProp.
    case tkClass: return TValueLongint::StaticClass();
    case tkChar:
    case tkWChar: return TValueChar::StaticClass();
    case tkEnumeration:
        return t->Name == QLatin1String("Boolean") ? static_cast<TValueClass>(TValueBoolean::StaticClass())
                                                   : TValueEnum::StaticClass();
    case tkFloat:
        switch (t->FloatType) {
        case ftSingle: return TValueSingle::StaticClass();
        case ftExtended: return TValueExtended::StaticClass();
        case ftComp: return TValueComp::StaticClass();
        case ftCurr: return TValueCurrency::StaticClass();
        case ftDouble:
            return t->Name == QLatin1String("TDateTime") ? static_cast<TValueClass>(TValueDateTime::StaticClass())
                                                         : TValueDouble::StaticClass();
        }
        return nullptr;
    case tkString:
    case tkLString:
    case tkUString: return TValueString::StaticClass();
    case tkLWString: return TValueWideString::StaticClass();
    case tkDynArray:
        // Only arrays of unsigned bytes count as binary data; other element types have no value
        // class.
        if (t->ElType && t->ElType->Kind == tkInteger && t->ElType->OrdType == otUByte)
            return TValueBLOB::StaticClass();
        return nullptr;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- TCTypeInfo

TCTypeInfo::TCTypeInfo(const TClassInfo* cls)
    : fTypeInfo(cls ? cls->ClassInfo() : nullptr)
{
}

TCTypeInfo::TCTypeInfo(PTypeInfo typeInfo)
    : fTypeInfo(typeInfo)
{
}

std::unique_ptr<TCTypeInfo> TCTypeInfo::CreateFromTypeInfo(PTypeInfo typeInfo) { return std::make_unique<TCTypeInfo>(typeInfo); }

// A type that is no class raises, while an unknown or hidden name returns null, so callers have to
// test the result.
std::unique_ptr<TCPropInfo> TCTypeInfo::CreatePropInfo(const QString& propName) const
{
    if (GetKind() != tkClass)
        fail("CTypInfo.TCTypeInfo.CreatePropInfo 1");
    const TClassInfo* cls = fTypeInfo->ClassType;
    const TPropInfo* pi = TypInfoProxy::GetPropInfo(cls, propName);
    if (!pi)
        return nullptr;
    return std::make_unique<TCPropInfo>(cls, pi);
}

// Other than CreatePropInfo, a type that is no class does not raise but gives an empty list. The
// result is never null.
std::unique_ptr<TCPropList> TCTypeInfo::CreatePropInfoList(TTypeKinds typeKinds) const
{
    auto list = std::make_unique<TCPropList>();
    if (GetKind() != tkClass || !fTypeInfo->ClassType)
        return list;
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(fTypeInfo->ClassType, typeKinds, &props);
    for (const TPropInfo* p : props)
        list->Add(std::make_unique<TCPropInfo>(fTypeInfo->ClassType, p));
    return list;
}

// Numbers the methods of the whole class hierarchy in one sequence, root class first, and finds
// the entry for an index. The table is built on the first call and kept. With 2, 0 and 3 own
// methods from root to leaf, fOffsetList becomes 0, -1, 2, 5; index 3 then falls in the third
// level as its entry 3 - 2 = 1. Null for an index out of range or a type that is no class.
const TMethodEntry* TCTypeInfo::MethodAt(int index) const
{
    const TClassInfo* cls = GetKind() == tkClass ? fTypeInfo->ClassType : nullptr;
    if (!cls)
        return nullptr;
    if (fOffsetList.empty()) {
        std::vector<const TClassInfo*> chain;
        // Inserting at the front turns the walk from child to parent into root-first order, so
        // inherited methods keep their indexes in derived classes.
        for (const TClassInfo* c = cls; c; c = c->ClassParent())
            chain.insert(chain.begin(), c);
        int total = 0;
        for (const TClassInfo* c : chain) {
            const int n = int(c->OwnMethods().size());
            fOffsetList.push_back(n > 0 ? total : -1);
            fLevels.push_back(c);
            total += n;
        }
        // The extra last element is the total, which makes fOffsetList one longer than fLevels;
        // GetMethodCount reads it.
        fOffsetList.push_back(total);
    }
    const int total = fOffsetList.back();
    if (index < 0 || index >= total)
        return nullptr;
    // From the most derived level down, the first start at or below the index belongs to the level
    // holding it; -1 marks levels without own methods.
    for (int level = int(fLevels.size()) - 1; level >= 0; --level) {
        const int first = fOffsetList[size_t(level)];
        if (first != -1 && first <= index)
            return &fLevels[size_t(level)]->OwnMethods()[size_t(index - first)];
    }
    return nullptr;
}

int TCTypeInfo::GetMethodCount() const
{
    // Called only for its effect of building the table. Without it the count would be 0 until some
    // method had been looked up.
    MethodAt(0);
    return fOffsetList.empty() ? 0 : fOffsetList.back();
}

QString TCTypeInfo::GetMethodName(int index) const
{
    const TMethodEntry* m = MethodAt(index);
    return m ? m->Name : QString();
}

void (*TCTypeInfo::GetMethodAddrByIdx(int index) const)(void*)
{
    const TMethodEntry* m = MethodAt(index);
    return m ? m->Code : nullptr;
}

void (*TCTypeInfo::GetMethodAddrByName(const QString& name) const)(void*)
{
    // Counting down from the highest index meets derived classes first, so a method declared again
    // in a descendant wins over the inherited one. The name has to match in case.
    for (int i = GetMethodCount() - 1; i >= 0; --i) {
        const TMethodEntry* m = MethodAt(i);
        if (m && m->Name == name)
            return m->Code;
    }
    return nullptr;
}

// Calls a method without arguments. An index out of range or a null instance does nothing.
void TCTypeInfo::CallByIdx(TInstance instance, int index) const
{
    const TMethodEntry* m = MethodAt(index);
    if (!m || !instance)
        return;
    // For a QObject the call goes by name through Qt's meta-object, so the method must be a slot
    // or invokable there, and Code is not used. The direct connection runs it in the calling
    // thread before this returns.
    if (QObject* q = instance.AsQObject())
        QMetaObject::invokeMethod(q, m->Name.toLatin1().constData(), Qt::DirectConnection);
    else if (m->Code)
        m->Code(instance.Ptr);
}

// The result tells whether the name exists, not whether something ran: with a null instance a
// known name still gives true.
bool TCTypeInfo::CallByName(TInstance instance, const QString& name) const
{
    for (int i = GetMethodCount() - 1; i >= 0; --i) {
        const TMethodEntry* m = MethodAt(i);
        if (m && m->Name == name) {
            CallByIdx(instance, i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- TCPropInfo

TCPropInfo::TCPropInfo(const TClassInfo* cls, const TPropInfo* propInfo)
    : FClass(cls)
    , fPropInfo(propInfo)
{
    // The inline accessors dereference the description without checking, so a null one has to be
    // stopped here.
    Assert(propInfo != nullptr);
}

std::unique_ptr<TCPropInfo> TCPropInfo::CreateFromPropInfo(const TClassInfo* cls, const TPropInfo* propInfo)
{
    return std::make_unique<TCPropInfo>(cls, propInfo);
}

Currency TCPropInfo::GetCurrProp(TInstance inst) const { return TypInfoProxy::GetCurrProp(inst, fPropInfo); }
void TCPropInfo::SetCurrProp(TInstance inst, Currency v) const { TypInfoProxy::SetCurrProp(inst, fPropInfo, v); }

std::unique_ptr<TCTypeInfo> TCPropInfo::CreateTypeInfo() const { return std::make_unique<TCTypeInfo>(fPropInfo->PropType); }

// The field offset counts from the start of the record buffer, so the buffer's place in the object
// is added: a buffer at 48 and a field at 12 give 60. If either is missing the answer is -1.
int TCPropInfo::PropOffset() const
{
    const int rec = GetRecDataOffset(FClass);
    return (rec >= 0 && fPropInfo->FieldOffset >= 0) ? rec + fPropInfo->FieldOffset : -1;
}

int TCPropInfo::FieldOffset() const { return fPropInfo->FieldOffset >= 0 ? fPropInfo->FieldOffset : -1; }

// Reads the property in the form its value class stores and hands the caller a new value. The byte
// counts passed to CreateAsCopy must fit the class GetValueClass chose. A property without a
// getter raises.
std::unique_ptr<TValue> TCPropInfo::CreateValue(TInstance instance) const
{
    if (GetNoRead())
        fail("CTypInfo.TCPropInfo.CreateValue");
    TValueClass vc = GetValueClass();
    switch (GetKind()) {
    case tkInteger:
    case tkClass: {
        const int32_t n = int32_t(GetOrdProp(instance));
        return vc->CreateAsCopy(&n, 4);
    }
    case tkChar:
    case tkWChar: {
        // Both character kinds are passed as one 16-bit unit, since they share TValueChar.
        const uint16_t code = uint16_t(GetOrdProp(instance));
        return vc->CreateAsCopy(&code, 2);
    }
    case tkEnumeration: {
        const int32_t n = int32_t(GetOrdProp(instance));
        std::unique_ptr<TValue> v = vc->CreateAsCopy(&n, 4);
        // The copied number alone does not say which enumeration it belongs to, so the type is
        // added. The cast requires that both classes GetValueClass gives for enumerations,
        // TValueBoolean included, are TValueEnum or derived from it.
        static_cast<TValueEnum*>(v.get())->SetTypeInfo(fPropInfo->PropType);
        return v;
    }
    case tkFloat:
        switch (GetFloatType()) {
        case ftCurr: {
            // Currency travels as its raw 64-bit integer and so avoids rounding through a floating
            // type.
            const int64_t raw = GetCurrProp(instance).Raw();
            return vc->CreateAsCopy(&raw, 8);
        }
        case ftSingle: {
            const float f = float(GetFloatProp(instance));
            return vc->CreateAsCopy(&f, 4);
        }
        case ftDouble: {
            const double d = double(GetFloatProp(instance));
            return vc->CreateAsCopy(&d, 8);
        }
        case ftExtended: {
            const Extended e = GetFloatProp(instance);
            return vc->CreateAsCopy(&e, 10);
        }
        case ftComp: {
            // Comp holds whole numbers. In the default rounding mode halves go to the even
            // neighbour: 2.5 gives 2 and 3.5 gives 4.
            const Extended e = std::nearbyintl(GetFloatProp(instance));
            // Converting a float outside the int64_t range is undefined, so it is checked first.
            // The negated form also catches NaN, for which both comparisons are false. Both bounds
            // are exclusive.
            if (!(e > -9223372036854775808.0L && e < 9223372036854775808.0L))
                throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
            const int64_t n = int64_t(e);
            return vc->CreateAsCopy(&n, 8);
        }
        }
        return nullptr;
    case tkString:
    case tkLString:
    case tkUString:
        return vc->CreateFromStr(GetStrProp(instance));
    case tkLWString:
        return vc->CreateFromStr(GetWideStrProp(instance));
    case tkDynArray:
        // An array of other elements has a null value class and is stopped here, before the class
        // is used.
        Assert(vc == TValueBLOB::StaticClass());
        return TValueBLOB::CreateFromBytes(vc, GetBytesProp(instance, fPropInfo));
    default:
        return nullptr;
    }
}

// The counterpart of CreateValue. The value must be of a class fitting the property's kind,
// otherwise the assertion after the cast fails; it stays the caller's. A property without a setter
// raises.
void TCPropInfo::SaveValue(TInstance instance, TValue* value) const
{
    if (GetNoWrite())
        fail("CTypInfo.TCPropInfo.SaveValue");
    switch (GetKind()) {
    case tkInteger:
    case tkClass:
    case tkEnumeration: {
        auto* o = dynamic_cast<TValueOrd*>(value);
        Assert(o != nullptr);
        SetOrdProp(instance, o->GetValue());
        break;
    }
    case tkChar:
    case tkWChar: {
        const QString s = value->GetAsString();
        // A character property cannot be empty, so an empty text is a range error. Of a longer
        // text only the first UTF-16 unit is stored.
        if (s.isEmpty())
            throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
        SetOrdProp(instance, s[0].unicode());
        break;
    }
    case tkFloat:
        // Currency has its own branch so that the amount reaches the property as Currency instead
        // of passing through Extended.
        if (GetFloatType() == ftCurr) {
            auto* c = dynamic_cast<TValueCurrency*>(value);
            Assert(c != nullptr);
            SetCurrProp(instance, c->GetAsCurr());
        } else {
            auto* f = dynamic_cast<TValueFloat*>(value);
            Assert(f != nullptr);
            SetFloatProp(instance, f->GetValue());
        }
        break;
    case tkString:
    case tkUString:
        SetStrProp(instance, value->GetAsString());
        break;
    case tkLString: {
        // An ANSI string property keeps only what its code page can hold.
        const int cp = fPropInfo->PropType->CodePage;
        QString s = value->GetAsString();
        // For these code pages the text goes to ANSI and back, so the property receives what
        // survives the conversion. With another code page it is passed on unchanged.
        if (cp == 0 || cp == 0xFFFF || cp == 1252)
            s = AnsiToStr(StrToAnsi(s));
        SetStrProp(instance, s);
        break;
    }
    case tkLWString: {
        auto* w = dynamic_cast<TValueWideString*>(value);
        Assert(w != nullptr);
        SetWideStrProp(instance, w->GetAsWideString());
        break;
    }
    case tkDynArray: {
        auto* b = dynamic_cast<TValueBLOB*>(value);
        Assert(b != nullptr);
        SetBytesProp(instance, fPropInfo, b->GetAsBytes());
        break;
    }
    // Kinds without a value class, such as methods, are passed over without an error.
    default:
        break;
    }
}

TCPropInfo* TCPropList::Get(int index) const
{
    // This check also catches GetLastProp on an empty chain, which asks for index -1.
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return m_items[size_t(index)].get();
}

// ---------------------------------------------------------------- proxy

namespace TypInfoProxy {

// Hides the name for this class from GetPropInfo and GetPropList. Registering it twice has no
// further effect.
void AddFilteredProp(const TClassInfo* cls, const QString& name)
{
    QStringList& l = hiddenProps()[cls];
    if (!l.contains(name))
        l << name;
}

// Hiding is tested first, so it covers pseudo properties too. After that published properties win
// over static pseudo ones, and those over dynamic ones. The pointer returned is not the caller's
// to free.
const TPropInfo* GetPropInfo(const TClassInfo* cls, const QString& name)
{
    if (!cls || isHidden(cls, name))
        return nullptr;
    if (const TPropInfo* p = GetPublishedPropInfo(cls, name))
        return p;
    if (const TPseudoPropMeta* meta = PseudoPropMetaOf(cls)) {
        if (TPseudoPropList* stat = meta->GetPseudoPropList())
            for (int i = 0; i < stat->count; ++i)
                if (stat->pseudoProps[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                    return &stat->pseudoProps[i];
        if (auto* dyn = meta->GetDynPseudoPropList())
            for (const auto& p : *dyn)
                if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
                    return p.get();
    }
    return nullptr;
}

// Published properties are addressed by position, pseudo ones by their own NameIndex. With 5
// published properties, 0 to 4 are always published and only other numbers reach the pseudo lists.
// Hidden names are not filtered here.
const TPropInfo* GetPropInfoByNameIndex(const TClassInfo* cls, int nameIndex)
{
    if (!cls)
        return nullptr;
    const auto& pub = cls->PropList();
    if (nameIndex >= 0 && size_t(nameIndex) < pub.size())
        return pub[size_t(nameIndex)];
    if (const TPseudoPropMeta* meta = PseudoPropMetaOf(cls)) {
        if (TPseudoPropList* stat = meta->GetPseudoPropList())
            for (int i = 0; i < stat->count; ++i)
                if (stat->pseudoProps[i].NameIndex == nameIndex)
                    return &stat->pseudoProps[i];
        if (auto* dyn = meta->GetDynPseudoPropList())
            for (const auto& p : *dyn)
                if (p->NameIndex == nameIndex)
                    return p.get();
    }
    return nullptr;
}

int GetPropList(const TClassInfo* cls, TTypeKinds typeKinds, std::vector<const TPropInfo*>* list)
{
    // A null class leaves the caller's list as it was; otherwise its content is replaced, not
    // extended.
    if (!cls)
        return 0;
    std::vector<const TPropInfo*> taken;
    auto consider = [&](const TPropInfo* p) {
        // A property without type info has no kind to compare and is left out.
        if (p->PropType && InKinds(p->PropType->Kind, typeKinds) && !isHidden(cls, p->Name))
            taken.push_back(p);
    };
    for (const TPropInfo* p : cls->PropList())
        consider(p);
    if (const TPseudoPropMeta* meta = PseudoPropMetaOf(cls)) {
        if (TPseudoPropList* stat = meta->GetPseudoPropList())
            for (int i = 0; i < stat->count; ++i)
                consider(&stat->pseudoProps[i]);
        if (auto* dyn = meta->GetDynPseudoPropList())
            for (const auto& p : *dyn)
                consider(p.get());
    }
    if (list) {
        // Sorting is needed only when the list is handed out, not for the count. The stable sort
        // keeps published properties ahead of pseudo ones if their names differ only in case.
        if (taken.size() > 1)
            std::stable_sort(taken.begin(), taken.end(), [](const TPropInfo* a, const TPropInfo* b) {
                return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
            });
        *list = taken;
    }
    return int(taken.size());
}

Currency GetCurrProp(TInstance instance, const TPropInfo* propInfo) { return GetCurrPropRaw(instance, propInfo); }

void SetCurrProp(TInstance instance, const TPropInfo* propInfo, Currency value)
{
    SetCurrPropRaw(instance, propInfo, value);
}

} // namespace TypInfoProxy

// ---------------------------------------------------------------- paths

QString ParsePropName(QString& path)
{
    // "A.B.C" returns "A" and leaves "B.C"; called again and again, it yields the names in turn
    // until the path is empty.
    const qsizetype dot = path.indexOf(u'.');
    if (dot < 0) {
        QString first = path;
        path.clear();
        return first;
    }
    QString first = path.left(dot);
    path = path.mid(dot + 1);
    return first;
}

// Works on a copy, so the caller's path stays whole. "A.B" gives "A", "A.A" gives the empty text,
// and "A" without a dot gives "A", because the rest is empty then.
QString GetRelPropName(const QString& path)
{
    QString rest = path;
    const QString first = ParsePropName(rest);
    return first == rest ? QString() : first;
}

void AddPropPathTranslation(const QString& oldText, const QString& newText) { translations().emplace_back(oldText, newText); }

void ClearPropPathTranslations() { translations().clear(); }

TCPropInfoChain::TCPropInfoChain() = default;

TCPropInfoChain::TCPropInfoChain(const TClassInfo* rootClass, const QString& propNameChain)
{
    if (!rootClass)
        fail("CTypInfo.TCPropInfoChain.Create 1");
    // Set before the path, because SetPropNameSafe raises without a root class. An empty path is
    // accepted and gives an empty chain.
    fRootClass = rootClass;
    if (!SetPropNameSafe(propNameChain))
        throw EPropInfoError(QStringLiteral("Datenfeld '%1' existiert nicht!").arg(propNameChain));
}

TCPropInfoChain::~TCPropInfoChain() = default;

// Looks up each name in the class the previous property refers to. On failure the names found so
// far stay in the list, so after false the chain must be set anew before use.
bool TCPropInfoChain::Resolve(const QString& path)
{
    fPropInfoList.Clear();
    if (path.isEmpty())
        return true;
    const QStringList names = path.split(u'.');
    const TClassInfo* current = fRootClass;
    for (const QString& name : names) {
        if (!current)
            return false; // a name is left while the type is no class
        std::unique_ptr<TCPropInfo> p = TCTypeInfo(current).CreatePropInfo(name);
        if (!p)
            return false;
        // The declared type of the relation decides, not the object found there at run time. A
        // plain property gives null, so it may only stand last in a path.
        current = p->GetKind() == tkClass ? p->GetTypeInfo()->ClassType : nullptr;
        fPropInfoList.Add(std::move(p));
    }
    return true;
}

bool TCPropInfoChain::SetPropNameSafe(const QString& nName)
{
    if (!fRootClass)
        fail("CTypInfo.TCPropInfoChain.SetPropNameSafe 1");
    // The path is tried as given first, so a translation cannot redirect one that still resolves.
    if (Resolve(nName))
        return true;
    QString translated = nName;
    for (const auto& [oldText, newText] : translations())
        if (!oldText.isEmpty() && nName.contains(oldText)) {
            // Each occurrence is replaced: with "Old" to "New", "Old.OldCode" becomes
            // "New.NewCode". Only this one entry is applied, even if later ones would match as
            // well.
            translated.replace(oldText, newText);
            break;
        }
    return Resolve(translated);
}

// Built from the resolved descriptions, so it shows the declared spelling and, after a
// translation, the new path instead of the one passed in.
QString TCPropInfoChain::GetName() const
{
    QStringList names;
    for (int i = 0; i < fPropInfoList.Count(); ++i)
        names << fPropInfoList.Get(i)->GetName();
    return names.join(u'.');
}

void TCPropInfoChain::SetName(const QString& name)
{
    if (name == GetName())
        return;
    if (!SetPropNameSafe(name))
        throw EPropInfoError(QStringLiteral("Datenfeld '%1' existiert nicht!").arg(name));
}

void TCPropInfoChain::SetRootClass(const TClassInfo* cls)
{
    if (cls == fRootClass)
        return;
    fRootClass = cls;
    // The descriptions belong to the former class, so the path is dropped and has to be set again.
    fPropInfoList.Clear();
}

// The class in which the last property is looked up: for "A.B.C" the type of B, for a single name
// the root class.
const TClassInfo* TCPropInfoChain::GetLastClass() const
{
    const int n = Count();
    return n < 2 ? fRootClass : fPropInfoList.Get(n - 2)->GetClassType();
}

// One step further back: for "A.B.C" the type of A, for shorter paths the root class.
const TClassInfo* TCPropInfoChain::GetPreLastClass() const
{
    const int n = Count();
    return n < 3 ? fRootClass : fPropInfoList.Get(n - 3)->GetClassType();
}

// The class the whole path leads to. GetClassType raises if the last property is no relation.
const TClassInfo* TCPropInfoChain::GetLastRelClass() const
{
    return GetEmpty() ? fRootClass : GetLastProp()->GetClassType();
}

// Needs a path that is not empty, whereas GetValueClass answers null for an empty one.
int TCPropInfoChain::FieldOffset() const { return GetLastProp()->FieldOffset(); }

TValueClass TCPropInfoChain::GetValueClass() const { return GetEmpty() ? nullptr : GetLastProp()->GetValueClass(); }

// Follows the first `steps` relations and returns the object reached, or null as soon as one is
// empty. With a cache, each step uses the child cache of the previous one, so the tree of caches
// mirrors the paths walked. The cache is keyed by name alone, so it must be used with one root
// instance until cleared.
TInstance TCPropInfoChain::Walk(TInstance instance, TPropCache* cache, int steps) const
{
    TInstance current = instance;
    for (int i = 0; i < steps && current; ++i) {
        TCPropInfo* p = fPropInfoList.Get(i);
        if (cache) {
            TCacheSlot slot;
            TInstance obj = current;
            // The last step asks for no child cache, as nothing is looked up below it; the pointer
            // may then be null when the loop ends.
            if (cache->LookUp(p->GetName(), obj, slot, i == steps - 1))
                current = obj;
            else {
                current = p->GetObjProp(current);
                // Must follow the failed LookUp before another one inserts into the same cache,
                // because the slot is a position in it. An empty relation is stored too and is not
                // read again.
                cache->Add(current, slot);
            }
            cache = slot.childCache;
        } else
            current = p->GetObjProp(current);
    }
    return current;
}

// The object that owns the last property: for "A.B.C" two steps, to the object in B. A path of one
// name or none needs no step and gives the instance itself.
TInstance TCPropInfoChain::LastInstance(TInstance instance) const
{
    return Count() < 2 ? instance : Walk(instance, nullptr, Count() - 1);
}

TInstance TCPropInfoChain::LastInstanceCache(TInstance instance, TPropCache* propCache) const
{
    return Count() < 2 ? instance : Walk(instance, propCache, Count() - 1);
}

// Walks the last name as well, so it returns the object the path points to, not its owner. The
// path must therefore end in a relation.
TInstance TCPropInfoChain::GetObjPropCache(TInstance instance, TPropCache* propCache) const
{
    if (GetEmpty() || GetLastProp()->GetKind() != tkClass)
        fail("CTypInfo.TCPropInfoChain.GetObjPropCache");
    return Walk(instance, propCache, Count());
}

std::unique_ptr<TValue> TCPropInfoChain::CreateValueCache(TInstance instance, TPropCache* propCache) const
{
    if (GetEmpty())
        return nullptr;
    const TInstance owner = propCache ? LastInstanceCache(instance, propCache) : LastInstance(instance);
    if (owner)
        return GetLastProp()->CreateValue(owner);
    // With an empty relation on the way there is no object to read, so the caller gets a value of
    // the right class made from an empty text. Null is left for an empty path or a type without a
    // value class.
    TValueClass vc = GetValueClass();
    return vc ? vc->CreateFromStr(QString()) : nullptr;
}

std::unique_ptr<TValue> TCPropInfoChain::CreateValue(TInstance instance) const { return CreateValueCache(instance, nullptr); }

void TCPropInfoChain::SaveValueCache(TInstance instance, TValue* value, TPropCache* propCache) const
{
    if (GetEmpty())
        return;
    const TInstance owner = propCache ? LastInstanceCache(instance, propCache) : LastInstance(instance);
    // If a relation on the way is empty there is no place to store the value, and nothing happens.
    if (owner)
        GetLastProp()->SaveValue(owner, value);
}

void TCPropInfoChain::SaveValue(TInstance instance, TValue* value) const { SaveValueCache(instance, value, nullptr); }

void TCPropChainList::AddName(const TClassInfo* rootClass, const QString& propNameChain)
{
    // The chain is built before it is appended, so a path that does not resolve raises and leaves
    // the list unchanged.
    m_items.push_back(std::make_unique<TCPropInfoChain>(rootClass, propNameChain));
}

std::unique_ptr<TValue> CreatePropValue(TInstance instance, const QString& path)
{
    Assert(bool(instance), QStringLiteral("CTypInfo.CreatePropValue"));
    // The path starts at the class the instance carries. It is resolved anew on each call; a
    // TCPropInfoChain kept by the caller saves that for repeated reads.
    TCPropInfoChain chain(instance.Class, path);
    return chain.CreateValue(instance);
}

std::unique_ptr<TValue> CreatePropValueCache(TInstance instance, const QString& path, TPropCache* propCache)
{
    Assert(bool(instance), QStringLiteral("CTypInfo.CreatePropValueCache"));
    TCPropInfoChain chain(instance.Class, path);
    return chain.CreateValueCache(instance, propCache);
}

// ---------------------------------------------------------------- cache

TPropCache::TPropCache() = default;
TPropCache::~TPropCache() = default;

// Also destroys the child caches, so slots from earlier LookUp calls are no longer valid. The
// objects themselves are not touched.
void TPropCache::Clear() { m_entries.clear(); }

// Finds the entry for a name or inserts one without an object, keeping the list sorted regardless
// of case for the binary search. On a hit `instance` receives the stored object, otherwise it
// stays as it was; the slot is filled in both cases.
bool TPropCache::LookUp(const QString& propName, TInstance& instance, TCacheSlot& slot, bool last)
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), propName, [](const Entry& e, const QString& n) {
        return e.name.compare(n, Qt::CaseInsensitive) < 0;
    });
    // An entry may exist without an object, for instance when reading the relation raised before
    // Add, so the name alone is no hit.
    bool found = it != m_entries.end() && it->name.compare(propName, Qt::CaseInsensitive) == 0 && it->stored;
    if (it == m_entries.end() || it->name.compare(propName, Qt::CaseInsensitive) != 0) {
        Entry e;
        e.name = propName;
        it = m_entries.insert(it, std::move(e));
    }
    if (found)
        instance = it->obj;
    slot.parentIndex = int(it - m_entries.begin());
    // The child lives behind a pointer, so its address in the slot stays good when later
    // insertions move the entries.
    if (!last && !it->child)
        it->child = std::make_unique<TPropCache>();
    slot.childCache = it->child.get();
    return found;
}

void TPropCache::Add(TInstance instance, const TCacheSlot& slot)
{
    // Refuses a slot that no LookUp has filled (-1) and an entry that already has its object.
    if (slot.parentIndex < 0 || slot.parentIndex >= Count() || m_entries[size_t(slot.parentIndex)].stored)
        fail("CTypInfo.TPropCache.Add");
    Entry& e = m_entries[size_t(slot.parentIndex)];
    e.obj = instance;
    // A flag separate from the object, so that a cached null differs from an entry not yet filled.
    e.stored = true;
}
