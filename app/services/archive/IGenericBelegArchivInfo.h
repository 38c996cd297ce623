#pragma once
// The archive-independent side of the document archive: the connection settings every archive
// module exchanges, and the routines through which windows learn whether an archive is attached
// and how to show a document, reached only through the archive plug-in's public functions.

#include "datamodel/services/IGenericBelegArchiv.h"

#include <QtCore/QString>

#include <memory>

enum TBelegarchivAnbindungen { QXR_ARCHIV, D3_ARCHIV };

// Request addresses by index (GetByIndex).
enum TBelegarchivURL : int {
    AV_URL_BELEGINFO, AV_URL_BELEGUPDATE, AV_URL_BELEGANZEIGE, AV_URL_BELEGBILD, AV_URL_BELEGPREVIEW,
    AV_URL_BELEGSUCHE, AV_URL_BELEGSUCHEEV, AV_URL_BELEGLOESCHEN, AV_URL_ARCHIVINFO, AV_URL_ARCHIVINFOHTML,
    AV_URL_BILDBARCODE, AV_URL_WFNEXTBELEG, AV_URL_WFRESETUSER, AV_URL_WFRESETBELEG,
    AV_URL_ANZAHL
};

// The property name of each request address, as the readable listing shows it.
QString BelegarchivURLName(int index);

// The address without a user name and password written into it: the form in which an address
// is logged or shown, since those credentials are secrets.
QString BelegarchivOhneZugangsdaten(const QString& url);

// The settings of one connection to the archive server. Not reference counted: its owner frees it.
class TBelegarchivConfigurationBase : public TObjectWithInterface, public IBelegarchivConfigurationBase {
public:
    TBelegarchivConfigurationBase() = default;
    ~TBelegarchivConfigurationBase() override = default;

    QString BasisURL() { CheckFirstReadConfig(); return FBasisURL; }
    QString Archiv() { CheckFirstReadConfig(); return FArchiv; }
    QString Belvu() { CheckFirstReadConfig(); return FBelvu; }
    QString pf() { CheckFirstReadConfig(); return FPluginFunctionPrefix; }
    bool Log() const { return FLog; }
    QString FTPPasswort() const { return FFTPPasswort; }
    TBelegarchivAnbindungen ArchivAnbindung() { return GetArchivAnbindung(); }
    TBelegarchivAnbindungen GetArchivAnbindung();

    // The address of a server script ready for its parameters; raises for a request that the
    // D3 connection does not serve.
    QString GetByIndex(int index);

    // IBelegarchivConfigurationBase
    QString Getpf() override { return pf(); }
    QString GetArchiv() override { return Archiv(); }
    QString GetBelvu() override { return Belvu(); }
    QString GetBasisURL() override { return BasisURL(); }
    bool GetLog() override { return FLog; }
    QString GetFTPPasswort() override { return FFTPPasswort; }
    void SetFTPPasswort(const QString& value) override { FFTPPasswort = value; }
    void Setpf(const QString& value) override { CheckFirstReadConfig(); FPluginFunctionPrefix = value; }
    void SetArchiv(const QString& value) override { CheckFirstReadConfig(); FArchiv = value; }
    void SetBelvu(const QString& value) override { CheckFirstReadConfig(); FBelvu = value; }
    void SetBasisURL(const QString& value) override { CheckFirstReadConfig(); FBasisURL = value; }
    void SetLog(bool value) override { FLog = value; }

protected:
    // Lets a derived class read its settings on first use.
    virtual void CheckFirstReadConfig() { }

    QString FBasisURL;
    QString FArchiv;
    QString FBelvu;
    bool FLog = false;
    QString FPluginFunctionPrefix;
    QString FFTPPasswort;
};

// Copies address, browser, archive name, prefix and FTP password (and the log switch with withLog).
void CopyBelegarchivConfig(IBelegarchivConfigurationBase& from, TBelegarchivConfigurationBase& to, bool withLog);

// A copy of the archive plug-in's information, kept after the plug-in's own object is freed.
class TGenericArchivInfo : public TObjectWithInterface, public IGenericArchivInfo {
public:
    explicit TGenericArchivInfo(IGenericArchivInfo& obj);
    int GetBuild() override { return FBuild; }
    IBelegarchivConfigurationBase* GetConfig() override { return &FConfig; }
    IBelegarchivConfigurationBase* GetINIConfig() override { return &FINIConfig; }
    int GetMajor() override { return FMajor; }
    int GetMinor() override { return FMinor; }
    QString GetProductName() override { return FProductName; }
    int GetRevision() override { return FRevision; }
    QString GetVersion() override { return FVersion; }
    bool GetHasPluginFunction(int function) override;

protected:
    // For an information object that fills the values itself.
    TGenericArchivInfo() = default;

    int FMajor = 0;
    int FMinor = 0;
    int FRevision = 0;
    int FBuild = 0;
    QString FProductName;
    QString FVersion;
    TBelegarchivConfigurationBase FConfig;
    TBelegarchivConfigurationBase FINIConfig;
};

namespace IGenericBelegArchivInfo {
// The cached information of the archive plug-in; null when no plug-in answers.
IGenericArchivInfo* ArchivInfo();
// The display address of an archived document; empty without an active archive or barcode.
QString BelegAnzeigeURLByBarcode(const QString& barcode);
// Hands the configuration (still the caller's) to the archive plug-in and refreshes the cache.
void SetArchivConfig(TBelegarchivConfigurationBase& config);
// Re-evaluates the open client's archive connection: its settings (host, archive, log switch,
// prefix) go to the archive plug-in, and the archive and the archive light are active exactly as
// the settings say (the archive only while a plug-in answers). Run when a client has opened, after
// the system settings were stored and by the journal check. A failure switches the client's
// archive off and is not raised.
void BelegarchivPruefen();
// Frees the cached information (at program end, and between tests).
void FreeArchivInfo();
} // namespace IGenericBelegArchivInfo
