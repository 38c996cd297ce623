// SQLite storage of one engine file: a record table keyed by the physical position, one
// key table per index (encoded key, duplicate sequence, position) and a small meta table.

#include "engine/EngineState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mke {

namespace {

// Every read that returns a record walks the key table as the outer loop, so rows arrive in the
// order of its (kb,seq) primary key with no sort. The parameters are positional: ?1 is the encoded
// key and ?2 the sequence, except in kOffset, where ?1 is the number of rows to skip.
std::string keySql(int keyNo, KeyStmtId id)
{
    const std::string t = keyTable(keyNo);
    // SQLite does not reorder the tables of a CROSS JOIN. With a plain join it could choose rec as
    // the outer table and then have to sort before LIMIT 1 applies.
    const std::string from = " FROM " + t + " k CROSS JOIN rec r ON r.id=k.id ";
    const std::string sel = "SELECT k.kb,k.seq,r.id,r.ver,r.data" + from;
    const std::string data = "SELECT k.id,r.data" + from;
    // Leaves out seq, so the columns move up by one: id is column 1 here but column 2 in sel. It
    // suits only keys whose rows all have distinct kb, since the queries built on it order by kb
    // alone.
    const std::string unique = "SELECT k.kb,r.id,r.ver,r.data" + from;
    switch (id) {
    case kEq: return sel + "WHERE k.kb=?1 ORDER BY k.kb,k.seq LIMIT 1";
    case kGt: return sel + "WHERE k.kb>?1 ORDER BY k.kb,k.seq LIMIT 1";
    case kGe: return sel + "WHERE k.kb>=?1 ORDER BY k.kb,k.seq LIMIT 1";
    case kLt: return sel + "WHERE k.kb<?1 ORDER BY k.kb DESC,k.seq DESC LIMIT 1";
    case kFirst: return sel + "ORDER BY k.kb,k.seq LIMIT 1";
    case kLast: return sel + "ORDER BY k.kb DESC,k.seq DESC LIMIT 1";
    // The row value compares kb first and seq only on a tie. With rows (A,1), (A,2), (B,1), the
    // step from (A,1) gives (A,2), and from there (B,1). The position itself need not exist any
    // more, so a walk goes on after its row was deleted.
    case kNext: return sel + "WHERE (k.kb,k.seq)>(?1,?2) ORDER BY k.kb,k.seq LIMIT 1";
    case kPrev: return sel + "WHERE (k.kb,k.seq)<(?1,?2) ORDER BY k.kb DESC,k.seq DESC LIMIT 1";
    case kIns: return "INSERT INTO " + t + "(kb,seq,id) VALUES(?1,?2,?3)";
    case kDel: return "DELETE FROM " + t + " WHERE kb=?1 AND seq=?2";
    case kMaxSeq: return "SELECT max(seq) FROM " + t + " WHERE kb=?1";
    case kCount: return "SELECT count(*) FROM " + t;
    case kCountBefore: return "SELECT count(*) FROM " + t + " WHERE (kb,seq)<(?1,?2)";
    case kOffset: return sel + "ORDER BY k.kb,k.seq LIMIT 1 OFFSET ?1";
    case kDistinct: return "SELECT count(DISTINCT kb) FROM " + t;
    // A scan is its start key's duplicates from the sequence on, then the keys past it: a row
    // value bound would be tested again on every row the scan steps over.
    case kScanFrom: return sel + "WHERE k.kb=?1 AND k.seq>=?2 ORDER BY k.kb,k.seq";
    case kScanAfter: return sel + "WHERE k.kb=?1 AND k.seq>?2 ORDER BY k.kb,k.seq";
    case kScanTo: return sel + "WHERE k.kb=?1 AND k.seq<=?2 ORDER BY k.kb DESC,k.seq DESC";
    case kScanBefore: return sel + "WHERE k.kb=?1 AND k.seq<?2 ORDER BY k.kb DESC,k.seq DESC";
    case kScanPastUp: return sel + "WHERE k.kb>?1 ORDER BY k.kb,k.seq";
    case kScanPastDown: return sel + "WHERE k.kb<?1 ORDER BY k.kb DESC,k.seq DESC";
    case kScanFromData: return data + "WHERE k.kb=?1 AND k.seq>=?2 ORDER BY k.kb,k.seq";
    case kScanAfterData: return data + "WHERE k.kb=?1 AND k.seq>?2 ORDER BY k.kb,k.seq";
    case kScanToData: return data + "WHERE k.kb=?1 AND k.seq<=?2 ORDER BY k.kb DESC,k.seq DESC";
    case kScanBeforeData: return data + "WHERE k.kb=?1 AND k.seq<?2 ORDER BY k.kb DESC,k.seq DESC";
    case kScanPastUpData: return data + "WHERE k.kb>?1 ORDER BY k.kb,k.seq";
    case kScanPastDownData: return data + "WHERE k.kb<?1 ORDER BY k.kb DESC,k.seq DESC";
    case kScanPastUpUnique: return unique + "WHERE k.kb>?1 ORDER BY k.kb";
    case kScanPastDownUnique: return unique + "WHERE k.kb<?1 ORDER BY k.kb DESC";
    case kFrom: return sel + "WHERE (k.kb,k.seq)>=(?1,?2) ORDER BY k.kb,k.seq LIMIT 1";
    case kTo: return sel + "WHERE (k.kb,k.seq)<=(?1,?2) ORDER BY k.kb DESC,k.seq DESC LIMIT 1";
    default: return {};
    }
}

const char* recSql(StmtId id)
{
    switch (id) {
    case sRecById: return "SELECT id,ver,data,seqs,wr FROM rec WHERE id=?1";
    case sRecStepFirst: return "SELECT id,ver,data,seqs FROM rec ORDER BY id LIMIT 1";
    case sRecStepLast: return "SELECT id,ver,data,seqs FROM rec ORDER BY id DESC LIMIT 1";
    case sRecStepNext: return "SELECT id,ver,data,seqs FROM rec WHERE id>?1 ORDER BY id LIMIT 1";
    case sRecStepPrev:
        return "SELECT id,ver,data,seqs FROM rec WHERE id<?1 ORDER BY id DESC LIMIT 1";
    // The NULL id lets SQLite assign the position, normally one above the highest present. The
    // parameters start with ver at ?1, whereas sRecUpdate has the id at ?1 and everything else one
    // place later.
    case sRecInsert: return "INSERT INTO rec(id,ver,seqs,data,wr) VALUES(NULL,?1,?2,?3,?4)";
    case sRecUpdate: return "UPDATE rec SET ver=?2,seqs=?3,data=?4,wr=?5 WHERE id=?1";
    case sRecDelete: return "DELETE FROM rec WHERE id=?1";
    case sRecCount: return "SELECT count(*) FROM rec";
    case sRecOffset: return "SELECT id,ver,data,seqs FROM rec ORDER BY id LIMIT 1 OFFSET ?1";
    case sRecCountBefore: return "SELECT count(*) FROM rec WHERE id<?1";
    case sMetaGet: return "SELECT v FROM meta WHERE k=?1";
    case sMetaSet: return "INSERT OR REPLACE INTO meta(k,v) VALUES(?1,?2)";
    // Takes the write lock at once, so a competing writer shows up here as busy and not halfway
    // through the changes.
    case sBegin: return "BEGIN IMMEDIATE";
    case sCommit: return "COMMIT";
    case sRollback: return "ROLLBACK";
    case sRecMaxField: return "SELECT data FROM rec";
    // Moves only when a different connection commits; this connection's own commits leave it as it
    // is.
    case sDataVersion: return "PRAGMA data_version";
    case sBeginRead: return "BEGIN";
    default: return "";
    }
}

}  // namespace

// Syncing is on unless the variable begins with the character 0: unset, empty or "1" keep it on,
// "0" turns it off.
bool syncWanted()
{
    const char* v = std::getenv("MKENGINE_SYNC");
    return !(v && v[0] == '0');
}

std::string keyTable(int no)
{
    std::string t = "k";
    t += std::to_string(no);
    return t;
}

// WITHOUT ROWID makes the table itself the index tree in (kb,seq) order. The primary key also
// enforces uniqueness: a key without duplicates stores sequence 0 in each row, so a second row
// with the same kb violates the constraint and sqliteStatus turns that into stDuplicate.
std::string keyTableDdl(int no)
{
    return "CREATE TABLE " + keyTable(no) +
           "(kb BLOB NOT NULL,seq INTEGER NOT NULL,id INTEGER NOT NULL,PRIMARY KEY(kb,seq)) WITHOUT ROWID;";
}

int16_t sqliteStatus(int rc)
{
    // The low byte is the primary code, so extended codes map too: 1555 (primary key constraint) &
    // 0xFF is 19, SQLITE_CONSTRAINT.
    switch (rc & 0xFF) {
    case SQLITE_OK: case SQLITE_ROW: case SQLITE_DONE: return stOk;
    case SQLITE_CONSTRAINT: return stDuplicate;
    case SQLITE_BUSY: case SQLITE_LOCKED: return stFileLocked;
    case SQLITE_FULL: return stDiskFull;
    case SQLITE_READONLY: case SQLITE_PERM: case SQLITE_AUTH: return stAccessDenied;
    case SQLITE_CANTOPEN: return stFileNotFound;
    default: return stIoError;  // corrupt, not a database, I/O error, schema damage
    }
}

Conn::~Conn() { finalizeAll(); }

// Statements go before the connection, because sqlite3_close_v2 keeps a connection alive while any
// of its statements remain. The pointers are cleared, so the destructor may run this again after
// an explicit call.
void Conn::finalizeAll()
{
    for (auto& s : stmts) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    for (auto& ks : keyStmts)
        for (auto& s : ks) {
            sqlite3_finalize(s);
            s = nullptr;
        }
    keyStmts.clear();
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

// Prepares on first use and keeps the statement for the life of the connection. A null result
// means the prepare failed; the slot stays empty and the next call tries again. Statements are
// shared, so a caller has to reset one after stepping it.
sqlite3_stmt* Conn::stmt(StmtId id)
{
    sqlite3_stmt*& s = stmts[size_t(id)];
    if (!s && sqlite3_prepare_v3(db, recSql(id), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        s = nullptr;
    return s;
}

sqlite3_stmt* Conn::keyStmt(int keyNo, KeyStmtId id)
{
    // Indexed by key number, not by position in def.keys. Numbers may have gaps, whose entries
    // simply stay empty; keyNo must not be negative.
    if (keyStmts.size() <= size_t(keyNo))
        keyStmts.resize(size_t(keyNo) + 1);
    sqlite3_stmt*& s = keyStmts[size_t(keyNo)][size_t(id)];
    if (!s) {
        const std::string sql = keySql(keyNo, id);
        if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            s = nullptr;
    }
    return s;
}

int16_t execSql(sqlite3* db, const char* sql)
{
    return sqliteStatus(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

namespace {

// Reads never wait for another process's transaction (WAL), only for the moments in which
// another connection rebuilds the shared log index or folds the log back into the file at its
// last close; those end soon, also on a slow disk. The begin of a write does not wait here:
// its caller does, for the write wait.
constexpr int kBriefWaitMs = 10000;

// SQLite passes the number of earlier calls for the same lock. At one millisecond of sleep each,
// 10000 calls give a wait of at least ten seconds. Returning 0 ends the wait and the operation
// fails as busy, which becomes stFileLocked.
int briefBusyWait(void*, int count)
{
    if (engine().beginningWrite || count >= kBriefWaitMs)
        return 0;
    ::usleep(1000);
    return 1;
}

}  // namespace

int16_t openDb(const std::string& path, bool create, sqlite3** out)
{
    *out = nullptr;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, gatheringVfs());
    // A file that cannot be opened for writing may still be readable. SQLite usually hands out a
    // connection even when the open fails, so it is closed before the second try.
    if (rc != SQLITE_OK && !create) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, gatheringVfs());
    }
    if (rc != SQLITE_OK) {
        // The system error belongs to the connection and has to be fetched before the close. It
        // tells running out of file descriptors from a file that is really absent, as both can
        // arrive as SQLITE_CANTOPEN.
        const int err = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        if (err == EMFILE || err == ENFILE)
            return stTooManyFiles;
        return rc == SQLITE_CANTOPEN ? stFileNotFound : sqliteStatus(rc);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_handler(db, briefBusyWait, nullptr);
    int16_t st = execSql(db, "PRAGMA journal_mode=WAL");
    if (!st)
        st = execSql(db, syncWanted() ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    // A negative size counts in KiB: 4096 KiB, or 4 MB, of page cache for this connection.
    if (!st)
        st = execSql(db, "PRAGMA cache_size=-4096");
    if (st) {
        const int err = sqlite3_system_errno(db);
        sqlite3_close_v2(db);
        if (err == EMFILE || err == ENFILE)
            return stTooManyFiles;
        return st == stFileLocked ? stFileLocked : stIoError;
    }
    *out = db;
    return stOk;
}

// Fails with stIoError unless the meta table carries one of the two accepted magic values and a
// usable specification. The rows may come in any order, so they are collected first and judged
// after the loop. defVersion may be null; without a defver row the version is 0.
int16_t loadDef(sqlite3* db, FileDef& def, int64_t* defVersion)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT k,v FROM meta WHERE k IN ('magic','spec','defver')", -1, &s, nullptr) != SQLITE_OK)
        return stIoError;
    bool magic = false;
    std::string spec;
    int64_t ver = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!k)
            continue;
        if (!std::strcmp(k, "magic")) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            magic = v && (!std::strcmp(v, kMagicPlain) || !std::strcmp(v, kMagicShort));
        } else if (!std::strcmp(k, "spec")) {
            const void* b = sqlite3_column_blob(s, 1);
            // SQLite returns a null pointer for a blob of length zero, which assign must not be
            // given.
            spec.assign(static_cast<const char*>(b ? b : ""), size_t(sqlite3_column_bytes(s, 1)));
        } else if (!std::strcmp(k, "defver")) {
            ver = sqlite3_column_int64(s, 1);
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE || !magic)
        return stIoError;
    if (int16_t st = defFromStoredSpec(spec, def))
        return st;
    if (defVersion)
        *defVersion = ver;
    return stOk;
}

int16_t defFromStoredSpec(const std::string& spec, FileDef& def)
{
    if (spec.size() < 16)
        return stIoError;
    // The stored specification holds every key, added indexes included, in key order; the key
    // numbers of added indexes are kept in their segments' KeyNo byte.
    if (parseSpec(reinterpret_cast<const uint8_t*>(spec.data()), spec.size(), def) != stOk)
        return stIoError;
    // Restore the numbers of keys that were added with an explicit number.
    for (size_t i = 0; i < def.keys.size(); ++i) {
        // The specification is a 16-byte header followed by 16 bytes per segment, and byte 14 of a
        // key's first segment is looked at. For firstSpec 2 that is offset 16 + 32 + 14 = 62. A
        // value of 0x85 has the high bit set and gives key number 5; without that bit the number
        // from parseSpec stands.
        const uint8_t no = uint8_t(spec[16 + size_t(def.keys[i].firstSpec) * 16 + 14]);
        if (no & 0x80)
            def.keys[i].no = no & 0x7F;
    }
    // Maps a key number to its position in def.keys, -1 where there is none. Two keys with the
    // same number would share one key table, so such a specification is refused.
    def.keyIndex.fill(-1);
    for (size_t i = 0; i < def.keys.size(); ++i) {
        if (def.keyIndex[def.keys[i].no] >= 0)
            return stIoError;
        def.keyIndex[def.keys[i].no] = int16_t(i);
    }
    return stOk;
}

// Builds the whole file under a temporary name beside the target and renames it at the end, so
// nobody opens a half-built file under the real name. Failures up to the rename remove the
// temporary file and leave any file at path in place.
int16_t createFile(const std::string& path, const FileDef& def, bool replace)
{
    const std::string tmp = path + ".mkcreate";
    ::unlink(tmp.c_str());
    ::unlink((tmp + "-wal").c_str());
    ::unlink((tmp + "-shm").c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, gatheringVfs()) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return stCreateIo;
    }
    std::string sql = std::string("PRAGMA journal_mode=WAL;") +
                      (syncWanted() ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;") + "BEGIN;"
                      "CREATE TABLE meta(k TEXT PRIMARY KEY,v) WITHOUT ROWID;"
                      "CREATE TABLE rec(id INTEGER PRIMARY KEY,ver INTEGER NOT NULL,seqs BLOB,data BLOB NOT NULL,wr INTEGER);";
    for (const KeyDef& k : def.keys)
        sql += keyTableDdl(k.no);
    sql += "INSERT INTO meta VALUES('magic','" + std::string(kMagicShort) + "');"
           "INSERT INTO meta VALUES('defver',1);";
    int16_t st = execSql(db, sql.c_str());
    if (!st) {
        sqlite3_stmt* s = nullptr;
        st = stCreateIo;
        // The specification is binary, so it is bound as a blob and not written into the SQL text.
        if (sqlite3_prepare_v2(db, "INSERT INTO meta VALUES('spec',?1)", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_blob(s, 1, def.spec.data(), int(def.spec.size()), SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_DONE)
                st = stOk;
        }
        sqlite3_finalize(s);
    }
    if (!st)
        st = execSql(db, "COMMIT");
    // Closing the last connection folds the log back into the database file, which the rename
    // needs, as it moves that one file alone. After a failure above, the close also rolls back the
    // open transaction.
    if (sqlite3_close(db) != SQLITE_OK) {
        sqlite3_close_v2(db);
        st = stCreateIo;
    }
    if (st) {
        ::unlink(tmp.c_str());
        return st == stDiskFull ? stDiskFull : stCreateIo;
    }
    // A log left from the old file would otherwise lie beside the new one under the name SQLite
    // looks for.
    if (replace) {
        ::unlink((path + "-wal").c_str());
        ::unlink((path + "-shm").c_str());
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return stCreateIo;
    }
    // The directory is synced so that the rename itself survives a power loss: "a/b" gives "a",
    // "/b" gives "/", and "b" gives ".". If the directory cannot be opened, the creation still
    // counts as done.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        if (syncWanted())
            ::fsync(dfd);
        ::close(dfd);
    }
    return stOk;
}

// Both results run parallel to def.keys, by position and not by key number. A null key is encoded
// as well, so indexed[i] has to be consulted before keys[i] is used for a key row.
void computeKeys(const FileDef& def, const uint8_t* rec,
                 std::vector<std::array<uint8_t, kMaxKey>>& keys, std::vector<uint8_t>& indexed)
{
    keys.resize(def.keys.size());
    indexed.resize(def.keys.size());
    uint8_t raw[kMaxKey];
    for (size_t i = 0; i < def.keys.size(); ++i) {
        const KeyDef& k = def.keys[i];
        extractKey(k, rec, raw);
        indexed[i] = !keyIsNull(k, raw);
        encodeKey(def, k, raw, keys[i].data());
    }
}

// Has to run in the same write transaction as the insert that uses the number, or two writers
// could draw the same one.
int16_t nextSeq(Conn& c, const KeyDef& k, const uint8_t* kb, int64_t* seq)
{
    *seq = 0;
    if (!k.dup)
        return stOk;
    sqlite3_stmt* m = c.keyStmt(k.no, kMaxSeq);
    if (!m)
        return stIoError;
    sqlite3_bind_blob(m, 1, kb, k.size, SQLITE_STATIC);
    const int rc = sqlite3_step(m);
    // max() returns a row even when no key matches; its NULL reads as 0, so the first duplicate
    // gets 1. With sequences 1 and 3 present the next is 4: gaps are not filled, and new
    // duplicates sort last.
    if (rc == SQLITE_ROW)
        *seq = sqlite3_column_int64(m, 0) + 1;
    sqlite3_reset(m);
    return rc == SQLITE_ROW ? stOk : sqliteStatus(rc);
}

int16_t insertKeyRow(Conn& c, const KeyDef& k, const uint8_t* kb, int64_t id, int64_t seq)
{
    sqlite3_stmt* s = c.keyStmt(k.no, kIns);
    if (!s)
        return stIoError;
    sqlite3_bind_blob(s, 1, kb, k.size, SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, seq);
    sqlite3_bind_int64(s, 3, id);
    const int rc = sqlite3_step(s);
    // The result is already in rc. The reset ends the statement, so that it can be bound again and
    // does not hold up the commit.
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

// Needs the exact sequence the row was stored with. A row that is not there still ends in
// SQLITE_DONE, so stOk does not prove that something was deleted.
int16_t deleteKeyRow(Conn& c, const KeyDef& k, const uint8_t* kb, int64_t seq)
{
    sqlite3_stmt* s = c.keyStmt(k.no, kDel);
    if (!s)
        return stIoError;
    sqlite3_bind_blob(s, 1, kb, k.size, SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, seq);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

}  // namespace mke
