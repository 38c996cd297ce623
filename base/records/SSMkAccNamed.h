#pragma once
// Rows of a table chosen by name at run time: typed values of fields chosen by name, navigation
// along relations chosen by name, and the generic records that serve tables without a class.

#include "base/records/SSMkAccRecord.h"

#include <memory>

// The process-wide table descriptions of the generic classes; whoever creates such a record fills
// its class's description first.
TTableInfo& NamedRecordTableInfo();
TTableInfo& CheckRecordTableInfo();
TTableInfo& RICheckRecordTableInfo();

// The generic record of a named access: copied fields are not propagated and auto-increment
// values stay as they are.
class TNamedRecord : public TGenRecord {
    QK_OBJECT(TNamedRecord, TGenRecord, TRecordClassInfo)
public:
    TNamedRecord() { Init(); }
    PTableInfo GetTableInfo() override { return &NamedRecordTableInfo(); }
    void AutoDenormPrimaryUpdate() override { }
    void ClearAutoIncs() override { }
};

// The generic record with which the table check reads a table that has no record class.
class TCheckRecord : public TGenRecord {
    QK_OBJECT(TCheckRecord, TGenRecord, TRecordClassInfo)
public:
    TCheckRecord() { Init(); }
    PTableInfo GetTableInfo() override { return &CheckRecordTableInfo(); }
    TRecord* CreateRelRec(TRelate* relate) override;
    TRecord* CreateInvRelRec(TRelate* relate) override;
};

// The generic record of a related table without record class during the table check.
class TRICheckRecord : public TGenRecord {
    QK_OBJECT(TRICheckRecord, TGenRecord, TRecordClassInfo)
public:
    TRICheckRecord() { Init(); }
    PTableInfo GetTableInfo() override { return &RICheckRecordTableInfo(); }
};

class TNamedAccess : public TObject {
public:
    TNamedAccess() = default;
    ~TNamedAccess() override;
    TNamedAccess(const TNamedAccess&) = delete;
    TNamedAccess& operator=(const TNamedAccess&) = delete;

    QString GetDictName() const;
    void SetDictName(const QString& name);
    TDictionary* GetDictionary() const { return fDictionary; }
    void SetDictionary(TDictionary* dict);
    QString GetTableName() const;
    void SetTableName(const QString& name);
    TTable* GetTable() const;
    void SetTable(TTable* table);
    // Creates the record of the table on first use (needs the table's owner entry in the dictionary).
    // Named records share one class-wide description: each call points it at this access's table,
    // so call it again before working with the record after another access was used.
    TRecord* GetDataRec();
    // Takes a record without owning it and binds the access to the record's dictionary.
    void SetDataRec(TRecord* record);
    void ReleaseDataRec();

    // A value bound to the named field of the current row; none when the table lacks the field.
    std::unique_ptr<TValue> CreateValue(const QString& fieldName);
    // An access on the primary table of the named relation (this table must be its dependent one).
    std::unique_ptr<TNamedAccess> CreateRelNew(const QString& relName);
    // As CreateRelNew, positioned on the parent row; none when the foreign key is empty.
    std::unique_ptr<TNamedAccess> CreateRel(const QString& relName);
    void AssignField(const QString& destName, const QString& sourceName, TNamedAccess* sa);
    void AssignFieldViaRel(const QString& destName, const QString& sourceName, const QString& relName);

    bool fOwnsRecord = false;
    TRecord* fRecord = nullptr;
    TDictionary* fDictionary = nullptr;
    TTableInfo fTblInfo {QString(), {}, &fDictionary};

private:
    void bindSlot();
    // Gives the table back the record class it had before this access bound it to its own.
    void restoreBinding();
    TTable* fBoundTable = nullptr;
    TDictionary* fBoundDict = nullptr;
    const TRecordClassInfo* fPreviousClass = nullptr;
    TRelate* dependentRelation(const QString& relName);
};
