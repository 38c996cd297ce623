#pragma once
// Clients that plan in cost accounting keep their G/L budgets there: the budgets of every cost
// type are carried month by month onto the P&L account of the same number, before P&L prints and
// when the balance cache reads budgets.

#include <cstdint>

namespace Bilanzlisten {

// Writes the cost-accounting budgets of the fiscal year into the month balances of the P&L
// accounts whose number is a cost type's code. Month balances whose budgets already match stay
// untouched; a month without budget gets no record. All writes happen in one transaction.
void KorebudgetNachSachkontoBudget(int32_t buchungsjahrID);

} // namespace Bilanzlisten
