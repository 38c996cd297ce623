/*
 * Reverses down-payment invoices into the final invoice of their project. SucheTeilrechnungen
 * needs the final invoice's open item and lists the flagged items that match it; ErstelleBuchungen
 * also needs its journal header and posts one reversing voucher for each chosen candidate it can
 * still read. A reversal copies the old journal lines with negated movements, negates their cost
 * movements and opens new items under the old numbers. The ids of the new open-item movements then
 * go to the clearing callback, if one is installed.
 */
#include "TeilrechnungsMgr.h"

#include "BuchenAutoOP.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <algorithm>

namespace {

// An own copy of a record, or none for none.
template <class R>
std::unique_ptr<R> teilrechnungKopie(R* quelle)
{
    if (!quelle)
        return nullptr;
    auto kopie = std::make_unique<R>();
    quelle->AssignTo(kopie.get());
    return kopie;
}

Currency teilrechnungPrimaer(const TbetragRec* b) { return b ? RoundExtC(b->LBetragPrimaer(), 2) : Currency(); }

// A line's movement of one side, negated in its net and VAT amounts; none for a side without one.
std::unique_ptr<TBaseKontoBewegung> teilrechnungNegiert(TBaseKontoBewegung* seite)
{
    if (!seite)
        return nullptr;
    // The movement is read again by its id, so the copy comes from the stored record and not from
    // the object the line holds. One that cannot be read counts as a missing side.
    TKontoBewegung gespeichert;
    if (!OPLiesID(gespeichert, seite->fID))
        return nullptr;
    auto m = JournalBewegungKopie(gespeichert);
    for (TCurrencyField* c : {&m->fNetto_KB, &m->fNetto_KB_Euro, &m->fNetto_KB_Fremd, &m->fMwst_KB, &m->fMwst_KB_Euro,
                        &m->fMwst_KB_Fremd})
        *c = -Currency(*c);
    return m;
}

// The cost movements of the down-payment movement, negated onto the reversing one.
void teilrechnungKoreStornieren(int32_t altKontoBewID, TBaseKontoBewegung& neu)
{
    // Ids are gathered first and the records written in a second pass, because the copies go into
    // the same table the first loop walks and would otherwise be inserted under a running read.
    std::vector<int32_t> ids;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoBewIDID(altKontoBewID, 0);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == altKontoBewID; k.GetPB()->Next())
            ids.push_back(int32_t(k.fID));
    }
    for (int32_t id : ids) {
        TKoreBewegung k;
        if (!OPLiesID(k, id))
            continue;
        k.fID = 0;
        for (TCurrencyField* c : {&k.fBetrag, &k.fBetrag_Euro, &k.fBetrag_Fremd, &k.fMenge})
            *c = -Currency(*c);
        // The copy hangs on the reversing movement, so neu must already be stored and have its id;
        // storniere therefore calls this after DoAdd.
        k.fJouHead_ID = neu.fJouHead_ID;
        k.fKontoBew_ID = neu.fID;
        k.GetPB()->Insert();
    }
}

// The movements of the line's voucher that wait for the item they collect take it.
void teilrechnungVereinnahmtOPSetzen(int32_t zeileID, int32_t opID)
{
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(zeileID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next())
            if (m.fVereinnahmt_Umb && m.fVereinnahmt_OPH_ID == 0)
                ids.push_back(int32_t(m.fID));
    }
    for (int32_t id : ids) {
        TKontoBewegung m;
        if (!OPLiesID(m, id))
            continue;
        m.fVereinnahmt_OPH_ID = opID;
        m.GetPB()->Update();
    }
}

// Ends the read snapshot however the run ends.
struct TeilrechnungSnapshot {
    TeilrechnungSnapshot() { BeginSnapshot(); }
    ~TeilrechnungSnapshot() { EndSnapshot(); }
};

} // namespace

std::function<void(const std::vector<int32_t>& opBewegungIDs)> TeilrechnungOPAutoAusgleich;

TTeilrechnung::TTeilrechnung() = default;
TTeilrechnung::~TTeilrechnung() = default;

void TTeilrechnung::SOP(TOPHeader* op) { FOP = teilrechnungKopie(op); }

void TTeilrechnung::Berechnen()
{
    // Results are reset before anything can return, so a candidate without an item shows zero
    // amounts and empty texts, not those of an earlier run.
    FRechnungsbetrag = FOffen = Currency();
    FBuchungstext.clear();
    FBelegart_Bezeichnung.clear();
    if (!FOP)
        return;
    FOP->ClearCache();
    FRechnungsbetrag = teilrechnungPrimaer(FOP->LSummeRechnungen());
    FOffen = teilrechnungPrimaer(FOP->LSummeOffen());
    // The text is reached in steps: the movement that created the item, its account movement, then
    // that one's journal line. A break in this chain leaves the text empty.
    if (TOPBewegung* ent = FOP->LEntstehung(); ent && ent->fKontoBew_ID != 0) {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4});
        kb.SetKeyID(ent->fKontoBew_ID);
        kb.GetPB()->Curr();
        if (kb.GetPB()->status() == 0 && kb.fJouZeile_ID != 0) {
            TBaseJournalZeile zeile;
            zeile.GetPB()->SetStatusFilter({4});
            zeile.SetKeyID(kb.fJouZeile_ID);
            zeile.GetPB()->Curr();
            if (zeile.GetPB()->status() == 0) {
                // A note never written reads as its whole zero-filled length.
                FBuchungstext = zeile.LBuchungstext();
                if (const qsizetype ende = FBuchungstext.indexOf(QChar(0)); ende >= 0)
                    FBuchungstext.truncate(ende);
            }
        }
    }
    if (FOP->fBelegart_ID != 0) {
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4});
        art.SetKeyID(FOP->fBelegart_ID);
        art.GetPB()->Curr();
        if (art.GetPB()->status() == 0)
            FBelegart_Bezeichnung = art.LBezeichnung();
    }
}

int TTeilrechnungListe::Add(std::unique_ptr<TTeilrechnung> t)
{
    fItems.push_back(std::move(t));
    return Count() - 1;
}

void TTeilrechnungListe::Insert(int index, std::unique_ptr<TTeilrechnung> t)
{
    // The index is clamped: with three candidates, -1 inserts at 0 and 9 appends at 3.
    fItems.insert(fItems.begin() + std::clamp(index, 0, Count()), std::move(t));
}

int TTeilrechnungListe::Remove(TTeilrechnung* t)
{
    const int i = IndexOf(t);
    // Erasing destroys the candidate, so t must not be used afterwards.
    if (i >= 0)
        fItems.erase(fItems.begin() + i);
    return i;
}

int TTeilrechnungListe::IndexOf(const TTeilrechnung* t) const
{
    const auto it = std::find_if(fItems.begin(), fItems.end(), [t](const auto& p) { return p.get() == t; });
    return it == fItems.end() ? -1 : int(it - fItems.begin());
}

TTeilrechnungsMgr::TTeilrechnungsMgr() = default;
TTeilrechnungsMgr::~TTeilrechnungsMgr() = default;

void TTeilrechnungsMgr::SKonto(TKonto* k) { FKonto = teilrechnungKopie(k); }
void TTeilrechnungsMgr::SSchlussrechnung(TOPHeader* op) { FSchlussrechnung = teilrechnungKopie(op); }
void TTeilrechnungsMgr::SSchlussrechnungJH(TJournalHeader* jh) { FSchlussrechnungJH = teilrechnungKopie(jh); }

void TTeilrechnungsMgr::SucheTeilrechnungen()
{
    Assert(FSchlussrechnung != nullptr, QStringLiteral("Assertion fehlgeschlagen"));
    // Cleared before the project check: a final invoice without a project number leaves an empty
    // list, not the previous one.
    FTeilrechnungListe.Clear();
    const QString projekt = FSchlussrechnung->LProjektnummer();
    if (projekt.isEmpty())
        return;
    const int32_t konto = FSchlussrechnung->fKonto_ID;
    const int32_t waehrung = FSchlussrechnung->fWaehrung_ID;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    // The empty date and number place the read at the start of the group of this account, project
    // and currency; the first record outside the group ends the loop.
    o.SetKeyOP_Konto_nach_Datum(konto, projekt, waehrung, TDateTime(), QString());
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0; o.GetPB()->Next()) {
        if (o.fKonto_ID != konto || o.LProjektnummer() != projekt || o.fWaehrung_ID != waehrung)
            break;
        if (!o.fIstAkontoRechnung)
            continue;
        auto t = std::make_unique<TTeilrechnung>();
        // The candidate gets a copy, as o is overwritten by the next read. Its sum must be worked
        // out before paarweiseAbwaehlen compares it.
        t->SOP(&o);
        t->SAusgewaehlt(true);
        t->Berechnen();
        FTeilrechnungListe.Add(std::move(t));
    }
    paarweiseAbwaehlen();
}

// An invoice and a later one of the same sum cancel out; the earlier one, once paired, keeps
// pairing with every further equal one.
void TTeilrechnungsMgr::paarweiseAbwaehlen()
{
    const int n = FTeilrechnungListe.Count();
    for (int i = 0; i < n; ++i) {
        TTeilrechnung* a = FTeilrechnungListe.Items(i);
        // The choice of a is tested once, before the inner loop. Sums of 500, 300, 500 leave only
        // the 300 chosen; three times 500 leaves none, since the first clears both the second and
        // the third.
        if (!a->LAusgewaehlt())
            continue;
        for (int j = i + 1; j < n; ++j) {
            TTeilrechnung* b = FTeilrechnungListe.Items(j);
            if (b->LAusgewaehlt() && b->LRechnungsbetrag() == a->LRechnungsbetrag()) {
                b->SAusgewaehlt(false);
                a->SAusgewaehlt(false);
            }
        }
    }
}

void TTeilrechnungsMgr::ErstelleBuchungen()
{
    Assert(FSchlussrechnung != nullptr && FSchlussrechnungJH != nullptr, QStringLiteral("Assertion fehlgeschlagen"));
    TeilrechnungSnapshot snapshot;
    for (int i = 0; i < FTeilrechnungListe.Count(); ++i) {
        TTeilrechnung* t = FTeilrechnungListe.Items(i);
        if (!t->LAusgewaehlt() || !t->LOP())
            continue;
        TOPHeader op;
        if (!OPLiesID(op, t->LOP()->fID))
            continue;
        TOPBewegung* ent = op.LEntstehung();
        TBaseKontoBewegung kb;
        if (!ent || !OPLiesID(kb, ent->fKontoBew_ID))
            continue;
        TJournalHeader akonto;
        // A voucher is reversed only if its type is the one the item carries; otherwise the
        // candidate is passed over without an exception.
        if (!OPLiesID(akonto, kb.fJouHead_ID) || op.fBelegart_ID != akonto.fBelegart_ID)
            continue;
        std::vector<int32_t> opBewegungen;
        // Each voucher collects its own ids. Clearing follows once the transaction call has
        // returned, and an exception from storniere skips it.
        RunInTransaction([&] { storniere(akonto, opBewegungen); });
        if (TeilrechnungOPAutoAusgleich && !opBewegungen.empty())
            TeilrechnungOPAutoAusgleich(opBewegungen);
    }
}

void TTeilrechnungsMgr::storniere(TJournalHeader& akonto, std::vector<int32_t>& opBewegungen)
{
    const TDateTime datum = FSchlussrechnung->LOP_Datum();
    TJournalHeader kopf;
    kopf.Init();
    kopf.fBelegart_ID = akonto.fBelegart_ID;
    kopf.SBelegdatum(datum);
    kopf.SBelegnummer(FSchlussrechnung->LOP_Nummer());
    kopf.SJournalart_Nr(jaFibu);
    kopf.fBuchungsjahr_ID = FSchlussrechnungJH->fBuchungsjahr_ID;
    kopf.fBenutzer_ID = FSchlussrechnungJH->fBenutzer_ID;
    kopf.SQuelle(QStringLiteral("Teilrechnung"));
    kopf.GetPB()->Insert();

    std::vector<int32_t> zeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(akonto.fID, 0, 0);
        // The walk goes by split number within the voucher and stops at 2, so lines numbered 0 and
        // 1 are reversed and higher ones are not.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == akonto.fID && z.finSplitt_Nummer < 2;
             z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
    }
    for (int32_t zeileID : zeilen) {
        TJournalZeile alt;
        if (!OPLiesID(alt, zeileID))
            continue;
        // The old ids are kept apart, since the negated copies have ids of their own once posted,
        // while the cost movements and the old open item are found by the old ones.
        const int32_t altSollID = alt.FastSollKontoRec() ? int32_t(alt.FastSollKontoRec()->fID) : 0;
        const int32_t altHabenID = alt.FastHabenKontoRec() ? int32_t(alt.FastHabenKontoRec()->fID) : 0;
        auto soll = teilrechnungNegiert(alt.FastSollKontoRec());
        auto haben = teilrechnungNegiert(alt.FastHabenKontoRec());

        TJournalZeile neu;
        // The line starts as a full copy; what belongs to the old posting is then replaced: id,
        // header, tax date, processing marks and split number.
        alt.AssignTo(&neu);
        neu.fID = 0;
        neu.SJournal_Header(&kopf);
        neu.SUST_Entrichtdatum(datum);
        neu.fVerarbeitet = false;
        neu.SVerarbeitungsdatum(TDateTime(NullDateTime));
        neu.SVerarbeitungszeit(TDateTime(0.0));
        neu.finSplitt_Nummer = 1;
        neu.fhauptZeileSort = 1;
        neu.DoAdd(soll.get(), haben.get(), true);

        const std::pair<TBaseKontoBewegung*, int32_t> seiten[] = {{soll.get(), altSollID}, {haben.get(), altHabenID}};
        for (const auto& [m, altID] : seiten) {
            if (!m)
                continue;
            // Cost movements are reversed for either side, before the test below limits new items
            // to accounts that are no ledger accounts, keep open items and had one for the old
            // movement.
            teilrechnungKoreStornieren(altID, *m);
            TKonto konto;
            TBaseOPBewegung altOPB;
            TOPHeader altOP;
            if (!OPLiesID(konto, m->fKonto_ID) || konto.LKontoart_Nr() == kaSachkonto || !konto.LmitOP()
                || !TBuchenAutoOP::ErsteOPBewegung(altID, altOPB) || !OPLiesID(altOP, altOPB.fOPHeader_ID))
                continue;
            TKontoBewegung kb;
            if (!OPLiesID(kb, m->fID))
                continue;
            TOPHeader op;
            op.Init();
            op.SKonto(&konto);
            op.SOP_Datum(datum);
            // Project and number come from the old item, the date from the final invoice; the
            // shared number is what lets clearing match the two.
            op.fProjekt_ID = altOP.fProjekt_ID;
            op.SProjektnummer(altOP.LProjektnummer());
            op.SOP_Nummer(altOP.LOP_Nummer());
            op.fWaehrung_ID = altOP.fWaehrung_ID;
            op.fUST_Version_ID = altOP.fUST_Version_ID;
            TOPHeader::CopyZahlBedInfo(altOP, op);
            op.SValuta(datum);
            TbetragRec* kontoBetrag = kb.LKonto_Betrag();
            if (!kontoBetrag)
                throw Exception(QStringLiteral("Kontobewegung ohne Währung!"));
            auto betrag = kontoBetrag->CreateCopy();
            // The sign factor is applied to a copy, so the amount held by kb stays as booked.
            betrag->Multiplikation(kb.LOPVorzeichen(), false);
            const TWaehrungDaten* primaer = betrag->LWaehrungPrimaer();
            const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
            // With this setting, an amount whose primary currency is an EU currency is converted
            // to the client's secondary one. The item's currency changes with it so that both
            // agree.
            if (MandantDivEinstellung && MandantDivEinstellung->LNurNochEuroOP() && primaer && primaer->EU_Waehrung
                && sekundaer) {
                betrag->Umrechnen(sekundaer);
                op.fWaehrung_ID = sekundaer->ID;
            }
            TOPHeader vorhanden;
            vorhanden.GetPB()->SetStatusFilter({4, 9});
            // An item with the same account, project, number and date stops the whole voucher: the
            // exception leaves this candidate's transaction and ends the run.
            vorhanden.SetKeyKontoIDProjektnummerOPNummerOPDatum(op.fKonto_ID, op.LProjektnummer(), op.LOP_Nummer(), datum);
            vorhanden.GetPB()->Curr();
            if (vorhanden.GetPB()->status() == 0)
                throw Exception(QStringLiteral("OP ") + vorhanden.IdText() + QStringLiteral("existiert bereits!"));
            // The item is stored before the calls below, since the waiting movements are given its
            // id.
            op.GetPB()->Insert();
            ErstelleOPBewegungenDirekt(op, &kb, betrag.get(), nullptr, nullptr, nullptr);
            teilrechnungVereinnahmtOPSetzen(int32_t(neu.fID), int32_t(op.fID));
            TBaseOPBewegung neuOPB;
            if (TBuchenAutoOP::ErsteOPBewegung(kb.fID, neuOPB))
                opBewegungen.push_back(int32_t(neuOPB.fID));
        }
        TBuchenAutoOP::BucheAkontoRechnungUmb(neu);
    }
}
