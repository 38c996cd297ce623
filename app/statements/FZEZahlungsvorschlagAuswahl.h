#pragma once
// The payment runs (for money paid) or collection runs (for money received) of one house bank,
// offered for a statement turnover that the run's bank booking pays.

#include "base/forms/FBaseDetail.h"

class QPushButton;
class QTreeWidget;

class TfmZEZahlungsvorschlagAuswahl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZEZahlungsvorschlagAuswahl(QWidget* owner = nullptr);

    // Fills the list with the runs of the mode (0 payments, 1 collections) of the house bank.
    void Fuellen(int modus, int32_t hausbankID);
    void FormShow() override;
    void DoLoad() override { }
    void Validate() override;
    // The run of the current row; 0 without one.
    int32_t GewaehlterLauf() const;

    QTreeWidget* lvData;
    QPushButton* nbOK;
    QPushButton* nbCancel;
};
