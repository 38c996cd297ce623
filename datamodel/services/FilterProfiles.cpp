/*
 * Keeps filter profiles as a head row with data segments, in the program-wide database for psApp
 * and in the client's for psCurrent; TBFilterProxy hides which of the two row classes is in use.
 * TSharedFilterProfile holds working copies of name and flags beside the record: Reread overwrites
 * the record, the copies carry pending changes, and Touched compares the two. Save, Clear and the
 * destructor write to the database inside a transaction. The content stream needs a stored row, so
 * GetStream inserts a missing one first.
 */
#include "datamodel/services/FilterProfiles.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

QK_DEFINE_CLASS(TSharedFilterProfile, "FilterProfiles")

namespace {

// Status 4 (key not found) and 9 (end of file) are answers here, not failures.
void FilterProfilesTolerate(TRecord* rec) { rec->GetPB()->SetStatusFilter({4, 9}); }

// Runs body in one transaction: committed when it returns, rolled back when it raises.
template <class F>
void FilterProfilesInTransaction(F&& body)
{
    // Calls nest: the destructor runs Save or Clear inside its own transaction, and each of them
    // begins one again. An inner failure therefore passes this handler twice, and the outer pass
    // may find the transaction already ended.
    BeginTransaction();
    try {
        body();
    } catch (...) {
        // a failed engine call may have given the transaction up already
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

} // namespace

// ---------------------------------------------------------------- TBFilterProxy

TBFilterProxy::TBFilterProxy(TRecord* aRecord)
    : fRecord(aRecord)
{
    // The proxy owns the record from here on. The scope follows from the record's real class,
    // which lets Visit cast without a check later.
    if (dynamic_cast<DFibuBase::TBaseBFilter*>(aRecord))
        fScope = psApp;
    else if (dynamic_cast<TBaseBFilter*>(aRecord))
        fScope = psCurrent;
    else {
        // If Assert raises, the constructor has not finished and the destructor does not run, so
        // the record is freed first.
        delete aRecord;
        fRecord = nullptr;
        Assert(false, QStringLiteral("FilterProfiles.TBFilterProxy.CreateForBFilter"));
    }
}

TBFilterProxy::~TBFilterProxy() { delete fRecord; }

std::unique_ptr<TBFilterProxy> TBFilterProxy::CreateForScope(TProfileScope aScope)
{
    switch (aScope) {
    case psApp: return std::make_unique<TBFilterProxy>(new DFibuKl::TBFilter);
    case psCurrent: return std::make_unique<TBFilterProxy>(new TBaseBFilter);
    default: return nullptr;
    }
}

TDataSegmentClass TBFilterProxy::DataClass() const
{
    switch (fScope) {
    case psApp: return DFibuKl::TBFilterdaten::StaticClass();
    case psCurrent: return TBaseBFilterdaten::StaticClass();
    default: return nullptr;
    }
}

// Both tables share one layout; f is called with the row of whichever database the record is of.
template <class R, class F>
R TBFilterProxy::Visit(F&& f, R none) const
{
    // f is compiled for both row classes, so its result must fit R in both; setters return a dummy
    // 0 because a result is required. The casts hold because the constructor took fScope from
    // these same classes.
    if (fScope == psApp)
        return f(*static_cast<DFibuBase::TBaseBFilter*>(fRecord));
    if (fScope == psCurrent)
        return f(*static_cast<TBaseBFilter*>(fRecord));
    return none;
}

int32_t TBFilterProxy::ID() const
{
    return Visit([](auto& r) { return int32_t(r.fID); }, int32_t(0));
}
int32_t TBFilterProxy::SBenutzer_ID() const
{
    return Visit([](auto& r) { return int32_t(r.fSBenutzer_ID); }, int32_t(0));
}
void TBFilterProxy::SetSBenutzer_ID(int32_t value)
{
    Visit([value](auto& r) { r.fSBenutzer_ID = value; return 0; }, 0);
}
int8_t TBFilterProxy::Art() const
{
    return Visit([](auto& r) { return int8_t(r.fArt); }, int8_t(0));
}
void TBFilterProxy::SetArt(int8_t value)
{
    Visit([value](auto& r) { r.fArt = value; return 0; }, 0);
}
QString TBFilterProxy::Herkunft() const
{
    return Visit([](auto& r) { return r.LHerkunft(); }, QString());
}
void TBFilterProxy::SetHerkunft(const QString& value)
{
    Visit([&value](auto& r) { r.SHerkunft(value); return 0; }, 0);
}
QString TBFilterProxy::Name() const
{
    return Visit([](auto& r) { return r.LName(); }, QString());
}
void TBFilterProxy::SetName(const QString& value)
{
    Visit([&value](auto& r) { r.SName(value); return 0; }, 0);
}
bool TBFilterProxy::Aktiv() const
{
    return Visit([](auto& r) { return bool(r.fAktiv); }, false);
}
void TBFilterProxy::SetAktiv(bool value)
{
    Visit([value](auto& r) { r.fAktiv = value; return 0; }, 0);
}
bool TBFilterProxy::Temporaer() const
{
    return Visit([](auto& r) { return bool(r.fTemporaer); }, false);
}
void TBFilterProxy::SetTemporaer(bool value)
{
    Visit([value](auto& r) { r.fTemporaer = value; return 0; }, 0);
}
bool TBFilterProxy::Aktuell() const
{
    return Visit([](auto& r) { return bool(r.fAktuell); }, false);
}
void TBFilterProxy::SetAktuell(bool value)
{
    Visit([value](auto& r) { r.fAktuell = value; return 0; }, 0);
}
void TBFilterProxy::SetKeyName(int32_t aSBenutzer_ID, int8_t aArt, const QString& aHerkunft, const QString& aName)
{
    Visit([&](auto& r) { r.SetKeyName(aSBenutzer_ID, aArt, aHerkunft, aName); return 0; }, 0);
}
// The second way to a profile, by flag instead of name; Open uses it when no name is given.
void TBFilterProxy::SetKeyAktuell(int32_t aSBenutzer_ID, int8_t aArt, const QString& aHerkunft, bool aAktuell)
{
    Visit([&](auto& r) { r.SetKeyAktuell(aSBenutzer_ID, aArt, aHerkunft, aAktuell); return 0; }, 0);
}
void TBFilterProxy::SetKeyID(int32_t aID)
{
    Visit([aID](auto& r) { r.SetKeyID(aID); return 0; }, 0);
}

// ---------------------------------------------------------------- TSharedFilterProfile

TSharedFilterProfile::TSharedFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                           const QString& aHerkunft, const QString& aName)
{
    Open(aScope, aKind, aUserId, aHerkunft, &aName);
}

TSharedFilterProfile::TSharedFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                           const QString& aHerkunft)
{
    Open(aScope, aKind, aUserId, aHerkunft, nullptr);
}

// A null aName asks for the profile marked current, while an empty name is looked up as a name. A
// missing profile is no error: the object then works without a row, marked by fNoMaster. Opening
// the current profile without a row, for example, leaves fCurrent true and fName empty.
void TSharedFilterProfile::Open(TProfileScope aScope, int8_t aKind, int32_t aUserId, const QString& aHerkunft,
                                const QString* aName)
{
    fScope = aScope;
    fMaster = TBFilterProxy::CreateForScope(aScope);
    Assert(fMaster && fMaster->scope() == aScope, QStringLiteral("FilterProfiles.TSharedFilterProfile.Create"));
    TRecord* rec = fMaster->record();
    // Set before the read, so that a missing row comes back as a status.
    FilterProfilesTolerate(rec);
    if (aName)
        fMaster->SetKeyName(aUserId, aKind, aHerkunft, *aName);
    else
        fMaster->SetKeyAktuell(aUserId, aKind, aHerkunft, true);
    rec->GetPB()->Curr();
    fNoMaster = rec->GetPB()->status() != 0;
    if (fNoMaster) {
        // The row inserted later carries the key this profile was opened with.
        rec->Init();
        fMaster->SetSBenutzer_ID(aUserId);
        fMaster->SetArt(aKind);
        fMaster->SetHerkunft(aHerkunft);
        fMaster->SetName(aName ? *aName : QString());
        fMaster->SetAktuell(!aName);
    }
    // Later reads find the row by its ID, since name and flag may change in the meantime.
    fStoredID = fNoMaster ? 0 : fMaster->ID();
    fActive = fMaster->Aktiv();
    fCurrent = fMaster->Aktuell();
    fTemporary = fMaster->Temporaer();
    fName = fMaster->Name();
    FFTouched = false;
}

// Writes what is still pending. If the profile is touched, an opened stream that is empty removes
// the row; otherwise the profile is saved, also when its stream was never opened.
TSharedFilterProfile::~TSharedFilterProfile()
{
    try {
        FilterProfilesInTransaction([this] {
            if (Touched()) {
                if (!fStream || fStream->GetSize() > 0)
                    Save();
                else
                    Clear();
            }
            // Freeing the stream writes its segments: inside the same transaction.
            fStream.reset();
        });
    } catch (const std::exception& e) {
        // A destructor cannot pass the failure on; the transaction is rolled back above.
        qWarning("TSharedFilterProfile: %s", e.what());
    }
    fStream.reset();
    fMaster.reset();
}

// Makes the stored row current before an update or removal and fills the record with its stored
// values. False when there is no row or it has gone since. Pending changes survive this only in
// the working copies.
bool TSharedFilterProfile::Reread()
{
    if (fNoMaster)
        return false;
    fMaster->SetKeyID(fStoredID);
    fMaster->record()->GetPB()->Curr();
    return fMaster->record()->GetPB()->status() == 0;
}

QIODevice* TSharedFilterProfile::GetStream()
{
    if (!fStream) {
        // The state changes after the commit, so a failed insert leaves the profile marked as
        // having no row.
        if (fNoMaster) {
            FilterProfilesInTransaction([this] {
                fMaster->SetAktiv(fActive);
                fMaster->SetTemporaer(fTemporary);
                fMaster->record()->GetPB()->Insert();
            });
            fNoMaster = false;
            fStoredID = fMaster->ID();
        }
        CreateStream();
    }
    return fStream.get();
}

void TSharedFilterProfile::CreateStream()
{
    if (!fStream && !fNoMaster)
        fStream = std::make_unique<TMultiRecStream>(fMaster->record(), fMaster->DataClass(), true);
}

// The program-global table keeps Name and Aktuell in keys that cannot be changed by an
// update: there a changed row is removed and inserted anew, its contents moved along.
bool TSharedFilterProfile::NeedsReplace() const
{
    return fScope == psApp && (fMaster->Name() != fName || fMaster->Aktuell() != fCurrent);
}

// Must run inside the caller's transaction, because between Remove and Insert the profile does not
// exist. The content waits in memory while row and segments are replaced. A stream pointer handed
// out by GetStream earlier is invalid afterwards.
void TSharedFilterProfile::ReplaceRow()
{
    QByteArray content;
    if (!fStream)
        CreateStream();
    fStream->seek(0);
    content = fStream->readAll();
    fStream->Clear();
    fStream.reset();
    fMaster->record()->GetPB()->Remove();
    WriteWorkingCopies();
    fMaster->record()->GetPB()->Insert();
    // The new row may have another ID; without this, Reread would look for the removed one.
    fStoredID = fMaster->ID();
    CreateStream();
    if (!content.isEmpty()) {
        fStream->write(content);
        fStream->Save();
    }
}

void TSharedFilterProfile::WriteWorkingCopies()
{
    fMaster->SetTemporaer(fTemporary);
    fMaster->SetAktiv(fActive);
    fMaster->SetAktuell(fCurrent);
    fMaster->SetName(fName);
}

void TSharedFilterProfile::Save()
{
    FilterProfilesInTransaction([this] {
        // The row may have changed since it was opened, so its present state is read before the
        // working copies go over it.
        const bool found = Reread();
        if (found && NeedsReplace())
            ReplaceRow();
        else {
            if (!found)
                fMaster->record()->Init();
            WriteWorkingCopies();
            if (found)
                fMaster->record()->GetPB()->Update();
            else
                fMaster->record()->GetPB()->Insert();
            fStoredID = fMaster->ID();
        }
    });
    // Reached only after the commit, so a save that raises leaves both flags as they were.
    fNoMaster = false;
    FFTouched = false;
}

// Writes the flag at once, unlike the name and the other flags, which wait for Save. Without a row
// only the working copy changes.
void TSharedFilterProfile::SetCurrent(bool value)
{
    if (value == fCurrent)
        return;
    fCurrent = value;
    if (fNoMaster)
        return;
    FilterProfilesInTransaction([this, value] {
        if (!Reread())
            return;
        if (fScope == psApp) {
            // only this flag is written now; the other working copies wait for Save
            const QString name = fName;
            const bool active = fActive, temporary = fTemporary;
            // ReplaceRow writes the working copies, so they take the stored values for this one
            // call and get the pending ones back after it.
            fName = fMaster->Name();
            fActive = fMaster->Aktiv();
            fTemporary = fMaster->Temporaer();
            ReplaceRow();
            fName = name;
            fActive = active;
            fTemporary = temporary;
            return;
        }
        // The record was just reread, so the update leaves the other fields as stored.
        fMaster->SetAktuell(value);
        fMaster->record()->GetPB()->Update();
    });
}

bool TSharedFilterProfile::GetEmpty()
{
    // Answered without GetStream, which would insert a row merely to report that it is empty.
    if (fNoMaster)
        return true;
    return GetStream()->size() == 0;
}

void TSharedFilterProfile::SetEmpty(bool value)
{
    if (value)
        Clear();
}

void TSharedFilterProfile::Clear()
{
    if (!fStream && fNoMaster)
        return;
    FilterProfilesInTransaction([this] {
        // The data rows go with the row, also when no stream was opened on them yet.
        CreateStream();
        if (fStream) {
            fStream->Clear();
            fStream.reset();
        }
        // A row that has already gone is no error here.
        if (Reread())
            fMaster->record()->GetPB()->Remove();
    });
    // With the stream gone too, Touched is now false and the destructor writes nothing, unless
    // GetStream makes a new row.
    fNoMaster = true;
    fStoredID = 0;
}

// Touched content counts only while a stream is open. Without a row, a changed name or flag alone
// does not count, so the destructor creates no row for it.
bool TSharedFilterProfile::Touched()
{
    if (FFTouched && fStream)
        return true;
    if (fNoMaster)
        return false;
    return fMaster->Aktiv() != fActive || fMaster->Aktuell() != fCurrent || fMaster->Temporaer() != fTemporary
           || fMaster->Name() != fName;
}

// The caller owns the new object, and deleting it writes what is still pending.
TFilterMgr* TSharedFilterProfile::ClassCreate(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                              const QString& aHerkunft, const QString& aName)
{
    return new TSharedFilterProfile(aScope, aKind, aUserId, aHerkunft, aName);
}

TFilterMgr* TSharedFilterProfile::ClassCreateCurrent(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                                     const QString& aHerkunft)
{
    return new TSharedFilterProfile(aScope, aKind, aUserId, aHerkunft);
}

// To be asked before a profile is created, as Open does not check for an open database itself.
bool TSharedFilterProfile::ClassAvailable(TProfileScope aScope)
{
    switch (aScope) {
    case psApp: return DFibuBase::dbFibu != nullptr;
    case psCurrent: return dbMandant != nullptr;
    default: return false;
    }
}

// The caller owns the returned list. Temporary profiles are included.
QStringList* TSharedFilterProfile::ClassCreateFilterNames(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                                          const QString& aHerkunft)
{
    std::unique_ptr<TBFilterProxy> row = TBFilterProxy::CreateForScope(aScope);
    Assert(row != nullptr, QStringLiteral("FilterProfiles.TSharedFilterProfile.CreateFilterNames"));
    auto names = std::make_unique<QStringList>();
    // The list as the row stores it (cut and blank-trimmed), so that the comparison is exact.
    row->SetHerkunft(aHerkunft);
    const QString herkunft = row->Herkunft();
    FilterProfilesTolerate(row->record());
    row->SetKeyName(aUserId, aKind, aHerkunft, QString());
    TMkPB* pb = row->record()->GetPB();
    // Operation 9 goes to the first key at or above the given one, here the empty name. The walk
    // then follows the key order: with "A" and "B" stored for user 7 it takes both and stops at
    // the first row of another user, kind or list, or at the end of the table.
    pb->Get(9);
    while (pb->status() == 0 && row->SBenutzer_ID() == aUserId && row->Art() == aKind && row->Herkunft() == herkunft) {
        names->append(row->Name());
        pb->Next();
    }
    return names.release();
}

void InitializeFilterProfiles() { SetFilterProfileClass(TSharedFilterProfile::StaticClass()); }

void FinalizeFilterProfiles()
{
    // A different class registered in the meantime stays in place.
    if (FilterProfileClass() == TSharedFilterProfile::StaticClass())
        SetFilterProfileClass(nullptr);
}
