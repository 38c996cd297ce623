// Donors over a real client database: the automatic reference number and the country copy.

#include "datamodel/records/DMandantKlSpender.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Donors are inserted with a given reference number, and the tests look at what the record holds
// after the insert. The reference AUTO is replaced by the next free number during the insert. The
// country test needs no stored donor and works on the record's setters alone.
class SpenderTest : public MandantFixture {
protected:
    // This insert runs while the fixture is constructed, after its base and before SetUp, so the
    // client database must already be open by then.
    std::unique_ptr<TBaseSprache> sprache =
        qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("DE")); });
    std::unique_ptr<TSpender> spender(const QString& refNr)
    {
        return qktest::MandantTestDb::Insert<TSpender>([&](TSpender& s) {
            s.SRefNr(refNr);
            s.SNachname(QStringLiteral("Huber"));
            s.fSprache_ID = sprache->fID;
        });
    }
};

TEST_F(SpenderTest, AutomaticReferencesCountOnFromTheGreatestOne)
{
    // With no donor stored the count starts at 10001.
    EXPECT_EQ(TSpender::NextRefNr(), QStringLiteral("10001"));
    auto erster = spender(QStringLiteral("AUTO"));
    ASSERT_EQ(erster->GetPB()->status(), 0);
    EXPECT_EQ(erster->LRefNr(), QStringLiteral("10001"));
    EXPECT_EQ(spender(QStringLiteral("AUTO"))->LRefNr(), QStringLiteral("10002"));
    // Any other reference is kept; the next automatic one follows the greatest reference.
    EXPECT_EQ(spender(QStringLiteral("D0099"))->LRefNr(), QStringLiteral("D0099"));
    // The greatest reference is now D0099, since as text it sorts after 10002. Its digits are
    // counted up with the letter and the width kept: D0099 becomes D0100.
    EXPECT_EQ(spender(QStringLiteral("AUTO"))->LRefNr(), QStringLiteral("D0100"));
}

TEST_F(SpenderTest, TheCountryCodeIsCopiedAndClearedWithTheCountry)
{
    TSpender s;
    s.Init();
    auto n = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& r) { r.SCode(QStringLiteral("AT")); });
    s.SNation(n.get());
    EXPECT_EQ(+s.fNation_ID, +n->fID);
    EXPECT_NE(+s.fNation_ID, 0);
    EXPECT_EQ(s.LNation_Code(), QStringLiteral("AT"));
    // Clearing the country must reset both the id and the copied code, or the code would name a
    // country the donor no longer has.
    s.SNation(nullptr);
    EXPECT_EQ(+s.fNation_ID, 0);
    EXPECT_EQ(s.LNation_Code(), QString());
}

} // namespace
