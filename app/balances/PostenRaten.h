#pragma once
// The instalments of an open item at a reference date: each with the part the item's payments
// cover and the part due and unpaid by then, as the letters and lists print them.

#include "base/utils/Rtl.h"

#include <vector>

class TOPHeader;

// One instalment of an item's plan.
struct TRateZeile {
    TDateTime Datum;
    Currency Betrag;
    // The part of it the payments so far cover.
    Currency Bezahlt;
    // The part due and unpaid at the reference date; 0 when not due yet.
    Currency Faellig;
};

namespace PostenRaten {

// Spreads the paid amount over the instalments in their order, each in full while it lasts, and
// marks the unpaid part of every instalment due on or before the reference date.
void Verteilen(std::vector<TRateZeile>& raten, Currency bezahlt, TDateTime bezug);

// The item's instalments at the reference date (the null date: the open-item list's date, else
// today); none without a plan.
std::vector<TRateZeile> Laden(TOPHeader& op, TDateTime bezug);

} // namespace PostenRaten
