#pragma once
// Program-wide state that the main program fills at start and the data layer reads: the
// installation folders, the running program's version and product code, the switches of the
// internal administrator and the standard database state manager; beside them the way to the
// program's ini files and its global log.

#include "base/utils/IniFiles.h"
#include "base/utils/LogUtils.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

// Opening and closing of the client and the databases around backup, restore and jobs for all
// clients. The main program implements it; the data layer only keeps the instance.
class IDBStateMgr {
public:
    virtual ~IDBStateMgr() = default;
    // Closes the client database after every window agreed (andLockProxy: the client's
    // remote-controlled instances are asked to close first and kept from starting again).
    virtual void CloseMandant(bool andLockProxy) = 0;
    // A client database is open and every window may close.
    virtual bool GetCanCloseMandant() = 0;
    // Reopens the system and, with the remembered login, the client (a temporary one first).
    virtual void OpenMandant() = 0;
    // Closes the client and every database of the system.
    virtual void Shutdown(bool andLockProxy) = 0;
    // Opens the system databases again and releases the proxy lock.
    virtual void Startup() = 0;
    // Raises "Folgende Benutzer sind noch aktiv:" with the other active users (nurMandant: of the
    // open client, else of the whole installation).
    virtual void AktiveBenutzerPruefen(bool nurMandant) = 0;
    // Opens another client for a while with the remembered login; the next close forgets it again.
    virtual void TempOpenDB(int mandantCode) = 0;
    virtual int MandantCode() const = 0;
    virtual bool MandantIsOpen() const = 0;
    virtual bool SystemIsOpen() const = 0;
    virtual QString UserName() const = 0;
};

// Folders end with a path separator when set.
extern QString ProgOrdnerINST;
extern QString ProgBasisOrdnerINST;
extern QString ProgExportOrdner;
extern QString ProgImportOrdnerSTD;
extern QString ProgImportOrdnerUSR;
extern QString ProgBinOrdner;
extern uint64_t ProgVersion;
extern QString ProgProductCode;
extern QString AltZASURL;
extern bool InternerAdmin;
extern bool InternerAdminAdresseNummer;

void SetStdDBStageMgr(std::shared_ptr<IDBStateMgr> mgr);
std::shared_ptr<IDBStateMgr> StdDBStateMgr();

TLogHeader& StdLog();

// The user copy below "FBUser" wins; otherwise the installed copy. Never fails; the file need
// not exist. An empty name stands for the executable's own ini file.
QString GetProgIniName(const QString& name);
// Writes go straight to the file. The caller owns the object.
std::unique_ptr<TIniFile> CreateProgIni(const QString& name);

// Clears the texts and releases the state manager, as at the end of the program.
void FinalizeVeltaraUtils();
