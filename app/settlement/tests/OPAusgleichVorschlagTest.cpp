// Payment and discount proposals of an open item in a settlement: the discount rate by date and
// tolerance, the four proposal modes, entering and leaving the proposal, and the assignment locks.

#include "app/settlement/tests/OPAusgleichFixture.h"

namespace {

// Supplies invoices with fixed discount terms and settlements over the customer's account. A
// settlement from ausgleich lists the items that exist when it is called, so a test books its
// invoices first or calls OPListeErstellen again afterwards.
class OPVorschlagFix : public OPAusgleichFixture {
protected:

    // The customer's payment-in settings with a tolerance after the discount period.
    void toleranz(int tage)
    {
        // The counter gives each inserted record its own code, so repeated calls do not reuse one.
        auto m = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& r) {
            r.fCode = ++codes;
            r.fFuer_Kunde = true;
            r.fToleranz_Nach_Skonto = int16_t(tage);
        });
        // The tolerance takes effect through the customer's fMahnart_ID, so inserting the record
        // above is not enough on its own.
        TBaseKunde k;
        kundeVon(kundeKto, k);
        k.fMahnart_ID = m->fID;
        gebucht([&] { k.GetPB()->Update(); });
    }

    // Books the header with its terms, then one forming movement that carries the amount. Ten
    // discount days from the value date of 1 March end on 11 March. The sign of betrag is taken as
    // given, so a credit note passes a negative amount.
    int32_t rechnung1000(const char* nr, TOPHeaderArt art = opRechnung, const char* betrag = "1000")
    {
        const int32_t id = op(kundeKto, nr, datum(2024, 3, 1), [&](TOPHeader& o) {
            o.SArt_Nr(art);
            o.SValuta(datum(2024, 3, 1));
            o.fSkontotage_1 = 10;
            o.fSkontoprozent_1 = Currency(3);
            o.fNettotage = 30;
        });
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr));
        return id;
    }

    // A settlement of the customer's account over rest with its candidates.
    std::unique_ptr<TOPZusammenfuehrung> ausgleich(const char* rest, TDateTime beleg)
    {
        auto opz = kundenAusgleich(rest, beleg);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        return opz;
    }
};

TEST_F(OPVorschlagFix, DiscountRateHoldsThroughTheToleranceDays)
{
    toleranz(2);
    auto opz = ausgleich("1000", datum(2024, 3, 1));
    rechnung1000("R1");
    // The settlement was built before R1 existed, so the list must be built again to contain it.
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    ASSERT_EQ(opz->OPCount(), 1);
    TOPBerechnungItem* item = opz->LOPItem(0);
    // 1 March plus 10 discount days plus 2 tolerance days gives 13 March as the last day with the
    // full rate; a day later it drops to zero.
    EXPECT_NEAR(item->SkontoProzent_lfd(datum(2024, 3, 13)), 0.03, 1e-12);
    EXPECT_EQ(item->SkontoProzent_lfd(datum(2024, 3, 14)), 0.0);
    EXPECT_NEAR(item->SkontoProzent_lfd(datum(2024, 3, 11)), 0.03, 1e-12);
}

TEST_F(OPVorschlagFix, CreditNoteHasARateOnlyWhenItsAreaAllowsIt)
{
    rechnung1000("G1", opGutschrift, "-1000");
    // The document date lies months after the discount period. The rate found further down
    // therefore depends on the area's flag and not on the date.
    auto opz = ausgleich("-1000", datum(2025, 1, 1));
    ASSERT_EQ(opz->OPCount(), 1);
    EXPECT_EQ(opz->LOPItem(0)->SkontoProzent_lfd(datum(2025, 1, 1)), 0.0);

    TBaseKunde k;
    kundeVon(kundeKto, k);
    TBaseBereich b;
    ASSERT_TRUE(OPLiesID(b, k.fBereich_ID));
    b.fSkontoBeiGutschrift = true;
    gebucht([&] { b.GetPB()->Update(); });
    // Rebuilding lets the items pick up the changed area; the item is fetched anew instead of
    // keeping a pointer from the old list.
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    EXPECT_NEAR(opz->LOPItem(0)->SkontoProzent_lfd(datum(2025, 1, 1)), 0.03, 1e-12);
}

TEST_F(OPVorschlagFix, ModesProposeFromOpenSumRemainingAmountAndAllowedDiscount)
{
    rechnung1000("R1");
    auto opz = ausgleich("400", datum(2024, 3, 5));
    TOPBerechnungItem* item = opz->LOPItem(0);
    // 3 % of 1000.
    ASSERT_EQ(pri(item->LSummeSkontoErlaubt()), C("30"));
    const struct {
        int modus;
        const char* zahlung;
        const char* skonto;
    } faelle[] = {
        {3, "970", "30"},
        {4, "400", "0"},
    };
    // Mode 3 ignores the remaining 400 and proposes the open sum less the allowed discount, 1000 -
    // 30 = 970. Mode 4 is capped by the remaining amount and gives no discount.
    for (const auto& f : faelle) {
        EXPECT_EQ(pri(item->LVorschlagZahlung(f.modus)), C(f.zahlung)) << f.modus;
        EXPECT_EQ(pri(item->LVorschlagSkonto(f.modus)), C(f.skonto)) << f.modus;
    }
    // Mode 4 leaves 1000 - 400 = 600 open on the item and nothing of the 400 to distribute.
    EXPECT_EQ(pri(item->LNachherOffen(4)), C("600"));
    EXPECT_EQ(pri(item->LNachherAufzuteilen(4)), C("0"));
    // Modes just outside the range, 5 and 0, raise an error instead of falling back to a default
    // proposal.
    EXPECT_THROW(item->LVorschlagZahlung(5), ERangeError);
    EXPECT_THROW(item->LVorschlagSkonto(0), ERangeError);
}

TEST_F(OPVorschlagFix, StandardProposalTakesDiscountOnlyInTime)
{
    rechnung1000("R1");
    // 970 paid within the discount period settles 1000 with 30 discount.
    auto rechtzeitig = ausgleich("970", datum(2024, 3, 5));
    TOPBerechnungItem* item = rechtzeitig->LOPItem(0);
    EXPECT_EQ(pri(item->LVorschlagZahlung(1)), C("970"));
    EXPECT_EQ(pri(item->LVorschlagSkonto(1)), C("30"));
}

TEST_F(OPVorschlagFix, EnteringAndLeavingTheProposalKeepsTheRemainingAmount)
{
    rechnung1000("R1");
    rechnung1000("R2");
    auto opz = ausgleich("1500", datum(2024, 3, 5));
    ASSERT_EQ(opz->OPCount(), 2);
    TOPBerechnungItem* a = opz->LOPItem(0);
    TOPBerechnungItem* b = opz->LOPItem(1);
    // The remaining 1500 covers all of R2, so the proposal is its full open amount.
    const Currency vorher = pri(b->LVorschlagZahlung(4));
    EXPECT_EQ(vorher, C("1000"));
    auto tausend = betrag("1000");
    // The amount is set before the item enters the proposal; entering then takes it off the
    // remaining amount, 1500 - 1000 = 500.
    a->SZahlbetrag(&tausend);
    a->SInZahlungsvorschlag(true);
    EXPECT_EQ(pri(opz->LRestBetrag()), C("500"));
    EXPECT_EQ(opz->LLetzterOP(), a);
    // Every proposal follows the new remaining amount.
    EXPECT_EQ(pri(b->LVorschlagZahlung(4)), C("500"));
    // Leaving gives the 1000 back to the remaining amount and clears the item's own payment, so
    // entering again would start from zero.
    a->SInZahlungsvorschlag(false);
    EXPECT_EQ(pri(opz->LRestBetrag()), C("1500"));
    EXPECT_EQ(pri(a->LZahlbetrag()), C("0"));
    EXPECT_EQ(opz->LAnzahlInZahlungsvorschlag(), 0);
}

TEST_F(OPVorschlagFix, ItemInAPaymentRunProposalCannotBeAssigned)
{
    const int32_t haupt = op(kundeKto, "Z1", datum(2024, 3, 1), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
    bew(haupt, Bew(C("-500"), bvZahlung, opBildung, zsGebucht, "Z1"));
    const int32_t r = rechnung1000("R1");
    auto hauptZ = hauptAusgleich(haupt);
    TOPZusammenfuehrung& opz = *hauptZ;
    // Item 0 is the main payment and item 1 the invoice whose locks are queried.
    ASSERT_EQ(opz.OPCount(), 2);
    EXPECT_EQ(opz.LOPItem(1)->LZuweisungssperre1(), QString());
    EXPECT_EQ(opz.LOPItem(1)->LZuweisungssperre2(), QString());

    // This movement is booked after the list was built, and the same item reports the lock without
    // a rebuild. An empty string means that assignment is allowed.
    bew(r, Bew(C("-100"), bvZahlung, opAusgleich, zsVorschlag, "V1"));
    EXPECT_EQ(opz.LOPItem(1)->LZuweisungssperre1(),
              QStringLiteral("OP's die sich in einem Zahlungs-/Einziehungsvorschlag befinden können nicht zugewiesen werden!"));
}

TEST_F(OPVorschlagFix, FullDiscountRateDerivesNoDiscountInsteadOfDividingByZero)
{
    // A payment against a main invoice takes the invoice's terms and grosses its discount up.
    const int32_t r = rechnung1000("R1");
    const int32_t z = op(kundeKto, "Z1", datum(2024, 3, 2), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
    bew(z, Bew(C("-970"), bvZahlung, opBildung, zsGebucht, "Z1"));
    for (const char* prozent : {"3", "100"}) {
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, r));
        // The rate is changed only in this loaded header, never saved, so each pass starts from
        // the stored 3 %.
        oph.fSkontoprozent_1 = Currency::FromString(QString::fromLatin1(prozent));
        TOPZusammenfuehrung opz;
        opz.SHauptOP(&oph);
        opz.SBelegDatum(datum(2024, 3, 5));
        opz.OPListeErstellen(0, TDateTime(), nullptr);
        ASSERT_EQ(opz.OPCount(), 2);
        TOPBerechnungItem* zahlung = opz.LOPItem(1);
        ASSERT_FALSE(zahlung->LPlusSkonto());
        const double rate = zahlung->SkontoProzent_lfd(datum(2024, 3, 5));
        const Currency skonto = pri(zahlung->Skonto_lfd(datum(2024, 3, 5)));
        if (QByteArray(prozent) == "3") {
            EXPECT_NEAR(rate, 0.03, 1e-12);
            // -970 x 0.03 / 0.97
            EXPECT_EQ(skonto, C("-30"));
        } else {
            // At 100 % the divisor 1 - rate is zero. The rate is still reported as 1, but the
            // derived discount is zero.
            EXPECT_EQ(rate, 1.0);
            EXPECT_EQ(skonto, C("0"));
        }
        // The standard proposal must also cope with both rates, since it is asked for after the
        // discount was derived.
        EXPECT_NO_THROW(zahlung->LVorschlagZahlung(1));
    }
}

} // namespace
