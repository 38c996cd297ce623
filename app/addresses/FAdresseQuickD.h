#pragma once
// The quick address "Kunde Quick" / "Lieferant Quick": a customer or vendor with its address,
// salutation, payment terms, payment kind, business area, one bank connection (IBAN checked,
// SEPA mandate) and one VAT id created in one small dialog and in one transaction; it answers
// the new account number. "&OK+ Details" opens the full address dialog afterwards.

#include "app/masterdata/FBaseStamm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TAdresse;
class TfmAdresseD;
class TBank;
class TBaseNation;
class TMkDateEditEx;
class TMkEdit;

// A payment kind typed by its short code (base 100 customers, 200 vendors), its text beside it.
struct TQuickZahlart {
    QLineEdit* edit = nullptr;
    QLabel* text = nullptr;
    int32_t basis = 0;
    // The enumeration row of the code typed (0 for an empty field); raises for an unknown code.
    int32_t ID() const;
    void Anzeigen(int32_t id);
};

class TfmAdresseQuickD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmAdresseQuickD(QWidget* owner = nullptr);
    ~TfmAdresseQuickD() override;

    void SetFuer_Kunde(bool kunde);
    bool Fuer_Kunde() const { return fKunde; }
    // The account number of the customer or vendor created (after OK).
    QString Ktonr() const { return fKtonr; }
    // The address created (after OK), and whether OK came from "&OK+ Details".
    int32_t AdresseID() const { return fAdresseID; }
    bool ShowDetails = false;

    void Validate() override;
    void Save() override;
    // A save the address's rules refuse hands over to the full address dialog with what was typed.
    void DoOk() override;
    void FormShow() override;

    // Leaving the nation: the bank connection's kind follows it and an empty VAT id takes its
    // ISO code.
    void BankartNachNation();
    // Leaving the postcode while the town is empty: a nation that registers its postcodes takes a
    // registered one (the list opens for an unknown one), else a registered postcode brings its
    // town; an empty telephone 1 takes the dialling prefixes of nation and area.
    void edPlzExit();
    // F4 on the postcode: the postcode chosen in the list brings its nation, code and town.
    void edPlzSelect();
    // Leaving the bank account: an IBAN's bank code names the bank's BIC (or "OHNE").
    void edBankkontoExit();
    void rbClick(int kontoverbindung);
    void SEPAFreigeben();
    void sbKuUIDNrPruefungClick();
    // Leaving the VAT id of a new company still without name: its company data fill the dialog
    // (after the exit, silently; nothing changes when the look-up fails).
    void uidVerlassen();
    void WMFirmendatenAbfrage(const QString& uid);
    // The one-time boxes from or to the user's profile "AdresseQuick".
    void EinmalProfil(bool laden);

    TMkDataSource *dsKunde = nullptr, *dsLieferant = nullptr;
    // The data source of the dialog's side (one of the two above).
    TMkDataSource* dsRolle = nullptr;
    TStammVerweis *edNation = nullptr, *edAnrede = nullptr;
    TMkEdit *edFirmenname1 = nullptr, *edFirmenname2 = nullptr, *edFirmenname3 = nullptr, *edMatchcode = nullptr,
            *edStrasse = nullptr, *edPlz = nullptr, *edOrt = nullptr, *edTelefon1 = nullptr, *edEMail = nullptr;
    QRadioButton* rbName[3] = {};
    QLineEdit* edNationCopy = nullptr;
    QStackedWidget* pcRolle = nullptr;
    // Payment terms, payment kind and business area of the dialog's side (one of the two pairs below).
    TStammVerweis *edZahlungsbed = nullptr, *edBereich = nullptr;
    TQuickZahlart* edZahlart = nullptr;
    TStammVerweis *edKUZahlungsbed = nullptr, *edLIZahlungsbed = nullptr, *edKUBereich = nullptr, *edLIBereich = nullptr;
    TQuickZahlart edKUZahlart, edLIZahlart;
    QRadioButton *rbBlz = nullptr, *rbBIC = nullptr, *rbCode = nullptr;
    QComboBox* cxBankkontoeingabeart = nullptr;
    QLabel* lbBankBlz = nullptr;
    QLineEdit *edBankkonto = nullptr, *edBankBlz = nullptr, *edUIDNummer = nullptr, *edSEPA_Mandatsreferenz = nullptr;
    TMkDateEditEx* edSEPA_MandatDatum = nullptr;
    QWidget* pnSEPA = nullptr;
    QLabel *edIBANGruppiert = nullptr, *lbUIDPruefung = nullptr;
    QPushButton *sbKuUIDNrPruefung = nullptr, *nbOkDetails = nullptr;
    QCheckBox *cbEinmalkunde = nullptr, *cbEinmallieferant = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAdresse* GetAdresseRec();
    TBaseNation* Nation() const;
    // A postcode taken into the dialog: its nation first (with the nation's consequences when it
    // is another one), then code and town.
    void plzUebernehmen(const TBasePostleitzahl& p);
    int kontoverbindung() const;
    int eingabeart() const;
    void ibanAnzeigen();
    QString blzAusIBAN() const;
    void bankSchreiben(TRecord* rolle);
    void uidSchreiben(TRecord* rolle);
    // Leaving the bank field: the bank of its key, chosen in the bank list when the key is unknown.
    void bankNachschlagen();
    QString bankText(const TBank& bank) const;
    // The refused address in the full address dialog, filled with the dialog's values; after its
    // save there the bank connection and VAT id follow. False when the user gave up there.
    bool imAdressdialogSpeichern();
    void inAdressdialog(TfmAdresseD* fm);
    // Set while the save runs the address's own rules (not its bank connection or VAT id).
    bool fAdresseAbgelehnt = false;

    bool fKunde = true;
    QString fKtonr;
    int32_t fAdresseID = 0;
    QString fOrigIBANToBlz;
    // The bank the field names, as looked up or chosen; none while it names none.
    std::unique_ptr<TBank> fBank;
};

// The quick dialog for a customer or vendor: the new account number, empty when cancelled.
QString AdresseQuickAnlegen(bool kunde, QWidget* bei);
