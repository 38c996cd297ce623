#pragma once
// The automation server of the program on the desktop's session bus: the start modes, the bus
// name taken from the ini file's [COM] section, the activation entry that registration writes,
// and the remote-control lock of the proxy coordination. The automation objects the program's
// start installs (ComObjekte) go on the bus with the name.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TIniFile;

// How the process was started by the automation side.
enum TComStartMode : int { smStandalone = 0, smAutomation = 1, smRegServer = 2, smUnregServer = 3 };

// The start mode of the automation switches among the arguments ("-Automation" or "-Embedding",
// "-RegServer", "-UnregServer", with "-" or "/", any case); standalone without one.
TComStartMode ComStartModus(const QStringList& args);
// Whether an argument is one of those switches (the command-line parser leaves them alone).
bool IstComSchalter(const QString& arg);

// The class names of the automation server: [COM] ProgID and CLSID of the program's ini file.
struct TComKlasse {
    QString ProgID;
    QString CLSID;
};
TComKlasse ComKlasseLesen(const TIniFile& ini);
// The class of the ini file, a ProgID without class id getting a new one, written to [COM] CLSID
// once: later starts reuse it.
TComKlasse ComKlasseEinrichten(TIniFile& ini);
// The bus name of a ProgID: every character a bus name does not allow becomes "_", an element
// that starts with a digit gets a leading "_"; a name of one element is put below "Veltara".
QString ComBusName(const QString& progId);

// The remote-control lock of the proxy coordination (lock file of the proxy folder). The test is
// filled by the proxy coordination; until then no proxy runs and nothing is ever locked.
struct TComSperre {
    std::function<bool(const QString& text, bool eigenerLock)> IsLocked;
};
TComSperre& ComSperre();
// The lock test for a text, false without a test.
bool ComGesperrt(const QString& text, bool eigenerLock);

// What the shell does about the lock at its timer tick: the client whose release the automation
// client is asked for (empty text for "ALL"), or whether the interactive lock label shows.
struct TComSperrStatus {
    bool FreigabeAnfordern = false;
    QString FreigabeText;
    bool LabelZeigen = false;
};
// mandant is the open client's number (0: none open), automation the start mode's flag.
TComSperrStatus ComSperrePruefen(int mandant, bool automation);

// The automation objects the program offers under its name, installed by the program's start:
// Anbieten puts them on the session bus before the name is taken, Zuruecknehmen takes them off
// after it is given back. Unset: the name alone marks the instance.
struct TComObjekte {
    std::function<bool()> Anbieten;
    std::function<void()> Zuruecknehmen;
};
TComObjekte& ComObjekte();

// The session bus: the program's objects are offered and the name is registered for this
// process; false when there is no session bus or the name is taken (the objects stay reachable
// under the connection's unique name then). The program starts normally either way.
bool ComDienstAnmelden(const QString& busName);
void ComDienstAbmelden(const QString& busName);

// The activation entry of the session bus for a bus name, in the user's data folder.
QString ComAktivierungsDatei(const QString& busName);
// Register (smRegServer) or unregister (smUnregServer) the automation server: writes or removes
// the activation entry that starts programFile in automation mode, sets the version-update
// marker in the settings store on registration, and starts the proxy "Fernox" of the program
// folder with "-regserver" or "-unregserver" when it exists. Raises when the entry cannot be
// written.
void RegisterComServer(TComStartMode mode, const TComKlasse& klasse, const QString& programFile);

// The start's check of the registration: when the activation entry of the class starts this very
// program file and the version-update marker is below 2, the registration is renewed (asking
// through frage when ask is set; No sets the marker to 2). An error inside sets the marker too.
void ComServerRegistrierungPruefen(const TComKlasse& klasse, const QString& programFile, bool ask,
                                   const std::function<bool(const QString& text)>& frage);
// Starts a program detached with its arguments (the renewed registration); tests replace it.
std::function<bool(const QString& program, const QStringList& args)>& ComRegistrierungStarten();
