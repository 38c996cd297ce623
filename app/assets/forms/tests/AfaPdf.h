#pragma once
// The register's prints as the tests read them back: output to a PDF file, and its text laid
// out as on the page.

#include "app/printing/ListenDaten.h"

#include <QtCore/QProcess>
#include <QtCore/QString>

inline void AfaPdfDruck(TDruckInfo& di, const QString& datei)
{
    di.Bildschirm = false;
    di.Druckmedium = dmDatei;
    di.Dateiformat = dfPDF;
    di.Dateiname = datei;
    di.Dateianzeigen = false;
}

inline QString AfaPdfText(const QString& datei)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
