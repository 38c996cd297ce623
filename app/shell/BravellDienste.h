#pragma once
// What the program start sets up besides the windows: the data-model package's service providers
// seen by the plug-in environment, the global settings module, the in-house administration code
// and the command-line tasks of later parts of the program.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class IPluginEnvironment;
class TIniFile;

// Lets the providers of the data-model package (TVeltaraServices, TProgServices) register with
// env when they are created and leave it when they are freed.
void ServiceProviderAnbinden(IPluginEnvironment* env);
// Drops the binding (the providers work unseen by plug-ins again).
void ServiceProviderLoesen();

// Creates the process's global settings module once; freed by GlobalSettingsFreigeben.
void GlobalSettingsErzeugen();
void GlobalSettingsFreigeben();

// The in-house administration code: [Pfade] EV_NEU when the folder entry [Pfade] EV holds more
// than two characters, else empty (the administration is not active).
QString EigenverwaltungsCode(const TIniFile& ini);

// The command-line tasks whose work belongs to later parts of the program. Each answers the exit
// code; unset, the task refuses plainly with a non-zero code.
struct TStartAufgaben {
    std::function<int(const QString& ziel)> SichernOhneGUI;
    // The maintenance switches' request to the workflow server, for all clients; false: refused.
    std::function<bool(bool betreten)> WorkflowWartung;
    // The database check of CHECK=: the folders, the kind (FULLCHECK/CHECKFLAGS=) and LOG=;
    // answers the exit code.
    std::function<int(const QStringList& ordner, const QString& art, const QString& logDatei)> DatenbankenPruefen;
    // The database inspector of DBINSPECT: the inspector window until the user closes it;
    // answers the exit code.
    std::function<int()> DatenbankInspektor;
};
TStartAufgaben& StartAufgaben();
// The backup without window of DBSICHERN=: the filled task, else the refusal on stderr and 1.
int SichernOhneGUI(const QString& ziel);
// The refusal text of a task that is not there.
QString StartAufgabeNichtVerfuegbar(const QString& aufgabe);
