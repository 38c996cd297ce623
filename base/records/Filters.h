#pragma once
// Filters restrict what a position block delivers while it steps through a table: they test
// each record and narrow the engine's key operations so records that cannot pass are not read.

#include "base/records/MkTypes.h"
#include "base/values/TypInfo.h"

#include <QtCore/QIODevice>

class TRecord;

enum TFillOp : uint8_t { foNone, foMin, foMax, foExact, foEOF };

class TFilter : public TPersistent {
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
};

// A range of whole keys on the position block's current index; both bounds inclusive.
class TKeyFilter : public TFilter {
public:
    TKeyFilter(const TKeyBuffer& startKey, const TKeyBuffer& endKey) : startKey(startKey), endKey(endKey) { }
    bool GetIsEmpty() override { return startKey.len == 0 && endKey.len == 0; }
    bool Filter(TRecord* instance) override;
    void Clear() override;
    void ReadData(QIODevice& stream) override;
    void WriteData(QIODevice& stream) override;
    TKeyBuffer BuildStartKey(TRecord*) override { return startKey; }
    TKeyBuffer BuildEndKey(TRecord*) override { return endKey; }
    bool StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer) override;

    TKeyBuffer startKey;
    TKeyBuffer endKey;
};

class TFormula;

// The expression test of filters: the instance is offered to the formula under its table name
// (or its class name without the leading T); it passes when the result text is exactly "1".
// An empty expression passes; without a formula a temporary one is used.
bool FilterExpressionTest(TObject* instance, const QString& expression, TFormula* formula);

// Records for which a formula condition holds.
class TExpressionFilter : public TFilter {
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
