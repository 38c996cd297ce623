#pragma once
// An installation of the program in a temporary folder, laid out as the start creates it: the
// settings store, the program folder with its ini file and the system and program-global folders.

#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>

namespace shelltest {

// Lays the installation out below tmp ("inst/...") and points the program folder at it.
inline void InstallationAnlegen(const qktest::TempFolder& tmp)
{
    TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
    QDir().mkpath(tmp.file(QStringLiteral("inst/Prog")));
    ProgOrdnerINST = tmp.file(QStringLiteral("inst/Prog")) + u'/';
    TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
    ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("System"), QStringLiteral(".\\FBSystem\\"));
    ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), QStringLiteral(".\\FBDaten\\System\\"));
    QDir().mkpath(tmp.file(QStringLiteral("inst/FBSystem")));
    QDir().mkpath(tmp.file(QStringLiteral("inst/FBDaten/System")));
}

} // namespace shelltest
