#pragma once
// The booking file of the "Büroware Schnittstelle" without a client: documents condensed, their
// difference spread over the VAT, written with the document's sign.

#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TVtlTextWriter;

namespace bueroware {

// Field i of a record: empty or beyond the last gives 0; "." and "," both stand for the decimal
// comma, no grouping. Raises EConvertError naming the field.
Currency BuerowareBetrag(const QStringList& f, int i);

class TBuerowareLauf {
public:
    explicit TBuerowareLauf(TVtlTextWriter& w) : fW(w) { }
    // One record (split at TAB): a header ("1" in field 1) writes out the pending document first.
    // A record of fewer than 25 fields is refused.
    void Zeile(const QStringList& f);
    // Writes out the pending document.
    void Abschliessen();

private:
    void differenzVerteilen();

    TVtlTextWriter& fW;
    int fBeleg = 0;
    QString fKonto;
    bool fFremd = false;
    Currency fSumme, fSummeFremd;
    int fVorzeichen = 1;
    std::vector<std::unique_ptr<TVtlBewImportLine>> fZeilen;
};

// The booking file (OEM code page) into w; raises EConvertError naming file and line.
void BuerowareJournal(const QString& ein, TVtlTextWriter& w);

} // namespace bueroware
