#pragma once
// The accounting main window: the shell with the accounting main menu, the opening and reopening
// of a client, and the guards of the menu commands (accounting right, presentation mode).

#include "app/shell/FMainShared.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <functional>
#include <vector>
#include <memory>

class QAction;
class TBuchungsjahr;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class TFibuFrageStatus;
class TQuestion;
class TfmCalculator;
class TfmDBRuecksichernD;
class QPushButton;
class QCheckBox;
class QPlainTextEdit;
class QSize;
class TProtokollEmpfaengerBasis;
class QToolBar;

#include "datamodel/services/SharedMandantKlVorbild.h"

// The client options of the shared code, answered from the open client's settings where the
// accounting program keeps them.
class TFIBUSharedMandantSysEinst : public TSharedMandantSysEinst {
public:
    bool DatenaustauschOO() const override;
    TDruckVorschauBreite DruckvorschauBreite() const override;
    int32_t DruckvorschauBenutzerbreite() const override;
    int32_t DruckvorschauBenutzerbreiteLS() const override;
};

// Raised when the database folders neither exist nor may be created.
QK_DECLARE_EXCEPTION(EFibuMainFormCreateException, Exception);

class TfmMainFibu : public TfmMainShared {
    Q_OBJECT
public:
    explicit TfmMainFibu(QWidget* owner = nullptr);
    ~TfmMainFibu() override;

    void Create() override;
    void DatenbankOrdnerPruefen(QString& system, QString& fibu) override;
    void ReOpenMandant(bool withLog) override;
    void TitelAktualisieren() override;
    void ShutdownInt() override;
    bool MandantInitialisieren() override;
    // Opens every client once (from a client number on), the shell started anew around it.
    void AlleMandantenKonvertieren(bool leereFormulareLoeschen);

    // The user's current fiscal year of the open client: the box in the fiscal-year tool bar,
    // the quick actions and the change that every open window may refuse.
    bool BuchungsjahrInit(bool istEAUebernahme);
    bool BuchungsjahrUnInit();
    void BuchungsjahrAnzeigen(bool force);
    void ReInitBJWechselActions();
    void ChangeBJTo(int32_t buchungsjahr);
    void BJWechselNachRang(int rang);
    int32_t AktBuchungsjahr() const { return fAktBJ; }
    // The text of the fiscal-year bar for the current year (empty without one).
    QString BuchungsjahrBalkenText() const { return fBalkenText; }
    QComboBox* edBuchungsJahr = nullptr;
    QLabel* lbAktWEH = nullptr;
    // The fiscal-year bar on the left edge: a click on its text opens the selection, a click
    // below it opens or closes the menu tree.
    QWidget* imBuchungsjahr = nullptr;
    void BalkenGeklickt(int y);

    // The windows a change of the fiscal year (or of its data) is asked of and told.
    QList<QWidget*> BJFenster() const;

    // The guards of the menu commands; both raise with their message.
    static void FibuBenutzerPruefen();
    // The checks of a menu command's flags (FMainFibuMenu: accounting right, administrators,
    // cost-accounting right) for the current user; each raises its message. Public functions and
    // hand-overs that stand for a command check the same.
    static void MenueRechtePruefen(uint32_t flags);
    // The flags of the menu entry of that name (0 when the menu has none).
    static uint32_t MenueRechte(const QString& name);
    static void SchreibmodusPruefen();
    // Before backup and restore: raises "Folgende Benutzer sind noch aktiv:" with the other
    // users working in the open client.
    static void AktiveBenutzerPruefen();
    // "Extras" > "Datenbank": backup and restore of the open client, and their quick forms into
    // and from the fixed archive of the quick-backup folder (fuerTVBKons 1 and 2: the consolidation
    // folders, 1 under the number newCode).
    void DatenbankSichern();
    void DatenbankAlleMandantenSichern();
    void DatenbankPruefen(bool alleMandanten);
    // The choice of the tables that are rebuilt when their database opens next.
    void DatenbankReorganisieren();
    // Raises a silent error when no archive was written: cancelled, or a window refused to close.
    bool intSchnellSichern(int fuerTVBKons, int newCode, bool emailMenu);
    // The backup of the command line's DBSICHERN=: a main window that is never shown logs in
    // with the command line's user, password and client and backs the client up into the
    // target folder. Answers the exit code, 0 done, -1 failed.
    static int SichernOhneGUI(const QString& ziel, const std::function<TfmMainShared*()>& hauptfenster);
    // Hands the quick backup's archive to the user's mail program, with the company's address.
    void SchnellsicherungMailen(const QString& archiv);
    // The screen showing the window as a picture in a mail to the support address: the client's
    // number and name as its text. Also Ctrl+Shift+Print.
    void ScreenshotSchicken();
    // The bank-connection check's log "AdrBank.log" of the export folder, shown once.
    void BankverbindungsLogAnzeigen();
    void DatenbankRuecksichern();
    void DatenbankSchnellRuecksichern();
    // The restore dialog with the given archive proposed (a tool's backup taken before it ran).
    // The restore dialog on `archiv`; automatic: it starts and closes by itself, without the
    // overwrite question. True when the restore went in.
    bool ArchivRuecksichern(const QString& archiv, bool automatisch = false);
    // The quick backup's folder: [Pfade] Schnellsicherung of the program ini, else "Sichern/".
    static QString SchnellsicherungOrdner();
    // The fiscal-year state goes with the client database.
    void MandantSchliessen() override;
    void InstallationVorbereiten() override;
    // Makes item and all its entries visible and enabled.
    static void EnableMenu(QMenu* item);

    // The client's display number: for 999 the last folder name of its folder.
    static QString MandantAnzeigeNummer(int mandant, const QString& ordner);
    // Where the details of a failure during the window's destruction are kept: nobody is left
    // to be shown them.
    static QString AusnahmeDateiName();
    // The top-level menu with the caption, or null.
    QMenu* HauptMenue(const QString& caption) const;
    QAction* Aktion(const QString& name) const { return fAktionen.value(name); }
    bool FormCreateError() const { return formCreateError; }

    // Session end: the automation clients go first, then the shell decides.
    bool WMQueryEndSessionFibu();
    void WMEndSessionFibu(bool ending);

    // Handlers of the catalogue's state events: remembered answers of its questions.
    void FrageStatusLesen(TQuestion& q);
    void FrageStatusSchreiben(TQuestion& q);

    QMenu* miFavoriten = nullptr;
    QMenu* FavoritenMenue() const override { return miFavoriten; }
    QMenu* miFenster = nullptr;
    QAction* miEnde = nullptr;
    void ComServerRegistrierungPruefen(bool ask) override;

    // The calculator bar beside the fiscal-year box: the display and the result button of a
    // calculator the window keeps for the whole session (made on the second start stage).
    QToolBar* tbCalculator = nullptr;
    QWidget* pnCalculator = nullptr;
    QMenu* pmCalculatorPopup = nullptr;
    QAction* miErgebnis = nullptr;
    TfmCalculator* ToolCalculator() const { return fmToolCalculator; }
    // A screen this small gets the window maximised at the start.
    static bool KleinerBildschirm(const QSize& screen);

    // The log panel at the bottom: the log messages of every module, shown by "&Log Window" or
    // by itself when "Automatisch einblenden" is checked.
    QWidget* tbLog = nullptr;
    QPlainTextEdit* edLog = nullptr;
    QCheckBox* cbLogInfos = nullptr;
    QCheckBox* cbAutoViewLog = nullptr;
    void LogFensterZeigen(bool zeigen);
    // Warnings go into a dialog only while neither the panel shows nor shows itself for them.
    bool ShowWarningDlg() const;

    // The telephone search in the menu-tree panel, shown in the own-administration mode: the typed
    // number is analysed, exported or dialled by the commands of its context menu.
    QWidget* pnPhoneNbr = nullptr;
    QLineEdit* edTelefonLookup = nullptr;
    QMenu* pmPhoneExport = nullptr;
    QPushButton* nbPhoneLookupRefresh = nullptr;
    void InitialLayout() override;
    // The archive panel shows the archive's diagnostics while the archive is active; the time
    // panel would start the record manager's call trace; the other panels are the shell's.
    void stInfoDblClick(int panel) override;
    // The archive's state and configuration in a message and in the exception log.
    void BelegarchivInfoAnzeigen();
    // The window's own bytes of the user's profile after the shell's (which took the maximised one).
    void NachAnmeldung(QBuffer& info) override;
    void MainFormInstanz(QBuffer& info) override;

    // A set-up's update request opens the update command of the menu, after the current message.
    int AktualisierenBefehl() override { return kAktualisierenNachricht; }
    static constexpr int kAktualisierenNachricht = 0x8EF1;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override;
    void DoShow() override;
    void FormDestroy() override;
    // After the log-in: the export folder's upkeep and the notice of an update's corrections.
    void WMStartup() override;
    // After each log-in the bank-connection check's log, when one was written.
    void EVUDPStarten() override;

private:
    void MenueAufbauen();
    // Other instances out (of this client or of all), nobody else active, every child window
    // agreed to close.
    bool SichernVorbereiten(bool nurDieserMandant);
    // The log-in a restore comes back with, remembered before its dialog.
    struct TRuecksicherungsAnmeldung {
        QString Name;
        QString Passwort;
        int Mandant = 0;
    };
    // The login to come back with when a client does not open again after a backup or restore.
    TRuecksicherungsAnmeldung anmeldungMerken() const;
    void schnellSichern(int fuerTVBKons, int newCode, bool emailMenu);
    bool RuecksichernAusfuehren(TfmDBRuecksichernD& fm, bool pfadMerken);
    void NachRuecksicherung(const TRuecksicherungsAnmeldung& anmeldung, const QString& pfad);
    void LogFensterAufbauen();
    void TelefonPanelAufbauen();
    void LogEmpfangen(const QString& text);
    std::unique_ptr<TProtokollEmpfaengerBasis> fReceiver;
    void RechnerEinbauen();
    QPushButton* RechnerErgebnisKnopf() const;
    void BelvuBrowserLesen();
    TfmCalculator* fmToolCalculator = nullptr;
    // The user's choice from the profile; the bar itself shows only with an open client.
    bool fRechnerLeiste = true;
    void MenuAktionAusfuehren(QAction* action, uint32_t flags);
    // The entry whose command runs (two entries share one command).
    QPointer<QAction> fAusgeloest;
    void SymboleAnordnen();
    void MinimierenWiederherstellen(bool minimieren);
    void BuchungsjahrAufbauen();
    void edBuchungsJahrSelect(int index);
    void BuchungsjahrBoxFuellen();
    void BuchungsjahrNeu();
    void BuchungsjahrEditor();
    void BJBelegdatumssperre();
    QHash<QString, std::function<void()>> fBefehle;
    int32_t fAktBJ = 0;
    // The record of fAktBJ, published as the data model's current fiscal year.
    std::unique_ptr<TBuchungsjahr> fAktBuchungsjahr;
    void AktBJSetzen(int32_t id);
    bool fBJInitialisiert = false;
    bool fBoxFuellen = false;
    QString fBalkenText;
    QString fOldTitle;
    bool formCreateError = false;
    QHash<QString, QAction*> fAktionen;
    QHash<QString, QMenu*> fMenues;
    std::unique_ptr<TFibuFrageStatus> fFrageStatus;
};

// Commands whose windows live in modules above the main window (the booking entry ...): they
// register here by component name when the program starts; the main window runs them with itself.
QHash<QString, std::function<void(TfmMainFibu* main)>>& FMainFibuModulBefehle();
// A number typed into the telephone search (its every change); the in-house administration takes it.
std::function<void(TfmMainFibu& main, const QString& nummer)>& FMainFibuTelefonSuche();
// Modules that add entries of their own to the menus once the main window has built them.
std::vector<std::function<void(TfmMainFibu& main)>>& FMainFibuMenueErgaenzungen();
// The evaluation entries of the menu (those with a list id): the evaluations module opens the
// window of the list (einKonto: the separate single-account sheet); unset they are not available.
std::function<void(TfmMainFibu* main, int16_t listenId, bool einKonto)>& FMainFibuListenDruck();
