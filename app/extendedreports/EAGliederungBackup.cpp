/*
 * Saves a client's structures, evaluations, format sets and column definitions as text files in
 * one zip archive, and loads them back. StartBackup gathers everything in a temporary folder: an
 * object becomes a small zip with an Info.ini, and index files list GUIDs, versions and template
 * links. StartRestore runs the other way: it parses the archive into entry structs in memory,
 * copies template folders, then stores the entries in order of dependency. GUIDs tie the parts
 * together, because record IDs are assigned anew when the objects are stored. The helpers come in
 * pairs that must agree on their text form, such as indexZeile with indexFelder and zeilenAlsText
 * with zeilenAusText.
 */
#include "app/extendedreports/EAGliederungBackup.h"

#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/structures/StdGliederungen.h"

#include "base/utils/ZipUtils_DYNA.h"
#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>

namespace {

// First character of the sort key that StartBackup builds for gld.info, so it decides the order in
// which structures are stored again. Letters follow digits in the comparison, so "A" and "B" come
// after "9". A kind that others refer to needs a lower character than those others.
QString rangZeichen(TEAGliederungArt a)
{
    switch (a) {
    case gtBasis: return QStringLiteral("1");
    case gtKoartBasis: return QStringLiteral("2");
    case gtKoart: return QStringLiteral("3");
    case gtSuKst: return QStringLiteral("4");
    case gtSuKtr: return QStringLiteral("5");
    case gtSuPrf: return QStringLiteral("6");
    case gtGuV:
    case gtSaGuV: return QStringLiteral("7");
    case gtBilanz:
    case gtSaBilanz: return QStringLiteral("8");
    case gtFormeln: return QStringLiteral("9");
    case gtKennzahlen: return QStringLiteral("A");
    case gtAuswertung: return QStringLiteral("B");
    }
    // A kind without a case of its own sorts last, together with gtAuswertung.
    return QStringLiteral("B");
}

// Folder names carry the GUID without braces: "{12AB-34}" becomes "12AB-34". Backup and restore
// both have to use this form, or the folders are not matched.
QString ordnerName(const QString& guid) { return QString(guid).remove(u'{').remove(u'}'); }

// Returns an empty string when the folder does not exist and anlegen is false. The backup asks
// that way, so that it creates nothing in the user's import folder; the restore passes true
// because it needs a place to copy to.
QString userVorlagen(bool anlegen)
{
    QString basis = OrdnerOhneGrossKlein(ProgImportOrdnerUSR, QStringLiteral("FBGlbGld"));
    if (basis.isEmpty() && anlegen) {
        basis = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("FBGlbGld"));
        QDir().mkpath(basis);
    }
    return basis;
}

// Copies the tree below von, empty folders included and symbolic links left out. QFile::copy does
// not overwrite, so a file that already exists in nach raises; callers therefore check first that
// the target folder is not there.
void kopiereOrdner(const QString& von, const QString& nach)
{
    QDir().mkpath(nach);
    QDirIterator it(von, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString ziel = QDir(nach).filePath(QDir(von).relativeFilePath(f));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(ziel);
        } else if (!QFile::copy(f, ziel)) {
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht nach \"%2\" kopiert werden.").arg(f, ziel));
        }
    }
}

// Turns a failed extraction into an exception, with the unzipper's own error text on a second line
// if it has one.
void entpacke(const QString& zipDatei, const QString& ziel)
{
    TUnzipFile unzip;
    unzip.lpszZipFile = zipDatei;
    unzip.lpszDestination = ziel;
    if (!unzip.Execute(8))
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zipDatei)
                        + (unzip.ErrorText.isEmpty() ? QString() : QStringLiteral("\r\n") + unzip.ErrorText));
}

// A line of an index file: fields separated by commas, the last one in double quotes.
QString indexZeile(const QStringList& felder, const QString& letztes) { return felder.join(u',') + QStringLiteral(",\"") + letztes + u'"'; }
// Splits off anzahl - 1 fields at the commas and takes the remainder as the quoted last field,
// which may therefore hold commas and quotes without escaping. With anzahl 4, the line G,B,3,"a,
// "b"" gives G, B, 3 and a, "b". Too few commas or missing outer quotes raise.
QStringList indexFelder(const QString& zeile, int anzahl)
{
    QStringList f;
    int pos = 0;
    for (int i = 0; i + 1 < anzahl; ++i) {
        const int komma = int(zeile.indexOf(u',', pos));
        if (komma < 0)
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(zeile));
        f << zeile.mid(pos, komma - pos);
        pos = komma + 1;
    }
    QString rest = zeile.mid(pos);
    // The length test matters for a lone quote character, which both starts and ends with a quote
    // but encloses nothing.
    if (rest.size() < 2 || !rest.startsWith(u'"') || !rest.endsWith(u'"'))
        throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(zeile));
    f << rest.mid(1, rest.size() - 2);
    return f;
}
// Raises on empty or non-numeric text instead of yielding 0, so that a damaged number stops a
// restore while it is still reading. Surrounding blanks are accepted.
int zahl(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" ist keine gültige Ganzzahl.").arg(text));
    return n;
}

// The user's template folders of the GUIDs, into the archive's "FBGLBGLD" once each.
void vorlagenMitnehmen(const QDir& w, const QString& vorlagen, std::initializer_list<QString> guids)
{
    for (const QString& g : guids) {
        // An empty GUID means the object has no such template, and an empty vorlagen means the
        // user has no template folder at all; neither is an error.
        if (g.isEmpty() || vorlagen.isEmpty())
            continue;
        const QString quelle = OrdnerOhneGrossKlein(vorlagen, ordnerName(g));
        // Several objects can share a base template. The folder is copied for the first of them,
        // since a second copy would fail on the files already there.
        if (!quelle.isEmpty() && !w.exists(QStringLiteral("FBGLBGLD/") + ordnerName(g)))
            kopiereOrdner(quelle, w.filePath(QStringLiteral("FBGLBGLD/") + ordnerName(g)));
    }
}

using TTeilDateien = std::vector<std::pair<QString, QStringList>>;

// One object of the archive: its text files and its description, packed as zipDatei.
void teilSchreiben(const QDir& w, const QString& zipDatei, const TTeilDateien& dateien, const QStringList& info)
{
    // The work folder "teil" is shared by all objects, so it is emptied before use to keep files
    // of the previous object out. It is removed again at the end because StartBackup zips the
    // whole temporary folder, and a leftover would land in the archive.
    const QString teil = w.filePath(QStringLiteral("teil"));
    QDir(teil).removeRecursively();
    QDir().mkpath(teil);
    for (const auto& [name, text] : dateien)
        EAFormatDateiSchreiben(QDir(teil).filePath(name), text);
    EAFormatDateiSchreiben(QDir(teil).filePath(QStringLiteral("Info.ini")), info);
    TEAGliederungSyncMgr::SaveFolderToZIP(teil, zipDatei);
    QDir(teil).removeRecursively();
}

// The text files of one object of the archive, by name, and the number its description keeps
// under zahlSchluessel (unchanged when it keeps none); a missing or empty main text raises.
std::map<QString, QStringList> teilLesen(const QDir& w, const QString& zip, const QString& textName, const QString& zahlSchluessel,
                                         int& zahlWert)
{
    // Checked before unpacking, so an index line whose zip is absent from the archive raises here.
    if (!QFile::exists(zip))
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zip));
    const QString teil = w.filePath(QStringLiteral("teil"));
    QDir(teil).removeRecursively();
    QDir().mkpath(teil);
    entpacke(zip, teil);
    std::map<QString, QStringList> dateien;
    // The files are read into memory by name, so the folder can be cleared before the next object
    // uses it.
    for (const QString& name : QDir(teil).entryList(QDir::Files | QDir::NoSymLinks))
        dateien[name] = EAFormatDateiLesen(QDir(teil).filePath(name));
    QDir(teil).removeRecursively();
    // Indexing the map creates an empty entry for a missing Info.ini, so the loop then simply does
    // nothing and zahlWert keeps the caller's value. For the key OrigCode, the line "OrigCode=120"
    // is cut after 9 characters and gives 120. The equals sign in the test keeps longer keys with
    // the same beginning from matching.
    for (const QString& l : dateien[QStringLiteral("Info.ini")])
        if (l.startsWith(zahlSchluessel + u'='))
            zahlWert = zahl(l.mid(zahlSchluessel.size() + 1));
    if (dateien[textName].isEmpty())
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zip));
    return dateien;
}

// GUIDs become parts of paths such as "GLD/" + guid + ".zip", so separators and ".." are refused.
// The usual form of a GUID is not tested.
bool guidGueltig(const QString& g) { return !g.isEmpty() && !g.contains(u'/') && !g.contains(u'\\') && !g.contains(QLatin1String("..")); }

// The root GUID of the structure a row names; empty for none.
QString rootGUID(int32_t id)
{
    // Any status other than 0 after Curr gives the empty string. Such a row is written without a
    // GUID, which no entry of roots matches on restore.
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 ? g.LGUID() : QString();
}

// The rows of an evaluation, which its text file does not carry: per row the GUID of its
// structure, its own format set as a block and its data selection as a column line.
QStringList zeilenAlsText(TEAGldAuswDefinition& d)
{
    QStringList text;
    for (const auto& z : d.Zeilen()) {
        // The GUID stands in for fEAGliederung_ID, because the structure gets a new ID when it is
        // restored. The "Z" line must come first: the format block and the "D" line after it
        // belong to the row it opens.
        text << QStringLiteral("Z\t") + rootGUID(z->Rec->fEAGliederung_ID);
        // A format set without live options is left out; the reader accepts a row that has no
        // block.
        if (z->Format && z->Format->FormatOption().GetCountAlive() > 0)
            z->Format->SaveToFile(text, true);
        if (z->Daten)
            text << QStringLiteral("D\t") + TEAGldAuswDefinition::SpalteAlsText(*z->Daten, 0);
    }
    return text;
}

// Reads what zeilenAlsText wrote and appends the rows to d. roots maps upper-case structure GUIDs
// to the new IDs and must already hold all structures of the archive; a GUID it lacks yields ID 0.
void zeilenAusText(TEAGldAuswDefinition& d, const QStringList& text, const QHash<QString, int32_t>& roots)
{
    TEAFormatLeser leser(text);
    TEAGldAuswDefinition::TZeile* zuletzt = nullptr;
    QString line;
    while (leser.ReadLine(line)) {
        if (line.startsWith(QLatin1String("Z\t"))) {
            auto z = std::make_unique<TEAGldAuswDefinition::TZeile>();
            z->Rec = std::make_unique<TEAGldAuswZeile>();
            z->Rec->Init();
            z->Rec->fEAGliederung_ID = roots.value(line.mid(2).toUpper());
            // zuletzt points at the row object itself, not at its slot in the vector, so it stays
            // valid when ownership moves and when the vector grows.
            zuletzt = z.get();
            d.Zeilen().push_back(std::move(z));
        } else if (!zuletzt) {
            // Format and data lines need an open row, so text that does not begin with a "Z" line
            // is rejected.
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(line));
        } else if (line.startsWith(u'@')) {
            // The line with "@" has already been consumed here; FormatBlockLesen continues with
            // the lines after it.
            TEAGldAuswDefinition::FormatBlockLesen(zuletzt->Format, leser);
        } else if (line.startsWith(QLatin1String("D\t"))) {
            zuletzt->Daten = std::make_unique<TEAGldAuswSpalte>();
            zuletzt->Daten->Init();
            TEAGldAuswDefinition::SpalteAusText(*zuletzt->Daten, line.mid(2));
        } else {
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(line));
        }
    }
    // Rows whose structure is not in the client drop out.
    auto& zeilen = d.Zeilen();
    // Removal waits until all lines are read. Dropping a row earlier would leave zuletzt dangling
    // and its format and data lines without an owner.
    zeilen.erase(std::remove_if(zeilen.begin(), zeilen.end(), [](const auto& z) { return z->Rec->fEAGliederung_ID == 0; }), zeilen.end());
}

// The own format sets of a structure's lines, which its text form does not carry: per line its
// GUID followed by the set as a block.
QStringList eigeneFormateAlsText(const TEAGliederungEx& tree, QSet<int32_t>& ids)
{
    // Walks the tree from the root through its live children. Besides the text it fills ids with
    // the sets it wrote, which StartBackup uses to keep them out of the general format sets.
    QStringList text;
    std::function<void(const TEAGliederungEx*)> walk = [&](const TEAGliederungEx* n) {
        // A line without a GUID is passed over, as eigeneFormateAusText could not find it again.
        if (const int32_t id = n->Rec().fEACstFormatierung_ID; id != 0 && !n->MyGUID().isEmpty()) {
            TEAFormatierungEx f;
            f.Load(id);
            text << QStringLiteral("L\t") + n->MyGUID();
            f.SaveToFile(text, true);
            ids.insert(id);
        }
        for (const TEAGliederungEx* k : n->Lebende())
            walk(k);
    };
    walk(&tree);
    return text;
}

// Each line named gets a new own format set with the options of its block.
void eigeneFormateAusText(TEAGliederungEx& tree, const QStringList& text)
{
    // Expects pairs of an "L" line and a block starting with "@", as eigeneFormateAlsText writes
    // them. It changes only the tree in memory, so it has to run before the tree is saved for the
    // links to be stored.
    TEAFormatLeser leser(text);
    QString line;
    while (leser.ReadLine(line)) {
        if (!line.startsWith(QLatin1String("L\t")) || !leser.Peek().startsWith(u'@'))
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(line));
        QString start;
        leser.ReadLine(start);
        std::unique_ptr<TEAFormatierungEx> f;
        TEAGldAuswDefinition::FormatBlockLesen(f, leser);
        // The lookup follows the reading of the block, so that for an unknown line the block is
        // skipped as well and the reader stands at the next "L" line.
        TEAGliederungEx* l = tree.SearchByGUID(line.mid(2));
        if (!l)
            continue;
        f->Rec()->fCode = 0;
        f->Save();
        // The link needs the ID of the newly saved set, hence Save comes before it.
        l->Rec().fEACstFormatierung_ID = f->Rec()->fID;
    }
}

// An evaluation that came with a structure: its code, GUID, text file and rows.
struct TAuswEintrag {
    int code = 0;
    QString guid;
    // Kept apart because they are read by different code: text by LoadFromStrings, zeilen by
    // zeilenAusText, which needs the IDs of the stored structures.
    QStringList text, zeilen;
};

// One line of gld.info. On restore, posIndex and auswertungen are not in that line and are filled
// later from the structure's own zip. The backup uses the same type for sorting and leaves
// auswertungen empty.
struct TGldEintrag {
    QString art, guid, baseGuid;
    bool fix = false;
    int version = 0, posIndex = 0;
    QString info;
    std::vector<TAuswEintrag> auswertungen;
};

// The link of an object to its standard template, as an index file lists it.
struct TBasisEintrag {
    QString guid, baseGuid, info;
    int version = 0;
};

// Reads spa.info and ausw.info, which share the layout GUID, base GUID, version, info. The line
// G,B,3,"x" gives guid G, baseGuid B, info x and version 3; f[3] is passed before f[2] because the
// struct declares info ahead of version. A missing file raises, an empty one gives an empty list.
std::vector<TBasisEintrag> basisIndex(const QDir& w, const QString& name)
{
    std::vector<TBasisEintrag> l;
    if (!w.exists(name))
        throw Exception(QStringLiteral("Die Datei \"%1\" fehlt im Backup.").arg(name));
    for (const QString& z : EAFormatDateiLesen(w.filePath(name))) {
        if (z.trimmed().isEmpty())
            continue;
        const QStringList f = indexFelder(z, 4);
        if (!guidGueltig(f[0]))
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(z));
        l.push_back({f[0], f[1], f[3], zahl(f[2])});
    }
    return l;
}

} // namespace

void TEAGliederungBackup::AlleLoeschen() { EAGliederungHelper::LoescheAlleBWADaten(); }

// The order of the sections matters. The evaluations come first because they fill
// auswertungenJeGld and part of eigeneFormate; the structures add the sets of their lines; only
// then is it known which format sets are general ones. FFileName is not touched until the new
// archive has been packed, so an exception before that leaves an older archive in place.
void TEAGliederungBackup::StartBackup()
{
    FHinweise.clear();
    // Qt replaces the X characters by a unique suffix and deletes the folder when tmp goes out of
    // scope, also after an exception.
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("BWAbakXXXXXX")));
    if (!tmp.isValid())
        throw Exception(QStringLiteral("Der Arbeitsordner der Sicherung kann nicht angelegt werden."));
    const QDir w(tmp.path());
    for (const char* d : {"FBGLBGLD", "GLD", "FMT", "SPA"})
        w.mkpath(QString::fromLatin1(d));
    const QString vorlagen = userVorlagen(false);

    // Evaluations by ID: column definitions travel on their own, the others with the structure
    // they belong to; the own format sets of their columns and rows travel with them.
    std::map<int32_t, std::vector<int32_t>> auswertungenJeGld;
    std::vector<int32_t> spaltendefinitionen;
    QStringList ausw;
    QSet<int32_t> eigeneFormate;
    {
        // The IDs are collected first, so that the walk over the records is over before Load,
        // which may write a GUID, is called.
        std::vector<int32_t> ids;
        TBaseEAGldAuswertung r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ids.push_back(r.fID);
        for (int32_t id : ids) {
            // Loading gives an evaluation without identity its GUID.
            TEAGldAuswDefinition d;
            if (!d.Load(id))
                continue;
            TEAGldAuswertung& a = d.Rec();
            // Checked here because the GUID goes into the index and, for column definitions, into
            // a file name.
            if (!guidGueltig(a.LGUID()))
                throw Exception(QStringLiteral("Die Auswertung %1 hat keine gültige GUID.").arg(a.fCode));
            // Column definitions are listed in spa.info with their template links, so they must
            // not appear in ausw.info too.
            if (a.fSpaltendefinition) {
                spaltendefinitionen.push_back(id);
                continue;
            }
            // Listed even if the evaluation belongs to no structure. In that case only its
            // template link is saved, and a restore applies it if the client has an evaluation
            // with that GUID.
            ausw << indexZeile({a.LGUID(), a.LBase_GUID(), QString::number(a.fBase_Version)}, a.LBase_Info());
            if (a.fEAGliederung_ID != 0)
                auswertungenJeGld[a.fEAGliederung_ID].push_back(id);
            else
                FHinweise << QStringLiteral("Die Auswertung %1 \"%2\" gehört zu keiner Gliederung und wurde nicht gesichert.")
                                 .arg(a.fCode)
                                 .arg(a.LBezeichnung().trimmed());
        }
        // Sets used by columns and rows are saved inside the evaluations. Their IDs are noted so
        // that they do not turn up a second time under "FMT".
        TBaseEAGldAuswSpalte sp;
        sp.GetPB()->SetStatusFilter({4, 9});
        for (sp.GetPB()->First(); sp.GetPB()->status() == 0; sp.GetPB()->Next())
            if (sp.fEACstFormatierung_ID != 0)
                eigeneFormate.insert(sp.fEACstFormatierung_ID);
        TBaseEAGldAuswZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fEACstAuswFormat_ID != 0)
                eigeneFormate.insert(z.fEACstAuswFormat_ID);
    }
    EAFormatDateiSchreiben(w.filePath(QStringLiteral("ausw.info")), ausw);

    std::map<QString, TGldEintrag> sortiert;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots()) {
        TEAGliederungEx tree;
        tree.NoSyncAfterLoad = true;
        if (!tree.LadenID(r.id))
            continue;
        const TEAGldZeile& rec = tree.Rec();
        const QString guid = tree.MyGUID();
        vorlagenMitnehmen(w, vorlagen, {rec.LRoot_Base_GUID(), guid});
        // The structure as template: its text form, its lines' own format sets, its evaluations
        // and its description.
        TTeilDateien dateien {{QStringLiteral("gld.txt"), tree.SaveToStrings()},
                              {QStringLiteral("eigeneFormate.txt"), eigeneFormateAlsText(tree, eigeneFormate)}};
        QStringList index;
        for (int32_t id : auswertungenJeGld[r.id]) {
            TEAGldAuswDefinition d;
            if (!d.Load(id))
                continue;
            // The index is extended before the file name is formed, so its size is the running
            // number: the first evaluation gets A1.txt and A1.zeilen, the second A2.txt and
            // A2.zeilen. An evaluation that does not load adds no line and leaves no gap, which
            // the restore relies on when it counts the lines.
            index << QStringLiteral("%1\t%2").arg(d.Rec().fCode).arg(d.Rec().LGUID());
            const QString stamm = QStringLiteral("A%1").arg(index.size());
            dateien.push_back({stamm + QStringLiteral(".txt"), d.SaveToStrings()});
            dateien.push_back({stamm + QStringLiteral(".zeilen"), zeilenAlsText(d)});
        }
        dateien.push_back({QStringLiteral("auswertungen.txt"), index});
        // Of this description a restore reads only OrigRootCode; kind, version and GUID come from
        // gld.info.
        teilSchreiben(w, w.filePath(QStringLiteral("GLD/") + guid + QStringLiteral(".zip")), dateien,
                      {QStringLiteral("[Info]"), QStringLiteral("Version=%1").arg(rec.fBase_Version), QStringLiteral("GUID=") + guid,
                       QStringLiteral("Bezeichnung=") + rec.LBezeichnung(), QStringLiteral("Art=") + EAGliederungArtCode(tree.Art()),
                       QStringLiteral("OrigRootCode=%1").arg(rec.fPosIndex)});
        // Zero padding makes text order equal to number order: a gtBilanz structure at position 42
        // gets "800042" and sorts before "800120", while unpadded "120" would precede "42". The
        // GUID at the end keeps structures of equal kind and position from overwriting each other
        // in the map.
        const QString key = rangZeichen(tree.Art()) + QStringLiteral("%1").arg(rec.fPosIndex, 5, 10, QChar(u'0'));
        sortiert[key.toUpper() + guid] = {EAGliederungArtCode(tree.Art()), guid, rec.LRoot_Base_GUID(), bool(rec.fRoot_Base_Fix),
                                          rec.fBase_Version, rec.fPosIndex, rec.LBase_Info(), {}};
    }
    // Format sets: each as its exchange file with its code, in group and code order.
    std::map<QString, QString> formate;
    {
        TEAFormatierung f;
        f.GetPB()->SetStatusFilter({4, 9});
        std::vector<int32_t> ids;
        // eigeneFormate must be complete by now; a set missing from it would be saved as a general
        // one as well.
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            if (!eigeneFormate.contains(f.fID))
                ids.push_back(f.fID);
        for (int32_t id : ids) {
            TEAFormatierungEx fx;
            fx.Load(id);
            const TEAFormatierung& rec = *fx.Rec();
            const QString guid = rec.LGUID();
            if (!guidGueltig(guid))
                throw Exception(QStringLiteral("Die Formatierung %1 hat keine gültige GUID.").arg(rec.fCode));
            vorlagenMitnehmen(w, vorlagen, {rec.LBase_GUID(), guid});
            TEAFormatSchreiber text;
            fx.SaveToFile(text, false);
            teilSchreiben(w, w.filePath(QStringLiteral("FMT/") + guid + QStringLiteral(".zip")), {{QStringLiteral("fmt.txt"), text}},
                          {QStringLiteral("[Info]"), QStringLiteral("GUID=") + guid, QStringLiteral("OrigCode=%1").arg(rec.fCode)});
            const int gruppe = int(rec.LFormatGruppe_Nr());
            // Group and code are padded to five digits each, so group 2 with code 15 gives
            // "0000200015", followed by the GUID to keep the key unique.
            formate[QStringLiteral("%1%2").arg(gruppe, 5, 10, QChar(u'0')).arg(rec.fCode, 5, 10, QChar(u'0')) + guid] =
                indexZeile({QString::number(gruppe), guid, rec.LBase_GUID(), QString::number(rec.fBase_Version)}, rec.LBase_Info());
        }
    }
    // Column definitions: each as its text file with its code, in code order.
    std::map<QString, QString> spalten;
    for (int32_t id : spaltendefinitionen) {
        TEAGldAuswDefinition d;
        if (!d.Load(id))
            continue;
        TEAGldAuswertung& a = d.Rec();
        const QString guid = a.LGUID();
        vorlagenMitnehmen(w, vorlagen, {a.LBase_GUID(), guid});
        teilSchreiben(w, w.filePath(QStringLiteral("SPA/") + guid + QStringLiteral(".zip")), {{QStringLiteral("spa.txt"), d.SaveToStrings()}},
                      {QStringLiteral("[Info]"), QStringLiteral("GUID=") + guid, QStringLiteral("OrigCode=%1").arg(a.fCode),
                       QStringLiteral("Bezeichnung=") + a.LBezeichnung()});
        spalten[QStringLiteral("%1").arg(a.fCode, 5, 10, QChar(u'0')) + guid] =
            indexZeile({guid, a.LBase_GUID(), QString::number(a.fBase_Version)}, a.LBase_Info());
    }
    // Walking the maps yields the lines in key order. For gld.info this is the order in which a
    // restore stores the structures.
    QStringList fmt, spa, gld;
    for (const auto& [key, zeile] : formate)
        fmt << zeile;
    for (const auto& [key, zeile] : spalten)
        spa << zeile;
    // The flag is written as -1 or 0, and the restore takes any number other than 0 as set. The
    // info text goes last since only the last field may contain commas.
    for (const auto& [key, e] : sortiert)
        gld << indexZeile({e.art, e.guid, e.baseGuid, e.fix ? QStringLiteral("-1") : QStringLiteral("0"), QString::number(e.version)}, e.info);
    EAFormatDateiSchreiben(w.filePath(QStringLiteral("fmt.info")), fmt);
    EAFormatDateiSchreiben(w.filePath(QStringLiteral("spa.info")), spa);
    EAFormatDateiSchreiben(w.filePath(QStringLiteral("gld.info")), gld);
    // The archive replaces an older one only when it is complete.
    const QString neu = FFileName + QStringLiteral(".neu");
    // A file left over from an interrupted run would otherwise be in the way.
    QFile::remove(neu);
    TEAGliederungSyncMgr::SaveFolderToZIP(tmp.path(), neu);
    // QFile::rename does not replace an existing file, so the old archive has to go first. If it
    // cannot be deleted, the new one is discarded and the old one stays.
    if (QFile::exists(FFileName) && !QFile::remove(FFileName)) {
        QFile::remove(neu);
        throw Exception(QStringLiteral("Datei ") + FFileName + QStringLiteral(" konnte nicht gelöscht werden:") + QStringLiteral("\r\n")
                        + QFile(FFileName).errorString());
    }
    if (!QFile::rename(neu, FFileName))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FFileName));
}

// Runs in three stages: read all parts into memory, copy the template folders, store everything in
// a transaction. Whatever can be malformed should be parsed in the first stage, where an exception
// still leaves the client's records unchanged.
void TEAGliederungBackup::StartRestore(bool vorherLeeren)
{
    FHinweise.clear();
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("BWAbakXXXXXX")));
    if (!tmp.isValid())
        throw Exception(QStringLiteral("Der Arbeitsordner der Sicherung kann nicht angelegt werden."));
    const QDir w(tmp.path());
    entpacke(FFileName, tmp.path());
    if (!w.exists(QStringLiteral("gld.info")))
        throw Exception(QStringLiteral("Die Datei \"%1\" enthält keine Gliederungen (gld.info fehlt).").arg(FFileName));

    // Everything is read and checked before the first write.
    std::vector<TGldEintrag> eintraege;
    for (const QString& z : EAFormatDateiLesen(w.filePath(QStringLiteral("gld.info")))) {
        if (z.trimmed().isEmpty())
            continue;
        // Six fields: kind, GUID, base GUID, fixed flag, version, info. A flag of -1 becomes true;
        // posIndex starts at 0 until the structure's Info.ini supplies it.
        const QStringList f = indexFelder(z, 6);
        TGldEintrag e {f[0], f[1], f[2], zahl(f[3]) != 0, zahl(f[4]), 0, f[5], {}};
        if (!guidGueltig(e.guid))
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(z));
        eintraege.push_back(e);
    }
    struct TBaum {
        QStringList zeilen, eigeneFormate;
        // Points into eintraege, which must therefore neither grow nor be reordered once this list
        // is being filled.
        TGldEintrag* e;
    };
    std::vector<TBaum> baeume;
    for (TGldEintrag& e : eintraege) {
        auto dateien = teilLesen(w, w.filePath(QStringLiteral("GLD/") + e.guid + QStringLiteral(".zip")), QStringLiteral("gld.txt"),
                                 QStringLiteral("OrigRootCode"), e.posIndex);
        // The structure's evaluations, each with its code and GUID; an archive from before
        // evaluations were backed up has none.
        int nr = 0;
        for (const QString& l : dateien[QStringLiteral("auswertungen.txt")]) {
            if (l.trimmed().isEmpty())
                continue;
            const QString stamm = QStringLiteral("A%1").arg(++nr);
            const QStringList f = l.split(u'\t');
            // The text of an evaluation is required, whereas a missing ".zeilen" file merely gives
            // an empty list of rows.
            if (f.size() < 2 || !guidGueltig(f[1]) || dateien[stamm + QStringLiteral(".txt")].isEmpty())
                throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(l));
            e.auswertungen.push_back({zahl(f[0]), f[1], dateien[stamm + QStringLiteral(".txt")], dateien[stamm + QStringLiteral(".zeilen")]});
        }
        baeume.push_back({dateien[QStringLiteral("gld.txt")], dateien[QStringLiteral("eigeneFormate.txt")], &e});
    }

    // Format sets: an archive from before they were backed up has no index of them.
    struct TFmtEintrag {
        // The code is not part of fmt.info; teilLesen fetches it from the OrigCode line of the
        // set's own description.
        int gruppe = 0, code = 0, version = 0;
        QString guid, baseGuid, info;
        QStringList zeilen;
    };
    std::vector<TFmtEintrag> formate;
    if (w.exists(QStringLiteral("fmt.info")))
        for (const QString& z : EAFormatDateiLesen(w.filePath(QStringLiteral("fmt.info")))) {
            if (z.trimmed().isEmpty())
                continue;
            const QStringList f = indexFelder(z, 5);
            TFmtEintrag e {zahl(f[0]), 0, zahl(f[3]), f[1], f[2], f[4], {}};
            if (!guidGueltig(e.guid))
                throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(z));
            // teilLesen returns a temporary map and writes the code into e.code through the
            // reference. The text is copied out before the map is destroyed at the end of the
            // statement.
            e.zeilen = teilLesen(w, w.filePath(QStringLiteral("FMT/") + e.guid + QStringLiteral(".zip")), QStringLiteral("fmt.txt"),
                                 QStringLiteral("OrigCode"), e.code)[QStringLiteral("fmt.txt")];
            formate.push_back(std::move(e));
        }
    // Column definitions and the template links of the other evaluations.
    struct TSpaEintrag {
        TBasisEintrag basis;
        int code = 0;
        QStringList zeilen;
    };
    std::vector<TSpaEintrag> spalten;
    for (const TBasisEintrag& b : basisIndex(w, QStringLiteral("spa.info"))) {
        TSpaEintrag e {b, 0, {}};
        e.zeilen = teilLesen(w, w.filePath(QStringLiteral("SPA/") + b.guid + QStringLiteral(".zip")), QStringLiteral("spa.txt"),
                             QStringLiteral("OrigCode"), e.code)[QStringLiteral("spa.txt")];
        spalten.push_back(std::move(e));
    }
    // Needed only in the last step of the transaction, but read here so that a bad line is noticed
    // before anything is written.
    const std::vector<TBasisEintrag> auswertungen = basisIndex(w, QStringLiteral("ausw.info"));

    // Only the template folders the index names come in, and none replaces one that exists.
    QSet<QString> genannt;
    // Stores the names in the form used for the folders, without braces and in upper case, to
    // match the comparison with d.toUpper() below.
    auto nennen = [&](const QString& g) {
        if (!g.isEmpty())
            genannt.insert(ordnerName(g).toUpper());
    };
    for (const TGldEintrag& e : eintraege)
        for (const QString& g : {e.guid, e.baseGuid})
            nennen(g);
    for (const TFmtEintrag& e : formate)
        for (const QString& g : {e.guid, e.baseGuid})
            nennen(g);
    for (const TSpaEintrag& e : spalten)
        for (const QString& g : {e.basis.guid, e.basis.baseGuid})
            nennen(g);
    const QDir fb(w.filePath(QStringLiteral("FBGLBGLD")));
    if (fb.exists()) {
        const QString ziel = userVorlagen(true);
        const QString std = OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBSTDGLD"));
        for (const QString& d : fb.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!genannt.contains(d.toUpper()))
                continue;
            // A folder is skipped if the user's templates or the standard templates already have
            // one of that name. std is empty when there is no standard folder, and then only the
            // user's side counts.
            if (!OrdnerOhneGrossKlein(ziel, d).isEmpty() || (!std.isEmpty() && !OrdnerOhneGrossKlein(std, d).isEmpty()))
                continue;
            // Copied ahead of the transaction. A repeated restore finds the folder in place and
            // skips it.
            kopiereOrdner(fb.filePath(d), QDir(ziel).filePath(d));
        }
    }

    // Format sets first, then the column definitions and the structures in their order (basis
    // first), each read from its text only when what it refers to is stored; then the
    // evaluations of the structures. All in one transaction.
    RunInTransaction([&] {
        if (vorherLeeren)
            EAGliederungHelper::LoescheAlleBWADaten();
        // Each format set with the code, GUID and template links it had when it was saved.
        for (const TFmtEintrag& e : formate) {
            TEAFormatierungEx fx;
            fx.New(TEAFormatgruppe(e.gruppe));
            TEAFormatLeser leser(e.zeilen);
            fx.LoadFromFile(leser);
            TEAFormatierung& r = *fx.Rec();
            // Group, code, GUID and template links are set after LoadFromFile, so the values of
            // the archive's index and description win over anything the text may have set.
            r.SFormatGruppe_Nr(TEAFormatgruppe(e.gruppe));
            r.fCode = e.code;
            r.SGUID(e.guid);
            r.SBase_GUID(e.baseGuid);
            r.fBase_Version = e.version;
            r.SBase_Info(e.info);
            fx.Save();
        }
        for (const TSpaEintrag& e : spalten) {
            TEAGldAuswDefinition d;
            // InitSpaltendefinition precedes the loading of the text, and the identity is assigned
            // afterwards so that the saved code and GUID are the ones kept.
            d.New();
            d.InitSpaltendefinition();
            d.LoadFromStrings(e.zeilen);
            TEAGldAuswertung& a = d.Rec();
            a.fCode = e.code;
            a.SGUID(e.basis.guid);
            a.SBase_GUID(e.basis.baseGuid);
            a.fBase_Version = e.basis.version;
            a.SBase_Info(e.basis.info);
            d.Save();
        }
        // Both are keyed by the upper-case GUID from gld.info, and lookups must convert to upper
        // case too. roots gives the new record ID, rootCodes the position.
        QHash<QString, int32_t> roots;
        QHash<QString, int32_t> rootCodes;
        for (auto& [zeilen, eigene, e] : baeume) {
            TEAGliederungEx tree;
            tree.LoadFromStrings(zeilen, false);
            // Has to come before Speichern, which stores the links from the lines to their new
            // format sets.
            eigeneFormateAusText(tree, eigene);
            // The text form does not carry the deleted-lines group's mark; it is the group of
            // that name at the end of the root's groups.
            const auto gruppen = tree.Lebende();
            // Only the last group is looked at, so a group of the same name further up keeps its
            // position.
            if (!gruppen.empty() && gruppen.back()->Rec().LBezeichnung() == QStringLiteral("Gelöschte"))
                gruppen.back()->Rec().fPosIndex = kGeloeschtePosIndex;
            TEAGldZeile& r = tree.Rec();
            r.SArt_Nr(EAGliederungArtAusCode(e->art));
            r.SRoot_Base_GUID(e->baseGuid);
            r.fRoot_Base_Fix = e->fix;
            r.fBase_Version = e->version;
            r.SBase_Info(e->info);
            r.fPosIndex = e->posIndex;
            tree.SucheFehlendeKonten(false);
            tree.Speichern();
            // The ID is taken after Speichern, when the structure has been stored.
            roots.insert(e->guid.toUpper(), tree.Rec().fID);
            rootCodes.insert(e->guid.toUpper(), e->posIndex);
        }
        // A separate pass, because the rows of an evaluation may refer to any structure of the
        // archive, also to one stored after its own. roots has to be complete first.
        for (const TBaum& b : baeume)
            for (const TAuswEintrag& a : b.e->auswertungen) {
                TEAGldAuswDefinition d;
                d.New();
                TEAGldAuswertung& r = d.Rec();
                r.fEAGliederung_ID = roots.value(b.e->guid.toUpper());
                r.fEAGliederung_Code = rootCodes.value(b.e->guid.toUpper());
                r.fCode = a.code;
                r.SGUID(a.guid);
                d.LoadFromStrings(a.text);
                // Rows follow the main text and are resolved through roots; the base GUID, version
                // and info of the evaluation are filled in by the next loop.
                zeilenAusText(d, a.zeilen, roots);
                d.Save();
            }
        // The template links of the evaluations, found by GUID; a GUID not found changes nothing.
        for (const TBasisEintrag& b : auswertungen) {
            TEAGldAuswertung a;
            a.GetPB()->SetStatusFilter({4, 9});
            // Stops at the matching record with status 0; a walk that ends without a match leaves
            // another status, which the test below uses. The evaluations restored above are
            // already stored and can be found here.
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                if (a.LGUID() == b.guid)
                    break;
            if (a.GetPB()->status() != 0)
                continue;
            // The filter served the search; it is emptied so that the update runs without it.
            a.GetPB()->SetStatusFilter({});
            a.SBase_GUID(b.baseGuid);
            a.fBase_Version = b.version;
            a.SBase_Info(b.info);
            a.GetPB()->Update();
        }
    });
}
