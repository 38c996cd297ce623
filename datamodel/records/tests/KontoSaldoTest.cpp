// The balances an account answers: of a year, at a date (month balances of the finished months
// and the movements of the current one), over a range of months, of the closing bookings, its
// opening balance, its collective and carry-forward accounts and the balance-limit check.

#include "SaldoFixture.h"

#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>

#include <vector>

namespace {

class KontoSaldo : public SaldoFixture {
protected:
    // KontoSaldoMeldung may hold a lambda that refers to a local vector of the test body, which is
    // gone by now, so it is dropped together with the check's switch before the base fixture tears
    // down its part.
    void TearDown() override
    {
        SaldenPruefungEingeschaltet = false;
        KontoSaldoMeldung = nullptr;
        SaldoFixture::TearDown();
    }

    // A movement of the account (net amount in EUR) in a journal of its own unless one is given;
    // returns its id. The movement key leaves out rows with an empty segment.
    int32_t bewegungEur(int32_t kontoID, TDateTime beleg, const char* betrag, bool sollbuchung, int32_t journal = 0)
    {
        if (journal == 0)
            journal = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader&) { })->fID;
        auto b = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
            r.fKonto_ID = kontoID;
            r.SBelegdatum(beleg);
            r.SBelegnummer_Alt(QStringLiteral("B%1").arg(++belege));
            r.fSollbuchung = sollbuchung;
            r.fJouHead_ID = journal;
            r.SBetragstyp_Nr(btNetto);
            r.fWaehrung_1_ID = eur;
            r.SWaehrung_Auto_Nr(aeNicht);
            r.fNetto_KB = C(betrag);
            r.fNetto_KB_Euro = C(betrag);
            r.fNetto_KB_Fremd = C(betrag);
        });
        return b->fID;
    }
    // Returns a newly read account owned by the caller, so balances kept by an older object cannot
    // affect a check made with it.
    std::unique_ptr<TKonto> lesen(int32_t id)
    {
        auto k = std::make_unique<TKonto>();
        k->SetKeyKonto_ID(id);
        k->GetPB()->Curr();
        return k;
    }
    int belege = 0;
    static QString betragText(const char* b) { return FormatCurr(QStringLiteral("#,##0.00"), C(b)) + QStringLiteral(" EUR"); }

    // The five results of Saldo_Am in its own order, as primary amounts: opening balance, debit,
    // credit, budget up to the date and budget of the whole year.
    struct Teile {
        Currency eb, soll, haben, budget, jahr;
    };
    // Asks in euro. With bis at 0 the date alone sets the limit; otherwise bis names the movement
    // after which those of the running month stop counting.
    Teile am(TKonto& k, TDateTime d, int32_t bis = 0, bool budget = false)
    {
        TbetragRec eb, s, h, b, j;
        TWaehrung* w = WehForBetragRec(eur);
        const TWaehrungDaten wd = w->Daten();
        k.Saldo_Am(d, bis, &wd, eb, s, h, b, j, budget, false);
        return {eb.LBetragPrimaer(), s.LBetragPrimaer(), h.LBetragPrimaer(), b.LBetragPrimaer(), j.LBetragPrimaer()};
    }
};

// An opening balance of 1000 plus 300 and 20 debit minus 50.25 credit makes 1269.75. The 20 sit in
// a month row of another currency and count all the same.
TEST_F(KontoSaldo, TheYearBalanceIsOpeningBalancePlusDebitMinusCreditOverAllCurrencies)
{
    const int32_t bank = konto("2800");
    jahrSaldoSchreiben(j2024, bank, C("1000"), false);
    monat(bank, 2024, 2, C("300"), C("50.25"));
    monat(bank, 2024, 2, C("20"), C("0"), usd);
    std::unique_ptr<TBuchungsjahr> akt = TBuchungsjahr::CreateByDate(datum(2024, 5, 5));
    // LSaldo and LEB answer for the current fiscal year, so this global is set before they are
    // called. It is a plain pointer to the object akt owns, which has to live as long as the
    // calls.
    AktBuchungsJahr = akt.get();
    auto k = lesen(bank);
    EXPECT_EQ(k->LSaldo(), C("1269.75"));
    EXPECT_EQ(k->LEB(), C("1000"));
    EXPECT_EQ(k->LLetzter_Saldo(), C("1269.75")) << "carried into 2025, the latest year";
    // A year without any balance still yields a record, with an amount of zero.
    EXPECT_EQ(TKonto::CreateSaldoRecWeh(bank, j2023, nullptr, false)->LBetragPrimaer(), Currency());
}

// Finished months come from the month balances, the running month from its movements. For 15 March
// the debit is 100 + 200 + 5 = 305 and the credit 10 + 20 + 7 = 37; the 11 of 20 March come too
// late. The 999 in February would show if a finished month were also counted from its movements.
TEST_F(KontoSaldo, BalanceAtADateReadsMonthsAndOnlyTheMovementsOfItsOwnMonth)
{
    const int32_t bank = konto("2800");
    monat(bank, 2024, 1, C("100"), C("10"));
    monat(bank, 2024, 2, C("200"), C("20"));
    // The movements of February behind the month balance above, and one of March.
    bewegungEur(bank, datum(2024, 2, 3), "999", true);
    const int32_t m1 = bewegungEur(bank, datum(2024, 3, 2), "5", true);
    const int32_t m2 = bewegungEur(bank, datum(2024, 3, 10), "7", false);
    bewegungEur(bank, datum(2024, 3, 20), "11", true);
    auto k = lesen(bank);

    Teile t = am(*k, datum(2024, 2, 29));
    EXPECT_EQ(t.soll, C("300")) << "a month end reads the month balances and no movement";
    EXPECT_EQ(t.haben, C("30"));

    t = am(*k, datum(2024, 3, 15));
    EXPECT_EQ(t.soll, C("305"));
    EXPECT_EQ(t.haben, C("37"));

    t = am(*k, datum(2024, 3, 15), m1);
    EXPECT_EQ(t.soll, C("305"));
    EXPECT_EQ(t.haben, C("30")) << "stops after the movement asked";
    // March has no month balance here, so its last day gives 300 although 5 and 11 were debited
    // during the month.
    t = am(*k, datum(2024, 3, 31), m2);
    EXPECT_EQ(t.soll, C("300")) << "the last day of a month reads no movement, even with one named";

    t = am(*k, datum(2024, 12, 31));
    EXPECT_EQ(t.soll, C("300")) << "the year end reads the year balance";
    t = am(*k, datum(2022, 6, 1));
    EXPECT_EQ(t.soll, Currency()) << "no fiscal year, no balance";
}

// Months 1, 2, 3 and 12 have 100 each in two budget fields. Up to 29 February the budget is 200,
// so one of the fields counts and the two are not added; the whole year gives 4 x 100 = 400.
TEST_F(KontoSaldo, BudgetsToTheDateAndOfTheWholeYear)
{
    const int32_t aufwand = konto("7000", saAufwand);
    for (int mo : {1, 2, 3, 12}) {
        TSaldoMonat m;
        monatFuellen(m, aufwand, 2024, mo, C("0"), C("0"));
        m.fBudget_1 = C("100");
        m.fBudget_2 = C("100");
        gebucht([&] { m.GetPB()->Insert(); });
    }
    auto k = lesen(aufwand);
    Teile t = am(*k, datum(2024, 2, 29), 0, true);
    EXPECT_EQ(t.budget, C("200"));
    EXPECT_EQ(t.jahr, C("400"));
    t = am(*k, datum(2024, 3, 5), 0, true);
    EXPECT_EQ(t.budget, C("300")) << "the running month's budget counts within the month";

    TbetragRec s, h, b, g;
    // The range works in complete months, so 1 March as its end takes in all of March: 100 + 100 =
    // 200. The flag before the results decides whether g is the budget of the year, 400, or of the
    // range, 200.
    k->CreateMonatsSaldo_VonBis(datum(2024, 2, 1), datum(2024, 3, 1), nullptr, true, s, h, b, g);
    EXPECT_EQ(b.LBetragPrimaer(), C("200"));
    EXPECT_EQ(g.LBetragPrimaer(), C("400"));
    k->CreateMonatsSaldo_VonBis(datum(2024, 2, 1), datum(2024, 3, 1), nullptr, false, s, h, b, g);
    EXPECT_EQ(g.LBetragPrimaer(), C("200"));
}

// Two of the four movements count. The 1000 belong to a journal whose document type lacks
// fUm_Und_Nachbuchungen, and the 77 to an earlier year, which leaves 40 debit and 15 credit.
TEST_F(KontoSaldo, ClosingBookingTurnoversCountOnlyTheirDocumentTypes)
{
    const int32_t bank = konto("2800");
    auto umbuchung = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& a) {
        a.fCode = 1;
        a.SBezeichnung(QStringLiteral("UM"));
        a.fUm_Und_Nachbuchungen = true;
    });
    auto normal = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& a) {
        a.fCode = 2;
        a.SBezeichnung(QStringLiteral("NO"));
    });
    auto journal = [](int32_t belegart) {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& j) { j.fBelegart_ID = belegart; })->fID;
    };
    const int32_t ju = journal(umbuchung->fID);
    const int32_t jn = journal(normal->fID);
    bewegungEur(bank, datum(2024, 12, 31), "40", true, ju);
    bewegungEur(bank, datum(2024, 12, 31), "15", false, ju);
    bewegungEur(bank, datum(2024, 12, 31), "1000", true, jn);
    bewegungEur(bank, datum(2023, 12, 31), "77", true, ju);
    auto k = lesen(bank);
    TbetragRec s, h;
    k->BilanzierungsSaldo_Am(datum(2024, 12, 31), 0, nullptr, s, h);
    EXPECT_EQ(s.LBetragPrimaer(), C("40"));
    EXPECT_EQ(h.LBetragPrimaer(), C("15"));
    // s still holds 40 from the call above, so zero proves that the result is reset when there is
    // nothing to add up.
    k->BilanzierungsSaldo_Am(datum(2026, 1, 1), 0, nullptr, s, h);
    EXPECT_EQ(s.LBetragPrimaer(), Currency());
}

// The collective account of a customer is taken from its year balance. The test writes one for
// 2023 alone, so with 2024 as current year the current collective account is missing and the
// previous one is found.
TEST_F(KontoSaldo, CollectiveAndCarryForwardAccounts)
{
    const int32_t sammelSach = sachkonto("2000");
    const int32_t kd = kunde("20001", sammelSach);
    jahrSaldoSchreiben(j2023, kd, C("0"), true, sammelSach);
    std::unique_ptr<TBuchungsjahr> akt = TBuchungsjahr::CreateByDate(datum(2024, 5, 5));
    AktBuchungsJahr = akt.get();
    auto k = lesen(kd);
    EXPECT_EQ(k->LAktPersonenSammelkonto(), nullptr) << "no year balance in 2024";
    ASSERT_NE(k->LVorjahrPersonenSammelkonto(), nullptr);
    EXPECT_EQ(k->LVorjahrPersonenSammelkonto()->fID, sammelSach);
    EXPECT_EQ(lesen(kontoVon(sammelSach))->GetPersSammelkonto(akt.get()), nullptr) << "a G/L account has none";

    const int32_t quelleSach = sachkonto("2810");
    const int32_t quelle = kontoVon(quelleSach);
    const int32_t zielSach = sachkonto("2820");
    // The carry-forward is redirected from 2810 to 2820 in both years. GetEBNachKonto follows it
    // from the source, GetEBVonKonten names the source when asked at the target, and is empty for
    // an account that receives nothing.
    for (int32_t bj : {j2023, j2024})
        umleiten(bj, quelle, zielSach);
    auto q = lesen(quelle);
    ASSERT_NE(q->GetEBNachKonto(), nullptr);
    EXPECT_EQ(q->GetEBNachKonto()->LKtonr(), QStringLiteral("2820"));
    EXPECT_EQ(lesen(kontoVon(zielSach))->GetEBVonKonten(), QStringLiteral("2810"));
    EXPECT_EQ(q->GetEBVonKonten(), QString());
}

// The latest document date decides, not the order of saving: the movement of 1 May is saved after
// that of 1 September. The one of 2025 belongs to another account and must be ignored.
TEST_F(KontoSaldo, TheLastMovementOfTheAccount)
{
    const int32_t bank = konto("2800");
    const int32_t andere = konto("2900");
    EXPECT_EQ(lesen(bank)->GetLetzteKontobewegung(), nullptr);
    bewegungEur(bank, datum(2024, 3, 1), "1", true);
    const int32_t letzte = bewegungEur(bank, datum(2024, 9, 1), "1", true);
    bewegungEur(bank, datum(2024, 5, 1), "1", true);
    bewegungEur(andere, datum(2025, 1, 1), "1", true);
    auto k = lesen(bank);
    ASSERT_NE(k->GetLetzteKontobewegung(), nullptr);
    EXPECT_EQ(int32_t(k->GetLetzteKontobewegung()->fID), letzte);
}

TEST_F(KontoSaldo, TheBalanceLimitCheckReportsBalancesBeyondTheLimits)
{
    const int32_t sk = sachkonto("2800");
    const int32_t bank = kontoVon(sk);
    {
        // The limits, 0 and 1000, are stored on the G/L account, while the check runs on the
        // account that belongs to it.
        TBaseSachkonto s;
        s.SetKeyID(sk);
        s.GetPB()->Curr();
        s.fWaehrung_1_ID = eur;
        s.fPruefe_MinSaldo = true;
        s.fMinSaldo = C("0");
        s.fMinSaldo_Euro = C("0");
        s.fMinSaldo_Fremd = C("0");
        s.fPruefe_Maxsaldo = true;
        s.fMaxSaldo = C("1000");
        s.fMaxSaldo_Euro = C("1000");
        s.fMaxSaldo_Fremd = C("1000");
        s.GetPB()->Update();
    }
    std::vector<QString> meldungen;
    KontoSaldoMeldung = [&](int level, const QString& text) {
        EXPECT_EQ(level, 6);
        meldungen.push_back(text);
    };
    // The credit brings the balance to -12.50, below the minimum of 0. The debit of 2000 in
    // February later lifts it to 1987.50, above the maximum of 1000; the same account object must
    // notice, so the check has to read the balances anew.
    monat(bank, 2025, 1, C("0"), C("12.50"));
    auto k = lesen(bank);
    k->SaldoPruefen();
    EXPECT_TRUE(meldungen.empty()) << "the check is off";
    SaldenPruefungEingeschaltet = true;
    k->SaldoPruefen();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(": Aktueller Saldo (") + betragText("-12.50")
                                      + QStringLiteral(") unterschreitet minimalen Saldo (") + betragText("0") + QStringLiteral(")!")))
        << meldungen[0].toStdString();
    monat(bank, 2025, 2, C("2000"), C("0"));
    k->SaldoPruefen();
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_TRUE(meldungen[1].contains(QStringLiteral("überschreitet maximalen Saldo (") + betragText("1000") + QStringLiteral(")!"))) << meldungen[1].toStdString();
}

TEST_F(KontoSaldo, OwnerSettersCopyTheNumber)
{
    TSachkonto sk;
    sk.Init();
    sk.SKtonr(QStringLiteral("3100"));
    TKonto k;
    k.Init();
    k.SSachkonto(&sk);
    EXPECT_EQ(k.LKtonr(), QStringLiteral("3100"));
    k.SSachkonto(nullptr);
    EXPECT_EQ(k.LKtonr(), QString());
    EXPECT_EQ(int32_t(k.fSachkonto_ID), 0);
}

} // namespace

namespace {

// Picks the row whose range holds the number; the row without a range is the fallback, so "3000"
// and an empty number give code 1. "50001" falls into 5000 to 5000, so the upper bound also covers
// longer numbers that begin with it.
TEST_F(KontoSaldo, DiscountSettingsOfTheAreaForAGLAccountNumber)
{
    const int32_t sammelSach = sachkonto("2000");
    const int32_t skontoSach = sachkonto("8800");
    const int32_t kd = kunde("20001", sammelSach);
    const int32_t bereich = bereichAendern(kd, [&](TBaseBereich& b) { b.fSkontokonto_ID = skontoSach; });
    const struct {
        int32_t code;
        const char* von;
        const char* bis;
    } zeilen[] = {{1, "", ""}, {2, "4000", "4999"}, {3, "5000", "5000"}};
    for (const auto& z : zeilen)
        qktest::MandantTestDb::Insert<TBaseBereichSkontoeinst>([&](TBaseBereichSkontoeinst& r) {
            r.fBereich_ID = bereich;
            r.fCode = z.code;
            r.SVon_Kontoklasse(QString::fromLatin1(z.von));
            r.SBis_Kontoklasse(QString::fromLatin1(z.bis));
        });
    auto k = lesen(kd);
    const struct {
        const char* ktonr;
        int32_t code;
    } faelle[] = {{"4711", 2}, {"5000", 3}, {"50001", 3}, {"3000", 1}, {"", 1}};
    for (const auto& f : faelle) {
        TBaseBereichSkontoeinst* e = k->GetBereichSkontoeinstFuerSachkonto(QString::fromLatin1(f.ktonr));
        ASSERT_NE(e, nullptr) << f.ktonr;
        EXPECT_EQ(int32_t(e->fCode), f.code) << f.ktonr;
        // Row 1 is saved without a discount account and must come back with the area's, given as
        // an account ID where the area stores the ID of the G/L account. The other rows keep 0.
        EXPECT_EQ(int32_t(e->fSkontokonto_ID), f.code == 1 ? kontoVon(skontoSach) : 0) << f.ktonr;
    }
    EXPECT_EQ(lesen(kontoVon(sammelSach))->GetBereichSkontoeinstFuerSachkonto(QStringLiteral("4711")), nullptr);
}

} // namespace

// Inside one transaction the account cache answers a second look-up from what it read unless
// the clear-cache switch is on: then the same account object reads its changed opening balance
// afresh, and an account inserted since a look-up that found none is found.
TEST_F(KontoSaldo, TheClearCacheSwitchMakesTheAccountCacheReadAChangedOpeningBalanceFresh)
{
    const int32_t bank = konto("2800");
    jahrSaldoSchreiben(j2024, bank, C("1000"), false);
    monat(bank, 2024, 2, C("300"), C("50.25"));
    std::unique_ptr<TBuchungsjahr> akt = TBuchungsjahr::CreateByDate(datum(2024, 5, 5));
    AktBuchungsJahr = akt.get();
    const bool vorher = KontoClearCache;
    // Puts the switch back and empties the cache even if an ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([vorher] {
        KontoClearCache = vorher;
        ClearKtoSnapshotList();
    });
    for (const bool leeren : {false, true}) {
        SCOPED_TRACE(leeren);
        KontoClearCache = leeren;
        ClearKtoSnapshotList();
        BeginTransaction();
        // Runs at the end of each pass and undoes the balance of 1500 and the account 4711, so the
        // second pass starts from 1000 and without 4711 again.
        const auto ende = qScopeGuard([] { AbortTransaction(); });
        TKonto* k = KontoWoPB(QStringLiteral("2800"));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->fID, bank);
        // This check and the next fill the cache: the balance is read once before it changes, and
        // 4711 is missed once before it exists. Without them there would be nothing old to answer
        // from.
        EXPECT_EQ(k->LEB(), C("1000"));
        EXPECT_EQ(KontoWoPB(QStringLiteral("4711")), nullptr);
        jahrSaldoSchreiben(j2024, bank, C("1500"), false);
        konto("4711");
        TKonto* wieder = KontoWoPBID(bank);
        EXPECT_EQ(wieder, k) << "the account object stays valid for whoever holds it";
        EXPECT_EQ(wieder->LEB(), leeren ? C("1500") : C("1000"));
        if (leeren)
            EXPECT_NE(KontoWoPB(QStringLiteral("4711")), nullptr) << "a miss is looked up again";
    }
}
