#pragma once
// The reader of EDIFACT CREMUL (D.96A) credit advices: every SEQ of a LIN becomes one incoming
// turnover on the LIN's beneficiary account.

#include "app/statements/FibuUmsatz.h"

#include <QtCore/QIODevice>

#include <vector>

class TCremulParser {
public:
    void SetFilterDatum(TDateTime d) { fFilterDatum = d; }
    // The open stream to read (ISO 8859-1, as the banks send it).
    void SetSource(QIODevice* source) { fSource = source; }
    // Reads the interchange; raises on a malformed amount or date and on an interchange cut short
    // (a message without UNT, no UNZ, a line whose credits miss its total), keeping nothing of it.
    // Text of another format gives no turnovers.
    void StartParser();
    const std::vector<TEdifactUmsatz>& GetResultList() const { return fResultList; }

    // The segments of an interchange, each a list of data elements of components, with the
    // release character resolved.
    static std::vector<std::vector<QStringList>> Segmente(const QString& text);

private:
    void lesen(const QString& text);
    QIODevice* fSource = nullptr;
    TDateTime fFilterDatum;
    std::vector<TEdifactUmsatz> fResultList;
};
