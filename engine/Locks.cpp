// Record and open-mode locks. Across processes they are fcntl ranges of one lock file per
// folder, which the kernel drops when the process dies; inside the process a table keeps
// which client holds what, because fcntl locks do not conflict within one process.

#include "engine/EngineState.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace mke {

namespace {

// Takes or drops one byte of the lock file. A negative descriptor, meaning no lock file, counts as
// success, so locking then rests on the in-process table alone. A call broken off by a signal is
// repeated; other errors return false.
bool setLock(int fd, short type, int64_t off, bool wait)
{
    if (fd < 0)
        return true;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool heldElsewhere(int fd, int64_t off)
{
    // F_GETLK reports only locks of other processes and rewrites fl with the one in the way, or
    // sets l_type to F_UNLCK when the byte could be taken. A failed query counts as not held.
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off;
    fl.l_len = 1;
    if (::fcntl(fd, F_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

// Byte 0 of a file's range is its open-mode lock; records start 16 bytes in, so record 5 is locked
// at lockBase + 21.
int64_t recordOffset(const SharedFile& f, int64_t recId) { return f.lockBase + 16 + recId; }

// Drops one entry of the handle. The cross-process lock stands for the whole process, so it goes
// only with the last entry on the record; releasing it earlier would expose records that other
// handles here still hold.
void removeEntry(SharedFile& f, int64_t recId, Handle* h, bool multiple)
{
    Engine& e = engine();
    auto it = e.locks.find({&f, recId});
    if (it == e.locks.end())
        return;
    auto& v = it->second;
    for (auto i = v.begin(); i != v.end(); ++i)
        if (i->handle == h && i->multiple == multiple) {
            v.erase(i);
            break;
        }
    if (v.empty()) {
        e.locks.erase(it);
        if (f.server)
            h->conn->store->recordLock(recId, false, nullptr);
        else
            setLock(f.lockDir ? f.lockDir->fd : -1, F_UNLCK, recordOffset(f, recId), false);
    }
}

const LockEntry* findEntry(SharedFile& f, int64_t recId, Handle* h, bool multiple)
{
    Engine& e = engine();
    auto it = e.locks.find({&f, recId});
    if (it == e.locks.end())
        return nullptr;
    for (const auto& x : it->second)
        if (x.handle == h && x.multiple == multiple)
            return &x;
    return nullptr;
}

// Two 32-bit words: the mark itself, then a counter that setCommitMark raises.
constexpr off_t kMarkBytes = 8;

void mapCommitMark(LockDir& d)
{
    struct stat st {};
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0)
        return;
    // Grown, never shrunk: another process may have set the mark already.
    if (st.st_size < kMarkBytes && ::ftruncate(d.fd, kMarkBytes) != 0)
        return;
    void* p = ::mmap(nullptr, size_t(kMarkBytes), PROT_READ | PROT_WRITE, MAP_SHARED, d.fd, 0);
    if (p != MAP_FAILED)
        d.mark = static_cast<uint32_t*>(p);
}

}  // namespace

// Gives each inode number a range of 2^36 bytes. The factor runs from 1 to 2^26 - 1, so the result
// stays positive in int64_t, and bytes below 2^36 remain free for the folder lock. Inode 7 gives 8
// << 36.
int64_t lockBaseFor(uint64_t ino) { return int64_t(((ino % ((1ull << 26) - 1)) + 1) << 36); }

LockDir* acquireLockDir(const std::string& dir)
{
    Engine& e = engine();
    struct stat st {};
    std::string key = dir;
    // Keyed by device and inode, so two spellings of one folder share a descriptor. Closing a
    // second descriptor of the same lock file would drop all fcntl locks the process has on it.
    if (::stat(dir.c_str(), &st) == 0)
        key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    auto& slot = e.lockDirs[key];
    if (!slot) {
        slot = std::make_unique<LockDir>();
        slot->path = dir + "/.mkengine.lck";
        slot->fd = ::open(slot->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        mapCommitMark(*slot);
    }
    ++slot->refs;
    return slot.get();
}

void releaseLockDir(LockDir* d)
{
    if (!d || --d->refs > 0)
        return;
    Engine& e = engine();
    for (auto it = e.lockDirs.begin(); it != e.lockDirs.end(); ++it)
        if (it->second.get() == d) {
            // Closing the descriptor drops every fcntl lock of the process on it; by now this
            // folder has no open file left in the process.
            unmapLockDir(*d);
            if (d->fd >= 0)
                ::close(d->fd);
            e.lockDirs.erase(it);
            return;
        }
}

bool tryOpenLock(SharedFile& f, int wanted)
{
    if (wanted == f.heldOpenLock)
        return true;
    // 0 is no lock, 1 shared, 2 exclusive. All use the same byte, so a change converts the lock;
    // if it is refused, heldOpenLock keeps its old value.
    const short type = wanted == 0 ? F_UNLCK : wanted == 1 ? F_RDLCK : F_WRLCK;
    if (!setLock(f.lockDir ? f.lockDir->fd : -1, type, f.lockBase, false))
        return false;
    f.heldOpenLock = wanted;
    return true;
}

bool lockedByOther(SharedFile& f, int64_t recId, Client* me)
{
    Engine& e = engine();
    auto it = e.locks.find({&f, recId});
    if (it != e.locks.end()) {
        for (const auto& x : it->second)
            if (x.client != me)
                return true;
        return false;  // this process holds the range, so no other process can
    }
    return heldElsewhere(f.lockDir ? f.lockDir->fd : -1, recordOffset(f, recId));
}

int16_t lockRecord(Handle& h, int64_t recId, bool multiple, bool wait, std::unique_lock<std::mutex>& lk)
{
    Engine& e = engine();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Looked up afresh on each turn, because the mutex was released during the sleep and the
        // table may have changed.
        SharedFile& f = *h.file;
        auto& v = e.locks[{&f, recId}];
        bool conflict = false;
        for (const auto& x : v)
            conflict = conflict || x.client != h.client;
        // Only the first holder in this process asks for the outer lock. It asks without waiting,
        // since a blocking call would keep the mutex from the clients that must release.
        if (!conflict && v.empty()) {
            // Across processes: the folder's lock file, or the server's lock of the session.
            bool got = true;
            if (f.server) {
                if (int16_t st = h.conn->store->recordLock(recId, true, &got)) {
                    e.locks.erase({&f, recId});
                    return st;
                }
            } else {
                got = setLock(f.lockDir ? f.lockDir->fd : -1, F_WRLCK, recordOffset(f, recId), false);
            }
            conflict = !got;
        }
        if (!conflict) {
            // Repeating a lock adds no second entry, and the existing one keeps the inTxn value it
            // was made with.
            const bool already = findEntry(f, recId, &h, multiple) != nullptr;
            if (!already)
                v.push_back(LockEntry{h.client, &h, multiple, h.client->inTxn});
            if (multiple) {
                if (!already)
                    h.multiLocks.push_back(recId);
            } else {
                // The old single lock goes only after the new one is held, so a refused request
                // leaves the handle's earlier lock in place.
                if (h.singleLock >= 0 && h.singleLock != recId)
                    removeEntry(f, h.singleLock, &h, false);
                h.singleLock = recId;
            }
            return stOk;
        }
        // The lookup above created an empty list. It must not stay, because lockedByOther takes a
        // present key to mean this process holds the range.
        if (v.empty())
            e.locks.erase({&f, recId});
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start).count();
        if (!wait)
            return stRecordLocked;
        // No cycle is searched for: a timeout counts as a deadlock when the client holds locks
        // others may be waiting on.
        if (waited >= e.lockWaitMs)
            return clientHoldsLocks(*h.client) ? stDeadlock : stRecordLocked;
        lk.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lk.lock();
    }
}

void unlockHandleSingle(Handle& h)
{
    if (h.singleLock >= 0)
        removeEntry(*h.file, h.singleLock, &h, false);
    h.singleLock = -1;
}

void unlockHandleRecord(Handle& h, int64_t recId)
{
    auto it = std::find(h.multiLocks.begin(), h.multiLocks.end(), recId);
    if (it != h.multiLocks.end()) {
        h.multiLocks.erase(it);
        removeEntry(*h.file, recId, &h, true);
    }
}

void unlockHandleMultiple(Handle& h)
{
    for (int64_t r : h.multiLocks)
        removeEntry(*h.file, r, &h, true);
    h.multiLocks.clear();
}

void unlockHandleAll(Handle& h)
{
    unlockHandleSingle(h);
    unlockHandleMultiple(h);
}

void unlockTxnLocks(Client& c)
{
    for (Handle* h : c.handles) {
        if (h->singleLock >= 0) {
            const LockEntry* x = findEntry(*h->file, h->singleLock, h, false);
            if (x && x->inTxn)
                unlockHandleSingle(*h);
        }
        // Runs backwards, so erasing an element does not shift those still to be visited. Locks
        // taken outside the transaction stay.
        for (size_t i = h->multiLocks.size(); i-- > 0;) {
            const int64_t r = h->multiLocks[i];
            const LockEntry* x = findEntry(*h->file, r, h, true);
            if (x && x->inTxn) {
                h->multiLocks.erase(h->multiLocks.begin() + long(i));
                removeEntry(*h->file, r, h, true);
            }
        }
    }
}

bool clientHoldsLocks(Client& c)
{
    for (Handle* h : c.handles)
        if (h->singleLock >= 0 || !h->multiLocks.empty())
            return true;
    return false;
}

// Byte 1 lies below every file's range, so the folder lock cannot meet a record or open-mode lock.
bool dirLock(LockDir& d, bool wait) { return setLock(d.fd, F_WRLCK, 1, wait); }

void dirUnlock(LockDir& d) { setLock(d.fd, F_UNLCK, 1, false); }


void setCommitMark(LockDir& d, bool on)
{
    if (!d.mark)
        return;
    // The counter moves before the mark is set, so whoever sees the new mark also sees the raised
    // counter. Clearing the mark leaves the counter alone.
    if (on)
        __atomic_add_fetch(d.mark + 1, 1u, __ATOMIC_SEQ_CST);
    __atomic_store_n(d.mark, on ? 1u : 0u, __ATOMIC_SEQ_CST);
}

void unmapLockDir(LockDir& d)
{
    if (d.mark)
        ::munmap(d.mark, size_t(kMarkBytes));
    d.mark = nullptr;
}

}  // namespace mke
