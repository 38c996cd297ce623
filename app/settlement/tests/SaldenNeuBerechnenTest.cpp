/*
 * Checks that recomputing the balances from the stored movements gives the same month and year
 * rows as the live upkeep during posting. Most tests post movements, take a snapshot with
 * saldenMonate and saldenJahre, damage stored rows behind the upkeep's back, run
 * SaldenNeuBerechnen and compare. The snapshot has to come before the damage when restoration is
 * expected, and after it when the run must change nothing. The parameterised tests run in normal
 * and quick mode against the same expectations; the key test at the end needs no database rows.
 */
#include "SaldenNeuFixture.h"

#include "app/services/HBBase.h"

#include "base/records/SSMkAccEngine.h"

namespace {

// The bool parameter goes straight to SaldenNeuBerechnen: true is the quick mode, false the normal
// one.
class SaldenNeuBerechnenTest : public SaldenNeuFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // postings would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        aufwand = konto("7200", saAufwand);
        // The first account is debited and the second credited. The bank gets 100 + 50.25 = 150.25
        // in March, pays 30 in April and receives 240 in November, so it carries 150.25 - 30 + 240
        // = 360.25 into 2025. The customer's 240 debit and 240 credit cancel out.
        zeileBuchen(bank, erloes, "100", datum(2024, 3, 5));
        zeileBuchen(bank, erloes, "50.25", datum(2024, 3, 20));
        zeileBuchen(kundeKto, erloes, "240", datum(2024, 4, 2));
        zeileBuchen(aufwand, bank, "30", datum(2024, 4, 9));
        zeileBuchen(bank, kundeKto, "240", datum(2024, 11, 30));
    }

    int32_t aufwand = 0;
};

INSTANTIATE_TEST_SUITE_P(Modi, SaldenNeuBerechnenTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "quick" : "normal"; });

TEST_P(SaldenNeuBerechnenTest, DamagedBalancesAreRestoredToTheMovements)
{
    const auto monate = saldenMonate();
    const auto jahre = saldenJahre();
    ASSERT_EQ(monate.at({bank, 2024, 3, 0}).a, C("150.25"));
    ASSERT_EQ(jahre.at({j2025, bank, 0}).a, C("360.25"));

    const int32_t bankMaerz = monatsSaldoID(bank, 2024, 3);
    beschaedigen<TBaseSaldoMonat>(bankMaerz, [&](TBaseSaldoMonat& r) { r.fSoll_Umsatz = C("999"); });
    // Changing the key does double damage: the April row of the revenue account is gone, and the
    // expense account has a July row without movements. The recomputation must recreate the first
    // and remove the second; correcting amounts in existing rows would not be enough.
    beschaedigen<TBaseSaldoMonat>(monatsSaldoID(erloes, 2024, 4), [&](TBaseSaldoMonat& r) { r.fKonto_ID = aufwand; r.fMonat = 7; });
    TBaseSaldoJahr j;
    ASSERT_TRUE(jahrSaldo(j, j2024, kundeKto));
    beschaedigen<TBaseSaldoJahr>(j.fID, [&](TBaseSaldoJahr& r) { r.fHaben_Umsatz = C("1"); });
    // Proves that the damage reached the stored rows; otherwise a recomputation that does nothing
    // would pass.
    ASSERT_NE(saldenMonate(), monate);

    SaldenNeuBerechnen(GetParam());

    EXPECT_EQ(saldenMonate(), monate);
    EXPECT_EQ(saldenJahre(), jahre);
    EXPECT_FALSE(TransactionActive());
    EXPECT_FALSE(SaldenDatenLoeschen);
}

// The collective accounts of customers mirror their opening balances, hand-entered ones of the first
// year and carried-forward ones of the next: after the recomputation they still do.
TEST_P(SaldenNeuBerechnenTest, CollectiveAccountsKeepTheOpeningBalancesOfTheirCustomers)
{
    // The customer opens 2024 with 100; the 240 posted and paid in SetUp cancel, and the 70 below
    // brings the carry-forward to 170.
    jahrSaldoSchreiben(j2024, kundeKto, C("100"), false, debitoren);
    zeileBuchen(kundeKto, erloes, "70", datum(2024, 6, 2));
    const int32_t sammel = kontoVon(debitoren);
    ASSERT_EQ(eb(j2024, sammel), C("100"));
    ASSERT_EQ(eb(j2025, kundeKto), C("170"));
    ASSERT_EQ(eb(j2025, sammel), C("170"));
    const auto jahre = saldenJahre();

    SaldenNeuBerechnen(GetParam());

    EXPECT_EQ(eb(j2024, sammel), C("100"));
    EXPECT_EQ(eb(j2025, sammel), C("170"));
    EXPECT_EQ(saldenJahre(), jahre);
}

// The automatic open-item transfer is left out of the live balances; both modes leave it out too,
// so quick and normal give the same books.
TEST_P(SaldenNeuBerechnenTest, BothModesCountTheSameMovementsAsTheLiveUpkeep)
{
    zeileBuchen(bank, kundeKto, "75", datum(2024, 5, 3), [](TJournalZeile& z, TBaseKontoBewegung&, TBaseKontoBewegung&) {
        z.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich R1"));
    });
    const auto monate = saldenMonate();
    // No May row for the bank shows that the live upkeep skipped the 75, so a mode that counted it
    // would add a row and fail the comparison.
    ASSERT_EQ(monate.count({bank, 2024, 5, 0}), 0u);

    SaldenNeuBerechnen(GetParam());

    EXPECT_EQ(saldenMonate(), monate);
}

TEST_P(SaldenNeuBerechnenTest, AmountKindDecidesWhichAmountCounts)
{
    const struct {
        TBetragstyp typ;
        bool brutto;
        const char* erwartet;
    } faelle[] = {{btNetto, false, "100"}, {btMwst, false, "20"}, {btBrutto, false, "120"}, {btNetto, true, "120"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.typ) * 10 + int(f.brutto));
        // A fresh account for each case keeps the amounts of earlier cases out of the month total.
        const int32_t kto = konto(QByteArray::number(8000 + ++saldenBelege).constData(), saAufwand);
        const auto ids = zeileBuchen(kto, bank, "100", datum(2024, 6, 1));
        // The stored movement as an older posting may have left it: net 100 and VAT 20 of one kind.
        beschaedigen<TBaseKontoBewegung>(ids.first, [&](TBaseKontoBewegung& s) {
            s.SBetragstyp_Nr(f.typ);
            s.fMwst_KB = s.fMwst_KB_Euro = s.fMwst_KB_Fremd = C("20");
        });
        if (!GetParam() && f.brutto)
            continue; // the gross test run is a quick run only
        // The flag is global and read during the run, so it is set for this call alone. It turns
        // the net case from 100 into 100 + 20 = 120.
        glbEinAusBRUTTOtest = f.brutto;
        SaldenNeuBerechnen(GetParam());
        glbEinAusBRUTTOtest = false;
        EXPECT_EQ(saldenMonate().at({kto, 2024, 6, 0}).a, C(f.erwartet));
    }
}

TEST_P(SaldenNeuBerechnenTest, BudgetOfAMonthWithoutMovementsIsKept)
{
    TSaldoMonat m;
    monatFuellen(m, aufwand, 2024, 8, C("12"), C("3"));
    m.fBudget_1 = C("500");
    gebucht([&] { m.GetPB()->Insert(); });

    SaldenNeuBerechnen(GetParam());

    const auto monate = saldenMonate();
    ASSERT_EQ(monate.count({aufwand, 2024, 8, 0}), 1u);
    // The turnover of 12 and 3 has no movement behind it and drops to zero, while the row itself
    // stays because it carries the budget of 500. The year's debit is then just the 30 from April.
    EXPECT_EQ(monate.at({aufwand, 2024, 8, 0}), (Summen {Currency(), Currency(), C("500")}));
    EXPECT_EQ(soll(j2024, aufwand), C("30"));
}

// A failure half-way leaves the books exactly as they were: nothing deleted, nothing counted.
TEST_P(SaldenNeuBerechnenTest, AFailureLeavesTheBooksUntouched)
{
    const auto [s, h] = zeileBuchen(aufwand, bank, "10", datum(2024, 9, 1));
    // A movement moved into a month outside every fiscal year cannot be counted.
    beschaedigen<TBaseKontoBewegung>(s, [&](TBaseKontoBewegung& r) { r.SBelegdatum(datum(2031, 1, 1)); });
    beschaedigen<TBaseSaldoMonat>(monatsSaldoID(bank, 2024, 3), [&](TBaseSaldoMonat& r) { r.fSoll_Umsatz = C("999"); });
    // Taken after the damage, so the wrong 999 is part of the expected state: a run that had
    // committed some corrected rows before failing would show up here.
    const auto monate = saldenMonate();
    const auto jahre = saldenJahre();

    EXPECT_ANY_THROW(SaldenNeuBerechnen(GetParam()));

    EXPECT_EQ(saldenMonate(), monate);
    EXPECT_EQ(saldenJahre(), jahre);
    EXPECT_FALSE(TransactionActive());
    EXPECT_FALSE(SaldenDatenLoeschen);
}

TEST_P(SaldenNeuBerechnenTest, MovementsWithoutVoucherOrDateAreReported)
{
    const auto ohneKopf = zeileBuchen(aufwand, bank, "10", datum(2024, 9, 1));
    const auto ohneDatum = zeileBuchen(aufwand, bank, "7", datum(2024, 9, 2));
    // Only the debit sides are damaged. The bank's credit sides stay intact, which is why its
    // September credit is still 10 + 7 = 17.
    beschaedigen<TBaseKontoBewegung>(ohneKopf.first, [](TBaseKontoBewegung& r) { r.fJouHead_ID = 0; });
    beschaedigen<TBaseKontoBewegung>(ohneDatum.first, [](TBaseKontoBewegung& r) { r.SBelegdatum(TDateTime()); });
    TSammelBroadcastRecv log(TLogMessage::Klasse, 7);

    SaldenNeuBerechnen(GetParam());

    ASSERT_EQ(log.Texte().size(), 2);
    EXPECT_TRUE(log.Texte()[0].startsWith(QStringLiteral("Kontobewegung ohne Journalheader!! "))) << log.Texte()[0].toStdString();
    EXPECT_TRUE(log.Texte()[1].startsWith(QStringLiteral("Kontobewegung ohne Belegdatum!! "))) << log.Texte()[1].toStdString();
    // The one without voucher still counts; the one without date belongs to no month.
    EXPECT_EQ(saldenMonate().at({aufwand, 2024, 9, 0}).a, C("10"));
    EXPECT_EQ(saldenMonate().at({bank, 2024, 9, 0}).b, C("17"));
}

TEST(SaldoMonatInfoSchluesselTest, SortsByYearMonthAccountCurrency)
{
    // Year in 4 digits, month in 2, account and currency in 10 each. The zero padding makes text
    // order equal numeric order, so March with account 999 still sorts before April with account
    // 1.
    EXPECT_EQ(SaldoMonatInfoSchluessel(2024, 3, 17, 0), QStringLiteral("20240300000000170000000000"));
    EXPECT_LT(SaldoMonatInfoSchluessel(2024, 3, 999, 5), SaldoMonatInfoSchluessel(2024, 4, 1, 0));
    EXPECT_LT(SaldoMonatInfoSchluessel(2023, 12, 1, 0), SaldoMonatInfoSchluessel(2024, 1, 1, 0));
}

} // namespace
