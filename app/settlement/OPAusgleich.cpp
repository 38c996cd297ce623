/*
 * Holds the state of one settlement: the total to distribute, the candidate entries and what
 * remains after the selected ones. SZahlungsKB or SHauptOP comes first, because account and total
 * decide which items OPListeErstellen takes. Entries then report changes through
 * ImVorschlagGeaendert, which updates the selection and computes the rest anew. fOPListe owns the
 * entries, while FSelectedList, FHauptOPItem and FLetzterOP merely point to them and have to be
 * cleared before an entry goes. At the end, free functions settle one item with one movement by
 * driving the same engine.
 */
#include "app/settlement/OPAusgleich.h"

#include "app/services/HBBase.h"
#include "app/services/QxrLib.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPMahnInfo.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <algorithm>

namespace {

// Current depth of the log in steps of two blanks. It is shared by all settlements, so every
// opened block must be closed again.
int opAusgleichEinrueckung = 0;

// The record layer's key order of two items on the candidate index (account, project, currency,
// then date and number, or number and date).
bool opAusgleichVor(TOPHeader& a, TOPHeader& b, bool nachNummer)
{
    // Each field decides only when the ones before it are equal, and two equal items give false
    // both ways, as the sort requires.
    if (a.fKonto_ID != b.fKonto_ID)
        return a.fKonto_ID < b.fKonto_ID;
    if (a.LProjektnummer() != b.LProjektnummer())
        return a.LProjektnummer() < b.LProjektnummer();
    if (a.fWaehrung_ID != b.fWaehrung_ID)
        return a.fWaehrung_ID < b.fWaehrung_ID;
    const double da = a.LOP_Datum().Value(), db = b.LOP_Datum().Value();
    const QString na = a.LOP_Nummer(), nb = b.LOP_Nummer();
    // Numbers are compared as text, so "10" comes before "9". Example: item A2 of 5 March and item
    // A1 of 1 April stand in this order by date and in the reverse order by number.
    if (nachNummer)
        return na != nb ? na < nb : da < db;
    return da != db ? da < db : na < nb;
}

// The currency of an amount record's own part (0 without one).
int32_t opAusgleichWaehrung(const TbetragRec* b)
{
    return b && b->LWaehrungPrimaer() ? b->LWaehrungPrimaer()->ID : 0;
}

} // namespace

void OPAusgleichLog(int level, const QString& text, int indent)
{
    // A closing line steps back before it is written and an opening line steps in afterwards, so
    // both stand at the same depth with the block's lines two blanks further in. The lower bound
    // keeps a surplus closing step from making the depth negative.
    if (indent < 0)
        opAusgleichEinrueckung = std::max(0, opAusgleichEinrueckung + indent);
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, level, QString(opAusgleichEinrueckung * 2, QLatin1Char(' ')) + text);
    if (indent > 0)
        opAusgleichEinrueckung += indent;
}

void OPAusgleichRegistrieren()
{
    // The factory makes a new item on each call, owned by whoever asked for it.
    RegisterBaseOPBerechnung([] { return std::make_unique<TOPBerechnungItem>(); });
}

TOPZusammenfuehrung::TOPZusammenfuehrung() = default;

TOPZusammenfuehrung::~TOPZusammenfuehrung()
{
    // The entries must not report back to an engine that is going.
    for (auto& e : fOPListe)
        e->SOPZusammenfuehrung(nullptr);
}

// ---------------------------------------------------------------- set-up

void TOPZusammenfuehrung::SZahlungsKB(TKontoBewegung* value)
{
    // This entry was built from the payment movement held so far, so it goes before that changes;
    // LHauptJHItem builds a new one when asked.
    fHauptJHItem.reset();
    if (!value) {
        fZahlungsKB.reset();
        return;
    }
    OPAusgleichKopie(fZahlungsKB, value);
    TKonto konto;
    if (OPLiesID(konto, fZahlungsKB->fKonto_ID))
        SKonto(&konto);
    // A movement without an amount yields an empty total instead of none, so the remaining amount
    // exists in either case.
    auto gesamt = fZahlungsKB->LKonto_Betrag() ? fZahlungsKB->LKonto_Betrag()->CreateCopy() : std::make_unique<TbetragRec>();
    // The total is the opposite of what the movement adds to its open item. Example: an amount of
    // 100 with open-item sign -1 gives a total of 100, which an item with 100 open uses up.
    gesamt->Multiplikation(-double(fZahlungsKB->LOPVorzeichen()), false);
    // Has to happen before SGesamtBetrag: the list takes only items in the total's currency, so
    // the conversion also decides which items are found.
    if (MandantDivEinstellung && MandantDivEinstellung->LNurNochEuroOP() && gesamt->LWaehrungPrimaer()
        && gesamt->LWaehrungPrimaer()->EU_Waehrung && mandantInland && mandantInland->Waehrung_Sekundaer())
        gesamt->Umrechnen(mandantInland->Waehrung_Sekundaer());
    SGesamtBetrag(gesamt.get());
    FBelegDatum = fZahlungsKB->LBelegdatum();
    // Payment is the default and stays when the journal header or its document type cannot be
    // read, or when that type neither creates nor extends open items.
    FHauptHeaderArt = ohaZahlung;
    TBaseJournalHeader jh;
    if (OPLiesID(jh, fZahlungsKB->fJouHead_ID)) {
        TBaseBelegart ba;
        if (OPLiesID(ba, jh.fBelegart_ID)) {
            if (ba.LOP_Bearbeitung_Nr() == opBildung)
                FHauptHeaderArt = ohaRechnung;
            else if (ba.LOP_Bearbeitung_Nr() == opErweiterung)
                FHauptHeaderArt = ohaGutschrift;
        }
    }
    value->ClearCache();
}

void TOPZusammenfuehrung::SHauptOP(TOPHeader* value)
{
    // Dropping the main item leaves account, total and document date as they were.
    if (!value) {
        fHauptOP.reset();
        return;
    }
    OPAusgleichKopie(fHauptOP, value);
    TKonto konto;
    if (OPLiesID(konto, fHauptOP->fKonto_ID))
        SKonto(&konto);
    FBelegDatum = fHauptOP->LOP_Datum();
    fHauptOP->ClearCache();
    auto gesamt = fHauptOP->LSummeOffen()->CreateCopy();
    // Example: a main item with 500 open gives a total of -500, and selecting a credit item paid
    // with -500 brings the remaining amount to 0.
    gesamt->Multiplikation(-1.0, false);
    SGesamtBetrag(gesamt.get());
    FHauptHeaderArt = int(fHauptOP->LArt_Nr());
}

void TOPZusammenfuehrung::SKonto(TBaseKonto* value)
{
    if (!value) {
        fKonto.reset();
        return;
    }
    OPAusgleichKopie(fKonto, value);
    // Area and tolerance are reset before the lookup, so nothing of the former account survives
    // when the new one has neither customer nor vendor or a record cannot be read.
    FBereich.reset();
    FToleranzNachSkonto = 0;
    int32_t bereich = 0, mahnart = 0;
    if (fKonto->LKontoart_Nr() == kaKundenkonto) {
        TBaseKunde k;
        if (OPLiesID(k, fKonto->fKunde_Adresse_ID)) {
            bereich = k.fBereich_ID;
            mahnart = k.fMahnart_ID;
        }
    } else if (fKonto->LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        if (OPLiesID(l, fKonto->fLieferant_Adresse_ID)) {
            bereich = l.fBereich_ID;
            mahnart = l.fMahnart_ID;
        }
    }
    auto b = std::make_unique<TBaseBereich>();
    if (OPLiesID(*b, bereich))
        FBereich = std::move(b);
    TBaseMahnart m;
    if (OPLiesID(m, mahnart))
        FToleranzNachSkonto = m.fToleranz_Nach_Skonto;
}

void TOPZusammenfuehrung::SGesamtBetrag(const TbetragRec* value)
{
    if (!value) {
        fGesamtBetrag.reset();
        FRestBetrag.reset();
        return;
    }
    // Total and remaining amount come into being and go together; restNeuBerechnen tests just the
    // total and relies on this.
    if (!fGesamtBetrag)
        fGesamtBetrag = std::make_unique<TbetragRec>();
    if (!FRestBetrag)
        FRestBetrag = std::make_unique<TbetragRec>();
    fGesamtBetrag->Assign(*value);
    // Entries already selected are not deducted here; that happens at the next restNeuBerechnen.
    FRestBetrag->Assign(*value);
}

void TOPZusammenfuehrung::SGegenverrechnungskonto(TBaseKonto* value) { OPAusgleichKopie(fGegenverrechnungskonto, value); }
void TOPZusammenfuehrung::SBuchungsJH(TBaseJournalHeader* value) { OPAusgleichKopie(fBuchungsJH, value); }
void TOPZusammenfuehrung::SProjekt(TBaseProjekt* value) { OPAusgleichKopie(fProjekt, value); }
void TOPZusammenfuehrung::SNurDieserOP(TOPHeader* value) { OPAusgleichKopie(fNurDieserOP, value); }

TOPBerechnungJHItem* TOPZusammenfuehrung::LHauptJHItem()
{
    // A payment movement takes precedence over a main item. Its entry is made once and reused;
    // when the journal header cannot be read the result is null and the next call tries again.
    if (!fZahlungsKB)
        return FHauptOPItem ? FHauptOPItem->LSelectedJH() : nullptr;
    if (!fHauptJHItem) {
        TBaseJournalHeader jh;
        if (!OPLiesID(jh, fZahlungsKB->fJouHead_ID))
            return nullptr;
        fHauptJHItem = std::make_unique<TOPBerechnungJHItem>();
        fHauptJHItem->SJournalHeader(&jh);
        fHauptJHItem->SQuellID(jh.fID);
        fHauptJHItem->SKontoBewegung(fZahlungsKB.get());
    }
    return fHauptJHItem.get();
}

TOPBerechnungJHItem* TOPZusammenfuehrung::LHauptJHItemAkonto() const
{
    return fZahlungsKB || !FHauptOPItem ? nullptr : FHauptOPItem->LSelectedJHAkonto();
}

TOPBerechnungJHItem* TOPZusammenfuehrung::LHauptJHItemVereinnahmt() const
{
    return fZahlungsKB || !FHauptOPItem ? nullptr : FHauptOPItem->LSelectedJHVereinnahmt();
}

// ---------------------------------------------------------------- candidates

void TOPZusammenfuehrung::OPListeErstellen(int maxOP, TDateTime bezahlteAb, const TOPZFilter& OPFilter)
{
    // The own account has to come first: for open items its run empties the list, while the run
    // for the offsetting account appends.
    OPListeErstellen2(maxOP, fKonto.get(), bezahlteAb, OPFilter);
    if (fGegenverrechnungskonto)
        OPListeErstellen2(maxOP, fGegenverrechnungskonto.get(), bezahlteAb, OPFilter);
}

TOPAusgleichCache& TOPZusammenfuehrung::LCache()
{
    if (!fCache)
        fCache = std::make_unique<TOPAusgleichCache>();
    return *fCache;
}

void TOPZusammenfuehrung::hinzufuegen(TOPHeader& oph, const TOPZFilter& OPFilter, std::unordered_set<int32_t>& gelistet)
{
    // An empty filter accepts every item. A rejected item is not noted as listed.
    if (gelistet.count(int32_t(oph.fID)) || (OPFilter && !OPFilter(oph)))
        return;
    gelistet.insert(int32_t(oph.fID));
    auto e = std::make_unique<TOPBerechnungItem>();
    // The entry gets its settlement before header and computation, so that it can reach the
    // settlement's shared data while it computes.
    e->SOPZusammenfuehrung(this);
    e->SOPHeader(&oph);
    e->StarteBerechnung(FSchnelleBerechnung, FSchnelleBerechnung);
    e->FillSelectedJHUVA();
    fOPListe.push_back(std::move(e));
}

void TOPZusammenfuehrung::OPListeErstellen2(int maxOP, TKonto* konto, TDateTime bezahlteAb, const TOPZFilter& OPFilter)
{
    if (!konto)
        return;
    // A zero date asks for the open items; any other date asks for the paid items from that day
    // on.
    const bool offene = bezahlteAb.Value() == 0.0;
    const bool eigenes = fKonto && konto->fID == fKonto->fID;
    // The list is started anew only for open items of the own account; paid items and those of the
    // offsetting account join what is there.
    if (offene && eigenes) {
        // The plain pointers are cleared before the list that owns their entries. With nothing
        // selected, the remaining amount becomes the total again.
        FSelectedList.clear();
        FHauptOPItem = nullptr;
        FLetzterOP = nullptr;
        fOPListe.clear();
        restNeuBerechnen();
    }
    const int32_t waehrung = opAusgleichWaehrung(fGesamtBetrag.get());
    const QString projekt = fProjekt ? fProjekt->LNummer() : QString();

    BeginSnapshot();
    // Nothing writes instalments or on-account postings while the list is built.
    LCache().ListeBeginnen();
    // The destructor ends the cache's list phase on every way out, including an exception.
    struct ListeEnde {
        TOPAusgleichCache& c;
        ~ListeEnde() { c.ListeBeenden(); }
    } listeEnde {LCache()};
    try {
        // The main item becomes the first entry and is selected at once, paid in full and without
        // discount.
        if (fHauptOP && eigenes && offene) {
            auto e = std::make_unique<TOPBerechnungItem>();
            e->SOPZusammenfuehrung(this);
            e->SOPHeader(fHauptOP.get());
            TOPBerechnungItem* haupt = e.get();
            fOPListe.push_back(std::move(e));
            // The entry must know that it is the main item while it computes its discount.
            FHauptOPItem = haupt;
            haupt->StarteBerechnung(false, false);
            // Copying the open sum and setting it to zero gives a zero discount in the item's own
            // currency.
            auto skonto = haupt->LSummeOffen()->CreateCopy();
            skonto->SetZero();
            haupt->SSkontoBetrag(skonto.get());
            haupt->SZahlbetrag(haupt->LSummeOffen());
            haupt->SInZahlungsvorschlag(true);
            // Set again after the entry has joined the selection, so that the full open sum is
            // what stands in the end.
            haupt->SZahlbetrag(haupt->LSummeOffen());
        }
        const int32_t hauptID = FHauptOPItem && FHauptOPItem->LOPHeader() ? FHauptOPItem->LOPHeader()->fID : 0;
        // Currency, project and payment state must fit, and the main item is kept out because it
        // is already listed. In paid mode the limit day counts: from 1 March on, a paid item of 1
        // March passes and one of 28 February does not.
        auto passt = [&](TOPHeader& oph, bool auchBezahlt = false) {
            if (oph.fWaehrung_ID != waehrung || oph.fID == hauptID)
                return false;
            if (!projekt.isEmpty() && oph.LProjektnummer() != projekt)
                return false;
            return offene ? auchBezahlt || !oph.fBezahlt : oph.fBezahlt && oph.LOP_Datum().Value() >= bezahlteAb.Value();
        };
        std::unordered_set<int32_t> gelistet;
        // Items already in the list are noted first, so that adding paid items or the offsetting
        // account does not enter one twice.
        for (const auto& e : fOPListe)
            if (e->LOPHeader())
                gelistet.insert(int32_t(e->LOPHeader()->fID));
        const QString text = QStringLiteral("Berechne OP-Liste...");
        if (offene && fNurDieserOP) {
            // The one item is taken by its id, paid or not (a correction settles paid items).
            TOPHeader oph;
            // This runs for the own and the offsetting account alike; the account test lets the
            // item in only with the one it belongs to.
            if (OPLiesID(oph, fNurDieserOP->fID) && oph.fKonto_ID == konto->fID && passt(oph, true))
                hinzufuegen(oph, OPFilter, gelistet);
        } else if (offene) {
            // Open items oldest first, each taken as the walk stands on it; progress by position.
            TOPHeader o;
            o.GetPB()->SetStatusFilter({4, 9});
            // The project leads in both keys after the account, so a given project can serve as
            // the starting point. The walk ends at the next account; other projects and currencies
            // are passed over by passt.
            if (!projekt.isEmpty())
                o.SetKeyOP_Konto_offen_nach_Nummer(konto->fID, projekt, 0, QString(), TDateTime(), false);
            else
                o.SetKeyOP_Konto_offen_nach_Datum(konto->fID, QString(), 0, TDateTime(), QString(), false);
            WaitIndicator().Init(0, 10000, text);
            int64_t schritt = 0;
            for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == konto->fID; o.GetPB()->Next()) {
                // Finding the position costs a walk of its own: asked for now and then only.
                if (++schritt % 4096 == 0)
                    WaitIndicator().InfoLazy(text, o.GetPB()->FindPercentage());
                if (!passt(o))
                    continue;
                hinzufuegen(o, OPFilter, gelistet);
                // Zero means no limit. The count covers the whole list: with a limit of 10 and a
                // main item already entered, nine more are taken.
                if (maxOP > 0 && OPCount() == maxOP)
                    break;
            }
        } else {
            // Paid items newest first: the ids in key order, walked backwards.
            std::vector<int32_t> ids;
            TOPHeader o;
            o.GetPB()->SetStatusFilter({4, 9});
            o.SetKeyOP_Konto_bezahlte_nach_Datum(konto->fID, projekt, 0, TDateTime(), QString(), false);
            for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == konto->fID; o.GetPB()->Next())
                if (passt(o))
                    ids.push_back(o.fID);
            // Turned round before the limit applies, so a limited list keeps the newest paid items
            // and not the oldest.
            std::reverse(ids.begin(), ids.end());
            int64_t schritt = 0;
            WaitIndicator().Init(0, int64_t(ids.size()), text);
            for (int32_t id : ids) {
                WaitIndicator().InfoLazy(text, ++schritt);
                TOPHeader oph;
                if (!OPLiesID(oph, id))
                    continue;
                hinzufuegen(oph, OPFilter, gelistet);
                if (maxOP > 0 && OPCount() == maxOP)
                    break;
            }
        }
        EndSnapshot();
    } catch (...) {
        // The snapshot has to be closed on failure too; the exception then goes on to the caller.
        AbortSnapshot();
        throw;
    }
}

void TOPZusammenfuehrung::AddBezahlte(TDateTime abDatum, int maxAnzahl)
{
    // The limit applies to the whole list, so the present count is added: with 12 entries and 5
    // wanted, listing stops at 17. abDatum must not be zero, as that would rebuild the list with
    // open items.
    OPListeErstellen(maxAnzahl + OPCount(), abDatum, nullptr);
}

TOPBerechnungItem* TOPZusammenfuehrung::AddNeuenOP(TOPHeader* OP)
{
    auto e = std::make_unique<TOPBerechnungItem>();
    TOPBerechnungItem* neu = e.get();
    // The list takes ownership here and the returned pointer stays valid until the entry is
    // removed. Header and the mark as new must be set before the computation starts.
    AddOPItem(std::move(e));
    neu->SOPHeader(OP);
    neu->SNeuerOP(true);
    neu->StarteBerechnung(false, false);
    return neu;
}

void TOPZusammenfuehrung::AddOPItem(std::unique_ptr<TOPBerechnungItem> opItem)
{
    opItem->SOPZusammenfuehrung(this);
    fOPListe.push_back(std::move(opItem));
}

void TOPZusammenfuehrung::RemoveOPItem(TOPBerechnungItem* item)
{
    // An item that is not in this list changes nothing.
    auto it = std::find_if(fOPListe.begin(), fOPListe.end(), [&](const auto& e) { return e.get() == item; });
    if (it == fOPListe.end())
        return;
    // Every plain pointer to the entry is dropped before the entry is destroyed; afterwards the
    // caller's pointer is invalid as well.
    FSelectedList.erase(std::remove(FSelectedList.begin(), FSelectedList.end(), item), FSelectedList.end());
    if (FHauptOPItem == item)
        FHauptOPItem = nullptr;
    if (FLetzterOP == item)
        FLetzterOP = nullptr;
    (*it)->SOPZusammenfuehrung(nullptr);
    fOPListe.erase(it);
    restNeuBerechnen();
}

void TOPZusammenfuehrung::Sortieren(bool nachNummer)
{
    // Sorting moves just the owning pointers, so the selection and the main item still point to
    // their entries. Entries without a header go to the end and keep their order among themselves.
    std::stable_sort(fOPListe.begin(), fOPListe.end(), [&](const auto& a, const auto& b) {
        if (!a->LOPHeader() || !b->LOPHeader())
            return a->LOPHeader() != nullptr && b->LOPHeader() == nullptr;
        return opAusgleichVor(*a->LOPHeader(), *b->LOPHeader(), nachNummer);
    });
}

int TOPZusammenfuehrung::LAnzahlAutoBuchungen() const
{
    return int(std::count_if(fOPListe.begin(), fOPListe.end(), [](const auto& e) { return e->LFuerAutoAusgleich(); }));
}

void TOPZusammenfuehrung::CopyOPItemsFrom(TOPZusammenfuehrung& opz, bool nurFW)
{
    // The selection is copied first, so the loop is not affected if the other settlement's
    // selection changes meanwhile.
    const std::vector<TOPBerechnungItem*> quellen = opz.FSelectedList;
    for (TOPBerechnungItem* q : quellen) {
        if (!q->LOPHeader() || (nurFW && !q->LIstFremdwaehrungsOP()))
            continue;
        auto e = std::make_unique<TOPBerechnungItem>();
        e->SOPZusammenfuehrung(this);
        e->SOPHeader(q->LOPHeader());
        if (q->LNeuerOP()) {
            // A new item enters as a payment of the document type it was given.
            e->LOPHeader()->SArt_Nr(opZahlung);
            e->SNeuerOP(true);
        }
        e->StarteBerechnung(false, false);
        // Amounts are set after the computation, so that the values taken over are the ones that
        // remain.
        e->SZahlbetrag(q->LZahlbetrag());
        e->SSkontoBetrag(q->LSkontoBetrag());
        e->SKursDiff(q->LKursDiff());
        if (q->ListMitAkonto()) {
            e->SistMitAkonto(true);
            e->SAkontoMwstProzent(q->LAkontoMwstProzent());
            e->SAkontoMwstSammelkonto(q->LAkontoMwstSammelkonto());
            e->SAkontoUvaDetail(q->LAkontoUvaDetail());
        }
        e->SNeuerOPAusgleichskonto(q->LNeuerOPAusgleichskonto());
        e->SNeuerOPAusgleichSollBuchung(q->LNeuerOPAusgleichSollBuchung());
        e->SNeuerOPAusgleichText(q->LNeuerOPAusgleichText());
        e->FillSelectedJHUVA();
        TOPBerechnungItem* kopie = e.get();
        fOPListe.push_back(std::move(e));
        // Selected last, when the entry is complete and in the list, and without conversion, so
        // that the copied amounts stay as they are.
        kopie->SInZahlungsvorschlagOhneUmrechnung(true);
    }
}

// ---------------------------------------------------------------- selection

void TOPZusammenfuehrung::ImVorschlagGeaendert(TOPBerechnungItem* item, bool drin, bool auswahl)
{
    // Called for changed amounts too, so an entry that is already listed must not be added a
    // second time; otherwise its payment would be deducted twice.
    const bool gelistet = std::find(FSelectedList.begin(), FSelectedList.end(), item) != FSelectedList.end();
    if (drin && !gelistet) {
        FSelectedList.push_back(item);
        FLetzterOP = item;
    } else if (!drin && gelistet) {
        FSelectedList.erase(std::remove(FSelectedList.begin(), FSelectedList.end(), item), FSelectedList.end());
    }
    restNeuBerechnen();
    if (!auswahl)
        return;
    // During the automatic settlement the proposals are kept, since they are still being worked
    // through.
    if (!finAutoAusgleich)
        for (auto& e : fOPListe)
            e->VorschlagVerwerfen();
    // Must stay the last step: a new item that is deselected is destroyed here, so an entry that
    // reports this change must not touch its own data after the call.
    if (!drin && item->LNeuerOP())
        RemoveOPItem(item);
}

void TOPZusammenfuehrung::restNeuBerechnen()
{
    if (!fGesamtBetrag)
        return;
    // Computed from the total each time instead of adjusted, so repeated reports cannot add up to
    // a deviation.
    FRestBetrag->Assign(*fGesamtBetrag);
    for (TOPBerechnungItem* e : FSelectedList) {
        // The main item's open sum is itself the total; deducting it would count it twice.
        if (e == FHauptOPItem)
            continue;
        FRestBetrag->Subtraktion(e->LZahlbetrag());
        // Example: with a total of 1000, a payment of 480 and a discount of 20, 500 remain; for an
        // entry with LPlusSkonto the discount is not deducted and 520 remain.
        if (!e->LPlusSkonto())
            FRestBetrag->Subtraktion(e->LSkontoBetrag());
    }
}

// ---------------------------------------------------------------- validation

void TOPZusammenfuehrung::Validate(TOPBerechnungItem* one)
{
    // Without a given entry the whole selection is examined. Entries outside the proposal or
    // without a discount produce no warning.
    std::vector<TOPBerechnungItem*> pruefen = one ? std::vector<TOPBerechnungItem*> {one} : FSelectedList;
    WaitIndicator().Init(0, int64_t(pruefen.size()), QStringLiteral("OPs und Skontobuchungen werden überprüft..."));
    QStringList warnungen;
    int64_t schritt = 0;
    for (TOPBerechnungItem* e : pruefen) {
        WaitIndicator().Info(++schritt, QString());
        if (!e->LInZahlungsvorschlag() || !e->LSkontoBetrag() || e->LSkontoBetrag()->LBetragPrimaer() == Currency())
            continue;
        const QString id = e->LOPHeader() ? e->LOPHeader()->IdText() : QString();
        const Currency zahlung = e->LZahlbetrag() ? e->LZahlbetrag()->LBetragPrimaer() : Currency();
        const Currency skonto = e->LSkontoBetrag()->LBetragPrimaer();
        const Currency offen = e->LSummeOffen()->LBetragPrimaer();
        if (zahlung == Currency())
            warnungen << QStringLiteral("OP-Ausgleich mit Skontobetrag aber ohne Zahlungsbetrag! ") + id;
        // A vendor's item is negative: the overpayment goes beyond it on the negative side.
        const Currency summe = zahlung + skonto;
        // Example: 100 open with a payment of 98 and a discount of 3 makes 101 and warns; -100
        // open with -101 in sum warns likewise. An open sum of zero meets neither condition.
        if ((offen > Currency() && offen < summe) || (offen < Currency() && offen > summe))
            warnungen << QStringLiteral("OP-Ausgleich mit Skontobetrag ergibt in Summe ein Überzahlung! ") + id;
    }
    if (warnungen.isEmpty())
        return;
    // All warnings are put into one question. Declining raises the exception, so the caller's
    // remaining steps do not run.
    if (!QxrLib::FrageJaNein(QStringLiteral("Soll trotz folgender Warnungen der OP-Ausgleich durchgeführt werden?\r\n\r\n")
                             + warnungen.join(QStringLiteral("\r\n"))))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
}

// ---------------------------------------------------------------- log

void TOPZusammenfuehrung::DebugPrint()
{
    OPAusgleichLog(5, QStringLiteral("OPZ - ") + (fHauptOP ? QStringLiteral("HauptOP ") + fHauptOP->IdText() : QStringLiteral("kein HauptOP")), 1);
    // The destructor writes the closing line and takes the indentation back even when an entry's
    // output raises.
    struct Ende {
        ~Ende() { OPAusgleichLog(5, QStringLiteral("OPZ - ENDE"), -1); }
    } ende;
    for (auto& e : fOPListe)
        e->DebugPrint();
}

std::unique_ptr<TbetragRec> OPBetragVonBewegung(TKontoBewegung& kb)
{
    TbetragRec* kbBetrag = kb.LKonto_Betrag();
    if (!kbBetrag)
        return nullptr;
    // The sign is applied to a copy, so the movement keeps its own amount. Example: 100 with sign
    // -1 gives -100 in all three parts.
    auto betrag = kbBetrag->CreateCopy();
    const int vz = kb.LOPVorzeichen();
    betrag->SetInternBetragPri(betrag->InternBetragPri() * vz);
    betrag->SetInternBetragEuro(betrag->InternBetragEuro() * vz);
    betrag->SetInternBetragF(betrag->InternBetragF() * vz);
    return betrag;
}

void OPMitBewegungAusgleichen(TOPHeader& op, TKontoBewegung& kb, const TbetragRec& zahlung)
{
    TOPZusammenfuehrung opz;
    // The restriction to this item and the payment movement, which brings account and currency,
    // must both be set before the list is built.
    opz.SNurDieserOP(&op);
    opz.SZahlungsKB(&kb);
    opz.OPListeErstellen(0, TDateTime(), nullptr);
    TOPBerechnungItem* e = opz.OPCount() > 0 ? opz.LOPItem(0) : nullptr;
    // The list stays empty when the item cannot be read, belongs to another account or has a
    // currency other than the total's.
    if (!e || !e->LOPHeader() || e->LOPHeader()->fID != op.fID)
        throw Exception(QStringLiteral("Der offene Posten %1 ist nicht auszugleichen.").arg(op.IdText()));
    // A zero discount in the payment's currency replaces the one the entry computed for itself.
    const TbetragRec ohneSkonto(zahlung.LWaehrungPrimaer(), Currency(), Currency(), Currency(), aeNicht);
    e->SZahlbetrag(&zahlung);
    e->SSkontoBetrag(&ohneSkonto);
    // Selecting without conversion keeps zahlung exactly as given.
    e->SInZahlungsvorschlagOhneUmrechnung(true);
    // A remainder is booked as an exchange difference: with a total of 100 and a zahlung of 99.98
    // that is 0.02.
    opz.ErstelleBuchungen(true, false);
}
