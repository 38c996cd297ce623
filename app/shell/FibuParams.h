#pragma once
// The command line of the main program: login name and client (first and second plain word) and
// the switches of interactive starts, automation, the proxy, installers, scheduled jobs and
// administrators. Read once at start, before any window exists; read-only afterwards.

#include "base/records/SSTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <limits>

struct TFibuParams {
    static constexpr int32_t AlleBeendenNichtGegeben = std::numeric_limits<int32_t>::min();

    QString Anmeldename;         // first plain word
    int Mandant = 0;             // second plain word
    QString Passwort;            // PASSWORT= ("-": the first line of standard input)
    QString PasswortDatei;       // PASSWORTDATEI= (its first line; a file only its owner can read)
    QStringList Check;           // CHECK=, one folder (with its trailing delimiter) per occurrence
    QString CheckFlags;          // FULLCHECK, CHECKFLAGS=
    QString Queue;               // RXQ=, TXQ=
    QString AckQueue;            // ACKQ=
    QString Distributor;         // DISTRIBUTOR=
    int32_t RxTimeout = 500;     // RXTO= (ms)
    int32_t RxMax = -1;          // RXMAX=
    int32_t TxTimeout = 60000;   // TXTO= (ms)
    bool RxGegeben = false;      // by RXTO= or RXMAX=
    bool TxGegeben = false;      // by TXTO=
    int32_t Export = 0;          // EXPORT= (negative: a standard definition)
    int32_t Import = 0;          // IMPORT=
    QString Action;              // ACTION=
    QString GuiAction;           // GUIACTION=
    QString InstallSource;       // INSTALLSOURCE=
    QString File;                // FILE=, UPDATE=
    QString DllAccess;           // DLLACCESS=
    QString DBSichern;           // DBSICHERN=
    QString Log;                 // LOG=
    bool DBInspect = false;
    bool Tsrv = false;
    bool Publisher = false;
    bool Subscriber = false;
    bool XML = false;
    bool Test = false;
    bool Update = false;
    bool UpdContinue = false;
    bool WksSetup = false;
    bool UseExisting = false;
    bool PrepareInstall = false;
    bool Entsperren = false;
    bool OEMGUI = false;
    bool VirtualUI = false;
    bool WorkflowEnterMaintenanceMode = false;
    bool WorkflowLeaveMaintenanceMode = false;
    bool KurseImportieren = false;
    int32_t AlleBeenden = AlleBeendenNichtGegeben; // ALLEBEENDEN[=n]
    QString OEM;                 // OEM=, OEMGUI=
    int Elevation = 0;           // ELEVATION=0..3
    QString Drucken;             // DRUCKEN=
    QString Sperrcode;           // SPERRCODE=
    QString VCLStyle;            // VCLStyle=
    TDateTime StopAt = NullDateTime; // STOPAT=
    // The automation start mode of the automation switches (0 standalone, 1 automation, 2 register,
    // 3 unregister).
    int ComStartMode = 0;
    // The command line is invalid: the start-up shows the usage text instead of starting.
    bool Hilfe = false;
    // The argument that made it invalid (empty when the combination is at fault).
    QString Fehler;
    // The arguments as given, for the usage text.
    QStringList Kommandozeile;

    // Parses the arguments after the program name.
    void ParameterLesen(const QStringList& args);
    // Takes the password from where the command line says, so that no process list shows it:
    // "-PASSWORT=-" reads the first line of eingabe (standard input), "-PASSWORTDATEI=" the first
    // line of a regular file of this user that nobody else may read or write (a relative name
    // against basis, the folder the program was started in). False with the reason when the
    // file is refused or unreadable; the password stays empty then.
    bool PasswortEinlesen(QIODevice& eingabe, const QString& basis, QString& fehler);
    bool AlleBeendenGegeben() const { return AlleBeenden != AlleBeendenNichtGegeben; }
    // An unattended run: no user answers dialogs.
    bool Unbeaufsichtigt() const;
    // The usage text with the command line used (a password masked).
    QString Verwendung(const QString& programFile) const;
    // Shows the usage text in a warning box with an OK button.
    void ParameterHilfe(const QString& programFile) const;
};

// The parameters of this process (read by the program start).
TFibuParams& FibuParams();

// text begins with prefix (any case); value is the rest, case kept (empty when not).
bool PrefixWert(const QString& text, const QString& prefix, QString& value);
// The number in text; "STD:" (any case) before it marks a standard definition, given negated.
// A text that is no number gives def (negated after "STD:").
int32_t CodeMitStd(const QString& text, int32_t def);
// The value of "STOPAT=": "+" and a time is that long from now; a date-time is that moment; a
// time alone is its next coming. False for a text that is neither.
bool StopAtLesen(const QString& text, const QDateTime& jetzt, TDateTime& ergebnis);
