#pragma once
// "Systemeinstellungen" of the open client ("Stammdaten > Systemeinstellungen >
// Diverse-Einstellungen..."): the pages "HTTP" (the API key of the company-register service,
// which the look-ups of the address forms and of the batch VAT-id check send), "Sichern" (the
// quick backup's password question and PDF password in the program ini, the replication level),
// "SMTP/E-Mail" (the client's mail server) and "DB Überwachung" (how long the database monitoring
// keeps its entries). Credentials (API key, SMTP password) are stored encrypted in the client
// settings and never shown again; the field shows "***" while one is stored, and leaving that
// unchanged keeps it.

#include "base/controls/FCustDetail.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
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

    // The retention choices of the database monitoring and their day counts (0 none, -1 always).
    static const QStringList& AufbewahrungTexte();
    static int AufbewahrungTage(int index);

    QTabWidget* pcSeiten = nullptr;
    QLineEdit* edFirmenbuchAPIKey = nullptr;
    QLabel* lbFirmenbuchAPIKey = nullptr;
    // "Sichern"
    QCheckBox* cbSchnellsichern = nullptr;
    QCheckBox* cbMandantPasswort = nullptr;
    QComboBox* cbReplikation = nullptr;
    // "SMTP/E-Mail"
    QLineEdit* edSMTPHost = nullptr;
    QLineEdit* edSMTPUsername = nullptr;
    QLineEdit* edSMTPPassword = nullptr;
    QLineEdit* edSMTPPort = nullptr;
    QLabel* lbSMTPPortStandard = nullptr;
    QCheckBox* cbSMTPSASL = nullptr;
    // "Unverschlüsselt", "STARTTLS", "TLS", "SSL"
    QRadioButton* rbSMTPSSL[4] = {};
    QCheckBox* cbPDFinZIP = nullptr;
    // "DB Überwachung"
    QComboBox* cbDBUeberwachung = nullptr;
    QComboBox* cbStammdatenUeberwachung = nullptr;
    QLabel* lbDBUeberwachungTage = nullptr;
    QLabel* lbStammdatenUeberwachungTage = nullptr;
    QCheckBox* cbTransaktionen = nullptr;

private:
    void smtpSSLGewaehlt(int index);
    // The days a retention combo stands for: a choice's count or the number typed; raises on
    // anything else, since 0 would switch the monitoring off.
    int tageVon(QComboBox* cb) const;
    void tageZeigen(QComboBox* cb, int tage);
    bool fSMTPPasswortUnlesbar = false;
    // The stored key could not be decrypted (another installation's key file): only a new one
    // typed replaces it.
    bool fKeyUnlesbar = false;
};
