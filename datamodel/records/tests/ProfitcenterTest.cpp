// Profit centres over a real client database: removal drops their archive links and, without
// cost movements, their leading empty cost month balances.

#include "datamodel/records/DMandantKlProfitcenter.h"

#include "MandantFixture.h"

#include <memory>

namespace {

// Each test gives a freshly inserted profit centre some month balances, links or movements, tries
// to remove it and then counts what is left in the tables. The centre is created with the fixture
// object, so its id is ready for all helpers.
class Profitcenter : public MandantFixture {
protected:
    std::unique_ptr<TProfitcenter> pc = qktest::MandantTestDb::Insert<TProfitcenter>([](TProfitcenter& p) {
        p.SCode(QStringLiteral("PC1"));
    });

    void saldo(int16_t monat, Currency wert)
    {
        qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& s) {
            s.fProfitcenter_ID = pc->fID;
            s.fJahr = 2024;
            s.fMonat = monat;
            s.fMenge_UV = wert;
        });
    }

    // Counts the whole table, not just this centre's rows, so the expected numbers need it to hold
    // nothing else.
    template <class R>
    static int zeilen()
    {
        int n = 0;
        R r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }

    bool vorhanden() const
    {
        TBaseProfitcenter p;
        p.SetKeyID(pc->fID);
        p.GetPB()->SetStatusFilter({4});
        p.GetPB()->Curr();
        return p.GetPB()->status() == 0;
    }

    void entfernen()
    {
        // A refused removal is a valid outcome here. The exception is swallowed and the tests
        // judge by the remaining rows.
        try {
            pc->GetPB()->Remove();
        } catch (const ERIViolation&) {
        }
    }
};

TEST_F(Profitcenter, WithoutMovementsEmptyBalancesAndArchiveLinksGo)
{
    saldo(1, Currency());
    saldo(2, Currency());
    qktest::MandantTestDb::Insert<TBaseBelegArchivRelation>([&](TBaseBelegArchivRelation& r) {
        r.STabelle_Name(pc->GetTableName());
        r.fRow_ID = pc->fID;
    });
    entfernen();
    EXPECT_EQ(zeilen<TBaseKoreSaldoMonat>(), 0);
    EXPECT_EQ(zeilen<TBaseBelegArchivRelation>(), 0);
    EXPECT_FALSE(vorhanden());
}

TEST_F(Profitcenter, TheCleanUpStopsAtTheFirstBalanceWithAValue)
{
    saldo(1, Currency(5));
    // Month 2 is empty but comes after the 5 in month 1, so it is never reached and both rows
    // stay.
    saldo(2, Currency());
    entfernen();
    EXPECT_EQ(zeilen<TBaseKoreSaldoMonat>(), 2);
    EXPECT_TRUE(vorhanden());
}

TEST_F(Profitcenter, WithMovementsTheBalancesStay)
{
    // This empty balance would go if the movement below did not exist.
    saldo(1, Currency());
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& b) { b.fProfitcenter_ID = pc->fID; });
    ASSERT_NE(pc->LKore_Bewegungen(), nullptr);
    entfernen();
    EXPECT_EQ(zeilen<TBaseKoreSaldoMonat>(), 1);
    EXPECT_TRUE(vorhanden());
}

} // namespace
