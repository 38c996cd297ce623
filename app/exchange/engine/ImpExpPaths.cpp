/*
 * Resolves relative file names against a base folder and keeps the current base folder in one
 * process-wide string. A scope object replaces that string and puts the previous value back on
 * destruction, so scopes can nest.
 */
#include "app/exchange/engine/ImpExpPaths.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

namespace {
QString& CurrentBaseDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString ResolveInside(const QString& baseDir, const QString& nameIn)
{
    QString name = nameIn.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes are slashes by now, so \dir\a is refused like /dir/a.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QString();
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QString();
    return QDir::cleanPath(QDir(baseDir.isEmpty() ? QStringLiteral(".") : baseDir).absoluteFilePath(name));
}

QString FormatBaseDir()
{
    return CurrentBaseDir();
}

TImpExpBaseDirScope::TImpExpBaseDirScope(const QString& dir)
    : m_previous(CurrentBaseDir())
{
    CurrentBaseDir() = dir;
}

TImpExpBaseDirScope::~TImpExpBaseDirScope()
{
    CurrentBaseDir() = m_previous;
}
