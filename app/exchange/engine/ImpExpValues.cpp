/*
 * Converts the texts of import/export fields to dates, numbers, booleans and strings, and back
 * again, under the control of format strings. The free functions do the parsing and formatting;
 * the value classes keep one converted value each and pick the conversion by m_format. Parsing
 * happens in SetAsString and formatting in GetAsString, so the format has to be in place before a
 * text is assigned. Unparsable numbers raise EConvertError, while impossible dates turn into
 * ieNullDate. A registry maps class names to factories, through which the value classes are
 * created by name.
 */
#include "app/exchange/engine/ImpExpValues.h"

#include "app/exchange/engine/ImpExpBase.h"

#include "base/values/SysFormat.h"
#include "base/values/Values.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <cmath>
#include <vector>

namespace {

// A picture is matched character by character, as "YYYYMMDD". A dot or slash in the format, or no
// format at all, selects the freer reading by groups of digits, so "DD.MM.YYYY" also accepts
// "5.3.24".
bool IsPicture(const QString& fmt)
{
    return !fmt.isEmpty() && !fmt.contains(QLatin1Char('.')) && !fmt.contains(QLatin1Char('/'));
}

// Date and time are checked together: 31 February or hour 24 makes the whole value the null date
// instead of raising. The sum works because a TDateTime counts days, with the time of day as the
// fraction.
TDateTime Compose(int y, int mo, int d, int h, int mi, int s)
{
    QDate date(y, mo, d);
    QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return TDateTime(ieNullDate);
    return TDateTime(double(TDateTime::FromDate(date)) + double(TDateTime::FromTime(time)));
}

// Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950. A value below 100 is shifted
// even if it was written with four digits, so "0024" is 2024.
int YearOf(int y, int digits)
{
    if (digits <= 2 || y < 100)
        return y < 50 ? y + 2000 : y < 100 ? y + 1900 : y;
    return y;
}

} // namespace

// Reads a date by format, ignoring the case of the format's letters. N stands for minutes, since M
// is taken by the month. An impossible date gives ieNullDate; the one error raised here is a
// non-digit at a picture's digit position.
TDateTime StrToDateTimeEx(const QString& fmtIn, const QString& text)
{
    const QString fmt = fmtIn.toUpper();
    if (!IsPicture(fmt)) {
        if (text.isEmpty() || text == QLatin1String("@E_"))
            return TDateTime(ieNullDate);
        // The numbers of the text in the order of the pattern's components.
        const QString pattern = fmt.isEmpty() ? QStringLiteral("DD.MM.YYYY HH.NN.SS") : fmt;
        QString order;
        // Repeats of a letter collapse into one, so "DD.MM.YYYY" gives the order "DMY" and the
        // n-th number of the text belongs to the n-th letter.
        for (QChar c : pattern)
            if (QStringLiteral("DMYHNS").contains(c) && (order.isEmpty() || order.back() != c))
                order += c;
        std::vector<int> numbers;
        int yearDigits = 4;
        QString cur;
        // Ends the current run of digits. The run's length is noted when it falls on the year's
        // place, because the number alone no longer tells "24" from "0024". It must also run once
        // after the loop, or a number at the very end of the text would be lost.
        auto flush = [&] {
            if (!cur.isEmpty()) {
                if (numbers.size() < size_t(order.size()) && order.at(int(numbers.size())) == QLatin1Char('Y'))
                    yearDigits = cur.size();
                numbers.push_back(cur.toInt());
            }
            cur.clear();
        };
        for (QChar c : text.trimmed()) {
            if (c.isDigit())
                cur += c;
            else
                flush();
        }
        flush();
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        // Numbers beyond the pattern are ignored, and components without a number stay 0, so
        // "5.3.2024" under the default pattern is midnight of that day.
        for (int i = 0; i < order.size() && i < int(numbers.size()); ++i) {
            switch (order.at(i).unicode()) {
            case 'D': d = numbers[size_t(i)]; break;
            case 'M': mo = numbers[size_t(i)]; break;
            case 'Y': y = numbers[size_t(i)]; break;
            case 'H': h = numbers[size_t(i)]; break;
            case 'N': mi = numbers[size_t(i)]; break;
            case 'S': s = numbers[size_t(i)]; break;
            }
        }
        // A text without digits, or with zeros for day, month and year, is no date, even when a
        // time follows.
        if (y == 0 && mo == 0 && d == 0)
            return TDateTime(ieNullDate);
        return Compose(YearOf(y, yearDigits), mo, d, h, mi, s);
    }
    int comp[6] = {0, 0, 0, 0, 0, 0};
    int yearDigits = 0;
    const QString letters = QStringLiteral("DMYHNS");
    // Text and picture must have the same length, since position i of one describes position i of
    // the other. With any other length, an empty text included, all components stay 0 and the
    // result is the null date.
    if (fmt.size() == text.size()) {
        for (int i = 0; i < fmt.size(); ++i) {
            const int k = letters.indexOf(fmt.at(i));
            if (k < 0)
                continue;
            // A character that is no digit where the picture wants one is no date.
            if (!text.at(i).isDigit())
                throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum (%2)").arg(text, fmtIn));
            // Digits accumulate per letter, so "YYYYMMDD" with "20240305" yields year 2024, month
            // 3, day 5.
            comp[k] = comp[k] * 10 + text.at(i).digitValue();
            if (k == 2)
                ++yearDigits;
        }
    }
    int& d = comp[0];
    // Pictures without a day, or with day 00, mean the first of the month: "YYMM" with "2403" is 1
    // March 2024.
    if (comp[1] != 0 && comp[2] != 0 && d == 0)
        d = 1;
    bool allZero = true;
    for (int c : comp)
        allZero = allZero && c == 0;
    if (allZero)
        return TDateTime(ieNullDate);
    return Compose(YearOf(comp[2], yearDigits), comp[1], comp[0], comp[3], comp[4], comp[5]);
}

// Counterpart of StrToDateTimeEx. Formats that are no picture go to FormatDateTime, and an
// Exception raised there is answered with a fixed text, so it does not reach the caller.
QString DateTimeToStrEx(const QString& fmtIn, TDateTime value)
{
    const QString fmt = fmtIn.toUpper();
    if (!IsPicture(fmt)) {
        try {
            return FormatDateTime(fmt.isEmpty() ? FormatSettings().ShortDateFormat : fmt.toLower(), value);
        } catch (const Exception&) {
            return QStringLiteral("01.01.0001");
        }
    }
    const QDate date = value.ToDate();
    // Half a millisecond is added before truncating, because the binary fraction of a day can lie
    // just under the intended time and would otherwise show one second too few.
    const QTime time = QTime(0, 0).addMSecs(int((double(value) - std::floor(double(value))) * 86400000.0 + 0.5));
    QString r;
    // Works through runs of equal characters. A run of two gives two digits, any other length is
    // padded to four, so "YYYY" writes 2024 and "YY" writes 24. Characters that are no component
    // letter are copied as they stand.
    for (int i = 0; i < fmt.size();) {
        int j = i;
        while (j < fmt.size() && fmt.at(j) == fmt.at(i))
            ++j;
        const int len = j - i;
        int v = -1;
        switch (fmt.at(i).unicode()) {
        case 'D': v = date.day(); break;
        case 'M': v = date.month(); break;
        case 'Y': v = date.year(); break;
        case 'H': v = time.hour(); break;
        case 'N': v = time.minute(); break;
        case 'S': v = time.second(); break;
        }
        if (v < 0)
            r += fmt.mid(i, len);
        else if (len == 2)
            r += QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
        else
            r += QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
        i = j;
    }
    return r;
}

// Adds two signs to the usual float format: "~" marks a decimal point that is not written, "+" a
// place that always carries a sign. With "000~00", 12.5 becomes "01250".
QString FormatFloatEx(const QString& fmt, Extended value)
{
    QString f = fmt;
    const bool implied = fmt.contains(QLatin1Char('~'));
    if (implied)
        f.replace(QLatin1Char('~'), QLatin1Char('.'));
    const int plus = fmt.indexOf(QLatin1Char('+'));
    // The format is doubled into a positive and a negative section, "+0.00" becoming
    // "+0.00;-0.00". The index found in fmt also fits f, as replacing "~" by "." keeps the length.
    if (plus >= 0) {
        QString neg = f;
        neg[plus] = QLatin1Char('-');
        f = f + QLatin1Char(';') + neg;
    }
    QString text = FormatFloat(f, value);
    if (implied) {
        const int p = text.indexOf(FormatSettings().DecimalSeparator);
        if (p >= 0)
            text.remove(p, 1);
    }
    return text;
}

// Reads an amount whose separators may differ from the locale's. They are deduced from the text,
// rewritten to the locale's and then converted. An empty text is 0; what does not convert raises
// with the text as it came in.
Extended StrToFloatEx(const QString& fmt, const QString& textIn)
{
    if (textIn.isEmpty())
        return 0;
    QString text = textIn;
    const QChar locDec = FormatSettings().DecimalSeparator;
    const QChar locTh = FormatSettings().ThousandSeparator;
    const int dot = fmt.indexOf(QLatin1Char('.'));
    // Place of the format's decimal point counted from the right, 3 for "+#,##0.00", comparable
    // with posFromRight below.
    const int d = dot < 0 ? 0 : int(fmt.size()) - dot;
    QChar dec, th;
    bool certain = false;
    for (int k = text.size() - 1; k >= 0; --k) {
        const QChar c = text.at(k);
        // Letters are never separators: such a text does not convert.
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c.isDigit() || c.isLetter())
            continue;
        const int posFromRight = text.size() - k;
        if (dec.isNull()) {
            dec = c;
            // Three or seven characters after the separator could also be digit grouping, so it
            // counts as decimal for certain only if the format has its point at the same place.
            // With two decimals in the format, "1.234" is therefore 1234, and "12.50" is 12.5.
            certain = (posFromRight != 4 && posFromRight != 8) || posFromRight == d;
        } else if (c != dec) {
            th = c;
        }
        if (!dec.isNull() && !th.isNull())
            break;
    }
    // A second, different separator settles the doubt: in "1,234.567" the rightmost one remains
    // the decimal separator. Only a doubtful separator standing alone becomes the thousands
    // separator.
    if (!dec.isNull() && !certain && th.isNull()) {
        th = dec;
        dec = QChar();
    }
    if (th.isNull() && !dec.isNull())
        th = locTh == dec ? locDec : locTh;
    else if (!th.isNull() && dec.isNull()) {
        if (th == locDec)
            dec = locTh;
        else if (th == locTh)
            dec = locDec;
    }
    if (dec.isNull())
        dec = QLatin1Char(' ');
    // Both replacements are made in one pass; two successive ones would turn the characters just
    // exchanged back again.
    if (dec != locDec || th != locTh) {
        for (QChar& c : text) {
            if (c == dec)
                c = locDec;
            else if (!th.isNull() && c == th)
                c = locTh;
        }
    }
    // The implied point goes in at its index from the left, so the text needs the format's full
    // width: "000~00" with "01250" gives 12.5. This comes before the sign is looked up, because
    // the index of "+" in the format counts the "~" too.
    const int t = fmt.indexOf(QLatin1Char('~'));
    if (t >= 0 && t <= text.size())
        text.insert(t, locDec);
    const int p = fmt.indexOf(QLatin1Char('+'));
    // A sign at the format's place moves to the front, where the conversion expects it: "000~00+"
    // with "01250-" gives -12.5.
    if (p >= 0 && p < text.size() && (text.at(p) == QLatin1Char('+') || text.at(p) == QLatin1Char('-'))) {
        const QChar s = text.at(p);
        text.remove(p, 1);
        text.prepend(s);
    }
    text.remove(QLatin1Char(' '));
    text.remove(locTh);
    Extended v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(textIn));
    return v;
}

// In a rate the last comma or point is always the decimal separator, so "1,234" is 1.234 where
// StrToFloatEx could take it for 1234. The format is used only for texts without either character.
Extended StrToKurs(const QString& fmt, const QString& textIn)
{
    QString text = textIn;
    const int last = std::max(text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('.')));
    if (last < 0)
        return StrToFloatEx(fmt.isEmpty() ? QStringLiteral("+#,##0.00") : fmt, text);
    const QChar sep = text.at(last);
    text.remove(sep == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'));
    text.replace(sep, FormatSettings().DecimalSeparator);
    Extended v = 0;
    // A rate that does not parse is an error of its line, never the rate 0.
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Kurs").arg(textIn));
    return v;
}

// ---------------------------------------------------------------- accessor classes

namespace {

// The general float text with the locale's decimal separator: every decimal stays.
QString InternalFloat(Extended v)
{
    return FloatToStrGeneral(v, 15);
}

Extended FromInternalFloat(const QString& t)
{
    auto v = TValueExtended::CreateAsCopy(0);
    v->SetAsString(t);
    return Extended(v->GetAsVariant().toDouble());
}

// Keeps the text unchanged, except under the format "[0]TEXT", which strips leading zeros:
// "000123" becomes "123" and "000" becomes empty.
class TValueStringEx : public TImpExpValue {
public:
    QString ClassName() const override { return QStringLiteral("TValueStringEx"); }
    QString FriendlyTypeName() const override { return QStringLiteral("Text"); }
    void SetAsString(const QString& text) override
    {
        m_text = text;
        if (m_format.toUpper() == QLatin1String("[0]TEXT"))
            while (m_text.startsWith(QLatin1Char('0')))
                m_text.remove(0, 1);
    }
    QString GetAsString() const override { return m_text; }

private:
    QString m_text;
};

class TValueDateTimeEx : public TImpExpValue {
public:
    QString ClassName() const override { return QStringLiteral("TValueDateTimeEx"); }
    QString FriendlyTypeName() const override { return QStringLiteral("Datum + Zeit"); }
    void SetAsString(const QString& text) override
    {
        if (!m_format.isEmpty())
            m_value = StrToDateTimeEx(m_format, text);
        else {
            auto v = TValueDateTime::CreateAsCopy(TDateTime(ieNullDate));
            if (!text.isEmpty())
                v->SetAsString(text);
            m_value = TDateTime(v->GetAsVariant().toDouble());
        }
        // A text that ended as the null date is reported but not rejected. Texts beginning with
        // "00", such as "00000000", pass silently as a deliberately empty date.
        if (double(m_value) == ieNullDate && !text.isEmpty() && !text.startsWith(QLatin1String("00")))
            ImpExpMsgNullDate(text);
    }
    QString GetAsString() const override
    {
        if (!m_format.isEmpty())
            return DateTimeToStrEx(m_format, m_value);
        return TValueDateTime::CreateAsCopy(m_value)->GetAsString();
    }

private:
    static void ImpExpMsgNullDate(const QString& text);
    TDateTime m_value = TDateTime(ieNullDate);
};

// Takes its two texts from a format such as "Ja|Nein" and compares without regard to case. With
// "X|" an empty text means false; a text matching neither raises.
class TValueBooleanEx : public TImpExpValue {
public:
    QString ClassName() const override { return QStringLiteral("TValueBooleanEx"); }
    QString FriendlyTypeName() const override { return QStringLiteral("Ja/Nein"); }
    bool IsBoolean() const override { return true; }
    void SetAsString(const QString& text) override
    {
        const QStringList t = Texts();
        if (text.compare(t.value(0), Qt::CaseInsensitive) == 0)
            m_value = true;
        else if (text.compare(t.value(1), Qt::CaseInsensitive) == 0)
            m_value = false;
        else
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Boolescher Wert").arg(text));
    }
    QString GetAsString() const override { return Texts().value(m_value ? 0 : 1); }

private:
    // The text for true first, the text for false second.
    QStringList Texts() const
    {
        const QStringList t = m_format.split(QLatin1Char('|'));
        return t.size() >= 2 ? t : QStringList {QStringLiteral("True"), QStringLiteral("False")};
    }
    bool m_value = false;
};

class TValueExtendedEx : public TImpExpValue {
public:
    QString ClassName() const override { return QStringLiteral("TValueExtendedEx"); }
    QString FriendlyTypeName() const override { return QStringLiteral("Zahl"); }
    void SetAsString(const QString& text) override
    {
        // An empty format with m_formatSet true means the text is in the form InternalFloat
        // writes. Without that flag the text is treated as foreign and goes through Parse.
        if (m_format.isEmpty() && m_formatSet)
            m_value = text.isEmpty() ? 0 : FromInternalFloat(text);
        else
            m_value = Parse(text);
    }
    QString GetAsString() const override { return m_format.isEmpty() ? InternalFloat(m_value) : FormatFloatEx(m_format, m_value); }

protected:
    // A foreign text; without a format by the default amount format.
    virtual Extended Parse(const QString& text) const
    {
        return StrToFloatEx(m_format.isEmpty() ? QStringLiteral("+#,##0.00") : m_format, text);
    }
    Extended m_value = 0;
};

// Differs from its base only in how foreign texts are read; formatting and the internal form are
// inherited.
class TValueExtendedKurs : public TValueExtendedEx {
public:
    QString ClassName() const override { return QStringLiteral("TValueExtendedKurs"); }

protected:
    Extended Parse(const QString& text) const override { return text.isEmpty() ? 0 : StrToKurs(m_format, text); }
};

void TValueDateTimeEx::ImpExpMsgNullDate(const QString& text)
{
    ImpExpMsg(6, QStringLiteral("Datum: ") + text + QStringLiteral(" wurde als >NullDatum< interpretiert!"));
}

struct Entry {
    QString name;
    std::unique_ptr<TImpExpValue> (*create)();
};
// Built on first use, so a registration made during static initialisation already finds the
// built-in classes.
std::vector<Entry>& ValueRegistry()
{
    static std::vector<Entry> r = [] {
        std::vector<Entry> e;
        e.push_back({QStringLiteral("TValueStringEx"), [] { return std::unique_ptr<TImpExpValue>(new TValueStringEx); }});
        e.push_back({QStringLiteral("TValueDateTimeEx"), [] { return std::unique_ptr<TImpExpValue>(new TValueDateTimeEx); }});
        e.push_back({QStringLiteral("TValueBooleanEx"), [] { return std::unique_ptr<TImpExpValue>(new TValueBooleanEx); }});
        e.push_back({QStringLiteral("TValueExtendedEx"), [] { return std::unique_ptr<TImpExpValue>(new TValueExtendedEx); }});
        e.push_back({QStringLiteral("TValueExtendedKurs"), [] { return std::unique_ptr<TImpExpValue>(new TValueExtendedKurs); }});
        return e;
    }();
    return r;
}

} // namespace

// The first registration of a name stays; a later one, also for a built-in class, is ignored.
void RegisterValueClass(const QString& className, std::unique_ptr<TImpExpValue> (*create)())
{
    if (!FindValueClass(className))
        ValueRegistry().push_back({className, create});
}

// Names are compared exactly, including case. An unknown name gives nullptr, which the caller has
// to check.
std::unique_ptr<TImpExpValue> CreateValueClass(const QString& className)
{
    for (const Entry& e : ValueRegistry())
        if (e.name == className)
            return e.create();
    return nullptr;
}

bool FindValueClass(const QString& className)
{
    for (const Entry& e : ValueRegistry())
        if (e.name == className)
            return true;
    return false;
}

QStringList GetValueClassNames()
{
    QStringList r;
    for (const Entry& e : ValueRegistry())
        r << e.name;
    return r;
}
