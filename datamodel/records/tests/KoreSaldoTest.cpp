// The cost-accounting month balance query over real month records: which records count, which
// kinds and splits are summed, and the alternative-currency total.

#include "datamodel/records/DMandantKlKoreSaldo.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Tests KoreMonatsSaldo, which returns a month's home total and hands the alternative-currency
// total back through a reference. The tests store month records with monat, query them through
// abfrage and compare both totals. Every stored amount encodes its kind, split and record, so a
// wrong sum tells which column or row was taken by mistake. The currency context below is
// installed for the whole fixture, and a test swaps the two currencies by setting its flag.
class KoreSaldoWaehrung : public ILayoutCurrencyContext {
public:
    bool tauschen = false;
    bool PrimSekTauschen() const override { return tauschen; }
    int32_t WaehrungPrimaerID() const override { return 1; }
};

class KoreSaldo : public MandantFixture {
protected:
    void SetUp() override
    {
        SetLayoutCurrencyContext(&ctx);
        // The IDs are all the query needs from these objects; none of them is inserted into the
        // database.
        kst.fID = 10;
        ktr.fID = 20;
        koart.fID = 30;
        pc1.fID = 1;
        pc2.fID = 2;
    }
    // ctx is a member of the fixture and dies with it, so the registered pointer has to be
    // withdrawn first.
    void TearDown() override { SetLayoutCurrencyContext(nullptr); }

    // A month record (rows without a profit centre stay out of the cost-centre and cost-object
    // keys, so every row here has one) whose values tell kind, split and record apart: kind H 1, B 10, U 100,
    // W 1000, fixed times 1, variable times 10000; the alternative value is twice the home one.
    // faktor scales the record, so each record's share of a sum is visible.
    static void monat(int32_t kstID, int32_t ktrID, int32_t koartID, int16_t jahr, int16_t monat, int32_t pcID,
                      int64_t faktor)
    {
        qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& s) {
            s.fKst_ID = kstID;
            s.fKtr_ID = ktrID;
            s.fKoart_ID = koartID;
            s.fJahr = jahr;
            s.fMonat = monat;
            s.fProfitcenter_ID = pcID;
            // Writes a pair of columns at once, which keeps the ratio of home to alternative at 1
            // to 2 throughout.
            const auto setze = [&](void (TBaseKoreSaldoMonat::*home)(Currency),
                                   void (TBaseKoreSaldoMonat::*alt)(Currency), int64_t wert) {
                (s.*home)(Currency(wert * faktor));
                (s.*alt)(Currency(2 * wert * faktor));
            };
            setze(&TBaseKoreSaldoMonat::SSaldo_HF, &TBaseKoreSaldoMonat::SSaldo_HF_Alternativ, 1);
            setze(&TBaseKoreSaldoMonat::SSaldo_BF, &TBaseKoreSaldoMonat::SSaldo_BF_Alternativ, 10);
            setze(&TBaseKoreSaldoMonat::SSaldo_UF, &TBaseKoreSaldoMonat::SSaldo_UF_Alternativ, 100);
            setze(&TBaseKoreSaldoMonat::SSaldo_WF, &TBaseKoreSaldoMonat::SSaldo_WF_Alternativ, 1000);
            setze(&TBaseKoreSaldoMonat::SSaldo_HV, &TBaseKoreSaldoMonat::SSaldo_HV_Alternativ, 10000);
            setze(&TBaseKoreSaldoMonat::SSaldo_BV, &TBaseKoreSaldoMonat::SSaldo_BV_Alternativ, 100000);
            setze(&TBaseKoreSaldoMonat::SSaldo_UV, &TBaseKoreSaldoMonat::SSaldo_UV_Alternativ, 1000000);
            setze(&TBaseKoreSaldoMonat::SSaldo_WV, &TBaseKoreSaldoMonat::SSaldo_WV_Alternativ, 10000000);
            // The budget must stay out of the totals. With faktor 1 the columns add up to digits
            // of 0 and 1, so a 7 would stand out.
            s.SBudget(Currency(7));
        });
    }

    Currency abfrage(TBaseKostenstelle* k, TBaseKostentraeger* t, TBaseProfitcenter* pc, char split, Currency& alt,
                     bool h = true, bool b = true, bool u = true, bool w = true, int16_t m = 3)
    {
        // Preset to a value no test expects, so a query that leaves alt unset is noticed, also
        // where the total is 0.
        alt = Currency(-1);
        return KoreMonatsSaldo(2024, m, k, t, &koart, pc, QLatin1Char(split), alt, h, b, u, w);
    }

    KoreSaldoWaehrung ctx;
    TBaseKostenstelle kst;
    TBaseKostentraeger ktr;
    TBaseKostenart koart;
    TBaseProfitcenter pc1, pc2;
};

TEST_F(KoreSaldo, KindsAndSplitSelectTheColumns)
{
    monat(10, 0, 30, 2024, 3, 1, 1);
    // Each column owns one decimal digit. H alone with split A gives 1 + 10000 = 10001; B and W
    // with split F give 10 + 1000 = 1010. A letter other than A, F or V gives 0, and the
    // lower-case a counts as such.
    const struct {
        char split;
        bool h, b, u, w;
        int64_t erwartet;
    } faelle[] = {
        {'A', true, true, true, true, 11111111},
        {'F', true, true, true, true, 1111},
        {'V', true, true, true, true, 11110000},
        {'A', true, false, false, false, 10001},
        {'F', false, true, false, true, 1010},
        {'V', false, false, true, false, 1000000},
        {'A', false, false, false, false, 0},
        {'X', true, true, true, true, 0},
        {'a', true, true, true, true, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.split << f.h << f.b << f.u << f.w);
        Currency alt;
        EXPECT_EQ(abfrage(&kst, nullptr, nullptr, f.split, alt, f.h, f.b, f.u, f.w), Currency(f.erwartet));
        EXPECT_EQ(alt, Currency(2 * f.erwartet));
    }
}

TEST_F(KoreSaldo, OnlyRecordsOfTheQueryCount)
{
    // Around the wanted month: another cost type, month, year and cost centre, each one record.
    monat(10, 0, 29, 2024, 3, 1, 3);
    // The factors are different primes, so a record counted by mistake changes the sum by an
    // amount that names it.
    monat(10, 0, 30, 2024, 2, 1, 5);
    monat(10, 0, 30, 2023, 3, 1, 7);
    monat(10, 0, 30, 2024, 4, 1, 11);
    monat(11, 0, 30, 2024, 3, 1, 13);
    Currency alt;
    EXPECT_EQ(abfrage(&kst, nullptr, nullptr, 'F', alt, true, false, false, false), Currency(0)) << "nothing matches";
    EXPECT_EQ(alt, Currency(0));
    monat(10, 0, 30, 2024, 3, 1, 17);
    monat(10, 0, 30, 2024, 3, 2, 19);
    EXPECT_EQ(abfrage(&kst, nullptr, nullptr, 'F', alt, true, false, false, false), Currency(17 + 19))
        << "without a profit centre every profit centre counts once";
    EXPECT_EQ(alt, Currency(2 * (17 + 19)));
    EXPECT_EQ(abfrage(&kst, nullptr, &pc2, 'F', alt, true, false, false, false), Currency(19));
    EXPECT_EQ(alt, Currency(2 * 19));
    EXPECT_EQ(abfrage(&kst, nullptr, &pc1, 'F', alt, true, false, false, false), Currency(17));
    // A profit centre without records: both totals must be 0, although the cost centre has
    // matching rows for others.
    TBaseProfitcenter pc3;
    pc3.fID = 3;
    EXPECT_EQ(abfrage(&kst, nullptr, &pc3, 'F', alt, true, false, false, false), Currency(0));
    EXPECT_EQ(alt, Currency(0));
}

TEST_F(KoreSaldo, LastRecordsOfTheTableEndTheScanAtTheEnd)
{
    // No other rows exist, so the scan runs off the end of the table instead of meeting a foreign
    // record.
    monat(10, 0, 30, 2024, 3, 1, 2);
    monat(10, 0, 30, 2024, 3, 2, 3);
    Currency alt;
    EXPECT_EQ(abfrage(&kst, nullptr, nullptr, 'F', alt, true, false, false, false), Currency(5));
    // Month 12 lies behind both records: here the first positioning already finds nothing, and alt
    // must still be set to 0.
    EXPECT_EQ(abfrage(&kst, nullptr, nullptr, 'F', alt, true, false, false, false, 12), Currency(0))
        << "no record at or after the key";
    EXPECT_EQ(alt, Currency(0));
}

TEST_F(KoreSaldo, CostObjectQueryReadsTheCostObjectKey)
{
    // One row has just the cost centre, one just the cost object, one both. With both arguments
    // given the result is 2 + 5, so the first row counts although its cost object is 0. With
    // neither, nothing is summed.
    monat(10, 0, 30, 2024, 3, 1, 2);
    monat(0, 20, 30, 2024, 3, 1, 3);
    monat(10, 20, 30, 2024, 3, 2, 5);
    Currency alt;
    EXPECT_EQ(abfrage(nullptr, &ktr, nullptr, 'F', alt, true, false, false, false), Currency(3 + 5));
    EXPECT_EQ(abfrage(&kst, &ktr, nullptr, 'F', alt, true, false, false, false), Currency(2 + 5))
        << "a cost centre wins over a cost object";
    EXPECT_EQ(abfrage(nullptr, nullptr, nullptr, 'F', alt, true, false, false, false), Currency(0));
    EXPECT_EQ(alt, Currency(0));
}

TEST_F(KoreSaldo, SwappedCurrenciesExchangeHomeAndAlternativeTotals)
{
    // The row has to be stored before the swap is switched on. The same row is then read both
    // ways, first as 2 and 1, then as 1 and 2, which shows that reading leaves it unchanged.
    monat(10, 0, 30, 2024, 3, 1, 1);
    ctx.tauschen = true;
    Currency alt;
    // Stored unswapped: the home value lies in the first field, which the swapped client reads as
    // its alternative currency.
    EXPECT_EQ(abfrage(&kst, nullptr, nullptr, 'F', alt, true, false, false, false), Currency(2));
    EXPECT_EQ(alt, Currency(1));
    ctx.tauschen = false;
    EXPECT_EQ(abfrage(&kst, nullptr, nullptr, 'F', alt, true, false, false, false), Currency(1));
    EXPECT_EQ(alt, Currency(2));
}

TEST_F(KoreSaldo, MissingCostTypeIsRefused)
{
    Currency alt;
    // Called directly, because abfrage always passes koart.
    EXPECT_THROW(KoreMonatsSaldo(2024, 3, &kst, nullptr, nullptr, nullptr, QLatin1Char('A'), alt, true, true, true, true),
                 EAssertionFailed);
}

} // namespace
