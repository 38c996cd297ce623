#pragma once
// The interactive backup of one client ("Daten sichern"): target folder, comment, optional
// password, with or without the system databases; the zip run through the backup manager under
// the dialog's progress, the databases closed meanwhile.

#include "app/services/DBSichern.h"

#include "base/forms/FBase.h"

#include <exception>
#include <functional>

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The controls backup and restore share: the archive's folder or file with its "..." entry and
// the comment (grid rows 0 and 1), "mit System DBs" (placed by the caller), the progress line and
// bar and the two buttons (from grid row `unten`).
struct TDBSichernSteuerung {
    QLineEdit* pfad;
    QAction* auswahl;
    QPlainTextEdit* kommentar;
    QCheckBox* system;
    QLabel* info;
    QProgressBar* fortschritt;
    QPushButton* ok;
    QPushButton* abbrechen;
};
TDBSichernSteuerung DBSichernSteuerung(QWidget* form, QGridLayout* grid, const QString& pfadText, const char* pfadName,
                                       const QString& okText, int unten);

// The folder dialog "Sichern nach" for a target field; true when the user chose a folder.
bool DBSichernZielWaehlen(QLineEdit* ziel);

class TfmDBSichernD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDBSichernD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    bool FormShortCut(QKeyEvent* key) override;

    void SetMandant(int code, const QString& matchcode)
    {
        fMandantCode = code;
        fMatchcode = matchcode;
    }
    TDBSichernMgr& GetMgr() { return FMgr; }

    QString fDefaultPath;
    bool fAutoStart = false;
    bool fAutoClose = false;
    bool FisEmailSendenOK = false;
    // The program ini whose section "ZIP" the automatic start reads.
    QString ProgIniName;
    // The workflow server's maintenance mode around the zip run (installed by the program's
    // start): entered for the client or for all clients, left again; a refusal raises.
    static std::function<void(bool betreten, int mandantCode, bool alleMandanten)>& WorkflowWartung();

    void nbOkClick();
    void nbCancelClick();

    QLineEdit* edZiel = nullptr;
    QPlainTextEdit* meKommentar = nullptr;
    QLabel* lbPassword = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbPasswortInfo = nullptr;
    QLabel* lbVerschluesselung = nullptr;
    QCheckBox* cbSystem = nullptr;
    QCheckBox* cbDBPruefen = nullptr;
    QCheckBox* cbLoeschen = nullptr;
    QLabel* lbInfo = nullptr;
    QProgressBar* pbInfo = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    // After a successful backup: the upload of the archive to support.
    QMenu* pmFTP = nullptr;

protected:
    // Says whether and how the archive will be encrypted.
    void verschluesselungZeigen();

private:
    void autoStart();
    void wartungBetreten();
    std::exception_ptr wartungVerlassen();
    void zielWaehlen();
    void fortschritt();
    void steuerungAktivieren(bool an);
    QString absolutesZiel() const;

    TDBSichernMgr FMgr;
    int fMandantCode = 0;
    QString fMatchcode;
    bool fInZipping = false;
    // The password field takes the customer number; the archive gets its digest.

    bool fZBISBetreten = false;
    bool fWorkflowBetreten = false;
    TModalResult fCancelResult = mrCancel;
    qint64 lastUpdate = 0;
};
