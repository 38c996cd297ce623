#pragma once
// The client database "Mandant": the one client a process has open at a time. Its open brings
// the folder to the current build (created, cloned from a template or converted), binds the
// record classes, builds the per-client objects, finishes a pending conversion pass, checks the
// log-in and the client password; its close releases all of it in the designed order.
//
// What the open needs of higher modules comes in through the registrations below. Nothing
// registered means that step is skipped; none of them pretends a success it cannot know.

#include "datamodel/core/DDatabaseUnit.h"
#include "datamodel/core/DSystemKl.h"

#include "base/records/MirraxServicesIntf.h"
#include "base/records/SSMkAccConv.h"
#include "base/records/SSMkAccDD.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace DSystemBase {
class TBaseSBenutzer;
}
namespace DFibuBase {
class TBaseMandant;
}
class TBaseFirma;

// The user-activity service of the system services: log-in activities, database locks and the
// work that crashed runs left behind.
class IBenutzerTaetigkeitService {
public:
    virtual ~IBenutzerTaetigkeitService() = default;
    // The users logged in to the program-global database; empty when nobody else is.
    virtual void FillBenutzerAngemeldetListe(QStringList& list) = 0;
    // Records (removes) the current user's log-in, in the program-global (true) or client database.
    virtual void BenutzerAnmelden(bool global) = 0;
    virtual void BenutzerAbmelden(bool global) = 0;
    virtual bool BenutzerAngemeldet(bool programmweit, bool automation, int32_t pBenutzerId) = 0;
    // Raises "Datenbank ist gesperrt!" while a database lock activity exists.
    virtual void DBSperrePruefen() = 0;
    virtual int GetLockedMandantUserCount() = 0;
    // Appends one line per pending after-transaction activity.
    virtual void GetAfterTransactionInfo(QString& text, bool alleBenutzer, bool showCrashed) = 0;
    virtual void ExecuteLoggedAfterTransaction(bool crashed) = 0;
    virtual void RegisterDBChangeNotification() = 0;
    virtual void UnRegisterDBChangeNotification() = 0;
    // Enters (leaves) the cross-workstation critical section of the activity records.
    virtual void SetCritical(bool value) = 0;
};
// Set by the main program; none: no activity is recorded or checked.
extern std::shared_ptr<IBenutzerTaetigkeitService> BenutzerTaetigkeit;

// The journal-correction service of the client database maintenance.
class IJournalKorrekturService {
public:
    virtual ~IJournalKorrekturService() = default;
    // Runs the numbered one-time corrections above the client's counters and raises them.
    virtual void DoDMandantConvert2(bool alle) = 0;
    virtual void CheckForLockedTaetigkeit() = 0;
    // Removes the bookings crashed runs left incomplete; their descriptions, empty when none.
    virtual QString LoescheCrashedBuchungen() = 0;
};
extern std::shared_ptr<IJournalKorrekturService> JournalKorrektur;

enum TReplikationsStufe : int32_t { rsKeine = 0, rsStammdaten = 1, rsMandant = 2, rsHotbackup = 3, rsKomplett = 4 };

// Raised by a third pass that stopped at a step this version cannot run yet: the pass stays due
// and the client opens all the same.
class EThirdPassPending : public Exception {
public:
    using Exception::Exception;
};

namespace DMandant {

inline constexpr int Build = 2272;
inline constexpr const char* MirraxPluginFile = "libMirrax.so";

// The client conversion service, registered by the main program before the first open; without
// it a missing or older database can be neither created nor converted.
extern std::shared_ptr<IDBConvert> ConvertService;
extern int32_t DMandantConver2Count;
extern int32_t DMandantConver2Count2013;
extern int32_t DMandantConver2CountEA;
extern int32_t DMandantConver2Count2019;
// Called after the open when the client has a fiscal year, and at the close.
extern std::function<void()> InitAktBuchungsjahr;
// Backs an older client database up before it is converted (the folder and its build); raises
// when it cannot, so that nothing is converted without a backup. None: no backup is made.
extern std::function<void(const QString& dir, int build)> VorKonvertierungSichern;
extern std::function<void()> UnInitAktBuchungsjahr;
// The closes do not wait for the engine to release the database files.
extern bool QuickCloseMode;
// The currency in which amounts are entered: the client's secondary currency, else "EUR".
extern QString BetragEingabeWaehrung;

// The current system user, its client row and the reload of its data: the logged-in user
// context fills these. Without a user nobody is an administrator and no right is held.
struct TAnmeldeKontext {
    std::function<DSystemBase::TBaseSBenutzer*()> sBenutzer;
    std::function<DFibuBase::TBaseMandant*()> mandant;
    // Takes over the re-read client row.
    std::function<void(std::unique_ptr<DFibuBase::TBaseMandant>)> setMandant;
    std::function<void()> neuLaden;
};
extern TAnmeldeKontext AnmeldeKontext;

// What the open reads and writes through the client's settings objects and the windows of the
// main program. Each member may stay empty; the step that needs it is then skipped, except the
// client password, which without its dialog cannot be confirmed and fails the open.
struct TMandantDienste {
    // The serialisation record (the row behind MandantDivEinstellung) while a client is open.
    std::function<TRecord*()> serialRec;
    // Re-reads the settings row and stores the four correction counters, in one transaction.
    std::function<void(int32_t, int32_t, int32_t, int32_t)> setKorrekturCounts;
    std::function<QString()> mandantPasswort;
    std::function<int32_t()> uvaDruckerJahr;
    // Re-reads the settings row and stores the year, in one transaction.
    std::function<void(int32_t)> setUvaDruckerJahr;
    std::function<QString()> waehlPraefix;
    std::function<void(const QString&)> setSystemWaehlPraefix;
    std::function<TReplikationsStufe()> replikationsStufe;
    // The company record of the open client (firmenStamm), null when it has none.
    std::function<TBaseFirma*()> firmenStamm;
    // Whether the client user has a current fiscal year; unset: whether the client has one.
    std::function<bool()> aktBuchungsjahrVorhanden;
    // The designation of the secondary currency of the currency context, empty when none.
    std::function<QString()> sekundaerWaehrung;
    // The own location of the process's telephony component.
    std::function<void(const QString& landesvorwahl, const QString& ortsvorwahl)> setTapiStandort;
    // The synchronisation of the standard global print forms and the removal of empty ones.
    std::function<void()> glbFormulareSynchronisieren;
    // Frees the caches of the record classes that live as long as the open client.
    std::function<void()> freeClientCaches;
    // Empties the currency and account snapshot lists.
    std::function<void()> clearSnapshotLists;
    // The no-error-message mode of unattended runs: no dialog is shown.
    std::function<bool()> noErrMsg;
    // The process-wide read-only mode of the forms.
    std::function<void(bool)> setReadOnlyMode;
    // Shows the client password dialog modally; true when the user confirmed the password.
    std::function<bool(const QString& passwortHash)> passwortDialog;
    // The replication plug-in's service, loaded through the plug-in configuration; null when
    // no plug-in provides it. Unloads it again (unloadMirrax).
    std::function<std::shared_ptr<IMirraxService>()> loadMirrax;
    std::function<void()> unloadMirrax;
    // The program files handed to replication subscribers.
    std::function<QStringList()> programmDateien;
    // The shadow copies of the system and program-global databases for a subscriber.
    std::function<TDictionary*(const QString& name)> openSystemShadow;
    std::function<TDictionary*(const QString& name)> openFibuShadow;
};
extern TMandantDienste Dienste;

// The per-client objects, by the names of their globals: created in the designed order at the
// open (the order of PerClientObjectNames), freed in the order of the close. An object whose
// pair is not registered is not built. Unknown names raise EAssertionFailed.
void RegisterMandantObjekt(const QString& name, std::function<void()> create, std::function<void()> free);
void UnregisterMandantObjekt(const QString& name);
const QStringList& MandantObjektNamen();

// The hash under which a client password is compared; the password itself is not kept.
QString PasswortHash(const QString& passwort);

const TDatabaseUnit& Unit();
void OpenDB(const QString& Directory);
// Opens a client only to read it (the members of a consolidation): the password and lock checks
// apply, but the numbered corrections, the crashed-booking removal and the other repairs of an
// ordinary open do not run, so that reading never changes another client.
void OpenDBNurLesen(const QString& Directory);
void CloseDB();
void SetTemplateDir(const QString& Dir);
QString GetTemplateDir();
void SetIsReplica(bool Value);
bool GetIsReplica();
std::shared_ptr<IMirraxService> GetDBRepService();
void SetDBRepService(std::shared_ptr<IMirraxService> Service);
bool GetDBRepActive();
std::shared_ptr<ISubcriberSupport> GetSubcriberSupport();

// The enumeration table of the client database.
class TDEnum : public TDDEnum {
    QK_OBJECT(TDEnum, TDDEnum, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override;
};

// A system user removed without the referential check: the users the automation left behind.
class TSBenutzerEx : public TSBenutzer {
    QK_OBJECT(TSBenutzerEx, TSBenutzer, TRecordClassInfo)
protected:
    void RICheckRemove() override { }
};

// Package load and unload.
void Initialize();
void Finalize();

} // namespace DMandant
