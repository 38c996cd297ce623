#pragma once
// One archive connection's settings kept in an ini file beside the program ("Belegarchiv.ini"
// for the accounting archive, "EVArchiv.ini" for the in-house customer administration).

#include "app/services/archive/IGenericBelegArchivInfo.h"

class TBelegarchivConfiguration : public TBelegarchivConfigurationBase {
public:
    static constexpr int DefaultConnectionTimeout = 2000;

    // "Belegarchiv.ini" in the program's folder; nothing is read yet.
    TBelegarchivConfiguration();
    // The file name in the program's folder; a full path is taken as it is.
    explicit TBelegarchivConfiguration(const QString& fileName);

    const QString& IniFileName() const { return FIniFileName; }
    int ConnectionTimeout() { CheckFirstReadConfig(); return FConnectionTimeout; }
    void SetConnectionTimeout(int value) { CheckFirstReadConfig(); FConnectionTimeout = value; }
    bool Aktiv() { CheckFirstReadConfig(); return !FDeActivated; }
    QString Host();
    QString NiceString();

    void CheckFirstReadConfig() override;
    void ReadConfig();
    void WriteConfig();
    void DeActivate();
    // Edits this configuration in the configuration dialog (needs the program's windows).
    void ShowConfigUI();

private:
    QString FIniFileName;
    bool FIsFirstRead = false;
    bool FDeActivated = false;
    int FConnectionTimeout = DefaultConnectionTimeout;
};

// The program's folder with the file name, or the name itself when it is a full path.
QString BelegarchivConfigPath(const QString& fileName);
