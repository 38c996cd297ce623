#include "app/invoicing/RechnungDruck.h"

#include "app/invoicing/RechnungMassenversand.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "report/ReportPipeline.h"

#include "base/values/SysFormat.h"

namespace RechnungDruck {

namespace {

QString betrag(const Currency& c) { return FormatCurr(QStringLiteral("#,##0.00"), c); }

QString prozent(const Currency& c) { return FormatCurr(QStringLiteral("#,##0.##"), c) + QStringLiteral(" %"); }

QString titel(const TEAOPHeader& h, const Currency& brutto)
{
    switch (h.LArt_Nr()) {
    case faAngebot: return QStringLiteral("Angebot");
    case faVorlage: return QStringLiteral("Vorlage");
    case faLieferschein: return QStringLiteral("Lieferschein");
    case faAuftrag: return QStringLiteral("Auftragsbestätigung");
    default: return brutto < Currency(0) ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
    }
}

QString kunde(const TEAOPHeader& h)
{
    QStringList teile;
    for (const QString& s : {h.LR_Name_1(), h.LR_Name_2(), h.LR_Strasse(), (h.LR_Plz().trimmed() + QLatin1Char(' ') + h.LR_Ort().trimmed())})
        if (!s.trimmed().isEmpty())
            teile << s.trimmed();
    if (!teile.isEmpty())
        return teile.join(QStringLiteral(", "));
    // Without a billing address the account names the customer.
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(h.fKonto_ID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() + QLatin1Char(' ') + k.LKurztext().trimmed() : QString();
}

class TReFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zeilen")));
        if (!p)
            return false;
        auto* o = dynamic_cast<TRechnungsDruckOptionen*>(optionen);
        // A job of the mass mailing prints the documents of its messages.
        if (auto* job = dynamic_cast<TMassMessengerRechnungCustomPrintOptions*>(optionen))
            o = &job->Auftrag();
        Fuellen(*p, o ? Zeilen(*o) : std::vector<TReZeile> {});
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

std::vector<TReZeile> Zeilen(TEAOPHeaderEx& doc, const QString& beleg)
{
    doc.UpdateSummen();
    const TEAOPHeader& h = doc.GetRec();
    TReZeile kopf;
    kopf.beleg = beleg;
    Currency netto, mwst;
    QStringList proSatz;
    for (const TEAOPHeaderExSumme& s : doc.GetSummenList()) {
        netto += s.Netto;
        mwst += s.Mwst;
        proSatz << prozent(s.MwstProzent) + QStringLiteral(" MwSt von ") + betrag(s.Netto) + QStringLiteral(": ") + betrag(s.Mwst);
    }
    kopf.titel = titel(h, netto + mwst);
    kopf.nummer = h.LNummer().trimmed();
    kopf.datum = h.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    kopf.kunde = kunde(h);
    kopf.summeNetto = betrag(netto);
    kopf.summeMwst = betrag(mwst);
    kopf.summeBrutto = betrag(netto + mwst);
    kopf.mwstText = proSatz.join(QStringLiteral("; "));

    kopf.abschnitt = beleg + QStringLiteral("|0");

    std::vector<TReZeile> zeilen;
    // Rows printed on the current page of the document: a page break before any of them (or right
    // after another) has nothing to separate.
    int abschnitt = 0, gedruckt = 0;
    TEAOPBewegungExList& liste = doc.GetEAOPBewegungen();
    for (int i = 0; i < liste.GetCountAlive(); ++i) {
        TEAOPBewegungEx* b = liste.GetItemAlive(i);
        const TEAOPBewegung& r = b->GetRec();
        if (r.LEAOPBewegungArt_Nr() != oaRechnung)
            continue;
        TReZeile z = kopf;
        if (IstSeitenwechsel(*b)) {
            if (gedruckt > 0)
                ++abschnitt;
            gedruckt = 0;
            z.druckzeile = QStringLiteral("0");
        } else {
            ++gedruckt;
        }
        z.abschnitt = beleg + u'|' + QString::number(abschnitt);
        z.kopf = abschnitt == 0 ? QStringLiteral("1") : QStringLiteral("0");
        if (z.druckzeile == QLatin1String("0")) {
            // The break itself prints nothing, on any form.
        } else if (r.LTextZeile_Nr() != tzNein) {
            z.text = b->GetZusatztext_Druck_Unf().trimmed();
        } else {
            const QString b1 = r.LArtikel_Bez().trimmed(), b2 = r.LArtikel_Bez_2().trimmed();
            z.text = b1.isEmpty() ? b2 : b2.isEmpty() ? b1 : b1 + QLatin1Char(' ') + b2;
            const QString zusatz = b->GetZusatztext_Druck_Unf().trimmed();
            if (!zusatz.isEmpty())
                z.text += (z.text.isEmpty() ? QString() : QStringLiteral(" - ")) + zusatz;
            z.pos = r.fRechnungsPos == 0 ? QString() : QString::number(r.fRechnungsPos);
            z.menge = FormatCurr(QStringLiteral("#,##0.##"), Currency(r.fMenge));
            z.einzelpreis = betrag(b->GetNetto_Einzelpreis());
            z.mwstProzent = prozent(b->GetMwstProzent());
            z.netto = betrag(b->GetNetto_Gesamt());
        }
        zeilen.push_back(std::move(z));
    }
    if (zeilen.empty())
        zeilen.push_back(std::move(kopf));
    return zeilen;
}

void Fuellen(TObjectListPipeline& p, const std::vector<TReZeile>& zeilen)
{
    std::vector<QVariantList> daten;
    for (const TReZeile& z : zeilen)
        daten.push_back({z.beleg, z.abschnitt, z.kopf, z.druckzeile, z.titel, z.nummer, z.datum, z.kunde, z.pos, z.text, z.menge,
                         z.einzelpreis, z.mwstProzent, z.netto, z.summeNetto, z.summeMwst, z.summeBrutto, z.mwstText});
    p.SetList({QStringLiteral("Beleg"), QStringLiteral("Abschnitt"), QStringLiteral("Kopf"), QStringLiteral("Druckzeile"),
               QStringLiteral("Titel"), QStringLiteral("Nummer"), QStringLiteral("Datum"), QStringLiteral("Kunde"), QStringLiteral("Pos"),
               QStringLiteral("Text"), QStringLiteral("Menge"), QStringLiteral("Einzelpreis"), QStringLiteral("MwstProzent"),
               QStringLiteral("Netto"), QStringLiteral("SummeNetto"), QStringLiteral("SummeMwst"), QStringLiteral("SummeBrutto"),
               QStringLiteral("MwstText")},
              std::move(daten));
}

bool IstSeitenwechsel(TEAOPBewegungEx& zeile)
{
    return zeile.GetRec().LTextZeile_Nr() == tzJa && zeile.GetZusatztext_Druck_Unf().trimmed() == QLatin1String(kSeitenwechsel);
}

std::vector<TReZeile> Zeilen(TRechnungsDruckOptionen& o)
{
    std::vector<TReZeile> zeilen;
    TRechnungsListe& liste = o.OPListe();
    for (int i = 0; i < liste.Count(); ++i) {
        TRechnungsListItem* item = liste.Items(i);
        if (item->EAOPHeader_ID != 0) {
            // Deleted since it was collected: left out.
            TBaseEAOPHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(item->EAOPHeader_ID);
            h.GetPB()->Curr();
            if (h.GetPB()->status() != 0)
                continue;
        }
        TEAOPHeaderEx* doc = nullptr;
        o.TranslateInstance(nullptr, item, doc);
        if (!doc)
            continue;
        for (TReZeile& z : Zeilen(*doc, item->SortString))
            zeilen.push_back(std::move(z));
    }
    return zeilen;
}

void Installieren() { PipelineFabrikInstallieren<TReFabrik>(fabrik()); }
void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace RechnungDruck
