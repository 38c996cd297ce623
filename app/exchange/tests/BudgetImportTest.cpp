// Budgets through the configured import: the months a yearly or monthly account budget gets,
// checked against values computed here; the month balances written (turnover kept, a second
// import replacing); the lines refused for a missing fiscal year, account or amount; the profit
// centre of a cost budget.

#include "app/exchange/config/ImpExporterConfMKBudget.h"

#include "app/exchange/tests/KonfigBau.h"
#include "app/exchange/tests/ProgrammFormate.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include "app/costtools/KoreBudget.h"
#include "datamodel/records/DMandantKlProfitcenter.h"

#include <gtest/gtest.h>

using namespace ImpExporterConfMKBudget;

namespace {

Currency C(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }
// The day defaults to the first, the form in which the computed months are compared.
QDate D(int y, int m, int d = 1) { return QDate(y, m, d); }

// One fiscal year from von to bis, the yearly amount in both currencies as decimal text, and the
// number of months expected.
struct TFall {
    const char* name;
    QDate von, bis;
    const char* buch;
    const char* euro;
    int monate;
};

} // namespace

TEST(BudgetMonate, AYearlyBudgetSpreadsOverTheFiscalYearsOwnMonths)
{
    // The lengths 6 and 18 show that the divisor is the year's own month count and not a fixed 12.
    // In "half cents" 0.06 over 12 months is 0.005, rounded up to 0.01; eleven of these make 0.11,
    // so the last month gets -0.05.
    const TFall faelle[] = {
        {"twelve months", D(2025, 1), D(2025, 12, 31), "1000.00", "1000.00", 12},
        {"July to June", D(2024, 7), D(2025, 6, 30), "1000.00", "1100.00", 12},
        {"six months", D(2025, 1), D(2025, 6, 30), "1200.00", "1200.00", 6},
        {"eighteen months", D(2024, 7), D(2025, 12, 31), "1800.00", "1800.00", 18},
        {"negative", D(2025, 1), D(2025, 12, 31), "-100.00", "-100.00", 12},
        {"half cents", D(2025, 1), D(2025, 12, 31), "0.06", "0.30", 12},
        {"large", D(2025, 1), D(2025, 12, 31), "99999999999.99", "1.01", 12},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TBudgetBetrag a {C(f.buch), C(f.euro)};
        const std::vector<TMonatsBudget> r = KontoBudgetMonate(f.von, f.bis, a, true, QDate());
        // Stops the test on a wrong count, since the loop below indexes r up to monate.
        ASSERT_EQ(int(r.size()), f.monate);
        // Computed apart: each month the part over the months rounded half away from zero to
        // cents, the last month what is left; every month in the year, in order.
        TBudgetBetrag summe;
        for (int i = 0; i < f.monate; ++i) {
            EXPECT_EQ(r[size_t(i)].monat, D(f.von.year(), f.von.month()).addMonths(i));
            // Book and euro amounts are split independently by the same rule, so each has its own
            // rest in the last month.
            for (const auto& [teil, ganz] : {std::pair {r[size_t(i)].betrag.buch, a.buch}, std::pair {r[size_t(i)].betrag.euro, a.euro}}) {
                // in whole cents: c / n, a half cent away from zero
                const int64_t cent = ganz.Raw() / 100;
                // Integer form of rounding |cent| / n to the nearest. For 1000.00 over 12 months:
                // (200000 + 12) / 24 = 8333, that is 83.33. Working on the absolute value and
                // restoring the sign below makes -100.00 give -8.33 and not a value rounded
                // towards one side.
                const int64_t betrag = (std::llabs(cent) * 2 + f.monate) / (2 * int64_t(f.monate));
                const Currency rate = Currency::FromString(QString::number(double(cent < 0 ? -betrag : betrag) / 100.0, 'f', 2));
                if (i + 1 < f.monate)
                    EXPECT_EQ(teil, rate) << i;
                else
                    EXPECT_EQ(teil, ganz - rate * int64_t(f.monate - 1)) << "the last month takes the rest";
            }
            summe.buch += r[size_t(i)].betrag.buch;
            summe.euro += r[size_t(i)].betrag.euro;
        }
        EXPECT_EQ(summe, a) << "the months add up to the amount";
    }
    // The cases by hand.
    const auto zwoelf = KontoBudgetMonate(D(2025, 1), D(2025, 12, 31), {C("1000.00"), C("1000.00")}, true, QDate());
    EXPECT_EQ(zwoelf[0].betrag.buch, C("83.33"));
    // Eleven months at 83.33 make 916.63, which leaves 83.37.
    EXPECT_EQ(zwoelf[11].betrag.buch, C("83.37"));
    const auto sechs = KontoBudgetMonate(D(2025, 1), D(2025, 6, 30), {C("1200.00"), C("1200.00")}, true, QDate());
    // Dividing by 12 would give 100.00 a month, and after five months the sixth would take the
    // remaining 700.00.
    EXPECT_EQ(sechs[5].betrag.buch, C("200.00")) << "not 700 in the last month of a short year";
}

TEST(BudgetMonate, AMonthlyBudgetGoesIntoItsMonthOnly)
{
    // With false the amount is not spread: the last argument picks the month, and its day is
    // dropped, so 17 September is returned as 1 September.
    const auto r = KontoBudgetMonate(D(2024, 7), D(2025, 6, 30), {C("500.00"), C("550.00")}, false, D(2024, 9, 17));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].monat, D(2024, 9));
    EXPECT_EQ(r[0].betrag, (TBudgetBetrag {C("500.00"), C("550.00")}));
    // The day before the fiscal year, the day after it and an invalid date are each refused.
    for (const QDate m : {D(2024, 6, 30), D(2025, 7, 1), QDate()})
        EXPECT_THROW(KontoBudgetMonate(D(2024, 7), D(2025, 6, 30), {C("1"), C("1")}, false, m), Exception) << m.toString().toStdString();
}

// Builds the smallest configuration that can read an account budget line: "KB" is the budget
// itself, and "BJ" and "KTO" find the fiscal year by its end date and the account by its number.
// The direct calls of the writing functions use the same client data without going through these
// tables.
class BudgetImport : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        Registrieren();
        TImpExporterTableConfig* bj = Table(config, QStringLiteral("BJ"), QStringLiteral("Buchungsjahr"));
        Field(*bj, QStringLiteral("Bis_Datum"), ieftData, true)->ValueClassName = QStringLiteral("TValueDateTimeEx");
        TImpExporterTableConfig* kto = Table(config, QStringLiteral("KTO"), QStringLiteral("Konto"));
        Field(*kto, QStringLiteral("Ktonr"), ieftData, true);
        TImpExporterTableConfig* b = Table(config, QStringLiteral("KB"), QStringLiteral("Saldo_Monat"));
        b->ImpExporterFriendlyClassName = QStringLiteral("Konto-Budget");
        b->NoSearch = true;
        // The order of the fields is the order of the values in a line: yearly flag, month, then
        // the fiscal year and the account added by the loop below.
        Field(*b, QStringLiteral("_JAHRESWERT"), ieftData);
        Field(*b, QStringLiteral("_MONAT"), ieftData);
        for (const auto& [name, ziel] : {std::pair {"Buchungsjahr", "BJ"}, std::pair {"Konto", "KTO"}}) {
            // An ieftTable field holds no value of its own record; its text is resolved through
            // the table named in ImpExporterName, and the record found there fills the property.
            TImpExporterFieldConfig* f = Field(*b, QString::fromLatin1(name), ieftTable);
            f->ImpExporterName = QString::fromLatin1(ziel);
            f->TablePropName = QString::fromLatin1(name);
        }
        // The global points at a member of this fixture, so TearDown has to unregister the tables
        // and reset it before the member is gone.
        glbImpExpConfigMain = &config;
        config.RegisterAll();
    }
    void TearDown() override
    {
        // A test that ends early by a failed ASSERT or an exception can leave its transaction
        // open; it is closed before the base class tears down the data.
        AbortAnyTransaction();
        config.UnregisterAll();
        glbImpExpConfigMain = nullptr;
        SaldoFixture::TearDown();
    }
    // The budget of one month, book amount first. A month without a record gives zeros just as a
    // zero budget does, so tests that care about the difference also count with MonatsSaetze.
    static TBudgetBetrag Monat(int32_t kontoID, QDate m)
    {
        TSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(kontoID, int16_t(m.year()), int16_t(m.month()), 0);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0 ? TBudgetBetrag {Currency(s.fBudget_1), Currency(s.fBudget_2)} : TBudgetBetrag {};
    }
    // Walks the whole table and counts this account's records in any year, so a month written
    // outside the fiscal year shows up too.
    static int MonatsSaetze(int32_t kontoID)
    {
        TSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            n += s.fKonto_ID == kontoID ? 1 : 0;
        return n;
    }
    // Loads the year by its ID; the caller passes one that exists, such as the result of jahr().
    std::unique_ptr<TBaseBuchungsjahr> Jahr(int32_t id)
    {
        auto j = std::make_unique<TBaseBuchungsjahr>();
        j->SetKeyID(id);
        j->GetPB()->Curr();
        return j;
    }
    TImpExporterConfig config;
    ProgrammFormate formate;
};

TEST_F(BudgetImport, MonthBalancesGetTheBudgetAndKeepTheirTurnover)
{
    const int32_t k = konto("4000", saAufwand);
    // A short fiscal year of six months, and a month with turnover in it.
    const int32_t kurz = jahr(datum(2026, 1, 1), datum(2026, 6, 30));
    {
        // March exists before the budget is written, so the import has to update this record and
        // leave its turnover alone, while the other five months are new.
        TSaldoMonat m;
        m.Init();
        m.fKonto_ID = k;
        m.fJahr = 2026;
        m.fMonat = 3;
        m.fSoll_Umsatz = C("250.00");
        BeginTransaction();
        m.GetPB()->Insert();
        EndTransaction();
    }
    BeginTransaction();
    KontoBudgetSchreiben(k, *Jahr(kurz), {C("1200.00"), C("1300.00")}, true, QDate());
    EndTransaction();
    // 1200.00 / 6 is 200.00 exactly. 1300.00 / 6 rounds to 216.67; five of these make 1083.35,
    // which leaves 216.65 for June, hence the -0.02.
    for (int mo = 1; mo <= 6; ++mo)
        EXPECT_EQ(Monat(k, D(2026, mo)), (TBudgetBetrag {C("200.00"), C("216.67") + (mo == 6 ? C("-0.02") : Currency())})) << mo;
    // Five inserted months and the March record from above; a second record for March would make
    // seven.
    EXPECT_EQ(MonatsSaetze(k), 6) << "no month outside the fiscal year";
    TSaldoMonat m;
    m.SetKeyNach_Konto(k, 2026, 3, 0);
    m.GetPB()->Curr();
    EXPECT_EQ(Currency(m.fSoll_Umsatz), C("250.00"));
    // A monthly budget replaces that month's budget only.
    BeginTransaction();
    // The day in the date only selects March; April keeps its share of the yearly budget.
    KontoBudgetSchreiben(k, *Jahr(kurz), {C("5.00"), C("6.00")}, false, D(2026, 3, 20));
    EndTransaction();
    EXPECT_EQ(Monat(k, D(2026, 3)), (TBudgetBetrag {C("5.00"), C("6.00")}));
    EXPECT_EQ(Monat(k, D(2026, 4)).buch, C("200.00"));
}

TEST_F(BudgetImport, ALineWithoutFiscalYearAccountOrAmountWritesNothing)
{
    const int32_t k = konto("4010", saAufwand);
    const int vorher = MonatsSaetze(k);
    // Sends one budget line through the engine and returns the error text, or an empty string if
    // the line is accepted. Both ways roll back, so no line influences the next.
    const auto zeile = [&](const QString& bisDatum, const QString& ktonr) -> QString {
        std::unique_ptr<TBaseImpExporter> ie(CreateRegisteredImpExporter(QStringLiteral("KB"), nullptr, dlmCreate, 1));
        ie->DataLine.DataName = QStringLiteral("KB");
        ie->DataLine.Deep = 1;
        ie->DataLine.Mode = dlmCreate;
        // A yearly budget with no month, and no amount in the line, which is what the third case
        // below depends on.
        ie->DataLine.Data = {QStringLiteral("TRUE"), ieEmpty, bisDatum, ktonr};
        BeginTransaction();
        try {
            ie->WriteRecord();
            AbortTransaction();
            return QString();
        } catch (const Exception& e) {
            AbortTransaction();
            return e.Message();
        }
    };
    // Each line gets one step further than the one before: the year is unknown, then the year is
    // found but the account is not, then both are found and the amount is missing.
    EXPECT_EQ(zeile(QStringLiteral("31.12.2019"), QStringLiteral("4010")), QStringLiteral("Buchungsjahr nicht gefunden!"));
    EXPECT_EQ(zeile(QStringLiteral("31.12.2025"), QStringLiteral("9999")), QStringLiteral("Konto nicht gefunden!"));
    EXPECT_EQ(zeile(QStringLiteral("31.12.2025"), QStringLiteral("4010")), QStringLiteral("Betrag falsch?!"));
    EXPECT_EQ(MonatsSaetze(k), vorher);
}

TEST_F(BudgetImport, ACostBudgetTakesTheLinesProfitCentreOrTheClientsOnlyOne)
{
    // The cases build on each other: with no profit centre the answer is 0, with one it is that
    // one, with two the line has to name it. The inserts must therefore stay between the checks.
    EXPECT_EQ(ProfitcenterFuerBudget(0), 0) << "a client without profit centres";
    const auto p1 = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) { p.SCode(QStringLiteral("P1")); });
    EXPECT_EQ(ProfitcenterFuerBudget(0), int32_t(p1->fID));
    const auto p2 = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) { p.SCode(QStringLiteral("P2")); });
    EXPECT_THROW(ProfitcenterFuerBudget(0), Exception) << "several, and the line names none";
    EXPECT_EQ(ProfitcenterFuerBudget(p2->fID), int32_t(p2->fID));

    const auto ka = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); });
    const auto kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("KS1")); });
    // The key under which the budget is read back; it must name the same cost type, cost centre
    // and profit centre as the write below.
    KoreBudget::Kombination k;
    k.koart = ka->fID;
    k.kst = kst->fID;
    k.profit = p2->fID;
    // Both rounds write to the same month, so adding instead of replacing would read 100.50 in the
    // second one.
    for (const char* betrag : {"70.00", "30.50"}) {
        BeginTransaction();
        KoreBudgetSchreiben(ka->fID, kst->fID, 0, p2->fID, D(2025, 4, 9), {C(betrag), C(betrag)});
        EndTransaction();
        EXPECT_EQ(KoreBudget::Lesen(k, D(2025, 4)).eins, C(betrag)) << "the second import replaces the first";
    }
    // The write dated 9 April went into April only, so May has no budget.
    EXPECT_EQ(KoreBudget::Lesen(k, D(2025, 5)).eins, Currency());
}
