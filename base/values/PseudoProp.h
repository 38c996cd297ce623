#pragma once
// Pseudo properties: properties without compiled accessors that every property consumer sees
// exactly like published ones. Static ones are tables a class declares; dynamic ones are added
// and removed per class at run time with a getter and a setter. Decorations attach flags, a base
// property and a dictionary object to published and pseudo properties.
//
// TPseudoProp is the base of the record class. Its class-level operations live on the class
// object (TPseudoPropMeta); a derived class object (the record layer's) overrides the storage
// accessors. A class declares itself with QK_OBJECT(Class, Parent, TPseudoPropMeta-or-derived).

#include "base/values/TypInfo.h"

#include <functional>
#include <memory>
#include <vector>

enum TPropDecoFlag : uint8_t { pdDerived, pdRelation, pdMultiple, pdInverse, pdNonPrintable };
using TPropDecoFlags = uint8_t;
constexpr TPropDecoFlags PropDecoFlag(TPropDecoFlag f) { return TPropDecoFlags(1u << f); }

#pragma pack(push, 1)
struct TPropDeco {
    TPropDecoFlags flags = 0;
    int16_t basedOn = 0;
    TObject* ddObject = nullptr; // the dictionary field or relation, filled by the record layer
};
#pragma pack(pop)

struct TPropDecoList {
    int32_t baseCount = 0;
    int32_t count = 0;
    TPropDeco* propDecos = nullptr; // `count` entries, owned by the declaring class
    int32_t allCount = 0;
    int32_t dynCount = 0;
    std::unique_ptr<std::vector<TPropDeco*>> dynPropDecos; // references, not owned
};

struct TPseudoPropList {
    int32_t count = 0;
    TPseudoPropInfo* pseudoProps = nullptr;
};

// Getters and setters of dynamic pseudo properties: (record, its pseudo property[, value]).
template <class T> using TPPGet = std::function<T(TObject* instance, const TPseudoPropInfo* ppi)>;
template <class T> using TPPSet = std::function<void(TObject* instance, const TPseudoPropInfo* ppi, T value)>;
using TShortintGet = TPPGet<int8_t>;
using TShortintSet = TPPSet<int8_t>;
using TByteGet = TPPGet<uint8_t>;
using TByteSet = TPPSet<uint8_t>;
using TSmallintGet = TPPGet<int16_t>;
using TSmallintSet = TPPSet<int16_t>;
using TWordGet = TPPGet<uint16_t>;
using TWordSet = TPPSet<uint16_t>;
using TBooleanGet = TPPGet<bool>;
using TBooleanSet = TPPSet<bool>;
using TOrdGet = TPPGet<int32_t>;
using TOrdSet = TPPSet<int32_t>;
using TStringGet = TPPGet<QString>;
using TStringSet = TPPSet<QString>;
using TDoubleGet = TPPGet<double>;
using TDoubleSet = TPPSet<double>;
using TTDateTimeGet = TPPGet<TDateTime>;
using TTDateTimeSet = TPPSet<TDateTime>;
using TExtendedGet = TPPGet<Extended>;
using TExtendedSet = TPPSet<Extended>;
using TCurrencyGet = TPPGet<Currency>;
using TCurrencySet = TPPSet<Currency>;

// The dynamic pseudo properties of a class.
struct TDynPseudoPropInfo {
    struct Access {
        std::function<void(TObject*, const TPseudoPropInfo*, TPropData&)> get;
        std::function<void(TObject*, const TPseudoPropInfo*, const TPropData&)> set;
    };
    std::vector<std::unique_ptr<TPseudoPropInfo>> PPInfos;
    std::vector<Access> GetSetList; // one entry (getter, setter) per property, in property order
};

class TPseudoPropMeta : public TClassInfo {
public:
    template <class C> using Impl = TClassT<C, TPseudoPropMeta>;
    TPseudoPropMeta(const char* name, const TClassInfo* parent, const char* unitName);
    ~TPseudoPropMeta() override;

    // The class-level operations a derived class object may override; the defaults keep the
    // storage in this class object.
    virtual int PropDecoIndexBase() const { return m_decoIndexBase; }
    virtual TDynPseudoPropInfo* GetDynPseudoPropInfo() const { return m_dyn; }
    virtual void SetDynPseudoPropInfo(TDynPseudoPropInfo* info) const { m_dyn = info; }
    virtual TPropDecoList* GetPropDecoList() const { return m_decoList; }
    virtual TPseudoPropList* GetPseudoPropList() const { return m_pseudoList; }

    // Declaration of a class's static tables (at class set-up).
    void SetPropDecoList(TPropDecoList* list, int indexBase) const
    {
        m_decoList = list;
        m_decoIndexBase = indexBase;
    }
    void SetPseudoPropList(TPseudoPropList* list) const { m_pseudoList = list; }

    void FreeDynPseudoPropInfo() const;
    void SetupPseudoProps() const;
    const TPseudoPropInfo* GetPseudoPropInfo(int i) const;
    // None when the class has no dynamic pseudo properties.
    const std::vector<std::unique_ptr<TPseudoPropInfo>>* GetDynPseudoPropList() const;

    void AddDynPseudoPropShortint(const QString& name, TShortintGet get, TShortintSet set) const;
    void AddDynPseudoPropByte(const QString& name, TByteGet get, TByteSet set) const;
    void AddDynPseudoPropSmallint(const QString& name, TSmallintGet get, TSmallintSet set) const;
    void AddDynPseudoPropWord(const QString& name, TWordGet get, TWordSet set) const;
    void AddDynPseudoPropBoolean(const QString& name, TBooleanGet get, TBooleanSet set) const;
    void AddDynPseudoPropOrd(const QString& name, TTypeInfoKind kind, TOrdGet get, TOrdSet set) const;
    void AddDynPseudoPropOrd(const QString& name, PTypeInfo typeInfo, TOrdGet get, TOrdSet set) const;
    void AddDynPseudoPropString(const QString& name, TStringGet get, TStringSet set) const;
    void AddDynPseudoPropString(const QString& name, PTypeInfo typeInfo, TStringGet get, TStringSet set) const;
    void AddDynPseudoPropDouble(const QString& name, TDoubleGet get, TDoubleSet set) const;
    void AddDynPseudoPropDateTime(const QString& name, TTDateTimeGet get, TTDateTimeSet set) const;
    void AddDynPseudoPropExtended(const QString& name, TExtendedGet get, TExtendedSet set) const;
    void AddDynPseudoPropCurrency(const QString& name, TCurrencyGet get, TCurrencySet set) const;
    // A read-only property whose value is an object of class cls (none: null).
    void AddDynPseudoPropClass(const QString& name, const TClassInfo* cls, TPPGet<TObject*> get) const;
    void RemoveDynPseudoProp(const QString& name) const;
    void ClearDynPseudoProps() const;
    void SetDynPropDecoForLastPPI(TPropDeco* propDeco) const;

    const TPropDeco* GetPropDecoByPropNameIdx(int propNameIdx) const;
    TPropDecoFlags GetPropDecoFlags(int propNameIdx) const;
    bool GetPropDecoIsDerived(int propNameIdx) const;
    bool GetPropDecoIsRelation(int propNameIdx) const;
    bool GetPropDecoIsMultiRelation(int propNameIdx) const;

private:
    void AddDyn(const QString& name, PTypeInfo type, TDynPseudoPropInfo::Access access, bool hasGet,
                bool hasSet) const;
    mutable TDynPseudoPropInfo* m_dyn = nullptr;
    mutable TPropDecoList* m_decoList = nullptr;
    mutable TPseudoPropList* m_pseudoList = nullptr;
    mutable int m_decoIndexBase = 0;
};

class TPseudoProp : public TPersistent {
    QK_OBJECT(TPseudoProp, TPersistent, TPseudoPropMeta)
public:
    const TPropDeco* GetPropDecoByPropNameIdx(int i) const { return ClassType()->GetPropDecoByPropNameIdx(i); }
    TPropDecoFlags GetPropDecoFlags(int i) const { return ClassType()->GetPropDecoFlags(i); }
    bool GetPropDecoIsDerived(int i) const { return ClassType()->GetPropDecoIsDerived(i); }
    bool GetPropDecoIsRelation(int i) const { return ClassType()->GetPropDecoIsRelation(i); }
    bool GetPropDecoIsMultiRelation(int i) const { return ClassType()->GetPropDecoIsMultiRelation(i); }
};

// The pseudo-property class object of a class, none for a class outside the TPseudoProp family.
const TPseudoPropMeta* PseudoPropMetaOf(const TClassInfo* cls);

// An enumeration's type information built at run time from its names.
class TSyntheticEnumTI {
public:
    TSyntheticEnumTI(const QString& typeName, const QStringList& enumNames);
    PTypeInfo GetPPTI() const { return &m_info; }

private:
    TTypeInfo m_info;
};
