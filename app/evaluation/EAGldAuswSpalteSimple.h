#pragma once
// The simple period model of an evaluation column: a range (whole fiscal year, year to the
// evaluation month, quarter, month), how it widens into single periods and an option (current,
// previous or following period) set the column's period fields, and the choice that produced a
// column is read back from them. The column editor shows and applies these choices.

#include "datamodel/layouts/DMandantBase.h"

enum TEAGldAusSpalteZeitSimpleRange { szrGesamtJahr, szrJahr, szrQuartal, szrMonat, szrCustom };
enum TEAGldAusSpalteZeitSimpleExpand { szeNicht, szeQuartale, szeMonate, szeQuartaleMitSumme, szeMonateMitSumme };

// Sets the ten period fields of the column by the choice; szrCustom changes nothing. A quarter
// widened otherwise than into months, and a month, is one column.
void SetMeToSimple(TBaseEAGldAuswSpalteRow& spalte, TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option);
// The choice that gives the column's ten period fields, of those the column editor offers
// (SimpleAngeboten), and true; szrCustom with option 0 and false when none does, expand then keeps
// the value it had.
bool GetMeIsSimple(const TBaseEAGldAuswSpalteRow& spalte, TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand,
                   int& option);
// Whether the column editor offers the choice: the widenings and options each range has buttons for.
bool SimpleAngeboten(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option);
