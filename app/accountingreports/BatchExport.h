#pragma once
// "Batch Export" of the main window: five lists for every fiscal year of the open client as text
// files in one folder, without any dialog: the G/L trial balance, the EU sales list and the VAT
// return (as annual declarations) and the open-item lists of customers and of vendors. Each file
// is named after its year's end date, e.g. "20231231_Salden.txt".

#include <QtCore/QString>

class TBatchExport {
public:
    // The target folder; created by Start when missing.
    void SetBaseDir(const QString& dir) { FBaseDir = dir; }
    const QString& BaseDir() const { return FBaseDir; }
    // Runs the five lists in their order, each over all fiscal years, the latest year first. An
    // error ends the run; the files already written stay.
    void Start();

    // The program's folder of the export: the export folder followed by "2013".
    static QString StandardOrdner();

private:
    QString FBaseDir;
};

namespace BatchExport {
// Installs the main menu's "Batch Export".
void Installieren();
} // namespace BatchExport
