// The cost-accounting budgets carried onto the G/L budgets of the P&L accounts with the cost
// type's number, through the balance cache's hook as the program installs it.

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/balances/tests/BilanzFixture.h"

#include "datamodel/records/DMandantKlEinst.h"

#include <QtCore/QScopeGuard>

#include <map>

namespace {

// The fixture adds cost types and their month budgets next to the ledger accounts from
// BilanzFixture, and reads back what the transfer left on an account. Everything it writes or
// reads lies in 2024, the year handed to the hook.
class KoreBudgetUebernahme : public BilanzFixture {
protected:
    int32_t kostenart(const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& k) { k.SCode(QString::fromLatin1(code)); })->fID;
    }
    // Adds one budget record. With ktr left at 0 the budget belongs to the cost type alone,
    // otherwise to that cost object within it, and the transfer treats the two differently.
    void koreBudget(int32_t koart, int monat, const char* b1, const char* b2, int32_t ktr = 0)
    {
        qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& r) {
            r.fKoart_ID = koart;
            r.fKtr_ID = ktr;
            r.fJahr = 2024;
            r.fMonat = int16_t(monat);
            r.fBudget_1 = C(b1);
            r.fBudget_2 = C(b2);
        });
    }
    // The account's month budgets of 2024 without foreign currency: month -> (budget 1, budget 2).
    static std::map<int, std::pair<Currency, Currency>> budgets(int32_t kontoID)
    {
        std::map<int, std::pair<Currency, Currency>> r;
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNach_Konto(kontoID, 2024, 1, 0);
        // Starts at the account's first key of 2024 and walks in key order. The account and year
        // must be tested on each step, because the next record may already belong to another
        // account or year.
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == kontoID && m.fJahr == 2024; m.GetPB()->Next())
            if (m.fFremdwaehrung_ID == 0)
                r[m.fMonat] = {Currency(m.fBudget_1), Currency(m.fBudget_2)};
        return r;
    }
};

TEST_F(KoreBudgetUebernahme, TheBudgetsOfACostTypeBecomeTheMonthBudgetsOfItsPnLAccount)
{
    const auto& uebernehmen = SaldoCacheHooks().BudgetAusKoreKopieren;
    ASSERT_TRUE(uebernehmen) << "installed by the program's start";
    bool eigene = false;
    if (!MandantDivEinstellung2) {
        CreateMandantEinstellungen();
        eigene = true;
    }
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    // Runs on an early return by a failed ASSERT too. Settings created here are freed again;
    // settings that were already there stay and only get the flag set to false.
    const auto zurueck = qScopeGuard([&] {
        if (eigene)
            FreeMandantEinstellungen();
        else
            MandantDivEinstellung2->SKoreBudgetBuchen(false);
    });

    const int32_t erloesArt = kostenart("4000"), bankArt = kostenart("2800");
    koreBudget(erloesArt, 3, "100", "50");
    // Same cost type and month, but for cost object 7. March thus gives 100 - 30 = 70 and 50 - 10
    // = 40 when it is deducted, or 100 and 50 when it is left out.
    koreBudget(erloesArt, 3, "30", "10", 7);
    koreBudget(bankArt, 3, "999", "999");
    // February held a budget of its own that cost accounting no longer has; June already agrees.
    monat(erloes, 2024, 2, C("1"), Currency());
    monat(erloes, 2024, 6, C("2"), Currency());
    koreBudget(erloesArt, 6, "20", "20");
    for (int mo : {2, 6}) {
        TSaldoMonat m;
        m.SetKeyNach_Konto(erloes, 2024, int16_t(mo), 0);
        // The record must be read before the update, so that only its budgets change and the
        // balance written above stays.
        m.GetPB()->Curr();
        ASSERT_EQ(m.GetPB()->status(), 0);
        m.fBudget_1 = C(mo == 2 ? "5" : "20");
        m.fBudget_2 = C(mo == 2 ? "5" : "20");
        gebucht([&] { m.GetPB()->Update(); });
    }

    struct Fall {
        const char* name;
        bool budgetBuchen;
        const char* maerz1;
        const char* maerz2;
    } const faelle[] = {
        {"a cost-object budget lowers the cost type's", false, "70", "40"},
        {"booked cost-object budgets are left out", true, "100", "50"},
    };
    // Both cases run on the same data, so the second also shows that a repeated transfer replaces
    // March's 70 and 40 by 100 and 50 and does not add to them.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        MandantDivEinstellung2->SKoreBudgetBuchen(f.budgetBuchen);
        uebernehmen(j2024);
        const auto b = budgets(erloes);
        // Comparing the whole map also checks the months: February stays as a record with zero
        // budgets, March is newly made, and no other month may appear.
        EXPECT_EQ(b, (std::map<int, std::pair<Currency, Currency>> {{2, {Currency(), Currency()}},
                                                                    {3, {C(f.maerz1), C(f.maerz2)}},
                                                                    {6, {C("20"), C("20")}}}))
            << "no record for a month without budget";
    }
    EXPECT_TRUE(budgets(bank).empty()) << "a balance-sheet account takes no budget";
}

} // namespace
