// The NTCS export's lines grouped into vouchers without a client (account kinds given by the
// test): a voucher's counter line gives the other lines their counter account and is not
// written, lines of other dates never join, a voucher without a counter line books against the
// transit account, lines with both accounts stay as they are, and the voucher numbers run on.

#include "app/converters/BmdNtcsKonverter.h"

#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QHash>

#include <gtest/gtest.h>

namespace bmdntcsbelege {

using O = TVtlBewgegenbuchkz;
using S = TVtlBewHauptKontoArt;

// One line as the reading makes it: the main account on its side, the counter account on the
// other, BMD's signed amount as gross (positive on its own side).
struct TZ {
    const char *haupt, *gegen;
    S seite;
    O kz;
    const char* betrag;
    const char* art = "AR";
    const char* nr = "1";
    int tag = 1;
    const char* text = "";
    const char* satz = "0";
};

std::unique_ptr<TVtlBewImpLineExt> zeile(const TZ& z)
{
    auto l = std::make_unique<TVtlBewImpLineExt>();
    l->HauptKontoArt = z.seite;
    l->gegenbuchkz = z.kz;
    const bool soll = z.seite == S::obhkSoll;
    l->Set(QStringLiteral("Soll_Konto"), QString::fromLatin1(soll ? z.haupt : z.gegen));
    l->Set(QStringLiteral("Haben_Konto"), QString::fromLatin1(soll ? z.gegen : z.haupt));
    l->Set(QStringLiteral("Belegart"), QString::fromLatin1(z.art));
    l->Set(QStringLiteral("Belegnummer"), QString::fromLatin1(z.nr));
    l->SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(QDate(2026, 3, z.tag)));
    l->SetBetrag(QStringLiteral("Brutto"), Currency::FromString(QString::fromLatin1(z.betrag)));
    l->SetMwstProzent(Currency::FromString(QString::fromLatin1(z.satz)));
    l->Set(QStringLiteral("Buchungstext"), QString::fromUtf8(z.text));
    return l;
}

struct TErgebnis {
    QString soll, haben;
    int lfnd;
    QString text;
};

std::vector<TErgebnis> gruppieren(const std::vector<TZ>& zeilen, const QHash<QString, int>& arten = {})
{
    TVtlBewImpLineExtList lst;
    for (const TZ& z : zeilen)
        lst.push_back(zeile(z));
    BmdNtcs::BelegeZusammenfassen(lst, [&](const QString& k) { return arten.value(k, 1); });
    std::vector<TErgebnis> r;
    for (const auto& l : lst)
        r.push_back({l->Get(QStringLiteral("Soll_Konto")), l->Get(QStringLiteral("Haben_Konto")), int(l->GetInt(QStringLiteral("Lfnd_Nr"))),
                     l->Get(QStringLiteral("Buchungstext"))});
    return r;
}

TEST(BmdNtcsBelege, TheCounterLineGivesTheOtherLineItsCounterAccountAndIsNotWritten)
{
    const auto r = gruppieren({{"4000", "2000", S::obhkSoll, O::obgkzNurHauptkonto, "100", "AR", "7", 1, "Erlös"},
                               {"2000", "4000", S::obhkHaben, O::obgkzNurHauptkonto, "100", "AR", "7", 1, "Kunde"}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].soll, QStringLiteral("4000"));
    EXPECT_EQ(r[0].haben, QStringLiteral("2000"));
    EXPECT_EQ(r[0].lfnd, 1);
    EXPECT_EQ(r[0].text, QStringLiteral("Erlös ~ Kunde"));
}

TEST(BmdNtcsBelege, ASplitReceiptsBankLineIsTheCounterOfEverySplitLine)
{
    // The bank's credit of 150 and two expenses that name the bank; the expense text that
    // already holds the bank's text stays as it is.
    const auto r = gruppieren({{"2800", "", S::obhkHaben, O::obgkzNurHauptkonto, "150", "BA", "3", 2, "Bank"},
                               {"5000", "2800", S::obhkSoll, O::obgkzNurHauptkonto, "100", "BA", "3", 2, "Miete"},
                               {"5100", "2800", S::obhkSoll, O::obgkzNurHauptkonto, "50", "BA", "3", 2, "Bank Spesen"}});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].soll, QStringLiteral("5000"));
    EXPECT_EQ(r[0].haben, QStringLiteral("2800"));
    EXPECT_EQ(r[0].text, QStringLiteral("Bank ~ Miete"));
    EXPECT_EQ(r[1].soll, QStringLiteral("5100"));
    EXPECT_EQ(r[1].haben, QStringLiteral("2800"));
    EXPECT_EQ(r[1].text, QStringLiteral("Bank Spesen"));
    EXPECT_EQ(r[0].lfnd, 1);
    EXPECT_EQ(r[1].lfnd, 1);
}

TEST(BmdNtcsBelege, ALineOnAnAccountWithVatEntriesAloneGetsAMirroredCopyAsItsCounterLine)
{
    // The copy's main account is the VAT account (kind 3), its counter the line's own account:
    // the line itself is the counter line, so the copy books the amount once, 4000 against 3500.
    const auto r = gruppieren({{"4000", "3500", S::obhkSoll, O::obgkzNurHauptkonto, "20", "UM", "9", 4, "Steuer"}}, {{QStringLiteral("3500"), 3}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].soll, QStringLiteral("4000"));
    EXPECT_EQ(r[0].haben, QStringLiteral("3500"));
    EXPECT_EQ(r[0].lfnd, 1);
}

TEST(BmdNtcsBelege, VouchersWithoutACounterLineBookAgainstTheTransitAccount)
{
    struct TFall {
        const char* name;
        std::vector<TZ> zeilen;
        std::vector<std::pair<const char*, const char*>> erwartet;
    };
    const std::vector<TFall> faelle = {
        {"three lines, none the counter of both others",
         {{"4000", "2000", S::obhkSoll, O::obgkzNurHauptkonto, "100"},
          {"5000", "2000", S::obhkSoll, O::obgkzNurHauptkonto, "50"},
          {"2800", "4000", S::obhkHaben, O::obgkzNurHauptkonto, "150"}},
         {{"4000", "9999"}, {"5000", "9999"}, {"9999", "2800"}}},
        {"opening balances against 9800",
         {{"2000", "", S::obhkSoll, O::obgkzNurHauptkonto, "80", "EB"}, {"3300", "", S::obhkHaben, O::obgkzNurHauptkonto, "80", "EB"}},
         {{"2000", "9800"}, {"9800", "3300"}}},
        // A single line would be its own counter line and vanish: it is booked against 9999.
        {"a single line", {{"4000", "2000", S::obhkSoll, O::obgkzNurHauptkonto, "10"}}, {{"4000", "9999"}}},
    };
    for (const TFall& f : faelle) {
        const auto r = gruppieren(f.zeilen);
        ASSERT_EQ(r.size(), f.erwartet.size()) << f.name;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].soll, QLatin1String(f.erwartet[i].first)) << f.name << " line " << i;
            EXPECT_EQ(r[i].haben, QLatin1String(f.erwartet[i].second)) << f.name << " line " << i;
            EXPECT_EQ(r[i].lfnd, 1) << f.name;
        }
    }
}

TEST(BmdNtcsBelege, LinesOfOtherDatesNeverJoinAndVoucherNumbersRunOn)
{
    // The same number on two days: two vouchers, each without a partner, so against 9999; the
    // lines with both accounts keep them and get the number of their group.
    const auto r = gruppieren({{"4000", "2000", S::obhkSoll, O::obgkzNurHauptkonto, "100", "AR", "5", 1},
                               {"2000", "4000", S::obhkHaben, O::obgkzNurHauptkonto, "100", "AR", "5", 2},
                               {"2800", "2000", S::obhkSoll, O::obgkzBeide, "30", "BA", "6", 2},
                               {"2000", "2800", S::obhkHaben, O::obgkzBeide, "30", "BA", "6", 2}});
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].soll, QStringLiteral("4000"));
    EXPECT_EQ(r[0].haben, QStringLiteral("9999"));
    EXPECT_EQ(r[0].lfnd, 1);
    EXPECT_EQ(r[1].soll, QStringLiteral("9999"));
    EXPECT_EQ(r[1].haben, QStringLiteral("2000"));
    EXPECT_EQ(r[1].lfnd, 2);
    EXPECT_EQ(r[2].soll, QStringLiteral("2800"));
    EXPECT_EQ(r[2].haben, QStringLiteral("2000"));
    EXPECT_EQ(r[3].soll, QStringLiteral("2800"));
    EXPECT_EQ(r[3].haben, QStringLiteral("2000"));
    EXPECT_EQ(r[2].lfnd, 3);
    EXPECT_EQ(r[3].lfnd, 3);
}

TEST(BmdNtcsBelege, InterleavedVouchersOfOneDayFindTheirOwnLines)
{
    // Two invoices written line by line in turn; the second with its tax on the VAT account.
    const auto r = gruppieren({{"20001", "4000", S::obhkSoll, O::obgkzNurHauptkonto, "120", "AR", "1", 3, "Alpha"},
                               {"20002", "4010", S::obhkSoll, O::obgkzNurHauptkonto, "60", "AR", "2", 3, "Beta"},
                               {"4000", "20001", S::obhkHaben, O::obgkzNurHauptkonto, "120", "AR", "1", 3, "Alpha"},
                               {"4010", "20002", S::obhkHaben, O::obgkzNurHauptkonto, "50", "AR", "2", 3, "Beta"},
                               {"3500", "20002", S::obhkHaben, O::obgkzNurHauptkonto, "10", "AR", "2", 3, "USt"}});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].soll, QStringLiteral("20001"));
    EXPECT_EQ(r[0].haben, QStringLiteral("4000"));
    EXPECT_EQ(r[0].lfnd, 1);
    EXPECT_EQ(r[0].text, QStringLiteral("Alpha"));
    EXPECT_EQ(r[1].soll, QStringLiteral("20002"));
    EXPECT_EQ(r[1].haben, QStringLiteral("4010"));
    EXPECT_EQ(r[1].lfnd, 2);
    EXPECT_EQ(r[2].soll, QStringLiteral("20002"));
    EXPECT_EQ(r[2].haben, QStringLiteral("3500"));
    EXPECT_EQ(r[2].lfnd, 2);
    EXPECT_EQ(r[2].text, QStringLiteral("Beta ~ USt"));
}

TEST(BmdNtcsBelege, TheAmountAndTheKeysFollowTheMainAccountsSide)
{
    TZ z {"2000", "4000", S::obhkHaben, O::obgkzNurHauptkonto, "120", "AR", "17", 9};
    auto l = zeile(z);
    l->SetBetrag(QStringLiteral("Mwst"), Currency(20));
    EXPECT_EQ(l->Betrag(), Currency(-120));
    l->mitGegenMwst = true;
    EXPECT_EQ(l->Betrag(), Currency(-100)) << "the tax belongs to the other side";
    EXPECT_EQ(l->SplittKennung(true), QStringLiteral("AR#17#20260309#-O"));
    EXPECT_EQ(l->SplittKennung(false), QStringLiteral("AR#17#20260309#2000-O"));
    l->gegenbuchkz = O::obgkzBeide;
    EXPECT_EQ(l->Betrag(), Currency());
    EXPECT_EQ(l->SplittKennung(true), QStringLiteral("AR#17#20260309#4000-A"));
    l->Set(QStringLiteral("Belegart"), QStringLiteral("E@"));
    EXPECT_EQ(l->SplittKennung(false), QStringLiteral("EB#1#20260309#2000-A"));
}

} // namespace bmdntcsbelege
