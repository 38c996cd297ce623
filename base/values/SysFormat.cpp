/*
 * Turns numbers, dates, times and masked texts into display text and parses such text back,
 * following one process-wide set of format settings. FormatSettings refreshes that set from the
 * default locale until SetFormatSettings fixes it. Numbers first become a TDecimalNumber, a string
 * of decimal digits with an exponent, so rounding works on decimal digits; the layout functions
 * then split and decorate those digits. Dates are written by one recursive pattern walker and read
 * by a small scanner. The Try functions report failure by their result and leave the output
 * untouched, while their StrTo counterparts throw EConvertError.
 */
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"

#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitDateUtils.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QTime>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

TFormatSettings::TFormatSettings()
{
    // German names serve settings that a caller builds and fixes. While the locale is followed,
    // FormatSettings overwrites them.
    LongMonthNames = {QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                      QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
                      QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
                      QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mrz"), QStringLiteral("Apr"),
                       QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                       QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    // Sunday comes first, because appendDateTime indexes this list with 0 for Sunday.
    LongDayNames = {QStringLiteral("Sonntag"), QStringLiteral("Montag"), QStringLiteral("Dienstag"),
                    QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                    QStringLiteral("Samstag")};
    ShortDayNames = {QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                     QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")};
}

namespace {

// A Qt date-time format in the pattern language of FormatDateTime.
QString fromQtPattern(const QString& qt, bool widenYear)
{
    // Handles one run of equal characters at a time. Qt tells month and minute apart by case, the
    // target language by letter: "dd.MM.yyyy" becomes "dd.mm.yyyy" and "HH:mm" becomes "hh:nn".
    QString out;
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        qsizetype k = i;
        while (k < qt.size() && qt[k] == c)
            ++k;
        const int run = int(k - i);
        if (c == u'\'' ) {
            const qsizetype e = qt.indexOf(u'\'', i + 1);
            // A quoted literal is copied whole with double quotes in place of single ones, so its
            // letters are not translated. Without a closing quote it extends to the end.
            out += qt.mid(i, (e < 0 ? qt.size() : e + 1) - i).replace(u'\'', u'"');
            i = e < 0 ? qt.size() : e + 1;
            continue;
        }
        switch (c.unicode()) {
        case u'M': out += QString(run, u'm'); break;
        case u'm': out += QString(run, u'n'); break;
        case u'H': out += QString(run, u'h'); break;
        // With widenYear a one- or two-digit year is shown with four digits: "dd.MM.yy" becomes
        // "dd.mm.yyyy".
        case u'y': out += (widenYear && run <= 2) ? QStringLiteral("yyyy") : QString(run, u'y'); break;
        // The time zone has no counterpart and is dropped. The trim at the end removes the blank
        // it leaves: "HH:mm:ss t" becomes "hh:nn:ss".
        case u't': break;
        case u'A':
        // Qt writes the marker as one letter or as two; a following P belongs to it and is
        // swallowed.
        case u'a': out += QStringLiteral("ampm"); if (k < qt.size() && (qt[k] == u'P' || qt[k] == u'p')) ++k; break;
        default: out += QString(run, c); break;
        }
        i = k;
    }
    return out.trimmed();
}

// While fixed is set the locale is ignored. Otherwise current remembers which locale settings was
// filled from, and first forces a refill even if that locale is unchanged.
struct TFormatSettingsState {
    TFormatSettings settings;
    QLocale current {QLocale::C};
    bool first = true;
    bool fixed = false;
};

TFormatSettingsState& formatSettingsState()
{
    // Built on first use, so the settings are also available to static initialisers elsewhere.
    static TFormatSettingsState state;
    return state;
}

} // namespace

void SetFormatSettings(const TFormatSettings& settings)
{
    TFormatSettingsState& state = formatSettingsState();
    state.settings = settings;
    state.fixed = true;
    // The number helpers keep separators of their own; passing these on keeps both in step.
    SetNumberSeparators(settings.DecimalSeparator, settings.ThousandSeparator);
}

bool FormatSettingsFixed() { return formatSettingsState().fixed; }

void FollowLocaleFormatSettings()
{
    TFormatSettingsState& state = formatSettingsState();
    state.fixed = false;
    // The settings may still hold the values of SetFormatSettings while the locale is the same as
    // before, so the comparison alone would not trigger a refill.
    state.first = true;
    FollowLocaleNumberSeparators();
}

const TFormatSettings& FormatSettings()
{
    // The result refers to the shared state, and a later call may refill it after a locale change.
    // A caller that needs stable values has to copy them.
    TFormatSettingsState& state = formatSettingsState();
    TFormatSettings& s = state.settings;
    QLocale& current = state.current;
    bool& first = state.first;
    if (state.fixed)
        return s;
    const QLocale loc;
    // QLocale() is the application's default locale. The comparison makes the usual call cheap and
    // still notices a change of that default.
    if (first || !(loc == current)) {
        first = false;
        current = loc;
        s.DecimalSeparator = loc.decimalPoint().isEmpty() ? QChar(u'.') : loc.decimalPoint()[0];
        s.ThousandSeparator = LocaleThousandSeparator(loc);
        // CurrencyDecimals is not read from the locale and keeps the value it had.
        s.CurrencyDecimalSeparator = s.DecimalSeparator;
        s.ShortDateFormat = fromQtPattern(loc.dateFormat(QLocale::ShortFormat), true);
        s.LongDateFormat = fromQtPattern(loc.dateFormat(QLocale::LongFormat), false);
        s.ShortTimeFormat = fromQtPattern(loc.timeFormat(QLocale::ShortFormat), false);
        s.LongTimeFormat = fromQtPattern(loc.timeFormat(QLocale::LongFormat), false);
        s.DateSeparator = u'.';
        // The first character that is not a letter counts as the separator: "dd.mm.yyyy" gives a
        // point, "yyyy-mm-dd" a hyphen. A pattern of letters only keeps the point set above.
        for (QChar c : s.ShortDateFormat)
            if (!c.isLetter()) {
                s.DateSeparator = c;
                break;
            }
        s.TimeSeparator = u':';
        for (QChar c : s.LongTimeFormat)
            if (!c.isLetter()) {
                s.TimeSeparator = c;
                break;
            }
        s.TimeAMString = loc.amText();
        s.TimePMString = loc.pmText();
        for (int m = 1; m <= 12; ++m) {
            s.LongMonthNames[m - 1] = loc.standaloneMonthName(m, QLocale::LongFormat);
            s.ShortMonthNames[m - 1] = loc.standaloneMonthName(m, QLocale::ShortFormat);
        }
        for (int d = 0; d < 7; ++d) {
            // Qt numbers the days from Monday 1 to Sunday 7, while the name lists start with
            // Sunday at 0.
            const int qtDay = d == 0 ? 7 : d;
            s.LongDayNames[d] = loc.standaloneDayName(qtDay, QLocale::LongFormat);
            s.ShortDayNames[d] = loc.standaloneDayName(qtDay, QLocale::ShortFormat);
        }
        s.CurrencyString = loc.currencySymbol();
    }
    return s;
}

namespace {

[[noreturn]] void formatError(const QString& pattern)
{
    throw EConvertError(QStringLiteral("Format '%1' ungültig oder nicht kompatibel mit Argument").arg(pattern));
}

// Brings a number to its canonical form, where the value is 0.Digits times ten to the power
// Exponent. Trailing zeros go without further effect, but each leading zero lowers the exponent:
// "0050" with exponent 3 becomes "5" with exponent 1, both meaning 5. Zero has no digits and
// exponent 0, and the rest of the code tests for zero by the empty digits.
void stripZeros(TDecimalNumber& d)
{
    qsizetype n = d.Digits.size();
    while (n > 0 && d.Digits[n - 1] == u'0')
        --n;
    d.Digits.truncate(n);
    qsizetype lead = 0;
    while (lead < d.Digits.size() && d.Digits[lead] == u'0')
        ++lead;
    if (lead > 0) {
        d.Digits.remove(0, lead);
        d.Exponent -= int(lead);
    }
    if (d.Digits.isEmpty())
        d.Exponent = 0;
}

// Keeps the first keep digits and rounds the magnitude half up, so negative numbers round away
// from zero at the half. Only the first dropped digit decides.
void roundKeep(TDecimalNumber& d, int keep)
{
    if (d.Special || keep >= d.Digits.size())
        return;
    // The first digit lies at least one place beyond the rounding position, so the result is zero:
    // 0.0004 to two decimals gives keep -1.
    if (keep < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    const bool up = d.Digits[keep] >= u'5';
    d.Digits.truncate(keep);
    if (up) {
        // The carry runs left through nines: 9.96 to one decimal turns "99" into "00", gets a 1 in
        // front and a higher exponent, and so becomes 10. With keep 0 there is no digit left and
        // the same branch turns 0.006 into 0.01.
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == u'9') {
            d.Digits[i] = u'0';
            --i;
        }
        if (i < 0) {
            d.Digits.prepend(u'1');
            ++d.Exponent;
        } else
            d.Digits[i] = QChar(d.Digits[i].unicode() + 1);
    }
    stripZeros(d);
}

// Integer and fraction digits of a rounded number.
void splitDigits(const TDecimalNumber& d, QString& intPart, QString& fracPart)
{
    intPart.clear();
    fracPart.clear();
    if (d.Digits.isEmpty())
        return;
    // "125" splits into "1" and "25" with exponent 1, into "12500" and nothing with exponent 5,
    // and into nothing and "0125" with exponent -1. The integer part stays empty below 1, and
    // callers that want a zero add it.
    if (d.Exponent > 0) {
        intPart = d.Digits.left(d.Exponent);
        if (intPart.size() < d.Exponent)
            intPart += QString(d.Exponent - intPart.size(), u'0');
        fracPart = d.Digits.mid(d.Exponent);
    } else
        fracPart = QString(-d.Exponent, u'0') + d.Digits;
}

QString groupThousands(const QString& digits)
{
    const QChar sep = FormatSettings().ThousandSeparator;
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Groups are counted from the right, so "1234567" is cut where six and three digits
        // remain. A null separator switches grouping off.
        if (i > 0 && (n - i) % 3 == 0 && !sep.isNull())
            out += sep;
        out += digits[i];
    }
    return out;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// One section of a number pattern: placeholders, literals, point, thousands, exponent.
QString formatSection(const QString& section, TDecimalNumber d, bool withSign)
{
    // Analyse.
    int intPH = 0, firstZero = -1, fracZeros = 0, fracHashes = 0;
    // The first pass over the section only counts placeholders. The number can then be rounded to
    // the places available before the second pass writes it.
    bool thousands = false, point = false, sci = false, sciPlus = false;
    int expDigits = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype e = section.indexOf(c, i + 1);
            // Quoted text is skipped, so digits, commas and points inside it do not count as
            // pattern characters. An unclosed quote runs to the end of the section.
            i = e < 0 ? section.size() : e;
            continue;
        }
        if (sci)
            continue;
        // An E starts an exponent only when a sign follows; otherwise it is a literal. "0.00E+00"
        // yields two exponent digits and a visible plus.
        if ((c == u'E' || c == u'e') && i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            sci = true;
            sciPlus = section[i + 1] == u'+';
            for (qsizetype k = i + 2; k < section.size() && section[k] == u'0'; ++k)
                ++expDigits;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (point) {
                // A zero makes the hashes before it mandatory as well: ".#0#" needs two decimals
                // and allows three.
                if (c == u'0')
                    fracZeros = fracZeros + fracHashes + 1, fracHashes = 0;
                else
                    ++fracHashes;
            } else {
                // From the first zero on, integer places must be filled: "#,##0" has four
                // placeholders with the zero at position 3, so at least one digit is shown.
                if (c == u'0' && firstZero < 0)
                    firstZero = intPH;
                ++intPH;
            }
        } else if (c == u'.' && !point)
            point = true;
        else if (c == u',')
            thousands = true;
    }
    const int maxDec = fracZeros + fracHashes;
    int exponent = 0;
    if (sci) {
        // Scientific form rounds to the significant digits the pattern has room for, before the
        // exponent is taken, since a carry changes it. For 12345 and "0.00E+00" three digits "123"
        // remain, the exponent is 5 - 1 = 4 and the mantissa is 1.23.
        const int sig = std::max(intPH, 1) + maxDec;
        roundKeep(d, sig);
        if (!d.Digits.isEmpty()) {
            exponent = d.Exponent - std::max(intPH, 1);
            d.Exponent = std::max(intPH, 1);
        }
    } else
        d.RoundTo(maxDec);

    QString intDigits, fracDigits;
    splitDigits(d, intDigits, fracDigits);
    if (fracDigits.size() > maxDec)
        fracDigits.truncate(maxDec);
    // Canonical digits carry no trailing zeros, so the mandatory decimals are filled up here.
    while (fracDigits.size() < fracZeros)
        fracDigits += u'0';
    const int minInt = firstZero < 0 ? 0 : intPH - firstZero;
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');

    const QChar decSep = FormatSettings().DecimalSeparator;
    const QChar thSep = FormatSettings().ThousandSeparator;
    QString out;
    if (withSign && !d.Digits.isEmpty())
        out += u'-';
    const qsizetype L = intDigits.size();
    // Writes integer digit j, preceded by a separator when the digits from j on form whole groups
    // of three. The zeros put in front above are grouped like other digits.
    auto emitInt = [&](qsizetype j) {
        if (thousands && j > 0 && (L - j) % 3 == 0 && !thSep.isNull())
            out += thSep;
        out += intDigits[j];
    };
    int intSeen = 0, fracSeen = 0;
    bool inFrac = false, sciDone = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype e = section.indexOf(c, i + 1);
            out += section.mid(i + 1, (e < 0 ? section.size() : e) - i - 1);
            i = e < 0 ? section.size() : e;
            continue;
        }
        if (sci && !sciDone && (c == u'E' || c == u'e') && i + 1 < section.size()
            && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            // The letter keeps the case used in the pattern. A negative exponent shows its minus
            // in both forms; the plus appears only with "E+".
            out += c;
            if (exponent < 0)
                out += u'-';
            else if (sciPlus)
                out += u'+';
            QString ed = QString::number(std::abs(exponent));
            while (ed.size() < expDigits)
                ed.prepend(u'0');
            out += ed;
            // Skips the sign and the exponent zeros; the loop itself steps past the E.
            i += 1 + expDigits;
            sciDone = true;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!inFrac) {
                // Integer placeholders are matched to the digits from the right. For 12345 and
                // "00" the first placeholder stands for digit 3, so digits 0 to 2 are written
                // before it and nothing is lost. For 5 and "#,##0" the index starts at -3, and
                // such placeholders stay empty.
                const qsizetype j = L - intPH + intSeen;
                if (intSeen == 0)
                    for (qsizetype k = 0; k < std::min(j, L); ++k)
                        emitInt(k);
                if (j >= 0 && j < L)
                    emitInt(j);
                ++intSeen;
            } else {
                if (fracSeen < fracDigits.size())
                    out += fracDigits[fracSeen];
                ++fracSeen;
            }
            continue;
        }
        if (c == u'.' && !inFrac) {
            inFrac = true;
            // A pattern such as ".00" has no integer placeholder, so a whole part is written just
            // before the separator.
            if (intPH == 0)
                for (qsizetype k = 0; k < L; ++k)
                    emitInt(k);
            // The separator appears only with decimals behind it: 5 under "0.##" is shown as "5".
            if (!fracDigits.isEmpty())
                out += decSep;
            continue;
        }
        if (c == u',')
            continue;
        out += c;
    }
    // A section with neither integer placeholder nor point shows the whole part after its
    // literals. Zero has no integer digits, so a zero section made only of literals shows just
    // those.
    if (intPH == 0 && !inFrac)
        for (qsizetype k = 0; k < L; ++k)
            emitInt(k);
    return out;
}

QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString cur;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied with its quotes, so a semicolon inside it does not split and
            // formatSection can still recognise the literal.
            const qsizetype e = pattern.indexOf(c, i + 1);
            const qsizetype end = e < 0 ? pattern.size() - 1 : e;
            cur += pattern.mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == u';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last section is added even when empty, so the result has at least one entry and
    // FormatFloat may use index 0 unchecked.
    sections << cur;
    return sections;
}

} // namespace

// ---------------------------------------------------------------- decimal numbers

TDecimalNumber TDecimalNumber::FromExtended(Extended v, int precision)
{
    TDecimalNumber d;
    if (std::isnan(v) || std::isinf(v)) {
        d.Special = true;
        d.Negative = std::signbit(v) && !std::isnan(v);
        d.SpecialText = std::isnan(v) ? QStringLiteral("NAN") : (d.Negative ? QStringLiteral("-INF") : QStringLiteral("INF"));
        return d;
    }
    // Negative zero compares equal to zero and so gets no sign.
    d.Negative = v < 0;
    if (v == 0)
        return d;
    char buf[64];
    // One digit stands before the point, so precision - 1 decimals give precision significant
    // digits.
    std::snprintf(buf, sizeof buf, "%.*Le", std::max(precision, 1) - 1, std::fabs(v));
    // "d.dddde±XX"
    QString digits;
    const char* p = buf;
    // Only digits are collected up to the e, so it does not matter which decimal separator the C
    // locale writes.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);
    const int exp10 = (*p == 'e') ? std::atoi(p + 1) : 0;
    d.Digits = digits;
    // The printed mantissa has one digit before the point, the canonical form has none: 1234.5
    // prints as 1.2345e+03 and becomes "12345" with exponent 4.
    d.Exponent = exp10 + 1;
    stripZeros(d);
    return d;
}

TDecimalNumber TDecimalNumber::FromCurrency(Currency c)
{
    TDecimalNumber d;
    const int64_t raw = c.Raw();
    d.Negative = raw < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does
    // not fit the signed type.
    const uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    if (mag == 0)
        return d;
    d.Digits = QString::number(mag);
    // The raw value counts ten-thousandths: 12345 is 1.2345 with exponent 1, and 50 is 0.005 with
    // exponent -2. No floating point is involved, so amounts stay exact.
    d.Exponent = int(d.Digits.size()) - 4;
    stripZeros(d);
    return d;
}

TDecimalNumber TDecimalNumber::FromInt(int64_t v)
{
    TDecimalNumber d;
    d.Negative = v < 0;
    const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    if (mag == 0)
        return d;
    d.Digits = QString::number(mag);
    d.Exponent = int(d.Digits.size());
    stripZeros(d);
    return d;
}

// Exponent digits stand before the point, so 12.345 with two decimals keeps 2 + 2 digits and
// becomes 12.35. Negative decimals round whole places: 1234 with -2 gives 1200.
void TDecimalNumber::RoundTo(int decimals) { roundKeep(*this, Exponent + decimals); }

void TDecimalNumber::RoundToDigits(int digits) { roundKeep(*this, digits); }

// ---------------------------------------------------------------- simple conversions

QString FloatToStrNumber(const TDecimalNumber& number, int decimals)
{
    if (number.Special)
        return number.SpecialText;
    TDecimalNumber d = number;
    // Works on a copy with a fixed number of decimals. With a point for thousands and a decimal
    // comma, 1234.5 with two decimals gives "1.234,50".
    d.RoundTo(decimals);
    QString intPart, fracPart;
    splitDigits(d, intPart, fracPart);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    while (fracPart.size() < decimals)
        fracPart += u'0';
    QString out = groupThousands(intPart);
    if (decimals > 0)
        out += FormatSettings().DecimalSeparator + fracPart.left(decimals);
    // The sign is dropped when rounding leaves zero, so -0.004 with two decimals reads as zero
    // without a minus.
    if (d.Negative && !d.Digits.isEmpty())
        out.prepend(u'-');
    return out;
}

QString FloatToStrNumber(Extended v, int decimals) { return FloatToStrNumber(TDecimalNumber::FromExtended(v, 18), decimals); }

QString BetragAnzeige(Currency c, int decimals) { return FloatToStrNumber(TDecimalNumber::FromCurrency(c), decimals); }

QString SatzText(Currency c, int decimals)
{
    TDecimalNumber d = TDecimalNumber::FromCurrency(c);
    // Rounds to the given decimals first and then uses the general form, which omits trailing
    // zeros: 19.00 gives "19" and 7.50 gives "7" and "5" around the separator. The raw amount has
    // at most 19 digits, so the second rounding removes nothing.
    d.RoundTo(decimals);
    return FloatToStrGeneral(d, 19);
}

QString FloatToStrGeneral(const TDecimalNumber& number, int precision)
{
    if (number.Special)
        return number.SpecialText;
    TDecimalNumber d = number;
    d.RoundToDigits(precision);
    if (d.Digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    if (d.Negative)
        out += u'-';
    const QChar sep = FormatSettings().DecimalSeparator;
    // Exponent form is used when the whole part needs more digits than precision or the value is
    // below 0.00001. So 0.00001, exponent -4, is written out, while 0.000001 becomes "1E-6".
    if (d.Exponent > precision || d.Exponent < -4) {
        out += d.Digits[0];
        if (d.Digits.size() > 1)
            out += sep + d.Digits.mid(1);
        // One digit stands before the separator here, hence the exponent is one lower than the
        // stored one.
        out += u'E' + QString::number(d.Exponent - 1);
        return out;
    }
    QString intPart, fracPart;
    splitDigits(d, intPart, fracPart);
    out += intPart.isEmpty() ? QStringLiteral("0") : intPart;
    if (!fracPart.isEmpty())
        out += sep + fracPart;
    return out;
}

QString FloatToStrGeneral(Extended v, int precision) { return FloatToStrGeneral(TDecimalNumber::FromExtended(v, 18), precision); }

QString FormatFloat(const QString& pattern, const TDecimalNumber& d)
{
    if (d.Special)
        return d.SpecialText;
    if (pattern.isEmpty())
        return FloatToStrGeneral(d, 15);
    const QStringList sections = splitSections(pattern);
    // Sections are for positive, negative and zero values in this order. An empty or absent one
    // falls back to the first.
    const bool hasZero = sections.size() >= 3 && !sections[2].isEmpty();
    const bool hasNeg = sections.size() >= 2 && !sections[1].isEmpty();
    TDecimalNumber abs = d;
    // Sections receive the magnitude. A negative section shows its sign through its own literals,
    // as in "0.00;(0.00)", and without one the minus is put in front at the end.
    abs.Negative = false;
    auto allZero = [](const QString& text) {
        for (QChar c : text)
            if (c >= u'1' && c <= u'9')
                return false;
        return true;
    };
    if (d.Digits.isEmpty())
        return formatSection(hasZero ? sections[2] : sections[0], abs, false);
    const bool eigeneNegativ = d.Negative && hasNeg;
    const QString body = formatSection(eigeneNegativ ? sections[1] : sections[0], abs, false);
    // A number that the pattern rounds to zero shows the zero section and no minus sign; the
    // first section's text is the body itself unless the negative section made it.
    const QString probe = eigeneNegativ ? formatSection(sections[0], abs, false) : body;
    // For "0.00;(0.00);none" in which the last part is quoted, -0.001 is probed with the first
    // section, shows no digit above 0 and therefore gets the zero section, not brackets.
    if (allZero(probe))
        return hasZero ? formatSection(sections[2], abs, false) : probe;
    if (d.Negative && !hasNeg)
        return u'-' + body;
    return body;
}

QString FormatFloat(const QString& pattern, Extended v) { return FormatFloat(pattern, TDecimalNumber::FromExtended(v, 18)); }

QString FormatCurr(const QString& pattern, Currency c) { return FormatFloat(pattern, TDecimalNumber::FromCurrency(c)); }

// ---------------------------------------------------------------- date and time texts

QString ExpandShortDatePattern(const QString& pattern)
{
    // These two spellings in a pattern stand for the user's short date. The match is exact,
    // including case; other date patterns pass unchanged.
    QString s = pattern;
    s.replace(QStringLiteral("dd.mm.yyyy"), FormatSettings().ShortDateFormat);
    s.replace(QStringLiteral("dd/mm/yyyy"), FormatSettings().ShortDateFormat);
    return s;
}

namespace {

void appendDateTime(QString& out, const QString& fmt, TDateTime dt, int depth)
{
    // depth limits the directives that expand a pattern from the settings. From depth 2 on they
    // write nothing, so a setting that refers to itself cannot recurse without end.
    const TFormatSettings& fs = FormatSettings();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, sec = 0, msec = 0;
    dt.DecodeDate(year, month, day);
    dt.DecodeTime(hour, minute, sec, msec);
    // Qt gives Sunday as 7, which the remainder turns into 0. A date that Qt regards as invalid
    // also gets 0.
    const int dow = dt.ToDate().isValid() ? dt.ToDate().dayOfWeek() % 7 : 0; // 0 = Sunday
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    bool lastWasHour = false;
    bool use12 = false;
    // Whether the pattern holds an am/pm marker, which switches hours to 12.
    {
        const QString lower = fmt.toLower();
        // Found out in advance, because the hour usually stands before the marker.
        use12 = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
            || lower.contains(QLatin1String("ampm"));
    }
    const qsizetype n = fmt.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = fmt[i];
        const QChar lc = c.toLower();
        auto run = [&](QChar ch) {
            qsizetype k = i;
            while (k < n && fmt[k].toLower() == ch)
                ++k;
            return int(k - i);
        };
        if (c == u'"' || c == u'\'') {
            const qsizetype e = fmt.indexOf(c, i + 1);
            out += fmt.mid(i + 1, (e < 0 ? n : e) - i - 1);
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (lc == u'a' && depth >= 0) {
            // "am/pm" and "a/p" give fixed lower-case texts, "ampm" those of the settings. All
            // three go by the 24-hour value, so noon counts as pm. Another word starting with a is
            // copied as text.
            const QString rest = fmt.mid(i, 5).toLower();
            const int h = hour;
            if (rest.startsWith(QLatin1String("am/pm"))) {
                out += h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                i += 5;
                continue;
            }
            if (rest.startsWith(QLatin1String("a/p"))) {
                out += h < 12 ? u'a' : u'p';
                i += 3;
                continue;
            }
            if (rest.startsWith(QLatin1String("ampm"))) {
                out += h < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
                continue;
            }
        }
        switch (lc.unicode()) {
        case u'c': {
            if (depth < 2) {
                appendDateTime(out, fs.ShortDateFormat, dt, depth + 1);
                // At exactly midnight the time is left out and only the date appears.
                if (hour || minute || sec || msec) {
                    out += u' ';
                    appendDateTime(out, fs.LongTimeFormat, dt, depth + 1);
                }
            }
            ++i;
            lastWasHour = false;
            break;
        }
        case u'y': {
            const int k = run(u'y');
            // One or two letters give the last two digits of the year, longer runs at least four
            // digits.
            out += k <= 2 ? two(year % 100) : QString::number(year).rightJustified(4, u'0');
            i += k;
            lastWasHour = false;
            break;
        }
        case u'm': {
            const int k = run(u'm');
            // One or two m right after an hour mean minutes: "hh:mm" shows minutes, "dd.mm" the
            // month. Separators do not reset the flag, but a following day, year or second does.
            // Three or more m mean a month name in either place.
            if (lastWasHour && k <= 2)
                out += k == 1 ? QString::number(minute) : two(minute);
            else if (k == 1)
                out += QString::number(month);
            else if (k == 2)
                out += two(month);
            else if (k == 3)
                out += fs.ShortMonthNames.value(month - 1);
            else
                out += fs.LongMonthNames.value(month - 1);
            i += k;
            lastWasHour = false;
            break;
        }
        case u'd': {
            // One and two letters give the number, three and four the day name, five the short
            // date and longer runs the long date.
            const int k = run(u'd');
            if (k == 1)
                out += QString::number(day);
            else if (k == 2)
                out += two(day);
            else if (k == 3)
                out += fs.ShortDayNames.value(dow);
            else if (k == 4)
                out += fs.LongDayNames.value(dow);
            else if (k == 5 && depth < 2)
                appendDateTime(out, fs.ShortDateFormat, dt, depth + 1);
            else if (depth < 2)
                appendDateTime(out, fs.LongDateFormat, dt, depth + 1);
            i += k;
            lastWasHour = false;
            break;
        }
        case u'h': {
            const int k = run(u'h');
            int h = hour;
            if (use12) {
                // On the 12-hour clock, hours 0 and 12 both show as 12, and 13 shows as 1.
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += k == 1 ? QString::number(h) : two(h);
            i += k;
            lastWasHour = true;
            break;
        }
        case u'n': {
            const int k = run(u'n');
            out += k == 1 ? QString::number(minute) : two(minute);
            i += k;
            lastWasHour = false;
            break;
        }
        case u's': {
            const int k = run(u's');
            out += k == 1 ? QString::number(sec) : two(sec);
            i += k;
            lastWasHour = false;
            break;
        }
        case u'z': {
            const int k = run(u'z');
            // Seven milliseconds appear as "007" with three letters and as "7" with fewer.
            out += k >= 3 ? QString::number(msec).rightJustified(3, u'0') : QString::number(msec);
            i += k;
            break;
        }
        case u't': {
            const int k = run(u't');
            if (depth < 2)
                appendDateTime(out, k == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, depth + 1);
            i += k;
            lastWasHour = false;
            break;
        }
        // A slash or colon in a pattern stands for the separator of the settings. A literal one
        // has to be quoted.
        case u'/':
            out += fs.DateSeparator;
            ++i;
            break;
        case u':':
            out += fs.TimeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
}

// Reads a text from left to right and skips blanks before each item. It holds a reference, so the
// text must outlive it.
struct Scanner {
    const QString& s;
    qsizetype pos = 0;
    void skipBlanks()
    {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool number(int& value, int& digits)
    {
        skipBlanks();
        value = 0;
        digits = 0;
        // Nine digits at most keep the value within int. A tenth digit stays unread and makes the
        // caller's next check fail. The digit count is returned because years and milliseconds
        // depend on it.
        while (pos < s.size() && isDigit(s[pos]) && digits < 9) {
            value = value * 10 + (s[pos].unicode() - u'0');
            ++digits;
            ++pos;
        }
        return digits > 0;
    }
    bool sep(QChar c)
    {
        skipBlanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos >= s.size();
    }
};

bool scanDate(Scanner& sc, TDateTime& out)
{
    const TFormatSettings& fs = FormatSettings();
    // The order of day, month and year follows the short date format.
    QString order;
    // Taking each letter once turns "dd.mm.yyyy" into "dmy" and "yyyy-mm-dd" into "ymd". If one of
    // the three is missing, day, month, year is assumed.
    for (QChar c : fs.ShortDateFormat.toLower())
        if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c))
            order += c;
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    int v[3] = {0, 0, 0}, len[3] = {0, 0, 0};
    int count = 0;
    if (!sc.number(v[0], len[0]))
        return false;
    count = 1;
    // A separator must be followed by a number, so "3.4." is refused while "3.4" is accepted.
    if (sc.sep(fs.DateSeparator)) {
        if (!sc.number(v[1], len[1]))
            return false;
        count = 2;
        if (sc.sep(fs.DateSeparator)) {
            if (!sc.number(v[2], len[2]))
                return false;
            count = 3;
        }
    }
    // A single number is not a date. StrToDateTime relies on this when it tries "12:30" as a date
    // first and then as a time.
    if (count < 2)
        return false;
    int year = 0, month = 0, day = 0;
    if (count == 2) {
        // Two numbers: day and month (in the format's order) of the current year.
        const QString dm = QString(order).remove(u'y');
        day = dm[0] == u'd' ? v[0] : v[1];
        month = dm[0] == u'd' ? v[1] : v[0];
        year = QDate::currentDate().year();
    } else {
        for (int i = 0; i < 3; ++i) {
            if (order[i] == u'd')
                day = v[i];
            else if (order[i] == u'm')
                month = v[i];
            else {
                year = v[i];
                // The number of digits typed decides, so "0005" stays year 5. With a window of 50
                // in 2020, base is 1970: 80 becomes 1980, and 30 becomes 1930, lies below base and
                // moves to 2030. A window of 0 takes the current century.
                if (len[i] <= 2) {
                    const int window = TwoDigitYearCenturyWindow();
                    const int base = QDate::currentDate().year() - window;
                    year += (base / 100) * 100;
                    if (window > 0 && year < base)
                        year += 100;
                }
            }
        }
    }
    return TDateTime::TryEncodeDate(year, month, day, out);
}

bool scanTime(Scanner& sc, TDateTime& out)
{
    const TFormatSettings& fs = FormatSettings();
    int h = 0, m = 0, s = 0, ms = 0, len = 0;
    if (!sc.number(h, len))
        return false;
    // Minutes are required; a lone hour is refused. Seconds and their fraction are optional.
    if (sc.sep(fs.TimeSeparator)) {
        if (!sc.number(m, len))
            return false;
        if (sc.sep(fs.TimeSeparator)) {
            if (!sc.number(s, len))
                return false;
            if (sc.sep(fs.DecimalSeparator) || sc.sep(u'.')) {
                if (!sc.number(ms, len))
                    return false;
                // Scales the fraction to thousandths by its length: "5" means 500 milliseconds and
                // "1234" is cut to 123.
                while (len > 3) {
                    ms /= 10;
                    --len;
                }
                while (len < 3) {
                    ms *= 10;
                    ++len;
                }
            }
        }
    } else
        return false;
    sc.skipBlanks();
    const QString rest = sc.s.mid(sc.pos).toLower();
    if (rest.startsWith(QLatin1String("am")) || rest.startsWith(QLatin1String("pm"))) {
        // The 12-hour markers are the fixed English ones, in either case. 3 pm becomes 15, 12 pm
        // stays 12, 12 am becomes 0, and 13 with a marker is refused.
        if (h > 12)
            return false;
        if (rest.startsWith(QLatin1String("pm")) && h < 12)
            h += 12;
        else if (rest.startsWith(QLatin1String("am")) && h == 12)
            h = 0;
        sc.pos += 2;
    }
    if (h > 23 || m > 59 || s > 59 || ms > 999)
        return false;
    out = TDateTime::EncodeTime(h, m, s, ms);
    return true;
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime d)
{
    QString out;
    // An empty pattern means "c", the short date with the time if there is one.
    appendDateTime(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, d, 0);
    return out;
}

bool TryStrToDate(const QString& text, TDateTime& out)
{
    Scanner sc{text};
    TDateTime d;
    // Text left behind the date makes the whole input invalid. The local result protects the
    // caller's value until that is known.
    if (!scanDate(sc, d) || !sc.atEnd())
        return false;
    out = d;
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& out)
{
    Scanner sc{text};
    TDateTime t;
    if (!scanTime(sc, t) || !sc.atEnd())
        return false;
    out = t;
    return true;
}

TDateTime StrToDate(const QString& text)
{
    TDateTime d;
    if (!TryStrToDate(text, d))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    return d;
}

TDateTime StrToTime(const QString& text)
{
    TDateTime t;
    if (!TryStrToTime(text, t))
        throw EConvertError(QStringLiteral("'%1' ist keine gültige Zeit").arg(text));
    return t;
}

TDateTime StrToDateTime(const QString& text)
{
    Scanner sc{text};
    TDateTime d;
    TDateTime t;
    const qsizetype start = sc.pos;
    // Tries a date with an optional time behind it. If no date can be read, the scanner goes back
    // to the start and the text must be a time alone, with day value 0.
    bool ok = scanDate(sc, d);
    if (ok) {
        if (!sc.atEnd())
            ok = scanTime(sc, t) && sc.atEnd();
    } else {
        sc.pos = start;
        d = 0.0;
        ok = scanTime(sc, t) && sc.atEnd();
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Zeit").arg(text));
    // In a TDateTime the fraction counts away from zero even for negative days: day -1 at 6:00 is
    // -1.25, so the time has to be subtracted.
    const double dp = d.Value();
    return dp >= 0 ? dp + t.Value() : dp - t.Value();
}

// ---------------------------------------------------------------- numbers from text

bool TryStrToFloat(const QString& text, Extended& out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    const QChar dec = FormatSettings().DecimalSeparator;
    // Collects a copy in the C notation with a point, since the input uses the separator of the
    // settings. Thousands separators are not accepted.
    QByteArray ascii;
    qsizetype i = 0;
    if (s[i] == u'+' || s[i] == u'-')
        ascii += char(s[i++].unicode());
    int digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ascii += char(s[i++].unicode());
        ++digits;
    }
    if (i < s.size() && s[i] == dec) {
        ascii += '.';
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ascii += char(s[i++].unicode());
            ++digits;
        }
    }
    // Digits may be missing on one side of the separator but not on both.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ascii += char(s[i++].unicode());
        int ed = 0;
        // After six exponent digits reading stops. Further ones leave the text unfinished, and the
        // length check below refuses it.
        while (i < s.size() && isDigit(s[i]) && ed < 6) {
            ascii += char(s[i++].unicode());
            ++ed;
        }
        if (ed == 0)
            return false;
    }
    if (i != s.size())
        return false;
    // The text is built with a point: read it in the C library's own locale, not the process's
    // (which the application takes from the user's, where the decimal separator is a comma).
    static const locale_t cZahlen = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    char* end = nullptr;
    const Extended v = strtold_l(ascii.constData(), &end, cZahlen);
    // A value too large for Extended comes back as infinity and counts as a failure.
    if (std::isinf(v))
        return false;
    out = v;
    return true;
}

Extended StrToFloat(const QString& text)
{
    Extended v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return v;
}

bool TryStrToInt64(const QString& text, int64_t& out)
{
    QString s = text;
    qsizetype i = 0;
    // Only leading blanks are skipped; a trailing one fails as an invalid digit.
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    int base = 10;
    // A dollar sign or "0x" after the optional sign selects hexadecimal. The prefix alone is
    // refused.
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    // The wider type lets the limit be tested after each digit, before the value can overflow. The
    // test in the loop is only a coarse bound for hexadecimal, so the exact limits follow
    // afterwards.
    unsigned __int128 v = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        int d;
        if (isDigit(c))
            d = c.unicode() - u'0';
        else if (base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f')
            d = c.toLower().unicode() - u'a' + 10;
        else
            return false;
        v = v * unsigned(base) + unsigned(d);
        if (v > (unsigned __int128)(uint64_t(1) << 63) + (base == 16 ? (unsigned __int128)UINT64_MAX : 0))
            return false;
    }
    if (base == 16) {
        // Hexadecimal input describes a 64-bit pattern, so sixteen F digits give -1.
        if (v > UINT64_MAX)
            return false;
        const int64_t r = int64_t(uint64_t(v));
        out = neg ? -r : r;
        return true;
    }
    if (neg) {
        // The negative side reaches one further than the positive: -9223372036854775808 is
        // accepted, the same number without the sign is not.
        if (v > (unsigned __int128)(uint64_t(1) << 63))
            return false;
        out = int64_t(0 - uint64_t(v));
    } else {
        if (v > (unsigned __int128)INT64_MAX)
            return false;
        out = int64_t(v);
    }
    return true;
}

bool TryStrToInt(const QString& text, int32_t& out)
{
    int64_t v = 0;
    if (!TryStrToInt64(text, v))
        return false;
    const bool hex = text.contains(u'$') || text.contains(QLatin1String("0x")) || text.contains(QLatin1String("0X"));
    // A hexadecimal number of up to 32 bits is taken as a bit pattern: "$FFFFFFFF" gives -1,
    // whereas decimal 4294967295 is out of range.
    if (hex && v >= 0 && v <= int64_t(UINT32_MAX)) {
        out = int32_t(uint32_t(v));
        return true;
    }
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int32_t(v);
    return true;
}

int32_t StrToInt(const QString& text)
{
    int32_t v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return v;
}

// ---------------------------------------------------------------- edit masks

QString FormatMaskText(const QString& editMask, const QString& text)
{
    // "mask;saveLiterals;blank"
    QString mask = editMask;
    bool saveLiterals = true;
    QChar blank = u'_';
    // Without a semicolon the whole text is the mask, literals are expected in the value and the
    // blank is an underscore. A second part of "0" says that the value holds no literals.
    const QStringList parts = editMask.split(u';');
    if (parts.size() >= 2) {
        mask = parts[0];
        saveLiterals = parts[1].trimmed() != QLatin1String("0");
        if (parts.size() >= 3 && !parts[2].isEmpty())
            blank = parts[2][0];
    }
    QString out;
    qsizetype t = 0;
    int caseMode = 0; // 1 upper, -1 lower
    const TFormatSettings& fs = FormatSettings();
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'!')
            continue;
        // Has to be tested before the single signs, otherwise "<>" would switch to lower case and
        // then to upper case instead of ending the conversion.
        if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
            caseMode = 0;
            ++i;
            continue;
        }
        if (c == u'>') {
            caseMode = 1;
            continue;
        }
        if (c == u'<') {
            caseMode = -1;
            continue;
        }
        QChar literal;
        bool isLiteral = false;
        if (c == u'\\' && i + 1 < mask.size()) {
            literal = mask[++i];
            isLiteral = true;
        } else if (c == u':') {
            literal = fs.TimeSeparator;
            isLiteral = true;
        } else if (c == u'/') {
            literal = fs.DateSeparator;
            isLiteral = true;
        } else if (c == u'_') {
            // An underscore in the mask is a literal blank, not the filler character.
            literal = u' ';
            isLiteral = true;
        } else if (QStringLiteral("LlAaCc09#").contains(c)) {
            // The placeholders differ only in what they would permit; here each takes the next
            // character unchecked, or the filler once the text is used up. "00/00;0;_" with "12"
            // gives 12, the date separator and two underscores.
            QChar ch = t < text.size() ? text[t++] : blank;
            if (caseMode > 0)
                ch = ch.toUpper();
            else if (caseMode < 0)
                ch = ch.toLower();
            out += ch;
            continue;
        } else {
            literal = c;
            isLiteral = true;
        }
        if (isLiteral) {
            out += literal;
            // A literal already in the value is stepped over so that it is not written twice.
            // Since it is compared first, "00:00" accepts "1230" as well as "12:30" when the
            // separator is a colon.
            if (saveLiterals && t < text.size() && text[t] == literal)
                ++t;
        }
    }
    return out;
}

// ---------------------------------------------------------------- directive formatting

QString FormatText(const QString& pattern, const std::vector<TFormatArg>& args)
{
    const TFormatSettings& fs = FormatSettings();
    QString out;
    // Index of the next argument. A directive has the form %[index:][-][width][.precision]type,
    // and its optional parts can move this index.
    size_t argIndex = 0;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n)
            formatError(pattern);
        if (pattern[i] == u'%') {
            out += u'%';
            continue;
        }
        // Reads a number or, for an asterisk, takes it from the next integer argument. It advances
        // both the pattern position and the argument index.
        auto readNum = [&](int& value) -> bool {
            if (i < n && pattern[i] == u'*') {
                if (argIndex >= args.size() || !std::holds_alternative<int64_t>(args[argIndex]))
                    formatError(pattern);
                value = int(std::get<int64_t>(args[argIndex++]));
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && isDigit(pattern[i])) {
                // The cap keeps a long run of digits from overflowing int.
                value = std::min(value * 10 + (pattern[i].unicode() - u'0'), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        int num = 0;
        bool hasNum = readNum(num);
        // Only the colon shows that the number was an index and not a width. Later directives go
        // on from there: "%1:s %s" uses arguments 1 and 2.
        if (i < n && pattern[i] == u':') {
            if (!hasNum)
                num = 0;
            argIndex = size_t(num);
            ++i;
            hasNum = false;
        }
        bool left = false;
        if (i < n && pattern[i] == u'-') {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        if (hasNum)
            width = num;
        else if (readNum(num))
            width = num;
        // A point without digits means precision 0, which differs from no precision at all, kept
        // as -1.
        if (i < n && pattern[i] == u'.') {
            ++i;
            if (!readNum(prec))
                prec = 0;
        }
        if (i >= n)
            formatError(pattern);
        const QChar type = pattern[i].toLower();
        if (argIndex >= args.size())
            formatError(pattern);
        const TFormatArg& arg = args[argIndex++];
        QString piece;
        switch (type.unicode()) {
        case u'd':
        case u'u':
        case u'x': {
            // Arguments are not converted: an integer for a floating-point directive, or the
            // reverse, is a format error.
            if (!std::holds_alternative<int64_t>(arg))
                formatError(pattern);
            const int64_t v = std::get<int64_t>(arg);
            bool neg = false;
            // A negative value that fits 32 bits is shown with its 32-bit pattern, so -1 gives
            // eight F; smaller values use 64 bits.
            if (type == u'x')
                piece = QString::number(uint64_t(v) & (v < 0 && v >= INT32_MIN ? 0xFFFFFFFFull : ~0ull), 16).toUpper();
            else if (type == u'u')
                piece = QString::number(v < 0 && v >= INT32_MIN ? uint64_t(uint32_t(v)) : uint64_t(v));
            else {
                neg = v < 0;
                piece = QString::number(neg ? uint64_t(0) - uint64_t(v) : uint64_t(v));
            }
            // Zeros are added before the sign, so -5 under "%.3d" gives "-005".
            if (prec > 0 && piece.size() < prec)
                piece = piece.rightJustified(prec, u'0');
            if (neg)
                piece.prepend(u'-');
            break;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            if (!std::holds_alternative<Extended>(arg))
                formatError(pattern);
            const Extended v = std::get<Extended>(arg);
            const TDecimalNumber d = TDecimalNumber::FromExtended(v, 18);
            if (type == u'f' || type == u'n') {
                // Both types share the layout with two decimals by default; f then loses the
                // thousands separators. Precision is limited to the 18 digits taken from the
                // argument.
                piece = FloatToStrNumber(d, prec < 0 ? 2 : std::min(prec, 18));
                if (type == u'f')
                    piece.remove(fs.ThousandSeparator);
            } else if (type == u'g')
                piece = FloatToStrGeneral(d, prec < 0 ? 15 : std::clamp(prec, 1, 18));
            else if (type == u'm') {
                QString num = FloatToStrNumber(d, prec < 0 ? fs.CurrencyDecimals : std::min(prec, 18));
                const bool negative = num.startsWith(u'-');
                if (negative)
                    num.remove(0, 1);
                piece = num + u' ' + fs.CurrencyString;
                if (negative)
                    piece.prepend(u'-');
            } else {
                // For e the precision counts significant digits, not decimals: 1234.5 under "%.3e"
                // has the digits 123 and exponent 3, written as 1, the separator and "23E+003".
                const int p = prec < 0 ? 15 : std::clamp(prec, 1, 18);
                TDecimalNumber r = d;
                r.RoundToDigits(p);
                QString mant = r.Digits.isEmpty() ? QStringLiteral("0") : r.Digits;
                while (mant.size() < p)
                    mant += u'0';
                const int e = r.Digits.isEmpty() ? 0 : r.Exponent - 1;
                piece = QString(mant[0]);
                if (p > 1)
                    piece += fs.DecimalSeparator + mant.mid(1);
                piece += (e < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
                    + QString::number(std::abs(e)).rightJustified(3, u'0');
                if (r.Negative && !r.Digits.isEmpty())
                    piece.prepend(u'-');
            }
            break;
        }
        case u's': {
            if (!std::holds_alternative<QString>(arg))
                formatError(pattern);
            piece = std::get<QString>(arg);
            // For a string the precision is its maximum length.
            if (prec >= 0)
                piece.truncate(prec);
            break;
        }
        default:
            formatError(pattern);
        }
        // Width only pads and does not shorten. A negative width from an asterisk has no effect.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width, u' ') : piece.rightJustified(width, u' ');
        out += piece;
    }
    return out;
}
