// The local mode's store: the connection's SQLite file, with the record table, one key table
// per index and the write transaction of SQLite's single writer.

#include "engine/LocalStore.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace mke {

namespace {

KeyStmtId keyStmtOf(KeyQuery q)
{
    static const KeyStmtId map[] = {kEq, kGt, kGe, kLt, kFirst, kLast, kNext, kPrev, kOffset,
                                    kScanFrom, kScanAfter, kScanTo, kScanBefore};
    return map[q];
}

StmtId recStmtOf(RecQuery q)
{
    static const StmtId map[] = {sRecById, sRecStepFirst, sRecStepLast, sRecStepNext, sRecStepPrev, sRecOffset};
    return map[q];
}

// A commit over several files may be under way or left half done in the folder. The commit
// mark in shared memory says so without a system call; where it is not mapped, the log is looked for.
bool logPending(const SharedFile& f)
{
    if (f.lockDir && f.lockDir->mark)
        return commitMarked(*f.lockDir);
    return logExists(f.dir);
}

}  // namespace

int16_t LocalStore::stepSimple(StmtId id)
{
    sqlite3_stmt* s = c.stmt(id);
    if (!s)
        return stIoError;
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? stOk : sqliteStatus(rc);
}

// Copies the current row of `s` (columns as `cols` names them) into the store's buffer and
// resets the statement: no statement stays open between calls, or its snapshot would keep
// every other process's log growing.
int16_t LocalStore::takeRow(sqlite3_stmt* s, int rc, bool keyCols, Row& r)
{
    if (rc != SQLITE_ROW) {
        sqlite3_reset(s);
        return rc == SQLITE_DONE ? stEndOfFile : sqliteStatus(rc);
    }
    fillRow(s, keyCols, r, true);
    sqlite3_reset(s);
    return stOk;
}

void LocalStore::fillRow(sqlite3_stmt* s, bool keyCols, Row& r, bool copy)
{
    // Key statements: kb, seq, id, ver, data. Record statements: id, ver, data, seqs.
    // A blob column's value is taken once for its bytes and length: each sqlite3_column_* call
    // checks the statement again, which on a walk costs more than the values themselves. The
    // engine's lock serializes the connection, as the unprotected values need.
    const int idCol = keyCols ? 2 : 0;
    r.id = sqlite3_column_int64(s, idCol);
    r.ver = sqlite3_column_int64(s, idCol + 1);
    sqlite3_value* dv = sqlite3_column_value(s, idCol + 2);
    const void* d = storedRecord(dv, fullBuf, &r.dataLen);
    sqlite3_value* kv = keyCols ? sqlite3_column_value(s, 0) : nullptr;
    const void* kb = kv ? sqlite3_value_blob(kv) : nullptr;
    r.seq = keyCols ? sqlite3_column_int64(s, 1) : 0;
    sqlite3_value* sv = keyCols ? nullptr : sqlite3_column_value(s, 3);
    const void* sq = sv ? sqlite3_value_blob(sv) : nullptr;
    r.seqsLen = sv ? sqlite3_value_bytes(sv) : 0;
    // A key is its index's size: its length is asked for only where the row is copied.
    if (!copy) {
        r.kb = static_cast<const uint8_t*>(kb);
        r.data = static_cast<const uint8_t*>(d);
        r.seqs = sq;
        return;
    }
    const int kbLen = kv ? sqlite3_value_bytes(kv) : 0;
    rowBuf.resize(size_t(kbLen + r.dataLen + r.seqsLen) + 1);
    uint8_t* p = rowBuf.data();
    if (kbLen)
        std::memcpy(p, kb, size_t(kbLen));
    if (r.dataLen)
        std::memcpy(p + kbLen, d, size_t(r.dataLen));
    if (r.seqsLen)
        std::memcpy(p + kbLen + r.dataLen, sq, size_t(r.seqsLen));
    r.kb = keyCols ? p : nullptr;
    r.data = p + kbLen;
    r.seqs = p + kbLen + r.dataLen;
}

int16_t LocalStore::keyRow(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, Row& r)
{
    sqlite3_stmt* s = c.keyStmt(keyNo, keyStmtOf(q));
    if (!s)
        return stIoError;
    switch (q) {
    case qEq: case qGt: case qGe: case qLt:
        sqlite3_bind_blob(s, 1, kb, kbLen, SQLITE_STATIC);
        break;
    case qNext: case qPrev:
        sqlite3_bind_blob(s, 1, kb, kbLen, SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, seq);
        break;
    case qOffset:
        sqlite3_bind_int64(s, 1, seq);
        break;
    default:
        break;
    }
    return takeRow(s, sqlite3_step(s), true, r);
}

int16_t LocalStore::recRow(RecQuery q, int64_t arg, Row& r)
{
    sqlite3_stmt* s = c.stmt(recStmtOf(q));
    if (!s)
        return stIoError;
    if (q != rFirst && q != rLast)
        sqlite3_bind_int64(s, 1, arg);
    return takeRow(s, sqlite3_step(s), false, r);
}

int16_t LocalStore::scan(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t,
                         const RowSink& take)
{
    return scanWith(keyNo, q, kb, kbLen, seq, false, take);
}

int16_t LocalStore::scanData(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t,
                             const RowSink& take)
{
    return scanWith(keyNo, q, kb, kbLen, seq, true, take);
}

int16_t LocalStore::scanWith(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, bool dataOnly,
                             const RowSink& take)
{
    const bool up = q == qScanFrom || q == qScanAfter;
    // A unique key has one row a value, its sequence 0: a walk from a row past its value needs
    // no statement for the value's duplicates, and its rows no sequence column.
    const KeyDef* k = c.file ? c.file->def.key(keyNo) : nullptr;
    const bool unique = !dataOnly && k && !k->dup && ((q == qScanAfter && seq >= 0) || (q == qScanBefore && seq <= 0));
    KeyStmtId dupsId = keyStmtOf(q), pastId = up ? kScanPastUp : kScanPastDown;
    if (dataOnly) {
        dupsId = KeyStmtId(dupsId - kScanFrom + kScanFromData);
        pastId = KeyStmtId(pastId - kScanFrom + kScanFromData);
    } else if (unique) {
        pastId = up ? kScanPastUpUnique : kScanPastDownUnique;
    }
    sqlite3_stmt* dups = unique ? nullptr : c.keyStmt(keyNo, dupsId);
    sqlite3_stmt* past = c.keyStmt(keyNo, pastId);
    // Data-only statements: position, bytes; a unique key's: key, position, version, bytes.
    auto fill = [&](sqlite3_stmt* s, Row& r) {
        if (!dataOnly && !unique) {
            fillRow(s, true, r, false);
            return;
        }
        const int at = unique ? 1 : 0;
        if (unique) {
            r.kb = static_cast<const uint8_t*>(sqlite3_value_blob(sqlite3_column_value(s, 0)));
            r.ver = sqlite3_column_int64(s, 2);
            r.seq = 0;
        }
        r.id = sqlite3_column_int64(s, at);
        r.data = storedRecord(sqlite3_column_value(s, at + (unique ? 2 : 1)), fullBuf, &r.dataLen);
    };
    if ((!dups && !unique) || !past)
        return stIoError;
    if (dups) {
        sqlite3_bind_blob(dups, 1, kb, kbLen, SQLITE_TRANSIENT);
        sqlite3_bind_int64(dups, 2, seq);
    }
    sqlite3_bind_blob(past, 1, kb, kbLen, SQLITE_TRANSIENT);
    // The keys past the start are stepped to first: while that statement stands on its row, the
    // duplicates' statement reads in the same read transaction, so the batch is one snapshot.
    int rc = sqlite3_step(past);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        const int pastRc = rc;
        bool go = true;
        Row r;
        while (go && dups && (rc = sqlite3_step(dups)) == SQLITE_ROW) {
            fill(dups, r);
            go = take(r);
        }
        if (!dups)
            rc = SQLITE_DONE;
        if (go && rc == SQLITE_DONE) {
            for (rc = pastRc; go && rc == SQLITE_ROW;) {
                fill(past, r);
                go = take(r);
                if (go)
                    rc = sqlite3_step(past);
            }
        }
        if (!go)
            rc = SQLITE_DONE;
    }
    if (dups)
        sqlite3_reset(dups);
    sqlite3_reset(past);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

int16_t LocalStore::scanRecords(const RowSink& take)
{
    sqlite3_stmt* s = c.stmt(sRecMaxField);
    if (!s)
        return stIoError;
    int rc;
    Row r;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        r.data = storedRecord(sqlite3_column_value(s, 0), fullBuf, &r.dataLen);
        if (!take(r)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

int16_t LocalStore::countOf(sqlite3_stmt* q, int64_t* n)
{
    if (!q)
        return stIoError;
    const int rc = sqlite3_step(q);
    *n = rc == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
    sqlite3_reset(q);
    return rc == SQLITE_ROW ? stOk : sqliteStatus(rc);
}

int16_t LocalStore::count(int keyNo, bool distinct, int64_t* n)
{
    return countOf(keyNo < 0 ? c.stmt(sRecCount) : c.keyStmt(keyNo, distinct ? kDistinct : kCount), n);
}

int16_t LocalStore::countBefore(int keyNo, const uint8_t* kb, int kbLen, int64_t seq, int64_t* n)
{
    sqlite3_stmt* s = keyNo < 0 ? c.stmt(sRecCountBefore) : c.keyStmt(keyNo, kCountBefore);
    if (!s)
        return stIoError;
    if (keyNo < 0) {
        sqlite3_bind_int64(s, 1, seq);
    } else {
        sqlite3_bind_blob(s, 1, kb, kbLen, SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, seq);
    }
    return countOf(s, n);
}

int64_t LocalStore::changeVersion()
{
    // Inside the own write transaction SQLite's data version does not tell other commits.
    if (c.inWrite)
        return -1;
    int64_t v = -1;
    return countOf(c.stmt(sDataVersion), &v) ? -1 : v;
}

int16_t LocalStore::readMeta(const char* key, std::string* bytes, int64_t* number)
{
    sqlite3_stmt* s = c.stmt(sMetaGet);
    if (!s)
        return stIoError;
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (bytes && sqlite3_column_bytes(s, 0) > 0)
            bytes->assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
        if (number)
            *number = sqlite3_column_int64(s, 0);
    }
    sqlite3_reset(s);
    return rc == SQLITE_ROW ? stOk : rc == SQLITE_DONE ? stKeyNotFound : sqliteStatus(rc);
}

int16_t LocalStore::readDefVersion(int64_t* v)
{
    const int16_t st = readMeta("defver", nullptr, v);
    return st == stKeyNotFound ? stIoError : st;
}

int16_t LocalStore::readDef(FileDef& def, int64_t* ver) { return loadDef(c.db, def, ver); }

int16_t LocalStore::readOwner(std::string* name, int* access)
{
    name->clear();
    *access = 0;
    int16_t st = readMeta("owner", name, nullptr);
    if (st == stKeyNotFound)
        return stOk;
    if (st || name->empty())
        return st;
    int64_t acc = 0;
    st = readMeta("owneracc", nullptr, &acc);
    *access = int(acc);
    return st == stKeyNotFound ? stOk : st;
}

int16_t LocalStore::reloadDefIfChanged()
{
    int64_t v = -1;
    if (int16_t st = readDefVersion(&v))
        return st;
    if (v == c.file->defVersion)
        return stOk;
    FileDef def;
    int64_t ver = 0;
    if (int16_t st = loadDef(c.db, def, &ver))
        return st;
    c.file->def = std::move(def);
    c.file->defVersion = ver;
    return stOk;
}

// Opens the write transaction, waiting a bounded time for a writer of another client or
// process; a crashed multi-file commit is completed first.
int16_t LocalStore::beginWrite(std::unique_lock<std::mutex>& lk)
{
    Engine& e = engine();
    SharedFile& f = *c.file;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (int16_t st = settleCommits(f))
            return st;
        bool busy = f.writer && f.writer != &c;
        if (!busy) {
            sqlite3_stmt* s = c.stmt(sBegin);
            if (!s)
                return stIoError;
            // This loop waits for another writer itself, without holding the engine's lock.
            e.beginningWrite = true;
            const int rc = sqlite3_step(s);
            e.beginningWrite = false;
            sqlite3_reset(s);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                busy = true;
            } else if (rc != SQLITE_DONE) {
                return sqliteStatus(rc);
            } else if (logPending(f)) {
                stepSimple(sRollback);
                continue;
            } else {
                break;
            }
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start).count();
        if (waited >= e.writeWaitMs)
            return c.client->inTxn && !c.client->txnConns.empty() ? stDeadlock : stFileLocked;
        lk.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lk.lock();
    }
    int16_t st = reloadDefIfChanged();
    if (!st)
        st = markShortRows();
    if (st) {
        stepSimple(sRollback);
        return st;
    }
    f.writer = &c;
    return stOk;
}

// Every row written from now on may be short: the file says so before the first one, in the
// same transaction (an older engine then refuses the file instead of misreading it).
int16_t LocalStore::markShortRows()
{
    std::string magic;
    int16_t st = readMeta("magic", &magic, nullptr);
    if (!st && magic != kMagicShort) {
        sqlite3_stmt* s = c.stmt(sMetaSet);
        if (!s)
            return stIoError;
        sqlite3_bind_text(s, 1, "magic", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, kMagicShort, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        st = rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
    }
    return st;
}

int16_t LocalStore::commitWrite() { return stepSimple(sCommit); }

void LocalStore::rollbackWrite() { stepSimple(sRollback); }

int16_t LocalStore::writeRecordRow(StmtId id, int64_t recId, int64_t ver, const uint8_t* rec, int32_t n)
{
    sqlite3_stmt* s = c.stmt(id);
    if (!s)
        return stIoError;
    packSeqs(c.file->def, c.newSeqs, c.seqBuf);
    if (id == sRecInsert) {
        sqlite3_bind_int64(s, 1, ver);
        sqlite3_bind_blob(s, 2, c.seqBuf.data(), int(c.seqBuf.size()), SQLITE_STATIC);
        bindRecord(s, 3, rec, n, c.shortBuf);
        sqlite3_bind_int64(s, 4, c.client->tag);
    } else {
        sqlite3_bind_int64(s, 1, recId);
        sqlite3_bind_int64(s, 2, ver);
        sqlite3_bind_blob(s, 3, c.seqBuf.data(), int(c.seqBuf.size()), SQLITE_STATIC);
        bindRecord(s, 4, rec, n, c.shortBuf);
        sqlite3_bind_int64(s, 5, c.client->tag);
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

int16_t LocalStore::deleteRecordRow(int64_t recId)
{
    sqlite3_stmt* s = c.stmt(sRecDelete);
    if (!s)
        return stIoError;
    sqlite3_bind_int64(s, 1, recId);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

// Duplicate sequences of the new key rows of the keys marked in `which` (end of each chain).
int16_t LocalStore::assignSeqs(const std::vector<uint8_t>& which)
{
    const FileDef& def = c.file->def;
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (which[i] && c.newIdx[i])
            if (int16_t st = nextSeq(c, def.keys[i], c.newKeys[i].data(), &c.newSeqs[i]))
                return st;
    return stOk;
}

// Inserts the new key rows of the keys marked in `which`; a refused one (duplicate) takes the
// rows inserted before it out again, so nothing of the operation remains.
int16_t LocalStore::insertNewKeys(const std::vector<uint8_t>& which, int64_t recId)
{
    const FileDef& def = c.file->def;
    for (size_t i = 0; i < def.keys.size(); ++i) {
        if (!which[i] || !c.newIdx[i])
            continue;
        if (int16_t st = insertKeyRow(c, def.keys[i], c.newKeys[i].data(), recId, c.newSeqs[i])) {
            for (size_t j = 0; j < i; ++j)
                if (which[j] && c.newIdx[j])
                    deleteKeyRow(c, def.keys[j], c.newKeys[j].data(), c.newSeqs[j]);
            return st;
        }
    }
    return stOk;
}

int16_t LocalStore::insertRecord(const uint8_t* rec, int32_t n, int64_t ver, int64_t* id)
{
    const FileDef& def = c.file->def;
    c.newSeqs.assign(def.keys.size(), 0);
    c.changed.assign(def.keys.size(), 1);
    int16_t st = assignSeqs(c.changed);
    if (!st)
        st = writeRecordRow(sRecInsert, 0, ver, rec, n);
    if (!st) {
        *id = sqlite3_last_insert_rowid(c.db);
        st = *id > 0xFFFFFFFFll ? stDiskFull : insertNewKeys(c.changed, *id);
        if (st)
            deleteRecordRow(*id);
    }
    return st;
}

// Reads the current record for a change and checks that nobody changed or locked it; its
// keys and sequences go to the connection's old-key scratch.
int16_t LocalStore::checkCurrent(Handle& h, std::vector<uint8_t>* bytes)
{
    const FileDef& def = h.file->def;
    Row r;
    int16_t st = recRow(rById, h.cur.recId, r);
    if (st)
        return st == stEndOfFile ? stConflict : st;
    // Changed since this handle read it: a conflict, also when another handle of the same
    // client made the change, or the handle's stale buffer would overwrite it.
    if (r.ver != h.cur.ver)
        return stConflict;
    if (r.dataLen < def.recLen)
        return stVarData;
    if (bytes)
        bytes->assign(r.data, r.data + r.dataLen);
    computeKeys(def, r.data, c.oldKeys, c.oldIdx);
    unpackSeqs(def, r.seqs, r.seqsLen, c.oldSeqs);
    if (lockedByOther(*h.file, h.cur.recId, h.client))
        return stRecordLocked;
    return stOk;
}

int16_t LocalStore::loadForChange(Handle& h, std::vector<uint8_t>& bytes) { return checkCurrent(h, &bytes); }

int16_t LocalStore::updateRecord(Handle& h, int32_t n, int64_t newVer)
{
    if (int16_t st = checkCurrent(h, nullptr))
        return st;
    const FileDef& def = h.file->def;
    int16_t st = stOk;
    c.newSeqs = c.oldSeqs;
    c.changed.assign(def.keys.size(), 0);
    for (size_t i = 0; i < def.keys.size() && !st; ++i) {
        const KeyDef& k = def.keys[i];
        c.changed[i] = c.oldIdx[i] != c.newIdx[i] ||
                       (c.newIdx[i] && std::memcmp(c.oldKeys[i].data(), c.newKeys[i].data(), k.size) != 0);
        if (c.changed[i] && !k.modifiable)
            st = stNotModifiable;
    }
    // New key rows first: a duplicate is refused before anything old is touched.
    if (!st)
        st = assignSeqs(c.changed);
    if (!st)
        st = insertNewKeys(c.changed, h.cur.recId);
    for (size_t i = 0; i < def.keys.size() && !st; ++i)
        if (c.changed[i] && c.oldIdx[i])
            st = deleteKeyRow(c, def.keys[i], c.oldKeys[i].data(), c.oldSeqs[i]);
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (!c.newIdx[i])
            c.newSeqs[i] = 0;
    if (!st)
        st = writeRecordRow(sRecUpdate, h.cur.recId, newVer, c.buf.data(), n);
    return st;
}

int16_t LocalStore::deleteRecord(Handle& h)
{
    const FileDef& def = h.file->def;
    int16_t st = checkCurrent(h, nullptr);
    for (size_t i = 0; i < def.keys.size() && !st; ++i)
        if (c.oldIdx[i])
            st = deleteKeyRow(c, def.keys[i], c.oldKeys[i].data(), c.oldSeqs[i]);
    if (!st)
        st = deleteRecordRow(h.cur.recId);
    return st;
}

// Two meta entries, a byte string and a number, in one go.
int16_t LocalStore::writeMetaPair(const char* bytesKey, const std::string& bytes, const char* numberKey, int64_t number)
{
    sqlite3_stmt* s = c.stmt(sMetaSet);
    if (!s)
        return stIoError;
    sqlite3_bind_text(s, 1, bytesKey, -1, SQLITE_STATIC);
    sqlite3_bind_blob(s, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, numberKey, -1, SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, number);
    if (rc == SQLITE_DONE)
        rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? stOk : sqliteStatus(rc);
}

int16_t LocalStore::writeOwner(const std::string& name, int access)
{
    return writeMetaPair("owner", name, "owneracc", access);
}

int16_t LocalStore::addIndex(const FileDef& def, int64_t defVersion)
{
    const KeyDef& k = def.keys.back();
    const std::string t = keyTable(k.no);
    int16_t st = execSql(c.db, keyTableDdl(k.no).c_str());
    // Fill the new key table; records keep their duplicate order by position.
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* mx = nullptr;
    sqlite3_stmt* upd = nullptr;
    if (!st && (sqlite3_prepare_v2(c.db, "SELECT id,data,seqs FROM rec ORDER BY id", -1, &all, nullptr) ||
                sqlite3_prepare_v2(c.db, ("INSERT INTO " + t + "(kb,seq,id) VALUES(?1,?2,?3)").c_str(), -1, &ins, nullptr) ||
                sqlite3_prepare_v2(c.db, ("SELECT max(seq) FROM " + t + " WHERE kb=?1").c_str(), -1, &mx, nullptr) ||
                sqlite3_prepare_v2(c.db, "UPDATE rec SET seqs=?2 WHERE id=?1", -1, &upd, nullptr)))
        st = stIoError;
    uint8_t raw[kMaxKey], kb[kMaxKey];
    std::vector<int64_t> seqs;
    std::vector<uint8_t> full;
    const size_t ki = def.keys.size() - 1;
    while (!st && sqlite3_step(all) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(all, 0);
        int n = 0;
        const uint8_t* data = storedRecord(sqlite3_column_value(all, 1), full, &n);
        if (n < def.recLen) {
            st = stVarData;
            break;
        }
        extractKey(k, data, raw);
        unpackSeqs(def, sqlite3_column_blob(all, 2), sqlite3_column_bytes(all, 2), seqs);
        if (!keyIsNull(k, raw)) {
            encodeKey(def, k, raw, kb);
            int64_t seq = 0;
            if (k.dup) {
                sqlite3_bind_blob(mx, 1, kb, k.size, SQLITE_STATIC);
                if (sqlite3_step(mx) == SQLITE_ROW)
                    seq = sqlite3_column_int64(mx, 0) + 1;
                sqlite3_reset(mx);
            }
            sqlite3_bind_blob(ins, 1, kb, k.size, SQLITE_STATIC);
            sqlite3_bind_int64(ins, 2, seq);
            sqlite3_bind_int64(ins, 3, id);
            const int rc = sqlite3_step(ins);
            sqlite3_reset(ins);
            if (rc != SQLITE_DONE)
                st = sqliteStatus(rc);
            seqs[ki] = seq;
        }
        std::string packed;
        packSeqs(def, seqs, packed);
        sqlite3_bind_int64(upd, 1, id);
        sqlite3_bind_blob(upd, 2, packed.data(), int(packed.size()), SQLITE_TRANSIENT);
        if (!st && sqlite3_step(upd) != SQLITE_DONE)
            st = stIoError;
        sqlite3_reset(upd);
    }
    sqlite3_finalize(all);
    sqlite3_finalize(ins);
    sqlite3_finalize(mx);
    sqlite3_finalize(upd);
    if (!st)
        st = writeMetaPair("spec", def.spec, "defver", defVersion);
    return st;
}

}  // namespace mke
