#pragma once
// Budgets through the configured import: account budgets into the budget fields of an account's
// month balances ("Konto-Budget") and cost budgets into the cost month balances ("Kore-Budget").
// A budget line finds its fiscal year, account, cost type, cost centre or object, profit centre
// and amount among its sub-lines; the import/exporter writes the month balances itself and gives
// no record back. A yearly account budget is spread over every month of the fiscal year, the
// last month taking the rounding difference.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>

#include <cstdint>
#include <vector>

class TBaseBuchungsjahr;

namespace ImpExporterConfMKBudget {

// The book part and the euro part of a budget amount.
struct TBudgetBetrag {
    Currency buch, euro;
    bool operator==(const TBudgetBetrag&) const = default;
};
struct TMonatsBudget {
    QDate monat; // the first day of the month
    TBudgetBetrag betrag;
};

// The months a budget of the fiscal year from von to bis gets: with jahreswert the amount over
// every month of the year, each part rounded to cents and the last month taking the rest;
// otherwise the whole amount in the month of monat. A month outside the fiscal year (or none)
// is refused with a message naming it.
std::vector<TMonatsBudget> KontoBudgetMonate(QDate von, QDate bis, const TBudgetBetrag& betrag, bool jahreswert, QDate monat);
// Writes them into the account's month balances (no foreign currency); turnover stays.
void KontoBudgetSchreiben(int32_t kontoID, const TBaseBuchungsjahr& bj, const TBudgetBetrag& betrag, bool jahreswert, QDate monat);

// The profit centre of a cost budget: the line's, else the client's only one (0 without any);
// refused in a client with several when the line names none.
int32_t ProfitcenterFuerBudget(int32_t ausZeile);
// Replaces the cost budget of one month of the combination.
void KoreBudgetSchreiben(int32_t koart, int32_t kst, int32_t ktr, int32_t profitcenter, QDate monat, const TBudgetBetrag& betrag);

// Registers "Konto-Budget" and "Kore-Budget" with the configured import (once).
void Registrieren();

} // namespace ImpExporterConfMKBudget
