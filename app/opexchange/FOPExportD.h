#pragma once
// "Offene OP's exportieren": the customers' and vendors' open items for another client, as the
// XML exchange file or as bookings (a booking transfer file with the G/L opening balances as a
// booking file beside it), into the export folder's "OP".

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TMkDateEdit;
class TMkEdit;

class TfmOPExportD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmOPExportD(QWidget* owner = nullptr);
    void FormShow() override;
    void DoOk() override;
    void Save() override;

    // The main menu's "Offene OP Export...": the dialog modal over the main window.
    static void Zeigen();
    // The file the last export wrote (the booking transfer file when exported as bookings).
    QString fDatei;

    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QCheckBox* cbKunden = nullptr;
    QCheckBox* cbLieferanten = nullptr;
    QCheckBox* cbAlsBuchungen = nullptr;
    TMkDateEdit* edStichtag = nullptr;
    QCheckBox* cbSachkontenEB = nullptr;
    TMkEdit* edZahllastkonto = nullptr;
    QLabel* lbStichtag = nullptr;
};
