/*
 * Sorts open or settled items into runs of days around a base date, as a forecast, a payment list
 * or an analysis of payment habits. BerechneListe sets the key date and a read snapshot, then
 * works either per account (kontenLesen, konto) or as one total per account kind (summe). Both
 * send each item through gewaehlt for selection, posten for amounts and due date, and buchen for
 * adding it to its run and to the account. The runs are collected in a map first and then moved
 * into SummenListe. DatePruefen has to accept the options beforehand, as RelTage divides by
 * SummeUeberTage.
 */
#include "app/balancecache/lists/Zahlungsanalyse.h"

#include "app/balances/KontoPosten.h"
#include "app/payments/ZVZahlEntscheidung.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlRatenKonf.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/WaitProxy.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The empty date of either convention: the null date or day 0.
bool ohneDatum(TDateTime d) { return d.Value() <= NullDateTime + 1.0 || d.Value() == 0.0; }

// Division that truncates towards zero, as the bucket rule counts.
int32_t div0(int32_t a, int32_t b) { return a / b; }

// An empty code means that there is no group.
struct TGruppe {
    QString code, bezeichnung;
};

// A group record as code of five digits and as its label, code and name.
template <class R>
TGruppe gruppe(R* r, const char* titel, QString (R::*name)() const)
{
    if (!r)
        return {};
    // Padding with zeros makes the codes sort as text in the order of their numbers: "00042"
    // stands before "00100".
    return {QStringLiteral("%1").arg(int32_t(r->fCode), 5, 10, QLatin1Char('0')),
            QString::fromUtf8(titel) + QString::number(int32_t(r->fCode)) + QStringLiteral("  ") + (r->*name)().trimmed()};
}

// Two groups of one index, as the representative with his tour or area; empty without either.
TGruppe gruppen(const TGruppe& a, const TGruppe& b)
{
    if (a.code.isEmpty() || b.code.isEmpty())
        return {};
    return {a.code + QStringLiteral(", ") + b.code, a.bezeichnung + b.bezeichnung};
}

// The group of a customer or vendor by the index its accounts are read in.
template <class R>
TGruppe gruppeNachIndex(R& r, int index)
{
    constexpr bool kunde = std::is_same_v<R, TBaseKunde>;
    switch (index) {
    case 4:
        return {r.LAdresse_Nation_Code().trimmed(), QStringLiteral("Nation: ") + r.LAdresse_Nation_Code().trimmed()};
    case 5:
        return {r.LAdresse_Plz().trimmed(), QStringLiteral("Postleitzahl: ") + r.LAdresse_Plz().trimmed()};
    case 6:
        // Decided at compile time, so each branch may call an accessor that only its own record
        // type has.
        if constexpr (kunde)
            return gruppe(r.LKundengruppe(), "Gruppe: ", &TBaseGruppe::LBezeichnung);
        else
            return gruppe(r.LLieferantengruppe(), "Gruppe: ", &TBaseGruppe::LBezeichnung);
    case 7:
        return gruppe(r.LBranche(), "Branche:", &TBaseBranche::LBezeichnung);
    case 8:
        return gruppe(r.LGebiet(), "Gebiet: ", &TBaseGebiet::LBezeichnung);
    case 9:
        return gruppe(r.LTour(), "Tour: ", &TBaseTour::LBezeichnung);
    default: break;
    }
    // From index 10 on the numbers mean different groups: 10 is the representative for customers
    // but the area of LBereich for vendors, which customers have at 13. An index without a group
    // gives an empty one.
    if constexpr (kunde) {
        const auto vertreter = [&] { return gruppe(r.LVertreter1(), "Vertreter: ", &TBaseVertreter::LName1); };
        switch (index) {
        case 10: return vertreter();
        case 11: return gruppen(vertreter(), gruppe(r.LTour(), "  Tour: ", &TBaseTour::LBezeichnung));
        case 12: return gruppen(vertreter(), gruppe(r.LGebiet(), "  Gebiet: ", &TBaseGebiet::LBezeichnung));
        case 13: return gruppe(r.LBereich(), "Bereich: ", &TBaseBereich::LBezeichnung);
        default: return {};
        }
    } else {
        if (index == 10)
            return gruppe(r.LBereich(), "Bereich: ", &TBaseBereich::LBezeichnung);
        return {};
    }
}

} // namespace

// The null dates count as empty for ohneDatum, so a new object has no key date. BasisDatum needs a
// real value before a calculation, because the days are measured from it.
TZahlungsanalyseStatic::TZahlungsanalyseStatic()
    : BasisDatum(NullDateTime), BelegArchivAktiv(glbBelegArchivAktiv || glbVOZeraMgr().Aktiv()), OPDatum_Von(NullDateTime),
      OPDatum_Bis(NullDateTime), OPStichtag(NullDateTime)
{
}

// The account kind is 0 for customers and 1 for vendors. Faelligkeit gives the rules their
// meaning: 0 net, 1 first discount, 2 second discount, 3 document date.
void TZahlungsanalyseStatic::SMitSkonto(int kontoart, int regel)
{
    if (kontoart < 0 || kontoart > 1 || regel < 0 || regel > 3)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    fMitSkonto[size_t(kontoart)] = regel;
}

int TZahlungsanalyseStatic::LMitSkonto(int kontoart) const
{
    if (kontoart < 0 || kontoart > 1)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return fMitSkonto[size_t(kontoart)];
}

void TZahlungsanalyseStatic::DatePruefen()
{
    if (SummeUeberTage <= 0)
        throw EValidationViolation(QStringLiteral("Summe über x Tage muss größer 0 sein!"));
    if (MaxDarunter < 0)
        throw EValidationViolation(QStringLiteral("Untere Grenze muss größer 0 sein!"));
    if (MaxDarueber < 0)
        throw EValidationViolation(QStringLiteral("Obere Grenze muss größer 0 sein!"));
    // An empty limit becomes the far end of the calendar, so the comparison in gewaehlt needs no
    // special case for it.
    if (ohneDatum(OPDatum_Von))
        OPDatum_Von = TDateTime::EncodeDate(100, 1, 1);
    if (ohneDatum(OPDatum_Bis))
        OPDatum_Bis = TDateTime::EncodeDate(9999, 12, 31);
    if (OPDatum_Von > OPDatum_Bis)
        std::swap(OPDatum_Von, OPDatum_Bis);
}

int32_t TZahlungsanalyseStatic::RelTage(TDateTime datum) const
{
    const int32_t s = SummeUeberTage;
    // Whole days from the base date, negative when the date lies before it. The two limits then
    // pull far dates in, so that everything beyond them gathers in the outermost runs.
    int32_t b = int32_t(std::lround(datum.Value() - BasisDatum.Value()));
    b = std::min(b, MaxDarueber);
    b = std::max(b, -MaxDarunter);
    if (s != 1)
        b = b >= 1 ? b - 1 + s : b - s;
    // The result is a multiple of SummeUeberTage, which the filling loop in BerechneListe relies
    // on to meet each run.
    return div0(b, s) * s;
}

QString TZahlungsanalyseStatic::VonBisText(int32_t relTage) const
{
    const int32_t s = SummeUeberTage;
    if (relTage == div0(-MaxDarunter - 1, s) * s)
        return {};
    QString t = QString::number(relTage + 1);
    if (s != 1)
        t += relTage == div0(MaxDarueber - 1, s) * s ? QStringLiteral("->") : QStringLiteral(" -> ") + QString::number(relTage + s);
    return t;
}

// Rule 2 falls back to the first discount and then to net when the days are 0. With a value date
// of 1 March, 10 days for the first discount, none for the second and 30 net, rules 1 and 2 give
// 11 March and rule 0 gives 31 March. The kind of due date is returned through art, and it is net
// for rule 3 as well.
TDateTime TZahlungsanalyseStatic::Faelligkeit(int kontoart, const TOPTermine& op, TZAFaelligkeitsArt& art) const
{
    const int regel = LMitSkonto(kontoart);
    const auto plus = [&](int32_t tage) { return TDateTime(op.valuta.Value() + tage); };
    art = zfaNetto;
    if (regel == 3)
        return op.opDatum;
    if (regel == 2 && op.skontoTage2 != 0) {
        art = zfaSkonto2;
        return plus(op.skontoTage2);
    }
    if (regel >= 1 && op.skontoTage1 != 0) {
        art = zfaSkonto1;
        return plus(op.skontoTage1);
    }
    return plus(op.nettoTage);
}

// ---------------------------------------------------------------- forecast

Currency TZahlungsanalyseKonto::LBetragMahnstufe(int stufe) const
{
    if (stufe < 1 || stufe > 9)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    // Levels run from 1 to 9 and are stored from index 0, whereas the blocks below use their
    // number as the index.
    return Mahnstufen[size_t(stufe - 1)];
}

Currency TZahlungsanalyseKonto::LBetragMahnsperre(int sperre) const
{
    if (sperre < 0 || sperre > 8)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return Mahnsperren[size_t(sperre)];
}

Currency TZahlungsanalyseKonto::SummeInland(bool skonto, TDateTime bisDatum, TDateTime vonDatum, const TZahlungsanalyseStatic& z) const
{
    // Both dates are turned into runs, so whole runs are added: a date in the middle of a run
    // takes all of it. The order of the dates does not matter.
    int32_t von = z.RelTage(vonDatum), bis = z.RelTage(bisDatum);
    if (von > bis)
        std::swap(von, bis);
    Currency s;
    for (const TZahlungsanalyseItem& i : SummenListe)
        if (i.RelTage >= von && i.RelTage <= bis)
            s += skonto ? i.Skonto : i.Betrag;
    return s;
}

namespace {
// An absent amount counts as zero.
Currency primaer(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(); }
Currency cent(double v) { return RoundExtC(Currency::FromDouble(v), 2); }
// Serves as a marker as well: in the analysis an item with this date is left out of the day
// statistics.
TDateTime groessterTag() { return TDateTime::EncodeDate(9999, 12, 31); }
int32_t tage(TDateTime a, TDateTime b) { return int32_t(std::lround(a.Value() - b.Value())); }
} // namespace

// Decides on the header alone whether an item is looked at; posten can still drop it for its
// amounts. No OPFilter means that nothing is filtered out.
bool TZahlungsanalyseStatic::gewaehlt(TOPHeader& h, bool proKonto) const
{
    if (OPFilter && !OPFilter->Filter(&h))
        return false;
    const bool stichtag = !ohneDatum(OPStichtag);
    // The analysis per account takes settled items only and picks them by the last movement or by
    // the item date; the key date plays no part in this choice.
    if (proKonto && Zahlungsanalyse == zaAnalyse) {
        if (!h.fBezahlt)
            return false;
        const TDateTime d = OPDatumFilterIstZahldatum ? h.LLetzteBewegungDatum() : h.LOP_Datum();
        return d >= OPDatum_Von && d <= OPDatum_Bis;
    }
    if (!stichtag)
        return !h.fBezahlt;
    // An item settled before the key date or begun after it was not open on it.
    if (h.fBezahlt && h.fCAnzBewegungen > 0 && !h.LRatenkonfiguration()
        && (h.LErsteBewegungDatum() > OPStichtag || h.LLetzteBewegungDatum() < OPStichtag))
        return false;
    return true;
}

// Works out amounts, due date and kind of one item and books it into k. It returns false, leaving
// k and the runs untouched, when the item has nothing to contribute; the callers check their
// maximum count only after a true.
bool TZahlungsanalyseStatic::posten(TZahlungsanalyseKonto& k, TZahlungsanalyseStatic::TLaeufe& laeufe, TOPHeader& h)
{
    const int kontoart = k.KontoArt;
    const int regel = LMitSkonto(kontoart);
    const bool analyse = Zahlungsanalyse == zaAnalyse;
    const bool stichtag = !ohneDatum(OPStichtag);
    // In the forecast an item with an instalment plan falls due instalment by instalment.
    std::unique_ptr<TRatenMgrRecOP> raten;
    if (TBaseRatenkonfigurationOP* konf = h.LRatenkonfiguration();
        konf && regel != 3 && Zahlungsanalyse == zaVorschau && (!stichtag || h.LOP_Datum() <= OPStichtag)) {
        TRatenkonfigurationOP r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(konf->fID);
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0) {
            raten = std::make_unique<TRatenMgrRecOP>();
            raten->SOP(&h);
            raten->Rechnungsdatum = h.LValuta();
            raten->RechnungsNettotage = h.fNettotage;
            // Rounds the raw value to a multiple of 100, a tie going to the even multiple: 1234550
            // and 1234650 both become 1234600.
            raten->Rechnungsbetrag = CurrencyFromRaw128(DivRoundHalfEven(TRatenMgrRecOP::RechnungsSummeFuerRate(h).Raw(), 100) * 100);
            raten->RefreshFromRec(r);
            // A plan without instalments is dropped, and the item is treated like one without a
            // plan.
            if (raten->RatenListe.Count() == 0)
                raten.reset();
        }
    }
    const Currency offen = primaer(h.LSummeOffenAm());
    const Currency rechnungen = primaer(h.LSummeRechnungen());
    TOPTermine t {h.LOP_Datum(), h.LValuta(), int32_t(h.fNettotage), int32_t(h.fSkontotage_1), int32_t(h.fSkontotage_2)};
    TZAFaelligkeitsArt art = zfaNetto;
    TDateTime faellig = Faelligkeit(kontoart, t, art);
    // The payment list: what a payment (vendors) or collection (customers) proposal would pay
    // on the base date, due when the proposal says; an item it would not pay stays out.
    std::unique_ptr<TbetragRec> zuZahlen, zuSkonto;
    if (Zahlungsanalyse == zaListe) {
        std::unique_ptr<TOPBerechnungItem> opb = ZVZahlen::OPBerechnungFuer(h, BasisDatum, false, stichtag ? OPStichtag : TDateTime());
        TFaelligkeitsart fa = faNetto;
        // Overwrites faellig with the proposal's date, so the date from Faelligkeit holds only for
        // the forecast and the analysis.
        if (!opb
            || !ZVZahlen::SollIchZahlenExt(*opb, BasisDatum, regel == 1 || regel == 2, itNEIN, kontoart == 0 ? 1 : 0, zuZahlen, zuSkonto,
                                           faellig, fa, false)
            || !zuZahlen || !zuSkonto)
            return false;
        // The cast needs both enumerations to number their kinds alike.
        art = TZAFaelligkeitsArt(fa);
    }
    // A credit note is due on its value date; in the analysis it stays out of the day statistics.
    if (offen < Currency())
        faellig = analyse ? groessterTag() : h.LValuta();
    // Nothing open means nothing to forecast or pay. The analysis lives on settled items, and a
    // plan still has to be compared with its payments, so these two go on.
    if (offen == Currency() && !analyse && !raten)
        return false;
    TZahlungsanalyseOPItem e;
    e.OPHeader_ID = h.fID;
    e.Datum = faellig;
    e.FaelligkeitsArt = art;
    if (h.fBezahlt && offen == Currency()) {
        // Settled (on the key date): the invoice sum, paid after so many days, with the interest
        // lost on the balance between the movements.
        e.Betrag = rechnungen;
        // Interest per day on a year of 365 days.
        const double r = Prozent / 100.0 / 365.0;
        const TDateTime netto(h.LValuta().Value() + h.fNettotage);
        Currency saldo;
        TDateTime vorher, zahltag, letzte;
        bool erste = true;
        for (TOPBewegung* b = h.LOP_Bewegungen_Datum(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == h.fID; b->GetPB()->Next()) {
            // Movements in another state change neither the balance nor the dates.
            if (b->LZahlungsstatus_Nr() != zsGebucht)
                continue;
            const TDateTime d = b->LBelegdatum();
            if (!erste) {
                // The balance before this movement is charged for the days since the previous one:
                // 1000.00 held for 30 days at 5 percent costs 4.11. The first movement has no
                // predecessor and costs nothing.
                e.Verlust += cent(saldo.ToDouble() * (d.Value() - vorher.Value()) * r);
                if (d > netto)
                    e.VerlustAbFaelligkeit += cent(saldo.ToDouble() * (d.Value() - netto.Value()) * r);
            }
            if (b->LBuchvorgang_Nr() == bvZahlung && (erste || d > letzte))
                zahltag = d;
            if (erste || d > letzte)
                letzte = d;
            erste = false;
            saldo += b->LBetrag_Primaer();
            vorher = d;
        }
        // Without a payment, as when an item was only offset, the last movement stands in as the
        // day of payment.
        if (ohneDatum(zahltag) || zahltag.Value() == 0)
            zahltag = letzte;
        if (!erste) {
            // With a value date of 1 March and payment on 15 April this is 45 days, and with 30
            // net days 15 after the due date. Payment before the due date gives a negative second
            // number.
            e.Zahltage = tage(zahltag, h.LValuta());
            e.ZahltageAbFaelligkeit = e.Zahltage - h.fNettotage;
        }
        // Outside the analysis only an item with instalments gets here, and its amounts are set
        // per instalment further down.
        if (!analyse)
            e.Betrag = Currency();
    } else if (zuZahlen) {
        e.Betrag = -zuZahlen->LBetragPrimaer();
        e.Skonto = -zuSkonto->LBetragPrimaer();
        // The currency is set only here, so only the payment list splits its runs by currency.
        if (const TWaehrungDaten* w = zuZahlen->LWaehrungPrimaer())
            e.Waehrung = w->Bezeichnung.trimmed();
    } else {
        e.Betrag = offen;
        // Credit notes get no discount. For 200.00 open at 3 percent the discount is 6.00 and the
        // amount 194.00.
        if (art != zfaNetto && offen > Currency() && regel != 3) {
            const double prozent = art == zfaSkonto2 ? Currency(h.fSkontoprozent_2).ToDouble() : Currency(h.fSkontoprozent_1).ToDouble();
            e.Skonto = cent(offen.ToDouble() * prozent / 100.0);
            e.Betrag -= e.Skonto;
        }
    }
    // Without a discount the item is due net; a net due date takes no discount.
    if (e.Skonto == Currency())
        e.FaelligkeitsArt = zfaNetto;
    // Matters for the payment list, where the proposal can name a net date along with a discount:
    // 194.00 and 6.00 go back to 200.00 and 0.
    if (e.FaelligkeitsArt == zfaNetto) {
        e.Betrag += e.Skonto;
        e.Skonto = Currency();
    }
    e.Zahlung = stichtag ? offen - primaer(h.LSummeRechnungenAm()) : -primaer(h.LSummeZahlungen());
    const double groessterProzent = std::max(Currency(h.fSkontoprozent_1).ToDouble(), Currency(h.fSkontoprozent_2).ToDouble());
    // The largest discount possible on the invoices, with the booked discounts added under their
    // own sign: 1000.00 at 2 and 3 percent starts from 30.00.
    e.SkontoDiff = cent(rechnungen.ToDouble() * groessterProzent / 100.0) + primaer(h.LSummeSkonto());

    // One entry, or one per instalment: what the payments so far leave of each.
    std::vector<TZahlungsanalyseOPItem> eintraege;
    if (raten) {
        // What has been taken off the invoices so far: 1000.00 invoiced and 400.00 open on the key
        // date make 600.00.
        const Currency bezahlt = stichtag ? primaer(h.LSummeRechnungenAm()) - offen : -primaer(h.LSummeZahlungen());
        // The parts are matched with the instalments by position, so both lists have to run in the
        // same order and length.
        const std::vector<Currency> gedeckt = raten->GedeckteTeile(bezahlt);
        for (int i = 0; i < raten->RatenListe.Count(); ++i) {
            const TRate* rate = raten->RatenListe.GetItem(i);
            TZahlungsanalyseOPItem r = e;
            r.Datum = rate->Datum;
            r.Skonto = Currency();
            r.FaelligkeitsArt = zfaNetto;
            r.Betrag = rate->Betrag - gedeckt[size_t(i)];
            // The item's payments and discount difference count once, with its first instalment.
            if (i > 0)
                r.Zahlung = r.SkontoDiff = Currency();
            eintraege.push_back(r);
        }
    } else {
        eintraege.push_back(e);
    }
    // Raised once per item, not per instalment, and before buchen, which uses it to recognise the
    // first item and to divide the average.
    ++k.Anzahl_OP;
    for (TZahlungsanalyseOPItem& eintrag : eintraege)
        buchen(k, laeufe, h, eintrag);
    return true;
}

// Adds one entry to its run, creating the run when needed, and to the account totals. An item with
// a plan comes here once per instalment.
void TZahlungsanalyseStatic::buchen(TZahlungsanalyseKonto& k, TZahlungsanalyseStatic::TLaeufe& laeufe, TOPHeader& h,
                                    TZahlungsanalyseOPItem& e)
{
    const bool analyse = Zahlungsanalyse == zaAnalyse;
    const TDateTime faellig = e.Datum;
    const int32_t rel = RelTage(faellig);
    // In the analysis every item has a run of its own.
    const std::tuple<QString, int32_t, int32_t> schluessel {e.Waehrung, rel, analyse ? int32_t(laeufe.size()) : 0};
    TZahlungsanalyseItem& lauf = laeufe[schluessel];
    // A run without items has just been created by the lookup; its head data are filled in once.
    if (lauf.OPListe.empty()) {
        lauf.Waehrung = e.Waehrung;
        lauf.RelTage = rel;
        lauf.Datum = TDateTime(BasisDatum.Value() + rel);
        lauf.VonBis_Text = VonBisText(rel);
    }
    ++lauf.Anzahl_OP;
    // Each amount goes into the run and into the account, so the account totals equal the sum over
    // its runs.
    for (auto [ziel, quelle] : {std::pair {&lauf.Betrag, &e.Betrag}, {&lauf.Skonto, &e.Skonto}, {&lauf.SkontoDiff, &e.SkontoDiff}, {&lauf.Zahlung, &e.Zahlung},
                                {&k.Betrag, &e.Betrag}, {&k.Skonto, &e.Skonto}, {&k.SkontoDiff, &e.SkontoDiff}, {&k.Zahlung, &e.Zahlung}})
        *ziel += *quelle;
    if (analyse && faellig != groessterTag()) {
        if (k.Anzahl_OP == 1) {
            k.MinZahltage = k.MaxZahltage = e.Zahltage;
        } else {
            k.MinZahltage = std::min(k.MinZahltage, e.Zahltage);
            k.MaxZahltage = std::max(k.MaxZahltage, e.Zahltage);
        }
        // Carries the average along without keeping the single values: 10, 20 and 60 days give 10,
        // then 15, then 30.
        k.Durchschnitt_Zahltage += (e.Zahltage - k.Durchschnitt_Zahltage) / k.Anzahl_OP;
        k.Verlust += e.Verlust;
        k.VerlustAbFaelligkeit += e.VerlustAbFaelligkeit;
        lauf.Verlust += e.Verlust;
        lauf.VerlustAbFaelligkeit += e.VerlustAbFaelligkeit;
    }
    if (Zahlungsanalyse == zaVorschau) {
        // Without a block the amount counts for its dunning level (0 for none); a blocked
        // item counts for its block.
        int sperre = int(h.LMahnsperre_Nr());
        // A number outside the known blocks counts as no block, which also keeps the array index
        // below within its range.
        if (sperre < 0 || sperre > int(msRahmenvereinbarung))
            sperre = msKeineSperre;
        if (sperre == msKeineSperre) {
            const int stufe = int(h.fMahnstufe);
            // Level 0 is added to no slot; levels above 9 go to the ninth.
            if (stufe != 0)
                k.Mahnstufen[size_t(std::clamp(stufe, 1, 9) - 1)] += e.Betrag;
        } else {
            k.Mahnsperren[size_t(sperre)] += e.Betrag;
        }
    }
    lauf.OPListe.push_back(e);
}

namespace {
void laeufeUebernehmen(TZahlungsanalyseKonto& k, TZahlungsanalyseStatic::TLaeufe& laeufe)
{
    // Moves the runs out in map order; laeufe must not be used for amounts afterwards.
    for (auto& [schluessel, lauf] : laeufe)
        k.SummenListe.push_back(std::move(lauf));
}
} // namespace

TZahlungsanalyseKonto TZahlungsanalyseStatic::konto(int32_t kontoID, int kontoart)
{
    TZahlungsanalyseKonto k;
    k.Konto_ID = kontoID;
    k.KontoArt = kontoart;
    TZahlungsanalyseStatic::TLaeufe laeufe;
    // Goes through the items of one account by id. An item that cannot be read or is not selected
    // does not count towards MaxAnzahlOPs, where 0 means no limit.
    for (int32_t id : Bilanzlisten::PostenDesKontos(kontoID)) {
        TOPHeader h;
        if (!OPLiesID(h, id) || !gewaehlt(h, true))
            continue;
        if (posten(k, laeufe, h) && MaxAnzahlOPs != 0 && k.Anzahl_OP >= MaxAnzahlOPs)
            break;
    }
    laeufeUebernehmen(k, laeufe);
    return k;
}

TZahlungsanalyseKonto TZahlungsanalyseStatic::summe(int kontoart)
{
    TZahlungsanalyseKonto k;
    k.KontoArt = kontoart;
    TZahlungsanalyseStatic::TLaeufe laeufe;
    const TKontoart art = kontoart == 0 ? kaKundenkonto : kaLieferantenkonto;
    WaitInit(int32_t(0), int32_t(0), QStringLiteral("Berechne Liste..."));
    int n = 0;
    // The unsettled items of the kind; with a key date the settled ones as well.
    for (bool bezahlt : {false, true}) {
        if (bezahlt && ohneDatum(OPStichtag))
            break;
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyOP_Kontoart_bezahlt(art, bezahlt);
        // The key puts items of the same kind and state together, so the walk ends at the first
        // one that differs.
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LKontoart_Nr() == art && bool(h.fBezahlt) == bezahlt; h.GetPB()->Next()) {
            if (++n % 10 == 0)
                WaitInfo(int32_t(n), h.LOP_Nummer().trimmed());
            if (!gewaehlt(h, false))
                continue;
            if (posten(k, laeufe, h) && MaxAnzahlOPs != 0 && k.Anzahl_OP >= MaxAnzahlOPs)
                break;
        }
    }
    laeufeUebernehmen(k, laeufe);
    return k;
}

const TZahlungsanalyseKonto* TZahlungsanalyseStatic::LZahlungsanalyseKonto(int kontoart) const
{
    // Returns the first entry of the kind, or null when there is none. The pointer refers into
    // fKonten and is no longer valid once BerechneListe runs again.
    for (const TZahlungsanalyseKonto& k : fKonten)
        if (k.KontoArt == kontoart)
            return &k;
    return nullptr;
}

// Reads customers or vendors in the order of the chosen index and appends one entry for each
// account that has runs, with the group heading belonging to that index.
template <class R>
void TZahlungsanalyseStatic::kontenLesen()
{
    constexpr bool kunde = std::is_same_v<R, TBaseKunde>;
    // The values 253 to 255 are no indexes but sort orders, applied in BerechneListe after
    // reading; until then index 0 is used.
    const int index = KontoKeyNo >= 253 ? 0 : KontoKeyNo;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->SetKeyNo(int8_t(index));
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        if (++n % 10 == 0)
            WaitInfo(int32_t(n), r.LKtonr().trimmed());
        if constexpr (kunde)
            k.SetKeyRKunde(r.fAdresse_ID);
        else
            k.SetKeyRLieferant(r.fAdresse_ID);
        k.GetPB()->Curr();
        // An address without an account, or one refused by KontoFilter, is passed over.
        if (k.GetPB()->status() != 0 || (KontoFilter && !KontoFilter->Filter(&k)))
            continue;
        TZahlungsanalyseKonto e = konto(int32_t(k.fID), kunde ? 0 : 1);
        if (e.SummenListe.empty())
            continue;
        const TGruppe g = gruppeNachIndex(r, index);
        e.GruppenCode = g.code;
        e.GruppenBezeichnung = g.bezeichnung;
        fKonten.push_back(std::move(e));
    }
}

void TZahlungsanalyseStatic::BerechneListe()
{
    fKonten.clear();
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(0), QStringLiteral("Berechne Daten..."));
    // The items are judged as they stood on the key date.
    const TDateTime vorherStichtag = OPListeDatum;
    OPListeDatum = ohneDatum(OPStichtag) ? TDateTime(0) : OPStichtag;
    const auto stichtagZurueck = qScopeGuard([vorherStichtag] { OPListeDatum = vorherStichtag; });
    BeginSnapshot();
    bool fertig = false;
    // Declared last, so it runs first: the snapshot is aborted before the key date is restored and
    // the wait display stops.
    const auto schnappschuss = qScopeGuard([&fertig] {
        if (!fertig)
            AbortSnapshot();
    });
    if (NachKonten) {
        if (FuerKunden)
            kontenLesen<TBaseKunde>();
        else
            kontenLesen<TBaseLieferant>();
        const auto absteigend = [this](auto wert) {
            std::stable_sort(fKonten.begin(), fKonten.end(), [&](const TZahlungsanalyseKonto& a, const TZahlungsanalyseKonto& b) {
                // Compares values rounded to four decimals, so tiny differences count as equal and
                // stable_sort leaves such accounts in reading order.
                return std::llround(wert(a) * 10000.0) > std::llround(wert(b) * 10000.0);
            });
        };
        if (KontoKeyNo == 255)
            absteigend([](const TZahlungsanalyseKonto& a) { return double(a.MaxZahltage); });
        else if (KontoKeyNo == 254)
            absteigend([](const TZahlungsanalyseKonto& a) { return a.Durchschnitt_Zahltage; });
        else if (KontoKeyNo == 253)
            absteigend([this](const TZahlungsanalyseKonto& a) { return VerlustVon(a).ToDouble(); });
    } else {
        if (mitKunden)
            fKonten.push_back(summe(0));
        if (mitLieferanten)
            fKonten.push_back(summe(1));
        // Both totals get a run for every step between the earliest and the latest day of
        // either, so that their lines stand side by side.
        int32_t von = std::numeric_limits<int32_t>::max(), bis = std::numeric_limits<int32_t>::min();
        for (const TZahlungsanalyseKonto& k : fKonten)
            for (const TZahlungsanalyseItem& l : k.SummenListe) {
                von = std::min(von, l.RelTage);
                bis = std::max(bis, l.RelTage);
            }
        // The payment list does so per currency, its runs standing in currency order.
        std::set<QString> waehrungen;
        for (const TZahlungsanalyseKonto& k : fKonten)
            for (const TZahlungsanalyseItem& l : k.SummenListe)
                waehrungen.insert(l.Waehrung);
        if (von <= bis)
            for (TZahlungsanalyseKonto& k : fKonten) {
                // The old runs are taken out and merged into a list without gaps. If customers
                // have a run only at -21 and vendors only at -7, with steps of 7 both end up with
                // -21, -14 and -7.
                std::vector<TZahlungsanalyseItem> alt = std::move(k.SummenListe);
                k.SummenListe.clear();
                // This position moves through all currencies without going back, which works only
                // because the runs are ordered by currency and then by step.
                size_t i = 0;
                for (const QString& waehrung : waehrungen)
                    for (int64_t tag = von; tag <= bis; tag += SummeUeberTage) {
                        bool da = false;
                        // A loop, not a single test, because in the analysis several runs can
                        // share one step.
                        while (i < alt.size() && alt[i].Waehrung == waehrung && alt[i].RelTage == int32_t(tag)) {
                            k.SummenListe.push_back(std::move(alt[i++]));
                            da = true;
                        }
                        if (!da) {
                            TZahlungsanalyseItem leer;
                            leer.Waehrung = waehrung;
                            leer.RelTage = int32_t(tag);
                            leer.Datum = TDateTime(BasisDatum.Value() + double(tag));
                            leer.VonBis_Text = VonBisText(int32_t(tag));
                            k.SummenListe.push_back(std::move(leer));
                        }
                    }
            }
    }
    EndSnapshot();
    // Set only after EndSnapshot has returned; until then the guard aborts the snapshot.
    fertig = true;
}
