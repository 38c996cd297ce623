#include "app/balances/PostenRaten.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QScopeGuard>

namespace PostenRaten {

void Verteilen(std::vector<TRateZeile>& raten, Currency bezahlt, TDateTime bezug)
{
    std::vector<Currency> betraege;
    for (const TRateZeile& r : raten)
        betraege.push_back(r.Betrag);
    const std::vector<Currency> gedeckt = TRatenMgr::GedeckteTeile(betraege, bezahlt);
    for (size_t i = 0; i < raten.size(); ++i) {
        TRateZeile& r = raten[i];
        r.Bezahlt = gedeckt[i];
        r.Faellig = r.Datum.Value() <= bezug.Value() ? r.Betrag - r.Bezahlt : Currency();
    }
}

std::vector<TRateZeile> Laden(TOPHeader& op, TDateTime bezug)
{
    std::vector<TRateZeile> raten;
    TBaseRatenkonfigurationOP* konf = op.LRatenkonfiguration();
    TRatenkonfigurationOP plan;
    if (!konf || !LiesID(plan, konf->fID))
        return raten;
    // Without a date of its own the list's date counts, else today.
    if (bezug.Value() == 0.0)
        bezug = OPListeDatum;
    // Invoices and open sum both as they stood at the reference date: an invoice or credit booked
    // later moves neither the payments nor their spread. Without any date, all of them.
    Currency bezahlt;
    {
        const TDateTime vorher = OPListeDatum;
        const auto zurueck = qScopeGuard([vorher] { OPListeDatum = vorher; });
        OPListeDatum = bezug;
        const TbetragRec* offen = op.LSummeOffenAm();
        const Currency offenBetrag = offen ? offen->LBetragPrimaer() : Currency();
        const TbetragRec* rechnungen = bezug.Value() == 0.0 ? op.LSummeRechnungen() : op.LSummeRechnungenAm();
        bezahlt = (rechnungen ? rechnungen->LBetragPrimaer() : Currency()) - offenBetrag;
    }
    if (bezug.Value() == 0.0)
        bezug = TDateTime::Today();
    TRatenMgrRec mgr;
    mgr.Rechnungsdatum = op.LValuta();
    mgr.RechnungsNettotage = op.fNettotage;
    TBaseWaehrung w;
    mgr.Rechnungswaehrung = LiesID(w, op.fWaehrung_ID) ? w.LBezeichnung().trimmed() : QString();
    mgr.Rechnungsbetrag = op.LSummeRechnungenFuerRate();
    mgr.RefreshFromRec(plan);
    for (int i = 0; i < mgr.RatenListe.Count(); ++i) {
        const TRate* r = mgr.RatenListe.GetItem(i);
        raten.push_back({r->Datum, r->Betrag, {}, {}});
    }
    Verteilen(raten, bezahlt, bezug);
    return raten;
}

} // namespace PostenRaten
