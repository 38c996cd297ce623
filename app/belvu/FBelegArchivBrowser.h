#pragma once
// The archive browser's window: a document page of the archive server in the web engine, a
// waiting panel while a document is requested, the status bar, and the hand-over of further
// requests from later starts. Pages reach the label print through `window.external.Print(url)`
// and `chrome.webview.postMessage(json)`.

#include "app/belvu/BelvuMsg.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QMainWindow>

#include <memory>

class QLabel;
class QWebEngineProfile;
class QWebEngineView;
class TBelvuConfiguration;
class TDymoPrinter;
class TMutexComMgr;
struct TMutexMessage;

// The object the page script talks to over the web channel.
class TBelvuSeitenBruecke : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(const QString&)> OnPrint;
    std::function<void(const QString&)> OnMessage;
public slots:
    void Print(const QString& url)
    {
        if (OnPrint)
            OnPrint(url);
    }
    void postMessage(const QString& text)
    {
        if (OnMessage)
            OnMessage(text);
    }
};

class TfmBelegArchivBrowser : public QMainWindow {
    Q_OBJECT
public:
    static const QString Caption;
    static constexpr int FMShowURLMessage = 4585;

    TfmBelegArchivBrowser(TBelvuConfiguration& config, TMutexComMgr* mutexComMgr, QWidget* parent = nullptr);
    ~TfmBelegArchivBrowser() override;

    // The width that shows an A4 page at the window height h.
    static int GetIdealWidthByHeight(int h);

    void SetBrowseToURL(const QString& url, bool bringToFront);
    // Shows BrowseToURL (message 4585, F5); "-CLOSE" closes the window.
    void FMShowURL();
    // The answer to a hand-over message of a later start.
    QString HandOver(const TMutexMessage& message);
    // A print request of the shown page (the page's `Print`), and a web message of it.
    void PrintRequest(const QString& url);
    void WebMessage(const QString& text);

    QString StatusText(int panel) const;
    bool WaitVisible() const;
    bool WaitLabelVisible() const;
    bool IsLoading() const { return fIsLoading; }
    bool HasSavedMsg() const { return fHasSavedMsg; }
    QWebEngineView* Browser() const { return fBrowser; }
    // Origins ("scheme://host:port") whose pages and URLs may ask for a label.
    QSet<QString> ArchivOrigins() const { return fOrigins; }
    static QString Origin(const QUrl& url);

signals:
    void MessageShown(const QString& caption, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateWebView();
    void Navigate(const QString& url);
    QString HandleMsg(const TBelvuMsg& m);
    void MinWaitTimeout();
    void ShowWait(bool withLabel);
    void HideWait();
    void SetStatus(const QString& text, int panel = 0);
    void PlaceWaitPanel();
    void Position();
    void ShowMessage(const QString& caption, const QString& text, bool error);
    void OnLoadStarted();
    void OnLoadFinished();
    void OnTitleChanged(const QString& title);

    TBelvuConfiguration& fConfig;
    TMutexComMgr* fMutexComMgr;
    QWidget* fClient = nullptr;
    QWidget* pnlWait = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblWait = nullptr;
    QLabel* fStatus[2] = {nullptr, nullptr};
    QWebEngineProfile* fProfile = nullptr;
    QWebEngineView* fBrowser = nullptr;
    TBelvuSeitenBruecke* fBruecke = nullptr;
    QTimer tiMinWaitTime;
    QTimer tiHideWait;
    QTimer tmrResize;
    QString BrowseToURL;
    bool ShouldBringToFront = true;
    bool fIsLoading = false;
    bool browserLoaded = false;
    bool refresh_url = false;
    TBelvuMsg SavedMsg;
    bool fHasSavedMsg = false;
    bool is_minimized = false;
    bool was_minimized = false;
    bool fPositioned = false;
    bool fHandOverRegistered = false;
    QSet<QString> fOrigins;
    std::unique_ptr<TDymoPrinter> fDymo;
};

// The single-instance id of the archive browser for a user.
QString BelvuApplicationGuid(const QString& user);
