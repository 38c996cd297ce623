// The engine call against the same work done with SQLite directly (prepared statements, the
// same schema and key bytes) in the same run; the closing lines print engine / SQLite.

#include "engine/mkengine.h"

#include <sqlite3.h>

#include "bench/BenchRatio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRecords = 20000;
constexpr int kRecLen = 100;
uint8_t g_client[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B', 'P', 1, 0};
std::string g_dir;

int16_t call(int16_t op, void* pos, void* data, int32_t* len, void* key, uint8_t keyLen, int8_t keyNo)
{
    return BTRCALLID(op, pos, data, len, key, keyLen, keyNo, g_client);
}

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
    const int32_t value = id % 100;
    std::memcpy(r + 4, &value, 4);
}

// The engine's encoding of an int32 key: big-endian with the sign bit flipped.
void encodeId(int32_t id, uint8_t* kb)
{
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
    s.KeyBuff[0].KeyPos = 1;
    s.KeyBuff[0].KeyLen = 4;
    s.KeyBuff[0].KeyFlags = MK_KEY_EXTTYPE;
    s.KeyBuff[0].KeyType = 1;
    auto k = quoted(path);
    int32_t len = sizeof s;
    return call(14, nullptr, &s, &len, k.data(), uint8_t(k.size()), 0) == 0;
}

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

struct Direct {
    sqlite3* db = nullptr;
    explicit Direct(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~Direct() { sqlite3_close_v2(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            std::abort();
        return s;
    }
};

std::string filled()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = g_dir + "/FILLED.DAT";
    createFile(path);
    EngineFile f(path);
    uint8_t r[kRecLen];
    uint8_t key[255];
    int32_t z = 0;
    call(19, nullptr, nullptr, &z, nullptr, 0, 0);
    for (int32_t id = 1; id <= kRecords; ++id) {
        makeRecord(r, id);
        int32_t len = kRecLen;
        call(2, f.pos, r, &len, key, 255, 0);
    }
    call(20, nullptr, nullptr, &z, nullptr, 0, 0);
    return path;
}

void Engine_GetEqual(benchmark::State& st)
{
    EngineFile f(filled());
    std::mt19937 rng(1);
    uint8_t r[kRecLen];
    uint8_t key[255] = {};
    for (auto _ : st) {
        const int32_t id = int32_t(rng() % kRecords) + 1;
        std::memcpy(key, &id, 4);
        int32_t len = kRecLen;
        if (call(5, f.pos, r, &len, key, 255, 0) != 0)
            st.SkipWithError("get equal failed");
        benchmark::DoNotOptimize(r[10]);
    }
}

void Sqlite_GetEqual(benchmark::State& st)
{
    Direct d(filled());
    sqlite3_stmt* s = d.prepare("SELECT r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id WHERE k.kb=?1 LIMIT 1");
    std::mt19937 rng(1);
    uint8_t r[kRecLen];
    uint8_t kb[4];
    for (auto _ : st) {
        encodeId(int32_t(rng() % kRecords) + 1, kb);
        sqlite3_bind_blob(s, 1, kb, 4, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW)
            st.SkipWithError("select failed");
        std::memcpy(r, sqlite3_column_blob(s, 0), kRecLen);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(r[10]);
    }
    sqlite3_finalize(s);
}

void Engine_NextOverIndex(benchmark::State& st)
{
    EngineFile f(filled());
    uint8_t r[kRecLen];
    uint8_t key[255] = {};
    for (auto _ : st) {
        int n = 0;
        int32_t len = kRecLen;
        for (int16_t s = call(12, f.pos, r, &len, key, 255, 0); s == 0; s = call(6, f.pos, r, &len, key, 255, 0))
            ++n, len = kRecLen;
        if (n != kRecords)
            st.SkipWithError("scan incomplete");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kRecords);
}

void Sqlite_NextOverIndex(benchmark::State& st)
{
    Direct d(filled());
    sqlite3_stmt* s = d.prepare("SELECT r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id ORDER BY k.kb,k.seq");
    uint8_t r[kRecLen];
    for (auto _ : st) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::memcpy(r, sqlite3_column_blob(s, 0), kRecLen);
            ++n;
        }
        sqlite3_reset(s);
        if (n != kRecords)
            st.SkipWithError("scan incomplete");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kRecords);
}

void Engine_Insert(benchmark::State& st)
{
    const int perTxn = int(st.range(0));
    const std::string path = g_dir + "/INS_E" + std::to_string(perTxn) + ".DAT";
    createFile(path);
    EngineFile f(path);
    uint8_t r[kRecLen];
    uint8_t key[255];
    int32_t next = 1, z = 0;
    for (auto _ : st) {
        call(19, nullptr, nullptr, &z, nullptr, 0, 0);
        for (int i = 0; i < perTxn; ++i) {
            makeRecord(r, next++);
            int32_t len = kRecLen;
            if (call(2, f.pos, r, &len, key, 255, 0) != 0)
                st.SkipWithError("insert failed");
        }
        call(20, nullptr, nullptr, &z, nullptr, 0, 0);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * perTxn);
}

void Sqlite_Insert(benchmark::State& st)
{
    const int perTxn = int(st.range(0));
    const std::string path = g_dir + "/INS_S" + std::to_string(perTxn) + ".DAT";
    createFile(path);
    Direct d(path);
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
            makeRecord(r, next);
            encodeId(next++, kb);
            sqlite3_bind_int64(insRec, 1, next);
            sqlite3_bind_blob(insRec, 2, seqs, 8, SQLITE_STATIC);
            sqlite3_bind_blob(insRec, 3, r, kRecLen, SQLITE_STATIC);
            sqlite3_step(insRec);
            sqlite3_reset(insRec);
            sqlite3_bind_blob(insKey, 1, kb, 4, SQLITE_STATIC);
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

// Read by key and write back, 100 records per transaction.
void Engine_Update(benchmark::State& st)
{
    EngineFile f(filled());
    std::mt19937 rng(2);
    uint8_t r[kRecLen];
    uint8_t key[255] = {};
    int32_t z = 0;
    for (auto _ : st) {
        call(19, nullptr, nullptr, &z, nullptr, 0, 0);
        for (int i = 0; i < 100; ++i) {
            const int32_t id = int32_t(rng() % kRecords) + 1;
            std::memcpy(key, &id, 4);
            int32_t len = kRecLen;
            call(5, f.pos, r, &len, key, 255, 0);
            r[50] = uint8_t(r[50] + 1);
            if (call(3, f.pos, r, &len, key, 255, 0) != 0)
                st.SkipWithError("update failed");
        }
        call(20, nullptr, nullptr, &z, nullptr, 0, 0);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 100);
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
            sqlite3_reset(sel);
            r[50] = uint8_t(r[50] + 1);
            sqlite3_bind_int64(upd, 1, id);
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

// 500 records whose value is at least 50, from a random start, in one extended read.
void Engine_ExtendedRead(benchmark::State& st)
{
    EngineFile f(filled());
    std::mt19937 rng(3);
    std::vector<uint8_t> buf(57000);
    uint8_t key[255] = {};
    uint8_t r[kRecLen];
    for (auto _ : st) {
        const int32_t id = int32_t(rng() % (kRecords - 2000)) + 1;
        std::memcpy(key, &id, 4);
        int32_t len = kRecLen;
        call(5, f.pos, r, &len, key, 255, 0);
        uint8_t* d = buf.data();
        const uint16_t total = 8 + 7 + 4 + 4 + 4;
        std::memcpy(d, &total, 2);
        d[2] = 'U';
        d[3] = 'C';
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
        len = int32_t(buf.size());
        if (call(36, f.pos, d, &len, key, 255, 0) != 0)
            st.SkipWithError("extended read failed");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 500);
}

void Sqlite_ExtendedRead(benchmark::State& st)
{
    Direct d(filled());
    sqlite3_stmt* s = d.prepare("SELECT r.id,r.data FROM k0 k CROSS JOIN rec r ON r.id=k.id WHERE k.kb>=?1 ORDER BY k.kb,k.seq");
    std::mt19937 rng(3);
    std::vector<uint8_t> buf(57000);
    uint8_t kb[4];
    for (auto _ : st) {
        encodeId(int32_t(rng() % (kRecords - 2000)) + 1, kb);
        sqlite3_bind_blob(s, 1, kb, 4, SQLITE_STATIC);
        int got = 0;
        size_t at = 2;
        while (got < 500 && sqlite3_step(s) == SQLITE_ROW) {
            const uint8_t* r = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
            int32_t v;
            std::memcpy(&v, r + 4, 4);
            if (v < 50)
                continue;
            const uint32_t p = uint32_t(sqlite3_column_int64(s, 0));
            std::memcpy(buf.data() + at + 2, &p, 4);
            std::memcpy(buf.data() + at + 6, r, kRecLen);
            at += 6 + kRecLen;
            ++got;
        }
        sqlite3_reset(s);
        if (got != 500)
            st.SkipWithError("extended read incomplete");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 500);
}

BENCHMARK(Engine_GetEqual);
BENCHMARK(Sqlite_GetEqual);
BENCHMARK(Engine_NextOverIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_NextOverIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_Insert)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_Insert)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_Insert)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_Insert)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_Update)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_Update)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_ExtendedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sqlite_ExtendedRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    char tmpl[] = "/tmp/mkengine-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    g_dir = tmpl;
    benchmark::Initialize(&argc, argv);
    TRatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nengine / direct SQLite (target: reads <= 1.5, writes <= 2.0)\n");
    for (const auto& [name, t] : rep.times) {
        if (name.rfind("Engine_", 0) != 0)
            continue;
        const auto other = rep.times.find("Sqlite_" + name.substr(7));
        if (other != rep.times.end() && other->second > 0)
            std::printf("  %-34s %6.2f\n", name.substr(7).c_str(), t / other->second);
    }
    int32_t z = 0;
    call(25, nullptr, nullptr, &z, nullptr, 0, 0);
    std::string rm = "rm -rf '" + g_dir + "'";
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
