/*
 * Connects the data-model package's service providers to the plug-in environment and holds the
 * process-wide helpers of the program start. ServiceProviderAnbinden puts two callbacks into the
 * shared plug-in host; while they are set, a registering provider is wrapped in a TDiensteModul,
 * and ServiceProviderLoesen resets the host to its empty state. The global settings module and the
 * task table exist once per process, and SichernOhneGUI works through that table.
 */
#include "app/shell/BravellDienste.h"

#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/services/FDMGlobalSettings.h"

#include "base/utils/IniFiles.h"
#include "plugins/env/PluginEnv.h"

#include <algorithm>
#include <cstdio>

namespace {

// One provider of the data-model package as a module of the plug-in environment: its identity
// comes from the provider's info, its services are answered by the provider itself.
class TDiensteModul : public TBasePlugin {
public:
    TDiensteModul(IPluginEnvironment* pe, IInterface* provider, TServicePluginInfo info)
        : TBasePlugin(pe), fProvider(provider), fInfo(std::move(info))
    {
        for (const TGUID& s : fInfo.Services)
            AddService(s);
    }
    TGUID GetID() override { return fInfo.ID; }
    QString GetName() override { return fInfo.Name; }
    QString GetDescription() override { return fInfo.Description; }
    TLoadPhase GetLoadPhase() override { return fInfo.LoadPhase; }
    bool GetIsCritical() override { return fInfo.Critical; }
    QString GetIconResName() override { return fInfo.IconResName; }
    bool ProvideService(const TGUID& iid, void** obj) override
    {
        // An interface id that the info does not list is refused here, before the provider is
        // asked, and obj stays untouched.
        if (GetServiceCount() == 0 || std::find(fInfo.Services.begin(), fInfo.Services.end(), iid) == fInfo.Services.end())
            return false;
        return fProvider && fProvider->QueryInterface(iid, obj);
    }

private:
    TIntf<IInterface> fProvider;
    TServicePluginInfo fInfo;
};

} // namespace

void ServiceProviderAnbinden(IPluginEnvironment* env)
{
    TServicePluginHost& host = ServicePluginHost();
    // Both callbacks keep the bare env pointer, so env has to live until ServiceProviderLoesen has
    // dropped them.
    host.Register = [env](IInterface* provider, const TServicePluginInfo& info) {
        TBasePlugin::Construct<TDiensteModul>(env, provider, info);
    };
    host.Unregister = [env](const TGUID& id) { env->UnregisterModule(id); };
}

void ServiceProviderLoesen()
{
    ServicePluginHost() = TServicePluginHost();
}

void GlobalSettingsErzeugen()
{
    if (!dmGlobalSettings)
        dmGlobalSettings = new TdmGlobalSettings();
}

void GlobalSettingsFreigeben()
{
    delete dmGlobalSettings;
    dmGlobalSettings = nullptr;
}

QString EigenverwaltungsCode(const TIniFile& ini)
{
    const QString pfade = QStringLiteral("Pfade");
    // The length counts after trimming: "C:" has two characters and gives an empty code, "C:\EV"
    // has five and lets EV_NEU through.
    if (ini.ReadString(pfade, QStringLiteral("EV"), QString()).trimmed().size() <= 2)
        return {};
    return ini.ReadString(pfade, QStringLiteral("EV_NEU"), QString()).trimmed();
}

TStartAufgaben& StartAufgaben()
{
    // Built on the first call and shared by reference, so a task filled in anywhere is seen by
    // every later caller.
    static TStartAufgaben aufgaben;
    return aufgaben;
}

QString StartAufgabeNichtVerfuegbar(const QString& aufgabe)
{
    return QStringLiteral("%1 ist in dieser Version noch nicht verfügbar.").arg(aufgabe);
}

int SichernOhneGUI(const QString& ziel)
{
    if (StartAufgaben().SichernOhneGUI)
        return StartAufgaben().SichernOhneGUI(ziel);
    std::fprintf(stderr, "%s\n", qPrintable(StartAufgabeNichtVerfuegbar(QStringLiteral("Die Datensicherung (DBSICHERN=)"))));
    return 1;
}
