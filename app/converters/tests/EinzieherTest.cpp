// The collector of direct-debit entries without a client: entries of one account, number and
// date are one with their amounts summed and their information joined; accounts that are no
// direct-debit customers are never collected; without entries no run is made.

#include "app/converters/Einzieher.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace {

TEST(Einzieher, EntriesOfOneItemAreSummedAndOnlyDirectDebitCustomersAreCollected)
{
    TVtlImpEinzieherMgr m;
    m.Kundenliste().insert(QStringLiteral("200001"));
    const TDateTime tag = TDateTime::FromDate(QDate(2026, 3, 5));
    m.AddEinzieher(QStringLiteral("200001"), QStringLiteral("R1"), tag, Currency(1), QStringLiteral("erste"));
    m.AddEinzieher(QStringLiteral("200001"), QStringLiteral("R1"), tag, Currency(1), QStringLiteral("zweite"));
    // Another date, another number, another account: entries of their own or none.
    m.AddEinzieher(QStringLiteral("200001"), QStringLiteral("R1"), TDateTime::FromDate(QDate(2026, 3, 6)), Currency(1), QString());
    m.AddEinzieher(QStringLiteral("200001"), QStringLiteral("R2"), tag, -Currency(5), QStringLiteral("Gutschrift"));
    m.AddEinzieher(QStringLiteral("200002"), QStringLiteral("R1"), tag, Currency(1), QStringLiteral("kein Einzieher"));
    m.AddEinzieher(QStringLiteral("4000"), QStringLiteral("R1"), tag, Currency(1), QString());
    const auto& e = m.EinzieherListe().Eintraege();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Ktonr(), QStringLiteral("200001"));
    EXPECT_EQ(e[0].OPNummer(), QStringLiteral("R1"));
    EXPECT_EQ(e[0].OPDatum(), tag);
    EXPECT_EQ(e[0].Betrag(), Currency(2));
    EXPECT_EQ(e[0].Info(), QStringLiteral("erste\r\nzweite"));
    EXPECT_EQ(e[1].Betrag(), Currency(1));
    EXPECT_EQ(e[2].OPNummer(), QStringLiteral("R2"));
    EXPECT_EQ(e[2].Betrag(), -Currency(5));
    EXPECT_TRUE(e[0].Exists(QStringLiteral("200001"), QStringLiteral("R1"), tag));
    EXPECT_FALSE(e[0].Exists(QStringLiteral("200001"), QStringLiteral("R1 "), tag));
}

TEST(Einzieher, WithoutEntriesNothingIsMadeAndNoClientIsAsked)
{
    TVtlImpEinzieherMgr m;
    m.SetHB_Code(99);
    const TEinzieherErgebnis r = m.EinzieherAnlegen();
    EXPECT_EQ(r.einzugsLauf, 0);
    EXPECT_EQ(r.auszahlungsLauf, 0);
    EXPECT_TRUE(r.ausgelassen.isEmpty());
}

} // namespace
