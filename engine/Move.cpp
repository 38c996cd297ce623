// Moving a database folder between the modes, record for record: positions, versions,
// duplicate sequences, owners and added indexes stay as they were. Used by tools/dbmove; the
// folder must not be in use (every file is taken exclusively for the move).

#include "engine/Move.h"
#include "engine/Server.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <vector>

namespace mke {

namespace {

// A local file on its way to the server. Its database handle and its open lock are released
// separately, because the lock must outlast the handle while the placeholder takes the file's
// place.
struct LocalFile {
    std::string name, path;
    sqlite3* db = nullptr;
    FileDef def;
    int64_t defVersion = 0;
    std::string owner;
    int64_t ownerAccess = 0;
    SharedFile probe;  // holds the exclusive open lock while the move runs
};

// Filters by name only; callers still look at the content. Names with a leading dot drop out,
// which covers ".", ".." and the lock file, as do SQLite's side files and unfinished copies:
// "orders-wal" is refused, "orders" is accepted.
bool isEngineFileName(const std::string& n)
{
    auto ends = [&](const char* e) { return n.size() >= std::strlen(e) && n.compare(n.size() - std::strlen(e), std::string::npos, e) == 0; };
    return !n.empty() && n[0] != '.' && !ends("-wal") && !ends("-shm") && !ends(".mkcreate") &&
           !ends(".mkmove");
}

// A missing key is no error: the outputs keep the values the caller gave them and the result is
// stOk. A file without an owner therefore ends up with an empty owner string.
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

// Rows sent with COPY ... FROM STDIN in the binary format: a table's rows in one stream rather
// than a round trip each. The fields are the binary parameters of a statement.
class CopyIn {
public:
    // Puts the connection into copy mode, in which it takes no other statement until finish() has
    // run. An error is kept in st; row() then does nothing and finish() returns it, so callers
    // need to check only once, at the end.
    CopyIn(Session& session, const std::string& table) : s(session)
    {
        s.dropAhead();
        PGresult* r = PQexec(s.pg, ("COPY " + table + " FROM STDIN (FORMAT binary)").c_str());
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            st = s.fail(r);
            return;
        }
        PQclear(r);
        // The header is an 11-byte signature, four bytes of flags and four bytes of extension
        // length, 19 in all. The length is passed explicitly because the text contains zero bytes.
        static const char header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
        buf.assign(header, 19);
    }
    void row(const Params& p)
    {
        if (st)
            return;
        // Each row starts with its field count in 16 bits, and each field with its length in 32
        // bits. A null is the length -1 with no bytes after it, which keeps it apart from an empty
        // value of length 0.
        be(uint32_t(p.size()), 2);
        for (size_t i = 0; i < p.size(); ++i) {
            be(p.isNull(i) ? 0xFFFFFFFFu : p.length(i), 4);
            if (!p.isNull(i))
                buf.append(p.data(i), p.length(i));
        }
        // Sending at about 1 MiB keeps memory bounded however many rows the table has.
        if (buf.size() >= (1u << 20))
            flush();
    }
    int16_t finish()
    {
        if (st)
            return st;
        // A field count of -1 is the end marker of the binary format.
        be(0xFFFF, 2);
        flush();
        if (!st && PQputCopyEnd(s.pg, nullptr) != 1)
            st = s.fail(nullptr);
        PGresult* last = nullptr;
        // libpq needs the results read until null before the connection takes the next statement.
        // The last result tells whether the server accepted the rows, since many errors show only
        // there and not while sending.
        while (PGresult* r = PQgetResult(s.pg)) {
            if (last)
                PQclear(last);
            last = r;
        }
        if (!st && PQresultStatus(last) != PGRES_COMMAND_OK)
            return st = s.fail(last);
        PQclear(last);
        return st;
    }

private:
    // Appends the low n bytes of v in network order: be(300, 2) adds 1 and then 44.
    void be(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            buf += char((v >> (8 * i)) & 0xFF);
    }
    void flush()
    {
        if (!st && !buf.empty() && PQputCopyData(s.pg, buf.data(), int(buf.size())) != 1)
            st = s.fail(nullptr);
        buf.clear();
    }
    Session& s;
    std::string buf;
    int16_t st = stOk;
};

// Writes a temporary file, flushes it and renames it over the real name, so a reader finds either
// no connection file or a complete one. The file is readable by everyone, which is why
// moveToServer calls secretRefused first.
bool writeLinkFile(const std::string& dir, const std::string& conninfo, const std::string& folder)
{
    const std::string tmp = dir + "/" + kServerFileName + ".tmp";
    const std::string text = "# The engine files of this folder live in a PostgreSQL database.\n"
                             "# No password here: peer authentication or the user's password file.\n"
                             "conninfo = " + conninfo + "\nfolder = " + folder + "\n";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure, and the rename is then not done.
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(tmp.c_str(), (dir + "/" + kServerFileName).c_str()) == 0;
}

// Closes only the databases and keeps the open locks. Handles are set to null, so closeLocal can
// run afterwards without closing anything twice.
void closeDbs(std::vector<LocalFile>& files)
{
    for (LocalFile& f : files) {
        if (f.db)
            sqlite3_close_v2(f.db);
        f.db = nullptr;
    }
}

void closeLocal(std::vector<LocalFile>& files)
{
    closeDbs(files);
    for (LocalFile& f : files) {
        // The open lock goes before the folder reference, because releasing the last reference
        // closes the descriptor that the lock is on.
        tryOpenLock(f.probe, 0);
        releaseLockDir(f.probe.lockDir);
        f.probe.lockDir = nullptr;
    }
}

// Runs on the session that copied the rows, so it also counts those not committed yet. The
// statement name carries the id because the table name is part of the SQL text and cannot be a
// parameter.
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

namespace {

// Returns true when the move must stop, which includes a connection string that cannot be parsed.
// The message names the keyword and not its value; with several secrets, the last one found is
// named.
bool secretRefused(const std::string& dir, const std::string& conninfo, std::string& msg)
{
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (!opts) {
        msg = std::string("the connection string is not valid: ") + (err ? err : "");
        PQfreemem(err);
        return true;
    }
    std::string secret;
    // The parser returns every option libpq knows, most without a value, so null and empty ones
    // are passed over before the check.
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (o->val && *o->val && secretInFolder(dir, o->keyword, o->val))
            secret = o->keyword;
    PQconninfoFree(opts);
    if (secret.empty())
        return false;
    msg = "the connection string holds \"" + secret + "\", which would be written into the folder for everyone "
          "who can read it; nothing was moved. A password belongs in the user's password file (~/.pgpass, or the "
          "file named by PGPASSFILE, outside the folder) or in the environment (PGPASSWORD); a key and its "
          "password outside the folder";
    return true;
}

// Engine file ids of every anchor under `dir` (also in subfolders: a create in a subfolder such
// as Backup/ keeps its anchor there); the folder names of the connection files met on the way.
void anchorsUnder(const std::string& dir, const std::string& conninfo, std::set<int64_t>& ids,
                  std::set<std::string>& folders, int depth)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d || depth > 16) {
        if (d)
            ::closedir(d);
        return;
    }
    ServerLink link;
    int16_t lst = 0;
    // Only connection files with the same connection string count. A subfolder linked to another
    // database adds no folder name here, though its anchors are still collected.
    if (serverLinkOf(dir, link, &lst) && !lst && link.conninfo == conninfo)
        folders.insert(link.folder);
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        const std::string path = dir + "/" + n;
        struct stat st {};
        // lstat does not follow symbolic links, so a link to a parent folder cannot lead the walk
        // in a circle.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (n == kAnchorDirName) {
            if (DIR* a = ::opendir(path.c_str())) {
                while (dirent* x = ::readdir(a)) {
                    char* end = nullptr;
                    const long long id = std::strtoll(x->d_name, &end, 10);
                    // The whole name must be a positive decimal number: "12" is taken, while
                    // "12.tmp", "." and ".." are not.
                    if (id > 0 && end && !*end)
                        ids.insert(int64_t(id));
                }
                ::closedir(a);
            }
            continue;
        }
        anchorsUnder(path, conninfo, ids, folders, depth + 1);
    }
    ::closedir(d);
}

}  // namespace

// Lists catalogue rows that no given folder accounts for and, with drop, removes them. Returns 2
// when no folder is given, 1 on an error or when an orphan was kept, otherwise 0. A row of a
// folder not found under dirs counts as an orphan, so a drop needs all folders of the database
// named.
int sweepOrphans(const std::vector<std::string>& dirs, bool drop, std::string& msg)
{
    if (dirs.empty()) {
        msg = "no folder given";
        return 2;
    }
    ServerLink link;
    int16_t lst = 0;
    if (!serverLinkOf(dirs.front(), link, &lst) || lst) {
        msg = dirs.front() + " is no usable server folder";
        return 1;
    }
    std::set<int64_t> anchored;
    std::set<std::string> folders;
    // Held until the function returns, so the set of anchors read below still matches the folders
    // when the drops run.
    std::vector<std::unique_ptr<FolderLock>> locks;
    for (const std::string& dir : dirs) {
        ServerLink other;
        if (!serverLinkOf(dir, other, &lst) || lst || other.conninfo != link.conninfo) {
            msg = dir + " is no server folder of the same database";
            return 1;
        }
        // No create or sweep of the folder runs meanwhile.
        locks.push_back(std::make_unique<FolderLock>(dir));
        if (!locks.back()->ok()) {
            msg = "cannot lock " + dir;
            return 1;
        }
        anchorsUnder(dir, link.conninfo, anchored, folders, 0);
    }
    Session s(link.conninfo);
    if (int16_t st = s.connect()) {
        msg = "cannot reach the server (status " + std::to_string(st) + ")";
        return 1;
    }
    PGresult* r = nullptr;
    Params none;
    if (int16_t st = s.run("mk_orphans", "SELECT id,folder,name,spec FROM mkengine.files ORDER BY id", none, &r)) {
        msg = "cannot read the catalogue (status " + std::to_string(st) + ")";
        return 1;
    }
    struct Orphan {
        int64_t id;
        std::string folder, name, spec, why;
    };
    std::vector<Orphan> orphans;
    for (int i = 0; i < PQntuples(r); ++i) {
        Orphan o{cellI64(r, i, 0), std::string(PQgetvalue(r, i, 1), size_t(PQgetlength(r, i, 1))),
                 std::string(PQgetvalue(r, i, 2), size_t(PQgetlength(r, i, 2))),
                 std::string(PQgetvalue(r, i, 3), size_t(PQgetlength(r, i, 3))), {}};
        // The folder is checked first: an id with an anchor is still an orphan when its folder
        // name was not met in any connection file.
        if (!folders.count(o.folder))
            o.why = "its folder is none of the given ones (deleted?)";
        else if (!anchored.count(o.id))
            o.why = "no name in the folder (a create that did not finish)";
        if (!o.why.empty())
            orphans.push_back(std::move(o));
    }
    PQclear(r);
    msg.clear();
    int kept = 0;
    for (const Orphan& o : orphans) {
        std::string line = "file " + std::to_string(o.id) + " \"" + o.folder + "/" + o.name + "\": " + o.why;
        if (drop) {
            // A drop needs the exclusive open lock. A successful call with free still false means
            // someone has the file open, so it is kept and reported instead of waited for.
            bool free = false;
            int16_t st = exclusiveOpenLock(s, o.id, true, &free);
            if (!st && !free) {
                line += "; in use, kept";
                ++kept;
            } else if (!st) {
                // The status of the drop goes into st and is reported below. The lock is given
                // back whether the drop worked or not.
                st = dropServerFile(s, o.id, o.spec);
                exclusiveOpenLock(s, o.id, false, nullptr);
            }
            if (st) {
                line += "; not dropped (status " + std::to_string(st) + ")";
                ++kept;
            } else if (free) {
                line += "; dropped";
            }
        }
        msg += line + "\n";
    }
    // Commit marks of connections gone for a day are of no use to anyone.
    if (drop)
        s.exec("DELETE FROM mkengine.commits WHERE at<now()-interval '1 day'");
    // Kept files are taken off the total: three orphans with one in use give "3 orphans, 2
    // dropped" and the return value 1.
    msg += std::to_string(orphans.size()) + (orphans.size() == 1 ? " orphan" : " orphans") +
           (drop ? ", " + std::to_string(orphans.size() - size_t(kept)) + " dropped" : std::string());
    return kept ? 1 : 0;
}

// Copies all local files in one server transaction, compares the record counts, commits, writes
// the connection file and only then replaces each local file by its placeholder. Up to the commit,
// a failure rolls the server back and leaves the local files as they were. Returns 0 on success
// and 1 otherwise, with the reason in msg.
int moveToServer(const std::string& dir, const std::string& conninfo, const std::string& folder, std::string& msg)
{
    if (secretRefused(dir, conninfo, msg))
        return 1;
    // A move that stopped half way (its connection file written, some files still local) goes on.
    ServerLink link;
    int16_t lst = 0;
    const bool linked = serverLinkOf(dir, link, &lst);
    // Going on is allowed only with the same connection string and folder name; otherwise one
    // folder would end up split between two places.
    if (linked && (lst || link.conninfo != conninfo || link.folder != folder)) {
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
        Placeholder ph;
        // A placeholder is a file that an earlier run already moved, so only real local files are
        // collected.
        if (!isEngineFileName(n) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || readPlaceholder(path, st, ph))
            continue;
        LocalFile f;
        f.name = n;
        f.path = path;
        // Every file takes its own reference to the folder's lock file, and each path out of this
        // loop must give it back.
        f.probe.lockDir = acquireLockDir(dir);
        f.probe.lockBase = lockBaseFor(st.st_ino);
        // Asks for the exclusive lock without waiting. This file is not in the list yet, so its
        // reference is released here and closeLocal takes care of the ones before it.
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
    // A linked folder without local files has nothing left to go on with, so this is a finished
    // move and not an interrupted one.
    if (linked && files.empty()) {
        msg = "the folder is in the server mode already";
        return 1;
    }
    Session s(conninfo);
    FolderLock lock(dir);
    std::vector<int64_t> ids;
    // The common way out until the commit: undo the transaction, remove the anchors written so far
    // and release the local files. A status of 0 is left out of the message.
    auto fail = [&](const std::string& why, int16_t st) {
        s.rollback();
        for (int64_t id : ids)
            removeAnchor(dir, id);
        closeLocal(files);
        msg = why + (st ? " (status " + std::to_string(st) + ")" : std::string());
        return 1;
    };
    if (!lock.ok())
        return fail("cannot lock the folder", 0);
    if (int16_t st = s.connect())
        return fail("cannot reach the server", st);
    if (int16_t st = ensureServerSchema(s))
        return fail("cannot set up the database", st);
    if (int16_t st = sweepFolder(s, dir))
        return fail("cannot clear what an earlier move left", st);
    PGresult* r = nullptr;
    Params p;
    // A new move needs an unused folder name. When a move goes on, the rows already under that
    // name are its own, so the check would refuse it wrongly.
    if (!linked) {
        p.text(folder);
        if (int16_t st = s.run("mv_busy", "SELECT count(*) FROM mkengine.files WHERE folder=$1::text", p, &r))
            return fail("cannot read the database", st);
        const int64_t already = cellI64(r, 0, 0);
        PQclear(r);
        if (already)
            return fail("the database holds a folder \"" + folder + "\" already", 0);
    }
    if (int16_t st = s.exec("BEGIN"))
        return fail("cannot begin", st);
    s.inTxn = true;
    for (LocalFile& f : files) {
        // The anchor first: whatever happens after, the sweep finds what this move left.
        Placeholder ph;
        if (int16_t st = newServerFileId(s, &ph.id))
            return fail("cannot number " + f.name, st);
        ph.token = engine().random();
        uint64_t ino = 0;
        // The inode of the anchor goes into the catalogue with the token. serverFilesOf compares
        // both later and so tells a real placeholder from a copy, which has another inode.
        if (int16_t st = writeAnchor(dir, ph, &ino))
            return fail("cannot write the placeholder of " + f.name, st);
        const int64_t id = ph.id;
        ids.push_back(id);
        p.clear();
        p.i64(id).text(folder).text(f.name).blob(f.def.spec.data(), f.def.spec.size()).i64(f.defVersion);
        // An absent owner is stored as null and not as an empty value, because serverFilesOf
        // decides by null whether the file has one.
        if (f.owner.empty())
            p.nul();
        else
            p.blob(f.owner.data(), f.owner.size());
        p.i32(int32_t(f.ownerAccess)).i64(int64_t(ph.token)).i64(int64_t(ino));
        int16_t st = s.run("mv_file", "INSERT INTO mkengine.files(id,folder,name,spec,defver,owner,owneracc,token,ino) "
                                      "VALUES($1::int8,$2::text,$3::text,$4::bytea,$5::int8,$6::bytea,$7::int4,$8::int8,$9::int8)",
                           p, &r);
        if (st)
            return fail("cannot enter " + f.name, st);
        PQclear(r);
        // PostgreSQL creates tables inside the transaction, so a rollback takes them away together
        // with the catalogue row.
        if ((st = s.exec(serverFileDdl(id, f.def).c_str())))
            return fail("cannot make the tables of " + f.name, st);
        const std::string sid = std::to_string(id);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(f.db, "SELECT id,ver,seqs,data,wr FROM rec ORDER BY id", -1, &q, nullptr);
        std::vector<std::array<uint8_t, kMaxKey>> keys;
        std::vector<uint8_t> indexed;
        std::vector<int64_t> seqs;
        std::vector<uint8_t> full;
        int64_t highest = 0;
        CopyIn recs(s, "mkengine.r" + sid + "(id,ver,data,wr" + serverKeyColumns(f.def) + ")");
        while (q && sqlite3_step(q) == SQLITE_ROW) {
            const int64_t rid = sqlite3_column_int64(q, 0);
            int n = 0;
            const uint8_t* data = storedRecord(sqlite3_column_value(q, 3), full, &n);
            // A record shorter than the fixed length cannot supply all key fields, so the whole
            // move stops before computeKeys reads it.
            if (n < f.def.recLen) {
                sqlite3_finalize(q);
                return fail(f.name + " holds a damaged record", stVarData);
            }
            computeKeys(f.def, data, keys, indexed);
            unpackSeqs(f.def, sqlite3_column_blob(q, 2), sqlite3_column_bytes(q, 2), seqs);
            // The fields must follow the column list given to COPY: id, version, data, wr, then a
            // key value and a sequence for every key.
            p.clear();
            p.i64(rid).i64(sqlite3_column_int64(q, 1)).blob(data, size_t(n)).i64(sqlite3_column_int64(q, 4));
            for (size_t i = 0; i < f.def.keys.size(); ++i) {
                // A key the record is not indexed under is sent as null with sequence 0.
                // copyToLocal skips these nulls when it fills the local index, so the record stays
                // out of it.
                if (indexed[i])
                    p.blob(keys[i].data(), f.def.keys[i].size);
                else
                    p.nul();
                p.i64(indexed[i] ? seqs[i] : 0);
                highest = std::max(highest, seqs[i]);
            }
            highest = std::max(highest, rid);
            recs.row(p);
        }
        sqlite3_finalize(q);
        // Ends copy mode; the setval below could not run on this connection before that.
        st = recs.finish();
        if (st)
            return fail("cannot copy the records of " + f.name, st);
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
        // Compared before the commit, so one missing record still undoes the move for all files.
        if (countServer(s, ids[i], &remote) || remote != local)
            return fail("the records of " + files[i].name + " did not all arrive", 0);
    }
    s.inTxn = false;
    if (int16_t st = s.exec("COMMIT"))
        return fail("the server refused the move", st);
    // The link is written after the commit and before the first placeholder, so no placeholder
    // stands in the folder without a way to its server.
    if (!linked && !writeLinkFile(dir, conninfo, folder)) {
        closeLocal(files);
        msg = "the records are on the server, but the connection file could not be written";
        return 1;
    }
    // Each placeholder takes its local file's place in one rename, while the file is still
    // held: a file opens whole from one side or the other at every moment.
    closeDbs(files);
    size_t moved = 0;
    // A file that could not be replaced keeps its local form under its own name, so the next run
    // finds it and copies it again.
    for (size_t i = 0; i < files.size(); ++i)
        if (publishAnchor(dir, ids[i], files[i].path) == stOk)
            ++moved;
    closeLocal(files);
    if (moved < files.size()) {
        msg = std::to_string(files.size() - moved) + " files stay local: run the move again";
        return 1;
    }
    msg = std::to_string(files.size()) + " files moved to the server";
    return 0;
}

namespace {

struct ServerFile {
    std::string name, path;
    ServerFileRow row;
    int64_t ownerAccess = 0;
    std::string owner;
    bool hasOwner = false;
};

// Copies one server file into a new local file at `tmp`.
int16_t copyToLocal(Session& s, const ServerFile& f, const std::string& tmp)
{
    // Builds a complete local file from the server's rows inside one SQLite transaction. The
    // caller renames it into place only on stOk; once the copying has begun, any error rolls back
    // and removes the temporary file.
    FileDef def;
    if (defFromStoredSpec(f.row.spec, def))
        return stIoError;
    if (int16_t st = createFile(tmp, def, false))
        return st;
    sqlite3* db = nullptr;
    if (openDb(tmp, false, &db))
        return stIoError;
    const std::string sid = std::to_string(f.row.id);
    Params p;
    int16_t rc = execSql(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rec(id,ver,seqs,data,wr) VALUES(?1,?2,?3,?4,?5)", -1, &ins, nullptr);
    // Pages by id instead of by offset: each query continues behind the last id copied, and -1
    // lets an id of 0 through. With 5000 rows the pages hold 4096 and 904, and the short page ends
    // the loop; with exactly 4096, an empty second page does.
    int64_t after = -1;
    std::string seqs;
    std::vector<int64_t> seqList;
    std::vector<uint8_t> shortRec;
    while (!rc) {
        PGresult* r = nullptr;
        p.clear();
        p.i64(after);
        if (s.run("mv_recs" + sid, "SELECT id,ver," + serverSeqsExpr(def) + ",data,wr FROM mkengine.r" + sid +
                                       " WHERE id>$1::int8 ORDER BY id LIMIT 4096", p, &r)) {
            rc = stIoError;
            break;
        }
        const int n = PQntuples(r);
        for (int j = 0; j < n && !rc; ++j) {
            // The local file takes the rows in its stored form (RecordForm.h).
            cellSeqs(r, j, 2, seqs);
            // The sequences arrive in the server's form, are spread into one number per key and
            // packed again as the local file stores them.
            unpackSeqs(def, seqs.data(), int(seqs.size()), seqList);
            packSeqs(def, seqList, seqs);
            sqlite3_bind_int64(ins, 1, cellI64(r, j, 0));
            sqlite3_bind_int64(ins, 2, cellI64(r, j, 1));
            sqlite3_bind_blob(ins, 3, seqs.data(), int(seqs.size()), SQLITE_TRANSIENT);
            bindRecord(ins, 4, reinterpret_cast<const uint8_t*>(PQgetvalue(r, j, 3)), PQgetlength(r, j, 3), shortRec);
            sqlite3_bind_int64(ins, 5, cellI64(r, j, 4));
            if (sqlite3_step(ins) != SQLITE_DONE)
                rc = stIoError;
            sqlite3_reset(ins);
            after = cellI64(r, j, 0);
        }
        PQclear(r);
        if (n < 4096)
            break;
    }
    sqlite3_finalize(ins);
    // Index rows are copied from the server's key columns and not computed again, so every
    // duplicate keeps its sequence and with it its place among equal keys.
    for (const KeyDef& k : def.keys) {
        if (rc)
            break;
        sqlite3_stmt* kins = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO " + keyTable(k.no) + "(kb,seq,id) VALUES(?1,?2,?3)").c_str(), -1, &kins, nullptr);
        PGresult* r = nullptr;
        Params none;
        const std::string kn = std::to_string(k.no);
        if (s.run("mv_keys" + sid + "_" + kn, "SELECT k" + kn + ",s" + kn + ",id FROM mkengine.r" + sid + " WHERE k" + kn + " IS NOT NULL",
                  none, &r)) {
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
        // Writes one value, as an integer when number is given and as a blob otherwise. The step's
        // result is folded into rc, so a later success does not hide an earlier failure.
        auto put = [&](const char* key, const void* blob, int len, const int64_t* number) {
            sqlite3_bind_text(m, 1, key, -1, SQLITE_STATIC);
            if (number)
                sqlite3_bind_int64(m, 2, *number);
            else
                sqlite3_bind_blob(m, 2, blob, len, SQLITE_TRANSIENT);
            rc = sqlite3_step(m) == SQLITE_DONE ? rc : stIoError;
            sqlite3_reset(m);
        };
        // Replaces the definition entry with the server's stored bytes, so the file carries
        // exactly the definition it had there.
        put("spec", f.row.spec.data(), int(f.row.spec.size()), nullptr);
        put("defver", nullptr, 0, &f.row.defVersion);
        if (f.hasOwner) {
            put("owner", f.owner.data(), int(f.owner.size()), nullptr);
            put("owneracc", nullptr, 0, &f.ownerAccess);
        }
        sqlite3_finalize(m);
    }
    // The commit runs only if nothing failed. A failing commit sets rc too and so leads to the
    // rollback and the removal of the file.
    rc = rc ? rc : execSql(db, "COMMIT");
    if (rc)
        execSql(db, "ROLLBACK");
    sqlite3_close_v2(db);
    if (rc)
        ::unlink(tmp.c_str());
    return rc;
}

// The server files whose placeholders stand in `dir`, with their owners; copied placeholders
// are counted in `strays`. With `exclusive` each file is taken for the caller (a move).
bool serverFilesOf(Session& s, const std::string& dir, bool exclusive, std::vector<ServerFile>& files, int& strays,
                   std::string& msg)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        msg = "cannot read the folder";
        return false;
    }
    while (dirent* e = ::readdir(d)) {
        ServerFile f;
        f.name = e->d_name;
        f.path = dir + "/" + f.name;
        struct stat st {};
        Placeholder ph;
        if (!isEngineFileName(f.name) || ::stat(f.path.c_str(), &st) != 0 || !readPlaceholder(f.path, st, ph))
            continue;
        // The id must exist in the catalogue, and both token and inode must match. A copy made
        // with the usual tools has the same id and token but a new inode, so it is left out and
        // its original is not touched through it.
        if (serverFileRow(s, ph.id, f.row) || f.row.token != ph.token || f.row.ino != uint64_t(st.st_ino)) {
            ++strays;  // a copied placeholder: no file of this folder
            continue;
        }
        files.push_back(std::move(f));
    }
    ::closedir(d);
    for (ServerFile& f : files) {
        bool got = false;
        // moveToLocal asks for the exclusive lock so that nobody writes during the copy. copyOut
        // does not and relies on its snapshot instead, so files in use can be copied.
        if (exclusive && (exclusiveOpenLock(s, f.row.id, true, &got) || !got)) {
            msg = f.name + " is in use";
            return false;
        }
        PGresult* r = nullptr;
        Params p;
        p.i64(f.row.id);
        if (s.run("mv_owner", "SELECT owner,owneracc FROM mkengine.files WHERE id=$1::int8", p, &r)) {
            msg = "cannot read the owner of " + f.name;
            return false;
        }
        f.hasOwner = PQntuples(r) == 1 && !PQgetisnull(r, 0, 0);
        if (f.hasOwner) {
            f.owner.assign(PQgetvalue(r, 0, 0), size_t(PQgetlength(r, 0, 0)));
            f.ownerAccess = cellI32(r, 0, 1);
        }
        PQclear(r);
    }
    return true;
}

// Placeholders of `dir` and its subfolders removed, each folder swept after its own.
int16_t dropUnder(Session& s, const std::string& dir, int depth)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return stIoError;
    // Subfolders are collected first and visited after the directory is closed, so no directory
    // stream stays open during the recursion.
    std::vector<std::string> subdirs;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        const std::string path = dir + "/" + n;
        struct stat st {};
        // The anchor folder is left alone here, because sweepFolder works from the anchors.
        // Symbolic links are neither followed nor removed, since lstat reports them as neither
        // folder nor regular file.
        if (n == "." || n == ".." || n == kAnchorDirName || ::lstat(path.c_str(), &st) != 0)
            continue;
        Placeholder ph;
        if (S_ISDIR(st.st_mode))
            subdirs.push_back(path);
        else if (S_ISREG(st.st_mode) && isEngineFileName(n) && readPlaceholder(path, st, ph))
            ::unlink(path.c_str());
    }
    ::closedir(d);
    for (const std::string& sub : subdirs)
        if (depth < 16)
            if (int16_t st = dropUnder(s, sub, depth + 1))
                return st;
    // Locked only once the subfolders are done, so this call never holds its own folder's lock
    // while a deeper call waits for another.
    FolderLock lock(dir);
    if (!lock.ok())
        return stIoError;
    if (int16_t st = sweepFolder(s, dir))
        return st;
    removeAnchorDirIfEmpty(dir);
    return stOk;
}

}  // namespace

// Copies the server files of dir into target as local files and leaves the source unchanged. On
// success names lists the copies; on a failure they are removed and the list is emptied, so the
// caller does not get half a set.
int copyOut(const std::string& dir, const std::string& target, std::vector<std::string>& names, std::string& msg)
{
    names.clear();
    ServerLink link;
    int16_t lst = 0;
    if (!serverLinkOf(dir, link, &lst) || lst) {
        msg = lst ? "the connection file cannot be used" : "the folder is in the local mode";
        return 1;
    }
    Session s(link.conninfo);
    if (int16_t st = s.connect()) {
        msg = "cannot reach the server (status " + std::to_string(st) + ")";
        return 1;
    }
    // One snapshot for every file: what commits meanwhile is in none of the copies.
    if (int16_t st = s.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) {
        msg = "cannot begin (status " + std::to_string(st) + ")";
        return 1;
    }
    s.inTxn = true;
    std::vector<ServerFile> files;
    int strays = 0;
    bool ok = serverFilesOf(s, dir, false, files, strays, msg);
    for (size_t i = 0; ok && i < files.size(); ++i) {
        const std::string path = target + "/" + files[i].name;
        // Built beside its final name, so the rename stays within one folder. The suffix is one
        // that isEngineFileName refuses, so a leftover is not taken for an engine file.
        const std::string tmp = path + ".mkmove";
        ::unlink(tmp.c_str());
        // The rename is tried only when st is 0, and either failure ends the loop. A status in the
        // message therefore points to the copying, and its absence to the rename.
        if (int16_t st = copyToLocal(s, files[i], tmp); st || ::rename(tmp.c_str(), path.c_str()) != 0) {
            ::unlink(tmp.c_str());
            msg = "cannot copy the records of " + files[i].name + (st ? " (status " + std::to_string(st) + ")" : std::string());
            ok = false;
        } else {
            names.push_back(files[i].name);
        }
    }
    s.inTxn = false;
    s.exec(ok ? "COMMIT" : "ROLLBACK");
    if (!ok) {
        for (const std::string& n : names)
            ::unlink((target + "/" + n).c_str());
        names.clear();
        return 1;
    }
    syncDir(target);
    msg = std::to_string(names.size()) + " files copied";
    return 0;
}

// Removes the placeholders and server files of dir and its subfolders. The connection file is left
// in place, so a run that stopped part way can be started again.
int dropFolder(const std::string& dir, std::string& msg)
{
    ServerLink link;
    int16_t lst = 0;
    if (!serverLinkOf(dir, link, &lst) || lst) {
        msg = lst ? "the connection file cannot be used" : "the folder is in the local mode";
        return 1;
    }
    Session s(link.conninfo);
    if (int16_t st = s.connect()) {
        msg = "cannot reach the server (status " + std::to_string(st) + ")";
        return 1;
    }
    if (int16_t st = dropUnder(s, dir, 0)) {
        msg = "cannot drop the server files (status " + std::to_string(st) + ")";
        return 1;
    }
    msg = "dropped";
    return 0;
}

// Follows symbolic links, and goes by the placeholder's content alone: the catalogue is not asked,
// so a copied placeholder may count as a server file too.
bool isServerFile(const std::string& path)
{
    struct stat st {};
    Placeholder ph;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && readPlaceholder(path, st, ph);
}

// Takes the folder lock and every server file, replaces the placeholders one by one with full
// local files, then removes the connection file and last the server's copies. Until that last step
// the server still holds every record.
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
    // Taken before the placeholders are listed, so the list cannot change through another holder
    // of the folder lock.
    FolderLock lock(dir);
    if (!lock.ok()) {
        msg = "cannot lock the folder";
        return 1;
    }
    // The folder's files are its placeholders; nobody may use them while they move.
    std::vector<ServerFile> files;
    int strays = 0;
    if (!serverFilesOf(s, dir, true, files, strays, msg))
        return 1;
    // Each local file takes its placeholder's place in one rename; a move that stops half way
    // leaves every file whole on one side and goes on when run again.
    for (const ServerFile& f : files) {
        const std::string tmp = f.path + ".mkmove";
        // Files finished before a failure are local by now and no longer read as placeholders, so
        // the next run passes over them and copies only the rest.
        if (copyToLocal(s, f, tmp) || ::rename(tmp.c_str(), f.path.c_str()) != 0) {
            ::unlink(tmp.c_str());
            msg = "cannot copy the records of " + f.name + ": run the move again";
            return 1;
        }
    }
    syncDir(dir);
    // Removed only after every file is local. Without it serverLinkOf would report local mode, and
    // a move that stopped half way could not go on.
    if (::unlink((dir + "/" + kServerFileName).c_str()) != 0) {
        msg = "cannot remove the connection file";
        return 1;
    }
    // The server's copies: every file whose placeholder is gone now.
    if (sweepFolder(s, dir)) {
        // Still a success: the local files are complete and in use from here on, and only surplus
        // data remains on the server.
        msg = "the files are local again; the server's copy could not be removed";
        return 0;
    }
    removeAnchorDirIfEmpty(dir);
    msg = std::to_string(files.size()) + " files moved to the folder";
    // Copied placeholders matched no catalogue row, so they were neither converted nor removed;
    // the count tells the user they are still there.
    if (strays)
        msg += "; " + std::to_string(strays) + " copied placeholders left as they are";
    return 0;
}

}  // namespace mke
