#pragma once
// Every table of the engine files in a folder, read with plain SQLite and not through the
// program: per file its records (id and bytes) in id order. Files that are no engine file
// (settings, state) are left out.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <sqlite3.h>

inline QMap<QString, QList<QPair<qint64, QByteArray>>> EngineTabellen(const QString& ordner)
{
    QMap<QString, QList<QPair<qint64, QByteArray>>> ergebnis;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files, QDir::Name)) {
        if (fi.fileName().endsWith(QLatin1String("-wal")) || fi.fileName().endsWith(QLatin1String("-shm")))
            continue;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(fi.absoluteFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            continue;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT id, data FROM rec ORDER BY id", -1, &s, nullptr) == SQLITE_OK) {
            QList<QPair<qint64, QByteArray>>& zeilen = ergebnis[fi.fileName().toUpper()];
            while (sqlite3_step(s) == SQLITE_ROW)
                zeilen.append({sqlite3_column_int64(s, 0),
                               QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1))});
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    return ergebnis;
}
