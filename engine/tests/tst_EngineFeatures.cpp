// Extended reads, percentages, owners, added indexes, auto-increment, null keys, open modes,
// unlocking and the version call.

#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Record: id (int32, unique key 0), value (int32 at 4), name (8 chars at 8); 16 bytes.
std::vector<uint8_t> row(int32_t id, int32_t value, const char* name = "")
{
    // The value is copied in after rec has built the record, at byte 4. Key specifications count
    // positions from 1, so the same field appears there as position 5.
    auto r = rec(16, id, name, 8);
    std::memcpy(r.data() + 4, &value, 4);
    return r;
}

// One condition of an extended read, as descriptor() serialises it. With 64 added to cmp the
// operand is no constant but the offset of another field of the same record; bit 0x80 makes
// descriptor() write connector 2 instead of 1.
struct Term {
    uint8_t type;
    uint16_t len;
    uint16_t off;
    uint8_t cmp;
    std::vector<uint8_t> operand;  // constant bytes, or the 2-byte offset with cmp + 64
};

// Builds the request buffer front to back, so the order of the pushes is the layout. One int32
// term and one extracted field give 8 header bytes + 7 for the term + 4 for its operand + 4 for
// the two counts + 4 for the field = 27.
std::vector<uint8_t> descriptor(const char sig[2], uint16_t maxSkip, const std::vector<Term>& terms,
                                uint16_t records, std::vector<std::pair<uint16_t, uint16_t>> fields)
{
    // The 8 header bytes are reserved first and filled at the end, because the total length is
    // known only then.
    std::vector<uint8_t> d(8);
    auto put16 = [&](uint16_t v) { d.push_back(uint8_t(v & 0xFF)); d.push_back(uint8_t(v >> 8)); };
    for (size_t i = 0; i < terms.size(); ++i) {
        const Term& t = terms[i];
        d.push_back(t.type);
        put16(t.len);
        put16(t.off);
        d.push_back(t.cmp);
        // The connector joins a term to the one after it, so the last term gets 0. For "value = 20
        // or value = 70" the first term carries 2 and the second 0.
        d.push_back(i + 1 < terms.size() ? (t.cmp & 0x80 ? 2 : 1) : 0);
        d.insert(d.end(), t.operand.begin(), t.operand.end());
    }
    // The limit on returned records and the field list follow the terms. A field is a pair of
    // length and offset: {16, 0} extracts the whole record, {4, 4} just the value.
    put16(records);
    put16(uint16_t(fields.size()));
    for (auto [len, off] : fields) {
        put16(len);
        put16(off);
    }
    // The total includes the header itself; signature, skip limit and term count go in behind it
    // at bytes 2, 4 and 6.
    const uint16_t total = uint16_t(d.size());
    std::memcpy(d.data(), &total, 2);
    d[2] = uint8_t(sig[0]);
    d[3] = uint8_t(sig[1]);
    std::memcpy(d.data() + 4, &maxSkip, 2);
    const uint16_t n = uint16_t(terms.size());
    std::memcpy(d.data() + 6, &n, 2);
    return d;
}

std::vector<uint8_t> int32Bytes(int32_t v)
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

// ids and positions run in parallel. ids holds the first four bytes of what was extracted, so it
// contains values instead of ids when the descriptor extracts {4, 4}. Both stay empty when the
// call fails.
struct Extended {
    int16_t status;
    std::vector<int32_t> ids;
    std::vector<uint32_t> positions;
};

// Sends a descriptor and decodes the answer from the same buffer, which the engine overwrites.
// size is the length announced to the engine, so a test can pass a small one to provoke a refusal.
Extended readExtended(File& f, int16_t op, const std::vector<uint8_t>& desc, int32_t size = 57000)
{
    // The allocation covers the descriptor even if size is smaller, so the copy below cannot run
    // past the end.
    std::vector<uint8_t> buf(size_t(std::max<int32_t>(size, int32_t(desc.size()))), 0);
    std::memcpy(buf.data(), desc.data(), desc.size());
    int32_t len = size;
    Extended e;
    e.status = f.c->call(op, f.pos, buf.data(), &len, f.key, 255, f.keyNo);
    // End of file (9) and skip limit (60) can still come with records found before the stop, so
    // these two are decoded like success. After other statuses the buffer is not interpreted.
    if (e.status != 0 && e.status != 9 && e.status != 60)
        return e;
    // The answer is a 2-byte count, then for each record a 2-byte length, a 4-byte physical
    // position and the data. Ten whole records take 2 + 10 × (6 + 16) = 222 bytes.
    uint16_t n;
    std::memcpy(&n, buf.data(), 2);
    size_t at = 2;
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t l;
        uint32_t p;
        std::memcpy(&l, buf.data() + at, 2);
        std::memcpy(&p, buf.data() + at + 2, 4);
        e.positions.push_back(p);
        // Reads four bytes of data whatever was extracted, so a descriptor must extract at least
        // four bytes per record.
        e.ids.push_back(i32({buf.begin() + long(at) + 6, buf.begin() + long(at) + 10}, 0));
        at += 6 + l;
    }
    EXPECT_EQ(size_t(len), at) << "the returned length covers the records";
    return e;
}

// Each test starts with ids 1 to 10, value = id × 10 and the name "odd" or "even"; key 0 is the
// id, key 1 the value with duplicates. Many expected numbers below depend on these rows. The
// member order matters: path needs tmp and f needs client, and destruction runs in reverse.
struct EngineFeatures : ModeTest {
    ModeFolder tmp{GetParam()};
    Client client{1};
    QString path = tmp.file("FEAT.DAT");
    File f{client};
    void SetUp() override
    {
        ASSERT_EQ(client.create(path, makeSpec(16, {{{1, 4, 0, 1}}, {{5, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE, 1}}})), 0);
        ASSERT_EQ(f.open(path), 0);
        ASSERT_EQ(client.begin(), 0);
        for (int32_t id = 1; id <= 10; ++id)
            ASSERT_EQ(f.insert(row(id, id * 10, id % 2 ? "odd" : "even")), 0);
        ASSERT_EQ(client.end(), 0);
    }
    void TearDown() override { client.reset(); }
    // Puts the cursor on the record with this id. A failed ASSERT leaves only this helper, so the
    // calling test carries on.
    void at(int32_t id) { ASSERT_EQ(f.getByKey(5, &id, 4), 0); }
};

TEST_P(EngineFeatures, ExtendedReadsFilterAndLeaveTheCursorOnTheLastRecordExamined)
{
    at(3);
    // Comparison 5 is "greater or equal": id 5 has exactly 50 and belongs to the expected result.
    const auto ge50 = Term{1, 4, 4, 5, int32Bytes(50)};
    // The limit of 100 exceeds the matches, so the read runs into the end of the file and reports
    // 9 together with its six records.
    Extended e = readExtended(f, 36, descriptor("UC", 100, {ge50}, 100, {{16, 0}}));
    EXPECT_EQ(e.status, 9);
    EXPECT_EQ(e.ids, (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(f.getDirect(e.positions[0]), 0);
    EXPECT_EQ(i32(f.data(), 0), 5) << "the positions are physical positions";

    at(3);
    // "EG" starts behind the cursor's record: 4 is rejected, 5 and 6 are taken, and the limit of 2
    // ends the read with status 0. The cursor is then on 6, which is why the next record is 7.
    e = readExtended(f, 36, descriptor("EG", 100, {ge50}, 2, {{4, 4}}));
    EXPECT_EQ(e.status, 0);
    ASSERT_EQ(e.ids.size(), 2u);
    EXPECT_EQ(e.ids[0], 50) << "extracted field: the value";
    EXPECT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 7) << "the cursor stands on the last record examined";

    // The skip limit ends the read with 60; the cursor stands on the last rejected record.
    at(3);
    // "UC" starts with the cursor's own record, so 3 and 4 use up the two allowed rejections and
    // the next record is 5. A start behind the cursor would give 6.
    e = readExtended(f, 36, descriptor("UC", 2, {Term{1, 4, 4, 2, int32Bytes(1000)}}, 10, {{16, 0}}));
    EXPECT_EQ(e.status, 60);
    EXPECT_TRUE(e.ids.empty());
    EXPECT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 5);

    // OR of two terms, backward from the end; a term against a second field.
    ASSERT_EQ(f.get(13), 0);
    // Bit 0x80 links this term to the following one by OR. Operation 37 reads backward, so id 7
    // comes out before id 2.
    auto eq20 = Term{1, 4, 4, 1 | 0x80, int32Bytes(20)};
    e = readExtended(f, 37, descriptor("UC", 100, {eq20, Term{1, 4, 4, 1, int32Bytes(70)}}, 10, {{16, 0}}));
    EXPECT_EQ(e.status, 9);
    EXPECT_EQ(e.ids, (std::vector<int32_t>{7, 2}));
    ASSERT_EQ(f.get(12), 0);
    // With 64 added to "greater", the operand {0, 0} is the offset of the id. Record 1 passes with
    // 10 > 1, and so do the others.
    e = readExtended(f, 36, descriptor("UC", 100, {Term{1, 4, 4, 2 | 64, {0, 0}}}, 10, {{4, 0}}));
    EXPECT_EQ(e.ids.size(), 10u) << "value > id holds for every record";
    // Texts compare as texts.
    ASSERT_EQ(f.get(12), 0);
    e = readExtended(f, 36, descriptor("UC", 100, {Term{0, 4, 8, 1, {'e', 'v', 'e', 'n'}}}, 10, {{4, 0}}));
    EXPECT_EQ(e.ids, (std::vector<int32_t>{2, 4, 6, 8, 10}));
}

// Walks long enough for the read-ahead's growing batches, over groups of duplicates that a batch
// starts inside: every record once, in key order, both ways, and extended reads alike.
TEST_P(EngineFeatures, WalksAndExtendedReadsCrossGroupsOfDuplicatesInKeyOrder)
{
    ASSERT_EQ(client.begin(), 0);
    // The 390 new rows fall into three groups of 130 with the values 1000, 1001 and 1002, all
    // above the values of the first ten rows.
    for (int32_t id = 11; id <= 400; ++id)
        ASSERT_EQ(f.insert(row(id, 1000 + id % 3, "dup")), 0);
    ASSERT_EQ(client.end(), 0);
    // The expected order of key 1: ascending values, and inside a group the order of insertion,
    // which here is ascending id. Index 10 is therefore id 12, the first one divisible by 3.
    std::vector<int32_t> order;
    for (int32_t id = 1; id <= 10; ++id)
        order.push_back(id);
    for (int32_t group = 0; group < 3; ++group)
        for (int32_t id = 11; id <= 400; ++id)
            if (id % 3 == group)
                order.push_back(id);
    f.keyNo = 1;
    // Any status but 0 ends the walk, so an error in the middle shows up as a list that is too
    // short.
    auto walk = [&](int16_t first, int16_t step) {
        std::vector<int32_t> ids;
        for (int16_t st = f.get(first); st == 0; st = f.get(step))
            ids.push_back(i32(f.data(), 0));
        return ids;
    };
    EXPECT_EQ(walk(12, 6), order);
    EXPECT_EQ(walk(13, 7), std::vector<int32_t>(order.rbegin(), order.rend()));

    // From inside the first group of duplicates, each read starting at the cursor's record:
    // forward, then back from where the read stopped.
    ASSERT_EQ(f.get(12), 0);
    // Forty steps lead from index 0 to index 40, id 102, which is well inside the group occupying
    // indexes 10 to 139.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(f.get(6), 0);
    ASSERT_EQ(i32(f.data(), 0), order[40]);
    // Without terms every record qualifies, so just the limit of 200 stops the read.
    const auto all = descriptor("UC", 100, {}, 200, {{16, 0}});
    Extended e = readExtended(f, 36, all);
    EXPECT_EQ(e.status, 0);
    // The cursor's record counts, so indexes 40 to 239 are returned and the read passes from the
    // first group into the second. The cursor stays on 239, where the backward read begins.
    EXPECT_EQ(e.ids, std::vector<int32_t>(order.begin() + 40, order.begin() + 240));
    e = readExtended(f, 37, all);
    EXPECT_EQ(e.status, 0);
    std::vector<int32_t> back;
    // The unsigned index stops at 40, so the countdown never wraps below zero.
    for (size_t i = 239; i >= 40; --i)
        back.push_back(order[i]);
    EXPECT_EQ(e.ids, back);
    EXPECT_EQ(f.get(7), 0);
    EXPECT_EQ(i32(f.data(), 0), order[39]);
}

TEST_P(EngineFeatures, ExtendedReadsRefuseSmallBuffersAndBadDescriptors)
{
    at(1);
    const auto all = descriptor("UC", 100, {}, 100, {{16, 0}});
    // Room is demanded for the requested count, not for the ten records present: 2 + 100 × 22 =
    // 2202 bytes exceed 1000, while a limit of 40 needs 882 and goes through to the end of the
    // file.
    EXPECT_EQ(readExtended(f, 36, all, 1000).status, 97);
    EXPECT_EQ(readExtended(f, 36, descriptor("UC", 100, {}, 40, {{16, 0}}), 1000).status, 9);
    // Starts from a valid descriptor and spoils just the signature, so the refusal can have no
    // other cause.
    auto bad = all;
    bad[2] = 'X';
    EXPECT_EQ(readExtended(f, 36, bad).status, 62);
    bad = all;
    // The declared total becomes 65535 against an announced buffer of 2000.
    bad[0] = 0xFF;
    bad[1] = 0xFF;
    EXPECT_EQ(readExtended(f, 36, bad, 2000).status, 62) << "descriptor longer than the buffer";
    // Offset 14 plus length 4 ends at 18 in a record of 16 bytes.
    EXPECT_EQ(readExtended(f, 36, descriptor("UC", 100, {Term{1, 4, 14, 1, int32Bytes(1)}}, 1, {{4, 0}})).status, 62)
        << "a field beyond the record";
    EXPECT_EQ(readExtended(f, 36, descriptor("UC", 100, {Term{1, 4, 4, 9, int32Bytes(1)}}, 1, {{4, 0}})).status, 62)
        << "an unknown comparison";
}

TEST_P(EngineFeatures, PercentagesMapToPositionsInKeyAndPhysicalOrder)
{
    int32_t len = 4;
    int32_t pct = 5000;
    std::vector<uint8_t> buf(64);
    std::memcpy(buf.data(), &pct, 4);
    len = 64;
    // Percentages are in hundredths of a percent. Operation 44 turns one into a record: 5000 is
    // half of ten records, so five lie before the answer, which is id 6.
    ASSERT_EQ(client.call(44, f.pos, buf.data(), &len, f.key, 255, 0), 0);
    EXPECT_EQ(i32(buf, 0), 6);
    int32_t key = 6;
    std::memcpy(f.key, &key, 4);
    len = 4;
    // Operation 45 is the inverse and takes the key value: five of ten records lie before id 6,
    // which gives 5000 again.
    ASSERT_EQ(client.call(45, f.pos, buf.data(), &len, f.key, 255, 0), 0);
    EXPECT_EQ(i32(buf, 0), 5000);
    // An assignment yields pct itself, so its address can be passed in the same expression. 10000
    // must give the last record, not the end of the file.
    std::memcpy(buf.data(), &(pct = 10000), 4);
    len = 64;
    ASSERT_EQ(client.call(44, f.pos, buf.data(), &len, f.key, 255, 0), 0);
    EXPECT_EQ(i32(buf, 0), 10);
    std::memcpy(buf.data(), &(pct = 0), 4);
    len = 64;
    // Key number -1 selects physical order, where 0 percent is the first record stored.
    ASSERT_EQ(client.call(44, f.pos, buf.data(), &len, f.key, 255, -1), 0) << "physical order";
    EXPECT_EQ(i32(buf, 0), 1);
    std::memcpy(buf.data(), &(pct = 10001), 4);
    len = 64;
    EXPECT_NE(client.call(44, f.pos, buf.data(), &len, f.key, 255, 0), 0);
}

// The totals behind the percentages are kept between calls: every change, by this client or
// by another one (another connection), moves the answers at once.
TEST_P(EngineFeatures, PercentagesFollowEveryChangeOfTheFile)
{
    // The lambdas take the handle and call through its own client, so both clients are asked in
    // the same way. They return a value, which rules out ASSERT; EXPECT is used instead.
    const auto pctOf = [&](File& g, int32_t id) {
        std::memcpy(g.key, &id, 4);
        std::vector<uint8_t> buf(64);
        int32_t len = 4;
        EXPECT_EQ(g.c->call(45, g.pos, buf.data(), &len, g.key, 255, 0), 0) << id;
        return i32(buf, 0);
    };
    const auto idAt = [&](File& g, int32_t pct) {
        std::vector<uint8_t> buf(64);
        std::memcpy(buf.data(), &pct, 4);
        int32_t len = 64;
        EXPECT_EQ(g.c->call(44, g.pos, buf.data(), &len, g.key, 255, 0), 0) << pct;
        return i32(buf, 0);
    };
    // before × 10000 / total, rounded up, as counted apart.
    const auto soll = [](int64_t before, int64_t total) { return int32_t((before * 10000 + total - 1) / total); };
    // Asking before any change gives a kept total the chance to go stale in the steps that follow.
    ASSERT_EQ(pctOf(f, 6), soll(5, 10));
    ASSERT_EQ(idAt(f, 10000), 10);
    for (int32_t id = 11; id <= 20; ++id)
        ASSERT_EQ(f.insert(row(id, id * 10)), 0);
    EXPECT_EQ(pctOf(f, 6), soll(5, 20)) << "after this client's inserts";
    EXPECT_EQ(idAt(f, 10000), 20);
    ASSERT_EQ(client.begin(), 0);
    for (int32_t id = 21; id <= 25; ++id)
        ASSERT_EQ(f.insert(row(id, id * 10)), 0);
    // Uncommitted inserts count for the client that made them: five of 25 is 2000. After the abort
    // it must be five of 20 again, 2500.
    EXPECT_EQ(pctOf(f, 6), soll(5, 25)) << "inside the own transaction";
    ASSERT_EQ(client.abort(), 0);
    EXPECT_EQ(pctOf(f, 6), soll(5, 20)) << "the transaction rolled back";
    EXPECT_EQ(idAt(f, 10000), 20);

    Client other{2};
    File g{other};
    ASSERT_EQ(g.open(path), 0);
    EXPECT_EQ(pctOf(g, 6), soll(5, 20));
    for (int32_t id = 1; id <= 4; ++id) {
        ASSERT_EQ(g.getByKey(5, &id, 4), 0);
        ASSERT_EQ(g.remove(), 0);
    }
    // Of the records before id 6 only id 5 is left, and 16 remain in all: 10000 / 16 = 625.
    EXPECT_EQ(pctOf(f, 6), soll(1, 16)) << "after the other client's deletes";
    EXPECT_EQ(idAt(f, 0), 5);
    ASSERT_EQ(g.insert(row(30, 300)), 0);
    EXPECT_EQ(idAt(f, 10000), 30) << "after the other client's insert";
    // Shows the rounding: 16 × 10000 / 17 is 9411.76, so 9412 is expected.
    EXPECT_EQ(pctOf(f, 30), soll(16, 17));
    ASSERT_EQ(g.close(), 0);
    other.reset();
}

TEST_P(EngineFeatures, OwnerNamesGuardTheFile)
{
    std::string owner = "GEHEIM";
    std::vector<uint8_t> name(owner.begin(), owner.end());
    // The terminating zero is part of the name and counts in both lengths passed below.
    name.push_back(0);
    int32_t len = int32_t(name.size());
    // Operation 29 takes the name twice, in the data buffer and in the key buffer; the last
    // argument is the access mode. A second attempt gets 50 because an owner is already set.
    ASSERT_EQ(client.call(29, f.pos, name.data(), &len, name.data(), uint8_t(name.size()), 0), 0);
    EXPECT_EQ(client.call(29, f.pos, name.data(), &len, name.data(), uint8_t(name.size()), 0), 50);
    File g(client);
    EXPECT_EQ(g.open(path), 51);
    EXPECT_EQ(g.open(path, 0, "FALSCH"), 51);
    ASSERT_EQ(g.open(path, 0, owner), 0);
    int32_t zero = 0;
    // Operation 30 removes the owner through a handle that was opened with the right name. Opening
    // again without a name then proves it.
    ASSERT_EQ(client.call(30, g.pos, nullptr, &zero, nullptr, 0, 0), 0);
    ASSERT_EQ(g.close(), 0);
    EXPECT_EQ(g.open(path), 0) << "owner cleared";
    // Access mode 1: readable without the owner, writable only with it.
    len = int32_t(name.size());
    ASSERT_EQ(client.call(29, g.pos, name.data(), &len, name.data(), uint8_t(name.size()), 1), 0);
    File r(client);
    ASSERT_EQ(r.open(path), 0);
    EXPECT_EQ(r.get(12), 0);
    EXPECT_EQ(r.insert(row(50, 1)), 46);
}

TEST_P(EngineFeatures, AddedIndexCoversExistingRecordsAndSurvivesReopening)
{
    MkKeySpec k{};
    // Position 9 counted from 1 is offset 8, so the key covers the 8 bytes of the name.
    k.KeyPos = 9;
    k.KeyLen = 8;
    k.KeyFlags = MK_KEY_DUP | MK_KEY_EXTTYPE | MK_KEY_DESCENDING;
    k.KeyType = 0;
    // The low bits ask for key number 4, and 0x80 marks the number as chosen by the caller.
    // Numbers 2 and 3 stay unused.
    k.KeyNo = 0x80 | 4;
    int32_t len = 16;
    ASSERT_EQ(client.call(31, f.pos, &k, &len, nullptr, 0, 0), 0);
    // Descending order puts "odd" before "even", but inside each name the duplicates keep their
    // order of insertion, so the ids ascend.
    auto check = [&](File& file) {
        file.keyNo = 4;
        std::vector<int32_t> ids;
        for (int16_t st = file.get(12); st == 0; st = file.get(6))
            ids.push_back(i32(file.data(), 0));
        EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 5, 7, 9, 2, 4, 6, 8, 10}));
    };
    check(f);
    ASSERT_EQ(f.insert(row(11, 0, "odd")), 0);
    auto st = f.stat();
    // The statistics are a 16-byte head and 16 bytes per key. The third key's block starts at 16 +
    // 2 × 16 = 48, with its count of distinct values 6 bytes in; the added eleventh row leaves
    // that at 2.
    ASSERT_EQ(st.size(), size_t(16 + 3 * 16));
    EXPECT_EQ(st[4], 3) << "three indexes";
    EXPECT_EQ(i32(st, 48 + 6), 2) << "two distinct names";
    f.close();
    File g(client);
    ASSERT_EQ(g.open(path), 0);
    g.keyNo = 4;
    ASSERT_EQ(g.get(12), 0);
    EXPECT_EQ(i32(g.data(), 0), 1);
    // Number 1 already belongs to the value key. Reading by number 5, which does not exist, gives
    // the same status 6.
    k.KeyNo = 0x80 | 1;
    len = 16;
    EXPECT_EQ(client.call(31, g.pos, &k, &len, nullptr, 0, 0), 6) << "key number in use";
    g.keyNo = 5;
    EXPECT_EQ(g.get(12), 6);
}

struct EngineKeys : ModeTest {};
ENGINE_BOTH_MODES(EngineKeys);

TEST_P(EngineKeys, AutoIncrementAndNullKeys)
{
    ModeFolder tmp{GetParam()};
    Client client(1);
    const QString path = tmp.file("AUTO.DAT");
    // Key 0: auto-increment id; key 1: value, not indexed when 0 (null key).
    ASSERT_EQ(client.create(path, makeSpec(16, {{{1, 4, 0, 15}}, {{5, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE | MK_KEY_NULL_ALL, 1, 0}}})), 0);
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    // An id of 0 asks for the next number, which appears in the handle's buffer after the insert.
    ASSERT_EQ(f.insert(row(0, 5)), 0);
    EXPECT_EQ(i32(f.buf, 0), 1) << "the assigned number is written back";
    ASSERT_EQ(f.insert(row(0, 0)), 0);
    EXPECT_EQ(i32(f.buf, 0), 2);
    // A number given explicitly is kept and moves the counter on: after 10 the next one assigned
    // is 11.
    ASSERT_EQ(f.insert(row(10, 7)), 0);
    ASSERT_EQ(f.insert(row(0, 0)), 0);
    EXPECT_EQ(i32(f.buf, 0), 11);
    EXPECT_EQ(f.insert(row(10, 1)), 5);
    f.keyNo = 1;
    // Only ids 1 and 10 have a nonzero value, so a walk by key 1 skips 2 and 11 although the file
    // holds four records.
    std::vector<int32_t> ids;
    for (int16_t st = f.get(12); st == 0; st = f.get(6))
        ids.push_back(i32(f.data(), 0));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 10}));
    auto st = f.stat();
    EXPECT_EQ(i32(st, 6), 4);
    EXPECT_EQ(i32(st, 32 + 6), 2);
    // Updating a null key into the index and back out.
    f.keyNo = 0;
    // Record 2 is not reachable by key 1 while its value is 0, so it is fetched by id. With value
    // 3 it enters key 1 ahead of the value 5 of record 1.
    int32_t k = 2;
    ASSERT_EQ(f.getByKey(5, &k, 4), 0);
    ASSERT_EQ(f.update(row(2, 3), 0), 0);
    f.keyNo = 1;
    ASSERT_EQ(f.get(12), 0);
    EXPECT_EQ(i32(f.data(), 0), 2);
    client.reset();
}

struct EngineOpenModes : ModeTest {};
ENGINE_BOTH_MODES(EngineOpenModes);

TEST_P(EngineOpenModes, ExclusiveAndReadOnlyOpens)
{
    ModeFolder tmp{GetParam()};
    Client a(1), b(2);
    const QString path = tmp.file("MODES.DAT");
    ASSERT_EQ(a.create(path, makeSpec(16, {{{1, 4, 0, 1}}})), 0);
    // ax and ar belong to one client and bx to the other, so refusals can be tested both between
    // clients and between handles.
    File ax(a), bx(b), ar(a);
    // Mode -4 is exclusive: it shuts others out while it lasts, and is itself refused while
    // another client has the file open.
    ASSERT_EQ(ax.open(path, -4), 0);
    EXPECT_EQ(bx.open(path), 85);
    EXPECT_EQ(bx.open(path, -4), 85);
    ASSERT_EQ(ax.close(), 0);
    ASSERT_EQ(bx.open(path), 0);
    EXPECT_EQ(ax.open(path, -4), 85) << "another client has it open";
    // Mode -2 is read-only and binds just this handle. bx can insert the same unique id right
    // after the refusal, so the refused insert stored nothing.
    ASSERT_EQ(ar.open(path, -2), 0);
    EXPECT_EQ(ar.insert(row(1, 1)), 46);
    EXPECT_EQ(bx.insert(row(1, 1)), 0);
    EXPECT_EQ(a.create(path, makeSpec(16, {{{1, 4, 0, 1}}})), 85) << "an open file is not replaced";
    std::vector<uint8_t> version(15);
    int32_t len = 15;
    ASSERT_EQ(a.call(26, nullptr, version.data(), &len, nullptr, 0, 0), 0);
    EXPECT_EQ(len, 15);
    int16_t major;
    std::memcpy(&major, version.data(), 2);
    EXPECT_GE(major, 6);
    EXPECT_LT(major, 9) << "no extended status is offered";
    EXPECT_EQ(a.call(65, ar.pos, version.data(), &len, nullptr, 0, 0), 1);
    a.reset();
    b.reset();
}

struct EngineLocks : ModeTest {};
ENGINE_BOTH_MODES(EngineLocks);

TEST_P(EngineLocks, UnlockBySinglePositionAndAll)
{
    ModeFolder tmp{GetParam()};
    Client a(1), b(2);
    const QString path = tmp.file("UNLOCK.DAT");
    ASSERT_EQ(a.create(path, makeSpec(16, {{{1, 4, 0, 1}}})), 0);
    File fa(a), fb(b);
    ASSERT_EQ(fa.open(path), 0);
    ASSERT_EQ(fb.open(path), 0);
    for (int32_t id = 1; id <= 3; ++id)
        ASSERT_EQ(fa.insert(row(id, id)), 0);
    // The bias selects the lock: 5 + 200 takes a single lock, 5 + 400 one that can be held beside
    // others. Neither waits; a record locked by someone else gives 84.
    auto lockRead = [](File& f, int32_t id, int16_t bias) { return f.getByKey(int16_t(5 + bias), &id, 4); };
    ASSERT_EQ(lockRead(fa, 1, 400), 0);
    const uint32_t p1 = fa.position();
    ASSERT_EQ(lockRead(fa, 2, 400), 0);
    // The single lock goes to record 3 and then moves to 2, which frees 3 for the other client.
    // Record 2 now carries both kinds of lock.
    ASSERT_EQ(lockRead(fa, 3, 200), 0);
    ASSERT_EQ(lockRead(fa, 2, 200), 0) << "a second single lock replaces the first";
    EXPECT_EQ(lockRead(fb, 3, 200), 0);
    ASSERT_EQ(fb.close(), 0);
    ASSERT_EQ(fb.open(path), 0);
    EXPECT_EQ(lockRead(fb, 1, 200), 84);
    int32_t len = 4;
    uint32_t p = p1;
    // Key number -1 releases one record, named by its position in the data buffer. Record 2 stays
    // locked.
    ASSERT_EQ(a.call(27, fa.pos, &p, &len, nullptr, 0, -1), 0);
    EXPECT_EQ(lockRead(fb, 1, 200), 0);
    EXPECT_EQ(lockRead(fb, 2, 400), 84);
    // Key number -2 releases the multiple locks together, and 0 the single one. Record 2 becomes
    // free only after both calls.
    ASSERT_EQ(a.call(27, fa.pos, nullptr, &len, nullptr, 0, -2), 0);
    EXPECT_EQ(lockRead(fb, 2, 400), 84) << "the single lock on 2 is still held";
    ASSERT_EQ(a.call(27, fa.pos, nullptr, &len, nullptr, 0, 0), 0);
    EXPECT_EQ(lockRead(fb, 2, 400), 0);
    a.reset();
    b.reset();
}

}  // namespace

namespace {

struct EngineConflicts : ModeTest {};
ENGINE_BOTH_MODES(EngineConflicts);

TEST_P(EngineConflicts, StaleHandlesConflictAndTheSerialLockOutlivesTransactions)
{
    ModeFolder tmp{GetParam()};
    Client one(1), two(2);
    const QString path = tmp.file("CONFLICT.DAT");
    ASSERT_EQ(one.create(path, makeSpec(16, {{{1, 4, 0, 1}}})), 0);
    // a and b share a client while c has another, so staleness is shown to be a matter of the
    // handle and not of the client.
    File a(one), b(one), c(two);
    ASSERT_EQ(a.open(path), 0);
    ASSERT_EQ(b.open(path), 0);
    ASSERT_EQ(c.open(path), 0);
    ASSERT_EQ(a.insert(row(1, 10)), 0);
    int32_t id = 1;
    ASSERT_EQ(a.getByKey(5, &id, 4), 0);
    ASSERT_EQ(b.getByKey(5, &id, 4), 0);
    ASSERT_EQ(c.getByKey(5, &id, 4), 0);
    // All three handles have read the record by now, so this change makes a and c stale but not b.
    ASSERT_EQ(b.update(row(1, 11)), 0);
    EXPECT_EQ(a.update(row(1, 12)), 80) << "a's buffer predates b's change, though both are one client";
    EXPECT_EQ(c.update(row(1, 13)), 80) << "another client read the record before the change";
    ASSERT_EQ(a.getByKey(5, &id, 4), 0);
    EXPECT_EQ(i32(a.data(), 4), 11) << "the refused update left b's change in place";
    EXPECT_EQ(a.update(row(1, 12)), 0) << "after reading again the change goes through";
    EXPECT_EQ(a.update(row(1, 14)), 0) << "a handle's own change does not make it stale";
    ASSERT_EQ(c.getByKey(5, &id, 4), 0);
    EXPECT_EQ(i32(c.data(), 4), 14);
    EXPECT_EQ(c.update(row(1, 13)), 0);
    ASSERT_EQ(b.getByKey(5, &id, 4), 0);
    ASSERT_EQ(c.update(row(1, 15)), 0);
    EXPECT_EQ(b.remove(), 80) << "a delete through a stale handle is refused as well";

    // A change taken back by an abort leaves the handle as current as before it.
    ASSERT_EQ(a.getByKey(5, &id, 4), 0);
    // The update inside the transaction is undone, and a then updates without reading again. A
    // handle left at the aborted state would get 80 here.
    ASSERT_EQ(one.begin(), 0);
    ASSERT_EQ(a.update(row(1, 16)), 0);
    ASSERT_EQ(one.abort(), 0);
    EXPECT_EQ(a.update(row(1, 17)), 0) << "the record is as a read it";
    ASSERT_EQ(c.getByKey(5, &id, 4), 0);
    EXPECT_EQ(i32(c.data(), 4), 17);

    // The serial lock: a single wait lock taken before the begin stays after the end.
    ASSERT_EQ(a.getByKey(105, &id, 4), 0);
    // The transaction works through b on another record, yet its end must not drop a's lock on
    // record 1. Only the explicit unlock below frees it for c.
    ASSERT_EQ(one.begin(), 0);
    ASSERT_EQ(b.insert(row(2, 20)), 0);
    ASSERT_EQ(one.end(), 0);
    EXPECT_EQ(c.getByKey(205, &id, 4), 84);
    int32_t len = 0;
    ASSERT_EQ(one.call(27, a.pos, nullptr, &len, nullptr, 0, 0), 0);
    EXPECT_EQ(c.getByKey(205, &id, 4), 0);
}

ENGINE_BOTH_MODES(EngineFeatures);

}  // namespace
