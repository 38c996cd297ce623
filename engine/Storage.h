#pragma once
// Where one client's view of one engine file lives: the local SQLite file or the folder's
// server database. The operations of Engine.cpp read and write only through this, so both
// modes answer every call alike.

#include "engine/KeyCodec.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace mke {

struct Conn;
struct Handle;

// One row as a read returns it: the record, its change version and key sequences, and for
// reads by key the key row. The pointers stay valid until the next call on the store.
struct Row {
    int64_t id = 0, ver = 0, seq = 0;
    const uint8_t* kb = nullptr;
    const uint8_t* data = nullptr;
    int dataLen = 0;
    const void* seqs = nullptr;  // 8 bytes little-endian per key, in key order
    int seqsLen = 0;
};

// Rows of a scan, one after another; false stops it.
using RowSink = std::function<bool(const Row&)>;

enum KeyQuery {
    qEq, qGt, qGe, qLt, qFirst, qLast, qNext, qPrev, qOffset,
    qScanFrom, qScanAfter, qScanTo, qScanBefore
};
enum RecQuery { rById, rFirst, rLast, rNext, rPrev, rOffset };

class Store {
public:
    virtual ~Store() = default;
    // Reads by key (qEq .. qOffset; kb/seq as the query needs them, seq holds the offset of
    // qOffset): stOk, stEndOfFile when no row qualifies, or an error.
    virtual int16_t keyRow(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, Row& r) = 0;
    // Reads in physical order (arg: the position, or the offset of rOffset).
    virtual int16_t recRow(RecQuery q, int64_t arg, Row& r) = 0;
    // Rows of a key from a position on (qScan*); `batch` is the number of rows the caller
    // expects to take, a hint for the server's fetch size.
    virtual int16_t scan(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t batch,
                         const RowSink& take) = 0;
    // As scan, for a caller that takes only each row's position and bytes (kb, seq and ver may
    // be left unset): the local store then reads two columns a row instead of five.
    virtual int16_t scanData(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t batch,
                             const RowSink& take)
    {
        return scan(keyNo, q, kb, kbLen, seq, batch, take);
    }
    // A walk took a whole batch ending at (kb, seq): the server mode sends the query for the
    // next `batch` rows at once, for the scan that will ask for them.
    virtual void readAhead(int, bool, const uint8_t*, int, int64_t, size_t) {}
    // Every record's bytes in physical order.
    virtual int16_t scanRecords(const RowSink& take) = 0;
    // Records (keyNo -1) or key rows; distinct keys with `distinct`.
    virtual int16_t count(int keyNo, bool distinct, int64_t* n) = 0;
    // Key rows before (kb, seq); keyNo -1: records before position `seq`.
    virtual int16_t countBefore(int keyNo, const uint8_t* kb, int kbLen, int64_t seq, int64_t* n) = 0;
    // A number that moves when another connection committed to the file; -1 when there is
    // none (every stat then counts).
    virtual int64_t changeVersion() = 0;

    virtual int16_t readDefVersion(int64_t* v) = 0;
    virtual int16_t readDef(FileDef& def, int64_t* ver) = 0;
    // The owner name; an empty name when there is none.
    virtual int16_t readOwner(std::string* name, int* access) = 0;

    // Writes: between beginWrite and commitWrite/rollbackWrite of the connection (Engine.cpp
    // keeps which transaction they belong to). The record operations take the keys computed
    // into the connection's scratch (newKeys/newIdx) and leave the sequences in newSeqs.
    virtual int16_t beginWrite(std::unique_lock<std::mutex>& lk) = 0;
    virtual int16_t commitWrite() = 0;
    virtual void rollbackWrite() = 0;
    // The value an auto-increment field holding 0 gets; `highest` is the highest in the file.
    virtual int16_t nextAutoValue(int keyNo, int64_t highest, int64_t* value) = 0;
    virtual int16_t insertRecord(const uint8_t* rec, int32_t n, int64_t ver, int64_t* id) = 0;
    // Changes the handle's current record (checked: still at the handle's version, locked by
    // no other client, keys modifiable and unique) to the n bytes in the connection's buffer.
    virtual int16_t updateRecord(Handle& h, int32_t n, int64_t newVer) = 0;
    virtual int16_t deleteRecord(Handle& h) = 0;
    // The current record's bytes for a change in parts, with the checks of an update.
    virtual int16_t loadForChange(Handle& h, std::vector<uint8_t>& bytes) = 0;
    virtual int16_t writeOwner(const std::string& name, int access) = 0;
    // Server mode: record locks and open locks of the client's session (the local mode keeps
    // them in the folder's lock file, Locks.cpp).
    virtual int16_t recordLock(int64_t, bool, bool* got)
    {
        if (got)
            *got = true;
        return stOk;
    }
    virtual bool holdOpenLock(int) { return true; }
    // Builds the index of the key last in `def` over the records and stores the definition.
    virtual int16_t addIndex(const FileDef& def, int64_t defVersion) = 0;
};

}  // namespace mke
