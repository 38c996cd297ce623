#include "app/services/archive/ArchivFunctions.h"

#include "plugins/actions/ActionMgr.h"

TfmArchivFunctions::TfmArchivFunctions(int majorVersion, const QString& iniFile, QObject* owner)
    : QObject(owner), FArchMgr(std::make_unique<TArchivistaMgr>(QStringLiteral("VADED") + QString::number(majorVersion), false, iniFile)),
      FActions(std::make_unique<TCustomActionListEx>())
{
    TArchivistaMgr* mgr = FArchMgr.get();
    Register(QStringLiteral("PPGetArchivInfo"), [mgr](const QVariantList&, QVariant& result) {
        IGenericArchivInfo* info = nullptr;
        try {
            info = new TArchivistaArchivInfo(*mgr);
        } catch (const Exception&) {
            info = nullptr;
        }
        result = qulonglong(quintptr(info));
    });
    Register(QStringLiteral("PPBelegAnzeigeURLByBarcode"), [mgr](const QVariantList& p, QVariant& result) {
        result = p.isEmpty() ? QString() : mgr->BelegURLQuick(p.at(0).toString(), false, QString());
    });
    Register(QStringLiteral("PPSetArchivConfig"), [mgr](const QVariantList& p, QVariant&) {
        auto* given = reinterpret_cast<IBelegarchivConfigurationBase*>(quintptr(p.value(0).toULongLong()));
        TBelegarchivConfiguration& config = mgr->Config();
        TBelegarchivConfiguration& ini = mgr->INIConfig();
        CopyBelegarchivConfig(ini, config, false);
        if (!given)
            return;
        const auto take = [](const QString& value, auto set) {
            if (!value.isEmpty())
                set(value);
        };
        take(given->GetBasisURL(), [&config](const QString& v) { config.SetBasisURL(v); });
        take(given->GetBelvu(), [&config](const QString& v) { config.SetBelvu(v); });
        take(given->GetArchiv(), [&config](const QString& v) { config.SetArchiv(v); });
        take(given->Getpf(), [&config](const QString& v) { config.Setpf(v); });
        take(given->GetFTPPasswort(), [&config](const QString& v) { config.SetFTPPasswort(v); });
        config.SetLog(given->GetLog());
    });
    Register(QStringLiteral("PPFunktionErlaubt"), [mgr](const QVariantList& p, QVariant& result) {
        const int function = p.value(0).toInt();
        result = mgr->Config().GetArchivAnbindung() != D3_ARCHIV || (function >= 1 && function <= 3);
    });
    Register(QStringLiteral("PPDokumentAnzeigen"), [mgr](const QVariantList& p, QVariant& result) {
        result = mgr->ShowBeleg(p.value(0).toString(), p.value(1).toBool(), p.value(2).toBool());
    });
    Register(QStringLiteral("PPDokumentAnzeigenByURL"), [mgr](const QVariantList& p, QVariant&) {
        mgr->ShowBelegByURL(p.value(0).toString(), p.value(1).toBool());
    });
    Register(QStringLiteral("PPBelegPreviewBuchenURLByBarcode"), [mgr](const QVariantList& p, QVariant& result) {
        TArchivistaBelegPtr beleg = mgr->BelegByExterneUIDCached(p.value(0).toString(), false);
        result = beleg ? mgr->BelegURL(*beleg, false, QString(), true) : QString();
    });
    Register(QStringLiteral("PPWFNextBeleg"), [mgr](const QVariantList& p, QVariant& result) {
        TArchivistaBelegPtr beleg = mgr->WFGetNextBeleg(p.value(0).toString());
        result = beleg ? beleg->Barcode() : QString();
    });
    Register(QStringLiteral("PPWFResetUser"), [mgr](const QVariantList&, QVariant&) { mgr->WFResetUser(); });
    Register(QStringLiteral("PPWFResetBeleg"), [mgr](const QVariantList& p, QVariant&) { mgr->WFResetBeleg(p.value(0).toString()); });
}

TfmArchivFunctions::~TfmArchivFunctions()
{
    if (glbBelegArchivAktiv)
        FArchMgr->CloseBrowser();
    FActions.reset();
}

void TfmArchivFunctions::Register(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn)
{
    TCustomActionExItm* item = FActions->AddAction();
    item->SetName(name);
    item->SetPublicFunction(std::move(fn));
}

void TfmArchivFunctions::Konfiguration()
{
    FArchMgr->INIConfig().ShowConfigUI();
}
