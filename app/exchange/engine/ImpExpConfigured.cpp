/*
 * Moves records between database tables and data lines, field by field, as the table configuration
 * found under the data name says. On import, CreateRecord fills the index fields and searches;
 * then it fills the record again from the line and inserts or updates it, or removes the one
 * found. On export, ReadRecord walks the same field list and builds the line, with nested
 * import/exporters for referenced and dependent records. The line carries no field names, so both
 * directions must agree on which fields take part and how many values a reference takes.
 * CurrFieldConfig names the field being worked on; nested import/exporters read it through their
 * master.
 */
#include "app/exchange/engine/ImpExpConfigured.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The property look-ups by name of the export run that holds a TPropCacheScope; none outside one.
struct TLaufPropCache {
    // Counts the nested scopes, not the look-ups: above 0, PropOf stores and lends descriptions;
    // at 0 nothing is kept.
    int depth = 0;
    std::map<std::pair<const TClassInfo*, QString>, std::unique_ptr<TCPropInfo>> props;
};
TLaufPropCache& LaufPropCache()
{
    // One cache per thread, so no lock is needed. A scope opened on one thread does not switch
    // caching on for another.
    thread_local TLaufPropCache c;
    return c;
}

// A property description of the run's cache or one owned here.
class TPropHandle {
public:
    TPropHandle() = default;
    // fProp is read from fOwn, not from the moved-from parameter. This works because fOwn is
    // declared first and so initialised first; the two members must keep that order.
    explicit TPropHandle(std::unique_ptr<TCPropInfo> own) : fOwn(std::move(own)), fProp(fOwn.get()) { }
    // The handle does not keep a borrowed description alive: the description goes when the
    // thread's outermost TPropCacheScope ends, so such a handle must not outlive that scope.
    explicit TPropHandle(const TCPropInfo* borrowed) : fProp(borrowed) { }
    const TCPropInfo* operator->() const { return fProp; }
    explicit operator bool() const { return fProp != nullptr; }

private:
    std::unique_ptr<TCPropInfo> fOwn;
    const TCPropInfo* fProp = nullptr;
};

// Outside a scope the description is created anew and owned by the returned handle; inside one it
// is created once per class and name and only lent. Callers need not know which, but must test the
// handle, as an empty name or an unknown property gives an empty one.
TPropHandle PropOf(TRecord* rec, const QString& name)
{
    if (name.isEmpty())
        return {};
    TLaufPropCache& c = LaufPropCache();
    if (c.depth == 0)
        return TPropHandle(TCTypeInfo(rec->ClassType()).CreatePropInfo(name));
    // The entry is made before the look-up, so a null result stays in the map as well, and a
    // property the class lacks is searched for once per run.
    auto [it, neu] = c.props.try_emplace({rec->ClassType(), name});
    if (neu)
        it->second = TCTypeInfo(rec->ClassType()).CreatePropInfo(name);
    return TPropHandle(it->second.get());
}

// The reference of rec's table of that name (the name on the referencing side).
TRelate* VerweisNamens(TRecord* rec, const QString& name)
{
    TTable* t = rec->GetTable();
    // A relation counts only where this table is its fDTable, so a relation that merely points to
    // this table is passed over even if its name matches. A record without a table skips the loop
    // and gets nullptr.
    for (int i = 0; t && i < t->GetRelationCount(); ++i)
        if (TRelate* r = t->GetRelation(i); r->fDTable == t && r->fName.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// The text a field of an export reads, none when the record has no such property. A dotted name
// follows the record's relations, or on a table layout the schema's references, to the record
// it names (the open item a movement names, that item's account); without one the text is empty.
// A text that starts with a NUL character is empty.
QString WithoutNul(QString t)
{
    if (!t.isEmpty() && t.front() == QChar(0))
        t.clear();
    return t;
}

// Keeps "no value object" apart from "empty text". ReadRecord puts the configured StaticData in
// place of the first only, so a field that is really empty is exported as empty.
std::optional<QString> ValueText(const std::unique_ptr<TValue>& v)
{
    if (!v)
        return std::nullopt;
    return WithoutNul(v->GetAsString());
}

// A dotted name is tried as a property chain first and as a table reference second. For "A.B.C"
// that the chain cannot resolve, the reference A is followed and the function calls itself with
// "B.C" on the record found, which may again use either way.
std::optional<QString> ExportText(TRecord* rec, const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        const TPropHandle p = PropOf(rec, name);
        return ValueText(p ? p->CreateValue(TInstance(rec)) : nullptr);
    }
    TCPropInfoChain chain;
    chain.SetRootClass(rec->ClassType());
    if (chain.SetPropNameSafe(name))
        return ValueText(chain.CreateValue(TInstance(rec)));
    TRelate* rel = VerweisNamens(rec, name.left(dot));
    if (!rel)
        return std::nullopt;
    // A reference that is not set, or whose record cannot be read below, gives an empty text and
    // not nullopt: the name is valid, so the caller's fallback to static data must not apply.
    if (rec->RelIsNull(rel))
        return QString();
    // The referenced record lives only for this call; the text is returned by value, so nothing of
    // it is needed afterwards.
    std::unique_ptr<TRecord> ziel(rec->CreateRelRec(rel));
    if (ziel->GetPB()->status() != 0)
        return QString();
    return ExportText(ziel.get(), name.mid(dot + 1));
}

// The record an object is: by its class chain where that says so, else as the language decides.
TRecord* AlsRecord(TObject* o)
{
    if (o && o->InheritsFrom(TRecord::StaticClass()))
        return static_cast<TRecord*>(o);
    return dynamic_cast<TRecord*>(o);
}

// The number of an index of rec's table whose first segment is the field of that property; -1
// for none.
int8_t IndexMitErstemFeld(TRecord* rec, const QString& propName)
{
    TTable* t = rec->GetTable();
    TField* feld = t ? t->GetFieldByPropName(propName) : nullptr;
    // The number is returned as int8_t with -1 for "none", so only indexes numbered 0 to 127
    // qualify; a higher number would turn negative in the cast. The first match in the table's
    // index order wins.
    for (int i = 0; feld && i < t->GetIndexCount(); ++i)
        if (TIndex* x = t->GetIndex(i); x->GetSegmentCount() > 0 && x->GetSegment(0)->fField == feld && x->fNo >= 0 && x->fNo <= 127)
            return int8_t(x->fNo);
    return -1;
}

// A record without an ID property yields 0, which the callers treat as "no reference": SetLink
// stores 0 for it, and ReadRecord looks for no dependent rows.
int32_t IdOf(TRecord* rec)
{
    const TPropHandle p = PropOf(rec, QStringLiteral("ID"));
    return p ? int32_t(p->GetOrdProp(TInstance(rec))) : 0;
}

// A new record of the class as a user's new one starts: with the client's defaults for what the
// line does not name (a customer's price list, a new address's nation).
TRecord* NewRec(const TRecordClassInfo* cls)
{
    // Ownership passes to the caller, which holds the record in a smart pointer or in
    // CreatedRecord.
    TRecord* r = cls->Create();
    r->ReInit();
    return r;
}

} // namespace

// ---------------------------------------------------------------- configured import/exporter

TConfiguratedImpExporter::TConfiguratedImpExporter(TBaseImpExporter* master, TDataLineMode mode, const QString& dataName, int32_t deep)
    : TBaseImpExporter(master, mode, dataName, deep)
{
    // Takes over the field the master is working on at this moment, so the master must set its
    // CurrFieldConfig before it creates a nested import/exporter. CreateRecord later reads
    // CreateIfSimple and ExportMode from it.
    if (auto* m = master ? master->Configurated() : nullptr)
        ParentFieldConfig = m->CurrFieldConfig;
}

// Only a hit is remembered. While no configuration is found, fConfig stays null and the next call
// searches again; callers that cannot go on without one use Configuration, which throws.
TImpExporterTableConfig* TConfiguratedImpExporter::GetConfiguration() const
{
    // An import/exporter lives for one record, in which the active configurations stay.
    if (!fConfig)
        fConfig = FindTableConfig(GetDataName());
    return fConfig;
}

TImpExporterTableConfig& TConfiguratedImpExporter::Configuration() const
{
    TImpExporterTableConfig* c = GetConfiguration();
    if (!c)
        throw EImpExpConfigNotFound(QStringLiteral("Konfiguration für ") + GetDataName() + QStringLiteral(" nicht gefunden!"));
    return *c;
}

// Looks for a constant that an outer level sets for a field of this one, with the path growing on
// the way out. For field "Nr" reached through the master's field "Konto", the master is asked for
// "Konto.Nr", and its own master for that name with one more prefix. The outermost non-empty
// answer wins. The walk ends at depth 1, at a sub-record line, or where the master has no current
// field.
QString TConfiguratedImpExporter::GetStaticOverrideData(const QString& name) const
{
    if (DataLine.Deep <= 1 || DataLine.Mode == dlmSubCreate || DataLine.Mode == dlmSubUpdate)
        return QString();
    auto* m = Master() ? Master()->Configurated() : nullptr;
    if (!m || !m->CurrFieldConfig)
        return QString();
    QString r = m->GetStaticOverrideData(m->CurrFieldConfig->Name + QLatin1Char('.') + name);
    // The master's own overrides count only when the levels further out gave nothing. The loop
    // does not stop at a match, so of two entries with the same name the later one applies.
    if (r.isEmpty())
        for (const auto& o : m->CurrFieldConfig->StaticDataOverride)
            if (o->Name == name)
                r = o->Data;
    return r;
}

// ---------------------------------------------------------------- import decision

TRecord* TMKImpExporter::Created() const
{
    return AlsRecord(CreatedRecord.rec);
}

void TMKImpExporter::ValidateCreatedRecord()
{
    if (TRecord* r = Created())
        r->ValidateAndCheck();
}

// Yields the record that was found or made, or an empty object when a search, delete or plain
// look-up finds nothing or the line adds nothing to a blank record. A record found in a mode that
// neither updates nor deletes, such as dlmCreate, is returned as it is: the line does not change
// it and no duplicate is inserted.
TImpExpObject TMKImpExporter::CreateRecord()
{
    // A record handed to the caller before is the caller's now.
    if (!FreeCreatedRecs)
        CreatedRecord = {};
    NewRecord();
    const TDataLineMode mode = DataLine.Mode;
    // A look-up line normally only finds. It may insert a missing record when the field that led
    // here has CreateIfSimple, and it then also updates a found one unless that field's ExportMode
    // is dlmSearch.
    const bool simpleCreate = mode == dlmSimpleImpExport && ParentFieldConfig && ParentFieldConfig->CreateIfSimple;
    // NewRecord has to come first, because SearchRecord writes the index values into the record it
    // made. With NoSearch the search is skipped and the line is handled as not found, so a delete
    // line then removes nothing.
    if (Configuration().NoSearch || !SearchRecord()) {
        if ((mode != dlmSearch && mode != dlmDelete && mode != dlmSimpleImpExport) || simpleCreate) {
            InsertData();
            TRecord* r = Created();
            // The comparison is with a fresh record including its defaults, not with zeroed
            // memory. A line whose values leave the record equal to that one is dropped instead of
            // inserting an empty row.
            std::unique_ptr<TRecord> blank(NewRec(r->RecClassType()));
            if (r->Equals(blank.get())) {
                CreatedRecord.destroy();
                return {};
            }
            r->GetPB()->Insert();
            ValidateCreatedRecord();
        } else {
            CreatedRecord.destroy();
            return {};
        }
    } else {
        TRecord* r = Created();
        if (mode == dlmDelete) {
            r->GetPB()->Remove();
        } else if (mode == dlmUpdate || mode == dlmSubUpdate
                   || (simpleCreate && ParentFieldConfig->ExportMode != dlmSearch)) {
            // The line is written over the record just read, so fields it gives no value for keep
            // what the table holds.
            InsertData();
            r->GetPB()->Update();
            ValidateCreatedRecord();
        }
    }
    // The member is emptied before returning, so that this object no longer holds the record and
    // the caller decides what becomes of it.
    TImpExpObject r = CreatedRecord;
    CreatedRecord = {};
    return r;
}

// ---------------------------------------------------------------- records

TConfiguratedMKImpexporter::~TConfiguratedMKImpexporter() = default;

void TConfiguratedMKImpexporter::NewRecord()
{
    const TRecordClassInfo* cls = Configuration().RecordClass();
    if (!cls)
        throw EImpExpConfigNotFound(QStringLiteral("Tabelle ") + Configuration().TableName + QStringLiteral(" nicht gefunden!"));
    // The working record of this import/exporter starts afresh in place: its position block
    // stays open for the next search.
    if (TRecord* r = Created(); r && r->RecClassType() == cls) {
        // A new record of the class, once per import/exporter, gives the defaults; the working
        // record keeps its open position block (a ReInit would free it).
        if (!fFrisch || fFrisch->RecClassType() != cls)
            fFrisch.reset(NewRec(cls));
        // Related records may belong to the previous contents, so they are dropped before the data
        // is overwritten. The raw copy below needs both records to be of the same class, which the
        // two checks above ensure.
        r->ClearRelations();
        std::memcpy(r->GetDataPtr(), fFrisch->GetDataPtr(), size_t(r->GetSize()));
        return;
    }
    // A record of another class cannot be reused in place. It is destroyed before the pointer is
    // replaced, as otherwise nothing would refer to it any more.
    CreatedRecord.destroy();
    CreatedRecord.rec = NewRec(cls);
}

void TConfiguratedMKImpexporter::InsertData()
{
    FillRecordFromDataLine(Created(), false);
}

// Fills the index fields from the line and reads the table by the configured index. With both
// exact-segment limits at 0 the whole key must match; otherwise fewer and fewer leading segments
// are required. On success the working record holds the found row, on a miss it is back to its
// defaults.
bool TConfiguratedMKImpexporter::SearchRecord()
{
    TRecord* rec = Created();
    FillRecordFromDataLine(rec, true);
    const TImpExporterTableConfig& c = Configuration();
    if (c.IndexNo < 0 || c.IndexNo > 254)
        throw ERangeError(QStringLiteral("Indexnummer %1 außerhalb des gültigen Bereichs").arg(c.IndexNo));
    const int keyNo = c.IndexNo;
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(int8_t(keyNo));
    // The key has to be taken before the first read: a read puts the row found into this same
    // record, and the later comparison needs the values of the line.
    TKeyBuffer key = rec->ExtractToKeyBuffer(keyNo);
    bool found = false;
    if (c.MinExactIndexSeg != 0 || c.MaxExactIndexSeg != 0) {
        pb->SetStatusFilter({9});
        TIndex* index = rec->GetTable()->GetIndexByNo(keyNo);
        const int segs = index ? index->GetSegmentCount() : 0;
        // With three segments and limits 1 to 3, the first round demands all three, the next the
        // first two, the last only the first. In the round for two, segment 2 gets a limit value
        // in place of the line's value and segments 0 and 1 are compared. An upper limit beyond
        // the index is cut to its segment count, and the most exact match wins.
        for (int s = std::min(c.MaxExactIndexSeg, segs); s >= c.MinExactIndexSeg && !found; --s) {
            TKeyBuffer search = key;
            for (int g = s; g < segs; ++g)
                rec->BuildMinOrMaxKeyBufferSegment(uint8_t(keyNo), int16_t(g), search, false);
            pb->keyBuffer() = search;
            pb->GetKey(9);
            pb->Get(9);
            if (pb->status() != 0)
                continue;
            // A successful read is not yet a hit, since the row returned may differ in the leading
            // segments. Its key is therefore compared with the line's key for the s segments that
            // must be exact.
            const TKeyBuffer got = rec->ExtractToKeyBuffer(keyNo);
            found = true;
            for (int g = 0; g < s && found; ++g)
                found = rec->CompareKeyBufferSegment(uint8_t(keyNo), int16_t(g), got, key) == coEqual;
        }
    } else {
        pb->SetStatusFilter({4});
        pb->keyBuffer() = key;
        pb->Get(5);
        found = pb->status() == 0;
    }
    // After a miss the record holds the search values or a row that did not match. Without this
    // reset, InsertData would mix those into the new record.
    if (!found)
        NewRecord();
    return found;
}

// Stores a reference in the form the property has: an object property gets the record itself, any
// other the record's ID. The import/exporter passed must have written its record already, because
// the target is taken from its CreatedRecord. A missing or read-only property is skipped silently.
void TConfiguratedMKImpexporter::SetLink(TRecord* rec, TImpExporterFieldConfig& f, TBaseImpExporter* lookup)
{
    const TPropHandle p = PropOf(rec, f.TablePropName);
    if (!p || p->GetNoWrite())
        return;
    TRecord* target = lookup ? AlsRecord(lookup->CreatedRecord.rec) : nullptr;
    if (p->GetKind() == tkClass) {
        if (!target && lookup) {
            TImpExporterTableConfig* tc = FindTableConfig(lookup->DataName);
            const TRecordClassInfo* cls = tc ? tc->RecordClass() : nullptr;
            if (cls && cls->InheritsFrom(EnumRecordClass())) {
                std::unique_ptr<TRecord> fresh(NewRec(rec->RecClassType()));
                SetObjProp(TInstance(rec), p->GetPropInfo(), GetObjProp(TInstance(fresh.get()), p->GetPropInfo()));
                return;
            }
        }
        SetObjProp(TInstance(rec), p->GetPropInfo(), TInstance(target));
        return;
    }
    // The layouts link by ID fields: the reference takes the looked-up record's ID; without a
    // record an enumeration keeps the default of a fresh record, anything else becomes none.
    if (!target && lookup) {
        TImpExporterTableConfig* tc = FindTableConfig(lookup->DataName);
        const TRecordClassInfo* cls = tc ? tc->RecordClass() : nullptr;
        if (cls && EnumRecordClass() && cls->InheritsFrom(EnumRecordClass())) {
            std::unique_ptr<TRecord> fresh(NewRec(rec->RecClassType()));
            p->SetOrdProp(TInstance(rec), p->GetOrdProp(TInstance(fresh.get())));
            return;
        }
    }
    p->SetOrdProp(TInstance(rec), target ? IdOf(target) : 0);
}

// Converts the text through a value object of the property's type and then saves that into the
// record. The length check throws before anything is stored, so a refused text leaves the field
// unchanged. A name the record does not know is ignored.
void TConfiguratedMKImpexporter::StoreText(TRecord* rec, const TImpExporterFieldConfig& f, const QString& text)
{
    std::unique_ptr<TValue> v = rec->CreateValueOfProp(f.Name);
    if (!v)
        return;
    if (dynamic_cast<TValueBoolean*>(v.get()))
        v->SetFormat(QStringLiteral("False|True"));
    // A text longer than its field would be cut and could name another record (an account
    // number of 13 digits cut to 12 finds or creates a different account): the line is refused.
    if (dynamic_cast<TValueText*>(v.get()))
        if (const std::unique_ptr<TCPropInfo> pi = TCTypeInfo(rec->ClassType()).CreatePropInfo(f.Name))
            if (TField* feld = rec->GetBaseField(pi->GetPropInfo())) {
                // A field of 40 bytes has room for 40 characters with type 0 or 11 and for 20 with
                // type 25 or 26. Other types give -1, which switches the length check off.
                const uint8_t typ = feld->GetDataType();
                // STRING and ZSTRING hold a character a byte, WSTRING and WZSTRING one in two.
                const int platz = typ == 0 || typ == 11 ? feld->GetSize() : typ == 25 || typ == 26 ? feld->GetSize() / 2 : -1;
                // Trailing spaces do not count towards the length, so twelve characters followed
                // by two spaces pass for a field of twelve. Only this copy is trimmed; the text
                // stored below is the original one.
                QString t = text;
                while (!t.isEmpty() && t.back() == u' ')
                    t.chop(1);
                if (platz >= 0 && t.size() > platz)
                    throw EConvertError(
                        QStringLiteral("'%1' ist zu lang für das Feld %2 (höchstens %3 Zeichen)").arg(t, f.Name).arg(platz));
            }
    v->SetAsString(text);
    rec->SaveValueOfProp(f.Name, v.get());
    // The message shows the value after conversion, which is what reached the record. For external
    // data only a marker is written: the value and closing bracket belong to the other branch of
    // the condition.
    if (ImpExpProgressMessages())
        ImpExpMsg(1, f.fTyp == ieftExternal ? QStringLiteral("Data: >**EXTERN**<") : QStringLiteral("Data: >") + v->GetAsString() + QLatin1Char('<'));
}

// Runs once for the search and again for the insert or update, both times from the start of the
// line. A searchOnly run leaves out non-index fields only in modes such as dlmSearch and
// dlmDelete. The order of the configured fields gives the values their meaning, so a change to
// what a field consumes must be matched in ReadRecord.
void TConfiguratedMKImpexporter::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    if (ImpExpProgressMessages())
        ImpExpMsg(1, QStringLiteral("Write ") + rec->ClassName());
    TImpExporterTableConfig& cfg = Configuration();
    // i is the position in the text values, j the one in the binary values; they advance
    // independently.
    int i = 0;
    int j = 0;
    const TDataLineMode mode = DataLine.Mode;
    for (int fieldNo = 0; fieldNo < int(cfg.FieldConfig.size()); ++fieldNo) {
        TImpExporterFieldConfig& f = *cfg.FieldConfig[size_t(fieldNo)];
        CurrFieldConfig = &f;
        // A look-up line holds only the index and simple fields: the others keep what the found
        // record has, also when the look-up creates or updates it.
        const bool takesPart = mode == dlmSimpleImpExport
            ? f.IndexField || (f.SimpleImpExpField && !ExportWithSubLines)
            : !searchOnly || f.IndexField || mode == dlmCreate || mode == dlmUpdate || mode == dlmSubCreate || mode == dlmSubUpdate;
        // A record a look-up creates or updates still gets the constants of its other fields.
        if (!takesPart && mode == dlmSimpleImpExport && !searchOnly && f.fTyp == ieftData) {
            // A constant from an outer level goes before the field's own StaticData. One starting
            // with "@" names another field instead of being a value, so it is passed over here.
            QString c = GetStaticOverrideData(f.Name);
            if (c.isEmpty() || c.startsWith(QLatin1Char('@')))
                c = f.StaticData;
            if (!c.isEmpty())
                StoreText(rec, f, c);
            continue;
        }
        // The hook is asked only about fields that take part; when it returns true, the normal
        // handling below is skipped for the field.
        if (!takesPart || DoSpecialImportFeature(fieldNo, i)) {
            if (f.IndexField || mode != dlmSimpleImpExport)
                ImpExpMsg(1, QStringLiteral("->DoSpecialFeature ") + f.Name);
            // A field that does not take part still holds its place in a full line (a look-up
            // line holds only the fields that take part).
            if (!takesPart && mode != dlmSimpleImpExport) {
                const bool backLink = VerweisAufMaster(f);
                if (f.fTyp == ieftData)
                    ++i;
                else if (f.fTyp == ieftTable && !backLink) {
                    // A reference takes one place when written as a pointer to another line,
                    // otherwise one per non-static index entry. With two such entries i moves by
                    // two; a wrong count would shift the values of the fields that follow. A link
                    // back to the parent takes no place.
                    if (DataLine.GetData(i).startsWith(ieRef))
                        ++i;
                    else
                        for (const TIndexFieldData& e : f.CreateEmptyIndexList(!ExportWithSubLines))
                            i += e.Static ? 0 : 1;
                }
            }
            continue;
        }
        switch (f.fTyp) {
        case ieftData:
        case ieftExternal:
        case ieftStatic: {
            QString text;
            if (f.fTyp == ieftData) {
                // The value comes from the line, then from an outer constant, then from
                // StaticData; both an empty text and ieEmpty count as missing. The position
                // advances whichever source is used.
                text = DataLine.GetData(i++);
                if (text.isEmpty() || text == ieEmpty) {
                    const QString o = GetStaticOverrideData(f.Name);
                    if (!o.isEmpty() && !o.startsWith(QLatin1Char('@')))
                        text = o;
                }
                if ((text.isEmpty() || text == ieEmpty) && !f.StaticData.isEmpty())
                    text = f.StaticData;
            } else if (f.fTyp == ieftExternal) {
                text = DataLine.GetBineryAsString(j++);
            } else {
                // Here the field's own constant goes first and the outer one second, the reverse
                // of a data field. Nothing is read from the line, and i stays where it is.
                text = f.StaticData.isEmpty() ? GetStaticOverrideData(f.Name) : f.StaticData;
                int32_t id = 0;
                // The prefix is compared without regard to case. A text that has it but cannot be
                // resolved to an ID is stored unchanged.
                if (text.left(4).toUpper() == QLatin1String("EIDT") && IdentToEnumID(text, id))
                    text = QString::number(id);
            }
            // ieEmpty leaves the field as it is, with its default or the value of the found
            // record, whereas an empty text is stored and overwrites it.
            if (text != ieEmpty)
                StoreText(rec, f, text);
            break;
        }
        case ieftTable: {
            if (VerweisAufMaster(f)) {
                SetLink(rec, f, Master());
                break;
            }
            const QString v0 = DataLine.GetData(i);
            if (!v0.startsWith(ieRef)) {
                TDataLine line;
                // The nested line needs a depth above 1, because GetStaticOverrideData returns
                // nothing at depth 1 and the constants of outer levels would be lost.
                line.Deep = Deep + 1;
                line.Mode = dlmSimpleImpExport;
                line.DataName = f.ImpExporterName;
                bool any = false;
                for (const TIndexFieldData& e : f.CreateEmptyIndexList(!ExportWithSubLines)) {
                    if (e.Static)
                        continue;
                    // The place in the line is used up even if an override replaces the value.
                    // Unlike the constants above, an override with "@" works here:
                    // GetStaticOverrideValue resolves it to another value of this line.
                    QString val = DataLine.GetData(i++);
                    if (val.isEmpty() || val == ieEmpty) {
                        const QString o = GetStaticOverrideValue(e.DataName);
                        if (!o.isEmpty())
                            val = o;
                    }
                    line.AddData(val);
                    any = any || val != ieEmpty;
                }
                // When all values are ieEmpty there is nothing to look up, and the reference keeps
                // its present value. A single other value, even an empty text, is enough to start
                // the look-up.
                if (any) {
                    // Everything the nested import/exporter depends on is set before WriteRecord:
                    // ExportWithSubLines decides which fields it reads, ParentFieldConfig whether
                    // it may create or update. SetLink follows last because it needs the resulting
                    // record.
                    auto* look = AddDataLine(line, dlmSimpleImpExport);
                    look->ExportWithSubLines = ExportWithSubLines;
                    if (auto* c = look->Configurated()) {
                        c->CurrFieldConfig = &f;
                        c->ParentFieldConfig = &f;
                    }
                    look->WriteRecord();
                    SetLink(rec, f, look);
                }
            } else {
                bool ok = false;
                // The number after the three-character prefix is a position in DataList. A suffix
                // of 0 means the first entry; -1 is what the export writes when there was no
                // record, and the reference is then left alone. Text that is no number, or a
                // position past the end, is refused with an exception.
                const int n = v0.mid(3).toInt(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Verweis").arg(v0));
                if (n >= 0) {
                    if (n >= int(DataList.size()))
                        throw EImpExpException(QStringLiteral("Verweis %1 ohne Datensatz").arg(v0));
                    TBaseImpExporter* ref = DataList[size_t(n)];
                    ref->ExportWithSubLines = ExportWithSubLines;
                    ref->WriteRecord();
                    SetLink(rec, f, ref);
                }
                ++i;
            }
            break;
        }
        case ieftSubTable:
            // Dependent rows travel as lines of their own and link themselves to this record, so
            // the parent has no value to read for them.
            break;
        }
    }
    CurrFieldConfig = nullptr;
}

// Tells whether a reference of a sub-record points back to its parent. Import and export both ask
// here, so that the export writes no value for such a field and the import expects none.
bool TConfiguratedMKImpexporter::VerweisAufMaster(const TImpExporterFieldConfig& f) const
{
    if (DataLineMode != dlmSubCreate && DataLineMode != dlmSubUpdate)
        return false;
    TBaseImpExporter* m = Master();
    if (!m)
        return false;
    // Unset means not yet worked out, an empty text means that no matching reverse field exists.
    // The result is kept, so the configurations are searched once per import/exporter.
    if (!fRueckverweis) {
        // The reverse field of the parent's sub-table of this configuration, when one of this
        // configuration's references is that field; else every reference to the parent's name.
        fRueckverweis = QString();
        auto* mc = m->Configurated();
        const TImpExporterTableConfig* c = mc ? mc->GetConfiguration() : nullptr;
        const TImpExporterTableConfig* eigene = GetConfiguration();
        for (size_t i = 0; c && eigene && i < c->FieldConfig.size() && fRueckverweis->isEmpty(); ++i) {
            const TImpExporterFieldConfig& s = *c->FieldConfig[i];
            if (s.fTyp != ieftSubTable || s.ImpExporterName != GetDataName() || s.ReversePropName.isEmpty())
                continue;
            for (const auto& g : eigene->FieldConfig)
                if (g->fTyp == ieftTable && g->TablePropName.compare(s.ReversePropName, Qt::CaseInsensitive) == 0)
                    fRueckverweis = s.ReversePropName;
        }
    }
    // With a known reverse field only that one is the back link. A second reference to the
    // parent's table, to a different record perhaps, is still carried in the line as an ordinary
    // look-up.
    if (!fRueckverweis->isEmpty())
        return f.TablePropName.compare(*fRueckverweis, Qt::CaseInsensitive) == 0;
    return f.ImpExporterName == m->DataName;
}

// Returns the referenced record without passing ownership: it belongs to the object property or to
// the cache. An ID of 0, an unknown configuration or a failed read gives nullptr, and a failed
// read is not remembered.
TRecord* TConfiguratedMKImpexporter::GetSubRecord(const QString& propName, const QString& impExporterName)
{
    if (!RecordToRead)
        return nullptr;
    const TPropHandle p = PropOf(RecordToRead, propName);
    if (!p)
        return nullptr;
    if (p->GetKind() == tkClass)
        return dynamic_cast<TRecord*>(static_cast<TObject*>(p->GetObjProp(TInstance(RecordToRead)).AsObject()));
    // An ID field: the record of the referenced configuration's table with that ID.
    const int32_t id = int32_t(p->GetOrdProp(TInstance(RecordToRead)));
    TImpExporterTableConfig* tc = FindTableConfig(impExporterName);
    const TRecordClassInfo* cls = tc ? tc->RecordClass() : nullptr;
    if (id == 0 || !cls)
        return nullptr;
    auto& cache = ExportRefCache();
    const auto key = std::make_pair(cls, id);
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    std::unique_ptr<TRecord> r(NewRec(cls));
    const TPropHandle idp = PropOf(r.get(), QStringLiteral("ID"));
    if (!idp)
        return nullptr;
    // Only the ID is set before the key is built, so this read relies on index 0 being the one
    // over the ID.
    idp->SetOrdProp(TInstance(r.get()), id);
    TMkPB* pb = r->GetPB();
    pb->SetStatusFilter({4});
    pb->SetKeyNo(0);
    pb->ExtractToKeyBuffer();
    pb->Get(5);
    if (pb->status() != 0)
        return nullptr;
    if (cache.size() >= 4096)
        cache.clear();
    return (cache[key] = std::move(r)).get();
}

std::map<std::pair<const TRecordClassInfo*, int32_t>, std::unique_ptr<TRecord>>& TConfiguratedMKImpexporter::ExportRefCache()
{
    static std::map<std::pair<const TRecordClassInfo*, int32_t>, std::unique_ptr<TRecord>> cache;
    return cache;
}

// Works on this object's own current field, whereas GetStaticOverrideData asks the master. The
// first entry with the name applies, and its text goes through SearchData, so it may name another
// field of the line.
QString TConfiguratedMKImpexporter::GetStaticOverrideValue(const QString& fieldName) const
{
    if (!CurrFieldConfig)
        return QString();
    for (const auto& o : CurrFieldConfig->StaticDataOverride)
        if (o->Name == fieldName)
            return SearchData(o->Data);
    return QString();
}

// A plain text is returned unchanged; "@" with a name fetches that index field's value from the
// line, ignoring case. Static entries hold no place and are not counted: with a static A followed
// by B and C, "@c" reads position 1. An unknown name gives an empty text.
QString TConfiguratedMKImpexporter::SearchData(const QString& sName) const
{
    if (sName.isEmpty() || !sName.startsWith(QLatin1Char('@')))
        return sName;
    const QString wanted = sName.mid(1).toUpper();
    TImpExporterTableConfig* cfg = GetConfiguration();
    if (!cfg)
        return QString();
    int pos = 0;
    for (const TIndexFieldData& e : cfg->CreateEmptyIndexList(true, true)) {
        if (e.Static)
            continue;
        if (e.DataName.toUpper() == wanted)
            return DataLine.GetData(pos);
        ++pos;
    }
    return QString();
}

TConfiguratedMKImpexporter::TPropCacheScope::TPropCacheScope()
{
    ++LaufPropCache().depth;
}

TConfiguratedMKImpexporter::TPropCacheScope::~TPropCacheScope()
{
    // Scopes may be nested; only the end of the outermost one on this thread frees the
    // descriptions. Import/exporters that took pointers from the cache must be gone by then.
    if (--LaufPropCache().depth == 0)
        LaufPropCache().props.clear();
}

// Drops what belongs to one record and keeps what depends only on the configuration: the nested
// field exporters, the property descriptions and the value counts. Returning true tells
// FieldExporter that it may use this object again instead of creating one.
bool TConfiguratedMKImpexporter::ReuseForNextRecord()
{
    DataList.clear();
    SubList.resize(fHasMaster ? 1 : 0);
    FreeList.clear();
    fHeld.clear();
    DataLine.Clear();
    DataLine.Binaries.clear();
    CurrFieldConfig = nullptr;
    RecordToRead = nullptr;
    return true;
}

// Keeps one nested exporter per field and hands it out again for the next record, which saves
// building it each time. It stays owned here, and its contents last only until the field is read
// for the next record.
TBaseImpExporter* TConfiguratedMKImpexporter::FieldExporter(int fieldNo, const QString& dataName, TDataLineMode mode)
{
    if (fFieldExporters.size() <= size_t(fieldNo))
        fFieldExporters.resize(size_t(fieldNo) + 1);
    std::unique_ptr<TBaseImpExporter>& ie = fFieldExporters[size_t(fieldNo)];
    // The reset comes last in the condition, so it runs only on an exporter whose mode and data
    // name fit. If it declines, a new one takes its place.
    if (!ie || ie->DataLineMode != mode || ie->DataName != dataName || !ie->ReuseForNextRecord())
        ie.reset(CreateRegisteredImpExporter(dataName, this, mode, Deep + 1));
    return ie.get();
}

// The quick way to a field's text, with the description remembered per field number. The name is
// not part of that check, so a field number must come with the same name for as long as this
// object lives. Dotted and empty names go to ExportText.
std::optional<QString> TConfiguratedMKImpexporter::FieldText(int fieldNo, TRecord* rec, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return ExportText(rec, name);
    // The property of the field is looked up once for the record class the field last read.
    if (fFieldProps.size() <= size_t(fieldNo))
        fFieldProps.resize(size_t(fieldNo) + 1);
    TFieldProp& fp = fFieldProps[size_t(fieldNo)];
    // A different record class makes the remembered description useless, so it is looked up again.
    // A null result is remembered too, and the field then gives nullopt without another search.
    if (!fp.cls || fp.cls != rec->ClassType()) {
        fp.cls = rec->ClassType();
        // Inside a run the run's description serves; the run outlives its import/exporters.
        if (LaufPropCache().depth > 0) {
            fp.own.reset();
            TPropHandle h = PropOf(rec, name);
            fp.prop = h ? h.operator->() : nullptr;
        } else {
            fp.own = TCTypeInfo(rec->ClassType()).CreatePropInfo(name);
            fp.prop = fp.own.get();
        }
    }
    if (!fp.prop)
        return std::nullopt;
    // A text property's value object gives its text as it is: the text is read without one.
    const TTypeKind kind = fp.prop->GetKind();
    if ((kind == tkString || kind == tkLString || kind == tkUString) && !fp.prop->GetNoRead())
        return WithoutNul(fp.prop->GetStrProp(TInstance(rec)));
    return ValueText(fp.prop->CreateValue(TInstance(rec)));
}

// Gives the number of places a reference takes in the line, by the same count the import uses: the
// non-static entries of the index list. The first half of the pair records the setting the count
// was made for, -1 meaning none yet, so a change of ExportWithSubLines leads to a new count.
int TConfiguratedMKImpexporter::LookupValueCount(int fieldNo, const TImpExporterFieldConfig& f)
{
    // The configurations stay as they are for the import/exporter's life.
    const int8_t withSimple = ExportWithSubLines ? 0 : 1;
    if (fLookupValueCounts.size() <= size_t(fieldNo))
        fLookupValueCounts.resize(size_t(fieldNo) + 1, {int8_t(-1), 0});
    std::pair<int8_t, int>& c = fLookupValueCounts[size_t(fieldNo)];
    if (c.first != withSimple) {
        c = {withSimple, 0};
        for (const TIndexFieldData& e : f.CreateEmptyIndexList(withSimple != 0))
            c.second += e.Static ? 0 : 1;
    }
    return c.second;
}

int& TConfiguratedMKImpexporter::ExternalFileCounter()
{
    // Shared by all import/exporters and returned by reference, so the numbers go on from record
    // to record and file names built with the same path and prefix stay apart.
    static int n = 0;
    return n;
}

// Builds the line for one record and, on the way, the nested exporters for its references and
// dependent rows. Without a record the line stays empty, which the caller turns into ieEmpty
// values. The record must stay alive during the call; the pointer to it is dropped at the end.
void TConfiguratedMKImpexporter::ReadRecord(const TImpExpObject& obj)
{
    TRecord* rec = AlsRecord(obj.rec);
    RecordToRead = rec;
    TImpExporterTableConfig& cfg = Configuration();
    DataLine.Deep = Deep;
    DataLine.DataName = GetDataName();
    // The outermost line takes its mode from the table configuration, a nested one the mode it was
    // created with.
    DataLine.Mode = Deep == 1 ? cfg.ExportMode : DataLineMode;
    DataLine.Clear();
    DataLine.Data.reserve(qsizetype(cfg.FieldConfig.size()));
    int n = 0;
    if (ImpExpProgressMessages())
        ImpExpMsg(1, rec ? QStringLiteral("Read ") + rec->ClassName() + QLatin1Char(' ') + DataLine.DataName
                         : QStringLiteral("Read noClass ") + DataLine.DataName);
    if (rec) {
        for (int fieldNo = 0; fieldNo < int(cfg.FieldConfig.size()); ++fieldNo) {
            TImpExporterFieldConfig& f = *cfg.FieldConfig[size_t(fieldNo)];
            CurrFieldConfig = &f;
            if (DoSpecialExportFeature(fieldNo)) {
                ImpExpMsg(1, QStringLiteral("-> DoSpecialFeature ") + f.Name);
                continue;
            }
            switch (f.fTyp) {
            case ieftData:
                // In a look-up line only index fields and, without sub-lines, simple fields
                // appear. The import applies the same condition, and the two must be changed
                // together.
                if (DataLine.Mode != dlmSimpleImpExport || f.IndexField || (f.SimpleImpExpField && !ExportWithSubLines)) {
                    const QString t = FieldText(fieldNo, rec, f.Name).value_or(f.StaticData);
                    DataLine.AddData(t);
                    if (ImpExpProgressMessages())
                        ImpExpMsg(1, QStringLiteral("Data: >") + t + QLatin1Char('<'));
                }
                break;
            case ieftTable:
                // A sub-record's reference back to its parent carries no value in either form:
                // the import links it to the parent without reading one.
                if (VerweisAufMaster(f))
                    break;
                // A look-up line holds the index (and simple) fields only, as the import reads it.
                if (DataLine.Mode == dlmSimpleImpExport && !f.IndexField && !(f.SimpleImpExpField && !ExportWithSubLines))
                    break;
                // An extended reference is exported as a full line of its own and only its number
                // stands here, counted from 0 within this record; a missing record gives -1.
                // Otherwise the index values of the referenced record are written straight into
                // this line.
                if (f.ExportExtended && ExportWithSubLines) {
                    TRecord* ref = GetSubRecord(f.TablePropName, f.ImpExporterName);
                    if (ref) {
                        TBaseImpExporter* ie = FieldExporter(fieldNo, f.ImpExporterName, dlmCreate);
                        ie->ReadRecord({ref, nullptr});
                        ie->WriteToOutput = true;
                        DataList.push_back(ie);
                        DataLine.AddData(ieRef + QString::number(n++));
                    } else
                        DataLine.AddData(ieRef + QStringLiteral("-1"));
                } else {
                    TBaseImpExporter* ie = FieldExporter(fieldNo, f.ImpExporterName, dlmSimpleImpExport);
                    if (auto* c = ie->Configurated())
                        c->CurrFieldConfig = &f;
                    ie->ExportWithSubLines = ExportWithSubLines;
                    ie->ReadRecord({GetSubRecord(f.TablePropName, f.ImpExporterName), nullptr});
                    DataList.push_back(ie);
                    // The count comes from the configuration, not from the nested line, which is
                    // empty when there is no referenced record. A reference with two index values
                    // then writes ieEmpty twice, so the fields behind it keep their positions.
                    const int values = LookupValueCount(fieldNo, f);
                    for (int k = 0; k < values; ++k)
                        DataLine.AddData(ie->DataLine.DataCount() == 0 ? ieEmpty : ie->DataLine.GetData(k));
                }
                break;
            case ieftExternal: {
                QString path = f.PathName;
                if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
                    path += QLatin1Char('/');
                // The counter is padded to at least four digits: 7 becomes "0007", while 12345 is
                // written in full. The line holds this name, and the contents go into the
                // binaries.
                DataLine.AddData(ieBinary + path + f.FileName + QStringLiteral("%1").arg(ExternalFileCounter(), 4, 10, QLatin1Char('0')) + f.Extension);
                DataLine.AddBineryAsString(ExportText(rec, f.Name).value_or(QString()));
                ++ExternalFileCounter();
                break;
            }
            case ieftStatic:
                // A constant is not exported: the import takes it from its own configuration and
                // reads no place in the line for it.
                break;
            case ieftSubTable:
                if (DataLine.Mode != dlmSimpleImpExport) {
                    // The dependent rows: those of the sub-table's configuration whose reference
                    // field (ReversePropName) holds this record's ID.
                    TImpExporterTableConfig* tc = FindTableConfig(f.ImpExporterName);
                    const TRecordClassInfo* cls = tc ? tc->RecordClass() : nullptr;
                    if (!cls)
                        break;
                    const int32_t id = IdOf(rec);
                    std::unique_ptr<TRecord> cur(NewRec(cls));
                    const TPropHandle back = PropOf(cur.get(), f.ReversePropName);
                    if (!back || id == 0)
                        break;
                    TMkPB* pb = cur->GetPB();
                    pb->SetStatusFilter({4, 9});
                    // An index that leads with the reference field reads only this record's rows;
                    // without one every row of the table is looked at.
                    const int8_t keyNo = IndexMitErstemFeld(cur.get(), f.ReversePropName);
                    // The search key is this record's ID in the first segment and a limit value in
                    // the remaining ones, so that reading starts at the group of rows that refer
                    // to this record.
                    if (keyNo >= 0) {
                        back->SetOrdProp(TInstance(cur.get()), id);
                        TKeyBuffer key = cur->ExtractToKeyBuffer(keyNo);
                        TIndex* index = cur->GetTable()->GetIndexByNo(keyNo);
                        for (int g = 1; g < index->GetSegmentCount(); ++g)
                            cur->BuildMinOrMaxKeyBufferSegment(uint8_t(keyNo), int16_t(g), key, false);
                        pb->SetKeyNo(keyNo);
                        pb->keyBuffer() = key;
                        pb->Get(9);
                    } else
                        pb->First();
                    for (; pb->status() == 0; pb->Next()) {
                        const int64_t verweis = back->GetOrdProp(TInstance(cur.get()));
                        // Rows come in index order here, so the first one with another reference
                        // ends the group. Without such an index they may lie anywhere, and the
                        // others are merely skipped by the next test.
                        if (keyNo >= 0 && verweis != id)
                            break;
                        if (verweis != id || DoNotExport(cur.get()))
                            continue;
                        TBaseImpExporter* ie = CreateRegisteredImpExporter(f.ImpExporterName, this, f.ExportMode, Deep + 1);
                        AddToFreeList(ie);
                        SubList.push_back(ie);
                        // The next read overwrites cur, so the nested exporter gets a copy. The
                        // copies are held until ReuseForNextRecord or the end of this object.
                        std::unique_ptr<TRecord> copy(cur->CreateCopy());
                        ie->ReadRecord({copy.get(), nullptr});
                        fHeld.push_back(std::move(copy));
                    }
                }
                break;
            }
        }
    }
    CurrFieldConfig = nullptr;
    RecordToRead = nullptr;
}

// ---------------------------------------------------------------- registry

TImpExportFieldInfoList ConfiguredFieldNameList(const QString& configName)
{
    // Lists index and simple fields alike, static ones included and marked as such. An unknown
    // configuration name gives an empty list instead of an exception.
    TImpExportFieldInfoList r;
    if (TImpExporterTableConfig* c = FindTableConfig(configName))
        for (const TIndexFieldData& e : c->CreateEmptyIndexList(false, true))
            r.push_back({e.DataName, e.Static, e.ValueClassName});
    return r;
}

const TImpExporterClassInfo* TConfiguratedMKImpexporter::StaticClass()
{
    // Built at the first call and the same object ever after, so its address can stand for the
    // class. The function inside creates an instance for callers that know only this description.
    static const TImpExporterClassInfo info {QStringLiteral("TConfiguratedMKImpexporter"), nullptr,
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* {
            return new TConfiguratedMKImpexporter(m, mode, n, d);
        },
        ConfiguredFieldNameList};
    return &info;
}

// Replaces just the creating step: the export is inherited unchanged, while an attempt to import
// such a record throws before any table is read or written. The message shows InternalInfo, or
// DataName where that is empty.
TImpExpObject TNurExportImpExporter::CreateRecord()
{
    const TImpExporterTableConfig& c = Configuration();
    throw EImpExpException(QStringLiteral("%1 (%2) werden nur exportiert und nicht eingelesen.")
                               .arg(c.InternalInfo.isEmpty() ? c.DataName : c.InternalInfo, c.DataName));
}

const TImpExporterClassInfo* TNurExportImpExporter::StaticClass()
{
    static const TImpExporterClassInfo info {QStringLiteral("TNurExportImpExporter"), TConfiguratedMKImpexporter::StaticClass(),
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* {
            return new TNurExportImpExporter(m, mode, n, d);
        },
        ConfiguredFieldNameList};
    return &info;
}

namespace {
std::vector<std::pair<QString, const TImpExporterClassInfo*>>& ConfRegistry()
{
    // As a static inside a function, the list exists as soon as it is first asked for, so classes
    // can be registered during program start in whatever order. The two built-in entries are in
    // place before others are added.
    static std::vector<std::pair<QString, const TImpExporterClassInfo*>> r {
        {TConfiguratedMKImpexporter::GetFriendlyName(), TConfiguratedMKImpexporter::StaticClass()},
        {TNurExportImpExporter::GetFriendlyName(), TNurExportImpExporter::StaticClass()}};
    return r;
}
} // namespace

void RegisterConfMKImpExporter(const QString& friendlyName, const TImpExporterClassInfo* cls)
{
    // The first registration of a name stays; a later one with the same name is ignored without a
    // message, so the built-in names cannot be replaced.
    if (!FindConfMKImpExporterClass(friendlyName))
        ConfRegistry().emplace_back(friendlyName, cls);
}

const TImpExporterClassInfo* FindConfMKImpExporterClass(const QString& friendlyName)
{
    // Names must match exactly, including case. An unknown name gives nullptr, which the
    // registration above uses as its test for a free name.
    for (const auto& [n, c] : ConfRegistry())
        if (n == friendlyName)
            return c;
    return nullptr;
}

QStringList GetConfMKImpExporterNames()
{
    // The order is that of registration, with the built-in names first.
    QStringList r;
    for (const auto& e : ConfRegistry())
        r << e.first;
    return r;
}
