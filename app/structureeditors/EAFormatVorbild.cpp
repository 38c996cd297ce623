/*
 * Links format sets with the templates found by the sync manager. A lookup by GUID serves both
 * directions: saving a set as a template, and refreshing a derived set from the template its base
 * GUID names. The folder list is read anew for each call.
 */
#include "app/structureeditors/EAFormatVorbild.h"

#include "app/structures/StdGliederungen.h"

#include "datamodel/posting/EAFormatBaseMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

const QString kInhalt = QStringLiteral("fmt.txt");

// The result points into the list of sync, so sync must live as long as it is used. A GUID counts
// only for row or column formats.
const TEAGldSyncItem* formatVorbild(const TEAGliederungSyncMgr& sync, const QString& guid)
{
    if (guid.trimmed().isEmpty())
        return nullptr;
    for (const TEAGldSyncItem& it : sync.Liste())
        if (it.GUID == guid && (it.Art == egsFormatierungReihe || it.Art == egsFormatierungSpalte))
            return &it;
    return nullptr;
}

} // namespace

bool EAFormatIstVorbild(TEAFormatMgrBase& mgr)
{
    if (!mgr.EAFormatierungEx())
        return false;
    TEAGliederungSyncMgr sync;
    return formatVorbild(sync, mgr.EAFormatierungEx()->Rec()->LGUID()) != nullptr;
}

void EAFormatAlsVorbildSpeichern(TEAFormatMgrBase& mgr)
{
    TEAFormatierungEx* ex = mgr.EAFormatierungEx();
    if (!ex)
        return;
    // Brings pending edits into the record first, so that they are saved too.
    mgr.WriteToRecordEx();
    TEAFormatierung* r = ex->Rec();
    const QString guid = r->LGUID();
    TEAGliederungSyncMgr sync;
    const TEAGldSyncItem* alt = formatVorbild(sync, guid);
    if (ProgImportOrdnerUSR.isEmpty())
        throw Exception(QStringLiteral("Kein Importverzeichnis für Vorlagen eingestellt."));
    // A user's own template is overwritten where it lies; a standard or new one goes to the user
    // folder for this GUID.
    const QString ordner = alt && !alt->Standard ? alt->Ordner : BenutzerVorlagenOrdner(guid);
    sync.SaveFormat(*ex, guid, ordner);
}

void EAFormatVorbildSynchronisieren(TEAFormatierungEx& ex)
{
    TEAFormatierung* r = ex.Rec();
    // Most sets follow no template: they never read the template folders.
    if (r->LBase_GUID().trimmed().isEmpty())
        return;
    TEAGliederungSyncMgr sync;
    const TEAGldSyncItem* it = formatVorbild(sync, r->LBase_GUID());
    if (!it)
        return;
    const QString datei = QDir(it->Ordner).filePath(kInhalt);
    if (!QFileInfo::exists(datei))
        return;
    // Remembered because loading the file overwrites it.
    const int32_t gruppe = r->LFormatGruppe_Nr();
    ex.LoadFromFile(datei);
    // The set keeps its own group; matchcode and name follow the template.
    r->SFormatGruppe_Nr(TEAFormatgruppe(gruppe));
    r->fBase_Version = it->Version;
    r->SBase_Info(it->Bezeichnung);
}
