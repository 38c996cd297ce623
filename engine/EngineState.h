#pragma once
// Process-wide state of the engine: shared files, connections per client, handles (position
// blocks) with their cursors, and clients with their transactions. Guarded by one mutex.

#include "engine/KeyCodec.h"
#include "engine/RecordForm.h"
#include "engine/Storage.h"

#include <sqlite3.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace mke {

struct Client;
struct Conn;
struct Session;
struct SessionDeleter {
    void operator()(Session* s) const;
};
struct Handle;
struct LockDir;

// One engine file as this process knows it (one per device and inode).
struct SharedFile {
    std::string path;          // absolute path
    std::string dir;           // its folder
    uint64_t dev = 0, ino = 0;
    FileDef def;
    int64_t defVersion = 0;
    int handles = 0;           // open handles in this process
    int exclusiveHandles = 0;
    Client* exclusiveClient = nullptr;
    Conn* writer = nullptr;    // connection holding this file's write transaction
    LockDir* lockDir = nullptr;
    int64_t lockBase = 0;      // this file's range in the folder's lock file
    int heldOpenLock = 0;      // 0 none, 1 shared, 2 exclusive (process-level fcntl lock)
    int conns = 0;             // connections of this process on the file
    uint64_t writeGen = 0;     // counts writes in this process; kept counts compare it
    bool server = false;       // kept in the folder's server database (ServerStore.cpp)
    uint64_t token = 0;        // server mode: the key and inode of the file's placeholder
    uint64_t placeholderIno = 0;
};

enum StmtId {
    sRecById, sRecStepFirst, sRecStepLast, sRecStepNext, sRecStepPrev, sRecInsert, sRecUpdate,
    sRecDelete, sRecCount, sRecOffset, sRecCountBefore, sMetaGet, sMetaSet, sBegin, sCommit,
    sRollback, sRecMaxField, sDataVersion, sBeginRead, sStmtCount
};
enum KeyStmtId {
    kEq, kGt, kGe, kLt, kFirst, kLast, kNext, kPrev, kIns, kDel, kMaxSeq, kCount,
    kCountBefore, kOffset, kDistinct, kFrom, kTo, kScanFrom, kScanAfter, kScanTo, kScanBefore,
    kScanPastUp, kScanPastDown,
    // The same scans with each row's position and bytes only (Store::scanData).
    kScanFromData, kScanAfterData, kScanToData, kScanBeforeData, kScanPastUpData, kScanPastDownData,
    // The keys past a value of a unique key, without the sequence (always 0 there).
    kScanPastUpUnique, kScanPastDownUnique,
    kKeyStmtCount
};

// One SQLite connection of one client on one file; the client's handles on the file share it.
struct Conn {
    std::unique_ptr<Store> store;  // where the reads and writes go
    sqlite3* db = nullptr;         // local mode only
    Session* session = nullptr;    // server mode only
    SharedFile* file = nullptr;
    Client* client = nullptr;
    int refs = 0;              // handles using it
    bool inWrite = false;      // a write transaction is open on it
    bool clientTxn = false;    // ... and it belongs to the client's transaction
    bool locksLost = false;    // server mode: an open or record lock could not be taken again after a reconnect
    std::vector<uint32_t> touched;  // records written in the client's transaction
    std::array<sqlite3_stmt*, sStmtCount> stmts{};
    std::vector<std::array<sqlite3_stmt*, kKeyStmtCount>> keyStmts;  // by key number
    std::vector<uint8_t> buf;  // record scratch
    std::vector<std::array<uint8_t, kMaxKey>> oldKeys, newKeys;
    std::vector<int64_t> oldSeqs, newSeqs;
    std::vector<uint8_t> oldIdx, newIdx, changed;
    std::string seqBuf;
    std::vector<uint8_t> shortBuf;  // a record's stored form
    // Counts of the last stat, valid while neither SQLite's data version nor the process's
    // writes on the file moved.
    int64_t countsVersion = -1;
    uint64_t countsGen = 0;
    int64_t countRecords = 0;
    std::vector<int32_t> countKeys;
    // The entries per key (index 0: the records) the percentages count, by the same rule.
    int64_t totalsVersion = -1;
    uint64_t totalsGen = 0;
    int64_t totalsDef = -1;
    std::vector<int64_t> keyTotals;
    // Local mode inside a read scope: a read transaction stays open over the scope's reads
    // (one snapshot), taken again when the process wrote the file or a commit over several
    // files began in its folder.
    bool scopeRead = false;
    uint64_t scopeGen = 0;       // the file's write generation plus the engine's, at the begin
    uint32_t scopeFolderGen = 0;
    uint64_t snapshot = 0;       // serial of the read transaction, 0 outside one

    ~Conn();
    sqlite3_stmt* stmt(StmtId id);
    sqlite3_stmt* keyStmt(int keyNo, KeyStmtId id);
    void finalizeAll();
};

struct Cursor {
    enum State { None, OnRecord, Gap };
    State state = None;
    int keyNo = -1;            // key of the logical position
    bool logical = false;      // kb/seq are valid for keyNo
    std::array<uint8_t, kMaxKey> kb{};
    uint16_t kbLen = 0;
    int64_t seq = 0;
    int64_t recId = 0;
    int64_t ver = 0;
};

struct Handle {
    uint32_t slot = 0;
    uint64_t serial = 0;
    Client* client = nullptr;
    Conn* conn = nullptr;
    SharedFile* file = nullptr;
    bool readOnly = false;
    bool exclusive = false;
    Cursor cur;
    // Rows read ahead for consecutive Next or Prev calls (see stepAhead); keyNo -1: none.
    struct Ahead {
        struct Row {
            int64_t seq, id, ver;
            size_t kbAt, dataAt;
            int dataLen;
        };
        int keyNo = -1;
        bool forward = true;
        uint64_t gen = 0;          // the file's write generation plus the engine's
        uint32_t folderGen = 0;    // commits over several files begun in the folder
        uint64_t snapshot = 0;     // the connection's read transaction the rows came from
        int64_t filled = 0;        // steady clock, microseconds
        size_t next = 0;
        size_t batch = 0;
        bool atEnd = false;        // the last batch reached the end of the index
        std::vector<Row> rows;
        std::vector<uint8_t> bytes;
    } ahead;
    int64_t singleLock = -1;          // record of the single-record lock, -1 none
    std::vector<int64_t> multiLocks;  // records of the multiple-record locks
    std::array<uint8_t, kMaxKey> scratch{};
    std::array<uint8_t, kMaxKey> raw{};
    int64_t chunkRec = -1;            // record of the last read or chunk, where a
    int32_t chunkEnd = 0;             // next-in-record chunk continues
};

struct Client {
    std::array<uint8_t, 17> id{};  // 16 id bytes + a marker for the call without id
    int64_t tag = 0;               // random, marks the records this client wrote last
    bool inTxn = false;
    bool busy = false;             // inside a call (which may wait for the network unlocked)
    std::vector<Conn*> txnConns;
    // Server mode: one session per database (connection string), kept until reset or stop;
    // declared before the connections, which use them, so that it goes after them.
    std::map<std::string, std::unique_ptr<Session, SessionDeleter>> sessions;
    std::unordered_map<SharedFile*, std::unique_ptr<Conn>> conns;
    std::vector<Handle*> handles;
};

// Record and open locks: fcntl ranges in one lock file per folder (so they vanish with the
// process), plus an in-process table for conflicts between clients of the same process.
struct LockEntry {
    Client* client;
    Handle* handle;
    bool multiple;
    bool inTxn;
};

struct LockDir {
    std::string path;
    int fd = -1;
    int refs = 0;
    // The first bytes of the lock file, mapped shared: non-zero while a commit over several
    // files may be under way or left half done in the folder. Null when it cannot be mapped.
    uint32_t* mark = nullptr;
};

struct Engine {
    std::mutex mu;
    std::condition_variable idle;    // a client's call ended
    int busyClients = 0;
    int idleWaiters = 0;             // calls waiting on idle: only they need its notice
    std::vector<std::unique_ptr<Handle>> handles;  // slot -> handle
    std::vector<uint32_t> freeSlots;
    uint64_t serial = 0;
    std::map<std::array<uint8_t, 17>, std::unique_ptr<Client>> clients;
    Client* lastClient = nullptr;
    std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<SharedFile>> files;
    std::map<std::string, std::unique_ptr<LockDir>> lockDirs;
    std::map<std::string, uint64_t> serverDbs;  // connection string -> number (server files' dev)
    std::set<std::string> sweptDirs;            // server folders swept once in this process
    std::map<std::pair<SharedFile*, int64_t>, std::vector<LockEntry>> locks;
    uint64_t gen = 0;                // bumped when files change behind the connections' backs
    bool beginningWrite = false;     // a write transaction's begin: SQLite must not wait
    int readScopes = 0;              // read scopes open in the process (nested ones count)
    uint64_t snapshots = 0;          // read transactions of read scopes begun
    int lockWaitMs = 500;
    int writeWaitMs = 5000;
    uint64_t rng = 0x9E3779B97F4A7C15ull;
    int rngPid = 0;

    uint64_t random();
};

Engine& engine();

// False when MKENGINE_SYNC=0: no fsync at all (tests of process kills only; a power loss
// may then lose or tear commits).
bool syncWanted();

// The file layer of every engine connection: the system's, with the frames a transaction
// appends to a log written in one piece (WalVfs.cpp); null where it could not be set up.
const char* gatheringVfs();

// Storage (Store.cpp)
int16_t sqliteStatus(int rc);
int16_t openDb(const std::string& path, bool create, sqlite3** out);
int16_t createFile(const std::string& path, const FileDef& def, bool replace);
int16_t loadDef(sqlite3* db, FileDef& def, int64_t* defVersion);
// A stored specification (every key, added ones with their numbers) as a definition.
int16_t defFromStoredSpec(const std::string& spec, FileDef& def);
int16_t execSql(sqlite3* db, const char* sql);
// Name of the table of key number `no`.
std::string keyTable(int no);
// The statement that creates it.
std::string keyTableDdl(int no);
// Key rows of one record for every key (encoded keys into conn.newKeys/newSeqs); returns
// false for a key whose record is not indexed (null key) through `indexed`.
void computeKeys(const FileDef& def, const uint8_t* rec,
                 std::vector<std::array<uint8_t, kMaxKey>>& keys, std::vector<uint8_t>& indexed);
int16_t nextSeq(Conn& c, const KeyDef& k, const uint8_t* kb, int64_t* seq);
int16_t insertKeyRow(Conn& c, const KeyDef& k, const uint8_t* kb, int64_t id, int64_t seq);
int16_t deleteKeyRow(Conn& c, const KeyDef& k, const uint8_t* kb, int64_t seq);

// Locks (Locks.cpp)
LockDir* acquireLockDir(const std::string& dir);
void releaseLockDir(LockDir* d);
int64_t lockBaseFor(uint64_t ino);
bool tryOpenLock(SharedFile& f, int wanted);  // 0 release, 1 shared, 2 exclusive
bool lockedByOther(SharedFile& f, int64_t recId, Client* me);
int16_t lockRecord(Handle& h, int64_t recId, bool multiple, bool wait, std::unique_lock<std::mutex>& lk);
void unlockHandleSingle(Handle& h);
void unlockHandleRecord(Handle& h, int64_t recId);
void unlockHandleMultiple(Handle& h);
void unlockHandleAll(Handle& h);
void unlockTxnLocks(Client& c);
bool clientHoldsLocks(Client& c);
bool dirLock(LockDir& d, bool wait);
void dirUnlock(LockDir& d);
// The commit mark: true when set, or when it cannot be read (the folder is then checked for
// a log at every call).
inline bool commitMarked(const LockDir& d) { return !d.mark || __atomic_load_n(d.mark, __ATOMIC_SEQ_CST) != 0; }
// Setting the mark also counts a commit over several files begun in the folder; rows read
// ahead before it are not used after it.
void setCommitMark(LockDir& d, bool on);
inline uint32_t commitGeneration(const LockDir* d)
{
    return d && d->mark ? __atomic_load_n(d->mark + 1, __ATOMIC_SEQ_CST) : 0;
}
void unmapLockDir(LockDir& d);

// Commit log (CommitLog.cpp)
// With `mustCommit` (a server part of the transaction committed already) the files are never
// rolled back: what could not commit stays in the log for the next call to complete.
int16_t commitMany(Client& c, bool mustCommit = false);
int16_t recoverIfNeeded(const std::string& dir);
// A log of a commit over several files stands in the folder (under way or left by a crash).
bool logExists(const std::string& dir);
// Before a read: a commit over several files that is under way in the file's folder is waited
// for, one left half done is completed, so that the read sees all of it or none of it.
int16_t settleCommits(SharedFile& f);
void crashPoint(const char* name);
// Files and folders made durable (no-ops under MKENGINE_SYNC=0).
void syncDir(const std::string& dir);
bool writeFileSynced(const std::string& path, const std::string& data);

}  // namespace mke
