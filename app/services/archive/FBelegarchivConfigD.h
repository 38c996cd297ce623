#pragma once
// The dialog that edits one archive connection's settings and writes them to its ini file.

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TBelegarchivConfiguration;
class TNumericEdit;

class TfmBelegarchivConfigD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmBelegarchivConfigD(QWidget* owner = nullptr);

    // The configuration the dialog edits (still the caller's).
    void SetConfig(TBelegarchivConfiguration* config) { FConfig = config; }
    void Load() override;
    // Writes the file also when the time-out is no number, then reports that error.
    void Save() override;

    QLineEdit* edBaseURL = nullptr;
    QLineEdit* edArchiv = nullptr;
    QLineEdit* edBrowser = nullptr;
    TNumericEdit* edConnectionTimeout = nullptr;
    QCheckBox* cbBelegarchivLog = nullptr;
    QLineEdit* edPrefix = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    TBelegarchivConfiguration* FConfig = nullptr;
};

// Creates the dialog, centred over the main window, and edits the configuration modally.
void ShowBelegarchivConfigD(TBelegarchivConfiguration& config);
