#pragma once
// The run-time type layer that published properties rest on: a description per type, a class
// object per class with its property and method tables, and the property routines.
// QObject classes are described from their meta-objects; other classes (records above all)
// carry static tables registered with the QK_CLASS macros below. One mechanism reads both.

#include "base/utils/Rtl.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <climits>
#include <mutex>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QObject;
struct QMetaObject;
class TClassInfo;
class TObject;

QK_DECLARE_EXCEPTION(EClassNotFound, Exception);
QK_DECLARE_EXCEPTION(EPropertyError, Exception);

// ---------------------------------------------------------------- type descriptions

enum TTypeKind : uint8_t {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
    tkWChar, tkLString, tkLWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64,
    tkDynArray, tkUString, tkClassRef, tkPointer, tkProcedure
};
using TTypeKinds = uint32_t;
constexpr TTypeKinds TypeKindSet(std::initializer_list<TTypeKind> kinds)
{
    TTypeKinds s = 0;
    for (TTypeKind k : kinds)
        s |= 1u << k;
    return s;
}
constexpr bool InKinds(TTypeKind k, TTypeKinds s) { return (s >> k) & 1u; }
constexpr TTypeKinds tkAny = 0x3FFFFF;
constexpr TTypeKinds tkProperties = tkAny & ~TypeKindSet({tkMethod, tkUnknown});

enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TMethodKind : uint8_t {
    mkProcedure, mkFunction, mkConstructor, mkDestructor, mkClassProcedure, mkClassFunction,
    mkClassConstructor, mkClassDestructor, mkOperatorOverload, mkSafeProcedure, mkSafeFunction
};
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

using Extended = long double;

// The description of one type; lives as long as the program (or its owner, for built ones).
struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    QString Name;
    TOrdType OrdType = otSLong;
    int64_t MinValue = 0;
    int64_t MaxValue = 0;
    const TTypeInfo* BaseType = nullptr; // enumerations: the base type (itself for a root)
    QStringList NameList;                // enumerations: identifiers from MinValue on
    const TTypeInfo* CompType = nullptr; // sets: the element type
    TFloatType FloatType = ftDouble;
    int MaxLength = 0;                   // short strings
    const TClassInfo* ClassType = nullptr;
    const TTypeInfo* ElType = nullptr;   // dynamic arrays
    int CodePage = 0;                    // ANSI strings: 0 = the system's ANSI code page
    TMethodKind MethodKind = mkProcedure; // method types (events)
    int ParamCount = 0;                   // method types: parameters, the object not counted
    QString UnitName;
};
using PTypeInfo = const TTypeInfo*;

// The kinds whose standard descriptions pseudo properties refer to.
enum TTypeInfoKind : uint8_t {
    tikShortint, tikByte, tikSmallint, tikWord, tikInteger, tikCardinal, tikLongint, tikLongword,
    tikInt64, tikUInt64, tikChar, tikAnsiChar, tikWideChar, tikBoolean, tikByteBool, tikWordBool,
    tikLongBool, tikSingle, tikDouble, tikTDateTime, tikExtended, tikComp, tikCurrency, tikString,
    tikShortString, tikAnsiString, tikWideString
};
// The standard description of a kind (tikLongint is Integer, tikLongword Cardinal, tikWideChar Char).
PTypeInfo GetTypeInfoPP(TTypeInfoKind kind);
// Standard descriptions that have no pseudo kind.
PTypeInfo TypeInfoLongint();   // signed long named "Longint"
PTypeInfo TypeInfoBytes();     // dynamic array of unsigned bytes (TBytes)
PTypeInfo TypeInfoInterface(); // an interface type

// ---------------------------------------------------------------- instances

// A reference to an object of either family: a TObject (records, plain objects) or a QObject.
// The class is the object's dynamic class.
struct TInstance {
    void* Ptr = nullptr;
    const TClassInfo* Class = nullptr;

    TInstance() = default;
    TInstance(std::nullptr_t) { }
    TInstance(const TObject* obj);
    TInstance(const QObject* obj);
    explicit operator bool() const { return Ptr != nullptr; }
    bool operator==(const TInstance& o) const { return Ptr == o.Ptr; }
    TObject* AsObject() const;   // none for a QObject
    QObject* AsQObject() const;  // none for a TObject
    // A number that identifies the object (0 for none).
    int32_t Identity() const;
};

// ---------------------------------------------------------------- property records

struct TPropInfo;

// What a method-typed (event) property holds: the code and the object it runs on. Code has the
// form of a published method, so a stored handler is found again by its name in the method table.
struct TMethodPtr {
    void (*Code)(void* inst) = nullptr;
    void* Data = nullptr;
    bool operator==(const TMethodPtr&) const = default;
};

// What a getter delivers and a setter takes; only the member of the property's kind counts.
struct TPropData {
    int64_t Ord = 0;
    Extended Float = 0;
    Currency Curr;
    QString Str;
    QByteArray Bytes;
    TInstance Obj;
    TMethodPtr Method;
};
// inst is the TObject* or QObject* of the object (as in TInstance::Ptr).
using TPropGetProc = void (*)(void* inst, const TPropInfo& pi, TPropData& out);
using TPropSetProc = void (*)(void* inst, const TPropInfo& pi, const TPropData& in);

// One published (or pseudo) property.
struct TPropInfo {
    PTypeInfo PropType = nullptr;
    TPropGetProc GetProc = nullptr;
    TPropSetProc SetProc = nullptr;
    int32_t StoredProc = 1;
    int32_t Index = INT32_MIN;
    int32_t Default = INT32_MIN;
    int16_t NameIndex = 0;
    QString Name;
    // Position of the property's bytes inside the record buffer, -1 when it has none.
    int32_t FieldOffset = -1;
    int32_t QtIndex = -1; // meta-property index of a QObject class
    // Static pseudo properties before set-up: the class (Index 0) or the kind (Index -2147483647).
    const TClassInfo* FixupClass = nullptr;
    int FixupKind = -1;
};
using TPseudoPropInfo = TPropInfo;

// A published method without parameters.
struct TMethodEntry {
    QString Name;
    void (*Code)(void* inst) = nullptr;
};

// ---------------------------------------------------------------- class objects

template <class C, class Meta> class TClassT;

// The class object of a class: what Delphi keeps in the class's virtual-method table.
class TClassInfo {
public:
    template <class C> using Impl = TClassT<C, TClassInfo>;

    TClassInfo(const char* name, const TClassInfo* parent, const char* unitName);
    virtual ~TClassInfo();
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const QString& ClassName() const { return m_name; }
    const TClassInfo* ClassParent() const { return m_parent; }
    const QString& UnitName() const { return m_unitName; }
    bool InheritsFrom(const TClassInfo* other) const;
    PTypeInfo ClassInfo() const { return &m_typeInfo; }
    const QMetaObject* MetaObject() const { return m_metaObject; }

    // A new object of the class through its default constructor; none for abstract classes.
    virtual TObject* NewInstance() const { return nullptr; }

    // Published properties declared by this class itself, in declaration order.
    const std::vector<TPropInfo>& OwnProps() const;
    // Published properties of the class and its ancestors (ancestors first), name index = position.
    const std::vector<const TPropInfo*>& PropList() const;
    // Published methods declared by this class itself.
    const std::vector<TMethodEntry>& OwnMethods() const { return m_methods; }

    // Registration (at set-up of the class object).
    TPropInfo& AddProp(const QString& name, PTypeInfo type, TPropGetProc get, TPropSetProc set,
                       int32_t fieldOffset = -1);
    void AddMethod(const QString& name, void (*code)(void*));

    // The class object describing a QObject class, created on first use.
    static const TClassInfo* ForMetaObject(const QMetaObject* mo);

protected:
    void SetMetaObject(const QMetaObject* mo) { m_metaObject = mo; }

private:
    QString m_name;
    const TClassInfo* m_parent;
    QString m_unitName;
    TTypeInfo m_typeInfo;
    const QMetaObject* m_metaObject = nullptr;
    mutable std::vector<TPropInfo> m_props;
    std::vector<TMethodEntry> m_methods;
    mutable std::vector<const TPropInfo*> m_allProps;
    mutable bool m_allPropsBuilt = false;
    mutable bool m_qtPropsBuilt = false;
};
using TClass = const TClassInfo*;

// The class object of a concrete or abstract C++ class C.
template <class C, class Meta = TClassInfo>
class TClassT : public Meta {
public:
    TClassT(const char* name, const TClassInfo* parent, const char* unitName)
        : Meta(name, parent, unitName)
    {
    }
    TObject* NewInstance() const override
    {
        if constexpr (std::is_abstract_v<C> || !std::is_default_constructible_v<C>)
            return nullptr;
        else
            return new C();
    }
};

// Root of the non-Qt object family.
class TObject {
public:
    virtual ~TObject();
    static const TClassInfo* StaticClass();
    virtual const TClassInfo* ClassType() const { return StaticClass(); }
    QString ClassName() const;
    bool InheritsFrom(const TClassInfo* cls) const;
};

// The platform's persistent base class.
class TPersistent : public TObject {
public:
    static const TClassInfo* StaticClass();
    const TClassInfo* ClassType() const override { return StaticClass(); }
    virtual void Assign(TPersistent* source);

protected:
    virtual void AssignTo(TPersistent* dest);
};

// Declares the class object of a TObject class inside its body.
#define QK_OBJECT(Class, Parent, Meta)                                            \
public:                                                                           \
    using inherited = Parent;                                                     \
    using MetaType = Meta;                                                        \
    static const Meta* StaticClass();                                             \
    const Meta* ClassType() const override { return StaticClass(); }              \
                                                                                  \
private:

// Defines it in the source file; `setup` (a lambda taking Meta&) registers properties and methods.
// The class object exists before its set-up runs, so a property may name its own class.
#define QK_DEFINE_CLASS_EX(Class, UnitName, setup)                                \
    const Class::MetaType* Class::StaticClass()                                   \
    {                                                                             \
        using ImplT = Class::MetaType::Impl<Class>;                               \
        static ImplT* info = new ImplT(#Class, Class::inherited::StaticClass(),   \
                                       UnitName);                                 \
        static std::atomic<bool> ready {false};                                   \
        if (!ready.load(std::memory_order_acquire)) {                             \
            std::lock_guard<std::recursive_mutex> lock(qk_rtti::setupMutex());     \
            static bool started = false;                                          \
            if (!started) {                                                       \
                started = true;                                                   \
                (setup)(*info);                                                   \
                ready.store(true, std::memory_order_release);                     \
            }                                                                     \
        }                                                                         \
        return info;                                                              \
    }
#define QK_DEFINE_CLASS(Class, UnitName) QK_DEFINE_CLASS_EX(Class, UnitName, [](auto&) { })

// Adapters from member functions to property procedures, for hand-written classes:
//   m.AddProp("Nummer", GetTypeInfoPP(tikInteger), QK_GETORD(TMyRec, GetNummer), QK_SETORD(TMyRec, SetNummer));
namespace qk_rtti {
std::recursive_mutex& setupMutex();
template <class C> C* cast(void* inst) { return static_cast<C*>(static_cast<TObject*>(inst)); }
}
#define QK_GETORD(C, M) [](void* i, const TPropInfo&, TPropData& o) { o.Ord = int64_t(qk_rtti::cast<C>(i)->M()); }
#define QK_SETORD(C, M) [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->M(v.Ord); }
#define QK_GETFLOAT(C, M) [](void* i, const TPropInfo&, TPropData& o) { o.Float = Extended(qk_rtti::cast<C>(i)->M()); }
#define QK_SETFLOAT(C, M) [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->M(v.Float); }
#define QK_GETCURR(C, M) [](void* i, const TPropInfo&, TPropData& o) { o.Curr = qk_rtti::cast<C>(i)->M(); }
#define QK_SETCURR(C, M) [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->M(v.Curr); }
#define QK_GETSTR(C, M) [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<C>(i)->M(); }
#define QK_SETSTR(C, M) [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->M(v.Str); }
#define QK_GETOBJ(C, M) [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<C>(i)->M()); }
#define QK_SETOBJ(C, T, M) [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->M(static_cast<T*>(v.Obj.AsObject())); }

// ---------------------------------------------------------------- class registry

void RegisterClass(const TClassInfo* cls);
void UnRegisterClass(const TClassInfo* cls);
// None when no class of that name is registered.
const TClassInfo* GetClass(const QString& name);
// Raises EClassNotFound for an unknown name.
const TClassInfo* FindClass(const QString& name);

// ---------------------------------------------------------------- property routines

// The platform's lookup of published properties (case-insensitive), none when missing.
const TPropInfo* GetPublishedPropInfo(const TClassInfo* cls, const QString& name);

int64_t GetOrdProp(TInstance inst, const TPropInfo* pi);
void SetOrdProp(TInstance inst, const TPropInfo* pi, int64_t value);
Extended GetFloatProp(TInstance inst, const TPropInfo* pi);
void SetFloatProp(TInstance inst, const TPropInfo* pi, Extended value);
Currency GetCurrPropRaw(TInstance inst, const TPropInfo* pi);
void SetCurrPropRaw(TInstance inst, const TPropInfo* pi, Currency value);
QString GetStrProp(TInstance inst, const TPropInfo* pi);
void SetStrProp(TInstance inst, const TPropInfo* pi, const QString& value);
QString GetWideStrProp(TInstance inst, const TPropInfo* pi);
void SetWideStrProp(TInstance inst, const TPropInfo* pi, const QString& value);
QByteArray GetBytesProp(TInstance inst, const TPropInfo* pi);
void SetBytesProp(TInstance inst, const TPropInfo* pi, const QByteArray& value);
TInstance GetObjProp(TInstance inst, const TPropInfo* pi);
void SetObjProp(TInstance inst, const TPropInfo* pi, TInstance value);
// Method-typed properties only; another kind raises EPropertyError.
TMethodPtr GetMethodProp(TInstance inst, const TPropInfo* pi);
void SetMethodProp(TInstance inst, const TPropInfo* pi, const TMethodPtr& value);
