// The turnover model and its stored records.

#include "app/statements/FibuUmsatz.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <algorithm>

namespace {

// Works for amounts of either sign; SortMe needs it because a balance may lie above or below the
// turnover.
Currency absolut(Currency c) { return c < Currency() ? -c : c; }

// Only a G/L account kept for donations books a donor.
bool istSpendenkonto(int32_t kontoID)
{
    // The reads build on each other: the account must be loaded and be a G/L account before its
    // fSachkonto_ID leads to the record holding the donation flag. An id of 0 or a failed read
    // ends the chain with false.
    TKonto k;
    TSachkonto sk;
    return kontoID != 0 && OPLiesID(k, kontoID) && k.LKontoart_Nr() == kaSachkonto && OPLiesID(sk, k.fSachkonto_ID)
           && bool(sk.fIstSpendenkonto);
}

} // namespace

QString FibuUmsatzStatusText(TFibuUmsatzStatus s)
{
    // The status number is the index into this table, so the texts must stay in the order of the
    // enum values. A new status needs its text here and a higher upper bound in the check below,
    // which now ends at 16.
    static const char* const texte[] = {"?", "Ausgangszahlung", "OK", "Skonto falsch", "bereits Bezahlt", "bitte überprüfen",
        "Bestätigt", "nicht Buchen", "Doppelt bezahlt?!", "Summe", "Zahlungsvorschlag", "genau überprüfen!", "löschen",
        "OP nicht eindeutig, mehrere TOP10 mit gleichem Betrag!", "Buchung muss überprüft werden!",
        "Betrag nicht Vorlagebetrag aber in Toleranz", "mit Buchungserfassung verbucht"};
    const int i = int(s);
    // A value outside the table, for instance one read from a stored record, shows "?" instead of
    // reading past the array.
    return i >= 0 && i <= 16 ? QString::fromUtf8(texte[i]) : QStringLiteral("?");
}

bool FibuUmsatzStatusWirdGebucht(TFibuUmsatzStatus s)
{
    return s == fusEinOPOK || s == fusEinOPFastOK || s == fusMultiOPOK || s == fusUserOK || s == fusZahlungsverkehr;
}

bool FibuUmsatzStatusUngueltig(TFibuUmsatzStatus s)
{
    // These statuses still wait for a decision; CountInvalid counts by this set. It is narrower
    // than FibuUmsatzStatusNichtOK, which also catches settled but unusual cases such as
    // fusMultiOPOK.
    return s == fusUnknown || s == fusMultiOPOKCheck || s == fusMultiOPWarningCheck || s == fusUserWarning;
}

bool FibuUmsatzStatusNichtOK(TFibuUmsatzStatus s)
{
    // Written as the negation of the good ones, so a status added to the enum counts as not OK
    // until it is listed here. The sum line and a turnover posted by hand are in the list although
    // neither gets posted by this automation.
    return !(s == fusEinOPOK || s == fusEinOPFastOK || s == fusUserOK || s == fusSumme || s == fusZahlungsverkehr
             || s == fusManuellVerbucht);
}

bool FibuUmsatzStatusInBuchSumme(TFibuUmsatzStatus s)
{
    // The total takes what will be posted plus the three statuses that have an assignment but
    // await a check. fusUnknown stays out although it counts as invalid.
    return FibuUmsatzStatusWirdGebucht(s) || s == fusMultiOPOKCheck || s == fusMultiOPWarningCheck || s == fusUserWarning;
}

// ---------------------------------------------------------------- assignment

std::unique_ptr<TOPHeader> NeuerZahlungsOP(int32_t kontoID, const QString& nummer, TDateTime datum, int32_t waehrungID, int32_t belegartID)
{
    // Builds the item in memory only; nothing is stored here and the caller owns the result.
    // RefreshFromRec uses it to bring back an item that was still new when the assignment was
    // saved.
    auto o = std::make_unique<TOPHeader>();
    o->Init();
    o->fKonto_ID = kontoID;
    TBaseKonto k;
    // The account type is copied into the item from the account. If the account cannot be read,
    // the item keeps the type that Init gave it.
    if (OPLiesID(k, kontoID))
        o->SKontoart_Nr(k.LKontoart_Nr());
    o->SOP_Nummer(nummer);
    o->SOP_Datum(datum);
    o->SValuta(datum);
    o->fWaehrung_ID = waehrungID;
    o->fBelegart_ID = belegartID;
    o->SArt_Nr(opZahlung);
    o->SMahnsperre_Nr(msKeineSperre);
    return o;
}

TFibuUmsatzOPH::TFibuUmsatzOPH(TFibuUmsatz* parent, TFibuUmsatzOPH* opParent) : Parent(parent), OPParent(opParent) { }
TFibuUmsatzOPH::~TFibuUmsatzOPH() = default;

void TFibuUmsatzOPH::SOPHeader(const TOPHeader* value)
{
    if (!value) {
        OPHeader.reset();
        return;
    }
    // The line holds its own copy, so the caller may move its record on to another item
    // afterwards. Passing null drops the item.
    OPHeader = std::make_unique<TOPHeader>();
    const_cast<TOPHeader*>(value)->AssignTo(OPHeader.get());
    // The id is set explicitly, so that the copy names the same stored item as the source.
    OPHeader->fID = value->fID;
}

bool TFibuUmsatzOPH::OPBezahlt() const
{
    if (!OPHeader)
        return false;
    const TbetragRec* offen = OPHeader->LSummeOffen();
    // Paid means that payment and discount together meet the open amount exactly: 100 open, 98
    // paid and 2 discount leaves 0 and gives true. With 97 paid, 1 remains and the result is
    // false; an overpayment gives false as well.
    return offen && offen->LBetragPrimaer() - Betrag - Skonto == Currency();
}

int32_t TFibuUmsatzOPH::OPKonto_ID() const { return OPHeader ? int32_t(OPHeader->fKonto_ID) : 0; }

int32_t TFibuUmsatzOPH::WaehrungID() const
{
    // The most specific source wins: first the line's own currency parts, then the open item, then
    // the turnover. The result is 0 if none of them names a currency.
    if (fBetragRec)
        if (const TWaehrungDaten* w = fBetragRec->LWaehrungPrimaer())
            return w->ID;
    if (OPHeader && OPHeader->fWaehrung_ID != 0)
        return OPHeader->fWaehrung_ID;
    return Parent ? Parent->Waehrung_ID : 0;
}

TbetragRec TFibuUmsatzOPH::alsRec(Currency betrag, const std::unique_ptr<TbetragRec>& eigener) const
{
    // The booking date of the turnover decides the rate; today's date stands in only for a line
    // without a turnover.
    const TDateTime datum = Parent ? Parent->LIN_Datum : TDateTime::Today();
    if (eigener && eigener->LWaehrungPrimaer()) {
        TbetragRec r(*eigener);
        // Betrag and Skonto are plain fields that can be changed without touching the stored
        // parts. This comparison notices such a change, and unchanged amounts return the stored
        // parts exactly.
        const Currency p = r.LBetragPrimaer();
        if (p == betrag)
            return r;
        // The amount was changed since its parts were set: the new amount at the same rate.
        if (p != Currency()) {
            // With 100 stored and 50 wanted the factor is 0.5, which scales the other currency
            // parts in the same ratio. The primary amount is then set to exactly 50, so that
            // rounding in the multiplication cannot leave it a cent off.
            r.Multiplikation(betrag.ToDouble() / p.ToDouble(), true);
            r.ReplaceToWEH(betrag, r.LWaehrungPrimaer());
            return r;
        }
        // A stored amount of zero gives no ratio to scale by and would mean a division by zero.
        // The parts are therefore worked out anew from the amount, in the same currency and for
        // the turnover's date.
        const TWaehrungDaten w = *r.LWaehrungPrimaer();
        TbetragRec neu(&w, Currency(), Currency(), Currency(), aeNicht);
        double kurs = 0;
        neu.SchreibeBetraege(&w, nullptr, betrag, Currency(), kurs, false, datum);
        return neu;
    }
    const int32_t id = WaehrungID();
    TWaehrung* w = id != 0 ? WehForBetragRec(id) : nullptr;
    // Without a known currency there is nothing to convert with, so the caller gets a default
    // record and the amount is not in it.
    if (!w)
        return TbetragRec();
    const TWaehrungDaten d = w->Daten();
    // In the turnover's own currency the one amount stands in all three parts, the same form that
    // BetragRec gives the turnover itself.
    if (!Parent || id == Parent->Waehrung_ID)
        return TbetragRec(&d, betrag, betrag, betrag, aeNicht);
    // An item in another currency than the turnover's without parts of its own: at the day's rate.
    TbetragRec r(&d, Currency(), Currency(), Currency(), aeNicht);
    double kurs = 0;
    r.SchreibeBetraege(&d, nullptr, betrag, Currency(), kurs, false, datum);
    return r;
}

TbetragRec TFibuUmsatzOPH::Betrag_Rec() const { return alsRec(Betrag, fBetragRec); }
TbetragRec TFibuUmsatzOPH::Skonto_Rec() const { return alsRec(Skonto, fSkontoRec); }

void TFibuUmsatzOPH::SBetrag_Rec(const TbetragRec* value)
{
    // A record without a primary currency counts as none: the parts are dropped, while Betrag
    // keeps its last value. Otherwise Betrag follows the record, so that alsRec finds both equal
    // and returns the parts unscaled.
    fBetragRec = value && value->LWaehrungPrimaer() ? value->CreateCopy() : nullptr;
    if (fBetragRec)
        Betrag = fBetragRec->LBetragPrimaer();
}

void TFibuUmsatzOPH::SSkonto_Rec(const TbetragRec* value)
{
    fSkontoRec = value && value->LWaehrungPrimaer() ? value->CreateCopy() : nullptr;
    if (fSkontoRec)
        Skonto = fSkontoRec->LBetragPrimaer();
}

namespace {

// A vendor's items are paid with the sign turned against the line's money paid out.
bool lieferantenkonto(int32_t kontoID)
{
    // A missing or unreadable account counts as not a vendor, which leaves the sign of the sums as
    // it is.
    TBaseKonto k;
    return kontoID != 0 && OPLiesID(k, kontoID) && k.LKontoart_Nr() == kaLieferantenkonto;
}

} // namespace

Currency TFibuUmsatzOPH::Summe_SachkontoOP() const
{
    // One sub-line with a currency of its own is enough to make plain adding wrong, so the sum
    // then goes through the currency records. Otherwise the amounts are simply added.
    const bool eigene = std::any_of(SachkontoOP.begin(), SachkontoOP.end(), [](const auto& z) { return z->HatEigeneWaehrung(); });
    if (eigene)
        return Summe_SachkontoOP_Rec().LBetragPrimaer();
    Currency s;
    for (const auto& z : SachkontoOP)
        s += z->Betrag;
    // Sub-lines of 30 and 70 give 100 on a customer's account and -100 on a vendor's.
    // Summe_SachkontoOP_Rec turns the sign itself, which is why the branch above returns without
    // doing so again.
    return lieferantenkonto(Konto_ID) ? -s : s;
}

TbetragRec TFibuUmsatzOPH::Summe_SachkontoOP_Rec() const
{
    // Taking the line's own payment and zeroing it gives a sum that is kept in the payment's
    // currency, even with no sub-lines.
    TbetragRec s = Betrag_Rec();
    s.SetZero();
    bool alleInSumme = true;
    const TWaehrungDaten* sw = s.LWaehrungPrimaer();
    for (const auto& z : SachkontoOP) {
        const TbetragRec b = z->Betrag_Rec();
        const TWaehrungDaten* bw = b.LWaehrungPrimaer();
        // Stays true only while each sub-line shares the sum's primary currency. A currency
        // missing on either side counts as different.
        alleInSumme = alleInSumme && sw && bw && sw->ID == bw->ID;
        s.Addition(&b);
    }
    // If sub-lines in another currency left the primary amount at zero, the sum takes its foreign
    // part from this line's own payment. A sum whose lines all share its currency may be zero and
    // is left alone.
    if (!alleInSumme && s.LBetragPrimaer() == Currency())
        s.SetInternBetragF(Betrag_Rec().InternBetragF());
    if (lieferantenkonto(Konto_ID))
        s.Multiplikation(-1, false);
    return s;
}

TbetragRec TFibuUmsatzOPH::Summe_SachkontoOP_FW_Rec() const
{
    // Unlike Summe_SachkontoOP_Rec, this sum is kept in the currency of the first sub-line.
    // Without sub-lines it is a zero in the line's own currency.
    TbetragRec s = SachkontoOP.empty() ? Betrag_Rec() : SachkontoOP.front()->Betrag_Rec();
    s.SetZero();
    for (const auto& z : SachkontoOP) {
        const TbetragRec b = z->Betrag_Rec();
        s.Addition(&b);
    }
    if (lieferantenkonto(Konto_ID))
        s.Multiplikation(-1, false);
    return s;
}

bool TFibuUmsatzOPH::Ist_SachkontoOP_mit_FW() const
{
    const int32_t eigene = WaehrungID();
    // Only the first sub-line is looked at, so it speaks for the currency of the whole split.
    return Konto_ID != 0 && eigene != 0 && !SachkontoOP.empty() && SachkontoOP.front()->WaehrungID() != eigene;
}

void TFibuUmsatzOPH::AssignTo(TFibuUmsatzOPH& dest) const
{
    // The target keeps its own Parent and OPParent; just the content is copied. A copy can
    // therefore belong to another turnover than its source.
    dest.Betrag = Betrag;
    dest.Skonto = Skonto;
    dest.Konto_ID = Konto_ID;
    dest.SOPHeader(OPHeader.get());
    dest.NeuerOP = NeuerOP;
    dest.NeuerOPAusgleichskonto_ID = NeuerOPAusgleichskonto_ID;
    dest.NeuerOPAusgleichSollBuchung = NeuerOPAusgleichSollBuchung;
    dest.NeuerOPAusgleichText = NeuerOPAusgleichText;
    dest.Mwst_Prozent = Mwst_Prozent;
    dest.Buchungstext = Buchungstext;
    dest.FixBetrag = FixBetrag;
    dest.Kostenstelle_ID = Kostenstelle_ID;
    dest.Kostentraeger_ID = Kostentraeger_ID;
    dest.Kostenart_ID = Kostenart_ID;
    dest.Profitcenter_ID = Profitcenter_ID;
    dest.UmlageNachKst_ID = UmlageNachKst_ID;
    dest.Zusatzfeld1_ID = Zusatzfeld1_ID;
    dest.Zusatzfeld2_ID = Zusatzfeld2_ID;
    dest.Spender_ID = Spender_ID;
    dest.Akonto_Mwst_Prozent = Akonto_Mwst_Prozent;
    dest.Akonto_UVA_Detail_ID = Akonto_UVA_Detail_ID;
    dest.Akonto_Mwst_SKto_ID = Akonto_Mwst_SKto_ID;
    dest.MultiProfitcenter = MultiProfitcenter;
    dest.MultiKostenstelle = MultiKostenstelle;
    dest.MultiKostentraeger = MultiKostentraeger;
    dest.MultiKostenart = MultiKostenart;
    // The currency parts are owned by each line, so the target gets copies of its own or is
    // emptied.
    dest.fBetragRec = fBetragRec ? fBetragRec->CreateCopy() : nullptr;
    dest.fSkontoRec = fSkontoRec ? fSkontoRec->CreateCopy() : nullptr;
    dest.SachkontoOP.clear();
    for (const auto& z : SachkontoOP) {
        // Sub-lines are copied recursively and hang on the target, not on the source. Sharing them
        // would leave back pointers into a line that may be gone.
        auto neu = std::make_unique<TFibuUmsatzOPH>(dest.Parent, &dest);
        z->AssignTo(*neu);
        dest.SachkontoOP.push_back(std::move(neu));
    }
}

bool TFibuUmsatzOPH::RefreshFromRec(TBaseZahlungseingangOP& rec)
{
    // Loads a line together with its sub-lines. False means that the stored assignment no longer
    // fits the open items; the fields may then be only partly filled, and the caller is expected
    // to discard the line. The record passed must really be a TZahlungseingangOP because of the
    // cast below.
    SachkontoOP.clear();
    auto& z = static_cast<TZahlungseingangOP&>(rec);
    Skonto = z.LSkonto_Primaer();
    Konto_ID = rec.fKonto_ID;
    Mwst_Prozent = Currency(rec.fMwst_Prozent);
    Kostenstelle_ID = rec.fKostenstelle_ID;
    Kostentraeger_ID = rec.fKostentraeger_ID;
    Kostenart_ID = rec.fKostenart_ID;
    Profitcenter_ID = rec.fProfitcenter_ID;
    UmlageNachKst_ID = rec.fUmlageNachKst_ID;
    Zusatzfeld1_ID = rec.fZusatzfeld1_ID;
    Zusatzfeld2_ID = rec.fZusatzfeld2_ID;
    // Must come after the account and the four cost ids are set: it clears them for anything but a
    // G/L account, keeps those that are set and fills the empty ones from the account's split.
    UpdateMultiOP();
    Spender_ID = rec.fSpender_ID;
    FixBetrag = rec.fFix_Betrag;
    OPHeader.reset();
    NeuerOP = rec.fNeuerOP;
    bool ok = true;
    // A line without an account settles an open item, which is looked up again here by account,
    // project, currency, number and date.
    if (Konto_ID == 0) {
        // The open item's account: its own, else the parent line's, else the turnover's.
        int32_t opKonto = rec.fOP_Konto_ID;
        if (opKonto == 0 && OPParent)
            opKonto = OPParent->Konto_ID;
        if (opKonto == 0 && Parent)
            opKonto = Parent->Konto_ID;
        if (opKonto == 0)
            return false;
        TOPHeader oph;
        oph.GetPB()->SetStatusFilter({4, 9});
        oph.SetKeyOP_Konto_nach_Nummer(opKonto, rec.LOP_Projekt(), rec.fWaehrung_1_ID, rec.LOP_Nummer(), rec.LOP_Datum());
        oph.GetPB()->Get(5);
        const bool gefunden = oph.GetPB()->status() == 0;
        const TbetragRec* offen = gefunden ? oph.LSummeOffen() : nullptr;
        // The item is accepted only if its open amount is still the one noted when the line was
        // stored. If 100 was open then and 40 has been paid since, 60 no longer matches and the
        // assignment is refused.
        if (gefunden && offen && offen->LBetragPrimaer() == z.LOP_OrigOffen_Primaer()) {
            SOPHeader(&oph);
        } else if (NeuerOP) {
            // The new open item, not stored yet.
            OPHeader = NeuerZahlungsOP(opKonto, rec.LOP_Nummer(), rec.LOP_Datum(), rec.fWaehrung_1_ID, Parent ? Parent->Belegart_ID : 0);
            // The text goes to the item itself only if no offsetting account is set.
            if (rec.fNeuerOPAusglkonto_ID == 0)
                OPHeader->SMahnlisteText(rec.LNeuerOPAusglText());
        } else {
            // Settled or changed since the assignment was stored.
            ok = false;
        }
    }
    NeuerOPAusgleichskonto_ID = rec.fNeuerOPAusglkonto_ID;
    // These values belong to a new item alone, so they are zeroed first and read only in that
    // case.
    Akonto_Mwst_Prozent = Currency();
    Akonto_UVA_Detail_ID = Akonto_Mwst_SKto_ID = 0;
    if (NeuerOP) {
        Akonto_Mwst_Prozent = Currency(rec.fAkonto_Mwst_Prozent);
        Akonto_UVA_Detail_ID = rec.fAkonto_UVA_Detail_ID;
        Akonto_Mwst_SKto_ID = rec.fAkonto_Mwst_SKto_ID;
    }
    NeuerOPAusgleichSollBuchung = rec.fNeuerOPAusglSoll;
    NeuerOPAusgleichText = rec.LNeuerOPAusglText();
    Buchungstext = rec.LBuchungstext();
    Betrag = z.LBetrag_Primaer();
    // Parts from an earlier load must go first, as alsRec would otherwise scale them to the new
    // amount.
    fBetragRec.reset();
    fSkontoRec.reset();
    // A sub-line on an item of another currency than the turnover's keeps the parts it was stored
    // with; so does a turnover's item stored with parts of its own (not one amount in all three).
    const bool eigeneTeile = OPParent || (Konto_ID == 0
                                                  && (Currency(rec.fBetrag_Euro) != Currency(rec.fBetrag) || Currency(rec.fBetrag_Fremd) != Currency(rec.fBetrag)));
    // Keeping the stored parts preserves the rate of that time. Without them alsRec would convert
    // the amount again for the turnover's date.
    if (eigeneTeile && Parent && rec.fWaehrung_1_ID != 0 && int32_t(rec.fWaehrung_1_ID) != Parent->Waehrung_ID) {
        fBetragRec = TbetragRec::CreateFromRecord(rec, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        fSkontoRec = TbetragRec::CreateFromRecord(rec, QStringLiteral("Waehrung"), QStringLiteral("Skonto"));
    }
    // Checked only here, so a refused line still has its own fields filled, but no sub-lines.
    if (!ok)
        return false;
    TZahlungseingangOP sub;
    sub.GetPB()->SetStatusFilter({4, 9});
    std::vector<int32_t> ids;
    // Walks through all records and picks those that name this one as their parent. The ids are
    // collected first because loading a sub-line reads the same table again and descends into its
    // own sub-lines.
    for (sub.GetPB()->First(); sub.GetPB()->status() == 0; sub.GetPB()->Next())
        if (int32_t(sub.fZahlungseingangOP_ID) == int32_t(rec.fID))
            ids.push_back(sub.fID);
    for (int32_t id : ids) {
        TZahlungseingangOP s;
        if (!OPLiesID(s, id))
            continue;
        auto zeile = std::make_unique<TFibuUmsatzOPH>(Parent, this);
        // One sub-line that no longer fits fails the whole line, since a partial split would not
        // add up. A record that has vanished in the meantime is merely skipped above.
        if (!zeile->RefreshFromRec(s)) {
            SachkontoOP.clear();
            return false;
        }
        SachkontoOP.push_back(std::move(zeile));
    }
    return true;
}

void TFibuUmsatzOPH::RestoreToRec(TBaseZahlungseingangOP& rec, int sortierung) const
{
    rec.fSortierung = sortierung;
    // The currency of the open item goes before the turnover's, because the item is looked up by
    // it on the next load.
    const int32_t weh = OPHeader ? int32_t(OPHeader->fWaehrung_ID) : (Parent ? Parent->Waehrung_ID : 0);
    rec.fWaehrung_1_ID = weh;
    rec.SWaehrung_Auto_Nr(aeNicht);
    // The same amount in all three fields is the stored sign for a line without currency parts of
    // its own; RefreshFromRec tests for exactly that. Lines with parts overwrite the fields just
    // below.
    rec.fBetrag = rec.fBetrag_Euro = rec.fBetrag_Fremd = Betrag;
    rec.fSkonto = rec.fSkonto_Euro = rec.fSkonto_Fremd = Skonto;
    if (fBetragRec) {
        // Payment and discount share the record's one currency.
        Betrag_Rec().SaveToRecord(rec, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        Skonto_Rec().SaveToRecord(rec, QStringLiteral("Waehrung"), QStringLiteral("Skonto"));
    }
    rec.fKonto_ID = Konto_ID;
    rec.fMwst_Prozent = Mwst_Prozent;
    rec.fKostenstelle_ID = Kostenstelle_ID;
    rec.fKostentraeger_ID = Kostentraeger_ID;
    rec.fKostenart_ID = Kostenart_ID;
    rec.fProfitcenter_ID = Profitcenter_ID;
    rec.fUmlageNachKst_ID = UmlageNachKst_ID;
    rec.fZusatzfeld1_ID = Zusatzfeld1_ID;
    rec.fZusatzfeld2_ID = Zusatzfeld2_ID;
    // A donor left over from an earlier account choice is not stored once the account is no
    // donation account.
    rec.fSpender_ID = Spender_ID != 0 && istSpendenkonto(Konto_ID) ? Spender_ID : 0;
    rec.fOP_Konto_ID = 0;
    // A turnover of the stored type "V" never keeps the fixed mark on its lines.
    rec.fFix_Betrag = FixBetrag && !(Parent && Parent->GespeicherterTyp == QStringLiteral("V"));
    if (OPHeader) {
        const int32_t opKonto = OPHeader->fKonto_ID;
        const int32_t umsatzKonto = Parent ? Parent->Konto_ID : 0;
        const int32_t elternKonto = OPParent ? OPParent->Konto_ID : 0;
        // The item's account is stored only where RefreshFromRec could not derive it. With the
        // turnover on account 10 and the item on 20, 20 is written. If a parent line is on 20 too,
        // the field stays 0 and the load takes 20 from the parent. The order here must match the
        // fallback order there.
        if ((Konto_ID == 0 && umsatzKonto == 0 && elternKonto == 0) || (elternKonto == 0 && umsatzKonto != opKonto)
            || (elternKonto != 0 && elternKonto != opKonto))
            rec.fOP_Konto_ID = opKonto;
        rec.SOP_Nummer(OPHeader->LOP_Nummer());
        rec.SOP_Datum(OPHeader->LOP_Datum());
        rec.SOP_Projekt(OPHeader->LProjektnummer());
        // A new item has no open amount yet, so 0 is noted. For an existing one this is the amount
        // that the next load compares with.
        const TbetragRec* offen = NeuerOP ? nullptr : OPHeader->LSummeOffen();
        const Currency o = offen ? offen->LBetragPrimaer() : Currency();
        rec.fOP_OrigOffen = rec.fOP_OrigOffen_Euro = rec.fOP_OrigOffen_Fremd = o;
        // The separate parts are written only if the open amount is in the line's currency;
        // otherwise the primary amount stays in all three fields.
        if (fBetragRec && offen && offen->LWaehrungPrimaer() && offen->LWaehrungPrimaer()->ID == WaehrungID()) {
            rec.fOP_OrigOffen = offen->InternBetragPri();
            rec.fOP_OrigOffen_Euro = offen->InternBetragEuro();
            rec.fOP_OrigOffen_Fremd = offen->InternBetragF();
        }
    } else {
        // The record may hold an item from an earlier save, so its key fields are emptied
        // explicitly.
        rec.SOP_Nummer(QString());
        rec.SOP_Datum(TDateTime());
        rec.SOP_Projekt(QString());
        rec.fOP_OrigOffen = rec.fOP_OrigOffen_Euro = rec.fOP_OrigOffen_Fremd = Currency();
    }
    rec.fNeuerOPAusglkonto_ID = NeuerOPAusgleichskonto_ID;
    rec.fNeuerOP = NeuerOP;
    rec.fAkonto_UVA_Detail_ID = Akonto_UVA_Detail_ID;
    rec.fAkonto_Mwst_SKto_ID = Akonto_Mwst_SKto_ID;
    rec.fAkonto_Mwst_Prozent = Akonto_Mwst_Prozent;
    rec.fNeuerOPAusglSoll = NeuerOPAusgleichSollBuchung;
    rec.SNeuerOPAusglText(NeuerOPAusgleichText);
    rec.SBuchungstext(Buchungstext);
}

namespace {

template <class R>
QString codeName(int32_t id)
{
    // Gives an empty text for 0 or a missing record, which keeps such values out of the choice
    // lists.
    R r;
    if (id == 0 || !OPLiesID(r, id))
        return QString();
    return r.LCode().trimmed() + u' ' + r.LBezeichnung().trimmed();
}

// One cost dimension: a value of the split is taken while nothing differs; a differing row
// empties the dimension and lists both values for the user's choice.
template <class R>
void dimensionAusZeile(int32_t& wert, QString& auswahl, int32_t zeilenWert, bool erste)
{
    // Rows with 5 and 5 give the value 5. Rows with 5 and 7 give 0 and a list of both, and a third
    // row with 7 adds nothing because its text is already listed. The first row must be taken
    // unconditionally, as the starting 0 would otherwise look like a differing value.
    if (erste || wert == zeilenWert) {
        wert = zeilenWert;
        return;
    }
    QStringList liste = auswahl.isEmpty() ? QStringList() : auswahl.split(QStringLiteral("\r\n"));
    for (int32_t id : {wert, zeilenWert})
        if (const QString t = codeName<R>(id); !t.isEmpty() && !liste.contains(t))
            liste << t;
    auswahl = liste.join(QStringLiteral("\r\n"));
    wert = 0;
}

} // namespace

void TFibuUmsatzOPH::UpdateMultiOP()
{
    // Which dimensions are already set is noted before the loop, because the loop writes to the
    // same fields. Tested later, the first row's value would look like a choice already made.
    // Values filled by one call likewise count as set in the next.
    const bool pcFest = Profitcenter_ID != 0, kstFest = Kostenstelle_ID != 0, ktrFest = Kostentraeger_ID != 0,
               kartFest = Kostenart_ID != 0;
    TKonto k;
    TSachkonto sk;
    if (Konto_ID == 0 || !OPLiesID(k, Konto_ID) || k.LKontoart_Nr() != kaSachkonto || !OPLiesID(sk, k.fSachkonto_ID)) {
        // A personal line or one without account books no costs.
        Profitcenter_ID = Kostenstelle_ID = Kostentraeger_ID = Kostenart_ID = 0;
        MultiProfitcenter.clear();
        MultiKostenstelle.clear();
        MultiKostentraeger.clear();
        MultiKostenart.clear();
        return;
    }
    // Only open dimensions lose their list; one with a chosen value keeps the alternatives it was
    // chosen from.
    if (!pcFest)
        MultiProfitcenter.clear();
    if (!kstFest)
        MultiKostenstelle.clear();
    if (!ktrFest)
        MultiKostentraeger.clear();
    if (!kartFest)
        MultiKostenart.clear();
    TBaseSachkontoKst v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeySachkonto(sk.fID, 0);
    bool erste = true;
    // The records come in key order by G/L account, so the loop ends at the first row of another
    // account. An account without a split leaves open dimensions at 0.
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && int32_t(v.fSachkonto_ID) == int32_t(sk.fID); v.GetPB()->Next()) {
        if (!pcFest)
            dimensionAusZeile<TBaseProfitcenter>(Profitcenter_ID, MultiProfitcenter, v.fProfitcenter_ID, erste);
        if (!kstFest)
            dimensionAusZeile<TBaseKostenstelle>(Kostenstelle_ID, MultiKostenstelle, v.fKostenstelle_ID, erste);
        if (!ktrFest)
            dimensionAusZeile<TBaseKostentraeger>(Kostentraeger_ID, MultiKostentraeger, v.fKostentraeger_ID, erste);
        if (!kartFest)
            dimensionAusZeile<TBaseKostenart>(Kostenart_ID, MultiKostenart, v.fKostenart_ID, erste);
        erste = false;
    }
}

// ---------------------------------------------------------------- candidates

TSortedPersKtoItem* TSortedPersKtoList::Find(const QString& nr)
{
    // The number must match exactly, including blanks and case. The pointer leads into the list,
    // so after SortMe it may show another account.
    for (auto& i : items)
        if (i.PersKto == nr)
            return &i;
    return nullptr;
}

TSortedPersKtoItem& TSortedPersKtoList::GetOrCrateItemByPersKtoNr(const QString& nr)
{
    if (TSortedPersKtoItem* i = Find(nr))
        return *i;
    // A new entry carries only its number; points and balance start at the defaults of the item
    // type.
    items.push_back({});
    items.back().PersKto = nr;
    return items.back();
}

void TSortedPersKtoList::SortMe(Currency betrag)
{
    std::stable_sort(items.begin(), items.end(), [betrag](const TSortedPersKtoItem& a, const TSortedPersKtoItem& b) {
        // More points come first; only equal points are decided by the balance nearest to the
        // amount. For 100, a balance of 90 is 10 away and goes before one of 130, which is 30
        // away. Entries equal in both keep their order.
        if (a.Punkte != b.Punkte)
            return a.Punkte > b.Punkte;
        return absolut(a.OffenerSaldo - betrag) < absolut(b.OffenerSaldo - betrag);
    });
}

// ---------------------------------------------------------------- turnover

TFibuUmsatz::TFibuUmsatz(TZahlungseingangMgr* parent) : Parent(parent) { }
TFibuUmsatz::~TFibuUmsatz() = default;

std::unique_ptr<TbetragRec> TFibuUmsatz::BetragRec() const
{
    TWaehrung* w = Waehrung_ID != 0 ? WehForBetragRec(Waehrung_ID) : nullptr;
    // Callers must expect null for a turnover without a known currency.
    if (!w)
        return nullptr;
    const TWaehrungDaten d = w->Daten();
    return std::make_unique<TbetragRec>(&d, Betrag, Betrag, Betrag, aeNicht);
}

TFibuUmsatzOPH& TFibuUmsatz::NeueZeile()
{
    // The list owns the line. Its address stays good while the list grows, since the list holds
    // pointers, and ends when the line is removed.
    OPHeaderList.push_back(std::make_unique<TFibuUmsatzOPH>(this, nullptr));
    return *OPHeaderList.back();
}

int TFibuUmsatz::KontoArtNachBetrag(bool* nurVorzeichen) const
{
    // Cleared at the start so that each early return leaves it defined; it becomes true only when
    // nothing but the sign decided.
    if (nurVorzeichen)
        *nurVorzeichen = false;
    if (Hausbank_ID != 0) {
        TBaseHausbank hb;
        if (OPLiesID(hb, Hausbank_ID)) {
            // A house bank can carry the word KUNDEN or LIEFERANTEN in its IBAN field. That fixes
            // the account type for all its turnovers, ahead of the override and of an assigned
            // account.
            const QString iban = hb.LIBAN().trimmed().toUpper();
            if (iban == QStringLiteral("KUNDEN"))
                return kaKundenkonto;
            if (iban == QStringLiteral("LIEFERANTEN"))
                return kaLieferantenkonto;
        }
    }
    if (OverrideKontoart != kKeineKontoart)
        return OverrideKontoart;
    if (Konto_ID != 0) {
        TBaseKonto k;
        if (OPLiesID(k, Konto_ID))
            return int(k.LKontoart_Nr());
    }
    if (nurVorzeichen)
        *nurVorzeichen = true;
    // Money paid out points to a vendor, money received to a customer; an amount of zero counts as
    // customer.
    return Betrag < Currency() ? kaLieferantenkonto : kaKundenkonto;
}

Currency TFibuUmsatz::SachkontoSumme() const
{
    Currency s;
    // Open item lines do not count, and fixed lines count only for the stored type "V". G/L lines
    // of 30 and a fixed 20 give 30, or 50 for that type.
    for (const auto& z : OPHeaderList)
        if (z->Konto_ID != 0 && (!z->FixBetrag || GespeicherterTyp == QStringLiteral("V")))
            s += z->Betrag;
    return s;
}

bool TFibuUmsatz::IstMitFremdwaehrung() const
{
    // Without a known home currency or a turnover currency the answer is false.
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    if (Waehrung_ID == 0 || !inland || Waehrung_ID == inland->ID)
        return false;
    TBaseWaehrung w;
    // Two currencies that both carry the EU mark do not count as foreign to each other.
    return !(inland->EU_Waehrung && OPLiesID(w, Waehrung_ID) && w.fEU_Waehrung);
}

void TFibuUmsatz::OPHeaderListOptimieren()
{
    // Drops lines that name neither an account nor an open item, and lines of amount zero. In a
    // turnover that is itself zero the zero lines stay, or nothing of its assignment would remain.
    // References to dropped lines end here.
    std::erase_if(OPHeaderList, [this](const std::unique_ptr<TFibuUmsatzOPH>& z) {
        const bool ohneKonto = z->Konto_ID == 0 && z->OPKonto_ID() == 0;
        return ohneKonto || (z->Betrag == Currency() && Betrag != Currency());
    });
}

void TFibuUmsatz::AssignTo(TFibuUmsatz& dest) const
{
    dest.OPHeaderList.clear();
    for (const auto& z : OPHeaderList) {
        auto neu = std::make_unique<TFibuUmsatzOPH>(&dest, nullptr);
        z->AssignTo(*neu);
        dest.OPHeaderList.push_back(std::move(neu));
    }
    // The manager of the source decides. From a template only the design is taken over, so the
    // target keeps its own bank data, currency and stored id.
    const bool vorlage = Parent && Parent->IstVorlage;
    if (!vorlage) {
        dest.KundenListe.items.clear();
        for (const auto& k : KundenListe.items) {
            TSortedPersKtoItem kopie = k;
            // The candidates are copied without these points; the other values of each entry are
            // kept.
            kopie.KSPunkte = 0;
            dest.KundenListe.items.push_back(kopie);
        }
        dest.Waehrung_ID = Waehrung_ID;
        dest.Belegart_ID = Belegart_ID;
        dest.Hausbank_ID = Hausbank_ID;
        dest.Dateiname = Dateiname;
        dest.UniqueFileIdent = UniqueFileIdent;
        // Both turnovers now name the same stored record. A caller that wants a separate turnover
        // must reset this id, as Aufteilen does.
        dest.DB_ID = DB_ID;
    }
    dest.Buchungstext = Buchungstext;
    dest.Zahlungsverkehr_ID = Zahlungsverkehr_ID;
    dest.Konto_ID = Konto_ID;
    dest.OrigVorlage_ID = OrigVorlage_ID;
    dest.Status = Status;
    dest.SplitEinzelnBuchen = SplitEinzelnBuchen;
    dest.KursFuerFW = KursFuerFW;
    // Copies just the base class part, the data of the statement line itself; the members of this
    // class are handled one by one above.
    if (!vorlage)
        static_cast<TEdifactUmsatz&>(dest) = static_cast<const TEdifactUmsatz&>(*this);
}

TFibuUmsatz* TFibuUmsatz::Aufteilen(Currency betragNeu)
{
    // Splitting needs the turnover to be in its manager's result list, because the new part is
    // placed there.
    Assert(Parent != nullptr, QStringLiteral("Umsatz ohne Verwaltung"));
    auto& liste = Parent->ResultList().items;
    const auto pos = std::find_if(liste.begin(), liste.end(), [this](const auto& p) { return p.get() == this; });
    Assert(pos != liste.end(), QStringLiteral("Umsatz nicht in seiner Verwaltung"));
    auto neu = std::make_unique<TFibuUmsatz>(Parent);
    AssignTo(*neu);
    // The new part is not stored yet; it joins this one's statement when the list is stored.
    neu->DB_ID = 0;
    neu->Betrag = betragNeu;
    // Splitting 30 off a turnover of 100 leaves 70 here and 30 in the new part, so the total of
    // the statement does not change.
    Betrag = Betrag - betragNeu;
    for (TFibuUmsatz* u : {this, neu.get()}) {
        // The old assignment was made for the undivided amount and fits neither part, so both go
        // back to be evaluated anew.
        u->Konto_ID = 0;
        u->OPHeaderList.clear();
        u->KundenListe.items.clear();
        u->Status = fusUnknown;
    }
    // The plain pointer is taken before the list becomes the owner. The new part stands directly
    // behind this one, and the caller must not delete it.
    TFibuUmsatz* r = neu.get();
    liste.insert(pos + 1, std::move(neu));
    return r;
}

void TFibuUmsatz::RefreshFromRec(TZahlungseingang& rec)
{
    DB_ID = rec.fID;
    Hausbank_ID = rec.fHausbank_ID;
    if (Hausbank_ID != 0) {
        TBaseHausbank hb;
        // The document type is not stored with the turnover but comes from the house bank, so it
        // must be read before the lines: a new open item takes it over.
        if (OPLiesID(hb, Hausbank_ID))
            Belegart_ID = hb.fZE_Belegart_ID;
    }
    Adresse = rec.LAdresse();
    BankKtonr = rec.LBankKtonr();
    BLZ = rec.LBLZ();
    Ist_IBAN_BIC = rec.fIst_IBAN_BIC;
    Eigene_BankKtonr = rec.LEigene_BankKtonr();
    Eigene_BLZ = rec.LEigene_BLZ();
    Eigene_Ist_IBAN_BIC = rec.fEigene_Ist_IBAN_BIC;
    Kundendaten = rec.LKundendaten();
    ExterneUID = rec.LExterneUID();
    LIN_Datum = rec.LBuchDatum();
    Betrag = Currency(rec.fBetrag);
    Waehrung_ID = rec.fWaehrung_ID;
    Waehrung_Bez.clear();
    if (TBaseWaehrung* w = rec.LWaehrung())
        Waehrung_Bez = w->LBezeichnung().trimmed();
    FW_Betrag = Currency(rec.fFW_Betrag);
    F_Waehrung_Bez.clear();
    if (TBaseWaehrung* w = rec.LF_Waehrung())
        F_Waehrung_Bez = w->LBezeichnung().trimmed();
    Belegnummer = rec.LBelegnummer_asInteger();
    GespeicherterTyp.clear();
    const QString typ = rec.LUmsatzType();
    // "S" becomes type 1, anything else type 0. A type other than "U", such as "V", is also kept
    // as text so that RestoreToRec can write it back unchanged.
    if (typ == QStringLiteral("S")) {
        UmsatzType = 1;
    } else {
        UmsatzType = 0;
        if (!typ.isEmpty() && typ != QStringLiteral("U"))
            GespeicherterTyp = typ;
    }
    Status = TFibuUmsatzStatus(int32_t(rec.fStatus));
    Dateiname = rec.LDateiname();
    UniqueFileIdent = rec.fUniqueFileIdent;
    Verwendungszweck = rec.LVerwendungszweck();
    // The text is cut at the first null character, so that padding from the record does not get
    // into comparisons and displays.
    if (const int nul = Verwendungszweck.indexOf(QChar(0)); nul >= 0)
        Verwendungszweck.truncate(nul);
    Buchungstext = rec.LBuchungstext();
    Konto_ID = rec.fKonto_ID;
    Zahlungsverkehr_ID = rec.fZahlungsverkehr_ID;
    // A reference to a payment that no longer exists is dropped. This has to happen before the
    // next check, which takes the status back when its payment is missing.
    if (Zahlungsverkehr_ID != 0 && !rec.LZahlungsverkehr())
        Zahlungsverkehr_ID = 0;
    if (Status == fusZahlungsverkehr && Zahlungsverkehr_ID == 0)
        Status = fusUnknown;
    OrigVorlage_ID = rec.fVorlage_ID;

    OPHeaderList.clear();
    std::vector<int32_t> ids;
    TZahlungseingangOP z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Starts at the lowest possible sort number, so that lines with a negative one are found too.
    // The lines come back in the order in which they were sorted.
    z.SetKeyZahlungseingangIDSortierungID(rec.fID, INT32_MIN, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungseingang_ID) == int32_t(rec.fID); z.GetPB()->Next())
        if (z.fZahlungseingangOP_ID == 0)
            ids.push_back(z.fID);
    for (int32_t id : ids) {
        TZahlungseingangOP zeileRec;
        if (!OPLiesID(zeileRec, id))
            continue;
        TFibuUmsatzOPH& zeile = NeueZeile();
        if (!zeile.RefreshFromRec(zeileRec)) {
            // The stored design no longer fits: the evaluation starts again. A turnover to be
            // removed without posting keeps its status; one posted by hand has settled the very
            // items its design named, and evaluated again it would be posted a second time.
            OPHeaderList.clear();
            if (Status != fusManuellVerbucht && Status != FusLoeschen)
                Status = fusUnknown;
            break;
        }
    }
    SplitEinzelnBuchen = rec.fSplitEinzelnBuchen;
    if (rec.fHatSaldoVortrag)
        SaldoVortrag = Currency(rec.fSaldoVortrag);
    else
        SaldoVortrag.reset();
}

void TFibuUmsatz::RestoreToRec(TZahlungseingang& rec) const
{
    // Writes the turnover's own fields only; its lines are written to their records by
    // TFibuUmsatzOPH::RestoreToRec.
    rec.fHausbank_ID = Hausbank_ID;
    rec.SAdresse(Adresse);
    rec.SBankKtonr(BankKtonr);
    rec.SBLZ(BLZ);
    rec.fIst_IBAN_BIC = Ist_IBAN_BIC;
    rec.SEigene_BankKtonr(Eigene_BankKtonr);
    rec.SEigene_BLZ(Eigene_BLZ);
    rec.fEigene_Ist_IBAN_BIC = Eigene_Ist_IBAN_BIC;
    rec.SKundendaten(Kundendaten);
    rec.SExterneUID(ExterneUID);
    rec.SBuchDatum(LIN_Datum);
    rec.fBetrag = Betrag;
    // An unknown currency does not overwrite the one already in the record.
    if (Waehrung_ID != 0)
        rec.fWaehrung_ID = Waehrung_ID;
    // The foreign amount is stored only if its currency code leads to a currency; otherwise both
    // fields become zero, since an amount without a currency means nothing.
    int32_t fremd = 0;
    if (!F_Waehrung_Bez.isEmpty())
        fremd = TZahlungseingangMgr::WaehrungNachCode(F_Waehrung_Bez);
    rec.fFW_Betrag = fremd != 0 ? FW_Betrag : Currency();
    rec.fF_Waehrung_ID = fremd;
    rec.SBelegnummer_asInteger(Belegnummer);
    rec.SUmsatzType(!GespeicherterTyp.isEmpty() ? GespeicherterTyp : (UmsatzType == 1 ? QStringLiteral("S") : QStringLiteral("U")));
    rec.fStatus = int32_t(Status);
    rec.SDateiname(Dateiname);
    rec.fUniqueFileIdent = UniqueFileIdent;
    rec.SVerwendungszweck(Verwendungszweck);
    rec.SBuchungstext(Buchungstext);
    rec.fKonto_ID = Konto_ID;
    rec.fZahlungsverkehr_ID = Zahlungsverkehr_ID;
    TBaseZahlungseingang vorlage;
    // The template may have been deleted since it was used, so its id is stored only if the record
    // can still be read.
    rec.fVorlage_ID = OPLiesID(vorlage, OrigVorlage_ID) ? OrigVorlage_ID : 0;
    rec.fSplitEinzelnBuchen = SplitEinzelnBuchen;
    rec.fHatSaldoVortrag = SaldoVortrag.has_value();
    rec.fSaldoVortrag = SaldoVortrag.value_or(Currency());
}

void TFibuUmsatz::DeleteMeFromDB()
{
    if (DB_ID == 0)
        return;
    RunInTransaction([&] {
        // A record that is already gone is no error; the turnover just forgets its id afterwards.
        TZahlungseingang rec;
        if (OPLiesID(rec, DB_ID))
            rec.GetPB()->Remove();
    });
    // Cleared after the transaction has returned, so a second call does nothing.
    DB_ID = 0;
}

// ---------------------------------------------------------------- list

int TFibuUmsatzList::CountInvalid() const
{
    return int(std::count_if(items.begin(), items.end(), [](const auto& u) { return FibuUmsatzStatusUngueltig(u->Status); }));
}

int TFibuUmsatzList::CountNotOK() const
{
    return int(std::count_if(items.begin(), items.end(), [](const auto& u) { return FibuUmsatzStatusNichtOK(u->Status); }));
}

TFibuUmsatz* TFibuUmsatzList::GetItemNotOK(int i) const
{
    for (const auto& u : items)
        if (FibuUmsatzStatusNichtOK(u->Status) && i-- == 0)
            return u.get();
    return nullptr;
}

int TFibuUmsatzList::IndexOf(const TFibuUmsatz* u) const
{
    // Looks for the same object, not for equal content, and gives -1 if it is not in the list.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == u)
            return int(i);
    return -1;
}
