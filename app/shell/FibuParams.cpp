/*
 * Turns the command line into the fields of a TFibuParams object and answers questions about the
 * result. ParameterLesen resets the object, sorts the arguments into free words and switches,
 * looks the switches up in a static table of names and effects, and then checks which of them may
 * stand together. Faults are not thrown: they set Hilfe, and Fehler holds the first faulty
 * argument. PasswortEinlesen has to run after it, because it replaces the Passwort read there with
 * a line from a file or an input device. Verwendung builds the help text from the stored command
 * line, and ParameterHilfe shows it.
 */
#include "app/shell/FibuParams.h"

#include "app/shell/ComServer.h"

#include "base/forms/UiServices.h"
#include "base/utils/VersionUtils.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TFibuParams& FibuParams()
{
    // Built at the first call and shared by all callers, so running ParameterLesen on it again
    // changes what every holder of the reference sees.
    static TFibuParams params;
    return params;
}

// The comparison ignores case, but the value keeps its own. On a mismatch value is emptied, so a
// caller cannot go on with an older one.
bool PrefixWert(const QString& text, const QString& prefix, QString& value)
{
    if (!text.startsWith(prefix, Qt::CaseInsensitive)) {
        value.clear();
        return false;
    }
    value = text.mid(prefix.size());
    return true;
}

// "5" gives 5 and "STD:5" gives -5, so the sign carries the STD: mark. Text that is no number
// gives def, which is negated as well after "STD:".
int32_t CodeMitStd(const QString& text, int32_t def)
{
    QString zahl;
    const bool std = PrefixWert(text, QStringLiteral("STD:"), zahl);
    if (!std)
        zahl = text;
    bool ok = false;
    const int32_t wert = zahl.trimmed().toInt(&ok);
    const int32_t ergebnis = ok ? wert : def;
    return std ? -ergebnis : ergebnis;
}

// Three forms are tried in turn: a span from now, a full date, a bare time. At 22:00, "+3:30"
// gives 01:30 of the next day and "6:00" gives the next morning, while a full date is taken as
// written, even if it is past. ergebnis is written only on success.
bool StopAtLesen(const QString& text, const QDateTime& jetzt, TDateTime& ergebnis)
{
    const auto zeitLesen = [](const QString& t, QTime& zeit) {
        for (const char* f : {"H:mm:ss", "H:mm"}) {
            zeit = QTime::fromString(t.trimmed(), QString::fromLatin1(f));
            if (zeit.isValid())
                return true;
        }
        return false;
    };
    QTime zeit;
    if (text.startsWith(u'+')) {
        if (!zeitLesen(text.mid(1), zeit))
            return false;
        ergebnis = TDateTime::FromDateTime(jetzt.addMSecs(zeit.msecsSinceStartOfDay()));
        return true;
    }
    // A format must fit the whole text, so a date with a time is not cut short by the last one. A
    // date alone means the start of that day.
    for (const char* f : {"d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QString::fromLatin1(f));
        if (dt.isValid()) {
            ergebnis = TDateTime::FromDateTime(dt);
            return true;
        }
    }
    if (!zeitLesen(text, zeit))
        return false;
    QDateTime wann(jetzt.date(), zeit);
    // A time equal to the current one also moves to tomorrow, so the run does not end at the
    // moment it starts.
    if (wann <= jetzt)
        wann = wann.addDays(1);
    ergebnis = TDateTime::FromDateTime(wann);
    return true;
}

namespace {

// One switch: its name (a trailing "=" makes it a prefix whose rest is the value) and its effect;
// an effect that answers false finds the value faulty.
struct FibuParamsSchalter {
    const char* name;
    std::function<bool(TFibuParams& p, const QString& value, const QString& arg)> wirkung;
};

// An unreadable number leaves the target as it was and still counts as accepted, unlike the values
// of STOPAT= and ELEVATION=, whose effects answer false.
bool fibuParamsZahl(const QString& text, int32_t& ziel)
{
    bool ok = false;
    const int32_t wert = text.trimmed().toInt(&ok);
    if (ok)
        ziel = wert;
    return true;
}

QString fibuParamsOrdner(const QString& ordner)
{
    return ordner.endsWith(u'/') || ordner.endsWith(u'\\') ? ordner : ordner + u'/';
}

// The table is built once, at the first call. A name without "=" or "*" must equal the whole
// switch, which is why UPDATE and UPDATE= can stand side by side.
const std::vector<FibuParamsSchalter>& fibuParamsSchalter()
{
    using P = TFibuParams;
    // The member pointer is captured by value, because the effects live on in the static table
    // after these locals are gone.
    const auto text = [](QString P::*feld) {
        return [feld](P& p, const QString& v, const QString&) {
            p.*feld = v;
            return true;
        };
    };
    const auto schalter = [](bool P::*feld) {
        return [feld](P& p, const QString&, const QString&) {
            p.*feld = true;
            return true;
        };
    };
    // Keeps a switch known without giving it an effect; if its entry were removed, the argument
    // would count as faulty and bring up the help.
    const auto nichts = [](P&, const QString&, const QString&) { return true; };
    // Passes on the whole argument with its leading sign, since the value is empty for these
    // names.
    const auto com = [](P& p, const QString&, const QString& arg) {
        p.ComStartMode = ComStartModus({arg});
        return true;
    };
    static const std::vector<FibuParamsSchalter> tabelle = {
        {"CHECK=", [](P& p, const QString& v, const QString&) { p.Check << fibuParamsOrdner(v); return true; }},
        {"FULLCHECK", [](P& p, const QString&, const QString&) { p.CheckFlags = QStringLiteral("FULL"); return true; }},
        {"CHECKFLAGS=", [](P& p, const QString& v, const QString&) { p.CheckFlags = v.toUpper(); return true; }},
        {"RXQ=", text(&P::Queue)},
        {"TXQ=", text(&P::Queue)},
        {"RXTO=", [](P& p, const QString& v, const QString&) { p.RxGegeben = true; return fibuParamsZahl(v, p.RxTimeout); }},
        {"RXMAX=", [](P& p, const QString& v, const QString&) { p.RxGegeben = true; return fibuParamsZahl(v, p.RxMax); }},
        {"TXTO=", [](P& p, const QString& v, const QString&) { p.TxGegeben = true; return fibuParamsZahl(v, p.TxTimeout); }},
        {"ACKQ=", text(&P::AckQueue)},
        {"DISTRIBUTOR=", text(&P::Distributor)},
        {"EXPORT=", [](P& p, const QString& v, const QString&) { p.Export = CodeMitStd(v, p.Export); return true; }},
        {"IMPORT=", [](P& p, const QString& v, const QString&) { p.Import = CodeMitStd(v, p.Import); return true; }},
        {"ACTION=", text(&P::Action)},
        {"GUIACTION=", text(&P::GuiAction)},
        {"INSTALLSOURCE=", text(&P::InstallSource)},
        {"FILE=", text(&P::File)},
        {"DLLACCESS=", text(&P::DllAccess)},
        {"DBSICHERN=", text(&P::DBSichern)},
        {"LOG=", text(&P::Log)},
        {"DBINSPECT", schalter(&P::DBInspect)},
        {"RUNLOCAL", nichts},
        {"RUNREMOTE", nichts},
        {"ISLAUNCHED", nichts},
        {"TSRV", schalter(&P::Tsrv)},
        {"PUBLISHER", schalter(&P::Publisher)},
        {"SUBSCRIBER", schalter(&P::Subscriber)},
        {"XML", schalter(&P::XML)},
        {"TEST", schalter(&P::Test)},
        {"UPDATE", schalter(&P::Update)},
        {"UPDATE=", [](P& p, const QString& v, const QString&) { p.Update = true; p.File = v; return true; }},
        {"PASSWORT=", text(&P::Passwort)},
        {"PASSWORTDATEI=", text(&P::PasswortDatei)},
        {"UPDCONTINUE", schalter(&P::UpdContinue)},
        {"WKSSETUP", schalter(&P::WksSetup)},
        {"USEEXISTING", schalter(&P::UseExisting)},
        {"PREPAREINSTALL", schalter(&P::PrepareInstall)},
        // A prefix with any further text; only "=" and a number give the waiting time.
        {"ALLEBEENDEN*", [](P& p, const QString& v, const QString&) {
             // "-ALLEBEENDEN=30" gives 30. "-ALLEBEENDEN", "-ALLEBEENDEN=" and "-ALLEBEENDEN=x"
             // leave ok false and give 10.
             bool ok = false;
             const int32_t n = v.startsWith(u'=') ? v.mid(1).trimmed().toInt(&ok) : 0;
             p.AlleBeenden = ok ? n : 10;
             return true;
         }},
        {"ENTSPERREN", schalter(&P::Entsperren)},
        {"WorkflowEnterMaintenanceMode", schalter(&P::WorkflowEnterMaintenanceMode)},
        {"WorkflowLeaveMaintenanceMode", schalter(&P::WorkflowLeaveMaintenanceMode)},
        {"FREMDWAEHRUNGSKURSEIMPORTIEREN", schalter(&P::KurseImportieren)},
        {"SPERRCODE=", text(&P::Sperrcode)},
        {"VCLStyle=", text(&P::VCLStyle)},
        {"STOPAT=", [](P& p, const QString& v, const QString&) {
             return StopAtLesen(v, QDateTime::currentDateTime(), p.StopAt);
         }},
        {"OEM=", text(&P::OEM)},
        {"OEMGUI=", [](P& p, const QString& v, const QString&) { p.OEM = v; p.OEMGUI = true; return true; }},
        // A number outside 0..3 leaves the level; a text that is no number is a wrong parameter.
        {"ELEVATION=", [](P& p, const QString& v, const QString&) {
             bool ok = false;
             const int n = v.trimmed().toInt(&ok);
             if (ok && n >= 0 && n <= 3)
                 p.Elevation = n;
             return ok;
         }},
        {"AUTOMATION", com},
        {"EMBEDDING", com},
        {"REGSERVER", com},
        {"UNREGSERVER", com},
        {"VIRTUALUI", schalter(&P::VirtualUI)},
        {"DRUCKEN=", text(&P::Drucken)},
    };
    return tabelle;
}

// Takes off one pair of quotes only; the size test keeps a lone quote from counting as both ends.
QString fibuParamsOhneAnfuehrung(const QString& v)
{
    return v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"') ? v.mid(1, v.size() - 2) : v;
}

} // namespace

// args must come without the program file, since the first free word becomes the login name. The
// reset also drops anything set in the object between two calls.
void TFibuParams::ParameterLesen(const QStringList& args)
{
    *this = TFibuParams();
    Kommandozeile = args;
    // The test on Hilfe keeps the first faulty argument in Fehler; later ones do not overwrite it.
    const auto falsch = [this](const QString& arg) {
        if (!Hilfe)
            Fehler = arg;
        Hilfe = true;
    };
    int worte = 0;
    QString mandantOhneZahl;
    for (const QString& arg : args) {
        if (arg.isEmpty())
            continue;
        // Either sign marks a switch, so a free word cannot begin with one of them.
        if (!arg.startsWith(u'-') && !arg.startsWith(u'/')) {
            if (worte++ == 0) {
                Anmeldename = arg;
            } else if (Mandant == 0) {
                // As long as Mandant is 0 the next free word gets its turn: "meier 5" and "meier
                // abc 5" both end with client 5, while the 7 in "meier 5 7" is faulty.
                bool ok = false;
                Mandant = arg.toInt(&ok);
                if (!ok) {
                    Mandant = 0;
                    mandantOhneZahl = arg;
                }
            } else {
                falsch(arg);
            }
            continue;
        }
        const QString rest = arg.mid(1);
        bool erkannt = false;
        for (const FibuParamsSchalter& s : fibuParamsSchalter()) {
            QString name = QString::fromLatin1(s.name);
            QString wert;
            // Names with "*" hand over the rest untouched, including a leading "="; names with "="
            // lose the sign and a surrounding pair of quotes.
            if (name.endsWith(u'*')) {
                if (!PrefixWert(rest, name.chopped(1), wert))
                    continue;
            } else if (name.endsWith(u'=')) {
                if (!PrefixWert(rest, name, wert))
                    continue;
                wert = fibuParamsOhneAnfuehrung(wert);
            } else if (rest.compare(name, Qt::CaseInsensitive) != 0) {
                continue;
            }
            erkannt = true;
            if (!s.wirkung(*this, wert, arg))
                falsch(arg);
            break;
        }
        // "-H" and "-?" have no table entry and reach the help this way, with themselves in
        // Fehler.
        if (!erkannt)
            falsch(arg);
    }
    // A client word that is no number and no number after it: the start must not silently go
    // without the client the caller meant.
    if (!mandantOhneZahl.isEmpty() && Mandant == 0)
        falsch(mandantOhneZahl);

    // The checks from here on concern switches that are fine alone but not together. A clash sets
    // Hilfe but leaves Fehler as it is, because no single argument is to blame.
    bool gueltig = true;
    // RxGegeben and TxGegeben record that the switch was given, whatever its number was, so
    // "-CHECK=db -RXTO=x" is refused although RxTimeout kept its value.
    if (!Check.isEmpty())
        gueltig = gueltig && Queue.isEmpty() && AckQueue.isEmpty() && !Publisher && !Subscriber && !DBInspect
                  && Distributor.isEmpty() && !RxGegeben && !TxGegeben && !XML && !Test && !Update && !UpdContinue;
    // RXQ= and TXQ= fill the same field, so both need a login name and a client number other than
    // 0.
    if (!Queue.isEmpty())
        gueltig = gueltig && !Anmeldename.isEmpty() && Mandant != 0 && !Publisher && !DBInspect && !Update && !UpdContinue;
    if (Publisher)
        gueltig = gueltig && !Subscriber && !DBInspect;
    // Subscriber together with Publisher has already been refused above, so only DBInspect is left
    // to test.
    if (Subscriber)
        gueltig = gueltig && !DBInspect;
    if (XML)
        gueltig = gueltig && !Queue.isEmpty();
    if (!gueltig)
        Hilfe = true;
}

// The codes are compared with 0 and not tested for being positive, because "-EXPORT=STD:5" is
// stored as -5 and is a task as well.
bool TFibuParams::Unbeaufsichtigt() const
{
    // Every task that runs without anybody at the screen.
    return !Queue.isEmpty() || Publisher || Subscriber || KurseImportieren || Export != 0 || Import != 0
        || (XML && !File.isEmpty()) || Elevation != 0 || !DBSichern.isEmpty() || !Action.isEmpty() || !DllAccess.isEmpty()
        || !Drucken.isEmpty();
}

// A password file wins over PASSWORT=, "-" reads one line from eingabe, and any other password
// stays as given. fehler is set only when the answer is false; basis is the folder against which a
// relative file name is resolved.
bool TFibuParams::PasswortEinlesen(QIODevice& eingabe, const QString& basis, QString& fehler)
{
    // Drops the "\r" too, so a file with Windows line ends gives the same password as one without.
    const auto ersteZeile = [](QByteArray bytes) {
        const qsizetype ende = bytes.indexOf('\n');
        if (ende >= 0)
            bytes.truncate(ende);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        return QString::fromUtf8(bytes);
    };
    if (!PasswortDatei.isEmpty()) {
        // Emptied before the checks, so a password from the command line does not remain in force
        // when the file is refused.
        Passwort.clear();
        const QString datei = QDir::cleanPath(QDir(basis).absoluteFilePath(PasswortDatei));
        struct stat st {};
        // lstat looks at the name itself and does not follow it, so a symbolic link is refused
        // just like a folder or a missing file.
        if (::lstat(QFile::encodeName(datei).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            fehler = QStringLiteral("Die Passwortdatei \"%1\" gibt es nicht.").arg(datei);
            return false;
        }
        // A file others could read would give the password away like the command line.
        if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            fehler = QStringLiteral("Die Passwortdatei \"%1\" darf nur für ihren Besitzer lesbar sein (chmod 600).").arg(datei);
            return false;
        }
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly)) {
            fehler = QStringLiteral("Die Passwortdatei \"%1\" kann nicht gelesen werden.").arg(datei);
            return false;
        }
        // Only the first 4096 bytes are looked at; further lines in the file are ignored.
        Passwort = ersteZeile(f.read(4096));
        return true;
    }
    if (Passwort == QLatin1String("-")) {
        Passwort.clear();
        QByteArray zeile;
        char c = 0;
        // The newline is consumed but not stored. Input that ends at once gives an empty password
        // and still counts as success.
        while (zeile.size() < 4096 && eingabe.getChar(&c) && c != '\n')
            zeile += c;
        Passwort = ersteZeile(zeile);
    }
    return true;
}

QString TFibuParams::Verwendung(const QString& programFile) const
{
    uint64_t dateiVersion = 0, produktVersion = 0;
    // A file without readable version data is shown with version 0, so the help appears in any
    // case.
    if (!GetFileVersions(programFile, dateiVersion, produktVersion))
        dateiVersion = 0;
    struct Zeile {
        const char* option;
        // Number of tabs between option and description; longer options take fewer, so that the
        // descriptions line up.
        int tabs;
        const char* beschreibung;
    };
    // Written by hand and independent of fibuParamsSchalter(): a new switch works without a line
    // here but then does not show up in the help.
    static const Zeile zeilen[] = {
        {"-H, -?", 6, "diese Hilfe"},
        {"-CHECK=\"DB-Ordner\"", 4, "zu prüfende Datenbank(en)"},
        {"-FULLCHECK", 5, "Datenbank(en) mit RI prüfen"},
        {"-RXQ=\"Queuename\" -ACKQ=\"Queuename\"", 1, "Namen der Empangs- und Bestätigungs-MSMQ"},
        {"-TXQ=\"Queuename\"", 4, "Namen der Sende-MSMQ"},
        {"-RXTO=Zeit", 5, "Wartezeit in ms für Empangs-MSMQ"},
        {"-TXTO=Zeit", 5, "Wartezeit in ms für Sende-MSMQ"},
        {"-XML", 6, "MSMQ-Nachrichten sind in XML-Format"},
        {"-REGSERVER", 5, "OLE-Automation-Server registrieren"},
        {"-UNREGSERVER", 5, "OLE-Automation-Server Registrierung entfernen"},
        {"-AUTOMATION, -EMBEDDING", 3, "als OLE-Automation-Server starten"},
        {"-PASSWORT=-", 5, "Passwort aus der Standardeingabe lesen"},
        {"-PASSWORTDATEI=\"Dateiname\"", 3, "Passwort aus einer nur für den Benutzer lesbaren Datei"},
        {"-DBINSPECT", 5, "Datenbank Inspektor"},
        {"-TSRV", 6, "Terminalserver Optimierungen"},
        {"-PUBLISHER", 5, "Replikationsherausgeber"},
        {"-SUBSCRIBER", 5, "Replikationsabonnent"},
        {"-FILE=\"Dateiname\"", 4, "Datei für Export- bzw. Import"},
        {"-LOG=\"Dateiname\"", 4, "Logdatei für Export- bzw. Import"},
        {"-EXPORT=Code", 5, "Code des durchzuführenden Exports"},
        {"-IMPORT=Code", 5, "Code des durchzuführenden Imports"},
        {"-WKSSETUP", 5, "Workstation Setup"},
        {"-ALLEBEENDEN[=Zeit]", 5, "Alle Fibus beenden und sperren"},
        {"-ENTSPERREN", 5, "Alle Fibus wieder freigeben"},
        {"-OEM=\"Parameter", 5, "OEM spezifische Parameter"},
        {"-WorkflowEnterMaintenanceMode", 5, "Workflow Wartungsmodus ein"},
        {"-WorkflowLeaveMaintenanceMode", 5, "Workflow Wartungsmodus aus"},
        {"-FREMDWAEHRUNGSKURSEIMPORTIEREN", 5, "Übernahme der Fremdwährungskurse der EZB"},
    };
    QStringList text;
    text << QStringLiteral("Kommandozeilenparameter für");
    text << VeltaraConst::ProductName() + FormatInfoLong(VersionUtils::TVersion(dateiVersion));
    text << QString();
    text << QStringLiteral("Syntax: ") + QFileInfo(programFile).fileName() + QStringLiteral(" [Benutzer] [Mandant] [Optionen]");
    text << QStringLiteral("Optionen:");
    for (const Zeile& z : zeilen)
        text << QString::fromUtf8(z.option) + QString(z.tabs, u'\t') + QString::fromUtf8(z.beschreibung);
    text << QString();
    text << QStringLiteral("Verwendete Kommandozeile:");
    QString benutzt = programFile + u' ';
    // The password of the login never appears in clear text.
    for (const QString& arg : Kommandozeile)
        benutzt += ArgumentOhneKennwort(arg) + u' ';
    text << benutzt;
    return text.join(QStringLiteral("\r\n"));
}

// The cast gives null without an application and also with a plain QCoreApplication, so in both
// cases the text goes to stderr.
void TFibuParams::ParameterHilfe(const QString& programFile) const
{
    const QString text = Verwendung(programFile);
    // Before the program has its windows there may be no application to show a box.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        UiServices().MessageDlg(text, mtWarning, mbOKOnly, 0);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}
