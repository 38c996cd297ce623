#pragma once
// The run-time schema of a dictionary as far as the record layer needs it: tables with their
// fields, indexes, segments and relations. The catalogue readers fill it; code may build it too.

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class Exception;
class TRecord;
class TRecordClassInfo;
class TDictionary;
class TField;
class TIndex;
class TRelate;
class TValue;
class TDomain;
struct TTableInfo;
class TDDTable;
class TDDField;
class TDDIndex;
class TDDDIndex;
class TDDDRelate;
class TDDDomain;
class TDDDOwner;

// The value class of a field of this engine type and size; assertion for types without one.
const class TValueClassInfo* ValueClassOfDataType(uint8_t dataType, int16_t size);

enum TTableFlag : uint8_t { tfDictionary, tfVarLen };
enum TRelationKind : uint8_t { rkCC, rkC1, rk1C, rk11, rkNC, rkN1, rkUnsafe };
enum TDeleteRule : uint8_t { drRestrict, drCascade, drNullify, drNullifyFK };

enum TCheckOption : uint8_t { coPhysical, coPrimary, coRI, coDenorm, coAttribs, coSecondary };
using TCheckOptions = uint8_t;
constexpr TCheckOptions CheckOption(TCheckOption o) { return TCheckOptions(1u << o); }
// Told of each finding of a table check: skipTable ends the check of the table, stop makes the
// failure reach the caller; neither lets the check go on with the next row.
using TCheckEvent = std::function<void(TRecord* record, Exception& e, bool& skipTable, bool& stop)>;

class TTable : public TPersistent {
public:
    TTable() = default;
    TTable(int16_t id, const QString& name, const QString& location, bool dictionaryTable = false);
    ~TTable() override;
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;
    // The table of an "X$File" record.
    static TTable* CreateFromDDTable(const TDDTable& rec);

    void AddField(TField* aField);          // takes ownership
    void AddIndex(TIndex* aIndex);          // takes ownership; key number from the index
    void AddRelation(TRelate* aRelate);     // not owned

    int GetFieldCount() const { return int(fFields.size()); }
    TField* GetField(int i) const { return fFields[size_t(i)]; }
    TField* GetFieldById(int16_t id) const;           // assertion when missing
    TField* GetFieldByName(const QString& name) const; // assertion when missing
    TField* GetFieldByUpcaseName(const QString& name) const;
    // By a property name: its field, else for the suffixes "_Nr" and "_ID" the field named by
    // what stands before the suffix; none otherwise.
    TField* GetFieldByPropName(const QString& propertyName) const;
    TField* GetFieldByOffset(int offset) const;
    int GetIndexCount() const { return int(fIndices.size()); }
    TIndex* GetIndex(int i) const { return fIndices[size_t(i)]; }
    TIndex* GetIndexByNo(int keyNo) const;
    int GetRelationCount() const { return int(fRelations.size()); }
    TRelate* GetRelation(int i) const { return fRelations[size_t(i)]; }
    TRelate* GetRelationByName(const QString& name) const;
    TRelate* GetRelationById(int16_t id) const;
    bool GetDictionary() const { return fFlags & (1u << tfDictionary); }
    bool GetVarLen() const { return fFlags & (1u << tfVarLen); }
    // The first unique index at or after key position start none of whose fields belongs to the
    // primary key; none when there is none.
    TIndex* FindLUK(int start = 1);
    // The readable form of a key of this table; hexadecimal for an unknown key number.
    QString FriendlyKey(const TKeyBuffer& keyBuffer, int keyNo) const;
    // Checks every row of the table's file (physically, by key, referentially, by attributes).
    void Check(TCheckOptions options, TDictionary* dictionary, const TCheckEvent& handler = {});
    void InternalCheck(TCheckOptions options, TRecord* record, const TCheckEvent& handler = {});
    virtual bool IsCloned() const { return false; }

    int16_t fId = 0;
    QString fName;
    QString fLocation;
    uint8_t fFlags = 0;
    const TRecordClassInfo* fRecordClass = nullptr;
    std::vector<TField*> fFields;
    std::vector<TIndex*> fIndices;
    std::vector<TRelate*> fRelations;
    std::vector<TIndex*> fIndexFixup;
    TIndex* FDefaultLUKIndex = nullptr;

protected:
    // Cloned tables share the lists' items with their original.
    bool fOwnsItems = true;
};

class TField : public TContainsAttribs {
public:
    TField(int16_t id, const QString& name, uint8_t dataType, int16_t offset, int16_t size, uint8_t dec = 0);
    // The field of an "X$Field" record (attribute flags empty).
    static TField* CreateFromDDField(const TDDField& rec, TTable* table);
    uint8_t GetDataType() const override { return fDataType; }
    int16_t GetSize() const override { return fSize; }
    // The field's bytes inside the record.
    uint8_t* FieldPtr(TRecord* rec) const;
    // A value of the field's class bound to its bytes in rec; the caller frees it.
    TValue* CreateValue(TRecord* rec) const;
    // A new value holding the field's empty value ("" made into its class).
    TValue* CreateNullValue() const;
    bool IsNullIn(TRecord* rec) const;
    // Checks the field's value in rec: required, upper case, then the attributes' validators.
    // The messages begin with a blank: the caller puts the field name in front.
    virtual void Validate(TRecord* rec) const;
    void ValidateByValue(TValue* value) const;
    void ValidateByValueWON(TValue* value) const;
    void SetNullIn(TRecord* rec) const;
    QString GetDataTypeStr() const;

    int16_t fId = 0;
    TTable* fTable = nullptr;
    QString fName;
    uint8_t fDataType = 0;
    int16_t fOffset = 0;
    int16_t fSize = 0;
    uint8_t fDec = 0;
    // The text of the field's null value; empty: blanks for texts, zero for numbers.
    QString fNullStr;
};

class TSegment : public TPersistent {
public:
    TSegment(int16_t part, TField* field, uint16_t flags) : fPart(part), fField(field), fFlags(uint16_t(flags & 0x60)) { }
    bool GetDescending() const { return fFlags & 0x40; }
    bool GetCaseIn() const { return fFlags & 0x20; }

    int16_t fPart = 0;
    TField* fField = nullptr;
    uint16_t fFlags = 0;
};

class TIndex : public TPersistent {
public:
    TIndex(TTable* table, int16_t no, const QString& name, uint16_t flags);
    ~TIndex() override;
    // From the first "X$Index" segment record and the matching "D$Index" name record (or none).
    static TIndex* CreateFromDDIndex(const TDDIndex& segmentRecord, TTable* table, const TDDDIndex* nameRecord);
    // From an index-name entry of "X$Field" (its offset is the index number).
    static TIndex* CreateFromDDField(const TDDField& nameEntry, TTable* table, const TDDIndex& segmentRecord);
    // Appends the segment of the next "X$Index" record (parts arrive in order).
    void AddSegmentFromDDIndex(const TDDIndex& segmentRecord, TField* field);
    // Appends a segment over field (flags: 0x20 case-insensitive, 0x40 descending).
    TSegment* AddSegment(TField* field, uint16_t flags = 0);
    bool GetUnique() const { return !(fFlags & 0x01); }
    bool GetModifiable() const { return fFlags & 0x02; }
    int GetSegmentCount() const { return int(fSegments.size()); }
    TSegment* GetSegment(int i) const { return fSegments[size_t(i)].get(); }
    TSegment* GetSegmentByPart(int part) const;
    QString GetSegmentsName() const;
    QString GetFriendlyName() const;

    TTable* fTable = nullptr;
    int16_t fNo = 0;
    QString fName;
    uint16_t fFlags = 0;
    std::vector<std::unique_ptr<TSegment>> fSegments;
    int16_t fSize = 0;
};

class TRelate : public TPersistent {
public:
    TRelate(int16_t id, const QString& name, TTable* pTable, TIndex* pIndex, TTable* dTable, TIndex* dIndex,
            TRelationKind kind, TDeleteRule deleteRule);
    // From a "D$Relate" record; the denormalised fields are added afterwards.
    static TRelate* CreateFromDDRelate(const TDDDRelate& rec, TIndex* dependentIndex, TTable* dependentTable,
                                       TIndex* primaryIndex, TTable* primaryTable);
    int GetDenCount() const { return int(fDenFields.size() / 2); }
    TField* GetDenLeftField(int i) const { return fDenFields[size_t(2 * i)]; }
    TField* GetDenRightField(int i) const { return fDenFields[size_t(2 * i + 1)]; }
    void AddDenField(TField* field) { fDenFields.push_back(field); }

    int16_t fId = 0;
    TTable* fPTable = nullptr;
    TIndex* fPIndex = nullptr;
    TTable* fDTable = nullptr;
    TIndex* fDIndex = nullptr;
    QString fName;
    QString fInversename;
    TDeleteRule fDeleteRule = drRestrict;
    TRelationKind fRelKind = rkCC;
    std::vector<TField*> fDenFields;
};

// A named type of the catalogue with attributes that fields refer to.
class TDomain : public TContainsAttribs {
public:
    TDomain(int16_t id, const QString& name, uint8_t dataType, int16_t size, const QString& opTypeDef = QString());
    static TDomain* CreateFromDDDomain(const TDDDomain& rec);
    uint8_t GetDataType() const override { return fDataType; }
    int16_t GetSize() const override { return fSize; }

    int16_t fId = 0;
    QString fName;
    uint8_t fDataType = 0;
    int16_t fSize = 0;
    QString fOPTypeDef;
};

// A table description that another record class uses under its own table name: it shares the
// fields, indexes and relations of its original and adds fields and indexes that exist only in
// memory. The dictionary named by the description owns it and finds it by that name.
class TClonedTable : public TTable {
public:
    TClonedTable(TTable* table, TTableInfo* tableDescription);
    ~TClonedTable() override;
    bool IsCloned() const override { return true; }
    // A field with id -1; its offset may lie behind the stored row.
    TField* AddAdditionalField(const QString& name, uint8_t dataType, int16_t size, int16_t offset);
    // Adds a segment to the extra index of that name (made on first use); its key number.
    int AddAdditionalIndexSegment(const QString& indexName, const QString& fieldName, bool caseIn, bool descending);

    std::vector<std::unique_ptr<TField>> fAdditionalFields;
    std::vector<std::unique_ptr<TIndex>> fAdditionalIndices;
};

// An index as a tool sees it in an index-name entry of "X$Field".
class TIndexInfo : public TPersistent {
public:
    static TIndexInfo* CreateFromDDField(const TDDField& ddField);
    int16_t fId = 0;
    int16_t fFile = 0;
    QString fName;
    int16_t fNumber = 0;
};

// A table's engine owner as a tool sees it in "D$Owner".
class TOwnerInfo : public TPersistent {
public:
    static TOwnerInfo* CreateFromDDDOwner(const TDDDOwner& rec);
    int16_t fFile = 0;
    QString fLocation;
    QString fName;
    int8_t fAccess = 0;
};
