/*
 * Checks the errors of the schema compiler: the message, the character range it points at, and how
 * both behave when text comes from macros or includes. Most cases feed a statement to
 * TSQLCompiler, let CompileAll turn the failure into an Outcome, and compare its fields. A shared
 * prelude supplies the dictionary, domain and tables that statements refer to; it stands in front
 * of the tested text, so its length is added to the expected positions. Positions count from 1 and
 * the end lies one behind the last character, while QString indexes count from 0.
 */
#include "base/schema/tests/SchemaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A dictionary with a domain and two tables that the cases below refer to.
const char* const Prelude =
    "CREATE DICTIONARY USING 'db';\r\n"
    "SET DOMAIN TYPE KontoNr = CHAR(10);\r\n"
    "CREATE TABLE Konto USING 'Konto.dat' (PRIMARY KEY (Nr), Nr KontoNr, Name CHAR(30), Art INTEGER(1),\r\n"
    "  Typ INTEGER(4), Betrag CURRENCY, Nr2 INTEGER(2)) WITH INDEX (ByName: Name UNIQUE MOD CASE);\r\n"
    "CREATE TABLE Zwei USING 'Zwei.dat' (PRIMARY KEY (A, B), A INTEGER(2), B INTEGER(2));\r\n"
    "CREATE TABLE Buchung USING 'Buch.dat' (PRIMARY KEY (Id), Id AUTOINC(4), KontoNr KontoNr,\r\n"
    "  KName CHAR(30), N2 INTEGER(2), Text NOTE(100));\r\n";

// One faulty statement with its expected error. The backticks are not part of the statement:
// Unmark takes them out and turns them into the expected start and end.
struct Case {
    const char* text; // the offending part between two backticks
    const char* message;
    // Puts Prelude before the text. The cases without it fail before a dictionary is needed; many
    // of the others would otherwise report the missing dictionary instead of the fault they are
    // about.
    bool prelude;
};

// Each text marks the range the compiler must report. In the VIEW case it covers the word and the
// blank behind it, positions 8 to 13; an empty mark, as in the case with Q as primary key, stands
// for a range of length zero. Moving a mark by one blank makes the case fail.
const Case Cases[] = {
    {"`\xc3\xa4`bc;", "Invalid character", false},
    {"CREATE TABLE T USING 'x' (A CHAR(1),`\x01` B CHAR(1));", "Invalid character", true},
    {"CREATE `VIEW `V;", "Unknown keyword", false},
    {"`DROP `TABLE X;", "Unknown keyword", false},
    {"CREATE TABLE `1abc `USING 'x' (A CHAR(1));", "Invalid SSQL identifier", true},
    {"CREATE TABLE `Abcdefghijklmnopqrstu `USING 'x' (A CHAR(1));", "Invalid SSQL identifier", true},
    {"MACRO `9m `INLINE \"x\";", "'9m' is not a valid identifier", false},
    {"CREATE TABLE T USING `'a/b'` (A CHAR(1));", "Invalid filename", true},
    {"CREATE TABLE T USING `'..'` (A CHAR(1));", "Invalid filename", true},
    {"CREATE TABLE T USING 'x' PAGESIZE `'abc'` (A CHAR(1));", "Invalid integer", true},
    {"CREATE TABLE T USING `12` (A CHAR(1));", "Invalid text", true},
    {"SET VALUES Konto.Name = #`300`;", "Invalid char-ordinal", true},
    {"CREATE TABLE T USING 'x' PAGESIZE `1000` (A CHAR(1));", "Invalid pagesize", true},
    {"CREATE TABLE T USING 'x' PAGESIZE `4608` (A CHAR(1));", "Invalid pagesize", true},
    {"CREATE TABLE T USING 'x' PREALLOCATE `0` (A CHAR(1));", "Invalid preallocation", true},
    {"CREATE TABLE T USING 'x' THRESHOLD `4` (A CHAR(1));", "Invalid threshold", true},
    {"CREATE TABLE T USING 'x' OWNERACCESS `5` (A CHAR(1));", "Invalid owneraccess", true},
    {"CREATE TABLE T USING 'x' WITH `FOO `(A CHAR(1));", "'REPLACE' keyword expected", true},
    {"CREATE TABLE T USING 'x' `FOO `(A CHAR(1));", "Unknown table option", true},
    {"CREATE TABLE T USING 'x' (A CHAR(`256`));", "Invalid size", true},
    {"CREATE TABLE T USING 'x' (A INTEGER(`3`));", "Invalid size", true},
    {"CREATE TABLE T USING 'x' (A FLOAT(`6`));", "Invalid size", true},
    {"CREATE TABLE T USING 'x' (A `Blubb`);", "Unknown field type or domain", true},
    {"CREATE TABLE T USING 'x' (A NOTE(10), `B `CHAR(1));", "No fields after 'NOTE' and 'LVAR' allowed", true},
    {"CREATE TABLE T USING 'x' (A CHAR(1) (NO `EXEC`));", "Unknown access specifier", true},
    {"CREATE TABLE T USING 'x' (A CHAR(1) (NOT `X`));", "'NULL' keyword expected", true},
    {"CREATE TABLE T USING 'x' (A DATE(`4`));", "Unknown attribute flag", true},
    {"CREATE TABLE T USING 'x' (A CHAR(1)) WITH INDEX (A SEG`)`;",
     "',' expected, segmented index must be completed", true},
    {"CREATE TABLE T USING 'x' (A CHAR(1)) WITH INDEX (A NULL (`300`));", "Invalid null value", true},
    {"CREATE TABLE T USING 'x' (A CHAR(1)) WITH INDEX (A `FOO`);", "Unknown index option", true},
    {"CREATE TABLE T USING 'x' (PRIMARY KEY (Q), A CHAR(1))``;", "Primary key field 'Q' does not exist", true},
    {"CREATE TABLE T USING 'x' (A CHAR(1)) WITH INDEX (`Q`);", "Key field 'Q' does not exist", true},
    {"CREATE FOREIGN KEY R Buchung (KName) REFERENCES Konto (`NoIdx`) AS UNSAFE;", "Index 'NoIdx' does not exist",
     true},
    {"CREATE FOREIGN KEY KName `Buchung `(KontoNr) REFERENCES Konto AS n:1;",
     "Field for foreign key name 'KName' already exists", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr, KName) REFERENCES Konto AS n:1`;`",
     "Field count mismatch, primary key has 1 field(s), foreign key has 2 field(s)", true},
    {"CREATE FOREIGN KEY R Buchung (N2) REFERENCES Zwei AS n:1`;`",
     "Field count mismatch, primary key has 2 field(s), foreign key has 1 field(s)", true},
    {"CREATE FOREIGN KEY R Buchung (Id) REFERENCES Konto AS n:1`;`",
     "Primary table field 'Konto.Nr' and foreign key field 'Id' do not match", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS `x`:1;", "'c', '1' or 'n' cardinal expected", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:`n`;", "'c' or '1' cardinal expected", true},
    {"CREATE FOREIGN KEY R Buchung (KName) REFERENCES Konto (ByName) AS n:`1`;",
     "Non primary relations only as 'UNSAFE' allowed", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 ON DELETE CASCADE ON `DELETE `RESTRICT;",
     "'UPDATE' or 'DELETE' rule already defined", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 ON `INSERT `RESTRICT;",
     "'UPDATE' or 'DELETE' expected", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 ON UPDATE `CASCADE`;",
     "'CASCADE' for update rule not allowed", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 ON UPDATE SET TO `NULL`;",
     "'SET TO NULL' for update rule not allowed", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 ON DELETE SET `XX `NULL;",
     "'FK' or 'TO' keyword expected", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 ON DELETE `NOTHING`;",
     "'RESTRICT', 'CASCADE' or 'NULLIFY' expected", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (`Q `:= Name);",
     "Foreign field 'Q' does not exist", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (KName := `Q`);",
     "Primary field 'Q' does not exist", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (KName := `Nr`);",
     "Foreign field 'KName' and primary field 'Nr' do not match", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS UNSAFE `ON `DELETE RESTRICT;", "';' expected", true},
    {"SET DOMAIN FORMAT `Q `= 'x';", "Domain 'Q' does not exist", true},
    {"SET FORMAT `Q`.A = 'x';", "Table 'Q' does not exist", true},
    {"CREATE FOREIGN KEY R `Q `(A) REFERENCES Konto AS n:1;", "Table 'Q' does not exist", true},
    {"CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES `Q `AS n:1;", "Table 'Q' does not exist", true},
    {"SET FORMAT Konto.`Q `= 'x';", "Field 'Q' does not exist", true},
    {"CREATE FOREIGN KEY R Buchung (`Q`) REFERENCES Konto AS n:1;", "Field 'Q' does not exist", true},
    {"SET CHAR Konto.Name = `'ab'`;", "Invalid char-value", true},
    {"SET CHAR Konto.Name = 'a' ~ `zz`;", "Invalid char-value", true},
    {"SET `COLOR `Konto.Name = 1;", "Unknown set option", true},
    {"SET `TYPE `Konto.Name = 1;", "Unknown set option", true},
    {"SET ENUMERATION Konto.`Name `= a: 'b';", "Enumeration attribute only for fields of INTEGER(1)", true},
    {"SET ENUMID 100 Konto.`Art `= a: 'b';", "EnumID attribute only for fields of INTEGER(4)", true},
    {"SET ENUMID `0` Konto.Typ = a: 'b';", "Base EnumID must be greater than zero", true},
    {"MACRO M(a) INLINE \"{a}\"; CREATE TABLE T USING 'x' (A CHAR({M(1, 2`)`}));", "MACRO parameter count mismatch",
     true},
    {"CREATE TABLE T `USINK `'x' (A CHAR(1));", "'USING' keyword expected", true},
    {"MACRO M `POST `\"x\";", "'INLINE' keyword expected", false},
    {"MACRO M INLINE `x`;", "'\"' expected", false},
    {"DEFINE X = 1 `)`", "';' expected", false},
    {"CREATE TABLE T USING 'x' (A CHAR(1)`;`", "')' expected", true},
    {"SET DOMAIN TYPE D = CHAR(4) `[`3];", "';' expected", true},
};

} // namespace

TEST(SchemaReader, EveryMessageWithItsPositions)
{
    for (const Case& tc : Cases) {
        int start = 0, end = 0;
        // The texts are decoded as UTF-8, so the two bytes of the umlaut in the first case become
        // one character and its range is 1 to 2.
        const QString body = Unmark(QString::fromUtf8(tc.text), start, end);
        const QString prefix = tc.prelude ? QString::fromLatin1(Prelude) : QString();
        TSQLCompiler c(prefix + body);
        const Outcome o = CompileAll(c, true);
        SCOPED_TRACE(tc.text);
        EXPECT_EQ(o.message, QString::fromUtf8(tc.message));
        // With the prelude the statement starts prefix.size() characters later, so the marked
        // positions move by that much; otherwise the prefix is empty and they stay.
        EXPECT_EQ(o.start, start + prefix.size());
        EXPECT_EQ(o.end, end + prefix.size());
    }
}

TEST(SchemaReader, TooManyDenormalizations)
{
    QString pairs;
    // Builds 21 pairs separated by commas; the error is expected at the last one, so 20 pairs
    // still pass.
    for (int i = 0; i < 21; ++i)
        pairs += QStringLiteral("%1KName := Name").arg(i ? QStringLiteral(", ") : QString());
    // The last Name in this text is the primary field of the last pair, since the KName of that
    // pair stands before it. lastIndexOf counts from 0, hence the + 1 below.
    const QString stmt =
        QStringLiteral("CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (%1);").arg(pairs);
    TSQLCompiler c(QString::fromLatin1(Prelude) + stmt);
    const Outcome o = CompileAll(c, true);
    EXPECT_EQ(o.message, QStringLiteral("Too many denormalizations"));
    // at the primary field of the 21st pair
    EXPECT_EQ(o.start, QString::fromLatin1(Prelude).size() + stmt.lastIndexOf(QStringLiteral("Name")) + 1);
}

TEST(SchemaReader, NoDictionaryIsACompileErrorOverTheStatement)
{
    // All three ranges start at 1, also where two blanks precede SET. In the CREATE TABLE text
    // position 29 is the C of CHAR: table name, file name and the name of the first field had been
    // read before the dictionary was missed.
    struct {
        const char* text;
        int end; // behind what was read when the statement needed the dictionary
    } cases[] = {
        {"  SET FORMAT Konto.Name = 'x';", 1},
        {"CREATE FOREIGN KEY R B (A) REFERENCES K AS n:1;", 1},
        {"CREATE TABLE T USING 'x' (A CHAR(1));", 29},
    };
    for (const auto& tc : cases) {
        TSQLCompiler c(QString::fromLatin1(tc.text));
        const Outcome o = CompileAll(c, true);
        SCOPED_TRACE(tc.text);
        EXPECT_EQ(o.message, QStringLiteral("No dictionary opened or created"));
        EXPECT_EQ(o.start, 1);
        EXPECT_EQ(o.end, tc.end);
    }
}

TEST(SchemaReader, NumbersThatDoNotFitRaiseRangeErrors)
{
    // These numbers exceed an integer type, unlike PAGESIZE 1000 in the table above, which is
    // refused with a message. 70000 and 65536 lie above 65535, 200 above 127 and 40000 above
    // 32767. NCHAR takes two bytes a character, so 16384 gives 32768, one more than 32767; the
    // array of 200 times 200 bytes gives 40000.
    const char* const cases[] = {
        "CREATE TABLE T USING 'x' PAGESIZE 70000 (A CHAR(1));",
        "CREATE TABLE T USING 'x' PREALLOCATE 65536 (A CHAR(1));",
        "CREATE TABLE T USING 'x' OWNERACCESS 200 (A CHAR(1));",
        "CREATE TABLE T USING 'x' (A CHAR(40000));",
        "CREATE TABLE T USING 'x' (A NCHAR(16384));",
        "CREATE TABLE T USING 'x' (A CHAR(200)[200]);",
    };
    for (const char* text : cases) {
        TSQLCompiler c(QString::fromLatin1(Prelude) + QString::fromLatin1(text));
        const Outcome o = CompileAll(c, true);
        SCOPED_TRACE(text);
        EXPECT_TRUE(o.rangeError);
    }
}

TEST(SchemaReader, FormulaErrorsCarryTheEvaluatorsPositions)
{
    // The expression lacks the right operand of its plus sign. It begins at position 12, the
    // semicolon is number 16 and 17 lies just behind the text, so the bounds below keep the error
    // between the expression's start and the end of the statement.
    TSQLCompiler c(QStringLiteral("DEFINE X = 1 + ;"));
    try {
        c.CheckSQL();
        FAIL() << "no error";
    } catch (const ESQLFormulaError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_GE(e.startIndex(), 12);
        EXPECT_LE(e.endIndex(), 17);
    }
}

TEST(SchemaReader, MacroPositionsMapBackToTheTextAsWritten)
{
    int start = 0, end = 0;
    // {M} has three characters and its replacement CHAR has four, so in the expanded text 256
    // stands one place further right. The expected range belongs to the text as written, which
    // requires the compiler to undo that shift.
    const QString body = Unmark(
        QStringLiteral("MACRO M INLINE \"CHAR\";\r\nCREATE TABLE T USING 'x' (A {M}(`256`));"), start, end);
    TSQLCompiler c(QString::fromLatin1(Prelude) + body);
    const Outcome o = CompileAll(c, true);
    EXPECT_EQ(o.message, QStringLiteral("Invalid size"));
    EXPECT_EQ(o.start, start + QString::fromLatin1(Prelude).size());
    EXPECT_EQ(o.end, end + QString::fromLatin1(Prelude).size());
}

TEST(SchemaReader, UnterminatedMacroBodyWithArgumentsHasNoPositions)
{
    // The brace before a stays open. In a macro with a parameter that is an error, while the body
    // of a macro without parameters is inserted as it is. Since positions count from 1, the two
    // zeros expected below mean that no place is given.
    TSQLCompiler c(QStringLiteral("MACRO M(a) INLINE \"{a\"; DEFINE X = {M(1)};"));
    const Outcome o = CompileAll(c, true);
    EXPECT_EQ(o.message, QStringLiteral("MACRO invocation unterminated"));
    EXPECT_EQ(o.start, 0);
    EXPECT_EQ(o.end, 0);
}

TEST(SchemaReader, IncludeErrorsNameEveryPathOutermostFirstAsIncludePath)
{
    TSQLCompiler c(QStringLiteral("INCLUDE 'A';"));
    // Asked for A and then for B: the text of A includes B, and the text of B holds the unknown
    // keyword after two blanks, at 3 to 8. The message lists the paths from the inside out, while
    // includePath keeps A, the path written in the outermost text.
    c.onResolveInclude = [](TSQLCompiler*, const QString& path, QString& text) {
        if (path == QLatin1String("A"))
            text = QStringLiteral("DEFINE Y = 1;\r\nINCLUDE 'B';");
        else
            text = QStringLiteral("  BOGUS;");
    };
    const Outcome o = CompileAll(c, true);
    EXPECT_EQ(o.message, QStringLiteral("Unknown keyword in B in A"));
    EXPECT_EQ(o.includePath, QStringLiteral("A"));
    EXPECT_EQ(o.start, 3); // in the text where it arose
    EXPECT_EQ(o.end, 8);
}

TEST(SchemaReader, SelfIncludingTextEnds)
{
    TSQLCompiler c(QStringLiteral("INCLUDE 'A';"));
    // Whatever path is asked for, the answer includes A again, so the nesting ends when the
    // compiler's depth limit stops it. The message is compared by its beginning because include
    // paths are appended to it, as in the case before.
    c.onResolveInclude = [](TSQLCompiler*, const QString&, QString& text) { text = QStringLiteral("INCLUDE 'A';"); };
    const Outcome o = CompileAll(c, true);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("INCLUDE nested too deeply")));
}

TEST(SchemaReader, SelfInvokingMacroEnds)
{
    // The body of M invokes M, so each expansion produces another one. No include is involved, so
    // the message can be compared in full.
    TSQLCompiler c(QStringLiteral("MACRO M INLINE \"{M}\"; DEFINE X = {M};"));
    const Outcome o = CompileAll(c, true);
    EXPECT_EQ(o.message, QStringLiteral("MACRO invocation nested too deeply"));
}
