#pragma once
// User activities, logons and locks: which program instances are logged on to the program-wide
// and the client database and which objects they hold. A record counts as held for as long as its
// writer keeps an engine record lock on it; a record nobody holds was left by a process that
// ended abnormally, blocks nobody and is removed by the next process that meets it.

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/records/MkTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class TDictionary;
class TMkPB;
class IDBOperationNotification;

// Every refusal of a lock or logon.
class EBenutzerTaetigkeitException : public Exception {
public:
    using Exception::Exception;
};

// The identifier every record of this process carries; -1 until the manager exists.
extern int32_t GlbProcessUID;
// The identifier of a process started at jetzt with the operating system's id pid.
int32_t TaetigkeitProcessUID(TDateTime jetzt, int64_t pid);

// One record of either activity table. Kinds are those of the client table; the program table
// keeps only logons (10) and everything else as an after-transaction task (11).
class IBenutzerTaetigkeit {
public:
    virtual ~IBenutzerTaetigkeit() = default;
    // The owner as program user, none for a user-independent record.
    virtual std::unique_ptr<DFibuKl::TPBenutzer> LBenutzer() = 0;
    virtual void SBenutzer(const DFibuKl::TPBenutzer* value) = 0;
    virtual int32_t LBenutzer_ID() const = 0;
    virtual TTaetigkeit LTaetigkeit_Nr() const = 0;
    virtual void STaetigkeit_Nr(TTaetigkeit value) = 0;
    virtual QString LAny_Text() const = 0;
    virtual void SAny_Text(const QString& value) = 0;
    virtual int32_t LID() const = 0;
    virtual int32_t LAny_ID() const = 0;
    virtual void SAny_ID(int32_t value) = 0;
    virtual int32_t LProcessUID() const = 0;
    virtual void SProcessUID(int32_t value) = 0;
    virtual TMkPB* GetPB() = 0;
    virtual void ExtractToKeyBuffer(int keyNo, TKeyBuffer& keyBuffer) = 0;
    virtual void SetKeyID(int32_t id) = 0;
    virtual void SetKeyTaetigkeitBenutzerIDAnyID(TTaetigkeit taetigkeit, int32_t benutzerId, int32_t anyId) = 0;
    virtual void SetKeyTaetigkeitAnyID(TTaetigkeit taetigkeit, int32_t anyId) = 0;
};
using TTaetigkeitRecPtr = std::shared_ptr<IBenutzerTaetigkeit>;

// A new, initialised record of the program table (global) or of the open client's table.
TTaetigkeitRecPtr CreateTaetigkeitRec(bool global);

// One search over the activity records, or one record held by this process.
class TTaetigkeitHelper {
public:
    TTaetigkeitHelper(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer, int32_t anyId = 0,
                      const QString& anyText = QString());

    // The first live record (fCrash false), else the last crashed one (fCrash true), else none.
    TTaetigkeitRecPtr GetLockedRec();
    // The first crashed record, or none.
    TTaetigkeitRecPtr GetCrashedRec();
    // All live records into the locked list, all crashed ones into the crashed list.
    void InitLockedList();
    int GetLockedRecCount() const { return int(fLockedList.size()); }
    int GetCrashedRecCount() const { return int(fCrashedList.size()); }
    TTaetigkeitRecPtr LLockedRecFromList(int i) const { return fLockedList.at(size_t(i)); }
    TTaetigkeitRecPtr LCrashedRecFromList(int i) const { return fCrashedList.at(size_t(i)); }

    // Writes the record and holds it; raises (with the record's identity) when it cannot.
    void Lock();
    // Releases and deletes the held record.
    void UnLock();
    void SetBenutzer(const DFibuKl::TPBenutzer* benutzer);

    TTaetigkeit fTaetigkeit;
    int32_t fBenutzer_ID = 0;
    bool fBenutzerUnabhaengig = false;
    int32_t fAnyId = 0;
    QString fAnyText;
    bool fGlobal = false;
    TTaetigkeitRecPtr fLockedRec;
    // The database of the held record.
    TDictionary* fDictionary = nullptr;
    std::vector<TTaetigkeitRecPtr> fLockedList;
    std::vector<TTaetigkeitRecPtr> fCrashedList;
    bool fCrash = false;
    bool fEigenerLock = false;

private:
    TTaetigkeitRecPtr ScanRecords(bool crashedWanted, bool firstOnly);
};

// The process-wide manager of activities; the data model reaches it as its activity service.
class TTaetigkeitsMgr : public IBenutzerTaetigkeitService, public IFibuInfoTaetigkeit {
public:
    TTaetigkeitsMgr();
    ~TTaetigkeitsMgr() override;
    TTaetigkeitsMgr(const TTaetigkeitsMgr&) = delete;
    TTaetigkeitsMgr& operator=(const TTaetigkeitsMgr&) = delete;

    static constexpr int32_t AlleObjekte = std::numeric_limits<int32_t>::min();

    // Standard locks of one kind and object, owned by benutzer (none: user-independent).
    void StdSperren(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer, int32_t anyId,
                    const QString& anyText);
    // AlleObjekte releases every lock of that kind and owner this process holds.
    void StdEntsperren(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer, int32_t anyId);
    void StdPruefen(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer, int32_t anyId,
                    const QString& errorText, bool mitEigenemLock);
    bool StdPruefenNoExc(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer, int32_t anyId,
                         const QString& errorText, QString& resultText, bool mitEigenemLock);

    // Logons of the current user (nothing while the data model has no information object).
    void BenutzerAnmelden(bool global) override;
    void BenutzerAbmelden(bool global) override;
    bool BenutzerAngemeldet(bool global, bool ignoreCom, const DFibuKl::TPBenutzer* benutzer);
    void FillBenutzerAngemeldetListe(bool global, bool ignoreCom, QStringList& strs);
    QString BenutzerDetailedInfo(bool global, const DFibuKl::TPBenutzer* benutzer);
    int getLockCount(const DFibuKl::TPBenutzer* benutzer, bool global);
    int GetLockedMandantUserCount() override;
    // The highest logon (task) number of that kind and owner, numbers up to 99999.
    int32_t LastAnyID(bool global, TTaetigkeit taetigkeit, int32_t benutzerId);
    int32_t NextAnyIDScan(bool global, TTaetigkeit taetigkeit, int32_t benutzerId);

    // The lock of the whole client database.
    void DBSperren(const QString& taetigkeitsText);
    void DBSperrePruefen() override;
    void DBEntSperren();

    // Mutual exclusion of all instances on one program-wide database.
    void KritischerAbschnitt(bool betreten);
    bool KritischerAbschnittGehalten() const { return fKritischGehalten; }

    // Forgets the held entries; their records stay in the table, held no longer.
    void Clear(bool global);
    // The record this process holds under that key, none when it holds none.
    TTaetigkeitRecPtr GehaltenerRec(bool global, TTaetigkeit taetigkeit, int32_t benutzerId, int32_t anyId) const;
    int GehalteneAnzahl(bool global) const { return int(fStdLockList[global ? 1 : 0].size()); }

    // After-transaction tasks are their own unit; until it is installed there are none.
    struct TNachTransaktion {
        std::function<void(QString& info, bool alleBenutzer, bool showCrashed)> Info;
        std::function<void(bool crashed)> Ausfuehren;
        std::function<void()> Registrieren;
        std::function<void()> Abmelden;
    };
    TNachTransaktion NachTransaktion;

    // Whether this instance was started as automation server (its logons read "COM:").
    std::function<bool()> AutomationGestartet;

    // The data model's activity service.
    void FillBenutzerAngemeldetListe(QStringList& list) override;
    bool BenutzerAngemeldet(bool programmweit, bool automation, int32_t pBenutzerId) override;
    bool BenutzerAngemeldet(bool global, bool ohneAutomation, const DFibuKl::TPBenutzer& user) override;
    void GetAfterTransactionInfo(QString& text, bool alleBenutzer, bool showCrashed) override;
    void ExecuteLoggedAfterTransaction(bool crashed) override;
    void RegisterDBChangeNotification() override;
    void UnRegisterDBChangeNotification() override;
    void SetCritical(bool value) override { KritischerAbschnitt(value); }

    // The pause between two attempts on a record another process holds (1000 ms).
    static std::function<void(int ms)>& Pause();

    // A database closes: this process's records in it are released before their files go.
    void DatenbankSchliesst(TDictionary* dict);

private:
    static QString LockKey(TTaetigkeit taetigkeit, int32_t anyId, int32_t benutzerId);
    bool HaeltID(bool global, int32_t id) const;
    int32_t AktuellerBenutzerID() const;

    std::map<QString, std::unique_ptr<TTaetigkeitHelper>> fStdLockList[2];
    std::unique_ptr<DFibuKl::TFormular> fCritical;
    int locCnt = 0;
    int32_t fCriticalPos = 0;
    std::shared_ptr<IDBOperationNotification> fSchliessen;
    bool fKritischGehalten = false;
};

// The one manager, made on first use (which also sets GlbProcessUID).
TTaetigkeitsMgr& GlbTaetigkeitsMgr();
// Publishes the manager to the data model as its activity service and as the voucher lock of
// bookings; automation tells whether the program was started as automation server.
void TaetigkeitsMgrInstallieren(std::function<bool()> automation);
// Withdraws it from the data model and destroys it (held records go with their process).
void TaetigkeitsMgrFreigeben();
