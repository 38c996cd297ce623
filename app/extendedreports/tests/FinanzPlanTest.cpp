// The financial plan's week grid and its feeding operations in memory, and its text export.

#include "app/extendedreports/FinanzPlan.h"

#include "base/values/SysFormat.h"
#include "tests/TestSupport.h"

#include <QtCore/QScopeGuard>

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Feeds payments, open items and monthly amounts into a TFinanzPlanMgr in memory and reads the
// sums back by week. Weeks count from Tag0, the Monday of the start week, so a test that places
// values by date sets the start date first. Lines are keyed by account text and come into being
// through AddOrCreate or the feeding calls, which put VAT on a separate line. Delays learnt from
// payments on a line then decide where its open items fall. The last test writes the grid to a
// file and checks rows by index.
Currency C(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

TEST(FinanzPlanWochen, DayZeroIsTheMondayAndWeeksRoundDown)
{
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    EXPECT_EQ(m.Tag0(), QDate(2023, 3, 13));
    // The dates before Tag0 matter most: 12 March is day -1, and plain integer division (-1 / 7)
    // would put it in week 0. Rounding down gives -1 for days -1 to -7 and -2 for 5 March, day -8.
    const std::pair<QDate, int> faelle[] = {{QDate(2023, 3, 13), 0}, {QDate(2023, 3, 19), 0}, {QDate(2023, 3, 20), 1},
                                            {QDate(2023, 3, 12), -1}, {QDate(2023, 3, 6), -1}, {QDate(2023, 3, 5), -2}};
    for (const auto& [tag, woche] : faelle)
        EXPECT_EQ(m.WocheVon(tag), woche) << tag.toString().toStdString();
}

TEST(FinanzPlanWochen, AValueOutsideTheGridIsDropped)
{
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    TFPWochenWerte* z = m.Werte().AddOrCreate(QStringLiteral("4000"));
    TFPInfo info;
    // Day 430 is in week 61 (430 / 7), one past the end of the grid; day 420 is the Monday of week
    // 60, the last one held.
    z->FBezahlt.AddTag(&info, m.Tag0().addDays(430), C("5"), Currency(100));
    z->FBezahlt.AddTag(&info, m.Tag0().addDays(420), C("7"), Currency(100));
    EXPECT_EQ(z->FBezahlt.Betrag(60), C("7"));
    EXPECT_EQ(z->FBezahlt.GetWoche(61), nullptr);
    ASSERT_NE(z->FBezahlt.GetWoche(60), nullptr);
    // One detail entry shows that the late amount was not pushed into the last week instead of
    // being dropped.
    EXPECT_EQ(z->FBezahlt.GetWoche(60)->FDetailInfos.size(), 1u);
}

TEST(FinanzPlanWochen, LinesAreFoundByTheirExactName)
{
    TFinanzPlanMgr m;
    TFPWochenWerte* a = m.Werte().AddOrCreate(QStringLiteral("2800"));
    EXPECT_EQ(m.Werte().AddOrCreate(QStringLiteral("2800")), a);
    // Account names are text: a key converted to a number would merge these two lines.
    EXPECT_NE(m.Werte().AddOrCreate(QStringLiteral("02800")), a);
    EXPECT_EQ(m.Werte().Zeilen().size(), 2u);
}

TEST(FinanzPlanVerteilung, PaymentsTeachTheDelayAndTheirVAT)
{
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    TFPOPInfo op;
    op.FOP_Datum = QDate(2023, 3, 10);
    // From 10 to 24 March is 14 days, the delay under which the amount is learnt. The payment
    // itself counts on its own date, 11 days after Tag0 and so in week 1.
    m.AddZahlung(&op, QStringLiteral("4000"), C("-100"), C("20"), Currency(), QDate(2023, 3, 24));
    m.AddZahlung(&op, QStringLiteral("4000"), C("-50"), Currency(), Currency(), QDate(2023, 3, 24));
    const TFPWochenWerte* z = m.Werte().Find(QStringLiteral("4000"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->FVerteilung.GetTag(14), C("-150")) << "two payments of the same delay add up";
    EXPECT_EQ(z->FVerteilung.Summe(), C("-150"));
    EXPECT_EQ(z->FVerteilung.First(), 14);
    EXPECT_EQ(z->FVerteilung.Last(), 14);
    EXPECT_EQ(z->FBezahlt.Betrag(1), C("-150"));
    // The VAT of a document of 10 March is due on 16 May.
    EXPECT_EQ(TFinanzPlanMgr::UVAFaellig(QDate(2023, 3, 10)), QDate(2023, 5, 16));
    const TFPWochenWerte* ust = m.Werte().Find(QStringLiteral("UST"));
    ASSERT_NE(ust, nullptr);
    // 16 May is 64 days after Tag0, hence week 9. Only the first payment carried VAT, so the
    // second adds nothing here.
    EXPECT_EQ(ust->FGeplant.Betrag(m.WocheVon(QDate(2023, 5, 16))), C("20"));
    EXPECT_EQ(m.Werte().Find(QStringLiteral("VST")), nullptr) << "no input VAT, no line";
}

TEST(FinanzPlanVerteilung, OpenItemsFollowTheLearntDelaysLessTheDiscountRate)
{
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    TFPOPInfo bezahlt;
    bezahlt.FOP_Datum = QDate(2023, 1, 2);
    // Customers took 2 % discount on what they paid; three quarters came after 7 days, a quarter after 14.
    m.AddZahlung(&bezahlt, QStringLiteral("4000"), C("-75"), Currency(), Currency(), QDate(2023, 1, 9));
    m.AddZahlung(&bezahlt, QStringLiteral("4000"), C("-25"), Currency(), Currency(), QDate(2023, 1, 16));
    // The rate belongs to the kind of account, not to the line: 2 of 100 gives 2 percent for kind
    // 0, which the open item below shares through its FKontoart.
    m.FOPInfos.AddSkontoSumme(0, C("-2"), C("-100"));
    EXPECT_EQ(m.FOPInfos.GetSkontoRate(0), C("2"));
    EXPECT_EQ(m.FOPInfos.GetSkontoRate(1), Currency()) << "a kind without paid items has no discount";

    TFPOPInfo offen;
    offen.FKontoart = 0;
    offen.FOP_Datum = QDate(2023, 3, 13);
    offen.FNetto_Tage = 30;
    // 200 less 2 percent is 196, split 75 to 25 into 147 on 20 March and 49 on 27 March. The 30
    // net days play no part, because the line already has learnt delays.
    m.AddOffenenPosten(&offen, QStringLiteral("4000"), Currency(), C("-20"), C("-200"));
    const TFPWochenWerte* z = m.Werte().Find(QStringLiteral("4000"));
    EXPECT_EQ(z->FGeplant.Betrag(1), C("-147")) << "three quarters of 196 after 7 days";
    EXPECT_EQ(z->FGeplant.Betrag(2), C("-49"));
    // The VAT is cut by the same rate, 20 to 19.6, but stays whole on its due date instead of
    // following the delays.
    EXPECT_EQ(m.Werte().Find(QStringLiteral("UST"))->FGeplant.Betrag(m.WocheVon(QDate(2023, 5, 16))), C("-19.6"));

    // A vendor item has no delays on its line: its whole amount at the net days.
    TFPOPInfo lief;
    lief.FKontoart = 1;
    lief.FOP_Datum = QDate(2023, 3, 13);
    lief.FNetto_Tage = 30;
    m.AddOffenenPosten(&lief, QStringLiteral("7400"), Currency(), Currency(), C("300"));
    EXPECT_EQ(m.Werte().Find(QStringLiteral("7400"))->FGeplant.Betrag(m.WocheVon(QDate(2023, 4, 12))), C("300"));
}

TEST(FinanzPlanVerteilung, MonthlyValuesAreSpreadOverTheDays)
{
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    TFPSaldoInfo s;
    m.AddMonatswert(&s, QStringLiteral("7400"), C("310"), QDate(2023, 3, 1));
    const TFPWochenWerte* z = m.Werte().Find(QStringLiteral("7400"));
    // 13 to 19 March: seven days of 10.00.
    EXPECT_EQ(z->FBudget.Betrag(0), C("70"));
    const TFPWoche* w = const_cast<TFPWochenWerte*>(z)->FBudget.GetWoche(0);
    ASSERT_EQ(w->FDetailInfos.size(), 7u);
    EXPECT_EQ(w->FDetailInfos[0].FBetrag, C("10"));
    Currency summe;
    // March 2023 touches weeks -2 to 2; the wider range also catches a day placed outside the
    // month.
    for (int i = -5; i <= 5; ++i)
        summe += z->FBudget.Betrag(i);
    EXPECT_EQ(summe, C("310"));
}

TEST(FinanzPlanVerteilung, ExactSplitsAddUpToTheAmount)
{
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    TFPTagesWerte v;
    // Three equal weights, one per week, make an amount that cannot be divided evenly into cents:
    // 100 / 3 leaves one cent over.
    v.AddTag(0, C("1"));
    v.AddTag(7, C("1"));
    v.AddTag(14, C("1"));
    TFPWochenListe l(m);
    TFPInfo info;
    l.AddWertVerteilt(v, &info, C("100"), m.Tag0());
    EXPECT_EQ(l.Betrag(0), C("33.33"));
    EXPECT_EQ(l.Betrag(1), C("33.33"));
    EXPECT_EQ(l.Betrag(2), C("33.34")) << "the last part takes the rest";

    TFPWochenListe monat(m);
    // Any day names its month: the 10th still spreads the amount from 1 to 28 February.
    monat.AddMonat(&info, C("100"), QDate(2023, 2, 10));
    Currency summe;
    for (int i = -8; i <= 0; ++i)
        summe += monat.Betrag(i);
    EXPECT_EQ(summe, C("100"));
    // 28 days of 3.57, the last 3.61: 27 Feb and 28 Feb fall in week -2.
    EXPECT_EQ(monat.Betrag(-2), C("7.18"));
}

TEST(FinanzPlanExport, EveryLineGivesThreeRowsPerWeek)
{
    // Amounts follow the program-wide number format: here a decimal comma.
    TFormatSettings deutsch;
    deutsch.DecimalSeparator = u',';
    deutsch.ThousandSeparator = u'.';
    SetFormatSettings(deutsch);
    // The number format is shared by the whole process, so it must be put back even when a failed
    // ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([] { FollowLocaleFormatSettings(); });
    qktest::TempFolder tmp;
    TFinanzPlanMgr m;
    m.SetStartDatum(QDate(2023, 3, 15));
    TFPInfo info;
    m.Werte().AddOrCreate(QStringLiteral("UST"))->FGeplant.AddTag(&info, QDate(2023, 3, 14), C("-1234.5"), Currency(100));
    m.Werte().AddOrCreate(QStringLiteral("VST"));
    TFinanzPlanMgrExport e;
    e.SetMgr(&m);
    e.SetFileName(tmp.file(QStringLiteral("plan.csv")));
    e.Start();
    QFile f(tmp.file(QStringLiteral("plan.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 1 + 2 * 363);
    EXPECT_EQ(zeilen[0], QStringLiteral("Nr;Woche;Konto;Art;Betrag"));
    EXPECT_EQ(zeilen[1], QStringLiteral("-60;17.01.2022;UST;B;0,00"));
    // The index skips the header and the 60 weeks before week 0, then takes the second of the rows
    // B, G, Z. The amount has no thousand separator although one is set.
    EXPECT_EQ(zeilen[1 + 60 * 3 + 1], QStringLiteral("0;13.03.2023;UST;G;-1234,50"));
    EXPECT_EQ(zeilen[363], QStringLiteral("60;06.05.2024;UST;Z;0,00"));
    // A line without any amounts is still written in full.
    EXPECT_EQ(zeilen[364], QStringLiteral("-60;17.01.2022;VST;B;0,00"));
}

} // namespace
