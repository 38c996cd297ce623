/*
 * Keeps a client's account structures and format sets in step with template folders on disk, each
 * of which is described by the [Info] section of its Info.ini. A sync manager reads the user,
 * standard and extra folders once when it is built; its searches then follow the GUID links
 * between templates to find a match or a successor. On that rest the moves to better templates,
 * which load, merge and save records, and the import, which turns a template into a new numbered
 * structure. The update run at the end of the chain moves existing records on, imports the basis
 * first and the other kinds after it, then moves records on again if something was imported. The
 * manager carries state between these steps: the template list, the GUIDs in use, the client's
 * basis template and a count of writes.
 */
#include "app/structures/StdGliederungen.h"

#include "app/structures/FEAGldSyncAuswahl.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "app/services/ProtokollBroadcast.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>
#include <set>

namespace {

// The "Info" section of an Info.ini in Windows-1252.
QHash<QString, QString> leseInfoIni(const QString& datei)
{
    // Keys are stored trimmed and in lower case, so lookups must use lower-case names. When a key
    // occurs twice, the later line replaces the earlier one.
    QHash<QString, QString> r;
    bool info = false;
    for (const QString& roh : EAFormatDateiLesen(datei)) {
        const QString l = roh.trimmed();
        // Each bracketed line switches the section, so keys of other sections are passed over even
        // if they bear the same name.
        if (l.startsWith(u'[')) {
            info = l.compare(QLatin1String("[Info]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype gleich = l.indexOf(u'=');
        // Lines without "=" or with nothing before it are skipped. The first "=" splits the line,
        // so a value may itself contain more: "Info=a=b" gives "info" with "a=b".
        if (info && gleich > 0)
            r.insert(l.left(gleich).trimmed().toLower(), l.mid(gleich + 1).trimmed());
    }
    return r;
}

// A key that is absent arrives as an empty string and counts as false.
bool iniBool(const QString& s) { return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// Returns the key in its own case, so callers compare it without regard to case. Blank lines and
// plain section headings give an empty key, by which the writer below leaves them alone.
QString iniSchluessel(const QString& zeile)
{
    const qsizetype gleich = zeile.indexOf(u'=');
    return gleich > 0 ? zeile.left(gleich).trimmed() : QString();
}

// The folder's Info.ini, whatever the case of its name; empty without one.
QString infoIniIn(const QString& ordner)
{
    for (const QString& f : QDir(ordner).entryList(QDir::Files))
        if (f.compare(QLatin1String("Info.ini"), Qt::CaseInsensitive) == 0)
            return QDir(ordner).filePath(f);
    return QString();
}

} // namespace

// Changes the [Info] section in place and keeps the other lines and their order. The entries of
// "werte" are whole lines such as "Version=3", while "entfernen" holds bare keys. Without an
// Info.ini a new one is written.
void EAGldInfoIniSchreiben(const QString& ordner, const QStringList& werte, const QStringList& entfernen)
{
    QString datei = infoIniIn(ordner);
    if (datei.isEmpty())
        datei = QDir(ordner).filePath(QStringLiteral("Info.ini"));
    QStringList zeilen = QFileInfo::exists(datei) ? EAFormatDateiLesen(datei) : QStringList();
    // "beginn" is the index of the [Info] heading and "ende" the index just past its last line:
    // the next heading, or the end of the file.
    qsizetype beginn = -1;
    qsizetype ende = zeilen.size();
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString l = zeilen[i].trimmed();
        if (!l.startsWith(u'['))
            continue;
        if (beginn >= 0) {
            ende = i;
            break;
        }
        if (l.compare(QLatin1String("[Info]"), Qt::CaseInsensitive) == 0)
            beginn = i;
    }
    // Without the section the heading is appended, and "ende" moves behind it so that the loop
    // below finds an empty section.
    if (beginn < 0) {
        beginn = zeilen.size();
        zeilen << QStringLiteral("[Info]");
        ende = zeilen.size();
    }
    QList<bool> geschrieben(werte.size(), false);
    // Walking backwards lets a line be removed without shifting those still to be visited. It also
    // means that of two lines with the same key the last is replaced, which is the one the reader
    // keeps.
    for (qsizetype i = ende - 1; i > beginn; --i) {
        const QString k = iniSchluessel(zeilen[i]);
        if (k.isEmpty())
            continue;
        // Removal is tested before replacement: a key named in both lists loses its old lines here
        // and is added anew below.
        if (entfernen.contains(k, Qt::CaseInsensitive)) {
            zeilen.removeAt(i);
            --ende;
            continue;
        }
        for (qsizetype j = 0; j < werte.size(); ++j)
            if (!geschrieben[j] && iniSchluessel(werte[j]).compare(k, Qt::CaseInsensitive) == 0) {
                zeilen[i] = werte[j];
                geschrieben[j] = true;
                break;
            }
    }
    // New keys follow the section's last line, before the blank lines that part it from the next.
    qsizetype platz = ende;
    // With "[Info]", "a=1", an empty line and "[X]", "ende" is 3 and "platz" drops to 2, so new
    // keys land right after "a=1". The heading itself is the lower limit.
    while (platz > beginn + 1 && zeilen[platz - 1].trimmed().isEmpty())
        --platz;
    for (qsizetype j = 0; j < werte.size(); ++j)
        if (!geschrieben[j])
            zeilen.insert(platz++, werte[j]);
    EAFormatDateiSchreiben(datei, zeilen);
}

// Adds the standard mark to installed template folders whose delivered counterpart carries it, and
// returns how many were marked. Folders already marked are passed over, so a repeated run does not
// count them again.
int StdGliederungen::StandardMarkenNachtragen(const QString& geliefertImport, const QString& installiertImport)
{
    const QString geliefert = OrdnerOhneGrossKlein(geliefertImport, QStringLiteral("FBSTDGLD"));
    const QString installiert = OrdnerOhneGrossKlein(installiertImport, QStringLiteral("FBSTDGLD"));
    if (geliefert.isEmpty() || installiert.isEmpty())
        return 0;
    int n = 0;
    for (const QString& e : QDir(geliefert).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        TEAGldSyncItem vorlage, bestehend;
        if (!EAGldSyncItemLesen(QDir(geliefert).filePath(e), true, vorlage) || !vorlage.Markiert)
            continue;
        const QString ordner = OrdnerOhneGrossKlein(installiert, e);
        // Only the same template gets the mark: a folder the user filled with another one stays his.
        if (ordner.isEmpty() || !EAGldSyncItemLesen(ordner, true, bestehend) || bestehend.Markiert
            || bestehend.GUID.trimmed().compare(vorlage.GUID.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // Writes to the folder the item was read from, which is the "Main" subfolder where there
        // is one, so the mark lands in the same Info.ini that was just checked.
        EAGldInfoIniSchreiben(bestehend.Ordner, {QStringLiteral("IstStandard=") + EAGldStandardMarke(bestehend.GUID)});
        ++n;
    }
    return n;
}

// Finds a direct subfolder by name whatever its case, also on file systems that tell case apart.
// An empty result means not found, and callers can pass it on as the next base.
QString OrdnerOhneGrossKlein(const QString& basis, const QString& name)
{
    // QDir takes an empty path as the working directory, so without this test a folder that was
    // not found would lead to a search there.
    if (basis.isEmpty())
        return QString();
    const QDir d(basis);
    for (const QString& e : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return QString();
}

// Creates the common "FBGlbGld" folder if needed but not the template's own folder, whose path is
// merely built: "{AB-1}" gives ".../FBGlbGld/AB-1".
QString BenutzerVorlagenOrdner(const QString& guid)
{
    QString basis = OrdnerOhneGrossKlein(ProgImportOrdnerUSR, QStringLiteral("FBGlbGld"));
    if (basis.isEmpty()) {
        basis = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("FBGlbGld"));
        QDir().mkpath(basis);
    }
    return QDir(basis).filePath(QString(guid).remove(u'{').remove(u'}'));
}

TEAGliederungSyncMgr::TEAGliederungSyncMgr()
{
    // The reading order sets the priority, because the searches take the first match in the list:
    // user templates come before standard ones, and those of the extra folder last.
    leseOrdner(OrdnerOhneGrossKlein(ProgImportOrdnerUSR, QStringLiteral("FBGlbGld")), false);
    leseOrdner(OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBSTDGLD")), true);
    if (!ZusatzOrdner().isEmpty())
        leseOrdner(ZusatzOrdner(), false);
}

// Shared by the whole process and read in the constructor, so a folder set later reaches only
// managers built after that.
QString& TEAGliederungSyncMgr::ZusatzOrdner()
{
    static QString ordner;
    return ordner;
}

// Derives the mark from the GUID alone: the first 24 hex digits of a SHA-256 hash in upper case.
// Trimming and upper-casing the GUID first makes its spelling in the file irrelevant.
QString EAGldStandardMarke(const QString& guid)
{
    const QByteArray h = QCryptographicHash::hash((QStringLiteral("FBSTDGLD") + guid.trimmed().toUpper()).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex().left(24)).toUpper();
}

// Fills "it" from the folder's Info.ini. False means no Info.ini, in which case "it" stays as it
// was, or no GUID, in which case the other fields are already filled.
bool EAGldSyncItemLesen(const QString& ordner, bool standard, TEAGldSyncItem& it)
{
    QString sub = ordner;
    // A "Main" subfolder takes precedence over the folder itself, and from here on Ordner points
    // to it, so later reads of gld.txt happen there as well.
    const QString main = OrdnerOhneGrossKlein(sub, QStringLiteral("Main"));
    if (!main.isEmpty())
        sub = main;
    const QString ini = infoIniIn(sub);
    if (ini.isEmpty())
        return false;
    const auto w = leseInfoIni(ini);
    it = TEAGldSyncItem();
    it.GUID = w.value(QStringLiteral("guid"));
    it.BasisgliederungGUID = w.value(QStringLiteral("basisgliederungguid"));
    it.Bezeichnung = w.value(QStringLiteral("bezeichnung"));
    it.Info = w.value(QStringLiteral("info"));
    // Four codes stand for things other than structures and set Art. Any other code leaves Art at
    // its default and is taken as the kind of structure in GldArt.
    const QString art = w.value(QStringLiteral("art"));
    if (art == QLatin1String("FMTR"))
        it.Art = egsFormatierungReihe;
    else if (art == QLatin1String("FMTS"))
        it.Art = egsFormatierungSpalte;
    else if (art == QLatin1String("SPA"))
        it.Art = egsSpaltendefinition;
    else if (art == QLatin1String("ST"))
        it.Art = egsStammdaten;
    else
        it.GldArt = EAGliederungArtAusCode(art);
    it.BasisGUID = w.value(QStringLiteral("basisguid"));
    it.OrigRootCode = w.value(QStringLiteral("origrootcode")).toInt();
    it.OrigMandant = w.value(QStringLiteral("mandant"));
    it.GeandertVon = w.value(QStringLiteral("geaendertvon"));
    // The first ten characters are the date, so a time behind it is ignored: "05.03.2020 14:10" is
    // read as 5 March 2020. Text that does not fit gives an invalid date.
    it.AenderungsDatum = QDate::fromString(w.value(QStringLiteral("aenderungsdatum")).left(10), QStringLiteral("dd.MM.yyyy"));
    it.NurKore = iniBool(w.value(QStringLiteral("nurkore")));
    it.Version = w.value(QStringLiteral("version")).toInt();
    it.IstHauptGld = iniBool(w.value(QStringLiteral("isthauptgld")));
    it.Standard = standard;
    // The mark has to match exactly, in upper case, and an item without a GUID can't be marked.
    it.Markiert = !it.GUID.isEmpty() && w.value(QStringLiteral("iststandard")) == EAGldStandardMarke(it.GUID);
    it.Ordner = sub;
    return !it.GUID.isEmpty();
}

void TEAGliederungSyncMgr::leseOrdner(const QString& ordner, bool standard)
{
    if (ordner.isEmpty())
        return;
    const QDir d(ordner);
    for (const QString& e : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        TEAGldSyncItem it;
        // Mark and place must agree: a marked template in a user folder is left out, and so is an
        // unmarked one in the standard folder.
        if (EAGldSyncItemLesen(d.filePath(e), standard, it) && it.Markiert == standard)
            fListe.push_back(it);
    }
}

// Searches in two stages: for the requested basis along the derived templates, then for the GUID
// whatever its basis. The result points into the manager's list and must not outlive the manager.
// Its GUID may differ from the requested one, because a derived template can be returned.
const TEAGldSyncItem* TEAGliederungSyncMgr::FindItemByGUID(const QString& guid, const QString& basisGldGUID, bool nurHauptGld) const
{
    QSet<QString> pfad;
    if (const TEAGldSyncItem* it = findeItem(guid, basisGldGUID, nurHauptGld, pfad))
        return it;
    // Callers that name a basis still take the template made for another one.
    for (const TEAGldSyncItem& it : fListe)
        if (it.GUID == guid && (!nurHauptGld || it.IstHauptGld))
            return &it;
    return nullptr;
}

// Takes a direct hit first, otherwise searches depth-first through the templates that name this
// GUID as their BasisGUID. Example: A was made for basis Y, and B with BasisGUID A for basis X;
// asking for A with basis X returns B. An empty basis fits any template.
const TEAGldSyncItem* TEAGliederungSyncMgr::findeItem(const QString& guid, const QString& basisGldGUID, bool nurHauptGld, QSet<QString>& pfad) const
{
    const auto haupt = [nurHauptGld](const TEAGldSyncItem& it) { return !nurHauptGld || it.IstHauptGld; };
    for (const TEAGldSyncItem& it : fListe)
        if (it.GUID == guid && (basisGldGUID.isEmpty() || it.BasisgliederungGUID == basisGldGUID) && haupt(it))
            return &it;
    // A template derived from it, for this basis or, along the chain, for the basis templates
    // this one was made for. A chain that comes back to a template already on the way ends there.
    pfad.insert(guid);
    const TEAGldSyncItem* r = nullptr;
    for (const TEAGldSyncItem& s : fListe) {
        if (s.BasisGUID != guid || s.GUID == guid || !haupt(s) || pfad.contains(s.GUID))
            continue;
        r = findeItem(s.GUID, basisGldGUID, nurHauptGld, pfad);
        // If nothing fits the requested basis, the search is repeated for the basis that one was
        // made for, and so on up the chain. The set holds the bases already tried, so two that
        // name each other end the loop.
        QSet<QString> versucht {basisGldGUID};
        for (QString b = basisGldGUID; !r && !b.isEmpty();) {
            const auto bi = std::find_if(fListe.begin(), fListe.end(), [&](const TEAGldSyncItem& i) { return i.GUID == b; });
            if (bi == fListe.end() || bi->BasisgliederungGUID.isEmpty() || versucht.contains(bi->BasisgliederungGUID))
                break;
            b = bi->BasisgliederungGUID;
            versucht.insert(b);
            r = findeItem(s.GUID, b, nurHauptGld, pfad);
        }
        if (r)
            break;
    }
    // The set holds only the current path, so the GUID is taken out again and another branch may
    // still pass through this template.
    pfad.remove(guid);
    return r;
}

// Walks forward from template to derived template and returns the last one reached: with B derived
// from A and C from B, A gives C. Null means that nothing was derived from it. Where several
// derive from the same template, the first in list order wins.
const TEAGldSyncItem* TEAGliederungSyncMgr::FindSuccessor(const QString& guid, const QString& basisGldGUID, bool nurHauptGld) const
{
    const TEAGldSyncItem* letzter = nullptr;
    QSet<QString> gesehen {guid};
    for (QString such = guid;;) {
        const auto it = std::find_if(fListe.begin(), fListe.end(), [&](const TEAGldSyncItem& i) {
            return i.BasisGUID == such && i.GUID != such && (!nurHauptGld || i.IstHauptGld)
                   && (basisGldGUID.isEmpty() || i.BasisgliederungGUID == basisGldGUID);
        });
        // A chain that comes back to a template already passed ends there.
        if (it == fListe.end() || gesehen.contains(it->GUID))
            return letzter;
        letzter = &*it;
        gesehen.insert(it->GUID);
        such = it->GUID;
    }
}

// Hooks for the evaluations and column definitions that belong to form layouts, one set for the
// whole process. A hook may be unset, so the code here tests it before calling.
TEAGldLayoutAuswertungen& LayoutAuswertungen()
{
    static TEAGldLayoutAuswertungen h;
    return h;
}

namespace {

// A basis, a structure fixed to its base and one without a base have no better template.
bool ohneBessereVorlage(const TEAGldZeile& root)
{
    return root.LArt_Nr() == gtBasis || root.fRoot_Base_Fix || root.LRoot_Base_GUID().isEmpty();
}

} // namespace

// Null means the structure stays on its template. The record's own flags are tested before the
// client's basis template is asked for, which saves that database read for structures that can't
// move.
const TEAGldSyncItem* TEAGliederungSyncMgr::bessereVorlage(const TEAGldZeile& root, bool nurHauptGld) const
{
    const QString guid = root.LRoot_Base_GUID();
    if (ohneBessereVorlage(root))
        return nullptr;
    const TEAGldSyncItem* n = FindSuccessor(guid, clientBasisTemplate(), nurHauptGld);
    return n && n->GUID != guid ? n : nullptr;
}

bool TEAGliederungSyncMgr::HatBessereVorlage(const TEAGliederungEx& root, bool nurHauptGld) const
{
    return bessereVorlage(root.Rec(), nurHauptGld) != nullptr;
}

// Counts templates from the user and extra folders only. The update run uses it to decide which
// structures are written back as templates.
bool TEAGliederungSyncMgr::IstVorbild(const QString& guid) const
{
    return !guid.isEmpty() && std::any_of(fListe.begin(), fListe.end(), [&](const TEAGldSyncItem& i) {
        return !i.Standard && i.GUID.compare(guid, Qt::CaseInsensitive) == 0;
    });
}

// A basis may go out at any time; the other kinds need the client's basis number 1 to be among the
// templates first, since they refer to it. Without a basis number 1 the GUID stays empty and the
// exception is raised too.
void TEAGliederungSyncMgr::CheckExportAllowed(const TEAGliederungEx& root) const
{
    if (root.Art() == gtBasis)
        return;
    QString basis;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtBasis && r.nummer == 1)
            basis = r.guid;
    const bool alsVorbild = !basis.isEmpty() && std::any_of(fListe.begin(), fListe.end(), [&](const TEAGldSyncItem& i) {
        return i.GUID.compare(basis, Qt::CaseInsensitive) == 0;
    });
    if (!alsVorbild)
        throw Exception(QStringLiteral("Es muss zuerst die Basisgliederung als Vorbild zur Verfügung gestellt werden!"));
}

QString TEAGliederungSyncMgr::StandardOrdner(const QString& guid) const
{
    if (guid.isEmpty())
        return QString();
    for (const TEAGldSyncItem& i : fListe)
        if (i.Standard && i.GUID.compare(guid, Qt::CaseInsensitive) == 0)
            return i.Ordner;
    // A standard folder that did not make it into the list, for example because its mark is
    // absent, is still found by its name, the GUID without braces.
    const QString standard = OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBSTDGLD"));
    return standard.isEmpty() ? QString() : OrdnerOhneGrossKlein(standard, QString(guid).remove(u'{').remove(u'}'));
}

// Raises when the GUID has a standard folder and the user is not an internal administrator. An
// empty GUID has no such folder and passes.
void TEAGliederungSyncMgr::CheckStandardAllowed(const QString& guid) const
{
    if (!InternerAdmin && !StandardOrdner(guid).isEmpty())
        throw Exception(QStringLiteral("Nur \"interne\" Administratoren dürfen Std. Gliederungsvorlagen/Formatierung/usw. speichern!"));
}

// Gives 0 when no template is found, so a caller asking whether the template is newer than its
// record gets no for any version from 0 up.
int TEAGliederungSyncMgr::ReadVersion(const QString& guid) const
{
    const TEAGldSyncItem* item = guid.isEmpty() ? nullptr : FindItemByGUID(guid, clientBasisTemplate(), false);
    return item ? item->Version : 0;
}

// True says that a successor exists; with onlyCheck nothing is loaded or written. The record is
// passed by value of its row, and the tree is loaded afresh by its ID.
bool TEAGliederungSyncMgr::UpdateTreeToBetterBase(const TEAGldZeile& root, bool nurHauptGld, bool onlyCheck)
{
    const TEAGldSyncItem* n = bessereVorlage(root, nurHauptGld);
    if (!n)
        return false;
    if (onlyCheck)
        return true;
    const bool layout = root.LArt_Nr() == gtAuswertung;
    const TEAGldLayoutAuswertungen& auswertungen = LayoutAuswertungen();
    // Both hooks are required before anything changes, because the old evaluations are removed
    // before the merge and the new ones matched after the save.
    if (layout && (!auswertungen.AlteEntfernen || !auswertungen.Abgleichen)) {
        ProtokollLogMeldung(QStringLiteral("\"Formularlayout auf neueres Vorbild umstellen\" ist in dieser Version noch nicht verfügbar."));
        return true;
    }
    TEAGliederungEx tree;
    // Must be set before loading: otherwise the load would merge the old template in before the
    // root names the successor.
    tree.NoSyncAfterLoad = true;
    if (!tree.LadenID(root.fID))
        return false;
    RunInTransaction([&] {
        if (layout)
            auswertungen.AlteEntfernen(tree);
        tree.Rec().SRoot_Base_GUID(n->GUID);
        // The version counted for the old template. At 0 the record stands behind any positive
        // version of the successor.
        tree.Rec().fBase_Version = 0;
        tree.SyncIt(true);
        // The template's root names the template it came from; the structure names the successor.
        tree.Rec().SRoot_Base_GUID(n->GUID);
        tree.Speichern();
        fSchreibvorgaenge += tree.LetzteSchreibvorgaenge();
        if (layout)
            auswertungen.Abgleichen(tree);
    });
    return true;
}

// Moves a format set to its template's successor, or takes over a newer version of the same
// template. True is returned for the first case only, so a pure refresh does not count as a move.
bool TEAGliederungSyncMgr::UpdateFmtToBetterBase(int32_t formatID, bool onlyCheck)
{
    TEAFormatierung r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(formatID);
    r.GetPB()->Curr();
    const QString guid = r.GetPB()->status() == 0 ? r.LBase_GUID().trimmed() : QString();
    if (guid.isEmpty())
        return false;
    const TEAGldSyncItem* n = FindSuccessor(guid, clientBasisTemplate(), false);
    const bool nachfolger = n && n->GUID != guid;
    const TEAGldSyncItem* jetzt = nachfolger ? nullptr : FindItemByGUID(guid, QString(), false);
    // Without a successor the work goes on only if the current template is newer: template version
    // 5 against 3 in the record is loaded and saved, 3 against 3 is not.
    if (onlyCheck || (!nachfolger && (!jetzt || jetzt->Version <= r.fBase_Version)))
        return nachfolger;
    // Loading a derived set takes its template over; a set moving on takes the successor's.
    TEAFormatierungEx ex;
    ex.Load(formatID);
    if (nachfolger) {
        ex.Rec()->SBase_GUID(n->GUID);
        ex.Rec()->fBase_Version = 0;
        ex.SyncIt();
    }
    ex.Save();
    ++fSchreibvorgaenge;
    return nachfolger;
}

int TEAGliederungSyncMgr::UpdateAllFmtToBetterBase()
{
    // The IDs are gathered first, so that records are not saved while the walk over the same table
    // is still running.
    std::vector<int32_t> ids;
    TBaseEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        ids.push_back(f.fID);
    int n = 0;
    for (int32_t id : ids)
        if (UpdateFmtToBetterBase(id, false))
            ++n;
    return n;
}

int TEAGliederungSyncMgr::UpdateAllTreeToBetterBase(bool nurHauptGld)
{
    const auto zweiterLauf = [](TEAGliederungArt a) { return a == gtKennzahlen || a == gtFormeln || a == gtAuswertung; };
    const std::vector<TEAGliederungEx::TRootInfo> roots = TEAGliederungEx::AlleRoots();
    int n = 0;
    // Key figures, formulas and evaluations wait for the second pass, when the other kinds have
    // already moved to their newest templates.
    for (const bool zweiter : {false, true})
        for (const TEAGliederungEx::TRootInfo& r : roots) {
            if (zweiterLauf(r.art) != zweiter)
                continue;
            TBaseEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyID(r.id);
            g.GetPB()->Curr();
            TEAGldZeile z;
            // Copies just the row part of the record, which is what the update needs to decide.
            // Reading the record again here skips a root that is gone since the list was taken.
            static_cast<TBaseEAGliederungRow&>(z) = static_cast<const TBaseEAGliederungRow&>(g);
            if (g.GetPB()->status() == 0 && UpdateTreeToBetterBase(z, nurHauptGld, false))
                ++n;
        }
    return n;
}

void TEAGliederungSyncMgr::SetBaseFixIfBetterBase(TEAGliederungEx& root)
{
    // Decided without the templates: their folders are not read for it.
    if (ohneBessereVorlage(root.Rec()))
        return;
    TEAGliederungSyncMgr mgr;
    if (!mgr.HatBessereVorlage(root, false))
        return;
    // Set in memory; saving is up to the caller. Once the flag is stored, the structure counts as
    // having no better template, and the update runs leave it where it is.
    root.Rec().fRoot_Base_Fix = true;
    const TEAGldSyncItem* jetzt = mgr.FindItemByGUID(root.Rec().LRoot_Base_GUID(), mgr.clientBasisTemplate(), false);
    root.VorbildInfo = QStringLiteral("Vorbild: (FIX) ") + (jetzt ? jetzt->Info : QString());
}

// Builds the tree from the folder's gld.txt without touching the database. Callers must check for
// null, which means the folder has no such file.
std::unique_ptr<TEAGliederungEx> TEAGliederungSyncMgr::LoadTree(const TEAGldSyncItem& item) const
{
    QString datei;
    for (const QString& f : QDir(item.Ordner).entryList(QDir::Files))
        if (f.compare(QLatin1String("gld.txt"), Qt::CaseInsensitive) == 0)
            datei = QDir(item.Ordner).filePath(f);
    if (datei.isEmpty())
        return nullptr;
    auto root = std::make_unique<TEAGliederungEx>();
    root->LoadFromStrings(EAFormatDateiLesen(datei), false);
    // The template's group of deleted lines is the structure's deleted-lines group again.
    const std::vector<TEAGliederungEx*> oben = root->Lebende();
    if (!oben.empty() && oben.back()->BezeichnungEff() == QStringLiteral("Gelöschte"))
        oben.back()->Rec().fPosIndex = kGeloeschtePosIndex;
    return root;
}

QString TEAGliederungSyncMgr::clientBasisTemplate() const
{
    // Read once per manager; importing a basis forgets it.
    if (fBasisTemplate)
        return *fBasisTemplate;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(gtBasis, 1, true);
    g.GetPB()->Curr();
    // A client without a basis is remembered as an empty string, which the searches take as "any
    // basis". That is why the import of a basis has to reset the value.
    fBasisTemplate = g.GetPB()->status() == 0 ? g.LRoot_Base_GUID() : QString();
    return *fBasisTemplate;
}

// Returns true only when a new structure was saved. False covers a template already in use, one
// not found or of another kind, and a folder without a tree.
bool TEAGliederungSyncMgr::ImportTreeIfMissing(TEAGliederungArt art, const QString& basisGUID, bool nurHauptGld, bool mitVorlagenCode)
{
    // Collected at the first call and kept up to date by the imports below. It holds the
    // structures' own GUIDs and those of their templates, so either one stops a second import.
    if (!fGUIDsGesammelt) {
        fGUIDsGesammelt = true;
        for (const auto& r : TEAGliederungEx::AlleRoots()) {
            fGUIDs.insert(r.guid);
            if (!r.baseGuid.isEmpty())
                fGUIDs.insert(r.baseGuid);
        }
    }
    // Counts calls, not imports, so the progress display moves on even when there is nothing to
    // do.
    ++FAnzahlFuerImport;
    if (fGUIDs.contains(basisGUID))
        return false;
    const TEAGldSyncItem* item = FindItemByGUID(basisGUID, art == gtBasis ? QString() : clientBasisTemplate(), nurHauptGld);
    if (item && art != gtBasis && fGUIDs.contains(item->GUID)) {
        // The template made for the client's basis is there already: a main structure is looked
        // for once more among all templates, and this call does not count.
        if (!nurHauptGld)
            return false;
        // The repeated call raises the counter again: from 5 it goes to 4 here and back to 5
        // there. Passing false for the main flag also ends the recursion after one step.
        --FAnzahlFuerImport;
        return ImportTreeIfMissing(art, basisGUID, false, mitVorlagenCode);
    }
    // The last attempt drops both the basis and the demand for a main structure.
    if (!item)
        item = FindItemByGUID(basisGUID, QString(), false);
    if (!item || item->Art != egsGliederung || item->GldArt != art)
        return false;
    WaitInfo(FAnzahlFuerImport, QStringLiteral("%1/%2 %3").arg(FAnzahlFuerImport).arg(GesAnzahlFuerImport).arg(item->Bezeichnung));
    std::unique_ptr<TEAGliederungEx> root = LoadTree(*item);
    if (!root)
        return false;
    // The structure follows its template: the lines keep the template's GUIDs, the root gets
    // one of its own and names the template.
    root->SetMyGUID(NeueEAGldGUID());
    TEAGldZeile& r = root->Rec();
    r.SArt_Nr(art);
    r.SRoot_Base_GUID(item->GUID);
    r.fBase_Version = item->Version;
    r.SBase_Info(item->Info);
    r.fHatVorbild = true;
    r.fPosIndex = 0;
    // A standard structure becomes number 1; a pulled-in one keeps its template's number, and
    // when that is taken the save numbers it after the kind's highest.
    const int32_t wunsch = mitVorlagenCode ? item->OrigRootCode : 1;
    // A template without a number yields 0 and is treated like one whose number is taken:
    // fPosIndex stays 0.
    bool codeFrei = wunsch > 0;
    for (const auto& i : TEAGliederungEx::AlleRoots())
        if (i.art == art && i.nummer == wunsch)
            codeFrei = false;
    if (codeFrei)
        r.fPosIndex = wunsch;
    std::function<void(TEAGliederungEx*)> markiere = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            k->Rec().fHatVorbild = true;
            markiere(k);
        }
    };
    markiere(root.get());
    // As a new root from its template: a formula collection gets its function groups stored
    // with it, every other kind its fixed groups and missing accounts.
    if (art == gtFormeln)
        root->FormelgruppenBilden();
    else
        root->SucheFehlendeKonten(false);
    root->Speichern();
    fSchreibvorgaenge += root->LetzteSchreibvorgaenge();
    // Entered right after the save, so a later call in the same run for this structure or its
    // template stops at the first test.
    fGUIDs.insert(root->MyGUID());
    fGUIDs.insert(item->GUID);
    if (art == gtBasis)
        fBasisTemplate.reset();
    // A new form layout takes the evaluations its template brings.
    if (art == gtAuswertung) {
        if (LayoutAuswertungen().Abgleichen)
            LayoutAuswertungen().Abgleichen(*root);
        else
            ProtokollLogMeldung(QStringLiteral("Die Auswertungen des Formularlayouts \"%1\" sind in dieser Version noch nicht verfügbar.")
                                    .arg(item->Bezeichnung));
    }
    return true;
}

namespace StdGliederungen {

// Without a readable company record the choice falls on the general basis, as it does for any
// nation code other than "D".
QString BasisVorlageNachNation()
{
    TBaseFirma f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyID(0);
    f.GetPB()->Curr();
    return f.GetPB()->status() == 0 && f.LNation_Code().trimmed() == QLatin1String("D") ? kBasisHGB : kBasisStandard;
}

bool StandardVorlagenImportieren(TEAGliederungSyncMgr& mgr)
{
    bool importiert = false;
    // The other standard templates in their order; the main structures only where the client
    // has none of the kind, the cash-basis ones for a company that keeps cash-basis books.
    std::set<TEAGliederungArt> hauptVorhanden;
    // Taken once before the first import, so structures added below do not change the answers of
    // "fehlt".
    for (const auto& r : TEAGliederungEx::AlleRoots())
        if (r.nummer == 1)
            hauptVorhanden.insert(r.art);
    const auto fehlt = [&](TEAGliederungArt art) { return !hauptVorhanden.count(art); };
    TBaseFirma firma;
    firma.GetPB()->SetStatusFilter({4, 9});
    firma.SetKeyID(0);
    firma.GetPB()->Curr();
    const bool einAus = firma.GetPB()->status() == 0 && firma.fEinAus_Modus;
    const auto importieren = [&](TEAGliederungArt art, const char* guid, bool haupt) {
        // The import stands left of the "||" on purpose: the other way round, one success would
        // keep all later imports from running.
        importiert = mgr.ImportTreeIfMissing(art, QString::fromLatin1(guid), haupt) || importiert;
    };
    const bool ohneGuV = fehlt(gtGuV);
    if (ohneGuV)
        importieren(gtGuV, "{E747B69D-9504-4AEE-883C-7C1C058B89DC}", true);
    if (ohneGuV && einAus) {
        importieren(gtGuV, "{7574427D-F17F-4357-86C5-DDCA8DC00111}", true);
        importieren(gtSaGuV, "{F8D98DAE-C898-4BDB-9075-B54D642BDF5B}", true);
        importieren(gtSaBilanz, "{53E42784-2206-4946-98C8-D649E73F06A1}", true);
    }
    if (fehlt(gtBilanz))
        importieren(gtBilanz, "{0516C928-D5F2-4229-AD7A-407FB61F6FC9}", true);
    if (fehlt(gtFormeln))
        importieren(gtFormeln, "{B21F65B7-88F4-4E05-B648-D958043CD5E9}", true);
    if (fehlt(gtKennzahlen))
        importieren(gtKennzahlen, "{B82692B4-D189-48BA-B305-2E0A0A3AC54E}", true);
    // These are not main structures, so there is no test for the kind as a whole; the import
    // itself passes over GUIDs already in use.
    importieren(gtKennzahlen, "{CB954F13-D84B-4422-A65E-8223979BD80D}", false);
    importieren(gtKennzahlen, "{0BE1C6F9-22DF-4EA8-8202-C19B556EF040}", false);
    static const char* const spaltenDefinitionen[] = {
        "{C0F392B4-5007-462C-8D2C-DD6B9CF3BBE1}", "{4FB748B8-8434-4FA8-B957-686FADACF42F}", "{2E5C90E6-B446-4A31-B680-DF7BCD01671A}",
        "{726E6154-22B2-4F7F-8E43-724C57F52770}", "{3790BB8B-9D24-4986-BDCC-7E85D1B9A3DB}", "{71CB7D5B-363D-4257-8A0B-2A5557D427DD}",
        "{D4F3BB67-93FF-43A5-B205-4EED0F1E24F9}", "{C4416516-48AF-4957-82E3-83E169293F8A}", "{380FE63B-87D2-43F6-97F1-37D92F1C09CD}",
        "{DF4A7114-7ABE-4181-A78C-37D09EA42BA9}", "{602D4248-8CEF-4FB2-9896-C0AFEAD0FC10}", "{805F665A-B630-456E-B4A1-9B3F9EA58B06}",
        "{1C8C44A3-D97E-40D0-8788-EC23864AD303}", "{DFAA46ED-CB95-4976-A11F-732A5302C8C6}"};
    // Column definitions go through a hook and not through the import above, so they count neither
    // in the progress nor in the return value.
    if (const auto& spalten = LayoutAuswertungen().SpaltenDefinitionImportieren) {
        for (const char* guid : spaltenDefinitionen)
            spalten(QString::fromLatin1(guid));
    } else {
        ProtokollLogMeldung(QStringLiteral("Der Import der Standard-Spaltendefinitionen ist in dieser Version noch nicht verfügbar."));
    }
    for (const char* guid : {"{8A595BF0-D563-4237-86FA-F530AE675897}", "{6DC8AD14-992A-477A-A874-6AFFDDF7688E}",
                             "{AC9EFF2A-B6A8-4A1E-B7B7-27D6F93BF943}", "{64ACAF8F-3267-4220-A3D4-EDCDB7A600DE}",
                             "{F7C9B27E-AC85-4810-8571-CD997214C71D}", "{5C384A9A-1C5B-43B0-A88C-585049EB3923}",
                             "{53664DDE-95D0-487E-BA8A-A885B888BBAB}", "{D30544E7-A664-46BD-800A-D4215FDB08FA}",
                             "{5C52339A-C1C0-4088-B448-D61A8D30DF5C}"})
        importieren(gtAuswertung, guid, false);
    if (einAus)
        for (const char* guid : {"{7981F0A2-46E0-436A-9C9D-7B7DA6835BA8}", "{3B05AAF7-C9AA-44D4-8063-D38492A74DD9}",
                                 "{9721935E-8DE4-4989-9CC2-C77603A634EB}"})
            importieren(gtAuswertung, guid, false);
    return importiert;
}

// Returns the number of writes, by which a caller can tell whether anything changed. An empty
// "basisVorlage" asks the user for a basis if the client has none.
int UpdateStdGliederungen(const QString& basisVorlage)
{
    WaitStart();
    // The guard closes the wait display on every way out, including the exception when the
    // selection is cancelled.
    const auto ende = qScopeGuard([] { WaitStop(); });
    TEAGliederungSyncMgr mgr;
    mgr.GesAnzahlFuerImport = 15;
    // Structures whose template has a successor move on before the import, and again after one,
    // so that a structure imported now finds its companions on the newest templates.
    WaitInit(0, 0, QStringLiteral("Update Gliederungen .."));
    mgr.UpdateAllFmtToBetterBase();
    mgr.UpdateAllTreeToBetterBase(false);
    WaitInit(1, mgr.GesAnzahlFuerImport, QStringLiteral("Import Std-Gliederungen .."));
    bool importiert = false;
    bool hatBasis = false;
    for (const auto& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtBasis && r.nummer == 1)
            hatBasis = true;
    // The basis has to come before the other templates, because their search asks for the variant
    // made for the client's basis.
    if (!hatBasis) {
        QString guid = basisVorlage;
        if (guid.isEmpty()) {
            VorbildAuswaehlen(egsGliederung, gtBasis, QString(), guid, false, QString());
            // "-" is the answer for a cancelled selection and ends the whole run; an empty answer
            // falls back to the general basis.
            if (guid == QLatin1String("-"))
                throw ESilentRIViolation(QStringLiteral("Abbruch bei Basisgliederungsauswahl!"));
            if (guid.isEmpty())
                guid = kBasisStandard;
        }
        importiert = mgr.ImportTreeIfMissing(gtBasis, guid, false);
    }
    importiert = StandardVorlagenImportieren(mgr) || importiert;
    if (importiert) {
        WaitInit(0, 0, QStringLiteral("Update Gliederungen .."));
        mgr.UpdateAllFmtToBetterBase();
        mgr.UpdateAllTreeToBetterBase(false);
    }
    int schreibvorgaenge = mgr.Schreibvorgaenge();
    // The second run adds one at most, however many structures it saved: 3 writes before and 4
    // saved here give 4.
    if (AktualisiereBWAGliederungen() > 0)
        ++schreibvorgaenge;
    return schreibvorgaenge;
}

// Works in two passes: first every structure with a newer version of its template is loaded and
// saved, then those among them that serve as user templates are written back. Returns the number
// saved in the first pass.
int AktualisiereBWAGliederungen()
{
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(1, 11, QStringLiteral("Aktualisiere BWA-Gliederungen"));
    const TEAGliederungSyncMgr mgr;
    const TEAGliederungArt arten[] = {gtBasis, gtGuV, gtBilanz, gtFormeln, gtKennzahlen, gtAuswertung};
    const std::vector<TEAGliederungEx::TRootInfo> roots = TEAGliederungEx::AlleRoots();
    std::vector<int32_t> gespeichert;
    // One kind failing leaves the others to their run: its error is shown, its transaction gone.
    const auto jeArt = [](const std::function<void()>& lauf) {
        try {
            lauf();
        } catch (std::exception& e) {
            // The check is needed because an error can also arise outside a transaction. An
            // exception skips the remaining structures of its kind, and the loop goes on with the
            // next kind.
            if (TransactionActive())
                AbortTransaction();
            Application().ShowException(e);
        }
    };
    for (const TEAGliederungArt art : arten) {
        StepIt();
        jeArt([&] {
            for (const TEAGliederungEx::TRootInfo& r : roots) {
                if (r.art != art || r.baseGuid.isEmpty())
                    continue;
                TBaseEAGliederung g;
                g.GetPB()->SetStatusFilter({4, 9});
                g.SetKeyID(r.id);
                g.GetPB()->Curr();
                // Record version 3 against template version 5 goes on to be saved; 5 against 5 is
                // skipped, as is a template not found, which reads as 0.
                if (g.GetPB()->status() != 0 || g.fBase_Version >= mgr.ReadVersion(r.baseGuid))
                    continue;
                // Loading merges the newer template in.
                TEAGliederungEx tree;
                if (!tree.LadenID(r.id))
                    continue;
                tree.Speichern();
                gespeichert.push_back(r.id);
            }
        });
    }
    for (const TEAGliederungArt art : arten) {
        StepIt();
        jeArt([&] {
            for (const TEAGliederungEx::TRootInfo& r : roots) {
                if (r.art != art || std::find(gespeichert.begin(), gespeichert.end(), r.id) == gespeichert.end())
                    continue;
                TEAGliederungEx tree;
                if (!mgr.IstVorbild(r.guid) || !tree.LadenID(r.id))
                    continue;
                // Tested inside the loop, so an unset hook raises only when there is really a
                // template to write back.
                const auto& speichern = LayoutAuswertungen().AlsVorbildMitAuswertungen;
                if (!speichern)
                    throw Exception(QStringLiteral("Das Speichern der Vorlage \"%1\" mit ihren Auswertungen ist in dieser Version noch "
                                                   "nicht verfügbar.")
                                        .arg(tree.BezeichnungEff()));
                speichern(tree);
            }
        });
    }
    return int(gespeichert.size());
}

// Does nothing if the account already stands in any structure, not just in the basis. Otherwise
// the templates are brought up to date and the basis is loaded and saved once.
void KontoEingliedern(int32_t kontoID)
{
    if (kontoID == 0)
        return;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots()) {
        TBaseEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRootIDKontoID(r.id, kontoID);
        z.GetPB()->Curr();
        if (z.GetPB()->status() == 0)
            return;
    }
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(gtBasis, 1, true);
    g.GetPB()->Curr();
    // Stops when there is no basis, or when the template at hand is older than the version the
    // basis was built from. A template not found reads as 0 and stops here too once the basis has
    // a positive version.
    if (g.GetPB()->status() != 0 || TEAGliederungSyncMgr().ReadVersion(g.LRoot_Base_GUID()) < g.fBase_Version)
        return;
    UpdateStdGliederungen();
    // Loading places the account by its template's rules; the save keeps it there.
    TEAGliederungEx basis;
    if (basis.Laden(gtBasis, 1))
        basis.Speichern();
}

} // namespace StdGliederungen
