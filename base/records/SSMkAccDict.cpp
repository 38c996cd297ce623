/*
 * Manages the lifetime of open database folders and the lookups in them. A dictionary starts the
 * engine and joins the process-wide list when it is constructed, is filled by the schema reader,
 * and opens its files through its own pool. TDictList holds plain pointers and depends on the
 * destructor to take each dictionary out again. That destructor works in a fixed order: tell
 * listeners, empty the pool, leave the list, unbind the record classes, and last hand over the
 * schema model. The end of the code keeps a replaceable handler for modules that fail to load.
 */
#include "base/records/SSMkAccDict.h"

#include "base/records/SSMkAccDictRead.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {
constexpr int MbIconError = 0x10;

QString applicationTitle() { return QCoreApplication::applicationName(); }
} // namespace

TDictionary* TDictionary::CreateEmpty(const QString& name, const QString& location, int8_t openMode)
{
    return new TDictionary(name, location, openMode);
}

TDictionary* TDictionary::CreateEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                   bool withDomains, void* module)
{
    // Build 0 states no expectation, so the build number found in the cache header is taken over.
    return CreateDictionaryEx(name, location, openMode, cached, withDomains, 0, module);
}

TDictionary* TDictionary::Create(const QString& name, const QString& location, int8_t openMode, void* module)
{
    return CreateDictionaryEx(name, location, openMode, true, false, 0, module);
}

TDictionary* TDictionary::CreateWithBuild(const QString& name, const QString& location, int8_t openMode, int32_t build,
                                          void* module)
{
    // A build other than 0 that differs from the one in "Schema.ddd" causes the cache to be
    // written anew.
    return CreateDictionaryEx(name, location, openMode, true, false, build, module);
}

TTable* TDictionary::GetTableById(int16_t id) const
{
    // Ids start at 1, so id 5 is looked for in slot 4. An empty slot or an id outside the list
    // falls through to the scan, which also finds tables that were added without a slot.
    if (id >= 1 && id <= int(fTableFixup.size()) && fTableFixup[size_t(id - 1)])
        return fTableFixup[size_t(id - 1)];
    for (const auto& t : fTables)
        if (t->fId == id)
            return t.get();
    Assert(false);
    return nullptr;
}

TDomain* TDictionary::GetDomainById(int16_t id) const
{
    // The slots are filled only when the dictionary was read with domains; without them the scan
    // finds nothing either and the call ends in the assertion.
    if (id >= 1 && id <= int(fDomainFixup.size()) && fDomainFixup[size_t(id - 1)])
        return fDomainFixup[size_t(id - 1)];
    for (const auto& d : fDomains)
        if (d->fId == id)
            return d.get();
    Assert(false);
    return nullptr;
}

TDomain* TDictionary::AddDomain(TDomain* domain)
{
    fDomains.emplace_back(domain);
    return domain;
}

void TDictionary::BroadCastDBOperation(TDBOp op)
{
    // Without a manager there is nobody to tell, and the operation passes silently.
    if (TDBOperationMgr* mgr = DBOperationMgrIfExists())
        mgr->Notification(op, this);
}

void TDictionary::CheckEx(TCheckOptions options, const TCheckEvent& handler)
{
    // Counting by index stays valid if a check adds tables to the list, where an iterator could be
    // left pointing into freed storage.
    for (size_t i = 0; i < fTables.size(); ++i) {
        TTable* t = fTables[i].get();
        if (t->IsCloned())
            continue;
        try {
            t->Check(options, this, handler);
        } catch (const EAbort&) {
            // Both kinds of abort leave at once. Their handlers stand before the general one, so
            // that cancelling ends the whole check instead of showing a message and going on with
            // the next table.
            throw;
        } catch (const EAbortWithTransaction&) {
            throw;
        } catch (const Exception& e) {
            if (handler)
                throw;
            VtlMessageBox(e.Message(), applicationTitle(), MbIconError);
        }
    }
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
    // Other code appends file names directly: "/data/a" becomes "/data/a/" and then
    // "/data/a/Schema.ddd". An empty location stays empty, since a slash alone would mean the root
    // folder.
    if (!fLocation.isEmpty() && !fLocation.endsWith(QLatin1Char('/')))
        fLocation += QLatin1Char('/');
    // The engine is brought up before the list is asked for; SafeRefLink likewise tests for the
    // engine before it hands the list out.
    MkDBEngine();
    Dictionaries()->Add(this);
}

TDictionary::~TDictionary()
{
    TWaitScope wait;
    // The wait window answers an ending program with an abort: a destructor must not pass it on.
    try {
        WaitIndicator().Info(-1, QStringLiteral("Schließe Datenbank: ") + fName);
    } catch (...) {
    }
    try {
        // Listeners are told while tables, pool and list entry are still intact, so they can use
        // the dictionary a last time. Their exceptions stop here, because one leaving a destructor
        // would end the program.
        BroadCastDBOperation(doClose);
    } catch (...) {
    }
    try {
        fPBPool.Clear();
    } catch (...) {
        // When the pool cannot be emptied in the regular way, a flush is tried in its place.
        fPBPool.SafeFlush();
    }
    // The list may already be gone when a dictionary is destroyed late.
    if (TDictList* list = Dictionaries())
        list->Remove(this);
    // The class descriptions outlive the dictionary. Their info pointers are cleared before the
    // tables go, or the next use of a class would reach a destroyed table.
    for (const TRecordClassInfo* cls : fRecords) {
        cls->FreeDynPseudoPropInfo();
        if (TTableInfo* ti = cls->TableInfo())
            ti->info = nullptr;
    }
    // Classes bound through a description of their own (generic records) are not registered.
    for (auto& t : fTables)
        if (t->fRecordClass && t->fRecordClass->TableInfo() && t->fRecordClass->TableInfo()->info == t.get())
            t->fRecordClass->TableInfo()->info = nullptr;
    for (TTableInfo* ti : {&TblInfoDDTable, &TblInfoDDField, &TblInfoDDAttrib, &TblInfoDDRelate, &TblInfoDDDIndex,
                           &TblInfoDDIndex, &TblInfoDDEAttrib, &TblInfoDDDRelate, &TblInfoDDDomain, &TblInfoDDDAttrib})
        ti->info = nullptr;
    // Comes last because it moves tables and relations out of the dictionary, while the steps
    // above still need the tables. Whatever it leaves behind is destroyed with the members.
    ParkSchemaModel(this);
}

TTable* TDictionary::AddTable(TTable* table)
{
    // Only the owning list grows. The slot in fTableFixup is set separately by the schema reader.
    fTables.emplace_back(table);
    return table;
}

TRelate* TDictionary::AddRelation(TRelate* relate)
{
    // The dictionary owns the relation and the tables merely refer to it.
    fRelations.emplace_back(relate);
    if (relate->fPTable)
        relate->fPTable->AddRelation(relate);
    // A relation of a table with itself is entered there once, not twice.
    if (relate->fDTable && relate->fDTable != relate->fPTable)
        relate->fDTable->AddRelation(relate);
    return relate;
}

TTable* TDictionary::GetTable(const QString& name) const
{
    // The comparison is exact, and an unknown name gives null without an assertion, unlike the
    // lookup by id.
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
    // Compares whole paths without regard to case: "/data/" with "Items.dat" matches
    // "/DATA/items.DAT". A bare file name matches only when fLocation is empty.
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
    // Registering a class again answers its first number, so callers need not remember whether
    // they did it before.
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
    // Gives the block back by unlocking it, not by closing it; ForceCloseTable is the call that
    // asks the pool to close.
    fPBPool.UnlockPB(slot);
    return 0;
}

int TDictionary::ForceCloseTable(PPosBlkInfo& slot)
{
    // Closing a file by force is refused while a transaction is running.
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
    // Compares addresses only and never reads through d, so it can be asked about a pointer whose
    // dictionary may already be destroyed.
    return d && std::find(fList.begin(), fList.end(), d) != fList.end();
}

TDictionary* TDictList::GetDictByName(const QString& name) const
{
    for (TDictionary* d : fList)
        if (d->fName == name)
            return d;
    // The two names stand for each other when no exact match exists. Asked for "Mandant", the call
    // searches again for "Daten". That second call looks for "Mandant" in a loop of its own
    // instead of calling back, so with neither present it ends with null and does not recurse for
    // ever.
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
    // Cleared first, so a block that no pool knows leaves an empty name beside the null result.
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

QString TDictList::LookForFileName2(const TMkPB* pb) const { return pb ? LookForFileName(pb->posBlk()) : QString(); }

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
    if (fList.empty())
        return;
    TWaitScope wait;
    WaitIndicator().Init(0, int64_t(fList.size()), applicationTitle() + QStringLiteral(" wird beendet."));
    int position = 0;
    // Ends only because the destructor takes the dictionary out of the list that Dictionaries()
    // answers, so this must be that list. The last element is fetched anew each time, since the
    // destruction changes fList.
    while (!fList.empty()) {
        WaitIndicator().Info(++position, fList.back()->fName);
        delete fList.back(); // the destructor removes it from the list
    }
}

TDictList* TDictListHelper::SafeRefLink(QObject* obj)
{
    // The host is asked before the engine test, which gives it the chance to open its databases
    // first.
    if (onNeedDDL)
        onNeedDDL(this);
    if (!MkDBEngineExists()) {
        VtlMessageBox(QStringLiteral("Keine Datenbanken aktiv!"), applicationTitle(), MbIconError);
        return nullptr;
    }
    // An object is entered once however often it links, so a single SafeRefUnlink releases it.
    if (std::find(fUsingObjs.begin(), fUsingObjs.end(), obj) == fUsingObjs.end())
        fUsingObjs.push_back(obj);
    return Dictionaries();
}

void TDictListHelper::SafeRefUnlink(QObject* obj)
{
    auto it = std::find(fUsingObjs.begin(), fUsingObjs.end(), obj);
    if (it != fUsingObjs.end())
        fUsingObjs.erase(it);
}

TDictListHelper* DictListHelper()
{
    static TDictListHelper helper;
    return &helper;
}

// ---------------------------------------------------------------- module-load failure notice

namespace {
TLoadFailureHandler& loadFailureChain()
{
    // Being local, the chain is constructed on first use, even when that happens during static
    // initialisation. It is complete before g_loadFailureNotice is, and is therefore destroyed
    // after it.
    static TLoadFailureHandler chain;
    return chain;
}

// The record layer's own handler, in front of whatever was installed before it.
struct LoadFailureNotice {
    TLoadFailureHandler previous;
    LoadFailureNotice()
    {
        // The handler captures this, so the notice object must stay in place while the handler is
        // installed. It reads previous only when called, after the assignment has finished.
        previous = SetLoadFailureHandler([this](const QString& module, int code, const QString& systemMessage) {
            VtlMessageBox(QStringLiteral("Fehler beim Laden von %1.").arg(module) + QStringLiteral("\r\n")
                              + QStringLiteral("%1 (%2)").arg(systemMessage).arg(code),
                          applicationTitle(), MbIconError);
            return previous ? previous(module, code, systemMessage) : intptr_t(0);
        });
    }
    // Puts the former handler back and so drops the one that refers to this object.
    ~LoadFailureNotice() { loadFailureChain() = std::move(previous); }
};
LoadFailureNotice g_loadFailureNotice;
} // namespace

TLoadFailureHandler SetLoadFailureHandler(TLoadFailureHandler handler)
{
    TLoadFailureHandler old = std::move(loadFailureChain());
    loadFailureChain() = std::move(handler);
    return old;
}

intptr_t NotifyLoadFailure(const QString& module, int code, const QString& systemMessage)
{
    const TLoadFailureHandler& h = loadFailureChain();
    return h ? h(module, code, systemMessage) : 0;
}
