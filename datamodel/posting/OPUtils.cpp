/*
 * Writes the movements of open items and keeps them in step with the account movements and
 * balances they mirror. ErstelleOPBewegungen turns up to four amounts into movements under one
 * grouping number and refreshes the paid flag. The comparison runs work out the gap between open
 * sum and balance per account and book it through BucheOPKursdiffJH, or put it into the opening
 * balance. The conversion and repair runs collect ids first and read the rows afresh, because
 * their writes can change the index being walked. Client currencies, company data and
 * glbKursDiffDatum are shared global state.
 */
#include "datamodel/posting/OPUtils.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/SyncKontoBew.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"

#include <array>
#include <optional>
#include <vector>

namespace {

// The status filters name the engine results a read may return without raising. This one ends a
// walk at the end of the table; the 4 beside it in the lookups means that the key was not found.
constexpr int16_t opUtilsDateiende = 9;

int opUtilsVorzeichen(Currency c)
{
    if (c > Currency())
        return 1;
    if (c < Currency())
        return -1;
    return 0;
}

// The journal entry of an account movement; none when it has none or it is gone.
std::unique_ptr<TJournalHeader> opUtilsJournalKopf(TKontoBewegung* kontoBew)
{
    if (!kontoBew)
        return nullptr;
    auto kopf = std::make_unique<TJournalHeader>();
    if (!OPLiesID(*kopf, kontoBew->fJouHead_ID))
        return nullptr;
    return kopf;
}

// What the movements need of a document type.
struct OPUtilsArt {
    int32_t id = 0;
    TOPBearbeitung bearbeitung = opBildung;
};

std::optional<OPUtilsArt> opUtilsBelegart(const TBaseBelegart* art)
{
    // A record that was never filled has id 0 and counts as no document type, the same as a null
    // pointer.
    if (!art || art->fID == 0)
        return std::nullopt;
    return OPUtilsArt {art->fID, art->LOP_Bearbeitung_Nr()};
}

std::optional<OPUtilsArt> opUtilsBelegart(int32_t id)
{
    TBaseBelegart art;
    if (!OPLiesID(art, id))
        return std::nullopt;
    return opUtilsBelegart(&art);
}

// Whether the item has any movement stored (the proposals and inactive ones count).
bool opUtilsHatBewegungen(int32_t ophID)
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
    b.SetKeyKonto(ophID, 0, 0);
    // Get(9) positions on the first row at or after the key. With zeros behind the item id that is
    // the item's first movement, if it has one; otherwise it is a row of a later item, which is
    // why the id is compared below.
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID;
}

TOPHeaderArt opUtilsArtAus(TOPBearbeitung b)
{
    switch (b) {
    case opErweiterung:
        return opGutschrift;
    case opAusgleich:
        return opZahlung;
    // Everything that is neither an extension nor a settlement makes the item an invoice,
    // opBildung included.
    default:
        return opRechnung;
    }
}

// The latest and the earliest fiscal year (the index runs newest first); false without any.
bool opUtilsJahre(TBaseBuchungsjahr& neuestes, TBaseBuchungsjahr& aeltestes)
{
    // Two records are needed because each keeps a position of its own. With a single fiscal year
    // both end up holding the same row.
    for (TBaseBuchungsjahr* bj : {&neuestes, &aeltestes}) {
        bj->GetPB()->SetStatusFilter({opUtilsDateiende});
        bj->GetPB()->SetKeyNo(1);
    }
    neuestes.GetPB()->First();
    aeltestes.GetPB()->Last();
    return neuestes.GetPB()->status() == 0 && aeltestes.GetPB()->status() == 0;
}

// Open sum minus balance of a customer account, open sum plus balance of any other (the balance
// counts debit positive, the open sum what the partner owes or is owed).
std::unique_ptr<TbetragRec> opUtilsDifferenz(TKonto& konto, TBaseBuchungsjahr& jahr)
{
    // A customer with 500 open and a debit balance of 480 gives 500 - 480 = 20. A vendor with 300
    // open and a credit balance of 280 gives 300 + (-280) = 20. Zero means that the items and the
    // account agree.
    auto differenz
        = std::make_unique<TbetragRec>(mandantInland->Waehrung_Primaer(), Currency(), Currency(), Currency(), aeNicht);
    for (TBaseOPHeader* r = konto.LOP_Header_OP_Konto_offen_nach_Datum();
         r && r->GetPB()->status() == 0 && r->fKonto_ID == konto.fID; r->GetPB()->Next()) {
        // The row of the walk supplies just the id; the open sum comes from a TOPHeader read
        // separately, so the position in the relation is not disturbed.
        TOPHeader oph;
        if (OPLiesID(oph, r->fID))
            differenz->Addition(oph.LSummeOffen());
    }
    auto saldo = konto.CreateSaldoRec(&jahr);
    if (konto.LKontoart_Nr() == kaKundenkonto)
        differenz->Subtraktion(saldo.get());
    else
        differenz->Addition(saldo.get());
    return differenz;
}

// The ids of the rows a walk finds, read before any of them is changed.
template <class R, class Passt> std::vector<int32_t> opUtilsIDs(R& r, Passt passt)
{
    // The walk ends at the first row that passt rejects. The caller therefore has to set a key in
    // whose order the wanted rows lie together, starting at or after that key; matching rows
    // behind a foreign one would be missed.
    std::vector<int32_t> ids;
    r.GetPB()->SetStatusFilter({4, opUtilsDateiende});
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && passt(r); r.GetPB()->Next())
        ids.push_back(r.fID);
    return ids;
}

} // namespace

// Takes the next grouping number, derives the document type and the posting kinds, decides whether
// the step creates, extends or settles the item, inserts one movement per amount and then
// refreshes the paid flag, all in one transaction. id1 to id4 belong to betrag, skonto, kursdiff
// and sonderzahlung in that order and stay 0 for an amount that is not written. The result is the
// grouping number, or 0 when no movement was written.
int32_t ErstelleOPBewegungen(TOPHeader& oph, const TbetragRec* betrag, const TbetragRec* skonto,
    const TbetragRec* kursdiff, const TbetragRec* sonderzahlung, TDateTime belegdatum, const QString& belegnummer,
    const TBaseBelegart* belegart, TKontoBewegung* kontoBew, int32_t& id1, int32_t& id2, int32_t& id3, int32_t& id4,
    bool vorschlag, bool umgebucht)
{
    id1 = id2 = id3 = id4 = 0;
    int32_t findIt = 0;
    bool geschrieben = false;
    RunInTransaction([&] {
        // Taken inside the transaction: two workstations reading the number before they start would
        // hand out the same grouping number to two steps.
        {
            TBaseOPBewegung letzte;
            letzte.GetPB()->SetKeyNo(3);
            letzte.GetPB()->SetStatusFilter({opUtilsDateiende});
            letzte.GetPB()->Last();
            // With 41 in the last row the step gets 42. An empty table starts at 1, which keeps 0
            // free as the result for nothing written.
            findIt = letzte.GetPB()->status() == 0 ? letzte.fFindIt + 1 : 1;
        }

        QString nummer = belegnummer;
        std::optional<OPUtilsArt> art = opUtilsBelegart(belegart);
        // An account movement overrides the number and document type passed in: both come from its
        // journal header. If that header is gone, the number is empty and there is no type; the
        // parameters are not used as a fallback. The date passed in applies in either case.
        if (kontoBew) {
            auto kopf = opUtilsJournalKopf(kontoBew);
            nummer = kopf ? kopf->LBelegnummer() : QString();
            art = kopf ? opUtilsBelegart(kopf->fBelegart_ID) : std::nullopt;
        }

        TBuchvorgang hauptVorgang;
        if (art)
            hauptVorgang = art->bearbeitung == opAusgleich ? bvZahlung : bvOhneZahlung;
        else
            hauptVorgang = betrag && betrag->InternBetragPri() > Currency() ? bvOhneZahlung : bvZahlung;
        // A discount with the same sign as the main amount is a discount, one with the opposite
        // sign an overpayment. For a payment of -100, a discount of -2 gives bvSkonto and one of
        // +5 gives bvUeberzahlung. A missing main amount counts as negative here.
        const bool hauptNegativ = !betrag || betrag->InternBetragPri() < Currency();
        const TBuchvorgang skontoVorgang
            = (skonto && skonto->InternBetragPri() <= Currency()) != hauptNegativ ? bvUeberzahlung : bvSkonto;

        // This value stands when no main amount is passed, for instance when just a discount or an
        // exchange difference is added to an existing item.
        TOPBearbeitung bearbeitung = opErweiterung;
        if (betrag) {
            TOPBewegung* entstehung = oph.LEntstehung();
            // As long as the item has no origin of kind opBildung, this step becomes the origin.
            // An item that has neither an origin nor a document type also takes over the type of
            // this step and the item kind derived from it, and is stored before its first movement
            // is inserted.
            if (!entstehung || entstehung->LOP_Bearbeitung_Nr() != opBildung) {
                bearbeitung = opBildung;
                if (!entstehung && oph.fBelegart_ID == 0 && art) {
                    oph.fBelegart_ID = art->id;
                    oph.SArt_Nr(opUtilsArtAus(art->bearbeitung));
                    oph.GetPB()->Update();
                }
            } else if (vorschlag) {
                // A payment proposal counts as a settlement whatever its sign, so the comparison
                // with the open sum is left out.
                bearbeitung = opAusgleich;
            } else {
                // The open sum and the new amount are compared by sign. With 100 open, -60 settles
                // and +20 extends; with -50 open, +50 settles. When nothing is open, a positive or
                // zero amount settles and a negative one extends.
                const int offen = opUtilsVorzeichen(oph.LSummeOffen()->LBetragPrimaer());
                const int haupt = opUtilsVorzeichen(betrag->LBetragPrimaer());
                if (offen == 0)
                    bearbeitung = haupt >= 0 ? opAusgleich : opErweiterung;
                else
                    bearbeitung = offen != haupt ? opAusgleich : opErweiterung;
            }
        }
        // Has to be read before the first insert. The first row of an empty item is stored as
        // opBildung even if it is just a discount; the flag is raised after each insert, so the
        // rows that follow take the kind worked out above.
        bool hatBewegungen = opUtilsHatBewegungen(oph.fID);

        // The three arrays run in parallel: one index picks the amount, its posting kind and the
        // id that is returned for it. A change of order in one has to be made in the others as
        // well.
        const std::array<const TbetragRec*, 4> betraege {betrag, skonto, kursdiff, sonderzahlung};
        const std::array<TBuchvorgang, 4> vorgaenge {hauptVorgang, skontoVorgang, bvKursdifferenz, bvSonderZahlung};
        const std::array<int32_t*, 4> ids {&id1, &id2, &id3, &id4};
        for (size_t i = 0; i < betraege.size(); ++i) {
            const TbetragRec* b = betraege[i];
            // The main amount is written even when it is zero, so an item of amount zero still
            // gets its origin. The other three are left out when they are missing or zero.
            if (!b || (i > 0 && b->CompareAllZero()))
                continue;
            TOPBewegung mv;
            mv.Init();
            mv.fOPHeader_ID = oph.fID;
            mv.SBelegdatum(belegdatum);
            mv.SBelegnummer(nummer);
            mv.fBelegart_ID = art ? art->id : 0;
            b->SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
            mv.fSonderWEH_ID = b->LSonderWEH() ? b->LSonderWEH()->ID : 0;
            mv.SZahlungsstatus_Nr(vorschlag ? zsVorschlag : zsGebucht);
            mv.SOP_Bearbeitung_Nr(hatBewegungen ? bearbeitung : opBildung);
            mv.SBuchvorgang_Nr(vorgaenge[i]);
            mv.fFindIt = findIt;
            mv.fKontoBew_ID = kontoBew ? kontoBew->fID : 0;
            mv.GetPB()->Insert();
            *ids[i] = mv.fID;
            hatBewegungen = true;
            geschrieben = true;
        }

        // The sums read through oph above date from before the inserts. The cache is emptied and
        // the item read again so that UpdateBezahlt counts the new movements. Values the caller
        // has set on oph without storing them do not survive this.
        oph.ClearCache();
        OPLiesID(oph, oph.fID);
        if (oph.UpdateBezahlt(!umgebucht, false))
            oph.GetPB()->Update();
    });
    return geschrieben ? findIt : 0;
}

int32_t ErstelleOPBewegungenDirekt(TOPHeader& oph, TKontoBewegung* kontoBew, const TbetragRec* betrag,
    const TbetragRec* skonto, const TbetragRec* kursdiff, const TbetragRec* sonderzahlung)
{
    // Without an account movement the item's own date and number are used and no document type is
    // passed, so the sign of betrag picks the posting kind. With one, its journal header supplies
    // all three; if the header is gone, the date and number stay empty.
    TDateTime datum = oph.LOP_Datum();
    QString nummer = oph.LOP_Nummer();
    std::unique_ptr<TBaseBelegart> art;
    if (kontoBew) {
        auto kopf = opUtilsJournalKopf(kontoBew);
        datum = kopf ? kopf->LBelegdatum() : TDateTime();
        nummer = kopf ? kopf->LBelegnummer() : QString();
        art = std::make_unique<TBaseBelegart>();
        if (!kopf || !OPLiesID(*art, kopf->fBelegart_ID))
            art.reset();
    }
    int32_t id1 = 0, id2 = 0, id3 = 0, id4 = 0;
    return ErstelleOPBewegungen(oph, betrag, skonto, kursdiff, sonderzahlung, datum, nummer, art.get(), kontoBew, id1,
        id2, id3, id4, false, false);
}

void SkontoOPsAufteilen(TKontoBewegung& von, TKontoBewegung& nach, int32_t opHeaderID)
{
    // Without this check the loop below would not end: the row it changes would stay in von's
    // range, be found again and start the walk anew each time.
    if (von.fID == nach.fID)
        return;
    // A movement is never written outside a transaction: the item's paid state moves with it.
    RunInTransaction([&] {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
        // Each change takes the row out of von's range, so the walk starts over until none is left.
        for (bool geaendert = true; geaendert;) {
            geaendert = false;
            b.SetKeyRKonto_Bewegung(von.fID);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == von.fID; b.GetPB()->Next()) {
                // Movements with a posting kind up to bvZahlung, in the order of TBuchvorgang,
                // stay with von; the kinds after it move to nach. An opHeaderID of 0 takes in the
                // movements of all items.
                if (b.LBuchvorgang_Nr() <= bvZahlung || (opHeaderID != 0 && b.fOPHeader_ID != opHeaderID))
                    continue;
                TOPBewegung mv;
                mv.SetKeyID(b.fID);
                mv.GetPB()->Curr();
                mv.fKontoBew_ID = nach.fID;
                mv.GetPB()->Update();
                geaendert = true;
                break;
            }
        }
    });
}

void UpdateOPBezahltFlag(TKontoBewegung& kontoBew)
{
    RunInTransaction([&] {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
        b.SetKeyRKonto_Bewegung(kontoBew.fID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBew.fID; b.GetPB()->Next()) {
            // An account movement can have several movements in the same item, for instance
            // payment and discount. The item is read again for each, so the second pass starts
            // from what the first one stored. Just headers are written here, which leaves the walk
            // over the movements undisturbed.
            TOPHeader oph;
            if (OPLiesID(oph, b.fOPHeader_ID) && oph.UpdateBezahlt(true, false))
                oph.GetPB()->Update();
        }
    });
}

namespace {

// Every account of the client under the wait indication of the comparison runs.
void opUtilsJedesKonto(const std::function<void(TKonto&)>& fn)
{
    // The ids are collected before fn runs for the first time, because fn may book to the
    // accounts. An account that can no longer be read by the time its turn comes is skipped.
    std::vector<int32_t> ids;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({opUtilsDateiende});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            ids.push_back(k.fID);
    }
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Abgleich OP-Saldo mit Konto-Saldo."));
    int64_t anzahl = 0;
    for (int32_t id : ids) {
        TKonto konto;
        if (!OPLiesID(konto, id))
            continue;
        WaitIndicator().Info(++anzahl, konto.LKtonr());
        fn(konto);
    }
}

// The ids of the account's items in one of its item relations, in its order.
std::vector<int32_t> opUtilsOPs(TKonto& konto, TBaseOPHeader* r)
{
    // A null relation gives an empty list. The account is compared at each row because the
    // relation does not have to end with the account's last item.
    std::vector<int32_t> ids;
    for (; r && r->GetPB()->status() == 0 && r->fKonto_ID == konto.fID; r->GetPB()->Next())
        ids.push_back(r->fID);
    return ids;
}

// Every account that keeps open items and whose open sum differs from its balance in the latest
// fiscal year, with that difference and the earliest year.
void opUtilsJedeDifferenz(const std::function<void(TKonto&, TbetragRec&, TBaseBuchungsjahr&)>& fn)
{
    TBaseBuchungsjahr neuestes, aeltestes;
    if (!opUtilsJahre(neuestes, aeltestes))
        return;
    opUtilsJedesKonto([&](TKonto& konto) {
        if (!konto.LmitOP())
            return;
        auto differenz = opUtilsDifferenz(konto, neuestes);
        if (!differenz->CompareAllZero())
            fn(konto, *differenz, aeltestes);
    });
}

// The origin movement of the last item of a relation of the account's items, or its first
// movement without origin, read as a record of its own; false when there is none.
bool opUtilsLetzteOPBewegung(TKonto& konto, TBaseOPHeader* relation, TOPBewegung& kopie)
{
    const std::vector<int32_t> ops = opUtilsOPs(konto, relation);
    TOPHeader oph;
    if (ops.empty() || !OPLiesID(oph, ops.back()))
        return false;
    // bew belongs to oph and goes with it at the end of this function. The movement is therefore
    // read again by its id into kopie, which the caller owns.
    TOPBewegung* bew = oph.LEntstehung() ? oph.LEntstehung() : oph.LOP_Bewegungen_Konto();
    return bew && OPLiesID(kopie, bew->fID);
}

} // namespace

void SyncAllOPSaldoWithKontoSaldo()
{
    opUtilsJedeDifferenz([&](TKonto& konto, TbetragRec& differenz, TBaseBuchungsjahr&) {
        // During this takeover just a pure euro gap is accepted. A primary gap of 0.00 with a euro
        // gap of 0.03 is booked; a primary gap of 0.01 raises and ends the whole run, with the
        // accounts before it already booked.
        if (DosUebernahmeGestartet
            && !(differenz.InternBetragPri() == Currency() && differenz.InternBetragEuro() != Currency()))
            throw EValidationViolation(QStringLiteral("OP-Saldo <> Konto-Saldo bei %1!").arg(konto.LKtonr()));
        std::vector<int32_t> bewegungen;
        {
            TBaseKontoBewegung walk;
            walk.SetKeyKonto(konto.fID, TDateTime(), QString(), 0, 0);
            bewegungen = opUtilsIDs(walk, [&](TBaseKontoBewegung& r) { return r.fKonto_ID == konto.fID; });
        }
        // The gap goes to the voucher of the account's last movement in key order. An account
        // without movements uses the last of its open items instead; one that has neither stays as
        // it is.
        if (!bewegungen.empty()) {
            TKontoBewegung letzte;
            // The open sum is the reference here, so no open-item movement is written. The booking
            // moves the account's side alone, and a gap of 1 euro or more is allowed.
            if (OPLiesID(letzte, bewegungen.back()))
                BucheOPKursdiff(&letzte, differenz, Currency(1), nullptr, false, true);
            return;
        }
        TOPBewegung kopie;
        if (opUtilsLetzteOPBewegung(konto, konto.LOP_Header_OP_Konto_offen_nach_Datum(), kopie))
            BucheOPKursdiff(nullptr, differenz, Currency(1), &kopie, false, true);
    });
}

void SyncAllOPSaldoWithKontoSaldoChangeEB()
{
    opUtilsJedeDifferenz([&](TKonto& konto, TbetragRec& differenz, TBaseBuchungsjahr& aeltestes) {
        RunInTransaction([&] {
            TSaldoJahr sj;
            // A row still missing after it was created is an engine error and ends the run.
            auto lies = [&](bool fehltErlaubt) {
                sj.GetPB()->SetStatusFilter(
                    fehltErlaubt ? std::initializer_list<int16_t> {4} : std::initializer_list<int16_t> {});
                sj.SetKeyNach_Jahr(aeltestes.fID, konto.fID, 0);
                sj.GetPB()->Curr();
                return sj.GetPB()->status() == 0;
            };
            if (!lies(true)) {
                TSaldoJahr::MakeAutomatic(aeltestes.fID, konto.fID, false, true);
                lies(false);
            }
            auto eb = TbetragRec::CreateFromRecord(sj, QStringLiteral("Waehrung"), QStringLiteral("EB"));
            // Mirrors the signs of opUtilsDifferenz. A customer with a gap of 20 has a balance 20
            // too low, so the opening balance rises by 20. A vendor with 300 open and a balance of
            // -280 also has a gap of 20; subtracting it gives -300, and open sum plus balance is
            // zero again.
            if (konto.LKontoart_Nr() == kaKundenkonto)
                eb->Addition(&differenz);
            else
                eb->Subtraktion(&differenz);
            eb->SaveToRecord(sj, QStringLiteral("Waehrung"), QStringLiteral("EB"));
            sj.GetPB()->Update();
            // Carried on into the later years, or the latest year's balance would not move and
            // every further run would add the same gap again.
            EBUpdate(sj, false, false);
        });
    });
}

namespace {

void opUtilsKontoBewNachEuro(int32_t kontoBewID, int32_t euroID)
{
    TBaseKontoBewegung kb;
    if (!OPLiesID(kb, kontoBewID))
        return;
    // All account movements of the voucher are converted, not just the one linked to the item, so
    // the sides of the voucher end up in the same currency.
    const int32_t kopf = kb.fJouHead_ID;
    TBaseKontoBewegung walk;
    walk.SetKeyRJournal_Header(kopf);
    for (int32_t id : opUtilsIDs(walk, [&](TBaseKontoBewegung& r) { return r.fJouHead_ID == kopf; })) {
        TKontoBewegung m;
        if (!OPLiesID(m, id))
            continue;
        // No rate is applied: the euro amount already stored becomes the foreign amount. The
        // currency id has to change together with the amounts, or they would be read in the old
        // currency.
        m.fNetto_KB_Fremd = Currency(m.fNetto_KB_Euro);
        m.fMwst_KB_Fremd = Currency(m.fMwst_KB_Euro);
        m.fWaehrung_1_ID = euroID;
        m.GetPB()->Update();
    }
}

void opUtilsAnderesOPNachEuro(bool mitKontoBew, int32_t opBewID)
{
    TBaseOPBewegung b;
    TOPHeader anderes;
    // Passes false for erzwingen, so that an item already in euro is left at once. This ends the
    // recursion between items that refer to each other.
    if (OPLiesID(b, opBewID) && OPLiesID(anderes, b.fOPHeader_ID))
        AlleOffenenOPNachEuroOneOP(mitKontoBew, anderes, false);
}

} // namespace

void AlleOffenenOPNachEuroOneOP(bool mitKontoBew, TOPHeader& oph, bool erzwingen)
{
    // An item in a currency that is not an EU currency is left alone even when forced. An item
    // already in EUR is worked through just when forced, which also reaches movements of it that
    // still carry another currency.
    const TWaehrungDaten alt = WehForBetragRec(oph.fWaehrung_ID)->Daten();
    if (!alt.EU_Waehrung || (!erzwingen && alt.Bezeichnung == QStringLiteral("EUR")))
        return;
    const int32_t euroID = mandantInland->Waehrung_Sekundaer()->ID;
    RunInTransaction([&] {
        // The header is stored in euro before the linked items are followed. If a linked item
        // leads back here, the check at the top finds EUR and returns; with a later update the two
        // items would call each other without end.
        oph.fWaehrung_ID = euroID;
        oph.GetPB()->NCCUpdate();
        TBaseOPBewegung walk;
        walk.SetKeyKonto(oph.fID, 0, 0);
        for (int32_t id : opUtilsIDs(walk, [&](TBaseOPBewegung& r) { return r.fOPHeader_ID == oph.fID; })) {
            TOPBewegung mv;
            if (!OPLiesID(mv, id))
                continue;
            mv.fBetrag_Fremd = Currency(mv.fBetrag_Euro);
            mv.fWaehrung_1_ID = euroID;
            mv.GetPB()->Update();
            // Rebookings are followed in both directions: first the movement this one points to,
            // then the movements that point to this one. The items of either are converted as a
            // whole, not just the linked movement.
            if (mv.fUmbuchungs_OPBew_ID != 0)
                opUtilsAnderesOPNachEuro(mitKontoBew, mv.fUmbuchungs_OPBew_ID);
            TBaseOPBewegung umgebucht;
            umgebucht.SetKeyRUmbuchungs_OP_Bewegung(mv.fID);
            for (int32_t u :
                opUtilsIDs(umgebucht, [&](TBaseOPBewegung& r) { return r.fUmbuchungs_OPBew_ID == mv.fID; }))
                opUtilsAnderesOPNachEuro(mitKontoBew, u);
            if (mitKontoBew && mv.fKontoBew_ID != 0)
                opUtilsKontoBewNachEuro(mv.fKontoBew_ID, euroID);
        }
        // The amounts were changed through records of their own, so the item is read again before
        // its paid flag is worked out.
        OPLiesID(oph, oph.fID);
        if (oph.UpdateBezahlt(true, false))
            oph.GetPB()->NCCUpdate();
    });
}

namespace {

// The ids of the unpaid items in the order of their dates. Taken first: a run that settles items
// moves them out of the index being walked.
std::vector<int32_t> opUtilsOffeneOPs()
{
    std::vector<int32_t> ids;
    TBaseOPHeader walk;
    walk.GetPB()->SetStatusFilter({4, opUtilsDateiende});
    walk.SetKeyOP_Journal_offen_nach_Datum(TKontoart(0), false, TDateTime(), QString(), 0);
    for (walk.GetPB()->First(); walk.GetPB()->status() == 0; walk.GetPB()->Next())
        ids.push_back(walk.fID);
    return ids;
}

} // namespace

void AlleOffenenOPNachEuro(const QStringList& params)
{
    // Just a first parameter of "1" converts the account movements and their vouchers too; without
    // parameters or with another value they keep their currency.
    const bool mitKontoBew = !params.isEmpty() && params.first() == QStringLiteral("1");
    const std::vector<int32_t> ids = opUtilsOffeneOPs();
    TWaitScope warten;
    WaitIndicator().Init(0, 10000, QStringLiteral("OP's nach Euro konvertieren"));
    for (size_t i = 0; i < ids.size(); ++i) {
        // Progress is scaled to 10000 steps whatever the number of items: item 250 of 1000 shows
        // 2500. The multiplication comes first, since the integer division would otherwise give 0
        // throughout.
        WaitIndicator().Info(int64_t(i * 10000 / ids.size()), QString());
        TOPHeader oph;
        if (OPLiesID(oph, ids[i]))
            AlleOffenenOPNachEuroOneOP(mitKontoBew, oph, true);
    }
    if (!MandantDivEinstellung)
        throw EAssertionFailed(QStringLiteral("Keine Mandanteneinstellungen geladen."));
    // The setting that items are kept in euro from now on is stored last, after the loop. A run
    // that breaks off before this point leaves it as it was.
    RunInTransaction([&] {
        MandantDivEinstellung->SetKey();
        // Reads the stored row again inside the transaction, so that the update changes the flag
        // on the current state and not on values loaded earlier.
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SNurNochEuroOP(true);
        MandantDivEinstellung->GetPB()->Update();
    });
}

namespace {

bool opUtilsOPVorhanden(int32_t kontoID, const QString& nummer, TDateTime datum)
{
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4});
    o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), nummer, datum);
    o.GetPB()->Curr();
    return o.GetPB()->status() == 0;
}

// The item an account movement belongs to by account, currency, date and number; created with the
// master-data defaults when missing. The number gets a "_" more as long as it is taken on that
// date (an item in another currency may already carry it).
int32_t opUtilsOPFuer(TKonto& konto, TKontoBewegung& kb)
{
    const QString nummer = kb.LBelegnummer();
    const TDateTime datum = kb.LBelegdatum();
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4});
        // This key includes the currency, whereas the check for a free number further down leaves
        // it out. An item is therefore reused when the currency matches too, while an item in
        // another currency blocks the number.
        o.SetKeyOP_Konto_nach_Datum(konto.fID, QString(), kb.fWaehrung_1_ID, datum, nummer);
        o.GetPB()->Curr();
        if (o.GetPB()->status() == 0)
            return o.fID;
    }
    QString neu = nummer;
    // If 4711 is taken on that date the new item becomes 4711_, and if that is taken as well,
    // 4711__.
    while (opUtilsOPVorhanden(konto.fID, neu, datum))
        neu += QLatin1Char('_');
    auto kopf = opUtilsJournalKopf(&kb);
    TOPHeader oph;
    oph.Init();
    // The order matters: the master-data defaults need the account, and the values set after them
    // have to win over them. The project is cleared because both lookups above search with an
    // empty project; an item with a project would not be found again.
    oph.SKonto(&konto);
    oph.InitFromStammdaten(false);
    oph.SProjekt(nullptr);
    oph.fWaehrung_ID = kb.fWaehrung_1_ID;
    oph.SOP_Datum(datum);
    oph.SValuta(datum);
    oph.SOP_Nummer(neu);
    oph.fBelegart_ID = kopf ? int32_t(kopf->fBelegart_ID) : 0;
    RunInTransaction([&] { oph.GetPB()->Insert(); });
    return oph.fID;
}

bool opUtilsHatOPBewegung(int32_t kontoBewID)
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
    // Any movement linked to the account movement counts, whatever its kind or item.
    b.SetKeyRKonto_Bewegung(kontoBewID);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBewID;
}

void opUtilsOPBWiederherstellen(TKonto& konto, int32_t kontoBewID)
{
    TKontoBewegung kb;
    // An account movement that already has an open-item movement is left out, so the run can be
    // repeated without doubling anything.
    if (!OPLiesID(kb, kontoBewID) || opUtilsHatOPBewegung(kb.fID))
        return;
    TOPHeader oph;
    if (!OPLiesID(oph, opUtilsOPFuer(konto, kb)))
        return;
    TbetragRec betrag(*kb.LKonto_Betrag());
    const bool kunde = konto.LKontoart_Nr() == kaKundenkonto;
    // Brings the amount into the sign of the open item. A customer's debit and a vendor's credit
    // increase what is open and stay as they are; a customer's credit of 100 becomes -100, and so
    // does a vendor's debit of 100.
    if (kunde != bool(kb.fSollbuchung))
        betrag.Multiplikation(-1.0, false);
    // Movements dated before the first day of the current fiscal year get no open-item movement,
    // and without a current year none is written.
    if (!AktBuchungsJahr || kb.LBelegdatum() < AktBuchungsJahr->LVon_Datum())
        return;
    TBaseJournalZeile zeile;
    // The discount line is recognised by the first nine characters of its posting text. Where that
    // text is generated, its beginning must not change, or the discount would be restored as a
    // main amount.
    const bool skonto = OPLiesID(zeile, kb.fJouZeile_ID) && zeile.LBuchungstext().left(9) == QStringLiteral("autom. Sk");
    if (skonto)
        ErstelleOPBewegungenDirekt(oph, &kb, nullptr, &betrag, nullptr, nullptr);
    else
        ErstelleOPBewegungenDirekt(oph, &kb, &betrag, nullptr, nullptr, nullptr);
}

} // namespace

void FehlendeOPBWiederherstellen()
{
    std::vector<int32_t> konten;
    {
        // Just customer and vendor accounts that keep open items are collected; G/L accounts are
        // left out even if they keep items.
        TKonto konto;
        konto.GetPB()->SetStatusFilter({opUtilsDateiende});
        for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next()) {
            const TKontoart art = konto.LKontoart_Nr();
            if ((art == kaKundenkonto || art == kaLieferantenkonto) && konto.LmitOP())
                konten.push_back(konto.fID);
        }
    }
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(konten.size()), QString());
    int64_t anzahl = 0;
    for (int32_t kontoID : konten) {
        TKonto konto;
        if (!OPLiesID(konto, kontoID))
            continue;
        WaitIndicator().Info(++anzahl, konto.LKtonr());
        TBaseKontoBewegung walk;
        walk.SetKeyKonto(kontoID, TDateTime(), QString(), 0, 0);
        std::vector<int32_t> bewegungen
            = opUtilsIDs(walk, [&](TBaseKontoBewegung& r) { return r.fKonto_ID == kontoID; });
        // Runs against the key order, from the last movement to the first. The order has an
        // effect, because the first movement written to an empty item becomes its origin.
        for (auto it = bewegungen.rbegin(); it != bewegungen.rend(); ++it)
            opUtilsOPBWiederherstellen(konto, *it);
    }
}

// While this holds a date, differences booked through BucheOPKursdiffJH go into a copy of the
// voucher with that date. It applies to the whole process and stays in force until it is emptied
// again.
TDateTime glbKursDiffDatum;

namespace {

const QString opUtilsKursdiffQuelle = QStringLiteral("Kursdiff.");

// The account row of a G/L account (0 when it has none).
int32_t opUtilsKontoVonSach(int32_t sachkontoID)
{
    if (sachkontoID == 0)
        return 0;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyRSachkonto(sachkontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// The exchange-difference G/L account of the customer's or vendor's area; 0 when it has none.
int32_t opUtilsKursdiffSachkonto(TKonto& konto)
{
    // Stays 0 for an account that is neither customer nor vendor, and when the customer or vendor
    // row cannot be read.
    int32_t bereich = 0;
    if (konto.LKontoart_Nr() == kaKundenkonto) {
        TBaseKunde k;
        if (OPLiesID(k, konto.fKunde_Adresse_ID))
            bereich = k.fBereich_ID;
    } else if (konto.LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        if (OPLiesID(l, konto.fLieferant_Adresse_ID))
            bereich = l.fBereich_ID;
    }
    TBaseBereich b;
    return OPLiesID(b, bereich) ? int32_t(b.fKursdiffkonto_ID) : 0;
}

int32_t opUtilsEuroDivKonto()
{
    const int32_t konto = firmenStamm ? opUtilsKontoVonSach(firmenStamm->fEuroDiv_Konto_ID) : 0;
    // This account is the last resort for the counter side. Without it there is nothing to book
    // against, so the call raises instead of returning 0; the same happens when no company data is
    // loaded.
    if (konto == 0)
        throw EValidationViolation(QStringLiteral("Kein Euro-Differenzenkonto in den Firmenstammdaten hinterlegt!"));
    return konto;
}

// The fiscal year that contains datum, or the earliest one with datum moved to its first day.
int32_t opUtilsJahrFuer(TDateTime& datum)
{
    if (auto bj = TBuchungsjahr::CreateByDate(datum))
        return bj->fID;
    TBaseBuchungsjahr neuestes, aeltestes;
    if (!opUtilsJahre(neuestes, aeltestes))
        throw EValidationViolation(QStringLiteral("Kein Buchungsjahr vorhanden!"));
    // datum is changed in place, so the caller has to go on with the changed value. A date after
    // the last year also lands here and moves to the first day of the earliest year, not of the
    // latest.
    datum = aeltestes.LVon_Datum();
    return aeltestes.fID;
}

// Both the engine's empty date and the zero a date starts out with count as none.
bool opUtilsLeer(TDateTime d) { return d.Value() == 0.0 || d == TDateTime(NullDateTime); }

// The fiscal year a voucher dated datum may go into past the document-date locks, and the date
// it gets there; false when the years run out before one is open.
bool opUtilsNachSperre(TDateTime datum, int32_t& jahrID, TDateTime& neuesDatum)
{
    std::vector<std::unique_ptr<TBaseBuchungsjahr>> jahre;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({opUtilsDateiende});
        bj.GetPB()->SetKeyNo(1);
        // The index runs newest first: walked backwards, the years come in their order.
        for (bj.GetPB()->Last(); bj.GetPB()->status() == 0; bj.GetPB()->Prev()) {
            // The walk reuses one record for all rows, so a copy of each year is kept.
            auto j = std::make_unique<TBaseBuchungsjahr>();
            bj.AssignTo(j.get());
            jahre.push_back(std::move(j));
        }
    }
    size_t i = 0;
    // Years before the one that contains datum are not considered. If no year contains it, i
    // reaches the end and the result is false.
    while (i < jahre.size() && !(jahre[i]->LVon_Datum() <= datum && datum <= jahre[i]->LBis_Datum()))
        ++i;
    for (; i < jahre.size(); ++i) {
        const TDateTime sperre = jahre[i]->LBelegdatum_Sperre();
        // A lock that reaches the last day closes the whole year, and the search goes on with the
        // next one.
        if (!opUtilsLeer(sperre) && jahre[i]->LBis_Datum() <= sperre)
            continue;
        jahrID = jahre[i]->fID;
        // For a year from January to December with a lock on 31 March the result is 1 April. A
        // following year without a lock gives its first day. Since this also holds for the
        // starting year, the call makes sense just for a date that opUtilsJahrGesperrt has found
        // locked.
        neuesDatum = opUtilsLeer(sperre) ? jahre[i]->LVon_Datum() : TDateTime(sperre.Value() + 1.0);
        return true;
    }
    return false;
}

bool opUtilsJahrGesperrt(int32_t jahrID, TDateTime datum)
{
    TBaseBuchungsjahr bj;
    if (!OPLiesID(bj, jahrID))
        return false;
    const TDateTime sperre = bj.LBelegdatum_Sperre();
    // The lock day itself is locked too. A year that cannot be read or has no lock date counts as
    // open.
    return !opUtilsLeer(sperre) && sperre >= datum;
}

std::unique_ptr<TJournalHeader> opUtilsKopfKopie(TBaseJournalHeader& von, TDateTime datum, int32_t jahrID, bool verarbeitet)
{
    auto kopf = std::make_unique<TJournalHeader>();
    von.AssignTo(kopf.get());
    // All fields are taken over from the original, so the id is cleared to have the insert create
    // a new row. The original voucher is not changed.
    kopf->fID = 0;
    kopf->SBelegdatum(datum);
    kopf->fBuchungsjahr_ID = jahrID;
    kopf->SQuelle(opUtilsKursdiffQuelle);
    kopf->fVerarbeitet = verarbeitet;
    kopf->GetPB()->Insert();
    return kopf;
}

QString opUtilsBetragText(Currency c) { return FormatCurr(QStringLiteral("#,##0.00"), c); }

std::unique_ptr<TKontoBewegung> opUtilsKursdiffSeite(int32_t kontoID, const TbetragRec& betrag, bool persoenlich)
{
    TKontoBewegung vorlage;
    auto m = JournalBewegungKopie(vorlage);
    // release hands the ownership over to kb. The cast is unchecked and relies on
    // JournalBewegungKopie building a TKontoBewegung.
    std::unique_ptr<TKontoBewegung> kb(static_cast<TKontoBewegung*>(m.release()));
    kb->Init();
    kb->fKonto_ID = kontoID;
    kb->SBetragstyp_Nr(btNetto);
    betrag.SaveToRecord(*kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    // The side of the personal account carries no delivery type and no UID number; this overwrites
    // whatever Init left there.
    if (persoenlich) {
        kb->SKU_UID_Lieferart_Nr(TKUUIDLieferart(0));
        kb->SLI_UID_Lieferart_Nr(TLIUIDLieferart(0));
        kb->SUIDNR(QString());
    }
    return kb;
}

void opUtilsKoreHook(TKontoBewegung& kb)
{
    TBaseKonto k;
    // The hook is asked about first, so that without one no account is read. It is called for G/L
    // accounts and not for customers or vendors.
    if (ExtRemoteKoreBuchung2 && OPLiesID(k, kb.fKonto_ID) && k.LKontoart_Nr() == kaSachkonto)
        ExtRemoteKoreBuchung2(&kb, true);
}

} // namespace

// Books a difference between a personal account and a difference account. Account, kind, text and
// counter account are settled first. One transaction then picks the voucher, moves it to another
// date if needed, writes the line, updates the open item and, with mitStorno, writes the reversed
// line. The voucher is journalHeader if given, else that of kontoBew, else a new one built from
// opBew. kontoBew may be null as long as opBew leads to an account. faktor picks the side by its
// sign and multiplies the amount for the open item.
void BucheOPKursdiffJH(TKontoBewegung* kontoBew, const TbetragRec& differenz, Currency faktor, TOPBewegung* opBew,
    bool mitOPBewegung, TJournalHeader* journalHeader, bool euroUeber1Erlaubt, bool alsKursdiff,
    bool belegdatumSperre, bool mitStorno)
{
    TbetragRec diff(differenz);
    std::unique_ptr<TKontoBewegung> eigeneKB;
    // kontoBew may point into this record for the rest of the function, the transaction included,
    // so eigeneKB has to live that long.
    if (!kontoBew && opBew && opBew->fKontoBew_ID != 0) {
        eigeneKB = std::make_unique<TKontoBewegung>();
        if (OPLiesID(*eigeneKB, opBew->fKontoBew_ID))
            kontoBew = eigeneKB.get();
    }
    int32_t persKontoID = kontoBew ? int32_t(kontoBew->fKonto_ID) : 0;
    if (persKontoID == 0 && opBew) {
        TBaseOPHeader o;
        if (OPLiesID(o, opBew->fOPHeader_ID))
            persKontoID = o.fKonto_ID;
    }
    TKonto persKonto;
    if (!OPLiesID(persKonto, persKontoID))
        throw EValidationViolation(QStringLiteral("Kursdifferenz ohne Personenkonto kann nicht gebucht werden!"));

    const TWaehrungDaten* weh = diff.InternFWaehrung();
    const TBaseWaehrung* primFirma = firmenStamm ? firmenStamm->LWaehrung_Primaer() : nullptr;
    // Without alsKursdiff it is an exchange difference if the currency is not an EU currency and
    // there is a gap in euro. A gap of zero in the primary currency turns it into a rounding
    // difference, unless the company's primary currency is missing or has no euro rate.
    const bool kursdiff = alsKursdiff
        || (weh && !weh->EU_Waehrung && diff.InternBetragEuro() != Currency()
            && (diff.InternBetragPri() != Currency() || !primFirma || primFirma->fEurokurs == 0.0));
    const TWaehrungDaten* prim = mandantInland->Waehrung_Primaer();
    const TWaehrungDaten* sek = mandantInland->Waehrung_Sekundaer();
    QString text;
    if (kursdiff) {
        text = QStringLiteral("autom. Kursdiff. (bei OP-Ausgleich) ");
    } else {
        text = QStringLiteral("autom. (Euro-)Rundungsdiff. (bei OP-Ausgleich) ");
        // When both client currencies are EU currencies, a rounding difference has to stay below 1
        // euro either way: 0.99 passes, 1.00 and -1.00 raise. euroUeber1Erlaubt lifts the limit,
        // and exchange differences do not get here.
        const Currency euro = diff.InternBetragEuro();
        if (prim && sek && prim->EU_Waehrung && sek->EU_Waehrung && !euroUeber1Erlaubt
            && (euro >= Currency(1) || euro <= Currency(-1)))
            throw Exception(QStringLiteral(
                "autom. (Euro-)Rundungsdiff. (bei OP-Ausgleich) mit mehr als 1€, bitte wenden Sie sich an Qxr Velbrand."));
    }
    // An exchange difference on a customer or vendor goes to the account of its area. A rounding
    // difference, a G/L account or an area without such an account falls back to the euro
    // difference account. This is looked up before the transaction, so a missing account raises
    // before anything is written.
    int32_t gegenKontoID = 0;
    if (kursdiff && persKonto.LKontoart_Nr() != kaSachkonto)
        gegenKontoID = opUtilsKontoVonSach(opUtilsKursdiffSachkonto(persKonto));
    if (gegenKontoID == 0)
        gegenKontoID = opUtilsEuroDivKonto();

    // The primary amount is left out of the text when primary and secondary currency are the same,
    // and for an exchange difference with ATS as the primary currency.
    if (prim && sek && !(kursdiff && prim->Bezeichnung.toUpper() == QStringLiteral("ATS")) && prim->ID != sek->ID)
        text += prim->Bezeichnung + QStringLiteral(": ") + opUtilsBetragText(diff.InternBetragPri()) + QStringLiteral(" ");
    text += (sek ? sek->Bezeichnung : QString()) + QStringLiteral(": ") + opUtilsBetragText(diff.InternBetragEuro());

    RunInTransaction([&] {
        std::unique_ptr<TJournalHeader> eigenerKopf;
        TJournalHeader* kopf = journalHeader;
        int32_t split = 1, hauptSort = 1;
        bool kopfNeu = false;
        auto zeileSortVon = [](TKontoBewegung& kb) {
            TBaseJournalZeile z;
            return OPLiesID(z, kb.fJouZeile_ID) ? int32_t(z.fhauptZeileSort) : 0;
        };
        if (kopf) {
            // The line continues the numbering of the voucher: after split number 3 it gets 4. It
            // is sorted to the main line of the account movement; if that line cannot be read the
            // value is 0 and becomes 1 further down.
            split = kopf->LastInSplitNr() + 1;
            hauptSort = kontoBew ? zeileSortVon(*kontoBew) : kopf->LastHauptZeileSort();
        } else if (kontoBew) {
            eigenerKopf = std::make_unique<TJournalHeader>();
            if (!OPLiesID(*eigenerKopf, kontoBew->fJouHead_ID))
                throw EValidationViolation(QStringLiteral("Der Beleg der Kontobewegung fehlt!"));
            kopf = eigenerKopf.get();
            split = kopf->LastInSplitNr() + 1;
            hauptSort = zeileSortVon(*kontoBew);
        } else {
            if (!opBew)
                throw EValidationViolation(QStringLiteral("Kursdifferenz ohne Beleg kann nicht gebucht werden!"));
            eigenerKopf = std::make_unique<TJournalHeader>();
            kopf = eigenerKopf.get();
            kopf->Init();
            kopf->SJournalart_Nr(jaFibu);
            kopf->SQuelle(opUtilsKursdiffQuelle);
            kopf->fBelegart_ID = opBew->fBelegart_ID;
            // opUtilsJahrFuer may move datum, so the year has to be determined before the date is
            // set. The other way round, date and fiscal year of the voucher could disagree.
            TDateTime datum = opBew->LBelegdatum();
            kopf->fBuchungsjahr_ID = opUtilsJahrFuer(datum);
            kopf->SBelegdatum(datum);
            kopf->SBelegnummer(opBew->LBelegnummer());
            kopf->fVerarbeitet = true;
            kopf->fInBearbeitung = false;
            if (mandantInfo && mandantInfo->Benutzer())
                kopf->SBenutzer(mandantInfo->Benutzer());
            kopf->GetPB()->Insert();
            kopfNeu = true;
        }
        if (hauptSort == 0)
            hauptSort = 1;

        // A date set here takes precedence over the document-date lock and also applies when the
        // caller passes a voucher.
        if (!opUtilsLeer(glbKursDiffDatum)) {
            TDateTime datum = glbKursDiffDatum;
            auto bj = TBuchungsjahr::CreateByDate(datum);
            // A month is booked into the fiscal year that contains it, or not at all.
            if (!bj)
                throw EValidationViolation(QStringLiteral("Kein Buchungsjahr zum Datum der Kursdifferenz vorhanden!"));
            // The copy is complete before the assignment releases the previous header, so kopf may
            // point into eigenerKopf while it is being read. From the next line on it points to
            // the copy, which has no lines yet and therefore starts with split number 1.
            eigenerKopf = opUtilsKopfKopie(*kopf, datum, bj->fID, false);
            kopf = eigenerKopf.get();
            // The lock is checked for a voucher found or created here. A voucher passed in by the
            // caller is used with its own date.
            split = 1;
        } else if (belegdatumSperre && !journalHeader && opUtilsJahrGesperrt(kopf->fBuchungsjahr_ID, kopf->LBelegdatum())) {
            int32_t jahrID = 0;
            TDateTime datum;
            if (opUtilsNachSperre(kopf->LBelegdatum(), jahrID, datum)) {
                // A voucher just created has no lines yet and can be given the new date directly.
                // An existing one keeps its date and lines, and the difference goes into a copy of
                // it dated after the lock.
                if (kopfNeu) {
                    kopf->SBelegdatum(datum);
                    kopf->fBuchungsjahr_ID = jahrID;
                    kopf->GetPB()->Update();
                } else {
                    eigenerKopf = opUtilsKopfKopie(*kopf, datum, jahrID, bool(kopf->fVerarbeitet));
                    kopf = eigenerKopf.get();
                    split = 1;
                }
            }
        }

        auto gegen = opUtilsKursdiffSeite(gegenKontoID, diff, false);
        auto pers = opUtilsKursdiffSeite(persKonto.fID, diff, true);
        TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
        hlp.Fill(kopf, gegen.get(), pers.get(), nullptr);
        // Both sides are marked as not taxable before the line validates them, matching the VAT
        // rate of zero set on the line.
        hlp.GetSoll()->InitNichtSteuerbar();
        hlp.GetHaben()->InitNichtSteuerbar();

        const TKontoart art = persKonto.LKontoart_Nr();
        // With faktor 1 a customer or G/L account is debited and a vendor credited; with zero or a
        // negative factor it is the other way round. A customer with 500 open and a balance of 480
        // is thus debited 20 and reaches 500.
        const bool persSoll = (art == kaKundenkonto || art == kaSachkonto) != (faktor <= Currency());
        // Kept as a function of its own because a reversal runs it a second time with the changed
        // amounts. The first argument of DoAdd is the debit side, the second the credit side.
        auto zeileSchreiben = [&] {
            hlp.GetSoll()->Validate();
            hlp.GetHaben()->Validate();
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(kopf);
            zeile.SBuchvorgang_Nr(bvKursdifferenz);
            zeile.SJournalart_Nr(jaFibu);
            zeile.SUST_Entrichtdatum(kopf->LBelegdatum());
            zeile.SEingabeart_Nr(eaNetto);
            zeile.fMwst_Prozent = Currency();
            zeile.finSplitt_Nummer = split;
            zeile.fhauptZeileSort = hauptSort;
            zeile.SBuchungstext(text);
            if (persSoll)
                zeile.DoAdd(pers.get(), gegen.get(), true);
            else
                zeile.DoAdd(gegen.get(), pers.get(), true);
            opUtilsKoreHook(*gegen);
            opUtilsKoreHook(*pers);
        };
        // Has to come before the open-item part, which links its movement to the id of the
        // personal side, and that id exists once the line is stored.
        zeileSchreiben();

        if (opBew) {
            if (mitOPBewegung) {
                TOPHeader oph;
                if (!OPLiesID(oph, opBew->fOPHeader_ID))
                    throw EValidationViolation(QStringLiteral("Der offene Posten der Kursdifferenz fehlt!"));
                TbetragRec opBetrag(diff);
                // With a difference of 5 and a factor of -1 the open item receives -5, while the
                // journal line carries the 5 on the other side.
                opBetrag.Multiplikation(faktor.ToDouble(), false);
                TBaseBelegart belegart;
                const bool mitArt = OPLiesID(belegart, opBew->fBelegart_ID);
                int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
                // pers is passed as the account movement, so number and document type come from
                // the voucher's header in the end, and the date alone is taken from opBew. The two
                // false values mean a booked movement, not a proposal, and no rebooking.
                ErstelleOPBewegungen(oph, nullptr, nullptr, &opBetrag, nullptr, opBew->LBelegdatum(),
                    opBew->LBelegnummer(), mitArt ? &belegart : nullptr, pers.get(), i1, i2, i3, i4, false, false);
            } else if (opBew->LBuchvorgang_Nr() == bvKursdifferenz) {
                // No new movement is wanted, but an existing one of this kind gets linked to the
                // account movement just booked. Movements of other kinds keep the link they have.
                opBew->fKontoBew_ID = pers->fID;
                opBew->GetPB()->Update();
            }
        }

        // The reversal uses the same accounts and sides with negated amounts, so 20 and -20 add up
        // to zero. It has to come last, because it clears the ids and turns the amounts in the
        // very records the steps above still need.
        if (mitStorno) {
            for (TKontoBewegung* kb : {gegen.get(), pers.get()}) {
                kb->fID = 0;
                kb->fNetto_KB = -Currency(kb->fNetto_KB);
                kb->fNetto_KB_Fremd = -Currency(kb->fNetto_KB_Fremd);
                kb->fNetto_KB_Euro = -Currency(kb->fNetto_KB_Euro);
                kb->fMwst_KB = -Currency(kb->fMwst_KB);
                kb->fMwst_KB_Fremd = -Currency(kb->fMwst_KB_Fremd);
                kb->fMwst_KB_Euro = -Currency(kb->fMwst_KB_Euro);
            }
            zeileSchreiben();
        }
    });
}

void BucheOPKursdiff(TKontoBewegung* kontoBew, const TbetragRec& differenz, Currency faktor, TOPBewegung* opBew,
    bool mitOPBewegung, bool euroUeber1Erlaubt)
{
    // The plain form: no voucher is passed in, the kind of difference follows from the currency,
    // document-date locks are not checked and no reversal is written.
    BucheOPKursdiffJH(
        kontoBew, differenz, faktor, opBew, mitOPBewegung, nullptr, euroUeber1Erlaubt, false, false, false);
}

TSyncBetrag::TSyncBetrag(const TWaehrungDaten* weh)
    : KontoBetrag(std::make_unique<TbetragRec>(weh, Currency(), Currency(), Currency(), aeNicht))
    , OPBetrag(std::make_unique<TbetragRec>(weh, Currency(), Currency(), Currency(), aeNicht))
{
}

bool TSyncList::ItemInListByWEH(const TWaehrungDaten* weh) const
{
    // Currencies are compared by id and not by pointer, because callers pass local copies of the
    // currency data. A null currency matches no entry.
    for (const auto& e : fItems)
        if (e->KontoBetrag->LWaehrungPrimaer() && weh && e->KontoBetrag->LWaehrungPrimaer()->ID == weh->ID)
            return true;
    return false;
}

TSyncBetrag* TSyncList::GetItemByWEH(const TWaehrungDaten* weh)
{
    for (const auto& e : fItems)
        if (e->KontoBetrag->LWaehrungPrimaer() && weh && e->KontoBetrag->LWaehrungPrimaer()->ID == weh->ID)
            return e.get();
    fItems.push_back(std::make_unique<TSyncBetrag>(weh));
    // The entry is held by its own pointer, so the address returned stays valid when the list
    // grows later.
    return fItems.back().get();
}

void SyncAllOPSaldoWithKontoSaldoMultiWEHOneKonto(TKonto& konto, TJournalHeader* journalHeader, int modus)
{
    const TKontoart art = konto.LKontoart_Nr();
    if (art != kaKundenkonto && art != kaLieferantenkonto)
        return;
    // Mode 0 works on accounts that keep open items, the other modes on accounts that do not.
    if ((modus == 0) != konto.LmitOP())
        return;
    TBaseBuchungsjahr neuestes, aeltestes;
    if (!opUtilsJahre(neuestes, aeltestes))
        return;
    const bool kunde = art == kaKundenkonto;
    TSyncList liste;
    auto registrieren = [&](int32_t waehrungID) {
        const TWaehrungDaten weh = WehForBetragRec(waehrungID)->Daten();
        // The balance of a currency is read once, when its entry is created. Further calls return
        // the entry unchanged; otherwise the balance would be counted again for each item in that
        // currency.
        if (liste.ItemInListByWEH(&weh))
            return liste.GetItemByWEH(&weh);
        TSyncBetrag* e = liste.GetItemByWEH(&weh);
        auto saldo = konto.CreateSaldoRecWeh(&neuestes, &weh, true);
        // The sign is chosen so that open sum plus KontoBetrag gives the gap. A customer with 500
        // open and a balance of 480 has -480 here, which leaves 20.
        if (kunde)
            e->KontoBetrag->Subtraktion(saldo.get());
        else
            e->KontoBetrag->Addition(saldo.get());
        return e;
    };
    for (int32_t id : opUtilsOPs(konto, konto.LOP_Header_OP_Konto_offen_nach_Datum())) {
        TOPHeader oph;
        if (OPLiesID(oph, id))
            registrieren(oph.fWaehrung_ID)->OPBetrag->Addition(oph.LSummeOffen());
    }
    {
        // Adds the currencies that have a balance in the latest year but no open item. Their open
        // sum stays zero, so in mode 0 the whole balance shows up as a gap.
        TBaseSaldoJahr sj;
        sj.SetKeyNach_Konto(konto.fID, neuestes.fID, 0);
        for (int32_t id : opUtilsIDs(sj, [&](TBaseSaldoJahr& r) {
                 return r.fKonto_ID == konto.fID && r.fBuchungsjahr_ID == neuestes.fID;
             })) {
            TBaseSaldoJahr r;
            if (OPLiesID(r, id))
                registrieren(r.fWaehrung_1_ID);
        }
    }
    // These accounts have no items to compare with, so the open sum is replaced by a target. Mode
    // 1 restates the balance of an EU currency in the secondary currency and sets it against that
    // currency's entry. Mode 2 starts from the euro amount and sets the result against the entry's
    // own currency.
    if (modus == 1 || modus == 2) {
        const TWaehrungDaten* sek = mandantInland->Waehrung_Sekundaer();
        // The count is fixed before the loop, because GetItemByWEH can append an entry for the
        // secondary currency. That entry is a target and must not be converted itself.
        const int vorhanden = liste.Count();
        for (int i = 0; i < vorhanden; ++i) {
            TSyncBetrag* e = liste.GetItem(i);
            const TWaehrungDaten* weh = e->KontoBetrag->LWaehrungPrimaer();
            if (!weh || !weh->EU_Waehrung) {
                // For a currency that is not an EU currency the target is the exact opposite of
                // the balance. The gap becomes zero and nothing is booked.
                e->OPBetrag->SetZero();
                e->OPBetrag->Subtraktion(e->KontoBetrag.get());
                continue;
            }
            const TWaehrungDaten eigene = *weh;
            double kurs = 0;
            std::unique_ptr<TbetragRec> p;
            if (modus == 1) {
                p = std::make_unique<TbetragRec>(sek, Currency(), Currency(), Currency(), aeNicht);
                p->SchreibeBetraege(&eigene, nullptr, e->KontoBetrag->LBetragPrimaer(), Currency(), kurs, true,
                    WaehrungLeeresDatum);
            } else {
                p = std::make_unique<TbetragRec>(&eigene, Currency(), Currency(), Currency(), aeNicht);
                p->SchreibeBetraege(sek, nullptr, e->KontoBetrag->InternBetragEuro(), Currency(), kurs, true,
                    WaehrungLeeresDatum);
            }
            liste.GetItemByWEH(p->LWaehrungPrimaer())->OPBetrag->Subtraktion(p.get());
        }
    }
    const bool euroCheckAus = konto.LWaehrung() && !konto.LWaehrung()->Daten().EU_Waehrung;
    for (int i = 0; i < liste.Count(); ++i) {
        TSyncBetrag* e = liste.GetItem(i);
        TbetragRec differenz(*e->OPBetrag);
        differenz.Addition(e->KontoBetrag.get());
        if (differenz.CompareAllZero())
            continue;
        // The last paid item is preferred as the source of the voucher, and an open one is taken
        // when none is paid. The relation is asked for again below because this check has already
        // walked it to its end. An account without any item is skipped.
        const bool bezahlte = !opUtilsOPs(konto, konto.LOP_Header_OP_Konto_bezahlte_nach_Datum()).empty();
        TOPBewegung kopie;
        if (!opUtilsLetzteOPBewegung(konto,
                bezahlte ? konto.LOP_Header_OP_Konto_bezahlte_nach_Datum() : konto.LOP_Header_OP_Konto_offen_nach_Datum(),
                kopie))
            continue;
        // Booked as an exchange difference whatever the currency, past a document-date lock if the
        // voucher is not passed in, and without a movement on the item that kopie comes from.
        BucheOPKursdiffJH(nullptr, differenz, Currency(1), &kopie, false, journalHeader, euroCheckAus, true, true, false);
    }
}

void SyncAllOPSaldoWithKontoSaldoMultiWEH(int modus)
{
    opUtilsJedesKonto([&](TKonto& konto) { SyncAllOPSaldoWithKontoSaldoMultiWEHOneKonto(konto, nullptr, modus); });
}

std::vector<std::unique_ptr<TSteuerKumuliert>> CreateListe(const QString& bezeichnung)
{
    std::vector<std::unique_ptr<TSteuerKumuliert>> liste;
    // Gives two entries with the same label, a rate of zero and amount records of their own, so
    // adding to one does not change the other.
    for (int i = 0; i < 2; ++i) {
        auto e = std::make_unique<TSteuerKumuliert>();
        e->Bezeichnung = bezeichnung;
        e->mwst_prozent = Currency();
        e->Betrag = std::make_unique<TbetragRec>();
        e->BetragNetto = std::make_unique<TbetragRec>();
        e->AliqBasis = std::make_unique<TbetragRec>();
        e->AliqBasisNetto = std::make_unique<TbetragRec>();
        liste.push_back(std::move(e));
    }
    return liste;
}

namespace {

// Settles item a against item b: per movement of a with an account movement K, a voucher of its
// own moves K's amount from a (K2, the other side) to b (K1, K's side in b's currency).
void opUtilsAusgleichKorr(TOPHeader& a, TOPHeader& b)
{
    // The movements of a are collected with copies of their amounts before anything is written.
    // The settlement adds movements to a and empties its cache, and a walk still running could
    // meet its own results.
    struct Teil {
        int32_t kontoBewID;
        std::unique_ptr<TbetragRec> betrag;
    };
    std::vector<Teil> teile;
    for (TOPBewegung* m = a.LOP_Bewegungen_Konto(); m && m->GetPB()->status() == 0 && m->fOPHeader_ID == a.fID;
         m->GetPB()->Next())
        if (m->fKontoBew_ID != 0)
            teile.push_back({m->fKontoBew_ID, m->LBetragRec()->CreateCopy()});
    TWaehrung* wehB = WehForBetragRec(b.fWaehrung_ID);
    const TWaehrungDaten datenB = wehB->Daten();
    for (Teil& t : teile) {
        TKontoBewegung k;
        if (!OPLiesID(k, t.kontoBewID))
            continue;
        auto k1 = JournalBewegungKopie(k);
        for (const char* gruppe : {"Netto_KB", "Mwst_KB"}) {
            auto betrag = TbetragRec::CreateFromRecord(*k1, QStringLiteral("Waehrung"), QString::fromLatin1(gruppe));
            // Net and VAT amounts are converted separately into the currency of b, still on the
            // side K was booked on.
            betrag->Umrechnen(&datenB);
            betrag->SaveToRecord(*k1, QStringLiteral("Waehrung"), QString::fromLatin1(gruppe));
        }
        auto k2 = JournalBewegungKopie(k);
        // K2 keeps the currency and amounts of K on the opposite side, so the two cancel out on
        // the account, and K1 takes K's place in the currency of b.
        k2->fSollbuchung = !k.fSollbuchung;

        TJournalHeader kopf;
        if (!OPLiesID(kopf, k.fJouHead_ID))
            continue;
        kopf.fID = 0;
        kopf.SQuelle(QStringLiteral("OPSEUROATSausgleichKorr"));
        kopf.GetPB()->Insert();
        TJournalZeile zeile;
        if (!OPLiesID(zeile, k.fJouZeile_ID))
            continue;
        zeile.fID = 0;
        zeile.SJournal_Header(&kopf);
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        // If K was a debit, K1 is the debit side and K2 the credit side; otherwise they swap.
        if (k.fSollbuchung)
            zeile.DoAdd(k1.get(), k2.get(), true);
        else
            zeile.DoAdd(k2.get(), k1.get(), true);

        TKontoBewegung kb1, kb2;
        // The ids of K1 and K2 exist once DoAdd has stored them. Both are read back as full
        // records, because the item movements are linked to them.
        if (!OPLiesID(kb1, k1->fID) || !OPLiesID(kb2, k2->fID))
            continue;
        // A movement of 100 in a is matched by -100 there and by the converted 100 in b. With 100
        // open in a and -100 in b, both come to zero.
        auto zurueck = t.betrag->CreateCopy();
        zurueck->Multiplikation(-1.0, false);
        ErstelleOPBewegungenDirekt(a, &kb2, zurueck.get(), nullptr, nullptr, nullptr);
        auto hin = t.betrag->CreateCopy();
        hin->Umrechnen(&datenB);
        ErstelleOPBewegungenDirekt(b, &kb1, hin.get(), nullptr, nullptr, nullptr);
    }
    for (TOPHeader* o : {&a, &b}) {
        // Read afresh once all movements are written, so that the paid flags rest on the stored
        // state of both items.
        TOPHeader frisch;
        if (OPLiesID(frisch, o->fID) && frisch.UpdateBezahlt(true, false))
            frisch.GetPB()->NCCUpdate();
    }
}

} // namespace

void OPSEUROATSausgleichKorr()
{
    const std::vector<int32_t> ids = opUtilsOffeneOPs();
    for (int32_t id : ids) {
        TOPHeader a;
        // The list was taken before the first settlement, so an item on it may have been paid
        // since as the partner of an earlier one.
        if (!OPLiesID(a, id) || a.fBezahlt)
            continue;
        const QString nr = a.LOP_Nummer();
        // The number has to end in an underscore and three characters. For 4711_ATS the underscore
        // is at position 4 of 8, ATS is looked up as a currency and 4711 is the number of the item
        // it belongs to. An ending that is not a known currency is passed over.
        if (nr.size() < 4 || nr.at(nr.size() - 4) != QLatin1Char('_'))
            continue;
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4});
        w.SetKeyWaehrung(nr.right(3));
        w.GetPB()->Curr();
        if (w.GetPB()->status() != 0)
            continue;
        const QString basis = nr.left(nr.size() - 4);
        const auto offenA = a.LSummeOffen()->CreateCopy();
        TKonto konto;
        if (!OPLiesID(konto, a.fKonto_ID))
            continue;
        for (int32_t bID : opUtilsOPs(konto, konto.LOP_Header_OP_Konto_offen_nach_Datum())) {
            TOPHeader b;
            if (bID == id || !OPLiesID(b, bID) || b.LOP_Nummer() != basis)
                continue;
            const TbetragRec* offenB = b.LSummeOffen();
            // The two open sums have to be exact opposites in euro and in the primary currency:
            // 100.00 matches -100.00 but not -99.99.
            if (offenB->InternBetragEuro() != -offenA->InternBetragEuro() || offenB->InternBetragPri() != -offenA->InternBetragPri())
                continue;
            // One transaction covers the pair, so a is not settled without b. The search stops at
            // the first match, because a has nothing left to set against a further item.
            RunInTransaction([&] { opUtilsAusgleichKorr(a, b); });
            break;
        }
    }
}
