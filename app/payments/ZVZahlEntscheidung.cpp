// The pay decision for one open item: discount windows around the discount days, widened by the
// tolerance days of the partner's payment method, and the net test.

#include "app/payments/ZVZahlEntscheidung.h"

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <cmath>

namespace ZVZahlen {

namespace {

// Dates count by their calendar day: a time of day never moves a date to the next day.
int64_t tag(TDateTime d) { return int64_t(std::floor(d.Value())); }

// No lower bound for the first discount window: 1 January 1800.
constexpr int64_t ohneUntergrenze = -36522;

// Tolerances in days; they all stay 0 when the account, the partner or the partner's kind cannot
// be read.
struct Toleranzen {
    int64_t vorSkonto = 0, nachSkonto = 0, vorNetto = 0;
};

// A vendor's payment-out method, else the customer's payment-in method.
Toleranzen toleranzenVon(const TBaseOPHeader& op)
{
    Toleranzen t;
    TBaseKonto konto;
    if (!OPLiesID(konto, op.fKonto_ID))
        return t;
    int32_t mahnart = 0;
    // Any account kind other than customer is looked up as a vendor.
    if (op.LKontoart_Nr() != kaKundenkonto) {
        TBaseLieferant l;
        if (OPLiesID(l, konto.fLieferant_Adresse_ID))
            mahnart = l.fMahnart_ID;
    } else {
        TBaseKunde k;
        if (OPLiesID(k, konto.fKunde_Adresse_ID))
            mahnart = k.fMahnart_ID;
    }
    TBaseMahnart m;
    if (OPLiesID(m, mahnart)) {
        t.vorSkonto = m.fToleranz_Vor_Skonto;
        t.nachSkonto = m.fToleranz_Nach_Skonto;
        t.vorNetto = m.fToleranz_Vor_Netto;
    }
    return t;
}

// Both ends belong to the window, and a window whose end lies before its start contains no day.
bool imFenster(int64_t d, int64_t von, int64_t bis) { return von <= d && d <= bis; }

} // namespace

std::unique_ptr<TOPBerechnungItem> OPBerechnungFuer(TOPHeader& op, TDateTime datum, bool mitToleranz, TDateTime stichtag)
{
    auto item = std::make_unique<TOPBerechnungItem>();
    // The key date, the instalment date and the tolerance flag are set before the calculation
    // starts, since it runs once here and the item is returned with its results.
    item->SetOPAm(stichtag);
    item->SDatumFuerRateOffen(datum);
    item->SMitToleranzFuerRateOffen(mitToleranz);
    item->SOPHeader(&op);
    item->StarteBerechnung(false, false);
    return item;
}

bool HatZahlungssperre(const TBaseOPHeader& op, int32_t zMode)
{
    TBaseKonto konto;
    const bool kontoDa = OPLiesID(konto, op.fKonto_ID);
    // Mode 0 checks the transfer block, any other mode the collection block. The item's own block
    // is enough by itself; the partner's counts only if the account is of the matching kind.
    if (zMode == 0) {
        if (op.fUeberweisungssperre)
            return true;
        TBaseLieferant l;
        return kontoDa && op.LKontoart_Nr() == kaLieferantenkonto && OPLiesID(l, konto.fLieferant_Adresse_ID)
            && l.fUeberweisungssperre;
    }
    if (op.fEinziehungssperre)
        return true;
    TBaseKunde k;
    return kontoDa && op.LKontoart_Nr() == kaKundenkonto && OPLiesID(k, konto.fKunde_Adresse_ID) && k.fEinziehungssperre;
}

bool SollIchZahlenExt(TOPBerechnungItem& opb, TDateTime datum, bool mitSkonto, TinnerhalbToleranz innerhalbToleranz,
                      int32_t zMode, std::unique_ptr<TbetragRec>& Betrag, std::unique_ptr<TbetragRec>& Skonto,
                      TDateTime& FaelligDatum, TFaelligkeitsart& FaelligkeitsArt, bool immerSkonto)
{
    // The discountable share is used as a factor below, so it must have been calculated first.
    if (!opb.SkontierbarBerechnet)
        opb.StarteBerechnung(false, false);
    TOPHeader* op = opb.LOPHeader();
    const Toleranzen tol = op ? toleranzenVon(*op) : Toleranzen();
    const int64_t D = tag(datum);
    const int64_t valuta = op ? tag(op->LValuta()) : 0;
    const int64_t netto = op ? op->fNettotage : 0;

    // Base date: the current instalment's value date, which takes no discount.
    int64_t B = valuta;
    if (opb.LHatRatenKonfig()) {
        B = tag(opb.LVValutaRate());
        FaelligDatum = TDateTime(double(B));
        // From here on an instalment can only pass the net test, whatever the caller asked for.
        mitSkonto = false;
    } else {
        FaelligDatum = TDateTime(double(valuta + netto));
    }

    // On a key date the item counts as it stood then (posted movements up to that day); without
    // one, as it stands now, proposals included.
    const TbetragRec* offen = opb.LOPAm().Value() == 0.0 ? opb.LVSummeOffen() : opb.LSummeOffenAm();
    // Without an open amount an empty record is used, so both amounts are filled on return even
    // when the answer is no.
    Betrag = offen ? offen->CreateCopy() : std::make_unique<TbetragRec>();
    Betrag->SetAutoEuro_Nr(aeNicht);
    // The sign is turned: an open invoice of 1000 becomes -1000 and goes through the date tests,
    // while an open credit of -500 becomes 500 and is due at once.
    Betrag->Multiplikation(-1, false);
    FaelligkeitsArt = faNetto;
    Skonto = Betrag->CreateCopy();
    Skonto->SetZero();

    bool ergebnis = false;
    // The flag takes effect only once the base date is reached; before that the item is tested
    // like any other.
    const bool sofortFaellig = op && B <= D && op->fSofortFaellig;
    if (sofortFaellig || Betrag->LBetragPrimaer() > Currency()) {
        // A credit is always due, with the discount running at the reference date; an invoice
        // due at once is paid in full.
        if (!sofortFaellig || (op && op->LArt_Nr() == opGutschrift)) {
            if (offen) {
                Skonto = offen->CreateCopy();
                Skonto->SetAutoEuro_Nr(aeNicht);
                // This starts from the open amount before its sign was turned, so the factor -1
                // gives the discount the same sign as Betrag and the subtraction reduces it.
                Skonto->Multiplikation(opb.SkontoProzent_lfd(datum) * -1 * opb.Skontierbar, true);
            }
            if (!Skonto->CompareAllZero() && op)
                FaelligkeitsArt = op->fSkontotage_1 != 0 ? faSkonto1 : (op->fSkontotage_2 != 0 ? faSkonto2 : faNetto);
        }
        Betrag->Subtraktion(Skonto.get());
        ergebnis = true;
    } else {
        bool skontoGenommen = false;
        if (mitSkonto && op) {
            const int64_t S1 = op->fSkontotage_1, S2 = op->fSkontotage_2;
            // The permanent discount needs both days and a percentage for the first step; it
            // extends that window by 5000 days.
            const bool immer = immerSkonto && S1 != 0 && Currency(op->fSkontoprozent_1) != Currency();
            const int64_t TNS = innerhalbToleranz == itNEIN ? 0 : tol.nachSkonto;
            int64_t von1, bis1, von2, bis2;
            // Take base day 100, discount days 10 and 20, and tolerances of 3 before and 2 after.
            // With itJA the windows are 107 to 112 and 117 to 122, so day 115 gets no discount.
            if (innerhalbToleranz == itJA) {
                von1 = B - tol.vorSkonto + S1;
                bis1 = B + TNS + S1 + (immer ? 5000 : 0);
                von2 = B - tol.vorSkonto + S2;
                bis2 = B + TNS + S2;
            } else {
                von1 = ohneUntergrenze;
                bis1 = B + TNS + S1 + (immer ? 5000 : 0);
                // The second window follows the first without a gap: in the same example, itNEIN
                // gives up to 110 and then 111 to 120. With the permanent discount it starts after
                // its own end and is never used.
                von2 = bis1 + 1;
                bis2 = B + TNS + S2;
            }
            int n = 0;
            // The first step is tested first, so it wins where the two windows overlap.
            if (S1 != 0 && imFenster(D, von1, bis1))
                n = 1;
            else if (S2 != 0 && imFenster(D, von2, bis2))
                n = 2;
            if (n != 0) {
                const Currency prozent = n == 1 ? Currency(op->fSkontoprozent_1) : Currency(op->fSkontoprozent_2);
                Skonto = Betrag->CreateCopy();
                // Only the discountable share earns the discount: -1000 with a share of 0.8 and 3
                // percent gives -24, leaving -976.
                Skonto->Multiplikation(opb.Skontierbar, false);
                Skonto->Multiplikation(prozent.ToDouble() / 100.0, true);
                Betrag->Subtraktion(Skonto.get());
                // The due date is the discount day itself, without tolerance days.
                FaelligDatum = TDateTime(double(valuta + (n == 1 ? S1 : S2)));
                FaelligkeitsArt = n == 1 ? faSkonto1 : faSkonto2;
                skontoGenommen = true;
                ergebnis = true;
            }
        }
        if (!skontoGenommen) {
            // With base day 100, 30 net days and a tolerance of 5, the item is due from day 125
            // under itJA and from day 130 otherwise.
            int64_t W = innerhalbToleranz == itJA ? B - tol.vorNetto + netto : B + netto;
            // An instalment's value date is already its due date, so the net days are taken out
            // again.
            if (opb.LHatRatenKonfig())
                W -= netto;
            ergebnis = W <= D;
        }
    }

    // The block is tested last and changes only the answer; amounts, due date and kind stay filled
    // for the caller.
    if (ergebnis && op && HatZahlungssperre(*op, zMode))
        ergebnis = false;
    return ergebnis;
}

bool SollIchZahlen(TOPBerechnungItem& opb, TDateTime datum, bool mitSkonto, TinnerhalbToleranz innerhalbToleranz,
                   int32_t zMode, std::unique_ptr<TbetragRec>& Betrag, std::unique_ptr<TbetragRec>& Skonto,
                   TFaelligkeitsart& FaelligkeitsArt, bool immerSkonto)
{
    FaelligkeitsArt = faNetto;
    // The due date is calculated but dropped, for callers that need only the decision and the
    // amounts.
    TDateTime faellig;
    return SollIchZahlenExt(opb, datum, mitSkonto, innerhalbToleranz, zMode, Betrag, Skonto, faellig, FaelligkeitsArt,
                            immerSkonto);
}

} // namespace ZVZahlen
