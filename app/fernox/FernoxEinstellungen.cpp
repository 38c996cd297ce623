/*
 * Turns the ini files of the program folder into the settings struct and the fields of the pool,
 * and writes changed closing times back. FernoxEinstellungenLesen does not give up on a bad class
 * id, time or password file: it adds a line to Meldungen and goes on with the default or an empty
 * password. FernoxZeitenSpeichern is strict instead and raises on a bad time before it changes
 * anything. Both judge times with FernoxZeit, so a time that the window accepts is also accepted
 * at the next start.
 */
#include "app/fernox/FernoxEinstellungen.h"

#include "app/fernox/FernoxBus.h"
#include "app/shell/ComServer.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <sys/stat.h>

// The pattern checks the form, the QTime constructor the range: "7:05" gives 07:05, "7:5" fails
// the pattern, and "24:00" passes it but yields an invalid QTime. Callers therefore need no test
// but isValid().
QTime FernoxZeit(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QTime();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt());
}

namespace {

// The password of a file only its owner reads; the first line, without its line end.
QString fernoxPasswortDatei(const QString& datei, QStringList& meldungen)
{
    // Every failure ends in an empty password plus a message, never in an exception, so the start
    // goes on. stat follows symbolic links, so the mode of the target file decides.
    struct stat st {};
    const QByteArray pfad = QFile::encodeName(datei);
    if (::stat(pfad.constData(), &st) != 0) {
        meldungen << QStringLiteral("Die Passwortdatei %1 fehlt; die Standardanmeldung hat kein Passwort.").arg(datei);
        return QString();
    }
    // One bit for group or others is enough to refuse the file: 0640 leaves 040 after the mask,
    // while 0600 and 0400 leave 0.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        meldungen << QStringLiteral("Die Passwortdatei %1 ist für andere lesbar (nötig: nur der Eigentümer, 0600) und wird nicht verwendet.").arg(datei);
        return QString();
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        meldungen << QStringLiteral("Die Passwortdatei %1 kann nicht gelesen werden.").arg(datei);
        return QString();
    }
    QString text = QString::fromUtf8(f.readLine());
    // Strips LF and CR in either order, so "abc\r\n" from a Windows editor gives "abc". Blanks
    // stay, as they may belong to the password.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace

// Sets the pool's fields without taking its lock, so it has to run before other threads use the
// pool. Meldungen collects the problems in the order in which the keys are read.
TFernoxEinstellungen FernoxEinstellungenLesen(const QString& programmOrdner, const QString& programmName, TFibuPool& pool)
{
    TFernoxEinstellungen e;
    const QString ordner = QDir(programmOrdner).absolutePath() + u'/';
    const TIniFile ini(ordner + programmName + QStringLiteral(".ini"));
    const QString sektion = QStringLiteral("default");

    // Fernox's own class: both keys or the defaults.
    const QString progId = ini.ReadString(QStringLiteral("COM"), QStringLiteral("ProgID"), QString()).trimmed();
    // With just one of the two keys filled, both defaults stand and no message is added; a message
    // comes when both are filled and the CLSID is unusable.
    const QString clsid = ini.ReadString(QStringLiteral("COM"), QStringLiteral("CLSID"), QString()).trimmed();
    e.ProgID = FernoxBus::StandardProgID;
    e.CLSID = FernoxStandardCLSID;
    if (!progId.isEmpty() && !clsid.isEmpty()) {
        // fromString returns the null id for text it cannot parse, so an id of all zeros is
        // refused in the same way.
        if (QUuid::fromString(clsid).isNull())
            e.Meldungen << QStringLiteral("[COM] CLSID \"%1\" ist keine Klassen-ID; Fernox läuft unter seiner Standardklasse.").arg(clsid);
        else {
            e.ProgID = progId;
            e.CLSID = clsid;
        }
    }
    // Derived from the final ProgID, so this must stay below the choice between own and standard
    // class.
    e.BusName = ComBusName(e.ProgID);

    // The main program's class, from its own ini file.
    const QString bravellIni = ordner + QStringLiteral("Bravell.ini");
    // Unlike Fernox's own CLSID, this one is not checked for its form: any text that is not blank
    // replaces the default.
    e.FibuAppClassUID = FibuAppStandardCLSID;
    if (QFileInfo::exists(bravellIni)) {
        const TIniFile b(bravellIni);
        const QString c = b.ReadString(QStringLiteral("COM"), QStringLiteral("CLSID"), QString()).trimmed();
        if (!c.isEmpty())
            e.FibuAppClassUID = c;
    }
    e.Programm = ini.ReadString(sektion, QStringLiteral("Programm"), QString()).trimmed();
    // The result carries the program folder unless an absolute path was given: with the folder
    // /opt/f/, an empty key gives /opt/f/Bravell, "bin/x" gives /opt/f/bin/x, and /usr/bin/x stays
    // as it is.
    if (e.Programm.isEmpty())
        e.Programm = ordner + QStringLiteral("Bravell");
    else if (QFileInfo(e.Programm).isRelative())
        e.Programm = ordner + e.Programm;
    // Values below 10, also 0 and negative ones, become 10.
    e.StartSekunden = std::max(10, ini.ReadInteger(sektion, QStringLiteral("StartSekunden"), 180));

    pool.DefaultMandant = ini.ReadInteger(sektion, QStringLiteral("Mandant"), 999);
    pool.DefaultAnmeldename = AnsiUpperCase(ini.ReadString(sektion, QStringLiteral("Benutzer"), QStringLiteral("ADMIN")));
    // The message names the key and the file but not the password itself, because Meldungen is
    // meant for display and the log.
    if (!ini.ReadString(sektion, QStringLiteral("Passwort"), QString()).isEmpty())
        e.Meldungen << QStringLiteral("[default] Passwort steht im Klartext in %1.ini und wird nicht verwendet; "
                                      "das Passwort der Standardanmeldung kommt aus der Berechtigung \"fernox-passwort\" "
                                      "oder aus [default] PasswortDatei.")
                           .arg(programmName);
    const QString credentials = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    const QString passwortDatei = ini.ReadString(sektion, QStringLiteral("PasswortDatei"), QString()).trimmed();
    // The credential wins as soon as it exists. If it is then refused, for instance because of its
    // mode, PasswortDatei is not tried and the password stays empty. With neither source
    // DefaultPasswort is left untouched.
    if (!credentials.isEmpty() && QFileInfo::exists(credentials + QStringLiteral("/fernox-passwort")))
        pool.DefaultPasswort = fernoxPasswortDatei(credentials + QStringLiteral("/fernox-passwort"), e.Meldungen);
    else if (!passwortDatei.isEmpty())
        pool.DefaultPasswort = fernoxPasswortDatei(passwortDatei, e.Meldungen);
    pool.ProxyMode = ini.ReadBool(sektion, QStringLiteral("ProxyMode"), false);
    pool.RemoteHost = ini.ReadString(sektion, QStringLiteral("Host"), QString()).trimmed();
    pool.MaxOpenFibus = ini.ReadInteger(sektion, QStringLiteral("MaxFibus"), 10);
    // With 0 the limit check in FibuApp would refuse even the first instance, hence the lower
    // bound of 1.
    pool.MaxInstanzen = std::max(1, ini.ReadInteger(sektion, QStringLiteral("MaxInstanzen"), 50));
    // A bad time is reported and its default stands; the settings after it and the upkeep go on.
    const auto zeit = [&](const char* key, const QString& standard, QTime& ziel) {
        const QString text = ini.ReadString(sektion, QLatin1String(key), standard);
        const QTime t = FernoxZeit(text);
        if (t.isValid()) {
            ziel = t;
        } else {
            // "25:00" for AutoCloseFrom, for example, is reported with key and text, and 21:00
            // applies.
            e.Meldungen << QStringLiteral("[default] %1 \"%2\" ist keine gültige Uhrzeit; es gilt %3.").arg(QLatin1String(key), text, standard);
            ziel = FernoxZeit(standard);
        }
    };
    zeit("AutoCloseFrom", QStringLiteral("21:00"), pool.AutoCloseFrom);
    zeit("AutoCloseTo", QStringLiteral("06:00"), pool.AutoCloseTo);
    e.NeverClose = ini.ReadBool(sektion, QStringLiteral("NeverClose"), true);
    return e;
}

void FernoxZeitenSpeichern(const QString& iniDatei, const QString& von, const QString& bis, TFibuPool& pool)
{
    // Both times are parsed before the first assignment, so a bad second one leaves pool and file
    // as they were.
    const QTime v = FernoxZeit(von), b = FernoxZeit(bis);
    if (!v.isValid())
        throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(von));
    if (!b.isValid())
        throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(bis));
    pool.AutoCloseFrom = v;
    pool.AutoCloseTo = b;
    TIniFile ini(iniDatei);
    ini.WriteString(QStringLiteral("default"), QStringLiteral("AutoCloseFrom"), von);
    ini.WriteString(QStringLiteral("default"), QStringLiteral("AutoCloseTo"), bis);
}
