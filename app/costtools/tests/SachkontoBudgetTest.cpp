// G/L budgets: the prior-year takeovers and the increase with rounding over the accounts of one
// kind of the open fiscal year.

#include "app/costtools/SachkontoBudget.h"
#include "app/kore/tests/KoreFixture.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSaldo.h"

class SachkontoBudget_ : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Kore::LiesID(jahr2025, j2025));
        AktBuchungsJahr = &jahr2025;
        a4000 = konto("4711", saAufwand);
        a4100 = konto("4811", saAufwand);
        b2000 = konto("2711", saBestand);
    }
    static std::vector<Currency> lesen(int32_t konto, int y)
    {
        std::vector<Currency> r;
        for (int m = 1; m <= 12; ++m)
            r.push_back(SachkontoBudget::Lesen(konto, QDate(y, m, 1)));
        return r;
    }
    static void schreiben(int32_t konto, int y, const std::vector<Currency>& werte)
    {
        for (size_t i = 0; i < werte.size(); ++i)
            SachkontoBudget::Schreiben(konto, QDate(y, int(i) + 1, 1), werte[i]);
    }
    static std::vector<Currency> elfUnd(const char* elf, const char* letzter)
    {
        std::vector<Currency> r(11, C(elf));
        r.push_back(C(letzter));
        return r;
    }
    static bool hatMonat(int32_t konto, int y, int m)
    {
        TSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(konto, int16_t(y), int16_t(m), 0);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0;
    }
    // A debit turnover of the account in a month, as a posting leaves it in the month balance.
    void umsatz(int32_t konto, int y, int m, const char* betrag)
    {
        gebucht([&] {
            TSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyNach_Konto(konto, int16_t(y), int16_t(m), 0);
            s.GetPB()->Curr();
            const bool neu = s.GetPB()->status() != 0;
            if (neu) {
                s.Init();
                s.fKonto_ID = konto;
                s.fJahr = int16_t(y);
                s.fMonat = int16_t(m);
                s.fFremdwaehrung_ID = 0;
                s.fWaehrung_1_ID = mandantInland->Waehrung_Primaer()->ID;
            }
            s.fSoll_Umsatz = C(betrag);
            s.fSoll_Umsatz_Euro = C(betrag);
            if (neu)
                s.GetPB()->Insert();
            else
                s.GetPB()->Update();
        });
    }

    TBuchungsjahr jahr2025;
    int32_t a4000 = 0, a4100 = 0, b2000 = 0;
};

TEST_F(SachkontoBudget_, TheIncreaseRaisesEachSeriesRoundsAndGivesTheLastMonthTheRest)
{
    const struct {
        const char* fall;
        std::vector<Currency> vorher;
        SachkontoBudget::Erhoehung e;
        std::vector<Currency> nachher;
    } faelle[] = {
        {"10 % per month", std::vector<Currency>(12, C("100")), {C("10")}, std::vector<Currency>(12, C("110"))},
        {"a lowering", std::vector<Currency>(12, C("100")), {C("-10")}, std::vector<Currency>(12, C("90"))},
        {"the year evenly", {C("1000")}, {C("0"), true}, elfUnd("83.33", "83.37")},
        {"rounded to 100 each month and in total", std::vector<Currency>(12, C("1234")), {C("5"), false, {}, {}, C("100"), true},
         elfUnd("1300", "1200")},
        {"the total rounded, the months not", std::vector<Currency>(12, C("1234")), {C("5"), false, {}, {}, C("100"), false},
         elfUnd("1295.70", "1247.30")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        schreiben(a4000, 2025, std::vector<Currency>(12, Currency()));
        schreiben(a4000, 2025, f.vorher);
        SachkontoBudget::Erhoehung e = f.e;
        e.kontoVon = e.kontoBis = QStringLiteral("4711");
        EXPECT_EQ(SachkontoBudget::Erhoehen(true, e), 1);
        EXPECT_EQ(lesen(a4000, 2025), f.nachher);
    }
    EXPECT_FALSE(TransactionActive());
}

TEST_F(SachkontoBudget_, TheIncreaseTakesTheAccountsOfItsKindInTheRange)
{
    for (int32_t k : {a4000, a4100, b2000})
        schreiben(k, 2025, std::vector<Currency>(12, C("100")));
    SachkontoBudget::Erhoehung e {C("10")};
    e.kontoVon = QStringLiteral("48");
    e.kontoBis = QStringLiteral("48");
    EXPECT_EQ(SachkontoBudget::Erhoehen(true, e), 1);
    EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C("100"))) << "outside the range";
    EXPECT_EQ(lesen(a4100, 2025), std::vector<Currency>(12, C("110"))) << "an upper bound takes the numbers beginning with it";
    EXPECT_EQ(lesen(b2000, 2025), std::vector<Currency>(12, C("100"))) << "a balance-sheet account is not of the kind";
    e = {C("-50")};
    e.kontoVon = QStringLiteral("2711");
    e.kontoBis = QStringLiteral("2711");
    EXPECT_EQ(SachkontoBudget::Erhoehen(false, e), 1);
    EXPECT_EQ(lesen(b2000, 2025), std::vector<Currency>(12, C("50")));
}

TEST_F(SachkontoBudget_, ThePriorYearGivesItsBudgetsItsMonthlyBalancesOrItsBalanceSpread)
{
    std::vector<Currency> budget2024;
    for (int m = 1; m <= 12; ++m)
        budget2024.push_back(Currency(int64_t(m * 10)));
    schreiben(a4000, 2024, budget2024);
    umsatz(a4000, 2024, 3, "1000");
    umsatz(b2000, 2024, 3, "500");

    SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresBudget);
    EXPECT_EQ(lesen(a4000, 2025), budget2024);

    SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresUmsatz);
    EXPECT_EQ(lesen(a4000, 2025), elfUnd("83.33", "83.37"));

    schreiben(a4100, 2025, std::vector<Currency>(12, Currency()));
    SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresUmsatzMonatlich);
    std::vector<Currency> maerz(12, Currency());
    maerz[2] = C("1000");
    EXPECT_EQ(lesen(a4000, 2025), maerz);
    EXPECT_FALSE(hatMonat(a4100, 2025, 1)) << "a month without a record and a budget of zero gets none";
    EXPECT_EQ(lesen(b2000, 2025), std::vector<Currency>(12, Currency())) << "balance-sheet accounts stay";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(SachkontoBudget_, WithoutAPriorYearNothingIsTakenOver)
{
    TBuchungsjahr jahr2023;
    ASSERT_TRUE(Kore::LiesID(jahr2023, j2023));
    AktBuchungsJahr = &jahr2023;
    schreiben(a4000, 2023, std::vector<Currency>(12, C("7")));
    try {
        SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresBudget);
        ADD_FAILURE() << "no prior year";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es gibt kein Vorjahr!!"));
    }
    EXPECT_EQ(lesen(a4000, 2023), std::vector<Currency>(12, C("7")));
}

TEST_F(SachkontoBudget_, AMonthsBudgetKeepsItsAlternativeValueAndTheKindIsKeptPerYear)
{
    SachkontoBudget::Schreiben(a4000, QDate(2025, 5, 1), C("12.34"));
    TSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyNach_Konto(a4000, 2025, 5, 0);
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0);
    EXPECT_EQ(Currency(s.fBudget_1), C("12.34"));
    EXPECT_NE(Currency(s.fBudget_2), Currency()) << "the alternative currency holds the converted value";
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr2025), baZwoelftel);
    SachkontoBudget::AufteilungSetzen(a4000, jahr2025, baVorjahr);
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr2025), baVorjahr);
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr), baZwoelftel) << "another year keeps its own";
}
