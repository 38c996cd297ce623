#pragma once
// The automatic cost bookings of a period: the formula bookings, and the allocations (cost centre
// to cost centres) and charge-offs (cost centre to cost objects) that the keys of its months
// describe, posted through the cost-posting interface, and their removal. A recompute runs in one transaction, so a
// failure anywhere leaves the period as it was.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>

namespace Umlage {

// First and last day of a date's month.
TDateTime MonatsErster(TDateTime tag);
TDateTime MonatsLetzter(TDateTime tag);

// A month is locked when a fiscal year holds its last day on or before the year's document-date
// lock.
bool MonatGesperrt(TDateTime tagImMonat);
// Refuses a locked month, naming it.
void MonatPruefen(QDate monat);

// Refuses a period whose end lies before its start or which touches a locked month.
void PruefeZeitraum(TDateTime von, TDateTime bis);

// Removes the movements that keys posted into the months von..bis (charge-offs, then
// allocations) and the cost journal entries left empty by that; movements without a key or
// target reference stay. Answers the number of movements removed. Runs inside the caller's
// transaction, or in one of its own.
int LoescheBewegungen(TDateTime von, TDateTime bis);

// Runs the active allocation keys (umlegen) or charge-off keys of the months vonDatum..bisDatum
// in key order and posts one booking per source balance line; answers the bookings posted.
int WaelzenUmlegen(bool umlegen, TDateTime vonDatum, TDateTime bisDatum);

// The recompute of the dialog: check, remove, formula bookings, allocations, charge-offs, in one
// transaction.
void NeuBerechnen(TDateTime von, TDateTime bis);
// Removal only (the keys' and the formulas' bookings), checked and in one transaction.
void NurLoeschen(TDateTime von, TDateTime bis);

// The period the dialog proposes for the open fiscal year: from the month of the first active key
// to the month of the last, else the whole year.
void VorschlagZeitraum(TDateTime& von, TDateTime& bis);

} // namespace Umlage
