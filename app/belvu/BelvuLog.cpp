/*
 * Appends log lines to a file whose path is the only state: BelvuLogEinrichten sets or clears it,
 * and BelvuLog drops its line while it is empty. Callers can therefore log before the set-up or
 * with logging off without asking first. The file is opened and closed for each line, so no handle
 * stays open between calls.
 */
#include "app/belvu/BelvuLog.h"

#include "app/belvu/BelvuConfig.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>

namespace {

QString& belvuLogDatei()
{
    static QString datei;
    return datei;
}

QString belvuLogLevelName(TBelvuLogLevel level)
{
    switch (level) {
    case TBelvuLogLevel::Debug: return QStringLiteral("DEBUG");
    case TBelvuLogLevel::Info: return QStringLiteral("INFO");
    case TBelvuLogLevel::Warn: return QStringLiteral("WARN");
    case TBelvuLogLevel::Error: return QStringLiteral("ERROR");
    case TBelvuLogLevel::Fatal: return QStringLiteral("FATAL");
    }
    return QString();
}

} // namespace

QString BelvuLogOrdner() { return TBelvuConfiguration::DatenOrdner() + QStringLiteral("/Belvu_log"); }

QString BelvuLogEinrichten(bool an, const QString& user)
{
    // Cleared first, so that switching off or a folder that cannot be made also ends an earlier
    // log.
    belvuLogDatei().clear();
    if (!an)
        return QString();
    const QString ordner = BelvuLogOrdner();
    if (!QDir().mkpath(ordner))
        return QString();
    belvuLogDatei() = ordner + u'/' + user + QStringLiteral(".log");
    return belvuLogDatei();
}

QString BelvuLogZeile(const QDateTime& zeit, TBelvuLogLevel level, const QString& text)
{
    // Month names are the log's own (English short names), whatever the user's locale.
    return QLocale::c().toString(zeit, QStringLiteral("dd MMM yyyy hh:mm:ss:zzz")) + QStringLiteral(" [")
        + belvuLogLevelName(level).rightJustified(5, u' ') + QStringLiteral("] ") + text;
}

void BelvuLog(TBelvuLogLevel level, const QString& text)
{
    const QString& datei = belvuLogDatei();
    if (datei.isEmpty())
        return;
    QFile f(datei);
    // A line that cannot be written is lost silently, so a full or locked log folder does not
    // disturb the caller.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((BelvuLogZeile(QDateTime::currentDateTime(), level, text) + u'\n').toUtf8());
}
