// Data segments of a master row read and written as one stream over the real engine.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/BaseRecords.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccKeys.h"

#include <cstring>

namespace {

constexpr int SegSize = 100;

#pragma pack(push, 1)
struct SegRow {
    int32_t Konto;
    int16_t SegNo;
    uint8_t Data[SegSize];
};
#pragma pack(pop)

using TKontoTextBase = TLayoutRecord<SegRow, TDataSegment>;

// The segments of an account's long text.
class TKontoText : public TKontoTextBase {
    QK_OBJECT(TKontoText, TKontoTextBase, TRecordClassInfo)
public:
    TKontoText() { Init(); }
    int16_t GetSegNo() override { return d.SegNo; }
    void SetSegNo(int16_t value) override { d.SegNo = value; }
    QByteArray GetData() override { return QByteArray(reinterpret_cast<const char*>(d.Data), SegSize); }
    void SetData(const QByteArray& value) override
    {
        std::memset(d.Data, 0, SegSize);
        std::memcpy(d.Data, value.constData(), size_t(qMin<qsizetype>(value.size(), SegSize)));
    }
    void SetMaster(TRecord* aMaster) override { d.Konto = static_cast<TKonto*>(aMaster)->d.Nummer; }
    TFilter* CreateFilter(TRecord* aMaster) override
    {
        const int32_t nr = static_cast<TKonto*>(aMaster)->d.Nummer;
        TKeyBuffer from, to;
        ClearKeyBuffer(from);
        AddLongintKeySegment(from, nr);
        AddSmallintKeySegment(from, 0);
        ClearKeyBuffer(to);
        AddLongintKeySegment(to, nr);
        AddSmallintKeySegment(to, 32767);
        return new TKeyFilter(from, to);
    }
    int GetSegmentSize() override { return SegSize; }
};

TTableInfo tiKontoText {QStringLiteral("KontoText"), {}, &g_testDict};

QByteArray pattern(int n, int seed = 1)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) % 251 + 1);
    return b;
}

} // namespace

QK_DEFINE_CLASS_EX(TKontoText, "BaseRecordsTest", [](auto& m) {
    m.SetTableInfo(&tiKontoText);
    m.SetRowSize(sizeof(SegRow));
})

class MultiRecStreamTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        auto* t = dict->AddTable(new TTable(4, QStringLiteral("KontoText"), QStringLiteral("KontoText.dat")));
        auto* fKonto = new TField(30, QStringLiteral("Konto"), 1, 0, 4);
        auto* fSeg = new TField(31, QStringLiteral("SegNo"), 1, 4, 2);
        auto* fData = new TField(32, QStringLiteral("Data"), 0, 6, SegSize);
        for (TField* f : {fKonto, fSeg, fData})
            t->AddField(f);
        auto* k0 = new TIndex(t, 0, QString(), 0x02);
        k0->AddSegment(fKonto);
        k0->AddSegment(fSeg);
        t->AddIndex(k0);
        TKeySpec a {}, b {};
        a.KeyPos = 1;
        a.KeyLen = 4;
        a.KeyFlags = 0x112;
        a.KeyType = 1;
        b.KeyPos = 5;
        b.KeyLen = 2;
        b.KeyFlags = 0x102;
        b.KeyType = 1;
        ASSERT_EQ(0, CreateTableFile(QStringLiteral("KontoText.dat"), sizeof(SegRow), {a, b}));
        TKontoText::StaticClass()->GetTable();
        master.Set(10, QStringLiteral("Kasse"));
        other.Set(11, QStringLiteral("Bank"));
    }
    void TearDown() override
    {
        tiKontoText.info = nullptr;
        RecordsTest::TearDown();
    }

    // The stored segment rows of an account: segment number and payload, in key order.
    std::vector<std::pair<int16_t, QByteArray>> Stored(int32_t konto)
    {
        std::vector<std::pair<int16_t, QByteArray>> rows;
        TKontoText s;
        TMkPB* pb = s.GetPB();
        pb->SetStatusFilter({4, 9});
        ClearKeyBuffer(pb->keyBuffer());
        AddLongintKeySegment(pb->keyBuffer(), konto);
        AddSmallintKeySegment(pb->keyBuffer(), 0);
        pb->Get(9);
        while (pb->status() == 0 && s.d.Konto == konto) {
            rows.emplace_back(int16_t(s.d.SegNo), s.GetData());
            pb->Next();
        }
        return rows;
    }

    QByteArray ReadAll(TMultiRecStream& s)
    {
        s.Seek(0, 0);
        QByteArray b(s.GetSize() + 10, '\0');
        b.resize(s.Read(b.data(), int(b.size())));
        return b;
    }

    TKonto master;
    TKonto other;
};

TEST_F(MultiRecStreamTest, PlainModeWritesWholeSegmentsAndReloads)
{
    const QByteArray text = pattern(250);
    {
        std::unique_ptr<TMultiRecStream> other10(TMultiRecStream::CreateEmpty(&other, TKontoText::StaticClass(), false));
        other10->Write("fremd", 5);
    }
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), false));
        EXPECT_EQ(250, s->Write(text.constData(), 250));
        EXPECT_EQ(3, s->UsedCount());
        EXPECT_EQ(300, s->GetSize());
        const QByteArray back = ReadAll(*s);
        ASSERT_EQ(300, back.size());
        EXPECT_EQ(text, back.left(250));
        EXPECT_EQ(QByteArray(50, '\0'), back.mid(250));
        EXPECT_TRUE(s->touched());
    }
    const auto rows = Stored(10);
    ASSERT_EQ(3u, rows.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, rows[size_t(i)].first);
    EXPECT_EQ(text.left(100), rows[0].second);
    ASSERT_EQ(1u, Stored(11).size());

    TMultiRecStream again(&master, TKontoText::StaticClass(), false);
    EXPECT_FALSE(again.touched());
    EXPECT_EQ(300, again.GetSize());
    EXPECT_EQ(text, ReadAll(again).left(250));
    // The stream is an ordinary device too.
    again.seek(100);
    EXPECT_EQ(text.mid(100, 150), again.read(150));
    EXPECT_EQ(250, again.pos());
}

TEST_F(MultiRecStreamTest, ExactSizeModeStoresTheSizeInTheFirstSegment)
{
    const QByteArray text = pattern(250, 5);
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), true));
        s->Write(text.constData(), 250);
        EXPECT_EQ(3, s->UsedCount());
        EXPECT_EQ(250, s->GetSize());
        EXPECT_EQ(250, s->GetPosition());
        s->Save();
        EXPECT_FALSE(s->touched());
    }
    const auto rows = Stored(10);
    ASSERT_EQ(3u, rows.size());
    int32_t stored = 0;
    std::memcpy(&stored, rows[0].second.constData(), 4);
    EXPECT_EQ(250, stored);
    EXPECT_EQ(text.left(96), rows[0].second.mid(4));

    TMultiRecStream exact(&master, TKontoText::StaticClass(), true);
    EXPECT_EQ(250, exact.GetSize());
    EXPECT_EQ(text, ReadAll(exact));
    EXPECT_EQ(0, exact.Read(&stored, 4)); // at the end nothing more comes

    // A plain stream switches to the exact size it finds, unless it was changed.
    TMultiRecStream plain(&master, TKontoText::StaticClass(), false);
    EXPECT_EQ(300, plain.GetSize());
    plain.SwitchToExactSize();
    EXPECT_EQ(250, plain.GetSize());
    EXPECT_EQ(0, plain.GetPosition());
    EXPECT_EQ(text, ReadAll(plain));
    TMultiRecStream changed(&master, TKontoText::StaticClass(), false);
    changed.Write("x", 1);
    EXPECT_THROW(changed.SwitchToExactSize(), EAssertionFailed);
    changed.Clear();
}

TEST_F(MultiRecStreamTest, ShrinkingKeepsOrZeroesTheLastSegment)
{
    const QByteArray text = pattern(300, 9);
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), false));
        s->Write(text.constData(), 300);
    }
    {
        TMultiRecStream s(&master, TKontoText::StaticClass(), false);
        EXPECT_EQ(300, s.Seek(0, 2));
        s.SetSize(200);
        EXPECT_EQ(2, s.UsedCount());
        EXPECT_EQ(200, s.GetPosition()); // the position moved back to the end
        EXPECT_EQ(text.left(200), ReadAll(s));
        s.SetSize(150);
        EXPECT_EQ(2, s.UsedCount());
        EXPECT_EQ(200, s.GetSize());
        const QByteArray back = ReadAll(s);
        EXPECT_EQ(text.left(150), back.left(150));
        EXPECT_EQ(QByteArray(50, '\0'), back.mid(150));
        EXPECT_THROW(s.SetSize(-1), EAssertionFailed);
    }
    const auto rows = Stored(10);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(QByteArray(50, '\0'), rows[1].second.mid(50));
}

TEST_F(MultiRecStreamTest, SeekPastTheEndGrowsOnlyWhenWritten)
{
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), false));
        const QByteArray text = pattern(300);
        s->Write(text.constData(), 300);
        EXPECT_EQ(310, s->Seek(10, 2));
        EXPECT_EQ(4, s->SegmentCount());
        EXPECT_EQ(300, s->GetSize());
        s->Write("12345", 5);
        EXPECT_EQ(4, s->UsedCount());
        EXPECT_EQ(400, s->GetSize());
        const QByteArray back = ReadAll(*s);
        EXPECT_EQ(QByteArray(10, '\0'), back.mid(300, 10));
        EXPECT_EQ(QByteArray("12345"), back.mid(310, 5));
        EXPECT_THROW(s->Seek(-1, 0), EAssertionFailed);
    }
    EXPECT_EQ(4u, Stored(10).size());
}

TEST_F(MultiRecStreamTest, SavingReplacesOnlyWhatChanged)
{
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), false));
        const QByteArray text = pattern(150);
        s->Write(text.constData(), 150);
    }
    ASSERT_EQ(2u, Stored(10).size());

    // A loaded stream that was only read writes nothing: a row removed behind its back stays away.
    {
        TMultiRecStream s(&master, TKontoText::StaticClass(), false);
        ReadAll(s);
        TKontoText seg;
        TMkPB* pb = seg.GetPB();
        ClearKeyBuffer(pb->keyBuffer());
        AddLongintKeySegment(pb->keyBuffer(), 10);
        AddSmallintKeySegment(pb->keyBuffer(), 2);
        pb->Curr();
        pb->Remove();
    }
    EXPECT_EQ(1u, Stored(10).size());

    // An empty stream that is never written removes every segment of its master.
    delete TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), true);
    EXPECT_TRUE(Stored(10).empty());

    // Clearing a stream empties it and removes its rows when saved; a clear of nothing changes nothing.
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), false));
        s->Write("abc", 3);
    }
    {
        TMultiRecStream s(&master, TKontoText::StaticClass(), false);
        s.Clear();
        EXPECT_EQ(0, s.GetSize());
        EXPECT_TRUE(s.touched());
    }
    EXPECT_TRUE(Stored(10).empty());
    TMultiRecStream none(&master, TKontoText::StaticClass(), false);
    none.Clear();
    EXPECT_FALSE(none.touched());
}

TEST_F(MultiRecStreamTest, OwnedMasterAndTransactionsAroundSaving)
{
    auto* owned = new TKonto;
    owned->Set(12, QStringLiteral("Eigen"));
    BeginTransaction();
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(owned, TKontoText::StaticClass(), false));
        s->SetOwnMaster(true);
        s->Write("inner", 5);
        s->Save();
        EXPECT_EQ(1, TransactionCount()); // the save's own transaction is nested in the caller's
    }
    AbortTransaction();
    EXPECT_TRUE(Stored(12).empty());
}

TEST_F(MultiRecStreamTest, DamagedStoredSizeIsRefused)
{
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TKontoText::StaticClass(), false));
        int32_t size = 1000; // claims more than the one segment holds
        s->Write(&size, 4);
    }
    EXPECT_THROW(TMultiRecStream(&master, TKontoText::StaticClass(), true), EAssertionFailed);
    TMultiRecStream plain(&master, TKontoText::StaticClass(), false);
    EXPECT_THROW(plain.SwitchToExactSize(), EAssertionFailed);
}
