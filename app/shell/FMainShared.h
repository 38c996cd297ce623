#pragma once
// The shell of the main window: the MDI frame with its places for the menu tree, the tool and
// favourites bars, the fiscal-year bar and the status bar; the start-up of the process (paths,
// plug-in phases, system and program-global databases, maintenance lock), the second start stage
// with the log-in loop, the private window messages, the exit timer and the orderly shutdown.
// Components built elsewhere (menu tree, status bar, profiles, favourites, log-in dialog, shell
// commands) attach themselves through TShellHooks instead of being named here.

#include "app/shell/FProgBeendenD.h"
#include "base/forms/FBase.h"
#include "base/forms/FormStates.h"
#include "base/utils/Rtl.h"
#include "plugins/env/PluginIntf.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <vector>

class QSplitter;
class QMdiArea;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QBuffer;
class QLabel;
class QPainter;
class QVBoxLayout;
struct TFibuParams;
class TDBStateMgr;
class TfmMainShared;
class TfmProgBeendenD;
class TPelkitServices;
class TMenuItemHint;
class TRegie;
class QMenu;
class QAction;

// Private window messages keep their numbers as event types.
enum TShellMessage : int {
    WM_SETUPSIGNAL = 0x8DEB,
    WM_STARTUP = 0x8DEC,
    WM_SUSPEND = 0x8DED,
    WM_RESUME = 0x8DEE,
    WM_TAPIANRUF = 0x8EEE,
    WM_MDICHILDCHANGED = 0x8EEF,
    WM_SYSBUTTONSCHANGED = 0x8EF0,
    WM_CLOSEMAIN = 0x92C9,
};

// A private message sent and answered: result is what the waiting sender receives.
class TShellMessageEvent : public TPrivateMessage {
public:
    using TPrivateMessage::TPrivateMessage;
    qintptr Result = 0;
};

// Power events (the event codes of the power broadcast) and the deny answer.
enum TPowerEvent : int {
    PBT_APMQUERYSUSPEND = 0, PBT_APMQUERYSTANDBY = 1, PBT_APMQUERYSUSPENDFAILED = 2,
    PBT_APMQUERYSTANDBYFAILED = 3, PBT_APMSUSPEND = 4, PBT_APMSTANDBY = 5, PBT_APMRESUMECRITICAL = 6,
    PBT_APMRESUMESUSPEND = 7, PBT_APMRESUMESTANDBY = 8, PBT_APMRESUMEAUTOMATIC = 18,
};
constexpr qintptr BROADCAST_QUERY_DENY = 0x424D5144;

// Shell state of the process.
enum TShellState : uint8_t { ssNotShown = 0, ssRunning = 1, ssSuspended = 2, ssTerminating = 3 };
TShellState ShellState();
void SetShellState(TShellState state);

// Exit code of the run: every part that decides how the run ends stores it here.
int RunExitCode();
void SetRunExitCode(int code);

// Set by the start sequence when an automation client started the program; switches the
// no-error-message mode on with it.
bool AutomationStart();
void SetAutomationStart(bool value);

// Ends the message loop at its next turn (the application's terminate).
void ShellTerminate();

// Log-in modes of the log-in routine.
enum TAnmeldeModus : int { amInteraktiv = 1, amErsteAnmeldung = 2, amOhneDialog = 3 };

// What a second start hands to the running instance.
struct THandOver {
    int Mandant = 0;
    QString Anmeldename;
    QString GuiAction;
    // "Mandant=%d,Anmeldename=%s,"GuiAction=%s"" and back; a text that does not parse gives false.
    QString ToMessage() const;
    static bool FromMessage(const QString& text, THandOver& out);
};

// What the display window of "Anzeige anpassen..." reports when it closes.
struct TAnzeigeErgebnis {
    bool Ok = false;
    // A menu switch changed: menus, favourites entry, menu tree and panels are laid out again.
    bool AnzeigeAendern = false;
    // A picture or colour changed: background and status bar are redrawn.
    bool RefreshHintergrund = false;
};

// The places where the components of the shell built by other units attach. Every hook is
// optional; an unset hook leaves its place empty (and a log-in without routine fails).
struct TShellHooks {
    // After the frame is built (menu tree, status bar panels, favourites bar, selector).
    std::vector<std::function<void(TfmMainShared&)>> Created;
    // After a client was opened (menu tree refresh, profile, favourites, status panels).
    std::vector<std::function<void(TfmMainShared&)>> MandantGeoeffnet;
    // Before the databases close in the orderly shutdown (profile save and the like).
    std::vector<std::function<void(TfmMainShared&)>> VorShutdown;
    // The data model's log-in routine: (login name, password, client number, prepare-install,
    // interactive, mode) -> 1 when logged in. It owns the log-in dialog.
    std::function<int(QString& anmeldename, QString& passwort, int& mandant, bool prepareInstall,
                      bool interaktiv, int modus)> MandantAnmelden;
    // Opens the client database in a folder and closes it (the client database unit).
    std::function<void(const QString& folder)> MandantOeffnen;
    // Before the system and program databases open at the start, with their folders.
    std::function<void(const QString& system, const QString& fibu)> SystemOeffnen;
    std::function<void()> MandantSchliessen;
    // Whether a client database is open.
    std::function<bool()> MandantOffen;
    // The local command listener; started once the first client is open.
    std::function<void(TfmMainShared&)> EVUDPStarten;
    // Idle and exception handlers of the application (return true when the event was handled).
    std::function<void(TfmMainShared&, bool& done)> AppIdle;
    std::function<bool(TfmMainShared&, std::exception&)> AppException;
    // Runs a GUI action that a second start handed over, after its log-in succeeded.
    std::function<void(TfmMainShared&, const QString& guiAction)> GuiAktionAusfuehren;
    // Rebuilds the menu tree (the plug-ins' menu refresh; the item to refresh or 2147483647 for all).
    std::function<void(TfmMainShared&, int item)> MenueAktualisieren;
    // The logged-in user's display settings ("Anzeige anpassen..."), shown modally.
    std::function<TAnzeigeErgebnis(TfmMainShared&)> AnzeigeAnpassen;
    // The client's colours on the status bar and the background, after they changed.
    std::function<void(TfmMainShared&)> MandantDarstellungAktualisieren;
    // The client browse of the log-in's client field (master data): true with the chosen code.
    std::function<bool(QWidget* anchor, int& code)> MandantWaehlen;
    // A print form among the favourites: printed with the print dialog, for no record (print forms).
    std::function<void(int32_t formularId)> FavoritDrucken;
    // An export or import definition among the favourites: run as the user's run (exchange).
    std::function<void(int32_t exportId)> FavoritExportieren;
    std::function<void(int32_t importId)> FavoritImportieren;
    // The command line's EXPORT= and IMPORT=: the definition with that number (negative: a
    // standard definition) runs into or from ziel, a file or, with warteschlange, a queue (exchange).
    std::function<void(int32_t nummer, const QString& ziel, bool warteschlange)> KommandozeilenExport;
    std::function<void(int32_t nummer, const QString& ziel, bool warteschlange)> KommandozeilenImport;
    // The central bank's reference rates into the open client (unbeaufsichtigt: messages into the
    // run's log); false when the feed delivered nothing usable.
    std::function<bool(bool unbeaufsichtigt)> FremdwaehrungskurseImportieren;
};
TShellHooks& ShellHooks();

// The window rectangle of a position stored unscaled (stored: left, top, client width and height)
// at a display scale: the client grown to the scaled size around the stored rectangle's centre,
// plus the frame around the client.
QRect SkaliertesFensterRechteck(const TStateRect& stored, QSize frame, int scale);
// Whether the system settings let windows take their stored positions (unset: they do).
std::function<bool()>& PositionenWiederherstellenErlaubt();

// The last interactive log-in of this workstation's user (login name and client number, never
// the password), kept in the user's settings store; the next start's dialog proposes it.
struct TLetzteAnmeldung {
    QString Anmeldename;
    int Mandant = 0;
};
inline constexpr const char* LetzteAnmeldungSchluessel = "\\Software\\Veltara\\Anmeldung\\";
TLetzteAnmeldung LetzteAnmeldung();
void LetzteAnmeldungMerken(const TLetzteAnmeldung& anmeldung);

// The first window rectangle: on a screen larger than 800 x 600 the designed size plus the menu
// tree, centred in the work area (spanning it where it does not fit); otherwise the work area.
QRect ErstesFensterRechteck(const QRect& workArea, QSize screen, QSize designed, int treeWidth);

// The user, password and client kept for a log-in after a restart of the shell.
struct TRestartInfo {
    QString Anmeldename;
    QString Passwort;
    int Mandant = 0;
    ~TRestartInfo();
};

class TfmMainShared : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMainShared(QWidget* owner = nullptr);
    ~TfmMainShared() override;

    void Create() override;

    // --- places for the components built by other units
    QMenuBar* mmMain = nullptr;
    QMdiArea* MdiArea = nullptr;
    QWidget* pnMenuTree = nullptr;          // left panel that holds the menu tree (vertical layout)
    QSplitter* spMenuTree = nullptr;        // sizes pnMenuTree against the MDI area
    QToolBar* atbMain = nullptr;            // standard commands
    QToolBar* atbFavoriten = nullptr;       // favourites bar
    QToolBar* tbAktBuchungsjahr = nullptr;  // slot of the fiscal-year selector, shown with a client
    QStatusBar* stInfo = nullptr;           // status bar; its panels belong to the status unit
    QLabel* lbFernoxGesperrt = nullptr;
    QTimer* tiBeenden = nullptr;
    QTimer* tiBeendenCOM = nullptr;
    // The control centre over the main menu and the tree's context menu; off unless switched on.
    TRegie* Regie1 = nullptr;
    QVBoxLayout* MenuTreeLayout() const;

    // --- start-up (shell creation runs Startup; the first showing posts WM_STARTUP)
    virtual bool Startup();
    virtual void StartupFortsetzen();
    // The one task the command line asks for, once a client is open after the log-in; a task that
    // ends the program hands its error to the caller (exit code 2, FEHLER_PROTOKOLL) and ends it.
    void CheckForCommandlineTasks();
    // ALLEBEENDEN: every other program is asked to end and the log-in is locked for the switch's
    // minutes; the program ends once the others are gone (kommandozeile: the caller waits for it).
    void AlleBeenden(bool kommandozeile);
    // The file or queue an EXPORT= or IMPORT= run writes or reads: FILE= against the
    // installation's base folder, else the queue of RXQ=/TXQ= (warteschlange set), else empty.
    QString ExportImportZiel(bool& warteschlange) const;
    // -PUBLISHER, -SUBSCRIBER: the replication role of the open client until the program ends.
    void ReplikationsRolle(const TFibuParams& p);
    // "Intern" > "intern" > "Publish"/"Subscribe": the same role in this window, with the queues
    // and time-outs of the command line; the window comes back when the role ends by itself.
    void ReplikationAusMenue(bool herausgeber);
    // Right after a client opened: when a subscriber asks for a full copy, the replication
    // writes it with the databases closed, then the same user opens the same client again.
    void ErstkopieBeiBedarf();
    // Runs the named public function of the command "name,argument,...", "%20" standing for a
    // blank in an argument; at most six arguments are passed. Answers the function's result.
    static QString AktionAusfuehren(const QString& befehl);
    // An unfinished program update: finishes or repairs it; true when the program must not start.
    virtual bool UpdateStatusPruefen();
    virtual void DatenbankOrdnerPruefen(QString& system, QString& fibu);
    static QString ShellIniName();
    static QString WindowsBenutzername();
    // Binds the process to the processors of the mask when the computer is the named one (-1:
    // all); true when the binding was made.
    static bool ProzessorAffinitaetSetzen(const QString& computername, int maske);
    // Whether a code given on the command line lets the start pass the maintenance lock.
    static bool SperrcodeGilt(const QString& sperrcode);
    bool DatabasesOpen() const;
    QString SystemOrdner() const { return fSystemOrdner; }
    QString FibuOrdner() const { return fFibuOrdner; }
    QString VorbildOrdner() const { return fVorbildOrdner; }
    void LoadEarlyPlugins();
    void LoadLatePlugins();
    void UnloadLatePlugins();
    void UnloadEarlyPlugins();
    // True when the program-wide maintenance lock is in force; lockTime gets its time point.
    bool WartungssperrePruefen(TDateTime& lockTime);

    // --- log-in and client
    virtual int StdAnmelden(const QString& anmeldename, const QString& passwort, bool interaktiv, int modus,
                            int mandant);
    virtual int NeuAnmelden();
    // A double click on a status panel (-1: right of the last one): system information on the
    // first, a new log-in with the client field focused on the time and client panels, a new
    // log-in right of them.
    virtual void stInfoDblClick(int panel);
    // The system information dialog, modal; then the after-information hook.
    void SystemInfoAnzeigen();
    virtual void SysteminformationVorbereiten() {}
    virtual void Abmelden();
    virtual void ReOpenMandant(bool withLog) = 0;
    virtual bool MandantInitialisieren();
    // The company record of a new client: true when it exists or the company dialog ended with OK.
    bool FirmaPruefen();
    int FirmeneinstellungenZeigen(int modus);
    static void StandardDatenImportieren();
    // Opens the template client and (unless nurVorlage) every client above niedrigsteNummer once.
    virtual void AlleDatenbankenOeffnen(bool nurVorlage, bool leereFormulareLoeschen, int niedrigsteNummer);
    // Marks every table of the three databases for reorganisation and opens them again.
    virtual void DatenbankenReorganisieren();
    // The user for runs over all clients; answers his administrator flag.
    bool WartungsBenutzer(QString& anmeldename, QString& passwort);
    void AnmeldenUndOeffnen(const QString& anmeldename, const QString& passwort, const QString& bezeichnung,
                            int mandant);
    virtual void ComOpenMandant();
    // The automation object's log-in (no dialog, the program's own checks and rights) and the
    // client opened; raises the "Anmeldung gescheitert." text when the log-in does not pass.
    void AutomationOpenMandant(const QString& anmeldename, const QString& passwort, int mandant);
    virtual void TitelAktualisieren();
    virtual void EVUDPStarten();
    void RestartInfoMerken();
    bool RestartAnmelden(int modus);
    void StartupUndAnmelden(const QString& anmeldename, const QString& passwort, int modus, int mandant);
    bool BenutzerAngemeldet() const;
    QString AngemeldeterBenutzer() const;
    // The logged-in user's password, for the tools the program hands the login to.
    const QString& AngemeldetesPasswort() const { return fAnmeldePasswort; }
    bool MandantIstOffen() const;
    // The client the last log-in chose (0: none).
    int Mandant() const { return fMandant; }
    void SetMandant(int mandant) { fMandant = mandant; }
    // Unattended run: no dialogs, the log-in never asks.
    bool ImmerAnmelden() const { return fImmerAnmelden; }
    // The hand-over of a second start: opens its client and runs its action; a user other than
    // the logged-in one must log in with his own password first.
    void HandOverEmpfangen(const THandOver& handOver);
    bool mutexAnmeldung = false;

    // Closes the open client database; the derived window releases its client state first.
    virtual void MandantSchliessen();
    // The database-state manager the window registered with the data model at its creation.
    TDBStateMgr* DBStateMgr() const { return fDBStateMgr.get(); }

    // --- shutdown and forced exit
    virtual void ShutdownInt();
    virtual void CloseAllForms();
    // Before the client database closes: every window closed and freed at once, so that no
    // record a window held outlives its database.
    void AlleFensterSchliessenUndFreigeben();
    virtual bool CanCloseAllForms();
    int CloseableFormsCount();
    void BeendenCountdownStarten(int seconds, bool anmeldungVerhindern, const QString& sperrBenutzer,
                                 TDateTime zeitpunkt);
    bool BeendenAnforderungPruefen(TDateTime zeitpunkt);
    void BeendenFehler();
    void ErzwungenBeenden();
    void tiBeendenTimer();
    // The remote-control lock at the timer tick: an automation instance asks its client for the
    // release, an interactive one shows lbFernoxGesperrt.
    void tiBeendenCOMTimer();
    // The derived window asks its automation client to release the instance (client number as
    // text, empty for every client); the shell has no automation client.
    virtual void ComFreigabeAnfordern(const QString& mandant) { Q_UNUSED(mandant); }
    // The derived window checks its automation registration at the second start stage, asking
    // the user when ask is set; the shell has none.
    virtual void ComServerRegistrierungPruefen(bool ask) { Q_UNUSED(ask); }
    // Session supervision, run by the idle handler: ends this session when the same user works
    // at another place, and re-registers a session whose registration another run replaced.
    void SitzungUeberwachen();
    int CountDown() const { return fCountDown; }
    TfmProgBeendenD* ProgBeendenDialog() const { return FfmProgBeendenD; }
    // Windows session end as routed messages; answers whether the session may end.
    bool WMQueryEndSession();
    void WMEndSession(bool ending);
    // The orderly end of the process from outside (SIGTERM, the desktop session's end): open
    // transactions are aborted, the forms closed and the databases closed before the loop ends.
    void SitzungBeenden();

    // --- private messages
    void PostMessage(int msg, qintptr wParam = 0, qintptr lParam = 0);
    // Delivers at once and answers the handler's result; an unhandled message answers 0.
    qintptr SendMessage(int msg, qintptr wParam = 0, qintptr lParam = 0);
    // The power broadcast of the platform; handled tells whether the shell answered it.
    qintptr WMPowerBroadcast(qintptr event, bool& handled);
    virtual int AktualisierenBefehl() { return 0; }
    void Suspendieren();
    void Fortsetzen();

    // The stored position and size, at the user's display scale.
    void RestorePosSize() override;
    // The unscaled client size the last restore took from the stored position.
    QSize StoredClientSize() const { return fStoredClientSize; }

    // Clears the open client's transfer, import, backup and restore paths and switches its
    // document archive off, in one transaction (an installation image must not point at the
    // folders of the machine it was made on). Without an open client nothing happens.
    static void MandantPfadeLoeschen();
    // The step of a prepare-installation start: the paths above; the accounting window also
    // drops the users' stored form properties.
    virtual void InstallationVorbereiten() { MandantPfadeLoeschen(); }

    // --- frame
    // The first placement when the derived window is shown: tree 215 wide, window centred.
    virtual void InitialLayout();
    static constexpr int DesignedClientWidth = 867;
    static constexpr int DesignedClientHeight = 567;
    // Paints the client area's background from the double buffer, redrawing it on a size change.
    virtual void HintergrundZeichnen(QPainter& target);
    // Menus, hints, tool bar, menu tree and status panels at the user's display scale (and back to
    // their unscaled sizes at 100 %); the chosen interface font replaces the desktop's menu font.
    virtual void RefreshScaleForMainForm();
    // The menu tree's width at 100 %, kept for rescaling.
    int StoredMenuTreeWidth() const { return FStoredMenuTreeWidth; }
    void SetStoredMenuTreeWidth(int width) { FStoredMenuTreeWidth = width; }
    qreal OriginalFontSize() const { return FOriginalFontSize; }
    // While ProfileLockCount is non-zero the user's profile is neither loaded nor saved; a save
    // needs a load before it (ProfileLoadCount), so a run that never loaded keeps what is stored.
    int ProfileLockCount = 0;
    int ProfileLoadCount = 0;
    // The derived window's part of the main window's own form data: read after the shell's part
    // (tree width, maximised byte) when the profile is loaded, appended after the tree width when
    // it is saved. The shell has none.
    virtual void NachAnmeldung(QBuffer& info) { Q_UNUSED(info); }
    virtual void MainFormInstanz(QBuffer& info) { Q_UNUSED(info); }
    // Forces the background to be redrawn (new client, new display settings) and repaints.
    void RefreshBackground();
    // The main menu, the bar panel and the menu tree as the logged-in user wants them: each one
    // he hides is hidden (the tree keeps the state of his profile otherwise).
    void RefreshPanels();
    // The image store's pictures and colours: the corner logo (3,2), the bar panel (2,5), the
    // menu tree (2,4) and the control library's tree stars, root mark and separator (1,1)-(1,4).
    void ReLoadDynImages();
    // The favourites menu of the main menu (the derived window supplies it; none in the shell).
    virtual QMenu* FavoritenMenue() const { return nullptr; }
    // A menu entry was highlighted: entries of the favourites menu show their hint in the hint
    // window, any other highlight (or a closed menu, item null) hides it.
    void WMMenuSelect(QMenu* menu, QAction* item);
    TMenuItemHint* FavoritenHint() const { return FFavoritenHint; }
    // Follows the highlight in every menu of the main menu (menus added later are taken on the
    // next call).
    void MenueHinweiseVerbinden();
    // Test mode: every menu entry's hint is its component name.
    void MenueHinweiseSetzen();
    // The client area got the focus without an active child window: the menu tree takes it.
    virtual void MenuebaumFokussieren();
    // Whether a point of the client area lies on the corner logo.
    bool LogoGetroffen(const QPoint& pos) const { return fLogoRect.contains(pos); }
    // A left click on the corner logo opens the maker's web address (text 1 of image group 3).
    void LogoKlick();
    // The client area's pop-up ("Anzeige anpassen..."), opened by a right click on it.
    QMenu* pmAnzeige = nullptr;
    QAction* miAnzeigeAnpassen = nullptr;
    // Opens the display settings of the logged-in user and lays out what they changed.
    void AnzeigeAnpassen();
    // The brand's logo at the left of the bar panel (picture (2,1)); a click opens the address
    // text (2,4) of the image store.
    QLabel* imVeltara = nullptr;
    void VeltaraLogoKlick();

    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;

    static constexpr int CountDownNone = INT32_MIN;
    static constexpr int CountDownError = INT32_MAX;

protected:
    // It reopens the client with the login kept here.
    friend class TDBStateMgr;
    bool PrivateMessage(TPrivateMessage* msg) override;
    void showEvent(QShowEvent* e) override;
    virtual void DoShow();
    virtual void WMStartup();
    virtual void WMSuspend();
    virtual void WMResume();
    virtual qintptr WMSetupSignal(qintptr wParam, qintptr lParam, bool& handled);
    virtual void FormDestroy();

    QString fSavedTitle;
    std::unique_ptr<TRestartInfo> fRestartInfo;
    int fCountDown = CountDownNone;
    QPointer<TfmProgBeendenD> FfmProgBeendenD;
    bool goingDown = false;
    bool inCloseAllForms = false;
    bool fMandantOpen = false;
    bool fInTermination = false;
    bool fInTimeOut = false;
    TDateTime fTimeOut;
    QList<QPointer<QWidget>> fPermanentFormList;
    int fMandant = 0;
    std::shared_ptr<TDBStateMgr> fDBStateMgr;
    QString fAnmeldename;
    QString fAnmeldePasswort;
    bool fImmerAnmelden = false;
    bool fLoginVerhindert = false;
    bool fLoginDialogOffen = false;
    bool fStartupDone = false;
    bool fMenuTreeRefreshAllowed = false;
    QSize fStoredClientSize;
    QImage FDoubleBuffer;
    // The corner logo in the client area as last painted (empty without one).
    QRect fLogoRect;
    // The corner logo of the image store; a logo of the background source takes precedence.
    QImage imTavik;
    qreal FOriginalFontSize = 0;
    int FStoredMenuTreeWidth = 215;
    QString fSystemOrdner;
    QString fFibuOrdner;
    QString fVorbildOrdner;
    // The clients' base folder as the first start found it; the system info's own base folder
    // may be set apart from it in the ini file.
    QString fMandantBasisOrdner;
    TMenuItemHint* FFavoritenHint = nullptr;

private:
    TIntf<TPelkitServices> fPelkitServices;
    bool fEigeneMandantOffen = false;
    bool fDestroyed = false;
};
