#pragma once
// Where a list goes when it is exported into a spreadsheet: a new file in the export folder,
// named after the list; a workbook written before (perhaps still open) is never overwritten.

#include <QtCore/QString>

class IXLSExport;

QString XLSExportZieldatei(const QString& ordner, const QString& name);
// Writes the workbook to the file whole or not at all; a failure raises with the file's name.
void XLSExportSchreiben(IXLSExport& tabelle, const QString& datei);
