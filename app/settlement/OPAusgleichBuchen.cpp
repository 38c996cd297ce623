#include "app/settlement/OPBerechnungItem.h"

#include "app/services/QxrLib.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

namespace {

// The amount as the open item books it: negated for the item's own step.
std::unique_ptr<TbetragRec> opBuchenBetrag(const TbetragRec* b, bool normal)
{
    if (!b)
        return nullptr;
    auto r = std::make_unique<TbetragRec>(*b);
    if (normal)
        r->Multiplikation(-1.0, false);
    return r;
}

} // namespace

void TOPBerechnungItem::opsErstellen(TOPHeader& OPHeader, TKontoBewegung* ZahlungsKB, TKontoBewegung* SkontoKB,
    const TbetragRec* betrag, const TbetragRec* skonto, const TbetragRec* kursDiff, TKontoBewegung* rechnungsKB,
    bool normal, TOPBewegung* BetragOPAlt, std::unique_ptr<TOPBewegung>& Result_OPB)
{
    Result_OPB.reset();
    auto zahlung = opBuchenBetrag(betrag, normal);
    auto nachlass = skonto && !skonto->CompareAllZero() ? opBuchenBetrag(skonto, normal) : nullptr;

    RunInTransaction([&] {
        // The movements take their document data from the discount's voucher when there is one.
        TKontoBewegung* belegKB = SkontoKB ? SkontoKB : ZahlungsKB;
        TDateTime datum = OPHeader.LOP_Datum();
        QString nummer = OPHeader.LOP_Nummer();
        if (belegKB) {
            TJournalHeader kopf;
            if (OPLiesID(kopf, belegKB->fJouHead_ID)) {
                datum = kopf.LBelegdatum();
                nummer = kopf.LBelegnummer();
            }
        }
        int32_t idZahlung = 0, idSkonto = 0, id3 = 0, id4 = 0;
        if (BetragOPAlt) {
            // Earlier movements (a payment run's proposal) become the posted ones.
            auto uebernehmen = [&](TOPBewegung* alt, const TbetragRec* b) -> int32_t {
                TOPBewegung mv;
                if (!alt || !b || !OPLiesID(mv, alt->fID))
                    return 0;
                b->SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                mv.SZahlungsstatus_Nr(zsGebucht);
                mv.SBelegdatum(datum);
                mv.SBelegnummer(nummer);
                mv.GetPB()->Update();
                return mv.fID;
            };
            idZahlung = uebernehmen(BetragOPAlt, zahlung.get());
            idSkonto = uebernehmen(fSkontoOPAlt.get(), nachlass.get());
            if (nachlass && idSkonto == 0)
                ErstelleOPBewegungen(OPHeader, nullptr, nachlass.get(), nullptr, nullptr, datum, nummer, nullptr, belegKB,
                    id3, idSkonto, id3, id4, false, !normal);
        } else {
            ErstelleOPBewegungen(OPHeader, zahlung.get(), nachlass.get(), nullptr, nullptr, datum, nummer, nullptr,
                belegKB, idZahlung, idSkonto, id3, id4, false, !normal);
        }

        if (idSkonto != 0) {
            TOPBewegung mv;
            if (!OPLiesID(mv, idSkonto))
                throw Exception(QStringLiteral("Skontobewegung %1 fehlt.").arg(idSkonto));
            mv.fKontoBew_ID = SkontoKB ? SkontoKB->fID : 0;
            if (SkontoKB) {
                TJournalHeader kopf;
                if (OPLiesID(kopf, SkontoKB->fJouHead_ID))
                    mv.SBelegdatum(kopf.LBelegdatum());
            }
            mv.GetPB()->Update();
        }
        if (idZahlung != 0) {
            auto mv = std::make_unique<TOPBewegung>();
            if (!OPLiesID(*mv, idZahlung))
                throw Exception(QStringLiteral("Zahlungsbewegung %1 fehlt.").arg(idZahlung));
            mv->fKontoBew_ID = ZahlungsKB ? ZahlungsKB->fID : 0;
            if (rechnungsKB)
                mv->fKontoBew2_ID = rechnungsKB->fID;
            mv->GetPB()->Update();
            Result_OPB = std::move(mv);
        }
        if (kursDiff && !kursDiff->CompareAllZero() && Result_OPB) {
            // The difference between the payment's rate and the item's goes into the voucher
            // chosen for normal postings.
            // Without a chosen voucher (an item outside a settlement) it joins the payment's voucher.
            TOPBerechnungJHItem* jh = LSelectedJH();
            TJournalHeader kopf;
            if (jh)
                belegFuerRolle(*jh, QStringLiteral("OP Kursdiff"), kopf);
            BucheOPKursdiffJH(jh ? nullptr : ZahlungsKB, *kursDiff, Currency(normal ? 1 : -1), Result_OPB.get(), true,
                jh ? &kopf : nullptr, false, true, false, false);
            if (jh && jh->LUVA() && jh->LUVA()->fGedruckt)
                jh->MarkiereUVABerichtigung(1);
        }

        // The paid state follows the rewritten movements.
        OPHeader.ClearCache();
        if (!OPLiesID(OPHeader, OPHeader.fID))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(OPHeader.fID));
        if (OPHeader.UpdateBezahlt(normal, false))
            OPHeader.GetPB()->Update();
    });
    if (Result_OPB && normal)
        LezteOPBID = Result_OPB->fID;
}

namespace {

// The account movement an open-item movement was written for (none: none).
std::unique_ptr<TKontoBewegung> opbKontoBewegungVon(TOPBewegung* b)
{
    if (!b || b->fKontoBew_ID == 0)
        return nullptr;
    auto kb = std::make_unique<TKontoBewegung>();
    if (!OPLiesID(*kb, b->fKontoBew_ID))
        return nullptr;
    return kb;
}

bool opbNichtNull(const TbetragRec* b) { return b && !b->CompareAllZero(); }

// Re-reads an item and stores its paid state and cached sums when they changed.
void opbBezahltNeu(TOPHeader& oph, bool mitUmgeb)
{
    oph.ClearCache();
    if (!OPLiesID(oph, oph.fID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(oph.fID));
    if (oph.UpdateBezahlt(mitUmgeb, false))
        oph.GetPB()->Update();
}

} // namespace

void TOPBerechnungItem::opBewegungenAusgleich(
    TKontoBewegung* zahlungsKB, TKontoBewegung* rechnungsKB, TKontoBewegung* skontoKB, const TbetragRec* skonto)
{
    TOPHeader* eigen = LOPHeader();
    if (!eigen)
        throw Exception(QStringLiteral("Der OP-Ausgleich hat keinen offenen Posten."));
    if (FIstGegenverrechnung) {
        ErstelleGegenverrechnung(zahlungsKB, skontoKB, skonto);
        return;
    }
    std::unique_ptr<TOPBewegung> zahlung;
    opsErstellen(*eigen, zahlungsKB, skontoKB, fZahlbetrag.get(), skonto, FKursDiff.get(), rechnungsKB, true,
        fBetragOPAlt.get(), zahlung);

    TOPBerechnungItem* haupt = FOPZusammenfuehrung ? FOPZusammenfuehrung->LHauptOPItem() : nullptr;
    if (!haupt || haupt == this || !haupt->LOPHeader())
        return;
    TOPHeader hauptOPH;
    if (!OPLiesID(hauptOPH, haupt->LOPHeader()->fID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(haupt->LOPHeader()->fID));
    std::unique_ptr<TOPBewegung> hauptZahlung;
    opsErstellen(hauptOPH, zahlungsKB, nullptr, fZahlbetrag.get(), nullptr, nullptr, nullptr, false, nullptr, hauptZahlung);
    if (hauptZahlung && zahlung) {
        // The main item's share is the item's payment rebooked: the link lets both sides be followed.
        hauptZahlung->fUmbuchungs_OPBew_ID = zahlung->fID;
        hauptZahlung->GetPB()->Update();
    }
    opbBezahltNeu(hauptOPH, false);
    opbBezahltNeu(*eigen, true);
    haupt->SOPHeader(&hauptOPH);
}

void TOPBerechnungItem::ErstelleSkontoBuchung(bool immerMitVereinnahmt, TOPHeader* QuickUmbOPH)
{
    if (FBereitsGebucht) {
        QxrLib::FehlerMeldung(QStringLiteral("Interner Fehler! Es wurde versucht den Skonto doppelt zu buchen! (N)"));
        return;
    }
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    if (!opz)
        throw Exception(QStringLiteral("Der offene Posten gehört zu keinem OP-Ausgleich."));
    TOPBerechnungItem* haupt = opz->LHauptOPItem();
    const bool istHaupt = haupt == this;
    const bool mitZahlung = opbNichtNull(fZahlbetrag.get());
    const bool mitSkonto = opbNichtNull(fSkontoBetrag.get());
    const bool gutschrift = opz->LHauptHeaderArt() == ohaGutschrift;

    FBereitsGebucht = true;
    try {
        RunInTransaction([&] {
            // A new item of the settlement is stored first; its movements follow.
            if (FNeuerOP && LOPHeader() && LOPHeader()->fID == 0) {
                LOPHeader()->GetPB()->Insert();
                if (LOPHeader()->GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Der neue offene Posten kann nicht gespeichert werden."));
                fNeuGespeichert = true;
            }
            // The item whose split the postings follow: the main invoice for items paying it.
            TOPBerechnungItem* quelle = this;
            if (haupt && haupt->LOPHeader() && haupt->LOPHeader()->LArt_Nr() == opRechnung && LOPHeader()
                && LOPHeader()->LArt_Nr() != opGutschrift)
                quelle = haupt;

            // Income and expense recognised at payment, over the invoice's groups.
            if (mitZahlung) {
                const int gruppen = quelle->FillGesamtListeFuerSteuerUndEA();
                if (gruppen > 0) {
                    const bool vonRechnung = quelle->KoreUndSachkontoVonRechnung();
                    TbetragRec verteilen(*fZahlbetrag);
                    if (!vonRechnung && fSkontoBetrag)
                        verteilen.Addition(fSkontoBetrag.get());
                    const Currency gesamt = quelle->fGesamtListe2SummeGesamt;
                    Currency laufend;
                    for (int g = 0; g < gruppen; ++g) {
                        TOPBerechnungItemG2Item& gruppe = quelle->fGesamtListe2.Items(g);
                        TbetragRec anteil(*fZahlbetrag);
                        if (gruppe.LListe2Count() > 0 && !vonRechnung && fSkontoBetrag)
                            anteil.Addition(fSkontoBetrag.get());
                        anteil.Multiplikation(gesamt == Currency() ? 1.0 : gruppe.LSumme().ToDouble() / gesamt.ToDouble(), true);
                        laufend += gruppe.LSumme();
                        if (laufend == gesamt)
                            anteil = verteilen;
                        verteilen.Subtraktion(&anteil);
                        if (FIstGegenverrechnung)
                            anteil.Multiplikation(-1.0, false);
                        std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>> zeilen;
                        for (int i = 0; i < gruppe.LListe2Count(); ++i) {
                            zeilen.push_back(std::make_unique<TOPBerechnungItemSkontoAufteilung>(nullptr));
                            zeilen.back()->copyFrom(gruppe.LListe2(i));
                        }
                        std::unique_ptr<TKontoBewegung> pers;
                        ErstelleSkontoBuchungLL(&anteil, zeilen, g, pers);
                    }
                }
            }

            // The discount's journal lines; their personal side names the discount movement.
            std::unique_ptr<TKontoBewegung> skontoKB;
            std::unique_ptr<TbetragRec> skonto;
            const bool quick = QuickUmbOPH && !FPlusSkonto;
            if (mitSkonto) {
                TOPBerechnungItem* skontoQuelle = haupt && gutschrift ? haupt : quelle;
                auto betrag = fSkontoBetrag->CreateCopy();
                if (!gutschrift)
                    betrag->Multiplikation(-1.0, false);
                if (quick)
                    betrag->Multiplikation(-1.0, false);
                ueberzahlungBestimmen();
                ErstelleSkontoBuchungLL(betrag.get(), skontoQuelle->LGesamtListe(), -1, skontoKB);
                skonto = fSkontoBetrag->CreateCopy();
                if (gutschrift)
                    skonto->Multiplikation(-1.0, false);
                if (quick) {
                    // The discount stays on the item the rebooking replaced.
                    TOPHeader ziel;
                    if (!OPLiesID(ziel, QuickUmbOPH->fID))
                        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(QuickUmbOPH->fID)));
                    std::unique_ptr<TOPBewegung> r;
                    opsErstellen(ziel, nullptr, skontoKB.get(), nullptr, skonto.get(), nullptr, nullptr, false, nullptr, r);
                    opsErstellen(*LOPHeader(), nullptr, skontoKB.get(), nullptr, skonto.get(), nullptr, nullptr, true, nullptr, r);
                    skonto->Multiplikation(-1.0, false);
                }
            }
            if (istHaupt)
                return;
            std::unique_ptr<TKontoBewegung> zahlungsSeite, rechnungsSeite;
            TKontoBewegung* zahlungsKB = opz->LZahlungsKB();
            if (haupt) {
                // Settled against a main item: its origin pays, the item's own origin is the invoice.
                zahlungsSeite = opbKontoBewegungVon(haupt->LEntstehung());
                rechnungsSeite = opbKontoBewegungVon(LEntstehung());
                zahlungsKB = zahlungsSeite.get();
            }
            if (mitZahlung || (FVereinnahmtKorrMode && fZahlbetrag) || mitSkonto || opbNichtNull(FKursDiff.get()))
                opBewegungenAusgleich(zahlungsKB, rechnungsSeite.get(), skontoKB.get(), skonto.get());
            if (FistMitAkonto)
                ErstelleAkontoSteuerBuchung();
            if (ListMitAkontoAusgleich())
                ErstelleAkontoAusgleichBuchung();
            const bool hauptVereinnahmt = haupt && haupt->ListVereinnahmt();
            if ((FistVereinnahmt && (immerMitVereinnahmt || FVereinnahmtKorrMode || opz->LHauptHeaderArt() == ohaZahlung))
                || (haupt && hauptVereinnahmt != FistVereinnahmt))
                ErstelleVereinnahmtBuchung();
            if (FNeuerOP && FNeuerOPAusgleichskonto)
                ErstelleNeuerOPAusgleich();
        });
    } catch (...) {
        BuchungZuruecknehmen();
        throw;
    }
}

void TOPBerechnungItem::BuchungZuruecknehmen()
{
    FBereitsGebucht = false;
    LezteOPBID = 0;
    // The insert was taken back: a later attempt must store the item again.
    if (fNeuGespeichert && LOPHeader())
        LOPHeader()->fID = 0;
    fNeuGespeichert = false;
    for (auto& e : fJHListe)
        e->SpeicherungZuruecknehmen();
    if (revZus)
        revZus->BuchungenZuruecknehmen();
}
