#pragma once
// The cost shares converters attach to a booking: each one a cost line (record type "K") written
// right after its booking line, in the booking import's own form, so the import posts them as the
// booking's cost-accounting movements. The booking line carries Kore_Zeilen "J".

#include "base/utils/Rtl.h"

#include <QtCore/QString>

struct TKostenanteil {
    // 'J' the debit account's share, 'N' the credit account's, null: the booking's G/L side.
    QChar seite;
    QString kostenstelle, kostenart, kostentraeger, profitcenter;
    TDateTime datum;
    Currency betrag; // rounded to the cent, halves away from zero
    QString menge;   // the units as the source writes them; empty: none
    QString waehrung = QStringLiteral("EUR");
};

namespace Kostenzeilen {
// The cost line's text (every field followed by a TAB, no line end).
QString Text(const TKostenanteil& k);
} // namespace Kostenzeilen
