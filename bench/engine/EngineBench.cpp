// The engine call against the same work done with SQLite directly (prepared statements, the
// same schema and key bytes) in the same run; the closing lines print engine / SQLite. The
// server mode runs the same work against a PostgreSQL server the benchmark starts itself, beside
// the same work done with libpq directly on the engine's tables (the server flushes its commits,
// fsync on, as the local mode does); then several processes post into one file at once in both
// modes.

#include "engine/mkengine.h"

#include <sqlite3.h>

#include "bench/BenchRatio.h"
#include "engine/tests/TestServer.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The filled files hold the ids 1 to 20,000 without gaps, so a pick of rng() % kRecords + 1 hits a
// record each time.
constexpr int kRecords = 20000;
// The id takes bytes 0 to 3, the value bytes 4 to 7, and the rest is filler. The updates change
// byte 50, which lies in the filler, so they alter neither the key nor the value that the extended
// reads filter on.
constexpr int kRecLen = 100;
uint8_t g_client[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B', 'P', 1, 0};
std::string g_dir;     // the local folder
std::string g_srvDir;  // a folder in the server mode
// Filled in by main before the benchmarks run; each Pg opens its own connection with it.
std::string g_conninfo;

// Passes on the engine's status, where 0 means success. The length goes in by address and can come
// back changed, which is why loops set it to kRecLen again before the next call.
int16_t call(int16_t op, void* pos, void* data, int32_t* len, void* key, uint8_t keyLen, int8_t keyNo)
{
    return BTRCALLID(op, pos, data, len, key, keyLen, keyNo, g_client);
}

// Wraps the path in double quotes and ends it with a zero byte: /tmp/A has 6 characters and
// becomes 9 bytes. Callers pass the size as one byte, so a path may have at most 252 characters.
std::vector<uint8_t> quoted(const std::string& p)
{
    std::string q = "\"" + p + "\"";
    std::vector<uint8_t> k(q.begin(), q.end());
    k.push_back(0);
    return k;
}

// Record: int32 id (unique key 0), int32 value, filler.
void makeRecord(uint8_t* r, int32_t id)
{
    std::memset(r, 'x', kRecLen);
    std::memcpy(r, &id, 4);
    // Values run from 0 to 99 and start again, so in any 100 consecutive ids exactly 50 have a
    // value of at least 50. The extended reads count on this share.
    const int32_t value = id % 100;
    std::memcpy(r + 4, &value, 4);
}

// The same two numbers, then blanks, as the record layer pads its texts: stored without them.
void makePaddedRecord(uint8_t* r, int32_t id)
{
    makeRecord(r, id);
    std::memset(r + 8, ' ', kRecLen - 8);
}

// The engine's encoding of an int32 key: big-endian with the sign bit flipped.
void encodeId(int32_t id, uint8_t* kb)
{
    // Flipping the sign bit makes the order of the bytes equal to the order of the numbers: -1
    // becomes 7F FF FF FF and sorts before 1, which becomes 80 00 00 01. The direct SQLite and
    // libpq statements need keys in this form to find the engine's rows.
    const uint32_t u = uint32_t(id) ^ 0x80000000u;
    kb[0] = uint8_t(u >> 24);
    kb[1] = uint8_t(u >> 16);
    kb[2] = uint8_t(u >> 8);
    kb[3] = uint8_t(u);
}

bool createFile(const std::string& path)
{
    MkFileSpec s{};
    s.RecordLen = kRecLen;
    s.PageSize = 4096;
    s.Indices = 1;
    // Key positions count from one, so position 1 with length 4 is the id at offset 0 of the
    // record.
    s.KeyBuff[0].KeyPos = 1;
    s.KeyBuff[0].KeyLen = 4;
    s.KeyBuff[0].KeyFlags = MK_KEY_EXTTYPE;
    s.KeyBuff[0].KeyType = 1;
    auto k = quoted(path);
    int32_t len = sizeof s;
    return call(14, nullptr, &s, &len, k.data(), uint8_t(k.size()), 0) == 0;
}

// Owns one open file through its position block, which is passed with each call on that file. A
// copy would close the same block twice, so code that needs several files holds them through
// unique_ptr.
struct EngineFile {
    uint8_t pos[128] = {};
    explicit EngineFile(const std::string& path)
    {
        auto k = quoted(path);
        int32_t len = 0;
        if (call(0, pos, nullptr, &len, k.data(), uint8_t(k.size()), 0) != 0)
            std::abort();
    }
    ~EngineFile()
    {
        int32_t len = 0;
        call(1, pos, nullptr, &len, nullptr, 0, 0);
    }
};

// Opens a file the engine has already created, since the flags include no create flag. NOMUTEX
// means that a connection must not be used by two threads at once. A path that cannot be opened
// ends the program at the first prepare.
struct Direct {
    sqlite3* db = nullptr;
    explicit Direct(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // The synchronous setting belongs to the connection and not to the file, so it is set on
        // each open. With FULL the WAL is flushed at each commit.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~Direct() { sqlite3_close_v2(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused; each caller
        // finalizes its own statements before the connection closes.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            std::abort();
        return s;
    }
};

// Records 1 to `count` inserted in one transaction.
void fillRecords(const std::string& path, int32_t count, void (*make)(uint8_t*, int32_t) = makeRecord)
{
    EngineFile f(path);
    uint8_t r[kRecLen];
    uint8_t key[255];
    int32_t z = 0;
    // One transaction around the whole fill spares a commit, and with it a flush, for each single
    // record.
    call(19, nullptr, nullptr, &z, nullptr, 0, 0);
    for (int32_t id = 1; id <= count; ++id) {
        make(r, id);
        int32_t len = kRecLen;
        call(2, f.pos, r, &len, key, 255, 0);
    }
    call(20, nullptr, nullptr, &z, nullptr, 0, 0);
}

// A file of kRecords records, written once per name and mode. The paired update gives each side
// a file of its own, so neither works on rows the other has just changed.
std::string filled(bool server = false, const std::string& name = "FILLED.DAT")
{
    // The prefix keeps a local and a server file of the same name apart. The reference points into
    // the map, so assigning path below also records that the file exists, and later calls return
    // at once. Benchmarks that share a file change filler bytes alone, so it stays fit for the
    // reads.
    static std::map<std::string, std::string> paths;
    std::string& path = paths[(server ? "S/" : "L/") + name];
    if (!path.empty())
        return path;
    path = (server ? g_srvDir : g_dir) + "/" + name;
    createFile(path);
    fillRecords(path, kRecords);
    return path;
}

void Sqlite_GetEqual(benchmark::State& st)
{
    Direct d(filled());
    // In SQLite a CROSS JOIN fixes the order of the tables: the key table is searched first and
    // the record fetched by its id. The planner cannot turn this round.
    sqlite3_stmt* s = d.prepare("SELECT r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id WHERE k.kb=?1 LIMIT 1");
    // The engine and libpq versions use the same seed, so all sides look up the same sequence of
    // ids.
    std::mt19937 rng(1);
    uint8_t r[kRecLen];
    uint8_t kb[4];
    for (auto _ : st) {
        encodeId(int32_t(rng() % kRecords) + 1, kb);
        // SQLITE_STATIC makes no copy, so kb must stay unchanged until the statement is reset.
        sqlite3_bind_blob(s, 1, kb, 4, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW)
            st.SkipWithError("select failed");
        // The blob belongs to the statement and is gone after the reset, so the record is copied
        // out first.
        std::memcpy(r, sqlite3_column_blob(s, 0), kRecLen);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(r[10]);
    }
    sqlite3_finalize(s);
}

// The local file of padded records, stored short: written once.
std::string filledPadded()
{
    static std::string path;
    if (path.empty()) {
        path = g_dir + "/PADDED.DAT";
        createFile(path);
        fillRecords(path, kRecords, makePaddedRecord);
    }
    return path;
}

// The rows as they are stored (short rows as they stand: SQLite alone has no expansion).
void sqliteNextOverIndex(benchmark::State& st, const std::string& path)
{
    Direct d(path);
    sqlite3_stmt* s = d.prepare("SELECT r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id ORDER BY k.kb,k.seq");
    uint8_t r[kRecLen];
    for (auto _ : st) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int bytes = sqlite3_column_bytes(s, 0);
            // Padded records can be stored shorter than kRecLen, so the copy stops at the stored
            // length; a fixed length would read past the end of the blob.
            std::memcpy(r, sqlite3_column_blob(s, 0), size_t(std::min(bytes, kRecLen)));
            ++n;
        }
        sqlite3_reset(s);
        // The inner loop ends alike on the last row and on an error, so the count is what proves a
        // full walk.
        if (n != kRecords)
            st.SkipWithError("scan incomplete");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kRecords);
}

void Sqlite_NextOverIndex(benchmark::State& st) { sqliteNextOverIndex(st, filled()); }
void Sqlite_NextOverIndexPadded(benchmark::State& st) { sqliteNextOverIndex(st, filledPadded()); }

void Sqlite_Insert(benchmark::State& st)
{
    const int perTxn = int(st.range(0));
    const std::string path = g_dir + "/INS_S" + std::to_string(perTxn) + ".DAT";
    createFile(path);
    Direct d(path);
    // IMMEDIATE takes the write lock at the start of the transaction, not at the first insert.
    sqlite3_stmt* begin = d.prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = d.prepare("COMMIT");
    sqlite3_stmt* insRec = d.prepare("INSERT INTO rec(id,ver,seqs,data) VALUES(NULL,?1,?2,?3)");
    sqlite3_stmt* insKey = d.prepare("INSERT INTO k0(kb,seq,id) VALUES(?1,0,?2)");
    uint8_t r[kRecLen];
    uint8_t kb[4];
    const uint8_t seqs[8] = {};
    int32_t next = 1;
    for (auto _ : st) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (int i = 0; i < perTxn; ++i) {
            // The record and its key use the same id, and next is raised between them. The number
            // then bound as version is one higher: record 1 is written with version 2.
            makeRecord(r, next);
            encodeId(next++, kb);
            sqlite3_bind_int64(insRec, 1, next);
            sqlite3_bind_blob(insRec, 2, seqs, 8, SQLITE_STATIC);
            sqlite3_bind_blob(insRec, 3, r, kRecLen, SQLITE_STATIC);
            sqlite3_step(insRec);
            sqlite3_reset(insRec);
            sqlite3_bind_blob(insKey, 1, kb, 4, SQLITE_STATIC);
            // The key row needs the id that SQLite has just given the record. It is read before
            // insKey is stepped, because that insert can set the last row id anew.
            sqlite3_bind_int64(insKey, 2, sqlite3_last_insert_rowid(d.db));
            if (sqlite3_step(insKey) != SQLITE_DONE)
                st.SkipWithError("insert failed");
            sqlite3_reset(insKey);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    for (auto* s : {begin, commit, insRec, insKey})
        sqlite3_finalize(s);
    st.SetItemsProcessed(int64_t(st.iterations()) * perTxn);
}

void Sqlite_Update(benchmark::State& st)
{
    Direct d(filled());
    sqlite3_stmt* begin = d.prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = d.prepare("COMMIT");
    sqlite3_stmt* sel = d.prepare("SELECT r.id,r.ver,r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id WHERE k.kb=?1 LIMIT 1");
    sqlite3_stmt* upd = d.prepare("UPDATE rec SET ver=?2,data=?3 WHERE id=?1");
    std::mt19937 rng(2);
    uint8_t r[kRecLen];
    uint8_t kb[4];
    for (auto _ : st) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (int i = 0; i < 100; ++i) {
            encodeId(int32_t(rng() % kRecords) + 1, kb);
            sqlite3_bind_blob(sel, 1, kb, 4, SQLITE_STATIC);
            sqlite3_step(sel);
            const int64_t id = sqlite3_column_int64(sel, 0);
            const int64_t ver = sqlite3_column_int64(sel, 1);
            std::memcpy(r, sqlite3_column_blob(sel, 2), kRecLen);
            // Resetting ends the read and frees the row. The id, the version and the data have
            // been copied out by now.
            sqlite3_reset(sel);
            r[50] = uint8_t(r[50] + 1);
            sqlite3_bind_int64(upd, 1, id);
            // The version rises with each change, so the baseline keeps the engine's version
            // column moving as a real update would. The key table needs no write because the id
            // stays the same.
            sqlite3_bind_int64(upd, 2, ver + 1);
            sqlite3_bind_blob(upd, 3, r, kRecLen, SQLITE_STATIC);
            if (sqlite3_step(upd) != SQLITE_DONE)
                st.SkipWithError("update failed");
            sqlite3_reset(upd);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    for (auto* s : {begin, commit, sel, upd})
        sqlite3_finalize(s);
    st.SetItemsProcessed(int64_t(st.iterations()) * 100);
}

void Sqlite_ExtendedRead(benchmark::State& st)
{
    Direct d(filled());
    sqlite3_stmt* s = d.prepare("SELECT r.id,r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id WHERE k.kb>=?1 ORDER BY k.kb,k.seq");
    std::mt19937 rng(3);
    std::vector<uint8_t> buf(57000);
    uint8_t kb[4];
    for (auto _ : st) {
        // Starts lie between 1 and 18,000. 500 matches need at most 1,000 consecutive records, so
        // a read cannot run out of rows before it is complete.
        encodeId(int32_t(rng() % (kRecords - 2000)) + 1, kb);
        sqlite3_bind_blob(s, 1, kb, 4, SQLITE_STATIC);
        int got = 0;
        // Entries begin after two bytes, and each takes 106: two bytes, four of position and 100
        // of record. 500 entries end at 53,002 and fit the buffer of 57,000.
        size_t at = 2;
        while (got < 500 && sqlite3_step(s) == SQLITE_ROW) {
            const uint8_t* r = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
            int32_t v;
            std::memcpy(&v, r + 4, 4);
            // The filter runs here and not in the SQL, so rejected rows are fetched as well and do
            // not count towards the 500.
            if (v < 50)
                continue;
            const uint32_t p = uint32_t(sqlite3_column_int64(s, 0));
            std::memcpy(buf.data() + at + 2, &p, 4);
            std::memcpy(buf.data() + at + 6, r, kRecLen);
            at += 6 + kRecLen;
            ++got;
        }
        // The loop usually leaves the statement in the middle of its rows; without the reset the
        // next bind would be refused.
        sqlite3_reset(s);
        if (got != 500)
            st.SkipWithError("extended read incomplete");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 500);
}

// ---- units of work: the engine's call (either mode) and libpq's on the same tables ----

// One unit of a measured operation; the benchmarks run units alone or in pairs.
struct Work {
    virtual ~Work() = default;
    virtual void unit(benchmark::State& st) = 0;
    virtual int64_t items() const { return 1; }
};

struct EngineGetEqual : Work {
    EngineFile f;
    std::mt19937 rng{1};
    uint8_t r[kRecLen], key[255] = {};
    explicit EngineGetEqual(bool server) : f(filled(server)) {}
    void unit(benchmark::State& st) override
    {
        const int32_t id = int32_t(rng() % kRecords) + 1;
        // The engine takes the key in the machine's own byte order, as it stands in the record.
        // The direct versions have to call encodeId instead.
        std::memcpy(key, &id, 4);
        int32_t len = kRecLen;
        if (call(5, f.pos, r, &len, key, 255, 0) != 0)
            st.SkipWithError("get equal failed");
        benchmark::DoNotOptimize(r[10]);
    }
};

// Walks one file from its first key to its end in each unit. One constructor picks the shared
// local or server file, the other takes a path, which the padded run uses.
struct EngineNextOverIndex : Work {
    EngineFile f;
    uint8_t r[kRecLen], key[255] = {};
    explicit EngineNextOverIndex(bool server) : f(filled(server)) {}
    explicit EngineNextOverIndex(const std::string& path) : f(path) {}
    void unit(benchmark::State& st) override
    {
        int n = 0;
        int32_t len = kRecLen;
        // The walk ends on the first non-zero status, be it the end of the file or an error; the
        // count after the loop tells the two apart.
        for (int16_t s = call(12, f.pos, r, &len, key, 255, 0); s == 0; s = call(6, f.pos, r, &len, key, 255, 0))
            ++n, len = kRecLen;
        if (n != kRecords)
            st.SkipWithError("scan incomplete");
    }
    int64_t items() const override { return kRecords; }
};

// The letter keeps the sides in separate files: the engine with 1,000 records per transaction gets
// INS_E1000.DAT, and libpq gets INS_P1000.DAT. Without it they would insert the same ids into one
// unique key.
std::string insertFile(bool server, char who, int perTxn)
{
    const std::string path = (server ? g_srvDir : g_dir) + "/INS_" + who + std::to_string(perTxn) + ".DAT";
    createFile(path);
    return path;
}

// A unit is one whole transaction, so its time includes the commit. next runs on from unit to unit
// because key 0 is unique and a repeated id would be refused.
struct EngineInsert : Work {
    int perTxn;
    EngineFile f;
    uint8_t r[kRecLen], key[255];
    int32_t next = 1;
    EngineInsert(bool server, int n) : perTxn(n), f(insertFile(server, 'E', n)) {}
    void unit(benchmark::State& st) override
    {
        int32_t z = 0;
        call(19, nullptr, nullptr, &z, nullptr, 0, 0);
        for (int i = 0; i < perTxn; ++i) {
            makeRecord(r, next++);
            int32_t len = kRecLen;
            if (call(2, f.pos, r, &len, key, 255, 0) != 0)
                st.SkipWithError("insert failed");
        }
        call(20, nullptr, nullptr, &z, nullptr, 0, 0);
    }
    int64_t items() const override { return perTxn; }
};

// Read by key and write back, 100 records per transaction.
struct EngineUpdate : Work {
    EngineFile f;
    std::mt19937 rng{2};
    uint8_t r[kRecLen], key[255] = {};
    explicit EngineUpdate(bool server, const std::string& name = "FILLED.DAT") : f(filled(server, name)) {}
    void unit(benchmark::State& st) override
    {
        int32_t z = 0;
        call(19, nullptr, nullptr, &z, nullptr, 0, 0);
        for (int i = 0; i < 100; ++i) {
            const int32_t id = int32_t(rng() % kRecords) + 1;
            std::memcpy(key, &id, 4);
            int32_t len = kRecLen;
            // The read must come directly before the update: it fills r and leaves f.pos on the
            // record that the update then writes back.
            call(5, f.pos, r, &len, key, 255, 0);
            r[50] = uint8_t(r[50] + 1);
            if (call(3, f.pos, r, &len, key, 255, 0) != 0)
                st.SkipWithError("update failed");
        }
        call(20, nullptr, nullptr, &z, nullptr, 0, 0);
    }
    int64_t items() const override { return 100; }
};

// 500 records whose value is at least 50, from a random start, in one extended read.
struct EngineExtendedRead : Work {
    // The same file, seed and range of starts as in the two direct versions, so all sides read the
    // same stretches.
    EngineFile f;
    std::mt19937 rng{3};
    std::vector<uint8_t> buf = std::vector<uint8_t>(57000);
    uint8_t key[255] = {}, r[kRecLen];
    explicit EngineExtendedRead(bool server) : f(filled(server)) {}
    void unit(benchmark::State& st) override
    {
        const int32_t id = int32_t(rng() % (kRecords - 2000)) + 1;
        std::memcpy(key, &id, 4);
        int32_t len = kRecLen;
        // Places the file on the start record; the extended read below goes on from that position
        // and carries no start key of its own.
        call(5, f.pos, r, &len, key, 255, 0);
        uint8_t* d = buf.data();
        // The request takes 27 bytes, which matches the last field written at offset 25 with two
        // bytes. It is built anew in each unit because the answer comes back in the same buffer.
        const uint16_t total = 8 + 7 + 4 + 4 + 4;
        std::memcpy(d, &total, 2);
        d[2] = 'U';
        d[3] = 'C';
        // foff and flen point at the value field that makeRecord writes at offset 4, and xl with
        // xo asks for the whole record. At most 500 records are rejected on the way to 500
        // matches, far below the skip value.
        const uint16_t skip = 4096, terms = 1, type = 1, flen = 4, foff = 4, recs = 500, fields = 1, xl = kRecLen, xo = 0;
        std::memcpy(d + 4, &skip, 2);
        std::memcpy(d + 6, &terms, 2);
        d[8] = uint8_t(type);
        std::memcpy(d + 9, &flen, 2);
        std::memcpy(d + 11, &foff, 2);
        d[13] = 5;
        d[14] = 0;
        const int32_t c = 50;
        std::memcpy(d + 15, &c, 4);
        std::memcpy(d + 19, &recs, 2);
        std::memcpy(d + 21, &fields, 2);
        std::memcpy(d + 23, &xl, 2);
        std::memcpy(d + 25, &xo, 2);
        // The length states the capacity of the buffer for the answer, not the 27 bytes of the
        // request.
        len = int32_t(buf.size());
        if (call(36, f.pos, d, &len, key, 255, 0) != 0)
            st.SkipWithError("extended read failed");
    }
    int64_t items() const override { return 500; }
};

// A libpq connection aimed at the tables of one engine file. The file must have been created
// through the engine first, because its table names are looked up by its name. With id 7 they are
// mkengine.r7 and mkengine.s7.
struct Pg {
    PGconn* c = nullptr;
    std::string rec, seq;  // the file's record table (key 0 in columns k0, s0) and sequence
    explicit Pg(const std::string& name)
    {
        c = PQconnectdb(g_conninfo.c_str());
        PGresult* r = PQexec(c, ("SELECT max(id) FROM mkengine.files WHERE folder='bench' AND name='" + name + "'").c_str());
        // max() over no rows still returns one row, holding NULL, so the null test is what notices
        // an unknown file name.
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1 || PQgetisnull(r, 0, 0))
            std::abort();
        const std::string id = PQgetvalue(r, 0, 0);
        PQclear(r);
        rec = "mkengine.r" + id;
        seq = "mkengine.s" + id;
    }
    ~Pg() { PQfinish(c); }
    // No parameter types are passed; the server takes them from the casts in the SQL, such as
    // $1::bytea.
    void prepare(const char* name, const std::string& sql)
    {
        PGresult* r = PQprepare(c, name, sql.c_str(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            std::abort();
        PQclear(r);
    }
    // Sends all parameters in binary and asks for a binary result, so int8 values travel as eight
    // bytes, highest first. The format array has six entries, which limits n to 6. The caller must
    // clear the result.
    PGresult* run(const char* name, int n, const char* const* v, const int* l)
    {
        const int f[6] = {1, 1, 1, 1, 1, 1};
        return PQexecPrepared(c, name, n, v, l, f, 1);
    }
    void exec(const char* sql) { PQclear(PQexec(c, sql)); }
};

// Reads a binary int8 from the server. The cast to uint8_t matters: a plain char above 127 could
// be negative and would overwrite the upper bytes with ones.
uint64_t be64(const char* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

// The reverse of be64: 258 becomes six zero bytes followed by 01 and 02.
void putBe64(char* p, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = char(v & 0xFF);
}

// A filled file of the server folder, by its name.
std::string filledName(const std::string& name = "FILLED.DAT")
{
    // The engine creates and fills the file before the name is returned, so a Pg built from this
    // name finds its tables.
    filled(true, name);
    return name;
}

struct PgGetEqual : Work {
    Pg d{filledName()};
    std::mt19937 rng{1};
    uint8_t r[kRecLen], kb[4];
    PgGetEqual() { d.prepare("g", "SELECT data FROM " + d.rec + " WHERE k0=$1::bytea"); }
    void unit(benchmark::State& st) override
    {
        encodeId(int32_t(rng() % kRecords) + 1, kb);
        const char* v[1] = {reinterpret_cast<const char*>(kb)};
        const int l[1] = {4};
        PGresult* res = d.run("g", 1, v, l);
        // A failed statement has no rows either, so this one test covers an error as well as a
        // missing key.
        if (PQntuples(res) != 1)
            st.SkipWithError("select failed");
        else
            std::memcpy(r, PQgetvalue(res, 0, 0), kRecLen);
        PQclear(res);
        benchmark::DoNotOptimize(r[10]);
    }
};

// Each record with its position and version, which the engine's Next must hand on: the
// position to the caller, the version to a later update's check.
struct PgNextOverIndex : Work {
    Pg d{filledName()};
    uint8_t r[kRecLen];
    uint64_t pos = 0, ver = 0;
    PgNextOverIndex() { d.prepare("s", "SELECT id,ver,data FROM " + d.rec + " ORDER BY k0,s0"); }
    void unit(benchmark::State& st) override
    {
        // libpq collects the complete result in memory before returning, so the loop below reads
        // from memory without further round trips.
        PGresult* res = d.run("s", 0, nullptr, nullptr);
        const int n = PQntuples(res);
        for (int i = 0; i < n; ++i) {
            // The sums serve no purpose beyond making the reads count; with DoNotOptimize the
            // compiler cannot drop them.
            pos += be64(PQgetvalue(res, i, 0));
            ver += be64(PQgetvalue(res, i, 1));
            std::memcpy(r, PQgetvalue(res, i, 2), kRecLen);
        }
        benchmark::DoNotOptimize(pos + ver);
        PQclear(res);
        if (n != kRecords)
            st.SkipWithError("scan incomplete");
    }
    int64_t items() const override { return kRecords; }
};

// One statement per record; a taken key leaves the record out instead of ending the
// transaction, as the engine's insert must.
struct PgInsert : Work {
    int perTxn;
    // Order matters here: members are initialised as declared. Building name creates the file, and
    // d then looks up its tables by that name.
    std::string name;
    Pg d;
    uint8_t r[kRecLen], kb[4];
    char ver[8];
    int32_t next = 1;
    explicit PgInsert(int n)
        : perTxn(n), name(insertFile(true, 'P', n).substr(g_srvDir.size() + 1)), d(name)
    {
        // The record id comes from the file's own sequence. The parameters are numbered by their
        // place in the array of the unit, version, key and data, not by their place in the VALUES
        // list.
        d.prepare("i", "INSERT INTO " + d.rec + "(id,ver,data,wr,k0,s0) VALUES(nextval('" + d.seq + "'),$1::int8,$3::bytea,0,$2::bytea,0) "
                        "ON CONFLICT DO NOTHING");
    }
    void unit(benchmark::State& st) override
    {
        d.exec("BEGIN");
        for (int i = 0; i < perTxn; ++i) {
            makeRecord(r, next);
            encodeId(next++, kb);
            putBe64(ver, uint64_t(next));
            const char* v[3] = {ver, reinterpret_cast<const char*>(kb), reinterpret_cast<const char*>(r)};
            const int l[3] = {8, 4, kRecLen};
            PGresult* res = d.run("i", 3, v, l);
            if (PQresultStatus(res) != PGRES_COMMAND_OK)
                st.SkipWithError("insert failed");
            PQclear(res);
        }
        d.exec("COMMIT");
    }
    int64_t items() const override { return perTxn; }
};

// Read by key and write back, 100 records per transaction.
struct PgUpdate : Work {
    // The paired run passes a file name of its own; without one the shared filled file is used.
    Pg d;
    std::mt19937 rng{2};
    uint8_t r[kRecLen], kb[4];
    explicit PgUpdate(const std::string& name = "FILLED.DAT") : d(filledName(name))
    {
        d.prepare("sel", "SELECT id,ver,data FROM " + d.rec + " WHERE k0=$1::bytea");
        d.prepare("upd", "UPDATE " + d.rec + " SET ver=$2::int8,data=$3::bytea WHERE id=$1::int8");
    }
    void unit(benchmark::State& st) override
    {
        d.exec("BEGIN");
        for (int i = 0; i < 100; ++i) {
            encodeId(int32_t(rng() % kRecords) + 1, kb);
            const char* v[1] = {reinterpret_cast<const char*>(kb)};
            const int l[1] = {4};
            PGresult* res = d.run("sel", 1, v, l);
            char id[8], ver[8];
            // The id stays in the server's byte form and goes back unchanged as a parameter. The
            // version has to be decoded because it is raised by one.
            std::memcpy(id, PQgetvalue(res, 0, 0), 8);
            putBe64(ver, be64(PQgetvalue(res, 0, 1)) + 1);
            std::memcpy(r, PQgetvalue(res, 0, 2), kRecLen);
            // res is used again for the update, so the first result is cleared here, after its
            // three columns have been copied.
            PQclear(res);
            r[50] = uint8_t(r[50] + 1);
            const char* u[3] = {id, ver, reinterpret_cast<const char*>(r)};
            const int ul[3] = {8, 8, kRecLen};
            res = d.run("upd", 3, u, ul);
            if (PQresultStatus(res) != PGRES_COMMAND_OK)
                st.SkipWithError("update failed");
            PQclear(res);
        }
        d.exec("COMMIT");
    }
    int64_t items() const override { return 100; }
};

// 500 records whose value is at least 50 from a random start, fetched in batches as the
// engine does (500 rows, then more).
struct PgExtendedRead : Work {
    Pg d{filledName()};
    std::mt19937 rng{3};
    std::vector<uint8_t> buf = std::vector<uint8_t>(57000);
    uint8_t kb[4];
    PgExtendedRead()
    {
        // Comparing k0 and s0 as a pair lets a later batch resume in the middle of equal keys and
        // in the order of the index.
        d.prepare("x", "SELECT id,data,k0,s0 FROM " + d.rec + " WHERE (k0,s0)>=($1::bytea,$2::int8) ORDER BY k0,s0 LIMIT $3::int8");
    }
    void unit(benchmark::State& st) override
    {
        encodeId(int32_t(rng() % (kRecords - 2000)) + 1, kb);
        std::string from(reinterpret_cast<const char*>(kb), 4);
        char seq[8] = {}, limit[8];
        // 500 consecutive ids contain exactly 250 matches, so the first batch is not enough. The
        // second asks for 2,000 rows and supplies the rest, which makes two queries per unit.
        int64_t batch = 500;
        int got = 0;
        size_t at = 2;
        while (got < 500) {
            putBe64(limit, uint64_t(batch));
            const char* v[3] = {from.data(), seq, limit};
            const int l[3] = {int(from.size()), 8, 8};
            PGresult* res = d.run("x", 3, v, l);
            const int n = PQntuples(res);
            for (int i = 0; i < n && got < 500; ++i) {
                const char* rr = PQgetvalue(res, i, 1);
                int32_t value;
                std::memcpy(&value, rr + 4, 4);
                // The resume point moves for rejected rows too. Were it set after the filter, rows
                // already seen at the end of a batch would be fetched again.
                from.assign(PQgetvalue(res, i, 2), 4);
                std::memcpy(seq, PQgetvalue(res, i, 3), 8);
                // One above the last sequence number turns the >= of the query into a start just
                // behind the last row.
                putBe64(seq, be64(seq) + 1);
                if (value < 50)
                    continue;
                const uint32_t p = uint32_t(be64(PQgetvalue(res, i, 0)));
                std::memcpy(buf.data() + at + 2, &p, 4);
                std::memcpy(buf.data() + at + 6, rr, kRecLen);
                at += 6 + kRecLen;
                ++got;
            }
            PQclear(res);
            // Fewer rows than asked for means that the table has ended, and another query could
            // bring nothing new.
            if (n < batch)
                break;
            batch *= 4;
        }
        if (got != 500)
            st.SkipWithError("extended read incomplete");
    }
    int64_t items() const override { return 500; }
};

// The work object is built by the caller, so opening files, filling them and preparing statements
// happen before the timed loop.
void runAlone(benchmark::State& st, Work&& w)
{
    for (auto _ : st)
        w.unit(st);
    st.SetItemsProcessed(int64_t(st.iterations()) * w.items());
}

// The server mode and libpq in one loop, unit by unit in alternating order, each timed on its
// own: both meet the load of the same moments, which a machine shared with other work needs.
void runPaired(benchmark::State& st, Work&& server, Work&& pg)
{
    using Clock = std::chrono::steady_clock;
    double ts = 0, tp = 0;
    bool serverFirst = true;
    for (auto _ : st) {
        for (int k = 0; k < 2; ++k) {
            // True when the server mode is due. With serverFirst set the order is server, libpq;
            // in the next iteration it is false for k = 0 and true for k = 1, so libpq goes first.
            const bool s = (k == 0) == serverFirst;
            const auto t0 = Clock::now();
            (s ? server : pg).unit(st);
            (s ? ts : tp) += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        serverFirst = !serverFirst;
    }
    const double n = double(st.iterations());
    // Average per unit in microseconds: 0.02 seconds over 100 iterations give 200. The ratio
    // divides the two sums, so long units weigh more than short ones.
    st.counters["server_us"] = ts / n * 1e6;
    st.counters["libpq_us"] = tp / n * 1e6;
    st.counters["ratio"] = tp > 0 ? ts / tp : 0;
}

// ---- a voucher over eight files ----

// A posted voucher touches eight files in one transaction: three postings into a journal, a
// header, and a balance record changed in each of six more files. The baseline writes the same
// rows with SQLite directly, committing each file with the same durability (WAL, synchronous=FULL),
// but without making the eight commits one.
constexpr int kVoucherFiles = 8;
// The balance files hold the ids 1 to 1,000, the range from which both voucher benchmarks draw.
constexpr int kVoucherBalances = 1000;

// Files 0 and 1 start empty and take the postings and the header; files 2 to 7 are filled with
// balances to change. The letter gives the engine and SQLite separate sets.
std::vector<std::string> voucherFiles(char who)
{
    std::vector<std::string> paths;
    for (int i = 0; i < kVoucherFiles; ++i) {
        paths.push_back(g_dir + "/V" + who + std::to_string(i) + ".DAT");
        createFile(paths.back());
        if (i >= 2)
            fillRecords(paths.back(), kVoucherBalances);
    }
    return paths;
}

void Engine_Voucher(benchmark::State& st)
{
    // Static, so the files are created once in the process and later repetitions add to them. next
    // must be static for the same reason: starting at 1 again would collide with the unique key.
    static const std::vector<std::string> paths = voucherFiles('E');
    std::vector<std::unique_ptr<EngineFile>> files;
    for (const auto& p : paths)
        files.push_back(std::make_unique<EngineFile>(p));
    uint8_t r[kRecLen], key[255] = {};
    static int32_t next = 1;  // the repetitions go on in the same files
    int32_t z = 0;
    std::mt19937 rng(4);
    for (auto _ : st) {
        bool ok = call(19, nullptr, nullptr, &z, nullptr, 0, 0) == 0;
        // The first voucher writes ids 1 to 3 into file 0 and id 4 into file 1. After a failed
        // call ok stays false, the remaining steps are skipped and the transaction is not ended as
        // a success.
        for (int i = 0; i < 4 && ok; ++i) {
            makeRecord(r, next++);
            int32_t len = kRecLen;
            ok = call(2, files[i < 3 ? 0 : 1]->pos, r, &len, key, 255, 0) == 0;
        }
        for (int f = 2; f < kVoucherFiles && ok; ++f) {
            const int32_t id = int32_t(rng() % kVoucherBalances) + 1;
            std::memcpy(key, &id, 4);
            int32_t len = kRecLen;
            ok = call(5, files[size_t(f)]->pos, r, &len, key, 255, 0) == 0;
            r[50] = uint8_t(r[50] + 1);
            ok = ok && call(3, files[size_t(f)]->pos, r, &len, key, 255, 0) == 0;
        }
        if (!ok || call(20, nullptr, nullptr, &z, nullptr, 0, 0) != 0)
            st.SkipWithError("voucher failed");
    }
    st.SetItemsProcessed(int64_t(st.iterations()));
}

void Sqlite_Voucher(benchmark::State& st)
{
    static const std::vector<std::string> paths = voucherFiles('S');
    struct Side {
        // Owned through a pointer, so moving a Side into the vector hands the connection over and
        // does not close it. The prepared statements stay valid.
        std::unique_ptr<Direct> d;
        sqlite3_stmt *begin, *commit, *insRec, *insKey, *sel, *upd;
    };
    std::vector<Side> sides;
    for (const auto& p : paths) {
        Side s;
        s.d = std::make_unique<Direct>(p);
        s.begin = s.d->prepare("BEGIN IMMEDIATE");
        s.commit = s.d->prepare("COMMIT");
        s.insRec = s.d->prepare("INSERT INTO rec(id,ver,seqs,data) VALUES(NULL,?1,?2,?3)");
        s.insKey = s.d->prepare("INSERT INTO k0(kb,seq,id) VALUES(?1,0,?2)");
        s.sel = s.d->prepare("SELECT r.id,r.ver,r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id WHERE k.kb=?1 LIMIT 1");
        s.upd = s.d->prepare("UPDATE rec SET ver=?2,data=?3 WHERE id=?1");
        sides.push_back(std::move(s));
    }
    uint8_t r[kRecLen], kb[4];
    const uint8_t seqs[8] = {};
    static int32_t next = 1;
    std::mt19937 rng(4);
    // Resets before testing the result, so a statement is ready for new values even after a
    // failure. ROW is accepted as well as DONE.
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            st.SkipWithError("write failed");
    };
    for (auto _ : st) {
        // Each file has its own connection and so its own transaction; the eight are begun
        // together and committed one after the other.
        for (Side& s : sides)
            step(s.begin);
        for (int i = 0; i < 4; ++i) {
            Side& s = sides[i < 3 ? 0 : 1];
            makeRecord(r, next);
            encodeId(next++, kb);
            sqlite3_bind_int64(s.insRec, 1, next);
            sqlite3_bind_blob(s.insRec, 2, seqs, 8, SQLITE_STATIC);
            sqlite3_bind_blob(s.insRec, 3, r, kRecLen, SQLITE_STATIC);
            step(s.insRec);
            sqlite3_bind_blob(s.insKey, 1, kb, 4, SQLITE_STATIC);
            sqlite3_bind_int64(s.insKey, 2, sqlite3_last_insert_rowid(s.d->db));
            step(s.insKey);
        }
        for (int f = 2; f < kVoucherFiles; ++f) {
            Side& s = sides[size_t(f)];
            encodeId(int32_t(rng() % kVoucherBalances) + 1, kb);
            sqlite3_bind_blob(s.sel, 1, kb, 4, SQLITE_STATIC);
            if (sqlite3_step(s.sel) != SQLITE_ROW)
                st.SkipWithError("select failed");
            // Both numbers and the record are taken before the reset below, which ends access to
            // the row.
            const int64_t id = sqlite3_column_int64(s.sel, 0), ver = sqlite3_column_int64(s.sel, 1);
            std::memcpy(r, sqlite3_column_blob(s.sel, 2), kRecLen);
            sqlite3_reset(s.sel);
            r[50] = uint8_t(r[50] + 1);
            sqlite3_bind_int64(s.upd, 1, id);
            sqlite3_bind_int64(s.upd, 2, ver + 1);
            sqlite3_bind_blob(s.upd, 3, r, kRecLen, SQLITE_STATIC);
            step(s.upd);
        }
        for (Side& s : sides)
            step(s.commit);
    }
    // The statements are finalized while their connections are open; the connections close when
    // sides goes out of scope.
    for (Side& s : sides)
        for (auto* x : {s.begin, s.commit, s.insRec, s.insKey, s.sel, s.upd})
            sqlite3_finalize(x);
    st.SetItemsProcessed(int64_t(st.iterations()));
}

// ---- several processes posting into one file ----

// Each process posts transactions of five journal lines and a changed balance of its own;
// a refused one is aborted and tried again. Items: committed transactions.
void postConcurrently(benchmark::State& st, bool server)
{
    // Measures from the first fork to the exit of the last child, so starting the processes and
    // opening the file are part of the time.
    const int procs = int(st.range(0));
    constexpr int kTxnsEach = 200;
    const std::string path = (server ? g_srvDir : g_dir) + "/POST" + std::to_string(procs) + ".DAT";
    createFile(path);
    {
        EngineFile f(path);
        uint8_t r[kRecLen], key[255];
        // One balance record per process, with the process number as id. No two processes change
        // the same record, so they compete for the file and not for a row.
        for (int32_t p = 1; p <= procs; ++p) {
            makeRecord(r, p);
            int32_t len = kRecLen;
            call(2, f.pos, r, &len, key, 255, 0);
        }
    }
    int32_t z = 0;
    call(25, nullptr, nullptr, &z, nullptr, 0, 0);
    for (auto _ : st) {
        std::vector<pid_t> kids;
        for (int p = 1; p <= procs; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Opened after the fork, so each child has its own position block. The block above
                // has already closed the parent's file, and no open one is inherited.
                EngineFile f(path);
                uint8_t r[kRecLen], key[255] = {};
                // Each process numbers its lines from its own million: process 3 starts at
                // 3,000,000, clear of the balance ids and of the other processes. A refused
                // attempt uses up its numbers, and the retry goes on with new ones.
                int32_t next = 1000000 * p, zz = 0;
                // A server that went away for good ends the child instead of a retry without end.
                for (int t = 0, refused = 0; t < kTxnsEach && refused < 10000;) {
                    bool ok = call(19, nullptr, nullptr, &zz, nullptr, 0, 0) == 0;
                    for (int i = 0; i < 5 && ok; ++i) {
                        makeRecord(r, next++);
                        int32_t len = kRecLen;
                        ok = call(2, f.pos, r, &len, key, 255, 0) == 0;
                    }
                    int32_t id = p, len = kRecLen;
                    std::memcpy(key, &id, 4);
                    // The update follows in the same transaction as the five inserts, so a refusal
                    // at any step takes back the whole group.
                    ok = ok && call(5, f.pos, r, &len, key, 255, 0) == 0;
                    r[50] = uint8_t(r[50] + 1);
                    ok = ok && call(3, f.pos, r, &len, key, 255, 0) == 0;
                    if (ok && call(20, nullptr, nullptr, &zz, nullptr, 0, 0) == 0) {
                        // t counts committed transactions alone, so a refused one does not shorten
                        // the run. refused starts again at 0 after a success and therefore counts
                        // refusals in a row.
                        ++t;
                        refused = 0;
                    } else {
                        call(21, nullptr, nullptr, &zz, nullptr, 0, 0);
                        ++refused;
                    }
                }
                ::_exit(0);
            }
            kids.push_back(pid);
        }
        // Waits for every child, so the iteration ends with the slowest process.
        for (pid_t k : kids)
            ::waitpid(k, nullptr, 0);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * procs * kTxnsEach);
}

// The machine these run on is shared: each figure is the median of repeated runs in random
// order, so a busy moment moves the measured and the baseline alike.
class MedianReporter : public TRatioReporter {
public:
    // The base class reports first; the medians are then stored over whatever times holds under
    // the same name. Medians exist only when a benchmark is repeated, so with a single repetition
    // paired stays empty.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        TRatioReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred) {
                times[r.run_name.str()] = r.GetAdjustedRealTime();
                // runPaired alone sets this counter, so its presence marks a paired run. The
                // printed ratio is the median of the ratios, which can differ from the quotient of
                // the two medians.
                const auto ratio = r.counters.find("ratio");
                if (ratio != r.counters.end())
                    paired[r.run_name.str()] = {r.counters.at("server_us"), r.counters.at("libpq_us"), ratio->second};
            }
    }
    struct Pair {
        double server, libpq, ratio;
    };
    std::map<std::string, Pair> paired;
};

// The prefixes are more than labels: main pairs the results by the text after Engine_, Sqlite_,
// Server_ and Pg_. A benchmark renamed on one side drops out of its comparison.
void registerAll()
{
    using S = benchmark::State;
    // Wraps the function so that it can be registered and returns the benchmark, so Arg and
    // Iterations can be chained on. The work objects are made inside the functions, thus at the
    // run and not at registration.
    auto reg = [](const std::string& name, std::function<void(S&)> fn) {
        return benchmark::RegisterBenchmark(name.c_str(), [fn](S& st) { fn(st); });
    };
    reg("Engine_GetEqual", [](S& st) { runAlone(st, EngineGetEqual(false)); });
    reg("Server_GetEqual", [](S& st) { runAlone(st, EngineGetEqual(true)); });
    benchmark::RegisterBenchmark("Sqlite_GetEqual", Sqlite_GetEqual);
    reg("Pg_GetEqual", [](S& st) { runAlone(st, PgGetEqual()); });
    reg("Paired_GetEqual", [](S& st) { runPaired(st, EngineGetEqual(true), PgGetEqual()); });
    reg("Engine_NextOverIndex", [](S& st) { runAlone(st, EngineNextOverIndex(false)); });
    reg("Server_NextOverIndex", [](S& st) { runAlone(st, EngineNextOverIndex(true)); });
    benchmark::RegisterBenchmark("Sqlite_NextOverIndex", Sqlite_NextOverIndex);
    // The same walk over records stored short: the engine expands each row on the way.
    reg("Engine_NextOverIndexPadded", [](S& st) { runAlone(st, EngineNextOverIndex(filledPadded())); });
    benchmark::RegisterBenchmark("Sqlite_NextOverIndexPadded", Sqlite_NextOverIndexPadded);
    reg("Pg_NextOverIndex", [](S& st) { runAlone(st, PgNextOverIndex()); });
    reg("Paired_NextOverIndex", [](S& st) { runPaired(st, EngineNextOverIndex(true), PgNextOverIndex()); });
    for (int n : {1, 1000}) {
        // The counts are fixed so that all sides grow their files equally: 100 transactions of one
        // record, or 20 of 1,000 and thus 20,000 records.
        const int iters = n == 1 ? 100 : 20;
        reg("Engine_Insert", [](S& st) { runAlone(st, EngineInsert(false, int(st.range(0)))); })->Arg(n)->Iterations(iters);
        benchmark::RegisterBenchmark("Sqlite_Insert", Sqlite_Insert)->Arg(n)->Iterations(iters);
        reg("Server_Insert", [](S& st) { runAlone(st, EngineInsert(true, int(st.range(0)))); })->Arg(n)->Iterations(iters);
        reg("Pg_Insert", [](S& st) { runAlone(st, PgInsert(int(st.range(0)))); })->Arg(n)->Iterations(iters);
        reg("Paired_Insert", [](S& st) { runPaired(st, EngineInsert(true, int(st.range(0))), PgInsert(int(st.range(0)))); })
            ->Arg(n)->Iterations(iters);
    }
    reg("Engine_Update", [](S& st) { runAlone(st, EngineUpdate(false)); });
    reg("Server_Update", [](S& st) { runAlone(st, EngineUpdate(true)); });
    benchmark::RegisterBenchmark("Sqlite_Update", Sqlite_Update);
    reg("Pg_Update", [](S& st) { runAlone(st, PgUpdate()); });
    reg("Paired_Update", [](S& st) { runPaired(st, EngineUpdate(true, "UPD_E.DAT"), PgUpdate("UPD_P.DAT")); });
    reg("Engine_ExtendedRead", [](S& st) { runAlone(st, EngineExtendedRead(false)); });
    reg("Server_ExtendedRead", [](S& st) { runAlone(st, EngineExtendedRead(true)); });
    benchmark::RegisterBenchmark("Sqlite_ExtendedRead", Sqlite_ExtendedRead);
    reg("Pg_ExtendedRead", [](S& st) { runAlone(st, PgExtendedRead()); });
    reg("Paired_ExtendedRead", [](S& st) { runPaired(st, EngineExtendedRead(true), PgExtendedRead()); });
    benchmark::RegisterBenchmark("Engine_Voucher", Engine_Voucher)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite_Voucher", Sqlite_Voucher)->Unit(benchmark::kMicrosecond);
    for (int n : {1, 4, 16}) {
        // The work is done in child processes, so the parent's CPU time would show next to
        // nothing; real time is what has to be measured.
        benchmark::RegisterBenchmark("Posting_Local", [](S& st) { postConcurrently(st, false); })
            ->Arg(n)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Posting_Server", [](S& st) { postConcurrently(st, true); })
            ->Arg(n)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the six X in place, so
    // the string must be writable, and it holds the real folder name afterwards.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/mkengine-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        return 1;
    g_dir = tmpl;
    enginetest::TestServer& server = enginetest::TestServer::get();
    // The tests' server skips its flushes; the benchmark's flushes its commits as the local mode
    // does, so that the two modes compare like with like.
    if (server.ok() && server.stop())
        server.start("-c fsync=on -c full_page_writes=on -c synchronous_commit=on");
    // Tested after the restart, so it catches a failed first start as well as a failed start with
    // the new settings.
    if (!server.ok()) {
        std::fprintf(stderr, "no PostgreSQL server for the server mode: %s\n", server.error().c_str());
        return 1;
    }
    g_conninfo = server.newDatabase();
    g_srvDir = g_dir + "/server";
    ::mkdir(g_srvDir.c_str(), 0755);
    // The marker file is written before any benchmark opens a file in this folder. Its folder
    // name, bench, is the one that Pg searches for in the engine's table of files.
    if (FILE* f = std::fopen((g_srvDir + "/.mkengine.server").c_str(), "w")) {
        std::fprintf(f, "conninfo = %s\nfolder = bench\n", g_conninfo.c_str());
        std::fclose(f);
    }
    std::vector<char*> args(argv, argv + argc);
    bool repeated = false;
    // 23 is the length of the option name, so any value given after it matches.
    for (char* a : args)
        repeated = repeated || std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    // Writable arrays, because the argument list holds char pointers, and locals of main, so they
    // outlive the run.
    char reps[] = "--benchmark_repetitions=5", shuffle[] = "--benchmark_enable_random_interleaving=true",
         only[] = "--benchmark_report_aggregates_only=true";
    // A caller who sets the repetitions gets none of the three defaults and has to ask for random
    // order as well.
    if (!repeated)
        args.insert(args.end(), {reps, shuffle, only});
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    // Registered after the server and the folders are ready, because the benchmarks use them as
    // soon as they run.
    registerAll();
    MedianReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nmedians; engine / direct SQLite (target: reads <= 1.5, writes <= 2.0, a voucher over eight files <= 3.0)\n");
    std::printf("server mode / direct libpq (target: <= 1.5); server mode / local mode\n");
    for (const auto& [name, t] : rep.times) {
        if (name.rfind("Engine_", 0) != 0)
            continue;
        // Cuts off the seven characters of Engine_. What remains includes arguments and
        // iterations, as in Insert/1000/iterations:20, so these must be the same on all sides for
        // the lookups to succeed.
        const std::string what = name.substr(7);
        const auto sq = rep.times.find("Sqlite_" + what);
        const auto sv = rep.times.find("Server_" + what);
        const auto pg = rep.times.find("Pg_" + what);
        if (sq != rep.times.end() && sq->second > 0)
            std::printf("  %-30s local/sqlite %6.2f", what.c_str(), t / sq->second);
        // The padded walk and the voucher have no server counterpart, so their lines end after the
        // first ratio.
        if (sv != rep.times.end() && pg != rep.times.end() && pg->second > 0)
            std::printf("   server/libpq %6.2f   server/local %6.2f", sv->second / pg->second, sv->second / t);
        std::printf("\n");
    }
    std::printf("\nthe server mode and libpq in one loop, alternating (microseconds per unit, medians)\n");
    for (const auto& [name, pr] : rep.paired)
        std::printf("  %-36s server %10.1f   libpq %10.1f   ratio %5.2f\n", name.c_str(), pr.server, pr.libpq, pr.ratio);
    std::printf("\nposting into one file, transactions per second (5 inserts + 1 update each)\n");
    // These counts and the 200 transactions below repeat the values in registerAll and
    // postConcurrently and must change with them. The times are in milliseconds: 4 processes with
    // 200 each in 1,600 ms give 500 per second.
    for (int n : {1, 4, 16}) {
        const auto l = rep.times.find("Posting_Local/" + std::to_string(n) + "/iterations:1/real_time");
        const auto s = rep.times.find("Posting_Server/" + std::to_string(n) + "/iterations:1/real_time");
        if (l != rep.times.end() && s != rep.times.end())
            std::printf("  %2d processes: local %8.0f   server %8.0f\n", n, n * 200 / (l->second / 1e3),
                        n * 200 / (s->second / 1e3));
    }
    int32_t z = 0;
    call(25, nullptr, nullptr, &z, nullptr, 0, 0);
    std::string rm = "rm -rf '" + g_dir + "'";
    // The exit code tells whether the folder could be removed; results outside the printed targets
    // do not change it.
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
