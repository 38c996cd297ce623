#pragma once
// The reader of ISO 20022 cash-management statements (camt.053) and debit/credit notifications
// (camt.054): every booked entry or transaction becomes one turnover with the balance before it.

#include "app/statements/FibuUmsatz.h"

#include <vector>

class TCAMTReader {
public:
    QString FileName;
    TDateTime FilterDatum;
    int32_t FilterBelegnummer = 0;
    bool Filter999 = false;

    // Reads the file and appends its turnovers; raises on unreadable or malformed files, the
    // turnovers read before the error stay in the list.
    void Start();
    const std::vector<TEdifactUmsatz>& ResultList() const { return fResultList; }

private:
    std::vector<TEdifactUmsatz> fResultList;
    Currency fSaldoVortrag;
};
