#pragma once
// Filter profiles: a named, stored filter of one user for one origin (a browse form, an export
// pipeline). This unit fixes the interface of a profile and how a filter goes into and out of
// its stream; the store itself is a class another deliverable installs at start-up.

#include "base/utils/ProfileScope.h"
#include "base/values/TypInfo.h"

#include <QtCore/QIODevice>
#include <QtCore/QStringList>

#include <memory>

class TFilter;
class TValueFilter;
class TFilterMgr;

// An operation the profile class does not provide.
QK_DECLARE_EXCEPTION(EAbstractError, Exception);

// The class object of a profile class: its constructors and class operations.
class TFilterMgrClassInfo : public TClassInfo {
public:
    template <class C> class Impl;
    using TClassInfo::TClassInfo;

    virtual TFilterMgr* Create(TProfileScope aScope, int8_t aKind, int32_t aUserId, const QString& aHerkunft,
                               const QString& aName) const = 0;
    // The profile marked as the current one of that origin.
    virtual TFilterMgr* CreateCurrent(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                      const QString& aHerkunft) const = 0;
    virtual bool Available(TProfileScope aScope) const = 0;
    // The names of the stored profiles of that origin; the caller frees the list.
    virtual QStringList* CreateFilterNames(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                           const QString& aHerkunft) const = 0;
};

template <class C>
class TFilterMgrClassInfo::Impl : public TClassT<C, TFilterMgrClassInfo> {
public:
    using TClassT<C, TFilterMgrClassInfo>::TClassT;
    TFilterMgr* Create(TProfileScope s, int8_t k, int32_t u, const QString& h, const QString& n) const override
    {
        return C::ClassCreate(s, k, u, h, n);
    }
    TFilterMgr* CreateCurrent(TProfileScope s, int8_t k, int32_t u, const QString& h) const override
    {
        return C::ClassCreateCurrent(s, k, u, h);
    }
    bool Available(TProfileScope s) const override { return C::ClassAvailable(s); }
    QStringList* CreateFilterNames(TProfileScope s, int8_t k, int32_t u, const QString& h) const override
    {
        return C::ClassCreateFilterNames(s, k, u, h);
    }
};
using TFilterMgrClass = const TFilterMgrClassInfo*;

// One profile. A profile class derives from it, provides the accessors below and hides the
// class operations ClassCreate, ClassCreateCurrent, ClassAvailable and ClassCreateFilterNames
// with its own.
class TFilterMgr : public TObject {
    QK_OBJECT(TFilterMgr, TObject, TFilterMgrClassInfo)
public:
    ~TFilterMgr() override;

    virtual QIODevice* GetStream() = 0;
    virtual void CreateStream() = 0;
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    virtual bool GetCurrent() = 0;
    virtual void SetCurrent(bool value) = 0;
    virtual bool GetTemporary() = 0;
    virtual void SetTemporary(bool value) = 0;
    virtual bool GetEmpty() = 0;
    virtual void SetEmpty(bool value) = 0;
    virtual QString GetName() = 0;
    virtual void SetName(const QString& value) = 0;
    // Makes the changes permanent.
    virtual void Save() = 0;

    QIODevice* stream() { return GetStream(); }
    bool active() { return GetActive(); }
    bool current() { return GetCurrent(); }
    bool temporary() { return GetTemporary(); }
    bool empty() { return GetEmpty(); }
    QString name() { return GetName(); }

    // Loads a filter from the profile (cleared first; left empty by an empty profile).
    void ReadFilter(TFilter* aFilter);
    // Stores a filter in the profile; an empty filter empties the profile.
    void WriteFilter(TFilter* aFilter);
    // A new value filter loaded from the profile.
    std::unique_ptr<TValueFilter> CreateValueFilter();

    // Set by ReadFilter (false) and WriteFilter (true when the profile changed).
    bool FFTouched = false;

    // The class operations of the abstract class raise EAbstractError.
    static TFilterMgr* ClassCreate(TProfileScope, int8_t, int32_t, const QString&, const QString&);
    static TFilterMgr* ClassCreateCurrent(TProfileScope, int8_t, int32_t, const QString&);
    static bool ClassAvailable(TProfileScope);
    static QStringList* ClassCreateFilterNames(TProfileScope, int8_t, int32_t, const QString&);
};

// Installs the profile class (none removes it).
void SetFilterProfileClass(TFilterMgrClass aClass);
TFilterMgrClass FilterProfileClass();
// None when no class is installed or it offers no profiles of that scope.
std::unique_ptr<TFilterMgr> CreateFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                                const QString& aHerkunft, const QString& aName);
std::unique_ptr<TFilterMgr> CreateCurrentFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                                       const QString& aHerkunft);
std::unique_ptr<QStringList> CreateFilterNames(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                               const QString& aHerkunft);
