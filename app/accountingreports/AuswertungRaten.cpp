/*
 * Lists the instalments due in a date range, one row each, with item number, account and whether
 * payments already cover it. The factory's callback takes the overview set through
 * AktRatenuebersicht and asks it for its rows. Zeilen walks the instalments by date and gets the
 * item, account and covered date of each one's plan from planLesen.
 */
#include "app/accountingreports/AuswertungRaten.h"

#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/balances/BilanzHilfen.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"

#include "base/records/SSMkAccPB.h"

#include <limits>
#include <map>

namespace Auswertung {

using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

namespace {

// What the overview needs of one instalment plan: its item and the date up to which the item's
// payments cover the plan.
struct TPlan {
    bool gefunden = false;
    TKontoart kontoart = kaKundenkonto;
    bool opBezahlt = false;
    QString opNummer, ktonr;
    TDateTime gedecktBis;
};

// Both early returns leave gefunden false, and the caller then drops the plan's instalments. A
// missing account only leaves ktonr empty.
TPlan planLesen(int32_t ratenOPID)
{
    TPlan p;
    TRatenkonfigurationOP r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(ratenOPID);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return p;
    TOPHeader* op = r.LOP_Header();
    if (!op || op->GetPB()->status() != 0)
        return p;
    p.gefunden = true;
    p.kontoart = op->LKontoart_Nr();
    p.opBezahlt = bool(op->fBezahlt);
    p.opNummer = op->LOP_Nummer().trimmed();
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(op->fKonto_ID);
    k.GetPB()->Curr();
    p.ktonr = k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
    // The plan as the instalment calculator builds it, and what the item's payments cover of it.
    TRatenMgrRecOP m;
    m.SOP(op);
    m.Rechnungsdatum = op->LValuta();
    m.RechnungsNettotage = op->fNettotage;
    // Rounds the raw amount to a multiple of 100, ties to even: 1234550 and 1234650 both become
    // 1234600.
    m.Rechnungsbetrag = CurrencyFromRaw128(DivRoundHalfEven(TRatenMgrRecOP::RechnungsSummeFuerRate(*op).Raw(), 100) * 100);
    m.RefreshFromRec(r);
    m.BezahlteToListe();
    Currency bezahlt;
    for (int i = 0; i < m.BezahltListe.Count(); ++i)
        bezahlt += m.BezahltListe.GetItem(i)->Betrag;
    p.gedecktBis = m.ValutaDatumZu(bezahlt);
    return p;
}

} // namespace

std::vector<QVariantList> TRatenuebersicht::Zeilen() const
{
    // A missing end leaves the range open on that side; ends given in reverse order are swapped.
    QDate a = VonDatum.isValid() ? VonDatum : QDate(1, 1, 1), b = BisDatum.isValid() ? BisDatum : QDate(9999, 12, 31);
    if (b < a)
        std::swap(a, b);
    std::map<int32_t, TPlan> plaene;
    std::vector<QVariantList> zeilen;
    TRatenkonfOPDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    // The lowest possible second key part starts the walk before every instalment of the first
    // day.
    d.SetKeyDatum(Tdt(a), std::numeric_limits<int32_t>::min());
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && Qd(d.LDatum()) <= b; d.GetPB()->Next()) {
        // Each plan is computed once per call; one that was not found is kept too, so it isn't
        // read again.
        auto it = plaene.find(d.fRatenOP_ID);
        if (it == plaene.end())
            it = plaene.emplace(int32_t(d.fRatenOP_ID), planLesen(d.fRatenOP_ID)).first;
        const TPlan& p = it->second;
        if (!p.gefunden || (p.kontoart == kaLieferantenkonto && !Lieferanten) || (p.kontoart == kaKundenkonto && !Kunden))
            continue;
        // The comparison is strict: with gedecktBis at 1 March, the instalment of 1 February gets
        // "J", that of 1 March "N".
        const bool bezahlt = d.LDatum().Value() < p.gedecktBis.Value();
        if (NurOffeneRaten && (bezahlt || p.opBezahlt))
            continue;
        zeilen.push_back({Qd(d.LDatum()).toString(QStringLiteral("dd.MM.yyyy")), p.opNummer, p.ktonr, d.LRate_Primaer().ToDouble(),
                          bezahlt ? QStringLiteral("J") : QStringLiteral("N")});
    }
    return zeilen;
}

// Returns a reference so that callers can set the pointer; it owns nothing, so the overview must
// outlive its use here.
const TRatenuebersicht*& AktRatenuebersicht()
{
    static const TRatenuebersicht* r = nullptr;
    return r;
}

std::shared_ptr<IPipelineFactory> RatenuebersichtFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik =
        ZeilenFabrik({uint16_t(kRatenuebersicht)}, QStringLiteral("Rate"), [](TObject*, QStringList& felder, std::vector<QVariantList>& zeilen) {
            // Looked up on each call, not captured, because the factory is made only once.
            const TRatenuebersicht* r = AktRatenuebersicht();
            if (!r)
                return false;
            // The names must stay in the order in which Zeilen fills its columns.
            felder = {QStringLiteral("Datum"), QStringLiteral("OP_Nummer"), QStringLiteral("Konto"), QStringLiteral("Rate"),
                      QStringLiteral("Bezahlt")};
            zeilen = r->Zeilen();
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
