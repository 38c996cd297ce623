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
