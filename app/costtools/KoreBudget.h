#pragma once
// Cost-accounting budgets of one combination (profit centre, cost centre or cost object, cost
// type) per month, kept in the budget fields of the month balances or, for fiscal years that keep
// their cost budget as bookings, as one budget booking per month; every function decides the
// storage by the flag of the fiscal year it writes. Locked months are read-only.

#include "base/utils/Rtl.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TBuchungsjahr;

namespace KoreBudget {

struct Kombination {
    int32_t kst = 0, ktr = 0, koart = 0, profit = 0;
    bool operator==(const Kombination&) const = default;
};

// A budget in the two columns of the month balance (book and alternative currency).
struct Wert {
    Currency eins, zwei;
    bool null() const { return eins == Currency() && zwei == Currency(); }
    bool operator==(const Wert&) const = default;
};

// The calendar months (first days) of a fiscal year, at most 12.
std::vector<QDate> Monate(const TBaseBuchungsjahr& bj);
// Whether the fiscal year holding the day keeps its cost budget as bookings.
bool AlsBuchungen(QDate tag);

Wert Lesen(const Kombination& k, QDate monat);
// The month's actual value of every booking kind, fixed and variable, as the month balance holds it.
Currency Ist(const Kombination& k, QDate monat);
// Writes the budget of one month; refuses a locked month and a combination without cost type or
// profit centre.
void Schreiben(const Kombination& k, QDate monat, const Wert& w);

// The budget quantity of a month (the month balance's budget quantity, or the budget booking's
// quantity in a year of budget bookings), the month's actual quantity of every booking kind, and
// the write of a budget quantity (refused like a budget).
Currency MengeLesen(const Kombination& k, QDate monat);
Currency MengeIst(const Kombination& k, QDate monat);
void MengeSchreiben(const Kombination& k, QDate monat, Currency menge);

// The distribution kind stored with the first month of the fiscal year (Zwölftel when none).
TKoreBudgetaufteilung Aufteilung(const Kombination& k, const TBaseBuchungsjahr& bj);
void AufteilungSetzen(const Kombination& k, const TBaseBuchungsjahr& bj, TKoreBudgetaufteilung art);

// Spreads an amount over the months by their weights: every share is rounded half away from zero
// to cents with the rounding carried to the next month, and the last month with a weight takes
// what is left, so the shares add up to the amount. Without weights (all 0, or their sum 0)
// every month weighs the same.
std::vector<Currency> Verteilen(Currency betrag, const std::vector<Currency>& gewichte);

// The weights of a kind for the months of a fiscal year: the budgets themselves (Händisch),
// equal (Zwölftel), the year's actual values (Saldo), the prior year's budgets or actual values.
std::vector<Currency> Gewichte(const Kombination& k, const TBaseBuchungsjahr& bj, TKoreBudgetaufteilung art);

// Redistributes the year's total of a combination by a kind and stores the kind.
void NeuAufteilen(const Kombination& k, const TBaseBuchungsjahr& bj, TKoreBudgetaufteilung art);
// Redistributes every budget of the open fiscal year whose kind follows data (Saldo, prior-year
// budget or actual values), in one transaction; answers the combinations redistributed.
int AlleBudgetNeuAufteilen();

// The combinations with a month balance in a fiscal year, each once.
std::vector<Kombination> Kombinationen(const TBaseBuchungsjahr& bj);

// The copy of the prior year's budget (or actual values) into the open fiscal year.
struct KopierOptionen {
    bool saldo = false;     // the actual values of manual and bookkeeping bookings instead of the budget
    bool jahrDiv12 = false; // the year's value evenly over the months
    bool nurKst = false, nurKtr = false;
    bool altAufNeu = false; // the open year itself becomes a year of budget bookings
};
// Replaces the open year's budget in one transaction; values without profit centre go to the
// company's default profit centre. Answers the combinations written.
int Kopieren(const KopierOptionen& o);

// Whether a code lies in a range: an upper bound takes every code beginning with it; both
// bounds empty take all.
bool ImBereich(const QString& code, const QString& von, const QString& bis);

// The filter of the batch changes: code ranges (an upper bound takes every code beginning with
// it; both empty take all).
struct Filter {
    bool kostenstellen = true, kostentraeger = true;
    QString kstVon, kstBis, ktrVon, ktrBis, prfVon, prfBis, koartVon, koartBis;
    bool passt(const Kombination& k) const;
};
// Sets the distribution kind of the chosen budgets of the open year, then redistributes every
// budget whose kind follows data, in one transaction; answers the combinations changed.
int AufteilungsartAendern(TKoreBudgetaufteilung art, const Filter& f);
// Raises (or lowers) the budgets of the open year by a percentage, per month or as a year's total
// spread evenly, in one transaction; refused for a year of budget bookings.
int Erhoehen(Currency prozent, bool proJahr, const Filter& f);

} // namespace KoreBudget
