// The record manager through its call boundary: files, keys, cursors, writes, statistics.

#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Every test ends with the engine stopped, also when a failed assertion left a transaction open.
class StopEngineAfterEachTest : public ::testing::EmptyTestEventListener {
    // Operation 25 stops the engine and needs no file, hence the null buffers. GoogleTest reports
    // the end of a test after destroying its fixture, so clients and files of the test are gone by
    // then.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        int32_t len = 0;
        BTRCALL(25, nullptr, nullptr, &len, nullptr, 0, 0);
    }
};
// Initialising this constant registers the listener before main runs any test. GoogleTest owns an
// appended listener and deletes it itself.
const bool g_stopRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StopEngineAfterEachTest);
    return true;
}();

// Record: int32 id at 0, 20-byte name at 4, int32 amount at 24 (28 bytes).
std::vector<std::vector<Seg>> standardKeys()
{
    // The outer index is the key number, the inner list its segments. Segment positions count from
    // 1, so the name at offset 4 is given as 5 and the amount at offset 24 as 25.
    return {{{1, 4, 0, 1}},                                         // 0: unique id
            {{5, 20, MK_KEY_DUP | MK_KEY_MODIFIABLE, 0}},           // 1: name, duplicates
            {{25, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE | MK_KEY_DESCENDING, 1}}};  // 2: amount desc
}

std::vector<uint8_t> row(int32_t id, const char* name, int32_t amount)
{
    auto r = rec(28, id, name);
    // Blanks fill the rest of the name field: "Adler" takes bytes 4 to 8, blanks 9 to 23. Names
    // must fit in 20 bytes, as the amount is written from byte 24 afterwards.
    for (size_t i = 4 + std::strlen(name); i < 24; ++i)
        r[i] = ' ';
    std::memcpy(r.data() + 24, &amount, 4);
    return r;
}

struct EngineBasics : ModeTest {
    // Members are built in this order, and path needs tmp. On the way out the client is reset in
    // TearDown, before the folder object goes.
    ModeFolder tmp{GetParam()};
    Client client{1};
    QString path = tmp.file("KUNDEN.DAT");
    void SetUp() override { ASSERT_EQ(client.create(path, makeSpec(28, standardKeys())), 0); }
    void TearDown() override { client.reset(); }
};

TEST_P(EngineBasics, CreateOpenInsertAndReadByEveryPositioningOperation)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    // Inserted out of id order on purpose of the checks below: key 0 must sort the ids, while key
    // 1 must keep 30 before 10 for the shared name "Adler". The amounts become 60, 20 and 40.
    for (int32_t id : {30, 10, 20})
        ASSERT_EQ(f.insert(row(id, id == 20 ? "Berger" : "Adler", id * 2)), 0);
    EXPECT_EQ(f.insert(row(10, "Zander", 5)), 5) << "unique key 0 refuses a duplicate";
    EXPECT_EQ(f.records(), 3);

    int32_t k = 20;
    ASSERT_EQ(f.getByKey(5, &k, 4), 0);
    EXPECT_EQ(i32(f.data(), 0), 20);
    EXPECT_EQ(f.len, 28);
    k = 15;
    EXPECT_EQ(f.getByKey(5, &k, 4), 4);
    struct Case { int16_t op; int32_t key; int16_t status; int32_t found; };
    // 8 is greater, 9 greater or equal, 10 less, 11 less or equal, 12 first and 13 last. With ids
    // 10, 20 and 30, operation 8 from 20 finds 30, and from 30 it answers 9, the end of the file.
    // Where a status is expected, the found value is unused.
    for (const Case& c : {Case{8, 20, 0, 30}, Case{8, 30, 9, 0}, Case{9, 15, 0, 20}, Case{9, 20, 0, 20},
                          Case{10, 20, 0, 10}, Case{10, 10, 9, 0}, Case{11, 25, 0, 20}, Case{11, 20, 0, 20},
                          Case{12, 0, 0, 10}, Case{13, 0, 0, 30}}) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " key " << c.key);
        EXPECT_EQ(f.getByKey(c.op, &c.key, 4), c.status);
        if (c.status != 0)
            continue;
        EXPECT_EQ(i32(f.data(), 0), c.found);
        EXPECT_EQ(i32({f.key, f.key + 4}, 0), c.found) << "the key buffer gets the found key";
    }
    ASSERT_EQ(f.get(12), 0);
    EXPECT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 20);
    EXPECT_EQ(f.get(6), 0);
    EXPECT_EQ(f.get(6), 9);
    // Running off the end leaves the cursor at the last record, 30, so previous gives 20 and not
    // 30 again.
    EXPECT_EQ(f.get(7), 0);
    EXPECT_EQ(i32(f.data(), 0), 20);

    // Key 1 keeps duplicates in insertion order; key 2 is descending.
    f.keyNo = 1;
    ASSERT_EQ(f.get(12), 0);
    EXPECT_EQ(i32(f.data(), 0), 30);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 10);
    ASSERT_EQ(f.get(6), 0);
    EXPECT_EQ(i32(f.data(), 0), 20);
    f.keyNo = 2;
    ASSERT_EQ(f.get(12), 0);
    EXPECT_EQ(i32(f.data(), 0), 30);
    // Get key (+50) positions without touching the data buffer.
    f.keyNo = 0;
    k = 20;
    std::memset(f.key, 0, 256);
    std::memcpy(f.key, &k, 4);
    int32_t zero = 0;
    // 55 is get equal (5) plus 50, and 56 is get next (6) plus 50. The data buffer is null with
    // length 0, so the found key can come back only in the key buffer. The second call moving from
    // 20 to 30 shows that a key-only read sets the position too.
    EXPECT_EQ(client.call(55, f.pos, nullptr, &zero, f.key, 255, 0), 0);
    EXPECT_EQ(client.call(55 + 1, f.pos, nullptr, &zero, f.key, 255, 0), 0);
    EXPECT_EQ(i32({f.key, f.key + 4}, 0), 30);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(f.get(12), 3) << "a closed position block is not open";
}

TEST_P(EngineBasics, DeleteThenNextContinuesWhereTheRecordStood)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    for (int32_t id = 1; id <= 10; ++id)
        ASSERT_EQ(f.insert(row(id, "X", id)), 0);
    // Delete the even records while walking forward, then the rest while walking backward.
    int count = 0;
    // Next is asked right after a delete. With 2 gone it must give 3: skipping a record or
    // repeating one would change the count of 10.
    for (int16_t st = f.get(12); st == 0; st = f.get(6)) {
        if (i32(f.data(), 0) % 2 == 0) {
            ASSERT_EQ(f.remove(), 0);
        }
        ++count;
    }
    EXPECT_EQ(count, 10);
    std::vector<int32_t> back;
    // The same in the other direction, until the file is empty.
    for (int16_t st = f.get(13); st == 0; st = f.get(7)) {
        back.push_back(i32(f.data(), 0));
        ASSERT_EQ(f.remove(), 0);
    }
    EXPECT_EQ(back, (std::vector<int32_t>{9, 7, 5, 3, 1}));
    EXPECT_EQ(f.get(12), 9);
    EXPECT_EQ(f.remove(), 8) << "no current record after the end";
}

TEST_P(EngineBasics, UpdateMovesKeysAndKeepsPhysicalPosition)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(f.insert(row(1, "Maier", 100)), 0);
    ASSERT_EQ(f.insert(row(2, "Huber", 200)), 0);
    int32_t k = 1;
    ASSERT_EQ(f.getByKey(5, &k, 4), 0);
    // The physical position must survive the update, although the name and amount keys of the
    // record move.
    const uint32_t p = f.position();
    ASSERT_NE(p, 0xFFFFFFFFu);
    ASSERT_EQ(f.update(row(1, "Adam", 300)), 0);
    EXPECT_EQ(f.position(), p);
    EXPECT_EQ(f.update(row(5, "Adam", 300)), 10) << "key 0 is not modifiable";
    f.keyNo = 1;
    // "Adam" now sorts before "Huber". Had the old entry "Maier" stayed in key 1, record 2 would
    // come first.
    ASSERT_EQ(f.get(12), 0);
    EXPECT_EQ(i32(f.data(), 0), 1);
    ASSERT_EQ(f.getDirect(p), 0);
    EXPECT_EQ(i32(f.data(), 24), 300);
    // The direct read was made with key 1 selected, so next follows the names: from "Adam" to
    // "Huber", record 2.
    ASSERT_EQ(f.get(6), 0) << "get direct re-establishes the logical position";
    EXPECT_EQ(i32(f.data(), 0), 2);
    EXPECT_EQ(f.getDirect(999999), 43);
    f.keyNo = -2;
    EXPECT_EQ(f.getDirect(p), 62) << "key number -2 reads chunks: a buffer without a chunk descriptor is refused";
}

TEST_P(EngineBasics, StatEchoesTheSpecificationAndFeedsCreate)
{
    std::vector<std::vector<uint8_t>> acs = {std::vector<uint8_t>(256)};
    // Turns the byte order round: 'A' (65) weighs 190 and 'B' (66) weighs 189, so B sorts first in
    // the key that carries the flag.
    for (int i = 0; i < 256; ++i)
        acs[0][size_t(i)] = uint8_t(255 - i);
    auto keys = standardKeys();
    keys[1][0].flags |= MK_KEY_ACS;
    const auto spec = makeSpec(28, keys, 0, acs);
    const QString p2 = tmp.file("ACS.DAT");
    ASSERT_EQ(client.create(p2, spec), 0);
    File f(client);
    ASSERT_EQ(f.open(p2), 0);
    ASSERT_EQ(f.insert(row(1, "A", 1)), 0);
    ASSERT_EQ(f.insert(row(2, "A", 1)), 0);
    ASSERT_EQ(f.insert(row(3, "B", 1)), 0);
    auto st = f.stat();
    // 16 bytes for the file, 16 for each of the three keys and 265 for the collating sequence, 329
    // together.
    ASSERT_EQ(st.size(), size_t(16 + 3 * 16 + 265));
    EXPECT_EQ(i32(st, 6), 3);
    // The count sits at offset 6 of each key's block. Ids 1, 2, 3 make three distinct values, the
    // names A, A, B two, and the amounts, all 1, one.
    EXPECT_EQ(i32(st, 16 + 6), 3) << "distinct keys of key 0";
    EXPECT_EQ(i32(st, 32 + 6), 2);
    EXPECT_EQ(i32(st, 48 + 6), 1);
    // Apart from the counts, stat gives back what create got.
    std::vector<uint8_t> expect(spec.begin(), spec.begin() + long(st.size()));
    auto cleared = st;
    std::memset(cleared.data() + 6, 0, 4);
    for (int i = 0; i < 3; ++i)
        std::memset(cleared.data() + 16 + i * 16 + 6, 0, 4);
    EXPECT_EQ(cleared, expect);
    // The reversed ACS sorts B before A.
    f.keyNo = 1;
    ASSERT_EQ(f.get(12), 0);
    EXPECT_EQ(i32(f.data(), 0), 3);

    const QString p3 = tmp.file("COPY.DAT");
    // The uncleared answer is used, counts included: create must ignore them, and the new file
    // starts with 0 records. Zeros fill it up to 2185 bytes.
    std::vector<uint8_t> again(st);
    again.resize(2185, 0);
    ASSERT_EQ(client.create(p3, again), 0);
    // With key number -1 create refuses to replace an existing file and answers 59.
    EXPECT_EQ(client.create(p3, again, -1), 59);
    File g(client);
    ASSERT_EQ(g.open(p3), 0);
    auto st2 = g.stat();
    EXPECT_EQ(i32(st2, 6), 0);
    // The record count was just checked to be 0, so only the key counts are cleared here.
    auto cleared2 = st2;
    EXPECT_EQ(cleared2.size(), cleared.size());
    for (int i = 0; i < 3; ++i)
        std::memset(cleared2.data() + 16 + i * 16 + 6, 0, 4);
    EXPECT_EQ(cleared2, cleared);
}

TEST_P(EngineBasics, VariableLengthRecordThroughAShortBuffer)
{
    const QString vp = tmp.file("NOTES.DAT");
    ASSERT_EQ(client.create(vp, makeSpec(8, {{{1, 4, 0, 1}}}, MK_FILE_VARIABLE)), 0);
    File f(client);
    ASSERT_EQ(f.open(vp), 0);
    std::vector<uint8_t> big(3000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    const int32_t id = 7;
    std::memcpy(big.data(), &id, 4);
    ASSERT_EQ(f.insert(big), 0);
    // The buffer holds 1000 of the 3000 bytes: status 22 comes with the front of the record, not
    // with an empty buffer.
    ASSERT_EQ(f.getByKey(5, &id, 4, 1000), 22);
    EXPECT_EQ(f.len, 1000);
    EXPECT_TRUE(std::equal(f.buf.begin(), f.buf.begin() + 1000, big.begin()));
    const uint32_t p = f.position();
    ASSERT_NE(p, 0xFFFFFFFFu) << "the cursor stands on the record after status 22";
    // 2048 bytes are still too few, 3072 are enough, and the length then is the record's own 3000.
    ASSERT_EQ(f.getDirect(p, 2048), 22);
    ASSERT_EQ(f.getDirect(p, 3072), 0);
    EXPECT_EQ(f.data(), big);
    EXPECT_EQ(f.insert(std::vector<uint8_t>(4, 1)), 22) << "shorter than the fixed part";
}

// Only the local mode has files of its own on disk.
struct EngineBasicsLocal : EngineBasics {};
// A derived fixture is a suite of its own, so the instantiation for both modes at the end of the
// file does not run these tests on the server.
INSTANTIATE_TEST_SUITE_P(Local, EngineBasicsLocal, ::testing::Values(Mode::Local), modeName);

TEST_P(EngineBasicsLocal, ClosedFilesCanBeRenamedCopiedAndReopened)
{
    {
        // The block ends the life of f before the file is renamed.
        File f(client);
        ASSERT_EQ(f.open(path), 0);
        ASSERT_EQ(f.insert(row(1, "A", 1)), 0);
        ASSERT_EQ(f.close(), 0);
    }
    EXPECT_FALSE(QFile::exists(path + "-wal")) << "nothing of the engine stays beside a closed file";
    const QString moved = tmp.file("moved.dat");
    ASSERT_TRUE(QFile::rename(path, moved));
    ASSERT_TRUE(QFile::copy(moved, path));
    // Both files now hold the same single record. The second one must still count 1 after the
    // insert into the first, so the engine may not mix up two files with equal contents.
    for (const QString& p : {moved, path}) {
        File f(client);
        ASSERT_EQ(f.open(p), 0);
        EXPECT_EQ(f.records(), 1);
        ASSERT_EQ(f.insert(row(2, "B", 2)), 0);
        EXPECT_EQ(f.records(), 2);
        ASSERT_EQ(f.close(), 0);
    }
    File lower(client);
    EXPECT_EQ(lower.open(tmp.file("kunden.dat")), 0) << "a name differing only in case finds the file";
    lower.close();
    File missing(client);
    EXPECT_EQ(missing.open(tmp.file("NONE.DAT")), 12);
}

TEST_P(EngineBasics, TransactionsCommitAbortAndIsolate)
{
    Client other(2);
    File f(client), g(other);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(g.open(path), 0);
    ASSERT_EQ(client.begin(), 0);
    // A client has one transaction at a time: a second begin answers 37, and ending or aborting
    // without one answers 39.
    EXPECT_EQ(client.begin(), 37);
    ASSERT_EQ(f.insert(row(1, "A", 1)), 0);
    EXPECT_EQ(f.records(), 1) << "the client sees its own write";
    EXPECT_EQ(g.records(), 0) << "another client does not";
    EXPECT_EQ(g.get(12), 9) << "and is not blocked while reading";
    ASSERT_EQ(client.abort(), 0);
    EXPECT_EQ(f.records(), 0);
    ASSERT_EQ(client.begin(), 0);
    ASSERT_EQ(f.insert(row(2, "B", 2)), 0);
    ASSERT_EQ(client.end(), 0);
    EXPECT_EQ(g.records(), 1);
    EXPECT_EQ(client.end(), 39);
    EXPECT_EQ(client.abort(), 39);
}

TEST_P(EngineBasicsLocal, DamagedFilesAnswerIoErrorWithoutCrashing)
{
    {
        File f(client);
        ASSERT_EQ(f.open(path), 0);
        for (int32_t id = 1; id <= 300; ++id)
            ASSERT_EQ(f.insert(row(id, "Damaged data test", id)), 0);
        ASSERT_EQ(f.close(), 0);
    }
    QByteArray bytes = qktest::readAll(path);
    // 300 records of 28 bytes are 8400 bytes before any overhead. The size matters to the damage
    // below: the half file keeps more than 4096 bytes, and the garbage starts at 4096.
    ASSERT_GT(bytes.size(), 8192);
    const QString truncated = tmp.file("TRUNC.DAT");
    qktest::writeAll(truncated, bytes.left(bytes.size() / 2));
    const QString garbage = tmp.file("GARBAGE.DAT");
    QByteArray g = bytes;
    // The first 4096 bytes stay intact, so open may succeed and the damage may show only while
    // walking.
    for (int i = 4096; i < g.size(); i += 7)
        g[i] = char(i * 31);
    qktest::writeAll(garbage, g);
    const QString text = tmp.file("TEXT.DAT");
    qktest::writeAll(text, QByteArray("this is not an engine file at all, just text"));
    const QString empty = tmp.file("EMPTY.DAT");
    qktest::writeAll(empty, QByteArray());
    for (const QString& p : {truncated, garbage, text, empty}) {
        SCOPED_TRACE(p.toStdString());
        File f(client);
        int16_t st = f.open(p);
        if (st == 0) {
            // Opened: every walk ends in a clear status.
            for (int8_t k = 0; k < 3; ++k) {
                f.keyNo = k;
                int16_t s = f.get(12);
                // The limit ends a walk that damaged links turn into a circle. It stops with
                // status 0 then, which the check below refuses.
                for (int n = 0; s == 0 && n < 1000; ++n)
                    s = f.get(6);
                EXPECT_TRUE(s == 9 || s == 2 || s == 54) << s;
            }
            f.close();
        } else {
            EXPECT_TRUE(st == 2 || st == 54) << st;
        }
    }
}

TEST_P(EngineBasics, InjectedStatusAnswersTheNextCallOnly)
{
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    // Makes one insert (operation 2) answer 85.
    MkEngineInjectStatus(2, 85, 1);
    EXPECT_EQ(f.insert(row(1, "A", 1)), 85);
    EXPECT_EQ(f.records(), 0);
    // The same id goes in now. Had the refused call written anything, the unique key would answer
    // 5.
    EXPECT_EQ(f.insert(row(1, "A", 1)), 0);
}

ENGINE_BOTH_MODES(EngineBasics);

}  // namespace
