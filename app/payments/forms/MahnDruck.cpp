#include "app/payments/forms/MahnDruck.h"

#include "app/payments/ZVMahnstufen.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

namespace MahnDruck {

namespace {

TZahlungsverkehr*& aktuell()
{
    static TZahlungsverkehr* r = nullptr;
    return r;
}

// Fills the pipeline "Mahnung" of a list-11 manager with one row per line of the run printing.
class TMahnDruckPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TZahlungsverkehr* run = aktuell();
        if (listenId != kMahnungen || !run)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Mahnung")));
        if (!p)
            return false;
        std::vector<int32_t> zeilen;
        {
            TZahlungsverkehrZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeySortiert(run->fID, QString(), 0, 0, 0, 0);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fZahlungsverkehr_ID == run->fID; z.GetPB()->Next())
                zeilen.push_back(z.fID);
        }
        std::vector<QVariantList> rows;
        for (const int32_t id : zeilen) {
            TZahlungsverkehrZeile z;
            if (!OPLiesID(z, id))
                continue;
            TKonto konto;
            const QString kunde = OPLiesID(konto, z.fKonto_ID) ? konto.LKtonr().trimmed() + u' ' + konto.LKurztext().trimmed() : QString();
            QStringList nummern;
            for (const int32_t did : ZVLauf::DetailIDs(z.fID)) {
                TZahlungsZeileDetail d;
                TOPHeader oh;
                if (OPLiesID(d, did) && OPLiesID(oh, d.fOP_Header_ID))
                    nummern << oh.LOP_Nummer().trimmed();
            }
            rows.push_back({kunde, nummern.join(QStringLiteral(", ")), z.LSummeMahnbetrag().ToDouble(), z.LHoechsteMahnstufe()});
        }
        p->SetList({QStringLiteral("Kunde"), QStringLiteral("Rechnungen"), QStringLiteral("Mahnbetrag"), QStringLiteral("Mahnstufe")}, rows);
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

QString mandantCode()
{
    DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
    return mandant ? QString::number(mandant->fCode) : QString();
}

} // namespace

QString Zieldatei(TZahlungsverkehr& run)
{
    return QDir::cleanPath(QDir(ProgExportOrdner).filePath(QStringLiteral("Mahnung/") + mandantCode() + QStringLiteral("/MA")
                                                           + run.LDatum().ToDate().toString(QStringLiteral("MMdd")) + QStringLiteral("_1.pdf")));
}

bool BriefeDrucken(TZahlungsverkehr& run, TDruckInfo& di)
{
    TZahlungsverkehr* vorher = aktuell();
    aktuell() = &run;
    const auto zurueck = qScopeGuard([vorher] { aktuell() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Mahnungen");
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, kMahnungen, nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(kMahnungen));
    return ListenDruck::DruckeListe(*mgr, di);
}

bool Drucken(TZahlungsverkehr& run, bool probedruck)
{
    FZahlungsDialog::MahnbetraegePruefen(run, nullptr);
    TDruckInfo di;
    di.Bildschirm = false;
    di.Druckmedium = dmDatei;
    di.Dateiformat = dfPDF;
    di.Dateiname = Zieldatei(run);
    di.Dateianzeigen = false;
    QDir().mkpath(QFileInfo(di.Dateiname).absolutePath());
    // The levels move only once the letters are out: a print that fails or is cancelled applies nothing.
    if (!BriefeDrucken(run, di) || probedruck)
        return false;
    int32_t count = 0;
    if (!FZahlungsDialog::MahnstufenSetzen(run, false, count))
        return false;
    FZahlungsDialog::MahnsperrenAnzeigen(run, count);
    return true;
}

void Installieren()
{
    PipelineFabrikInstallieren<TMahnDruckPipelineFactory>(fabrik());
    ZVMahnungenDrucken = [](TZahlungsverkehr& run, bool probedruck) { return Drucken(run, probedruck); };
}

void Entfernen()
{
    ZVMahnungenDrucken = nullptr;
    PipelineFabrikEntfernen(fabrik());
}

} // namespace MahnDruck
