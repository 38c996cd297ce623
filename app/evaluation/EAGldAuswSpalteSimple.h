#pragma once
// The simple period model of an evaluation column: a range (whole fiscal year, year to the
// evaluation month, quarter, month), how it widens into single periods and an option (current,
// previous or following period) set the column's period fields, and the choice that produced a
// column is read back from them. The column editor shows and applies these choices.

#include "app/evaluation/EAGldAuswResult.h"

// Sets the ten period fields of the column by the choice; szrCustom changes nothing. A quarter
// widened otherwise than into months, and a month, is one column.
void SetMeToSimple(TBaseEAGldAuswSpalteRow& spalte, TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option);
// The choice that gives the column's period fields (range, expand and an option from 1 to 5);
// szrCustom with option 0 when none does, expand then keeps the value it had.
void GetMeIsSimple(const TBaseEAGldAuswSpalteRow& spalte, TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand,
                   int& option);
