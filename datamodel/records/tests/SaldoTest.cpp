// Month and year balances over a real client database: the year balance follows every change of
// a month, months land in the fiscal year that contains them, year sums, the opening-balance
// mirror on the opening-balance accounts and the switch between automatic and manual opening
// balances.

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/records/SSTypes.h"
#include "base/values/CTypInfo.h"
#include "tests/Zahlen.h"

#include <vector>

namespace {

// The tests write month and year balances through the record hooks of TSaldoMonat and TSaldoJahr,
// then read the rows back by key and compare amounts. Normal writes go through gebucht, since
// these hooks throw ESaldoFehler when no transaction is active. The readers soll, haben and eb
// give zero for a missing year row as well as for a zero amount, so tests that need the row itself
// assert jahrSaldo first. Some tests set the globals AktBuchungsJahr, SaldenDatenLoeschen or
// firmenStamm, and the fixture's TearDown resets them for the next test. The changeover class at
// the end adds client settings and a callback on top of the same fixture.
class Saldo : public SaldoFixture { };

TEST_F(Saldo, MonthAndYearBalancesAreWrittenOnlyInsideATransaction)
{
    const int32_t bank = konto("2800");
    TSaldoMonat m;
    monatFuellen(m, bank, 2024, 3, C("100"), C("0"));
    // Called without gebucht on purpose, so that the hook itself has to refuse.
    EXPECT_THROW(m.GetPB()->Insert(), ESaldoFehler);
    TBaseSaldoMonat roh;
    roh.SetKeyNach_Konto(bank, 2024, 3, 0);
    // The read is expected to find no row, so the statuses for that outcome are left for the check
    // below.
    roh.GetPB()->SetStatusFilter({4, 9});
    roh.GetPB()->Curr();
    EXPECT_NE(roh.GetPB()->status(), 0) << "nothing was written";

    const int32_t id = monat(bank, 2024, 3, C("100"), C("0"));
    TSaldoMonat gelesen;
    gelesen.SetKeyID(id);
    gelesen.GetPB()->Curr();
    gelesen.fSoll_Umsatz = C("150");
    EXPECT_THROW(gelesen.GetPB()->Update(), ESaldoFehler);
    EXPECT_THROW(gelesen.GetPB()->Remove(), ESaldoFehler);
    // The value 150 was set only in memory. The year row still shows 100, so neither the refused
    // update nor the refused removal moved it.
    EXPECT_EQ(soll(j2024, bank), C("100"));

    TSaldoJahr j;
    ASSERT_TRUE(jahrSaldo(j, j2024, bank));
    j.fEB = C("1");
    EXPECT_THROW(j.GetPB()->Update(), ESaldoFehler);
}

TEST_F(Saldo, EveryChangeOfAMonthMovesTheYearBalanceByExactlyThatAmount)
{
    // Debit runs 100.10, then 100.11 with November, then 100.11 - 100.10 + 70.10 = 70.11 after the
    // change, and 0.01 once March is gone. Credit runs 20.02, 25.02, 25.02 and 5.
    const int32_t bank = konto("2800");
    const int32_t maerz = monat(bank, 2024, 3, C("100.10"), C("20.02"));
    TBaseSaldoJahr j;
    ASSERT_TRUE(jahrSaldo(j, j2024, bank));
    EXPECT_TRUE(j.fEB_Automatisch);
    EXPECT_EQ(Currency(j.fEB), Currency());
    EXPECT_EQ(Currency(j.fSoll_Umsatz), C("100.10"));
    EXPECT_EQ(Currency(j.fHaben_Umsatz), C("20.02"));
    EXPECT_EQ(Currency(j.fSoll_Umsatz_Fremd), C("100.10"));

    monat(bank, 2024, 11, C("0.01"), C("5"));
    EXPECT_EQ(soll(j2024, bank), C("100.11"));
    EXPECT_EQ(haben(j2024, bank), C("25.02"));

    TSaldoMonat m;
    m.SetKeyID(maerz);
    m.GetPB()->Curr();
    // The three parts of a side are separate fields and the year sums the foreign part too, so a
    // changed amount is set in all of them.
    m.fSoll_Umsatz = C("70.10");
    m.fSoll_Umsatz_Euro = C("70.10");
    m.fSoll_Umsatz_Fremd = C("70.10");
    gebucht([&] { m.GetPB()->Update(); });
    EXPECT_EQ(soll(j2024, bank), C("70.11"));
    EXPECT_EQ(haben(j2024, bank), C("25.02"));

    // m still holds the row as last updated, so the removal has to take off 70.10 and not the
    // 100.10 first inserted.
    gebucht([&] { m.GetPB()->Remove(); });
    EXPECT_EQ(soll(j2024, bank), C("0.01"));
    EXPECT_EQ(haben(j2024, bank), C("5"));
    EXPECT_EQ(soll(j2023, bank), Currency()) << "another year is not touched";
}

// Debit and credit that cancel out still are turnovers of the year.
TEST_F(Saldo, RemovingABalancedMonthTakesItsTurnoversOffTheYear)
{
    const int32_t bank = konto("2800");
    monat(bank, 2024, 1, C("7"), C("0"));
    // This month nets to zero but has turnovers of 100 on both sides. A removal that looked only
    // at the net balance would leave the year at 107 debit and 100 credit instead of 7 and 0.
    const int32_t ausgeglichen = monat(bank, 2024, 2, C("100"), C("100"));
    TSaldoMonat m;
    m.SetKeyID(ausgeglichen);
    m.GetPB()->Curr();
    gebucht([&] { m.GetPB()->Remove(); });
    EXPECT_EQ(soll(j2024, bank), C("7"));
    EXPECT_EQ(haben(j2024, bank), Currency());
}

TEST_F(Saldo, AMonthIsBookedIntoTheFiscalYearThatContainsItOrRefused)
{
    // Fiscal years July to June next to the calendar years: a month of 2026 lies in 2026/27.
    const int32_t j2627 = jahr(datum(2026, 7, 1), datum(2027, 6, 30));
    const int32_t bank = konto("2800");
    monat(bank, 2027, 3, C("10"), C("0"));
    // March 2027 belongs to the year that began in July 2026, so the year must be found by its
    // date range and not by the calendar year of the month.
    EXPECT_EQ(soll(j2627, bank), C("10"));

    const struct {
        int jahr, monat;
    } ausserhalb[] = {{2022, 12}, {2026, 1}, {2026, 6}, {2027, 7}};
    // December 2022 lies before the first year, January and June 2026 fall into the gap between
    // the end of 2025 and July 2026, and July 2027 follows the last year.
    for (const auto& f : ausserhalb) {
        TSaldoMonat m;
        monatFuellen(m, bank, f.jahr, f.monat, C("1"), C("0"));
        // The exception passes through gebucht, which aborts the transaction and throws it on. The
        // read below then checks that the month row is gone too.
        EXPECT_THROW(gebucht([&] { m.GetPB()->Insert(); }), ESaldoFehler) << f.jahr << "/" << f.monat;
        TBaseSaldoMonat roh;
        roh.GetPB()->SetStatusFilter({4});
        roh.SetKeyNach_Konto(bank, int16_t(f.jahr), int16_t(f.monat), 0);
        roh.GetPB()->Curr();
        EXPECT_EQ(roh.GetPB()->status(), 4) << "the aborted insert leaves nothing behind";
    }
}

TEST_F(Saldo, TheYearOfAMonthBalanceLiesBetween1900And2100)
{
    // Fiscal years exist for both 2100 and 1899, so a missing fiscal year cannot be the reason for
    // a refusal and only the range check decides.
    jahr(datum(2100, 1, 1), datum(2100, 12, 31));
    jahr(datum(1899, 1, 1), datum(1899, 12, 31));
    const int32_t bank = konto("2800");
    TSaldoMonat m;
    monatFuellen(m, bank, 1899, 5, C("1"), C("0"));
    // Caught by hand because the message text and the log flag are checked as well as the type.
    try {
        gebucht([&] { m.GetPB()->Insert(); });
        ADD_FAILURE() << "1899 accepted";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Saldomonat: Jahr muss zwischen 1900 und 2100 liegen!"));
        EXPECT_TRUE(e.fWriteToLog);
    }
    // The upper bound is inclusive: December 2100 is still accepted.
    EXPECT_NO_THROW(monat(bank, 2100, 12, C("1"), C("0")));
}

TEST_F(Saldo, OnlyABudgetChangeMarksTheBalanceCacheOfItsYearInvalid)
{
    const int32_t bank = konto("2800");
    // Sets the flag of the cache row with kind B for 2024, whether or not the row exists: a read
    // that finds nothing leads to an insert, otherwise the row is updated.
    auto gueltig = [&](bool wert) {
        gebucht([&] {
            TSaldoCache c;
            c.GetPB()->SetStatusFilter({4});
            c.SetKeyArt(QStringLiteral("B"), j2024);
            c.GetPB()->Curr();
            const bool neu = c.GetPB()->status() != 0;
            if (neu) {
                c.Init();
                c.fBuchungsjahr_ID = j2024;
                c.SDatenArt(QStringLiteral("B"));
            }
            c.fGueltig = wert;
            neu ? c.GetPB()->Insert() : c.GetPB()->Update();
        });
    };
    // A missing row counts as not valid, so the first check below also proves that the row was
    // written.
    auto istGueltig = [&] {
        TSaldoCache c;
        c.GetPB()->SetStatusFilter({4});
        c.SetKeyArt(QStringLiteral("B"), j2024);
        c.GetPB()->Curr();
        return c.GetPB()->status() == 0 && c.fGueltig;
    };
    gueltig(true);
    const int32_t id = monat(bank, 2024, 4, C("10"), C("0"));
    EXPECT_TRUE(istGueltig()) << "turnovers alone mark nothing";
    TSaldoMonat m;
    m.SetKeyID(id);
    m.GetPB()->Curr();
    // Only the budget differs from the stored row. The update takes the old debit of 10 off the
    // year and adds the same 10 again.
    m.fBudget_1 = C("500");
    m.fBudget_2 = C("500");
    gebucht([&] { m.GetPB()->Update(); });
    EXPECT_FALSE(istGueltig());
    EXPECT_EQ(soll(j2024, bank), C("10")) << "take-off and add-back leave the year unchanged";
}

TEST_F(Saldo, MonthSumsOverBookAndForeignRecordsByFlag)
{
    const int32_t bank = konto("2800");
    monat(bank, 2024, 6, C("100"), C("30"));
    monat(bank, 2024, 6, C("50"), C("5"), usd);
    monat(bank, 2024, 7, C("1000"), C("0"));
    const struct {
        int was;
        const char* erwartet;
    } faelle[] = {{1, "150"}, {2, "-35"}, {3, "115"}};
    // Flag 1 sums the debit, 100 + 50 = 150. Flag 2 sums the credit with a negative sign, -(30 +
    // 5) = -35. Flag 3 takes both, 150 - 35 = 115. The 1000 of July must not show up in any of
    // them.
    for (const auto& f : faelle)
        EXPECT_EQ(TSaldoMonat::CreateMonatsSaldoRec(bank, 2024, 6, f.was)->LBetragPrimaer(), C(f.erwartet)) << f.was;
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(bank, 2024, 6), C("115"));
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(bank, 2024, 8), Currency());
}

TEST_F(Saldo, MonthBudgetComesFromTheBookCurrencyRecordOnly)
{
    const int32_t bank = konto("2800");
    TSaldoMonat fremd;
    monatFuellen(fremd, bank, 2024, 2, C("0"), C("0"), usd);
    fremd.fBudget_1 = C("99");
    gebucht([&] { fremd.GetPB()->Insert(); });
    // The only row of the month so far is the dollar one, so its 99 must not be reported. The
    // book-currency row added next supplies the 40.
    EXPECT_EQ(TSaldoMonat::CreateMonatsBudgetRec(bank, 2024, 2)->LBetragPrimaer(), Currency());
    TSaldoMonat buch;
    monatFuellen(buch, bank, 2024, 2, C("0"), C("0"));
    buch.fBudget_1 = C("40");
    buch.fBudget_2 = C("40");
    gebucht([&] { buch.GetPB()->Insert(); });
    EXPECT_EQ(TSaldoMonat::CreateMonatsBudgetRec(bank, 2024, 2)->LBetragPrimaer(), C("40"));
}

TEST_F(Saldo, TurnoverAndBudgetInTheCurrencyAsked)
{
    TSaldoMonat m;
    // The record is filled but never stored, so the account id 1 needs no account row.
    monatFuellen(m, 1, 2024, 1, C("10"), C("4"), usd);
    // The foreign part now differs from the book part of 10, which shows which field each currency
    // reads. A currency that is neither of the two, such as 4711 below, gives zero.
    m.fSoll_Umsatz_Fremd = C("12.50");
    m.fBudget_1 = C("3");
    EXPECT_EQ(m.SollUmsatzWEH(eur), C("10"));
    EXPECT_EQ(m.SollUmsatzWEH(usd), C("12.50"));
    EXPECT_EQ(m.HabenUmsatzWEH(usd), C("4"));
    EXPECT_EQ(m.SollUmsatzWEH(4711), Currency());
    EXPECT_EQ(m.BudgetWEH(usd), Currency()) << "a foreign budget does not exist";
    EXPECT_EQ(m.BudgetWEH(eur), C("3"));
    m.fWaehrung_1_ID = 0;
    EXPECT_EQ(m.SollUmsatzWEH(eur), Currency()) << "no own currency";
    // The date is the last day of the month, so February of the leap year 2024 gives the 29th.
    EXPECT_EQ(m.GetMonatAlsDatum(), datum(2024, 1, 31));
    m.fMonat = 2;
    EXPECT_EQ(m.GetMonatAlsDatum(), datum(2024, 2, 29));
}

TEST_F(Saldo, RemovingMonthsWhileAnAccountIsRemovedLeavesTheYearAlone)
{
    const int32_t bank = konto("2800");
    const int32_t id = monat(bank, 2024, 5, C("10"), C("0"));
    // With this global set, the removal below needs no transaction and leaves the year row as it
    // is. It is reset straight after the removal so that later balance changes follow the normal
    // rules again.
    SaldenDatenLoeschen = true;
    TSaldoMonat m;
    m.SetKeyID(id);
    m.GetPB()->Curr();
    m.GetPB()->Remove();
    SaldenDatenLoeschen = false;
    EXPECT_EQ(soll(j2024, bank), C("10"));
}

// Year sums read the months of the balance's own fiscal year, debit as debit.
TEST_F(Saldo, YearSumsTakeDebitAsDebitAndTheirOwnFiscalYear)
{
    const int32_t bank = konto("2800");
    monat(bank, 2023, 4, C("300"), C("120"));
    monat(bank, 2024, 4, C("9"), C("1"));
    // The current year is set to 2024 while the balance examined belongs to 2023. Sums taken over
    // the current year would give 9 and 1 instead of 300 and 120. AktBuchungsJahr only borrows the
    // object, so akt has to outlive the checks.
    std::unique_ptr<TBuchungsjahr> akt = TBuchungsjahr::CreateByDate(datum(2024, 1, 1));
    AktBuchungsJahr = akt.get();
    TSaldoJahr j;
    ASSERT_TRUE(jahrSaldo(j, j2023, bank));
    EXPECT_EQ(j.SollUmsatzWEH(eur), C("300"));
    EXPECT_EQ(j.HabenUmsatzWEH(eur), C("120"));
    EXPECT_EQ(j.SaldoWEH(eur), C("180"));
}

TEST_F(Saldo, OpeningBalancesAreMirroredOnTheOpeningBalanceAccounts)
{
    const int32_t kasse = konto("2700");
    jahrSaldoSchreiben(j2024, kasse, C("500"), false);
    // The counter-entry has the opposite sign, so that the opening balances of a year add up to
    // zero. When 500 becomes 420.50 below, the mirror must end at -420.50 and not at the sum of
    // both entries.
    EXPECT_EQ(eb(j2024, ebKonto), C("-500"));
    jahrSaldoSchreiben(j2024, kasse, C("420.50"), false);
    EXPECT_EQ(eb(j2024, ebKonto), C("-420.50"));

    // A year balance on the opening-balance account itself mirrors nothing.
    jahrSaldoSchreiben(j2024, ebKonto, C("-1000"), false);
    EXPECT_EQ(eb(j2024, ebKonto), C("-1000"));

    const int32_t sammelSach = sachkonto("2000");
    const int32_t sammel = kontoVon(sammelSach);
    const int32_t kd = kunde("20001", sammelSach);
    // With the collective account as its personal opening-balance account, the customer's 500 goes
    // there with the same sign. That row's own opening balance is then mirrored as -500 on the
    // general opening-balance account, so one write moves two further rows.
    jahrSaldoSchreiben(j2025, kd, C("500"), false, sammelSach);
    EXPECT_EQ(eb(j2025, sammel), C("500"));
    TBaseSaldoJahr s;
    ASSERT_TRUE(jahrSaldo(s, j2025, sammel));
    EXPECT_TRUE(s.fEB_Automatisch);
    EXPECT_EQ(eb(j2025, ebKonto), C("-500")) << "the collective account's opening balance is itself counter-booked";

    // Turnovers alone change no opening-balance account.
    TSaldoJahr k;
    ASSERT_TRUE(jahrSaldo(k, j2025, kd));
    k.fSoll_Umsatz = C("77");
    gebucht([&] { k.GetPB()->Update(); });
    EXPECT_EQ(eb(j2025, sammel), C("500"));

    // Removing the customer's row has to take its 500 off the collective account again.
    gebucht([&] { k.GetPB()->Remove(); });
    EXPECT_EQ(eb(j2025, sammel), Currency());
}

TEST_F(Saldo, AnOpeningBalanceWithoutOpeningBalanceAccountIsRefused)
{
    const int32_t kasse = konto("2700");
    // Changes only the company record in memory. TearDown frees it and the next SetUp creates it
    // anew.
    firmenStamm->fEB_Konto_ID = 0;
    TSaldoJahr r;
    r.Init();
    r.fBuchungsjahr_ID = j2024;
    r.fKonto_ID = kasse;
    r.fEB = C("1");
    EXPECT_THROW(gebucht([&] { r.GetPB()->Insert(); }), EAssertionFailed);
}

TEST_F(Saldo, SwitchingBetweenManualAndAutomaticOpeningBalances)
{
    const int32_t bank = konto("2800");
    monat(bank, 2023, 12, C("250"), C("50"));
    // The 2023 balance, 250 - 50 = 200, becomes the opening balance of 2024 without any write to
    // 2024 by the test.
    EXPECT_EQ(eb(j2024, bank), C("200")) << "carried forward automatically";
    EXPECT_TRUE(TSaldoJahr::IstEBAutomatisch(j2024, bank));

    // The third argument is the wanted state, here manual. The mode is switched first, so that the
    // 180 written next is not replaced when 2023 changes.
    gebucht([&] { TSaldoJahr::MakeAutomatic(j2024, bank, false, false); });
    EXPECT_FALSE(TSaldoJahr::IstEBAutomatisch(j2024, bank));
    jahrSaldoSchreiben(j2024, bank, C("180"), false);
    monat(bank, 2023, 11, C("1"), C("0"));
    EXPECT_EQ(eb(j2024, bank), C("180")) << "a hand-kept opening balance stays";

    // Called without gebucht, unlike the switch above, and the last check confirms that no
    // transaction stays open. The result takes in the November posting made while the balance was
    // manual: 200 + 1 = 201, with the mirror moving to -201.
    TSaldoJahr::MakeAutomatic(j2024, bank, true, false);
    EXPECT_TRUE(TSaldoJahr::IstEBAutomatisch(j2024, bank));
    EXPECT_EQ(eb(j2024, bank), C("201")) << "recomputed from the previous year";
    EXPECT_EQ(eb(j2024, ebKonto), C("-201"));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Saldo, ChangingTheKindOfAGLAccountRecomputesItsOpeningBalances)
{
    const int32_t sk = sachkonto("4000");
    const int32_t k = kontoVon(sk);
    monat(k, 2023, 6, C("80"), C("0"));
    EXPECT_EQ(eb(j2024, k), C("80"));
    TSachkonto s;
    s.SetKeyID(sk);
    s.GetPB()->Curr();
    s.SArt_Nr(saAufwand);
    // Storing the new kind is the only step taken here, and the opening balances must follow from
    // it. The 80 carried into 2024 and its mirror both go back to zero, while the 2023 turnover
    // that produced them stays.
    s.GetPB()->Update();
    EXPECT_EQ(eb(j2024, k), Currency()) << "a P&L account carries nothing forward";
    EXPECT_EQ(eb(j2024, ebKonto), Currency());
    EXPECT_EQ(soll(j2023, k), C("80"));
}

} // namespace

namespace {

TEST_F(Saldo, PropertyPathsReachTheViewsAndRelationsOfBalancesAndAccounts)
{
    const int32_t bank = konto("2800");
    monat(bank, 2024, 3, C("12.34"), C("1"));
    std::unique_ptr<TBuchungsjahr> akt = TBuchungsjahr::CreateByDate(datum(2024, 5, 5));
    AktBuchungsJahr = akt.get();
    TSaldoMonat m;
    m.SetKeyNach_Konto(bank, 2024, 3, 0);
    m.GetPB()->Curr();
    TSaldoJahr j;
    ASSERT_TRUE(jahrSaldo(j, j2024, bank));
    TKonto k;
    k.SetKeyKonto_ID(bank);
    k.GetPB()->Curr();
    const struct {
        TRecordClass cls;
        TRecord* rec;
        const char* pfad;
        // Null means that the id of the 2024 fiscal year is expected, which is known only at run
        // time.
        const char* wert;
        bool zahl = false; // an amount, in the program's number format
    } faelle[] = {
        {TSaldoMonat::StaticClass(), &m, "Konto.Ktonr", "2800"},
        {TSaldoMonat::StaticClass(), &m, "Soll_Umsatz_Inland", "12.34", true},
        {TSaldoMonat::StaticClass(), &m, "Waehrung_1.Bezeichnung", "EUR"},
        {TSaldoMonat::StaticClass(), &m, "MonatAlsDatum", "31.03.2024 00:00:00"},
        {TSaldoJahr::StaticClass(), &j, "Buchungsjahr.ID", nullptr},
        {TSaldoJahr::StaticClass(), &j, "Haben_Umsatz_Inland", "1.00", true},
        {TSaldoJahr::StaticClass(), &j, "Konto.Saldo", "11.34", true},
        {TKonto::StaticClass(), &k, "Saldo", "11.34", true},
        {TKonto::StaticClass(), &k, "Salden_Monate_Nach_Konto.Monat", "3"},
        {TKonto::StaticClass(), &k, "Kurztext", "Konto 2800"},
    };
    // Each path is resolved against the class first and then evaluated on the record, so cls and
    // rec of a row must match. The balance of 11.34 is the debit 12.34 less the credit 1.
    for (const auto& f : faelle) {
        TCPropInfoChain chain(f.cls, QString::fromLatin1(f.pfad));
        ASSERT_GE(chain.Count(), 1) << f.pfad;
        const QString wert = chain.CreateValue(TInstance(f.rec))->GetAsString();
        if (f.wert)
            EXPECT_EQ(wert, f.zahl ? qktest::Zahl(f.wert) : QString::fromLatin1(f.wert)) << f.pfad;
        else
            EXPECT_EQ(wert, QString::number(j2024)) << f.pfad;
    }
}

} // namespace

namespace {

TEST_F(Saldo, TheYearBudgetSumsTheBookCurrencyMonthsOfItsYear)
{
    const int32_t aufwand = konto("7000", saAufwand);
    const struct {
        int jahr, monat;
        const char* budget;
        bool fremd;
    } monate[] = {{2024, 1, "100", false}, {2024, 12, "20.50", false}, {2024, 6, "999", true}, {2023, 12, "7", false}};
    for (const auto& f : monate) {
        TSaldoMonat m;
        monatFuellen(m, aufwand, f.jahr, f.monat, C("0"), C("0"), f.fremd ? usd : 0);
        m.fBudget_1 = C(f.budget);
        m.fBudget_2 = C(f.budget);
        gebucht([&] { m.GetPB()->Insert(); });
    }
    TSaldoJahr j;
    ASSERT_TRUE(jahrSaldo(j, j2024, aufwand));
    // January and December of 2024 give 100 + 20.50 = 120.50. The 999 is left out as a dollar
    // record and the 7 because it belongs to 2023.
    EXPECT_EQ(j.LJahresBudget(), C("120.50"));
    EXPECT_EQ(j.JahresBudgetWEH(usd), Currency());
}

TEST_F(Saldo, WritingASideFillsItsThreeParts)
{
    TSaldoMonat m;
    monatFuellen(m, 1, 2024, 1, C("0"), C("0"), usd);
    TWaehrung* w = WehForBetragRec(eur);
    // The euro data are copied into a local before the next lookup, so they do not depend on the
    // record behind w.
    const TWaehrungDaten euro = w->Daten();
    const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
    double kurs = 0;
    m.SchreibeSoll_Umsatz(&euro, nullptr, C("100"), Currency(), kurs, true);
    double kurs2 = 0;
    Currency b, e, f;
    // Computes the expected parts from the same inputs, with the dollar as the record's own
    // currency. The comparison therefore checks that each part lands in the right field, not the
    // conversion itself.
    BerechneBetraege(&euro, nullptr, C("100"), Currency(), kurs2, true, &dollar, b, e, f, TDateTime(NullDateTime));
    EXPECT_EQ(Currency(m.fSoll_Umsatz), b);
    EXPECT_EQ(Currency(m.fSoll_Umsatz_Euro), e);
    EXPECT_EQ(Currency(m.fSoll_Umsatz_Fremd), f);
    EXPECT_NE(f, C("100")) << "the own part is in dollars";
    EXPECT_EQ(Currency(m.fHaben_Umsatz_Fremd), Currency()) << "the other side stays";
    // An amount entered in the record's own currency goes into the foreign part unchanged.
    m.SchreibeHaben_Umsatz(&dollar, nullptr, C("8"), Currency(), kurs, false);
    EXPECT_EQ(Currency(m.fHaben_Umsatz_Fremd), C("8"));

    TSaldoJahr j;
    j.Init();
    j.fWaehrung_1_ID = usd;
    // The year record has the same own currency and gets the same input as the month above, so b
    // and f serve again as expected values.
    j.SchreibeEB(&euro, nullptr, C("100"), Currency(), kurs, true);
    EXPECT_EQ(Currency(j.fEB), b);
    EXPECT_EQ(Currency(j.fEB_Fremd), f);
    j.SchreibeSoll_Umsatz(&dollar, nullptr, C("3"), Currency(), kurs, true);
    EXPECT_EQ(Currency(j.fSoll_Umsatz_Fremd), C("3"));
    EXPECT_EQ(Currency(j.fHaben_Umsatz_Fremd), Currency());
}

// The update of a balance takes the read made for it as the stored state only while that read is
// still the row's stored state: a change by another record in between is never overwritten, and
// the year balance follows what really changed.
TEST_F(Saldo, AnUpdateNeverTakesAnOutdatedReadAsTheStoredMonth)
{
    const int32_t bank = konto("2800");
    const int32_t maerz = monat(bank, 2024, 3, C("100"), C("0"));
    auto setzeSoll = [](TSaldoMonat& m, Currency betrag) {
        m.fSoll_Umsatz = betrag;
        m.fSoll_Umsatz_Euro = betrag;
        m.fSoll_Umsatz_Fremd = betrag;
    };
    // Stands in for another user of the same row: a separate record object reads the month,
    // changes it and commits.
    auto anderer = [&](Currency betrag) {
        TSaldoMonat m;
        m.SetKeyID(maerz);
        m.GetPB()->Curr();
        setzeSoll(m, betrag);
        gebucht([&] { m.GetPB()->Update(); });
    };

    // Changed by another record after the read: the update is refused, nothing is overwritten.
    TSaldoMonat veraltet;
    veraltet.SetKeyNach_Konto(bank, 2024, 3, 0);
    ASSERT_TRUE(veraltet.LesenFuerAenderung());
    anderer(C("130"));
    setzeSoll(veraltet, C("120"));
    // The refusal may arrive as an exception or as a status other than zero, and either one
    // counts.
    bool abgelehnt = false;
    try {
        gebucht([&] { veraltet.GetPB()->Update(); });
        abgelehnt = veraltet.GetPB()->status() != 0;
    } catch (const Exception&) {
        abgelehnt = true;
    }
    EXPECT_TRUE(abgelehnt);
    // Had the stale read of 100 been taken as the stored state, the year would have come to 130 -
    // 100 + 120 = 150.
    EXPECT_EQ(soll(j2024, bank), C("130"));

    // Read for a change, changed by another record, then read again: the update takes the new
    // read as the stored state.
    TSaldoMonat neu;
    neu.SetKeyNach_Konto(bank, 2024, 3, 0);
    ASSERT_TRUE(neu.LesenFuerAenderung());
    anderer(C("150"));
    // The plain read replaces what LesenFuerAenderung had kept. With the old 130 as stored state
    // the year would become 150 - 130 + 155 = 175 instead of 155.
    neu.GetPB()->Curr();
    setzeSoll(neu, Currency(neu.fSoll_Umsatz) + C("5"));
    gebucht([&] { neu.GetPB()->Update(); });
    EXPECT_EQ(soll(j2024, bank), C("155"));

    // A read for a change of another month is not taken for this one.
    const int32_t april = monat(bank, 2024, 4, C("10"), C("0"));
    TSaldoMonat wechsel;
    wechsel.SetKeyNach_Konto(bank, 2024, 3, 0);
    ASSERT_TRUE(wechsel.LesenFuerAenderung());
    wechsel.SetKeyID(april);
    // The same object moves from March to April. April brought the year to 165, and taking off its
    // own 10 and adding 11 gives 166. Taking off March's 155 by mistake would give 21.
    wechsel.GetPB()->Curr();
    setzeSoll(wechsel, C("11"));
    gebucht([&] { wechsel.GetPB()->Update(); });
    EXPECT_EQ(soll(j2024, bank), C("166"));

    TSaldoMonat fehlt;
    fehlt.GetPB()->SetStatusFilter({4});
    fehlt.SetKeyNach_Konto(bank, 2024, 5, 0);
    // A month without a row makes the read return false, so callers can tell that there is nothing
    // to update.
    EXPECT_FALSE(fehlt.LesenFuerAenderung());
}

TEST_F(Saldo, RebookingLinesCopyTheAccountNumberAndKeepTheirOrder)
{
    const int32_t bank = konto("2800");
    auto kopf = qktest::MandantTestDb::Insert<TSaldoCacheUmbHeader>([](TSaldoCacheUmbHeader&) { });
    TKonto k;
    k.SetKeyKonto_ID(bank);
    k.GetPB()->Curr();
    // The lines are inserted out of order, so the ascending result below must come from the key
    // that is read and not from the order of insertion.
    for (int32_t sort : {3, 1, 2}) {
        TSaldoCacheUmbuchung z;
        z.Init();
        z.SHeader(kopf.get());
        z.SKonto(&k);
        z.fBuchungsjahr_ID = j2024;
        z.fSortierung = sort;
        ASSERT_EQ(einfuegen(z), 0);
        EXPECT_EQ(z.LKtonr(), QStringLiteral("2800"));
    }
    std::vector<int32_t> reihe;
    // The header returns a record placed on its first line, and Next moves that same record on
    // until the status is no longer zero.
    for (TBaseSaldoCacheUmbuchung* z = kopf->LZeilen_Sortierung_ID(); z && z->GetPB()->status() == 0; z->GetPB()->Next())
        reihe.push_back(z->fSortierung);
    EXPECT_EQ(reihe, (std::vector<int32_t> {1, 2, 3}));
    TSaldoCacheUmbuchung leer;
    leer.Init();
    // A null account is allowed and leaves the account number empty.
    leer.SKonto(nullptr);
    EXPECT_EQ(leer.LKtonr(), QString());
}

} // namespace

namespace {

class SaldoEuroUmstellung : public SaldoFixture {
protected:
    // The base runs first because it creates the 2024 fiscal year whose id is stored here as the
    // changeover year.
    void SetUp() override
    {
        SaldoFixture::SetUp();
        CreateMandantEinstellungen();
        MandantDivEinstellung->SEuroUmstellung(true);
        MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(j2024);
        MandantDivEinstellung->GetPB()->Update();
    }
    void TearDown() override
    {
        // The callback refers to local variables of the test body, which are gone by now, so it is
        // cleared before anything else is torn down.
        SaldoJahrBucheEbNichtNullBeiEuroumstellung = nullptr;
        FreeMandantEinstellungen();
        SaldoFixture::TearDown();
    }
};

TEST_F(SaldoEuroUmstellung, TheOpeningBalanceOfTheChangeoverYearGoesToTheJournalCorrection)
{
    std::vector<std::pair<int32_t, Currency>> gebuchtAuf;
    SaldoJahrBucheEbNichtNullBeiEuroumstellung = [&](TSaldoJahr& s) {
        EXPECT_TRUE(TransactionActive());
        gebuchtAuf.emplace_back(int32_t(s.fBuchungsjahr_ID), Currency(s.fEB));
    };
    const int32_t kasse = konto("2700");
    jahrSaldoSchreiben(j2025, kasse, C("10"), false);
    EXPECT_TRUE(gebuchtAuf.empty()) << "another year";
    jahrSaldoSchreiben(j2024, kasse, C("500"), false);
    // Two year rows change, the cash account's and its mirror, but the callback runs once. It
    // receives the row of the opening-balance account, hence -500 and not 500.
    ASSERT_EQ(gebuchtAuf.size(), 1u);
    EXPECT_EQ(gebuchtAuf[0].first, j2024);
    EXPECT_EQ(gebuchtAuf[0].second, C("-500")) << "handed the opening-balance account's balance";
}

} // namespace
