// The payment analysis' options: their check, the runs of days a date falls into around the base
// date, the runs' labels and the due date of an open item by its account kind's rule.

#include "app/balancecache/lists/Zahlungsanalyse.h"
#include "app/balancecache/lists/tests/ZahlungsanalyseFixture.h"

#include "base/values/Validators.h"

#include <gtest/gtest.h>

namespace {
TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }
} // namespace

TEST(Zahlungsanalyse, DatesFallIntoRunsOfDaysAroundTheBaseDate)
{
    TZahlungsanalyseStatic z;
    z.BasisDatum = tag(2024, 6, 1);
    struct Fall {
        int summe, darueber, darunter, tage, bucket;
    } const faelle[] = {
        // Runs of 7 days: 1 to 7 and 8 to 14 in the future, -6 to 0 and -13 to -7 in the past.
        {7, 99999, 99999, 1, 7},    {7, 99999, 99999, 7, 7},    {7, 99999, 99999, 8, 14},  {7, 99999, 99999, 14, 14},
        {7, 99999, 99999, 0, -7},   {7, 99999, 99999, -6, -7},  {7, 99999, 99999, -7, -14}, {7, 99999, 99999, -13, -14},
        // Every day its own run; later and earlier days go into the bounding runs.
        {1, 99999, 99999, 5, 5},    {1, 99999, 99999, -5, -5},  {1, 30, 99999, 45, 30},     {1, 99999, 10, -40, -10},
        {7, 20, 99999, 400, 21},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.summe << " " << f.tage);
        z.SummeUeberTage = f.summe;
        z.MaxDarueber = f.darueber;
        z.MaxDarunter = f.darunter;
        EXPECT_EQ(z.RelTage(TDateTime(z.BasisDatum.Value() + f.tage)), f.bucket);
    }
}

TEST(Zahlungsanalyse, TheRunsLabelCountsFromTheDayAfterItsBucket)
{
    TZahlungsanalyseStatic z;
    z.SummeUeberTage = 7;
    z.MaxDarueber = 21;
    z.MaxDarunter = 14;
    EXPECT_EQ(z.VonBisText(7), QStringLiteral("8 -> 14"));
    EXPECT_EQ(z.VonBisText(14), QStringLiteral("15->")) << "the last run is open to the future";
    // The label left empty: ((-MaxDarunter - 1) div runs) x runs.
    EXPECT_EQ(z.VonBisText(-14), QString());
    EXPECT_EQ(z.VonBisText(-21), QStringLiteral("-20 -> -14"));
    z.SummeUeberTage = 1;
    EXPECT_EQ(z.VonBisText(5), QStringLiteral("6"));
    EXPECT_EQ(z.VonBisText(-15), QString());
    EXPECT_EQ(z.VonBisText(-14), QStringLiteral("-13"));
}

TEST(Zahlungsanalyse, TheCheckRefusesBadRunsAndBoundsAndOrdersTheDateRange)
{
    struct Fall {
        int summe, darunter, darueber;
        const char* meldung;
    } const faelle[] = {
        {0, -1, -1, "Summe über x Tage muss größer 0 sein!"},
        {1, -1, -1, "Untere Grenze muss größer 0 sein!"},
        {1, 0, -1, "Obere Grenze muss größer 0 sein!"},
    };
    for (const Fall& f : faelle) {
        TZahlungsanalyseStatic z;
        z.SummeUeberTage = f.summe;
        z.MaxDarunter = f.darunter;
        z.MaxDarueber = f.darueber;
        try {
            z.DatePruefen();
            ADD_FAILURE() << f.meldung;
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
    TZahlungsanalyseStatic z;
    z.OPDatum_Von = tag(2024, 12, 31);
    z.OPDatum_Bis = tag(2024, 1, 1);
    z.DatePruefen();
    EXPECT_EQ(z.OPDatum_Von, tag(2024, 1, 1));
    EXPECT_EQ(z.OPDatum_Bis, tag(2024, 12, 31));
    TZahlungsanalyseStatic offen;
    offen.OPDatum_Von = offen.OPDatum_Bis = TDateTime(NullDateTime);
    offen.DatePruefen();
    EXPECT_EQ(offen.OPDatum_Von, tag(100, 1, 1));
    EXPECT_EQ(offen.OPDatum_Bis, tag(9999, 12, 31));
}

TEST(Zahlungsanalyse, TheDueDateFollowsTheRuleOfTheAccountKind)
{
    TZahlungsanalyseStatic z;
    const TZahlungsanalyseStatic::TOPTermine op {tag(2024, 3, 1), tag(2024, 3, 5), 30, 8, 14};
    const TZahlungsanalyseStatic::TOPTermine ohne2 {tag(2024, 3, 1), tag(2024, 3, 5), 30, 8, 0};
    const TZahlungsanalyseStatic::TOPTermine ohneSkonto {tag(2024, 3, 1), tag(2024, 3, 5), 30, 0, 0};
    struct Fall {
        int regel;
        const TZahlungsanalyseStatic::TOPTermine* op;
        TDateTime faellig;
        TZAFaelligkeitsArt art;
    } const faelle[] = {
        {0, &op, tag(2024, 4, 4), zfaNetto},          {1, &op, tag(2024, 3, 13), zfaSkonto1},
        {1, &ohneSkonto, tag(2024, 4, 4), zfaNetto},  {2, &op, tag(2024, 3, 19), zfaSkonto2},
        {2, &ohne2, tag(2024, 3, 13), zfaSkonto1},    {2, &ohneSkonto, tag(2024, 4, 4), zfaNetto},
        {3, &op, tag(2024, 3, 1), zfaNetto},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.regel);
        // Vendors keep their own rule while the customers' changes.
        z.SMitSkonto(0, f.regel);
        z.SMitSkonto(1, 3);
        TZAFaelligkeitsArt art = zfaSkonto2;
        EXPECT_EQ(z.Faelligkeit(0, *f.op, art), f.faellig);
        EXPECT_EQ(art, f.art);
        EXPECT_EQ(z.Faelligkeit(1, *f.op, art), f.op->opDatum);
        EXPECT_EQ(z.FaelligkeitsArt_Kunden(), f.regel);
    }
    EXPECT_THROW(z.SMitSkonto(0, 4), ERangeError);
}

// ---------------------------------------------------------------- the forecast over open items


TEST_F(ZahlungsanalyseVorschau, OpenItemsFallIntoTheRunsOfTheirDueDatesWithTheDiscountStillToTake)
{
    const int32_t r1 = posten("R1", 30, 10, "2");
    const int32_t r2 = posten("R2", 14, 0, "0", 2);
    struct Lauf {
        int32_t tage;
        const char* betrag;
        const char* skonto;
        std::vector<int32_t> posten;
    };
    struct Fall {
        int regel;
        std::vector<Lauf> laeufe;
    } const faelle[] = {
        // Net: 31 March is day 30 (run 35), 15 March day 14 (run 14).
        {0, {{14, "120", "0", {r2}}, {35, "120", "0", {r1}}}},
        // Discount 1: the first item is due on 11 March less its 2 %; the second has no discount days.
        {1, {{14, "237.60", "2.40", {r1, r2}}}},
        // The item's date: both due on 1 March, day 0 (run -7).
        {3, {{-7, "240", "0", {r1, r2}}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.regel);
        TZahlungsanalyseStatic z = vorschau(f.regel);
        z.BerechneListe();
        ASSERT_EQ(z.KontoListe().size(), 1u);
        const TZahlungsanalyseKonto& k = z.KontoListe()[0];
        EXPECT_EQ(k.Konto_ID, kundeKto);
        EXPECT_EQ(k.Anzahl_OP, 2);
        ASSERT_EQ(k.SummenListe.size(), f.laeufe.size());
        Currency summe;
        for (size_t i = 0; i < f.laeufe.size(); ++i) {
            const TZahlungsanalyseItem& l = k.SummenListe[i];
            EXPECT_EQ(l.RelTage, f.laeufe[i].tage);
            EXPECT_EQ(l.Betrag, C(f.laeufe[i].betrag));
            EXPECT_EQ(l.Skonto, C(f.laeufe[i].skonto));
            std::vector<int32_t> ids;
            for (const auto& e : l.OPListe)
                ids.push_back(e.OPHeader_ID);
            std::sort(ids.begin(), ids.end());
            std::vector<int32_t> erwartet = f.laeufe[i].posten;
            std::sort(erwartet.begin(), erwartet.end());
            EXPECT_EQ(ids, erwartet);
            summe += l.Betrag;
        }
        EXPECT_EQ(k.Betrag, summe);
        // The second item's dunning level 2 holds its amount.
        EXPECT_EQ(k.LBetragMahnstufe(2), C("120"));
        EXPECT_EQ(k.LBetragMahnstufe(1), Currency());
        EXPECT_EQ(k.LBetragMahnsperre(msAllgSperre), Currency());
        EXPECT_EQ(k.SummeInland(false, datum(2024, 3, 21), datum(2024, 3, 2), z), k.SummenListe.front().RelTage == 14 ? k.SummenListe.front().Betrag : Currency());
    }
}

TEST_F(ZahlungsanalyseVorschau, BlockedItemsCountForTheirBlockAndWhatTheForecastDoesNotCoverIsNotAvailableYet)
{
    const int32_t r1 = posten("R1", 30, 0, "0");
    // A blocked item counts for its block, not its level.
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, r1));
        o.SMahnsperre_Nr(msRechtsanwalt);
        o.fMahnstufe = 3;
        gebucht([&] { o.GetPB()->Update(); });
    }
    TZahlungsanalyseStatic g = vorschau(0);
    g.BerechneListe();
    ASSERT_EQ(g.KontoListe().size(), 1u);
    EXPECT_EQ(g.KontoListe()[0].LBetragMahnsperre(msRechtsanwalt), C("120"));
    EXPECT_EQ(g.KontoListe()[0].LBetragMahnstufe(3), Currency());
    EXPECT_THROW(g.KontoListe()[0].LBetragMahnstufe(10), ERangeError);
    // Vendors without items give no account.
    TZahlungsanalyseStatic l = vorschau(0);
    l.FuerKunden = false;
    l.BerechneListe();
    EXPECT_TRUE(l.KontoListe().empty());
    const auto meldung = [](TZahlungsanalyseStatic z) {
        try {
            z.BerechneListe();
        } catch (const EValidationViolation& e) {
            return e.Message();
        }
        return QString();
    };
    TZahlungsanalyseStatic a = vorschau(0);
    a.Zahlungsanalyse = zaAnalyse;
    EXPECT_EQ(meldung(a), QStringLiteral("Die Analyse des Zahlungsverhaltens der Zahlungsanalyse ist noch nicht verfügbar."));
    TZahlungsanalyseStatic s = vorschau(0);
    s.NachKonten = false;
    EXPECT_EQ(meldung(s), QStringLiteral("Die Summe je Kontoart der Zahlungsanalyse ist noch nicht verfügbar."));
    TZahlungsanalyseStatic t = vorschau(0);
    t.OPStichtag = datum(2024, 3, 31);
    EXPECT_EQ(meldung(t), QStringLiteral("Der Stichtag der Zahlungsanalyse ist noch nicht verfügbar."));
    EXPECT_FALSE(SnapshotActive());
}
