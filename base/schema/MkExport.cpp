#include "base/schema/MkExport.h"

#include "base/schema/CompStream.h"

#include "base/records/ObjektFilter.h"

#include "base/schema/XLSExportIntf.h"
#include "base/utils/Collect.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/ValueFormats.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <typeinfo>

const TClassInfo* ExportSystemClass = nullptr;

QK_DEFINE_CLASS_EX(TMkExportSystem, "MkExport", [](auto& m) {
    m.AddProp(QStringLiteral("Zeile"), TypeInfoLongint(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TMkExportSystem>(i)->Zeile; }, nullptr);
    m.AddProp(QStringLiteral("Anzahl_Exporte"), TypeInfoLongint(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TMkExportSystem>(i)->Anzahl_Exporte; },
              nullptr);
})

namespace {

QString ExceptionText(const std::exception& e)
{
    const auto* qe = dynamic_cast<const Exception*>(&e);
    return ClassNameOf(typeid(e)) + QStringLiteral(": ") + (qe ? qe->Message() : QString::fromLocal8Bit(e.what()));
}

// Text lines in an encoding, with the encoding's byte-order mark first.
class TTextLineWriterImpl {
public:
    TTextLineWriterImpl(QIODevice& s, TExImEncoding enc)
        : fStream(s)
        , fEnc(TEncDataDict::EncodingData()[enc].EncodingObj())
    {
    }
    void Write(const QString& text)
    {
        fBuffer += text;
        if (fBuffer.size() >= 4096)
            Flush();
    }
    void Flush()
    {
        if (!fPreambleDone) {
            fPreambleDone = true;
            const QByteArray bom = fEnc->GetPreamble();
            if (!bom.isEmpty() && fStream.write(bom) != bom.size())
                throw EWriteError(QStringLiteral("Stream write error"));
        }
        if (fBuffer.isEmpty())
            return;
        const QByteArray bytes = fEnc->GetBytes(fBuffer);
        fBuffer.clear();
        if (fStream.write(bytes) != bytes.size())
            throw EWriteError(QStringLiteral("Stream write error"));
    }

private:
    QIODevice& fStream;
    const TTextEncoding* fEnc;
    QString fBuffer;
    bool fPreambleDone = false;
};

QString ParamArg(TValue* v) { return v ? v->GetAsString() : QString(); }

std::vector<TObjectListExportGeneratorFactory>& GeneratorFactories()
{
    static std::vector<TObjectListExportGeneratorFactory> list;
    return list;
}

// The generator shared by all object-list pipelines of the process.
std::unique_ptr<TObjectListExportGenerator>& SharedGenerator()
{
    static std::unique_ptr<TObjectListExportGenerator> g;
    return g;
}

} // namespace

class TTextLineWriter : public TTextLineWriterImpl {
public:
    using TTextLineWriterImpl::TTextLineWriterImpl;
};

// ---------------------------------------------------------------- shared helpers

void AddParameterFunction(TLibrary* lib, const QString& name, const QStringList* names, const QStringList* values)
{
    lib->RemoveFunction(name);
    auto tsa = std::make_unique<TTypeSetArray>();
    tsa->Add(ftsInteger | ftsString, QStringLiteral("Parameter"));
    lib->AddFunctionDescription(name, ftString, 1, tsa, [names, values](TValueList& params) {
        TValue* p = params.Count() > 0 ? params[0] : nullptr;
        int idx = -1;
        if (p && TypeOfValue(p) == ftInteger)
            idx = p->GetAsString().toInt() - 1;
        else
            idx = names->indexOf(ParamArg(p));
        const QString text = idx >= 0 && idx < values->size() ? values->at(idx) : QString();
        return ValueClassOfType(ftString)->CreateFromStr(text);
    });
}

std::unique_ptr<TValue> CreatePipelinePropValue(const TClassInfo* cls, TObject* instance, TPropCache* cache,
                                                const QString& path, const QString& format)
{
    if (!cls)
        return nullptr;
    if (path.isEmpty())
        return ValueClassOfType(ftString)->CreateFromStr(instance ? QStringLiteral("1") : QStringLiteral("0"));
    TCPropInfoChain chain;
    chain.SetRootClass(cls);
    if (!chain.SetPropNameSafe(path))
        return nullptr;
    return CreateChainPropValue(chain, instance, cache, format);
}

std::unique_ptr<TValue> CreateChainPropValue(const TCPropInfoChain& chain, TObject* instance, TPropCache* cache, const QString& format)
{
    if (!instance) {
        TValueClass vc = chain.GetValueClass();
        return vc ? vc->CreateFromStr(QString()) : nullptr;
    }
    std::unique_ptr<TValue> v = chain.CreateValueCache(TInstance(instance), cache);
    if (!v)
        return nullptr;
    QString fmt = format;
    if (fmt.isEmpty()) {
        const TInstance owner = chain.LastInstanceCache(TInstance(instance), cache);
        if (auto* rec = dynamic_cast<TRecord*>(owner.AsObject()))
            if (TField* f = rec->GetBaseField(chain.GetLastProp()->GetPropInfo()))
                fmt = f->GetFormatStr();
    }
    if (!fmt.isEmpty())
        v->SetFormat(fmt);
    return v;
}

// ---------------------------------------------------------------- fields

TExportField* TExportFields::Add()
{
    fItems.push_back(std::make_unique<TExportField>(fMgr));
    return fItems.back().get();
}

void TExportField::Parse()
{
    if (expr.startsWith(u'=')) {
        fMgr->ParseFormula(expr.mid(1));
        return;
    }
    QString path = expr;
    TObjectExport::ParseFormat(path);
    const QString inst = TObjectExport::ParseInstanceName(path);
    for (int i = 0; i < fMgr->GetPipelineCount(); ++i) {
        TObjectExport* p = fMgr->GetPipeline(i);
        if (p->IsResponsible(inst)) {
            TCPropInfoChain(p->instanceClass(), path); // raises when the path does not resolve
            return;
        }
    }
    fMgr->ParseFormula(expr);
}

TValueClass TExportField::ValueClass()
{
    if (expr.isEmpty())
        return nullptr;
    if (expr.startsWith(u'='))
        return fMgr->ParseFormula(expr.mid(1));
    QString path = expr;
    TObjectExport::ParseFormat(path);
    const QString inst = TObjectExport::ParseInstanceName(path);
    for (int i = 0; i < fMgr->GetPipelineCount(); ++i)
        if (fMgr->GetPipeline(i)->IsResponsible(inst))
            return fMgr->GetPipeline(i)->ParseProp(path);
    return fMgr->ParseFormula(expr);
}

// ---------------------------------------------------------------- pipelines

TObjectExport::TObjectExport(TExportMgr* owner)
    : fPipelineMgr(owner)
{
    if (owner)
        owner->fPipelines.push_back(this);
}

TObjectExport::~TObjectExport()
{
    if (fPipelineMgr && !fPipelineMgr->fDestroying) {
        auto& l = fPipelineMgr->fPipelines;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
        fPipelineMgr->fFormulaObjects = -1;
    }
    for (TObjectExport* p : std::vector<TObjectExport*>(fRelPipelines))
        if (auto* rel = dynamic_cast<TMkRelExport*>(p))
            rel->MasterGone();
    SetFilter(nullptr);
    FreeInstance();
}

void TObjectExport::FreeInstance()
{
    if (fOwnsInstance)
        delete fInstance;
    fInstance = nullptr;
    fOwnsInstance = false;
}

void TObjectExport::SetSkipWhenNoRecords(bool v)
{
    if (v)
        SkipWhen = swNoData;
    else if (SkipWhen == swNoData)
        SkipWhen = swNever;
}

void TObjectExport::SetSkipWhenRecords(bool v)
{
    if (v)
        SkipWhen = swData;
    else if (SkipWhen == swData)
        SkipWhen = swNever;
}

void TObjectExport::SetInstanceClass(const TClassInfo* cls)
{
    if (fInstanceClass == cls)
        return;
    FreeInstance();
    fInstanceClass = cls;
}

TObject* TObjectExport::GetInstance() { return fBOF && fEOF ? nullptr : fInstance; }

void TObjectExport::SetInstance(TObject* obj, bool owned)
{
    Assert(!obj || (fInstanceClass && obj->InheritsFrom(fInstanceClass)),
           QStringLiteral("MkExport.TObjectExport.SetInstance"));
    if (obj != fInstance)
        FreeInstance();
    fInstance = obj;
    fOwnsInstance = owned && obj;
}

void TObjectExport::SetFilter(TFilter* filter)
{
    if (fOwnsFilter && fFilter != filter)
        delete fFilter;
    fFilter = filter;
    fOwnsFilter = false;
}

TValueFilter* TObjectExport::GetValueFilter()
{
    if (!fFilter) {
        fFilter = new TUniversalFilter;
        fOwnsFilter = true;
    }
    auto* combined = dynamic_cast<TUniversalFilter*>(fFilter);
    Assert(combined != nullptr);
    return combined->valueFilter();
}

bool TObjectExport::GetIsTRecord() const { return dynamic_cast<TRecordClass>(fInstanceClass) != nullptr; }

void TObjectExport::ClearPropCache()
{
    if (fPropCache)
        fPropCache->Clear();
}

void TObjectExport::Open()
{
    fPropCache = std::make_unique<TPropCache>();
    MakeInstance();
}

void TObjectExport::Close()
{
    fPropCache.reset();
    FreeInstance();
    fBOF = fEOF = false;
}

bool TObjectExport::Filtered()
{
    TRecord* rec = dynamic_cast<TRecord*>(fInstance);
    return fFilter && rec && !fFilter->Filter(rec);
}

void TObjectExport::AddRelPipeline(TObjectExport* p)
{
    if (std::find(fRelPipelines.begin(), fRelPipelines.end(), p) == fRelPipelines.end())
        fRelPipelines.push_back(p);
}

void TObjectExport::RemoveRelPipeline(TObjectExport* p)
{
    fRelPipelines.erase(std::remove(fRelPipelines.begin(), fRelPipelines.end(), p), fRelPipelines.end());
}

void TObjectExport::Moved()
{
    ClearPropCache();
    for (TObjectExport* p : fRelPipelines)
        p->MakeInstance();
}

std::unique_ptr<TValue> TObjectExport::CreatePropValue(const QString& aPropName, const QString& aFormat)
{
    return CreatePipelinePropValue(fInstanceClass, GetInstance(), fPropCache.get(), aPropName, aFormat);
}

TValueClass TObjectExport::ParseProp(const QString& aPropName)
{
    if (!fInstanceClass || aPropName.isEmpty())
        return nullptr;
    TCPropInfoChain chain;
    chain.SetRootClass(fInstanceClass);
    return chain.SetPropNameSafe(aPropName) ? chain.GetValueClass() : nullptr;
}

QString TObjectExport::ParseInstanceName(QString& aPropName)
{
    const int dot = aPropName.indexOf(u'.');
    if (dot < 0) {
        const QString all = aPropName;
        aPropName.clear();
        return all;
    }
    const QString inst = aPropName.left(dot);
    aPropName = aPropName.mid(dot + 1);
    return inst;
}

QString TObjectExport::ParseFormat(QString& aPropName)
{
    const int semi = aPropName.indexOf(u';');
    if (semi < 0)
        return QString();
    const QString fmt = aPropName.mid(semi + 1);
    aPropName = aPropName.left(semi);
    return fmt;
}

void TSingleObjectExport::GotoFirstRecord()
{
    fBOF = fEOF = false;
    Moved();
}

void TSingleObjectExport::GotoLastRecord() { GotoFirstRecord(); }

void TSingleObjectExport::TraverseBy(int n)
{
    if (n < 0)
        fBOF = true;
    else if (n > 0)
        fEOF = true;
}

void TMKObjectExport::StepWhileFiltered(bool forward)
{
    TRecord* rec = dynamic_cast<TRecord*>(fInstance);
    while (!(forward ? fEOF : fBOF) && Filtered()) {
        forward ? rec->GetPB()->Next() : rec->GetPB()->Prev();
        fBOF = fEOF = rec->GetPB()->status() == 9;
    }
}

void TMKObjectExport::GotoEnd(bool first)
{
    fBOF = fEOF = false;
    if (TRecord* rec = dynamic_cast<TRecord*>(fInstance)) {
        first ? rec->GetPB()->First() : rec->GetPB()->Last();
        fBOF = fEOF = rec->GetPB()->status() == 9;
        StepWhileFiltered(first);
    } else {
        fBOF = fEOF = true;
    }
    Moved();
}

void TMKObjectExport::GotoFirstRecord() { GotoEnd(true); }

void TMKObjectExport::GotoLastRecord() { GotoEnd(false); }

void TMKObjectExport::TraverseBy(int n)
{
    TRecord* rec = dynamic_cast<TRecord*>(fInstance);
    if (!rec) {
        fBOF = fEOF = true;
        Moved();
        return;
    }
    bool stepped = false;
    const bool forward = n > 0;
    for (int i = 0; i < std::abs(n); ++i) {
        bool end = false;
        do {
            forward ? rec->GetPB()->Next() : rec->GetPB()->Prev();
            end = rec->GetPB()->status() == 9;
        } while (!end && Filtered());
        if (end) {
            (forward ? fEOF : fBOF) = true;
            break;
        }
        (forward ? fBOF : fEOF) = false;
        stepped = true;
    }
    if (stepped)
        Moved();
}

QString TMkExport::GetDictName() const { return fDictionary ? fDictionary->fName : QString(); }

void TMkExport::SetDictName(const QString& name)
{
    if (name == GetDictName())
        return;
    SetInstanceClass(nullptr);
    fDictionary = Dictionaries()->GetDictByName(name);
}

void TMkExport::SetDictionary(TDictionary* d)
{
    if (d == fDictionary)
        return;
    SetInstanceClass(nullptr);
    fDictionary = d;
}

QString TMkExport::GetInstClassName() const { return fInstanceClass ? fInstanceClass->ClassName() : QString(); }

void TMkExport::SetInstClassName(const QString& name)
{
    if (name == GetInstClassName())
        return;
    Assert(fDictionary != nullptr, QStringLiteral("MkExport.TMkExport.SetInstClassName"));
    SetInstanceClass(fDictionary->GetRecordsByName(name));
}

void TMkExport::MakeInstance()
{
    TRecordClass cls = GetDataRecClass();
    if (!cls)
        return;
    TRecord* rec = cls->Create();
    SetInstance(rec, true);
    if (fDictionary)
        rec->SetDictionary(fDictionary);
    rec->GetPB()->SetKeyNo(int8_t(indexNo));
    if (fFilter)
        rec->GetPB()->SetFilter(fFilter);
    rec->GetPB()->InclStatusFilter({9});
}

void TMkExport::Open()
{
    fPropCache = std::make_unique<TPropCache>();
    if (!fInstance)
        MakeInstance();
}

TMkRelExport::~TMkRelExport()
{
    if (fMaster)
        fMaster->RemoveRelPipeline(this);
    if (TRecord* rec = dynamic_cast<TRecord*>(fInstance); rec && fOwnKeyFilter)
        rec->GetPB()->SetFilter(nullptr);
}

TRelate* TabellenRelation(const TClassInfo* cls, const QString& name, bool& toMany)
{
    const auto* rc = dynamic_cast<const TRecordClassInfo*>(cls);
    TTable* t = rc ? rc->GetTable() : nullptr;
    for (int i = 0; t && !name.isEmpty() && i < t->GetRelationCount(); ++i) {
        TRelate* r = t->GetRelation(i);
        if (r->fDTable == t && r->fPTable && r->fPTable->fRecordClass && r->fPIndex && r->fDIndex
            && r->fName.compare(name, Qt::CaseInsensitive) == 0) {
            toMany = false;
            return r;
        }
        if (r->fPTable == t && r->fDTable && r->fDTable->fRecordClass && r->fPIndex && r->fDIndex
            && r->fInversename.compare(name, Qt::CaseInsensitive) == 0) {
            toMany = true;
            return r;
        }
    }
    return nullptr;
}

QStringList TMkRelExport::RelationNames(const TClassInfo* cls)
{
    QStringList names;
    if (!cls)
        return names;
    const std::unique_ptr<TCPropList> props = TCTypeInfo(cls).CreatePropInfoList(TypeKindSet({tkClass}));
    for (int i = 0; i < props->Count(); ++i)
        if (const TClassInfo* target = props->Get(i)->GetClassType(); target && target->InheritsFrom(TRecord::StaticClass()))
            names << props->Get(i)->GetPropInfo()->Name;
    const auto* rc = dynamic_cast<const TRecordClassInfo*>(cls);
    TTable* t = rc ? rc->GetTable() : nullptr;
    for (int i = 0; t && i < t->GetRelationCount(); ++i) {
        TRelate* r = t->GetRelation(i);
        for (const QString& name : {r->fDTable == t ? r->fName : QString(), r->fPTable == t ? r->fInversename : QString()}) {
            bool toMany = false;
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive) && TabellenRelation(cls, name, toMany) == r)
                names << name;
        }
    }
    return names;
}

void TMkRelExport::BuildChain()
{
    fChain.reset();
    fRelate = nullptr;
    SetInstanceClass(nullptr);
    if (!fMaster || fPropName.isEmpty() || !fMaster->instanceClass())
        return;
    auto chain = std::make_unique<TCPropInfoChain>();
    chain->SetRootClass(fMaster->instanceClass());
    if (!chain->SetPropNameSafe(fPropName) || !chain->GetLastProp()->GetClassType()) {
        if (TRelate* r = TabellenRelation(fMaster->instanceClass(), fPropName, fRelateToMany)) {
            fRelate = r;
            SetInstanceClass((fRelateToMany ? r->fDTable : r->fPTable)->fRecordClass);
            return;
        }
    }
    fChain = std::make_unique<TCPropInfoChain>(fMaster->instanceClass(), fPropName);
    SetInstanceClass(fChain->GetLastProp()->GetClassType());
}

// The rows of the table the relation leads to whose key equals the master's: the one row the
// master refers to, or the rows referring to it in the order of their index (the index's further
// fields over their whole range). A reference without value leads nowhere.
void TMkRelExport::MakeRelationInstance(TRecord* master)
{
    TIndex* from = fRelateToMany ? fRelate->fPIndex : fRelate->fDIndex;
    TIndex* to = fRelateToMany ? fRelate->fDIndex : fRelate->fPIndex;
    if (!fRelateToMany && master->RelIsNull(fRelate)) {
        fBOF = fEOF = true;
        return;
    }
    const int n = std::min(from->GetSegmentCount(), to->GetSegmentCount());
    TKeyBuffer start;
    master->ExtractToKeyBuffer(from->fNo, start);
    int len = 0;
    for (int i = 0; i < n; ++i)
        len += to->GetSegment(i)->fField->fSize;
    start.len = uint8_t(std::min<int>(len, start.len));
    TKeyBuffer end = start;
    for (int16_t seg = int16_t(n); seg < to->GetSegmentCount(); ++seg) {
        TRecordClassInfo::MinOrMaxKeySegment(to->fTable, uint8_t(to->fNo), seg, start, false);
        TRecordClassInfo::MinOrMaxKeySegment(to->fTable, uint8_t(to->fNo), seg, end, true);
    }
    TRecord* rec = to->fTable->fRecordClass->Create();
    SetInstance(rec, true);
    if (TDictionary* d = master->GetDictionary(); d && rec->GetDictionary() != d)
        rec->SetDictionary(d);
    fBOF = fEOF = false;
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(int8_t(to->fNo));
    pb->keyBuffer() = start;
    fOwnKeyFilter = std::make_unique<TKeyFilter>(start, end);
    pb->SetFilter(fOwnKeyFilter.get());
}

void TMkRelExport::SetPropName(const QString& path)
{
    fPropName = path;
    BuildChain();
}

void TMkRelExport::SetMasterPipeline(TMKObjectExport* p)
{
    if (p == fMaster)
        return;
    fChain.reset();
    if (fMaster)
        fMaster->RemoveRelPipeline(this);
    fMaster = p;
    if (fMaster)
        fMaster->AddRelPipeline(this);
    BuildChain();
}

void TMkRelExport::MasterGone()
{
    fMaster = nullptr;
    fChain.reset();
    fRelate = nullptr;
}

void TMkRelExport::MakeInstance()
{
    if (TRecord* old = dynamic_cast<TRecord*>(fInstance); old && fOwnsInstance)
        old->GetPB()->SetFilter(nullptr);
    FreeInstance();
    fOwnKeyFilter.reset();
    TObject* masterObj = fMaster ? fMaster->GetInstance() : nullptr;
    if (fRelate) {
        auto* masterRec = dynamic_cast<TRecord*>(masterObj);
        if (masterRec)
            MakeRelationInstance(masterRec);
        else
            fBOF = fEOF = true;
        return;
    }
    TObject* obj = nullptr;
    if (masterObj && fChain)
        obj = fChain->GetObjPropCache(TInstance(masterObj), fMaster->propCache()).AsObject();
    if (!obj) {
        fBOF = fEOF = true;
        return;
    }
    fBOF = fEOF = false;
    auto* related = dynamic_cast<TRecord*>(obj);
    if (!related) {
        SetInstance(obj, false);
        return;
    }
    TRecord* copy = related->CreateCopy();
    SetInstance(copy, true);
    TMkPB* pb = copy->GetPB();
    TMkPB* relPb = related->GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(relPb->keyNo());
    pb->keyBuffer() = relPb->keyBuffer();
    if (auto* kf = dynamic_cast<TKeyFilter*>(relPb->fFilter)) {
        fOwnKeyFilter = std::make_unique<TKeyFilter>(kf->startKey, kf->endKey);
        pb->SetFilter(fOwnKeyFilter.get());
    }
}

TObject* TMkRelExport::GetInstance()
{
    if (!fInstance && fMaster && fMaster->GetInstance())
        MakeInstance();
    return TObjectExport::GetInstance();
}

void TMkRelExport::Open()
{
    TObjectExport::Open();
    GetInstance();
}

void TObjectListExport::RegisterObjectListExportGenerator(const TObjectListExportGeneratorFactory& factory)
{
    GeneratorFactories().push_back(factory);
}

void TObjectListExport::GetObjectListExportGeneratorNames(QStringList& names)
{
    for (const auto& f : GeneratorFactories())
        names.append(f()->ListName());
}

void TObjectListExport::SetListName(const QString& name)
{
    if (name == fListName)
        return;
    SetInstanceClass(nullptr);
    fListName = name;
    if (name.isEmpty()) {
        Close();
        return;
    }
    SharedGenerator().reset();
    if (TObjectListExportGenerator* g = Generator())
        SetInstanceClass(g->ItemClass());
}

TObjectListExportGenerator* TObjectListExport::Generator()
{
    auto& g = SharedGenerator();
    if (!g || g->ListName() != fListName) {
        g.reset();
        for (const auto& f : GeneratorFactories()) {
            auto candidate = f();
            if (candidate->ListName() == fListName) {
                g = std::move(candidate);
                break;
            }
        }
    }
    if (g)
        g->SetPipeline(this);
    return g.get();
}

std::vector<TObject*>* TObjectListExport::List()
{
    TObjectListExportGenerator* g = Generator();
    return g ? g->ObjectList() : nullptr;
}

void TObjectListExport::MakeInstance()
{
    if (TObjectListExportGenerator* g = Generator())
        g->PrepareList();
    UpdateInstance();
}

void TObjectListExport::Close()
{
    SharedGenerator().reset();
    fIndex = -1;
    fInstance = nullptr;
    TObjectExport::Close();
}

void TObjectListExport::UpdateInstance()
{
    std::vector<TObject*>* l = List();
    if (!l || l->empty()) {
        fInstance = nullptr;
        return;
    }
    fInstance = (fIndex >= 0 && fIndex < int(l->size())) ? (*l)[size_t(fIndex)] : l->front();
    fOwnsInstance = false;
}

// From index i on in the direction of step, the first object that passes the pipeline's filter
// (the user's value filter tests each object's properties, as the printed list's); -1 when none.
static int naechstesPassende(TFilter* filter, const std::vector<TObject*>& l, int i, int step)
{
    for (; i >= 0 && i < int(l.size()); i += step)
        if (!filter || FilterObject(*filter, l[size_t(i)]))
            return i;
    return -1;
}

void TObjectListExport::GotoEnd(bool first)
{
    std::vector<TObject*>* l = List();
    const int i = l && !l->empty() ? naechstesPassende(fFilter, *l, first ? 0 : int(l->size()) - 1, first ? 1 : -1) : -1;
    if (i < 0) {
        fIndex = -1;
        fBOF = fEOF = true;
        return;
    }
    fIndex = i;
    fBOF = fEOF = false;
    UpdateInstance();
    Moved();
}

void TObjectListExport::GotoFirstRecord() { GotoEnd(true); }

void TObjectListExport::GotoLastRecord() { GotoEnd(false); }

void TObjectListExport::TraverseBy(int n)
{
    std::vector<TObject*>* l = List();
    if (!l || fIndex == -1) {
        fBOF = fEOF = true;
        return;
    }
    const int ziel = fIndex + n;
    const int i = naechstesPassende(fFilter, *l, ziel, n < 0 ? -1 : 1);
    if (i >= 0)
        fIndex = i;
    else if (n < 0 || ziel < 0)
        fBOF = true;
    else
        fEOF = true;
    UpdateInstance();
    Moved();
}

// ---------------------------------------------------------------- manager

TExportMgr::TExportMgr()
{
    auto* sys = new TSingleObjectExport(this);
    sys->Name = sys->instanceName = QStringLiteral("System");
    const TClassInfo* cls = ExportSystemClass ? ExportSystemClass : TMkExportSystem::StaticClass();
    auto* obj = dynamic_cast<TMkExportSystem*>(cls->NewInstance());
    Assert(obj != nullptr, QStringLiteral("MkExport.TExportMgr.Create"));
    sys->SetInstanceClass(cls);
    sys->SetInstance(obj, true);
    obj->CreateForPipeline(sys);
    sys->Open();
    sys->GotoFirstRecord();
}

TExportMgr::~TExportMgr()
{
    fDestroying = true;
    fFormula.reset();
    for (auto it = fPipelines.rbegin(); it != fPipelines.rend(); ++it)
        delete *it;
}

TMkExportSystem* TExportMgr::SystemObject() const
{
    return dynamic_cast<TMkExportSystem*>(fPipelines.front()->GetInstance());
}

TExImEncoding TExportMgr::GetEncoding() const
{
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Items(i)->OEM)
            return encASCII;
    return fEncoding;
}

void TExportMgr::SetEncoding(TExImEncoding e)
{
    fEncoding = e;
    for (int i = 0; i < fields.Count(); ++i)
        fields.Items(i)->OEM = false;
}

std::unique_ptr<TFormula> TExportMgr::neueFormel()
{
    auto f = std::make_unique<TFormula>();
    AddParameterFunction(f.get(), QStringLiteral("Exportparameter"), &paramNames, &paramValues);
    auto tsa = std::make_unique<TTypeSetArray>();
    tsa->Add(ftsString, QStringLiteral("Dateiname"));
    tsa->Add(ftsString, QStringLiteral("Daten"));
    f->AddFunctionDescription(QStringLiteral("SchreibenInDatei"), ftString, 2, tsa, [this](TValueList& params) {
        Assert(params.Count() == 2 && TypeOfValue(params[0]) == ftString && TypeOfValue(params[1]) == ftString);
        const QString name = params[0]->GetAsString();
        const QString data = params[1]->GetAsString();
        const QString full = baseFolder.isEmpty() ? QFileInfo(name).absoluteFilePath() : QDir(baseFolder).absoluteFilePath(name);
        if (!data.isEmpty()) {
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile f(full);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw EInOutError(f.errorString());
            f.write(StrToAnsi(data));
        } else if (QFile::exists(full)) {
            QFile::remove(full);
        }
        return ValueClassOfType(ftString)->CreateFromStr(name);
    });
    return f;
}

void TExportMgr::formelObjekte(TFormula& f)
{
    for (int i = f.GetObjectCount() - 1; i >= 0; --i)
        f.RemoveObject(f.GetObject(i)->FName);
    for (TObjectExport* p : fPipelines) {
        if (!p->instanceClass())
            continue;
        f.AddCalculatedObject(p->instanceName, p->instanceClass(), [p](const QString&, TInstance& inst, TPropCache*& cache) {
            inst = TInstance(p->GetInstance());
            cache = p->propCache();
        });
    }
}

TFormula* TExportMgr::GetFormula()
{
    if (!fFormula)
        fFormula = neueFormel();
    if (fFormulaObjects != GetPipelineCount()) {
        formelObjekte(*fFormula);
        fFormulaObjects = GetPipelineCount();
    }
    return fFormula.get();
}

// Every row evaluates the same fields: each formula is parsed once per run.
TFormula* TExportMgr::laufFormel(const QString& expression)
{
    auto& slot = fLaufFormeln[expression];
    if (!slot) {
        slot = neueFormel();
        formelObjekte(*slot);
        slot->SetPropPathOrExpr(u'=' + expression);
    }
    return slot.get();
}

TValue* TExportMgr::EvalFormula(const QString& expression, QString& ErrorVal)
{
    try {
        TFormula* f = nullptr;
        if (fImLauf) {
            f = laufFormel(expression);
        } else {
            f = GetFormula();
            f->SetPropPathOrExpr(u'=' + expression);
        }
        f->Eval();
        return f->Result();
    } catch (const std::exception& e) {
        ErrorVal = ExceptionText(e);
        return nullptr;
    }
}

TValueClass TExportMgr::ParseFormula(const QString& expression)
{
    TFormula* f = GetFormula();
    f->SetPropPathOrExpr(u'=' + expression);
    f->Parse();
    return f->GetResultVC();
}

TObjectExport* TExportMgr::PipelineForField(const QString& dataField)
{
    if (!dataField.startsWith(u'=')) {
        QString path = dataField;
        TObjectExport::ParseFormat(path);
        const QString inst = TObjectExport::ParseInstanceName(path);
        for (TObjectExport* p : fPipelines)
            if (p->IsResponsible(inst))
                return p;
    }
    return fPipelines.front();
}

std::unique_ptr<TValue> TExportMgr::EvalForPeer(const QString& name, const QString& path, const QString& format)
{
    for (TObjectExport* p : fPipelines)
        if (p->IsResponsible(name))
            return p->CreatePropValue(path, format);
    if (path.isEmpty() && format.isEmpty() && !name.isEmpty()) {
        QString err;
        TValue* r = EvalFormula(name, err);
        if (!r)
            return ValueClassOfType(ftString)->CreateFromStr(err);
        std::unique_ptr<TValue> copy = r->ClassType()->Create();
        copy->Assign(r);
        if (r->GetFormat())
            copy->SetFormat(r->GetFormat()->GetFormatString());
        return copy;
    }
    return nullptr;
}

TExportMgr::TLaufFeld& TExportMgr::laufFeld(const TExportField* f)
{
    TLaufFeld& lf = fLaufFelder[f];
    if (lf.bekannt)
        return lf;
    lf.bekannt = true;
    QString path = f->expr;
    const QString inst = TObjectExport::ParseInstanceName(path);
    for (TObjectExport* p : fPipelines) {
        if (!p->IsResponsible(inst))
            continue;
        // What EvalForPeer resolves on every row: the pipeline's class and the path are fixed
        // for the run, so the chain is resolved once.
        if (p->instanceClass() && !path.isEmpty()) {
            lf.pipeline = p;
            auto chain = std::make_unique<TCPropInfoChain>();
            chain->SetRootClass(p->instanceClass());
            if (chain->SetPropNameSafe(path))
                lf.chain = std::move(chain);
        }
        break;
    }
    return lf;
}

QString TExportMgr::FieldText(TExportField* f, std::unique_ptr<TValue>& owned, TValue*& value)
{
    value = nullptr;
    if (f->expr.startsWith(u'=')) {
        QString err;
        if (fImLauf) {
            // The field's formula found once per run, not by its text on every row.
            TLaufFeld& lf = fLaufFelder[f];
            try {
                if (!lf.formel)
                    lf.formel = laufFormel(f->expr.mid(1));
                lf.formel->Eval();
                value = lf.formel->Result();
            } catch (const std::exception& e) {
                err = ExceptionText(e);
            }
        } else {
            value = EvalFormula(f->expr.mid(1), err);
        }
        if (!value)
            return err;
        value->SetFormat(f->format);
        return value->GetAsString();
    }
    if (TLaufFeld* lf = fImLauf ? &laufFeld(f) : nullptr; lf && lf->pipeline) {
        TObjectExport* p = lf->pipeline;
        if (lf->chain)
            owned = CreateChainPropValue(*lf->chain, p->GetInstance(), p->propCache(), f->format);
    } else {
        QString path = f->expr;
        const QString inst = TObjectExport::ParseInstanceName(path);
        owned = EvalForPeer(inst, path, f->format);
    }
    value = owned.get();
    if (!value)
        return QString();
    if (dynamic_cast<TValueBoolean*>(value) && f->format.isEmpty())
        value->SetFormat(QStringLiteral("0|1"));
    return value->GetAsString();
}

void TExportMgr::WriteLine(const QStringList& cells, TTextLineWriter& w, bool header)
{
    QString line;
    line.reserve(256);
    for (int k = 0; k < cells.size(); ++k) {
        TExportField* f = fields.Items(k);
        QString c = cells[k];
        // a delimited column may have a width, its header never
        if (fixed || (!header && f->len > 0))
            c = FillRightStr(c, f->len, u' ');
        if (!fixed) {
            if (inQuotes)
                c = MakeQuotedStr(c, u'"');
            if (k + 1 < cells.size() && seperator != QChar(0))
                c += seperator;
        }
        line += c;
    }
    w.Write(line + QStringLiteral("\r\n"));
}

void TExportMgr::ExportTo(const QString& fileName, int32_t anz)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Die Datei %1 kann nicht erstellt werden. %2").arg(fileName, f.errorString()));
    ExportTo(f, anz);
}

void TExportMgr::ExportTo(QIODevice& es, int32_t anz)
{
    const int n = GetPipelineCount();
    if (n <= 1)
        return;
    std::unique_ptr<IXLSExport> xls;
    if (ExcelExport && glbXLSExportFactory())
        xls = glbXLSExportFactory()->CreateXlsExport();
    TMkExportSystem* sys = SystemObject();
    if (sys) {
        sys->Zeile = 0;
        sys->Anzahl_Exporte = anz;
    }
    BeginSnapshot();
    fLaufFormeln.clear();
    fLaufFelder.clear();
    fImLauf = true;
    struct Cleanup {
        TExportMgr* m;
        ~Cleanup()
        {
            m->fImLauf = false;
            m->fLaufFormeln.clear();
            m->fLaufFelder.clear();
            try {
                EndSnapshot();
            } catch (...) {
            }
            for (int i = 1; i < m->GetPipelineCount(); ++i)
                m->GetPipeline(i)->Close();
        }
    } cleanup {this};
    TTextLineWriter writer(es, GetEncoding());
    if (colNames) {
        QStringList names;
        for (int k = 0; k < fields.Count(); ++k) {
            names.append(fields.Items(k)->name);
            if (xls)
                xls->AddCell(1, k + 1, fields.Items(k)->name, QString());
        }
        if (!xls)
            WriteLine(names, writer, true);
    }
    for (int i = 1; i < n; ++i) {
        GetPipeline(i)->Open();
        GetPipeline(i)->GotoFirstRecord();
    }
    auto* first = dynamic_cast<TMKObjectExport*>(GetPipeline(1));
    TRecord* firstRec = first ? dynamic_cast<TRecord*>(first->GetInstance()) : nullptr;
    TWaitScope wait;
    WaitIndicator().Init(0, firstRec ? firstRec->GetPB()->GetRecCount() : -1, QString());
    int32_t lines = 0;
    int32_t pass = 0;
    while (true) {
        ++pass;
        if (TRecord* r = first ? dynamic_cast<TRecord*>(first->GetInstance()) : nullptr)
            WaitIndicator().InfoLazyText(pass, [r] { return r->IdText(); });
        else
            WaitIndicator().InfoLazy(QStringLiteral("Datensatz: %1").arg(lines), pass);
        bool skip = false;
        int deepest = 0;
        for (int j = 1; j < n && !skip; ++j) {
            TObjectExport* p = GetPipeline(j);
            if (p->GetInstance()) {
                deepest = j;
                skip = p->SkipWhen == swData && j > 1;
            } else {
                skip = p->SkipWhen == swNoData || j == 1;
            }
        }
        if (!skip) {
            if (sys)
                ++sys->Zeile;
            ++lines;
            QStringList cells;
            for (int k = 0; k < fields.Count(); ++k) {
                std::unique_ptr<TValue> owned;
                TValue* v = nullptr;
                const QString text = FieldText(fields.Items(k), owned, v);
                cells.append(text);
                if (xls) {
                    const int row = lines + (colNames ? 1 : 0);
                    QVariant cell;
                    QString fmt;
                    const QString vf = v && v->GetFormat() ? v->GetFormat()->GetFormatString() : QString();
                    if (!v)
                        cell = text;
                    else if (dynamic_cast<TValueDateTime*>(v)) {
                        cell = v->GetAsVariant();
                        fmt = vf.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn:ss") : vf;
                    } else if (dynamic_cast<TValueDate*>(v)) {
                        cell = v->GetAsVariant();
                        fmt = vf.isEmpty() ? QStringLiteral("dd.mm.yyyy") : vf;
                    } else if (dynamic_cast<TValueTime*>(v)) {
                        cell = v->GetAsVariant();
                        fmt = vf.isEmpty() ? QStringLiteral("hh:nn:ss") : vf;
                    } else if (dynamic_cast<TValueFloat*>(v))
                        cell = v->GetAsVariant().toDouble();
                    else if (dynamic_cast<TValueOrd*>(v))
                        cell = int32_t(v->GetAsVariant().toLongLong());
                    else
                        cell = text;
                    xls->AddCell(row, k + 1, cell, fmt);
                }
            }
            if (!xls)
                WriteLine(cells, writer, false);
        }
        if (deepest == 0)
            break;
        int k = deepest;
        while (k >= 1) {
            GetPipeline(k)->TraverseBy(1);
            if (!GetPipeline(k)->CheckEOF())
                break;
            --k;
        }
        if (k == 0)
            break;
        for (int m = k + 1; m < n; ++m)
            GetPipeline(m)->GotoFirstRecord();
    }
    writer.Flush();
    if (xls)
        xls->WriteToStream(es);
}

// ---------------------------------------------------------------- component stream

namespace {

// The stream class of a pipeline; empty for a single object, which stands for an object of the
// running program and is not stored.
QString StreamClassName(const TObjectExport* p)
{
    if (dynamic_cast<const TMkExport*>(p))
        return QStringLiteral("TMkExport");
    if (dynamic_cast<const TMkRelExport*>(p))
        return QStringLiteral("TMkRelExport");
    if (dynamic_cast<const TObjectListExport*>(p))
        return QStringLiteral("TObjectListExport");
    return QString();
}

// The pipeline classes a stream may create.
TObjectExport* CreatePipeline(const QString& cls, TExportMgr* owner)
{
    if (cls == QLatin1String("TMkExport"))
        return new TMkExport(owner);
    if (cls == QLatin1String("TMkRelExport"))
        return new TMkRelExport(owner);
    if (cls == QLatin1String("TObjectListExport"))
        return new TObjectListExport(owner);
    throw EClassNotFound(QStringLiteral("Klasse %1 nicht gefunden").arg(cls));
}

void WritePipeline(TCompWriter& w, const TObjectExport& p)
{
    w.WriteObjectBegin(StreamClassName(&p), p.Name);
    w.WriteBooleanProp("SkipWhenNoRecords", p.GetSkipWhenNoRecords());
    w.WriteBooleanProp("SkipWhenRecords", p.GetSkipWhenRecords());
    w.WriteStringProp("instanceName", p.instanceName);
    if (auto* mk = dynamic_cast<const TMkExport*>(&p)) {
        w.WriteStringProp("dictName", mk->GetDictName());
        w.WriteStringProp("instClassName", mk->GetInstClassName());
        w.WritePropName(QStringLiteral("indexNo"));
        w.WriteInteger(mk->indexNo);
    } else if (auto* rel = dynamic_cast<const TMkRelExport*>(&p)) {
        // A master is referred to by its component name.
        if (rel->masterPipeline() && !rel->masterPipeline()->Name.isEmpty()) {
            w.WritePropName(QStringLiteral("masterPipeline"));
            w.WriteIdent(rel->masterPipeline()->Name);
        }
        w.WriteStringProp("propName", rel->propName());
    } else if (auto* list = dynamic_cast<const TObjectListExport*>(&p)) {
        w.WriteStringProp("listName", list->listName());
    }
    w.WriteListEnd();
    w.WriteListEnd(); // no children
}

} // namespace

void TExportMgr::WriteComponent(QIODevice& s) const
{
    TCompWriter w(s);
    w.WriteSignature();
    w.WriteObjectBegin(QStringLiteral("TExportMgr"), QString());
    auto* self = const_cast<TExportMgr*>(this);
    WriteTextLayout(w, {self->seperator, self->inQuotes, self->fixed, self->colNames});
    w.WritePropName(QStringLiteral("fields"));
    w.WriteCollectionBegin();
    for (int i = 0; i < fields.Count(); ++i) {
        const TExportField* f = fields.Items(i);
        w.WriteListBegin();
        w.WriteStringProp("name", f->name);
        w.WriteStringProp("expr", f->expr);
        w.WriteStringProp("format", f->format);
        w.WritePropName(QStringLiteral("len"));
        w.WriteInteger(f->len);
        w.WriteBooleanProp("OEM", f->OEM);
        w.WriteListEnd();
    }
    w.WriteListEnd();
    WriteParamLists(w, paramNames, paramValues);
    if (fEncoding != encANSI) {
        w.WritePropName(QStringLiteral("encoding"));
        w.WriteIdent(ExImEncodingIdent(fEncoding));
    }
    w.WriteListEnd();
    for (size_t i = 1; i < fPipelines.size(); ++i)
        if (!StreamClassName(fPipelines[i]).isEmpty())
            WritePipeline(w, *fPipelines[i]);
    w.WriteListEnd();
}

void TExportMgr::ReadComponent(QIODevice& s)
{
    TCompReader r(s);
    r.ReadSignature();
    QString cls, name;
    r.ReadObjectBegin(cls, name);
    if (cls != QLatin1String("TExportMgr"))
        throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
    QHash<QString, std::function<void()>> readers;
    AddTextLayoutReaders(r, {seperator, inQuotes, fixed, colNames}, readers);
    AddParamListReaders(r, paramNames, paramValues, readers);
    readers.insert(QStringLiteral("fields"), [&] {
        fields.Clear();
        r.ReadCollectionBegin();
        while (!r.EndOfList()) {
            r.ReadItemBegin();
            TExportField* f = fields.Add();
            r.ReadProperties(QStringLiteral("fields"),
                             {{QStringLiteral("name"), [&] { f->name = r.ReadString(); }},
                              {QStringLiteral("expr"), [&] { f->expr = r.ReadString(); }},
                              {QStringLiteral("format"), [&] { f->format = r.ReadString(); }},
                              {QStringLiteral("len"), [&] { f->len = int16_t(r.ReadInteger()); }},
                              {QStringLiteral("OEM"), [&] { f->OEM = r.ReadBoolean(); }}});
        }
    });
    // The stored state, not a choice: the fields keep their OEM flags (SetEncoding would clear them).
    readers.insert(QStringLiteral("encoding"), [&] { fEncoding = ExImEncodingFromIdent(r.ReadIdent()); });
    r.ReadProperties(name, readers);

    std::vector<std::pair<TMkRelExport*, QString>> masters;
    while (!r.EndOfList()) {
        r.ReadObjectBegin(cls, name);
        TObjectExport* p = CreatePipeline(cls, this);
        p->Name = name;
        QString dictName, instClassName, listName;
        QHash<QString, std::function<void()>> props;
        props.insert(QStringLiteral("SkipWhenNoRecords"), [&] { p->SetSkipWhenNoRecords(r.ReadBoolean()); });
        props.insert(QStringLiteral("SkipWhenRecords"), [&] { p->SetSkipWhenRecords(r.ReadBoolean()); });
        props.insert(QStringLiteral("instanceName"), [&] { p->instanceName = r.ReadString(); });
        if (auto* mk = dynamic_cast<TMkExport*>(p)) {
            props.insert(QStringLiteral("dictName"), [&] { dictName = r.ReadString(); });
            props.insert(QStringLiteral("instClassName"), [&] { instClassName = r.ReadString(); });
            props.insert(QStringLiteral("indexNo"), [&r, mk] { mk->indexNo = int16_t(r.ReadInteger()); });
        } else if (auto* rel = dynamic_cast<TMkRelExport*>(p)) {
            props.insert(QStringLiteral("masterPipeline"), [&r, &masters, rel] {
                masters.emplace_back(rel, r.ReadIdent());
            });
            props.insert(QStringLiteral("propName"), [&r, rel] { rel->SetPropName(r.ReadString()); });
        } else {
            props.insert(QStringLiteral("listName"), [&] { listName = r.ReadString(); });
        }
        r.ReadProperties(name, props);
        if (auto* mk = dynamic_cast<TMkExport*>(p)) {
            // The class is looked up in the dictionary, so the dictionary comes first.
            if (!dictName.isEmpty())
                mk->SetDictName(dictName);
            if (!instClassName.isEmpty())
                mk->SetInstClassName(instClassName);
        } else if (auto* list = dynamic_cast<TObjectListExport*>(p)) {
            list->SetListName(listName);
        }
        if (!r.EndOfList())
            throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
    }
    // Masters are named; they may stand behind the pipelines that refer to them.
    for (auto& [rel, masterName] : masters) {
        TMKObjectExport* master = nullptr;
        for (size_t i = 1; i < fPipelines.size() && !master; ++i)
            if (fPipelines[i]->Name == masterName && fPipelines[i] != rel)
                master = dynamic_cast<TMKObjectExport*>(fPipelines[i]);
        if (!master)
            throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert: %1").arg(masterName));
        rel->SetMasterPipeline(master);
    }
}
