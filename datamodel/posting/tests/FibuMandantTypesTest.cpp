// The contra accounts of an open item read from the voucher of its origin booking.

#include "datamodel/posting/FibuMandantTypes.h"
#include "datamodel/posting/tests/OPUtilsFixture.h"

namespace {

class FibuMandantTypes : public OPUtilsFixture {
protected:
    static std::vector<std::unique_ptr<TOPHeaderGegenKto>> liste(TKontoBewegung* haupt)
    {
        std::vector<std::unique_ptr<TOPHeaderGegenKto>> l;
        TOPHeaderGegenKto::FillList(l, haupt);
        return l;
    }

    // A voucher of several line pairs in one split group; the debit movement of its first line.
    std::unique_ptr<TKontoBewegung> splitBuchen(std::initializer_list<Zeile> zeilen)
    {
        const auto ids = belegBuchen(rechnungArt, "S1", datum(2024, 3, 1), 0, zeilen);
        auto kb = std::make_unique<TKontoBewegung>();
        EXPECT_TRUE(!ids.empty() && OPLiesID(*kb, ids[0].first));
        return kb;
    }
};

TEST_F(FibuMandantTypes, AnInvoiceShowsItsRevenueAccountAndAPaymentItsBankNegated)
{
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R1", datum(2024, 3, 1));
    auto l = liste(rechnung.get());
    ASSERT_EQ(l.size(), 1u);
    TBaseKonto erloesKonto;
    ASSERT_TRUE(OPLiesID(erloesKonto, erloes));
    EXPECT_EQ(l[0]->Ktonr, erloesKonto.LKtonr());
    // A gross movement shows its gross amount as net; the credit contra keeps its sign.
    EXPECT_EQ(l[0]->Netto_Primaer, C("120"));
    EXPECT_EQ(l[0]->Netto_Inland, C("120"));
    EXPECT_EQ(l[0]->Mwst_Primaer, Currency());
    EXPECT_EQ(l[0]->Mwst_Prozent, Currency());
    EXPECT_TRUE(l[0]->Koart.isEmpty());

    auto zahlung = buchen(bank, kundeKto, "50", zahlungArt, "Z1", datum(2024, 3, 20));
    l = liste(zahlung.get());
    ASSERT_EQ(l.size(), 1u);
    TBaseKonto bankKonto;
    ASSERT_TRUE(OPLiesID(bankKonto, bank));
    EXPECT_EQ(l[0]->Ktonr, bankKonto.LKtonr());
    EXPECT_EQ(l[0]->Netto_Primaer, C("-50"));
    EXPECT_EQ(l[0]->Netto_Inland, C("-50"));
}

TEST_F(FibuMandantTypes, SeveralPersonalAndContraLinesGiveNoListAndNoMovementNone)
{
    const int32_t erloes2 = konto("4010", saAufwand);
    auto haupt = splitBuchen({{kundeKto, erloes, "100"}, {kundeKto, erloes2, "20"}});
    EXPECT_TRUE(liste(haupt.get()).empty());
    EXPECT_TRUE(liste(nullptr).empty());

    // A voucher of one line pair: its one contra account.
    auto einzeln = splitBuchen({{kundeKto, erloes2, "30"}});
    auto l = liste(einzeln.get());
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]->Netto_Primaer, C("30"));
}

} // namespace
