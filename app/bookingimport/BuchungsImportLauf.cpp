/*
 * Each message of a run is kept in its log and broadcast at once.
 */
#include "app/bookingimport/BuchungsImportLauf.h"

#include "app/services/ProtokollBroadcast.h"

void TBuchungsImportLauf::Melden(int stufe, const QString& text)
{
    // An error (7) leaves Fehler unchanged here.
    if (stufe == 6)
        ++Warnungen;
    // With ZeilenNr 0 the text stays without file and line.
    const QString zeile = ZeilenNr > 0 ? QStringLiteral("%1 Zeile %2: %3").arg(DateiName).arg(ZeilenNr).arg(text) : text;
    Protokoll.append(zeile);
    ProtokollLogMeldung(zeile, stufe >= 6 ? ProtokollStufeHoeher : ProtokollStufeStandard);
}
