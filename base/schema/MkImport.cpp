/*
 * Imports text lines into objects, mostly database records. TImportMgr splits each line into
 * columns, turns them into field values through one formula, and publishes those values as
 * variables of a second formula shared by the pipelines. For each line the pipelines then take a
 * Step in list order: a TObjectImport only runs its assignments, while a TMkImport also looks the
 * record up by key and deletes, updates or inserts it. Classes, assignments and fields must be set
 * before ImportFrom, because property chains, match length and variables are prepared once per
 * run. The whole setup can be written to and read back from a component stream.
 */
#include "base/schema/MkImport.h"

#include "base/schema/CompStream.h"

#include "base/utils/LogUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstring>

// When set before a TImportMgr is constructed, this class is instantiated as the system object
// instead of TMkImportSystem. It has to derive from TMkImportSystem, otherwise the cast in the
// constructor yields null and the assertion fails.
const TClassInfo* ImportSystemClass = nullptr;

// Publishes the current line number as a property, which formulas reach through the object
// registered as "System" in GetFormula.
QK_DEFINE_CLASS_EX(TMkImportSystem, "MkImport", [](auto& m) {
    m.AddProp(QStringLiteral("Zeile"), TypeInfoLongint(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TMkImportSystem>(i)->Zeile; }, nullptr);
})

namespace {

constexpr int CR = 13, LF = 10, EOFChar = 26;

QString LineText(int line) { return QStringLiteral("Zeile %1.").arg(line); }

// Copies src into dest: a byte copy within one class, through the text otherwise.
void AssignValue(TValue* dest, TValue* src)
{
    if (dest->ClassType() == src->ClassType())
        dest->Assign(src);
    else
        dest->SetAsString(src->GetAsString());
}

// A new value of the same class holding the same value.
std::unique_ptr<TValue> CopyValue(TValue* v)
{
    std::unique_ptr<TValue> copy = v->ClassType()->Create();
    copy->Assign(v);
    return copy;
}

} // namespace

// ---------------------------------------------------------------- fields and assignments

void TImportField::Parse(TFormula* formula)
{
    // Drops the result of an earlier run, so that a formula evaluated before the first data line
    // does not see an old value.
    fResult.reset();
    if (expr.isEmpty()) {
        resultType = ftString;
        return;
    }
    formula->SetPropPathOrExpr(expr);
    formula->Parse();
    resultType = formula->ResultType();
}

// Produces the field's value for one line. Without an expression the raw column text is the value.
// Otherwise the result is copied, because the one formula object is reused for the next field and
// would replace it.
void TImportField::Eval(TFormula* formula, const QString& importData)
{
    if (expr.isEmpty()) {
        fResult = ValueClassOfType(ftString)->CreateFromStr(importData);
        return;
    }
    formula->SetPropPathOrExpr(expr);
    formula->Eval();
    fResult = CopyValue(formula->Result());
}

// Position of this assignment counted over all pipelines of the manager, or -1 if the owner does
// not list it. With 3 and 2 assignments in the first two pipelines, the second assignment of the
// third pipeline gets 5 + 1 = 6.
int TImportAssignment::absoluteIndex() const
{
    for (int i = 0; i < fOwner->AssignmentCount(); ++i)
        if (fOwner->Assignment(i) == this)
            return fOwner->baseIndex() + i;
    return -1;
}

// Resolves the left side against the owner's current class, giving either a table field (direct)
// or a property chain. It must run again after left, direct or the class changes; PrepareRun does
// so at the start of each import. An empty path stands for the whole instance and leaves fPic
// null.
void TImportAssignment::SetupLeft()
{
    fPic.reset();
    fField = nullptr;
    fPath = left;
    TObjectExport::ParseInstanceName(fPath);
    const TClassInfo* cls = fOwner->instanceClass();
    // A direct target needs a record class with a table. A name that cannot be found raises an
    // exception here, before any line is read.
    if (direct) {
        auto rc = dynamic_cast<TRecordClass>(cls);
        TTable* table = rc ? rc->GetTable() : nullptr;
        fField = table ? table->GetFieldByUpcaseName(fPath.toUpper()) : nullptr;
        if (!fField)
            throw EImportException(QStringLiteral("Das Feld %1 existiert nicht.").arg(left));
        return;
    }
    if (!fPath.isEmpty())
        fPic = std::make_unique<TCPropInfoChain>(cls, fPath);
}

void TImportAssignment::Parse(TFormula* formula)
{
    formula->SetPropPathOrExpr(right);
    formula->Parse();
}

// ---------------------------------------------------------------- pipelines

TObjectImport::TObjectImport(TImportMgr* owner)
    : fPipelineMgr(owner)
{
    if (owner)
        owner->fPipelines.push_back(this);
}

TObjectImport::~TObjectImport()
{
    // While the manager is being destroyed it walks this same list, so the entry must not be
    // erased then.
    if (fPipelineMgr && !fPipelineMgr->fDestroying) {
        auto& l = fPipelineMgr->fPipelines;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
        // GetFormula compares only the number of pipelines. Removing one and adding another would
        // give the same count, so -1 forces the objects to be registered again.
        fPipelineMgr->fFormulaObjects = -1;
    }
}

// An instance of another class is dropped, since it no longer fits. The new one is only created by
// MakeInstance.
void TObjectImport::SetInstanceClass(const TClassInfo* cls)
{
    if (fInstance && cls != fInstanceClass)
        fInstance.reset();
    fInstanceClass = cls;
}

// Takes ownership of obj; null just releases the current instance. The class must have been set
// first.
void TObjectImport::SetInstance(TObject* obj)
{
    Assert(!obj || (fInstanceClass && obj->InheritsFrom(fInstanceClass)),
           QStringLiteral("MkImport.TObjectImport.SetInstance"));
    // Resetting a unique_ptr to the pointer it already holds would delete the object and leave the
    // pointer dangling.
    if (obj != fInstance.get())
        fInstance.reset(obj);
}

void TObjectImport::ClearPropCache() { fPropCache.Clear(); }

void TObjectImport::MakeInstance()
{
    if (!fInstance && fInstanceClass)
        fInstance.reset(fInstanceClass->NewInstance());
}

// Changes the order in which ImportFrom steps the pipelines. That order matters, because a later
// pipeline can read the objects an earlier one has filled, and a Step returning false leaves out
// those that follow. The first pipeline stays where it is.
void TObjectImport::MoveUp()
{
    auto& l = fPipelineMgr->fPipelines;
    auto it = std::find(l.begin(), l.end(), this);
    if (it != l.end() && it != l.begin())
        std::iter_swap(it, it - 1);
}

void TObjectImport::MoveDown()
{
    auto& l = fPipelineMgr->fPipelines;
    auto it = std::find(l.begin(), l.end(), this);
    if (it != l.end() && it + 1 != l.end())
        std::iter_swap(it, it + 1);
}

// Number of assignments in all pipelines listed before this one.
int TObjectImport::baseIndex() const
{
    int n = 0;
    for (int i = 0; i < fPipelineMgr->pipelineCount() && fPipelineMgr->pipeline(i) != this; ++i)
        n += fPipelineMgr->pipeline(i)->AssignmentCount();
    return n;
}

TImportAssignment* TObjectImport::AddAssignment()
{
    assignments.push_back(std::make_unique<TImportAssignment>(this));
    return assignments.back().get();
}

std::unique_ptr<TValue> TObjectImport::CreatePropValue(const QString& aPropName, const QString& aFormat)
{
    return CreatePipelinePropValue(fInstanceClass, GetInstance(), &fPropCache, aPropName, aFormat);
}

// Left sides are resolved before the instance is made, so a bad field or property name stops the
// import early.
void TObjectImport::PrepareRun()
{
    for (auto& a : assignments)
        a->SetupLeft();
    MakeInstance();
}

// The plain pipeline reuses one instance for all lines without resetting it: what a line does not
// assign keeps the value from the line before.
bool TObjectImport::Step()
{
    Assert(GetDataRec() != nullptr, QStringLiteral("MkImport.TObjectImport.Step"));
    RunAssignments();
    return true;
}

// Evaluates the right sides in order and stores them in the instance. TMkImport::Step calls this
// once to build the new record and a second time after loading an existing one. Assignments with
// an empty right side, or without a result, leave their target untouched.
void TObjectImport::RunAssignments()
{
    TObject* inst = fInstance.get();
    auto* rec = dynamic_cast<TRecord*>(inst);
    for (auto& a : assignments) {
        if (a->right.isEmpty())
            continue;
        try {
            // An earlier assignment may have changed an object on the path, so cached values and
            // instances are not carried over to the next one.
            ClearPropCache();
            TValue* v = fPipelineMgr->EvalFormula(a->right);
            if (!v)
                continue;
            // This test has to come before any use of pic(), which is null for an empty path.
            if (!a->direct && a->path().isEmpty()) {
                // only "no object" can be assigned to the whole instance from a formula
                if (dynamic_cast<TValueOrd*>(v) && v->GetAsString() == QLatin1String("0") && rec)
                    rec->ReInit();
                continue;
            }
            std::unique_ptr<TValue> target;
            TField* field = a->field();
            if (a->direct) {
                target.reset(field->CreateValue(rec));
            } else {
                // An object-valued property takes "no object" (a zero ordinal); a number cannot be
                // turned back into an object, so anything else is reported and not stored.
                auto* ord = dynamic_cast<TValueOrd*>(v);
                // For an object-valued property, a result of ordinal 0 passes and clears the
                // reference; ordinal 7 or a text is reported and skipped, and the following
                // assignments still run.
                if (a->pic()->GetLastProp()->GetKind() == tkClass && (!ord || ord->GetValue() != 0)) {
                    fPipelineMgr->Error(QStringLiteral("Der Typ '%1' ist nicht zu '%2' kompatibel.")
                                            .arg(QStringLiteral("nil"), a->pic()->GetLastProp()->GetTypeName()),
                                        false);
                    continue;
                }
                target = a->pic()->CreateValueCache(TInstance(inst), &fPropCache);
                // The property may belong to an object further down the path. If that object is a
                // record, its base field decides on the upper-case conversion below.
                const TInstance owner = a->pic()->LastInstanceCache(TInstance(inst), &fPropCache);
                if (auto* r = dynamic_cast<TRecord*>(owner.AsObject()))
                    field = r->GetBaseField(a->pic()->GetLastProp()->GetPropInfo());
            }
            if (!target)
                continue;
            AssignValue(target.get(), v);
            if (field && field->GetIsUpCase() && dynamic_cast<TValueText*>(target.get()))
                target->SetAsString(AnsiUpperCase(target->GetAsString()));
            // A property value is a separate object that has to be written back. A direct value
            // was created by the field for this very record and needs no such step.
            if (!a->direct)
                a->pic()->SaveValueCache(TInstance(inst), target.get(), &fPropCache);
        } catch (const Exception& e) {
            // Conversion and calculation errors are only reported, and the import goes on. With
            // any other exception, Error throws and the import ends. In both cases the remaining
            // assignments of this pass are left out.
            const bool soft = dynamic_cast<const EConvertError*>(&e) || dynamic_cast<const EFormulaCalcError*>(&e);
            fPipelineMgr->Error(e.Message() + QStringLiteral("\r\nZuordnung %1 := %2").arg(a->left, a->right), !soft);
            break;
        }
    }
    ClearPropCache();
}

void TMkImport::SetDictName(const QString& name)
{
    if (name == GetDictName())
        return;
    // The record class belongs to the old dictionary, so it is cleared together with its instance.
    // For this reason the class name has to be set after the dictionary.
    SetInstanceClass(nullptr);
    fDictionary = Dictionaries()->GetDictByName(name);
}

void TMkImport::SetDictionary(TDictionary* d)
{
    if (d == fDictionary)
        return;
    SetInstanceClass(nullptr);
    fDictionary = d;
}

void TMkImport::SetInstClassName(const QString& name)
{
    if (name == GetInstClassName())
        return;
    // Names are resolved within the dictionary, so one must be selected already.
    Assert(fDictionary != nullptr, QStringLiteral("MkImport.TMkImport.SetInstClassName"));
    SetInstanceClass(fDictionary->GetRecordsByName(name));
}

// The instance as formulas see it. After a lookup that ended with status 4 or 9 it is null, so
// that expressions such as skip and deleteThis can tell that there is no stored record. Before the
// lookup, and again from the insert on, the record being built is returned.
TObject* TMkImport::GetInstance()
{
    TRecord* rec = GetDataRec();
    if (rec && fLookedUp && (rec->GetPB()->status() == 4 || rec->GetPB()->status() == 9))
        return nullptr;
    return fInstance.get();
}

void TMkImport::MakeInstance()
{
    if (fInstance || !GetDataRecClass())
        return;
    TRecord* rec = GetDataRecClass()->Create();
    fInstance.reset(rec);
    // The dictionary is set on the fresh record before its GetPB() is used.
    if (fDictionary)
        rec->SetDictionary(fDictionary);
    rec->GetPB()->SetStatusFilter({5});
    fLookedUp = false;
}

// Works out what stays constant during the run: the number of key bytes to compare and the index
// used for resolving key conflicts. It also forgets the group of the previous run.
void TMkImport::PrepareRun()
{
    TObjectImport::PrepareRun();
    fHasGroup = false;
    fGroupValue.clear();
    fMatchLen = 0;
    fConflictIndex = nullptr;
    TRecord* rec = GetDataRec();
    TTable* table = rec ? rec->GetTable() : nullptr;
    if (!table)
        return;
    // Adds up the sizes of segments 0 to segNo. With segNo 1 and sizes 4 and 10, a hit must agree
    // in the first 14 key bytes. For lmEqual the length stays 0 and no bytes are compared.
    if (lookUpMode != lmEqual)
        if (TIndex* idx = table->GetIndexByNo(indexNo))
            for (int s = 0; s <= segNo && s < idx->GetSegmentCount(); ++s)
                fMatchLen += idx->GetSegment(s)->fField->fSize;
    // Picks the first unique index, other than index 0 and the lookup index, that has a single
    // segment of data type 0 or 1. Only for such a field can ResolveConflict compute a next value.
    for (int i = 1; i < table->GetIndexCount(); ++i) {
        TIndex* idx = table->GetIndex(i);
        if (!idx->GetUnique() || idx->fNo == indexNo || idx->GetSegmentCount() != 1)
            continue;
        const uint8_t t = idx->GetSegment(0)->fField->fDataType;
        if (t == 0 || t == 1) {
            fConflictIndex = idx;
            break;
        }
    }
}

QString TMkImport::EvalText(const QString& expr)
{
    TValue* v = fPipelineMgr->EvalFormula(expr);
    return v ? v->GetAsString() : QString();
}

TValueExprFilter* TMkImport::GetValueFilter()
{
    if (!fValueFilter)
        fValueFilter = std::make_unique<TValueExprFilter>();
    return fValueFilter.get();
}

// Deletes the records that match the filter when a new group begins. Only the last group value is
// remembered: for lines with the groups A, A, B, A the deletion runs at the first, third and
// fourth line. With an empty groupBy it runs on every line. The record passed in serves as cursor,
// so the caller fills it with data only afterwards.
void TMkImport::GroupDelete(TRecord* saved)
{
    std::unique_ptr<TValue> g = fPipelineMgr->EvalForPeer(groupBy);
    const QString value = g ? g->GetAsString() : QString();
    if (!groupBy.isEmpty() && fHasGroup && value == fGroupValue)
        return;
    fHasGroup = !groupBy.isEmpty();
    fGroupValue = value;
    TMkPB* pb = saved->GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(int8_t(indexNo));
    TValueExprFilter* filter = GetValueFilter();
    filter->SetFormula(fPipelineMgr->GetFormula());
    filter->Resolve();
    pb->SetFilter(filter);
    pb->First();
    while (pb->status() == 0) {
        pb->Remove();
        pb->Next();
    }
    pb->SetFilter(nullptr);
}

// Gives the record a new value in the conflicting field, derived from the last record in that
// index. For data type 1, a last value of 41 gives 42; text that is not a number counts as 0 and
// gives 1. Other types go through IncStr. The change is logged, and Step then retries the insert.
void TMkImport::ResolveConflict(TRecord* rec)
{
    TField* field = fConflictIndex->GetSegment(0)->fField;
    // A separate record is used for the search, so that the data waiting to be inserted is not
    // overwritten.
    std::unique_ptr<TRecord> probe(rec->CreateNew());
    probe->GetPB()->SetKeyNo(int8_t(fConflictIndex->fNo));
    probe->GetPB()->SetStatusFilter({9});
    probe->GetPB()->Last();
    std::unique_ptr<TValue> pv(field->CreateValue(probe.get()));
    std::unique_ptr<TValue> rv(field->CreateValue(rec));
    QString newValue;
    if (field->fDataType == 1)
        newValue = QString::number(pv->GetAsString().toLongLong() + 1);
    else
        newValue = IncStr(pv->GetAsString(), 1);
    rv->SetAsString(newValue);
    TLogHeader::GlobalLog().AddData(TDateTime::Now(), QStringLiteral("Schlüsselkonflikt bei \"%1.%2\" mit Wert \"%3\" gelöst.")
                                               .arg(rec->GetTableName(), field->fName, rv->GetAsString()));
}

// Deletes the record that was found. A violation reported as ERIViolation keeps the record and
// lets the import go on.
void TMkImport::RemoveFound(TRecord* rec)
{
    try {
        rec->GetPB()->Remove();
    } catch (const ERIViolation& e) {
        fPipelineMgr->Error(e.Message(), false);
    } catch (const EMkError& e) {
        // On status 80 the record is read again and removed in a second attempt, provided it can
        // still be found. An exception from that second attempt is not caught here and ends the
        // import.
        if (e.GetStatus() != 80)
            throw;
        rec->Reload(indexNo);
        rec->GetPB()->Get(5);
        if (rec->GetPB()->status() == 0)
            rec->GetPB()->Remove();
    }
}

// Handles one line for one record. The assignments fill the record first, since the lookup key is
// taken from it. Abort is tested before the lookup and sees the new data, while skip and
// deleteThis are tested after it and see the stored record. Only abort returns false, which keeps
// the following pipelines from handling this line.
bool TMkImport::Step()
{
    TRecord* rec = GetDataRec();
    Assert(rec != nullptr, QStringLiteral("MkImport.TMkImport.Step"));
    fLookedUp = false;
    rec->ReInit();
    RunAssignments();
    TImportMgr* mgr = fPipelineMgr;
    const int line = mgr->sysObj()->Zeile;
    // Only the result text "1" counts as true, here as well as for skip and deleteThis.
    if (allowAbort() && EvalText(abort) == QLatin1String("1")) {
        const QString msg = EvalText(abortMessage);
        if (!msg.isEmpty())
            mgr->Error(msg, false);
        return false;
    }
    std::unique_ptr<TRecord> saved(rec->CreateNew());
    if (allowDelete())
        GroupDelete(saved.get());
    // The lookup loads stored data into rec, so the newly assigned data is kept aside in case an
    // insert is needed.
    saved->CopyDataFrom(rec);
    saved->SetRecLen(rec->recLen());

    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(int8_t(indexNo));
    // Keeps the key that was searched for. The buffer in pb is overwritten by the lookup and is
    // compared with this copy afterwards.
    TKeyBuffer kb {};
    rec->ExtractToKeyBuffer(indexNo, kb);
    pb->keyBuffer() = kb;
    // Codes 4, 5 and 9 are examined through status() below. Code 80 is not in this list, and
    // RemoveFound handles it as an EMkError.
    pb->SetStatusFilter({4, 5, 9});
    fLookedUp = true;
    pb->Get(lookUpMode == lmEqual ? 5 : lookUpMode == lmGreaterEqual ? 9 : 11);
    // The two inexact modes may land on a neighbouring key, so a hit counts only if its leading
    // fMatchLen bytes equal the key searched for.
    const bool found = pb->status() == 0 && (fMatchLen == 0 || std::memcmp(pb->keyBuffer().key, kb.key, size_t(std::min<int>(fMatchLen, 255))) == 0);

    if (allowSkip() && EvalText(skip) == QLatin1String("1")) {
        const QString msg = EvalText(skipMessage);
        if (!msg.isEmpty())
            mgr->Error(msg, false);
        WaitIndicator().InfoLazy(LineText(line), -1);
        return true;
    }
    const bool del = allowDeleteThis() && EvalText(deleteThis) == QLatin1String("1");
    if (found) {
        if (del) {
            WaitIndicator().InfoLazy(rec->IdText(), -1);
            RemoveFound(rec);
        } else if (allowUpdate()) {
            // rec now holds the stored record. Running the assignments again changes only the
            // assigned targets and leaves its other fields as stored.
            RunAssignments();
            pb->Update();
            if (pb->status() == 5)
                throw EIDataException(QStringLiteral("Der Datensatz %1 existiert bereits.").arg(rec->IdText()));
            rec->ValidateAndCheck();
            WaitIndicator().InfoLazy(rec->IdText(), -1);
        } else {
            WaitIndicator().InfoLazy(LineText(line), -1);
        }
        return true;
    }
    // Nothing matched, so the data assigned before the lookup is put back, including the record
    // length.
    rec->CopyDataFrom(saved.get());
    rec->SetRecLen(saved->recLen());
    // A line marked for deletion is never inserted, even when no record was found.
    if (del) {
        WaitIndicator().InfoLazy(LineText(line), -1);
    } else if (allowInsert()) {
        // status() can still hold 4 or 9 from the lookup, and GetInstance would then hide the
        // record that is about to be inserted.
        fLookedUp = false;
        pb->Insert();
        // There is just one retry with a new value. If status 5 comes up again, the import stops
        // with the message below.
        if (pb->status() == 5 && fConflictIndex) {
            ResolveConflict(rec);
            pb->Insert();
        }
        if (pb->status() == 5)
            throw EIDataException(QStringLiteral("Der Datensatz %1 existiert bereits.").arg(rec->IdText()));
        rec->ValidateAndCheck();
        if (mgr->onAfterInsert)
            mgr->onAfterInsert(rec);
        WaitIndicator().InfoLazy(rec->IdText(), -1);
    }
    return true;
}

// ---------------------------------------------------------------- manager

TImportMgr::TImportMgr()
{
    const TClassInfo* cls = ImportSystemClass ? ImportSystemClass : TMkImportSystem::StaticClass();
    fSysObj.reset(dynamic_cast<TMkImportSystem*>(cls->NewInstance()));
    Assert(fSysObj != nullptr, QStringLiteral("MkImport.TImportMgr.Create"));
}

TImportMgr::~TImportMgr()
{
    fDestroying = true;
    // The formula's functions refer to this manager and to the pipelines' instances, so it goes
    // first.
    fFormula.reset();
    for (auto it = fPipelines.rbegin(); it != fPipelines.rend(); ++it)
        delete *it;
}

TImportField* TImportMgr::AddField()
{
    fields.push_back(std::make_unique<TImportField>());
    return fields.back().get();
}

// One field marked OEM is enough to switch the whole input to encASCII, whatever encoding is set.
TExImEncoding TImportMgr::GetEncoding() const
{
    for (const auto& f : fields)
        if (f->OEM)
            return encASCII;
    return fEncoding;
}

// Clears the OEM flags too, because a remaining one would override the new choice in GetEncoding.
void TImportMgr::SetEncoding(TExImEncoding e)
{
    fEncoding = e;
    for (auto& f : fields)
        f->OEM = false;
}

// Reports through onError first. With abort set it then throws and does not return; otherwise the
// caller carries on.
void TImportMgr::Error(const QString& msg, bool abort)
{
    if (onError)
        onError(msg, abort);
    if (abort)
        throw EValidationViolation(msg);
}

// Returns the one formula shared by all pipelines, built on first use. Its object list is renewed
// when the number of pipelines has changed. The objects are registered with a callback, so each
// evaluation asks the pipeline for its current instance.
TFormula* TImportMgr::GetFormula()
{
    if (!fFormula) {
        fFormula = std::make_unique<TFormula>();
        fFormula->AddSimpleObject(QStringLiteral("System"), TInstance(fSysObj.get()));
        AddParameterFunction(fFormula.get(), QStringLiteral("Importparameter"), &paramNames, &paramValues);
        auto tsa = std::make_unique<TTypeSetArray>();
        tsa->Add(ftsString, QStringLiteral("Dateiname"));
        fFormula->AddFunctionDescription(QStringLiteral("LesenAusDatei"), ftString, 1, tsa, [this](TValueList& params) {
            Assert(params.Count() == 1 && TypeOfValue(params[0]) == ftString);
            const QString name = params[0]->GetAsString();
            // A relative name is resolved against baseFolder, or against the working directory if
            // that is empty. A file that cannot be opened gives an empty text and no error.
            QFile f(baseFolder.isEmpty() ? QFileInfo(name).absoluteFilePath() : QDir(baseFolder).absoluteFilePath(name));
            QString text;
            if (f.exists() && f.open(QIODevice::ReadOnly))
                text = AnsiToStr(f.readAll());
            return ValueClassOfType(ftString)->CreateFromStr(text);
        });
    }
    if (fFormulaObjects != pipelineCount()) {
        // Runs backwards because each removal shifts the entries behind it.
        for (int i = fFormula->GetObjectCount() - 1; i >= 0; --i)
            if (fFormula->GetObject(i)->FName != QLatin1String("System"))
                fFormula->RemoveObject(fFormula->GetObject(i)->FName);
        for (TObjectImport* p : fPipelines)
            if (p->instanceClass())
                fFormula->AddCalculatedObject(p->instanceName, p->instanceClass(),
                                              [this](const QString& name, TInstance& inst, TPropCache*& cache) {
                                                  GetInstance(name, inst, cache);
                                              });
        fFormulaObjects = pipelineCount();
    }
    return fFormula.get();
}

TValueClass TImportMgr::ParseFormula(const QString& expression)
{
    if (expression.isEmpty())
        return nullptr;
    TFormula* f = GetFormula();
    f->SetPropPathOrExpr(expression);
    f->Parse();
    return f->GetResultVC();
}

// The result belongs to the shared formula and is replaced by the next evaluation, so callers use
// it at once or copy it. An empty expression gives null.
TValue* TImportMgr::EvalFormula(const QString& expression)
{
    if (expression.isEmpty())
        return nullptr;
    TFormula* f = GetFormula();
    f->SetPropPathOrExpr(expression);
    f->Eval();
    return f->Result();
}

// Evaluates a text that names a property of a pipeline's object and may carry a format. If no
// pipeline answers to the name and nothing but a bare name is left, it is evaluated as a formula,
// which covers the imported fields. Otherwise the result is null. The caller owns the value.
std::unique_ptr<TValue> TImportMgr::EvalForPeer(const QString& text)
{
    QString path = text;
    const QString format = TObjectExport::ParseFormat(path);
    const QString name = TObjectExport::ParseInstanceName(path);
    for (TObjectImport* p : fPipelines)
        if (p->IsResponsible(name))
            return p->CreatePropValue(path, format);
    if (path.isEmpty() && format.isEmpty() && !name.isEmpty()) {
        TValue* r = EvalFormula(name);
        return r ? CopyValue(r) : nullptr;
    }
    return nullptr;
}

void TImportMgr::GetInstance(const QString& name, TInstance& instance, TPropCache*& propCache)
{
    instance = TInstance();
    propCache = nullptr;
    for (TObjectImport* p : fPipelines)
        if (p->IsResponsible(name)) {
            instance = TInstance(p->GetInstance());
            propCache = p->propCache();
            return;
        }
}

// Finds the pipeline whose object a data field refers to. Expressions starting with '=' and names
// without a match fall back to the first pipeline; null is returned only when there are none.
TObjectImport* TImportMgr::PipelineForField(const QString& dataField)
{
    if (!dataField.startsWith(u'=')) {
        QString path = dataField;
        TObjectExport::ParseFormat(path);
        const QString inst = TObjectExport::ParseInstanceName(path);
        for (TObjectImport* p : fPipelines)
            if (p->IsResponsible(inst))
                return p;
    }
    return fPipelines.empty() ? nullptr : fPipelines.front();
}

// Reads one record into strings and returns true only if it has exactly FieldCount() columns. A
// line with another count is skipped by ImportFrom; ignoreColCount merely suppresses the message.
// lineNo counts calls, so a quoted column containing line breaks still counts as one line.
bool TImportMgr::ParseLine(TStreamReaderEx& reader, QStringList& strings, int& lineNo)
{
    ++lineNo;
    strings.clear();
    if (fixed) {
        // Each column takes exactly len characters; a negative length reads none. After the last
        // column a CR must follow, with an optional LF, unless the stream has ended.
        for (const auto& f : fields)
            strings.append(reader.ReadStr(std::max<int>(0, f->len)));
        if (!reader.EndOfStream()) {
            if (reader.Read() != CR)
                throw EIFormatException(QStringLiteral("Die Zeile %1 ist nicht mit CR und LF abgeschlossen.").arg(lineNo));
            if (reader.Peek() == LF)
                reader.Read();
        }
    } else {
        QString col;
        bool inQ = false;
        bool started = false;
        while (true) {
            const int c = reader.Read();
            if (c < 0) {
                strings.append(col);
                break;
            }
            // Blanks around quoted columns are ignored, while those inside quotes are data.
            if (inQuotes && !inQ && c == ' ') {
                started = true;
                continue;
            }
            // Inside quotes only the quote character is special, so separators and line ends
            // become data. With ';' as separator, "a;b" ; "c""d" gives the two columns a;b and
            // c"d, because a doubled quote stands for one.
            const bool special = (inQuotes && c == '"')
                || (!inQ && (c == LF || c == CR || c == EOFChar || c == seperator.unicode()));
            if (!special) {
                if (inQuotes && !inQ)
                    throw EIFormatException(QStringLiteral("Die Spalte %1 in Zeile %2 beginnt nicht mit einem %3.")
                                                .arg(strings.size() + 1)
                                                .arg(lineNo)
                                                .arg(QStringLiteral("\"")));
                col += QChar(c);
                started = true;
                continue;
            }
            if (c == '"') {
                started = true;
                if (!inQ)
                    inQ = true;
                else if (reader.Peek() == '"') {
                    reader.Read();
                    col += u'"';
                } else
                    inQ = false;
                continue;
            }
            if (c == seperator.unicode()) {
                strings.append(col);
                col.clear();
                started = true;
                continue;
            }
            if (c == CR || c == LF) {
                if (c == CR && reader.Peek() == LF)
                    reader.Read();
                strings.append(col);
                break;
            }
            // the end-of-file character: the rest of the stream is dropped
            if (started || !strings.isEmpty())
                strings.append(col);
            // Reading to the end makes EndOfStream() true, so the loop in ImportFrom stops. If
            // nothing preceded the character, strings is still empty and no column error is
            // reported.
            while (reader.Read() >= 0) {
            }
            break;
        }
    }
    if (strings.size() == FieldCount())
        return true;
    if (!strings.isEmpty() && !ignoreColCount)
        Error(QStringLiteral("Die Zeile %1 enthält %2 Spalten und %3 wurden erwartet.")
                  .arg(lineNo)
                  .arg(strings.size())
                  .arg(FieldCount()),
              false);
    return false;
}

void TImportMgr::ImportFrom(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden. %2").arg(fileName, f.errorString()));
    ImportFrom(f);
}

// Runs the import in the order fields, variables, pipelines, lines. A field's expression sees its
// own raw column as Importfeld, whereas the finished values are available only to the pipelines'
// formula.
void TImportMgr::ImportFrom(QIODevice& s)
{
    TStreamReaderEx reader(s, *TEncDataDict::EncodingData()[GetEncoding()].EncodingObj());
    TFormula fieldFormula;
    QString importfeld;
    fieldFormula.AddCalculatedVariable(
        QStringLiteral("Importfeld"),
        [&importfeld](const QString&) { return ValueClassOfType(ftString)->CreateFromStr(importfeld); }, ftString);
    AddParameterFunction(&fieldFormula, QStringLiteral("Importparameter"), &paramNames, &paramValues);

    TFormula* formula = GetFormula();
    // The variables hold raw pointers to the fields, while the formula outlives this run. The
    // destructor removes them on every way out, including exceptions, and is set up before the
    // first one is added.
    struct RemoveVars {
        TImportMgr* m;
        TFormula* f;
        ~RemoveVars()
        {
            for (const auto& fld : m->fields)
                f->RemoveVariable(fld->name);
        }
    } removeVars {this, formula};
    for (auto& fld : fields) {
        fld->Parse(&fieldFormula);
        TImportField* p = fld.get();
        formula->RemoveVariable(fld->name);
        formula->AddCalculatedVariable(
            fld->name,
            [p](const QString&) {
                // Until a field has been evaluated for the first time, its variable yields a value
                // of its type made from an empty string.
                return p->result() ? CopyValue(p->result()) : ValueClassOfType(p->resultType)->CreateFromStr(QString());
            },
            p->resultType);
    }
    for (TObjectImport* p : fPipelines)
        p->PrepareRun();

    fSysObj->Zeile = 0;
    int lineNo = 0;
    TWaitScope wait;
    WaitIndicator().Init(0, s.size(), QString());
    QStringList columns;
    // The heading line is parsed only to get past it, and its result is ignored. The first data
    // line therefore has number 2.
    if (colNames && !reader.EndOfStream()) {
        ParseLine(reader, columns, lineNo);
        fSysObj->Zeile = lineNo;
    }
    while (!reader.EndOfStream()) {
        const bool ok = ParseLine(reader, columns, lineNo);
        fSysObj->Zeile = lineNo;
        if (!ok) {
            WaitIndicator().InfoLazy(LineText(lineNo), reader.ApproximatePosition());
            continue;
        }
        try {
            // ParseLine returned true, so there is one column per field. All fields are evaluated
            // before the first pipeline runs.
            for (int k = 0; k < FieldCount(); ++k) {
                importfeld = columns[k];
                fields[size_t(k)]->Eval(&fieldFormula, importfeld);
            }
            // All pipelines share one transaction per line. A Step returning false only ends this
            // line, and the import continues with the next.
            BeginTransaction();
            for (TObjectImport* p : fPipelines)
                if (!p->Step())
                    break;
            EndTransaction();
        } catch (Exception& e) {
            // Adds the line number to the exception itself and rethrows it with its original type.
            // No further lines are read.
            e.SetMessage(e.Message() + QStringLiteral("\r\n") + LineText(lineNo));
            throw;
        }
        WaitIndicator().InfoLazy(LineText(lineNo), reader.ApproximatePosition());
    }
}

// ---------------------------------------------------------------- component stream

namespace {

// The position in these lists is the enum value, and the names are what the stream contains. Both
// order and spelling must stay in step with the enums and with streams already saved.
const char* const LookUpModeIdents[] = {"lmEqual", "lmGreaterEqual", "lmLessEqual"};
const char* const ImportOpIdents[] = {"ioInsert", "ioUpdate", "ioDelete", "ioDeleteThis", "ioSkip", "ioAbort"};

template <size_t N> int IdentIndex(const char* const (&idents)[N], const QString& ident)
{
    for (size_t i = 0; i < N; ++i)
        if (ident == QLatin1String(idents[i]))
            return int(i);
    throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert: %1").arg(ident));
}

// Writes one pipeline in the layout that ReadPipeline expects: the properties as a list, followed
// by an empty list of children.
void WritePipeline(TCompWriter& w, const TMkImport& p)
{
    w.WriteObjectBegin(QStringLiteral("TMkImport"), p.Name);
    w.WriteStringProp("instanceName", p.instanceName);
    w.WritePropName(QStringLiteral("assignments"));
    w.WriteCollectionBegin();
    for (const auto& a : p.assignments) {
        w.WriteListBegin();
        w.WriteBooleanProp("direct", a->direct);
        w.WriteStringProp("left", a->left);
        w.WriteStringProp("right", a->right);
        w.WriteListEnd();
    }
    w.WriteListEnd();
    w.WriteStringProp("dictName", p.GetDictName());
    w.WriteStringProp("instClassName", p.GetInstClassName());
    w.WritePropName(QStringLiteral("indexNo"));
    w.WriteInteger(p.indexNo);
    w.WritePropName(QStringLiteral("segNo"));
    w.WriteInteger(p.segNo);
    w.WritePropName(QStringLiteral("lookUpMode"));
    w.WriteIdent(QString::fromLatin1(LookUpModeIdents[p.lookUpMode]));
    // The set is stored by name: if only the bits for ioInsert and ioUpdate are set, exactly these
    // two names are written.
    QStringList ops;
    for (int i = 0; i < int(std::size(ImportOpIdents)); ++i)
        if (p.allowedOps & ImportOp(TImportOp(i)))
            ops.append(QString::fromLatin1(ImportOpIdents[i]));
    w.WritePropName(QStringLiteral("allowedOps"));
    w.WriteSet(ops);
    w.WriteStringProp("groupBy", p.groupBy);
    w.WriteStringProp("deleteThis", p.deleteThis);
    w.WriteStringProp("skip", p.skip);
    w.WriteStringProp("skipMessage", p.skipMessage);
    w.WriteStringProp("abort", p.abort);
    w.WriteStringProp("abortMessage", p.abortMessage);
    w.WriteListEnd();
    w.WriteListEnd(); // no children
}

// Fills a new pipeline from the stream. Dictionary and class names are collected first and applied
// after all properties are read, so their order in the stream does not matter.
void ReadPipeline(TCompReader& r, TMkImport& p)
{
    QString dictName, instClassName;
    QHash<QString, std::function<void()>> readers;
    auto text = [&](const char* name, QString& target) {
        readers.insert(QString::fromLatin1(name), [&r, &target] { target = r.ReadString(); });
    };
    text("instanceName", p.instanceName);
    text("dictName", dictName);
    text("instClassName", instClassName);
    text("groupBy", p.groupBy);
    text("deleteThis", p.deleteThis);
    text("skip", p.skip);
    text("skipMessage", p.skipMessage);
    text("abort", p.abort);
    text("abortMessage", p.abortMessage);
    readers.insert(QStringLiteral("assignments"), [&] {
        // The list read replaces existing assignments instead of adding to them.
        p.assignments.clear();
        r.ReadCollectionBegin();
        while (!r.EndOfList()) {
            r.ReadItemBegin();
            TImportAssignment* a = p.AddAssignment();
            r.ReadProperties(QStringLiteral("assignments"),
                             {{QStringLiteral("direct"), [&] { a->direct = r.ReadBoolean(); }},
                              {QStringLiteral("left"), [&] { a->left = r.ReadString(); }},
                              {QStringLiteral("right"), [&] { a->right = r.ReadString(); }}});
        }
    });
    readers.insert(QStringLiteral("indexNo"), [&] { p.indexNo = int16_t(r.ReadInteger()); });
    readers.insert(QStringLiteral("segNo"), [&] { p.segNo = int16_t(r.ReadInteger()); });
    readers.insert(QStringLiteral("lookUpMode"),
                   [&] { p.lookUpMode = TLookUpMode(IdentIndex(LookUpModeIdents, r.ReadIdent())); });
    readers.insert(QStringLiteral("allowedOps"), [&] {
        TImportOps ops = 0;
        for (const QString& e : r.ReadSet())
            ops |= ImportOp(TImportOp(IdentIndex(ImportOpIdents, e)));
        p.allowedOps = ops;
    });
    r.ReadProperties(p.Name, readers);
    // The class is looked up in the dictionary, so the dictionary comes first.
    if (!dictName.isEmpty())
        p.SetDictName(dictName);
    if (!instClassName.isEmpty())
        p.SetInstClassName(instClassName);
    // A pipeline has no child components, so its child list must end right here.
    if (!r.EndOfList())
        throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
}

} // namespace

void TImportMgr::WriteComponent(QIODevice& s) const
{
    TCompWriter w(s);
    w.WriteSignature();
    w.WriteObjectBegin(QStringLiteral("TImportMgr"), QString());
    auto* self = const_cast<TImportMgr*>(this);
    WriteTextLayout(w, {self->seperator, self->inQuotes, self->fixed, self->colNames});
    w.WritePropName(QStringLiteral("fields"));
    w.WriteCollectionBegin();
    for (const auto& f : fields) {
        w.WriteListBegin();
        w.WriteStringProp("name", f->name);
        w.WritePropName(QStringLiteral("len"));
        w.WriteInteger(f->len);
        w.WriteBooleanProp("OEM", f->OEM);
        w.WriteStringProp("expr", f->expr);
        w.WriteListEnd();
    }
    w.WriteListEnd();
    WriteParamLists(w, paramNames, paramValues);
    w.WriteBooleanProp("ignoreColCount", ignoreColCount);
    // encANSI is not written. When reading, a missing entry leaves fEncoding as it was.
    if (fEncoding != encANSI) {
        w.WritePropName(QStringLiteral("encoding"));
        w.WriteIdent(ExImEncodingIdent(fEncoding));
    }
    // Closes the manager's properties. The pipelines follow as its children, and the last
    // WriteListEnd closes that list.
    w.WriteListEnd();
    for (TObjectImport* p : fPipelines)
        if (auto* mk = dynamic_cast<TMkImport*>(p))
            WritePipeline(w, *mk);
    w.WriteListEnd();
}

// Loads a setup written by WriteComponent. Properties missing from the stream keep their values,
// and the pipelines read are appended to those already present.
void TImportMgr::ReadComponent(QIODevice& s)
{
    TCompReader r(s);
    r.ReadSignature();
    QString cls, name;
    r.ReadObjectBegin(cls, name);
    if (cls != QLatin1String("TImportMgr"))
        throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
    QHash<QString, std::function<void()>> readers;
    AddTextLayoutReaders(r, {seperator, inQuotes, fixed, colNames}, readers);
    AddParamListReaders(r, paramNames, paramValues, readers);
    readers.insert(QStringLiteral("fields"), [&] {
        fields.clear();
        r.ReadCollectionBegin();
        while (!r.EndOfList()) {
            r.ReadItemBegin();
            TImportField* f = AddField();
            r.ReadProperties(QStringLiteral("fields"),
                             {{QStringLiteral("name"), [&] { f->name = r.ReadString(); }},
                              {QStringLiteral("len"), [&] { f->len = int16_t(r.ReadInteger()); }},
                              {QStringLiteral("OEM"), [&] { f->OEM = r.ReadBoolean(); }},
                              {QStringLiteral("expr"), [&] { f->expr = r.ReadString(); }}});
        }
    });
    readers.insert(QStringLiteral("ignoreColCount"), [&] { ignoreColCount = r.ReadBoolean(); });
    // The stored state, not a choice: the fields keep their OEM flags (SetEncoding would clear them).
    readers.insert(QStringLiteral("encoding"), [&] { fEncoding = ExImEncodingFromIdent(r.ReadIdent()); });
    r.ReadProperties(name, readers);
    while (!r.EndOfList()) {
        r.ReadObjectBegin(cls, name);
        if (cls != QLatin1String("TMkImport"))
            throw EClassNotFound(QStringLiteral("Klasse %1 nicht gefunden").arg(cls));
        // The constructor enters the pipeline in the manager's list, so it is already owned if
        // ReadPipeline throws.
        auto* p = new TMkImport(this);
        p->Name = name;
        ReadPipeline(r, *p);
    }
}
