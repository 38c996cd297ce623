#pragma once
// The period of an evaluation column: months or quarters counted from the to-month, the start of
// the fiscal year, January or the from-month, shifted by whole (fiscal) years, cut to a single
// month or quarter and clipped to the reference year. Empty dates mean the column has no period.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <utility>
#include <vector>

struct TEAGldAuswBJ {
    QDate von, bis;
};

// What the computation brings: the reference date (last day of its month), the user's from-date,
// whether periods count in fiscal years and whether the from-date applies in that mode, and the
// client's fiscal years in ascending order.
struct TEAGldAuswPeriodenRahmen {
    QDate aktuell, vonDatum;
    bool nachBuchungsjahr = true;
    bool vonDatumOffen = false;
    std::vector<TEAGldAuswBJ> jahre;
};

// A column's time settings.
struct TEAGldAuswSpaltenZeit {
    int relMonatVon = 0, relMonatBis = 0, relJahr = 0;
    TEAGliederungSpalteZeit modusVon = easRelBisMonat, modusBis = easRelBisMonat;
    bool quartalsweise = false;
    bool vorjahrRelJahresanf = false;
    bool zeitAusserhalbJahr = false;
    bool nurEinQuartalBzwMonat = false;
};

// Start and end; both invalid when there is none. A calendar month that cannot exist raises the
// date error (EConvertError) instead of giving an invalid date.
std::pair<QDate, QDate> EAGldAuswSpaltenPeriode(const TEAGldAuswSpaltenZeit& s, const TEAGldAuswPeriodenRahmen& r);

// The period label of a column: "1.-3.2024", "3.2024", or across years "7.23-6.24".
QString EAGldAuswPeriodenText(const QDate& von, const QDate& bis);
