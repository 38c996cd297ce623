/*
 * Reads from the command line how the automation side started the process, derives the bus name
 * from the ini file's ProgID and manages the activation entry that ties this name to the program.
 * RegisterComServer writes or removes the entry; ComServerRegistrierungPruefen reads it back at a
 * start and may launch the program again with -regserver. Both use a marker in the user's settings
 * store that ends the asking once it is 2. ComSperre and ComObjekte are process-wide hooks whose
 * functions are tested before each call, so unset ones mean no lock and no objects.
 */
#include "app/shell/ComServer.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

#ifdef QK_HAVE_DBUS
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#endif

namespace {

// Strips every leading "-" and "/" and upper-cases the rest: "--RegServer" gives "REGSERVER". An
// argument without such a prefix gives an empty name, which matches no switch.
QString ComServerSchalterName(const QString& arg)
{
    if (!arg.startsWith(u'-') && !arg.startsWith(u'/'))
        return {};
    QString a = arg;
    while (a.startsWith(u'-') || a.startsWith(u'/'))
        a.remove(0, 1);
    return a.toUpper();
}

} // namespace

TComStartMode ComStartModus(const QStringList& args)
{
    // The first automation switch in the list decides: "-RegServer -Automation" gives smRegServer.
    for (const QString& arg : args) {
        const QString name = ComServerSchalterName(arg);
        if (name == QLatin1String("AUTOMATION") || name == QLatin1String("EMBEDDING"))
            return smAutomation;
        if (name == QLatin1String("REGSERVER"))
            return smRegServer;
        if (name == QLatin1String("UNREGSERVER"))
            return smUnregServer;
    }
    return smStandalone;
}

bool IstComSchalter(const QString& arg)
{
    const QString name = ComServerSchalterName(arg);
    // These names must stay the same as in ComStartModus; a switch added only there would not be
    // recognised here.
    return name == QLatin1String("AUTOMATION") || name == QLatin1String("EMBEDDING")
        || name == QLatin1String("REGSERVER") || name == QLatin1String("UNREGSERVER");
}

TComKlasse ComKlasseLesen(const TIniFile& ini)
{
    TComKlasse k;
    k.ProgID = ini.ReadString(QStringLiteral("COM"), QStringLiteral("ProgID"), QString()).trimmed();
    k.CLSID = ini.ReadString(QStringLiteral("COM"), QStringLiteral("CLSID"), QString()).trimmed();
    return k;
}

TComKlasse ComKlasseEinrichten(TIniFile& ini)
{
    TComKlasse k = ComKlasseLesen(ini);
    // The id has to stay the same between starts, because comServerSchluessel builds the settings
    // key from it and a new id would lose the marker. Without a ProgID nothing is written.
    if (!k.ProgID.isEmpty() && k.CLSID.isEmpty()) {
        k.CLSID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        ini.WriteString(QStringLiteral("COM"), QStringLiteral("CLSID"), k.CLSID);
    }
    return k;
}

QString ComBusName(const QString& progId)
{
    // "Veltara.1-Fibu" becomes "Veltara._1_Fibu", "Fibu" becomes "Veltara.Fibu", and an empty
    // ProgID gives "Veltara.Fibu" too. Empty parts are skipped, so each element has a first
    // character to test for a digit.
    QStringList elements;
    for (const QString& part : progId.split(u'.', Qt::SkipEmptyParts)) {
        QString e;
        for (QChar c : part) {
            const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
            e += ok ? c : u'_';
        }
        if (e.front().isDigit())
            e.prepend(u'_');
        elements << e;
    }
    if (elements.isEmpty())
        elements << QStringLiteral("Fibu");
    if (elements.size() == 1)
        elements.prepend(QStringLiteral("Veltara"));
    // The bus allows 255 characters in all.
    return elements.join(u'.').left(255);
}

TComSperre& ComSperre()
{
    static TComSperre sperre;
    return sperre;
}

bool ComGesperrt(const QString& text, bool eigenerLock)
{
    // The function is tested first because calling an empty std::function throws.
    return ComSperre().IsLocked && ComSperre().IsLocked(text, eigenerLock);
}

TComSperrStatus ComSperrePruefen(int mandant, bool automation)
{
    TComSperrStatus s;
    // A lock on the open client is settled in this branch alone; "ALL" is tested only when no
    // client is open or its number is not locked. With client 12 locked under automation, the
    // release is requested with the text "12".
    if (mandant != 0 && ComGesperrt(QString::number(mandant), true)) {
        if (automation) {
            s.FreigabeAnfordern = true;
            s.FreigabeText = QString::number(mandant);
        } else {
            // The label tells about a lock another instance set; this instance's own is no news.
            s.LabelZeigen = ComGesperrt(QString::number(mandant), false);
        }
    } else if (ComGesperrt(QStringLiteral("ALL"), true)) {
        if (automation)
            s.FreigabeAnfordern = true;
        else
            s.LabelZeigen = true;
    }
    return s;
}

TComObjekte& ComObjekte()
{
    static TComObjekte objekte;
    return objekte;
}

bool ComDienstAnmelden(const QString& busName)
{
#ifdef QK_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // A client that waits for the name finds the objects at once.
    if (ComObjekte().Anbieten)
        ComObjekte().Anbieten();
    // Another instance holding the name (a proxy starts several) leaves this one's objects on the
    // bus under its unique name.
    return bus.registerService(busName);
#else
    Q_UNUSED(busName);
    return false;
#endif
}

void ComDienstAbmelden(const QString& busName)
{
#ifdef QK_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The reverse order of ComDienstAnmelden: the name goes first, so no client finds the name
    // without its objects. The objects are withdrawn even when the bus is gone.
    if (bus.isConnected())
        bus.unregisterService(busName);
    if (ComObjekte().Zuruecknehmen)
        ComObjekte().Zuruecknehmen();
#else
    Q_UNUSED(busName);
#endif
}

QString ComAktivierungsDatei(const QString& busName)
{
    // Registration and the start's check both take the path from here, so they speak of the same
    // entry.
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/dbus-1/services/") + busName + QStringLiteral(".service");
}

namespace {

const QString comServerMarke = QStringLiteral("IgnoreVeltaraCOMVersionUpdate");

QString comServerSchluessel(const TComKlasse& klasse)
{
    // Each class has a key of its own, so programs with different class ids keep separate markers;
    // without an id the bus name takes its place.
    return QStringLiteral("\\Software\\Veltara\\Fibu\\")
           + (klasse.CLSID.isEmpty() ? ComBusName(klasse.ProgID) : klasse.CLSID);
}

// The registration is this program's version's: the start asks no more.
void comServerNichtMehrFragen(const TComKlasse& klasse)
{
    TRegistry reg(TRegRoot::CurrentUser);
    if (reg.OpenKey(comServerSchluessel(klasse), true))
        reg.WriteInteger(comServerMarke, 2);
}

// The program an activation entry starts: the first word of its Exec line, quotes and the
// escapes of the registration undone.
QString comServerAktiviertesProgramm(const QString& entryFile)
{
    QFile f(entryFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("Exec=")))
            continue;
        // Five characters are "Exec=". An unquoted line yields the text up to the first blank;
        // from "/opt/a b/fibu" in quotes followed by -AUTOMATION, the loop below yields /opt/a
        // b/fibu.
        const QString exec = line.mid(5).trimmed();
        if (!exec.startsWith(u'"'))
            return exec.section(u' ', 0, 0);
        QString program;
        for (qsizetype i = 1; i < exec.size(); ++i) {
            // A backslash passes the next character through unchanged, so an escaped quote does
            // not end the path.
            if (exec.at(i) == u'\\' && i + 1 < exec.size())
                program += exec.at(++i);
            else if (exec.at(i) == u'"')
                break;
            else
                program += exec.at(i);
        }
        return program;
    }
    return QString();
}

// Compares as text first, also ignoring case, then as absolute paths, and last with symbolic links
// resolved. The canonical path of a missing file is empty, so two missing files do not match
// through it.
bool comServerGleicheDatei(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b || a.toUpper() == b.toUpper() || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath())
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

std::function<bool(const QString&, const QStringList&)>& ComRegistrierungStarten()
{
    // Handed out by reference, so an assigned replacement holds for later calls. The new process
    // gets the program's own folder as its working folder.
    static std::function<bool(const QString&, const QStringList&)> starten = [](const QString& program,
                                                                                 const QStringList& args) {
        return QProcess::startDetached(program, args, QFileInfo(program).absolutePath());
    };
    return starten;
}

void ComServerRegistrierungPruefen(const TComKlasse& klasse, const QString& programFile, bool ask,
                                   const std::function<bool(const QString&)>& frage)
{
    try {
        {
            // The block closes this key before the code below may open it again for writing.
            TRegistry reg(TRegRoot::CurrentUser);
            if (reg.OpenKeyReadOnly(comServerSchluessel(klasse)) && reg.ValueExists(comServerMarke)
                && reg.ReadInteger(comServerMarke) >= 2)
                return;
        }
        const QString entry = ComAktivierungsDatei(ComBusName(klasse.ProgID));
        // Without an entry, or with one that starts a different program, nothing happens and the
        // marker stays as it is: another installation's registration is not taken over.
        if (!QFileInfo::exists(entry) || !comServerGleicheDatei(comServerAktiviertesProgramm(entry), programFile))
            return;
        // With ask unset, frage is not called and may be empty. The marker is not set on this
        // path; the process started with -regserver sets it once its entry is written.
        if (!ask || frage(QStringLiteral("Der COM-Server muss neu registriert werden.\r\nSoll dies jetzt durchgeführt werden?")))
            ComRegistrierungStarten()(programFile, {QStringLiteral("-regserver")});
        else
            comServerNichtMehrFragen(klasse);
    } catch (const std::exception&) {
        // Writing the marker can fail as well, and without this inner try that error would leave
        // the handler and reach the caller.
        try {
            comServerNichtMehrFragen(klasse);
        } catch (const std::exception&) {
            // The settings store as a whole fails: the next start asks again.
        }
    }
}

void RegisterComServer(TComStartMode mode, const TComKlasse& klasse, const QString& programFile)
{
    // Other modes return untouched, so a caller may pass on whatever ComStartModus answered.
    if (mode != smRegServer && mode != smUnregServer)
        return;
    const QString busName = ComBusName(klasse.ProgID);
    const QString file = ComAktivierungsDatei(busName);
    if (mode == smRegServer) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The activation line is parsed like a shell word list: the program path is quoted.
        QString exe = QFileInfo(programFile).absoluteFilePath();
        // Backslashes are doubled before quotes are escaped; in the other order the backslash
        // added before a quote would be doubled too. The path /opt/a"b is written as /opt/a\"b,
        // which comServerAktiviertesProgramm turns back.
        exe.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        // QSaveFile replaces the target only on commit, so a failure leaves an earlier entry
        // whole. Write errors also surface at commit, which is why the single writes are not
        // tested.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Die Registrierung \"%1\" kann nicht geschrieben werden.").arg(file));
        out.write("[D-BUS Service]\n");
        out.write(QStringLiteral("Name=%1\n").arg(busName).toUtf8());
        out.write(QStringLiteral("Exec=\"%1\" -AUTOMATION\n").arg(exe).toUtf8());
        if (!out.commit())
            throw Exception(QStringLiteral("Die Registrierung \"%1\" kann nicht geschrieben werden.").arg(file));
        // Set only after the commit, so a failed registration does not count as done.
        comServerNichtMehrFragen(klasse);
    } else if (QFileInfo::exists(file)) {
        QFile::remove(file);
    }
    // The proxy registers itself; a proxy that cannot start is not reported.
    const QString folder = QFileInfo(programFile).absolutePath();
    const QString proxy = folder + QStringLiteral("/Fernox");
    // False for a missing file too, so a folder without the proxy needs no test of its own.
    if (QFileInfo(proxy).isExecutable())
        QProcess::startDetached(proxy, {mode == smRegServer ? QStringLiteral("-regserver") : QStringLiteral("-unregserver")},
                                folder);
}
