#pragma once
// The balance of every account in a date range, as the trial balance computes
// it: the independent sums the evaluations are checked against.

#include "app/balances/Saldenliste.h"

#include <map>

inline std::map<int32_t, Currency> saldenliste(const QDate& von, const QDate& bis)
{
    TSaldenlisteBerechnung sl;
    sl.StaticData().VonDatum = von;
    sl.StaticData().BisDatum = bis;
    sl.BerechneSaldenListe();
    std::map<int32_t, Currency> r;
    for (const TKontoSaldoDaten& z : sl.SaldenListe())
        r[z.Konto_ID] = z.Saldo;
    return r;
}
