#pragma once
// "Eigenverwaltung": the in-house administration of one customer at a time (its administration
// record in the upper half, the current version of each of its programmes below), the plain
// programme detail that adds a programme or a new version of one, and the move of a programme
// to another customer ("Kundenauswahl").

#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/services/archive/ArchivistaBase.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QPushButton;
class QTreeWidget;
class TfmMainFibu;
class TAnsprechpartner;
class TEVPLaufwerk;
class TEvTicketSeite;
class TMkDataSource;
class TKonto;
class TArchivistaMgr;
class TBelegSucheEVThread;
class QGroupBox;
class QListWidget;
class QDateEdit;
class TRLTapiCall;
class TRLTapiXPhone;
class TTAPINummer;

namespace Eigenverwaltung {
// The running number a new programme of that category gets at that administration record.
int16_t NaechsteLfdNr(int32_t eigenverwaltungID, int kategorie);
// Moves every version and every note of the programme (administration record, category, running
// number) to the customer's administration record (created when missing) in one transaction,
// under the next running number there; answers it. With alteLoeschen the old administration
// record, when no programme is left, and then the old customer are deleted afterwards, each in a
// transaction of its own; their refusal is raised after the move has been kept.
int16_t ProgrammVerschieben(int32_t altEV, int kategorie, int16_t lfdNr, int32_t neuerKundeID, bool alteLoeschen);
// The warnings of the status panel: empty for "OK".
QStringList Wartungsstatus(const TEigenverwaltung& ev);
// The dunning state of the customer's open items and, when the billing customer is another
// address, of the billing customer's (then "RechAdr: " when one of its items counts): the
// highest level of items free to dun, and whether a block other than the general one holds.
struct TMahnstand {
    int stufe = 0;
    bool sperre = false;
    QString praefix;
};
TMahnstand Mahnstand(const TEigenverwaltung& ev);
// Whether the administration record of that customer (address) locks it.
bool KundeGesperrt(int32_t adresseID);
// "Adresskopf kopieren": the customer's address header for the clipboard, with the contact
// person's block when one is given; a line without value is left out, a foreign address carries
// its place and nation in capitals.
QString Adresskopf(TKunde& kunde, TAnsprechpartner* ansprechpartner);
// "Rechnungsadr. für:": the other customers billed to this one, at most 101 (the window keeps
// the address block of each entry at its index).
struct TRechAdrEintrag {
    QString text;
    QString block;
};
std::vector<TRechAdrEintrag> RechnungsadresseFuer(const TKunde& kunde);
// "Händler-Info": the customer's first sales representative (name, address, commission); empty
// texts without one.
struct THaendlerInfo {
    QString name;
    QString anschrift;
    QString prozent;
};
THaendlerInfo HaendlerInfo(TKunde& kunde);
// The fields of one line of a version-assignment file: quotation marks dropped, tabs and blanks
// separating like commas, empty fields between two separators kept.
QStringList VersionsZeile(const QString& zeile);
// One message of a version assignment with its level (5 information, 7 error).
struct TVersionsMeldung {
    int stufe;
    QString text;
};
// Gives each programme a line of the file names (account number, article number, running number)
// a new current version with its group's version numbers and that date, each programme in a
// transaction of its own; the old version stays as history. The progress runs over the lines and
// the user may stop the run. A running number that is no number ends the run with an error; the
// messages of the lines before it stay in meldungen.
void VersionenVergeben(const QString& datei, TDateTime versionsDatum, std::vector<TVersionsMeldung>& meldungen);
} // namespace Eigenverwaltung

// "Automatische versionsvergabe": the file and the version date, the run's errors as protocol.
class TfmAutoVersionD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAutoVersionD(QWidget* owner = nullptr);
    void Start();

    QLineEdit* edFileName = nullptr;
    QPushButton* nbDatei = nullptr;
    QLineEdit* edDatum = nullptr;
    QLineEdit* edGruppe = nullptr;
    QPushButton* nbStart = nullptr;
};

namespace Eigenverwaltung {
} // namespace Eigenverwaltung

class TfmProgrammD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmProgrammD(QWidget* owner = nullptr);

    // New: a programme of the administration record; model: a new version of vorbild.
    void Vorbereiten(const TEigenverwaltung& ev, const TProgramm* vorbild);
    void Load() override;
    void Validate() override;
    void Save() override;
    TProgramm& Programm() { return *fProgramm; }

    QLineEdit* edArtikel = nullptr;
    QLineEdit* edVersion = nullptr;
    QLineEdit* edBenutzer = nullptr;
    QComboBox* cbWartung = nullptr;
    QComboBox* cbVerrechnungsArt = nullptr;
    QLineEdit* edPreis = nullptr;
    QLineEdit* edVertrag = nullptr;
    QLineEdit* edAblauf = nullptr;
    QCheckBox* cbGesperrt = nullptr;
    QPushButton* nbOk = nullptr;

private:
    std::unique_ptr<TProgramm> fProgramm;
    int32_t fVorbildID = 0;
};

class TfmEVKundenAuswahl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEVKundenAuswahl(QWidget* owner = nullptr);
    void Validate() override;
    // The customer of the chosen account (its address ID); 0 when none.
    int32_t SelectedKunde() const { return fKunde; }
    bool AltenKundenLoeschen() const;

    QLineEdit* edKunde = nullptr;
    QCheckBox* cbAltenKundenLoeschen = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The typed text as a customer: its account number, a match code one customer alone has,
    // else the customer search; the edit then shows the chosen number or is emptied.
    void kundeAufloesen();
    // the customer search on the typed text; its choice, or none, is taken
    void kundeSuchen();
    void kundeUebernehmen(const TKunde* kunde);
    int32_t fKunde = 0;
    QString fKundeText;
};

class TfmEigenverwaltungB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmEigenverwaltungB(QWidget* owner = nullptr);
    ~TfmEigenverwaltungB() override;
    void FormShow() override;

    // "Eigen&verwaltung...": the one window, brought to the front when open.
    static TfmEigenverwaltungB* Zeigen(TfmMainFibu* main);
    static QPointer<TfmEigenverwaltungB>& Offen();

    // Shows the customer of that account number (the customer edit's leaving).
    void KundeLaden();
    // A customer another part of the system names: marked as external in the caller label and,
    // while the customer edit has the focus, shown (an unknown number empties the window).
    void ActivateKunde(const QString& ktonr);
    // "EVKundeAnzeigen": the public function that opens the window (when needed) on a customer.
    static void KundeAnzeigenRegistrieren();
    // Stores the shown record when it differs from what was last read or written.
    void EVSpeichernWennGeaendert();
    void KundeVerwerfen();
    void ListeAufbauen();
    const TEigenverwaltung& EV() const { return *fEV; }

    // A number the telephony (or the main window's telephone search, without a call) reports: the
    // caller shown, an incoming call of a new customer bound and written into its call list.
    void RLTapiNewNumber(TTAPINummer& nummer, TRLTapiCall* call, bool ausgehend);
    // "Pause" accepts a call, "Rollen" ends it: through the configured command of the tel:
    // protocol ("-TAKE=", "-DROP="), else the call the window is bound to.
    void sbAbhebenClick();
    void sbAuflegenClick();
    // Double click on the caller: that customer is shown.
    void lbKundenInfoDblClick();
    // The telephony automation server: started when configured (in-house mode "Qxr", "Telefon"
    // on, no telephony line); its reported number shows the caller and writes the call list.
    void InitRLTapiXPhone();
    void RLTapiXPhoneNewNumber();
    // "Telefon": the switch kept in the user's settings, the server started or freed.
    void cbEVTelefonClick(bool an);
    TRLTapiXPhone* XPhone() const { return fXPhone.get(); }
    // The call the window is bound to; it ends the binding at status 0 or 3.
    TRLTapiCall* Call() const { return fCall; }

    QLineEdit* edKunde = nullptr;
    QLabel* lbName = nullptr;
    QLabel* lbAnschrift = nullptr;
    QLabel* lbTelefon = nullptr;
    QLabel* lbEMail = nullptr;
    QLabel* lbTelefon2 = nullptr;
    QLabel* lbFax = nullptr;
    // the dial buttons "..." beside telephone 1, telephone 2 and fax
    QPushButton* nbTelefon1 = nullptr;
    QPushButton* nbTelefon2 = nullptr;
    QPushButton* nbFax = nullptr;
    QLabel* lbKundenInfo = nullptr;
    QLabel* lbNeueNummer = nullptr;
    QPushButton* sbAbheben = nullptr;
    QPushButton* sbAuflegen = nullptr;
    QCheckBox* cbEVTelefon = nullptr;
    QPlainTextEdit* meAnrufliste = nullptr;
    // the outward links: customer information, ticket system, the online module
    QPushButton* nbInfo = nullptr;
    QPushButton* nbTicket = nullptr;
    QPushButton* nbBR = nullptr;
    QPushButton* nbOnline = nullptr;
    QPushButton* nbSync = nullptr;
    QAction* miOnlineLog = nullptr;
    QLabel* pnKeineWartung = nullptr;
    QComboBox* edDiskettenFormat = nullptr;
    QCheckBox* cbEndAbnehmer = nullptr;
    QCheckBox* cbSperre = nullptr;
    QComboBox* edSperre = nullptr;
    QCheckBox* cbDownloadSperre = nullptr;
    QCheckBox* cbReferenzkunde = nullptr;
    QPlainTextEdit* meText = nullptr;
    QTreeWidget* lvData = nullptr;
    // the shown customer's ticket page of the ticket system
    TEvTicketSeite* pnTickets = nullptr;
    // the archive's documents related to the record
    QPushButton* nbBelegarchiv = nullptr;
    TMkDataSource* dsEV = nullptr;
    QPushButton* sbPrev = nullptr;
    QPushButton* sbNext = nullptr;
    QPushButton* nbAendern = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QPushButton* nbGruppe = nullptr;
    QPushButton* nbArtikel = nullptr;
    QCheckBox* cbAlleKunden = nullptr;
    QAction* miErster = nullptr;
    QAction* miVorher = nullptr;
    QAction* miNaechster = nullptr;
    QAction* miLetzter = nullptr;
    QAction* miAktualisieren = nullptr;
    QAction* miProgAendern = nullptr;
    QAction* miProgNeu = nullptr;
    QAction* miZuordnen = nullptr;
    // "Programm-History": every version of the selected programme
    QAction* miProgHistory = nullptr;
    QAction* miSpeichern = nullptr;
    QAction* miAbbrechen = nullptr;
    QAction* miLoeschen = nullptr;
    QAction* miAutoVersion = nullptr;
    // "Etikettendruck": the customer's label through the forms of list 67
    QAction* miEtikettendruck = nullptr;
    QAction* miOffeneNotizen = nullptr;
    QAction* miErledigteNotizen = nullptr;
    QAction* miNeueNotiz = nullptr;
    QAction* miJuengsteNotiz = nullptr;
    QAction* miNotizNextTest = nullptr;
    // The notes indicator: shown while the customer's programmes have open notes, "m" beside it
    // for more than one; steady, blinking or never by the program ini's "Notizanzeige".
    QLabel* pnNotiz = nullptr;
    QLabel* lbNotizMehr = nullptr;
    QTimer* tmNotiz = nullptr;
    // The customer panel: match code, the account's balance with its currency and movements "K",
    // the dealer, the first sales representative ("Händler-Info"), the billing customer and the
    // customers billed to this one, the lock date.
    QLabel* lbMatchcode = nullptr;
    // "ändern" and "neu": the customer's address in the address dialog, or a new customer
    QPushButton* nbAdrAendern = nullptr;
    QPushButton* nbAdrNeu = nullptr;
    QLabel* lbKontoSaldo = nullptr;
    QLabel* lbKontoSaldoWhg = nullptr;
    QPushButton* nbKonto = nullptr;
    QLineEdit* edHaendler = nullptr;
    QLabel* lbHaendlerName = nullptr;
    QLabel* lbHaendlerAnschrift = nullptr;
    QGroupBox* gbHaendlerInfo = nullptr;
    QLabel* lbVertreterName = nullptr;
    QLabel* lbVertreterAnschrift = nullptr;
    QLabel* lbVertreterProzent = nullptr;
    QGroupBox* gbRechnungsadresse = nullptr;
    QLabel* lbRechName = nullptr;
    QLabel* lbRechAnschrift = nullptr;
    QLabel* lbKontoSaldoRechAdr = nullptr;
    QPushButton* nbRechKonto = nullptr;
    QCheckBox* cbReIstVertragsAdresse = nullptr;
    QListWidget* cxRechAddr = nullptr;
    QDateEdit* edSperreDatum = nullptr;
    // "Ansp&rechpartner": the record's contact person (F4 or a double click chooses one of the
    // address's), its numbers and e-mail links, "neu", and the address's e-invoice contact.
    QGroupBox* gbAnsprechpartner = nullptr;
    QLineEdit* edAnsprechpartner = nullptr;
    QLabel* lbApName = nullptr;
    QLabel* lbApTelefon = nullptr;
    QLabel* lbApMobil = nullptr;
    QLabel* lbApPrivat = nullptr;
    QLabel* lbApFax = nullptr;
    QLabel* lbApFirmaEMail = nullptr;
    QLabel* lbApPrivatEMail = nullptr;
    QPushButton* nbApNeu = nullptr;
    // the dial buttons "..." beside the contact person's telephone, mobile and private numbers
    QPushButton* nbApTelefon = nullptr;
    QPushButton* nbApMobil = nullptr;
    QPushButton* nbApPrivat = nullptr;
    QPushButton* nbERechnung = nullptr;
    QLabel* lbERechnungEmail = nullptr;
    // the document folders on the customer drive: the months of the selected programme's group
    // under "P:\\", "..." opens the chosen one (a new month's folder is made)
    QComboBox* cbPLaufwerk = nullptr;
    QPushButton* nbPLaufwerk = nullptr;
    // The customer's archived documents: "P" lists them (shown once the search has ended, enabled
    // with documents), "DSGVO" marks a data-protection document, the wait and error images
    // follow the search; "Dokumente anzeigen" lists those of the selected programme's category.
    QPushButton* nbDokumente = nullptr;
    QLabel* lbDSGVO = nullptr;
    QLabel* imBelegWarten = nullptr;
    QLabel* imBelegFehler = nullptr;
    QAction* miDokumenteAnzeigen = nullptr;
    // The archive of the in-house administration ("EVArchiv.ini" in the program folder); none
    // without that file.
    TArchivistaMgr* BelegArchiv() const { return fArchivMgr.get(); }
    bool BelegArchivAktiv() const;
    // The documents the last search found; none while it runs.
    const std::optional<TArchivistaBelege>& Belege() const { return fBelege; }
    // "Offene Posten" (Ctrl+O), "Adresskopf kopieren" (Ctrl+A)
    QAction* miOffenePosten = nullptr;
    QAction* miAdresskopf = nullptr;

    // The account movements of an account over all dates, modal, positioned at the last one.
    static std::function<void(const TKonto& konto, QWidget* main)>& Kontobewegungen();

protected:
    void FormClose(TCloseAction& action) override { action = caFree; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void leeren();
    // OK: the shown record is stored and the window waits for the next customer.
    void speichernUndLeeren();
    void anzeigen();
    void kontrollenInRecord();
    void navigieren(int op);
    void programmDetail(bool neu);
    void zuordnen();
    void programmHistory();
    void notizen(int was);
    void juengsteNotiz();
    void notizNextTest();
    void loeschen();
    void statusZeigen();
    void notizanzeigeAktualisieren(int offen);
    std::unique_ptr<TProgramm> gewaehltesProgramm() const;
    void anrufBinden(TRLTapiCall* call);
    void anrufLoesen();
    void telefonBefehl(const QString& parameter);
    void waehlen(QLabel* nummer, bool kontakt = false);
    void anruflisteNeuLesen();
    void onlineAnzeigen();
    void onlineLog();
    void onlineSync();
    void linksFreigeben();
    // The panel's parts that follow the shown customer (none: emptied).
    void panelZeigen(TKunde* kunde);
    void haendlerZeigen();
    void haendlerVerlassen();
    void sperreGeaendert(bool an);
    void offenePosten(bool rechnung);
    void kontobewegungen(bool rechnung);
    void adresskopfKopieren();
    void adresseBearbeiten(bool neu);
    void pLaufwerkAktualisieren();
    // Ins, Enter, H and N for the programme commands while the list has the focus.
    void programmTasten(bool listeHatFokus);
    void belegSucheStarten();
    void belegarchivZeigen();
    void belegSucheBeenden();
    void belegMarken(bool neuAufbauen);
    bool belegFuerKategorie(int kategorie) const;
    // The documents browse below the widget; kategorie -1: every category.
    void dokumenteZeigen(int kategorie, QWidget* unter);
    // The category of the row whose image lies at that point of the list; -1 for none.
    int belegBildKategorie(const QPoint& pos) const;
    std::shared_ptr<TArchivistaMgr> fArchivMgr;
    std::optional<TArchivistaBelege> fBelege;
    QPointer<TBelegSucheEVThread> fSuche;
    QPixmap fBelegBild;
    void pLaufwerkOeffnen();
    std::unique_ptr<TEVPLaufwerk> fPLauf;
    int fAntirekursP = 0;
    void ansprechpartnerZeigen();
    void ansprechpartnerWaehlen();
    void ansprechpartnerNeu();
    void eRechnungZeigen();
    void eRechnungOeffnen();
    int32_t fKontoID = 0;
    int32_t fRechKontoID = 0;
    // the address block of each entry of "Rechnungsadr. für:", at the entry's index
    QStringList fRechAddrInfos;
    // true while the record is shown in the controls (a lock then keeps its stored date)
    bool fZeigt = false;
    // the key last pressed in a value box when it was an arrow key (a step, not a choice)
    int fComboTaste = 0;
    bool fTelProtokoll = false;
    TRLTapiCall* fCall = nullptr;
    std::unique_ptr<TRLTapiXPhone> fXPhone;
    QString fLastConnNumber;
    QString fLastRefNumber2;
    std::unique_ptr<TEigenverwaltung> fEV;
    QByteArray fOrigEV;
    QString fGeladen; // the account number shown
    QChar fNotizAnzeige; // 'n' never, 'b' blinking, else steady
    QPixmap fNotizBild;
};
