#pragma once
// Hands files, addresses and mails to the desktop (xdg-open, xdg-email, lp) and starts
// programs. Arguments always travel as a list, never through a shell, so outside text cannot
// become a command. Tests install a recording launcher instead of starting anything.

#include <QtCore/QString>
#include <QtCore/QStringList>

class TDesktopLauncher {
public:
    virtual ~TDesktopLauncher() = default;
    // Starts the program detached; true when it could be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir);
    // Runs the program to its end and returns its exit code; -1 when it could not be started or crashed.
    virtual int Run(const QString& program, const QStringList& arguments, const QString& workingDir);
    // Starts the program as a child the caller waits for itself (waitpid); its process id, or -1
    // when it could not be started. A program name without a folder is looked up on the search path.
    virtual long long Spawn(const QString& program, const QStringList& arguments, const QString& workingDir);
};

// The installed launcher (the real one when none is installed).
TDesktopLauncher& DesktopLauncher();
// Installs a launcher (not owned); none restores the real one. Returns the previous one.
TDesktopLauncher* SetDesktopLauncher(TDesktopLauncher* launcher);
