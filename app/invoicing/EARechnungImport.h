#pragma once
// "&Extras" > "&Import" > "&Sonstige" > "&Rechnungen...": outgoing invoices with their article
// positions from a ";"-separated text file (first line the column names UID, Nummer, Datum,
// Ktonr, Belegart, Artikel, Menge; one position a line). Consecutive lines of one UID (not "-1"),
// number, date and account make one invoice; each invoice is completed from its articles as the
// invoice editor completes a typed line, then numbered, saved and posted in one transaction.

#include <QtCore/QString>

#include <memory>

class TCSVHelper;
class TEAOPHeaderEx;

class TEAEARechnungImportHlp {
public:
    TEAEARechnungImportHlp();
    ~TEAEARechnungImportHlp();
    void SetDateiname(const QString& name) { FDateiname = name; }
    // The number of invoices stored. Every line's date and quantity are read before the first
    // invoice is stored: a line that is no date or quantity stops the run with its line and
    // nothing is stored. An invoice the model refuses (its checks or the posting) ends the run
    // with its line; the invoices before it stay stored and posted.
    int Start();

private:
    void KopfVerarbeiten();
    void PositionVerarbeiten();
    void KopfAbschliessen();

    QString FDateiname;
    std::unique_ptr<TCSVHelper> FCsv;
    std::unique_ptr<TEAOPHeaderEx> FDoc;
    QString FLetzteUID;
    int FZeile = 0, FKopfZeile = 0, FGespeichert = 0;
};

namespace EARechnungImport {
// The menu entry: the file choice in the standard import folder, the run, its result.
void Oeffnen();
} // namespace EARechnungImport
