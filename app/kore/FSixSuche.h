#pragma once
// The settlement-reference look-up: the amounts of the open items of G/L accounts that carry a
// reference number, summed by the words of their booking texts, with the repeated postings and a
// dated list; and the removal of an account's tiny open items after a question.

#include "base/forms/FBase.h"

class QPlainTextEdit;
class QPushButton;
class TKontoselector;
class TMkEdit;
class TMkSpeedEdit;

class TfmSixSuche : public TFormBase {
    Q_OBJECT
public:
    explicit TfmSixSuche(QWidget* owner = nullptr);
    static void Start();

    // "OK": the look-up of the reference in edSixNummer, appended to edResult.
    void nbOKClick();
    // "CentOP Löschen": the open items of edKonto whose open sum and every movement stay below
    // 0.15 and 0.10 (either sign) lose their vouchers, after a question; processed, locked and
    // vouchers with other lines stay.
    void Button1Click();

    TMkSpeedEdit* edKonto = nullptr;
    TMkEdit* edKontoBez = nullptr;
    TMkEdit* edSixNummer = nullptr;
    QPushButton* nbOK = nullptr;
    QPlainTextEdit* edResult = nullptr;
    QPushButton* Button1 = nullptr;
    TKontoselector* ks = nullptr;
};
