/*
 * Makes temporary folders for tests and reads and writes whole files; a file or folder that cannot
 * be opened or created is recorded as a non-fatal gtest failure, and the caller continues with a
 * fallback or empty value.
 */
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>

namespace qktest {

TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/qktest-XXXXXX"))
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary folder";
}

QString TempFolder::file(const QString& name) const
{
    return m_dir.filePath(name);
}

QString VorlagenOrdner()
{
    static const QString ordner = [] {
        const QString lauf = qEnvironmentVariable("QK_TEST_VORLAGEN");
        if (!lauf.isEmpty() && QDir().mkpath(lauf))
            return lauf;
        // Static, so the folder outlives this initialiser and is removed only at program exit.
        static QTemporaryDir eigener(QDir::tempPath() + QStringLiteral("/qk-vorlagen-XXXXXX"));
        if (!eigener.isValid()) {
            ADD_FAILURE() << "cannot create the templates' folder";
            return QDir::tempPath();
        }
        // Child processes started later inherit this path and take the branch above.
        qputenv("QK_TEST_VORLAGEN", QFile::encodeName(eigener.path()));
        return eigener.path();
    }();
    return ordner;
}

QByteArray readAll(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << fileName.toStdString();
        return {};
    }
    return f.readAll();
}

void writeAll(const QString& fileName, const QByteArray& data)
{
    QFile f(fileName);
    // A short write or a result of -1 counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << fileName.toStdString();
}

} // namespace qktest
