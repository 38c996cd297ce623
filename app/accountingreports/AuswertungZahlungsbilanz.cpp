#include "app/accountingreports/AuswertungZahlungsbilanz.h"

#include "app/balancecache/lists/Zahlungsbilanz.h"
#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/vat/UVAFinanzOnline.h"

#include "datamodel/services/VeltaraUtilsProg.h"

namespace Auswertung {

TZahlungsbilanzMgr*& AktZahlungsbilanz()
{
    static TZahlungsbilanzMgr* m = nullptr;
    return m;
}

QString ZabilDateiname(const QDate& von, const QDate& bis, const QString& ordner)
{
    if (!von.isValid() || !bis.isValid())
        return QString();
    const int mv = von.month(), mb = bis.month();
    const QString jahr = QStringLiteral("%1").arg(bis.year(), 4, 10, QLatin1Char('0'));
    if ((mv == 1 || mv == 4 || mv == 7 || mv == 10) && mb % 3 == 0 && mb - mv == 2)
        return ordner + QStringLiteral("ZABIL") + jahr + u'Q' + QString::number(mb / 3) + QStringLiteral(".csv");
    if (mv == 1 && mb == 12)
        return ordner + QStringLiteral("ZABIL") + jahr + QStringLiteral("J.csv");
    return QString();
}

QString ZabilOrdner() { return ProgExportOrdner + QStringLiteral("FBOENB/") + mandantCode() + u'/'; }

std::shared_ptr<IPipelineFactory> ZahlungsbilanzFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = ZeilenFabrik(
        {uint16_t(kZahlungsbilanz), uint16_t(kZahlungsbilanzProtokoll)}, QStringLiteral("Zahlungsbilanz"),
        [](QStringList& felder, std::vector<QVariantList>& zeilen) {
            TZahlungsbilanzMgr* zb = AktZahlungsbilanz();
            if (!zb)
                return false;
            const TZahlungsbilanzZeilen& z = zb->ZahlungsbilanzZeilen();
            for (int i = 0; i < z.Count(); ++i) {
                const TZahlungsbilanzZeile& l = *z.GetItem(i);
                zeilen.push_back({l.Quartal, l.Nation ? l.Nation->LISO_Code().trimmed() : QString(), l.Leistungsart->fCode,
                                  l.Leistungsart->LBezeichnung().trimmed(), l.Betrag_Export.ToDouble(), l.Betrag_Import.ToDouble()});
            }
            felder = {QStringLiteral("Quartal"), QStringLiteral("Nation"), QStringLiteral("Leistungsart"), QStringLiteral("Bezeichnung"),
                      QStringLiteral("Export"), QStringLiteral("Import")};
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
