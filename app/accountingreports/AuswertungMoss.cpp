#include "app/accountingreports/AuswertungMoss.h"

#include "app/printing/ListenDaten.h"
#include "app/vat/MossMgr.h"

#include "report/ReportPipeline.h"

namespace Auswertung {

namespace {

class TMossFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TMossMgr* oss = AktMoss();
        if (listenId != uint16_t(kMoss) || !oss)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Moss")));
        if (!p)
            return false;
        std::vector<QVariantList> zeilen;
        for (const auto& s : oss->SumListe())
            zeilen.push_back({s->Betriebsstaette_ISO_Code, s->Nation_ISO_Code,
                              s->Dienstleistung ? QStringLiteral("Dienstleistung") : QStringLiteral("Lieferung"),
                              s->Mwst_Prozent.ToDouble(), s->Summe_Netto.ToDouble(), s->Summe_Mwst.ToDouble(),
                              s->Summe_Mwst_Berechnet().ToDouble()});
        p->SetList({QStringLiteral("Betriebsstaette"), QStringLiteral("Nation"), QStringLiteral("Art"), QStringLiteral("Prozent"),
                    QStringLiteral("Netto"), QStringLiteral("Mwst"), QStringLiteral("MwstBerechnet")},
                   zeilen);
        return true;
    }
};

} // namespace

TMossMgr*& AktMoss()
{
    static TMossMgr* m = nullptr;
    return m;
}

std::pair<QDate, QDate> OSSQuartal(const QDate& heute)
{
    const QDate tag = heute.addDays(-88);
    const QDate von(tag.year(), (tag.month() - 1) / 3 * 3 + 1, 1);
    return {von, von.addMonths(3).addDays(-1)};
}

std::shared_ptr<IPipelineFactory> MossFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TMossFabrik>();
    return fabrik;
}

} // namespace Auswertung
