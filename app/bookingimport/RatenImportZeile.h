#pragma once
// The text form of an instalment line of a booking file, record type "R": the instalment plan of
// an open item that a J line of the same or an earlier file made. Fields followed by a TAB as in
// a J line (";" in a ".csv" file); dates "dd.mm.yyyy", amounts with a comma or a point. Either the
// plan's settings (number of instalments, first due date, interval) or, from field Raten on, the
// instalments themselves as pairs of due date and amount; in both the last instalment takes what
// the others leave of the item, to the cent.

#include <QtCore/QStringList>

class TOPHeader;
class TRatenMgr;

namespace RatenImportZeile {

enum Feld : int {
    Satzart = 1,      // "R"
    Konto,            // the customer's or vendor's account number
    OP_Nummer,        // the item's number
    OP_Datum,         // the item's date; empty: the latest unpaid item of the number
    Anzahl_Raten,     // without instalments of their own: how many (1 to 999)
    Erste_Rate_Datum, // empty: the item's net due date
    Alle_X_Monate,    // interval in months; empty: 1
    Alle_X_Tage,      // interval in days instead of months
    Erste_Rate,       // an amount of its own for the first instalment
    Rate,             // the amount of every instalment; empty: the item split evenly
    Letzte_Rate,      // an amount of its own for the last instalment
    Raten,            // due date, amount, due date, amount ...: the instalments kept as given
};

// The field of a line split at its delimiter (empty beyond its end).
QString Wert(const QStringList& felder, int f);

// The item's date given by the line; false when empty. Raises EConvertError for no date.
bool OPDatum(const QStringList& felder, TDateTime& datum);

// The plan the line describes for the stored item op, not yet computed. Raises EConvertError for
// a field that is no number or date and EValidationViolation for a plan that cannot be.
void Plan(const QStringList& felder, TOPHeader& op, TRatenMgr& plan);

} // namespace RatenImportZeile
