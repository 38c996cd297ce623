#pragma once
// The company record of the open client (ID 0): name, address and register data, the company's
// country, and the home country with its currencies. A new client gets it at its first start.

#include "base/controls/FCustDetail.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class TBaseNation;
class TBaseWaehrung;
class TFirma;
class TMkEdit;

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
    TMkEdit* edNation = nullptr;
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
    TMkEdit* edInlandNation = nullptr;
    QLabel* lbInlandNation = nullptr;
    TMkEdit* edWaehrung_Primaer = nullptr;
    QLabel* lbWaehrung_Primaer = nullptr;
    QLabel* lbWaehrung_Sekundaer = nullptr;

private:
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
};
