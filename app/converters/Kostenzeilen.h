#pragma once
// The cost shares converters attach to a booking: each one a cost line (record type "K") written
// right after its booking line, in the booking import's own form, so the import posts them as the
// booking's cost-accounting movements. The booking line carries Kore_Zeilen "J".

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

struct TKostenanteil {
    // 'J' the debit account's share, 'N' the credit account's, null: the booking's G/L side.
    QChar seite;
    QString kostenstelle, kostenart, kostentraeger, profitcenter;
    TDateTime datum;
    Currency betrag; // rounded to the cent, halves away from zero
    QString menge;   // the units as the source writes them; empty: none
    QString waehrung = QStringLiteral("EUR");
};

class TVtlTextWriter;
class TVtlBewImportLine;


namespace Kostenzeilen {
// The cost line's text (every field followed by a TAB, no line end).
QString Text(const TKostenanteil& k);
// Writes the booking line and its cost lines after it; with cost lines the booking line carries
// Kore_Zeilen "J", without them the account's own distribution applies.
void BuchungSchreiben(TVtlTextWriter& w, TVtlBewImportLine& buchung, const QStringList& kore);
// Writes the booking with one share of its codes: the booking line has no field for a cost type,
// profit centre or quantity, so those come with a cost line over the net amount (on the document
// date, in the line's currency when it names one), which then carries every code; otherwise the
// cost centre and cost object go on the booking line.
void BuchungMitKosten(TVtlTextWriter& w, TVtlBewImportLine& buchung, TKostenanteil k);
// The same lines as texts, for a converter that writes them later.
QStringList Zeilen(TVtlBewImportLine& buchung, TKostenanteil k);
} // namespace Kostenzeilen
