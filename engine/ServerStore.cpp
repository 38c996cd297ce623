// The server mode's store: one engine file as one table of the folder's database, a record per
// row with its encoded keys (bytea, whose order is memcmp order) and duplicate sequences in
// columns of their own and one index per key, so a key read or walk is one index scan. Inserts,
// unchanged-key updates and deletes are single statements; a change of keys is one call of the
// file's function, which turns a taken unique key into a status instead of an error (an error
// would abort the client's whole server transaction). Several clients write one file at once; a
// record being written is held by a transaction-level advisory lock, which is also the record
// lock of the engine's lock operations.

#include "engine/Server.h"

#include <cstring>

namespace mke {

namespace {

std::string num(int64_t v) { return std::to_string(v); }
std::string recTable(int64_t id) { return "mkengine.r" + num(id); }
std::string seqName(int64_t id) { return "mkengine.s" + num(id); }
std::string autoSeqName(int64_t id, int no) { return "mkengine.a" + num(id) + "_" + num(no); }
std::string kcol(int no) { return "k" + num(no); }
std::string scol(int no) { return "s" + num(no); }

// Key numbers of a definition in key order, 1-based array positions in the statements.
std::string idx(size_t i) { return num(int64_t(i) + 1); }
std::string keyParam(const std::string& array, size_t i) { return "(" + array + "::bytea[])[" + idx(i) + "]"; }

int64_t openLockKey(int64_t fileId) { return (int64_t(1) << 40) | fileId; }

std::string keyColumnsDdl(int64_t id, const KeyDef& k)
{
    return "ALTER TABLE " + recTable(id) + " ADD COLUMN " + kcol(k.no) + " bytea,ADD COLUMN " + scol(k.no) +
           " int8 NOT NULL DEFAULT 0;CREATE " + (k.dup ? "" : "UNIQUE ") + "INDEX r" + num(id) + "_" + kcol(k.no) + " ON " +
           recTable(id) + "(" + kcol(k.no) + "," + scol(k.no) + ");" +
           (k.autoSeg >= 0 ? "CREATE SEQUENCE " + autoSeqName(id, k.no) + ";" : std::string());
}

}  // namespace

std::string serverKeyColumns(const FileDef& def)
{
    std::string out;
    for (const KeyDef& k : def.keys)
        out += "," + kcol(k.no) + "," + scol(k.no);
    return out;
}

std::string serverSeqsExpr(const FileDef& def)
{
    std::string out;
    for (const KeyDef& k : def.keys)
        out += (out.empty() ? "" : ",") + scol(k.no);
    return out.empty() ? "'{}'::int8[]" : "ARRAY[" + out + "]::int8[]";
}

std::string serverFileDdl(int64_t id, const FileDef& def)
{
    // Positions are 32-bit: the sequence ends there (status 18).
    std::string sql = "CREATE SEQUENCE " + seqName(id) + " MAXVALUE 2147483647;CREATE TABLE " + recTable(id) +
                      "(id int8 PRIMARY KEY,ver int8 NOT NULL,data bytea NOT NULL,wr int8);";
    for (const KeyDef& k : def.keys)
        sql += keyColumnsDdl(id, k);
    return sql + serverFunctionsDdl(id, def);
}

std::string serverDropDdl(int64_t id, const FileDef& def)
{
    std::string sql = "DROP FUNCTION IF EXISTS mkengine.upd" + num(id) + ";DROP TABLE IF EXISTS " + recTable(id) +
                      ";DROP SEQUENCE IF EXISTS " + seqName(id) + ";";
    for (const KeyDef& k : def.keys)
        sql += "DROP SEQUENCE IF EXISTS " + autoSeqName(id, k.no) + ";";
    return sql;
}

// The change of a record's keys. Version first (80), then the lock (84), then the keys that may
// not change (10); a unique key another record holds ends the block's subtransaction (5), so the
// client's transaction goes on. Keys that stay keep their duplicate sequence, a changed duplicate
// key goes to the end of its new chain. The write checks the version again: another writer may
// have committed between the read and the lock.
std::string serverFunctionsDdl(int64_t id, const FileDef& def)
{
    const std::string r = recTable(id);
    std::string old = "ver", into = "o_ver", decl = "o_ver int8;", nonMod, seqs, set;
    for (size_t i = 0; i < def.keys.size(); ++i) {
        const KeyDef& k = def.keys[i];
        const std::string n = idx(i), ok = "o_k" + n, os = "o_s" + n, nk = "p_kbs[" + n + "]";
        old += "," + kcol(k.no) + "," + scol(k.no);
        into += "," + ok + "," + os;
        decl += ok + " bytea;" + os + " int8;";
        if (!k.modifiable)
            nonMod += "IF " + ok + " IS DISTINCT FROM " + nk + " THEN r_st:=10; RETURN; END IF;";
        seqs += "ns[" + n + "]:=CASE WHEN " + ok + " IS NOT DISTINCT FROM " + nk + " THEN " + os + " WHEN " + nk +
                " IS NULL THEN 0 ELSE " + (k.dup ? "nextval('" + seqName(id) + "')" : std::string("0")) + " END;";
        set += "," + kcol(k.no) + "=" + nk + "," + scol(k.no) + "=ns[" + n + "]";
    }
    const std::string K = num(int64_t(def.keys.size()));
    return "CREATE OR REPLACE FUNCTION mkengine.upd" + num(id) +
           "(p_id int8,p_ver int8,p_newver int8,p_data bytea,p_wr int8,p_kbs bytea[],p_defver int8,OUT r_st int4,OUT r_seqs int8[]) "
           "LANGUAGE plpgsql AS $f$DECLARE " + decl + "ns int8[]:=" +
           (def.keys.empty() ? std::string("'{}'") : "array_fill(0::int8,ARRAY[" + K + "])") +
           "; BEGIN r_st:=0; IF (SELECT defver FROM mkengine.files WHERE id=" + num(id) + ")<>p_defver THEN r_st:=" +
           num(stDefChanged) + "; RETURN; END IF; SELECT " + old + " INTO " + into + " FROM " + r +
           " WHERE id=p_id; IF NOT FOUND OR o_ver<>p_ver THEN r_st:=80; RETURN; END IF; IF NOT pg_try_advisory_xact_lock(" +
           num(id) + ",p_id::int4) THEN r_st:=84; RETURN; END IF;" + nonMod + seqs + "BEGIN UPDATE " + r +
           " SET ver=p_newver,data=p_data,wr=p_wr" + set +
           " WHERE id=p_id AND ver=p_ver; IF NOT FOUND THEN r_st:=80; RETURN; END IF;"
           " EXCEPTION WHEN unique_violation THEN r_st:=5; RETURN; END; r_seqs:=ns; END $f$;";
}

int16_t ensureServerSchema(Session& s)
{
    PGresult* r = nullptr;
    Params none;
    if (int16_t st = s.run("mk_schema", "SELECT to_regclass('mkengine.commits') IS NOT NULL", none, &r))
        return st;
    const bool there = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 1;
    PQclear(r);
    if (there)
        return stOk;
    const int16_t st = s.exec(
        "BEGIN;CREATE SCHEMA IF NOT EXISTS mkengine;"
        "CREATE TABLE IF NOT EXISTS mkengine.files(id bigserial PRIMARY KEY,folder text NOT NULL,name text NOT NULL,"
        "spec bytea NOT NULL,defver int8 NOT NULL DEFAULT 1,owner bytea,owneracc int4 NOT NULL DEFAULT 0,"
        "token int8 NOT NULL,ino int8 NOT NULL);"
        // One row per connection: the number of its last committed transaction.
        "CREATE TABLE IF NOT EXISTS mkengine.commits(s int8 PRIMARY KEY,n int8 NOT NULL,at timestamptz NOT NULL DEFAULT now());"
        "CREATE OR REPLACE FUNCTION mkengine.autoinc(seq regclass,highest int8) RETURNS int8 LANGUAGE plpgsql AS $f$"
        "DECLARE v int8:=nextval(seq); BEGIN IF v<=highest THEN v:=highest+1; PERFORM setval(seq,v); END IF; RETURN v; END $f$;"
        "COMMIT");
    if (st) {
        // Another client made it at the same moment.
        s.exec("ROLLBACK");
        if (s.run("mk_schema", "", none, &r) == stOk) {
            const bool made = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 1;
            PQclear(r);
            return made ? stOk : st;
        }
    }
    return st;
}

int16_t serverFileRow(Session& s, int64_t id, ServerFileRow& out)
{
    PGresult* r = nullptr;
    Params p;
    p.i64(id);
    int16_t st = s.run("mk_row", "SELECT token,ino,spec,defver FROM mkengine.files WHERE id=$1::int8", p, &r);
    if (st)
        return st;  // also no schema yet: no file
    const bool found = PQntuples(r) == 1;
    if (found) {
        out.id = id;
        out.token = uint64_t(cellI64(r, 0, 0));
        out.ino = uint64_t(cellI64(r, 0, 1));
        out.spec.assign(PQgetvalue(r, 0, 2), size_t(PQgetlength(r, 0, 2)));
        out.defVersion = cellI64(r, 0, 3);
    }
    PQclear(r);
    return found ? stOk : stFileNotFound;
}

int16_t newServerFileId(Session& s, int64_t* id)
{
    PGresult* r = nullptr;
    Params none;
    if (int16_t st = s.run("mk_newid", "SELECT nextval(pg_get_serial_sequence('mkengine.files','id'))", none, &r))
        return st;
    *id = cellI64(r, 0, 0);
    PQclear(r);
    return stOk;
}

int16_t serverLockRecord(Session& s, int64_t fileId, int64_t recId, bool take, bool* got)
{
    PGresult* r = nullptr;
    Params p;
    p.i32(int32_t(fileId)).i32(int32_t(recId));
    const int16_t st = take ? s.run("mk_lock", "SELECT pg_try_advisory_lock($1::int4,$2::int4)", p, &r)
                            : s.run("mk_unlock", "SELECT pg_advisory_unlock($1::int4,$2::int4)", p, &r);
    if (st)
        return st;
    if (got)
        *got = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 1;
    PQclear(r);
    return stOk;
}

namespace {

// Open locks: shared for a normal open, exclusive for -4, on the client's session.
int16_t setOpenLock(Session& s, int64_t fileId, int held, int wanted, bool* ok)
{
    *ok = true;
    static const char* const take[] = {nullptr, "SELECT pg_try_advisory_lock_shared($1::int8)",
                                       "SELECT pg_try_advisory_lock($1::int8)"};
    static const char* const drop[] = {nullptr, "SELECT pg_advisory_unlock_shared($1::int8)",
                                       "SELECT pg_advisory_unlock($1::int8)"};
    Params p;
    p.i64(openLockKey(fileId));
    PGresult* r = nullptr;
    if (wanted > 0 && wanted != held) {
        if (int16_t st = s.run(std::string("mk_open") + char('0' + wanted), take[wanted], p, &r))
            return st;
        *ok = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 1;
        PQclear(r);
        if (!*ok)
            return stOk;
    }
    if (held > 0 && held != wanted) {
        if (int16_t st = s.run(std::string("mk_close") + char('0' + held), drop[held], p, &r))
            return st;
        PQclear(r);
    }
    return stOk;
}

}  // namespace

int16_t exclusiveOpenLock(Session& s, int64_t id, bool take, bool* got)
{
    bool ok = true;
    const int16_t st = setOpenLock(s, id, take ? 0 : 2, take ? 2 : 0, &ok);
    if (got)
        *got = ok;
    return st;
}

int16_t dropServerFile(Session& s, int64_t id, const std::string& spec)
{
    if (s.inTxn || s.lost)
        return s.lost ? s.lost : stTxnActive;
    FileDef def;
    defFromStoredSpec(spec, def);  // a damaged definition drops the record table alone
    const std::string sql = "BEGIN;" + serverDropDdl(id, def) + "DELETE FROM mkengine.files WHERE id=" + num(id) + ";COMMIT";
    const int16_t st = s.exec(sql.c_str());
    if (st)
        s.exec("ROLLBACK");
    return st;
}

// The file's catalogue row and tables in one server transaction; its id, key and placeholder
// inode are the caller's (the anchor is written before, so a crash leaves nothing unnamed).
int16_t createServerFile(Session& s, const std::string& folder, const std::string& name, const FileDef& def,
                         const ServerFileRow& row)
{
    if (s.inTxn || s.lost)
        return s.lost ? s.lost : stTxnActive;
    if (int16_t st = ensureServerSchema(s))
        return st;
    if (int16_t st = s.exec("BEGIN"))
        return st;
    s.inTxn = true;
    PGresult* r = nullptr;
    Params p;
    p.i64(row.id).text(folder).text(name).blob(def.spec.data(), def.spec.size()).i64(int64_t(row.token)).i64(int64_t(row.ino));
    int16_t st = s.run("mk_newfile", "INSERT INTO mkengine.files(id,folder,name,spec,token,ino) "
                                     "VALUES($1::int8,$2::text,$3::text,$4::bytea,$5::int8,$6::int8)", p, &r);
    if (r)
        PQclear(r);
    if (!st)
        st = s.exec(serverFileDdl(row.id, def).c_str());
    if (st) {
        s.rollback();
        return st == stDiskFull ? st : stCreateIo;
    }
    s.inTxn = false;
    st = s.exec("COMMIT");
    s.lost = 0;
    return st ? stCreateIo : stOk;
}

namespace {

class ServerStore final : public Store {
public:
    ServerStore(Conn& conn, Session& session, int64_t fileId) : c(conn), s(session), id(fileId) {}
    ~ServerStore() override
    {
        clearLast();
        bool ignored = false;
        if (heldOpen && s.pg)
            setOpenLock(s, id, heldOpen, 0, &ignored);
    }

    int16_t keyRow(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, Row& r) override
    {
        Params& p = params();
        switch (q) {
        case qEq: case qGt: case qGe: case qLt: p.blob(kb, size_t(kbLen)); break;
        case qNext: case qPrev: p.blob(kb, size_t(kbLen)).i64(seq); break;
        case qOffset: p.i64(seq); break;
        default: break;
        }
        if (int16_t st = runStmt(keyNo * 32 + int(q), [&] { return keySql(keyNo, q, false); }))
            return st;
        if (PQntuples(last) == 0)
            return stEndOfFile;
        keyCells(last, 0, keyNo, r);
        return stOk;
    }

    int16_t recRow(RecQuery q, int64_t arg, Row& r) override
    {
        Params& p = params();
        if (q != rFirst && q != rLast)
            p.i64(arg);
        if (int16_t st = runStmt(kRecSlots + int(q), [&] { return recSql(q); }))
            return st;
        if (PQntuples(last) == 0)
            return stEndOfFile;
        r.id = cellI64(last, 0, 0);
        r.ver = cellI64(last, 0, 1);
        r.data = reinterpret_cast<const uint8_t*>(PQgetvalue(last, 0, 2));
        r.dataLen = PQgetlength(last, 0, 2);
        cellSeqs(last, 0, 3, seqBuf);
        r.seqs = seqBuf.data();
        r.seqsLen = int(seqBuf.size());
        r.kb = nullptr;
        r.seq = 0;
        return stOk;
    }

    // Fetches in batches from the position on; each batch is larger than the one before while
    // the caller keeps taking rows. A batch sent ahead for this position is taken first.
    int16_t scan(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t batch,
                 const RowSink& take) override
    {
        std::vector<uint8_t> from(kb, kb + kbLen);
        int64_t fromSeq = seq;
        int64_t limit = int64_t(batch < 4 ? 4 : batch);
        KeyQuery cur = q;
        for (;;) {
            const int slot = keyNo * 32 + int(cur);
            int64_t asked = limit;
            PGresult* sent = s.ahead.pending ? s.takeAhead(aheadTag(slot, from.data(), int(from.size()), fromSeq),
                                                           writeGeneration(), kAheadMaxAgeUs)
                                             : nullptr;
            if (sent) {
                clearLast();
                last = sent;
                asked = s.ahead.limit;
            } else {
                Params& p = params();
                p.blob(from.data(), from.size()).i64(fromSeq).i64(limit);
                if (int16_t st = runStmt(slot, [&] { return keySql(keyNo, cur, true); }))
                    return st;
            }
            const int n = PQntuples(last);
            Row r;
            for (int i = 0; i < n; ++i) {
                keyCells(last, i, keyNo, r);
                if (!take(r))
                    return stOk;
            }
            if (n < asked)
                return stOk;
            keyCells(last, n - 1, keyNo, r);
            from.assign(r.kb, r.kb + c.file->def.key(keyNo)->size);
            fromSeq = r.seq;
            cur = q == qScanFrom || q == qScanAfter ? qScanAfter : qScanBefore;
            limit = asked * 4 > 4096 ? 4096 : asked * 4;
        }
    }

    void readAhead(int keyNo, bool forward, const uint8_t* kb, int kbLen, int64_t seq, size_t batch) override
    {
        const int slot = keyNo * 32 + int(forward ? qScanAfter : qScanBefore);
        const auto it = stmts.find(slot);
        if (it == stmts.end() || builtFor != c.file->defVersion || it->second.preparedOn != s.generation)
            return;
        Params p;
        p.blob(kb, size_t(kbLen)).i64(seq).i64(int64_t(batch));
        s.sendAhead(it->second.name, p, aheadTag(slot, kb, kbLen, seq), writeGeneration(), int64_t(batch));
    }

    int16_t scanRecords(const RowSink& take) override
    {
        int64_t after = -1;
        for (;;) {
            Params& p = params();
            p.i64(after);
            if (int16_t st = runStmt(kRecSlots + 10, [&] {
                    return "SELECT id,data FROM " + recTable(id) + " WHERE id>$1::int8 ORDER BY id LIMIT 1024";
                }))
                return st;
            const int n = PQntuples(last);
            Row r;
            for (int i = 0; i < n; ++i) {
                r.id = cellI64(last, i, 0);
                r.data = reinterpret_cast<const uint8_t*>(PQgetvalue(last, i, 1));
                r.dataLen = PQgetlength(last, i, 1);
                if (!take(r))
                    return stOk;
                after = r.id;
            }
            if (n < 1024)
                return stOk;
        }
    }

    int16_t count(int keyNo, bool distinct, int64_t* n) override
    {
        params();
        const int slot = keyNo < 0 ? kRecSlots + 11 : keyNo * 32 + (distinct ? 20 : 21);
        if (int16_t st = runStmt(slot, [&] {
                return keyNo < 0 ? "SELECT count(*) FROM " + recTable(id)
                                 : std::string(distinct ? "SELECT count(DISTINCT " + kcol(keyNo) + ") FROM " : "SELECT count(*) FROM ") +
                                       recTable(id) + " WHERE " + kcol(keyNo) + " IS NOT NULL";
            }))
            return st;
        *n = cellI64(last, 0, 0);
        return stOk;
    }

    int16_t countBefore(int keyNo, const uint8_t* kb, int kbLen, int64_t seq, int64_t* n) override
    {
        Params& p = params();
        if (keyNo >= 0)
            p.blob(kb, size_t(kbLen));
        p.i64(seq);
        if (int16_t st = runStmt(keyNo < 0 ? kRecSlots + 12 : keyNo * 32 + 22, [&] {
                return keyNo < 0 ? "SELECT count(*) FROM " + recTable(id) + " WHERE id<$1::int8"
                                 : "SELECT count(*) FROM " + recTable(id) + " WHERE (" + kcol(keyNo) + "," + scol(keyNo) +
                                       ")<($1::bytea,$2::int8)";
            }))
            return st;
        *n = cellI64(last, 0, 0);
        return stOk;
    }

    int64_t changeVersion() override { return -1; }

    int16_t readDefVersion(int64_t* v) override
    {
        params().i64(id);
        if (int16_t st = runStmt(kRecSlots + 13, [] { return std::string("SELECT defver FROM mkengine.files WHERE id=$1::int8"); }))
            return st;
        if (PQntuples(last) != 1)
            return stFileNotFound;
        *v = cellI64(last, 0, 0);
        return stOk;
    }

    int16_t readDef(FileDef& def, int64_t* ver) override
    {
        params().i64(id);
        if (int16_t st = runStmt(kRecSlots + 14, [] { return std::string("SELECT spec,defver FROM mkengine.files WHERE id=$1::int8"); }))
            return st;
        if (PQntuples(last) != 1)
            return stFileNotFound;
        if (ver)
            *ver = cellI64(last, 0, 1);
        return defFromStoredSpec(std::string(PQgetvalue(last, 0, 0), size_t(PQgetlength(last, 0, 0))), def);
    }

    int16_t readOwner(std::string* name, int* access) override
    {
        params().i64(id);
        if (int16_t st = runStmt(kRecSlots + 15, [] { return std::string("SELECT owner,owneracc FROM mkengine.files WHERE id=$1::int8"); }))
            return st;
        if (PQntuples(last) != 1)
            return stFileNotFound;
        name->clear();
        if (!PQgetisnull(last, 0, 0))
            name->assign(PQgetvalue(last, 0, 0), size_t(PQgetlength(last, 0, 0)));
        *access = cellI32(last, 0, 1);
        return stOk;
    }

    // Outside the client's transaction every write is one statement and commits by itself.
    int16_t beginWrite(std::unique_lock<std::mutex>&) override
    {
        if (s.lost)
            return s.lost;
        return c.client->inTxn ? s.begin() : s.prepareWrite();
    }
    int16_t commitWrite() override { return s.commit(); }
    void rollbackWrite() override { s.rollback(); }

    int16_t nextAutoValue(int keyNo, int64_t highest, int64_t* value) override
    {
        params().i64(highest);
        if (int16_t st = runStmt(keyNo * 32 + 23, [&] {
                return "SELECT mkengine.autoinc('" + autoSeqName(id, keyNo) + "'::regclass,$1::int8)";
            }))
            return st;
        *value = cellI64(last, 0, 0);
        return stOk;
    }

    int16_t insertRecord(const uint8_t* rec, int32_t n, int64_t ver, int64_t* newId) override
    {
        for (int attempt = 0;; ++attempt) {
            const FileDef& def = c.file->def;
            const bool guard = needsGuard();
            Params& p = params();
            p.i64(ver).blob(rec, size_t(n)).i64(c.client->tag);
            keysParam(p);
            if (guard)
                p.i64(c.file->defVersion);
            if (int16_t st = runStmt(kRecSlots + (guard ? 16 : 26), [&] { return insertSql(def, guard); }))
                return st;
            if (PQntuples(last) != 1) {
                if (!guard)
                    return stDuplicate;
                // Refused: a unique key another record holds, or another process's new index.
                params().i64(c.file->defVersion);
                if (int16_t st = runStmt(kRecSlots + 21, [&] { return "SELECT " + defGuard("$1"); }))
                    return st;
                const bool sameDef = PQntuples(last) == 1 && PQgetvalue(last, 0, 0)[0] == 1;
                if (sameDef) {
                    guarded();
                    return stDuplicate;
                }
                if (attempt == 0 && reloadDef() == stOk)
                    continue;
                return stIoError;
            }
            if (guard)
                guarded();
            *newId = cellI64(last, 0, 0);
            // Duplicate keys chain by position (the sequence), unique keys need none.
            c.newSeqs.assign(def.keys.size(), 0);
            for (size_t i = 0; i < def.keys.size(); ++i)
                if (def.keys[i].dup && c.newIdx[i])
                    c.newSeqs[i] = *newId;
            return stOk;
        }
    }

    int16_t updateRecord(Handle& h, int32_t n, int64_t newVer) override
    {
        if (lockedByOther(*h.file, h.cur.recId, h.client))
            return stRecordLocked;
        for (int attempt = 0;; ++attempt) {
            // The common change keeps every key: one plain statement, which answers no row for
            // anything else (a changed key, another version, a lock, another definition), left
            // to the file's function.
            const bool guard = needsGuard();
            Params& p = params();
            p.i64(h.cur.recId).i64(h.cur.ver).i64(newVer).blob(c.buf.data(), size_t(n)).i64(c.client->tag);
            keysParam(p);
            if (guard)
                p.i64(c.file->defVersion);
            if (int16_t st = runStmt(kRecSlots + (guard ? 17 : 27), [&] { return updateSql(c.file->def, guard); }))
                return st;
            if (PQntuples(last) == 1) {
                if (guard)
                    guarded();
                cellSeqs(last, 0, 0, seqBuf);
                unpackSeqs(c.file->def, seqBuf.data(), int(seqBuf.size()), c.newSeqs);
                return stOk;
            }
            params();
            p.i64(h.cur.recId).i64(h.cur.ver).i64(newVer).blob(c.buf.data(), size_t(n)).i64(c.client->tag);
            keysParam(p);
            p.i64(c.file->defVersion);
            if (int16_t st = runStmt(kRecSlots + 18, [&] {
                    return "SELECT r_st,r_seqs FROM mkengine.upd" + num(id) +
                           "($1::int8,$2::int8,$3::int8,$4::bytea,$5::int8,$6::bytea[],$7::int8)";
                }))
                return st;
            const int16_t st = int16_t(cellI32(last, 0, 0));
            if (st == stDefChanged && attempt == 0 && reloadDef() == stOk) {
                computeKeys(c.file->def, c.buf.data(), c.newKeys, c.newIdx);
                continue;
            }
            if (st)
                return st == stDefChanged ? stIoError : st;
            cellSeqs(last, 0, 1, seqBuf);
            unpackSeqs(c.file->def, seqBuf.data(), int(seqBuf.size()), c.newSeqs);
            return stOk;
        }
    }

    int16_t deleteRecord(Handle& h) override
    {
        if (lockedByOther(*h.file, h.cur.recId, h.client))
            return stRecordLocked;
        params().i64(h.cur.recId).i64(h.cur.ver);
        if (int16_t st = runStmt(kRecSlots + 24, [&] {
                return "DELETE FROM " + recTable(id) + " WHERE id=$1::int8 AND CASE WHEN ver=$2::int8 THEN " + lockSql() +
                       " ELSE false END RETURNING 1";
            }))
            return st;
        if (PQntuples(last) == 1)
            return stOk;
        // Refused: changed or gone since it was read (80), or held by another writer (84).
        params().i64(h.cur.recId);
        if (int16_t st = runStmt(kRecSlots + 25, [&] { return "SELECT ver FROM " + recTable(id) + " WHERE id=$1::int8"; }))
            return st;
        return PQntuples(last) == 1 && cellI64(last, 0, 0) == h.cur.ver ? stRecordLocked : stConflict;
    }

    int16_t loadForChange(Handle& h, std::vector<uint8_t>& bytes) override
    {
        Row r;
        int16_t st = recRow(rById, h.cur.recId, r);
        if (st)
            return st == stEndOfFile ? stConflict : st;
        if (r.ver != h.cur.ver)
            return stConflict;
        if (r.dataLen < h.file->def.recLen)
            return stVarData;
        bytes.assign(r.data, r.data + r.dataLen);
        return lockedByOther(*h.file, h.cur.recId, h.client) ? stRecordLocked : stOk;
    }

    int16_t writeOwner(const std::string& name, int access) override
    {
        Params& p = params();
        p.i64(id);
        if (name.empty())
            p.nul();
        else
            p.blob(name.data(), name.size());
        p.i32(access);
        return runStmt(kRecSlots + 19, [] {
            return std::string("UPDATE mkengine.files SET owner=$2::bytea,owneracc=$3::int4 WHERE id=$1::int8");
        });
    }

    // Adds the key's columns and fills them in the order of the records' positions (so
    // duplicates chain in that order), then builds the index, inside one server transaction of
    // its own (an added index is refused inside the client's).
    int16_t addIndex(const FileDef& def, int64_t defVersion) override
    {
        const KeyDef& k = def.keys.back();
        // Building the index of a large file may take longer than any statement should.
        const Session::NoTimeout longWork(s);
        s.inTxn = true;
        if (int16_t st = s.exec(("BEGIN;SET LOCAL statement_timeout=0;ALTER TABLE " + recTable(id) + " ADD COLUMN " + kcol(k.no) + " bytea,ADD COLUMN " +
                                 scol(k.no) + " int8 NOT NULL DEFAULT 0")
                                    .c_str())) {
            s.lost = 0;
            return st;
        }
        auto abandon = [&](int16_t st) {
            s.rollback();
            return st;
        };
        std::vector<std::pair<int64_t, std::string>> recs;
        int16_t st = scanRecords([&](const Row& r) {
            recs.emplace_back(r.id, std::string(reinterpret_cast<const char*>(r.data), size_t(r.dataLen)));
            return true;
        });
        if (st)
            return abandon(st);
        uint8_t raw[kMaxKey], kb[kMaxKey];
        const std::string seqExpr = k.dup ? "nextval('" + seqName(id) + "')" : "0";
        for (const auto& [rid, data] : recs) {
            if (data.size() < def.recLen)
                return abandon(stVarData);
            extractKey(k, reinterpret_cast<const uint8_t*>(data.data()), raw);
            if (keyIsNull(k, raw))
                continue;
            encodeKey(def, k, raw, kb);
            params().i64(rid).blob(kb, k.size);
            if ((st = runStmt(kRecSlots + 32 + k.no, [&] {
                     return "UPDATE " + recTable(id) + " SET " + kcol(k.no) + "=$2::bytea," + scol(k.no) + "=" + seqExpr +
                            " WHERE id=$1::int8";
                 })))
                return abandon(st);
        }
        // A unique key two records share refuses the index (5).
        std::string ddl = "CREATE " + std::string(k.dup ? "" : "UNIQUE ") + "INDEX r" + num(id) + "_" + kcol(k.no) + " ON " +
                          recTable(id) + "(" + kcol(k.no) + "," + scol(k.no) + ");" +
                          (k.autoSeg >= 0 ? "CREATE SEQUENCE " + autoSeqName(id, k.no) + ";" : std::string());
        if ((st = s.exec(ddl.c_str())))
            return abandon(st);
        params().i64(id).blob(def.spec.data(), def.spec.size()).i64(defVersion);
        st = runStmt(kRecSlots + 20, [] { return std::string("UPDATE mkengine.files SET spec=$2::bytea,defver=$3::int8 WHERE id=$1::int8"); });
        if (!st)
            st = s.exec(serverFunctionsDdl(id, def).c_str());
        if (st)
            return abandon(st);
        s.inTxn = false;
        return s.exec("COMMIT");
    }

    int16_t recordLock(int64_t recId, bool take, bool* got) override
    {
        // A lost connection took its locks along: nothing to give back.
        if (!take && !s.pg)
            return stOk;
        return serverLockRecord(s, id, recId, take, got);
    }

    bool holdOpenLock(int wanted) override
    {
        // Session-level locks went with a lost connection.
        if (heldOpen && heldGen != s.generation)
            heldOpen = 0;
        if (wanted == 0 && !s.pg) {
            heldOpen = 0;
            return true;
        }
        bool ok = false;
        if (setOpenLock(s, id, heldOpen, wanted, &ok) || !ok)
            return false;
        heldOpen = wanted;
        heldGen = s.generation;
        return true;
    }

private:
    static constexpr int kRecSlots = 128 * 32;
    // A batch sent ahead serves only this soon after it was sent, as rows read ahead do.
    static constexpr int64_t kAheadMaxAgeUs = 20000;

    uint64_t writeGeneration() const { return c.file->writeGen + engine().gen; }
    // Names the statement of `slot` as built now and its position, the row limit left out.
    std::string aheadTag(int slot, const uint8_t* kb, int kbLen, int64_t seq) const
    {
        const auto it = stmts.find(slot);
        if (it == stmts.end() || builtFor != c.file->defVersion)
            return {};
        std::string t = it->second.name;
        t.push_back('\0');
        t.append(reinterpret_cast<const char*>(kb), size_t(kbLen));
        t.append(reinterpret_cast<const char*>(&seq), sizeof seq);
        return t;
    }

    std::string lockSql() const { return "pg_try_advisory_xact_lock(" + num(id) + ",$1::int8::int4)"; }
    std::string defGuard(const char* param) const
    {
        return "(SELECT defver FROM mkengine.files WHERE id=" + num(id) + ")=" + param + "::int8";
    }

    // Another process adds an index only under the table's exclusive lock, which waits for every
    // transaction that used the table. So the definition is checked by the first write of each
    // server transaction; its later writes hold the lock and need no check.
    bool needsGuard() const { return !(s.inTxn && guardedTxn == s.txnNo); }
    void guarded()
    {
        if (s.inTxn)
            guardedTxn = s.txnNo;
    }

    // One statement for every insert: a unique key another record holds leaves the row out
    // (ON CONFLICT covers every unique index at once, so nothing is half written), as does a
    // definition another process changed meanwhile (an index added: the row would miss it).
    std::string insertSql(const FileDef& def, bool guard) const
    {
        std::string cols, vals;
        for (size_t i = 0; i < def.keys.size(); ++i) {
            const KeyDef& k = def.keys[i];
            const std::string kb = keyParam("$4", i);
            cols += "," + kcol(k.no) + "," + scol(k.no);
            vals += "," + kb + "," + (k.dup ? "CASE WHEN " + kb + " IS NULL THEN 0 ELSE n.id END" : std::string("0"));
        }
        return "INSERT INTO " + recTable(id) + "(id,ver,data,wr" + cols + ") SELECT n.id,$1::int8,$2::bytea,$3::int8" + vals +
               " FROM (SELECT nextval('" + seqName(id) + "') AS id) n" + (guard ? " WHERE " + defGuard("$5") : std::string()) +
               " ON CONFLICT DO NOTHING RETURNING id";
    }

    // The change that keeps every key; the lock is taken only when version and keys match.
    std::string updateSql(const FileDef& def, bool guard) const
    {
        std::string same;
        for (size_t i = 0; i < def.keys.size(); ++i)
            same += " AND " + kcol(def.keys[i].no) + " IS NOT DISTINCT FROM " + keyParam("$6", i);
        return "UPDATE " + recTable(id) + " SET ver=$3::int8,data=$4::bytea,wr=$5::int8 WHERE id=$1::int8 AND CASE WHEN ver=$2::int8" +
               same + (guard ? " AND " + defGuard("$7") : std::string()) + " THEN " + lockSql() + " ELSE false END RETURNING " +
               serverSeqsExpr(def);
    }

    Params& params()
    {
        clearLast();
        p_.clear();
        return p_;
    }
    void clearLast()
    {
        if (last)
            PQclear(last);
        last = nullptr;
    }

    // Runs the statement of `slot`, its text made on first use; statements name the key
    // columns, so a changed definition makes them anew.
    template <typename Sql>
    int16_t runStmt(int slot, Sql sql)
    {
        if (builtFor != c.file->defVersion) {
            stmts.clear();
            builtFor = c.file->defVersion;
        }
        Stmt& entry = stmts[slot];
        if (entry.name.empty()) {
            entry.name = "m" + num(id) + "_" + num(slot) + "_" + num(builtFor);
            entry.sql = sql();
        }
        PGresult* r = nullptr;
        const int16_t st = s.run(entry.name, entry.sql, p_, &r, entry.preparedOn);
        last = r;
        return st;
    }

    std::string keySql(int keyNo, KeyQuery q, bool scan) const
    {
        const std::string K = kcol(keyNo), S = scol(keyNo), ks = "(" + K + "," + S + ")";
        // The key bytes follow from the record; a unique key's sequence is 0.
        const KeyDef* k = c.file->def.key(keyNo);
        const std::string sel = "SELECT id,ver,data" + (k && k->dup ? "," + S : std::string()) + " FROM " + recTable(id) +
                                " WHERE " + K + " IS NOT NULL";
        const std::string up = " ORDER BY " + K + "," + S, down = " ORDER BY " + K + " DESC," + S + " DESC";
        const std::string lim = scan ? " LIMIT $3::int8" : " LIMIT 1";
        switch (q) {
        case qEq: return sel + " AND " + K + "=$1::bytea" + up + lim;
        case qGt: return sel + " AND " + K + ">$1::bytea" + up + lim;
        case qGe: return sel + " AND " + K + ">=$1::bytea" + up + lim;
        case qLt: return sel + " AND " + K + "<$1::bytea" + down + lim;
        case qFirst: return sel + up + lim;
        case qLast: return sel + down + lim;
        case qNext: return sel + " AND " + ks + ">($1::bytea,$2::int8)" + up + lim;
        case qPrev: return sel + " AND " + ks + "<($1::bytea,$2::int8)" + down + lim;
        case qOffset: return sel + up + " LIMIT 1 OFFSET $1::int8";
        case qScanFrom: return sel + " AND " + ks + ">=($1::bytea,$2::int8)" + up + lim;
        case qScanAfter: return sel + " AND " + ks + ">($1::bytea,$2::int8)" + up + lim;
        case qScanTo: return sel + " AND " + ks + "<=($1::bytea,$2::int8)" + down + lim;
        case qScanBefore: return sel + " AND " + ks + "<($1::bytea,$2::int8)" + down + lim;
        }
        return {};
    }

    std::string recSql(RecQuery q) const
    {
        const std::string sel = "SELECT id,ver,data," + serverSeqsExpr(c.file->def) + " FROM " + recTable(id);
        switch (q) {
        case rById: return sel + " WHERE id=$1::int8";
        case rFirst: return sel + " ORDER BY id LIMIT 1";
        case rLast: return sel + " ORDER BY id DESC LIMIT 1";
        case rNext: return sel + " WHERE id>$1::int8 ORDER BY id LIMIT 1";
        case rPrev: return sel + " WHERE id<$1::int8 ORDER BY id DESC LIMIT 1";
        case rOffset: return sel + " ORDER BY id LIMIT 1 OFFSET $1::int8";
        }
        return {};
    }

    void keyCells(PGresult* res, int row, int keyNo, Row& r)
    {
        const FileDef& def = c.file->def;
        const KeyDef& k = *def.key(keyNo);
        r.id = cellI64(res, row, 0);
        r.ver = cellI64(res, row, 1);
        r.data = reinterpret_cast<const uint8_t*>(PQgetvalue(res, row, 2));
        r.dataLen = PQgetlength(res, row, 2);
        r.seq = k.dup ? cellI64(res, row, 3) : 0;
        if (r.dataLen >= def.recLen) {
            extractKey(k, r.data, raw);
            encodeKey(def, k, raw, kbuf);
        } else {
            std::memset(kbuf, 0, sizeof kbuf);
        }
        r.kb = kbuf;
        r.seqs = nullptr;
        r.seqsLen = 0;
    }

    // The encoded keys of the connection's scratch; null for a key the record is not in.
    void keysParam(Params& p)
    {
        const FileDef& def = c.file->def;
        items.resize(def.keys.size());
        lengths.resize(def.keys.size());
        for (size_t i = 0; i < def.keys.size(); ++i) {
            items[i] = c.newIdx[i] ? c.newKeys[i].data() : nullptr;
            lengths[i] = def.keys[i].size;
        }
        p.blobArray(items.size(), items.data(), lengths.data());
    }

    int16_t reloadDef()
    {
        FileDef def;
        int64_t ver = 0;
        if (int16_t st = readDef(def, &ver))
            return st;
        c.file->def = std::move(def);
        c.file->defVersion = ver;
        computeKeys(c.file->def, c.buf.data(), c.newKeys, c.newIdx);
        return stOk;
    }

    Conn& c;
    Session& s;
    int64_t id;
    int heldOpen = 0;
    uint64_t heldGen = 0;
    PGresult* last = nullptr;
    Params p_;
    std::string seqBuf;
    struct Stmt {
        std::string name, sql;
        uint64_t preparedOn = 0;  // the session's connection it is prepared on
    };
    std::map<int, Stmt> stmts;
    std::vector<const uint8_t*> items;
    std::vector<int> lengths;
    int64_t builtFor = 0;  // the definition version the statements were made for
    uint64_t guardedTxn = 0;  // the server transaction whose write checked the definition
    uint8_t raw[kMaxKey] = {}, kbuf[kMaxKey] = {};
};

}  // namespace

std::unique_ptr<Store> makeServerStore(Conn& c, Session& s, int64_t fileId)
{
    return std::make_unique<ServerStore>(c, s, fileId);
}

}  // namespace mke
