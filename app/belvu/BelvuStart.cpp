/*
 * Takes the program from its arguments to its exit code and decides whether this process opens a
 * window at all. BelvuMain first tries to hand the request to an instance already running for the
 * same user; otherwise it reads the settings, sets up the log that depends on them, and runs the
 * window until the event loop ends.
 */
#include "app/belvu/BelvuStart.h"

#include "app/belvu/BelvuConfig.h"
#include "app/belvu/BelvuLog.h"
#include "app/belvu/BelvuMsg.h"
#include "app/belvu/FBelegArchivBrowser.h"
#include "app/services/FStdWait.h"
#include "app/services/MutexComMgr.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QThread>

#include <unistd.h>

TBelvuApplication::TBelvuApplication(int& argc, char** argv) : QApplication(argc, argv) { }

bool TBelvuApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        BelvuLog(TBelvuLogLevel::Error, QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        BelvuLog(TBelvuLogLevel::Error, QStringLiteral("Exception"));
    }
    // The pause keeps an event that fails over and over from taking the whole processor.
    QThread::msleep(1);
    return false;
}

void BelvuWebEngineVorbereiten()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char* f) {
        // A switch already present in the environment variable is not added twice, and the user's
        // own switches stay.
        if (!flags.contains(f))
            flags += (flags.isEmpty() ? "" : " ") + QByteArray(f);
    };
    if (geteuid() == 0)
        add("--no-sandbox");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        add("--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int BelvuMain(TBelvuApplication& app)
{
    const QStringList args = app.arguments();
    const QString url = args.value(1);
    const bool bringToFront = args.value(2).toLower() != QLatin1String("/nopopup");
    const QString user = TBelvuConfiguration::BenutzerName();

    TMutexComMgr mgr(true);
    mgr.SetApplicationGuid(BelvuApplicationGuid(user));
    if (!mgr.IstMainApp() && mgr.GetMainAppStatus()) {
        TBelvuMsg m;
        // "-CLOSE" travels this way too; the running window recognises it in FMShowURL and closes
        // itself.
        m.URL = url;
        m.BringToFront = bringToFront;
        mgr.QuickSend(m.AsString());
        return 0;
    }
    // With no running instance to take the request there is nothing to close, and no window should
    // open just for that.
    if (url.compare(QLatin1String("-CLOSE"), Qt::CaseInsensitive) == 0)
        return 0;

    // The label print shows its steps in the standard wait window.
    PlugInWaitFormClass(TFormClass::Of<TfmStdWait>());
    Application();
    TBelvuConfiguration& config = TBelvuConfiguration::Instance();
    BelvuLogEinrichten(config.Logging(), user);
    BelvuLogDebug(QStringLiteral("Start ") + args.mid(1).join(u' '));
    int rc = 0;
    try {
        // The window lives inside the try block because it holds a reference to config: it must be
        // destroyed before Freigeben frees the settings. Its closeEvent has stored the rectangle
        // by then, so Freigeben writes the new position.
        TfmBelegArchivBrowser fenster(config, &mgr);
        fenster.SetBrowseToURL(url, bringToFront);
        fenster.show();
        rc = app.exec();
    } catch (std::exception& e) {
        Application().ShowException(e);
        rc = 1;
    }
    TBelvuConfiguration::Freigeben();
    BelvuLogDebug(QStringLiteral("Ende"));
    return rc;
}
