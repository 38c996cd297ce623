#include "app/mainwindow/FMainFibuHilfe.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdlib>

namespace FMainFibuHilfe {

namespace {

QString mitEndung(const QString& programmDatei, const QString& endung)
{
    const QFileInfo fi(programmDatei);
    return fi.dir().filePath(fi.completeBaseName() + endung);
}

} // namespace

QString HilfeDatei(const QString& programmDatei, const QString& appDatenOrdner)
{
    const QString chm = mitEndung(programmDatei, QStringLiteral(".CHM"));
    const QFileInfo quelle(chm);
    if (!quelle.isFile() || appDatenOrdner.isEmpty())
        return mitEndung(programmDatei, QStringLiteral(".HLP"));
    // A help file opened from a network share is slow or blocked; the local copy is read instead.
    const QString ordner = QDir(appDatenOrdner).filePath(QStringLiteral("Veltara/FIBU"));
    const QString kopie = QDir(ordner).filePath(quelle.fileName());
    const QFileInfo ziel(kopie);
    const bool aktuell = ziel.isFile()
        && std::llabs(ziel.lastModified().msecsTo(quelle.lastModified())) < 1000;
    if (!aktuell) {
        QDir().mkpath(ordner);
        QFile::remove(kopie);
        // The copy keeps the source's time, so that the next request finds it current.
        if (QFile::copy(chm, kopie)) {
            QFile f(kopie);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(quelle.lastModified(), QFileDevice::FileModificationTime);
        }
    }
    return QFileInfo(kopie).isFile() ? kopie : chm;
}

} // namespace FMainFibuHilfe
