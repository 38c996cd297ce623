#pragma once
// The interfaces through which the replication plug-in reaches record classes that must react to
// replicated rows, and the services of the replication side. Their identities are part of the
// contract between the plug-in, the main program and the data model.

#include <cstdint>

class TRecord;

// Implemented by a record class; called around every replicated read, insert, update and
// removal. A before-operation answering false asks the caller to skip the operation.
class IDBRepTrigger {
public:
    static constexpr const char* IID = "{201A2C9C-E780-4C1F-8D97-463DA839FA7A}";
    virtual ~IDBRepTrigger() = default;
    virtual bool DBRepBeforeGet() = 0;
    virtual void DBRepAfterGet(int16_t status) = 0;
    virtual bool DBRepBeforeUpdate() = 0;
    virtual void DBRepAfterUpdate(int16_t status) = 0;
    virtual bool DBRepBeforeInsert() = 0;
    virtual void DBRepAfterInsert(int16_t status) = 0;
    virtual bool DBRepBeforeRemove() = 0;
    virtual void DBRepAfterRemove(int16_t status) = 0;
};

// A trigger that is handed the replicated row first.
class IDBRepTriggerRec : public IDBRepTrigger {
public:
    static constexpr const char* IID = "{6403C305-575A-4BB6-AADD-CC4AE4F442A0}";
    virtual TRecord* GetCurrRecord() = 0;
    virtual void SetCurrRecord(TRecord* record) = 0;
};

// The subscriber side of the replication plug-in; its operations are the plug-in's own.
class ISubcriberSupport {
public:
    static constexpr const char* IID = "{F6D5E69C-F6BB-4671-B929-3CB578B0B0E9}";
    virtual ~ISubcriberSupport() = default;
};

// The replication service that the main program registers into the data model; its operations
// are fixed by the plug-in and its callers.
class IMirraxService {
public:
    static constexpr const char* IID = "{B22366D8-F535-4758-AC46-F7B4ADC44F9D}";
    virtual ~IMirraxService() = default;
};

enum TSubscriberResult : uint8_t { srTerminate, srReInitDBs, srUpdateBins };
