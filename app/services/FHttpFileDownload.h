#pragma once
// The HTTP download window: fetches one file from a web server on a worker thread of its own,
// optionally only when the server's version file announces a newer copy, and shows the progress.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TfmHttpFileDownload;

// The private message that starts the download once the form is visible.
constexpr int WM_HTTPDOWNLOAD_START = 0x8DEC;

class TfmHttpFileDownloadThread : public QThread {
public:
    TfmHttpFileDownload* Ffm = nullptr;

protected:
    void run() override;
};

class TfmHttpFileDownload : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmHttpFileDownload(QWidget* owner = nullptr);
    ~TfmHttpFileDownload() override;

    void Create() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    void SetRemoteFile(const QString& value) { FRemoteFile = value; }
    void SetLocalFile(const QString& value) { FLocalFile = value; }
    void SetSelectMode(bool value) { FSelectMode = value; }
    void SetOnlyIfNew(bool value) { FOnlyIfNew = value; }
    void SetAutoStart(bool value) { FAutoStart = value; }
    void SetMainTitle(const QString& value) { FMainTitle = value; }
    void SetTitle(const QString& value) { FTitle = value; }

    // Settings: seconds until a connection must stand, and without any data, before a request fails.
    static inline int VerbindungsTimeout = 30;
    static inline int LeseTimeout = 60;

    bool Aborted();
    QString LocalFile();
    // The file name that the server proposed.
    QString Vorschlag();
    void nbCancelClick();

    QLabel* lbSichernInfo = nullptr;
    QProgressBar* pbUpdate = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miAbbrechen = nullptr;
    QTimer* tiAlive = nullptr;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override;

private:
    friend class TfmHttpFileDownloadThread;
    void Starten();
    void tiAliveTimer();
    void WorkBeginAnzeigen();
    // The worker's side, under the form's lock.
    void Melden(const QString& info, int64_t pos, int64_t max = -2);
    void Fertig(const QString& fehler);

    QString FRemoteFile;
    QString FLocalFile;
    bool FSelectMode = false;
    bool FOnlyIfNew = false;
    bool FAutoStart = false;
    QString FMainTitle;
    QString FTitle;
    QString fn;
    QString LastInfo;
    int64_t MaxPos = 0;
    int64_t CurrPos = -1;
    int FEnableCount = 0;
    bool FAborted = false;
    bool FDownloadOK = false;
    QString ErrorMsg;
    bool CanClose = true;
    std::unique_ptr<TfmHttpFileDownloadThread> ds;
    QMutex fLock;
};

// Downloads the remote file into the local file ("select": the user names the target after the
// download). A download error is shown by the window; a user's abort raises the silent abort
// "Abbruch".
void DateiHerunterladen(const QString& remote, const QString& local, bool onlyIfNew);
