#pragma once
// Before posting, while turnovers still wait for a decision of their own: how to give it, and
// the choice to post the released turnovers anyway or to go back.

#include "base/forms/FBaseDetail.h"

class QPushButton;

class TfmZahlungseingangDlg : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungseingangDlg(QWidget* owner = nullptr);
    void FormShow() override;

    QPushButton* nbOK;
    QPushButton* nbCancel;
};

// Shows the dialog centred on the main window; true when the user chose OK.
bool ZahlungseingangBestaetigen();
