/*
 * Lets a class object gain and lose properties at run time and serves generic reads and writes of
 * them through stored getter and setter closures. The typed add methods wrap their closures so
 * that values travel in a TPropData, and AddDyn files the property and its closures at the same
 * position of two parallel lists. A read or write takes the instance's class, finds that class's
 * storage and uses the property's Index as the position. Storage is reached through the virtual
 * accessors, so a derived class object may keep it elsewhere. A decoration is attached to the
 * property added last, so that call has to follow its add directly.
 */
#include "base/values/PseudoProp.h"

#include <climits>

QK_DEFINE_CLASS(TPseudoProp, "PseudoProp")

namespace {

// NameIndex of a dynamic property without a decoration, the largest int16_t value. Lookup and
// removal both test for it before they compute a slot in the dynamic decorations.
constexpr int kNoDecoration = 32767;

// Reads or writes a dynamic pseudo property through the storage of the instance's class.
const TDynPseudoPropInfo::Access& accessOf(void* inst, const TPropInfo& pi)
{
    auto* obj = static_cast<TObject*>(inst);
    // The storage comes from the instance's own class, not from pi, so pi must belong to the
    // storage that this class's accessor returns.
    const TPseudoPropMeta* meta = PseudoPropMetaOf(obj->ClassType());
    Assert(meta != nullptr, QStringLiteral("PseudoProp.Dispatch"));
    TDynPseudoPropInfo* dyn = meta->GetDynPseudoPropInfo();
    // Index is a position in GetSetList, so it has to be renumbered whenever an earlier property
    // is removed.
    Assert(dyn && pi.Index >= 0 && size_t(pi.Index) < dyn->GetSetList.size(), QStringLiteral("PseudoProp.Dispatch"));
    return dyn->GetSetList[size_t(pi.Index)];
}

// GetProc and SetProc are plain function pointers and cannot carry a closure. This pair therefore
// serves the dynamic properties of different types, and accessOf picks the closure.
void dynGet(void* inst, const TPropInfo& pi, TPropData& out) { accessOf(inst, pi).get(static_cast<TObject*>(inst), &pi, out); }

void dynSet(void* inst, const TPropInfo& pi, const TPropData& in) { accessOf(inst, pi).set(static_cast<TObject*>(inst), &pi, in); }

// Adapts a typed getter and setter to the untyped Access pair. A missing getter or setter leaves
// its std::function empty; calling that would throw, which is why AddDyn also leaves the matching
// GetProc or SetProc null.
template <class T, class G, class S, class ToData, class FromData>
TDynPseudoPropInfo::Access makeAccess(G get, S set, ToData toData, FromData fromData)
{
    TDynPseudoPropInfo::Access a;
    // The closures are captured by value because they outlive this call inside GetSetList.
    if (get)
        a.get = [get, toData](TObject* o, const TPseudoPropInfo* p, TPropData& d) { toData(d, get(o, p)); };
    if (set)
        a.set = [set, fromData](TObject* o, const TPseudoPropInfo* p, const TPropData& d) { set(o, p, fromData(d)); };
    return a;
}

auto ordTo = [](TPropData& d, int64_t v) { d.Ord = v; };
// Narrows by a plain cast without a range check: writing 300 to a byte property hands 44 to the
// setter.
template <class T> auto ordFrom() { return [](const TPropData& d) { return T(d.Ord); }; }

} // namespace

// A null cls gives null too, since dynamic_cast passes a null pointer through.
const TPseudoPropMeta* PseudoPropMetaOf(const TClassInfo* cls) { return dynamic_cast<const TPseudoPropMeta*>(cls); }

TPseudoPropMeta::TPseudoPropMeta(const char* name, const TClassInfo* parent, const char* unitName)
    : TClassInfo(name, parent, unitName)
{
}

// Deletes the member directly: in a base destructor the overrides of a derived class no longer
// apply. Storage that a derived class object keeps elsewhere is not freed here.
TPseudoPropMeta::~TPseudoPropMeta() { delete m_dyn; }

void TPseudoPropMeta::FreeDynPseudoPropInfo() const
{
    // The pointer is cleared before the delete, so the accessor does not hand out storage that is
    // being destroyed.
    TDynPseudoPropInfo* info = GetDynPseudoPropInfo();
    SetDynPseudoPropInfo(nullptr);
    delete info;
}

void TPseudoPropMeta::SetupPseudoProps() const
{
    TPseudoPropList* list = GetPseudoPropList();
    if (!list)
        return;
    for (int i = 0; i < list->count; ++i) {
        TPseudoPropInfo& p = list->pseudoProps[i];
        // Index doubles as a marker for what the static entry still lacks: 0 takes the type from
        // FixupClass, the value tested below takes it from FixupKind. Both branches then store
        // INT32_MIN, which matches neither marker, so a repeated call leaves resolved entries
        // alone.
        if (p.Index == 0) {
            Assert(p.FixupClass != nullptr, QStringLiteral("PseudoProp.SetupPseudoProps"));
            p.PropType = p.FixupClass->ClassInfo();
            p.Index = INT32_MIN;
        } else if (p.Index == -2147483647) {
            p.PropType = GetTypeInfoPP(TTypeInfoKind(p.FixupKind));
            p.Index = INT32_MIN;
        }
    }
}

const TPseudoPropInfo* TPseudoPropMeta::GetPseudoPropInfo(int i) const
{
    TPseudoPropList* list = GetPseudoPropList();
    Assert(list && i >= 0 && i < list->count);
    return &list->pseudoProps[i];
}

const std::vector<std::unique_ptr<TPseudoPropInfo>>* TPseudoPropMeta::GetDynPseudoPropList() const
{
    // Storage emptied by ClearDynPseudoProps still exists and gives an empty list here, whereas
    // removing the last property by name frees it and gives null.
    TDynPseudoPropInfo* dyn = GetDynPseudoPropInfo();
    return dyn ? &dyn->PPInfos : nullptr;
}

void TPseudoPropMeta::AddDyn(const QString& name, PTypeInfo type, TDynPseudoPropInfo::Access access, bool hasGet,
                             bool hasSet) const
{
    TDynPseudoPropInfo* dyn = GetDynPseudoPropInfo();
    if (!dyn) {
        // The unique_ptr keeps ownership until the storage accessor has taken the pointer, so an
        // exception in between does not leak it.
        auto fresh = std::make_unique<TDynPseudoPropInfo>();
        SetDynPseudoPropInfo(fresh.get());
        dyn = fresh.release();
    }
    auto pi = std::make_unique<TPseudoPropInfo>();
    pi->PropType = type;
    pi->GetProc = hasGet ? &dynGet : nullptr;
    pi->SetProc = hasSet ? &dynSet : nullptr;
    pi->StoredProc = 0;
    // The size before the push is the position the property is about to get: 0 for the first, 1
    // for the second.
    pi->Index = int32_t(dyn->PPInfos.size());
    pi->Default = 0;
    pi->NameIndex = kNoDecoration;
    pi->Name = name.left(255);
    // Both lists must grow together, because Index addresses the closures through the position of
    // the property. Names are not compared, so a repeated name becomes a second entry.
    dyn->PPInfos.push_back(std::move(pi));
    dyn->GetSetList.push_back(std::move(access));
}

void TPseudoPropMeta::AddDynPseudoPropShortint(const QString& name, TShortintGet get, TShortintSet set) const
{
    // The two flags decide whether GetProc and SetProc are set, so a consumer can tell a read-only
    // property by its null SetProc.
    const bool g = bool(get), s = bool(set);
    AddDyn(name, GetTypeInfoPP(tikShortint), makeAccess<int8_t>(get, set, ordTo, ordFrom<int8_t>()), g, s);
}

void TPseudoPropMeta::AddDynPseudoPropByte(const QString& name, TByteGet get, TByteSet set) const
{
    const bool g = bool(get), s = bool(set);
    AddDyn(name, GetTypeInfoPP(tikByte), makeAccess<uint8_t>(get, set, ordTo, ordFrom<uint8_t>()), g, s);
}

void TPseudoPropMeta::AddDynPseudoPropSmallint(const QString& name, TSmallintGet get, TSmallintSet set) const
{
    const bool g = bool(get), s = bool(set);
    AddDyn(name, GetTypeInfoPP(tikSmallint), makeAccess<int16_t>(get, set, ordTo, ordFrom<int16_t>()), g, s);
}

void TPseudoPropMeta::AddDynPseudoPropWord(const QString& name, TWordGet get, TWordSet set) const
{
    const bool g = bool(get), s = bool(set);
    AddDyn(name, GetTypeInfoPP(tikWord), makeAccess<uint16_t>(get, set, ordTo, ordFrom<uint16_t>()), g, s);
}

void TPseudoPropMeta::AddDynPseudoPropBoolean(const QString& name, TBooleanGet get, TBooleanSet set) const
{
    const bool g = bool(get), s = bool(set);
    // Reading yields exactly 0 or 1, while writing accepts any nonzero Ord as true.
    AddDyn(name, GetTypeInfoPP(tikBoolean),
           makeAccess<bool>(get, set, [](TPropData& d, bool v) { d.Ord = v ? 1 : 0; },
                            [](const TPropData& d) { return d.Ord != 0; }),
           g, s);
}

void TPseudoPropMeta::AddDynPseudoPropOrd(const QString& name, TTypeInfoKind kind, TOrdGet get, TOrdSet set) const
{
    AddDynPseudoPropOrd(name, GetTypeInfoPP(kind), std::move(get), std::move(set));
}

void TPseudoPropMeta::AddDynPseudoPropOrd(const QString& name, PTypeInfo typeInfo, TOrdGet get, TOrdSet set) const
{
    const bool g = bool(get), s = bool(set);
    // The value passes through int32_t whatever typeInfo describes, so this overload also suits
    // enumerations, such as one built by TSyntheticEnumTI.
    AddDyn(name, typeInfo, makeAccess<int32_t>(get, set, ordTo, ordFrom<int32_t>()), g, s);
}

void TPseudoPropMeta::AddDynPseudoPropString(const QString& name, TStringGet get, TStringSet set) const
{
    AddDynPseudoPropString(name, GetTypeInfoPP(tikString), std::move(get), std::move(set));
}

void TPseudoPropMeta::AddDynPseudoPropString(const QString& name, PTypeInfo typeInfo, TStringGet get,
                                             TStringSet set) const
{
    const bool g = bool(get), s = bool(set);
    AddDyn(name, typeInfo,
           makeAccess<QString>(get, set, [](TPropData& d, const QString& v) { d.Str = v; },
                               [](const TPropData& d) { return d.Str; }),
           g, s);
}

void TPseudoPropMeta::AddDynPseudoPropDouble(const QString& name, TDoubleGet get, TDoubleSet set) const
{
    const bool g = bool(get), s = bool(set);
    AddDyn(name, GetTypeInfoPP(tikDouble),
           makeAccess<double>(get, set, [](TPropData& d, double v) { d.Float = v; },
                              [](const TPropData& d) { return double(d.Float); }),
           g, s);
}

void TPseudoPropMeta::AddDynPseudoPropDateTime(const QString& name, TTDateTimeGet get, TTDateTimeSet set) const
{
    const bool g = bool(get), s = bool(set);
    // A date-time travels as its numeric value in Float, the member the floating-point properties
    // use as well.
    AddDyn(name, GetTypeInfoPP(tikTDateTime),
           makeAccess<TDateTime>(get, set, [](TPropData& d, TDateTime v) { d.Float = v.Value(); },
                                 [](const TPropData& d) { return TDateTime(double(d.Float)); }),
           g, s);
}

void TPseudoPropMeta::AddDynPseudoPropExtended(const QString& name, TExtendedGet get, TExtendedSet set) const
{
    const bool g = bool(get), s = bool(set);
    AddDyn(name, GetTypeInfoPP(tikExtended),
           makeAccess<Extended>(get, set, [](TPropData& d, Extended v) { d.Float = v; },
                                [](const TPropData& d) { return d.Float; }),
           g, s);
}

void TPseudoPropMeta::AddDynPseudoPropCurrency(const QString& name, TCurrencyGet get, TCurrencySet set) const
{
    const bool g = bool(get), s = bool(set);
    // Currency has its own member in TPropData, so an amount is not converted to floating point on
    // the way.
    AddDyn(name, GetTypeInfoPP(tikCurrency),
           makeAccess<Currency>(get, set, [](TPropData& d, Currency v) { d.Curr = v; },
                                [](const TPropData& d) { return d.Curr; }),
           g, s);
}

void TPseudoPropMeta::AddDynPseudoPropClass(const QString& name, const TClassInfo* cls, TPPGet<TObject*> get) const
{
    const bool g = bool(get);
    // The empty setter together with the false flag makes the property read-only. cls is
    // dereferenced and must not be null.
    AddDyn(name, cls->ClassInfo(),
           makeAccess<TObject*>(get, TPPSet<TObject*>(), [](TPropData& d, TObject* v) { d.Obj = TInstance(v); },
                                [](const TPropData& d) { return d.Obj.AsObject(); }),
           g, false);
}

void TPseudoPropMeta::RemoveDynPseudoProp(const QString& name) const
{
    TDynPseudoPropInfo* dyn = GetDynPseudoPropInfo();
    if (!dyn)
        return;
    for (size_t i = 0; i < dyn->PPInfos.size(); ++i) {
        TPseudoPropInfo& p = *dyn->PPInfos[i];
        // The first name that matches without regard to case is removed; an unknown name removes
        // nothing.
        if (p.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        TPropDecoList* decos = GetPropDecoList();
        // Only a NameIndex at or above allCount refers to a dynamic decoration. This block has to
        // run before the erase below, which destroys the property that p refers to.
        if (decos && decos->allCount > 0 && p.NameIndex >= decos->allCount && p.NameIndex != kNoDecoration
            && decos->dynPropDecos) {
            const size_t slot = size_t(p.NameIndex - decos->allCount);
            // The slot is emptied rather than erased, because later decorations are found by their
            // position in the vector.
            if (slot < decos->dynPropDecos->size())
                (*decos->dynPropDecos)[slot] = nullptr;
            if (--decos->dynCount <= 0) {
                decos->dynCount = 0;
                decos->dynPropDecos.reset();
            }
        }
        dyn->PPInfos.erase(dyn->PPInfos.begin() + long(i));
        dyn->GetSetList.erase(dyn->GetSetList.begin() + long(i));
        // Properties behind the removed one moved down by one. With indexes 0, 1, 2 and property 1
        // removed, the old 2 becomes 1 and again matches its closures.
        for (size_t k = i; k < dyn->PPInfos.size(); ++k)
            dyn->PPInfos[k]->Index = int32_t(k);
        break;
    }
    if (dyn->PPInfos.empty())
        FreeDynPseudoPropInfo();
}

void TPseudoPropMeta::ClearDynPseudoProps() const
{
    if (TDynPseudoPropInfo* dyn = GetDynPseudoPropInfo()) {
        // Destroys the property records, so pointers to them held elsewhere end here. The storage
        // object itself stays for later adds.
        dyn->PPInfos.clear();
        dyn->GetSetList.clear();
    }
    if (TPropDecoList* decos = GetPropDecoList()) {
        decos->dynCount = 0;
        decos->dynPropDecos.reset();
    }
}

void TPseudoPropMeta::SetDynPropDecoForLastPPI(TPropDeco* propDeco) const
{
    TDynPseudoPropInfo* dyn = GetDynPseudoPropInfo();
    TPropDecoList* decos = GetPropDecoList();
    Assert(dyn && !dyn->PPInfos.empty() && decos, QStringLiteral("PseudoProp.SetDynPropDecoForLastPPI"));
    // allCount is fixed at the first dynamic decoration and marks where dynamic indexes begin. The
    // static tables must therefore be declared before this call.
    if (decos->allCount == 0) {
        TPseudoPropList* stat = GetPseudoPropList();
        decos->allCount = stat ? decos->baseCount + stat->count : decos->count;
    }
    // With allCount 10 and no dynamic decoration yet, the property gets NameIndex 10, which the
    // lookup turns back into slot 0.
    dyn->PPInfos.back()->NameIndex = int16_t(decos->allCount + decos->dynCount);
    if (!decos->dynPropDecos)
        decos->dynPropDecos = std::make_unique<std::vector<TPropDeco*>>();
    decos->dynPropDecos->push_back(propDeco);
    ++decos->dynCount;
}

const TPropDeco* TPseudoPropMeta::GetPropDecoByPropNameIdx(int i) const
{
    TPropDecoList* d = GetPropDecoList();
    if (!d)
        return nullptr;
    // A negative index addresses propDecos directly by its magnitude: -3 means entry 3, if count
    // is above 3.
    if (i < 0)
        return (-i < d->count) ? &d->propDecos[-i] : nullptr;
    // An allCount of 0 means that no dynamic decoration was set, so a non-negative index can only
    // be static. It counts from the class's index base: with base 5, index 7 means entry 2.
    if (d->allCount == 0 || i < d->allCount) {
        const int k = i - PropDecoIndexBase();
        return (k >= 0 && k < d->baseCount && k < d->count) ? &d->propDecos[k] : nullptr;
    }
    if (i != kNoDecoration && d->dynPropDecos) {
        const size_t k = size_t(i - d->allCount);
        return k < d->dynPropDecos->size() ? (*d->dynPropDecos)[k] : nullptr;
    }
    return nullptr;
}

TPropDecoFlags TPseudoPropMeta::GetPropDecoFlags(int i) const
{
    // An undecorated property has no flags, so the three tests below answer false for it.
    const TPropDeco* d = GetPropDecoByPropNameIdx(i);
    return d ? d->flags : 0;
}

bool TPseudoPropMeta::GetPropDecoIsDerived(int i) const { return GetPropDecoFlags(i) & PropDecoFlag(pdDerived); }
bool TPseudoPropMeta::GetPropDecoIsRelation(int i) const { return GetPropDecoFlags(i) & PropDecoFlag(pdRelation); }
bool TPseudoPropMeta::GetPropDecoIsMultiRelation(int i) const { return GetPropDecoFlags(i) & PropDecoFlag(pdMultiple); }

TSyntheticEnumTI::TSyntheticEnumTI(const QString& typeName, const QStringList& enumNames)
{
    m_info.Kind = tkEnumeration;
    m_info.Name = typeName.left(255);
    m_info.OrdType = otUByte;
    m_info.MinValue = 0;
    // Ordinals count from 0: three names give the range 0 to 2, and an empty list gives a maximum
    // of -1.
    m_info.MaxValue = enumNames.size() - 1;
    // The type is its own base type. The pointer refers into this object, so the object has to
    // stay in place as long as the type information is used.
    m_info.BaseType = &m_info;
    for (const QString& n : enumNames)
        m_info.NameList << n.left(255);
}
