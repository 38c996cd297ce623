// The cost export's own rules: a voucher part's entries balanced onto the personal entry (or
// the first), a cost group's rounding difference taken by its last entry, the sum that counts a
// group once by its total, and the texts: the invoice file's name, the quoted booking text, the
// amounts in every locale.

#include "app/yearexport/KostenExport.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace {

Currency c(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

TExportInfo eintrag(const char* betrag, int32_t gruppe = 0, const char* summe = "0")
{
    TExportInfo e;
    e.Betrag = c(betrag);
    e.KoreCheckID = gruppe;
    e.KoreSumme = c(summe);
    return e;
}

} // namespace

TEST(KostenExportAusgleich, AVouchersEntriesAddUpToZeroAndEachCostGroupToItsTotal)
{
    const struct {
        const char* fall;
        std::vector<TExportInfo> liste;
        int personIndex;
        std::vector<const char*> erwartet;
    } faelle[] = {
        // a customer invoice of 1 237,50 gross on revenue 1 031,25: the customer (index 0) takes the net
        {"invoice", {eintrag("1237.5"), eintrag("-1031.25")}, 0, {"1031.25", "-1031.25"}},
        // the index lost (-1): the first entry takes the difference
        {"no personal entry", {eintrag("50"), eintrag("-60")}, -1, {"60", "-60"}},
        // thirds of 100,00 on three cost centres miss the group's total by a cent: the last takes it
        {"cost group thirds",
         {eintrag("33.33", 7, "100"), eintrag("33.33", 7, "100"), eintrag("33.33", 7, "100"), eintrag("-100")},
         3,
         {"33.33", "33.33", "33.34", "-100"}},
        // the difference onto a cost group raises its total, its last entry carries it
        {"difference onto a cost group",
         {eintrag("40", 3, "50"), eintrag("10", 3, "50"), eintrag("-60")},
         -1,
         {"40", "20", "-60"}},
        // two groups: each balanced on its own, the personal entry between them takes the rest
        {"two groups and a person",
         {eintrag("0.01", 1, "0.02"), eintrag("0.02", 1, "0.02"), eintrag("-1.00"), eintrag("0.33", 2, "1")},
         2,
         {"0.01", "0.01", "-1.02", "1"}},
    };
    for (auto f : faelle) {
        SCOPED_TRACE(f.fall);
        TKostenExport::Ausgleichen(f.liste, f.personIndex);
        ASSERT_EQ(f.liste.size(), f.erwartet.size());
        Currency summe;
        for (size_t i = 0; i < f.liste.size(); ++i) {
            EXPECT_EQ(f.liste[i].Betrag, c(f.erwartet[i])) << i;
            summe += f.liste[i].Betrag;
        }
        EXPECT_EQ(summe, Currency()) << "the entries add up to zero";
    }
}

// The layout before 2009 splits a counter line over its cost movements; +x and -x give no
// proportion and share equally instead of dividing by zero.
TEST(KostenExportAusgleich, ACounterLineSharesItsNetAndVatOverItsCostMovements)
{
    const struct {
        const char* fall;
        const char *netto, *mwst;
        std::vector<Currency> anteile;
        std::vector<std::pair<const char*, const char*>> erwartet;
    } faelle[] = {
        {"thirds", "100", "20", {c("1"), c("1"), c("1")}, {{"33.33", "6.67"}, {"33.33", "6.67"}, {"33.34", "6.66"}}},
        {"one", "50", "10", {c("7")}, {{"50", "10"}}},
        {"cancelling amounts", "10", "2", {c("25"), c("-25")}, {{"5", "1"}, {"5", "1"}}},
        {"a negative payment", "-1212.75", "0", {c("60"), c("40")}, {{"-727.65", "0"}, {"-485.1", "0"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const auto teile = TKostenExport::AufKosten(c(f.netto), c(f.mwst), f.anteile);
        ASSERT_EQ(teile.size(), f.erwartet.size());
        Currency n, t;
        for (size_t i = 0; i < teile.size(); ++i) {
            EXPECT_EQ(teile[i].first, c(f.erwartet[i].first)) << i;
            EXPECT_EQ(teile[i].second, c(f.erwartet[i].second)) << i;
            n += teile[i].first;
            t += teile[i].second;
        }
        EXPECT_EQ(n, c(f.netto));
        EXPECT_EQ(t, c(f.mwst));
    }
}

TEST(KostenExportAusgleich, TheSumCountsAGroupOnceByItsTotal)
{
    EXPECT_EQ(TKostenExport::Summe({eintrag("1"), eintrag("5", 4, "12"), eintrag("6", 4, "12"), eintrag("-3")}), c("10"));
    EXPECT_EQ(TKostenExport::Summe({}), Currency());
}

TEST(KostenExportAusgleich, TheTextsOfTheFile)
{
    EXPECT_EQ(TKostenExport::RechnungsDatei(QStringLiteral("/x/export.txt")), QStringLiteral("/x/export_AR.txt"));
    EXPECT_EQ(TKostenExport::RechnungsDatei(QStringLiteral("/x.y/export")), QStringLiteral("/x.y/export_AR"));
    EXPECT_EQ(TKostenExport::TextSpalte(QStringLiteral("Toner \"XL\"\r\nzweite\tZeile\n")), QStringLiteral("\"Toner \"\"XL\"\", zweite Zeile \""));
    for (const char* locale : {"C", "de_AT", "en_US"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(TKostenExport::BetragText(c("1010.63")), QStringLiteral("1010,63"));
        EXPECT_EQ(TKostenExport::BetragText(c("-100")), QStringLiteral("-100"));
        EXPECT_EQ(TKostenExport::BetragText(c("88.5")), QStringLiteral("88,5"));
        EXPECT_EQ(TKostenExport::BetragText(Currency()), QStringLiteral("0"));
        EXPECT_EQ(TKostenExport::BetragGruppiert(c("1234567.895")), QStringLiteral("1.234.567,90")) << "half a cent away from zero";
        EXPECT_EQ(TKostenExport::BetragGruppiert(c("-0.005")), QStringLiteral("-0,01"));
        EXPECT_EQ(TKostenExport::BetragGruppiert(c("100")), QStringLiteral("100,00"));
        EXPECT_EQ(TKostenExport::ZeitText(TDateTime(46390.5)), QStringLiteral("46390,5"));
        EXPECT_EQ(TKostenExport::BetragFest(c("-1010.625")), QStringLiteral("-1010,63"));
        EXPECT_EQ(TKostenExport::BetragFest(c("1234567.8")), QStringLiteral("1234567,80"));
    }
    QLocale::setDefault(QLocale::system());
}
