#pragma once
// The execution data of one run line for the bank file: "Info für Zahlung" (execution kind and
// cheque dispatch, for a Swiss house bank) and "Info für Auslandszahlung" (besides those the
// urgency, charges, business code and reference, the national bank's reason and position and the
// settlement currency, for an Austrian house bank's foreign transfers). OK writes the line.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TZahlungsverkehrZeile;

class TfmZVInfo : public TFormBase {
    Q_OBJECT
public:
    explicit TfmZVInfo(QWidget* owner = nullptr) : TfmZVInfo(owner, false) { }
    ~TfmZVInfo() override;

    // The line shown; the dialog works on its own copy, read by the line's id.
    void SZVZ(int32_t zeileID);
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    QRadioButton *rbStandard, *rbScheck, *rbEuropaZahlung, *rbEingeschrieben, *rbExpress;
    QCheckBox* cbDringend;
    QComboBox *edBankSpesen, *edGeschaeftsKennzeichen;
    QLineEdit *edGeschaeftsReferenz, *edUmsatzPosNr, *edAbrechnungsWaehrung;
    QLineEdit* edZahlungsGrund[4];
    QRadioButton *rbOhneZG, *rbImportTransitZG, *rbReiseverkehrZG, *rbEigenKontoUebertragZG, *rbSonstigerZG;
    QLabel *lbAbrechnungsWaehrung, *lbAbrechnungsWaehrungName;
    QPushButton *nbOK, *nbAbbrechen;

protected:
    TfmZVInfo(QWidget* owner, bool ausland);

private:
    void schecksendungFreigeben();
    void zahlungsgrundFreigeben();
    void referenzFreigeben();
    // The settlement currency proposed while the field is empty, then looked up.
    void abrechnungsWaehrungVorschlagen();
    // The currency of the field (its code, or its name); 0 when none is found.
    int32_t abrechnungsWaehrung() const;

    bool fAusland;
    bool fMehrwaehrung = false;
    std::unique_ptr<TZahlungsverkehrZeile> fZeile;
};

class TfmAZVInfo : public TfmZVInfo {
    Q_OBJECT
public:
    explicit TfmAZVInfo(QWidget* owner = nullptr) : TfmZVInfo(owner, true) { }
};
