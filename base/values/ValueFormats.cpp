/*
 * Turns the plain text of a value into display text by a pattern or a name list, and for
 * enumerations also turns a display name back into its ordinal. The Create functions build a
 * format and set its string; DoFormat then finds the value's class by dynamic_cast and overwrites
 * the text it is given. A blank pattern or, for numbers and enumerations, an unsuitable class
 * makes it return false with the text untouched.
 */
#include "base/values/ValueFormats.h"

#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

TFormat::~TFormat() = default;

bool TFormatByString::IsBlank() const
{
    qsizetype n = fFormatString.size();
    while (n > 0) {
        const QChar c = fFormatString[n - 1];
        if (c != u'\t' && c != u'\n' && c != u'\r' && c != u' ')
            break;
        --n;
    }
    return n == 0;
}

template <class F> static std::unique_ptr<TFormat> makeFormat(const QString& s)
{
    auto f = std::make_unique<F>();
    f->SetFormatString(s);
    return f;
}

std::unique_ptr<TFormat> TFormatOrd::Create(const QString& s) { return makeFormat<TFormatOrd>(s); }
std::unique_ptr<TFormat> TFormatFloat::Create(const QString& s) { return makeFormat<TFormatFloat>(s); }
std::unique_ptr<TFormat> TFormatDateTime::Create(const QString& s) { return makeFormat<TFormatDateTime>(s); }
std::unique_ptr<TFormat> TFormatString::Create(const QString& s) { return makeFormat<TFormatString>(s); }
std::unique_ptr<TFormat> TFormatEnum::Create(const QString& s) { return makeFormat<TFormatEnum>(s); }

bool TFormatOrd::DoFormat(TValue* value, QString& text)
{
    if (IsBlank())
        return false;
    auto* o = dynamic_cast<TValueOrd*>(value);
    if (!o)
        return false;
    text = FormatFloat(fFormatString, TDecimalNumber::FromInt(o->GetValue()));
    return true;
}

bool TFormatFloat::DoFormat(TValue* value, QString& text)
{
    if (IsBlank())
        return false;
    // Currency and comp are tested before TValueFloat because they are float classes too; the
    // general branch would take them through GetValue instead of their exact stored number.
    if (auto* c = dynamic_cast<TValueCurrency*>(value))
        text = FormatCurr(fFormatString, c->GetAsCurr());
    else if (auto* cp = dynamic_cast<TValueComp*>(value))
        text = FormatFloat(fFormatString, TDecimalNumber::FromInt(cp->GetAsComp()));
    else if (auto* f = dynamic_cast<TValueFloat*>(value))
        text = FormatFloat(fFormatString, f->GetValue());
    else if (auto* o = dynamic_cast<TValueOrd*>(value))
        text = FormatFloat(fFormatString, TDecimalNumber::FromInt(o->GetValue()));
    else
        return false;
    return true;
}

bool TFormatDateTime::DoFormat(TValue* value, QString& text)
{
    if (IsBlank())
        return false;
    double d = NullDateTime;
    if (auto* dv = dynamic_cast<TValueDate*>(value))
        d = dv->GetAsDateTime();
    else if (auto* tv = dynamic_cast<TValueTime*>(value))
        d = tv->GetAsDateTime();
    else if (auto* dt = dynamic_cast<TValueDateTime*>(value))
        d = dt->GetAsDateTime();
    // The null marker is a successful result with empty text, not a refusal. A value of another
    // class ends here as well, since d then still has its starting value.
    if (d == NullDateTime) {
        text.clear();
        return true;
    }
    text = FormatDateTime(ExpandShortDatePattern(fFormatString), d);
    return true;
}

bool TFormatString::DoFormat(TValue*, QString& text)
{
    if (IsBlank())
        return false;
    text = FormatMaskText(fFormatString, text);
    return true;
}

QString TFormatEnum::GetFormatString() const { return fEnumNames.join(u'|'); }

// Splits at the bars, and the position of a name becomes its ordinal. An empty name in the middle
// counts, so "Offen||Zu" gives three entries with "Zu" at 2; a bar at the very end adds none, so
// "Ja|" gives one.
void TFormatEnum::SetFormatString(const QString& text)
{
    fEnumNames.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'|') {
            fEnumNames << text.mid(start, i - start);
            start = i + 1;
        }
    if (start < text.size())
        fEnumNames << text.mid(start);
}

bool TFormatEnum::DoFormat(TValue* value, QString& text)
{
    auto* o = dynamic_cast<TValueOrd*>(value);
    if (!o)
        return false;
    const int n = o->GetAsInteger();
    if (n >= 0 && n < fEnumNames.size()) {
        text = fEnumNames[n];
        return true;
    }
    return false;
}

// Both the name and the value's class are checked before anything is stored, so a false result
// leaves the value as it was.
bool TFormatEnum::DoEncode(TValue* value, const QString& text)
{
    const int i = GetEnumIndexByName(text);
    auto* o = dynamic_cast<TValueOrd*>(value);
    if (i < 0 || !o)
        return false;
    o->SetAsInteger(i);
    return true;
}

QString TFormatEnum::GetEnumNames(int index) const
{
    if (index < 0 || index >= fEnumNames.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return fEnumNames[index];
}

void TFormatEnum::SetEnumNames(int index, const QString& name)
{
    if (index < 0 || index >= fEnumNames.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    fEnumNames[index] = name;
}
