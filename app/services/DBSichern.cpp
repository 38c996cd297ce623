/*
 * Backs up the databases of one client, on request with the system databases and the evaluation
 * templates, into a zip archive. A run goes through SetupFiles, PrepareZIP, CloseDBs, DoZIP and
 * ReOpenDBs in that order, as SichernOhneGUIEx shows; DBPruefen is an optional check while the
 * databases are still open. SetupFiles remembers folders and table names because the dictionaries
 * are gone once the databases are closed, and DoZIP lists the files again from them. The info file
 * in the client's folder records the running backup and the last finished one of each kind.
 */
#include "app/services/DBSichern.h"
#include "base/values/SysFormat.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <zip.h>

#include <cstdio>

extern TDictionary* dbMandant;

namespace {

const QString Abschnitt = QStringLiteral("DB-Sichern");
const QString InfoDatei = QStringLiteral("RCB.DDD");
const QString SchemaDatei = QStringLiteral("Schema.ddd");
const QString ServerDatei = QStringLiteral(".mkengine.server");
const QString ServerAnker = QStringLiteral(".mkengine.files");
const QString DBSichernStriche = QString(40, u'_');

// A database that is not open has no dictionary and gives an empty folder, which the file lists
// later skip.
QString ordnerVon(TDictionary* d) { return d ? DBSichernOrdner(d->fLocation) : QString(); }

// The table names of an open database, upper case, without extension.
QSet<QString> tabellenNamen(TDictionary* d)
{
    QSet<QString> namen;
    for (int i = 0; i < d->GetTableCount(); ++i)
        namen.insert(QFileInfo(d->GetTableI(i)->fLocation).completeBaseName().toUpper());
    return namen;
}

// The files of a database: its state files and every table file with its segments and journals,
// as they lie in the folder now (a closed database has folded its journals back).
QStringList dbDateien(const QString& ordner, const QSet<QString>& namen)
{
    QStringList liste;
    for (const QString& n : {QStringLiteral("State.ddd"), InfoDatei})
        if (QFileInfo(ordner + n).isFile())
            liste << ordner + n;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A file belongs to a table when its name up to the first dot matches, ignoring case:
        // KONTO takes Konto.ddd as well as Konto.001. Files of the folder that match no table stay
        // out.
        const QString basis = fi.fileName().section(u'.', 0, 0).toUpper();
        if (namen.contains(basis) && !liste.contains(fi.absoluteFilePath()))
            liste << fi.absoluteFilePath();
    }
    return liste;
}

QStringList ordnerDateien(const QString& ordner, bool rekursiv)
{
    QStringList liste;
    // A missing folder gives an empty list and no error, so the Backup and eBeleg folders of a
    // client are optional.
    if (!QDir(ordner).exists())
        return liste;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    rekursiv ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString f = it.next();
        if (QFileInfo(f).fileName().compare(SchemaDatei, Qt::CaseInsensitive) != 0)
            liste << QFileInfo(f).absoluteFilePath();
    }
    // The iterator promises no order; sorting keeps the archive's sequence the same from run to
    // run.
    liste.sort();
    return liste;
}

bool gleicherOrdner(const QString& a, const QString& b)
{
    // Both sides are cleaned first, so a trailing slash or a detour through ".." makes no
    // difference, and neither does letter case.
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// Collects the GUIDs of one record type into a list that several calls share. A GUID already there
// is not added again, whatever its letter case, so a folder used by two record types is read once.
template <class TRec>
void guidsSammeln(QStringList& guids)
{
    TRec r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        // Braces are stripped because the result is compared with folder names: {AB-1} looks for
        // the folder AB-1.
        const QString g = r.LGUID().trimmed().remove(u'{').remove(u'}');
        if (!g.isEmpty() && !guids.contains(g, Qt::CaseInsensitive))
            guids << g;
    }
}

} // namespace

// Brings a folder into the one form the rest of the code builds on: forward slashes, cleaned, with
// a slash at the end, so a file name can simply be appended. x/../Sicher with the base /daten
// becomes /daten/Sicher/. An empty path stays empty and must not turn into "/"; without a base a
// relative path stays relative.
QString DBSichernOrdner(const QString& pfad, const QString& basis)
{
    if (pfad.trimmed().isEmpty())
        return QString();
    QString p = QDir::fromNativeSeparators(pfad.trimmed());
    if (QDir::isRelativePath(p) && !basis.isEmpty())
        p = QDir(basis).filePath(p);
    p = QDir::cleanPath(p);
    return p.endsWith(u'/') ? p : p + u'/';
}

// Finds a direct subfolder ignoring case and returns it as it is spelled on disk, which matters
// where the file system tells upper from lower case. The root has to end with a slash, since the
// name is appended to it directly. No match gives an empty string.
QString DBSichernUnterordner(const QString& root, const QString& name)
{
    if (root.isEmpty())
        return QString();
    for (const QString& d : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return DBSichernOrdner(root + d);
    return QString();
}

QString DBSichernBasisordner()
{
    // The folder from the system settings has priority; the installation's folder steps in when
    // the settings are not loaded or leave it empty.
    return DBSichernOrdner(systemInfo && !systemInfo->Basisordner().isEmpty() ? systemInfo->Basisordner() : ProgBasisOrdnerINST);
}

// Tests an archive and returns an empty string when it passes, otherwise the error text to show. A
// negative eintraege skips the count; nur is handed on as the file specification of the test.
QString DBSichernArchivPruefen(const QString& archiv, const QString& passwort, int eintraege, bool ohneGrenze, const QString& nur)
{
    // Reading back proves only the entries that are there; the count also notices a missing one,
    // such as 11 entries where 12 files were packed.
    if (eintraege >= 0) {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!za)
            return QStringLiteral("Das Archiv %1 kann nicht geöffnet werden (%2).").arg(archiv).arg(code);
        const zip_int64_t n = zip_get_num_entries(za, 0);
        // The archive was opened for reading only, so it is let go without writing anything back.
        zip_discard(za);
        if (n != eintraege)
            return QStringLiteral("Das Archiv %1 enthält %2 statt %3 Dateien.").arg(archiv).arg(n).arg(eintraege);
    }
    TUnzipFile test;
    test.lpszZipFile = archiv;
    test.lpszDecryptCode = passwort;
    test.lpszFileSpec = nur;
    test.Options = TestFlag | QuietFlag;
    test.MaxBytes = ohneGrenze ? -1 : 0;
    if (test.Execute(UNZIP_COMMAND_EXTRACT))
        return QString();
    return test.ErrorText.isEmpty() ? QStringLiteral("Das Archiv %1 ist nicht lesbar.").arg(archiv) : test.ErrorText;
}

// Joins the customer number with a suffix from the program's INI file and returns the MD5 of it as
// 32 upper-case hex digits. The result depends on each character of both parts, so a changed
// suffix gives another password than the one earlier archives were encrypted with.
QString DBSichernKundennummerPasswort(const QString& kundennummer)
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const QString zusatz = ini->ReadString(QStringLiteral("ZIP"), QStringLiteral("PasswortZusatz"), QStringLiteral("_KVPL"));
    return QString::fromLatin1(
        QCryptographicHash::hash((kundennummer + zusatz).toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

QString DBSichernKundennummer()
{
    return CreateProgIni(QString())->ReadString(QStringLiteral("Installation"), QStringLiteral("Kundennummer"), QString()).trimmed();
}

// These words are the first part of the keys in the info file, as in Normal_Datei. Changing one
// would cut off the records already stored under it.
QString DBSichernPrefix(TDBSichernArt art)
{
    switch (art) {
    case dbsaNormal: return QStringLiteral("Normal");
    case dbsaSchnell: return QStringLiteral("Schnell");
    case dbsaNotfall: return QStringLiteral("Notfall");
    case dbsaKommandozeile: return QStringLiteral("Kommandozeilen");
    case dbsaNichtVeltara: return QStringLiteral("NichtVeltara");
    case dbsaMandantJob: return QStringLiteral("MandantJob");
    }
    return QString();
}

// Builds the archive name from the product's short name and the client code, padded to four
// digits: 7 gives 0007.zip, and 0007EA.zip when the last part of the folder is 999EA. Codes from
// 10000 on are written in full and return before the folder is looked at, so they get no EA.
QString DBSichernDateiname(int mandantCode, const QString& mandantOrdner)
{
    const QString kurz = VeltaraConst::ProductShortName();
    const QStringList teile = QDir::fromNativeSeparators(mandantOrdner).split(u'/', Qt::SkipEmptyParts);
    if (mandantCode >= 10000)
        return kurz + QStringLiteral("%1.zip").arg(mandantCode, 5, 10, QLatin1Char('0'));
    const QString nr = QStringLiteral("%1").arg(mandantCode, 4, 10, QLatin1Char('0'));
    if (!teile.isEmpty() && teile.last().compare(QLatin1String("999EA"), Qt::CaseInsensitive) == 0)
        return kurz + nr + QStringLiteral("EA.zip");
    return kurz + nr + QStringLiteral(".zip");
}

QString DBSichernDatumZeile(const QDateTime& zeit)
{
    // The parts in single quotes are literal text; the names of day and month come from the
    // default locale.
    return QLocale().toString(zeit, QStringLiteral("'vom 'dddd, d. MMMM yyyy' um 'hh:mm'.'"));
}

TDBSichernMgr::TDBSichernMgr() : FzipDBs(std::make_unique<TZipFile>())
{
    // These options hold for the life of the object; the values of a single run are set in
    // PrepareZIP. Hidden and system files are included to match the file lists, which collect them
    // too.
    FzipDBs->Options = AddCommentFlag | IncludeSysHiddenFlag | LargeZIPFilesFlag;
}

TDBSichernMgr::~TDBSichernMgr() = default;

// Normalising gives the path its closing slash, which ZipFileName relies on when it appends the
// file name.
void TDBSichernMgr::SetZielPfad(const QString& pfad) { FZielPfad = DBSichernOrdner(pfad); }

QString TDBSichernMgr::ZipFileName() const { return FZielPfad + ZielDateiname; }

QStringList TDBSichernMgr::Dateien() const
{
    // The system files are collected in any case and dropped only here, so MitSystem may still
    // change after SetupFiles, as SichernOhneGUIEx does.
    QStringList liste = MitSystem ? FSystemFiles + FMandantFiles : FMandantFiles;
    if (MitBWA)
        liste << FBWAFiles;
    return liste;
}

void TDBSichernMgr::notify()
{
    // A position of -1 means that no progress has been reported yet; the wait window is then left
    // alone, but the dialog's handler is still called.
    if (WithWaitInfo && FCurrPosition >= 0)
        WaitInfoLazy(int32_t(FCurrPosition), FCurrInfo);
    if (OnUpdateGUI)
        OnUpdateGUI();
}

// The marker file alone decides whether a folder counts as lying on a database server; the engine
// is not asked.
bool DBSichernServerOrdner(const QString& ordner)
{
    return QFileInfo(DBSichernOrdner(ordner) + ServerDatei).isFile();
}

// True when any part of the path is one of the engine's own server files. A dot must follow the
// marker name for a longer name to count: .mkengine.server.x does, .mkengine.serverx does not.
bool DBSichernServerVerwaltung(const QString& relativ)
{
    const QStringList teile = QDir::fromNativeSeparators(relativ).split(u'/', Qt::SkipEmptyParts);
    for (const QString& t : teile)
        if (t == ServerDatei || t == ServerAnker || t.startsWith(ServerDatei + u'.'))
            return true;
    return false;
}

// Must run while the databases are still open, because the table names come from their
// dictionaries. It keeps them in the object, so that DoZIP can list the files again after closing.
void TDBSichernMgr::SetupFiles()
{
    MandantOrdner = DBSichernOrdner(MandantOrdner);
    FSystemNamen.clear();
    FProgNamen.clear();
    FMandantNamen.clear();
    FMandantOffen = false;
    WaitInfo(0, QStringLiteral("Dateien werden ermittelt. System"));
    if (TDictionary* s = *DSystem::Unit().global) {
        FSystemOrdner = ordnerVon(s);
        FSystemNamen = tabellenNamen(s);
    }
    WaitInfo(0, QStringLiteral("Dateien werden ermittelt. Fibu"));
    if (TDictionary* f = *DFibu::Unit().global) {
        FProgOrdner = ordnerVon(f);
        FProgNamen = tabellenNamen(f);
    }
    // The client counts as open only when the open one lies in the very folder to be saved. With
    // another client open, the folder is listed file by file like that of a closed one.
    if (dbMandant && gleicherOrdner(dbMandant->fLocation, MandantOrdner)) {
        WaitInfo(0, QStringLiteral("Dateien werden ermittelt. Mandant"));
        FMandantOffen = true;
        FMandantNamen = tabellenNamen(dbMandant);
    } else {
        WaitInfo(0, QStringLiteral("Dateien werden ermittelt. Dir"));
    }
    bwaDateienErmitteln();
    dateienErmitteln();
}

void TDBSichernMgr::bwaDateienErmitteln()
{
    // Emptied before the early returns, so a run without MitBWA cannot carry over templates found
    // by an earlier one.
    FBWAFiles.clear();
    FImportOrdner = ProgImportOrdnerUSR.trimmed().isEmpty() ? QString() : DBSichernOrdner(ProgImportOrdnerUSR);
    if (!MitBWA || FImportOrdner.isEmpty())
        return;
    WaitInfo(0, QStringLiteral("Dateien werden ermittelt. BWA"));
    const QString vorlagen = DBSichernUnterordner(FImportOrdner, QStringLiteral("FBGLBGLD"));
    if (vorlagen.isEmpty())
        return;
    // Structures, format sets and evaluations each keep their template folder under their GUID.
    // A closed client's structures cannot be read: all template folders go in, and a restore
    // takes only those newer than the installed ones.
    QStringList guids;
    if (FMandantOffen) {
        guidsSammeln<TBaseEAGliederung>(guids);
        guidsSammeln<TBaseEAFormatierung>(guids);
        guidsSammeln<TBaseEAGldAuswertung>(guids);
    } else {
        guids = QDir(vorlagen).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    for (const QString& g : guids) {
        const QString ordner = DBSichernUnterordner(vorlagen, g);
        // A GUID without a template folder is normal here and simply adds nothing.
        if (ordner.isEmpty())
            continue;
        QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        QStringList dateien;
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            const QString ext = fi.suffix().toLower();
            if (ext == QLatin1String("ini") || ext == QLatin1String("txt"))
                dateien << fi.absoluteFilePath();
        }
        dateien.sort();
        for (const QString& f : std::as_const(dateien)) {
            const QString unter = QDir(ordner).relativeFilePath(QFileInfo(f).absolutePath());
            // Files directly in the template folder have "." as their relative path; only real
            // subfolders are worth showing.
            if (unter != QLatin1String("."))
                WaitInfoLazy(0, QStringLiteral("Dateien werden ermittelt. BWA ") + unter);
        }
        FBWAFiles << dateien;
    }
}

// Lists the files as they lie on disk at this moment. It runs once in SetupFiles, so PrepareZIP
// can check the entry names, and again in DoZIP after closing, when the set of files may have
// changed.
void TDBSichernMgr::dateienErmitteln()
{
    FSystemFiles.clear();
    FMandantFiles.clear();
    if (!FSystemOrdner.isEmpty())
        FSystemFiles << dbDateien(FSystemOrdner, FSystemNamen);
    if (!FProgOrdner.isEmpty())
        FSystemFiles << dbDateien(FProgOrdner, FProgNamen);
    // This flag still tells what SetupFiles found, since dbMandant is no longer open when DoZIP
    // comes here. With known table names only the files of those tables go in; otherwise
    // everything directly in the folder does.
    if (FMandantOffen) {
        FMandantFiles << dbDateien(MandantOrdner, FMandantNamen);
        FMandantFiles << ordnerDateien(MandantOrdner + QStringLiteral("Backup/"), false);
        FMandantFiles << ordnerDateien(MandantOrdner + QStringLiteral("eBeleg/"), true);
    } else {
        // The info file goes to the front of the list; the loop below would find it again, hence
        // its test for files already listed.
        if (QFileInfo(MandantOrdner + InfoDatei).isFile())
            FMandantFiles << MandantOrdner + InfoDatei;
        for (const QString& f : ordnerDateien(MandantOrdner, false))
            if (!FMandantFiles.contains(f))
                FMandantFiles << f;
        FMandantFiles << ordnerDateien(MandantOrdner + QStringLiteral("Backup/"), false);
        // The emergency backup of a closed client keeps its documents as the normal one does.
        FMandantFiles << ordnerDateien(MandantOrdner + QStringLiteral("eBeleg/"), true);
    }
}

// Gives the name a file gets inside the archive and, in info, the text shown while it is packed.
// The file's folder decides between System, Fibu, Mandant, its Backup and its eBeleg tree;
// templates are recognised by their list instead, as their folders vary.
QString TDBSichernMgr::eintragName(const QString& datei, QString& info) const
{
    const QFileInfo fi(datei);
    const QString ordner = DBSichernOrdner(fi.absolutePath());
    const QString name = fi.fileName();
    if (!FImportOrdner.isEmpty() && FBWAFiles.contains(fi.absoluteFilePath())) {
        info = QStringLiteral("Import: ") + name;
        return QStringLiteral("Import/") + QDir(FImportOrdner).relativeFilePath(fi.absoluteFilePath());
    }
    if (!FSystemOrdner.isEmpty() && gleicherOrdner(ordner, FSystemOrdner)) {
        info = QStringLiteral("System: ") + name;
        return QStringLiteral("System/") + name;
    }
    if (!FProgOrdner.isEmpty() && gleicherOrdner(ordner, FProgOrdner)) {
        info = QStringLiteral("Fibu: ") + name;
        return QStringLiteral("Fibu/") + name;
    }
    if (gleicherOrdner(ordner, MandantOrdner)) {
        info = QStringLiteral("Mandant: ") + name;
        return QStringLiteral("Mandant/") + name;
    }
    if (gleicherOrdner(ordner, MandantOrdner + QStringLiteral("Backup/"))) {
        info = QStringLiteral("Backup Mandant: ") + name;
        return QStringLiteral("Mandant/Backup/") + name;
    }
    const QString beleg = MandantOrdner + QStringLiteral("eBeleg/");
    // Documents keep their subfolders: a.pdf in eBeleg/Januar/ becomes
    // Mandant/eBeleg/Januar/a.pdf.
    if (ordner.startsWith(beleg, Qt::CaseInsensitive)) {
        info = QStringLiteral("eBeleg Mandant: ") + name;
        return QStringLiteral("Mandant/eBeleg/") + ordner.mid(beleg.size()) + name;
    }
    // A file outside the known folders stops the backup, because a restore could not tell where it
    // belongs.
    throw Exception(QStringLiteral("FDBSichernD.TfmDBSichernD.zipDBsRenameCallback %1\r\n%2\r\n%3\r\n%4")
                        .arg(datei, FSystemOrdner, FProgOrdner, MandantOrdner));
}

// Hands the settings of this run to the zip object. Comment, password and target name must be set
// before; the file list and the archive name are replaced in DoZIP by the final list and the part
// file.
void TDBSichernMgr::PrepareZIP()
{
    Abort = false;
    FFehler.clear();
    FzipDBs->lpszComment = Kommentar;
    FzipDBs->lpszZipFile = ZipFileName();
    FzipDBs->ItemList = Dateien();
    FzipDBs->lpszEncryptCode = Password;
    FzipDBs->ZipFormats = Password.isEmpty() ? 0u : uint32_t(EncryptFlag);
    // Every file must have its place in the archive before anything is written.
    QString info;
    // The names are thrown away here. The loop serves only to raise for a file without a place
    // while the databases are still open.
    for (const QString& f : FzipDBs->ItemList)
        eintragName(f, info);
}

// Checks the databases on request and has to run before CloseDBs. The client is checked whenever
// one is open, the system databases only when they are part of the backup.
void TDBSichernMgr::DBPruefen()
{
    if (!MitPruefen)
        return;
    WaitStart();
    // While the check runs no client is locked away from it; the user may stop it.
    const auto ende = qScopeGuard([] {
        DBSecurityFilter::SetDBPruefenLaeuft(false);
        WaitStop();
    });
    WaitInit(0, 0, QStringLiteral("Datenbanken werden geprüft..."));
    WaitEnableAbort();
    // Set only after the guard exists, so an abort or an error in one of the checks takes the flag
    // back.
    DBSecurityFilter::SetDBPruefenLaeuft(true);
    if (MitSystem) {
        if (TDictionary* s = *DSystem::Unit().global)
            s->CheckEx(TCheckOptions(1), {});
        if (TDictionary* f = *DFibu::Unit().global)
            f->CheckEx(TCheckOptions(1), {});
    }
    if (dbMandant)
        dbMandant->CheckEx(TCheckOptions(1), {});
}

void TDBSichernMgr::CloseDBs()
{
    // Read before anything closes: the info file needs the login name later, when the user's
    // record may no longer be available.
    FAnmeldename = systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->LAnmeldename() : QString();
    const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
    if (!mgr)
        throw Exception(QStringLiteral("Das Schließen der Datenbanken ist in dieser Version noch nicht verfügbar."));
    // ReOpenDBs uses this to decide between opening the client and a plain start.
    FMandantWasOpen = mgr->MandantIsOpen();
    if (MitSystem)
        mgr->Shutdown(true);
    else if (FMandantWasOpen)
        mgr->CloseMandant(true);
    // Set before the check below, so that ReOpenDBs also restores the databases when this method
    // raises halfway through.
    FGeschlossen = true;
    // A window that refused to close keeps the database open; its files are not copied then.
    if ((MitSystem && mgr->SystemIsOpen()) || (dbMandant && gleicherOrdner(dbMandant->fLocation, MandantOrdner)))
        throw Exception(QStringLiteral("Die Datenbanken konnten nicht geschlossen werden; es wurde nichts gesichert."));
    FCurrPosition = -1;
    notify();
}

// Brings back what CloseDBs closed. The flag is cleared first, so a second call, or one without a
// preceding close, does nothing.
void TDBSichernMgr::ReOpenDBs()
{
    if (!FGeschlossen)
        return;
    FGeschlossen = false;
    const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
    if (!mgr)
        return;
    // An abort in the wait window waits until the books are open again: a reopening stopped
    // halfway would leave the program without its client.
    WaitLock();
    const auto frei = qScopeGuard([] { WaitUnlock(); });
    if (FMandantWasOpen)
        mgr->OpenMandant();
    else
        mgr->Startup();
}

// Returns the list to pack, in which placeholders are replaced by local copies. Ordinary files
// pass through unchanged and the engine's own server files are dropped.
QStringList TDBSichernMgr::serverTabellenKopieren(const QStringList& dateien, const QString& kopien)
{
    // A folder on a database server holds placeholders, not records: its tables are read out
    // through the engine, all at one moment, into local files that take the placeholders'
    // places in the archive, so the archive restores anywhere.
    FServerKopien.clear();
    // Leads from a placeholder to its copy; FServerKopien holds the opposite direction, which
    // DoZIP needs to name a copy after the file it stands for.
    QHash<QString, QString> kopieVon;
    QStringList liste;
    QHash<QString, int> ordnerNr;
    for (const QString& f : dateien) {
        const QFileInfo fi(f);
        const QString ordner = DBSichernOrdner(fi.absolutePath());
        if (DBSichernServerVerwaltung(fi.fileName()))
            continue;
        if (!EngineIstServerDatei(fi.absoluteFilePath())) {
            liste << f;
            continue;
        }
        // The first placeholder of a folder makes the engine copy the whole folder, and later ones
        // only look up their copy. Each folder gets a numbered target, 1/ and then 2/, so equal
        // file names from two folders do not collide.
        if (!ordnerNr.contains(ordner)) {
            const QString ziel = kopien + QString::number(ordnerNr.size() + 1) + u'/';
            ordnerNr.insert(ordner, int(ordnerNr.size()) + 1);
            if (!QDir().mkpath(ziel))
                throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ziel));
            WaitInfo(0, QStringLiteral("Tabellen vom Datenbankserver lesen..."));
            QStringList namen;
            QString fehler;
            if (!EngineServerOrdnerKopieren(ordner, ziel, namen, fehler))
                throw Exception(QStringLiteral("Die Tabellen von %1 können nicht vom Datenbankserver gelesen werden; es wurde nichts "
                                               "gesichert.\r\n").arg(ordner) + fehler);
            for (const QString& n : std::as_const(namen))
                kopieVon.insert(QFileInfo(ordner + n).absoluteFilePath(), ziel + n);
        }
        // A placeholder copied in by hand names no table of this folder: it has nothing to keep.
        if (const QString kopie = kopieVon.value(fi.absoluteFilePath()); !kopie.isEmpty()) {
            FServerKopien.insert(kopie, fi.absoluteFilePath());
            liste << kopie;
        }
    }
    return liste;
}

// Packs the closed databases, so CloseDBs has to come first. Returns false with the reason in
// FFehler when the archive could not be made or did not pass its test, and raises on an error or
// an abort from the progress display. In each of these cases the part file is removed and the
// earlier archive is not replaced.
bool TDBSichernMgr::DoZIP()
{
    QStringList ordner;
    if (MitSystem) {
        if (!FSystemOrdner.isEmpty())
            ordner << FSystemOrdner;
        if (!FProgOrdner.isEmpty())
            ordner << FProgOrdner;
    }
    ordner << MandantOrdner;
    std::vector<std::unique_ptr<TDBState>> staende;
    const auto freigeben = qScopeGuard([&] {
        for (auto& s : staende) {
            // A guard must not let an exception out, and a folder that fails to release must not
            // keep the remaining ones locked.
            try {
                s->Completed();
                s->ReleaseAdminMode();
            } catch (...) {
            }
        }
    });
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    for (const QString& o : ordner) {
        auto s = std::make_unique<TDBState>(o);
        s->Read();
        s->Lock();
        WaitInit(0, 10, QStringLiteral("Warten bis alle ") + VeltaraConst::ProductName() + QStringLiteral(" geschlossen sind..."));
        // Admin mode is tried ten times with a second between the tries, so nine pauses at most;
        // the tenth failure goes to the caller.
        for (int versuch = 1;; ++versuch) {
            try {
                s->SetAdminMode();
                break;
            } catch (const Exception&) {
                if (versuch >= 10)
                    throw;
                WaitInfo(int32_t(versuch), QStringLiteral("Warten bis alle ") + VeltaraConst::ProductName()
                                               + QStringLiteral(" geschlossen sind..."));
                UiServices().Sleep(1000);
            }
        }
        // Only a folder that has reached admin mode enters the list that the guard releases.
        staende.push_back(std::move(s));
    }

    // The new archive is written beside the old one, which goes only when the new one is complete.
    const QString ziel = ZipFileName();
    const QString neu = ziel + QStringLiteral(".part");
    QDir().mkpath(FZielPfad);
    // A part file left by an interrupted run would otherwise be there when the zip library starts
    // to add files.
    QFile::remove(neu);
    // A dialog that shows the progress itself must stay usable for its "Abbrechen": a shown wait
    // window disables every other window, so it goes for the zip run and comes back afterwards.
    const bool mitWarten = WithWaitInfo;
    if (mitWarten)
        WaitInit(0, 100, QStringLiteral("Sichern..."));
    else
        WaitStop();
    // Guards run in reverse order, so this WaitStart comes before the WaitStop of the guard above
    // and the pair stays balanced.
    const auto wiederWarten = qScopeGuard([mitWarten] {
        if (!mitWarten)
            WaitStart();
    });
    const QDateTime start = UiServices().Now();
    // Written before the files are packed, so the info file in the archive shows this run as the
    // current one. The finished record can follow only once the new archive has passed its test.
    SetLetzteSicherungDBInfo(MandantOrdner, SicherungsArt, ziel, FAnmeldename, start, dbssSichern);

    FCurrPosition = -1;
    FCurrInfo.clear();
    FInfoItem.clear();
    notify();
    // The databases are closed now: the files as they lie, their journals folded back.
    dateienErmitteln();
    const QString kopien = ZipFileName() + QStringLiteral(".tabellen/");
    // The copies can be as large as the tables themselves; the guard removes them on each way out,
    // errors included.
    const auto kopienWeg = qScopeGuard([&kopien] { QDir(kopien).removeRecursively(); });
    FzipDBs->ItemList = serverTabellenKopieren(Dateien(), kopien);
    // The entry names are worked out before the zip starts and keyed by absolute path, because the
    // callback gets only the path of the file being packed.
    QHash<QString, QPair<QString, QString>> namen;
    for (const QString& f : FzipDBs->ItemList) {
        QString info;
        // A copy of a server table is named after its placeholder; any other file falls back to
        // itself.
        const QString original = FServerKopien.value(f, f);
        const QString n = eintragName(original, info);
        namen.insert(QFileInfo(f).absoluteFilePath(), {n, info});
    }
    FzipDBs->lpszZipFile = neu;
    FzipDBs->OnRenameCallback = [&](const QString& orig, QString& name) {
        const auto it = namen.constFind(orig);
        if (it == namen.constEnd())
            throw Exception(QStringLiteral("FDBSichernD.TfmDBSichernD.zipDBsRenameCallback ") + orig);
        name = it->first;
        FInfoItem = it->second;
    };
    // The progress comes from inside the zip library: an error there (a wait window's abort)
    // cancels the zip and is raised once the library has returned.
    std::exception_ptr fehler;
    FzipDBs->OnMajorCallback = [this, &fehler](const QString&, int percent, bool& cancel) {
        // After the first error the display is not touched again; each further call only repeats
        // the wish to cancel.
        if (fehler) {
            cancel = true;
            return;
        }
        FCurrInfo = FInfoItem.isEmpty() ? QStringLiteral("Sichern...") : FInfoItem;
        FCurrPosition = percent;
        try {
            notify();
            // Lets the dialog handle its events during the run; a click there can set Abort, which
            // is read right below.
            UiServices().ProcessMessages();
        } catch (...) {
            fehler = std::current_exception();
            cancel = true;
            return;
        }
        cancel = Abort;
    };
    bool ok = false;
    try {
        ok = FzipDBs->Execute(ZIP_COMMAND_ADD);
        if (fehler)
            std::rethrow_exception(fehler);
        // The previous archive is replaced only by one that reads back whole: every file in it,
        // each with its checksum and the password.
        if (ok) {
            // The expected count is the number of files handed to the zip, so a file that was
            // skipped silently fails the test as well.
            const QString pruefung = DBSichernArchivPruefen(neu, Password, int(FzipDBs->ItemList.size()), true);
            if (!pruefung.isEmpty()) {
                ok = false;
                FzipDBs->ErrorText = QStringLiteral("Die neue Sicherung ist fehlerhaft; die bisherige bleibt.\r\n") + pruefung;
            }
        }
        if (ok && std::rename(QFile::encodeName(neu).constData(), QFile::encodeName(ziel).constData()) != 0) {
            ok = false;
            FzipDBs->ErrorText = QStringLiteral("%1 kann nicht umbenannt werden.").arg(neu);
        }
    } catch (...) {
        // Cleans up and records the abort, then passes the error on; reopening the databases is
        // left to the caller.
        QFile::remove(neu);
        SetLetzteSicherungDBInfo(MandantOrdner, SicherungsArt, ziel, FAnmeldename, start, dbssAbbruch);
        throw;
    }
    if (!ok) {
        FFehler = FzipDBs->ErrorText;
        QFile::remove(neu);
    }
    // The time is that of the start, so the finished record carries the same moment as the running
    // one written above.
    SetLetzteSicherungDBInfo(MandantOrdner, SicherungsArt, ziel, FAnmeldename, start, ok ? dbssFertig : dbssAbbruch);
    const double mb = ok ? double(QFileInfo(ziel).size()) / 1024.0 / 1024.0 : 0.0;
    // The size is known only now that the archive is complete, so it is added to the text kept in
    // the object. An archive of 5242880 bytes is shown as 5 MB with two decimals, a failed run as
    // 0.
    Kommentar += QStringLiteral("\r\nGröße der Sicherung: ") + FloatToStrNumber(Extended(mb), 2) + QStringLiteral(" MB\r\n")
                 + DBSichernStriche + QStringLiteral("\r\n");
    return ok;
}

// Runs a complete backup of the open client without a dialog. The target folder and SicherungsArt
// must be set beforehand; the system databases are left out and no check is made.
void TDBSichernMgr::SichernOhneGUIEx(int mandantCode, const QString& matchcode)
{
    if (!dbMandant)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    WithWaitInfo = true;
    // The folder is copied into the object because dbMandant is no longer usable once the client
    // is closed.
    MandantOrdner = DBSichernOrdner(dbMandant->fLocation);
    SetupFiles();
    MitSystem = false;
    MitPruefen = false;
    Kommentar = (SicherungsArt == dbsaMandantJob ? QStringLiteral("MandantJob") : QStringLiteral("Externe"))
                + QStringLiteral(" Datensicherung des Mandant %1 %2").arg(mandantCode).arg(matchcode) + QStringLiteral("\r\n")
                + DBSichernDatumZeile(UiServices().Now()) + QStringLiteral("\r\n") + DBSichernStriche + QStringLiteral("\r\n");
    // The empty folder means that the EA ending is never added on this way.
    ZielDateiname = DBSichernDateiname(mandantCode, QString());
    // Stands outside the try block: if it raises, nothing has been closed and nothing needs
    // reopening.
    PrepareZIP();
    bool ok = false;
    try {
        CloseDBs();
        ok = DoZIP();
    } catch (...) {
        // Reset before reopening, so the abort of the backup does not carry over into the steps
        // that follow.
        Abort = false;
        // The reason the backup failed counts; a client that stays closed opens with the next step.
        try {
            ReOpenDBs();
        } catch (...) {
        }
        throw;
    }
    const bool abgebrochen = Abort;
    Abort = false;
    ReOpenDBs();
    // An abort that came too late, after the archive was finished, counts as a success.
    if (abgebrochen && !ok)
        throw EAbort(QStringLiteral("Sicherung abgebrochen!"));
    if (!ok)
        throw Exception(QStringLiteral("Die Sicherung ist fehlgeschlagen.\r\n") + FFehler);
}

// Saves the client that is open in the program into the folder ziel, using a manager of its own,
// so the settings of the object it is called on play no part. Code and matchcode are read here,
// while the client is still open.
void TDBSichernMgr::SichernOhneGUI(const QString& ziel)
{
    if (!FibuInfo || !FibuInfo->Mandant())
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 100, QStringLiteral("Sichern..."));
    TDBSichernMgr m;
    m.SicherungsArt = dbsaKommandozeile;
    m.SetZielPfad(ziel);
    m.SichernOhneGUIEx(int(FibuInfo->Mandant()->fCode), FibuInfo->Mandant()->LMatchcode().trimmed());
}

// Without an info file the result is an invalid time and both strings are empty, which callers can
// read as never saved.
QDateTime TDBSichernMgr::GetLetzteSicherungDBInfo(const QString& dbDir, TDBSichernArt art, QString& zipFile, QString& username)
{
    zipFile.clear();
    username.clear();
    const QString dir = DBSichernOrdner(dbDir);
    if (!QFileInfo(dir + InfoDatei).isFile())
        return {};
    return GetLetzteSicherungDBInfo(TIniFile(dir + InfoDatei), art, zipFile, username);
}

QDateTime TDBSichernMgr::GetLetzteSicherungDBInfo(const TIniFile& ini, TDBSichernArt art, QString& zipFile, QString& username)
{
    zipFile.clear();
    username.clear();
    const QString p = DBSichernPrefix(art);
    zipFile = ini.ReadString(Abschnitt, p + QStringLiteral("_Datei"), QString());
    username = ini.ReadString(Abschnitt, p + QStringLiteral("_Benutzer"), QString());
    const QString zeit = ini.ReadString(Abschnitt, p + QStringLiteral("_Zeitpunkt"), QString());
    if (zeit.isEmpty())
        return {};
    // Written as ISO 8601; records of earlier builds hold the local short format, whose year has
    // two digits and reads back in the 1900s.
    if (const QDateTime iso = QDateTime::fromString(zeit, Qt::ISODate); iso.isValid())
        return iso;
    // A year written as 24 is read as 1924 and moved to 2024, while years from 1970 on stay as
    // they are. A text in neither form gives an invalid time.
    QDateTime t = QLocale().toDateTime(zeit, QLocale::ShortFormat);
    if (t.isValid() && t.date().year() < 1970)
        t = t.addYears(100);
    return t;
}

// Keeps the backup record in the client's info file. A running backup is stored under keys such as
// Aktuell_Datei, a finished one under the prefix of its kind, such as Normal_Datei.
void TDBSichernMgr::SetLetzteSicherungDBInfo(const QString& dbDir, TDBSichernArt art, const QString& zipFile,
                                             const QString& username, const QDateTime& zeitpunkt, TDBSichernStatus status)
{
    const QString dir = DBSichernOrdner(dbDir);
    // A folder without an info file gets none from here, so the call leaves it unchanged.
    if (!QFileInfo(dir + InfoDatei).isFile())
        return;
    TIniFile ini(dir + InfoDatei);
    const QString aktuell = QStringLiteral("Aktuell");
    // An abort deletes only the three keys of the running backup; the record of the last finished
    // one stays valid.
    if (status == dbssAbbruch) {
        for (const char* k : {"_Zeitpunkt", "_Datei", "_Benutzer"})
            ini.DeleteKey(Abschnitt, aktuell + QLatin1String(k));
        return;
    }
    const QString p = status == dbssSichern ? aktuell : DBSichernPrefix(art);
    // One form whatever the user's regional settings: a client read under another locale keeps its record.
    ini.WriteString(Abschnitt, p + QStringLiteral("_Zeitpunkt"), zeitpunkt.toString(Qt::ISODate));
    ini.WriteString(Abschnitt, p + QStringLiteral("_Datei"), zipFile);
    ini.WriteString(Abschnitt, p + QStringLiteral("_Benutzer"), username);
}
