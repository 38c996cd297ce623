#include "app/program/Replikation.h"

#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"

namespace Replikation {

namespace {

const QString kPlugin = QStringLiteral("Mirrax.bpl");

// The binaries an installation of this program holds in its program folder.
const char* const kProgrammDateien[] = {"Bravell",      "dbmove",       "libmkengine.so", "libQKBase.so",
                                        "libDornak.so", "libQKPlEnv.so", "libHemlo.so", "libProlat.so"};

// The standard import folders whose files go along with the program.
const char* const kStandardOrdner[] = {"FBStdDAT", "FBStdZEX", "FBStdZFM", "FBStdZIM", "FBStdZGE"};

} // namespace

QStringList ProgrammDateien()
{
    QStringList dateien;
    for (const char* name : kProgrammDateien)
        dateien << ProgBinOrdner + QString::fromLatin1(name);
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

void PluginEntladen()
{
    TPluginConfig* config = GetPluginConfig();
    if (!config)
        return;
    config->Remove(kPlugin);
    config->AdjustLoadedPlugins();
}

} // namespace Replikation
