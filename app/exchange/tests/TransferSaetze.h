#pragma once
// The data names of a transfer file's top-level records, in file order, for the tests that look
// at what an export wrote.

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

inline QStringList TransferSaetze(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nicht lesbar>")};
    QStringList namen;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        // fields are separated by the two characters 0xAB 0xBB
        const QList<QByteArray> teile = zeile.split('\xab');
        if (teile.size() > 1 && teile[0] == "1")
            namen << QString::fromLatin1(teile[1].mid(1));
    }
    return namen;
}
