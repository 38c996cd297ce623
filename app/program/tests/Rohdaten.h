#pragma once
// Planting damage as a fault leaves it, for the tests of the repair tools: records read and
// written straight through their tables, without the data model's upkeep, and the digests of a
// client folder's files to show that a check wrote nothing.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <map>

namespace rohdaten {

template <class R>
bool liesRoh(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

template <class R, class F>
void roh(R& r, F&& aendern)
{
    BeginTransaction();
    aendern(r);
    EndTransaction();
}

// Every file of the folder (by its path below it) with the digest of its content; the
// write-ahead log's shared-memory index changes with every reader and holds no data.
inline std::map<QString, QByteArray> dateiStand(const QString& ordner)
{
    std::map<QString, QByteArray> stand;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = it.next();
        if (datei.endsWith(QStringLiteral("-shm")))
            continue;
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            stand[QDir(ordner).relativeFilePath(datei)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return stand;
}

} // namespace rohdaten
