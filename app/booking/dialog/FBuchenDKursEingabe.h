#pragma once
// Asks the bookkeeper for an exchange rate, with a line saying what it is for.

#include "base/forms/FBaseDetail.h"

class QAction;
class QLabel;
class QPushButton;
class TNumericEdit;

class TfmKursEingabeD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmKursEingabeD(QWidget* owner = nullptr);

    void DoLoad() override { }
    void DoSave() override { }

    QLabel* lbInfo;
    QLabel* lbVon;
    TNumericEdit* edKurs;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QAction* miOk;
    QAction* miCancel;
};

// Shows the rate prompt with Kurs proposed; true and the rate typed on OK, false (Kurs as it
// was) on cancel.
bool KursEingabe(double& Kurs, const QString& Info);
