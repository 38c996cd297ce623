#pragma once
// The information dialog a support technician asks about on the telephone: program version and
// folders, the database engine, logged-on and crashed users with their locks, memory, the ini
// files of the program folder, the default printer, the product code and the document archive.
// What belongs to windows not built here (support upload, remote-support download, program
// users) is reached through hooks.

#include "base/forms/FBaseDetail.h"

#include "base/records/MkTypes.h"

#include <QtCore/QStringList>

#include <functional>
#include <vector>

class IGenericArchivInfo;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QUrl;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;

// One program user as the user list needs it.
struct TSystemInfoBenutzer {
    int32_t id = 0;
    QString anmeldename;
    bool aktuell = false;     // the user logged on at this program
    bool aktiv = false;       // marked active in the program database
    bool lebt = false;        // holds a live log-on that is no automation log-on
    bool nurAutomation = false; // only an automation log-on lives
    int global = 0;           // global lock count
    int mandant = 0;          // client lock count (with a client open)
};

// One row of the user list.
struct TSystemInfoZeile {
    QString status, name, sperren;
    int32_t id = 0;
    bool operator==(const TSystemInfoZeile&) const = default;
};

namespace FSystemInfoD {
// Reads the running program's version once and stores it as the program version.
void VersionLesen();
// "%d.%.2d (Release %d Build %d)" of the program file.
QString VersionsText();
// "(Build %d)".
QString BuildText();
// The engine's name by the version of its first entry.
QString EngineName(int version);
// The database engine memo: name, client library, then one line per version entry.
QString DatenbankSystemText(const TVersionEx& versionen, const QString& clientBibliothek);
// The rows of the user list, in the order of the users.
std::vector<TSystemInfoZeile> BenutzerZeilen(const std::vector<TSystemInfoBenutzer>& benutzer, bool mandantOffen);
// The ini files of a folder by name without extension; names starting "QxrBrowser" are left out.
QStringList IniDateien(const QString& ordner);
// Starts a tool of the database engine from the engine's folder, else by its name on the search
// path; an error message when it does not start.
void PSQLWerkzeugStarten(const QString& ordner, const QString& programm, const QString& caption);

// Opens the ini file of the folder (name without extension) in the editor that "Bravell.ini" of
// the folder names ([Editor] Name, default "notepad.exe") and waits until it ends; false when the
// editor could not be started.
bool IniDateiEditieren(const QString& ordner, const QString& name);

// The program users with their state, in key order, from the program database and the activity
// manager; none while the program database is closed.
std::vector<TSystemInfoBenutzer> ProgrammBenutzer();
// The activity report of a program user (global or of the client).
QString ProgrammBenutzerDetails(int32_t id, bool global);
// Replace the two above (tests); unset: they are used.
extern std::function<std::vector<TSystemInfoBenutzer>()> BenutzerLesen;
extern std::function<QString(int32_t id, bool global)> BenutzerDetails;
// The program runs with the terminal-server switch; unset: false.
extern std::function<bool()> TerminalServer;
// The document-archive information of the archive module (null when no archive answers); unset:
// none, the archive line stays empty and its diagnosis disabled.
extern std::function<IGenericArchivInfo*()> BelegarchivInfo;
// The maker's support contact as the deployment sets it (empty texts are left out).
struct TSystemInfoSupport {
    QString Firma;
    QString Adresse;
    QString Hotline;
    QString TechHotline;
    QString EMail;
};
TSystemInfoSupport& SupportKontakt();
// The image-store group of the product's logo and homepage link.
constexpr int DynImageGroup_Info = 3;
// A link label's text: the caption escaped, the target only when it is a web or mail address.
QString LinkText(const QString& ziel, const QString& caption);

// The upload window of a support request: kind "Supportanfrage", files offered from the folder.
void SupportanfrageFenster(const QString& sicherungsOrdner);
// The upload window for one file of a kind, centred on the main window, modal.
void DateiUebertragenFenster(const QString& sicherungsOrdner, const QString& dateityp, const QString& datei,
                             const QString& caption);
// Replaces the window above (tests); unset: the window.
extern std::function<void(const QString& sicherungsOrdner)> SupportanfrageSenden;
// Replaces fetching and starting the remote-support module (tests); unset: it is fetched and started.
extern std::function<void()> FernwartungStarten;

// The program folder of the installation (of the running program without one).
QString ProgrammOrdner();
// Opens the remote-support page that "Bravell.ini" of the folder names ([Fernwartung] BrowserURL)
// in the web browser. Only an http or https address is opened; anything else is named in an error.
void QxrFernwartungOeffnen(const QString& programmOrdner);
// Opens a web address in the browser; replaceable (tests). Answers whether it could.
extern std::function<bool(const QUrl&)> AdresseOeffnen;
// The page of the print system that lists the printers ("Druckerdialog anzeigen").
extern const char* const DruckerSeite;
// The seven folder and installation settings, each label as stored, CR LF, value, CR LF.
QString SonstigePfadeText();
} // namespace FSystemInfoD

class TfmSystemInfoD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSystemInfoD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    void BenutzerListeFuellen();
    void SpeicherLesen();
    void lxIniDateienClick();
    void lxIniDateienDblClick();
    void lvBenutzerDblClick();
    void tiRefreshTimer();
    void tiCloseTimer();
    void mniQxrFernwartungClick();
    void SonstigePfade1Click();
    // The button of a folder field: the folder it names, opened on the desktop.
    void edOrdnerSelect(QLineEdit* feld);
    // The engine's tools, from the folder of its client library.
    void mniPCCClick();
    void mniBtrvMaintClick();

    QTabWidget* pcInfo = nullptr;
    QWidget* tsSystem = nullptr;
    QWidget* tsDetail = nullptr;
    QWidget* tsIntern = nullptr;
    QWidget* tsSpeicher = nullptr;
    QWidget* tsIni = nullptr;
    QWidget* tsSonstiges = nullptr;
    QLabel* imfibu = nullptr;
    QLabel* lbSupport = nullptr;
    QLabel* lbHomepage = nullptr;
    QLabel* lbEMail = nullptr;
    QLabel* lbTechHotline = nullptr;
    QLabel* lbfibuVer = nullptr;
    QLabel* lbOS1 = nullptr;
    QLabel* lbOS2 = nullptr;
    QLineEdit* edProgramm = nullptr;
    QLineEdit* edProgrammBasis = nullptr;
    QLineEdit* edDatenBasis = nullptr;
    QLineEdit* edSystem = nullptr;
    QLineEdit* edfibuSystem = nullptr;
    QLineEdit* edMandant = nullptr;
    QPlainTextEdit* edDBSystem = nullptr;
    QLineEdit* edDatumZeit = nullptr;
    QCheckBox* cbMSXML = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QTreeWidget* lvBenutzer = nullptr;
    QPushButton* nbPBInfo = nullptr;
    QListWidget* lvIntern = nullptr;
    QLabel* lbSpeicher = nullptr;
    QPushButton* nbRefreshMemoryStatus = nullptr;
    QListWidget* lxIniDateien = nullptr;
    QPlainTextEdit* meIniDatei = nullptr;
    QPushButton* nbEdit = nullptr;
    QPlainTextEdit* oeDefaultPrinter = nullptr;
    QLineEdit* edProductCode = nullptr;
    QLineEdit* edBelegarchiv = nullptr;
    QPushButton* btnBelegarchivDiagnose = nullptr;
    QPushButton* nbFernwartung = nullptr;
    QPushButton* btPrinterSettings = nullptr;
    QLabel* lbMutex = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miAbbrechen = nullptr;
    QMenu* pmPervasiveTools = nullptr;
    QAction* mniQxrFernwartung = nullptr;
    QAction* SonstigePfade1 = nullptr;
    QAction* mniPCC = nullptr;
    QAction* mniBtrvMaint = nullptr;
    QTimer* tiRefresh = nullptr;
    QTimer* tiClose = nullptr;

    int rgnSize = 0;
    bool intCanClose = false;
    int fTimerZaehler = 0;
};
