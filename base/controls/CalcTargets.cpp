#include "base/controls/CalcTargets.h"

#include "base/controls/CCtrls.h"
#include "base/forms/FCalculator.h"
#include "base/values/SysFormat.h"

namespace {

bool ReadText(QWidget* c, QString& text, TFormulaType& kind)
{
    text = static_cast<QLineEdit*>(c)->text();
    kind = ftString;
    return true;
}

// Amounts go through the fixed-point type; only numbers beyond its four decimals take the
// floating-point path of the edit.
void WriteNumber(QWidget* c, const QString& text)
{
    auto* edit = static_cast<TCustomNumericEdit*>(c);
    QString plain = text;
    plain.remove(FormatSettings().ThousandSeparator);
    plain = plain.trimmed();
    Currency value;
    if (edit->GetDecimalLen() <= 4 && Currency::TryFromString(plain, value)) {
        edit->SetAsCurrency(value);
        return;
    }
    Extended v = 0;
    edit->SetAsExtended(TryStrToFloat(plain, v) ? v : 0);
}

} // namespace

void RegisterControlCalcTargets()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterCalcTarget("TCustomDateEdit", {ReadText, [](QWidget* c, const QString& text) {
                                               static_cast<TCustomDateEdit*>(c)->SetAsDateTime(StrToDateTime(text));
                                           }});
    RegisterCalcTarget("TCustomTimeEdit", {ReadText, [](QWidget* c, const QString& text) {
                                               static_cast<TCustomTimeEdit*>(c)->SetAsDateTime(StrToDateTime(text));
                                           }});
    RegisterCalcTarget("TCustomNumericEdit", {[](QWidget* c, QString& text, TFormulaType& kind) {
                                                  auto* edit = static_cast<TCustomNumericEdit*>(c);
                                                  text = edit->text();
                                                  kind = edit->GetDecimalLen() > 0 ? ftReal : ftInteger;
                                                  return true;
                                              },
                                              WriteNumber});
}
