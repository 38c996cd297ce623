// The server mode's connections: the folder's connection file, one libpq session per client
// and database, binary parameters and results, and the statuses of server errors.

#include "engine/Server.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mke {

namespace {

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

void putBe(std::string& out, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
}

uint64_t getBe(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool serverLinkOf(const std::string& dir, ServerLink& link, int16_t* status)
{
    *status = stOk;
    const std::string path = dir + "/" + kServerFileName;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    std::ifstream in(path);
    if (!in) {
        *status = stAccessDenied;
        return true;
    }
    link = ServerLink{};
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "conninfo")
            link.conninfo = value;
        else if (key == "folder")
            link.folder = value;
    }
    if (link.conninfo.empty()) {
        *status = stIoError;
        return true;
    }
    // No secret stands in the folder: a password belongs in the user's password file.
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(link.conninfo.c_str(), &err);
    if (!opts) {
        PQfreemem(err);
        *status = stIoError;
        return true;
    }
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (!std::strcmp(o->keyword, "password") && o->val && *o->val)
            *status = stAccessDenied;
    PQconninfoFree(opts);
    return true;
}

Params& Params::open()
{
    at.push_back(uint32_t(buf.size()));
    len.push_back(0);
    return *this;
}

Params& Params::close()
{
    len.back() = uint32_t(buf.size() - at.back());
    return *this;
}

Params& Params::i64(int64_t v)
{
    open();
    putBe(buf, uint64_t(v), 8);
    return close();
}

Params& Params::i32(int32_t v)
{
    open();
    putBe(buf, uint32_t(v), 4);
    return close();
}

Params& Params::blob(const void* p, size_t n)
{
    open();
    buf.append(static_cast<const char*>(p), n);
    return close();
}

Params& Params::text(const std::string& s) { return blob(s.data(), s.size()); }

Params& Params::nul()
{
    open();
    len.back() = kNull;
    return *this;
}

Params& Params::blobArray(size_t count, const uint8_t* const* items, const int* lengths)
{
    // Binary array: dimensions, null flag, element type (bytea), then length-prefixed items.
    open();
    bool anyNull = false;
    for (size_t i = 0; i < count; ++i)
        anyNull = anyNull || !items[i];
    putBe(buf, count ? 1 : 0, 4);  // an empty array has no dimension
    putBe(buf, anyNull ? 1 : 0, 4);
    putBe(buf, 17, 4);
    if (count) {
        putBe(buf, count, 4);
        putBe(buf, 1, 4);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!items[i]) {
            putBe(buf, 0xFFFFFFFFu, 4);
            continue;
        }
        putBe(buf, uint32_t(lengths[i]), 4);
        buf.append(reinterpret_cast<const char*>(items[i]), size_t(lengths[i]));
    }
    return close();
}

int64_t cellI64(const PGresult* r, int row, int col)
{
    if (PQgetisnull(r, row, col) || PQgetlength(r, row, col) != 8)
        return 0;
    return int64_t(getBe(reinterpret_cast<const uint8_t*>(PQgetvalue(r, row, col)), 8));
}

int32_t cellI32(const PGresult* r, int row, int col)
{
    if (PQgetisnull(r, row, col) || PQgetlength(r, row, col) != 4)
        return 0;
    return int32_t(uint32_t(getBe(reinterpret_cast<const uint8_t*>(PQgetvalue(r, row, col)), 4)));
}

void cellSeqs(const PGresult* r, int row, int col, std::string& out)
{
    out.clear();
    if (PQgetisnull(r, row, col))
        return;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(PQgetvalue(r, row, col));
    const int n = PQgetlength(r, row, col);
    if (n < 12)
        return;
    const uint32_t ndim = uint32_t(getBe(p, 4));
    if (ndim != 1 || n < 20)
        return;
    const uint32_t count = uint32_t(getBe(p + 12, 4));
    int at = 20;
    for (uint32_t i = 0; i < count && at + 4 <= n; ++i) {
        const int32_t len = int32_t(uint32_t(getBe(p + at, 4)));
        at += 4;
        uint64_t v = 0;
        if (len == 8 && at + 8 <= n) {
            v = getBe(p + at, 8);
            at += 8;
        } else if (len > 0) {
            at += len;
        }
        for (int b = 0; b < 8; ++b)
            out += char((v >> (8 * b)) & 0xFF);
    }
}

Session::~Session()
{
    if (pg)
        PQfinish(pg);
}

void Session::abandon()
{
    pg = nullptr;
    ahead.pending = false;
}

namespace {

int64_t monotonicUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void bindParams(const Params& p, const char** values, int* lengths, int* formats)
{
    for (size_t i = 0; i < p.size() && i < 32; ++i) {
        values[i] = p.isNull(i) ? nullptr : p.data(i);
        lengths[i] = p.isNull(i) ? 0 : int(p.length(i));
        formats[i] = 1;
    }
}

}  // namespace

// Only reads of a prepared statement outside a server transaction are sent ahead: a failing
// read inside one would abort the transaction for a batch nobody asked for.
bool Session::sendAhead(const std::string& name, const Params& p, std::string what, uint64_t g, int64_t limit)
{
    if (ahead.pending || lost || inTxn || !pg || PQstatus(pg) != CONNECTION_OK || !prepared.count(name) || p.size() > 32)
        return false;
    const char* values[32];
    int lengths[32];
    int formats[32];
    bindParams(p, values, lengths, formats);
    if (!PQsendQueryPrepared(pg, name.c_str(), int(p.size()), values, lengths, formats, 1))
        return false;
    ahead.pending = true;
    ahead.what = std::move(what);
    ahead.gen = g;
    ahead.sentUs = monotonicUs();
    ahead.limit = limit;
    return true;
}

PGresult* Session::takeAhead(const std::string& what, uint64_t g, int64_t maxAgeUs)
{
    if (!ahead.pending)
        return nullptr;
    if (ahead.what != what || ahead.gen != g || monotonicUs() - ahead.sentUs > maxAgeUs) {
        dropAhead();
        return nullptr;
    }
    ahead.pending = false;
    PGresult* result = nullptr;
    while (PGresult* r = PQgetResult(pg)) {
        if (result)
            PQclear(result);
        result = r;
    }
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        if (PQstatus(pg) != CONNECTION_OK)
            dropConnection();
        return nullptr;
    }
    return result;
}

void Session::dropAhead()
{
    if (!ahead.pending)
        return;
    ahead.pending = false;
    while (PGresult* r = PQgetResult(pg))
        PQclear(r);
    if (PQstatus(pg) != CONNECTION_OK)
        dropConnection();
}

void Session::dropConnection()
{
    ahead.pending = false;
    if (pg)
        PQfinish(pg);
    pg = nullptr;
    prepared.clear();
    inTxn = false;
    appliedWait = -1;
}

int16_t Session::connect()
{
    if (pg && PQstatus(pg) == CONNECTION_OK)
        return stOk;
    dropConnection();
    pg = PQconnectdb(conninfo.c_str());
    if (!pg)
        return stNoServer;
    if (PQstatus(pg) != CONNECTION_OK) {
        const char* msg = PQerrorMessage(pg);
        const bool refused = msg && (std::strstr(msg, "authentication") || std::strstr(msg, "password") ||
                                     std::strstr(msg, "permission denied") || std::strstr(msg, "does not exist"));
        const bool full = msg && std::strstr(msg, "too many clients");
        dropConnection();
        return full ? stTooManySessions : refused ? stAccessDenied : stNoServer;
    }
    ++generation;
    return exec("SET client_min_messages=error");
}

int16_t Session::fail(PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const bool connectionGone = !pg || PQstatus(pg) != CONNECTION_OK;
    int16_t st = stIoError;
    if (connectionGone)
        st = stSessionLost;
    else if (code == "40P01")
        st = stDeadlock;
    else if (code == "55P03" || code == "57014")
        st = inTxn ? stDeadlock : stFileLocked;
    else if (code == "23505")
        st = stDuplicate;
    else if (code == "42P01" || code == "42883")
        st = stFileNotFound;
    else if (code == "53300")
        st = stTooManySessions;
    else if (code == "53100" || code == "2200H")  // disk full; no position left
        st = stDiskFull;
    else if (code.rfind("42501", 0) == 0 || code.rfind("28", 0) == 0)
        st = stAccessDenied;
    if (r)
        PQclear(r);
    // Whatever failed inside the server transaction aborted it: the client's transaction is
    // lost and answers so until it ends.
    if (inTxn) {
        lost = st == stSessionLost ? stSessionLost : (st == stDeadlock ? stDeadlock : st);
        if (!connectionGone) {
            PGresult* rb = PQexec(pg, "ROLLBACK");
            PQclear(rb);
        }
        inTxn = false;
    }
    if (connectionGone) {
        dropConnection();
        st = stSessionLost;
    }
    return st;
}

int16_t Session::run(const std::string& name, const std::string& sql, const Params& p, PGresult** out)
{
    uint64_t preparedOn = 0;
    return run(name, sql, p, out, preparedOn);
}

int16_t Session::run(const std::string& name, const std::string& sql, const Params& p, PGresult** out, uint64_t& preparedOn)
{
    *out = nullptr;
    dropAhead();
    // The rest of a transaction the server lost answers so until the client ends it.
    if (lost)
        return lost;
    if (int16_t st = connect())
        return st;
    const int n = int(p.size());
    // Statements stay prepared on the connection (also for a later caller of the same name).
    if (preparedOn != generation) {
        if (!prepared.count(name)) {
            PGresult* r = PQprepare(pg, name.c_str(), sql.c_str(), n, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                return fail(r);
            PQclear(r);
            prepared.insert(name);
        }
        preparedOn = generation;
    }
    const char* values[32];
    int lengths[32];
    int formats[32];
    bindParams(p, values, lengths, formats);
    PGresult* r = PQexecPrepared(pg, name.c_str(), n, values, lengths, formats, 1);
    const ExecStatusType es = PQresultStatus(r);
    if (es != PGRES_TUPLES_OK && es != PGRES_COMMAND_OK)
        return fail(r);
    *out = r;
    return stOk;
}

int16_t Session::exec(const char* sql)
{
    dropAhead();
    if (!pg)
        if (int16_t st = connect())
            return st;
    PGresult* r = PQexec(pg, sql);
    const ExecStatusType es = PQresultStatus(r);
    if (es != PGRES_COMMAND_OK && es != PGRES_TUPLES_OK)
        return fail(r);
    PQclear(r);
    return stOk;
}

// A write that meets another transaction's uncommitted key waits for it as long as the
// engine's write wait, then gives up (85, or 78 inside a transaction).
int16_t Session::prepareWrite()
{
    if (int16_t st = connect())
        return st;
    const int wait = engine().writeWaitMs;
    if (appliedWait != wait) {
        const std::string set = "SET lock_timeout=" + std::to_string(wait > 0 ? wait : 1);
        if (int16_t st = exec(set.c_str()))
            return st;
        appliedWait = wait;
    }
    return stOk;
}

int16_t Session::begin()
{
    if (lost)
        return lost;
    if (inTxn)
        return stOk;
    if (int16_t st = prepareWrite())
        return st;
    if (int16_t st = exec("BEGIN"))
        return st;
    inTxn = true;
    ++txnNo;
    return stOk;
}

int16_t Session::commit()
{
    if (lost) {
        const int16_t st = lost;
        lost = 0;
        return st;
    }
    if (!inTxn)
        return stOk;
    dropAhead();
    crashPoint("commit.logged");
    // Sent and not yet answered: a kill here leaves the server to finish or drop it whole.
    int16_t st = stOk;
    if (!PQsendQuery(pg, "COMMIT")) {
        st = fail(nullptr);
    } else {
        crashPoint("commit.partial");
        PGresult* last = nullptr;
        while (PGresult* r = PQgetResult(pg)) {
            if (last)
                PQclear(last);
            last = r;
        }
        if (PQresultStatus(last) != PGRES_COMMAND_OK)
            st = fail(last);
        else
            PQclear(last);
        crashPoint("commit.committed");
    }
    inTxn = false;
    lost = 0;
    return st;
}

void Session::rollback()
{
    lost = 0;
    if (!inTxn)
        return;
    inTxn = false;
    dropAhead();
    if (pg && PQstatus(pg) == CONNECTION_OK) {
        PGresult* r = PQexec(pg, "ROLLBACK");
        PQclear(r);
    }
}

Session* sessionFor(Client& cl, const std::string& conninfo, int16_t* status)
{
    auto& slot = cl.sessions[conninfo];
    if (!slot)
        slot.reset(new Session(conninfo));
    *status = slot->connect();
    return slot.get();
}

void SessionDeleter::operator()(Session* s) const { delete s; }

}  // namespace mke
