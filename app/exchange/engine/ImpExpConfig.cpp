#include "app/exchange/engine/ImpExpConfig.h"

#include "app/exchange/engine/ImpExpConfigured.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/SysFormat.h"

#include <QtCore/QHash>

#include <algorithm>

namespace {
const char* const kFieldTypTexts[] = {"Datenfeld", "Tabelle", "Datei", "Konstant", "SubTabelle"};
const char* const kStaticTypTexts[] = {"Text", "Aufzählungstyp"};

template <class L>
void RemoveFirst(L& list, const std::function<bool(const typename L::value_type&)>& match)
{
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it != list.end())
        list.erase(it);
}
} // namespace

QString ImpExpFieldTypToStr(TImpExpFieldTyp t) { return QString::fromUtf8(kFieldTypTexts[t <= ieftSubTable ? t : 0]); }
TImpExpFieldTyp StrToImpExpFieldTyp(const QString& s)
{
    for (int i = 0; i <= ieftSubTable; ++i)
        if (s == QString::fromUtf8(kFieldTypTexts[i]))
            return TImpExpFieldTyp(i);
    return ieftData;
}
QString ImpExpStaticDataTypToStr(TImpExpStaticDataTyp t) { return QString::fromUtf8(kStaticTypTexts[t == iestEnumBase ? 1 : 0]); }
TImpExpStaticDataTyp StrToImpExpStaticDataTyp(const QString& s)
{
    return s == QString::fromUtf8(kStaticTypTexts[1]) ? iestEnumBase : iestString;
}

// ---------------------------------------------------------------- field configuration

void TImpExporterFieldConfig::RemoveStaticOverride(const QString& name)
{
    RemoveFirst(StaticDataOverride, [&](const auto& o) { return o->Name == name; });
}

TIndexFieldList TImpExporterFieldConfig::CreateEmptyIndexList(bool withSimpleFields) const
{
    TImpExporterTableConfig* t = FindTableConfig(ImpExporterName);
    if (!t)
        return {};
    TIndexFieldList list = t->CreateEmptyIndexList(true, withSimpleFields);
    for (TIndexFieldData& e : list)
        for (const auto& o : StaticDataOverride)
            if (o->Name == e.DataName)
                e.Data = o->Data;
    return list;
}

// ---------------------------------------------------------------- table configuration

void TImpExporterTableConfig::RemoveFieldConfig(const QString& fieldName)
{
    RemoveFirst(FieldConfig, [&](const auto& f) { return f->Name == fieldName; });
}

TTable* TImpExporterTableConfig::GetTable() const
{
    TDictionary* d = Dictionaries()->GetDictByName(DictionaryName);
    return d ? d->GetTable(TableName) : nullptr;
}

QHash<QString, const TRecordClassInfo*>& ImpExpTabellenKlassen()
{
    static QHash<QString, const TRecordClassInfo*> klassen;
    return klassen;
}

void RegisterImpExpTabellenKlasse(const TRecordClassInfo* cls)
{
    if (cls && cls->TableInfo())
        ImpExpTabellenKlassen().insert(cls->TableInfo()->name.toUpper(), cls);
}

const TRecordClassInfo* TImpExporterTableConfig::RecordClass() const
{
    // While registered for a run, the class found at registration serves every record.
    if (fRegistered && fRecordClass)
        return fRecordClass;
    return ImpExpTabellenKlasse(GetTable());
}

const TRecordClassInfo* ImpExpTabellenKlasse(const TTable* t)
{
    if (!t)
        return nullptr;
    // The class a table's records are made of is the one registered for it, else the one first
    // bound to the table, which may be a mere layout whose writes keep no dependent rows.
    if (const TRecordClassInfo* c = ImpExpTabellenKlassen().value(t->fName.toUpper()))
        return c;
    return t->fRecordClass;
}

void TImpExporterTableConfig::RegisterConfig()
{
    // Only what this configuration added is removed again, so a name registered first by
    // another configuration stays.
    fRecordClass = nullptr;
    fRecordClass = RecordClass();
    fRegistered = RegisterImpExporterOwn(DataName, FindConfMKImpExporterClass(ImpExporterFriendlyClassName), fRecordClass);
}

void TImpExporterTableConfig::UnregisterConfig()
{
    if (fRegistered)
        UnregisterImpExporter(DataName);
    fRegistered = false;
    fRecordClass = nullptr;
}

TImpExporterFieldConfig* TImpExporterTableConfig::GetFieldInfoByName(const QString& fieldName) const
{
    for (const auto& f : FieldConfig)
        if (f->Name.toUpper() == fieldName.toUpper())
            return f.get();
    return nullptr;
}

TIndexFieldList TImpExporterTableConfig::CreateEmptyIndexList(bool indexOnly, bool withSimpleFields) const
{
    return CreateFilledIndexList(nullptr, indexOnly, withSimpleFields);
}

TIndexFieldList TImpExporterTableConfig::CreateFilledIndexList(TBaseImpExporter* ie, bool indexOnly, bool withSimpleFields) const
{
    TIndexFieldList list;
    int p = 0;
    for (const auto& f : FieldConfig) {
        if (indexOnly && !f->IndexField && !(withSimpleFields && f->SimpleImpExpField))
            continue;
        switch (f->fTyp) {
        case ieftData:
            list.push_back({f->Name, ie ? ie->DataLine.GetData(p) : QString(), false, iestString, f->ValueClassName});
            ++p;
            break;
        case ieftStatic: {
            TIndexFieldData e {f->Name, f->StaticData, true, f->StaticDataTyp, f->ValueClassName};
            for (const auto& o : f->StaticDataOverride)
                if (o->Name == f->Name)
                    e.Data = o->Data;
            list.push_back(e);
            break;
        }
        case ieftTable: {
            TIndexFieldList sub = f->CreateEmptyIndexList(withSimpleFields);
            TBaseImpExporter* nested = ie && ie->DataList.size() > 1 ? ie->DataList[1] : nullptr;
            int q = 0;
            for (TIndexFieldData& e : sub) {
                e.DataName = f->Name + QLatin1Char('.') + e.DataName;
                if (!e.Static) {
                    if (nested)
                        e.Data = nested->DataLine.GetData(q);
                    ++q;
                    ++p;
                }
                list.push_back(e);
            }
            break;
        }
        case ieftExternal:
        case ieftSubTable:
            break;
        }
    }
    return list;
}

// ---------------------------------------------------------------- configuration

TImpExporterConfig::~TImpExporterConfig() = default;

void TImpExporterConfig::RemoveTableConfig(const QString& dataName)
{
    RemoveFirst(TableConfig, [&](const auto& t) { return t->DataName == dataName; });
}

void TImpExporterConfig::RegisterAll()
{
    for (const auto& t : TableConfig)
        t->RegisterConfig();
}

void TImpExporterConfig::UnregisterAll()
{
    for (const auto& t : TableConfig)
        t->UnregisterConfig();
}

TImpExporterConfig* glbImpExpConfigMain = nullptr;
TImpExporterConfig* glbImpExpConfigSecond = nullptr;

TImpExporterConfig* glbImpExpConfigBuiltIn()
{
    static TImpExporterConfig builtIn;
    return &builtIn;
}

TImpExporterTableConfig* FindTableConfig(const QString& dataName)
{
    TImpExporterTableConfig* found = nullptr;
    for (TImpExporterConfig* c : {glbImpExpConfigMain, glbImpExpConfigSecond, glbImpExpConfigBuiltIn()}) {
        if (!c)
            continue;
        for (const auto& t : c->TableConfig)
            if (t->DataName == dataName) {
                found = t.get();
                break;
            }
    }
    return found;
}

// ---------------------------------------------------------------- persisted form

namespace {

// Import/exporters of engine objects: each line fills one object, which a sub-record line hands
// to the object its master created.
class TConfigObjImpExporter : public TBaseImpExporter {
public:
    using TBaseImpExporter::TBaseImpExporter;

protected:
    QString V(int i) const { return DataLine.GetData(i); }
    // Index and version numbers must be numbers; a bad one fails the line as a conversion error.
    static int StrictInt(const QString& s)
    {
        int32_t v = 0;
        if (!TryStrToInt(s.trimmed(), v))
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(s));
        return v;
    }
    // The exact index segments came later: missing or no number reads as 0.
    static int LenientInt(const QString& s)
    {
        int32_t v = 0;
        return TryStrToInt(s.trimmed(), v) ? v : 0;
    }
    static bool B(const QString& s) { return TDataLine::StrToBool(s); }
    // The parts of a configuration are always sub-records; the configuration's own line keeps the
    // mode its writer gave it.
    void Begin(const QString& name, bool keepMode = false)
    {
        DataLine.Deep = Deep;
        DataLine.DataName = name;
        DataLine.Mode = keepMode ? DataLineMode : dlmSubCreate;
        DataLine.Clear();
    }
    template <class Child, class Obj>
    void AddChild(const QString& name, Obj* obj)
    {
        auto* c = new Child(this, dlmSubCreate, name, Deep + 1);
        c->ReadRecord(TImpExpObject {nullptr, obj});
        SubList.push_back(c);
        AddToFreeList(c);
    }
    template <class T>
    T* MasterObject() const
    {
        TBaseImpExporter* m = DataLine.Mode == dlmSubCreate || DataLine.Mode == dlmSubUpdate ? Master() : nullptr;
        return m ? dynamic_cast<T*>(m->CreatedRecord.exportable) : nullptr;
    }
    // The parent owns what was handed to it.
    template <class T, class P>
    TImpExpObject Hand(T* obj, P* parent, void (P::*add)(T*))
    {
        if (parent) {
            (parent->*add)(obj);
            FreeCreatedRecs = false;
        }
        return {nullptr, obj};
    }
};

class TOverrideIE : public TConfigObjImpExporter {
public:
    using TConfigObjImpExporter::TConfigObjImpExporter;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* v = static_cast<TImpExporterStaticDataOverride*>(o.exportable);
        Begin(QStringLiteral("ImpExporterStaticDataOverride"));
        DataLine.AddData(v->Name);
        DataLine.AddData(v->Data);
    }
    TImpExpObject CreateRecord() override
    {
        auto v = std::make_unique<TImpExporterStaticDataOverride>();
        v->Name = V(0);
        v->Data = V(1);
        return Hand(v.release(), MasterObject<TImpExporterFieldConfig>(), &TImpExporterFieldConfig::AddStaticOverride);
    }
};

class TFieldIE : public TConfigObjImpExporter {
public:
    using TConfigObjImpExporter::TConfigObjImpExporter;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* f = static_cast<TImpExporterFieldConfig*>(o.exportable);
        Begin(QStringLiteral("ImpExporterFieldConfig"));
        for (const QString& v : {f->Name, ImpExpFieldTypToStr(f->fTyp), TDataLine::BoolToStr(f->IndexField), f->TablePropName,
                                 f->PathName, f->Extension, ImpExpStaticDataTypToStr(f->StaticDataTyp), f->StaticData,
                                 f->ImpExporterName, f->ReversePropName, f->FileName, TDataLine::BoolToStr(f->ExportExtended),
                                 TDataLine::DataLineModeToStr(f->ExportMode), f->ValueClassName,
                                 TDataLine::BoolToStr(f->SimpleImpExpField), TDataLine::BoolToStr(f->CreateIfSimple)})
            DataLine.AddData(v);
        for (const auto& v : f->StaticDataOverride)
            AddChild<TOverrideIE>(QStringLiteral("ImpExporterStaticDataOverride"), v.get());
    }
    TImpExpObject CreateRecord() override
    {
        auto f = std::make_unique<TImpExporterFieldConfig>();
        f->Name = V(0);
        f->fTyp = StrToImpExpFieldTyp(V(1));
        f->IndexField = B(V(2));
        f->TablePropName = V(3);
        f->PathName = V(4);
        f->Extension = V(5);
        f->StaticDataTyp = StrToImpExpStaticDataTyp(V(6));
        f->StaticData = V(7);
        f->ImpExporterName = V(8);
        f->ReversePropName = V(9);
        f->FileName = V(10);
        f->ExportExtended = B(V(11));
        f->ExportMode = TDataLine::StrToDataLineMode(V(12));
        f->ValueClassName = V(13);
        f->SimpleImpExpField = B(V(14));
        f->CreateIfSimple = B(V(15));
        return Hand(f.release(), MasterObject<TImpExporterTableConfig>(), &TImpExporterTableConfig::AddFieldConfig);
    }
};

class TTableIE : public TConfigObjImpExporter {
public:
    using TConfigObjImpExporter::TConfigObjImpExporter;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* t = static_cast<TImpExporterTableConfig*>(o.exportable);
        Begin(QStringLiteral("ImpExporterTableConfig"));
        for (const QString& v : {t->DataName, t->DictionaryName, t->TableName, QString::number(t->IndexNo),
                                 QString::number(t->VersionNo), t->ImpExporterFriendlyClassName, TDataLine::BoolToStr(t->NoSearch),
                                 t->InternalInfo, t->ExternalInfo, QString::number(t->MinExactIndexSeg),
                                 QString::number(t->MaxExactIndexSeg), TDataLine::DataLineModeToStr(t->ExportMode)})
            DataLine.AddData(v);
        for (const auto& f : t->FieldConfig)
            AddChild<TFieldIE>(QStringLiteral("ImpExporterFieldConfig"), f.get());
    }
    TImpExpObject CreateRecord() override
    {
        auto t = std::make_unique<TImpExporterTableConfig>();
        t->DataName = V(0);
        t->DictionaryName = V(1);
        t->TableName = V(2);
        t->IndexNo = StrictInt(V(3));
        t->VersionNo = StrictInt(V(4));
        t->ImpExporterFriendlyClassName = V(5);
        t->NoSearch = B(V(6));
        t->InternalInfo = V(7);
        t->ExternalInfo = V(8);
        t->MinExactIndexSeg = LenientInt(V(9));
        t->MaxExactIndexSeg = LenientInt(V(10));
        t->ExportMode = TDataLine::StrToDataLineMode(V(11));
        return Hand(t.release(), MasterObject<TImpExporterConfig>(), &TImpExporterConfig::AddTableConfig);
    }
};

class TConfigIE : public TConfigObjImpExporter {
public:
    using TConfigObjImpExporter::TConfigObjImpExporter;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* c = static_cast<TImpExporterConfig*>(o.exportable);
        Begin(QStringLiteral("ImpExporterConfig"), true);
        for (const auto& t : c->TableConfig)
            AddChild<TTableIE>(QStringLiteral("ImpExporterTableConfig"), t.get());
    }
    TImpExpObject CreateRecord() override { return {nullptr, new TImpExporterConfig}; }
};

template <class T>
const TImpExporterClassInfo* ClassOf(const char* name)
{
    static const TImpExporterClassInfo info {QString::fromLatin1(name), nullptr,
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* { return new T(m, mode, n, d); },
        {}};
    return &info;
}

} // namespace

void RegisterConfigImpExporters()
{
    RegisterImpExporter(QStringLiteral("ImpExporterConfig"), ClassOf<TConfigIE>("TImpExporterConfigImpExporter"), nullptr);
    RegisterImpExporter(QStringLiteral("ImpExporterTableConfig"), ClassOf<TTableIE>("TImpExporterTableConfigImpExporter"), nullptr);
    RegisterImpExporter(QStringLiteral("ImpExporterFieldConfig"), ClassOf<TFieldIE>("TImpExporterFieldConfigImpExporter"), nullptr);
    RegisterImpExporter(QStringLiteral("ImpExporterStaticDataOverride"), ClassOf<TOverrideIE>("TImpExporterStaticDataOverrideImpExporter"), nullptr);
}
