#pragma once
// Filters restrict what a position block delivers while it steps through a table: they test
// each record and narrow the engine's key operations so records that cannot pass are not read.

#include "base/records/MkTypes.h"
#include "base/values/TypInfo.h"
#include "base/values/Values.h"

#include <QtCore/QIODevice>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class TRecord;
class TFormula;
class TValidatorList;
class TRangeValidator;
class TCPropInfoChain;
class TField;

enum TFillOp : uint8_t { foNone, foMin, foMax, foExact, foEOF };

class TFilter : public TPersistent {
    QK_OBJECT(TFilter, TPersistent, TClassInfo)
public:
    virtual bool GetIsEmpty() = 0;
    virtual bool Filter(TRecord* instance) = 0;
    virtual void Clear() = 0;
    virtual void ReadData(QIODevice& stream) = 0;
    virtual void WriteData(QIODevice& stream) = 0;
    // The lowest and highest key admitted on the instance's current index.
    virtual TKeyBuffer BuildStartKey(TRecord* instance);
    virtual TKeyBuffer BuildEndKey(TRecord* instance);
    virtual TFillOp BuildStepKey(TRecord* instance, TKeyBuffer& aKeyBuffer, bool descending, int16_t opCode);
    virtual bool StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer);
    bool isEmpty() { return GetIsEmpty(); }
};

// A range of whole keys on the position block's current index; both bounds inclusive.
class TKeyFilter : public TFilter {
    QK_OBJECT(TKeyFilter, TFilter, TClassInfo)
public:
    TKeyFilter();
    TKeyFilter(const TKeyBuffer& startKey, const TKeyBuffer& endKey) : startKey(startKey), endKey(endKey) { }
    bool GetIsEmpty() override { return startKey.len == 0 && endKey.len == 0; }
    bool Filter(TRecord* instance) override;
    void Clear() override;
    void ReadData(QIODevice& stream) override;
    void WriteData(QIODevice& stream) override;
    TKeyBuffer BuildStartKey(TRecord*) override { return startKey; }
    TKeyBuffer BuildEndKey(TRecord*) override { return endKey; }
    bool StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer) override;
    void Assign(TPersistent* source) override;
    TKeyBuffer* startKeyP() { return &startKey; }
    TKeyBuffer* endKeyP() { return &endKey; }

    TKeyBuffer startKey;
    TKeyBuffer endKey;
};

// The expression test of filters: the instance is offered to the formula under its table name
// (or its class name without the leading T); it passes when the result text is exactly "1".
// An empty expression passes; without a formula a temporary one is used.
bool FilterExpressionTest(TObject* instance, const QString& expression, TFormula* formula);

// Records for which a formula condition holds.
class TExpressionFilter : public TFilter {
    QK_OBJECT(TExpressionFilter, TFilter, TClassInfo)
public:
    TExpressionFilter() = default;
    explicit TExpressionFilter(const QString& expr) : expression(expr) { }
    bool GetIsEmpty() override { return expression.isEmpty(); }
    bool Filter(TRecord* instance) override;
    void Clear() override { expression.clear(); }
    void ReadData(QIODevice& stream) override;
    void WriteData(QIODevice& stream) override;
    void Assign(TPersistent* source) override;

    QString expression;
    TFormula* formula = nullptr; // never owned
};

// ---------------------------------------------------------------- references

// Names the value a value filter tests. The class name goes into stored filters.
class TReference : public TPersistent {
    QK_OBJECT(TReference, TPersistent, TClassInfo)
public:
    TReference() = default;
    explicit TReference(const QString& aName) : name(aName) { }
    virtual void WriteData(QIODevice& stream);
    virtual void ReadData(QIODevice& stream);
    // The class of the values the reference yields for instances of rootClass.
    virtual TValueClass ValueClass(const TClassInfo* rootClass) = 0;
    // A new value for the instance; the caller owns it.
    virtual std::unique_ptr<TValue> CreateValue(TObject* instance) = 0;

    QString name;
};

// A field of the record's table; character fields yield wildcard texts.
class TFieldRef : public TReference {
    QK_OBJECT(TFieldRef, TReference, TClassInfo)
public:
    using TReference::TReference;
    TValueClass ValueClass(const TClassInfo* rootClass) override;
    std::unique_ptr<TValue> CreateValue(TObject* instance) override;
};

// A property path; string properties yield wildcard texts.
class TPropRef : public TReference {
    QK_OBJECT(TPropRef, TReference, TClassInfo)
public:
    TPropRef();
    explicit TPropRef(const QString& aName);
    ~TPropRef() override;
    static std::unique_ptr<TPropRef> CreateFromProperty(const TCPropInfoChain& propInfoChain);
    TValueClass ValueClass(const TClassInfo* rootClass) override;
    std::unique_ptr<TValue> CreateValue(TObject* instance) override;

private:
    // The path resolved for the class last asked about (resolving it per record would be slow).
    TCPropInfoChain& ChainFor(const TClassInfo* rootClass);
    std::unique_ptr<TCPropInfoChain> fChain;
    QString fChainName;
};

// Registers the reference classes with the stream-class registry (done at start-up).
void RegisterFilterClasses();

// ---------------------------------------------------------------- value filters

// Tests of values of fields or property paths against validator lists.
class TInternalValueFilter : public TFilter {
    QK_OBJECT(TInternalValueFilter, TFilter, TClassInfo)
public:
    TInternalValueFilter();
    ~TInternalValueFilter() override;
    TInternalValueFilter(const TInternalValueFilter&) = delete;
    TInternalValueFilter& operator=(const TInternalValueFilter&) = delete;

    bool GetIsEmpty() override { return refList.empty(); }
    bool Filter(TRecord* instance) override;
    void Clear() override;
    void ReadData(QIODevice& stream) override;
    void WriteData(QIODevice& stream) override;
    TKeyBuffer BuildStartKey(TRecord* instance) override;
    TKeyBuffer BuildEndKey(TRecord* instance) override;
    TFillOp BuildStepKey(TRecord* instance, TKeyBuffer& aKeyBuffer, bool descending, int16_t opCode) override;
    bool StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer) override;

    // The value test alone; works on any object when every reference is a property path.
    bool ValueTest(TObject* instance);

    // Takes ownership of both values.
    void AddRange(const QString& name, TValue* fromVal, TValue* toVal, bool useValidatorIfExists);
    // Takes ownership of the list; the reference is made from the chain.
    void AddPropValidatorList(const TCPropInfoChain& propInfoChain, TValidatorList* validatorList);
    // The hull of all ranges tested under the name; the values stay owned by the filter.
    bool RangeAvailable(const QString& name, TValue*& fromVal, TValue*& toVal);

    // Adapts a filter loaded from a store to the class it is used on: bounds become values of
    // the path's class, entries whose path does not resolve are dropped.
    void AdjustForClass(const TClassInfo* aClass);
    // Three parallel texts, one line per range (names carry a leading TAB).
    void Explanation(const TClassInfo* aClass, QString& names, QString& fromTexts, QString& toTexts);
    QString SimpleExplanation(const TClassInfo* aClass);

    int Count() const { return int(refList.size()); }
    // Removes one entry (reference and validator list), freeing it when owned.
    void DeleteEntry(int i);
    TValidatorList* ValidatorList(int i) const { return valList.at(size_t(i)); }
    TReference* Reference(int i) const { return refList.at(size_t(i)); }

protected:
    // Appends an entry; borrowed entries belong to a secondary filter.
    void AppendEntry(TValidatorList* validators, TReference* reference, bool owned);
    // Removes the entries from index on, freeing those it owns.
    void DropEntriesFrom(int index, bool freeOwned);
    void ReadValueTestList(QIODevice& stream);
    void WriteValueTestList(QIODevice& stream);

    std::vector<TValidatorList*> valList;
    std::vector<TReference*> refList;
    std::vector<bool> fOwned;

private:
    // The key of the position block's index with its first segment set from the ranges.
    TKeyBuffer BuildBoundKey(TRecord* instance, bool end);
    // The range hull under the filter names of a field (name, or _ID then _Nr for enumeration ids);
    // bounds found under _Nr come back shifted by the enumeration base in `shifted`.
    bool FieldRangeHull(TField* field, int index, TValue*& fromVal, TValue*& toVal,
                        std::unique_ptr<TValue> shifted[2]);
};

class TValueFilter : public TInternalValueFilter {
    QK_OBJECT(TValueFilter, TInternalValueFilter, TClassInfo)
public:
    TValueFilter();
    ~TValueFilter() override;

    bool GetIsEmpty() override { return refList.empty() && Expression.isEmpty(); }
    bool Filter(TRecord* instance) override;
    void Clear() override;
    void ReadData(QIODevice& stream) override;
    void WriteData(QIODevice& stream) override;

    void SetExpression(const QString& text) { Expression = text; }
    TFormula* GetFormula();
    void SetFormula(TFormula* value);
    QStringList* GetParamNames();
    QStringList* GetParamValues();
    void AddSecondaryFilter(TValueFilter* aValueFilter);
    void RemoveSecondaryFilter();
    // Evaluates the bound formulas into the first range of each validator list.
    void Resolve();
    // Whether a component stream keeps the filter's data ("ValueFilterData").
    bool ValueFilterDataStored() const { return !valList.empty(); }

    // The object every filter formula sees as "System" (set once by the main program).
    static TInstance& FExpressionContext();

    QStringList exprList;
    QString Expression;

private:
    TFormula* fFormula = nullptr;
    bool FOwnsFormula = false;
    std::unique_ptr<QStringList> FParamNames;
    std::unique_ptr<QStringList> FParamValues;
    int32_t fSecondaryStart = -1;
    std::unique_ptr<std::vector<int32_t>> fPreviousStartList;
};

// A value filter whose range bounds may be formulas (offered by the filter editors).
class TValueExprFilter : public TValueFilter {
    QK_OBJECT(TValueExprFilter, TValueFilter, TClassInfo)
};

// ---------------------------------------------------------------- combined filter

using TFilterEvent = std::function<void(TObject* sender, TObject* instance, bool& displayIf)>;
using TFilterStopEvent = std::function<void(TObject* sender, TObject* instance, bool& displayWhile)>;
using TFilterKeyEvent = std::function<void(TObject* sender, TObject* instance, TKeyBuffer& keyBuffer)>;

// One value, expression and key filter and an optional filter of any class, with event hooks.
class TUniversalFilter : public TFilter {
    QK_OBJECT(TUniversalFilter, TFilter, TClassInfo)
public:
    TUniversalFilter();
    ~TUniversalFilter() override;

    bool GetIsEmpty() override;
    bool Filter(TRecord* instance) override;
    void Clear() override;
    void ReadData(QIODevice& stream) override;
    void WriteData(QIODevice& stream) override;
    TKeyBuffer BuildStartKey(TRecord* instance) override;
    TKeyBuffer BuildEndKey(TRecord* instance) override;
    TFillOp BuildStepKey(TRecord* instance, TKeyBuffer& aKeyBuffer, bool descending, int16_t opCode) override;
    bool StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer) override;
    void Assign(TPersistent* source) override;

    TValueFilter* valueFilter() const { return fValueFilter.get(); }
    // Takes the value filter over; none leaves an empty one.
    void SetValueFilter(std::unique_ptr<TValueFilter> value);
    TExpressionFilter* exprFilter() const { return fExprFilter.get(); }
    // Created on first use.
    TKeyFilter* GetKeyFilter();
    void SetKeyFilter(TKeyFilter* value);
    TFilter* AnyFilter() const { return fAnyFilter.get(); }
    void SetAnyFilter(TFilter* value);
    bool GetHasKeyFilter() const { return fKeyFilter && !fKeyFilter->GetIsEmpty(); }

    TFilterEvent onFilter;
    TFilterStopEvent onFilterStop;
    TFilterKeyEvent OnStartKey;
    TFilterKeyEvent OnEndKey;

private:
    TKeyBuffer CombinedKey(TRecord* instance, bool end);
    std::unique_ptr<TValueFilter> fValueFilter;
    std::unique_ptr<TExpressionFilter> fExprFilter;
    std::unique_ptr<TKeyFilter> fKeyFilter;
    std::unique_ptr<TFilter> fAnyFilter;
};
