// The conversion of a dollar tax account's movements booked in euro: they take the account's
// currency with the dollar part at the rate (100.00 EUR at 1.25 is 125.00 USD); movements of other
// accounts and those already in dollars stay as they are.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/yearendtools/KBWaehrungUmrechnen.h"

#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"

namespace {

class KBUmrechnen : public OPAusgleichFixture { };

TEST_F(KBUmrechnen, EuroMovementsOfADollarAccountAreConvertedIntoDollars)
{
    const int32_t sach = sachkonto("3599");
    gebucht([&] {
        TSachkonto sk;
        ASSERT_TRUE(LiesID(sk, sach));
        sk.fWaehrung_1_ID = usd;
        sk.GetPB()->Update();
    });
    const int32_t dollarKonto = kontoVon(sach);
    const auto ids = belegBuchen(rechnungArt, "1", datum(2024, 5, 2), j2024, {{dollarKonto, bank, "100"}});
    const auto schon = belegBuchen(rechnungArt, "2", datum(2024, 5, 3), j2024, {{dollarKonto, bank, "50"}}, [&](TBaseKontoBewegung& kb) {
        if (kb.fKonto_ID == dollarKonto)
            kb.fWaehrung_1_ID = usd;
    });
    EXPECT_EQ(KBWaehrungUmrechnen::Umrechnen(dollarKonto), 1);
    TBaseKontoBewegung kb;
    ASSERT_TRUE(LiesID(kb, ids[0].first));
    EXPECT_EQ(kb.fWaehrung_1_ID, usd);
    EXPECT_EQ(Currency(kb.fNetto_KB_Fremd), C("125"));
    EXPECT_EQ(Currency(kb.fNetto_KB), C("100")) << "the book part stays";
    TBaseKontoBewegung gegen;
    ASSERT_TRUE(LiesID(gegen, ids[0].second));
    EXPECT_EQ(gegen.fWaehrung_1_ID, eur) << "the bank side is another account";
    TBaseKontoBewegung d;
    ASSERT_TRUE(LiesID(d, schon[0].first));
    EXPECT_EQ(Currency(d.fNetto_KB_Fremd), C("50")) << "already in dollars: untouched";
    EXPECT_EQ(KBWaehrungUmrechnen::Umrechnen(0), 0) << "nothing without an account";
}

} // namespace
