// The open-item repairs that bring open items back into line with their account movements: the
// residuals left in an item's book or euro part, the open-item balance against the account
// balance, movements kept in another currency than their item, and runaway chains of transfers.

#include "app/journalcheck/JournalKorrektur.h"
#include "app/journalcheck/Satzfolge.h"

#include "app/services/HBBase.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace satzfolge;

namespace {

const QString kSaldenText = QStringLiteral("Prüfe OP-Salden mit Konto-Saldo");

// Reads the ids of the records whose field feld equals wert. setKey must choose a key that groups
// the records by that field, because the loop ends at the first other value. Callers get a
// finished list and may therefore update or remove the records while they go through it.
template <class R, class SetKey>
std::vector<int32_t> ids(SetKey setKey, int32_t R::*feld, int32_t wert)
{
    std::vector<int32_t> v;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    setKey(r);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.*feld == wert; r.GetPB()->Next())
        v.push_back(int32_t(r.fID));
    return v;
}

// The accounts of one kind (G/L accounts, or customers and vendors) in key order.
std::vector<int32_t> konten(bool sachkonten)
{
    std::vector<int32_t> v;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if ((k.LKontoart_Nr() == kaSachkonto) == sachkonten)
            v.push_back(int32_t(k.fID));
    return v;
}

// The open items of an account in account, project number, number and date order.
std::vector<int32_t> opsDesKontos(int32_t konto)
{
    return ids<TBaseOPHeader>([&](TBaseOPHeader& o) { o.SetKeyKontoIDProjektnummerOPNummerOPDatum(konto, QString(), QString(), TDateTime()); },
                              &TBaseOPHeaderRow::fKonto_ID, konto);
}

// The movements of an item in document-date order.
std::vector<int32_t> bewegungenNachDatum(int32_t op)
{
    return ids<TBaseOPBewegung>([&](TBaseOPBewegung& b) { b.SetKeyDatum(op, TDateTime(NullDateTime), QString(), 0); },
                                &TBaseOPBewegungRow::fOPHeader_ID, op);
}

// The same movements without a promise about their date order, for callers that treat the whole
// set alike. Where the latest movement matters, bewegungenNachDatum is used.
std::vector<int32_t> bewegungenDesOP(int32_t op)
{
    return ids<TBaseOPBewegung>([&](TBaseOPBewegung& b) { b.SetKeyROP_Header(op); }, &TBaseOPBewegungRow::fOPHeader_ID, op);
}

// The residual of an item: its open sum has no transaction-currency part left but a book or euro
// part; the amount with the transaction part zero, none without a residual.
std::unique_ptr<TbetragRec> rest(TOPHeader& op)
{
    // from the movements themselves: the cached sums of a damaged item are not to be trusted
    op.ClearCache();
    op.PrepareCache(false, false);
    const TbetragRec* offen = op.LSummeOffen();
    // A transaction part of 0 with a euro part of 0.01 is a residual. A transaction part of 5 is
    // an item that is really open, and three zero parts are a settled one; both give null.
    if (!offen || offen->InternBetragF() != Currency() || (offen->InternBetragEuro() == Currency() && offen->InternBetragPri() == Currency()))
        return nullptr;
    // The open sum belongs to op, so the caller gets a copy of its own that does not depend on the
    // item's cache.
    auto r = offen->CreateCopy();
    r->SetInternBetragF(Currency());
    return r;
}

// From the latest movement backwards, the first one whose payment status is neither a proposal
// nor inactive and that has a document type; 0 when none.
int32_t letzteGueltigeBewegung(int32_t op)
{
    // The list runs from the earliest to the latest date, hence the reverse iteration below.
    const std::vector<int32_t> b = bewegungenNachDatum(op);
    for (auto it = b.rbegin(); it != b.rend(); ++it) {
        TBaseOPBewegung o;
        if (LiesID(o, *it) && o.LZahlungsstatus_Nr() != zsVorschlag && o.LZahlungsstatus_Nr() != zsInaktiv && o.fBelegart_ID != 0)
            return *it;
    }
    return 0;
}

// Reads the item afresh by its id, so that changes made to its movements just before are taken
// into account, and writes it only when UpdateBezahlt reports a change. check is handed through:
// the G/L repair passes false, the other callers true.
void bezahltNeu(int32_t opID, bool check)
{
    TOPHeader op;
    if (LiesID(op, opID) && op.UpdateBezahlt(true, check))
        op.GetPB()->Update();
}

// Step 2 of the balance repair: every item's residual booked as exchange difference against its
// latest valid movement, then the paid state.
void restBuchen(int32_t konto, bool kbNichtAendern)
{
    for (const int32_t opID : opsDesKontos(konto)) {
        TOPHeader op;
        if (!LiesID(op, opID))
            continue;
        // An item without a residual, or with one but no valid movement to book against, gets no
        // booking; its paid state is still refreshed below.
        if (const auto r = rest(op)) {
            if (const int32_t bewID = letzteGueltigeBewegung(opID)) {
                TOPBewegung b;
                // The residual is handed over with the factor -1 and the movement that it is
                // booked against. kbNichtAendern comes unchanged from the caller of opKorrekturen.
                if (LiesID(b, bewID))
                    BucheOPKursdiffJH(nullptr, *r, Currency(-1), &b, true, nullptr, false, true, true, kbNichtAendern);
            }
        }
        bezahltNeu(opID, true);
    }
}

// A currency record that cannot be read counts as not foreign.
bool waehrungFremd(int32_t id)
{
    TWaehrung w;
    return LiesID(w, id) && w.LIstFremdwaehrung();
}

} // namespace

namespace {

// The debit and credit movements of one journal line.
std::vector<int32_t> bewegungenDerZeile(int32_t zeile)
{
    return ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { x.SetKeyRJournal_Zeile(zeile); }, &TBaseKontoBewegungRow::fJouZeile_ID, zeile);
}

// An empty result means that the account movement has no open-item movement.
// autoKursdiffZeilenVerbinden uses this to recognise a line that still has to be linked.
std::vector<int32_t> opBewegungenDerKB(int32_t kb)
{
    return ids<TBaseOPBewegung>([&](TBaseOPBewegung& o) { o.SetKeyRKonto_Bewegung(kb); }, &TBaseOPBewegungRow::fKontoBew_ID, kb);
}

// Also tells whether an entry has any lines left after one was removed.
std::vector<int32_t> zeilenDesKopfs(int32_t kopf)
{
    return ids<TBaseJournalZeile>([&](TBaseJournalZeile& z) { z.SetKeyRJournal_Header(kopf); }, &TBaseJournalZeileRow::fJouHead_ID, kopf);
}

// A line that cannot be read counts as an ordinary one, so its movements stay in the search for a
// partner.
bool zeileIstAutoKursdiff(int32_t zeile)
{
    TJournalZeile z;
    return LiesID(z, zeile) && z.isAutoKursdiffZeile();
}

// Looks at the book and foreign parts of net and VAT. A movement that holds nothing but euro
// amounts, such as 0.01 in fNetto_KB_Euro, gives false, and its entry is then not remembered for
// the balance step.
bool hatBetragAusserEuro(const TBaseKontoBewegung& kb)
{
    return Currency(kb.fNetto_KB) != Currency() || Currency(kb.fNetto_KB_Fremd) != Currency() || Currency(kb.fMwst_KB) != Currency()
        || Currency(kb.fMwst_KB_Fremd) != Currency();
}

// Every account movement of a line rewritten by fn and saved.
template <class F>
void zeileAendern(int32_t zeile, F&& fn)
{
    // Debit and credit side get the same change, so the two sides of the line stay in step. The
    // records are read here anew; copies that the caller already holds keep their old values.
    for (const int32_t id : bewegungenDerZeile(zeile)) {
        TKontoBewegung x;
        if (LiesID(x, id)) {
            fn(x);
            x.GetPB()->Update();
        }
    }
}

} // namespace

// Finds automatic exchange-difference lines whose personal movement has no open-item movement, in
// the entries that touch the account. Such a line is given a matching exchange-difference movement
// of the same entry, or is removed when the entry's totals do not agree. The result is the header
// of the entry last remembered, or null; opKorrekturen hands it to the balance step.
std::unique_ptr<TJournalHeader> TJournalKorrektur::autoKursdiffZeilenVerbinden(int32_t kontoID)
{
    // Id of the entry to return, 0 for none. A later entry replaces an earlier one, so a single
    // entry is remembered however many were changed.
    int32_t gemerkt = 0;
    // Entries already dealt with. An entry can appear several times in kbs, once for each of its
    // movements on this account.
    std::set<int32_t> behandelt;
    const std::vector<int32_t> kbs = ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { x.SetKeyRKonto(kontoID); },
                                                             &TBaseKontoBewegungRow::fKonto_ID, kontoID);
    for (const int32_t aussenID : kbs) {
        TBaseKontoBewegung aussen;
        // The list was read before the loop began, so a movement that went with a line removed in
        // an earlier round is skipped here.
        if (!LiesID(aussen, aussenID))
            continue;
        const int32_t kopf = int32_t(aussen.fJouHead_ID);
        // These are the lines of the whole entry, so the personal movement found below may belong
        // to another account than kontoID.
        const std::vector<int32_t> zeilen = zeilenDesKopfs(kopf);
        for (const int32_t zeileID : zeilen) {
            TJournalZeile jz;
            if (!LiesID(jz, zeileID) || !jz.isAutoKursdiffZeile())
                continue;
            // The personal side of the line: its debit movement unless that is missing or a G/L one.
            int32_t pID = 0;
            const TBaseKontoBewegung* soll = jz.LSollKontoRec();
            if (soll && soll->LKontoart_Nr() != kaSachkonto)
                pID = int32_t(soll->fID);
            else if (const TBaseKontoBewegung* haben = jz.LHabenKontoRec())
                pID = int32_t(haben->fID);
            TKontoBewegung P;
            // A personal movement that already has an open-item movement is linked, and its line
            // needs nothing.
            if (pID == 0 || !LiesID(P, pID) || !opBewegungenDerKB(pID).empty())
                continue;
            // The entry is noted only once a line has passed the tests above, so an unsuitable
            // line does not block a later one. From then on no second line of this entry is
            // handled during the call.
            if (!behandelt.insert(kopf).second)
                continue;
            const TbetragRec* pBetrag = P.LKonto_Betrag();
            if (!pBetrag)
                continue;
            const Currency pPri = pBetrag->InternBetragPri(), pEuro = pBetrag->InternBetragEuro(), pF = pBetrag->InternBetragF();
            // The sign that turns amounts of the open items into the direction of the account
            // movement, and back.
            const int vz = P.LOPVorzeichen();
            const bool pFremd = waehrungFremd(int32_t(P.fWaehrung_1_ID));
            bool verbunden = false;
            // Read once for both uses: the search for a movement to link and the comparison of
            // totals further down.
            const std::vector<int32_t> kopfKBs = ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { x.SetKeyRJournal_Header(kopf); },
                                                                         &TBaseKontoBewegungRow::fJouHead_ID, kopf);
            RunInTransaction([&] {
                for (const int32_t kbID : kopfKBs) {
                    if (verbunden)
                        break;
                    TBaseKontoBewegung kb;
                    // Movements of automatic exchange-difference lines are passed over, since the
                    // wanted open-item movement hangs on another line of the entry.
                    if (!LiesID(kb, kbID) || zeileIstAutoKursdiff(int32_t(kb.fJouZeile_ID)))
                        continue;
                    for (const int32_t oID : opBewegungenDerKB(kbID)) {
                        TOPBewegung o;
                        if (!LiesID(o, oID) || o.LBuchvorgang_Nr() != bvKursdifferenz)
                            continue;
                        // Brought into the direction of P before comparing: with vz = -1, a stored
                        // -5.00 becomes 5.00 and equals a personal movement of 5.00.
                        const Currency aPri = Currency(o.fBetrag) * vz, aEuro = Currency(o.fBetrag_Euro) * vz, aF = Currency(o.fBetrag_Fremd) * vz;
                        const Currency null;
                        // Linking means moving the open-item movement from its present account
                        // movement to P. The flag then ends both loops, so that P gets one
                        // movement only.
                        auto verbinden = [&] {
                            o.fKontoBew_ID = pID;
                            o.GetPB()->Update();
                            verbunden = true;
                        };
                        // All three parts agree, so the link alone is enough and the line's
                        // amounts stay as they are.
                        if (aPri == pPri && aEuro == pEuro && aF == pF) {
                            verbinden();
                        } else if (pPri == null - aPri && pEuro == null - aEuro && pF == null - aF) {
                            // Same amounts with the opposite sign: with P at 5.00 and 0.36 and the
                            // open-item movement at -5.00 and -0.36, the line is turned to -5.00
                            // and -0.36 on both sides before it is linked.
                            zeileAendern(int32_t(P.fJouZeile_ID), [](TKontoBewegung& x) {
                                for (TCurrencyField* f : {&x.fNetto_KB, &x.fNetto_KB_Euro, &x.fNetto_KB_Fremd, &x.fMwst_KB, &x.fMwst_KB_Euro, &x.fMwst_KB_Fremd})
                                    *f = Currency() - Currency(*f);
                            });
                            verbinden();
                            // P still holds the amounts from before the change. That does no harm
                            // to this test, because a changed sign does not turn a nonzero amount
                            // into zero.
                            if (hatBetragAusserEuro(P))
                                gemerkt = kopf;
                        } else if (!pFremd && ((aPri == pPri && aEuro == pEuro) || (pPri == null - aPri && pEuro == null - aEuro))) {
                            // Reached when P is not in a foreign currency and only its book and
                            // euro parts fit. The direct match goes first: 3.00 against 3.00 gives
                            // false, 3.00 against -3.00 gives true.
                            const bool negieren = !(aPri == pPri && aEuro == pEuro);
                            const int32_t waehrung = int32_t(o.fWaehrung_1_ID);
                            zeileAendern(int32_t(P.fJouZeile_ID), [&](TKontoBewegung& x) {
                                // The line takes over the currency of the open-item movement and
                                // has no amount in it, because the difference exists in the book
                                // and euro parts alone.
                                x.fWaehrung_1_ID = waehrung;
                                x.fNetto_KB_Fremd = Currency();
                                x.fMwst_KB_Fremd = Currency();
                                if (negieren)
                                    for (TCurrencyField* f : {&x.fNetto_KB, &x.fNetto_KB_Euro, &x.fMwst_KB, &x.fMwst_KB_Euro})
                                        *f = Currency() - Currency(*f);
                            });
                            verbinden();
                            if (negieren && hatBetragAusserEuro(P))
                                gemerkt = kopf;
                        }
                        if (verbunden)
                            break;
                    }
                }
            });
            // A linked line is finished; the removal below is for lines that found no counterpart.
            if (verbunden)
                continue;
            // Nothing to link: the line goes when the entry's open-item movements do not carry
            // what its personal movements bring.
            Currency s1[3], s2[3];
            // s1 adds up what the personal movements bring, s2 what their open-item movements
            // hold, each as book, euro and transaction part. G/L movements are left out of both.
            for (const int32_t kbID : kopfKBs) {
                TKontoBewegung kb;
                if (!LiesID(kb, kbID) || kb.LKontoart_Nr() == kaSachkonto || !kb.LKonto_Betrag())
                    continue;
                const int v = kb.LOPVorzeichen();
                s1[0] = s1[0] + kb.LKonto_Betrag()->InternBetragPri() * v;
                s1[1] = s1[1] + kb.LKonto_Betrag()->InternBetragEuro() * v;
                s1[2] = s1[2] + kb.LKonto_Betrag()->InternBetragF() * v;
                for (const int32_t oID : opBewegungenDerKB(kbID)) {
                    TBaseOPBewegung o;
                    if (LiesID(o, oID)) {
                        s2[0] = s2[0] + Currency(o.fBetrag);
                        s2[1] = s2[1] + Currency(o.fBetrag_Euro);
                        s2[2] = s2[2] + Currency(o.fBetrag_Fremd);
                    }
                }
            }
            // Equal totals keep the line. If the personal movements bring 100 and 5 while the
            // open-item movements hold 100, then 105 stands against 100 and the line with the 5 is
            // removed.
            if (s1[0] == s2[0] && s1[1] == s2[1] && s1[2] == s2[2])
                continue;
            // Settled before the removal, from the debit movement that was loaded with the line.
            const bool sollMitBetrag = soll && hatBetragAusserEuro(*soll);
            RunInTransaction([&] {
                // Through the journal's own removal: the balances the line's movements booked go
                // with them (a bare removal left them, and step 3 booked them a second time).
                if (!JournalZeileEntfernen)
                    throw Exception(QStringLiteral("Das Entfernen von Buchungszeilen ist in diesem Programm nicht verfügbar."));
                JournalZeileEntfernen(zeileID);
                // An entry that lost its last line goes as well, and it must not stay remembered,
                // since its header could no longer be read at the end.
                if (zeilenDesKopfs(kopf).empty()) {
                    TJournalHeader jh;
                    if (LiesID(jh, kopf))
                        jh.GetPB()->Remove();
                    if (gemerkt == kopf)
                        gemerkt = 0;
                } else if (sollMitBetrag) {
                    gemerkt = kopf;
                }
            });
        }
    }
    auto jh = std::make_unique<TJournalHeader>();
    // The header is read only now, after all changes. An entry that cannot be read gives the same
    // null as no entry at all.
    if (gemerkt == 0 || !LiesID(*jh, gemerkt))
        return nullptr;
    return jh;
}

// Runs up to three steps for each account that is not a G/L account: link or remove automatic
// exchange-difference lines, book the residuals of the items, then match the open-item balance
// with the account balance. Without mitLoeschen only the second step runs. The order matters,
// because the last step has to see the results of the first two.
void TJournalKorrektur::opKorrekturen(bool mitLoeschen, bool KBNichtAendern)
{
    const std::vector<int32_t> alle = alleIDs<TBaseKonto>();
    WaitIndicator().Init(0, int64_t(alle.size()), kSaldenText);
    int64_t n = 0;
    for (const int32_t kontoID : alle) {
        WaitIndicator().InfoLazy(kSaldenText, ++n);
        TKonto konto;
        // Accounts that cannot be read are skipped together with the G/L accounts, for which
        // opKorrekturenSachkonto exists.
        if (!OPLiesID(konto, kontoID) || konto.LKontoart_Nr() == kaSachkonto)
            continue;
        TJournalHeader* gemerkt = nullptr;
        // Owns the header for the rest of this round; gemerkt only lends it to the balance step
        // and is null when no entry was remembered.
        std::unique_ptr<TJournalHeader> gemerkterKopf;
        if (mitLoeschen)
            gemerkterKopf = autoKursdiffZeilenVerbinden(kontoID);
        gemerkt = gemerkterKopf.get();
        restBuchen(kontoID, KBNichtAendern);
        if (mitLoeschen) {
            // The account is read a second time, because the steps before may have changed its
            // stored balance and konto still shows the old state.
            TKonto k;
            if (OPLiesID(k, kontoID))
                SyncAllOPSaldoWithKontoSaldoMultiWEHOneKonto(k, gemerkt, 0);
        }
    }
}

// The counterpart of the residual step for G/L accounts. Each item is handled in one transaction
// that covers the booking, or the removal of movements, and the paid state.
void TJournalKorrektur::opKorrekturenSachkonto()
{
    const std::vector<int32_t> sach = konten(true);
    WaitIndicator().Init(0, int64_t(sach.size()), kSaldenText);
    int64_t n = 0;
    for (const int32_t kontoID : sach) {
        WaitIndicator().InfoLazy(kSaldenText, ++n);
        for (const int32_t opID : opsDesKontos(kontoID)) {
            RunInTransaction([&] {
                TOPHeader op;
                if (!LiesID(op, opID))
                    return;
                if (const auto r = rest(op)) {
                    // An item with a residual but no movements is neither booked nor emptied; only
                    // its paid state is refreshed.
                    const std::vector<int32_t> bew = bewegungenDesOP(opID);
                    if (!bew.empty()) {
                        if (const int32_t bewID = letzteGueltigeBewegung(opID)) {
                            TOPBewegung b;
                            if (LiesID(b, bewID))
                                BucheOPKursdiffJH(nullptr, *r, Currency(-1), &b, true, nullptr, false, true, false, false);
                        } else {
                            // Nothing the residual could be booked against: the item's movements go.
                            for (const int32_t id : bew) {
                                TOPBewegung b;
                                if (LiesID(b, id))
                                    b.GetPB()->Remove();
                            }
                            // Leaves only the function of this transaction. The item itself stays,
                            // its paid state is not recomputed here, and the loop goes on with the
                            // next item.
                            return;
                        }
                    }
                }
                bezahltNeu(opID, false);
            });
        }
    }
}

// Removes residuals without a new booking: the latest exchange-difference movement of the item
// absorbs the residual, and the journal line behind it is set to the new amount.
void TJournalKorrektur::opKorrekturenKursdiffNurUpdate()
{
    const std::vector<int32_t> pers = konten(false);
    WaitIndicator().Init(0, int64_t(pers.size()), kSaldenText);
    int64_t n = 0;
    for (const int32_t kontoID : pers) {
        WaitIndicator().InfoLazy(kSaldenText, ++n);
        for (const int32_t opID : opsDesKontos(kontoID)) {
            TOPHeader op;
            if (!LiesID(op, opID))
                continue;
            if (const auto r = rest(op)) {
                RunInTransaction([&] {
                    const std::vector<int32_t> b = bewegungenNachDatum(opID);
                    // From the latest movement backwards. One without an account movement is
                    // passed over, since there would be no journal line to carry the corrected
                    // amount.
                    for (auto it = b.rbegin(); it != b.rend(); ++it) {
                        TOPBewegung o;
                        if (!LiesID(o, *it) || o.LBuchvorgang_Nr() != bvKursdifferenz || o.fKontoBew_ID == 0)
                            continue;
                        TKontoBewegung kb;
                        if (!LiesID(kb, int32_t(o.fKontoBew_ID)))
                            continue;
                        // A movement of 0.05 euro on an item with a residual of 0.02 becomes 0.03.
                        // The transaction part does not change, because rest sets that part of the
                        // residual to zero.
                        o.fBetrag = Currency(o.fBetrag) - r->InternBetragPri();
                        o.fBetrag_Euro = Currency(o.fBetrag_Euro) - r->InternBetragEuro();
                        o.fBetrag_Fremd = Currency(o.fBetrag_Fremd) - r->InternBetragF();
                        o.GetPB()->Update();
                        // The account side carries the corrected amount in the movement's direction.
                        const int vz = kb.LOPVorzeichen();
                        // Computed from the amounts already corrected: with vz = -1, the 0.03 of
                        // the open-item movement becomes -0.03 on the account side.
                        const Currency netto = Currency(o.fBetrag) * vz, nettoEuro = Currency(o.fBetrag_Euro) * vz,
                                       nettoF = Currency(o.fBetrag_Fremd) * vz;
                        const int32_t zeile = int32_t(kb.fJouZeile_ID);
                        // Debit and credit movement of the line get the same net amounts and the
                        // same currency, so that the line stays balanced. The VAT fields are not
                        // touched.
                        for (const int32_t kbID : ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { x.SetKeyRJournal_Zeile(zeile); },
                                                                          &TBaseKontoBewegungRow::fJouZeile_ID, zeile)) {
                            TKontoBewegung z;
                            if (!LiesID(z, kbID))
                                continue;
                            z.fNetto_KB = netto;
                            z.fNetto_KB_Euro = nettoEuro;
                            z.fNetto_KB_Fremd = nettoF;
                            z.fWaehrung_1_ID = o.fWaehrung_1_ID;
                            z.GetPB()->Update();
                        }
                        // The residual is taken off once. Going on would take it off the next
                        // exchange-difference movement too.
                        break;
                    }
                });
            }
            // Also runs for items without a residual and for those where no suitable movement was
            // found.
            bezahltNeu(opID, true);
        }
    }
}

// ---------------------------------------------------------------- cost-accounting split

namespace {

// Gives the id of the placeholder record with code 99999 and creates the record when it does not
// exist. The id is kept in cache, where 0 means not yet looked up, so later calls with the same
// TKorePlatzhalter need no further read.
template <class R>
int32_t platzhalter(int32_t& cache, const QString& bezeichnung)
{
    if (cache != 0)
        return cache;
    R r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyCode(QStringLiteral("99999"));
    r.GetPB()->Curr();
    if (r.GetPB()->status() == 0) {
        cache = int32_t(r.fID);
        return cache;
    }
    R neu;
    neu.SCode(QStringLiteral("99999"));
    neu.SBezeichnung(bezeichnung);
    neu.GetPB()->Insert();
    // The id is taken after the insert, when the record has been stored.
    cache = int32_t(neu.fID);
    return cache;
}

} // namespace

// Completes the cost split of a G/L account: gaps in existing splits are filled with placeholders,
// and a further split takes up what is missing to 100. Nothing happens for id 0, an account that
// cannot be read, or one without cost accounting.
void TJournalKorrektur::KoreAufteilungVervollstaendigen(int32_t sachkontoID, TKorePlatzhalter& p)
{
    TBaseSachkonto sk;
    if (sachkontoID == 0 || !LiesID(sk, sachkontoID) || sk.LKostenrechnung_Nr() == kkOhne)
        return;
    const TKoreKonto art = sk.LKostenrechnung_Nr();
    // An account with both kinds of cost accounting sets both flags, so that a new split gets a
    // cost centre and a cost unit.
    const bool mitKst = art == kkKostenstellen || art == kkKstUndKtr;
    const bool mitKtr = art == kkKostentraeger || art == kkKstUndKtr;
    // Functions instead of values, so that a placeholder record is created only when a split
    // really needs one.
    auto koart = [&] { return platzhalter<TBaseKostenart>(p.kostenart, QStringLiteral("Kostenart für OP-Korrektur")); };
    auto kst = [&] { return platzhalter<TBaseKostenstelle>(p.kostenstelle, QStringLiteral("Kostenstelle für OP-Korrektur")); };
    auto ktr = [&] { return platzhalter<TBaseKostentraeger>(p.kostentraeger, QStringLiteral("Kostentraeger für OP-Korrektur")); };
    const std::vector<int32_t> splits = ids<TBaseSachkontoKst>([&](TBaseSachkontoKst& s) { s.SetKeyRSachkonto(sachkontoID); },
                                                               &TBaseSachkontoKstRow::fSachkonto_ID, sachkontoID);
    // Starts at 100 and loses the value of each split: 60 and 25 leave 15, which becomes the value
    // of the new split.
    Currency restWert(100);
    for (const int32_t id : splits) {
        TBaseSachkontoKst s;
        if (!LiesID(s, id))
            continue;
        bool geaendert = false;
        if (mitKst && art != kkKostentraeger && s.fKostenstelle_ID == 0) {
            s.fKostenstelle_ID = kst();
            geaendert = true;
        }
        if (art == kkKostentraeger && s.fKostentraeger_ID == 0) {
            s.fKostentraeger_ID = ktr();
            geaendert = true;
        }
        if (s.fKostenart_ID == 0) {
            s.fKostenart_ID = koart();
            geaendert = true;
        }
        // A single split without a value takes the full 100. The subtraction below then leaves 0
        // and no second split is added.
        if (splits.size() == 1 && Currency(s.fWert) == Currency()) {
            s.fWert = Currency(100);
            geaendert = true;
        }
        // Splits that were already complete are not written, but their value still counts in the
        // subtraction that follows.
        if (geaendert)
            s.GetPB()->Update();
        restWert = restWert - Currency(s.fWert);
    }
    // The splits add up to exactly 100, so no further one is needed.
    if (restWert == Currency())
        return;
    TBaseSachkontoKst neu;
    neu.fSachkonto_ID = sachkontoID;
    neu.fWert = restWert;
    neu.fKostenart_ID = koart();
    if (mitKst)
        neu.fKostenstelle_ID = kst();
    if (mitKtr)
        neu.fKostentraeger_ID = ktr();
    neu.GetPB()->Insert();
}

void TJournalKorrektur::PruefeOPSaldoIstKontoSaldo(bool mitKorr)
{
    // Without mitKorr the method does nothing; it does not report differences either.
    if (!mitKorr)
        return;
    // Shared by all calls below, so that each placeholder is looked up or created once for the
    // whole run.
    TKorePlatzhalter p;
    if (firmenStamm)
        KoreAufteilungVervollstaendigen(int32_t(firmenStamm->fEuroDiv_Konto_ID), p);
    for (const int32_t id : alleIDs<TBaseBereich>()) {
        TBaseBereich b;
        if (LiesID(b, id))
            KoreAufteilungVervollstaendigen(int32_t(b.fKursdiffkonto_ID), p);
    }
    // The cost splits of the difference accounts are completed above before the repair starts to
    // book. The arguments switch on all three steps and leave the account movements open to
    // change.
    opKorrekturen(true, false);
}

// ---------------------------------------------------------------- movements in another currency

void TJournalKorrektur::PruefeOPMitFalscherDosKursdiff(bool mitKorr)
{
    if (!mitKorr)
        return;
    // Two situations are put right here. Movements in a currency that is not foreign are adapted
    // to an item in a foreign one; movements in another currency move to a companion item. An item
    // that is itself not in a foreign currency first takes over the currency of its deviating
    // movement.
    const std::vector<int32_t> alle = alleIDs<TBaseOPHeader>();
    const QString text = QStringLiteral("Pruefe OP-Währung...");
    WaitIndicator().Init(0, int64_t(alle.size()), text);
    int64_t n = 0;
    for (const int32_t opID : alle) {
        WaitIndicator().InfoLazy(text, ++n);
        TOPHeader op;
        if (!LiesID(op, opID))
            continue;
        const std::vector<int32_t> bew = bewegungenDesOP(opID);
        // The currency of the first movement that differs from the item; 0 stands for no
        // difference and ends the work on this item.
        int32_t erste = 0;
        for (const int32_t id : bew) {
            TBaseOPBewegung b;
            if (LiesID(b, id) && b.fWaehrung_1_ID != op.fWaehrung_ID) {
                erste = int32_t(b.fWaehrung_1_ID);
                break;
            }
        }
        if (erste == 0)
            continue;
        RunInTransaction([&] {
            // With the item in currency 1, not foreign, and a movement in currency 7, the item
            // becomes 7. In the loop below, the movements in currency 1 are then the ones that
            // differ.
            if (!waehrungFremd(int32_t(op.fWaehrung_ID))) {
                op.fWaehrung_ID = erste;
                op.GetPB()->Update();
            }
            // Taken after the possible change above, because the loop has to compare with the
            // item's new currency.
            const int32_t opWaehrung = int32_t(op.fWaehrung_ID);
            const bool opFremd = waehrungFremd(opWaehrung);
            for (const int32_t id : bew) {
                TOPBewegung b;
                if (!LiesID(b, id) || b.fWaehrung_1_ID == opWaehrung)
                    continue;
                if (!waehrungFremd(int32_t(b.fWaehrung_1_ID)) && opFremd) {
                    // Only the foreign amount is cleared; the book and euro amounts of the
                    // movement stay as they are.
                    b.fBetrag_Fremd = Currency();
                    b.fWaehrung_1_ID = opWaehrung;
                    b.GetPB()->Update();
                    TKontoBewegung kb;
                    TBaseJournalZeile jz;
                    // Without an account movement or its journal line there is no account side to
                    // adapt, and the change to the open-item movement stands alone.
                    if (b.fKontoBew_ID == 0 || !LiesID(kb, int32_t(b.fKontoBew_ID)) || !LiesID(jz, int32_t(kb.fJouZeile_ID)))
                        continue;
                    const int32_t zeile = int32_t(jz.fID);
                    const std::vector<int32_t> kbs = ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { x.SetKeyRJournal_Zeile(zeile); },
                                                                             &TBaseKontoBewegungRow::fJouZeile_ID, zeile);
                    // The line is adapted only when it has both a debit and a credit movement;
                    // otherwise its movements keep their currency.
                    bool soll = false, haben = false;
                    for (const int32_t k : kbs) {
                        TBaseKontoBewegung x;
                        if (LiesID(x, k))
                            (x.fSollbuchung ? soll : haben) = true;
                    }
                    if (!soll || !haben)
                        continue;
                    for (const int32_t k : kbs) {
                        TKontoBewegung x;
                        // A movement that already has the item's currency keeps its foreign
                        // amounts.
                        if (!LiesID(x, k) || x.fWaehrung_1_ID == opWaehrung)
                            continue;
                        x.fNetto_KB_Fremd = Currency();
                        x.fMwst_KB_Fremd = Currency();
                        x.fWaehrung_1_ID = opWaehrung;
                        x.GetPB()->Update();
                    }
                    // Finished with this movement. It stays with its item and must not reach the
                    // step that moves it to a companion.
                    continue;
                }
                // A movement in a currency of its own goes to the item's companion in that currency.
                TWaehrung w;
                const QString name = LiesID(w, int32_t(b.fWaehrung_1_ID)) ? w.LBezeichnung().trimmed() : QString::number(int32_t(b.fWaehrung_1_ID));
                // The currency becomes part of the item number: item 4711 and a currency named USD
                // give 4711_USD. If the currency record cannot be read, its id takes the place of
                // the name.
                const QString nummer = op.LOP_Nummer().trimmed() + u'_' + name;
                int32_t partnerID = 0;
                {
                    // The companion shares account, project number and date with the item. One
                    // created for an earlier movement is found again here, so movements in the
                    // same currency come together in one companion.
                    TBaseOPHeader partner;
                    partner.GetPB()->SetStatusFilter({4});
                    partner.SetKeyKontoIDProjektnummerOPNummerOPDatum(int32_t(op.fKonto_ID), op.LProjektnummer(), nummer, op.LOP_Datum());
                    partner.GetPB()->Curr();
                    if (partner.GetPB()->status() == 0)
                        partnerID = int32_t(partner.fID);
                }
                if (partnerID == 0) {
                    TOPHeader neu;
                    neu.CopyDataFrom(&op);
                    // The copy must not keep the identity of the item it came from.
                    neu.fID = 0;
                    neu.SOP_Nummer(nummer);
                    neu.fWaehrung_ID = b.fWaehrung_1_ID;
                    neu.GetPB()->Insert();
                    partnerID = int32_t(neu.fID);
                }
                // Only the assignment to the item changes; amounts, currency and account movement
                // stay.
                b.fOPHeader_ID = partnerID;
                b.GetPB()->Update();
            }
        });
    }
}

// ---------------------------------------------------------------- runaway transfer chains

QString TJournalKorrektur::SucheExtremeOP(bool inDMandantConvert, TOPHeader* singleOPH)
{
    // Stops the wait indicator on every way out of the method, an exception included.
    struct TStopp {
        ~TStopp() { WaitIndicator().Stop(); }
    };
    WaitIndicator().Start();
    const TStopp stopp;
    std::vector<int32_t> alle;
    if (singleOPH) {
        alle.push_back(int32_t(singleOPH->fID));
    } else {
        alle = alleIDs<TBaseOPHeader>();
    }
    WaitIndicator().Init(0, int64_t(alle.size()), QStringLiteral("Prüfe OP..."));
    QString bericht;
    int64_t n = 0;
    for (const int32_t startID : alle) {
        ++n;
        WaitIndicator().InfoLazy(QStringLiteral("%1/%2").arg(n).arg(alle.size()), n);
        TBaseOPHeader start;
        // The search starts from paid items only, but the items it reaches may be unpaid; those
        // are reported further down.
        if (!LiesID(start, startID) || !start.fBezahlt)
            continue;
        // The chain: every item reached over transfer links, the linked movements, and the
        // latest document date of the movements without a link. Items reached once are not
        // read again, so cyclic links end.
        std::set<int32_t> erreicht, verbunden;
        TDateTime spaetestes;
        // Items still to be visited. An id can be entered several times; the set erreicht sorts
        // out the repeats when it is taken off.
        std::vector<int32_t> offen {startID};
        while (!offen.empty()) {
            const int32_t opID = offen.back();
            offen.pop_back();
            if (!erreicht.insert(opID).second)
                continue;
            for (const int32_t id : bewegungenDesOP(opID)) {
                TBaseOPBewegung b;
                if (!LiesID(b, id))
                    continue;
                bool link = false;
                // The link this movement holds itself. If the movement it names cannot be read, it
                // does not count as a link.
                if (b.fUmbuchungs_OPBew_ID != 0) {
                    TBaseOPBewegung p;
                    if (LiesID(p, int32_t(b.fUmbuchungs_OPBew_ID))) {
                        offen.push_back(int32_t(p.fOPHeader_ID));
                        link = true;
                    }
                }
                // The opposite direction: movements that name this one as their partner. Both
                // directions are needed, because a link may be stored on one side only.
                for (const int32_t u : ids<TBaseOPBewegung>([&](TBaseOPBewegung& x) { x.SetKeyRUmbuchungs_OP_Bewegung(id); },
                                                            &TBaseOPBewegungRow::fUmbuchungs_OPBew_ID, id)) {
                    TBaseOPBewegung x;
                    if (LiesID(x, u)) {
                        offen.push_back(int32_t(x.fOPHeader_ID));
                        link = true;
                    }
                }
                // A linked movement is noted for cutting, and its date does not count. The
                // remaining movements supply the latest date.
                if (link)
                    verbunden.insert(id);
                else if (b.LBelegdatum().DatePart() > spaetestes.DatePart())
                    spaetestes = b.LBelegdatum();
            }
        }
        // A chain of 21 items is the shortest one treated. An item passed in by the caller is
        // treated whatever its chain length.
        if (erreicht.size() <= 20 && !singleOPH)
            continue;
        TBaseKonto k;
        const QString ktonr = OPLiesID(k, int32_t(start.fKonto_ID)) ? k.LKtonr().trimmed() : QString();
        // One report line: account number, latest date and number of items reached.
        const QString werte = ktonr + u' ' + spaetestes.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u' ' + QString::number(erreicht.size());
        if (!inDMandantConvert) {
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, QStringLiteral(" -> ") + werte);
            for (const int32_t id : erreicht) {
                TOPHeader o;
                if (LiesID(o, id) && !o.fBezahlt)
                    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, o.IdText());
            }
        }
        bericht += werte + QStringLiteral("\r\n");
        RunInTransaction([&] {
            // Cuts the links of the whole chain at once. A later start from one of its items then
            // reaches only that item and does not report the chain again.
            for (const int32_t id : verbunden) {
                TOPBewegung b;
                if (!LiesID(b, id))
                    continue;
                b.fUmbuchungs_OPBew_ID = 0;
                b.SBelegdatum(spaetestes);
                b.GetPB()->Update();
            }
        });
        if (!inDMandantConvert)
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, QStringLiteral(" <- ") + werte);
        if (singleOPH)
            break;
    }
    if (!inDMandantConvert)
        UiServices().MessageDlg(bericht, mtCustom, mbOKOnly, 0);
    // Holds one line for each chain that was cut, and is empty when there was none.
    return bericht;
}

// ---------------------------------------------------------------- automatic euro changeover

namespace {

// An amount of a record in its own currency converted into ziel, its three parts and currency
// written back.
template <class R>
void inWaehrung(R& r, const TWaehrungDaten& ziel)
{
    TWaehrung eigene;
    const bool da = LiesID(eigene, int32_t(r.fWaehrung_1_ID));
    // If the record's own currency cannot be read, the target currency also serves as the source.
    const TWaehrungDaten quelle = da ? eigene.Daten() : ziel;
    TbetragRec b(&quelle, Currency(r.fBetrag), Currency(r.fBetrag_Euro), Currency(r.fBetrag_Fremd), aeNicht);
    b.Umrechnen(&ziel);
    r.fBetrag = b.InternBetragPri();
    r.fBetrag_Euro = b.InternBetragEuro();
    r.fBetrag_Fremd = b.InternBetragF();
    // Currency and amounts change together. The record is also marked aeNicht, in line with the
    // conversion that was just carried out.
    r.fWaehrung_1_ID = ziel.ID;
    r.SWaehrung_Auto_Nr(aeNicht);
    r.GetPB()->Update();
}

} // namespace

// Ends the automatic euro changeover for one account movement and brings its items, open-item
// movements and cost movements into its currency. The result is true on every path, whether or not
// something was changed.
bool TJournalKorrektur::PruefeKBWaehrungAutoEuro(bool mitKorr, TKontoBewegung& KB)
{
    if (!mitKorr || KB.LWaehrung_Auto_Nr() != aeAutomatisch)
        return true;
    TWaehrung w;
    // Without a readable currency there is no target to convert to, so the movement keeps its
    // mark.
    if (!LiesID(w, int32_t(KB.fWaehrung_1_ID)))
        return true;
    const TWaehrungDaten ziel = w.Daten();
    const int32_t kbID = int32_t(KB.fID);
    RunInTransaction([&] {
        // Changes the caller's own record. A second call with it returns at once, because the mark
        // is no longer aeAutomatisch.
        KB.SWaehrung_Auto_Nr(aeNicht);
        KB.GetPB()->Update();
        for (const int32_t id : opBewegungenDerKB(kbID)) {
            TOPBewegung o;
            if (!LiesID(o, id))
                continue;
            TOPHeader op;
            // The item follows the currency of the account movement, so that item and movement
            // agree once the movement is converted below.
            if (LiesID(op, int32_t(o.fOPHeader_ID)) && op.fWaehrung_ID != KB.fWaehrung_1_ID) {
                op.fWaehrung_ID = KB.fWaehrung_1_ID;
                op.GetPB()->Update();
            }
            inWaehrung(o, ziel);
        }
        // The cost movements of the same account movement go through the same conversion, in the
        // same transaction.
        for (const int32_t id : ids<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) { k.SetKeyRKonto_Bewegung(kbID); },
                                                       &TBaseKoreBewegungRow::fKontoBew_ID, kbID)) {
            TKoreBewegung k;
            if (LiesID(k, id))
                inWaehrung(k, ziel);
        }
    });
    return true;
}

// ---------------------------------------------------------------- euro amounts stored as book amounts

namespace {

// The book amount in the secondary currency at the buying rate of the earliest date, to the cent.
Currency inEuro(Currency buch)
{
    const TWaehrungDaten* prim = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    // Without both currencies the amount comes back unchanged, which PruefeEuroIstATS sees as
    // nothing to correct for an account movement.
    if (!prim || !sek)
        return buch;
    return AufCentRunden(WaehrungUmrechnenAnkauf(buch, prim, sek, TDateTime::FromDate(QDate(1, 1, 1))).Raw(), 1);
}

} // namespace

// A euro amount equal to the book amount is taken as a book amount stored in the wrong field and
// is computed anew from the book amount. Account movements come first, then open-item movements,
// each record in a transaction of its own.
void TJournalKorrektur::PruefeEuroIstATS(bool mitKorr)
{
    if (!mitKorr)
        return;
    std::vector<int32_t> kbs;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if ((Currency(b.fNetto_KB) == Currency(b.fNetto_KB_Euro) && Currency(b.fNetto_KB) != Currency())
                || (Currency(b.fMwst_KB) == Currency(b.fMwst_KB_Euro) && Currency(b.fMwst_KB) != Currency()))
                kbs.push_back(int32_t(b.fID));
    }
    for (const int32_t id : kbs) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        bool geaendert = false;
        // Pairs of pointers let net and VAT go through the same steps. Each pair is tested again,
        // since the record may have been listed because of the other one.
        for (auto [buch, euro] : {std::pair {&b.fNetto_KB, &b.fNetto_KB_Euro}, std::pair {&b.fMwst_KB, &b.fMwst_KB_Euro}}) {
            if (Currency(*buch) != Currency(*euro) || Currency(*buch) == Currency())
                continue;
            const Currency neu = inEuro(Currency(*buch));
            // When the conversion gives the value already stored, the record is not written for
            // this pair.
            if (neu != Currency(*euro)) {
                *euro = neu;
                geaendert = true;
            }
        }
        if (geaendert)
            RunInTransaction([&] { b.GetPB()->Update(); });
    }
    std::vector<int32_t> opbs;
    {
        TBaseOPBewegung o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (Currency(o.fBetrag) == Currency(o.fBetrag_Euro))
                opbs.push_back(int32_t(o.fID));
    }
    for (const int32_t id : opbs) {
        TOPBewegung o;
        if (!LiesID(o, id))
            continue;
        // Computed from the book amount, which stays as it is, like the foreign amount.
        o.fBetrag_Euro = inEuro(Currency(o.fBetrag));
        RunInTransaction([&] { o.GetPB()->Update(); });
    }
}
