#include "app/payments/forms/MahnDruck.h"

#include "app/payments/ZVMahnstufen.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <utility>

namespace MahnDruck {

namespace {

TZahlungsverkehr*& aktuell()
{
    static TZahlungsverkehr* r = nullptr;
    return r;
}

const TAuswahl*& aktuelleAuswahl()
{
    static const TAuswahl* a = nullptr;
    return a;
}

// The run and selection that the pipeline factory fills from while a print runs.
struct TDruckLauf {
    TDruckLauf(TZahlungsverkehr& run, const TAuswahl& auswahl)
        : fVorher(std::exchange(aktuell(), &run)), fVorherAuswahl(std::exchange(aktuelleAuswahl(), &auswahl))
    {
    }
    ~TDruckLauf()
    {
        aktuell() = fVorher;
        aktuelleAuswahl() = fVorherAuswahl;
    }
    TDruckLauf(const TDruckLauf&) = delete;
    TDruckLauf& operator=(const TDruckLauf&) = delete;
    TZahlungsverkehr* fVorher;
    const TAuswahl* fVorherAuswahl;
};

// The details of a line that print, by project first when asked.
std::vector<int32_t> briefDetails(int32_t zeileID, const TAuswahl& auswahl)
{
    struct Posten {
        int32_t id;
        QString projekt;
    };
    std::vector<Posten> posten;
    for (const int32_t did : ZVLauf::DetailIDs(zeileID)) {
        TZahlungsZeileDetail d;
        TOPHeader oh;
        if (!OPLiesID(d, did) || !OPLiesID(oh, d.fOP_Header_ID))
            continue;
        if (auswahl.vertreterID != 0 && oh.fVertreter_1_ID != auswahl.vertreterID && oh.fVertreter_2_ID != auswahl.vertreterID)
            continue;
        posten.push_back({did, oh.LProjektnummer().trimmed()});
    }
    if (auswahl.nachProjekten)
        std::stable_sort(posten.begin(), posten.end(), [](const Posten& a, const Posten& b) { return a.projekt < b.projekt; });
    std::vector<int32_t> ids;
    for (const Posten& p : posten)
        ids.push_back(p.id);
    return ids;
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
        const TAuswahl alle;
        const TAuswahl& auswahl = aktuelleAuswahl() ? *aktuelleAuswahl() : alle;
        std::vector<QVariantList> rows;
        for (const int32_t id : Briefzeilen(*run, auswahl)) {
            TZahlungsverkehrZeile z;
            if (!OPLiesID(z, id))
                continue;
            TKonto konto;
            const QString kunde = OPLiesID(konto, z.fKonto_ID) ? konto.LKtonr().trimmed() + u' ' + konto.LKurztext().trimmed() : QString();
            QStringList nummern;
            for (const int32_t did : briefDetails(z.fID, auswahl)) {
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

std::vector<int32_t> Briefzeilen(TZahlungsverkehr& run, const TAuswahl& auswahl)
{
    const std::vector<int32_t> zeilen = ZVLauf::ZeilenSortiert(run.fID);
    // The range may be typed the wrong way round.
    QString von = auswahl.kontoVon.trimmed(), bis = auswahl.kontoBis.trimmed();
    if (!von.isEmpty() && !bis.isEmpty() && ACSCompareStr(bis, von) < 0)
        std::swap(von, bis);
    std::vector<int32_t> r;
    for (const int32_t id : zeilen) {
        TZahlungsverkehrZeile z;
        TKonto konto;
        if (!OPLiesID(z, id) || !OPLiesID(konto, z.fKonto_ID))
            continue;
        const QString schluessel = auswahl.nachMatchcode ? konto.LMatchcode().trimmed() : konto.LKtonr().trimmed();
        if ((!von.isEmpty() && ACSCompareStr(schluessel, von) < 0) || (!bis.isEmpty() && ACSCompareStr(schluessel, bis) > 0))
            continue;
        const int32_t stufe = z.LHoechsteMahnstufe();
        if (stufe < auswahl.abMahnstufe)
            continue;
        if (konto.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde kunde;
            TBaseMahnart art;
            if (OPLiesID(kunde, konto.fKunde_Adresse_ID) && kunde.fMahnart_ID != 0 && OPLiesID(art, kunde.fMahnart_ID)
                && stufe > art.fLetzte_Mahnstufe)
                continue;
        }
        if (auswahl.vertreterID != 0 && briefDetails(id, auswahl).empty())
            continue;
        r.push_back(id);
    }
    return r;
}

QString Zieldatei(TZahlungsverkehr& run)
{
    return QDir::cleanPath(QDir(ProgExportOrdner).filePath(QStringLiteral("Mahnung/") + mandantCode() + QStringLiteral("/MA")
                                                           + run.LDatum().ToDate().toString(QStringLiteral("MMdd")) + QStringLiteral("_1.pdf")));
}

bool BriefeDrucken(TZahlungsverkehr& run, TDruckInfo& di, const TAuswahl& auswahl)
{
    const TDruckLauf lauf(run, auswahl);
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

bool DruckenMitDialog(TZahlungsverkehr& run, TFormular* formular, const TAuswahl& auswahl, bool probedruck,
                      int32_t& mahnsperren)
{
    mahnsperren = 0;
    const TDruckLauf lauf(run, auswahl);
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    if (!ListenDruck::ZeigeDruckDialog(formular, kMahnungen, nullptr, nullptr, probedruck, dmDrucker, 1, di, mgr))
        return false;
    if (!probedruck && di->Bildschirm
        && UiServices().MessageDlg(QStringLiteral("Der endgültige Mahndruck sollte nicht als Bildschirmvorschau erfolgen!\r\n"
                                                  "Verwenden Sie bitte den Probedruck oder die Mahnliste um eine Vorschau zu erhalten!\r\n\r\n"
                                                  "Wollen sie die Mahnung trotzdem am Bildschirm drucken?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Benutzer!"));
    if (di->Dokumentname.isEmpty())
        di->Dokumentname = QStringLiteral("Mahnungen");
    // The levels move only once the letters are out.
    if (!ListenDruck::DruckeListe(*mgr, *di))
        return false;
    if (probedruck)
        return true;
    FZahlungsDialog::MahnstufenSetzen(run, false, mahnsperren);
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
