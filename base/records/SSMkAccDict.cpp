#include "base/records/SSMkAccDict.h"

#include "base/records/SSMkAccDictRead.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/Rtl.h"

#include <algorithm>

TDictionary* TDictionary::CreateEmpty(const QString& name, const QString& location, int8_t openMode)
{
    return new TDictionary(name, location, openMode);
}

TDictionary* TDictionary::CreateEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                   bool withDomains)
{
    return CreateDictionaryEx(name, location, openMode, cached, withDomains);
}

TDictionary* TDictionary::Create(const QString& name, const QString& location, int8_t openMode)
{
    return CreateDictionaryEx(name, location, openMode, true, false);
}

TDictionary* TDictionary::CreateWithBuild(const QString& name, const QString& location, int8_t openMode, int32_t build)
{
    return CreateDictionaryEx(name, location, openMode, true, false, build);
}

TTable* TDictionary::GetTableById(int16_t id) const
{
    for (const auto& t : fTables)
        if (t->fId == id)
            return t.get();
    Assert(false);
    return nullptr;
}

const TRecordClassInfo* TDictionary::GetRecordsByName(const QString& className) const
{
    for (const TRecordClassInfo* c : fRecords)
        if (c->ClassName() == className)
            return c;
    return nullptr;
}

TDictionary::TDictionary(const QString& name, const QString& location, int8_t openMode)
    : fOpenMode(openMode)
    , fName(name)
    , fLocation(location)
{
    if (!fLocation.isEmpty() && !fLocation.endsWith(QLatin1Char('/')))
        fLocation += QLatin1Char('/');
    MkDBEngine();
    Dictionaries()->Add(this);
}

TDictionary::~TDictionary()
{
    try {
        fPBPool.Clear();
    } catch (...) {
        fPBPool.SafeFlush();
    }
    if (TDictList* list = Dictionaries())
        list->Remove(this);
    for (auto& t : fTables)
        if (t->fRecordClass && t->fRecordClass->TableInfo() && t->fRecordClass->TableInfo()->info == t.get())
            t->fRecordClass->TableInfo()->info = nullptr;
}

TTable* TDictionary::AddTable(TTable* table)
{
    fTables.emplace_back(table);
    return table;
}

TRelate* TDictionary::AddRelation(TRelate* relate)
{
    fRelations.emplace_back(relate);
    if (relate->fPTable)
        relate->fPTable->AddRelation(relate);
    if (relate->fDTable && relate->fDTable != relate->fPTable)
        relate->fDTable->AddRelation(relate);
    return relate;
}

TTable* TDictionary::GetTable(const QString& name) const
{
    for (const auto& t : fTables)
        if (t->fName == name)
            return t.get();
    return nullptr;
}

TTable* TDictionary::GetTableByUpcaseName(const QString& name) const
{
    for (const auto& t : fTables)
        if (t->fName.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

TTable* TDictionary::LookForTable(const QString& fileName) const
{
    for (const auto& t : fTables)
        if ((fLocation + t->fLocation).compare(fileName, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

QString TDictionary::LookForTableName(const QString& fileName) const
{
    const TTable* t = LookForTable(fileName);
    return t ? t->fName : QString();
}

int TDictionary::RegisterRecordClass(const TRecordClassInfo* cls)
{
    auto it = std::find(fRecords.begin(), fRecords.end(), cls);
    if (it != fRecords.end())
        return int(it - fRecords.begin());
    fRecords.push_back(cls);
    return int(fRecords.size()) - 1;
}

int TDictionary::OpenTable(const QString& tableName, const QString& fileName, const QString& ownerName,
                           PPosBlkInfo& slot)
{
    return fPBPool.GetAndLockPB(tableName, fileName, ownerName, fOpenMode, slot);
}

int TDictionary::CloseTable(PPosBlkInfo& slot)
{
    fPBPool.UnlockPB(slot);
    return 0;
}

int TDictionary::ForceCloseTable(PPosBlkInfo& slot)
{
    Assert(!TransactionActive(), QStringLiteral("SSMkAcc.TDictionary.ForceCloseTable"));
    fPBPool.ClosePB(slot);
    return 0;
}

void TDictionary::CloseUnused() { fPBPool.CloseUnused(); }

void TDictionary::SafeFlush() { fPBPool.SafeFlush(); }

void TDictList::Add(TDictionary* d) { fList.push_back(d); }

void TDictList::Remove(TDictionary* d)
{
    auto it = std::find(fList.begin(), fList.end(), d);
    if (it != fList.end())
        fList.erase(it);
}

bool TDictList::Contains(const TDictionary* d) const
{
    return d && std::find(fList.begin(), fList.end(), d) != fList.end();
}

TDictionary* TDictList::GetDictByName(const QString& name) const
{
    for (TDictionary* d : fList)
        if (d->fName == name)
            return d;
    if (name == QLatin1String("Mandant"))
        return GetDictByName(QStringLiteral("Daten"));
    if (name == QLatin1String("Daten")) {
        for (TDictionary* d : fList)
            if (d->fName == QLatin1String("Mandant"))
                return d;
    }
    return nullptr;
}

TDictionary* TDictList::LookForFileNameAndDict(PPosBlkInfo pb, QString& fileName) const
{
    fileName.clear();
    for (TDictionary* d : fList) {
        const QString n = d->fPBPool.LookForFileName(pb);
        if (!n.isEmpty()) {
            fileName = n;
            return d;
        }
    }
    return nullptr;
}

QString TDictList::LookForFileName(PPosBlkInfo pb) const
{
    QString name;
    LookForFileNameAndDict(pb, name);
    return name;
}

QString TDictList::LookForTableName(const QString& fileName) const
{
    for (TDictionary* d : fList) {
        const QString n = d->LookForTableName(fileName);
        if (!n.isEmpty())
            return n;
    }
    return QString();
}

void TDictList::CloseUnused()
{
    for (TDictionary* d : fList)
        d->CloseUnused();
}

void TDictList::SafeFlush()
{
    for (TDictionary* d : fList)
        d->SafeFlush();
}

void TDictList::Clear()
{
    while (!fList.empty())
        delete fList.back(); // the destructor removes it from the list
}
