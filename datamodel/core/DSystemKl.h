#pragma once
// The record class of the installation's users and the context of the system database: the rules
// that keep an administrator who can log in, never remove a user, keep workflow log-ins unique, and
// keep passwords only as salted hashes.

#include "datamodel/layouts/DSystemBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

// Not empty: the installation is the in-house customer administration (set at start).
extern QString EigenverwaltungActiv;

class TSBenutzer : public DSystemBase::TBaseSBenutzer {
    QK_OBJECT(TSBenutzer, DSystemBase::TBaseSBenutzer, TRecordClassInfo)
public:
    // A new record made the built-in system user.
    static std::unique_ptr<TSBenutzer> CreateSys();
    void InitSys();
    void ReInit() override;

    // Hides some users from the current one in place of the installation's security filter
    // (DBSecurityFilter), for tools that decide otherwise.
    static inline std::function<bool(const TSBenutzer&)> SBenutzerGesperrt;
    // Called after every insert of a user with the engine status (the program-global database's
    // user context creates the program user there).
    static inline std::function<void(TSBenutzer*, int16_t)> OnAfterInsert;

    QString LAnmeldename() const;
    QString LName() const;
    // The workflow server's password is kept encrypted with the installation's key
    // (DGeheimnis), at most WorkflowPasswortLaenge characters; one of an older row in clear text
    // is encrypted when the row is next written. A password the key does not open raises
    // EGeheimnisUnlesbar.
    static constexpr int WorkflowPasswortLaenge = 25;
    QString LWorkflow_Password() const;
    void SWorkflow_Password(const QString& value);
    // In the in-house customer administration the fourth information is the user's password at
    // the ticket system, kept encrypted like the workflow password (same length); one in clear
    // text of an older row is still read and encrypted when the row is next written. Outside it
    // the field is free text and stays as typed.
    QString LTicket_Passwort() const;
    void STicket_Passwort(const QString& value);
    static bool TicketPasswortImFeld();
    void SAnmeldename(const QString& value);
    void SName(const QString& value);
    void OvrBenutzersperre() { fOvrBenutzersperre = true; }
    QString IdText() override;

    static bool IstAdmin(const TSBenutzer& user, const TSBenutzer& self);
    static bool IstIAAdmin(const TSBenutzer& user, const TSBenutzer& self);
    static bool IstAndererAdmin(const TSBenutzer& user, const TSBenutzer& self);
    static bool IstAndererIAAdmin(const TSBenutzer& user, const TSBenutzer& self);
    using TPredicate = bool (*)(const TSBenutzer& user, const TSBenutzer& self);
    // The number of users of the table for which predicate holds, self being this user.
    int Anz_NachFilter(TPredicate predicate);
    int Anz_Administratoren() { return Anz_NachFilter(IstAdmin); }
    int Anz_IA_Administratoren() { return Anz_NachFilter(IstIAAdmin); }
    int Anz_Andere_Admin() { return Anz_NachFilter(IstAndererAdmin); }
    int Anz_Andere_IA_Admin() { return Anz_NachFilter(IstAndererIAAdmin); }

    // Passwords are kept as a PBKDF2-HMAC-SHA256 hash (250,000 rounds, about 50 ms; a random 16-byte salt,
    // the whole digest).
    void SetzePasswort(const QString& clear);
    // Whether clear is this user's password. A password still stored in clear or in the short
    // hash of earlier builds is accepted and then replaced by the current hash in the database.
    bool PasswortPruefen(const QString& clear);
    bool PasswortIstHash() const;
    static QString PasswortHash(const QString& clear, const QByteArray& salt);

    // The settings value that holds the hash of the built-in system user's password.
    static QString SystemPasswortSettingsPath();
    static QString SystemPasswortSettingsName() { return QStringLiteral("SystemPasswort"); }

protected:
    void RICheckRemove() override;
    bool BeforeRemove() override;
    bool BeforeUpdate() override;
    void BeforeChange() override;
    void AfterInsert(int16_t status) override;

private:
    bool Gesperrt() const;
    bool fOvrBenutzersperre = false;
};

// The folders of the installation and the current system user, while the system database is open.
class TSystemInfo {
public:
    // systemFolder: the folder of the system database.
    explicit TSystemInfo(const QString& systemFolder);
    ~TSystemInfo();
    TSystemInfo(const TSystemInfo&) = delete;
    TSystemInfo& operator=(const TSystemInfo&) = delete;

    void NeuLaden();
    void CleanUp();
    TSBenutzer* Benutzer() const { return fBenutzer.get(); }
    void SBenutzer(TSBenutzer* value);
    QString Basisordner() const { return fBasisordner; }
    void SetBasisordner(const QString& value) { fBasisordner = value; }
    QString MandantBasisOrdner() const;
    void SetMandantBasisOrdner(const QString& value) { FMandantBasisOrdner = value; }
    QString Programmordner() const;
    void SetProgrammordner(const QString& value) { fProgrammordner = value; }

private:
    std::unique_ptr<TSBenutzer> fBenutzer;
    QString fBasisordner;
    QString fProgrammordner;
    QString FMandantBasisOrdner;
};

// The one instance; null while the system database is closed.
extern TSystemInfo* systemInfo;
void CreateSystemInfo(const QString& systemFolder);
void FreeSystemInfo();
