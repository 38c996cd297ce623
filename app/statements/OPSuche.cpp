// What a turnover pays: an open item found by its number in the payment reference or the purpose
// text, a settled one, or a combination of open items of a candidate account found by amount.

#include "app/statements/ZahlungseingangMgr.h"

#include "app/payments/ZVBuchen.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/FibuMandantTypes.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QScopeGuard>

#include <cmath>

namespace {

// Answers false when the read ends with any status other than 0; k then holds no usable account,
// so callers must test the result before touching it.
bool kontoLesen(TKonto& k, int32_t id)
{
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// A turnover without house bank, or one whose house bank cannot be read, answers false, so the
// search of the opposite account kind stays open for it.
bool keineRueckbuchung(const TFibuUmsatz& u)
{
    if (u.Hausbank_ID == 0)
        return false;
    TBaseHausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    hb.SetKeyID(u.Hausbank_ID);
    hb.GetPB()->Curr();
    return hb.GetPB()->status() == 0 && hb.fBankautomKeineRueck;
}

// The first entry is the kind the amount points to, and SucheOPNachNummer relies on it through
// front(). The opposite kind follows only when the sign alone decided and the house bank does not
// rule it out. 1 - k swaps customer and vendor only because the two constants are 0 and 1.
std::vector<int> suchArten(const TFibuUmsatz& u)
{
    bool nurVorzeichen = false;
    const int k = u.KontoArtNachBetrag(&nurVorzeichen);
    std::vector<int> arten {k};
    if (nurVorzeichen && !keineRueckbuchung(u) && (k == kaKundenkonto || k == kaLieferantenkonto))
        arten.push_back(1 - k);
    return arten;
}

// Null when the account cannot be read. The pointer leads into the vector behind KundenListe, so
// it holds only until another candidate is added; fetch it anew after that instead of keeping it.
TSortedPersKtoItem* kandidatVon(TFibuUmsatz& u, int32_t kontoID)
{
    TKonto k;
    if (!kontoLesen(k, kontoID))
        return nullptr;
    return &u.KundenListe.GetOrCrateItemByPersKtoNr(k.LKtonr());
}

// Assigns the open item to the turnover as its one payment.
void opUebernehmen(TFibuUmsatz& u, TOPHeader& oph, Currency zahlung, Currency skonto, int status)
{
    // The old lines go first, so the new one stands alone. Clearing destroys the headers those
    // lines own, therefore oph must not be one of them.
    u.OPHeaderListLeeren();
    TFibuUmsatzOPH& z = u.NeueZeile();
    z.SOPHeader(&oph);
    z.Betrag = zahlung;
    z.Skonto = skonto;
    u.Konto_ID = oph.fKonto_ID;
    u.Status = TFibuUmsatzStatus(status);
}

// The amount with the sign of the open sum (a credit note is negative).
Currency wieOffen(Currency betrag, Currency offen)
{
    // The magnitude of betrag takes the sign of offen: 20 against an open sum of -100 gives -20,
    // and -20 against 100 gives 20. An open sum of zero counts as positive.
    const Currency a = betrag < Currency() ? -betrag : betrag;
    return offen < Currency() ? -a : a;
}

} // namespace

// Collects the accounts in two passes: first the IDs of the templates whose purpose text begins
// with OPNR*, then the accounts on the lines of those templates. The set is kept while
// fOPNRGelesen is set, so a template changed in the meantime has no effect on it.
const QSet<int32_t>& TZahlungseingangMgr::OPNRVorlagenKonten()
{
    if (fOPNRGelesen)
        return fOPNRKonten;
    fOPNRGelesen = true;
    std::vector<int32_t> vorlagen;
    TZahlungseingang v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyNummer(true, 0, QString(), TDateTime(), 0);
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && v.fIstVorlage; v.GetPB()->Next())
        if (v.LVerwendungszweck().trimmed().toUpper().startsWith(QStringLiteral("OPNR*")))
            vorlagen.push_back(v.fID);
    for (int32_t id : vorlagen) {
        TBaseZahlungseingangOP z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Starting from the smallest sorting value takes in lines with a negative sorting too. The
        // loop ends at the first line belonging to another template.
        z.SetKeyZahlungseingangIDSortierungID(id, INT32_MIN, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungseingang_ID) == id; z.GetPB()->Next())
            if (z.fKonto_ID != 0)
                fOPNRKonten.insert(z.fKonto_ID);
    }
    return fOPNRKonten;
}

// Collects the IDs of unsettled items of one account kind in two passes. The forward pass takes
// equal numbers for everyone and longer numbers beginning with the word only where praefixErlaubt
// agrees. The backward pass, for numbers the word itself begins with, runs only if the first found
// nothing, so an exact hit is not mixed with shortened ones.
std::vector<int32_t> SucheNaechsteOPs(TFibuUmsatz& u, int art, const QString& wort)
{
    std::vector<int32_t> ids;
    if (wort.isEmpty())
        return ids;
    // A number that only begins with the word, or that the word begins with, is taken for vendors
    // whose template asks for it (a statement cutting the invoice number short, or adding to it).
    const auto praefixErlaubt = [&](int32_t kontoID) {
        // The kind is tested first, so a customer search does not cause the templates to be read.
        return art == kaLieferantenkonto && u.Parent && u.Parent->OPNRVorlagenKonten().contains(kontoID);
    };
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Journal_offen_nach_Nummer(TKontoart(art), false, wort, TDateTime(), 0);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && int(o.LKontoart_Nr()) == art && !o.fBezahlt; o.GetPB()->Next()) {
        const QString nummer = o.LOP_Nummer();
        const bool gleich = nummer == wort;
        // The key is ordered by number, so the first number that fits neither way ends the walk. A
        // word under seven characters must match exactly: "1234" stops at "12345", while "1234567"
        // goes on to "12345678", which counts only for a permitted vendor.
        if (!gleich && !(wort.size() >= 7 && nummer.startsWith(wort)))
            break;
        if (gleich || praefixErlaubt(o.fKonto_ID))
            ids.push_back(o.fID);
    }
    if (!ids.empty())
        return ids;
    o.SetKeyOP_Journal_offen_nach_Nummer(TKontoart(art), false, wort, TDateTime(), 0);
    for (o.GetPB()->Get(10); o.GetPB()->status() == 0 && int(o.LKontoart_Nr()) == art && !o.fBezahlt; o.GetPB()->Prev()) {
        const QString nummer = o.LOP_Nummer();
        // For the word "20240015A" the walk back accepts "20240015" and stops at "20240014". An
        // empty number has to stop it as well, because every word begins with the empty text.
        if (nummer.isEmpty() || !wort.startsWith(nummer))
            break;
        if (praefixErlaubt(o.fKonto_ID))
            ids.push_back(o.fID);
    }
    return ids;
}

// Answers 0 for no fit, otherwise the number of the TFibuUmsatzStatus to set. zahlung and skonto
// are written only on a fit and carry the item's sign, not the turnover's. With 100 open and 2
// discount allowed, 98 gives fusEinOPOK with discount 2 and 100 gives fusEinOPFastOK; 97 gives
// fusMultiOPOKCheck if one of the item's rates is 3 percent.
int OPBetragPasst(TOPHeader& oph, const TFibuUmsatz& u, Currency& zahlung, Currency& skonto, Currency oneSkonto, TDateTime datum)
{
    // The amounts are compared as bare numbers below, so they must be in one currency. A turnover
    // whose currency is not yet set skips this test.
    if (u.Waehrung_ID != 0 && int32_t(oph.fWaehrung_ID) != u.Waehrung_ID)
        return 0;
    // Open invoices are positive for customers and vendors alike; a vendor is paid with money
    // going out, so the turnover's sign is turned for a vendor's item.
    const bool lieferant = oph.LKontoart_Nr() == kaLieferantenkonto;
    Currency o;
    if (oph.fBezahlt) {
        o = Currency(oph.fCSEntstehung);
    } else {
        const TbetragRec* offen = oph.CalcSummeOffenAm(datum);
        o = offen ? offen->LBetragPrimaer() : Currency();
    }
    // A vendor's item of 100 paid by a turnover of -100 gives f = 100, which compares directly
    // with the open amount.
    const Currency f = lieferant ? -u.Betrag : u.Betrag;
    if (!oph.fBezahlt) {
        Currency d;
        if (auto s = oph.CreateSummeSkontoErlaubtAm(datum))
            d = wieOffen(s->LBetragPrimaer(), o);
        const Currency genannt = wieOffen(oneSkonto, o);
        // With no discount allowed d is zero, so full payment of an open item already ends here as
        // fusEinOPOK. The full-amount test further down is left with settled items and with items
        // paid in full although a discount was allowed.
        if (f == o - d || (genannt != Currency() && f == o - genannt)) {
            zahlung = f;
            skonto = o - f;
            return fusEinOPOK;
        }
    }
    if (f == o) {
        zahlung = f;
        skonto = Currency();
        return fusEinOPFastOK;
    }
    // Tries the item's own discount rates without asking whether their date has passed, hence the
    // weaker status. Example: 3 percent of 200 is 6, so a payment of 194 fits with a discount of
    // 6.
    for (Currency prozent : {Currency(oph.fSkontoprozent_1), Currency(oph.fSkontoprozent_2)}) {
        if (prozent == Currency())
            continue;
        const Currency k = Currency::FromDouble(o.ToDouble() * prozent.ToDouble() / 100.0);
        if (f == o - k) {
            zahlung = f;
            skonto = k;
            return fusMultiOPOKCheck;
        }
    }
    return 0;
}

// Looks the word up among unsettled items of each kind from suchArten, then, unless ohneBezahlte
// is set, among settled ones. Even without a hit it leaves traces: scores on the candidate
// accounts and the item IDs noted by GefundenMerken, from which SucheOPAusVerwendungszweck later
// tries part payments.
bool SucheOPNachNummer(TFibuUmsatz& u, const QString& wort, bool mitOneSkonto, bool ohneBezahlte)
{
    if (wort.isEmpty())
        return false;
    bool gefunden = false;
    const std::vector<int> arten = suchArten(u);
    for (int art : arten) {
        bool erster = true;
        for (int32_t id : SucheNaechsteOPs(u, art, wort)) {
            TOPHeader o;
            if (!OPLiesID(o, id))
                continue;
            Currency zahlung, skonto;
            const int code = OPBetragPasst(o, u, zahlung, skonto, mitOneSkonto ? u.OneSkonto : Currency(), u.LIN_Datum);
            TSortedPersKtoItem* c = kandidatVon(u, o.fKonto_ID);
            if (c)
                c->KSPunkte += 1;
            if (code != 0) {
                u.Parent->GefundenMerken(o.fID);
                TOPHeader kopie;
                o.AssignTo(&kopie);
                kopie.fID = o.fID;
                opUebernehmen(u, kopie, zahlung, skonto, code);
                // A fitting number and amount outweigh the other scores given here: 8000 for a
                // settled item that fits, 1000 for a number whose amount does not fit, 100 for a
                // settled one that does not fit.
                if ((c = kandidatVon(u, kopie.fKonto_ID)))
                    c->Punkte += 10000;
                gefunden = true;
                break;
            }
            // Only the first item of a kind earns the 1000 points, so an account does not climb
            // merely because several items carry a similar number.
            if (erster && c)
                c->Punkte += 1000;
            erster = false;
            u.Parent->GefundenMerken(o.fID);
        }
    }
    // With ohneBezahlte the caller learns only about unsettled items and can try its other words
    // before a settled one is accepted.
    if (gefunden || ohneBezahlte)
        return gefunden;
    // The same number among settled items: the turnover pays something already paid.
    const int k = arten.front();
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Journal_nach_Nummer(TKontoart(k), wort, TDateTime(), 0);
    // Only the leading account kind is searched here, and the number must be equal; the prefix
    // rule for vendors does not apply to settled items.
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && int(o.LKontoart_Nr()) == k && o.LOP_Nummer() == wort; o.GetPB()->Next()) {
        Currency zahlung, skonto;
        if (o.fBezahlt && OPBetragPasst(o, u, zahlung, skonto, Currency(), u.LIN_Datum) != 0) {
            // A settled item is not assigned as a line. The turnover keeps just the account and
            // the status, and its former lines are dropped.
            u.OPHeaderListLeeren();
            u.Konto_ID = o.fKonto_ID;
            u.Status = fusEinOPBezahlt;
            if (TSortedPersKtoItem* c = kandidatVon(u, o.fKonto_ID))
                c->Punkte += 8000;
            return true;
        }
        if (TSortedPersKtoItem* c = kandidatVon(u, o.fKonto_ID))
            c->Punkte += 100;
    }
    return false;
}

// The first call reads through the open-item records once and builds two lookup tables; later
// calls only look up. The word must equal the trimmed field text exactly. If several items share a
// text, the first one read keeps it.
int32_t TZahlungseingangMgr::OPNachInformation(const QString& wort)
{
    if (!fInformationGelesen) {
        fInformationGelesen = true;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next()) {
            const QString i1 = o.LInformation_1().trimmed(), i2 = o.LInformation_2().trimmed();
            if (!i1.isEmpty() && !fInformation1.contains(i1))
                fInformation1.insert(i1, o.fID);
            if (!i2.isEmpty() && !fInformation2.contains(i2))
                fInformation2.insert(i2, o.fID);
        }
    }
    // A missing key yields 0, which also serves as the answer for no item. The first information
    // field takes precedence over the second.
    if (const int32_t id = fInformation1.value(wort))
        return id;
    return fInformation2.value(wort);
}

// Needs a turnover with a manager. The account gains a point even if the amount does not fit, but
// the item is noted through GefundenMerken only on a fit, so a misfit here does not become a
// part-payment candidate.
bool SucheOPNachInformation(TFibuUmsatz& u, const QString& wort, bool mitOneSkonto)
{
    const int32_t id = u.Parent->OPNachInformation(wort);
    TOPHeader o;
    if (id == 0 || !OPLiesID(o, id))
        return false;
    Currency zahlung, skonto;
    const int code = OPBetragPasst(o, u, zahlung, skonto, mitOneSkonto ? u.OneSkonto : Currency(), u.LIN_Datum);
    TSortedPersKtoItem* c = kandidatVon(u, o.fKonto_ID);
    if (c)
        c->KSPunkte += 1;
    if (code == 0)
        return false;
    u.Parent->GefundenMerken(o.fID);
    opUebernehmen(u, o, zahlung, skonto, code);
    if ((c = kandidatVon(u, o.fKonto_ID)))
        c->Punkte += 10000;
    return true;
}

bool SucheOPAusVerwendungszweck(TFibuUmsatz& u)
{
    const QStringList worte = u.Parent->ErzeugeSuchwortListe(u, false, true);
    // The noted items belong to one turnover. Without clearing them, a part payment could be tried
    // on an item that an earlier turnover named.
    u.Parent->fGefundeneOPs.clear();
    // An information-field hit stands unless an open item named by its number fits as well.
    bool perInformation = false;
    if (u.Parent->UseOPHInformation)
        for (const QString& w : worte)
            if (w.size() > 5 && SucheOPNachInformation(u, w, true)) {
                perInformation = true;
                break;
            }
    // Every word is tried against unsettled items before any word may match a settled one.
    // Otherwise an old, paid invoice named first in the text would win over the open invoice named
    // after it.
    for (bool ohneBezahlte : {true, false})
        for (const QString& w : worte)
            if (w.size() > 3 && SucheOPNachNummer(u, w, false, ohneBezahlte))
                return true;
    if (perInformation)
        return true;
    // An item named in the text whose amount did not fit may be paid in part.
    if (MandantDivEinstellung2 && MandantDivEinstellung2->LTeilzahlungenBeiOPSplit())
        for (const int32_t id : QList<int32_t>(u.Parent->fGefundeneOPs))
            if (SucheTeilzahlung(u, id))
                return true;
    return false;
}

// Accepts the turnover as part of one item in two ways. If it equals one of the item's
// counter-account amounts and no such payment is booked yet, it is fusEinOPOK; if it is merely
// below the open amount, it is fusMultiOPOKCheck. For an invoice of 1000 made up of 400 and 600, a
// first receipt of 400 takes the first way; a second 400, with 600 still open, takes the other.
bool SucheTeilzahlung(TFibuUmsatz& u, int32_t opID)
{
    TOPHeader o;
    if (!OPLiesID(o, opID))
        return false;
    if (u.Waehrung_ID != 0 && int32_t(o.fWaehrung_ID) != u.Waehrung_ID)
        return false;
    const bool lieferant = o.LKontoart_Nr() == kaLieferantenkonto;
    const Currency f = lieferant ? -u.Betrag : u.Betrag;
    // Only money towards the item is a part of it; a refund never is.
    if (f <= Currency())
        return false;
    // A payment of exactly this amount already settled against the item.
    bool schonGezahlt = false;
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(o.fID, 0, 0);
    // The loop must stop as soon as schonGezahlt is true, because the next matching movement would
    // overwrite it. A customer's receipt is compared with its movement amount negated, a vendor's
    // payment with the amount as it stands.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == o.fID && !schonGezahlt; b.GetPB()->Next())
        if (b.LZahlungsstatus_Nr() == zsGebucht && b.LBuchvorgang_Nr() == bvZahlung && b.LOP_Bearbeitung_Nr() == opAusgleich)
            schonGezahlt = (lieferant ? b.LBetrag_Primaer() : -b.LBetrag_Primaer()) == u.Betrag;
    int status = 0;
    if (!schonGezahlt)
        for (const auto& e : o.GetGegenKtoListe())
            if (e->Netto_Primaer + e->Mwst_Primaer == u.Betrag) {
                status = fusEinOPOK;
                break;
            }
    if (status == 0) {
        const TbetragRec* offen = o.CalcSummeOffenAm(u.LIN_Datum);
        // The open amount must be strictly greater: a payment equal to it is no part payment and
        // is left to the other searches.
        if (offen && offen->LBetragPrimaer() > f)
            status = fusMultiOPOKCheck;
    }
    if (status == 0)
        return false;
    opUebernehmen(u, o, f, Currency(), status);
    if (TSortedPersKtoItem* c = kandidatVon(u, o.fKonto_ID))
        c->Punkte += 10000;
    return true;
}

// Adds up the run's lines per SEPA group and for the whole run, then looks for a sum equal to the
// signed turnover amount. zvSEPAFilter is empty both for a hit on the whole run and for no hit, so
// only the return value tells them apart. betrag receives the total of the whole run even without
// a hit, but stays zero if the house bank differs.
bool TZahlungseingangMgr::PruefeZVMitUms(TZahlungsverkehr& zv, const TFibuUmsatz& u, QString& zvSEPAFilter, Currency& betrag)
{
    zvSEPAFilter.clear();
    betrag = Currency();
    if (u.Hausbank_ID == 0 || int32_t(zv.fHausbank_ID) != u.Hausbank_ID)
        return false;
    const int vorzeichen = zv.LZahlungsverkehrModus_Nr() == zvEinziehung ? -1 : 1;
    // The groups in order of their first line; the whole run follows the first line's group.
    QStringList gruppen;
    QHash<QString, Currency> summen;
    const QString alle = QStringLiteral("ALL");
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(zv.fID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        // Lines already posted or inactive no longer count towards the amount. A line whose
        // fStatus_ID is -1 is counted without looking at its status.
        if (z.fStatus_ID != -1 && (z.LStatus_Nr() == zsGebucht || z.LStatus_Nr() == zsInaktiv))
            continue;
        z.FreeCache();
        TbetragRec* b = z.LSummeBuchBetragRec();
        if (!b || !b->LWaehrungPrimaer())
            continue;
        const QString gruppe = TZVBuchung::GetSEPAFIlters(z);
        // Each line's group is entered before the whole run, so a run with a single group answers
        // with that group's name. Example for a collection: -30 and -20 in group A and -50 in
        // group B give A 50, the whole run 100 and B 50; a turnover of 50 yields A, one of 100 the
        // empty filter.
        for (const QString& g : {gruppe, alle}) {
            if (!summen.contains(g))
                gruppen << g;
            summen[g] += vorzeichen < 0 ? -b->LBetragPrimaer() : b->LBetragPrimaer();
        }
    }
    betrag = summen.value(alle);
    for (const QString& g : gruppen)
        if (summen.value(g) == u.Betrag) {
            zvSEPAFilter = g == alle ? QString() : g;
            return true;
        }
    return false;
}

// Copies only the ID, the mode and the two trimmed control numbers, so the list can be searched
// without reading the runs again. SucheZahlungsverkehr loads the full record just for runs whose
// number occurs in the text.
std::vector<TZahlungseingangMgr::TZVKandidat> TZahlungseingangMgr::ZVKandidatenLesen()
{
    std::vector<TZVKandidat> runs;
    TZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next())
        runs.push_back({zv.fID, int(zv.LZahlungsverkehrModus_Nr()), zv.LBestandskontroll_Nr1().trimmed(),
                        zv.LBestandskontroll_Nr2().trimmed()});
    return runs;
}

const std::vector<TZahlungseingangMgr::TZVKandidat>& TZahlungseingangMgr::ZVKandidaten()
{
    // The flag is set after the reading, so a read that raises is repeated on the next call. A
    // list that turned out empty counts as read.
    if (!fZVKandidatenGelesen) {
        fZVKandidaten = ZVKandidatenLesen();
        fZVKandidatenGelesen = true;
    }
    return fZVKandidaten;
}

// Money received, zero included, looks for collection runs, money paid out for payment runs. A
// control number in the text is not enough: PruefeZVMitUms must also confirm house bank and
// amount. The first run in list order that passes both is taken.
bool SucheZahlungsverkehr(TFibuUmsatz& u, const QString& text)
{
    const TZVModus modus = u.Betrag >= Currency() ? zvEinziehung : zvZahlung;
    // Every turnover of a statement asks: the manager reads the runs once per pass.
    std::vector<TZahlungseingangMgr::TZVKandidat> ohneMgr;
    if (!u.Parent)
        ohneMgr = TZahlungseingangMgr::ZVKandidatenLesen();
    for (const auto& k : u.Parent ? u.Parent->ZVKandidaten() : ohneMgr) {
        if (k.modus != int(modus))
            continue;
        const QString& nummer = !k.nummer1.isEmpty() && text.contains(k.nummer1) ? k.nummer1 : k.nummer2;
        // An empty number must be excluded, since every text contains the empty string and a run
        // without control numbers would match on its amount alone.
        if (nummer.isEmpty() || !text.contains(nummer))
            continue;
        TZahlungsverkehr zv;
        if (!OPLiesID(zv, k.id))
            continue;
        QString filter;
        Currency summe;
        if (!TZahlungseingangMgr::PruefeZVMitUms(zv, u, filter, summe))
            continue;
        u.Zahlungsverkehr_ID = zv.fID;
        THausbank hb;
        if (zv.fHausbank_ID != 0 && OPLiesID(hb, zv.fHausbank_ID))
            u.Buchungstext = modus == zvEinziehung ? hb.LAutom_Einz_Text() : hb.LAutom_Ueb_Text();
        // The run itself explains the turnover, so an account or lines left by an earlier search
        // are removed.
        u.Konto_ID = 0;
        u.OPHeaderListLeeren();
        u.Status = fusZahlungsverkehr;
        return true;
    }
    return false;
}

namespace {

// What the engine found for a total on one account.
enum TEngineTreffer { etNichts, etNummer, etAutomatik };

// Sets up the settlement engine for the account and the total as the statement matching needs it.
void engineEinrichten(TOPZusammenfuehrung& e, TKonto& konto, TbetragRec& gesamt, TDateTime datum, bool schnell)
{
    // Receives account and total by pointer. Both callers of engineSuche keep these objects alive
    // until they have read the items from the engine.
    e.SZEMode(true);
    e.SKonto(&konto);
    e.SGesamtBetrag(&gesamt);
    e.SBelegDatum(datum);
    e.SHauptHeaderArt(1);
    e.SUseRateFuerSummeOffen(true);
    e.SSchnelleBerechnung(schnell);
}

// The engine's search on the account for the total (positive, as a customer's receipt): first the
// open items the texts name by number with the engine's proposals (the normal one for the date,
// then the full discount, then the full open amount), then its automatic distribution. The engine
// holding the result goes to treffer, for a number match with the status of its proposal.
TEngineTreffer engineSuche(TFibuUmsatz& u, TKonto& konto, TbetragRec& gesamt, Currency ziel, bool alleOhneSkonto,
    std::unique_ptr<TOPZusammenfuehrung>& treffer, TFibuUmsatzStatus& status)
{
    TZahlungseingangMgr* mgr = u.Parent;
    // Without a manager every item passes. With one, items dated after the turnover are left out
    // if KeineZukuenftigenOP is set, as are those IstOPDoppeltOP reports.
    const TOPZFilter filter = [&](TOPHeader& oph) {
        if (mgr && mgr->KeineZukuenftigenOP && oph.LOP_Datum() > u.LIN_Datum)
            return false;
        return !mgr || !mgr->IstOPDoppeltOP(oph, u.OrigFibuUmsatz);
    };
    // The engine's own wait texts would replace the pass's progress: they are held back while it
    // computes.
    WaitLock();
    const auto entsperren = qScopeGuard([] { WaitUnlock(); });
    auto opz = std::make_unique<TOPZusammenfuehrung>();
    engineEinrichten(*opz, konto, gesamt, u.LIN_Datum, true);
    try {
        opz->OPListeErstellen(50, TDateTime(), filter);
        QStringList worte;
        if (mgr)
            for (const QString& w : mgr->ErzeugeSuchwortListe(u, true, true))
                if (w.size() > 3)
                    worte << w.toUpper();
        // This first engine run only tells whether a word names one of the account's items. The
        // dearer proposals are built just in that case, and the same engine is used for the
        // automatic distribution if none of them meets the total.
        bool genannt = false;
        for (int i = 0; i < opz->OPCount() && !genannt; ++i)
            if (TOPBerechnungItem* e = opz->LOPItem(i); e->LOPHeader())
                genannt = worte.contains(e->LOPHeader()->LOP_Nummer().trimmed().toUpper());
        // Each proposal gets an engine of its own, so payments marked for one do not carry over
        // into the next. The first whose sum equals ziel exactly wins, and only the normal
        // proposal earns the status without a check.
        if (genannt)
            for (const auto& [modus, st] : {std::pair {1, fusEinOPOK}, std::pair {3, fusMultiOPOKCheck}, std::pair {4, fusMultiOPOKCheck}}) {
                auto v = std::make_unique<TOPZusammenfuehrung>();
                engineEinrichten(*v, konto, gesamt, u.LIN_Datum, false);
                v->OPListeErstellen(32, TDateTime(), filter);
                Currency summe;
                bool gewaehlt = false;
                for (const QString& w : worte)
                    for (int i = 0; i < v->OPCount(); ++i) {
                        TOPBerechnungItem* e = v->LOPItem(i);
                        // Each word picks at most one item. Skipping those already chosen lets a
                        // repeated number reach a second item instead of counting the first one
                        // twice.
                        if (e->LInZahlungsvorschlag() || !e->LOPHeader() || e->LOPHeader()->LOP_Nummer().trimmed().toUpper() != w)
                            continue;
                        const TbetragRec zahlung = *e->LVorschlagZahlung(modus);
                        const TbetragRec skonto = *e->LVorschlagSkonto(modus);
                        e->SZahlbetrag(&zahlung);
                        e->SSkontoBetrag(&skonto);
                        e->SInZahlungsvorschlag(true);
                        summe += zahlung.LBetragPrimaer();
                        gewaehlt = true;
                        break;
                    }
                if (!gewaehlt || summe != ziel)
                    continue;
                treffer = std::move(v);
                status = st;
                return etNummer;
            }
        opz->DoCalcAutoMode(true, alleOhneSkonto);
    } catch (const std::exception&) {
        // The engine found nothing usable; the turnover stays for the user.
        if (TransactionActive())
            AbortTransaction();
        return etNichts;
    }
    if (!opz->LAutoOPBerechnet())
        return etNichts;
    treffer = std::move(opz);
    return etAutomatik;
}

// The total the engine distributes: a vendor's payment turned positive like a customer's receipt.
std::unique_ptr<TbetragRec> engineGesamt(const TFibuUmsatz& u, Currency betrag, bool lieferant)
{
    auto b = u.BetragRec();
    if (!b)
        return nullptr;
    // betrag comes separately because SucheOPsFuerZeile passes the amount of a line, not of the
    // whole turnover. A vendor payment of -500 becomes 500, and the three amount fields get the
    // same value since no conversion is involved on this path.
    const Currency g = lieferant ? -betrag : betrag;
    b->SetInternBetragPri(g);
    b->SetInternBetragEuro(g);
    b->SetInternBetragF(g);
    return b;
}

} // namespace

void ZeileAusEngine(TFibuUmsatzOPH& z, TOPBerechnungItem& e, const TFibuUmsatz& u, Currency zahlung, Currency skonto)
{
    z.SOPHeader(e.LOPHeader());
    z.Betrag = zahlung;
    z.Skonto = skonto;
    z.NeuerOP = e.LNeuerOP();
    TKonto* ausgleich = e.LNeuerOPAusgleichskonto();
    z.NeuerOPAusgleichskonto_ID = ausgleich ? int32_t(ausgleich->fID) : 0;
    z.NeuerOPAusgleichSollBuchung = e.LNeuerOPAusgleichSollBuchung();
    // Without a balancing account the text comes from the item's own header, or stays empty if the
    // line has none.
    z.NeuerOPAusgleichText = ausgleich ? e.LNeuerOPAusgleichText() : (z.OPHeader ? z.OPHeader->LMahnlisteText() : QString());
    z.Akonto_Mwst_Prozent = Currency();
    z.Akonto_Mwst_SKto_ID = z.Akonto_UVA_Detail_ID = 0;
    // A line on an existing item ends here, with its down-payment fields just reset. What follows
    // changes the header the line owns and applies only to an item still to be created.
    if (!z.NeuerOP || !z.OPHeader)
        return;
    // A new open item is a payment of the turnover's document type.
    z.OPHeader->fBelegart_ID = u.Belegart_ID;
    z.OPHeader->SArt_Nr(opZahlung);
    const bool ausgleichSach = ausgleich && ausgleich->LKontoart_Nr() == kaSachkonto;
    if (e.ListMitAkonto()) {
        z.Akonto_Mwst_Prozent = e.LAkontoMwstProzent();
        z.Akonto_Mwst_SKto_ID = e.LAkontoMwstSammelkonto() ? int32_t(e.LAkontoMwstSammelkonto()->fID) : 0;
        z.Akonto_UVA_Detail_ID = e.LAkontoUvaDetail() ? int32_t(e.LAkontoUvaDetail()->fID) : 0;
    }
    if (e.ListMitAkonto() || ausgleichSach) {
        z.Kostenstelle_ID = e.LSkKostenstelle() ? int32_t(e.LSkKostenstelle()->fID) : 0;
        z.Profitcenter_ID = e.LSkProfitcenter() ? int32_t(e.LSkProfitcenter()->fID) : 0;
    }
}

// 0 means that the amount needs no conversion: the account has no currency of its own, shares the
// turnover's, uses an EU currency, or its currency cannot be read. Callers then take engineGesamt
// instead of ZEBetragInWaehrung.
int32_t ZEFremdeKontoWaehrung(const TFibuUmsatz& u, TKonto& konto)
{
    const int32_t a = konto.LWaehrungID();
    if (a == 0 || a == u.Waehrung_ID)
        return 0;
    TBaseWaehrung w;
    return OPLiesID(w, a) && !w.fEU_Waehrung ? a : 0;
}

std::unique_ptr<TbetragRec> ZEBetragInWaehrung(const TFibuUmsatz& u, Currency betrag, int32_t waehrungID)
{
    double kurs = 0;
    TWaehrung* aw = waehrungID != 0 ? WehForBetragRec(waehrungID) : nullptr;
    TWaehrung* pw = u.Waehrung_ID != 0 ? WehForBetragRec(u.Waehrung_ID) : nullptr;
    if (!aw || !pw)
        return nullptr;
    const TWaehrungDaten ad = aw->Daten();
    const TWaehrungDaten pd = pw->Daten();
    auto r = std::make_unique<TbetragRec>(&ad, Currency(), Currency(), Currency(), aeNicht);
    // What the bank paid in the account's currency: a line beside others takes its share of it.
    Currency fremd;
    const QString code = u.F_Waehrung_Bez.trimmed();
    if (!code.isEmpty() && u.FW_Betrag != Currency() && u.Betrag != Currency() && TZahlungseingangMgr::WaehrungNachCode(code) == waehrungID) {
        const Currency voll = u.FW_Betrag < Currency() ? -u.FW_Betrag : u.FW_Betrag;
        const Currency bank = u.Betrag < Currency() ? -u.Betrag : u.Betrag;
        // A line takes its proportion of the bank's foreign amount, rounded to two decimals: if
        // the bank reports 120 for a turnover of 110, a line of 55 gets 60. The full amount is
        // taken over unrounded.
        fremd = betrag == u.Betrag ? voll : Currency::FromDouble(std::round(voll.ToDouble() * betrag.ToDouble() / bank.ToDouble() * 100.0) / 100.0);
        // voll is positive, so for a negative turnover taken over in full the sign has to be
        // restored. A computed share already has the sign of betrag and is not turned again.
        if (betrag < Currency() && fremd > Currency())
            fremd = -fremd;
    }
    if (fremd != Currency())
        r->SchreibeBetraege(&pd, &ad, betrag, fremd, kurs, false, u.LIN_Datum);
    else
        r->SchreibeBetraege(&pd, nullptr, betrag, Currency(), kurs, false, u.LIN_Datum);
    return r;
}

namespace {

// Lines on items in another currency than the turnover's carry their book parts: each its share
// of the home amount by its foreign amount, the last what remains, so the items add up to the
// amount to the cent.
void teileGeben(std::vector<std::unique_ptr<TFibuUmsatzOPH>>& zeilen, const TbetragRec& gesamt)
{
    const TWaehrungDaten* w = gesamt.LWaehrungPrimaer();
    Currency summe;
    for (const auto& sub : zeilen)
        summe += sub->Betrag;
    // Both the items' sum and the total are divisors below, so nothing is shared out if either is
    // zero.
    if (!w || summe == Currency() || gesamt.LBetragPrimaer() == Currency())
        return;
    const TWaehrungDaten wd = *w;
    TbetragRec rest(gesamt);
    // If the items add up to something else than the total, the total is scaled to them first: 200
    // against items of 150 is multiplied by 0.75. The primary amount is then set to exactly 150,
    // free of rounding.
    if (rest.LBetragPrimaer() != summe) {
        rest.Multiplikation(summe.ToDouble() / rest.LBetragPrimaer().ToDouble(), true);
        rest.ReplaceToWEH(summe, &wd);
    }
    // The shares are measured against this fixed copy, because rest shrinks with every line.
    const TbetragRec basis(rest);
    const auto anteil = [&](Currency x) {
        TbetragRec r(basis);
        r.Multiplikation(x.ToDouble() / summe.ToDouble(), true);
        // Rounding in the multiplication must not change the item's own amount: SBetrag_Rec makes
        // the record's primary amount the line's Betrag.
        r.ReplaceToWEH(x, &wd);
        return r;
    };
    for (size_t i = 0; i < zeilen.size(); ++i) {
        TFibuUmsatzOPH& sub = *zeilen[i];
        const Currency skonto = sub.Skonto;
        // With items of 30, 30 and 40 and a home amount of 91.01, the first two get 27.30 each
        // when rounded to cents and the last gets the remaining 36.41, where its own share would
        // round to 36.40.
        if (i + 1 == zeilen.size()) {
            sub.SBetrag_Rec(&rest);
        } else {
            const TbetragRec r = anteil(sub.Betrag);
            rest.Subtraktion(&r);
            sub.SBetrag_Rec(&r);
        }
        if (skonto != Currency()) {
            // The discount is valued at the same ratio but not taken from rest, since it comes on
            // top of the payment.
            const TbetragRec s = anteil(skonto);
            sub.SSkonto_Rec(&s);
        }
    }
}

} // namespace

// Searches one account for items that make up the whole turnover and writes them as its lines.
// Account and status are set last, after the lines have passed the checks. A false answer can
// still leave the turnover without its earlier lines, because they are cleared before the new ones
// are tested.
bool SucheKundenMitPassendenOPs(TFibuUmsatz& u, int32_t kontoID, bool updateUmsatz, bool alleOhneSkonto)
{
    TKonto konto;
    if (!kontoLesen(konto, kontoID))
        return false;
    const bool lieferant = konto.LKontoart_Nr() == kaLieferantenkonto;
    // A customer or vendor kept in another currency has its items in that currency: the engine is
    // given the amount in it, and the items found share the turnover's home amount.
    const int32_t fremdeWaehrung = ZEFremdeKontoWaehrung(u, konto);
    auto betrag = fremdeWaehrung != 0 ? ZEBetragInWaehrung(u, lieferant ? -u.Betrag : u.Betrag, fremdeWaehrung) : engineGesamt(u, u.Betrag, lieferant);
    if (!betrag)
        return false;
    const Currency ziel = betrag->LBetragPrimaer();
    std::unique_ptr<TOPZusammenfuehrung> opz;
    TFibuUmsatzStatus status = fusUnknown;
    const TEngineTreffer t = engineSuche(u, konto, *betrag, ziel, alleOhneSkonto, opz, status);
    if (t == etNichts)
        return false;
    // In the account's currency the items must add up to the amount in it, as the euro items to
    // the turnover's; their home parts then add up to the turnover's to the cent.
    const auto fremdTeilen = [&] {
        if (fremdeWaehrung == 0)
            return true;
        Currency summe;
        for (const auto& z : u.OPHeaderList)
            summe += z->Betrag;
        if (summe != ziel) {
            u.OPHeaderListLeeren();
            return false;
        }
        teileGeben(u.OPHeaderList, *betrag);
        return true;
    };
    if (t == etNummer) {
        u.OPHeaderListLeeren();
        for (int i = 0; i < opz->OPCount(); ++i) {
            TOPBerechnungItem* e = opz->LOPItem(i);
            if (!e->LInZahlungsvorschlag() || !e->LOPHeader())
                continue;
            ZeileAusEngine(u.NeueZeile(), *e, u, e->LZahlbetrag() ? e->LZahlbetrag()->LBetragPrimaer() : Currency(),
                e->LSkontoBetrag() ? e->LSkontoBetrag()->LBetragPrimaer() : Currency());
        }
        if (!fremdTeilen())
            return false;
        u.Konto_ID = kontoID;
        u.Status = status;
        return true;
    }
    // Without updateUmsatz an automatic distribution is only reported and the turnover stays as it
    // was. A match by number has been written above regardless of the flag.
    if (!updateUmsatz)
        return true;
    TZahlungseingangMgr* mgr = u.Parent;
    u.OPHeaderListLeeren();
    bool uebersprungen = false;
    for (int i = 0; i < opz->OPCount(); ++i) {
        TOPBerechnungItem* e = opz->LOPItem(i);
        if (!e->LFuerAutoAusgleich() || !e->LOPHeader()) {
            // An item of the account that the distribution left aside means other combinations
            // were possible, so the result becomes fusMultiOPOKCheck instead of fusMultiOPOK.
            uebersprungen = true;
            continue;
        }
        Currency skonto;
        if (!alleOhneSkonto)
            if (const TbetragRec* s = e->Skonto_lfd(u.LIN_Datum))
                skonto = s->LBetragPrimaer();
        const TbetragRec* offen = e->LOPHeader()->LSummeOffen();
        const Currency o = offen ? offen->LBetragPrimaer() : Currency();
        // For a credit note with -50 open and a discount of 1, the discount becomes -1 and the
        // payment -49, so both still add up to the open sum.
        skonto = wieOffen(skonto, o);
        TFibuUmsatzOPH& z = u.NeueZeile();
        ZeileAusEngine(z, *e, u, o - skonto, skonto);
        // One item already used elsewhere discards the whole combination, since the remaining
        // lines would no longer add up to the amount.
        if (mgr && mgr->IstOPDoppelt(&u, &z, false)) {
            u.OPHeaderListLeeren();
            return false;
        }
    }
    if (u.OPHeaderList.empty() || !fremdTeilen())
        return false;
    u.Konto_ID = kontoID;
    u.Status = uebersprungen ? fusMultiOPOKCheck : fusMultiOPOK;
    return true;
}

// Does for a single line what SucheKundenMitPassendenOPs does for the turnover, with the items
// found becoming sub-lines. False means that the account or amount could not be determined or that
// the distribution left no usable item; finding nothing at all answers true.
bool SucheOPsFuerZeile(TFibuUmsatzOPH& z, bool alleOhneSkonto)
{
    TFibuUmsatz* u = z.Parent;
    TKonto konto;
    if (!u || !kontoLesen(konto, z.Konto_ID))
        return false;
    const bool lieferant = konto.LKontoart_Nr() == kaLieferantenkonto;
    // An account kept in another currency lists its items in that currency: the engine is given
    // the line's amount in it, and the items found share the line's home amount.
    const int32_t fremdeWaehrung = ZEFremdeKontoWaehrung(*u, konto);
    auto betrag = fremdeWaehrung != 0 ? ZEBetragInWaehrung(*u, lieferant ? -z.Betrag : z.Betrag, fremdeWaehrung)
                                      : engineGesamt(*u, z.Betrag, lieferant);
    if (!betrag)
        return false;
    std::unique_ptr<TOPZusammenfuehrung> opz;
    TFibuUmsatzStatus status = fusUnknown;
    const TEngineTreffer t = engineSuche(*u, konto, *betrag, betrag->LBetragPrimaer(), alleOhneSkonto, opz, status);
    if (t == etNichts)
        return true;
    // Cleared only after the engine has found something, so a search without result keeps the
    // sub-lines the line already had.
    z.SachkontoOP.clear();
    for (int i = 0; i < opz->OPCount(); ++i) {
        TOPBerechnungItem* e = opz->LOPItem(i);
        if (!e->LOPHeader())
            continue;
        auto sub = std::make_unique<TFibuUmsatzOPH>(u, &z);
        if (t == etNummer) {
            // The items named by number, as the engine's proposal chose them.
            if (!e->LInZahlungsvorschlag())
                continue;
            ZeileAusEngine(*sub, *e, *u, e->LZahlbetrag() ? e->LZahlbetrag()->LBetragPrimaer() : Currency(),
                e->LSkontoBetrag() ? e->LSkontoBetrag()->LBetragPrimaer() : Currency());
        } else {
            // The automatic distribution settles existing items only.
            if (!e->LFuerAutoAusgleich() || e->LNeuerOP())
                continue;
            Currency skonto;
            if (!alleOhneSkonto)
                if (const TbetragRec* s = e->Skonto_lfd(u->LIN_Datum))
                    skonto = s->LBetragPrimaer();
            const TbetragRec* offen = e->LOPHeader()->LSummeOffen();
            const Currency o = offen ? offen->LBetragPrimaer() : Currency();
            skonto = wieOffen(skonto, o);
            ZeileAusEngine(*sub, *e, *u, o - skonto, skonto);
            sub->NeuerOP = false;
        }
        z.SachkontoOP.push_back(std::move(sub));
    }
    // The items need not add up to the line's amount here: teileGeben scales the total to their
    // sum before sharing it out.
    if (fremdeWaehrung != 0)
        teileGeben(z.SachkontoOP, *betrag);
    return t == etNummer || !z.SachkontoOP.empty();
}
