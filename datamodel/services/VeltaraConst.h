#pragma once
// The constants of the running edition: its names, folder names, files and installer codes.
// Folder values end with a backslash and are relative to the installation base folder or the
// installation medium's root; callers convert them to local paths.

#include "base/utils/VersionUtils.h"

#include <QtCore/QString>

#include <array>

namespace VeltaraConst {

constexpr int VeltaraConstProductCodeCount = 10;

int ProductNr();
QString ProductName();
QString ProductShortName();
QString ProductPrefix();
QString ProductSubDir();
QString ProductSystemSubDir();
QString ProductDataSubDir();
QString ProductDocSubDir();
QString ProductExe();
QString BackupSubDir();
QString ZASSubDir();
// Zero-terminated; lives as long as the program.
const char16_t* ProductWndClass();
VersionUtils::TVersion ProductVersionNew();
VersionUtils::TVersion ProductVersionNew2();
QString ProductSourceSignature();
QString ProductIniPath();
QString ProductManual();
QString XMLConfigBaseDir();
QString HelpNavAppID();
QString ProductSourceDir();
QString ProductSourceDemoData();

// The installer product codes of the edition's installation slots, filled at start-up.
extern std::array<QString, VeltaraConstProductCodeCount> ProductCodes;

} // namespace VeltaraConst
