// The parts of an open item that reach beyond its own movements: the share of another item met
// through a rebooking, the movements for printing, the open amount by instalments, and removing
// the journal lines behind its cash-basis rows.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichCache.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Cut-off comparisons work on whole days, so a movement from the afternoon of the cut-off day
// still counts.
double opkTag(TDateTime d) { return std::floor(d.Value()); }

// Reads the amounts through the field name stems; kettenAnteil writes the scaled ones back with
// the same two names.
TbetragRec opkBetrag(TBaseOPBewegung& b)
{
    TbetragRec r;
    r.ReadFromRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    return r;
}

// With ersetzen the sum starts afresh from b, whatever it held before. A null b changes nothing,
// even then.
void opkDazu(std::unique_ptr<TbetragRec>& summe, const TbetragRec* b, bool ersetzen)
{
    if (!b)
        return;
    if (!summe || ersetzen)
        summe = b->CreateCopy();
    else
        summe->Addition(b);
}

// The movement rebooked from movement id (none: none was).
bool opkUmgebucht(int32_t id, TBaseOPBewegung& kopie)
{
    kopie.GetPB()->SetStatusFilter({4, 9});
    kopie.SetKeyRUmbuchungs_OP_Bewegung(id);
    kopie.GetPB()->Get(9);
    // The read can end on a record with another key value, so the status alone does not prove a
    // match.
    return kopie.GetPB()->status() == 0 && int32_t(kopie.fUmbuchungs_OPBew_ID) == id;
}

} // namespace

void TOPBerechnungItem::SUmbuchungs_OPB(TBaseOPBewegung* value) { OPAusgleichKopie(fUmbuchungs_OPB, value); }

// Decides whether a movement belongs to the item when rebookings are left out. Most kinds are
// decided by their own fields; a discount or special payment shares the fate of the payment with
// the same booking-process number.
bool TOPBerechnungItem::zaehltOhneUmbuchung(TOPBewegung& b)
{
    const TBuchvorgang bv = b.LBuchvorgang_Nr();
    const TZahlungstatus st = b.LZahlungsstatus_Nr();
    if (bv == bvKursdifferenz || bv == bvUeberzahlung || st == zsVorschlag || st == zsInaktiv)
        return false;
    if (bv != bvSkonto && bv != bvSonderZahlung)
        return true;
    // A discount follows its payment: when that payment went to or came from another item, the
    // other item holds the discount's share.
    TBaseOPBewegung zahlung;
    zahlung.GetPB()->SetStatusFilter({4, 9});
    bool gefunden = false;
    // A regular payment is looked for first, and the kind without payment is tried if there is
    // none.
    for (const TBuchvorgang art : {bvZahlung, bvOhneZahlung}) {
        zahlung.SetKeyFindItBuchvorgang(b.fFindIt, art);
        zahlung.GetPB()->Curr();
        if ((gefunden = zahlung.GetPB()->status() == 0))
            break;
    }
    // With no payment behind it there is no rebooking to follow, so the movement counts here.
    if (!gefunden)
        return true;
    TBaseOPBewegung kopie;
    // Two directions are tested, each under its own flag: the payment itself carries a reference
    // to a rebooked movement, or another movement refers to the payment.
    if (FOhneUmbuchung && zahlung.fUmbuchungs_OPBew_ID != 0)
        return false;
    if (FOhneUmgebucht && opkUmgebucht(zahlung.fID, kopie))
        return false;
    return true;
}

// Adds the share that another item holds in this one because of the rebooking umb. The other item
// is calculated in teil, its movements are scaled to the rebooked amount and counted here under
// new numbers, and its tax rows are taken over. With eingebucht set, teil runs on this item's own
// header, otherwise on the header umb points to. If that header cannot be read, nothing is added.
void TOPBerechnungItem::kettenAnteil(bool eingebucht, TOPBewegung& umb, bool nurSummen)
{
    TOPHeader* oph = LOPHeader();
    TOPHeader ziel;
    if (!eingebucht && !OPLiesID(ziel, umb.fOPHeader_ID))
        return;
    // The other item as far as it is its own: it follows no chains and leaves out what was
    // rebooked into it.
    TOPBerechnungItem teil;
    // The cut-off date is passed on before the calculation so that both items are seen as of the
    // same day.
    teil.SetOPAm(LOPAm());
    teil.FOhneUmgebucht = true;
    teil.fMitUmgebucht_fuerDruck = eingebucht;
    teil.SOPHeader(eingebucht ? oph : &ziel);
    teil.SUmbuchungs_OPB(&umb);
    teil.StarteBerechnung(nurSummen, false);

    std::vector<std::unique_ptr<TOPBewegung>> gesammelt;
    Currency summe;
    for (const auto& z : teil.fOPZeileListe)
        for (TOPBewegung* m : {z->LOPBew(), z->LOPBewKursdif()})
            if (m && m->LBetrag_Primaer() != Currency()) {
                summe += m->LBetrag_Primaer();
                // Scaling and renumbering work on copies, which leaves the rows of teil as they
                // were calculated.
                auto kopie = std::make_unique<TOPBewegung>();
                m->AssignTo(kopie.get());
                gesammelt.push_back(std::move(kopie));
            }
    const Currency umbPri = umb.LBetrag_Primaer();
    // The sign is turned so that the scaled movements add up to the negative of umb. Example: umb
    // of -60 against movements of 200 and 100 gives 0.2, hence 40 and 20. A sum of zero yields
    // factor 0 instead of a division by zero.
    const double f = summe == Currency() ? 0.0 : -(umbPri.ToDouble() / summe.ToDouble());
    // Scaled to the rebooked amount; the cents rounding leaves go to the movements in proportion,
    // the first one taking what is left, so that they add up to it exactly.
    TbetragRec rest = opkBetrag(umb);
    // Starts at the target total and loses every scaled amount, so what remains is the rounding
    // difference. Example: -100 spread over three movements of 50 gives 33.33 each and leaves
    // 0.01.
    rest.Multiplikation(-1.0, false);
    std::vector<TbetragRec> skaliert;
    for (auto& m : gesammelt) {
        TbetragRec a = opkBetrag(*m);
        a.Multiplikation(f, true);
        rest.Subtraktion(&a);
        skaliert.push_back(a);
    }
    // Without movements the index arithmetic below would wrap around, and a rebooked amount of
    // zero cannot be divided by.
    if (!gesammelt.empty() && !rest.CompareAllZero() && umbPri != Currency()) {
        const TbetragRec gesamtRest = rest;
        // Counts down to 1 and leaves out index 0, which takes the remainder afterwards; with a
        // single movement the loop does not run.
        for (size_t i = skaliert.size() - 1; i >= 1; --i) {
            // The share is taken from the full difference, not from the shrinking rest, so it does
            // not depend on the order. In the example 0.01 * 0.3333 rounds to nothing, and the
            // first movement becomes 33.34.
            TbetragRec anteil = gesamtRest;
            anteil.Multiplikation(std::fabs(skaliert[i].LBetragPrimaer().ToDouble() / umbPri.ToDouble()), true);
            skaliert[i].Addition(&anteil);
            rest.Subtraktion(&anteil);
        }
        skaliert[0].Addition(&rest);
    }
    // New booking-process numbers below every number the item uses so far.
    int32_t naechste = 0;
    // The search starts at 0, so the new numbers are negative in any case. Example: numbers 12 and
    // -3 in use make -4 the first new one; with positive numbers alone it is -1.
    for (const auto& z : fOPZeileListe)
        naechste = std::min(naechste, z->LFindIt());
    --naechste;
    std::map<int32_t, int32_t> nummern;
    // Stays 0 when the source item or its origin movement is not found; the movements are then
    // left without a reference.
    int32_t ursprungID = 0;
    if (eingebucht) {
        TOPHeader quelle;
        if (OPLiesID(quelle, umb.fOPHeader_ID)) {
            TOPBerechnungItem u;
            u.SOPHeader(&quelle);
            if (TOPBewegung* e = u.LEntstehung())
                ursprungID = e->fID;
        }
    }
    // A cut-off date of 0 means that there is none.
    const bool mitAm = LOPAm().Value() != 0.0;
    for (size_t i = 0; i < gesammelt.size(); ++i) {
        TOPBewegung& m = *gesammelt[i];
        skaliert[i].SaveToRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        const int32_t alt = m.fFindIt;
        // Movements that shared a number before share the new one too, so a payment stays together
        // with what belongs to it. Old numbers 7, 7 and 9 become -4, -4 and -5.
        auto it = nummern.find(alt);
        if (it == nummern.end())
            it = nummern.emplace(alt, naechste--).first;
        m.fFindIt = it->second;
        // Movements that already name a rebooking keep it. The others get the origin's id, by
        // which druckListeAufbauen later merges them into one entry.
        if (eingebucht && m.fUmbuchungs_OPBew_ID == 0)
            m.fUmbuchungs_OPBew_ID = ursprungID;
        // Amount, number and reference have to be in place before the movement is counted.
        bewegungZaehlen(m, mitAm);
    }

    // Its cash-basis rows as they are, its on-account rows at the rebooked share.
    for (auto& z : teil.fVereinnahmtZeilenListe) {
        // Tested before the row is appended: the first row of the list replaces the remaining
        // sums, later ones add to them.
        const bool erste = fVereinnahmtZeilenListe.empty();
        opkDazu(fRestMwstBetragVereinnahmt, z->LBetrag(), erste);
        opkDazu(fRestBasisbetragVereinnahmt, z->LBasisBetrag(), erste);
        fVereinnahmtZeilenListe.push_back(std::move(z));
    }
    // The moved rows left null pointers behind, which must not stay in the list.
    teil.fVereinnahmtZeilenListe.clear();
    FVereinnahmtKBListe.insert(FVereinnahmtKBListe.end(), teil.FVereinnahmtKBListe.begin(), teil.FVereinnahmtKBListe.end());
    FVereinnahmtUstSteuerSumme->Addition(teil.FVereinnahmtUstSteuerSumme.get());
    FVereinnahmtUstBasisSumme->Addition(teil.FVereinnahmtUstBasisSumme.get());
    // On-account rows are wanted when this item is an on-account payment and the other header has
    // such bookings, or when a cut-off date is set and teil found some.
    const bool akonto = (FistAkontoZahlung && cache().HatAkontoBuchungen(umb.fOPHeader_ID))
        || (mitAm && !teil.fAkontoZeilen.empty());
    if (akonto)
        for (auto& z : teil.fAkontoZeilen) {
            // The amounts are scaled on local copies and then set on the row, so that the row and
            // the remaining sums receive the same figures.
            TbetragRec steuer(*z->LBetrag()), basis(*z->LBasisBetrag());
            steuer.Multiplikation(f, true);
            basis.Multiplikation(f, true);
            z->SBetrag(&steuer);
            z->SBasisBetrag(&basis);
            const bool erste = fAkontoZeilen.empty();
            opkDazu(fRestMwstBetrag, &steuer, erste);
            opkDazu(fRestBasisbetrag, &basis, erste);
            const TKontoBewegung* kb = z->LSollKB();
            // A row dated after the cut-off day is still taken into the list and the remaining
            // sums, but not into the tax totals. A row without a debit movement counts as being in
            // time.
            if (!mitAm || !kb || opkTag(kb->LBelegdatum()) <= opkTag(LOPAm())) {
                FAkontoUstSteuerSumme->Addition(&steuer);
                FAkontoUstBasisSumme->Addition(&basis);
            }
            fAkontoZeilen.push_back(std::move(z));
        }
    // Keeps the list of involved items free of 0 and of duplicates while preserving the order in
    // which they were met.
    auto merke = [this](int32_t id) {
        if (id != 0 && std::find(FUsedOPHeaderIDList.begin(), FUsedOPHeaderIDList.end(), id) == FUsedOPHeaderIDList.end())
            FUsedOPHeaderIDList.push_back(id);
    };
    for (int32_t id : teil.FUsedOPHeaderIDList)
        merke(id);
    if (eingebucht)
        merke(umb.fOPHeader_ID);
}

// Rebuilds the print list from the current rows. It holds copies, so adding up amounts for
// printing does not touch the rows themselves.
void TOPBerechnungItem::druckListeAufbauen()
{
    FOPBewListe_Druck.Clear();
    const bool mitAm = LOPAm().Value() != 0.0;
    auto kopie = [this](TOPBewegung& m) {
        auto k = std::make_unique<TOPBewegung>();
        m.AssignTo(k.get());
        FOPBewListe_Druck.Add(std::move(k));
    };
    for (const auto& z : fOPZeileListe) {
        if (TOPBewegung* m = z->LOPBew()) {
            bool vereint = false;
            // Just the last five print entries are searched for the same origin; an older one does
            // not take the movement. With a cut-off date, a movement after that day gets an entry
            // of its own.
            if (m->fUmbuchungs_OPBew_ID != 0 && (!mitAm || opkTag(m->LBelegdatum()) <= opkTag(LOPAm()))) {
                // Taken over from one item: its movements show as one entry of that origin.
                for (int i = FOPBewListe_Druck.Count() - 1; i >= 0 && i >= FOPBewListe_Druck.Count() - 5 && !vereint; --i) {
                    TOPBewegung& e = *FOPBewListe_Druck.Items(i);
                    if (e.fUmbuchungs_OPBew_ID != m->fUmbuchungs_OPBew_ID)
                        continue;
                    // All three amount fields are added together; the other fields of the entry
                    // remain those of its first movement.
                    e.fBetrag = Currency(e.fBetrag) + Currency(m->fBetrag);
                    e.fBetrag_Fremd = Currency(e.fBetrag_Fremd) + Currency(m->fBetrag_Fremd);
                    e.fBetrag_Euro = Currency(e.fBetrag_Euro) + Currency(m->fBetrag_Euro);
                    vereint = true;
                }
            }
            if (!vereint)
                kopie(*m);
        }
        // Discounts and exchange-rate differences are listed as entries of their own and are not
        // merged at this point.
        if (TOPBewegung* s = z->LOPBewSkonto())
            kopie(*s);
        if (TOPBewegung* k = z->LOPBewKursdif())
            kopie(*k);
    }
}

// Works out the open amount from the instalments due by a reference date instead of the whole
// invoice. Payments and reductions carry a negative sign and form the starting sums, to which the
// instalment amount is added: -300 and -10 with 400 due leave 90 open.
void TOPBerechnungItem::rateOffenBerechnen()
{
    TOPHeader* oph = LOPHeader();
    // Adds on a copy, since the payment sums are needed unchanged for the value dates at the end.
    auto zahlungen = [](const std::unique_ptr<TbetragRec>& z, const std::unique_ptr<TbetragRec>& n) {
        auto r = z->CreateCopy();
        r->Addition(n.get());
        return r;
    };
    FSummeOffen = zahlungen(FSummeZahlungen, FSummeNachlaesse);
    FSummeOffenAm = zahlungen(FSummeZahlungenAm, FSummeNachlaesseAm);
    FVSummeOffen = zahlungen(FVSummeZahlungen, FVSummeNachlaesse);
    fSichten.clear();

    TBaseRatenkonfigurationOP* konf = oph->LRatenkonfiguration();
    TRatenkonfigurationOP plan;
    // Without a readable instalment plan the open sums stay at payments plus reductions, and the
    // value dates are not touched.
    if (!konf || !OPLiesID(plan, konf->fID))
        return;
    TRatenMgrRec mgr;
    mgr.Rechnungsdatum = oph->LValuta();
    mgr.RechnungsNettotage = oph->fNettotage;
    mgr.Rechnungswaehrung = fWaehrung ? fWaehrung->Bezeichnung : QString();
    mgr.Rechnungsbetrag = FSummeRechnungen->LBetragPrimaer();
    mgr.RefreshFromRec(plan);

    // The reference date is the one set on the item, failing that the voucher date of the
    // settlement, and failing that today.
    TDateTime stichtag = FDatumFuerRateOffen;
    if (stichtag.Value() == 0.0 && FOPZusammenfuehrung)
        stichtag = FOPZusammenfuehrung->LBelegDatum();
    if (stichtag.Value() == 0.0)
        stichtag = TDateTime::Today();
    int32_t toleranz = 0;
    if ((FOPZusammenfuehrung && FOPZusammenfuehrung->LUseRateFuerSummeOffen()) || FMitToleranzFuerRateOffen) {
        // The days before the net due date that the partner's dunning kind tolerates.
        TBaseKonto konto;
        // Stays 0 when the account is neither a supplier's nor a customer's, or when the partner
        // cannot be read.
        int32_t mahnart = 0;
        if (OPLiesID(konto, oph->fKonto_ID)) {
            if (konto.LKontoart_Nr() == kaLieferantenkonto) {
                TBaseLieferant l;
                if (OPLiesID(l, konto.fLieferant_Adresse_ID))
                    mahnart = l.fMahnart_ID;
            } else if (konto.LKontoart_Nr() == kaKundenkonto) {
                TBaseKunde k;
                if (OPLiesID(k, konto.fKunde_Adresse_ID))
                    mahnart = k.fMahnart_ID;
            }
        }
        TBaseMahnart m;
        // If the dunning kind cannot be read, the tolerance remains 0 days.
        if (OPLiesID(m, mahnart))
            toleranz = m.fToleranz_Vor_Netto;
    }
    const Currency rate = mgr.RatenbetragOffenAm(stichtag, toleranz);
    // The same instalment amount goes into all three sums; where the item has no currency, the
    // primary currency of the sum concerned is used.
    for (auto* f : {&FSummeOffen, &FSummeOffenAm, &FVSummeOffen})
        (*f)->AddToWEH(rate, fWaehrung ? fWaehrung : (*f)->LWaehrungPrimaer());
    // Turns the negative sums into a positive paid amount: -300 and -10 give 310, with reductions
    // counting as paid.
    auto gezahlt = [](const std::unique_ptr<TbetragRec>& z, const std::unique_ptr<TbetragRec>& n) {
        return -(z->LBetragPrimaer() + n->LBetragPrimaer());
    };
    FValutaRate = mgr.ValutaDatumZu(gezahlt(FSummeZahlungen, FSummeNachlaesse));
    FVValutaRate = mgr.ValutaDatumZu(gezahlt(FVSummeZahlungen, FVSummeNachlaesse));
    FValutaRateAm = mgr.ValutaDatumZu(gezahlt(FSummeZahlungenAm, FSummeNachlaesseAm));
    // The dunning level uses the same paid amount as FValutaRate together with the reference date,
    // but without the tolerance.
    FMahnstufeFuerRate = mgr.GetMahnstufeZu(gezahlt(FSummeZahlungen, FSummeNachlaesse), stichtag);
}

// Removes the journal lines behind the cash-basis rows together with their account movements, one
// transaction per line.
void TOPBerechnungItem::LoescheVereinnahmtZeilenINTERN()
{
    // Several rows can point to the same journal line, so the ids are collected without
    // duplicates. Rows without a credit movement or without a line id have nothing to remove.
    std::vector<int32_t> zeilen;
    for (const auto& z : fVereinnahmtZeilenListe)
        if (const TKontoBewegung* haben = z->LHabenKB())
            if (haben->fJouZeile_ID != 0 && std::find(zeilen.begin(), zeilen.end(), int32_t(haben->fJouZeile_ID)) == zeilen.end())
                zeilen.push_back(int32_t(haben->fJouZeile_ID));
    for (const int32_t zeile : zeilen) {
        // The try block sits inside the loop, so an exception ends the work on one line and the
        // remaining ones still get their turn.
        try {
            RunInTransaction([&] {
                // The ids are gathered completely before anything is removed, because deleting
                // during the walk would change the very key sequence that Next follows.
                std::vector<int32_t> bewegungen;
                TBaseKontoBewegung kb;
                kb.GetPB()->SetStatusFilter({4, 9});
                kb.SetKeyRJournal_Zeile(zeile);
                // The walk ends at the first movement of another line, as the key order keeps
                // those of one line together.
                for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == zeile; kb.GetPB()->Next())
                    bewegungen.push_back(int32_t(kb.fID));
                for (const int32_t id : bewegungen) {
                    // The object is created through the class that JournalBewegungKlasse names, so
                    // the removal runs with that type's behaviour; the unique_ptr frees it after
                    // each pass.
                    auto m = std::unique_ptr<TBaseKontoBewegung>(static_cast<TBaseKontoBewegung*>(JournalBewegungKlasse()->Create()));
                    if (OPLiesID(*m, id))
                        m->GetPB()->Remove();
                }
                // The line goes after its movements, so none of them is left pointing to a removed
                // line in between.
                TBaseJournalZeile z;
                if (OPLiesID(z, zeile))
                    z.GetPB()->Remove();
            });
        } catch (const Exception& e) {
            // A line that cannot go is left for the next one; the log names it.
            OPAusgleichLog(6, QStringLiteral("OPH - Buchungszeile %1 nicht gelöscht: %2").arg(zeile).arg(e.Message()), 0);
        }
    }
}
