#pragma once
// The window that sends a file for support (a database backup, the exception log, any chosen
// file, or only a message) to the support server over HTTPS in chunks and then notifies support;
// when the notification fails, the user's mail client gets a prepared e-mail instead.

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// How the window tells the user the outcome (message numbers of the catalogue, 1402 or 1403)
// and hands the fallback e-mail to the mail client; the program's defaults, tests replace them.
extern std::function<void(int qid)> DBSicherungMeldung;
extern std::function<void(const QString& address, const QString& subject, const QString& body)> DBSicherungEMail;

// "Dauer ca. ..." of the progress line for the bytes still to send at a speed in KB/s.
QString DBSicherungRestdauer(int64_t rest, double kbProSekunde);

class TfmDBSicherungFTPD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmDBSicherungFTPD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;

    void SetBaseDir(const QString& folder) { FBaseDir = folder; }
    void SetDateityp(const QString& kind) { FDateityp = kind; }
    QString FFilename;

    void nbHTTPUploadClick();
    void nbAbortClick();
    void edFilenameSelect();
    void nbDeleteFileNameClick();

    QLineEdit* edFilename = nullptr;
    QPushButton* nbDeleteFileName = nullptr;
    QCheckBox* cbZIP = nullptr;
    QLabel* lbBetreff = nullptr;
    QLineEdit* edBetreff = nullptr;
    QLabel* lbText = nullptr;
    QPlainTextEdit* edText = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbStatus = nullptr;
    QLabel* lbURL = nullptr;
    QLabel* lbDatenschutz = nullptr;
    QPushButton* nbHTTPUpload = nullptr;
    QPushButton* nbCancel = nullptr;
    QPushButton* nbAbort = nullptr;

    bool FisUebertragungOK = false;
    QString LinkZiel() const { return fLink; }

private:
    void CbZipSetzen();
    void AlleAktivieren(bool a);
    // Returns the file to send (a fresh zip when asked) and its temporary folder, if any.
    QString DateiVorbereiten(QString& tempOrdner);
    bool Fortschritt(int64_t uebertragen, int64_t maximum);
    void Benachrichtigen();

    QString FBaseDir;
    QString FDateityp;
    QString fn2;
    QString fLink;
    bool AbortTransfer = false;
    bool TransferAborted = false;
    bool httpUpload = false;
    bool FisAllEnabled = false;
    int64_t AktFilePos = -1;
    TDateTime STime;
    double AverageSpeed = 0;
};
