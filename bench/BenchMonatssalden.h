#pragma once
// Month balances of a benchmark's book, written directly: each account's twelve months net to
// its id modulo 97, so a benchmark can check that it read them.

#include "bench/BenchMandant.h"

#include "datamodel/records/DMandantKlSaldo.h"

// Debit the account id modulo 97 plus the month, credit the month; with budgets also the id
// modulo 7 in each month.
inline void BenchMonatssalden(int32_t konto, int jahr, int32_t waehrung, bool mitBudget)
{
    for (int monat = 1; monat <= 12; ++monat) {
        TBaseSaldoMonat m;
        m.Init();
        m.fKonto_ID = konto;
        m.fJahr = jahr;
        m.fMonat = int16_t(monat);
        m.fWaehrung_1_ID = waehrung;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fSoll_Umsatz = m.fSoll_Umsatz_Euro = Currency(konto % 97 + monat);
        m.fHaben_Umsatz = m.fHaben_Umsatz_Euro = Currency(monat);
        if (mitBudget)
            m.fBudget_1 = m.fBudget_2 = Currency(konto % 7);
        BenchEinfuegen(m);
    }
}
