#include "app/assets/forms/AfaDruck.h"

#include "app/assets/AfaTeilwert.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>

namespace AfaDruck {

namespace {

TAfaTeilwertMgr*& aktuell()
{
    static TAfaTeilwertMgr* m = nullptr;
    return m;
}

// Fills the pipeline "Teilwert" of a list-102 manager with the sums of the evaluation running.
class TAfaTWPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TAfaTeilwertMgr* t = aktuell();
        if (listenId != kTeilwertliste || !t)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Teilwert")));
        if (!p)
            return false;
        std::vector<QVariantList> rows;
        const TAfaTeilwertSachkontosummeListe& l = t->TeilwertListe();
        for (int i = 0; i < l.Count(); ++i) {
            const TAfaTeilwertSachkontosumme& s = *l.GetItem(i);
            rows.push_back({s.Sachkonto().LKtonr().trimmed() + u' ' + s.Sachkonto().LBezeichnung().trimmed(),
                            s.TeilwertBasisGWGAktuell.ToDouble(), s.TeilwertBasisGWGAktuell_75.ToDouble(),
                            s.TeilwertBasisGWGVJ1.ToDouble(), s.TeilwertBasisGWGVJ1_50.ToDouble(), s.TeilwertBasisGWGVJ2.ToDouble(),
                            s.TeilwertBasisGWGVJ2_25.ToDouble(), s.BuchwertNormal.ToDouble(), s.Anschaffungswert().ToDouble(),
                            s.TeilwertNormal.ToDouble(), s.TeilwertBasisWertpapier.ToDouble(), s.TeilwertWertpapier_95.ToDouble()});
        }
        p->SetList({QStringLiteral("Sachkonto"), QStringLiteral("TeilwertBasisGWGAktuell"), QStringLiteral("TeilwertBasisGWGAktuell_75"),
                    QStringLiteral("TeilwertBasisGWGVJ1"), QStringLiteral("TeilwertBasisGWGVJ1_50"), QStringLiteral("TeilwertBasisGWGVJ2"),
                    QStringLiteral("TeilwertBasisGWGVJ2_25"), QStringLiteral("BuchwertNormal"), QStringLiteral("Anschaffungswert"),
                    QStringLiteral("TeilwertNormal"), QStringLiteral("TeilwertBasisWertpapier"), QStringLiteral("TeilwertWertpapier_95")},
                   rows);
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

bool TeilwertlisteDrucken(TDruckInfo& di)
{
    TAfaTeilwertMgr t;
    t.Start();
    TAfaTeilwertMgr* vorher = aktuell();
    aktuell() = &t;
    const auto zurueck = qScopeGuard([vorher] { aktuell() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Teilwertberechnung");
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, kTeilwertliste, nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(kTeilwertliste));
    return ListenDruck::DruckeListe(*mgr, di);
}

void Installieren() { PipelineFabrikInstallieren<TAfaTWPipelineFactory>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace AfaDruck
