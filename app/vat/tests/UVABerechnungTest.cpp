// The VAT return computed from posted vouchers: form fields, group rounding, sign views and the
// remittance text, checked against hand-computed figures.
#include "app/vat/tests/UVAFixture.h"
#include "tests/RecordingWait.h"

#include "app/printing/VeltaraLibrary.h"
#include "base/values/SysFormat.h"

#include <QtCore/QLocale>

// Two plain tests check the rounding and text helpers, and the fixture tests run whole returns.
// Their usual path is detail() for a return line, buchen() for a voucher, verarbeiten() up to a
// date, then uva() for a range of months. The record from UVARecord() is then asked for single
// form fields, with true for the base and false for the tax. Processing has to come before uva(),
// which otherwise throws unless a trial print or a return of rebookings only is requested. Later
// tests also change settings, rates or stored movements first, because the computation reads them.
TEST(UVARunden, TaxIsTheBaseTimesTheRateRoundedHalfAwayFromZero)
{
    // The cases sit on both sides of half a cent: 0.03 at 20% is 0.006 and becomes 0.01, 0.02
    // gives 0.004 and becomes 0, and 0.025 gives exactly 0.005 and goes up. The negative rows
    // mirror this, so -0.05 at 10% is -0.005 and becomes -0.01, not 0.
    const struct {
        const char *basis, *prozent, *steuer;
    } faelle[] = {
        {"100", "20", "20"},     {"0.03", "20", "0.01"},  {"0.02", "20", "0"},      {"0.025", "20", "0.01"},
        {"-0.03", "20", "-0.01"}, {"0.06", "20", "0.01"}, {"99.95", "10", "10"},    {"12.34", "13", "1.6"},
        {"-12.5", "10", "-1.25"}, {"0.05", "10", "0.01"}, {"-0.05", "10", "-0.01"}, {"1000", "0", "0"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.basis);
        EXPECT_EQ(UVASteuer(Currency::FromString(QString::fromLatin1(f.basis)), Currency::FromString(QString::fromLatin1(f.prozent))),
                  Currency::FromString(QString::fromLatin1(f.steuer)));
    }
    // The amounts are parsed from text because 1.005 as a binary double lies just below the half
    // and would round to 1.00.
    EXPECT_EQ(UVARundeCent(Currency::FromString(QStringLiteral("1.005"))), Currency::FromString(QStringLiteral("1.01")));
    EXPECT_EQ(UVARundeCent(Currency::FromString(QStringLiteral("-1.005"))), Currency::FromString(QStringLiteral("-1.01")));
}

TEST(UVATexte, DigitsLettersAndThePeriodOfASelfAssessmentLine)
{
    EXPECT_EQ(NurZiffern(QStringLiteral("12-345/6789 x")), QStringLiteral("123456789"));
    // Other characters become one space each instead of being dropped, so the length stays the
    // same: " & " turns into three spaces and ". " into two.
    EXPECT_EQ(NurBuchstabenUndZiffern(QStringLiteral("Bank & Co. 1")), QStringLiteral("Bank   Co  1"));
    TSelbstBemDaten s;
    EXPECT_EQ(s.Text(), QString()) << "no start, no text";
    s.Von = TDateTime::EncodeDate(2024, 3, 1);
    s.Bis = TDateTime::EncodeDate(2024, 3, 1);
    // When start and end fall in the same month, the text is that month and the year; a longer
    // period puts the first month in front, so January to March 2024 reads 01, 03, 2024.
    EXPECT_EQ(s.Text(), QStringLiteral("032024"));
    s.Von = TDateTime::EncodeDate(2024, 1, 1);
    EXPECT_EQ(s.Text(), QStringLiteral("01032024"));
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class UVABerechnungTest : public UVAFixture { };

// The booked tax is deliberately one cent off, 19.99 against 20% of 100 = 20, so a return that
// merely summed the bookings would fail here. Form fields and totals must use the computed 20,
// while the item's own Betrag keeps 19.99, so both figures remain available for comparison.
TEST_F(UVABerechnungTest, OutputTaxIsComputedFromTheBaseNotTakenAsBooked)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "19.99"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 22), C("100"));
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 22), C("20"));
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 95), C("20")) << "the payable balance follows the computed tax";
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 0), C("100"));
    // The size is asserted before the first element is read, since an empty list would make the
    // index invalid.
    ASSERT_EQ(b->UmbuchungList(ulaAlle, maUmsatzsteuer).size(), 1u);
    EXPECT_EQ(b->UmbuchungList(ulaAlle, maUmsatzsteuer)[0]->Betrag.InternBetragPri(), C("19.99")) << "the booked tax stays known";
    EXPECT_EQ(d.SummeU()->InternBetragPri(), C("20"));
}

// Rounded singly, each base of 0.03 gives 0.006 and so 0.01, together 0.02. The group's base of
// 0.06 gives 0.012, which rounds to 0.01. The surplus cent is taken from the first item, 0.01 -
// 0.01 = 0, so that the items still add up to the field.
TEST_F(UVABerechnungTest, TwoItemsOfOneGroupAreRoundedOnceOnTheirTotalBase)
{
    // Output-tax lines 1 and 11 form one group at the same rate.
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t u11 = detail(maUmsatzsteuer, suUmsatzsteuer, 11);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "0.03", "0.01"}, {ust, u11, "20", "0.03", "0.01"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    // The order of the list matters here, because the difference is expected on the first item and
    // not on just one of the two.
    const auto& liste = b->UmbuchungList(ulaAlle, maUmsatzsteuer);
    ASSERT_EQ(liste.size(), 2u) << "one item per tax account and line";
    EXPECT_EQ(liste[0]->MwstBerechnet.InternBetragPri(), C("0")) << "the first item takes the group's difference";
    EXPECT_EQ(liste[1]->MwstBerechnet.InternBetragPri(), C("0.01"));
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(false, 22), C("0.01"));
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(true, 22), C("0.06"));
}

// The amounts are chosen so that a posting in a wrong field shows up as a wrong number. Rates of
// the same output line go to separate fields: 20% to 22, 10% to 29 and 13% to 6, while the three
// input-tax kinds go to 60, 65 and 66.
TEST_F(UVABerechnungTest, EveryRateAndKindLandsInItsFormField)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    const int32_t igl = detail(maUmsatzsteuer, suSteuerfrei, 10);  // intra-EU supplies, tax free
    const int32_t erwerbU = detail(maUmsatzsteuer, suErwerb, 40); // intra-EU acquisition, output side
    const int32_t erwerbV = detail(maVorsteuer, svErwerb, 10);    // and its input tax
    const int32_t rcU = detail(maUmsatzsteuer, suLeistung, 30);   // reverse charge, output side
    const int32_t rcV = detail(maVorsteuer, svLeistung, 15);      // and its input tax
    // Acquisition and reverse-charge input tax get ledger accounts of their own, apart from the
    // ordinary input-tax account used by voucher 2.
    const int32_t vstEU = ledger("7010", maVorsteuer);
    const int32_t vstRC = ledger("7020", maVorsteuer);
    buchen("1", tag(2024, 3, 4),
           {{ust, u1, "20", "1000", "200"}, {ust, u1, "10", "500", "50"}, {ust, u1, "13", "300", "39"},
            {ust, u1, "0", "80", "0"}, {ust, igl, "0", "2000", "0"}});
    buchen("2", tag(2024, 3, 6), {{vst, v1, "20", "400", "80"}});
    buchen("3", tag(2024, 3, 8), {{vstEU, erwerbV, "20", "600", "120"}});
    buchen("4", tag(2024, 3, 9), {{vstRC, rcV, "20", "250", "50"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    Q_UNUSED(erwerbU);
    Q_UNUSED(rcU);
    // Field 0 totals the bases of voucher 1 only: 1000 + 500 + 300 + 80 + 2000 = 3880. The
    // purchase bases 400, 600 and 250 stay out of it. The 80 expected in field 60 is tax on 400,
    // whereas the 80 in 998 and 999 is a base.
    const struct {
        int feld;
        bool netto;
        const char* wert;
    } felder[] = {
        {22, true, "1000"}, {22, false, "200"}, {29, true, "500"}, {29, false, "50"}, {6, true, "300"},
        {6, false, "39"},   {17, true, "2000"}, {60, false, "80"},  {65, false, "120"}, {66, false, "50"},
        {0, true, "3880"},  {998, true, "80"},  {999, true, "80"},
    };
    for (const auto& f : felder) {
        SCOPED_TRACE(f.feld);
        EXPECT_EQ(d.BerechneUVAKennzeichen(f.netto, f.feld), C(f.wert)) << (f.netto ? "base" : "tax");
    }
}

// The sixth value of a voucher line, true, turns its amounts negative. The base is then 100 - 300
// = -200 and the tax 20 - 60 = -40. Without separation the two vouchers are netted first, and the
// sign of the total alone decides whether the field or its twin shows it.
TEST_F(UVABerechnungTest, ANegativeFieldGoesToItsCorrectionTwin)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    buchen("2", tag(2024, 3, 6), {{ust, u1, "20", "300", "60", true}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 922), C("0")) << "a negative total reports 0";
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 8922), C("-200")) << "and its twin the total";
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 90), C("-200")) << "field 090 collects the twin";
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 95), C("-40")) << "a credit stays a credit";
}

// verarbeiten() is left out on purpose. The third argument of uva() marks the trial print, which
// computes the same 20 from the booking that the real return refuses.
TEST_F(UVABerechnungTest, AnUnprocessedBookingStopsTheReturnButNotATrialPrint)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    EXPECT_THROW(uva(202403, 202403), EUVAVerarbeitenException);
    EXPECT_EQ(uva(202403, 202403, true)->UVARecord().BerechneUVAKennzeichen(false, 22), C("20"));
}

TEST_F(UVABerechnungTest, AReturnOfRebookingsOnlyIsNotStoppedByAnUnprocessedInvoice)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    // The callback sets the flag on the record as part of the uva() call, so the check for
    // unprocessed bookings already sees it. The voucher is again left unprocessed: not throwing is
    // half of what is tested, the base of 0 the other half.
    auto b = uva(202403, 202403, false, [](TUVAData& d) { d.NurUmNachbuchungen = true; });
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(true, 22), C("0")) << "an invoice is no rebooking";
}

// The bases differ by powers of ten, so the total itself tells which months were counted: 100 is
// March alone and 1110 is all three.
TEST_F(UVABerechnungTest, OnlyThePeriodsOfTheReturnCount)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 2, 5), {{ust, u1, "20", "10", "2"}});
    buchen("2", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    buchen("3", tag(2024, 4, 5), {{ust, u1, "20", "1000", "200"}});
    // Processing runs to the end of April so that the wider return, which includes voucher 3, is
    // not stopped.
    verarbeiten(tag(2024, 4, 30));
    EXPECT_EQ(uva(202403, 202403)->UVARecord().BerechneUVAKennzeichen(true, 22), C("100"));
    EXPECT_EQ(uva(202402, 202404)->UVARecord().BerechneUVAKennzeichen(true, 22), C("1110"));
}

TEST_F(UVABerechnungTest, TheRemittanceTextNamesThePeriodAndTheBalance)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "6172.80", "1234.56"}});
    buchen("2", tag(2024, 1, 5), {{vst, v1, "20", "250", "50"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202401, 202403);
    TUVAData& d = b->UVARecord();
    EXPECT_EQ(d.Summe()->InternBetragPri(), C("1184.56"));
    auto ku = std::make_unique<TSelbstBemDaten>();
    ku->Betrag = TbetragRec(d.Waehrung(), C("12.30"), C("12.30"), C("12.30"), aeNicht);
    ku->Kennzeichen_Short = QStringLiteral("KU");
    ku->Von = TDateTime::EncodeDate(2024, 1, 1);
    ku->Bis = TDateTime::EncodeDate(2024, 3, 31);
    // The record takes over ownership, so ku is empty from here on and the entry has to be read
    // back through SelbstBemessung().
    d.SelbstBemessungen().push_back(std::move(ku));
    EXPECT_EQ(d.SEPA_Verwendungszweck(), QStringLiteral("2403/01+118456U+1230KU"));
    EXPECT_EQ(d.SelbstBemessung(0)->Kennzeichen_Short, QStringLiteral("KU"));
    // An index past the end gives a null pointer instead of failing, so callers have to test the
    // result.
    EXPECT_EQ(d.SelbstBemessung(5), nullptr);
    EXPECT_TRUE(d.UVAMonat().isEmpty() == false) << "a monthly office names the month";
    EXPECT_EQ(d.UVAQuartal(), QString());
    // The nation's rates in the order of its list, each with two decimals in the user's format.
    qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& m) {
        m.fCode = 9;
        m.fNation_ID = nation;
        m.SNation_Code(QStringLiteral("A"));
        m.fProzentsatz = C("5.125");
    });
    // The new rate stands last and shows the rounding to two decimals, 5.125 to 5.13. Only the
    // points are replaced by the user's decimal separator; the commas between the rates and the
    // one at the end are fixed.
    QString saetze = QStringLiteral("20.00,10.00,13.00,0.00,5.13,");
    saetze.replace(u'.', FormatSettings().DecimalSeparator);
    EXPECT_EQ(d.Mwst_Prozente_Liste(), saetze);
}

TEST_F(UVABerechnungTest, ThePrintFunctionAsksTheReturnWhetherAMovementCounts)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    // The check is a replaceable function that the program installs at start, so it is tested for
    // being set before it is called.
    ASSERT_TRUE(IstAufUVAPruefung()) << "the program's start answers the print function";
    std::map<int32_t, bool> zaehlt; // by account
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        zaehlt[m.fKonto_ID] = zaehlt[m.fKonto_ID] || IstAufUVAPruefung()(m);
    EXPECT_TRUE(zaehlt[sammel[suUmsatzsteuer]]) << "the tax movement";
    EXPECT_FALSE(zaehlt[ust]) << "the revenue's own movement carries no return line of its own";
    EXPECT_FALSE(zaehlt[bank]);
}

TEST_F(UVABerechnungTest, AVoucherTypedInTheBookingDialogCountsInTheReturn)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    // Goods sold at home report on that line: the booking dialog refuses a line the customer's
    // delivery kind does not offer.
    const int32_t w = qktest::MandantTestDb::Insert<TBaseLieferart>([](TBaseLieferart& r) { r.SCode(QStringLiteral("W")); })->fID;
    // The records hang together by ID: the delivery kind, its entry for the nation, then the
    // destination that names return line u1. Each one has to exist before the next can refer to
    // it.
    const int32_t wa = qktest::MandantTestDb::Insert<TBaseLieferartNation>([&](TBaseLieferartNation& r) {
                           r.fLieferart_ID = w;
                           r.fNation_ID = nation;
                           r.SNation_Code(QStringLiteral("A"));
                           r.SCode(QStringLiteral("W"));
                           r.SKU_UID_Lieferart_Nr(lkWarenlieferung);
                           r.SLI_UID_Lieferart_Nr(llErwerb);
                       })->fID;
    qktest::MandantTestDb::Insert<TBaseLieferartBestimmung>([&](TBaseLieferartBestimmung& b) {
        b.fLieferart_Nation_ID = wa;
        b.SBestimmung_Nr(beInland);
        b.fUST_UVA_Detail_ID = u1;
    });
    TBaseMwstProzent satz;
    satz.GetPB()->SetStatusFilter({4, 9});
    satz.SetKeyNation(QStringLiteral("A"), 1);
    satz.GetPB()->Curr();
    ASSERT_EQ(Currency(satz.fProzentsatz), C("20"));
    // The typed values contain no VAT rate, so the revenue account has to carry it. The assertion
    // above makes sure that the record found is the 20% one.
    sachkontoAendern(ust, [&](TBaseSachkonto& sk) { sk.fMwst_Prozent_ID = satz.fID; });
    oeffnen();
    // The typed 120 is the gross amount: at 20% it splits into the base of 100 and the tax of 20
    // expected below.
    tippen({"05032024", "1", "R1", "2800", "4200", "120", "Verkauf"});
    ASSERT_EQ(buchenDBestand().zeilen, 1) << "the voucher is saved";
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(true, 22), C("100"));
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(false, 22), C("20"));
}

TEST_F(UVABerechnungTest, ABookingAtARateItsLineDoesNotHaveIsAskedAbout)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "0", "80", "0"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    const QString frage = QStringLiteral("Es existieren Buchungen mit UVA-Detail Code U1 \"(022,029,025,037,009) Umsatzsteuer\" welche "
                                         "nicht mit 20, 10, 12, 13, 7 oder 19% gebucht wurden.\r\nDie UVA kann deshalb nicht korrekt "
                                         "abgegeben werden!\r\nTrotzdem fortfahren?");
    // The expected message and its answer are registered before the call, since the question is
    // answered while CheckFalscherProzentsatz() runs. No raises ESilentRIViolation, and Yes lets
    // the call return normally. The second call on the same return asks again, so the first answer
    // is not remembered.
    ui.services.ExpectMessage(frage, mrNo);
    EXPECT_THROW(b->CheckFalscherProzentsatz(), ESilentRIViolation);
    ui.services.ExpectMessage(frage, mrYes);
    b->CheckFalscherProzentsatz();
    // A return at the standard rates asks nothing.
    buchen("2", tag(2024, 4, 5), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 4, 30));
    // No message is registered for this call. The April range also leaves out voucher 1, whose
    // rate of 0 caused the question for March.
    uva(202404, 202404)->CheckFalscherProzentsatz();
}

// The bookings are those of the netting test, but positive and negative amounts are collected
// apart: 100 stays in 922 and -300 goes to 8922, where netting gave 0 and -200. The tax splits
// likewise into 20 and -60, which still makes -40.
TEST_F(UVABerechnungTest, WithSeparationAFieldKeepsItsPositivePartAndTheTwinGetsTheNegative)
{
    {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        // The setting holds the month from which separation ends. It has to be stored before uva()
        // runs, because the flag asserted below is derived from it and the return's period.
        einst->SUVAGesamtsummeAufKZ90ab(TDateTime::EncodeDate(2024, 6, 30));
        gebucht([&] { einst->GetPB()->Update(); });
    }
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    buchen("2", tag(2024, 3, 6), {{ust, u1, "20", "300", "60", true}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    ASSERT_TRUE(d.PlusMinusTrennenBei090) << "the period lies before the setting's month";
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 922), C("100"));
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 8922), C("-300"));
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 922) + d.BerechneUVAKennzeichen(false, 8922), C("-40"))
        << "the parts add up to the field's tax";
}

TEST_F(UVABerechnungTest, AMovementWithADetailButNoVatAreaGetsTheFirstAreaWhileTheReturnIsComputed)
{
    // An area with a lower code than the fixture's, made later: the first area goes by code.
    const int32_t erster = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 0; })->fID;
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    buchen("2", tag(2024, 3, 6), {{ust, u1, "20", "50", "10"}});
    verarbeiten(tag(2024, 3, 31));
    // Visits the output-tax movements of the detail by the day of their voucher.
    const auto jeTag = [&](const std::function<void(int, TBaseKontoBewegung&)>& tun) {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyAlle_Mwst_Buchungen(finanzamt, maUmsatzsteuer, u1, 0, 0, Currency(), 0, 0);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && int32_t(kb.fUVA_Detail_ID) == u1; kb.GetPB()->Next())
            tun(kb.LBelegdatum().ToDate().day(), kb);
    };
    const auto bereiche = [&] {
        std::map<int, int32_t> je;
        jeTag([&](int tag, TBaseKontoBewegung& kb) { je[tag] = kb.fMwst_Bereich_ID; });
        return je;
    };
    // Posting takes the area from the account; older data came without it.
    jeTag([](int tag, TBaseKontoBewegung& kb) {
        if (tag == 5) {
            kb.fMwst_Bereich_ID = 0;
            kb.GetPB()->NCCUpdate();
        }
    });
    ASSERT_EQ(bereiche()[5], 0);
    auto b = uva(202403, 202403);
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(true, 22), C("150")) << "the repair leaves the return as it is";
    // The areas are read again from the database, which shows that the repair was stored and not
    // just applied in memory. at() makes a missing day fail instead of reading as 0.
    const auto danach = bereiche();
    EXPECT_EQ(danach.at(5), erster);
    EXPECT_EQ(danach.at(6), bereich) << "a movement with its area keeps it";
}

// Only the March return is computed in each case. An April invoice therefore leaves the 1000 open,
// while one dated in March brings it to 0.
TEST_F(UVABerechnungTest, ADownPaymentCountsAsOpenUntilAnInvoiceOfItsOpenItemIsReportedInItsPeriodOrBefore)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    // The output-tax movement of voucher nr, once posted.
    auto bewegung = [&](const char* nr) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (int32_t(m.fUVA_Detail_ID) == u1 && m.LBelegnummer_Alt().trimmed() == QString::fromLatin1(nr))
                return int32_t(m.fID);
        return int32_t(0);
    };
    const struct {
        const char* name;
        int rechnungMonat; // 0: no invoice yet
        const char* offen;
    } faelle[] = {{"no invoice", 0, "1000"}, {"invoice a month later", 4, "1000"}, {"invoice in the same month", 3, "0"}};
    int n = 0, findIt = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The insert also advances n, so it has to come before the voucher names are built: case 2
        // gets AK2, A2 and R2.
        const int32_t op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = bank;
                               h.SKontoart_Nr(kaKundenkonto);
                               h.SOP_Nummer(QStringLiteral("AK%1").arg(++n));
                           })->fID;
        const QByteArray anzahlung = "A" + QByteArray::number(n), rechnung = "R" + QByteArray::number(n);
        Steuerzeile z{ust, u1, "20", "1000", "200"};
        // The callback marks the movement as a down payment by entering the open item's ID while
        // it is being posted.
        z.eu = [&](TBaseKontoBewegung& kb) { kb.fAkonto_OP_Header_ID = op; };
        buchen(anzahlung.constData(), tag(2024, 3, 5), {z});
        // The invoice has zero base and tax, so it changes no amounts; it only supplies a movement
        // in its month that can be linked to the open item.
        if (f.rechnungMonat != 0)
            buchen(rechnung.constData(), tag(2024, f.rechnungMonat, 20), {{ust, u1, "20", "0", "0"}});
        verarbeiten(tag(2024, 4, 30));
        // The links need the IDs of stored movements and therefore follow posting. The kind of
        // transaction tells the two apart: bvZahlung for the down payment, bvOhneZahlung for the
        // invoice. findIt runs on across the cases, so no number is used twice.
        for (auto [nr, vorgang] : {std::pair{anzahlung, bvZahlung}, std::pair{rechnung, bvOhneZahlung}})
            if (const int32_t id = bewegung(nr.constData()))
                qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& o) {
                    o.fOPHeader_ID = op;
                    o.fFindIt = ++findIt;
                    o.fKontoBew_ID = id;
                    o.SBuchvorgang_Nr(vorgang);
                });
        auto b = uva(202403, 202403);
        EXPECT_EQ(b->UVARecord().AkontoSumme()->InternBetragPri(), C(f.offen));
        // Only this case's down payment is open, so the next case starts from none.
        gebucht([&] {
            TBaseOPHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(op);
            h.GetPB()->Curr();
            h.SKontoart_Nr(kaLieferantenkonto);
            h.GetPB()->Update();
        });
    }
}

TEST_F(UVABerechnungTest, TheScanShowsItsPositionInTheRangeOfTheOfficesVatMovements)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    // Odd numbers are output tax and even ones input tax, 60 of each. That gives the base of 60 *
    // 10 = 600 checked below, and 120 movements for the scan, enough for one progress step at 100
    // but not for a second at 200.
    for (int i = 1; i <= 120; ++i)
        buchen(QByteArray::number(i).constData(), tag(2024, 3, 5), {{i % 2 ? ust : vst, i % 2 ? u1 : v1, "20", "10", "2"}});
    verarbeiten(tag(2024, 3, 31));
    // Created after the postings and before uva(), so that it records the indications of the
    // computation and not those of the setup.
    qktest::RecordingWait warten;
    auto b = uva(202403, 202403);
    EXPECT_EQ(b->UVARecord().BerechneUVAKennzeichen(true, 22), C("600"));
    EXPECT_EQ(warten.laufend, 0) << "the indication ends with the scan";
    // Titles and ranges are recorded side by side, so the position of the title also finds its
    // range. The assertion guards that index, as indexOf() gives -1 when the title is missing.
    const qsizetype i = warten.titel.indexOf(QStringLiteral("Berechne UVA"));
    ASSERT_GE(i, 0);
    const auto [erste, letzte] = warten.bereiche[size_t(i)];
    EXPECT_LT(erste, letzte) << "the first key of the range lies before its last";
    // Every 100 movements the bar moves on, inside the range; then the entries are sorted.
    std::vector<int64_t> positionen;
    QStringList texte;
    // Entries with a negative position are left out, since they carry no place on the bar; their
    // texts are still kept for the sorting check and the failure message.
    for (const auto& [position, text] : warten.infos) {
        texte << text;
        if (text == QLatin1String("Berechne UVA") && position >= 0)
            positionen.push_back(position);
    }
    ASSERT_EQ(positionen.size(), 1u) << texte.join(u',').toStdString();
    EXPECT_GE(positionen[0], erste);
    EXPECT_LE(positionen[0], letzte);
    EXPECT_TRUE(texte.contains(QStringLiteral("Sortieren...")));
}
