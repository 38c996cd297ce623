/*
 * Presents the booking counter being printed as a list of one row: the period, the number of
 * bookings and accounts, the price per booking and the total price. The slot behind
 * AktBuchungszaehler has to be filled before the factory's callback runs, because the callback
 * reads the counter from there and returns false without one.
 */
#include "app/accountingreports/AuswertungZaehler.h"

#include "app/balancecache/lists/Buchungszaehler.h"
#include "app/accountingreports/AuswertungZeilenFabrik.h"

namespace Auswertung {

namespace {

// A day value up to 1 or a year after 9000 counts as an open end and gives `leer`.
QString datumText(TDateTime d, const QString& leer)
{
    return d.DatePart() <= 1 || d.ToDate().year() > 9000 ? leer : d.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TBuchungszaehlerStatic*& AktBuchungszaehler()
{
    static TBuchungszaehlerStatic* z = nullptr;
    return z;
}

std::shared_ptr<IPipelineFactory> BuchungszaehlerFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik =
        ZeilenFabrik({uint16_t(kBuchungszaehler)}, QStringLiteral("Buchungszaehler"), [](TObject*, QStringList& felder, std::vector<QVariantList>& zeilen) {
            const TBuchungszaehlerStatic* z = AktBuchungszaehler();
            if (!z)
                return false;
            const QString zeitraum = datumText(z->Von_Datum, QStringLiteral("Anfang")) + QStringLiteral(" - ")
                                     + datumText(z->Bis_Datum, QStringLiteral("Ende"));
            // Multiplied as Currency and converted afterwards: 0.05 for 1200 bookings gives 60.
            const double kosten = (z->Kosten_Pro_Buchung * Currency(z->Anzahl_Buchungen())).ToDouble();
            felder = {QStringLiteral("Zeitraum"), QStringLiteral("Buchungen"), QStringLiteral("Konten"), QStringLiteral("Kundenkonten"),
                      QStringLiteral("Lieferantenkonten"), QStringLiteral("Sachkonten"), QStringLiteral("KostenProBuchung"),
                      QStringLiteral("Kosten")};
            // The values stand in the order of `felder`.
            zeilen = {{zeitraum, z->Anzahl_Buchungen(), z->Anzahl_Konten(), z->Anzahl_Kundenkonten(), z->Anzahl_Lieferantenkonten(),
                       z->Anzahl_Sachkonten(), z->Kosten_Pro_Buchung.ToDouble(), kosten}};
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
