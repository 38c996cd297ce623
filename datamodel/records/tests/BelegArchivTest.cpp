// Document-archive links over a real client database: counted and removed per linked row by table
// name and row id, and the category code copied with the category.

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlHausbank.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include "MandantFixture.h"

#include <memory>

namespace {

// Fixture for archive links. A link finds its record only through the table name and the row ID,
// and the tests vary one of the two at a time.
class BelegArchiv : public MandantFixture {
protected:
    // Stores a link without needing the linked row to exist, which is why a test can use an ID
    // such as fID + 1.
    static void verknuepfen(const QString& tabelle, int32_t rowID, const char* uid)
    {
        qktest::MandantTestDb::Insert<TBaseBelegArchivRelation>([&](TBaseBelegArchivRelation& r) {
            r.STabelle_Name(tabelle);
            r.fRow_ID = rowID;
            r.SExterneUID(QString::fromLatin1(uid));
        });
    }
};

TEST_F(BelegArchiv, CountAndRemoveOnlyTheLinksOfTheRecord)
{
    auto waehrung = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) { w.fCode = 9; });
    auto standort = qktest::MandantTestDb::Insert<TBaseStandort>([](TBaseStandort& s) { s.SCode(QStringLiteral("X")); });
    const QString tabelle = waehrung->GetTableName();
    verknuepfen(tabelle, waehrung->fID, "A1");
    verknuepfen(tabelle, waehrung->fID, "A2");
    // A link to the neighbouring ID in the same table, which must survive the removal.
    verknuepfen(tabelle, waehrung->fID + 1, "B1");
    // The same row id in another table.
    verknuepfen(standort->GetTableName(), waehrung->fID, "C1");

    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(waehrung.get()), 2);
    // Removes A1 and A2. B1 differs in the row ID and C1 in the table, so both have to remain.
    TBelegArchivRelation::DeleteByRecord(waehrung.get());
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(waehrung.get()), 0);

    // This record is never stored. It only carries the currency's row ID under another table,
    // which is enough to count C1.
    TBaseStandort gleicheID;
    gleicheID.Init();
    gleicheID.fID = waehrung->fID;
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(&gleicheID), 1);
    TBaseWaehrung naechste;
    naechste.Init();
    // The same approach for B1: an unsaved currency with the next ID stands for the neighbouring
    // row.
    naechste.fID = waehrung->fID + 1;
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(&naechste), 1);
}

TEST_F(BelegArchiv, NothingForNoRecordOrNoLinks)
{
    // Without a record the count is 0 and the removal does nothing, so callers needn't check for
    // null first.
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(nullptr), 0);
    EXPECT_NO_THROW(TBelegArchivRelation::DeleteByRecord(nullptr));
    auto waehrung = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) { w.fCode = 3; });
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(waehrung.get()), 0);
    EXPECT_NO_THROW(TBelegArchivRelation::DeleteByRecord(waehrung.get()));
}

TEST_F(BelegArchiv, KategorieCopiesItsCode)
{
    auto kat = qktest::MandantTestDb::Insert<TBARelationKategorie>([](TBARelationKategorie& k) { k.SCode(QStringLiteral("RE")); });
    TBelegArchivRelation r;
    r.Init();
    r.SKategorie(kat.get());
    EXPECT_EQ(int32_t(r.fKategorie_ID), int32_t(kat->fID));
    EXPECT_EQ(r.LKategorie_Code(), QStringLiteral("RE"));
    // Clearing the category must reset the ID and the copied code together, or the link would keep
    // the code "RE" of a category it no longer has.
    r.SKategorie(nullptr);
    EXPECT_EQ(int32_t(r.fKategorie_ID), 0);
    EXPECT_EQ(r.LKategorie_Code(), QString());
}

// Removing a linked record takes its links along inside the same transaction: an aborted removal
// keeps both, a committed one leaves no link behind; other rows keep theirs.
TEST_F(BelegArchiv, RemovingARecordRemovesItsLinksInTheSameTransaction)
{
    ASSERT_TRUE(BelegArchivRelationDeleteByRecord) << "the archive's record class is installed by default";
    auto bank = [](int32_t code) {
        return qktest::MandantTestDb::Insert<THausbank>([&](THausbank& hb) {
            hb.fCode = code;
            hb.SBankkonto(QString());
            hb.SIBAN(QString());
            hb.SAutoDateiname_Basis(QString());
        });
    };
    auto erste = bank(1);
    auto zweite = bank(2);
    verknuepfen(erste->GetTableName(), erste->fID, "H1");
    verknuepfen(erste->GetTableName(), erste->fID, "H2");
    verknuepfen(zweite->GetTableName(), zweite->fID, "H3");

    BeginTransaction();
    // The links disappear with the bank while the transaction is still open, so the count below is
    // already 0. After the abort it is 2 again, as the removal of the links is undone together
    // with that of the row.
    erste->GetPB()->Remove();
    ASSERT_EQ(erste->GetPB()->status(), 0);
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(erste.get()), 0);
    AbortTransaction();
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(erste.get()), 2) << "an aborted removal keeps the links";
    // Reads the bank again into a new object, which shows that the row itself is back too. The
    // second removal then starts from this freshly read record.
    THausbank noch;
    noch.SetKeyID(erste->fID);
    noch.GetPB()->SetStatusFilter({4});
    noch.GetPB()->Curr();
    ASSERT_EQ(noch.GetPB()->status(), 0);

    BeginTransaction();
    noch.GetPB()->Remove();
    EndTransaction();
    EXPECT_EQ(noch.GetPB()->status(), 0);
    // The removed bank still serves for counting, since its object keeps the table name and ID in
    // memory.
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(erste.get()), 0);
    // H3 belongs to the second bank in the same table and must outlast the committed removal.
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(zweite.get()), 1);
}

} // namespace
