// Variable-length records: buffers that grow by 1024 bytes on a short-buffer status.

#include "base/records/tests/RecordsFixture.h"

#include <QtCore/QBuffer>

TEST(VarRecord, BuffersGrowWithZeroesAndShrinkToTheirLength)
{
    TGenRecord r;
    r.Init();
    EXPECT_EQ(r.recLen(), 256);
    EXPECT_EQ(r.fBufferSize, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(r.GetDataPtr()[i], 0);
    // A non-zero fill lets the checks below tell bytes that were kept from bytes added by the
    // growth to 300.
    std::memset(r.GetDataPtr(), 'x', 256);
    r.SetRecLen(300);
    EXPECT_EQ(r.fBufferSize, 300);
    EXPECT_EQ(r.GetDataPtr()[255], 'x');
    EXPECT_EQ(r.GetDataPtr()[256], 0);
    EXPECT_EQ(r.GetDataPtr()[299], 0);
    r.SetRecLen(100);
    EXPECT_EQ(r.fBufferSize, 100);
    EXPECT_EQ(r.GetDataPtr()[99], 'x');
}

TEST(VarRecord, StreamFormIsLengthAndBytes)
{
    TGenRecord r;
    r.Init();
    r.SetRecLen(10);
    std::memcpy(r.GetDataPtr(), "0123456789", 10);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    r.Write(buf);
    // The length 10 comes first as four little-endian bytes. The explicit size 14 is needed
    // because the literal contains zero bytes, which would otherwise end it after the first
    // character.
    EXPECT_EQ(buf.data(), QByteArray("\x0A\0\0\0" "0123456789", 14));
}

TEST_F(RecordsTest, AVariableRowIsReadInRoundsOf1024Bytes)
{
    // With the four id bytes in front this fills the row: 4 + 2996 = 3000.
    const QByteArray text(2996, 'n');
    {
        TVarText v;
        v.SetRecLen(3000);
        int32_t id = 1;
        std::memcpy(v.GetDataPtr(), &id, 4);
        std::memcpy(v.GetDataPtr() + 4, text.constData(), size_t(text.size()));
        v.GetPB()->Insert();
        EXPECT_EQ(v.GetPB()->fStatus, 0);
    }
    TVarText v;
    // Shorter than the stored row, so the offers of 1000 and 2024 bytes fail and the third one
    // fits.
    v.SetRecLen(1000);
    TMkPB* pb = v.GetPB();
    pb->SetStatusFilter({9});
    const uint32_t reads = ssMKAccGetCount;
    pb->First();
    EXPECT_EQ(pb->fStatus, 0);
    EXPECT_EQ(ssMKAccGetCount, reads + 3); // 1000, 2024, then 3048 bytes offered
    // The record ends at the row's real length, not at the 3048 bytes offered last.
    EXPECT_EQ(v.recLen(), 3000);
    EXPECT_EQ(v.fBufferSize, 3000);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(v.GetDataPtr() + 4), 2996), text);
    EXPECT_FALSE(pb->StatusFilter()->IsIn(22));
}
