// How a local file stores its rows: records without their trailing blank or zero run and
// sequences as short numbers, read back byte for byte by every read; files written before that
// form are read as they are and take it row by row as rows are written.

#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>
#include <random>

using namespace enginetest;

namespace {

class StopEngineAfterStoredFormTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        int32_t len = 0;
        BTRCALL(25, nullptr, nullptr, &len, nullptr, 0, 0);
    }
};
const bool g_storedFormStop = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StopEngineAfterStoredFormTest);
    return true;
}();

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kLen = 400;

// Record: int32 id at 0 (unique key 0), a 12-byte text at 4 (duplicate key 1), the rest free.
std::vector<std::vector<Seg>> formKeys()
{
    return {{{1, 4, 0, 1}}, {{5, 12, MK_KEY_DUP | MK_KEY_MODIFIABLE, 0}}};
}

Bytes withId(Bytes r, int32_t id, const char* group = "kind")
{
    std::memcpy(r.data(), &id, 4);
    std::memset(r.data() + 4, ' ', 12);
    std::memcpy(r.data() + 4, group, std::strlen(group));
    return r;
}

// The record kinds the data model writes, each filling the free part of the record.
struct Kind {
    const char* what;
    Bytes (*fill)();
};

Bytes pattern(std::initializer_list<std::pair<uint8_t, int>> runs)
{
    Bytes b(kLen, 0);
    size_t at = 16;
    for (auto [byte, n] : runs)
        for (int i = 0; i < n && at < kLen; ++i)
            b[at++] = byte;
    while (at < kLen)
        b[at++] = runs.size() ? (runs.end() - 1)->first : 0;
    return b;
}

const Kind kKinds[] = {
    {"every byte used, no padding at all", [] { Bytes b(kLen); for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t('A' + i % 26); return b; }},
    {"all blanks", [] { return Bytes(kLen, ' '); }},
    {"all zeros", [] { return Bytes(kLen, 0); }},
    {"text padded with blanks, then numbers that are zero", [] { return pattern({{'x', 5}, {' ', 35}, {0, 8}, {0, 8}}); }},
    {"an integer 0 at the very end after a text", [] { return pattern({{'y', 380}, {0, 4}}); }},
    {"a money amount 0.01 at the end (byte 01 then zeros)", [] { Bytes b = pattern({{'z', 30}, {' ', 346}}); b[kLen - 8] = 1; std::memset(b.data() + kLen - 7, 0, 7); return b; }},
    {"a trailing single blank after a zero", [] { Bytes b = pattern({{'q', 300}, {0, 83}}); b[kLen - 1] = ' '; return b; }},
    {"blanks and zeros alternating byte by byte (more runs than one count byte takes)",
     [] { Bytes b(kLen); for (size_t i = 0; i < b.size(); ++i) b[i] = i % 2 ? ' ' : 0; return b; }},
    {"a date and a float ending in zero bytes", [] { Bytes b = pattern({{'d', 20}, {' ', 364}}); const double v = 2.0; std::memcpy(b.data() + kLen - 16, &v, 8); const uint8_t date[4] = {31, 12, 0xE3, 0x07}; std::memcpy(b.data() + kLen - 8, date, 4); std::memset(b.data() + kLen - 4, 0, 4); return b; }},
    {"text fields padded inside the record, the last byte used",
     [] { Bytes b = pattern({{'a', 3}, {' ', 37}, {'b', 2}, {0, 20}, {'c', 1}, {' ', 3}, {'d', 1}, {0, 300}}); b[kLen - 1] = 'e'; return b; }},
    {"a wide text padded with zero units", [] { Bytes b = pattern({{0, 384}}); const char16_t t[] = u"Öl"; std::memcpy(b.data() + 20, t, 4); return b; }},
};

// Every record after the current position through extended reads (no condition, the whole
// record as the one field, 100 records a call).
std::map<int32_t, Bytes> extendedRecords(File& f)
{
    std::map<int32_t, Bytes> out;
    for (int call = 0; call < 100; ++call) {
        std::vector<uint8_t> buf(60000, 0);
        const uint16_t head[] = {16, 0, 1000, 0, 100, 1, kLen, 0};
        std::memcpy(buf.data(), head, sizeof head);
        buf[2] = 'U';
        buf[3] = 'C';
        int32_t len = int32_t(buf.size());
        const int16_t st = f.c->call(36, f.pos, buf.data(), &len, f.key, 255, f.keyNo);
        EXPECT_TRUE(st == 0 || st == 9) << st;
        uint16_t n = 0;
        std::memcpy(&n, buf.data(), 2);
        size_t at = 2;
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t l = 0;
            std::memcpy(&l, buf.data() + at, 2);
            Bytes r(buf.begin() + long(at) + 6, buf.begin() + long(at) + 6 + l);
            out[i32(r, 0)] = r;
            at += 6 + l;
        }
        if (st != 0 || n == 0)
            break;
    }
    return out;
}

// Stored rows as SQLite holds them, by position.
struct StoredRow {
    int dataBytes = 0, seqsBytes = 0;
    bool isShort = false;  // the short form (text storage class)
};
std::map<int64_t, StoredRow> storedRows(const QString& path)
{
    std::map<int64_t, StoredRow> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id,data,seqs FROM rec", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            out[sqlite3_column_int64(s, 0)] = {sqlite3_column_bytes(s, 1), sqlite3_column_bytes(s, 2),
                                               sqlite3_column_type(s, 1) == SQLITE_TEXT};
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

std::string storedMagic(const QString& path)
{
    std::string m;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT v FROM meta WHERE k='magic'", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        m = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return m;
}

// Turns a closed file into the form every file had before: full records, 8 bytes of sequence
// per key (taken from the key tables), the old magic. `records` are the bytes by id field.
void writeAsBefore(const QString& path, const std::map<int32_t, Bytes>& records, int keys)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN; UPDATE meta SET v='mkengine-1' WHERE k='magic'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* upd = nullptr;
    sqlite3_stmt* pos = nullptr;
    sqlite3_prepare_v2(db, "UPDATE rec SET data=?2,seqs=?3 WHERE id=?1", -1, &upd, nullptr);
    sqlite3_prepare_v2(db, "SELECT id FROM k0 WHERE kb=?1", -1, &pos, nullptr);
    for (const auto& [id, rec] : records) {
        uint8_t kb[4];
        const uint32_t flipped = uint32_t(id) ^ 0x80000000u;
        for (int b = 0; b < 4; ++b)
            kb[b] = uint8_t(flipped >> (24 - 8 * b));
        sqlite3_bind_blob(pos, 1, kb, 4, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(pos), SQLITE_ROW);
        const int64_t rowId = sqlite3_column_int64(pos, 0);
        sqlite3_reset(pos);
        std::string seqs(size_t(keys) * 8, '\0');
        for (int k = 0; k < keys; ++k) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, ("SELECT seq FROM k" + std::to_string(k) + " WHERE id=?1").c_str(), -1, &q, nullptr);
            sqlite3_bind_int64(q, 1, rowId);
            const uint64_t v = sqlite3_step(q) == SQLITE_ROW ? uint64_t(sqlite3_column_int64(q, 0)) : 0;
            sqlite3_finalize(q);
            for (int b = 0; b < 8; ++b)
                seqs[size_t(k * 8 + b)] = char((v >> (8 * b)) & 0xFF);
        }
        sqlite3_bind_int64(upd, 1, rowId);
        sqlite3_bind_blob(upd, 2, rec.data(), int(rec.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(upd, 3, seqs.data(), int(seqs.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(upd), SQLITE_DONE);
        sqlite3_reset(upd);
    }
    sqlite3_finalize(upd);
    sqlite3_finalize(pos);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Every read path gives exactly `expected`: by key, both directions over both keys (the walk
// reads ahead), direct, physical steps and the extended read.
void expectReadsGive(File& f, const std::map<int32_t, Bytes>& expected)
{
    for (const auto& [id, rec] : expected) {
        SCOPED_TRACE(testing::Message() << "record " << id);
        ASSERT_EQ(getEqual(f, id, 0), 0);
        EXPECT_EQ(f.data(), rec) << "get equal";
        const uint32_t p = f.position();
        ASSERT_EQ(f.getDirect(p), 0);
        EXPECT_EQ(f.data(), rec) << "get direct";
    }
    for (int8_t key : {0, 1})
        for (auto [first, step] : {std::pair<int16_t, int16_t>{12, 6}, {13, 7}}) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << " op " << first);
            f.keyNo = key;
            size_t seen = 0;
            for (int16_t st = f.get(first); st == 0; st = f.get(step), ++seen)
                EXPECT_EQ(f.data(), expected.at(i32(f.data(), 0)));
            EXPECT_EQ(seen, expected.size());
        }
    size_t stepped = 0;
    for (int16_t st = f.get(33); st == 0; st = f.get(24), ++stepped)
        EXPECT_EQ(f.data(), expected.at(i32(f.data(), 0))) << "physical step";
    EXPECT_EQ(stepped, expected.size());
    f.keyNo = 0;
    ASSERT_EQ(f.get(12), 0);
    // The extended reads start after the first record, which the get first read.
    std::map<int32_t, Bytes> ext = extendedRecords(f);
    ASSERT_EQ(f.get(12), 0);
    ext[i32(f.data(), 0)] = f.data();
    EXPECT_EQ(ext, expected) << "extended read";
}

std::map<int32_t, Bytes> everyKind()
{
    std::map<int32_t, Bytes> recs;
    int32_t id = 1;
    for (const Kind& k : kKinds)
        recs[id] = withId(k.fill(), id), ++id;
    return recs;
}

TEST(EngineStoredForm, EveryRecordKindReadsBackByteForByteThroughEveryRead)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("FORM.DAT");
    Client c(1);
    ASSERT_EQ(c.create(path, makeSpec(kLen, formKeys())), 0);
    File f(c);
    ASSERT_EQ(f.open(path), 0);
    std::map<int32_t, Bytes> recs = everyKind();
    for (auto& [id, rec] : recs) {
        SCOPED_TRACE(kKinds[id - 1].what);
        ASSERT_EQ(f.insert(rec), 0);
    }
    expectReadsGive(f, recs);
    // Each record changed into the next kind (a padded one into an unpadded one and back).
    for (auto& [id, rec] : recs) {
        ASSERT_EQ(getEqual(f, id, 0), 0);
        rec = withId(kKinds[size_t(id) % std::size(kKinds)].fill(), id);
        ASSERT_EQ(f.update(rec), 0);
    }
    expectReadsGive(f, recs);
    c.reset();
    const auto stored = storedRows(path);
    ASSERT_EQ(stored.size(), recs.size());
    int shortRows = 0;
    for (const auto& [id, row] : stored) {
        if (row.isShort) {
            ++shortRows;
            EXPECT_LT(row.dataBytes, int(kLen));
        } else {
            EXPECT_EQ(row.dataBytes, int(kLen));
        }
        EXPECT_NE(row.seqsBytes % 8, 0) << "the sequence of the one duplicate key as a short number";
    }
    // All but the record without any run of blanks or zeros.
    EXPECT_EQ(shortRows, int(std::size(kKinds)) - 1) << "padded records are stored without their runs";
    EXPECT_EQ(storedMagic(path), "mkengine-2");
}

TEST(EngineStoredForm, VariableLengthRecordsKeepTheirLength)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("VAR.DAT");
    Client c(1);
    ASSERT_EQ(c.create(path, makeSpec(kLen, formKeys(), MK_FILE_VARIABLE)), 0);
    File f(c);
    ASSERT_EQ(f.open(path), 0);
    std::map<int32_t, Bytes> recs;
    for (int32_t id = 1; id <= 4; ++id) {
        Bytes r = withId(Bytes(kLen + size_t(id - 1) * 50, id % 2 ? 0 : ' '), id, "v");
        ASSERT_EQ(f.insert(r), 0);
        recs[id] = r;
    }
    for (const auto& [id, rec] : recs) {
        ASSERT_EQ(getEqual(f, id, 0), 0);
        EXPECT_EQ(f.data(), rec) << "record " << id << " of " << rec.size() << " bytes";
    }
    c.reset();
    for (const auto& [id, row] : storedRows(path)) {
        EXPECT_TRUE(row.isShort) << "the padded tail of record " << id << " is not stored";
        EXPECT_LT(row.dataBytes, 100);
    }
}

// Records of random length made of random pieces: bytes of any value, blank runs and zero runs
// of every size around the limits of the form (3 and 4 bytes inside, lengths past one and two
// bytes of their number), written, changed and read back.
TEST(EngineStoredForm, RandomRecordsOfRandomRunsReadBackByteForByte)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("RAND.DAT");
    Client c(1);
    ASSERT_EQ(c.create(path, makeSpec(16, formKeys(), MK_FILE_VARIABLE)), 0);
    File f(c);
    ASSERT_EQ(f.open(path), 0);
    constexpr int32_t kBig = 1 << 20;
    std::mt19937 rng(20270103);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomRecord = [&](int32_t id) {
        Bytes r = withId(Bytes(16, 0), id, "r");
        const int pieces = pick(0, 40);
        for (int i = 0; i < pieces; ++i) {
            const int kind = pick(0, 2);
            const int len = pick(0, 3) == 0 ? pick(1, 20000) : pick(1, 6);
            for (int j = 0; j < (kind == 0 ? std::min(len, 12) : len); ++j)
                r.push_back(kind == 0 ? uint8_t(pick(0, 255)) : kind == 1 ? uint8_t(' ') : uint8_t(0));
        }
        return r;
    };
    std::map<int32_t, Bytes> recs;
    ASSERT_EQ(c.begin(), 0);
    for (int32_t id = 1; id <= 300; ++id) {
        recs[id] = randomRecord(id);
        ASSERT_EQ(f.insert(recs[id]), 0) << id;
    }
    ASSERT_EQ(c.end(), 0);
    for (int32_t id = 1; id <= 300; id += 2) {
        f.keyNo = 0;
        ASSERT_EQ(f.getByKey(5, &id, 4, kBig), 0);
        recs[id] = randomRecord(id);
        ASSERT_EQ(f.update(recs[id]), 0) << id;
    }
    for (const auto& [id, rec] : recs) {
        f.keyNo = 0;
        ASSERT_EQ(f.getByKey(5, &id, 4, kBig), 0);
        EXPECT_EQ(f.data(), rec) << "record " << id << " of " << rec.size() << " bytes";
    }
    f.keyNo = 0;
    size_t walked = 0;
    for (int16_t st = f.get(12, kBig); st == 0; st = f.get(6, kBig), ++walked)
        EXPECT_EQ(f.data(), recs.at(i32(f.data(), 0)));
    EXPECT_EQ(walked, recs.size());
    c.reset();
    int shortRows = 0;
    for (const auto& [rowId, row] : storedRows(path))
        shortRows += row.isShort;
    EXPECT_GT(shortRows, 200) << "most of them stored short";
}

TEST(EngineStoredForm, AFileWrittenBeforeIsReadAsItIsAndTakesTheFormAsItsRowsAreWritten)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("OLD.DAT");
    std::map<int32_t, Bytes> recs = everyKind();
    // Long duplicate chains (sequences past one byte) in key 1.
    for (int32_t id = 100; id < 400; ++id)
        recs[id] = withId(kKinds[size_t(id) % std::size(kKinds)].fill(), id, id % 3 ? "chain" : "other");
    {
        Client c(1);
        ASSERT_EQ(c.create(path, makeSpec(kLen, formKeys())), 0);
        File f(c);
        ASSERT_EQ(f.open(path), 0);
        ASSERT_EQ(c.begin(), 0);
        for (const auto& [id, rec] : recs)
            ASSERT_EQ(f.insert(rec), 0);
        ASSERT_EQ(c.end(), 0);
        c.reset();
    }
    writeAsBefore(path, recs, 2);
    ASSERT_EQ(storedMagic(path), "mkengine-1");
    for (const auto& [id, row] : storedRows(path)) {
        ASSERT_FALSE(row.isShort) << "row " << id << " as before";
        ASSERT_EQ(row.dataBytes, int(kLen));
        ASSERT_EQ(row.seqsBytes, 16);
    }

    Client c(1);
    File f(c);
    ASSERT_EQ(f.open(path), 0);
    expectReadsGive(f, recs);
    // Some rows change, one goes, new ones join the chain: they take the new form.
    for (int32_t id : {1, 4, 150, 151, 299}) {
        ASSERT_EQ(getEqual(f, id, 0), 0);
        recs[id] = withId(kKinds[3].fill(), id, "chain");
        ASSERT_EQ(f.update(recs[id]), 0);
    }
    ASSERT_EQ(getEqual(f, 200, 0), 0);
    ASSERT_EQ(f.remove(), 0);
    recs.erase(200);
    for (int32_t id = 500; id < 505; ++id) {
        recs[id] = withId(kKinds[size_t(id) % std::size(kKinds)].fill(), id, "chain");
        ASSERT_EQ(f.insert(recs[id]), 0);
    }
    expectReadsGive(f, recs);
    // Equal keys keep the order in which they entered the chain, old rows and new alike: the
    // old members by insertion (151 and 299 changed but kept their key), then the records that
    // came into the chain and the new ones, in the order written.
    std::vector<int32_t> chain;
    for (int32_t id = 100; id < 400; ++id)
        if (id % 3 && id != 200)
            chain.push_back(id);
    for (int32_t id : {1, 4, 150, 500, 501, 502, 503, 504})
        chain.push_back(id);
    f.keyNo = 1;
    std::vector<int32_t> walked;
    const char key[12] = {'c', 'h', 'a', 'i', 'n', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    for (int16_t st = f.getByKey(5, key, 12); st == 0 && std::memcmp(f.data().data() + 4, key, 12) == 0; st = f.get(6))
        walked.push_back(i32(f.data(), 0));
    EXPECT_EQ(walked, chain);
    c.reset();
    EXPECT_EQ(storedMagic(path), "mkengine-2");
    int newForm = 0, oldForm = 0;
    for (const auto& [rowId, row] : storedRows(path))
        (row.seqsBytes % 8 ? newForm : oldForm) += 1;
    EXPECT_EQ(newForm, 10) << "the rows written since";
    EXPECT_EQ(oldForm, int(recs.size()) - 10) << "the rows left alone";
}

TEST(EngineStoredForm, ADamagedShortRowAnswersAsATooShortRecord)
{
    qktest::TempFolder tmp;
    const QString path = tmp.file("BAD.DAT");
    Client c(1);
    ASSERT_EQ(c.create(path, makeSpec(kLen, formKeys())), 0);
    File f(c);
    ASSERT_EQ(f.open(path), 0);
    ASSERT_EQ(f.insert(withId(Bytes(kLen, ' '), 7, "x")), 0);
    c.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A short row whose run goes past the largest record.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE rec SET data=CAST(x'07000000FFFFFFFF7F05' AS TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(f.open(path), 0);
    f.keyNo = 0;
    EXPECT_EQ(f.get(33), 54);
}

}  // namespace
