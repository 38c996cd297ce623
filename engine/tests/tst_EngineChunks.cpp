// Records far longer than one read: get chunk (23 with key number -2) and update chunk (53).

#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Tests reading and changing long records by chunks, against a variable-length file in both engine
// modes. The fixture builds the binary descriptors and sends them through the client. readWhole
// and writeWhole handle a record in pieces of this size: one ordinary read or write for the front,
// chunk calls for the rest. Get chunk names its record by physical position, while update chunk
// works on the cursor's current record, so a test must read or write the record first. The tests
// go from round trips to chunk forms, refused descriptors, conflicts and locks.
constexpr int32_t kPiece = 16384;

// A variable-length file: id (int32, unique key 0) and a fixed part of 16 bytes.
struct ChunkFile : ModeTest {
    // The order matters: f works through cl, so it is declared after it and destroyed before it.
    ModeFolder tmp{GetParam()};
    Client cl{1};
    File f{cl};
    QString path;

    void SetUp() override
    {
        path = tmp.file("CHUNKS.DAT");
        // The id key is modifiable because a test below changes the id with an update chunk.
        ASSERT_EQ(cl.create(path, makeSpec(16, {{{1, 4, MK_KEY_MODIFIABLE, 1}}}, MK_FILE_VARIABLE)), 0);
        ASSERT_EQ(f.open(path), 0);
    }

    // Record bytes where each byte tells its place, so a misplaced piece shows.
    static std::vector<uint8_t> pattern(int32_t id, size_t size, uint8_t salt = 0)
    {
        // i * 7 alone repeats every 256 bytes, and a piece is a multiple of that. Adding i / 251
        // tells pieces apart: byte 0 gives 0, byte 16384 gives 65. The salt makes versions of one
        // record differ. The id then replaces the first four bytes, so size must be at least 4.
        std::vector<uint8_t> r(size);
        for (size_t i = 0; i < size; ++i)
            r[i] = uint8_t((i * 7 + i / 251 + salt) & 0xFF);
        std::memcpy(r.data(), &id, 4);
        return r;
    }

    static void put32(std::vector<uint8_t>& b, int32_t v)
    {
        // Appends v in the machine's own byte order.
        const size_t at = b.size();
        b.resize(at + 4);
        std::memcpy(b.data() + at, &v, 4);
    }

    // A get-chunk descriptor of random chunks {offset, length, usersData}.
    static std::vector<uint8_t> getDesc(uint32_t pos, uint32_t sub, const std::vector<std::array<int32_t, 3>>& chunks)
    {
        // The header takes 12 bytes and each chunk 12 more, so one chunk makes 24 bytes and two
        // make 36.
        std::vector<uint8_t> b;
        put32(b, int32_t(pos));
        put32(b, int32_t(sub));
        put32(b, int32_t(chunks.size()));
        for (const auto& c : chunks)
            for (int32_t v : c)
                put32(b, v);
        return b;
    }

    // Update chunk: header, elements, then the bytes of indirect chunks.
    static std::vector<uint8_t> updDesc(uint32_t sub, const std::vector<std::array<int32_t, 3>>& chunks,
                                        const std::vector<uint8_t>& bytes = {})
    {
        // No position here, as the current record is meant: the header is 8 bytes, and with one
        // chunk the data starts at byte 20.
        std::vector<uint8_t> b;
        put32(b, int32_t(sub));
        put32(b, int32_t(chunks.size()));
        for (const auto& c : chunks)
            for (int32_t v : c)
                put32(b, v);
        b.insert(b.end(), bytes.begin(), bytes.end());
        return b;
    }

    // Descriptor and answer share the buffer. len goes in as the buffer's size and comes back as
    // the number of bytes delivered.
    int16_t getChunk(std::vector<uint8_t>& buf, int32_t& len)
    {
        return cl.call(23, f.pos, buf.data(), &len, f.key, 255, -2);
    }

    // Takes a copy, because the call wants a writable buffer and callers use their descriptor
    // again.
    int16_t updateChunk(std::vector<uint8_t> desc)
    {
        int32_t len = int32_t(desc.size());
        return cl.call(53, f.pos, desc.data(), &len, f.key, 255, -2);
    }

    // The record as the record layer reads it: one read of a piece, then next-in-record
    // chunks until one comes back short.
    std::vector<uint8_t> readWhole(int32_t id)
    {
        std::vector<uint8_t> out;
        const int16_t st = f.getByKey(5, &id, 4, kPiece);
        // 22 means that the record is longer than the buffer. The front was delivered all the
        // same, and the cursor stands on the record.
        if (st != 0 && st != 22) {
            ADD_FAILURE() << "read answered " << st;
            return out;
        }
        out = f.data();
        if (st == 0)
            return out;
        const uint32_t pos = f.position();
        for (;;) {
            // Offset 0 counts from where the last read stopped, so the first chunk starts at byte
            // 16384. The descriptor is built anew each round because the answer overwrites it.
            auto buf = getDesc(pos, MK_CHUNK | MK_CHUNK_NEXT_IN_RECORD, {{0, kPiece, 0}});
            buf.resize(kPiece);
            int32_t len = kPiece;
            const int16_t c = getChunk(buf, len);
            if (c != 0) {
                ADD_FAILURE() << "get chunk answered " << c;
                return out;
            }
            out.insert(out.end(), buf.begin(), buf.begin() + len);
            // A record of exactly two pieces takes the first read, one full chunk and one of
            // length 0, which ends the loop.
            if (len < kPiece)
                return out;
        }
    }

    // The record as the record layer writes it: a piece with the insert or update, the rest
    // appended in pieces.
    int16_t writeWhole(int16_t op, const std::vector<uint8_t>& r)
    {
        const size_t first = std::min<size_t>(r.size(), kPiece);
        std::vector<uint8_t> head(r.begin(), r.begin() + long(first));
        // An update needs the record to be current already. Writing the front also drops the old
        // rest, so the appends below start right behind it.
        if (int16_t st = op == 2 ? f.insert(head) : f.update(head))
            return st;
        for (size_t at = first; at < r.size(); at += kPiece) {
            const size_t n = std::min<size_t>(kPiece, r.size() - at);
            std::vector<uint8_t> bytes(r.begin() + long(at), r.begin() + long(at + n));
            // Stops at the first failing piece and returns its status. Pieces written before it
            // are not taken back here.
            if (int16_t st = updateChunk(updDesc(MK_CHUNK | MK_CHUNK_APPEND, {{0, int32_t(n), 0}}, bytes)))
                return st;
        }
        return 0;
    }
};

TEST_P(ChunkFile, LongRecordsRoundTripThroughPiecesAndChunks)
{
    // 83154 bytes: the insert carries 16384, four appends carry full pieces and the fifth the last
    // 1234.
    const auto big = pattern(1, 5 * kPiece + 1234);
    ASSERT_EQ(writeWhole(2, big), 0);
    ASSERT_EQ(f.insert(pattern(2, 40)), 0);
    EXPECT_EQ(readWhole(1), big) << "inserted";
    EXPECT_EQ(readWhole(2), pattern(2, 40));

    int32_t id = 1;
    // readWhole(2) moved the cursor, so record 1 must become current again before the update.
    ASSERT_EQ(f.getByKey(5, &id, 4, kPiece), 22);
    const auto grown = pattern(1, 9 * kPiece + 17, 3);
    ASSERT_EQ(writeWhole(3, grown), 0);
    EXPECT_EQ(readWhole(1), grown) << "grown";

    ASSERT_EQ(f.getByKey(5, &id, 4, kPiece), 22);
    // 16385 bytes: one piece and a single appended byte. Any leftover of the 147473 bytes before
    // would make the record too long.
    const auto shrunk = pattern(1, kPiece + 1, 5);
    ASSERT_EQ(writeWhole(3, shrunk), 0);
    EXPECT_EQ(readWhole(1), shrunk) << "shrunk";

    ASSERT_EQ(f.getByKey(5, &id, 4, kPiece), 22);
    const auto exact = pattern(1, 2 * kPiece, 9);
    ASSERT_EQ(writeWhole(3, exact), 0);
    EXPECT_EQ(readWhole(1), exact) << "a multiple of the piece size ends with an empty chunk";

    // A full read with a large enough buffer sees the same bytes.
    ASSERT_EQ(f.getByKey(5, &id, 4, 4 * kPiece), 0);
    EXPECT_EQ(f.data(), exact);
}

TEST_P(ChunkFile, RandomDirectRectangleAndTruncate)
{
    const auto r = pattern(7, 3 * kPiece);
    ASSERT_EQ(writeWhole(2, r), 0);
    const uint32_t pos = f.position();
    auto slice = [&](size_t at, size_t n) { return std::vector<uint8_t>(r.begin() + long(at), r.begin() + long(at + n)); };

    // Indirect random chunks come back one after another; a chunk over the end is cut short.
    auto buf = getDesc(pos, MK_CHUNK, {{100, 10, 0}, {20000, 5, 0}, {3 * kPiece - 3, 50, 0}});
    buf.resize(200);
    int32_t len = 200;
    ASSERT_EQ(getChunk(buf, len), 0);
    ASSERT_EQ(len, 18);
    std::vector<uint8_t> want = slice(100, 10);
    for (auto part : {slice(20000, 5), slice(3 * kPiece - 3, 3)})
        want.insert(want.end(), part.begin(), part.end());
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + len), want);

    // Direct chunks land where usersData says, in the data buffer.
    buf = getDesc(pos, MK_CHUNK | MK_CHUNK_DIRECT, {{10, 4, 100}, {5000, 4, 60}});
    buf.resize(120, 0xEE);
    len = 120;
    ASSERT_EQ(getChunk(buf, len), 0);
    EXPECT_EQ(len, 8);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 100, buf.begin() + 104), slice(10, 4));
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 60, buf.begin() + 64), slice(5000, 4));
    EXPECT_EQ(buf[64], 0xEE) << "nothing beyond the chunk";

    // A rectangle: 4 rows of 3 bytes, 1000 apart in the record, packed in the buffer.
    buf.clear();
    put32(buf, int32_t(pos));
    put32(buf, int32_t(MK_CHUNK | MK_CHUNK_RECTANGLE));
    // The count word holds the number of rows. The next words are the offset of the first row,
    // 500, the 3 bytes per row and the distance of 1000, so the rows start at 500, 1500, 2500 and
    // 3500.
    put32(buf, 4);
    for (int32_t v : {500, 3, 1000, 0, 0})
        put32(buf, v);
    buf.resize(64);
    len = 64;
    ASSERT_EQ(getChunk(buf, len), 0);
    ASSERT_EQ(len, 12);
    for (size_t row = 0; row < 4; ++row)
        EXPECT_EQ(std::vector<uint8_t>(buf.begin() + long(row * 3), buf.begin() + long(row * 3 + 3)),
                  slice(500 + row * 1000, 3));

    // Update chunks: overwrite in the middle (the fixed part and its key included), then cut.
    int32_t id = 7;
    // 64 bytes are enough to make the record current; status 22 is expected for the short buffer.
    ASSERT_EQ(f.getByKey(5, &id, 4, 64), 22);
    const std::vector<uint8_t> patch = {1, 2, 3, 4, 5};
    ASSERT_EQ(updateChunk(updDesc(MK_CHUNK, {{30000, 5, 0}}, patch)), 0);
    int32_t newId = 8;
    ASSERT_EQ(updateChunk(updDesc(MK_CHUNK, {{0, 4, 0}}, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&newId),
                                                                                 reinterpret_cast<uint8_t*>(&newId) + 4))),
              0);
    std::vector<uint8_t> trunc;
    put32(trunc, int32_t(MK_CHUNK | MK_CHUNK_TRUNCATE));
    // The new length, not an offset to skip: bytes 0 to 30002 stay, and with them the first three
    // of the five patched bytes.
    put32(trunc, 30003);
    ASSERT_EQ(updateChunk(trunc), 0);
    auto expect = slice(0, 30003);
    std::memcpy(expect.data(), &newId, 4);
    std::copy(patch.begin(), patch.begin() + 3, expect.begin() + 30000);
    EXPECT_EQ(readWhole(8), expect) << "the key moved with the chunk";
    id = 7;
    EXPECT_EQ(f.getByKey(5, &id, 4, 64), 4);

    // Next-in-record continues behind the last chunk read: a write there, then a cut there.
    id = 8;
    ASSERT_EQ(f.getByKey(5, &id, 4, 64), 22);
    const uint32_t at = f.position();
    // Reads bytes 1000 to 1009, which leaves the place for next-in-record at 1010.
    buf = getDesc(at, MK_CHUNK, {{1000, 10, 0}});
    buf.resize(64);
    len = 64;
    ASSERT_EQ(getChunk(buf, len), 0);
    // The elements follow one another: 7 and 8 go to 1010 and 1011, 9 to 1012. The cut at offset 0
    // then falls right behind them and leaves 1013 bytes.
    ASSERT_EQ(updateChunk(updDesc(MK_CHUNK | MK_CHUNK_NEXT_IN_RECORD, {{0, 2, 0}, {0, 1, 0}}, {7, 8, 9})), 0);
    std::vector<uint8_t> cut;
    put32(cut, int32_t(MK_CHUNK | MK_CHUNK_TRUNCATE | MK_CHUNK_NEXT_IN_RECORD));
    put32(cut, 0);
    ASSERT_EQ(updateChunk(cut), 0);
    expect.resize(1013);
    expect[1010] = 7;
    expect[1011] = 8;
    expect[1012] = 9;
    EXPECT_EQ(readWhole(8), expect);
}

TEST_P(ChunkFile, BadDescriptorsAreRefusedAndChangeNothing)
{
    const auto r = pattern(3, 2 * kPiece);
    ASSERT_EQ(writeWhole(2, r), 0);
    const uint32_t pos = f.position();
    struct Case {
        const char* what;
        std::vector<uint8_t> desc;
        int32_t len;
        int16_t status;
    };
    // len is the buffer size told to the engine, not always the real one. Two chunks need 36
    // bytes, so 20 is too short for the descriptor; a direct chunk of 10 bytes at 60 would end at
    // 70, beyond 64.
    const std::vector<Case> gets = {
        {"no chunk marker", getDesc(pos, 0, {{0, 10, 0}}), 64, 62},
        {"unknown sub-function bit", getDesc(pos, MK_CHUNK | 0x100, {{0, 10, 0}}), 64, 62},
        {"append is for updates", getDesc(pos, MK_CHUNK | MK_CHUNK_APPEND, {{0, 10, 0}}), 64, 62},
        {"no chunks", getDesc(pos, MK_CHUNK, {}), 64, 62},
        {"negative length", getDesc(pos, MK_CHUNK, {{0, -1, 0}}), 64, 62},
        {"negative offset", getDesc(pos, MK_CHUNK, {{-5, 1, 0}}), 64, 62},
        {"offset beyond the record", getDesc(pos, MK_CHUNK, {{2 * kPiece + 1, 1, 0}}), 64, 103},
        {"buffer shorter than the descriptor", getDesc(pos, MK_CHUNK, {{0, 1, 0}, {1, 1, 0}}), 20, 97},
        {"buffer shorter than the data", getDesc(pos, MK_CHUNK, {{0, 100, 0}}), 64, 97},
        {"direct chunk outside the buffer", getDesc(pos, MK_CHUNK | MK_CHUNK_DIRECT, {{0, 10, 60}}), 64, 97},
        {"no such record", getDesc(pos + 1000, MK_CHUNK, {{0, 10, 0}}), 64, 43},
        {"shorter than a position", getDesc(pos, MK_CHUNK, {{0, 10, 0}}), 3, 97},
    };
    for (const Case& c : gets) {
        auto buf = c.desc;
        // The buffer holds at least the whole descriptor even when a smaller len is announced. The
        // 0xAB filling makes a write behind the descriptor visible.
        buf.resize(size_t(std::max<int32_t>(c.len, int32_t(buf.size()))), 0xAB);
        const auto before = buf;
        int32_t len = c.len;
        EXPECT_EQ(getChunk(buf, len), c.status) << c.what;
        EXPECT_EQ(buf, before) << c.what << ": the buffer is untouched";
    }

    int32_t id = 3;
    ASSERT_EQ(f.getByKey(5, &id, 4, 64), 22);
    std::vector<uint8_t> cutFixed, cutBeyond;
    put32(cutFixed, int32_t(MK_CHUNK | MK_CHUNK_TRUNCATE));
    put32(cutFixed, 15);
    put32(cutBeyond, int32_t(MK_CHUNK | MK_CHUNK_TRUNCATE));
    put32(cutBeyond, 2 * kPiece + 1);
    // len is unused here, as updateChunk passes the size of the descriptor. In the direct case the
    // buffer is 8 + 12 + 2 = 22 bytes, and 4 bytes from offset 20 would end at 24. The fixed part
    // is 16 bytes, so a cut to 15 is refused.
    const std::vector<Case> updates = {
        {"no chunk marker", updDesc(MK_CHUNK_APPEND, {{0, 2, 0}}, {1, 2}), 0, 62},
        {"append with next-in-record", updDesc(MK_CHUNK | MK_CHUNK_APPEND | MK_CHUNK_NEXT_IN_RECORD, {{0, 2, 0}}, {1, 2}), 0, 62},
        {"a hole behind the record", updDesc(MK_CHUNK, {{2 * kPiece + 1, 2, 0}}, {1, 2}), 0, 103},
        {"bytes missing behind the descriptor", updDesc(MK_CHUNK, {{0, 4, 0}}, {1, 2}), 0, 97},
        {"direct bytes outside the buffer", updDesc(MK_CHUNK | MK_CHUNK_DIRECT, {{0, 4, 20}}, {1, 2}), 0, 97},
        {"truncating into the fixed part", cutFixed, 0, 62},
        {"truncating beyond the end", cutBeyond, 0, 103},
        {"a header cut short", {0, 0, 0, 0x80}, 0, 97},
    };
    for (const Case& c : updates)
        EXPECT_EQ(updateChunk(c.desc), c.status) << c.what;
    EXPECT_EQ(readWhole(3), r) << "no refused update changed the record";

    // Without a current record, and on a fixed-length file beyond the record length.
    File g(cl);
    ASSERT_EQ(g.open(path), 0);
    auto d = updDesc(MK_CHUNK, {{0, 2, 0}}, {1, 2});
    int32_t len = int32_t(d.size());
    // g is open but has read nothing, so there is no current record: status 8.
    EXPECT_EQ(cl.call(53, g.pos, d.data(), &len, g.key, 255, -2), 8);

    const QString fixedPath = tmp.file("FIXED.DAT");
    ASSERT_EQ(cl.create(fixedPath, makeSpec(16, {{{1, 4, 0, 1}}})), 0);
    File fx(cl);
    ASSERT_EQ(fx.open(fixedPath), 0);
    ASSERT_EQ(fx.insert(pattern(1, 16)), 0);
    d = updDesc(MK_CHUNK, {{12, 4, 0}}, {9, 9, 9, 9});
    len = int32_t(d.size());
    EXPECT_EQ(cl.call(53, fx.pos, d.data(), &len, fx.key, 255, -2), 0) << "inside the record";
    // 14 + 4 = 18 goes over the record length of 16, while 12 + 4 above ended exactly on it.
    d = updDesc(MK_CHUNK, {{14, 4, 0}}, {9, 9, 9, 9});
    len = int32_t(d.size());
    EXPECT_EQ(cl.call(53, fx.pos, d.data(), &len, fx.key, 255, -2), 103) << "a fixed record does not grow";
}

TEST_P(ChunkFile, ChunkUpdatesHonourConflictsAndLocks)
{
    ASSERT_EQ(writeWhole(2, pattern(4, kPiece + 10)), 0);
    // A second cursor of the same client, so the conflict below is found between cursors, without
    // any lock.
    File other(cl);
    ASSERT_EQ(other.open(path), 0);
    int32_t id = 4;
    ASSERT_EQ(f.getByKey(5, &id, 4, 64), 22);
    ASSERT_EQ(other.getByKey(5, &id, 4, 64), 22);
    auto d = updDesc(MK_CHUNK | MK_CHUNK_APPEND, {{0, 2, 0}}, {1, 2});
    int32_t len = int32_t(d.size());
    ASSERT_EQ(cl.call(53, other.pos, d.data(), &len, other.key, 255, -2), 0);
    EXPECT_EQ(updateChunk(d), 80) << "f read the record before other's change";
    // 16394 bytes and the two from other: the refused append of f left nothing.
    EXPECT_EQ(readWhole(4).size(), size_t(kPiece + 12));

    Client two(2);
    File locker(two);
    ASSERT_EQ(locker.open(path), 0);
    // 205 is get equal plus 200, a record lock that does not wait.
    ASSERT_EQ(locker.getByKey(205, &id, 4, 64), 22);
    // Reading again gives f the current version, so the refusal that follows comes from the lock
    // and not from the earlier conflict. The plain read itself is not held up by the lock.
    ASSERT_EQ(f.getByKey(5, &id, 4, 64), 22);
    EXPECT_EQ(updateChunk(d), 84) << "another client holds the record's lock";

    File ro(cl);
    ASSERT_EQ(ro.open(path, -2), 0);
    ASSERT_EQ(ro.getByKey(5, &id, 4, 64), 22);
    len = int32_t(d.size());
    // The other client still holds its lock, yet the answer is 46 for the read-only open and not
    // 84.
    EXPECT_EQ(cl.call(53, ro.pos, d.data(), &len, ro.key, 255, -2), 46) << "read-only open";
}

ENGINE_BOTH_MODES(ChunkFile);

}  // namespace
