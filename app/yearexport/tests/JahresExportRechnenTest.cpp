// The year exports' pure rules: the tax-code table of BMD and RZL (the rows the lookup finds for
// the VAT cases an Austrian client books, the delivery letters that tell triangular trade and EU
// services apart, the rows that share their key with an earlier row and so can never be found),
// the amount text both targets read in every locale, the line writer's column rule, and the Brax
// split over cost shares.

#include "app/yearexport/BilanzExport.h"
#include "app/yearexport/Steuercodes.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

int zeileVon(const TSteuercodeZeile* z)
{
    return z ? int(z - Steuercodes::Tabelle().data()) + 1 : 0;
}

} // namespace

TEST(Steuercodes, TheLookupTakesTheFirstRowOfTheMovementsKey)
{
    const struct {
        int uva;
        TMwstart art;
        bool nichtAbzug;
        char16_t buchstabe;
        int zeile, bmd, rzl, sonder, prozent;
    } faelle[] = {
        {1, maUmsatzsteuer, false, u'W', 1, 1, 2, 0, -1},
        {1, maVorsteuer, false, u'W', 2, 2, 1, 0, -1},
        {50, maUmsatzsteuer, false, u'D', 6, 6, 2, 3, 2},
        {50, maUmsatzsteuer, false, u'R', 67, 77, 2, 0, 3},
        {10, maVorsteuer, true, u'W', 8, 8, 3, 4, -1},
        {10, maVorsteuer, false, u'W', 9, 9, 3, 0, -1},
        {5, maVorsteuer, false, u'W', 34, 34, 4, 0, 5},
        {0, maKeine, false, u'W', 39, 41, 0, 0, -1},
        {15, maVorsteuer, false, u'R', 20, 19, 1, 5, -1},
        {99, maUmsatzsteuer, false, u'W', 57, 64, 2, 0, -1},
    };
    for (const auto& f : faelle) {
        const TSteuercodeZeile* z = Steuercodes::Suchen(f.uva, f.art, f.nichtAbzug, QChar(f.buchstabe));
        ASSERT_NE(z, nullptr) << f.uva;
        EXPECT_EQ(zeileVon(z), f.zeile) << f.uva;
        EXPECT_EQ(z->bmdCode, f.bmd) << f.uva;
        EXPECT_EQ(z->rzlCode, f.rzl) << f.uva;
        EXPECT_EQ(z->rzlSonder, f.sonder) << f.uva;
        EXPECT_EQ(z->rzlProzent, f.prozent) << f.uva;
    }
    // Line 50 of output tax needs a letter: a delivery of goods finds no row.
    EXPECT_EQ(Steuercodes::Suchen(50, maUmsatzsteuer, false, u'W'), nullptr);
    EXPECT_EQ(Steuercodes::Suchen(42, maVorsteuer, false, u'W'), nullptr);
}

TEST(Steuercodes, TheLettersComeFromTheCustomersDeliveryKind)
{
    EXPECT_EQ(Steuercodes::Lieferbuchstabe(lkDreiecksgeschaeft), QChar(u'D'));
    EXPECT_EQ(Steuercodes::Lieferbuchstabe(lkReverseCharge), QChar(u'R'));
    for (TKUUIDLieferart a : {lkOhne, lkWarenlieferung, lkBauleistung, lkSchrott, lkSteuerfreie})
        EXPECT_EQ(Steuercodes::Lieferbuchstabe(a), QChar(u'W')) << int(a);
}

// Rows whose key an earlier row already has (an empty letter fits every letter) are never the
// answer; computed here from the table's keys, compared with the rows the table is known to
// shadow, and each one's key checked to land on an earlier row.
TEST(Steuercodes, RowsSharingAnEarlierRowsKeyAreNeverFound)
{
    const auto tabelle = Steuercodes::Tabelle();
    ASSERT_EQ(tabelle.size(), 81u);
    std::set<int> verdeckt;
    for (size_t i = 0; i < tabelle.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const TSteuercodeZeile &a = tabelle[j], &b = tabelle[i];
            if (a.uvaCode == b.uvaCode && a.mwstArt == b.mwstArt && a.nichtVstAbzug == b.nichtVstAbzug && (a.buchstabe == 0 || a.buchstabe == b.buchstabe))
                verdeckt.insert(int(i) + 1);
        }
    const std::set<int> bekannt = {21, 44, 45, 46, 47, 48, 49, 58, 59, 60, 61, 62, 63, 64, 65, 66, 68, 69, 71, 72, 81};
    EXPECT_EQ(verdeckt, bekannt);
    for (const int n : verdeckt) {
        const TSteuercodeZeile& z = tabelle[size_t(n) - 1];
        const QChar b = z.buchstabe ? QChar(QLatin1Char(z.buchstabe)) : QChar(u'W');
        EXPECT_LT(zeileVon(Steuercodes::Suchen(z.uvaCode, z.mwstArt, z.nichtVstAbzug, b)), n) << n;
    }
}

TEST(JahresExportBetrag, AmountsHaveTwoDecimalsAndACommaInEveryLocale)
{
    const QLocale vorher;
    for (const char* locale : {"C", "de_AT", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const std::tuple<const char*, const char*> faelle[] = {
            {"0", "0,00"}, {"1234.5", "1234,50"}, {"-0.004", "0,00"}, {"0.005", "0,01"}, {"-0.005", "-0,01"},
            {"-1234567.891", "-1234567,89"}, {"922337203685477.5807", "922337203685477,58"},
        };
        for (const auto& [betrag, text] : faelle)
            EXPECT_EQ(TBilanzExport::BetragText(Currency::FromString(QString::fromLatin1(betrag))), QString::fromLatin1(text)) << betrag << " " << locale;
    }
    QLocale::setDefault(vorher);
}

// The Brax journal splits a movement over its cost movements: net and VAT by the shares, each to
// the cent, the last line taking what is left, so the lines add up to the movement.
TEST(BraxAufteilung, NetAndVatFollowTheCostSharesAndAddUpToTheMovement)
{
    const auto c = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
    const struct {
        const char *netto, *mwst;
        std::vector<const char*> anteile;
        std::vector<std::pair<const char*, const char*>> erwartet;
    } faelle[] = {
        {"100", "20", {"30", "30", "40"}, {{"30", "6"}, {"30", "6"}, {"40", "8"}}},
        {"100", "20", {"1", "1", "1"}, {{"33.33", "6.67"}, {"33.33", "6.67"}, {"33.34", "6.66"}}},
        {"-100", "-20", {"-1", "-1", "-1"}, {{"-33.33", "-6.67"}, {"-33.33", "-6.67"}, {"-33.34", "-6.66"}}},
        {"0.05", "0.01", {"1", "1"}, {{"0.03", "0.01"}, {"0.02", "0"}}},
        {"250", "0", {"60", "-10"}, {{"300", "0"}, {"-50", "0"}}},
    };
    for (const auto& f : faelle) {
        std::vector<Currency> anteile;
        for (const char* a : f.anteile)
            anteile.push_back(c(a));
        const auto teile = TBraxExport::Aufteilen(c(f.netto), c(f.mwst), anteile);
        ASSERT_EQ(teile.size(), f.erwartet.size()) << f.netto;
        Currency n, t;
        for (size_t i = 0; i < teile.size(); ++i) {
            EXPECT_EQ(teile[i].first, c(f.erwartet[i].first)) << f.netto << " " << i;
            EXPECT_EQ(teile[i].second, c(f.erwartet[i].second)) << f.netto << " " << i;
            n += teile[i].first;
            t += teile[i].second;
        }
        EXPECT_EQ(n, c(f.netto));
        EXPECT_EQ(t, c(f.mwst));
    }
}

TEST(JahresExportZeile, SeparatorsAndLineBreaksInsideAValueBecomeBlanksAndEmptyFieldsKeepTheirPlace)
{
    EXPECT_EQ(TBilanzExport::Feldzeile({QStringLiteral("0"), QStringLiteral("a;b"), QString(), QStringLiteral("x\r\ny\rz\nw")}, u';'),
              QStringLiteral("0;a b;;x y z w\r\n"));
    EXPECT_EQ(TBilanzExport::Feldzeile({QStringLiteral("a\tb"), QStringLiteral("c;d"), QString()}, u'\t'), QStringLiteral("a b\tc;d\t\r\n"));
    EXPECT_EQ(TBilanzExport::Feldzeile({QString(), QString()}, u';'), QStringLiteral(";\r\n")) << "an empty first value keeps its column";
    // a booking text never written reads as NULs; the line keeps its columns without them
    const QString nul(5, QChar(u'\0'));
    EXPECT_EQ(TBilanzExport::Feldzeile({QStringLiteral("0"), nul, QStringLiteral("a") + nul + QStringLiteral("b")}, u';'), QStringLiteral("0;;ab\r\n"));
}
