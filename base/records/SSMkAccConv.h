#pragma once
// How the records of a table move into the next version of their table: which old field feeds
// each new field, which new fields are copies of related rows filled in a second pass, and the
// handlers through which the data model takes part in a conversion.

#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccRecord.h"

#include <functional>
#include <memory>
#include <vector>

class TFieldMapping {
public:
    TFieldMapping() = default;

    void AddPair(TField* sourceField, TField* destField);
    void AddTriple(TField* sourceField, TField* destField, TRelate* rel);
    // The first-pass mapping between the tables of the two classes; secondPass tells whether
    // the table has denormalised fields to fill in a second pass.
    void Setup(TRecordClass sourceRecClass, TRecordClass destClass, bool& secondPass);
    void Setup2(TRecordClass sourceRecClass, TRecordClass destClass);
    void Transfer(TRecord* sourceRec, TRecord* destRec);
    void Transfer2(TRecord* sourceRec, TRecord* destRec);
    // The first entry of that new field (exact name) gets its default instead of a source.
    void SetDefault(const QString& DestFieldName);

    // The size of the value written.
    static int TransferField(TRecord* sourceRec, TRecord* destRec, TField* sourceField, TField* destField);
    static int DefaultField(TRecord* destRec, TField* destField);

    const std::vector<TField*>& sourceFields() const { return fSourceFields; }
    const std::vector<TField*>& destFields() const { return fDestFields; }
    const std::vector<TRelate*>& relations() const { return fRelations; }

private:
    void SetupInt(TTable* source, TTable* dest, bool& secondPass);
    std::vector<TField*> fDestFields;
    std::vector<TField*> fSourceFields;
    std::vector<TRelate*> fRelations;
};

using TConvertEvent = std::function<void(TRecord* oldRec, TRecord* newRec, bool& doDefault)>;
using TGetBuildEvent = std::function<void(int& build)>;
using TCompleteEvent = std::function<void()>;

// The conversion's handlers; every operation also works on a none proxy (it gives the default).
class TConvertProxy {
public:
    TConvertProxy() = default;
    ~TConvertProxy() = default;
    TConvertProxy(const TConvertProxy&) = delete;
    TConvertProxy& operator=(const TConvertProxy&) = delete;

    void AddSupportObj(std::unique_ptr<TObject> obj) { fSupportObjs.push_back(std::move(obj)); }

    static bool DoCheckFirst(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static bool DoCheckSecond(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static bool DoBeforeConvert(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static bool DoBeforeFirst(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static bool DoAfterFirst(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static void DoAfterConvert(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static bool DoBeforeSecond(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static void DoAfterSecond(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static bool DoLostTable(TConvertProxy* p, TRecord* oldRec, TRecord* newRec);
    static void DoCompleted(TConvertProxy* p);
    static void SetFieldMapping(TConvertProxy* p, TFieldMapping* m)
    {
        if (p)
            p->FieldMapping = m;
    }

    TConvertEvent onBeforeConvert;
    TConvertEvent onAfterConvert;
    TConvertEvent onCheckFirst;
    TConvertEvent onCheckSecond;
    TConvertEvent onBeforeFirst;
    TConvertEvent onAfterFirst;
    TConvertEvent onBeforeSecond;
    TConvertEvent onAfterSecond;
    TConvertEvent onLostTable;
    TGetBuildEvent getOldBuild;
    TCompleteEvent onCompleted;
    // The mapping of the table being converted; none between tables (not owned).
    TFieldMapping* FieldMapping = nullptr;

private:
    std::vector<std::unique_ptr<TObject>> fSupportObjs;
};

// The data model's conversion services: a new proxy for the caller, and the post-conversion pass.
inline constexpr const char* IID_IDBConvert = "{3211EAC5-1CE8-48B9-B5E8-76D947EFB512}";
class IDBConvert {
public:
    virtual ~IDBConvert() = default;
    virtual std::unique_ptr<TConvertProxy> CreateConvertProxy() = 0;
    virtual void ThirdPass(int oldBuild) = 0;
};
