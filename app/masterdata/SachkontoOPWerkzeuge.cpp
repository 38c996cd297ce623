/*
 * Settles, cleans up and renumbers the open items of one account. What is open on an item is
 * summed from its movements, and after a change to these the item's paid flag is worked out again.
 * The tools collect ids by walking an index first and write afterwards, so that a walk does not
 * run over an index its own writes are changing. Settling and undoing are tied together by the
 * document number "OPZUS": the first writes it, the second finds its movements by it.
 */
#include "app/masterdata/SachkontoOPWerkzeuge.h"

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <climits>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

// One open item in memory, its sums filled by offenLesen. The id has to stay the first member,
// since items are brace-initialised with the id alone and rely on the defaults for the rest.
struct Posten {
    int32_t id = 0;
    int32_t waehrung = 0, waehrungAuto = 0;
    Currency offen, offenEuro, offenFremd;
    // Set on both items of a settled pair; the sums above are not read again, so they still show
    // the old amounts.
    bool erledigt = false;
};

// The date part of the start keys, placing a walk at the beginning of an account's or item's
// entries.
constexpr double kFruehestes = 0;

// The open amounts of an item: its movements but proposals and inactive ones.
void offenLesen(Posten& p, TBaseOPBewegung& b)
{
    // The amounts are added to what p holds, so p must come in with zero sums.
    b.SetKeyKonto(p.id, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == p.id; b.GetPB()->Next()) {
        // A status id of -1 counts as a proposal and is not looked up.
        const TZahlungstatus st = b.fZahlungsstatus_ID == -1 ? zsVorschlag : b.LZahlungsstatus_Nr();
        if (st == zsVorschlag || st == zsInaktiv)
            continue;
        p.offen += Currency(b.fBetrag);
        p.offenEuro += Currency(b.fBetrag_Euro);
        p.offenFremd += Currency(b.fBetrag_Fremd);
        // The currencies of the last counted movement stay; without one they remain 0.
        p.waehrung = b.fWaehrung_1_ID;
        p.waehrungAuto = b.fWaehrung_Auto_ID;
    }
}

// Brings an item to zero by one movement with the opposite sums: 120.00 open gives a movement of
// -120.00, likewise for the euro and foreign amounts. It must run inside a transaction, because
// the movement is inserted before the header is found to exist.
void ausgleichen(const Posten& p, TDateTime heute)
{
    TOPBewegung b;
    b.Init();
    b.fOPHeader_ID = p.id;
    b.fKontoBew_ID = 0;
    b.fWaehrung_1_ID = p.waehrung;
    b.fWaehrung_Auto_ID = p.waehrungAuto;
    b.fBetrag = Currency() - p.offen;
    b.fBetrag_Euro = Currency() - p.offenEuro;
    b.fBetrag_Fremd = Currency() - p.offenFremd;
    b.SBelegdatum(heute);
    // Without a document type this movement is passed over when rundungsrestAusgleichen looks for
    // one to post a difference to.
    b.fBelegart_ID = 0;
    // OPZusammenfuehrungRueckgaengig recognises the movement by this number and its date.
    b.SBelegnummer(QStringLiteral("OPZUS"));
    b.SOP_Bearbeitung_Nr(opAusgleich);
    b.SBuchvorgang_Nr(bvZahlung);
    b.SZahlungsstatus_Nr(zsGebucht);
    b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
    b.GetPB()->Insert();
    TOPHeader h;
    if (!OPLiesID(h, p.id))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(p.id));
    if (h.UpdateBezahlt(true, false))
        h.GetPB()->Update();
}

} // namespace

// Pairs items through a map keyed by the raw integer amount, so only exact opposites meet. With
// open amounts 100, 50, -100 and 100 the first item takes the third, the second finds no partner,
// and the fourth finds the list for -100 already empty: one pair.
int GleicherBetragLoeschen(int32_t kontoID, const std::function<void(int32_t)>& fortschritt)
{
    std::vector<Posten> posten;
    {
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(kFruehestes), QString(), false);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == kontoID; h.GetPB()->Next())
            posten.push_back({h.fID});
    }
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // Items by open amount, in the order of the walk: the first unsettled one of an amount is
    // the one a search from the start would find.
    std::unordered_map<int64_t, std::deque<size_t>> nachBetrag;
    for (size_t i = 0; i < posten.size(); ++i) {
        offenLesen(posten[i], b);
        // An item with nothing open is left out; as 0 is its own opposite, it would otherwise be
        // found as its own partner.
        if (posten[i].offen != Currency())
            nachBetrag[posten[i].offen.Raw()].push_back(i);
    }
    const TDateTime heute = TDateTime::FromDate(UiServices().Now().date());
    int paare = 0;
    for (size_t i = 0; i < posten.size(); ++i) {
        // Reported before the skips below, so the count also moves on for items without a partner.
        if (fortschritt)
            fortschritt(int32_t(i + 1));
        Posten& p = posten[i];
        if (p.erledigt || p.offen == Currency())
            continue;
        auto it = nachBetrag.find((Currency() - p.offen).Raw());
        if (it == nachBetrag.end())
            continue;
        std::deque<size_t>& kandidaten = it->second;
        // An item settled as p still stands in the list of its own amount, since only q is taken
        // out below; such entries are dropped here.
        while (!kandidaten.empty() && posten[kandidaten.front()].erledigt)
            kandidaten.pop_front();
        if (kandidaten.empty())
            continue;
        Posten& q = posten[kandidaten.front()];
        RunInTransaction([&] {
            ausgleichen(p, heute);
            ausgleichen(q, heute);
        });
        // Marked once the transaction has returned, so an exception in it leaves the loop before
        // either item counts as settled.
        p.erledigt = q.erledigt = true;
        kandidaten.pop_front();
        ++paare;
    }
    return paare;
}

namespace {

// The IDs of the account's open items in the order of the index the tool walks.
template <class SetKey>
std::vector<int32_t> postenDesKontos(int32_t kontoID, SetKey setKey)
{
    // setKey must choose an index led by the account, because the walk stops at the first item of
    // another one. The ids are answered as a list, so callers can change the items while going
    // through it.
    std::vector<int32_t> ids;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    setKey(h);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == kontoID; h.GetPB()->Next())
        ids.push_back(h.fID);
    return ids;
}

} // namespace

// Looks at the orphaned items as a group: movements of 30.00 and -30.00 are removed together,
// while 30.00 and -20.00 leave a sum of 10.00 and nothing is touched. Movements count here
// whatever their payment status, unlike in offenLesen.
TVerwaisteOP VerwaisteOPLoeschen(int32_t kontoID)
{
    std::vector<int32_t> verwaist; // the one movement of each orphaned item
    Currency summe;
    for (int32_t op : postenDesKontos(kontoID, [&](TBaseOPHeader& h) {
             h.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(kFruehestes), QString(), false);
         })) {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(op, 0, 0);
        int anzahl = 0;
        int32_t id = 0;
        bool ohneKB = false;
        Currency betrag;
        // Reading stops at the second movement, which already rules the item out; id, ohneKB and
        // betrag are used only when there was exactly one.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op && anzahl < 2; b.GetPB()->Next()) {
            ++anzahl;
            id = b.fID;
            ohneKB = b.fKontoBew_ID == 0;
            betrag = Currency(b.fBetrag);
        }
        if (anzahl == 1 && ohneKB) {
            verwaist.push_back(id);
            summe += betrag;
        }
    }
    if (verwaist.empty())
        return TVerwaisteOP::keine;
    if (summe != Currency())
        return TVerwaisteOP::summeNichtNull;
    RunInTransaction([&] {
        for (int32_t id : verwaist) {
            TOPBewegung b;
            b.GetPB()->SetStatusFilter({4});
            b.SetKeyID(id);
            b.GetPB()->Curr();
            b.GetPB()->Remove();
        }
    });
    return TVerwaisteOP::geloescht;
}

int OPZusammenfuehrungRueckgaengig(int32_t kontoID, TDateTime ab)
{
    int entfernt = 0;
    for (int32_t op : postenDesKontos(kontoID, [&](TBaseOPHeader& h) {
             h.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), QString(), TDateTime(kFruehestes));
         })) {
        std::vector<int32_t> weg;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(op, 0, 0);
        // The ids are gathered before the removal, so the walk does not lose its place in the
        // index.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op; b.GetPB()->Next())
            if (std::floor(b.LBelegdatum().Value()) >= std::floor(ab.Value()) && b.LBelegnummer().trimmed() == u"OPZUS")
                weg.push_back(b.fID);
        // An item without such movements costs no transaction.
        if (weg.empty())
            continue;
        // The movements' removal recomputes the item's paid flag: a settled item is open again.
        RunInTransaction([&] {
            for (int32_t id : weg) {
                TOPBewegung m;
                m.GetPB()->SetStatusFilter({4});
                m.SetKeyID(id);
                m.GetPB()->Curr();
                m.GetPB()->Remove();
            }
        });
        entfernt += int(weg.size());
    }
    return entfernt;
}

namespace {

// Compares whole days by cutting off the fraction: 45000.3 counts as on or after 45000.9, because
// both become 45000.
bool amOderNach(TDateTime datum, TDateTime ab)
{
    return std::floor(datum.Value()) >= std::floor(ab.Value());
}

// The account's movements dated on or after ab, in the order of the account index.
std::vector<int32_t> kontoBewegungenAb(int32_t kontoID, TDateTime ab)
{
    // The key starts at the account's beginning and the date is tested for each movement, so the
    // run reads the whole account.
    std::vector<int32_t> ids;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyKonto(kontoID, TDateTime(kFruehestes), QString(), 0, 0);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == kontoID; kb.GetPB()->Next())
        if (amOderNach(kb.LBelegdatum(), ab))
            ids.push_back(kb.fID);
    return ids;
}

// Answers the ids as a list, because the caller moves these movements to other items while going
// through them.
std::vector<int32_t> opBewegungenVon(int32_t kontoBewID)
{
    std::vector<int32_t> ids;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(kontoBewID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBewID; b.GetPB()->Next())
        ids.push_back(b.fID);
    return ids;
}

// A missing item is passed over silently here, whereas ausgleichen raises.
void bezahltNeu(int32_t opID)
{
    TOPHeader h;
    if (OPLiesID(h, opID) && h.UpdateBezahlt(true, false))
        h.GetPB()->Update();
}

// Puts "@" in front of an unpaid item's number (one more while the number is taken).
void markieren(int32_t opID)
{
    TOPHeader h;
    // An item reached through several movements is marked once, as its number then starts with
    // "@".
    if (!OPLiesID(h, opID) || bool(h.fBezahlt) || h.LOP_Nummer().startsWith(u'@'))
        return;
    QString nr = h.LOP_Nummer();
    for (;;) {
        // The marks pile up on failed attempts: 4711 is tried as @4711, then as @@4711, up to 20
        // characters.
        nr.prepend(u'@');
        if (nr.size() > 20)
            throw Exception(QStringLiteral("Der offene Posten %1 kann nicht markiert werden.").arg(h.LOP_Nummer().trimmed()));
        h.SOP_Nummer(nr);
        // Status 5 is let through to the check below, where it means another round with a longer
        // number.
        h.GetPB()->SetStatusFilter({5});
        RunInTransaction([&] { h.GetPB()->Update(); });
        if (h.GetPB()->status() != 5)
            return;
    }
}

// The number a movement's item should carry: the document number, or for a credit note booked
// with the text "GS <number>/..." the number it credits.
QString zielNummer(TKontoBewegung& kb, bool& gutschrift)
{
    gutschrift = false;
    TBaseJournalZeile z;
    if (kb.fJouZeile_ID != 0 && OPLiesID(z, kb.fJouZeile_ID)) {
        const QString text = z.LBuchungstext();
        const qsizetype strich = text.indexOf(u'/');
        // In "GS 4711/Mai" the slash is at position 7, so the four characters from position 3 are
        // taken: 4711.
        if (text.startsWith(QStringLiteral("GS ")) && strich >= 3) {
            gutschrift = true;
            return text.mid(3, strich - 3).trimmed();
        }
    }
    return kb.LBelegnummer().trimmed();
}

// An item of the account with the same project and currency numbered nr, other than ausser.
int32_t postenMitNummer(const TOPHeader& wie, const QString& nr, int32_t ausser)
{
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyOP_Konto_nach_Nummer(wie.fKonto_ID, wie.LProjektnummer(), wie.fWaehrung_ID, nr, TDateTime(kFruehestes));
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == wie.fKonto_ID; h.GetPB()->Next()) {
        // Project, currency and number come before the date in the key, so the first difference
        // ends the matches.
        if (h.LProjektnummer() != wie.LProjektnummer() || h.fWaehrung_ID != wie.fWaehrung_ID || h.LOP_Nummer().trimmed() != nr)
            break;
        if (h.fID != ausser)
            return h.fID;
    }
    return 0;
}

// Moves one movement to the item of its target number; true when it moved or its item was renamed.
bool umhaengen(TKontoBewegung& kb, int32_t opBewID)
{
    TOPBewegung ob;
    TOPHeader alt;
    if (!OPLiesID(ob, opBewID) || !OPLiesID(alt, ob.fOPHeader_ID))
        return false;
    bool gutschrift = false;
    const QString ziel = zielNummer(kb, gutschrift);
    // A paid item is left alone unless a credit note moves away from it. Unpaid items were marked
    // before, so 4711 now reads "@4711" and differs from its target even when the number was
    // right.
    if ((bool(alt.fBezahlt) && !gutschrift) || alt.LOP_Nummer().trimmed() == ziel)
        return false;
    const TDateTime datum = kb.LBelegdatum();
    RunInTransaction([&] {
        int32_t nach = postenMitNummer(alt, ziel, alt.fID);
        if (nach != 0) {
            // The receiving item is dated back to the movement when it started later.
            TOPHeader empfaenger;
            if (OPLiesID(empfaenger, nach) && std::floor(empfaenger.LOP_Datum().Value()) > std::floor(datum.Value())) {
                empfaenger.SOP_Datum(datum);
                empfaenger.SValuta(datum);
                empfaenger.GetPB()->Update();
            }
        } else if (alt.LOP_Nummer().startsWith(u'@')) {
            // The first movement to need a new number gives it to the marked item itself. The mark
            // is then gone, so a later movement with another target gets a copy instead.
            alt.SOP_Nummer(ziel);
            alt.SOP_Datum(datum);
            alt.SValuta(datum);
            alt.GetPB()->Update();
            bezahltNeu(alt.fID);
            // Leaves only the lambda; the method still answers true for the renaming.
            return;
        } else {
            TOPHeader neu;
            alt.AssignTo(&neu);
            // The copy took over the old id; it is reset so that the insert stores a new item,
            // whose id is then read back.
            neu.fID = 0;
            neu.SOP_Nummer(ziel);
            neu.SOP_Datum(datum);
            neu.SValuta(datum);
            neu.GetPB()->Insert();
            nach = neu.fID;
        }
        ob.fOPHeader_ID = nach;
        ob.GetPB()->Update();
        // Both items need a fresh paid flag, as one gained the movement and the other lost it.
        bezahltNeu(nach);
        bezahltNeu(alt.fID);
    });
    return true;
}

// Settles an item whose transaction-currency amount is 0 while euro or book-currency rests remain.
void rundungsrestAusgleichen(int32_t opID)
{
    RunInTransaction([&] {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        Posten p {opID};
        offenLesen(p, b);
        // Only a foreign amount of 0 with another rest goes on, for example foreign 0.00 with 0.02
        // euro. In the other cases it is enough to refresh the paid flag.
        if (p.offenFremd != Currency() || (p.offen == Currency() && p.offenEuro == Currency())) {
            bezahltNeu(opID);
            return;
        }
        std::vector<int32_t> alle;
        int32_t letzte = 0;
        b.SetKeyDatum(opID, TDateTime(kFruehestes), QString(), 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next()) {
            alle.push_back(b.fID);
            const TZahlungstatus st = b.fZahlungsstatus_ID == -1 ? zsVorschlag : b.LZahlungsstatus_Nr();
            if (st != zsVorschlag && st != zsInaktiv && b.fBelegart_ID != 0)
                letzte = b.fID; // walked by date: the last one wins
        }
        if (letzte == 0) {
            // With no movement to post against, the item loses its movements, including the
            // proposals and inactive ones not counted in the sums.
            for (int32_t id : alle) {
                TOPBewegung m;
                if (OPLiesID(m, id))
                    m.GetPB()->Remove();
            }
            return;
        }
        TOPBewegung an;
        if (!OPLiesID(an, letzte))
            return;
        std::unique_ptr<TbetragRec> rest = TbetragRec::CreateFromRecord(an, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        rest->SetInternBetragPri(p.offen);
        rest->SetInternBetragEuro(p.offenEuro);
        // The foreign side is already even, so the difference posted carries only the other two
        // rests.
        rest->SetInternBetragF(Currency());
        BucheOPKursdiffJH(nullptr, *rest, Currency(-1), &an, true, nullptr, false, true, false, false);
        bezahltNeu(opID);
    });
}

} // namespace

// Works in three passes whose order matters. The unpaid items touched are marked before the first
// movement moves, so a search for a target number cannot hit one still carrying its old number.
// The rests are settled last, when the movements have reached their final items.
int OPNummernLautBelegnummer(int32_t kontoID, TDateTime ab, const std::function<void(int32_t)>& fortschritt)
{
    // Runs on through the three passes: 3 movements and 5 items report 1 to 11.
    int32_t lauf = 0;
    auto weiter = [&] {
        if (fortschritt)
            fortschritt(++lauf);
    };
    const std::vector<int32_t> bewegungen = kontoBewegungenAb(kontoID, ab);
    for (int32_t kbID : bewegungen) {
        weiter();
        for (int32_t obID : opBewegungenVon(kbID)) {
            TBaseOPBewegung ob;
            if (OPLiesID(ob, obID))
                markieren(ob.fOPHeader_ID);
        }
    }
    int umgehaengt = 0;
    for (int32_t kbID : bewegungen) {
        weiter();
        TKontoBewegung kb;
        if (!OPLiesID(kb, kbID))
            continue;
        for (int32_t obID : opBewegungenVon(kbID))
            umgehaengt += umhaengen(kb, obID) ? 1 : 0;
    }
    // The items are listed after the moves, so newly created ones are included, as are those the
    // moves did not touch.
    for (int32_t op : postenDesKontos(kontoID, [&](TBaseOPHeader& h) {
             h.SetKeyOP_Konto_nach_Nummer(kontoID, QString(), 0, QString(), TDateTime(kFruehestes));
         })) {
        weiter();
        rundungsrestAusgleichen(op);
    }
    return umgehaengt;
}
