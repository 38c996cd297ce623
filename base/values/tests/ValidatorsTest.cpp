// Validators: admissibility, German explanations, stream forms and the validation exception.

#include "base/values/Validators.h"
#include "base/values/tests/ValuesTestSupport.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

class ValidatorsTest : public vt::GermanLocale { };

// The result owns its value. Tests pass get() where a validator merely looks at the value and
// release() where the value is handed over for good.
std::unique_ptr<TValue> longint(int32_t n) { return TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), n); }

TEST_F(ValidatorsTest, MonthRange)
{
    TValidatorList list;
    auto* r = new TRangeValidator;
    r->AddFromTo(longint(1).release(), longint(12).release());
    // The list takes the validator over, which is why nothing here deletes r.
    list.AddValidator(r);
    for (int n : {1, 6, 12})
        EXPECT_TRUE(list.Validate(longint(n).get())) << n;
    for (int n : {0, 13})
        EXPECT_FALSE(list.Validate(longint(n).get())) << n;
    // The explanation starts with a blank and has no subject or full stop, so a caller can put the
    // quoted field name in front and the stop behind.
    EXPECT_EQ(list.Explanation(), QStringLiteral(" muss in '1' bis '12' sein"));
    EXPECT_EQ(QStringLiteral("'Monat'") + list.Explanation() + u'.', QStringLiteral("'Monat' muss in '1' bis '12' sein."));
}

TEST_F(ValidatorsTest, Characters)
{
    // A zero unit between two characters marks a range, here '0' to '9'. The explicit length 3 is
    // needed because the zero would otherwise end the string. The escape takes three octal digits,
    // so the final 9 is a character of its own.
    TCharValidator digits(QString::fromUtf16(u"0\0009", 3));
    auto ok = TValueString::CreateAsCopy(QStringLiteral("2024"));
    auto bad = TValueString::CreateAsCopy(QStringLiteral("20a4"));
    auto empty = TValueString::CreateAsCopy(QString());
    EXPECT_TRUE(digits.Validate(ok.get()));
    EXPECT_FALSE(digits.Validate(bad.get()));
    // An empty text holds no character outside the set and therefore passes.
    EXPECT_TRUE(digits.Validate(empty.get()));
    TValidatorList list;
    list.AddValidator(new TCharValidator(digits.fChars));
    EXPECT_EQ(list.Explanation(), QStringLiteral(" muss aus den Zeichen '0' - '9' bestehend sein"));
    // Five units give one range and two single characters: a to z, then X, then _.
    TCharValidator mixed(QString::fromUtf16(u"a\0zX_", 5));
    EXPECT_EQ(mixed.Explanation(), QStringLiteral(" aus den Zeichen 'a' - 'z', 'X', '_' bestehend"));
    // All 256 characters are admitted digits, so the exception can come from the length alone.
    auto tooLong = TValueString::CreateAsCopy(QString(256, u'1'));
    EXPECT_THROW(digits.Validate(tooLong.get()), EIntOverflow);
}

TEST_F(ValidatorsTest, Values)
{
    auto* v = new TValueValidator;
    for (const char* c : {"A", "B", "C"})
        v->AddValue(TValueString::CreateAsCopy(QString::fromLatin1(c)).release());
    TValidatorList list;
    list.AddValidator(v);
    EXPECT_EQ(list.Explanation(), QStringLiteral(" muss 'A', 'B' oder 'C' sein"));
    EXPECT_TRUE(list.Validate(TValueString::CreateAsCopy(QStringLiteral("B")).get()));
    EXPECT_FALSE(list.Validate(TValueString::CreateAsCopy(QStringLiteral("D")).get()));
    TValueValidator none;
    // The empty cases differ: a value or range validator without entries admits nothing, whereas a
    // list without validators admits everything.
    EXPECT_FALSE(none.Validate(longint(1).get()));
    TValidatorList emptyList;
    EXPECT_TRUE(emptyList.Validate(longint(1).get()));
    EXPECT_EQ(emptyList.Explanation(), QStringLiteral(" muss"));
    TRangeValidator noRanges;
    EXPECT_FALSE(noRanges.Validate(longint(1).get()));
}

TEST_F(ValidatorsTest, SeveralValidatorsAndRanges)
{
    TValidatorList list;
    auto* r = new TRangeValidator;
    r->AddFromTo(longint(1).release(), longint(5).release());
    r->AddFromTo(longint(10).release(), longint(20).release());
    list.AddValidator(r);
    list.AddValidator(new TCharValidator(QStringLiteral("123456789")));
    // Ranges within one validator are joined by "oder", since one match is enough. Validators in
    // the list are joined by "und", since all must agree.
    EXPECT_EQ(list.Explanation(),
              QStringLiteral(" muss in '1' bis '5' oder in '10' bis '20' und aus den Zeichen '1', '2', '3', '4', "
                             "'5', '6', '7', '8', '9' bestehend sein"));
    // 12 lies in 10 to 20 and its digits 1 and 2 are both listed. 7 is a listed character but
    // falls between the two ranges.
    EXPECT_TRUE(list.Validate(longint(12).get()));
    EXPECT_FALSE(list.Validate(longint(10).get())); // the 0 is no admitted character
    EXPECT_FALSE(list.Validate(longint(7).get()));
}

TEST_F(ValidatorsTest, WildcardBoundThatDoesNotMatchExcludes)
{
    TRangeValidator r;
    r.AddFromTo(TValueStringWildCard::CreateAsCopy(QStringLiteral("*X*")).release(),
                TValueString::CreateAsCopy(QStringLiteral("ZZZ")).release());
    // ABC contains no X, so the lower bound has no order relative to it, and the value is refused
    // although it sorts before ZZZ.
    EXPECT_FALSE(r.Validate(TValueString::CreateAsCopy(QStringLiteral("ABC")).get()));
}

TEST_F(ValidatorsTest, StreamRoundTrip)
{
    TValidatorList list;
    auto* r = new TRangeValidator;
    r->AddFromTo(longint(1).release(), longint(12).release());
    list.AddValidator(r);
    list.AddValidator(new TCharValidator(QString::fromUtf16(u"0\0009", 3)));
    auto* v = new TValueValidator;
    v->AddValue(TValueString::CreateAsCopy(QStringLiteral("Ä")).release());
    // Raw units are ten-thousandths, so 15000 is the amount 1.5.
    v->AddValue(TValueCurrency::CreateAsCopy(Currency::FromRaw(15000)).release());
    list.AddValidator(v);

    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    // The 23 bytes checked below are 4 for the count 3, 4 for the name length 15 and the 15
    // letters.
    list.WriteData(out);
    // Count, then the class name as a length-prefixed text.
    EXPECT_EQ(data.left(23), QByteArray("\x03\0\0\0\x0f\0\0\0TRangeValidator", 23));

    TValidatorList back;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    back.ReadData(in);
    // ASSERT ends the test here if the count is wrong, before Get is called with an index that may
    // not exist.
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Get(0)->ClassName(), QStringLiteral("TRangeValidator"));
    EXPECT_EQ(back.Get(1)->ClassName(), QStringLiteral("TCharValidator"));
    // Equal explanations show that bounds, characters and values all came back, without looking
    // into each class.
    EXPECT_EQ(back.Explanation(), list.Explanation());
}

TEST_F(ValidatorsTest, DamagedOrUnknownStreams)
{
    QByteArray unknown("\x01\0\0\0\x05\0\0\0TNix!", 13);
    QBuffer in(&unknown);
    in.open(QIODevice::ReadOnly);
    TValidatorList list;
    EXPECT_THROW(list.ReadData(in), EClassNotFound);
    // Announces two validators, but the first one's text claims 5 characters and the data ends
    // after 2. The 28 bytes are 4 + 4 + 14 + 4 + 2.
    QByteArray cut("\x02\0\0\0\x0e\0\0\0TCharValidator\x05\0\0\0ab", 28);
    QBuffer in2(&cut);
    in2.open(QIODevice::ReadOnly);
    TValidatorList list2;
    EXPECT_THROW(list2.ReadData(in2), EReadError);
    EXPECT_EQ(list2.Count(), 1); // what was read so far stays
}

TEST_F(ValidatorsTest, ExceptionTakesControlsHelpContext)
{
    QObject edit;
    edit.setProperty("HelpContext", 42);
    // With 0 as the help context, the number is taken from the control's dynamic property. Further
    // down no control is given and the passed 7 stays.
    EValidationViolation e = EValidationViolation::CreateForControl(QStringLiteral("falsch"), 0, &edit);
    EXPECT_EQ(e.HelpContext, 42);
    EXPECT_EQ(e.fControl.data(), &edit);
    EXPECT_FALSE(e.fWriteToLog);
    try {
        EValidationViolation::CreateAndRaise(QStringLiteral("Text"), 7, nullptr);
    } catch (const EValidationViolation& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Text"));
        EXPECT_EQ(ex.HelpContext, 7);
    }
}

} // namespace
