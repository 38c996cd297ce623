// The server mode's connections: the folder's connection file, one libpq session per client
// and database, binary parameters and results, and the statuses of server errors.

#include "engine/Server.h"

#include <poll.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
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

bool secretInFolder(const std::string& dir, const char* keyword, const char* value)
{
    if (!std::strcmp(keyword, "password") || !std::strcmp(keyword, "sslpassword"))
        return true;
    if (std::strcmp(keyword, "passfile") && std::strcmp(keyword, "sslkey"))
        return false;
    // A password or key file inside the folder travels with every copy of it; a relative name
    // depends on the working folder, which is mostly the folder itself.
    if (value[0] != '/')
        return true;
    // A file not there yet is judged by its folder.
    std::string named = value;
    char* file = ::realpath(value, nullptr);
    if (!file) {
        const size_t slash = named.rfind('/');
        char* parent = ::realpath(slash ? named.substr(0, slash).c_str() : "/", nullptr);
        if (parent)
            named = std::string(parent) + named.substr(slash);
        std::free(parent);
    } else {
        named = file;
        std::free(file);
    }
    char* folder = ::realpath(dir.c_str(), nullptr);
    bool inside = false;
    if (folder) {
        const size_t n = std::strlen(folder);
        inside = !named.compare(0, n, folder) && (named.size() == n || named[n] == '/');
    }
    std::free(folder);
    return inside;
}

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
        else if (key == "statement_timeout")
            link.timeoutS = std::atoi(value.c_str());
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
        if (o->val && *o->val && secretInFolder(dir, o->keyword, o->val))
            *status = stAccessDenied;
    PQconninfoFree(opts);
    if (link.timeoutS < 0)
        *status = stIoError;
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
    bool timedOut = false;
    PGresult* result = collect(&timedOut);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        if (timedOut || PQstatus(pg) != CONNECTION_OK)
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
    bool timedOut = false;
    if (PGresult* r = collect(&timedOut))
        PQclear(r);
    if (timedOut || PQstatus(pg) != CONNECTION_OK)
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

// The SQLSTATE in a verbose libpq message ("FATAL:  53300: ..."): statuses never depend on
// the words of a message, which follow the server's and the client's language.
std::string sqlstateOf(const char* msg)
{
    for (const char* p = msg ? std::strstr(msg, ":  ") : nullptr; p; p = std::strstr(p + 1, ":  ")) {
        const char* c = p + 3;
        bool code = true;
        for (int i = 0; i < 5 && code; ++i)
            code = (c[i] >= '0' && c[i] <= '9') || (c[i] >= 'A' && c[i] <= 'Z');
        if (code && c[5] == ':')
            return std::string(c, 5);
    }
    return {};
}

int16_t connectStatus(const std::string& code)
{
    if (code == "53300")
        return stTooManySessions;
    if (code.rfind("28", 0) == 0 || code == "42501" || code == "3D000")
        return stAccessDenied;
    return stNoServer;  // no answer, or a server starting up or shutting down (57P03)
}

__thread std::unique_lock<std::mutex>* g_callLock = nullptr;

namespace {

// What the connection file leaves out: a bounded connect and keepalives, so that a dead
// network or a server that never answers is noticed in seconds, not at the kernel's hours.
const char* const kConnectDefaults[][2] = {
    {"connect_timeout", "10"}, {"keepalives", "1"},         {"keepalives_idle", "30"},
    {"keepalives_interval", "10"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "60000"},
};

}  // namespace

// Waits for the socket without holding the engine's lock, so that other clients of the process
// work on while this one waits for the network.
bool Session::waitSocket(bool forWrite, int64_t deadlineUs)
{
    const int fd = pg ? PQsocket(pg) : -1;
    if (fd < 0)
        return false;
    for (;;) {
        int ms = -1;
        if (deadlineUs) {
            const int64_t left = deadlineUs - monotonicUs();
            if (left <= 0)
                return false;
            ms = int(std::min<int64_t>(left / 1000 + 1, 1000000));
        }
        pollfd p{fd, short(forWrite ? POLLOUT : POLLIN), 0};
        std::unique_lock<std::mutex>* lk = clientOwned ? g_callLock : nullptr;
        if (lk)
            lk->unlock();
        const int n = ::poll(&p, 1, ms);
        if (lk)
            lk->lock();
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// The server answers a statement that ran too long itself (57014); a silent one is given two
// seconds more.
int64_t Session::deadline() const { return waitMs > 0 ? monotonicUs() + int64_t(waitMs + 2000) * 1000 : 0; }

// The results of what was sent, the last one (the first failed one of a simple query with
// several statements); null with *timedOut when the server stayed silent too long.
PGresult* Session::collect(bool* timedOut)
{
    *timedOut = false;
    const int64_t until = deadline();
    while (pg) {
        const int f = PQflush(pg);
        if (f == 0)
            break;
        if (f < 0 || !waitSocket(true, until)) {
            *timedOut = f > 0;
            return nullptr;
        }
    }
    PGresult* result = nullptr;
    while (pg) {
        while (PQisBusy(pg)) {
            if (!waitSocket(false, until)) {
                *timedOut = true;
                if (result)
                    PQclear(result);
                return nullptr;
            }
            if (!PQconsumeInput(pg))
                break;
        }
        PGresult* r = PQgetResult(pg);
        if (!r)
            break;
        const ExecStatusType es = PQresultStatus(r);
        const bool failed = es != PGRES_COMMAND_OK && es != PGRES_TUPLES_OK;
        const bool keptFailed = result && PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK;
        if (keptFailed && !failed) {
            PQclear(r);
            continue;
        }
        if (result)
            PQclear(result);
        result = r;
    }
    return result;
}

int16_t Session::connect()
{
    if (pg && PQstatus(pg) == CONNECTION_OK)
        return stOk;
    dropConnection();
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (!opts) {
        PQfreemem(err);
        return stNoServer;
    }
    std::vector<const char*> keys, values;
    int connectS = 10;
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (o->val && *o->val) {
            keys.push_back(o->keyword);
            values.push_back(o->val);
            if (!std::strcmp(o->keyword, "connect_timeout"))
                connectS = std::atoi(o->val);
        }
    for (const auto& d : kConnectDefaults)
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return !std::strcmp(k, d[0]); }) == keys.end()) {
            keys.push_back(d[0]);
            values.push_back(d[1]);
        }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg = PQconnectStartParams(keys.data(), values.data(), 0);
    PQconninfoFree(opts);
    if (!pg)
        return stNoServer;
    PQsetErrorVerbosity(pg, PQERRORS_VERBOSE);
    // The server's notices (a shutdown's warning) are no business of the program's output.
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    // libpq leaves the time-out of a polled connect to its caller.
    const int64_t until = monotonicUs() + int64_t(connectS > 0 ? connectS : 10) * 1000000;
    PostgresPollingStatusType ps = PGRES_POLLING_WRITING;
    while (PQstatus(pg) != CONNECTION_BAD && ps != PGRES_POLLING_OK && ps != PGRES_POLLING_FAILED) {
        if (!waitSocket(ps == PGRES_POLLING_WRITING, until)) {
            dropConnection();
            return stNoServer;
        }
        ps = PQconnectPoll(pg);
    }
    if (PQstatus(pg) != CONNECTION_OK) {
        const int16_t st = connectStatus(sqlstateOf(PQerrorMessage(pg)));
        dropConnection();
        return st;
    }
    PQsetErrorVerbosity(pg, PQERRORS_DEFAULT);
    ++generation;
    mark = int64_t(engine().random() >> 2) | 1;
    std::string set = "SET client_min_messages=error;SET application_name='mkengine " + std::to_string(mark) + "'";
    if (waitMs > 0)
        set += ";SET statement_timeout=" + std::to_string(waitMs);
    if (int16_t st = exec(set.c_str()))
        return st;
    // A lock another client took meanwhile fails the call that reconnected, before it does anything.
    if (generation > 1 && afterReconnect && !afterReconnect(*this))
        return stSessionLost;
    return pg ? stOk : stSessionLost;
}

int16_t Session::fail(PGresult* r, bool timedOut)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const bool connectionGone = timedOut || !pg || PQstatus(pg) != CONNECTION_OK;
    int16_t st = stIoError;
    if (timedOut)
        st = stTimedOut;
    else if (connectionGone)
        st = stSessionLost;
    else if (code == "40P01")
        st = stDeadlock;
    else if (code == "55P03")
        st = inTxn ? stDeadlock : stFileLocked;
    else if (code == "57014")  // the statement time-out of the connection file
        st = stTimedOut;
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
    else if (code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0)  // connection failures, shutdown
        st = stSessionLost;
    if (r)
        PQclear(r);
    // Whatever failed inside the server transaction aborted it: the client's transaction is
    // lost and answers so until it ends.
    if (inTxn) {
        lost = connectionGone ? stSessionLost : st;
        if (!connectionGone) {
            bool late = false;
            if (PQsendQuery(pg, "ROLLBACK"))
                if (PGresult* rb = collect(&late))
                    PQclear(rb);
        }
        inTxn = false;
    }
    if (connectionGone)
        dropConnection();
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
    bool timedOut = false;
    // Statements stay prepared on the connection (also for a later caller of the same name).
    if (preparedOn != generation) {
        if (!prepared.count(name)) {
            PGresult* r = PQsendPrepare(pg, name.c_str(), sql.c_str(), n, nullptr) ? collect(&timedOut) : nullptr;
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                return fail(r, timedOut);
            PQclear(r);
            prepared.insert(name);
        }
        preparedOn = generation;
    }
    const char* values[32];
    int lengths[32];
    int formats[32];
    bindParams(p, values, lengths, formats);
    PGresult* r = PQsendQueryPrepared(pg, name.c_str(), n, values, lengths, formats, 1) ? collect(&timedOut) : nullptr;
    const ExecStatusType es = PQresultStatus(r);
    if (es != PGRES_TUPLES_OK && es != PGRES_COMMAND_OK)
        return fail(r, timedOut);
    *out = r;
    return stOk;
}

int16_t Session::exec(const char* sql)
{
    dropAhead();
    if (!pg)
        if (int16_t st = connect())
            return st;
    bool timedOut = false;
    PGresult* r = PQsendQuery(pg, sql) ? collect(&timedOut) : nullptr;
    const ExecStatusType es = PQresultStatus(r);
    if (es != PGRES_COMMAND_OK && es != PGRES_TUPLES_OK)
        return fail(r, timedOut);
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
    // The commit marks' table of a database made before it existed.
    if (markTableOn != generation) {
        if (int16_t st = ensureServerSchema(*this))
            return st;
        markTableOn = generation;
    }
    if (int16_t st = exec("BEGIN"))
        return st;
    inTxn = true;
    ++txnNo;
    return stOk;
}

// The commit writes the transaction's number into the connection's mark row in the same
// transaction. When the answer to COMMIT is lost, the outcome is read from that row over a
// new connection: committed, or never to commit.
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
    const int64_t myMark = mark, myTxn = int64_t(txnNo);
    const std::string sql = "INSERT INTO mkengine.commits(s,n) VALUES(" + std::to_string(myMark) + "," +
                            std::to_string(myTxn) + ") ON CONFLICT(s) DO UPDATE SET n=excluded.n,at=now();COMMIT";
    // Sent and not yet answered: a kill here leaves the server to finish or drop it whole.
    int16_t st = stOk;
    bool timedOut = false;
    PGresult* last = nullptr;
    if (PQsendQuery(pg, sql.c_str())) {
        crashPoint("commit.partial");
        last = collect(&timedOut);
    }
    const bool answered = !timedOut && pg && PQstatus(pg) == CONNECTION_OK && last;
    if (answered) {
        // A transaction the server had aborted answers its COMMIT with ROLLBACK.
        const bool committed = PQresultStatus(last) == PGRES_COMMAND_OK && !std::strcmp(PQcmdStatus(last), "COMMIT");
        inTxn = false;
        st = committed ? stOk : fail(last);
        if (committed)
            PQclear(last);
        if (!committed && !st)
            st = stSessionLost;
    } else {
        if (last)
            PQclear(last);
        inTxn = false;
        dropConnection();
        st = resolveCommit(myMark, myTxn);
        ++resolvedCommits();
    }
    crashPoint("commit.committed");
    inTxn = false;
    lost = 0;
    return st;
}

// After a lost answer to COMMIT: the old connection's server process is ended (its transaction
// then ends either way), and the mark row, waited for while that transaction still holds it,
// tells whether it committed. The row goes with the answer.
int16_t Session::resolveCommit(int64_t oldMark, int64_t txn)
{
    const int64_t until = monotonicUs() + int64_t(kResolveWaitMs) * 1000;
    const std::string m = std::to_string(oldMark);
    for (;;) {
        int16_t st = connect();
        if (!st) {
            PGresult* r = nullptr;
            st = exec(("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name='mkengine " + m +
                       "' AND pid<>pg_backend_pid()").c_str());
            if (!st)
                st = exec("BEGIN");
            if (!st) {
                inTxn = true;  // a failure below rolls it back
                bool timedOut = false;
                const std::string ask = "INSERT INTO mkengine.commits(s,n) VALUES(" + m +
                                        ",-1) ON CONFLICT(s) DO UPDATE SET n=mkengine.commits.n RETURNING n";
                r = PQsendQuery(pg, ask.c_str()) ? collect(&timedOut) : nullptr;
                if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
                    st = fail(r, timedOut);
            }
            if (!st) {
                const int64_t n = std::atoll(PQgetvalue(r, 0, 0));
                PQclear(r);
                st = exec(("DELETE FROM mkengine.commits WHERE s=" + m + ";COMMIT").c_str());
                inTxn = false;
                lost = 0;
                if (!st)
                    return n == txn ? stOk : stSessionLost;
            }
            inTxn = false;
            lost = 0;
        }
        if (monotonicUs() >= until)
            return stCommitUnknown;
        std::unique_lock<std::mutex>* lk = clientOwned ? g_callLock : nullptr;
        if (lk)
            lk->unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (lk)
            lk->lock();
    }
}

uint64_t& resolvedCommits()
{
    static uint64_t n = 0;
    return n;
}

void Session::rollback()
{
    lost = 0;
    if (!inTxn)
        return;
    inTxn = false;
    dropAhead();
    if (pg && PQstatus(pg) == CONNECTION_OK) {
        bool timedOut = false;
        PGresult* r = PQsendQuery(pg, "ROLLBACK") ? collect(&timedOut) : nullptr;
        if (r)
            PQclear(r);
        if (timedOut)
            dropConnection();
    }
}

Session* sessionFor(Client& cl, const ServerLink& link, int16_t* status)
{
    auto& slot = cl.sessions[link.conninfo];
    if (!slot) {
        slot.reset(new Session(link.conninfo, link.timeoutS * 1000));
        slot->clientOwned = true;
    }
    *status = slot->connect();
    return slot.get();
}

void SessionDeleter::operator()(Session* s) const { delete s; }

}  // namespace mke
