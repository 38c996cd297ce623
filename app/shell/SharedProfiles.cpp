/*
 * Stores a user's menu shortcuts, auto-start list and form states as byte streams behind a master
 * row, and keeps and applies stored restrictions on form components. A TSharedProfile finds or
 * creates the master row and opens a stream on it; the stream is written back when the profile is
 * destroyed, so writers let it go out of scope before they end the transaction. Shortcuts and
 * auto-start names share one stream in that order and are therefore rewritten together. Loading
 * fills two process-wide lists, and saving writes them back. The rights manager works on table
 * rows directly, without these profiles.
 */
#include "app/shell/SharedProfiles.h"

#include "base/forms/FBase.h"
#include "base/forms/FormStates.h"
#include "base/forms/WaitProxy.h"
#include "base/records/QKData.h"
#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QBuffer>
#include <QtGui/QAction>

#include <algorithm>

namespace {

// Looks the row up by user, kind and name and inserts it when the lookup ends with status 4. It is
// a template because the client and the program-wide tables have separate record classes with the
// same members.
template <class Einst>
std::unique_ptr<TRecord> SharedProfilesMaster(int userId, int kind, const QString& name)
{
    auto master = std::make_unique<Einst>();
    master->Init();
    // The kind is narrowed to 8 bits here and again when the row is filled, so KindFormStates
    // (255) becomes -1 in both places and a later lookup finds the row that was inserted.
    master->SetKeyBezeichnung(userId, int8_t(kind), name);
    master->GetPB()->SetStatusFilter({4});
    master->GetPB()->Get(5);
    if (master->GetPB()->status() == 4) {
        // Starts from a fresh record after the failed lookup; user, kind and name then have to be
        // set again as fields.
        master->Init();
        master->fSBenutzer_ID = userId;
        master->fArt = int8_t(kind);
        master->SBezeichnung(name);
        BeginTransaction();
        try {
            master->GetPB()->Insert();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
    master->GetPB()->SetStatusFilter({});
    return master;
}

bool SharedProfilesIsClientRecord(const TRecord* rec)
{
    // A null record also gives false, which the constructor below turns into psApp.
    return dynamic_cast<const TBaseBenutzereinst*>(rec) != nullptr;
}

void SharedProfilesTruncate(QIODevice* stream)
{
    // A stream of another class is left at its old length.
    if (auto* multi = dynamic_cast<TMultiRecStream*>(stream))
        multi->SetSize(multi->GetPosition());
}

// Both lists stay null until the first load and become null again through FreeLists; saving does
// nothing while the shortcut list is null.
std::unique_ptr<TMenuShortCuts> g_sharedProfilesShortCuts;
std::unique_ptr<TFormAutoStart> g_sharedProfilesAutoStart;

// The two lists that share the kind 1 stream. Changing one of them still means reading and writing
// both.
struct SharedProfilesParts {
    TMenuShortCuts shortCuts;
    TFormAutoStart autoStart;
};

// Reads kind 1 of a profile stream: shortcuts, then the auto-start list while data remains.
void SharedProfilesReadKind1(QIODevice& s, TMenuShortCuts& sc, TFormAutoStart& as)
{
    // Clearing first means that a newly created, empty profile yields empty lists instead of
    // leaving earlier entries in place.
    sc.Clear();
    as.Clear();
    if (s.pos() < s.size())
        sc.Read(s);
    if (s.pos() < s.size())
        as.Read(s);
}

void SharedProfilesReadStates(QIODevice& s, TFormStates& states)
{
    states.Clear();
    if (s.pos() < s.size())
        states.Read(s);
}

// Rewrites both profiles of target after change has adjusted what they hold.
void SharedProfilesRewrite(int target, bool formStates,
                           const std::function<void(SharedProfilesParts&, TFormStates&)>& change)
{
    // The outer transaction covers both profiles, so shortcuts and form states change together or
    // not at all. Opening a profile may insert its master row, which begins a further transaction
    // inside this one.
    BeginTransaction();
    try {
        {
            // This inner block is needed: leaving it destroys the profiles, which writes their
            // streams back, and that must happen before EndTransaction. If something throws,
            // unwinding also destroys them before the abort.
            TSharedProfile p(psApp, SharedProfiles::KindShortCuts, target, QString());
            SharedProfilesParts parts;
            SharedProfilesReadKind1(*p.stream(), parts.shortCuts, parts.autoStart);
            TFormStates unused;
            // The callback runs exactly once in either case. Without form states it gets an empty
            // dummy, and the form-state profile is not opened.
            if (!formStates)
                change(parts, unused);
            TFormStates states;
            std::unique_ptr<TSharedProfile> fs;
            if (formStates) {
                fs = std::make_unique<TSharedProfile>(psApp, SharedProfiles::KindFormStates, target, QString());
                SharedProfilesReadStates(*fs->stream(), states);
                change(parts, states);
                fs->stream()->seek(0);
                states.Write(*fs->stream());
                // The new data may be shorter than the old, so the stream is cut at the end of
                // what was written; otherwise the old tail would remain behind it.
                fs->TruncateHere();
            }
            p.stream()->seek(0);
            parts.shortCuts.Write(*p.stream());
            parts.autoStart.Write(*p.stream());
            p.TruncateHere();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Copies the chosen parts from source to target. With merge the target's lists are kept and added
// to, so a shortcut the target already has keeps its value; without merge each chosen part is
// emptied first. Parts that are not chosen are written back as they were read.
void SharedProfilesTransfer(int source, int target, bool shortCuts, bool formStates, bool autoStart, bool merge)
{
    SharedProfilesParts src;
    TFormStates srcStates;
    {
        // The source is read in its own block so that its profile is closed before the target's is
        // opened, which matters when both are the same user.
        TSharedProfile p(psApp, SharedProfiles::KindShortCuts, source, QString());
        SharedProfilesReadKind1(*p.stream(), src.shortCuts, src.autoStart);
    }
    if (formStates) {
        TSharedProfile p(psApp, SharedProfiles::KindFormStates, source, QString());
        SharedProfilesReadStates(*p.stream(), srcStates);
    }
    SharedProfilesRewrite(target, formStates, [&](SharedProfilesParts& dst, TFormStates& states) {
        if (shortCuts) {
            if (!merge)
                dst.shortCuts.Clear();
            dst.shortCuts.AddMenueShortCuts(&src.shortCuts);
        }
        if (autoStart) {
            if (!merge)
                dst.autoStart.Clear();
            dst.autoStart.AddFormAutoStart(&src.autoStart);
        }
        if (formStates) {
            if (!merge)
                states.Clear();
            states.AddPersistentFormStates(srcStates);
        }
    });
}

} // namespace

// ---------------------------------------------------------------- TSharedProfile

bool SharedProfileScopeOpen(TProfileScope scope)
{
    if (scope == psApp)
        return DFibuBase::dbFibu != nullptr;
    if (scope == psCurrent)
        return dbMandant != nullptr;
    // Any other scope counts as closed, so the constructor refuses it.
    return false;
}

TSharedProfile::TSharedProfile(TProfileScope aScope, int aKind, int aUserId, const QString& aName)
    : fScope(aScope)
{
    // Tested before a record is created, because the record classes below need the database of
    // their scope.
    if (!SharedProfileScopeOpen(aScope))
        throw EAbortWithTransaction(QString());
    if (aScope == psCurrent)
        fMaster = SharedProfilesMaster<TBaseBenutzereinst>(aUserId, aKind, aName);
    else
        fMaster = SharedProfilesMaster<DFibuKl::TBenutzereinst>(aUserId, aKind, aName);
    CreateStream();
}

// fScope is declared before fMaster and so initialised first; it reads aMaster before the pointer
// is moved away. Changing the order of the members would make it look at a null pointer.
TSharedProfile::TSharedProfile(std::unique_ptr<TRecord> aMaster)
    : fScope(SharedProfilesIsClientRecord(aMaster.get()) ? psCurrent : psApp)
    , fMaster(std::move(aMaster))
{
    CreateStream();
}

// fStream belongs to the base class and would otherwise be destroyed only after fMaster, the row
// it needs for writing.
TSharedProfile::~TSharedProfile()
{
    // The stream writes itself back through the master row, so it goes first.
    fStream.reset();
}

// The stream keeps working with the raw pointer to the master row, so fMaster must be set before
// this call and must outlive the stream.
void TSharedProfile::CreateStream()
{
    const TRecordClassInfo* cls = fScope == psCurrent ? TBaseBenutzerdaten::StaticClass()
                                                      : DFibuKl::TBenutzerdaten::StaticClass();
    // Exact size: a rewritten shorter profile ends where its data ends, not at a segment boundary.
    auto stream = std::make_unique<TMultiRecStream>(fMaster.get(), cls, true);
    stream->open(QIODevice::ReadWrite);
    fStream = std::move(stream);
}

void TSharedProfile::TruncateHere()
{
    SharedProfilesTruncate(fStream.get());
}

// ---------------------------------------------------------------- shortcut values

namespace {
struct SharedProfilesKey {
    int vk;
    int qt;
};
// The pairs are unique in both directions, so one table serves both conversions. Letters, digits
// and function keys are computed instead.
constexpr SharedProfilesKey kSharedProfilesKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},     {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},  {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},    {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert},  {0x2E, Qt::Key_Delete},
};
} // namespace

// Uses only the first key combination of the sequence. Ctrl+F5 gives 0x70 + 4 = 0x74, then 0x4000
// is added, so the result is 0x4074. A key without a counterpart gives 0 even when modifiers are
// held, so 0 means "no shortcut" to callers. The keypad's Enter becomes 0x0D and therefore
// converts back as Return.
int KeySequenceToShortCut(const QKeySequence& seq)
{
    if (seq.isEmpty())
        return 0;
    const QKeyCombination comb = seq[0];
    const int key = comb.key();
    int vk = 0;
    // Qt's codes for A to Z and 0 to 9 equal the Windows virtual-key codes, so they pass through
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        vk = key;
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = 0x70 + (key - Qt::Key_F1);
    else if (key == Qt::Key_Enter)
        vk = 0x0D;
    else
        for (const auto& k : kSharedProfilesKeys)
            if (k.qt == key)
                vk = k.vk;
    if (vk == 0)
        return 0;
    const Qt::KeyboardModifiers mods = comb.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        vk |= 0x2000;
    if (mods & Qt::ControlModifier)
        vk |= 0x4000;
    if (mods & Qt::AltModifier)
        vk |= 0x8000;
    return vk;
}

// The reverse conversion: 0x4074 has the low byte 0x74, which is F1 + 4, and the bit 0x4000, so it
// becomes Ctrl+F5. An unknown low byte gives an empty sequence whatever the modifier bits are.
QKeySequence ShortCutToKeySequence(int shortCut)
{
    const int vk = shortCut & 0xFF;
    int key = 0;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        key = vk;
    else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else
        for (const auto& k : kSharedProfilesKeys)
            if (k.vk == vk)
                key = k.qt;
    if (key == 0)
        return {};
    Qt::KeyboardModifiers mods;
    if (shortCut & 0x2000)
        mods |= Qt::ShiftModifier;
    if (shortCut & 0x4000)
        mods |= Qt::ControlModifier;
    if (shortCut & 0x8000)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

// ---------------------------------------------------------------- sorted names with values

int SortedNameIndex(const QStringList& list, const QString& name, bool& found)
{
    // The list must already be sorted by this same comparison. The result is the match or else the
    // place to insert: in "Alt", "Neu", "Zoll" the name "neu" gives 1 and found, while "Mitte"
    // gives 1 and not found. An empty list gives 0.
    auto it = std::lower_bound(list.begin(), list.end(), name, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    found = it != list.end() && QString::compare(*it, name, Qt::CaseInsensitive) == 0;
    return int(it - list.begin());
}

// The two lists run in parallel: the value at an index belongs to the name at that index, so every
// change has to touch both.
void TSortedNameValues::Clear()
{
    fMiNames.clear();
    fValues.clear();
}

int TSortedNameValues::IndexOf(const QString& name) const
{
    bool found = false;
    const int i = SortedNameIndex(fMiNames, name, found);
    return found ? i : -1;
}

void TSortedNameValues::Set(const QString& name, int value)
{
    bool found = false;
    const int i = SortedNameIndex(fMiNames, name, found);
    // An existing entry keeps the spelling it was first stored with; only its value changes.
    if (found) {
        fValues[i] = value;
        return;
    }
    fMiNames.insert(i, name);
    fValues.insert(i, value);
}

void TSortedNameValues::RemoveByName(const QString& name)
{
    const int i = IndexOf(name);
    if (i >= 0) {
        fMiNames.removeAt(i);
        fValues.removeAt(i);
    }
}

void TSortedNameValues::AddMissing(const TSortedNameValues* other)
{
    Assert(other != nullptr);
    for (int i = 0; i < other->Count(); ++i)
        if (IndexOf(other->fMiNames.at(i)) < 0)
            Set(other->fMiNames.at(i), other->fValues.at(i));
}

// Stored names need not be sorted or unique. landed[k] holds the current index of the k-th stored
// name, so that its value, which follows later, can be assigned. For "Zoll", "Alt" with values 5,
// 7, inserting "Alt" at 0 moves "Zoll" to 1; landed becomes 1, 0, so "Zoll" gets 5 and "Alt" gets
// 7. Names that differ only in case share one slot, and the last value wins.
void TSortedNameValues::Read(QIODevice& stream)
{
    Clear();
    const int32_t n = ReadLongintFromStream(stream);
    QList<int> landed;
    for (int32_t k = 0; k < n; ++k) {
        const QString name = ReadStringFromStreamLen(stream);
        bool found = false;
        const int i = SortedNameIndex(fMiNames, name, found);
        if (!found) {
            fMiNames.insert(i, name);
            // An insertion shifts everything at or behind it, so the indexes noted earlier move
            // along. The new index is appended only afterwards and is not shifted itself.
            for (int& l : landed)
                if (l >= i)
                    ++l;
        }
        landed.append(i);
    }
    const int32_t n2 = ReadLongintFromStream(stream);
    Assert(n2 == n);
    // Sized by the distinct names, which may be fewer than n when the stream repeats one.
    fValues = QList<int32_t>(fMiNames.size(), 0);
    for (int32_t k = 0; k < n; ++k)
        fValues[landed.at(k)] = ReadLongintFromStream(stream);
}

void TSortedNameValues::Write(QIODevice& stream) const
{
    WriteLongintToStream(int32_t(fMiNames.size()), stream);
    for (const QString& n : fMiNames)
        WriteStringToStreamLen(n, stream);
    WriteLongintToStream(int32_t(fValues.size()), stream);
    for (int32_t v : fValues)
        WriteLongintToStream(v, stream);
}

// ---------------------------------------------------------------- TMenuShortCuts

void TMenuShortCuts::AddMenuShortCut(const QAction* item)
{
    // A shortcut on a key that has no Windows value also converts to 0 and therefore removes the
    // entry.
    const int sc = KeySequenceToShortCut(item->shortcut());
    if (sc != 0)
        SetShortCut(item->objectName(), sc);
    else
        RemoveMenuByName(item->objectName());
}

void TMenuShortCuts::AddMenueShortCuts(const TMenuShortCuts* other)
{
    Assert(other != nullptr);
    fList.AddMissing(&other->fList);
}

// ---------------------------------------------------------------- TFormAutoStart

bool TFormAutoStart::IsChecked(const QString& name) const
{
    bool found = false;
    SortedNameIndex(fMiNames, name, found);
    return found;
}

bool TFormAutoStart::ToggleAutoStart(const QString& name)
{
    bool found = false;
    const int i = SortedNameIndex(fMiNames, name, found);
    if (found) {
        fMiNames.removeAt(i);
        return false;
    }
    fMiNames.insert(i, name);
    return true;
}

void TFormAutoStart::RemoveMenuByName(const QString& name)
{
    bool found = false;
    const int i = SortedNameIndex(fMiNames, name, found);
    if (found)
        fMiNames.removeAt(i);
}

void TFormAutoStart::AddFormAutoStart(const TFormAutoStart* other)
{
    Assert(other != nullptr);
    // The test is essential: toggling a name that is already in the list would remove it.
    for (const QString& n : other->fMiNames)
        if (!IsChecked(n))
            ToggleAutoStart(n);
}

void TFormAutoStart::Read(QIODevice& stream)
{
    Clear();
    const int32_t n = ReadLongintFromStream(stream);
    for (int32_t k = 0; k < n; ++k) {
        const QString name = ReadStringFromStreamLen(stream);
        // A repeated name in the stream would otherwise toggle itself out again.
        if (!IsChecked(name))
            ToggleAutoStart(name);
    }
}

void TFormAutoStart::Write(QIODevice& stream) const
{
    WriteLongintToStream(int32_t(fMiNames.size()), stream);
    for (const QString& n : fMiNames)
        WriteStringToStreamLen(n, stream);
}

// ---------------------------------------------------------------- unit routines

namespace SharedProfiles {

// The lists stay owned here. A reload refills the same objects, so the pointers remain valid until
// FreeLists.
TMenuShortCuts* ShortCuts() { return g_sharedProfilesShortCuts.get(); }
TFormAutoStart* AutoStart() { return g_sharedProfilesAutoStart.get(); }

void FreeLists()
{
    g_sharedProfilesShortCuts.reset();
    g_sharedProfilesAutoStart.reset();
}

void ShortCutsLaden()
{
    // Only the client's database is tested, although the profile lies in the program-wide one; if
    // that one is closed, the TSharedProfile constructor throws.
    if (SharedProfileScopeOpen(psCurrent))
        ShortCutsLadenFuer(CurrentUserID, false);
}

// Both lists are emptied even when quiet, but the auto-start list is refilled only when not quiet.
void ShortCutsLadenFuer(int userId, bool quiet)
{
    if (!g_sharedProfilesShortCuts)
        g_sharedProfilesShortCuts = std::make_unique<TMenuShortCuts>();
    if (!g_sharedProfilesAutoStart)
        g_sharedProfilesAutoStart = std::make_unique<TFormAutoStart>();
    g_sharedProfilesShortCuts->Clear();
    g_sharedProfilesAutoStart->Clear();
    if (!quiet)
        WaitInfo(int32_t(-1), QStringLiteral("Tastenkombinationen"));
    {
        TSharedProfile p(psApp, KindShortCuts, userId, QString());
        QIODevice& s = *p.stream();
        if (s.pos() < s.size())
            g_sharedProfilesShortCuts->Read(s);
        if (!quiet && s.pos() < s.size())
            g_sharedProfilesAutoStart->Read(s);
    }
    if (!quiet)
        LoadFormProfiles();
}

void ShortCutsSpeichern()
{
    ShortCutsSpeichernFuer(CurrentUserID, false);
}

// Without a loaded shortcut list nothing is written, so the stored profile is not overwritten with
// empty lists. The form profiles are saved after the transaction has ended.
void ShortCutsSpeichernFuer(int userId, bool quiet)
{
    if (!g_sharedProfilesShortCuts)
        return;
    if (!g_sharedProfilesAutoStart)
        g_sharedProfilesAutoStart = std::make_unique<TFormAutoStart>();
    if (!quiet)
        WaitInfo(int32_t(-1), QStringLiteral("Tastenkombinationen"));
    BeginTransaction();
    try {
        {
            // The block ends the profile's life, and with it stores the stream, before the
            // transaction is committed.
            TSharedProfile p(psApp, KindShortCuts, userId, QString());
            p.stream()->seek(0);
            g_sharedProfilesShortCuts->Write(*p.stream());
            g_sharedProfilesAutoStart->Write(*p.stream());
            p.TruncateHere();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    if (!quiet)
        SaveFormProfiles();
}

void DeleteScaledProfiles()
{
    if (!PersistentFormStates)
        return;
    const QString marke = QStringLiteral("~SCALED~");
    // A scale of 0 or below counts as 100, which also keeps the division below from dividing by
    // zero.
    const int prozent = glbScaledPrz > 0 ? glbScaledPrz : 100;
    QStringList namen;
    // The loop runs over a separate list of names, because GetFormState and Clear work on the
    // states themselves meanwhile.
    PersistentFormStates->FillFormStateList(namen);
    for (const QString& name : namen) {
        const qsizetype pos = name.indexOf(marke);
        if (pos < 0)
            continue;
        TFormState* skaliert = PersistentFormStates->Find(name);
        if (name.contains(marke + QString::number(prozent))) {
            TFormState* normal = PersistentFormStates->GetFormState(name.left(pos));
            TMkCListViewInfos& von = skaliert->GetListViewInfos();
            TMkCListViewInfos& nach = normal->GetListViewInfos();
            // Either condition is enough: at least as many lists, or at least as many columns in
            // the last list. The count tests come first so that GetItem is not called with index
            // -1. If both states are empty, 0 >= 0 holds and the scaled one is taken.
            const bool mehrListen = von.Count() >= nach.Count();
            const bool mehrSpalten = von.Count() > 0
                && (nach.Count() == 0 || von.GetItem(von.Count() - 1).GetColCount() >= nach.GetItem(nach.Count() - 1).GetColCount());
            if (mehrListen || mehrSpalten) {
                // Scales back in whole percent: a state saved at 125 is scaled by 10000 / 125 =
                // 80.
                skaliert->Scale(10000 / prozent);
                nach.Clear();
                normal->CopyFormState(*skaliert);
            }
        }
        // Comes last because the copy above still reads from this state; states for other scales
        // are emptied without being copied.
        skaliert->Clear();
    }
}

void ShortCutsVerteilen(int source, int target, bool shortCuts, bool formStates, bool autoStart)
{
    SharedProfilesTransfer(source, target, shortCuts, formStates, autoStart, true);
}

void ShortCutsKopieren(int source, int target, bool shortCuts, bool formStates, bool autoStart)
{
    SharedProfilesTransfer(source, target, shortCuts, formStates, autoStart, false);
}

// Writes the three parts one after another without any marker between them, so
// ShortCutsImportieren must read them in exactly this order.
void ShortCutsExportieren(int userId, QIODevice& stream)
{
    SharedProfilesParts parts;
    {
        TSharedProfile p(psApp, KindShortCuts, userId, QString());
        SharedProfilesReadKind1(*p.stream(), parts.shortCuts, parts.autoStart);
    }
    TFormStates states;
    {
        TSharedProfile p(psApp, KindFormStates, userId, QString());
        SharedProfilesReadStates(*p.stream(), states);
    }
    parts.shortCuts.Write(stream);
    parts.autoStart.Write(stream);
    states.Write(stream);
}

void ShortCutsImportieren(int userId, QIODevice& stream, bool shortCuts, bool formStates, bool autoStart)
{
    SharedProfilesParts in;
    // All parts are read even if they are not chosen, since each begins where the one before ends.
    // The stream is therefore consumed even when the user id is not positive.
    SharedProfilesReadKind1(stream, in.shortCuts, in.autoStart);
    TFormStates inStates;
    SharedProfilesReadStates(stream, inStates);
    if (userId <= 0)
        return;
    SharedProfilesRewrite(userId, formStates, [&](SharedProfilesParts& dst, TFormStates& states) {
        // A chosen part replaces the target's completely, so a stream that ended before that part
        // leaves it empty.
        if (shortCuts)
            dst.shortCuts = in.shortCuts;
        if (autoStart)
            dst.autoStart = in.autoStart;
        if (formStates) {
            states.Clear();
            states.AddPersistentFormStates(inStates);
        }
    });
}

void RegisterFormRightsMgr()
{
    // Static because RightsMgr keeps a plain pointer to it for the rest of the process.
    static TFormRightsMgr mgr;
    RightsMgr = &mgr;
    // Stores the address of the database variable, not its value, so later opening or closing is
    // noticed without registering again. FormRightsOffen therefore tests both levels.
    TblInfoFormRights.db = &DFibuBase::dbFibu;
}

void RegisterProfileClass()
{
    // The new object is handed out as a raw pointer, and the constructor's exception for a closed
    // database passes through to the caller.
    SetProfileClass([](TProfileScope scope, int kind, int userID, const QString& name) -> TProfile* {
        return new TSharedProfile(scope, kind, userID, name);
    });
}

} // namespace SharedProfiles

// ------------------------------------------------------------------------------ form rights

namespace {

bool FormRightsOffen() { return TblInfoFormRights.db && *TblInfoFormRights.db; }

// Reads the row of (user, form, component); false when there is none.
bool FormRightsLesen(TFormRights& row, int userId, const QString& form, const QString& component)
{
    TMkPB* pb = row.GetPB();
    pb->SetStatusFilter({4});
    row.SetKeyBenutzerIDFormularnameKomponentenname(userId, form, component);
    pb->Get(5);
    return pb->status() == 0;
}

} // namespace

QString TFormRightsMgr::FormName(TFormBase* form)
{
    return form ? CleanName(form->GetFormStateKey()) : QString();
}

QString TFormRightsMgr::ComponentName(TFormBase* form, QObject* component)
{
    if (!component)
        return {};
    if (component == form)
        return FormName(form);
    return component->objectName();
}

void TFormRightsMgr::ClearRights(TFormBase* form)
{
    if (!FormRightsOffen() || !form)
        return;
    const QString name = FormName(form);
    // The key with an empty component name sorts before the form's other rows, so each lookup
    // lands on the first one left. The search starts afresh after each removal, and the comparison
    // of user and form stops it once it runs into rows of another form or user.
    RunInTransaction([&] {
        TFormRights row;
        TMkPB* pb = row.GetPB();
        pb->SetStatusFilter({4, 9});
        for (;;) {
            row.SetKeyBenutzerIDFormularnameKomponentenname(RightsUserID, name, QString());
            pb->Get(9);
            if (pb->status() != 0 || row.benutzer_ID() != RightsUserID || row.Formularname() != name)
                break;
            pb->Remove();
        }
    });
}

void TFormRightsMgr::AddRight(TFormBase* form, QObject* component, TRightRestriction restriction)
{
    if (!FormRightsOffen() || !form)
        return;
    const QString name = FormName(form);
    const QString comp = ComponentName(form, component);
    RunInTransaction([&] {
        TFormRights row;
        const bool exists = FormRightsLesen(row, RightsUserID, name, comp);
        if (restriction == crNone) {
            // No restriction is stored as no row: a new row would read back as "disabled".
            if (exists)
                row.GetPB()->Remove();
            return;
        }
        // Set after the lookup, since a row found there would overwrite it. Every restriction
        // other than crHidden is stored as disabled.
        row.SetBeschraenkung(restriction == crHidden ? frUnsichtbar : frGesperrt);
        if (exists) {
            row.GetPB()->Update();
        } else {
            row.SetKeyBenutzerIDFormularnameKomponentenname(RightsUserID, name, comp);
            row.GetPB()->Insert();
        }
    });
}

TRightRestriction TFormRightsMgr::QueryRightByUserID(TFormBase* form, QObject* component, int userID)
{
    if (!FormRightsOffen() || !form)
        return crNone;
    TFormRights row;
    // A missing row means no restriction, and so does a closed table above. Any stored value other
    // than frUnsichtbar reads as disabled.
    if (!FormRightsLesen(row, userID, FormName(form), ComponentName(form, component)))
        return crNone;
    return row.Beschraenkung() == frUnsichtbar ? crHidden : crDisabled;
}

TRightRestriction TFormRightsMgr::QueryRight(TFormBase* form, QObject* component)
{
    return QueryRightByUserID(form, component, RightsUserID);
}

// Walks the rows of the logged-in user, not of RightsUserID, in key order from the form's first
// row. A row that carries the form's own name sets locked and ends the walk; rows before it have
// already been applied by then.
void TFormRightsMgr::ApplyRights(TFormBase* form, bool& locked)
{
    locked = false;
    if (!FormRightsOffen() || !form)
        return;
    const QString name = FormName(form);
    TFormRights row;
    TMkPB* pb = row.GetPB();
    pb->SetStatusFilter({4, 9});
    row.SetKeyBenutzerIDFormularnameKomponentenname(CurrentUserID, name, QString());
    pb->Get(9);
    while (pb->status() == 0 && row.benutzer_ID() == CurrentUserID && row.Formularname() == name) {
        const QString component = row.Komponentenname();
        if (component == name) {
            locked = true;
            return;
        }
        const bool visible = row.Beschraenkung() != frUnsichtbar;
        // Rows whose component no longer exists in the form are skipped. Menu entries are tested
        // first because a QAction is not a widget and needs its own call.
        if (QObject* target = form->findChild<QObject*>(component)) {
            if (auto* item = qobject_cast<QAction*>(target))
                TFormBase::SetMenuRight(item, false, visible);
            else if (target->isWidgetType())
                form->SetRight(static_cast<QWidget*>(target), false, visible);
        }
        pb->Next();
    }
}
