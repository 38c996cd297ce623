#pragma once
// Two small tables over the real engine in a temporary folder: accounts (Konto) and postings
// (Buchung, auto-increment id, a copy of the account name) with a relation between them, plus a
// variable-length table. Every test gets a fresh dictionary.

#include "base/records/SSMkAcc.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct KontoRow {
    int32_t Nummer;
    char Name[20];
    int64_t Saldo;
    uint8_t Geloescht;
};
struct BuchungRow {
    int32_t Id;
    int32_t Konto;
    char KontoName[20];
    int64_t Betrag;
};
struct VarRow {
    int32_t Id;
    char Text[4000]; // a note field: only the bytes in use are stored
};
#pragma pack(pop)

extern TDictionary* g_testDict;

class TKonto : public TLayoutRecord<KontoRow> {
    QK_OBJECT(TKonto, TLayoutRecord<KontoRow>, TRecordClassInfo)
public:
    TKonto() { Init(); }
    void Set(int32_t nr, const QString& name, int64_t saldo = 0);
    QString Name() const { return CharToStrRTrim(d.Name, 20); }
    bool GetGeloescht() const { return d.Geloescht != 0; }
    void SetGeloescht(bool v) { d.Geloescht = v ? 1 : 0; }
};

class TBuchung : public TLayoutRecord<BuchungRow> {
    QK_OBJECT(TBuchung, TLayoutRecord<BuchungRow>, TRecordClassInfo)
public:
    TBuchung() { Init(); }
    void Set(int32_t konto, int64_t betrag, const QString& kontoName = QString());
    QString KontoName() const { return CharToStrRTrim(d.KontoName, 20); }
};

// The account class whose hooks record their calls (and can be told to refuse or raise).
class TKontoLogged : public TKonto {
    QK_OBJECT(TKontoLogged, TKonto, TRecordClassInfo)
public:
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    bool BeforeGet() override;
    void AfterGet(int16_t status) override;
    void DBStateNotify(int16_t status) override;
    void SaveStateNow() { SaveState(); }

    std::vector<std::string>* log = nullptr;
    bool refuse = false;
    bool raise = false;

private:
    void note(const std::string& s)
    {
        if (log)
            log->push_back(s);
    }
};

class TVarText : public TGenRecord {
    QK_OBJECT(TVarText, TGenRecord, TRecordClassInfo)
public:
    TVarText() { Init(); }
};

// A listener that writes every notification into a log.
class TLogListener : public IDBChangeNotification {
public:
    explicit TLogListener(std::vector<std::string>* log, std::string prefix = {}) : log(log), prefix(std::move(prefix)) { }
    void Notification(TDBChangeOp op, TRecord* rec) override;
    void BeginTransaction() override { add("BeginTransaction"); }
    void EndTransaction() override { add("EndTransaction"); if (onEnd) onEnd(); }
    void PrepareEndTransaction() override { add("PrepareEndTransaction"); }
    void AfterEndTransaction() override { add("AfterEndTransaction"); }
    void AbortTransaction() override { add("AbortTransaction"); }
    void PrepareAbortTransaction() override { add("PrepareAbortTransaction"); }

    std::vector<std::string>* log;
    std::string prefix;
    std::function<void()> onEnd;

private:
    void add(const std::string& s) { log->push_back(prefix + s); }
};

std::string OpName(TDBChangeOp op);

// Builds the schema of the three tables into the dictionary and creates their files.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the engine file of a table; the status of the create call.
    int16_t CreateTableFile(const QString& location, uint16_t recordLen, const std::vector<TKeySpec>& keys,
                            uint16_t fileFlags = 0);
    // The relation Konto -> Buchung with the given kind and delete rule.
    TRelate* AddKontoRelation(TRelationKind kind, TDeleteRule rule, bool withDenorm = true);
    void InsertKonto(int32_t nr, const QString& name, int64_t saldo = 0);
    int32_t InsertBuchung(int32_t konto, int64_t betrag, const QString& kontoName = QString());
    int CountRecords(TRecordClass cls);
    // Reads the account by number; false when missing.
    bool ReadKonto(int32_t nr, TKonto& k);

    std::unique_ptr<qktest::TempFolder> folder;
    TDictionary* dict = nullptr;
    TTable* kontoTable = nullptr;
    TTable* buchungTable = nullptr;
    TTable* varTable = nullptr;
};

// Raw engine access as another client (another workstation), for lock conflicts.
struct OtherClient {
    TClientID id {};
    TPosBlk pos {};
    explicit OtherClient(int16_t no);
    int16_t Call(int16_t op, void* data, int32_t& len, void* key, uint8_t keyLen, int8_t keyNo);
    int16_t Open(const QString& file);
};

// A key of one 4-byte integer segment.
TKeyBuffer LongKey(int32_t v);

// The engine's test hook: the next `count` calls of `op` answer `status`.
void InjectStatus(int16_t op, int16_t status, int32_t count);
