// Stored instalment plans: the fixed instalments at the start of a plan and the recomputation a
// plan record runs after its next write when its caller asks for it.

#include "RatenKonfFixture.h"

// Writes a stored instalment plan and its rows, then reads back what the database holds. The plan
// tests load the record with plan, write inside gebucht and compare the rows from zeilen with
// worked amounts. A recomputation is a flag on the record object: it is set before Update, acted
// on by that write, and dropped when the object reads a record. The last two tests read the open
// amount through TOPHeader, which depends on the global OPListeDatum being set first.
class RatenKonfTest : public RatenKonfFixture {
protected:
    // The recomputation test relies on this setup: it expects exactly four rows of 250.
    void planEinrichten(TRatenkonfigurationOP& p) override { vierMonatsraten(p); }

    void zeile(int sortierung, bool fixiert, Currency betrag = Currency(100)) { rate(sortierung, fixiert, betrag); }
};

TEST_F(RatenKonfTest, FixedCountEndsAtTheFirstOpenInstalment)
{
    const struct {
        std::vector<bool> fixiert;
        int32_t anzahl;
    } faelle[] = {
        {{}, 0},
        {{true, true, false, true}, 2},
        {{false, true}, 0},
        {{true, true, true}, 3},
    };
    for (const auto& f : faelle) {
        // Empties the plan before each case; rows left by the previous one would otherwise be
        // counted too.
        gebucht([&] {
            TRatenkonfOPDetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeySortierung(planID, 0);
            for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fRatenOP_ID == planID; d.GetPB()->Get(9)) {
                d.GetPB()->Remove();
                // Sets the key anew after a removal so that the next search starts again at the
                // front of this plan.
                d.SetKeySortierung(planID, 0);
            }
        });
        for (size_t i = 0; i < f.fixiert.size(); ++i)
            zeile(int(i + 1), f.fixiert[i]);
        // For fixed, fixed, open, fixed the count is 2: the fixed row 4 lies behind the open row 3
        // and does not count.
        TRatenkonfigurationOP p;
        plan(p);
        EXPECT_EQ(p.LFixierte_Anzahl(), f.anzahl) << f.fixiert.size() << " rows";
    }
}

TEST_F(RatenKonfTest, RecalcAfterChangeReplacesTheInstalmentsOnce)
{
    // Five rows of 5 differ from the expected four of 250 in both number and amount, so a leftover
    // row would show.
    zeile(1, false, Currency(5));
    zeile(2, false, Currency(5));
    zeile(3, false, Currency(5));
    zeile(4, false, Currency(5));
    zeile(5, false, Currency(5));

    TRatenkonfigurationOP p;
    plan(p);
    p.SRecalcAfterChange(true);
    gebucht([&] { p.GetPB()->Update(); });
    EXPECT_FALSE(p.LRecalcAfterChange());

    auto z = zeilen();
    ASSERT_EQ(z.size(), 4u);
    Currency summe;
    for (size_t i = 0; i < z.size(); ++i) {
        EXPECT_EQ(z[i].sortierung, int32_t(i + 1));
        EXPECT_EQ(z[i].betrag, Currency(250));
        if (i > 0)
            EXPECT_GT(z[i].datum, z[i - 1].datum);
        summe += z[i].betrag;
    }
    EXPECT_EQ(summe, Currency(1000));

    // A change by hand stays when the plan is written without the flag.
    TRatenkonfOPDetail d;
    d.SetKeySortierung(planID, 1);
    d.GetPB()->Curr();
    // Sets all three currency parts, so the amount read back is 1 whichever part it comes from.
    d.fRate = Currency(1);
    d.fRate_Euro = Currency(1);
    d.fRate_Fremd = Currency(1);
    gebucht([&] { d.GetPB()->Update(); });
    plan(p);
    p.SBezeichnung(QStringLiteral("Umbenannt"));
    gebucht([&] { p.GetPB()->Update(); });
    z = zeilen();
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[0].betrag, Currency(1));
}

TEST_F(RatenKonfTest, ReadingAnotherRecordClearsAPendingRecalc)
{
    TRatenkonfigurationOP p;
    plan(p);
    p.SRecalcAfterChange(true);
    // Reads the same plan into the same object; that alone drops the flag, and the Update below
    // then creates no rows.
    plan(p);
    EXPECT_FALSE(p.LRecalcAfterChange());
    gebucht([&] { p.GetPB()->Update(); });
    EXPECT_TRUE(zeilen().empty());
}

TEST_F(RatenKonfTest, AmountViewsFollowTheChangeover)
{
    TRatenkonfigurationOP p;
    plan(p);
    p.fRate = Currency(10);
    p.fRate_Euro = Currency(20);
    p.fRate_Fremd = Currency(30);
    // Unswitched, the primary view gives the foreign part 30 and the alternative the euro part 20;
    // aeJetzt swaps them. The 10 in fRate appears in neither.
    p.SWaehrung_Auto_Nr(aeNicht);
    EXPECT_EQ(p.LRate_Primaer(), Currency(30));
    EXPECT_EQ(p.LRate_Alternativ(), Currency(20));
    p.SWaehrung_Auto_Nr(aeJetzt);
    EXPECT_EQ(p.LRate_Primaer(), Currency(20));
    EXPECT_EQ(p.LRate_Alternativ(), Currency(30));
    ASSERT_NE(p.LOP_Header(), nullptr);
    EXPECT_EQ(p.LOP_Header()->fID, ophID);
}

// The amount open under the plan: the instalments due by the key date less what has been paid;
// the value date is that of the first instalment the payments do not cover.
TEST_F(RatenKonfTest, TheOpenInstalmentAmountIsTheDueInstalmentsLessThePayments)
{
    for (int i = 1; i <= 4; ++i)
        zeile(i, false, Currency(250));
    // For 300 paid by 15 May, two instalments are due: 500 - 300 = 200. The 300 covers April but
    // not all of May, hence 1 May. Paying 600 gives 500 - 600 = -100 and moves the date to June.
    const struct {
        const char* bezahlt;
        TDateTime stichtag;
        const char* offen;
        TDateTime valuta;
    } faelle[] = {
        {"0", datum(2024, 3, 15), "0", datum(2024, 4, 1)},
        {"0", datum(2024, 4, 15), "250", datum(2024, 4, 1)},
        {"300", datum(2024, 5, 15), "200", datum(2024, 5, 1)},
        {"600", datum(2024, 5, 15), "-100", datum(2024, 6, 1)},
        {"1000", datum(2024, 7, 15), "0", datum(2024, 7, 2)},
    };
    int32_t zahlung = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bezahlt);
        // Each case states the total paid, so the previous payment must go first; 300 and 600
        // would otherwise add up to 900.
        if (zahlung != 0)
            bewEntfernen(zahlung);
        zahlung = C(f.bezahlt) != Currency() ? bew(ophID, {-C(f.bezahlt), bvZahlung, opAusgleich, zsGebucht, "B1"}) : 0;
        // Must be set before the first LRateOffenAm, because the header keeps its first result.
        OPListeDatum = f.stichtag;
        TOPHeader o;
        ASSERT_TRUE(lies(o, ophID));
        ASSERT_NE(o.LRateOffenAm(), nullptr);
        EXPECT_EQ(o.LRateOffenAm()->LBetragPrimaer(), C(f.offen));
        EXPECT_EQ(o.LRateValutaDatum(), f.valuta);
        // Kept until the cache is cleared.
        EXPECT_EQ(o.CalcRateOffenAm(datum(2030, 1, 1)), o.LRateOffenAm());
    }
}

TEST_F(RatenKonfTest, WithoutAPlanTheOpenInstalmentAmountIsTheOpenSum)
{
    const int32_t ohnePlan = op(kundeKto, "R2", datum(2024, 3, 1));
    bew(ohnePlan, Bew(Currency(400)));
    // 400 - 150 = 250; without instalments there is no value date, so the default TDateTime is
    // expected.
    bew(ohnePlan, {C("-150"), bvZahlung, opAusgleich, zsGebucht, "B2"});
    TOPHeader o;
    ASSERT_TRUE(lies(o, ohnePlan));
    ASSERT_NE(o.LRateOffenAm(), nullptr);
    EXPECT_EQ(o.LRateOffenAm()->LBetragPrimaer(), C("250"));
    EXPECT_EQ(o.LRateValutaDatum(), TDateTime());
}
