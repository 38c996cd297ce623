#pragma once
// The warning before open items are cleared against each other, which also asks for the date of
// the settlement booking and, for a personal account, whether the items are chosen freely.

#include "base/forms/FBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmSachkontoOPZusInfo : public TFormBase {
    Q_OBJECT
public:
    explicit TfmSachkontoOPZusInfo(QWidget* owner = nullptr);
    ~TfmSachkontoOPZusInfo() override;

    // Texts for the items of a customer or vendor (the clearing can be undone there).
    void SetPersonenkonto(bool value);
    bool Personenkonto() const { return FPersonenkonto; }
    // The date of the settlement booking; one outside the current fiscal year becomes its last day.
    TDateTime Datum() const;
    void SetDatum(TDateTime d);

    QLineEdit* edDatum = nullptr;
    QCheckBox* cbNewOPMode = nullptr;
    QLabel* lbAchtung = nullptr;
    QLabel* lbInfo1 = nullptr;
    QLabel* lbInfo2 = nullptr;
    QLabel* lbInfo3 = nullptr;
    QLabel* lbFreieAuswahl = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbAbbrechen = nullptr;
    void nbOKClick();

protected:
    void FormShow() override;
    bool FormShortCut(QKeyEvent* key) override;

private:
    bool FPersonenkonto = false;
};
