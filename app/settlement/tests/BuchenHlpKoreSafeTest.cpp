/*
 * Checks that TBuchenHlpKoreSafe loads the cost movements of both sides of a journal line into
 * memory, shifts their dates there, and takes a pending account as the origin. Each test books a
 * line through the inherited fixture, changes or adds records in the test database, and reaches
 * the journal line by way of one of its account movements before calling Load. What happens
 * afterwards works on the loaded copies, so the stored record is read once more to show that it
 * kept its date.
 */
#include "SaldenNeuFixture.h"

#include "app/settlement/BuchenHlpKoreSafe.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

namespace {

class BuchenHlpKoreSafeTest : public SaldenNeuFixture {
protected:
    // kontoBewID ties the cost movement to one side of the line. The two dates are separate so
    // that a test can see each of them move.
    void koreDazu(int32_t kontoBewID, TDateTime beleg, TDateTime datum, const char* betrag)
    {
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
            r.fKontoBew_ID = kontoBewID;
            r.SBelegdatum(beleg);
            r.SDatum(datum);
            r.fBetrag = C(betrag);
        });
    }
    static void zeileLesen(TJournalZeile& z, int32_t bewegungID)
    {
        TBaseKontoBewegung b;
        b.SetKeyID(bewegungID);
        b.GetPB()->Curr();
        z.SetKeyID(b.fJouZeile_ID);
        z.GetPB()->Curr();
        ASSERT_EQ(z.GetPB()->status(), 0);
    }
    int32_t aufwand = 0;
};

TEST_F(BuchenHlpKoreSafeTest, LoadCopiesBothSidesAndUpdateDatumMovesByWholeDays)
{
    aufwand = konto("7200", saAufwand);
    const auto [s, h] = zeileBuchen(aufwand, bank, "90", datum(2024, 3, 10));
    koreDazu(s, datum(2024, 3, 10), datum(2024, 3, 10), "60");
    koreDazu(s, datum(2024, 3, 10), datum(2024, 3, 12), "30");
    koreDazu(h + 1000, datum(2024, 3, 10), datum(2024, 3, 10), "5"); // another movement's
    TJournalZeile z;
    zeileLesen(z, s);

    TBuchenHlpKoreSafe safe;
    safe.Load(z);

    // Two, not three: the movement tied to h + 1000 belongs to neither side of the line.
    ASSERT_EQ(safe.Soll()->Count(), 2);
    EXPECT_EQ(Currency(safe.Soll()->Items(0)->fBetrag), C("60"));
    EXPECT_EQ(Currency(safe.Soll()->Items(1)->fBetrag), C("30"));
    EXPECT_EQ(safe.Soll()->OrigKonto_ID(), aufwand);
    EXPECT_EQ(double(safe.Soll()->OrigDatum), double(datum(2024, 3, 10)));
    // A side without cost movements stays empty, its origin still known.
    EXPECT_EQ(safe.Haben()->Count(), 0);
    EXPECT_EQ(safe.Haben()->OrigKonto_ID(), bank);
    EXPECT_EQ(double(safe.Haben()->OrigDatum), double(datum(2024, 3, 10)));

    // Three days later, with times of day on both dates that must not count.
    safe.Soll()->OrigDatum = TDateTime(double(datum(2024, 3, 10)) + 0.9);
    const TDateTime neu(double(datum(2024, 3, 13)) + 0.1);
    // From 10 March + 0.9 to 13 March + 0.1 is only 2.2 days; without the times it is 3. So the
    // 10th becomes the 13th and the 12th becomes the 15th.
    safe.Soll()->UpdateDatum(neu);
    EXPECT_EQ(double(safe.Soll()->Items(0)->LBelegdatum()), double(datum(2024, 3, 13)));
    EXPECT_EQ(double(safe.Soll()->Items(1)->LDatum()), double(datum(2024, 3, 15)));
    // The same date again must move nothing; another shift of three days would end at the 18th.
    safe.Soll()->UpdateDatum(neu);
    EXPECT_EQ(double(safe.Soll()->Items(1)->LDatum()), double(datum(2024, 3, 15)));
    // Nothing was written.
    TBaseKoreBewegung gespeichert;
    gespeichert.SetKeyID(safe.Soll()->Items(1)->fID);
    gespeichert.GetPB()->Curr();
    EXPECT_EQ(double(gespeichert.LDatum()), double(datum(2024, 3, 12)));

    safe.Clear();
    EXPECT_EQ(safe.Soll()->Count(), 0);
}

TEST_F(BuchenHlpKoreSafeTest, PendingAccountIsTheOrigin)
{
    aufwand = konto("7200", saAufwand);
    const auto [s, h] = zeileBuchen(aufwand, bank, "90", datum(2024, 3, 10));
    // The movement stays booked on aufwand, so the origin can be erloes only through the pending
    // account.
    beschaedigen<TBaseKontoBewegung>(s, [&](TBaseKontoBewegung& r) { r.fVormerk_Konto_ID = erloes; });
    TJournalZeile z;
    zeileLesen(z, s);
    TBuchenHlpKoreSafe safe;
    safe.Load(z);
    EXPECT_EQ(safe.Soll()->OrigKonto_ID(), erloes);
}

} // namespace
