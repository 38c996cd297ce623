/*
 * Shows archive documents in an embedded web view and serves the label print calls of its pages. A
 * request is stored by SetBrowseToURL, from the program start or from HandOver, and carried out by
 * FMShowURL, which ends in Navigate. Navigate starts a minimum wait of three seconds; a document
 * request handed over meanwhile is parked in SavedMsg until MinWaitTimeout takes it up. A wait
 * panel lies over the web view and goes away when a load finishes. Calls from page script arrive
 * over the web channel and end in PrintRequest, which checks the origins of page and target.
 */
#include "app/belvu/FBelegArchivBrowser.h"

#include "app/belvu/BelvuConfig.h"
#include "app/belvu/BelvuLog.h"
#include "app/belvu/dymo/DymoPrinter.h"
#include "app/services/MutexComMgr.h"
#include "app/services/archive/BelegarchivConfig.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <cmath>

namespace {

bool belvuIstClose(const QString& url) { return url.compare(QLatin1String("-CLOSE"), Qt::CaseInsensitive) == 0; }

// Pages call `window.external.Print(url)` and `chrome.webview.postMessage(message)`; both go to
// the web channel's object. Calls before the channel is up wait in a queue.
QString belvuSeitenSkript()
{
    // Qt's own script defines QWebChannel, so it must stand before the code below that constructs
    // one.
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString js;
    if (f.open(QIODevice::ReadOnly))
        js = QString::fromUtf8(f.readAll());
    // An assignment to window.external can fail or be ignored, so the result is compared and the
    // property redefined if needed. A message that is not a string is sent as JSON, the form
    // WebMessage parses. On connection the queue is swapped for an empty one and then replayed in
    // its old order.
    js += QStringLiteral(R"JS(
(function () {
    var obj = null, queue = [];
    function call(kind, text) {
        if (obj) { if (kind === 'p') obj.Print(text); else obj.postMessage(text); }
        else queue.push([kind, text]);
    }
    var print = function (url) { call('p', String(url)); };
    try { window.external.Print = print; } catch (e) { }
    if (!window.external || window.external.Print !== print)
        Object.defineProperty(window, 'external', { value: { Print: print }, configurable: true });
    window.chrome = window.chrome || {};
    window.chrome.webview = window.chrome.webview || {};
    window.chrome.webview.postMessage = function (m) {
        call('m', typeof m === 'string' ? m : JSON.stringify(m));
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        obj = channel.objects.belvu;
        var q = queue; queue = [];
        q.forEach(function (c) { call(c[0], c[1]); });
    });
})();
)JS");
    return js;
}

} // namespace

const QString TfmBelegArchivBrowser::Caption = QStringLiteral("Qxr Belegarchiv Browser 2022");

QString BelvuApplicationGuid(const QString& user)
{
    // The user name keeps the instances of different users apart. Another program that wants to
    // reach this window has to build exactly the same text.
    return QStringLiteral("{360F3893-0A4B-463E-BD12-EA85A7323F38}") + user + QStringLiteral("1");
}

// Applies the side ratio of an upright A4 page (297 to 210) to the height less 57 and adds 180.
// Height 1030: 973 / 1.4143 is about 688, plus 180 gives 868.
int TfmBelegArchivBrowser::GetIdealWidthByHeight(int h) { return int(std::lround((h - 57) / (297.0 / 210.0))) + 180; }

QString TfmBelegArchivBrowser::Origin(const QUrl& url)
{
    // Addresses without a host, such as relative or data ones, have no origin. The places that
    // fill fOrigins skip the empty result, so it cannot match there.
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    return scheme + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(port);
}

TfmBelegArchivBrowser::TfmBelegArchivBrowser(TBelvuConfiguration& config, TMutexComMgr* mutexComMgr, QWidget* parent)
    : QMainWindow(parent), fConfig(config), fMutexComMgr(mutexComMgr)
{
    setObjectName(QStringLiteral("fmBelegArchivBrowser"));
    setWindowTitle(Caption);
    setMinimumSize(670, 660);

    fClient = new QWidget(this);
    setCentralWidget(fClient);
    // The panel and the web view are siblings without a layout, because they have to overlap;
    // PlaceWaitPanel gives both the whole client area.
    pnlWait = new QWidget(fClient);
    pnlWait->setObjectName(QStringLiteral("pnlWait"));
    pnlWait->setAutoFillBackground(true);
    QPalette pal = pnlWait->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    pnlWait->setPalette(pal);
    imgLogo = new QLabel(QStringLiteral("VELTARA"), pnlWait);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    QFont logoFont = imgLogo->font();
    logoFont.setPointSize(36);
    logoFont.setBold(true);
    imgLogo->setFont(logoFont);
    imgLogo->setStyleSheet(QStringLiteral("color: #1d4f91;"));
    // The label takes the size of its text here, since PlaceWaitPanel centres it by its own width.
    imgLogo->adjustSize();
    lblWait = new QLabel(QStringLiteral("Beleg wurde angefordert..."), pnlWait);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    QFont waitFont = lblWait->font();
    waitFont.setPointSize(24);
    waitFont.setBold(true);
    lblWait->setFont(waitFont);
    lblWait->adjustSize();
    lblWait->hide();
    // Lets eventFilter see the double click with which the user dismisses the panel.
    pnlWait->installEventFilter(this);

    QStatusBar* sbStatus = statusBar();
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    for (QLabel*& p : fStatus) {
        p = new QLabel(sbStatus);
        p->setFixedWidth(200);
        sbStatus->addWidget(p);
    }
    // The system menu's "ExceptionTest": the status bar's context menu stands for it here.
    auto* exceptionTest = new QAction(QStringLiteral("ExceptionTest"), this);
    exceptionTest->setObjectName(QStringLiteral("actExceptionTest"));
    connect(exceptionTest, &QAction::triggered, this, [] { throw Exception(QStringLiteral("Fehlermeldung")); });
    sbStatus->setContextMenuPolicy(Qt::ActionsContextMenu);
    sbStatus->addAction(exceptionTest);

    // The running timer is itself the sign that the minimum wait is on: HandOver asks isActive().
    // It is not single-shot, so MinWaitTimeout has to stop it.
    tiMinWaitTime.setInterval(3000);
    tiMinWaitTime.setSingleShot(false);
    // The least wait is a promise to the caller: not the coarse timer's 5 % early.
    tiMinWaitTime.setTimerType(Qt::PreciseTimer);
    connect(&tiMinWaitTime, &QTimer::timeout, this, &TfmBelegArchivBrowser::MinWaitTimeout);
    // Started by OnLoadFinished for a second, late HideWait; the slot stops the timer, so it fires
    // once per start.
    tiHideWait.setInterval(100);
    connect(&tiHideWait, &QTimer::timeout, this, [this] {
        tiHideWait.stop();
        HideWait();
    });
    tmrResize.setInterval(300);

    // Keys act while the window has the focus, also when the page has it.
    qApp->installEventFilter(this);

    fDymo = std::make_unique<TDymoPrinter>();

    // Pages and URLs of the archive may ask for labels: the configured archive's and the first URL's.
    const QString archivIni = BelegarchivConfigPath(QStringLiteral("Belegarchiv.ini"));
    // Without this file, or with a base address that has no host, the set stays empty and Navigate
    // fills it from the first address with a host.
    if (QFileInfo::exists(archivIni)) {
        TBelegarchivConfiguration archiv(archivIni);
        const QString o = Origin(QUrl(archiv.BasisURL()));
        if (!o.isEmpty())
            fOrigins.insert(o);
    }
    // The one engine here stands for the registry's "EDGE" choice; there is nothing else to choose.
    BelvuLogDebug(QStringLiteral("Browser: EDGE"));
    browserLoaded = false;
    SetStatus(QStringLiteral("Starte ..."));
}

TfmBelegArchivBrowser::~TfmBelegArchivBrowser()
{
    qApp->removeEventFilter(this);
    // The handler captures this window, while in BelvuMain the manager outlives it, so it must be
    // detached. A handler this window did not set is left alone.
    if (fMutexComMgr && fHandOverRegistered)
        fMutexComMgr->OnMessage = nullptr;
    // Qt requires a web profile to outlive its pages. The page is a child of the view, so the view
    // is deleted first and the profile after it.
    delete fBrowser;
    fBrowser = nullptr;
    delete fProfile;
}

void TfmBelegArchivBrowser::CreateWebView()
{
    if (fBrowser)
        return;
    // The engine's profile (cookies, cache) lives in the user's data folder.
    fProfile = new QWebEngineProfile(QStringLiteral("Belvu"));
    fProfile->setPersistentStoragePath(TBelvuConfiguration::DatenOrdner() + QStringLiteral("/Belvu_profile"));
    fProfile->setCachePath(TBelvuConfiguration::DatenOrdner() + QStringLiteral("/Belvu_profile/cache"));
    fBrowser = new QWebEngineView(fClient);
    fBrowser->setObjectName(QStringLiteral("Browser"));
    auto* page = new QWebEnginePage(fProfile, fBrowser);
    fBrowser->setPage(page);
    fBruecke = new TBelvuSeitenBruecke(page);
    fBruecke->OnPrint = [this](const QString& url) { PrintRequest(url); };
    fBruecke->OnMessage = [this](const QString& text) { WebMessage(text); };
    auto* channel = new QWebChannel(page);
    // The page script looks the object up as channel.objects.belvu, so the two names must stay
    // equal.
    channel->registerObject(QStringLiteral("belvu"), fBruecke);
    page->setWebChannel(channel);
    QWebEngineScript skript;
    skript.setName(QStringLiteral("belvu-bridge"));
    skript.setSourceCode(belvuSeitenSkript());
    // At document creation the functions exist before the page's own scripts run. They must be in
    // the main world, as page scripts do not see objects of an isolated one. Embedded frames do
    // not get them.
    skript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    skript.setWorldId(QWebEngineScript::MainWorld);
    skript.setRunsOnSubFrames(false);
    page->scripts().insert(skript);
    connect(fBrowser, &QWebEngineView::loadStarted, this, &TfmBelegArchivBrowser::OnLoadStarted);
    connect(fBrowser, &QWebEngineView::loadFinished, this, &TfmBelegArchivBrowser::OnLoadFinished);
    connect(fBrowser, &QWebEngineView::titleChanged, this, &TfmBelegArchivBrowser::OnTitleChanged);
    fBrowser->setGeometry(fClient->rect());
    fBrowser->show();
    // A newly created sibling lies on top, so the panel has to be raised above the view again.
    pnlWait->raise();
    // The web view is ready once the event loop runs again.
    QMetaObject::invokeMethod(this, [this] {
        // FMShowURL waits for this flag. showEvent queues FMShowURL after this call, so the flag
        // is normally set before the first wait begins.
        browserLoaded = true;
        SetStatus(QStringLiteral("Bereit"));
        BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.WebViewCreated"));
    }, Qt::QueuedConnection);
}

void TfmBelegArchivBrowser::SetBrowseToURL(const QString& url, bool bringToFront)
{
    BrowseToURL = url;
    ShouldBringToFront = bringToFront;
}

void TfmBelegArchivBrowser::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events come again, for instance after hiding; they must neither move the window back
    // nor load the document anew.
    if (fPositioned)
        return;
    fPositioned = true;
    CreateWebView();
    Position();
    // Queued, so that showing the window is finished and the ready flag queued by CreateWebView
    // comes first.
    QMetaObject::invokeMethod(this, &TfmBelegArchivBrowser::FMShowURL, Qt::QueuedConnection);
}

void TfmBelegArchivBrowser::Position()
{
    QRect r = fConfig.Rechteck();
    // The stored position may lie on a monitor that is no longer connected; then no screen
    // contains its centre and the primary one is used.
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (fConfig.ErstStart()) {
        // The available height of a maximised window, and the width of an A4 page at that height.
        const int h = area.height() - 10;
        r = QRect(0, 0, GetIdealWidthByHeight(h), h);
    }
    // A stored size below the window's minimum is raised before the rectangle is moved, because
    // the corrections below need the size the window will really have.
    r.setWidth(std::max(r.width(), minimumWidth()));
    r.setHeight(std::max(r.height(), minimumHeight()));
    // Into the work area of the screen.
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // Left and top are corrected last, so a window larger than the work area keeps its upper left
    // corner reachable. With an area from 0 to 1023 and a width of 1200, the step for the right
    // edge moves left to -176 and this one back to 0.
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    // Left and top are the window's outer corner, width and height its inside.
    resize(r.size());
    move(r.topLeft());
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.Position(%1, %2, %3, %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()));
}

void TfmBelegArchivBrowser::closeEvent(QCloseEvent* e)
{
    // The same mix as in Position, outer corner and inner size; with the outer size the window
    // would grow by its frame at each start. This changes the settings in memory only.
    fConfig.SetRechteck(QRect(frameGeometry().topLeft(), size()));
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.Close"));
    QMainWindow::closeEvent(e);
}

void TfmBelegArchivBrowser::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    PlaceWaitPanel();
}

void TfmBelegArchivBrowser::PlaceWaitPanel()
{
    const QRect r = fClient->rect();
    pnlWait->setGeometry(r);
    // Resize events can arrive before the first showEvent has created the view.
    if (fBrowser)
        fBrowser->setGeometry(r);
    // Label and logo centred horizontally.
    imgLogo->move((r.width() - imgLogo->width()) / 2, r.height() / 3 - imgLogo->height());
    // The logo ends at a third of the height and the label begins 20 pixels below that: at height
    // 660 these are 220 and 240.
    lblWait->move((r.width() - lblWait->width()) / 2, r.height() / 3 + 20);
}

void TfmBelegArchivBrowser::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    if (windowState() & Qt::WindowMinimized) {
        is_minimized = true;
    } else {
        // Remembers that the window has just come back from the minimised state; OnLoadStarted
        // then covers the old document. The next change of state that does not come from minimised
        // clears it again.
        was_minimized = is_minimized;
        is_minimized = false;
    }
}

bool TfmBelegArchivBrowser::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == pnlWait && e->type() == QEvent::MouseButtonDblClick) {
        HideWait();
        return true;
    }
    // The receiver is not looked at: the engine's own items receive keys as well.
    if (e->type() == QEvent::KeyPress && QApplication::activeWindow() == this) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A held key acts once; otherwise F5 would start one load after another.
        if (!k->isAutoRepeat()) {
            if (k->key() == Qt::Key_Escape) {
                BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.Key(Esc)"));
                // Esc does not end the program, so the running window remains there for later
                // starts.
                showMinimized();
                // Ends the delivery here. Passed on, the same key press could reach this
                // application-wide filter again with the next receiver.
                return true;
            }
            if (k->key() == Qt::Key_F5) {
                BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.Key(F5)"));
                FMShowURL();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfmBelegArchivBrowser::FMShowURL()
{
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.FMShowURL"));
    // Waits up to ten seconds, with one more dot in the status for each. processEvents is what
    // lets the queued call from CreateWebView set the flag; after ten rounds the method goes on
    // regardless.
    for (int i = 0; i < 10 && !browserLoaded; ++i) {
        QThread::msleep(1000);
        SetStatus(StatusText(0) + u'.');
        QCoreApplication::processEvents();
    }
    // The close request arrives in place of an address. close() leads through closeEvent, so the
    // window's rectangle is kept as with a normal close.
    if (belvuIstClose(BrowseToURL)) {
        close();
        return;
    }
    show();
    if (ShouldBringToFront) {
        // Only a minimised window is restored, so that a maximised one is not shrunk by a new
        // request.
        if (isMinimized())
            showNormal();
        QCoreApplication::processEvents();
        raise();
        activateWindow();
    }
    Navigate(BrowseToURL);
    // Requests are accepted only after the first Navigate, when the web view exists and the
    // minimum wait is running. The flag keeps later calls from registering again and tells the
    // destructor that there is something to detach.
    if (fMutexComMgr && !fHandOverRegistered) {
        fHandOverRegistered = true;
        fMutexComMgr->OnMessage = [this](const TMutexMessage& m) { return HandOver(m); };
    }
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.FMShowURL done"));
}

void TfmBelegArchivBrowser::Navigate(const QString& url)
{
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.NavigateToURLEDGE(") + url + u')');
    // Started before the address is looked at, so an empty request begins a wait period as well; a
    // call during a running period starts it afresh.
    tiMinWaitTime.start();
    // The word "null" counts as no address. No load follows, so fIsLoading must be false, or
    // status queries would go on answering "LOAD"; the panel shows the logo without the label.
    if (url == QLatin1String("null") || url.isEmpty()) {
        fIsLoading = false;
        ShowWait(false);
        return;
    }
    if (!fBrowser)
        return;
    const QUrl ziel(url);
    // The first document names the archive whose pages may ask for labels.
    if (fOrigins.isEmpty() && !Origin(ziel).isEmpty())
        fOrigins.insert(Origin(ziel));
    // The address already shown is fetched anew, which is what makes F5 a refresh.
    if (fBrowser->url() == ziel) {
        fBrowser->reload();
    } else {
        fBrowser->load(ziel);
    }
    // Reached only when a load or reload was requested; OnLoadFinished clears it.
    fIsLoading = true;
}

QString TfmBelegArchivBrowser::HandOver(const TMutexMessage& message)
{
    // A later start's quick send is the hand-over message (the only kind this program receives).
    if (message.GetMsgType() != 0)
        return QStringLiteral("OK");
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.HandOver(") + message.GetMsg() + u')');
    TBelvuMsg m;
    try {
        m.SetAsString(message.GetMsg());
    } catch (const std::exception& e) {
        // Not a hand-over message: nothing happens, and the sender gets no answer.
        BelvuLog(TBelvuLogLevel::Error, QStringLiteral("HandOver: ") + QString::fromUtf8(e.what()));
        return QString();
    }
    if (tiMinWaitTime.isActive()) {
        // A status query is answered at once: kept, it would replace a waiting document request.
        if (m.CheckIsLoading)
            return fIsLoading || fHasSavedMsg ? QStringLiteral("LOAD") : QStringLiteral("READY");
        // A newer request replaces the parked one: of three that arrive during one wait, only the
        // last is loaded. The panel with its label shows at once that something is coming.
        SavedMsg = m;
        fHasSavedMsg = true;
        ShowWait(true);
        return QStringLiteral("OK");
    }
    return HandleMsg(m);
}

QString TfmBelegArchivBrowser::HandleMsg(const TBelvuMsg& m)
{
    if (m.CheckIsLoading)
        return fIsLoading ? QStringLiteral("LOAD") : QStringLiteral("READY");
    SetBrowseToURL(m.URL, m.BringToFront);
    // Queued so that the sender gets its answer first: FMShowURL may sleep for seconds and
    // processes events itself.
    QMetaObject::invokeMethod(this, &TfmBelegArchivBrowser::FMShowURL, Qt::QueuedConnection);
    return QStringLiteral("OK");
}

void TfmBelegArchivBrowser::MinWaitTimeout()
{
    // Stopped before the parked request is handled; the Navigate that follows from it starts the
    // next period, so parked requests are at least one full wait apart.
    tiMinWaitTime.stop();
    if (!fHasSavedMsg)
        return;
    fHasSavedMsg = false;
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.SavedMsg(") + SavedMsg.URL + u')');
    HandleMsg(SavedMsg);
}

void TfmBelegArchivBrowser::ShowWait(bool withLabel)
{
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.ShowWait(%1)").arg(withLabel ? 1 : 0));
    // The label is for a document on its way; without it the panel is just a blank cover with the
    // logo.
    lblWait->setVisible(withLabel);
    PlaceWaitPanel();
    pnlWait->show();
    pnlWait->raise();
}

void TfmBelegArchivBrowser::HideWait() { pnlWait->hide(); }

// isVisible() also depends on the parents, so this is false as long as the window itself has not
// been shown.
bool TfmBelegArchivBrowser::WaitVisible() const { return pnlWait->isVisible(); }
bool TfmBelegArchivBrowser::WaitLabelVisible() const { return pnlWait->isVisible() && lblWait->isVisible(); }

void TfmBelegArchivBrowser::SetStatus(const QString& text, int panel)
{
    // The panel number must be a valid index of fStatus, whose labels are counted from the left.
    fStatus[panel]->setText(text);
    BelvuLogDebug(QStringLiteral("Status: ") + text);
}

QString TfmBelegArchivBrowser::StatusText(int panel) const { return fStatus[panel]->text(); }

void TfmBelegArchivBrowser::OnLoadStarted()
{
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.NavigationStarting"));
    SetStatus(QStringLiteral("Starte Abfrage..."));
    // Otherwise the previous document stays in view during the load. After a return from the
    // minimised state it is covered once, so the user does not take the old document for the
    // requested one.
    if (was_minimized || fConfig.ShowWaitAlways()) {
        was_minimized = false;
        ShowWait(true);
    }
}

// The slot does not take the success flag of loadFinished, so it runs after a failed load too: the
// panel goes away and the engine's error page becomes visible.
void TfmBelegArchivBrowser::OnLoadFinished()
{
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.NavigationCompleted"));
    refresh_url = false;
    // The document has arrived: a status query answers "READY" from now on.
    fIsLoading = false;
    SetStatus(QStringLiteral("OK."));
    HideWait();
    // HideWait is repeated after 100 ms, which also removes a panel shown again just after the
    // load.
    tiHideWait.start();
    was_minimized = false;
}

void TfmBelegArchivBrowser::OnTitleChanged(const QString& title)
{
    setWindowTitle(Caption + QStringLiteral(" EDGE") + QStringLiteral(" - ") + title);
    BelvuLogDebug(QStringLiteral("Caption: ") + windowTitle());
}

void TfmBelegArchivBrowser::ShowMessage(const QString& caption, const QString& text, bool error)
{
    BelvuLog(error ? TBelvuLogLevel::Error : TBelvuLogLevel::Info, QStringLiteral("Message: ") + caption + QStringLiteral(": ") + text);
    // Not modal for the program: requests of later starts are still answered while it shows.
    auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    // Nobody waits for the box, so it has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    // Sent right after show(), without waiting for the user's answer.
    emit MessageShown(caption, text);
}

void TfmBelegArchivBrowser::WebMessage(const QString& text)
{
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.WebMessageReceived(") + text + u')');
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Only a JSON object with a text in "url", such as {"url":"label.xml"}, is a print request;
    // anything else is shown to the user as it came.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("url")).isString()) {
        ShowMessage(QString(), text, false);
        return;
    }
    PrintRequest(doc.object().value(QStringLiteral("url")).toString());
}

void TfmBelegArchivBrowser::PrintRequest(const QString& url)
{
    const QUrl seite = fBrowser ? fBrowser->url() : QUrl();
    const QUrl ziel = seite.resolved(QUrl(url));
    BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.PrintRequest(") + ziel.toString() + u')');
    // Only the archive's own pages may have the program fetch, and only the archive's URLs.
    const QString vonSeite = Origin(seite);
    const QString vonZiel = Origin(ziel);
    if (vonSeite.isEmpty() || !fOrigins.contains(vonSeite) || !fOrigins.contains(vonZiel)) {
        ShowMessage(QStringLiteral("Barcodedruck"),
                    QStringLiteral("Der Etikettendruck wurde abgelehnt: nur Seiten und Adressen des Belegarchivs dürfen ihn anfordern.\n%1")
                        .arg(ziel.toString()),
                    true);
        return;
    }
    try {
        const QString printer = fDymo->PrintDymoXML(ziel.toString(), fConfig.DymoToScreen(), fConfig.DymoPrinter());
        // The name that comes back is passed in at the next print, and Freigeben saves it for the
        // next program start.
        fConfig.SetDymoPrinter(printer);
        BelvuLogDebug(QStringLiteral("TfmBelegArchivBrowser.PrintRequest done: ") + printer);
    } catch (const TNoDymoInstalledException&) {
        ShowMessage(QStringLiteral("Barcodedruck"), QStringLiteral("Auf diesem System ist kein Etikettendrucker installiert!"), true);
    } catch (const std::exception& e) {
        // The running window ignores other failures; the page's call must not carry them into the engine.
        BelvuLog(TBelvuLogLevel::Error, QStringLiteral("PrintRequest: ") + QString::fromUtf8(e.what()));
    }
}
