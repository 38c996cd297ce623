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

// The folder of what the tests of one run share (a compiled client database, a first start's
// installation): the run's own folder, named by QK_TEST_VORLAGEN, which the test command empties
// before and removes after the run; a test program started on its own keeps them in a folder of
// its own that goes when the program ends, and its child processes share it.
QString VorlagenOrdner();

QByteArray readAll(const QString& fileName);
void writeAll(const QString& fileName, const QByteArray& data);

} // namespace qktest
