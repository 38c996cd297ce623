/*
 * Keeps the build number and the marker of a pending pass in one INI section, reading a missing
 * build as 0 and a missing marker as -1, and saving changes through UpdateFile.
 */
#include "base/schema/DBInfo.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

const QString Section = QStringLiteral("DB-Info");
const QString InfoFile = QStringLiteral("RCB.DDD");

} // namespace

int GetBuildCountInt(const TIniFile& info) { return info.ReadInteger(Section, QStringLiteral("Build"), 0); }

int GetBuildCountInt(const QString& dir) { return GetBuildCountInt(TIniFile(dir + InfoFile)); }

void SetBuildCount(const QString& dir, int build)
{
    TIniFile ini(dir + InfoFile);
    ini.WriteInteger(Section, QStringLiteral("Build"), build);
    ini.UpdateFile();
}

int GetThirdPass(const QString& dir) { return TIniFile(dir + InfoFile).ReadInteger(Section, QStringLiteral("ThirdPass"), -1); }

void SetThirdPass(const QString& dir, int value)
{
    TIniFile ini(dir + InfoFile);
    // ValueExists is needed because a missing marker also reads as -1: without it, storing -1 for
    // the first time would be skipped.
    if (ini.ValueExists(Section, QStringLiteral("ThirdPass")) &&
        ini.ReadInteger(Section, QStringLiteral("ThirdPass"), -1) == value)
        return;
    ini.WriteInteger(Section, QStringLiteral("ThirdPass"), value);
    ini.UpdateFile();
}

// The new build tops both this folder's and its main unit's, and a pending marker keeps its older
// value. With Build 7, main unit 9 and no marker, ThirdPass becomes 9 and Build 10; the next call
// leaves 9 and stores 11.
void IncBuildCount(const QString& dir)
{
    TIniFile ini(dir + InfoFile);
    int b = ini.ReadInteger(Section, QStringLiteral("Build"), 0);
    const QString mainUnit = ini.ReadString(Section, QStringLiteral("Main unit"), QString());
    if (!mainUnit.isEmpty()) {
        const QFileInfo fi(QDir(dir).filePath(mainUnit));
        const QString other = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".ddd");
        b = qMax(b, TIniFile(other).ReadInteger(Section, QStringLiteral("Build"), 0));
    }
    if (ini.ReadInteger(Section, QStringLiteral("ThirdPass"), -1) < 0)
        ini.WriteInteger(Section, QStringLiteral("ThirdPass"), b);
    ini.WriteInteger(Section, QStringLiteral("Build"), b + 1);
    ini.UpdateFile();
}
