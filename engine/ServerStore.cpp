// The server mode's store: one engine file as tables of the folder's database. Records and
// key rows as in the local file (keys as bytea, whose order is memcmp order), written by one
// function call per operation, so a write costs one round trip and never leaves half of itself.
// Several clients write one file at once; a record being written is held by a transaction-level
// advisory lock, which is also the record lock of the engine's lock operations.

#include "engine/Server.h"

#include <cstring>

namespace mke {

namespace {

std::string num(int64_t v) { return std::to_string(v); }
std::string recTable(int64_t id) { return "mkengine.r" + num(id); }
std::string keyTableOf(int64_t id, int no) { return "mkengine.k" + num(id) + "_" + num(no); }
std::string seqName(int64_t id) { return "mkengine.s" + num(id); }
std::string autoSeqName(int64_t id, int no) { return "mkengine.a" + num(id) + "_" + num(no); }

// Key numbers of a definition in key order, 1-based array positions in the functions.
std::string idx(size_t i) { return num(int64_t(i) + 1); }

int64_t openLockKey(int64_t fileId) { return (int64_t(1) << 40) | fileId; }

}  // namespace

std::string serverFileDdl(int64_t id, const FileDef& def)
{
    std::string sql = "CREATE SEQUENCE " + seqName(id) + ";CREATE TABLE " + recTable(id) +
                      "(id int8 PRIMARY KEY,ver int8 NOT NULL,seqs int8[] NOT NULL,kbs bytea[] NOT NULL,"
                      "data bytea NOT NULL,wr int8);";
    for (const KeyDef& k : def.keys) {
        sql += "CREATE TABLE " + keyTableOf(id, k.no) +
               "(kb bytea NOT NULL,seq int8 NOT NULL,id int8 NOT NULL,PRIMARY KEY(kb,seq));";
        if (k.autoSeg >= 0)
            sql += "CREATE SEQUENCE " + autoSeqName(id, k.no) + ";";
    }
    return sql + serverFunctionsDdl(id, def);
}

std::string serverDropDdl(int64_t id, const FileDef& def)
{
    std::string sql = "DROP FUNCTION IF EXISTS mkengine.ins" + num(id) + ",mkengine.upd" + num(id) +
                      ",mkengine.del" + num(id) + ";DROP TABLE IF EXISTS " + recTable(id) + ";DROP SEQUENCE IF EXISTS " +
                      seqName(id) + ";";
    for (const KeyDef& k : def.keys)
        sql += "DROP TABLE IF EXISTS " + keyTableOf(id, k.no) + ";DROP SEQUENCE IF EXISTS " + autoSeqName(id, k.no) + ";";
    return sql;
}

// The write functions of one file. A unique key taken by another record is found by ON
// CONFLICT, never by an error: an error would abort the client's whole server transaction.
std::string serverFunctionsDdl(int64_t id, const FileDef& def)
{
    const std::string K = num(int64_t(def.keys.size()));
    const std::string r = recTable(id);
    const std::string lock = "pg_try_advisory_xact_lock(" + num(id) + ",p_id::int4)";
    std::string insKeys, insUndo, updNonMod, updNew, updUndo, updOld, updSeqs, delKeys, updBack;
    for (size_t i = 0; i < def.keys.size(); ++i) {
        const KeyDef& k = def.keys[i];
        const std::string t = keyTableOf(id, k.no), n = idx(i);
        insUndo += "IF p_kbs[" + n + "] IS NOT NULL THEN DELETE FROM " + t + " WHERE kb=p_kbs[" + n + "] AND seq=v[" + n +
                   "] AND id=r_id; END IF;";
        updUndo += "IF ins[" + n + "] THEN DELETE FROM " + t + " WHERE kb=p_kbs[" + n + "] AND seq=ns[" + n +
                   "] AND id=p_id; END IF;";
    }
    for (size_t i = 0; i < def.keys.size(); ++i) {
        const KeyDef& k = def.keys[i];
        const std::string t = keyTableOf(id, k.no), n = idx(i);
        const std::string changed = "o_kbs[" + n + "] IS DISTINCT FROM p_kbs[" + n + "]";
        if (k.dup) {
            insKeys += "IF p_kbs[" + n + "] IS NOT NULL THEN v[" + n + "]:=r_id; INSERT INTO " + t + " VALUES(p_kbs[" + n +
                       "],r_id,r_id); END IF;";
            updNew += "IF " + changed + " AND p_kbs[" + n + "] IS NOT NULL THEN ns[" + n + "]:=nextval('" + seqName(id) +
                      "'); INSERT INTO " + t + " VALUES(p_kbs[" + n + "],ns[" + n + "],p_id); ins[" + n + "]:=true; END IF;";
        } else {
            insKeys += "IF p_kbs[" + n + "] IS NOT NULL THEN INSERT INTO " + t + " VALUES(p_kbs[" + n +
                       "],0,r_id) ON CONFLICT DO NOTHING; IF NOT FOUND THEN " + insUndo +
                       "r_st:=5; r_id:=0; RETURN; END IF; END IF;";
            updNew += "IF " + changed + " AND p_kbs[" + n + "] IS NOT NULL THEN INSERT INTO " + t + " VALUES(p_kbs[" + n +
                      "],0,p_id) ON CONFLICT DO NOTHING; IF NOT FOUND THEN " + updUndo +
                      "r_st:=5; RETURN; END IF; ins[" + n + "]:=true; END IF;";
        }
        if (!k.modifiable)
            updNonMod += "IF " + changed + " THEN r_st:=10; RETURN; END IF;";
        updOld += "IF " + changed + " AND o_kbs[" + n + "] IS NOT NULL THEN DELETE FROM " + t + " WHERE kb=o_kbs[" + n +
                  "] AND seq=o_seqs[" + n + "]; END IF;";
        updSeqs += "IF p_kbs[" + n + "] IS NULL THEN v[" + n + "]:=0; ELSIF ins[" + n + "] THEN v[" + n + "]:=ns[" + n +
                   "]; END IF;";
        updBack += "IF " + changed + " AND o_kbs[" + n + "] IS NOT NULL THEN INSERT INTO " + t + " VALUES(o_kbs[" + n +
                   "],o_seqs[" + n + "],p_id) ON CONFLICT DO NOTHING; END IF;";
        delKeys += "IF o_kbs[" + n + "] IS NOT NULL THEN DELETE FROM " + t + " WHERE kb=o_kbs[" + n + "] AND seq=o_seqs[" +
                   n + "]; END IF;";
    }
    const std::string fill = "array_fill(0::int8,ARRAY[" + K + "])";
    const std::string checkKeys = "IF coalesce(array_length(p_kbs,1),0)<>" + K + " THEN r_st:=" + num(stDefChanged) +
                                  "; RETURN; END IF;";
    // Version first (80), then the lock (84); the write itself checks the version again, since
    // another writer may have committed between the read and the lock.
    const std::string current = "SELECT ver,seqs,kbs INTO o_ver,o_seqs,o_kbs FROM " + r +
                                " WHERE id=p_id; IF NOT FOUND OR o_ver<>p_ver THEN r_st:=80; RETURN; END IF;"
                                "IF NOT " + lock + " THEN r_st:=84; RETURN; END IF;";
    std::string sql;
    sql += "CREATE OR REPLACE FUNCTION mkengine.ins" + num(id) +
           "(p_ver int8,p_data bytea,p_wr int8,p_kbs bytea[],OUT r_st int4,OUT r_id int8,OUT r_seqs int8[]) LANGUAGE plpgsql AS $f$"
           "DECLARE v int8[]:=" + fill + "; BEGIN r_st:=0; " + checkKeys + "r_id:=nextval('" + seqName(id) +
           "'); IF r_id>2147483647 THEN r_st:=18; RETURN; END IF;" + insKeys + "INSERT INTO " + r +
           " VALUES(r_id,p_ver,v,p_kbs,p_data,p_wr); r_seqs:=v; END $f$;";
    sql += "CREATE OR REPLACE FUNCTION mkengine.upd" + num(id) +
           "(p_id int8,p_ver int8,p_newver int8,p_data bytea,p_wr int8,p_kbs bytea[],OUT r_st int4,OUT r_seqs int8[]) "
           "LANGUAGE plpgsql AS $f$DECLARE o_ver int8; o_seqs int8[]; o_kbs bytea[]; v int8[]; ns int8[]:=" + fill +
           "; ins bool[]:=array_fill(false,ARRAY[" + K + "]); BEGIN r_st:=0; " + checkKeys + current + updNonMod +
           "v:=o_seqs;" + updNew + updOld + updSeqs + "UPDATE " + r +
           " SET ver=p_newver,seqs=v,kbs=p_kbs,data=p_data,wr=p_wr WHERE id=p_id AND ver=p_ver;"
           "IF NOT FOUND THEN " + updUndo + updBack + "r_st:=80; RETURN; END IF; r_seqs:=v; END $f$;";
    sql += "CREATE OR REPLACE FUNCTION mkengine.del" + num(id) +
           "(p_id int8,p_ver int8,OUT r_st int4) LANGUAGE plpgsql AS $f$DECLARE o_ver int8; o_seqs int8[]; o_kbs bytea[]; "
           "BEGIN r_st:=0; " + current + "DELETE FROM " + r +
           " WHERE id=p_id AND ver=p_ver; IF NOT FOUND THEN r_st:=80; RETURN; END IF;" + delKeys + "END $f$;";
    return sql;
}

int16_t ensureServerSchema(Session& s)
{
    PGresult* r = nullptr;
    Params none;
    if (int16_t st = s.run("mk_schema", "SELECT to_regclass('mkengine.files') IS NOT NULL", none, &r))
        return st;
    const bool there = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 1;
    PQclear(r);
    if (there)
        return stOk;
    const int16_t st = s.exec(
        "BEGIN;CREATE SCHEMA IF NOT EXISTS mkengine;"
        "CREATE TABLE IF NOT EXISTS mkengine.files(id bigserial PRIMARY KEY,folder text NOT NULL,name text NOT NULL,"
        "spec bytea NOT NULL,defver int8 NOT NULL DEFAULT 1,owner bytea,owneracc int4 NOT NULL DEFAULT 0,UNIQUE(folder,name));"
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

int16_t findServerFile(Session& s, const std::string& folder, const std::string& name, ServerFileInfo& out)
{
    PGresult* r = nullptr;
    Params p;
    p.text(folder).text(name);
    int16_t st = s.run("mk_find", "SELECT id,name FROM mkengine.files WHERE folder=$1::text AND name=$2::text", p, &r);
    if (st == stFileNotFound)
        return st;  // no schema yet: no file
    if (st)
        return st;
    if (PQntuples(r) == 1) {
        out.id = cellI64(r, 0, 0);
        out.name = name;
        PQclear(r);
        return stOk;
    }
    PQclear(r);
    // As in a local folder: the one name that differs only in case.
    st = s.run("mk_findci", "SELECT id,name FROM mkengine.files WHERE folder=$1::text AND lower(name)=lower($2::text)", p, &r);
    if (st)
        return st;
    const int n = PQntuples(r);
    if (n == 1) {
        out.id = cellI64(r, 0, 0);
        out.name.assign(PQgetvalue(r, 0, 1), size_t(PQgetlength(r, 0, 1)));
    }
    PQclear(r);
    return n == 1 ? stOk : stFileNotFound;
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

int16_t createServerFile(Session& s, const std::string& folder, const std::string& name, const FileDef& def,
                         bool replace, bool mustNotExist)
{
    if (s.inTxn || s.lost)
        return s.lost ? s.lost : stTxnActive;
    if (int16_t st = ensureServerSchema(s))
        return st;
    ServerFileInfo old;
    int16_t st = findServerFile(s, folder, name, old);
    if (st && st != stFileNotFound)
        return st;
    const bool exists = st == stOk;
    if (exists && mustNotExist)
        return stFileExists;
    if (exists && !replace)
        return stFileExists;
    std::string target = exists ? old.name : name;
    std::string sql = "BEGIN;";
    if (exists) {
        // Replaced only while nobody has it open.
        bool free = false;
        if ((st = setOpenLock(s, old.id, 0, 2, &free)))
            return st;
        if (!free)
            return stFileLocked;
        PGresult* r = nullptr;
        Params p;
        p.i64(old.id);
        FileDef oldDef;
        st = s.run("mk_spec", "SELECT spec,defver FROM mkengine.files WHERE id=$1::int8", p, &r);
        if (!st && PQntuples(r) == 1)
            defFromStoredSpec(std::string(PQgetvalue(r, 0, 0), size_t(PQgetlength(r, 0, 0))), oldDef);
        if (r)
            PQclear(r);
        bool ignored = false;
        setOpenLock(s, old.id, 2, 0, &ignored);
        if (st)
            return st;
        sql += serverDropDdl(old.id, oldDef) + "DELETE FROM mkengine.files WHERE id=" + num(old.id) + ";";
    }
    s.inTxn = true;
    if ((st = s.exec(sql.c_str()))) {
        s.lost = 0;
        return st;
    }
    PGresult* r = nullptr;
    Params p;
    p.text(folder).text(target).blob(def.spec.data(), def.spec.size());
    st = s.run("mk_newfile", "INSERT INTO mkengine.files(folder,name,spec) VALUES($1::text,$2::text,$3::bytea) RETURNING id", p, &r);
    if (st) {
        s.rollback();
        return st == stDuplicate ? stFileExists : st;
    }
    if (!r) {
        s.rollback();
        return stCreateIo;
    }
    const int64_t id = cellI64(r, 0, 0);
    PQclear(r);
    if ((st = s.exec(serverFileDdl(id, def).c_str()))) {
        s.rollback();
        return st;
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
        keyCells(last, 0, r);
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
    // the caller keeps taking rows.
    int16_t scan(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t batch,
                 const RowSink& take) override
    {
        std::vector<uint8_t> from(kb, kb + kbLen);
        int64_t fromSeq = seq;
        int64_t limit = int64_t(batch < 4 ? 4 : batch);
        KeyQuery cur = q;
        for (;;) {
            Params& p = params();
            p.blob(from.data(), from.size()).i64(fromSeq).i64(limit);
            if (int16_t st = runStmt(keyNo * 32 + int(cur), [&] { return keySql(keyNo, cur, true); }))
                return st;
            const int n = PQntuples(last);
            Row r;
            for (int i = 0; i < n; ++i) {
                keyCells(last, i, r);
                if (!take(r))
                    return stOk;
            }
            if (n < limit)
                return stOk;
            keyCells(last, n - 1, r);
            from.assign(r.kb, r.kb + PQgetlength(last, n - 1, 0));
            fromSeq = r.seq;
            cur = q == qScanFrom || q == qScanAfter ? qScanAfter : qScanBefore;
            limit = limit * 4 > 4096 ? 4096 : limit * 4;
        }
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
                                 : std::string(distinct ? "SELECT count(DISTINCT kb) FROM " : "SELECT count(*) FROM ") +
                                       keyTableOf(id, keyNo);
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
                                 : "SELECT count(*) FROM " + keyTableOf(id, keyNo) + " WHERE (kb,seq)<($1::bytea,$2::int8)";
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
            Params& p = params();
            p.i64(ver).blob(rec, size_t(n)).i64(c.client->tag);
            keysParam(p);
            if (int16_t st = runStmt(kRecSlots + 16, [&] {
                    return "SELECT r_st,r_id,r_seqs FROM mkengine.ins" + num(id) + "($1::int8,$2::bytea,$3::int8,$4::bytea[])";
                }))
                return st;
            const int16_t st = int16_t(cellI32(last, 0, 0));
            if (st == stDefChanged && attempt == 0 && reloadDef() == stOk)
                continue;
            if (st)
                return st == stDefChanged ? stIoError : st;
            *newId = cellI64(last, 0, 1);
            cellSeqs(last, 0, 2, seqBuf);
            unpackSeqs(seqBuf.data(), int(seqBuf.size()), c.file->def.keys.size(), c.newSeqs);
            return stOk;
        }
    }

    int16_t updateRecord(Handle& h, int32_t n, int64_t newVer) override
    {
        if (lockedByOther(*h.file, h.cur.recId, h.client))
            return stRecordLocked;
        for (int attempt = 0;; ++attempt) {
            Params& p = params();
            p.i64(h.cur.recId).i64(h.cur.ver).i64(newVer).blob(c.buf.data(), size_t(n)).i64(c.client->tag);
            keysParam(p);
            if (int16_t st = runStmt(kRecSlots + 17, [&] {
                    return "SELECT r_st,r_seqs FROM mkengine.upd" + num(id) +
                           "($1::int8,$2::int8,$3::int8,$4::bytea,$5::int8,$6::bytea[])";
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
            unpackSeqs(seqBuf.data(), int(seqBuf.size()), c.file->def.keys.size(), c.newSeqs);
            return stOk;
        }
    }

    int16_t deleteRecord(Handle& h) override
    {
        if (lockedByOther(*h.file, h.cur.recId, h.client))
            return stRecordLocked;
        params().i64(h.cur.recId).i64(h.cur.ver);
        if (int16_t st = runStmt(kRecSlots + 18, [&] { return "SELECT r_st FROM mkengine.del" + num(id) + "($1::int8,$2::int8)"; }))
            return st;
        return int16_t(cellI32(last, 0, 0));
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

    // Builds the new key table and rows in the order of the records' positions, inside one
    // server transaction of its own (an added index is refused inside the client's).
    int16_t addIndex(const FileDef& def, int64_t defVersion) override
    {
        const KeyDef& k = def.keys.back();
        const size_t ki = def.keys.size() - 1;
        std::string ddl = "BEGIN;CREATE TABLE " + keyTableOf(id, k.no) +
                          "(kb bytea NOT NULL,seq int8 NOT NULL,id int8 NOT NULL,PRIMARY KEY(kb,seq));";
        if (k.autoSeg >= 0)
            ddl += "CREATE SEQUENCE " + autoSeqName(id, k.no) + ";";
        s.inTxn = true;
        if (int16_t st = s.exec(ddl.c_str())) {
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
        for (const auto& [rid, data] : recs) {
            if (data.size() < def.recLen)
                return abandon(stVarData);
            extractKey(k, reinterpret_cast<const uint8_t*>(data.data()), raw);
            const bool indexed = !keyIsNull(k, raw);
            encodeKey(def, k, raw, kb);
            Params& p = params();
            p.i64(rid);
            if (indexed)
                p.blob(kb, k.size);
            else
                p.nul();
            const std::string seqExpr = indexed && k.dup ? "nextval('" + seqName(id) + "')" : "0::int8";
            st = runStmt(kRecSlots + 32 + k.no * 2 + (k.dup ? 1 : 0), [&] {
                return "WITH s AS (SELECT " + seqExpr + " AS v), r AS (UPDATE " + recTable(id) +
                       " SET seqs=seqs||(SELECT v FROM s),kbs=kbs||$2::bytea WHERE id=$1::int8 RETURNING id) "
                       "INSERT INTO " + keyTableOf(id, k.no) + " SELECT $2::bytea,(SELECT v FROM s),$1::int8 FROM r "
                       "WHERE $2::bytea IS NOT NULL ON CONFLICT DO NOTHING RETURNING 1";
            });
            if (st)
                return abandon(st);
            if (indexed && PQntuples(last) != 1)
                return abandon(stDuplicate);
        }
        (void)ki;
        Params& p = params();
        p.i64(id).blob(def.spec.data(), def.spec.size()).i64(defVersion);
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

    // Runs the statement of `slot`, its text made on first use.
    template <typename Sql>
    int16_t runStmt(int slot, Sql sql)
    {
        auto& entry = stmts[slot];
        if (entry.first.empty()) {
            entry.first = "m" + num(id) + "_" + num(slot);
            entry.second = sql();
        }
        PGresult* r = nullptr;
        const int16_t st = s.run(entry.first, entry.second, p_, &r);
        last = r;
        return st;
    }

    std::string keySql(int keyNo, KeyQuery q, bool scan) const
    {
        const std::string sel = "SELECT k.kb,k.seq,r.id,r.ver,r.data FROM " + keyTableOf(id, keyNo) + " k JOIN " +
                                recTable(id) + " r ON r.id=k.id ";
        const std::string up = " ORDER BY k.kb,k.seq", down = " ORDER BY k.kb DESC,k.seq DESC";
        const std::string lim = scan ? " LIMIT $3::int8" : " LIMIT 1";
        switch (q) {
        case qEq: return sel + "WHERE k.kb=$1::bytea" + up + lim;
        case qGt: return sel + "WHERE k.kb>$1::bytea" + up + lim;
        case qGe: return sel + "WHERE k.kb>=$1::bytea" + up + lim;
        case qLt: return sel + "WHERE k.kb<$1::bytea" + down + lim;
        case qFirst: return sel + up + lim;
        case qLast: return sel + down + lim;
        case qNext: return sel + "WHERE (k.kb,k.seq)>($1::bytea,$2::int8)" + up + lim;
        case qPrev: return sel + "WHERE (k.kb,k.seq)<($1::bytea,$2::int8)" + down + lim;
        case qOffset: return sel + up + " LIMIT 1 OFFSET $1::int8";
        case qScanFrom: return sel + "WHERE (k.kb,k.seq)>=($1::bytea,$2::int8)" + up + lim;
        case qScanAfter: return sel + "WHERE (k.kb,k.seq)>($1::bytea,$2::int8)" + up + lim;
        case qScanTo: return sel + "WHERE (k.kb,k.seq)<=($1::bytea,$2::int8)" + down + lim;
        case qScanBefore: return sel + "WHERE (k.kb,k.seq)<($1::bytea,$2::int8)" + down + lim;
        }
        return {};
    }

    std::string recSql(RecQuery q) const
    {
        const std::string sel = "SELECT id,ver,data,seqs FROM " + recTable(id);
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

    void keyCells(PGresult* res, int row, Row& r)
    {
        r.kb = reinterpret_cast<const uint8_t*>(PQgetvalue(res, row, 0));
        r.seq = cellI64(res, row, 1);
        r.id = cellI64(res, row, 2);
        r.ver = cellI64(res, row, 3);
        r.data = reinterpret_cast<const uint8_t*>(PQgetvalue(res, row, 4));
        r.dataLen = PQgetlength(res, row, 4);
        r.seqs = nullptr;
        r.seqsLen = 0;
    }

    // The encoded keys of the connection's scratch; null for a key the record is not in.
    void keysParam(Params& p)
    {
        const FileDef& def = c.file->def;
        std::vector<const uint8_t*> items(def.keys.size());
        std::vector<int> lengths(def.keys.size());
        for (size_t i = 0; i < def.keys.size(); ++i) {
            items[i] = c.newIdx[i] ? c.newKeys[i].data() : nullptr;
            lengths[i] = def.keys[i].size;
        }
        p.blobArray(items, lengths);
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
    std::map<int, std::pair<std::string, std::string>> stmts;
};

}  // namespace

std::unique_ptr<Store> makeServerStore(Conn& c, Session& s, int64_t fileId)
{
    return std::make_unique<ServerStore>(c, s, fileId);
}

}  // namespace mke
