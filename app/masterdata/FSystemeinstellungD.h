#pragma once
// "Systemeinstellungen" of the open client ("Stammdaten > Systemeinstellungen >
// Diverse-Einstellungen..."): display (print preview, spelling, scale and font in the user's
// settings store), FTP access, HTTP proxy with the API key of the company-register service and
// the update checks, document archiving, backup (folder, the quick backup's choices in the program
// ini, the replication level), the client's mail server, the addresses of the business and
// workflow servers, import and booking options, how long the database monitoring keeps its
// entries, and dialling. Credentials (API key, FTP, proxy and SMTP passwords) are stored encrypted
// in the client settings and never shown again; the field shows "***" while one is stored, and
// leaving that unchanged keeps it.

#include "base/controls/FCustDetail.h"

#include <functional>
#include <memory>

class QCheckBox;
class QSlider;
class QPushButton;
class TMandantDivEinstRec;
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
    // The scale of a track bar position (-1 to 8) and back; 0 and a missing value mean 100 %.
    static int SkalierungProzent(int position);
    static int SkalierungPosition(int prozent);
    // The user's settings-store key of display and dialling options.
    static const QString& RegistryKey();
    // The workflow server's address, read and stored by the workflow client (the program installs
    // both; without them the field is disabled).
    // Told after the settings were stored with OK (the database monitoring follows them).
    static inline std::function<void()> NachSpeichern;
    static std::function<QString()> WorkflowServerLesen;
    static std::function<void(const QString&)> WorkflowServerSetzen;

    // "Anzeige"
    QRadioButton* rbDruckvorschau[3] = {}; // "Maximiert", "Ganze Seite", "Benutzerdefiniert"
    QLineEdit* edDVBreite = nullptr;
    QLineEdit* edDVBreiteLS = nullptr;
    QCheckBox* cbRechtschreibpruefung = nullptr;
    QCheckBox* cbRechtschreibpruefungAuto = nullptr;
    QSlider* tbSkalieren = nullptr;
    QLabel* lbSkalieren = nullptr;
    QRadioButton* rbSchrift[3] = {}; // "MS Sans Serif", "Tahoma", "Segoe UI"
    QCheckBox* cbLokalesDatum = nullptr;
    QCheckBox* cbPosSize = nullptr;
    QCheckBox* cb2DOptik = nullptr; // never shown, written back as read
    // "FTP"
    QLineEdit* edFTPServer = nullptr;
    QLineEdit* edFTPPort = nullptr;
    QLineEdit* edFTPUsername = nullptr;
    QLineEdit* edFTPPassword = nullptr;
    QCheckBox* cbFTPPassiv = nullptr;
    QRadioButton* rbFTPProxyTyp[6] = {};
    QLineEdit* edFTPProxyServer = nullptr;
    QLineEdit* edFTPProxyPort = nullptr;
    QLineEdit* edFTPProxyUsername = nullptr;
    QLineEdit* edFTPProxyPassword = nullptr;
    // "HTTP"
    QRadioButton* rbHTTPSystem = nullptr;
    QRadioButton* rbHTTPBenutzer = nullptr;
    QLineEdit* edSystemProxy = nullptr;
    QLineEdit* edHTTPProxyServer = nullptr;
    QLineEdit* edHTTPProxyPort = nullptr;
    QLineEdit* edHTTPProxyUser = nullptr;
    QLineEdit* edHTTPProxyPassword = nullptr;
    QCheckBox* cbKeinUpdate = nullptr;
    QCheckBox* cbKeinUpdateAlle = nullptr;
    // "Archivierung"
    QCheckBox* cbArchiv = nullptr;
    QCheckBox* cbArchivLite = nullptr;
    QRadioButton* rbNeuerBeleg[3] = {}; // stored 0 "keine Aktion", 1 "Anzeigen", 2 "Drucken"
    QCheckBox* cbArchivLog = nullptr;
    QCheckBox* cbArchivBankEinzel = nullptr;
    QLineEdit* edArchivHost = nullptr;
    QLineEdit* edArchivArchiv = nullptr;
    QLineEdit* edArchivURL = nullptr;
    QRadioButton* rbArchivTyp[2] = {}; // "Veltara" (no prefix), "D3" ("EXT")
    QLineEdit* edArchivKuerzel = nullptr;
    QLineEdit* edVerknuepfteBelege = nullptr;
    QLabel* lbZahlungsfreigabe = nullptr;
    // The archive configuration's own host and archive.
    QLabel* lbPluginHost = nullptr;
    QLabel* lbPluginArchiv = nullptr;
    // "Sichern"
    QLineEdit* edSicherungsPfad = nullptr;
    QPushButton* btSicherungsPfad = nullptr;
    // "ZBIS", "Workflow"
    QLineEdit* edZBISHost = nullptr;
    QLineEdit* edWorkflowHost = nullptr;
    QCheckBox* cbWorkflowStammdaten = nullptr;
    // "Import/Buchen"
    QCheckBox* cbImportOhneBetrag = nullptr;
    QCheckBox* cbLieferartFixiert = nullptr;
    QCheckBox* cbOhneUIDPrivat = nullptr;
    QCheckBox* cbSkontoLieferart = nullptr;
    QCheckBox* cbMwstBerechnen = nullptr;
    QCheckBox* cbSollHabenSplit = nullptr;
    QCheckBox* cbIgnoriereEURO = nullptr;
    QCheckBox* cbEABuchungstext = nullptr;
    QLineEdit* edBrexit = nullptr;
    QLineEdit* edEUOSS = nullptr;
    QLabel* lbArchivLitePfad = nullptr;
    QLineEdit* edArchivLitePfad = nullptr;
    QPushButton* btArchivLitePfad = nullptr;
    QCheckBox* cbZVMwstPlus10 = nullptr;
    // "TAPI"
    QLineEdit* edWaehlPraefix = nullptr;
    QCheckBox* cbTelProtokoll = nullptr;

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
    QCheckBox* cbMAPIJCL = nullptr;     // this user on this machine
    QCheckBox* cbMAPIJCLAlle = nullptr; // the program ini, all machines
    QRadioButton* rbMailOutlook = nullptr;
    QRadioButton* rbMailMAPI = nullptr;
    // "DB Überwachung"
    QComboBox* cbDBUeberwachung = nullptr;
    QComboBox* cbStammdatenUeberwachung = nullptr;
    QLabel* lbDBUeberwachungTage = nullptr;
    QLabel* lbStammdatenUeberwachungTage = nullptr;
    QCheckBox* cbTransaktionen = nullptr;

private:
    void smtpSSLGewaehlt(int index);
    void seitenAufbauen();
    void einst1Laden();
    void einst1Pruefen();
    void registryLaden();
    void registrySchreiben();
    void archivRegeln();
    void httpProxyRegeln();
    void dvRegeln();
    void pluginFaerben();
    std::unique_ptr<TMandantDivEinstRec> fEinst1;
    // The days a retention combo stands for: a choice's count or the number typed; raises on
    // anything else, since 0 would switch the monitoring off.
    int tageVon(QComboBox* cb) const;
    void tageZeigen(QComboBox* cb, int tage);
    bool fSMTPPasswortUnlesbar = false;
    // The stored key could not be decrypted (another installation's key file): only a new one
    // typed replaces it.
    bool fKeyUnlesbar = false;
};

// Whether the main window may take its stored place and size: the user's choice, true when none
// is stored.
bool isRestorePosSizeAllowed();
