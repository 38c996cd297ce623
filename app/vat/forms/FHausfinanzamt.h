#pragma once
// The client's own tax offices, one per nation: the office with its tax number (checked for an
// Austrian office) and VAT id, and the accounts the return books on.

#include "app/masterdata/FNation.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class TBaseHausfinanzamtBJ;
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

    TStammVerweis* edNation = nullptr;
    TStammVerweis* edFinanzamt = nullptr;
    QLabel* lbFANummerNeu = nullptr;
    TMkEdit *edSachbearbeiter = nullptr, *edDurchwahl = nullptr, *edReferat = nullptr, *edSteuernummer = nullptr,
            *edUIDNummer = nullptr;
    QLabel* lbSteuernummer = nullptr;
    TStammVerweis *edZahllastkonto = nullptr, *edZahllastkontoVJ = nullptr, *edUstZwischenkonto = nullptr,
                  *edVstZwischenkonto = nullptr;
    TMkCheckBox* cbSteuerUmbuchen = nullptr;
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
    QPushButton* nbUIDProtokoll = nullptr;
    // The documents of the archive related to the office.
    QPushButton* nbBelegarchiv = nullptr;

private:
    void kontoPruefen(TStammVerweis* v);
    void jahresdatenZeigen();
    void jahresdatenSpeichern(bool neu);
    void ku1SaetzeZeigen();
    void vereinnahmtFreigeben();
    bool fNeu = false;
    bool fLaden = false;
};

class TfmHausfinanzamtB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmHausfinanzamtD>(); }
};

// The list from the company-data menu and as the look-up of the own tax offices; once per process.
void HausfinanzamtFensterInstallieren();
