#pragma once
// The command line of the main program: login name and client (first and second positional
// argument) and the switches the start sequence and the shell read.

#include <QtCore/QString>
#include <QtCore/QStringList>

struct TFibuParams {
    QString Anmeldename;
    int Mandant = 0;
    QString GuiAction;
    QString Log;
    QString DBSichern;
    QString Sperrcode;
    QString Action;
    QStringList Check;
    bool UseExisting = false;
    bool Tsrv = false;
    bool VirtualUI = false;
    bool Hilfe = false;
    bool WorkflowEnterMaintenanceMode = false;
    bool WorkflowLeaveMaintenanceMode = false;
    bool WksSetup = false;
    bool DBInspect = false;
    bool PrepareInstall = false;
    bool Test = false;
    bool Update = false;
    bool UpdContinue = false;
    bool Entsperren = false;
    bool AlleBeenden = false;
    int Elevation = 0;
    // The automation start mode of the automation switches (0 standalone, 1 automation, 2 register,
    // 3 unregister).
    int ComStartMode = 0;
    // The switch that made the help flag (unknown or faulty), for the usage text.
    QString Fehler;

    // Parses the arguments after the program name. Unknown or faulty switches set the help flag.
    void ParameterLesen(const QStringList& args);
    // An unattended run: no user answers dialogs.
    bool Unbeaufsichtigt() const;
    static QString Verwendung();
};

// The parameters of this process (read by the program start).
TFibuParams& FibuParams();
