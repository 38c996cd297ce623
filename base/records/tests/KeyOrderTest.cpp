// The record layer's key comparisons and bounds against the order the engine stores: texts with
// and without a collating sequence, case folding, unsigned numbers with the high bit set.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/Filters.h"
#include "base/utils/MinMax.h"

#include <cstring>

#pragma pack(push, 1)
struct OrderRow {
    int32_t Id;
    char T[6];   // text, blank padded
    uint32_t U;  // unsigned
    char L[6];   // length-prefixed text
    char Z[6];   // zero-terminated text
};
#pragma pack(pop)

namespace {
TTableInfo tiOrder {QStringLiteral("KeyOrder"), {}, &g_testDict};
TTableInfo tiOrderDict {QStringLiteral("KeyOrderDict"), {}, &g_testDict};
} // namespace

class TOrderRec : public TLayoutRecord<OrderRow> {
    QK_OBJECT(TOrderRec, TLayoutRecord<OrderRow>, TRecordClassInfo)
public:
    TOrderRec() { Init(); }
};
class TOrderDictRec : public TLayoutRecord<OrderRow> {
    QK_OBJECT(TOrderDictRec, TLayoutRecord<OrderRow>, TRecordClassInfo)
public:
    TOrderDictRec() { Init(); }
};
QK_DEFINE_CLASS_EX(TOrderRec, "KeyOrderTest", [](auto& m) {
    m.SetTableInfo(&tiOrder);
    m.SetRowSize(sizeof(OrderRow));
})
QK_DEFINE_CLASS_EX(TOrderDictRec, "KeyOrderTest", [](auto& m) {
    m.SetTableInfo(&tiOrderDict);
    m.SetRowSize(sizeof(OrderRow));
})

namespace {

struct SegDef {
    int field;       // index into the fields below
    uint16_t flags;  // 0x20 case-insensitive, 0x40 descending (as the dictionary keeps them)
};

struct FieldDef {
    const char* name;
    uint8_t type;
    int16_t offset;
    int16_t size;
};

const FieldDef kFields[] = {{"Id", 1, 0, 4}, {"T", 0, 4, 6}, {"U", 14, 10, 4}, {"L", 10, 14, 6}, {"Z", 11, 20, 6}};

// Key 0 is the id; the others are the cases under test.
const std::vector<std::vector<SegDef>> kKeys = {
    {{0, 0}},                // 0 id
    {{1, 0}},                // 1 text
    {{1, 0x20}},             // 2 text, case-insensitive
    {{2, 0}},                // 3 unsigned
    {{3, 0}},                // 4 length-prefixed text
    {{4, 0x20}},             // 5 zero-terminated text, case-insensitive
    {{2, 0x40}, {1, 0}},     // 6 unsigned descending, then text
};

const char* const kTexts[] = {"abc", "ABC", "Abc", "\xE4" "bc", "\xC4" "bc", "zz", "\xDF", "SS", "\x80uro",
                              "\xFF", "\x9F", "\x9Ax", "\x8Ax", "", "a b", "a", "\xA0x", "~", "0", "Zz"};
// Not the largest value itself: a backward range from a key equal to its end starts on the
// first of those duplicates, which is another matter.
const uint32_t kNumbers[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 1000};

OrderRow makeRow(int i)
{
    constexpr int nt = int(std::size(kTexts));
    auto text = [](int k) { return QByteArray(kTexts[k % nt]); };
    OrderRow r {};
    r.Id = i + 1;
    std::memset(r.T, ' ', sizeof r.T);
    const QByteArray t = text(i);
    std::memcpy(r.T, t.constData(), size_t(t.size()));
    r.U = kNumbers[size_t(i * 3) % std::size(kNumbers)];
    const QByteArray l = text(i * 5 + 1);
    r.L[0] = char(l.size());
    std::memcpy(r.L + 1, l.constData(), size_t(l.size()));
    const QByteArray z = text(i * 7 + 2);
    std::memcpy(r.Z, z.constData(), size_t(z.size()));
    return r;
}

constexpr int kRows = int(std::size(kTexts) * std::size(kNumbers));

} // namespace

class KeyOrderTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        order = AddTable(20, QStringLiteral("KeyOrder"), QStringLiteral("KeyOrder.dat"), false);
        orderDict = AddTable(21, QStringLiteral("KeyOrderDict"), QStringLiteral("KeyOrderDict.dat"), true);
        TOrderRec::StaticClass()->GetTable();
        TOrderDictRec::StaticClass()->GetTable();
    }
    void TearDown() override
    {
        tiOrder.info = nullptr;
        tiOrderDict.info = nullptr;
        RecordsTest::TearDown();
    }

    // The table's description and its engine file, keyed as the schema compiler creates them:
    // texts of tables outside the dictionary get a collating sequence (the folding one when
    // case-insensitive), length-prefixed texts and the dictionary's tables none.
    TTable* AddTable(int16_t id, const QString& name, const QString& location, bool dictionaryTable)
    {
        TTable* t = dict->AddTable(new TTable(id, name, location, dictionaryTable));
        std::vector<TField*> fields;
        for (const FieldDef& f : kFields) {
            fields.push_back(new TField(int16_t(id * 10 + int(fields.size())), QString::fromLatin1(f.name), f.type,
                                        f.offset, f.size));
            t->AddField(fields.back());
        }
        std::vector<uint8_t> spec(sizeof(TFileSpec), 0);
        auto* fs = reinterpret_cast<TFileSpec*>(spec.data());
        fs->RecordLen = sizeof(OrderRow);
        fs->PageSize = 4096;
        fs->Indices = uint16_t(kKeys.size());
        int n = 0;
        for (size_t k = 0; k < kKeys.size(); ++k) {
            auto* index = new TIndex(t, int16_t(k), QStringLiteral("K%1").arg(k), k == 0 ? 0x00 : 0x03);
            for (size_t i = 0; i < kKeys[k].size(); ++i) {
                const SegDef& s = kKeys[k][i];
                const FieldDef& f = kFields[s.field];
                index->AddSegment(fields[size_t(s.field)], s.flags);
                TKeySpec& ks = fs->KeyBuff[n++];
                ks.KeyPos = uint16_t(f.offset + 1);
                ks.KeyLen = uint16_t(f.size);
                ks.KeyType = f.type;
                ks.KeyNo = uint8_t(k);
                ks.KeyFlags = uint16_t(0x100 | (k == 0 ? 0 : 0x03) | (i + 1 < kKeys[k].size() ? 0x10 : 0)
                                       | (s.flags & 0x40) | ((s.flags & 0x20) ? 0x400 : 0));
                if (!dictionaryTable && (f.type == 0 || f.type == 11)) {
                    ks.KeyFlags |= 0x20;
                    ks.ACSNo = (s.flags & 0x20) ? 1 : 0;
                }
            }
            t->AddIndex(index);
        }
        if (!dictionaryTable) {
            for (int a = 0; a < 2; ++a) {
                uint8_t* d = spec.data() + 16 + size_t(n) * 16 + size_t(a) * 265;
                d[0] = 0xAC;
                std::memcpy(d + 1, a == 0 ? "TESTACS " : "TESTACSI", 8);
                std::memcpy(d + 9, (a == 0 ? ACSCharsWeight : CaseInACSCharsWeight).data(), 256);
            }
        }
        EXPECT_EQ(CreateFile(dict->fLocation + location, *fs, -1), 0);
        OtherClient w(30);
        EXPECT_EQ(w.Open(dict->fLocation + location), 0);
        for (int i = 0; i < kRows; ++i) {
            OrderRow r = makeRow(i);
            int32_t len = sizeof r;
            uint8_t key[255] = {};
            EXPECT_EQ(w.Call(2, &r, len, key, 255, 0), 0);
        }
        return t;
    }

    struct Entry {
        TKeyBuffer key;
        int32_t id;
        int32_t group;  // id of the first record with an equal key
    };

    // Every record in the engine's order of a key, with its key and its group of equal keys.
    std::vector<Entry> EngineOrder(TTable* t, uint8_t keyNo)
    {
        OtherClient r(31);
        EXPECT_EQ(r.Open(dict->fLocation + t->fLocation), 0);
        std::vector<Entry> out;
        OrderRow row {};
        uint8_t key[255] = {};
        int32_t len = sizeof row;
        for (int16_t st = r.Call(12, &row, len, key, 255, int8_t(keyNo)); st == 0;
             st = r.Call(6, &row, len, key, 255, int8_t(keyNo))) {
            Entry e {};
            e.id = row.Id;
            ClearKeyBuffer(e.key);
            int at = 0;
            for (int i = 0; i < t->GetIndexByNo(keyNo)->GetSegmentCount(); ++i)
                at += t->GetIndexByNo(keyNo)->GetSegment(i)->fField->fSize;
            std::memcpy(e.key.key, key, size_t(at));
            e.key.len = uint8_t(at);
            out.push_back(e);
            len = sizeof row;
        }
        EXPECT_EQ(int(out.size()), kRows);
        // Get equal lands on the first record of its chain of equal keys.
        for (Entry& e : out) {
            std::memcpy(key, e.key.key, e.key.len);
            len = sizeof row;
            EXPECT_EQ(r.Call(5, &row, len, key, 255, int8_t(keyNo)), 0);
            e.group = row.Id;
        }
        return out;
    }

    // Every pair of records: the layer's comparison agrees with the engine's order.
    void ExpectLayerFollowsEngine(TTable* t, uint8_t keyNo)
    {
        const std::vector<Entry> seq = EngineOrder(t, keyNo);
        int wrong = 0;
        for (size_t i = 0; i < seq.size(); ++i)
            for (size_t j = i + 1; j < seq.size(); ++j) {
                const bool equal = seq[i].group == seq[j].group;
                const TCompare fwd = TRecordClassInfo::CompareKeys(t, keyNo, seq[i].key, seq[j].key);
                const TCompare back = TRecordClassInfo::CompareKeys(t, keyNo, seq[j].key, seq[i].key);
                if (fwd != (equal ? coEqual : coHigher) || back != (equal ? coEqual : coLower)) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << t->fName.toStdString() << " key " << int(keyNo) << ": records "
                                      << seq[i].id << " and " << seq[j].id << " (engine: "
                                      << (equal ? "equal" : "first smaller") << ") compare " << int(fwd) << "/"
                                      << int(back);
                }
            }
        EXPECT_EQ(wrong, 0) << t->fName.toStdString() << " key " << int(keyNo);
        // The bounds of the key hold every key of the file.
        const TKeyBuffer lo = TRecordClassInfo::MinOrMaxKey(t, keyNo, false);
        const TKeyBuffer hi = TRecordClassInfo::MinOrMaxKey(t, keyNo, true);
        for (const Entry& e : seq) {
            EXPECT_NE(TRecordClassInfo::CompareKeys(t, keyNo, lo, e.key), coLower)
                << t->fName.toStdString() << " key " << int(keyNo) << ": record " << e.id << " below the smallest key";
            EXPECT_NE(TRecordClassInfo::CompareKeys(t, keyNo, hi, e.key), coHigher)
                << t->fName.toStdString() << " key " << int(keyNo) << ": record " << e.id << " above the largest key";
        }
    }

    // Ids read through the layer with a key filter from `start` to the key's largest value,
    // forward (First, Next) or backward (Last, Prev).
    template <class R> std::vector<int32_t> FilteredIds(uint8_t keyNo, const TKeyBuffer& start, bool backward)
    {
        R rec;
        TMkPB* pb = rec.GetPB();
        pb->SetStatusFilter({4, 9});
        pb->fKeyNo = keyNo;
        pb->OwnFilter(new TKeyFilter(start, R::StaticClass()->BuildMaxKeyBuffer(keyNo)));
        std::vector<int32_t> ids;
        for (backward ? pb->Last() : pb->First(); pb->fStatus == 0 && ids.size() <= size_t(kRows);
             backward ? pb->Prev() : pb->Next())
            ids.push_back(int32_t(rec.d.Id));
        return ids;
    }

    template <class R> void ExpectFilteredStepping(TTable* t, uint8_t keyNo, const TKeyBuffer& start)
    {
        const std::vector<int32_t> engine = EngineIdsFrom(t, keyNo, start);
        ASSERT_FALSE(engine.empty());
        EXPECT_EQ(FilteredIds<R>(keyNo, start, false), engine) << t->fName.toStdString() << " key " << int(keyNo);
        EXPECT_EQ(FilteredIds<R>(keyNo, start, true), std::vector<int32_t>(engine.rbegin(), engine.rend()))
            << t->fName.toStdString() << " key " << int(keyNo) << " backward";
    }

    // The same from the engine: greater or equal to `start`, then every following record.
    std::vector<int32_t> EngineIdsFrom(TTable* t, uint8_t keyNo, const TKeyBuffer& start)
    {
        OtherClient r(32);
        EXPECT_EQ(r.Open(dict->fLocation + t->fLocation), 0);
        std::vector<int32_t> ids;
        OrderRow row {};
        uint8_t key[255] = {};
        std::memcpy(key, start.key, start.len);
        int32_t len = sizeof row;
        for (int16_t st = r.Call(9, &row, len, key, 255, int8_t(keyNo)); st == 0;
             st = r.Call(6, &row, len, key, 255, int8_t(keyNo))) {
            ids.push_back(int32_t(row.Id));
            len = sizeof row;
        }
        return ids;
    }

    TTable* order = nullptr;
    TTable* orderDict = nullptr;
};

TEST_F(KeyOrderTest, LayerComparisonsFollowTheEngineOrder)
{
    for (TTable* t : {order, orderDict})
        for (uint8_t k = 1; k < kKeys.size(); ++k)
            ExpectLayerFollowsEngine(t, k);
}

TEST_F(KeyOrderTest, KeyFilteredSteppingReachesTheEndOfTheRange)
{
    // Unsigned numbers from 1 on: the high half of the range lies beyond a signed maximum.
    TKeyBuffer one;
    ClearKeyBuffer(one);
    const uint32_t v = 1;
    AddKeySegment(one, &v, 4);
    ExpectFilteredStepping<TOrderRec>(order, 3, one);

    // Texts of a dictionary table from "a" on, case-sensitive and folded: bytes from 0x80 on
    // sort after the letters, and folding leaves no character above the largest key.
    TKeyBuffer a;
    ClearKeyBuffer(a);
    AddKeySegment(a, "a     ", 6);
    ExpectFilteredStepping<TOrderDictRec>(orderDict, 1, a);
    ExpectFilteredStepping<TOrderDictRec>(orderDict, 2, a);
}
