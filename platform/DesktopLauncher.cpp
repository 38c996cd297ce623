/*
 * Starts other programs in three ways: detached, run to the end, or as a child whose process id
 * goes back to the caller. Callers reach these virtual methods through DesktopLauncher(), which
 * gives the object held in an atomic pointer, or the built-in one while that pointer is null.
 */
#include "platform/DesktopLauncher.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <atomic>
#include <vector>

#include <spawn.h>

extern char** environ;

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
    // The -1 removes the time limit, so the calling thread blocks until the program ends.
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

long long TDesktopLauncher::Spawn(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    // Spawned directly (no shell and no QProcess): the caller collects the exit code itself.
    std::vector<QByteArray> argBytes;
    argBytes.push_back(QFile::encodeName(program));
    for (const QString& a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    // argv holds bare pointers into the buffers of argBytes, so argBytes must stay alive and
    // unchanged until posix_spawnp has returned.
    std::vector<char*> argv;
    for (QByteArray& b : argBytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(workingDir);
    if (!workingDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

TDesktopLauncher& DesktopLauncher()
{
    TDesktopLauncher* l = g_current.load();
    return l ? *l : g_real;
}

TDesktopLauncher* SetDesktopLauncher(TDesktopLauncher* launcher)
{
    TDesktopLauncher* old = g_current.exchange(launcher);
    // Gives the built-in object instead of null, so the caller can pass the result back later to
    // restore the earlier state.
    return old ? old : &g_real;
}
