/*
 * Builds and queries the run-time schema: tables own their fields and indexes, indexes are made of
 * segments over those fields, and relations join two tables through one index on each side. The
 * CreateFrom functions turn catalogue records into these objects, but mostly return them
 * unattached, so AddField, AddIndex and the segment calls must follow. A field is the bridge to
 * the rows: its type and size choose a value class, and that value is laid over the field's bytes
 * in a record for reading, null tests and validation. Cloned tables reuse the pointers of an
 * original table and own only what is added to them.
 */
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"

#include "base/records/SSMkAcc.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

#include <cstring>

namespace {

// Since this never returns, the cases that call it need no break and cannot fall into the next
// case. The first argument is a number from 1 to 7 that tells in the message which check failed.
[[noreturn]] void valueClassFail(int line, const char* what, int value)
{
    throw EAssertionFailed(QStringLiteral("SSMkAcc.ValueClassOfDataType %1\r\n%2 : %3").arg(line).arg(QLatin1String(what)).arg(value));
}

// A value text shown inside a key: plain, or in quoted-literal style when it holds control characters.
QString renderKeyText(const QString& s)
{
    // Only code units below 32 switch the style. Text without them comes back unchanged, so an
    // apostrophe in it is not doubled.
    bool control = false;
    for (QChar c : s)
        if (c.unicode() < 32)
            control = true;
    if (!control)
        return s;
    QString out;
    bool inQuotes = false;
    // Printable runs stand in apostrophes and control characters between them as # and their
    // decimal code. For ab, CR, LF, c the loop opens a quote for ab, closes it before #13, adds
    // #10 and reopens for c, which gives 'ab'#13#10'c'.
    for (QChar c : s) {
        if (c.unicode() < 32) {
            if (inQuotes) {
                out += QLatin1Char('\'');
                inQuotes = false;
            }
            out += QLatin1Char('#') + QString::number(c.unicode());
        } else {
            if (!inQuotes) {
                out += QLatin1Char('\'');
                inQuotes = true;
            }
            // An apostrophe inside a quoted run is doubled so that it can't be taken for the end
            // of the run.
            if (c == QLatin1Char('\''))
                out += QLatin1Char('\'');
            out += c;
        }
    }
    // Text that ends in a printable character leaves the last run open; after a control character
    // it is already closed.
    if (inQuotes)
        out += QLatin1Char('\'');
    return out;
}

} // namespace

// The size counts only for types that come in several widths or allow just one. Types 0, 3, 4, 11,
// 12, 13, 25 and 26 ignore it, so a wrong size there is not noticed here. The result is a class
// description, not a value; callers create the value from it.
const TValueClassInfo* ValueClassOfDataType(uint8_t dataType, int16_t size)
{
    switch (dataType) {
    case 0: return TValueChar::StaticClass();
    case 1:
        if (size == 1) return TValueShortint::StaticClass();
        if (size == 2) return TValueSmallint::StaticClass();
        if (size == 4) return TValueLongint::StaticClass();
        valueClassFail(1, "size", size);
    case 2:
        if (size == 4) return TValueSingle::StaticClass();
        if (size == 8) return TValueDouble::StaticClass();
        valueClassFail(2, "size", size);
    case 3: return TValueDate::StaticClass();
    case 4: return TValueTime::StaticClass();
    case 6:
    case 19:
        if (size == 8) return TValueCurrency::StaticClass();
        valueClassFail(3, "size", size);
    case 7:
        if (size == 1) return TValueBoolean::StaticClass();
        if (size == 2) return TValueWord::StaticClass();
        if (size == 4) return TValueCardinal::StaticClass();
        valueClassFail(4, "size", size);
    case 11: return TValueCharNull::StaticClass();
    case 12: return TValueNote::StaticClass();
    case 13: return TValueLVar::StaticClass();
    // These differ from type 7 only at one byte, where the value is a byte and not a boolean; two
    // and four bytes give the same word and cardinal classes.
    case 14:
    case 15:
        if (size == 1) return TValueByte::StaticClass();
        if (size == 2) return TValueWord::StaticClass();
        if (size == 4) return TValueCardinal::StaticClass();
        valueClassFail(5, "size", size);
    case 20:
        if (size == 8) return TValueDateTime::StaticClass();
        valueClassFail(6, "size", size);
    case 25: return TValueCharUnicode::StaticClass();
    case 26: return TValueCharNullUnicode::StaticClass();
    default: valueClassFail(7, "dataType", dataType);
    }
}

TTable::TTable(int16_t id, const QString& name, const QString& location, bool dictionaryTable)
    : fId(id)
    , fName(name)
    , fLocation(location)
    , fFlags(dictionaryTable ? uint8_t(1u << tfDictionary) : uint8_t(0))
{
}

// Relations are not freed here, because the table only refers to them. A cloned table clears
// fOwnsItems, since its lists point to items that belong to the original or to its own extra
// lists.
TTable::~TTable()
{
    if (!fOwnsItems)
        return;
    for (TIndex* i : fIndices)
        delete i;
    for (TField* f : fFields)
        delete f;
}

void TTable::AddField(TField* aField)
{
    // Ownership is taken at once, so the field is freed when the assertion below throws.
    std::unique_ptr<TField> owned(aField);
    // A field of type 12 or 13 has to be the last one: its length depends on where the record
    // ends, so nothing can follow it. The first such field sets the flag, and the next AddField
    // then fails.
    if (GetVarLen())
        Assert(false, QStringLiteral("TTable.AddField\r\nname : ") + fName + QStringLiteral("\r\naField.name : ") + aField->fName);
    aField->fTable = this;
    if (aField->fDataType == 12 || aField->fDataType == 13)
        fFlags |= uint8_t(1u << tfVarLen);
    fFields.push_back(owned.release());
}

void TTable::AddIndex(TIndex* aIndex)
{
    std::unique_ptr<TIndex> owned(aIndex);
    aIndex->fTable = this;
    fIndices.push_back(owned.release());
    // fIndices keeps the order of adding, while fIndexFixup is addressed by key number. Adding
    // number 3 to an empty table gives four slots, 0 to 2 null and 3 filled. A second index with
    // the same number takes over the slot, though both stay in fIndices. An index with a negative
    // number can't be found through GetIndexByNo.
    if (aIndex->fNo >= 0) {
        if (int(fIndexFixup.size()) <= aIndex->fNo)
            fIndexFixup.resize(size_t(aIndex->fNo) + 1, nullptr);
        fIndexFixup[size_t(aIndex->fNo)] = aIndex;
    }
}

void TTable::AddRelation(TRelate* aRelate) { fRelations.push_back(aRelate); }

TField* TTable::GetFieldById(int16_t id) const
{
    for (TField* f : fFields)
        if (f->fId == id)
            return f;
    throw EAssertionFailed(QStringLiteral("SSMkAcc.TTable.GetFieldById\r\nfieldId: %1\r\nname: %2").arg(id).arg(fName));
}

// Exact, case-sensitive match that throws when nothing fits, so callers may use the result without
// a null test. GetFieldByUpcaseName is the variant that ignores case and returns null.
TField* TTable::GetFieldByName(const QString& name) const
{
    for (TField* f : fFields)
        if (f->fName == name)
            return f;
    throw EAssertionFailed(QStringLiteral("SSMkAcc.TTable.GetFieldByName\r\naFieldName: %1\r\nname: %2").arg(name, fName));
}

namespace {

bool feldNameNurAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Equal in capitals, for a plain ASCII name: without a copy of either name. A field name
// beyond ASCII is compared through its capitals as before.
bool feldNameGleichGross(const QString& feld, const QString& asciiName)
{
    // Capitals can differ from the name in length, as ß becomes SS, so a name beyond ASCII must
    // take this path before the sizes are compared. The second name has to be plain ASCII; the
    // caller checks that.
    if (!feldNameNurAscii(feld))
        return feld.toUpper() == asciiName.toUpper();
    if (feld.size() != asciiName.size())
        return false;
    // Shifts only a to z, by 32, and leaves digits and underscores alone.
    const auto gross = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < feld.size(); ++i)
        if (gross(feld[i].unicode()) != gross(asciiName[i].unicode()))
            return false;
    return true;
}

} // namespace

TField* TTable::GetFieldByUpcaseName(const QString& name) const
{
    // Every cell of a list asks for its field by name: plain names are compared in place.
    if (feldNameNurAscii(name)) {
        for (TField* f : fFields)
            if (feldNameGleichGross(f->fName, name))
                return f;
        return nullptr;
    }
    // The wanted name is not plain ASCII, so both sides go through toUpper; its own capitals are
    // built once, outside the loop.
    const QString up = name.toUpper();
    for (TField* f : fFields)
        if (f->fName.toUpper() == up)
            return f;
    return nullptr;
}

TField* TTable::GetFieldByPropName(const QString& propertyName) const
{
    // The full name wins: a field really called Kunde_Nr is found here before the suffix is looked
    // at.
    if (TField* f = GetFieldByUpcaseName(propertyName))
        return f;
    // For Kunde_Nr the last underscore is at 5, the suffix is Nr and the second lookup is for
    // Kunde. The suffix is case-sensitive, so Kunde_NR gives null, while the part before it is
    // matched without regard to case.
    const int bar = int(propertyName.lastIndexOf(QLatin1Char('_')));
    if (bar < 0)
        return nullptr;
    const QString suffix = propertyName.mid(bar + 1);
    if (suffix != QLatin1String("Nr") && suffix != QLatin1String("ID"))
        return nullptr;
    return GetFieldByUpcaseName(propertyName.left(bar));
}

TIndex* TTable::FindLUK(int start)
{
    Assert(start >= 1, QStringLiteral("SSMkAcc.TTable.FindLUK\r\nstart : %1").arg(start));
    // The remembered result also serves a later start as long as its key number is not below it:
    // with number 3 remembered, start 2 returns it, but start 4 searches again.
    if (FDefaultLUKIndex && FDefaultLUKIndex->fNo >= start)
        return FDefaultLUKIndex;
    if (fIndices.empty())
        return nullptr;
    // The index at position 0 counts as the primary key. Fields are compared by pointer, which
    // works because all segments refer to the field objects of the table.
    const TIndex* primary = fIndices[0];
    auto inPrimary = [primary](const TField* f) {
        for (int i = 0; i < primary->GetSegmentCount(); ++i)
            if (primary->GetSegment(i)->fField == f)
                return true;
        return false;
    };
    TIndex* result = nullptr;
    for (size_t i = size_t(start); i < fIndices.size() && !result; ++i) {
        TIndex* index = fIndices[i];
        if (!index->GetUnique())
            continue;
        bool overlaps = false;
        for (int k = 0; k < index->GetSegmentCount() && !overlaps; ++k)
            overlaps = inPrimary(index->GetSegment(k)->fField);
        if (!overlaps)
            result = index;
    }
    // Only a search from 1 is remembered. A result for a higher start may have passed over an
    // earlier index and would be wrong for later calls with start 1.
    if (result && start == 1)
        FDefaultLUKIndex = result;
    return result;
}

TField* TTable::GetFieldByOffset(int offset) const
{
    for (TField* f : fFields)
        if (f->fOffset == offset)
            return f;
    return nullptr;
}

// Numbers out of range and gaps in the numbering both give null, so callers must test the result.
TIndex* TTable::GetIndexByNo(int keyNo) const
{
    if (keyNo >= 0 && keyNo < int(fIndexFixup.size()))
        return fIndexFixup[size_t(keyNo)];
    return nullptr;
}

TRelate* TTable::GetRelationByName(const QString& name) const
{
    for (TRelate* r : fRelations)
        if (r->fName.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

TRelate* TTable::GetRelationById(int16_t id) const
{
    for (TRelate* r : fRelations)
        if (r->fId == id)
            return r;
    return nullptr;
}

// Walks the segments of the index and cuts the key into pieces of each field's size. Every piece
// becomes a value of the field's class and is shown as name and text, separated by commas. An
// unknown key number gives two capital hex digits for each byte.
QString TTable::FriendlyKey(const TKeyBuffer& keyBuffer, int keyNo) const
{
    const TIndex* index = GetIndexByNo(keyNo);
    if (!index) {
        QString hex;
        for (int i = 0; i < keyBuffer.len; ++i)
            hex += QString::number(keyBuffer.key[i], 16).toUpper().rightJustified(2, QLatin1Char('0'));
        return hex;
    }
    QString result;
    int pos = 0;
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        const TField* f = index->GetSegment(i)->fField;
        // Zero-filled for every segment, so a piece that is cut short is padded with zeros.
        uint8_t bytes[256] = {};
        const int avail = qMax(0, qMin<int>(f->fSize, 255 - pos));
        std::memcpy(bytes, keyBuffer.key + pos, size_t(avail));
        std::unique_ptr<TValue> v = ValueClassOfDataType(f->fDataType, f->fSize)->CreateAsCopy(bytes, f->fSize);
        if (v->InheritsFrom(TValueBoolean::StaticClass()))
            v->SetFormat(QStringLiteral("Nein|Ja"));
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += f->fName + QStringLiteral(": ") + renderKeyText(v->GetAsString());
        pos += f->fSize;
        if (pos > keyBuffer.len)
            break;
    }
    return result;
}

TField::TField(int16_t id, const QString& name, uint8_t dataType, int16_t offset, int16_t size, uint8_t dec)
    : fId(id)
    , fName(name)
    , fDataType(dataType)
    , fOffset(offset)
    , fSize(size)
    , fDec(dec)
{
}

// Plain address arithmetic without a bounds check; the offset must fit the record's buffer.
uint8_t* TField::FieldPtr(TRecord* rec) const { return rec->GetDataPtr() + fOffset; }

TValue* TField::CreateValue(TRecord* rec) const
{
    Assert(rec != nullptr, QStringLiteral("SSMkAcc.TField.CreateValue 1\r\nfTable.name : %1\r\nname : %2")
                               .arg(fTable ? fTable->fName : QString(), fName));
    TValueClass vc = ValueClassOfDataType(fDataType, fSize);
    // Types 12 and 13 reach to the end of the record, so their present length comes from the
    // record and not from the schema. With a record length of 120, an offset of 100 and a size of
    // 500, the value has 20 bytes now and may grow to 500. A record that ends before the offset
    // counts as length 0; one longer than the field allows is an assertion.
    if (fDataType == 12 || fDataType == 13) {
        const int actual = rec->recLen() - fOffset;
        Assert(actual <= fSize, QStringLiteral("SSMkAcc.TField.CreateValue 2\r\nrec.recLen : %1\r\nfOffset : %2\r\nfSize : %3\r\nfTable.name : %4\r\nname : %5")
                                    .arg(rec->recLen()).arg(fOffset).arg(fSize).arg(fTable ? fTable->fName : QString(), fName));
        std::unique_ptr<TValue> v = vc->CreateMaxSize(FieldPtr(rec), qMax(0, actual), fSize);
        if (GetSFXName() == QLatin1String("BINARY"))
            if (auto* blob = dynamic_cast<TValueBLOB*>(v.get()))
                blob->FBinary = true;
        return v.release();
    }
    return vc->Create(FieldPtr(rec), fSize).release();
}

TValue* TField::CreateNullValue() const
{
    TValueClass vc = ValueClassOfDataType(fDataType, fSize);
    // At least one byte, so that data() points to real storage even for size 0. The buffer ends
    // with this function, which is why the value is made as a copy and not bound to it.
    std::vector<uint8_t> zero(size_t(qMax<int16_t>(fSize, 1)), 0);
    std::unique_ptr<TValue> v = vc->CreateAsCopy(zero.data(), fSize);
    // The zeros are only a start; the field's null text decides the final content, in whatever way
    // the value class reads it.
    v->SetAsString(fNullStr);
    return v.release();
}

// Null is an ordinary value here, not a separate mark: a number field with an empty null text
// counts as null when it holds zero.
bool TField::IsNullIn(TRecord* rec) const
{
    std::unique_ptr<TValue> v(CreateValue(rec));
    std::unique_ptr<TValue> n(CreateNullValue());
    return v->Compare(n.get()) == coEqual;
}

void TField::SetNullIn(TRecord* rec) const
{
    std::unique_ptr<TValue> v(CreateValue(rec));
    std::unique_ptr<TValue> n(CreateNullValue());
    // The first value is bound to the record's bytes, so assigning to it changes the record
    // itself.
    v->Assign(n.get());
}

void TField::Validate(TRecord* rec) const
{
    // Fields without attributes have nothing to check (and their value need not be built).
    if (!GetIsNotNull() && !GetIsUpCase() && fAttributes.empty())
        return;
    std::unique_ptr<TValue> v(CreateValue(rec));
    ValidateByValue(v.get());
}

// The checks run in a fixed order and the first failure throws, so one call reports one problem. A
// missing required value has its own exception type, which lets callers tell it from the other
// violations.
void TField::ValidateByValue(TValue* value) const
{
    if (GetIsNotNull()) {
        std::unique_ptr<TValue> n(CreateNullValue());
        if (value->Compare(n.get()) == coEqual)
            throw ENotNullViolation(QStringLiteral(" darf nicht leer sein."));
    }
    if (GetIsUpCase()) {
        const QString text = value->GetAsString();
        if (text != AnsiUpperCase(text))
            throw EValidationViolation(QStringLiteral(" muss groß geschrieben sein."));
    }
    ValidateByValueWON(value);
}

// Runs only the attribute validators, for callers that must leave out the required and upper-case
// checks.
void TField::ValidateByValueWON(TValue* value) const
{
    if (fAttributes.empty())
        return;
    std::unique_ptr<TValidatorList> list = CreateValidatorList();
    if (!list->Validate(value))
        throw EValidationViolation(list->Explanation() + QStringLiteral("."));
}

// The mask keeps the table index within 0 to 31 for any type byte; 255, for example, reads entry
// 31.
QString TField::GetDataTypeStr() const { return QLatin1String(tyStrMap[fDataType & 31]); }

TIndex::TIndex(TTable* table, int16_t no, const QString& name, uint16_t flags)
    : fTable(table)
    , fNo(no)
    , fName(name)
    , fFlags(uint16_t(flags & 0xFF9F))
{
}

TIndex::~TIndex() = default;

TSegment* TIndex::AddSegment(TField* field, uint16_t flags)
{
    // The part number is the count before adding, so parts run from 0 without gaps. The key size
    // grows by the field's full size.
    fSegments.push_back(std::make_unique<TSegment>(int16_t(fSegments.size()), field, flags));
    fSize = int16_t(fSize + field->fSize);
    return fSegments.back().get();
}

TSegment* TIndex::GetSegmentByPart(int part) const
{
    if (part < 0 || part >= GetSegmentCount())
        return nullptr;
    return fSegments[size_t(part)].get();
}

QString TIndex::GetSegmentsName() const
{
    QStringList names;
    for (const auto& s : fSegments)
        names << s->fField->fName;
    return names.join(QStringLiteral(", "));
}

QString TIndex::GetFriendlyName() const { return fName.isEmpty() ? GetSegmentsName() : fName; }

TRelate::TRelate(int16_t id, const QString& name, TTable* pTable, TIndex* pIndex, TTable* dTable, TIndex* dIndex,
                 TRelationKind kind, TDeleteRule deleteRule)
    : fId(id)
    , fPTable(pTable)
    , fPIndex(pIndex)
    , fDTable(dTable)
    , fDIndex(dIndex)
    , fName(name)
    , fDeleteRule(deleteRule)
    , fRelKind(kind)
{
    // All four ends must be given, so users of a relation need not test them for null.
    Assert(pTable && pIndex && dTable && dIndex, QStringLiteral("SSMkAcc.TRelate.Create"));
}

// ---------------------------------------------------------------- construction from catalogue records

namespace {
// IdText is not a const method, but the catalogue records arrive as const references; the cast is
// only for building messages.
QString idTextOf(const TRecord& r) { return const_cast<TRecord&>(r).IdText(); }
} // namespace

TTable* TTable::CreateFromDDTable(const TDDTable& rec)
{
    return new TTable(rec.d.Id, rec.GetName(), rec.GetLocation(), rec.d.Flags & DDFileFlagDictionary);
}

TField* TField::CreateFromDDField(const TDDField& rec, TTable* table)
{
    // A negative offset would make FieldPtr point before the record, and a negative size has no
    // meaning, so both are refused before the field is made.
    Assert(rec.d.Offset >= 0 && rec.d.Size >= 0, QStringLiteral("SSMkAcc.TField.CreateFromDDField\r\n") + idTextOf(rec));
    auto* f = new TField(rec.d.Id, rec.GetName(), rec.d.DataType, rec.d.Offset, rec.d.Size, rec.d.Dec);
    // Sets the table but does not enter the field in its list; the caller still has to pass it to
    // AddField.
    f->fTable = table;
    return f;
}

TIndex* TIndex::CreateFromDDIndex(const TDDIndex& segmentRecord, TTable* table, const TDDDIndex* nameRecord)
{
    Assert(!nameRecord || nameRecord->d.Number == segmentRecord.d.Number,
           QStringLiteral("SSMkAcc.TIndex.CreateFromDDIndex\r\n") + idTextOf(segmentRecord));
    // The new index has no segments yet. The same record must still go through
    // AddSegmentFromDDIndex as part 0.
    return new TIndex(table, segmentRecord.d.Number, nameRecord ? nameRecord->GetName() : QString(),
                      uint16_t(segmentRecord.d.Flags));
}

TIndex* TIndex::CreateFromDDField(const TDDField& nameEntry, TTable* table, const TDDIndex& segmentRecord)
{
    Assert(nameEntry.d.Offset == segmentRecord.d.Number,
           QStringLiteral("SSMkAcc.TIndex.CreateFromDDField\r\n") + idTextOf(segmentRecord));
    return new TIndex(table, segmentRecord.d.Number, nameEntry.GetName(), uint16_t(segmentRecord.d.Flags));
}

void TIndex::AddSegmentFromDDIndex(const TDDIndex& segmentRecord, TField* field)
{
    // Parts must come as 0, 1, 2 without gaps, because the position in the list is the part
    // number. The bits in 0x83, among them those read by GetUnique and GetModifiable, describe the
    // whole index and must agree in every segment record.
    Assert(GetSegmentCount() == segmentRecord.d.Part && (fFlags & 0x83) == (segmentRecord.d.Flags & 0x83),
           QStringLiteral("SSMkAcc.TIndex.AddSegmentFromDDIndex\r\n") + idTextOf(segmentRecord));
    AddSegment(field, uint16_t(segmentRecord.d.Flags));
}

TRelate* TRelate::CreateFromDDRelate(const TDDDRelate& rec, TIndex* dependentIndex, TTable* dependentTable,
                                     TIndex* primaryIndex, TTable* primaryTable)
{
    // Kind and delete rule are checked against the last enum member before the casts below turn
    // them into enum values.
    Assert(dependentIndex && dependentTable && primaryIndex && primaryTable && rec.d.Kind <= rkUnsafe
               && rec.d.DeleteCascade <= drNullifyFK,
           QStringLiteral("SSMkAcc.TRelate.CreateFromDDRelate\r\n") + idTextOf(rec));
    // The order changes here: this function takes the dependent side first, the constructor the
    // primary side.
    auto* r = new TRelate(rec.d.ID, rec.GetName(), primaryTable, primaryIndex, dependentTable, dependentIndex,
                          TRelationKind(rec.d.Kind), TDeleteRule(rec.d.DeleteCascade));
    r->fInversename = rec.GetInversename();
    return r;
}

TDomain::TDomain(int16_t id, const QString& name, uint8_t dataType, int16_t size, const QString& opTypeDef)
    : fId(id)
    , fName(name)
    , fDataType(dataType)
    , fSize(size)
    , fOPTypeDef(opTypeDef)
{
}

TDomain* TDomain::CreateFromDDDomain(const TDDDomain& rec)
{
    return new TDomain(rec.d.Id, rec.GetName(), rec.d.DataType, rec.d.Size, rec.GetOPTypeDef());
}

TIndexInfo* TIndexInfo::CreateFromDDField(const TDDField& ddField)
{
    // Data type 255 marks an entry that names an index instead of a field. In such an entry the
    // offset holds the index number.
    Assert(ddField.d.DataType == 255,
           QStringLiteral("TIndexInfo.CreateFromDDField\r\nddField.fDataType : %1").arg(int(ddField.d.DataType)));
    auto* info = new TIndexInfo;
    info->fId = ddField.d.Id;
    info->fFile = ddField.d.File;
    info->fName = ddField.GetName();
    info->fNumber = ddField.d.Offset;
    return info;
}

TOwnerInfo* TOwnerInfo::CreateFromDDDOwner(const TDDDOwner& rec)
{
    auto* info = new TOwnerInfo;
    info->fFile = rec.d.File;
    info->fLocation = CharToStr(rec.d.Loc, 64);
    info->fName = CharToStr(rec.d.Name, 8);
    info->fAccess = rec.d.Access;
    return info;
}

// ---------------------------------------------------------------- cloned tables

TClonedTable::TClonedTable(TTable* table, TTableInfo* tableDescription)
{
    Assert(table && tableDescription && tableDescription->db && *tableDescription->db,
           QStringLiteral("SSMkAcc.TClonedTable.Create"));
    // Must be false before the lists are copied, or the base destructor would free the original's
    // items. The lists are copied once: the original has to outlive the clone, and fields or
    // indexes added to it later do not appear here.
    fOwnsItems = false;
    fId = table->fId;
    fName = tableDescription->name;
    fLocation = table->fLocation;
    fFlags = table->fFlags;
    fRecordClass = table->fRecordClass;
    fFields = table->fFields;
    fRelations = table->fRelations;
    fIndices = table->fIndices;
    fIndexFixup = table->fIndexFixup;
    FDefaultLUKIndex = table->FDefaultLUKIndex;
    (*tableDescription->db)->AddTable(this);
}

TClonedTable::~TClonedTable() = default;

// Goes past AddField, so a field may be added even when the table already has a variable-length
// one. The plain pointer goes into the shared-style list, while fAdditionalFields keeps the
// ownership.
TField* TClonedTable::AddAdditionalField(const QString& name, uint8_t dataType, int16_t size, int16_t offset)
{
    auto field = std::make_unique<TField>(int16_t(-1), name, dataType, offset, size, uint8_t(0));
    field->fTable = this;
    fFields.push_back(field.get());
    fAdditionalFields.push_back(std::move(field));
    return fAdditionalFields.back().get();
}

int TClonedTable::AddAdditionalIndexSegment(const QString& indexName, const QString& fieldName, bool caseIn,
                                            bool descending)
{
    TIndex* index = nullptr;
    // Only the clone's own extra indexes are searched, so a shared index of the same name is never
    // extended; a new one is made instead.
    for (const auto& i : fAdditionalIndices)
        if (i->fName == indexName)
            index = i.get();
    if (!index) {
        // The key number is the next free position in fIndices. With three indexes, 0 to 2, the
        // first extra one gets 3, and further calls with the same name add segments to it and
        // return 3 again.
        auto made = std::make_unique<TIndex>(this, int16_t(fIndices.size()), indexName, uint16_t(0));
        index = made.get();
        fAdditionalIndices.push_back(std::move(made));
        fIndices.push_back(index);
        if (int(fIndexFixup.size()) <= index->fNo)
            fIndexFixup.resize(size_t(index->fNo) + 1, nullptr);
        fIndexFixup[size_t(index->fNo)] = index;
    }
    const uint16_t flags = uint16_t((descending ? 0x40 : 0) | (caseIn ? 0x20 : 0));
    index->AddSegment(GetFieldByName(fieldName), flags);
    index->fFlags = flags;
    return index->fNo;
}
