#pragma once
// The address dialog "Adresse": one address with its customer, vendor and prospect roles, each
// role switched by its box on the address panel and shown on pages of its own; one save writes
// the address and every role in one transaction. From here the user reaches the contact persons,
// notes, bank accounts, VAT ids and open items of the address.

#include "app/addresses/AdresseSeiten.h"
#include "app/masterdata/FBaseStamm.h"

#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class TBasePostleitzahl;
class QFormLayout;
class QTabWidget;
class QToolBar;
class QMenu;
class TAdresse;
class TKonto;
class TBaseNation;
class TKunde;
class TLieferant;
class TInteressent;
class TMkEdit;
class TMkCheckBox;
class TMkNumericEdit;
class TMkDateEditEx;
class QRadioButton;

class TfmAdresseD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmAdresseD(QWidget* owner = nullptr);
    ~TfmAdresseD() override;

    TAdresse* GetAdresse();
    TKunde* GetKunde();
    TLieferant* GetLieferant();
    TInteressent* GetInteressent();

    // The role boxes preset by the caller for a new address.
    bool fKundeChecked = false;
    bool fLieferantChecked = false;
    bool fInteressentChecked = false;
    bool fLieferadresseChecked = false;

    // Opens the dialog for a stored address (dmChange) or a new one with its preset roles
    // (dmNewAndGoBack); answers whether it was saved.
    static bool Zeigen(int32_t adresseID, QWidget* owner, bool kunde = false, bool lieferant = false);

    void Load() override;
    void DoLoad() override;
    void AfterCheckSavedModeNew() override;
    void Save() override;
    void Validate() override;
    void DoSave() override;
    // A changed nation that no longer matches a role's VAT nation is saved only when confirmed.
    void DoBeforeSave() override;
    // Opened from the customer or vendor list, the steps follow that list's rows in its order and
    // filter; otherwise they run over the addresses.
    // A stored address as the model of a new one: what belongs to the stored address alone (its
    // leading contact person, the roles' bank connections, VAT ids, other addresses and match
    // codes) is not taken over.
    void ModelInit() override;
    bool GotoPrev() override;
    bool GotoNext() override;
    bool GotoFirst() override;
    bool GotoLast() override;
    // Opened from the customer (vendor) list the address steps only through customers (vendors);
    // the list's key, record class and filter are noted for the steps.
    void SetupFilter() override;
    TMkFilter *fiKunde = nullptr, *fiLieferant = nullptr;

    // Leaving the postcode: a registered postcode of the nation fills an empty town and gives the
    // empty phone fields their dialling prefix.
    void edPlzExit();
    // The postcode chosen from the list ("&Plz/Ort:"'s button or F4): its nation, postcode and town.
    void edPlzSelect();
    // Leaving the nation: a new address without language takes the nation's.
    void edNationNachAenderung();
    void neueRollenNachNation();
    // An account number typed for a stored customer (vendor) as the address's number, with data exchange.
    void nummerNachKonto(bool kunde);
    // A salutation found brings its language.
    void edAnredeNachAenderung();
    void cbKundeClick();
    void cbLieferantClick();
    void cbInteressentClick();
    void nbAnsprechpartnerClick();
    void nbNotizenClick();
    void miBankverbindungenClick();
    void miUIDNummernClick();
    void miOPBearbeitenClick(bool kunde);
    // Takes a role flagged deleted back at once (0 customer, 1 vendor, 2 prospect).
    void miGeloeschtClick(int rolle);

    // The VAT-id fields: look-ups of the address's VAT ids that take a new number typed while the
    // rules allow it; the number becomes a VAT-id record when its role is saved.
    void uidRegelnKunde();
    void uidRegelnLieferant();
    void uidRegelnInteressent();
    void uidRegelnLieferadresse();
    // Whether the field takes typing now.
    static bool UIDTippbar(TStammVerweis* v);
    TStammVerweis *edKUUIDNummer = nullptr, *edLiUidNr = nullptr, *edINUIDNummer = nullptr, *edLAUIDNummer = nullptr;
    QPushButton *sbKuUIDNrPruefung = nullptr, *sbLiUIDNrPruefung = nullptr, *sbINUIDNrPruefung = nullptr;
    QLabel *lbKUUIDPruefung = nullptr, *lbLIUIDPruefung = nullptr, *lbINUIDNrPruefung = nullptr, *lbLAUIDPruefung = nullptr;

    // The additional-functions menu of one side (customer or vendor).
    struct TSeitenMenue {
        QAction *opBearbeiten = nullptr, *sammelkonten = nullptr, *projekte = nullptr, *kontobewegungen = nullptr,
                *massenversand = nullptr;
        QAction* firmendaten = nullptr; // only in the side's sub-menu
        QAction* eRechnung = nullptr;   // only in the customer's sub-menu
    };
    TSeitenMenue fKuMenue, fLiMenue, fKuUnter, fLiUnter;
    QMenu *miKunde = nullptr, *miLieferant = nullptr;
    QAction *miERechnung = nullptr, *miFirmendaten = nullptr, *miSammelkontoBereich = nullptr, *miAnschriftZwischenablage = nullptr;
    // The company-data look-up: the text and the ask flag are kept and the look-up runs after the
    // event that asked for it has returned; a second request before then replaces the first.
    void FirmendatenAbfrageStarten(const QString& uid, bool fragen);
    void WMFirmendatenAbfrage();
    // From the menus: 0 the customer's VAT id, 1 the vendor's.
    void miFirmendatenClick(int seite);
    TMkEdit* edFirmenbuchnr = nullptr;
    // "Adress&detail": register data, the post box with its own nation and postcode.
    TMkEdit *edGLN = nullptr, *edB2BAdressierung = nullptr, *edFirmenbuchgericht = nullptr, *edTelex = nullptr;
    // "PDF-Passwort:": shown and typed by administrators only, stored scrambled as printing reads it.
    QLineEdit* edPDFPassword = nullptr;
    TMkEdit *edPostfach = nullptr, *edPlzPostfach = nullptr, *edOrtPostfach = nullptr;
    TStammVerweis* edNationPostfach = nullptr;
    // The name line the address is shown by, and whether mass mailings may reach it.
    QRadioButton *rbAnzeigeFirmenname1 = nullptr, *rbAnzeigeFirmenname2 = nullptr, *rbAnzeigeFirmenname3 = nullptr;
    TMkCheckBox* edMassenaussendung = nullptr;
    // The leading contact person, typed as department code "/" code; a new address is saved first.
    TStammVerweis* edFAnsprechpartner = nullptr;
    // A mail to the address in the mail program, the homepage in the web browser.
    QPushButton *nbSenden = nullptr, *nbAnzeigen = nullptr;
    // The Russian vendor's tax numbers, shown for a Russian address.
    QWidget* pnRussen = nullptr;
    TMkEdit *edINNNummer = nullptr, *edKPPNummer = nullptr;
    // Shows the entries of the additional-functions menu as the role boxes say.
    void ZusatzMenueAnpassen();
    void miProjekteClick(bool kunde);
    void miSammelkontenClick(bool kunde);
    void miKontobewegungenClick(bool kunde);
    void miMassenversandClick(bool kunde);
    void miERechnungClick();
    void miSammelkontoBereichClick();
    void miAnschriftZwischenablageClick();
    // The address as it goes to the clipboard: one line for each part that is not empty.
    QString Anschrift();
    // The captions of "&Ansprechpartner..." and "&Notizen..." with the numbers of the address.
    void KnopfTexte();
    // The form's actions for the action bar, by their captions.
    QAction* Aktion(const QString& caption) const;
    QToolBar* LStdAktionsleiste() override { return atbAktionsleiste; }
    QToolBar* atbAktionsleiste = nullptr;

    TMkDataSource* dsKunde = nullptr;
    TMkDataSource* dsLieferant = nullptr;
    TMkDataSource* dsInteressent = nullptr;

    QTabWidget* pcAdresse = nullptr;
    QWidget *tsAdresseDetail = nullptr, *tsKundenAdresse = nullptr, *tsLieferantenAdresse = nullptr, *tsInteressent = nullptr;
    QCheckBox *cbKunde = nullptr, *cbLieferant = nullptr, *cbInteressent = nullptr;
    TMkCheckBox* cbLieferadresse = nullptr;
    // "Dublette": bound, hidden and disabled.
    TMkCheckBox* cbDublette = nullptr;
    TMkEdit *edMatchcode = nullptr, *edNummer = nullptr, *edFirmenname1 = nullptr, *edFirmenname2 = nullptr,
            *edFirmenname3 = nullptr, *edStrasse = nullptr, *edPlz = nullptr, *edOrt = nullptr;
    TStammVerweis* edNation = nullptr;
    // The nation beside "&Plz/Ort:", as typed.
    QLineEdit* edNationCopy = nullptr;
    // "DSGVO-Geprüft": kept hidden.
    QCheckBox* cbDSGVOGeprueft = nullptr;
    QAction* acDSGVO = nullptr;
    // The salutation, named by its number within the language typed beside it; a chosen one
    // brings its language.
    TStammVerweis *edAnrede = nullptr, *edSprache = nullptr;
    TMkEdit *edTelefon1 = nullptr, *edTelefon2 = nullptr, *edFax = nullptr, *edEMail = nullptr, *edHomepage = nullptr;
    QPushButton *nbWaehlen = nullptr, *nbWaehlen2 = nullptr;
    // Customer and vendor: account number ("AUTO" hands out the next free one), currency,
    // payment terms.
    QLineEdit *edKuKtonr = nullptr, *edLiKtonr = nullptr;
    TStammVerweis *edKuWaehrung = nullptr, *edKuZahlungsbed = nullptr, *edLiWaehrung = nullptr, *edLiZahlungsbed = nullptr,
                  *edInWaehrung = nullptr;
    QPushButton *nbAnsprechpartner = nullptr, *nbNotizen = nullptr, *nbZusatzfunkt = nullptr;
    // The archive documents of the address: their number, the list on a click.
    QPushButton* nbBelegarchiv = nullptr;
    QMenu* pmZusatzfunkt = nullptr;
    QAction *miBankverbindungen = nullptr, *miUIDNummern = nullptr, *miKuOPBearbeiten = nullptr, *miLiOPBearbeiten = nullptr;
    // "Gelöschtkennzeichen": the roles of the address flagged deleted.
    QMenu* miGeloeschtkennzeichen = nullptr;

    // The first pages of customer and vendor beyond account, currency, payment terms and VAT id.
    TStammVerweis *edKuBereich = nullptr, *edKuBank = nullptr, *edKuLieferbed = nullptr, *edKuPreisliste = nullptr,
                  *edKuZahlgruppe = nullptr, *edKuZahlungstext = nullptr;
    TMkEdit *edKuZahlart = nullptr, *edKuEuroumst = nullptr, *edKuMahnsperre = nullptr, *edKuEigLiNr = nullptr;
    TMkNumericEdit *edKuKreditlimit = nullptr, *edKuRabatt1 = nullptr, *edKuRabatt2 = nullptr;
    TMkCheckBox *cbKuEinzugssperre = nullptr, *cbKuEinmalkunde = nullptr;
    TStammVerweis *edLiBereich = nullptr, *edLiBank = nullptr, *edLiLieferbed = nullptr, *edLiZahlgruppe = nullptr,
                  *edLiZahlungstext = nullptr, *edLiGegenverr = nullptr;
    TMkEdit *edLiZahlart = nullptr, *edLiEuroumst = nullptr, *edLiSpesen = nullptr, *edLiEigKdNr = nullptr;
    TMkNumericEdit *edLiPreisliste = nullptr, *edLiLimit = nullptr;
    TMkCheckBox *cbLiUeberweisungssperre = nullptr, *cbLiEinmallieferant = nullptr, *cbLiZahlref = nullptr;
    // "Rechnungen zediert": shown while the customer's area has a house bank with a cession text.
    QLabel* lbKuZediert = nullptr;
    void zessionAnzeigen();
    // "Euroumst.:" (with its label) shows only beside a former euro-area currency.
    void euroumstAnpassen();
    // A set currency of a partner switched over to the euro is locked; a lock set here is lifted
    // again once the switch is undone. Runs after a refresh and after "Euroumst.:" was chosen.
    void waehrungSperren();
    // The home currency's name beside "Kreditlimit:", the insurance's "Limit:" and the vendor's "Limit:".
    QLabel *lbKuKreditlimitWaehrung = nullptr, *lbKuKVLimitWaehrung = nullptr, *lbLiLimitWaehrung = nullptr;
    // "Details&..." beside the customer's and "De&tails..." beside the vendor's payment group: the
    // group shown for viewing.
    QPushButton *nbKuZahlgruppe = nullptr, *nbLiZahlgruppe = nullptr;
    // "Ausdru&cke...": the customer's print settings, after saving what is pending.
    QPushButton* nbKuAusdrucke = nullptr;
    void ausdruckeZeigen();
    void zahlgruppeZeigen(bool kunde);
    // Customer "Detail 2": the standard home tax office by its nation; the head-office account and
    // the order-number flag are kept hidden, as the record holds them.
    TStammVerweis* edKuHausfinanzamt = nullptr;
    TMkSpeedEdit* edKuKtonrZentrale = nullptr;
    TMkCheckBox* cbKuBestellnrZwingend = nullptr;
    // "Liefersperre:" on the customer's "Detail 1".
    TMkEdit* edKuLiefersperre = nullptr;

    // Customer "Detail 1", "Detail 2" and the credit insurance.
    QWidget *tsKuDetail1 = nullptr, *tsKuDetail2 = nullptr, *tsKuVersicherung = nullptr;
    TStammVerweis *edKuBranche = nullptr, *edKuGebiet = nullptr, *edKuGruppe = nullptr, *edKuTour = nullptr,
                  *edKuVersandart = nullptr, *edKuVertreter1 = nullptr, *edKuVertreter2 = nullptr, *edKuReAdr = nullptr,
                  *edKuStatAdr = nullptr, *edKuLiAdr = nullptr, *edKuMwstNation = nullptr;
    // "AP für RE:": the contact person invoices go to.
    TStammVerweis* edKuReAnsprechpartner = nullptr;
    TMkEdit *edKuABC = nullptr, *edKuMatchcode = nullptr, *edKuKVNummer = nullptr;
    TMkEdit* edKuText[4] = {};
    TMkNumericEdit *edKuProvision1 = nullptr, *edKuProvision2 = nullptr, *edKuKVLimit = nullptr, *edKuKVSelbstbehalt = nullptr;
    TMkNumericEdit* edKuNumerisch[3] = {};
    TMkDateEditEx *edKuKVAb = nullptr, *edKuKVBis = nullptr;
    TMkCheckBox *cbKuSammelrechnung = nullptr, *cbKuRePos = nullptr, *cbKuBuchenAufZentrale = nullptr,
                *cbKuKreditversicherung = nullptr;
    QRadioButton *rbKuPrivat = nullptr, *rbKuFirma = nullptr;
    // Vendor "Detail 1" and "Detail 2".
    QWidget *tsLiDetail1 = nullptr, *tsLiDetail2 = nullptr;
    TStammVerweis *edLiBranche = nullptr, *edLiGebiet = nullptr, *edLiGruppe = nullptr, *edLiVersandart = nullptr,
                  *edLiTour = nullptr, *edLiMwstNation = nullptr;
    TMkEdit *edLiABC = nullptr, *edLiARA = nullptr, *edLiDienstgebernr = nullptr, *edLiMatchcode = nullptr, *edLiSEPA = nullptr,
            *edLiZahlungsfreigabe = nullptr;
    TMkEdit* edLiText[4] = {};
    TMkNumericEdit* edLiNumerisch[3] = {};
    TMkDateEditEx* edLiZahlungsfreigabeBis = nullptr;
    TMkCheckBox *cbLiEinkaufssperre = nullptr, *cbLiNichtSteuerbar = nullptr, *cbLiKeineGKK = nullptr;
    QCheckBox* cbLiEPU = nullptr;
    QPushButton* nbLiDGPruefen = nullptr;
    QPushButton *nbKuMerkmale = nullptr, *nbLiMerkmale = nullptr, *nbInMerkmale = nullptr;
    TDienstgeberNummer fDienstgeber;
    // Prospect pages.
    QWidget* tsInDetail = nullptr;
    TStammVerweis *edInBranche = nullptr, *edInGebiet = nullptr, *edInGruppe = nullptr, *edInVersandart = nullptr,
                  *edInTour = nullptr, *edInLieferbed = nullptr, *edInPreisliste = nullptr, *edInVertreter1 = nullptr,
                  *edInVertreter2 = nullptr, *edInZahlungsbed = nullptr, *edInHausbank = nullptr;
    TMkEdit* edInABC = nullptr;
    // "Euroumst.:" beside a former euro-area currency, and the credit limit in the home currency named beside it.
    TMkEdit* edInEuroumst = nullptr;
    // "Anlage:": creation date and user of the address, on customer Detail 2, vendor Detail 1 and the prospect's Detail.
    QLineEdit *edKuAnlage = nullptr, *edLiAnlage = nullptr, *edInAnlage = nullptr;
    TMkNumericEdit* edInKreditlimit = nullptr;
    QLabel* lbInKreditlimitWaehrung = nullptr;
    TMkNumericEdit *edInProvision1 = nullptr, *edInProvision2 = nullptr, *edInRabatt1 = nullptr, *edInRabatt2 = nullptr;
    QRadioButton *rbInFirma = nullptr, *rbInPrivat = nullptr;

private:
    void nachAdresseGelesen(QObject*);
    void nachRefresh(QObject*);
    void detailFelderAnlegen(QFormLayout* panel, QFormLayout* detail);
    void detailFelderAnzeigen();
    void detailFelderSchreiben();
    // The logged-in system user is an administrator: only they see and set the PDF password.
    static bool pdfPasswortAdmin();
    static constexpr int kPDFPasswortLaenge = 24;
    void edPlzPostfachExit();
    // The postcode list's button (F4) of a postcode field.
    QAction* plzWahlKnopf(QLineEdit* plz, const char* name, std::function<void()> waehlen);
    // A postcode taken into the address: the nation first, with its consequences, then postcode and town.
    void plzUebernehmen(TBasePostleitzahl& p);
    void pcAdresseChange();
    // Saves a new address before its contact persons are looked up; false when it is not stored.
    bool vorAnsprechpartner();
    // Before a look-up of the address's own records (contact persons, bank connections): a new
    // address with a text typed is saved first.
    void vorEigenemVerweis(TStammVerweis* v);
    // A contact person of this address, typed as department and code or chosen from its list.
    TStammVerweis::TDef ansprechpartnerDef();
    void ansprechpartnerVerweis(TStammVerweis* v);
    bool fImpliziteSicherung = false;
    bool fImSpeichern = false;
    void nbAnzeigenClick();
    // A button usable while its field holds something and the user's rights allow it.
    void feldKnopfAnpassen(QPushButton* knopf, QLineEdit* feld);
    void knopfFolgtFeld(QPushButton* knopf, QLineEdit* feld);
    void russenAnpassen();
    void rolleLaden(TMkDataSource* ds, bool hat);
    void rollenSeiten();
    void geloeschteRollenMenue();
    void speichern();
    // Saves a new address first, for functions that need the stored one.
    bool gespeichert();
    void kontoAnzeigen(TMkDataSource* ds, QLineEdit* ed);
    void kontoSchreiben(TMkDataSource* ds, QLineEdit* ed);
    void kundenSeiten(const std::function<QFormLayout*(const char*, const char*)>& seite);
    void kundenHauptseite(QFormLayout* ku);
    void lieferantenHauptseite(QFormLayout* li);
    // "Bank:" of a role: a bank connection of this address by its code; choosing it or (customer)
    // leaving the field marks the role's copy changed, and a new address is saved first.
    TStammVerweis* bankVerweis(std::vector<TStammVerweis*>& liste, QFormLayout* l, TMkDataSource* ds, const char* name, bool kunde);
    // An enumeration of a role's record: its short code typed or chosen, its text beside it.
    struct TRollenEnum {
        TMkEdit* edit = nullptr;
        int32_t basis = 0;
        TMkDataSource* ds = nullptr;
        std::function<int32_t*(TRecord*)> feld;
        QWidget* seite = nullptr;
    };
    std::vector<TRollenEnum> fEnumFelder;
    // The dictionary's enumeration rows do not change while the program runs: each shown row is
    // read once per dialog, not at every refresh of its pages.
    std::map<int32_t, std::pair<QString, QString>> fEnumTexte;
    TMkEdit* rollenEnum(QFormLayout* l, TMkDataSource* ds, const char* name, const char* caption, int32_t basis,
                        std::function<int32_t*(TRecord*)> feld, int laenge, std::function<void()> verlassen = {});
    void enumAnzeigen();
    // "Euroumst.:" of a role left or chosen: the currency lock follows the choice.
    void euroumstGewaehlt(TMkEdit* euro, TMkDataSource* ds);
    // Moves the field of a form row into a box with a label beside it; the label.
    QLabel* waehrungsName(QFormLayout* l, QWidget* feld, const char* name);
    void plzOrtZeile(QFormLayout* l);
    QLineEdit* anlageFeld(QFormLayout* l, const char* name);
    void enumSchreiben();
    void lieferantenSeiten(const std::function<QFormLayout*(const char*, const char*)>& seite);
    void interessentenSeiten(QFormLayout* in, const std::function<QFormLayout*(const char*, const char*)>& seite);
    // A look-up on a role's page; the save writes it into the role record.
    TStammVerweis* rollenVerweis(std::vector<TStammVerweis*>& liste, QFormLayout* l, TMkDataSource* ds, const char* name,
                                 const char* caption, const char* idFeld, const TStammVerweis::TDef& def, int laenge);
    // A representative look-up whose commission field takes the representative's commission.
    TStammVerweis* vertreterVerweis(std::vector<TStammVerweis*>& liste, QFormLayout* l, TMkDataSource* ds, const char* name,
                                    const char* caption, const char* idFeld, TMkNumericEdit*& provision, const char* provFeld,
                                    bool matchcode);
    // Branch, area, group, shipping kind, tour and ABC mark of a role (R) on its page; the browses
    // of the role's side.
    template <class R, class BBranche, class BGebiet, class BGruppe, class BVersandart>
    void klassifikation(std::vector<TStammVerweis*>& vl, QFormLayout* l, TMkDataSource* ds, const QByteArray& p, bool fuerKunde,
                        bool tourZuerst, TStammVerweis*& branche, TStammVerweis*& gebiet, TStammVerweis*& gruppe,
                        TStammVerweis*& versandart, TStammVerweis*& tour, TMkEdit*& abc);
    // "KU-Merkmale...", "LI-Merkmale...", "IN-Merkmale...": the attributes of one role's record.
    QPushButton* merkmaleKnopf(QFormLayout* l, TMkDataSource* ds, const char* name, const char* caption);
    // "Konto Zentrale:": typed or chosen from the customer list, shown as the chosen account number.
    void zentraleVerweis();
    void kreditversicherungFreigeben();
    // Writes the choices the records hold no control for (radio buttons) into the role records.
    // The limits typed go into their roles with their value in the alternative currency (buying
    // rate); those unchanged stay as they are.
    void kreditlimitUebernehmen();
    void kreditlimitVerlassen(TMkNumericEdit* ed);
    void seitenSchreiben();
    void seitenAnzeigen();
    void interessentZuKunde();

    // A VAT-id field on a page, with its check button (none: no button) and check-state label.
    TStammVerweis* uidFeld(QFormLayout* l, TMkDataSource* ds, const char* name, const char* caption, const char* idFeld,
                           QPushButton** pruefen, const char* pruefName, QLabel*& label, const char* labelName);
    void uidWaehlen(TStammVerweis* v, bool lieferant);
    void uidVerlassen(TStammVerweis* v);
    // Typing on or off as the role's VAT id, the mode and the address's nation say.
    void uidTippen(TStammVerweis* v, bool hatUID);
    void uidSpiegeln(TStammVerweis* von, TStammVerweis* nach);
    // Before a role is written: its typed VAT id becomes a record of the address.
    void uidVorSchreiben(TStammVerweis* v, TRecord* rolle, TKunde* kunde);
    void uidAnzeigen();
    bool fUIDAnzeigen = false;
    QString fFirmendatenUID;
    bool fFirmendatenFragen = false;
    void seitenMenue(QMenu* m, TSeitenMenue& sm, bool kunde, bool unter);
    // The account of the side's role, after saving the form; none when there is none.
    TKonto* rollenKonto(bool kunde);
    // The screen place of "&Zusatzfunkt...", below which its lists open.
    QRect zusatzKnopfOrt() const;
    // Opens a list of the additional functions below their button, set up by the caller.
    void zusatzListeZeigen(const TFormClass& klasse, const std::function<void(TFormBaseBrowse*)>& einrichten);

    std::vector<TStammVerweis*> fKuVerweise, fLiVerweise, fInVerweise;

public:
    // The records as read or last saved. A save that changed the address or a ticked role hands
    // the customer to the in-house administration's merchandise export.
    std::unique_ptr<TAdresse> ForigAdresse;
    std::unique_ptr<TKunde> ForigKunde;
    std::unique_ptr<TLieferant> ForigLieferant;
    // Marks the copy of the customer (or the vendor) changed, so that the next save exports even
    // when only related tables (bank connections, VAT ids, contact persons) changed.
    void KopieGeaendert(bool kunde);
    // Whether a save now would differ from the copies.
    bool KopienGeaendert();

private:
    // A step of the record manager (7 previous, 6 next, 12 first, 13 last) in the opening
    // customer or vendor list; false at either end, or without such a list (ohneListe then true).
    bool listenSchritt(int16_t op, bool& ohneListe);
    // The opening customer or vendor list's key (255: none), record class and the list itself
    // while it is open (its filter goes with it).
    uint8_t fBrowserKeyNo = 255;
    TRecordClass fBrowserRC = nullptr;
    QPointer<TFormCustomBrowse> fBrowser;
    void kopienErneuern();
    bool fKopieKundeGeaendert = false, fKopieLieferantGeaendert = false;
    // The address's nation as read or last saved.
    int32_t fOrigNationID = 0;
    bool fLaden = false;
};

// Payment terms of one side (customers or vendors), named by their code.
TStammVerweis::TDef ZahlungsbedingungVerweis(bool fuerKunde);
// A text control bound to a field of a data source, with its label in the layout.
TMkEdit* AdresseFeld(TFormCustomDetail* form, TMkDataSource* ds, QFormLayout* l, const char* name, const char* feldName,
                     const char* caption, int laenge);

// A data source of the client's dictionary over records of cls, for the role records of a form.
TMkDataSource* AdresseDatenquelle(QObject* owner, const char* name, TRecordClass cls);

// The town and the dialling prefix (nation's, then the area's in parentheses) of a postcode
// registered for the nation; false for an unknown one.
bool PostleitzahlNachschlagen(const QString& nation, const QString& plz, TBaseNation* n, QString& ort, QString& vorwahl);
// The postcode list's button (F4) of a postcode field of form; waehlen runs under its error handling.
QAction* PlzWahlKnopf(QWidget* form, QLineEdit* plz, const char* name, std::function<void()> waehlen);

// Shows the e-invoice contact person of the address (department 299, person 1) in the contact
// form: stored for a change, else prepared as a new one; modeless beside an MDI child window.
void ERechnungAnsprechpartnerAnzeigenEx(QWidget* form, const TAdresse& adresse);

// The open items of a customer's or vendor's account in the open-item editor (below unter when given).
void AdresseOPBearbeiten(int32_t kontoID, QWidget* owner, const QRect& unter = QRect());

class TFirmenbuchAbfrageHlp;
class TNation;
// The company data of a VAT id (or, without one, of the register number): from the company
// register when the client has its key and the id is Austrian, else from the VAT-id check; true
// when answered, else fb holds the error.
bool FirmendatenAbfragen(const QString& uid, const QString& regNo, TFirmenbuchAbfrageHlp& fb);
// The nation with the ISO code; none for an unknown one.
std::unique_ptr<TNation> NationMitISO(const QString& iso);
// The code of the first company salutation ("FI...") of the language; -1 for none.
int32_t FirmenAnrede(const QString& sprache);
