#pragma once
// Writes a computed evaluation, flattened into printable lines, into a one-sheet .xlsx workbook:
// numbers as numbers with thousands grouping, workbook names from the structure lines'
// matchcodes, the first row repeated on every printed page, page breaks between top-level lines
// and columns sized to an A4 page. The file is written whole or not at all; an existing one is
// kept as ".bak".

#include <QtCore/QString>

class TEAGldAuswLinearRowItmList;

class TExportEAGldResultToXLSMgr {
public:
    void SetFileName(const QString& datei) { fFileName = datei; }
    const QString& FileName() const { return fFileName; }
    // Raises an error with the reason when the target cannot be replaced or written.
    void StartQuickExport(const TEAGldAuswLinearRowItmList& liste);

private:
    QString fFileName;
};
