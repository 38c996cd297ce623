#pragma once
// An open database folder as the record layer uses it: its tables, the record classes bound to
// them and the pool of open files; and the process-wide list of open dictionaries.

#include "base/records/SSMkAccPool.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class TDictionary {
public:
    // A dictionary with empty lists and a new pool; nothing is read. It joins Dictionaries.
    static TDictionary* CreateEmpty(const QString& name, const QString& location, int8_t openMode);
    // Opens and reads the dictionary of a folder from its catalogue (cached: through "Schema.ddd").
    static TDictionary* CreateEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                 bool withDomains);
    static TDictionary* Create(const QString& name, const QString& location, int8_t openMode);
    static TDictionary* CreateWithBuild(const QString& name, const QString& location, int8_t openMode, int32_t build);
    TDictionary(const QString& name, const QString& location, int8_t openMode);
    virtual ~TDictionary();
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    // Takes ownership; the schema builders and catalogue readers add their objects here.
    TTable* AddTable(TTable* table);
    TRelate* AddRelation(TRelate* relate);

    int GetTableCount() const { return int(fTables.size()); }
    TTable* GetTableI(int i) const { return fTables[size_t(i)].get(); }
    TTable* GetTable(const QString& name) const;
    TTable* GetTableByName(const QString& name) const { return GetTable(name); }
    TTable* GetTableByUpcaseName(const QString& name) const;
    // The table with that id; an assertion failure when there is none.
    TTable* GetTableById(int16_t id) const;
    const TRecordClassInfo* GetRecordsByName(const QString& className) const;
    void SetBuild(int32_t build) { fBuild = build; }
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

    int8_t fOpenMode = 0;
    QString fName;
    QString fLocation; // ends with a path separator
    std::vector<std::unique_ptr<TTable>> fTables;
    std::vector<const TRecordClassInfo*> fRecords;
    std::vector<std::unique_ptr<TRelate>> fRelations;
    TMkPBPool fPBPool;
    int32_t fBuild = 0;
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
    QString LookForTableName(const QString& fileName) const;
    void CloseUnused();
    void SafeFlush();
    // Destroys all dictionaries, the last added first.
    void Clear();

    std::vector<TDictionary*> fList;
};

// The open dictionaries of the process (created by the record layer's start).
TDictList* Dictionaries();
