#pragma once
// Generic record import: a delimited or fixed-width text file read line by line; each line's
// columns become formula variables, and pipelines turn them into inserts, updates or deletions
// of the records of their tables.

#include "base/schema/MkExport.h"

#include <functional>

class TImportMgr;
class TObjectImport;

QK_DECLARE_EXCEPTION(EImportException, Exception);
// A line that breaks the file format.
QK_DECLARE_EXCEPTION(EIFormatException, EImportException);
// A record that cannot be stored.
QK_DECLARE_EXCEPTION(EIDataException, EImportException);

template <class E> [[noreturn]] void CreateAndRaise(const QString& msg) { throw E(msg); }

class TImportField {
public:
    QString name;
    int16_t len = 0;
    bool OEM = false;
    QString expr;
    TFormulaType resultType = ftString;

    // With an expr its result type becomes the formula's, else ftString; drops the old result.
    void Parse(TFormula* formula);
    // The expr evaluated into the result value, or the column text itself.
    void Eval(TFormula* formula, const QString& importData);
    TValue* result() const { return fResult.get(); }

private:
    std::unique_ptr<TValue> fResult;
};

class TImportAssignment {
public:
    explicit TImportAssignment(TObjectImport* owner) : fOwner(owner) { }
    bool direct = false;
    QString left;
    QString right;

    TObjectImport* objectImport() const { return fOwner; }
    int absoluteIndex() const;
    // Resolves the target: a table field (direct) or a property path on the instance class.
    void SetupLeft();
    void Parse(TFormula* formula);
    TCPropInfoChain* pic() const { return fPic.get(); }
    TField* field() const { return fField; }
    const QString& path() const { return fPath; }

private:
    TObjectImport* fOwner;
    std::unique_ptr<TCPropInfoChain> fPic;
    TField* fField = nullptr;
    QString fPath;
};

class TMkImportSystem : public TPersistent {
    QK_OBJECT(TMkImportSystem, TPersistent, TClassInfo)
public:
    TMkImportSystem() = default;
    int32_t Zeile = 0;
};

// The class whose instance the import offers as "System" (none: TMkImportSystem).
extern const TClassInfo* ImportSystemClass;

class TObjectImport : public TPersistent {
public:
    explicit TObjectImport(TImportMgr* owner);
    ~TObjectImport() override;

    virtual void SetInstanceClass(const TClassInfo* cls);
    const TClassInfo* instanceClass() const { return fInstanceClass; }
    virtual TObject* GetInstance() { return fInstance.get(); }
    virtual void SetInstance(TObject* obj);
    virtual void SetDataRecClass(TRecordClass cls) { SetInstanceClass(cls); }
    virtual bool GetIsTRecord() const { return dynamic_cast<TRecordClass>(fInstanceClass) != nullptr; }
    virtual TRecordClass GetDataRecClass() const { return dynamic_cast<TRecordClass>(fInstanceClass); }
    virtual TRecord* GetDataRec() { return dynamic_cast<TRecord*>(fInstance.get()); }
    virtual void SetDataRec(TRecord* rec) { SetInstance(rec); }
    virtual void ClearPropCache();
    virtual void MakeInstance();
    void MoveUp();
    void MoveDown();
    int baseIndex() const;
    TImportAssignment* AddAssignment();
    int AssignmentCount() const { return int(assignments.size()); }
    TImportAssignment* Assignment(int i) const { return assignments[size_t(i)].get(); }
    TPropCache* propCache() { return &fPropCache; }
    TImportMgr* pipelineMgr() const { return fPipelineMgr; }
    bool IsResponsible(const QString& aInstanceName) const { return aInstanceName == instanceName; }
    std::unique_ptr<TValue> CreatePropValue(const QString& aPropName, const QString& aFormat);

    // Prepares a run: targets of the assignments, the instance.
    virtual void PrepareRun();
    // One line: false when the line is abandoned (the following pipelines do nothing more).
    virtual bool Step();
    // Runs the assignments onto the instance.
    void RunAssignments();

    QString instanceName;
    QString Name;
    std::vector<std::unique_ptr<TImportAssignment>> assignments;

protected:
    const TClassInfo* fInstanceClass = nullptr;
    std::unique_ptr<TObject> fInstance;
    TPropCache fPropCache;
    TImportMgr* fPipelineMgr;
};

enum TLookUpMode : uint8_t { lmEqual, lmGreaterEqual, lmLessEqual };
enum TImportOp : uint8_t { ioInsert, ioUpdate, ioDelete, ioDeleteThis, ioSkip, ioAbort };
using TImportOps = uint8_t;
constexpr TImportOps ImportOp(TImportOp op) { return TImportOps(1u << op); }

class TMkImport : public TObjectImport {
public:
    using TObjectImport::TObjectImport;
    QString GetDictName() const { return fDictionary ? fDictionary->fName : QString(); }
    void SetDictName(const QString& name);
    void SetDictionary(TDictionary* d);
    TDictionary* dictionary() const { return fDictionary; }
    QString GetInstClassName() const { return fInstanceClass ? fInstanceClass->ClassName() : QString(); }
    void SetInstClassName(const QString& name);
    TObject* GetInstance() override;
    void MakeInstance() override;
    void PrepareRun() override;
    bool Step() override;

    bool allowInsert() const { return allowedOps & ImportOp(ioInsert); }
    bool allowUpdate() const { return allowedOps & ImportOp(ioUpdate); }
    bool allowDelete() const { return allowedOps & ImportOp(ioDelete); }
    bool allowDeleteThis() const { return allowedOps & ImportOp(ioDeleteThis); }
    bool allowSkip() const { return allowedOps & ImportOp(ioSkip); }
    bool allowAbort() const { return allowedOps & ImportOp(ioAbort); }
    int matchLength() const { return fMatchLen; }
    TIndex* conflictIndex() const { return fConflictIndex; }

    int16_t indexNo = 0;
    int16_t segNo = 0;
    TLookUpMode lookUpMode = lmEqual;
    TImportOps allowedOps = 0;
    QString groupBy;
    QString deleteThis;
    QString skip;
    QString skipMessage;
    QString abort;
    QString abortMessage;
    // Selects the records of a group for the group deletion; made on first use. Its bounds may
    // be formulas over the import's objects, resolved for each new group.
    TValueExprFilter* GetValueFilter();

private:
    QString EvalText(const QString& expr);
    void GroupDelete(TRecord* saved);
    void ResolveConflict(TRecord* rec);
    void RemoveFound(TRecord* rec);
    TDictionary* fDictionary = nullptr;
    int fMatchLen = 0;
    TIndex* fConflictIndex = nullptr;
    bool fHasGroup = false;
    QString fGroupValue;
    bool fLookedUp = false;
    std::unique_ptr<TValueExprFilter> fValueFilter;
};

using TImportErrorEvent = std::function<void(const QString& msg, bool abort)>;
using TImportInsertEvent = std::function<void(TRecord* rec)>;

class TImportMgr {
public:
    TImportMgr();
    virtual ~TImportMgr();
    TImportMgr(const TImportMgr&) = delete;
    TImportMgr& operator=(const TImportMgr&) = delete;

    void ImportFrom(const QString& fileName);
    void ImportFrom(QIODevice& s);
    bool ParseLine(TStreamReaderEx& reader, QStringList& strings, int& lineNo);
    TFormula* GetFormula();
    TValueClass ParseFormula(const QString& expression);
    TValue* EvalFormula(const QString& expression);
    std::unique_ptr<TValue> EvalForPeer(const QString& text);
    void GetInstance(const QString& name, TInstance& instance, TPropCache*& propCache);
    TObjectImport* PipelineForField(const QString& dataField);
    void Error(const QString& msg, bool abort);
    TExImEncoding GetEncoding() const;
    void SetEncoding(TExImEncoding e);

    TImportField* AddField();
    int FieldCount() const { return int(fields.size()); }
    int pipelineCount() const { return int(fPipelines.size()); }
    TObjectImport* pipeline(int i) const { return fPipelines[size_t(i)]; }
    TMkImportSystem* sysObj() const { return fSysObj.get(); }
    // The definition as a component stream: the manager and, as its children, its pipelines.
    void WriteComponent(QIODevice& s) const;
    // Reads such a stream: its properties replace the manager's, its pipelines are appended.
    // A damaged stream or an unknown class or property raises EReadError or EClassNotFound.
    void ReadComponent(QIODevice& s);

    QChar seperator = u';';
    QChar& separator = seperator;
    bool inQuotes = false;
    bool fixed = false;
    bool colNames = false;
    bool ignoreColCount = false;
    std::vector<std::unique_ptr<TImportField>> fields;
    QStringList paramNames;
    QStringList paramValues;
    TImportErrorEvent onError;
    TImportInsertEvent onAfterInsert;
    // The folder against which "LesenAusDatei" takes relative names (empty: the current folder).
    QString baseFolder;

private:
    friend class TObjectImport;
    TExImEncoding fEncoding = encANSI;
    std::vector<TObjectImport*> fPipelines;
    std::unique_ptr<TMkImportSystem> fSysObj;
    std::unique_ptr<TFormula> fFormula;
    int fFormulaObjects = -1;
    bool fDestroying = false;
};
