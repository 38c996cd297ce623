/*
 * Pins the Windows-1252 conversions, the fixed-length record fields, the collating order and the
 * OEM code pages to exact bytes and results. Most tests run a table of cases through a conversion
 * and, where there is one, its counterpart, so an error in either direction shows up. The local
 * helpers build byte and UTF-16 sequences that a plain literal cannot express well. The groups
 * lean on each other: field and collating tests take their expected bytes from StrToAnsi and
 * AnsiToStr, which the Cp1252 tests check first.
 */
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Takes int because values such as 0xFC do not fit a signed char, and a braced list of char would
// reject them as narrowing.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// Builds the text from single code units, so control characters and halves of a surrogate pair can
// be given one by one.
QString u16(std::initializer_list<char16_t> list)
{
    QString out;
    for (char16_t c : list)
        out.append(QChar(c));
    return out;
}

} // namespace

TEST(Cp1252, HighRangeMapsToItsTable)
{
    // Index 0 stands for byte 0x80. The entries 0x81, 0x8D, 0x8F, 0x90 and 0x9D hold their own
    // value: the code page assigns no character there, and keeping the byte makes the round trip
    // lossless.
    const char16_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        // Both directions use the same entry: byte 0x80 gives U+20AC, and U+20AC gives 0x80 again.
        EXPECT_EQ(AnsiToChar(char(b)).unicode(), expected[b - 0x80]) << std::hex << b;
        EXPECT_EQ(uint8_t(CharToAnsi(QChar(expected[b - 0x80]))), b) << std::hex << b;
    }
    // Below and above that range the byte is the code point.
    for (int b : {0x00, 0x41, 0x7F, 0xA0, 0xC4, 0xFF})
        EXPECT_EQ(AnsiToChar(char(b)).unicode(), b);
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = AnsiToStr(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(StrToAnsi(text), all);
}

TEST(Cp1252, MissingCharactersBecomeQuestionMarksOnePerCodeUnit)
{
    struct Case { QString text; QByteArray ansi; };
    const Case cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("Müller €"), bytes({'M', 0xFC, 'l', 'l', 'e', 'r', ' ', 0x80})},
        {u16({0x0100, u'x'}), "?x"},                 // A with macron
        {u16({0x0080}), "?"},                        // C1 control the code page maps elsewhere
        {u16({0x4E2D}), "?"},                        // CJK
        {u16({0xD83D, 0xDE00}), "??"},              // one emoji: two code units, two bytes
        {u16({0x0081, 0x008D, 0x008F, 0x0090, 0x009D}), bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToAnsi(c.text), c.ansi) << c.text.toStdString();
        // One code unit gives one byte, whether or not it can be represented, so a text's length
        // is also its length in bytes. The emoji counts as two in both.
        EXPECT_EQ(StrToAnsi(c.text).size(), c.text.size());
    }
    EXPECT_FALSE(IsAnsiChar(QChar(0x0100)));
    EXPECT_TRUE(IsAnsiChar(QChar(0x20AC)));
    EXPECT_TRUE(IsAnsiChar(QChar(0x00FF)));
}

// Upper case per Windows-1252 byte, as case-insensitive keys are stored: every lower-case byte
// with an upper-case byte of its own maps to it; everything else stays.
TEST(Cp1252, UpperCaseMapsEachByteOnItsOwn)
{
    for (int b = 0; b < 256; ++b) {
        const QChar c = AnsiToChar(char(b));
        const QChar u = AnsiUpperChar(c);
        SCOPED_TRACE(b);
        // Stops at once if the result has left the code page, because such a character could not
        // be stored as one byte.
        ASSERT_TRUE(IsAnsiChar(u));
        // Unicode's own upper case serves as the reference where it stays within one Windows-1252
        // character. "ÿ" qualifies although its capital is U+0178, because that is byte 0x9F; "ƒ"
        // does not, because U+0191 has no byte.
        const QString unicode = QString(c).toUpper();
        if (unicode.size() == 1 && IsAnsiChar(unicode.at(0)))
            EXPECT_EQ(u, unicode.at(0)); // where Unicode keeps one Windows-1252 character, both agree
        else
            EXPECT_EQ(u, c);             // "ß" (SS), "µ" (Greek Mu): unchanged
    }
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("straße œ ÿ")), QStringLiteral("STRAßE Œ Ÿ"));
    // Unicode would turn U+0107 into U+0106. It stays as it is because the mapping covers
    // Windows-1252 characters alone; the euro sign is in the code page but has no capital.
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("a\u20ACz\u0107")), QStringLiteral("A\u20ACZ\u0107")) << "outside the code page unchanged";
}

TEST(Cp1252, TextOfAnotherEncodingIsTold)
{
    struct Fall {
        const char* was;
        QByteArray bytes;
        bool keinAnsi;
    };
    // C1 80 would be an overlong form of U+0040, and F5 80 80 80 would lie above U+10FFFF, so
    // neither is valid UTF-8. C3 asks for one more byte, which is absent at the end of the text.
    const std::vector<Fall> faelle {
        {"umlauts in Windows-1252", StrToAnsi(QStringLiteral("Grüße an Müller")), false},
        {"the same in UTF-8", QStringLiteral("Grüße an Müller").toUtf8(), true},
        {"a euro sign in UTF-8 (three bytes)", QStringLiteral("5 €").toUtf8(), true},
        {"an emoji in UTF-8 (four bytes)", QStringLiteral("\U0001F600").toUtf8(), true},
        {"a UTF-8 byte-order mark before plain letters", QByteArray("\xEF\xBB\xBF" "abc"), true},
        {"UTF-16 with its NUL bytes", QByteArray("a\0b\0", 4), true},
        // Windows-1252 texts ("Á€", "õ€€€", "GrÃ") whose bytes no UTF-8 reading explains.
        {"a lead byte below C2", QByteArray("\xC1\x80"), false},
        {"a lead byte above F4", QByteArray("\xF5\x80\x80\x80"), false},
        {"a lead byte without its continuation", QByteArray("Gr\xC3"), false},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(KeinAnsiText(f.bytes), f.keinAnsi) << f.was;
        // Only the NUL bytes of UTF-16 are no UTF-8 sequence (the byte-order mark is one).
        EXPECT_EQ(SiehtNachUtf8Aus(f.bytes), f.keinAnsi && !f.bytes.contains('\0')) << f.was;
    }
}

TEST(FixedField, AnsiFieldsArePaddedWithBlanksAndCutWithoutTerminator)
{
    struct Case { QString text; int n; QByteArray field; QString back; };
    // Reading back cannot tell the text's own trailing blanks from the padding: "  a  " in six
    // bytes returns as "  a". Leading blanks survive. A text longer than n loses its end, and the
    // field then holds no blank at all.
    const Case cases[] = {
        {QStringLiteral("Müller"), 10, bytes({'M', 0xFC, 'l', 'l', 'e', 'r', ' ', ' ', ' ', ' '}),
         QStringLiteral("Müller")},
        {QStringLiteral("Müller-Lüdenscheidt"), 10, bytes({'M', 0xFC, 'l', 'l', 'e', 'r', '-', 'L', 0xFC, 'd'}),
         QStringLiteral("Müller-Lüd")},
        {QString(), 3, "   ", QString()},
        {QStringLiteral("€uro"), 4, bytes({0x80, 'u', 'r', 'o'}), QStringLiteral("€uro")},
        {QStringLiteral("  a  "), 6, "  a   ", QStringLiteral("  a")},
        {QStringLiteral("a\t\r\n"), 6, "a\t\r\n  ", QStringLiteral("a\t\r\n")}, // only blanks trimmed
        {QStringLiteral("Ā"), 2, "? ", QStringLiteral("?")},
    };
    for (const Case& c : cases) {
        char buf[16];
        // The '#' fill shows how far the write went. The longest field has 10 bytes, so buf[c.n]
        // stays inside the 16-byte array.
        std::fill(std::begin(buf), std::end(buf), '#');
        StrToChar(c.text, buf, c.n);
        EXPECT_EQ(QByteArray(buf, c.n), c.field) << c.text.toStdString();
        EXPECT_EQ(buf[c.n], '#') << "wrote past the field";
        EXPECT_EQ(CharToStrRTrim(buf, c.n), c.back);
        EXPECT_EQ(CharToStr(buf, c.n), AnsiToStr(c.field));
        // The raw form trims at the same place as the text form. Their lengths can be compared
        // because one byte decodes to one character.
        EXPECT_EQ(CharToRawByteStrRTrim(buf, c.n), c.field.left(CharToStrRTrim(buf, c.n).size()));
    }
}

// Long text fields are trimmed eight blanks at a time: every text length in every field length
// across several blocks, with blanks inside the text and a last character at each position.
TEST(FixedField, LongAnsiFieldsTrimOnlyTheTrailingBlanks)
{
    // Lengths up to 40 cover five full blocks of eight and every remainder between them, including
    // an empty field and a completely filled one.
    for (int n = 0; n <= 40; ++n)
        for (int len = 0; len <= n; ++len) {
            QString text;
            // Puts a blank at positions 1, 4, 7 and so on, so a block may contain blanks that must
            // not be trimmed. With len 4 the text becomes "a cz" after the next step.
            for (int i = 0; i < len; ++i)
                text += i % 3 == 1 ? QLatin1Char(' ') : QLatin1Char(char('a' + i % 26));
            // Without this, lengths such as 2 or 5 would end in a blank, which trimming rightly
            // removes, and the comparison would fail.
            if (len > 0)
                text[len - 1] = QLatin1Char('z');
            // The spare element gives a valid pointer even when n is 0.
            std::vector<char> buf(size_t(n) + 1, '#');
            StrToChar(text, buf.data(), n);
            EXPECT_EQ(CharToStrRTrim(buf.data(), n), text) << n << " " << len;
            EXPECT_EQ(CharToRawByteStrRTrim(buf.data(), n), text.toLatin1()) << n << " " << len;
        }
}

TEST(FixedField, NullFilledAndRawForms)
{
    char buf[6];
    // The remainder is filled with 0x00 instead of blanks, and reading stops at the first zero:
    // two text bytes and four zeros come back as "Öl".
    StrToCharNull(QStringLiteral("Öl"), buf, 6);
    EXPECT_EQ(QByteArray(buf, 6), bytes({0xD6, 'l', 0, 0, 0, 0}));
    EXPECT_EQ(CharNullToStr(buf, 6), QStringLiteral("Öl"));
    StrToCharNull(QStringLiteral("abcdefgh"), buf, 6);
    EXPECT_EQ(CharNullToStr(buf, 6), QStringLiteral("abcdef")); // no 0x00: all n

    // The raw form copies bytes without any code-page conversion but still pads with blanks.
    RawByteStrToChar(bytes({0x80, 0xFF}), buf, 4);
    EXPECT_EQ(QByteArray(buf, 4), bytes({0x80, 0xFF, ' ', ' '}));
    EXPECT_EQ(CharToRawByteStrRTrim(buf, 4), bytes({0x80, 0xFF}));

    // StrToBuffer pads with zeros, and BufferToStr returns exactly n bytes with those zeros
    // included, so the caller has to know the real length.
    StrToBuffer(QByteArray("xy z"), buf, 6);
    EXPECT_EQ(QByteArray(buf, 6), QByteArray("xy z\0\0", 6));
    EXPECT_EQ(BufferToStr(buf, 6), QByteArray("xy z\0\0", 6));
    StrToBuffer(QByteArray("1234567"), buf, 3);
    EXPECT_EQ(BufferToStr(buf, 3), QByteArray("123"));
    // A length of 0 gives an empty result even though buf still holds data.
    EXPECT_EQ(BufferToStr(buf, 0), QByteArray());
}

TEST(FixedField, WideFieldsKeepCodeUnits)
{
    // The char16_t overloads skip the code page, so "Ā" survives here where the char field would
    // store '?'. Padding and cutting follow the same rules.
    char16_t w[5];
    StrToChar(QStringLiteral("Ā€"), w, 5);
    EXPECT_EQ(CharToStr(w, 5), QStringLiteral("Ā€   "));
    EXPECT_EQ(CharToStrRTrim(w, 5), QStringLiteral("Ā€"));
    // Counts up to the last character that is not a blank: 2 of 5 here, all 5 in a full field and
    // 0 in one holding padding alone.
    EXPECT_EQ(CharLength(w, 5), 2);
    StrToChar(QStringLiteral("abcdefg"), w, 5);
    EXPECT_EQ(CharToStr(w, 5), QStringLiteral("abcde"));
    EXPECT_EQ(CharLength(w, 5), 5);
    StrToChar(QString(), w, 5);
    EXPECT_EQ(CharLength(w, 5), 0);
    StrToCharNull(QStringLiteral("ab"), w, 5);
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(CharNullToStr(w, 5), QStringLiteral("ab"));
}

TEST(FixedField, SingleCharactersTakeTheLowByte)
{
    struct Case { QString text; uint8_t ansi; char16_t wide; };
    const Case cases[] = {
        {QString(), ' ', u' '},
        {QStringLiteral("€uro"), 0xAC, 0x20AC}, // low byte of U+20AC, no code-page conversion
        {QStringLiteral("ä"), 0xE4, 0xE4},
        {QStringLiteral("Q"), 'Q', u'Q'},
    };
    for (const Case& c : cases) {
        // The type of the target picks the overload for a single character. Only the first
        // character of the text counts, and an empty text gives a blank.
        char a = 0;
        char16_t w = 0;
        StrToChar(c.text, a);
        StrToChar(c.text, w);
        EXPECT_EQ(uint8_t(a), c.ansi);
        EXPECT_EQ(w, c.wide);
    }
}

TEST(FixedField, ShortStringsGetATerminatorOnlyWithRoom)
{
    TShortString<4> s;
    s.Assign("abc");
    // The planted 'X' proves that StrToStrNull writes the terminator itself and does not rely on a
    // zero left there earlier.
    s.chars[3] = 'X';
    char* end = StrToStrNull(s);
    // The result points at the terminator, which stands at index len, here 3.
    EXPECT_EQ(end, s.chars + 3);
    EXPECT_EQ(*end, '\0');
    EXPECT_STREQ(StrAsPChar(s), "abc");
    // One length byte plus four characters; a different size would change any record laid out with
    // this type.
    EXPECT_EQ(sizeof(s), 5u);

    s.Assign("abcd"); // full: no room for the terminator
    EXPECT_EQ(s.len, 4);
    // The terminator would need index 4, past the last character. The call refuses before changing
    // anything, so 'd' is still there afterwards.
    EXPECT_THROW(StrToStrNull(s), EAssertionFailed);
    EXPECT_EQ(s.chars[3], 'd');

    TShortString<> empty;
    EXPECT_STREQ(StrAsPChar(empty), "");
}

TEST(FixedField, LinesIntoAWideFieldAndBack)
{
    char16_t w[12];
    // Each line loses its trailing blanks before it is stored: "ab", CR LF and "cd" take six
    // places, and blanks fill the other six.
    StringsToCharRTrim({QStringLiteral("ab"), QStringLiteral("cd  "), QString()}, w, 12);
    EXPECT_EQ(CharToStr(w, 12), QStringLiteral("ab\r\ncd      ")); // trailing CR LF stepped over
    QStringList lines;
    CharToStrings(w, 12, lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("ab"), QStringLiteral("cd")}));

    // A piece that does not fit is cut at the field's end; later lines are dropped.
    StringsToCharRTrim({QStringLiteral("12345"), QStringLiteral("67890"), QStringLiteral("x")}, w, 8);
    // 5 characters and 2 for the break leave one place of 8, which takes the '6'.
    EXPECT_EQ(CharToStr(w, 8), QStringLiteral("12345\r\n6"));

    // Lines pass the ANSI code page; empty lines between stay, a lone LF stays in its line.
    const QString field = QStringLiteral("Ā\r\r\na\nb\r\n \t ");
    // A lone CR ends a line just as CR LF does, so "\r\r\n" leaves one empty line between. The
    // blanks and tab at the end produce no line of their own.
    CharToStrings(reinterpret_cast<const char16_t*>(field.utf16()), int(field.size()), lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("?"), QString(), QStringLiteral("a\nb")}));

    // Over-long lines keep 255 characters in both directions.
    const QString longLine(300, QLatin1Char('x'));
    std::vector<char16_t> big(600);
    StringsToCharRTrim({longLine, QStringLiteral("y")}, big.data(), 600);
    // The cut line is followed directly by the 'y' at index 255, with no CR LF between them.
    EXPECT_EQ(CharToStr(big.data(), 256), QString(255, QLatin1Char('x')) + QLatin1Char('y'));
    StrToChar(longLine, big.data(), 600);
    CharToStrings(big.data(), 600, lines);
    // The 45 characters beyond the limit are dropped; they do not start a second line.
    EXPECT_EQ(lines, QStringList({QString(255, QLatin1Char('x'))}));
}

TEST(Collating, CompareFollowsTheEngineOrder)
{
    struct Case { QString a, b; int result; };
    // The shorter text is compared as if blanks followed it. So "abc" equals "abc  ", is greater
    // than "abc\x01" because the blank outranks 0x01, and is less than "abc\t". Otherwise the
    // first differing character decides: in "Straße" and "Strasse" that is ß against s.
    const Case cases[] = {
        {"abc", "ABC", -1},                                 // lower case first
        {"ABC", "abc", 1},
        {"abc", "abc  ", 0},                                // padded with blanks
        {"abc", QStringLiteral("abc\x01"), 1},              // control characters below the blank
        {"abc", "abc\t", -1},                               // ... but tab and line breaks above it
        {QStringLiteral("Äpfel"), QStringLiteral("Birne"), -1}, // umlaut with its letter
        {QStringLiteral("Zebra"), QStringLiteral("zebra"), 1},
        {QStringLiteral("Apfel"), QStringLiteral("Äpfel"), -1},
        {QStringLiteral("äpfel"), QStringLiteral("Apfel"), 1},
        {QStringLiteral("Straße"), QStringLiteral("Strasse"), 1}, // ß after s
        {QStringLiteral("Straße"), QStringLiteral("Strate"), -1}, // ... and before t
        {"", "", 0},
        {"", " ", 0},
        {"", "a", -1},
        {"9", "a", -1},
        {QStringLiteral("€"), "0", -1},                     // euro just before the digits
        {"-", "0", -1},
        {QStringLiteral("Ž"), QStringLiteral("ÿ"), 1},      // Ž is last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ACSCompareStr(c.a, c.b), c.result) << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the arguments must flip the sign, otherwise sorting with this function would be
        // inconsistent.
        EXPECT_EQ(ACSCompareStr(c.b, c.a), -c.result);
        // The overload for Windows-1252 bytes has to agree with the one for text.
        EXPECT_EQ(ACSCompareStr(StrToAnsi(c.a), StrToAnsi(c.b)), c.result);
    }
}

TEST(Collating, LettersSortWithTheirAccentedForms)
{
    const QStringList ordered = QString::fromUtf8(
        "a A ª á Á à À â Â ä Ä ã Ã å Å æ Æ b B c C ç Ç d D ð Ð e E é É s S š Š ß t T y Y ý Ý ÿ Ÿ z Z ž Ž")
        .split(QLatin1Char(' '));
    // Compares direct neighbours only; that the order also holds across greater distances is shown
    // by the sort below.
    for (qsizetype i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_EQ(ACSCompareStr(ordered[i], ordered[i + 1]), -1)
            << ordered[i].toStdString() << " before " << ordered[i + 1].toStdString();

    QStringList shuffled = ordered;
    // Starting from the reversed list makes sure that the sort has to move the entries.
    std::reverse(shuffled.begin(), shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(), [&](const QString& x, const QString& y) {
        return ACSCompareStr(x, y) < 0;
    });
    EXPECT_EQ(shuffled, ordered);
    const QStringList two = {QStringLiteral("b"), QStringLiteral("a")};
    // The comparison takes indexes into the list: "b" at 0 against "a" at 1 gives 1, and an entry
    // against itself gives 0.
    EXPECT_EQ(ACSStringListSortCompare(two, 0, 1), 1);
    EXPECT_EQ(ACSStringListSortCompare(two, 1, 1), 0);
}

TEST(Collating, WeightTablesHaveTheirShape)
{
    // ACS_Table undoes ACSCharsWeight for all 256 bytes. That is possible only if no two bytes
    // share a weight, so a change to one table needs the matching change in the other.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(ACS_Table[ACSCharsWeight[c]], c);
    EXPECT_EQ(ACSCharsWeight[' '], 0x1B);
    EXPECT_EQ(ACSCharsWeight[0xA0], 0x1C);
    EXPECT_EQ(ACSCharsWeight[0x80] + 1, ACSCharsWeight['0']);
    EXPECT_EQ(ACSCharsWeight['a'] + 1, ACSCharsWeight['A']);
    EXPECT_EQ(MinACSChar, '\x00');
    // 0x8E is Ž in Windows-1252, the character that sorts last.
    EXPECT_EQ(uint8_t(MaxACSChar), 0x8E);

    // Case-insensitive: a letter and its capital share one weight, different letters differ.
    const char* pairs[][2] = {{"a", "A"}, {"z", "Z"}, {"ä", "Ä"}, {"é", "É"}, {"š", "Š"},
                              {"ž", "Ž"}, {"œ", "Œ"}, {"ÿ", "Ÿ"}, {"þ", "Þ"}};
    for (const auto& p : pairs) {
        // Each text is a single character in the code page, so its first byte is the whole of it
        // and can index the weight table.
        const uint8_t lo = uint8_t(StrToAnsi(QString::fromUtf8(p[0])).at(0));
        const uint8_t up = uint8_t(StrToAnsi(QString::fromUtf8(p[1])).at(0));
        EXPECT_EQ(CaseInACSCharsWeight[lo], CaseInACSCharsWeight[up]) << p[0];
    }
    // With case ignored, a capital must still sort before the next letter's small form, as 'A'
    // does before 'b'.
    EXPECT_LT(CaseInACSCharsWeight['A'], CaseInACSCharsWeight['b']);
    EXPECT_EQ(CaseInACSCharsWeight[' '], 0x1B);
    EXPECT_EQ(CaseInACSCharsWeight[0xDF], 0xB2); // ß
    EXPECT_EQ(CaseInACSCharsWeight[0x80], 0x71); // €
    EXPECT_EQ(CaseInACSCharsWeight['0'], 0x72);
}

TEST(Collating, RangeEndsAre256CharactersLong)
{
    const QString max = FillRightMaxStr(QStringLiteral("A"));
    ASSERT_EQ(max.size(), 256);
    // One character of prefix and 255 of U+00FF make up the 256.
    EXPECT_EQ(max, QLatin1Char('A') + QString(255, QChar(0x00FF)));
    const QString acs = FillRightMaxACSStr(QStringLiteral("AB"));
    ASSERT_EQ(acs.size(), 256);
    // Here the fill is Ž (U+017D), not U+00FF, because the collating order puts Ž after ÿ. A range
    // end filled with ÿ would sort below some texts with the same prefix.
    EXPECT_EQ(acs.mid(2), QString(254, QChar(0x017D)));
    // A prefix longer than 256 characters is itself cut, so nothing is filled in.
    EXPECT_EQ(FillRightMaxStr(QString(300, QLatin1Char('x'))), QString(256, QLatin1Char('x')));
    EXPECT_EQ(FillRightMaxACSStr(QString()), QString(256, QChar(0x017D)));
    // Every text with that prefix sorts below the ACS range end.
    EXPECT_EQ(ACSCompareStr(QStringLiteral("ABzzzÿ"), acs), -1);
}

TEST(CodePages, OemTablesHoldTheirEntries)
{
    // Each pair is an OEM byte and the ANSI byte it turns into, for instance 0x84 into 0xE4 for ä.
    // Bytes without a pair are expected to stay unchanged.
    const int oemToAnsi[][2] = {
        {0x15, 0xA7}, {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE2}, {0x84, 0xE4},
        {0x85, 0xE0}, {0x86, 0xE5}, {0x87, 0xE7}, {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8},
        {0x8E, 0xC4}, {0x8F, 0xC5}, {0x90, 0xC9}, {0x91, 0xE6}, {0x92, 0xC6}, {0x93, 0xF4},
        {0x94, 0xF6}, {0x95, 0xF2}, {0x96, 0xFB}, {0x97, 0xF9}, {0x98, 0xFF}, {0x99, 0xD6},
        {0x9A, 0xDC}, {0x9B, 0xA2}, {0x9C, 0xA3}, {0x9D, 0xA5}, {0x9F, 0x83}, {0xA0, 0xE1},
        {0xA2, 0xF3}, {0xA3, 0xFA}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xA8, 0xBF}, {0xAB, 0xBD},
        {0xAC, 0xBC}, {0xAD, 0xA1}, {0xAE, 0xAB}, {0xAF, 0xBB}, {0xC0, 0x41}, {0xC1, 0x41},
        {0xC4, 0x2D}, {0xE1, 0xDF}, {0xE6, 0xB5}, {0xED, 0xF8}, {0xF1, 0xB1}, {0xF6, 0xF7},
        {0xF8, 0xB0}, {0xFD, 0xB2},
    };
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QByteArray expected = all;
    for (const auto& m : oemToAnsi)
        expected[m[0]] = char(m[1]);
    EXPECT_EQ(OemToAnsiStr(all), expected);

    // The reverse table: the inverse of the above except the three lossy entries, plus À and Á.
    QByteArray back = all;
    // The entries for 0xC0, 0xC1 and 0xC4 turn into plain 'A' and '-'. Reversing them would send
    // those two ordinary characters to other OEM bytes, so they are left out.
    for (const auto& m : oemToAnsi)
        if (m[0] != 0xC0 && m[0] != 0xC1 && m[0] != 0xC4)
            back[m[1]] = char(m[0]);
    // The index is now an ANSI byte: 0xC0 is À and 0xC1 is Á, and both lose their accent on the
    // way to OEM.
    back[0xC0] = 'A';
    back[0xC1] = 'A';
    EXPECT_EQ(AnsiToOemStr(all), back);
}

TEST(CodePages, OemAndDatanormConversions)
{
    EXPECT_EQ(OemToAnsiStr(bytes({0x84, 0x94, 0x81, 0xE1})), bytes({0xE4, 0xF6, 0xFC, 0xDF}));
    // The text overload takes each character as its Windows-1252 byte: OEM 0x84 arrives as U+201E
    // and leaves as ä.
    EXPECT_EQ(OemToAnsiStr(AnsiToStr(bytes({0x84, 0x94, 0x81, 0xE1}))), QStringLiteral("äöüß"));
    EXPECT_EQ(AnsiToOemStr(QByteArray("\xC4")), bytes({0x8E}));
    // The result is a text whose Windows-1252 bytes are the OEM bytes, so it has to pass through
    // StrToAnsi before it can be compared.
    EXPECT_EQ(StrToAnsi(AnsiToOemStr(QStringLiteral("Ä"))), bytes({0x8E}));
    EXPECT_EQ(OemToAnsiStr(bytes({0xC0, 0xC1, 0xC4})), QByteArray("AA-"));

    struct Case { int byte; char16_t ch; };
    // This table differs from the OEM one above: 0x9D is U+0141 here, while OemToAnsiStr turns it
    // into 0xA5. 0xFD and 0xFE stand for the superscripts ² and ³. The rows are checked in both
    // directions.
    const Case datanorm[] = {
        {0xFD, 0x00B2}, {0xFE, 0x00B3}, {0x84, 0x00E4}, {0x81, 0x00FC}, {0xE1, 0x00DF},
        {0x9D, 0x0141}, {0x41, u'A'},
    };
    for (const Case& c : datanorm) {
        EXPECT_EQ(DatanormCharToChar(char(c.byte)).unicode(), c.ch) << std::hex << c.byte;
        EXPECT_EQ(uint8_t(CharToDatanormChar(QChar(c.ch))), c.byte) << std::hex << c.byte;
    }
    EXPECT_EQ(CharToDatanormChar(QChar(0x20AC)), '?'); // no euro in code page 852
}

TEST(CodePages, SingleBytesOfAnyCodePage)
{
    // The code page decides the meaning of a byte: 0x8E is Ä in 850 but Ž in 1252.
    EXPECT_EQ(AnsiCharToWideChar(char(0x80), 1252).unicode(), 0x20AC);
    EXPECT_EQ(AnsiCharToWideChar(char(0x8E), 850).unicode(), 0x00C4);
    EXPECT_EQ(AnsiCharToWideChar(char(0xC6), 1250).unicode(), 0x0106);
    // An unknown code page raises an error even for a plain 'A', instead of passing the byte
    // through.
    EXPECT_THROW(AnsiCharToWideChar('A', 99999), EOSError);
    EXPECT_THROW(AnsiCharToWideChar(char(0xAA), 1253), EOSError); // a byte the code page leaves out
}
