// The payment analysis' options: their check, the runs of days a date falls into around the base
// date, the runs' labels and the due date of an open item by its account kind's rule.

#include "app/balancecache/lists/Zahlungsanalyse.h"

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
