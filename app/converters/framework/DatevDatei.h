#pragma once
// The DATEV exchange format as the converters read it: the header line ("EXTF", version, format
// category, ... ; at least 22 fields), the column headings, then one record a line, ";"
// separated, texts in double quotes, decimal comma, Windows-1252.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace DatevDatei {

// Field n (from 1) of a split line, empty past its end; one enclosing double quote removed at
// each end, tabs replaced by ", " (the intermediate files are tab separated).
QString Feld(const QStringList& felder, int n);
// An amount "1.234,56" (grouping points removed, decimal comma), 0 when empty or unreadable.
Currency Betrag(const QStringList& felder, int n);

struct TKopf {
    bool gueltig = false;
    QString kategorie;   // field 3: "21" bookings, "16" master data
    QString waehrung;    // field 22 ("@" counts as empty)
    int jahr = 0;        // from field 16, else field 13
    int kontolaenge = 4; // field 14
    bool abschluss = false;
};
// Checks a header line split at ";" with the double quote as enclosing character.
TKopf KopfPruefen(const QString& zeile);

// A DATEV date of a booking line: "DMM", "DDMM" (the header's year), "DDMMYY" or "DDMMYYYY";
// 0 for an empty text. Raises EConvertError for a text that forms no valid date.
TDateTime Datum(const QString& text, int jahr);

} // namespace DatevDatei
