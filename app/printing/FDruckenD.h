#pragma once
// The print dialog "Druckauswahl": medium (printer, fax, e-mail, screen, file), printer with its
// bins, addressing, file format with PDF protection, SMTP, copies, pages and duplex. The batch
// print reads it into a print job with TDruckInfo::Transfer.

#include "app/printing/ListenDaten.h"

#include "base/controls/CCtrlsSpeed.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <vector>

class TAdresse;
class TAnsprechpartner;
class TFormular;
class QCheckBox;
class QComboBox;
class QAction;
class QLabel;
class QScrollArea;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TfmDruckenD : public QDialog {
    Q_OBJECT
public:
    explicit TfmDruckenD(QWidget* parent = nullptr);
    ~TfmDruckenD() override;

    TDruckmedium druckmedium() const { return fDruckmedium; }
    void setDruckmedium(TDruckmedium m);
    bool bildschirm() const;
    void setBildschirm(bool v);
    QString treiber() const;
    void setTreiber(const QString& name);
    QString fax() const { return fFax; }
    void setFax(const QString& v) { fFax = v; }
    // 1 for every medium but the printer and for the preview.
    int exemplare() const;
    void setExemplare(int n);
    bool sortiert() const;
    void setSortiert(bool v);
    QString seiten() const;
    void setSeiten(const QString& s);
    QString adressierung() const;
    void setAdressierung(const QString& s);
    QString dateiname() const;
    void setDateiname(const QString& s);
    // The text file the form's report names: with it the file medium proposes a name with the
    // extension of the chosen format (the report's text file for text).
    void setTextDateiname(const QString& name);
    TDruckdateiformat dateiformat() const;
    void setDateiformat(TDruckdateiformat f);
    bool viaSMTP() const;
    void setViaSMTP(bool v);
    bool enableSMTP() const { return FcbSMTPEnabled; }
    void setEnableSMTP(bool v) { FcbSMTPEnabled = v; }
    bool pdfVerschluesseln() const;
    void setPdfVerschluesseln(bool v);
    // The recipient's own PDF password decides the box's text; the client's password whether
    // it shows at all.
    void setPdfPasswortArt(bool empfaenger, bool mandant);
    // A running preview: its page, and the preview choice disabled.
    void setAktuelleSeite(int seite);
    int aktuelleSeite() const { return FAktuelleSeite; }
    QString InitEMail, InitFax;
    TDruckerEinrichtung printer() const;
    // The duplex boxes from a setup (the report's when the form's manager is loaded).
    void setDuplex(TDruckerEinrichtung::TDuplex duplex);
    // A previous job's setup on its printer: the tray (when that printer has it) and the duplex.
    void setPrinter(const TDruckerEinrichtung& d);

    // The report parameters: one labelled edit each on the page "Parameter", shown only when
    // there is one.
    void setParameter(const QStringList& namen, const QStringList& werte);
    QStringList parameterWerte() const;

    // Recomputes the controls; with aktAdressierung the addressing starts from scratch.
    void UpdateState(bool aktAdressierung);

    // The medium follows each recipient's address: "laut &Adresse" shows and is checked.
    bool druckmediumLautAdresse() const;
    void setDruckmediumLautAdresse(bool v);

    // The number of prints the caller runs with these settings: above 1 the box that keeps them
    // for the next prints shows.
    int anzahlDrucke() const { return FAnzahlDrucke; }
    void setAnzahlDrucke(int n);
    bool einstellungenBeibehalten() const { return FEinstellungenBeibehalten; }
    bool etikettenanzahlLautStammdaten() const { return FEtikettenanzahlLautStammdaten; }
    // Master data hold settings of their own: the label count may follow them.
    bool einstellungenLautStammdaten() const { return FEinstellungenLautStammdaten; }
    void setEinstellungenLautStammdaten(bool v);
    // A list of labels shows the label count (1 to 999).
    void setEtikettenanzahlSichtbar(bool v);
    int etikettenanzahl() const;
    void setEtikettenanzahl(int n);

    // The dialog's own copy of the print form; none while no form is set. With FormAuswahl the
    // user may type another form's code of the same list, language and origin.
    TFormular* formular() const;
    void setFormular(TFormular* form);
    bool formAuswahl() const { return fFormAuswahl; }
    void setFormAuswahl(bool v);
    // Own copies of the recipient and contact person; none while no record with an id is set.
    // Typing a matchcode chooses another recipient (and clears the contact person and the
    // addressing); the contact person is typed as department code "/" contact code.
    TAdresse* empfaenger() const;
    void setEmpfaenger(TAdresse* adresse);
    TAnsprechpartner* ansprechpartner() const;
    void setAnsprechpartner(TAnsprechpartner* kontakt);

    // The addressing text and the "PDF verschl." state kept per user: with PDF and a form under
    // "DruckOptionen_" + list id + "_" + form code, else under "DruckOptionen". Stored on OK and
    // before the form changes (enabled controls only), loaded while the addressing is empty.
    QString pdfOptionenProfil() const;
    void speicherePdfOptionen();
    void ladePdfOptionen();
    // OK: the PDF options stored, the dialog accepted.
    void DoOk();
    // "E&instellungen...": the printer's own settings dialog; after OK its copies, collation and
    // duplex are the dialog's.
    void druckerEinstellungen();

    // Called after the user chose another form (the caller reloads its manager).
    std::function<void(TFormular&)> OnFormularGewechselt;

    // The address book of the e-mail medium: the addresses the user chose in a window with the
    // given caption, none when cancelled. Installed by the program's start (the addresses
    // live above this module); without it the picker says it is not available yet.
    using TEMailAdressbuch = std::function<QStringList(QWidget* bei, const QString& titel)>;
    static TEMailAdressbuch& EMailAdressbuch();
    // The address list for choosing the recipient, positioned at the typed matchcode, and the
    // contact persons of the recipient alone: each answers the chosen record's id, 0 when
    // cancelled. Installed by the program's start like the address book.
    using TEmpfaengerBrowse = std::function<int32_t(QWidget* bei, const QString& matchcode)>;
    using TAnsprechpartnerBrowse = std::function<int32_t(QWidget* bei, const TAdresse& empfaenger)>;
    static TEmpfaengerBrowse& EmpfaengerBrowse();
    static TAnsprechpartnerBrowse& AnsprechpartnerBrowse();

    // The controls, for the job transfer and the tests.
    QRadioButton *rbDrucker, *rbFax, *rbEMail, *rbBildschirm, *rbDatei;
    QComboBox* cbTreiber;
    QComboBox* cbSchacht;
    QPushButton* btEinstellungen;
    QLabel* lAdressierung;
    QLineEdit* edAdressierung;
    QPushButton* btAdressierung; // the file or address-book picker of the addressing
    QRadioButton *rbText, *rbPDF;
    QCheckBox* cbPDFVerschl;
    QLabel *lPDFHinweis1, *lPDFHinweis2; // shown beside a protected PDF
    QCheckBox* cbSMTP;
    QSpinBox* seExemplare;
    QCheckBox* cbSortiert;
    QRadioButton *rbAlleSeiten, *rbBestimmteSeiten;
    QLineEdit* edSeiten;
    QCheckBox *cbBeidseitig, *cbSpiegeln;
    QRadioButton* rbLautAdresse;
    TCustomSpeedEdit* edEmpfaenger; // F4 or its button opens the address list
    QLabel* lEmpfaengerName;
    TCustomSpeedEdit* edAnsprechpartner; // F4 or its button: the recipient's contact persons
    QLabel* lAnsprechpartnerBez;
    QLabel* lFormular;
    QLineEdit* edFormular;
    QLabel* lFormularBez;
    QLabel* lEtikettenanzahl;
    QSpinBox* seEtikettenanzahl;
    QCheckBox* cbEinstellungenBeibehalten;
    QCheckBox* cbEtikettenanzahlLautStammdaten;
    QAction *miSpeichern, *miAbbrechen; // the pop-up menu
    QPushButton *btOK, *btAbbrechen;
    QTabWidget* pcSeiten;
    QWidget* tsParameter;
    QScrollArea* sbParameter; // the rows of the report parameters
    std::vector<QLineEdit*> fCtrlList;

protected:
    // A double click on a medium confirms the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // At showing: "PDF verschl." follows the client's password, the height is fixed.
    void showEvent(QShowEvent* event) override;

private:
    void mediumGewaehlt(TDruckmedium m);
    void schaechteLaden();
    void formularAnzeigen();
    void empfaengerAnzeigen();
    void empfaengerVerlassen();
    void ansprechpartnerVerlassen();
    void empfaengerWaehlen();
    void ansprechpartnerWaehlen();
    // A recipient or contact person typed or picked: a different one clears what followed it.
    void empfaengerUebernehmen(std::unique_ptr<TAdresse> neu);
    void ansprechpartnerUebernehmen(std::unique_ptr<TAnsprechpartner> neu);
    void adressierungWaehlen();
    // The typed code on leaving the field: the form of that code, or the old one back.
    void formularCodeVerlassen();

    TDruckmedium fDruckmedium = dmDrucker;
    QString fDrucker, fFax;
    QString fSaveDateiname;
    QString fTextDateiname;
    bool fMitReport = false;
    bool FcbSMTPEnabled = false;
    int FAktuelleSeite = -1;
    bool fPdfEmpfaenger = false, fPdfMandant = false;
    bool fInUpdate = false;
    bool fLautAdresse = false;
    bool fLadeOptionen = false;
    bool fImBrowse = false; // a browse opened from an edit: its leaving is no typed choice
    bool fGezeigt = false;
    std::unique_ptr<TFormular> fFormular;
    std::unique_ptr<TAdresse> fEmpfaenger;
    std::unique_ptr<TAnsprechpartner> fAnsprechpartner;
    bool fFormAuswahl = false;
    int FAnzahlDrucke = 0;
    bool FEinstellungenBeibehalten = false;
    bool FEtikettenanzahlLautStammdaten = false;
    bool FEinstellungenLautStammdaten = false;
};

// The job from the dialog (medium, preview, driver, copies, pages, addressing, file, format,
// SMTP, printer with bins and duplex, PDF protection), and the dialog from a job.
void TransferDruckInfo(TDruckInfo& di, const TfmDruckenD& dlg, bool empfaengerHatPasswort, bool mandantHatPasswort);
void TransferToForm(const TDruckInfo& di, TfmDruckenD& dlg);
