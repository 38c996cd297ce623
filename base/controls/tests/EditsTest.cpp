/*
 * Drives the edit controls and the calendar pop-up with typed keys, clipboard text and focus
 * changes, then compares text, value, caret and beep count. Controls are created on the fixture's
 * host widget and take keys after Focus; typed dates, times and amounts are mostly read after
 * ExitMessage, because leaving the field completes and validates them. Refused input is measured
 * as a difference of CCtrlsBeepCount, as the counter keeps running between tests. Expected texts
 * are German: comma for decimals, point for thousands, day before month. Completed dates depend on
 * a current day of 20 May 2024.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/forms/CalPop.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/values/Validators.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

using ctltest::ControlsFixture;

namespace {

TDateTime D(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }

// Leaves the field the way the form does and answers the validation message, if any.
QString ExitMessage(TCustomEditEx* e)
{
    // DoExit refuses the field by throwing EValidationViolation, so an empty answer means the
    // field accepted its content. Exceptions of another type pass through and fail the test.
    try {
        e->DoExit();
    } catch (const EValidationViolation& v) {
        return v.Message();
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- over edit

class OverEditTest : public ControlsFixture { };

TEST_F(OverEditTest, IntegerAccessAndLeftTrimFilter)
{
    auto* e = new TOverEdit(host.get());
    EXPECT_EQ(e->GetAsLongint(), 0);
    // Text that is no whole number reads as 0; "12,5" is not cut to 12.
    e->setText(QStringLiteral("12,5"));
    EXPECT_EQ(e->GetAsLongint(), 0);
    e->SetAsLongint(-42);
    EXPECT_EQ(e->text(), QStringLiteral("-42"));
    EXPECT_EQ(e->GetAsLongint(), -42);

    // On an empty field a leading blank is refused with one beep, while the blank inside "a b" is
    // kept.
    e->setText(QString());
    Focus(e);
    const int beeps = CCtrlsBeepCount();
    Type(e, QStringLiteral(" "));
    EXPECT_EQ(e->text(), QString());
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);
    Type(e, QStringLiteral("a b"));
    EXPECT_EQ(e->text(), QStringLiteral("a b"));

    // The numeric filter looks at new keys and leaves existing text alone: "a b" stays, x is
    // refused, 7 is appended. The count is now two above the start, one beep for the blank and one
    // for the x.
    e->SetEditOptions(EditOpt(eoNumOnly));
    Type(e, QStringLiteral("x7"));
    EXPECT_EQ(e->text(), QStringLiteral("a b7"));
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 2);
}

TEST_F(OverEditTest, TextChangedSinceEnterIsReportedOnce)
{
    auto* e = new TOverEdit(host.get());
    e->setText(QStringLiteral("alt"));
    // DoEnter sets the state that later changes are compared with. Reading GetTextChanged also
    // resets it, so a caller that needs the answer twice has to keep it.
    e->DoEnter();
    EXPECT_FALSE(e->GetTextChanged());
    e->setText(QStringLiteral("neu"));
    EXPECT_TRUE(e->GetTextChanged());
    EXPECT_FALSE(e->GetTextChanged());
}

TEST_F(OverEditTest, InsertKeySwitchesOverwriteOfEveryOverEdit)
{
    auto* a = new TOverEdit(host.get());
    auto* b = new TOverEdit(host.get());
    // The overwrite mode is shared by the over edits and may be left over from another test, so
    // the starting value is read instead of assumed. The key goes to a, and b must show the
    // change.
    const bool before = b->GetOverwrite();
    Focus(a);
    Key(a, Qt::Key_Insert);
    EXPECT_EQ(b->GetOverwrite(), !before);
    a->setText(QStringLiteral("abc"));
    a->SetSelStart(1);
    // The first Insert press may have turned overwrite on or off, depending on the state found, so
    // it is forced on here. X then replaces the b at position 1 of "abc" and the caret moves to 2.
    if (!a->GetOverwrite())
        Key(a, Qt::Key_Insert);
    Type(a, QStringLiteral("X"));
    EXPECT_EQ(a->text(), QStringLiteral("aXc"));
    // Back in insert mode, Y goes in at caret position 2 and pushes the c along: "aXc" becomes
    // "aXYc". The test thereby ends with overwrite off.
    Key(a, Qt::Key_Insert);
    Type(a, QStringLiteral("Y"));
    EXPECT_EQ(a->text(), QStringLiteral("aXYc"));
}

// In typeover the character under the caret is drawn inverted; in insert mode only the thin
// caret line marks the position.
TEST_F(OverEditTest, TypeoverDrawsABlockCaretOverTheCharacter)
{
    auto* e = new TOverEdit(host.get());
    e->setText(QStringLiteral("WWWW"));
    e->resize(120, e->sizeHint().height());
    Focus(e);
    // Switches the mode only if it differs, puts the caret on the first W and returns a picture of
    // the edit. Both pictures need the same caret position, otherwise the pixel count would
    // include the caret's move.
    auto draw = [&](bool overwrite) {
        if (e->GetOverwrite() != overwrite)
            Key(e, Qt::Key_Insert);
        e->SetSelStart(0);
        e->UpdateCaret();
        return e->grab().toImage();
    };
    const QImage insert = draw(false);
    const QImage over = draw(true);
    // The loop below reads both pictures with the dimensions of the first, so a difference in size
    // has to end the test here.
    ASSERT_EQ(insert.size(), over.size());
    int differing = 0;
    for (int y = 0; y < insert.height(); ++y)
        for (int x = 0; x < insert.width(); ++x)
            differing += insert.pixel(x, y) != over.pixel(x, y) ? 1 : 0;
    // More than a caret line can account for: the block covers the character cell.
    EXPECT_GT(differing, 2 * e->height());
    // Must come while the edit is still in overwrite mode from the second draw; the block is then
    // as wide as the W beneath it.
    EXPECT_EQ(e->CaretWidth(), e->GetTextWidth(QStringLiteral("W")));
    // Puts the shared mode back to insert for the tests that follow.
    draw(false);
}

TEST_F(OverEditTest, PasteDropsControlCharactersAndRestoresClipboard)
{
    auto* plain = new TOverEdit(host.get());
    auto* multi = new TCustomOverEdit(host.get());
    QClipboard* cb = QGuiApplication::clipboard();
    // The tab is dropped from the pasted text, but the clipboard must still hold it afterwards, so
    // the filtered text may not stay there.
    cb->setText(QStringLiteral("a\tb"));
    plain->setText(QString());
    plain->WmPaste();
    EXPECT_EQ(plain->text(), QStringLiteral("ab"));
    EXPECT_EQ(cb->text(), QStringLiteral("a\tb"));

    // With a line break in the clipboard only the first line is taken; the two lines are not
    // joined to "erstezweite".
    cb->setText(QStringLiteral("erste\nzweite"));
    multi->setText(QString());
    multi->WmPaste();
    EXPECT_EQ(multi->text(), QStringLiteral("erste"));
    EXPECT_EQ(cb->text(), QStringLiteral("erste\nzweite"));
}

TEST_F(OverEditTest, LabelPlacementAndSecondAssociation)
{
    auto* e = new TOverEdit(host.get());
    e->setObjectName(QStringLiteral("edName"));
    e->setGeometry(100, 50, 120, 22);
    auto* l = new TLabelEx(host.get());
    l->setObjectName(QStringLiteral("lbName"));
    l->setText(QStringLiteral("Name"));
    e->SetLabelEx(l);
    // QRect::right() is x + width - 1, hence the + 1. With a gap of 6 and the edit at x = 100, the
    // label's right() has to be 93. Vertically it is centred on the edit's 22 pixels.
    EXPECT_EQ(l->geometry().right() + 1 + 6, 100);
    EXPECT_EQ(l->y(), 50 + (22 - l->height()) / 2);

    auto* other = new TOverEdit(host.get());
    other->setObjectName(QStringLiteral("edOther"));
    // SetLabelEx has already tied the label to edName, so tying it to a second edit must throw.
    // The message names both controls by object name, which is why the names are set above.
    try {
        l->SetAssociateControl(other);
        FAIL() << "second association accepted";
    } catch (const EInvalidOperation& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("'lbName' ist bereits mit 'edName' assoziert"));
    }
    // Moving a left label moves its edit; a right label leaves it alone.
    l->Move(10, 10);
    EXPECT_EQ(e->x(), 10 + l->width() + 6);
    l->SetAlign(taRight);
    // The position is read after SetAlign, so that the comparison covers the move of the label
    // alone.
    const QPoint before = e->pos();
    l->Move(300, 200);
    EXPECT_EQ(e->pos(), before);
    l->SetAssociateControl(nullptr);
    EXPECT_EQ(l->GetAssociateControl(), nullptr);
}

// ---------------------------------------------------------------- numeric edit

class NumericEditTest : public ControlsFixture { };

TEST_F(NumericEditTest, NewEditAndZeroDisplay)
{
    auto* e = new TNumericEdit(host.get());
    EXPECT_EQ(e->text(), QStringLiteral("0,00"));
    // Without decimals a zero is shown as empty text although the value still reads as 0.
    // SetShowZero(true) brings the "0" back, and a negative number of decimals is an assertion
    // failure.
    e->SetDecimalLen(0);
    EXPECT_EQ(e->GetDecimalLen(), 0);
    EXPECT_EQ(e->text(), QString());
    EXPECT_EQ(e->GetAsCurrency(), Currency(0));
    e->SetShowZero(true);
    EXPECT_EQ(e->text(), QStringLiteral("0"));
    EXPECT_THROW(e->SetDecimalLen(-1), EAssertionFailed);
}

TEST_F(NumericEditTest, TypingLikeACalculator)
{
    // The start amount is written with a decimal point for Currency::FromString, the expected text
    // in the German form of the field.
    struct Case {
        const char* keys;
        bool punctuated;
        const char* start;
        int caret; // -1: all selected
        const char* text;
    };
    // The text is complete after each key, without leaving the field: 12 over a selected zero
    // shows "12,00". In "53,257" the 7 would be a third decimal and is dropped. In "999,00" caret
    // 3 stands before the comma, so 9 makes "9.999,00". Backspace over a full selection gives
    // "0,00", not an empty field.
    const Case cases[] = {
        {"53,25", false, "0", -1, "53,25"},
        {"53,257", false, "0", -1, "53,25"},
        {"9", true, "999", 3, "9.999,00"},
        {"12", false, "0", -1, "12,00"},
        {"7", false, "0", -1, "7,00"},
        {"\b", false, "0", -1, "0,00"},
    };
    for (const Case& c : cases) {
        auto* e = new TNumericEdit(host.get());
        e->SetPunctuated(c.punctuated);
        e->SetAsCurrency(Currency::FromString(QString::fromLatin1(c.start)));
        Focus(e);
        // With everything selected the first key replaces the old amount; otherwise it is inserted
        // at the given caret.
        if (c.caret < 0)
            e->selectAll();
        else
            e->SetSelStart(c.caret);
        Type(e, QString::fromLatin1(c.keys));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.text)) << c.keys;
        delete e;
    }
}

// A German user types thousands separators and sometimes a point for the decimals; a digit the
// field cannot hold is refused with a hint, never cut into another amount.
TEST_F(NumericEditTest, ThousandsSeparatorsAndExtraDecimalsNeverGiveAnotherAmount)
{
    // Here wert is the amount in point notation, and hinweis tells whether both a beep and a hint
    // text are expected.
    struct Case {
        const char* keys;
        bool punctuated;
        const char* wert;
        bool hinweis;
    };
    // A point followed by three digits counts as a thousands separator, so "1.234" is 1234, while
    // "1.5" and "12.50" have too few digits for a group and are decimals. In "1.2345" the 5 fits
    // neither reading and is left out, which keeps 1234. "0,005" stays 0 instead of being rounded
    // to 0,01.
    const Case cases[] = {
        {"1.234.567,89", false, "1234567.89", false},
        {"1.234.567,89", true, "1234567.89", false},
        {"1.234", false, "1234", false},
        {"-1.000,5", false, "-1000.5", false},
        {"1.5", false, "1.5", false},     // the point of the number pad as the decimal separator
        {"12.50", false, "12.5", false},
        {"0.75", false, "0.75", false},
        {"0,005", false, "0", true},      // a third decimal does not fit
        {"53,257", false, "53.25", true},
        {"1.2345", false, "1234", true},  // neither a thousands group nor two decimals
        {"1.23.4", false, "1234", true},  // a group of two digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto* e = new TNumericEdit(host.get());
        e->SetPunctuated(c.punctuated);
        Focus(e);
        e->selectAll();
        const int beeps = CCtrlsBeepCount();
        Type(e, QString::fromLatin1(c.keys));
        // Leaving comes before the amount is read, since that settles what a typed point means. It
        // gives no validation message even in the cases with a hint: the refused digit has been
        // reported, and the remaining amount is valid.
        EXPECT_EQ(ExitMessage(e), QString());
        EXPECT_EQ(e->GetAsCurrency(), Currency::FromString(QString::fromLatin1(c.wert))) << e->text().toStdString();
        EXPECT_EQ(CCtrlsBeepCount() > beeps, c.hinweis);
        EXPECT_EQ(!e->Hinweis().isEmpty(), c.hinweis) << e->Hinweis().toStdString();
        delete e;
    }
    // Enter takes the amount as it is meant before anyone reads it.
    auto* e = new TNumericEdit(host.get());
    Focus(e);
    e->selectAll();
    Type(e, QStringLiteral("1.5"));
    Key(e, Qt::Key_Return);
    EXPECT_EQ(e->GetAsCurrency(), Currency::FromString(QStringLiteral("1.5")));
}

TEST_F(NumericEditTest, GroupedInsertKeepsCaretBeforeSeparator)
{
    auto* e = new TNumericEdit(host.get());
    e->SetPunctuated(true);
    e->SetAsCurrency(999);
    Focus(e);
    // Position 3 of "999,00" lies directly before the comma, so the new digit belongs to the whole
    // part.
    e->SetSelStart(3);
    Type(e, QStringLiteral("9"));
    EXPECT_EQ(e->text(), QStringLiteral("9.999,00"));
    // Measured from the end, because the new thousands separator shifts positions counted from the
    // left. In "9.999,00" the caret is at 5 of 8, which leaves the three characters ",00" behind
    // it.
    EXPECT_EQ(e->text().length() - e->SelStart(), 3);
    EXPECT_EQ(e->GetAsCurrency(), Currency(9999));
}

TEST_F(NumericEditTest, SignRules)
{
    auto* e = new TNumericEdit(host.get());
    // An unsigned field refuses the minus with a beep and keeps its text.
    e->SetSigned(false);
    Focus(e);
    e->SetSelStart(1);
    const int beeps = CCtrlsBeepCount();
    Type(e, QStringLiteral("-"));
    EXPECT_EQ(e->text(), QStringLiteral("0,00"));
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);
    e->SetSigned(true);
    // The sign keys act on the whole amount, wherever the caret is. Minus marks even a zero as
    // "-0,00", and plus takes the sign away again.
    Type(e, QStringLiteral("-"));
    EXPECT_EQ(e->text(), QStringLiteral("-0,00"));
    Type(e, QStringLiteral("+"));
    EXPECT_EQ(e->text(), QStringLiteral("0,00"));
    e->SetAsCurrency(Currency::FromString(QStringLiteral("12.5")));
    e->SetSelStart(0);
    Type(e, QStringLiteral("-"));
    EXPECT_EQ(e->GetAsCurrency(), Currency::FromString(QStringLiteral("-12.5")));
}

TEST_F(NumericEditTest, PasteCutAndClear)
{
    auto* e = new TNumericEdit(host.get());
    QClipboard* cb = QGuiApplication::clipboard();
    // Thousands separators are accepted in pasted text even though this field does not show them,
    // so the result is "1234,56".
    cb->setText(QStringLiteral("1.234,56"));
    e->WmPaste();
    EXPECT_EQ(e->GetAsCurrency(), Currency::FromString(QStringLiteral("1234.56")));
    EXPECT_EQ(e->text(), QStringLiteral("1234,56"));

    const int beeps = CCtrlsBeepCount();
    // Text with a letter is refused as a whole, with one beep; the leading 12 is not taken over.
    cb->setText(QStringLiteral("12a"));
    e->WmPaste();
    EXPECT_EQ(e->text(), QStringLiteral("1234,56"));
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);

    // Pasting into an unsigned field drops the minus and keeps the 5, unlike a typed minus, which
    // beeps.
    e->SetSigned(false);
    cb->setText(QStringLiteral("-5"));
    e->WmPaste();
    EXPECT_EQ(e->text(), QStringLiteral("5,00"));

    // Cutting part of the amount, here "5,", changes nothing. With everything selected the cut
    // works: the clipboard gets "5,00" and the field falls back to zero.
    e->setSelection(0, 2);
    e->WmCut();
    EXPECT_EQ(e->text(), QStringLiteral("5,00"));
    e->selectAll();
    e->WmCut();
    EXPECT_EQ(e->text(), QStringLiteral("0,00"));
    EXPECT_EQ(cb->text(), QStringLiteral("5,00"));
}

TEST_F(NumericEditTest, ReadingAccessors)
{
    auto* e = new TNumericEdit(host.get());
    e->SetAsCurrency(12);
    EXPECT_EQ(e->text(), QStringLiteral("12,00"));
    // With two decimals the integer access answers 0 even for a whole 12. It needs a field without
    // decimals, and there it copes with the separator in "1.234".
    EXPECT_EQ(e->GetAsLongint(), 0);
    e->SetDecimalLen(0);
    e->SetPunctuated(true);
    e->SetAsLongint(1234);
    EXPECT_EQ(e->text(), QStringLiteral("1.234"));
    EXPECT_EQ(e->GetAsLongint(), 1234);
    e->SetDecimalLen(2);
    e->SetAsCurrency(Currency::FromString(QStringLiteral("-1234567.89")));
    EXPECT_EQ(e->text(), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(e->GetAsCurrency(), Currency::FromString(QStringLiteral("-1234567.89")));
    EXPECT_DOUBLE_EQ(e->GetAsDouble(), -1234567.89);
}

// ---------------------------------------------------------------- date edit

class DateEditTest : public ControlsFixture { };

TEST_F(DateEditTest, ShortFormsCompleteFromToday)
{
    struct Case {
        const char* keys;
        TDateTime expected;
        const char* shown;
    };
    // Missing parts come from the current day: "15" takes May 2024 and "1.2." takes the year.
    // Two-digit years go to the near century, 24 to 2024 and 99 to 1999. Digits without points are
    // split as day, month, year, and 29.02.2028 is valid because 2028 is a leap year.
    const Case cases[] = {
        {"15", D(2024, 5, 15), "15.05.2024"},
        {"1.2.", D(2024, 2, 1), "01.02.2024"},
        {"010224", D(2024, 2, 1), "01.02.2024"},
        {"3.12.99", D(1999, 12, 3), "03.12.1999"},
        {"29022028", D(2028, 2, 29), "29.02.2028"},
    };
    for (const Case& c : cases) {
        auto* e = new TDateEdit(host.get());
        Focus(e);
        e->selectAll();
        Type(e, QString::fromLatin1(c.keys));
        // Completion happens on leaving, so text and value are compared after this call.
        EXPECT_EQ(ExitMessage(e), QString()) << c.keys;
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(double(e->GetAsDateTime()), double(c.expected)) << c.keys;
        delete e;
    }
}

TEST_F(DateEditTest, InvalidAndEmptyDatesAreRejected)
{
    auto* e = new TDateEdit(host.get());
    Focus(e);
    e->selectAll();
    // The typed digits run past the points of the mask. The refused date stays in the field, so
    // the user can correct it.
    Type(e, QStringLiteral("31022024"));
    EXPECT_EQ(ExitMessage(e), QStringLiteral("Datum '31.02.2024' ist ungültig."));
    EXPECT_EQ(e->text(), QStringLiteral("31.02.2024"));

    e->SetAsDateTime(NullDateTime);
    EXPECT_EQ(e->text(), QStringLiteral("__.__.____"));
    EXPECT_EQ(ExitMessage(e), QStringLiteral("Datum darf nicht leer sein."));
    // While the user is leaving to cancel, the empty date is let through. The callback is removed
    // again before SetEmptyDate, so that the next acceptance is due to that setting alone.
    e->LeavingToCancel = [] { return true; };
    EXPECT_EQ(ExitMessage(e), QString());
    e->LeavingToCancel = nullptr;
    e->SetEmptyDate(true);
    EXPECT_EQ(ExitMessage(e), QString());
    EXPECT_EQ(double(e->GetAsDateTime()), NullDateTime);

    // The handler refuses a day by clearing dkValidDay, and its text in why becomes the validation
    // message. April 2023 would be valid otherwise.
    e->onDateKinds = [](QObject*, TDateTime d, TDateKinds& k, QString& why) {
        if (ExtractYear(d) == 2023) {
            k &= ~DateKind(dkValidDay);
            why = QStringLiteral("Gesperrtes Jahr");
        }
    };
    e->SetAsDateTime(D(2023, 4, 1));
    EXPECT_EQ(ExitMessage(e), QStringLiteral("Gesperrtes Jahr"));
}

TEST_F(DateEditTest, ReferenceRangeOfTheEvent)
{
    auto* e = new TDateEdit(host.get());
    // The reference date lies outside the range on purpose. "15.03" with the reference year would
    // be 15.03.2025, after the end of the range, so the year has to become 2024.
    e->SetonDateGetRefDate([](QObject*, TDateTime& from, TDateTime& ref, TDateTime& to) {
        from = D(2024, 1, 1);
        ref = D(2025, 6, 15);
        to = D(2024, 12, 31);
        return true;
    });
    Focus(e);
    e->selectAll();
    Type(e, QStringLiteral("15.03"));
    EXPECT_EQ(ExitMessage(e), QString());
    EXPECT_EQ(double(e->GetAsDateTime()), double(D(2024, 3, 15)));
}

TEST_F(DateEditTest, MonthYearModeAndEmptyText)
{
    auto* e = new TDateEdit(host.get());
    e->SetMonthYear(true);
    EXPECT_EQ(e->text(), QStringLiteral("__.____"));
    e->setText(QStringLiteral("03.2024"));
    // Without a day field the value is the first of the month, and asking for the position of the
    // day is an assertion failure.
    EXPECT_EQ(double(e->GetAsDateTime()), double(D(2024, 3, 1)));
    EXPECT_THROW(e->GetDayPos(), EAssertionFailed);
    // Month and year survive the switch, but the day comes back as blanks: the 1 from the value
    // above was not an entry of the user.
    e->SetMonthYear(false);
    EXPECT_EQ(e->text(), QStringLiteral("__.03.2024"));
    e->SetTextMsg(QString());
    EXPECT_EQ(e->text(), QStringLiteral("__.__.____"));
}

TEST_F(DateEditTest, BackspaceAndDeleteUnderTheBlockCaret)
{
    auto* e = new TDateEdit(host.get());
    e->SetAsDateTime(D(2024, 3, 12));
    Focus(e);
    // In "12.03.2024" position 4 is the 3, the units digit of the month. Backspace clears this
    // digit under the caret and then steps left to 3.
    e->SetSelStart(4);
    Type(e, QStringLiteral("\b"));
    EXPECT_EQ(e->text(), QStringLiteral("12.0_.2024"));
    EXPECT_EQ(e->SelStart(), 3);

    e->SetAsDateTime(D(2024, 3, 12));
    // Delete clears the same digit but moves right, over the point at 5, to the year at 6. Leaving
    // the month turns "0_" into "_0".
    e->SetSelStart(4);
    Key(e, Qt::Key_Delete);
    // The caret lands in the year, so the month field is normalised (a lone digit is units).
    EXPECT_EQ(e->text(), QStringLiteral("12._0.2024"));
    EXPECT_EQ(e->SelStart(), 6);

    // Letters are refused, arrows jump over separators.
    const int beeps = CCtrlsBeepCount();
    Type(e, QStringLiteral("x"));
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);
    e->SetSelStart(6);
    Key(e, Qt::Key_Left);
    EXPECT_EQ(e->SelStart(), 4);
    Key(e, Qt::Key_Right);
    EXPECT_EQ(e->SelStart(), 6);
}

TEST_F(DateEditTest, PasteOfADate)
{
    auto* e = new TDateEdit(host.get());
    QGuiApplication::clipboard()->setText(QStringLiteral("24.12.2024"));
    e->WmPaste();
    EXPECT_EQ(e->text(), QStringLiteral("24.12.2024"));
    const int beeps = CCtrlsBeepCount();
    // Text that is no date leaves the field as it was and beeps once.
    QGuiApplication::clipboard()->setText(QStringLiteral("kein Datum"));
    e->WmPaste();
    EXPECT_EQ(e->text(), QStringLiteral("24.12.2024"));
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);
}

// ---------------------------------------------------------------- time and week edits

class TimeWeekEditTest : public ControlsFixture { };

TEST_F(TimeWeekEditTest, HourAloneIsEmpty)
{
    auto* e = new TTimeEdit(host.get());
    Focus(e);
    e->selectAll();
    // An hour without minutes counts as no time at all, so the message says empty and not invalid.
    // Once empty times are allowed, leaving succeeds and the typed 9 yields NullDateTime.
    Type(e, QStringLiteral("9"));
    EXPECT_EQ(ExitMessage(e), QStringLiteral("Zeit darf nicht leer sein."));
    e->SetEmptyTime(true);
    EXPECT_EQ(ExitMessage(e), QString());
    EXPECT_EQ(double(e->GetAsDateTime()), NullDateTime);
}

TEST_F(TimeWeekEditTest, HiddenSecondsSurviveUnlessChanged)
{
    auto* e = new TTimeEdit(host.get());
    e->SetAsDateTime(TDateTime::EncodeTime(10, 15, 30, 250));
    EXPECT_EQ(e->text(), QStringLiteral("10:15"));
    // The 30.25 seconds are not visible but still belong to the value as long as nobody edits the
    // text.
    EXPECT_EQ(double(e->GetAsDateTime()), double(TDateTime::EncodeTime(10, 15, 30, 250)));
    Focus(e);
    // Typing replaces the 5 at position 4. After this change the old seconds no longer fit the
    // minute and are zero.
    e->SetSelStart(4);
    Type(e, QStringLiteral("6"));
    EXPECT_EQ(e->text(), QStringLiteral("10:16"));
    EXPECT_EQ(double(e->GetAsDateTime()), double(TDateTime::EncodeTime(10, 16, 0, 0)));
}

TEST_F(TimeWeekEditTest, TypedTimesAndSeconds)
{
    auto* e = new TTimeEdit(host.get());
    Focus(e);
    e->selectAll();
    Type(e, QStringLiteral("2500"));
    EXPECT_EQ(ExitMessage(e), QStringLiteral("Zeit '25:00' ist ungültig."));
    e->selectAll();
    // A single digit is padded on the left in both fields, so "8:5" is 08:05 and not 08:50.
    Type(e, QStringLiteral("8:5"));
    EXPECT_EQ(ExitMessage(e), QString());
    EXPECT_EQ(e->text(), QStringLiteral("08:05"));

    e->SetAsDateTime(TDateTime::EncodeTime(10, 15, 0, 0));
    // Switching the seconds on shows them as blanks, not as "00", although the time was set with
    // zero seconds.
    e->SetWithSec(true);
    EXPECT_EQ(e->text(), QStringLiteral("10:15:__"));
    e->SetWithSec(false);
    EXPECT_EQ(e->text(), QStringLiteral("10:15"));

    // Position 3 is the first digit of the minutes. Backspace steps over the colon to 1 and clears
    // the units of the hour, leaving the minutes whole.
    e->SetSelStart(3);
    Type(e, QStringLiteral("\b"));
    EXPECT_EQ(e->text(), QStringLiteral("1_:15"));
    EXPECT_EQ(e->SelStart(), 1);
}

TEST_F(TimeWeekEditTest, WeekEditKeepsItsDateWhileTheWeekIsUnchanged)
{
    auto* e = new TWeekEdit(host.get());
    // 13 March 2024 is the Wednesday of week 11. While the text still says 11, the exact day is
    // returned; a new number gives the Friday of its week, for 12 the 22 March.
    e->SetAsDateTime(D(2024, 3, 13));
    EXPECT_EQ(e->text(), QStringLiteral("11"));
    EXPECT_EQ(double(e->GetAsDateTime()), double(D(2024, 3, 13)));
    e->setText(QStringLiteral("12"));
    EXPECT_EQ(double(e->GetAsDateTime()), double(D(2024, 3, 22)));
    // Week 0 does not exist: reading it throws, unless empty dates are allowed, when it reads as
    // NullDateTime.
    e->setText(QStringLiteral("0"));
    EXPECT_THROW(e->GetAsDateTime(), EValidationViolation);
    e->SetEmptyDate(true);
    EXPECT_EQ(double(e->GetAsDateTime()), NullDateTime);

    Focus(e);
    e->selectAll();
    const int beeps = CCtrlsBeepCount();
    Type(e, QStringLiteral("a"));
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);
    Type(e, QStringLiteral("7"));
    EXPECT_EQ(e->text(), QStringLiteral("7"));
    // woEmptyDate is repeated because SetWeekOptions gets the complete set. SetCalendar then
    // switches the calendar option by itself.
    e->SetWeekOptions(WeekOpt(woCalendar) | WeekOpt(woEmptyDate));
    EXPECT_TRUE(e->GetCalendar());
    e->SetCalendar(false);
    EXPECT_FALSE(e->GetCalendar());
}

// ---------------------------------------------------------------- calendar pop-up

class CalPopTest : public ControlsFixture { };

TEST_F(CalPopTest, MonthLayoutAndWeekColumn)
{
    std::unique_ptr<TfrmCalPop> c(TfrmCalPop::CreatePopup(host.get(), false));
    c->fCurrentDateSelected = D(2024, 12, 1); // a Sunday
    c->Prepare();
    // Cells count from 1 in rows of seven that begin on Monday, so Sunday 1 December is cell 7 and
    // the 31st is cell 7 + 30 = 37. Day texts are two characters wide, blank outside the month.
    EXPECT_EQ(c->MonthBegin(), 7);
    EXPECT_EQ(c->DayText(7), QStringLiteral(" 1"));
    EXPECT_EQ(c->DayText(37), QStringLiteral("31"));
    EXPECT_EQ(c->DayText(38), QStringLiteral("  "));
    // Row 6 starts with Monday 30 December 2024, which by ISO 8601 belongs to week 1 of 2025. Row
    // 1 is the week from 25 November, number 48.
    EXPECT_EQ(c->WeekOfRow(6), 1);
    EXPECT_EQ(c->WeekOfRow(1), 48);
    EXPECT_EQ(c->CellAt(c->CellRect(9).center()), 9);
}

TEST_F(CalPopTest, Navigation)
{
    std::unique_ptr<TfrmCalPop> c(TfrmCalPop::CreatePopup(host.get(), false));
    struct Case {
        TDateTime start;
        void (TfrmCalPop::*step)();
        TDateTime expected;
    };
    // A day the target month lacks is cut to its last day: 31 March goes back to 28 February in
    // 2023 and to the 29th in 2024. A week from 29 February 2024 ends on 7 March.
    const Case cases[] = {
        {D(2023, 1, 29), &TfrmCalPop::NextMonth, D(2023, 2, 28)},
        {D(2023, 3, 31), &TfrmCalPop::PrevMonth, D(2023, 2, 28)},
        {D(2024, 3, 31), &TfrmCalPop::PrevMonth, D(2024, 2, 29)},
        {D(2023, 3, 15), &TfrmCalPop::NextYear, D(2024, 3, 15)},
        {D(2024, 3, 15), &TfrmCalPop::PrevYear, D(2023, 3, 15)},
        {D(2024, 2, 29), &TfrmCalPop::NextWeek, D(2024, 3, 7)},
    };
    for (const Case& cs : cases) {
        // One pop-up serves all cases, so the date is set anew and Prepare called before each
        // step.
        c->fCurrentDateSelected = cs.start;
        c->Prepare();
        (c.get()->*cs.step)();
        EXPECT_EQ(double(c->fCurrentDateSelected), double(cs.expected));
    }
    // Without a selected date, Prepare starts from the current day.
    c->fCurrentDateSelected = NullDateTime;
    c->Prepare();
    EXPECT_EQ(double(c->fCurrentDateSelected), double(D(2024, 5, 20)));
}

TEST_F(CalPopTest, DateEditWithButtonTakesTheChosenDay)
{
    auto* e = new TDateEditEx(host.get());
    e->SetAsDateTime(D(2024, 5, 3));
    // The handler has to be registered before Select, which opens the pop-up modally and returns
    // after it is closed. Inside, one step moves 3 May to 4 May, and mrOk hands it to the edit;
    // the cancelled second run leaves the text alone.
    ui.ExpectModal(QStringLiteral("frmCalPop"), [](TFormBase* f) {
        auto* cal = static_cast<TfrmCalPop*>(f);
        cal->Prepare();
        cal->NextDay();
        cal->SetModalResult(mrOk);
    });
    e->Select();
    EXPECT_EQ(e->text(), QStringLiteral("04.05.2024"));
    ui.ExpectModal(QStringLiteral("frmCalPop"), [](TFormBase* f) { static_cast<TfrmCalPop*>(f)->FormCancel(); });
    e->Select();
    EXPECT_EQ(e->text(), QStringLiteral("04.05.2024"));
    EXPECT_TRUE(ui.Failures().isEmpty());
}
