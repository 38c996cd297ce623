#pragma once
// The reader of plain-text statements as bank software prints them: a head with the account,
// the statement number and the opening balance, then one line per turnover (booking date,
// optional value date, text, signed amount), its further lines indented below it.

#include "app/statements/FibuUmsatz.h"

#include <vector>

class TEditfactTextreader {
public:
    void SetFileName(const QString& name) { fFileName = name; }
    // Only turnovers of this booking date (none: all).
    void SetFilterDatum(TDateTime d) { fFilterDatum = d; }
    // Only turnovers of this statement number (0: all).
    void SetFilterBelegnummer(int32_t n) { fFilterBelegnummer = n; }

    // Reads the file; raises when it cannot be read or when a closing balance it states does not
    // follow from the opening balance and the turnovers. Text of another kind yields nothing.
    void Start();
    void LiesText(const QString& text);
    const std::vector<TEdifactUmsatz>& GetResultList() const { return fResultList; }

private:
    QString fFileName;
    TDateTime fFilterDatum;
    int32_t fFilterBelegnummer = 0;
    std::vector<TEdifactUmsatz> fResultList;
};
