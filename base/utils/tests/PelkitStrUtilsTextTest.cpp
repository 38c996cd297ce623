/*
 * Exercises the text helpers for padding, paths, splitting and joining, templates, quoting,
 * numbers and wildcards, mostly through tables of input and expected output. Positions in the
 * tested calls count from 1, with 0 for not found, unlike Qt's own indexes. Output lists and
 * strings are often filled with old content first, so a call that adds to them instead of
 * replacing them is noticed. The locale test and the text attribute test change state shared by
 * the whole process and put it back at the end.
 */
#include "base/utils/Collect.h"
#include "base/utils/PelkitStrUtils.h"

#include <gtest/gtest.h>

namespace {

// Decodes UTF-8, so escapes such as \xC3\xBF in the tables stand for one character. It stops at
// the first NUL, which is why a text containing one is put together separately.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList split(const QString& text, const QString& seps)
{
    // The old entry must be gone from the result, whatever the text contains.
    QStringList lines {QStringLiteral("stale")};
    StringToStringsSeparators(text, lines, seps);
    return lines;
}

} // namespace

TEST(TextPadding, LengthsPaddingAndTrimming)
{
    // Counts up to the last character that is not a blank, tab, CR or LF; a text made of those
    // alone has length 0.
    EXPECT_EQ(StrLength(s("ab \t\r\n")), 2);
    EXPECT_EQ(StrLength(QByteArray("ab \t\r\n")), 2);
    EXPECT_EQ(StrLength(s(" \t")), 0);
    EXPECT_EQ(RTrim(s(" a b \t\r\n")), s(" a b"));
    EXPECT_EQ(LTrim(s("\r\n\t a b ")), s("a b "));
    EXPECT_EQ(RTrim(s("a--b---"), u'-'), s("a--b"));
    EXPECT_EQ(LTrim(s("00120"), u'0'), s("120"));
    EXPECT_EQ(RTrim(s("\x01 ")), s("\x01")); // control characters other than tab/CR/LF stay

    struct Pad { const char* text; int n; const char* left; const char* right; };
    // A text that is too long is cut on the side that would have been filled: at width 5,
    // "1234567" keeps its last digits in FillLeftStr and its first digits in FillRightStr.
    const Pad pads[] = {
        {"42", 5, "00042", "42000"},
        {"12345", 5, "12345", "12345"},
        {"1234567", 5, "34567", "12345"},
        {"", 2, "00", "00"},
        {"abc", 0, "", ""},
    };
    for (const Pad& p : pads) {
        EXPECT_EQ(FillLeftStr(s(p.text), p.n, u'0'), s(p.left)) << p.text;
        EXPECT_EQ(FillRightStr(s(p.text), p.n, u'0'), s(p.right)) << p.text;
        EXPECT_EQ(FillLeftStr(QByteArray(p.text), p.n, '0'), QByteArray(p.left)) << p.text;
        EXPECT_EQ(FillRightStr(QByteArray(p.text), p.n, '0'), QByteArray(p.right)) << p.text;
    }

    EXPECT_EQ(LeftStr(s("abc"), 2), s("ab"));
    EXPECT_EQ(LeftStr(s("abc"), 9), s("abc"));
    // A negative count is treated like 0, and a count beyond the end returns the whole text.
    EXPECT_EQ(LeftStr(s("abc"), -1), QString());
    EXPECT_EQ(RightStr(s("abc"), 2), s("bc"));
    EXPECT_EQ(RightStr(s("abc"), 0), QString());
    EXPECT_EQ(RepeatStr(3, u'x'), s("xxx"));
    EXPECT_EQ(RepeatStr(0, u'x'), QString());
    QString t = s("abc");
    // Overwrites each character in place; the length of the text determines how many there are.
    FillStr(t, u'*');
    EXPECT_EQ(t, s("***"));
    SpaceStr(t);
    EXPECT_EQ(t, s("   "));

    TShortString<10> ss;
    // The call sets the length as well as the characters, so the 10 in the type is an upper limit
    // and 11 is refused.
    FillShortStr(ss, 4, 'z');
    EXPECT_EQ(ss.Value(), QByteArray("zzzz"));
    SpaceShortStr(ss, 3);
    EXPECT_EQ(ss.Value(), QByteArray("   "));
    EXPECT_THROW(FillShortStr(ss, 11, 'z'), EAssertionFailed);
    ss.Assign("ab \t");
    EXPECT_EQ(RTrim(ss).Value(), QByteArray("ab"));
}

TEST(TextPadding, SubstStrOverwritesAndGrows)
{
    // Position 3 is the 'c', so "XY" replaces "cd".
    EXPECT_EQ(SubstStr(s("abcdef"), s("XY"), 3), s("abXYef"));
    // From position 5 only "ef" is left to overwrite, so the third character makes the text one
    // longer.
    EXPECT_EQ(SubstStr(s("abcdef"), s("XYZ"), 5), s("abcdXYZ"));
    EXPECT_EQ(SubstStr(s("abc"), QString(), 1), s("abc"));
    // Valid positions run from 1 to the length. Position 4 behind "abc" is refused, so the call
    // cannot be used to append, and an empty text has no valid position.
    EXPECT_THROW(SubstStr(s("abc"), s("X"), 0), EAssertionFailed);
    EXPECT_THROW(SubstStr(s("abc"), s("X"), 4), EAssertionFailed);
    EXPECT_THROW(SubstStr(QString(), s("X"), 1), EAssertionFailed);
}

TEST(TextClasses, CharactersAndIdentifiers)
{
    // The underscore counts as a letter, while letters and digits outside ASCII do not count as
    // either.
    EXPECT_TRUE(IsAlpha(u'_'));
    EXPECT_FALSE(IsAlpha(QChar(0xE4))); // no other letters
    EXPECT_FALSE(IsDigit(QChar(0x0663))); // no other digits
    EXPECT_TRUE(IsNumericStr(s("0123")));
    // An empty text is not numeric, yet IsAlphaStr accepts one; callers that need at least one
    // letter must check for that themselves.
    EXPECT_FALSE(IsNumericStr(QString()));
    EXPECT_FALSE(IsNumericStr(s("1.5")));
    EXPECT_TRUE(IsAlphaStr(QString()));
    EXPECT_TRUE(IsAlphanumericStr(s("a_1")));
    EXPECT_FALSE(IsAlphanumericStr(s("a-1")));
    EXPECT_EQ(ExtractNumericStr(s("AT U-123 45")), s("12345"));
    EXPECT_EQ(DigitToInt(u'7'), 7);
    EXPECT_EQ(IntToDigit(9), u'9');
    EXPECT_THROW(IntToDigit(10), EAssertionFailed);
    EXPECT_THROW(IntToDigit(-1), EAssertionFailed);

    EXPECT_TRUE(IsValidOPIdentifier(s("_Konto1")));
    EXPECT_FALSE(IsValidOPIdentifier(s("1Konto")));
    EXPECT_FALSE(IsValidOPIdentifier(QString()));
    EXPECT_FALSE(IsValidOPIdentifier(s("Grö")));
    // 255 characters is the greatest length allowed.
    EXPECT_TRUE(IsValidOPIdentifier(QString(255, u'a')));
    EXPECT_FALSE(IsValidOPIdentifier(QString(256, u'a')));
    // Underscores are dropped too, although IsValidOPIdentifier would accept them.
    EXPECT_EQ(TranslateToOP(s("Soll_Haben 2024-ä")), s("SollHaben2024"));
    EXPECT_TRUE(ContainsChar(s("a;b"), s(",;")));
    EXPECT_FALSE(ContainsChar(s("ab"), s(",;")));
    EXPECT_FALSE(ContainsChar(s("ab"), QString()));
}

TEST(TextClasses, EmailAddresses)
{
    struct Case { const char* text; bool ok; };
    // The rules are loose: a host without a dot and doubled dots inside the local part pass. What
    // fails is an empty part, a dot at either end, a second '@', a blank, a bracket or a letter
    // outside ASCII.
    const Case cases[] = {
        {"max.muster@firma.at", true},
        {"a@b", true},
        {"a..b@c", true},
        {"@firma.at", false},
        {".max@firma.at", false},
        {"max@firma.at.", false},
        {"max@", false},
        {"max@@firma.at", false},
        {"max@firma@at", false},
        {"max muster@firma.at", false},
        {"max(x)@firma.at", false},
        {"m\xC3\xA4x@firma.at", false},
        {"maxfirma.at", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEmailAddress(s(c.text)), c.ok) << c.text;
}

TEST(TextPaths, BackslashPaths)
{
    EXPECT_EQ(AddPathSep(s("C:\\dir")), s("C:\\dir\\"));
    EXPECT_EQ(AddPathSep(s("C:\\dir\\")), s("C:\\dir\\"));
    // An empty path becomes a lone backslash, which means the root, so callers must handle an
    // empty path before calling.
    EXPECT_EQ(AddPathSep(QString()), s("\\"));
    EXPECT_EQ(CutPathSep(s("C:\\dir\\")), s("C:\\dir"));
    EXPECT_EQ(CutPathSep(s("C:\\dir")), s("C:\\dir"));

    struct Ext { const char* path; const char* result; };
    // A dot counts only after the last backslash or colon, so "dir.x" keeps its dot, and only the
    // last extension goes: "file.a.b" becomes "file.a".
    const Ext exts[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\file"},
        {"C:\\dir.x\\file", "C:\\dir.x\\file"},
        {"C:file.a.b", "C:file.a"},
        {"C:.x", "C:"},
        {"file", "file"},
    };
    for (const Ext& e : exts)
        EXPECT_EQ(PathWithoutExt(s(e.path)), s(e.result)) << e.path;

    struct Dir { const char* path; const char* last; const char* rest; };
    // The separator before the last part is normally removed from the rest. It stays where the
    // path would otherwise change its meaning: "C:\" is the root, while "C:" is the current
    // directory of that drive. A path ending in a backslash has an empty last part.
    const Dir dirs[] = {
        {"C:\\dir\\file", "file", "C:\\dir"},
        {"C:\\file", "file", "C:\\"},
        {"\\\\server", "server", "\\\\"},
        {"C:file", "file", "C:"},
        {"file", "file", ""},
        {"C:\\dir\\", "", "C:\\dir"},
    };
    for (const Dir& d : dirs) {
        // The old value shows whether rest is also set when nothing remains, as for plain "file".
        QString rest = s("old");
        EXPECT_EQ(ExtractLastDir(s(d.path), rest), s(d.last)) << d.path;
        EXPECT_EQ(rest, s(d.rest)) << d.path;
    }
    EXPECT_EQ(MakeShortPath(s("/tmp/some long name")), s("/tmp/some long name"));

    qputenv("QK_TEST_VAR", "wert");
    // Makes sure the name is really undefined, whatever environment the test runs in.
    qunsetenv("QK_TEST_UNSET");
    EXPECT_EQ(ExpandEnvVars(s("a%QK_TEST_VAR%b")), s("awertb"));
    EXPECT_EQ(ExpandEnvVars(s("%QK_TEST_UNSET%x")), s("%QK_TEST_UNSET%x"));
    // The percent sign after 100 pairs with no known name, so it stays, and the next one must
    // still be able to open QK_TEST_VAR.
    EXPECT_EQ(ExpandEnvVars(s("100% %QK_TEST_VAR%")), s("100% wert"));
    EXPECT_EQ(ExpandEnvVars(QString()), QString());
}

TEST(TextSplit, JoiningLines)
{
    const QStringList lines = {s("a"), s("b "), s("c\t")};
    EXPECT_EQ(StringsToString(lines), s("a\r\nb \r\nc\t"));
    // Only the end of the joined text is trimmed: the tab after "c" goes, while the blank after
    // "b" stays.
    EXPECT_EQ(StringsToStringRTrim(lines), s("a\r\nb \r\nc"));
    EXPECT_EQ(StringsToStringSeparators(lines, s(", ")), s("a, b , c\t"));
    EXPECT_EQ(StringsToStringSep(lines, u';'), s("a;b ;c\t"));
    EXPECT_EQ(StringsToString({}), QString());
    // An item is quoted only if it contains the separator or the quote, and an inner quote is
    // doubled. The empty last item is still visible as the closing semicolon.
    EXPECT_EQ(StringsToStringSepEnc({s("a"), s("b;c"), s("d\"e"), QString()}, u';', u'"'),
              s("a;\"b;c\";\"d\"\"e\";"));
}

TEST(TextSplit, SplittingAtBreaksAndSeparators)
{
    QStringList lines {s("stale")};
    // CR and CR LF end a line, a lone LF stays inside it, and a break at the very end adds no
    // empty line.
    StringToStrings(s("a\r\nb\n c\r"), lines);
    EXPECT_EQ(lines, QStringList({s("a"), s("b\n c")}));
    StringToStrings(s("a\r\rb"), lines);
    EXPECT_EQ(lines, QStringList({s("a"), QString(), s("b")}));
    // No text gives no lines, whereas the separator version below gives one empty item for the
    // same input.
    StringToStrings(QString(), lines);
    EXPECT_TRUE(lines.isEmpty());

    struct Case { const char* text; const char* seps; QStringList items; };
    const Case cases[] = {
        {"a,,b,", ",", {s("a"), QString(), s("b"), QString()}},
        {"", ",", {QString()}},
        {"a;b,c", ";,", {s("a"), s("b"), s("c")}},
        {"a,b", "", {s("a,b")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(s(c.text), s(c.seps)), c.items) << c.text;

    // A lone '|' already splits although the entry reads "|x", so an entry is not matched as a
    // whole string.
    StringToStringsSeparators(s("a|b#c"), lines, QStringList({s("|x"), s("#")}));
    EXPECT_EQ(lines, QStringList({s("a"), s("b"), s("c")}));
    StringToStringsSep(s("1.2."), lines, u'.');
    EXPECT_EQ(lines, QStringList({s("1"), s("2"), QString()}));
}

TEST(TextSplit, QuotedFields)
{
    QStringList lines;
    // The semicolon inside the quotes belongs to the item, and the doubled quote becomes a single
    // one.
    StringToStringsEnclosed(s("x;\"a;b\";\"c\"\"d\""), lines, u';', u'"');
    EXPECT_EQ(lines, QStringList({s("x"), s("a;b"), s("c\"d")}));
    // A separator at the end adds an empty item here; QuotedStringToStringsSeparators below drops
    // it.
    StringToStringsEnclosed(s("a,"), lines, u',', u'"');
    EXPECT_EQ(lines, QStringList({s("a"), QString()}));
    StringToStringsEnclosed(s("ab\"c,d\"e,f"), lines, u',', u'"'); // quoting opens mid-item
    EXPECT_EQ(lines, QStringList({s("abc,de"), s("f")}));
    StringToStringsEnclosed(s("\"open"), lines, u',', u'"');
    EXPECT_EQ(lines, QStringList({s("open")}));
    StringToStringsEnclosed(QString(), lines, u',', u'"');
    EXPECT_TRUE(lines.isEmpty());

    QuotedStringToStringsSeparators(s("a,,b,"), lines, s(","), u'"');
    EXPECT_EQ(lines, QStringList({s("a"), QString(), s("b")}));
    QuotedStringToStringsSeparators(s("\"x;y\";\"q\"\"r\";a\"b"), lines, s(";"), u'"');
    EXPECT_EQ(lines, QStringList({s("x;y"), s("q\"r"), s("a\"b")})); // quote mid-item is plain
    // The separator role wins: the first quote ends an empty item, the second ends "a", and the
    // comma ends another empty one before "b".
    QuotedStringToStringsSeparators(s("\"a\",b"), lines, s(",\""), u'"'); // quote is a separator
    EXPECT_EQ(lines, QStringList({QString(), s("a"), QString(), s("b")}));

    // Without a separator argument, only the quoted parts are collected. What stands between them
    // is ignored, and so is a last part whose quote is never closed, unlike in the version above.
    StringToStringsEnclosed(s("x 'a' y 'b c' 'open"), lines, u'\'');
    EXPECT_EQ(lines, QStringList({s("a"), s("b c")}));
}

TEST(TextSplit, CompactNumbers)
{
    struct Case { QStringList lines; const char* result; };
    // A range needs at least three numbers in a row, so "5, 6" stays as it is. The text before the
    // number must match, a run may gain a digit or cross a ten as in 8 to 11, and an equal number
    // does not continue a run.
    const Case cases[] = {
        {{s("1"), s("2"), s("3"), s("5")}, "1-3, 5"},
        {{s("1"), s("2"), s("4")}, "1, 2, 4"},
        {{s("A1"), s("A2"), s("A3")}, "A1-A3"},
        {{s("1"), s("2"), s("3"), s("5"), s("6"), s("8")}, "1-3, 5, 6, 8"},
        {{s("8"), s("9"), s("10"), s("11")}, "8-11"},
        {{s("R-09"), s("R-10"), s("R-11"), s("X")}, "R-09-R-11, X"},
        {{s("7")}, "7"},
        {{}, ""},
        {{s("1"), s("1"), s("2")}, "1, 1, 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompactNumbers(c.lines, s(", "), s("-")), s(c.result)) << c.result;
    EXPECT_EQ(CommonPrefix(s("A12"), s("A19")), s("A1"));
    EXPECT_EQ(CommonPrefix(s("abc"), s("ab")), s("abc")); // all shared characters agree: a whole
    EXPECT_EQ(CommonPrefix(s("x"), s("y")), QString());
}

TEST(TextSplit, TemplateSections)
{
    TIntList positions;
    QStringList sections;
    const QString text = s("Hallo $Name$, $$5");
    QString w = FindSections(text, u'$', positions, sections, efText);
    EXPECT_EQ(w, s("Hallo $Name$, $5"));
    // Positions come in pairs, one for each sign, and refer to the returned text: the signs around
    // "Name" are its 7th and 12th characters.
    EXPECT_EQ(std::vector<int32_t>(positions.begin(), positions.end()), std::vector<int32_t>({7, 12}));
    EXPECT_EQ(sections, QStringList({s("Name")}));
    sections[0] = s("Otto");
    // Each pair of signs is replaced together with all that stands between them. It needs the
    // returned text, not the original, because the positions no longer fit once a doubled sign has
    // been shortened.
    EXPECT_EQ(ReplaceSections(w, positions, sections), s("Hallo Otto, $5"));

    w = FindSections(text, u'$', positions, sections, 0);
    // Without flags the doubled sign stays doubled, but it still does not open a section.
    EXPECT_EQ(w, text);
    EXPECT_EQ(sections, QStringList({s("Name")}));

    // Escapes inside a section only with efSection.
    w = FindSections(s("$a$$b$ $c$"), u'$', positions, sections, efSection);
    // The sign in the middle, now the 3rd character, belongs to the section and is missing from
    // the positions, so replacing cannot mistake it for an end.
    EXPECT_EQ(w, s("$a$b$ $c$"));
    EXPECT_EQ(sections, QStringList({s("a$b"), s("c")}));
    EXPECT_EQ(std::vector<int32_t>(positions.begin(), positions.end()), std::vector<int32_t>({1, 5, 7, 9}));
    sections = {s("long text"), QString()};
    EXPECT_EQ(ReplaceSections(w, positions, sections), s("long text "));
    w = FindSections(s("$a$$b$"), u'$', positions, sections, 0);
    // The doubled sign does not end the section without the flag either; it is merely not
    // shortened.
    EXPECT_EQ(sections, QStringList({s("a$$b")}));

    // A sign without a partner opens no section, and results of earlier calls are cleared.
    FindSections(s("no $section"), u'$', positions, sections, efText | efSection);
    EXPECT_EQ(positions.Count(), 0);
    EXPECT_TRUE(sections.isEmpty());
    TIntList odd;
    // A single position has no closing partner, so the call is refused.
    odd.Assign({1});
    EXPECT_THROW(ReplaceSections(s("$a$"), odd, {s("x")}), EAssertionFailed);
}

TEST(TextSplit, LineBreaking)
{
    EXPECT_EQ(BreakToLineWidth(s("short"), 10), s("short"));
    // The line is broken after the blank, which stays at the end of the line, so joining the lines
    // without their breaks gives the original text.
    EXPECT_EQ(BreakToLineWidth(s("aaa bbb ccc"), 5), s("aaa \r\nbbb \r\nccc"));
    EXPECT_EQ(BreakToLineWidth(s("abcdefgh"), 3), s("abcd\r\nefgh\r\n")); // no break point: width + 1
    // A break already in the text restarts the count, and the blank after "cdef" may stand beyond
    // the width of 4.
    EXPECT_EQ(BreakToLineWidth(s("ab\r\ncdef gh"), 4), s("ab\r\ncdef \r\ngh"));
    EXPECT_EQ(BreakToLineWidth(s("a\tbcdef"), 3), s("a\t\r\nbcde\r\nf"));

    EXPECT_EQ(FormatText(QString(), 5), QString());
    EXPECT_EQ(FormatText(s("abc"), 10), s("abc\r\n"));
    // Unlike BreakToLineWidth, this cuts after exactly the given number of characters without
    // looking for a blank, and it also ends the last line with CR LF.
    EXPECT_EQ(FormatText(s("abcdef"), 3), s("abc\r\ndef\r\n"));
    EXPECT_EQ(FormatText(s("ab\rcd\r\ne"), 10), s("ab\r\ncd\r\ne\r\n"));
    EXPECT_EQ(FormatText(s("abc\rd"), 3), s("abc\r\nd\r\n")); // no extra break before a CR
    EXPECT_EQ(FormatText(s("ab\n"), 10), s("ab"));               // a last LF is dropped
    EXPECT_EQ(FormatText(s("ab\r"), 10), s("ab\r\n"));
}

TEST(TextQuote, QuotingAndReplacing)
{
    // InQuotes leaves inner quotes alone. Only MakeQuotedStr doubles them, so only its result can
    // be read back unambiguously.
    EXPECT_EQ(InQuotes(s("it's")), s("'it's'"));
    EXPECT_EQ(InDblQuotes(s("a")), s("\"a\""));
    EXPECT_EQ(MakeQuotedStr(s("it's"), u'\''), s("'it''s'"));
    EXPECT_EQ(MakeQuotedStr(QString(), u'"'), s("\"\""));

    struct Enc { const char* text; const char* value; };
    // Quoted parts and #number codes that touch are joined: 'it''s' gives "it's", #13#10 gives CR
    // LF, and 'x' follows. Reading ends at the first blank after the value. An unquoted word or
    // number is returned as written, and an unclosed quote runs to the end.
    const Enc encs[] = {
        {"'abc'", "abc"},
        {"'it''s'#13#10'x'", "it's\r\nx"},
        {"#65#66", "AB"},
        {"  'a' rest", "a"},
        {"Ident rest", "Ident"},
        {"-12.5e3 x", "-12.5e3"},
        {"", ""},
        {"'open", "open"},
    };
    for (const Enc& e : encs)
        EXPECT_EQ(EncodedStrToStr(s(e.text)), s(e.value)) << e.text;

    EXPECT_EQ(FilterChars(s("a-b_c-"), s("-_")), s("abc"));
    // The two lists are matched by position and must be equally long. ä is listed twice, and its
    // first entry wins, so no '?' appears.
    EXPECT_EQ(ReplaceChars(s("äöü x"), s("äöüä"), s("aou?")), s("aou x"));
    EXPECT_THROW(ReplaceChars(s("abc"), s("ab"), s("x")), EAssertionFailed);
    // The search goes on behind each match, so four letters contain two matches and not three.
    EXPECT_EQ(ReplaceStr(s("aaaa"), s("aa"), s("b")), s("bb"));
    EXPECT_EQ(ReplaceStr(s("Abc abc"), s("abc"), s("x")), s("Abc x"));
    EXPECT_EQ(ReplaceStr(s("abc"), QString(), s("x")), s("abc"));
    // The last match counts: "ab" also stands at 1, but the result is 4.
    EXPECT_EQ(RightPos(s("ab"), s("abxab")), 4);
    EXPECT_EQ(RightPos(s("z"), s("abc")), 0);
    EXPECT_EQ(CleanName(s("Konto_Nr_2")), s("Konto_Nr"));
    EXPECT_EQ(NameSuffix(s("Konto_Nr_2")), s("2"));
    // Without an underscore there is nothing to split, so both calls return the whole name;
    // comparing the two tells whether a suffix exists.
    EXPECT_EQ(CleanName(s("Konto")), s("Konto"));
    EXPECT_EQ(NameSuffix(s("Konto")), s("Konto"));
    // The separator is added only between two texts that are not empty.
    EXPECT_EQ(ConcatWith(s("a"), s("b"), s(" / ")), s("a / b"));
    EXPECT_EQ(ConcatWith(QString(), s("b"), s(" / ")), s("b"));
    EXPECT_EQ(ConcatWith(s("a"), QString(), s(" / ")), s("a"));
    EXPECT_EQ(ConcatWithBlank(s("a"), s("b")), s("a b"));
    EXPECT_EQ(ConcatWithCRLF(s("a"), s("b")), s("a\r\nb"));
}

TEST(TextQuote, LocaleSeparators)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end
    // because setDefault affects the whole process, including later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In German the dot groups digits and the comma starts the fraction. CleanFloat removes only
    // the grouping, CutFrac only the fraction; the English lines show the roles reversed.
    EXPECT_EQ(CleanFloat(s("1.234.567,89")), s("1234567,89"));
    EXPECT_EQ(CutFrac(s("1.234,89")), s("1.234"));
    EXPECT_EQ(CutFrac(s("17")), s("17"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CleanFloat(s("1,234.5")), s("1234.5"));
    EXPECT_EQ(CutFrac(s("1,234.5")), s("1,234"));
    QLocale::setDefault(saved);
}

TEST(TextNumbers, HexAndRoman)
{
    EXPECT_EQ(StrToHexStr(s("A\x01\xC3\xBF")), s("4101FF"));
    // A character above U+00FF takes four digits. HexStrToStr reads two digits per character, so
    // the round trip holds only up to U+00FF, as for "Grüße".
    EXPECT_EQ(StrToHexStr(s("\xE2\x82\xAC")), s("20AC"));
    EXPECT_EQ(HexToByte(s("fF")), 255);
    EXPECT_EQ(HexToByte(s("0a")), 10);
    // A wrong digit is a conversion error, while a wrong number of digits fails an assertion;
    // callers catching only EConvertError must check the length first.
    EXPECT_THROW(HexToByte(s("G1")), EConvertError);
    EXPECT_THROW(HexToByte(s(" 1")), EConvertError);
    EXPECT_THROW(HexToByte(s("123")), EAssertionFailed);
    EXPECT_EQ(HexStrToStr(s("4142FF00")), QString(s("AB\xC3\xBF")) + QChar(0));
    EXPECT_EQ(HexStrToStr(StrToHexStr(s("Grüße"))), s("Grüße"));
    EXPECT_THROW(HexStrToStr(s("414")), EAssertionFailed);
    EXPECT_THROW(HexStrToStr(s("4X")), EConvertError);

    struct Roman { int n; const char* text; };
    // 1994 splits into M, CM, XC and IV. Zero and negative numbers have no Roman form and give an
    // empty text.
    const Roman romans[] = {{1994, "MCMXCIV"}, {0, ""}, {-5, ""}, {4, "IV"}, {3999, "MMMCMXCIX"}, {40, "XL"}};
    for (const Roman& r : romans)
        EXPECT_EQ(DecToRoman(r.n), s(r.text)) << r.n;

    struct Fmt { int64_t v; const char* text; };
    // Digits are grouped by threes from the right, and the sign must not count as one, or -123456
    // would get a dot after it. INT64_MIN has no positive counterpart, so simply negating it would
    // overflow.
    const Fmt fmts[] = {
        {1234567, "1.234.567"}, {-123456, "-123.456"}, {999, "999"}, {0, "0"}, {-1000, "-1.000"},
        {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    for (const Fmt& f : fmts)
        EXPECT_EQ(FormatInt(f.v), s(f.text)) << f.v;
    EXPECT_EQ(FormatInt(int32_t(-2147483647 - 1)), s("-2.147.483.648"));
}

TEST(TextNumbers, IncStrCountsCodesAndDocumentNumbers)
{
    struct Case { QString text; int32_t n; QString result; };
    // A number at the end keeps its width: 0099 becomes 0100, and 9999 grows to 10000. Going below
    // zero wraps within the width, so 0000 less 1 is 9999. An ending in capital letters counts on
    // in letters and digits, with AZ followed by B0, while small letters or a hyphen at the end
    // leave the text alone. NUL characters count as zeros.
    const Case cases[] = {
        {s("RE-0099"), 1, s("RE-0100")},
        {s("RE-9999"), 1, s("RE-10000")},
        {s("0000"), -1, s("9999")},
        {s("00"), -1, s("99")},
        {s("99"), 1, s("100")},
        {s("ABC"), 1, s("ABD")},
        {s("AZ"), 1, s("B0")},
        {s("abc"), 1, s("abc")},
        {s("A-"), 1, s("A-")},
        {QString(), 5, s("5")},
        {QString(), 1, s("1")},
        {QString(6, QChar(0)), 1, s("000001")},
        {s("X5"), -2, s("X3")},
        {s("X0010"), 25, s("X0035")},
        {s("99999999999999999999"), 1, s("00000000000000000001")}, // no valid number: counts as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncStr(c.text, c.n), c.result) << c.text.toStdString() << " " << c.n;
}

TEST(TextNumbers, IncAlphaStrCountsInBase36)
{
    struct Case { const char* text; int32_t n; const char* result; };
    // The digits run from 0 to 9 and then A to Z, so 37 = 1 × 36 + 1 is "11". Only the trailing
    // run of digits and capitals counts: "AB-Z" changes behind the hyphen and grows to "AB-10".
    // Below zero it wraps within the width: "x1" less 2 is -1, which becomes 35, or "Z", while the
    // small x stays.
    const Case cases[] = {
        {"A9", 1, "AA"},
        {"AZ", 1, "B0"},
        {"Z", 1, "10"},
        {"AB-Z", 1, "AB-10"},
        {"AB", 0, "AB"},
        {"", 0, "0"},
        {"", 37, "11"},
        {"A0", 36, "B0"},
        {"B0", -1, "AZ"},
        {"00", -1, "ZZ"},
        {"X-10", -1, "X-0Z"},
        {"x1", -2, "xZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncAlphaStr(s(c.text), c.n), s(c.result)) << c.text << " " << c.n;
    // Fourteen digits in base 36 go far beyond 64 bits, and the call reports that instead of
    // returning a wrong number.
    EXPECT_THROW(IncAlphaStr(QString(14, u'Z'), -1), EIntOverflow);
}

TEST(TextNumbers, Wildcards)
{
    struct Case { const char* text; const char* pattern; bool fits; };
    // The pattern must cover the whole text, so "a?c" fails for "abcd". After '*' the first match
    // may be the wrong one: for "abab" and "*ab" the search has to go on to the second "ab".
    const Case cases[] = {
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "a*", true},
        {"abc", "*c", true},
        {"abc", "*", true},
        {"abc", "a?c", true},
        {"abc", "a*c", true},
        {"axbyc", "a*b*c", true},
        {"abc", "?bc", false}, // a leading '?' consumes nothing
        {"abcd", "a?c", false},
        {"abab", "*ab", true},
        {"aXbYb", "a*b", true},
        {"ab", "a*c", false},
        {"", "*", true},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitToWildcard(s(c.text), s(c.pattern)), c.fits) << c.text << " ~ " << c.pattern;
}

TEST(TextNumbers, NoYesTexts)
{
    // The array is indexed by the bool itself, so the text for false must come first.
    EXPECT_EQ(BooleanToNoYes[false], s("Nein"));
    EXPECT_EQ(BooleanToNoYes[true], s("Ja"));
}

TEST(TextAttr, DefaultAttributeIsMadeOnRequestAndCopiedInto)
{
    // Discards an attribute that earlier code may have set; otherwise the default values below
    // would depend on the order of the tests.
    SetDefRETextAttr(nullptr);
    TTextAttr* def = GetDefRETextAttr();
    EXPECT_EQ(def->fName, s("Arial"));
    EXPECT_EQ(def->fSize, 10);
    EXPECT_TRUE(def->fStyle.IsEmpty());
    EXPECT_EQ(GetDefRETextAttr(), def); // one per process

    const TTextAttr mine(s("Courier New"), 12, {fsBold, fsUnderline});
    SetDefRETextAttr(&mine);
    EXPECT_EQ(GetDefRETextAttr()->fName, s("Courier New"));
    EXPECT_EQ(GetDefRETextAttr()->fSize, 12);
    EXPECT_TRUE(GetDefRETextAttr()->fStyle.Contains(fsUnderline));
    EXPECT_FALSE(GetDefRETextAttr()->fStyle.Contains(fsItalic));
    // Two styles give two bits, 1 + 4 = 5.
    EXPECT_EQ(GetDefRETextAttr()->property("Style").toInt(), 0b0101); // published as a set of bits

    SetDefRETextAttr(nullptr); // freed: the next request makes the default again
    // The pointer in def is no longer valid from here on, so the attribute is requested anew.
    EXPECT_EQ(GetDefRETextAttr()->fName, s("Arial"));
    EXPECT_EQ(GetDefRETextAttr()->property("Size").toInt(), 10);
    // Leaves no attribute behind for later tests.
    SetDefRETextAttr(nullptr);
}
