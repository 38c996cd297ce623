// Foreign-currency items in a settlement: payment and discount get their home and euro amounts
// at the payment's rate, the exchange difference against the item's own rate is kept, and a
// difference of a cent is absorbed.

#include "app/settlement/tests/OPAusgleichFixture.h"

namespace {

// Supplies one dollar item with its own rate of 0.90 and settlements whose total fixes the
// payment's rate. Each test picks a total and compares the two rates through the item's exchange
// difference.
class OPKursFix : public OPAusgleichFixture {
protected:
    // A dollar invoice of 1,000.00 booked at 900.00 (home and euro).
    int32_t dollarRechnung()
    {
        const int32_t id = op(kundeKto, "USD1", datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
        TOPBewegung m;
        bewFuellen(m, id, Bew(C("900")));
        m.fWaehrung_1_ID = usd;
        // 900 against 1,000 dollars makes 0.90 the item's own rate, the base that the exchange
        // differences below are measured from.
        m.fBetrag = m.fBetrag_Euro = C("900");
        m.fBetrag_Fremd = C("1000");
        gebucht([&] { m.GetPB()->Insert(); });
        return id;
    }

    // The foreign amount comes first here but last in the record; the home amount fills both the
    // home and the euro slot. A home amount of "0" leaves the conversion to the settlement.
    TbetragRec dollar(const char* fremd, const char* heim)
    {
        const TWaehrungDaten w = WehForBetragRec(usd)->Daten();
        return TbetragRec(&w, C(heim), C(heim), C(fremd), aeNicht);
    }

    // The ratio of heim to fremd is the payment's rate: "1000" and "910" give 0.91.
    std::unique_ptr<TOPZusammenfuehrung> dollarAusgleich(const char* fremd, const char* heim)
    {
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        TKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kundeKto));
        opz->SKonto(&konto);
        auto g = dollar(fremd, heim);
        opz->SGesamtBetrag(&g);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        return opz;
    }
};

// At 0.91 the 1,000 dollars cost 910 home, 10 more than the 900 the item was booked at. In dollars
// nothing is left over, so only the internal home and euro amounts carry the difference.
TEST_F(OPKursFix, FullPaymentAtAnotherRateKeepsTheDifferenceInHomeCurrency)
{
    dollarRechnung();
    auto opz = dollarAusgleich("1000", "910");
    ASSERT_EQ(opz->OPCount(), 1);
    TOPBerechnungItem* item = opz->LOPItem(0);
    // Item and total are both in dollars, and such an item does not count as a foreign-currency
    // one here.
    EXPECT_FALSE(item->LIstFremdwaehrungsOP());
    auto zahlung = dollar("1000", "0");
    item->SZahlbetrag(&zahlung);
    item->SInZahlungsvorschlag(true);
    EXPECT_EQ(item->LZahlbetrag()->InternBetragPri(), C("910"));
    EXPECT_EQ(item->LKursDiff()->LBetragPrimaer(), C("0"));
    EXPECT_EQ(item->LKursDiff()->InternBetragPri(), C("10"));
    EXPECT_EQ(item->LKursDiff()->InternBetragEuro(), C("10"));
    EXPECT_EQ(opz->LRestBetrag()->LBetragPrimaer(), C("0"));
}

TEST_F(OPKursFix, CentDifferenceIsAbsorbedIntoPaymentOrDiscount)
{
    dollarRechnung();
    // A total of 2,000.00 at 1,800.02 pays this item's 1,000.00 with 900.01.
    {
        auto opz = dollarAusgleich("2000", "1800.02");
        TOPBerechnungItem* item = opz->LOPItem(0);
        auto zahlung = dollar("1000", "0");
        item->SZahlbetrag(&zahlung);
        item->SInZahlungsvorschlag(true);
        // 1,800.02 / 2,000 is 0.90001, so 1,000 dollars become 900.01. The cent above 900 is taken
        // out of the payment instead of being kept as a difference.
        EXPECT_EQ(item->LKursDiff()->InternBetragPri(), C("0"));
        EXPECT_EQ(item->LZahlbetrag()->InternBetragPri(), C("900"));
    }
    // With a discount added on top the cent goes into the discount.
    {
        auto opz = dollarAusgleich("2000", "1800.02");
        TOPBerechnungItem* item = opz->LOPItem(0);
        // The case needs the discount to come on top of the payment, so that 980 and 20 together
        // cover the full 1,000.
        ASSERT_TRUE(item->LPlusSkonto());
        auto zahlung = dollar("980", "0");
        auto skonto = dollar("20", "0");
        item->SZahlbetrag(&zahlung);
        item->SSkontoBetrag(&skonto);
        item->SInZahlungsvorschlag(true);
        EXPECT_EQ(item->LKursDiff()->InternBetragPri(), C("0"));
        EXPECT_EQ(item->LZahlbetrag()->InternBetragPri() + item->LSkontoBetrag()->InternBetragPri(), C("900"));
        // 980 at 0.90001 rounds to 882.01 and 20 to 18.00, together 900.01. The payment keeps its
        // rounded amount, so the discount must give up the cent and end at 17.99.
        EXPECT_EQ(item->LZahlbetrag()->InternBetragPri(), C("882.01"));
    }
}

TEST_F(OPKursFix, PartialPaymentDiffersByTheItemsOwnRate)
{
    dollarRechnung();
    auto opz = dollarAusgleich("2000", "1840");
    TOPBerechnungItem* item = opz->LOPItem(0);
    auto zahlung = dollar("500", "0");
    item->SZahlbetrag(&zahlung);
    item->SInZahlungsvorschlag(true);
    // 500 at the payment's 0.92 is 460.00, at the item's 0.90 it is 450.00.
    EXPECT_EQ(item->LZahlbetrag()->InternBetragPri(), C("460"));
    // Only the 500 paid are compared, not the item's whole 900, and a difference of 10 is far
    // above the cent that gets absorbed.
    EXPECT_EQ(item->LKursDiff()->InternBetragPri(), C("10"));
    EXPECT_EQ(item->LKursDiff()->LBetragPrimaer(), C("0"));
}

TEST_F(OPKursFix, TotalWithoutEuroAmountLeavesPaymentUnconverted)
{
    dollarRechnung();
    auto opz = dollarAusgleich("2000", "0");
    TOPBerechnungItem* item = opz->LOPItem(0);
    // A home amount of 3 fits no rate. Finding it unchanged proves that no conversion ran, whereas
    // a conversion with the total's zero would have left 0.
    auto zahlung = dollar("500", "3");
    item->SZahlbetrag(&zahlung);
    item->SInZahlungsvorschlag(true);
    EXPECT_EQ(item->LZahlbetrag()->InternBetragPri(), C("3"));
}

} // namespace
