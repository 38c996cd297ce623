#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "base/utils/PelkitDebugUtils.h"
#include "plugins/actions/ActionMgr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedExcLogger.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/services/VOZeraMgr.h"

#include <QtCore/QRegularExpression>

#include <array>

namespace {

struct GenericArchivScript {
    const char* name;
    const char* script;
};

const std::array<GenericArchivScript, AV_URL_ANZAHL> genericArchivScripts = { {
    { "AV_URL_BELEGINFO", "BelegInfo.pl" },
    { "AV_URL_BELEGUPDATE", "BelegUpdate.pl" },
    { "AV_URL_BELEGANZEIGE", "BelegAnsicht.pl" },
    { "AV_URL_BELEGBILD", "BelegBild.pl" },
    { "AV_URL_BELEGPREVIEW", "BelegPreviewBuchen.pl" },
    { "AV_URL_BELEGSUCHE", "BelegSuche.pl" },
    { "AV_URL_BELEGSUCHEEV", "BelegSucheEV.pl" },
    { "AV_URL_BELEGLOESCHEN", "BelegLoeschen.pl" },
    { "AV_URL_ARCHIVINFO", "ArchivInfo____.pl" },
    { "AV_URL_ARCHIVINFOHTML", "ArchivInfo.pl" },
    { "AV_URL_BILDBARCODE", "BildBarcode.pl" },
    { "AV_URL_WFNEXTBELEG", "WFNextBeleg.pl" },
    { "AV_URL_WFRESETUSER", "WFResetUser.pl" },
    { "AV_URL_WFRESETBELEG", "WFResetBeleg.pl" },
} };

// The cached copy of the plug-in's information.
std::unique_ptr<TGenericArchivInfo>& genericArchivCache()
{
    static std::unique_ptr<TGenericArchivInfo> cache;
    return cache;
}

struct GenericArchivUnit {
    GenericArchivUnit() { DebugOutput().WriteLn(QStringLiteral("IGenericArchivInfo.initialization")); }
    ~GenericArchivUnit() { DebugOutput().WriteLn(QStringLiteral("IGenericArchivInfo.finalization")); }
} genericArchivUnit;


} // namespace

QString BelegarchivOhneZugangsdaten(const QString& url)
{
    static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@]*@"));
    QString result = url;
    result.replace(userInfo, QStringLiteral("\\1"));
    return result;
}

void CopyBelegarchivConfig(IBelegarchivConfigurationBase& from, TBelegarchivConfigurationBase& to, bool withLog)
{
    to.SetBasisURL(from.GetBasisURL());
    to.SetBelvu(from.GetBelvu());
    to.SetArchiv(from.GetArchiv());
    if (withLog)
        to.SetLog(from.GetLog());
    to.Setpf(from.Getpf());
    to.SetFTPPasswort(from.GetFTPPasswort());
}

QString BelegarchivURLName(int index)
{
    if (index < 0 || index >= AV_URL_ANZAHL)
        return QString();
    return QString::fromLatin1(genericArchivScripts[size_t(index)].name);
}

TBelegarchivAnbindungen TBelegarchivConfigurationBase::GetArchivAnbindung()
{
    return pf() == QLatin1String("EXT") ? D3_ARCHIV : QXR_ARCHIV;
}

QString TBelegarchivConfigurationBase::GetByIndex(int index)
{
    if (GetArchivAnbindung() == D3_ARCHIV) {
        QString trans;
        switch (index) {
        case AV_URL_BELEGINFO: trans = QStringLiteral("&trans=BelegInfo"); break;
        case AV_URL_BELEGUPDATE: trans = QStringLiteral("&trans=BelegUpdate"); break;
        case AV_URL_BELEGSUCHE: trans = QStringLiteral("&trans=BelegSuche"); break;
        default:
            throw Exception(QStringLiteral("Veltara Belegarchiv: diese Funktion wird von diesem Archivtyp nicht unterstützt! (%1)").arg(index));
        }
        return BasisURL() + trans + QLatin1Char('&');
    }
    if (index < 0 || index >= AV_URL_ANZAHL)
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return BasisURL() + QLatin1Char('/') + QLatin1String(genericArchivScripts[size_t(index)].script) + QLatin1Char('?');
}

TGenericArchivInfo::TGenericArchivInfo(IGenericArchivInfo& obj)
{
    FMajor = obj.GetMajor();
    FMinor = obj.GetMinor();
    FRevision = obj.GetRevision();
    FBuild = obj.GetBuild();
    FProductName = obj.GetProductName();
    FVersion = obj.GetVersion();
    if (IBelegarchivConfigurationBase* config = obj.GetConfig())
        CopyBelegarchivConfig(*config, FConfig, true);
    if (IBelegarchivConfigurationBase* config = obj.GetINIConfig())
        CopyBelegarchivConfig(*config, FINIConfig, false);
}

bool TGenericArchivInfo::GetHasPluginFunction(int function)
{
    return glbActionMgr()->CallPublicFunction(QStringLiteral("PPFunktionErlaubt"), { function }).toBool();
}

namespace IGenericBelegArchivInfo {

IGenericArchivInfo* ArchivInfo()
{
    std::unique_ptr<TGenericArchivInfo>& cache = genericArchivCache();
    if (!cache && glbActionMgr()->FindActionByName(QStringLiteral("PPGetArchivInfo"))) {
        const QVariant result = glbActionMgr()->CallPublicFunction(QStringLiteral("PPGetArchivInfo"));
        // The plug-in hands its object over; it is ours to free in any case.
        std::unique_ptr<IGenericArchivInfo> obj(reinterpret_cast<IGenericArchivInfo*>(quintptr(result.toULongLong())));
        if (obj)
            cache = std::make_unique<TGenericArchivInfo>(*obj);
    }
    return cache.get();
}

QString BelegAnzeigeURLByBarcode(const QString& barcode)
{
    if (!glbBelegArchivAktiv || barcode.isEmpty() || !glbActionMgr()->FindActionByName(QStringLiteral("PPGetArchivInfo")))
        return QString();
    return glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegAnzeigeURLByBarcode"), { barcode }).toString();
}

void SetArchivConfig(TBelegarchivConfigurationBase& config)
{
    if (!glbActionMgr()->FindActionByName(QStringLiteral("PPSetArchivConfig")))
        return;
    IBelegarchivConfigurationBase* handed = &config;
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPSetArchivConfig"), { qulonglong(quintptr(handed)) });
    genericArchivCache().reset();
    ArchivInfo();
}

void BelegarchivPruefen()
{
    try {
        TMandantDivEinst2Rec* einst = MandantDivEinstellung2;
        glbVOZeraMgr().EinstellungenUebernehmen(einst);
        if (!einst || !ArchivInfo()) {
            glbBelegArchivAktiv = false;
            return;
        }
        TBelegarchivConfigurationBase config;
        config.SetBasisURL(einst->LBelegarchivHost().trimmed());
        config.SetArchiv(einst->LBelegarchivArchivistaArchiv().trimmed());
        config.SetLog(einst->LBelegarchivLog());
        config.Setpf(einst->LBelegarchivPrefix().trimmed());
        SetArchivConfig(config);
        glbBelegArchivAktiv = einst->LBelegarchivAktivieren();
    } catch (const std::exception& e) {
        // The window goes on without the archive, and the client's setting says so.
        glbBelegArchivAktiv = false;
        AbortAnyTransaction();
        try {
            if (TMandantDivEinst2Rec* einst = MandantDivEinstellung2) {
                RunInTransaction([einst] {
                    einst->SetKey();
                    einst->GetPB()->SetStatusFilter({4});
                    einst->GetPB()->Get(5);
                    if (einst->GetPB()->status() == 0) {
                        einst->SBelegarchivAktivieren(false);
                        einst->GetPB()->Update();
                    }
                });
            }
        } catch (...) {
        }
        LogException(&e, QStringLiteral("Belegarchiv"));
    }
}

void FreeArchivInfo()
{
    genericArchivCache().reset();
}

} // namespace IGenericBelegArchivInfo
