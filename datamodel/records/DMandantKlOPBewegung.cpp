/*
 * Keeps the data around an open-item movement consistent whenever one is written. The Before hooks
 * demand a running transaction; the After hooks write the log, pass the movement to the item's
 * cash-basis document and recompute the item. Reads and successful writes leave a copy of the
 * record in FOrigOPB, against which the next update detects changes and a move to another item.
 * Removing the last movement also clears the item's on-account bookings and then the item, unless
 * NotDeletedOP holds it back. OPKontoBewegungVorEntfernen detaches or removes whatever refers to
 * an account movement about to go.
 */
#include "datamodel/records/DMandantKlOP.h"
#include "base/values/SysFormat.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOPLog.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The lookup may land on a movement of another item, so a good status alone proves nothing; the
// item id has to match too.
bool OPBewHatBewegungen(int32_t ophID)
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(ophID, 0, 0);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID;
}

// A movement drags its log entry, its item and the cash-basis document along. Without a
// transaction a failure halfway would leave these out of step, so the Before hooks call this first
// and the exception stops the write.
void OPBewPruefeTransaktion()
{
    if (!TransactionActive())
        throw EOPBewegungFehler(QStringLiteral("OP-Bewegungen dürfen nur innerhalb einer Transaktion geschrieben werden!"));
}

// A currency that is not set up counts as id 0.
int32_t OPBewWaehrungID(const TWaehrungDaten* w) { return w ? w->ID : 0; }

} // namespace

TOPBewegung::TOPBewegung() = default;
TOPBewegung::~TOPBewegung() = default;

// ---------------------------------------------------------------- currency views

bool TOPBewegung::LWaehrung_Auto_Umstellung() { return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr()); }

OP_BETRAG_SICHTEN(TOPBewegung, Betrag, LWaehrung_Auto_Umstellung)

void TOPBewegung::SWaehrung(TBaseWaehrung* value)
{
    // Null clears the currency but leaves the automatic conversion setting as it was. A currency
    // without the fEU_Waehrung mark switches that setting to aeNicht.
    fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// The order of the tests decides when currencies coincide. With primary 1, secondary 2 and a
// movement in currency 5, asking for 5 gives fBetrag_Fremd and asking for 7 gives the default
// amount. A movement in currency 1 asked for 1 gives fBetrag, because the primary currency is
// tested first.
Currency TOPBewegung::CurrencyFromWEH(int32_t waehrungID)
{
    if (mandantInland && waehrungID == OPBewWaehrungID(mandantInland->Waehrung_Primaer()))
        return fBetrag;
    if (mandantInland && waehrungID == OPBewWaehrungID(mandantInland->Waehrung_Sekundaer()))
        return fBetrag_Euro;
    if (waehrungID == fWaehrung_1_ID)
        return fBetrag_Fremd;
    return Currency();
}

// The record owns the returned object and refills it from its fields at every call. Changes made
// to it are lost at the next call unless they are handed back through SBetragRec, and the pointer
// ends with CleanUp.
TbetragRec* TOPBewegung::LBetragRec()
{
    if (!fBetragRec)
        fBetragRec = std::make_unique<TbetragRec>();
    fBetragRec->ReadFromRecord(*this, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    return fBetragRec.get();
}

void TOPBewegung::SBetragRec(const TbetragRec& value) { value.SaveToRecord(*this, QStringLiteral("Waehrung"), QStringLiteral("Betrag")); }

int32_t TOPBewegung::LKonto_BewegungUrspID() const
{
    // The second account movement counts as the origin unless the movement belongs to a rebooking.
    // With fKontoBew_ID 10 and fKontoBew2_ID 20 the result is 20; once fUmbuchungs_OPBew_ID is set
    // it is 10.
    return fKontoBew2_ID != 0 && fUmbuchungs_OPBew_ID == 0 ? int32_t(fKontoBew2_ID) : int32_t(fKontoBew_ID);
}

// All three marks must agree. AfterRemove relies on this test to see that an item has lost its
// founding movement and needs a successor.
bool TOPBewegung::IstEntstehung() const
{
    return LBuchvorgang_Nr() == bvOhneZahlung && LOP_Bearbeitung_Nr() == opBildung && LZahlungsstatus_Nr() == zsGebucht;
}

// ---------------------------------------------------------------- hooks

QString TOPBewegung::IdText()
{
    TBaseWaehrung w;
    TBaseBelegart ba;
    const QString waehrung = OPLiesID(w, fWaehrung_1_ID) ? w.LBezeichnung() + QStringLiteral(" ") : QString();
    const QString belegart = OPLiesID(ba, fBelegart_ID) ? ba.LBezeichnung() + QStringLiteral(" ") : QString();
    // The inner arg call fills its five places in one pass, so a percent sign followed by a digit
    // in a document number is not taken for a placeholder. Currency and document type bring their
    // own trailing space and vanish together with it when they cannot be read.
    return QStringLiteral("OP-Bewegung: '%1'")
        .arg(QStringLiteral("%1 %2(Beleg: %3%4 %5 )")
                 .arg(BetragAnzeige(LBetrag_Primaer()), waehrung, belegart, LBelegnummer(),
                      LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

void TOPBewegung::Init()
{
    // Without this, a new record would be compared with the one held before, and its first update
    // could log a change that never happened.
    FOrigOPB.reset();
    ClearCache();
    TBaseOPBewegung::Init();
}

// An empty first text is the sign for opzTexte to build all three again, so they have to be
// cleared together.
void TOPBewegung::ClearCache()
{
    FOPZBewegungen1.clear();
    FOPZBewegungen2.clear();
    FOPZBewegungen3.clear();
}

void TOPBewegung::BeforeStateChange()
{
    ClearCache();
    TBaseOPBewegung::BeforeStateChange();
}

void TOPBewegung::CleanUp()
{
    // Pointers handed out by LBetragRec become invalid here.
    fBetragRec.reset();
    ClearCache();
    TBaseOPBewegung::CleanUp();
}

// ---------------------------------------------------------------- assignment bookings

void TOPBewegung::opzTexte()
{
    // Builds three texts whose lines belong together: document type and number, date, and amount
    // of the other items booked through the same account movement. Just movements of document type
    // "OPZ" get them. A filled first text serves as the cache mark, so a search that finds nothing
    // is repeated at the next call.
    TBaseBelegart ba;
    if (!FOPZBewegungen1.isEmpty() || !OPLiesID(ba, fBelegart_ID) || ba.LBezeichnung() != QStringLiteral("OPZ"))
        return;
    TBaseWaehrung eigene;
    TOPHeader eigenesOP;
    const QString waehrung = OPLiesID(eigenesOP, fOPHeader_ID) && OPLiesID(eigene, eigenesOP.fWaehrung_ID) ? eigene.LBezeichnung() : QString();
    QStringList t1, t2, t3;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(fKontoBew_ID);
    // The test for 0 keeps a movement without account movement from collecting the others that
    // have none either.
    for (b.GetPB()->Get(9); fKontoBew_ID != 0 && b.GetPB()->status() == 0 && b.fKontoBew_ID == fKontoBew_ID; b.GetPB()->Next()) {
        TOPHeader andere;
        // The movement itself is no counterpart, and one whose item cannot be read is left out of
        // all three lists, which keeps their lines parallel.
        if (b.fID == fID || !OPLiesID(andere, b.fOPHeader_ID))
            continue;
        TBaseBelegart aba;
        t1 << (OPLiesID(aba, andere.fBelegart_ID) ? aba.LBezeichnung() : QString()) + QStringLiteral(" ") + andere.LOP_Nummer();
        t2 << andere.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        t3 << BetragString(b.fBetrag_Fremd) + QStringLiteral(" ") + waehrung;
    }
    FOPZBewegungen1 = t1.join(QStringLiteral("\r\n"));
    FOPZBewegungen2 = t2.join(QStringLiteral("\r\n"));
    // A single counterpart needs no amount of its own; from two on, the amounts show how the sum
    // is divided.
    FOPZBewegungen3 = t1.size() == 1 ? QString() : t3.join(QStringLiteral("\r\n"));
}

// The comma operator runs opzTexte first and then returns the text, so whichever of the three
// getters is called first fills all of them.
QString TOPBewegung::LOPZBewegungen1() { return opzTexte(), FOPZBewegungen1; }
QString TOPBewegung::LOPZBewegungen2() { return opzTexte(), FOPZBewegungen2; }
QString TOPBewegung::LOPZBewegungen3() { return opzTexte(), FOPZBewegungen3; }

QString TOPBewegung::LBuchvorgangTextEff()
{
    // Indexed by the value of TBuchvorgang, so the order here must follow the enumeration from
    // bvOhneZahlung to bvSonderZahlung. An assignment booking is reported as such before the table
    // is consulted, and a value outside the range gives an empty text.
    static const char* const texte[] = {"OP", "Zahlung", "Skonto", "Kursdifferenz", "Überzahlung", "Sonderzahlung"};
    if (!LOPZBewegungen1().isEmpty())
        return QStringLiteral("Zuweisung");
    const TBuchvorgang bv = LBuchvorgang_Nr();
    return bv >= bvOhneZahlung && bv <= bvSonderZahlung ? QString::fromUtf8(texte[bv]) : QString();
}

void TOPBewegung::ReInit()
{
    // The copy belongs to the former content and must not serve as the old state of the next one.
    FOrigOPB.reset();
    TBaseOPBewegung::ReInit();
}

void TOPBewegung::AfterGet(int16_t status)
{
    TBaseOPBewegung::AfterGet(status);
    // A failed read leaves the former copy in place.
    if (status != 0)
        return;
    if (!FOrigOPB)
        FOrigOPB = std::make_unique<TBaseOPBewegung>();
    AssignTo(FOrigOPB.get());
}

void TOPBewegung::BeforeChange()
{
    TBaseOPBewegung::BeforeChange();
    fDosUebernahme = DosUebernahmeGestartet;
}

// The item follows its movements in the same transaction: a payment makes it paid, a changed or
// removed one reopens it. Writers that also update the item themselves only find it current.
void TOPBewegung::opAktualisieren()
{
    // The item is read afresh from the database, so a TOPHeader that the caller holds does not see
    // the new state until it is read again. It is written back just when UpdateBezahlt reports
    // true.
    TOPHeader oph;
    if (OPLiesID(oph, fOPHeader_ID) && oph.UpdateBezahlt(true, true))
        oph.GetPB()->Update();
}

namespace {

// The cash-basis document of the item hears of the movement.
void eaAbgleich(TOPBewegung& bewegung, int32_t opHeaderID, bool insert)
{
    // Quietly does nothing when the item cannot be read, has no cash-basis document, or no
    // OPEAOPHeaderAbgleich handler is installed.
    TOPHeader oph;
    if (!OPLiesID(oph, opHeaderID))
        return;
    TBaseEAOPHeader* ea = oph.LEAOPHeader();
    if (ea && OPEAOPHeaderAbgleich)
        OPEAOPHeaderAbgleich(ea->fID, bewegung, insert);
}

// A cash-basis line mirrors the movement already.
bool eaGespiegelt(int32_t bewegungID)
{
    TBaseEAOPBewegung z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyROP_Bewegung(bewegungID);
    z.GetPB()->Get(9);
    // Id 0 counts as not mirrored, even if lines without a movement exist.
    return bewegungID != 0 && z.GetPB()->status() == 0 && z.fOPBewegung_ID == bewegungID;
}

} // namespace

void TOPBewegung::AfterInsert(int16_t status)
{
    TBaseOPBewegung::AfterInsert(status);
    // A failed insert must leave no trace in the log, the cash-basis document or the item.
    if (status != 0)
        return;
    WriteOPLog(*this, oblInsert);
    UpdateEAOPH(true);
    opAktualisieren();
    if (!FOrigOPB)
        FOrigOPB = std::make_unique<TBaseOPBewegung>();
    // From here on the inserted state is the old state, so an update right after the insert is
    // compared with it without another read.
    AssignTo(FOrigOPB.get());
}

void TOPBewegung::AfterUpdate(int16_t status)
{
    TBaseOPBewegung::AfterUpdate(status);
    if (status != 0)
        return;
    // Without a copy there is nothing to compare, and the update counts as unchanged.
    const bool geaendert = FOrigOPB && !OPBLogEquals(*this, *FOrigOPB);
    if (geaendert) {
        // A change is logged as a pair, the old state going out and the new one coming in.
        // WriteOPLog gets the old state as a movement of its own, copied from FOrigOPB.
        TOPBewegung alt;
        FOrigOPB->AssignTo(&alt);
        WriteOPLog(alt, oblUpdateRemove);
        WriteOPLog(*this, oblUpdateInsert);
    }
    // Has to be taken before the copy is renewed below, since it is then the last trace of the
    // former item.
    const int32_t altesOP = FOrigOPB ? int32_t(FOrigOPB->fOPHeader_ID) : 0;
    // The cash-basis document keeps its line in step with the movement: the line leaves the
    // former item's document with the movement and takes the changed date, number and amount.
    // A movement that has no line (an item's origin) gets none by being changed.
    const bool verschoben = altesOP != 0 && altesOP != fOPHeader_ID;
    // For a movement going from item 5 to item 8, altesOP is 5: the document of 5 is told to drop
    // it, UpdateEAOPH then reports it to the document of 8, and afterwards item 8 and item 5 are
    // recomputed.
    if (verschoben)
        eaAbgleich(*this, altesOP, false);
    if (verschoben || (geaendert && eaGespiegelt(fID)))
        UpdateEAOPH(true);
    if (!FOrigOPB)
        FOrigOPB = std::make_unique<TBaseOPBewegung>();
    AssignTo(FOrigOPB.get());
    opAktualisieren();
    // A movement moved to another item leaves the old one to be recomputed as well.
    if (altesOP != 0 && altesOP != fOPHeader_ID) {
        TOPHeader oph;
        if (OPLiesID(oph, altesOP) && oph.UpdateBezahlt(true, true))
            oph.GetPB()->Update();
    }
}

bool TOPBewegung::BeforeInsert()
{
    OPBewPruefeTransaktion();
    return TBaseOPBewegung::BeforeInsert();
}

bool TOPBewegung::BeforeUpdate()
{
    OPBewPruefeTransaktion();
    return TBaseOPBewegung::BeforeUpdate();
}

bool TOPBewegung::BeforeRemove()
{
    OPBewPruefeTransaktion();
    // Log and cash-basis document are served while the movement still exists; the item itself
    // waits for AfterRemove, when the movement no longer counts.
    WriteOPLog(*this, oblRemove);
    UpdateEAOPH(false);
    return TBaseOPBewegung::BeforeRemove();
}

void TOPBewegung::AfterRemove(int16_t status)
{
    TBaseOPBewegung::AfterRemove(status);
    TOPHeader oph;
    if (status != 0 || !OPLiesID(oph, fOPHeader_ID))
        return;

    if (OPBewHatBewegungen(oph.fID)) {
        // An item that lives on needs a founding movement. The first extension with the same
        // document number and date takes over the role of the removed one; if there is none, the
        // item goes on without.
        if (IstEntstehung()) {
            TOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyKonto(oph.fID, 0, 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == oph.fID; b.GetPB()->Next()) {
                if (b.LBelegnummer() == LBelegnummer() && b.LBelegdatum().Value() == LBelegdatum().Value()
                    && b.LOP_Bearbeitung_Nr() == opErweiterung && b.LBuchvorgang_Nr() == bvOhneZahlung) {
                    b.SOP_Bearbeitung_Nr(opBildung);
                    // This update runs through the hooks of b and may rewrite the item, so the
                    // item is read again below before it is changed here.
                    b.GetPB()->Update();
                    break;
                }
            }
            if (!OPLiesID(oph, fOPHeader_ID))
                return;
        }
        oph.UpdateBezahlt(true, false);
        oph.GetPB()->Update();
        return;
    }

    // The item has no movement left: its on-account bookings go with it.
    TBaseKontoBewegung eigene;
    // Stays 0 when the account movement can no longer be read; on-account bookings of other
    // journals are then all reported.
    const int32_t eigenerJournalHeader = OPLiesID(eigene, fKontoBew_ID) ? int32_t(eigene.fJouHead_ID) : 0;
    // The list is asked anew in each pass. Every pass must therefore take its booking off the
    // item, by clearing the links or removing the line, or the loop would not end.
    while (TBaseKontoBewegung* kb = oph.LKonto_Bewegungen_Akonto()) {
        // Bookings in the journal of the removed movement go without a message; one in another
        // journal is named to the user.
        if (kb->fJouHead_ID != eigenerJournalHeader) {
            TBaseJournalHeader jh;
            const QString id = OPLiesID(jh, kb->fJouHead_ID) ? jh.IdText() : QString::number(kb->fJouHead_ID);
            if (OPMeldung)
                OPMeldung(6, QStringLiteral("Akonto-ausgleich in ") + id + QStringLiteral(" wurde gelöscht!"));
        }
        // While the editor is deleting, or without a handler for removing lines, the booking
        // itself stays and loses just its link to the item.
        if (buchungsjahreditorLoescht || !OPJournalZeileEntfernen) {
            kb->fAkonto_KtoB_ID = 0;
            kb->fAkonto_OP_Header_ID = 0;
            kb->GetPB()->Update();
        } else {
            OPJournalZeileEntfernen(kb->fID);
        }
    }
    // A caller that supplies the NotDeletedOP list wants items with payment-run lines kept. The
    // item is recomputed and written, and its id tells the caller which one survived.
    if (NotDeletedOP && oph.LZahlungsZeileDetails()) {
        NotDeletedOP->append(int32_t(oph.fID));
        oph.UpdateBezahlt(true, false);
        oph.GetPB()->Update();
        return;
    }
    // The cash-basis document outlives the item, so its reference is cleared before the item is
    // removed.
    if (TBaseEAOPHeader* ea = oph.LEAOPHeader()) {
        TBaseEAOPHeader kopie;
        if (OPLiesID(kopie, ea->fID)) {
            kopie.fOPHeader_ID = 0;
            kopie.GetPB()->Update();
        }
    }
    oph.GetPB()->Remove();
}

void TOPBewegung::UpdateEAOPH(bool insert) { eaAbgleich(*this, fOPHeader_ID, insert); }

TBaseZahlungsZeileDetail* TOPBewegung::LZahlungsZeileDetail()
{
    // The four relations are tried in a fixed order and the first hit wins; null means that no
    // payment-run line names this movement.
    TBaseZahlungsZeileDetail* d = LZahlungsZeileDetails_B();
    if (!d)
        d = LZahlungsZeileDetails_S();
    if (!d)
        d = LZahlungsZeileDetails_K();
    if (!d)
        d = LZahlungsZeileDetails_O();
    return d;
}

void TOPBewegung::MitVorschlagLoeschen()
{
    // With a payment-run line the removal is left to that line, and the movement is not removed
    // here itself. Otherwise the movement rebooked from it goes first, then the movement.
    TBaseZahlungsZeileDetail* d = LZahlungsZeileDetail();
    if (d) {
        // The detail's own class takes its proposals along.
        TZahlungsZeileDetail weg;
        if (OPLiesID(weg, d->fID))
            weg.GetPB()->Remove();
        return;
    }
    if (TBaseOPBewegung* u = LUmgebucht_OP_Bewegung()) {
        TOPBewegung umgebucht;
        if (OPLiesID(umgebucht, u->fID))
            umgebucht.GetPB()->Remove();
    }
    // Working on a fresh record leaves the caller's object alone, and a movement that has already
    // gone with the other one is simply not found.
    TOPBewegung selbst;
    if (OPLiesID(selbst, fID))
        selbst.GetPB()->Remove();
}

void OPKontoBewegungVorEntfernen(TKontoBewegung& bewegung)
{
    // The order matters: the first two steps find their proposals through movements that the last
    // step removes.
    const int32_t id = bewegung.fID;
    if (id == 0)
        return;
    // Proposals this movement set inactive become proposals again, once per item.
    std::set<int32_t> items;
    // The search starts over in each pass, since reactivating an item's proposals changes the very
    // field searched by. With proposals in items 5 and 8 the passes find 5, then 8, then none. An
    // item turning up twice ends the loop instead of repeating it forever.
    for (;;) {
        TOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRInaktiv_Konto_Bewegung(id);
        b.GetPB()->Get(9);
        if (b.GetPB()->status() != 0 || b.fInaktiv_KontoBew_ID != id || !items.insert(b.fOPHeader_ID).second)
            break;
        TOPHeader o;
        if (OPLiesID(o, b.fOPHeader_ID))
            o.SetZVVorschlaegeInaktiv(false, b.fFindIt, 0);
    }
    // A payment-run line paid through this movement gets its proposals back as inactive ones: they
    // no longer name the movement and stay when it goes.
    std::vector<int32_t> details;
    {
        // The lines are collected first and treated afterwards, because the treatment changes the
        // key along which this walk runs.
        TOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto_Bewegung(id);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == id; b.GetPB()->Next())
            if (TBaseZahlungsZeileDetail* d = b.LZahlungsZeileDetail())
                if (std::find(details.begin(), details.end(), int32_t(d->fID)) == details.end())
                    details.push_back(d->fID);
    }
    for (int32_t detailID : details) {
        TZahlungsZeileDetail d;
        if (OPLiesID(d, detailID))
            d.SetZVVorschlaegeInaktiv();
    }
    // Its open-item movements go with it, second side first, each with its proposal.
    for (const bool zweite : {true, false}) {
        // Remembers the movements tried on this side. Since a removed movement drops out of the
        // search, meeting one again means that it could not be removed.
        std::set<int32_t> versucht;
        for (;;) {
            TOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            zweite ? b.SetKeyRKonto_Bewegung2(id) : b.SetKeyRKonto_Bewegung(id);
            b.GetPB()->Get(9);
            if (b.GetPB()->status() != 0 || (zweite ? b.fKontoBew2_ID : b.fKontoBew_ID) != id)
                break;
            // One that cannot go stays; its relation then refuses the removal.
            if (!versucht.insert(b.fID).second)
                break;
            b.MitVorschlagLoeschen();
        }
    }
}

// ---------------------------------------------------------------- published properties

QK_DEFINE_CLASS_EX(TOPBewegung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Waehrung_Auto_Umstellung", GetTypeInfoPP(tikBoolean), QK_GETORD(TOPBewegung, LWaehrung_Auto_Umstellung)},
        {"Betrag_Primaer", GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegung, LBetrag_Primaer)},
        {"Betrag_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegung, LBetrag_Alternativ)},
        {"Betrag_Inland", GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegung, LBetrag_Inland)},
        {"Betrag_Inland_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegung, LBetrag_Inland_Alternativ)},
        {"BetragRec", RecPPType<TbetragRec>(), QK_GETOBJ(TOPBewegung, LBetragRec),
         [](void* i, const TPropInfo&, const TPropData& v) {
             // Assigning an empty object leaves the amounts unchanged.
             if (auto* b = static_cast<TbetragRec*>(v.Obj.AsObject()))
                 qk_rtti::cast<TOPBewegung>(i)->SBetragRec(*b);
         }},
        {"OPZBewegungen1", GetTypeInfoPP(tikString), QK_GETSTR(TOPBewegung, LOPZBewegungen1)},
        {"OPZBewegungen2", GetTypeInfoPP(tikString), QK_GETSTR(TOPBewegung, LOPZBewegungen2)},
        {"OPZBewegungen3", GetTypeInfoPP(tikString), QK_GETSTR(TOPBewegung, LOPZBewegungen3)},
        {"BuchvorgangTextEff", GetTypeInfoPP(tikString), QK_GETSTR(TOPBewegung, LBuchvorgangTextEff)},
        QK_PP_ENUM(TOPBewegung, OPBewegung, Waehrung_Auto),
        QK_PP_ENUM(TOPBewegung, OPBewegung, OP_Bearbeitung),
        QK_PP_ENUM(TOPBewegung, OPBewegung, Buchvorgang),
        QK_PP_ENUM(TOPBewegung, OPBewegung, Zahlungsstatus),
        QK_PP_REF(TOPBewegung, OP_Header, TBaseOPHeader, fOPHeader_ID),
        QK_PP_REF(TOPBewegung, Konto_Bewegung, TBaseKontoBewegung, fKontoBew_ID),
        QK_PP_REF(TOPBewegung, Waehrung_1, TBaseWaehrung, fWaehrung_1_ID),
        QK_PP_REF(TOPBewegung, Belegart, TBaseBelegart, fBelegart_ID),
        QK_PP_LIST(TOPBewegung, EAOPBewegung, TBaseEAOPBewegung),
        QK_PP_LIST(TOPBewegung, SonderWEH, TBaseWaehrung),
        QK_PP_LIST(TOPBewegung, Inaktiv_Konto_Bewegung, TBaseKontoBewegung),
        QK_PP_LIST(TOPBewegung, Konto_Bewegung2, TBaseKontoBewegung),
        QK_PP_LIST(TOPBewegung, Umbuchungs_OP_Bewegung, TBaseOPBewegung),
        QK_PP_LIST(TOPBewegung, Umgebucht_OP_Bewegung, TBaseOPBewegung),
        QK_PP_LIST(TOPBewegung, Akonto_UVA_Detail, TBaseUVADetail),
        QK_PP_LIST(TOPBewegung, Akonto_Mwst_Sammelkonto, TBaseMwstSammelkonto),
        QK_PP_LIST(TOPBewegung, SkKostenstelle, TBaseKostenstelle),
        QK_PP_LIST(TOPBewegung, SkProfitcenter, TBaseProfitcenter),
        QK_PP_LIST(TOPBewegung, ZahlungsZeileDetails_B, TBaseZahlungsZeileDetail),
        QK_PP_LIST(TOPBewegung, ZahlungsZeileDetails_S, TBaseZahlungsZeileDetail),
        QK_PP_LIST(TOPBewegung, ZahlungsZeileDetails_K, TBaseZahlungsZeileDetail),
        QK_PP_LIST(TOPBewegung, ZahlungsZeileDetails_O, TBaseZahlungsZeileDetail),
    });
})
