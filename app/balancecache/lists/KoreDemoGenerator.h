#pragma once
// Random cost-accounting test data for trying the cross table on a large book: profit centres,
// cost centres, cost types and cost units named "DEMO" and a number, and one cost booking of
// each combination, reached from a hidden item of the main window's internal menu.

#include <cstdint>

namespace Kore {

// The nested counts of profit centres, cost centres, cost types and cost units walked; each
// step picks a code "DEMO0000" to "DEMOnnnn" below its count (made when missing). A booking
// carries a cost unit when kostentraegerProzent is not below a random number from 1 to 100.
// Returns the number of bookings.
int KoreDemoGenerator(int profitcenter, int kostenstellen, int kostenarten, int kostentraeger, int kostentraegerProzent);

// The internal menu's "viele DEMO Daten  erstelllen" at the program's start; Entfernen undoes it.
void KoreDemoGeneratorInstallieren();
void KoreDemoGeneratorEntfernen();

} // namespace Kore
