// The selection of the cost-accounting cross table: profit centres of a code range with their
// print names, cost types of a range, and cost centres shown only with data in the balance cache
// for the period, the earlier years or the following year's budget.

#include "app/balancecache/lists/KoreSaldoBudgetData.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"

// Checks which profit centres, cost types and cost centres the table selects. The first test sets
// a code range and reads the ID list and the names that go with it. The second passes records to
// KoartFilter and KstFilter, which answer through a flag that starts as true and is cleared for a
// record to be left out. Its cache rows come from monat, which uses the members koart and pc, so
// both must be set before it is called.
class KoreKreuztabelle : public BuchenD {
protected:
    template <class R>
    static int32_t stamm(const char* code, const char* name = "")
    {
        return KoreStammAnlegen<R>(code, name);
    }
    void monat(int32_t kst, int jahr, const char* saldo, const char* budget)
    {
        TKoreMonatTestdaten {kst, 0, koart, pc, jahr, 5, C(saldo), Currency(), C(budget)}.Einfuegen();
    }
    int32_t koart = 0, pc = 0;
};

TEST_F(KoreKreuztabelle, ProfitCentresOfTheRangeAndTheirPrintNames)
{
    const int32_t p1 = stamm<TBaseProfitcenter>("P1", "Alpha");
    const int32_t p2 = stamm<TBaseProfitcenter>("P2");
    const int32_t p3 = stamm<TBaseProfitcenter>("P3", "Gamma mit einem sehr langen Namen");
    // The ID list has a comma at both ends, so an ID always stands between two commas. P2 has no
    // name and appears by its code. The print text is the list of names while that is short
    // (Alpha, P2) and the from-to form when it is longer. With both bounds empty the names stay
    // empty.
    struct Fall {
        const char *von, *bis;
        QString ids, namen, vonBis, druck;
    } const faelle[] = {
        {"", "", QStringLiteral(",%1,%2,%3,").arg(p1).arg(p2).arg(p3), QString(), QString(), QString()},
        {"P1", "P2", QStringLiteral(",%1,%2,").arg(p1).arg(p2), QStringLiteral("Alpha, P2"), QStringLiteral("Alpha bis P2"),
         QStringLiteral("Alpha, P2")},
        {"P2", "", QStringLiteral(",%1,%2,").arg(p2).arg(p3), QStringLiteral("P2, Gamma mit einem sehr langen Namen"),
         QStringLiteral("P2 bis Gamma mit einem sehr langen Namen"), QStringLiteral("P2 bis Gamma mit einem sehr langen Namen")},
        {"P3", "P3", QStringLiteral(",%1,").arg(p3), QStringLiteral("Gamma mit einem sehr langen Namen"),
         QStringLiteral("Gamma mit einem sehr langen Namen"), QStringLiteral("Gamma mit einem sehr langen Namen")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.von) + ".." + f.bis);
        TKoreSaldoBudgetData d;
        d.VonProfit = QString::fromLatin1(f.von);
        d.BisProfit = QString::fromLatin1(f.bis);
        EXPECT_EQ(d.ProfitIDListe(), f.ids);
        EXPECT_EQ(d.Profitcenter_Bezeichnungen, f.namen);
        EXPECT_EQ(d.Profitcenter_VonBis, f.vonBis);
        EXPECT_EQ(d.Profitcenter_DruckInfo(), f.druck);
    }
}

TEST_F(KoreKreuztabelle, CostTypesOfTheRangeAndCostCentresWithDataInThePeriodsShown)
{
    TKoreSaldoBudgetData d;
    // The upper bound works as a prefix: 4, 40 and 4999 are in, 5 is out.
    d.BisKoart = QStringLiteral("4");
    for (const char* code : {"4", "40", "4999", "5"}) {
        TBaseKostenart k;
        k.SCode(QString::fromLatin1(code));
        bool anzeigen = true;
        d.KoartFilter(k, anzeigen);
        EXPECT_EQ(anzeigen, code[0] == '4') << code;
    }

    koart = stamm<TBaseKostenart>("KA1");
    pc = stamm<TBaseProfitcenter>("P1");
    const int32_t k1 = stamm<TBaseKostenstelle>("K1");
    const int32_t k2 = stamm<TBaseKostenstelle>("K2");
    const int32_t k3 = stamm<TBaseKostenstelle>("K3");
    const int32_t k4 = stamm<TBaseKostenstelle>("K4");
    monat(k1, 2024, "10", "0");
    monat(k2, 2025, "0", "50");
    monat(k3, 2023, "7", "0");
    // With 2025 and one earlier year the window reaches back to 2024, so the 2023 row of k3 is
    // missed; two earlier years reach it. k2 has only a 2025 budget and is still shown for 2024.
    struct Fall {
        const char* name;
        int jahr, vorjahre;
        int32_t kst;
        bool gezeigt;
    } const faelle[] = {
        {"data in the period", 2024, 1, k1, true},
        {"a budget of the following year only", 2024, 1, k2, true},
        {"data one year back", 2025, 1, k1, true},
        {"data two years back, one earlier year shown", 2025, 1, k3, false},
        {"data two years back, two earlier years shown", 2025, 2, k3, true},
        {"no data", 2024, 4, k4, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKoreSaldoBudgetData s;
        s.von = datum(f.jahr, 1, 1);
        s.bis = datum(f.jahr, 12, 31);
        // The call takes only the number of earlier years, so the period in von and bis has to be
        // set before it.
        s.InitSaldoCacheFilter(f.vorjahre);
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyID(f.kst);
        k.GetPB()->Curr();
        ASSERT_EQ(k.GetPB()->status(), 0);
        bool anzeigen = true;
        s.KstFilter(k, anzeigen);
        EXPECT_EQ(anzeigen, f.gezeigt);
        s.VonKst = QStringLiteral("K5");
        // Set again because the first call may have cleared it, as it does for k4.
        anzeigen = true;
        s.KstFilter(k, anzeigen);
        EXPECT_FALSE(anzeigen) << "outside the cost-centre range";
    }
}
