#include "base/values/TypInfo.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMetaEnum>
#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <cmath>
#include <map>
#include <mutex>

namespace {

TTypeInfo makeOrd(const char* name, TOrdType ot, int64_t lo, int64_t hi, TTypeKind kind = tkInteger)
{
    TTypeInfo t;
    t.Kind = kind;
    t.Name = QString::fromLatin1(name);
    t.OrdType = ot;
    t.MinValue = lo;
    t.MaxValue = hi;
    return t;
}

TTypeInfo makeFloat(const char* name, TFloatType ft)
{
    TTypeInfo t;
    t.Kind = tkFloat;
    t.Name = QString::fromLatin1(name);
    t.FloatType = ft;
    return t;
}

TTypeInfo makeKind(const char* name, TTypeKind kind)
{
    TTypeInfo t;
    t.Kind = kind;
    t.Name = QString::fromLatin1(name);
    return t;
}

TTypeInfo makeBool(const char* name, TOrdType ot)
{
    TTypeInfo t = makeOrd(name, ot, 0, 1, tkEnumeration);
    t.NameList = {QStringLiteral("False"), QStringLiteral("True")};
    return t;
}

struct StdTypes {
    TTypeInfo kinds[27];
    TTypeInfo longint = makeOrd("Longint", otSLong, INT32_MIN, INT32_MAX);
    TTypeInfo byteEl = makeOrd("Byte", otUByte, 0, 255);
    TTypeInfo bytes = makeKind("TBytes", tkDynArray);
    TTypeInfo intf = makeKind("IInterface", tkInterface);
    StdTypes()
    {
        kinds[tikShortint] = makeOrd("ShortInt", otSByte, -128, 127);
        kinds[tikByte] = makeOrd("Byte", otUByte, 0, 255);
        kinds[tikSmallint] = makeOrd("SmallInt", otSWord, -32768, 32767);
        kinds[tikWord] = makeOrd("Word", otUWord, 0, 65535);
        kinds[tikInteger] = makeOrd("Integer", otSLong, INT32_MIN, INT32_MAX);
        kinds[tikCardinal] = makeOrd("Cardinal", otULong, 0, UINT32_MAX);
        kinds[tikLongint] = kinds[tikInteger];
        kinds[tikLongword] = kinds[tikCardinal];
        kinds[tikInt64] = makeKind("Int64", tkInt64);
        kinds[tikUInt64] = makeKind("UInt64", tkInt64);
        kinds[tikChar] = makeOrd("Char", otUWord, 0, 65535, tkWChar);
        kinds[tikAnsiChar] = makeOrd("AnsiChar", otUByte, 0, 255, tkChar);
        kinds[tikWideChar] = kinds[tikChar];
        kinds[tikBoolean] = makeBool("Boolean", otUByte);
        kinds[tikByteBool] = makeBool("ByteBool", otUByte);
        kinds[tikWordBool] = makeBool("WordBool", otUWord);
        kinds[tikLongBool] = makeBool("LongBool", otULong);
        kinds[tikSingle] = makeFloat("Single", ftSingle);
        kinds[tikDouble] = makeFloat("Double", ftDouble);
        kinds[tikTDateTime] = makeFloat("TDateTime", ftDouble);
        kinds[tikExtended] = makeFloat("Extended", ftExtended);
        kinds[tikComp] = makeFloat("Comp", ftComp);
        kinds[tikCurrency] = makeFloat("Currency", ftCurr);
        kinds[tikString] = makeKind("string", tkUString);
        kinds[tikShortString] = makeKind("ShortString", tkString);
        kinds[tikShortString].MaxLength = 255;
        kinds[tikAnsiString] = makeKind("AnsiString", tkLString);
        kinds[tikWideString] = makeKind("WideString", tkLWString);
        for (TTypeInfo* t : {&kinds[tikBoolean], &kinds[tikByteBool], &kinds[tikWordBool], &kinds[tikLongBool]})
            t->BaseType = t;
        bytes.ElType = &byteEl;
    }
};

StdTypes& stdTypes()
{
    static StdTypes t;
    return t;
}

// ---------------------------------------------------------------- QObject classes

// The description of a QObject class, built from its meta-object.
class TQtClassInfo : public TClassInfo {
public:
    TQtClassInfo(const QMetaObject* mo, const TClassInfo* parent)
        : TClassInfo(mo->className(), parent, "")
    {
        SetMetaObject(mo);
    }
    std::vector<std::unique_ptr<TTypeInfo>> ownTypes;
};

std::recursive_mutex& qtMutex()
{
    static std::recursive_mutex m;
    return m;
}

std::map<const QMetaObject*, std::unique_ptr<TQtClassInfo>>& qtClasses()
{
    static std::map<const QMetaObject*, std::unique_ptr<TQtClassInfo>> h;
    return h;
}

void qtGet(void* inst, const TPropInfo& pi, TPropData& out)
{
    auto* obj = static_cast<QObject*>(inst);
    const QMetaProperty mp = obj->metaObject()->property(pi.QtIndex);
    const QVariant v = mp.read(obj);
    switch (pi.PropType->Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkInt64:
    case tkChar:
    case tkWChar:
        out.Ord = v.toLongLong();
        break;
    case tkFloat:
        if (pi.PropType->FloatType == ftCurr)
            out.Curr = v.value<Currency>();
        else if (v.typeId() == QMetaType::QDateTime)
            out.Float = TDateTime::FromDateTime(v.toDateTime()).Value();
        else
            out.Float = v.toDouble();
        break;
    case tkDynArray:
        out.Bytes = v.toByteArray();
        break;
    case tkClass:
        out.Obj = TInstance(v.value<QObject*>());
        break;
    default:
        out.Str = v.toString();
        break;
    }
}

void qtSet(void* inst, const TPropInfo& pi, const TPropData& in)
{
    auto* obj = static_cast<QObject*>(inst);
    const QMetaProperty mp = obj->metaObject()->property(pi.QtIndex);
    QVariant v;
    switch (pi.PropType->Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkInt64:
    case tkChar:
    case tkWChar:
        if (mp.metaType().id() == QMetaType::Bool)
            v = QVariant(in.Ord != 0);
        else
            v = QVariant(qlonglong(in.Ord));
        break;
    case tkFloat:
        if (pi.PropType->FloatType == ftCurr)
            v = QVariant::fromValue(in.Curr);
        else if (mp.metaType().id() == QMetaType::QDateTime)
            v = TDateTime(double(in.Float)).ToDateTime();
        else
            v = QVariant(double(in.Float));
        break;
    case tkDynArray:
        v = in.Bytes;
        break;
    case tkClass:
        v = QVariant::fromValue(in.Obj.AsQObject());
        break;
    default:
        v = in.Str;
        break;
    }
    if (!mp.write(obj, v))
        throw EPropertyError(QStringLiteral("Eigenschaft %1 kann nicht geschrieben werden").arg(pi.Name));
}

PTypeInfo qtTypeOf(TQtClassInfo* owner, const QMetaProperty& mp)
{
    StdTypes& st = stdTypes();
    if (mp.isEnumType()) {
        const QMetaEnum me = mp.enumerator();
        auto t = std::make_unique<TTypeInfo>();
        t->Kind = tkEnumeration;
        t->Name = QString::fromLatin1(me.name());
        t->OrdType = otUByte;
        t->MinValue = 0;
        t->MaxValue = me.keyCount() - 1;
        for (int i = 0; i < me.keyCount(); ++i)
            t->NameList << QString::fromLatin1(me.key(i));
        t->BaseType = t.get();
        owner->ownTypes.push_back(std::move(t));
        return owner->ownTypes.back().get();
    }
    const QMetaType mt = mp.metaType();
    switch (mt.id()) {
    case QMetaType::Bool: return &st.kinds[tikBoolean];
    case QMetaType::Int: return &st.kinds[tikInteger];
    case QMetaType::UInt: return &st.kinds[tikCardinal];
    case QMetaType::Short: return &st.kinds[tikSmallint];
    case QMetaType::UShort: return &st.kinds[tikWord];
    case QMetaType::SChar:
    case QMetaType::Char: return &st.kinds[tikShortint];
    case QMetaType::UChar: return &st.kinds[tikByte];
    case QMetaType::LongLong: return &st.kinds[tikInt64];
    case QMetaType::Double: return &st.kinds[tikDouble];
    case QMetaType::Float: return &st.kinds[tikSingle];
    case QMetaType::QDateTime: return &st.kinds[tikTDateTime];
    case QMetaType::QString: return &st.kinds[tikString];
    case QMetaType::QChar: return &st.kinds[tikChar];
    case QMetaType::QByteArray: return &st.bytes;
    default: break;
    }
    if (mt == QMetaType::fromType<Currency>())
        return &st.kinds[tikCurrency];
    if (mt.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* target = mt.metaObject();
        auto t = std::make_unique<TTypeInfo>();
        t->Kind = tkClass;
        t->Name = QString::fromLatin1(target ? target->className() : "QObject");
        t->ClassType = target ? TClassInfo::ForMetaObject(target) : nullptr;
        owner->ownTypes.push_back(std::move(t));
        return owner->ownTypes.back().get();
    }
    return nullptr;
}

// Registry of classes by name, for streams that name their classes.
QHash<QString, const TClassInfo*>& registry()
{
    static QHash<QString, const TClassInfo*> h;
    return h;
}

} // namespace

PTypeInfo GetTypeInfoPP(TTypeInfoKind kind)
{
    Assert(kind <= tikWideString);
    return &stdTypes().kinds[kind];
}

PTypeInfo TypeInfoLongint() { return &stdTypes().longint; }
PTypeInfo TypeInfoBytes() { return &stdTypes().bytes; }
PTypeInfo TypeInfoInterface() { return &stdTypes().intf; }

std::recursive_mutex& qk_rtti::setupMutex()
{
    static std::recursive_mutex m;
    return m;
}

// ---------------------------------------------------------------- TInstance

TInstance::TInstance(const TObject* obj)
    : Ptr(const_cast<TObject*>(obj))
    , Class(obj ? obj->ClassType() : nullptr)
{
}

TInstance::TInstance(const QObject* obj)
    : Ptr(const_cast<QObject*>(obj))
    , Class(obj ? TClassInfo::ForMetaObject(obj->metaObject()) : nullptr)
{
}

TObject* TInstance::AsObject() const
{
    return (Ptr && Class && !Class->MetaObject()) ? static_cast<TObject*>(Ptr) : nullptr;
}

QObject* TInstance::AsQObject() const
{
    return (Ptr && Class && Class->MetaObject()) ? static_cast<QObject*>(Ptr) : nullptr;
}

int32_t TInstance::Identity() const
{
    if (!Ptr)
        return 0;
    // The low bits of the address; never 0 for an existing object.
    const auto v = reinterpret_cast<uintptr_t>(Ptr);
    const auto id = int32_t(uint32_t(v ^ (v >> 32)));
    return id == 0 ? 1 : id;
}

// ---------------------------------------------------------------- TClassInfo

TClassInfo::TClassInfo(const char* name, const TClassInfo* parent, const char* unitName)
    : m_name(QString::fromLatin1(name))
    , m_parent(parent)
    , m_unitName(QString::fromLatin1(unitName))
{
    m_typeInfo.Kind = tkClass;
    m_typeInfo.Name = m_name;
    m_typeInfo.ClassType = this;
    m_typeInfo.UnitName = m_unitName;
}

TClassInfo::~TClassInfo() = default;

bool TClassInfo::InheritsFrom(const TClassInfo* other) const
{
    for (const TClassInfo* c = this; c; c = c->m_parent)
        if (c == other)
            return true;
    return false;
}

const std::vector<TPropInfo>& TClassInfo::OwnProps() const
{
    if (m_metaObject && !m_qtPropsBuilt) {
        std::lock_guard lock(qtMutex());
        if (!m_qtPropsBuilt) {
            auto* self = static_cast<TQtClassInfo*>(const_cast<TClassInfo*>(this));
            for (int i = m_metaObject->propertyOffset(); i < m_metaObject->propertyCount(); ++i) {
                const QMetaProperty mp = m_metaObject->property(i);
                PTypeInfo t = qtTypeOf(self, mp);
                if (!t)
                    continue;
                TPropInfo pi;
                pi.PropType = t;
                pi.Name = QString::fromLatin1(mp.name());
                pi.GetProc = mp.isReadable() ? &qtGet : nullptr;
                pi.SetProc = mp.isWritable() ? &qtSet : nullptr;
                pi.StoredProc = mp.isStored() ? 1 : 0;
                pi.QtIndex = i;
                m_props.push_back(pi);
            }
            m_qtPropsBuilt = true;
        }
    }
    return m_props;
}

const std::vector<const TPropInfo*>& TClassInfo::PropList() const
{
    if (!m_allPropsBuilt) {
        std::vector<const TClassInfo*> chain;
        for (const TClassInfo* c = this; c; c = c->m_parent)
            chain.insert(chain.begin(), c);
        std::vector<const TPropInfo*> all;
        for (const TClassInfo* c : chain)
            for (const TPropInfo& p : c->OwnProps()) {
                // A redeclared property replaces its ancestor's entry in place.
                auto it = std::find_if(all.begin(), all.end(), [&](const TPropInfo* q) {
                    return q->Name.compare(p.Name, Qt::CaseInsensitive) == 0;
                });
                if (it != all.end())
                    *it = &p;
                else
                    all.push_back(&p);
            }
        for (size_t i = 0; i < all.size(); ++i)
            const_cast<TPropInfo*>(all[i])->NameIndex = int16_t(i);
        m_allProps = std::move(all);
        m_allPropsBuilt = true;
    }
    return m_allProps;
}

TPropInfo& TClassInfo::AddProp(const QString& name, PTypeInfo type, TPropGetProc get, TPropSetProc set,
                               int32_t fieldOffset)
{
    Assert(!m_allPropsBuilt, QStringLiteral("TypInfo.TClassInfo.AddProp"));
    TPropInfo pi;
    pi.PropType = type;
    pi.Name = name;
    pi.GetProc = get;
    pi.SetProc = set;
    pi.FieldOffset = fieldOffset;
    m_props.push_back(pi);
    return m_props.back();
}

void TClassInfo::AddMethod(const QString& name, void (*code)(void*))
{
    m_methods.push_back(TMethodEntry{name, code});
}

const TClassInfo* TClassInfo::ForMetaObject(const QMetaObject* mo)
{
    if (!mo)
        return nullptr;
    std::lock_guard lock(qtMutex());
    auto& h = qtClasses();
    auto it = h.find(mo);
    if (it != h.end())
        return it->second.get();
    const TClassInfo* parent = ForMetaObject(mo->superClass());
    auto* info = new TQtClassInfo(mo, parent);
    h.emplace(mo, std::unique_ptr<TQtClassInfo>(info));
    // Published methods: invokable methods and slots without parameters declared at this level.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod mm = mo->method(i);
        if (mm.parameterCount() == 0 && mm.methodType() != QMetaMethod::Signal
            && mm.methodType() != QMetaMethod::Constructor)
            info->AddMethod(QString::fromLatin1(mm.name()), nullptr);
    }
    return info;
}

// ---------------------------------------------------------------- TObject

TObject::~TObject() = default;

const TClassInfo* TObject::StaticClass()
{
    static const TClassInfo* info = new TClassT<TObject>("TObject", nullptr, "System");
    return info;
}

QString TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(const TClassInfo* cls) const { return ClassType()->InheritsFrom(cls); }

const TClassInfo* TPersistent::StaticClass()
{
    static const TClassInfo* info = new TClassT<TPersistent>("TPersistent", TObject::StaticClass(), "Classes");
    return info;
}

void TPersistent::Assign(TPersistent* source)
{
    if (source) {
        source->AssignTo(this);
        return;
    }
    AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest)
{
    throw EConvertError(QStringLiteral("%1 kann nicht zu %2 zugewiesen werden.")
                            .arg(ClassName(), dest ? dest->ClassName() : QStringLiteral("nil")));
}

// ---------------------------------------------------------------- registry

void RegisterClass(const TClassInfo* cls)
{
    if (cls)
        registry().insert(cls->ClassName().toUpper(), cls);
}

void UnRegisterClass(const TClassInfo* cls)
{
    if (cls && registry().value(cls->ClassName().toUpper()) == cls)
        registry().remove(cls->ClassName().toUpper());
}

const TClassInfo* GetClass(const QString& name) { return registry().value(name.toUpper()); }

const TClassInfo* FindClass(const QString& name)
{
    const TClassInfo* c = GetClass(name);
    if (!c)
        throw EClassNotFound(QStringLiteral("Klasse %1 nicht gefunden").arg(name));
    return c;
}

// ---------------------------------------------------------------- property routines

const TPropInfo* GetPublishedPropInfo(const TClassInfo* cls, const QString& name)
{
    if (!cls)
        return nullptr;
    for (const TPropInfo* p : cls->PropList())
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

namespace {

TPropData readProp(TInstance inst, const TPropInfo* pi)
{
    Assert(inst.Ptr && pi, QStringLiteral("TypInfo.GetProp"));
    if (!pi->GetProc)
        throw EPropertyError(QStringLiteral("Eigenschaft %1 ist nur schreibbar").arg(pi->Name));
    TPropData d;
    pi->GetProc(inst.Ptr, *pi, d);
    return d;
}

void writeProp(TInstance inst, const TPropInfo* pi, const TPropData& d)
{
    Assert(inst.Ptr && pi, QStringLiteral("TypInfo.SetProp"));
    if (!pi->SetProc)
        throw EPropertyError(QStringLiteral("Eigenschaft %1 ist nur lesbar").arg(pi->Name));
    pi->SetProc(inst.Ptr, *pi, d);
}

} // namespace

int64_t GetOrdProp(TInstance inst, const TPropInfo* pi)
{
    if (pi && pi->PropType && pi->PropType->Kind == tkClass)
        return GetObjProp(inst, pi).Identity();
    return readProp(inst, pi).Ord;
}

void SetOrdProp(TInstance inst, const TPropInfo* pi, int64_t value)
{
    TPropData d;
    d.Ord = value;
    writeProp(inst, pi, d);
}

Extended GetFloatProp(TInstance inst, const TPropInfo* pi)
{
    TPropData d = readProp(inst, pi);
    if (pi->PropType && pi->PropType->Kind == tkFloat && pi->PropType->FloatType == ftCurr)
        return Extended(d.Curr.Raw()) / Currency::Scale;
    return d.Float;
}

void SetFloatProp(TInstance inst, const TPropInfo* pi, Extended value)
{
    TPropData d;
    if (pi && pi->PropType && pi->PropType->FloatType == ftCurr && pi->PropType->Kind == tkFloat)
        d.Curr = Currency::FromRaw(int64_t(std::nearbyintl(value * Currency::Scale)));
    d.Float = value;
    writeProp(inst, pi, d);
}

Currency GetCurrPropRaw(TInstance inst, const TPropInfo* pi) { return readProp(inst, pi).Curr; }

void SetCurrPropRaw(TInstance inst, const TPropInfo* pi, Currency value)
{
    TPropData d;
    d.Curr = value;
    d.Float = Extended(value.Raw()) / Currency::Scale;
    writeProp(inst, pi, d);
}

QString GetStrProp(TInstance inst, const TPropInfo* pi) { return readProp(inst, pi).Str; }

void SetStrProp(TInstance inst, const TPropInfo* pi, const QString& value)
{
    TPropData d;
    d.Str = value;
    writeProp(inst, pi, d);
}

QString GetWideStrProp(TInstance inst, const TPropInfo* pi) { return readProp(inst, pi).Str; }

void SetWideStrProp(TInstance inst, const TPropInfo* pi, const QString& value) { SetStrProp(inst, pi, value); }

QByteArray GetBytesProp(TInstance inst, const TPropInfo* pi) { return readProp(inst, pi).Bytes; }

void SetBytesProp(TInstance inst, const TPropInfo* pi, const QByteArray& value)
{
    TPropData d;
    d.Bytes = value;
    writeProp(inst, pi, d);
}

TInstance GetObjProp(TInstance inst, const TPropInfo* pi) { return readProp(inst, pi).Obj; }

void SetObjProp(TInstance inst, const TPropInfo* pi, TInstance value)
{
    TPropData d;
    d.Obj = value;
    writeProp(inst, pi, d);
}

namespace {

void requireMethod(const TPropInfo* pi)
{
    if (!pi || !pi->PropType || pi->PropType->Kind != tkMethod)
        throw EPropertyError(QStringLiteral("Ungültiger Eigenschaftstyp: %1").arg(pi ? pi->Name : QString()));
}

} // namespace

TMethodPtr GetMethodProp(TInstance inst, const TPropInfo* pi)
{
    requireMethod(pi);
    return readProp(inst, pi).Method;
}

void SetMethodProp(TInstance inst, const TPropInfo* pi, const TMethodPtr& value)
{
    requireMethod(pi);
    TPropData d;
    d.Method = value;
    writeProp(inst, pi, d);
}
