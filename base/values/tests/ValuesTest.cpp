// Typed values: bytes, texts, comparisons, assignment, streams and display formats.

#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"
#include "base/values/ValueFormats.h"
#include "base/values/tests/NumberFormatsScope.h"
#include "base/values/Values.h"
#include "base/values/tests/ValuesTestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vt::GermanLocale;

// Lays a value over n bytes at p that belong to the caller. Reads and writes go straight to that
// memory, so tests can inspect it afterwards, and it must outlive the returned value.
template <class T> std::unique_ptr<T> bound(TValueClass cls, void* p, int n)
{
    return value_cast<T>(cls->Create(p, n));
}

// Returns the bytes a value writes to a stream, for comparison with a literal or as input to
// readBack.
QByteArray streamed(TValue* v)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    v->WriteData(buf);
    return data;
}

// Creates an empty value of the named class and fills it from the stream bytes. The cast is
// unchecked, so the name must be that of a registered TValue class.
std::unique_ptr<TValue> readBack(const QString& className, const QByteArray& data)
{
    auto cls = static_cast<TValueClass>(FindClass(className));
    std::unique_ptr<TValue> v = cls->CreateFromStr(QString());
    // QBuffer needs a pointer to a modifiable array, and data is const.
    QByteArray copy = data;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    v->ReadData(buf);
    return v;
}

// Number and date texts expected below, such as 1.234,50 and 24.12.2024, rely on the German
// settings of this fixture.
class ValuesTest : public GermanLocale { };

// ---------------------------------------------------------------- ordinals

TEST_F(ValuesTest, OrdinalsReadTheirWidthAndRangeCheckWrites)
{
    // Stored low byte first, this is 0x8000, the smallest 16-bit signed number.
    uint8_t two[2] = {0x00, 0x80};
    auto s = bound<TValueSmallint>(TValueSmallint::StaticClass(), two, 2);
    EXPECT_EQ(s->GetValue(), -32768);
    EXPECT_EQ(s->GetAsString(), QStringLiteral("-32768"));
    // 40000 exceeds 32767. The check comes before the write, so both bytes keep their old content.
    EXPECT_THROW(s->SetAsLongint(40000), ERangeError);
    EXPECT_EQ(two[0], 0x00);
    EXPECT_EQ(two[1], 0x80);

    uint8_t ff[2] = {0xFF, 0xFF};
    auto w = bound<TValueWord>(TValueWord::StaticClass(), ff, 2);
    EXPECT_EQ(w->GetValue(), 65535);
    // A word is reinterpreted bit by bit as a smallint: 0xFFFF becomes -1 with no range error. The
    // longint 40000 below, by contrast, is checked and refused.
    EXPECT_EQ(w->GetAsSmallint(), -1);

    int32_t big = 40000;
    auto l = bound<TValueLongint>(TValueLongint::StaticClass(), &big, 4);
    EXPECT_THROW(l->GetAsSmallint(), ERangeError);
    int32_t b300 = 300;
    auto l2 = bound<TValueLongint>(TValueLongint::StaticClass(), &b300, 4);
    EXPECT_THROW(l2->GetAsByte(), ERangeError);

    // Two values share this byte in turn: -128 as a shortint leaves 0x80, and 255 as a byte leaves
    // 0xFF. The refused writes in between leave it alone.
    uint8_t one = 0;
    auto sh = bound<TValueShortint>(TValueShortint::StaticClass(), &one, 1);
    sh->SetValue(-128);
    EXPECT_EQ(one, 0x80);
    EXPECT_THROW(sh->SetValue(128), ERangeError);
    EXPECT_EQ(one, 0x80);
    auto by = bound<TValueByte>(TValueByte::StaticClass(), &one, 1);
    EXPECT_THROW(by->SetValue(-1), ERangeError);
    by->SetValue(255);
    EXPECT_EQ(one, 0xFF);
}

TEST_F(ValuesTest, OrdinalInitRejectsOtherWidths)
{
    uint8_t buf[3] = {};
    auto v = TValueLongint::StaticClass()->Create();
    try {
        v->Init(buf, 3);
        // Reached if nothing was thrown. Without it the test would pass silently when the check is
        // lost.
        FAIL();
    } catch (const EAssertionFailed& e) {
        // The message is compared literally and names Create, although the call that raises it is
        // Init.
        EXPECT_EQ(e.Message(), QStringLiteral("Values.TValueOrd.Create"));
    }
}

TEST_F(ValuesTest, OrdinalTextUsesLocaleSeparators)
{
    struct Case { const char* text; int32_t expected; };
    // Dots are dropped as grouping and the part after the comma is cut off toward zero, so -7,9
    // gives -7 and not -8. An empty text counts as 0.
    const Case cases[] = {{"1.234,56", 1234}, {"-7,9", -7}, {"", 0}, {"42", 42}, {",5", 0}};
    for (const Case& c : cases) {
        auto v = TValueLongint::StaticClass()->CreateFromStr(QString::fromUtf8(c.text));
        EXPECT_EQ(static_cast<TValueOrd*>(v.get())->GetValue(), c.expected) << c.text;
    }
    auto v = TValueInteger::StaticClass()->CreateEmpty();
    static_cast<TValueOrd*>(v.get())->SetValue(5);
    // The text is converted before anything is stored, so a failed conversion keeps the old 5.
    EXPECT_THROW(v->SetAsString(QStringLiteral("12x")), EConvertError);
    EXPECT_EQ(static_cast<TValueOrd*>(v.get())->GetValue(), 5);
}

TEST_F(ValuesTest, CardinalAboveSignedRangeSortsBelowZero)
{
    // 0x80000000 is 2147483648 unsigned but -2147483648 when read as signed, and the comparison
    // uses the signed reading.
    uint8_t hi[4] = {0, 0, 0, 0x80};
    auto a = bound<TValueCardinal>(TValueCardinal::StaticClass(), hi, 4);
    auto b = TValueOrd::CreateAsCopy(TValueCardinal::StaticClass(), 1);
    // Compare tells where the argument stands relative to the object: coHigher means that b is
    // higher than a. All comparisons in these tests follow this direction.
    EXPECT_EQ(a->Compare(b.get()), coHigher);
    EXPECT_EQ(b->Compare(a.get()), coLower);
}

TEST_F(ValuesTest, MinAndMaxValuesOfOrdinals)
{
    auto mw = TValueWord::StaticClass()->CreateMinValue();
    // The extreme values of a word are kept in four bytes, not two. The low two bytes of INT32_MIN
    // are zero, so they also read as 0, the smallest word.
    ASSERT_EQ(mw->GetSize(), 4);
    EXPECT_EQ(static_cast<TValueOrd*>(mw.get())->GetAsLongint(), INT32_MIN);
    EXPECT_EQ(mw->GetBuffer()[0], 0x00);
    EXPECT_EQ(mw->GetBuffer()[1], 0x00);
    auto xw = TValueWord::StaticClass()->CreateMaxValue();
    EXPECT_EQ(xw->GetBuffer()[0], 0xFF);
    EXPECT_EQ(xw->GetBuffer()[1], 0xFF);
    auto ms = TValueSmallint::StaticClass()->CreateMinValue();
    EXPECT_EQ(static_cast<TValueOrd*>(ms.get())->GetAsLongint(), -32768);
    // The limits of a cardinal are 0 and INT32_MAX, which keeps them in order under the signed
    // comparison.
    auto xc = TValueCardinal::StaticClass()->CreateMaxValue();
    EXPECT_EQ(static_cast<TValueOrd*>(xc.get())->GetAsLongint(), INT32_MAX);
    auto mc = TValueCardinal::StaticClass()->CreateMinValue();
    EXPECT_EQ(static_cast<TValueOrd*>(mc.get())->GetAsLongint(), 0);
}

TEST_F(ValuesTest, EnumerationWithFormatNames)
{
    auto e = value_cast<TValueEnum>(TValueEnum::StaticClass()->CreateEmpty());
    // The position of a name in the format is its ordinal, starting at 0, so grün is 1.
    e->SetFormat(QStringLiteral("rot|grün|blau"));
    e->SetValue(1);
    EXPECT_EQ(e->GetAsString(), QStringLiteral("grün"));
    e->SetValue(2);
    EXPECT_EQ(e->GetAsString(), QStringLiteral("blau"));
    // An ordinal beyond the last name is shown as its number. The opposite way is strict: a text
    // that is no name raises an error.
    e->SetValue(3);
    EXPECT_EQ(e->GetAsString(), QStringLiteral("3"));
    e->SetAsString(QStringLiteral("blau"));
    EXPECT_EQ(e->GetValue(), 2);
    EXPECT_THROW(e->SetAsString(QStringLiteral("gelb")), EConvertError);
}

TEST_F(ValuesTest, EnumerationWithTypeInfoShowsIdentifiers)
{
    TSyntheticEnumTI ti(QStringLiteral("TFarbe"), {QStringLiteral("rot"), QStringLiteral("grün"), QStringLiteral("blau")});
    auto e = value_cast<TValueEnum>(TValueEnum::StaticClass()->CreateEmpty());
    e->SetTypeInfo(ti.GetPPTI());
    e->SetValue(1);
    EXPECT_EQ(e->GetAsString(), QStringLiteral("grün"));
    e->SetAsString(QStringLiteral("blau"));
    EXPECT_EQ(e->GetValue(), 2);
    // A variant holding text is resolved by name, so rot gives 0, just as with SetAsString.
    e->SetAsVariant(QVariant(QStringLiteral("rot")));
    EXPECT_EQ(e->GetValue(), 0);
}

TEST_F(ValuesTest, BooleanTextAndFormat)
{
    auto b = TValueBoolean::CreateAsCopy(true);
    EXPECT_EQ(b->GetAsString(), QStringLiteral("1"));
    // The first name stands for false and the second for true. Without a format the text of true
    // is 1.
    b->SetFormat(QStringLiteral("Nein|Ja"));
    EXPECT_EQ(b->GetAsString(), QStringLiteral("Ja"));
    b->SetAsString(QStringLiteral("Nein"));
    EXPECT_FALSE(b->GetAsBoolean());
    // The format affects the text alone; the variant still carries a real bool.
    EXPECT_EQ(b->GetAsVariant().typeId(), QMetaType::Bool);
    b->SetAsVariant(QVariant(true));
    EXPECT_TRUE(b->GetAsBoolean());
}

TEST_F(ValuesTest, CompareValuesAndDescending)
{
    auto a = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1);
    auto b = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 2);
    // The third argument ignores case and the fourth reverses the order. With 1 and 2, the second
    // value is higher, and descending order turns that into coLower.
    EXPECT_EQ(CompareValues(a.get(), b.get(), false, false), coHigher);
    EXPECT_EQ(CompareValues(a.get(), b.get(), false, true), coLower);
    EXPECT_EQ(CompareValues(a.get(), a.get(), false, false), coEqual);
    // Pins the numeric values of the results, so reordering the enumeration shows up here.
    EXPECT_EQ(int(coLower), 0);
    EXPECT_EQ(int(coEqual), 1);
    EXPECT_EQ(int(coHigher), 2);
    EXPECT_EQ(int(coNotEqual), 3);

    auto s1 = TValueString::CreateAsCopy(QStringLiteral("abc"));
    auto s2 = TValueString::CreateAsCopy(QStringLiteral("ABC"));
    EXPECT_NE(CompareValues(s1.get(), s2.get(), false, false), coEqual);
    EXPECT_EQ(CompareValues(s1.get(), s2.get(), true, false), coEqual);
    // Comparing without case switches the flag on in both values, and it stays set after the call.
    EXPECT_TRUE(s1->fCaseIn);
    EXPECT_TRUE(s2->fCaseIn);
    EXPECT_THROW(CompareValues(s1.get(), a.get(), true, false), EAssertionFailed);
}

TEST_F(ValuesTest, CompareChecksClasses)
{
    auto o = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1);
    auto f = TValueDouble::CreateAsCopy(1.0);
    try {
        f->Compare(o.get());
        FAIL();
    } catch (const EAssertionFailed& e) {
        // The float class reports both class names on separate lines, while the ordinal class
        // below gives its short text alone. Both are compared to the letter.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Values.TValueFloat.Compare\r\nClassName: TValueDouble\r\nval.ClassName: TValueLongint"));
    }
    try {
        o->Compare(f.get());
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Values.TValueOrd.Compare"));
    }
}

TEST_F(ValuesTest, AssignCopiesBytesOrGoesThroughValue)
{
    auto src = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 5);
    int32_t field = 0;
    auto dst = bound<TValueLongint>(TValueLongint::StaticClass(), &field, 4);
    dst->Assign(src.get());
    EXPECT_EQ(field, 5);
    int8_t narrow = 0;
    auto dst2 = bound<TValueShortint>(TValueShortint::StaticClass(), &narrow, 1);
    // Source and target differ in width, so the number goes through a checked write: 5 fits into
    // one byte, 500 does not and leaves the 5 in place.
    dst2->Assign(src.get());
    EXPECT_EQ(narrow, 5);
    auto big = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 500);
    EXPECT_THROW(dst2->Assign(big.get()), ERangeError);
    EXPECT_EQ(narrow, 5);
    // Different classes pass through text.
    auto text = TValueString::CreateAsCopy(QStringLiteral("77"));
    dst->Assign(text.get());
    EXPECT_EQ(field, 77);
}

TEST_F(ValuesTest, CreateCopyOfBoundValueOwnsAndKeepsFormat)
{
    int32_t field = 1234567;
    auto v = bound<TValueLongint>(TValueLongint::StaticClass(), &field, 4);
    v->SetFormat(QStringLiteral("#,##0"));
    // The copy has a buffer of its own, so changing field to 1 later affects v but not c.
    std::unique_ptr<TValue> c = v->CreateCopy();
    EXPECT_TRUE(c->OwnsBuffer());
    EXPECT_EQ(c->GetAsString(), QStringLiteral("1.234.567"));
    field = 1;
    EXPECT_EQ(static_cast<TValueOrd*>(c.get())->GetValue(), 1234567);
    // A format made of blanks counts as no format, and the grouping disappears.
    v->SetFormat(QStringLiteral("   "));
    EXPECT_EQ(v->GetAsString(), QStringLiteral("1"));
}

// ---------------------------------------------------------------- floating point and money

TEST_F(ValuesTest, CurrencyHoldsScaledIntegerAndShowsGerman)
{
    auto c = value_cast<TValueCurrency>(TValueCurrency::StaticClass()->CreateEmpty());
    c->SetValue(1234.5L);
    int64_t raw = 0;
    // Copies the eight bytes out instead of casting the buffer pointer, which avoids alignment and
    // aliasing problems. 1234.5 times 10000 gives 12345000.
    std::memcpy(&raw, c->GetBuffer(), 8);
    EXPECT_EQ(raw, 12345000);
    EXPECT_EQ(c->GetAsString(), QStringLiteral("1.234,50"));
    c->SetValue(0.00005L); // 0.5 of the last digit: ties to even
    std::memcpy(&raw, c->GetBuffer(), 8);
    EXPECT_EQ(raw, 0);
    // 1.5 units lie halfway between 1 and 2 and go to the even 2.
    c->SetValue(0.00015L);
    std::memcpy(&raw, c->GetBuffer(), 8);
    EXPECT_EQ(raw, 2);
}

TEST_F(ValuesTest, CurrencyReadsTheExponentFormOfStoredDefaultsExactly)
{
    // Digits and a decimal exponent, without separators: the same under every locale.
    struct Case {
        const char* text;
        // The expected amount in ten-thousandths: 5125E-3 is 5.125, hence 51250. Below that
        // precision ties go to even, so 5E-5 (half a unit) gives 0 and 15E-5 (one and a half)
        // gives 2.
        int64_t raw;
    } cases[] = {{"5125E-3", 51250}, {"-25E-4", -25}, {"12E2", 12000000}, {"+7E0", 70000},
                 {"5E-5", 0},        {"15E-5", 2},    {"123456775E-2", 12345677500}};
    auto c = value_cast<TValueCurrency>(TValueCurrency::StaticClass()->CreateEmpty());
    for (const Case& k : cases) {
        c->SetAsString(QString::fromLatin1(k.text));
        EXPECT_EQ(c->GetAsCurr().Raw(), k.raw) << k.text;
    }
    // A separator together with an exponent is refused, and so is an exponent far beyond the
    // range, which raises an error instead of producing some amount.
    EXPECT_THROW(c->SetAsString(QStringLiteral("1,5E1")), EConvertError);
    EXPECT_THROW(c->SetAsString(QStringLiteral("1E9999")), EConvertError);
}

TEST_F(ValuesTest, CurrencyTextNeverLeavesTheDecimalDigits)
{
    // This is the largest amount, with 19 digits. A double carries about 16, so a detour through
    // one could not return exactly INT64_MAX.
    auto c = value_cast<TValueCurrency>(TValueCurrency::StaticClass()->CreateFromStr(QStringLiteral("922.337.203.685.477,5807")));
    EXPECT_EQ(c->GetAsCurr().Raw(), INT64_MAX);
    EXPECT_EQ(c->GetAsString(), QStringLiteral("922.337.203.685.477,58"));
    // Display rounds halves away from zero: 0,015 becomes 0,02 and -0,005 becomes -0,01. A double
    // nearest to 0.015 lies slightly below it and would show 0,01.
    c->SetAsString(QStringLiteral("0,015"));
    EXPECT_EQ(c->GetAsString(), QStringLiteral("0,02"));
    c->SetAsString(QStringLiteral("-0,005"));
    EXPECT_EQ(c->GetAsString(), QStringLiteral("-0,01"));
    EXPECT_THROW(c->SetAsString(QStringLiteral("1.2x")), EConvertError);
    // The stream form keeps every digit.
    c->SetAsString(QStringLiteral("123456789012,3456"));
    // GetAsString would show two decimals; the streamed text must bring back all four.
    auto back = readBack(QStringLiteral("TValueCurrency"), streamed(c.get()));
    EXPECT_EQ(static_cast<TValueCurrency*>(back.get())->GetAsCurr().Raw(), 1234567890123456LL);
}

// Number texts are cleaned with the separators they are converted with: the program's own formats
// once it has fixed them, whatever the user's locale says.
TEST(NumberTexts, AreCleanedWithTheProgramsFormatsNotTheSystemLocale)
{
    // This is a plain TEST, so the German fixture is not in force and the loop below chooses
    // locale and formats itself.
    const vt::NumberFormatsScope restore;
    const TFormatSettings german = vt::NumberFormatsScope::German(), english = vt::NumberFormatsScope::English();

    struct Case {
        const char* text;
        // The text CleanFloat should return: grouping separators removed, decimal separator kept.
        const char* clean;
        int64_t raw; // the amount in 1/10000
        // What an ordinal makes of the same text, with the fraction cut off.
        int32_t whole;
    };
    // In 1,234.56 the dot is grouping and is dropped, leaving 1,23456. That is 12345.6 units and
    // rounds to 12346.
    const Case germanCases[] = {{"100,00", "100,00", 1000000, 100},    {"1.234,56", "1234,56", 12345600, 1234},
                                {"1,234.56", "1,23456", 12346, 1},     {"-0,01", "-0,01", -100, 0},
                                {"", "", 0, 0},                        {"  ", "  ", 0, 0}};
    // Here the comma is grouping, so 100,00 is ten thousand and -0,01 shrinks to -001, which is
    // -1.
    const Case englishCases[] = {{"100,00", "10000", 100000000, 10000}, {"1.234,56", "1.23456", 12346, 1},
                                 {"1,234.56", "1234.56", 12345600, 1234}, {"-0,01", "-001", -10000, -1},
                                 {"", "", 0, 0},                          {"  ", "  ", 0, 0}};
    struct Setting {
        const char* name;
        QLocale system;
        const TFormatSettings* program; // null: the formats follow the system locale
        const Case* cases;
    };
    const QLocale c(QLocale::C), en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const Setting settings[] = {
        {"C / German", c, &german, germanCases},      {"en / German", en, &german, germanCases},
        {"de / German", de, &german, germanCases},    {"C / English", c, &english, englishCases},
        {"en / English", en, &english, englishCases}, {"de / English", de, &english, englishCases},
        {"de / locale", de, nullptr, germanCases},    {"en / locale", en, nullptr, englishCases},
    };
    for (const Setting& st : settings) {
        // Must come before the formats are chosen, because the last two settings take theirs from
        // this locale.
        QLocale::setDefault(st.system);
        if (st.program)
            SetFormatSettings(*st.program);
        else
            FollowLocaleFormatSettings();
        // The size of the German table serves both tables, so they must have the same number of
        // rows. Each row holds the same text in both.
        for (size_t i = 0; i < std::size(germanCases); ++i) {
            const Case& k = st.cases[i];
            const QString text = QString::fromLatin1(k.text);
            // Adds setting and text to each failure message; otherwise the 48 combinations could
            // not be told apart.
            SCOPED_TRACE(std::string(st.name) + " \"" + k.text + "\"");
            EXPECT_EQ(CleanFloat(text), QString::fromLatin1(k.clean));
            auto amount = value_cast<TValueCurrency>(TValueCurrency::StaticClass()->CreateEmpty());
            amount->SetAsString(text);
            EXPECT_EQ(amount->GetAsCurr().Raw(), k.raw);
            // Only amounts read blanks as nothing; the other numbers find no digits in them.
            auto number = value_cast<TValueDouble>(TValueDouble::StaticClass()->CreateEmpty());
            auto whole = TValueLongint::StaticClass()->CreateEmpty();
            // Applies to the row of two blanks. The empty text is not caught here and converts to
            // 0 in all three classes.
            if (!text.isEmpty() && text.trimmed().isEmpty()) {
                EXPECT_THROW(number->SetAsString(text), EConvertError);
                EXPECT_THROW(whole->SetAsString(text), EConvertError);
                continue;
            }
            number->SetAsString(text);
            // The tolerance is needed because raw is already rounded to four decimals: 1.23456 is
            // compared with 1.2346.
            EXPECT_NEAR(number->GetAsDouble(), double(k.raw) / 10000, 0.0001);
            whole->SetAsString(text);
            EXPECT_EQ(static_cast<TValueOrd*>(whole.get())->GetValue(), k.whole);
        }
    }
}

TEST_F(ValuesTest, DoubleTextAndParsing)
{
    auto d = TValueDouble::CreateAsCopy(-0.5);
    EXPECT_EQ(d->GetAsString(), QStringLiteral("-0,50"));
    d->SetAsString(QStringLiteral("1.000,5"));
    EXPECT_EQ(d->GetAsDouble(), 1000.5);
    d->SetAsString(QString());
    EXPECT_EQ(d->GetAsDouble(), 0.0);
    EXPECT_THROW(d->SetAsString(QStringLiteral("abc")), EConvertError);
    // A double does not take 6 bytes, so the size is refused at Init.
    EXPECT_THROW(TValueDouble::StaticClass()->Create()->Init(nullptr, 6), EAssertionFailed);
}

TEST_F(ValuesTest, FloatStreamRoundTrips)
{
    for (double x : {0.1, -123456.789, 1e-10, 3.4e38, 0.0}) {
        auto d = TValueDouble::CreateAsCopy(x);
        auto back = readBack(QStringLiteral("TValueDouble"), streamed(d.get()));
        // Exact equality is intended: the stream must keep every bit, far more than the two
        // decimals shown by GetAsString.
        EXPECT_EQ(static_cast<TValueDouble*>(back.get())->GetAsDouble(), x) << x;
    }
    auto e = TValueExtended::CreateAsCopy(1.0L / 3.0L);
    auto back = readBack(QStringLiteral("TValueExtended"), streamed(e.get()));
    // The tolerance is smaller than the gap between neighbouring doubles near one third, so after
    // the conversion both sides must be the same double.
    EXPECT_NEAR(double(static_cast<TValueExtended*>(back.get())->GetAsExtended()), 1.0 / 3.0, 1e-17);
}

TEST_F(ValuesTest, CompRoundsTiesToEven)
{
    auto c = value_cast<TValueComp>(TValueComp::StaticClass()->CreateEmpty());
    c->SetValue(2.5L);
    EXPECT_EQ(c->GetAsComp(), 2);
    c->SetValue(3.5L);
    EXPECT_EQ(c->GetAsComp(), 4);
    auto mn = TValueComp::StaticClass()->CreateMinValue();
    // The minimum is the negated maximum, one above the smallest 64-bit integer.
    EXPECT_EQ(static_cast<TValueComp*>(mn.get())->GetAsComp(), -INT64_MAX);
}

TEST_F(ValuesTest, FloatMinimaArePositiveNormals)
{
    auto md = TValueDouble::StaticClass()->CreateMinValue();
    // The minimum of a floating type is its smallest positive normal number, not its most negative
    // one. It is therefore no lower bound for negative values.
    EXPECT_GT(static_cast<TValueDouble*>(md.get())->GetAsDouble(), 0.0);
    EXPECT_EQ(static_cast<TValueDouble*>(md.get())->GetAsDouble(), 2.2250738585072014e-308);
    auto ms = TValueSingle::StaticClass()->CreateMinValue();
    EXPECT_EQ(ms->GetSize(), 4);
    auto xc = TValueCurrency::StaticClass()->CreateMaxValue();
    EXPECT_EQ(static_cast<TValueCurrency*>(xc.get())->GetAsCurr().Raw(), INT64_MAX);
}

TEST_F(ValuesTest, AssignDateTimeToSingleRounds)
{
    // Ten hours are 10/24 of a day, a fraction that a float cannot hold exactly beside the day
    // number. The expected result is the double rounded once to float.
    auto dt = TValueDateTime::CreateAsCopy(TDateTime::EncodeDate(2024, 3, 15).Value() + 10.0 / 24);
    float f = 0;
    auto s = bound<TValueSingle>(TValueSingle::StaticClass(), &f, 4);
    s->Assign(dt.get());
    EXPECT_EQ(f, float(dt->GetAsDouble()));
}

// ---------------------------------------------------------------- dates and times

TEST_F(ValuesTest, EmptyDateOverZeroBytes)
{
    // Four zero bytes stand for "no date": the text is empty and the variant is invalid.
    uint8_t zero[4] = {};
    auto d = bound<TValueDate>(TValueDate::StaticClass(), zero, 4);
    EXPECT_EQ(d->GetAsString(), QString());
    EXPECT_FALSE(d->GetAsVariant().isValid());
    // The fields are day, month, year, so this is 2 January of year 1. Even that early date ranks
    // above the empty one.
    TSSDate jan2{2, 1, 1};
    auto other = TValueDate::CreateAsCopy(jan2);
    EXPECT_EQ(d->Compare(other.get()), coHigher);
    d->SetAsString(QStringLiteral("24.12.2024"));
    EXPECT_EQ(zero[0], 24);
    EXPECT_EQ(zero[1], 12);
    // The year takes two bytes, low byte first: 2024 is 0x07E8, stored as E8 07.
    EXPECT_EQ(zero[2] | (zero[3] << 8), 2024);
    EXPECT_EQ(d->GetAsString(), QStringLiteral("24.12.2024"));
    d->SetAsString(QString());
    EXPECT_EQ(zero[0] | zero[1] | zero[2] | zero[3], 0);
    // Day 31 is possible in general but not in February, so the date is checked as a whole.
    EXPECT_THROW(d->SetAsString(QStringLiteral("31.02.2024")), EConvertError);
}

TEST_F(ValuesTest, DateTimeComparisons)
{
    const double day = TDateTime::EncodeDate(2024, 3, 15).Value();
    auto date = TValueDate::CreateAsCopy(TSSDate{15, 3, 2024});
    auto dt = TValueDateTime::CreateAsCopy(day + 10.0 / 24);
    // A date without time stands for midnight, so 10:00 on the same day is higher.
    EXPECT_EQ(date->Compare(dt.get()), coHigher);
    // The time fields run from the smallest unit to the hour, so this is 09:30.
    auto t = TValueTime::CreateAsCopy(TSSTime{0, 0, 30, 9});
    EXPECT_EQ(dt->Compare(t.get()), coLower);
    EXPECT_EQ(dt->Compare(date.get()), coLower);
    auto o = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1);
    EXPECT_THROW(dt->Compare(o.get()), EAssertionFailed);
    EXPECT_THROW(date->Compare(o.get()), EAssertionFailed);
}

TEST_F(ValuesTest, TimeTextAndEmptyText)
{
    // The bytes start out non-zero so that clearing them is visible.
    uint8_t raw[4] = {1, 2, 3, 4};
    auto t = bound<TValueTime>(TValueTime::StaticClass(), raw, 4);
    t->SetAsString(QString());
    EXPECT_EQ(raw[0] | raw[1] | raw[2] | raw[3], 0);
    // Four zero bytes are midnight and are shown as such, unlike a zero date, which shows nothing.
    EXPECT_EQ(t->GetAsString(), QStringLiteral("00:00:00"));
    t->SetAsString(QStringLiteral("13:45:10"));
    EXPECT_EQ(raw[3], 13);
    EXPECT_EQ(raw[2], 45);
    EXPECT_EQ(raw[1], 10);
    EXPECT_EQ(t->GetAsString(), QStringLiteral("13:45:10"));
}

TEST_F(ValuesTest, DateTimeTextFormatsAndStream)
{
    auto dt = TValueDateTime::CreateAsCopy(TDateTime::EncodeDate(2024, 12, 24).Value() + 0.5);
    EXPECT_EQ(dt->GetAsString(), QStringLiteral("24.12.2024 12:00:00"));
    auto back = readBack(QStringLiteral("TValueDateTime"), streamed(dt.get()));
    EXPECT_EQ(back->GetAsString(), dt->GetAsString());
    dt->SetAsString(QString());
    // An empty text stores the marker NullDateTime rather than a real moment, and the marker is
    // shown as empty text again.
    EXPECT_EQ(dt->GetAsDouble(), NullDateTime);
    EXPECT_EQ(dt->GetAsString(), QString());
    auto mx = TValueDate::StaticClass()->CreateMaxValue();
    EXPECT_EQ(mx->GetAsString(), QStringLiteral("31.12.9999"));
}

TEST_F(ValuesTest, DateFormats)
{
    auto d = TValueDate::CreateAsCopy(TSSDate{24, 12, 2024});
    d->SetFormat(QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(d->GetAsString(), QStringLiteral("24.12.2024"));
    // Four letters ask for the full name of weekday or month, and a single d for the day without a
    // leading zero. The names come out in German.
    d->SetFormat(QStringLiteral("dddd, d. mmmm yyyy"));
    EXPECT_EQ(d->GetAsString(), QStringLiteral("Dienstag, 24. Dezember 2024"));
    auto empty = TValueDate::CreateAsCopy(TSSDate{0, 0, 0});
    empty->SetFormat(QStringLiteral("dddd"));
    // The check for an empty date comes before the format, so no weekday is made up for it.
    EXPECT_EQ(empty->GetAsString(), QString());
}

// ---------------------------------------------------------------- texts

TEST_F(ValuesTest, FixedCharFields)
{
    char field[10];
    // Filled with x so that bytes left unwritten would show in the comparison.
    std::memset(field, 'x', 10);
    auto c = bound<TValueChar>(TValueChar::StaticClass(), field, 10);
    c->SetAsString(QStringLiteral("Müller"));
    // Each character takes one byte, ü being 0xFC. The six letters are followed by four blanks,
    // which GetAsString strips again.
    EXPECT_EQ(QByteArray(field, 10), QByteArray("M\xFCller    "));
    EXPECT_EQ(c->GetAsString(), QStringLiteral("Müller"));
    // Twelve letters go into ten bytes: the rest is cut off without an error.
    c->SetAsString(QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(QByteArray(field, 10), QByteArray("ABCDEFGHIJ"));

    char nul[6] = {'A', 'B', 0, 'C', 0, 0};
    auto n = bound<TValueCharNull>(TValueCharNull::StaticClass(), nul, 6);
    // Trailing zeros are padding and are dropped, but the zero between B and C belongs to the
    // text, hence the length of 4.
    EXPECT_EQ(n->GetAsString(), QString::fromUtf16(u"AB\0C", 4));
    n->SetAsString(QStringLiteral("xyz"));
    EXPECT_EQ(QByteArray(nul, 6), QByteArray("xyz\0\0\0", 6));

    char16_t wide[4] = {1, 1, 1, 1};
    // The size is given in bytes, so 8 stands for four UTF-16 units.
    auto u = bound<TValueCharUnicode>(TValueCharUnicode::StaticClass(), wide, 8);
    u->SetAsString(QStringLiteral("AB"));
    EXPECT_EQ(wide[0], u'A');
    EXPECT_EQ(wide[1], u'B');
    EXPECT_EQ(wide[2], u' ');
    EXPECT_EQ(wide[3], u' ');
    EXPECT_EQ(u->GetAsString(), QStringLiteral("AB"));

    auto s = TValueChar::StaticClass()->CreateFromStr(QStringLiteral("ABCD"));
    // A value created from text, without a field beneath it, stores two bytes per character: 4
    // times 2.
    EXPECT_EQ(s->GetSize(), 8);
    EXPECT_TRUE(static_cast<TValueChar*>(s.get())->FIsUnicode);
    EXPECT_EQ(s->GetAsString(), QStringLiteral("ABCD"));
}

TEST_F(ValuesTest, CharFieldLongerThan255RaisesRange)
{
    QByteArray big(300, 'a');
    auto c = bound<TValueChar>(TValueChar::StaticClass(), big.data(), 300);
    // Binding 300 bytes is accepted; the limit of 255 is checked when the text is read.
    EXPECT_THROW(c->GetAsString(), ERangeError);
}

TEST_F(ValuesTest, BlankStringReplacesFromFirstZero)
{
    char field[6] = {'A', 'B', 0, 'x', 0, 'y'};
    auto c = bound<TValueChar>(TValueChar::StaticClass(), field, 6);
    // Everything from the first zero to the end becomes blank, including the x and y behind it.
    c->BlankString();
    EXPECT_EQ(QByteArray(field, 6), QByteArray("AB    "));
}

TEST_F(ValuesTest, TextComparisonsCollateAndIgnoreTrailingBlanks)
{
    auto a = TValueString::CreateAsCopy(QStringLiteral("abc"));
    auto b = TValueString::CreateAsCopy(QStringLiteral("abc   "));
    EXPECT_EQ(a->Compare(b.get()), coEqual);
    auto c = TValueString::CreateAsCopy(QStringLiteral("abd"));
    EXPECT_EQ(a->Compare(c.get()), coHigher);
    EXPECT_EQ(c->Compare(a.get()), coLower);
    auto o = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1);
    try {
        a->Compare(o.get());
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Values.TValueString.Compare\r\nClassName: TValueString")));
    }
}

TEST_F(ValuesTest, WildcardPatterns)
{
    struct Case { const char* pattern; const char* text; TCompare expected; };
    // A pattern starting with a star has no place in the sort order, so a miss gives coNotEqual. A
    // pattern with a fixed start does: D is above C in AXD, and MAIER sorts below MEI.
    const Case cases[] = {
        {"MEI*", "MEIER", coEqual},   {"*EIE*", "MEIER", coEqual}, {"*EIE*", "MAIER", coNotEqual},
        {"A?C", "ABC", coEqual},      {"A?C", "AXD", coHigher},    {"MEI*", "MAIER", coLower},
        {"**", "irgendwas", coEqual},
    };
    for (const Case& c : cases) {
        auto p = TValueStringWildCard::CreateAsCopy(QString::fromUtf8(c.pattern));
        ASSERT_TRUE(p->fWildcard);
        auto t = TValueString::CreateAsCopy(QString::fromUtf8(c.text));
        EXPECT_EQ(p->Compare(t.get()), c.expected) << c.pattern << " " << c.text;
    }
    auto p1 = TValueStringWildCard::CreateAsCopy(QStringLiteral("A*"));
    auto p2 = TValueStringWildCard::CreateAsCopy(QStringLiteral("B*"));
    try {
        // Two patterns cannot be ordered against each other; one side must be plain text.
        p1->Compare(p2.get());
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Values.TValueStringWildcard.Compare2"));
    }
    // The text side compares against the expanded pattern.
    auto t = TValueString::CreateAsCopy(QStringLiteral("MEIER"));
    auto p = TValueStringWildCard::CreateAsCopy(QStringLiteral("MEI*"));
    // Three ways to lose the star: cutting the pattern at it, filling it from a given text (here
    // XYZ), or dropping it from the end.
    EXPECT_EQ(p->GetAsStringWithoutWildCards(), QStringLiteral("MEI"));
    EXPECT_EQ(p->SubstWildCards(QStringLiteral("MEIXYZ")), QStringLiteral("MEIXYZ"));
    EXPECT_EQ(p->DropLastAsterik(), QStringLiteral("MEI"));
    auto back = readBack(QStringLiteral("TValueStringWildCard"), streamed(p.get()));
    EXPECT_TRUE(static_cast<TValueStringWildCard*>(back.get())->fWildcard);
    EXPECT_EQ(back->GetAsString(), QStringLiteral("MEI*"));
    // Nine bytes: 4 for the length, 4 for MEI* and one more that a plain string does not write.
    EXPECT_EQ(streamed(p.get()), QByteArray("\x04\0\0\0MEI*\x01", 9));
}

TEST_F(ValuesTest, StringAssignFromWildcardDropsPattern)
{
    auto s = TValueString::CreateAsCopy(QString());
    auto p = TValueStringWildCard::CreateAsCopy(QStringLiteral("AB?C*"));
    s->Assign(p.get());
    // The cut is made at the first wildcard, so the C behind the question mark is lost as well.
    EXPECT_EQ(s->GetAsString(), QStringLiteral("AB"));
}

TEST_F(ValuesTest, ShortStringLayout)
{
    auto s = TValueShortString::StaticClass()->CreateFromStr(QStringLiteral("Grüße"));
    // One length byte followed by room for 255 characters.
    ASSERT_EQ(s->GetSize(), 256);
    EXPECT_EQ(s->GetBuffer()[0], 5);
    // Index 0 holds the length, so ü, the third letter, is at index 3.
    EXPECT_EQ(s->GetBuffer()[3], 0xFC);
    EXPECT_EQ(s->GetAsString(), QStringLiteral("Grüße"));
    // A length byte cannot count beyond 255, so the remaining 45 characters are dropped.
    s->SetAsString(QString(300, u'x'));
    EXPECT_EQ(s->GetBuffer()[0], 255);
}

TEST_F(ValuesTest, NotesGrowWithinCapacity)
{
    QByteArray record(20, 'z');
    // The note currently uses 5 bytes of a field that has room for 20. Its size may change within
    // that room.
    auto n = value_cast<TValueNote>(TValueNote::StaticClass()->CreateMaxSize(record.data(), 5, 20));
    n->SetAsString(QString(30, u'q'));
    EXPECT_EQ(n->GetSize(), 20);
    EXPECT_EQ(n->GetAsString(), QString(20, u'q'));
    n->SetAsString(QStringLiteral("abc"));
    EXPECT_EQ(n->GetSize(), 3);
    // Shrinking the note to 3 bytes blanks the other 17, so nothing of the longer text remains in
    // the record.
    EXPECT_EQ(record, QByteArray("abc") + QByteArray(17, ' '));
    // A current size of 21 would exceed the capacity of 20.
    EXPECT_THROW(TValueNote::StaticClass()->CreateMaxSize(record.data(), 21, 20), EAssertionFailed);

    char ab[4] = {'A', 'B', ' ', ' '};
    auto t = bound<TValueNote>(TValueNote::StaticClass(), ab, 4);
    // A note drops trailing blanks from its bytes, while the LVar value over the same memory keeps
    // them.
    EXPECT_EQ(t->GetAsBytes(), QByteArray("AB"));
    auto lv = bound<TValueLVar>(TValueLVar::StaticClass(), ab, 4);
    EXPECT_EQ(lv->GetAsBytes(), QByteArray("AB  "));
    char blank[3] = {' ', ' ', ' '};
    auto nb = bound<TValueNote>(TValueNote::StaticClass(), blank, 3);
    EXPECT_TRUE(nb->GetAsBytes().isEmpty());
}

TEST_F(ValuesTest, BlobAssignAndMaxValue)
{
    auto src = TValueBLOB::CreateFromBytes(TValueBLOB::StaticClass(), QByteArray("\x01\x02\x03", 3));
    auto dst = TValueBLOB::StaticClass()->CreateFromStr(QString());
    // The target starts empty and takes on the three bytes of the source.
    dst->Assign(src.get());
    EXPECT_EQ(static_cast<TValueBLOB*>(dst.get())->GetAsBytes(), QByteArray("\x01\x02\x03", 3));
    auto str = TValueString::CreateAsCopy(QStringLiteral("x"));
    try {
        // A BLOB does not go through text as other values do; a string as source is refused.
        dst->Assign(str.get());
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Values.TValueBLOB.Assign"));
    }
    auto mx = TValueNote::StaticClass()->CreateMaxValue();
    EXPECT_EQ(mx->GetSize(), 255);
    EXPECT_EQ(mx->GetBuffer()[0], 0xFF);
}

TEST_F(ValuesTest, StreamFormIsLengthPrefixedAnsiText)
{
    auto v = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), -12);
    // The number is written as its decimal text, three characters for -12, not as four binary
    // bytes.
    EXPECT_EQ(streamed(v.get()), QByteArray("\x03\0\0\0-12", 7));
    auto s = TValueString::CreateAsCopy(QStringLiteral("Ä"));
    EXPECT_EQ(streamed(s.get()), QByteArray("\x01\0\0\0\xC4", 5));
    auto back = readBack(QStringLiteral("TValueString"), streamed(s.get()));
    EXPECT_EQ(back->GetAsString(), QStringLiteral("Ä"));
    // A damaged stream gives a read error, never undefined bytes.
    QByteArray damaged("\x10\0\0\0ab", 6);
    // The prefix promises 16 bytes, but just 2 follow.
    QBuffer buf(&damaged);
    buf.open(QIODevice::ReadOnly);
    EXPECT_THROW(back->ReadData(buf), EReadError);
}

TEST_F(ValuesTest, RegisteredClassesAreTheStreamableOnes)
{
    for (const char* name : {"TValue", "TValueOrd", "TValueLongint", "TValueCurrency", "TValueStringWildCard",
                             "TValueChar", "TValueDate", "TValueTime", "TValueComp"})
        EXPECT_NE(GetClass(QString::fromLatin1(name)), nullptr) << name;
    // GetClass does not find these names, so a value of such a class cannot be recreated by name
    // as readBack does.
    for (const char* name : {"TValueWideString", "TValueCharNull", "TValueBLOB", "TValueNote"})
        EXPECT_EQ(GetClass(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(ValuesTest, FriendlyNames)
{
    EXPECT_EQ(TValueBoolean::StaticClass()->GetFriendlyTypeName(), QStringLiteral("Ja/Nein"));
    EXPECT_EQ(TValueEnum::StaticClass()->GetFriendlyTypeName(), QStringLiteral("Aufzählung"));
    EXPECT_EQ(TValueDateTime::StaticClass()->GetFriendlyTypeName(), QStringLiteral("Datum + Zeit"));
    EXPECT_EQ(TValueCurrency::StaticClass()->GetFriendlyTypeName(), QStringLiteral("Zahl"));
    EXPECT_EQ(TValueChar::StaticClass()->GetFriendlyTypeName(), QStringLiteral("Text"));
    EXPECT_EQ(TValueLVar::StaticClass()->GetFriendlyTypeName(), QStringLiteral("LVAR"));
    EXPECT_EQ(TValueWord::StaticClass()->GetFriendlyTypeName(), QStringLiteral("Ganzzahl"));
}

TEST_F(ValuesTest, ValueListChecksItemClass)
{
    // The class given is the required base: a TValueLongint is accepted because it descends from
    // TValueOrd.
    TValueList list(TValueOrd::StaticClass());
    list.Add(TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1).release());
    auto s = TValueString::CreateAsCopy(QStringLiteral("x"));
    // Passed with get() because the list refuses it, so s must keep ownership. After release()
    // nobody would delete the value.
    EXPECT_THROW(list.Add(s.get()), EAssertionFailed);
    EXPECT_EQ(list.Count(), 1);
    // Pop removes the item and hands it back to the caller, who must now delete it.
    std::unique_ptr<TValue> popped(list.Pop());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Get(0), EListError);
}

// ---------------------------------------------------------------- display formats

TEST_F(ValuesTest, EnumFormatStrings)
{
    TFormatEnum f;
    // A bar at the end adds no further name, while one at the start gives an empty name at index
    // 0.
    f.SetFormatString(QStringLiteral("Nein|Ja|"));
    EXPECT_EQ(f.Count(), 2);
    f.SetFormatString(QStringLiteral("|Ja"));
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.GetEnumNames(0), QString());
    EXPECT_EQ(f.GetFormatString(), QStringLiteral("|Ja"));
    // Names are looked up with exact case, and -1 means not found.
    EXPECT_EQ(f.GetEnumIndexByName(QStringLiteral("ja")), -1);
    EXPECT_EQ(f.GetEnumIndexByName(QStringLiteral("Ja")), 1);
}

TEST_F(ValuesTest, NumberPatterns)
{
    struct Case { const char* pattern; double value; const char* expected; };
    // The sections apply to positive, negative and zero values. A # shows a digit only where
    // needed, so 0.5 becomes ",50" and 0 an empty text, while a 0 always fills its place. Halves
    // round away from zero: 2.5 gives 3.
    const Case cases[] = {
        {"#,##0", 1234567, "1.234.567"},     {"0.00", 3.14159, "3,14"},       {"#.00#", 0.5, ",50"},
        {"0.00;(0.00);null", -2.5, "(2,50)"}, {"0.00;(0.00);null", 0, "null"}, {"#,##0.00", -1234.5, "-1.234,50"},
        {"0", 2.5, "3"},                      {"0.0#", 1.0, "1,0"},            {"0.00E+00", 12345, "1,23E+04"},
        {"'EUR' 0.00", 2, "EUR 2,00"},        {"00000", 42, "00042"},          {"#", 0, ""},
        {"0.00", -0.001, "0,00"},
        // Rounded to zero: the zero section, else the first one without sign, whichever section
        // a negative number would take.
        {"0.00;(0.00);null", -0.001, "null"}, {"0.00;(0.00)", -0.001, "0,00"}, {"0.00;;null", 0.001, "null"},
        {"0.00;(0.00);null", 0.004, "null"},  {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), Extended(c.value)), QString::fromUtf8(c.expected)) << c.pattern;
    // The amount is formatted without passing through a floating type of lower precision, so all
    // 19 digits appear.
    EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.0000"), Currency::FromRaw(INT64_MAX)),
              QStringLiteral("922.337.203.685.477,5807"));
}

TEST_F(ValuesTest, EditMaskFormat)
{
    auto s = TValueString::CreateAsCopy(QStringLiteral("ab12"));
    // The > sign turns letters to upper case, L takes a letter and 0 a digit. The hyphen is
    // inserted for display and is not part of the stored text.
    s->SetFormat(QStringLiteral(">LL-00;0;_"));
    EXPECT_EQ(s->GetAsString(), QStringLiteral("AB-12"));
    s->SetFormat(QStringLiteral("  "));
    // With a blank mask the stored text reappears in lower case, so the mask never changed the
    // value itself.
    EXPECT_EQ(s->GetAsString(), QStringLiteral("ab12"));
}

} // namespace
