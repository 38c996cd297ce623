// The standard formula library: constants, numbers, logic, selection, dates and times, texts,
// formatting and conversions.

#include "base/utils/DivUtils.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "base/values/SysFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>

#include <cmath>
#include <numbers>

// Fills the given TLibrary with named constants and with functions that formulas can call. A
// handler reads its arguments from a TValueList through the realArg, intArg, boolArg and strArg
// helpers and passes its result to rInt, rReal, rBool or rStr, which build the value object. Those
// makers turn integer overflow, NaN, infinity and overlong text into exceptions, so a handler can
// compute first and leave the check to its last step. The argument casts are static, so the type
// sets given at registration must match what the handler reads. State that outlives a call sits
// elsewhere: counters in the standard library object, remembered texts behind static functions of
// TLibrary, and Qt's global random generator.
void SetupStandard(TLibrary* lib);

namespace FormulaArgs {

// Widens an argument to Extended, whether it holds a real or an ordinal. The last cast is not
// checked at run time, so a text value must not get here; the type set of the calling function has
// to rule it out.
Extended realArg(TValueList& p, int i)
{
    TValue* v = p[i];
    // The exact class comes first, so that a TValueExtended is read through GetAsExtended and not
    // through the general float path below.
    if (v->ClassType() == TValueExtended::StaticClass())
        return static_cast<TValueExtended*>(v)->GetAsExtended();
    if (v->ClassType()->InheritsFrom(TValueFloat::StaticClass()))
        return static_cast<TValueFloat*>(v)->GetValue();
    return static_cast<TValueOrd*>(v)->GetValue();
}
int32_t intArg(TValueList& p, int i) { return static_cast<TValueOrd*>(p[i])->GetValue(); }
bool boolArg(TValueList& p, int i) { return static_cast<TValueBoolean*>(p[i])->GetAsBoolean(); }
QString strArg(TValueList& p, int i) { return p[i]->GetAsString(); }

} // namespace FormulaArgs

namespace {

using namespace FormulaArgs;

// 16,777,216 UTF-16 units. A text of exactly this length still passes rStr; one unit more throws.
constexpr qsizetype kMaxText = 1 << 24;
// Compares the exact class, so a boolean or another ordinal class does not count as an integer.
// Several functions use this to choose between integer and real arithmetic.
bool isIntArg(TValueList& p, int i) { return p[i]->ClassType() == TValueInteger::StaticClass(); }

// Takes 64 bits so that callers can pass text sizes and positions without narrowing them first.
// 2147483648 therefore raises EIntOverflow instead of wrapping to a negative number.
std::unique_ptr<TValue> rInt(int64_t n)
{
    if (n < INT32_MIN || n > INT32_MAX)
        throw EIntOverflow(QStringLiteral("Integerüberlauf"));
    return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), int32_t(n));
}
// NaN and infinity never become formula values. A product that grows past the range of Extended,
// for instance, ends here as EOverflow.
std::unique_ptr<TValue> rReal(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp(QStringLiteral("Ungültige Gleitkommaoperation"));
    if (std::isinf(x))
        throw EOverflow(QStringLiteral("Gleitkommaüberlauf"));
    return TValueExtended::CreateAsCopy(x);
}
std::unique_ptr<TValue> rBool(bool b) { return TValueBoolean::CreateAsCopy(b); }
std::unique_ptr<TValue> rStr(const QString& s)
{
    if (s.size() > kMaxText)
        throw EOutOfMemory(QStringLiteral("Zu wenig Arbeitsspeicher"));
    return TValueString::CreateAsCopy(s);
}

[[noreturn]] void rangeError() { throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung")); }

// A date-time number that the calendar routines can take.
TDateTime dateArg(TValueList& p, int i)
{
    const Extended x = realArg(p, i);
    // Both limits are exclusive. The test is written as a negated condition so that NaN, for which
    // every comparison is false, is rejected as well.
    if (!(x > -693594.0L && x < 2958466.0L))
        rangeError();
    return TDateTime(double(x));
}

// Accepts 0 to 65535 inclusive; -1 and 65536 raise ERangeError. Used for the year, month, day,
// week and time parts that go to the encoding routines.
int32_t wordArg(TValueList& p, int i)
{
    const int32_t n = intArg(p, i);
    if (n < 0 || n > 65535)
        rangeError();
    return n;
}

// Blanks and control characters (codes up to 32) at both ends removed.
QString trimControls(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 32)
        ++a;
    // The bound b > a keeps the two scans from crossing. For a text of blanks only, the first loop
    // ends with a == b and the result is empty.
    while (b > a && s[b - 1].unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

QString leftTrimControls(const QString& s)
{
    qsizetype a = 0;
    while (a < s.size() && s[a].unicode() <= 32)
        ++a;
    return s.mid(a);
}

// Cuts towards zero: 2.7 gives 2 and -2.7 gives -2. Infinity is refused here as an invalid
// operation, whereas rReal would report it as an overflow.
Extended truncChecked(Extended x)
{
    if (std::isnan(x) || std::isinf(x))
        throw EInvalidOp(QStringLiteral("Ungültige Gleitkommaoperation"));
    return std::truncl(x);
}

// Rounds argument 0 to n decimals, or for negative n to tens, hundreds and so on. Reals with n >=
// 0 go through Currency, a fixed-point number with four decimals; negative n works with a power of
// ten. The result is a real even for an integer argument.
std::unique_ptr<TValue> funcRound(TValueList& p)
{
    const int32_t n = intArg(p, 1);
    if (n >= 0) {
        // An integer has no decimals to round and is returned unchanged.
        if (isIntArg(p, 0))
            return rReal(intArg(p, 0));
        const Extended x = realArg(p, 0);
        const Extended scaled = std::nearbyintl(x * 10000);
        // The cast to int64_t below is only defined inside this range, which limits x to roughly
        // 922 trillion either way. NaN fails the test too.
        if (!(scaled > -9.2233720368547758e18L && scaled < 9.2233720368547758e18L))
            throw EInvalidOp(QStringLiteral("Ungültige Gleitkommaoperation"));
        // More than four decimals are not available: 1.23456 with n = 5 is scaled to 12345.6,
        // becomes raw 12346 and comes back as 1.2346.
        const Currency c = RoundExtC(Currency::FromRaw(int64_t(scaled)), std::min(n, 4));
        return rReal(Extended(c.Raw()) / Currency::Scale);
    }
    // 10 to the power 9 is the largest power of ten that fits m; one more step in the loop below
    // would overflow int32_t.
    if (n < -9)
        throw EIntOverflow(QStringLiteral("Integerüberlauf"));
    int32_t m = 1;
    for (int i = 0; i < -n; ++i)
        m *= 10;
    if (isIntArg(p, 0)) {
        // 64 bits leave room for rounding past the int32_t limit: 2147483647 with m = 10 has
        // remainder 7, which becomes -3 and gives 2147483650.
        const int64_t x = intArg(p, 0);
        int64_t r = x % m;
        // A remainder of half or more is turned negative, so that subtracting it moves up to the
        // next multiple. With m = 100, 249 has remainder 49 and gives 200, while 250 has 50, which
        // becomes -50 and gives 300.
        if (r >= m / 2)
            r -= m;
        return rReal(Extended(x - r));
    }
    const Extended x = realArg(p, 0);
    // In the default rounding mode nearbyintl sends halves to the even neighbour, so the real
    // 250.0 with m = 100 gives 200, unlike the integer 250 above.
    return rReal(std::nearbyintl(x / m) * m);
}

// The type of the exponent picks the method: integers use repeated squaring, reals use std::pow.
// With std::pow a negative base and a fractional exponent give NaN, which rReal reports as
// EInvalidOp.
std::unique_ptr<TValue> funcPower(TValueList& p)
{
    const Extended base = realArg(p, 0);
    if (isIntArg(p, 1)) {
        // Held in 64 bits because negating the smallest int32_t would not fit in 32.
        int64_t e = intArg(p, 1);
        const bool negative = e < 0;
        if (negative)
            e = -e;
        Extended result = 1, factor = base;
        // Walks through the bits of e, with factor holding base to the powers 1, 2, 4, 8 and so
        // on. For 2 to the power 3, result goes 1, 2, 8. An exponent of 0 skips the loop and gives
        // 1, even for base 0.
        while (e > 0) {
            if (e & 1)
                result *= factor;
            factor *= factor;
            e >>= 1;
        }
        if (negative) {
            // Checked before the reciprocal, so that 0 with a negative integer exponent reports a
            // division by zero and not the overflow rReal would raise for infinity.
            if (result == 0)
                throw EZeroDivide(QStringLiteral("Division durch 0!"));
            result = 1 / result;
        }
        return rReal(result);
    }
    return rReal(std::pow(base, realArg(p, 1)));
}

// The argument's type decides the kind of result: the integer 6 gives a whole number from 0 to 5,
// the real 6.0 a fraction from 0 up to but not including 6. An integer of 0 or less gives 0, since
// bounded needs a positive limit.
std::unique_ptr<TValue> funcRandom(TValueList& p)
{
    auto* gen = QRandomGenerator::global();
    if (isIntArg(p, 0)) {
        const int32_t n = intArg(p, 0);
        return rReal(n > 0 ? Extended(gen->bounded(n)) : 0);
    }
    return rReal(realArg(p, 0) * Extended(gen->generateDouble()));
}

// Argument 0 is a 1-based index into the arguments after it, and any index out of range picks the
// last one. With choices 10, 20, 30 the index 2 gives 20, while 0 and 7 both give 30. If the index
// is the only argument, it is itself returned.
std::unique_ptr<TValue> funcSelectInt(TValueList& p)
{
    const int32_t i = intArg(p, 0);
    const int n = p.Count();
    if (i >= 1 && i <= n - 1)
        return rInt(intArg(p, i));
    return rInt(intArg(p, n - 1));
}

// Evaluating this function changes state: it advances counter i and returns the new value, so 4
// becomes 5 and 5 is returned. Numbers below 1 give 0 and touch no counter.
std::unique_ptr<TValue> funcRN(TValueList& p)
{
    const int32_t i = intArg(p, 0);
    if (i < 1)
        return rInt(0);
    // The counter belongs to the object from GetStandardLibrary, so formulas using the same i
    // share one sequence. The reference is needed for the increment below to be stored.
    int32_t& counter = GetStandardLibrary()->fRNList[i];
    // Tested before the increment, because overflowing a signed integer is undefined behaviour;
    // the counter stays at its maximum.
    if (counter == INT32_MAX)
        throw EIntOverflow(QStringLiteral("Integerüberlauf"));
    return rInt(++counter);
}

// Argument 0 is the pattern, the rest become its arguments, each in the form its class calls for:
// integer, floating point, or text for everything else, booleans included. Arguments after number
// 255 are ignored.
std::unique_ptr<TValue> funcFormat(TValueList& p)
{
    std::vector<TFormatArg> args;
    for (int i = 1; i < p.Count() && i <= 255; ++i) {
        TValue* v = p[i];
        if (v->ClassType() == TValueInteger::StaticClass())
            args.emplace_back(int64_t(intArg(p, i)));
        else if (v->ClassType()->InheritsFrom(TValueFloat::StaticClass()))
            args.emplace_back(realArg(p, i));
        else
            args.emplace_back(v->GetAsString());
    }
    return rStr(FormatText(strArg(p, 0), args));
}

// Returns field n, counted from 1, where any single character of the second argument separates
// fields. Neighbouring separators enclose an empty field: "a;;b" split at ";" has "a", an empty
// text and "b". A field number below 1 or past the last field gives an empty text.
std::unique_ptr<TValue> funcStrPart(TValueList& p)
{
    const QString s = strArg(p, 0);
    const QString seps = strArg(p, 1);
    const int32_t n = intArg(p, 2);
    if (n < 1)
        return rStr(QString());
    int field = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        // The end of the text closes the last field like a separator. This test must come first,
        // since s[i] may not be read when i equals the size.
        if (i == s.size() || seps.contains(s[i])) {
            if (field == n)
                return rStr(s.mid(start, i - start));
            ++field;
            start = i + 1;
        }
    }
    return rStr(QString());
}

std::unique_ptr<TValue> funcReplaceStr(TValueList& p)
{
    const QString oldText = strArg(p, 1);
    const QString newText = strArg(p, 2);
    QString s = ReplaceStr(strArg(p, 0), oldText, newText);
    // A search for a line break also covers lone CR and LF characters. The pair has to be replaced
    // first, otherwise one CR LF would be replaced twice.
    if (oldText == QLatin1String("\r\n")) {
        s = ReplaceStr(s, QStringLiteral("\r"), newText);
        s = ReplaceStr(s, QStringLiteral("\n"), newText);
    }
    return rStr(s);
}

std::unique_ptr<TValue> funcReplaceChars(TValueList& p)
{
    const QString from = strArg(p, 1);
    // Pads the replacement list with blanks to the length of from, so characters without a
    // counterpart are paired with a blank.
    const QString to = FillRightStr(strArg(p, 2), int(from.size()), u' ');
    return rStr(ReplaceChars(strArg(p, 0), from, to));
}

// Rewrites a phone number by replacements whose order matters. "+43(1) 23-4" loses its blank, then
// "+43(", leaving "1)23-4", and ends as "1/23 4"; "+49(1)23" becomes "0049 1/23".
std::unique_ptr<TValue> funcBMDPhone(TValueList& p)
{
    QString s = strArg(p, 0);
    s.remove(u' ');
    // Must run after the blanks are gone, so that "+43 (" matches too, and before "+" and "(" are
    // replaced, after which the prefix could no longer be found.
    s = ReplaceStr(s, QStringLiteral("+43("), QString());
    s = ReplaceStr(s, QStringLiteral("+"), QStringLiteral("00"));
    s.replace(u'(', u' ');
    s.replace(u')', u'/');
    s.replace(u'-', u' ');
    // A number that begins with "(" now starts with a blank, which is cut off here.
    return rStr(leftTrimControls(s));
}

// Positions count from 1, and 0 means not found: indexOf returns -1 for that, and adding 1 gives
// 0. Searching "b" in "abcb" from position 3 gives 4. A start below 1 counts as 1.
std::unique_ptr<TValue> funcFindStr(TValueList& p)
{
    const QString search = strArg(p, 0);
    const QString s = strArg(p, 1);
    const int32_t start = std::max(intArg(p, 2), 1);
    // indexOf would find an empty search text at the start position, so that case is answered with
    // 0 here.
    if (search.isEmpty() || start > s.size())
        return rInt(0);
    return rInt(s.indexOf(search, start - 1) + 1);
}

std::unique_ptr<TValue> funcIsFloat(TValueList& p)
{
    Extended x = 0;
    return rBool(TryStrToFloat(CleanFloat(trimControls(strArg(p, 0))), x));
}

std::unique_ptr<TValue> funcIsInteger(TValueList& p)
{
    int32_t n = 0;
    return rBool(TryStrToInt(trimControls(strArg(p, 0)), n));
}

using Fn = std::unique_ptr<TValue> (*)(TValueList&);

// Registers a function with one type set for its arguments. A count of -1 is used for handlers
// that work through p.Count() themselves. Fn is a plain function pointer, so a lambda passed here
// cannot capture anything.
void simple(TLibrary* lib, const char* name, TFormulaType result, int count, TFormulaTypes types, Fn fn)
{
    lib->AddSimpleFunction(QString::fromUtf8(name), result, count, types, TCalculateEvent(fn));
}

// Like simple, but with one type set per position. Format and AuswahlText have an open argument
// count and give just two sets, one for the first argument and one for those after it.
void described(TLibrary* lib, const char* name, TFormulaType result, int count, std::initializer_list<TFormulaTypes> sets,
               Fn fn)
{
    // The unique_ptr is passed as a named variable and cannot be copied, so AddFunctionDescription
    // takes it by reference and may empty it; do not use tsa after the call.
    auto tsa = std::make_unique<TTypeSetArray>(sets);
    lib->AddFunctionDescription(QString::fromUtf8(name), result, count, tsa, TCalculateEvent(fn));
}

// These are sets, not single types, and combine with |: I | R accepts an integer or a real.
constexpr TFormulaTypes I = ftsInteger, R = ftsReal, B = ftsBoolean, T = ftsString;

} // namespace

void SetupStandard(TLibrary* lib)
{
    lib->AddSimpleVariable(QStringLiteral("Falsch"), TValueBoolean::CreateAsCopy(false));
    lib->AddSimpleVariable(QStringLiteral("Wahr"), TValueBoolean::CreateAsCopy(true));
    lib->AddSimpleVariable(QStringLiteral("Nein"), TValueBoolean::CreateAsCopy(false));
    lib->AddSimpleVariable(QStringLiteral("Ja"), TValueBoolean::CreateAsCopy(true));
    // Lies just inside the lower limit of dateArg, so the date functions accept this constant as
    // an argument.
    lib->AddSimpleVariable(QStringLiteral("LeerDatumZeit"), TValueExtended::CreateAsCopy(-693593.0L));
    lib->AddSimpleVariable(QStringLiteral("pi"), TValueExtended::CreateAsCopy(3.1415926535897932385L));
    lib->AddSimpleVariable(QStringLiteral("e"), TValueExtended::CreateAsCopy(std::exp(1.0L)));
    lib->AddSimpleVariable(QStringLiteral("Zeilenwechsel"), TValueString::CreateAsCopy(QStringLiteral("\r\n")));
    lib->AddSimpleVariable(QStringLiteral("Tabulator"), TValueString::CreateAsCopy(QStringLiteral("\t")));

    simple(lib, "Nicht", ftBoolean, 1, B, [](TValueList& p) { return rBool(!boolArg(p, 0)); });
    // The sum is formed in Extended, so integers cannot overflow on the way. Without arguments the
    // result is 0, and for Produkt below it is 1.
    simple(lib, "Summe", ftReal, -1, I | R, [](TValueList& p) {
        Extended s = 0;
        for (int i = 0; i < p.Count(); ++i)
            s += realArg(p, i);
        return rReal(s);
    });
    simple(lib, "Produkt", ftReal, -1, I | R, [](TValueList& p) {
        Extended s = 1;
        for (int i = 0; i < p.Count(); ++i)
            s *= realArg(p, i);
        return rReal(s);
    });
    simple(lib, "Durchschnitt", ftReal, -1, I | R, [](TValueList& p) {
        Extended s = 0;
        for (int i = 0; i < p.Count(); ++i)
            s += realArg(p, i);
        // With no arguments this is 0 / 0, a NaN, which rReal turns into EInvalidOp.
        return rReal(s / p.Count());
    });
    described(lib, "Wenn", ftReal, 3, {B, I | R, I | R},
              [](TValueList& p) { return rReal(boolArg(p, 0) ? realArg(p, 1) : realArg(p, 2)); });
    described(lib, "WennText", ftString, 3, {B, T, T},
              [](TValueList& p) { return rStr(boolArg(p, 0) ? strArg(p, 1) : strArg(p, 2)); });
    simple(lib, "Quadrat", ftReal, 1, I | R, [](TValueList& p) {
        const Extended x = realArg(p, 0);
        return rReal(x * x);
    });
    simple(lib, "Quadratwurzel", ftReal, 1, I | R, [](TValueList& p) {
        const Extended x = realArg(p, 0);
        if (x < 0)
            throw EInvalidOp(QStringLiteral("Ungültige Gleitkommaoperation"));
        return rReal(std::sqrt(x));
    });
    simple(lib, "Potenz", ftReal, 2, I | R, funcPower);
    simple(lib, "Abs", ftReal, 1, I | R, [](TValueList& p) {
        if (isIntArg(p, 0)) {
            const int32_t n = intArg(p, 0);
            // The smallest int32_t has no positive counterpart, so -n would overflow.
            if (n == INT32_MIN)
                throw EIntOverflow(QStringLiteral("Integerüberlauf"));
            return rReal(n < 0 ? -n : n);
        }
        return rReal(std::fabs(realArg(p, 0)));
    });
    described(lib, "Runden", ftReal, 2, {I | R, I}, funcRound);
    simple(lib, "Zufall", ftReal, 1, I | R, funcRandom);
    simple(lib, "Ganzzahl", ftInteger, 1, R, [](TValueList& p) {
        const Extended x = realArg(p, 0);
        // The limits lie one whole step outside int32_t because the fraction is cut afterwards:
        // 2147483647.9 is accepted and gives 2147483647, while 2147483648 is refused.
        if (std::isnan(x) || x <= -2147483649.0L || x >= 2147483648.0L)
            rangeError();
        return rInt(int64_t(std::truncl(x)));
    });
    simple(lib, "Reelezahl", ftReal, 1, I, [](TValueList& p) { return rReal(realArg(p, 0)); });
    simple(lib, "Int", ftReal, 1, R, [](TValueList& p) { return rReal(truncChecked(realArg(p, 0))); });
    simple(lib, "Frac", ftReal, 1, R, [](TValueList& p) {
        const Extended x = realArg(p, 0);
        // The fraction keeps the sign of x: -2.7 gives -0.7.
        return rReal(x - truncChecked(x));
    });
    described(lib, "TextLinks", ftString, 2, {T, I}, [](TValueList& p) { return rStr(LeftStr(strArg(p, 0), intArg(p, 1))); });
    described(lib, "TextRechts", ftString, 2, {T, I}, [](TValueList& p) {
        const QString s = strArg(p, 0);
        const int32_t n = intArg(p, 1);
        // QString::right returns the whole text for a negative count, so this case is handled
        // separately.
        return rStr(n <= 0 ? QString() : s.right(n));
    });
    described(lib, "TextTeil", ftString, 3, {T, I, I}, [](TValueList& p) {
        const QString s = strArg(p, 0);
        const int32_t start = std::max(intArg(p, 1), 1);
        const int32_t count = intArg(p, 2);
        // A negative count would make mid return the rest of the text. For "abcdef" with start 2
        // and count 3, the call below is mid(1, 3) and gives "bcd".
        if (count <= 0 || start > s.size())
            return rStr(QString());
        return rStr(s.mid(start - 1, count));
    });
    // Counts UTF-16 units, so a character outside the basic plane, such as many emoji, counts as
    // two.
    simple(lib, "Textlaenge", ftInteger, 1, T, [](TValueList& p) { return rInt(strArg(p, 0).size()); });
    described(lib, "Format", ftString, -1, {T, I | R | T}, funcFormat);
    simple(lib, "Jetzt", ftReal, 0, 0, [](TValueList&) { return rReal(TDateTime::Now().Value()); });
    simple(lib, "Datum", ftReal, 0, 0, [](TValueList&) { return rReal(TDateTime::Today().Value()); });
    simple(lib, "Zeit", ftReal, 0, 0, [](TValueList&) { return rReal(TDateTime::Now().TimePart()); });
    described(lib, "FormatDatumZeit", ftString, 2, {T, R},
              [](TValueList& p) { return rStr(FormatDateTime(ExpandShortDatePattern(strArg(p, 0)), dateArg(p, 1))); });
    simple(lib, "Jahr", ftInteger, 1, R, [](TValueList& p) {
        int y, m, d;
        dateArg(p, 0).DecodeDate(y, m, d);
        return rInt(y);
    });
    simple(lib, "Monat", ftInteger, 1, R, [](TValueList& p) {
        int y, m, d;
        dateArg(p, 0).DecodeDate(y, m, d);
        return rInt(m);
    });
    simple(lib, "Tag", ftInteger, 1, R, [](TValueList& p) {
        int y, m, d;
        dateArg(p, 0).DecodeDate(y, m, d);
        return rInt(d);
    });
    simple(lib, "Wochentag", ftInteger, 1, R, [](TValueList& p) {
        // Qt numbers the days from Monday = 1 to Sunday = 7; the formula turns this into Sunday =
        // 1, Monday = 2, up to Saturday = 7.
        return rInt(dateArg(p, 0).ToDate().dayOfWeek() % 7 + 1);
    });
    // Around New Year a week can belong to the neighbouring year, so this number goes together
    // with KWJahr, which returns the year from the same CalendarWeek call, and not with Jahr.
    simple(lib, "Kalenderwoche", ftInteger, 1, R, [](TValueList& p) {
        uint16_t year = 0;
        return rInt(CalendarWeek(dateArg(p, 0), year));
    });
    simple(lib, "KWJahr", ftInteger, 1, R, [](TValueList& p) {
        uint16_t year = 0;
        CalendarWeek(dateArg(p, 0), year);
        return rInt(year);
    });
    simple(lib, "MontagVonWoche", ftReal, 2, I,
           [](TValueList& p) { return rReal(FirstDayOfCalendarWeek(wordArg(p, 0), wordArg(p, 1)).Value()); });
    simple(lib, "Stunde", ftInteger, 1, R, [](TValueList& p) {
        int h, m, s, ms;
        dateArg(p, 0).DecodeTime(h, m, s, ms);
        return rInt(h);
    });
    simple(lib, "Minute", ftInteger, 1, R, [](TValueList& p) {
        int h, m, s, ms;
        dateArg(p, 0).DecodeTime(h, m, s, ms);
        return rInt(m);
    });
    simple(lib, "Sekunde", ftInteger, 1, R, [](TValueList& p) {
        int h, m, s, ms;
        dateArg(p, 0).DecodeTime(h, m, s, ms);
        return rInt(s);
    });
    described(lib, "FormatZahl", ftString, 2, {T, I | R}, [](TValueList& p) {
        if (isIntArg(p, 1))
            return rStr(FormatFloat(strArg(p, 0), TDecimalNumber::FromInt(intArg(p, 1))));
        return rStr(FormatFloat(strArg(p, 0), realArg(p, 1)));
    });
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call. A variable that is not set gives an empty text.
    simple(lib, "Umgebungsvariable", ftString, 1, T,
           [](TValueList& p) { return rStr(qEnvironmentVariable(strArg(p, 0).toLocal8Bit().constData())); });
    simple(lib, "Kommandozeile", ftString, 1, I, [](TValueList& p) {
        // The argument list needs an application object; without one the list is empty and each
        // index gives an empty text.
        const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
        const int32_t n = intArg(p, 0);
        return rStr(n >= 0 && n < args.size() ? args[n] : QString());
    });
    simple(lib, "TextAlsDatum", ftReal, 1, T, [](TValueList& p) { return rReal(StrToDate(strArg(p, 0)).Value()); });
    // Parses through CreateFromStr of the value class, while IstZahl tests with CleanFloat and
    // TryStrToFloat; keep both routes in mind when changing accepted number formats.
    simple(lib, "TextAlsZahl", ftReal, 1, T, [](TValueList& p) {
        auto v = TValueExtended::StaticClass()->CreateFromStr(strArg(p, 0));
        return rReal(static_cast<TValueExtended*>(v.get())->GetAsExtended());
    });
    simple(lib, "TextAlsGanzzahl", ftInteger, 1, T, [](TValueList& p) {
        auto v = TValueInteger::StaticClass()->CreateFromStr(strArg(p, 0));
        return rInt(static_cast<TValueOrd*>(v.get())->GetValue());
    });
    simple(lib, "Existiert", ftBoolean, 1, I, [](TValueList& p) { return rBool(intArg(p, 0) != 0); });
    described(lib, "Quotient", ftReal, 3, {I | R, I | R, I | R},
              [](TValueList& p) { return rReal(SafeDivision(realArg(p, 0), realArg(p, 1), realArg(p, 2))); });
    simple(lib, "AuswahlZahl", ftInteger, -1, I, funcSelectInt);
    // Chooses like AuswahlZahl, with the last text for an index out of range. If there are no
    // texts the result is empty, because argument 0 is an integer and not a candidate.
    described(lib, "AuswahlText", ftString, -1, {I, T}, [](TValueList& p) {
        const int32_t i = intArg(p, 0);
        const int n = p.Count();
        if (n == 1)
            return rStr(QString());
        return rStr(strArg(p, (i >= 1 && i <= n - 1) ? i : n - 1));
    });
    // Argument 0 is looked up in the key and result pairs after it. For "x", "a", "1", "x", "2"
    // the key at k = 3 matches and gives "2". The first match wins; a missing match or a last key
    // without a result gives an empty text.
    simple(lib, "UmsetzenText", ftString, -1, T, [](TValueList& p) {
        const QString v = strArg(p, 0);
        for (int k = 1; k < p.Count(); k += 2)
            if (strArg(p, k) == v)
                return rStr(k + 1 < p.Count() ? strArg(p, k + 1) : QString());
        return rStr(QString());
    });
    simple(lib, "TextTrimmen", ftString, 1, T, [](TValueList& p) { return rStr(trimControls(strArg(p, 0))); });
    simple(lib, "TextRechtsTrimmen", ftString, 1, T, [](TValueList& p) { return rStr(RTrim(strArg(p, 0))); });
    simple(lib, "TextLinksTrimmen", ftString, 1, T, [](TValueList& p) { return rStr(LTrim(strArg(p, 0))); });
    simple(lib, "FortlaufendeZahl", ftInteger, 1, I, funcRN);
    // TextMerken and TextAbrufen go through static functions of TLibrary, so the remembered texts
    // are not tied to the lib being filled here.
    simple(lib, "TextMerken", ftString, 2, T,
           [](TValueList& p) { return rStr(TLibrary::TextMerken(strArg(p, 0), strArg(p, 1))); });
    simple(lib, "TextAbrufen", ftString, 1, T, [](TValueList& p) { return rStr(TLibrary::TextAbrufen(strArg(p, 0))); });
    simple(lib, "TextErsetzen", ftString, 3, T, funcReplaceStr);
    simple(lib, "ZeichenErsetzen", ftString, 3, T, funcReplaceChars);
    simple(lib, "ZuBMDTelefonnummer", ftString, 1, T, funcBMDPhone);
    described(lib, "TextPos", ftInteger, 3, {T, T, I}, funcFindStr);
    // Case follows the default QLocale, so the result can depend on the locale, as with the
    // Turkish i.
    simple(lib, "TextGross", ftString, 1, T, [](TValueList& p) { return rStr(QLocale().toUpper(strArg(p, 0))); });
    simple(lib, "TextKlein", ftString, 1, T, [](TValueList& p) { return rStr(QLocale().toLower(strArg(p, 0))); });
    described(lib, "TextAusZeichen", ftString, 2, {T, I}, [](TValueList& p) {
        const QString s = strArg(p, 0);
        const int32_t n = intArg(p, 1);
        if (s.isEmpty() || n <= 0)
            return rStr(QString());
        // Checked before the text is built; rStr would only notice the length after the memory had
        // been requested. Only the first character of s is repeated, so "ab" with 3 gives "aaa".
        if (n > kMaxText)
            throw EOutOfMemory(QStringLiteral("Zu wenig Arbeitsspeicher"));
        return rStr(QString(n, s[0]));
    });
    simple(lib, "KodiereDatum", ftReal, 3, I, [](TValueList& p) {
        return rReal(TDateTime::EncodeDate(wordArg(p, 0), wordArg(p, 1), wordArg(p, 2)).Value());
    });
    simple(lib, "KodiereDatumZeit", ftReal, 7, I, [](TValueList& p) {
        const double d = TDateTime::EncodeDate(wordArg(p, 0), wordArg(p, 1), wordArg(p, 2)).Value();
        const double t = TDateTime::EncodeTime(wordArg(p, 3), wordArg(p, 4), wordArg(p, 5), wordArg(p, 6)).Value();
        // Before day 0 the time is subtracted, because the fraction counts as time of day
        // regardless of the sign: day -2 with 0.25 gives -2.25, not -1.75.
        return rReal(d >= 0 ? d + t : d - t);
    });
    simple(lib, "InSchaltjahr", ftBoolean, 1, R, [](TValueList& p) { return rBool(DateHasLeapYear(dateArg(p, 0))); });
    simple(lib, "TageImMonat", ftInteger, 1, R, [](TValueList& p) { return rInt(DateHasDaysPerMonth(dateArg(p, 0))); });
    described(lib, "AddDatum", ftReal, 4, {R, I, I, I}, [](TValueList& p) {
        // The three counts go to IncDate in reverse order, formula argument 3 first; AddZeit below
        // keeps the order. Swapping them would still compile, since all are integers.
        return rReal(IncDate(dateArg(p, 0), intArg(p, 3), intArg(p, 2), intArg(p, 1)).Value());
    });
    described(lib, "AddZeit", ftReal, 5, {R, I, I, I, I}, [](TValueList& p) {
        return rReal(IncTime(dateArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3), intArg(p, 4)).Value());
    });
    // Computes the same as MontagVonWoche; a change to one belongs in both.
    simple(lib, "ErsterTagKW", ftReal, 2, I,
           [](TValueList& p) { return rReal(FirstDayOfCalendarWeek(wordArg(p, 0), wordArg(p, 1)).Value()); });
    simple(lib, "IstGanzzahl", ftBoolean, 1, T, funcIsInteger);
    simple(lib, "IstZahl", ftBoolean, 1, T, funcIsFloat);
    described(lib, "TextZerlegen", ftString, 3, {T, T, I}, funcStrPart);
}
