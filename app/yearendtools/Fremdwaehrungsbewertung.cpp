/*
 * Values open items and G/L accounts kept in foreign currencies at the rates of a key date and
 * posts the differences against an exchange-difference account. Start works in two phases: it
 * first computes all differences and collects missing rates and accounts, then posts through
 * Buchen, which writes one voucher per difference in its own transaction. sachkontenBewerten
 * belongs to the first phase and hands its results over in fSachkontoPosten and fFehlendeKurse.
 * The voucher type, Belegnummer, Belegdatum and the account choices have to be set before Start.
 * Throughout, an amount has a transaction part, which the valuation keeps, and book and euro
 * parts, which it recomputes.
 */
#include "app/yearendtools/Fremdwaehrungsbewertung.h"

#include "app/settlement/OPBerechnungItem.h"

#include "base/forms/WaitProxy.h"
#include "platform/WaitIndicator.h"
#include "base/utils/DivUtils.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QScopeGuard>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// Null while no client is loaded or the currency is not set up. Start refuses to run in that case,
// so neuBewerten can rely on both pointers.
const TWaehrungDaten* primaer() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
const TWaehrungDaten* sekundaer() { return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr; }

// ID 0, meaning no currency given, counts as home currency too, so such items are left out of the
// valuation.
bool istHauswaehrung(int32_t id)
{
    const TWaehrungDaten* p = primaer();
    const TWaehrungDaten* s = sekundaer();
    return id == 0 || (p && p->ID == id) || (s && s->ID == id);
}

// A currency of the client's database, with its dated rates; none for a missing record.
std::unique_ptr<TWaehrung> waehrung(int32_t id)
{
    auto w = std::make_unique<TWaehrung>();
    return LiesID(*w, id) ? std::move(w) : nullptr;
}

Currency betragVon(Currency c) { return c < Currency() ? -c : c; }

// Positive; zero counts as negative.
bool positiv(Currency c) { return c > Currency(); }

// The flag picks the buying or the selling conversion; the result is rounded to two decimals
// before it enters any difference.
Currency umrechnen(Currency betrag, const TWaehrungDaten* von, const TWaehrungDaten* nach, bool ankauf, double kurs)
{
    const Currency c = ankauf ? WaehrungUmrechnenAnkaufMitKurs(betrag, von, nach, kurs) : WaehrungUmrechnenVerkaufMitKurs(betrag, von, nach, kurs);
    return RoundExtC(c, 2);
}

// The amount b at the rate: book and euro parts recomputed from its transaction part.
void neuBewerten(TbetragRec& b, const TWaehrungDaten* w, bool ankauf, double kurs)
{
    // Both parts start from the unchanged transaction part, not from each other, so the rounding
    // of one does not carry into the other.
    b.SetInternBetragPri(umrechnen(b.LBetragPrimaer(), w, primaer(), ankauf, kurs));
    b.SetInternBetragEuro(umrechnen(b.LBetragPrimaer(), w, sekundaer(), ankauf, kurs));
}

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

namespace Fremdwaehrungsbewertung {

// Returns 0 when the currency or a rate for the date is missing; callers must treat 0 as "no rate"
// and not calculate with it.
double KursAm(int32_t waehrungID, TDateTime stichtag, bool ankauf)
{
    auto w = waehrung(waehrungID);
    if (!w)
        return 0;
    const TWaehrungKurs* k = w->KursNachDatum(stichtag);
    if (!k)
        return 0;
    return ankauf ? k->LAnkaufskursGerechnet() : k->LVerkaufskursGerechnet();
}

} // namespace Fremdwaehrungsbewertung

// One difference the run posts: for an open item or for a G/L account in one currency.
struct TFremdwaehrungsbewertungMgr::Posten {
    // Exactly one of the two IDs is set, the other stays 0. The amount is the new value minus the
    // present one, so a positive value raises the balance.
    int32_t opID = 0;
    int32_t kontoID = 0;
    TbetragRec d;
};

TFremdwaehrungsbewertungMgr::TFremdwaehrungsbewertungMgr() = default;
TFremdwaehrungsbewertungMgr::~TFremdwaehrungsbewertungMgr() = default;

// Keeps its own record, read again by ID, so the caller's object may go away. Null or a failed
// read leaves the member empty, which Start reports as a missing voucher type.
void TFremdwaehrungsbewertungMgr::SBelegart(const TBaseBelegart* art)
{
    fBelegart.reset();
    if (!art)
        return;
    fBelegart = std::make_unique<TBaseBelegart>();
    if (!LiesID(*fBelegart, art->fID))
        fBelegart.reset();
}

// Works like SBelegart: an own copy read by ID, empty when nothing was found.
void TFremdwaehrungsbewertungMgr::SKonto(const TBaseKonto* konto)
{
    fKonto.reset();
    if (!konto)
        return;
    fKonto = std::make_unique<TBaseKonto>();
    fKonto->GetPB()->SetStatusFilter({4, 9});
    fKonto->SetKeyKonto_ID(konto->fID);
    fKonto->GetPB()->Curr();
    if (fKonto->GetPB()->status() != 0)
        fKonto.reset();
}

// Looks for the contra account in two steps: first the one of the customer's or vendor's area,
// then the one chosen in the dialog. G/L accounts go straight to the second step. Returns 0 if
// neither exists, which callers must check.
int32_t TFremdwaehrungsbewertungMgr::kursdiffKonto(TKonto& konto)
{
    if (konto.LKontoart_Nr() != kaSachkonto) {
        int32_t bereich = 0;
        if (konto.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyAdresseID(konto.fKunde_Adresse_ID);
            k.GetPB()->Curr();
            bereich = k.GetPB()->status() == 0 ? int32_t(k.fBereich_ID) : 0;
        } else {
            TBaseLieferant l;
            l.GetPB()->SetStatusFilter({4, 9});
            l.SetKeyAdresseID(konto.fLieferant_Adresse_ID);
            l.GetPB()->Curr();
            bereich = l.GetPB()->status() == 0 ? int32_t(l.fBereich_ID) : 0;
        }
        TBaseBereich b;
        // The area stores the ID of a G/L account record, but postings need the ID of the general
        // account record, hence the second lookup. If it fails, the dialog's account is used.
        if (LiesID(b, bereich) && b.fKursdiffkonto_ID != 0) {
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyRSachkonto(b.fKursdiffkonto_ID);
            k.GetPB()->Curr();
            if (k.GetPB()->status() == 0)
                return k.fID;
        }
    }
    return fKonto ? int32_t(fKonto->fID) : 0;
}

void TFremdwaehrungsbewertungMgr::Start()
{
    fProtokoll.clear();
    fBuchungen = 0;
    if (!fBelegart)
        throw EValidationViolation(QStringLiteral("Belegart darf nicht leer sein!"));
    if (Belegnummer.trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Belegnummer darf nicht leer sein!"));
    // Required up front only for G/L accounts. Customers and vendors may get theirs from the area,
    // so for them it is checked item by item below.
    if (FuerSachkonten && !fKonto)
        throw EValidationViolation(QStringLiteral("Konto darf nicht leer sein!"));
    if (!primaer() || !sekundaer())
        throw Exception(QStringLiteral("Die Währungen des Mandanten sind nicht eingerichtet."));
    // Also read by sachkontenBewerten, so it must be set before that call.
    fBuchungsjahr = TBuchungsjahr::CreateByDate(Belegdatum);
    if (!fBuchungsjahr)
        throw EValidationViolation(QStringLiteral("Datum muss inerhalb eines Buchungsjahres liegen!"));

    OPListeDatum = Belegdatum;
    // OPListeDatum is global; the guard clears it on every way out, exceptions included, so that
    // later code does not keep working with this run's date.
    const auto zurueck = qScopeGuard([] { OPListeDatum = TDateTime(); });
    TWaitScope warten;

    // First every difference is computed without a write: a missing rate or contra account
    // refuses the whole run, so no half-valued books are left behind.
    std::vector<Posten> posten;
    // Only IDs are gathered here; the loop below loads each item into a fresh record.
    std::vector<int32_t> alleOPs;
    {
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next())
            alleOPs.push_back(op.fID);
    }
    // Sets, so each currency or account is named once and in sorted order, however many items it
    // affects.
    std::set<QString> ohneKurs;
    std::set<QString> ohneKonto;
    // Currencies are loaded once per ID, since many items usually share a few of them.
    std::map<int32_t, std::unique_ptr<TWaehrung>> waehrungen;
    const auto waehrungVon = [&](int32_t id) -> TWaehrung* {
        auto& w = waehrungen[id];
        if (!w)
            w = waehrung(id);
        return w.get();
    };
    // A missing rate is noted and the loop goes on, so the user sees all missing currencies in one
    // message and not one per attempt.
    const auto kurs = [&](TWaehrung* w, bool ankauf) {
        const TWaehrungKurs* k = w->KursNachDatum(Belegdatum);
        const double r = !k ? 0.0 : ankauf ? k->LAnkaufskursGerechnet() : k->LVerkaufskursGerechnet();
        if (r <= 0)
            ohneKurs.insert(w->LBezeichnung().trimmed());
        return r;
    };

    WaitInit(0, int32_t(alleOPs.size()), QStringLiteral("Bitte Warten..."));
    int32_t pos = 0;
    std::vector<int32_t> nurRest;
    for (const int32_t id : alleOPs) {
        WaitInfoLazy(++pos, QStringLiteral("Bitte Warten..."));
        TOPHeader op;
        if (!OPLiesID(op, id) || istHauswaehrung(op.fWaehrung_ID))
            continue;
        TWaehrung* w = waehrungVon(op.fWaehrung_ID);
        if (!w || w->fEU_Waehrung)
            continue;
        const bool kunde = op.LKontoart_Nr() == kaKundenkonto;
        const bool lieferant = op.LKontoart_Nr() == kaLieferantenkonto;
        // Items on accounts of any other kind are skipped, whatever the options say.
        if ((kunde && !FuerKunden) || (lieferant && !FuerLieferanten) || (!kunde && !lieferant))
            continue;
        TbetragRec e(*op.LSummeEntstehung());
        const TbetragRec o(*op.LSummeOffenAm());
        // When the open amount has the opposite sign of the origin, the origin is no measure for
        // it. With an origin of 100.00 and -20.00 open after an overpayment, the open amount
        // itself becomes the historical value.
        if (o.LBetragPrimaer() != Currency() && positiv(e.LBetragPrimaer()) != positiv(o.LBetragPrimaer()))
            e = o;
        if (o.CompareAllZero())
            continue;
        // An origin of at most 0.05 is too small to scale from: the division below would blow up
        // rounding errors. The origin as of the date is tried next, then the open amount itself.
        const Currency grenze = Currency::FromString(QStringLiteral("0.05"));
        if (betragVon(e.LBetragPrimaer()) <= grenze) {
            e = *op.LSummeEntstehungAm();
            if (betragVon(e.LBetragPrimaer()) <= grenze)
                e = o;
        }
        // What of the origin is still open, at its historical book and euro values.
        if (e.LBetragPrimaer() != Currency())
            e.Multiplikation(o.LBetragPrimaer().ToDouble() / e.LBetragPrimaer().ToDouble(), true);
        // What the client is owed is converted at the buying rate, what it owes at the selling
        // rate. A positive customer item is therefore bought, a positive vendor item sold; a
        // customer's credit balance and a vendor's debit balance swap the two.
        const bool ankauf = kunde ? positiv(o.LBetragPrimaer()) : !positiv(o.LBetragPrimaer());
        const double r = kurs(w, ankauf);
        // Noted whether or not a difference arises, because the item may still carry a residue
        // that the second posting loop has to clear.
        nurRest.push_back(id);
        if (r <= 0)
            continue;
        TbetragRec c(o);
        const TWaehrungDaten daten = w->Daten();
        neuBewerten(c, &daten, ankauf, r);
        // Lower-value rule: a receivable never above, a payable never below its historical value.
        Currency v = c.InternBetragEuro(), u = e.InternBetragEuro();
        // Vendor values are negated so that one comparison serves both kinds.
        if (lieferant) {
            v = -v;
            u = -u;
        }
        // A receivable with historical value 90.00 and new value 95.00 gives 95 > 90, so it falls
        // back to 90.00; at 85.00 the lower value stays. For a payable of 90.00 now worth 85.00
        // the test is -85 > -90, so 90.00 is kept, while 95.00 would be taken.
        if (v != Currency() && v > u)
            c = e;
        TbetragRec d(c);
        // Measured against the present open value, which may already contain earlier valuations,
        // and not against the historical one. Only the change still needed is posted.
        d.Subtraktion(&o);
        TKonto konto;
        if (!OPLiesID(konto, op.fKonto_ID))
            throw Exception(QStringLiteral("Das Konto des offenen Postens %1 fehlt.").arg(op.LOP_Nummer().trimmed()));
        // Tested even when the difference is zero, since the residue loop may still post on this
        // item and would fail there after other vouchers were written.
        if (kursdiffKonto(konto) == 0)
            ohneKonto.insert(konto.LKtonr().trimmed());
        if (!d.CompareAllZero())
            posten.push_back({id, 0, d});
    }
    if (FuerSachkonten)
        sachkontenBewerten();
    // The G/L accounts' differences and missing rates, collected by sachkontenBewerten.
    for (const QString& w : fFehlendeKurse)
        ohneKurs.insert(w);
    // Both refusals come before the first Buchen call; moving a posting above them would break the
    // all-or-nothing check.
    if (!ohneKurs.empty())
        throw Exception(QStringLiteral("Für folgende Währungen ist zum Stichtag %1 kein An- bzw. Verkaufskurs eingetragen:\r\n%2\r\n\r\n"
                                       "Die Fremdwährungsbewertung wurde nicht durchgeführt.")
                            .arg(datumText(Belegdatum), QStringList(ohneKurs.begin(), ohneKurs.end()).join(QStringLiteral(", "))));
    if (!ohneKonto.empty())
        throw Exception(QStringLiteral("Für folgende Konten ist weder im Bereich noch im Dialog ein Kursdifferenzkonto angegeben:\r\n%1\r\n\r\n"
                                       "Die Fremdwährungsbewertung wurde nicht durchgeführt.")
                            .arg(QStringList(ohneKonto.begin(), ohneKonto.end()).join(QStringLiteral(", "))));

    // One progress range covers all three posting loops, so pos runs on through them and is not
    // reset.
    WaitInit(0, int32_t(posten.size() + nurRest.size() + fSachkontoPosten.size()), QStringLiteral("Bitte Warten..."));
    pos = 0;
    std::set<int32_t> bewertet;
    for (const Posten& p : posten) {
        WaitInfoLazy(++pos, QStringLiteral("Bitte Warten..."));
        TOPHeader op;
        TKonto konto;
        // Header and account are read anew for the posting; an item that can no longer be read is
        // passed over.
        if (!OPLiesID(op, p.opID) || !OPLiesID(konto, op.fKonto_ID))
            continue;
        Buchen(p.d, Belegdatum, konto, &op);
    }
    // An item settled in its own currency keeps only a book or euro residue: that is posted at
    // its last payment, so that the item is settled again.
    for (const int32_t id : nurRest) {
        WaitInfoLazy(++pos, QStringLiteral("Bitte Warten..."));
        TOPHeader op;
        TKonto konto;
        if (!OPLiesID(op, id) || !OPLiesID(konto, op.fKonto_ID))
            continue;
        // Read after the valuations above are posted, so it includes them. The sign is flipped
        // because the posting must cancel what is left: 0.00 in transaction currency with 1.37 in
        // book currency gives a posting of -1.37.
        TbetragRec s(*op.LSummeOffen());
        s.Multiplikation(-1.0, false);
        if (s.CompareAllZero() || s.LBetragPrimaer() != Currency())
            continue;
        TDateTime letzte;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(id, 0, 0);
        // Walks the item's movements until the key reaches another item. Payment proposals do not
        // count, as they are not payments yet.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == id; b.GetPB()->Next())
            if (b.LZahlungsstatus_Nr() != zsVorschlag && b.LBelegdatum() > letzte)
                letzte = b.LBelegdatum();
        // The later of the two dates wins: with a valuation on 31.12. and a last payment on 15.01.
        // the residue is posted on 15.01., otherwise on the valuation date.
        Buchen(s, letzte > Belegdatum ? letzte : Belegdatum, konto, &op);
    }
    for (const Posten& p : fSachkontoPosten) {
        WaitInfoLazy(++pos, QStringLiteral("Bitte Warten..."));
        TKonto konto;
        if (OPLiesID(konto, p.kontoID))
            Buchen(p.d, Belegdatum, konto, nullptr);
    }
}

// Computes only and writes nothing. Both result members are emptied first, so repeated runs do not
// add up.
void TFremdwaehrungsbewertungMgr::sachkontenBewerten()
{
    fSachkontoPosten.clear();
    fFehlendeKurse.clear();
    const int32_t bj = fBuchungsjahr->fID;
    std::vector<std::pair<int32_t, int32_t>> paare;
    {
        TBaseSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        // The key begins with the year, so the loop ends at the first record of another one.
        sj.SetKeyNach_Jahr(bj, 0, 0);
        for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj; sj.GetPB()->Next())
            if (!istHauswaehrung(sj.fFremdwaehrung_ID))
                paare.emplace_back(int32_t(sj.fKonto_ID), int32_t(sj.fFremdwaehrung_ID));
    }
    const TWaehrungDaten* inland = mandantInland->Waehrung_Inland();
    for (const auto& [kontoID, waehrungID] : paare) {
        auto w = waehrung(waehrungID);
        if (!w || w->fEU_Waehrung)
            continue;
        TKonto konto;
        // Customer and vendor accounts are valued through their open items and must not be counted
        // here again.
        if (!OPLiesID(konto, kontoID) || konto.LKontoart_Nr() != kaSachkonto || !konto.LEBHaendisch_Erlaubt())
            continue;
        // Accounts that collect VAT are valued by their VAT lines, never here.
        TBaseMwstSammelkonto ms;
        ms.GetPB()->SetStatusFilter({4, 9});
        ms.SetKeyRSachkonto(konto.fSachkonto_ID);
        ms.GetPB()->Get(9);
        // The read may land on a neighbouring record, so a good status is not enough; the account
        // ID has to match as well.
        if (ms.GetPB()->status() == 0 && ms.fSachkonto_ID == konto.fSachkonto_ID)
            continue;
        // Compared by currency identity: an account kept in the home currency is valued only on request.
        if (!FuerEURSachkonten && inland && konto.LWaehrungID() == inland->ID)
            continue;
        const TWaehrungDaten daten = w->Daten();
        TbetragRec eb, soll, haben, budget, jahr;
        konto.Saldo_Am(Belegdatum, 0, &daten, eb, soll, haben, budget, jahr, false, true);
        // Balance as opening plus debits minus credits: 100.00 + 50.00 - 30.00 gives 120.00. A
        // positive result is a debit balance and takes the buying rate.
        TbetragRec b(eb);
        b.Addition(&soll);
        b.Subtraktion(&haben);
        const bool ankauf = positiv(b.LBetragPrimaer());
        const TWaehrungKurs* k = w->KursNachDatum(Belegdatum);
        const double r = !k ? 0.0 : ankauf ? k->LAnkaufskursGerechnet() : k->LVerkaufskursGerechnet();
        if (r <= 0) {
            // A missing rate matters only if there is something to value; an account with a zero
            // balance does not block the run.
            if (!b.CompareAllZero())
                fFehlendeKurse.insert(w->LBezeichnung().trimmed());
            continue;
        }
        // Unlike open items, G/L accounts follow the rate in both directions: a balance booked at
        // 900.00 and now worth 920.00 yields +20.00, one now worth 880.00 yields -20.00.
        TbetragRec c(b);
        neuBewerten(c, &daten, ankauf, r);
        TbetragRec d(c);
        d.Subtraktion(&b);
        if (!d.CompareAllZero())
            fSachkontoPosten.push_back({0, kontoID, d});
    }
}

// Posts one difference as a complete voucher. With op the difference is also recorded on the open
// item; without it only the accounts are touched. Throws if the voucher type, contra account or
// fiscal year is missing.
void TFremdwaehrungsbewertungMgr::Buchen(const TbetragRec& d, TDateTime datum, TKonto& konto, TOPHeader* op)
{
    if (!fBelegart)
        throw EValidationViolation(QStringLiteral("Belegart darf nicht leer sein!"));
    const int32_t gegenKonto = kursdiffKonto(konto);
    if (gegenKonto == 0)
        throw Exception(QStringLiteral("Für das Konto %1 ist kein Kursdifferenzkonto angegeben.").arg(konto.LKtonr().trimmed()));
    // Looked up by the posting's own date and not taken from fBuchungsjahr, because a residue
    // dated at a later payment may fall into the following year.
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        throw EValidationViolation(QStringLiteral("Kein Buchungsjahr zum Belegdatum %1 vorhanden!").arg(datumText(datum)));
    const TWaehrungDaten* sek = sekundaer();
    QString zusatz = BetragString(d.InternBetragEuro()) + u' ' + (sek ? sek->Bezeichnung : QString());
    if (op) {
        TBaseBelegart art;
        const QString artName = LiesID(art, op->fBelegart_ID) ? art.LBeschreibung().trimmed() : QString();
        zusatz = artName + u' ' + op->LOP_Nummer().trimmed() + u' ' + datumText(op->LOP_Datum()) + u' ' + zusatz;
    }
    // Voucher, cost bookings and the item's movement share one transaction, so that an exception
    // in any step does not leave a voucher without its counterpart on the item.
    RunInTransaction([&] {
        TJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.SQuelle(QStringLiteral("Fremdwährungsbew."));
        kopf.SBelegdatum(datum);
        kopf.fBuchungsjahr_ID = bj->fID;
        kopf.fBelegart_ID = fBelegart->fID;
        kopf.SBelegnummer(Belegnummer.trimmed());
        if (mandantInfo && mandantInfo->Benutzer())
            kopf.SBenutzer(mandantInfo->Benutzer());
        // Called ahead of the insert, so that a refused date stops the posting before anything is
        // written.
        kopf.PruefeBelegdatumssperre();
        kopf.GetPB()->Insert();
        if (kopf.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Der Bewertungsbeleg kann nicht gespeichert werden."));
        // Builds one side of the entry. JournalBewegungKopie returns a base pointer, so ownership
        // is released and taken over again under the concrete type.
        const auto seite = [&](int32_t kontoID, bool soll) {
            TKontoBewegung vorlage;
            auto m = JournalBewegungKopie(vorlage);
            std::unique_ptr<TKontoBewegung> kb(static_cast<TKontoBewegung*>(m.release()));
            kb->Init();
            kb->fKonto_ID = kontoID;
            kb->fSollbuchung = soll;
            kb->SBetragstyp_Nr(btNetto);
            return kb;
        };
        // The valued account is always on the credit side and the contra account on the debit
        // side; gains and losses differ only in the sign of the amount.
        auto haben = seite(konto.fID, false);
        auto soll = seite(gegenKonto, true);
        TbetragRec betrag(d);
        // Turns the difference into the sign convention of the credit side. If LOPVorzeichen()
        // gives -1, a difference of 20.00 is booked as -20.00 on both sides, so the entry stays
        // balanced.
        betrag.Multiplikation(double(haben->LOPVorzeichen()), false);
        betrag.SaveToRecord(*haben, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        betrag.SaveToRecord(*soll, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
        hlp.Fill(&kopf, soll.get(), haben.get(), nullptr);
        // Set on the helper's sides after Fill has supplied them: a valuation difference carries
        // no VAT.
        hlp.GetSoll()->InitNichtSteuerbar();
        hlp.GetHaben()->InitNichtSteuerbar();
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(&kopf);
        zeile.SJournalart_Nr(jaFibu);
        zeile.SUST_Entrichtdatum(datum);
        zeile.finSplitt_Nummer = 1;
        zeile.fhauptZeileSort = 1;
        zeile.SBuchungstext(Buchungstext + QStringLiteral("\r\n") + zusatz);
        // Has to come before the steps below, which use the stored movements: the cost booking
        // takes them as input and the item's movement refers to the ID of the credit side.
        zeile.DoAdd(soll.get(), haben.get(), true);
        // Every movement on a G/L account with cost accounting gets its cost booking.
        for (TKontoBewegung* kb : {haben.get(), soll.get()}) {
            TKonto k;
            TSachkonto sk;
            if (OPLiesID(k, kb->fKonto_ID) && k.LKontoart_Nr() == kaSachkonto && LiesID(sk, k.fSachkonto_ID)
                && sk.LKostenrechnung_Nr() != kkOhne)
                RemoteKoreBuchung2(kb, true);
        }
        if (op) {
            TOPBewegung b;
            b.Init();
            b.fOPHeader_ID = op->fID;
            b.fKontoBew_ID = haben->fID;
            // Stores d itself and not betrag, because the item's movement keeps the sign of the
            // open amount.
            d.SaveToRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
            b.SBelegdatum(datum);
            b.fBelegart_ID = fBelegart->fID;
            b.SBelegnummer(Belegnummer.trimmed());
            b.SOP_Bearbeitung_Nr(opAusgleich);
            b.SBuchvorgang_Nr(bvKursdifferenz);
            b.SZahlungsstatus_Nr(zsGebucht);
            b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
            b.GetPB()->Insert();
            if (b.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die Kursdifferenz des offenen Postens %1 kann nicht gespeichert werden.")
                                    .arg(op->LOP_Nummer().trimmed()));
            // The header is read again after the movement was inserted, so the payment state is
            // worked out on a fresh record and not on the caller's older copy. It is written only
            // if UpdateBezahlt returns true.
            TOPHeader gespeichert;
            if (!OPLiesID(gespeichert, op->fID))
                throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(op->fID)));
            if (gespeichert.UpdateBezahlt(true, false))
                gespeichert.GetPB()->Update();
        }
    });
    // Counted and logged after the transaction, so a posting that threw appears in neither the
    // count nor the log.
    ++fBuchungen;
    fProtokoll << QStringLiteral("%1 %2 %3 %4").arg(konto.LKtonr().trimmed(), datumText(datum), BetragString(d.InternBetragPri()),
                                                    BetragString(d.InternBetragEuro()));
}
