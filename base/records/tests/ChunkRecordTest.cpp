// Chunk records: always served by the chunk position block; rows up to one chunk in one call.

#include "base/records/tests/RecordsFixture.h"

namespace {
TTableInfo tiChunkKonto {QStringLiteral("Konto"), {}, &g_testDict};
} // namespace

class TChunkKonto : public TChunkRecord {
    QK_OBJECT(TChunkKonto, TChunkRecord, TRecordClassInfo)
public:
    TChunkKonto() { Init(); }
    uint8_t* GetDataPtr() override { return reinterpret_cast<uint8_t*>(&d); }
    int32_t GetSize() override { return int32_t(sizeof d); }
    KontoRow d {};
};

QK_DEFINE_CLASS_EX(TChunkKonto, "ChunkRecordTest", [](auto& m) {
    m.SetTableInfo(&tiChunkKonto);
    m.SetRowSize(sizeof(KontoRow));
})

TEST_F(RecordsTest, ChunkRecordsUseTheChunkBlock)
{
    {
        TChunkKonto c;
        EXPECT_NE(dynamic_cast<TMkChunkPB*>(c.GetPB()), nullptr);
        c.d.Nummer = 5;
        StrToChar(QStringLiteral("Chunk"), c.d.Name, 20);
        c.GetPB()->Insert();
        EXPECT_EQ(c.GetPB()->fStatus, 0);

        TChunkKonto r;
        TMkPB* pb = r.GetPB();
        pb->SetStatusFilter({9});
        pb->First();
        EXPECT_EQ(pb->fStatus, 0);
        EXPECT_EQ(r.recLen(), int32_t(sizeof(KontoRow)));
        EXPECT_EQ(int32_t(r.d.Nummer), 5);

        TKonto plainOwner;
        auto* plain = new TMkPB(&plainOwner);
        EXPECT_THROW(r.SetPB(plain), EAssertionFailed);
        delete plain;
    }
    tiChunkKonto.info = nullptr;
    TKonto k;
    EXPECT_TRUE(ReadKonto(5, k));
    EXPECT_EQ(k.Name(), QStringLiteral("Chunk"));
}

// A record class far larger than one read, over a variable-length file whose fixed part is the
// id. The guard behind the row shows any write past the record's buffer.
#pragma pack(push, 1)
struct BlobRow {
    int32_t Id;
    uint8_t Bytes[70000];
};
#pragma pack(pop)

namespace {
TTableInfo tiBlob {QStringLiteral("Blob"), {}, &g_testDict};
} // namespace

class TBlob : public TChunkRecord {
    QK_OBJECT(TBlob, TChunkRecord, TRecordClassInfo)
public:
    TBlob() { Init(); }
    uint8_t* GetDataPtr() override { return reinterpret_cast<uint8_t*>(&d); }
    int32_t GetSize() override { return int32_t(sizeof d); }
    // Fills the row's first `len` bytes with a pattern of `salt`.
    void Fill(int32_t id, int32_t len, uint8_t salt)
    {
        SetRecLen(len);
        for (int32_t i = 0; i < len - 4; ++i)
            d.Bytes[i] = uint8_t((i * 13 + i / 509 + salt) & 0xFF);
        d.Id = id;
    }
    QByteArray Row() { return QByteArray(reinterpret_cast<const char*>(GetDataPtr()), recLen()); }
    BlobRow d {};
    uint8_t guard[64] {};
};

QK_DEFINE_CLASS_EX(TBlob, "ChunkRecordTest", [](auto& m) {
    m.SetTableInfo(&tiBlob);
    m.SetRowSize(sizeof(BlobRow));
})

class ChunkBlobTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        auto* t = dict->AddTable(new TTable(9, QStringLiteral("Blob"), QStringLiteral("Blob.dat")));
        auto* id = new TField(90, QStringLiteral("Id"), 1, 0, 4);
        t->AddField(id);
        auto* k0 = new TIndex(t, 0, QStringLiteral("Id"), 0x02);
        k0->AddSegment(id);
        t->AddIndex(k0);
        TBlob::StaticClass()->GetTable();
        TKeySpec k {};
        k.KeyPos = 1;
        k.KeyLen = 4;
        k.KeyFlags = 0x102;
        k.KeyType = 1;
        ASSERT_EQ(0, CreateTableFile(QStringLiteral("Blob.dat"), 4, {k}, 0x0001));
    }
    void TearDown() override
    {
        tiBlob.info = nullptr;
        RecordsTest::TearDown();
    }

    // Reads the record by id into a fresh object; its row.
    QByteArray Read(int32_t id)
    {
        TBlob r;
        TMkPB* pb = r.GetPB();
        pb->fKeyNo = 0;
        *pb->fKeyBuffer = LongKey(id);
        pb->Get(5);
        EXPECT_EQ(pb->fStatus, 0);
        for (uint8_t g : r.guard)
            EXPECT_EQ(g, 0);
        return r.Row();
    }
};

TEST_F(ChunkBlobTest, RecordsFarLongerThanOneReadRoundTrip)
{
    TBlob b;
    b.GetPB()->fKeyNo = 0;
    b.Fill(1, 50000, 1);
    const QByteArray inserted = b.Row();
    b.GetPB()->Insert();
    ASSERT_EQ(b.GetPB()->fStatus, 0);
    TBlob small;
    small.Fill(2, 100, 2);
    small.GetPB()->Insert();
    EXPECT_EQ(Read(1), inserted);
    EXPECT_EQ(Read(2), small.Row());

    // The full size of the class, then smaller, then a multiple of the piece size.
    for (int32_t len : {int32_t(sizeof(BlobRow)), 16385, 32768, 20000}) {
        TBlob u;
        TMkPB* pb = u.GetPB();
        pb->fKeyNo = 0;
        *pb->fKeyBuffer = LongKey(1);
        pb->Get(5);
        ASSERT_EQ(pb->fStatus, 0);
        u.Fill(1, len, uint8_t(len));
        const QByteArray want = u.Row();
        pb->Update();
        ASSERT_EQ(pb->fStatus, 0) << len;
        EXPECT_EQ(Read(1), want) << len;
    }
}

TEST_F(ChunkBlobTest, AFailingPartLeavesTheRecordAsItWas)
{
    TBlob b;
    b.GetPB()->fKeyNo = 0;
    b.Fill(1, 40000, 1);
    const QByteArray before = b.Row();
    b.GetPB()->Insert();
    ASSERT_EQ(b.GetPB()->fStatus, 0);

    b.Fill(1, 60000, 7);
    InjectStatus(53, 18, 1);
    try {
        b.GetPB()->Update();
        ADD_FAILURE() << "the failing part must fail the update";
    } catch (const EMkError& e) {
        EXPECT_EQ(e.GetStatus(), 18);
    }
    EXPECT_EQ(Read(1), before) << "not cut to its first piece";

    TBlob n;
    n.GetPB()->fKeyNo = 0;
    n.Fill(5, 40000, 3);
    InjectStatus(53, 18, 1);
    EXPECT_THROW(n.GetPB()->Insert(), EMkError);
    TBlob r;
    TMkPB* pb = r.GetPB();
    pb->SetStatusFilter({4});
    pb->fKeyNo = 0;
    *pb->fKeyBuffer = LongKey(5);
    pb->Get(5);
    EXPECT_EQ(pb->fStatus, 4) << "no half-written record";
}

TEST_F(ChunkBlobTest, ARecordLongerThanTheClassFailsWithoutWritingPastIt)
{
    // Written by another program through the engine directly: longer than the class holds.
    OtherClient other(7);
    ASSERT_EQ(other.Open(dict->fLocation + QStringLiteral("Blob.dat")), 0);
    std::vector<uint8_t> row(sizeof(BlobRow) + 40, 0x5A);
    int32_t id = 3;
    std::memcpy(row.data(), &id, 4);
    int32_t len = int32_t(row.size());
    uint8_t key[255] = {};
    ASSERT_EQ(other.Call(2, row.data(), len, key, 255, 0), 0);

    TBlob r;
    TMkPB* pb = r.GetPB();
    pb->fKeyNo = 0;
    *pb->fKeyBuffer = LongKey(3);
    try {
        pb->Get(5);
        ADD_FAILURE() << "a record longer than the class must not read as complete";
    } catch (const EMkError& e) {
        EXPECT_EQ(e.GetStatus(), 22);
    }
    for (uint8_t g : r.guard)
        EXPECT_EQ(g, 0);
    EXPECT_FALSE(pb->StatusFilter() && pb->StatusFilter()->IsIn(22)) << "22 is tolerated only inside the read";
}

TEST_F(ChunkBlobTest, InsideTheCallersTransactionThePartsJoinIt)
{
    TBlob b;
    b.GetPB()->fKeyNo = 0;
    b.Fill(1, 40000, 1);
    b.GetPB()->Insert();
    ASSERT_EQ(b.GetPB()->fStatus, 0);
    const QByteArray before = Read(1);
    BeginTransaction();
    b.Fill(1, 60000, 4);
    b.GetPB()->Update();
    EXPECT_EQ(b.GetPB()->fStatus, 0);
    AbortTransaction();
    EXPECT_EQ(Read(1), before) << "the caller's abort takes back every part";
}
