#pragma once
// The program start: the launcher redirect, the single-instance decision, the maintenance-mode
// switches and the main routine that creates the main window and runs the message loop.

#include "app/shell/FibuParams.h"
#include "base/forms/FBase.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class TIniFile;
class TfmMainShared;

// "--CMD=" + the command line's tail after the program name, every blank as "µµ"; empty when
// the program name is not found. exeName is the program file's name (upper-cased for the search).
QString LauncherArgument(const QString& commandLine, const QString& exeName);

// What the redirect found; launcher is the program to start with its argument.
struct TLauncherDecision {
    bool startLauncher = false;
    QString launcher;
    QString argument;
};
// The decision for a program file and its ini file's [LAUNCH] section. remote tells whether the
// program file lies on a network drive (a path beginning with "//" always does).
TLauncherDecision LauncherEntscheidung(const TIniFile& ini, const QString& programFile, const QString& commandLine,
                                       bool remote);
// Starts the launcher when the decision asks for it; true when this process is to end.
bool LauncherRedirect(const QString& programFile, const QString& commandLine);

// The hand-over text of this start (client, login name, GUI action).
QString HandOverText(const TFibuParams& params);
// False when this instance is to end: with USEEXISTING and a running main instance the
// hand-over went to it. Otherwise this process becomes the main instance (when it can).
bool CheckSingleInstance(const TFibuParams& params, const QString& programFile, const QString& user,
                         int comStartMode);

// The maintenance-mode switches: the lock file of the system folder is created or removed.
void WartungsmodusSchalten(bool enter, const QString& lockFile);
// The lock file's path: the system folder from [Pfade] System made absolute, "Maintenance.lck".
QString WartungssperrDatei(const QString& basisOrdner, const QString& systemOrdner);

// Steps run by every start after the shipped standard data came into the installation's import
// folder (shipped import folder, installed one): files the installation has stay its own, but a
// module may bring into them what an older copy lacks.
std::vector<std::function<void(const QString& geliefert, const QString& installiert)>>& StandardImportNachfuehren();

// The installation a start uses when no ini file lies beside the program: the user's data
// folder, created on first start with its folders and the ini file (databases are created by
// their first open). Answers the folder of the ini file (the installation's program folder).
QString StandardInstallation();

// The task of a start without the normal window whose work is not installed (database check,
// inspector), as the refusal names it; empty when the start is none of these or it is there.
QString StartAufgabeOhneFenster(const TFibuParams& params);
// WKSSETUP: the program's shortcut "Veltara FIBU" on the desktop; 0, or 1 with the reason on stderr.
int ArbeitsplatzEinrichten(const QString& programFile);

// The user's display scale from the settings store ("\\Software\\Veltara\\Fibu\\": ScalePercent,
// UseTahoma, UseSegoeUI): the percentage (100 when missing or 0) and the font (Tahoma before
// Segoe UI before the default font); false, and nothing set, without the key.
bool UserScalingLesen(int& percent, TUseFont& font);
// Sets the forms' process-wide scale and font from it (nothing without the key).
void ApplyUserScaling();

// The number format repair and the fixed formats of the start: a decimal separator equal to the
// thousands separator makes them "," and "."; the short date is "DD.MM.YYYY" with "." and the
// time separator ":". From here on the formats no longer follow changes of the user's locale.
void FormateFestlegen();

// Qt's own texts (standard buttons, file dialogs, edit menus) in the language of the user's
// locale, from Qt's installed translations; German, the program's own language, when the locale
// has none (the C locale). Answers the language loaded, empty when no translation is installed.
// A later call replaces the earlier translation.
QString QtTexteLaden(const QLocale& locale);

// The number "1" + thousands separator + "002" + decimal separator + "32" of the program's formats
// read back through the regional settings (the user's locale) must give 1002.32; otherwise a
// warning asks whether to start anyway. True when the start goes on.
bool CheckRegionalSettings();
// The record manager's version: unknown (major 0) or above 6 passes; an older one is refused with
// a warning. True when the start goes on.
bool CheckRecordManagerVersion();

// The normal start with the main window: both checks must pass, then the automation mode, the
// title, the global settings module and the main window (createMainWindow). Null when a check
// ended the start; errors pass to the caller.
TfmMainShared* NormalerStart(const std::function<TfmMainShared*()>& createMainWindow, bool automation,
                             const TIniFile& ini);

// The main routine: answers the process's exit code. createMainWindow makes the main window.
int BravellMain(int argc, char** argv, const std::function<TfmMainShared*()>& createMainWindow);
// The same after the application object exists; args: the command line after the program name.
int BravellLauf(QStringList args, const std::function<TfmMainShared*()>& createMainWindow);
// The process-wide services every start needs before anything opens a database (data-model units,
// activity manager, message routes, service providers), and their end.
void BravellDiensteStarten();
void BravellDiensteBeenden();
// The program's part of them, for the data-model units already initialised by whoever owns the
// databases' lifetime (the activity manager, message routes, service providers), and its end.
void BravellProgrammDiensteStarten();
void BravellProgrammDiensteBeenden();
