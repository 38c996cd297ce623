#pragma once
// "WinTop Optionen": the WinTOP converter asks at every conversion whether the file holds
// invoices or payments, and for payments the document type, bank account, date and number of
// the payment voucher.

#include "base/forms/FBaseDetail.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class TMkDateEdit;

class TfmVeltaraImportWinTopOptionen : public TFormBaseDetail {
public:
    explicit TfmVeltaraImportWinTopOptionen(QWidget* owner = nullptr);

    QRadioButton *rbRechnungsimport, *rbZahlungsimport;
    QLineEdit *edBelegart, *edBankkonto, *edBelegnummer;
    TMkDateEdit* edBelegdatum;
    QPushButton *nbOk, *nbCancel;

    void FormShow() override;
    // For payments every field must be filled.
    void Validate() override;

private:
    void freigeben();
};
