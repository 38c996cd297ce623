#pragma once
// One part of a written .xlsx file (a zip of XML parts), unpacked with the system's unzip.

#include <QtCore/QProcess>
#include <QtCore/QString>

inline QString XlsxTeil(const QString& datei, const char* name)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), datei, QString::fromLatin1(name)});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
