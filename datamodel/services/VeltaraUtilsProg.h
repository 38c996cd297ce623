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
