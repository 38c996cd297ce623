/*
 * Mirrors the stored catalogue rows as byte-packed structs and wraps them in record classes, one
 * per catalogue file, whose row is reached as d. Callers position a record through its SetKey
 * methods or walk the whole file, then read and change the row through getters and setters. A
 * shared macro gives the classes their file name and their way of opening, so a new catalogue file
 * needs a row struct, a class and a table description. The descriptions point at one dictionary at
 * a time, so the records always work on the folder set by SetCatalogueDictionary.
 */
#pragma once
// The catalogue of a database folder read and written as records: the engine's DDF files and the
// own ".ddd" extension files, each row exactly the stored catalogue record.

#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccRecord.h"

#pragma pack(push, 1)
// One-byte packing keeps the members at their stored offsets. Flags follows 2 + 20 + 64 bytes and
// sits at 86, and Reserved starts at 87, the offset at which ReadSchema looks for that column.
// With default alignment the struct would grow to 98 bytes.
struct DDTableRow {
    int16_t Id;
    char Name[20];
    char Loc[64];
    uint8_t Flags;
    char Reserved[10];
};
// Id numbers fields across the whole catalogue, not within their table, because the schema reader
// files the fields of all tables in one list by Id. File is the id of the owning table. Offset
// lies at the odd byte 25, so read it through the struct and not through an int16_t pointer.
struct DDFieldRow {
    int16_t Id;
    int16_t File;
    char Name[20];
    uint8_t DataType;
    int16_t Offset;
    int16_t Size;
    uint8_t Dec;
    int16_t Flags;
};
// One row stands for one segment of an index, and File and Number together name the index. An
// index over two fields has two rows with the same File and Number and with Part 0 and 1.
struct DDIndexRow {
    int16_t File;
    int16_t Field;
    int16_t Number;
    int16_t Part;
    int16_t Flags;
};
// Five fixed bytes (2 + 1 + 2) come before the content, which makes 2053 with the full array.
// ASize tells how much of Attrs is in use.
struct DDAttribRow {
    int16_t Id;
    char Type;
    int16_t ASize;
    uint8_t Attrs[2048];
};
struct DDRelateRow {
    int16_t PID;
    int16_t PIndex;
    int16_t FID;
    int16_t FIndex;
    char Name[20];
    uint8_t UpdateRule;
    uint8_t DeleteRule;
    char Reserved[30];
};
struct DDDomainRow {
    int16_t Id;
    char Name[20];
    uint8_t DataType;
    int16_t Size;
    uint8_t Dec;
    int16_t Flags;
    char OPTypeDef[200];
};
// PID and FID are table ids, while PIndex and FIndex are index numbers within those two tables.
// The 172 bytes are 10 for the ids, 80 for the names, 2 for the rule bytes and 80 for FieldID.
struct DDDRelateRow {
    int16_t ID;
    int16_t PID;
    int16_t PIndex;
    int16_t FID;
    int16_t FIndex;
    char Name[40];
    char Inversename[40];
    uint8_t DeleteCascade;
    uint8_t Kind;
    int16_t FieldID[40];
};
struct DDEnumRow {
    int32_t Id;
    int32_t Base;
    char Short[3];
    char Text[100];
};
// File and Number match the columns of the same name in DDIndexRow, which is how ReadSchema finds
// the name of an index.
struct DDDIndexRow {
    int16_t Id;
    int16_t File;
    int16_t Number;
    char Name[60];
};
struct DDDOwnerRow {
    int16_t File;
    char Loc[64];
    char Name[8];
    int8_t Access;
};
#pragma pack(pop)
// The sizes are the stored record lengths, for example 2 + 20 + 64 + 1 + 10 = 97 for a table row.
// Only totals are compared, so the order of members has to be kept by hand.
static_assert(sizeof(DDTableRow) == 97 && sizeof(DDFieldRow) == 32 && sizeof(DDIndexRow) == 10);
static_assert(sizeof(DDAttribRow) == 2053 && sizeof(DDRelateRow) == 60 && sizeof(DDDomainRow) == 228);
static_assert(sizeof(DDDRelateRow) == 172 && sizeof(DDEnumRow) == 111 && sizeof(DDDIndexRow) == 66);
static_assert(sizeof(DDDOwnerRow) == 75);

// The file flag of catalogue tables in "X$File".
constexpr uint8_t DDFileFlagDictionary = 0x10;

// The engine owner names of the catalogue files: the DDF owner (8 characters) and the own owner
// (3 characters). Changing them only serves catalogues created with the new values.
QString DDFOwnerName();
QString OwnOwnerName();
void SetDDFOwnerName(const QString& name);
void SetOwnOwnerName(const QString& name);

// The table descriptions of the catalogue record classes.
extern TTableInfo TblInfoDDTable, TblInfoDDField, TblInfoDDIndex, TblInfoDDAttrib, TblInfoDDRelate, TblInfoDDDomain,
    TblInfoDDDAttrib, TblInfoDDEAttrib, TblInfoDDDRelate, TblInfoDDEnum, TblInfoDDDIndex, TblInfoDDDOwner;
// Points every catalogue description at dict (none: no dictionary) and forgets their cached tables.
void SetCatalogueDictionary(TDictionary* dict);
TDictionary* CatalogueDictionary();

// Generates the overrides all catalogue records share: their file in the dictionary folder, opened
// without a run-time description of the table, and their identifying text.
#define QK_DD_RECORD(FileName)                                                                     \
public:                                                                                            \
    static QString DDFile() { return QStringLiteral(FileName); }                                   \
    QString GetFileName() override { return DDFileName(this, DDFile()); }                          \
    int OpenTable(PPosBlkInfo& slot) override { return DDOpenTable(this, slot); }                  \
    QString IdText() override;

// Both take a plain TRecord, so the overrides generated by the macro serve every row layout
// without being templates.
QString DDFileName(TRecord* rec, const QString& file);
int DDOpenTable(TRecord* rec, PPosBlkInfo& slot);

// ReadSchema reads these rows first, because fields, indexes and relations refer to their tables
// by this Id.
class TDDTable : public TLayoutRecord<DDTableRow> {
    QK_OBJECT(TDDTable, TLayoutRecord<DDTableRow>, TRecordClassInfo)
    QK_DD_RECORD("File.ddf")
public:
    TDDTable() { Init(); }
    QString GetName() const;
    void SetName(const QString& v);
    QString GetLocation() const;
    void SetLocation(const QString& v);
    QString GetReserved() const;
    void SetReserved(const QString& v);
    void SetKeyName(const QString& name);
};

// Plays two parts: it is a row of the field catalogue, and it can act on another record as the
// description of one of its fields.
class TDDField : public TLayoutRecord<DDFieldRow> {
    QK_OBJECT(TDDField, TLayoutRecord<DDFieldRow>, TRecordClassInfo)
    QK_DD_RECORD("Field.ddf")
public:
    TDDField() { Init(); }
    QString GetName() const;
    void SetName(const QString& v);
    uint8_t GetDataType() const { return d.DataType; }
    void SetDataType(uint8_t v) { d.DataType = v; }
    QString GetDataTypeStr() const;
    void SetKeyFileOffsetDec(int16_t file, int16_t offset, uint8_t dec);

    // This field record describing a field of another record.
    uint8_t* FieldPtr(TRecord* record) const;
    const TValueClassInfo* ValueClass() const;
    TValue* CreateValue(TRecord* record) const;
    void Validate(TRecord* record) const;
    QString GetStrVal(TRecord* record) const;
    void SetStrVal(const QString& text, TRecord* record) const;
    bool GetBoolVal(TRecord* record) const;
    void SetBoolVal(bool value, TRecord* record) const;
};

class TDDIndex : public TLayoutRecord<DDIndexRow> {
    QK_OBJECT(TDDIndex, TLayoutRecord<DDIndexRow>, TRecordClassInfo)
    QK_DD_RECORD("Index.ddf")
public:
    TDDIndex() { Init(); }
    void SetKeyFileNumberPart(int16_t file, int16_t number, int16_t part);
};

class TDDAttrib : public TLayoutRecord<DDAttribRow> {
    QK_OBJECT(TDDAttrib, TLayoutRecord<DDAttribRow>, TRecordClassInfo)
    QK_DD_RECORD("Attrib.ddf")
public:
    TDDAttrib() { Init(); }
    QString GetAttrs() const;
    void SetAttrs(const QString& value);
    QByteArray GetBuffer() const;
    void SetBuffer(const QByteArray& value);
    // ASize comes from the stored row, so it is limited to the array before use: -5 becomes 0 and
    // 3000 becomes 2048.
    QStringList GetTokens() const { return AttribTokens(d.Attrs, qBound(0, int(d.ASize), 2048)); }
    // The attribute object of this record (Init assertions for malformed flags and domains).
    TAttrib* CreateAttrib() const;
    void SetKeyId(int16_t id, char type);
    // The short stream form: the fixed 5 bytes, then the content and its final NUL.
    void Read(QIODevice& s) override;
    // The schema cache writes attribute rows through this override, so a row there takes no more
    // than its content needs. Read has to follow any change made here.
    void Write(QIODevice& s) override;
};

// Only the file differs from the base class. In this one Id is the id of a domain, not of a field.
class TDDDAttrib : public TDDAttrib {
    QK_OBJECT(TDDDAttrib, TDDAttrib, TRecordClassInfo)
    QK_DD_RECORD("DAttrib.ddd")
public:
    TDDDAttrib() { Init(); }
};

// Further attributes of fields, in the same layout as "Attrib.ddf"; ReadSchema handles both files
// with the same code.
class TDDEAttrib : public TDDAttrib {
    QK_OBJECT(TDDEAttrib, TDDAttrib, TRecordClassInfo)
    QK_DD_RECORD("EAttrib.ddd")
public:
    TDDEAttrib() { Init(); }
};

class TDDRelate : public TLayoutRecord<DDRelateRow> {
    QK_OBJECT(TDDRelate, TLayoutRecord<DDRelateRow>, TRecordClassInfo)
    QK_DD_RECORD("Relate.ddf")
public:
    TDDRelate();
    QString GetName() const;
    void SetName(const QString& v);
    // Only the stored value 2 counts as cascading. Every other value, 0 included, answers false.
    bool GetUpdateRule() const { return d.UpdateRule == 2; }
    bool GetDeleteRule() const { return d.DeleteRule == 2; }
    // Writes 2 or 1 and never 0, so a rule set here differs from a row that was only zeroed.
    void SetUpdateRule(bool cascade) { d.UpdateRule = cascade ? 2 : 1; }
    void SetDeleteRule(bool cascade) { d.DeleteRule = cascade ? 2 : 1; }
    void SetKeyPID(int16_t file);
    void SetKeyFID(int16_t file);
    void SetKeyName(const QString& name);
protected:
    void ZeroFields() override;
};

// WriteSchema has no section for domains, so these rows are read from the folder even when the
// rest of the schema comes from the cache.
class TDDDomain : public TLayoutRecord<DDDomainRow> {
    QK_OBJECT(TDDDomain, TLayoutRecord<DDDomainRow>, TRecordClassInfo)
    QK_DD_RECORD("Domain.ddd")
public:
    TDDDomain() { Init(); }
    QString GetName() const;
    void SetName(const QString& v);
    uint8_t GetDataType() const { return d.DataType; }
    void SetDataType(uint8_t v) { d.DataType = v; }
    QString GetDataTypeStr() const;
    QString GetOPTypeDef() const;
    void SetOPTypeDef(const QString& v);
    void SetKeyId(int16_t id);
    void SetKeyName(const QString& name);
};

// ReadSchema builds the relations of the model from these rows and does not read TDDRelate.
class TDDDRelate : public TLayoutRecord<DDDRelateRow> {
    QK_OBJECT(TDDDRelate, TLayoutRecord<DDDRelateRow>, TRecordClassInfo)
    QK_DD_RECORD("DRelate.ddd")
public:
    TDDDRelate() { Init(); }
    QString GetName() const;
    void SetName(const QString& v);
    QString GetInversename() const;
    void SetInversename(const QString& v);
    int16_t GetDenLeftId(int i) const;
    void SetDenLeftId(int i, int16_t id);
    int16_t GetDenRightId(int i) const;
    void SetDenRightId(int i, int16_t id);
    // Bounds the index of the left and right getters: ReadSchema calls both with 0 up to this
    // count less one.
    int GetDenCount() const;
    void SetKeyId(int16_t id);
    void SetKeyFIdName(int16_t file, const QString& name);
    void SetKeyPIdInversename(int16_t file, const QString& inverseName);
};

class TDDEnum : public TLayoutRecord<DDEnumRow> {
    QK_OBJECT(TDDEnum, TLayoutRecord<DDEnumRow>, TRecordClassInfo)
    QK_DD_RECORD("Enum.ddd")
public:
    TDDEnum() { Init(); }
    QString GetShort() const;
    void SetShort(const QString& v);
    QString GetText() const;
    void SetText(const QString& v);
    // The position within the enumeration: Id 503 with Base 500 gives 3.
    int32_t GetOrdinal() const { return d.Id - d.Base; }
    static void MakeKeyId(int8_t& keyNo, TKeyBuffer& kb, int32_t id);
    // Takes id before base, while SetKeyBaseId takes base before id. Both are int32_t, so a mix-up
    // compiles without a message.
    static void MakeKeyBaseId(int8_t& keyNo, TKeyBuffer& kb, int32_t id, int32_t base);
    static void MakeKeyBaseShort(int8_t& keyNo, TKeyBuffer& kb, const QString& shortText, int32_t base);
    void SetKeyId(int32_t id);
    void SetKeyBaseId(int32_t base, int32_t id);
    void SetKeyBaseShort(int32_t base, const QString& shortText);
};

class TDDDIndex : public TLayoutRecord<DDDIndexRow> {
    QK_OBJECT(TDDDIndex, TLayoutRecord<DDDIndexRow>, TRecordClassInfo)
    QK_DD_RECORD("DIndex.ddd")
public:
    TDDDIndex() { Init(); }
    QString GetName() const;
    void SetName(const QString& v);
    void SetKeyID(int16_t id);
    void SetKeyFileNumber(int16_t file, int16_t number);
    void SetKeyFileName(int16_t file, const QString& name);
};

class TDDDOwner : public TLayoutRecord<DDDOwnerRow> {
    QK_OBJECT(TDDDOwner, TLayoutRecord<DDDOwnerRow>, TRecordClassInfo)
    QK_DD_RECORD("DOwner.ddd")
public:
    TDDDOwner() { Init(); }
    QString GetLocation() const;
    void SetLocation(const QString& v);
    QString GetName() const;
    void SetName(const QString& v);
    void SetKeyFile(int16_t file);
    void SetKeyLocation(const QString& location);
};

#undef QK_DD_RECORD
