/*
 * Matches an incoming payment against a customer's latest dunning letters and prepares the
 * settlement from the letter that fits. LMahnInfo builds the manager on first use: FillList
 * gathers the letters, and UpdateBezStatus notes for each how the payment compares with it.
 * DoCalcAutoModeLautMahnung then picks the best match and passes it to AusMahnungUebernehmen,
 * which marks the letter's items for automatic settlement. If the payment also covers charges and
 * interest, these are added as new open items with their own balancing accounts.
 */
#include "app/settlement/OPMahnInfo.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichKopie.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <algorithm>
#include <cmath>
#include <set>

// ================================================================ one letter

TMahnInfoItm::TMahnInfoItm() = default;
TMahnInfoItm::~TMahnInfoItm() = default;

// Keeps a copy of the letter line and adds up what its items have open at this moment, not what
// the letter demanded. UpdateBezStatus compares the two figures to see whether anything has
// changed since. Details without an item, or whose item can't be read, add nothing.
void TMahnInfoItm::SZVZ(TBaseZahlungsverkehrZeile* value)
{
    OPAusgleichKopie(FZVZ, value);
    FAktuellOffen = Currency();
    if (!FZVZ || FZVZ->fID == 0)
        return;
    // An item named by two details of the letter is still open only once.
    std::set<int32_t> gezaehlt;
    TZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyRZahlungsverkehrZeile(FZVZ->fID);
    for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next()) {
        if (d.fOP_Header_ID == 0 || !gezaehlt.insert(d.fOP_Header_ID).second)
            continue;
        TOPHeader op;
        if (!OPLiesID(op, d.fOP_Header_ID))
            continue;
        if (const TbetragRec* offen = op.LSummeOffen())
            FAktuellOffen += offen->LBetragPrimaer();
    }
}

// Several statuses can hold at once: without charges and interest, the sums with and without them
// are the same. The order here decides, and it must match the one in LBestInfo.
TMahnInfoBezahltStatus TMahnInfoItm::LBestBez() const
{
    for (TMahnInfoBezahltStatus s : {mibsMitSpesen, mibsOhneSpesen, mibsAlleOffenen})
        if (GetOKStatus(s))
            return s;
    return mibsUnbekannt;
}

TDateTime TMahnInfoItm::LLaufDatum()
{
    // Without a letter line or payment run the result is an empty date.
    TZahlungsverkehr* lauf = FZVZ ? FZVZ->LZahlungsverkehr() : nullptr;
    return lauf ? lauf->LDatum() : TDateTime();
}

// ================================================================ the list

void TMahnInfoList::AddOrIgnore(TBaseZahlungsverkehrZeile* zvz)
{
    if (!zvz)
        return;
    // FillList comes across the same letter line once for each open item it names, so duplicates
    // are recognised by ID and the first entry stays.
    for (const auto& i : FItems)
        if (i->LZVZ() && i->LZVZ()->fID == zvz->fID)
            return;
    auto neu = std::make_unique<TMahnInfoItm>();
    // SZVZ copies the record, so the caller's local cursor record may go out of scope afterwards.
    neu->SZVZ(zvz);
    FItems.push_back(std::move(neu));
}

// Sorts the newest run to the front. FillList relies on this when it cuts off the end of the list,
// and LBestInfo when it takes the first hit.
void TMahnInfoList::SortByDate()
{
    // Whole days only: two runs of one day count as equally new and keep their order.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return std::trunc(a->LLaufDatum().Value() - b->LLaufDatum().Value()) > 0;
    });
}

// ================================================================ the manager

TMahnInfoMgr::TMahnInfoMgr() = default;
TMahnInfoMgr::~TMahnInfoMgr() = default;

void TMahnInfoMgr::SKunde(TBaseKonto* value) { OPAusgleichKopie(FKunde, value); }

// Goes from the customer's unpaid items through their payment details to the letter lines. The
// list is cleared first, so without a customer it ends up empty. Letters whose items have all been
// paid are not found this way.
void TMahnInfoMgr::FillList()
{
    FMahnInfos.Clear();
    if (!FKunde || FKunde->fID == 0)
        return;
    std::vector<int32_t> posten;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Konto_offen_nach_Datum(FKunde->fID, QString(), 0, TDateTime(), QString(), false);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == FKunde->fID; o.GetPB()->Next())
        if (!o.fBezahlt)
            posten.push_back(o.fID);
    for (int32_t id : posten) {
        TZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyROP_Header(id);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fOP_Header_ID == id; d.GetPB()->Next()) {
            TZahlungsverkehrZeile zeile;
            // UpdateBezStatus compares plain amounts, so only letter lines in the manager's
            // currency may enter the list.
            if (!OPLiesID(zeile, d.fZahlungsZeile_ID) || zeile.fWaehrung_ID != FWaehrung.ID)
                continue;
            TZahlungsverkehr* lauf = zeile.LZahlungsverkehr();
            // Payment details also lead to runs of other kinds; only dunning runs are wanted.
            if (lauf && lauf->fZahlungsverkehrModus_ID != -1 && lauf->LZahlungsverkehrModus_Nr() == zvMahnung)
                FMahnInfos.AddOrIgnore(&zeile);
        }
    }
    FMahnInfos.SortByDate();
    // Must come after sorting, so that the three newest letters remain and not the first three
    // found.
    while (FMahnInfos.Count() > 3)
        FMahnInfos.Delete(FMahnInfos.Count() - 1);
}

// Example: a letter demands 100 plus 5 charges and 2 interest. While 100 is still open, a payment
// of 107 sets mibsMitSpesen and one of 100 sets mibsOhneSpesen. If 40 has been settled meanwhile,
// neither can apply, and a payment of 60 sets mibsAlleOffenen. The comparisons are exact, so a
// difference of one cent means no match.
void TMahnInfoMgr::UpdateBezStatus(Currency zahlbetrag)
{
    for (int i = 0; i < FMahnInfos.Count(); ++i) {
        TMahnInfoItm* m = FMahnInfos.Items(i);
        TZahlungsverkehrZeile* z = m->LZVZ();
        const Currency summe = z ? z->LSummeMahnbetrag() : Currency();
        const bool unveraendert = m->LAktuellOffen() == summe;
        const Currency mitSpesen = z ? z->LMahnSpesen() + z->LVerzugszinsen() + summe : summe;
        m->SetOKStatus(mibsUnbekannt, false);
        m->SetOKStatus(mibsMitSpesen, unveraendert && zahlbetrag == mitSpesen);
        m->SetOKStatus(mibsOhneSpesen, unveraendert && zahlbetrag == summe);
        m->SetOKStatus(mibsAlleOffenen, !unveraendert && zahlbetrag == m->LAktuellOffen());
    }
}

// The kind of match is the outer loop, so an older letter paid with charges beats a newer one paid
// without. Within one kind the newest letter wins. Null means that no letter fits.
TMahnInfoItm* TMahnInfoMgr::LBestInfo() const
{
    for (TMahnInfoBezahltStatus s : {mibsMitSpesen, mibsOhneSpesen, mibsAlleOffenen})
        for (int i = 0; i < FMahnInfos.Count(); ++i)
            if (FMahnInfos.Items(i)->GetOKStatus(s))
                return FMahnInfos.Items(i);
    return nullptr;
}

// ================================================================ the settlement's letters

TMahnInfoMgr* TOPZusammenfuehrung::LMahnInfo()
{
    // Built once and only for customer accounts; for others the result is null. Later calls return
    // the same manager without reading the letters or comparing the payment again.
    if (!FMahnInfo && fKonto && fKonto->fKontoart_ID != -1 && fKonto->LKontoart_Nr() == kaKundenkonto) {
        FMahnInfo = std::make_unique<TMahnInfoMgr>();
        FMahnInfo->SKunde(fKonto.get());
        const TWaehrungDaten* w = fGesamtBetrag ? fGesamtBetrag->LWaehrungPrimaer() : nullptr;
        if (w)
            FMahnInfo->SWaehrung(*w);
        // Customer and currency have to be set before this call because FillList filters by both,
        // and the payment can be compared only once the letters are loaded.
        FMahnInfo->FillList();
        FMahnInfo->UpdateBezStatus(fGesamtBetrag ? fGesamtBetrag->LBetragPrimaer() : Currency());
    }
    return FMahnInfo.get();
}

namespace {

// Charges and interest the payment covers beyond the dunned sum with that match.
Currency mahnInfoZuschlag(TMahnInfoItm& m, TMahnInfoBezahltStatus bezahlt)
{
    TZahlungsverkehrZeile* z = m.LZVZ();
    // For any other kind of match the result is zero, and AusMahnungUebernehmen then adds no extra
    // items.
    return bezahlt == mibsMitSpesen && z ? z->LMahnSpesen() + z->LVerzugszinsen() : Currency();
}

} // namespace

// Returns false when no letter matches and leaves the existing marks alone in that case. LBestBez
// gives the same status that made LBestInfo choose the letter, since both test in the same order.
bool TOPZusammenfuehrung::DoCalcAutoModeLautMahnung()
{
    TMahnInfoMgr* mgr = LMahnInfo();
    TMahnInfoItm* best = mgr ? mgr->LBestInfo() : nullptr;
    if (!best)
        return false;
    AusMahnungUebernehmen(best, best->LBestBez());
    return true;
}

namespace {

// The cost centre (and profit centre) of the first cost-accounting movement with one on the
// account movement of the item's origin; false when there is none.
bool opmiKostenstelleDesUrsprungs(int32_t ophID, std::unique_ptr<TBaseKostenstelle>& kst, std::unique_ptr<TBaseProfitcenter>& pc)
{
    TOPHeader oph;
    if (!OPLiesID(oph, ophID))
        return false;
    TOPBerechnungItem item;
    item.SOPHeader(&oph);
    // The origin movement belongs to the temporary item, which therefore has to live until the
    // loop below is done.
    TOPBewegung* ursprung = item.LEntstehung();
    if (!ursprung || ursprung->fKontoBew_ID == 0)
        return false;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(ursprung->fKontoBew_ID);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == ursprung->fKontoBew_ID; k.GetPB()->Next()) {
        if (k.fKostenstelle_ID == 0)
            continue;
        kst = std::make_unique<TBaseKostenstelle>();
        // The first movement naming a cost centre decides, even if that cost centre can't be read;
        // then kst is null and the result false. The profit centre is optional and may be null
        // although the result is true.
        if (!OPLiesID(*kst, k.fKostenstelle_ID))
            kst.reset();
        pc = std::make_unique<TBaseProfitcenter>();
        if (!OPLiesID(*pc, k.fProfitcenter_ID))
            pc.reset();
        return kst != nullptr;
    }
    return false;
}

// A G/L account that wants cost centres but names none in its cost-accounting settings.
bool opmiKontoOhneKostenstelle(int32_t sachkontoID)
{
    // Accounts in any other cost-accounting mode, and accounts that can't be read, give false, so
    // the caller assigns no cost centre to them.
    TBaseSachkonto sk;
    if (!OPLiesID(sk, sachkontoID)
        || (sk.LKostenrechnung_Nr() != kkKostenstellen && sk.LKostenrechnung_Nr() != kkKstUndKtr))
        return false;
    TBaseSachkontoKst e;
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeySachkonto(sachkontoID, 0);
    // A single entry with a cost centre is enough to say no, because the account then has a
    // setting of its own.
    for (e.GetPB()->Get(9); e.GetPB()->status() == 0 && e.fSachkonto_ID == sachkontoID; e.GetPB()->Next())
        if (e.fKostenstelle_ID != 0)
            return false;
    return true;
}

} // namespace

// Starts by removing all marks, so an earlier choice never mixes with the new one and a call
// without a usable letter leaves nothing marked. FAutoOPBerechnet becomes true only when an item
// of the letter is found in this settlement.
void TOPZusammenfuehrung::AusMahnungUebernehmen(TMahnInfoItm* mahnInfo, TMahnInfoBezahltStatus bezahlt)
{
    FAutoOPBerechnet = false;
    for (auto& e : fOPListe)
        e->SFuerAutoAusgleich(false);
    if (!mahnInfo || !mahnInfo->LZVZ() || mahnInfo->LZVZ()->fID == 0)
        return;
    TZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyRZahlungsverkehrZeile(mahnInfo->LZVZ()->fID);
    // Charges and interest are booked on the cost centre the letter's items were invoiced to.
    std::unique_ptr<TBaseKostenstelle> kst;
    std::unique_ptr<TBaseProfitcenter> pc;
    for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next()) {
        // Tried for one detail after another until a cost centre turns up, including details whose
        // item is not part of this settlement.
        if (!kst)
            opmiKostenstelleDesUrsprungs(d.fOP_Header_ID, kst, pc);
        auto it = std::find_if(fOPListe.begin(), fOPListe.end(), [&](const auto& e) {
            return e->LOPHeader() && e->LOPHeader()->fID == d.fOP_Header_ID;
        });
        if (it == fOPListe.end())
            continue;
        (*it)->SFuerAutoAusgleich(true);
        FAutoOPBerechnet = true;
    }
    if (mahnInfoZuschlag(*mahnInfo, bezahlt) == Currency() || !fKonto || !fGesamtBetrag)
        return;
    // Charges and interest become items of their own, balanced against the area's accounts.
    TZahlungsverkehrZeile* zvz = mahnInfo->LZVZ();
    const int32_t waehrung = fGesamtBetrag->LWaehrungPrimaer() ? fGesamtBetrag->LWaehrungPrimaer()->ID : 0;
    QString belegnummer;
    // The document type set for incoming payments is only the default. If the payment is already
    // booked, its journal header supplies both number and type.
    int32_t belegart = fZEBelegart ? int32_t(fZEBelegart->fID) : 0;
    if (fZahlungsKB) {
        TJournalHeader jh;
        if (OPLiesID(jh, fZahlungsKB->fJouHead_ID)) {
            belegnummer = jh.LBelegnummer();
            belegart = jh.fBelegart_ID;
        }
    }
    struct Zuschlag {
        Currency betrag;
        const char* endung;
        QString text;
        int32_t sachkonto;
    };
    const int32_t ueberzahlung = FBereich ? int32_t(FBereich->fUeberzahlkonto_ID) : 0;
    // Each surcharge goes to the area's own account for it, or to the overpayment account if none
    // is set. Without an area the account is 0, and the item is created without a balancing
    // account.
    const Zuschlag zuschlaege[] = {
        {zvz->LMahnSpesen(), "_M", QStringLiteral("Mahnspesen"),
            FBereich && FBereich->fMahnspesenkonto_ID != 0 ? int32_t(FBereich->fMahnspesenkonto_ID) : ueberzahlung},
        {zvz->LVerzugszinsen(), "_V", QStringLiteral("Verzugszinsen"),
            FBereich && FBereich->fVerzZinsenkonto_ID != 0 ? int32_t(FBereich->fVerzZinsenkonto_ID) : ueberzahlung}};
    for (const Zuschlag& z : zuschlaege) {
        if (z.betrag == Currency())
            continue;
        const QString basis = belegnummer + QString::fromLatin1(z.endung);
        QString nummer = basis;
        // Searches for a free item number. With document number 4711 the charges get 4711_M, then
        // 4711_M2, 4711_M3 and so on. A number is taken if the same account has it in the same
        // currency on the same day; the time of day is ignored. Each attempt scans the item
        // headers from the start until it finds a clash.
        for (int n = 2;; ++n) {
            bool belegt = false;
            TBaseOPHeader o;
            o.GetPB()->SetStatusFilter({4, 9});
            for (o.GetPB()->First(); o.GetPB()->status() == 0 && !belegt; o.GetPB()->Next())
                belegt = o.fKonto_ID == fKonto->fID && o.LOP_Nummer() == nummer && o.fWaehrung_ID == waehrung
                    && std::floor(o.LOP_Datum().Value()) == std::floor(FBelegDatum.Value());
            if (!belegt)
                break;
            nummer = basis + QString::number(n);
        }
        TOPHeader kopf;
        kopf.Init();
        kopf.SKonto(fKonto.get());
        kopf.fWaehrung_ID = waehrung;
        kopf.fBelegart_ID = belegart;
        kopf.SOP_Datum(FBelegDatum);
        kopf.SOP_Nummer(nummer);
        kopf.fFuerZahlungsanalyse = false;
        kopf.fIstSachkontoAusgl = true;
        TOPBerechnungItem* e = AddNeuenOP(&kopf);
        TbetragRec betrag(*fGesamtBetrag);
        // Copying the payment total and zeroing it keeps its currency. The second copy serves as a
        // zero discount in that currency, before the surcharge is written into the first.
        betrag.SetZero();
        TbetragRec null(betrag);
        double kurs = 0;
        betrag.SchreibeBetraege(fGesamtBetrag->LWaehrungPrimaer(), nullptr, z.betrag, Currency(), kurs, true, FBelegDatum);
        e->SSkontoBetrag(&null);
        e->NeuerOPBetragSetzen(betrag);
        // Amount to pay and item amount are the same, so the payment covers the new item in full
        // with no discount.
        e->SZahlbetrag(&betrag);
        TKonto ausgleich;
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRSachkonto(z.sachkonto);
        k.GetPB()->Curr();
        // The balancing account is set only if the G/L account number leads to a readable account.
        if (z.sachkonto != 0 && k.GetPB()->status() == 0 && OPLiesID(ausgleich, k.fID)) {
            e->SNeuerOPAusgleichskonto(&ausgleich);
            // The invoice's cost centre is used only where the account requires one and has none
            // configured. The profit centre passed with it may be null.
            if (kst && opmiKontoOhneKostenstelle(z.sachkonto)) {
                e->SSkKostenstelle(kst.get());
                e->SSkProfitcenter(pc.get());
            }
        }
        e->SNeuerOPAusgleichSollBuchung(true);
        e->SNeuerOPAusgleichText(z.text);
        // The new item is marked like the letter's own items, so the automatic settlement includes
        // it.
        e->SFuerAutoAusgleich(true);
    }
}
