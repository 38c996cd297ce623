/*
 * Writes follow-up bookings for a journal line that is already stored: a line that moves a
 * down-payment invoice's amount between two configured accounts, and open items for general-ledger
 * movements. Both end in SachkontoOPAnlegen, which finds or creates the open item, adds a movement
 * to it and brings its paid state up to date. Movements are mostly passed on by ID and read again,
 * so the voucher, its lines and their movements must be in the database first. The form that takes
 * a TSachkontoOPStand carries its progress from call to call in that struct.
 */
#include "BuchenAutoOP.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The next grouping number of open-item movements, taken inside the caller's transaction.
int32_t autoOPNaechsteFindIt()
{
    TBaseOPBewegung letzte;
    letzte.GetPB()->SetKeyNo(3);
    letzte.GetPB()->SetStatusFilter({4, 9});
    // The last entry in key 3 order supplies the number: fFindIt 41 there gives 42, and with no
    // entry to read the count starts at 1. The result is not reserved, so the caller must insert
    // its movement before the next call.
    letzte.GetPB()->Last();
    return letzte.GetPB()->status() == 0 ? letzte.fFindIt + 1 : 1;
}

// A new movement of the rebooking: the whole amount of the movement it moves, without tax data.
std::unique_ptr<TBaseKontoBewegung> autoOPUmbuchungsBewegung(TBaseKontoBewegung& sach, TBaseJournalZeile& zeile,
                                                             int32_t kontoID, bool soll)
{
    TBaseKonto konto;
    if (!OPLiesID(konto, kontoID))
        throw Exception(QStringLiteral("Konto für die Umbuchung der Anzahlungsrechnung ist nicht angelegt!"));
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    m->fJouHead_ID = zeile.fJouHead_ID;
    // zeile must have been inserted before this call, because the movement is tied to its line by
    // this ID.
    m->fJouZeile_ID = zeile.fID;
    m->fBuchungsjahr_ID = sach.fBuchungsjahr_ID;
    m->SJournalart_Nr(sach.LJournalart_Nr());
    m->SBelegdatum(sach.LBelegdatum());
    m->SBelegnummer_Alt(sach.LBelegnummer_Alt());
    m->SBuchungstyp_Nr(btHaupt);
    m->fKonto_ID = kontoID;
    m->SKontoart_Nr(konto.LKontoart_Nr());
    m->fSollbuchung = soll;
    m->fWaehrung_1_ID = sach.fWaehrung_1_ID;
    m->SWaehrung_Auto_Nr(sach.LWaehrung_Auto_Nr());
    m->SBetragstyp_Nr(btNetto);
    // Net and tax are added up and stored as net alone: 100.00 net with 19.00 tax becomes 119.00
    // net.
    auto betrag = TbetragRec::CreateFromRecord(sach, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    auto mwst = TbetragRec::CreateFromRecord(sach, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
    betrag->Addition(mwst.get());
    betrag->SaveToRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    return m;
}

// The stored movement a line's cached copy stands for, in the class that keeps the balances.
std::unique_ptr<TKontoBewegung> autoOPBewegungLesen(int32_t id)
{
    auto m = std::make_unique<TKontoBewegung>();
    if (!OPLiesID(*m, id))
        return nullptr;
    return m;
}

// The movement the general-ledger items of jz's voucher take their number from: jz's personal
// side, or with two general-ledger sides the movement opposite one of them; none without.
std::unique_ptr<TKontoBewegung> autoOPReferenz(TJournalZeile& jz)
{
    // The sides are cached in jz; clearing first makes the two reads below fetch them anew.
    jz.ClearCache();
    std::unique_ptr<TKontoBewegung> ref;
    TBaseKontoBewegung* soll = jz.FastSollKontoRec();
    TBaseKontoBewegung* haben = jz.FastHabenKontoRec();
    if (soll && soll->LKontoart_Nr() != kaSachkonto)
        ref = autoOPBewegungLesen(soll->fID);
    else if (haben && haben->LKontoart_Nr() != kaSachkonto)
        ref = autoOPBewegungLesen(haben->fID);
    else {
        // Credit is tried before debit, and the first side with a counter movement wins. The
        // counter movement is read again by ID, so the result does not depend on m, which ends
        // with each pass.
        for (TBaseKontoBewegung* seite : {haben, soll}) {
            if (ref || !seite)
                continue;
            auto m = autoOPBewegungLesen(seite->fID);
            if (TKontoBewegung* gegen = m ? m->LGegenKontoBew() : nullptr)
                ref = autoOPBewegungLesen(gegen->fID);
        }
    }
    return ref;
}

// Gives each general-ledger movement of line z whose account keeps open items (mitOP) and that
// has no item yet its item after ref.
template <typename MitOP>
void autoOPZeileErgaenzen(TJournalZeile& jz, TKontoBewegung& ref, TJournalZeile& z, const MitOP& mitOP)
{
    std::vector<int32_t> seiten;
    for (TBaseKontoBewegung* m : {z.FastSollKontoRec(), z.FastHabenKontoRec()})
        if (m)
            seiten.push_back(int32_t(m->fID));
    for (int32_t mid : seiten) {
        auto m = autoOPBewegungLesen(mid);
        if (!m || m->LKontoart_Nr() != kaSachkonto)
            continue;
        TBaseOPBewegung vorhanden;
        // This test makes repeated runs harmless: a movement that already has an item is skipped,
        // so no second one is written. The account is asked first, which saves the item lookup for
        // accounts without open items.
        if (!mitOP(int32_t(m->fKonto_ID)) || TBuchenAutoOP::ErsteOPBewegung(m->fID, vorhanden))
            continue;
        TBuchenAutoOP::SachkontoOPAnlegen(jz, ref, false, *m);
    }
}

} // namespace

// The read can land on the entry of another movement when kontoBewID has none, hence the
// comparison after it. After false, b may therefore hold a foreign record and must not be used. ID
// 0 is answered without a read.
bool TBuchenAutoOP::ErsteOPBewegung(int32_t kontoBewID, TBaseOPBewegung& b)
{
    if (kontoBewID == 0)
        return false;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(kontoBewID);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBewID;
}

// Runs through all its conditions before the first write, so a voucher that does not qualify is
// left untouched. The conditions go from the client's settings over the document type to the open
// item of the voucher's main movement, which must be marked as a down-payment invoice.
void TBuchenAutoOP::BucheAkontoRechnungUmb(TJournalZeile& jz)
{
    TMandantDivEinst2Rec* einst = MandantDivEinstellung2;
    if (!einst)
        return;
    const bool kunden = einst->GetAkontoRechUmbuchung();
    const bool lieferanten = einst->GetAkontoRechUmbuchungLief();
    if (!kunden && !lieferanten)
        return;
    TJournalHeader kopf;
    if (!OPLiesID(kopf, jz.fJouHead_ID))
        return;
    TBaseBelegart art;
    if (!OPLiesID(art, kopf.fBelegart_ID) || art.LOP_Bearbeitung_Nr() == opAusgleich)
        return;

    jz.ClearCache();
    // The debit side is preferred; the credit side is taken when debit is absent or not a
    // general-ledger account. If neither fits there is nothing to rebook.
    TBaseKontoBewegung* sachKopie = jz.FastSollKontoRec();
    if (!sachKopie || sachKopie->LKontoart_Nr() != kaSachkonto)
        sachKopie = jz.FastHabenKontoRec();
    if (!sachKopie || sachKopie->LKontoart_Nr() != kaSachkonto)
        return;
    auto sach = autoOPBewegungLesen(sachKopie->fID);
    if (!sach)
        return;

    auto haupt = kopf.CreateHauptKtoBew();
    if (!haupt)
        return;
    TBaseOPBewegung opb;
    if (!ErsteOPBewegung(haupt->fID, opb))
        return;
    TOPHeader akonto;
    if (!OPLiesID(akonto, opb.fOPHeader_ID) || !akonto.fIstAkontoRechnung)
        return;
    const TKontoart kontoart = haupt->LKontoart_Nr();
    const bool lieferant = kontoart == kaLieferantenkonto;
    // Each kind of account has its own switch, so with only the customer switch on a vendor
    // invoice stops here.
    if (!((kontoart == kaKundenkonto && kunden) || (lieferant && lieferanten)))
        return;

    // The new line starts as a copy of jz. Its ID is reset so that it is stored as a record of its
    // own, and it goes behind the voucher's last split number, for example 4 after 3.
    TJournalZeile umb;
    jz.AssignTo(&umb);
    umb.fID = 0;
    umb.SBuchungstext(QStringLiteral("autom. Umbuchung"));
    umb.finSplitt_Nummer = int16_t(kopf.LastInSplitNr() + 1);
    umb.GetPB()->Insert();

    const int32_t ersteKonto = lieferant ? einst->GetAkontoRechUmbAktivKto_ID() : einst->GetAkontoRechUmbPassivKto_ID();
    const int32_t zweiteKonto = lieferant ? einst->GetAkontoRechUmbErtrKto_ID() : einst->GetAkontoRechUmbAufwKto_ID();
    // The first movement stands on the same side as the original, the second on the opposite one,
    // so the added line balances. A credit of 119.00 in a customer invoice gives 119.00 credit on
    // ersteKonto and 119.00 debit on zweiteKonto.
    auto erste = autoOPUmbuchungsBewegung(*sach, umb, ersteKonto, sach->fSollbuchung);
    auto zweite = autoOPUmbuchungsBewegung(*sach, umb, zweiteKonto, !sach->fSollbuchung);
    erste->GetPB()->Insert();
    zweite->GetPB()->Insert();

    // The open item links to the ID of erste, so this has to follow its insert. The second
    // movement gets no item here; a later BucheFehlendeSachkontoOPAutom for the voucher covers it
    // if its account keeps open items.
    TKonto konto;
    if (OPLiesID(konto, erste->fKonto_ID) && konto.LKontoart_Nr() == kaSachkonto && konto.LmitOP())
        SachkontoOPAnlegen(jz, *haupt, true, *erste);
}

void TBuchenAutoOP::BucheFehlendeSachkontoOPAutom(TJournalZeile& jz)
{
    std::unique_ptr<TKontoBewegung> ref = autoOPReferenz(jz);
    if (!ref)
        return;

    // The IDs are collected completely before any item is written, so the walk along the key is
    // over when the posting starts.
    std::vector<int32_t> zeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(jz.fJouHead_ID, 0, 0);
        // The key is ordered by voucher first, so the walk ends at the first line of another
        // voucher.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jz.fJouHead_ID; z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
    }
    const auto mitOP = [](int32_t kontoID) {
        TKonto konto;
        return OPLiesID(konto, kontoID) && konto.LmitOP();
    };
    for (int32_t id : zeilen) {
        TJournalZeile z;
        if (OPLiesID(z, id))
            autoOPZeileErgaenzen(jz, *ref, z, mitOP);
    }
}

void TBuchenAutoOP::BucheFehlendeSachkontoOPAutom(TJournalZeile& jz, TSachkontoOPStand& stand)
{
    // In this case stand is neither used nor changed.
    if (stand.KopfID == 0 || stand.KopfID != int32_t(jz.fJouHead_ID)) {
        BucheFehlendeSachkontoOPAutom(jz);
        return;
    }
    const auto mitOP = [&stand](int32_t kontoID) {
        // try_emplace reports whether the account is new to the map, so each account is read once
        // per state and later movements on it use the stored answer.
        auto [it, neu] = stand.MitOP.try_emplace(kontoID, false);
        if (neu) {
            TKonto konto;
            it->second = OPLiesID(konto, kontoID) && konto.LmitOP();
        }
        return it->second;
    };
    // The lines with a main movement on a general-ledger account keeping items written since the
    // last done movement (on the line itself and on those the posting added); no other line of
    // the voucher can need anything.
    std::set<int32_t> kandidaten;
    int32_t bis = stand.GeprueftBis;
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // Movement IDs are shared by all vouchers, so the read also meets movements of others.
        // With GeprueftBis 500 and new movements 501 to 504 it starts at 501 and bis ends at 504,
        // whichever voucher they belong to.
        m.SetKeyID(stand.GeprueftBis + 1);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            bis = std::max(bis, int32_t(m.fID));
            if (m.fJouHead_ID == jz.fJouHead_ID && m.LBuchungstyp_Nr() == btHaupt && m.LKontoart_Nr() == kaSachkonto
                && mitOP(int32_t(m.fKonto_ID)))
                kandidaten.insert(int32_t(m.fJouZeile_ID));
        }
    }
    // In the order the whole voucher's scan takes them.
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::unique_ptr<TJournalZeile>>> zeilen;
    for (int32_t id : kandidaten) {
        auto z = std::make_unique<TJournalZeile>();
        if (OPLiesID(*z, id) && z->fJouHead_ID == jz.fJouHead_ID)
            zeilen.emplace_back(std::pair {int32_t(z->finSplitt_Nummer), id}, std::move(z));
    }
    std::sort(zeilen.begin(), zeilen.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    if (!zeilen.empty()) {
        std::unique_ptr<TKontoBewegung> ref = autoOPReferenz(jz);
        // Without a reference the call makes nothing: the lines wait for a later one that has it.
        if (!ref)
            return;
        for (auto& [schluessel, z] : zeilen)
            autoOPZeileErgaenzen(jz, *ref, *z, mitOP);
    }
    // Moved forward only once all candidate lines are done. If an exception ends the loop earlier,
    // the old mark stays, the same movements come up again, and those that already have an item
    // are skipped.
    stand.GeprueftBis = bis;
}

// Must run before the voucher's first line is posted, since movements that exist by then count as
// done. The mark is the last movement of the whole table, or 0 if there is none. MitOP is not
// cleared, so a reused state keeps its account answers.
void TBuchenAutoOP::SachkontoOPStandBeginnen(TSachkontoOPStand& stand, int32_t kopfID)
{
    TBaseKontoBewegung letzte;
    letzte.GetPB()->SetStatusFilter({4, 9});
    letzte.GetPB()->Last();
    stand.KopfID = kopfID;
    stand.GeprueftBis = letzte.GetPB()->status() == 0 ? int32_t(letzte.fID) : 0;
}

// Takes the number from the open item of refKB, or from its document number if it has none, then
// finds or creates the item on the account of sachKB and adds one movement. It does not check
// whether sachKB already has an item; callers must do that. sachKB must be stored, because its ID
// goes into the new movement.
void TBuchenAutoOP::SachkontoOPAnlegen(TJournalZeile& jz, TBaseKontoBewegung& refKB, bool withProject,
                                      TBaseKontoBewegung& sachKB)
{
    QString projektNr, projektName, opNummer;
    TBaseOPBewegung refBew;
    TOPHeader refOP;
    if (ErsteOPBewegung(refKB.fID, refBew) && OPLiesID(refOP, refBew.fOPHeader_ID)) {
        TKonto refKonto;
        OPLiesID(refKonto, refOP.fKonto_ID);
        if (withProject) {
            // The project number joins the reference account and its project: account 10001 with
            // project P7 gives 10001_P7, and without a project just 10001.
            projektNr = refKonto.LKtonr();
            if (!refOP.LProjektnummer().isEmpty())
                projektNr += QStringLiteral("_") + refOP.LProjektnummer();
        }
        opNummer = refOP.LOP_Nummer();
        projektName = refKonto.LKurztext();
    } else {
        TKontoBewegung ref;
        refKB.AssignTo(&ref);
        opNummer = ref.LBelegnummer();
    }

    const int32_t kontoID = sachKB.fKonto_ID;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    // The date only fills the key. The comparison below leaves it out, so an item of any date with
    // the same account, project and number is extended.
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, projektNr, opNummer, TDateTime());
    op.GetPB()->Get(9);
    const bool gefunden = op.GetPB()->status() == 0 && op.fKonto_ID == kontoID && op.LProjektnummer() == projektNr
                       && op.LOP_Nummer() == opNummer;
    if (!gefunden) {
        TBaseKonto konto;
        OPLiesID(konto, kontoID);
        TOPHeader neu;
        neu.Init();
        neu.SKonto(&konto);
        if (withProject) {
            TBaseProjekt projekt;
            projekt.GetPB()->SetStatusFilter({4, 9});
            projekt.SetKeyNummer(kontoID, projektNr);
            projekt.GetPB()->Curr();
            if (projekt.GetPB()->status() != 0) {
                // The project belongs to the general-ledger account, not to the reference account,
                // and is created on first use with the reference account's short text as its name.
                projekt.Init();
                projekt.fKonto_ID = kontoID;
                projekt.SNummer(projektNr);
                projekt.SBezeichnung(projektName);
                projekt.GetPB()->Insert();
            }
            neu.SProjekt(&projekt);
        }
        neu.SOP_Nummer(opNummer);
        neu.SOP_Datum(sachKB.LBelegdatum());
        neu.SValuta(sachKB.LBelegdatum());
        neu.fWaehrung_ID = sachKB.fWaehrung_1_ID;
        neu.GetPB()->Insert();
        // The new item is read back into op, so the steps below work the same for a found and a
        // created one.
        if (!OPLiesID(op, neu.fID))
            throw Exception(QStringLiteral("OP %1 konnte nicht gelesen werden!").arg(opNummer));
    }

    TJournalHeader kopf;
    OPLiesID(kopf, jz.fJouHead_ID);
    auto betrag = JournalKontoBetrag(sachKB);
    if (!betrag)
        throw Exception(QStringLiteral("Kontobewegung ohne Währung!"));
    // Open-item amounts carry their side as a sign: a debit of 119.00 stays 119.00, a credit
    // becomes -119.00.
    if (!sachKB.fSollbuchung)
        betrag->Multiplikation(-1, false);
    TOPBewegung mv;
    mv.Init();
    mv.fOPHeader_ID = op.fID;
    mv.fKontoBew_ID = sachKB.fID;
    betrag->SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    mv.SBelegnummer(kopf.LBelegnummer());
    mv.SBelegdatum(kopf.LBelegdatum());
    mv.fBelegart_ID = kopf.fBelegart_ID;
    mv.SOP_Bearbeitung_Nr(gefunden ? opAusgleich : opBildung);
    mv.SBuchvorgang_Nr(bvOhneZahlung);
    mv.SZahlungsstatus_Nr(zsGebucht);
    mv.fFindIt = autoOPNaechsteFindIt();
    mv.GetPB()->Insert();

    // The paid state is worked out after the insert so that the new movement can count. The item
    // is read afresh and written back only if UpdateBezahlt returns true.
    op.ClearCache();
    OPLiesID(op, op.fID);
    if (op.UpdateBezahlt(true, false))
        op.GetPB()->Update();
}
