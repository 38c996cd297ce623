// The payment analysis' options: their check, the runs of days a date falls into around the base
// date, the runs' labels and the due date of an open item by its account kind's rule.

#include "app/balancecache/lists/Zahlungsanalyse.h"
#include "app/balancecache/lists/tests/ZahlungsanalyseFixture.h"

#include "app/balancecache/lists/tests/RatenPostenFixture.h"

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


// A run of days as a case expects it: its day, amount, discount and items.
struct ErwarteterLauf {
    int32_t tage;
    const char* betrag;
    const char* skonto;
    std::vector<int32_t> posten;
};

TEST_F(ZahlungsanalyseVorschau, OpenItemsFallIntoTheRunsOfTheirDueDatesWithTheDiscountStillToTake)
{
    const int32_t r1 = posten("R1", 30, 10, "2");
    const int32_t r2 = posten("R2", 14, 0, "0", 2);
    struct Fall {
        int regel;
        std::vector<ErwarteterLauf> laeufe;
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

TEST_F(ZahlungsanalyseVorschau, BlockedItemsCountForTheirBlockAndVendorsWithoutItemsGiveNoAccount)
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
    EXPECT_FALSE(SnapshotActive());
}

// The payment list: what a collection proposal would take on the base date, in the runs of the
// days it would take it, in the item's currency.
TEST_F(ZahlungsanalyseVorschau, ThePaymentListTakesWhatACollectionProposalWouldCollectOnTheBaseDate)
{
    const int32_t r1 = posten("R1", 30, 10, "2");
    const int32_t r2 = posten("R2", 14, 0, "0");
    struct Fall {
        int regel;
        TDateTime basis;
        std::vector<ErwarteterLauf> laeufe;
    } const faelle[] = {
        // Ten days in, the first item is collected with its 2 % on its last discount day (day 0,
        // run -7); the second is not due before 15 March.
        {1, datum(2024, 3, 11), {{-7, "117.60", "2.40", {r1}}}},
        // Without the discount rule it waits for its net day.
        {0, datum(2024, 3, 11), {}},
        // On 1 April both are due net: the second since 15 March (day -17, run -21), the first
        // since 31 March (day -1, run -7).
        {1, datum(2024, 4, 1), {{-21, "120", "0", {r2}}, {-7, "120", "0", {r1}}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.regel);
        SCOPED_TRACE(f.basis.ToDate().toString(Qt::ISODate).toStdString());
        TZahlungsanalyseStatic z = vorschau(f.regel);
        z.Zahlungsanalyse = zaListe;
        z.BasisDatum = f.basis;
        z.BerechneListe();
        if (f.laeufe.empty()) {
            EXPECT_TRUE(z.KontoListe().empty()) << "an account with nothing to collect is left out";
            continue;
        }
        ASSERT_EQ(z.KontoListe().size(), 1u);
        const TZahlungsanalyseKonto& k = z.KontoListe()[0];
        ASSERT_EQ(k.SummenListe.size(), f.laeufe.size());
        for (size_t i = 0; i < f.laeufe.size(); ++i) {
            const TZahlungsanalyseItem& l = k.SummenListe[i];
            EXPECT_EQ(l.Waehrung, QStringLiteral("EUR"));
            EXPECT_EQ(l.RelTage, f.laeufe[i].tage);
            EXPECT_EQ(l.Betrag, C(f.laeufe[i].betrag));
            EXPECT_EQ(l.Skonto, C(f.laeufe[i].skonto));
            ASSERT_EQ(l.OPListe.size(), f.laeufe[i].posten.size());
            for (size_t j = 0; j < l.OPListe.size(); ++j)
                EXPECT_EQ(l.OPListe[j].OPHeader_ID, f.laeufe[i].posten[j]);
        }
    }
    EXPECT_FALSE(SnapshotActive());
}

// The payment list as one total per account kind: customers' and vendors' runs side by side,
// a run for every step between the earliest and the latest day, per currency of the items.
TEST_F(ZahlungsanalyseVorschau, ThePaymentListsTotalsStandSideBySidePerCurrency)
{
    const int32_t r1 = posten("R1", 30, 0, "0");
    const int32_t r2 = posten("R2", 14, 0, "0");
    struct Erwartet {
        const char* waehrung;
        int32_t tage;
        std::vector<int32_t> posten;
    };
    // R2 due since 15 March (run -21), R1 since 31 March (run -7); then R2 in dollars.
    const std::vector<Erwartet> faelle[] = {
        {{"EUR", -21, {r2}}, {"EUR", -14, {}}, {"EUR", -7, {r1}}},
        {{"EUR", -21, {}}, {"EUR", -14, {}}, {"EUR", -7, {r1}}, {"USD", -21, {r2}}, {"USD", -14, {}}, {"USD", -7, {}}},
    };
    for (const auto& laeufe : faelle) {
        SCOPED_TRACE(laeufe.size());
        TZahlungsanalyseStatic z = vorschau(0);
        z.Zahlungsanalyse = zaListe;
        z.NachKonten = false;
        z.BasisDatum = datum(2024, 4, 1);
        z.BerechneListe();
        const TZahlungsanalyseKonto* kunden = z.LZahlungsanalyseKonto(0);
        const TZahlungsanalyseKonto* lieferanten = z.LZahlungsanalyseKonto(1);
        ASSERT_NE(kunden, nullptr);
        ASSERT_NE(lieferanten, nullptr);
        ASSERT_EQ(kunden->SummenListe.size(), laeufe.size());
        ASSERT_EQ(lieferanten->SummenListe.size(), laeufe.size()) << "the vendors' empty runs stand beside them";
        for (size_t i = 0; i < laeufe.size(); ++i) {
            const TZahlungsanalyseItem& l = kunden->SummenListe[i];
            EXPECT_EQ(l.Waehrung, QString::fromLatin1(laeufe[i].waehrung)) << i;
            EXPECT_EQ(lieferanten->SummenListe[i].Waehrung, l.Waehrung) << i;
            EXPECT_EQ(l.RelTage, laeufe[i].tage) << i;
            EXPECT_EQ(lieferanten->SummenListe[i].RelTage, l.RelTage) << i;
            std::vector<int32_t> ids;
            for (const auto& e : l.OPListe)
                ids.push_back(e.OPHeader_ID);
            EXPECT_EQ(ids, laeufe[i].posten) << i;
            EXPECT_EQ(l.Betrag, laeufe[i].posten.empty() ? Currency() : C("120")) << i;
        }
        // R2 in dollars: the item and its origin.
        TOPHeader o;
        ASSERT_TRUE(lies(o, r2));
        o.fWaehrung_ID = usd;
        gebucht([&] { o.GetPB()->Update(); });
        TOPBewegung* ent = o.LEntstehung();
        ASSERT_NE(ent, nullptr);
        TBaseOPBewegung b;
        ASSERT_TRUE(OPLiesID(b, ent->fID));
        b.fWaehrung_1_ID = usd;
        gebucht([&] { b.GetPB()->Update(); });
    }
}

// The payment list on a key date: an item settled after it is paid as it stood then, per
// account and in the totals; without the key date it is settled and stays out.
TEST_F(ZahlungsanalyseVorschau, ThePaymentListOnAKeyDatePaysTheItemAsItStoodThen)
{
    // Due on 31 March (net 30), paid on 10 April.
    const int32_t r1 = posten("R1", 30, 0, "0");
    zahlen(r1, "120", datum(2024, 4, 10));
    struct Fall {
        bool nachKonten;
        TDateTime stichtag;
        bool gelistet;
    } const faelle[] = {
        {true, datum(2024, 3, 31), true},
        {false, datum(2024, 3, 31), true},
        {true, TDateTime(NullDateTime), false},
        {false, TDateTime(NullDateTime), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nachKonten);
        SCOPED_TRACE(f.gelistet);
        TZahlungsanalyseStatic z = vorschau(0);
        z.Zahlungsanalyse = zaListe;
        z.NachKonten = f.nachKonten;
        z.BasisDatum = datum(2024, 4, 1);
        z.OPStichtag = f.stichtag;
        z.BerechneListe();
        EXPECT_EQ(OPListeDatum.Value(), 0.0) << "the key date is reset";
        const TZahlungsanalyseKonto* k = f.nachKonten ? (z.KontoListe().empty() ? nullptr : &z.KontoListe()[0])
                                                      : z.LZahlungsanalyseKonto(0);
        if (!f.gelistet) {
            if (k)
                for (const TZahlungsanalyseItem& l : k->SummenListe)
                    EXPECT_TRUE(l.OPListe.empty()) << "a settled item is not paid again";
            continue;
        }
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Betrag, C("120"));
        ASSERT_EQ(k->SummenListe.size(), 1u);
        const TZahlungsanalyseItem& l = k->SummenListe[0];
        // Day -1 from the base date, run -7.
        EXPECT_EQ(l.RelTage, -7);
        EXPECT_EQ(l.Betrag, C("120"));
        EXPECT_EQ(l.Skonto, Currency());
        ASSERT_EQ(l.OPListe.size(), 1u);
        EXPECT_EQ(l.OPListe[0].OPHeader_ID, r1);
        EXPECT_EQ(l.OPListe[0].Betrag, C("120"));
    }
}

// Settled items on the day axis: the days from the value date to the payment, the interest lost
// on the balance between the movements and from the net due date, the account's statistics.
TEST_F(ZahlungsanalyseVorschau, TheAnalysisCountsTheDaysToPaymentAndTheInterestLost)
{
    // Due on 31 March (net 30); paid on 10 April: 40 days, 10 after the due date.
    const int32_t r1 = posten("R1", 30, 0, "0");
    zahlen(r1, "120", datum(2024, 4, 10));
    // Paid on 11 March, 10 days.
    const int32_t r2 = posten("R2", 30, 10, "3");
    zahlen(r2, "120", datum(2024, 3, 11));
    // Still open: not in the analysis.
    posten("R3", 30, 0, "0");
    TZahlungsanalyseStatic z = vorschau(0);
    z.Zahlungsanalyse = zaAnalyse;
    z.SummeUeberTage = 1;
    // 36.5 % a year is 0.1 % a day.
    z.Prozent = 36.5;
    z.DatePruefen();
    z.BerechneListe();
    ASSERT_EQ(z.KontoListe().size(), 1u);
    const TZahlungsanalyseKonto& k = z.KontoListe()[0];
    EXPECT_EQ(k.Anzahl_OP, 2);
    EXPECT_EQ(k.MinZahltage, 10);
    EXPECT_EQ(k.MaxZahltage, 40);
    EXPECT_DOUBLE_EQ(k.Durchschnitt_Zahltage, 25.0);
    // 120 for 40 days and 120 for 10 days at 0.1 %; from the due date 10 days of the first.
    EXPECT_EQ(k.Verlust, C("6.00"));
    EXPECT_EQ(k.VerlustAbFaelligkeit, C("1.20"));
    EXPECT_EQ(k.Betrag, C("240"));
    // The larger discount rate of the invoice sum: 3 % of 120 on the second.
    EXPECT_EQ(k.SkontoDiff, C("3.60"));
    ASSERT_EQ(k.SummenListe.size(), 2u) << "each item its own run";
    std::vector<int32_t> zahltage;
    for (const TZahlungsanalyseItem& l : k.SummenListe) {
        ASSERT_EQ(l.OPListe.size(), 1u);
        zahltage.push_back(l.OPListe[0].Zahltage);
    }
    std::sort(zahltage.begin(), zahltage.end());
    EXPECT_EQ(zahltage, (std::vector<int32_t> {10, 40}));

    // The published loss, the one from the due date, and the order by it.
    z.NurVerlustAbFaelligkeit = true;
    EXPECT_EQ(z.VerlustVon(k), C("1.20"));
    // The invoice-date range keeps the second item out: only 1 March is not in it.
    TZahlungsanalyseStatic bereich = z;
    bereich.OPDatum_Von = datum(2024, 3, 2);
    bereich.OPDatum_Bis = TDateTime(NullDateTime);
    bereich.DatePruefen();
    bereich.BerechneListe();
    EXPECT_TRUE(bereich.KontoListe().empty());
    // By the payment date: only the April payment.
    TZahlungsanalyseStatic zahldatum = z;
    zahldatum.OPDatumFilterIstZahldatum = true;
    zahldatum.OPDatum_Von = datum(2024, 4, 1);
    zahldatum.OPDatum_Bis = datum(2024, 4, 30);
    zahldatum.BerechneListe();
    ASSERT_EQ(zahldatum.KontoListe().size(), 1u);
    EXPECT_EQ(zahldatum.KontoListe()[0].MaxZahltage, 40);
    EXPECT_EQ(zahldatum.KontoListe()[0].Anzahl_OP, 1);
}

// The forecast on a key date, with a limit of items, and as one total per account kind whose
// runs stand side by side.
TEST_F(ZahlungsanalyseVorschau, TheForecastJudgesItemsOnTheKeyDateStopsAtTheLimitAndSumsPerKind)
{
    const int32_t r1 = posten("R1", 30, 0, "0");
    posten("R2", 14, 0, "0");
    posten("R3", 60, 0, "0");
    // Paid on 10 April: open on a key date of 31 March, not on 30 April.
    zahlen(r1, "120", datum(2024, 4, 10));
    struct Fall {
        TDateTime stichtag;
        int32_t max;
        int anzahl;
        const char* betrag;
    } const faelle[] = {
        {TDateTime(NullDateTime), 0, 2, "240"},
        {datum(2024, 3, 31), 0, 3, "360"},
        {datum(2024, 4, 30), 0, 2, "240"},
        {datum(2024, 3, 31), 2, 2, "240"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anzahl);
        TZahlungsanalyseStatic z = vorschau(0);
        z.OPStichtag = f.stichtag;
        z.MaxAnzahlOPs = f.max;
        z.BerechneListe();
        ASSERT_EQ(z.KontoListe().size(), 1u);
        EXPECT_EQ(z.KontoListe()[0].Anzahl_OP, f.anzahl);
        EXPECT_EQ(z.KontoListe()[0].Betrag, C(f.betrag));
        EXPECT_EQ(OPListeDatum.Value(), 0.0) << "the key date is reset";
    }
    // The totals: customers and vendors, each with a run for every week between 14 and 63.
    TZahlungsanalyseStatic s = vorschau(0);
    s.NachKonten = false;
    s.BerechneListe();
    ASSERT_EQ(s.KontoListe().size(), 2u);
    const TZahlungsanalyseKonto* kunden = s.LZahlungsanalyseKonto(0);
    const TZahlungsanalyseKonto* lieferanten = s.LZahlungsanalyseKonto(1);
    ASSERT_TRUE(kunden && lieferanten);
    EXPECT_EQ(kunden->Konto_ID, 0);
    EXPECT_EQ(kunden->Betrag, C("240"));
    EXPECT_EQ(lieferanten->Betrag, Currency());
    std::vector<int32_t> tage;
    for (const TZahlungsanalyseItem& l : kunden->SummenListe)
        tage.push_back(l.RelTage);
    EXPECT_EQ(tage, (std::vector<int32_t> {14, 21, 28, 35, 42, 49, 56, 63}));
    EXPECT_EQ(lieferanten->SummenListe.size(), kunden->SummenListe.size());
    EXPECT_EQ(kunden->SummenListe.front().Betrag, C("120"));
    EXPECT_EQ(kunden->SummenListe.back().Betrag, C("120"));
    s.mitLieferanten = false;
    s.BerechneListe();
    EXPECT_EQ(s.LZahlungsanalyseKonto(1), nullptr);
}

// An item in three instalments of 400 of which 500 are paid: the first instalment is covered, the
// payments run out in the second, the third is asked in full.
using ZahlungsanalyseRaten = TRatenPosten<ZahlungsanalyseVorschau>;

TEST_F(ZahlungsanalyseRaten, AnInstalmentPlanFallsDueInstalmentByInstalment)
{
    const int32_t a = ratenPosten("R9");
    zahlen(a, "500", datum(2024, 3, 20));
    struct Fall {
        int regel;
        std::vector<std::pair<TDateTime, const char*>> eintraege;
    } const faelle[] = {
        {0, {{datum(2024, 4, 1), "0"}, {datum(2024, 5, 1), "300"}, {datum(2024, 6, 1), "400"}}},
        // On the item's date the plan is not used: one entry of what is open.
        {3, {{datum(2024, 3, 1), "700"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.regel);
        TZahlungsanalyseStatic z = vorschau(f.regel);
        z.SummeUeberTage = 1;
        z.BerechneListe();
        ASSERT_EQ(z.KontoListe().size(), 1u);
        const TZahlungsanalyseKonto& k = z.KontoListe()[0];
        EXPECT_EQ(k.Anzahl_OP, 1) << "the item counts once";
        EXPECT_EQ(k.Betrag, C("700"));
        EXPECT_EQ(k.Zahlung, C("500")) << "the payments count once";
        std::vector<std::pair<TDateTime, Currency>> gesehen, erwartet;
        for (const TZahlungsanalyseItem& l : k.SummenListe)
            for (const TZahlungsanalyseOPItem& e : l.OPListe)
                gesehen.emplace_back(e.Datum, e.Betrag);
        for (const auto& [tag, betrag] : f.eintraege)
            erwartet.emplace_back(tag, C(betrag));
        EXPECT_EQ(gesehen, erwartet);
    }
}

// A vendor's accounts read in an index of the vendors name the group of that index.
TEST_F(ZahlungsanalyseVorschau, AVendorsGroupFollowsTheIndexItsAccountsAreReadIn)
{
    const int32_t kto = lieferant("30001");
    auto import = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
        b.fCode = 70;
        b.SBezeichnung(QStringLiteral("Import"));
        b.fSammelkonto_ID = kreditoren;
    });
    stammAendern<TBaseLieferant>(kto, [&](TBaseLieferant& l) {
        l.SAdresse_Nation_Code(QStringLiteral("D"));
        l.SAdresse_Plz(QStringLiteral("80331"));
        l.fBereich_ID = import->fID;
        l.fBereich_Code = 70;
    });
    std::unique_ptr<TKontoBewegung> rechnung;
    rechnungMitOP(kto, "E1", "120", rechnung);
    const struct {
        int index;
        const char *code, *name;
        bool gelesen = true;
    } faelle[] = {
        {1, "", ""},
        {2, "", ""},
        {4, "D", "Nation: D"},
        {5, "80331", "Postleitzahl: 80331"},
        {10, "00070", "Bereich: 70  Import"},
        {11, "", "", false}, // the employer numbers: only vendors that have one
        {254, "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.index);
        TZahlungsanalyseStatic z = vorschau(0);
        z.FuerKunden = false;
        z.KontoKeyNo = f.index;
        z.BerechneListe();
        ASSERT_EQ(z.KontoListe().size(), f.gelesen ? 1u : 0u);
        if (!f.gelesen)
            continue;
        EXPECT_EQ(z.KontoListe()[0].Konto_ID, kto);
        EXPECT_EQ(z.KontoListe()[0].GruppenCode, QString::fromLatin1(f.code));
        EXPECT_EQ(z.KontoListe()[0].GruppenBezeichnung, QString::fromLatin1(f.name));
    }
}
