#include "app/balances/PostenRaten.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/LiesID.h"

namespace PostenRaten {

void Verteilen(std::vector<TRateZeile>& raten, Currency bezahlt, TDateTime bezug)
{
    Currency rest = bezahlt;
    for (TRateZeile& r : raten) {
        r.Bezahlt = Currency();
        if (rest != Currency()) {
            r.Bezahlt = r.Betrag;
            rest -= r.Betrag;
            // The payments end inside this instalment: it is paid only in part.
            if ((r.Betrag > Currency() && rest < Currency()) || (r.Betrag < Currency() && rest > Currency())) {
                r.Bezahlt = r.Betrag + rest;
                rest = Currency();
            }
        }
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
    // The open sum at another date drops the item's cached sums: take each amount at once.
    const TbetragRec* offen = op.CalcSummeOffenAm(bezug);
    const Currency offenBetrag = offen ? offen->LBetragPrimaer() : Currency();
    const TbetragRec* rechnungen = op.LSummeRechnungen();
    const Currency bezahlt = (rechnungen ? rechnungen->LBetragPrimaer() : Currency()) - offenBetrag;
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
