#pragma once
// "Serienbrief": the serial letters of "Serienbrief.ini" in a list beside the main window; a
// double click on one runs its export and opens its document.

#include "app/exchange/serienbriefe/Serienbrief.h"

#include "base/forms/FBaseDetail.h"

class QPushButton;
class QTreeWidget;

class TfmSerienbrief : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSerienbrief(QWidget* owner = nullptr);
    void FormShow() override;
    // Closing frees the window, so the next command opens it afresh.
    void FormClose(TCloseAction& action) override;

    // The main menu's command: one window at a time, an open one comes to the front.
    static TfmSerienbrief* Oeffnen();
    static TfmSerienbrief* Offen();
    // The letter of the current line.
    void StartAktuell();

    TSerienbriefMgr FMgr;
    QTreeWidget* tvData = nullptr;
    QPushButton* nbCancel = nullptr;
};
