#pragma once
// "Zahlungsverkehr automatisch verbuchen": the totals of a payment or collection run and of the
// lines still to post, the posting-text template, and the start of the posting. The document
// type, date and number come from the opener; without a booking window the user enters them.

#include "base/forms/FBaseDetail.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TZVBuchung;

class TfmZVBuchungsDialog : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZVBuchungsDialog(QWidget* owner = nullptr);
    ~TfmZVBuchungsDialog() override;

    // The run to post and the document data proposed (none: the fields stay empty).
    void Setzen(int32_t laufID, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer, const QString& externeUID);
    void FormShow() override;
    void nbStartClick();
    void nbResetClick();
    TZVBuchung* Buchung() const { return fBuchung.get(); }

    QLineEdit *edZvDatum, *edZvBez, *edGesBetrag, *edGesSkonto, *edBuchGesamtBetrag, *edBuchGesamtSkonto;
    QComboBox* edBelegart;
    QLineEdit *edBelegdatum, *edBelegnummer;
    QPlainTextEdit* edMemo;
    QPushButton *nbStart, *nbOK, *nbReset;
    QLabel* lbWaehrung[4];

private:
    // The posting-text template in the user's profile ("ZVBuchen" for collections, else
    // "ZVBuchen_Ueb"); "-" when none is stored.
    QString vorlageProfil() const;
    QString vorlageLaden() const;
    void vorlageSpeichern() const;
    std::unique_ptr<TZVBuchung> fBuchung;
    bool defaultText = false;
    bool fSetzt = false;
};

namespace Zahlungsverkehr {
// Shows the posting dialog of the run modally, with the voucher's document type, date and
// number when given (else the house bank's type and today); true when it posted. externeUID:
// the voucher's external document number, given back as the posting left it; belegDatei: the
// document pending for it in the file-system archive.
bool RunBuchen(int32_t laufID, int32_t belegartID = 0, TDateTime belegdatum = TDateTime(), const QString& belegnummer = QString(),
               QString* externeUID = nullptr, const QString& belegDatei = QString());
} // namespace Zahlungsverkehr
