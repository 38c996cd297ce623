/*
 * Checks how BucheEbNichtNullBeiEuroumstellung keeps or removes the voucher that corrects a euro
 * remainder in the opening balances. SetUp switches the euro changeover on for j2024 and enters a
 * voucher numbered EURO1 in the client's settings as the earlier correction. The tests then call
 * the function with 0 for an ordinary run, 1 for the start of a recomputation and 2 for its end,
 * and look at the voucher and at the id left in the settings. A suspension set by 1 outlasts the
 * call, so a test that starts one also ends it. The last fixture repeats the set-up in a schilling
 * book, where a remainder is really booked.
 */
#include "SaldenNeuFixture.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"

namespace {

class EuroKorrekturTest : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        if (HasFatalFailure())
            return;
        gebucht([&] {
            MandantDivEinstellung->SEuroUmstellung(true);
            MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(j2024);
            MandantDivEinstellung->GetPB()->Update();
        });
        // The number matters as much as the id: the correction removes or reuses the voucher only
        // while it is called EURO1.
        euroKopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SJournalart_Nr(jaFibu);
            h.fBuchungsjahr_ID = j2024;
            h.SBelegdatum(datum(2024, 1, 1));
            h.SBelegnummer_Alt(QStringLiteral("EURO1"));
        })->fID;
        gebucht([&] {
            MandantDivEinstellung->SEBNullJH_ID(euroKopf);
            MandantDivEinstellung->GetPB()->Update();
        });
    }
    // A voucher that is gone is an expected answer here, hence the filter for status 4; only
    // status 0 counts as found.
    static bool euroKopfDa(int32_t id)
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0;
    }
    int32_t euroKopf = 0;
};

TEST_F(EuroKorrekturTest, WithoutEuroRemainderTheOldVoucherIsRemoved)
{
    BucheEbNichtNullBeiEuroumstellung(0);

    EXPECT_FALSE(euroKopfDa(euroKopf));
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), 0);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(EuroKorrekturTest, AVoucherOfAnotherNumberIsKeptButForgotten)
{
    // The settings still point to this voucher, but under the number R17 it is no longer the
    // correction's own. The record must survive and only the reference is reset to 0.
    beschaedigen<TBaseJournalHeader>(euroKopf, [](TBaseJournalHeader& h) { h.SBelegnummer_Alt(QStringLiteral("R17")); });

    BucheEbNichtNullBeiEuroumstellung(0);

    EXPECT_TRUE(euroKopfDa(euroKopf));
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), 0);
}

// Between the start and the end of a recomputation the correction is suspended: runs of the
// after-transaction task change nothing until the recomputation resumes it.
TEST_F(EuroKorrekturTest, SuspendedBetweenStartAndEndOfARecomputation)
{
    // The start still corrects once, then suspends.
    BucheEbNichtNullBeiEuroumstellung(1);
    EXPECT_FALSE(euroKopfDa(euroKopf));
    // The first voucher is already gone, so a second one serves as the marker: a run that was not
    // suspended would remove it.
    const int32_t zweiter = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
        h.SJournalart_Nr(jaFibu);
        h.fBuchungsjahr_ID = j2024;
        h.SBelegnummer_Alt(QStringLiteral("EURO1"));
    })->fID;
    gebucht([&] {
        MandantDivEinstellung->SEBNullJH_ID(zweiter);
        MandantDivEinstellung->GetPB()->Update();
    });
    // Run twice, because the first suspended run must not lift the suspension for the next.
    BucheEbNichtNullBeiEuroumstellung(0);
    BucheEbNichtNullBeiEuroumstellung(0);
    EXPECT_TRUE(euroKopfDa(zweiter));
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), zweiter);

    // The end both resumes and corrects within the same call, so no further run is needed.
    BucheEbNichtNullBeiEuroumstellung(2);
    EXPECT_FALSE(euroKopfDa(zweiter));
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), 0);
}

TEST_F(EuroKorrekturTest, ARecomputationRunsTheCorrectionAtItsEnd)
{
    SaldenNeuBerechnen(true);

    EXPECT_FALSE(euroKopfDa(euroKopf));
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), 0);
    // Resumed: a later run acts again.
    BucheEbNichtNullBeiEuroumstellung(0);
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), 0);
}

} // namespace

namespace {

// A schilling book whose opening balances sum to zero in schilling but leave a euro remainder.
class EuroKorrekturSchillingTest : public EuroKorrekturTest {
protected:
    void SetUp() override
    {
        // Has to be set before the inherited SetUp, which creates the book.
        schillingBuch = true;
        EuroKorrekturTest::SetUp();
    }
};

TEST_F(EuroKorrekturSchillingTest, AEuroRemainderIsBookedOnTheEuroDifferenceAccount)
{
    const int32_t divKonto = euroDivKontoSetzen();
    // Only the euro opening balance is given a value, so the euro side is off by 0.03 while the
    // schilling side stays even.
    qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& r) {
        r.fBuchungsjahr_ID = j2024;
        r.fKonto_ID = ebKonto;
        r.fWaehrung_1_ID = ats;
        r.fEB_Euro = C("0.03");
    });

    BucheEbNichtNullBeiEuroumstellung(0);

    // The old voucher is reused: its number still names it.
    const int32_t kopf = MandantDivEinstellung->LEBNullJH_ID();
    EXPECT_EQ(kopf, euroKopf);
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDinSplittNummerID(kopf, 0, 0);
    // Get(9) takes the first key equal or greater, so it may land on another voucher's line; the
    // check of fJouHead_ID below rules that out.
    z.GetPB()->Get(9);
    ASSERT_EQ(z.GetPB()->status(), 0);
    ASSERT_EQ(int32_t(z.fJouHead_ID), kopf);
    EXPECT_EQ(z.LBuchungstext(), QStringLiteral("autom. Eurodiv. bei Euro-Umstellung"));
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(z.fID);
    std::map<int32_t, bool> seiten;
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == z.fID; b.GetPB()->Next())
        if (b.LBuchungstyp_Nr() == btHaupt)
            seiten[int32_t(b.fKonto_ID)] = bool(b.fSollbuchung);
    // The 0.03 is taken off ebKonto by a credit and lands on the difference account as a debit.
    EXPECT_EQ(seiten, (std::map<int32_t, bool> {{divKonto, true}, {ebKonto, false}}));
    EXPECT_FALSE(TransactionActive());
}

} // namespace
