#pragma once
// Shared fixtures for the subsystem tests.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace qktest {

// A fresh folder per test, removed afterwards; tests that touch files work only inside it.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    // Absolute path of a file name inside the folder.
    QString file(const QString& name) const;
private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& fileName);
void writeAll(const QString& fileName, const QByteArray& data);

} // namespace qktest
