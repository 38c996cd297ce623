#include "app/accountingreports/AuswertungOPListe.h"

#include "app/balances/BilanzHilfen.h"
#include "app/balances/KontoPosten.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>

#include <algorithm>

namespace Auswertung {

namespace {

double betrag(const TbetragRec* b) { return b ? b->LBetragPrimaer().ToDouble() : 0.0; }

TKontoart kontoartDerListe(int16_t listenId)
{
    return listenId == 50 ? kaKundenkonto : listenId == 51 ? kaLieferantenkonto : kaSachkonto;
}

// The items of one account: open ones, or at the key date those still open then.
void kontoZeilen(const TOPListeStaticData& o, int32_t kontoID, const QString& ktonr, const QString& name,
                 std::vector<TOPDruckZeile>& zeilen)
{
    const std::vector<int32_t> ids = Bilanzlisten::PostenDesKontos(kontoID);
    const bool amStichtag = o.fAlleOP && o.fOPAm.isValid();
    const size_t erste = zeilen.size();
    for (int32_t id : ids) {
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            continue;
        if (o.VertreterFilter != 0 && h.fVertreter_1_ID != o.VertreterFilter && h.fVertreter_2_ID != o.VertreterFilter)
            continue;
        const QDate datum = h.LOP_Datum().ToDate();
        if (o.RechnungsdatumBis.isValid() && datum > o.RechnungsdatumBis)
            continue;
        TOPDruckZeile z {ktonr, name, h.LOP_Nummer().trimmed(), datum};
        if (amStichtag) {
            if (datum > o.fOPAm)
                continue;
            z.rechnung = betrag(h.LSummeRechnungenAm());
            z.zahlung = betrag(h.LSummeZahlungenAm());
            z.offen = betrag(h.LSummeOffenAm());
        } else {
            z.rechnung = betrag(h.LSummeRechnungen());
            z.zahlung = betrag(h.LSummeZahlungen());
            z.offen = betrag(h.LSummeOffen());
        }
        if (z.offen == 0.0) {
            // A settled item prints only when paid items are asked for (from their payment date).
            if (!o.fAuchBezahlteOP)
                continue;
            if (o.BezahlteOPAb.isValid() && h.LCLetzteBewegungDatum().ToDate() < o.BezahlteOPAb)
                continue;
        }
        zeilen.push_back(z);
    }
    auto von = zeilen.begin() + std::ptrdiff_t(erste);
    if (o.fOPNachNummerSortiert)
        std::stable_sort(von, zeilen.end(), [](const TOPDruckZeile& a, const TOPDruckZeile& b) { return a.nummer < b.nummer; });
    else
        std::stable_sort(von, zeilen.end(), [](const TOPDruckZeile& a, const TOPDruckZeile& b) { return a.datum < b.datum; });
}

class TOPListeFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        const TOPListeStaticData* o = AktOPListe();
        if (!IstOPListe(int16_t(listenId)) || !o)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Posten")));
        if (!p)
            return false;
        std::vector<QVariantList> rows;
        for (const TOPDruckZeile& z : OPListeZeilen(*o))
            rows.push_back({z.konto, z.name, z.nummer, z.datum.toString(QStringLiteral("dd.MM.yyyy")), z.rechnung, z.zahlung, z.offen});
        p->SetList({QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Nummer"), QStringLiteral("Datum"),
                    QStringLiteral("Rechnung"), QStringLiteral("Zahlung"), QStringLiteral("Offen")},
                   rows);
        return true;
    }
};

} // namespace

TOPListeStaticData*& AktOPListe()
{
    static TOPListeStaticData* o = nullptr;
    return o;
}

std::vector<TOPDruckZeile> OPListeZeilen(const TOPListeStaticData& o)
{
    const TKontoart art = kontoartDerListe(o.ListenId);
    struct TKontoEintrag {
        int32_t id;
        QString nr, name;
    };
    std::vector<TKontoEintrag> konten;
    {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(art, o.fVonKtoNr);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next()) {
            const QString nr = k.LKtonr().trimmed();
            if (!o.fBisKtoNr.isEmpty() && QString::compare(nr, o.fBisKtoNr, Qt::CaseInsensitive) > 0)
                break;
            konten.push_back({int32_t(k.fID), nr, k.LKurztext().trimmed()});
        }
    }
    // The key date of the item sums.
    const TDateTime vorher = OPListeDatum;
    const auto zurueck = qScopeGuard([vorher] { OPListeDatum = vorher; });
    OPListeDatum = o.fAlleOP && o.fOPAm.isValid() ? Bilanzlisten::Tdt(o.fOPAm) : TDateTime(0);
    std::vector<TOPDruckZeile> zeilen;
    for (const TKontoEintrag& k : konten)
        kontoZeilen(o, k.id, k.nr, k.name, zeilen);
    return zeilen;
}

std::shared_ptr<IPipelineFactory> OPListeFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TOPListeFabrik>();
    return fabrik;
}

} // namespace Auswertung
