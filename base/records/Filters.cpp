#include "base/records/Filters.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccKeys.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <memory>

#include <cstring>

TKeyBuffer TFilter::BuildStartKey(TRecord* instance)
{
    return instance->BuildMinKeyBuffer(uint8_t(instance->GetPB()->fKeyNo));
}

TKeyBuffer TFilter::BuildEndKey(TRecord* instance)
{
    return instance->BuildMaxKeyBuffer(uint8_t(instance->GetPB()->fKeyNo));
}

TFillOp TFilter::BuildStepKey(TRecord*, TKeyBuffer&, bool, int16_t) { return foNone; }

bool TFilter::StopFilter(TRecord*, const TKeyBuffer&) { return false; }

bool TKeyFilter::Filter(TRecord* instance)
{
    Assert(instance != nullptr, QStringLiteral("Filters.TKeyFilter.Filter"));
    if (GetIsEmpty())
        return true;
    TMkPB* pb = instance->GetPB();
    const uint8_t keyNo = uint8_t(pb->fKeyNo);
    return instance->CompareKeyBuffer(keyNo, startKey, *pb->fKeyBuffer) != coLower
        && instance->CompareKeyBuffer(keyNo, endKey, *pb->fKeyBuffer) != coHigher;
}

bool TKeyFilter::StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer)
{
    Assert(instance != nullptr, QStringLiteral("Filters.TKeyFilter.StopFilter"));
    if (GetIsEmpty())
        return false;
    return instance->CompareKeyBuffer(uint8_t(instance->GetPB()->fKeyNo), endKey, aKeyBuffer) == coHigher;
}

void TKeyFilter::Clear()
{
    std::memset(&startKey, 0, sizeof startKey);
    std::memset(&endKey, 0, sizeof endKey);
}

void TKeyFilter::ReadData(QIODevice& stream)
{
    SetKeyBufferBytes(startKey, ReadStringFromStreamLenAnsi(stream));
    SetKeyBufferBytes(endKey, ReadStringFromStreamLenAnsi(stream));
}

void TKeyFilter::WriteData(QIODevice& stream)
{
    WriteStringToStreamLen(KeyBufferBytes(startKey), stream);
    WriteStringToStreamLen(KeyBufferBytes(endKey), stream);
}

bool FilterExpressionTest(TObject* instance, const QString& expression, TFormula* formula)
{
    if (expression.isEmpty())
        return true;
    std::unique_ptr<TFormula> temporary;
    if (!formula) {
        temporary = std::make_unique<TFormula>();
        formula = temporary.get();
    }
    auto* rec = dynamic_cast<TRecord*>(instance);
    const QString name = rec ? rec->GetTableName() : instance->ClassName().mid(1);
    formula->RemoveObject(name);
    formula->AddSimpleObject(name, TInstance(instance));
    formula->SetPropPathOrExpr(expression);
    formula->Eval();
    return formula->Result() && formula->Result()->GetAsString() == QLatin1String("1");
}

bool TExpressionFilter::Filter(TRecord* instance) { return FilterExpressionTest(instance, expression, formula); }

void TExpressionFilter::ReadData(QIODevice& stream) { expression = ReadStringFromStreamLen(stream); }

void TExpressionFilter::WriteData(QIODevice& stream) { WriteStringToStreamLen(expression, stream); }

void TExpressionFilter::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TExpressionFilter*>(source);
    Assert(src != nullptr, QStringLiteral("Filters.TExpressionFilter.Assign"));
    expression = src->expression;
    formula = src->formula;
}
