#pragma once
// Stored filter profiles: the profile class the record layer's filter dialogs save through. A
// profile is one row of table BFilter with its serialised filter in the rows of BFilterdaten,
// in the program-global database (psApp, valid in every client) or in the open client's
// database (psCurrent).

#include "base/records/BaseRecords.h"
#include "base/records/FilterMgr.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TRecord;

// One BFilter row of either database behind the same accessors. The proxy owns the record.
class TBFilterProxy {
public:
    // The record must be a BFilter record of the program-global or the client database.
    explicit TBFilterProxy(TRecord* aRecord);
    ~TBFilterProxy();
    TBFilterProxy(const TBFilterProxy&) = delete;
    TBFilterProxy& operator=(const TBFilterProxy&) = delete;

    // A new proxy over a new record of the scope's BFilter table; none for a scope without a
    // store.
    static std::unique_ptr<TBFilterProxy> CreateForScope(TProfileScope aScope);

    TProfileScope scope() const { return fScope; }
    TRecord* record() const { return fRecord; }
    // The segment table of the profile's filter contents in the same database.
    TDataSegmentClass DataClass() const;

    int32_t ID() const;
    int32_t SBenutzer_ID() const;
    void SetSBenutzer_ID(int32_t value);
    int8_t Art() const;
    void SetArt(int8_t value);
    QString Herkunft() const;
    void SetHerkunft(const QString& value);
    QString Name() const;
    void SetName(const QString& value);
    bool Aktiv() const;
    void SetAktiv(bool value);
    bool Temporaer() const;
    void SetTemporaer(bool value);
    bool Aktuell() const;
    void SetAktuell(bool value);
    void SetKeyName(int32_t aSBenutzer_ID, int8_t aArt, const QString& aHerkunft, const QString& aName);
    void SetKeyAktuell(int32_t aSBenutzer_ID, int8_t aArt, const QString& aHerkunft, bool aAktuell);
    void SetKeyID(int32_t aID);

private:
    template <class R, class F>
    R Visit(F&& f, R none) const;

    TRecord* fRecord = nullptr;
    TProfileScope fScope = psGlobal;
};

class TSharedFilterProfile : public TFilterMgr {
    QK_OBJECT(TSharedFilterProfile, TFilterMgr, TFilterMgrClassInfo)
public:
    // The named profile.
    TSharedFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId, const QString& aHerkunft,
                         const QString& aName);
    // The current profile of that user, kind and list.
    TSharedFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId, const QString& aHerkunft);
    // A touched profile is saved, or deleted when its filter was emptied.
    ~TSharedFilterProfile() override;

    QIODevice* GetStream() override;
    void CreateStream() override;
    bool GetActive() override { return fActive; }
    void SetActive(bool value) override { fActive = value; }
    bool GetCurrent() override { return fCurrent; }
    void SetCurrent(bool value) override;
    bool GetTemporary() override { return fTemporary; }
    void SetTemporary(bool value) override { fTemporary = value; }
    bool GetEmpty() override;
    void SetEmpty(bool value) override;
    QString GetName() override { return fName; }
    void SetName(const QString& value) override { fName = value; }
    void Save() override;

    // Removes the profile with its filter contents.
    void Clear();
    // Whether the destructor has something to write.
    bool Touched();
    // Whether the profile has a stored row.
    bool Stored() const { return !fNoMaster; }

    static TFilterMgr* ClassCreate(TProfileScope aScope, int8_t aKind, int32_t aUserId, const QString& aHerkunft,
                                   const QString& aName);
    static TFilterMgr* ClassCreateCurrent(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                          const QString& aHerkunft);
    static bool ClassAvailable(TProfileScope aScope);
    // The names in name order; the caller owns the list.
    static QStringList* ClassCreateFilterNames(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                               const QString& aHerkunft);

private:
    void Open(TProfileScope aScope, int8_t aKind, int32_t aUserId, const QString& aHerkunft, const QString* aName);
    // Reads the stored row again by its id; false when it is gone.
    bool Reread();
    bool NeedsReplace() const;
    void ReplaceRow();
    void WriteWorkingCopies();

    TProfileScope fScope = psGlobal;
    std::unique_ptr<TBFilterProxy> fMaster;
    std::unique_ptr<TMultiRecStream> fStream;
    bool fActive = false;
    bool fCurrent = false;
    bool fTemporary = false;
    QString fName;
    bool fNoMaster = true;
    int32_t fStoredID = 0;
};

// Installs TSharedFilterProfile as the record layer's profile class; run at package start.
void InitializeFilterProfiles();
// Removes it again; run at package end.
void FinalizeFilterProfiles();
