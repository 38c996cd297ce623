#pragma once
// The register's prints as the tests read them back: output to a PDF file, and its text laid
// out as on the page.

#include "app/printing/ListenDaten.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include "tests/PdfText.h"

inline void AfaPdfDruck(TDruckInfo& di, const QString& datei)
{
    di.Bildschirm = false;
    di.Druckmedium = dmDatei;
    di.Dateiformat = dfPDF;
    di.Dateiname = datei;
    di.Dateianzeigen = false;
}

inline QString AfaPdfText(const QString& datei) { return qktest::PdfText(datei); }
