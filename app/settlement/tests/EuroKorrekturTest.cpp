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
    const int32_t zweiter = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
        h.SJournalart_Nr(jaFibu);
        h.fBuchungsjahr_ID = j2024;
        h.SBelegnummer_Alt(QStringLiteral("EURO1"));
    })->fID;
    gebucht([&] {
        MandantDivEinstellung->SEBNullJH_ID(zweiter);
        MandantDivEinstellung->GetPB()->Update();
    });
    BucheEbNichtNullBeiEuroumstellung(0);
    BucheEbNichtNullBeiEuroumstellung(0);
    EXPECT_TRUE(euroKopfDa(zweiter));
    EXPECT_EQ(MandantDivEinstellung->LEBNullJH_ID(), zweiter);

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
