// The engine call: decodes the operation, finds the client and the position block, and runs
// the operation against the SQLite storage of the file.

#include "engine/Chunks.h"
#include "engine/Move.h"
#include "engine/EngineState.h"
#include "engine/LocalStore.h"
#include "engine/Server.h"
#include "engine/mkengine.h"

#include <dirent.h>
#include <pthread.h>
#include <time.h>
#include <signal.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace mke {

// SQLite's memory statistics cost a mutex on every allocation; the engine does not use them.
// (Refused harmlessly when SQLite was initialised before this library was loaded.)
// A forked child is another process. At its first call it drops what it inherited (the
// parent's connections, handles and locks belong to the parent: they are abandoned, not
// closed, so nothing of the parent's files is touched) and its clients get new tags, so
// that the conflict check tells the two processes apart. The fork handler itself only marks.
std::atomic<bool> g_forked{false};

void markForked() { g_forked.store(true, std::memory_order_relaxed); }

void forgetParentAfterFork(Engine& e)
{
    g_forked.store(false, std::memory_order_relaxed);
    for (auto& kv : e.clients) {
        Client& cl = *kv.second;
        for (auto& c : cl.conns)
            (void)c.second.release();
        cl.conns.clear();
        // The parent's server connections stay the parent's: closing one here would end its session.
        for (auto& s : cl.sessions) {
            s.second->abandon();
            (void)s.second.release();
        }
        cl.sessions.clear();
        cl.handles.clear();
        cl.txnConns.clear();
        cl.inTxn = false;
        cl.busy = false;
        cl.tag = int64_t(e.random() >> 2) | 1;
    }
    e.busyClients = 0;
    for (auto& h : e.handles)
        (void)h.release();
    e.handles.clear();
    e.freeSlots.clear();
    for (auto& f : e.files)
        (void)f.second.release();
    e.files.clear();
    for (auto& d : e.lockDirs) {
        unmapLockDir(*d.second);
        if (d.second->fd >= 0)
            ::close(d.second->fd);
    }
    e.lockDirs.clear();
    e.locks.clear();
    e.lastClient = nullptr;
    e.readScopes = 0;
}

__attribute__((constructor)) void configureProcess()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // An open file costs up to three descriptors (database, WAL, shared memory); the system
    // keeps a few hundred tables open, more than the usual soft limit of 1024 allows.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 8192 && lim.rlim_max > lim.rlim_cur) {
        lim.rlim_cur = lim.rlim_max < 8192 ? lim.rlim_max : 8192;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    pthread_atfork(nullptr, nullptr, markForked);
}

Engine& engine()
{
    // Never destroyed: the library may still be called while the process exits.
    static Engine* e = new Engine;
    return *e;
}

uint64_t Engine::random()
{
    // Seeded per process: stamps and record versions must differ between processes, also
    // between a forked child and its parent.
    const pid_t pid = ::getpid();
    if (pid != rngPid) {
        rngPid = pid;
        uint64_t seed = 0;
        if (FILE* u = std::fopen("/dev/urandom", "rb")) {
            if (std::fread(&seed, sizeof seed, 1, u) != 1)
                seed = 0;
            std::fclose(u);
        }
        seed ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(pid) << 32);
        rng = seed ? seed : 0x9E3779B97F4A7C15ull;
    }
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return rng;
}

// Operations run by the extended-read code (Extended.cpp).
int16_t opExtended(Handle& h, bool forward, void* data, int32_t* dataLen, void* keyBuf,
                   uint8_t keyLen, int keyNo);
bool positionLogical(Handle& h, int keyNo);

namespace {

constexpr char kPosMagic[4] = {'M', 'K', 'E', '1'};
constexpr int32_t kMaxRecord = 16 * 1024 * 1024;

struct Fault {
    int16_t op = -2;
    int16_t status = 0;
    int32_t count = 0;
};
Fault g_fault;
bool g_envRead = false;

void readEnvironment()
{
    if (g_envRead)
        return;
    g_envRead = true;
    if (const char* f = std::getenv("MKENGINE_FAULT")) {
        int op = 0, st = 0;
        if (std::sscanf(f, "%d:%d", &op, &st) == 2) {
            g_fault.op = int16_t(op);
            g_fault.status = int16_t(st);
            g_fault.count = 1;
        }
    }
    if (const char* w = std::getenv("MKENGINE_LOCK_WAIT_MS")) {
        engine().lockWaitMs = std::atoi(w);
        engine().writeWaitMs = std::atoi(w);
    }
}

// ---- names and paths ----------------------------------------------------------------

const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool validUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = uint8_t(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + size_t(n) >= s.size() + (n == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= n; ++k)
            if (i + size_t(k) >= s.size() || (uint8_t(s[i + size_t(k)]) >> 6) != 2)
                return false;
        i += size_t(n) + 1;
    }
    return true;
}

std::string cp1252ToUtf8(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        uint32_t u = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// The file name of open and create: quoted 8-bit text in the key buffer. Windows-1252 is
// converted to the UTF-8 of the file system (names that are valid UTF-8 already stay).
std::string decodeName(const void* keyBuf, uint8_t keyLen)
{
    if (!keyBuf)
        return {};
    const char* p = static_cast<const char*>(keyBuf);
    size_t n = 0;
    while (n < keyLen && p[n])
        ++n;
    std::string s(p, n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"'))
        s.pop_back();
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '"'))
        ++b;
    s = s.substr(b);
    if (!validUtf8(s))
        s = cp1252ToUtf8(s);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

std::string absolutePath(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return name;
    return std::string(cwd) + "/" + name;
}

std::string dirOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The exact name first; otherwise one entry of the folder that differs only in case.
std::string resolvePath(const std::string& name)
{
    std::string path = absolutePath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return path;
    const std::string dir = dirOf(path);
    const std::string base = path.substr(path.rfind('/') + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return path;
    std::string found;
    int matches = 0;
    while (dirent* ent = ::readdir(d))
        if (!::strcasecmp(ent->d_name, base.c_str())) {
            found = ent->d_name;
            ++matches;
        }
    ::closedir(d);
    return matches == 1 ? dir + "/" + found : path;
}

// ---- clients, handles, files -------------------------------------------------------

Client& clientFor(Engine& e, const void* id)
{
    // Consecutive calls nearly always come from one client: its id is compared in place.
    if (Client* last = e.lastClient) {
        if (!id ? last->id[16] == 0 : last->id[16] == 1 && std::memcmp(last->id.data(), id, 16) == 0)
            return *last;
    }
    std::array<uint8_t, 17> key{};
    if (id) {
        std::memcpy(key.data(), id, 16);
        key[16] = 1;
    }
    if (e.lastClient && e.lastClient->id == key)
        return *e.lastClient;
    auto& slot = e.clients[key];
    if (!slot) {
        slot = std::make_unique<Client>();
        slot->id = key;
        slot->tag = int64_t(e.random() >> 2) | 1;
    }
    e.lastClient = slot.get();
    return *slot;
}

struct PosData {
    char magic[4];
    uint32_t slot;
    uint64_t serial;
};

Handle* handleOf(Engine& e, const void* pos)
{
    if (!pos)
        return nullptr;
    PosData p;
    std::memcpy(&p, pos, sizeof p);
    if (std::memcmp(p.magic, kPosMagic, 4) != 0)
        return nullptr;
    if (p.slot >= e.handles.size())
        return nullptr;
    Handle* h = e.handles[p.slot].get();
    return h && h->serial == p.serial ? h : nullptr;
}

void releaseFileIfUnused(SharedFile* f)
{
    if (f->handles > 0 || f->conns > 0)
        return;
    tryOpenLock(*f, 0);
    releaseLockDir(f->lockDir);
    Engine& e = engine();
    e.files.erase({f->dev, f->ino});
}

// Ends the read transaction a read scope keeps open on the connection.
void endScopeRead(Conn& c)
{
    if (!c.scopeRead)
        return;
    c.scopeRead = false;
    c.snapshot = 0;
    sqlite3_stmt* s = c.stmt(sCommit);
    if (s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    if (!sqlite3_get_autocommit(c.db))
        execSql(c.db, "ROLLBACK");
}

// Before an operation on a local file. Inside a read scope a read runs in the connection's
// open read transaction (begun here, at the scope's first read of the file), so a whole build
// reads one snapshot with one set of locks. The snapshot is taken again once the process wrote
// the file (its own writes are seen) or a commit over several files began in the folder (seen
// whole or not at all); any other operation, and a read with a lock, ends it first.
void scopeReadFor(Conn& c, bool read)
{
    Engine& e = engine();
    if (!c.scopeRead && e.readScopes == 0)
        return;
    const uint64_t gen = c.file->writeGen + e.gen;
    const uint32_t folderGen = commitGeneration(c.file->lockDir);
    if (c.scopeRead) {
        if (read && e.readScopes > 0 && c.scopeGen == gen && c.scopeFolderGen == folderGen)
            return;
        endScopeRead(c);
    }
    if (!read || e.readScopes == 0 || c.inWrite || !c.db)
        return;
    sqlite3_stmt* s = c.stmt(sBeginRead);
    if (!s)
        return;
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        return;  // each read then runs in its own transaction, as outside a scope
    c.scopeRead = true;
    c.scopeGen = gen;
    c.scopeFolderGen = folderGen;
    c.snapshot = ++e.snapshots;
}

// Operations that only read and may share a read scope's snapshot (no lock bias).
bool scopedRead(int base, int bias)
{
    if (bias)
        return false;
    switch (base) {
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 15: case 22: case 23: case 24: case 33: case 34: case 35: case 36: case 37:
    case 44: case 45:
        return true;
    default:
        return false;
    }
}

void releaseConnIfUnused(Conn* c)
{
    if (c->refs > 0 || c->inWrite)
        return;
    endScopeRead(*c);
    SharedFile* f = c->file;
    Client* cl = c->client;
    cl->conns.erase(f);  // closes the database
    --f->conns;
    releaseFileIfUnused(f);
}

void endWrite(Conn& c)
{
    c.inWrite = false;
    c.touched.clear();
    if (c.file->writer == &c)
        c.file->writer = nullptr;
    if (c.clientTxn) {
        c.clientTxn = false;
        --c.refs;
    }
}

// Opens the connection's write for an operation, or joins it to the client's transaction.
int16_t ensureWrite(Conn& c, std::unique_lock<std::mutex>& lk)
{
    if (c.inWrite)
        return stOk;
    endScopeRead(c);
    if (int16_t st = c.store->beginWrite(lk))
        return st;
    c.inWrite = true;
    if (c.client->inTxn) {
        c.clientTxn = true;
        ++c.refs;
        c.client->txnConns.push_back(&c);
    }
    return stOk;
}

// Ends one write operation. Inside the client's transaction a refused operation has undone its
// own rows already; outside it the operation's own transaction commits or rolls back.
int16_t finishOp(Conn& c, int16_t st)
{
    ++c.file->writeGen;
    if (c.clientTxn)
        return st;
    if (!st) {
        crashPoint("write.applied");
        st = c.store->commitWrite();
    }
    if (st)
        c.store->rollbackWrite();
    endWrite(c);
    return st;
}

// ---- cursor helpers -----------------------------------------------------------------

void putKey(const KeyDef& k, const uint8_t* rec, void* keyBuf, uint8_t keyLen)
{
    if (!keyBuf)
        return;
    uint8_t raw[kMaxKey];
    extractKey(k, rec, raw);
    std::memcpy(keyBuf, raw, k.size < keyLen ? k.size : keyLen);
}

int16_t deliver(const FileDef& def, const void* d, int n, void* data, int32_t* dataLen)
{
    if (!d || n < def.recLen)
        return stVarData;
    const int32_t cap = dataLen ? *dataLen : 0;
    const int32_t copy = n < cap ? n : (cap > 0 ? cap : 0);
    if (copy > 0 && data)
        std::memcpy(data, d, size_t(copy));
    if (dataLen)
        *dataLen = copy;
    return cap < n ? stDataBufferShort : stOk;
}

void setLogical(Handle& h, const KeyDef& k, const uint8_t* kb, int64_t seq)
{
    h.cur.keyNo = k.no;
    h.cur.logical = true;
    std::memcpy(h.cur.kb.data(), kb, k.size);
    h.cur.kbLen = k.size;
    h.cur.seq = seq;
}

// The logical position of a record in a key, from its stored bytes and sequences.
bool deriveLogical(Handle& h, const KeyDef& k, const uint8_t* rec, int n, const void* seqs, int seqLen)
{
    const FileDef& def = h.file->def;
    if (n < def.recLen)
        return false;
    extractKey(k, rec, h.raw.data());
    if (keyIsNull(k, h.raw.data()))
        return false;
    encodeKey(def, k, h.raw.data(), h.scratch.data());
    std::vector<int64_t>& sq = h.conn->oldSeqs;
    unpackSeqs(def, seqs, seqLen, sq);
    setLogical(h, k, h.scratch.data(), sq[size_t(def.keyIndex[k.no])]);
    return true;
}

}  // namespace

// Puts the cursor on a record (by position) in a key and writes its key into the key buffer.
bool placeOnRecord(Handle& h, int keyNo, int64_t recId, void* keyBuf, uint8_t keyLen)
{
    const KeyDef* k = h.file->def.key(keyNo);
    Row r;
    if (!k || h.conn->store->recRow(rById, recId, r))
        return false;
    h.cur.state = Cursor::OnRecord;
    h.cur.recId = recId;
    h.cur.ver = r.ver;
    h.cur.logical = false;
    const bool ok = deriveLogical(h, *k, r.data, r.dataLen, r.seqs, r.seqsLen);
    if (ok)
        putKey(*k, r.data, keyBuf, keyLen);
    return ok;
}

bool positionLogical(Handle& h, int keyNo)
{
    const KeyDef* k = h.file->def.key(keyNo);
    if (!k || h.cur.state == Cursor::None)
        return false;
    if (h.cur.logical && h.cur.keyNo == keyNo)
        return true;
    if (h.cur.state != Cursor::OnRecord)
        return false;
    Row r;
    if (h.conn->store->recRow(rById, h.cur.recId, r))
        return false;
    return deriveLogical(h, *k, r.data, r.dataLen, r.seqs, r.seqsLen);
}

namespace {

// ---- operations ---------------------------------------------------------------------

// The number that tells the files of one server database apart from local files (their dev).
// A new connection of a session takes the client's open locks (shared, or exclusive for -4) and
// record locks again, which the lost one took along. What another client took meanwhile is
// lost: every call on the file then answers 3006 until it is closed, never a silent loss.
bool retakeLocks(Client& cl, Session& s)
{
    bool all = true;
    for (auto& kv : cl.conns) {
        Conn& c = *kv.second;
        if (c.session != &s || c.refs == 0)
            continue;
        if (!c.store->holdOpenLock(c.file->exclusiveClient == &cl ? 2 : 1))
            c.locksLost = true, all = false;
    }
    for (Handle* h : cl.handles) {
        if (h->conn->session != &s)
            continue;
        auto take = [&](int64_t rec) {
            bool got = false;
            if (h->conn->store->recordLock(rec, true, &got) || !got)
                h->conn->locksLost = true, all = false;
        };
        if (h->singleLock >= 0)
            take(h->singleLock);
        for (int64_t rec : h->multiLocks)
            take(rec);
    }
    return all;
}

uint64_t serverDev(const std::string& conninfo)
{
    auto& n = engine().serverDbs[conninfo];
    if (!n)
        n = engine().serverDbs.size();
    return (uint64_t(1) << 63) | n;
}

std::string baseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The process's file and the client's connection of a file in a server folder, named by its
// placeholder (inode `ino`). A placeholder whose key or inode is not its row's is a copy or a
// stray: not an engine file.
int16_t attachServer(Client& cl, const ServerLink& link, const std::string& linkDir, const std::string& path,
                     const Placeholder& ph, uint64_t ino, SharedFile*& f, Conn*& c, bool& newFile, bool& newConn)
{
    Engine& e = engine();
    if (e.sweptDirs.insert(linkDir).second)
        sweepFolderIfNeeded(link.conninfo, linkDir);
    int16_t st = stOk;
    Session* s = sessionFor(cl, link, &st);
    if (!s->afterReconnect)
        s->afterReconnect = [&cl](Session& session) { return retakeLocks(cl, session); };
    if (st)
        return st;
    const uint64_t dev = serverDev(link.conninfo);
    auto known = e.files.find({dev, uint64_t(ph.id)});
    ServerFileRow row;
    if (known != e.files.end()) {
        if (known->second->token != ph.token || known->second->placeholderIno != ino)
            return stIoError;
    } else {
        if ((st = serverFileRow(*s, ph.id, row)))
            return st == stFileNotFound ? stIoError : st;
        if (row.token != ph.token || row.ino != ino)
            return stIoError;
    }
    auto& fslot = e.files[{dev, uint64_t(ph.id)}];
    newFile = !fslot;
    if (newFile) {
        FileDef def;
        if ((st = defFromStoredSpec(row.spec, def))) {
            e.files.erase({dev, uint64_t(ph.id)});
            return st;
        }
        fslot = std::make_unique<SharedFile>();
        fslot->path = path;
        fslot->dir = dirOf(path);
        fslot->dev = dev;
        fslot->ino = uint64_t(ph.id);
        fslot->server = true;
        fslot->token = ph.token;
        fslot->placeholderIno = ino;
        fslot->def = std::move(def);
        fslot->defVersion = row.defVersion;
    }
    f = fslot.get();
    auto& cslot = cl.conns[f];
    newConn = !cslot;
    if (newConn) {
        cslot = std::make_unique<Conn>();
        cslot->file = f;
        cslot->client = &cl;
        cslot->session = s;
        cslot->store = makeServerStore(*cslot, *s, ph.id);
        ++f->conns;
    }
    c = cslot.get();
    return stOk;
}

// The same for a local file: its SQLite connection.
int16_t attachLocal(Client& cl, const std::string& path, SharedFile*& f, Conn*& c, bool& newFile, bool& newConn)
{
    Engine& e = engine();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stFileNotFound;
    const std::string dir = dirOf(path);
    if (int16_t rst = recoverIfNeeded(dir))
        return rst;
    auto& fslot = e.files[{uint64_t(st.st_dev), uint64_t(st.st_ino)}];
    newFile = !fslot;
    if (newFile) {
        fslot = std::make_unique<SharedFile>();
        fslot->path = path;
        fslot->dir = dir;
        fslot->dev = st.st_dev;
        fslot->ino = st.st_ino;
        fslot->lockDir = acquireLockDir(dir);
        fslot->lockBase = lockBaseFor(st.st_ino);
    }
    f = fslot.get();
    auto& cslot = cl.conns[f];
    newConn = !cslot;
    if (newConn) {
        sqlite3* db = nullptr;
        int16_t rc = openDb(path, false, &db);
        FileDef def;
        int64_t ver = 0;
        if (!rc && newFile)
            rc = loadDef(db, def, &ver);
        if (rc) {
            if (db)
                sqlite3_close_v2(db);
            cl.conns.erase(f);
            if (newFile && f->handles == 0 && f->conns == 0) {
                releaseLockDir(f->lockDir);
                e.files.erase({f->dev, f->ino});
            }
            return rc;
        }
        if (newFile) {
            f->def = std::move(def);
            f->defVersion = ver;
        }
        cslot = std::make_unique<Conn>();
        cslot->db = db;
        cslot->file = f;
        cslot->client = &cl;
        cslot->store = std::make_unique<LocalStore>(*cslot);
        ++f->conns;
    }
    c = cslot.get();
    return stOk;
}

int16_t opOpen(Client& cl, void* pos, void* data, int32_t* dataLen, void* keyBuf, uint8_t keyLen,
               int8_t keyNo)
{
    Engine& e = engine();
    if (!pos)
        return stNotOpen;
    const std::string name = decodeName(keyBuf, keyLen);
    if (name.empty())
        return stInvalidFileName;
    const std::string path = resolvePath(name);
    SharedFile* f = nullptr;
    Conn* c = nullptr;
    bool newFile = false, newConn = false;
    // The file decides its mode: a placeholder is a server file wherever it stands.
    struct stat pst {};
    Placeholder ph;
    if (::stat(path.c_str(), &pst) == 0 && readPlaceholder(path, pst, ph)) {
        ServerLink link;
        std::string linkDir;
        int16_t lst = stOk;
        if (!linkAbove(dirOf(path), link, &linkDir, &lst))
            return stIoError;
        if (lst)
            return lst;
        if (int16_t st = attachServer(cl, link, linkDir, path, ph, uint64_t(pst.st_ino), f, c, newFile, newConn))
            return st;
    } else if (int16_t st = attachLocal(cl, path, f, c, newFile, newConn)) {
        return st;
    }
    auto dropIfNew = [&]() {
        if (newFile && f->handles == 0 && f->conns == 0) {
            releaseLockDir(f->lockDir);
            e.files.erase({f->dev, f->ino});
        }
    };
    auto fail = [&](int16_t status) {
        if (newConn)
            releaseConnIfUnused(c);
        else
            dropIfNew();
        return status;
    };
    // Open modes: -2 read-only, -4 exclusive; the others are normal opens.
    const bool exclusive = keyNo == -4;
    bool readOnly = keyNo == -2;
    bool otherClientOpen = false;
    for (const auto& hp : e.handles)
        if (hp && hp->file == f && hp->client != &cl)
            otherClientOpen = true;
    if (f->exclusiveClient && f->exclusiveClient != &cl)
        return fail(stFileLocked);
    if (exclusive && otherClientOpen)
        return fail(stFileLocked);
    const int wantLock = exclusive || f->exclusiveHandles > 0 ? 2 : 1;
    if (!tryOpenLock(*f, wantLock > f->heldOpenLock ? wantLock : f->heldOpenLock))
        return fail(stFileLocked);
    if (!c->store->holdOpenLock(exclusive || f->exclusiveClient == &cl ? 2 : 1))
        return fail(stFileLocked);
    // Owner name. A file whose owner cannot be read is not opened as one without owner.
    std::string owner;
    int acc = 0;
    if (int16_t ost = c->store->readOwner(&owner, &acc))
        return fail(ost);
    if (!owner.empty()) {
        std::string given;
        const int32_t n = dataLen && data ? *dataLen : 0;
        for (int32_t i = 0; i < n && static_cast<const char*>(data)[i]; ++i)
            given += static_cast<const char*>(data)[i];
        if (given != owner) {
            if (!(acc & 1)) {
                if (f->handles == 0)
                    tryOpenLock(*f, 0);
                return fail(stInvalidOwner);
            }
            readOnly = true;
        }
    }
    auto h = std::make_unique<Handle>();
    if (e.freeSlots.empty()) {
        h->slot = uint32_t(e.handles.size());
        e.handles.emplace_back();
    } else {
        h->slot = e.freeSlots.back();
        e.freeSlots.pop_back();
    }
    h->serial = ++e.serial;
    h->client = &cl;
    h->conn = c;
    h->file = f;
    h->readOnly = readOnly;
    h->exclusive = exclusive;
    ++c->refs;
    ++f->handles;
    if (exclusive) {
        ++f->exclusiveHandles;
        f->exclusiveClient = &cl;
    }
    cl.handles.push_back(h.get());
    PosData p{};
    std::memcpy(p.magic, kPosMagic, 4);
    p.slot = h->slot;
    p.serial = h->serial;
    std::memset(pos, 0, 128);
    std::memcpy(pos, &p, sizeof p);
    e.handles[h->slot] = std::move(h);
    return stOk;
}

void closeHandle(Handle* h, void* pos)
{
    Engine& e = engine();
    unlockHandleAll(*h);
    Client& cl = *h->client;
    SharedFile* f = h->file;
    Conn* c = h->conn;
    for (auto it = cl.handles.begin(); it != cl.handles.end(); ++it)
        if (*it == h) {
            cl.handles.erase(it);
            break;
        }
    --f->handles;
    if (h->exclusive && --f->exclusiveHandles == 0)
        f->exclusiveClient = nullptr;
    if (f->handles > 0)
        tryOpenLock(*f, f->exclusiveHandles > 0 ? 2 : 1);
    else
        tryOpenLock(*f, 0);
    if (f->server) {
        bool mine = false;
        for (Handle* o : cl.handles)
            mine = mine || (o->file == f && o != h);
        c->store->holdOpenLock(!mine ? 0 : f->exclusiveClient == &cl ? 2 : 1);
    }
    if (pos)
        std::memset(pos, 0, 16);
    e.freeSlots.push_back(h->slot);
    e.handles[h->slot].reset();
    --c->refs;
    releaseConnIfUnused(c);
}

// A server file is open in this process (another process's open keeps it alive past the sweep).
bool isServerFileOpen(const Placeholder& ph)
{
    for (const auto& kv : engine().files)
        if (kv.second->server && kv.second->ino == uint64_t(ph.id) && kv.second->token == ph.token)
            return true;
    return false;
}

// Open in this process or, through its open lock, in another one.
bool localFileBusy(const std::string& path, const struct stat& st)
{
    if (engine().files.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}))
        return true;
    LockDir* d = acquireLockDir(dirOf(path));
    SharedFile probe;
    probe.lockDir = d;
    probe.lockBase = lockBaseFor(st.st_ino);
    const bool free = tryOpenLock(probe, 2);
    tryOpenLock(probe, 0);
    releaseLockDir(d);
    return !free;
}

// Create in a server folder: the tables through a session of its own (neither the caller's
// transaction nor its locks are touched), then the placeholder under the name in one rename,
// as a local create renames its new file into place. The file it replaces is swept after.
int16_t createInServer(const ServerLink& link, const std::string& path, const FileDef& def, int8_t keyNo)
{
    const std::string dir = dirOf(path);
    FolderLock lock(dir);
    if (!lock.ok())
        return stCreateIo;
    struct stat st {};
    Placeholder old;
    bool oldServer = false;
    if (::stat(path.c_str(), &st) == 0) {
        if (keyNo == -1)
            return stFileExists;
        if (!S_ISREG(st.st_mode))
            return stCreateIo;
        oldServer = readPlaceholder(path, st, old);
        if (oldServer ? isServerFileOpen(old) : localFileBusy(path, st))
            return stFileLocked;
    }
    Session s(link.conninfo, link.timeoutS * 1000);
    if (int16_t rst = s.connect())
        return rst;
    if (int16_t rst = ensureServerSchema(s))
        return rst;
    if (oldServer) {
        bool free = false;
        if (int16_t rst = exclusiveOpenLock(s, old.id, true, &free))
            return rst;
        if (!free)
            return stFileLocked;
        exclusiveOpenLock(s, old.id, false, nullptr);
    }
    ServerFileRow row;
    if (int16_t rst = newServerFileId(s, &row.id))
        return rst;
    const Placeholder ph{row.id, engine().random()};
    row.token = ph.token;
    if (int16_t rst = writeAnchor(dir, ph, &row.ino))
        return rst;
    if (int16_t rst = createServerFile(s, link.folder, baseOf(path), def, row)) {
        removeAnchor(dir, row.id);
        return rst;
    }
    if (int16_t rst = publishAnchor(dir, row.id, path))
        return rst;  // the new file's anchor is its last name: the sweep takes it
    sweepFolder(s, dir);
    return stOk;
}

int16_t opCreate(void* data, int32_t* dataLen, void* keyBuf, uint8_t keyLen, int8_t keyNo)
{
    const std::string name = decodeName(keyBuf, keyLen);
    if (name.empty())
        return stInvalidFileName;
    if (!data || !dataLen || *dataLen < 16)
        return stDataBufferShort;
    FileDef def;
    if (int16_t st = parseSpec(static_cast<const uint8_t*>(data), size_t(*dataLen), def))
        return st;
    const std::string path = resolvePath(name);
    ServerLink link;
    int16_t lst = stOk;
    if (serverLinkOf(dirOf(path), link, &lst)) {
        if (lst)
            return lst;
        return createInServer(link, path, def, keyNo);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (keyNo == -1)
            return stFileExists;
        if (!S_ISREG(st.st_mode))
            return stCreateIo;
        // A placeholder is replaced like a file: only while nobody has it open.
        Placeholder ph;
        if (readPlaceholder(path, st, ph) ? isServerFileOpen(ph) : localFileBusy(path, st))
            return stFileLocked;
    }
    struct stat ds {};
    if (::stat(dirOf(path).c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode))
        return stCreateIo;
    return createFile(path, def, true);
}

// Record count and distinct keys per key; counting walks the tables, so the result is kept
// until the file changes (another connection's commit moves the store's change version, a
// write in this process the file's write generation).
int16_t fileCounts(Conn& c)
{
    const FileDef& def = c.file->def;
    const int64_t version = c.store->changeVersion();
    const uint64_t gen = c.file->writeGen + engine().gen;
    if (version >= 0 && version == c.countsVersion && gen == c.countsGen &&
        c.countKeys.size() == def.keys.size())
        return stOk;
    c.countsVersion = -1;
    if (int16_t st = c.store->count(-1, false, &c.countRecords))
        return st;
    c.countKeys.assign(def.keys.size(), 0);
    for (size_t ki = 0; ki < def.keys.size(); ++ki) {
        const KeyDef& k = def.keys[ki];
        int64_t n = 0;
        if (int16_t st = c.store->count(k.no, k.dup, &n))
            return st;
        c.countKeys[ki] = int32_t(n);
    }
    c.countsVersion = version;
    c.countsGen = gen;
    return stOk;
}

int16_t opStat(Handle& h, void* data, int32_t* dataLen)
{
    const FileDef& def = h.file->def;
    if (!data || !dataLen || *dataLen < int32_t(def.spec.size()))
        return stDataBufferShort;
    Conn& c = *h.conn;
    const int32_t clear = *dataLen < 2185 ? *dataLen : 2185;
    std::memset(data, 0, size_t(clear));
    uint8_t* out = static_cast<uint8_t*>(data);
    std::memcpy(out, def.spec.data(), def.spec.size());
    if (int16_t st = fileCounts(c))
        return st;
    const int32_t r32 = int32_t(c.countRecords);
    std::memcpy(out + 6, &r32, 4);
    for (size_t ki = 0; ki < def.keys.size(); ++ki) {
        const KeyDef& k = def.keys[ki];
        for (size_t i = 0; i < k.segs.size(); ++i)
            std::memcpy(out + 16 + (size_t(k.firstSpec) + i) * 16 + 6, &c.countKeys[ki], 4);
    }
    *dataLen = int32_t(def.spec.size());
    return stOk;
}

// A coarse clock is enough for the read-ahead window and costs little.
int64_t nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Rows read ahead serve Next or Prev for this long, so that single-file commits of other
// processes are seen at the latest that much later.
constexpr int64_t kAheadLifeUs = 20000;
constexpr size_t kAheadMaxRows = 1024;
constexpr size_t kAheadMaxBytes = 256 * 1024;
constexpr size_t kServerAheadMaxRows = 16384;
constexpr size_t kServerAheadMaxBytes = 4 * 1024 * 1024;

// Next and Prev without a lock. Every read transaction costs several system calls, so a walk
// reads rows ahead in one statement, which is reset at once: no snapshot stays open between
// calls (an idle process holding one would keep every other process's log growing). The rows
// are used while nothing was written in the process, no commit over several files began in the
// folder and the window lasts; the batch grows while the walk goes on.
int16_t stepAhead(Handle& h, const KeyDef& k, bool forward, bool keyOnly, void* data,
                  int32_t* dataLen, void* keyBuf, uint8_t keyLen)
{
    Handle::Ahead& a = h.ahead;
    const int keyNo = k.no;
    const uint64_t gen = h.file->writeGen + engine().gen;
    const bool walking = a.keyNo == keyNo && a.forward == forward && a.next > 0 &&
                         h.cur.state == Cursor::OnRecord && h.cur.recId == a.rows[a.next - 1].id;
    // Rows of the read scope's snapshot that still stands are as fresh as a new read of it.
    const bool sameSnapshot = h.conn->scopeRead && a.snapshot == h.conn->snapshot;
    // The clock is read only where the window decides.
    const bool fresh = a.gen == gen && commitGeneration(h.file->lockDir) == a.folderGen &&
                       (sameSnapshot || nowUs() - a.filled <= kAheadLifeUs);
    if (!walking || !fresh || a.next >= a.rows.size()) {
        const bool exhausted = walking && a.next >= a.rows.size();
        // The end a fresh batch ran into is still the end: asking the server again costs a round trip.
        if (exhausted && fresh && a.atEnd && h.file->server)
            return stEndOfFile;
        // A server answers each read with a round trip: its walks take larger batches.
        const size_t first = h.file->server ? 64 : 4;
        const size_t most = h.file->server ? kServerAheadMaxRows : kAheadMaxRows;
        // Each server batch costs a wake-up of the server process, which a busy machine makes dear.
        const size_t grow = h.file->server ? 8 : 4;
        a.batch = !h.file->server && (!h.file->lockDir || !h.file->lockDir->mark) ? 1
                  : exhausted ? std::min(a.batch * grow, most) : walking ? std::max(a.batch, first) : first;
        a.keyNo = keyNo;
        a.forward = forward;
        a.gen = gen;
        a.filled = nowUs();
        a.folderGen = commitGeneration(h.file->lockDir);  // before the read, so no commit slips by
        a.snapshot = h.conn->snapshot;
        a.rows.clear();
        a.bytes.clear();
        a.next = 0;
        const size_t cap = h.file->server ? kServerAheadMaxBytes : kAheadMaxBytes;
        a.rows.reserve(a.batch);
        a.bytes.reserve(std::min(cap, a.batch * (size_t(k.size) + size_t(h.file->def.recLen))));
        const int16_t rst = h.conn->store->scan(
            keyNo, forward ? qScanAfter : qScanBefore, h.cur.kb.data(), h.cur.kbLen, h.cur.seq, a.batch,
            [&](const Row& row) {
                Handle::Ahead::Row r;
                r.seq = row.seq;
                r.id = row.id;
                r.ver = row.ver;
                r.kbAt = a.bytes.size();
                a.bytes.insert(a.bytes.end(), row.kb, row.kb + k.size);
                r.dataAt = a.bytes.size();
                r.dataLen = row.dataLen;
                if (r.dataLen > 0)
                    a.bytes.insert(a.bytes.end(), row.data, row.data + r.dataLen);
                a.rows.push_back(r);
                return a.rows.size() < a.batch && a.bytes.size() < cap;
            });
        a.atEnd = a.rows.size() < a.batch && a.bytes.size() < cap && rst == stOk;
        if (a.rows.empty()) {
            a.keyNo = -1;
            return rst ? rst : stEndOfFile;
        }
        // A server's batch may take longer than the window to arrive: the window starts then.
        if (h.file->server) {
            a.filled = nowUs();
            if (a.rows.size() == a.batch) {
                const Handle::Ahead::Row& end = a.rows.back();
                h.conn->store->readAhead(keyNo, forward, a.bytes.data() + end.kbAt, k.size, end.seq,
                                         std::min(a.batch * grow, most));
            }
        }
    }
    const Handle::Ahead::Row& r = a.rows[a.next++];
    h.cur.state = Cursor::OnRecord;
    h.cur.recId = r.id;
    h.cur.ver = r.ver;
    setLogical(h, k, a.bytes.data() + r.kbAt, r.seq);
    const FileDef& def = h.file->def;
    const uint8_t* d = a.bytes.data() + r.dataAt;
    int16_t st = r.dataLen >= def.recLen ? stOk : stVarData;
    if (!st)
        putKey(k, d, keyBuf, keyLen);
    if (!st && !keyOnly)
        st = deliver(def, d, r.dataLen, data, dataLen);
    return st;
}

// Positioning reads by key (5 to 13), with the key-only and lock variants.
int16_t opGet(Handle& h, int base, int bias, bool keyOnly, void* data, int32_t* dataLen,
              void* keyBuf, uint8_t keyLen, int keyNo, std::unique_lock<std::mutex>& lk)
{
    const FileDef& def = h.file->def;
    const KeyDef* k = def.key(keyNo);
    if (!k)
        return stInvalidKeyNo;
    Conn& c = *h.conn;
    const bool needKey = base == 5 || (base >= 8 && base <= 11);
    if (needKey) {
        if (!keyBuf || keyLen < k->size)
            return stKeyBufferShort;
        encodeKey(def, *k, static_cast<const uint8_t*>(keyBuf), h.scratch.data());
    }
    Store& store = *c.store;
    Row r;
    int16_t rst = stOk;
    auto run = [&](KeyQuery q) {
        const bool cursor = q == qNext || q == qPrev;
        rst = store.keyRow(keyNo, q, cursor ? h.cur.kb.data() : h.scratch.data(), cursor ? h.cur.kbLen : k->size,
                           h.cur.seq, r);
    };
    switch (base) {
    case 5: run(qEq); break;
    case 8: run(qGt); break;
    case 9: run(qGe); break;
    case 10: run(qLt); break;
    case 11:
        run(qEq);
        if (rst == stEndOfFile)
            run(qLt);
        break;
    case 12: run(qFirst); break;
    case 13: run(qLast); break;
    case 6: case 7:
        if (!positionLogical(h, keyNo))
            return stInvalidPositioning;
        if (!bias)
            return stepAhead(h, *k, base == 6, keyOnly, data, dataLen, keyBuf, keyLen);
        run(base == 6 ? qNext : qPrev);
        break;
    default:
        return stInvalidOp;
    }
    if (rst)
        return rst == stEndOfFile && base == 5 ? stKeyNotFound : rst;
    const int64_t id = r.id;
    if (bias) {
        // Locking may wait: take what is needed, lock, read again.
        uint8_t kb[kMaxKey];
        std::memcpy(kb, r.kb, k->size);
        const int64_t seq = r.seq;
        const bool multiple = bias == 300 || bias == 400;
        const bool wait = bias == 100 || bias == 300;
        if (int16_t st = lockRecord(h, id, multiple, wait, lk))
            return st;
        if (int16_t st = store.recRow(rById, id, r))
            return st == stEndOfFile ? stConflict : st;
        h.cur.state = Cursor::OnRecord;
        h.cur.recId = id;
        h.cur.ver = r.ver;
        setLogical(h, *k, kb, seq);
    } else {
        h.cur.state = Cursor::OnRecord;
        h.cur.recId = id;
        h.cur.ver = r.ver;
        setLogical(h, *k, r.kb, r.seq);
    }
    int16_t st = r.dataLen >= def.recLen ? stOk : stVarData;
    if (!st)
        putKey(*k, r.data, keyBuf, keyLen);
    if (!st && !keyOnly)
        st = deliver(def, r.data, r.dataLen, data, dataLen);
    return st;
}

// Reads in physical order (24, 33, 34, 35) and by physical position (23).
int16_t opPhysical(Handle& h, int base, int bias, void* data, int32_t* dataLen, void* keyBuf,
                   uint8_t keyLen, int keyNo, std::unique_lock<std::mutex>& lk)
{
    const FileDef& def = h.file->def;
    Conn& c = *h.conn;
    int64_t id = 0;
    if (base == 23) {
        if (!data || !dataLen || *dataLen < 4)
            return stDataBufferShort;
        uint32_t p;
        std::memcpy(&p, data, 4);
        id = p;
    }
    RecQuery q = rById;
    switch (base) {
    case 23: q = rById; break;
    case 33: q = rFirst; break;
    case 34: q = rLast; break;
    case 24: case 35:
        if (h.cur.state == Cursor::None)
            return stInvalidPositioning;
        q = base == 24 ? rNext : rPrev;
        id = h.cur.recId;
        break;
    default: return stInvalidOp;
    }
    Row r;
    if (int16_t rst = c.store->recRow(q, id, r))
        return rst == stEndOfFile && base == 23 ? stInvalidPosition : rst;
    id = r.id;
    if (bias) {
        if (int16_t st = lockRecord(h, id, bias == 300 || bias == 400, bias == 100 || bias == 300, lk))
            return st;
        if (int16_t rst = c.store->recRow(rById, id, r))
            return rst == stEndOfFile ? stInvalidPosition : rst;
    }
    h.cur.state = Cursor::OnRecord;
    h.cur.recId = id;
    h.cur.ver = r.ver;
    h.cur.logical = false;
    int16_t st = r.dataLen >= def.recLen ? stOk : stVarData;
    if (!st && base == 23) {
        if (const KeyDef* k = def.key(keyNo)) {
            deriveLogical(h, *k, r.data, r.dataLen, r.seqs, r.seqsLen);
            putKey(*k, r.data, keyBuf, keyLen);
        }
    }
    if (!st)
        st = deliver(def, r.data, r.dataLen, data, dataLen);
    return st;
}

int64_t readLe(const uint8_t* p, uint16_t len)
{
    uint64_t v = 0;
    for (uint16_t i = 0; i < len; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    if (len < 8 && (v >> (8 * len - 1)) & 1)
        v |= ~uint64_t(0) << (8 * len);
    return int64_t(v);
}

void writeLe(uint8_t* p, uint16_t len, int64_t v)
{
    for (uint16_t i = 0; i < len; ++i)
        p[i] = uint8_t((uint64_t(v) >> (8 * i)) & 0xFF);
}

// Auto-increment fields holding 0 get the highest value of the file plus 1.
int16_t assignAutoInc(Conn& c, uint8_t* rec, void* callerData)
{
    const FileDef& def = c.file->def;
    for (const KeyDef& k : def.keys) {
        if (k.autoSeg < 0)
            continue;
        const Segment& g = k.segs[size_t(k.autoSeg)];
        if (readLe(rec + g.off, g.len) != 0)
            continue;
        int64_t maxv = 0;
        if (k.autoSeg == 0) {
            Row r;
            const int16_t st = c.store->keyRow(k.no, g.desc ? qFirst : qLast, nullptr, 0, 0, r);
            if (st && st != stEndOfFile)
                return st;
            if (!st && r.dataLen >= def.recLen)
                maxv = readLe(r.data + g.off, g.len);
        } else {
            const int16_t st = c.store->scanRecords([&](const Row& r) {
                if (r.dataLen >= def.recLen) {
                    const int64_t v = readLe(r.data + g.off, g.len);
                    maxv = v > maxv ? v : maxv;
                }
                return true;
            });
            if (st)
                return st;
        }
        int64_t v = 0;
        if (int16_t st = c.store->nextAutoValue(k.no, maxv, &v))
            return st;
        writeLe(rec + g.off, g.len, v);
        writeLe(static_cast<uint8_t*>(callerData) + g.off, g.len, v);
    }
    return stOk;
}

int16_t checkRecordLength(const FileDef& def, const void* data, const int32_t* dataLen, int32_t* n)
{
    if (!data || !dataLen || *dataLen < def.recLen)
        return stDataBufferShort;
    if (!def.variable) {
        *n = def.recLen;
        return stOk;
    }
    if (*dataLen > kMaxRecord)
        return stDataBufferShort;
    *n = *dataLen;
    return stOk;
}

int16_t checkWrite(Handle& h, const void* data, const int32_t* dataLen, int32_t* n, bool needRecord)
{
    if (h.readOnly)
        return stAccessDenied;
    if (needRecord && h.cur.state != Cursor::OnRecord)
        return stInvalidPositioning;
    return data ? checkRecordLength(h.file->def, data, dataLen, n) : stOk;
}

int16_t opInsert(Handle& h, void* data, int32_t* dataLen, void* keyBuf, uint8_t keyLen, int keyNo,
                 std::unique_lock<std::mutex>& lk)
{
    int32_t n = 0;
    if (int16_t st = checkWrite(h, data, dataLen, &n, false))
        return st;
    if (keyNo >= 0 && !h.file->def.key(keyNo))
        return stInvalidKeyNo;
    Conn& c = *h.conn;
    if (int16_t st = ensureWrite(c, lk))
        return st;
    const FileDef& def = h.file->def;
    c.buf.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    int16_t st = assignAutoInc(c, c.buf.data(), data);
    computeKeys(def, c.buf.data(), c.newKeys, c.newIdx);
    const int64_t ver = int64_t(engine().random() >> 2);
    int64_t id = 0;
    if (!st)
        st = c.store->insertRecord(c.buf.data(), n, ver, &id);
    if (!st && c.clientTxn)
        c.touched.push_back(uint32_t(id));
    st = finishOp(c, st);
    if (st)
        return st;
    if (keyNo >= 0) {
        const KeyDef& k = *def.key(keyNo);
        const size_t ki = size_t(def.keyIndex[size_t(keyNo)]);
        h.cur.state = Cursor::OnRecord;
        h.cur.recId = id;
        h.cur.ver = ver;
        h.cur.keyNo = keyNo;
        if (c.newIdx[ki])
            setLogical(h, k, c.newKeys[ki].data(), c.newSeqs[ki]);
        else
            h.cur.logical = false;
        putKey(k, c.buf.data(), keyBuf, keyLen);
    }
    return stOk;
}

int16_t writeChange(Handle& h, int32_t n, void* keyBuf, uint8_t keyLen, int keyNo);

int16_t opUpdate(Handle& h, void* data, int32_t* dataLen, void* keyBuf, uint8_t keyLen, int keyNo,
                 std::unique_lock<std::mutex>& lk)
{
    int32_t n = 0;
    if (int16_t st = checkWrite(h, data, dataLen, &n, true))
        return st;
    Conn& c = *h.conn;
    if (int16_t st = ensureWrite(c, lk))
        return st;
    c.buf.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    return writeChange(h, n, keyBuf, keyLen, keyNo);
}

// Writes the record in the connection's scratch (n bytes) over the handle's current record,
// with its keys; the store checks that it may.
int16_t writeChange(Handle& h, int32_t n, void* keyBuf, uint8_t keyLen, int keyNo)
{
    Conn& c = *h.conn;
    const FileDef& def = h.file->def;
    computeKeys(def, c.buf.data(), c.newKeys, c.newIdx);
    const int64_t ver = h.cur.ver + 1;
    int16_t st = c.store->updateRecord(h, n, ver);
    if (!st && c.clientTxn)
        c.touched.push_back(uint32_t(h.cur.recId));
    st = finishOp(c, st);
    if (st)
        return st;
    h.cur.ver = ver;
    if (keyNo >= 0) {
        if (const KeyDef* k = def.key(keyNo)) {
            const size_t ki = size_t(def.keyIndex[size_t(keyNo)]);
            if (c.newIdx[ki])
                setLogical(h, *k, c.newKeys[ki].data(), c.newSeqs[ki]);
            else
                h.cur.logical = false;
            putKey(*k, c.buf.data(), keyBuf, keyLen);
        }
    }
    if (!h.client->inTxn && h.singleLock == h.cur.recId)
        unlockHandleSingle(h);
    return stOk;
}

int16_t opDelete(Handle& h, std::unique_lock<std::mutex>& lk)
{
    if (int16_t st = checkWrite(h, nullptr, nullptr, nullptr, true))
        return st;
    Conn& c = *h.conn;
    if (int16_t st = ensureWrite(c, lk))
        return st;
    int16_t st = c.store->deleteRecord(h);
    if (!st && c.clientTxn)
        c.touched.push_back(uint32_t(h.cur.recId));
    st = finishOp(c, st);
    if (st)
        return st;
    // The cursor stays where the record stood, so Next and Prev continue from there.
    h.cur.state = Cursor::Gap;
    if (h.singleLock == h.cur.recId)
        unlockHandleSingle(h);
    unlockHandleRecord(h, h.cur.recId);
    return stOk;
}

// Get chunk: parts of the record at the position in the data buffer. The handle moves onto
// the record (physically) as with get direct.
int16_t opGetChunk(Handle& h, void* data, int32_t* dataLen)
{
    if (!data || !dataLen || *dataLen < 4)
        return stBufferTooSmall;
    uint32_t p;
    std::memcpy(&p, data, 4);
    Row r;
    if (int16_t rst = h.conn->store->recRow(rById, p, r))
        return rst == stEndOfFile ? stInvalidPosition : rst;
    int32_t end = 0;
    const int16_t st = readChunks(r.data, r.dataLen, static_cast<uint8_t*>(data), dataLen,
                                  h.chunkRec == p ? h.chunkEnd : 0, &end);
    if (!st) {
        if (h.cur.state != Cursor::OnRecord || h.cur.recId != p) {
            h.cur.state = Cursor::OnRecord;
            h.cur.recId = p;
            h.cur.ver = r.ver;
            h.cur.logical = false;
        }
        h.chunkRec = p;
        h.chunkEnd = end;
    }
    return st;
}

// Update chunk: changes parts of the current record, with the checks and key maintenance of
// an update.
int16_t opUpdateChunk(Handle& h, void* data, int32_t* dataLen, std::unique_lock<std::mutex>& lk)
{
    if (int16_t st = checkWrite(h, nullptr, nullptr, nullptr, true))
        return st;
    if (!data || !dataLen)
        return stBufferTooSmall;
    Conn& c = *h.conn;
    if (int16_t st = ensureWrite(c, lk))
        return st;
    const FileDef& def = h.file->def;
    int16_t st = c.store->loadForChange(h, c.buf);
    int32_t end = 0;
    if (!st)
        st = writeChunks(c.buf, def.recLen, def.variable ? kMaxRecord : def.recLen, static_cast<const uint8_t*>(data),
                         *dataLen, h.chunkRec == h.cur.recId ? h.chunkEnd : 0, &end);
    if (st)
        return finishOp(c, st);
    if ((st = writeChange(h, int32_t(c.buf.size()), nullptr, 0, -1)))
        return st;
    h.chunkRec = h.cur.recId;
    h.chunkEnd = end;
    return stOk;
}

int16_t opGetPosition(Handle& h, void* data, int32_t* dataLen)
{
    if (h.cur.state != Cursor::OnRecord)
        return stInvalidPositioning;
    if (!data || !dataLen || *dataLen < 4)
        return stDataBufferShort;
    const uint32_t p = uint32_t(h.cur.recId);
    std::memcpy(data, &p, 4);
    *dataLen = 4;
    return stOk;
}

int16_t opUnlock(Handle& h, void* data, int32_t* dataLen, int keyNo)
{
    if (keyNo == 0) {
        unlockHandleSingle(h);
    } else if (keyNo == -1) {
        if (!data || !dataLen || *dataLen < 4)
            return stDataBufferShort;
        uint32_t p;
        std::memcpy(&p, data, 4);
        unlockHandleRecord(h, p);
    } else if (keyNo == -2) {
        unlockHandleMultiple(h);
    }
    return stOk;
}

int16_t opSetOwner(Handle& h, bool clear, void* keyBuf, uint8_t keyLen, int keyNo,
                   std::unique_lock<std::mutex>& lk)
{
    if (h.readOnly)
        return stAccessDenied;
    Conn& c = *h.conn;
    std::string name;
    if (!clear) {
        const char* p = static_cast<const char*>(keyBuf);
        for (int i = 0; p && i < keyLen && p[i]; ++i)
            name += p[i];
        if (name.empty() || keyNo < 0 || keyNo > 3)
            return stInvalidOwner;
    }
    if (int16_t st = ensureWrite(c, lk))
        return st;
    std::string owner;
    int acc = 0;
    int16_t st = c.store->readOwner(&owner, &acc);
    if (!st && !clear && !owner.empty())
        st = stOwnerSet;
    if (!st)
        st = c.store->writeOwner(name, clear ? 0 : keyNo);
    return finishOp(c, st);
}

int16_t opCreateIndex(Handle& h, void* data, int32_t* dataLen, std::unique_lock<std::mutex>& lk)
{
    if (h.readOnly)
        return stAccessDenied;
    if (h.client->inTxn)
        return stTxnActive;
    if (!data || !dataLen || *dataLen < 16)
        return stDataBufferShort;
    Conn& c = *h.conn;
    if (int16_t st = ensureWrite(c, lk))
        return st;
    FileDef def = h.file->def;
    int16_t st = addIndexSpec(static_cast<const uint8_t*>(data), size_t(*dataLen / 16), def);
    if (st)
        return finishOp(c, st);
    st = c.store->addIndex(def, h.file->defVersion + 1);
    st = finishOp(c, st);
    if (!st) {
        h.file->def = std::move(def);
        ++h.file->defVersion;
    }
    return st;
}

// The entries of a key (every record for -1) as the percentages count them. A list's scroll
// bar asks for several percentages per refresh, and each count walks the whole index: the total
// is kept until the file changes, as the stat's counts are.
int16_t keyTotal(Conn& c, int keyNo, int64_t* n)
{
    const int64_t version = c.store->changeVersion();
    const uint64_t gen = c.file->writeGen + engine().gen;
    if (version < 0 || version != c.totalsVersion || gen != c.totalsGen || c.file->defVersion != c.totalsDef) {
        c.keyTotals.clear();
        c.totalsVersion = version;
        c.totalsGen = gen;
        c.totalsDef = c.file->defVersion;
    }
    const size_t i = size_t(keyNo + 1);
    if (i < c.keyTotals.size() && c.keyTotals[i] >= 0) {
        *n = c.keyTotals[i];
        return stOk;
    }
    if (int16_t st = c.store->count(keyNo, false, n))
        return st;
    if (version >= 0) {
        if (c.keyTotals.size() <= i)
            c.keyTotals.resize(i + 1, -1);
        c.keyTotals[i] = *n;
    }
    return stOk;
}

int16_t opPercentage(Handle& h, bool find, void* data, int32_t* dataLen, void* keyBuf,
                     uint8_t keyLen, int keyNo)
{
    const FileDef& def = h.file->def;
    Conn& c = *h.conn;
    if (!data || !dataLen || *dataLen < 4)
        return stDataBufferShort;
    const KeyDef* k = keyNo >= 0 ? def.key(keyNo) : nullptr;
    if (keyNo >= 0 && !k)
        return stInvalidKeyNo;
    int64_t total = 0;
    if (int16_t st = keyTotal(c, k ? keyNo : -1, &total))
        return st;
    if (find) {
        // Relative position of the key buffer's record (physically: of the given position).
        int64_t before = 0;
        int16_t st;
        if (k) {
            if (!keyBuf || keyLen < k->size)
                return stKeyBufferShort;
            encodeKey(def, *k, static_cast<const uint8_t*>(keyBuf), h.scratch.data());
            st = c.store->countBefore(keyNo, h.scratch.data(), k->size, -1, &before);
        } else {
            uint32_t p;
            std::memcpy(&p, data, 4);
            st = c.store->countBefore(-1, nullptr, 0, p, &before);
        }
        if (st)
            return st;
        if (total == 0)
            return stEndOfFile;
        const int32_t pct = int32_t((before * 10000 + total - 1) / total);
        std::memcpy(data, &pct, 4);
        *dataLen = 4;
        return stOk;
    }
    int32_t pct;
    std::memcpy(&pct, data, 4);
    if (pct < 0 || pct > 10000)
        return stInvalidOp;
    if (total == 0)
        return stEndOfFile;
    int64_t index = int64_t(pct) * total / 10000;
    if (index >= total)
        index = total - 1;
    Row r;
    if (int16_t st = k ? c.store->keyRow(keyNo, qOffset, nullptr, 0, index, r) : c.store->recRow(rOffset, index, r))
        return st;
    h.cur.state = Cursor::OnRecord;
    h.cur.recId = r.id;
    h.cur.ver = r.ver;
    if (k)
        setLogical(h, *k, r.kb, r.seq);
    else
        h.cur.logical = false;
    int16_t st = r.dataLen >= def.recLen ? stOk : stVarData;
    if (!st && k)
        putKey(*k, r.data, keyBuf, keyLen);
    if (!st)
        st = deliver(def, r.data, r.dataLen, data, dataLen);
    return st;
}

int16_t opVersion(void* data, int32_t* dataLen)
{
    if (!data || !dataLen || *dataLen < 5)
        return stDataBufferShort;
    const int count = *dataLen >= 15 ? 3 : 1;
    std::memset(data, 0, size_t(count) * 5);
    MkVersion v{8, 0, 'U'};
    for (int i = 0; i < count && i < 2; ++i)
        std::memcpy(static_cast<char*>(data) + i * 5, &v, 5);
    *dataLen = count * 5;
    return stOk;
}

// ---- transactions -------------------------------------------------------------------

void finishTxn(Client& cl)
{
    std::vector<Conn*> conns;
    conns.swap(cl.txnConns);
    for (Conn* c : conns) {
        ++c->file->writeGen;
        endWrite(*c);
        releaseConnIfUnused(c);
    }
    unlockTxnLocks(cl);
    cl.inTxn = false;
}

// Ends the client's transaction: each server database's transaction commits (atomic there),
// then the local files (one SQLite commit, or the commit log over several). A server part that
// did not commit rolls the local files back; once a server part committed, the local files
// commit through the commit log, which a failed commit leaves for the next call to complete,
// so they are never rolled back behind a committed server part.
int16_t opEndTxn(Client& cl)
{
    if (!cl.inTxn)
        return stNoTxn;
    std::vector<Conn*> local;
    std::vector<Session*> sessions;
    for (Conn* c : cl.txnConns) {
        if (!c->session)
            local.push_back(c);
        else if (std::find(sessions.begin(), sessions.end(), c->session) == sessions.end())
            sessions.push_back(c->session);
    }
    int16_t st = stOk;
    bool serverCommitted = false;
    // A part lost before its end is known before anything commits.
    for (Session* s : sessions)
        if (s->lost)
            st = s->lost;
    for (Session* s : sessions) {
        if (st) {
            s->rollback();
        } else {
            const bool wrote = s->inTxn;
            st = s->commit();
            serverCommitted = serverCommitted || (wrote && !st);
        }
    }
    if (st) {
        for (Conn* c : local)
            c->store->rollbackWrite();
    } else if (local.size() == 1 && !serverCommitted) {
        Conn& c = *local.front();
        crashPoint("commit.logged");
        st = c.store->commitWrite();
        if (st)
            c.store->rollbackWrite();
    } else if (!local.empty()) {
        std::swap(cl.txnConns, local);
        st = commitMany(cl, serverCommitted);
        std::swap(cl.txnConns, local);
    }
    for (auto& kv : cl.sessions)
        kv.second->lost = 0;
    finishTxn(cl);
    return st;
}

// After a rollback the records written in it are back at their earlier versions: the
// client's handles standing on them take those, so a retried change is no conflict.
void takeRolledBackVersions(Client& cl, Conn& c)
{
    for (Handle* h : cl.handles) {
        if (h->conn != &c || h->cur.state != Cursor::OnRecord ||
            std::find(c.touched.begin(), c.touched.end(), uint32_t(h->cur.recId)) == c.touched.end())
            continue;
        Row r;
        if (c.store->recRow(rById, h->cur.recId, r) == stOk)
            h->cur.ver = r.ver;
    }
}

int16_t opAbortTxn(Client& cl)
{
    if (!cl.inTxn)
        return stNoTxn;
    for (Conn* c : cl.txnConns)
        c->store->rollbackWrite();
    for (auto& kv : cl.sessions)
        kv.second->rollback();
    for (Conn* c : cl.txnConns)
        takeRolledBackVersions(cl, *c);
    finishTxn(cl);
    return stOk;
}

void resetClient(Client& cl)
{
    if (cl.inTxn)
        opAbortTxn(cl);
    while (!cl.handles.empty())
        closeHandle(cl.handles.back(), nullptr);
    // Closing the server connections ends whatever the server still holds for the client.
    if (cl.conns.empty())
        cl.sessions.clear();
}


// A read that returned a record (or its first part, 22) is where a next-in-record chunk of
// the handle continues.
int16_t readingFrom(Handle& h, int16_t st, const int32_t* dataLen)
{
    if ((st == stOk || st == stDataBufferShort) && h.cur.state == Cursor::OnRecord) {
        h.chunkRec = h.cur.recId;
        h.chunkEnd = dataLen ? *dataLen : 0;
    }
    return st;
}

int16_t runOnHandle(Handle& hr, int base, int bias, bool keyOnly, void* pos, void* data, int32_t* dataLen,
                    void* keyBuf, uint8_t keyLen, int8_t keyNo, std::unique_lock<std::mutex>& lk);

// A key another process added after this one read the file's definition: asked for by number,
// the definition is read again (only then, so known keys cost nothing extra).
int16_t refreshForKey(Handle& h, int base, int keyNo)
{
    const bool keyed = base == 2 || base == 3 || (base >= 5 && base <= 13) || base == 23 || base == 36 ||
                       base == 37 || base == 44 || base == 45;
    SharedFile& f = *h.file;
    if (!keyed || keyNo < 0 || keyNo >= 128 || f.def.key(keyNo))
        return stOk;
    Store& store = *h.conn->store;
    int64_t ver = 0;
    if (int16_t st = store.readDefVersion(&ver))
        return st;
    if (ver == f.defVersion)
        return stOk;
    FileDef def;
    if (int16_t st = store.readDef(def, &ver))
        return st;
    f.def = std::move(def);
    f.defVersion = ver;
    return stOk;
}

int16_t dispatch(int16_t op, void* pos, void* data, int32_t* dataLen, void* keyBuf,
                 uint8_t keyLen, int8_t keyNo, void* clientId)
{
    Engine& e = engine();
    std::unique_lock<std::mutex> lk(e.mu);
    readEnvironment();
    if (g_forked.load(std::memory_order_relaxed))
        forgetParentAfterFork(e);
    if (op < 0)
        return stInvalidOp;
    // Lock biases add 100 to 400, key-only reads 50; codes from 1000 on begin transactions.
    const int low = op % 100;
    const bool keyOnly = op < 1000 && low >= 55 && low <= 63;
    const int base = keyOnly ? low - 50 : low;
    if (g_fault.count > 0 && (g_fault.op == -1 || g_fault.op == base)) {
        --g_fault.count;
        return g_fault.status;
    }
    if (base == 25) {
        // Every other call, also one waiting for a server, ends before the clients go.
        ++e.idleWaiters;
        e.idle.wait(lk, [&] { return e.busyClients == 0; });
        --e.idleWaiters;
        for (auto& kv : e.clients)
            resetClient(*kv.second);
        e.lastClient = nullptr;
        e.clients.clear();
        return stOk;
    }
    // A client's calls from several threads take turns: a call may wait for a server with the
    // engine's lock released (CallUnlocked).
    Client* clp = &clientFor(e, clientId);
    while (clp->busy) {
        ++e.idleWaiters;
        e.idle.wait(lk);
        --e.idleWaiters;
        clp = &clientFor(e, clientId);
    }
    Client& cl = *clp;
    struct Busy {
        Engine& e;
        Client& cl;
        Busy(Engine& en, Client& c) : e(en), cl(c) { cl.busy = true, ++e.busyClients; }
        ~Busy()
        {
            cl.busy = false;
            --e.busyClients;
            if (e.idleWaiters > 0)
                e.idle.notify_all();
        }
    } busy(e, cl);
    const CallUnlocked unlockedWaits(lk);
    if (base == 19)
        return cl.inTxn ? stTxnActive : (cl.inTxn = true, stOk);
    const int bias = op < 1000 ? (op / 100) * 100 : 0;
    switch (base) {
    case 20: return opEndTxn(cl);
    case 21: return opAbortTxn(cl);
    case 14: return opCreate(data, dataLen, keyBuf, keyLen, keyNo);
    case 26: return opVersion(data, dataLen);
    case 28:
        resetClient(cl);
        return stOk;
    case 0: return opOpen(cl, pos, data, dataLen, keyBuf, keyLen, keyNo);
    default: break;
    }
    Handle* h = handleOf(e, pos);
    if (!h)
        return stNotOpen;
    if (h->conn->locksLost && base != 1)
        return stSessionLost;
    // The mark in shared memory is read here: the common call, no commit under way, costs one load.
    if (base != 1 && !h->file->server && (!h->file->lockDir || commitMarked(*h->file->lockDir)))
        if (int16_t st = settleCommits(*h->file))
            return st;
    if (!h->file->server)
        scopeReadFor(*h->conn, scopedRead(base, bias));
    // Rows read ahead serve only an uninterrupted walk.
    if (base != 6 && base != 7 && base != 22 && base != 15)
        h->ahead.keyNo = -1;
    int16_t st = refreshForKey(*h, base, keyNo);
    if (!st)
        st = runOnHandle(*h, base, bias, keyOnly, pos, data, dataLen, keyBuf, keyLen, keyNo, lk);
    return st;
}

int16_t runOnHandle(Handle& hr, int base, int bias, bool keyOnly, void* pos, void* data, int32_t* dataLen,
                    void* keyBuf, uint8_t keyLen, int8_t keyNo, std::unique_lock<std::mutex>& lk)
{
    Handle* h = &hr;
    switch (base) {
    case 1:
        closeHandle(h, pos);
        return stOk;
    case 2: return opInsert(*h, data, dataLen, keyBuf, keyLen, keyNo, lk);
    case 3: return opUpdate(*h, data, dataLen, keyBuf, keyLen, keyNo, lk);
    case 4: return opDelete(*h, lk);
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        return readingFrom(*h, opGet(*h, base, bias, keyOnly, data, dataLen, keyBuf, keyLen, keyNo, lk),
                           keyOnly ? nullptr : dataLen);
    case 15: return opStat(*h, data, dataLen);
    case 22: return opGetPosition(*h, data, dataLen);
    case 23:
        if (keyNo == -2)
            return opGetChunk(*h, data, dataLen);
        [[fallthrough]];
    case 24: case 33: case 34: case 35:
        return readingFrom(*h, opPhysical(*h, base, bias, data, dataLen, keyBuf, keyLen, keyNo, lk), dataLen);
    case 53: return opUpdateChunk(*h, data, dataLen, lk);
    case 27: return opUnlock(*h, data, dataLen, keyNo);
    case 29: return opSetOwner(*h, false, keyBuf, keyLen, keyNo, lk);
    case 30: return opSetOwner(*h, true, keyBuf, keyLen, keyNo, lk);
    case 31: return opCreateIndex(*h, data, dataLen, lk);
    case 36: case 37:
        return opExtended(*h, base == 36, data, dataLen, keyBuf, keyLen, keyNo);
    case 44: case 45:
        return opPercentage(*h, base == 45, data, dataLen, keyBuf, keyLen, keyNo);
    default:
        return stInvalidOp;  // extended status (65) and the rest
    }
}

}  // namespace

}  // namespace mke

extern "C" {

int16_t BTRCALL(int16_t op, void* pos, void* data, int32_t* dataLen, void* keyBuf, uint8_t keyLen,
                int8_t keyNo)
{
    return mke::dispatch(op, pos, data, dataLen, keyBuf, keyLen, keyNo, nullptr);
}

int16_t BTRCALLID(int16_t op, void* pos, void* data, int32_t* dataLen, void* keyBuf,
                  uint8_t keyLen, int8_t keyNo, void* clientId)
{
    return mke::dispatch(op, pos, data, dataLen, keyBuf, keyLen, keyNo, clientId);
}

void MkEngineInjectStatus(int16_t op, int16_t status, int32_t count)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    mke::g_fault.op = op;
    mke::g_fault.status = status;
    mke::g_fault.count = count;
}

uint64_t MkEngineCommitsResolved(void)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    return mke::resolvedCommits();
}

void MkEngineReadScope(int32_t enter)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    mke::Engine& e = mke::engine();
    if (enter) {
        ++e.readScopes;
        return;
    }
    if (e.readScopes > 0 && --e.readScopes > 0)
        return;
    // A call of another thread that waits with the engine's lock released holds no scope read.
    for (auto& cl : e.clients)
        for (auto& c : cl.second->conns)
            mke::endScopeRead(*c.second);
}

void MkEngineSetLockWait(int32_t milliseconds)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    mke::engine().lockWaitMs = milliseconds;
    mke::engine().writeWaitMs = milliseconds;
}

namespace {

void copyText(const std::string& text, char* out, int32_t len)
{
    if (!out || len <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(len - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

int32_t MkEngineFolderCopyOut(const char* dir, const char* target, char* names, int32_t namesLen, char* msg, int32_t msgLen)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    std::vector<std::string> copied;
    std::string text;
    const int rc = mke::copyOut(dir ? dir : "", target ? target : "", copied, text);
    std::string list;
    for (const std::string& n : copied)
        list += n + "\n";
    if (list.size() >= size_t(std::max(namesLen, 0)) && rc == 0) {
        copyText("the list of names does not fit", msg, msgLen);
        return 1;
    }
    copyText(list, names, namesLen);
    copyText(text, msg, msgLen);
    return rc;
}

int32_t MkEngineFolderToServer(const char* dir, const char* conninfo, const char* folder, char* msg, int32_t msgLen)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    std::string text;
    const int rc = mke::moveToServer(dir ? dir : "", conninfo ? conninfo : "", folder ? folder : "", text);
    copyText(text, msg, msgLen);
    return rc;
}

int32_t MkEngineFolderDrop(const char* dir, char* msg, int32_t msgLen)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    std::string text;
    const int rc = mke::dropFolder(dir ? dir : "", text);
    copyText(text, msg, msgLen);
    return rc;
}

int32_t MkEngineIsServerFile(const char* path) { return path && mke::isServerFile(path) ? 1 : 0; }

}  // extern "C"
