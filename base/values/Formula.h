#pragma once
// The formula language: libraries of variables, objects and functions chained behind each
// other, the formula itself (scanner, recursive-descent parser into a postfix program, and the
// evaluator), the operators, the calculation and syntax errors with their positions, and the
// process-wide standard library.

#include "base/values/CTypInfo.h"
#include "base/values/FormulaTypes.h"
#include "base/values/Values.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

QK_DECLARE_EXCEPTION(EDivByZero, Exception); // integer division by zero
QK_DECLARE_EXCEPTION(EInvalidOp, Exception); // invalid floating-point operation
QK_DECLARE_EXCEPTION(EOverflow, Exception);  // floating-point overflow
QK_DECLARE_EXCEPTION(EOutOfMemory, Exception);

// Character positions (1-based) of the most recent symbol: where its scan began and behind it.
struct TPosInfo {
    int32_t lastPos = 0;
    int32_t pos = 0;
};

class EFormulaError : public Exception {
public:
    EFormulaError(const QString& message, TPosInfo posInfo)
        : Exception(message)
        , fPosInfo(posInfo)
    {
    }
    TPosInfo fPosInfo;
};

class EFormulaSyntaxError : public EFormulaError {
public:
    using EFormulaError::EFormulaError;
};

class EFormulaCalcError : public EFormulaError {
public:
    using EFormulaError::EFormulaError;
};

enum TFormulaState : uint8_t { fsFresh, fsParsed, fsEvaluated };

// Callbacks. Values returned are new; the caller owns them.
using TGetValueEvent = std::function<std::unique_ptr<TValue>(const QString& name)>;
using TGetInstanceEvent = std::function<void(const QString& name, TInstance& instance, TPropCache*& propCache)>;
using TEvalPropChainEvent =
    std::function<std::unique_ptr<TValue>(const QString& propName, TInstance instance, TPropCache* propCache)>;
// Arguments in parameter order, already of their canonical classes.
using TCalculateEvent = std::function<std::unique_ptr<TValue>(TValueList& params)>;

// The parameter type sets of one function, in parameter order; the last applies to the rest.
class TTypeSetArray {
public:
    TTypeSetArray() = default;
    TTypeSetArray(std::initializer_list<TFormulaTypes> sets);
    int Add(TFormulaTypes types, const QString& description = QString(), const QString& longDescription = QString());
    void Clear() { m_items.clear(); }
    int GetCount() const { return int(m_items.size()); }
    TFormulaTypes GetTypeSet(int i) const;
    QString GetDescription(int i) const;
    QString GetLongDescription(int i) const;
    QString GetFriendlyName() const;
    QString GetFriendlyDescription() const;
    QString GetFriendlyLongDescription() const;

private:
    struct Item {
        TFormulaTypes types = 0;
        QString description;
        QString longDescription;
    };
    const Item& At(int i) const;
    std::vector<Item> m_items;
};

struct TBaseDescriptor {
    QString FName;
    virtual ~TBaseDescriptor() = default;
};

struct TVariableDescriptor : TBaseDescriptor {
    TFormulaType fFmType = ftInteger;
    std::unique_ptr<TValue> fValue;
    TGetValueEvent fOnCalculate;
};

struct TObjectDescriptor : TBaseDescriptor {
    const TClassInfo* fClassRef = nullptr;
    TInstance fInstance;
    TGetInstanceEvent fOnGetInstance;
};

struct TFunctionDescriptor : TBaseDescriptor {
    TFormulaType fFmType = ftInteger;
    int32_t fParamCount = 0;
    std::unique_ptr<TTypeSetArray> fTypeSetArray;
    TCalculateEvent fOnCalculate;
    TFormulaTypes GetParamTypeSet(int i) const { return fTypeSetArray->GetTypeSet(i); }
    QString GetFriendlyParamsName() const;
    QString GetFriendlyDescription() const;
    QString GetFriendlyLongDescription() const;
};

class TLibrary {
public:
    TLibrary();
    virtual ~TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    virtual void Init();

    // Takes ownership of value; a name already registered here keeps its first value.
    void AddSimpleVariable(const QString& name, std::unique_ptr<TValue> value);
    // Gives a variable registered here its new value in place (calculated or not), else adds it.
    void SetSimpleVariable(const QString& name, std::unique_ptr<TValue> value);
    // Room for this many more variables, so that naming many at once does not regrow the index.
    void ReserveVariables(int weitere);
    void AddCalculatedVariable(const QString& name, TGetValueEvent onCalculate, TFormulaType type);
    void RemoveVariable(const QString& name);
    // At least one of instance and class; the empty name registers the default object.
    void AddSimpleObject(const QString& name, TInstance instance, const TClassInfo* classRef = nullptr);
    void AddCalculatedObject(const QString& name, const TClassInfo* classRef, TGetInstanceEvent onGetInstance);
    void RemoveObject(const QString& name);
    // A duplicate name raises EListError and leaves the library (and typeSetArray) unchanged.
    void AddFunctionDescription(const QString& name, TFormulaType resultType, int paramCount,
                                std::unique_ptr<TTypeSetArray>& typeSetArray, TCalculateEvent onCalculate);
    void AddSimpleFunction(const QString& name, TFormulaType resultType, int paramCount, TFormulaTypes types,
                           TCalculateEvent onCalculate);
    void RemoveFunction(const QString& name);

    void AddLibrary(TLibrary* lib);
    void InsertLibrary(TLibrary* lib);
    bool RemoveLibrary(TLibrary* lib);
    TLibrary* NextLibrary() const { return fNextLibrary; }

    bool IsInVarList(const QString& name, TFormulaType& type, TValue*& value, TGetValueEvent* onCalculate) const;
    // name is a possibly dotted path; on success it becomes the property path to read.
    bool IsInObjList(QString& name, TFormulaType& type, TInstance& instance, TGetInstanceEvent* onGetInstance,
                     TValueClass& valueClass, bool* isDefault = nullptr) const;
    const TFunctionDescriptor* IsInFuncList(const QString& name) const;

    int GetVariableCount() const;
    const TVariableDescriptor* GetVariable(int i) const;
    int GetObjectCount() const;
    const TObjectDescriptor* GetObject(int i) const;
    int GetFunctionCount() const;
    const TFunctionDescriptor* GetFunction(int i) const;

    TFormulaState GetState() const { return fState; }
    void SetState(TFormulaState state);
    // Counters of running numbers of the whole chain and the process-wide text store.
    void Reset();
    static QString TextMerken(const QString& text, const QString& name);
    static QString TextAbrufen(const QString& name);

    TEvalPropChainEvent fOnEvalPropChain;
    // Running-number counters ("FortlaufendeZahl").
    std::map<int32_t, int32_t> fRNList;

protected:
    void Changed();
    TFormulaState fState = fsFresh;

private:
    std::vector<std::unique_ptr<TVariableDescriptor>> FVarList;
    QHash<QString, TVariableDescriptor*> FVarDict;
    std::vector<std::unique_ptr<TObjectDescriptor>> FObjList;
    QHash<QString, TObjectDescriptor*> FObjDict;
    std::vector<std::unique_ptr<TFunctionDescriptor>> FFuncList;
    QHash<QString, TFunctionDescriptor*> FFuncDict;
    TLibrary* fNextLibrary = nullptr;
};

// The arguments of a library function, read as the types its descriptor admitted them: a real
// argument may arrive as any number class, the others as their own classes.
namespace FormulaArgs {
Extended realArg(TValueList& p, int i);
int32_t intArg(TValueList& p, int i);
bool boolArg(TValueList& p, int i);
QString strArg(TValueList& p, int i);
} // namespace FormulaArgs

// The process-wide standard library, created with its standard content on first use.
TLibrary* GetStandardLibrary();

// A value of its formula type's canonical class (the same object when it already is one).
std::unique_ptr<TValue> MakeCanonicalValue(std::unique_ptr<TValue> value);

class TFormula : public TLibrary {
public:
    TFormula();
    ~TFormula() override;

    void Init() override;
    void SetFormula(const QString& text);
    const QString& GetFormula() const { return fFormula; }
    void SetEmbedded(bool flag);
    void SetPropOnly(bool flag);
    bool GetPropOnly() const { return fPropOnly; }
    void SetStartPos(int position);
    static bool IsPropOnly(const QString& text);
    void SetPropPathOrExpr(const QString& text);
    QString GetPropPathOrExpr() const;

    void Parse();
    void Eval();
    TValue* Result() const { return fResult.get(); }
    TFormulaType ResultType() const { return fResultType; }
    TValueClass GetResultVC() const;
    int EndPos() const { return fPosInfo.pos; }
    TPosInfo PosInfo() const { return fPosInfo; }

    [[noreturn]] static void RaiseSyntaxError(const QString& message, TPosInfo posInfo);
    [[noreturn]] static void RaiseCalcError(const QString& message, TPosInfo posInfo);

    // Nesting depth of brackets and calls beyond which a formula is refused.
    static constexpr int MaxNesting = 256;

private:
    enum TSymbol : uint8_t {
        syIdentifier, syReal, syInteger, syString, syBoolean, syRelOp, syAddOp, syMulOp, syOpenBracket,
        syCloseBracket, syOpenRange, syCloseRange, syRange, syComma, syEnd
    };
    enum TUPNKind : uint8_t { ueValue, ueVariable, ueObject, ueMethod };
    struct TUPNElement {
        TUPNKind kind = ueValue;
        TValue* value = nullptr;
        QString name;     // variable name, or the object name
        QString path;     // objects: the property path behind the object's name
        QString fullName; // objects: the name as written
        TGetValueEvent onCalculate;
        TGetInstanceEvent onGetInstance;
        TValueClass valueClass = nullptr;
        TCalculateEvent method;
        int argCount = 0;
        TPosInfo posInfo;
        // Objects: the path resolved for the class last met, kept across evaluations.
        mutable std::shared_ptr<TCPropInfoChain> chain;
    };

    // Scanner.
    QChar NextChar();
    void GiveBack() { --fPosInfo.pos; }
    void NewSym();
    void ReadNumber(QChar first);
    void ReadString(QChar first);
    int32_t ReadIntegerDigits(QChar first);
    TValue* Keep(std::unique_ptr<TValue> v);
    // Parser.
    TFormulaType Relation();
    TFormulaType Expression();
    TFormulaType Term();
    TFormulaType Factor();
    TFormulaType Func(const TFunctionDescriptor* fd, TPosInfo namePos);
    void Parameters(const TFunctionDescriptor* fd, int& count);
    bool TryRange(const TFunctionDescriptor* fd, int& count);
    TFormulaType Variable(const QString& name, TPosInfo namePos);
    void ParsePropOnly();
    void AddValue(TValue* v, TPosInfo pi);
    void AddMethod(TCalculateEvent method, int argCount);
    // An object fetched at every evaluation; the default object has no name of its own.
    void AddObject(const QString& fullName, const QString& path, bool isDefault, const TGetInstanceEvent& getter,
                   TValueClass vc, TPosInfo pi);
    std::unique_ptr<TValue> ReadObjectNow(const QString& fullName, const QString& path, TInstance instance,
                                          TValueClass vc);
    void CheckNesting();

    QString fFormula;
    bool fEmbedded = false;
    bool fPropOnly = false;
    int32_t fStartPos = 1;
    TPosInfo fPosInfo;
    std::vector<std::unique_ptr<TValue>> fGarbageList;
    std::vector<TUPNElement> fUPNList;
    std::unique_ptr<TValue> fResult;
    TFormulaType fResultType = ftInteger;
    TValueClass fResultVC = nullptr;
    int32_t fFormulaLen = 0;
    int fNesting = 0;
    // The current symbol.
    TSymbol fSym = syEnd;
    QString fSymText;
    TValue* fSymValue = nullptr;
};

// ---------------------------------------------------------------- profiler

class TFormulaProfilerFunction {
public:
    QString Formula;
    Extended Max = 0;
    int32_t Count = 0;
    Extended Min = 0;
    Extended Sum = 0;
    int32_t CountWithParse = 0;
    int64_t StartCount = 0;
    bool CurrWithParse = false;
    int32_t CountWithException = 0;
    Extended Avg() const { return Count ? Sum / Count : 0; }
};

class TFormulaProfiler {
public:
    TFormulaProfiler();
    bool Running() const { return FRunning; }
    void SetRunning(bool flag);
    void Start() { FRunning = true; }
    void Stop() { FRunning = false; }
    void BeginMessure(const QString& formula, bool withParse);
    void StopMessure(const QString& formula, bool withException);
    void WriteResult(QStringList& lines) const;
    int Count() const { return int(FFunctionList.size()); }
    const TFormulaProfilerFunction* Item(int i) const { return FFunctionList.at(size_t(i)).get(); }
    TFormulaProfilerFunction* GetItemByFormula(const QString& formula);
    void Clear();

private:
    bool FRunning = false;
    std::vector<std::unique_ptr<TFormulaProfilerFunction>> FFunctionList;
    QHash<QString, TFormulaProfilerFunction*> FHashMap;
};

TFormulaProfiler& GlbFormulaProfiler();
