#pragma once
// The program's exception log: one ANSI text file per program, one entry per logged exception with
// the context of the installation and the call stack, rotated at 4 MiB, readable by its owner
// only. Several processes of the
// program share the file, so every entry is written under a lock file and appended.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <exception>
#include <functional>

// Size at which the log is moved to its rotated copy before the next entry.
constexpr qint64 ExcLogRotateSize = 4194304;

// What the logger asks of the rest of the program; an empty hook means "not known".
struct TExcLogContext {
    // The program's ini file; the log takes its name with the extension ".log".
    std::function<QString()> ProgIniName;
    // The folder used when the log file cannot be opened or created (created as needed).
    std::function<QString()> FallbackFolder;
    // Login name while a user is logged in to the system database, else empty.
    std::function<QString()> LoggedInUser;
    // Code and name of the open client; false when none is open.
    std::function<bool(int32_t& code, QString& name)> OpenClient;
    // Shows a failure of the logging itself (the main program leaves it out in the
    // no-error-message mode); without it such a failure is swallowed.
    std::function<void(const QString& message)> ShowFailure;
    // The mail hand-off of the program utilities; without it the desktop's mail hand-off is used.
    std::function<bool(const QString& address, const QString& subject, const QString& body,
        const QStringList& files, const QStringList& names, bool showDialog, bool useActiveWindow)>
        EmailTo;
};

// The hooks the main program fills at start.
TExcLogContext& ExcLogContext();

// The current log file name, computed on first call and kept for the rest of the process.
QString GetLogfilename();
// Forgets the log file name (package end and tests).
void ForgetLogfilename();

// Appends one entry for the exception (null: the exception being handled, if any) with the extra
// text. Never raises for a failure of its own, except an abort raised inside it.
void LogException(const std::exception* e, const QString& extraText = QString());

// Appends one line with the time and the text to the log (refused log-ins and calls); never
// raises for a failure of its own.
void ProtokollEintrag(const QString& text);

// One command-line argument as logs and texts show it: the value of a password switch
// ("-PASSWORT=" or "/PASSWORT=", any case) is masked.
QString ArgumentOhneKennwort(const QString& arg);

// The text of one entry (without the empty line that closes it in the file).
QString ExcLogEntryText(const std::exception* e, const QString& extraText);

// Zips the log and hands it to the mail program as the attachment "ExcLog.zip"; the result of
// the hand-off. The temporary zip is deleted afterwards in any case.
bool SendLog(const QString& recipient, const QString& subject, const QString& body);

// Registers and removes the handler that logs every exception the record layer handles
// without showing it.
void StartExcLogger();
void StopExcLogger();
