#pragma once
// The window of the extended balance export ("Salden Export"): the date range, the file and
// whether cost-centre amounts follow the voucher date or the cost posting's date.

#include "base/forms/FBaseDetail.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmErwSaldenExportD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmErwSaldenExportD(QWidget* owner = nullptr);
    void FormShow() override;
    void Save() override;

    QDateEdit* edVon = nullptr;
    QDateEdit* edBis = nullptr;
    QLineEdit* edFileName = nullptr;
    QRadioButton* rbUseBelegDatum = nullptr;
    QRadioButton* rbUseKoreDatum = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
};
