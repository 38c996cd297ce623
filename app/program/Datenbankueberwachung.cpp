/*
 * Keeps one shared reference to the monitoring service of a plug-in and loads or unloads that
 * plug-in to match the open client's setting. Pruefen decides: with no client or 0 days it hands
 * over to Beenden, otherwise it loads the library, queries the service and attaches it to
 * dbMandant. Throughout, the service reference has to be released before the library that holds
 * its code is unloaded.
 */
#include "app/program/Datenbankueberwachung.h"

#include "app/services/ProtokollBroadcast.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/forms/ProlatServicesIntf.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"

namespace Datenbankueberwachung {

namespace {

TIntf<IProlatService>& Dienst()
{
    static TIntf<IProlatService> dienst;
    return dienst;
}

void Entladen()
{
    TPluginConfig* config = GetPluginConfig();
    // Without an entry for the library there is nothing to unload, so a second call ends here.
    if (!config || config->IndexOf(PluginDatei()) < 0)
        return;
    config->Remove(PluginDatei());
    config->AdjustLoadedPlugins();
}

} // namespace

QString PluginDatei() { return TPluginConfig::MakeAbsolute(QStringLiteral("libProlat.so")); }

bool Aktiv() { return Dienst() && Dienst()->GetState(); }

void Beenden()
{
    if (TIntf<IProlatService> d = std::move(Dienst())) {
        // Emptied before Detach runs, so Aktiv answers false even when Detach throws.
        Dienst().reset();
        try {
            d->Detach();
        } catch (...) {
            // On this path d would still be alive during Entladen, so it is released by hand;
            // normally it ends with the if block.
            d.reset();
            Entladen();
            throw;
        }
    }
    Entladen();
}

void Pruefen(bool interaktiv)
{
    if (!dbMandant || !mandantSystemeinstellung || mandantSystemeinstellung->LAnzTageDBUeberwachung() == 0) {
        Beenden();
        return;
    }
    if (Dienst()) {
        // The same client again, or another one after the first closed: logging follows the open one.
        if (!Dienst()->GetState())
            Dienst()->Attach(dbMandant);
        return;
    }
    TPluginConfig* config = GetPluginConfig();
    if (config->IndexOf(PluginDatei()) < 0) {
        const int i = config->Add(PluginDatei(), true, true);
        config->SetLoadPhase(i, lpInternal);
        config->SetIsCritical(i, true);
    }
    try {
        config->AdjustLoadedPlugins();
        TIntf<IModule> module;
        void* obj = nullptr;
        if (!GetPluginEnvironment()->QueryService(IID_IProlatService, module, &obj))
            throw Exception(QStringLiteral("Das Erweiterungsmodul der Datenbankänderungsprotokollierung bietet seinen "
                                           "Dienst nicht an."));
        TIntf<IProlatService> d = TIntf<IProlatService>::adopt(static_cast<IProlatService*>(obj));
        d->Attach(dbMandant);
        // Stored only once Attach has succeeded; if it throws, unwinding releases d and module
        // before the handler unloads the library.
        Dienst() = std::move(d);
    } catch (const Exception& e) {
        // The client works on without monitoring; the log says why.
        Dienst().reset();
        Entladen();
        ProtokollLogMeldung(QStringLiteral("Datenbanküberwachung: ") + e.Message(), ProtokollStufeStandard);
        if (interaktiv)
            UiServices().MessageDlg(e.Message(), mtWarning, MsgBtn(mbOK), 0);
    }
}

} // namespace Datenbankueberwachung
