#pragma once
// Personal settings of a program user kept in the profile tables of the program-global database
// (and of the open client): menu shortcuts, the auto-start list and the form states, with the
// routines that load, save, merge, copy, export and import them between users.

#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/utils/ProfileScope.h"

#include <QtCore/QIODevice>
#include <QtGui/QKeySequence>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>

class QAction;
class TRecord;

// A profile over table Benutzereinst (one row per user, kind and name) and its stream in the
// segments of Benutzerdaten. The stream is stored when the profile is freed.
class TSharedProfile : public TProfile {
public:
    // Raises EAbortWithTransaction with an empty text when the scope's database is not open;
    // inserts the master row (in its own transaction) when it is missing.
    TSharedProfile(TProfileScope aScope, int aKind, int aUserId, const QString& aName);
    // Takes an existing master row (owned from now on); the scope follows its database.
    explicit TSharedProfile(std::unique_ptr<TRecord> aMaster);
    ~TSharedProfile() override;
    TSharedProfile(const TSharedProfile&) = delete;
    TSharedProfile& operator=(const TSharedProfile&) = delete;

    TProfileScope scope() const { return fScope; }
    TRecord* master() const { return fMaster.get(); }
    // Cuts the stream at its current position (after a rewrite from position 0).
    void TruncateHere();

private:
    void CreateStream();
    TProfileScope fScope = psApp;
    std::unique_ptr<TRecord> fMaster;
};

// The database of a scope is open (program-global: psApp; the open client: psCurrent).
bool SharedProfileScopeOpen(TProfileScope scope);

// Windows shortcut values: virtual-key code in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000.
int KeySequenceToShortCut(const QKeySequence& seq);
// Position of name in a list sorted without regard to case; found tells whether it is there.
int SortedNameIndex(const QStringList& list, const QString& name, bool& found);
QKeySequence ShortCutToKeySequence(int shortCut);

// Names sorted without regard to case, one entry per name, each with a 32-bit value. Stored as
// count, names, count again (must match, else EAssertionFailed), values in name order.
class TSortedNameValues {
public:
    void Clear();
    int Count() const { return int(fMiNames.size()); }
    const QString& Name(int i) const { return fMiNames.at(i); }
    int Value(int i) const { return fValues.at(i); }
    int IndexOf(const QString& name) const;
    void Set(const QString& name, int value);
    void RemoveByName(const QString& name);
    // Adds the names other holds and this list lacks, with other's values.
    void AddMissing(const TSortedNameValues* other);
    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;

private:
    QStringList fMiNames;
    QList<int32_t> fValues;
};

// Menu-entry names and their shortcut values.
class TMenuShortCuts {
public:
    void Clear() { fList.Clear(); }
    int Count() const { return fList.Count(); }
    const QString& Name(int i) const { return fList.Name(i); }
    int ShortCut(int i) const { return fList.Value(i); }
    int IndexOf(const QString& name) const { return fList.IndexOf(name); }
    // An entry with a shortcut sets or adds its value, one without removes its name.
    void AddMenuShortCut(const QAction* item);
    void SetShortCut(const QString& name, int shortCut) { fList.Set(name, shortCut); }
    void RemoveMenuByName(const QString& name) { fList.RemoveByName(name); }
    // Adds the names other holds and this list lacks; existing entries keep their value.
    void AddMenueShortCuts(const TMenuShortCuts* other);
    void Read(QIODevice& stream) { fList.Read(stream); }
    void Write(QIODevice& stream) const { fList.Write(stream); }

private:
    TSortedNameValues fList;
};

// Names of the menu entries that open after log-in, sorted, one entry per name.
class TFormAutoStart {
public:
    void Clear() { fMiNames.clear(); }
    int Count() const { return int(fMiNames.size()); }
    const QString& Name(int i) const { return fMiNames.at(i); }
    bool IsChecked(const QString& name) const;
    // Adds the name and returns true, or removes it and returns false.
    bool ToggleAutoStart(const QString& name);
    void RemoveMenuByName(const QString& name);
    void AddFormAutoStart(const TFormAutoStart* other);
    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;

private:
    QStringList fMiNames;
};

// The stored rights on the components of forms (table FormRights): per user, form and component
// a row that disables the component or hides it; a row naming the form itself restricts the
// whole form. Keeps no state; every operation does nothing while the table has no dictionary.
class TFormRightsMgr : public IFormRights {
public:
    // The form's name in the table: its form-state key cut before the last underscore.
    static QString FormName(TFormBase* form);
    // The component's name in the table: empty for none, the form's name for the form itself.
    static QString ComponentName(TFormBase* form, QObject* component);

    // Removes every row of the rights user for the form (one transaction).
    void ClearRights(TFormBase* form) override;
    // Stores the rights user's restriction (one transaction): a row is written for crDisabled
    // and crHidden and removed for crNone.
    void AddRight(TFormBase* form, QObject* component, TRightRestriction restriction) override;
    // The stored restriction of the rights user, or of the given user.
    TRightRestriction QueryRight(TFormBase* form, QObject* component) override;
    TRightRestriction QueryRightByUserID(TFormBase* form, QObject* component, int userID) override;
    // Applies the logged-in user's rows: controls and menu entries named there are disabled or
    // hidden; locked becomes true when a row restricts the whole form.
    void ApplyRights(TFormBase* form, bool& locked) override;
};

namespace SharedProfiles {
inline constexpr int KindShortCuts = 1;
inline constexpr int KindFormStates = 255;

// The process-wide lists of the logged-in user (null before the first load).
TMenuShortCuts* ShortCuts();
TFormAutoStart* AutoStart();
// Frees both lists (unit end, tests).
void FreeLists();

// Loads profile (psApp, 1) of the user into the process-wide lists; unless quiet also the
// auto-start list and the form profiles. ShortCutsLaden does it for the logged-in user while a
// client is open.
void ShortCutsLaden();
void ShortCutsLadenFuer(int userId, bool quiet);
// Writes shortcuts and auto-start list (and unless quiet the form profiles) when the shortcut
// list exists; the stream is cut at the written end.
void ShortCutsSpeichern();
void ShortCutsSpeichernFuer(int userId, bool quiet);

// Merges (Verteilen) or replaces (Kopieren) the chosen parts of the source user's settings in
// the target user's profiles.
void ShortCutsVerteilen(int source, int target, bool shortCuts, bool formStates, bool autoStart);
void ShortCutsKopieren(int source, int target, bool shortCuts, bool formStates, bool autoStart);
void ShortCutsExportieren(int userId, QIODevice& stream);
// Reads the three parts (each only while data remains) and, for a positive user id, replaces the
// chosen parts of that user's profiles.
void ShortCutsImportieren(int userId, QIODevice& stream, bool shortCuts, bool formStates, bool autoStart);

// Form states saved by earlier versions at a display scale other than 100 % carry "~SCALED~" and
// the scale in their name: the one of the current scale replaces its unscaled state (scaled back
// to 100 %) when it holds at least as much; every such state is then emptied and no longer stored.
void DeleteScaledProfiles();

// Registers TSharedProfile as the profile class of the form framework.
void RegisterProfileClass();
// Installs the process's form-rights manager as the form framework's rights manager, with the
// form-rights table in the program-global database's dictionary (no table while it is closed).
void RegisterFormRightsMgr();
} // namespace SharedProfiles
