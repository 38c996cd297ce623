#include "app/assets/forms/AfaDruck.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaTeilwert.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>

namespace AfaDruck {

namespace {

const std::vector<TAfaListenZeile>*& aktuelleListe()
{
    static const std::vector<TAfaListenZeile>* l = nullptr;
    return l;
}

bool anlagenFuellen(TPipelineMgr* m)
{
    // A print of the run in progress (the evaluations window's) computes its rows here.
    std::vector<TAfaListenZeile> eigene;
    const std::vector<TAfaListenZeile>* l = aktuelleListe();
    if (!l && glbManyAfaManager) {
        eigene = AfaAnlagenliste(*glbManyAfaManager);
        l = &eigene;
    }
    auto* p = l ? dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Anlagegut"))) : nullptr;
    if (!p)
        return false;
    std::vector<QVariantList> rows;
    for (const TAfaListenZeile& z : *l)
        rows.push_back({z.Sachkonto, z.Code, z.Bezeichnung, z.Anschaffungsdatum.ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                        z.AnlagewertAnfang.ToDouble(), z.Zugang.ToDouble(), z.Abgang.ToDouble(), z.AnlagewertEnde.ToDouble(),
                        z.AfaJahr.ToDouble(), z.AfaKumuliert.ToDouble(), z.BuchwertAnfang.ToDouble(), z.BuchwertEnde.ToDouble(),
                        z.Kostenstelle, z.DruckGruppierung[0], z.DruckGruppierung[1], z.DruckGruppierung[2], z.DruckGruppierung[3],
                        z.DruckGruppierung[4], z.DruckGruppierung_Bez[0], z.DruckGruppierung_Bez[1], z.DruckGruppierung_Bez[2],
                        z.DruckGruppierung_Bez[3], z.DruckGruppierung_Bez[4], z.GruppierungTiefe});
    p->SetList({QStringLiteral("Sachkonto"), QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Anschaffungsdatum"),
                QStringLiteral("AnlagewertAnfang"), QStringLiteral("Zugang"), QStringLiteral("Abgang"), QStringLiteral("AnlagewertEnde"),
                QStringLiteral("AfaJahr"), QStringLiteral("AfaKumuliert"), QStringLiteral("BuchwertAnfang"), QStringLiteral("BuchwertEnde"),
                QStringLiteral("Kostenstelle"), QStringLiteral("DruckGruppierung_1"), QStringLiteral("DruckGruppierung_2"),
                QStringLiteral("DruckGruppierung_3"), QStringLiteral("DruckGruppierung_4"), QStringLiteral("DruckGruppierung_5"),
                QStringLiteral("DruckGruppierung_Bez_1"), QStringLiteral("DruckGruppierung_Bez_2"), QStringLiteral("DruckGruppierung_Bez_3"),
                QStringLiteral("DruckGruppierung_Bez_4"), QStringLiteral("DruckGruppierung_Bez_5"), QStringLiteral("GruppierungTiefe")},
               rows);
    return true;
}

// Fills the pipeline "Teilwert" of a list-102 manager and "Anlagegut" of a list-81 manager with
// the data of the print running.
class TAfaTWPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        if (listenId == kAnlagenliste)
            return anlagenFuellen(m);
        TAfaTeilwertMgr* t = AktuellerTeilwert();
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

bool druckeListe(int listenId, const QString& dokument, TDruckInfo& di)
{
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = dokument;
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, listenId, nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(listenId));
    return ListenDruck::DruckeListe(*mgr, di);
}

} // namespace

TAfaTeilwertMgr*& AktuellerTeilwert()
{
    static TAfaTeilwertMgr* m = nullptr;
    return m;
}

bool TeilwertlisteDrucken(TDruckInfo& di)
{
    TAfaTeilwertMgr t;
    t.Start();
    TAfaTeilwertMgr* vorher = AktuellerTeilwert();
    AktuellerTeilwert() = &t;
    const auto zurueck = qScopeGuard([vorher] { AktuellerTeilwert() = vorher; });
    return druckeListe(kTeilwertliste, QStringLiteral("Teilwertberechnung"), di);
}

bool AnlagenlisteDrucken(TManyAfaManager& lauf, TDruckInfo& di)
{
    // The evaluations print the client's current year, which they set to the year chosen.
    if (!lauf.Buchungsjahr())
        lauf.SBuchungsjahr(AktBuchungsJahr);
    TManyAfaManager* vorherLauf = glbManyAfaManager;
    glbManyAfaManager = &lauf;
    const auto laufZurueck = qScopeGuard([vorherLauf] { glbManyAfaManager = vorherLauf; });
    const std::vector<TAfaListenZeile> zeilen = AfaAnlagenliste(lauf);
    const std::vector<TAfaListenZeile>* vorher = aktuelleListe();
    aktuelleListe() = &zeilen;
    const auto zurueck = qScopeGuard([vorher] { aktuelleListe() = vorher; });
    return druckeListe(kAnlagenliste, QStringLiteral("AfA nach Anlagegütern"), di);
}

void Installieren() { PipelineFabrikInstallieren<TAfaTWPipelineFactory>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace AfaDruck
