#pragma once
// The spreadsheet export of every customised list view: all records its data source shows, with
// its visible columns, into a new .xlsx file in the program's export folder, which is then
// opened with the desktop's program for it.

#include "base/controls/CustomizedListView.h"

#include <QtCore/QString>

class TCustomizedListViewExportXLSWriter : public TCustomizedListViewExport {
public:
    bool IsExcelRegistered() override { return true; }
    void miExportClick(QObject* sender) override;
    // The formatted export writes the same file.
    void miExportFormatedClick(QObject* sender) override { miExportClick(sender); }

    // Writes the file and answers its name (without opening it).
    QString Exportieren();
};

namespace ListenExport {
// The first free name of the table's export file: name, then name_1, name_2 ... with ".xlsx".
QString Zieldatei(const QString& ordner, const QString& tabelle);
// The list views' export class and the base library's spreadsheet export.
void Installieren();
void Entfernen();
} // namespace ListenExport
