#pragma once
// The format options of a format set as typed objects, kept per level and per result line, and
// the effective format of a cell resolved through linked managers, line kinds, conditions and
// a cache. The option value classes belong to the main program, which registers one per type.

#include "datamodel/posting/RecordExEAFormatierung.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <utility>
#include <functional>
#include <memory>
#include <vector>

class QCryptographicHash;

enum TEAFormatgruppeInt : int32_t {
    efgiBasis, efgiReihe, efgiSpalte, efgiCustomReihe, efgiCustomSpalte, efgiZelle, efgiZelleDruck
};

class TEAFormatOptionList;
class TEAFormatMgrBase;

// The place a cached answer was resolved for. Looked up on every read of a cell's option, so it
// is compared and hashed as its parts; its text form is made only when asked for.
struct TEAFormatCacheKey {
    int32_t rowLevel = 0;
    int32_t colLevel = 0;
    TEAFormatOptionType optionType {};
    TEAFormatFuer fuer {};
    TEAFormatFuer2 fuer2 {};
    QString resultGUID;
    bool operator==(const TEAFormatCacheKey&) const = default;
};
size_t qHash(const TEAFormatCacheKey& key, size_t seed = 0) noexcept;

class TEAFormatOptionBase;
// Answers shared by sets that resolve alike: the sharing sets' common text (their chain) with
// the place of the answer.
using TEAFormatSharedCache = QHash<std::pair<QString, TEAFormatCacheKey>, std::shared_ptr<TEAFormatOptionBase>>;

// One option of one type with its value; the main program's classes hold the value.
class TEAFormatOptionBase {
public:
    explicit TEAFormatOptionBase(TEAFormatOptionList* aParent) : FParent(aParent) { }
    virtual ~TEAFormatOptionBase() = default;
    TEAFormatOptionBase(const TEAFormatOptionBase&) = delete;
    TEAFormatOptionBase& operator=(const TEAFormatOptionBase&) = delete;

    virtual QString WertAsString() const = 0;
    virtual void Load(TEAFormatOptionEx* optionEx);
    virtual void Save();
    virtual void CopyWertFrom(const TEAFormatOptionBase& other) = 0;
    virtual void SetWertAsString(const QString& text) = 0;
    virtual void InitToDefault() = 0;
    virtual TEAFormatOptionType formatOptionType() const = 0;

    // A non-null other option's value replaces this one's.
    void intOverlayWith(const TEAFormatOptionBase& other);

    TEAFormatOptionList* Parent() const { return FParent; }
    TEAFormatOptionEx* EAFormatOptionEx() const { return FEAFormatOptionEx; }
    void SetEAFormatOptionEx(TEAFormatOptionEx* value) { FEAFormatOptionEx = value; }
    const QString& Bedingung() const { return FBedingung; }
    void SetBedingung(const QString& value) { FBedingung = value; }
    bool isNull() const { return FisNull; }
    void SetIsNull(bool value) { FisNull = value; }
    // The text of the cache key of a cached answer; empty for any other option.
    QString CacheHashStr() const;
    void SetCacheKey(const TEAFormatCacheKey& key)
    {
        FCacheKey = key;
        FImCache = true;
    }
    void ClearCacheKey() { FImCache = false; }

private:
    TEAFormatOptionList* FParent;
    TEAFormatOptionEx* FEAFormatOptionEx = nullptr;
    QString FBedingung;
    bool FisNull = false;
    bool FImCache = false;
    TEAFormatCacheKey FCacheKey;
};

// The registry of option classes: one factory per option type, in registration order.
using TEAFormatOptionFactory = std::function<std::unique_ptr<TEAFormatOptionBase>(TEAFormatOptionList*)>;
struct TEAFormatOptionClass {
    TEAFormatOptionType type;
    TEAFormatOptionFactory create;
};

class TEAFormatBaseClassMgr {
public:
    void registerEAFormatOptionClass(TEAFormatOptionType type, TEAFormatOptionFactory create);
    // The first class registered for the type; none when the main program registered none.
    const TEAFormatOptionClass* EAFormatOptionClassByType(TEAFormatOptionType type) const;
    // A new option of the type with its value set from the empty text; raises EAssertionFailed
    // for a type without a registered class.
    std::unique_ptr<TEAFormatOptionBase> CreateOption(TEAFormatOptionType type, TEAFormatOptionList* parent) const;
    void Clear() { FFormatOptionClassList.clear(); }

private:
    std::vector<TEAFormatOptionClass> FFormatOptionClassList;
};
TEAFormatBaseClassMgr& glbEAFormatBaseMgr();

// The options of one level or of one result line, in order.
class TEAFormatOptionList {
public:
    TEAFormatOptionList(TEAFormatMgrBase* aParent, int32_t level, const QString& resultGUID);
    ~TEAFormatOptionList();

    TEAFormatMgrBase* Parent() const { return FParent; }
    int32_t MyLevel() const { return FMylevel; }
    const QString& MyResultGUID() const { return FMyResultGUID; }
    QString MyLevelasString() const;

    int Count() const { return int(FItems.size()); }
    TEAFormatOptionBase* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    void Append(std::unique_ptr<TEAFormatOptionBase> option) { FItems.push_back(std::move(option)); }
    // Moves the option at from to the place to (both valid indexes).
    void Move(int from, int to)
    {
        auto o = std::move(FItems[size_t(from)]);
        FItems.erase(FItems.begin() + from);
        FItems.insert(FItems.begin() + to, std::move(o));
    }

    // A new option of the type in this list with a new option record in the manager's set; an
    // empty line-kind or part set takes the type's default.
    TEAFormatOptionBase* New(TEAFormatOptionType option, TEAFormatFuerSet fuer = {}, TEAFormatFuer2Set fuer2 = {});
    // The list's default object of the type, reset to the type's default and null.
    TEAFormatOptionBase* DefaultEAFormatOptionByType(TEAFormatOptionType type);

private:
    TEAFormatMgrBase* FParent;
    int32_t FMylevel;
    QString FMyResultGUID;
    std::vector<std::unique_ptr<TEAFormatOptionBase>> FItems;
    std::array<std::unique_ptr<TEAFormatOptionBase>, EAFormatOptionTypeCount> FDefaultEAFormatOptions;
};

// Levels 95 to 99 stay; every other level is clamped to -4 .. 19.
int32_t EAFormatLevelToPos(int32_t level);

class TEAFormatLevelOptionList {
public:
    explicit TEAFormatLevelOptionList(TEAFormatMgrBase* aParent) : FParent(aParent) { }
    // The list of the normalised level, created when missing.
    TEAFormatOptionList* GetItemsByLevel(int32_t level);
    // The list of the normalised level or none.
    TEAFormatOptionList* FindByLevel(int32_t level) const;
    int Count() const { return int(FItems.size()); }
    TEAFormatOptionList* GetItemByIndex(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear() { FItems.clear(); }

private:
    TEAFormatMgrBase* FParent;
    std::vector<std::unique_ptr<TEAFormatOptionList>> FItems;
};

class TEAFormatLevelOptionListHashed {
public:
    explicit TEAFormatLevelOptionListHashed(TEAFormatMgrBase* aParent) : FParent(aParent) { }
    TEAFormatOptionList* GetItemByGUID(const QString& guid);
    TEAFormatOptionList* FindByGUID(const QString& guid) const { return FHashMap.value(guid, nullptr); }
    int Count() const { return int(FItems.size()); }
    TEAFormatOptionList* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear();

private:
    TEAFormatMgrBase* FParent;
    std::vector<std::unique_ptr<TEAFormatOptionList>> FItems;
    QHash<QString, TEAFormatOptionList*> FHashMap;
};

// Condition text -> its result, computed by the caller beforehand.
using TEAFormatEvalResults = QHash<QString, bool>;

class TEAFormatMgrBase {
public:
    TEAFormatMgrBase(TEAFormatgruppeInt formatGruppe, const QString& internalName);
    virtual ~TEAFormatMgrBase();
    TEAFormatMgrBase(const TEAFormatMgrBase&) = delete;
    TEAFormatMgrBase& operator=(const TEAFormatMgrBase&) = delete;

    TEAFormatgruppeInt FormatGruppe() const { return FFormatGruppe; }
    void SetFormatGruppe(TEAFormatgruppeInt value) { FFormatGruppe = value; }
    const QString& InternalName() const { return FInternalName; }
    TEAFormatierungEx* EAFormatierungEx() const { return FEAFormatierungEx; }
    // A set of the caller's (not freed by the manager).
    void SetEAFormatierungEx(TEAFormatierungEx* value);
    TEAFormatLevelOptionList& Level() { return FLevel; }
    TEAFormatLevelOptionListHashed& ResultGUIDList();

    void New();
    void LoadFromDB(int32_t refID);
    // The set takes rec's content but keeps its identity and template fields.
    void UseDBRecord(TEAFormatierung& rec);
    void ReadFromRecordEx();
    void WriteToRecordEx();
    void SaveToDB();
    void Assign(TEAFormatMgrBase& source);
    bool IsEmpty() const;
    virtual QString MyInfoText();
    QString asInfoText();

    // The managers whose formats this one overlays (the caller's). A link that would close a
    // cycle is refused with EAssertionFailed.
    TEAFormatMgrBase* Vorgaenger() const { return FVorgaenger; }
    TEAFormatMgrBase* VorgaengerRow() const { return FVorgaengerRow; }
    TEAFormatMgrBase* VorgaengerCol() const { return FVorgaengerCol; }
    TEAFormatMgrBase* CustomFormat() const { return FCustomFormat; }
    void SetVorgaenger(TEAFormatMgrBase* value) { SetLink(FVorgaenger, value); }
    void SetVorgaengerRow(TEAFormatMgrBase* value) { SetLink(FVorgaengerRow, value); }
    void SetVorgaengerCol(TEAFormatMgrBase* value) { SetLink(FVorgaengerCol, value); }
    void SetCustomFormat(TEAFormatMgrBase* value) { SetLink(FCustomFormat, value); }

    // The effective option of a cell; never none: without any applicable option it is the
    // type's default, null.
    TEAFormatOptionBase* GetEffFormat(int32_t rowLevel, int32_t colLevel, TEAFormatOptionType optionType,
                                      TEAFormatFuer fuer, TEAFormatFuer2 fuer2, const QString& fuerResultGUID);
    void FillEvalOptions(int32_t rowLevel, int32_t colLevel, const QString& fuerResultGUID, QStringList& evals);
    void SetEvalOptionResults(const TEAFormatEvalResults* results);
    void OwnEvalOptionResults(std::unique_ptr<TEAFormatEvalResults> results);
    const TEAFormatEvalResults* EvalOptionResults() const { return FEvalOptionResults; }
    using TEAFormatMgrEvalBedingung = std::function<bool(const QString&)>;
    void SetOnEvalBedingung(TEAFormatMgrEvalBedingung method) { FOnEvalBedingung = std::move(method); }
    const TEAFormatMgrEvalBedingung& OnEvalBedingung() const { return FOnEvalBedingung; }

    bool Cacheable() const { return FCacheable; }
    void SetCacheable(bool value) { FCacheable = value; }
    void ClearCache();
    // A cacheable set whose answers depend only on its chain (no conditions, no options of its
    // own) draws them from cache under chain; nullptr resolves on its own again.
    void SetSharedCache(TEAFormatSharedCache* cache, const QString& chain)
    {
        FSharedCache = cache;
        FSharedChain = chain;
    }
    // Whether this set or one it overlays has options for the result line guid.
    bool HatOptionenFuer(const QString& guid) const;
    using TEAFormatMgrBaseCacheValdidVersion = std::function<void(int& version)>;
    void SetONCacheValdidVersion(TEAFormatMgrBaseCacheValdidVersion method) { FONCacheValdidVersion = std::move(method); }
    static QString CalcCacheHash(int32_t rowLevel, int32_t colLevel, TEAFormatOptionType optionType, TEAFormatFuer fuer,
                                 TEAFormatFuer2 fuer2, const QString& fuerResultGUID);

    QString BedingungenHash();

private:
    void SetLink(TEAFormatMgrBase*& link, TEAFormatMgrBase* value);
    bool Erreicht(const TEAFormatMgrBase* ziel) const;
    void ReleaseEx();
    void ClearLists();
    TEAFormatOptionList* GetOptionListByLevel(int32_t rowLevel, int32_t colLevel, bool main);
    TEAFormatOptionBase* Resolve(TEAFormatMgrBase& evaluator, int32_t rowLevel, int32_t colLevel,
                                 TEAFormatOptionType optionType, TEAFormatFuer fuer, TEAFormatFuer2 fuer2,
                                 const QString& fuerResultGUID);
    void ApplyList(TEAFormatMgrBase& evaluator, TEAFormatOptionList* list, TEAFormatOptionBase& r, TEAFormatFuer fuer,
                   TEAFormatFuer2 fuer2);
    bool OptionIsTrue(const QString& bedingung) const;
    void ClearCacheIfInvalid();
    void BedingungenHashTeil(QCryptographicHash& md5, const QString& prefix);

    QString FInternalName;
    TEAFormatgruppeInt FFormatGruppe;
    TEAFormatierungEx* FEAFormatierungEx = nullptr;
    std::unique_ptr<TEAFormatierungEx> FOwnedEx;
    TEAFormatLevelOptionList FLevel;
    std::unique_ptr<TEAFormatLevelOptionListHashed> FResultGUIDList;
    TEAFormatMgrBase* FVorgaenger = nullptr;
    TEAFormatMgrBase* FVorgaengerRow = nullptr;
    TEAFormatMgrBase* FVorgaengerCol = nullptr;
    TEAFormatMgrBase* FCustomFormat = nullptr;
    TEAFormatMgrEvalBedingung FOnEvalBedingung;
    const TEAFormatEvalResults* FEvalOptionResults = nullptr;
    std::unique_ptr<TEAFormatEvalResults> FOwnedEvalOptionResults;
    bool FCacheable = false;
    // Cached answers are copies of their own: a later resolution resets the list's default
    // object, never an answer handed out before.
    QHash<TEAFormatCacheKey, std::shared_ptr<TEAFormatOptionBase>> FCache;
    TEAFormatMgrBaseCacheValdidVersion FONCacheValdidVersion;
    int FCacheVersion = -1;
    TEAFormatSharedCache* FSharedCache = nullptr;
    QString FSharedChain;
};
