/*
 * Computes and queries instalment plans. NeuBerechnen is the core: it takes the fixed instalments
 * out of RatenListe, lays new ones on the free due dates, lets one remainder instalment close the
 * gap to Rechnungsbetrag and puts everything back sorted by date. BerechneRechnungssumme runs it
 * repeatedly to find an invoice amount by trial. The queries spread a payment or a date over the
 * list in list order, so their answers are meaningful only while the list is sorted by due date.
 * Once RatenManuell is set, NeuBerechnen leaves the plan as it is.
 */
#include "datamodel/posting/RatenMgr.h"

#include "base/utils/DivUtils.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>

#include <algorithm>
#include <cmath>

namespace {

// The whole day number, so that a time of day does not make two equal dates differ.
int RatenTag(TDateTime d) { return int(std::floor(d.Value())); }

int RatenJahr(TDateTime d)
{
    int y = 0, m = 0, t = 0;
    d.DecodeDate(y, m, t);
    return y;
}

// Grows wert over tage days at zinssatz percent a year, linearly (einfach) or compounded; negative
// tage discount it. Example: 1000 at 6 % for 90 of 360 days is 1000 * (1 + 0.06 * 90 / 360) = 1015
// with simple interest. Rounding to cents is left to intWertAm, which does it once for the whole
// sum.
Currency RatenVerzinst(Currency wert, double zinssatz, int tage, int basis, bool einfach)
{
    const double z = zinssatz / 100.0;
    const double faktor = einfach ? 1.0 + z * tage / basis : std::pow(1.0 + z, double(tage) / basis);
    return Currency::FromDouble(wert.ToDouble() * faktor);
}

int RatenTageImJahr(int jahr) { return QDate::isLeapYear(jahr) ? 366 : 365; }

std::shared_ptr<IRatenMgrDruckerFactory>& RatenDruckerFactory()
{
    // A function-local static exists from the first call on, so a factory can be registered even
    // during static initialisation elsewhere.
    static std::shared_ptr<IRatenMgrDruckerFactory> factory;
    return factory;
}

} // namespace

// ---------------------------------------------------------------- instalments

int TRate::Nummer() const { return fOwner ? fOwner->IndexOf(this) + 1 : 0; }

Currency TRate::Summe() const
{
    // The membership check is needed because SummeBis returns the total of the list for an
    // instalment it does not find.
    return fOwner && fOwner->IndexOf(this) >= 0 ? fOwner->SummeBis(this) : Currency(0);
}

void TRate::AssignTo(TRate& dest) const
{
    dest.Betrag = Betrag;
    dest.Datum = Datum;
    dest.Mahnstufe = Mahnstufe;
    dest.Fixiert = Fixiert;
}

int TRatenListe::IndexOf(const TRate* r) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == r)
            return int(i);
    return -1;
}

TRate* TRatenListe::Add()
{
    fItems.push_back(std::make_unique<TRate>(this));
    return fItems.back().get();
}

// Takes ownership and sets the owner, without which Nummer and Summe would return 0. i must lie in
// 0..Count(); Count() appends.
void TRatenListe::Insert(int i, std::unique_ptr<TRate> r)
{
    r->fOwner = this;
    fItems.insert(fItems.begin() + i, std::move(r));
}

// An instalment of another list is ignored. One that is found is destroyed, so r must not be used
// afterwards.
void TRatenListe::Remove(TRate* r)
{
    const int i = IndexOf(r);
    if (i >= 0)
        fItems.erase(fItems.begin() + i);
}

std::unique_ptr<TRate> TRatenListe::Extract(int i)
{
    // at() throws for a bad index before anything has changed. The cleared owner makes the
    // instalment count as outside a list until Insert takes it again.
    std::unique_ptr<TRate> r = std::move(fItems.at(size_t(i)));
    fItems.erase(fItems.begin() + i);
    r->fOwner = nullptr;
    return r;
}

void TRatenListe::CopyFrom(const TRatenListe& other)
{
    for (const auto& r : other.fItems)
        r->AssignTo(*Add());
}

Currency TRatenListe::SummeBis(const TRate* r) const
{
    Currency s;
    for (const auto& x : fItems) {
        s += x->Betrag;
        if (x.get() == r)
            break;
    }
    return s;
}

void TRatenListe::SortByDate()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return RatenTag(a->Datum) < RatenTag(b->Datum); });
}

// ---------------------------------------------------------------- the plan

int TRatenMgr::Fixierte_Anzahl() const
{
    int n = 0;
    for (int i = 0; i < RatenListe.Count(); ++i)
        n += RatenListe.GetItem(i)->Fixiert;
    return n;
}

Currency TRatenMgr::Fixierte_Betrag() const
{
    Currency s;
    for (int i = 0; i < RatenListe.Count(); ++i)
        if (RatenListe.GetItem(i)->Fixiert)
            s += RatenListe.GetItem(i)->Betrag;
    return s;
}

void TRatenMgr::AssignTo(TRatenMgr& dest) const
{
    dest.AnzahlRaten = AnzahlRaten;
    dest.AnzahlRatenIstVariabel = AnzahlRatenIstVariabel;
    dest.ErsteRateBetrag = ErsteRateBetrag;
    dest.ErsteRateInProzent = ErsteRateInProzent;
    dest.ErsteRateIstRestbetrag = ErsteRateIstRestbetrag;
    dest.RateBetrag = RateBetrag;
    dest.RateInProzent = RateInProzent;
    dest.LetzteRateBetrag = LetzteRateBetrag;
    dest.LetzteRateInProzent = LetzteRateInProzent;
    dest.ErsteRateDatum_Rel = ErsteRateDatum_Rel;
    dest.ErsteRateDatumAktiv = ErsteRateDatumAktiv;
    dest.RateAlleXMonate = RateAlleXMonate;
    dest.RateAlleXTage = RateAlleXTage;
    dest.RateAmMonatsletzten = RateAmMonatsletzten;
    dest.RateZurMonatsmitte = RateZurMonatsmitte;
    dest.RatenManuell = RatenManuell;
    dest.Rechnungsbetrag = Rechnungsbetrag;
    dest.Rechnungsdatum = Rechnungsdatum;
    dest.RechnungsNettotage = RechnungsNettotage;
    dest.Rechnungswaehrung = Rechnungswaehrung;
    dest.RundungsdiffAufteilen = RundungsdiffAufteilen;
    dest.Zinssatz = Zinssatz;
    dest.Bezeichnung = Bezeichnung;
    dest.IstStammdaten = IstStammdaten;
    // Emptied first because CopyFrom appends. dest must be another manager: its own list would be
    // gone before it is copied.
    dest.RatenListe.Clear();
    dest.RatenListe.CopyFrom(RatenListe);
}

// A percentage other than 0 wins over the amount and is taken of the whole invoice, fixed
// instalments included. Example: 10 % of 1234.56 is 123.456, rounded to 123.46.
Currency TRatenMgr::Prozentbetrag(Currency prozent, Currency betrag) const
{
    return prozent != Currency(0) ? RoundExtC(Rechnungsbetrag * prozent / Currency(100), 2) : betrag;
}

Currency TRatenMgr::ErsterBetrag() const { return Prozentbetrag(ErsteRateInProzent, ErsteRateBetrag); }
Currency TRatenMgr::RegelBetrag() const { return Prozentbetrag(RateInProzent, RateBetrag); }

Currency TRatenMgr::LetzterBetrag() const
{
    // Two instalments of which the first has its own amount leave only the remainder, and a single
    // one is the remainder itself. A last amount is then ignored, or the plan would have no place
    // for the rest.
    if (!AnzahlRatenIstVariabel && AnzahlRaten < 3 && (ErsterBetrag() != Currency(0) || AnzahlRaten < 2))
        return Currency(0);
    return Prozentbetrag(LetzteRateInProzent, LetzteRateBetrag);
}

// Whether the remainder comes before the regular instalments instead of after them. With too few
// instalments for a choice the setting is ignored.
bool TRatenMgr::RestZuerst() const
{
    if (AnzahlRaten < 3 && (ErsterBetrag() != Currency(0) || AnzahlRaten < 2))
        return false;
    return ErsteRateIstRestbetrag;
}

// Moves a due date to the end or the middle of its own month and cuts off the time. The month end
// wins when both settings are on.
TDateTime TRatenMgr::Verschieben(TDateTime d) const
{
    int y = 0, m = 0, t = 0;
    d.DecodeDate(y, m, t);
    if (RateAmMonatsletzten)
        return TDateTime::EncodeDate(y, m, QDate(y, m, 1).daysInMonth());
    if (RateZurMonatsmitte)
        return TDateTime::EncodeDate(y, m, 15);
    return TDateTime(std::floor(d.Value()));
}

void TRatenMgr::NeuBerechnen()
{
    if (RatenManuell)
        return;
    // Taken out from the back so that the indexes still to visit stay valid, and put in front so
    // that the order is kept. The other instalments are then discarded together with their dunning
    // levels.
    std::vector<std::unique_ptr<TRate>> fixiert;
    for (int i = RatenListe.Count() - 1; i >= 0; --i)
        if (RatenListe.GetItem(i)->Fixiert)
            fixiert.insert(fixiert.begin(), RatenListe.Extract(i));
    RatenListe.Clear();
    Currency summeFixiert;
    for (const auto& r : fixiert)
        summeFixiert += r->Betrag;

    TDateTime basis = TDateTime(std::floor(Rechnungsdatum.Value()) + (ErsteRateDatumAktiv ? ErsteRateDatum_Rel : RechnungsNettotage));
    TDateTime faellig = Verschieben(basis);
    // Steps in days count from the shifted first due date, steps in months from the unshifted one,
    // because each month is shifted again.
    if (RateAlleXTage != 0)
        basis = faellig;
    int schritt = 0;
    // Moves on to the next due date, counted from basis rather than from the previous date, so
    // that month shifts do not pile up. With mid-month dates, 20 January gives 15 January, then 20
    // February gives 15 February. A month step of 0 counts as 1.
    auto weiter = [&] {
        if (RateAlleXTage != 0) {
            schritt += RateAlleXTage;
            faellig = TDateTime(basis.Value() + schritt);
        } else {
            schritt += RateAlleXMonate == 0 ? 1 : RateAlleXMonate;
            faellig = Verschieben(IncMonth(basis, schritt));
        }
    };
    // A due date a fixed instalment holds is skipped: two instalments never fall due together.
    auto belegt = [&] {
        return std::any_of(fixiert.begin(), fixiert.end(), [&](const auto& f) { return RatenTag(f->Datum) == RatenTag(faellig); });
    };
    // Appends an instalment on the next free due date and uses that date up. The order of the
    // calls below is therefore the order of the due dates: first, remainder if it leads, regular
    // ones, remainder otherwise, last.
    auto neueRate = [&](Currency betrag) {
        for (int i = 0; i < 10000 && belegt(); ++i)
            weiter();
        TRate* r = RatenListe.Add();
        r->Betrag = betrag;
        r->Datum = faellig;
        weiter();
        return r;
    };

    const Currency E = ErsterBetrag();
    const Currency R = RegelBetrag();
    const Currency L = LetzterBetrag();
    const Currency null(0);
    if (AnzahlRatenIstVariabel || AnzahlRaten > 1) {
        Currency rho;
        int naechste = 1;
        // letzte is the last position for a regular instalment; the own last instalment and a
        // trailing remainder each take one off. Example: five instalments with own first and last
        // amounts give naechste = 2 and letzte = 3, so two regular ones, and with first, remainder
        // and last the five are complete.
        int letzte = AnzahlRatenIstVariabel ? MaxAnzahlRaten : AnzahlRaten;
        if (!AnzahlRatenIstVariabel && L != null)
            --letzte;
        TRate* rest = nullptr;
        if (E != null) {
            neueRate(E);
            ++naechste;
        }
        if (RestZuerst()) {
            // Only the place and the due date are reserved here; the amount follows once all the
            // others are known.
            rest = neueRate(null);
            ++naechste;
        } else {
            --letzte;
        }
        Currency offen = Rechnungsbetrag - summeFixiert;
        for (int i = naechste; i <= letzte; ++i) {
            TRate* r = neueRate(null);
            Currency a, delta;
            if (AnzahlRatenIstVariabel || R != null) {
                a = R;
            } else {
                // Without a regular amount, what the fixed, first and last instalments leave is
                // split evenly. The remainder counts as one of the n parts. Example: 100 in three
                // gives 33.33 twice, and the remainder becomes 33.34.
                int n = AnzahlRaten;
                Currency m = Rechnungsbetrag - summeFixiert;
                if (E != null) {
                    --n;
                    m -= E;
                }
                if (L != null) {
                    --n;
                    m -= L;
                }
                if (n == 0)
                    n = 1;
                const Currency anteil = m / Currency(n);
                a = RoundExtC(anteil, 2);
                delta = anteil - a;
            }
            bool ende = false;
            if (AnzahlRatenIstVariabel) {
                // The tolerance keeps a small leftover from becoming an instalment of its own.
                // Example: 100 at 30 each with tolerance 0.5 gives t = 15; after two instalments
                // 40 is open, 30 > 40 - 15 holds, and the plan ends as 30, 30, 40 instead of 30,
                // 30, 30, 10.
                const Currency t = RoundExtC(ToleranzLetzteFixeRate * a, 2);
                if (a > offen - L - E - t || a == null || i == letzte) {
                    // The end: r becomes the remainder, or, with a remainder already there, goes
                    // (an instalment of nothing is no instalment).
                    if (rest)
                        RatenListe.Remove(r);
                    else
                        rest = r;
                    break;
                }
                r->Betrag = a;
                // With the remainder already placed in front, this looks one instalment ahead and
                // stops before another due date is used up, so the own last instalment follows
                // directly.
                ende = rest && a > offen - a - L - E - t;
            } else {
                r->Betrag = a;
                rho += delta;
            }
            // Passes the collected rounding difference on as soon as it makes a cent, instead of
            // leaving it all to the remainder. Example: 100 in seven gives 14.2857, rounded to
            // 14.29, a difference of -0.0043 each. After the second instalment -0.0086 rounds to
            // -0.01, so that one becomes 14.28 and 0.0014 is carried on.
            if (RundungsdiffAufteilen) {
                const Currency gerundet = RoundExtC(rho, 2);
                if (gerundet != null) {
                    r->Betrag += gerundet;
                    rho -= gerundet;
                }
            }
            offen -= r->Betrag;
            if (ende)
                break;
        }
        if (!rest)
            rest = neueRate(null);
        if (L != null)
            neueRate(L);
        // The remainder's own amount is still 0, so the sum holds just the other new instalments.
        // This must come after the last instalment is added, or the plan would exceed the invoice
        // by it.
        rest->Betrag = Rechnungsbetrag - summeFixiert - RatenListe.SummeBis(nullptr);
    } else {
        // A count of 0 or 1 gives a single instalment of all that the fixed ones leave.
        neueRate(Rechnungsbetrag - summeFixiert);
    }
    // Counted before the fixed instalments return: AnzahlRaten means the computed ones only, so a
    // second run yields the same number again.
    AnzahlRaten = RatenListe.Count();
    for (auto& f : fixiert)
        RatenListe.Insert(RatenListe.Count(), std::move(f));
    ResortByDate();
}

// Brings each instalment to datum in up to three steps: to the turn of its year, over whole years,
// and within the target year. Example: due 1 July 2021, valued at 1 April 2023, it gets 184 days
// to 1 January 2022, one full year, then 90 days. Whole years compound even with simple interest.
// Days are calendar days, whatever the basis.
Currency TRatenMgr::intWertAm(int tagesBasis, bool einfacheZinsen, TDateTime datum) const
{
    const double z = Zinssatz.ToDouble();
    const int jahrZiel = RatenJahr(datum);
    Currency summe;
    for (int i = 0; i < RatenListe.Count(); ++i) {
        const TRate* r = RatenListe.GetItem(i);
        Currency wert = r->Betrag;
        TDateTime stand = TDateTime(std::floor(r->Datum.Value()));
        const int jahr = RatenJahr(stand);
        if (jahr != jahrZiel) {
            // Going back in time the boundary is 31 December of the year before, so the day count
            // turns negative and the amount is discounted.
            const TDateTime grenze = datum > stand ? TDateTime::EncodeDate(jahr + 1, 1, 1) : TDateTime::EncodeDate(jahr - 1, 12, 31);
            wert = RatenVerzinst(wert, z, RatenTag(grenze) - RatenTag(stand), tagesBasis ? tagesBasis : RatenTageImJahr(jahr), einfacheZinsen);
            stand = grenze;
            const int jahre = jahrZiel - RatenJahr(stand);
            if (jahre != 0) {
                wert = Currency::FromDouble(wert.ToDouble() * std::pow(1.0 + z / 100.0, jahre));
                stand = IncYear(stand, jahre);
            }
        }
        wert = RatenVerzinst(wert, z, RatenTag(datum) - RatenTag(stand), tagesBasis ? tagesBasis : RatenTageImJahr(jahrZiel), einfacheZinsen);
        summe += wert;
    }
    return RoundExtC(summe, 2);
}

// Finds the amount by bisection: each candidate is planned and valued, and the interval halved
// until the value matches or the candidate, rounded to cents, meets a bound. Rechnungsbetrag and
// the plan stay as of the last candidate tried.
void TRatenMgr::BerechneRechnungssumme(Currency wertZumRechnungsdatum)
{
    if (!AnzahlRatenIstVariabel) {
        // With a given count, the regular instalments have to grow with the candidate, so a set
        // amount or percentage is dropped in favour of an even split.
        RateBetrag = Currency(0);
        RateInProzent = Currency(0);
    }
    Currency unten;
    // The upper bound grows with the plan's length: 24 instalments give (24 / 10 + 1) * 5 = 15
    // times the value.
    Currency oben = wertZumRechnungsdatum * int64_t((AnzahlRaten / 10 + 1) * 5);
    Currency kandidat = wertZumRechnungsdatum;
    for (int i = 0; i < 10000; ++i) {
        Rechnungsbetrag = kandidat;
        NeuBerechnen();
        const Currency w = WertAm(Rechnungsdatum);
        if (w == wertZumRechnungsdatum)
            break;
        if (wertZumRechnungsdatum > w) {
            unten = kandidat;
            kandidat = RoundExtC((kandidat + oben) / Currency(2), 2);
        } else {
            oben = kandidat;
            kandidat = RoundExtC((kandidat + unten) / Currency(2), 2);
        }
        if (kandidat == oben || kandidat == unten)
            break;
    }
}

// The annuity formula with a monthly rate of a twelfth of Zinssatz. Example: 1200 over 12 months
// at 6 % gives i = 0.005 and -103.28. The formula would divide by zero at 0 %, hence the separate
// case, which gives -100.
Currency TRatenMgr::CalcRMZ(Currency barwert) const
{
    const int n = std::max(1, AnzahlRaten);
    const double i = Zinssatz.ToDouble() / 12.0 / 100.0;
    // Without interest the present value is paid in n equal parts.
    if (i == 0.0)
        return RoundExtC(Currency(0) - barwert / Currency(n), 2);
    const double v = std::pow(1.0 + i, -n);
    return RoundExtC(Currency::FromDouble(-barwert.ToDouble() * i / (1.0 - v)), 2);
}

// ---------------------------------------------------------------- queries on a plan

std::vector<bool> TRatenMgr::Gedeckt(Currency zahlbetrag, Currency* letzterRest) const
{
    std::vector<bool> gedeckt;
    Currency rest = zahlbetrag;
    const bool gutschrift = Rechnungsbetrag < Currency(0);
    for (int i = 0; i < RatenListe.Count(); ++i) {
        const Currency betrag = RatenListe.GetItem(i)->Betrag;
        Currency r = rest - betrag;
        if (gutschrift)
            r = -r;
        gedeckt.push_back(r >= Currency(0));
        if (letzterRest)
            *letzterRest = r;
        rest -= betrag;
    }
    return gedeckt;
}

std::vector<Currency> TRatenMgr::GedeckteTeile(Currency zahlbetrag) const
{
    std::vector<Currency> raten;
    for (int i = 0; i < RatenListe.Count(); ++i)
        raten.push_back(RatenListe.GetItem(i)->Betrag);
    return GedeckteTeile(raten, zahlbetrag);
}

std::vector<Currency> TRatenMgr::GedeckteTeile(const std::vector<Currency>& raten, Currency zahlbetrag)
{
    std::vector<Currency> teile;
    Currency bisher;
    for (const Currency betrag : raten) {
        // What is left of the payment after the earlier instalments, bounded by this one (a
        // credit's instalments count towards the negative side).
        const Currency rest = zahlbetrag - bisher;
        const Currency unten = std::min(betrag, Currency()), oben = std::max(betrag, Currency());
        teile.push_back(std::clamp(rest, unten, oben));
        bisher += betrag;
    }
    return teile;
}

// Stops at the first instalment that is not yet due, so a later entry with an earlier date would
// be missed in an unsorted list. Payments are not deducted.
Currency TRatenMgr::RatenbetragOffenAm(TDateTime datum, int32_t toleranzVorRate) const
{
    Currency summe;
    for (int i = 0; i < RatenListe.Count(); ++i) {
        const TRate* r = RatenListe.GetItem(i);
        if (RatenTag(r->Datum) - toleranzVorRate > RatenTag(datum))
            break;
        summe += r->Betrag;
    }
    return summe;
}

TDateTime TRatenMgr::ValutaDatumZu(Currency zahlbetrag) const
{
    if (RatenListe.Count() == 0)
        return TDateTime();
    Currency rest;
    const std::vector<bool> gedeckt = Gedeckt(zahlbetrag, &rest);
    for (size_t i = 0; i < gedeckt.size(); ++i)
        if (!gedeckt[i])
            return RatenListe.GetItem(int(i))->Datum;
    const TDateTime letztes = RatenListe.GetItem(RatenListe.Count() - 1)->Datum;
    // Reached only when every instalment is covered; an overpayment thus gives the last due date
    // itself.
    return rest == Currency(0) ? TDateTime(letztes.Value() + 1) : letztes;
}

int32_t TRatenMgr::GetMahnstufeZu(Currency zahlbetrag, TDateTime datum) const
{
    const std::vector<bool> gedeckt = Gedeckt(zahlbetrag);
    int32_t stufe = 0;
    for (size_t i = 0; i < gedeckt.size(); ++i) {
        const TRate* r = RatenListe.GetItem(int(i));
        if (!gedeckt[i] && RatenTag(r->Datum) <= RatenTag(datum))
            stufe = std::max(stufe, r->Mahnstufe);
    }
    return stufe;
}

void TRatenMgr::SetMahnstufeZu(Currency zahlbetrag, TDateTime datum, int32_t rel)
{
    // NeuBerechnen would discard the levels of instalments that are not fixed, so the plan is
    // taken out of its reach.
    RatenManuell = true;
    const std::vector<bool> gedeckt = Gedeckt(zahlbetrag);
    for (size_t i = 0; i < gedeckt.size(); ++i) {
        TRate* r = RatenListe.GetItem(int(i));
        if (gedeckt[i] || RatenTag(r->Datum) > RatenTag(datum))
            continue;
        int32_t neu = 0;
        // A level beyond the 32-bit range throws instead of wrapping around.
        if (__builtin_add_overflow(r->Mahnstufe, rel, &neu))
            throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
        r->Mahnstufe = neu;
    }
}

int32_t TRatenMgr::AnzMahnstufenNichtNull() const
{
    int32_t n = 0;
    for (int i = 0; i < RatenListe.Count(); ++i)
        n += RatenListe.GetItem(i)->Mahnstufe != 0;
    return n;
}

void TRatenMgr::Validate()
{
    // Sorting first puts equal days next to each other, so comparing neighbours finds each
    // duplicate.
    ResortByDate();
    if (!RatenManuell)
        return;
    for (int i = 1; i < RatenListe.Count(); ++i)
        if (RatenTag(RatenListe.GetItem(i)->Datum) == RatenTag(RatenListe.GetItem(i - 1)->Datum))
            throw Exception(QStringLiteral("Datum ") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), RatenListe.GetItem(i)->Datum)
                            + QStringLiteral(" doppelt!"));
}

void TRatenMgr::UpdateLetzteRateSumme0()
{
    if (RatenListe.Count() == 0)
        return;
    TRate* letzte = RatenListe.GetItem(RatenListe.Count() - 1);
    // Example: an invoice of 300 with 100, 100, 80 gives 300 - (280 - 80) = 100 for the last one.
    // It may turn negative when the others exceed the invoice.
    letzte->Betrag = Rechnungsbetrag - (RatenListe.SummeBis(nullptr) - letzte->Betrag);
}

void TRatenMgr::CopyBezahltListeToRatenListe()
{
    RatenListe.Clear();
    RatenListe.CopyFrom(BezahltListe);
    BezahltListe.Clear();
    // Only entries marked Fixiert survive this; the others would be thrown away and planned anew.
    NeuBerechnen();
}

void TRatenMgr::PrintMe()
{
    if (std::shared_ptr<IRatenMgrDrucker> drucker = CreateRatenMgrDrucker()) {
        drucker->SetRatenMgr(this);
        drucker->Drucken();
    }
}

void SetRatenMgrDruckerFactory(std::shared_ptr<IRatenMgrDruckerFactory> factory) { RatenDruckerFactory() = std::move(factory); }

std::shared_ptr<IRatenMgrDrucker> CreateRatenMgrDrucker()
{
    return RatenDruckerFactory() ? RatenDruckerFactory()->CreateDrucker() : nullptr;
}
