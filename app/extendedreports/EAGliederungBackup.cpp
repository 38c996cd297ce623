#include "app/extendedreports/EAGliederungBackup.h"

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
#include <initializer_list>
#include <map>

namespace {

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
    return QStringLiteral("B");
}

QString ordnerName(const QString& guid) { return QString(guid).remove(u'{').remove(u'}'); }

QString userVorlagen(bool anlegen)
{
    QString basis = OrdnerOhneGrossKlein(ProgImportOrdnerUSR, QStringLiteral("FBGlbGld"));
    if (basis.isEmpty() && anlegen) {
        basis = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("FBGlbGld"));
        QDir().mkpath(basis);
    }
    return basis;
}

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
    if (rest.size() < 2 || !rest.startsWith(u'"') || !rest.endsWith(u'"'))
        throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(zeile));
    f << rest.mid(1, rest.size() - 2);
    return f;
}
int zahl(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" ist keine gültige Ganzzahl.").arg(text));
    return n;
}

template <class Layout>
int anzahl()
{
    Layout r;
    r.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ++n;
    return n;
}

// The user's template folders of the GUIDs, into the archive's "FBGLBGLD" once each.
void vorlagenMitnehmen(const QDir& w, const QString& vorlagen, std::initializer_list<QString> guids)
{
    for (const QString& g : guids) {
        if (g.isEmpty() || vorlagen.isEmpty())
            continue;
        const QString quelle = OrdnerOhneGrossKlein(vorlagen, ordnerName(g));
        if (!quelle.isEmpty() && !w.exists(QStringLiteral("FBGLBGLD/") + ordnerName(g)))
            kopiereOrdner(quelle, w.filePath(QStringLiteral("FBGLBGLD/") + ordnerName(g)));
    }
}

// One object of the archive: its text file and its description, packed as zipDatei.
void teilSchreiben(const QDir& w, const QString& zipDatei, const QString& textName, const QStringList& text, const QStringList& info)
{
    const QString teil = w.filePath(QStringLiteral("teil"));
    QDir(teil).removeRecursively();
    QDir().mkpath(teil);
    EAFormatDateiSchreiben(QDir(teil).filePath(textName), text);
    EAFormatDateiSchreiben(QDir(teil).filePath(QStringLiteral("Info.ini")), info);
    TEAGliederungSyncMgr::SaveFolderToZIP(teil, zipDatei);
    QDir(teil).removeRecursively();
}

// The text file of one object of the archive and the number its description keeps under
// zahlSchluessel (unchanged when it keeps none); a missing or empty text raises.
QStringList teilLesen(const QDir& w, const QString& zip, const QString& textName, const QString& zahlSchluessel, int& zahlWert)
{
    if (!QFile::exists(zip))
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zip));
    const QString teil = w.filePath(QStringLiteral("teil"));
    QDir(teil).removeRecursively();
    QDir().mkpath(teil);
    entpacke(zip, teil);
    for (const QString& l : EAFormatDateiLesen(QDir(teil).filePath(QStringLiteral("Info.ini"))))
        if (l.startsWith(zahlSchluessel + u'='))
            zahlWert = zahl(l.mid(zahlSchluessel.size() + 1));
    const QString text = QDir(teil).filePath(textName);
    QStringList zeilen = QFile::exists(text) ? EAFormatDateiLesen(text) : QStringList();
    QDir(teil).removeRecursively();
    if (zeilen.isEmpty())
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zip));
    return zeilen;
}

struct TGldEintrag {
    QString art, guid, baseGuid;
    bool fix = false;
    int version = 0, posIndex = 0;
    QString info;
};

} // namespace

void TEAGliederungBackup::AlleLoeschen() { EAGliederungHelper::LoescheAlleBWADaten(); }

void TEAGliederungBackup::StartBackup()
{
    FHinweise.clear();
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("BWAbakXXXXXX")));
    if (!tmp.isValid())
        throw Exception(QStringLiteral("Der Arbeitsordner der Sicherung kann nicht angelegt werden."));
    const QDir w(tmp.path());
    w.mkpath(QStringLiteral("FBGLBGLD"));
    w.mkpath(QStringLiteral("GLD"));
    const QString vorlagen = userVorlagen(false);
    std::map<QString, TGldEintrag> sortiert;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots()) {
        TEAGliederungEx tree;
        tree.NoSyncAfterLoad = true;
        if (!tree.LadenID(r.id))
            continue;
        const TEAGldZeile& rec = tree.Rec();
        const QString guid = tree.MyGUID();
        vorlagenMitnehmen(w, vorlagen, {rec.LRoot_Base_GUID(), guid});
        // The structure as template: its text form and its description.
        teilSchreiben(w, w.filePath(QStringLiteral("GLD/") + guid + QStringLiteral(".zip")), QStringLiteral("gld.txt"), tree.SaveToStrings(),
                      {QStringLiteral("[Info]"), QStringLiteral("Version=%1").arg(rec.fBase_Version), QStringLiteral("GUID=") + guid,
                       QStringLiteral("Bezeichnung=") + rec.LBezeichnung(), QStringLiteral("Art=") + EAGliederungArtCode(tree.Art()),
                       QStringLiteral("OrigRootCode=%1").arg(rec.fPosIndex)});
        const QString key = rangZeichen(tree.Art()) + QStringLiteral("%1").arg(rec.fPosIndex, 5, 10, QChar(u'0'));
        sortiert[key.toUpper() + guid] = {EAGliederungArtCode(tree.Art()), guid, rec.LRoot_Base_GUID(), bool(rec.fRoot_Base_Fix),
                                          rec.fBase_Version, rec.fPosIndex, rec.LBase_Info()};
    }
    // Format sets: each as its exchange file with its code, in group and code order.
    w.mkpath(QStringLiteral("FMT"));
    std::map<QString, QString> formate;
    {
        TEAFormatierung f;
        f.GetPB()->SetStatusFilter({4, 9});
        std::vector<int32_t> ids;
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            ids.push_back(f.fID);
        for (int32_t id : ids) {
            TEAFormatierungEx fx;
            fx.Load(id);
            const TEAFormatierung& rec = *fx.Rec();
            const QString guid = rec.LGUID();
            if (guid.isEmpty() || guid.contains(u'/') || guid.contains(u'\\') || guid.contains(QLatin1String("..")))
                throw Exception(QStringLiteral("Die Formatierung %1 hat keine gültige GUID.").arg(rec.fCode));
            vorlagenMitnehmen(w, vorlagen, {rec.LBase_GUID(), guid});
            TEAFormatSchreiber text;
            fx.SaveToFile(text, false);
            teilSchreiben(w, w.filePath(QStringLiteral("FMT/") + guid + QStringLiteral(".zip")), QStringLiteral("fmt.txt"), text,
                          {QStringLiteral("[Info]"), QStringLiteral("GUID=") + guid, QStringLiteral("OrigCode=%1").arg(rec.fCode)});
            const int gruppe = int(rec.LFormatGruppe_Nr());
            formate[QStringLiteral("%1%2").arg(gruppe, 5, 10, QChar(u'0')).arg(rec.fCode, 5, 10, QChar(u'0')) + guid] =
                indexZeile({QString::number(gruppe), guid, rec.LBase_GUID(), QString::number(rec.fBase_Version)}, rec.LBase_Info());
        }
    }
    QStringList fmt;
    for (const auto& [key, zeile] : formate)
        fmt << zeile;
    EAFormatDateiSchreiben(w.filePath(QStringLiteral("fmt.info")), fmt);
    QStringList gld;
    for (const auto& [key, e] : sortiert)
        gld << indexZeile({e.art, e.guid, e.baseGuid, e.fix ? QStringLiteral("-1") : QStringLiteral("0"), QString::number(e.version)}, e.info);
    EAFormatDateiSchreiben(w.filePath(QStringLiteral("gld.info")), gld);
    // Evaluations have no template archives yet: their index files stay empty and the user is
    // told what the archive lacks.
    for (const char* f : {"spa.info", "ausw.info"})
        EAFormatDateiSchreiben(w.filePath(QString::fromLatin1(f)), {});
    if (anzahl<TBaseEAGldAuswertung>() > 0)
        FHinweise << QStringLiteral("Die Sicherung der Auswertungen ist in dieser Version noch nicht verfügbar.");
    // The archive replaces an older one only when it is complete.
    const QString neu = FFileName + QStringLiteral(".neu");
    QFile::remove(neu);
    TEAGliederungSyncMgr::SaveFolderToZIP(tmp.path(), neu);
    if (QFile::exists(FFileName) && !QFile::remove(FFileName)) {
        QFile::remove(neu);
        throw Exception(QStringLiteral("Datei ") + FFileName + QStringLiteral(" konnte nicht gelöscht werden:") + QStringLiteral("\r\n")
                        + QFile(FFileName).errorString());
    }
    if (!QFile::rename(neu, FFileName))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FFileName));
}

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
        const QStringList f = indexFelder(z, 6);
        TGldEintrag e {f[0], f[1], f[2], zahl(f[3]) != 0, zahl(f[4]), 0, f[5]};
        if (e.guid.contains(u'/') || e.guid.contains(u'\\') || e.guid.contains(QLatin1String("..")))
            throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(z));
        eintraege.push_back(e);
    }
    std::vector<std::pair<QStringList, TGldEintrag>> baeume;
    for (TGldEintrag& e : eintraege) {
        QStringList zeilen = teilLesen(w, w.filePath(QStringLiteral("GLD/") + e.guid + QStringLiteral(".zip")), QStringLiteral("gld.txt"),
                                       QStringLiteral("OrigRootCode"), e.posIndex);
        baeume.emplace_back(std::move(zeilen), e);
    }

    // Format sets: an archive from before they were backed up has no index of them.
    struct TFmtEintrag {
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
            if (e.guid.isEmpty() || e.guid.contains(u'/') || e.guid.contains(u'\\') || e.guid.contains(QLatin1String("..")))
                throw Exception(QStringLiteral("Ungültige Zeile: \"%1\"").arg(z));
            e.zeilen = teilLesen(w, w.filePath(QStringLiteral("FMT/") + e.guid + QStringLiteral(".zip")), QStringLiteral("fmt.txt"),
                                 QStringLiteral("OrigCode"), e.code);
            formate.push_back(std::move(e));
        }

    // Only the template folders the index names come in, and none replaces one that exists.
    QSet<QString> genannt;
    for (const TGldEintrag& e : eintraege)
        for (const QString& g : {e.guid, e.baseGuid})
            if (!g.isEmpty())
                genannt.insert(ordnerName(g).toUpper());
    for (const TFmtEintrag& e : formate)
        for (const QString& g : {e.guid, e.baseGuid})
            if (!g.isEmpty())
                genannt.insert(ordnerName(g).toUpper());
    const QDir fb(w.filePath(QStringLiteral("FBGLBGLD")));
    if (fb.exists()) {
        const QString ziel = userVorlagen(true);
        const QString std = OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBSTDGLD"));
        for (const QString& d : fb.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!genannt.contains(d.toUpper()))
                continue;
            if (!OrdnerOhneGrossKlein(ziel, d).isEmpty() || (!std.isEmpty() && !OrdnerOhneGrossKlein(std, d).isEmpty()))
                continue;
            kopiereOrdner(fb.filePath(d), QDir(ziel).filePath(d));
        }
    }

    // The structures in their order, basis first, all in one transaction: each is read from its
    // text only when the structures before it are stored, so that it finds their lines.
    RunInTransaction([&] {
        if (vorherLeeren)
            EAGliederungHelper::LoescheAlleBWADaten();
        for (auto& [zeilen, e] : baeume) {
            TEAGliederungEx tree;
            tree.LoadFromStrings(zeilen, false);
            // The text form does not carry the deleted-lines group's mark; it is the group of
            // that name at the end of the root's groups.
            const auto gruppen = tree.Lebende();
            if (!gruppen.empty() && gruppen.back()->Rec().LBezeichnung() == QStringLiteral("Gelöschte"))
                gruppen.back()->Rec().fPosIndex = kGeloeschtePosIndex;
            TEAGldZeile& r = tree.Rec();
            r.SArt_Nr(EAGliederungArtAusCode(e.art));
            r.SRoot_Base_GUID(e.baseGuid);
            r.fRoot_Base_Fix = e.fix;
            r.fBase_Version = e.version;
            r.SBase_Info(e.info);
            r.fPosIndex = e.posIndex;
            tree.SucheFehlendeKonten(false);
            tree.Speichern();
        }
        // Each format set with the code, GUID and template links it had when it was saved.
        for (const TFmtEintrag& e : formate) {
            TEAFormatierungEx fx;
            fx.New(TEAFormatgruppe(e.gruppe));
            TEAFormatLeser leser(e.zeilen);
            fx.LoadFromFile(leser);
            TEAFormatierung& r = *fx.Rec();
            r.SFormatGruppe_Nr(TEAFormatgruppe(e.gruppe));
            r.fCode = e.code;
            r.SGUID(e.guid);
            r.SBase_GUID(e.baseGuid);
            r.fBase_Version = e.version;
            r.SBase_Info(e.info);
            fx.Save();
        }
    });
}
