#pragma once
// The generic adapter through which the replication side calls the trigger of whatever record
// class a replicated table has, without knowing the class.

#include "base/records/MirraxServicesIntf.h"
#include "base/records/SSMkAccRecord.h"

#include <memory>

// Owned by its creator (no reference counting). Calling order for one replicated row: set the
// record class (once per table), set the current record to the row, the before-operation, the
// engine operation or none, the after-operation with its status.
class TGenDBRepServiceTriggerRec : public TObject, public IDBRepTriggerRec {
public:
    ~TGenDBRepServiceTriggerRec() override;

    TRecordClass recordClass() const { return FRecordClass; }
    void SetrecordClass(TRecordClass value);
    // The trigger record that receives the rows (none while the class implements no trigger).
    TRecord* HlpRecord() const { return FHlpRecord.get(); }
    bool Implemented() const { return FOK; }

    bool DBRepBeforeGet() override;
    void DBRepAfterGet(int16_t status) override;
    bool DBRepBeforeUpdate() override;
    void DBRepAfterUpdate(int16_t status) override;
    bool DBRepBeforeInsert() override;
    void DBRepAfterInsert(int16_t status) override;
    bool DBRepBeforeRemove() override;
    void DBRepAfterRemove(int16_t status) override;
    TRecord* GetCurrRecord() override { return FCurrRecord; }
    void SetCurrRecord(TRecord* record) override;

private:
    IDBRepTrigger* Trigger() const;

    TRecord* FCurrRecord = nullptr;
    std::unique_ptr<TRecord> FHlpRecord;
    TRecordClass FRecordClass = nullptr;
    bool FOK = false;
};

// Whether objects of the record class implement the replication trigger.
bool ImplementsDBRepTrigger(TRecordClass cls);
