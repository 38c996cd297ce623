#pragma once
// "UID-Nummer Eingabe": a converter asks for the VAT id (and the customer delivery type) of a
// booking that needs one and whose file has none. OK gives both; "Abbrechen" ends the import.

#include "base/forms/FBaseDetail.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmVtlImportUIDEingabe : public TFormBaseDetail {
public:
    explicit TfmVtlImportUIDEingabe(QWidget* owner = nullptr);

    QPlainTextEdit* edBuchung;
    QLineEdit *edUIDNummer, *edLieferart;
    QLabel* lbLieferartText;
    QPushButton *nbOk, *nbCancel;

    // The booking's three lines: document type, number and date; debit and credit account; text.
    void SetBuchung(const QString& belegart, const QString& nummer, const QString& datum, const QString& soll, const QString& haben, const QString& text);

    void FormShow() override;
    void Validate() override;
};
