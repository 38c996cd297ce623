#pragma once
// The per-table vocabulary of the record exchange: what a table exchanges and how an imported
// record meets an existing one (support information), the ordered fields and relations a package
// carries for a table (descriptor), and the translation of the exporting side's schema to the
// current one by the names of tables, fields and relations.

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TBaseMgr;
class TDictionary;
class TFilter;
class TRecord;
class TRecordClassInfo;

enum TImportOperation : uint8_t { ioInsert, ioUpdate };
using TImportOperations = uint8_t;
constexpr TImportOperations ImportOp(TImportOperation o) { return TImportOperations(1u << o); }

enum TExImCheckMode : uint8_t { moEqualStop = 0, moEqualLog = 1, moNewOnly = 2, moNewLog = 3, moIgnore = 4 };

class TExImSupportInfo;
// Writes (or reads back) additional look-up data of a record after its look-up key.
using TCustomLUKEvent = std::function<void(TBaseMgr* mgr, TRecord* rec, QIODevice& stream)>;
using TExImFilterEvent = std::function<void(TExImSupportInfo* info, TRecord* rec, bool& accept)>;

class TExImSupportInfo {
public:
    static std::unique_ptr<TExImSupportInfo> CreateForTable(TTable* aTable);
    ~TExImSupportInfo();

    void AddExcludedField(int16_t fieldId);
    void AddExcludedRel(int16_t relID);
    void AddRecessiveRel(int16_t relID);
    void LUKTransRelation(int16_t relID);
    void AddCheckField(int16_t fieldId, TExImCheckMode mode);
    void AddInclProp(const QString& propName);
    void OwnFilter(TFilter* newFilter);
    bool DoFilter(TRecord* rec);
    TIndex* GetLUIndex();

    TTable* fTable = nullptr;
    std::vector<TField*> fExclFields;
    std::vector<TRelate*> fExclRels;
    TIndex* fLUIndex = nullptr;
    bool fLUIndexSet = false;
    std::vector<TRelate*> fLUKTransRels;
    std::vector<TRelate*> fRecessiveRels;
    std::vector<TField*> fCheckFields;
    std::vector<TExImCheckMode> fCheckModes;
    TImportOperations fImportOps = ImportOp(ioInsert) | ImportOp(ioUpdate);
    std::unique_ptr<TFilter> fFilter;
    TCustomLUKEvent fOnCustomLURead;
    TCustomLUKEvent fOnCustomLUWrite;
    TExImFilterEvent fOnFilter;
    QStringList fInclProps;

    // Sets the look-up index explicitly (none: the table is exchanged without one).
    void SetLUIndex(TIndex* index)
    {
        fLUIndex = index;
        fLUIndexSet = true;
    }
};

class TExImSupportInfos {
public:
    TExImSupportInfos() = default;
    ~TExImSupportInfos();
    TExImSupportInfos(const TExImSupportInfos&) = delete;
    TExImSupportInfos& operator=(const TExImSupportInfos&) = delete;
    // A second entry for the same table is a programming error.
    TExImSupportInfo* Add(TTable* aTable);
    TExImSupportInfo* Get(TTable* aTable) const;
    void Clear();
    // The entry's look-up index, else the table's look-up key, else its index 0.
    TIndex* GetLUIndex(TTable* aTable) const;

    std::vector<std::unique_ptr<TExImSupportInfo>> fSupportInfos;
};

// The program's collection, the default of every exchange manager.
TExImSupportInfos& glbExImSupportInfos();
TExImSupportInfo* AddExImSupportInfo(TTable* aTable);
void ClearExImSupportInfos();

// One dictionary named in a package: the exporting side's schema beside the current one.
class TMetaTranslator {
public:
    explicit TMetaTranslator(TDictionary* destDict) : fDestDict(destDict) { }
    ~TMetaTranslator();
    TMetaTranslator(const TMetaTranslator&) = delete;
    TMetaTranslator& operator=(const TMetaTranslator&) = delete;

    void Read(QIODevice& stream);
    TTable* TransTableID(int16_t id);
    TTable* TransTableName(const QString& name);
    TTable* TransTableIDBack(int16_t id);
    // The current field for the exporting side's field id; when the current schema lacks it,
    // the exporting field itself (read and discarded).
    TField* TransFieldID(int16_t id, TField*& sourceField);
    // The current relation; a relation the current schema lacks comes back as a made-up one with
    // id 0 (its data is read and discarded). sourceRel receives the exporting side's relation.
    TRelate* TransRelID(int16_t id, TRelate*& sourceRel);

    std::unique_ptr<TDictionary> fSourceDict;
    TDictionary* fDestDict = nullptr;
    TTable* fSourceTable = nullptr;
    TTable* fDestTable = nullptr;
    std::vector<std::unique_ptr<TRelate>> fSyntheticRels;
};

class TMetaTransList {
public:
    TMetaTranslator* GetMetaTransByDict(TDictionary* dict) const;
    std::vector<std::unique_ptr<TMetaTranslator>> fMetaTrans;
};

// Told while reading a record's relations: the manager looks up the primary record (keyNo and the
// look-up key luKB) and may import it first; true when rec stands on it.
using TReadPeerEvent = std::function<bool(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB)>;
// Told for each primary record a written relation refers to.
using TWritePeerEvent = std::function<void(TRecord* rec, int keyNo, const TKeyBuffer& kb)>;

class TExImDescr {
public:
    explicit TExImDescr(TBaseMgr* mgr) : fMgr(mgr) { }
    ~TExImDescr();
    TExImDescr(const TExImDescr&) = delete;
    TExImDescr& operator=(const TExImDescr&) = delete;

    void SetDictionary(TDictionary* d);
    void SetTable(TTable* t);
    void SetRecordClass(const TRecordClassInfo* rc);
    const TRecordClassInfo* RecordClass() const { return fRecordClass; }
    QString DictName() const;
    QString RecClassName() const;
    // By name, so a stored descriptor comes back: another dictionary name looks the dictionary up
    // among the open ones and clears the table; a class name needs a dictionary (none: lists cleared).
    void SetDictName(const QString& name);
    void SetRecClassName(const QString& name);
    // Copying from another descriptor does nothing.
    void Assign(const TExImDescr&) { }

    void Prepare();
    void ReadMeta(QIODevice& stream, TMetaTransList& ml, int version);
    void WriteMeta(QIODevice& stream, int version);
    void ReadFields(TRecord* rec, QIODevice& stream);
    void ReadProps(TRecord* rec, QIODevice& stream);
    // Reads the relation blocks of rec; pass entries for unresolved references go to the manager.
    void ReadRels(TRecord* rec, QIODevice& stream, const TReadPeerEvent& readPeer);
    void WriteRec(TRecord* rec, QIODevice& stream, const TWritePeerEvent& writePeer);
    void WriteFields(TRecord* rec, QIODevice& stream);
    void WriteProps(TRecord* rec, QIODevice& stream);
    void WriteRels(TRecord* rec, QIODevice& stream, const TWritePeerEvent& writePeer);
    void SkipRec(QIODevice& stream);
    // Merges the imported record into the existing one before an update; false: no update.
    bool CheckFieldsAndMix(TRecord* oldRec, TRecord* newRec);
    bool DoFilter(TRecord* rec);
    // Whether DoFilter may refuse a record.
    bool Filters() const;

    TBaseMgr* fMgr = nullptr;
    TDictionary* fDictionary = nullptr;
    TTable* fTable = nullptr;
    const TRecordClassInfo* fRecordClass = nullptr;
    int16_t fOldTableId = 0;
    TIndex* fLUKIndex = nullptr;
    std::vector<TField*> fFields;
    std::vector<TField*> fSourceFields;
    std::vector<TRelate*> fRelations;
    // The exporting side's relation beside each of fRelations (import side; none without schema).
    std::vector<TRelate*> fSourceRelations;
    TExImSupportInfo* fSuppInfo = nullptr;
    std::vector<TField*> fMixFields;
    QStringList fInclProps;

private:
    void ClearLists();
    void EvalLUIndex();
    // The relations Prepare looks at: this table depends on them, and they are not unsafe ones
    // pointing elsewhere than the primary index.
    bool Considered(TRelate* rel) const;
    void RemoveRelationFields(TRelate* rel, bool fromFields);
};

// Bytes a field occupies in a record block: wide texts travel narrowed to half their size.
int ExImWrittenSize(const TField* f);
// The key length of an index (the sum of its segments).
int ExImKeyLen(const TIndex* index);
// Writes a field's value as the record block carries it; answers false when characters of a wide
// text were lost in the 8-bit form.
bool ExImWriteFieldValue(TField* f, TRecord* rec, QIODevice& stream);
// Reads a field's value written by the exporting side's field src into the current field dest.
void ExImReadFieldValue(TField* dest, const TField* src, TRecord* rec, QIODevice& stream);
// Points rec's relation rel at primary (its foreign key and the denormalised fields).
void ExImSetRelation(TRecord* rec, TRelate* rel, TRecord* primary);
// The kinds of relation whose primary record must exist.
inline bool ExImIsMandatory(TRelationKind k) { return k == rkC1 || k == rk11 || k == rkN1; }
// A new record of a table of an open dictionary, bound to that dictionary (the enumeration
// class serves every dictionary and has none of its own).
TRecord* ExImNewRecord(TTable* table);
// Lets the block tolerate the statuses (added only when it does not already).
void ExImDulde(class TMkPB* pb, std::initializer_list<int16_t> stati);
// Shows a record's identifying text in the wait window, computed at most twice a second.
void ExImZeige(TRecord* rec);
