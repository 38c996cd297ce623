#pragma once
// The client's own tax offices, one per nation: the office with its tax number (checked for an
// Austrian office) and VAT id, and the accounts the return books on.

#include "app/masterdata/FNation.h"

#include <array>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QLineEdit;
class QRadioButton;
class QPushButton;
class TBaseHausfinanzamtBJ;
struct TCurrencyField;
struct TLogical;
class THausfinanzamt;
class TMkCheckBox;
class TMkDateEditEx;
class TMkEdit;
class TMkNumericEdit;

class TfmHausfinanzamtD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtD(QWidget* owner = nullptr);

    THausfinanzamt* Hausfinanzamt() const;
    // The check of the tax number in its label: empty outside Austria and for the OSS markers.
    void SteuernummerPruefen();

    // The pages: Allgemein, UVA, Kammerumlage, Steuerliche Vertretung, FinanzOnline, Statistik Austria, E1a/U1.
    QTabWidget* pcSeiten = nullptr;
    TStammVerweis* edNation = nullptr;
    TStammVerweis* edFinanzamt = nullptr;
    QLabel* lbFANummerNeu = nullptr;
    TMkEdit *edSachbearbeiter = nullptr, *edDurchwahl = nullptr, *edReferat = nullptr, *edSteuernummer = nullptr,
            *edUIDNummer = nullptr;
    QLabel* lbSteuernummer = nullptr;
    // The leading VAT rate of the office's nation and the leading delivery kinds of sales and
    // purchases, which booking takes as defaults.
    TStammVerweis* edFuehrenderMwst = nullptr;
    TMkEdit *edKundeLieferart = nullptr, *edLieferantLieferart = nullptr;
    QLabel *lbKundeLieferart = nullptr, *lbLieferantLieferart = nullptr;
    // An office of a state the client serves only through the one-stop shop; the client's OSS
    // number (own office); whether the office is an establishment or dispatch country.
    QCheckBox* cbNurEUOSS = nullptr;
    TMkEdit* edEUOSSSteuernummer = nullptr;
    TMkCheckBox* cbEUOSSBetriebsSt = nullptr;
    // Client-wide: the text of field 20, the day from which negative output-tax fields go to 90
    // as a whole, and whether German construction services need a payment release.
    QLineEdit* edKZ20 = nullptr;
    TMkDateEditEx* edKZ90ab = nullptr;
    QCheckBox* cbBauleistung = nullptr;
    TStammVerweis *edZahllastkonto = nullptr, *edZahllastkontoVJ = nullptr, *edUstZwischenkonto = nullptr,
                  *edVstZwischenkonto = nullptr;
    TMkCheckBox* cbSteuerUmbuchen = nullptr;
    // The house bank refunds go to, and the office as vendor of the payment runs, which the
    // dialog can create from the office's own address and bank account.
    TStammVerweis *edRueckzahlungsbank = nullptr, *edZVLieferant = nullptr;
    QPushButton* nbZVAutomatisch = nullptr;
    // The chamber levy: its account, the per-mille rate up to 2018, whether the return computes
    // it, and the day from which the client is exempt.
    TStammVerweis* edKammerumlageKonto = nullptr;
    TMkNumericEdit* edKammerumlagePromille = nullptr;
    TMkCheckBox* cbKammerumlageBerechnen = nullptr;
    TMkDateEditEx* edKUBefreiungAb = nullptr;
    // FinanzOnline participant id, web-service user id and PIN.
    QLineEdit *edFONTeilnehmer = nullptr, *edFONBenutzer = nullptr, *edFONPin = nullptr;
    // Whether the print run offers the upload, and to the test system or for real.
    TMkCheckBox* cbFONWebservice = nullptr;
    QRadioButton *rbFONTest = nullptr, *rbFONProduktiv = nullptr;
    // The settings of the current fiscal year: VAT on agreed or received consideration, the
    // periods of the return and of the sales list, and the chamber levy from 2019 with its five
    // reduction steps and the rate each leaves.
    TMkEdit *edUSTVersion = nullptr, *edUVAArt = nullptr, *edZMArt = nullptr;
    QLabel *lbUSTVersion = nullptr, *lbUVAArt = nullptr, *lbZMArt = nullptr;
    // Received consideration also for the input tax (only with version "2"); post as not taxable.
    QCheckBox *cbUSTVereinnahmt2013 = nullptr, *cbNichtSteuerbar = nullptr;
    QWidget* pnKU1 = nullptr;
    TMkNumericEdit* edKU1Prozent = nullptr;
    std::array<TMkNumericEdit*, 5> edSchwellenwert {}, edReduzierung {};
    std::array<QLabel*, 5> lbKU1Satz {};
    // The year's data for the annual return U1 and the income-tax annex E1a.
    TMkNumericEdit *edVorauszahlung = nullptr, *edKammerumlageSumme = nullptr, *edUebergangsgewinn = nullptr,
                   *edVeraesserungsgewinn = nullptr, *edAuslandsgewinn = nullptr;
    QCheckBox *cbKammerumlagepflicht = nullptr, *cbMischbetrieb = nullptr, *cbWechselGewErmittlung = nullptr,
              *cbBetriebVeraeussert = nullptr, *cbGebaeudebeguenstig = nullptr, *cbEntlastungDoppelBest = nullptr,
              *cbUmgruendung = nullptr;
    QComboBox* cbEinkommensart = nullptr;
    QLineEdit* edBranchenkennzahl = nullptr;
    // The tax representative, printed on the return when asked; the client-wide tax number that
    // FinanzOnline is sent instead of the office's.
    TMkCheckBox* cbStVertDrucken = nullptr;
    TMkEdit *edStVertName1 = nullptr, *edStVertName2 = nullptr, *edStVertStrasse = nullptr, *edStVertPlz = nullptr,
            *edStVertOrt = nullptr, *edStVertTelefon = nullptr, *edStVertFax = nullptr;
    TStammVerweis* edStVertNation = nullptr;
    QPushButton* nbWaehlen = nullptr;
    QLineEdit* edStNrFON = nullptr;
    QCheckBox* cbStNrFONImXML = nullptr;
    // The donation-data transfer: the kind of recipient and the administrative code.
    QComboBox* cbSpendenArt = nullptr;
    TMkEdit* edVKZ = nullptr;
    // The statistics portal's account, kept scrambled like the FinanzOnline credentials.
    QLineEdit *edLSEBenutzer = nullptr, *edLSEPasswort = nullptr;
    QPushButton* nbUIDProtokoll = nullptr;
    // The links to the authority's information of the FinanzOnline and statistics pages.
    QLabel* lbFONInfo = nullptr;
    QLabel* lbLSEInfo = nullptr;
    // Marks the office's sales for the OSS return; only for an office of a destination only.
    QAction* miEUOSSCheck = nullptr;
    QAction* miZwischenkonten = nullptr;
    // The documents of the archive related to the office.
    QPushButton* nbBelegarchiv = nullptr;

    // Creates the vendor of the office (its address, the vendor and its bank account, in one
    // transaction) and names it the office's; raises when the office or its bank is missing.
    static void ZVAutomatisch(THausfinanzamt& hf);
    // The rules of the one-stop shop box, the tax number and the delivery kinds.
    void OSSRegeln();
    // What only an Austrian or a German office shows.
    void NationSichtbarkeit();

protected:
    void DoOk() override;
    bool event(QEvent* e) override;

private:
    void kontoPruefen(TStammVerweis* v);
    void einstellungenZeigen();
    void einstellungenSpeichern();
    void lieferartenZeigen();
    bool fuerSatzGespeichert();
    bool fOSSLaeuft = false;
    bool fSatzNeuAufloesen = false;
    // The fiscal year whose settings the dialog shows.
    int32_t fGezeigtesJahr = 0;
    void jahresdatenZeigen();
    void jahresdatenSpeichern(bool neu);
    void ku1SaetzeZeigen();
    // The flags and amounts of the year's E1a/U1 data with their fields.
    std::vector<std::pair<QCheckBox*, TLogical*>> e1aHaken(TBaseHausfinanzamtBJ& bj) const;
    std::vector<std::pair<TMkNumericEdit*, TCurrencyField*>> e1aBetraege(TBaseHausfinanzamtBJ& bj) const;
    void vereinnahmtFreigeben();
    bool fNeu = false;
    bool fLaden = false;
};

class TfmHausfinanzamtB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmHausfinanzamtD>(); }

    // The self-assessed levies of the chosen office's months of the current fiscal year; only
    // for an Austrian office.
    QAction* miSelbstbemessung = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    bool oesterreichGewaehlt();
    void selbstbemessungZeigen();
};

// The list from the company-data menu and as the look-up of the own tax offices; once per process.
void HausfinanzamtFensterInstallieren();
