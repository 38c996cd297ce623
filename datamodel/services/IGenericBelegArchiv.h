#pragma once
// The types through which an outside document-archive plug-in and the program talk: the
// description of an archived document, the plug-in's exception and the codes of the functions an
// archive supports. The plug-in and the program's archive client implement the interfaces.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>

class IGenericBelegSeite;
class IGenericBelegSeiten;
class QImage;

// An object whose interfaces are not reference counted: its owner frees it.
class TObjectWithInterface {
public:
    virtual ~TObjectWithInterface() = default;
    int _AddRef() { return 1; }
    int _Release() { return 1; }
};

// An archived document as the plug-in describes it.
class IGenericBeleg {
public:
    virtual ~IGenericBeleg() = default;
    virtual QString GetBarcode() = 0;
    virtual int GetSeitenAnzahl() = 0;
    virtual IGenericBelegSeiten* GetSeitenIG() = 0;
    virtual int GetUID() = 0;
    virtual bool Getzuordenbar() = 0;
    virtual bool GetzuordenbarMehrfachbuchung() = 0;
};

// One page of a document, the pages of a document, the archive's connection settings and the
// information about the installed archive plug-in.
class IGenericBelegSeite {
public:
    virtual ~IGenericBelegSeite() = default;
    // The page's picture, loaded on first use and kept by the page; null when it cannot be loaded.
    virtual const QImage* GetBild() = 0;
    virtual int GetSeite() = 0;
    virtual int GetSubDokument() = 0;
};
class IGenericBelegSeiten {
public:
    virtual ~IGenericBelegSeiten() = default;
    virtual int GetCount() = 0;
    virtual IGenericBelegSeite* GetItem(int index) = 0;
};
class IBelegarchivConfigurationBase {
public:
    virtual ~IBelegarchivConfigurationBase() = default;
    virtual QString Getpf() = 0;
    virtual QString GetArchiv() = 0;
    virtual QString GetBelvu() = 0;
    virtual QString GetBasisURL() = 0;
    virtual bool GetLog() = 0;
    virtual QString GetFTPPasswort() = 0;
    virtual void SetFTPPasswort(const QString& value) = 0;
    virtual void Setpf(const QString& value) = 0;
    virtual void SetArchiv(const QString& value) = 0;
    virtual void SetBelvu(const QString& value) = 0;
    virtual void SetBasisURL(const QString& value) = 0;
    virtual void SetLog(bool value) = 0;
};
class IGenericArchivInfo {
public:
    static constexpr const char* IID = "{88CF8920-26E9-4F9D-8C99-850C3EC5E7FC}";
    virtual ~IGenericArchivInfo() = default;
    virtual int GetBuild() = 0;
    virtual IBelegarchivConfigurationBase* GetConfig() = 0;
    virtual IBelegarchivConfigurationBase* GetINIConfig() = 0;
    virtual int GetMajor() = 0;
    virtual int GetMinor() = 0;
    virtual QString GetProductName() = 0;
    virtual int GetRevision() = 0;
    virtual QString GetVersion() = 0;
    // Asks the plug-in at every call (the value is a TBelegarchivConfigurationSupportedFunctions).
    virtual bool GetHasPluginFunction(int function) = 0;
};

// A local copy of a document's description, so the program keeps it after the plug-in's object
// is gone.
class TGenericBeleg : public TObjectWithInterface, public IGenericBeleg {
public:
    explicit TGenericBeleg(IGenericBeleg& source);
    QString GetBarcode() override { return fBarcode; }
    int GetSeitenAnzahl() override { return fSeitenAnzahl; }
    IGenericBelegSeiten* GetSeitenIG() override { return fSeiten; }
    int GetUID() override { return fUID; }
    bool Getzuordenbar() override { return fZuordenbar; }
    bool GetzuordenbarMehrfachbuchung() override { return fZuordenbarMehrfach; }

private:
    QString fBarcode;
    int fSeitenAnzahl = 0;
    IGenericBelegSeiten* fSeiten = nullptr;
    int fUID = 0;
    bool fZuordenbar = false;
    bool fZuordenbarMehrfach = false;
};

enum TEBelegarchivPluginExceptionType {
    bpetUndefined,
    bpetBelegNichtZuordenbar,
    bpetKannNichtLoeschen,
    bpetBelegnummerNichtGefunden,
};

class EBelegarchivPluginException : public Exception {
public:
    EBelegarchivPluginException(TEBelegarchivPluginExceptionType type, const QString& message)
        : Exception(message), ExceptionType(type)
    {
    }
    TEBelegarchivPluginExceptionType ExceptionType;
};

enum TBelegarchivConfigurationSupportedFunctions {
    bcsfNULL,
    bcsfBelegAnzeigen,
    bcsfBelegZuordnungsmodus,
    bcsfBelegAendern,
    bcsfStapelbuchen,
    bcsfBelegvorschau,
    bcsfMehrfachbuchung,
    bcsfBelegfilterinBelegart,
    bcsfBelegBildDrucken,
    bcsfBelegLinkInPDF,
    bcsfWorkflowEnable,
    bcsfBelegzuordnungBeiImport,
    bcsfStammdatenbelege,
};

// The one-letter code of each function in the archive configuration, indexed by the value.
extern const std::array<QString, bcsfStammdatenbelege + 1> BelegarchivConfigurationSupportedFunctionsAsStr;

// The function whose code equals code exactly; bcsfNULL for an empty or unknown code.
TBelegarchivConfigurationSupportedFunctions BelegarchivConfigurationSupportedFunctionsToStr(const QString& code);

// Whether the outside document archive is active for the open client (set by the main program).
extern bool glbBelegArchivAktiv;
