#pragma once
// The update wizard: the user picks how the update comes (service now, service for later, a
// package file, a medium or folder), the checks and the backup, sees a summary and starts it.
// While the run works the wizard is the wait display: its progress shows on the summary page
// and Cancel ends the run at its next progress call.

#include "app/update/UpdateDienst.h"
#include "app/update/UpdateLauf.h"
#include "app/update/UpdatePaket.h"

#include "base/forms/FBase.h"
#include "platform/WaitIndicator.h"

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextBrowser;
class QTreeWidget;

class TfmVeltaraAktualisieren : public TFormBase, public TWaitIndicator {
    Q_OBJECT
public:
    explicit TfmVeltaraAktualisieren(QWidget* owner = nullptr);
    ~TfmVeltaraAktualisieren() override;

    void FormShow() override;

    // The caller's inputs (the shell's update command fills them).
    TUpdateEingaben fEingaben;
    // The update service's base address ("[Pfade] ZASURL" of the program ini), ends with '/'.
    QString fZasUrl;

    int Modus() const;
    QWidget* NaechsteSeite() const;
    QWidget* VorherigeSeite() const;
    void SeiteZeigen(QWidget* seite);
    void ZusammenfassungZeigen();
    // Unattended update from a folder; an error of the run reaches the caller.
    bool InstallationVon(const QString& ordner);
    // The final step at the first start after an update; with autoClose no window is shown.
    void Ergebnis(bool autoClose);
    // The selected package of the service list, or none.
    const TDownloadInfo* GewaehltesPaket() const;

    bool QuellordnerPruefen(const QString& ordner);
    bool PaketPruefen(QString& pfad);
    bool MedienSuchen();
    bool PaketeSuchen();
    void InternetSeiteZeigen();
    bool PaketlisteLesen(bool firstOnly);

    // Accelerator marks dropped: "&" before a character goes, "&&" becomes "&".
    static QString OhneKuerzel(const QString& text);

    // --- the wait display during the run
    void Start() override;
    void Stop() override;
    void Init(int64_t low, int64_t high, const QString& text) override;
    void Info(int64_t position, const QString& text) override;
    void InfoLazy(const QString& text, int64_t position) override { Info(position, text); }
    void EnableAbort() override { fAbortErlaubt = true; }

    VersionUtils::TVersion fNeueVersion;
    QString fAvailableXML;
    bool fWarten = false;
    bool fAborted = false;
    bool fLaeuft = false;
    QString fGeladen; // the downloaded package (mode 1)

    QLabel* pnTitle = nullptr;
    QLabel* lbProdukt = nullptr;
    QStackedWidget* pcAktualisieren = nullptr;
    QWidget* tsModus = nullptr;
    QWidget* tsOrdner = nullptr;
    QWidget* tsPaketdatei = nullptr;
    QWidget* tsInternet = nullptr;
    QWidget* tsOptionen = nullptr;
    QWidget* tsZusammenfassung = nullptr;
    QWidget* tsNeuerungen = nullptr;
    QRadioButton* rbInternetSofort = nullptr;
    QRadioButton* rbInternetSpaeter = nullptr;
    QRadioButton* rbPaket = nullptr;
    QRadioButton* rbOrdner = nullptr;
    QLineEdit* edQuellpfad = nullptr;
    QLabel* lbInfo = nullptr;
    QLineEdit* edQuellpaket = nullptr;
    QLabel* lbInfoPaket = nullptr;
    QTreeWidget* lvPakete = nullptr;
    QGroupBox* gxInfo = nullptr;
    QLabel* lbInternetStatus = nullptr;
    QCheckBox* cbArchiv = nullptr;
    QCheckBox* cbDatenpruefen = nullptr;
    QCheckBox* cbSichern = nullptr;
    QLineEdit* edSicherungspfad = nullptr;
    QCheckBox* cbAlleMandantenOeffnen = nullptr;
    QLineEdit* edZusModus = nullptr;
    QLabel* meZusQuelle = nullptr;
    QLineEdit* edZusZiel = nullptr;
    QLineEdit* edZusSichern = nullptr;
    QLineEdit* edZusDBPruefen = nullptr;
    QLabel* lbZusDBPruefen = nullptr;
    QLabel* lbZusSichern = nullptr;
    QProgressBar* pbUpdate = nullptr;
    QLabel* lbSichernInfo = nullptr;
    QGroupBox* gxNeues = nullptr;
    QTextBrowser* htmlNeues = nullptr;
    QPushButton* nbBack = nullptr;
    QPushButton* nbForward = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    void nbOkClick();
    void nbCancelClick();
    void modusGeklickt();
    void knoepfeSetzen();
    void pruefenBeiAbort();
    QString absolut(const QString& pfad, bool ordner) const;
    QString schluessel() const;
    void herunterladen(QString& ziel);
    void installationStarten();
    void drucken();

    // The page shown; none before the first showing.
    QWidget* fAktiveSeite = nullptr;
    std::vector<TDownloadInfo> fPakete;
    TDownloadStatistic fStat;
    QString fQuellPaket; // the package the checks found (modes 2 and 3)
    QString fMainTitle, fTitle;
    bool fAbortErlaubt = false;
    bool fErgebnisModus = false;
    bool fLaufVersucht = false;
    TWaitIndicator* fWarteVorher = nullptr;
};
