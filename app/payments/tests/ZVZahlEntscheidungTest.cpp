// The pay decision of one open item: discount windows with the tolerance days of the partner's
// payment method, the net test, credits, items due at once, instalments and blocks.

#include "app/payments/ZVZahlEntscheidung.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks when an open item is paid and how its amount splits into payment and discount. SetUp
// gives one vendor a payment method with tolerance days, and rechnung books items on fixed dates
// of March 2024. Except in the last test, an item id, a date and a tolerance kind go to
// entscheide, which rereads the item, builds its calculation and asks ZVZahlen for the decision.
// Changes to an item, vendor or customer must therefore be stored before entscheide is called.
// Amounts come back with the opposite sign of the item's movements, so an invoice of 100 is paid
// as -98 and -2.
TDateTime tag(int m, int d, int y = 2024) { return TDateTime::EncodeDate(y, m, d); }

// With the default terms an item has its discount date on 15 March (1 + 14) and its net date on 31
// March (1 + 30). The vendor's tolerance widens the discount window to 12 to 17 March and lets net
// payment start on 26 March. The dates in the tests sit on or next to these limits.
class ZVZahlEntscheidungTest : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        lief = lieferant("30001");
        // The vendor's payment-out method: 3 days before and 2 after the discount date, 5 before net.
        auto m = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& r) {
            r.fCode = 7;
            r.fToleranz_Vor_Skonto = 3;
            r.fToleranz_Nach_Skonto = 2;
            r.fToleranz_Vor_Netto = 5;
        });
        // The tolerance days count for the vendor only through this link; changing the days above
        // shifts the expected dates of nearly every itJA case.
        lieferantAendern([&](TBaseLieferant& l) { l.fMahnart_ID = m->fID; });
    }
    // Finds the vendor through the account in lief, lets f change the record and stores it inside
    // gebucht. A failed ASSERT leaves just this helper, so the calling test goes on with the
    // vendor unchanged.
    void lieferantAendern(const std::function<void(TBaseLieferant&)>& f)
    {
        TBaseLieferant l;
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, lief));
        ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
        f(l);
        gebucht([&] { l.GetPB()->Update(); });
    }
    // An invoice of the vendor valued 1 March 2024 over betrag: 14 days 2 %, 30 days net.
    int32_t rechnung(const char* betrag = "100", const std::function<void(TOPHeader&)>& extra = {}, int32_t kto = 0)
    {
        // The counter gives L1, L2 and so on, so two items of one test never share a number.
        const QByteArray nr = "L" + QByteArray::number(++nummern);
        const int32_t id = op(kto ? kto : lief, nr.constData(), tag(3, 1), [&](TOPHeader& o) {
            o.SValuta(tag(3, 1));
            o.fSkontotage_1 = 14;
            o.fSkontoprozent_1 = C("2");
            o.fNettotage = 30;
            // extra runs after the default terms and can override them, for example with
            // fSkontotage_1 = 0.
            if (extra)
                extra(o);
        });
        // The header above sets terms but no amount; this booked movement is what opens the item
        // over betrag.
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr.constData(), tag(3, 1)));
        return id;
    }
    // Reads the header again from the database, so a movement or instalment plan added after
    // rechnung is not missed through an old copy.
    std::unique_ptr<TOPBerechnungItem> berechnet(int32_t id, TDateTime datum = TDateTime(), bool mitToleranz = false)
    {
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, id));
        return ZVZahlen::OPBerechnungFuer(oph, datum, mitToleranz);
    }
    // betrag and skonto are the two parts of the open amount: -98 and -2 make up -100.
    // faelligDatum is the discount or net date itself, without tolerance days.
    struct Entscheidung {
        bool faellig;
        Currency betrag, skonto;
        TDateTime faelligDatum;
        TFaelligkeitsart art;
    };
    // modus is the kind of run: 0 pays, 1 collects, 2 duns. immer asks for the first discount even
    // after its period.
    Entscheidung entscheide(int32_t id, TDateTime datum, TinnerhalbToleranz tol, int32_t modus = 0, bool mitSkonto = true,
                            bool immer = false)
    {
        // The calculation gets the tolerance flag for itJA only; itunterhalbToleranz and itNEIN
        // both build it without.
        auto item = berechnet(id, datum, tol == itJA);
        std::unique_ptr<TbetragRec> b, s;
        Entscheidung e{};
        // Starts with a kind that most cases do not expect, so a decision that leaves art unset
        // shows up as a wrong faSkonto1 or faNetto.
        e.art = faSkonto2;
        e.faellig = ZVZahlen::SollIchZahlenExt(*item, datum, mitSkonto, tol, modus, b, s, e.faelligDatum, e.art, immer);
        EXPECT_NE(b, nullptr);
        EXPECT_NE(s, nullptr);
        // EXPECT_NE does not stop the test, so a null result must not be dereferenced here; 999999
        // matches no expected amount and makes the comparison fail as well.
        e.betrag = b ? b->LBetragPrimaer() : Currency(999999);
        e.skonto = s ? s->LBetragPrimaer() : Currency(999999);
        return e;
    }
    int32_t lief = 0, nummern = 0;
};

struct Fall {
    const char* name;
    TinnerhalbToleranz tol;
    TDateTime datum;
    bool faellig;
    const char* betrag;
    const char* skonto;
    TFaelligkeitsart art;
    TDateTime faelligDatum;
};

// Runs one unchanged invoice through the limits of the three tolerance kinds. Outside the discount
// window the decision still reports the full -100 and the net date, even when nothing is due yet.
TEST_F(ZVZahlEntscheidungTest, DiscountWindowsAndNetDateFollowTheToleranceKind)
{
    const int32_t id = rechnung();
    const TDateTime skontoTag = tag(3, 15), nettoTag = tag(3, 31);
    // The rows come in pairs around a limit: 17 March still takes the discount and 18 March does
    // not, 25 March is too early for net and 26 March is not. The fractions are times of day, 0.75
    // being 18:00 and 0.9 being 21:36.
    const Fall faelle[] = {
        // Within tolerance: 3 days before to 2 days after the discount date; net 5 days early.
        {"before the window", itJA, tag(3, 11), false, "-100", "0", faNetto, nettoTag},
        {"window opens", itJA, tag(3, 12), true, "-98", "-2", faSkonto1, skontoTag},
        {"discount date", itJA, tag(3, 15), true, "-98", "-2", faSkonto1, skontoTag},
        {"window closes", itJA, tag(3, 17), true, "-98", "-2", faSkonto1, skontoTag},
        {"after the window", itJA, tag(3, 18), false, "-100", "0", faNetto, nettoTag},
        {"day before net less tolerance", itJA, tag(3, 25), false, "-100", "0", faNetto, nettoTag},
        {"net less tolerance", itJA, tag(3, 26), true, "-100", "0", faNetto, nettoTag},
        // Below tolerance: no lower bound for the discount, the net date itself.
        {"long before the discount", itunterhalbToleranz, tag(1, 2), true, "-98", "-2", faSkonto1, skontoTag},
        {"tolerance after discount", itunterhalbToleranz, tag(3, 17), true, "-98", "-2", faSkonto1, skontoTag},
        {"discount over", itunterhalbToleranz, tag(3, 18), false, "-100", "0", faNetto, nettoTag},
        {"day before net", itunterhalbToleranz, tag(3, 30), false, "-100", "0", faNetto, nettoTag},
        {"net date", itunterhalbToleranz, tag(3, 31), true, "-100", "0", faNetto, nettoTag},
        // Without tolerance the discount ends on its date.
        {"discount date, no tolerance", itNEIN, tag(3, 15), true, "-98", "-2", faSkonto1, skontoTag},
        {"day after, no tolerance", itNEIN, tag(3, 16), false, "-100", "0", faNetto, nettoTag},
        // A time of day never moves the reference date to the next day.
        {"discount date in the afternoon", itNEIN, tag(3, 15) + 0.75, true, "-98", "-2", faSkonto1, skontoTag},
        {"day before net in the evening", itunterhalbToleranz, tag(3, 30) + 0.9, false, "-100", "0", faNetto, nettoTag},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Entscheidung e = entscheide(id, f.datum, f.tol);
        EXPECT_EQ(e.faellig, f.faellig);
        EXPECT_EQ(e.betrag, C(f.betrag));
        EXPECT_EQ(e.skonto, C(f.skonto));
        EXPECT_EQ(e.art, f.art);
        EXPECT_EQ(e.faelligDatum.Value(), f.faelligDatum.Value());
    }
}

TEST_F(ZVZahlEntscheidungTest, SecondDiscountFollowsTheFirstAndDiscountsCanBeSwitchedOff)
{
    const int32_t id = rechnung("250", [](TOPHeader& o) {
        o.fSkontotage_2 = 21;
        o.fSkontoprozent_2 = C("1");
    });
    // 1 % of 250 from the day after the first window up to 21 days plus 2 of tolerance.
    const Entscheidung zwei = entscheide(id, tag(3, 20), itunterhalbToleranz);
    EXPECT_TRUE(zwei.faellig);
    EXPECT_EQ(zwei.art, faSkonto2);
    EXPECT_EQ(zwei.skonto, C("-2.5"));
    EXPECT_EQ(zwei.betrag, C("-247.5"));
    EXPECT_EQ(zwei.faelligDatum.Value(), tag(3, 22).Value());
    // The same day with discounts switched off leaves just the net date of 31 March, so the item
    // is not due and the whole 250 stays open.
    const Entscheidung ohne = entscheide(id, tag(3, 20), itunterhalbToleranz, 0, false);
    EXPECT_FALSE(ohne.faellig);
    EXPECT_EQ(ohne.skonto, Currency());
    EXPECT_EQ(ohne.betrag, C("-250"));
}

TEST_F(ZVZahlEntscheidungTest, DiscountIsRoundedToCentsOnTheDiscountableShare)
{
    const int32_t id = rechnung("33.33");
    const Entscheidung e = entscheide(id, tag(3, 14), itJA);
    EXPECT_TRUE(e.faellig);
    // 2 % of 33.33 is 0.6666: the discount takes 0.67, the payment the rest.
    EXPECT_EQ(e.skonto, C("-0.67"));
    // Payment and discount must add up to the open 33.33 exactly, so that no cent is left on the
    // item.
    EXPECT_EQ(e.betrag, C("-32.66"));
}

TEST_F(ZVZahlEntscheidungTest, AlwaysWithDiscountKeepsTheFirstDiscountForYearsButNotBeforeItsWindow)
{
    const int32_t id = rechnung();
    // More than two years past the discount date of 15 March 2024, the item still takes 2 %.
    const Entscheidung spaet = entscheide(id, tag(6, 1, 2026), itJA, 0, true, true);
    EXPECT_TRUE(spaet.faellig);
    EXPECT_EQ(spaet.art, faSkonto1);
    EXPECT_EQ(spaet.betrag, C("-98"));
    // The lower limit stays in force: 11 March is one day before the window opens on 12 March.
    EXPECT_FALSE(entscheide(id, tag(3, 11), itJA, 0, true, true).faellig);
    // Below tolerance the second window starts only after the extended first one.
    const Entscheidung unten = entscheide(id, tag(6, 1, 2026), itunterhalbToleranz, 0, true, true);
    EXPECT_EQ(unten.art, faSkonto1);

    // Without discount days the first percentage has no effect, nor has "always with discount".
    const int32_t ohneTage = rechnung("100", [](TOPHeader& o) { o.fSkontotage_1 = 0; });
    const Entscheidung e = entscheide(ohneTage, tag(3, 5), itunterhalbToleranz, 0, true, true);
    EXPECT_FALSE(e.faellig);
    EXPECT_EQ(e.skonto, Currency());
    EXPECT_EQ(e.art, faNetto);
}

TEST_F(ZVZahlEntscheidungTest, AnOpenCreditIsAlwaysDueWithTheRunningDiscount)
{
    // An invoice paid 150 on 100: 50 open in favour of the partner.
    const int32_t id = rechnung();
    // The movements now sum to 100 - 150 = -50, and the decision turns the sign to +50.
    bew(id, Bew(C("-150"), bvZahlung, opAusgleich, zsGebucht, "Z1", tag(3, 2)));
    // 5 March is before the window of 12 March, which would hold back an invoice. The credit is
    // due all the same, less 2 % of 50: 1 discount and 49 payment.
    const Entscheidung frueh = entscheide(id, tag(3, 5), itJA);
    EXPECT_TRUE(frueh.faellig);
    EXPECT_EQ(frueh.skonto, C("1"));
    EXPECT_EQ(frueh.betrag, C("49"));
    EXPECT_EQ(frueh.art, faSkonto1);
    // After the discount period the whole credit is taken.
    const Entscheidung spaet = entscheide(id, tag(5, 5), itJA);
    EXPECT_TRUE(spaet.faellig);
    EXPECT_EQ(spaet.skonto, Currency());
    EXPECT_EQ(spaet.betrag, C("50"));
    EXPECT_EQ(spaet.art, faNetto);
}

TEST_F(ZVZahlEntscheidungTest, AnItemDueAtOnceIsPaidInFullFromItsValueDate)
{
    const int32_t id = rechnung("100", [](TOPHeader& o) { o.fSofortFaellig = true; });
    // The flag outweighs the running discount: 5 March would give -98 without it.
    const Entscheidung e = entscheide(id, tag(3, 5), itunterhalbToleranz);
    EXPECT_TRUE(e.faellig);
    EXPECT_EQ(e.betrag, C("-100"));
    EXPECT_EQ(e.skonto, Currency());
    EXPECT_EQ(e.art, faNetto);
    // Before its value date it goes through the discount windows.
    const Entscheidung vorher = entscheide(id, tag(2, 20), itunterhalbToleranz);
    EXPECT_TRUE(vorher.faellig);
    EXPECT_EQ(vorher.art, faSkonto1);
    EXPECT_EQ(vorher.betrag, C("-98"));
    // With itJA the window has a lower limit, so on 20 February neither the discount nor the flag
    // makes the item due.
    EXPECT_FALSE(entscheide(id, tag(2, 20), itJA).faellig);
}

TEST_F(ZVZahlEntscheidungTest, AnInstalmentPlanTakesNoDiscountAndTheInstalmentsValueDate)
{
    const int32_t id = rechnung("1000");
    ratenplan(id, 4, 2024, "250");
    auto item = berechnet(id, tag(3, 14));
    // Stops here if the plan was not picked up, since the expectations below rest on a first
    // instalment of 1 April.
    ASSERT_TRUE(item->LHatRatenKonfig());
    ASSERT_EQ(item->LVValutaRate().Value(), tag(4, 1).Value());

    // Inside the discount window, yet nothing is due before the first instalment.
    const Entscheidung vorher = entscheide(id, tag(3, 14), itunterhalbToleranz);
    EXPECT_FALSE(vorher.faellig);
    EXPECT_EQ(vorher.skonto, Currency());
    EXPECT_EQ(vorher.faelligDatum.Value(), tag(4, 1).Value());
    const Entscheidung erste = entscheide(id, tag(4, 1), itunterhalbToleranz);
    EXPECT_TRUE(erste.faellig);
    EXPECT_EQ(erste.betrag, C("-250"));
    EXPECT_EQ(erste.skonto, Currency());
    // Within tolerance the instalment is due the vendor's 5 days early.
    EXPECT_TRUE(entscheide(id, tag(3, 27), itJA).faellig);
    // 26 March is when a plain invoice becomes due (31 - 5). The plan moves that day to 27 March
    // (1 April - 5), so this shows that the instalment's date replaces the net date.
    EXPECT_FALSE(entscheide(id, tag(3, 26), itJA).faellig);
}

TEST_F(ZVZahlEntscheidungTest, BlocksStopTheirRunKindButKeepTheAmounts)
{
    const int32_t gesperrt = rechnung("100", [](TOPHeader& o) { o.fUeberweisungssperre = true; });
    const Entscheidung zahlung = entscheide(gesperrt, tag(3, 14), itJA, 0);
    EXPECT_FALSE(zahlung.faellig);
    EXPECT_EQ(zahlung.betrag, C("-98"));
    EXPECT_EQ(zahlung.skonto, C("-2"));
    // The transfer block on the item concerns payment only; the same item on the same day passes
    // in a collection.
    EXPECT_TRUE(entscheide(gesperrt, tag(3, 14), itJA, 1).faellig);

    const int32_t frei = rechnung();
    // Checked before the vendor is blocked, so the later refusal can come from the vendor's block
    // alone.
    EXPECT_TRUE(entscheide(frei, tag(3, 14), itJA, 0).faellig);
    lieferantAendern([](TBaseLieferant& l) { l.fUeberweisungssperre = true; });
    EXPECT_FALSE(entscheide(frei, tag(3, 14), itJA, 0).faellig);

    // A customer's collection block stops collections and dunning, not refunds.
    const int32_t kundenOP = rechnung("100", {}, kundeKto);
    // 30 April is well past the net date of 31 March, so the customer's item is due whatever the
    // tolerance, and a refusal below must come from the block.
    EXPECT_TRUE(entscheide(kundenOP, tag(4, 30), itJA, 1).faellig);
    TBaseKunde k;
    kundeVon(kundeKto, k);
    k.fEinziehungssperre = true;
    gebucht([&] { k.GetPB()->Update(); });
    EXPECT_FALSE(entscheide(kundenOP, tag(4, 30), itJA, 1).faellig);
    EXPECT_FALSE(entscheide(kundenOP, tag(4, 30), itJA, 2).faellig);
    EXPECT_TRUE(entscheide(kundenOP, tag(4, 30), itJA, 0).faellig);
}

TEST_F(ZVZahlEntscheidungTest, TheShortFormLeavesTheDueDateOut)
{
    const int32_t id = rechnung();
    // Built without a date or tolerance, while the calls below bring their own date and itJA.
    auto item = berechnet(id);
    std::unique_ptr<TbetragRec> b, s;
    TFaelligkeitsart art = faSkonto2;
    EXPECT_TRUE(ZVZahlen::SollIchZahlen(*item, tag(3, 14), true, itJA, 0, b, s, art, false));
    EXPECT_EQ(art, faSkonto1);
    EXPECT_EQ(b->LBetragPrimaer(), C("-98"));
    // b, s and art still hold the first call's results. 20 March is past the window, so art must
    // be overwritten with faNetto.
    EXPECT_FALSE(ZVZahlen::SollIchZahlen(*item, tag(3, 20), true, itJA, 0, b, s, art, false));
    EXPECT_EQ(art, faNetto);
}

} // namespace
