#pragma once
// Generic record export: lines built from the current objects of a chain of pipelines (table
// records, related records, registered object lists, single objects), written as delimited or
// fixed-width text in a chosen encoding, or as a spreadsheet through the installed writer.

#include "base/records/Filters.h"
#include "base/records/SSMkAcc.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"

#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class TExportMgr;
class TObjectExport;

class TExportField {
public:
    explicit TExportField(TExportMgr* mgr) : fMgr(mgr) { }
    TExportMgr* exportMgr() const { return fMgr; }
    // Parses expr against its pipeline (a path) or with the export formula; raises the parser's error.
    void Parse();
    // The value class the field delivers; none for an empty expr.
    TValueClass ValueClass();

    QString name;
    QString expr;
    QString format;
    int16_t len = 0;
    bool OEM = false;

private:
    TExportMgr* fMgr;
};

class TExportFields {
public:
    explicit TExportFields(TExportMgr* mgr) : fMgr(mgr) { }
    TExportField* Add();
    int Count() const { return int(fItems.size()); }
    TExportField* Items(int i) const { return fItems[size_t(i)].get(); }
    void Clear() { fItems.clear(); }
    void Delete(int i) { fItems.erase(fItems.begin() + i); }
    // Swaps the fields at i and j (the definition window's arrows).
    void Exchange(int i, int j) { std::swap(fItems[size_t(i)], fItems[size_t(j)]); }

private:
    TExportMgr* fMgr;
    std::vector<std::unique_ptr<TExportField>> fItems;
};

// The object "System" of export formulas.
class TMkExportSystem : public TPersistent {
    QK_OBJECT(TMkExportSystem, TPersistent, TClassInfo)
public:
    TMkExportSystem() = default;
    virtual void CreateForPipeline(TObjectExport* pipeline) { fPipeline = pipeline; }
    int32_t Zeile = 0;
    int32_t Anzahl_Exporte = 0;

protected:
    TObjectExport* fPipeline = nullptr;
};

// The class whose instance the system pipeline offers (none: TMkExportSystem).
extern const TClassInfo* ExportSystemClass;

enum TSkipWhen : uint8_t { swNever, swNoData, swData };

// One pipeline: a sequence of objects, the current one reachable under instanceName.
class TObjectExport : public TPersistent {
public:
    // With a manager, the pipeline joins its list (in creation order) and is freed by it.
    explicit TObjectExport(TExportMgr* owner);
    ~TObjectExport() override;

    bool GetSkipWhenNoRecords() const { return SkipWhen == swNoData; }
    bool GetSkipWhenRecords() const { return SkipWhen == swData; }
    void SetSkipWhenNoRecords(bool v);
    void SetSkipWhenRecords(bool v);

    virtual void SetInstanceClass(const TClassInfo* cls);
    const TClassInfo* instanceClass() const { return fInstanceClass; }
    virtual TObject* GetInstance();
    // The object must be of the instance class (assertion).
    virtual void SetInstance(TObject* obj, bool owned = false);
    // Not owned; none frees an owned one.
    virtual void SetFilter(TFilter* filter);
    // The value filter of the pipeline's own combined filter, made on first use (further field
    // ranges can be added before the export reads its records).
    TValueFilter* GetValueFilter();
    TFilter* filter() const { return fFilter; }
    virtual bool GetIsTRecord() const;
    virtual void ClearPropCache();
    virtual void Open();
    virtual void Close();
    virtual bool CheckBOF() const { return fBOF; }
    virtual bool CheckEOF() const { return fEOF; }
    virtual void GotoFirstRecord() = 0;
    virtual void GotoLastRecord() = 0;
    virtual void TraverseBy(int n) = 0;
    virtual bool Filtered();
    virtual bool GetIsMaster() const { return !fRelPipelines.empty(); }
    virtual void MakeInstance() { }

    std::unique_ptr<TValue> CreatePropValue(const QString& aPropName, const QString& aFormat);
    TValueClass ParseProp(const QString& aPropName);
    bool IsResponsible(const QString& aInstanceName) const { return aInstanceName == instanceName; }
    // The part before the first "." (aPropName keeps the rest; without "." it becomes empty).
    static QString ParseInstanceName(QString& aPropName);
    // The part after the first ";" (aPropName keeps the part before it).
    static QString ParseFormat(QString& aPropName);

    void AddRelPipeline(TObjectExport* p);
    void RemoveRelPipeline(TObjectExport* p);
    TPropCache* propCache() const { return fPropCache.get(); }
    TExportMgr* pipelineMgr() const { return fPipelineMgr; }

    TSkipWhen SkipWhen = swNever;
    QString instanceName;
    QString Name; // component name

protected:
    // Clears the property cache and lets the dependent pipelines rebuild their objects.
    void Moved();
    const TClassInfo* fInstanceClass = nullptr;
    TObject* fInstance = nullptr;
    bool fOwnsInstance = false;
    std::unique_ptr<TPropCache> fPropCache;
    TExportMgr* fPipelineMgr = nullptr;
    bool fBOF = true;
    bool fEOF = true;
    TFilter* fFilter = nullptr;
    bool fOwnsFilter = false;
    std::vector<TObjectExport*> fRelPipelines;
    void FreeInstance();
};

class TSingleObjectExport : public TObjectExport {
public:
    using TObjectExport::TObjectExport;
    void GotoFirstRecord() override;
    void GotoLastRecord() override;
    void TraverseBy(int n) override;
};

// Records read through the instance's position block.
class TMKObjectExport : public TObjectExport {
public:
    using TObjectExport::TObjectExport;
    virtual void SetDataRecClass(TRecordClass cls) { SetInstanceClass(cls); }
    virtual TRecordClass GetDataRecClass() const { return dynamic_cast<TRecordClass>(fInstanceClass); }
    virtual TRecord* GetDataRec() { return dynamic_cast<TRecord*>(GetInstance()); }
    virtual void SetDataRec(TRecord* rec, bool owned = false) { SetInstance(rec, owned); }
    void GotoFirstRecord() override;
    void GotoLastRecord() override;
    void TraverseBy(int n) override;

private:
    void StepWhileFiltered(bool forward);
    void GotoEnd(bool first);
};

// The records of a table in the order of an index.
class TMkExport : public TMKObjectExport {
public:
    using TMKObjectExport::TMKObjectExport;
    QString GetDictName() const;
    void SetDictName(const QString& name);
    QString GetInstClassName() const;
    void SetInstClassName(const QString& name);
    TDictionary* dictionary() const { return fDictionary; }
    void SetDictionary(TDictionary* d);
    void MakeInstance() override;
    void Open() override;
    bool Filtered() override { return false; }

    int16_t indexNo = 0;

private:
    TDictionary* fDictionary = nullptr;
};

// The relation of the table of cls that name names, and whether it leads to the rows that refer
// to the master (its inverse name) rather than to the row the master refers to; none when the
// table has none or the table it leads to has no record class.
TRelate* TabellenRelation(const TClassInfo* cls, const QString& name, bool& toMany);

// The records that a relation property of the master's current record delivers. A record class
// without such a property (a generated table layout) reaches the same rows through the relation
// of its dictionary that the name names: the relation's name leads to the row it refers to, its
// inverse name to the rows that refer to the master.
class TMkRelExport : public TMKObjectExport {
public:
    using TMKObjectExport::TMKObjectExport;
    ~TMkRelExport() override;
    TMKObjectExport* masterPipeline() const { return fMaster; }
    void SetMasterPipeline(TMKObjectExport* p);
    // The master is being destroyed: the pipeline forgets it and its chain.
    void MasterGone();
    QString propName() const { return fPropName; }
    void SetPropName(const QString& path);
    void MakeInstance() override;
    TObject* GetInstance() override;
    void Open() override;
    // The relation the pipeline follows when the master's class has no property of its name.
    TRelate* relation() const { return fRelate; }
    // What a detail of a master of class cls can follow: the relation properties of the class,
    // then the names of its table's relations that lead to a table with a record class.
    static QStringList RelationNames(const TClassInfo* cls);

private:
    void BuildChain();
    void MakeRelationInstance(TRecord* master);
    TMKObjectExport* fMaster = nullptr;
    QString fPropName;
    std::unique_ptr<TCPropInfoChain> fChain;
    std::unique_ptr<TKeyFilter> fOwnKeyFilter;
    TRelate* fRelate = nullptr;
    bool fRelateToMany = false;
};

class TObjectListExport;

// Supplies the object list of an object-list pipeline; registered by class.
class TObjectListExportGenerator : public TObject {
public:
    virtual QString ListName() const = 0;
    virtual const TClassInfo* ItemClass() const = 0;
    virtual std::vector<TObject*>* ObjectList() = 0;
    virtual TObject* GetCustomOptions() { return nullptr; }
    virtual void PrepareList() = 0;
    void SetPipeline(TObjectListExport* p) { fPipeline = p; }

protected:
    TObjectListExport* fPipeline = nullptr;
};

using TObjectListExportGeneratorFactory = std::function<std::unique_ptr<TObjectListExportGenerator>()>;

class TObjectListExport : public TObjectExport {
public:
    using TObjectExport::TObjectExport;
    static void RegisterObjectListExportGenerator(const TObjectListExportGeneratorFactory& factory);
    static void GetObjectListExportGeneratorNames(QStringList& names);
    QString listName() const { return fListName; }
    void SetListName(const QString& name);
    void MakeInstance() override;
    void Close() override;
    void GotoFirstRecord() override;
    void GotoLastRecord() override;
    void TraverseBy(int n) override;
    virtual void UpdateInstance();

private:
    void GotoEnd(bool first);
    TObjectListExportGenerator* Generator();
    std::vector<TObject*>* List();
    QString fListName;
    int fIndex = -1;
};

class TExportMgr {
public:
    TExportMgr();
    virtual ~TExportMgr();
    TExportMgr(const TExportMgr&) = delete;
    TExportMgr& operator=(const TExportMgr&) = delete;

    void ExportTo(QIODevice& es, int32_t anz);
    void ExportTo(const QString& fileName, int32_t anz);
    TFormula* GetFormula();
    // The value belongs to the formula; on failure none and ErrorVal names the exception.
    TValue* EvalFormula(const QString& expression, QString& ErrorVal);
    TValueClass ParseFormula(const QString& expression);
    TObjectExport* PipelineForField(const QString& dataField);
    TObjectExport* GetPipeline(int i) const { return fPipelines[size_t(i)]; }
    int GetPipelineCount() const { return int(fPipelines.size()); }
    // A value of the named pipeline's path, or of name as a formula; owned by the caller.
    std::unique_ptr<TValue> EvalForPeer(const QString& name, const QString& path, const QString& format);
    TExImEncoding GetEncoding() const;
    void SetEncoding(TExImEncoding e);
    TMkExportSystem* SystemObject() const;
    // The definition as a component stream: the manager and, as its children, its pipelines
    // from position 1 (the system pipeline is made by every manager).
    void WriteComponent(QIODevice& s) const;
    // Reads such a stream: its properties replace the manager's, its pipelines are appended.
    // A damaged stream or an unknown class or property raises EReadError or EClassNotFound.
    void ReadComponent(QIODevice& s);

    QChar seperator = u';';
    bool inQuotes = false;
    bool fixed = false;
    bool colNames = false;
    TExportFields fields {this};
    QStringList paramNames;
    QStringList paramValues;
    bool ExcelExport = false;
    // Relative file names of the export's formulas resolve against this folder (the run's
    // destination folder); empty: against the process's current folder.
    QString baseFolder;

private:
    friend class TObjectExport;
    QString FieldText(TExportField* f, std::unique_ptr<TValue>& owned, TValue*& value);
    void WriteLine(const QStringList& cells, class TTextLineWriter& w, bool header);
    TExImEncoding fEncoding = encANSI;
    std::vector<TObjectExport*> fPipelines;
    std::unique_ptr<TFormula> fFormula;
    int fFormulaObjects = -1;
    bool fDestroying = false;
    // While ExportTo runs, each field's formula parsed once, by its text.
    std::unique_ptr<TFormula> neueFormel();
    void formelObjekte(TFormula& f);
    std::map<QString, std::unique_ptr<TFormula>> fLaufFormeln;
    // While ExportTo runs, each path field's pipeline and resolved chain (none: the path does
    // not resolve); a field whose name no pipeline answers goes the way of EvalForPeer.
    struct TLaufFeld {
        bool bekannt = false;
        TObjectExport* pipeline = nullptr;
        std::unique_ptr<TCPropInfoChain> chain;
        TFormula* formel = nullptr; // a formula field's parsed formula, owned by fLaufFormeln
    };
    TFormula* laufFormel(const QString& expression);
    TLaufFeld& laufFeld(const TExportField* f);
    std::unordered_map<const TExportField*, TLaufFeld> fLaufFelder;
    bool fImLauf = false;
};

// Shared with the import: a function (name) answering the entry of values chosen by its argument
// (a number counted from 1, or a name looked up in names).
void AddParameterFunction(TLibrary* lib, const QString& name, const QStringList* names, const QStringList* values);
// The value of a path on a pipeline's current object (see TObjectExport::CreatePropValue).
std::unique_ptr<TValue> CreatePipelinePropValue(const TClassInfo* cls, TObject* instance, TPropCache* cache,
                                                const QString& path, const QString& format);
// The same for a chain resolved from the class already.
std::unique_ptr<TValue> CreateChainPropValue(const TCPropInfoChain& chain, TObject* instance, TPropCache* cache, const QString& format);
