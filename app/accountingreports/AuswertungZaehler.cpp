#include "app/accountingreports/AuswertungZaehler.h"

#include "app/balancecache/lists/Buchungszaehler.h"
#include "app/printing/ListenDaten.h"

#include "report/ReportPipeline.h"

namespace Auswertung {

namespace {

QString datumText(TDateTime d, const QString& leer)
{
    return d.DatePart() <= 1 || d.ToDate().year() > 9000 ? leer : d.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

class TBuchungszaehlerFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        const TBuchungszaehlerStatic* z = AktBuchungszaehler();
        if (listenId != uint16_t(kBuchungszaehler) || !z)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Buchungszaehler")));
        if (!p)
            return false;
        const QString zeitraum = datumText(z->Von_Datum, QStringLiteral("Anfang")) + QStringLiteral(" - ")
                                 + datumText(z->Bis_Datum, QStringLiteral("Ende"));
        const double kosten = (z->Kosten_Pro_Buchung * Currency(z->Anzahl_Buchungen())).ToDouble();
        p->SetList({QStringLiteral("Zeitraum"), QStringLiteral("Buchungen"), QStringLiteral("Konten"), QStringLiteral("Kundenkonten"),
                    QStringLiteral("Lieferantenkonten"), QStringLiteral("Sachkonten"), QStringLiteral("KostenProBuchung"),
                    QStringLiteral("Kosten")},
                   {{zeitraum, z->Anzahl_Buchungen(), z->Anzahl_Konten(), z->Anzahl_Kundenkonten(), z->Anzahl_Lieferantenkonten(),
                     z->Anzahl_Sachkonten(), z->Kosten_Pro_Buchung.ToDouble(), kosten}});
        return true;
    }
};

} // namespace

TBuchungszaehlerStatic*& AktBuchungszaehler()
{
    static TBuchungszaehlerStatic* z = nullptr;
    return z;
}

std::shared_ptr<IPipelineFactory> BuchungszaehlerFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TBuchungszaehlerFabrik>();
    return fabrik;
}

} // namespace Auswertung
