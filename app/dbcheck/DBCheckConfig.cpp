/*
 * Keeps the settings for the regular database check and gets the check to run, either every day
 * through a systemd user timer or at once as a child process. The settings live in an INI file,
 * the password in a separate login file beside it, and the check program learns the path of that
 * login through an environment variable in both cases. Setting up the schedule saves the settings
 * first, then writes the service and timer units and asks systemctl to enable the timer. Two free
 * functions at the end start Chesso and pass it a password through a temporary file, which the
 * reading side deletes.
 */
#include "app/dbcheck/DBCheckConfig.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>

namespace {

const QString kSektion = QStringLiteral("DB_Pruefen");

// Makes a folder ready for a name to be appended: "/a" becomes "/a/" and "/a/" stays. An empty
// path stays empty, as a lone "/" would point to the root folder.
QString mitTrenner(QString p)
{
    if (!p.isEmpty() && !p.endsWith(u'/'))
        p += u'/';
    return p;
}

// A flag reads true only as "1".
bool flag(const TIniFile& ini, const QString& name, bool def)
{
    // The default is passed as text so that a missing key takes the same comparison as a stored
    // one. Any other text, such as "true", reads as false.
    const QString v = ini.ReadString(kSektion, name, def ? QStringLiteral("1") : QStringLiteral("0"));
    return v == QLatin1String("1");
}

// The backup rotation flags were written in two spellings; the exact one wins, the other is read.
bool rotationsFlag(const TIniFile& ini, const QString& name, const QString& alt)
{
    // Presence decides, not the value: a "0" under the exact name beats a "1" under the other
    // spelling. Write uses the exact name, so after one save the other spelling no longer counts.
    if (ini.ValueExists(kSektion, name))
        return flag(ini, name, false);
    return flag(ini, alt, false);
}

// A value in a unit file: systemd expands "%" and "$", and a line break would end the setting.
QString unitWert(QString v)
{
    v.remove(u'\r');
    v.remove(u'\n');
    return v.replace(u'%', QStringLiteral("%%"));
}

// One argument of ExecStart=, quoted as systemd reads it.
QString unitArgument(const QString& a)
{
    QString q = unitWert(a);
    // Backslashes are doubled first; done after the quotes, this would also double the backslash
    // just put before a quote and end the argument early. Example: a"b becomes "a\"b" and $x
    // becomes "$$x".
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'$', QStringLiteral("$$"));
    return u'"' + q + u'"';
}

// QSaveFile collects the content in a temporary file and replaces the target in commit(), so a
// failed write leaves the old file as it was. The rights are set before commit(), while the
// content does not yet bear its final name.
void schreiben(const QString& pfad, const QByteArray& inhalt, QFileDevice::Permissions rechte)
{
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pfad));
    f.setPermissions(rechte);
    if (!f.commit())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pfad));
}

} // namespace

QString TDBCheckConfig::KonfigOrdner()
{
    return mitTrenner(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + QStringLiteral("veltara/");
}

// The folder in which the systemd user manager looks for a user's own units.
QString TDBCheckConfig::UnitOrdner()
{
    return mitTrenner(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + QStringLiteral("systemd/user/");
}

// Empty if no such program lies beside this one; the schedule and the immediate check then refuse
// to run until FIBU is set.
QString TDBCheckConfig::StandardFIBU()
{
    const QString bravell = mitTrenner(QCoreApplication::applicationDirPath()) + QStringLiteral("Bravell");
    return QFileInfo::exists(bravell) ? bravell : QString();
}

TDBCheckConfig::TDBCheckConfig(const QString& ordner) : FOrdner(mitTrenner(ordner.isEmpty() ? KonfigOrdner() : ordner))
{
    FIBU = StandardFIBU();
    if (!FIBU.isEmpty())
        Log = QFileInfo(FIBU).absolutePath() + QStringLiteral("/FBLog");
}

bool TDBCheckConfig::IstGespeichert() const { return QFileInfo::exists(IniDatei()); }

// Without a saved file the values from the constructor stay. With one, a missing key keeps the
// current value for the program, its command line, the log, ALLEABMELDEN and the time, while the
// backup settings fall back to off or empty.
void TDBCheckConfig::Read()
{
    if (!IstGespeichert())
        return;
    const TIniFile ini(IniDatei());
    FIBU = ini.ReadString(kSektion, QStringLiteral("FIBU"), FIBU);
    CmdLine = ini.ReadString(kSektion, QStringLiteral("CmdLine"), CmdLine);
    Log = ini.ReadString(kSektion, QStringLiteral("Log"), Log);
    ALLEAbmelden = flag(ini, QStringLiteral("ALLEABMELDEN"), ALLEAbmelden);
    DBSichern = flag(ini, QStringLiteral("DBSichern"), false);
    DBSichernDir = ini.ReadString(kSektion, QStringLiteral("DBSichernDir"), QString());
    FIBUUserName = ini.ReadString(kSektion, QStringLiteral("FIBUUserName"), QString());
    SicherungTag = rotationsFlag(ini, QStringLiteral("Sicherung_TAG"), QStringLiteral("SICHERUNG_Tag"));
    SicherungWoche = rotationsFlag(ini, QStringLiteral("Sicherung_WOCHE"), QStringLiteral("SICHERUNG_Woche"));
    SicherungMonat = rotationsFlag(ini, QStringLiteral("Sicherung_MONAT"), QStringLiteral("SICHERUNG_Monat"));
    Uhrzeit = ini.ReadString(kSektion, QStringLiteral("Uhrzeit"), Uhrzeit);
    QFile zugang(ZugangDatei());
    if (zugang.open(QIODevice::ReadOnly)) {
        const QStringList zeilen = QString::fromUtf8(zugang.readAll()).split(u'\n');
        // The second line is the password: "u\np\n" splits into "u", "p" and an empty rest.
        // value(1) gives an empty string if the file has fewer lines.
        FIBUUserPassword = zeilen.value(1);
    }
}

// Saves the INI file first and the login file second. The password goes into the login file alone;
// the user name goes into both, and Read takes it from the INI file.
void TDBCheckConfig::Write()
{
    if (!QDir().mkpath(FOrdner))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(FOrdner));
    {
        TIniFile ini(IniDatei());
        const auto jaNein = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
        ini.WriteString(kSektion, QStringLiteral("FIBU"), FIBU);
        ini.WriteString(kSektion, QStringLiteral("CmdLine"), CmdLine);
        ini.WriteString(kSektion, QStringLiteral("Log"), Log);
        ini.WriteString(kSektion, QStringLiteral("ALLEABMELDEN"), jaNein(ALLEAbmelden));
        ini.WriteString(kSektion, QStringLiteral("DBSichern"), jaNein(DBSichern));
        ini.WriteString(kSektion, QStringLiteral("DBSichernDir"), DBSichernDir);
        ini.WriteString(kSektion, QStringLiteral("FIBUUserName"), FIBUUserName);
        ini.WriteString(kSektion, QStringLiteral("Sicherung_TAG"), jaNein(SicherungTag));
        ini.WriteString(kSektion, QStringLiteral("Sicherung_WOCHE"), jaNein(SicherungWoche));
        ini.WriteString(kSektion, QStringLiteral("Sicherung_MONAT"), jaNein(SicherungMonat));
        ini.WriteString(kSektion, QStringLiteral("Uhrzeit"), Uhrzeit);
        ini.UpdateFile();
    }
    zugangSchreiben();
}

void TDBCheckConfig::zugangSchreiben()
{
    // User and password of the backup login, one a line, for the owner alone.
    schreiben(ZugangDatei(), (FIBUUserName + u'\n' + FIBUUserPassword + u'\n').toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QStringList TDBCheckConfig::Argumente() const
{
    // Splits at spaces but keeps text in double quotes together: -a "b c" gives two arguments.
    QStringList a = QProcess::splitCommand(CmdLine);
    if (DBSichern && !DBSichernDir.isEmpty())
        a << QStringLiteral("-DBSICHERN=") + DBSichernDir;
    return a;
}

// Throws if the settings are unusable or a file cannot be written. If only systemctl fails, the
// units stay on disk and the returned text reports the error, so the caller has to show the text
// in either case.
QString TDBCheckConfig::ZeitplanAnlegen()
{
    if (FIBU.isEmpty())
        throw Exception(QStringLiteral("Es ist kein Programm für die Prüfung angegeben (Bravell Exe)."));
    // Two-digit hours are required: "07:30" and "07:30:15" pass, "7:30" and "24:00" do not. The
    // check comes before Write, so a bad time is neither saved nor put into the timer.
    if (!QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?$")).match(Uhrzeit).hasMatch())
        throw Exception(QStringLiteral("Die Uhrzeit \"%1\" ist keine Uhrzeit (hh:mm).").arg(Uhrzeit));
    Write();
    const QString ordner = UnitOrdner();
    if (!QDir().mkpath(ordner))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner));
    // Program and arguments are quoted one by one; systemd would otherwise split a path at its
    // spaces.
    QString exec = unitArgument(FIBU);
    for (const QString& a : Argumente())
        exec += u' ' + unitArgument(a);
    QString service = QStringLiteral("[Unit]\n"
                                     "Description=Regelmäßiges Prüfen und Sichern der Datenbanken\n"
                                     "\n"
                                     "[Service]\n"
                                     "Type=oneshot\n");
    service += QStringLiteral("ExecStart=") + exec + u'\n';
    service += QStringLiteral("LoadCredential=zugang:") + unitWert(ZugangDatei()) + u'\n';
    // %d is left unescaped on purpose: systemd replaces it with the credential folder of the
    // running service. The last part of the path must match the name given to LoadCredential
    // above.
    service += QStringLiteral("Environment=VELTARA_ZUGANG=%d/zugang\n");
    if (!Log.isEmpty())
        service += QStringLiteral("Environment=") + unitArgument(QStringLiteral("VELTARA_DBCHECK_LOG=") + Log) + u'\n';
    // The engine opens one file per table.
    service += QStringLiteral("LimitNOFILE=65536\n");
    // Persistent=true makes systemd catch up on a run that was missed while the timer was not
    // active, for example with the machine switched off. A time without seconds gets them added:
    // 21:30 becomes 21:30:00.
    const QString timer = QStringLiteral("[Unit]\n"
                                         "Description=Regelmäßiges Prüfen und Sichern der Datenbanken, jeden Abend\n"
                                         "\n"
                                         "[Timer]\n"
                                         "OnCalendar=*-*-* %1\n"
                                         "Persistent=true\n"
                                         "Unit=%2\n"
                                         "\n"
                                         "[Install]\n"
                                         "WantedBy=timers.target\n")
                              .arg(Uhrzeit.size() == 5 ? Uhrzeit + QStringLiteral(":00") : Uhrzeit, ServiceName());
    // The units may be readable by others because they carry the path of the login file and not
    // the password.
    const QFileDevice::Permissions rechte = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    schreiben(ordner + ServiceName(), service.toUtf8(), rechte);
    schreiben(ordner + TimerName(), timer.toUtf8(), rechte);

    QProcess p;
    // Gives the exit code, or -1 if systemctl cannot be started, crashes or takes longer than 30
    // seconds. All calls share p, so its error output afterwards belongs to the last command run.
    const auto systemctl = [&p](const QStringList& args) {
        p.start(QStringLiteral("systemctl"), QStringList {QStringLiteral("--user")} + args);
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // systemd has to read the new unit files before the timer can be enabled, so a failed reload
    // skips the second step. --now starts the timer at once instead of at the next login.
    int rc = systemctl({QStringLiteral("daemon-reload")});
    if (rc == 0)
        rc = systemctl({QStringLiteral("enable"), QStringLiteral("--now"), TimerName()});
    if (rc != 0) {
        const QString grund = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return QStringLiteral("Fehler: ") + QString::number(rc) + QStringLiteral("\r\nDer geplante Task ") + TimerName()
             + QStringLiteral(" wurde in ") + ordner + QStringLiteral(" angelegt, konnte aber nicht eingeschaltet werden")
             + (grund.isEmpty() ? QString() : QStringLiteral(":\r\n") + grund) + u'.';
    }
    return QStringLiteral("Geplanter Task: ") + TimerName() + QStringLiteral(" wurde erfolgreich angelegt.");
}

// Runs the check with the current program, arguments and log, but the login comes from the file on
// disk, so Write must have run for a changed password to count. Returns the exit code, or -1 after
// a crash; ausgabe holds normal and error output together.
int TDBCheckConfig::JetztPruefen(QString& ausgabe)
{
    if (FIBU.isEmpty())
        throw Exception(QStringLiteral("Es ist kein Programm für die Prüfung angegeben (Bravell Exe)."));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELTARA_ZUGANG"), ZugangDatei());
    if (!Log.isEmpty())
        env.insert(QStringLiteral("VELTARA_DBCHECK_LOG"), Log);
    p.setProcessEnvironment(env);
    p.start(FIBU, Argumente());
    if (!p.waitForStarted())
        throw Exception(QStringLiteral("Das Programm %1 kann nicht gestartet werden: %2").arg(FIBU, p.errorString()));
    // The check runs as long as it needs; the window keeps answering meanwhile.
    while (!p.waitForFinished(100))
        QCoreApplication::processEvents();
    ausgabe = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The user name travels as an argument, the password only as the name of a file, since command
// lines can be seen in the process list. An empty password creates no file and adds no argument.
void ChessoStarten(const QString& programmOrdner, const QString& benutzer, const QString& passwort)
{
    const QString chesso = mitTrenner(programmOrdner) + QStringLiteral("Chesso");
    if (!QFileInfo(chesso).isExecutable())
        throw Exception(QStringLiteral("Das Programm %1 wurde nicht gefunden.").arg(chesso));
    QStringList args {QStringLiteral("-DBSichernUSER=") + benutzer};
    if (!passwort.isEmpty()) {
        QString ordner = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (ordner.isEmpty())
            ordner = QDir::tempPath();
        QTemporaryFile f(mitTrenner(ordner) + QStringLiteral("chesso-XXXXXX"));
        // QTemporaryFile makes its file for the owner alone.
        if (!f.open() || f.write(passwort.toUtf8()) < 0 || !f.flush())
            throw Exception(QStringLiteral("Die Anmeldung kann nicht an Chesso übergeben werden."));
        // Set only after the write succeeded: on an error the destructor still removes the file,
        // from here on it must outlive this function until the started program has read it.
        f.setAutoRemove(false);
        args << QStringLiteral("-DBSichernPasswordFile=") + f.fileName();
    }
    if (!DesktopLauncher().StartDetached(chesso, args, programmOrdner)) {
        // More than one argument means that a password file was made. Its path is all the text
        // after the first "=", so a path that contains "=" itself stays complete. Nobody else
        // would delete the file once the start has failed.
        if (args.size() > 1)
            QFile::remove(args.last().section(u'=', 1));
        throw Exception(QStringLiteral("Das Programm %1 konnte nicht gestartet werden.").arg(chesso));
    }
}

// Reads the password once: the file is removed whether or not it could be opened, so a second call
// for the same file returns an empty string.
QString ChessoPasswortLesen(const QString& datei)
{
    QFile f(datei);
    QString passwort;
    if (f.open(QIODevice::ReadOnly))
        passwort = QString::fromUtf8(f.readAll());
    f.close();
    QFile::remove(datei);
    return passwort;
}
