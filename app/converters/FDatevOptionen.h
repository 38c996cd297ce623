#pragma once
// "Optionen": the options of the DATEV converters (document types, account lists, rates,
// switches), kept per installation in the profile "VtlImportDATEV".

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TPropCollector;

class TfmVtlImportConverter_DATEV_KNE : public TFormBase {
public:
    explicit TfmVtlImportConverter_DATEV_KNE(QWidget* owner = nullptr);
    ~TfmVtlImportConverter_DATEV_KNE() override;

    QLineEdit *edBelegart, *edBelegartER, *edBelegartAR, *edBelegartBA, *edSachkontoLen, *edKundeKontokreis;
    QLineEdit *edBAKonten, *edKAKonten, *edEBKonten, *edggNstb, *edFilterKOnten, *ed19Prozent, *ed7Prozent, *edKassaKonto;
    // The field of a KNE line that holds the voucher number (the account stands in field 6).
    QLineEdit* edBelegnummerFeld;
    QCheckBox *cbAllFiles, *cbSteuerschluesselIgnorieren, *cbKeineFuehrendeNull, *cbSachkontoSteuerInit;
    QPushButton *nbOK, *nbCancel;

    void Laden();
    void Speichern();

private:
    std::unique_ptr<TPropCollector> pcAll;
};

// The comma lists of the options: an account belongs to one when it is one of its items
// (whole items compared, blanks around them ignored).
bool InKommaListe(const QString& liste, const QString& konto);
