// The payment and discount an open item proposes inside a settlement, and why it may not be
// assigned to the settlement's main item.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlKonto.h"

#include "base/utils/DivUtils.h"
#include "base/utils/Rtl.h"

#include <cmath>

namespace {

double opvTag(TDateTime d) { return std::floor(d.Value()); }

// The payment-in (customer) or payment-out (vendor) settings of the item's account and its area.
struct OPVPartner {
    int toleranzNachSkonto = 0;
    bool skontoBeiGutschrift = false;
    // An account that cannot be read keeps these defaults and is treated like a G/L account: no
    // discount, and the plain open amount as standard proposal.
    TKontoart art = kaSachkonto;
};

OPVPartner opvPartner(int32_t kontoID)
{
    OPVPartner p;
    TBaseKonto konto;
    if (!OPLiesID(konto, kontoID))
        return p;
    p.art = konto.LKontoart_Nr();
    int32_t bereich = 0, mahnart = 0;
    if (p.art == kaKundenkonto) {
        TBaseKunde k;
        if (OPLiesID(k, konto.fKunde_Adresse_ID))
            bereich = k.fBereich_ID, mahnart = k.fMahnart_ID;
    } else if (p.art == kaLieferantenkonto) {
        TBaseLieferant l;
        if (OPLiesID(l, konto.fLieferant_Adresse_ID))
            bereich = l.fBereich_ID, mahnart = l.fMahnart_ID;
    }
    TBaseMahnart m;
    if (OPLiesID(m, mahnart))
        p.toleranzNachSkonto = m.fToleranz_Nach_Skonto;
    TBaseBereich b;
    if (OPLiesID(b, bereich))
        p.skontoBeiGutschrift = b.fSkontoBeiGutschrift;
    return p;
}

// Zero and negative count together.
bool opvPositiv(Currency c) { return c > Currency(); }

} // namespace

int TOPBerechnungItem::vorschlagIndex(int modus)
{
    if (modus < 1 || modus > 4)
        throw ERangeError(QStringLiteral("Vorschlagsmodus %1 außerhalb von 1 bis 4").arg(modus));
    return modus - 1;
}

std::unique_ptr<TbetragRec> TOPBerechnungItem::betragAus(Currency primaer) const
{
    auto r = std::make_unique<TbetragRec>(fWaehrung, Currency(), Currency(), Currency(), aeNicht);
    double kurs = 0;
    r->SchreibeBetraege(fWaehrung, nullptr, primaer, Currency(), kurs, true, WaehrungLeeresDatum);
    return r;
}

// Returns a fraction despite the name: 3 % comes back as 0.03. The cache holds the percentage,
// hence the division on both ways out.
double TOPBerechnungItem::SkontoProzent_lfd(TDateTime datum)
{
    TOPHeader* oph = LOPHeader();
    if (!oph)
        return 0;
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    if (opz && opz->LHauptOPItem() && opz->LHauptOPItem() != this && opz->LHauptHeaderArt() == ohaRechnung) {
        // Against a main invoice a payment takes the invoice's terms, anything else has none.
        if (oph->LArt_Nr() != opZahlung || !opz->LHauptOPItem()->LOPHeader())
            return 0;
        oph = opz->LHauptOPItem()->LOPHeader();
    }
    // The cache is keyed by the day alone, so it holds only as long as the terms and the main item
    // stay the same.
    if (fSkontoLfdCacheGueltig && opvTag(fSkontoLfdCacheDate) == opvTag(datum))
        return fSkontoLfdCache / 100.0;
    const OPVPartner partner = opvPartner(oph->fKonto_ID);
    double prozent = 0;
    if (partner.art == kaSachkonto || oph->LArt_Nr() == opZahlung) {
        prozent = 0;
    } else if (oph->LArt_Nr() == opGutschrift) {
        // A credit note has no deadline here: the first rate applies, or the second when the first
        // is zero, and only if the area allows it.
        if (partner.skontoBeiGutschrift)
            prozent = Currency(oph->fSkontoprozent_1) != Currency() ? Currency(oph->fSkontoprozent_1).ToDouble()
                                                                   : Currency(oph->fSkontoprozent_2).ToDouble();
    } else {
        const TDateTime valuta = oph->LValuta().Value() == 0.0 ? oph->LOP_Datum() : oph->LValuta();
        const double d = opvTag(datum) - opvTag(valuta);
        const int t = partner.toleranzNachSkonto;
        // With 3 % within 10 days, 2 % within 20 and a tolerance of 2, day 12 gives 3 %, days 13
        // to 22 give 2 % and day 23 nothing. A term of 0 days counts as not set.
        if (oph->fSkontotage_1 != 0 && d <= oph->fSkontotage_1 + t)
            prozent = Currency(oph->fSkontoprozent_1).ToDouble();
        else if (oph->fSkontotage_2 != 0 && d <= oph->fSkontotage_2 + t)
            prozent = Currency(oph->fSkontoprozent_2).ToDouble();
    }
    fSkontoLfdCache = prozent;
    fSkontoLfdCacheDate = datum;
    fSkontoLfdCacheGueltig = true;
    return prozent / 100.0;
}

const TbetragRec* TOPBerechnungItem::Skonto_lfd(TDateTime Datum)
{
    if (!FSummeOffen)
        return nullptr;
    const double r = SkontoProzent_lfd(Datum);
    // The factor is applied in place, so a copy keeps the open amount intact. The next call
    // replaces the returned object.
    fSkontoLfd = FSummeOffen->CreateCopy();
    // A rate of 100 % cannot be grossed up: nothing is left to pay, so no discount is derived.
    const double faktor = FPlusSkonto ? r * Skontierbar : (r >= 1.0 ? 0.0 : r / (1.0 - r) * Skontierbar);
    // With FPlusSkonto the open amount still contains the discount: 100.00 at 3 % gives 3.00.
    // Otherwise it is already net, and 97.00 * 0.03 / 0.97 gives 3.00. Skontierbar is 1 in both
    // examples.
    fSkontoLfd->Multiplikation(faktor, true);
    return fSkontoLfd.get();
}

Currency TOPBerechnungItem::restMitEigenem()
{
    Currency r = FOPZusammenfuehrung && FOPZusammenfuehrung->LRestBetrag() ? FOPZusammenfuehrung->LRestBetrag()->LBetragPrimaer()
                                                                          : Currency();
    // What the item already takes is added back, as if it had taken nothing yet. With 20.00 left,
    // a payment of 77.00 and a discount of 3.00 this gives 97.00 with FPlusSkonto and 100.00
    // without.
    if (fInZahlungsvorschlag) {
        r += fZahlbetrag ? fZahlbetrag->LBetragPrimaer() : Currency();
        if (!FPlusSkonto)
            r += fSkontoBetrag ? fSkontoBetrag->LBetragPrimaer() : Currency();
    }
    return r;
}

// Works out all four modes in one go and keeps them until fIsVorschlagCached is cleared. Without
// an open amount nothing is calculated; with one, the header and FSummeSkontoErlaubt must exist as
// well.
void TOPBerechnungItem::vorschlagBerechnen()
{
    if (fIsVorschlagCached || !FSummeOffen)
        return;
    TOPHeader* oph = LOPHeader();
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    const TDateTime D = FPlusSkonto && opz ? opz->LBelegDatum() : oph->LOP_Datum();
    const Currency R = restMitEigenem();
    const Currency O = FSummeOffen->LBetragPrimaer();
    const Currency E = FSummeSkontoErlaubt->LBetragPrimaer();
    const OPVPartner partner = opvPartner(oph->fKonto_ID);
    Currency zahlung[4], skonto[4];

    // Mode 2: the remaining amount as payment, the difference as discount.
    if (FPlusSkonto) {
        // Open 100.00 with 97.00 remaining proposes 97.00 and 3.00 discount. In the other branch
        // open 97.00 with 100.00 remaining gives the same pair.
        zahlung[1] = R;
        skonto[1] = O - R;
    } else {
        zahlung[1] = O;
        skonto[1] = R - O;
    }
    // With Skontierbar at zero the difference is dropped, except for an overpayment: with
    // FPlusSkonto, open 100.00 and 120.00 remaining, the -20.00 stays and is flagged below.
    if (Skontierbar == 0.0 && !(FPlusSkonto && opvPositiv(skonto[1]) != opvPositiv(O)))
        skonto[1] = Currency();
    // Mode 3: the full allowed discount.
    zahlung[2] = O - E;
    skonto[2] = E;
    // Mode 4: no discount, at most the remaining amount.
    zahlung[3] = O;
    // The cap needs equal signs: open 100.00 with 60.00 remaining gives 60.00, while open -100.00
    // with 60.00 remaining keeps -100.00.
    if (!(opz && opz->LZEMode()) && ((O > Currency() && R > Currency() && R < O) || (O < Currency() && R < Currency() && R > O)))
        zahlung[3] = R;
    // Mode 1: the standard proposal.
    if (partner.art == kaSachkonto || R == Currency()) {
        zahlung[0] = O;
    } else {
        const Currency skontoD = Skonto_lfd(D)->LBetragPrimaer();
        zahlung[0] = FPlusSkonto ? O - skontoD : O;
        skonto[0] = skontoD;
        TOPBerechnungItem* haupt = opz ? opz->LHauptOPItem() : nullptr;
        const auto istZahlungOderGutschrift = [](int art) { return art == ohaZahlung || art == ohaGutschrift; };
        // The remaining amount leads only when the item meets a main item of the opposite kind,
        // such as an invoice against a payment, or when an invoice has no main item.
        const bool nachRest = opz && !opz->LZEMode()
            && ((haupt && haupt != this
                 && istZahlungOderGutschrift(int(oph->LArt_Nr())) != istZahlungOderGutschrift(opz->LHauptHeaderArt()))
                || (!haupt && oph->LArt_Nr() == opRechnung));
        if (nachRest) {
            const double r = SkontoProzent_lfd(D) * Skontierbar;
            Currency Z, h, s;
            // At 3 %, 97.00 remaining is paid whole with 3.00 discount on top; without FPlusSkonto
            // 100.00 remaining splits into 97.00 and 3.00. Either way Z + h is the whole remaining
            // amount, which the test against E needs.
            if (FPlusSkonto) {
                Z = R;
                s = r >= 1.0 ? Currency() : RoundExtC(Currency::FromDouble(R.ToDouble() * r / (1.0 - r)), 2);
            } else {
                s = RoundExtC(Currency::FromDouble(R.ToDouble() * r), 2);
                Z = R - s;
                h = s;
            }
            zahlung[0] = Z;
            skonto[0] = s;
            const TDateTime valuta = oph->LValuta().Value() == 0.0 ? oph->LOP_Datum() : oph->LValuta();
            double frist;
            // Outside vendor items the longer discount term plus the settlement's tolerance
            // counts. A vendor item runs to its net term, or 20 days past the first discount term
            // if the net term is not longer than that.
            if (partner.art != kaLieferantenkonto)
                frist = opvTag(valuta) + std::max(int(oph->fSkontotage_1), int(oph->fSkontotage_2)) + opz->LToleranzNachSkonto();
            else if (oph->fSkontotage_1 < oph->fNettotage)
                frist = opvTag(valuta) + oph->fNettotage;
            else
                frist = opvTag(valuta) + oph->fSkontotage_1 + 20;
            const bool rechtzeitig = opvTag(D) <= frist;
            // A gives the direction of the comparisons below; when it is false, greater and
            // smaller change places.
            const bool A = istZahlungOderGutschrift(opz->LHauptHeaderArt());
            // Take O 100.00, E 3.00, a 3 % rate in time, A true and FPlusSkonto set. 120.00
            // remaining exceeds O by more than E and gives 97.00 and 3.00; 102.00 gives 100.00
            // without discount; 98.00 takes mode 2 with 98.00 and 2.00; 60.00 stays 60.00 with
            // 1.86.
            if (Z == O || (Z > O) == A) {
                if ((Z + h - O > E) == A) {
                    const Currency sk = rechtzeitig ? Skonto_lfd(D)->LBetragPrimaer() : Currency();
                    zahlung[0] = FPlusSkonto ? O - sk : O;
                    skonto[0] = sk;
                } else {
                    zahlung[0] = O;
                    skonto[0] = Currency();
                }
            } else if (Z == O - E || (Z > O - E) == A) {
                zahlung[0] = zahlung[1];
                // After the deadline the payment stays and just the discount is dropped.
                skonto[0] = rechtzeitig ? skonto[1] : Currency();
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        fVorschlagZahlung[i] = betragAus(zahlung[i]);
        fVorschlagSkonto[i] = betragAus(skonto[i]);
        // A discount whose sign runs against the open amount marks an overpayment, such as -20.00
        // on open 100.00.
        FVorschlagIstUeberzahlung[i] = skonto[i] != Currency() && opvPositiv(skonto[i]) != opvPositiv(O);
    }
    fIsVorschlagCached = true;
}

const TbetragRec* TOPBerechnungItem::LVorschlagZahlung(int modus)
{
    const int i = vorschlagIndex(modus);
    vorschlagBerechnen();
    return fVorschlagZahlung[i].get();
}

const TbetragRec* TOPBerechnungItem::LVorschlagSkonto(int modus)
{
    const int i = vorschlagIndex(modus);
    vorschlagBerechnen();
    return fVorschlagSkonto[i].get();
}

bool TOPBerechnungItem::LVorschlagIstUeberzahlung(int modus)
{
    const int i = vorschlagIndex(modus);
    vorschlagBerechnen();
    return FVorschlagIstUeberzahlung[i];
}

const TbetragRec* TOPBerechnungItem::LNachherOffen(int modus)
{
    const int i = vorschlagIndex(modus);
    vorschlagBerechnen();
    Currency c = FSummeOffen->LBetragPrimaer() - fVorschlagZahlung[i]->LBetragPrimaer();
    // With FPlusSkonto the discount settles part of the open amount too: 100.00 less 97.00 and
    // 3.00 leaves 0.00. Without it the open amount is already net of discount.
    if (FPlusSkonto)
        c -= fVorschlagSkonto[i]->LBetragPrimaer();
    fNachherOffen = betragAus(c);
    return fNachherOffen.get();
}

const TbetragRec* TOPBerechnungItem::LNachherAufzuteilen(int modus)
{
    const int i = vorschlagIndex(modus);
    vorschlagBerechnen();
    Currency c = restMitEigenem() - fVorschlagZahlung[i]->LBetragPrimaer();
    // The reverse of LNachherOffen: here the discount uses up the remaining amount only without
    // FPlusSkonto.
    if (!FPlusSkonto)
        c -= fVorschlagSkonto[i]->LBetragPrimaer();
    fNachherAufzuteilen = betragAus(c);
    return fNachherAufzuteilen.get();
}

// An empty result means no objection. Of the four kind rules only the first that fits gives a
// text; the proposal lock is added on a new line.
QString TOPBerechnungItem::LZuweisungssperre1()
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPBerechnungItem* haupt = opz ? opz->LHauptOPItem() : nullptr;
    TOPHeader* oph = LOPHeader();
    if (!haupt || !oph)
        return QString();
    QString text;
    const int hauptArt = opz->LHauptHeaderArt();
    const bool hauptOffenNegativ = haupt->FSummeOffen && haupt->FSummeOffen->LBetragPrimaer() < Currency();
    const bool eigenOffenNegativ = FSummeOffen && FSummeOffen->LBetragPrimaer() < Currency();
    const TOPHeaderArt art = oph->LArt_Nr();
    if (FistAkontoZahlung && (hauptArt == ohaRechnung || hauptArt == ohaGutschrift) && hauptOffenNegativ)
        text = QStringLiteral("Gutschriften können nicht zu einer Akontozahlung zugewiesen werden!");
    else if (FistAkontoZahlung && hauptArt == ohaZahlung && !haupt->FistAkontoZahlung)
        text = QStringLiteral("\"Normale\" Zahlungen können nicht zu einer Akontozahlung zugewiesen werden!");
    else if ((art == opRechnung || art == opGutschrift) && !FistAkontoZahlung && eigenOffenNegativ && haupt->FistAkontoZahlung)
        text = QStringLiteral("Gutschriften können nicht zu einer Akontozahlung zugewiesen werden!");
    else if (art == opZahlung && !FistAkontoZahlung && haupt->FistAkontoZahlung)
        text = QStringLiteral("Akontozahlungen können nicht zu einer \"normalen\" Zahlung zugewiesen werden!");
    TOPHeader gespeichert;
    if (OPLiesID(gespeichert, oph->fID) && gespeichert.LinZahlungsvorschlag()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("OP's die sich in einem Zahlungs-/Einziehungsvorschlag befinden können nicht zugewiesen werden!");
    }
    return text;
}

QString TOPBerechnungItem::LZuweisungssperre2()
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPBerechnungItem* haupt = opz ? opz->LHauptOPItem() : nullptr;
    if (!haupt || !FSummeOffen)
        return QString();
    const Currency O = FSummeOffen->LBetragPrimaer();
    const Currency zahlung = fZahlbetrag ? fZahlbetrag->LBetragPrimaer() : Currency();
    bool zuGross = false;
    // An on-account payment may be used up but not carried past zero: open -100.00 allows -100.00,
    // while -120.00 would leave 20.00 and is refused.
    if (FistAkontoZahlung)
        zuGross = ((O - zahlung) <= Currency()) != (O <= Currency());
    else if (haupt->FistAkontoZahlung && haupt->FSummeOffen) {
        const Currency hauptO = haupt->FSummeOffen->LBetragPrimaer();
        // Seen from the main item the amounts add: its -100.00 takes 100.00 but not 120.00.
        zuGross = ((zahlung + hauptO) <= Currency()) != (hauptO <= Currency());
    }
    return zuGross ? QStringLiteral("Zahlbetrag zu groß!") : QString();
}
