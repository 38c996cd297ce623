#pragma once
// The server mode: a folder holding the connection file ".mkengine.server" keeps every engine
// file in one PostgreSQL database. Each client has one connection (a session) per database,
// so a transaction over files of that database is one server transaction and the client's
// locks end with its connection.

#include "engine/EngineState.h"

#include <libpq-fe.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace mke {

constexpr const char* kServerFileName = ".mkengine.server";

// Statuses of the server mode beside the file statuses.
constexpr int16_t stSessionLost = 3006;   // the connection broke; its transaction and locks are gone
constexpr int16_t stNoServer = 3014;      // the server cannot be reached
constexpr int16_t stCommitUnknown = 3017;  // the answer to COMMIT was lost and the server could not be asked
constexpr int16_t stTimedOut = 3019;       // the server did not answer within the time-out
constexpr int16_t stTooManySessions = 161;
// How long a commit whose answer was lost keeps asking a server that is away (a restart).
constexpr int kResolveWaitMs = 30000;
constexpr int kDefaultTimeoutS = 30;  // statement time-out when the connection file names none
constexpr int16_t stDefChanged = 1001;    // internal: the file got another index meanwhile

struct ServerLink {
    std::string conninfo;  // libpq connection string, without a password
    std::string folder;    // the folder's name inside the database
    int timeoutS = kDefaultTimeoutS;  // "statement_timeout" (seconds, 0: none)
};

// True when the connection option would keep a secret inside the folder `dir`: a password,
// an SSL key's password, or a password or key file stored in the folder.
bool secretInFolder(const std::string& dir, const char* keyword, const char* value);
// The SQLSTATE inside a verbose libpq message, and the status of a refused connection by it.
std::string sqlstateOf(const char* msg);
int16_t connectStatus(const std::string& sqlstate);

// The engine's lock as the current call of this thread holds it (null outside a call).
extern __thread std::unique_lock<std::mutex>* g_callLock;

// Set by the engine's call for its duration: the session's network waits release that lock,
// so other clients of the process are not blocked by a slow or silent server.
class CallUnlocked {
public:
    explicit CallUnlocked(std::unique_lock<std::mutex>& lk) : prev(g_callLock) { g_callLock = &lk; }
    ~CallUnlocked() { g_callLock = prev; }
    CallUnlocked(const CallUnlocked&) = delete;
    CallUnlocked& operator=(const CallUnlocked&) = delete;

private:
    std::unique_lock<std::mutex>* prev;
};

// Commits of this process whose outcome was read back after a lost answer (a test hook).
uint64_t& resolvedCommits();

// Reads the connection file of `dir`. Returns false for a local folder; for a server folder
// true, with *status set when the file is unusable (no conninfo, a password in it: 46).
bool serverLinkOf(const std::string& dir, ServerLink& link, int16_t* status);

// Binary parameters of one statement, in one buffer that keeps its room between statements.
struct Params {
    static constexpr uint32_t kNull = 0xFFFFFFFFu;
    std::string buf;
    std::vector<uint32_t> at, len;  // each parameter's offset and length (kNull: null)
    void clear()
    {
        buf.clear();
        at.clear();
        len.clear();
    }
    size_t size() const { return at.size(); }
    bool isNull(size_t i) const { return len[i] == kNull; }
    const char* data(size_t i) const { return buf.data() + at[i]; }
    uint32_t length(size_t i) const { return len[i]; }
    Params& i64(int64_t v);
    Params& i32(int32_t v);
    Params& blob(const void* p, size_t n);
    Params& text(const std::string& s);
    // A bytea[] of `count` items (null items allowed).
    Params& blobArray(size_t count, const uint8_t* const* items, const int* lengths);
    Params& nul();

private:
    Params& open();
    Params& close();
};

// Result cells in binary format.
int64_t cellI64(const PGresult* r, int row, int col);
int32_t cellI32(const PGresult* r, int row, int col);
// An int8[] cell as 8 bytes little-endian per element (the engine's packed sequences).
void cellSeqs(const PGresult* r, int row, int col, std::string& out);

struct Session {
    explicit Session(std::string info, int timeoutMs = 0) : conninfo(std::move(info)), waitMs(timeoutMs) {}
    ~Session();
    std::string conninfo;
    int waitMs = 0;            // statement time-out (0: none, as for moving a folder)
    // A client's session waits for the network without the engine's lock; the short-lived
    // sessions of a create or a sweep keep it, as they work on the folder's files meanwhile.
    bool clientOwned = false;
    // Waits without the time-out while it lives (the statements set their own on the server).
    struct NoTimeout {
        Session& s;
        int saved;
        explicit NoTimeout(Session& session) : s(session), saved(session.waitMs) { s.waitMs = 0; }
        ~NoTimeout() { s.waitMs = saved; }
        NoTimeout(const NoTimeout&) = delete;
        NoTimeout& operator=(const NoTimeout&) = delete;
    };
    int64_t mark = 0;          // this connection's row in mkengine.commits (random per connection)
    uint64_t markTableOn = 0;  // the connection's generation that made sure that table exists
    PGconn* pg = nullptr;
    uint64_t generation = 0;   // counts connections; statements are prepared per connection
    bool inTxn = false;        // the server transaction of the client's transaction is open
    uint64_t txnNo = 0;        // counts the server transactions begun on this session
    int16_t lost = 0;          // status of a client transaction the server lost, until its end
    int appliedWait = -1;      // lock_timeout set on the connection (ms)
    std::unordered_set<std::string> prepared;  // names prepared on this connection
    // Run after a new connection replaced a lost one: the client's open and record locks, which
    // went with the old connection, are taken again.
    std::function<bool(Session&)> afterReconnect;  // false: a lock is lost
    // A walk's next batch, sent before the caller asked for it so the server works while the
    // caller takes the rows before; every other statement of the session discards it first.
    struct Ahead {
        bool pending = false;
        std::string what;      // the statement and its parameters but the row limit
        uint64_t gen = 0;      // the process's write generation when sent
        int64_t sentUs = 0;
        int64_t limit = 0;     // rows asked for
    } ahead;
    bool sendAhead(const std::string& name, const Params& p, std::string what, uint64_t gen, int64_t limit);
    // The batch sent for `what` under `gen`, no longer ago than `maxAgeUs`; null otherwise
    // (what was sent is discarded). The caller clears the result.
    PGresult* takeAhead(const std::string& what, uint64_t gen, int64_t maxAgeUs);
    void dropAhead();

    int16_t connect();
    // Runs `sql` (prepared as `name` on first use) with binary parameters and results. A result
    // is returned through *out (the caller clears it); on an error the status.
    int16_t run(const std::string& name, const std::string& sql, const Params& p, PGresult** out);
    // The same for a caller that keeps whether the statement is prepared on this connection
    // (the connection's generation it was prepared on).
    int16_t run(const std::string& name, const std::string& sql, const Params& p, PGresult** out, uint64_t& preparedOn);
    // A simple statement (no parameters, no result).
    int16_t exec(const char* sql);
    int16_t prepareWrite();
    int16_t begin();
    int16_t commit();
    void rollback();
    // The status for a failed result; a lost connection or transaction is noted.
    int16_t fail(PGresult* r, bool timedOut = false);
    // The results of what was sent (see Server.cpp), waiting at most the time-out.
    PGresult* collect(bool* timedOut);
    bool waitSocket(bool forWrite, int64_t deadlineUs);
    int64_t deadline() const;
    int16_t resolveCommit(int64_t oldMark, int64_t txn);
    void dropConnection();
    void abandon();  // a forked child leaves the parent's connection alone
};

// The client's session for a database, connected on first use.
Session* sessionFor(Client& cl, const ServerLink& link, int16_t* status);

// Files of a server folder. The catalogue row of a file: the key and inode of its placeholder
// (below) and its stored definition.
struct ServerFileRow {
    int64_t id = 0;
    uint64_t token = 0, ino = 0;
    std::string spec;
    int64_t defVersion = 0;
};
int16_t serverFileRow(Session& s, int64_t id, ServerFileRow& out);  // stFileNotFound when gone
int16_t newServerFileId(Session& s, int64_t* id);
int16_t createServerFile(Session& s, const std::string& folder, const std::string& name, const FileDef& def,
                         const ServerFileRow& row);
// Drops a file's tables and catalogue row in one server transaction.
int16_t dropServerFile(Session& s, int64_t id, const std::string& spec);
// Takes (wanted 2) or gives back (0) the exclusive open lock of a file on the session; *got
// false when another session holds an open lock on it.
int16_t exclusiveOpenLock(Session& s, int64_t id, bool take, bool* got);

// The folder side of a server folder (Placeholder.cpp). Under each engine file's name the folder
// keeps a small placeholder naming the file's catalogue row (id and a random key), so that
// existence checks, listings, renames and deletions of the program work as in a local folder.
// The engine keeps a second name of every placeholder in ".mkengine.files/<id>" (a hard link,
// the anchor): when the program deletes or replaces the placeholder, the anchor is the last
// name left, and the sweep drops the file's tables. A copy of a placeholder is another inode
// than the one the catalogue names: it opens as no file (status 2), never as the records.
constexpr const char* kAnchorDirName = ".mkengine.files";
struct Placeholder {
    int64_t id = 0;
    uint64_t token = 0;
};
// True when the regular file `path` (stat result `st`) is a placeholder.
bool readPlaceholder(const std::string& path, const struct stat& st, Placeholder& ph);
// The connection file governing a placeholder: the nearest at or above its folder (a placeholder
// moved into a subfolder stays the same file). *linkDir is the folder holding it.
bool linkAbove(const std::string& dir, ServerLink& link, std::string* linkDir, int16_t* status);

// Creates and sweeps of one server folder exclude each other (fcntl on ".mkengine.files/.lock").
class FolderLock {
public:
    explicit FolderLock(const std::string& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool ok() const { return fd >= 0; }

private:
    int fd = -1;
};

// A new file's anchor (its placeholder's first name); *ino is the placeholder's inode.
int16_t writeAnchor(const std::string& dir, const Placeholder& ph, uint64_t* ino);
// Puts the anchor's inode under `path` in one rename, replacing what stood there.
int16_t publishAnchor(const std::string& dir, int64_t id, const std::string& path);
void removeAnchor(const std::string& dir, int64_t id);
// After a move back to the local mode: the anchors' folder goes when nothing is left in it.
void removeAnchorDirIfEmpty(const std::string& dir);
// Drops the files of the folder whose placeholders are all gone and nobody has open; the caller
// holds the folder lock. `s` is a session outside any transaction.
int16_t sweepFolder(Session& s, const std::string& dir);
// The same with a connection of its own, made only when an anchor is the last name of its file.
void sweepFolderIfNeeded(const std::string& conninfo, const std::string& dir);

std::unique_ptr<Store> makeServerStore(Conn& c, Session& s, int64_t fileId);
// Advisory locks of the server mode: record locks (file, position).
int16_t serverLockRecord(Session& s, int64_t fileId, int64_t recId, bool take, bool* got);
// The schema of a database, made on first create.
int16_t ensureServerSchema(Session& s);
// DDL of one file: sequence, record table with its key columns and indexes, the function that
// changes a record's keys.
std::string serverFileDdl(int64_t id, const FileDef& def);
std::string serverFunctionsDdl(int64_t id, const FileDef& def);
std::string serverDropDdl(int64_t id, const FileDef& def);
// The record table's key columns (",k<no>,s<no>" per key) and its duplicate sequences as one array.
std::string serverKeyColumns(const FileDef& def);
std::string serverSeqsExpr(const FileDef& def);

}  // namespace mke
