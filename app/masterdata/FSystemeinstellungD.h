#pragma once
// "Systemeinstellungen" of the open client ("Stammdaten > Systemeinstellungen >
// Diverse-Einstellungen..."): so far the page "HTTP" with the API key of the company-register
// service, which the look-ups of the address forms and of the batch VAT-id check send. The key is
// a credential: it is stored encrypted in the client settings and never shown again; the field
// shows "***" while one is stored, and leaving that unchanged keeps it.

#include "base/controls/FCustDetail.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class TMandantDivEinst2Rec;

class TfmSystemeinstellungD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmSystemeinstellungD(QWidget* owner = nullptr);
    ~TfmSystemeinstellungD() override;

    TMandantDivEinst2Rec* Einstellung() const;
    void Load() override;
    void Validate() override;
    void Save() override;

    // Opens the settings of the open client in change mode; the client's settings object is read
    // again after OK.
    static int Zeigen();

    // What the key field shows while a key is stored.
    static const QString& GespeichertText();

    QTabWidget* pcSeiten = nullptr;
    QLineEdit* edFirmenbuchAPIKey = nullptr;
    QLabel* lbFirmenbuchAPIKey = nullptr;

private:
    // The stored key could not be decrypted (another installation's key file): only a new one
    // typed replaces it.
    bool fKeyUnlesbar = false;
};
