#pragma once
// The context of the logged-in user: the system user, the matching program user and the open
// client's row. Logging in is assigning the user; the context checks the rights, asks before a
// second log-in of the same user, keeps the program user's activity counter and tells the
// user-activity service. The program-global database's open creates the one instance.

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>

// What the log-in needs of the user-activity service; its own subsystem installs it. Without it
// no activity is recorded, and no other run counts as logged in.
class IFibuInfoTaetigkeit {
public:
    virtual ~IFibuInfoTaetigkeit() = default;
    // Enters (true) or leaves (false) the cross-workstation critical section of the log-in.
    virtual void SetCritical(bool value) = 0;
    // A log-in activity of the user exists that no crashed run left; with ohneAutomation an
    // activity of an automation client ("COM...") does not count.
    virtual bool BenutzerAngemeldet(bool global, bool ohneAutomation, const DFibuKl::TPBenutzer& user) = 0;
    // Records (removes) the current user's log-in activity, program-wide (global) or in the open client.
    virtual void BenutzerAnmelden(bool global) = 0;
    virtual void BenutzerAbmelden(bool global) = 0;
};

namespace DFibuKl {

// Not owned; null removes it.
void SetBenutzerTaetigkeit(IFibuInfoTaetigkeit* service);
IFibuInfoTaetigkeit* BenutzerTaetigkeit();

// Hooks the main program fills (core code shows no dialogs and knows no profile manager).
struct TFibuInfoHooks {
    // Asks a yes/no confirmation; true for yes. Unset, the answer is no.
    std::function<bool(const QString& text)> Bestaetigen;
    // Whose settings profiles the forms use (0: nobody).
    std::function<void(int32_t sbenutzerID, bool administrator)> ProfilBenutzer;
    // Whether a client database is open (its activity is recorded as well). Unset: none is.
    std::function<bool()> MandantOffen;
};
TFibuInfoHooks& FibuInfoHooks();

// The log-in of one user to one client with one client password, remembered so that re-opening
// the same client does not ask the password again. The three parts are kept apart (a joined text
// would let user "AB" on client 1 pass as user "A" on client "B1"), and the password only as a
// keyed hash of this run.
class TMandantLoginKey {
public:
    TMandantLoginKey() = default;
    TMandantLoginKey(const QString& anmeldename, int32_t mandantCode, const QString& mandantPasswort);
    bool IsEmpty() const { return fEmpty; }
    bool operator==(const TMandantLoginKey& other) const;
    bool operator!=(const TMandantLoginKey& other) const { return !(*this == other); }

private:
    bool fEmpty = true;
    QString fAnmeldename;
    int32_t fMandantCode = 0;
    QByteArray fPasswortHash;
};

// Whether entry is the client password (letters compare without their case).
bool MandantPasswortPasst(const QString& entry, const QString& stored);

class TFibuInfo {
public:
    // fibuFolder: the folder of the program-global database.
    explicit TFibuInfo(const QString& fibuFolder);
    ~TFibuInfo();
    TFibuInfo(const TFibuInfo&) = delete;
    TFibuInfo& operator=(const TFibuInfo&) = delete;

    void NeuLaden();
    void CleanUp();
    // Program user empty, system user the built-in one.
    void InitSys();
    // Both users empty records.
    void InitEmpty();

    // Null while no client is open.
    TMandant* Mandant() const { return fMandant.get(); }
    // A copy of value; null forgets the client.
    void SMandant(TMandant* value);
    TPBenutzer* PBenutzer() const { return fPBenutzer.get(); }
    TSBenutzer* SBenutzer() const { return fSBenutzer.get(); }
    // Log-in of the program user (null: log-out). Raises ERightViolation without the rights,
    // EAbortWithTransaction when a second log-in is declined.
    void SPBenutzer(TPBenutzer* value);
    // Log-in of the system user with its program user (null: log-out).
    void SSBenutzer(TSBenutzer* value);

    QString Basisordner() const { return fBasisordner; }
    bool immerAnmelden() const { return fImmerAnmelden; }
    void SetimmerAnmelden(bool value) { fImmerAnmelden = value; }
    bool noGUISBenutzer() const { return FnoGUISBenutzer; }
    void SetnoGUISBenutzer(bool value) { FnoGUISBenutzer = value; }
    // The current system user (re-read) holds the right for financial accounting.
    bool IstFibuBenutzer();

    // For the log-in dialog: logs the user with that log-in name in when the password is right
    // (the built-in user "SYSTEM" with the installation's password). False, with nothing changed,
    // for an unknown or deleted user and a wrong password alike. Raises as SPBenutzer.
    bool Anmelden(const QString& anmeldename, const QString& passwort);
    // Logs the current user out.
    void Abmelden() { SPBenutzer(nullptr); }
    // A user is logged in (not the empty record).
    bool Angemeldet() const;

private:
    void CopySystemUserToSystemInfo();
    void CheckRights();
    void CountLogIn();
    void BenutzerInsertCascade(TSBenutzer* sender, int16_t status);

    std::unique_ptr<TMandant> fMandant;
    std::unique_ptr<TPBenutzer> fPBenutzer;
    std::unique_ptr<TSBenutzer> fSBenutzer;
    QString fBasisordner;
    bool fImmerAnmelden = false;
    bool FnoGUISBenutzer = false;
    // The built-in user logged in through Anmelden.
    bool fSystemAngemeldet = false;
};

// Made by the program-global database's open and freed (logging out) at its close.
void CreateFibuInfo(const QString& fibuFolder);
void FreeFibuInfo();

} // namespace DFibuKl

// The one instance; null while the program-global database is closed.
extern DFibuKl::TFibuInfo* FibuInfo;
