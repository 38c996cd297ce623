// The engine's SQLite files go through a thin layer over the system's file layer that gathers
// the log frames a transaction appends to a file's write-ahead log into one write. SQLite writes
// each frame as two writes (its 24-byte header, then the page), and a posted voucher appends
// dozens of frames to each of its files: the kernel's per-write work was most of a posting's time.
//
// The gathered bytes reach the log before anyone can rely on them: before the log is synced, read,
// truncated, sized or closed, and before any lock or barrier of the shared log index, which is
// where SQLite publishes a commit to other connections (the index header is written on both sides
// of a barrier, and readers take a header only when both copies agree) and where a writer gives up
// the write lock (a rolled-back transaction's frames then go out before another writer takes the
// lock, as SQLite wrote them unbuffered before, beyond the log's end where nobody reads them).

#include "engine/EngineState.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace mke {

namespace {

constexpr sqlite3_int64 kMaxGather = 4 << 20;  // larger transactions write in parts
// The system's file layer writes at most 128 KB minus one byte per call (it masks the length).
constexpr size_t kMaxWrite = 120 << 10;

struct GatherFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
    bool commitFrame;  // the header of a commit's last frame came: its page ends the commit
    int err;           // a failed write of a flush that had nobody to tell: the file's next call answers it
    // Bytes written but not yet passed on: one contiguous range of the log.
    sqlite3_int64 start;
    std::vector<unsigned char>* buf;
};

std::mutex g_mutex;                        // the gathered ranges and the list of files holding one
std::vector<GatherFile*> g_pending;
std::atomic<int> g_pendingCount {0};
sqlite3_vfs* g_real = nullptr;

int flushLocked(GatherFile* f)
{
    if (!f->buf || f->buf->empty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (size_t at = 0; at < f->buf->size() && rc == SQLITE_OK; at += kMaxWrite)
        rc = f->real->pMethods->xWrite(f->real, f->buf->data() + at, int(std::min(kMaxWrite, f->buf->size() - at)),
                                       f->start + sqlite3_int64(at));
    f->buf->clear();
    g_pending.erase(std::remove(g_pending.begin(), g_pending.end(), f), g_pending.end());
    g_pendingCount.store(int(g_pending.size()), std::memory_order_relaxed);
    return rc;
}

// Passes on the file's gathered bytes, or answers the failure of an earlier flush.
int flushKept(GatherFile* f)
{
    if (const int rc = f->err) {
        f->err = SQLITE_OK;
        return rc;
    }
    return flushLocked(f);
}

int flushFile(GatherFile* f)
{
    if (!f->wal)
        return SQLITE_OK;
    std::lock_guard<std::mutex> g(g_mutex);
    return flushKept(f);
}

// Every gathered range of the process. A failed write is kept on its file and answers that
// file's next call, so SQLite never reads back or builds on frames that did not reach the log.
void flushAll()
{
    if (g_pendingCount.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    while (!g_pending.empty()) {
        GatherFile* f = g_pending.back();
        if (const int rc = flushLocked(f))
            f->err = rc;
    }
}


GatherFile* gf(sqlite3_file* p) { return reinterpret_cast<GatherFile*>(p); }
sqlite3_file* real(sqlite3_file* p) { return gf(p)->real; }

int xClose(sqlite3_file* p)
{
    GatherFile* f = gf(p);
    int rc = flushFile(f);
    const int rc2 = f->real->pMethods->xClose(f->real);
    delete f->buf;
    f->buf = nullptr;
    return rc != SQLITE_OK ? rc : rc2;
}

int xRead(sqlite3_file* p, void* out, int amt, sqlite3_int64 off)
{
    GatherFile* f = gf(p);
    if (f->wal) {
        std::lock_guard<std::mutex> g(g_mutex);
        if (f->err || (!f->buf->empty() && off < f->start + sqlite3_int64(f->buf->size()) && off + amt > f->start))
            if (int rc = flushKept(f))
                return rc;
    }
    return f->real->pMethods->xRead(f->real, out, amt, off);
}

int xWrite(sqlite3_file* p, const void* in, int amt, sqlite3_int64 off)
{
    GatherFile* f = gf(p);
    if (!f->wal)
        return f->real->pMethods->xWrite(f->real, in, amt, off);
    std::lock_guard<std::mutex> g(g_mutex);
    std::vector<unsigned char>& b = *f->buf;
    if (f->err || (!b.empty() && (off != f->start + sqlite3_int64(b.size()) || sqlite3_int64(b.size()) + amt > kMaxGather)))
        if (int rc = flushKept(f))
            return rc;
    if (b.empty()) {
        f->start = off;
        g_pending.push_back(f);
        g_pendingCount.store(int(g_pending.size()), std::memory_order_relaxed);
    }
    const unsigned char* c = static_cast<const unsigned char*>(in);
    b.insert(b.end(), c, c + amt);
    // A frame is its 24-byte header, then its page; a commit's last frame names the database's
    // size in bytes 4 to 7 of its header. The commit's writes go out with it, so that a failed
    // write fails the commit (without a sync nothing else would report it).
    if (f->commitFrame) {
        f->commitFrame = false;
        return flushLocked(f);
    }
    f->commitFrame = amt == 24 && (c[4] | c[5] | c[6] | c[7]) != 0;
    return SQLITE_OK;
}

int xTruncate(sqlite3_file* p, sqlite3_int64 size)
{
    if (int rc = flushFile(gf(p)))
        return rc;
    return real(p)->pMethods->xTruncate(real(p), size);
}

int xSync(sqlite3_file* p, int flags)
{
    if (int rc = flushFile(gf(p)))
        return rc;
    return real(p)->pMethods->xSync(real(p), flags);
}

int xFileSize(sqlite3_file* p, sqlite3_int64* size)
{
    if (int rc = flushFile(gf(p)))
        return rc;
    return real(p)->pMethods->xFileSize(real(p), size);
}

int xLock(sqlite3_file* p, int l) { return real(p)->pMethods->xLock(real(p), l); }
int xUnlock(sqlite3_file* p, int l) { return real(p)->pMethods->xUnlock(real(p), l); }
int xCheckReservedLock(sqlite3_file* p, int* out) { return real(p)->pMethods->xCheckReservedLock(real(p), out); }

int xFileControl(sqlite3_file* p, int op, void* arg)
{
    if (int rc = flushFile(gf(p)))
        return rc;
    return real(p)->pMethods->xFileControl(real(p), op, arg);
}

int xSectorSize(sqlite3_file* p) { return real(p)->pMethods->xSectorSize(real(p)); }
int xDeviceCharacteristics(sqlite3_file* p) { return real(p)->pMethods->xDeviceCharacteristics(real(p)); }

int xShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out)
{
    return real(p)->pMethods->xShmMap(real(p), region, size, extend, out);
}

int xShmLock(sqlite3_file* p, int offset, int n, int flags)
{
    flushAll();
    return real(p)->pMethods->xShmLock(real(p), offset, n, flags);
}

void xShmBarrier(sqlite3_file* p)
{
    flushAll();
    real(p)->pMethods->xShmBarrier(real(p));
}

int xShmUnmap(sqlite3_file* p, int del) { return real(p)->pMethods->xShmUnmap(real(p), del); }

int xFetch(sqlite3_file* p, sqlite3_int64 off, int amt, void** out)
{
    if (int rc = flushFile(gf(p)))
        return rc;
    return real(p)->pMethods->xFetch(real(p), off, amt, out);
}

int xUnfetch(sqlite3_file* p, sqlite3_int64 off, void* ptr) { return real(p)->pMethods->xUnfetch(real(p), off, ptr); }

const sqlite3_io_methods g_methods = {
    3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
    xFetch, xUnfetch,
};

constexpr size_t kRealOffset = (sizeof(GatherFile) + 15) & ~size_t(15);

int vOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* p, int flags, int* outFlags)
{
    GatherFile* f = gf(p);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(p) + kRealOffset);
    f->real->pMethods = nullptr;
    f->wal = (flags & SQLITE_OPEN_WAL) != 0;
    f->commitFrame = false;
    f->err = SQLITE_OK;
    f->start = 0;
    f->buf = nullptr;
    (void)vfs;
    const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        p->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    if (f->wal)
        f->buf = new (std::nothrow) std::vector<unsigned char>();
    if (f->wal && !f->buf) {
        f->real->pMethods->xClose(f->real);
        p->pMethods = nullptr;
        return SQLITE_NOMEM;
    }
    p->pMethods = &g_methods;
    return SQLITE_OK;
}

int vDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
void* vDlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void vDlError(sqlite3_vfs*, int n, char* msg) { g_real->xDlError(g_real, n, msg); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int vSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

sqlite3_vfs g_vfs;

// A child inherits its parent's gathered bytes with the parent's connections, which it abandons:
// they are the parent's to write.
void dropInherited()
{
    for (GatherFile* f : g_pending)
        if (f->buf)
            f->buf->clear();
    g_pending.clear();
    g_pendingCount.store(0, std::memory_order_relaxed);
}

void atforkPrepare() { g_mutex.lock(); }
void atforkParent() { g_mutex.unlock(); }
void atforkChild()
{
    g_mutex.unlock();
    dropInherited();
}

}  // namespace

const char* gatheringVfs()
{
    static const char* const name = [] () -> const char* {
        g_real = sqlite3_vfs_find(nullptr);
        if (!g_real || g_real->iVersion < 2)
            return nullptr;
        std::memset(&g_vfs, 0, sizeof g_vfs);
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = int(kRealOffset) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "mkengine-gather";
        g_vfs.xOpen = vOpen;
        g_vfs.xDelete = vDelete;
        g_vfs.xAccess = vAccess;
        g_vfs.xFullPathname = vFullPathname;
        g_vfs.xDlOpen = vDlOpen;
        g_vfs.xDlError = vDlError;
        g_vfs.xDlSym = vDlSym;
        g_vfs.xDlClose = vDlClose;
        g_vfs.xRandomness = vRandomness;
        g_vfs.xSleep = vSleep;
        g_vfs.xCurrentTime = vCurrentTime;
        g_vfs.xGetLastError = vGetLastError;
        g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
        if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK)
            return nullptr;
        pthread_atfork(atforkPrepare, atforkParent, atforkChild);
        return g_vfs.zName;
    }();
    return name;
}

}  // namespace mke
