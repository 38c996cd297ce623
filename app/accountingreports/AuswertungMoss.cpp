/*
 * Supplies the one-stop-shop return's form with its rows and works out the quarter to propose. The
 * rows are built from the sums held by the manager in the print options.
 */
#include "app/accountingreports/AuswertungMoss.h"

#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/vat/MossDruck.h"

namespace Auswertung {

std::pair<QDate, QDate> OSSQuartal(const QDate& heute)
{
    // Going back 88 days keeps the previous quarter proposed well into the new one: from 30 April
    // it leads to early February, so January to March results. The integer division finds the
    // quarter's first month; February gives (2 - 1) / 3 * 3 + 1 = 1.
    const QDate tag = heute.addDays(-88);
    const QDate von(tag.year(), (tag.month() - 1) / 3 * 3 + 1, 1);
    return {von, von.addMonths(3).addDays(-1)};
}

std::shared_ptr<IPipelineFactory> MossFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik =
        ZeilenFabrik({uint16_t(kMoss)}, QStringLiteral("Moss"), [](TObject* optionen, QStringList& felder, std::vector<QVariantList>& zeilen) {
            // Options of another type yield no rows and false.
            auto* o = EigeneOptionen<TMOSSCustomPrintOptions>(optionen);
            if (!o)
                return false;
            TMossMgr* oss = &o->mgr();
            // The values must stand in the order of the field names below.
            for (const auto& s : oss->SumListe())
                zeilen.push_back({s->Betriebsstaette_ISO_Code, s->Nation_ISO_Code,
                                  s->Dienstleistung ? QStringLiteral("Dienstleistung") : QStringLiteral("Lieferung"),
                                  s->Mwst_Prozent.ToDouble(), s->Summe_Netto.ToDouble(), s->Summe_Mwst.ToDouble(),
                                  s->Summe_Mwst_Berechnet().ToDouble()});
            felder = {QStringLiteral("Betriebsstaette"), QStringLiteral("Nation"), QStringLiteral("Art"), QStringLiteral("Prozent"),
                      QStringLiteral("Netto"), QStringLiteral("Mwst"), QStringLiteral("MwstBerechnet")};
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
