/*
 * Runs the program from its command line to its exit code. BravellMain creates the application
 * object and BravellLauf does the rest in a fixed order: services, parameters, a possible redirect
 * to the launcher, signal handling, installation folders and formats, then either a task without
 * the main window or NormalerStart with the message loop. The ways out of BravellLauf release what
 * has been set up by then, and tasks report their result through the run exit code. The helpers
 * before it decide about launcher, single instance, maintenance lock and standard installation,
 * and can be called on their own.
 */
#include "app/services/ZBISUtils.h"
#include "base/utils/NumberSeparators.h"
#include "app/services/HBBase.h"
#include "app/services/Taetigkeit.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FSplashFibu.h"
#include "app/shell/FdmDynImageFibu.h"
#include "base/forms/WaitProxy.h"
#include "base/forms/DynImageStore.h"

#include "app/shell/BravellDienste.h"
#include "app/shell/ComServer.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/SingleInstance.h"

#include "datamodel/core/DataModelUnits.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "base/forms/FBase.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "base/utils/UpdateUtils.h"
#include "base/utils/LogUtils.h"
#include "base/values/SysFormat.h"
#include "plugins/env/PluginEnv.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>

#include <cmath>
#include <memory>
#include <csignal>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe through which SIGTERM reaches the message loop.
int bravellStartSignalFd = -1;

// Runs in signal context, where only async-signal-safe calls such as write are allowed. It
// therefore just sends one byte, whose value has no meaning; the real work happens in the notifier
// of BravellLauf once the message loop reads it.
void BravellStartOnSignal(int)
{
    const char c = 1;
    if (bravellStartSignalFd >= 0)
        [[maybe_unused]] ssize_t n = ::write(bravellStartSignalFd, &c, 1);
}

bool BravellStartIsRemote(const QString& programFile)
{
    // A network path is recognised by its two leading slashes or backslashes without asking the
    // file system.
    if (programFile.startsWith(QStringLiteral("//")) || programFile.startsWith(QStringLiteral("\\\\")))
        return true;
    // Prefixes also catch variants such as "nfs4" or "smb3"; sshfs is searched anywhere in the
    // name because it is reported as "fuse.sshfs".
    const QByteArray type = QStorageInfo(QFileInfo(programFile).absolutePath()).fileSystemType().toLower();
    return type.startsWith("nfs") || type.startsWith("cifs") || type.startsWith("smb") || type.contains("sshfs");
}

} // namespace

// Cuts everything after the program name out of the command line and packs it into one --CMD=
// argument. The search ignores case, but the cut is made in the original text, so the arguments
// keep their spelling. An empty result means the program name was not found.
QString LauncherArgument(const QString& commandLine, const QString& exeName)
{
    const QString upper = commandLine.toUpper();
    const QString name = exeName.toUpper();
    // The name followed by a closing quotation mark is tried first; the bare name is the fallback
    // for a command line without quotation marks.
    int pos = upper.indexOf(name + u'"');
    if (pos < 0)
        pos = upper.indexOf(name);
    if (pos < 0)
        return {};
    // The extra character skipped is the quotation mark or the blank after the name. With
    // "/opt/v/Fibu X Y" and the name "Fibu", pos is 7, the tail starts at 12 and reads "X Y", and
    // the result is "--CMD=XµµY".
    QString tail = commandLine.mid(pos + name.size() + 1);
    tail.replace(u' ', QStringLiteral("µµ"));
    return QStringLiteral("--CMD=") + tail;
}

// Decides only and starts nothing; LauncherRedirect acts on the answer. Launcher path and argument
// are filled in whatever the decision is, and a SIDE other than SOURCE or DESTINATION leaves
// startLauncher as TLauncherDecision sets it.
TLauncherDecision LauncherEntscheidung(const TIniFile& ini, const QString& programFile, const QString& commandLine,
                                       bool remote)
{
    TLauncherDecision d;
    const QString section = QStringLiteral("LAUNCH");
    const QString side = ini.ReadString(section, QStringLiteral("SIDE"), QString()).toUpper();
    const QFileInfo exe(programFile);
    const QString arg = LauncherArgument(commandLine, exe.fileName());
    d.launcher = exe.absolutePath() + QStringLiteral("/Kestrun");
    d.argument = arg;
    const QString lowerArg = arg.toLower();
    if (side == QLatin1String("SOURCE")) {
        // On the source side a program on a local disk runs here and one on a network drive goes
        // to the launcher. -runremote keeps even the network copy running here, while -runlocal
        // demands the launcher and wins when both are given.
        const bool runHere = (lowerArg.contains(QStringLiteral("-runremote")) || !remote)
            && !lowerArg.contains(QStringLiteral("-runlocal"));
        d.startLauncher = !runHere;
    } else if (side == QLatin1String("DESTINATION")) {
        // This switch breaks the circle: a program started with it never asks for the launcher
        // again, even if the dates still differ.
        if (lowerArg.contains(QStringLiteral("-islaunched")))
            return d;
        QString source = ini.ReadString(section, QStringLiteral("SOURCE"), QString());
        source.replace(u'\\', u'/');
        // The source folder is expected to hold a program of the same file name. If it is not
        // there, for example because the share is not reachable, the local copy simply runs.
        const QFileInfo sourceExe(QDir(source).filePath(exe.fileName()));
        if (!sourceExe.exists())
            return d;
        const double stored = ini.ReadFloat(section, QStringLiteral("EXE_DATE"), 0.0);
        const double actual = TDateTime::FromDateTime(sourceExe.lastModified());
        // Both values count days, so the factor 86400 turns the difference into seconds. Up to two
        // seconds count as equal, with a tiny allowance for rounding: a file 3 seconds apart
        // starts the launcher, one 2 seconds apart does not. A missing EXE_DATE reads as 0 and so
        // counts as different.
        d.startLauncher = std::abs(actual - stored) * 86400.0 > 2.0 + 1e-6;
    }
    return d;
}

bool LauncherRedirect(const QString& programFile, const QString& commandLine)
{
    const QString iniName = QFileInfo(programFile).absolutePath() + u'/' + QFileInfo(programFile).completeBaseName()
        + QStringLiteral(".ini");
    // Without an ini file named like the program and lying beside it there is no launcher set-up,
    // and the program runs where it is.
    if (!QFileInfo::exists(iniName))
        return false;
    const TIniFile ini(iniName);
    const TLauncherDecision d = LauncherEntscheidung(ini, programFile, commandLine, BravellStartIsRemote(programFile));
    if (!d.startLauncher)
        return false;
    // A launcher that cannot start is not reported; the redirect still ends this process.
    QProcess::startDetached(d.launcher, {d.argument}, QFileInfo(programFile).absolutePath());
    return true;
}

// The text must stay readable for THandOver::FromMessage, which the main instance uses in the
// OnMessage handler of BravellLauf. Just these three parameters travel; other switches of the
// second start are not passed on.
QString HandOverText(const TFibuParams& params)
{
    THandOver h;
    h.Mandant = params.Mandant;
    h.Anmeldename = params.Anmeldename;
    h.GuiAction = params.GuiAction;
    return h.ToMessage();
}

// Answers whether this process goes on starting. False means that the running main instance has
// been sent the hand-over and this process has nothing left to do.
bool CheckSingleInstance(const TFibuParams& params, const QString& programFile, const QString& user, int comStartMode)
{
    TSingleInstanceMgr& mgr = SingleInstanceMgr();
    mgr.SetAppIdentifier(TSingleInstanceMgr::Identifier(programFile, user));
    // Starts for COM registration or automation go on beside a running program and do not claim
    // the main role, but their identifier is already set.
    if (comStartMode != 0)
        return true;
    if (mgr.MainInstanceRuns()) {
        // Without UseExisting a second program runs in its own right, though it does not become
        // the main instance.
        if (!params.UseExisting)
            return true;
        mgr.SendToMain(HandOverText(params), 5000);
        return false;
    }
    mgr.BecomeMain();
    return true;
}

// Builds the path from the ini entry, which may be relative and written with backslashes. With the
// base folder "/srv/Fibu/" and ".\FBSystem\" the result is "/srv/Fibu/FBSystem/Maintenance.lck".
QString WartungssperrDatei(const QString& basisOrdner, const QString& systemOrdner)
{
    QString system = systemOrdner;
    system.replace(u'\\', u'/');
    if (!QDir::isAbsolutePath(system))
        system = QDir(basisOrdner).absoluteFilePath(system);
    system = QDir::cleanPath(system);
    return system + QStringLiteral("/Maintenance.lck");
}

void WartungsmodusSchalten(bool enter, const QString& lockFile)
{
    // The servers' answers do not stop the switch: the lock file is what the programs of the
    // installation obey.
    const auto workflow = [enter] {
        if (StartAufgaben().WorkflowWartung)
            StartAufgaben().WorkflowWartung(enter);
        else
            std::fprintf(stderr, "%s\n", qPrintable(StartAufgabeNichtVerfuegbar(QStringLiteral("Der Wartungsmodus des Workflow-Servers"))));
    };
    if (enter) {
        // On entering, the lock file comes last, after both servers have been told; on leaving it
        // goes first. The two branches are mirror images and should stay so when a step is added.
        workflow();
        GetZBISUtils().enterMaintenanceMode(QString());
        // An existing lock file is left as it is. Only its presence counts, so a new one is
        // created empty by opening it for writing.
        if (!QFileInfo::exists(lockFile)) {
            QDir().mkpath(QFileInfo(lockFile).absolutePath());
            QFile f(lockFile);
            f.open(QIODevice::WriteOnly);
        }
    } else {
        if (QFileInfo::exists(lockFile))
            QFile::remove(lockFile);
        workflow();
        GetZBISUtils().leaveMaintenanceMode();
    }
}

// The installed folder a shipped folder goes into: the folders of an installation are found
// whatever case their names have (a copy from Windows keeps its own spelling); a folder not there
// yet takes the shipped name. Known folders are remembered by their shipped relative path.
static QString InstallierterOrdner(const QString& ziel, const QString& relativ, QHash<QString, QString>& bekannt)
{
    // The recursion ends here: an empty path or "." is the target folder itself.
    if (relativ.isEmpty() || relativ == QLatin1String("."))
        return ziel;
    if (const auto it = bekannt.constFind(relativ); it != bekannt.constEnd())
        return *it;
    const qsizetype schnitt = relativ.lastIndexOf(u'/');
    // The parent is resolved first, because its installed spelling decides where to look for this
    // folder. For "Std/Konten" with an installed "STD", the parent becomes ziel/STD and "Konten"
    // is then searched in there.
    const QString oben = InstallierterOrdner(ziel, schnitt < 0 ? QString() : relativ.left(schnitt), bekannt);
    const QString name = relativ.mid(schnitt + 1);
    QString ordner = QDir(oben).filePath(name);
    // The exact spelling wins. Only when it is missing are the folder's entries compared without
    // regard to case, in name order, and the first match is taken.
    if (!QFileInfo(ordner).isDir()) {
        const QStringList vorhanden = QDir(oben).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& e : vorhanden)
            if (e.compare(name, Qt::CaseInsensitive) == 0) {
                ordner = QDir(oben).filePath(e);
                break;
            }
    }
    // The folder may not exist yet; this remembers the path only, and the caller creates it when a
    // file is really copied.
    bekannt.insert(relativ, ordner);
    return ordner;
}

// The standard import folder of an installation gets the standard data shipped beside the program
// (the standard tables of new clients); files the installation has already are its own and stay.
static void StandardImportUebernehmen(const QString& ziel)
{
    const QDir quelle(QCoreApplication::applicationDirPath() + QStringLiteral("/Import"));
    // Nothing is done when the program ships no import folder or when source and target are the
    // same folder. Canonical paths are compared so that links and ".." do not hide that they are
    // the same.
    if (!quelle.exists() || QFileInfo(quelle.absolutePath()).canonicalFilePath() == QFileInfo(ziel).canonicalFilePath())
        return;
    // Remembers resolved folders for this one run, so a folder with many files is looked up once.
    QHash<QString, QString> ordner;
    QDirIterator it(quelle.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = it.next();
        const QString relativ = quelle.relativeFilePath(datei);
        const qsizetype schnitt = relativ.lastIndexOf(u'/');
        const QString nach = QDir(InstallierterOrdner(ziel, schnitt < 0 ? QString() : relativ.left(schnitt), ordner))
                                 .filePath(relativ.mid(schnitt + 1));
        if (QFileInfo::exists(nach))
            continue;
        QDir().mkpath(QFileInfo(nach).path());
        QFile::copy(datei, nach);
    }
    // The follow-up steps run after the copying, so they find the shipped files in place. They are
    // called even if no file was copied and therefore must cope with being repeated at each start.
    for (const auto& schritt : StandardImportNachfuehren())
        schritt(quelle.absolutePath(), ziel);
}

std::vector<std::function<void(const QString&, const QString&)>>& StandardImportNachfuehren()
{
    // A function-local static exists as soon as it is first asked for, so steps can be added
    // during static initialisation of other units as well.
    static std::vector<std::function<void(const QString&, const QString&)>> schritte;
    return schritte;
}

// Finds or creates the installation and returns its program folder with a trailing slash, which
// BravellLauf relies on when it appends "..". A Bravell.ini beside the program marks a ready
// installation; otherwise one is set up in the user's data folder.
QString StandardInstallation()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell.ini");
    if (QFileInfo::exists(beside)) {
        StandardImportUebernehmen(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Import")));
        return QCoreApplication::applicationDirPath() + u'/';
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString basis = data + QStringLiteral("/Veltara/Fibu/");
    const QString prog = basis + QStringLiteral("Prog/");
    // mkpath creates missing parents and accepts folders that exist, so this can run at every
    // start.
    for (const char* sub : {"Prog", "FBSystem", "FBDaten/System", "Import", "Export"})
        QDir().mkpath(basis + QLatin1String(sub));
    StandardImportUebernehmen(basis + QStringLiteral("Import"));
    // The installation is private to its user.
    QFile::setPermissions(basis, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TIniFile ini(prog + QStringLiteral("Bravell.ini"));
    const QString pfade = QStringLiteral("Pfade");
    // Entries are written only when missing, so paths changed by the user survive the next start.
    // The relative values are resolved against the folder above Prog, see WartungssperrDatei.
    if (!ini.ValueExists(pfade, QStringLiteral("System")))
        ini.WriteString(pfade, QStringLiteral("System"), QStringLiteral(".\\FBSystem\\"));
    if (!ini.ValueExists(pfade, QStringLiteral("Fibu")))
        ini.WriteString(pfade, QStringLiteral("Fibu"), QStringLiteral(".\\FBDaten\\System\\"));
    return prog;
}

// Returns the name of a requested task that has no function behind it. An empty answer means that
// the task can run or that none was requested. CHECK= is looked at before DBINSPECT, the same
// order in which BravellLauf carries them out.
QString StartAufgabeOhneFenster(const TFibuParams& params)
{
    if (!params.Check.isEmpty())
        return StartAufgaben().DatenbankenPruefen ? QString() : QStringLiteral("Die Datenbankprüfung (CHECK=)");
    if (params.DBInspect)
        return StartAufgaben().DatenbankInspektor ? QString() : QStringLiteral("Der Datenbank-Inspektor (DBINSPECT)");
    return {};
}

int ArbeitsplatzEinrichten(const QString& programFile)
{
    // The desktop has no folder common to every user here: the shortcut goes onto the desktop of
    // the user who sets the workstation up.
    if (CreateShortCut(CSIDL_COMMON_DESKTOPDIRECTORY, programFile, QStringLiteral("Veltara FIBU.lnk"), true))
        return 0;
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("Die Verknüpfung \"Veltara FIBU\" konnte im Ordner \"%1\" nicht angelegt werden.")
                                .arg(QDir::toNativeSeparators(SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY)))));
    return 1;
}

// False means that the user has no settings stored; percent and font then keep the caller's
// values.
bool UserScalingLesen(int& percent, TUseFont& font)
{
    TRegistry reg(TRegRoot::CurrentUser);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\Fibu\\")))
        return false;
    const auto has = [&reg](const char* name) { return reg.ValueExists(QLatin1String(name)); };
    percent = has("ScalePercent") ? reg.ReadInteger(QStringLiteral("ScalePercent")) : 0;
    // A missing entry and a stored 0 both mean no scaling, that is 100 percent.
    if (percent == 0)
        percent = 100;
    // Tahoma wins if both switches are set; with neither, the font is MS Sans Serif.
    if (has("UseTahoma") && reg.ReadBool(QStringLiteral("UseTahoma")))
        font = ufTahoma;
    else if (has("UseSegoeUI") && reg.ReadBool(QStringLiteral("UseSegoeUI")))
        font = ufSegoeUI;
    else
        font = ufMSSansSerif;
    return true;
}

void ApplyUserScaling()
{
    int percent = 100;
    TUseFont font = ufMSSansSerif;
    if (UserScalingLesen(percent, font))
        TFormBase::SetGlbScaledPercentAndFont(font, percent);
}

// Installs Qt's own texts for the locale, or the German ones if there are none for it, and returns
// the language loaded. Empty means that neither was found or the installation failed.
QString QtTexteLaden(const QLocale& locale)
{
    static QTranslator* geladen = nullptr;
    // The previous translator is taken out before it is deleted, because the application holds
    // just a pointer to it. If loading fails afterwards, no translator of this function remains
    // installed.
    if (geladen) {
        QCoreApplication::removeTranslator(geladen);
        delete geladen;
        geladen = nullptr;
    }
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), ordner)
        && !translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"), ordner))
        return QString();
    if (!QCoreApplication::installTranslator(translator.get()))
        return QString();
    // Ownership passes to the static pointer only after the installation succeeded; until then the
    // unique_ptr cleans up on each early return.
    geladen = translator.release();
    return geladen->language();
}

void FormateFestlegen()
{
    TFormatSettings formate = FormatSettings();
    // With equal separators a text such as "1.002.32" cannot be read back, so the German pair is
    // set. Otherwise the user's own separators stay, while the date and time patterns below are
    // fixed for everyone.
    if (formate.DecimalSeparator == formate.ThousandSeparator) {
        formate.DecimalSeparator = u',';
        formate.ThousandSeparator = u'.';
        formate.CurrencyDecimalSeparator = u',';
    }
    formate.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    formate.DateSeparator = u'.';
    formate.TimeSeparator = u':';
    SetFormatSettings(formate);
}

namespace {

// A number read as the regional settings read it (the user's locale, thousands separators
// allowed), as the platform's variant conversion of a text does. Where the program takes the
// C library's thousands separator in place of the no-break space of Qt's data, that locale's
// text has the space there.
double BravellStartRegionaleZahl(const QString& text)
{
    const QLocale regional;
    QString t = text;
    const QChar tausend = LocaleThousandSeparator(regional);
    const QString qtTausend = regional.groupSeparator();
    if (!tausend.isNull() && !qtTausend.isEmpty() && qtTausend != QString(tausend))
        t.replace(tausend, qtTausend);
    bool ok = false;
    const double wert = regional.toDouble(t, &ok);
    // The message shows the text as it was passed in, not the form with the replaced separator.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return wert;
}

QString BravellStartWarnungTitel() { return VeltaraConst::ProductName() + QStringLiteral(" - Warnung"); }

} // namespace

// Tests whether a number written with the program's separators is read back correctly by the
// regional settings. True lets the start go on, either because the test passed or because the user
// wants to start anyway.
bool CheckRegionalSettings()
{
    const TFormatSettings& formate = FormatSettings();
    QString probe = QStringLiteral("1");
    if (!formate.ThousandSeparator.isNull())
        probe += formate.ThousandSeparator;
    probe += QStringLiteral("002") + formate.DecimalSeparator + QStringLiteral("32");
    QString fehler;
    bool ok = false;
    try {
        // With "." and "," the probe is "1.002,32"; read correctly it is 1002.32, and times 100 it
        // rounds to 100232. Rounding is needed because 1002.32 has no exact binary form. If the
        // separators are taken the wrong way round, the value differs or the reading throws.
        ok = std::llround(BravellStartRegionaleZahl(probe) * 100) == 100232;
    } catch (const Exception& e) {
        fehler = e.Message();
    }
    if (ok)
        return true;
    const QString produkt = VeltaraConst::ProductName();
    QStringList zeilen {
        QStringLiteral("Offensichtlich sind die \"Region und Sprache\"-Einstellungen nicht korrekt."),
        QStringLiteral("Dieses Problem tritt manchmal bei Rechnern mit vorinstalliertem Windows 7-Betriebssystem auf."),
        QStringLiteral("Durch erneutes Abspeichern bzw. Zurücksetzen der \"Region und Sprache\"-Einstellungen kann "
                       "dieses Problem u. U. behoben werden."),
        QStringLiteral("Wählen Sie dazu den Menüpunkt \"Systemsteuerung/Zeit, Sprache u. Region/Region und Sprache\" aus."),
        QStringLiteral("Klicken Sie auf \"Weitere Einstellungen\" und anschließend auf der Registerkarte \"Zahlen\" auf "
                       "den \"Zurücksetzen\"-Button"),
        QStringLiteral("und bestätigen Sie das Hinweis-Fenster."),
        QStringLiteral("Bitte beachten Sie, dass die Änderungen erst durch Klick auf den \"OK\"-Button auch tatsächlich "
                       "abgespeichert werden."),
        QStringLiteral("Wenden Sie sich bitte an das Support-Team, falls Sie weitergehende Hilfe benötigen."),
        QStringLiteral("Mit den aktuellen Einstellungen können viele Auswertungen nicht korrekt berechnet werden."),
        QString(),
        QStringLiteral("Wollen Sie die ") + produkt + QStringLiteral(" trotzdem starten?"),
        QString(),
        probe,
    };
    if (!fehler.isEmpty())
        zeilen << fehler;
    return TFormBase::VtlMessageBox(zeilen.join(u'\n'), BravellStartWarnungTitel(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool CheckRecordManagerVersion()
{
    int16_t major = 0;
    int16_t minor = 0;
    char typ = 0;
    Version(major, minor, typ);
    // A major version of 0 means that no version was reported, and it does not stop the start.
    // Versions 1 to 6 are refused, 7 and later pass.
    if (major == 0 || major > 6)
        return true;
    const QString produkt = VeltaraConst::ProductName();
    const QString text = QStringLiteral("Sie verwenden eine schon lange veraltete BTrieve Datenbankversion %1.%2 %3!\n")
                             .arg(major)
                             .arg(minor)
                             .arg(QChar::fromLatin1(typ))
        + QStringLiteral("Die ") + produkt + QStringLiteral(" funktioniert damit nicht mehr.\n")
        + QStringLiteral("Wenden Sie sich bitte an Qxr Dorvent GmbH.");
    TFormBase::VtlMessageBox(text, BravellStartWarnungTitel(), MB_OK | MB_ICONWARNING);
    return false;
}

// Returns nullptr if one of the two checks ends the start; an exception from building the window
// goes on to the caller. The settings module and the administration code are ready before
// createMainWindow runs, so the window can use them.
TfmMainShared* NormalerStart(const std::function<TfmMainShared*()>& createMainWindow, bool automation,
                             const TIniFile& ini)
{
    if (!CheckRegionalSettings() || !CheckRecordManagerVersion())
        return nullptr;
    SetAutomationStart(automation);
    // "FIBU " and the brand's name (text 1 of its image group).
    Application().SetTitle(QStringLiteral("FIBU ") + TDynImageStore::GetGlb()->GetTextByID(2, 1, QStringLiteral("VELTARA"))
                           + u' ');
    GlobalSettingsErzeugen();
    // The in-house administration is a matter of the installation, read once at start.
    EigenverwaltungActiv = EigenverwaltungsCode(ini);
    // The callback reads the variable each time it is asked, so it does not keep the value of this
    // moment.
    FMainSharedKomponenten::SetEigenverwaltung([] { return EigenverwaltungActiv; });
    return createMainWindow();
}

int BravellMain(int argc, char** argv, const std::function<TfmMainShared*()>& createMainWindow)
{
    // The application object has to exist before the arguments are read, and it outlives
    // everything BravellLauf does.
    TQKApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return BravellLauf(args, createMainWindow);
}

// The data model is initialised before the program's services hook into it. BravellDiensteBeenden
// goes the opposite way.
void BravellDiensteStarten()
{
    InitializeDataModelUnits();
    BravellProgrammDiensteStarten();
}

void BravellProgrammDiensteStarten()
{
    // Every record lock of the data model goes through the activity manager from here on.
    TaetigkeitsMgrInstallieren([] { return AutomationStart(); });
    HBBaseDatenmodellMeldungenAnbinden();
    ServiceProviderAnbinden(GetPluginEnvironment());
}

// Takes the services down in the reverse order of BravellProgrammDiensteStarten.
void BravellProgrammDiensteBeenden()
{
    ServiceProviderLoesen();
    HBBaseDatenmodellMeldungenLoesen();
    TaetigkeitsMgrFreigeben();
}

void BravellDiensteBeenden()
{
    BravellProgrammDiensteBeenden();
    FinalizeDataModelUnits();
}

// Carries out one complete program run and returns its exit code. args comes without the program
// name, and the application object must already exist.
int BravellLauf(QStringList args, const std::function<TfmMainShared*()>& createMainWindow)
{
    // The caller's folder is kept before the working directory changes, because PasswortEinlesen
    // needs it. From the next line on, relative paths start at the program folder.
    const QString startOrdner = QDir::currentPath();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    BravellDiensteStarten();
    const QString programFile = QCoreApplication::applicationFilePath();
    TFibuParams& params = FibuParams();
    params.ParameterLesen(args);
    {
        // A password that no process list may show comes from standard input or a private file.
        QFile eingabe;
        eingabe.open(stdin, QIODevice::ReadOnly);
        QString fehler;
        if (!params.PasswortEinlesen(eingabe, startOrdner, fehler))
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
    }

    QStringList quoted;
    quoted << programFile;
    quoted << args;
    // At this point just the services are running, so ending them is all the clean-up needed
    // before the process leaves the field to the launcher.
    if (LauncherRedirect(programFile, quoted.join(u' '))) {
        BravellDiensteBeenden();
        return 0;
    }

    // SIGTERM and the end of the desktop session run the orderly shutdown. The handler is in place
    // before the installation and the databases open, so a signal during the start does not kill
    // the program half started: the start with a window is told to terminate (its questions end
    // with cancel, the main window is not shown); a start without a window finishes its task first.
    int signalFds[2] = {-1, -1};
    const auto signalAbfangen = [&] {
        // The handler writes into end 1 and the message loop reads from end 0. If the pair cannot
        // be created, both stay -1, no handler is set and the signals keep their default effect.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0) {
            signalFds[0] = signalFds[1] = -1;
            return;
        }
        // Set before the handlers are installed, so that the very first signal already finds the
        // descriptor.
        bravellStartSignalFd = signalFds[1];
        struct sigaction sa {};
        sa.sa_handler = BravellStartOnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    };
    const auto signalFreigeben = [&] {
        // The default handling returns before the descriptors are closed, so that the handler does
        // not write into a closed or reused one.
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        bravellStartSignalFd = -1;
        if (signalFds[0] >= 0) {
            ::close(signalFds[0]);
            ::close(signalFds[1]);
            signalFds[0] = signalFds[1] = -1;
        }
    };
    signalAbfangen();
    ProgOrdnerINST = StandardInstallation();
    // "/srv/Fibu/Prog/" becomes "/srv/Fibu/": cleanPath resolves the ".." and drops the final
    // slash, which is added again.
    ProgBasisOrdnerINST = QDir::cleanPath(ProgOrdnerINST + QStringLiteral("..")) + u'/';
    const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    const QString lockFile =
        WartungssperrDatei(ProgBasisOrdnerINST, ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("System"),
                                                                QStringLiteral(".\\FBSystem\\")));

    // The pictures, colours and texts of the base library, the data model and the program.
    FdmDynImageFibu::BildgruppenRegistrieren(*ini);
    // Before anything formats a number or a date.
    FormateFestlegen();
    QtTexteLaden(QLocale());

    const TComStartMode startMode = TComStartMode(params.ComStartMode);
    // An automation start while the proxies are locked serves automation only, with the booking
    // window as its main form; that form of the start is not built, so it ends without a window.
    if (startMode == smAutomation && ComGesperrt(QString(), true)) {
        std::fprintf(stderr, "%s\n", qPrintable(StartAufgabeNichtVerfuegbar(QStringLiteral("Die Automatisierung"))));
        // This early way out does its own clean-up. The global settings module does not exist yet
        // and needs no release here.
        signalFreigeben();
        BravellDiensteBeenden();
        return 1;
    }
    ApplyUserScaling();

    // The notifier's lambda refers to this variable itself, not to its value, so it sees whether
    // the window exists at the moment a signal arrives.
    TfmMainShared* main = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    QString busName;
    // Stays null unless the wait window is plugged in below; the clean-up uses that to know
    // whether there is something to plug out.
    TFormClass warteKlasse;
    // Help and the maintenance switches come before CheckSingleInstance, so they work beside a
    // running program and neither hand over to it nor become the main instance.
    if (params.Hilfe) {
        // The usage text shows the command line; the console also names the faulty argument.
        if (!params.Fehler.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Unbekannter Schalter: ") + params.Fehler));
        params.ParameterHilfe(programFile);
    } else if (params.WorkflowEnterMaintenanceMode) {
        WartungsmodusSchalten(true, lockFile);
    } else if (params.WorkflowLeaveMaintenanceMode) {
        WartungsmodusSchalten(false, lockFile);
    } else if (CheckSingleInstance(params, programFile, TfmMainShared::WindowsBenutzername(), startMode)) {
        // The splash stands while the databases and plug-ins open; a backup without window
        // shows the standard wait window instead.
        warteKlasse = FSplashFibu::WarteFensterKlasse(!params.DBSichern.isEmpty());
        PlugInWaitFormClass(warteKlasse);
        WaitStart();
        WaitInit(-1, -1, QStringLiteral("Das Programm wird gestartet..."));
        // Mapped and painted before the start keeps the loop busy.
        QCoreApplication::processEvents();
        try {
            if (startMode == smRegServer || startMode == smUnregServer) {
                RegisterComServer(startMode, ComKlasseLesen(*ini), programFile);
                SetRunExitCode(0);
            } else if (params.WksSetup) {
                SetRunExitCode(ArbeitsplatzEinrichten(programFile));
            } else if (const QString task = StartAufgabeOhneFenster(params); !task.isEmpty()) {
                // This refusal must stay ahead of the two calls below: they use the task functions
                // without a further test, and calling an empty std::function throws.
                std::fprintf(stderr, "%s\n", qPrintable(StartAufgabeNichtVerfuegbar(task)));
                SetRunExitCode(1);
            } else if (!params.Check.isEmpty()) {
                SetRunExitCode(StartAufgaben().DatenbankenPruefen(params.Check, params.CheckFlags, params.Log));
            } else if (params.DBInspect) {
                SetRunExitCode(StartAufgaben().DatenbankInspektor());
            } else if (!params.DBSichern.isEmpty()) {
                // A backup does not go through NormalerStart, so it creates the settings module
                // itself.
                GlobalSettingsErzeugen();
                SetRunExitCode(SichernOhneGUI(params.DBSichern));
            } else {
                // Set up before NormalerStart, so that a signal is noticed as soon as the start
                // processes events. A byte written earlier waits in the socket and is read then.
                if (signalFds[0] >= 0) {
                    notifier = std::make_unique<QSocketNotifier>(signalFds[0], QSocketNotifier::Read);
                    QObject::connect(notifier.get(), &QSocketNotifier::activated, qApp, [&main, fd = signalFds[0]] {
                        char c;
                        [[maybe_unused]] ssize_t n = ::read(fd, &c, 1);
                        if (main)
                            TApplication::Instance().Guard(main, [&main] { main->SitzungBeenden(); });
                        else
                            Application().Terminate();
                    });
                }
                // Declining the regional-settings question or an old record manager ends the
                // start without a window.
                main = NormalerStart(createMainWindow, startMode != smStandalone, *ini);
                // The bus name is announced only once the window stands, and it is remembered so
                // that the end of the run can withdraw it.
                if (main && startMode == smAutomation) {
                    busName = ComBusName(ComKlasseLesen(*ini).ProgID);
                    ComDienstAnmelden(busName);
                }
            }
        } catch (std::exception& e) {
            // Open transactions are ended first, so none stays open while the error message waits
            // for the user.
            AbortAnyTransaction();
            TLogHeader::GlobalLog().AddData(TDateTime::FromDateTime(QDateTime::currentDateTime()),
                                            QStringLiteral("Fehler beim Start der Anwendung!"));
            // The wait window goes before the message appears, so it does not stand in front of
            // it.
            WaitStop();
            Application().ShowException(e);
            // The window may already exist, for example when announcing the bus name failed. With
            // main set to null again, the message loop below is skipped.
            delete main;
            main = nullptr;
        }
        // The count is checked because the error branch has already called WaitStop.
        if (GetWaitCount() > 0)
            WaitStop();
    }

    if (main) {
        // A hand-over is answered at once and worked after the current message.
        SingleInstanceMgr().OnMessage = [main](const QString& text) {
            // A set-up asks whether this program updates itself (the set-up signal's request).
            if (text == QLatin1String(kAktualisierungsAnfrage))
                return QString::number(main->SendMessage(WM_SETUPSIGNAL, 0xDEC1, qintptr(kAktualisierungsAnfrageWert)));
            THandOver h;
            // A text that is no valid hand-over is answered with ERROR and changes nothing.
            if (!THandOver::FromMessage(text, h))
                return QStringLiteral("ERROR");
            // The sender waits at most 5000 ms, so the work is put off until after the reply. h is
            // copied because it is gone by then, and with main as context the call is dropped if
            // the window is destroyed first.
            QTimer::singleShot(0, main, [main, h] {
                TApplication::Instance().Guard(main, [&] { main->HandOverEmpfangen(h); });
            });
            return QStringLiteral("OK");
        };
        // The window may object to the end of the desktop session, in which case the session
        // manager is asked to cancel it.
        QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, main, [main](QSessionManager& sm) {
            if (!main->WMQueryEndSession())
                sm.cancel();
        });
        // If a signal ended the start, the window exists but is neither shown nor run; it goes
        // straight to the deletion below.
        if (!Application().Terminated()) {
            TLogHeader::GlobalLog().AddData(TDateTime::FromDateTime(QDateTime::currentDateTime()),
                                            QStringLiteral("Application.Run: Start"));
            main->show();
            QCoreApplication::exec();
        }
        // From here on a further SIGTERM or SIGHUP ends the process at once instead of being
        // queued for a loop that no longer runs.
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        // A signal still waiting while the window goes finds no window any more.
        delete std::exchange(main, nullptr);
    }
    // The notifier has to go before signalFreigeben closes the descriptor it watches.
    notifier.reset();
    if (!warteKlasse.IsNull())
        PlugOutWaitFormClass(warteKlasse);
    signalFreigeben();
    if (!busName.isEmpty())
        ComDienstAbmelden(busName);
    // Released after the window, which may use the module, and before the data model is finalised.
    // Without a module this does nothing.
    GlobalSettingsFreigeben();
    BravellDiensteBeenden();
    return RunExitCode();
}
