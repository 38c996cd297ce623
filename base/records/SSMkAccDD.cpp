/*
 * Implements the record classes for the catalogue tables, the X$ ones and the D$ ones, through
 * which a dictionary's own structure is read and written. Each class wraps one fixed row, d, whose
 * character fields are reached through trimming getters and converting setters. The SetKey methods
 * don't read anything: they put a key number and key segments into the record's own block, and the
 * caller starts the read afterwards. All tables share one dictionary pointer, and their owner
 * names come from two strings that are copied into the table infos whenever a name changes or a
 * class is set up.
 */
#include "base/records/SSMkAccDD.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <cstring>

namespace {
// The table infos below hold the address of this pointer, not its value, so one assignment
// redirects every catalogue table to another dictionary.
TDictionary* g_catalogueDict = nullptr;
QString g_ddfOwner = QStringLiteral("..KT....");
QString g_ownOwner = QStringLiteral("QWF");

// applyOwners and SetCatalogueDictionary walk these two lists. A new catalogue table must be
// entered in one of them, or it keeps a stale info and gets no owner name.
TTableInfo* const ddfInfos[] = {&TblInfoDDTable, &TblInfoDDField, &TblInfoDDIndex, &TblInfoDDAttrib, &TblInfoDDRelate};
TTableInfo* const ownInfos[] = {&TblInfoDDDomain, &TblInfoDDDAttrib, &TblInfoDDEAttrib, &TblInfoDDDRelate,
                                &TblInfoDDEnum, &TblInfoDDDIndex, &TblInfoDDDOwner};

void setOwner(TTableInfo* ti, const QString& owner)
{
    // The name is cleared first so that a shorter one leaves no characters of its predecessor:
    // after an eight-character name, a three-character one fills places 0 to 2 and the rest stays
    // zero.
    std::memset(ti->ownerName, 0, sizeof ti->ownerName);
    for (int i = 0; i < qMin<int>(int(owner.size()), 8); ++i)
        ti->ownerName[i] = owner[i].unicode();
}

void applyOwners()
{
    for (TTableInfo* ti : ddfInfos)
        setOwner(ti, g_ddfOwner);
    for (TTableInfo* ti : ownInfos)
        setOwner(ti, g_ownOwner);
}

// Prepares the record's own block for a keyed read on keyNo with an empty key.
TKeyBuffer& keyOf(TRecord* r, int8_t keyNo)
{
    // The buffer is cleared because the Add calls append: segments left from an earlier key would
    // otherwise come before the new ones. Callers must then add the segments in the order of the
    // index that keyNo selects.
    TMkPB* pb = r->GetPB();
    pb->SetKeyNo(keyNo);
    ClearKeyBuffer(pb->keyBuffer());
    return pb->keyBuffer();
}

QString textOf(const char* field, int n) { return CharToStrRTrim(field, n); }
} // namespace

TTableInfo TblInfoDDTable {QStringLiteral("X$File"), {}, &g_catalogueDict};
TTableInfo TblInfoDDField {QStringLiteral("X$Field"), {}, &g_catalogueDict};
TTableInfo TblInfoDDIndex {QStringLiteral("X$Index"), {}, &g_catalogueDict};
TTableInfo TblInfoDDAttrib {QStringLiteral("X$Attrib"), {}, &g_catalogueDict};
TTableInfo TblInfoDDRelate {QStringLiteral("X$Relate"), {}, &g_catalogueDict};
TTableInfo TblInfoDDDomain {QStringLiteral("D$Domain"), {}, &g_catalogueDict};
TTableInfo TblInfoDDDAttrib {QStringLiteral("D$DAttrib"), {}, &g_catalogueDict};
TTableInfo TblInfoDDEAttrib {QStringLiteral("D$EAttrib"), {}, &g_catalogueDict};
TTableInfo TblInfoDDDRelate {QStringLiteral("D$Relate"), {}, &g_catalogueDict};
TTableInfo TblInfoDDEnum {QStringLiteral("D$Enum"), {}, &g_catalogueDict};
TTableInfo TblInfoDDDIndex {QStringLiteral("D$Index"), {}, &g_catalogueDict};
TTableInfo TblInfoDDDOwner {QStringLiteral("D$Owner"), {}, &g_catalogueDict};

QString DDFOwnerName() { return g_ddfOwner; }
QString OwnOwnerName() { return g_ownOwner; }
void SetDDFOwnerName(const QString& name)
{
    // The name is cut here as well as in setOwner, so that DDFOwnerName returns what the table
    // infos really hold.
    g_ddfOwner = name.left(8);
    applyOwners();
}
void SetOwnOwnerName(const QString& name)
{
    g_ownOwner = name.left(8);
    applyOwners();
}

// The cached info of each table belongs to the previous dictionary, so it is dropped together with
// the pointer.
void SetCatalogueDictionary(TDictionary* dict)
{
    g_catalogueDict = dict;
    for (TTableInfo* ti : ddfInfos)
        ti->info = nullptr;
    for (TTableInfo* ti : ownInfos)
        ti->info = nullptr;
}

TDictionary* CatalogueDictionary() { return g_catalogueDict; }

// The location is put straight before the file name with no separator added, so fLocation has to
// end with its own. Without a dictionary the file name comes back unchanged.
QString DDFileName(TRecord* rec, const QString& file)
{
    TDictionary* d = rec->GetDictionary();
    return (d ? d->fLocation : QString()) + file;
}

int DDOpenTable(TRecord* rec, PPosBlkInfo& slot)
{
    TDictionary* d = rec->GetDictionary();
    if (!d)
        Assert(false, QStringLiteral("SSMkAcc.TRecord.OpenTable\r\nkein Dictionary für ") + rec->ClassName());
    return d->OpenTable(rec->GetTableName(), rec->GetFileName(), rec->GetOwnerName(), slot);
}

// Setting up a class copies the owner names again, so its table info carries them before the class
// is used. The row size is taken from the row struct, which must therefore match the stored layout
// byte for byte. The three attribute classes share DDAttribRow and differ just in their table.
#define QK_DD_CLASS(Class, Info, Row)                                                                                  \
    QK_DEFINE_CLASS_EX(Class, "SSMkAcc", [](auto& m) {                                                                 \
        applyOwners();                                                                                                 \
        m.SetTableInfo(&Info);                                                                                         \
        m.SetRowSize(sizeof(Row));                                                                                     \
    })
QK_DD_CLASS(TDDTable, TblInfoDDTable, DDTableRow)
QK_DD_CLASS(TDDField, TblInfoDDField, DDFieldRow)
QK_DD_CLASS(TDDIndex, TblInfoDDIndex, DDIndexRow)
QK_DD_CLASS(TDDAttrib, TblInfoDDAttrib, DDAttribRow)
QK_DD_CLASS(TDDDAttrib, TblInfoDDDAttrib, DDAttribRow)
QK_DD_CLASS(TDDEAttrib, TblInfoDDEAttrib, DDAttribRow)
QK_DD_CLASS(TDDRelate, TblInfoDDRelate, DDRelateRow)
QK_DD_CLASS(TDDDomain, TblInfoDDDomain, DDDomainRow)
QK_DD_CLASS(TDDDRelate, TblInfoDDDRelate, DDDRelateRow)
// The selection lists of enumeration values show them by these two names.
QK_DEFINE_CLASS_EX(TDDEnum, "SSMkAcc", [](auto& m) {
    // Written out instead of using the macro because this class also registers two properties.
    applyOwners();
    m.SetTableInfo(&TblInfoDDEnum);
    m.SetRowSize(sizeof(DDEnumRow));
    m.AddProp(QStringLiteral("short"), GetTypeInfoPP(tikString), QK_GETSTR(TDDEnum, GetShort), QK_SETSTR(TDDEnum, SetShort));
    m.AddProp(QStringLiteral("text"), GetTypeInfoPP(tikString), QK_GETSTR(TDDEnum, GetText), QK_SETSTR(TDDEnum, SetText));
})
QK_DD_CLASS(TDDDIndex, TblInfoDDDIndex, DDDIndexRow)
QK_DD_CLASS(TDDDOwner, TblInfoDDDOwner, DDDOwnerRow)
#undef QK_DD_CLASS

namespace {
// The referential checks recognise the enumeration table by this class.
const bool enumClassSet = [] {
    // The lambda runs once during static initialisation; the constant exists to trigger it.
    EnumRecordClass() = TDDEnum::StaticClass();
    return true;
}();
} // namespace

// --- X$File

QString TDDTable::IdText() { return QStringLiteral("Tabelle %1: %2").arg(d.Id).arg(GetName()); }
QString TDDTable::GetName() const { return textOf(d.Name, 20); }
// The width 20 also stands in GetName and SetKeyName, and the three must change together;
// otherwise a key is built with another length than the stored name.
void TDDTable::SetName(const QString& v) { StrToChar(v, d.Name, 20); }
QString TDDTable::GetLocation() const { return textOf(d.Loc, 64); }
void TDDTable::SetLocation(const QString& v) { StrToChar(v.left(64), d.Loc, 64); }
QString TDDTable::GetReserved() const { return textOf(d.Reserved, 10); }
void TDDTable::SetReserved(const QString& v) { StrToChar(v, d.Reserved, 10); }
void TDDTable::SetKeyName(const QString& name) { AddStringKeySegment(keyOf(this, 1), name, 20); }

// --- X$Field

QString TDDField::IdText() { return QStringLiteral("Feld %1: %2").arg(d.Id).arg(GetName()); }
QString TDDField::GetName() const { return textOf(d.Name, 20); }
void TDDField::SetName(const QString& v) { StrToChar(v, d.Name, 20); }
// The masks keep the low five bits, so the index lies between 0 and 31: a data type of 0x8F gives
// entry 15.
QString TDDField::GetDataTypeStr() const { return QLatin1String(tyStrMap[d.DataType & 0x7F & 31]); }

// Key 4 consists of the file, the offset and the decimal byte, in this order and with these
// widths.
void TDDField::SetKeyFileOffsetDec(int16_t file, int16_t offset, uint8_t dec)
{
    TKeyBuffer& kb = keyOf(this, 4);
    AddSmallintKeySegment(kb, file);
    AddSmallintKeySegment(kb, offset);
    AddByteKeySegment(kb, dec);
}

// Points straight into the record's data without a range check, so the field description must
// belong to the table of that record.
uint8_t* TDDField::FieldPtr(TRecord* record) const { return record->GetDataPtr() + d.Offset; }

const TValueClassInfo* TDDField::ValueClass() const { return ValueClassOfDataType(d.DataType, d.Size); }

TValue* TDDField::CreateValue(TRecord* record) const
{
    Assert(record != nullptr, QStringLiteral("SSMkAcc.TDDField.CreateValue 1"));
    const TValueClassInfo* vc = ValueClass();
    // The content of these two types runs to the end of the record, so its length comes from the
    // record length and such a field must be the last one. With a record length of 150, an offset
    // of 100 and a size of 200, the value has 50 bytes and room for 200. A record that ends before
    // the field gives 0 instead of a negative length.
    if (d.DataType == 12 || d.DataType == 13) {
        const int actual = record->recLen() - d.Offset;
        Assert(actual <= d.Size, QStringLiteral("SSMkAcc.TDDField.CreateValue 2"));
        return vc->CreateMaxSize(FieldPtr(record), qMax(0, actual), d.Size).release();
    }
    // The caller owns the returned object, as release gives up the smart pointer.
    return vc->Create(FieldPtr(record), d.Size).release();
}

void TDDField::Validate(TRecord* record) const
{
    TTable* table = record->GetTable();
    if (!table)
        return;
    // The validators come from the table's own field with the same id, not from this catalogue
    // row. A failing value ends in an exception that carries the list's explanation; a record
    // without a table was let through above.
    std::unique_ptr<TValue> v(CreateValue(record));
    std::unique_ptr<TValidatorList> list = table->GetFieldById(d.Id)->CreateValidatorList();
    if (!list->Validate(v.get()))
        throw EValidationViolation(list->Explanation() + QStringLiteral("."));
}

QString TDDField::GetStrVal(TRecord* record) const
{
    const uint8_t* p = FieldPtr(record);
    switch (d.DataType) {
    case 0:
        return CharToStrRTrim(reinterpret_cast<const char*>(p), d.Size);
    case 1:
    case 15:
        // Integers are signed, so a single byte 0xFF reads as -1. The wider ones are copied out
        // with memcpy because a field may start at an offset that doesn't suit the alignment of
        // its type.
        switch (d.Size) {
        case 1: return QString::number(int8_t(p[0]));
        case 2: { int16_t v; std::memcpy(&v, p, 2); return QString::number(v); }
        case 4: { int32_t v; std::memcpy(&v, p, 4); return QString::number(v); }
        default:
            throw EAssertionFailed(QStringLiteral("SSMkAcc.TDDField.GetStrVal 1\r\nfSize : %1").arg(d.Size));
        }
    case 3: {
        TSSDate date;
        std::memcpy(&date, p, 4);
        return FormatDateTime(FormatSettings().ShortDateFormat, SSDateToDateTime(date));
    }
    default:
        throw EAssertionFailed(QStringLiteral("SSMkAcc.TDDField.GetStrVal 2\r\ndataType : %1").arg(d.DataType));
    }
}

void TDDField::SetStrVal(const QString& text, TRecord* record) const
{
    uint8_t* p = FieldPtr(record);
    switch (d.DataType) {
    case 0:
        StrToChar(text, reinterpret_cast<char*>(p), d.Size);
        return;
    case 1:
    case 15: {
        // Empty text counts as 0 for integers. The other types get no such treatment: a date
        // passes its text to StrToDate as it is.
        const int32_t v = text.isEmpty() ? 0 : StrToInt(text);
        switch (d.Size) {
        case 1: { const int8_t x = int8_t(v); std::memcpy(p, &x, 1); return; }
        case 2: { const int16_t x = int16_t(v); std::memcpy(p, &x, 2); return; }
        case 4: std::memcpy(p, &v, 4); return;
        default:
            throw EAssertionFailed(QStringLiteral("SSMkAcc.TDDField.SetStrVal 1\r\nfSize : %1").arg(d.Size));
        }
    }
    case 3: {
        TSSDate date;
        DateTimeToSSDate(StrToDate(text), date);
        std::memcpy(p, &date, 4);
        return;
    }
    default:
        throw EAssertionFailed(QStringLiteral("SSMkAcc.TDDField.SetStrVal 2\r\ndataType : %1").arg(d.DataType));
    }
}

bool TDDField::GetBoolVal(TRecord* record) const
{
    if (d.DataType != 7)
        throw EAssertionFailed(QStringLiteral("SSMkAcc.TDDField.GetBoolVal 1\r\ndataType : %1").arg(d.DataType));
    // Any byte other than 0 reads as true, whereas SetBoolVal writes exactly 1 or 0.
    return FieldPtr(record)[0] != 0;
}

void TDDField::SetBoolVal(bool value, TRecord* record) const
{
    if (d.DataType != 7)
        throw EAssertionFailed(QStringLiteral("SSMkAcc.TDDField.SetBoolVal 1\r\ndataType : %1").arg(d.DataType));
    FieldPtr(record)[0] = value ? 1 : 0;
}

// --- X$Index

QString TDDIndex::IdText() { return QStringLiteral("Index %1/%2").arg(d.Number).arg(d.Part); }

// Key 2 finds one segment of an index: the file, then the index number, then the part.
void TDDIndex::SetKeyFileNumberPart(int16_t file, int16_t number, int16_t part)
{
    TKeyBuffer& kb = keyOf(this, 2);
    AddSmallintKeySegment(kb, file);
    AddSmallintKeySegment(kb, number);
    AddSmallintKeySegment(kb, part);
}

// --- attribute records

QString TDDAttrib::IdText() { return QStringLiteral("Attribut %1: ").arg(d.Id) + AnsiToChar(d.Type); }
QString TDDDAttrib::IdText() { return QStringLiteral("DAttribut %1: ").arg(d.Id) + AnsiToChar(d.Type); }
QString TDDEAttrib::IdText() { return QStringLiteral("EAttribut %1: ").arg(d.Id) + AnsiToChar(d.Type); }

QByteArray TDDAttrib::GetBuffer() const
{
    // The stored length is bounded before use, so a damaged row can't lead past the area: -5 gives
    // an empty buffer and 3000 gives 2048 bytes.
    return QByteArray(reinterpret_cast<const char*>(d.Attrs), qBound(0, int(d.ASize), 2048));
}

QString TDDAttrib::GetAttrs() const { return AnsiToStr(GetBuffer()); }

void TDDAttrib::SetBuffer(const QByteArray& value)
{
    // The content is stored with a closing NUL that ASize doesn't count, and the rest of the area
    // is blank. "abc" becomes four bytes with an ASize of 3, whether or not the caller supplied
    // the NUL. Content of 2048 bytes fills the area, so its NUL is cut off and ASize is 2048.
    QByteArray v = value;
    if (!v.endsWith('\0'))
        v.append('\0');
    std::memset(d.Attrs, ' ', sizeof d.Attrs);
    std::memcpy(d.Attrs, v.constData(), size_t(qMin<qsizetype>(v.size(), 2048)));
    d.ASize = int16_t(qMin<qsizetype>(v.size() - 1, 2048));
}

void TDDAttrib::SetAttrs(const QString& value) { SetBuffer(StrToAnsi(value)); }

TAttrib* TDDAttrib::CreateAttrib() const
{
    // The length is bounded as in GetBuffer, and the caller owns the result.
    return CreateAttribFromContent(d.Type, d.Id, d.Attrs, int16_t(qBound(0, int(d.ASize), 2048))).release();
}

void TDDAttrib::SetKeyId(int16_t id, char type)
{
    TKeyBuffer& kb = keyOf(this, 0);
    AddSmallintKeySegment(kb, id);
    AddCharKeySegment(kb, type);
}

// Writes the first 5 bytes of the row, which include ASize, then the content and one NUL. An ASize
// of 3 takes 5 + 4 = 9 bytes, one of 2048 takes 5 + 2048 + 1 = 2054. Read depends on this layout,
// so both must change together.
void TDDAttrib::Write(QIODevice& s)
{
    const int n = qBound(0, int(d.ASize), 2048);
    WriteBufferToStream(s, &d, 5);
    // A content of the full 2048 bytes has no room for its NUL inside the area.
    WriteBufferToStream(s, d.Attrs, qMin(n + 1, 2048));
    if (n + 1 > 2048)
        WriteBufferToStream(s, "", 1);
}

void TDDAttrib::Read(QIODevice& s)
{
    BeforeStateChange();
    std::memset(d.Attrs, ' ', sizeof d.Attrs);
    // The head comes first because it holds the length, which is checked before it decides how
    // many bytes go into the area.
    ReadBufferFromStream(s, &d, 5);
    if (d.ASize < 0 || d.ASize > 2048)
        throw EReadError(QStringLiteral("Ungültige Attributlänge %1").arg(d.ASize));
    ReadBufferFromStream(s, d.Attrs, qMin(d.ASize + 1, 2048));
    // The NUL that Write put behind a full area must be consumed too, or the next read from the
    // stream would start one byte early.
    if (d.ASize + 1 > 2048) {
        char nul;
        ReadBufferFromStream(s, &nul, 1);
    }
    AfterStateChange();
}

// --- X$Relate

TDDRelate::TDDRelate()
{
    Init();
    d.UpdateRule = d.DeleteRule = 1;
}

void TDDRelate::ZeroFields()
{
    TLayoutRecord<DDRelateRow>::ZeroFields();
    // Both rules start at 1, not 0, so clearing the record has to restore what the constructor
    // set.
    d.UpdateRule = d.DeleteRule = 1;
}

QString TDDRelate::IdText() { return QStringLiteral("Beziehung: ") + GetName(); }
QString TDDRelate::GetName() const { return textOf(d.Name, 20); }
void TDDRelate::SetName(const QString& v) { StrToChar(v, d.Name, 20); }
// Key 0 searches by the file on the primary side, key 1 by the one on the foreign side, and key 2
// by the relation's name.
void TDDRelate::SetKeyPID(int16_t file) { AddSmallintKeySegment(keyOf(this, 0), file); }
void TDDRelate::SetKeyFID(int16_t file) { AddSmallintKeySegment(keyOf(this, 1), file); }
void TDDRelate::SetKeyName(const QString& name) { AddStringKeySegment(keyOf(this, 2), name, 20); }

// --- D$Domain

QString TDDDomain::IdText() { return QStringLiteral("Domäne %1: %2").arg(d.Id).arg(GetName()); }
QString TDDDomain::GetName() const { return textOf(d.Name, 20); }
void TDDDomain::SetName(const QString& v) { StrToChar(v, d.Name, 20); }
QString TDDDomain::GetDataTypeStr() const { return QLatin1String(tyStrMap[d.DataType & 0x7F & 31]); }
QString TDDDomain::GetOPTypeDef() const { return textOf(d.OPTypeDef, 200); }
void TDDDomain::SetOPTypeDef(const QString& v) { StrToChar(v, d.OPTypeDef, 200); }
void TDDDomain::SetKeyId(int16_t id) { AddSmallintKeySegment(keyOf(this, 0), id); }
void TDDDomain::SetKeyName(const QString& name) { AddStringKeySegment(keyOf(this, 1), name, 20); }

// --- D$Relate

QString TDDDRelate::IdText() { return QStringLiteral("Beziehung: ") + GetInversename() + u':' + GetName(); }
QString TDDDRelate::GetName() const { return textOf(d.Name, 40); }
void TDDDRelate::SetName(const QString& v) { StrToChar(v, d.Name, 40); }
QString TDDDRelate::GetInversename() const { return textOf(d.Inversename, 40); }
void TDDDRelate::SetInversename(const QString& v) { StrToChar(v, d.Inversename, 40); }

namespace {
// FieldID holds 20 pairs side by side, the left id at 2 * i and the right one at 2 * i + 1, so the
// right id of pair 3 is in slot 7. An index outside 0 to 19 throws instead of touching other
// fields of the row.
int denSlot(int i, int side)
{
    if (i < 0 || i >= 20)
        throw ERangeError(QStringLiteral("SSMkAcc.TDDDRelate: Paar %1").arg(i));
    return 2 * i + side;
}
} // namespace

int16_t TDDDRelate::GetDenLeftId(int i) const { return d.FieldID[denSlot(i, 0)]; }
void TDDDRelate::SetDenLeftId(int i, int16_t id) { d.FieldID[denSlot(i, 0)] = id; }
int16_t TDDDRelate::GetDenRightId(int i) const { return d.FieldID[denSlot(i, 1)]; }
void TDDDRelate::SetDenRightId(int i, int16_t id) { d.FieldID[denSlot(i, 1)] = id; }

// Counting stops at the first pair whose right id is 0, so pairs must be filled from 0 without
// gaps: right ids 7, 9, 0, 4 give 2, and the fourth pair goes unseen. A full row gives 20.
int TDDDRelate::GetDenCount() const
{
    int n = 0;
    while (n < 20 && d.FieldID[2 * n + 1] != 0)
        ++n;
    return n;
}

void TDDDRelate::SetKeyId(int16_t id) { AddSmallintKeySegment(keyOf(this, 0), id); }

void TDDDRelate::SetKeyFIdName(int16_t file, const QString& name)
{
    // The file segment comes first, so the name is searched within one file.
    TKeyBuffer& kb = keyOf(this, 1);
    AddSmallintKeySegment(kb, file);
    AddStringKeySegment(kb, name, 40);
}

void TDDDRelate::SetKeyPIdInversename(int16_t file, const QString& inverseName)
{
    TKeyBuffer& kb = keyOf(this, 2);
    AddSmallintKeySegment(kb, file);
    AddStringKeySegment(kb, inverseName, 40);
}

// --- D$Enum

QString TDDEnum::IdText() { return QStringLiteral("Aufzählung %1: %2").arg(d.Id).arg(GetText()); }

// SetShort can leave the field all NUL, which is why this getter doesn't go through textOf like
// the others.
QString TDDEnum::GetShort() const { return CharNullToStr(d.Short, 3).trimmed(); }

void TDDEnum::SetShort(const QString& v)
{
    // Without a short text the field stays all NUL, which keeps the value out of key 2.
    if (v.isEmpty())
        std::memset(d.Short, 0, 3);
    else
        StrToChar(v, d.Short, 3);
}

QString TDDEnum::GetText() const { return textOf(d.Text, 100); }
void TDDEnum::SetText(const QString& v) { StrToChar(v, d.Text, 100); }

// The MakeKey methods fill a key number and a buffer handed in by the caller and leave the
// record's own block alone; the SetKey methods below apply them to that block.
void TDDEnum::MakeKeyId(int8_t& keyNo, TKeyBuffer& kb, int32_t id)
{
    keyNo = 0;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, id);
}

// The parameters come as id, base, but the key holds the base first. SetKeyBaseId takes them the
// other way round, so check the order at each call.
void TDDEnum::MakeKeyBaseId(int8_t& keyNo, TKeyBuffer& kb, int32_t id, int32_t base)
{
    keyNo = 1;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, base);
    AddLongintKeySegment(kb, id);
}

void TDDEnum::MakeKeyBaseShort(int8_t& keyNo, TKeyBuffer& kb, const QString& shortText, int32_t base)
{
    keyNo = 2;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, base);
    AddStringKeySegment(kb, shortText, 3);
}

namespace {
// The key number is known only after make has run, so it goes into the block last. make also
// clears the buffer, which is why keyOf isn't needed here.
template <class F> void enumKey(TRecord* r, F make)
{
    TMkPB* pb = r->GetPB();
    int8_t keyNo = 0;
    make(keyNo, pb->keyBuffer());
    pb->SetKeyNo(keyNo);
}
} // namespace

void TDDEnum::SetKeyId(int32_t id)
{
    enumKey(this, [&](int8_t& k, TKeyBuffer& kb) { MakeKeyId(k, kb, id); });
}
void TDDEnum::SetKeyBaseId(int32_t base, int32_t id)
{
    enumKey(this, [&](int8_t& k, TKeyBuffer& kb) { MakeKeyBaseId(k, kb, id, base); });
}
// Key 2 leaves out values whose short text is all NUL, so those can't be found this way and need
// their id.
void TDDEnum::SetKeyBaseShort(int32_t base, const QString& shortText)
{
    enumKey(this, [&](int8_t& k, TKeyBuffer& kb) { MakeKeyBaseShort(k, kb, shortText, base); });
}

// --- D$Index

QString TDDDIndex::IdText() { return QStringLiteral("DIndex %1").arg(d.Id); }
QString TDDDIndex::GetName() const { return textOf(d.Name, 60); }
void TDDDIndex::SetName(const QString& v) { StrToChar(v, d.Name, 60); }
void TDDDIndex::SetKeyID(int16_t id) { AddSmallintKeySegment(keyOf(this, 0), id); }

void TDDDIndex::SetKeyFileNumber(int16_t file, int16_t number)
{
    // Key 1 finds an index by its number within the file; key 2 below finds it by its name within
    // the file.
    TKeyBuffer& kb = keyOf(this, 1);
    AddSmallintKeySegment(kb, file);
    AddSmallintKeySegment(kb, number);
}

void TDDDIndex::SetKeyFileName(int16_t file, const QString& name)
{
    TKeyBuffer& kb = keyOf(this, 2);
    AddSmallintKeySegment(kb, file);
    AddStringKeySegment(kb, name, 60);
}

// --- D$Owner

QString TDDDOwner::IdText() { return QStringLiteral("DOwner %1").arg(d.File); }
QString TDDDOwner::GetLocation() const { return textOf(d.Loc, 64); }
// The location is cut to 64 characters before conversion, the width that GetLocation and
// SetKeyLocation use as well.
void TDDDOwner::SetLocation(const QString& v) { StrToChar(v.left(64), d.Loc, 64); }
// Only blanks are dropped: a NUL-padded name keeps its NULs.
QString TDDDOwner::GetName() const { return textOf(d.Name, 8); }
void TDDDOwner::SetName(const QString& v) { StrToChar(v, d.Name, 8); }
// An owner row is found by its file through key 0 or by its location through key 1.
void TDDDOwner::SetKeyFile(int16_t file) { AddSmallintKeySegment(keyOf(this, 0), file); }
void TDDDOwner::SetKeyLocation(const QString& location) { AddStringKeySegment(keyOf(this, 1), location, 64); }
