#pragma once
// The interfaces through which the replication plug-in reaches record classes that must react to
// replicated rows, and the services of the replication side. Their identities are part of the
// contract between the plug-in, the main program and the data model; this header is the only
// declaration of each.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

class TRecord;
class TDictionary;
class TTable;
class TRecordClassInfo;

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

// What the subscriber side of the replication asks the data model.
class ISubcriberSupport {
public:
    static constexpr const char* IID = "{F6D5E69C-F6BB-4671-B929-3CB578B0B0E9}";
    virtual ~ISubcriberSupport() = default;
    // The local dictionary that takes the changes of the publisher's dictionary of that name.
    virtual QString MapDictionaryName(const QString& name) = 0;
    // Incoming changes of a local table are skipped.
    virtual bool IsLocalTable(TDictionary* dictionary, TTable* table) = 0;
    virtual bool IsNotReplica() = 0;
};

enum TSubscriberResult : uint8_t { srTerminate, srReInitDBs, srUpdateBins };

// The replication service of the replication plug-in, used by the data model when a client
// opens and closes and by the shell's publisher and subscriber roles.
class IMirraxService {
public:
    static constexpr const char* IID = "{B22366D8-F535-4758-AC46-F7B4ADC44F9D}";
    virtual ~IMirraxService() = default;
    // Starts (stops) writing the committed changes of the tracked dictionaries into
    // transaction files; nothing when already started (stopped).
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    // Queues the program files (file names and masks) for the subscribers.
    virtual void UpdateBinaries(const QStringList& files) = 0;
    virtual void RunPublisher(const QString& dir, int timeOutMS) = 0;
    virtual TSubscriberResult RunSubscriber(TDictionary* dict, const QString& rxQueueName, const QString& ackQueueName,
                                            ISubcriberSupport* support, int timeOutMS) = 0;
    virtual void AddTrackedDictionary(TDictionary* dict) = 0;
    virtual void ConfigureTable(const TRecordClassInfo* recordClass, bool exclude, bool excludeBootStrap) = 0;
    // Prepares a full copy while the program closes its databases, then writes it.
    virtual void DetachDictionaries() = 0;
    virtual void InitiateReplication() = 0;
    // Any subscriber asks for a full copy (for the program files).
    virtual bool BootstrapPending() = 0;
    virtual bool BinariesRequested() = 0;
};
