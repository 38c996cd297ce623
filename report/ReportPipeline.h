#pragma once
// Data pipelines and the pipeline manager, the root of every print form. A pipeline is a cursor
// over records whose fields the report components read by name; the lists bind their data by
// subclassing TObjectPipeline or filling a TTablePipeline, and the pipeline factories of the
// print chain create the manager for a list id and connect the loaded form to live data.

#include "report/ReportComponent.h"

#include "base/values/TypInfo.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TMkReport;
class TPipelineMgr;
class TFilter;
class TLibrary;
class TValueFilter;

// Base of all pipelines. Published: UserName, Filter, ValueFilter, KeyNo, SingleRecord,
// SingleRecord2 (the two kind fields of a single-record pipeline), MasterPipeline (reference),
// ValueFilterData (the stored value filter of the form), SkipWhenNoRecords (a report over the
// pipeline prints none of its bands while it has no record).
class TDataPipeline : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    explicit TDataPipeline(const TRClassInfo* info);
    ~TDataPipeline() override;

    // The value filter the users set before a print: read from the form's ValueFilterData on
    // first use (a damaged one raises), written back into it by StoreValueFilter.
    TValueFilter* ValueFilterObj();
    void StoreValueFilter();
    // The value filter as the form stores it again (the users' changes dropped).
    void ResetValueFilter();
    // The class of the records or objects the pipeline delivers; none when unknown.
    virtual const TClassInfo* RecordClass() const { return nullptr; }
    // Whether the pipeline tests what it delivers against its filters (else a filter would be
    // set in vain and none is offered).
    virtual bool FiltersRecords() const { return false; }
    // A filter of the calling list that takes the value filter's place for one print (not
    // owned); none gives the value filter back.
    void SetCallerFilter(TFilter* filter) { fCallerFilter = filter; }
    TFilter* CallerFilter() const { return fCallerFilter; }
    // The filter the pipeline applies: the caller's, else a non-empty value filter, else none.
    TFilter* ActiveFilter();

    QString UserName() const { return Str(QStringLiteral("UserName")); }
    bool SkipWhenNoRecords() const { return Bool(QStringLiteral("SkipWhenNoRecords")); }
    void SetSkipWhenNoRecords(bool skip) { SetProp(QStringLiteral("SkipWhenNoRecords"), skip); }
    // Whether a report over the pipeline is skipped now: it skips when empty and has no record.
    // The cursor stays where it stood.
    bool SkipsNow();
    QString GetFilter() const { return Str(QStringLiteral("Filter")); }
    void SetFilter(const QString& f) { SetProp(QStringLiteral("Filter"), f); }
    QString GetValueFilter() const { return Str(QStringLiteral("ValueFilter")); }

    // Cursor. Bookmarks are opaque record positions valid for one print.
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int Bookmark() const = 0;
    virtual void GotoBookmark(int bookmark) = 0;
    virtual int RecordCount() const { return -1; } // -1 when unknown
    virtual QStringList FieldNames() const = 0;
    virtual QVariant FieldValue(const QString& field) const = 0;
    virtual bool SupportField(const QString& field) const { return FieldNames().contains(field, Qt::CaseInsensitive); }
    // Whether a name is a plain dotted property path ("SummeOffenAm.Betrag_Primaer"); formulas
    // ("Saldo * 1.5") are none.
    static bool IsFieldPath(const QString& name);
    // A field value as text, or, for a name that is no field, the expression's value.
    QString GetFieldAsString(const QString& fieldOrExpr) const;
    // Unique id of the current record (the bookmark unless the pipeline knows better).
    virtual int GetInstanceUID() const { return Bookmark(); }
    // Height of the next record and an extra height in the report's units; 0 = the band's own.
    virtual void GetNextHeight(double& height, double& extra) const { height = 0; extra = 0; }

private:
    std::unique_ptr<TValueFilter> fValueFilter;
    TFilter* fCallerFilter = nullptr;
};

// The columns of a bound list by name, in any case as the forms spell it: the first column of
// that name, as a walk over the names finds it, without comparing every name at every cell.
class TFieldIndex {
public:
    TFieldIndex() = default;
    explicit TFieldIndex(const QStringList& fields);
    int Of(const QString& field) const; // -1 if none

private:
    QHash<QString, int> fExact;
    QHash<QString, int> fUpper;
};

// A pipeline over objects that the list supplies through callbacks: the record count and one
// field getter. Published: InstanceClass (text naming the bound class).
class TObjectPipeline : public TDataPipeline {
public:
    static const TRClassInfo* StaticClass();
    TObjectPipeline();
    explicit TObjectPipeline(const TRClassInfo* info) : TDataPipeline(info) {}

    using TFieldGetter = std::function<QVariant(int recNo, const QString& field)>;
    void Bind(QStringList fields, std::function<int()> count, TFieldGetter getter);
    // The column of a field in a bound list, in any case as the forms spell it; -1 if none.
    static int FieldIndex(const QStringList& fields, const QString& field);
    // Drops the list's binding (fields, count, getter): a manager kept after its list's data
    // are gone reads nothing of them.
    void FreeFields();
    void SetInstanceClass(const QString& cls) { SetProp(QStringLiteral("InstanceClass"), cls); }
    QString InstanceClass() const { return Str(QStringLiteral("InstanceClass")); }

    // The object the pipeline prints from: set by the caller (the run's root), or made by the
    // pipeline itself with the maker its list gave; a made one lives as long as the pipeline
    // or until another instance is set.
    TInstance GetInstance() const { return fInstance; }
    void Setinstance(TInstance instance);
    using TInstanceMaker = std::function<std::unique_ptr<TObject>()>;
    void SetInstanceMaker(TInstanceMaker maker) { fMaker = std::move(maker); }
    // Makes and keeps a new instance; none when the list gave no maker.
    TInstance MakeInstance();

    // The object behind a row (not owned, valid until the next call): with it the pipeline
    // delivers only the rows that pass its active filter, records through the record test,
    // other objects through the value test of their properties.
    using TRowInstance = std::function<TObject*(int recNo)>;
    void SetRowInstance(TRowInstance rowInstance) { fRowInstance = std::move(rowInstance); }
    bool FiltersRecords() const override { return bool(fRowInstance); }
    // The class the list gives, else the registered class named by InstanceClass.
    const TClassInfo* RecordClass() const override;
    void SetRecordClass(const TClassInfo* cls)
    {
        fRecordClass = cls;
        fPathsAsked.clear();
    }
    // A list whose getter reads any property path of its row's record says so: the pipeline
    // then also serves each dotted path that leads through the record class's object fields.
    void SetReadsRecordPaths(bool reads)
    {
        fReadsRecordPaths = reads;
        fPathsAsked.clear();
    }
    // The same for the paths below a prefix ("KontoBewegung.") that the getter reads from an
    // object of that class; binding the list again adds nothing.
    void AddPathRoot(const QString& prefix, const TClassInfo* cls)
    {
        const std::pair<QString, const TClassInfo*> root(prefix, cls);
        if (std::find(fPathRoots.begin(), fPathRoots.end(), root) != fPathRoots.end())
            return;
        fPathRoots.push_back(root);
        fPathsAsked.clear();
    }
    bool SupportField(const QString& field) const override;

    void First() override { fRec = 0; SkipFiltered(); }
    void Next() override { ++fRec; SkipFiltered(); }
    bool Eof() const override { return fRec >= Count(); }
    int Bookmark() const override { return fRec; }
    void GotoBookmark(int b) override { fRec = b; }
    int RecordCount() const override { return Count(); }
    QStringList FieldNames() const override { return fFields; }
    QVariant FieldValue(const QString& field) const override;
    // The list's own height of the current row (recNo, Count() when past the end) and of the
    // next; without one the band's own.
    using THeightGetter = std::function<void(int recNo, double& height, double& extra)>;
    void SetNextHeight(THeightGetter getter) { fNextHeight = std::move(getter); }
    void GetNextHeight(double& height, double& extra) const override;

protected:
    int Count() const { return fCount ? fCount() : 0; }
    // Moves on to the first row from fRec that passes the active filter.
    void SkipFiltered();
    int fRec = 0;
    QStringList fFields;
    TFieldIndex fFieldIndex;
    std::function<int()> fCount;
    TFieldGetter fGetter;

private:
    TInstance fInstance;
    std::unique_ptr<TObject> fOwned;
    TInstanceMaker fMaker;
    TRowInstance fRowInstance;
    THeightGetter fNextHeight;
    const TClassInfo* fRecordClass = nullptr;
    bool fReadsRecordPaths = false;
    std::vector<std::pair<QString, const TClassInfo*>> fPathRoots;
    // Each path asked for once: a band asks for its fields at every record.
    mutable QHash<QString, bool> fPathsAsked;
};

// A record pipeline of the record layer (key number KeyNo); the print chain binds it.
class TMkPipeline : public TObjectPipeline {
public:
    static const TRClassInfo* StaticClass();
    TMkPipeline();
};

// An in-memory table: field names and rows of values (the list pipelines of the lists).
class TObjectListPipeline : public TObjectPipeline {
public:
    static const TRClassInfo* StaticClass();
    TObjectListPipeline();
    void SetList(QStringList fields, std::vector<QVariantList> rows);
    void AppendRow(QVariantList row);

private:
    std::shared_ptr<std::vector<QVariantList>> fRows;
};

class TPrintSystemPipeline;

// The object behind pipeline 0 of a run: the print chain's own class with the run's job and the
// client context; its fields are the object's property paths ("DruckInfo.Dokumentname").
class TReportSystemObject {
public:
    virtual ~TReportSystemObject() = default;
    virtual QStringList FieldNames() const = 0;
    virtual QVariant FieldValue(const QString& path) const = 0;
    // The pipeline that holds the object (its manager and the page that prints).
    const TPrintSystemPipeline* Pipeline = nullptr;
};

// Pipeline 0 of every manager: carries the print-system object of the run, made by the class
// that the print chain registers (none without one).
class TPrintSystemPipeline : public TDataPipeline {
public:
    static const TRClassInfo* StaticClass();
    TPrintSystemPipeline();
    explicit TPrintSystemPipeline(const TRClassInfo* info) : TDataPipeline(info) {}
    ~TPrintSystemPipeline() override;
    void First() override { fAt = 0; }
    void Next() override { fAt = 1; }
    bool Eof() const override { return fAt > 0; }
    int Bookmark() const override { return fAt; }
    void GotoBookmark(int b) override { fAt = b; }
    int RecordCount() const override { return 1; }
    QStringList FieldNames() const override;
    QVariant FieldValue(const QString& field) const override;
    bool SupportField(const QString& field) const override;

    // The print-system class of every run; an empty one clears it.
    using TSystemClass = std::function<std::unique_ptr<TReportSystemObject>()>;
    static void SetSystemClass(TSystemClass cls);
    static bool HasSystemClass();
    // The pipeline's object, made by the registered class on first read; none without a class.
    TReportSystemObject* System() const;
    // The manager the pipeline belongs to (none while it stands alone).
    const TPipelineMgr* Manager() const;
    // Filter texts of the run, printed by reports (names, explanations, values).
    QString filterNames, filterExplanations, filterValues;

private:
    int fAt = 0;
    mutable std::unique_ptr<TReportSystemObject> fSystem;
};

// The root of a print form: pipelines (pipeline 0 the print system), the header pipeline, the
// report, parameter names and values. Published: HeaderPipeline (reference), ParamNames,
// ParamValues (strings), FromFactory, ShowDialog, and the event names OnAfterLoad,
// OnAfterSave, OnBeforePrint, OnAfterPrint, OnEMailText, OnDocumentName (kept as identifiers).
class TPipelineMgr : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    TPipelineMgr();
    // A new manager with its print-system pipeline and an empty report.
    static std::unique_ptr<TPipelineMgr> CreateDefault(const QString& name = QStringLiteral("Mgr"));

    int GetPipelineCount() const;
    TDataPipeline* GetPipeline(int index) const;
    TDataPipeline* PipelineByName(const QString& name) const;
    TPrintSystemPipeline* PrintSystem() const; // pipeline 0 when it is one
    TMkReport* Report() const;
    // The pipeline that serves a field name (the first that supports it), nullptr if none.
    TDataPipeline* PipelineForField(const QString& field) const;

    QStringList ParamNames() const { return Prop(QStringLiteral("ParamNames")).toStringList(); }
    QStringList ParamValues() const { return Prop(QStringLiteral("ParamValues")).toStringList(); }

    // Expression evaluation for visibility, calculated fields and link targets: the print chain
    // installs the report expression library here. Without one, an expression is a field name
    // of the pipeline (or of any pipeline of the manager) or a literal.
    using TEvaluator = std::function<QString(const QString& expr, const TDataPipeline* pipeline)>;
    void SetEvaluator(TEvaluator e) { fEvaluator = std::move(e); }
    QString Evaluate(const QString& expr, const TDataPipeline* pipeline) const;

    // The form's events around its body and its output: after the body was read (with the body),
    // after it was written (with the new body), before and after each output of the report.
    std::function<void(TPipelineMgr&, const QByteArray& body)> onAfterLoad, onAfterSave;
    std::function<void(TPipelineMgr&)> onBeforePrint, onAfterPrint;
    // Called with document name and file name (both var) before output; the print chain hooks it.
    std::function<void(TPipelineMgr&, QString& docName, QString& fileName)> onDocumentName;
    // The form's e-mail-text event: subject and body (both var) of a print e-mail, true when it
    // supplied them.
    std::function<bool(TPipelineMgr&, QString& subject, QString& body)> onEMailText;
    // Hands the events to another manager that has none of its own for them (the after-save of a
    // stored body runs on the body's manager with the factory's events).
    void MoveEventsTo(TPipelineMgr& other);
    // Custom print options of the list, owned by the caller.
    void* customPrintOptions = nullptr;
    // A print run hands its options object; asked without one (the form designer), a factory
    // names the class of its list's options instead.
    void SetCustomPrintOptions(void* options) { customPrintOptions = options; }
    void SetCustomPrintOptionsClass(const QString& className) { fCustomPrintOptionsClass = className; }
    const QString& CustomPrintOptionsClass() const { return fCustomPrintOptionsClass; }
    // An object of the list's own that lives as long as the manager (the print data of a run);
    // none for most lists.
    void SetCustomObject(std::shared_ptr<TObject> object) { fCustomObject = std::move(object); }
    TObject* CustomObject() const { return fCustomObject.get(); }
    // A formula library of the form's own that the print chain puts before the standard one
    // (the XML print functions); none for most forms.
    TLibrary* Library() const { return fLibrary.get(); }
    const std::shared_ptr<TLibrary>& SharedLibrary() const { return fLibrary; }
    void SetLibrary(std::shared_ptr<TLibrary> library) { fLibrary = std::move(library); }
    // The absolute page being generated while a print runs (0 outside): report functions such
    // as the sub-page number of the carry-over subtotal read it.
    int printingPage = 0;

private:
    TEvaluator fEvaluator;
    std::shared_ptr<TLibrary> fLibrary;
    QString fCustomPrintOptionsClass;
    std::shared_ptr<TObject> fCustomObject;
};

// The routines the program offers to print forms by name. A form body that names one in
// OnAfterLoad, OnAfterSave, OnBeforePrint or OnAfterPrint gets it as that event when it is read;
// the program's start registers them (names are compared without case).
namespace ReportRoutines {
using TBodyRoutine = std::function<void(TPipelineMgr&, const QByteArray& body)>;
using TPrintRoutine = std::function<void(TPipelineMgr&)>;
// For OnAfterLoad and OnAfterSave.
void RegisterBodyRoutine(const QString& name, TBodyRoutine routine);
// For OnBeforePrint and OnAfterPrint.
void RegisterPrintRoutine(const QString& name, TPrintRoutine routine);
void Unregister(const QString& name);
TBodyRoutine BodyRoutine(const QString& name);
TPrintRoutine PrintRoutine(const QString& name);
} // namespace ReportRoutines
// Sets each event the manager's stored names give; lists every name that names no routine of its
// kind ("OnBeforePrint = Name: ...") and leaves that event as it was.
QStringList BindStoredEvents(TPipelineMgr& mgr);

// After pipelines or components were added, renamed or replaced in a loaded manager: runs the
// load step of every component again (subtotal pairs, grid definitions) and lists the
// references that name no component.
QStringList FixupPMgr(TPipelineMgr& mgr);
// The same for one component and its children after it was added to the manager or moved inside
// it; a component outside the manager is listed by its name alone.
QStringList FixupReportComp(TPipelineMgr& mgr, TRComponent& comp);
// Rewrites a text in every string property of every component (print-form corrections).
int FixupReportReplace(TRComponent& root, const QString& from, const QString& to);
// A form stored under a pipeline's former name: the pipeline "from" becomes "to" with every
// reference to it. When the manager already has a pipeline "to" of the same class (a factory's),
// that one takes what the form stored for "from" (its display name stays) and its place, and
// "from" goes. False when there is no "from".
bool RenamePipeline(TPipelineMgr& mgr, const QString& from, const QString& to);
// The pipeline a component reads (its DataPipeline reference, or its band's report's).
TDataPipeline* PipelineForComp(const TRComponent* comp);
