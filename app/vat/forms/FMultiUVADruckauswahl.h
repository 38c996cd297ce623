#pragma once
// The periods of several VAT returns rebooked and printed in one go: a from- and a to-month and
// what to do with each return; at least one of rebooking and printing stays chosen.

#include "base/forms/FBase.h"

#include <QtCore/QDate>

class QCheckBox;
class QPushButton;
class TDateEdit;

class TfmMultiUVADruckauswahl : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMultiUVADruckauswahl(QWidget* owner = nullptr);

    // The first days of the months shown; none while a field is empty.
    QDate Von() const;
    QDate Bis() const;
    void SetVon(const QDate& d);
    void SetBis(const QDate& d);

    TDateEdit* edVon = nullptr;
    TDateEdit* edBis = nullptr;
    QCheckBox* cbUmbuchen = nullptr;
    QCheckBox* cbDrucken = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;
};
