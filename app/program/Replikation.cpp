/*
 * Builds the list of program files for subscribers and switches the replication plug-in on and off
 * through the shared plug-in configuration. Loading and unloading both edit the configuration
 * entry first and then call AdjustLoadedPlugins to act on it. PluginDatei gives the one path under
 * which the entry is added, found and removed.
 */
#include "app/program/Replikation.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"
#include "plugins/mirrax/core/RepServer.h"

#include "base/records/MirraxServicesIntf.h"
#include "base/utils/Rtl.h"

namespace Replikation {

namespace {


// The binaries an installation of this program holds in its program folder.
const char* const kProgrammDateien[] = {"Bravell",      "dbmove",       "libmkengine.so", "libQKBase.so",
                                        "libDornak.so", "libQKPlEnv.so", "libHemlo.so", "libProlat.so", "libMirrax.so"};

// The standard import folders whose files go along with the program.
const char* const kStandardOrdner[] = {"FBStdDAT", "FBStdZEX", "FBStdZFM", "FBStdZIM", "FBStdZGE"};

} // namespace

QStringList ProgrammDateien()
{
    QStringList dateien;
    for (const char* name : kProgrammDateien)
        dateien << ProgBinOrdner + QString::fromLatin1(name);
    // Without a plug-in configuration the list simply has no plug-in entries.
    if (TPluginConfig* config = GetPluginConfig())
        for (int i = 0; i < config->GetCount(); ++i)
            if (config->GetActive(i) && !config->GetIsInternal(i)
                && !TProgServices::IsInternalPlugin(config->GetFilename(i)))
                dateien << config->AbsoluteFilename(i);
    dateien << ProgBinOrdner + QStringLiteral("Repair");
    for (const char* ordner : kStandardOrdner)
        dateien << ProgImportOrdnerSTD + QString::fromLatin1(ordner) + QStringLiteral("/*");
    return dateien;
}

QString PluginDatei() { return TPluginConfig::MakeAbsolute(QStringLiteral("libMirrax.so")); }

std::shared_ptr<IMirraxService> PluginLaden()
{
    // Refused before the configuration is touched, so a client in a server folder leaves no entry
    // behind.
    if (dbMandant && IsServerFolder(dbMandant->fLocation))
        throw Exception(ServerText());
    TPluginConfig* config = GetPluginConfig();
    // A repeated load reuses the existing entry; phase and critical flag are set only when it is
    // added.
    if (config->IndexOf(PluginDatei()) < 0) {
        const int i = config->Add(PluginDatei(), true, true);
        config->SetLoadPhase(i, lpInternal);
        config->SetIsCritical(i, true);
    }
    config->AdjustLoadedPlugins();
    TIntf<IModule> module;
    void* obj = nullptr;
    if (!GetPluginEnvironment()->QueryService(TGUID(IMirraxService::IID), module, &obj) || !module) {
        // The entry is taken out again before raising, so a failed query does not leave the
        // plug-in configured.
        PluginEntladen();
        throw Exception(QStringLiteral("Das Erweiterungsmodul der Replikation bietet seinen Dienst nicht an."));
    }
    // The service is the plug-in object itself: the reference it came with is the module's, and
    // it goes back when the data model lets the service go.
    TIntf<IModule> gehalten = TIntf<IModule>::adopt(module.get());
    // The deleter never deletes the service; it only drops the held module reference once the last
    // shared_ptr copy is gone.
    return std::shared_ptr<IMirraxService>(static_cast<IMirraxService*>(obj),
                                           [gehalten](IMirraxService*) mutable { gehalten.reset(); });
}

void PluginEntladen()
{
    // Does nothing when the plug-in is not entered, so it may be called repeatedly.
    TPluginConfig* config = GetPluginConfig();
    if (!config || config->IndexOf(PluginDatei()) < 0)
        return;
    config->Remove(PluginDatei());
    config->AdjustLoadedPlugins();
}

} // namespace Replikation
