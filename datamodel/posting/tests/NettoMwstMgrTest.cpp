// The net/VAT/gross splitter of cash-basis lines: recomputation by entry order, the two-step
// cent rounding and the check of a hand-entered VAT amount.

#include "datamodel/posting/EARecordExJournal.h"

#include <gtest/gtest.h>

namespace {

// Amounts are given as text so that values such as 0.0495 arrive as exact decimals and not through
// a binary fraction.
Currency nmC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

TEST(NettoMwstMgr, StartsEmptyWithRateAndVatAsLatestEntries)
{
    TNettoMwstMgr m;
    EXPECT_EQ(m.GetNetto(), Currency(0));
    EXPECT_EQ(m.GetMwst(), Currency(0));
    EXPECT_EQ(m.GetMwstProzent(), Currency(0));
    EXPECT_FALSE(m.GetMwstProzentFix());
    EXPECT_FALSE(m.GetMwstBetragFalsch());
    // The order lists the latest entry first, so a new object behaves as if rate and VAT had been
    // entered after net and gross.
    const TEingabereihenfolge erwartet { baMwstProzent, baMwst, baNetto, baBrutto };
    EXPECT_EQ(m.GetEingabereihenfolge(), erwartet);
}

TEST(NettoMwstMgr, NetAndGrossEntryRoundToCents)
{
    TNettoMwstMgr m;
    // The rate comes first, because each following entry of net or gross is split with the rate
    // held at that moment.
    m.SetMwstProzent(Currency(20));
    m.SetNetto(nmC("100.00"));
    EXPECT_EQ(m.GetMwst(), nmC("20.00"));
    EXPECT_EQ(m.GetBrutto(), nmC("120.00"));

    // From gross, VAT is 120 × 20 / 120 = 20.00 and net is what remains.
    m.SetBrutto(nmC("120.00"));
    EXPECT_EQ(m.GetMwst(), nmC("20.00"));
    EXPECT_EQ(m.GetNetto(), nmC("100.00"));

    // 10.01 / 120 × 20 = 1.668333..., stored 1.6683, then 1.67
    m.SetBrutto(nmC("10.01"));
    EXPECT_EQ(m.GetMwst(), nmC("1.67"));
    // Net and VAT must add up to the entered gross again: 8.34 + 1.67 = 10.01.
    EXPECT_EQ(m.GetNetto(), nmC("8.34"));
    EXPECT_EQ(m.GetBrutto(), nmC("10.01"));
}

TEST(NettoMwstMgr, CentRoundingStoresFourDecimalsHalfEvenThenRoundsHalfAwayFromZero)
{
    struct Fall { const char* netto; const char* prozent; const char* mwst; };
    // The first two rows exclude half-even rounding at the cent, which would give 0.02. The last
    // one needs both steps: 0.00495 rounded straight to cents would be 0.00.
    const Fall faelle[] = {
        // 0.025 exactly: away from zero at the cent
        { "0.125", "20", "0.03" },
        { "-0.125", "20", "-0.03" },
        // 0.00005 exactly: half to even at four decimals (0.0000), so no cent appears
        { "0.0005", "10", "0.00" },
        // 0.00015 exactly: half to even gives 0.0002, still below half a cent
        { "0.0015", "10", "0.00" },
        // 10 % of 0.0495 = 0.00495: four decimals 0.0050 (half to even), then 0.01
        { "0.0495", "10", "0.01" },
    };
    for (const Fall& f : faelle) {
        // A new object for each row, so no entry order or amount carries over from the row before.
        TNettoMwstMgr m;
        m.SetMwstProzent(nmC(f.prozent));
        m.SetNetto(nmC(f.netto));
        EXPECT_EQ(m.GetMwst(), nmC(f.mwst)) << f.netto << " at " << f.prozent << " %";
    }
}

TEST(NettoMwstMgr, EntryOrderMovesTheLatestKindToTheFront)
{
    TNettoMwstMgr m;
    // Only the entered kind moves; the others keep their order among themselves.
    m.SetNetto(Currency(5));
    TEingabereihenfolge erwartet { baNetto, baMwstProzent, baMwst, baBrutto };
    EXPECT_EQ(m.GetEingabereihenfolge(), erwartet);
    m.SetBrutto(Currency(6));
    erwartet = { baBrutto, baNetto, baMwstProzent, baMwst };
    EXPECT_EQ(m.GetEingabereihenfolge(), erwartet);
    // The answers come from the other pair: for VAT or rate the later of net and gross, for net or
    // gross the later of rate and VAT. Gross is the latest entry here, yet the answer for net is
    // the rate.
    EXPECT_EQ(m.LetzteEingabe(baMwst), baBrutto);
    EXPECT_EQ(m.LetzteEingabe(baNetto), baMwstProzent);
    m.SetMwst(Currency(1));
    EXPECT_EQ(m.LetzteEingabe(baBrutto), baMwst);
    EXPECT_EQ(m.LetzteEingabe(baMwstProzent), baBrutto);
}

TEST(NettoMwstMgr, InitTakesValuesUnchangedAndSetsTheOrderForGrossOrNetEntry)
{
    TNettoMwstMgr m;
    // Set before Init, because Init makes the check and a free rate is not checked.
    m.SetMwstProzentFix(true);
    // 20 % of 100.00 is 20.00, but the given 30.00 stays as it is and is only flagged. The last
    // argument true puts gross ahead of net in the order.
    m.Init(nmC("100.00"), nmC("30.00"), Currency(20), true);
    EXPECT_EQ(m.GetNetto(), nmC("100.00"));
    EXPECT_EQ(m.GetMwst(), nmC("30.00"));
    EXPECT_EQ(m.GetMwstProzent(), Currency(20));
    EXPECT_TRUE(m.GetMwstBetragFalsch()) << "Init checks the VAT amount";
    TEingabereihenfolge erwartet { baMwstProzent, baMwst, baBrutto, baNetto };
    EXPECT_EQ(m.GetEingabereihenfolge(), erwartet);
    // A second Init on the same object replaces the flag and the order of the first.
    m.Init(nmC("100.00"), nmC("20.00"), Currency(20), false);
    EXPECT_FALSE(m.GetMwstBetragFalsch());
    erwartet = { baMwstProzent, baMwst, baNetto, baBrutto };
    EXPECT_EQ(m.GetEingabereihenfolge(), erwartet);
}

TEST(NettoMwstMgr, VatChangeKeepsGrossAfterGrossEntryAndNetAfterNetEntry)
{
    TNettoMwstMgr brutto;
    brutto.Init(nmC("100.00"), nmC("20.00"), Currency(20), true);
    // Gross was entered later than net, so 120.00 stands and net gives way: 120.00 - 21.00 =
    // 99.00.
    brutto.SetMwst(nmC("21.00"));
    EXPECT_EQ(brutto.GetBrutto(), nmC("120.00"));
    EXPECT_EQ(brutto.GetNetto(), nmC("99.00"));
    // 21 / 99 × 100 = 21.2121..., to cents
    EXPECT_EQ(brutto.GetMwstProzent(), nmC("21.21"));

    TNettoMwstMgr netto;
    netto.Init(nmC("100.00"), nmC("20.00"), Currency(20), false);
    // Here net stands and gross follows: 100.00 + 21.00 = 121.00, with the rate 21 / 100 = 21 %.
    netto.SetMwst(nmC("21.00"));
    EXPECT_EQ(netto.GetNetto(), nmC("100.00"));
    EXPECT_EQ(netto.GetBrutto(), nmC("121.00"));
    EXPECT_EQ(netto.GetMwstProzent(), nmC("21.00"));
}

TEST(NettoMwstMgr, VatChangeLeavesAFixedRateAndAZeroNetAlone)
{
    TNettoMwstMgr fix;
    fix.SetMwstProzentFix(true);
    fix.Init(nmC("100.00"), nmC("20.00"), Currency(20), true);
    // Gross stays 120.00, so net becomes 95.00. The rate stays 20 although 25 / 95 would be about
    // 26.32 %.
    fix.SetMwst(nmC("25.00"));
    EXPECT_EQ(fix.GetMwstProzent(), Currency(20));
    EXPECT_EQ(fix.GetNetto(), nmC("95.00"));

    TNettoMwstMgr ohneNetto;
    ohneNetto.Init(Currency(0), Currency(0), Currency(20), true);
    // With a net of zero no rate can be computed from VAT / net, so the rate stays. Net stays zero
    // too, although gross entry would otherwise make it the remainder.
    ohneNetto.SetMwst(nmC("3.00"));
    EXPECT_EQ(ohneNetto.GetNetto(), Currency(0));
    EXPECT_EQ(ohneNetto.GetMwstProzent(), Currency(20));
    EXPECT_EQ(ohneNetto.GetMwst(), nmC("3.00"));
}

TEST(NettoMwstMgr, RateChangeRecomputesFromGrossOrNetByEntryOrder)
{
    TNettoMwstMgr brutto;
    brutto.Init(nmC("100.00"), nmC("20.00"), Currency(20), true);
    // Gross is kept and split anew: VAT 10.91, net 120.00 - 10.91 = 109.09.
    brutto.SetMwstProzent(Currency(10));
    EXPECT_EQ(brutto.GetBrutto(), nmC("120.00"));
    // 10 × 120 / 110 = 10.909090..., to cents
    EXPECT_EQ(brutto.GetMwst(), nmC("10.91"));
    EXPECT_EQ(brutto.GetNetto(), nmC("109.09"));

    TNettoMwstMgr netto;
    netto.Init(nmC("100.00"), nmC("20.00"), Currency(20), false);
    // Net is kept, so VAT is simply 10 % of 100.00.
    netto.SetMwstProzent(Currency(10));
    EXPECT_EQ(netto.GetNetto(), nmC("100.00"));
    EXPECT_EQ(netto.GetMwst(), nmC("10.00"));
}

TEST(NettoMwstMgr, HandEnteredVatIsFlaggedOutsideTenCentsAndTwoPercent)
{
    struct Fall { const char* netto; const char* mwst; bool fix; bool falsch; };
    // VAT is flagged when it is off by more than 10 cents and also by more than 2 % of the net. At
    // 100.00 and 20 %, 22.00 is off by 2.00 and passes, 22.01 does not; at a net of 1.00 the 2 %
    // are only 2 cents, so the 10 cents decide.
    const Fall faelle[] = {
        { "100.00", "20.10", true, false },
        { "100.00", "20.11", true, false },  // beyond 10 cents, within 2 %
        { "100.00", "22.00", true, false },  // exactly 2 %
        { "100.00", "22.01", true, true },
        { "100.00", "17.99", true, true },
        { "100.00", "-20.00", true, true },  // signs differ
        { "-100.00", "20.00", true, true },
        { "-100.00", "-20.00", true, false },
        { "0", "0.10", true, false },
        { "0", "0.11", true, true },
        { "1.00", "0.31", true, true },      // 11 cents off on a small net: more than 2 %
        { "100.00", "22.01", false, false }, // a free rate is never checked
        { "100.00", "-20.00", false, false },
    };
    for (const Fall& f : faelle) {
        TNettoMwstMgr m;
        m.SetMwstProzentFix(f.fix);
        m.Init(nmC(f.netto), nmC(f.mwst), Currency(20), false);
        EXPECT_EQ(m.GetMwstBetragFalsch(), f.falsch) << f.netto << " / " << f.mwst;
    }
}

TEST(NettoMwstMgr, ZeroRateAndZeroNetIsNeverFlagged)
{
    TNettoMwstMgr m;
    m.SetMwstProzentFix(true);
    // At a rate of zero any VAT would be off, here by 5.00; the exemption needs rate and net both
    // zero.
    m.Init(Currency(0), Currency(5), Currency(0), false);
    EXPECT_FALSE(m.GetMwstBetragFalsch());
    // Same net and VAT with a rate of 10: expected is 0.00, so 5.00 is flagged. The fixed rate set
    // above still holds after the first Init.
    m.Init(Currency(0), Currency(5), Currency(10), false);
    EXPECT_TRUE(m.GetMwstBetragFalsch());
}

TEST(NettoMwstMgr, AnEntryOrderMustHoldEveryKindOnce)
{
    TNettoMwstMgr m;
    // Four entries, but net appears twice and gross not at all, so checking the length alone would
    // not be enough.
    EXPECT_THROW(m.SetEingabereihenfolge({ baNetto, baNetto, baMwst, baMwstProzent }), EAssertionFailed);
    const TEingabereihenfolge gut { baBrutto, baMwst, baNetto, baMwstProzent };
    // The same object still takes a valid order after the refused one.
    m.SetEingabereihenfolge(gut);
    EXPECT_EQ(m.GetEingabereihenfolge(), gut);
    // VAT stands ahead of the rate in this order, so it is the answer for net.
    EXPECT_EQ(m.LetzteEingabe(baNetto), baMwst);
}

} // namespace
