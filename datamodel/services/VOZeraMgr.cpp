/*
 * Archives document files below the client folder's eBeleg directory, one table row per content
 * with an MD5 digest and a reference count. A file chosen in a form is first copied to a temporary
 * folder or matched by digest to an archived row; filing it then either raises that row's count or
 * copies the file and inserts a row in one transaction. Showing a document checks the digest
 * before a program is started. A second path turns CSV files of an outside archive into booking
 * JSON plus a link file, and moves each one to a "bak" folder once it is done with. The manager
 * needs an open client for all archive paths.
 */
#include "datamodel/services/VOZeraMgr.h"

#include "datamodel/services/InTransaction.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/DesktopLauncher.h"
#include "platform/IniData.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <cstring>

namespace {

// 1024 * 1024 bytes. AddFileTOTMP only warns above this size, it does not refuse the file.
constexpr qint64 vozeraBigFile = 1048576;

QString vozeraReadText(const QString& fileName)
{
    // A file that cannot be opened reads as an empty text, so callers treat a missing file like an
    // empty one.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return AnsiToStr(f.readAll());
}

// Removes a file of that name, read-only or not (a link is removed itself, never its target).
void vozeraRemove(const QString& fileName)
{
    // exists() follows a link and is false when its target is gone, so isSymLink() is needed to
    // catch a dangling link too.
    QFileInfo fi(fileName);
    if (!fi.exists() && !fi.isSymLink())
        return;
    // Archived and temporary copies are read-only, and Windows does not delete a file in that
    // state; hence the write permission first.
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::WriteOwner);
    QFile::remove(fileName);
}

// Copies source to target, replacing target, and leaves the copy read-only.
void vozeraCopyReadOnly(const QString& source, const QString& target)
{
    // QFile::copy never overwrites, so an existing target has to go first.
    vozeraRemove(target);
    if (!QFile::copy(source, target))
        throw Exception(QStringLiteral("Fehler beim kopieren der Datei ") + source + QStringLiteral(" nach ") + target
                        + QStringLiteral("!"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Replaces %1 and %2 in one pass, so a value that itself holds "%2" stays as it is.
QString vozeraSubstitute(const QString& text, const QString& p1, const QString& p2)
{
    // Only "%1" and "%2" are replaced; any other percent sign is copied. With p1 = "7", "%1-%3"
    // becomes "7-%3".
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? p1 : p2;
            ++i;
        } else
            out += text[i];
    }
    return out;
}

bool vozeraRead(TBaseVOZera& rec)
{
    // Expects the key to be set by the caller. Any status other than 0 that comes back counts as
    // "no such row".
    rec.GetPB()->SetStatusFilter({4});
    rec.GetPB()->Get(5);
    return rec.GetPB()->status() == 0;
}

} // namespace

QString VOZeraCleanFileName(const QString& name)
{
    // The ANSI round trip comes before the cleaning, so the checks below see the characters in the
    // form the conversion leaves them.
    QString s = CleanFilename(AnsiToStr(StrToAnsi(name)));
    // Whatever is left must be a plain name inside its folder.
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        s = QStringLiteral("_") + s;
    // An empty name has become "_" here and ".." has become "_..", so a path built from the result
    // cannot name the folder itself or its parent.
    return s;
}

// Gives a path under which the document can be read. Without daten that is datei itself and ordner
// stays untouched; otherwise daten is written to a new temporary folder handed over in ordner. The
// returned path is valid only as long as the caller keeps ordner, since its destruction deletes
// the folder.
QString VOZeraAbgelegteDatei(const QString& datei, const QByteArray& daten, std::unique_ptr<QTemporaryDir>& ordner)
{
    if (daten.isEmpty())
        return datei;
    // Backslashes are turned first because Qt takes only "/" as separator on every platform:
    // "C:\Scan\a.pdf" gives "a.pdf".
    const QString name = QFileInfo(QString(datei).replace(u'\\', u'/')).fileName();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        throw Exception(QStringLiteral("Ungültiger Dateiname: ") + datei);
    ordner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/BAS-XXXXXX"));
    if (!ordner->isValid())
        throw Exception(QStringLiteral("Temporärer Ordner kann nicht angelegt werden!"));
    const QString pfad = ordner->filePath(name);
    QFile f(pfad);
    // A short write counts as a failure too, so a truncated document is not handed on.
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size())
        throw Exception(QStringLiteral("Datei ") + pfad + QStringLiteral(" kann nicht geschrieben werden!"));
    return pfad;
}

TVOZeraMgr::TVOZeraMgr() = default;
TVOZeraMgr::~TVOZeraMgr() = default;

TVOZeraMgr& glbVOZeraMgr()
{
    // Made on the first call and kept until the program ends; its temporary folder goes with it.
    static TVOZeraMgr mgr;
    return mgr;
}

QString TVOZeraMgr::ClientFolder() const
{
    if (!dbMandant)
        throw Exception(QStringLiteral("Kein Mandant geöffnet!"));
    // The result ends with exactly the separator the callers rely on when they append
    // "eBeleg/...".
    QString f = QDir::fromNativeSeparators(dbMandant->fLocation);
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// Switching off changes the flag alone. Switching on reads config.ini of the open client again, so
// changed viewer settings take effect with the next activation.
void TVOZeraMgr::SetAktiv(bool value)
{
    fAktiv = value;
    if (!value)
        return;
    TIniData ini;
    ini.Parse(vozeraReadText(ClientFolder() + QStringLiteral("eBeleg/Config/config.ini")));
    fExtViewer = ini.Value(QStringLiteral("Default"), QStringLiteral("ExtViewer"));
    fExtViewerParam = ini.Value(QStringLiteral("Default"), QStringLiteral("ExtViewerParam"));
    fStapelBelegarten = ini.Value(QStringLiteral("Default"), QStringLiteral("StapelBelegarten"));
    // At most one root remains: the whole StapelBelegarten value serves both as section name and
    // as the key that NextJSON looks up.
    fRootDirs.clear();
    if (!fStapelBelegarten.isEmpty()) {
        QString root = QDir::fromNativeSeparators(ini.Value(fStapelBelegarten, QStringLiteral("RootDir")));
        if (!root.isEmpty()) {
            if (!root.endsWith(u'/'))
                root += u'/';
            fRootDirs.insert(fStapelBelegarten, root);
        }
    }
}

// Returns true only if the module was switched on by this very call. Being active already, having
// no OnConfirm handler and a refusal all give false.
bool TVOZeraMgr::FrageAktivieren()
{
    if (fAktiv)
        return false;
    if (!OnConfirm || !OnConfirm(QStringLiteral("Wollen Sie das neue Modul Veltara Archivierung light aktivieren?")))
        return false;
    // Read from the database first: the row keeps every other option as stored.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    einst->SBelegarchivLITEAktivieren(true);
    einst->SBelegarchivLITEZweiSchirm(int32_t(balAnzeigen));
    RunInTransaction([&] { einst->GetPB()->Update(); });
    // The shared settings record was loaded before the update, so it is read again to show the
    // stored values.
    if (MandantDivEinstellung2) {
        MandantDivEinstellung2->SetKey();
        MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
        MandantDivEinstellung2->GetPB()->Get(5);
    }
    EinstellungenUebernehmen(einst.get());
    return true;
}

// Brings the manager in line with a settings row; null counts as switched off.
void TVOZeraMgr::EinstellungenUebernehmen(const TMandantDivEinst2Rec* einst)
{
    const bool an = einst && einst->LBelegarchivLITEAktivieren();
    const int32_t wahl = an ? einst->LBelegarchivLITEZweiSchirm() : int32_t(balKeineAktion);
    // The stored number is range-checked before the cast, so a value outside balKeineAktion to
    // balDrucken means no action instead of an invalid enumerator.
    ZweiSchirm = wahl >= balKeineAktion && wahl <= balDrucken ? TBelegarchivLITEZweiSchirm(wahl) : balKeineAktion;
    SetAktiv(an);
}

// Creates the folder on first use and returns the same one afterwards, with a trailing "/".
// DeleteCurrent compares against this form, slash included.
QString TVOZeraMgr::LocalTMPDir()
{
    if (!fTmpDir) {
        fTmpDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/BALXXXXXX"));
        if (!fTmpDir->isValid()) {
            // Dropping the failed object lets the next call try again instead of returning an
            // unusable path.
            fTmpDir.reset();
            throw Exception(QStringLiteral("Temporärer Ordner kann nicht angelegt werden!"));
        }
    }
    return fTmpDir->path() + u'/';
}

// Finds the row by document id; the result is null if there is none, and the caller owns it
// otherwise.
std::unique_ptr<TBaseVOZera> TVOZeraMgr::CreateAndSearch(const QString& extUIDNr)
{
    auto rec = std::make_unique<TBaseVOZera>();
    rec->SetKeyExterneUID(extUIDNr);
    return vozeraRead(*rec) ? std::move(rec) : nullptr;
}

// Finds a row by content digest; md5 should come from FileMD5, so that the letter case matches
// what was stored.
std::unique_ptr<TBaseVOZera> TVOZeraMgr::CreateAndSearchMD5(const QString& md5)
{
    auto rec = std::make_unique<TBaseVOZera>();
    rec->SetKeyMD5(md5);
    return vozeraRead(*rec) ? std::move(rec) : nullptr;
}

void TVOZeraMgr::IncRef(const QString& extUIDNr, int delta)
{
    // The row is read inside the transaction, so delta is applied to the count as it stands there.
    // An unknown id is ignored silently; callers that must know check first. A row whose count
    // drops to 0 stays until vozeraReusableId meets it with its file gone.
    RunInTransaction([&] {
        std::unique_ptr<TBaseVOZera> rec = CreateAndSearch(extUIDNr);
        if (!rec)
            return;
        rec->fRefCount += delta;
        rec->GetPB()->Update();
    });
}

QString TVOZeraMgr::FileMD5(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Datei ") + fileName + QStringLiteral(" existiert nicht!"));
    QCryptographicHash h(QCryptographicHash::Md5);
    // The device overload reads the file in blocks, so a large document is not held in memory as a
    // whole.
    h.addData(&f);
    // Upper-case hex, 32 digits. AddFileTOTMP compares digests case-sensitively, and stored rows
    // are searched by this form.
    return QString::fromLatin1(h.result().toHex().toUpper());
}

// Turns a stored relative name into a full path and throws if it leaves eBeleg. In client folder
// "/d/m1/", "eBeleg\202403\Re2400001_a.pdf" becomes "/d/m1/eBeleg/202403/Re2400001_a.pdf". The
// file need not exist yet, as the same check serves for new targets.
QString TVOZeraMgr::ArchivedPath(const QString& relativeName) const
{
    // Stored names keep the backslashes of the shared file format.
    const QString rel = relativeName.trimmed().replace(u'\\', u'/');
    // Without a slash at the end; the comparisons add it, so that a sibling such as
    // "eBelegAlt/a.pdf" does not pass as inside.
    const QString root = ClientFolder() + QStringLiteral("eBeleg");
    const QString full = QDir::cleanPath(ClientFolder() + rel);
    bool inside = !rel.isEmpty() && !QDir::isAbsolutePath(rel) && !rel.split(u'/').contains(QStringLiteral(".."))
                  && full.startsWith(root + u'/');
    // A link inside the archive must not lead out of it either.
    const QString canonRoot = QFileInfo(root).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. A new file is therefore judged
    // by the folder it will go into.
    const QString canonFile = QFileInfo(full).canonicalFilePath();
    const QString canonFolder = QFileInfo(QFileInfo(full).absolutePath()).canonicalFilePath();
    if (inside && !canonFile.isEmpty())
        inside = !canonRoot.isEmpty() && canonFile.startsWith(canonRoot + u'/');
    else if (inside && !canonFolder.isEmpty())
        inside = !canonRoot.isEmpty() && (canonFolder == canonRoot || canonFolder.startsWith(canonRoot + u'/'));
    if (!inside)
        throw Exception(QStringLiteral("Datei ") + relativeName + QStringLiteral(" liegt außerhalb des Belegarchivs!"));
    return full;
}

TVOZeraMgrFileHLP::~TVOZeraMgrFileHLP()
{
    // LocalTMPDir can throw, and an exception leaving a destructor would end the program.
    try {
        DeleteCurrent();
    } catch (...) {
    }
}

void TVOZeraMgrFileHLP::DeleteCurrent()
{
    // Only a copy in the manager's temporary area is ours to delete; a file taken as it is stays.
    if (!CurrTmpFile.isEmpty() && CurrExtUIDNr.compare(TVOZeraMgr::EBELEG, Qt::CaseInsensitive) == 0
        && QFileInfo(CurrTmpFile).absolutePath() + u'/' == QDir::fromNativeSeparators(Parent.LocalTMPDir()))
        vozeraRemove(CurrTmpFile);
    // Cleared whether or not a file was deleted. Callers that still need the digest or id must
    // save it before the call.
    CurrTmpFile.clear();
    CurrMD5.clear();
    CurrExtUIDNr.clear();
}

namespace {

// The id of an archived document with that digest that can be shared; a row whose count is 0
// and whose file is gone is removed, so the document is archived afresh.
QString vozeraReusableId(TVOZeraMgr& mgr, const QString& md5)
{
    // Example: a row with count 0 whose file still exists is shared again, and so is one with
    // count 2 whose file is missing; only count 0 and no file leads to removal.
    std::unique_ptr<TBaseVOZera> rec = mgr.CreateAndSearchMD5(md5);
    if (!rec)
        return QString();
    bool fileThere = false;
    try {
        fileThere = QFileInfo::exists(mgr.ArchivedPath(rec->LFileName()));
    } catch (const Exception&) {
        // A stored name that ArchivedPath refuses counts as a missing file, so it does not abort
        // the search.
        fileThere = false;
    }
    if (rec->fRefCount != 0 || fileThere)
        return rec->LExterneUID().trimmed();
    RunInTransaction([&] { rec->GetPB()->Remove(); });
    return QString();
}

// The next external document id of the prefix (type text, two-digit year).
QString vozeraNextId(const QString& prefix)
{
    TBaseVOZera rec;
    rec.Init(); // before the key is set: the first use would initialise the record over it
    rec.SExterneUID(prefix);
    const size_t used = size_t(StrToAnsi(prefix).size());
    // Filling the rest of the key with 0xFF places it behind every id with this prefix, so the
    // read below lands on the last of them.
    std::memset(rec.fExterneUID + used, 0xFF, sizeof(rec.fExterneUID) - used);
    qklayout::SelectKey(&rec, 1);
    rec.GetPB()->SetStatusFilter({4, 9});
    rec.GetPB()->Get(11);
    if (rec.GetPB()->status() == 0) {
        const QString found = rec.LExterneUID().trimmed();
        // The row found can belong to another prefix when this one has no ids yet; numbering then
        // starts at 00001.
        if (found.startsWith(prefix, Qt::CaseInsensitive)) {
            const QString rest = found.mid(prefix.size());
            bool ok = false;
            const qlonglong n = rest.toLongLong(&ok);
            // The width of the found number is kept: "Re2400017" has the rest "00017", five
            // digits, and gives "Re2400018".
            if (ok && !rest.isEmpty())
                return prefix + QStringLiteral("%1").arg(n + 1, int(rest.size()), 10, QLatin1Char('0'));
        }
    }
    return prefix + QStringLiteral("00001");
}

} // namespace

// Makes fileName the current document. Afterwards CurrExtUIDNr holds either the id of an archived
// document with the same contents, with no temporary copy, or EBELEG with CurrTmpFile as a
// read-only copy waiting to be filed.
void TVOZeraMgrFileHLP::AddFileTOTMP(const QString& fileName)
{
    const QFileInfo src(fileName);
    // suffix() is the part after the last dot, so "a.pdf.EXE" is tested as ".EXE" and refused.
    const QString ext = src.suffix().isEmpty() ? QString() : u'.' + src.suffix();
    for (const char* bad : {".exe", ".lnk", ".bat", ".cmd"})
        if (ext.compare(QLatin1String(bad), Qt::CaseInsensitive) == 0)
            throw Exception(QStringLiteral("Dateierweiterung ") + ext + QStringLiteral(" nicht erlaubt!"));
    if (src.size() > vozeraBigFile && Parent.OnWarning)
        Parent.OnWarning(QStringLiteral("Achtung, der Beleg ist ungewöhlich groß (> 1MByte)."));
    const QString md5 = TVOZeraMgr::FileMD5(fileName);
    // The same contents chosen again change nothing, even under another file name.
    if (md5 == CurrMD5)
        return;
    // Must run before the fields are set anew: it needs the old values to find the old copy, and
    // it clears all of them.
    DeleteCurrent();
    CurrMD5 = md5;
    const QString reused = vozeraReusableId(Parent, md5);
    if (!reused.isEmpty()) {
        // The count is not raised yet; AddTmpToVOZera does that, so a form that is abandoned
        // leaves no reference behind.
        CurrExtUIDNr = reused;
        return;
    }
    CurrExtUIDNr = TVOZeraMgr::EBELEG;
    const QString target = Parent.LocalTMPDir() + VOZeraCleanFileName(src.fileName());
    vozeraCopyReadOnly(fileName, target);
    CurrTmpFile = target;
}

bool TVOZeraMgrFileHLP::AddFileTOTMPWithDialog()
{
    if (!Parent.OnChooseFile)
        return false;
    const QString datei =
        Parent.OnChooseFile(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LBelegarchivLITELetzerPfad());
    // An empty answer means the dialog was cancelled; the stored path then stays as it was.
    if (datei.isEmpty())
        return false;
    AddFileTOTMP(datei);
    // Read again after the dialog: another workstation may have changed the settings meanwhile.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    einst->SBelegarchivLITELetzerPfad(QDir::toNativeSeparators(QFileInfo(datei).absolutePath()));
    RunInTransaction([&] { einst->GetPB()->Update(); });
    return true;
}

void TVOZeraMgrFileHLP::TakeAsTMP(const QString& fileName)
{
    // No copy is made, so the file must stay in place until it is filed. DeleteCurrent spares it
    // unless it lies directly in the temporary folder.
    CurrTmpFile = fileName;
    CurrExtUIDNr = TVOZeraMgr::EBELEG;
    CurrMD5 = TVOZeraMgr::FileMD5(fileName);
}

// Files the current document and leaves its final id in CurrExtUIDNr. With no document it does
// nothing. With a real id it only adds a reference, so each further call after filing counts one
// more.
void TVOZeraMgrFileHLP::AddTmpToVOZera(const QString& belegartBez, TDateTime belegdatum)
{
    if (CurrExtUIDNr.compare(TVOZeraMgr::EBELEG, Qt::CaseInsensitive) != 0) {
        if (CurrExtUIDNr.isEmpty())
            return;
        // IncRef would pass over a missing row without a word, so the existence is checked here.
        if (!Parent.CreateAndSearch(CurrExtUIDNr))
            throw Exception(QStringLiteral("Beleg ") + CurrExtUIDNr + QStringLiteral(" nicht gefunden!"));
        Parent.IncRef(CurrExtUIDNr, 1);
        return;
    }
    // Saved because DeleteCurrent empties CurrMD5 before it is needed again.
    const QString md5 = CurrMD5;
    // The same contents archived meanwhile (another form, a file taken as it is) are shared, not
    // stored a second time.
    const QString reused = vozeraReusableId(Parent, md5);
    if (!reused.isEmpty()) {
        Parent.IncRef(reused, 1);
        DeleteCurrent();
        CurrExtUIDNr = reused;
        CurrMD5 = md5;
        return;
    }
    int year = 0, month = 0, day = 0;
    belegdatum.DecodeDate(year, month, day);
    // Two characters and a two-digit year: "Rechnung" in 2024 gives "Re24", while "X" is padded to
    // "X_24".
    const QString prefix = (belegartBez + QStringLiteral("__")).left(2) + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    const QString monthDir = QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    const QString client = Parent.ClientFolder();
    // The folder is made before the transaction, so ArchivedPath can resolve it when it checks the
    // new target for links.
    if (!QDir().mkpath(client + QStringLiteral("eBeleg/") + monthDir))
        throw Exception(QStringLiteral("Ordner ") + client + QStringLiteral("eBeleg/") + monthDir
                        + QStringLiteral(" kann nicht angelegt werden!"));
    QString id, target;
    RunInTransaction([&] {
        // The id is taken and used inside one transaction, so two workstations never share it.
        id = vozeraNextId(prefix);
        const QString name = VOZeraCleanFileName(QFileInfo(CurrTmpFile).fileName());
        const QString relative = QStringLiteral("eBeleg\\") + monthDir + u'\\' + id + u'_' + name;
        target = Parent.ArchivedPath(relative);
        try {
            vozeraCopyReadOnly(CurrTmpFile, target);
            TBaseVOZera rec;
            rec.Init(); // the defaults first: the first use would apply them over the fields set here
            rec.SExterneUID(id);
            rec.SMD5(md5);
            rec.SFileName(relative);
            rec.fRefCount = 1;
            rec.GetPB()->Insert();
        } catch (...) {
            // A rollback undoes the row but not the copied file, so the file is removed by hand
            // before the exception goes on.
            vozeraRemove(target);
            throw;
        }
    });
    DeleteCurrent();
    // Set only now, after the commit and after DeleteCurrent; a failed filing keeps the temporary
    // copy and can be repeated.
    CurrExtUIDNr = id;
    CurrMD5 = md5;
}

// Shows the waiting copy if extUIDNr is the current document, otherwise the archived file. The
// latter is opened only when its digest still equals the one in the row.
void TVOZeraMgrFileHLP::ShowBeleg(const QString& extUIDNr, bool immerAnzeigen)
{
    if (extUIDNr != CurrExtUIDNr || CurrTmpFile.isEmpty()) {
        std::unique_ptr<TBaseVOZera> rec = Parent.CreateAndSearch(extUIDNr);
        if (!rec)
            throw Exception(QStringLiteral("Beleg ") + extUIDNr + QStringLiteral(" nicht gefunden!"));
        const QString path = Parent.ArchivedPath(rec->LFileName());
        if (!QFileInfo::exists(path))
            throw Exception(QStringLiteral("Datei ") + path + QStringLiteral(" existiert nicht!"));
        if (TVOZeraMgr::FileMD5(path).compare(rec->LMD5().trimmed(), Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("Datei ") + path + QStringLiteral(" wurde verändert oder ist defekt!"));
        Open(path, immerAnzeigen);
    } else
        Open(CurrTmpFile, immerAnzeigen);
}

void TVOZeraMgrFileHLP::Open(const QString& path, bool immerAnzeigen)
{
    // Tested by ending because filing puts the id in front: "Re2400001_IExtArchUID.ini" is
    // recognised as well. This comes first, so links go to the viewer whatever ZweiSchirm says.
    if (path.toUpper().endsWith(QStringLiteral("EXTARCHUID.INI"))) {
        OpenLink(path);
        return;
    }
    QString program;
    QStringList args;
    // immerAnzeigen overrides the setting. Without it, balKeineAktion or a declined print question
    // ends in a silent return.
    if (immerAnzeigen || Parent.ZweiSchirm == balAnzeigen) {
        program = QStringLiteral("xdg-open");
        args = {path};
    } else if (Parent.ZweiSchirm == balDrucken && Parent.OnConfirm && Parent.OnConfirm(QStringLiteral("Den Beleg Drucken?"))) {
        program = QStringLiteral("lp");
        // "--" ends the options of lp, so the path can only be taken as a file name.
        args = {QStringLiteral("--"), path};
    } else
        return;
    if (!DesktopLauncher().StartDetached(program, args, QFileInfo(path).absolutePath()))
        throw Exception(QStringLiteral("Programm ") + program + QStringLiteral(" kann nicht gestartet werden!"));
}

void TVOZeraMgrFileHLP::OpenLink(const QString& linkFile)
{
    // The link names the document in the outside archive; the program that shows it is the
    // configured viewer, never a command written into the (archived, outside-made) file.
    TIniData ini;
    ini.Parse(vozeraReadText(linkFile));
    // The keys are literally "%1" and "%2", as NextJSON writes them.
    const QString p1 = ini.Value(QStringLiteral("Default"), QStringLiteral("%1"));
    const QString p2 = ini.Value(QStringLiteral("Default"), QStringLiteral("%2"));
    const QString viewer = Parent.ExtViewer();
    if (viewer.isEmpty())
        throw Exception(QStringLiteral("Kein Programm zum Anzeigen des Belegs eingerichtet (ExtViewer)!"));
    QStringList args;
    // Split first, substituted afterwards: a value with blanks stays one argument. With p1 = "A
    // B", the parameter text "-id %1" gives the two arguments "-id" and "A B".
    for (const QString& a : QProcess::splitCommand(Parent.ExtViewerParam()))
        args << vozeraSubstitute(a, p1, p2);
    if (!DesktopLauncher().StartDetached(viewer, args, QFileInfo(viewer).absolutePath()))
        throw Exception(QStringLiteral("Programm ") + viewer + QStringLiteral(" kann nicht gestartet werden!"));
}

namespace {

// One line of a semicolon-separated file with double quotes as enclosing character.
QStringList vozeraCsvFields(const QString& line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote, and a semicolon there is plain
            // text: a;"b;""c""" gives the fields a and b;"c".
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (c == u'"')
                quoted = false;
            else
                cur += c;
        } else if (c == u'"')
            quoted = true;
        else if (c == u';') {
            fields << cur;
            cur.clear();
        } else
            cur += c;
    }
    // The last field has no semicolon after it. An empty line thus gives one empty field, and a
    // trailing semicolon adds one.
    fields << cur;
    return fields;
}

// A value inside a JSON string: outside text can never end the string or add members.
QString vozeraJsonEscaped(const QString& v)
{
    QString out;
    for (const QChar c : v) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// dd.mm.yyyy -> yyyy-mm-dd, by position.
QString vozeraIsoDate(const QString& d)
{
    // "05.03.2024" gives "2024-03-05".
    return d.mid(6, 4) + u'-' + d.mid(3, 2) + u'-' + d.mid(0, 2);
}

// The names between percent signs must match the keys of the value map in NextJSON, including
// case; a name without an entry is filled with an empty text.
const char* const vozeraBookingTemplate =
    "{\r\n"
    "  \"waehrung\": \"EUR\",\r\n"
    "  \"belegNummer\": \"%Belegnummer%\",\r\n"
    "  \"lieferantenNummer\": \"%lieferantenNummer%\",\r\n"
    "  \"belegDatum\": \"%belegDatum%\",\r\n"
    "  \"valutaDatum\": \"%valutaDatum%\",\r\n"
    "  \"barcode\": \"\",\r\n"
    "  \"barcodeFile\": \"%barcodeFile%\",\r\n"
    "  \"betrag\": \"%betrag%\",\r\n"
    "  \"nettoBetrag\": \"%NettoBetrag%\",\r\n"
    "  \"sachkontoBewegungen\": {\r\n"
    "    \"bewegungen\": [\r\n"
    "      {\r\n"
    "        \"sachkontoCode\": \"%sachkontoCode%\",\r\n"
    "        \"betrag\": \"%SachkontoBetrag%\",\r\n"
    "        \"mwstProzent\": \"%mwstProzent%\",\r\n"
    "        \"buchungstext\": \"%buchungstext%\"\r\n"
    "      }\r\n"
    "    ]\r\n"
    "  }\r\n"
    "}\r\n";

} // namespace

// Returns the booking from the next CSV file of this kind as JSON, or an empty text if there is no
// root folder, no file or no data line. The file stays in place until DeleteJSON moves it, which
// should follow once the booking is done.
QString TVOZeraMgr::NextJSON(const QString& belegart)
{
    const QString root = fRootDirs.value(belegart);
    if (root.isEmpty())
        return QString();
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.csv")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString name = QFileInfo(f).fileName();
        // The file handed out last is passed over, so a call without DeleteJSON in between does
        // not return it again at once.
        if (name.startsWith(u'.') || f == fCurrJSONFN || name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
            continue;
        // Files in a "bak" folder are the booked ones: handed out again they would be booked twice.
        if (QFileInfo(f).dir().dirName().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0)
            continue;
        files << f;
    }
    if (files.isEmpty())
        return QString();
    // The iterator promises no order; sorting makes the choice of the first file repeatable.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Remembered before the contents are checked, so DeleteJSON can also put away a file with too
    // few lines.
    fCurrJSONFN = files.first();
    QStringList lines = vozeraReadText(fCurrJSONFN).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A line break at the end of the file leaves one empty piece after splitting, which is no data
    // line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        return QString();
    const QStringList header = vozeraCsvFields(lines[0]);
    const QStringList data = vozeraCsvFields(lines[1]);
    auto col = [&](const char* name) {
        // Columns are found by header name, so their order is free. An unknown column or a short
        // data line yields an empty value.
        const qsizetype i = header.indexOf(QString::fromUtf8(name));
        return i >= 0 && i < data.size() ? data[i] : QString();
    };
    // The link into the outside archive that the booking dialog takes as its document.
    const QString link = LocalTMPDir() + QStringLiteral("IMP/IExtArchUID.ini");
    QDir().mkpath(QFileInfo(link).absolutePath());
    vozeraRemove(link);
    TIniData ini;
    ini.SetValue(QStringLiteral("Default"), QStringLiteral("%1"), col("WDID"));
    ini.SetValue(QStringLiteral("Default"), QStringLiteral("%2"), col("DokumentenLink"));
    QFile lf(link);
    if (!lf.open(QIODevice::WriteOnly) || lf.write(StrToAnsi(ini.Text())) < 0)
        throw Exception(QStringLiteral("Datei ") + link + QStringLiteral(" kann nicht geschrieben werden!"));
    // Closed here so that the contents are on disk before the path is handed out in the JSON.
    lf.close();
    const QMap<QString, QString> values = {
        {QStringLiteral("Belegnummer"), col("Rechnungsnummer")},
        {QStringLiteral("lieferantenNummer"), col("Lieferantenkonto")},
        {QStringLiteral("belegDatum"), vozeraIsoDate(col("Rechnungsdatum"))},
        {QStringLiteral("valutaDatum"), vozeraIsoDate(col("Fälligkeitsdatum"))},
        {QStringLiteral("betrag"), col("Rechnungsbrutto")},
        {QStringLiteral("NettoBetrag"), QStringLiteral("0")},
        {QStringLiteral("mwstProzent"), col("PrzSachkonto")},
        {QStringLiteral("sachkontoCode"), col("Sachkonto")},
        {QStringLiteral("buchungstext"), col("Notiz")},
        {QStringLiteral("SachkontoBetrag"), col("BruttoSachkonto")},
        {QStringLiteral("barcodeFile"), link},
    };
    // One pass over the template: a value that holds a placeholder stays as it is.
    const QString tpl = QString::fromUtf8(vozeraBookingTemplate);
    QString out;
    qsizetype pos = 0;
    static const QRegularExpression placeholder(QStringLiteral("%([A-Za-z]+)%"));
    for (auto m = placeholder.globalMatch(tpl); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        // Copies the text between two placeholders and then the escaped value, so quotes or
        // backslashes from the CSV cannot break the JSON.
        out += tpl.mid(pos, hit.capturedStart() - pos) + vozeraJsonEscaped(values.value(hit.captured(1)));
        pos = hit.capturedEnd();
    }
    return out + tpl.mid(pos);
}

// Moves the current CSV file to "bak" beside it, where NextJSON no longer picks it up. A second
// call finds the file gone and does nothing.
void TVOZeraMgr::DeleteJSON()
{
    if (fCurrJSONFN.isEmpty() || !QFileInfo::exists(fCurrJSONFN))
        return;
    const QFileInfo fi(fCurrJSONFN);
    const QString bak = fi.absolutePath() + QStringLiteral("/bak/");
    QDir().mkpath(bak);
    // QFile::rename does not overwrite, so an earlier file of the same name in "bak" is replaced
    // by removing it first.
    vozeraRemove(bak + fi.fileName());
    if (!QFile::rename(fCurrJSONFN, bak + fi.fileName()))
        throw Exception(QStringLiteral("Fehler beim kopieren der Datei ") + fCurrJSONFN + QStringLiteral(" nach ")
                        + bak + fi.fileName() + QStringLiteral("!"));
}
