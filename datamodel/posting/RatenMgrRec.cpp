/*
 * Moves instalment plans between the manager and its database records, both as templates and as
 * the plan of one open item. Loading an item's plan also checks the rows against the invoice
 * amount and adapts them when they no longer add up. Storing writes the settings into the plan
 * record and then the instalments as rows keyed by its id, which is why PlanSchreiben saves the
 * plan first. TRatenMgrRecOP derives the invoice sum and the paid instalments from an item's
 * movements, following transfers to the item on their other side.
 */
#include "datamodel/posting/RatenMgrRec.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <cmath>
#include <optional>
#include <set>

namespace {

// An amount in currency w, its other parts at the buying rate.
TbetragRec RatenMgrRecBetrag(const TWaehrungDaten* w, Currency betrag)
{
    TbetragRec b(w, Currency(), Currency(), Currency(), aeAutomatisch);
    double kurs = 0;
    b.SchreibeBetraege(w, nullptr, betrag, Currency(), kurs, true, TDateTime());
    return b;
}

int RatenMgrRecTag(TDateTime d) { return int(std::floor(d.Value())); }

// The settings both stored forms share, loaded (laden) or stored.
template <class R, class M>
void RatenMgrRecEinstellungen(M& m, R& r, bool laden)
{
// Each line pairs one setting with its field and serves both directions, so a setting added here
// is loaded as well as stored. The three instalment amounts are missing on purpose: templates and
// item plans keep them in different fields.
#define RATENMGRREC_FELD(mgr, feld)                                                                                    \
    if (laden)                                                                                                         \
        m.mgr = decltype(m.mgr)(r.feld);                                                                               \
    else                                                                                                               \
        r.feld = m.mgr;
    RATENMGRREC_FELD(AnzahlRaten, fAnzahlRaten)
    RATENMGRREC_FELD(AnzahlRatenIstVariabel, fAnzahlVariabel)
    RATENMGRREC_FELD(ErsteRateInProzent, fErsteRate_Prozent)
    RATENMGRREC_FELD(RateInProzent, fRate_Prozent)
    RATENMGRREC_FELD(LetzteRateInProzent, fLetzteRate_Prozent)
    RATENMGRREC_FELD(ErsteRateDatum_Rel, fErsteRateDatumRel)
    RATENMGRREC_FELD(RateAlleXMonate, fRateAlleXMonate)
    RATENMGRREC_FELD(RateAlleXTage, fRateAlleXTage)
    RATENMGRREC_FELD(ErsteRateIstRestbetrag, fRestbetragAmAnfang)
    RATENMGRREC_FELD(RateAmMonatsletzten, fRateAmMonatsletzten)
    RATENMGRREC_FELD(RateZurMonatsmitte, fRateZurMonatsmitte)
    RATENMGRREC_FELD(RatenManuell, fRatenManuell)
    RATENMGRREC_FELD(RundungsdiffAufteilen, fRundungsdiffAuft)
    RATENMGRREC_FELD(Zinssatz, fZinssatz)
#undef RATENMGRREC_FELD
    if (laden)
        m.Bezeichnung = r.LBezeichnung();
    else
        r.SBezeichnung(m.Bezeichnung);
}

// The kind of the other open item of a transfer movement; none when the movement is no transfer.
std::optional<TOPHeaderArt> RatenMgrRecUmbuchungsArt(const TBaseOPBewegung& bew)
{
    // The link between the two sides of a transfer is stored on one of them only, so it is
    // followed from either end: by the id bew holds, or by searching for the movement that points
    // to bew. A link whose target cannot be found counts as a transfer with an invoice; without
    // link and counterpart bew is no transfer.
    TBaseOPBewegung andere;
    andere.GetPB()->SetStatusFilter({4});
    if (bew.fUmbuchungs_OPBew_ID != 0)
        andere.SetKeyID(bew.fUmbuchungs_OPBew_ID);
    else
        andere.SetKeyRUmbuchungs_OP_Bewegung(bew.fID);
    andere.GetPB()->Curr();
    if (andere.GetPB()->status() != 0)
        return bew.fUmbuchungs_OPBew_ID != 0 ? std::optional<TOPHeaderArt>(opRechnung) : std::nullopt;
    TBaseOPHeader oph;
    oph.GetPB()->SetStatusFilter({4});
    oph.SetKeyID(andere.fOPHeader_ID);
    oph.GetPB()->Curr();
    return oph.GetPB()->status() == 0 ? oph.LArt_Nr() : opRechnung;
}

} // namespace

// ================================================================ template

void TRatenMgrRec::RefreshFromRec(TRatenkonfiguration& rec)
{
    RatenMgrRecEinstellungen(*this, rec, true);
    // Templates hold their amounts in the secondary currency, the one RestoreToRec writes them in.
    // ErsteRateDatumAktiv is not part of a template and keeps its value.
    ErsteRateBetrag = rec.fErsteRate_2;
    RateBetrag = rec.fRate_2;
    LetzteRateBetrag = rec.fLetzteRate_2;
    IstStammdaten = true;
}

void TRatenMgrRec::RestoreToRec(TRatenkonfiguration& rec)
{
    RatenMgrRecEinstellungen(*this, rec, false);
    // Without a client there is no currency to pass on, and the amounts are built with none.
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    RatenMgrRecBetrag(sek, ErsteRateBetrag).SaveToRecord(rec, QString(), QStringLiteral("ErsteRate"));
    RatenMgrRecBetrag(sek, RateBetrag).SaveToRecord(rec, QString(), QStringLiteral("Rate"));
    RatenMgrRecBetrag(sek, LetzteRateBetrag).SaveToRecord(rec, QString(), QStringLiteral("LetzteRate"));
}

// ================================================================ plan of an open item

bool TRatenMgrRec::RefreshFromRec(TRatenkonfigurationOP& rec)
{
    RatenMgrRecEinstellungen(*this, rec, true);
    ErsteRateDatumAktiv = rec.fErsteRateDatumAktiv;
    ErsteRateBetrag = rec.fErsteRate_Fremd;
    RateBetrag = rec.fRate_Fremd;
    LetzteRateBetrag = rec.fLetzteRate_Fremd;
    IstStammdaten = false;

    RatenListe.Clear();
    Currency summe;
    TRatenkonfOPDetail zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    // Starts at the lowest position, so the list gets the stored order, and ends at the first row
    // of another plan.
    zeile.SetKeySortierung(rec.fID, 0);
    for (zeile.GetPB()->Get(9); zeile.GetPB()->status() == 0 && zeile.fRatenOP_ID == rec.fID; zeile.GetPB()->Next()) {
        TRate* r = RatenListe.Add();
        RefreshRateFromRec(*r, zeile);
        summe += r->Betrag;
    }
    if (summe == Rechnungsbetrag)
        return true;
    // Example: three rows of 100 and an invoice now at 330. A plan kept by hand gets 130 in its
    // last instalment; a computed one without amounts of its own is split anew into 110 each.
    if (RatenManuell)
        UpdateLetzteRateSumme0();
    else
        NeuBerechnen();
    return false;
}

void TRatenMgrRec::RestoreToRec(TRatenkonfigurationOP& rec)
{
    RatenMgrRecEinstellungen(*this, rec, false);
    rec.fErsteRateDatumAktiv = ErsteRateDatumAktiv;
    std::optional<TWaehrungDaten> w;
    TWaehrung weh;
    weh.GetPB()->SetStatusFilter({4});
    // The currency is looked up by its name. If that is not found, the amounts are built without a
    // currency.
    weh.SetKeyWaehrung(Rechnungswaehrung);
    weh.GetPB()->Curr();
    if (weh.GetPB()->status() == 0)
        w = weh.Daten();
    const TWaehrungDaten* ziel = w ? &*w : nullptr;
    const QString waehrung = QStringLiteral("Waehrung");
    RatenMgrRecBetrag(ziel, ErsteRateBetrag).SaveToRecord(rec, waehrung, QStringLiteral("ErsteRate"));
    RatenMgrRecBetrag(ziel, RateBetrag).SaveToRecord(rec, waehrung, QStringLiteral("Rate"));
    RatenMgrRecBetrag(ziel, LetzteRateBetrag).SaveToRecord(rec, waehrung, QStringLiteral("LetzteRate"));
}

void TRatenMgrRec::RefreshRateFromRec(TRate& rate, TRatenkonfOPDetail& rec)
{
    rate.Betrag = rec.LRate_Primaer();
    rate.Datum = rec.LDatum();
    rate.Mahnstufe = rec.fMahnstufe;
    rate.Fixiert = rec.fFixiert;
}

// rec must already carry its currency, because the amount is converted with it, and rate must sit
// in a list, because its position becomes the sort number.
void TRatenMgrRec::RestoreRateToRec(const TRate& rate, TRatenkonfOPDetail& rec)
{
    std::optional<TWaehrungDaten> w;
    if (TWaehrung* weh = rec.LWaehrung_1())
        w = weh->Daten();
    RatenMgrRecBetrag(w ? &*w : nullptr, rate.Betrag).SaveToRecord(rec, QStringLiteral("Waehrung"), QStringLiteral("Rate"));
    rec.SDatum(rate.Datum);
    rec.fMahnstufe = int16_t(rate.Mahnstufe);
    rec.fSortierung = rate.Nummer();
    rec.fFixiert = rate.Fixiert;
}

// Brings the stored rows in line with the list by position: row i + 1 is reused, changed or
// inserted, and surplus rows are removed. rec must already have its id.
void TRatenMgrRec::RestoreAllRatenToRec(TRatenkonfigurationOP& rec)
{
    // The rows are unique per due date: a plan with two instalments on one day cannot be stored,
    // and is refused before any row changes.
    std::set<int> tage;
    for (int i = 0; i < RatenListe.Count(); ++i)
        if (!tage.insert(RatenMgrRecTag(RatenListe.GetItem(i)->Datum)).second)
            throw Exception(QStringLiteral("Datum ") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), RatenListe.GetItem(i)->Datum)
                            + QStringLiteral(" doppelt!"));

    // Rows moved to a placeholder date must never stay behind: the whole pass or none of it.
    auto schreiben = [&] {
        // Ids of the rows that already have their final date in this pass; they must not be moved
        // aside again.
        std::set<int32_t> geschrieben;
        for (int i = 0; i < RatenListe.Count(); ++i) {
            const TRate* rate = RatenListe.GetItem(i);
            TRatenkonfOPDetail zeile;
            zeile.GetPB()->SetStatusFilter({4});
            // Rows are matched by position, not by date, so a shifted plan changes its rows
            // instead of replacing them.
            zeile.SetKeySortierung(rec.fID, i + 1);
            zeile.GetPB()->Curr();
            const bool vorhanden = zeile.GetPB()->status() == 0;
            if (!vorhanden) {
                zeile.Init();
                zeile.fRatenOP_ID = rec.fID;
                // Needed before RestoreRateToRec, which reads the currency from the row.
                zeile.fWaehrung_1_ID = rec.fWaehrung_1_ID;
                zeile.fWaehrung_Auto_ID = rec.fWaehrung_Auto_ID;
            }

            // Another row of this plan may still hold the due date wanted here. Example: rows on 1
            // March and 1 April become 1 April and 1 May. Writing position 1 meets row 2 on 1
            // April, so row 2 first moves to a placeholder day, and position 2 then gives it 1
            // May.
            TBaseRatenkonfOPDetail imWeg;
            imWeg.GetPB()->SetStatusFilter({4});
            imWeg.SetKeyDatum(rate->Datum, rec.fID);
            imWeg.GetPB()->Curr();
            if (imWeg.GetPB()->status() == 0 && (!vorhanden || imWeg.fID != zeile.fID) && !geschrieben.count(imWeg.fID)) {
                // The position serves as placeholder day, so two rows moved aside in one pass do
                // not collide. Each gets its real date when its own position is reached, or is
                // removed as surplus.
                imWeg.SDatum(TDateTime(double(i)));
                imWeg.GetPB()->Update();
            }

            // A copy of the state before, so that an unchanged row is not written again.
            TRatenkonfOPDetail vorher;
            vorher.CopyDataFrom(&zeile);
            RestoreRateToRec(*rate, zeile);
            if (!vorhanden)
                zeile.GetPB()->Insert();
            else if (!zeile.Equals(&vorher))
                zeile.GetPB()->Update();
            geschrieben.insert(zeile.fID);
        }

        // Removes what a longer earlier plan left behind. The search starts afresh after each
        // removal rather than stepping on from a row that is gone.
        TRatenkonfOPDetail rest;
        rest.GetPB()->SetStatusFilter({4, 9});
        rest.SetKeySortierung(rec.fID, RatenListe.Count() + 1);
        for (rest.GetPB()->Get(9); rest.GetPB()->status() == 0 && rest.fRatenOP_ID == rec.fID;) {
            rest.GetPB()->Remove();
            rest.SetKeySortierung(rec.fID, RatenListe.Count() + 1);
            rest.GetPB()->Get(9);
        }
    };
    // Joins a transaction that is already running, so the rows stand or fall with the caller's
    // changes; otherwise the pass gets one of its own.
    if (TransactionActive())
        schreiben();
    else
        RunInTransaction(schreiben);
}

// ================================================================ manager of an open item

TRatenMgrRecOP::TRatenMgrRecOP() = default;
// Defined here because destroying fOP needs the complete TOPHeader type.
TRatenMgrRecOP::~TRatenMgrRecOP() = default;

void TRatenMgrRecOP::SOP(TOPHeader* value)
{
    if (!value) {
        fOP.reset();
        return;
    }
    if (!fOP)
        fOP = std::make_unique<TOPHeader>();
    // Works on a copy: later changes to value are not seen until SOP is called again.
    fOP->CopyDataFrom(value);
}

// Collects the item's booked settlements as fixed instalments, one per document date. The list is
// not emptied first, so a second call would add the same amounts again.
void TRatenMgrRecOP::BezahlteToListe()
{
    if (!fOP)
        return;
    for (TOPBewegung* b = fOP->LOP_Bewegungen_Datum(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == fOP->fID;
         b->GetPB()->Next()) {
        if (b->LOP_Bearbeitung_Nr() != opAusgleich || b->LZahlungsstatus_Nr() != zsGebucht)
            continue;
        const auto art = RatenMgrRecUmbuchungsArt(*b);
        // A transfer counts as paid only when its other side is a payment item; one to or from an
        // invoice changes the debt instead.
        if (art && *art != opZahlung)
            continue;
        TRate* bezahlt = nullptr;
        // Payments of one date are merged, since a stored plan allows one instalment per day.
        for (int i = 0; i < BezahltListe.Count() && !bezahlt; ++i)
            if (BezahltListe.GetItem(i)->Fixiert && BezahltListe.GetItem(i)->Datum.Value() == b->LBelegdatum().Value())
                bezahlt = BezahltListe.GetItem(i);
        if (!bezahlt) {
            bezahlt = BezahltListe.Add();
            bezahlt->Datum = b->LBelegdatum();
            bezahlt->Fixiert = true;
        }
        // The sign is turned: movements of -100 and -50 on one date become a paid instalment of
        // 150.
        bezahlt->Betrag -= b->LBetrag_Inland();
    }
}

// The amount the plan has to cover. Settlements are left out; transfers count unless their other
// side is a payment item. Example: an invoice of 1000, a transfer of 200 from another invoice and
// a payment of -300 give 1200.
Currency TRatenMgrRecOP::RechnungsSummeFuerRate(TOPHeader& OPH)
{
    Currency summe;
    bool umbuchung = false;
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(OPH.fID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == OPH.fID; b.GetPB()->Next()) {
        const auto art = RatenMgrRecUmbuchungsArt(b);
        umbuchung = umbuchung || art.has_value();
        const bool ausgleich = art ? *art == opZahlung : b.LOP_Bearbeitung_Nr() == opAusgleich;
        if (!ausgleich)
            summe += b.LBetrag_Primaer();
    }
    // The sum from the movements is used only when a transfer is among them; otherwise the item's
    // own invoice total applies.
    if (umbuchung)
        return summe;
    const TbetragRec* rechnungen = OPH.LSummeRechnungen();
    return rechnungen ? rechnungen->LBetragPrimaer() : Currency();
}

// Creates or overwrites the plan of op from vorlage and returns whether there was one before. The
// work is done on a copy, so the template stays unchanged, and date, net days, currency and amount
// come from the item.
bool TRatenMgrRecOP::PlanSchreiben(TOPHeader& op, const TRatenMgr& vorlage)
{
    TRatenkonfigurationOP plan;
    plan.GetPB()->SetStatusFilter({4, 9});
    plan.SetKeyROP_Header(op.fID);
    plan.GetPB()->Get(9);
    const bool da = plan.GetPB()->status() == 0 && plan.fOPHeader_ID == op.fID;
    TRatenMgrRec mgr;
    vorlage.AssignTo(mgr);
    mgr.Rechnungsdatum = op.LOP_Datum();
    mgr.RechnungsNettotage = op.fNettotage;
    TWaehrung weh;
    weh.GetPB()->SetStatusFilter({4, 9});
    weh.SetKeyID(op.fWaehrung_ID);
    weh.GetPB()->Curr();
    mgr.Rechnungswaehrung = weh.GetPB()->status() == 0 ? weh.LBezeichnung().trimmed() : QString();
    // Dropped before the sum is taken, so that it does not rest on values cached earlier.
    op.ClearCache();
    // The plan covers whole cents.
    mgr.Rechnungsbetrag = CurrencyFromRaw128(DivRoundHalfEven(RechnungsSummeFuerRate(op).Raw(), 100) * 100);
    // Comes after date and amount are set, since both ways of adapting the plan use them. A plan
    // kept by hand retains its instalments and only the last one changes.
    if (mgr.RatenManuell)
        mgr.UpdateLetzteRateSumme0();
    else
        mgr.NeuBerechnen();
    if (!da)
        plan.Init();
    plan.SOP_Header(&op);
    mgr.RestoreToRec(plan);
    if (da)
        plan.GetPB()->Update();
    else
        plan.GetPB()->Insert();
    // The rows refer to the plan by its id, so a new plan has to be inserted before them.
    mgr.RestoreAllRatenToRec(plan);
    return da;
}
