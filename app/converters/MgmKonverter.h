#pragma once
// The pieces of the "MGM Schnittstelle" without a client: its configured sources and programs,
// the free name a moved file takes, and the start of a configured program.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class TIniFile;

namespace mgm {

struct TMgmQuelle {
    bool stamm = false;
    QString code, ordner, maske;
};
struct TMgmProgramm {
    QString befehl;
    QStringList parameter;
    bool warten = false;
};

// The sections P + "STAMM_1" … "STAMM_10", then P + "BEW_1" … "BEW_10", each with a CODE.
std::vector<TMgmQuelle> MgmQuellen(const TIniFile& ini, const QString& praefix);
// The sections P + "EXEC_1" … "EXEC_10" with a COMMAND; "%BRAVELLEXE%" is the running program.
std::vector<TMgmProgramm> MgmProgramme(const TIniFile& ini, const QString& praefix, const QString& programmDatei);
// name in ordner, or with "_1", "_2" … before its extension where that is taken.
QString MgmFreierName(const QString& ordner, const QString& name);
// Starts the program in its own folder through the desktop launcher; a program waited for is
// given 15 seconds. A start that fails, or an exit code other than 0, goes to the protocol.
void MgmStarten(const TMgmProgramm& p);

} // namespace mgm
