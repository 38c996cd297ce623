// Postings of a settled item from another point of view: offsetting against an account of the
// other kind, the balancing posting of an item the settlement created, and the reverse
// settlement that posts an item as the main item of a settlement of its own.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPBerechnungItem.h"

#include "app/services/QxrLib.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

namespace {

// Writes the journal lines and item movements for the special cases in which a settled item is not
// simply paid on its own account. belegFuerRolle turns the entry's voucher choice into a stored
// voucher, the offsetting and the balancing posting hang their line on it, and movements just
// written are read again by ID before they are settled against an item. The reverse settlement
// writes no line of its own here: it builds a second settlement with the two items swapped, hands
// over the voucher choice and lets ErstelleBuchungen post. Failures surface mostly as exceptions
// after records may already be stored, so the surrounding transaction has to take them back.
std::unique_ptr<TKontoBewegung> opgLies(int32_t id)
{
    auto kb = std::make_unique<TKontoBewegung>();
    if (!OPLiesID(*kb, id))
        throw Exception(QStringLiteral("Kontobewegung %1 fehlt.").arg(id));
    return kb;
}

// Works on a freshly read item, so the paid state does not depend on a copy loaded before the
// posting. The record is written only when UpdateBezahlt returns true.
void opgBezahltNeu(int32_t ophID, bool mitUmgeb)
{
    TOPHeader oph;
    if (!OPLiesID(oph, ophID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(ophID));
    if (oph.UpdateBezahlt(mitUmgeb, false))
        oph.GetPB()->Update();
}

} // namespace

// Fills the caller's kopf and returns that same object. A choice that is not a new voucher is only
// read by its ID, and quelle is then ignored; a new one is copied from its model, dated into a
// fiscal year and inserted.
TJournalHeader& TOPBerechnungItem::belegFuerRolle(TOPBerechnungJHItem& jh, const QString& quelle, TJournalHeader& kopf)
{
    if (!jh.LJournalHeader())
        throw Exception(QStringLiteral("Für die Buchung ist kein Beleg ausgewählt."));
    if (!jh.LNeuanlage()) {
        if (!OPLiesID(kopf, jh.LJournalHeader()->fID))
            throw Exception(QStringLiteral("Der Beleg der Buchung fehlt."));
        return kopf;
    }
    jh.LJournalHeader()->AssignTo(&kopf);
    // The year comes from the copied voucher date, not from the year stored in the model. Without
    // a fiscal year for that date the method throws before anything is inserted.
    auto bj = TBuchungsjahr::CreateByDate(kopf.LBelegdatum());
    if (!bj)
        throw EValidationViolation(QStringLiteral("Kein Buchungsjahr zum Belegdatum der Buchung vorhanden!"));
    kopf.fID = 0;
    // A new voucher: the model's payment purpose stays the model's own.
    kopf.fVerwendungszweck_ID = 0;
    kopf.fBuchungsjahr_ID = bj->fID;
    kopf.SQuelle(quelle);
    kopf.GetPB()->Insert();
    if (kopf.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Der Beleg der Buchung kann nicht gespeichert werden."));
    // Comes after the status check, so the list entry never remembers a voucher that was not
    // stored.
    jh.AlsGespeichertMerken(kopf);
    return kopf;
}

// Makes one voucher the choice for all four roles, with the same period in each. uva may be null:
// eintragMitUmbuchung passes null when the entry has no period.
int TOPBerechnungItem::JHAuswahlAlleRollen(TBaseJournalHeader& jh, TBaseKontoBewegung* kb, TUVA* uva)
{
    const int i = AddJHToJHList(&jh, kb);
    TOPBerechnungJHItem* e = LJHListItem(i);
    e->SUVA(uva);
    e->SUVAAkonto(uva);
    e->SUVAAkontoAusgleich(uva);
    e->SUVAVereinnahmt(uva);
    e->SUVABereitsAusgewaehlt(true);
    // The four indices share one list entry, so a later change to that entry shows in every role.
    fSelectedJHItem = fSelectedJHItemAkonto = fSelectedJHItemAkontoZahlung = fSelectedJHItemVereinnahmt = i;
    return i;
}

// Copies the selected entries of another item into this item's own list, so both can go on
// independently. Each role gets its own copy even where the source shares one entry: a source set
// by JHAuswahlAlleRollen adds four entries here.
void TOPBerechnungItem::JHAuswahlUebernehmen(TOPBerechnungItem& quelle)
{
    auto kopie = [&](TOPBerechnungJHItem* q) {
        // No selection in the source becomes -1, the index for no selection, and nothing is added
        // to the list.
        if (!q)
            return -1;
        auto e = std::make_unique<TOPBerechnungJHItem>();
        e->SJournalHeader(q->LJournalHeader());
        e->SKontoBewegung(q->LKontoBewegung());
        e->SQuellID(q->LQuellID());
        e->SNeuanlage(q->LNeuanlage());
        e->SVonHauptOP(q->LVonHauptOP());
        e->SUVA(q->LUVA());
        e->SUVAAkonto(q->LUVAAkonto());
        e->SUVAAkontoAusgleich(q->LUVAAkontoAusgleich());
        e->SUVAVereinnahmt(q->LUVAVereinnahmt());
        e->SUVABereitsAusgewaehlt(true);
        // Taken before push_back, when the size equals the position the copy will get: with two
        // entries in the list the copy gets index 2.
        e->SmyIndex(int(fJHListe.size()));
        fJHListe.push_back(std::move(e));
        return fJHListe.back()->LmyIndex();
    };
    fSelectedJHItem = kopie(quelle.LSelectedJH());
    fSelectedJHItemAkonto = kopie(quelle.LSelectedJHAkonto());
    fSelectedJHItemAkontoZahlung = kopie(quelle.LSelectedJHAkontoZahlung());
    fSelectedJHItemVereinnahmt = kopie(quelle.LSelectedJHVereinnahmt());
}

// ---------------------------------------------------------------- offsetting

void TOPBerechnungItem::ErstelleGegenverrechnung(TKontoBewegung* zahlungsKB, TKontoBewegung* skontoKB, const TbetragRec* skonto)
{
    // Works in a fixed order: find or write the journal line between the item's account and the
    // settlement's account, store an auxiliary item on the settlement's account, then write the
    // item movements. The later steps need the IDs of the earlier ones.
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPHeader* oph = LOPHeader();
    if (!opz || !opz->LKonto() || !oph)
        throw Exception(QStringLiteral("Die Gegenverrechnung hat kein Konto."));
    const int32_t eigenesKonto = oph->fKonto_ID, ausgleichsKonto = opz->LKonto()->fID;
    TBaseKonto k;
    const bool kunde = OPLiesID(k, eigenesKonto) && k.LKontoart_Nr() == kaKundenkonto;
    // The line clears both sides: a customer item is credited, the vendor item debited.
    TbetragRec zahlung(*fZahlbetrag);
    // Only the amount of the journal line is turned. fZahlbetrag keeps its sign for the
    // opsErstellen calls below: with -100 for a customer the line carries 100.
    if (kunde)
        zahlung.Multiplikation(-1.0, false);

    std::unique_ptr<TKontoBewegung> eigenSeite, ausgleichSeite;
    int32_t kopfID = 0;
    // The run's offsetting line takes further items of the same direction.
    if (opz->LLetzteGegenbuchung_ID() != 0) {
        TBaseJournalZeile z;
        // The remembered ID alone is not enough: the line must still be readable and carry the
        // text this method gives its own lines.
        if (OPLiesID(z, opz->LLetzteGegenbuchung_ID()) && z.LBuchungstext() == QStringLiteral("autom. Gegenverrechnung")) {
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Zeile(z.fID);
            // Walks from the line's first movement and stops at the first one of another line, so
            // the comparison of fJouZeile_ID is what ends the range.
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == z.fID; kb.GetPB()->Next()) {
                // For a customer the item's account must be on the debit side and the settlement's
                // account on the other; for any other kind it is the reverse. This mirrors the
                // DoAdd calls below, so a line running the other way is not reused.
                if (kb.fKonto_ID == eigenesKonto && bool(kb.fSollbuchung) == kunde)
                    eigenSeite = opgLies(kb.fID);
                else if (kb.fKonto_ID == ausgleichsKonto && bool(kb.fSollbuchung) != kunde)
                    ausgleichSeite = opgLies(kb.fID);
            }
            // Both sides or neither: raising only one would leave the line unbalanced. If one is
            // missing, both are dropped and a new line is written.
            if (eigenSeite && ausgleichSeite) {
                for (auto* m : {eigenSeite.get(), ausgleichSeite.get()}) {
                    auto schreib = JournalBewegungKopie(*m);
                    schreib->GetPB()->SetStatusFilter({4, 9});
                    schreib->SetKeyID(m->fID);
                    schreib->GetPB()->Curr();
                    TbetragRec netto;
                    netto.ReadFromRecord(*schreib, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
                    // Adds the same amount on both sides: a line over 100 that takes another 50
                    // carries 150 in debit and credit.
                    netto.Addition(&zahlung);
                    netto.SaveToRecord(*schreib, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
                    schreib->GetPB()->Update();
                }
                // Both objects were loaded before the update and still hold the old amount, so
                // they are read again before the item movements are built from them.
                eigenSeite = opgLies(eigenSeite->fID);
                ausgleichSeite = opgLies(ausgleichSeite->fID);
                kopfID = eigenSeite->fJouHead_ID;
            } else {
                eigenSeite.reset();
                ausgleichSeite.reset();
            }
        }
    }
    TJournalHeader kopf;
    if (!eigenSeite) {
        TOPBerechnungJHItem* jh = LSelectedJH();
        if (!jh)
            throw Exception(QStringLiteral("Für die Gegenverrechnung ist kein Beleg ausgewählt."));
        belegFuerRolle(*jh, QStringLiteral("OP-Zus. Gegenverr."), kopf);
        TJournalZeile zeile;
        OPAutoZeile(zeile, kopf, QStringLiteral("autom. Gegenverrechnung"), kopf.LastHauptZeileSort() + 1);
        auto e = OPNeueSeite(eigenesKonto, zahlung);
        auto a = OPNeueSeite(ausgleichsKonto, zahlung);
        // The first argument is the debit side. The search above relies on this order when a later
        // item looks for the line.
        if (kunde)
            zeile.DoAdd(e.get(), a.get(), true);
        else
            zeile.DoAdd(a.get(), e.get(), true);
        // Lets the next offsetting item of this settlement add to this line instead of writing
        // another.
        opz->SLetzteGegenbuchung_ID(zeile.fID);
        eigenSeite = opgLies(e->fID);
        ausgleichSeite = opgLies(a->fID);
        kopfID = kopf.fID;
    } else if (!OPLiesID(kopf, kopfID)) {
        throw Exception(QStringLiteral("Der Beleg der Gegenverrechnung fehlt."));
    }

    // The auxiliary item on the settlement's side.
    TOPHeader hilf;
    bool gespeichert = false;
    for (int n = 1; n <= 99 && !gespeichert; ++n) {
        // For an item R100 the first try is G1_R100, then G2_R100, up to G99_R100. A failed insert
        // also moves on to the next number.
        const QString nummer = QStringLiteral("G%1_").arg(n) + oph->LOP_Nummer();
        if (OPNummerBelegt(*opz->LKonto(), nummer))
            continue;
        // Run again for each try, so nothing from a failed insert is carried into the next one.
        hilf.Init();
        hilf.SKonto(opz->LKonto());
        hilf.SOP_Nummer(nummer);
        hilf.SOP_Datum(kopf.LBelegdatum());
        hilf.SValuta(kopf.LBelegdatum());
        hilf.fBelegart_ID = kopf.fBelegart_ID;
        hilf.fWaehrung_ID = oph->fWaehrung_ID;
        hilf.GetPB()->Insert();
        gespeichert = hilf.GetPB()->status() == 0;
    }
    // No movement may land on an auxiliary item that was not stored.
    if (!gespeichert)
        throw Exception(QStringLiteral("Für die Gegenverrechnung von %1 ist keine freie OP-Nummer mehr vorhanden.").arg(oph->LOP_Nummer()));

    // The item is settled like any other; the auxiliary item takes the payment and gives it on.
    std::unique_ptr<TOPBewegung> r;
    opsErstellen(hilf, ausgleichSeite.get(), nullptr, fZahlbetrag.get(), nullptr, nullptr, nullptr, true, nullptr, r);
    // Only this call gets the discount, the exchange difference and the old amount, because they
    // belong to the item itself and not to the auxiliary one.
    opsErstellen(*oph, eigenSeite.get(), skontoKB, fZahlbetrag.get(), skonto, FKursDiff.get(), nullptr, true,
        fBetragOPAlt.get(), r);
    // r is handed to all three calls, so the movement has to be tied to the item's side here,
    // before the last call can replace it.
    if (r && fBetragOPAlt) {
        r->fKontoBew_ID = eigenSeite->fID;
        r->GetPB()->Update();
    }
    // The auxiliary item has taken its first movement since it was inserted, so the payment is
    // posted against a newly read record.
    TOPHeader hilfNeu;
    if (!OPLiesID(hilfNeu, hilf.fID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(hilf.fID)));
    opsErstellen(hilfNeu, zahlungsKB, nullptr, fZahlbetrag.get(), nullptr, nullptr, nullptr, false, nullptr, r);
}

// ---------------------------------------------------------------- balancing a new item

void TOPBerechnungItem::ErstelleNeuerOPAusgleich()
{
    // Posts in two parts: a journal line between the item's account and the balancing account,
    // then a small settlement of just this item with that line as its payment. If the item, the
    // account, the amount or the voucher choice is missing, it returns without posting.
    TOPHeader* oph = LOPHeader();
    TOPBerechnungJHItem* jh = LSelectedJH();
    if (!oph || !FNeuerOPAusgleichskonto || !fZahlbetrag || !jh)
        return;
    TJournalHeader kopf;
    belegFuerRolle(*jh, QStringLiteral("OP-Zus. Skonto."), kopf);
    TBaseKonto eigen;
    const bool vendor = OPLiesID(eigen, oph->fKonto_ID) && eigen.LKontoart_Nr() == kaLieferantenkonto;
    // The balancing account's VAT decides net and tax (from its master data).
    double prozent = 0;
    bool netto = false;
    TSachkonto sk;
    TBaseKonto ak;
    // The rate counts only for a readable ledger account whose VAT kind is not maKeine. Otherwise
    // it stays 0, the tax comes to 0 and the whole amount goes to the account as net.
    if (OPLiesID(ak, FNeuerOPAusgleichskonto->fID) && ak.LKontoart_Nr() == kaSachkonto && OPLiesID(sk, ak.fSachkonto_ID)
        && sk.LMwst_Art_Nr() != maKeine)
        prozent = sk.LMwst_Prozent() ? Currency(sk.LMwst_Prozent()->fProzentsatz).ToDouble() : 0.0;
    TbetragRec zahlung(*fZahlbetrag);
    TbetragRec steuer(zahlung), nettoBetrag(zahlung);
    if (netto) {
        steuer.Multiplikation(prozent / 100.0, true);
    } else {
        // The payment includes the tax, so the tax is taken out of it: 119 at 19 percent gives 119
        // * 19 / 119 = 19.
        steuer.Multiplikation(prozent / (100.0 + prozent), true);
        // Net is the remainder, 119 - 19 = 100, not a second multiplication, so net and tax always
        // add up to the payment on the other side of the line.
        nettoBetrag.Subtraktion(&steuer);
    }
    auto eigenSeite = OPNeueSeite(oph->fKonto_ID, zahlung);
    auto ausgleich = OPNeueSeite(FNeuerOPAusgleichskonto->fID, nettoBetrag);
    steuer.SaveToRecord(*ausgleich, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
    TJournalZeile zeile;
    zeile.Init();
    zeile.SJournal_Header(&kopf);
    zeile.SJournalart_Nr(jaFibu);
    zeile.SBuchungstext(FNeuerOPAusgleichText);
    zeile.fMwst_Prozent = Currency::FromDouble(prozent);
    zeile.fhauptZeileSort = kopf.LastHauptZeileSort() + 1;
    zeile.finSplitt_Nummer = int16_t(kopf.LastInSplitNr() + 1);
    zeile.SUST_Entrichtdatum(kopf.LBelegdatum());
    // A vendor item has its account on the credit side and the balancing account on the debit
    // side; for any other kind it is the reverse.
    if (vendor)
        zeile.DoAdd(ausgleich.get(), eigenSeite.get(), true);
    else
        zeile.DoAdd(eigenSeite.get(), ausgleich.get(), true);
    // The hook is optional and is called only if a cost or profit centre is set. It gets the
    // stored movement, read after DoAdd.
    if (ExtRemoteKoreBuchung2 && (FSkKostenstelle || FSkProfitcenter)) {
        auto kb = opgLies(ausgleich->fID);
        ExtRemoteKoreBuchung2(kb.get(), true);
    }

    // The item's own settlement takes the balancing movement as its payment.
    auto personKB = opgLies(eigenSeite->fID);
    TOPZusammenfuehrung eigene;
    TOPHeader gespeichert;
    if (!OPLiesID(gespeichert, oph->fID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(oph->fID)));
    eigene.SNurDieserOP(&gespeichert);
    eigene.SZahlungsKB(personKB.get());
    eigene.OPListeErstellen(0, TDateTime(), nullptr);
    if (eigene.OPCount() == 0)
        throw Exception(QStringLiteral("Der neue offene Posten %1 kann nicht ausgeglichen werden.").arg(oph->LOP_Nummer()));
    TOPBerechnungItem* e = eigene.LOPItem(0);
    TbetragRec minus(*fZahlbetrag);
    // The nested entry pays with the opposite sign and no discount: an amount of 100 here is
    // settled there with -100.
    minus.Multiplikation(-1.0, false);
    TbetragRec null(minus);
    null.SetZero();
    e->SZahlbetrag(&minus);
    e->SSkontoBetrag(&null);
    e->SInZahlungsvorschlag(true);
    // The first argument makes the nested run post whatever remains open as an exchange
    // difference.
    eigene.ErstelleBuchungen(true, false);
    // The nested run returns no movement, so the one it wrote is found through the ID the entry
    // kept, and is then marked opBildung.
    if (e->LLezteOPBID() != 0) {
        TOPBewegung b;
        if (OPLiesID(b, e->LLezteOPBID())) {
            b.SOP_Bearbeitung_Nr(opBildung);
            b.GetPB()->Update();
        }
    }
}

// ---------------------------------------------------------------- reverse settlement

TOPZusammenfuehrung* TOPBerechnungItem::ErstelleRueckZusammenfuehrung()
{
    // Built once and owned by this item. A second build would start from the payment and discount
    // this method overwrites at its end, so later calls get the same settlement.
    if (revZus)
        return revZus.get();
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPBerechnungItem* engineHaupt = opz ? opz->LHauptOPItem() : nullptr;
    if (!opz || !engineHaupt || !engineHaupt->LOPHeader() || !LOPHeader())
        throw Exception(QStringLiteral("Eine Rückzusammenführung braucht einen Haupt-OP."));
    // The sign for all amounts below. With a payment of 100 and an exchange difference of 5, netto
    // is 95: normally the total is -95, the main entry 95 and the second -95; for an offsetting
    // item all three signs flip.
    const double a = FIstGegenverrechnung ? -1.0 : 1.0;
    TbetragRec netto(*fZahlbetrag);
    netto.Subtraktion(FKursDiff.get());

    auto rev = std::make_unique<TOPZusammenfuehrung>();
    rev->SIstRueckZusammenfuehrung(true);
    if (opz->LZahlungsKB())
        rev->SZahlungsKB(opz->LZahlungsKB());
    TOPHeader eigen;
    if (!OPLiesID(eigen, LOPHeader()->fID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(LOPHeader()->fID)));
    TOPHeader anderer;
    if (!OPLiesID(anderer, engineHaupt->LOPHeader()->fID))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(engineHaupt->LOPHeader()->fID)));
    // The roles are swapped here: this item becomes the main item, and the engine's main item
    // becomes the one item to be settled.
    rev->SHauptOP(&eigen);
    TbetragRec gesamt(netto);
    gesamt.Multiplikation(-a, false);
    rev->SGesamtBetrag(&gesamt);
    rev->SNurDieserOP(&anderer);
    rev->OPListeErstellen(0, TDateTime(), nullptr);
    TOPBerechnungItem* revHaupt = rev->LHauptOPItem();
    TOPBerechnungItem* zweiter = nullptr;
    for (int i = 0; i < rev->OPCount(); ++i)
        if (rev->LOPItem(i) != revHaupt)
            zweiter = rev->LOPItem(i);
    // Thrown before this item's amounts are changed and before revZus is set, so a later call
    // builds again from unchanged figures.
    if (!revHaupt || !zweiter)
        throw Exception(QStringLiteral("Die Rückzusammenführung von %1 findet ihre offenen Posten nicht.").arg(eigen.IdText()));
    TbetragRec null(netto);
    null.SetZero();
    TbetragRec hauptZahlung(netto);
    hauptZahlung.Multiplikation(a, false);
    revHaupt->SSkontoBetrag(&null);
    revHaupt->SZahlbetrag(&hauptZahlung);
    TbetragRec skonto(*fSkontoBetrag);
    skonto.Multiplikation(-a, false);
    TbetragRec zweiteZahlung(netto);
    zweiteZahlung.Multiplikation(-a, false);
    // The discount goes with the second entry alone and changes sign with it; the main entry is
    // set to zero.
    zweiter->SSkontoBetrag(&skonto);
    zweiter->SZahlbetrag(&zweiteZahlung);
    zweiter->SInZahlungsvorschlagOhneUmrechnung(true);
    revHaupt->JHAuswahlUebernehmen(*this);
    zweiter->JHAuswahlUebernehmen(*this);

    // The item now carries what the reverse settlement posts, seen from the engine.
    TbetragRec z(*zweiter->LZahlbetrag());
    z.Addition(zweiter->LKursDiff());
    z.Multiplikation(-a, false);
    TbetragRec s(*zweiter->LSkontoBetrag());
    s.Multiplikation(-a, false);
    SZahlbetrag(&z);
    SSkontoBetrag(&s);
    // The difference was already taken out of netto, so keeping it here would count it a second
    // time.
    FKursDiff->SetZero();
    revZus = std::move(rev);
    return revZus.get();
}

// Posts the item through its reverse settlement. An item already posted brings a message and a
// return, not an exception, so a run goes on with its next entry.
void TOPBerechnungItem::BucheRueckZusammenfuehrung()
{
    if (FBereitsGebucht) {
        QxrLib::FehlerMeldung(QStringLiteral("Interner Fehler! Es wurde versucht den Skonto doppelt zu buchen! (R)"));
        return;
    }
    TOPZusammenfuehrung* rev = ErstelleRueckZusammenfuehrung();
    // Set only after the settlement was built, so a failure while building leaves the item
    // unposted.
    FBereitsGebucht = true;
    try {
        // The second argument marks the run as a reverse one. Its entries then never go through a
        // reverse settlement themselves, which would otherwise nest further. The first leaves a
        // remainder unposted.
        rev->ErstelleBuchungen(false, true);
    } catch (...) {
        // Clears the mark again, otherwise another attempt would end at the check above.
        FBereitsGebucht = false;
        throw;
    }
    // The reverse run worked on its own copies of the item, so the paid state is brought up to
    // date from the stored record.
    if (LOPHeader())
        opgBezahltNeu(LOPHeader()->fID, true);
}
