// The data of list 40 and of the EU sales list (53): the return's items by tax kind (tax account, VAT detail and rate) with
// base and computed tax, read from the computation being printed; of the reconciliation (41) its entries with their
// movements, and of the sales list's protocol (60) the movements its scan takes.
#include "app/vat/UVADruck.h"

#include "app/printing/ListenDaten.h"
#include "app/vat/UVABerechnung.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "report/ReportPipeline.h"

#include <memory>

namespace {

QString zeitraum(const TUVAData& d)
{
    auto monat = [](int32_t p) { return QStringLiteral("%1/%2").arg(p % 100, 2, 10, QLatin1Char('0')).arg(p / 100); };
    return d.von == d.bis ? monat(d.von) : monat(d.von) + QStringLiteral(" - ") + monat(d.bis);
}

// The lines of the EU sales list, padded to the form's ten.
bool zmDaten(TPipelineMgr* m, const TUVAData& d)
{
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZM_Daten")));
    if (!p)
        return false;
    std::vector<QVariantList> rows;
    for (const auto& z : d.ZMDaten()) {
        const QString zeit = z->UIDNR.isEmpty() ? QString()
                                                : QStringLiteral("%1/%2").arg(z->UID_Periode % 100, 2, 10, QLatin1Char('0')).arg(z->UID_Periode / 100);
        rows.push_back({z->Seite, z->Zeile, z->UIDNR, z->Ktonr.trimmed(), z->ZMKennzeichen, zeit,
                        z->UIDNR.isEmpty() ? QVariant() : QVariant(z->Betrag.ToDouble()), z->Dreiecksgeschaeft(), z->SonstigeLeistung(),
                        z->LetzterDatensatz});
    }
    p->SetList({QStringLiteral("Seite"), QStringLiteral("Zeile"), QStringLiteral("UIDNR"), QStringLiteral("Ktonr"),
                QStringLiteral("ZMKennzeichen"), QStringLiteral("Zeitraum"), QStringLiteral("Betrag"), QStringLiteral("Dreiecksgeschaeft"),
                QStringLiteral("SonstigeLeistung"), QStringLiteral("LetzterDatensatz")},
               rows);
    return true;
}

// The one return data object of the EU sales list: its period and its tax office.
void statischeDaten(TPipelineMgr* m, TUVAData& d)
{
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("StatischeDaten")));
    if (!p)
        return;
    THausfinanzamt* hf = d.Hausfinanzamt();
    p->SetList({QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("Zeitraum"), QStringLiteral("Steuernummer"),
                QStringLiteral("Nation"), QStringLiteral("UVAQuartal")},
               {{d.von, d.bis, zeitraum(d), hf ? hf->LSteuernummer().trimmed() : QString(), d.NationName(), d.UVAQuartal()}});
}

// The protocol of the EU sales list: every movement its scan takes, as booked.
bool zmProtokollDaten(TPipelineMgr* m, TUVAData& d)
{
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("KontoBewegung")));
    if (!p)
        return false;
    std::vector<QVariantList> rows;
    d.ZMBewegungen([&](TKontoBewegung& kb, TNation&, TNation&) {
        TKonto* k = KontoWoPBID(kb.fKonto_ID);
        rows.push_back({kb.LBelegdatum().ToDate(), kb.LBelegnummer().trimmed(), k ? k->LKtonr().trimmed() : QString(),
                        kb.LUIDNR().trimmed(), int32_t(kb.fUID_Periode), int(kb.LKU_UID_Lieferart_Nr()),
                        (Currency(kb.fNetto_KB) * int64_t(kb.fSollbuchung ? -1 : 1)).ToDouble()});
    });
    p->SetList({QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("Ktonr"), QStringLiteral("UIDNR"),
                QStringLiteral("UID_Periode"), QStringLiteral("Lieferart"), QStringLiteral("Netto")},
               rows);
    statischeDaten(m, d);
    return true;
}

// The reconciliation entries of the computation, and under each its movements.
bool verprobungDaten(TPipelineMgr* m, TUVABerechnung& b)
{
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("UVAVerprobung")));
    if (!p)
        return false;
    std::vector<QVariantList> rows;
    for (const auto& e : b.UVAVerpDaten)
        rows.push_back({e->UID, e->Mwst_Art, e->Mwst_Periode, e->Ktonr, e->UVA_Detail_Code, e->Mwst_Prozent.ToDouble(),
                        e->SummeNetto.InternBetragPri().ToDouble(), e->SummeMwst.InternBetragPri().ToDouble(),
                        e->SummeMwstBerechnet().ToDouble(), e->UVA_Kennzeichen});
    p->SetList({QStringLiteral("UID"), QStringLiteral("Mwst_Art"), QStringLiteral("Mwst_Periode"), QStringLiteral("Konto"),
                QStringLiteral("UVA_Detail"), QStringLiteral("Mwst_Prozent"), QStringLiteral("SummeNetto"), QStringLiteral("SummeMwst"),
                QStringLiteral("SummeMwstBerechnet"), QStringLiteral("UVA_Kennzeichen")},
               rows);
    if (auto* details = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("UVADetails"))))
        b.UVARecord().needDetailData(*details, *p);
    return true;
}

class TUVAFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TUVABerechnung* b = ListenUVABerechnung();
        if (listenId == UVAListe::kZM && b) {
            statischeDaten(m, b->UVARecord());
            return zmDaten(m, b->UVARecord());
        }
        if (listenId == UVAListe::kZMProtokoll && b)
            return zmProtokollDaten(m, b->UVARecord());
        if (!b || (listenId != UVAListe::kUVA && listenId != UVAListe::kVerprobung))
            return false;
        const bool verprobung = verprobungDaten(m, *b);
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kennzahlen")));
        if (!p)
            return verprobung;
        const TUVAData& d = b->UVARecord();
        const QString wann = zeitraum(d);
        std::vector<QVariantList> rows;
        struct Art {
            TMwstart art;
            const char* text;
            int vorzeichen;
        };
        int nr = 0;
        for (const Art& a : {Art {maUmsatzsteuer, "Umsatzsteuer", 1}, Art {maVorsteuer, "Vorsteuer", -1}, Art {maKeine, "Ohne Steuer", 0}}) {
            ++nr;
            for (const auto& it : b->UmbuchungList(ulaAlle, a.art)) {
                const Currency steuer = it->MwstBerechnet.InternBetragPri();
                rows.push_back({nr, QString::fromUtf8(a.text), wann, it->UVA_Detail ? int(it->UVA_Detail->fCode) : 0,
                                it->UVA_Detail ? it->UVA_Detail->LBezeichnung().trimmed() : QString(), it->MwstProzent.ToDouble(),
                                it->Basis.InternBetragPri().ToDouble(), steuer.ToDouble(), (steuer * int64_t(a.vorzeichen)).ToDouble()});
            }
        }
        p->SetList({QStringLiteral("Art"), QStringLiteral("ArtText"), QStringLiteral("Zeitraum"), QStringLiteral("Code"),
                    QStringLiteral("Bezeichnung"), QStringLiteral("Prozent"), QStringLiteral("Bemessung"), QStringLiteral("Steuer"),
                    QStringLiteral("Saldo")},
                   rows);
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& uvaFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

void UVADruckInstallieren() { PipelineFabrikInstallieren<TUVAFabrik>(uvaFabrik()); }

void UVADruckEntfernen() { PipelineFabrikEntfernen(uvaFabrik()); }
