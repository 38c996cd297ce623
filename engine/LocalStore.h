/*
 * Reads and changes one SQLite file through the statements of its connection. Single-row reads
 * copy the row and reset the statement, while scans hand out rows that may still point into
 * SQLite's memory. Changes run after beginWrite and take the new keys from the connection's
 * scratch fields, which the caller fills first.
 */
#pragma once
// The local mode's store over one SQLite connection (the statements live on the connection,
// the commit over several files in CommitLog.cpp).

#include "engine/EngineState.h"
#include "engine/Storage.h"

namespace mke {

class LocalStore final : public Store {
public:
    explicit LocalStore(Conn& conn) : c(conn) {}
    // The row's pointers lead into rowBuf and hold only until the next single-row read.
    int16_t keyRow(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, Row& r) override;
    int16_t recRow(RecQuery q, int64_t arg, Row& r) override;
    // Ignores `batch`; a sink returning false ends the walk early, still with stOk.
    int16_t scan(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t batch,
                 const RowSink& take) override;
    int16_t scanData(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, size_t batch,
                     const RowSink& take) override;
    int16_t scanRecords(const RowSink& take) override;
    int16_t count(int keyNo, bool distinct, int64_t* n) override;
    int16_t countBefore(int keyNo, const uint8_t* kb, int kbLen, int64_t seq, int64_t* n) override;
    int64_t changeVersion() override;
    int16_t readDefVersion(int64_t* v) override;
    int16_t readDef(FileDef& def, int64_t* ver) override;
    int16_t readOwner(std::string* name, int* access) override;
    // `lk` must be held on entry; it is released during each 5 ms wait, so shared state may change
    // meanwhile.
    int16_t beginWrite(std::unique_lock<std::mutex>& lk) override;
    int16_t commitWrite() override;
    void rollbackWrite() override;
    int16_t nextAutoValue(int, int64_t highest, int64_t* value) override
    {
        *value = highest + 1;
        return stOk;
    }
    int16_t insertRecord(const uint8_t* rec, int32_t n, int64_t ver, int64_t* id) override;
    // The new bytes come from the connection's `buf`; only their length is passed.
    int16_t updateRecord(Handle& h, int32_t n, int64_t newVer) override;
    int16_t deleteRecord(Handle& h) override;
    int16_t loadForChange(Handle& h, std::vector<uint8_t>& bytes) override;
    int16_t writeOwner(const std::string& name, int access) override;
    // The new key must be last in `def.keys`. Three records sharing a duplicate key value get
    // sequences 1, 2, 3 in id order.
    int16_t addIndex(const FileDef& def, int64_t defVersion) override;

private:
    int16_t stepSimple(StmtId id);
    int16_t takeRow(sqlite3_stmt* s, int rc, bool keyCols, Row& r);
    int16_t scanWith(int keyNo, KeyQuery q, const uint8_t* kb, int kbLen, int64_t seq, bool dataOnly,
                     const RowSink& take);
    void fillRow(sqlite3_stmt* s, bool keyCols, Row& r, bool copy);
    int16_t countOf(sqlite3_stmt* q, int64_t* n);
    int16_t readMeta(const char* key, std::string* bytes, int64_t* number);
    int16_t reloadDefIfChanged();
    int16_t markShortRows();
    int16_t writeMetaPair(const char* bytesKey, const std::string& bytes, const char* numberKey, int64_t number);
    int16_t writeRecordRow(StmtId id, int64_t recId, int64_t ver, const uint8_t* rec, int32_t n);
    int16_t deleteRecordRow(int64_t recId);
    int16_t assignSeqs(const std::vector<uint8_t>& which);
    int16_t insertNewKeys(const std::vector<uint8_t>& which, int64_t recId);
    int16_t checkCurrent(Handle& h, std::vector<uint8_t>* bytes);

    Conn& c;
    std::vector<uint8_t> rowBuf;
    // Kept apart from rowBuf, which fillRow resizes while the record's bytes may still lie here.
    std::vector<uint8_t> fullBuf;
};

}  // namespace mke
