#include "app/services/FDBRuecksichernD.h"

#include "app/services/DBSichern.h"
#include "app/services/FDBSichernD.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

extern TDictionary* dbMandant;

namespace {

const QString RestoreOrdner = QStringLiteral("Restore/");
const QString AltOrdner = QStringLiteral("Restore-Alt/");

class TfmPasswort : public TFormBase {
public:
    explicit TfmPasswort(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmPasswort"));
        auto* grid = new QGridLayout(this);
        auto* lb = new QLabel(QStringLiteral("Passwort:"), this);
        edPasswort = new QLineEdit(this);
        edPasswort->setObjectName(QStringLiteral("edPasswort"));
        edPasswort->setEchoMode(QLineEdit::Password);
        lb->setBuddy(edPasswort);
        nbOk = new QPushButton(QStringLiteral("&OK"), this);
        nbOk->setObjectName(QStringLiteral("nbOk"));
        nbOk->setDefault(true);
        grid->addWidget(lb, 0, 0);
        grid->addWidget(edPasswort, 0, 1);
        grid->addWidget(nbOk, 1, 1, Qt::AlignRight);
        ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    }
    void Create() override
    {
        TFormBase::Create();
        SetCaption(QStringLiteral("Passworteingabe"));
    }
    bool FormShortCut(QKeyEvent* key) override
    {
        if (key->key() == Qt::Key_F12 && key->modifiers() == Qt::NoModifier) {
            SetModalResult(mrOk);
            return true;
        }
        return TFormBase::FormShortCut(key);
    }
    QLineEdit* edPasswort = nullptr;
    QPushButton* nbOk = nullptr;
};

bool entfernen(const QString& ordner) { return !QDir(ordner).exists() || QDir(ordner).removeRecursively(); }

// A swap's neighbour folder removed; one on a database server gives its tables back first, else
// they would stay behind in the database with no folder naming them.
bool nachbarEntfernen(const QString& ordner)
{
    QString fehler;
    if (QDir(ordner).exists() && DBSichernServerOrdner(ordner) && !EngineServerOrdnerLoeschen(ordner, fehler))
        qWarning("Rücksichern: die Tabellen von %s bleiben auf dem Datenbankserver (dbmove orphans): %s",
                 qUtf8Printable(ordner), qUtf8Printable(fehler));
    return entfernen(ordner);
}

// The files below a folder, relative to it.
QStringList relativeDateien(const QString& ordner)
{
    QStringList liste;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        liste << QDir(ordner).relativeFilePath(it.next());
    liste.sort();
    return liste;
}

QString unterordner(const QString& root, const QString& name) { return DBSichernUnterordner(root, name); }

QString inAnfuehrung(const QString& s) { return u'\'' + s + u'\''; }

// The user import folder's template folder of the report structures; empty without an import folder.
QString vorlagenZiel(const QString& archivName)
{
    if (ProgImportOrdnerUSR.trimmed().isEmpty())
        return QString();
    const QString usr = DBSichernOrdner(ProgImportOrdnerUSR);
    const QString da = unterordner(usr, QStringLiteral("FBGLBGLD"));
    return da.isEmpty() ? usr + archivName + u'/' : da;
}

// The restored template folders that go into the user import folder. The folder is shared by
// all clients: an installed folder is replaced only by a restored one of a greater version, so
// an older backup never takes back a newer template; the others are dropped from the unpacked
// tree. An automatic restore (of a received archive) leaves the installation's templates alone.
QList<QPair<QString, QString>> vorlagenPaare(const QString& restore, bool automatisch)
{
    const QString imp = unterordner(restore, QStringLiteral("Import"));
    const QString fb = imp.isEmpty() ? QString() : unterordner(imp, QStringLiteral("FBGLBGLD"));
    if (fb.isEmpty() || automatisch)
        return {};
    const QString ziel = vorlagenZiel(QDir(fb).dirName());
    if (ziel.isEmpty())
        return {};
    for (const QString& d : QDir(fb).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString installiert = unterordner(ziel, d);
        const QString infoAlt = installiert + QStringLiteral("Info.ini");
        const QString infoNeu = fb + d + QStringLiteral("/Info.ini");
        if (installiert.isEmpty())
            continue;
        if (QFileInfo(infoAlt).isFile() && QFileInfo(infoNeu).isFile()
            && TIniFile(infoNeu).ReadInteger(QStringLiteral("Info"), QStringLiteral("Version"), 0)
                   <= TIniFile(infoAlt).ReadInteger(QStringLiteral("Info"), QStringLiteral("Version"), 9999)) {
            QDir(fb + d).removeRecursively();
            continue;
        }
        // The files land in the installed folder even where its name differs in case.
        const QString name = QDir(installiert).dirName();
        if (name != d && !QDir(fb).rename(d, name))
            throw Exception(QStringLiteral("Der Ordner %1 kann nicht umbenannt werden.").arg(inAnfuehrung(fb + d)));
    }
    return {qMakePair(fb, ziel)};
}

QString fehlertext(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

void schritt(const QString& name)
{
    if (const auto& hook = DBRuecksichernSchritt())
        hook(name);
}

// Writes a file's or a folder's entries through to the disk: the renames of the swap must not
// overtake the data they swap in.
void aufPlatte(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct TZug {
    QString live, beiseite, quelle;
    bool alt;
};

// The aside folder of a folder whose files a restore replaces one by one keeps, beside the
// replaced files, the list of the restore's moves ("A" a file set aside, "N" a new one) behind
// the client folder whose swap decides the restore, and, once the swap went through, its mark.
const QString ListeDatei = QStringLiteral("Restore.liste");
const QString GiltMarke = QStringLiteral("Restore.gilt");

bool nurListe(const QString& alt)
{
    for (const QString& rel : relativeDateien(alt))
        if (rel != ListeDatei && rel != GiltMarke)
            return false;
    return true;
}

// Writes a file whole before its name appears, and through to the disk.
void dauerhaftSchreiben(const QString& datei, const QByteArray& text)
{
    QFile f(datei + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(inAnfuehrung(datei)));
    ::fsync(f.handle());
    f.close();
    if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(datei).constData()) != 0)
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(inAnfuehrung(datei)));
    aufPlatte(QFileInfo(datei).absolutePath());
}

// Puts every moved file back as it was before the first move.
void zurueckstellen(const QList<TZug>& erledigt, const QList<QPair<QString, QString>>& paare)
{
    for (auto it = erledigt.crbegin(); it != erledigt.crend(); ++it) {
        std::rename(QFile::encodeName(it->live).constData(), QFile::encodeName(it->quelle).constData());
        if (it->alt)
            std::rename(QFile::encodeName(it->beiseite).constData(), QFile::encodeName(it->live).constData());
    }
    // An aside folder that all went back from would only block the next restore.
    for (const auto& paar : paare)
        if (nurListe(paar.second + AltOrdner))
            entfernen(paar.second + AltOrdner);
}

// Moves the unpacked files into their folders; each replaced file goes aside first, and any
// failure puts everything back as it was before the first move. The aside folders stay until
// the caller's later steps went through too (`zurueckstellen` or their removal).
void einspielen(const QList<QPair<QString, QString>>& paare, const QString& mandantOrdner, QList<TZug>& erledigt)
{
    // Before the first move each folder's aside folder gets the whole list: a restore stopped
    // by a crash in these moves is undone or finished from it at the next start.
    qsizetype gesamt = 0;
    for (const auto& [quelle, ziel] : paare) {
        const QStringList dateien = relativeDateien(quelle);
        gesamt += dateien.size();
        QByteArray liste = mandantOrdner.toUtf8() + '\n';
        for (const QString& rel : dateien)
            liste += (QFileInfo::exists(ziel + rel) ? "A " : "N ") + rel.toUtf8() + '\n';
        if (!QDir().mkpath(ziel + AltOrdner)) {
            zurueckstellen(erledigt, paare);
            throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(inAnfuehrung(ziel + AltOrdner)));
        }
        dauerhaftSchreiben(ziel + AltOrdner + ListeDatei, liste);
    }
    if (gesamt > 0)
        schritt(QStringLiteral("System vorher"));
    for (const auto& [quelle, ziel] : paare) {
        for (const QString& rel : relativeDateien(quelle)) {
            if (erledigt.size() == gesamt / 2)
                schritt(QStringLiteral("System halb verschoben"));
            TZug z{ziel + rel, ziel + AltOrdner + rel, quelle + rel, QFileInfo::exists(ziel + rel)};
            WaitInfoLazy(0, QStringLiteral("Verschiebe %1").arg(rel));
            QDir().mkpath(QFileInfo(z.live).absolutePath());
            if (z.alt) {
                QDir().mkpath(QFileInfo(z.beiseite).absolutePath());
                if (std::rename(QFile::encodeName(z.live).constData(), QFile::encodeName(z.beiseite).constData()) != 0) {
                    const int code = errno;
                    zurueckstellen(erledigt, paare);
                    throw Exception(QStringLiteral("%1 kann nicht verschoben werden!\r\n%2.(%3)").arg(inAnfuehrung(z.live), fehlertext(code)).arg(code));
                }
            }
            if (std::rename(QFile::encodeName(z.quelle).constData(), QFile::encodeName(z.live).constData()) != 0) {
                const int code = errno;
                if (z.alt)
                    std::rename(QFile::encodeName(z.beiseite).constData(), QFile::encodeName(z.live).constData());
                zurueckstellen(erledigt, paare);
                throw Exception(QStringLiteral("%1 kann nicht verschoben werden!\r\n%2.(%3)").arg(inAnfuehrung(z.quelle), fehlertext(code)).arg(code));
            }
            erledigt << z;
        }
    }
}

// The client folder's two neighbours during a swap, and the mark of a complete new folder.
QString ohneTrenner(const QString& ordner) { return ordner.endsWith(u'/') ? ordner.chopped(1) : ordner; }
QString neuOrdner(const QString& ordner) { return ohneTrenner(ordner) + QStringLiteral(".Restore-Neu/"); }
QString altOrdner(const QString& ordner) { return ohneTrenner(ordner) + QStringLiteral(".Restore-Alt/"); }
const QString FertigMarke = QStringLiteral("Restore.fertig");



bool umbenennen(const QString& von, const QString& nach)
{
    return std::rename(QFile::encodeName(ohneTrenner(von)).constData(), QFile::encodeName(ohneTrenner(nach)).constData()) == 0;
}

// A file of the live folder carried into the new one: a hard link where the file system has
// them (nothing is copied, and the old folder stays whole), else a copy.
bool mitnehmen(const QString& von, const QString& nach)
{
    QDir().mkpath(QFileInfo(nach).absolutePath());
    if (::link(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0)
        return true;
    return QFile::copy(von, nach);
}

// The engine's journal files belong to the database file beside them; one left from the live
// database must never meet a restored database file of the same name.
bool journalVon(const QString& rel, const QSet<QString>& neu)
{
    for (const char* endung : {"-wal", "-shm", "-journal"})
        if (rel.endsWith(QLatin1String(endung), Qt::CaseInsensitive))
            return neu.contains(rel.chopped(int(std::strlen(endung))).toUpper());
    return false;
}

// The new folder's restored tables moved into the live folder's database, in one server
// transaction, under a folder name of their own: until the swap the live folder's tables stay
// as they are, and afterwards the old ones are dropped with the old folder.
void aufDenServer(const QString& ordner, const QString& neu)
{
    QFile live(ordner + QStringLiteral(".mkengine.server"));
    if (!live.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(inAnfuehrung(live.fileName())));
    QStringList zeilen = QString::fromUtf8(live.readAll()).split(u'\n');
    QString conninfo, name;
    qsizetype nameZeile = -1;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString z = zeilen[i].trimmed();
        if (z.startsWith(u'#') || !z.contains(u'='))
            continue;
        const QString schluessel = z.section(u'=', 0, 0).trimmed(), wert = z.section(u'=', 1).trimmed();
        if (schluessel == QLatin1String("conninfo"))
            conninfo = wert;
        else if (schluessel == QLatin1String("folder")) {
            name = wert;
            nameZeile = i;
        }
    }
    if (conninfo.isEmpty())
        throw Exception(QStringLiteral("Die Datei %1 nennt keinen Datenbankserver.").arg(inAnfuehrung(live.fileName())));
    // Each restore's tables get a folder name of their own in the database; the old name's
    // restore mark goes, so the names do not grow.
    static const QRegularExpression marke(QStringLiteral("~r[0-9]{14}[0-9a-f]{8}$"));
    name.remove(marke);
    if (name.isEmpty())
        name = QDir(ohneTrenner(ordner)).dirName();
    name += QStringLiteral("~r") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"))
            + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString zeile = QStringLiteral("folder = ") + name;
    if (nameZeile >= 0)
        zeilen[nameZeile] = zeile;
    else
        zeilen.insert(zeilen.size() - (zeilen.constLast().isEmpty() ? 1 : 0), zeile);
    QFile verbindung(neu + QStringLiteral(".mkengine.server"));
    if (!verbindung.open(QIODevice::WriteOnly | QIODevice::Truncate) || verbindung.write(zeilen.join(u'\n').toUtf8()) < 0
        || !verbindung.flush())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(inAnfuehrung(verbindung.fileName())));
    verbindung.close();
    aufPlatte(verbindung.fileName());
    WaitInfo(0, QStringLiteral("Tabellen auf den Datenbankserver schreiben..."));
    QString fehler;
    if (!EngineOrdnerAufServer(ohneTrenner(neu), conninfo, name, fehler))
        throw Exception(QStringLiteral("Die Tabellen können nicht auf den Datenbankserver geschrieben werden; der Mandant bleibt, "
                                       "wie er war.\r\n") + fehler);
    aufPlatte(neu);
    schritt(QStringLiteral("auf dem Server"));
}

// The client's new folder built beside the live one: the restored files (each source folder to
// its place below the client folder) and every other entry of the live folder but its staging
// folders; complete, it is marked and swapped in by two renames. Until the first rename the
// live folder is untouched; from the second on the new one is live.
void ordnerTauschen(const QString& ordner, const QList<QPair<QString, QString>>& quellen, const QStringList& andere)
{
    const QString neu = neuOrdner(ordner), alt = altOrdner(ordner);
    if (!nachbarEntfernen(neu) || !nachbarEntfernen(alt) || !QDir().mkpath(neu))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(inAnfuehrung(neu)));
    const bool aufServer = DBSichernServerOrdner(ordner);
    const auto fehler = [](const QString& datei) {
        const int code = errno;
        return Exception(QStringLiteral("%1 kann nicht verschoben werden!\r\n%2.(%3)").arg(inAnfuehrung(datei), fehlertext(code)).arg(code));
    };
    // Until it is live, a new folder left by a failure would only be in the way.
    bool live = false;
    const auto wegraeumen = qScopeGuard([&] {
        if (!live)
            nachbarEntfernen(neu);
    });
    QSet<QString> wiederher;
    QList<QPair<QString, QString>> zuege;
    for (const auto& [quelle, unter] : quellen)
        for (const QString& rel : relativeDateien(quelle)) {
            // An archive never decides where the client's tables live.
            if (DBSichernServerVerwaltung(unter + rel))
                continue;
            wiederher.insert((unter + rel).toUpper());
            zuege.append({quelle + rel, neu + unter + rel});
        }
    if (QDir(ordner).exists())
        for (const QString& rel : relativeDateien(ordner)) {
            const QString oben = rel.section(u'/', 0, 0);
            if (rel.contains(u'/') && (oben.compare(RestoreOrdner.chopped(1), Qt::CaseInsensitive) == 0
                                       || oben.compare(AltOrdner.chopped(1), Qt::CaseInsensitive) == 0))
                continue;
            if (wiederher.contains(rel.toUpper()) || journalVon(rel, wiederher) || rel.compare(FertigMarke, Qt::CaseInsensitive) == 0)
                continue;
            // The server's bookkeeping and the old tables' placeholders stay with the old folder;
            // the new one gets its own.
            if (aufServer && (DBSichernServerVerwaltung(rel) || EngineIstServerDatei(ordner + rel)))
                continue;
            if (!mitnehmen(ordner + rel, neu + rel))
                throw fehler(ordner + rel);
        }
    schritt(QStringLiteral("mitgenommen"));
    for (qsizetype i = 0; i < zuege.size(); ++i) {
        WaitInfoLazy(0, QStringLiteral("Verschiebe %1").arg(QDir(neu).relativeFilePath(zuege[i].second)));
        QDir().mkpath(QFileInfo(zuege[i].second).absolutePath());
        if (!umbenennen(zuege[i].first, zuege[i].second))
            throw fehler(zuege[i].first);
        aufPlatte(zuege[i].second);
        if (i == zuege.size() / 2)
            schritt(QStringLiteral("halb verschoben"));
    }
    if (aufServer)
        aufDenServer(ordner, neu);
    {
        QFile marke(neu + FertigMarke);
        if (!marke.open(QIODevice::WriteOnly) || marke.write("1") != 1 || !marke.flush())
            throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(inAnfuehrung(neu + FertigMarke)));
    }
    aufPlatte(neu + FertigMarke);
    aufPlatte(neu);
    schritt(QStringLiteral("vollständig"));
    const QString eltern = QFileInfo(ohneTrenner(ordner)).absolutePath();
    const bool gabOrdner = QDir(ordner).exists();
    if (gabOrdner && !umbenennen(ordner, alt))
        throw fehler(ordner);
    aufPlatte(eltern);
    schritt(QStringLiteral("beiseite"));
    if (!umbenennen(neu, ordner)) {
        const Exception e = fehler(neu);
        if (gabOrdner)
            umbenennen(alt, ordner);
        throw e;
    }
    live = true;
    aufPlatte(eltern);
    // From here on the restore counts: the folders replaced file by file keep their new files.
    for (const QString& o : andere)
        if (QDir(o + AltOrdner).exists())
            dauerhaftSchreiben(o + AltOrdner + GiltMarke, "1");
    schritt(QStringLiteral("getauscht"));
    nachbarEntfernen(alt);
    QFile::remove(ordner + FertigMarke);
    schritt(QStringLiteral("fertig"));
}

const QStringList Wochentage = {QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                                QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
                                QStringLiteral("Sonntag")};
const QStringList Monate = {QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                            QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"), QStringLiteral("Juli"),
                            QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("Oktober"),
                            QStringLiteral("November"), QStringLiteral("Dezember")};

} // namespace

std::function<void(const QString&)>& DBRuecksichernSchritt()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void DBRuecksichernNachholen(const QString& mandantOrdner)
{
    const QString ordner = DBSichernOrdner(mandantOrdner);
    if (ordner.isEmpty())
        return;
    const QString neu = neuOrdner(ordner), alt = altOrdner(ordner);
    const bool live = QDir(ordner).exists(), hatNeu = QDir(neu).exists(), hatAlt = QDir(alt).exists();
    const auto nichtUmbenannt = [](const QString& von, const QString& nach) {
        const int code = errno;
        return Exception(QStringLiteral("Der Ordner %1 kann nicht in %2 umbenannt werden!\r\n%3.(%4)")
                             .arg(inAnfuehrung(von), inAnfuehrung(nach), fehlertext(code)).arg(code));
    };
    if (!hatNeu && !hatAlt) {
        QFile::remove(ordner + FertigMarke);
        return;
    }
    if (!live) {
        // set aside, not yet swapped: a complete new folder goes in, else the old one comes back
        if (hatNeu && QFileInfo(neu + FertigMarke).isFile()) {
            if (!umbenennen(neu, ordner))
                throw nichtUmbenannt(neu, ordner);
            nachbarEntfernen(alt);
            QFile::remove(ordner + FertigMarke);
        } else if (hatAlt) {
            if (!umbenennen(alt, ordner))
                throw nichtUmbenannt(alt, ordner);
            nachbarEntfernen(neu);
            entfernen(ordner + RestoreOrdner);
        } else {
            nachbarEntfernen(neu);
        }
        return;
    }
    if (hatAlt) {
        // swapped: the live folder is the new one; only its old neighbour is left to remove
        if (!QFileInfo(ordner + FertigMarke).isFile())
            throw Exception(QStringLiteral("Neben dem Mandantenordner %1 liegt der Ordner %2 einer unterbrochenen Rücksicherung. "
                                           "Bitte prüfen Sie beide Ordner.").arg(inAnfuehrung(ordner), inAnfuehrung(alt)));
        nachbarEntfernen(alt);
        nachbarEntfernen(neu);
        QFile::remove(ordner + FertigMarke);
        return;
    }
    // the swap never began: the live folder is the old one, whole
    nachbarEntfernen(neu);
    entfernen(ordner + RestoreOrdner);
}

void DBRuecksichernSystemNachholen(const QStringList& ordner)
{
    for (const QString& o : ordner) {
        const QString ziel = DBSichernOrdner(o);
        const QString alt = ziel + AltOrdner;
        if (ziel.isEmpty() || !QDir(alt).exists())
            continue;
        QFile datei(alt + ListeDatei);
        if (!datei.open(QIODevice::ReadOnly)) {
            if (nurListe(alt)) {
                entfernen(alt);
                continue;
            }
            throw Exception(QStringLiteral("Im Ordner %1 liegen noch die Dateien einer unterbrochenen Rücksicherung (%2). "
                                           "Bitte prüfen Sie den Ordner.").arg(inAnfuehrung(ziel), AltOrdner.chopped(1)));
        }
        const QList<QByteArray> zeilen = datei.readAll().split('\n');
        datei.close();
        const QString mandant = zeilen.isEmpty() ? QString() : DBSichernOrdner(QString::fromUtf8(zeilen.front()));
        // The client folder's swap decides: once the new folder is complete and set in its place
        // (or marked so here), the restore went through.
        const bool gilt = QFileInfo(alt + GiltMarke).isFile()
                          || (!mandant.isEmpty()
                              && (QDir(mandant).exists() ? QFileInfo(mandant + FertigMarke).isFile()
                                                          : QFileInfo(neuOrdner(mandant) + FertigMarke).isFile()));
        if (!gilt) {
            for (const QByteArray& z : zeilen.mid(1)) {
                if (z.size() < 3)
                    continue;
                const QString rel = QString::fromUtf8(z.mid(2));
                const QByteArray live = QFile::encodeName(ziel + rel), beiseite = QFile::encodeName(alt + rel);
                if (z.startsWith("A ")) {
                    // set aside: it comes back over whatever took its place; else it never left
                    if (QFileInfo::exists(alt + rel) && std::rename(beiseite.constData(), live.constData()) != 0) {
                        const int code = errno;
                        throw Exception(QStringLiteral("%1 kann nicht verschoben werden!\r\n%2.(%3)")
                                            .arg(inAnfuehrung(alt + rel), fehlertext(code)).arg(code));
                    }
                } else if (z.startsWith("N ")) {
                    QFile::remove(ziel + rel);
                }
            }
            aufPlatte(ziel);
        }
        entfernen(alt);
    }
}

QStringList DBRuecksichernSystemOrdner(const QString& system, const QString& fibu)
{
    QStringList ordner{system, fibu};
    if (const QString v = vorlagenZiel(QStringLiteral("FBGlbGld")); !v.isEmpty())
        ordner << v;
    return ordner;
}

QString PasswortEingabe()
{
    std::unique_ptr<TfmPasswort> fm(TFormBase::CreateForm<TfmPasswort>());
    fm->SetTopLeftCenteredToMainForm();
    return fm->ShowModal() == mrOk ? fm->edPasswort->text() : QString();
}

QDate DBRuecksichernDatum(const QString& zeile)
{
    QString t = zeile;
    t.remove(QStringLiteral("vom"));
    for (const QString& w : Wochentage)
        t.remove(w, Qt::CaseInsensitive);
    t.replace(QStringLiteral("Jänner"), QStringLiteral("1."), Qt::CaseInsensitive);
    for (int i = 0; i < Monate.size(); ++i)
        t.replace(Monate[i], QString::number(i + 1) + u'.', Qt::CaseInsensitive);
    t.remove(u' ');
    t.remove(u',');
    const int um = t.indexOf(QStringLiteral("um"));
    if (um >= 0)
        t = t.left(um);
    t.replace(QStringLiteral(".."), QStringLiteral("."));
    return QDate::fromString(t, QStringLiteral("d.M.yyyy"));
}

TfmDBRuecksichernD::TfmDBRuecksichernD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDBRuecksichernD"));
    auto* grid = new QGridLayout(this);
    const TDBSichernSteuerung st = DBSichernSteuerung(this, grid, QStringLiteral("&Von:"), "edQuelle", QStringLiteral("&Rücksichern"), 3);
    edQuelle = st.pfad;
    QAction* auswahl = st.auswahl;
    meKommentar = st.kommentar;
    meKommentar->setReadOnly(true);
    cbSystem = st.system;
    lbInfo = st.info;
    pbInfo = st.fortschritt;
    nbOk = st.ok;
    nbCancel = st.abbrechen;
    grid->addWidget(cbSystem, 2, 1);

    ConnectGuarded(auswahl, &QAction::triggered, [this] { quelleWaehlen(); });
    ConnectGuarded(edQuelle, &QLineEdit::textChanged, [this] { edQuelle->setToolTip(quelle()); });
    ConnectGuarded(edQuelle, &QLineEdit::editingFinished, [this] {
        nbOk->setEnabled(QFileInfo(quelle()).isFile());
        if (nbOk->isEnabled())
            ArchivPruefen();
    });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
    resize(560, 400);
}

void TfmDBRuecksichernD::Create()
{
    TFormBase::Create();
    SetCaption(QStringLiteral("Daten rücksichern"));
}

QString TfmDBRuecksichernD::quelle() const
{
    QString p = QDir::fromNativeSeparators(edQuelle->text().trimmed());
    if (!p.isEmpty() && QDir::isRelativePath(p))
        p = QDir(DBSichernBasisordner()).filePath(p);
    return p.isEmpty() ? p : QDir::cleanPath(p);
}

void TfmDBRuecksichernD::FormShow()
{
    TFormBase::FormShow();
    fMitSystem = false;
    fMandantOrdner = DBSichernOrdner(fMandantOrdner, DBSichernBasisordner());
    const QString ordner = DBSichernOrdner(fDefaultPath, DBSichernBasisordner());
    if (edQuelle->text().isEmpty())
        edQuelle->setText(ordner + DBSichernDateiname(fMandantCode, fMandantOrdner));
    if (QFileInfo(quelle()).isFile())
        ArchivPruefen();
    QMetaObject::invokeMethod(this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if (fAutoStart && fAutoClose && ModalResult() == mrNone && isVisible())
                nbOk->click();
        });
    }, Qt::QueuedConnection);
}

void TfmDBRuecksichernD::quelleWaehlen()
{
    const QString kurz = VeltaraConst::ProductShortName();
    TFileDialogRequest r;
    r.title = QStringLiteral("Rücksichern von");
    r.initialDir = QFileInfo(quelle()).absolutePath();
    r.fileName = DBSichernDateiname(fMandantCode, fMandantOrdner);
    r.filter = QStringLiteral("Meroa %1 Sicherung|%1????.zip;%1?????.zip").arg(kurz);
    if (!UiServices().FileDialog(r))
        return;
    edQuelle->setText(r.fileName);
    nbOk->setEnabled(QFileInfo(quelle()).isFile());
    if (nbOk->isEnabled())
        ArchivPruefen();
}

// The quiet test extraction of the client's "RCB.DDD"; its result code when it fails.
static int archivTest(const QString& archiv, const QString& passwort)
{
    TUnzipFile test;
    test.lpszZipFile = archiv;
    test.lpszFileSpec = QStringLiteral("RCB.DDD");
    test.lpszDecryptCode = passwort;
    test.Options = TestFlag | QuietFlag;
    return test.Execute(UNZIP_COMMAND_EXTRACT) ? 0 : (test.ExecuteResult == 0 ? -1 : test.ExecuteResult);
}

void TfmDBRuecksichernD::ArchivPruefen()
{
    const QString archiv = quelle();
    const int ergebnis = archivTest(archiv, QString());
    FIsEncrypted = ergebnis == ZIP_ER_NOPASSWD || ergebnis == ZIP_ER_WRONGPASSWD;
    TUnzipFile k;
    k.lpszZipFile = archiv;
    QString kommentar = k.Execute(UNZIP_COMMAND_COMMENT) ? k.lpszReturnString : QString();
    if (FIsEncrypted)
        kommentar += QStringLiteral("\r\nVerschlüsselt");
    meKommentar->setPlainText(kommentar);
}

bool TfmDBRuecksichernD::fragen(const QString& archiv)
{
    if (fAutoStart && fAutoClose)
        return true;
    if (!TDBState::HasDB(fMandantOrdner))
        return true;
    if (UiServices().MessageDlg(QStringLiteral("Das Rücksichern eines Mandanten überschreibt die bestehenden Mandantendaten "
                                               "unwiederbringlich.\r\nWollen Sie die Rücksicherung fortsetzen?"),
                                mtConfirmation, mbYesNo, 0) != mrYes)
        return false;
    const QStringList zeilen = meKommentar->toPlainText().split(QRegularExpression(QStringLiteral("\r?\n")));
    static const QRegularExpression kopf(
        QStringLiteral("^(?:Datensicherung|Schnellsicherung|Notfallsicherung) des Mandant ([1-9][0-9]*) (.*)$"));
    if (const auto m = kopf.match(zeilen.value(0).trimmed()); m.hasMatch()) {
        const int nr = m.captured(1).toInt();
        const QString mc = m.captured(2).trimmed();
        if ((nr != fMandantCode || mc != fMatchcode.trimmed())
            && UiServices().MessageDlg(QStringLiteral("Diese Datensicherung stammt vom Mandanten '%1 %2.'\r\nWollen Sie den "
                                                      "Mandanten '%3 %4' damit überschreiben?")
                                           .arg(nr).arg(mc).arg(fMandantCode).arg(fMatchcode.trimmed()),
                                       mtConfirmation, mbYesNo, 0) != mrYes)
            return false;
    }
    QDate datum = DBRuecksichernDatum(zeilen.value(1));
    if (!datum.isValid())
        datum = QFileInfo(archiv).lastModified().date();
    if (datum.daysTo(UiServices().Now().date()) > 10
        && UiServices().MessageDlg(QStringLiteral("Diese Datensicherung ist älter als 10 Tage.\r\nWollen Sie die Rücksicherung fortsetzen?"),
                                   mtConfirmation, mbYesNo, 0) != mrYes)
        return false;
    return true;
}

bool TfmDBRuecksichernD::versionenPruefen(const QString& restore, bool mitSystem)
{
    struct Pruefung {
        QString ordner, name;
        int soll;
    };
    QList<Pruefung> liste{{unterordner(restore, QStringLiteral("Mandant")), QStringLiteral("Mandantendatenbank"), DMandant::Build}};
    if (mitSystem) {
        liste << Pruefung{unterordner(restore, QStringLiteral("System")), QStringLiteral("Systemdatenbank"), DSystem::Build};
        liste << Pruefung{unterordner(restore, QStringLiteral("Fibu")), QStringLiteral("Programmdatenbank"), DFibu::Build};
    }
    QStringList hinweise;
    for (const Pruefung& p : liste) {
        // An archive without this database in it is no backup to restore from.
        if (p.ordner.isEmpty() || !QFileInfo(p.ordner + QStringLiteral("RCB.DDD")).isFile())
            throw Exception(QStringLiteral("Die Datei %1 enthält keine %2; es wurde nichts rückgesichert.").arg(quelle(), p.name));
        const int build = GetBuildCountInt(p.ordner);
        const QString zeilen = QStringLiteral("\r\nDatenbankversion der Sicherung: %1\r\nDatenbankversion der installierten FIBU: %2")
                                   .arg(build).arg(p.soll);
        if (build > p.soll)
            throw Exception(QStringLiteral("Die %1 kann nicht rückgesichert werden!\r\nDie Datensicherung wurde mit einer neueren "
                                           "Programmversion erstellt!").arg(p.name) + zeilen);
        if (build < p.soll)
            hinweise << QStringLiteral("Die %1 wurde mit einer älteren Programmversion erstellt!").arg(p.name) + zeilen + u'.';
    }
    if (hinweise.isEmpty())
        return true;
    if (UiServices().MessageDlg(hinweise.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nDie Datenbank muss konvertiert "
                                "werden, dies kann einige Zeit in Anspruch nehmen.\r\nWollen Sie die Rücksicherung fortsetzen?"),
                                mtConfirmation, mbYesNo, 0) == mrYes)
        return true;
    lbInfo->setText(QStringLiteral("Rücksicherung abgebrochen!"));
    return false;
}

void TfmDBRuecksichernD::steuerungAktivieren(bool an)
{
    for (QWidget* w : std::initializer_list<QWidget*>{nbOk, edQuelle, cbSystem})
        w->setEnabled(an);
}

void TfmDBRuecksichernD::nbOkClick()
{
    if (fInZipping)
        return;
    const QString archiv = quelle();
    if (!QFileInfo(archiv).isFile())
        throw Exception(QStringLiteral("Datei ") + archiv + QStringLiteral(" existiert nicht!"));
    ArchivPruefen();
    fAbort = false;
    fErfolgreich = false;
    fInZipping = true;
    steuerungAktivieren(false);
    const bool mitSystem = cbSystem->isChecked();
    bool ok = false;
    try {
        if (fragen(archiv)) {
            QString passwort;
            if (FIsEncrypted) {
                // The customer-number password of the backup dialog opens it without a question.
                const QString nummer = DBSichernKundennummer();
                passwort = nummer.isEmpty() ? QString() : DBSichernKundennummerPasswort(nummer);
                if (passwort.isEmpty() || archivTest(archiv, passwort) != 0)
                    passwort = PasswortEingabe();
            }
            ruecksichern(archiv, passwort, mitSystem);
            ok = true;
        }
    } catch (const EAbort&) {
        // the user said no: "Rücksicherung abgebrochen!" stands already
        fInZipping = false;
        steuerungAktivieren(true);
        // Only a restore that went in answers OK: a caller must not file the archive as done.
        if (fAutoClose)
            SetModalResult(mrCancel);
        throw;
    } catch (...) {
        lbInfo->setText(QStringLiteral("Rücksicherung fehlgeschlagen!"));
        fInZipping = false;
        steuerungAktivieren(true);
        if (fAutoClose)
            SetModalResult(mrCancel);
        throw;
    }
    fInZipping = false;
    fAbort = false;
    steuerungAktivieren(true);
    raise();
    activateWindow();
    if (ok) {
        lbInfo->setText(QStringLiteral("Mandant '%1 %2' rückgesichert.").arg(fMandantCode).arg(fMatchcode.trimmed()));
        pbInfo->setValue(pbInfo->maximum());
        nbCancel->setText(QStringLiteral("Schließen"));
        fCancelResult = mrOk;
        nbCancel->setFocus();
        fDefaultPath = DBSichernOrdner(QFileInfo(archiv).absolutePath());
        fMitSystem = fMitSystem || mitSystem;
        fErfolgreich = true;
    }
    if (fAutoClose)
        SetModalResult(ok ? mrOk : mrCancel);
}

void TfmDBRuecksichernD::ruecksichern(const QString& archiv, const QString& passwort, bool mitSystem)
{
    // A restore a crash interrupted is finished or undone first; its client folder's state
    // decides for the system databases, so they go before it.
    const QStringList andereOrdner = DBRuecksichernSystemOrdner(fSystemOrdner, fProgOrdner);
    DBRuecksichernSystemNachholen(andereOrdner);
    DBRuecksichernNachholen(fMandantOrdner);
    // Before anything is made: the archive opens with a consistent directory and its state entries
    // read with their checksums and the password. Every other entry is checked as it is unpacked
    // into the staging folder, before anything is replaced.
    const QString unlesbar = QStringLiteral("Die Datensicherung %1 ist beschädigt oder das Passwort ist falsch; es wurde nichts "
                                            "rückgesichert.\r\n").arg(inAnfuehrung(archiv));
    if (const QString fehler = DBSichernArchivPruefen(archiv, passwort, -1, false, QStringLiteral("RCB.DDD")); !fehler.isEmpty())
        throw Exception(unlesbar + fehler);
    const bool neuerOrdner = !QDir(fMandantOrdner).exists();
    const QString restore = fMandantOrdner + RestoreOrdner;
    const auto aufraeumen = qScopeGuard([&] {
        entfernen(restore);
        // A folder made only for this restore goes again when nothing came into it.
        if (neuerOrdner && !TDBState::HasDB(fMandantOrdner) && !QFileInfo::exists(fMandantOrdner + QStringLiteral("RCB.DDD")))
            entfernen(fMandantOrdner);
    });
    const QStringList pruefen = QStringList{fMandantOrdner} + andereOrdner;
    for (const QString& o : std::as_const(pruefen))
        if (QDir(o + AltOrdner).exists())
            throw Exception(QStringLiteral("Im Ordner %1 liegen noch die Dateien einer unterbrochenen Rücksicherung (%2); "
                                           "es wurde nichts rückgesichert.").arg(inAnfuehrung(o), AltOrdner.chopped(1)));
    if (!entfernen(restore) || !QDir().mkpath(restore))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(inAnfuehrung(restore)));

    // Unpacked and checked first: a damaged or foreign archive changes nothing. The dialog shows
    // the progress itself and stays usable for its "Abbrechen": no wait window disables it.
    {
        TUnzipFile unzip;
        unzip.lpszZipFile = archiv;
        unzip.lpszDestination = restore;
        unzip.lpszDecryptCode = passwort;
        unzip.Options = OverWriteFlag | NoDirectoryItemsFlag;
        unzip.OnMajorCallback = [this](const QString& item, int percent, bool& cancel) {
            const QString rel = QDir(fMandantOrdner + RestoreOrdner).relativeFilePath(item);
            lbInfo->setText(QStringLiteral("%1 (%2%)").arg(rel).arg(percent));
            pbInfo->setValue(percent);
            UiServices().ProcessMessages();
            cancel = fAbort;
        };
        fEntpacken = true;
        const bool entpackt = unzip.Execute(UNZIP_COMMAND_EXTRACT);
        fEntpacken = false;
        if (!entpackt && fAbort) {
            lbInfo->setText(QStringLiteral("Rücksicherung abgebrochen!"));
            throw EAbort(QStringLiteral("Rücksicherung abgebrochen!"));
        }
        if (!entpackt)
            throw Exception(unlesbar + unzip.ErrorText);
    }
    static const QStringList erlaubt = {QStringLiteral("System"), QStringLiteral("Fibu"), QStringLiteral("Mandant"),
                                        QStringLiteral("Prolat"), QStringLiteral("Import")};
    for (const QString& d : QDir(restore).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        bool bekannt = false;
        for (const QString& e : erlaubt)
            bekannt = bekannt || (QFileInfo(restore + d).isDir() && d.compare(e, Qt::CaseInsensitive) == 0);
        if (!bekannt)
            throw Exception(QStringLiteral("FDBRuecksichernD.TfmDBRuecksichernD.unzipDBsRenameCallback\r\ndir : ") + d);
    }
    if (!versionenPruefen(restore, mitSystem))
        throw EAbort(QStringLiteral("Rücksicherung abgebrochen!"));

    // The client folder's sources with their places below it; the other folders' pairs.
    QList<QPair<QString, QString>> mandant{{unterordner(restore, QStringLiteral("Mandant")), QString()}};
    if (const QString p = unterordner(restore, QStringLiteral("Prolat")); !p.isEmpty())
        mandant << qMakePair(p, QStringLiteral("Prolat/"));
    QList<QPair<QString, QString>> paare{{mandant.front().first, fMandantOrdner}};
    if (mitSystem) {
        paare << qMakePair(unterordner(restore, QStringLiteral("System")), fSystemOrdner);
        paare << qMakePair(unterordner(restore, QStringLiteral("Fibu")), fProgOrdner);
    }

    // Now the databases close; whatever happens, they open again.
    const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
    bool mandantOffen = false;
    if (mgr) {
        mandantOffen = mgr->MandantIsOpen();
        if (mitSystem)
            mgr->Shutdown(true);
        else if (mandantOffen)
            mgr->CloseMandant(true);
    }
    const auto oeffnen = qScopeGuard([&] {
        if (!mgr)
            return;
        try {
            if (mandantOffen)
                mgr->OpenMandant();
            else
                mgr->Startup();
        } catch (std::exception& e) {
            Application().ShowException(e);
        }
    });
    if ((mitSystem && mgr && mgr->SystemIsOpen()) || (dbMandant && DBSichernOrdner(dbMandant->fLocation) == fMandantOrdner))
        throw Exception(QStringLiteral("Die Datenbanken konnten nicht geschlossen werden; es wurde nichts rückgesichert."));

    std::vector<std::unique_ptr<TDBState>> staende;
    const auto freigeben = qScopeGuard([&] {
        for (auto& s : staende) {
            try {
                s->Completed();
                s->ReleaseAdminModeAndDelete();
            } catch (...) {
            }
        }
    });
    for (const auto& paar : paare) {
        if (paar.second.endsWith(QStringLiteral("Prolat/")) || !QDir(paar.second).exists())
            continue;
        auto s = std::make_unique<TDBState>(paar.second);
        s->Read();
        s->Lock();
        s->SetAdminMode();
        staende.push_back(std::move(s));
    }
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, QStringLiteral("Rücksichern..."));
    // The client's documents are kept read-only; the restored ones are so again.
    const QString belegeNeu = unterordner(paare.front().first, QStringLiteral("eBeleg"));
    const QStringList belege = belegeNeu.isEmpty() ? QStringList() : relativeDateien(belegeNeu);
    // The system databases and the report-structure templates go in with the client folder: a
    // failure puts them back, and the client's folder is swapped in whole or not at all.
    const QList<QPair<QString, QString>> andere = paare.mid(1) + vorlagenPaare(restore, fAutoStart && fAutoClose);
    QList<TZug> erledigt;
    einspielen(andere, fMandantOrdner, erledigt);
    QStringList andereZiele;
    for (const auto& paar : andere)
        andereZiele << paar.second;
    try {
        ordnerTauschen(fMandantOrdner, mandant, andereZiele);
    } catch (...) {
        zurueckstellen(erledigt, andere);
        throw;
    }
    for (const auto& paar : andere)
        entfernen(paar.second + AltOrdner);
    if (!belege.isEmpty()) {
        const QString ziel = fMandantOrdner + QDir(belegeNeu).dirName() + u'/';
        for (const QString& rel : belege)
            QFile::setPermissions(ziel + rel, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

void TfmDBRuecksichernD::nbCancelClick()
{
    if (fInZipping) {
        fAbort = true;
        return;
    }
    SetModalResult(fCancelResult);
}

bool TfmDBRuecksichernD::FormShortCut(QKeyEvent* key)
{
    // Escape is the cancel button's key: it stops a running unpack or closes the dialog.
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        nbCancel->click();
        return true;
    }
    return TFormBase::FormShortCut(key);
}

void TfmDBRuecksichernD::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    // While unpacking the dialog stays; closing the databases asks it too, and it agrees then.
    if (fEntpacken) {
        fAbort = true;
        canClose = false;
    }
}
