#include "base/records/SSMkAccHelperDict.h"

#include "base/records/SSMkAccDictRead.h"
#include "base/utils/Rtl.h"

#include <QtCore/QBuffer>

#include <memory>

namespace {

// Each row becomes a record object of its own, detached from the file it came from.
template <class R> auto appendCopyTo(TTypedList<R>& list)
{
    return [&list](R& row) {
        auto copy = std::make_unique<R>();
        copy->d = row.d;
        list.Add(copy.release());
    };
}

// Moves the records of a caller's list into ours after checking that it holds exactly our class.
template <class R>
void takeOver(TTypedList<R>& into, TTypedList<TRecord>* from, int n, const char* listName)
{
    if (!from)
        return;
    Assert(from->itemType() == TItemClass<TRecord>::Of<R>(),
           QStringLiteral("SSMkAcc.THelperDictionary.AddDDForTable %1\r\n%2.itemType.ClassName : %3")
               .arg(n)
               .arg(QLatin1String(listName), from->itemType().ClassName()));
    from->SetOwnsObjects(false);
    for (int i = 0; i < from->Count(); ++i)
        if (TRecord* r = from->Get(i))
            into.Add(static_cast<R*>(r));
}

// The first record that matches; an assertion failure when none does.
template <class R, class P> R* mustFind(const TTypedList<R>& list, P matches)
{
    for (int i = 0; i < list.Count(); ++i)
        if (matches(list.Get(i)))
            return list.Get(i);
    Assert(false);
    return nullptr;
}

} // namespace

THelperDictionary::THelperDictionary(const QString& name, const QString& location, int8_t openMode)
    : TDictionary(name, location, openMode)
{
}

THelperDictionary::~THelperDictionary() = default;

THelperDictionary* THelperDictionary::Create(const QString& name, const QString& location, int8_t openMode)
{
    return CreateEx(name, location, openMode, true, 0);
}

THelperDictionary* THelperDictionary::CreateEmpty(const QString& name, int8_t openMode, const QString& location)
{
    return new THelperDictionary(name, location, openMode);
}

THelperDictionary* THelperDictionary::CreateEx(const QString& name, const QString& location, int8_t openMode,
                                               bool cached, int32_t build)
{
    std::unique_ptr<THelperDictionary> dict(new THelperDictionary(name, location, openMode));
    // No database info file is kept yet, so the build of the schema cache is adopted.
    dict->SetBuild(build == -1 ? 0 : build);
    LoadDictionary(dict.get(), cached, true);
    dict->ReadCatalogueRows(cached);
    return dict.release();
}

void THelperDictionary::ReadCatalogueRows(bool cached)
{
    CatalogueScope scope(this);
    std::unique_ptr<QBuffer> schema;
    if (cached) {
        schema = std::make_unique<QBuffer>();
        schema->setData(LoadSchemaCache(this));
        schema->open(QIODevice::ReadOnly);
    }
    QIODevice* s = schema.get();
    EachCatalogueRecord<TDDTable>(s, 1, appendCopyTo(fDDTables));
    EachCatalogueRecord<TDDField>(s, 4, appendCopyTo(fDDFields));
    EachCatalogueRecord<TDDAttrib>(s, 0, appendCopyTo(fDDAttribs));
    EachCatalogueRecord<TDDEAttrib>(s, 0, appendCopyTo(fDDEAttribs));
    EachCatalogueRecord<TDDDIndex>(s, 1, appendCopyTo(fDDDIndices));
    EachCatalogueRecord<TDDIndex>(s, 2, appendCopyTo(fDDIndices));
    EachCatalogueRecord<TDDDRelate>(s, 1, appendCopyTo(fDDRelations));

    WalkCatalogueFile<TDDDomain>(0, appendCopyTo(fDDDomains));
    WalkCatalogueFile<TDDDAttrib>(0, appendCopyTo(fDDDAttribs));
    WalkCatalogueFile<TDDDOwner>(0, appendCopyTo(fDDDOwners));

    // Index names live in "D$Index"; their entries in the field file are no fields.
    for (int i = fDDFields.Count() - 1; i >= 0; --i)
        if (fDDFields.Get(i)->GetDataType() == 255)
            fDDFields.Delete(i);
}

const THelperDictionary::TLookups& THelperDictionary::Lookups() const
{
    TLookups& l = fLookups;
    if (fDDTables.Count() < l.tables || fDDFields.Count() < l.fields || fDDIndices.Count() < l.indices)
        l = TLookups();
    // the first row of a name or id wins, as a scan from the start finds it
    for (; l.tables < fDDTables.Count(); ++l.tables) {
        const QString name = fDDTables.Get(int(l.tables))->GetName();
        if (!l.tableByName.contains(name))
            l.tableByName.insert(name, int(l.tables));
    }
    for (; l.fields < fDDFields.Count(); ++l.fields) {
        const TDDField* f = fDDFields.Get(int(l.fields));
        if (!l.fieldById.contains(f->d.Id))
            l.fieldById.insert(f->d.Id, int(l.fields));
        l.fieldsOfTable[f->d.File].append(int(l.fields));
    }
    for (; l.indices < fDDIndices.Count(); ++l.indices)
        l.indicesOfTable[fDDIndices.Get(int(l.indices))->d.File].append(int(l.indices));
    return l;
}

int THelperDictionary::TablePosByName(const QString& name) const
{
    return Lookups().tableByName.value(name, -1);
}

const QList<int>& THelperDictionary::FieldPosOfTable(int16_t tableId) const
{
    static const QList<int> none;
    const auto& m = Lookups().fieldsOfTable;
    const auto it = m.constFind(tableId);
    return it == m.cend() ? none : *it;
}

const QList<int>& THelperDictionary::IndexPosOfTable(int16_t tableId) const
{
    static const QList<int> none;
    const auto& m = Lookups().indicesOfTable;
    const auto it = m.constFind(tableId);
    return it == m.cend() ? none : *it;
}

TDDTable* THelperDictionary::GetDDTableById(int16_t id) const
{
    return mustFind(fDDTables, [id](TDDTable* t) { return t->d.Id == id; });
}

TDDTable* THelperDictionary::GetDDTableByName(const QString& name) const
{
    const int i = TablePosByName(name);
    Assert(i >= 0);
    return i >= 0 ? fDDTables.Get(i) : nullptr;
}

TDDField* THelperDictionary::GetDDFieldById(int16_t id) const
{
    const int i = Lookups().fieldById.value(id, -1);
    Assert(i >= 0);
    return i >= 0 ? fDDFields.Get(i) : nullptr;
}

TDDField* THelperDictionary::GetDDFieldByName(const QString& tableName, const QString& fieldName) const
{
    for (int i : FieldPosOfTable(GetDDTableByName(tableName)->d.Id))
        if (fDDFields.Get(i)->GetName() == fieldName)
            return fDDFields.Get(i);
    Assert(false);
    return nullptr;
}

TDDDOwner* THelperDictionary::GetOwnerById(int16_t tableId) const
{
    for (int i = 0; i < fDDDOwners.Count(); ++i)
        if (fDDDOwners.Get(i)->d.File == tableId)
            return fDDDOwners.Get(i);
    return nullptr;
}

QString THelperDictionary::GetOwnerNamesById(int16_t tableId) const
{
    const TDDDOwner* owner = GetOwnerById(tableId);
    return owner ? owner->GetName() : QString();
}

QString THelperDictionary::GetOwnerNamesByTable(const QString& tableName) const
{
    return GetOwnerNamesById(GetDDTableByName(tableName)->d.Id);
}

void THelperDictionary::AddDDForTable(TDDTable* aTable, const QString& aOwner, TTypedList<TRecord>* aFields,
                                      TTypedList<TRecord>* aIndices, TTypedList<TRecord>* aDDDIndices,
                                      TTypedList<TRecord>* aAttribs, TTypedList<TRecord>* aDomains,
                                      TTypedList<TRecord>* aDAttribs, TTypedList<TRecord>* aEAttribs)
{
    if (aTable)
        fDDTables.Add(aTable);
    takeOver(fDDFields, aFields, 1, "aFields");
    takeOver(fDDIndices, aIndices, 2, "aIndices");
    takeOver(fDDDIndices, aDDDIndices, 3, "aDDDIndices");
    takeOver(fDDAttribs, aAttribs, 4, "aAttribs");
    takeOver(fDDDomains, aDomains, 5, "aDomains");
    takeOver(fDDDAttribs, aDAttribs, 6, "aDAttribs");
    takeOver(fDDEAttribs, aEAttribs, 7, "aEAttribs");
    if (aTable) {
        auto owner = std::make_unique<TDDDOwner>();
        owner->d.File = aTable->d.Id;
        owner->SetLocation(aTable->GetLocation());
        owner->SetName(aOwner);
        owner->d.Access = 0;
        fDDDOwners.Add(owner.release());
    }
}
