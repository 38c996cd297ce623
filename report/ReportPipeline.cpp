/*
 * Supplies report components with field values through row cursors and holds those cursors in a
 * component tree under one manager. An object pipeline is bound to fields, a row count and a
 * getter; First and Next move its row number past rows the active filter rejects, and FieldValue
 * passes row and name to the getter. Text that is no field climbs the parents to the manager,
 * whose Evaluate tries an evaluator, the pipelines and then literals. Free functions keep a loaded
 * tree consistent after renames and additions, and bind stored event names to routines registered
 * for the whole process.
 */
#include "report/ReportPipeline.h"

#include "report/ReportModel.h"

#include "base/records/Filters.h"
#include "base/records/ObjektFilter.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/CTypInfo.h"

#include <algorithm>
#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace {
using K = TPropKind;
}

// The function-local static is built on the first call, which also builds the parent's class info
// first, so no order of static initialisation between source files matters.
const TRClassInfo* TDataPipeline::StaticClass()
{
    // Abstract: streams never create a plain pipeline.
    static const TRClassInfo info(QStringLiteral("TDataPipeline"), TRComponent::StaticClass(), std::vector<TPropDef>{
    TPropDef{QStringLiteral("UserName"), K::String, {}},
    TPropDef{QStringLiteral("Filter"), K::String, {}},
    TPropDef{QStringLiteral("ValueFilter"), K::String, {}},
    TPropDef{QStringLiteral("KeyNo"), K::Integer, {}},
    TPropDef{QStringLiteral("SingleRecord"), K::Boolean, {}},
    TPropDef{QStringLiteral("SingleRecord2"), K::Boolean, {}},
    TPropDef{QStringLiteral("MasterPipeline"), K::Reference, {}},
    TPropDef{QStringLiteral("ValueFilterData"), K::Binary, {}},
    TPropDef{QStringLiteral("SkipWhenNoRecords"), K::Boolean, {}}}, nullptr);
    return &info;
}

TDataPipeline::TDataPipeline(const TRClassInfo* info) : TRComponent(info) {}
// Defined here and not in the header, where TValueFilter is only forward declared: destroying the
// unique_ptr needs the complete type.
TDataPipeline::~TDataPipeline() = default;

bool TDataPipeline::SkipsNow()
{
    // Tested before the cursor is touched, so a pipeline without the option costs no
    // repositioning.
    if (!SkipWhenNoRecords())
        return false;
    // First may skip rows that fail the filter, so Eof right after it means that no row passes,
    // not merely that the list is empty. With the cursor on row 3 of 5 unfiltered rows: 3 is kept,
    // First goes to 0, Eof is false, and the cursor returns to 3.
    const int at = Bookmark();
    First();
    const bool empty = Eof();
    GotoBookmark(at);
    return empty;
}

TValueFilter* TDataPipeline::ValueFilterObj()
{
    if (!fValueFilter) {
        fValueFilter = std::make_unique<TValueFilter>();
        // ResetValueFilter works on the member, so the object must exist before the read. If the
        // read throws, the object is dropped again; otherwise the next call would return a
        // half-read filter as if it were complete.
        try {
            ResetValueFilter();
        } catch (...) {
            fValueFilter.reset();
            throw;
        }
    }
    return fValueFilter.get();
}

void TDataPipeline::ResetValueFilter()
{
    // The same object: dialogs showing it keep a valid filter.
    if (!fValueFilter)
        return;
    // Cleared before the stored bytes are looked at, so a form without stored data ends with an
    // empty filter and not with the user's last entries.
    fValueFilter->Clear();
    QByteArray bytes = Prop(QStringLiteral("ValueFilterData")).toByteArray();
    if (!bytes.isEmpty()) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        fValueFilter->ReadData(in);
    }
}

void TDataPipeline::StoreValueFilter()
{
    // A filter that was never created cannot have been changed, so the stored bytes stay as they
    // are.
    if (!fValueFilter)
        return;
    QByteArray bytes;
    // An empty filter is stored as no bytes at all. ActiveFilter relies on this to see, without
    // creating a filter object, that there is nothing to apply.
    if (!fValueFilter->GetIsEmpty()) {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        fValueFilter->WriteData(out);
    }
    SetProp(QStringLiteral("ValueFilterData"), bytes);
}

TFilter* TDataPipeline::ActiveFilter()
{
    // The caller's filter wins even when it is empty; only the value filter is tested for
    // emptiness below.
    if (fCallerFilter)
        return fCallerFilter;
    // A pipeline whose stored filter was never asked for keeps it unread.
    if (!fValueFilter && Prop(QStringLiteral("ValueFilterData")).toByteArray().isEmpty())
        return nullptr;
    // Creates and reads the filter on first use, so this call can throw on stored data that cannot
    // be read, and with it First and Next of a pipeline that filters rows.
    TValueFilter* f = ValueFilterObj();
    return f->GetIsEmpty() ? nullptr : f;
}
QK_REPORT_CLASS(TObjectPipeline, TDataPipeline, TPropDef{QStringLiteral("InstanceClass"), K::String, {}})
QK_REPORT_CLASS(TMkPipeline, TObjectPipeline)
QK_REPORT_CLASS(TObjectListPipeline, TObjectPipeline)
QK_REPORT_CLASS(TPrintSystemPipeline, TDataPipeline)
QK_REPORT_CLASS(TPipelineMgr, TRComponent,
    TPropDef{QStringLiteral("HeaderPipeline"), K::Reference, {}},
    TPropDef{QStringLiteral("ParamNames"), K::Strings, {}},
    TPropDef{QStringLiteral("ParamValues"), K::Strings, {}},
    TPropDef{QStringLiteral("FromFactory"), K::Boolean, {}},
    TPropDef{QStringLiteral("ShowDialog"), K::Boolean, {}},
    TPropDef{QStringLiteral("OnAfterLoad"), K::Ident, {}},
    TPropDef{QStringLiteral("OnAfterSave"), K::Ident, {}},
    TPropDef{QStringLiteral("OnBeforePrint"), K::Ident, {}},
    TPropDef{QStringLiteral("OnAfterPrint"), K::Ident, {}},
    TPropDef{QStringLiteral("OnEMailText"), K::Ident, {}},
    TPropDef{QStringLiteral("OnDocumentName"), K::Ident, {}},
    TPropDef{QStringLiteral("CustomData"), K::String, {}})


QString TDataPipeline::GetFieldAsString(const QString& fieldOrExpr) const
{
    // A supported field never reaches the evaluator, even when its value is empty. Other text goes
    // to the nearest manager, starting at this component itself; a pipeline outside any manager
    // yields an empty string.
    if (SupportField(fieldOrExpr))
        return FieldValue(fieldOrExpr).toString();
    for (const TRComponent* r = this; r; r = r->Parent())
        if (r->Is(TPipelineMgr::StaticClass()))
            return static_cast<const TPipelineMgr*>(r)->Evaluate(fieldOrExpr, this);
    return {};
}

TObjectPipeline::TObjectPipeline() : TDataPipeline(StaticClass()) {}

// Replaces the fields and their index together, since SupportField asks the index and FieldNames
// returns the list. The cursor goes to row 0 without a filter test; First must run before reading
// if rows are filtered.
void TObjectPipeline::Bind(QStringList fields, std::function<int()> count, TFieldGetter getter)
{
    fFields = std::move(fields);
    fFieldIndex = TFieldIndex(fFields);
    fCount = std::move(count);
    fGetter = std::move(getter);
    fRec = 0;
}

void TObjectPipeline::FreeFields()
{
    fFields.clear();
    fFieldIndex = {};
    fCount = nullptr;
    fGetter = nullptr;
    // The row and height callbacks belong to the list's data just as the getter does. With the
    // count gone, Count gives 0 and the pipeline stands at its end.
    fRowInstance = nullptr;
    fNextHeight = nullptr;
    fRec = 0;
}

const TClassInfo* TObjectPipeline::RecordClass() const
{
    if (fRecordClass)
        return fRecordClass;
    const QString name = InstanceClass().trimmed();
    return name.isEmpty() ? nullptr : GetClass(name);
}

void TObjectPipeline::SkipFiltered()
{
    // Without a row callback there is no object to test, so every row is delivered and a set
    // filter has no effect.
    if (!fRowInstance)
        return;
    TFilter* filter = ActiveFilter();
    if (!filter)
        return;
    // The count is taken once per skip, as it may be an expensive callback. A row without an
    // object counts as rejected; if no row passes, fRec ends at the count, which is Eof. With rows
    // 0 to 4 and only row 3 passing, First stops at 3 and the following Next ends at 5.
    for (const int n = Count(); fRec < n; ++fRec) {
        TObject* o = fRowInstance(fRec);
        if (o && FilterObject(*filter, o))
            return;
    }
}

void TObjectPipeline::Setinstance(TInstance instance)
{
    // Setting the pipeline's own object again must not release it, or fInstance would point to a
    // destroyed object.
    if (fOwned && instance.AsObject() == fOwned.get())
        return;
    fInstance = instance;
    fOwned.reset();
}

TInstance TObjectPipeline::MakeInstance()
{
    if (!fMaker)
        return {};
    std::unique_ptr<TObject> made = fMaker();
    // fInstance takes the new address before ownership moves, because the move empties made.
    // Assigning fOwned then destroys the object made earlier, so instances from a former call
    // become invalid.
    fInstance = TInstance(made.get());
    fOwned = std::move(made);
    return fInstance;
}

void TObjectPipeline::GetNextHeight(double& height, double& extra) const
{
    // Both results are set to 0 first, which callers read as the band's own height. Past the end
    // the callback gets the row count itself, so it must accept an index one beyond the last row.
    height = 0;
    extra = 0;
    if (fNextHeight)
        fNextHeight(std::min(fRec, Count()), height, extra);
}

bool TDataPipeline::IsFieldPath(const QString& name)
{
    // At least one dot is required and each part must start with a letter or underscore.
    // "Konto.Saldo" matches; "Saldo" has no dot, and "Saldo * 1.5" fails on the blanks.
    static const QRegularExpression pfad(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    return pfad.match(name).hasMatch();
}

TFieldIndex::TFieldIndex(const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        const QString gross = fields[i].toUpper();
        // Only the first column of a name is kept, whatever its case. For the fields "Betrag",
        // "Datum", "BETRAG", the upper-case table holds BETRAG as 0 and DATUM as 1.
        if (!fUpper.contains(gross))
            fUpper.insert(gross, i);
        // The exact spelling also points to the first column of that name in any case, so "BETRAG"
        // gives 0 here and not 2. Both tables thus give the same answer.
        if (!fExact.contains(fields[i]))
            fExact.insert(fields[i], fUpper.value(gross));
    }
}

int TFieldIndex::Of(const QString& field) const
{
    // The exact spelling is tried first to save the upper-case conversion for names written as the
    // list has them.
    if (const auto it = fExact.constFind(field); it != fExact.constEnd())
        return it.value();
    return fUpper.value(field.toUpper(), -1);
}

bool TObjectPipeline::SupportField(const QString& field) const
{
    if (fFieldIndex.Of(field) >= 0)
        return true;
    // Bound columns were tried above. Anything else can only be a dotted path, and only when the
    // getter was declared to read such paths, so formulas leave here without entering the cache.
    if ((!fReadsRecordPaths && fPathRoots.empty()) || !IsFieldPath(field))
        return false;
    // Keyed in upper case, so spellings that differ only in case share one answer. Whatever
    // changes the outcome of the path test must clear fPathsAsked, as the setters for the record
    // class and the path roots do.
    const QString key = field.toUpper();
    if (auto it = fPathsAsked.constFind(key); it != fPathsAsked.constEnd())
        return *it;
    const auto leads = [](const TClassInfo* cls, const QString& path) {
        if (!cls || path.isEmpty())
            return false;
        TCPropInfoChain chain;
        chain.SetRootClass(cls);
        return chain.SetPropNameSafe(path);
    };
    // The record class is tried with the full path, each root with the part after its prefix. For
    // the prefix "KontoBewegung." the field "KontoBewegung.Betrag" is tested as "Betrag" in that
    // root's class. A field that equals the prefix leaves an empty path and is refused.
    bool served = fReadsRecordPaths && leads(RecordClass(), field);
    for (const auto& [prefix, cls] : fPathRoots)
        served = served || (field.startsWith(prefix, Qt::CaseInsensitive) && leads(cls, field.mid(prefix.size())));
    fPathsAsked.insert(key, served);
    return served;
}

QVariant TObjectPipeline::FieldValue(const QString& field) const
{
    // The getter is not called once the cursor is at the end, so getters may index their rows
    // without testing the upper bound.
    if (!fGetter || Eof())
        return {};
    return fGetter(fRec, field);
}

TMkPipeline::TMkPipeline() : TObjectPipeline(StaticClass()) {}

TObjectListPipeline::TObjectListPipeline() : TObjectPipeline(StaticClass()) {}

void TObjectListPipeline::SetList(QStringList fields, std::vector<QVariantList> rows)
{
    // The rows are shared between this object and the two callbacks. Rows added later by AppendRow
    // therefore show up in the count at once, without a new Bind.
    fRows = std::make_shared<std::vector<QVariantList>>(std::move(rows));
    auto data = fRows;
    auto index = std::make_shared<const TFieldIndex>(fields);
    Bind(fields, [data] { return int(data->size()); },
        [data, index](int rec, const QString& field) -> QVariant {
            const int i = index->Of(field);
            // A row shorter than the field list gives an invalid value for its missing columns.
            return i >= 0 ? (*data)[size_t(rec)].value(i) : QVariant();
        });
}

int TObjectPipeline::FieldIndex(const QStringList& fields, const QString& field)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TObjectListPipeline::AppendRow(QVariantList row)
{
    // Without a list yet, an empty one is bound first. Its rows count as records but have no named
    // columns.
    if (!fRows)
        SetList({}, {});
    fRows->push_back(std::move(row));
}

namespace {
TPrintSystemPipeline::TSystemClass& systemKlasse()
{
    static TPrintSystemPipeline::TSystemClass k;
    return k;
}
} // namespace

TPrintSystemPipeline::TPrintSystemPipeline() : TDataPipeline(StaticClass()) {}
TPrintSystemPipeline::~TPrintSystemPipeline() = default;

void TPrintSystemPipeline::SetSystemClass(TSystemClass cls) { systemKlasse() = std::move(cls); }
bool TPrintSystemPipeline::HasSystemClass() { return bool(systemKlasse()); }

TReportSystemObject* TPrintSystemPipeline::System() const
{
    // Made on first read and then kept: registering another class later does not replace an
    // existing object. If the maker returns nothing, the next call asks it again.
    if (!fSystem && systemKlasse()) {
        // The back pointer is set only after the maker returns, so the object's constructor cannot
        // use Pipeline.
        fSystem = systemKlasse()();
        if (fSystem)
            fSystem->Pipeline = this;
    }
    return fSystem.get();
}

const TPipelineMgr* TPrintSystemPipeline::Manager() const
{
    for (const TRComponent* c = Parent(); c; c = c->Parent())
        if (c->Is(TPipelineMgr::StaticClass()))
            return static_cast<const TPipelineMgr*>(c);
    return nullptr;
}

QStringList TPrintSystemPipeline::FieldNames() const
{
    QStringList n {QStringLiteral("FilterNamen"), QStringLiteral("FilterErklaerungen"), QStringLiteral("FilterWerte")};
    if (const TReportSystemObject* s = System())
        n += s->FieldNames();
    return n;
}

QVariant TPrintSystemPipeline::FieldValue(const QString& field) const
{
    // The three filter texts are answered before the system object is asked, so they hide fields
    // of the same name there and work without a registered class.
    if (field.compare(QLatin1String("FilterNamen"), Qt::CaseInsensitive) == 0)
        return filterNames;
    if (field.compare(QLatin1String("FilterErklaerungen"), Qt::CaseInsensitive) == 0)
        return filterExplanations;
    if (field.compare(QLatin1String("FilterWerte"), Qt::CaseInsensitive) == 0)
        return filterValues;
    if (const TReportSystemObject* s = System())
        return s->FieldValue(field);
    return {};
}

// A dotted path names a field of the system object too.
bool TPrintSystemPipeline::SupportField(const QString& field) const
{
    if (TDataPipeline::SupportField(field))
        return true;
    const TReportSystemObject* s = System();
    // Paths are not listed in FieldNames, so the value itself is read as the test: a valid value
    // means the path is served. The read may create the system object.
    return s && IsFieldPath(field) && s->FieldValue(field).isValid();
}

TPipelineMgr::TPipelineMgr() : TRComponent(StaticClass()) {}

std::unique_ptr<TPipelineMgr> TPipelineMgr::CreateDefault(const QString& name)
{
    auto m = std::make_unique<TPipelineMgr>();
    m->SetName(name);
    // Must be added before any other pipeline, because PrintSystem looks only at pipeline 0.
    m->Add<TPrintSystemPipeline>(QStringLiteral("PrintSystem"));
    m->Add<TMkReport>(QStringLiteral("Report"));
    return m;
}

int TPipelineMgr::GetPipelineCount() const
{
    int n = 0;
    for (const auto& c : Children())
        if (c->Is(TDataPipeline::StaticClass()))
            ++n;
    return n;
}

TDataPipeline* TPipelineMgr::GetPipeline(int index) const
{
    int n = 0;
    // The index counts pipelines only. With the children PrintSystem, Report and Liste, where
    // Report is no pipeline, index 1 is Liste. The class test must come first, or n++ would count
    // other children too.
    for (const auto& c : Children())
        if (c->Is(TDataPipeline::StaticClass()) && n++ == index)
            return static_cast<TDataPipeline*>(c.get());
    return nullptr;
}

TDataPipeline* TPipelineMgr::PipelineByName(const QString& name) const
{
    for (const auto& c : Children())
        if (c->Is(TDataPipeline::StaticClass()) && c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<TDataPipeline*>(c.get());
    return nullptr;
}

TPrintSystemPipeline* TPipelineMgr::PrintSystem() const
{
    TDataPipeline* p = GetPipeline(0);
    return p && p->Is(TPrintSystemPipeline::StaticClass()) ? static_cast<TPrintSystemPipeline*>(p) : nullptr;
}

TMkReport* TPipelineMgr::Report() const
{
    for (const auto& c : Children())
        if (c->Is(TMkReport::StaticClass()))
            return static_cast<TMkReport*>(c.get());
    return nullptr;
}

// Child order decides when several pipelines know the same field, so moving a pipeline within the
// manager can change what an expression reads.
TDataPipeline* TPipelineMgr::PipelineForField(const QString& field) const
{
    for (int i = 0; i < GetPipelineCount(); ++i)
        if (GetPipeline(i)->SupportField(field))
            return GetPipeline(i);
    return nullptr;
}

void TPipelineMgr::MoveEventsTo(TPipelineMgr& other)
{
    // Events the other manager was given already stay its own.
    auto geben = [](auto& von, auto& nach) {
        if (von && !nach)
            nach = std::move(von);
        // Cleared in either case: an event the other manager already had is dropped here, so
        // afterwards this manager holds none of the six.
        von = nullptr;
    };
    geben(onAfterLoad, other.onAfterLoad);
    geben(onAfterSave, other.onAfterSave);
    geben(onBeforePrint, other.onBeforePrint);
    geben(onAfterPrint, other.onAfterPrint);
    geben(onDocumentName, other.onDocumentName);
    geben(onEMailText, other.onEMailText);
}

QString TPipelineMgr::Evaluate(const QString& expr, const TDataPipeline* pipeline) const
{
    // An installed evaluator gets the text untrimmed and replaces all the rules below.
    if (fEvaluator)
        return fEvaluator(expr, pipeline);
    const QString e = expr.trimmed();
    // The given pipeline goes first, so its own field wins over one of the same name in an earlier
    // pipeline.
    if (pipeline && pipeline->SupportField(e))
        return pipeline->FieldValue(e).toString();
    if (const TDataPipeline* p = PipelineForField(e))
        return p->FieldValue(e).toString();
    // The length test keeps a single quote mark from counting as both ends. 'Summe' in quotes
    // gives Summe, two quotes alone give an empty text, and any other unknown text comes back as
    // itself.
    if (e.size() >= 2 && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\'')))
        return e.mid(1, e.size() - 2);
    return e;
}

int FixupReportReplace(TRComponent& root, const QString& from, const QString& to)
{
    int n = 0;
    root.ForEach([&](TRComponent* c) {
        const auto& props = c->ClassInfo()->Props();
        // Only writable properties of kind String are touched; references, identifiers and string
        // lists stay as they are. The search is case-sensitive, and n counts changed properties,
        // so a text with two hits adds 1.
        for (int i = 0; i < int(props.size()); ++i)
            if (props[size_t(i)].kind == TPropKind::String && !props[size_t(i)].readOnly) {
                QString v = c->PropAt(i).toString();
                if (v.contains(from)) {
                    v.replace(from, to);
                    c->SetPropAt(i, v);
                    ++n;
                }
            }
    });
    return n;
}

bool RenamePipeline(TPipelineMgr& mgr, const QString& from, const QString& to)
{
    TDataPipeline* alt = mgr.PipelineByName(from);
    // Names are compared without case, so a change of case alone counts as no rename and returns
    // false.
    if (!alt || from.compare(to, Qt::CaseInsensitive) == 0)
        return false;
    // References are stored as names, so they are rewritten as text, before properties are copied
    // below; a reference held by the old pipeline itself is then copied in its new form.
    mgr.ForEach([&](TRComponent* c) {
        const auto& props = c->ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i)
            if (props[size_t(i)].kind == TPropKind::Reference && c->PropAt(i).toString().compare(from, Qt::CaseInsensitive) == 0)
                c->SetPropAt(i, to);
    });
    TDataPipeline* neu = mgr.PipelineByName(to);
    // The same class is required because the loop below uses one property index for both
    // pipelines.
    if (neu && neu->ClassInfo() == alt->ClassInfo()) {
        const int userName = alt->ClassInfo()->IndexOf(QStringLiteral("UserName"));
        const auto& props = alt->ClassInfo()->Props();
        // Only values the form really changed are carried over, so the existing pipeline keeps its
        // own settings wherever the form had the default.
        for (int i = 0; i < int(props.size()); ++i)
            if (i != userName && !props[size_t(i)].readOnly && !alt->IsDefault(i))
                neu->SetPropAt(i, alt->PropAt(i));
        // TakeChild shortens the list, so the first child is taken until none is left; an iterator
        // over the children would not survive this.
        while (!alt->Children().empty())
            neu->AddChild(alt->TakeChild(alt->Children().front().get()));
        // The old pipeline marks the place and must still be a child here. Only after the
        // insertion is it taken out, and it is destroyed because the returned owner is not kept.
        // The position matters for GetPipeline and PipelineForField.
        mgr.InsertChild(mgr.TakeChild(neu), alt);
        mgr.TakeChild(alt);
    } else {
        // A pipeline of another class under the new name gives way to the form's, as on reading.
        if (neu)
            mgr.TakeChild(neu);
        // Renamed only after a pipeline of that name has been removed, so that two never share it.
        alt->SetName(to);
    }
    FixupPMgr(mgr);
    return true;
}

TDataPipeline* PipelineForComp(const TRComponent* comp)
{
    // Walks from the component outwards, and the nearest DataPipeline reference that leads to a
    // pipeline wins. One that names nothing is passed over and the search goes on upwards, but at
    // the report it ends, even if that has no pipeline.
    for (const TRComponent* c = comp; c; c = c->Parent()) {
        if (c->ClassInfo()->IndexOf(QStringLiteral("DataPipeline")) >= 0)
            if (TRComponent* t = c->RefTarget(QStringLiteral("DataPipeline")))
                if (t->Is(TDataPipeline::StaticClass()))
                    return static_cast<TDataPipeline*>(t);
        if (c->Is(TMkReport::StaticClass()))
            return static_cast<const TMkReport*>(c)->DataPipeline();
    }
    return nullptr;
}

QStringList FixupReportComp(TPipelineMgr& mgr, TRComponent& comp)
{
    // References are looked up from the root: outside the manager they would name nothing.
    if (comp.Root() != &mgr)
        return {comp.Name()};
    // All references are checked before the first Loaded runs, so the list shows the state as it
    // was stored. Empty references are not reported, and unresolved ones do not stop the load
    // step.
    QStringList unresolved;
    comp.ForEach([&](TRComponent* c) {
        const auto& props = c->ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i)
            if (props[size_t(i)].kind == TPropKind::Reference && !c->PropAt(i).toString().isEmpty()
                && !c->RefTarget(props[size_t(i)].name))
                unresolved << QStringLiteral("%1.%2 = %3").arg(c->Name(), props[size_t(i)].name, c->PropAt(i).toString());
    });
    comp.ForEach([](TRComponent* c) { c->Loaded(); });
    return unresolved;
}

namespace ReportRoutines {
namespace {
// Two tables because the two kinds of routine differ in signature. The same name may stand in
// both, and Unregister removes it from both.
struct TRoutinen {
    QHash<QString, TBodyRoutine> body;
    QHash<QString, TPrintRoutine> print;
};
TRoutinen& routinen()
{
    static TRoutinen r;
    return r;
}
// Registration and lookup must both go through this key: " druck " and "DRUCK" name the same
// routine. Registering a name again replaces the former routine.
QString schluessel(const QString& name) { return name.trimmed().toUpper(); }
} // namespace

void RegisterBodyRoutine(const QString& name, TBodyRoutine routine) { routinen().body.insert(schluessel(name), std::move(routine)); }
void RegisterPrintRoutine(const QString& name, TPrintRoutine routine) { routinen().print.insert(schluessel(name), std::move(routine)); }
void Unregister(const QString& name)
{
    routinen().body.remove(schluessel(name));
    routinen().print.remove(schluessel(name));
}
// An unknown name gives an empty function, which BindStoredEvents tests for.
TBodyRoutine BodyRoutine(const QString& name) { return routinen().body.value(schluessel(name)); }
TPrintRoutine PrintRoutine(const QString& name) { return routinen().print.value(schluessel(name)); }
} // namespace ReportRoutines

QStringList BindStoredEvents(TPipelineMgr& mgr)
{
    QStringList fehler;
    // An empty name is no error and leaves the event untouched, so a handler set in code survives.
    // The lookup function is passed along so that each event searches only the table of its own
    // signature.
    auto binden = [&](const char* ereignis, auto& ziel, auto suchen) {
        const QString name = mgr.Str(QString::fromLatin1(ereignis)).trimmed();
        if (name.isEmpty())
            return;
        if (auto routine = suchen(name))
            ziel = std::move(routine);
        else
            fehler << QStringLiteral("%1 = %2: Diese Routine gibt es im Programm nicht.").arg(QString::fromLatin1(ereignis), name);
    };
    // Only these four events are bound by name here; the stored names for OnEMailText and
    // OnDocumentName are not read.
    binden("OnAfterLoad", mgr.onAfterLoad, ReportRoutines::BodyRoutine);
    binden("OnAfterSave", mgr.onAfterSave, ReportRoutines::BodyRoutine);
    binden("OnBeforePrint", mgr.onBeforePrint, ReportRoutines::PrintRoutine);
    binden("OnAfterPrint", mgr.onAfterPrint, ReportRoutines::PrintRoutine);
    return fehler;
}

QStringList FixupPMgr(TPipelineMgr& mgr) { return FixupReportComp(mgr, mgr); }
