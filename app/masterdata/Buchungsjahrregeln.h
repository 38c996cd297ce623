#pragma once
// The rules every fiscal year of a client obeys, whichever window writes it.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>

#include <cstdint>

namespace BJRegeln {

// Edits give the engine's empty date for an empty field, records 0.
bool Leer(TDateTime d);
QDate Datum(TDateTime d);

// A fiscal year spans at most 12 months: it ends before the same day of the following year
// (15.01. to 14.01. passes, 01.01. to 01.01. does not). Every window that writes years uses it.
bool LaengeErlaubt(const QDate& von, const QDate& bis);

// Another stored year (not ausserID) ends before von / after bis.
bool AnderesJahrEndetVor(const QDate& von, int32_t ausserID);
bool AnderesJahrEndetNach(const QDate& bis, int32_t ausserID);
// The id of the latest / oldest stored year by end date; 0 without years.
int32_t LetztesJahrID();
int32_t AeltestesJahrID();

// Another stored year shares a day with von..bis.
bool UeberschneidetAnderes(const QDate& von, const QDate& bis, int32_t ausserID);

} // namespace BJRegeln
