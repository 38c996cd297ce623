#pragma once
// The amount split off a statement turnover into a turnover of its own.

#include "base/forms/FBaseDetail.h"

class QPushButton;
class TNumericEdit;

class TfmZEAufteilen : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZEAufteilen(QWidget* owner = nullptr);

    void FormShow() override;
    void DoLoad() override { }
    void DoOk() override;
    void Validate() override;

    TNumericEdit* edBetrag;
    QPushButton* nbOK;
    QPushButton* nbCancel;
};
