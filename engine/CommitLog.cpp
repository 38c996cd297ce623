// Commit of a transaction over several files. SQLite commits one file atomically; for more
// than one the final state of every record the transaction wrote is first written to a
// commit log in each folder involved and synced, then the files commit one by one, then the
// log is ended. A log left behind by a killed process is replayed before the next open or write
// in the folder: every file gets the logged records again, which leaves a file that had committed
// as it was (nobody writes a file of the folder while a log is there), so the commit writes no
// mark of its own into the files. A replay stamps each file it completed, so a replay that is
// itself interrupted skips those the next time.

#include "engine/EngineState.h"
#include "engine/mkengine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace mke {

void syncDir(const std::string& dir)
{
    if (!syncWanted())
        return;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeFileSynced(const std::string& path, const std::string& data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        done += size_t(w);
    }
    const bool ok = !syncWanted() || ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

const char kLogMagic[8] = {'M', 'K', 'C', 'L', 'O', 'G', '0', '1'};

std::string g_crashPoint;
int g_crashHit = 0;
int g_crashCount = 0;
bool g_crashEnvRead = false;

std::string logPath(const std::string& dir) { return dir + "/.mkengine.clog"; }

uint64_t fnv(const uint8_t* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

void put32(std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void put64(std::string& b, uint64_t v) { b.append(reinterpret_cast<const char*>(&v), 8); }

struct Reader {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool ok = true;
    bool take(void* out, size_t len)
    {
        if (!ok || at + len > n)
            return ok = false;
        std::memcpy(out, p + at, len);
        at += len;
        return true;
    }
    uint32_t u32() { uint32_t v = 0; take(&v, 4); return v; }
    uint64_t u64() { uint64_t v = 0; take(&v, 8); return v; }
    std::string bytes(size_t len)
    {
        if (!ok || at + len > n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p + at), len);
        at += len;
        return s;
    }
};

struct LoggedRecord {
    uint32_t id;
    bool present;
    int64_t ver;
    int64_t writer;
    std::string seqs;
    std::string data;
};

struct LoggedFile {
    std::string path;
    std::vector<LoggedRecord> records;
};

// Applies the logged records of one file unless the file already carries the stamp.
int16_t applyFile(const LoggedFile& lf, uint64_t stamp)
{
    sqlite3* db = nullptr;
    struct stat st {};
    if (::stat(lf.path.c_str(), &st) != 0)
        return stOk;  // the file is gone; nothing to complete
    if (int16_t r = openDb(lf.path, false, &db))
        return r;
    sqlite3_busy_timeout(db, engine().writeWaitMs);
    int16_t r = execSql(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* g = nullptr;
    int64_t have = 0;
    if (!r && sqlite3_prepare_v2(db, "SELECT v FROM meta WHERE k='txn'", -1, &g, nullptr) == SQLITE_OK) {
        if (sqlite3_step(g) == SQLITE_ROW)
            have = sqlite3_column_int64(g, 0);
        sqlite3_finalize(g);
    }
    if (!r && uint64_t(have) == stamp) {
        execSql(db, "ROLLBACK");
        sqlite3_close_v2(db);
        return stOk;
    }
    FileDef def;
    if (!r)
        r = loadDef(db, def, nullptr);
    std::vector<sqlite3_stmt*> dels(def.keys.size(), nullptr), ins(def.keys.size(), nullptr);
    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* recDel = nullptr;
    sqlite3_stmt* recIns = nullptr;
    for (size_t i = 0; i < def.keys.size() && !r; ++i) {
        const std::string t = keyTable(def.keys[i].no);
        if (sqlite3_prepare_v2(db, ("DELETE FROM " + t + " WHERE kb=?1 AND seq=?2 AND id=?3").c_str(), -1, &dels[i], nullptr) ||
            sqlite3_prepare_v2(db, ("INSERT INTO " + t + "(kb,seq,id) VALUES(?1,?2,?3)").c_str(), -1, &ins[i], nullptr))
            r = stIoError;
    }
    if (!r && (sqlite3_prepare_v2(db, "SELECT data,seqs FROM rec WHERE id=?1", -1, &sel, nullptr) ||
               sqlite3_prepare_v2(db, "DELETE FROM rec WHERE id=?1", -1, &recDel, nullptr) ||
               sqlite3_prepare_v2(db, "INSERT INTO rec(id,ver,seqs,data,wr) VALUES(?1,?2,?3,?4,?5)", -1, &recIns, nullptr)))
        r = stIoError;
    std::vector<std::array<uint8_t, kMaxKey>> keys;
    std::vector<uint8_t> indexed;
    std::vector<int64_t> seqs;
    std::vector<uint8_t> full;
    // The rows go in in the short form, which the lost commit may not have marked the file for.
    if (!r)
        r = execSql(db, ("INSERT OR REPLACE INTO meta(k,v) VALUES('magic','" + std::string(kMagicShort) + "')").c_str());
    // First every logged position is cleared, then the logged states go in: a transaction may
    // have passed keys and duplicate sequences from one record to another in any order.
    for (const LoggedRecord& lr : lf.records) {
        if (r)
            break;
        sqlite3_bind_int64(sel, 1, lr.id);
        const uint8_t* rec = nullptr;
        int n = 0;
        if (sqlite3_step(sel) == SQLITE_ROW)
            rec = storedRecord(sqlite3_column_value(sel, 0), full, &n);
        if (rec && n >= def.recLen) {
            computeKeys(def, rec, keys, indexed);
            unpackSeqs(def, sqlite3_column_blob(sel, 1), sqlite3_column_bytes(sel, 1), seqs);
            for (size_t i = 0; i < def.keys.size() && !r; ++i)
                if (indexed[i]) {
                    sqlite3_bind_blob(dels[i], 1, keys[i].data(), def.keys[i].size, SQLITE_STATIC);
                    sqlite3_bind_int64(dels[i], 2, seqs[i]);
                    sqlite3_bind_int64(dels[i], 3, lr.id);
                    if (sqlite3_step(dels[i]) != SQLITE_DONE)
                        r = stIoError;
                    sqlite3_reset(dels[i]);
                }
        }
        sqlite3_reset(sel);
        sqlite3_bind_int64(recDel, 1, lr.id);
        if (sqlite3_step(recDel) != SQLITE_DONE)
            r = stIoError;
        sqlite3_reset(recDel);
    }
    for (const LoggedRecord& lr : lf.records) {
        if (r)
            break;
        if (!lr.present)
            continue;
        // The log holds whole records; they go in in the stored form.
        if (lr.data.size() < def.recLen) {
            r = stIoError;
            break;
        }
        const uint8_t* rec = reinterpret_cast<const uint8_t*>(lr.data.data());
        sqlite3_bind_int64(recIns, 1, lr.id);
        sqlite3_bind_int64(recIns, 2, lr.ver);
        sqlite3_bind_blob(recIns, 3, lr.seqs.data(), int(lr.seqs.size()), SQLITE_STATIC);
        bindRecord(recIns, 4, rec, int(lr.data.size()), full);
        sqlite3_bind_int64(recIns, 5, lr.writer);
        if (sqlite3_step(recIns) != SQLITE_DONE)
            r = stIoError;
        sqlite3_reset(recIns);
        computeKeys(def, rec, keys, indexed);
        unpackSeqs(def, lr.seqs.data(), int(lr.seqs.size()), seqs);
        for (size_t i = 0; i < def.keys.size() && !r; ++i)
            if (indexed[i]) {
                sqlite3_bind_blob(ins[i], 1, keys[i].data(), def.keys[i].size, SQLITE_STATIC);
                sqlite3_bind_int64(ins[i], 2, seqs[i]);
                sqlite3_bind_int64(ins[i], 3, lr.id);
                if (sqlite3_step(ins[i]) != SQLITE_DONE)
                    r = stIoError;
                sqlite3_reset(ins[i]);
            }
    }
    for (auto* s : dels)
        sqlite3_finalize(s);
    for (auto* s : ins)
        sqlite3_finalize(s);
    sqlite3_finalize(sel);
    sqlite3_finalize(recDel);
    sqlite3_finalize(recIns);
    if (!r) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(k,v) VALUES('txn',?1)", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(s, 1, int64_t(stamp));
            if (sqlite3_step(s) != SQLITE_DONE)
                r = stIoError;
        } else {
            r = stIoError;
        }
        sqlite3_finalize(s);
    }
    if (!r)
        r = execSql(db, "COMMIT");
    if (r)
        execSql(db, "ROLLBACK");
    sqlite3_close_v2(db);
    return r;
}

}  // namespace

void crashPoint(const char* name)
{
    if (!g_crashEnvRead) {
        g_crashEnvRead = true;
        if (const char* env = std::getenv("MKENGINE_CRASH_POINT")) {
            std::string v = env;
            const size_t colon = v.find(':');
            g_crashPoint = v.substr(0, colon);
            g_crashHit = colon == std::string::npos ? 1 : std::atoi(v.c_str() + colon + 1);
            g_crashCount = 0;
        }
    }
    if (g_crashPoint.empty() || g_crashPoint != name)
        return;
    ++g_crashCount;
    if (g_crashCount == g_crashHit)
        ::kill(::getpid(), SIGKILL);
    else if (g_crashCount == -g_crashHit)
        ::kill(::getpid(), SIGSTOP);  // a test holds the process here and continues it
}

// The log file stays once made and is written in place: making and removing a file per commit,
// or truncating one, cost more than the commit's own writes. A file that does not begin with
// the log's magic holds no log.
bool logExists(const std::string& dir)
{
    const int fd = ::open(logPath(dir).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[8] = {};
    const bool found = ::pread(fd, magic, sizeof magic, 0) == ssize_t(sizeof magic) &&
                       std::memcmp(magic, kLogMagic, 8) == 0;
    ::close(fd);
    return found;
}

namespace {

bool writeAll(int fd, const char* p, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
        at += w;
    }
    return true;
}

// Writes the log over the folder's log file and syncs it; the file ends where the log does.
// `created`: the file is new, so the folder must be synced for it to last. The file stays open
// in `fd` for the end of the same commit (the folder's commit lock is held until then).
bool writeLog(const std::string& dir, const std::string& log, bool& created, int& fd)
{
    fd = ::open(logPath(dir).c_str(), O_WRONLY | O_CLOEXEC);
    created = fd < 0 && errno == ENOENT;
    if (created)
        fd = ::open(logPath(dir).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat st {};
    return writeAll(fd, log.data(), log.size(), 0) && ::fstat(fd, &st) == 0 &&
           (st.st_size <= off_t(log.size()) || ::ftruncate(fd, off_t(log.size())) == 0) &&
           (!syncWanted() || ::fsync(fd) == 0);
}

// Ends the folder's log by overwriting its magic, durably: a log that came back after a power
// loss would be replayed over later commits. Where that fails the file goes. Takes `fd`, the
// log file as writeLog left it open.
void clearLog(const std::string& dir, int fd)
{
    static const char none[8] = {};
    const bool ok = fd >= 0 && writeAll(fd, none, sizeof none, 0) && (!syncWanted() || ::fsync(fd) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        ::unlink(logPath(dir).c_str());
        syncDir(dir);
    }
}

// A folder's log as read from its file. `present`: the file begins with the log's magic;
// `valid`: the whole log is there (checksum). A log is known by its stamp and checksum.
struct FolderLog {
    bool present = false;
    bool valid = false;
    uint64_t stamp = 0;
    uint64_t sum = 0;
    std::vector<LoggedFile> files;
    std::set<std::string> dirs;  // every folder the commit wrote its log into

    bool sameAs(const FolderLog& o) const { return present == o.present && valid == o.valid && stamp == o.stamp && sum == o.sum; }
};

FolderLog readLog(const std::string& dir)
{
    FolderLog log;
    std::string content;
    const int fd = ::open(logPath(dir).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return log;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        content.append(buf, size_t(n));
    ::close(fd);
    // An ended log (or a file left empty): nothing to complete.
    if (content.size() < 8 || std::memcmp(content.data(), kLogMagic, 8) != 0)
        return log;
    log.present = true;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(content.data());
    if (content.size() < 28)
        return log;
    std::memcpy(&log.sum, p + content.size() - 8, 8);
    std::memcpy(&log.stamp, p + 8, 8);
    if (log.sum != fnv(p, content.size() - 8))
        return log;
    Reader r{p, content.size() - 8};
    r.at = 16;
    const uint32_t nf = r.u32();
    for (uint32_t i = 0; i < nf && r.ok; ++i) {
        LoggedFile lf;
        lf.path = r.bytes(r.u32());
        const uint32_t nr = r.u32();
        for (uint32_t j = 0; j < nr && r.ok; ++j) {
            LoggedRecord lr{};
            lr.id = r.u32();
            uint8_t present = 0;
            r.take(&present, 1);
            lr.present = present;
            if (present) {
                lr.ver = int64_t(r.u64());
                lr.writer = int64_t(r.u64());
                lr.seqs = r.bytes(r.u32());
                lr.data = r.bytes(r.u32());
            }
            lf.records.push_back(std::move(lr));
        }
        log.dirs.insert(lf.path.substr(0, lf.path.rfind('/')));
        log.files.push_back(std::move(lf));
    }
    log.valid = r.ok;
    if (!log.valid)
        log.dirs.clear();
    log.dirs.insert(dir);
    return log;
}

// Commit locks of several folders, always taken in path order (the order of the set), the
// order a commit takes its own folders in, so two processes never wait for each other.
struct FolderLocks {
    std::map<std::string, LockDir*> held;

    bool holds(const std::set<std::string>& dirs) const
    {
        return std::all_of(dirs.begin(), dirs.end(), [&](const std::string& x) { return held.count(x) != 0; });
    }
    // Takes the locks of `dirs` it does not hold yet; waits for living committers.
    bool take(const std::set<std::string>& dirs)
    {
        for (const std::string& x : dirs) {
            if (held.count(x))
                continue;
            LockDir* d = acquireLockDir(x);
            if (!dirLock(*d, true)) {
                releaseLockDir(d);
                return false;
            }
            held[x] = d;
        }
        return true;
    }
    void release()
    {
        for (auto& [dir, d] : held) {
            dirUnlock(*d);
            releaseLockDir(d);
        }
        held.clear();
    }
};

// Completes the transaction of `log`, read from the folder's log file, or drops an incomplete
// log. The caller holds the commit lock of every folder the log names, so no living process is
// inside a commit there; the log of another folder goes only while it is still this one.
int16_t recoverLocked(const std::string& dir, LockDir& d, const FolderLog& log)
{
    if (!log.present) {
        setCommitMark(d, false);
        return stOk;
    }
    int16_t result = stOk;
    // An incomplete log means that no file had committed yet: it is simply dropped.
    if (log.valid) {
        for (const LoggedFile& lf : log.files) {
            if (int16_t r = applyFile(lf, log.stamp))
                result = r;
            if (&lf == &log.files.front())
                crashPoint("recover.partial");
        }
        ++engine().gen;  // files changed behind this process's connections
        if (!result)
            crashPoint("recover.applied");
    }
    if (result)
        return result;
    // Marks of the other folders stay: the first reader there finds no log and clears
    // its folder's mark under that folder's lock.
    for (const std::string& other : log.dirs)
        if (other == dir || readLog(other).sameAs(log)) {
            ::unlink(logPath(other).c_str());
            syncDir(other);
        }
    setCommitMark(d, false);
    return result;
}

// Completes the folder's log holding `d`'s lock already where the log names no other folder;
// otherwise lets it go, takes the locks of every folder the log names in path order and reads
// the log again (another process may have completed it meanwhile).
int16_t recoverFolder(const std::string& dir, LockDir& d)
{
    if (!dirLock(d, true))
        return stIoError;
    FolderLog log = readLog(dir);
    if (log.dirs.size() <= 1) {
        const int16_t r = recoverLocked(dir, d, log);
        dirUnlock(d);
        return r;
    }
    dirUnlock(d);
    FolderLocks locks;
    for (;;) {
        if (!locks.take(log.dirs)) {
            locks.release();
            return stIoError;
        }
        FolderLog again = readLog(dir);
        if (locks.holds(again.dirs)) {
            const int16_t r = recoverLocked(dir, d, again);
            locks.release();
            return r;
        }
        locks.release();
        log = std::move(again);
    }
}

}  // namespace

int16_t recoverIfNeeded(const std::string& dir)
{
    if (!logExists(dir))
        return stOk;
    LockDir* d = acquireLockDir(dir);
    // Waits while a living process still commits; a dead one's lock is gone.
    const int16_t result = recoverFolder(dir, *d);
    releaseLockDir(d);
    return result;
}

int16_t settleCommits(SharedFile& f)
{
    LockDir* d = f.lockDir;
    if (d && !commitMarked(*d))
        return stOk;
    if (!d || !d->mark)
        return recoverIfNeeded(f.dir);
    return recoverFolder(f.dir, *d);
}

namespace {

// Without a log behind them: each file commits on its own (a server part committed already).
int16_t commitEach(Client& cl)
{
    int16_t st = stOk;
    for (Conn* c : cl.txnConns)
        if (int16_t r = execSql(c->db, "COMMIT")) {
            execSql(c->db, "ROLLBACK");
            st = r;
        }
    return st;
}

}  // namespace

int16_t commitMany(Client& cl, bool mustCommit)
{
    Engine& e = engine();
    const uint64_t stamp = (e.random() & 0x7FFFFFFFFFFFFFFFull) | 1;
    std::string log(kLogMagic, 8);
    put64(log, stamp);
    put32(log, uint32_t(cl.txnConns.size()));
    int16_t st = stOk;
    std::vector<uint8_t> whole;
    std::set<std::string> dirs;
    for (Conn* c : cl.txnConns) {
        dirs.insert(c->file->dir);
        put32(log, uint32_t(c->file->path.size()));
        log += c->file->path;
        std::vector<uint32_t> ids = c->touched;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        put32(log, uint32_t(ids.size()));
        sqlite3_stmt* s = c->stmt(sRecById);
        if (!s)
            return stIoError;
        for (uint32_t id : ids) {
            put32(log, id);
            sqlite3_bind_int64(s, 1, id);
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                log += char(1);
                put64(log, uint64_t(sqlite3_column_int64(s, 1)));
                put64(log, uint64_t(sqlite3_column_int64(s, 4)));
                const int sl = sqlite3_column_bytes(s, 3);
                put32(log, uint32_t(sl));
                if (sl > 0)
                    log.append(static_cast<const char*>(sqlite3_column_blob(s, 3)), size_t(sl));
                // Whole records: the replay stores them again in its own form.
                int dl = 0;
                const uint8_t* d = storedRecord(sqlite3_column_value(s, 2), whole, &dl);
                put32(log, uint32_t(dl));
                if (dl > 0)
                    log.append(reinterpret_cast<const char*>(d), size_t(dl));
            } else {
                log += char(0);
                if (rc != SQLITE_DONE)
                    st = sqliteStatus(rc);
            }
            sqlite3_reset(s);
        }
    }
    if (st) {
        if (mustCommit)
            return commitEach(cl);
        for (Conn* c : cl.txnConns)
            execSql(c->db, "ROLLBACK");
        return st;
    }
    put64(log, fnv(reinterpret_cast<const uint8_t*>(log.data()), log.size()));

    auto giveUp = [&](int16_t status) {
        if (mustCommit)
            return commitEach(cl);
        for (Conn* c : cl.txnConns)
            execSql(c->db, "ROLLBACK");
        return status;
    };
    // A log a dead process left here is completed before this one takes its place; then
    // readers in these folders are told to wait for this commit. A log stands only where the
    // folder's mark is set (or cannot be read). Completing it needs the locks of every folder
    // it names: one outside this commit means letting all go and taking them again in order.
    FolderLocks locks;
    std::set<std::string> lockSet = dirs;
    for (bool again = true; again;) {
        again = false;
        if (!locks.take(lockSet)) {
            locks.release();
            return giveUp(stIoError);
        }
        for (const std::string& dir : dirs) {
            LockDir& d = *locks.held[dir];
            if (!commitMarked(d) || !logExists(dir))
                continue;
            const FolderLog dead = readLog(dir);
            if (!locks.holds(dead.dirs)) {
                locks.release();
                lockSet.insert(dead.dirs.begin(), dead.dirs.end());
                again = true;
                break;
            }
            if (recoverLocked(dir, d, dead)) {
                locks.release();  // the marks stay with the log
                return giveUp(stIoError);
            }
        }
    }
    std::vector<LockDir*> locked;
    for (const std::string& dir : dirs) {
        locked.push_back(locks.held[dir]);
        locks.held.erase(dir);
    }
    locks.release();  // folders of a completed log outside this commit
    auto unlockAll = [&]() {
        for (LockDir* d : locked) {
            setCommitMark(*d, false);
            dirUnlock(*d);
            releaseLockDir(d);
        }
    };
    auto keepMarksAndUnlock = [&]() {
        for (LockDir* d : locked) {
            dirUnlock(*d);
            releaseLockDir(d);
        }
    };
    size_t at = 0;
    for (LockDir* d : locked)
        setCommitMark(*d, true);
    std::vector<std::string> madeIn;  // folders whose log file is new
    std::vector<int> logFds;          // each folder's log file, open until its log is ended
    auto closeLogs = [&]() {
        for (int fd : logFds)
            if (fd >= 0)
                ::close(fd);
        logFds.clear();
    };
    for (const std::string& dir : dirs) {
        bool created = false;
        int fd = -1;
        const bool written = writeLog(dir, log, created, fd);
        logFds.push_back(fd);
        if (written) {
            if (created)
                madeIn.push_back(dir);
            continue;
        }
        closeLogs();
        for (const std::string& other : dirs)
            ::unlink(logPath(other).c_str());
        if (mustCommit) {
            const int16_t r = commitEach(cl);
            unlockAll();
            return r;
        }
        for (Conn* c : cl.txnConns)
            execSql(c->db, "ROLLBACK");
        unlockAll();
        return stIoError;
    }
    for (const std::string& dir : madeIn)
        syncDir(dir);
    crashPoint("commit.logged");
    bool failed = false;
    bool first = true;
    for (Conn* c : cl.txnConns) {
        if (execSql(c->db, "COMMIT")) {
            execSql(c->db, "ROLLBACK");
            failed = true;
        }
        if (first)
            crashPoint("commit.partial");
        first = false;
    }
    crashPoint("commit.committed");
    if (failed) {
        closeLogs();
        // Some files committed: the log completes the others, now or at the next open or read.
        int16_t r = stOk;
        at = 0;
        for (const std::string& dir : dirs)
            if (LockDir& d = *locked[at++]; recoverLocked(dir, d, readLog(dir)))
                r = stIoError;
        // Unless completed, the log is left for a later recovery and the marks stay with it.
        if (r)
            keepMarksAndUnlock();
        else
            unlockAll();
        return r;
    }
    at = 0;
    for (const std::string& dir : dirs)
        clearLog(dir, logFds[at++]);
    unlockAll();
    return stOk;
}

}  // namespace mke

extern "C" void MkEngineSetCrashPoint(const char* name, int32_t hit)
{
    std::lock_guard<std::mutex> lk(mke::engine().mu);
    mke::g_crashEnvRead = true;
    mke::g_crashPoint = name ? name : "";
    mke::g_crashHit = hit;
    mke::g_crashCount = 0;
}
