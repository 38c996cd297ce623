#pragma once
// The server mode: a folder holding the connection file ".mkengine.server" keeps every engine
// file in one PostgreSQL database. Each client has one connection (a session) per database,
// so a transaction over files of that database is one server transaction and the client's
// locks end with its connection.

#include "engine/EngineState.h"

#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace mke {

constexpr const char* kServerFileName = ".mkengine.server";

// Statuses of the server mode beside the file statuses.
constexpr int16_t stSessionLost = 3006;   // the connection broke; its transaction and locks are gone
constexpr int16_t stNoServer = 3014;      // the server cannot be reached
constexpr int16_t stTooManySessions = 161;
constexpr int16_t stDefChanged = 1001;    // internal: the file got another index meanwhile

struct ServerLink {
    std::string conninfo;  // libpq connection string, without a password
    std::string folder;    // the folder's name inside the database
};

// Reads the connection file of `dir`. Returns false for a local folder; for a server folder
// true, with *status set when the file is unusable (no conninfo, a password in it: 46).
bool serverLinkOf(const std::string& dir, ServerLink& link, int16_t* status);

// Binary parameters of one statement.
struct Params {
    std::vector<std::string> bytes;
    std::vector<bool> null;
    void clear()
    {
        bytes.clear();
        null.clear();
    }
    Params& i64(int64_t v);
    Params& i32(int32_t v);
    Params& blob(const void* p, size_t n);
    Params& text(const std::string& s);
    Params& blobArray(const std::vector<const uint8_t*>& items, const std::vector<int>& lengths);
    Params& nul();
};

// Result cells in binary format.
int64_t cellI64(const PGresult* r, int row, int col);
int32_t cellI32(const PGresult* r, int row, int col);
// An int8[] cell as 8 bytes little-endian per element (the engine's packed sequences).
void cellSeqs(const PGresult* r, int row, int col, std::string& out);

struct Session {
    explicit Session(std::string info) : conninfo(std::move(info)) {}
    ~Session();
    std::string conninfo;
    PGconn* pg = nullptr;
    uint64_t generation = 0;   // counts connections; statements are prepared per connection
    bool inTxn = false;        // the server transaction of the client's transaction is open
    int16_t lost = 0;          // status of a client transaction the server lost, until its end
    int appliedWait = -1;      // lock_timeout set on the connection (ms)
    std::unordered_set<std::string> prepared;  // names prepared on this connection

    int16_t connect();
    // Runs `sql` (prepared as `name` on first use) with binary parameters and results. A result
    // is returned through *out (the caller clears it); on an error the status.
    int16_t run(const std::string& name, const std::string& sql, const Params& p, PGresult** out);
    // A simple statement (no parameters, no result).
    int16_t exec(const char* sql);
    int16_t prepareWrite();
    int16_t begin();
    int16_t commit();
    void rollback();
    // The status for a failed result; a lost connection or transaction is noted.
    int16_t fail(PGresult* r);
    void dropConnection();
    void abandon();  // a forked child leaves the parent's connection alone
};

// The client's session for a database, connected on first use.
Session* sessionFor(Client& cl, const std::string& conninfo, int16_t* status);

// Files of a server folder (ServerStore.cpp).
struct ServerFileInfo {
    int64_t id = 0;
    std::string name;
};
int16_t findServerFile(Session& s, const std::string& folder, const std::string& name, ServerFileInfo& out);
int16_t createServerFile(Session& s, const std::string& folder, const std::string& name, const FileDef& def,
                         bool replace, bool mustNotExist);
std::unique_ptr<Store> makeServerStore(Conn& c, Session& s, int64_t fileId);
// Advisory locks of the server mode: record locks (file, position) and open locks (file).
int16_t serverLockRecord(Session& s, int64_t fileId, int64_t recId, bool take, bool* got);
// The schema of a database, made on first create.
int16_t ensureServerSchema(Session& s);
// DDL of one file: sequence, record table, key tables and the write functions.
std::string serverFileDdl(int64_t id, const FileDef& def);
std::string serverFunctionsDdl(int64_t id, const FileDef& def);
std::string serverDropDdl(int64_t id, const FileDef& def);

}  // namespace mke
