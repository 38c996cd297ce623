#include "base/utils/DivUtils.h"

#include "base/utils/Registry.h"
#include "platform/DesktopLauncher.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

// Lets googletest print a QString as text in failure messages. It is found through the type's
// namespace, so it has to stand in the global one.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds the amount from decimal text, so a value such as 1.005 is exact. As a double it would lie
// slightly below and could round the other way.
Currency C(const char* s) { return Currency::FromString(QString::fromLatin1(s)); }

// A half is rounded away from zero on both sides: 1.005 gives 1.01 and -2.5 gives -3. Negative
// digits round in front of the decimal point, so 1235 with -1 gives 1240, and 49.9999 with -2
// gives 0 because it lies below 50.
TEST(DivUtils, RoundExtCTable)
{
    struct Case { const char* value; int digits; const char* expected; };
    const Case cases[] = {
        {"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"}, {"1234.5", -1, "1230"}, {"1235", -1, "1240"},
        {"7.25", 4, "7.25"}, {"0", 2, "0"}, {"2.5", 0, "3"}, {"-2.5", 0, "-3"},
        {"1234.5678", 2, "1234.57"}, {"1234.5678", 3, "1234.568"}, {"-1234.5678", 1, "-1234.6"},
        {"1499.99", -3, "1000"}, {"1500", -3, "2000"}, {"-1500", -3, "-2000"}, {"49.9999", -2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundExtC(C(c.value), c.digits), C(c.expected)) << c.value << " " << c.digits;
    // A Currency has four decimals, so asking for five leaves the raw value as it is.
    EXPECT_EQ(RoundExtC(Currency::FromRaw(12345), 5).Raw(), 12345);
    try {
        // -3 is the lowest digit count used in the table; -4 is refused. The message names the
        // digit count but leaves the place of the amount empty.
        RoundExtC(C("1"), -4);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("RoundCurrency(,-4): invalid arg"));
    }
    // The largest amount is 922337203685477.5807. Rounding it up to a whole number needs a raw
    // value beyond 64 bits, which has to raise an error instead of wrapping round to a negative
    // amount.
    EXPECT_THROW(RoundExtC(Currency::FromRaw(std::numeric_limits<int64_t>::max()), 0), EIntOverflow);
}

TEST(DivUtils, SmallNumberHelpers)
{
    EXPECT_EQ(MaxVal(3, -4), 3);
    EXPECT_EQ(MinVal(3, -4), -4);
    // The value comes first and the two bounds may be given in either order; both bounds belong to
    // the range.
    EXPECT_TRUE(InRange(5, 10, 1));
    EXPECT_TRUE(InRange(1, 1, 10));
    EXPECT_TRUE(InRange(10, 10, 1));
    EXPECT_FALSE(InRange(11, 10, 1));
    EXPECT_FALSE(InRange(0, 1, 10));
    // The third argument is the answer when the quotient can't be formed: for a zero divisor, and
    // also when the result is too large, as when the largest long double is divided by one half.
    EXPECT_EQ(SafeDivision(1, 0, 5), 5);
    EXPECT_EQ(SafeDivision(6, 3, 5), 2);
    EXPECT_EQ(SafeDivision(std::numeric_limits<long double>::max(), 0.5L, 7), 7);
    // The tick counter is 32 bits wide and starts again at zero. From 4294967290 it takes 6 steps
    // to reach zero and 5 more to reach 5, which makes 11.
    EXPECT_EQ(TickDiff(4294967290u, 5), 11u);
    EXPECT_EQ(TickDiff(100, 350), 250u);
}

// Ten pixels per character.
const TTextWidth kCanvas = [](const QString& s) { return int(s.length()) * 10; };

// With ten pixels per character the expected results can be worked out by counting letters.
TEST(DivUtils, FitTextsToAWidth)
{
    // FitInStr keeps four pixels free: the five letters of "Hallo" take 50 and fit into 54, and a
    // single letter fits into 14 but not into 13.
    EXPECT_EQ(FitInStr(QStringLiteral("Hallo"), 4, kCanvas), QString());
    EXPECT_EQ(FitInStr(QStringLiteral("Hallo"), 54, kCanvas), QStringLiteral("Hallo"));
    EXPECT_EQ(FitInStr(QStringLiteral("Hallo Welt"), 64, kCanvas), QStringLiteral("Hal..."));
    // one character left: the dots shrink, at last the character goes too
    EXPECT_EQ(FitInStr(QStringLiteral("Hallo"), 34, kCanvas), QStringLiteral("H.."));
    EXPECT_EQ(FitInStr(QStringLiteral("Hallo"), 14, kCanvas), QStringLiteral("H"));
    EXPECT_EQ(FitInStr(QStringLiteral("Hallo"), 13, kCanvas), QString());

    // There is no spare margin here: ten letters fill 100 pixels exactly and stay unchanged.
    EXPECT_EQ(FitInStrMid(QStringLiteral("abcdefghij"), 100, kCanvas), QStringLiteral("abcdefghij"));
    EXPECT_EQ(FitInStrMid(QStringLiteral("abcdefghij"), 80, kCanvas), QStringLiteral("a...bhij"));

    EXPECT_EQ(FitInPath(QStringLiteral("/home/user/file.txt"), 300, kCanvas), QStringLiteral("/home/user/file.txt"));
    // The file name is kept and the folders in front of it are shortened: four characters, three
    // dots and the nine of "/file.txt" make 160 pixels.
    EXPECT_EQ(FitInPath(QStringLiteral("/home/user/file.txt"), 160, kCanvas), QStringLiteral("/hom.../file.txt"));
    // With a slash at the end the last folder takes the place of the file name.
    EXPECT_EQ(FitInPath(QStringLiteral("/home/user/data/"), 140, kCanvas), QStringLiteral("/home.../data/"));
    // The file name is never cut, even where it is too wide: the result takes 110 pixels although
    // only 50 are allowed.
    EXPECT_EQ(FitInPath(QStringLiteral("/file.txt"), 50, kCanvas), QStringLiteral("...file.txt"));
    EXPECT_EQ(FitInPath(QStringLiteral("/home/user/file.txt"), 120, kCanvas), QStringLiteral(".../file.txt"));
    EXPECT_THROW(FitInPath(QStringLiteral("/a"), 0, kCanvas), EAssertionFailed);
}

// A control whose client area starts at its origin on the screen.
struct FakeControl {
    // Where the client area begins, in screen coordinates; both mapping methods only add or
    // subtract it.
    QPoint origin;
    // Position and size within the parent's client area, or on the screen when there is no parent.
    // The method names match those of QWidget, so the functions under test accept this type
    // without a real window.
    QRect bounds;
    const FakeControl* parent = nullptr;
    QPoint mapToGlobal(const QPoint& p) const { return p + origin; }
    QPoint mapFromGlobal(const QPoint& p) const { return p - origin; }
    QRect geometry() const { return bounds; }
    const FakeControl* parentWidget() const { return parent; }
};

TEST(DivUtils, CoordinatesBetweenControls)
{
    FakeControl form{QPoint(100, 50), QRect(100, 50, 400, 300)};
    // The origin on the screen has to agree with the bounds: 100 + 30 = 130 and 50 + 40 = 90.
    FakeControl edit{QPoint(130, 90), QRect(30, 40, 80, 20), &form};
    FakeControl list{QPoint(300, 200), QRect(200, 150, 100, 100), &form};
    // The point goes by way of the screen: (5, 5) in edit is (135, 95) there, and subtracting the
    // list's origin (300, 200) gives (-165, -105).
    EXPECT_EQ(ClientToClient(&edit, &list, QPoint(5, 5)), QPoint(-165, -105));
    // The parent's origin is added to the bounds. QRect counts its last pixel as inside, so a
    // width of 80 from 130 ends at 209 and a height of 20 from 90 ends at 109.
    EXPECT_EQ(ParentClientToScreen(&edit), QRect(QPoint(130, 90), QPoint(209, 109)));
    // Without a parent the bounds already are screen coordinates and come back unchanged.
    EXPECT_EQ(ParentClientToScreen(&form), form.bounds);
}

TEST(DivUtils, IbanCheck)
{
    // Blanks between the groups, small letters and the word IBAN directly in front are accepted.
    for (const char* ok : {"AT61 1904 3002 3457 3201", "de89 3704 0044 0532 0130 00", "IBANDE89370400440532013000",
                           "GB82 WEST 1234 5698 7654 32", "CH9300762011623852957"})
        EXPECT_TRUE(CheckIBAN(QString::fromLatin1(ok))) << ok;
    // Refused are a wrong check digit, a hyphen between the groups, a blank after the word IBAN,
    // empty input, the word alone and a stray character at the end.
    for (const char* bad : {"AT61 1904 3002 3457 3202", "DE89-3704 0044 0532 0130 00", "IBAN DE89370400440532013000",
                            "", "IBAN", "DE00370400440532013000", "DE89370400440532013000!"})
        EXPECT_FALSE(CheckIBAN(QString::fromLatin1(bad))) << bad;
}

TEST(DivUtils, IbanConstruction)
{
    // The German form has eight digits for the bank and ten for the account, so 532013000 is
    // filled up to 0532013000 before the check digits are worked out.
    EXPECT_EQ(CalcIban(QStringLiteral("DE"), QStringLiteral("37040044"), QStringLiteral("532013000")),
              QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(CalcIban(QStringLiteral("DE"), QStringLiteral("370 400 44"), QStringLiteral("532013000")),
              QStringLiteral("DE89370400440532013000"));
    // The Austrian form has five digits for the bank and eleven for the account, so 234573201 gets
    // two zeros in front.
    EXPECT_EQ(CalcIban(QStringLiteral("AT"), QStringLiteral("19043"), QStringLiteral("234573201")),
              QStringLiteral("AT611904300234573201"));
    // Grouped as printed on a statement, and with zeros in front of a full field: the same account.
    EXPECT_EQ(CalcIban(QStringLiteral("AT"), QStringLiteral("19.043"), QStringLiteral("2345-732/01")),
              QStringLiteral("AT611904300234573201"));
    // Twelve digits, but only nine count once the zeros in front are dropped, so the number fits
    // the ten places.
    EXPECT_EQ(CalcIban(QStringLiteral("DE"), QStringLiteral("37040044"), QStringLiteral("000532013000")),
              QStringLiteral("DE89370400440532013000"));
    QString fehler;
    // A country without a known national format gives an empty result and a reason, not an
    // exception.
    EXPECT_TRUE(CalcIban(QStringLiteral("FR"), QStringLiteral("1"), QStringLiteral("2"), &fehler).isEmpty());
    EXPECT_FALSE(fehler.isEmpty());
}

// A number that does not fit the national field is refused with its reason: cut to the field it
// would give a valid IBAN of somebody else's account.
TEST(DivUtils, IbanConstructionRefusesWhatDoesNotFitTheNationalField)
{
    // The first three fields are the arguments of CalcIban in their order; grund is the exact
    // message expected.
    struct Fall {
        const char *land, *blz, *konto, *grund;
    };
    // The first row marks the limit: of its twelve digits eleven remain without the leading zero,
    // one more than fits. The two codes with a letter look almost like numbers, an underscore is
    // no accepted separator, and an account made only of separators counts as missing.
    const Fall faelle[] = {
        {"DE", "37040044", "053201300099", "Die Kontonummer \"053201300099\" hat mehr als 10 Stellen."},
        {"AT", "19043", "123456789012", "Die Kontonummer \"123456789012\" hat mehr als 11 Stellen."},
        {"AT", "190430", "234573201", "Die Bankleitzahl \"190430\" hat mehr als 5 Stellen."},
        {"DE", "37040044", "5320A13000", "Die Kontonummer \"5320A13000\" enthält andere Zeichen als Ziffern."},
        {"AT", "19O43", "234573201", "Die Bankleitzahl \"19O43\" enthält andere Zeichen als Ziffern."},
        {"DE", "37040044", "532_013_000", "Die Kontonummer \"532_013_000\" enthält andere Zeichen als Ziffern."},
        {"AT", "19043", " - ", "Die Kontonummer fehlt."},
    };
    for (const Fall& f : faelle) {
        // Adds the account number to a failure message, as the checks below don't show which row
        // they belong to.
        SCOPED_TRACE(f.konto);
        QString fehler;
        EXPECT_EQ(CalcIban(QString::fromLatin1(f.land), QString::fromLatin1(f.blz), QString::fromLatin1(f.konto), &fehler), QString());
        // The expected text contains umlauts and is read as UTF-8; the arguments are plain ASCII.
        EXPECT_EQ(fehler, QString::fromUtf8(f.grund));
    }
    // What a truncation would have produced is a valid IBAN: the reason the refusal matters.
    EXPECT_TRUE(CheckIBAN(CalcIban(QStringLiteral("DE"), QStringLiteral("37040044"), QStringLiteral("0532013000"))));
}

// The creditor identifier's check digits, computed apart from the code: the German and Austrian
// test identifiers are valid, every changed digit or letter is not.
TEST(DivUtils, CreditorIdCheckDigits)
{
    // Takes the national part from the eighth character on, then the country and check digits, and
    // leaves out the three characters of the business code. Letters become numbers from A = 10 to
    // Z = 35. For DE98ZZZ09999999999 this gives 09999999999131498, which leaves 1 when divided by
    // 97. The helper expects capitals and no blanks.
    const auto mod97 = [](const QString& id) {
        QString ziffern;
        for (QChar c : id.mid(7) + id.left(4))
            ziffern += c.isDigit() ? QString(c) : QString::number(c.unicode() - u'A' + 10);
        // The remainder is carried along digit by digit, so the long number never has to fit an
        // integer: the largest value in between is 96 * 10 + 9 = 969.
        int rest = 0;
        for (QChar c : ziffern)
            rest = (rest * 10 + (c.unicode() - u'0')) % 97;
        return rest;
    };
    for (const char* ok : {"DE98ZZZ09999999999", "AT61ZZZ01234567890", "de98 zzz0 9999 9999 99"}) {
        EXPECT_TRUE(CheckGlaeubigerID(QString::fromLatin1(ok))) << ok;
        // Blanks and small letters are put right here, because unlike the function under test the
        // helper does not do it.
        EXPECT_EQ(mod97(QString::fromLatin1(ok).remove(u' ').toUpper()), 1) << ok;
    }
    // The business code is no part of the check: another one keeps the identifier valid.
    EXPECT_TRUE(CheckGlaeubigerID(QStringLiteral("DE98ABC09999999999")));
    // The rows change a digit, a check digit or the order of the last two digits, leave out the
    // national part or the whole text, or put a digit, a letter or another sign where it does not
    // belong.
    for (const char* bad : {"DE98ZZZ09999999998", "DE99ZZZ09999999999", "AT61ZZZ01234567809", "DE98ZZZ", "", "9898ZZZ09999999999",
                            "DE9XZZZ09999999999", "DE98ZZZ0999999999!"}) {
        EXPECT_FALSE(CheckGlaeubigerID(QString::fromLatin1(bad))) << bad;
    }
    // Shows that the helper can tell a wrong identifier from a right one, so its agreement above
    // means something.
    EXPECT_NE(mod97(QStringLiteral("DE98ZZZ09999999998")), 1);
}

// Notes the calls of both ways of starting a program in one list, program first and arguments
// after it, and starts nothing.
class RecordingLauncher : public TDesktopLauncher {
public:
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) override
    {
        calls.append(QStringList{program} + arguments);
        return true;
    }
    int Run(const QString& program, const QStringList& arguments, const QString&) override
    {
        calls.append(QStringList{program} + arguments);
        return result;
    }
    QList<QStringList> calls;
    // The exit code that Run reports; a test sets it to something other than 0 to play a failing
    // mail program.
    int result = 0;
};

// Replaces the launcher of the whole program for one test. The previous one has to be put back
// before the fixture with its launcher is destroyed.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { m_old = SetDesktopLauncher(&launcher); }
    void TearDown() override { SetDesktopLauncher(m_old); }
    RecordingLauncher launcher;

private:
    TDesktopLauncher* m_old = nullptr;
};

TEST_F(LauncherTest, DocumentsGoToTheDesktopAsArguments)
{
    EXPECT_TRUE(OpenDoc(QStringLiteral("/tmp/a b;rm -rf x.pdf")));
    EXPECT_TRUE(PrintDoc(QStringLiteral("-x.pdf")));
    ASSERT_EQ(launcher.calls.size(), 2);
    // The file name stays a single argument. As no shell reads it, the blanks and the semicolon
    // have no special meaning.
    EXPECT_EQ(launcher.calls[0], QStringList({QStringLiteral("xdg-open"), QStringLiteral("/tmp/a b;rm -rf x.pdf")}));
    // The two hyphens end the options, so lp takes a name that begins with a hyphen as a file.
    EXPECT_EQ(launcher.calls[1], QStringList({QStringLiteral("lp"), QStringLiteral("--"), QStringLiteral("-x.pdf")}));
    EXPECT_FALSE(DialEx(QStringLiteral("01 234"), QStringLiteral("Maier")));
}

TEST_F(LauncherTest, ViesPageAddressIsEncoded)
{
    // The first two letters become the country in iso and ms, and the rest becomes the number in
    // vat.
    EXPECT_EQ(UIDNummerPruefenUrl(QStringLiteral("ATU12345675")),
              QStringLiteral("http://ec.europa.eu/taxation_customs/vies/viesquer.do?lang=DE&iso=AT&ms=AT&vat=U12345675"));
    SetVIESHost(QStringLiteral("127.0.0.1"));
    UIDNummerPruefen(QStringLiteral("DE1&x=2"));
    // The host applies to the whole program. It is put back before the assertion, because a
    // failing ASSERT leaves the test at once.
    SetVIESHost(QStringLiteral("ec.europa.eu"));
    ASSERT_EQ(launcher.calls.size(), 1);
    // The & and = of the number are encoded, otherwise they would start a further parameter of the
    // query.
    EXPECT_EQ(launcher.calls[0].at(1),
              QStringLiteral("http://127.0.0.1/taxation_customs/vies/viesquer.do?lang=DE&iso=DE&ms=DE&vat=1%26x%3D2"));
}

TEST_F(LauncherTest, MailWithRecipientsAndAttachments)
{
    qktest::TempFolder dir;
    const QString a = dir.file(QStringLiteral("a.pdf"));
    const QString b = dir.file(QStringLiteral("b.txt"));
    qktest::writeAll(a, "A");
    qktest::writeAll(b, "B");
    // The same file appears twice and there are only two names, which covers three cases: a name
    // equal to the file's own, a different name, and none at all.
    const QStringList files{a, b, a};
    const QStringList names{QStringLiteral("a.pdf"), QStringLiteral("Rechnung 7.txt")};
    EXPECT_TRUE(EMailToMAPI(QStringLiteral("x@y.at; ;z@y.at"), QStringLiteral("Betreff"), QStringLiteral("Text"),
                            &files, &names, true, false));
    ASSERT_EQ(launcher.calls.size(), 1);
    const QStringList call = launcher.calls[0];
    EXPECT_EQ(call.at(0), QStringLiteral("xdg-email"));
    EXPECT_EQ(call.mid(1, 5), QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Betreff"),
                                           QStringLiteral("--body"), QStringLiteral("Text")}));
    // The recipients stand at the very end, behind all options, and the blank entry of the list is
    // gone.
    EXPECT_EQ(call.mid(call.size() - 2), QStringList({QStringLiteral("x@y.at"), QStringLiteral("z@y.at")}));
    QStringList attached;
    // Collects the word behind each --attach, which is the path handed to the mail program.
    for (int i = 0; i < call.size(); ++i)
        if (call[i] == QLatin1String("--attach"))
            attached.append(call[i + 1]);
    ASSERT_EQ(attached.size(), 3);
    EXPECT_EQ(attached[0], a);                   // the name equals the file's own
    // A path is all that xdg-email gets, so a different name needs a copy of the file that carries
    // it.
    EXPECT_EQ(QFileInfo(attached[1]).fileName(), QStringLiteral("Rechnung 7.txt"));
    EXPECT_EQ(qktest::readAll(attached[1]), QByteArray("B"));
    EXPECT_EQ(attached[2], a);                   // name list shorter: own name
    // The copy is still there after the call, because the mail program may read it later; the test
    // removes its own.
    QFile::remove(attached[1]);
}

TEST_F(LauncherTest, MailFailuresAndTheAlternativeRoad)
{
    EXPECT_TRUE(EMailToMAPI(QString(), QString(), QString(), nullptr, nullptr, true, false));
    // Empty fields are left out altogether, with no --subject or --body followed by an empty
    // argument.
    EXPECT_EQ(launcher.calls.last(), QStringList({QStringLiteral("xdg-email"), QStringLiteral("--utf8")}));
    launcher.result = 3;
    try {
        EMailToMAPI(QStringLiteral("--help"), QString(), QString(), nullptr, nullptr, true, false);
        FAIL();
    } catch (const EMailError& e) {
        // The exit code of the mail program appears in brackets at the end of the message.
        EXPECT_EQ(e.Message(), QStringLiteral("Die E-Mail konnte nicht erstellt werden!\r\nMAPI Fehler.(3)"));
    }
    // A recipient that begins with hyphens would be read as an option, so it is not passed on.
    EXPECT_FALSE(launcher.calls.last().contains(QStringLiteral("--help")));
    // without the dialog the mail program is not involved; with no SMTP server set that fails
    const qsizetype before = launcher.calls.size();
    EXPECT_THROW(EMailToMAPI(QStringLiteral("a@b.at"), QString(), QString(), nullptr, nullptr, false, false), EMailError);
    EXPECT_EQ(launcher.calls.size(), before);
    // With this switch a failing mail program gives false instead of an exception (result is still
    // 3), and the recipients go over as one unsplit text. The switch is global and is reset right
    // after the call.
    EMailToExUseJCL = true;
    EXPECT_FALSE(EMailToMAPI(QStringLiteral("a@b.at;c@d.at"), QString(), QString(), nullptr, nullptr, true, false));
    EMailToExUseJCL = false;
    EXPECT_EQ(launcher.calls.last().last(), QStringLiteral("a@b.at;c@d.at"));
}

// A desktop whose opener exists and fails on anything it is given (as xdg-open does with a
// missing file), whatever is installed on the machine; other programs really run.
class DesktopWithOpener : public TDesktopLauncher {
public:
    // Records what was asked for, not what really runs. For xdg-open a shell that ends with code 2
    // is started instead, so the result does not depend on the machine.
    long long Spawn(const QString& program, const QStringList& arguments, const QString& workingDir) override
    {
        spawned.append(QStringList{program} + arguments);
        if (program == QLatin1String("xdg-open"))
            return TDesktopLauncher::Spawn(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 2")}, workingDir);
        return TDesktopLauncher::Spawn(program, arguments, workingDir);
    }
    QList<QStringList> spawned;
};

// Used for tests that run real programs; only the opener is replaced. The earlier launcher comes
// back in TearDown.
class ExecuteTest : public ::testing::Test {
protected:
    void SetUp() override { m_old = SetDesktopLauncher(&desktop); }
    void TearDown() override { SetDesktopLauncher(m_old); }
    DesktopWithOpener desktop;

private:
    TDesktopLauncher* m_old = nullptr;
};

TEST(MailHandOff, AttachmentCopiesGoWhenTheProgramEnds)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("r.pdf"));
    qktest::writeAll(file, "R");
    // the hand-off runs in a fresh child process that ends like the program does; the child
    // runs this test anew with folders of its own and learns from here where to leave its note
    if (qEnvironmentVariableIsEmpty("QK_TEST_MAIL_NOTE"))
        qputenv("QK_TEST_MAIL_NOTE", QFile::encodeName(dir.file(QStringLiteral("copy.txt"))));
    const QString note = QFile::decodeName(qgetenv("QK_TEST_MAIL_NOTE"));
    // In this style the child starts the test program anew instead of only forking, so it runs
    // this test from its beginning. It leaves through std::exit, which still runs the exit
    // handlers and static destructors; _exit would skip them and with them a clean-up tied to the
    // program's end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RecordingLauncher launcher;
            SetDesktopLauncher(&launcher);
            const QStringList files{file};
            const QStringList names{QStringLiteral("Rechnung 1.pdf")};
            EMailToMAPI(QStringLiteral("a@b.at"), QStringLiteral("S"), QStringLiteral("T"), &files, &names, true, false);
            SetDesktopLauncher(nullptr);
            const QStringList call = launcher.calls.value(0);
            const qsizetype at = call.indexOf(QStringLiteral("--attach"));
            qktest::writeAll(note, at >= 0 ? call.value(at + 1).toUtf8() : QByteArray());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
    // Without this a repeated run in the same process would find the old value and write its note
    // into a folder that is gone.
    qunsetenv("QK_TEST_MAIL_NOTE");
    const QString copy = QString::fromUtf8(qktest::readAll(note));
    // An empty note means that the child found no --attach among the arguments, and then the
    // checks below would prove nothing.
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("Rechnung 1.pdf"));
    // The copy is gone although this process is still running, so it was removed by the end of the
    // child.
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(ExecuteTest, ExecuteAndWaitReportsExitCodes)
{
    qktest::TempFolder dir;
    const QString script = dir.file(QStringLiteral("run.sh"));
    // The script writes its working folder to a file and ends with its first argument as exit
    // code, so one run checks the folder, the parameters and the result.
    qktest::writeAll(script, "#!/bin/sh\npwd > out.txt\nexit \"$1\"\n");
    // A newly written file is not executable, and starting it directly needs that right.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("open"), script, QStringLiteral("7"), dir.path(), 1, true, -1, true), 7);
    // The temporary folder may be reached through a symbolic link, so the resolved path is
    // compared; trimmed removes the line end that pwd writes.
    EXPECT_EQ(qktest::readAll(dir.file(QStringLiteral("out.txt"))).trimmed(), QFileInfo(dir.path()).canonicalFilePath().toUtf8());
    // The wait limit of 50 runs out long before the two seconds of sleep, which gives
    // STILL_ACTIVE. A limit of -1 in the other calls waits until the program ends.
    EXPECT_EQ(ExecuteAndWait(QString(), QStringLiteral("/bin/sleep"), QStringLiteral("2"), dir.path(), 1, true, 50, false),
              STILL_ACTIVE);
    EXPECT_EQ(ExecuteAndWait(QString(), QStringLiteral("/bin/true"), QString(), dir.path(), 1, false, -1, false), 0);
    // A program that can't be started gives -1, with no exception.
    EXPECT_EQ(ExecuteAndWait(QString(), dir.file(QStringLiteral("missing")), QString(), dir.path(), 1, true, -1, false), -1);
}

TEST_F(ExecuteTest, AMissingFileIsNotHandedToTheDesktop)
{
    qktest::TempFolder dir;
    const QString missing = dir.file(QStringLiteral("missing.pdf"));
    // The opener of this fixture would answer 2, so -1 together with an empty list of starts shows
    // that the file is checked before anything is launched.
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("open"), missing, QString(), dir.path(), 1, true, -1, false), -1);
    EXPECT_EQ(ExecuteAndWait(QString(), missing, QString(), dir.path(), 1, false, -1, false), -1);
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("print"), missing, QString(), dir.path(), 1, true, -1, false), -1);
    EXPECT_FALSE(ExecuteAsyncEx(missing, QString(), dir.path()));
    EXPECT_TRUE(desktop.spawned.isEmpty());
    // an existing document goes to the opener, whose exit code is the result
    const QString doc = dir.file(QStringLiteral("doc.pdf"));
    qktest::writeAll(doc, "%PDF");
    // 2 is the exit code of the shell that stands in for xdg-open.
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("open"), doc, QString(), dir.path(), 1, true, -1, false), 2);
    ASSERT_EQ(desktop.spawned.size(), 1);
    EXPECT_EQ(desktop.spawned[0], QStringList({QStringLiteral("xdg-open"), doc}));
}

TEST_F(ExecuteTest, ABareNameFoundInTheCurrentFolderRunsThatFile)
{
    qktest::TempFolder dir;
    const QString here = dir.file(QStringLiteral("here"));
    const QString onPath = dir.file(QStringLiteral("bin"));
    QDir().mkpath(here);
    QDir().mkpath(onPath);
    const QString name = QStringLiteral("qk-namesake-probe");
    // Two scripts with the same name return different codes, so the result tells which one ran: 3
    // from the current folder, 4 from the PATH.
    for (const auto& [folder, code] : {std::pair{here, "3"}, std::pair{onPath, "4"}}) {
        const QString script = folder + u'/' + name;
        qktest::writeAll(script, QByteArray("#!/bin/sh\nexit ") + code + "\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    }
    // PATH and current folder belong to the whole process. Both are kept here and put back right
    // after the call, before any check, so a failure can't affect later tests.
    const QByteArray oldPath = qgetenv("PATH");
    const QString oldCurrent = QDir::currentPath();
    // The second folder goes to the front of the PATH, so a search there would find its script
    // first.
    qputenv("PATH", QFile::encodeName(onPath) + ':' + oldPath);
    QDir::setCurrent(here);
    // The working folder handed over is neither of the two, so the name has to be looked up in the
    // current folder of the process.
    const int rc = ExecuteAndWait(QString(), name, QString(), dir.path(), 1, true, -1, false);
    QDir::setCurrent(oldCurrent);
    qputenv("PATH", oldPath);
    EXPECT_EQ(rc, 3);
    ASSERT_EQ(desktop.spawned.size(), 1);
    // The file is started by its full path; a name without a slash would be searched for in the
    // PATH.
    EXPECT_EQ(desktop.spawned[0].at(0), here + u'/' + name);
}

// With an empty store no override is set and the language does not count as English. The list
// keeps the stored text ENU, while GetLanguage returns only EN.
TEST(DivUtils, LanguageOverrideInTheSettingsStore)
{
    QTemporaryDir store;
    TSettingsStore::SetFolder(store.path());
    EXPECT_TRUE(GetRegistryLanguageOverride().isEmpty());
    EXPECT_FALSE(IsEnglish());
    SetLanguage(QStringLiteral("ENU"));
    EXPECT_EQ(GetLanguageList(), QStringLiteral("ENU"));
    EXPECT_EQ(GetLanguage(), QStringLiteral("EN"));
    EXPECT_TRUE(IsEnglish());
    // Setting an empty text takes the override back, so the list is empty again.
    SetLanguage(QString());
    EXPECT_TRUE(GetLanguageList().isEmpty());
    // Done while the folder still exists, since store deletes it at the end of the test and the
    // setting would outlive it.
    TSettingsStore::SetFolder(QString());
}

} // namespace
