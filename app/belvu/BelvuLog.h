#pragma once
// The archive browser's log: with logging on, one file per user in "Belvu_log" below the user's
// data folder, appended in the form "04 Jan 2027 09:05:01:007 [DEBUG] text"; otherwise nothing.

#include <QtCore/QString>

enum class TBelvuLogLevel { Debug, Info, Warn, Error, Fatal };

// Sets the log up: a file for the user when `an`, otherwise (or when the folder cannot be made)
// no output. Answers the log file, empty without one.
QString BelvuLogEinrichten(bool an, const QString& user);
// The folder of the log files.
QString BelvuLogOrdner();
// One line in the log's pattern (without the line end).
QString BelvuLogZeile(const QDateTime& zeit, TBelvuLogLevel level, const QString& text);
void BelvuLog(TBelvuLogLevel level, const QString& text);
inline void BelvuLogDebug(const QString& text) { BelvuLog(TBelvuLogLevel::Debug, text); }
