/*
 * Turns the records of a table into package blocks and reads them back into a schema that may
 * differ. A descriptor chooses fields and relations in Prepare, writes their ids with WriteMeta
 * and the records with WriteRec; ReadMeta maps those ids to the current schema by name, and the
 * read methods then consume the blocks in the same order. A reference travels with the look-up key
 * of its primary record, so that it can be found again under another ID. Support information
 * registered for a table adjusts this through exclusions, check modes and hooks. Both directions
 * must agree byte for byte, since the blocks carry no markers to find the way back.
 */
#include "app/exchange/engine/ExImDescr.h"

#include "app/exchange/engine/ExImMgr.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccDictRead.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Values.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>

#include <algorithm>
#include <optional>
#include <map>
#include <cstring>

namespace {

template <class T> bool Contains(const std::vector<T*>& v, const T* x) { return std::find(v.begin(), v.end(), x) != v.end(); }
template <class T> void RemoveFrom(std::vector<T*>& v, const T* x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }

// Types 25 and 26 take two bytes per character in the record but one in the package: such a field
// with fSize 40 is written as 20 bytes.
bool IsWide(uint8_t type) { return type == 25 || type == 26; }

} // namespace

// ---------------------------------------------------------------- support information

std::unique_ptr<TExImSupportInfo> TExImSupportInfo::CreateForTable(TTable* aTable)
{
    auto s = std::make_unique<TExImSupportInfo>();
    s->fTable = aTable;
    return s;
}

TExImSupportInfo::~TExImSupportInfo() = default;

void TExImSupportInfo::AddExcludedField(int16_t fieldId) { fExclFields.push_back(fTable->GetFieldById(fieldId)); }

// Takes the relation out of the package. Prepare still removes its foreign key fields from the
// plain fields, so the bare key is not exported either.
void TExImSupportInfo::AddExcludedRel(int16_t relID)
{
    TRelate* r = fTable->GetRelationById(relID);
    Assert(r, QStringLiteral("TExImSupportInfo.AddExcludedRel"));
    fExclRels.push_back(r);
}

// For a recessive relation the existing record wins: CheckFieldsAndMix takes the package's
// reference only when the old one is null.
void TExImSupportInfo::AddRecessiveRel(int16_t relID)
{
    TRelate* r = fTable->GetRelationById(relID);
    Assert(r, QStringLiteral("TExImSupportInfo.AddRecessiveRel"));
    fRecessiveRels.push_back(r);
}

// The order of these calls is part of the package form. WriteSingleRel and ReadSingleRel walk this
// list in turn, so both sides need the same relations in the same order.
void TExImSupportInfo::LUKTransRelation(int16_t relID)
{
    TRelate* r = fTable->GetRelationById(relID);
    Assert(r, QStringLiteral("TExImSupportInfo.LUKTransRelation"));
    fLUKTransRels.push_back(r);
}

void TExImSupportInfo::AddCheckField(int16_t fieldId, TExImCheckMode mode)
{
    // The two lists run in parallel: the mode at an index belongs to the field at that index.
    fCheckFields.push_back(fTable->GetFieldById(fieldId));
    fCheckModes.push_back(mode);
}

void TExImSupportInfo::AddInclProp(const QString& propName)
{
    if (!fInclProps.contains(propName, Qt::CaseInsensitive))
        fInclProps.append(propName);
}

// Takes ownership; a filter set earlier is deleted.
void TExImSupportInfo::OwnFilter(TFilter* newFilter) { fFilter.reset(newFilter); }

// The event is asked first and the filter only if the event accepts. With neither set, every
// record passes.
bool TExImSupportInfo::DoFilter(TRecord* rec)
{
    bool accept = true;
    if (fOnFilter)
        fOnFilter(this, rec, accept);
    if (accept && fFilter)
        accept = fFilter->Filter(rec);
    return accept;
}

TIndex* TExImSupportInfo::GetLUIndex()
{
    // The flag is kept apart from the pointer so that a search that found nothing is also
    // remembered and not repeated.
    if (!fLUIndexSet) {
        fLUIndex = fTable->FindLUK();
        fLUIndexSet = true;
    }
    return fLUIndex;
}

TExImSupportInfos::~TExImSupportInfos() = default;

// A table may be registered once; a second call or a null table fails the assertion. The list owns
// the entry, and the returned pointer holds until Clear.
TExImSupportInfo* TExImSupportInfos::Add(TTable* aTable)
{
    Assert(aTable && !Get(aTable), QStringLiteral("TExImSupportInfos.Add"));
    fSupportInfos.push_back(TExImSupportInfo::CreateForTable(aTable));
    return fSupportInfos.back().get();
}

TExImSupportInfo* TExImSupportInfos::Get(TTable* aTable) const
{
    for (const auto& s : fSupportInfos)
        if (s->fTable == aTable)
            return s.get();
    return nullptr;
}

void TExImSupportInfos::Clear() { fSupportInfos.clear(); }

// Tries the registered index first, then the table's own look-up key, then index 0. Null is left
// for a table without any index, and callers test for it.
TIndex* TExImSupportInfos::GetLUIndex(TTable* aTable) const
{
    if (TExImSupportInfo* s = Get(aTable))
        if (TIndex* i = s->GetLUIndex())
            return i;
    if (TIndex* i = aTable->FindLUK())
        return i;
    return aTable->GetIndexCount() > 0 ? aTable->GetIndexByNo(0) : nullptr;
}

TExImSupportInfos& glbExImSupportInfos()
{
    static TExImSupportInfos infos;
    return infos;
}

TExImSupportInfo* AddExImSupportInfo(TTable* aTable) { return glbExImSupportInfos().Add(aTable); }

void ClearExImSupportInfos() { glbExImSupportInfos().Clear(); }

// ---------------------------------------------------------------- schema translation

TMetaTranslator::~TMetaTranslator() = default;

void TMetaTranslator::Read(QIODevice& stream)
{
    // The old schema is freed before the new one is created, so two dictionaries named "MetaTrans"
    // never exist side by side.
    fSourceDict.reset();
    fSourceDict.reset(TDictionary::CreateEmpty(QStringLiteral("MetaTrans"), QString(), -2));
    // No table of the exporting side stands for a record class of this program.
    struct Unbound {
        TDictionary* d;
        ~Unbound()
        {
            for (const auto& t : d->fTables)
                t->fRecordClass = nullptr;
        }
    } unbound {fSourceDict.get()};
    // The guard above is already in place, so the record classes are unbound even if reading the
    // schema throws halfway.
    fSourceDict->ReadSchema(&stream, false);
}

// Sets the current table pair, which TransFieldID and TransRelID rely on, so it must be called
// before them. With a source schema the id is the exporting side's and the match goes by name,
// ignoring case; without one the id is looked up directly in the current schema.
TTable* TMetaTranslator::TransTableID(int16_t id)
{
    if (fSourceDict) {
        fSourceTable = nullptr;
        for (const auto& t : fSourceDict->fTables)
            if (t->fId == id)
                fSourceTable = t.get();
        fDestTable = fSourceTable && fDestDict ? fDestDict->GetTableByUpcaseName(fSourceTable->fName.toUpper()) : nullptr;
    } else {
        fSourceTable = nullptr;
        fDestTable = nullptr;
        if (fDestDict)
            for (const auto& t : fDestDict->fTables)
                if (t->fId == id)
                    fDestTable = t.get();
    }
    return fDestTable;
}

TTable* TMetaTranslator::TransTableName(const QString& name)
{
    fDestTable = fDestDict ? fDestDict->GetTableByUpcaseName(name.toUpper()) : nullptr;
    return fDestTable;
}

// Goes the opposite way, from an id of the current schema to the exporting side's table. Without a
// source schema both sides are the same table.
TTable* TMetaTranslator::TransTableIDBack(int16_t id)
{
    TTable* cur = nullptr;
    if (fDestDict)
        for (const auto& t : fDestDict->fTables)
            if (t->fId == id)
                cur = t.get();
    fDestTable = cur;
    fSourceTable = cur && fSourceDict ? fSourceDict->GetTableByUpcaseName(cur->fName.toUpper()) : cur;
    return fSourceTable;
}

// Has three outcomes: the matching current field, the exporting side's own field when the current
// table lacks that name, or null for an unknown id. ReadFields recognises the second case because
// the result equals sourceField.
TField* TMetaTranslator::TransFieldID(int16_t id, TField*& sourceField)
{
    sourceField = nullptr;
    if (!fSourceDict) {
        if (!fDestTable)
            return nullptr;
        for (TField* f : fDestTable->fFields)
            if (f->fId == id)
                return f;
        return nullptr;
    }
    if (fSourceTable)
        for (TField* f : fSourceTable->fFields)
            if (f->fId == id)
                sourceField = f;
    // An id that even the exporting side's schema lacks gives null, which ReadMeta reports as a
    // damaged package.
    if (!sourceField)
        return nullptr;
    if (fDestTable)
        if (TField* f = fDestTable->GetFieldByUpcaseName(sourceField->fName.toUpper()))
            return f;
    return sourceField;
}

TRelate* TMetaTranslator::TransRelID(int16_t id, TRelate*& sourceRel)
{
    sourceRel = nullptr;
    auto byId = [id](TTable* t) -> TRelate* {
        if (t)
            for (TRelate* r : t->fRelations)
                if (r->fId == id)
                    return r;
        return nullptr;
    };
    if (!fSourceDict)
        return byId(fDestTable);
    sourceRel = byId(fSourceTable);
    if (!sourceRel)
        return nullptr;
    if (fDestTable)
        for (TRelate* r : fDestTable->fRelations)
            if (r->fDTable == fDestTable && r->fName.compare(sourceRel->fName, Qt::CaseInsensitive) == 0)
                return r;
    // Returns null but leaves sourceRel set, so ReadMeta keeps the entry and does not treat it as
    // damage.
    if (sourceRel->fId == 0)
        return nullptr;
    // A relation the current schema lacks: made up from the exporting side's so that its bytes
    // can be passed over; it carries id 0.
    auto current = [this](TTable* src) {
        // Prefers the current table of the same name, because the look-up index for passing over
        // the block is chosen from the current schema where possible.
        TTable* t = fDestDict ? fDestDict->GetTableByUpcaseName(src->fName.toUpper()) : nullptr;
        return t ? t : src;
    };
    auto rel = std::make_unique<TRelate>(int16_t(0), sourceRel->fName, current(sourceRel->fPTable), sourceRel->fPIndex,
                                         current(sourceRel->fDTable), sourceRel->fDIndex, sourceRel->fRelKind,
                                         sourceRel->fDeleteRule);
    rel->fInversename = sourceRel->fInversename;
    // The translator owns the made-up relation while descriptors keep a plain pointer to it, so
    // the translator must live as long as they read.
    fSyntheticRels.push_back(std::move(rel));
    return fSyntheticRels.back().get();
}

TMetaTranslator* TMetaTransList::GetMetaTransByDict(TDictionary* dict) const
{
    for (const auto& m : fMetaTrans)
        if (m->fDestDict == dict)
            return m.get();
    return nullptr;
}

// ---------------------------------------------------------------- field and key bytes

int ExImWrittenSize(const TField* f) { return IsWide(f->fDataType) ? f->fSize / 2 : f->fSize; }

// Adds up the full field sizes as held in the record. For a 4-byte number and a wide field of 40
// bytes this gives 44, while the package form of the same key takes 24.
int ExImKeyLen(const TIndex* index)
{
    int n = 0;
    for (int i = 0; i < index->GetSegmentCount(); ++i)
        n += index->GetSegment(i)->fField->fSize;
    return n;
}

// Returns false when a wide text holds characters that do not fit the ANSI form. The field is
// written in full length all the same, so the block stays readable and the caller decides on the
// warning.
bool ExImWriteFieldValue(TField* f, TRecord* rec, QIODevice& stream)
{
    if (!IsWide(f->fDataType)) {
        WriteBufferToStream(stream, f->FieldPtr(rec), f->fSize);
        return true;
    }
    const int n = f->fSize / 2;
    std::unique_ptr<TValue> v(f->CreateValue(rec));
    const QString text = v->GetAsString();
    bool complete = true;
    for (QChar c : text.left(n))
        if (!IsAnsiChar(c))
            complete = false;
    QByteArray bytes = StrToAnsi(text.left(n));
    // Pads to the fixed length, with blanks for type 25 and zeros for type 26. For fSize 10 and
    // the text "ab", three fill bytes follow to make five.
    bytes.append(QByteArray(n - bytes.size(), f->fDataType == 25 ? ' ' : '\0'));
    WriteBufferToStream(stream, bytes.constData(), n);
    return complete;
}

// src is the field as the exporting side knew it and decides how many bytes are read; dest decides
// how the value is stored. A null src means that both are the same.
void ExImReadFieldValue(TField* dest, const TField* src, TRecord* rec, QIODevice& stream)
{
    const TField* from = src ? src : dest;
    const int n = ExImWrittenSize(from);
    // Equal type and size allow a plain copy. Wide types are kept out because their package form
    // is half as long as the field.
    if ((from == dest || (dest->fDataType == from->fDataType && dest->fSize == from->fSize)) && !IsWide(dest->fDataType)) {
        ReadBufferFromStream(stream, dest->FieldPtr(rec), n);
        return;
    }
    QByteArray bytes(n, '\0');
    ReadBufferFromStream(stream, bytes.data(), n);
    QString text;
    if (IsWide(from->fDataType)) {
        text = AnsiToStr(bytes);
        // A type 26 text ends at its first zero, so the fill bytes of the writer do not become
        // part of the value.
        if (from->fDataType == 26)
            text = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    } else {
        std::unique_ptr<TValue> v = ValueClassOfDataType(from->fDataType, from->fSize)->CreateAsCopy(bytes.constData(), n);
        text = v->GetAsString();
    }
    if (from != dest && dest->fDataType == from->fDataType && dest->fSize == from->fSize) {
        std::memcpy(dest->FieldPtr(rec), bytes.constData(), size_t(n));
        return;
    }
    // Differing types or lengths are converted by way of the text form.
    std::unique_ptr<TValue> d(dest->CreateValue(rec));
    d->SetAsString(text);
}

// Makes rec refer to primary by copying the primary key parts into the foreign key fields, paired
// by position up to the shorter index. The IDs therefore come from the record found here, not from
// the package.
void ExImSetRelation(TRecord* rec, TRelate* rel, TRecord* primary)
{
    TIndex* di = rel->fDIndex;
    TIndex* pi = rel->fPIndex;
    for (int i = 0; i < di->GetSegmentCount() && i < pi->GetSegmentCount(); ++i) {
        TField* l = di->GetSegment(i)->fField;
        TField* r = pi->GetSegment(i)->fField;
        // Same type and size can be copied byte by byte; otherwise the value classes convert.
        if (l->fDataType == r->fDataType && l->fSize == r->fSize) {
            std::memcpy(l->FieldPtr(rec), r->FieldPtr(primary), size_t(l->fSize));
        } else {
            std::unique_ptr<TValue> src(r->CreateValue(primary));
            std::unique_ptr<TValue> dst(l->CreateValue(rec));
            dst->Assign(src.get());
        }
    }
    for (int d = 0; d < rel->GetDenCount(); ++d) {
        TField* l = rel->GetDenLeftField(d);
        TField* r = rel->GetDenRightField(d);
        // Fields of unequal size are left untouched.
        if (l->fSize == r->fSize)
            std::memcpy(l->FieldPtr(rec), r->FieldPtr(primary), size_t(l->fSize));
    }
}

namespace ExImIntern {

// A row of the enumeration table of one dictionary. The catalogue's enumeration class is bound
// to a table only while a catalogue is read; this one carries the table it belongs to.
class TExImEnum : public TDDEnum {
    QK_OBJECT(TExImEnum, TDDEnum, TRecordClassInfo)
public:
    // Answers with the table the record was made for, and falls back to the catalogue's binding
    // when none was given.
    PTableInfo GetTableInfo() override { return fInfo ? fInfo : TDDEnum::GetTableInfo(); }
    TTableInfo* fInfo = nullptr;
};

QK_DEFINE_CLASS(TExImEnum, "ExImDescr")

struct TEnumInfo {
    TDictionary* dict = nullptr;
    TTableInfo info;
};

// Keeps one entry per table, and later calls return the same address. Records hold on to that
// address, so entries are not removed.
TTableInfo* EnumInfoFor(TTable* table, TDictionary* dict)
{
    static std::map<TTable*, std::unique_ptr<TEnumInfo>> infos;
    std::unique_ptr<TEnumInfo>& e = infos[table];
    if (!e)
        e = std::make_unique<TEnumInfo>();
    // Filled in again on each call, so that an entry kept from earlier does not hold an outdated
    // dictionary or name.
    e->dict = dict;
    e->info.name = table->fName;
    std::memcpy(e->info.ownerName, TblInfoDDEnum.ownerName, sizeof e->info.ownerName);
    // The info holds the address of the entry's dict pointer, so the entry must not move in
    // memory.
    e->info.db = &e->dict;
    e->info.info = table;
    return &e->info;
}

} // namespace ExImIntern

namespace {

// The open dictionary a table belongs to; remembered, and checked against the open ones.
TDictionary* DictionaryOf(TTable* table)
{
    static QHash<TTable*, TDictionary*> bekannt;
    if (TDictionary* d = bekannt.value(table))
        if (Dictionaries()->Contains(d) && d->GetTableByUpcaseName(table->fName) == table)
            return d;
    for (TDictionary* d : Dictionaries()->fList)
        for (const auto& t : d->fTables)
            if (t.get() == table) {
                bekannt.insert(table, d);
                return d;
            }
    return nullptr;
}

} // namespace

// The caller owns the record. It is bound to the open dictionary that holds the table; if none
// does, it stays as its class creates it. A table without a record class fails the assertion.
TRecord* ExImNewRecord(TTable* table)
{
    const TRecordClassInfo* cls = TBaseMgr::RecordClassFor(table);
    Assert(cls, QStringLiteral("ExImNewRecord: keine Satzklasse für ") + (table ? table->fName : QString()));
    TDictionary* d = DictionaryOf(table);
    if (!d)
        return cls->Create();
    if (cls->InheritsFrom(TDDEnum::StaticClass())) {
        auto* e = new ExImIntern::TExImEnum;
        // Set before SetDictionary and Init, so that GetTableInfo already names this table when
        // they run.
        e->fInfo = ExImIntern::EnumInfoFor(table, d);
        e->SetDictionary(d);
        e->Init();
        return e;
    }
    TRecord* rec = cls->Create();
    if (rec->GetDictionary() != d)
        rec->SetDictionary(d);
    return rec;
}

// Adds the statuses to those the position block tolerates, but touches the filter only if one is
// missing. With 4 tolerated and {4, 9} asked for, 9 is missing and the whole list is added; a
// second call changes nothing.
void ExImDulde(TMkPB* pb, std::initializer_list<int16_t> stati)
{
    const TStatusSet* set = pb->StatusFilter();
    for (int16_t st : stati)
        if (!set || !set->IsIn(st)) {
            pb->InclStatusFilter(stati);
            return;
        }
}

// Shows the record at most every 500 milliseconds. The timer is shared by all callers, so a run
// over many short records does not spend its time on the display.
void ExImZeige(TRecord* rec)
{
    static QElapsedTimer zuletzt;
    if (zuletzt.isValid() && zuletzt.elapsed() < 500)
        return;
    zuletzt.start();
    WaitIndicator().Info(-1, rec->IdText());
}

namespace {

// Both records belong to the same table here, so the same fields are copied across;
// ExImSetRelation in contrast reads from the primary record.
void CopyRelation(TRecord* to, TRecord* from, TRelate* rel)
{
    for (int i = 0; i < rel->fDIndex->GetSegmentCount(); ++i) {
        TField* f = rel->fDIndex->GetSegment(i)->fField;
        std::memcpy(f->FieldPtr(to), f->FieldPtr(from), size_t(f->fSize));
    }
    for (int d = 0; d < rel->GetDenCount(); ++d) {
        TField* f = rel->GetDenLeftField(d);
        std::memcpy(f->FieldPtr(to), f->FieldPtr(from), size_t(f->fSize));
    }
}

// The look-up key of a primary record as the relation block carries it: the length byte of the
// full key, then each segment as a record block writes that field.
int WrittenKeyLen(const TIndex* index)
{
    int n = 0;
    for (int i = 0; i < index->GetSegmentCount(); ++i)
        n += ExImWrittenSize(index->GetSegment(i)->fField);
    return n;
}

// Writes a zero length byte and as many zeros as the key would fill: 25 bytes for a written key of
// 24. The reader can thus step over it without further information.
void WriteEmptyKey(const TIndex* index, QIODevice& stream)
{
    const QByteArray zeros(WrittenKeyLen(index) + 1, '\0');
    WriteBufferToStream(stream, zeros.constData(), zeros.size());
}

void WriteForeignKey(TRecord* rec, TIndex* dIndex, QIODevice& stream)
{
    // The key is written at the full length of the index, with zeros behind a shorter one, so the
    // block size depends on the index and not on the record.
    TKeyBuffer kb;
    rec->ExtractToKeyBuffer(dIndex->fNo, kb);
    const int kd = ExImKeyLen(dIndex);
    WriteByteToStream(uint8_t(kd), stream);
    QByteArray bytes(kd, '\0');
    std::memcpy(bytes.data(), kb.key, size_t(std::min<int>(kd, kb.len)));
    WriteBufferToStream(stream, bytes.constData(), kd);
}

TKeyBuffer ReadForeignKey(TIndex* dIndex, QIODevice& stream)
{
    const int kd = ExImKeyLen(dIndex);
    TKeyBuffer kb {};
    const uint8_t len = ReadByteFromStream(stream);
    QByteArray bytes(kd, '\0');
    ReadBufferFromStream(stream, bytes.data(), kd);
    std::memcpy(kb.key, bytes.constData(), size_t(kd));
    // The length from the stream is cut to the index length, so the key never claims more bytes
    // than were read.
    kb.len = std::min<uint8_t>(len, uint8_t(kd));
    return kb;
}

// Reads a look-up key in the writer's form into the segment fields of prim; false for the
// empty key.
bool ReadLookUpKey(TRecord* prim, TIndex* index, QIODevice& stream)
{
    // The length byte serves only to tell an empty key from a filled one. The segments are read by
    // their own written sizes, which for wide fields are smaller than the length suggests.
    const uint8_t len = ReadByteFromStream(stream);
    if (len == 0) {
        const int n = WrittenKeyLen(index);
        QByteArray skip(n, '\0');
        ReadBufferFromStream(stream, skip.data(), n);
        return false;
    }
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        TField* f = index->GetSegment(i)->fField;
        // Without a record the bytes are still consumed, so the stream stays in step.
        if (prim)
            ExImReadFieldValue(f, nullptr, prim, stream);
        else {
            QByteArray skip(ExImWrittenSize(f), '\0');
            ReadBufferFromStream(stream, skip.data(), skip.size());
        }
    }
    return true;
}

// Reads one relation block. nested: a look-up translation relation of a primary record, whose
// failures make the reference unresolvable but are neither reported nor queued.
bool ReadSingleRel(TBaseMgr* mgr, TRecord* rec, TRelate* rel, TRelate* sourceRel, QIODevice& stream,
                   const TReadPeerEvent& readPeer, bool nested, std::vector<QByteArray>* nestedKeys, TTable* aktuellePT = nullptr)
{
    // The foreign key was written with the exporting side's index, so that index fixes the number
    // of bytes wherever it is known.
    TRelate* shape = sourceRel ? sourceRel : rel;
    const TKeyBuffer fk = ReadForeignKey(shape->fDIndex, stream);
    if (!rel || rel->fId == 0) {
        // Passed over: the relation is not in the current schema.
        // The block has the shape the writer gave it: the look-up key its manager chose and
        // the primary table's own look-up data, which the current table's entries describe.
        TTable* pt = aktuellePT ? aktuellePT : shape->fPTable;
        TIndex* luk = mgr->GetLUIndex(pt);
        if (!luk)
            return false;
        // Only bytes are passed over: no record of the current schema holds these fields.
        if (ReadLookUpKey(nullptr, luk, stream)) {
            // A table without a record class exists only on the exporting side, so no hook or
            // nested relation is registered for it.
            TExImSupportInfo* ps = pt->fRecordClass ? mgr->suppInfos()->Get(pt) : nullptr;
            if (ps && ps->fOnCustomLURead) {
                TBaseMgr::TGeliehen prim(mgr, pt);
                // The hook gets a borrowed record merely to have somewhere to put its data; what
                // counts is that it consumes its bytes.
                ps->fOnCustomLURead(mgr, prim.get(), stream);
            }
            if (ps)
                for (TRelate* t : ps->fLUKTransRels)
                    ReadSingleRel(mgr, nullptr, nullptr, t, stream, readPeer, true, nullptr);
        }
        return false;
    }
    TTable* pt = rel->fPTable;
    TIndex* luk = mgr->GetLUIndex(pt);
    if (!luk)
        return false;
    TBaseMgr::TGeliehen prim(mgr, pt);
    // An empty key means the reference was null when written, which counts as success. At the top
    // level the target's reference is cleared too.
    if (!ReadLookUpKey(prim.get(), luk, stream)) {
        if (!nested)
            mgr->ClearRelation(rec, rel);
        return true;
    }
    TExImSupportInfo* ps = mgr->suppInfos()->Get(pt);
    // The hook reads before the nested relations, just as WriteSingleRel calls its hook before
    // writing them.
    if (ps && ps->fOnCustomLURead)
        ps->fOnCustomLURead(mgr, prim.get(), stream);
    // Collects the look-up keys of the nested relations. They go into the queue with a failed
    // reference, so that a later pass can resolve them again.
    std::vector<QByteArray> transKeys;
    bool transOk = true;
    // The loop goes on after a failure, because the remaining nested blocks still have to be read
    // from the stream.
    if (ps)
        for (TRelate* t : ps->fLUKTransRels)
            if (!ReadSingleRel(mgr, prim.get(), t, nullptr, stream, readPeer, true, &transKeys))
                transOk = false;
    TKeyBuffer lukKB;
    // Taken only now, since the nested relations may have filled fields that belong to this key.
    prim->ExtractToKeyBuffer(luk->fNo, lukKB);
    if (nestedKeys)
        nestedKeys->push_back(KeyBufferBytes(lukKB));
    // readPeer gets a copy, so the key that is queued or reported below stays as it was extracted.
    TKeyBuffer probe = lukKB;
    TMkPB* pb = prim->GetPB();
    ExImDulde(pb, {4, 9});
    // If a nested reference failed, the key is incomplete and no search is made with it.
    const bool found = transOk && readPeer(prim.get(), luk->fNo, probe, fk);
    if (found) {
        ExImSetRelation(rec, rel, prim.get());
        return true;
    }
    // The outer call sees the failure through transOk and queues or reports its own reference
    // instead.
    if (nested)
        return false;
    // Cleared first, so the record never keeps a foreign key value of the exporting database. A
    // reference within the same table is then queued, as its target may follow later in the data.
    // One to another table is an error if mandatory, otherwise it is queued as well.
    mgr->ClearRelation(rec, rel);
    if (pt == rec->GetTable()) {
        mgr->QueuePass(true, rel, luk, lukKB, transOk ? std::vector<QByteArray>() : transKeys, transOk ? nullptr : ps);
    } else if (ExImIsMandatory(rel->fRelKind)) {
        mgr->HandleError(std::make_unique<TRelError>(rec, rel, luk, lukKB), true, false);
    } else {
        mgr->QueuePass(false, rel, luk, lukKB, transOk ? std::vector<QByteArray>() : transKeys, transOk ? nullptr : ps);
    }
    return false;
}

// Writes one relation block of rec (see the package format).
void WriteSingleRel(TBaseMgr* mgr, TRecord* rec, TRelate* rel, QIODevice& stream, const TWritePeerEvent& writePeer)
{
    // The foreign key goes out in every case, even for a null reference, because ReadSingleRel
    // reads it before it knows anything else.
    WriteForeignKey(rec, rel->fDIndex, stream);
    TTable* pt = rel->fPTable;
    TIndex* luk = mgr->GetLUIndex(pt);
    if (!luk)
        return;
    if (mgr->RelIsNull(rec, rel)) {
        WriteEmptyKey(luk, stream);
        return;
    }
    TKeyBuffer fk;
    rec->ExtractToKeyBuffer(rel->fDIndex->fNo, fk);
    // Inside the export's snapshot a primary record's block is the same for each reference to it.
    const bool merken = mgr->fImLauf && !writePeer && mgr->fSatellites.empty();
    // Blocks are not remembered when writePeer has to be told of each primary record, or while
    // satellites may supply one that differs from the stored record.
    QByteArray schluessel;
    if (merken) {
        // the table's address and the key's number as bytes, then the key: unique for the run
        const QByteArray key = KeyBufferBytes(fk);
        schluessel.reserve(qsizetype(sizeof pt + 1) + key.size());
        schluessel.append(reinterpret_cast<const char*>(&pt), sizeof pt).append(char(uint8_t(rel->fPIndex->fNo))).append(key);
        const auto it = mgr->fLUKBloecke.constFind(schluessel);
        if (it != mgr->fLUKBloecke.constEnd()) {
            WriteBufferToStream(stream, it->constData(), it->size());
            return;
        }
    }
    // A satellite held by the manager takes precedence over the stored record.
    TRecord* prim = mgr->LookUpSatellite(pt->fRecordClass, rel->fPIndex->fNo, fk);
    // Declared outside the branch because prim may point into it until the end of the method.
    std::optional<TBaseMgr::TGeliehen> owned;
    if (!prim) {
        owned.emplace(mgr, pt);
        TMkPB* pb = (*owned)->GetPB();
        // Status 4 is tolerated so that a missing primary record arrives as a null prim and is
        // handled below.
        ExImDulde(pb, {4});
        pb->SetKeyNo(int8_t(rel->fPIndex->fNo));
        pb->keyBuffer() = fk;
        pb->Curr();
        if (pb->status() == 0)
            prim = owned->get();
    }
    // A dangling reference is reported unless its kind is rkUnsafe. An empty key is written in
    // both cases, so the block keeps its form.
    if (!prim) {
        if (rel->fRelKind != rkUnsafe)
            mgr->HandleError(std::make_unique<TRelError>(rec, rel, nullptr, TKeyBuffer {}), false, true);
        WriteEmptyKey(luk, stream);
        return;
    }
    if (writePeer)
        writePeer(prim, rel->fPIndex->fNo, fk);
    // Built in memory first, nested relations included, so the finished block can be both written
    // and remembered as a whole.
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    WriteByteToStream(uint8_t(ExImKeyLen(luk)), block);
    // In the loop the write stands to the left of "&&", so a field is written even after an
    // earlier one has lost characters.
    bool complete = true;
    for (int i = 0; i < luk->GetSegmentCount(); ++i)
        complete = ExImWriteFieldValue(luk->GetSegment(i)->fField, prim, block) && complete;
    if (!complete)
        mgr->HandleError(std::make_unique<TExImTextError>(
                             QStringLiteral("(Warnung) Zeichen gehen verloren\r\n%1").arg(prim->IdText())),
                         true, false);
    // A block with hook data is not remembered, so the hook is called anew for each reference.
    bool eigeneDaten = false;
    if (TExImSupportInfo* ps = mgr->suppInfos()->Get(pt)) {
        if (ps->fOnCustomLUWrite) {
            ps->fOnCustomLUWrite(mgr, prim, block);
            eigeneDaten = true;
        }
        for (TRelate* t : ps->fLUKTransRels)
            WriteSingleRel(mgr, prim, t, block, writePeer);
    }
    WriteBufferToStream(stream, block.data().constData(), block.data().size());
    if (merken && !eigeneDaten)
        mgr->fLUKBloecke.insert(schluessel, block.data());
}

} // namespace

// ---------------------------------------------------------------- descriptor

TExImDescr::~TExImDescr() = default;

// Empties the lists whose pointers lead into the schema. fMixFields is not among them; Prepare and
// ReadMeta clear it themselves.
void TExImDescr::ClearLists()
{
    fFields.clear();
    fSourceFields.clear();
    fRelations.clear();
    fSourceRelations.clear();
}

void TExImDescr::SetDictionary(TDictionary* d)
{
    fDictionary = d;
    // Looks for the table of the same name in the new dictionary; without a match the descriptor
    // has no table. The lists held pointers into the old one and are emptied.
    fTable = d && fTable ? d->GetTableByUpcaseName(fTable->fName.toUpper()) : nullptr;
    ClearLists();
}

void TExImDescr::SetTable(TTable* t)
{
    fTable = t;
    fRecordClass = t ? t->fRecordClass : nullptr;
    ClearLists();
}

void TExImDescr::SetRecordClass(const TRecordClassInfo* rc)
{
    fRecordClass = rc;
    fTable = rc ? rc->GetTable() : nullptr;
    // An explicitly chosen dictionary stays; the default of the class fills in only when none is
    // set.
    if (rc && !fDictionary)
        fDictionary = rc->GetDefaultDictionary();
    ClearLists();
}

QString TExImDescr::DictName() const { return fDictionary ? fDictionary->fName : QString(); }

QString TExImDescr::RecClassName() const { return fRecordClass ? fRecordClass->ClassName() : QString(); }

void TExImDescr::SetDictName(const QString& name)
{
    // Setting the same name again changes nothing, whereas a new name drops the table and class.
    // The class name must therefore be set afterwards.
    if (name == DictName())
        return;
    fDictionary = Dictionaries()->GetDictByName(name);
    SetTable(nullptr);
}

void TExImDescr::SetRecClassName(const QString& name)
{
    Assert(fDictionary != nullptr, QStringLiteral("TExImDescr.SetRecClassName ohne Dictionary"));
    SetRecordClass(fDictionary->GetRecordsByName(name));
}

// Support information decides first and its index is final. Otherwise the table's own look-up key
// is proposed and the manager's event may replace it, even when nothing was found.
void TExImDescr::EvalLUIndex()
{
    fSuppInfo = fMgr->suppInfos()->Get(fTable);
    fLUKIndex = fSuppInfo ? fSuppInfo->GetLUIndex() : nullptr;
    if (fLUKIndex)
        return;
    fLUKIndex = fTable->FindLUK();
    if (fMgr->fOnEvalLUIndex)
        fMgr->fOnEvalLUIndex(fMgr, fTable, fLUKIndex);
}

// Takes relations in which this table holds the foreign key. Those of kind rkUnsafe count only if
// they point to index 0 of the primary table.
bool TExImDescr::Considered(TRelate* rel) const
{
    return rel->fDTable == fTable && (rel->fRelKind != rkUnsafe || rel->fPIndex->fNo == 0);
}

// Foreign key fields are carried by the relation block, not as plain values, since their IDs mean
// nothing in another database. The event can keep a field among the written ones, but it leaves
// fMixFields regardless.
void TExImDescr::RemoveRelationFields(TRelate* rel, bool fromFields)
{
    std::vector<TField*> fs;
    for (int i = 0; i < rel->fDIndex->GetSegmentCount(); ++i)
        fs.push_back(rel->fDIndex->GetSegment(i)->fField);
    for (int d = 0; d < rel->GetDenCount(); ++d)
        fs.push_back(rel->GetDenLeftField(d));
    for (TField* f : fs) {
        if (fromFields) {
            bool remove = true;
            if (fMgr->fOnFieldRemove)
                fMgr->fOnFieldRemove(fMgr, fTable, f, rel, remove);
            if (remove)
                RemoveFrom(fFields, f);
        }
        RemoveFrom(fMixFields, f);
    }
}

// Splits the table's fields into those written as values, those carried by relations, and
// fMixFields, which stay at home. Fields with a negative id take no part. It must run before
// WriteMeta and WriteRec.
void TExImDescr::Prepare()
{
    ClearLists();
    fMixFields.clear();
    EvalLUIndex();
    for (TField* f : fTable->fFields) {
        if (f->fId < 0)
            continue;
        if (f->fDataType == 15 || (fSuppInfo && Contains(fSuppInfo->fExclFields, f)))
            fMixFields.push_back(f);
        else
            fFields.push_back(f);
    }
    for (TRelate* rel : fTable->fRelations) {
        if (!Considered(rel))
            continue;
        if (!(fSuppInfo && Contains(fSuppInfo->fExclRels, rel)))
            fRelations.push_back(rel);
        // Done for excluded relations too, so that their foreign key fields are not written as
        // plain numbers.
        RemoveRelationFields(rel, true);
    }
}

// The order here is fixed by ReadMeta. An index number of -1 stands for no look-up index, and the
// property names follow only from version 7 on.
void TExImDescr::WriteMeta(QIODevice& stream, int version)
{
    WriteStringToStreamLen(DictName(), stream);
    WriteSmallintToStream(fTable->fId, stream);
    WriteSmallintToStream(fLUKIndex ? fLUKIndex->fNo : int16_t(-1), stream);
    WriteLongintToStream(int32_t(fFields.size()), stream);
    for (TField* f : fFields)
        WriteSmallintToStream(f->fId, stream);
    WriteLongintToStream(int32_t(fRelations.size()), stream);
    for (TRelate* r : fRelations)
        WriteSmallintToStream(r->fId, stream);
    if (version >= 7) {
        const QStringList props = fSuppInfo ? fSuppInfo->fInclProps : QStringList();
        WriteLongintToStream(int32_t(props.size()), stream);
        for (const QString& p : props)
            WriteStringToStreamLen(p, stream);
    }
}

// Rebuilds the descriptor from the package and translates its ids to the current schema. It reads
// to the end even for a table that is unknown here, so that SkipRec can later pass over the
// records.
void TExImDescr::ReadMeta(QIODevice& stream, TMetaTransList& ml, int version)
{
    ClearLists();
    fMixFields.clear();
    fInclProps.clear();
    const QString dictName = ReadStringFromStreamLen(stream);
    fDictionary = Dictionaries()->GetDictByName(dictName);
    TMetaTranslator* trans = ml.GetMetaTransByDict(fDictionary);
    // Has no source schema, so ids are taken as those of the current dictionary.
    TMetaTranslator fallback(fDictionary);
    if (!trans)
        trans = &fallback;
    fOldTableId = ReadSmallintFromStream(stream);
    fTable = trans->TransTableID(fOldTableId);
    fRecordClass = TBaseMgr::RecordClassFor(fTable);
    // A table that no record class serves is treated like an unknown one.
    if (fTable && !fRecordClass)
        fTable = nullptr;
    const int16_t lukNo = ReadSmallintFromStream(stream);
    fLUKIndex = nullptr;
    if (lukNo >= 0 && fTable)
        fLUKIndex = fTable->GetIndexByNo(lukNo);
    // Starts with all fields and strikes out those the package delivers. The rest are the ones for
    // which CheckFieldsAndMix keeps the existing value.
    if (fTable)
        for (TField* f : fTable->fFields)
            if (f->fId >= 0)
                fMixFields.push_back(f);
    const int32_t fieldCount = ReadLongintFromStream(stream);
    // Ids are 16-bit numbers, so a count outside 0 to 32767 cannot be right and is refused before
    // the loop reads on.
    if (fieldCount < 0 || fieldCount > 32767)
        throw EReadError(QStringLiteral("Paket beschädigt: %1 Felder").arg(fieldCount));
    for (int32_t i = 0; i < fieldCount; ++i) {
        TField* source = nullptr;
        TField* f = trans->TransFieldID(ReadSmallintFromStream(stream), source);
        if (!f)
            throw EReadError(QStringLiteral("Paket beschädigt: unbekanntes Feld"));
        fFields.push_back(f);
        // Both lists grow together, so an index means the same field in each; the source entry is
        // null when nothing was translated.
        fSourceFields.push_back(source);
        RemoveFrom(fMixFields, f);
    }
    const int32_t relCount = ReadLongintFromStream(stream);
    if (relCount < 0 || relCount > 32767)
        throw EReadError(QStringLiteral("Paket beschädigt: %1 Beziehungen").arg(relCount));
    for (int32_t i = 0; i < relCount; ++i) {
        TRelate* source = nullptr;
        TRelate* r = trans->TransRelID(ReadSmallintFromStream(stream), source);
        if (!r && !source)
            throw EReadError(QStringLiteral("Paket beschädigt: unbekannte Beziehung"));
        fRelations.push_back(r);
        fSourceRelations.push_back(source);
        // Made-up relations with id 0 are left out, because they set no field of the current
        // table. The package's own field list stays as read.
        if (r && r->fId != 0 && fTable && r->fDTable == fTable)
            RemoveRelationFields(r, false);
    }
    if (fTable) {
        TIndex* fromPackage = fLUKIndex;
        fSuppInfo = fMgr->suppInfos()->Get(fTable);
        // The local support information outranks the index named in the package, which is used
        // only when the table has none.
        if (fSuppInfo) {
            fLUKIndex = fSuppInfo->GetLUIndex();
            if (!fLUKIndex)
                fLUKIndex = fTable->FindLUK();
        } else {
            fLUKIndex = fromPackage ? fromPackage : fTable->FindLUK();
            if (fMgr->fOnEvalLUIndex)
                fMgr->fOnEvalLUIndex(fMgr, fTable, fLUKIndex);
        }
    }
    if (version >= 7) {
        const int32_t n = ReadLongintFromStream(stream);
        if (n < 0 || n > 32767)
            throw EReadError(QStringLiteral("Paket beschädigt: %1 Eigenschaften").arg(n));
        for (int32_t i = 0; i < n; ++i)
            fInclProps.append(ReadStringFromStreamLen(stream));
    }
}

void TExImDescr::WriteFields(TRecord* rec, QIODevice& stream)
{
    bool complete = true;
    for (TField* f : fFields)
        complete = ExImWriteFieldValue(f, rec, stream) && complete;
    // A loss of characters is reported once per record, however many fields it affects.
    if (!complete)
        fMgr->HandleError(std::make_unique<TExImTextError>(
                              QStringLiteral("(Warnung) Zeichen gehen verloren\r\n%1").arg(rec->IdText())),
                          true, false);
}

void TExImDescr::WriteProps(TRecord* rec, QIODevice& stream)
{
    if (!fSuppInfo)
        return;
    for (const QString& p : fSuppInfo->fInclProps) {
        std::unique_ptr<TValue> v = rec->CreateValueOfProp(p);
        // A property without a value is written as an empty text, so the number of texts matches
        // the names in the meta data.
        WriteStringToStreamLen(v ? v->GetAsString() : QString(), stream);
    }
}

void TExImDescr::WriteRels(TRecord* rec, QIODevice& stream, const TWritePeerEvent& writePeer)
{
    for (TRelate* r : fRelations)
        WriteSingleRel(fMgr, rec, r, stream, writePeer);
}

// Fields, properties, relations and hook data follow one another without separators; whoever reads
// must keep to this order and to the same version limit of 7.
void TExImDescr::WriteRec(TRecord* rec, QIODevice& stream, const TWritePeerEvent& writePeer)
{
    WriteFields(rec, stream);
    if (fMgr->fBaseVersion >= 7)
        WriteProps(rec, stream);
    WriteRels(rec, stream, writePeer);
    if (fSuppInfo && fSuppInfo->fOnCustomLUWrite)
        fSuppInfo->fOnCustomLUWrite(fMgr, rec, stream);
}

void TExImDescr::ReadFields(TRecord* rec, QIODevice& stream)
{
    for (size_t i = 0; i < fFields.size(); ++i) {
        TField* f = fFields[i];
        TField* src = i < fSourceFields.size() ? fSourceFields[i] : nullptr;
        // The translator returned the exporting side's own field, so the current table has none of
        // that name. Its bytes are passed over, as there is no place to store them.
        if (src && f == src) {
            QByteArray skip(ExImWrittenSize(src), '\0');
            ReadBufferFromStream(stream, skip.data(), skip.size());
            continue;
        }
        ExImReadFieldValue(f, src, rec, stream);
    }
}

void TExImDescr::ReadProps(TRecord* rec, QIODevice& stream)
{
    for (const QString& p : fInclProps) {
        // Read before the property is looked up, so that an unknown one does not leave its text in
        // the stream.
        const QString text = ReadStringFromStreamLen(stream);
        if (std::unique_ptr<TValue> v = rec->CreateValueOfProp(p)) {
            v->SetAsString(text);
            rec->SaveValueOfProp(p, v.get());
        }
    }
}

void TExImDescr::ReadRels(TRecord* rec, QIODevice& stream, const TReadPeerEvent& readPeer)
{
    // The result can be ignored here: at the top level a failed reference has already been queued
    // or reported.
    for (size_t i = 0; i < fRelations.size(); ++i)
        ReadSingleRel(fMgr, rec, fRelations[i], i < fSourceRelations.size() ? fSourceRelations[i] : nullptr, stream,
                      readPeer, false, nullptr);
    if (fSuppInfo && fSuppInfo->fOnCustomLURead)
        fSuppInfo->fOnCustomLURead(fMgr, rec, stream);
}

// Passes over one record without storing anything. Sizes come from the exporting side's fields
// where they are known, since those were the ones written.
void TExImDescr::SkipRec(QIODevice& stream)
{
    for (size_t i = 0; i < fFields.size(); ++i) {
        const TField* src = i < fSourceFields.size() && fSourceFields[i] ? fSourceFields[i] : fFields[i];
        QByteArray skip(ExImWrittenSize(src), '\0');
        ReadBufferFromStream(stream, skip.data(), skip.size());
    }
    for (int i = 0; i < fInclProps.size(); ++i)
        ReadStringFromStreamLen(stream);
    for (size_t i = 0; i < fRelations.size(); ++i) {
        TRelate* shape = i < fSourceRelations.size() && fSourceRelations[i] ? fSourceRelations[i] : fRelations[i];
        // A null relation sends the call down the branch that only consumes bytes and returns
        // before the empty readPeer could be used. The current primary table is handed over if
        // there is one, as its look-up index describes the block.
        ReadSingleRel(fMgr, nullptr, nullptr, shape, stream, {}, true, nullptr, fRelations[i] && fRelations[i]->fId != 0 ? fRelations[i]->fPTable : nullptr);
    }
}

namespace {

// A field's value as a message shows it: an enumeration by its text, else in its string form.
QString WertText(TField* f, TValue* v)
{
    // Only a value that converts to a whole number can be an enumeration entry; any other goes
    // straight to its string form.
    bool zahl = false;
    const int64_t n = v->GetAsVariant().toLongLong(&zahl);
    if (zahl) {
        try {
            if (f->GetIsEnumID())
                return f->GetEnumTextByID(int32_t(n));
            if (f->GetEnumAttrib()) {
                // These enumerations count from 0, so the value 1 shows the second text. A value
                // outside the list falls through to its string form.
                QStringList texte;
                f->GetEnumTexts(&texte);
                if (n >= 0 && n < texte.size())
                    return texte[int(n)];
            }
        } catch (const EListError&) {
            // a value the enumeration does not know is shown as it is
        }
    }
    return v->GetAsString();
}

} // namespace

// Prepares newRec, as read from the package, to replace the existing oldRec. It applies the check
// modes and then brings over whatever the package did not deliver. False means that the record
// must not be updated.
bool TExImDescr::CheckFieldsAndMix(TRecord* oldRec, TRecord* newRec)
{
    bool result = true;
    if (fSuppInfo) {
        for (size_t i = 0; i < fSuppInfo->fCheckFields.size(); ++i) {
            TField* f = fSuppInfo->fCheckFields[i];
            const TExImCheckMode mode = fSuppInfo->fCheckModes[i];
            std::unique_ptr<TValue> ov(f->CreateValue(oldRec));
            std::unique_ptr<TValue> nv(f->CreateValue(newRec));
            if (ov->Compare(nv.get()) == coEqual)
                continue;
            // Example with 19 stored and 7 in the package: moEqualStop reports and blocks,
            // moEqualLog notes it and lets the 7 stand, moNewLog warns and keeps the 19.
            if (mode == moEqualStop || mode == moEqualLog || mode == moNewLog) {
                TKeyBuffer kb;
                if (fLUKIndex)
                    oldRec->ExtractToKeyBuffer(fLUKIndex->fNo, kb);
                QStringList lines {QStringLiteral("Ungleiche Datenfelder"),
                                   fTable->fName + QStringLiteral(": ")
                                       + (fLUKIndex ? oldRec->FriendlyKey(kb, fLUKIndex->fNo) : QString()),
                                   QStringLiteral("Ziel: ") + oldRec->IdText(), QStringLiteral("Quelle: ") + newRec->IdText(),
                                   QStringLiteral("Datenfeld: ") + f->fName, QStringLiteral("Inhalt bisher: ") + WertText(f, ov.get()),
                                   QStringLiteral("Inhalt neu: ") + WertText(f, nv.get())};
                QString text = lines.join(QStringLiteral("\r\n"));
                if (mode == moEqualLog)
                    text.prepend(QStringLiteral("(Hinweis) "));
                else if (mode == moNewLog)
                    text.prepend(QStringLiteral("(Warnung) "));
                // A differing field that must be equal blocks the update whatever later fields say.
                result = result && mode != moEqualStop;
                fMgr->HandleError(std::make_unique<TExImTextError>(text), mode != moEqualStop, false);
            }
            // These modes let the package value apply to new records only, so the stored value is
            // put back into newRec.
            if (mode == moNewOnly || mode == moNewLog || mode == moIgnore)
                std::memcpy(f->FieldPtr(newRec), f->FieldPtr(oldRec), size_t(f->fSize));
        }
    }
    // Checked after the loop, so all differing fields are reported before the update is refused.
    if (!result)
        return false;
    // The package's value wins for a field that is also in the written list; the others keep what
    // the database holds.
    for (TField* f : fMixFields)
        if (!Contains(fFields, f))
            std::memcpy(f->FieldPtr(newRec), f->FieldPtr(oldRec), size_t(f->fSize));
    for (TRelate* rel : fTable->fRelations) {
        if (!Considered(rel))
            continue;
        // A relation missing from the package says nothing about the reference, so the existing
        // one is kept.
        if (!Contains(fRelations, rel)) {
            CopyRelation(newRec, oldRec, rel);
        } else if (fSuppInfo && Contains(fSuppInfo->fRecessiveRels, rel) && !oldRec->RelIsNull(rel)) {
            CopyRelation(newRec, oldRec, rel);
        }
    }
    return true;
}

// A table without support information lets every record pass.
bool TExImDescr::DoFilter(TRecord* rec) { return fSuppInfo ? fSuppInfo->DoFilter(rec) : true; }

// Tells whether DoFilter could reject anything at all.
bool TExImDescr::Filters() const { return fSuppInfo && (fSuppInfo->fOnFilter || fSuppInfo->fFilter); }
