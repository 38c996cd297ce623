// Banks: the search for a bank by sort code or BIC and the code proposed for a new bank.

#include "datamodel/records/DMandantKlBank.h"

#include "datamodel/records/tests/MandantFixture.h"

#include <tuple>

namespace {

class BankTest : public MandantFixture {
protected:
    static void bank(const QString& nation, int32_t code, const QString& blz, const QString& swift,
                     const QString& plz = QString(), const QString& ort = QString())
    {
        qktest::MandantTestDb::Insert<TBank>([&](TBank& b) {
            b.SNation_Code(nation);
            b.fCode = code;
            b.SBlz(blz);
            b.SSwiftcode(swift);
            b.SPlz(plz);
            b.SOrt(ort);
        });
    }

    // The result of the search with its new-bank flag.
    static std::pair<int32_t, bool> suche(TKontoverbindung kv, const QString& nation, const QString& blz,
                                          const QString& plz, const QString& ort, const QString& swift,
                                          int32_t code)
    {
        bool neu = true;
        const int32_t r = TBank::SucheBankCodeEx(kv, nation, blz, plz, ort, swift, code, neu);
        return {r, neu};
    }
};

TEST_F(BankTest, FindsByBicInBothFormsAndPrefersPostcodeAndPlace)
{
    bank("A", 1, "20111", "GIBAATWWXXX");
    bank("A", 2, "32000", "RZBAATWW");
    bank("A", 3, "12000", "BKAUATWW", "1010", "Wien");
    bank("A", 4, "12000", "BKAUATWW", "6020", "Innsbruck");
    bank("D", 5, "12000", "BKAUATWW", "6020", "Innsbruck");

    const std::tuple<TKontoverbindung, QString, QString, QString, QString, int32_t> faelle[] = {
        // kind, blz, plz, ort, bic -> expected code
        {kvSwift, "", "", "", "GIBAATWW", 1},
        {kvSwift, "", "", "", "RZBAATWWXXX", 2},
        {kvSwift, "", "6020", "Innsbruck", "BKAUATWW", 4},
        {kvSwift, "", "9999", "Nirgendwo", "BKAUATWW", 3},
        {kvBlz, "12000", "6020", "Innsbruck", "", 4},
        {kvBlz, "12000", "", "", "", 3},
        {kvBlz, "12000", "1010", "", "", 3},
    };
    for (const auto& [kv, blz, plz, ort, bic, erwartet] : faelle) {
        SCOPED_TRACE((blz + "|" + plz + "|" + bic).toStdString());
        EXPECT_EQ(suche(kv, "A", blz, plz, ort, bic, -1), std::make_pair(erwartet, false));
    }
}

TEST_F(BankTest, EmptySortCodeOrBicFindsNothing)
{
    bank("A", 1, "20111", "GIBAATWWXXX");
    EXPECT_EQ(suche(kvBlz, "A", "", "", "", "GIBAATWWXXX", -1), std::make_pair(-1, false));
    EXPECT_EQ(suche(kvSwift, "A", "20111", "", "", "", -1), std::make_pair(-1, false));
}

TEST_F(BankTest, GivenCodeIsPreferredProposedWhenFreeAndRefusedWhenTaken)
{
    bank("A", 7, "20111", "", "1010", "Wien");
    bank("A", 8, "20111", "", "6020", "Innsbruck");
    // A matching bank with the given code wins over the first bank with the sort code.
    EXPECT_EQ(suche(kvBlz, "A", "20111", "", "", "", 8), std::make_pair(8, false));
    // No bank with code 9 matches, but one with the sort code does.
    EXPECT_EQ(suche(kvBlz, "A", "20111", "", "", "", 9), std::make_pair(7, false));
    // Nothing matches: a free code is proposed, a taken one refused.
    EXPECT_EQ(suche(kvBlz, "A", "99999", "", "", "", 9), std::make_pair(9, true));
    EXPECT_EQ(suche(kvBlz, "A", "99999", "", "", "", 8), std::make_pair(-1, false));
}

TEST_F(BankTest, NewCodeIsOneAboveTheNationsHighestOrTheHighestFreeBelowTheLimit)
{
    EXPECT_EQ(suche(kvBlz, "A", "1", "", "", "", -1), std::make_pair(1, true));
    bank("A", 41, "20111", "");
    bank("B", 500, "20111", "");
    EXPECT_EQ(suche(kvBlz, "A", "1", "", "", "", -1), std::make_pair(42, true));
    EXPECT_EQ(suche(kvBlz, "CH", "1", "", "", "", -1), std::make_pair(1, true));
    bank("D", 99999, "1", "");
    bank("D", 99998, "2", "");
    EXPECT_EQ(suche(kvBlz, "D", "3", "", "", "", -1), std::make_pair(99997, true));
}

TEST_F(BankTest, NameAndIdText)
{
    TBank b;
    b.Init();
    b.SNation_Code("A");
    b.fCode = 12;
    b.SBezeichnung_2("Filiale Nord");
    EXPECT_EQ(b.GetBezeichnung(), QStringLiteral("Filiale Nord"));
    b.SBezeichnung_1("Sparkasse");
    EXPECT_EQ(b.GetBezeichnung(), QStringLiteral("Sparkasse Filiale Nord"));
    EXPECT_EQ(b.IdText(), QStringLiteral("Bank A/12 ") + InQuotes(QStringLiteral("Sparkasse")));
}

} // namespace
