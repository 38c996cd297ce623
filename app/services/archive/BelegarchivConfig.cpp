/*
 * Keeps the settings of one archive connection in memory and in an ini file. The file is read
 * once, on first access through CheckFirstReadConfig, and a missing file or key gives the default.
 * WriteConfig brings the file into line with the members and keeps just the values that differ
 * from their defaults. DeActivate switches the connection off for this object alone: the state is
 * not stored, and it blocks later writing.
 */
#include "app/services/archive/BelegarchivConfig.h"

#include "app/services/archive/FBelegarchivConfigD.h"

#include "base/utils/IniFiles.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace {

const QString belegarchivConfigSection = QStringLiteral("Default");
const QString belegarchivConfigDefaultURL = QStringLiteral("http://localhost/perl/avclient");
const QString belegarchivConfigDefaultArchiv = QStringLiteral("archivista");
const QString belegarchivConfigDefaultBelvu = QStringLiteral("Belvu.exe");

void belegarchivConfigLog(const QString& text)
{
    TActionMgr::AddToLog(QStringLiteral("TBelegarchivConfiguration"), text);
}

// Writes the value, or removes the key when it holds the default.
void belegarchivConfigPut(TIniFile& ini, const QString& key, const QString& value, const QString& def)
{
    // Keeping defaults out of the file means that a changed built-in default also reaches
    // installations that hold no value of their own. With the default timeout of 2000, a value of
    // 5000 is written, while going back to 2000 deletes the key.
    if (value != def)
        ini.WriteString(belegarchivConfigSection, key, value);
    else if (ini.ValueExists(belegarchivConfigSection, key))
        ini.DeleteKey(belegarchivConfigSection, key);
}

} // namespace

QString BelegarchivConfigPath(const QString& fileName)
{
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

TBelegarchivConfiguration::TBelegarchivConfiguration() : TBelegarchivConfiguration(QStringLiteral("Belegarchiv.ini")) { }

TBelegarchivConfiguration::TBelegarchivConfiguration(const QString& fileName) : FIniFileName(BelegarchivConfigPath(fileName)) { }

void TBelegarchivConfiguration::CheckFirstReadConfig()
{
    if (!FIsFirstRead)
        ReadConfig();
}

void TBelegarchivConfiguration::ReadConfig()
{
    // Set before the file is touched, so a getter reached during the read finds the flag set and
    // does not start a second read.
    FIsFirstRead = true;
    belegarchivConfigLog(QStringLiteral("ReadConfig ") + FIniFileName);
    if (QFileInfo::exists(FIniFileName)) {
        const TIniFile ini(FIniFileName);
        FBasisURL = ini.ReadString(belegarchivConfigSection, QStringLiteral("BasisURL"), belegarchivConfigDefaultURL);
        FArchiv = ini.ReadString(belegarchivConfigSection, QStringLiteral("Archiv"), belegarchivConfigDefaultArchiv);
        FBelvu = ini.ReadString(belegarchivConfigSection, QStringLiteral("Belvu"), belegarchivConfigDefaultBelvu);
        FPluginFunctionPrefix = ini.ReadString(belegarchivConfigSection, QStringLiteral("Prefix"), QString());
        FConnectionTimeout = ini.ReadInteger(belegarchivConfigSection, QStringLiteral("ConnectionTimeout"), DefaultConnectionTimeout);
    } else {
        // All five values are set here as well, so that a repeated read after the file has been
        // removed does not keep the earlier ones.
        FBasisURL = belegarchivConfigDefaultURL;
        FArchiv = belegarchivConfigDefaultArchiv;
        FBelvu = belegarchivConfigDefaultBelvu;
        FPluginFunctionPrefix.clear();
        FConnectionTimeout = DefaultConnectionTimeout;
    }
    // The address may carry a user and password; the log gets the address without them.
    belegarchivConfigLog(QStringLiteral("BasisURL ") + BelegarchivOhneZugangsdaten(FBasisURL));
    // Reading does not clear FDeActivated, so a configuration that was switched off stays off
    // after a new read.
    if (!FDeActivated)
        belegarchivConfigLog(QStringLiteral("Aktiv"));
}

void TBelegarchivConfiguration::WriteConfig()
{
    if (FIniFileName.isEmpty())
        return;
    // The members must hold the file's values before they are compared. Otherwise writing an
    // object that was not read yet could delete or overwrite settings in the file.
    CheckFirstReadConfig();
    if (FDeActivated)
        return;
    const bool exists = QFileInfo::exists(FIniFileName);
    const bool anything = FBasisURL != belegarchivConfigDefaultURL || FArchiv != belegarchivConfigDefaultArchiv
        || FBelvu != belegarchivConfigDefaultBelvu || FConnectionTimeout != DefaultConnectionTimeout || !FPluginFunctionPrefix.isEmpty();
    // An installation that uses only defaults gets no file. An existing file is still gone through
    // when all values are defaults, as its old keys have to be removed.
    if (!exists && !anything)
        return;
    TIniFile ini(FIniFileName);
    belegarchivConfigPut(ini, QStringLiteral("BasisURL"), FBasisURL, belegarchivConfigDefaultURL);
    belegarchivConfigPut(ini, QStringLiteral("Archiv"), FArchiv, belegarchivConfigDefaultArchiv);
    belegarchivConfigPut(ini, QStringLiteral("Belvu"), FBelvu, belegarchivConfigDefaultBelvu);
    belegarchivConfigPut(ini, QStringLiteral("ConnectionTimeout"), QString::number(FConnectionTimeout),
                         QString::number(DefaultConnectionTimeout));
    belegarchivConfigPut(ini, QStringLiteral("Prefix"), FPluginFunctionPrefix, QString());
}

void TBelegarchivConfiguration::DeActivate()
{
    CheckFirstReadConfig();
    FDeActivated = true;
}

QString TBelegarchivConfiguration::Host()
{
    // Gives the name without scheme, port and path, so the default address yields localhost. An
    // address without a scheme yields an empty string, because QUrl then takes it as a path.
    return QUrl(BasisURL()).host();
}

QString TBelegarchivConfiguration::NiceString()
{
    QString result;
    const auto add = [&result](const QString& name, const QString& value) {
        result += QStringLiteral("\n\r") + name + QStringLiteral(": ") + value;
    };
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    // The address is listed without a user and password written into it.
    add(QStringLiteral("BasisURL"), BelegarchivOhneZugangsdaten(BasisURL()));
    add(QStringLiteral("Belvu"), Belvu());
    add(QStringLiteral("Archiv"), Archiv());
    add(QStringLiteral("Log"), flag(Log()));
    add(QStringLiteral("pf"), pf());
    for (int i = 0; i < AV_URL_ANZAHL; ++i)
        add(BelegarchivURLName(i), BelegarchivOhneZugangsdaten(GetByIndex(i)));
    add(QStringLiteral("Aktiv"), flag(Aktiv()));
    add(QStringLiteral("ConnectionTimeout"), QString::number(ConnectionTimeout()));
    add(QStringLiteral("Host"), Host());
    return result;
}

void TBelegarchivConfiguration::ShowConfigUI()
{
    ShowBelegarchivConfigD(*this);
}
