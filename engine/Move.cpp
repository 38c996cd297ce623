// Moving a database folder between the modes, record for record: positions, versions,
// duplicate sequences, owners and added indexes stay as they were. Used by tools/dbmove; the
// folder must not be in use (every file is taken exclusively for the move).

#include "engine/Move.h"
#include "engine/Server.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace mke {

namespace {

struct LocalFile {
    std::string name, path;
    sqlite3* db = nullptr;
    FileDef def;
    int64_t defVersion = 0;
    std::string owner;
    int64_t ownerAccess = 0;
    SharedFile probe;  // holds the exclusive open lock while the move runs
};

bool isEngineFileName(const std::string& n)
{
    auto ends = [&](const char* e) { return n.size() >= std::strlen(e) && n.compare(n.size() - std::strlen(e), std::string::npos, e) == 0; };
    return !n.empty() && n[0] != '.' && !ends("-wal") && !ends("-shm") && !ends(".mkcreate");
}

int16_t metaValue(sqlite3* db, const char* key, std::string* bytes, int64_t* number)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT v FROM meta WHERE k=?1", -1, &s, nullptr) != SQLITE_OK)
        return stIoError;
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) {
        if (bytes && sqlite3_column_bytes(s, 0) > 0)
            bytes->assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
        if (number)
            *number = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return stOk;
}

Params& i64Array(Params& p, const std::vector<int64_t>& v)
{
    std::string b;
    auto be = [&](uint64_t x, int n) {
        for (int i = n - 1; i >= 0; --i)
            b += char((x >> (8 * i)) & 0xFF);
    };
    be(1, 4);
    be(0, 4);
    be(20, 4);  // int8
    be(v.size(), 4);
    be(1, 4);
    for (int64_t x : v) {
        be(8, 4);
        be(uint64_t(x), 8);
    }
    return p.blob(b.data(), b.size());
}

bool writeLinkFile(const std::string& dir, const std::string& conninfo, const std::string& folder)
{
    const std::string tmp = dir + "/" + kServerFileName + ".tmp";
    const std::string text = "# The engine files of this folder live in a PostgreSQL database.\n"
                             "# No password here: peer authentication or the user's password file.\n"
                             "conninfo = " + conninfo + "\nfolder = " + folder + "\n";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(tmp.c_str(), (dir + "/" + kServerFileName).c_str()) == 0;
}

void closeLocal(std::vector<LocalFile>& files)
{
    for (LocalFile& f : files) {
        if (f.db)
            sqlite3_close_v2(f.db);
        f.db = nullptr;
        tryOpenLock(f.probe, 0);
        releaseLockDir(f.probe.lockDir);
        f.probe.lockDir = nullptr;
    }
}

int16_t countServer(Session& s, int64_t id, int64_t* n)
{
    PGresult* r = nullptr;
    Params none;
    if (int16_t st = s.run("mv_count" + std::to_string(id), "SELECT count(*) FROM mkengine.r" + std::to_string(id), none, &r))
        return st;
    *n = cellI64(r, 0, 0);
    PQclear(r);
    return stOk;
}

}  // namespace

int moveToServer(const std::string& dir, const std::string& conninfo, const std::string& folder, std::string& msg)
{
    ServerLink link;
    int16_t lst = 0;
    if (serverLinkOf(dir, link, &lst)) {
        msg = "the folder is in the server mode already";
        return 1;
    }
    if (int16_t st = recoverIfNeeded(dir)) {
        msg = "an interrupted commit in the folder could not be completed (status " + std::to_string(st) + ")";
        return 1;
    }
    std::vector<LocalFile> files;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        msg = "cannot read the folder";
        return 1;
    }
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        struct stat st {};
        const std::string path = dir + "/" + n;
        if (!isEngineFileName(n) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        LocalFile f;
        f.name = n;
        f.path = path;
        f.probe.lockDir = acquireLockDir(dir);
        f.probe.lockBase = lockBaseFor(st.st_ino);
        if (!tryOpenLock(f.probe, 2)) {
            releaseLockDir(f.probe.lockDir);
            f.probe.lockDir = nullptr;
            ::closedir(d);
            closeLocal(files);
            msg = n + " is in use";
            return 1;
        }
        if (openDb(path, false, &f.db) || loadDef(f.db, f.def, &f.defVersion)) {
            // Not an engine file: it stays where it is.
            if (f.db)
                sqlite3_close_v2(f.db);
            f.db = nullptr;
            tryOpenLock(f.probe, 0);
            releaseLockDir(f.probe.lockDir);
            continue;
        }
        metaValue(f.db, "owner", &f.owner, nullptr);
        metaValue(f.db, "owneracc", nullptr, &f.ownerAccess);
        files.push_back(std::move(f));
    }
    ::closedir(d);
    Session s(conninfo);
    auto fail = [&](const std::string& why, int16_t st) {
        s.rollback();
        closeLocal(files);
        msg = why + (st ? " (status " + std::to_string(st) + ")" : std::string());
        return 1;
    };
    if (int16_t st = s.connect())
        return fail("cannot reach the server", st);
    if (int16_t st = ensureServerSchema(s))
        return fail("cannot set up the database", st);
    if (int16_t st = s.exec("BEGIN"))
        return fail("cannot begin", st);
    s.inTxn = true;
    PGresult* r = nullptr;
    Params p;
    p.text(folder);
    if (int16_t st = s.run("mv_busy", "SELECT count(*) FROM mkengine.files WHERE folder=$1::text", p, &r))
        return fail("cannot read the database", st);
    const int64_t already = cellI64(r, 0, 0);
    PQclear(r);
    if (already)
        return fail("the database holds a folder \"" + folder + "\" already", 0);
    std::vector<int64_t> ids;
    for (LocalFile& f : files) {
        p.clear();
        p.text(folder).text(f.name).blob(f.def.spec.data(), f.def.spec.size()).i64(f.defVersion);
        if (f.owner.empty())
            p.nul();
        else
            p.blob(f.owner.data(), f.owner.size());
        p.i32(int32_t(f.ownerAccess));
        int16_t st = s.run("mv_file", "INSERT INTO mkengine.files(folder,name,spec,defver,owner,owneracc) "
                                      "VALUES($1::text,$2::text,$3::bytea,$4::int8,$5::bytea,$6::int4) RETURNING id", p, &r);
        if (st)
            return fail("cannot enter " + f.name, st);
        const int64_t id = cellI64(r, 0, 0);
        PQclear(r);
        ids.push_back(id);
        if ((st = s.exec(serverFileDdl(id, f.def).c_str())))
            return fail("cannot make the tables of " + f.name, st);
        const std::string sid = std::to_string(id);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(f.db, "SELECT id,ver,seqs,data,wr FROM rec ORDER BY id", -1, &q, nullptr);
        std::vector<std::array<uint8_t, kMaxKey>> keys;
        std::vector<uint8_t> indexed;
        std::vector<int64_t> seqs;
        int64_t highest = 0;
        while (q && sqlite3_step(q) == SQLITE_ROW) {
            const int64_t rid = sqlite3_column_int64(q, 0);
            const uint8_t* data = static_cast<const uint8_t*>(sqlite3_column_blob(q, 3));
            const int n = sqlite3_column_bytes(q, 3);
            if (n < f.def.recLen) {
                sqlite3_finalize(q);
                return fail(f.name + " holds a damaged record", stVarData);
            }
            computeKeys(f.def, data, keys, indexed);
            unpackSeqs(sqlite3_column_blob(q, 2), sqlite3_column_bytes(q, 2), f.def.keys.size(), seqs);
            std::vector<const uint8_t*> items;
            std::vector<int> lengths;
            for (size_t i = 0; i < f.def.keys.size(); ++i) {
                items.push_back(indexed[i] ? keys[i].data() : nullptr);
                lengths.push_back(f.def.keys[i].size);
                highest = std::max(highest, seqs[i]);
            }
            highest = std::max(highest, rid);
            p.clear();
            p.i64(rid).i64(sqlite3_column_int64(q, 1));
            i64Array(p, seqs);
            p.blobArray(items, lengths).blob(data, size_t(n)).i64(sqlite3_column_int64(q, 4));
            if ((st = s.run("mv_rec" + sid, "INSERT INTO mkengine.r" + sid +
                                                 " VALUES($1::int8,$2::int8,$3::int8[],$4::bytea[],$5::bytea,$6::int8)", p, &r)))
                break;
            PQclear(r);
        }
        sqlite3_finalize(q);
        if (st)
            return fail("cannot copy the records of " + f.name, st);
        for (const KeyDef& k : f.def.keys) {
            const std::string t = "mkengine.k" + sid + "_" + std::to_string(k.no);
            q = nullptr;
            sqlite3_prepare_v2(f.db, ("SELECT kb,seq,id FROM " + keyTable(k.no)).c_str(), -1, &q, nullptr);
            while (q && sqlite3_step(q) == SQLITE_ROW) {
                p.clear();
                p.blob(sqlite3_column_blob(q, 0), size_t(sqlite3_column_bytes(q, 0))).i64(sqlite3_column_int64(q, 1)).i64(sqlite3_column_int64(q, 2));
                if ((st = s.run("mv_key" + sid + "_" + std::to_string(k.no),
                                "INSERT INTO " + t + " VALUES($1::bytea,$2::int8,$3::int8)", p, &r)))
                    break;
                PQclear(r);
            }
            sqlite3_finalize(q);
            if (st)
                return fail("cannot copy the keys of " + f.name, st);
        }
        // New positions and duplicate sequences continue behind the moved ones.
        const std::string setv = "SELECT setval('mkengine.s" + sid + "'," + std::to_string(highest + 1) + ",false)";
        if ((st = s.exec(setv.c_str())))
            return fail("cannot set the positions of " + f.name, st);
    }
    // Every record is there before the local files go.
    for (size_t i = 0; i < files.size(); ++i) {
        int64_t local = 0, remote = -1;
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(files[i].db, "SELECT count(*) FROM rec", -1, &q, nullptr);
        if (q && sqlite3_step(q) == SQLITE_ROW)
            local = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
        if (countServer(s, ids[i], &remote) || remote != local)
            return fail("the records of " + files[i].name + " did not all arrive", 0);
    }
    s.inTxn = false;
    if (int16_t st = s.exec("COMMIT"))
        return fail("the server refused the move", st);
    if (!writeLinkFile(dir, conninfo, folder)) {
        closeLocal(files);
        msg = "the records are on the server, but the connection file could not be written";
        return 1;
    }
    closeLocal(files);
    for (const LocalFile& f : files)
        ::unlink(f.path.c_str());
    msg = std::to_string(files.size()) + " files moved to the server";
    return 0;
}

int moveToLocal(const std::string& dir, std::string& msg)
{
    ServerLink link;
    int16_t lst = 0;
    if (!serverLinkOf(dir, link, &lst) || lst) {
        msg = lst ? "the connection file cannot be used" : "the folder is in the local mode already";
        return 1;
    }
    Session s(link.conninfo);
    if (s.connect()) {
        msg = "cannot reach the server";
        return 1;
    }
    PGresult* list = nullptr;
    Params p;
    p.text(link.folder);
    if (s.run("mv_list", "SELECT id,name,spec,defver,owner,owneracc FROM mkengine.files WHERE folder=$1::text ORDER BY id", p,
              &list)) {
        msg = "cannot read the folder's files";
        return 1;
    }
    const int nfiles = PQntuples(list);
    std::vector<std::string> made;
    auto fail = [&](const std::string& why) {
        for (const std::string& m : made)
            ::unlink(m.c_str());
        PQclear(list);
        msg = why;
        return 1;
    };
    // Nobody may use the files while they move: each is taken exclusively.
    for (int i = 0; i < nfiles; ++i) {
        PGresult* r = nullptr;
        p.clear();
        p.i64((int64_t(1) << 40) | cellI64(list, i, 0));
        if (s.run("mv_lock", "SELECT pg_try_advisory_lock($1::int8)", p, &r))
            return fail("cannot lock the files");
        const bool got = PQgetvalue(r, 0, 0)[0] == 1;
        PQclear(r);
        if (!got)
            return fail(std::string(PQgetvalue(list, i, 1), size_t(PQgetlength(list, i, 1))) + " is in use");
    }
    std::string drop = "BEGIN;";
    for (int i = 0; i < nfiles; ++i) {
        const int64_t id = cellI64(list, i, 0);
        const std::string sid = std::to_string(id);
        const std::string name(PQgetvalue(list, i, 1), size_t(PQgetlength(list, i, 1)));
        const std::string path = dir + "/" + name;
        FileDef def;
        if (defFromStoredSpec(std::string(PQgetvalue(list, i, 2), size_t(PQgetlength(list, i, 2))), def))
            return fail(name + " has a damaged definition");
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            return fail(name + " exists in the folder already");
        if (createFile(path, def, false))
            return fail("cannot create " + name);
        made.push_back(path);
        sqlite3* db = nullptr;
        if (openDb(path, false, &db))
            return fail("cannot open " + name);
        int16_t rc = execSql(db, "BEGIN IMMEDIATE");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO rec(id,ver,seqs,data,wr) VALUES(?1,?2,?3,?4,?5)", -1, &ins, nullptr);
        int64_t after = -1;
        std::string seqs;
        for (;;) {
            PGresult* r = nullptr;
            p.clear();
            p.i64(after);
            if (s.run("mv_recs" + sid, "SELECT id,ver,seqs,data,wr FROM mkengine.r" + sid + " WHERE id>$1::int8 ORDER BY id LIMIT 4096", p, &r)) {
                rc = stIoError;
                break;
            }
            const int n = PQntuples(r);
            for (int j = 0; j < n && !rc; ++j) {
                cellSeqs(r, j, 2, seqs);
                sqlite3_bind_int64(ins, 1, cellI64(r, j, 0));
                sqlite3_bind_int64(ins, 2, cellI64(r, j, 1));
                sqlite3_bind_blob(ins, 3, seqs.data(), int(seqs.size()), SQLITE_TRANSIENT);
                sqlite3_bind_blob(ins, 4, PQgetvalue(r, j, 3), PQgetlength(r, j, 3), SQLITE_TRANSIENT);
                sqlite3_bind_int64(ins, 5, cellI64(r, j, 4));
                if (sqlite3_step(ins) != SQLITE_DONE)
                    rc = stIoError;
                sqlite3_reset(ins);
                after = cellI64(r, j, 0);
            }
            PQclear(r);
            if (rc || n < 4096)
                break;
        }
        sqlite3_finalize(ins);
        for (const KeyDef& k : def.keys) {
            if (rc)
                break;
            sqlite3_stmt* kins = nullptr;
            sqlite3_prepare_v2(db, ("INSERT INTO " + keyTable(k.no) + "(kb,seq,id) VALUES(?1,?2,?3)").c_str(), -1, &kins, nullptr);
            PGresult* r = nullptr;
            Params none;
            if (s.run("mv_keys" + sid + "_" + std::to_string(k.no),
                      "SELECT kb,seq,id FROM mkengine.k" + sid + "_" + std::to_string(k.no), none, &r)) {
                rc = stIoError;
            } else {
                for (int j = 0; j < PQntuples(r) && !rc; ++j) {
                    sqlite3_bind_blob(kins, 1, PQgetvalue(r, j, 0), PQgetlength(r, j, 0), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(kins, 2, cellI64(r, j, 1));
                    sqlite3_bind_int64(kins, 3, cellI64(r, j, 2));
                    if (sqlite3_step(kins) != SQLITE_DONE)
                        rc = stIoError;
                    sqlite3_reset(kins);
                }
                PQclear(r);
            }
            sqlite3_finalize(kins);
        }
        if (!rc) {
            // The stored definition (added indexes included), its version and the owner.
            sqlite3_stmt* m = nullptr;
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(k,v) VALUES(?1,?2)", -1, &m, nullptr);
            const std::string spec(PQgetvalue(list, i, 2), size_t(PQgetlength(list, i, 2)));
            sqlite3_bind_text(m, 1, "spec", -1, SQLITE_STATIC);
            sqlite3_bind_blob(m, 2, spec.data(), int(spec.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(m) == SQLITE_DONE ? rc : stIoError;
            sqlite3_reset(m);
            sqlite3_bind_text(m, 1, "defver", -1, SQLITE_STATIC);
            sqlite3_bind_int64(m, 2, cellI64(list, i, 3));
            rc = sqlite3_step(m) == SQLITE_DONE ? rc : stIoError;
            sqlite3_reset(m);
            if (!PQgetisnull(list, i, 4)) {
                sqlite3_bind_text(m, 1, "owner", -1, SQLITE_STATIC);
                sqlite3_bind_blob(m, 2, PQgetvalue(list, i, 4), PQgetlength(list, i, 4), SQLITE_TRANSIENT);
                rc = sqlite3_step(m) == SQLITE_DONE ? rc : stIoError;
                sqlite3_reset(m);
                sqlite3_bind_text(m, 1, "owneracc", -1, SQLITE_STATIC);
                sqlite3_bind_int64(m, 2, cellI32(list, i, 5));
                rc = sqlite3_step(m) == SQLITE_DONE ? rc : stIoError;
                sqlite3_reset(m);
            }
            sqlite3_finalize(m);
        }
        rc = rc ? rc : execSql(db, "COMMIT");
        if (rc)
            execSql(db, "ROLLBACK");
        sqlite3_close_v2(db);
        if (rc)
            return fail("cannot copy the records of " + name);
        drop += serverDropDdl(id, def) + "DELETE FROM mkengine.files WHERE id=" + sid + ";";
    }
    // The folder is local from here on; the server's copy goes after.
    if (::unlink((dir + "/" + kServerFileName).c_str()) != 0)
        return fail("cannot remove the connection file");
    const int count = nfiles;
    PQclear(list);
    drop += "COMMIT";
    if (s.exec(drop.c_str())) {
        msg = "the files are local again; the server's copy could not be removed";
        return 0;
    }
    msg = std::to_string(count) + " files moved to the folder";
    return 0;
}

}  // namespace mke
