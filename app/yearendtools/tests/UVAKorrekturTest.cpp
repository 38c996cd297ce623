// The VAT-period correction: movements whose VAT due date lies in the chosen return's month take
// its period; a printed return is never changed, neither as the target nor as the period a
// movement would leave, and the return keeps its correction mark.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/yearendtools/UVAKorrektur.h"

#include "app/services/HBBase.h"

#include "datamodel/records/LiesID.h"

namespace {

// Returns and movements are tied by the tax office and the period together, so the fixture creates
// one office and puts its ID on both.
class UVAKorr : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        hfa = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) { h.SNation_Code(QStringLiteral("A")); })->fID;
    }
    // The period is the year times 100 plus the month: 202405 is May 2024, shown in messages as
    // 05.2024.
    int32_t uva(int32_t periode, bool gedruckt, bool berichtigung = false)
    {
        return qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
                   u.fHausfinanzamt_ID = hfa;
                   u.fMwst_Periode = periode;
                   u.fGedruckt = gedruckt;
                   u.fBerichtigung = berichtigung;
               })->fID;
    }
    // A voucher dated d whose movements stand in the VAT period alt of the office.
    int32_t beleg(const char* nr, TDateTime d, int32_t alt)
    {
        const auto ids = belegBuchen(rechnungArt, nr, d, j2024, {{bank, erloes, "100"}});
        // Period and office are put on after the booking, on both sides of the voucher, so the
        // starting period is the one the test names and not one set while booking.
        gebucht([&] {
            for (const int32_t id : {ids[0].first, ids[0].second}) {
                TBaseKontoBewegung kb;
                ASSERT_TRUE(LiesID(kb, id));
                kb.fMwst_Periode = alt;
                kb.fMwst_Hausf_ID = hfa;
                kb.GetPB()->Update();
            }
        });
        // One side is enough for the checks, since both were given the same period.
        return ids[0].first;
    }
    static int32_t periode(int32_t kbID)
    {
        TBaseKontoBewegung kb;
        EXPECT_TRUE(LiesID(kb, kbID));
        return kb.fMwst_Periode;
    }
    int32_t hfa = 0;
};

TEST_F(UVAKorr, MovementsOfTheMonthTakeTheReturnsPeriodUnlessTheyLeaveAPrintedReturn)
{
    const int32_t mai = uva(202405, false, true);
    uva(202404, false);
    uva(202403, true);
    // One voucher for each case: one to be moved, one already in the period, one that would leave
    // the printed March return, and one dated in the next month.
    const int32_t verschoben = beleg("1", datum(2024, 5, 10), 202404);
    const int32_t schonDa = beleg("2", datum(2024, 5, 11), 202405);
    const int32_t ausGedruckter = beleg("3", datum(2024, 5, 12), 202403);
    const int32_t juni = beleg("4", datum(2024, 6, 1), 202404);
    // The receiver has to exist before the call, or the message about the printed return would not
    // be collected.
    TSammelBroadcastRecv zeilen(TBroadcastKlasse::Log, 5);
    // Vouchers have two movements each, and only those that really change their period count:
    // voucher 2 is already in May and adds nothing.
    EXPECT_EQ(UVAKorrektur::PeriodeZuordnen(hfa, 202405), 2) << "both movements of voucher 1";
    EXPECT_EQ(periode(verschoben), 202405);
    EXPECT_EQ(periode(schonDa), 202405);
    EXPECT_EQ(periode(ausGedruckter), 202403) << "the filed March return keeps its movement";
    EXPECT_EQ(periode(juni), 202404);
    EXPECT_TRUE(zeilen.Texte().join(u'\n').contains(QStringLiteral("die UVA 03.2024 ist gedruckt"))) << zeilen.Texte().join(u'\n').toStdString();
    TBaseUVA u;
    ASSERT_TRUE(LiesID(u, mai));
    EXPECT_TRUE(u.fBerichtigung) << "the correction mark stays";
    EXPECT_FALSE(u.fGedruckt);
}

TEST_F(UVAKorr, APrintedReturnIsRefusedAndNothingMoves)
{
    // The correction mark does not open a printed return: with both flags set it is still refused.
    const int32_t mai = uva(202405, true, true);
    uva(202404, false);
    const int32_t kb = beleg("1", datum(2024, 5, 10), 202404);
    try {
        UVAKorrektur::PeriodeZuordnen(hfa, 202405);
        ADD_FAILURE() << "a printed return was changed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die UVA 05.2024 ist bereits gedruckt und wird nicht geändert."));
    }
    // The April return is open, so this movement could have left it; it stays only because the
    // target is printed.
    EXPECT_EQ(periode(kb), 202404);
    TBaseUVA u;
    ASSERT_TRUE(LiesID(u, mai));
    EXPECT_TRUE(u.fGedruckt);
    EXPECT_TRUE(u.fBerichtigung);
    // A period without a return ends in an exception as well, not in a result of 0.
    EXPECT_THROW(UVAKorrektur::PeriodeZuordnen(hfa, 202301), Exception) << "no such return";
}

} // namespace
