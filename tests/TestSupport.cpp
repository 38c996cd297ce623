#include "tests/TestSupport.h"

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
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << fileName.toStdString();
}

} // namespace qktest
