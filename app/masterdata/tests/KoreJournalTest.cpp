// The cost-accounting journal: the texts of its columns, which movements may be changed or
// deleted, and the document-date lock over every movement of a voucher.

#include "app/masterdata/FKoreJournalB.h"
#include "app/shell/tests/ShellDatabases.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <gtest/gtest.h>

namespace {

// Calls the journal's static functions on stored records, so no window is opened. The fixture sets
// up two fiscal years and offers small helpers that insert vouchers and cost movements and return
// their IDs. The tests pass these IDs to the column texts and to the checks for changing, deleting
// and locking, then read the table again to see what is left. A movement's links decide much of
// the outcome: those sharing an account movement are deleted together, those sharing a voucher are
// locked together.
class KoreJournalTest : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        for (int y : {2023, 2024}) {
            TBuchungsjahr r;
            r.Init();
            r.SVon_Datum(TDateTime::FromDate(QDate(y, 1, 1)));
            r.SBis_Datum(TDateTime::FromDate(QDate(y, 12, 31)));
            // Only 2023 has a document-date lock, set to its last day, so documents of 2024 are
            // open.
            if (y == 2023)
                r.SBelegdatum_Sperre(TDateTime::FromDate(QDate(2023, 12, 31)));
            r.SatBJEditor(true);
            r.GetPB()->Insert();
        }
    }
    static int32_t kopf(TJournalart art)
    {
        TBaseJournalHeader h;
        h.Init();
        h.SJournalart_Nr(art);
        // All vouchers carry the same number; movements are tied to them by ID.
        h.SBelegnummer_Alt(QStringLiteral("K1"));
        h.GetPB()->Insert();
        return h.fID;
    }
    // A voucher ID of 0 makes a movement without a voucher. The posting date and the document date
    // are separate, since the period column and the lock depend on how they differ.
    static int32_t bewegung(int32_t kopfID, int32_t kontoBew, TKorebuchart art, QDate datum, QDate beleg, const char* betrag = "0")
    {
        TBaseKoreBewegung k;
        k.Init();
        k.fJouHead_ID = kopfID;
        k.fKontoBew_ID = kontoBew;
        k.SBuchungsart_Nr(art);
        k.SDatum(TDateTime::FromDate(datum));
        k.SBelegdatum(TDateTime::FromDate(beleg));
        // Parsed from text, so a decimal such as -12.5 doesn't pass through a floating-point
        // value.
        k.fBetrag = Currency::FromString(QString::fromLatin1(betrag));
        k.SKst_Code(QStringLiteral("100"));
        k.SBelegnummer(QStringLiteral("K1"));
        k.GetPB()->Insert();
        return k.fID;
    }
    static bool da(int32_t id)
    {
        TBaseKoreBewegung k;
        k.SetKeyID(id);
        k.GetPB()->SetStatusFilter({4});
        k.GetPB()->Get(5);
        return k.GetPB()->status() == 0;
    }
    static QString text(int32_t id, int spalte)
    {
        TBaseKoreBewegung k;
        // Reads the record back first, so the text is built from what was stored.
        k.SetKeyID(id);
        k.GetPB()->Get(5);
        return TfmKoreJournalB::Spaltentext(k, spalte);
    }
};

TEST_F(KoreJournalTest, ColumnsTellPeriodKindAndAmount)
{
    // Posted on 10 March with a document of 2 March, so both fall in the same month.
    const int32_t gleich = bewegung(0, 0, kbHaendisch, QDate(2024, 3, 10), QDate(2024, 3, 2), "-12.5");
    // One day apart but across a month's end: document 31 March, posting 1 April. Column 1 then
    // shows the posting month 04.2024, where it stays empty for the movement above.
    const int32_t anders = bewegung(0, 0, kbWaelzen, QDate(2024, 4, 1), QDate(2024, 3, 31));
    EXPECT_EQ(text(gleich, 0), QStringLiteral("02.03.2024"));
    EXPECT_EQ(text(gleich, 1), QString()) << "the document date in the posting month";
    EXPECT_EQ(text(anders, 1), QStringLiteral("04.2024"));
    EXPECT_EQ(text(gleich, 10), QStringLiteral("kalk."));
    EXPECT_EQ(text(anders, 10), QStringLiteral("Wälzen"));
    EXPECT_TRUE(text(gleich, 9).endsWith(QStringLiteral(" F"))) << text(gleich, 9).toStdString();
    EXPECT_TRUE(text(anders, 4).startsWith(QStringLiteral("P: "))) << "a charge-off names its source";
    EXPECT_EQ(text(gleich, 4), QString());
}

TEST_F(KoreJournalTest, OnlyHandEnteredMovementsChangeAndOnlyCalculatoryOnesGo)
{
    const int32_t h = kopf(jaKore);
    // Two movements share account movement 7, the third has 8; all three lie on one voucher.
    // Deleting the first must take the second along and spare the third.
    const int32_t a = bewegung(h, 7, kbHaendisch, QDate(2024, 5, 1), QDate(2024, 5, 1));
    const int32_t b = bewegung(h, 7, kbHaendisch, QDate(2024, 5, 1), QDate(2024, 5, 1));
    const int32_t c = bewegung(h, 8, kbHaendisch, QDate(2024, 5, 1), QDate(2024, 5, 1));
    const int32_t fibu = bewegung(kopf(jaFibu), 9, kbBuchhaltung, QDate(2024, 5, 1), QDate(2024, 5, 1));
    const int32_t waelzen = bewegung(0, 0, kbWaelzen, QDate(2024, 5, 1), QDate(2024, 5, 1));
    // Changing and deleting follow different rules: the booked movement may be changed but not
    // deleted, the charge-off neither.
    EXPECT_NO_THROW(TfmKoreJournalB::AendernPruefen(fibu)) << "a booked cost movement may be changed";
    EXPECT_THROW(TfmKoreJournalB::AendernPruefen(waelzen), Exception);
    EXPECT_THROW(TfmKoreJournalB::Loeschen(fibu), Exception);
    EXPECT_THROW(TfmKoreJournalB::Loeschen(waelzen), Exception);
    EXPECT_TRUE(da(fibu) && da(waelzen));
    // The siblings of the same account movement go along; the voucher stays while it has others.
    TfmKoreJournalB::Loeschen(a);
    EXPECT_FALSE(da(a));
    EXPECT_FALSE(da(b));
    EXPECT_TRUE(da(c));
    TBaseJournalHeader kopfDa;
    // Reads the voucher by its ID; status 0 means it is still there.
    kopfDa.SetKeyID(h);
    kopfDa.GetPB()->SetStatusFilter({4});
    kopfDa.GetPB()->Get(5);
    EXPECT_EQ(kopfDa.GetPB()->status(), 0) << "the voucher stays while it holds movements";
}

TEST_F(KoreJournalTest, DocumentDateLockCoversEveryMovementOfTheVoucher)
{
    const int32_t h = kopf(jaKore);
    // This movement's own document date, 5 January 2024, lies after the lock.
    const int32_t offen = bewegung(h, 1, kbHaendisch, QDate(2024, 1, 5), QDate(2024, 1, 5));
    // Its neighbour on the voucher, dated 20 December 2023, lies before the lock of 31 December
    // and blocks both. The account movements differ, so the link is the voucher alone.
    bewegung(h, 2, kbHaendisch, QDate(2024, 1, 5), QDate(2023, 12, 20));
    EXPECT_FALSE(TfmKoreJournalB::DatumssperrePruefen(offen, false));
    try {
        TfmKoreJournalB::Loeschen(offen);
        ADD_FAILURE() << "deleted before the lock";
    } catch (const Exception& e) {
        // The message names the date of the blocking neighbour, not that of the movement to be
        // deleted.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("(20.12.2023) ist vor der Belegdatumssperre (31.12.2023)!"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(da(offen));
    // Without a voucher there are no neighbours to consider, and its own date is open.
    const int32_t frei = bewegung(0, 0, kbHaendisch, QDate(2024, 2, 1), QDate(2024, 2, 1));
    EXPECT_TRUE(TfmKoreJournalB::DatumssperrePruefen(frei, false));
    EXPECT_THROW(KoreBewegungBearbeiten(4711), Exception) << "no cost movements";
}

} // namespace
