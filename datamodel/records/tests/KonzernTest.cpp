// Group accounts and group cost types over a real client database: the accounts mapped to them
// and the turnover record that copies its account's number and kind.

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKonzern.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "MandantFixture.h"

namespace {

// Checks two links between accounts and their group records. SKonto on the turnover record copies
// ID, number and kind from an account, and a null account clears them again. LSachkonten on a
// group account finds the G/L accounts that carry its ID, which is why the group has to be stored
// before an account can be mapped to it.
class Konzern : public MandantFixture { };

TEST_F(Konzern, UmsatzKontoCopiesNumberAndKindAndClearsThem)
{
    auto konto = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("200100"));
        k.SKontoart_Nr(kaKundenkonto);
    });
    TKonzernkontoUmsatz u;
    u.Init();
    u.SKonto(konto.get());
    EXPECT_EQ(int32_t(u.fKonto_ID), int32_t(konto->fID));
    EXPECT_EQ(u.LKtonr(), QStringLiteral("200100"));
    EXPECT_EQ(u.LKontoart_Nr(), kaKundenkonto);
    EXPECT_TRUE(u.IdText().endsWith(QStringLiteral(" Konto: 200100")));

    // Passing null is allowed and means no account. The ID goes to 0 but the kind to -1, and for
    // that LKontoart returns nullptr.
    u.SKonto(nullptr);
    EXPECT_EQ(int32_t(u.fKonto_ID), 0);
    EXPECT_EQ(int32_t(u.fKontoart_ID), -1);
    EXPECT_EQ(u.LKtonr(), QString());
    EXPECT_EQ(u.LKontoart(), nullptr);
    EXPECT_TRUE(u.IdText().endsWith(QStringLiteral(" Konto: leer")));
}

TEST_F(Konzern, GroupAccountListsItsMappedAccounts)
{
    auto gruppe = qktest::MandantTestDb::Insert<TKonzernSachkonto>([](TKonzernSachkonto& k) {
        k.SKtonr(QStringLiteral("K4000"));
        k.SArt_Nr(saAufwand);
    });
    // A group account that was never stored has no accounts and must answer with nullptr, just
    // like the stored one that nothing is mapped to yet.
    TKonzernSachkonto leer;
    leer.Init();
    EXPECT_EQ(leer.LSachkonten(), nullptr);
    EXPECT_EQ(gruppe->LSachkonten(), nullptr);
    auto sk = qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("4000"));
        s.SMatchcode(QStringLiteral("mc4000"));
        s.SArt_Nr(saAufwand);
        s.SMwst_Art_Nr(maKeine);
        s.fKonzSachkonto_ID = gruppe->fID;
    });
    // The same object returned nullptr before the insert and is not loaded again, so an empty
    // result must not be remembered.
    TSachkonto* erstes = gruppe->LSachkonten();
    ASSERT_NE(erstes, nullptr);
    EXPECT_EQ(int32_t(erstes->fID), int32_t(sk->fID));
    ASSERT_NE(gruppe->LArt(), nullptr);
}

} // namespace
