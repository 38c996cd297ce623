#include "platform/DesktopLauncher.h"

#include <QtCore/QProcess>

#include <atomic>

namespace {

TDesktopLauncher g_real;
std::atomic<TDesktopLauncher*> g_current{nullptr};

} // namespace

bool TDesktopLauncher::StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    return QProcess::startDetached(program, arguments, workingDir);
}

int TDesktopLauncher::Run(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

TDesktopLauncher& DesktopLauncher()
{
    TDesktopLauncher* l = g_current.load();
    return l ? *l : g_real;
}

TDesktopLauncher* SetDesktopLauncher(TDesktopLauncher* launcher)
{
    TDesktopLauncher* old = g_current.exchange(launcher);
    return old ? old : &g_real;
}
