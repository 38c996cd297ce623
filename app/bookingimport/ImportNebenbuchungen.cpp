#include "app/bookingimport/ImportNebenbuchungen.h"

#include "base/utils/Rtl.h"

// Until the open items and the cost accounting of imported lines come, a line that needs them is
// refused with its voucher rather than posted without them.
void OPAusImportZeileAnlegen(TJournalZeile&, TKontoBewegung&, const TVtlBewImpLine&, TBuchungsImportLauf&)
{
    throw Exception(QStringLiteral("Die offenen Posten importierter Buchungen sind in dieser Version noch nicht verfügbar."));
}

void KoreAusImportZeileBuchen(TJournalZeile&, TKontoBewegung&, const TVtlBewImpLine&, TBuchungsImportLauf&)
{
    throw Exception(QStringLiteral("Die Kostenrechnung importierter Buchungen ist in dieser Version noch nicht verfügbar."));
}
