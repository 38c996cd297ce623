/*
 * Moves evaluations between the database and template folders or zbw archives. Writing ends in
 * AuswertungSchreiben, which puts one definition into a folder; AuswertungenSchreiben calls it for
 * a whole structure, and the structure exports call that in turn after the tree is stored. Reading
 * walks the sub-folders beginning with "A", skips what the structure has already and makes new
 * evaluations from the rest. A structure needs its ID before evaluations can be attached to it, so
 * the functions that make them answer 0 while the ID is 0.
 */
#include "app/bwa/EAGldAuswVorbild.h"

#include "app/structures/EAFormatVerweis.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <vector>

namespace EAGldAuswVorbild {

namespace {

// Folder names carry the GUID without braces: "{12AB-34CD}" becomes "12AB-34CD".
QString ohneKlammern(const QString& guid) { return QString(guid).remove(u'{').remove(u'}'); }

// The evaluations whose main structure is that structure; column definitions have none, but
// one that names the structure all the same is taken with mitSpaltendefinitionen.
std::vector<int32_t> auswertungenVon(int32_t gliederungID, bool mitSpaltendefinitionen = false)
{
    // The IDs are collected completely before anything is done with them, so callers can insert or
    // delete evaluations without disturbing the loop that reads them.
    std::vector<int32_t> ids;
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.fEAGliederung_ID == gliederungID && (mitSpaltendefinitionen || !a.fSpaltendefinition))
            ids.push_back(a.fID);
    return ids;
}

bool codeFrei(int32_t gliederungCode, int32_t code)
{
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyCode(gliederungCode, code);
    a.GetPB()->Get(5);
    // Status 0 means a record with this pair of structure code and evaluation code exists, so the
    // code is taken. The same evaluation code may be free under another structure.
    return a.GetPB()->status() != 0;
}

} // namespace

QString ZbwDateiWaehlen(bool speichern, const QString& art, const QString& vorschlag)
{
    TFileDialogRequest r;
    r.save = speichern;
    r.title = speichern ? QStringLiteral("in Datei speichern") : QStringLiteral("aus Datei laden");
    r.filter = art + QStringLiteral(" (*.zbw)|*.zbw");
    r.fileName = vorschlag;
    // Cancelling gives the empty string, which callers must check before they use the name.
    if (!UiServices().FileDialog(r))
        return QString();
    return r.fileName;
}

void AuswertungSchreiben(TEAGldAuswDefinition& def, const QString& ordner, const QString& guid)
{
    QDir().mkpath(ordner);
    TEAGldSyncItem alt;
    // The old item has to be read before the files are rewritten, because its version and its Info
    // text go into the new ones.
    const bool vorhanden = EAGldSyncItemLesen(ordner, false, alt);
    TEAGldAuswertung& a = def.Rec();
    const QString mandant = EAGldMandantNummer();
    const QString info = vorhanden && !alt.Info.isEmpty()
                             ? alt.Info
                             : QStringLiteral("Mandant: %1, Code: %2 %3").arg(mandant).arg(a.fCode).arg(a.LBezeichnung());
    // A folder at version 3 is rewritten as version 4; one without a readable item starts at 0 + 1
    // = 1.
    QStringList ini {QStringLiteral("Version=%1").arg((vorhanden ? alt.Version : 0) + 1),
                     QStringLiteral("Erstellt=%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))),
                     QStringLiteral("GUID=") + (guid.isEmpty() ? a.LGUID() : guid)};
    const QString basis = EAGldBasisVorlageGUID();
    if (!basis.isEmpty())
        ini << QStringLiteral("BasisgliederungGUID=") + basis;
    ini << QStringLiteral("Bezeichnung=") + a.LBezeichnung() << QStringLiteral("Art=SPA") << QStringLiteral("OrigRootCode=%1").arg(a.fCode)
        << QStringLiteral("Aenderungsdatum=") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
        << QStringLiteral("GeaendertVon=") + (FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString())
        << QStringLiteral("Mandant=") + mandant << QStringLiteral("Info=") + info;
    EAFormatDateiSchreiben(QDir(ordner).filePath(QStringLiteral("spa.txt")), def.SaveToStrings());
    const QString cfmt = QDir(ordner).filePath(QStringLiteral("cfmt.txt"));
    // The old format file goes first, so a definition whose first row has no format set, or which
    // has no rows, does not keep the one of an earlier version.
    QFile::remove(cfmt);
    if (!def.Zeilen().empty() && TEAGldAuswDefinition::HatFormat(def.Zeilen().front()->Format))
        def.Zeilen().front()->Format->SaveToFile(cfmt);
    EAGldInfoIniSchreiben(ordner, ini, {QStringLiteral("IstStandard")});
}

int AuswertungenSchreiben(int32_t gliederungID, const QString& ordner, const QString& archiv)
{
    QSet<QString> geschrieben;
    // Column definitions already handled. Each write raises the version, so without this set three
    // evaluations sharing one source at version 4 would leave it at 7 instead of 5.
    QSet<int32_t> quellen;
    QSet<QString> formate;
    TEAGliederungSyncMgr mgr;
    // Outside an archive the columns' format sets the store lacks go into it, by the GUID the
    // column's text names them by.
    const auto spaltenFormate = [&](const TEAGldAuswDefinition& def) {
        if (!archiv.isEmpty())
            return;
        for (const TEAGldAuswDefinition::TSpalte* sp : def.Lebende()) {
            const QString key = EAFormatVerweisGUID(sp->Rec->fEAFormatierung_ID);
            // Left out are columns without a format reference, formats written earlier in this run
            // and formats the store has. The set holds upper case, so the spelling of a GUID does
            // not matter.
            if (key.isEmpty() || formate.contains(key.toUpper()) || mgr.HatVorlage(key))
                continue;
            formate.insert(key.toUpper());
            TEAFormatierungEx f;
            f.Load(sp->Rec->fEAFormatierung_ID);
            mgr.SaveFormat(f, key, BenutzerVorlagenOrdner(key));
        }
    };
    int n = 0;
    for (int32_t id : auswertungenVon(gliederungID)) {
        TEAGldAuswDefinition def;
        if (!def.Load(id))
            continue;
        const QString name = u'A' + ohneKlammern(def.Rec().LGUID());
        AuswertungSchreiben(def, QDir(ordner).filePath(name));
        spaltenFormate(def);
        // Names entered here survive the clean-up at the end, which removes other "A" folders only
        // if they contain a spa.txt. Upper case makes the comparison independent of the spelling
        // on disk.
        geschrieben.insert(name.toUpper());
        ++n;
        // The column definition the evaluation takes its columns from, named as its text names
        // it; outside an archive one that comes from a template is found there already.
        const int32_t quelle = def.Rec().fSpaltenAusGldAusw_ID;
        if (quelle == 0 || quellen.contains(quelle))
            continue;
        // Entered before loading, so a source that cannot be loaded is not tried again for the
        // next evaluation.
        quellen.insert(quelle);
        TEAGldAuswDefinition q;
        if (!q.Load(quelle))
            continue;
        const QString base = q.Rec().LBase_GUID();
        if (!archiv.isEmpty()) {
            // A definition that comes from a template goes into the archive under the template's
            // GUID, one without a template under its own. The key names the folder and is also
            // written as GUID into the file, so the two agree.
            const QString key = base.isEmpty() ? q.Rec().LGUID() : base;
            AuswertungSchreiben(q, QDir(archiv).filePath(QStringLiteral("tmpGLBGLD/") + ohneKlammern(key)), key);
        } else if (base.isEmpty()) {
            AuswertungSchreiben(q, BenutzerVorlagenOrdner(q.Rec().LGUID()));
            spaltenFormate(q);
        }
    }
    // An evaluation deleted since the last store leaves the template too.
    for (const QString& e : QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (e.startsWith(u'A', Qt::CaseInsensitive) && !geschrieben.contains(e.toUpper())
            && !EAGldDateiIn(QDir(ordner).filePath(e), QStringLiteral("spa.txt")).isEmpty())
            QDir(QDir(ordner).filePath(e)).removeRecursively();
    return n;
}

bool IstVorbild(const QString& guid) { return TEAGliederungSyncMgr().IstVorbild(guid); }

void ExportPruefen(const TEAGliederungEx& root)
{
    const TEAGliederungSyncMgr mgr;
    mgr.CheckExportAllowed(root);
    mgr.CheckStandardAllowed(root.MyGUID());
}

void GliederungAlsVorbild(TEAGliederungEx& root, bool mitAuswertungen)
{
    // SaveTree answers the folder it stored the structure in, and the evaluations go below it, so
    // the tree has to be written first.
    const QString ordner = TEAGliederungSyncMgr().SaveTree(root, root.BezeichnungEff());
    if (mitAuswertungen)
        AuswertungenSchreiben(root.Rec().fID, ordner);
}

void GliederungInArchiv(TEAGliederungEx& root, bool mitAuswertungen, const QString& zipDatei)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(zipDatei));
    // A form layout lies in "Main", its evaluations in sub-folders of it.
    const QString ziel = root.Art() == gtAuswertung ? QDir(tmp.path()).filePath(QStringLiteral("Main")) : tmp.path();
    TEAGliederungSyncMgr mgr;
    mgr.SaveTree(root, root.BezeichnungEff(), ziel);
    // Only a form layout brings the structures it refers to. They are stored from the archive's
    // top folder, not from "Main".
    if (root.Art() == gtAuswertung)
        mgr.SaveReferencedTrees(root, tmp.path());
    if (mitAuswertungen)
        AuswertungenSchreiben(root.Rec().fID, ziel, tmp.path());
    // Packing comes last, as the ZIP takes what the folder holds now and the folder disappears
    // when tmp goes out of scope.
    TEAGliederungSyncMgr::SaveFolderToZIP(tmp.path(), zipDatei);
}

int SyncItAuswertungen(TEAGliederungEx& root)
{
    const QString guid = root.Rec().LRoot_Base_GUID();
    const int32_t rootID = root.Rec().fID;
    // Without a template GUID there is nothing to follow.
    if (guid.isEmpty() || rootID == 0)
        return 0;
    const TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, QString(), false);
    if (!item)
        return 0;
    int n = 0;
    const QDir d(item->Ordner);
    for (const QString& e : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        TEAGldSyncItem v;
        if (!e.startsWith(u'A', Qt::CaseInsensitive) || !EAGldSyncItemLesen(d.filePath(e), item->Standard, v) || v.Art != egsSpaltendefinition)
            continue;
        // What the structure has of the template already stays as it is.
        if (TEAGldAuswDefinition::FindImportItSpalten(v.GUID.toUpper(), root.Rec().fPosIndex) != 0)
            continue;
        // Only an import that answers something other than 0 is counted.
        if (TEAGldAuswDefinition::ImportItSpalten(v.GUID, rootID) != 0)
            ++n;
    }
    return n;
}

int AuswertungenAusArchiv(TEAGliederungEx& root, const QString& ordner)
{
    const int32_t rootID = root.Rec().fID;
    if (rootID == 0)
        return 0;
    int n = 0;
    const QDir d(ordner);
    for (const QString& e : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        TEAGldSyncItem v;
        const QString o = d.filePath(e);
        // The folder name alone is not enough: the item must be readable, describe columns and
        // have a GUID, since the GUID is what the check for an existing evaluation relies on.
        if (!e.startsWith(u'A', Qt::CaseInsensitive) || !EAGldSyncItemLesen(o, false, v) || v.Art != egsSpaltendefinition
            || v.GUID.isEmpty())
            continue;
        // What the structure has of the file already stays as it is.
        if (TEAGldAuswDefinition::FindImportItSpalten(v.GUID.toUpper(), root.Rec().fPosIndex) != 0)
            continue;
        TEAGldAuswDefinition def;
        def.New(false, rootID);
        if (!def.LoadSpalten(o, rootID))
            continue;
        TEAGldAuswertung& a = def.Rec();
        // Stored in the same upper case in which the check above asks for it.
        a.SGUID(v.GUID.toUpper());
        // Archive code 12 is kept if no evaluation of this structure has it; if it is taken, or
        // the archive names none, the next free code is used.
        a.fCode = v.OrigRootCode > 0 && codeFrei(a.fEAGliederung_Code, v.OrigRootCode) ? v.OrigRootCode : def.GetNextCode();
        def.Save();
        ++n;
    }
    return n;
}

void DeleteOldAuswertungenBeforeSync(TEAGliederungEx& root)
{
    // Decided by the structure as it stands at the call, so its template GUID must already be in
    // the state that should count.
    const bool mitVorbild = !root.Rec().LRoot_Base_GUID().isEmpty();
    RunInTransaction([&] {
        for (int32_t id : auswertungenVon(root.Rec().fID)) {
            TEAGldAuswertung a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(id);
            a.GetPB()->Curr();
            // Evaluations without a template GUID are the structure's own and stay as they are in
            // both cases.
            if (a.GetPB()->status() != 0 || a.LBase_GUID().isEmpty())
                continue;
            if (mitVorbild) {
                TEAGldAuswDefinition::Entfernen(id);
            } else {
                // Only the GUID is cleared; the evaluation keeps its rows, columns and code.
                a.SBase_GUID(QString());
                a.GetPB()->Update();
            }
        }
    });
}

void AuswertungenEntfernen(int32_t gliederungID)
{
    // Column definitions have no main structure, and the search below includes them. With ID 0 it
    // would match those and delete them, so this guard must stay.
    if (gliederungID == 0)
        return;
    const std::vector<int32_t> ids = auswertungenVon(gliederungID, true);
    RunInTransaction([&] {
        for (int32_t id : ids)
            TEAGldAuswDefinition::Entfernen(id);
    });
}

int CopyAuswertungenFrom(TEAGliederungEx& root, int32_t quelleID)
{
    const int32_t rootID = root.Rec().fID;
    {
        // A source that no longer exists ends the copy before anything is written.
        TBaseEAGliederung q;
        q.GetPB()->SetStatusFilter({4, 9});
        q.SetKeyID(quelleID);
        q.GetPB()->Curr();
        if (quelleID == 0 || rootID == 0 || q.GetPB()->status() != 0)
            return 0;
    }
    int n = 0;
    for (int32_t id : auswertungenVon(quelleID)) {
        TEAGldAuswDefinition def;
        if (!def.Load(id))
            continue;
        TEAGldAuswertung& a = def.Rec();
        // PrepareModel turns the loaded record into a new one, so the template link and the code
        // are noted here and put back afterwards.
        const QString baseGUID = a.LBase_GUID(), baseInfo = a.LBase_Info();
        const int32_t baseVersion = a.fBase_Version, code = a.fCode;
        // The target structure is set before PrepareModel, and codeFrei then looks under root's
        // code instead of the source's.
        a.fEAGliederung_ID = rootID;
        a.fEAGliederung_Code = root.Rec().fPosIndex;
        def.PrepareModel();
        a.SBase_GUID(baseGUID);
        a.SBase_Info(baseInfo);
        a.fBase_Version = baseVersion;
        // With source code 20, the copy gets 20 if root has no evaluation 20 yet; otherwise it
        // keeps the code it has after PrepareModel.
        if (code != 0 && codeFrei(a.fEAGliederung_Code, code))
            a.fCode = code;
        // Rows on the source show the copy; rows on other structures stay on them.
        for (const auto& z : def.Zeilen())
            if (z->Rec->fEAGliederung_ID == quelleID)
                z->Rec->fEAGliederung_ID = rootID;
        def.Save();
        ++n;
    }
    return n;
}

void SpaltendefinitionAlsVorbild(TEAGldAuswDefinition& def)
{
    // The check comes before the write, so a refusal leaves the stored template untouched.
    TEAGliederungSyncMgr().CheckStandardAllowed(def.Rec().LGUID());
    AuswertungSchreiben(def, BenutzerVorlagenOrdner(def.Rec().LGUID()));
}

void SpaltendefinitionInArchiv(TEAGldAuswDefinition& def, const QString& zipDatei)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(zipDatei));
    // The folder is new and holds no earlier item, so the archive's version is 1 and its GUID the
    // definition's own.
    AuswertungSchreiben(def, tmp.path());
    TEAGliederungSyncMgr::SaveFolderToZIP(tmp.path(), zipDatei);
}

void SpaltendefinitionAusArchiv(TEAGldAuswDefinition& def, const QString& zipDatei, bool alsSpaltendefinition)
{
    QTemporaryDir tmp;
    TEAGliederungSyncMgr::UnpackZIP(zipDatei, tmp.isValid() ? tmp.path() : QString());
    TEAGldSyncItem item;
    const QString spa = EAGldDateiIn(tmp.path(), QStringLiteral("spa.txt"));
    // One message covers an unreadable item, an archive of another kind and a missing spa.txt; def
    // has not been touched up to here.
    if (!EAGldSyncItemLesen(tmp.path(), false, item) || item.Art != egsSpaltendefinition || spa.isEmpty())
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zipDatei));
    const QStringList zeilen = EAFormatDateiLesen(spa);
    // Read once on the side: a file that cannot be read leaves the definition as it was.
    {
        TEAGldAuswDefinition probe;
        probe.New(true, 0);
        probe.LoadFromStrings(zeilen);
    }
    // The reset has to precede the loading, or it would act on the columns just read.
    if (alsSpaltendefinition)
        def.InitSpaltendefinition();
    def.LoadFromStrings(zeilen);
    // The code is set after the reset and the loading so that neither can replace it. Nothing is
    // saved here; the caller has to call Save.
    if (alsSpaltendefinition && item.OrigRootCode > 0)
        def.Rec().fCode = item.OrigRootCode;
}

bool SpaltendefinitionNachVorbild(TEAGldAuswDefinition& def, const QString& guid)
{
    TEAGldAuswertung& a = def.Rec();
    // SyncIt finds the template through this GUID, so it must be set before the call.
    a.SBase_GUID(guid);
    a.fBase_Version = 0;
    if (def.SyncIt(0))
        return true;
    // Without a matching template the link is taken back, so def does not name one it never
    // received columns from.
    a.SBase_GUID(QString());
    return false;
}

} // namespace EAGldAuswVorbild
