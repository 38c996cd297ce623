#pragma once
// The record base class: the bytes of one row of one table, bound to its dictionary, read and
// written through a position block, with the hooks that run around every engine operation,
// the referential rules of the dictionary's relations and the key operations on its indexes.

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/PseudoProp.h"
#include "base/values/TypInfo.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"
#include "base/utils/Collect.h"

#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TMkPB;
class TDictionary;
class TCPropInfoChain;
class TRecord;
struct TPosBlkInfo;
using PPosBlkInfo = TPosBlkInfo*;

// The static description of a record class's table.
struct TTableInfo {
    QString name;
    char16_t ownerName[9] = {}; // 8 characters, zero-padded, room for a ninth
    TDictionary** db = nullptr;
    TTable* info = nullptr;
    TPropDecoList* propDecoration = nullptr;
    TDynPseudoPropInfo* dynPseudoProps = nullptr;
};
using PTableInfo = TTableInfo*;

template <class C> class TRecordClassT;

// The class object of a record class: the class-wide operations of the record layer.
class TRecordClassInfo : public TPseudoPropMeta {
public:
    template <class C> using Impl = TRecordClassT<C>;
    using TPseudoPropMeta::TPseudoPropMeta;

    // The decorations and dynamic pseudo properties live in the table description.
    int PropDecoIndexBase() const override;
    TDynPseudoPropInfo* GetDynPseudoPropInfo() const override;
    void SetDynPseudoPropInfo(TDynPseudoPropInfo* info) const override;
    TPropDecoList* GetPropDecoList() const override;

    // Set once in the class's registration.
    void SetTableInfo(TTableInfo* ti) { fTableInfo = ti; }
    void SetRowSize(int32_t size) { fRowSize = size; }

    TTableInfo* TableInfo() const;
    // The declared row length (the table's when the class declares none).
    int32_t GetSize() const;
    QString GetTableName() const;
    TDictionary* GetDefaultDictionary() const;
    QString GetOwnerName() const;
    // Binds the class to its table on first use; none while no dictionary knows it.
    TTable* GetTable() const;
    // A new record of this class (the virtual constructor).
    TRecord* Create() const;
    // A new record whose own position block tolerates exactly stati.
    TRecord* CreateWithStatusFilter(std::initializer_list<int16_t> stati) const;
    // A new record and a new position block on it; the block is shared: the caller frees both
    // (TRecord::FreeWithPB).
    TRecord* CreateWithPB(TMkPB*& newPB) const;
    // The table field behind a property of this class: by the property's name index, else by
    // its field offset; none for none.
    TField* GetBaseField(const TPropInfo* propInfo) const;

    TKeyBuffer BuildMinKeyBuffer(uint8_t keyNo) const;
    TKeyBuffer BuildMaxKeyBuffer(uint8_t keyNo) const;
    TKeyBuffer BuildMinOrMaxKeyBuffer(uint8_t keyNo, bool buildMax) const;
    void BuildMinOrMaxKeyBufferSegment(uint8_t keyNo, int16_t segmentNo, TKeyBuffer& kb, bool buildMax) const;
    TCompare CompareKeyBuffer(uint8_t keyNo, const TKeyBuffer& key1, const TKeyBuffer& key2) const;
    TCompare CompareKeyBufferSegment(uint8_t keyNo, int16_t segmentNo, const TKeyBuffer& key1,
                                     const TKeyBuffer& key2) const;
    QString FriendlyKey(const TKeyBuffer& kb, int keyNo) const;

    // The same operations for a given table description or table (records whose description
    // is chosen per object use these).
    static TTable* BindTable(TTableInfo* ti, const TRecordClassInfo* cls);
    static TKeyBuffer MinOrMaxKey(TTable* table, uint8_t keyNo, bool buildMax);
    static void MinOrMaxKeySegment(TTable* table, uint8_t keyNo, int16_t segmentNo, TKeyBuffer& kb, bool buildMax);
    static TCompare CompareKeys(TTable* table, uint8_t keyNo, const TKeyBuffer& key1, const TKeyBuffer& key2);
    static TCompare CompareKeySegment(TTable* table, uint8_t keyNo, int16_t segmentNo, const TKeyBuffer& key1,
                                      const TKeyBuffer& key2);
    static QString FriendlyKeyOf(TTable* table, const TKeyBuffer& kb, int keyNo);

private:
    TTableInfo* fTableInfo = nullptr;
    int32_t fRowSize = 0;
};
using TRecordClass = const TRecordClassInfo*;

template <class C>
class TRecordClassT : public TClassT<C, TRecordClassInfo> {
public:
    using TClassT<C, TRecordClassInfo>::TClassT;
};


// A referential rule is broken.
QK_DECLARE_EXCEPTION(ERIViolation, EValidationViolation);
// A removal was refused and the row marked deleted instead.
QK_DECLARE_EXCEPTION(ESilentRIViolation, ERIViolation);
// A required field is empty.
QK_DECLARE_EXCEPTION(ENotNullViolation, EValidationViolation);
// The user lacks a right (raised by the data model).
QK_DECLARE_EXCEPTION(ERightViolation, Exception);

// The record class of the dictionaries' enumeration table (set by the catalogue unit).
TRecordClass& EnumRecordClass();
inline const char* EnumTableName() { return "D$Enum"; }

class TRecord : public TPseudoProp {
    QK_OBJECT(TRecord, TPseudoProp, TRecordClassInfo)
public:
    TRecord();
    ~TRecord() override;
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    // Row bytes.
    virtual uint8_t* GetDataPtr();
    virtual int32_t RecDataOffset();
    virtual int32_t GetSize();
    virtual void SetRecLen(int32_t n) { fRecLen = n; }
    int32_t recLen() const { return fRecLen; }

    // Table binding.
    virtual PTableInfo GetTableInfo() { return ClassType()->TableInfo(); }
    virtual QString GetTableName();
    virtual TDictionary* GetDefaultDictionary();
    virtual QString GetOwnerName();
    virtual TTable* GetTable() { return TRecordClassInfo::BindTable(GetTableInfo(), ClassType()); }
    virtual QString GetFileName();
    TDictionary* GetDictionary();
    void SetDictionary(TDictionary* value);
    QString LDateiName() { return GetFileName(); }
    QString LTabellenName() { return GetTableName(); }
    TRecordClass RecClassType() const { return ClassType(); }

    // Files and position blocks.
    virtual int OpenTable(PPosBlkInfo& slot);
    virtual int CloseTable(PPosBlkInfo& slot);
    virtual int ForceCloseTable(PPosBlkInfo& slot);
    virtual TMkPB* GetPB();
    virtual void SetPB(TMkPB* pb);
    TMkPB* pb() { return GetPB(); }
    TMkPB* OwnerPB() const { return fOwnerMkPB; }
    bool PBIsPrivate() const { return fPBIsPrivate; }
    bool ForceClose();
    void OwnPBFrom(TRecord* r);
    void FreePrivatePB();
    // Frees aPB, then the record, even when freeing the block fails.
    static void FreeWithPB(TRecord* rec, TMkPB*& aPB);

    // Hooks (see the order of one operation in TMkPB).
    virtual bool BeforeGet() { return true; }
    virtual void AfterGet(int16_t status) { DBStateNotify(status); }
    virtual bool BeforeUpdate();
    virtual void AfterUpdate(int16_t status);
    virtual bool BeforeInsert();
    virtual void AfterInsert(int16_t status);
    virtual bool BeforeRemove();
    virtual void AfterRemove(int16_t status) { Q_UNUSED(status); }
    virtual void BeforeChange();
    virtual void AutoBeforeChange() { }
    virtual void AfterChange() { }
    virtual void BeforeStateChange() { SetRecLen(GetSize()); }
    virtual void AfterStateChange() { }
    virtual void RICheckChange() { IntRICheckChange(false); }
    virtual void RICheckRemove();
    // Raises the ERIViolation that removing this row would meet, before anything is written: the
    // restricting relations of this row and of every row its cascades would take along. Record
    // classes add the checks of their own removal; RICheckRemovableAusser skips the dependents in
    // `ausser`, which the class removes by hand, and runs `eigene` (the checks of rows the class
    // takes along through their own classes) while this row counts as going.
    virtual void RICheckRemovable();
    void RICheckRemovableAusser(std::initializer_list<TTable*> ausser, const std::function<void()>& eigene = {});
    // RICheckRemovable; a refusal marks the row deleted where the class allows it (SetGeloescht,
    // then ESilentRIViolation), else it passes on. Within one removal of this record (a
    // TRemoveScope on it) the check runs once: the layers of BeforeRemove each ask for it before
    // their own writes, which only take rows away, and RICheckRemove still meets every
    // restricting row that is left.
    void RICheckRemoveFirst();
    // The removal of one record in progress, opened by TMkPB::Remove around BeforeRemove.
    class TRemoveScope {
    public:
        explicit TRemoveScope(const TRecord* satz);
        ~TRemoveScope();
        TRemoveScope(const TRemoveScope&) = delete;
        TRemoveScope& operator=(const TRemoveScope&) = delete;
        // The removal of satz in progress on this thread, innermost first; null without one.
        static TRemoveScope* Von(const TRecord* satz);
        bool fGeprueft = false;

    private:
        const TRecord* fSatz;
        TRemoveScope* fAeussere;
    };
    virtual void AutoDenormPrimaryUpdate();
    virtual void AutoInit() { }
    virtual void Init();
    virtual void ClearAutoIncs();
    virtual void DBStateNotify(int16_t status) { Q_UNUSED(status); }
    virtual bool GetIsSecurityFiltered() { return false; }
    virtual void SetupAutoRelations();
    virtual void SetupRelations() { }

    // Referential integrity.
    void IntRICheckChange(bool compareDenorm);
    bool RelIsNull(TRelate* relate);
    virtual TRecord* CreateRelRec(TRelate* relate);
    virtual void ReadRelRec(TRelate* relate, TRecord* rec);
    virtual TRecord* CreateInvRelRec(TRelate* relate);
    virtual void ReadInvRelRec(TRelate* relate, TRecord* rec);
    bool SetGeloescht();

    // Keys.
    void ExtractToKeyBuffer(int keyNo, TKeyBuffer& kb);
    TKeyBuffer ExtractToKeyBuffer(int keyNo);
    virtual TKeyBuffer BuildMinKeyBuffer(uint8_t keyNo) { return TRecordClassInfo::MinOrMaxKey(GetTable(), keyNo, false); }
    virtual TKeyBuffer BuildMaxKeyBuffer(uint8_t keyNo) { return TRecordClassInfo::MinOrMaxKey(GetTable(), keyNo, true); }
    void BuildMinOrMaxKeyBufferSegment(uint8_t keyNo, int16_t segNo, TKeyBuffer& kb, bool buildMax)
    {
        TRecordClassInfo::MinOrMaxKeySegment(GetTable(), keyNo, segNo, kb, buildMax);
    }
    virtual TCompare CompareKeyBuffer(uint8_t keyNo, const TKeyBuffer& k1, const TKeyBuffer& k2)
    {
        return TRecordClassInfo::CompareKeys(GetTable(), keyNo, k1, k2);
    }
    virtual TCompare CompareKeyBufferSegment(uint8_t keyNo, int16_t segNo, const TKeyBuffer& k1, const TKeyBuffer& k2)
    {
        return TRecordClassInfo::CompareKeySegment(GetTable(), keyNo, segNo, k1, k2);
    }
    QString FriendlyKey(const TKeyBuffer& kb, int keyNo) { return TRecordClassInfo::FriendlyKeyOf(GetTable(), kb, keyNo); }

    // Copies, streams, identity.
    void AssignTo(TPersistent* dest) override;
    void CopyDataFrom(TRecord* source);
    virtual bool Equals(TRecord* compRec);
    virtual void Read(QIODevice& s);
    virtual void Write(QIODevice& s);
    virtual QString IdText();
    virtual void ReInit();
    virtual void CleanUp();
    virtual void ValidateEx() { }
    virtual void DetailModelLoad() { }
    void Validate();
    void ValidateAndCheck();
    // The table check of this record's table, through this record, without handler.
    void Check(TCheckOptions checkOptions);
    void InitNullChars();
    TRecord* CreateNew();
    TRecord* CreateCopy();
    TRecord* CreateAndReload(int keyNo);
    void Reload(int keyNo);

    // Typed access to fields.
    TField* GetFieldByOffset(int offset);
    TField* GetFieldByPropName(const QString& propName);
    std::unique_ptr<TValue> CreateValueOfField(const QString& fieldName);
    // The decoration's field (none for a relation or without decoration), and its relation.
    TField* GetFieldByPropNameIdx(int propNameIdx);
    TRelate* GetRelationByPropNameIdx(int propNameIdx);
    // By the property's name index, else by its field offset; none for none.
    TField* GetBaseField(const TPropInfo* propInfo);
    std::unique_ptr<TValue> CreateValueOfProp(const QString& propName);
    void SaveValueOfProp(const QString& propName, TValue* value);

    // Relation slots.
    void FixupRelations();
    int AddRelation();
    TRecord* GetRelation(TRecordClass cls, int slot);
    void ClearRelations();

    // State restored on transaction abort.
    void RegisterLastState(void* pLastState, int32_t size);
    void SaveState();
    void RestoreState();

    bool FullRI() const { return FFullRI; }
    void SetFullRI(bool v) { FFullRI = v; }
    bool AllowSetGeloescht() const { return FAllowSetGeloescht; }
    void SetAllowSetGeloescht(bool v) { FAllowSetGeloescht = v; }

    // Process-wide: check referential integrity on every insert and update.
    static bool& UnitFullRI();

    TMkPB* fOwnerMkPB = nullptr;
    bool fPBIsPrivate = false;
    std::unique_ptr<std::vector<TRecord*>> fRelations;
    TDictionary* fDictionary = nullptr;
    bool FFullRI = false;
    bool FAllowSetGeloescht = true;
    int32_t fRecLen = 0;
    void* FPLastState = nullptr;
    int32_t FLastStateSize = 0;
    void* FPSavedLastState = nullptr;
    int32_t FUpdatedRecordIndex = -1;

    // Init has run (the virtual constructor and the first GetPB see to it).
    bool fInitialised = false;
    // The first GetPB of a record declared and filled before it is running Init.
    bool fErsteNutzung = false;

protected:
    // True inside that Init: the defaults fill only the fields the caller has not written.
    bool InErsterNutzung() const { return fErsteNutzung; }
    // Resets the base state and the row bytes to zero, keeping a shared block.
    virtual void ZeroFields();
    // Creates the record's own block (it makes itself the record's block).
    virtual void CreateOwnPB();
};

// A record whose row bytes live in a growing buffer of their own.
class TVarRecord : public TRecord {
    QK_OBJECT(TVarRecord, TRecord, TRecordClassInfo)
public:
    TVarRecord();
    ~TVarRecord() override;
    void Init() override;
    uint8_t* GetDataPtr() override { return fBuffer; }
    void SetRecLen(int32_t n) override;
    void BeforeStateChange() override { }
    int32_t GetSize() override;
    void Write(QIODevice& s) override;
    void Resize(int32_t aSize);

    int32_t fBufferSize = 0;
    uint8_t* fBuffer = nullptr;

protected:
    void ZeroFields() override;
};

// A variable-length record bound to a table description at run time.
class TGenRecord : public TVarRecord {
    QK_OBJECT(TGenRecord, TVarRecord, TRecordClassInfo)
};

// A fixed-layout record always served by the chunk position block.
class TChunkRecord : public TRecord {
    QK_OBJECT(TChunkRecord, TRecord, TRecordClassInfo)
public:
    void SetPB(TMkPB* pb) override;

protected:
    void CreateOwnPB() override;
};

// A typed list of records of one class with bulk writes.
class TRecordList : public TTypedList<TRecord> {
public:
    explicit TRecordList(TRecordClass itemType, bool ownsItems = false)
        : TTypedList<TRecord>(TItemClass<TRecord>::FromClass(itemType), ownsItems)
    {
    }
    // Each record through its own position block with all hooks; the first failure ends the loop.
    void InsertAllRecords();
    void UpdateAllRecords();
    void RemoveAllRecords();
};

// A record class whose row is the packed structure Layout, kept as a member (Base: the record
// class it derives from).
template <class Layout, class Base = TRecord>
class TLayoutRecord : public Base {
public:
    uint8_t* GetDataPtr() override { return reinterpret_cast<uint8_t*>(&d); }
    int32_t GetSize() override { return int32_t(sizeof(Layout)); }
    Layout d {};

protected:
    void ZeroFields() override
    {
        Base::ZeroFields();
        d = Layout {};
    }
};

// The offset of a record class's row bytes inside its objects; -1 for other classes and for
// records that keep their row in a buffer of its own. Installed for the property access.
int RecordDataOffsetOf(const TClassInfo* cls);

// Copies the key's segment values into the record's fields.
void TransferKeyBufferToRec(TRecord* rec, const TKeyBuffer& kb, TIndex* index);

// The hash map traits of key buffers (record-set filter).
class TKeyBufferTraits {
public:
    TKeyBufferTraits(TRecordClass recordClass, int8_t keyNo) : FRecordClass(recordClass), FKeyNo(keyNo) { }
    int Hash(const QString& s) const;
    // -1, 0 or 1 (first greater, equal, first smaller).
    int Compare(const QString& l, const QString& r) const;

    TRecordClass FRecordClass;
    int8_t FKeyNo;
};

// The table field behind the last property of a property path whose last class is a record
// class, with that class's default dictionary; none (and no dictionary) otherwise.
TField* GetDictAndBaseField(const TCPropInfoChain* chain, TDictionary*& dictionary);
TField* GetBaseField(const TCPropInfoChain* chain);
