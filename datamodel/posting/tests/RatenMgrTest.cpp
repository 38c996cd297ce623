// Instalment plans: even splits with their remainder and spread rounding residues, first, last
// and remainder instalments, a variable count, fixed instalments kept by a recomputation,
// due dates by month end, mid-month and day rhythm, and the value of a plan with interest.

#include "datamodel/posting/RatenMgr.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

// Checks the plan calculation in memory, without records. A test sets the invoice and the rules on
// a manager, NeuBerechnen turns them into RatenListe, and the helpers below render the list as
// strings to compare. Settings stay on the manager between recomputations, so the steps within a
// test build on each other and their order matters. The later tests put instalments into the lists
// by hand to query, validate or complete them. The printer factory is shared by the whole program
// and is taken out again by the test that sets it.
TDateTime RatenTestDatum(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }

Currency RatenTestBetrag(const char* s) { return Currency::FromString(QString::fromLatin1(s)); }

QStringList RatenTestBetraege(const TRatenMgr& m)
{
    QStringList l;
    for (int i = 0; i < m.RatenListe.Count(); ++i)
        l << m.RatenListe.GetItem(i)->Betrag.ToString();
    return l;
}

QStringList RatenTestDaten(const TRatenMgr& m)
{
    QStringList l;
    for (int i = 0; i < m.RatenListe.Count(); ++i) {
        int y = 0, mo = 0, d = 0;
        m.RatenListe.GetItem(i)->Datum.DecodeDate(y, mo, d);
        // Month and day are padded to two digits, so 1 February reads 2024-02-01.
        l << QStringLiteral("%1-%2-%3").arg(y).arg(mo, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
    }
    return l;
}

TRatenMgr RatenTestPlan(const char* betrag, int anzahl)
{
    TRatenMgr m;
    m.Rechnungsbetrag = RatenTestBetrag(betrag);
    // The 31st is missing in shorter months, so a monthly plan from here has to find another day
    // for them.
    m.Rechnungsdatum = RatenTestDatum(2024, 1, 31);
    m.AnzahlRaten = anzahl;
    return m;
}

TEST(RatenMgr, EvenSplitsSumToTheInvoiceToTheCent)
{
    // Without spreading, each instalment is the rounded share and the last takes what is left:
    // 1000 / 7 gives six times 142.86, which is 857.16, and 142.84 at the end. Where the share is
    // rounded up, the last is the smaller one, as with 0.05. With spreading, the expected values
    // follow the rounded running sums: 142.86, 285.71, 428.57 and so on, so the second instalment
    // is 142.85 and none is more than a cent off.
    struct Fall {
        const char* betrag;
        int anzahl;
        bool aufteilen;
        const char* erwartet;
    } faelle[] = {
        {"100", 3, false, "33.33|33.33|33.34"},
        {"100", 3, true, "33.33|33.34|33.33"},
        {"100", 1, false, "100"},
        {"0.05", 3, false, "0.02|0.02|0.01"},
        {"1000", 7, true, "142.86|142.85|142.86|142.86|142.86|142.85|142.86"},
        {"1000", 7, false, "142.86|142.86|142.86|142.86|142.86|142.86|142.84"},
        {"-90", 2, false, "-45|-45"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 / %2 %3").arg(QString::fromLatin1(f.betrag)).arg(f.anzahl).arg(f.aufteilen).toStdString());
        TRatenMgr m = RatenTestPlan(f.betrag, f.anzahl);
        m.RundungsdiffAufteilen = f.aufteilen;
        m.NeuBerechnen();
        QStringList erwartet;
        for (const QString& s : QString::fromLatin1(f.erwartet).split(u'|'))
            erwartet << RatenTestBetrag(s.toLatin1().constData()).ToString();
        EXPECT_EQ(RatenTestBetraege(m), erwartet);
        EXPECT_EQ(m.RatenListe.SummeBis(nullptr), RatenTestBetrag(f.betrag));
        EXPECT_EQ(m.AnzahlRaten, f.anzahl);
    }
}

TEST(RatenMgr, ManyInstalmentsAlwaysAddUpAndNeverShareADate)
{
    for (int n = 2; n <= 40; ++n) {
        for (const char* betrag : {"1234.56", "0.99", "100000.01"}) {
            for (bool aufteilen : {false, true}) {
                TRatenMgr m = RatenTestPlan(betrag, n);
                m.RundungsdiffAufteilen = aufteilen;
                // Even counts run by month end and odd ones by the day of the invoice, so both
                // date rules pass through several Februaries.
                m.RateAmMonatsletzten = n % 2 == 0;
                m.NeuBerechnen();
                ASSERT_EQ(m.RatenListe.Count(), n);
                EXPECT_EQ(m.RatenListe.SummeBis(nullptr), RatenTestBetrag(betrag)) << n << ' ' << betrag;
                const QStringList daten = RatenTestDaten(m);
                // A set drops equal dates; the sizes match when no date occurs twice.
                EXPECT_EQ(QStringList(daten).size(), QSet<QString>(daten.begin(), daten.end()).size()) << n;
            }
        }
    }
}

TEST(RatenMgr, MonthEndMidMonthAndDayRhythm)
{
    // The invoice date is itself a month end, so the first instalment falls on it. 2024 is a leap
    // year, hence 29 February.
    TRatenMgr m = RatenTestPlan("400", 4);
    m.RateAmMonatsletzten = true;
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestDaten(m), (QStringList {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}));

    m.RateAmMonatsletzten = false;
    // The first date moves to the 15th of its month even though that lies before the invoice of 31
    // January. The others follow two months apart.
    m.RateZurMonatsmitte = true;
    m.RateAlleXMonate = 2;
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestDaten(m), (QStringList {"2024-01-15", "2024-03-15", "2024-05-15", "2024-07-15"}));

    // A day rhythm from the moved first date; net days and an own first date.
    m.RateAlleXTage = 10;
    m.RechnungsNettotage = 30;
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestDaten(m), (QStringList {"2024-03-15", "2024-03-25", "2024-04-04", "2024-04-14"}));
    m.RateZurMonatsmitte = false;
    // The own first date replaces the net days, which are still 30: 31 January plus 1 day is 1
    // February.
    m.ErsteRateDatumAktiv = true;
    m.ErsteRateDatum_Rel = 1;
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestDaten(m).first(), QStringLiteral("2024-02-01"));
}

TEST(RatenMgr, FirstLastAndRemainderInstalments)
{
    TRatenMgr m = RatenTestPlan("1000", 4);
    m.ErsteRateInProzent = Currency(10);
    m.LetzteRateBetrag = Currency(300);
    m.NeuBerechnen();
    // 100 first, 300 last, the 600 between split over the two others.
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"100", "300", "300", "300"}));
    // The same plan recomputed with a smaller last instalment: 1000 - 100 - 200 leaves 700, so 350
    // for each of the two between.
    m.LetzteRateBetrag = Currency(200);
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"100", "350", "350", "200"}));

    // The remainder first: the regular amount is fixed, the first instalment takes the rest.
    TRatenMgr r = RatenTestPlan("1000", 4);
    // Three regular instalments make 900, which leaves 100 for the first.
    r.RateBetrag = Currency(300);
    r.ErsteRateIstRestbetrag = true;
    r.NeuBerechnen();
    EXPECT_EQ(RatenTestBetraege(r), (QStringList {"100", "300", "300", "300"}));
    EXPECT_EQ(r.RatenListe.SummeBis(nullptr), Currency(1000));
}

TEST(RatenMgr, VariableCountFollowsTheRegularAmount)
{
    // The count of 0 is no input here: NeuBerechnen works it out and writes it back to
    // AnzahlRaten.
    TRatenMgr m = RatenTestPlan("1000", 0);
    m.AnzahlRatenIstVariabel = true;
    m.RateBetrag = Currency(300);
    m.NeuBerechnen();
    // 300 twice; a third regular one would leave 100, less than half the regular amount, so the
    // remainder takes it.
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"300", "300", "400"}));
    EXPECT_EQ(m.AnzahlRaten, 3);
    // The tolerance is a share of the regular amount. At 0.5 a rest below 150 is not left on its
    // own; at 0 the 100 becomes a fourth instalment.
    m.ToleranzLetzteFixeRate = Currency(0);
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"300", "300", "300", "100"}));
    EXPECT_EQ(m.AnzahlRaten, 4);
    // Back to the value a new manager has, as the cases below use the same one.
    m.ToleranzLetzteFixeRate = RatenTestBetrag("0.5");

    // A regular amount of 0 ends at once with the remainder.
    m.RateBetrag = Currency(0);
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"1000"}));

    // With the remainder first no instalment of nothing is left in the plan.
    m.ErsteRateIstRestbetrag = true;
    // The count is set by hand again because recomputing overwrites it. The 5 must not leave empty
    // instalments behind the 1000.
    m.AnzahlRaten = 5;
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"1000"}));
    // The same split as before, turned round: the 100 that is too small to stand alone joins the
    // first instalment.
    m.RateBetrag = Currency(300);
    m.AnzahlRaten = 5;
    m.NeuBerechnen();
    EXPECT_EQ(RatenTestBetraege(m), (QStringList {"400", "300", "300"}));
}

TEST(RatenMgr, FixedInstalmentsSurviveAndManualPlansStay)
{
    TRatenMgr m = RatenTestPlan("900", 3);
    m.NeuBerechnen();
    ASSERT_EQ(m.RatenListe.Count(), 3);
    TRate* fix = m.RatenListe.GetItem(1);
    fix->Betrag = Currency(500);
    fix->Fixiert = true;
    // Copied before the recomputation. Afterwards the fixed instalment is looked up by its flag,
    // so the test depends neither on the old pointer nor on its position.
    const TDateTime fixDatum = fix->Datum;
    // The count covers the instalments still to be computed: 2 of them share 900 - 500 = 400, and
    // the fixed one makes the list three long.
    m.AnzahlRaten = 2;
    m.NeuBerechnen();
    ASSERT_EQ(m.RatenListe.Count(), 3);
    EXPECT_EQ(m.AnzahlRaten, 2);
    EXPECT_EQ(m.Fixierte_Anzahl(), 1);
    EXPECT_EQ(m.Fixierte_Betrag(), Currency(500));
    EXPECT_EQ(m.RatenListe.SummeBis(nullptr), Currency(900));
    // The fixed one keeps its date; the others take other dates.
    QStringList daten = RatenTestDaten(m);
    EXPECT_EQ(QSet<QString>(daten.begin(), daten.end()).size(), 3);
    bool gefunden = false;
    for (int i = 0; i < m.RatenListe.Count(); ++i)
        if (m.RatenListe.GetItem(i)->Fixiert) {
            gefunden = true;
            EXPECT_EQ(m.RatenListe.GetItem(i)->Datum, fixDatum);
            EXPECT_EQ(m.RatenListe.GetItem(i)->Betrag, Currency(500));
        }
    EXPECT_TRUE(gefunden);
    // Number and running sum of an instalment.
    EXPECT_EQ(m.RatenListe.GetItem(2)->Nummer(), 3);
    EXPECT_EQ(m.RatenListe.GetItem(2)->Summe(), Currency(900));
    // In no list, so it has neither a position nor a running sum.
    TRate lose;
    EXPECT_EQ(lose.Nummer(), 0);
    EXPECT_EQ(lose.Summe(), Currency(0));

    // From here NeuBerechnen leaves the list alone: the sum stays 900 although the invoice is now
    // 5.
    m.RatenManuell = true;
    m.Rechnungsbetrag = Currency(5);
    m.NeuBerechnen();
    EXPECT_EQ(m.RatenListe.SummeBis(nullptr), Currency(900));
}

TEST(RatenMgr, AssignCopiesSettingsAndInstalments)
{
    TRatenMgr m = RatenTestPlan("300", 3);
    m.Bezeichnung = QStringLiteral("Quartal");
    // Differs from the 0.5 of a new manager; the check below expects the target to keep its own
    // 0.5.
    m.ToleranzLetzteFixeRate = Currency(1);
    m.NeuBerechnen();
    TRatenMgr z;
    // This instalment has to be gone afterwards: the copy replaces the list and does not append to
    // it.
    z.RatenListe.Add()->Betrag = Currency(1);
    m.AssignTo(z);
    EXPECT_EQ(z.Bezeichnung, QStringLiteral("Quartal"));
    EXPECT_EQ(z.Rechnungsbetrag, Currency(300));
    EXPECT_EQ(z.ToleranzLetzteFixeRate, RatenTestBetrag("0.5"));
    EXPECT_EQ(RatenTestBetraege(z), RatenTestBetraege(m));
    // The instalments are copies with their own addresses, so changing one plan leaves the other
    // as it is.
    EXPECT_NE(z.RatenListe.GetItem(0), m.RatenListe.GetItem(0));
}

TEST(RatenMgr, AnnuityPaymentAndZeroInterest)
{
    TRatenMgr m;
    m.AnzahlRaten = 12;
    m.Zinssatz = Currency(6);
    // 1200 over 12 months at 6 % a year: 103.28 a month.
    EXPECT_EQ(m.CalcRMZ(Currency(1200)), RatenTestBetrag("-103.28"));
    // The annuity formula would divide by zero at a rate of 0, so the amount is simply split: 1200
    // / 12.
    m.Zinssatz = Currency(0);
    EXPECT_EQ(m.CalcRMZ(Currency(1200)), Currency(-100));
    m.AnzahlRaten = 3;
    EXPECT_EQ(m.CalcRMZ(Currency(100)), RatenTestBetrag("-33.33"));
    // A count of 0 is taken as one instalment instead of dividing by it.
    m.AnzahlRaten = 0;
    EXPECT_EQ(m.CalcRMZ(Currency(100)), Currency(-100));
}

TEST(RatenMgr, ValueAtADateAndTheInvoiceAmountForAValue)
{
    TRatenMgr m = RatenTestPlan("1000", 1);
    // Set before NeuBerechnen, as the due date is derived from it. The rate is not set: 6 % is
    // what a new manager starts with.
    m.Rechnungsdatum = RatenTestDatum(2024, 1, 1);
    m.NeuBerechnen();
    // Due at the invoice date: worth its amount; 180 days later at 6 % simple interest on 360
    // days: 3 % more.
    EXPECT_EQ(m.WertAm(RatenTestDatum(2024, 1, 1)), Currency(1000));
    // 1 January to 29 June are 180 days: 1000 * 6 % * 180 / 360 = 30.
    EXPECT_EQ(m.WertAm(RatenTestDatum(2024, 6, 29)), Currency(1030));
    EXPECT_EQ(m.intWertAm(360, false, RatenTestDatum(2024, 1, 1)), Currency(1000));
    // Across the year end: to 1 January at the year's basis, then on.
    m.Zinssatz = Currency(0);
    // The span crosses two year ends. At a rate of 0 the steps must add nothing.
    EXPECT_EQ(m.WertAm(RatenTestDatum(2026, 3, 1)), Currency(1000));

    TRatenMgr b = RatenTestPlan("0", 3);
    b.Rechnungsdatum = RatenTestDatum(2024, 1, 1);
    b.RateAlleXMonate = 1;
    // Works backwards: it looks for the invoice amount whose instalments are worth 1000 at the
    // invoice date. Due after 0, 1 and 2 months at 6 % a year, they lose about 0.5 % on average,
    // so the result lies near 1005.
    b.BerechneRechnungssumme(Currency(1000));
    // Later instalments are worth less at the invoice date: the invoice is a little larger.
    EXPECT_GT(b.Rechnungsbetrag, Currency(1000));
    EXPECT_LT(b.Rechnungsbetrag, Currency(1020));
    const Currency wert = b.WertAm(b.Rechnungsdatum);
    // Checked in both directions, as each instalment is rounded to the cent and the value may miss
    // 1000 on either side.
    EXPECT_LE(wert - Currency(1000), RatenTestBetrag("0.02"));
    EXPECT_LE(Currency(1000) - wert, RatenTestBetrag("0.02"));
}

} // namespace

namespace {

// Two instalments of 100, due 1 March and 1 April (of a credit note with sign -1).
TRatenMgr RatenTestZweiRaten(int vorzeichen = 1)
{
    TRatenMgr m;
    m.Rechnungsbetrag = Currency(200 * vorzeichen);
    // Filled by hand and not recomputed, so amounts and dates are exactly these.
    for (int monat : {3, 4}) {
        TRate* r = m.RatenListe.Add();
        r->Betrag = Currency(100 * vorzeichen);
        r->Datum = RatenTestDatum(2024, monat, 1);
    }
    return m;
}

TEST(RatenMgrAbfragen, AmountDueAndTheDateAPaymentReaches)
{
    const TRatenMgr m = RatenTestZweiRaten();
    // The days are added to the date and the due date itself counts: 25 March plus 7 is 1 April
    // and takes in the second instalment, plus 6 is 31 March and does not.
    EXPECT_EQ(m.RatenbetragOffenAm(RatenTestDatum(2024, 3, 25), 7), Currency(200));
    EXPECT_EQ(m.RatenbetragOffenAm(RatenTestDatum(2024, 3, 25), 6), Currency(100));
    EXPECT_EQ(m.RatenbetragOffenAm(RatenTestDatum(2024, 2, 1), 0), Currency(0));
    for (int vorzeichen : {1, -1}) {
        SCOPED_TRACE(vorzeichen);
        const TRatenMgr p = RatenTestZweiRaten(vorzeichen);
        // A payment leads to the due date of the first instalment it does not cover in full: 50
        // stays at 1 March, 100 moves on to 1 April. Exactly 200 gives the day after the last due
        // date, more than that the last due date itself.
        const std::pair<int, TDateTime> faelle[] = {{100, RatenTestDatum(2024, 4, 1)},
                                                    {200, RatenTestDatum(2024, 4, 2)},
                                                    {250, RatenTestDatum(2024, 4, 1)},
                                                    {50, RatenTestDatum(2024, 3, 1)},
                                                    {0, RatenTestDatum(2024, 3, 1)}};
        for (const auto& [zahlung, datum] : faelle) {
            SCOPED_TRACE(zahlung);
            // Payment and plan change sign together, so a credit note has to give the same dates.
            EXPECT_EQ(p.ValutaDatumZu(Currency(zahlung * vorzeichen)), datum);
        }
    }
    // Without instalments there is no date to reach, and the empty date comes back.
    EXPECT_EQ(TRatenMgr().ValutaDatumZu(Currency(10)), TDateTime());
}

TEST(RatenMgrAbfragen, DunningLevelsOfUncoveredInstalments)
{
    TRatenMgr m = RatenTestZweiRaten();
    m.RatenListe.GetItem(0)->Mahnstufe = 1;
    m.RatenListe.GetItem(1)->Mahnstufe = 2;
    // What counts are instalments due by the date, that day included, and not covered by the
    // amount paid. Nothing paid by 31 March gives the 1 of the first, by 1 April the 2 of the
    // second. With 100 paid the first is covered and the second not yet due, hence 0.
    EXPECT_EQ(m.GetMahnstufeZu(Currency(0), RatenTestDatum(2024, 3, 31)), 1);
    EXPECT_EQ(m.GetMahnstufeZu(Currency(0), RatenTestDatum(2024, 4, 1)), 2);
    EXPECT_EQ(m.GetMahnstufeZu(Currency(100), RatenTestDatum(2024, 3, 31)), 0);
    EXPECT_EQ(m.AnzMahnstufenNichtNull(), 2);

    EXPECT_FALSE(m.RatenManuell);
    // The last argument is added to the level and does not replace it: the covered first
    // instalment stays at 1, the second goes from 2 to 3. The plan then counts as kept by hand, so
    // a recomputation no longer replaces its instalments.
    m.SetMahnstufeZu(Currency(100), RatenTestDatum(2024, 4, 30), 1);
    EXPECT_TRUE(m.RatenManuell);
    EXPECT_EQ(m.RatenListe.GetItem(0)->Mahnstufe, 1);
    EXPECT_EQ(m.RatenListe.GetItem(1)->Mahnstufe, 3);
    // One more than this does not fit an int; the call has to throw instead of wrapping to a
    // negative level.
    m.RatenListe.GetItem(1)->Mahnstufe = INT32_MAX;
    EXPECT_THROW(m.SetMahnstufeZu(Currency(0), RatenTestDatum(2024, 4, 30), 1), EIntOverflow);
}

TEST(RatenMgrAbfragen, ValidateLastInstalmentAndPaidAmounts)
{
    TRatenMgr m = RatenTestPlan("300", 3);
    m.NeuBerechnen();
    // A shared date passes while the plan is a computed one. The same list is refused as soon as
    // it is kept by hand.
    m.RatenListe.GetItem(2)->Datum = m.RatenListe.GetItem(1)->Datum;
    EXPECT_NO_THROW(m.Validate());
    m.RatenManuell = true;
    try {
        m.Validate();
        FAIL() << "two instalments on one day in a plan kept by hand";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datum 29.02.2024 doppelt!"));
    }

    m.RatenListe.GetItem(2)->Betrag = Currency(1);
    // The last instalment is set to what the others leave open: 300 - 100 - 100. This works on a
    // plan kept by hand too.
    m.UpdateLetzteRateSumme0();
    EXPECT_EQ(m.RatenListe.GetItem(2)->Betrag, Currency(100));

    TRatenMgr b = RatenTestPlan("300", 3);
    TRate* bezahlt = b.BezahltListe.Add();
    bezahlt->Betrag = Currency(50);
    bezahlt->Datum = RatenTestDatum(2024, 2, 10);
    bezahlt->Fixiert = true;
    // Takes the paid instalment over as a fixed one, empties BezahltListe and fills up the plan:
    // 50 paid and 250 in the computed instalments. NeuBerechnen need not be called.
    b.CopyBezahltListeToRatenListe();
    EXPECT_EQ(b.BezahltListe.Count(), 0);
    EXPECT_EQ(b.Fixierte_Betrag(), Currency(50));
    EXPECT_EQ(b.RatenListe.SummeBis(nullptr), Currency(300));
}

// Notes the manager it was given, without owning it, and counts the print calls.
class RatenTestDrucker : public IRatenMgrDrucker {
public:
    void SetRatenMgr(TRatenMgr* m) override { mgr = m; }
    void Drucken() override { ++gedruckt; }
    TRatenMgr* mgr = nullptr;
    int gedruckt = 0;
};

class RatenTestFactory : public IRatenMgrDruckerFactory {
public:
    // Hands out the same printer each time and keeps a share in it, so the test can read it after
    // PrintMe has let go of its own.
    std::shared_ptr<IRatenMgrDrucker> CreateDrucker() override { return drucker; }
    std::shared_ptr<RatenTestDrucker> drucker = std::make_shared<RatenTestDrucker>();
};

TEST(RatenMgrAbfragen, PrintingGoesToTheRegisteredPrinter)
{
    TRatenMgr m = RatenTestZweiRaten();
    // With no factory registered there is no printer, and PrintMe has to return without one.
    EXPECT_EQ(CreateRatenMgrDrucker(), nullptr);
    m.PrintMe();
    auto factory = std::make_shared<RatenTestFactory>();
    SetRatenMgrDruckerFactory(factory);
    m.PrintMe();
    EXPECT_EQ(factory->drucker->mgr, &m);
    EXPECT_EQ(factory->drucker->gedruckt, 1);
    // Taken out again, as the registration would outlast this test. The count staying at 1 shows
    // that PrintMe no longer reaches the old printer.
    SetRatenMgrDruckerFactory(nullptr);
    m.PrintMe();
    EXPECT_EQ(factory->drucker->gedruckt, 1);
}

} // namespace
