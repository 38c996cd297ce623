#pragma once
// The house-bank dialog "Hausbank": one bank account of the client with its bank (by sort
// code, BIC or code), IBAN, account currency, the ledger account of transfers and the SEPA
// creditor id, its payment files and identifiers (adapted to the bank's country) and the
// settings of the statement automation; and the bank key builder every bank-connection editor
// shares.

#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FBank.h"

#include <functional>

class QAction;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TBaseBank;
class QCheckBox;
class TMkCheckBox;
class TMkSpeedEdit;
class TMkEdit;
class TMkMemo;
class TMkNumericEdit;

class TfmHausbankD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmHausbankD(QWidget* owner = nullptr);

    // The bank key and connection-kind buttons every bank-connection editor shares (bank directory).
    static void BankverbindungGetKey(int kontoverbindung, const QString& nationCode, TBaseBank* aktuelle, const QString& text,
                                     int8_t& keyNo, TKeyBuffer& key)
    {
        ::BankverbindungGetKey(kontoverbindung, nationCode, aktuelle, text, keyNo, key);
    }
    static void BankverbindungKnoepfe(QWidget* parent, QFormLayout* f, const QString& blzCaption, QRadioButton*& rbBlz,
                                      QRadioButton*& rbBIC, QRadioButton*& rbCode, const std::function<void(int)>& klick)
    {
        ::BankverbindungKnoepfe(parent, f, blzCaption, rbBlz, rbBIC, rbCode, klick);
    }
    // The label's text and colour for an IBAN (hidden for an empty one).
    static void SetIBANValidationLabel(QLabel* label, const QString& iban);

    void rbClick(int kontoverbindung);

    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edMatchcode = nullptr, *edBankkonto = nullptr, *edIBAN = nullptr, *edSEPA = nullptr;
    TMkEdit* edSpesenKonto = nullptr;
    TStammVerweis *edNation = nullptr, *edBank = nullptr, *edKontoWaehrung = nullptr, *edSachkonto = nullptr;
    TStammVerweis *edSpesenWaehrung = nullptr, *edScheckkonto = nullptr, *edEinziehkonto = nullptr;
    TMkCheckBox* cbMehrwaehrung = nullptr;
    TMkMemo* meZessionstext = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QWidget *pgAllgemein = nullptr, *pgBuchungstexte = nullptr;
    TMkEdit *edAutomUebText = nullptr, *edAutomEinzText = nullptr;
    QWidget* pgBankautomatik = nullptr;
    QRadioButton *rbFilterDatum = nullptr, *rbFilterBeleg = nullptr, *rbFilterDatei = nullptr;
    TMkCheckBox *cbZESplit = nullptr, *cbMitBelegarchiv = nullptr, *cbZEBankverb = nullptr, *cbZECAMT = nullptr,
                *cbRueckueberweisung = nullptr;
    QRadioButton *rbBlz = nullptr, *rbBIC = nullptr, *rbCode = nullptr;
    QLabel* lbIBANValid = nullptr;
    QLineEdit* edIBANGruppiert = nullptr;
    TMkCheckBox* cbVorschlag = nullptr;
    QPushButton* nbBelegarchiv = nullptr;

    // "Zahlungsverkehr"
    QWidget* pgZahlungsverkehr = nullptr;
    TMkCheckBox *cbSummendruckUeb = nullptr, *cbSummendruckScheck = nullptr;
    TMkSpeedEdit* edDatentraeger = nullptr;
    TMkEdit* edDatentraegerText = nullptr;
    TMkCheckBox *cbSEPAUeb = nullptr, *cbSEPAEinz = nullptr, *cbUebSEPATrennen = nullptr, *cbEinzSEPATrennen = nullptr;
    TMkCheckBox *cbBegleitzettel = nullptr, *cbZahlungsliste = nullptr;
    TMkEdit* edSachbearbeiter = nullptr;
    TMkNumericEdit *edUebInlandZeilen = nullptr, *edUebAuslandZeilen = nullptr, *edEinzInlandZeilen = nullptr,
                   *edEinzAuslandZeilen = nullptr, *edScheckInlandZeilen = nullptr, *edScheckAuslZeilen = nullptr,
                   *edUebSEPAZeilen = nullptr, *edEinzSEPAZeilen = nullptr;
    TMkEdit *edEBSachbearbeiter = nullptr, *edLfdNummer = nullptr, *edSenderID = nullptr, *edEmpfaengerID = nullptr;
    QLabel *lbSenderID = nullptr, *lbEmpfaengerID = nullptr;
    TStammVerweis *edUebVZ = nullptr, *edEinzVZ = nullptr;
    // "Dateien"
    QWidget* pgDateien = nullptr;
    TMkEdit *edDateiUebInland = nullptr, *edDateiUebAusland = nullptr, *edDateiEinzInland = nullptr, *edDateiUebSEPA = nullptr,
            *edDateiEinzSEPA = nullptr;
    QAction *acDateiUebInland = nullptr, *acDateiUebAusland = nullptr, *acDateiEinzInland = nullptr, *acDateiUebSEPA = nullptr,
            *acDateiEinzSEPA = nullptr;
    TMkEdit *edUebSEPAVersion = nullptr, *edEinzSEPAVersion = nullptr;
    TMkCheckBox* cbSEPABIC = nullptr;
    TMkCheckBox *cbAutoAktiv = nullptr, *cbAutoBKNr = nullptr;
    QRadioButton *rbAutoFilenamesBasisIsVeltara = nullptr, *rbAutoFilenamesBasisIsUser = nullptr;
    TMkEdit *edAutoStandard = nullptr, *edAutoBasis = nullptr, *edAutoBeispiel = nullptr;
    QAction* acAutoBasis = nullptr;
    // "-> Schweiz"
    QWidget* pgSchweiz = nullptr;
    TMkEdit *edIDLSV = nullptr, *edIDIZV = nullptr;
    // "Bankautomatik", further
    TStammVerweis* edZEBelegart = nullptr;
    TMkEdit* edZahlungseingPfad = nullptr;
    QAction* acZahlungseingPfad = nullptr;
    QCheckBox *cbNurMitHausbank = nullptr, *cbZukuenftigeOP = nullptr;

    void DoValidate() override;
    void DoSave() override;

    // The folder of the client's payment files, relative to the installation.
    static QString MandantExportOrdner();
    // The SEPA transfer (sepaEinzug false) or direct-debit file a house bank with that code gets.
    static QString SEPAStandardDatei(bool sepaEinzug, const QString& code);

private:
    int kontoverbindung() const;
    void ibanAnzeigen();
    // What the house bank's country allows: account and charges currency, multi-currency.
    void nationEinrichten();
    void mehrwaehrungKlick();
    void filterEinrichten();
    QList<TStammVerweis*> verweise() const;

    void seitenAnlegen();
    void zahlungsverkehrAnlegen();
    void dateienAnlegen();
    void bankautomatikErgaenzen(QFormLayout* ba);
    // The country's identifiers, reference number, payment-file format and (new records) file names.
    void zahlungsverkehrEinrichten(const QString& iso);
    QString iso() const;
    int32_t formatKurzID(const QString& text) const;
    void formatSetzen(int32_t id);
    void formatGeaendert();
    void formatVerlassen();
    // The format chosen from the list (false: none chosen).
    bool formatWaehlen();
    void senderRegel();
    void referenzRegel();
    void dateiWaehlen(TMkEdit* edit, const QString& standard, bool sepa);
    void basisWaehlen();
    void verzeichnisWaehlen();
    void autoEinrichten();
    void beispielBerechnen();
    QString autoBasis() const;
    void nachRefresh();
    void nachRestore();
    void einstellungenSchreiben();
    bool fRefresh = false, fGeschrieben = false;
};
