#pragma once
// The company record of the open client (ID 0): name, address and register data, the company's
// country, and the home country with its currencies. A new client gets it at its first start.

#include "base/controls/FCustDetail.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TBaseNation;
class TBaseWaehrung;
class TFirma;
class TMkEdit;

class TMkSpeedEdit;

class TfmFirmaD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmFirmaD(QWidget* owner = nullptr);
    ~TfmFirmaD() override;

    // Set by the main menu's caller: the subsequent settlement data are then mandatory.
    bool FCheckOPZ = false;

    TFirma* Firma() const;

    void Load() override;
    void Validate() override;
    void DoOk() override;
    void Save() override;

    // Opens the company record in the mode (new mode for a new client); answers the result.
    static int Zeigen(TDetailMode modus, bool checkOPZ);

    QTabWidget* pcFirma = nullptr;
    TMkEdit* edName_1 = nullptr;
    TMkEdit* edName_2 = nullptr;
    TMkEdit* edName_3 = nullptr;
    TMkEdit* edStrasse = nullptr;
    TMkSpeedEdit* edNation = nullptr;
    TMkEdit* edPlz = nullptr;
    TMkEdit* edOrt = nullptr;
    TMkEdit* edTelefon = nullptr;
    TMkEdit* edFax = nullptr;
    TMkEdit* edE_Mail = nullptr;
    TMkEdit* edDVR_Nummer = nullptr;
    TMkEdit* edFirmenbuchgericht = nullptr;
    TMkEdit* edFirmenbuchnummer = nullptr;
    TMkEdit* edGerichtsstand = nullptr;
    TMkEdit* edHomepage = nullptr;
    TMkEdit* edDienstgebernummer = nullptr;
    TMkEdit* edHTBJLSE = nullptr;
    QCheckBox* cbEinAus_Modus = nullptr;
    TMkSpeedEdit* edInlandNation = nullptr;
    QLabel* lbInlandNation = nullptr;
    TMkEdit* edWaehrung_Primaer = nullptr;
    QLabel* lbWaehrung_Primaer = nullptr;
    QLabel* lbWaehrung_Sekundaer = nullptr;
    TMkEdit* edHausfinanzamt = nullptr;
    QLabel* lbHausfinanzamt = nullptr;
    QCheckBox* cbEUOSSVerwenden = nullptr;
    // Euro conversion of a client that still keeps a former national currency.
    QGroupBox* gbEuro = nullptr;
    QCheckBox* cbEuroUmstellung = nullptr;
    QComboBox* edEuroUmstBuchungsjahr = nullptr;
    QCheckBox* cbCHFmitEURKore = nullptr;
    QCheckBox* cbNurNochEuroOP = nullptr;
    QCheckBox* cbDosSchnittstelle_IN_EURO = nullptr;
    QPushButton* nbOPsNachEuro = nullptr;
    QPushButton* nbOPsNachEuroIntern = nullptr;
    // Closing accounts and the classes of the chart of accounts.
    TMkEdit* edEB_Konto = nullptr;
    TMkEdit* edGuV_Konto = nullptr;
    TMkEdit* edEuroDiv_Konto = nullptr;
    QCheckBox* cbGuV_Bilanz[10] = {};
    // Transfer of down-payment invoices.
    QGroupBox* gbAkonto = nullptr;
    QCheckBox* cbAkontoRechUmbuchung = nullptr;
    TMkEdit* edAkontoRechUmbAufwKto = nullptr;
    TMkEdit* edAkontoRechUmbPassivKto = nullptr;
    QCheckBox* cbAkontoRechUmbuchungLief = nullptr;
    TMkEdit* edAkontoRechUmbErtrKto = nullptr;
    TMkEdit* edAkontoRechUmbAktivKto = nullptr;
    TMkEdit* edGkkLieferant = nullptr;
    TMkEdit* edGkkBelegart = nullptr;
    QPushButton* nbGKKAutomatisch = nullptr;
    QPushButton* nbDienstgebernummerPruefen = nullptr;
    // Cost accounting.
    QCheckBox* cbProfitcenterAktiv = nullptr;
    TMkEdit* edDefProfitcenter = nullptr;
    QLabel* lbDefProfitcenter = nullptr;
    QCheckBox* cbKoreZusatzfeldAktiv[4] = {};
    QCheckBox* cbKoreZusatzfeld1Pflicht = nullptr;
    QCheckBox* cbKoreZusatzfeld2Pflicht = nullptr;
    QCheckBox* cbKoreDirektUmbuchenAktiv = nullptr;
    QCheckBox* cbKoreDirektUmbuchenPflicht = nullptr;
    QCheckBox* cbKoreMassnahmeIDAktiv = nullptr;
    QCheckBox* cbKoartIstSachkonto = nullptr;
    QGroupBox* gbArchiv = nullptr;
    TMkEdit* edbaFilter[4] = {};
    // Other settings.
    QCheckBox* cbAdresseIstKontoNummer = nullptr;
    QComboBox* cbExportFormat = nullptr;
    QCheckBox* cbOPBLog = nullptr;
    TMkEdit* edMandantPasswort = nullptr;
    QCheckBox* cbTVB = nullptr;
    QGroupBox* gbKonsolidierung = nullptr;
    QRadioButton* rbTVBEmail = nullptr;
    QRadioButton* rbTVBDatei = nullptr;
    QLabel* lbTVBAdresse = nullptr;
    TMkEdit* edTVBAdresse = nullptr;
    TMkEdit* edTVBVerbandsnummer = nullptr;
    QCheckBox* cbTVBBudget = nullptr;
    QComboBox* edTVBBudgetBJ = nullptr;
    QCheckBox* cbTVBKoreSpezial = nullptr;
    QLabel* lbTVBWarnung = nullptr;
    TMkEdit* edPDFPasswort = nullptr;
    // Subsequent open-item settlement.
    TMkEdit* edOPZusBelegart = nullptr;
    QLabel* lbOPZusBelegart = nullptr;
    TMkEdit* edOPZusKonto = nullptr;
    QLabel* lbOPZusKonto = nullptr;
    // The documents of the archive related to the company.
    QPushButton* nbBelegarchiv = nullptr;

    // Creates the document type and the vendor of the contractor-liability service centre that
    // are missing, then saves the company master.
    void nbGKKAutomatischClick();
    // Asks the social-insurance query service about the client's own employer and VAT numbers.
    void nbDienstgebernummerPruefenClick();
    // The query service: the answer text for one number (an employer number, or a VAT number
    // when istUID), asked with the client's own VAT and employer numbers. Unset, the check
    // reports that the service is not available yet.
    using TSVAbfrage = std::function<QString(const QString& eigeneUID, const QString& eigeneDGN, const QString& nummer, bool istUID)>;
    static TSVAbfrage& SVAbfrage();
    // Both queries (employer number dgn, VAT number uid) under the wait display, their answers
    // joined by an empty line. Needs SVAbfrage() set.
    static QString SVPruefen(const QString& eigeneUID, const QString& eigeneDGN, const QString& dgn, const QString& uid);

    // Preset of the association's consolidation address (a setting of the installation).
    static QString& TVBKonsolidierungEmail();

    // The checks and questions of OK before anything is written (also for a company record
    // imported through this dialog); false: the values need the user.
    bool Pruefen() { return pruefen(); }

private:
    void einstellungenAnzeigen();
    void einstellungenSchreiben();
    void tvbLayout();
    void opsNachEuro(bool intern);
    void akontoKontenMerken();
    void gkkButton();
    void profitcenterSichtbar();
    bool neuModus() const { return mode() < dmChange; }
    void nationVerlassen();
    void inlandNationVerlassen();
    void inlandNationGeaendert();
    void waehrungVerlassen();
    void anzeigen();
    // Checks and questions before anything is written; false keeps the dialog open.
    bool pruefen();
    bool ablehnen(QWidget* control, const QString& text);

    QString fNationAlt, fInlandNationAlt;
    int32_t fWaehrungSek = 0;
    int32_t fNationID = 0, fInlandNationID = 0, fWaehrungPriID = 0;
    QString fNationCode;
    bool fOldEuroUmstellung = false;
    int32_t fOldEuroBuchungsjahr = 0;
    bool fOrigOPBLog = false;
    // A stored credential this installation's key does not open: shown empty, kept as stored
    // unless a new one is typed.
    bool fMandantPasswortUnlesbar = false;
    bool fPDFPasswortUnlesbar = false;
    bool fOrigTVBEmail = false;
    bool fLoading = false;
    int fAntirekurs = 0;
    // Resolved ids of the lookup fields, written into the records on saving.
    int32_t fHausfinanzamtID = 0;
};
