#pragma once
// Run-time type and property information: the description of a type (TCTypeInfo) and of one
// property (TCPropInfo), reading and writing properties as typed values, the property proxy
// that adds pseudo properties and hides properties per class, dotted property paths resolved
// across relations (TCPropInfoChain) and the cache of objects met along them (TPropCache).

#include "base/values/PseudoProp.h"
#include "base/values/TypInfo.h"
#include "base/values/Values.h"

#include <memory>
#include <vector>

QK_DECLARE_EXCEPTION(EPropInfoError, Exception);

class TCInfoBase {
public:
    virtual ~TCInfoBase();
    virtual PTypeInfo GetTypeInfo() const = 0;
    virtual TTypeKind GetKind() const = 0;

    PTypeInfo GetTypeData() const { return GetTypeInfo(); }
    QString GetTypeName() const;
    QString GetKindStr() const;
    int GetSize() const;
    TOrdType GetOrdType() const;
    int64_t GetMinValue() const;
    int64_t GetMaxValue() const;
    PTypeInfo GetBaseType() const;
    QString GetNameList(int32_t val) const;
    PTypeInfo GetCompType() const;
    TFloatType GetFloatType() const;
    int GetMaxLength() const;
    const TClassInfo* GetClassType() const;
    PTypeInfo GetParentInfo() const;
    int GetPropCount() const;
    QString GetUnitNameOfType() const;
    TMethodKind GetMethodKind() const;
    int GetParamCount() const;
    QString GetInfoStr() const;
    TValueClass GetValueClass() const;
};

class TCPropInfo;
class TCPropList;

class TCTypeInfo : public TCInfoBase {
public:
    explicit TCTypeInfo(const TClassInfo* cls);
    explicit TCTypeInfo(PTypeInfo typeInfo);
    static std::unique_ptr<TCTypeInfo> CreateFromTypeInfo(PTypeInfo typeInfo);
    PTypeInfo GetTypeInfo() const override { return fTypeInfo; }
    TTypeKind GetKind() const override { return fTypeInfo ? fTypeInfo->Kind : tkUnknown; }

    // None when the class has no such property (hidden ones excluded, pseudo ones included).
    std::unique_ptr<TCPropInfo> CreatePropInfo(const QString& propName) const;
    std::unique_ptr<TCPropList> CreatePropInfoList(TTypeKinds typeKinds) const;

    int GetMethodCount() const;
    QString GetMethodName(int index) const;
    void (*GetMethodAddrByIdx(int index) const)(void*);
    void (*GetMethodAddrByName(const QString& name) const)(void*);
    void CallByIdx(TInstance instance, int index) const;
    bool CallByName(TInstance instance, const QString& name) const;

private:
    const TMethodEntry* MethodAt(int index) const;
    PTypeInfo fTypeInfo;
    mutable std::vector<int> fOffsetList;
    mutable std::vector<const TClassInfo*> fLevels;
};

class TCPropInfo : public TCInfoBase {
public:
    TCPropInfo(const TClassInfo* cls, const TPropInfo* propInfo);
    static std::unique_ptr<TCPropInfo> CreateFromPropInfo(const TClassInfo* cls, const TPropInfo* propInfo);
    PTypeInfo GetTypeInfo() const override { return fPropInfo->PropType; }
    TTypeKind GetKind() const override { return fPropInfo->PropType ? fPropInfo->PropType->Kind : tkUnknown; }

    const TPropInfo* GetPropInfo() const { return fPropInfo; }
    const TClassInfo* GetClass() const { return FClass; }
    QString GetName() const { return fPropInfo->Name; }
    bool GetNoRead() const { return !fPropInfo->GetProc; }
    bool GetNoWrite() const { return !fPropInfo->SetProc; }
    int16_t GetNameIndex() const { return fPropInfo->NameIndex; }
    bool IsStoredProp(TInstance instance) const { return fPropInfo->StoredProc != 0; }

    int64_t GetOrdProp(TInstance inst) const { return ::GetOrdProp(inst, fPropInfo); }
    void SetOrdProp(TInstance inst, int64_t v) const { ::SetOrdProp(inst, fPropInfo, v); }
    QString GetStrProp(TInstance inst) const { return ::GetStrProp(inst, fPropInfo); }
    void SetStrProp(TInstance inst, const QString& v) const { ::SetStrProp(inst, fPropInfo, v); }
    QString GetWideStrProp(TInstance inst) const { return ::GetWideStrProp(inst, fPropInfo); }
    void SetWideStrProp(TInstance inst, const QString& v) const { ::SetWideStrProp(inst, fPropInfo, v); }
    Extended GetFloatProp(TInstance inst) const { return ::GetFloatProp(inst, fPropInfo); }
    void SetFloatProp(TInstance inst, Extended v) const { ::SetFloatProp(inst, fPropInfo, v); }
    Currency GetCurrProp(TInstance inst) const;
    void SetCurrProp(TInstance inst, Currency v) const;
    TInstance GetObjProp(TInstance inst) const { return ::GetObjProp(inst, fPropInfo); }
    TMethodPtr GetMethodProp(TInstance inst) const { return ::GetMethodProp(inst, fPropInfo); }
    void SetMethodProp(TInstance inst, const TMethodPtr& v) const { ::SetMethodProp(inst, fPropInfo, v); }

    std::unique_ptr<TCTypeInfo> CreateTypeInfo() const;
    // A new value holding a copy of the property's current value; none for kinds without one.
    std::unique_ptr<TValue> CreateValue(TInstance instance) const;
    void SaveValue(TInstance instance, TValue* value) const;
    // Offset of the backing bytes inside the object (-1 when none) and inside the record buffer.
    int PropOffset() const;
    int FieldOffset() const;

private:
    const TClassInfo* FClass;
    const TPropInfo* fPropInfo;
};

// An owning list of property descriptions.
class TCPropList {
public:
    int Count() const { return int(m_items.size()); }
    TCPropInfo* Get(int index) const;
    TCPropInfo* operator[](int index) const { return Get(index); }
    void Add(std::unique_ptr<TCPropInfo> p) { m_items.push_back(std::move(p)); }
    void Clear() { m_items.clear(); }
    void DeleteLast() { m_items.pop_back(); }

private:
    std::vector<std::unique_ptr<TCPropInfo>> m_items;
};

// The routine the record layer installs: the offset of a record class's record buffer inside its
// objects, -1 for every other class.
extern int (*GetRecDataOffset)(const TClassInfo* cls);

// The property proxy: hidden properties per class and pseudo properties after published ones.
namespace TypInfoProxy {
void AddFilteredProp(const TClassInfo* cls, const QString& name);
const TPropInfo* GetPropInfo(const TClassInfo* cls, const QString& name);
const TPropInfo* GetPropInfoByNameIndex(const TClassInfo* cls, int nameIndex);
// The count of properties of those kinds; fills `list` (sorted by name) when given.
int GetPropList(const TClassInfo* cls, TTypeKinds typeKinds, std::vector<const TPropInfo*>* list);
Currency GetCurrProp(TInstance instance, const TPropInfo* propInfo);
void SetCurrProp(TInstance instance, const TPropInfo* propInfo, Currency value);
} // namespace TypInfoProxy

// ---------------------------------------------------------------- property paths

class TPropCache;

class TCPropInfoChain {
public:
    // Raises EPropInfoError when the path does not resolve.
    TCPropInfoChain(const TClassInfo* rootClass, const QString& propNameChain);
    TCPropInfoChain(); // CreateEmpty
    ~TCPropInfoChain();

    bool SetPropNameSafe(const QString& name);
    QString GetName() const;
    void SetName(const QString& name);
    const TClassInfo* GetRootClass() const { return fRootClass; }
    void SetRootClass(const TClassInfo* cls);
    bool GetEmpty() const { return fPropInfoList.Count() == 0; }
    bool GetSimple() const { return fPropInfoList.Count() < 2; }
    int Count() const { return fPropInfoList.Count(); }
    TCPropInfo* GetProp(int i) const { return fPropInfoList.Get(i); }
    TCPropInfo* GetFirstProp() const { return GetEmpty() ? nullptr : fPropInfoList.Get(0); }
    TCPropInfo* GetLastProp() const { return fPropInfoList.Get(fPropInfoList.Count() - 1); }
    const TClassInfo* GetLastClass() const;
    const TClassInfo* GetPreLastClass() const;
    const TClassInfo* GetLastRelClass() const;
    int FieldOffset() const;
    TValueClass GetValueClass() const;

    TInstance LastInstance(TInstance instance) const;
    TInstance LastInstanceCache(TInstance instance, TPropCache* propCache) const;
    TInstance GetObjPropCache(TInstance instance, TPropCache* propCache) const;
    std::unique_ptr<TValue> CreateValue(TInstance instance) const;
    std::unique_ptr<TValue> CreateValueCache(TInstance instance, TPropCache* propCache) const;
    void SaveValue(TInstance instance, TValue* value) const;
    void SaveValueCache(TInstance instance, TValue* value, TPropCache* propCache) const;

private:
    bool Resolve(const QString& path);
    TInstance Walk(TInstance instance, TPropCache* cache, int steps) const;
    const TClassInfo* fRootClass = nullptr;
    TCPropList fPropInfoList;
};

class TCPropChainList {
public:
    int Count() const { return int(m_items.size()); }
    TCPropInfoChain* Get(int i) const { return m_items.at(size_t(i)).get(); }
    void AddName(const TClassInfo* rootClass, const QString& propNameChain);

private:
    std::vector<std::unique_ptr<TCPropInfoChain>> m_items;
};

struct TCacheSlot {
    int parentIndex = -1;
    TPropCache* childCache = nullptr;
};

// The objects met along property paths from one root instance. Holds no ownership of them;
// whoever owns the cache clears it when the root or the records behind it change.
class TPropCache {
public:
    TPropCache();
    ~TPropCache();
    TPropCache(const TPropCache&) = delete;
    TPropCache& operator=(const TPropCache&) = delete;
    void Clear();
    bool LookUp(const QString& propName, TInstance& instance, TCacheSlot& slot, bool last);
    void Add(TInstance instance, const TCacheSlot& slot);
    int Count() const { return int(m_entries.size()); }

private:
    struct Entry {
        QString name;
        std::unique_ptr<TPropCache> child;
        TInstance obj;
        bool stored = false;
    };
    std::vector<Entry> m_entries;
};

// Splits the first name off a path (the path keeps the rest, empty without a dot).
QString ParsePropName(QString& path);
// The first name, or the empty text when it equals the rest behind the first dot.
QString GetRelPropName(const QString& path);
std::unique_ptr<TValue> CreatePropValue(TInstance instance, const QString& path);
std::unique_ptr<TValue> CreatePropValueCache(TInstance instance, const QString& path, TPropCache* propCache);
void AddPropPathTranslation(const QString& oldText, const QString& newText);
void ClearPropPathTranslations();
