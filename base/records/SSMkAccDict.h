#pragma once
// An open database folder as the record layer uses it: its tables, the record classes bound to
// them and the pool of open files; and the process-wide list of open dictionaries.

#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccPool.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TMkPB;

struct TSchemaModelOrigin;

class TDictionary {
public:
    // A dictionary with empty lists and a new pool; nothing is read. It joins Dictionaries.
    static TDictionary* CreateEmpty(const QString& name, const QString& location, int8_t openMode);
    // Opens and reads the dictionary of a folder from its catalogue (cached: through "Schema.ddd";
    // withDomains: domains and their attributes too). module: the opening module, kept for its users.
    static TDictionary* CreateEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                 bool withDomains, void* module = nullptr);
    static TDictionary* Create(const QString& name, const QString& location, int8_t openMode, void* module = nullptr);
    static TDictionary* CreateWithBuild(const QString& name, const QString& location, int8_t openMode, int32_t build,
                                        void* module = nullptr);
    TDictionary(const QString& name, const QString& location, int8_t openMode);
    virtual ~TDictionary();
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    // Builds the run-time model from a schema stream, or from the catalogue files when stream is none.
    void ReadSchema(QIODevice* stream, bool withDomains);
    // Writes the schema stream of this folder's catalogue files; narrowTypes halves wide-string fields.
    void WriteSchema(QIODevice& stream, bool narrowTypes);

    // Takes ownership; the schema builders and catalogue readers add their objects here.
    TTable* AddTable(TTable* table);
    TRelate* AddRelation(TRelate* relate);
    TDomain* AddDomain(TDomain* domain);

    int GetTableCount() const { return int(fTables.size()); }
    TTable* GetTableI(int i) const { return fTables[size_t(i)].get(); }
    TTable* GetTable(const QString& name) const;
    TTable* GetTableByName(const QString& name) const { return GetTable(name); }
    TTable* GetTableByUpcaseName(const QString& name) const;
    // The table with that id; an assertion failure when there is none.
    TTable* GetTableById(int16_t id) const;
    int GetDomainCount() const { return int(fDomains.size()); }
    TDomain* GetDomain(int i) const { return fDomains[size_t(i)].get(); }
    // The domain with that id; an assertion failure when there is none.
    TDomain* GetDomainById(int16_t id) const;
    const TRecordClassInfo* GetRecordsByName(const QString& className) const;
    void SetBuild(int32_t build) { fBuild = build; }
    int32_t build() const { return fBuild; }
    void* Module() const { return FModule; }
    TTable* LookForTable(const QString& fileName) const;
    QString LookForTableName(const QString& fileName) const;
    int RegisterRecordClass(const TRecordClassInfo* cls);
    int GetRecordCount() const { return int(fRecords.size()); }
    const TRecordClassInfo* GetRecords(int i) const { return fRecords[size_t(i)]; }

    int OpenTable(const QString& tableName, const QString& fileName, const QString& ownerName, PPosBlkInfo& slot);
    int CloseTable(PPosBlkInfo& slot);
    int ForceCloseTable(PPosBlkInfo& slot);
    void CloseUnused();
    void SafeFlush();
    void GetPBPoolStatistics(QStringList& lines) const { fPBPool.GetPBPoolStatistics(lines); }
    TMkPBPool& PBPool() { return fPBPool; }

    // Tells the dictionary-operation listeners.
    void BroadCastDBOperation(TDBOp op);
    void BroadCastAfterOpen() { BroadCastDBOperation(doAfterOpen); }
    void BroadCastBeforeClose() { BroadCastDBOperation(doBeforeClose); }

    // The table check of every table (cloned tables excepted). Without handler a failing table is
    // shown and the check goes on; with one, failures it lets through end the check.
    void Check(TCheckOptions options) { CheckEx(options, {}); }
    void CheckEx(TCheckOptions options, const TCheckEvent& handler);

    int8_t fOpenMode = 0;
    QString fName;
    QString fLocation; // ends with a path separator
    std::vector<std::unique_ptr<TTable>> fTables;
    std::vector<std::unique_ptr<TDomain>> fDomains;
    std::vector<const TRecordClassInfo*> fRecords;
    std::vector<std::unique_ptr<TRelate>> fRelations;
    TMkPBPool fPBPool;
    // Slot id - 1 holds the table, field or domain with that id (gaps are empty).
    std::vector<TTable*> fTableFixup;
    std::vector<TField*> fFieldFixup;
    std::vector<TDomain*> fDomainFixup;
    void* FModule = nullptr;
    int32_t fBuild = 0;
    // The schema cache while the dictionary holds it open (read with cache only).
    std::unique_ptr<QFile> fSchemaCache;
    // Set when the model was read from the schema cache: what it was read from and how it looked,
    // so that closing hands an unchanged model on to the next open of the same schema.
    std::shared_ptr<TSchemaModelOrigin> fModelOrigin;
};

class TDictList {
public:
    void Add(TDictionary* d);
    void Remove(TDictionary* d);
    int GetDictCount() const { return int(fList.size()); }
    TDictionary* GetDictionary(int i) const { return fList[size_t(i)]; }
    TDictionary* GetDictByName(const QString& name) const;
    bool Contains(const TDictionary* d) const;
    TDictionary* LookForFileNameAndDict(PPosBlkInfo pb, QString& fileName) const;
    QString LookForFileName(PPosBlkInfo pb) const;
    // The file name of a position block object's engine block.
    QString LookForFileName2(const TMkPB* pb) const;
    QString LookForTableName(const QString& fileName) const;
    void CloseUnused();
    void SafeFlush();
    // Destroys all dictionaries, the last added first.
    void Clear();

    std::vector<TDictionary*> fList;
};

// The open dictionaries of the process (created by the record layer's start).
TDictList* Dictionaries();

// Lets design-time components find the open dictionaries and tells whether any still uses them.
class TDictListHelper {
public:
    // Asks the host for its dictionaries (onNeedDDL), registers obj as a user and answers the
    // dictionary list; shows "Keine Datenbanken aktiv!" and answers none when there is none.
    TDictList* SafeRefLink(QObject* obj);
    void SafeRefUnlink(QObject* obj);
    int GetUsingObjCount() const { return int(fUsingObjs.size()); }
    QObject* GetUsingObjs(int i) const { return fUsingObjs[size_t(i)]; }
    bool GetSafeToUnload() const { return fUsingObjs.empty(); }

    std::function<void(TDictListHelper* sender)> onNeedDDL;

private:
    std::vector<QObject*> fUsingObjs;
};
TDictListHelper* DictListHelper();

// The module-load failure notice: told the name of a module that could not be loaded on first
// use, the system's error code and its message; answers what the handler before it answers.
using TLoadFailureHandler = std::function<intptr_t(const QString& module, int code, const QString& systemMessage)>;
// Installs a handler in front of the chain; answers the one it replaces.
TLoadFailureHandler SetLoadFailureHandler(TLoadFailureHandler handler);
// Called by the loaders when a module cannot be loaded.
intptr_t NotifyLoadFailure(const QString& module, int code, const QString& systemMessage);
