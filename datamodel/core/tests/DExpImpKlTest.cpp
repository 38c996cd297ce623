// The record classes of the export/import database over a real database: the kind of a header,
// its data segments in order, their way back to the header, and a long stream in segments.

#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DExpImpKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace DExpImpKl;

namespace {

// Every test builds a new fixture object with its own temporary folder, so the ids and rows of one
// test are not seen by the next.
class DExpImpKlRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DExpImp::OpenDB(tmp.file(QStringLiteral("expimp")) + u'/');
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once, possibly inside a transaction, but
        // TearDown still runs. The transaction is ended before the units go.
        AbortAnyTransaction();
        FinalizeDataModelUnits();
    }
    static void AddHeader(TExpImpKopf& k, int16_t table, const char* pk)
    {
        k.Init();
        k.fTable_ID = table;
        k.SPK(QString::fromLatin1(pk));
        k.GetPB()->Insert();
    }
    // Takes what a to-many accessor returns: null gives an empty list, otherwise the walk starts
    // at the row the record stands on and ends at the first status other than 0. The record is
    // moved by the walk, so a second list needs a new accessor call.
    static std::vector<int16_t> Segments(TExpImpDaten* d)
    {
        std::vector<int16_t> v;
        for (; d && d->GetPB()->status() == 0; d->GetPB()->Next())
            v.push_back(int16_t(d->fSegment));
        return v;
    }
    qktest::TempFolder tmp;
};

} // namespace

TEST_F(DExpImpKlRecords, NewHeaderIsASignatureAndShowsItsKind)
{
    TExpImpKopf k;
    AddHeader(k, 3, "A");
    EXPECT_EQ(k.LExportart_Nr(), DExpImpBase::eaSignatur);
    ASSERT_NE(k.LExportart(), nullptr);
    EXPECT_EQ(k.LExportart()->GetOrdinal(), int(DExpImpBase::eaSignatur));
    k.SExportart_Nr(DExpImpBase::eaDaten);
    ASSERT_NE(k.LExportart(), nullptr);
    EXPECT_EQ(k.LExportart()->GetOrdinal(), int(DExpImpBase::eaDaten));
    // -1 is the ordinal of no kind, and the lookup is expected to answer null.
    k.fExportart_ID = -1;
    EXPECT_EQ(k.LExportart(), nullptr);
}

TEST_F(DExpImpKlRecords, SegmentsWalkInOrderOfTheirHeaderAndPointBack)
{
    TExpImpKopf a, b;
    AddHeader(a, 1, "A");
    AddHeader(b, 1, "B");
    // The segments go in as 2, 3, 1 and alternate between the two headers, so neither insertion
    // order nor neighbouring rows can give 1, 2, 3 by chance.
    for (int16_t seg : {int16_t(2), int16_t(3), int16_t(1)})
        for (TExpImpKopf* owner : {&a, &b}) {
            TExpImpDaten d;
            d.Init();
            d.SExpImpKopf(owner);
            d.fSegment = seg;
            d.GetPB()->Insert();
        }
    EXPECT_EQ(Segments(a.LExpImpDaten_Segment()), std::vector<int16_t>({1, 2, 3}));
    EXPECT_EQ(Segments(b.LExpImpDaten()).size(), size_t(3));
    TExpImpDaten* first = b.LExpImpDaten_Segment();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->LExpImpKopf(), nullptr);
    EXPECT_EQ(first->LExpImpKopf()->LPK(), QStringLiteral("B"));
    // An id of 0 means no link, in both directions.
    TExpImpKopf none;
    none.fID = 0;
    EXPECT_EQ(none.LExpImpDaten(), nullptr);
    TExpImpDaten orphan;
    orphan.fExpImp_ID = 0;
    EXPECT_EQ(orphan.LExpImpKopf(), nullptr);
}

TEST_F(DExpImpKlRecords, ALongRowIsKeptInSegmentsOf4096BytesAndGoesWithItsHeader)
{
    TExpImpKopf k;
    AddHeader(k, 7, "LANG");
    // 12305 bytes fill three segments of 4096 and leave 17 for a fourth. The buffer starts
    // uninitialised, so the loop has to set every byte.
    QByteArray data(3 * 4096 + 17, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + 1);
    {
        TMultiRecStream s(&k, TExpImpDaten::StaticClass(), true);
        s.Write(data.constData(), int(data.size()));
        s.Save();
    }
    EXPECT_EQ(Segments(k.LExpImpDaten_Segment()), std::vector<int16_t>({1, 2, 3, 4}));
    {
        TMultiRecStream s(&k, TExpImpDaten::StaticClass(), true);
        // The buffer takes its length from the stored stream, so the comparison also checks the
        // size.
        QByteArray back(s.GetSize(), '\0');
        s.Read(back.data(), int(back.size()));
        EXPECT_EQ(back, data);
    }
    k.GetPB()->Remove();
    TExpImpDaten all;
    all.GetPB()->SetStatusFilter({9});
    // Status 9 straight after First means that no segment row is left.
    all.GetPB()->First();
    EXPECT_EQ(all.GetPB()->status(), 9) << "the segments are removed with their header";
}
