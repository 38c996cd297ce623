#include "app/structureeditors/EAFormatVorbild.h"

#include "app/structures/StdGliederungen.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/EAFormatBaseMgr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

const QString kInhalt = QStringLiteral("fmt.txt");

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
    mgr.WriteToRecordEx();
    TEAFormatierung* r = ex->Rec();
    const QString guid = r->LGUID();
    TEAGliederungSyncMgr sync;
    const TEAGldSyncItem* alt = formatVorbild(sync, guid);
    if (ProgImportOrdnerUSR.isEmpty())
        throw Exception(QStringLiteral("Kein Importverzeichnis für Vorlagen eingestellt."));
    const QString ordner = alt && !alt->Standard ? alt->Ordner : BenutzerVorlagenOrdner(guid);
    QDir().mkpath(ordner);
    // The version goes on from what the folder holds; its "Info" text stays as first written.
    TEAGldSyncItem vorher;
    const bool vorhanden = EAGldSyncItemLesen(ordner, false, vorher);
    const QString mandant = EAGldMandantNummer();
    const QString bezeichnung = r->LBezeichnung().trimmed();
    const TEAFormatgruppe gruppe = r->LFormatGruppe_Nr();
    QStringList ini {QStringLiteral("Version=%1").arg((vorhanden ? vorher.Version : 0) + 1),
                     QStringLiteral("Erstellt=%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))),
                     QStringLiteral("GUID=") + guid};
    if (const QString basis = EAGldBasisVorlageGUID(); !basis.isEmpty())
        ini << QStringLiteral("BasisgliederungGUID=") + basis;
    ini << QStringLiteral("Bezeichnung=") + bezeichnung
        // A set of no group is stored as a column set: the list reads "FMTK" as a structure.
        << QStringLiteral("Art=") + (gruppe == eafReihe ? QStringLiteral("FMTR") : QStringLiteral("FMTS"))
        << QStringLiteral("OrigRootCode=%1").arg(r->fCode)
        << QStringLiteral("Aenderungsdatum=") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
        << QStringLiteral("GeaendertVon=") + (FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString())
        << QStringLiteral("Mandant=") + mandant
        << QStringLiteral("Info=")
               + (vorhanden && !vorher.Info.isEmpty() ? vorher.Info : QStringLiteral("Mandant: %1, Code: %2 %3").arg(mandant).arg(r->fCode).arg(bezeichnung));
    ex->SaveToFile(QDir(ordner).filePath(kInhalt));
    EAGldInfoIniSchreiben(ordner, ini, {QStringLiteral("IstStandard")});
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
    const int32_t gruppe = r->LFormatGruppe_Nr();
    ex.LoadFromFile(datei);
    // The set keeps its own group; matchcode and name follow the template.
    r->SFormatGruppe_Nr(TEAFormatgruppe(gruppe));
    r->fBase_Version = it->Version;
    r->SBase_Info(it->Bezeichnung);
}
