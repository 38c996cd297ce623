#pragma once
// Budgets of general-ledger accounts per month, kept in the budget fields of the account's month
// balances without foreign currency, and the batch changes over all accounts of one kind: the
// takeover from the prior year and the increase by a percentage with optional rounding.

#include "base/utils/Rtl.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TBuchungsjahr;

namespace SachkontoBudget {

// The stored budget of a month (0 without a record).
Currency Lesen(int32_t kontoID, QDate monat);
// Writes the budget of a month with its alternative-currency value; a month without a record
// and a budget of zero gets none.
void Schreiben(int32_t kontoID, QDate monat, Currency budget);
// The same with the alternative-currency value given (an imported budget brings both parts).
void Schreiben(int32_t kontoID, QDate monat, Currency budget, Currency alternativ);

// The distribution kind of an account's budget in a fiscal year (Zwölftel without a year balance).
TBudgetaufteilung Aufteilung(int32_t kontoID, const TBaseBuchungsjahr& bj);
void AufteilungSetzen(int32_t kontoID, const TBaseBuchungsjahr& bj, TBudgetaufteilung art);

// The ids of the accounts (TKonto) of the G/L accounts of a kind (P&L accounts, or all others)
// that are not deleted, in number order.
std::vector<int32_t> Konten(bool guv);

// The takeover of every account's budget of the open fiscal year from the prior year.
enum class Quelle { VorjahresBudget, VorjahresUmsatz, VorjahresUmsatzMonatlich };
// Refused with "Es gibt kein Vorjahr!!" before anything is written; all accounts in one
// transaction. Answers the accounts written.
int VomVorjahrUebernehmen(bool guv, Quelle q);

// The increase of the budgets of the open fiscal year by a percentage.
struct Erhoehung {
    Currency prozent;
    bool proJahr = false;             // the raised total evenly over the months
    QString kontoVon, kontoBis;       // account numbers; an upper bound takes every number beginning with it
    Currency runden;                  // a multiple to round to (0: none)
    bool monateRunden = true;         // round each month too
};
// One transaction per account: a failure stops the walk and leaves the accounts done raised.
// Answers the accounts raised.
int Erhoehen(bool guv, const Erhoehung& e);

// An amount rounded half away from zero to a multiple.
Currency AufVielfaches(Currency betrag, Currency vielfaches);

} // namespace SachkontoBudget
