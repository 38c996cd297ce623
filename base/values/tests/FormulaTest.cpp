// The formula language from tables of cases: text in, value or error message and position out.

#include "base/records/SSTypes.h"
#include "base/values/Formula.h"
#include "base/values/ValueFormats.h"
#include "base/values/SysFormat.h"
#include "base/values/tests/TestObjects.h"
#include "base/values/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the formula language by evaluating short texts and comparing the displayed value, the
// result type or the exception with its position. The fixture sets up a German locale and clears
// the shared standard library before each test, because number display depends on the one, and
// running numbers and remembered texts stay in the other. Tables cover operators, library
// functions and errors; later tests build formulas by hand to check registration, parse-time
// against evaluation-time reading, library lookup and profiling. Most tests go through evalText,
// which sets a text, evaluates it and returns the result as displayed.
class FormulaTest : public vt::GermanLocale {
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it has to be called explicitly.
        vt::GermanLocale::SetUp();
        // FortlaufendeZahl and TextMerken keep state across formulas. Without this call a test
        // that expects the first number to be 1 would depend on the tests run before it.
        GetStandardLibrary()->Reset();
    }
};

// Evaluates the text in the given formula, or in a temporary one. Pass a formula when the test
// needs registered names or wants to look at ResultType afterwards. The answer is a QString of its
// own, so it outlives the temporary formula that holds the result value; a formula without a
// result gives the marker text instead of a null access.
QString evalText(const QString& text, TFormula* formula = nullptr)
{
    TFormula local;
    TFormula& f = formula ? *formula : local;
    f.SetFormula(text);
    f.Eval();
    return f.Result() ? f.Result()->GetAsString() : QStringLiteral("<kein Ergebnis>");
}

// One row of a value table. The expected text is the display under the German locale, so reals
// show a decimal comma and at least two decimals. The type is compared separately because the text
// alone is ambiguous: "1" can be an integer, a boolean or a string.
struct ValueCase {
    const char* text;
    const char* expected;
    TFormulaType type;
};

TEST_F(FormulaTest, GrammarPrecedenceAndOperators)
{
    const ValueCase cases[] = {
        {"1 + 2 * 3", "7", ftInteger},
        {"(1 + 2) * 3", "9", ftInteger},
        {"7 / 2", "3,50", ftReal},
        {"7 \\ 2", "3", ftInteger},
        {"-2 * 3", "-6", ftInteger},
        {"+4 - -2", "6", ftInteger},
        {"1 + 2.5", "3,50", ftReal},
        {"10 - 2 - 3", "5", ftInteger},
        {"100 / 10 / 5", "2,00", ftReal},
        {"-7 mod 2", "-1", ftInteger},
        {"-7 \\ 2", "-3", ftInteger},
        {"7 mod -2", "1", ftInteger},
        {"2147483647 + 1.0", "2.147.483.648,00", ftReal},
        {"1 / 3", "0,33333333", ftReal},
        {"1 = 1.0", "1", ftBoolean},
        {"2 <> 2", "0", ftBoolean},
        {"2 |= 3", "1", ftBoolean},
        {"1 < 2", "1", ftBoolean},
        {"2 <= 2", "1", ftBoolean},
        {"3 > 2.5", "1", ftBoolean},
        {"2 >= 3", "0", ftBoolean},
        {"'a' < 'b'", "1", ftBoolean},
        {"'abc' = 'abc   '", "1", ftBoolean},
        {"Falsch < Wahr", "1", ftBoolean},
        {"Wahr und Falsch", "0", ftBoolean},
        {"Wahr & Wahr", "1", ftBoolean},
        {"Falsch oder Wahr", "1", ftBoolean},
        {"Falsch | Falsch", "0", ftBoolean},
        {"1 < 2 und 3 < 4", "0", ftBoolean}, // "und" binds like "*": 1 < (2 und 3) < 4 is refused below
        {"'Max' | 'Muster'", "Max Muster", ftString},
        {"'' | 'Muster'", "Muster", ftString},
        {"'Max' | ''", "Max", ftString},
        {"'Max' + 'Muster'", "MaxMuster", ftString},
        {"'it''s'", "it's", ftString},
        {"\"say \"\"hi\"\" 'x'\"", "say \"hi\" 'x'", ftString},
        {"'A'#65'B'", "AAB", ftString},
        {"#65#66", "AB", ftString},
        {"{Kommentar} 1", "1", ftInteger},
        {"1 {dazwischen} + 1", "2", ftInteger},
        {"12.5", "12,50", ftReal},
        {"0.125", "0,125", ftReal},
        {"(((1)))", "1", ftInteger},
    };
    // A new formula for each row keeps state from one row out of the next. It is passed to
    // evalText so that the result type can be read after the evaluation.
    for (const ValueCase& c : cases) {
        TFormula f;
        const QString text = QString::fromUtf8(c.text);
        // The refusal comes while parsing: "und" takes the integers 2 and 3 as operands, which it
        // does not accept. Only Parse is called, and the row's expected value and type are skipped
        // by the continue.
        if (std::string(c.text) == "1 < 2 und 3 < 4") {
            f.SetFormula(text);
            EXPECT_THROW(f.Parse(), EFormulaSyntaxError);
            continue;
        }
        EXPECT_EQ(evalText(text, &f), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(f.ResultType(), c.type) << c.text;
    }
}

TEST_F(FormulaTest, StandardFunctionsI)
{
    // Runden treats integers and reals differently: the integer 1250 rounded to hundreds gives
    // 1300, but 1250.0 gives 1200 because a real tie goes to the even neighbour (12.5 to 12).
    // AuswahlZahl takes the last choice when the index is out of range. AddDatum clips to the end
    // of the month before it adds days: 31.01.2024 plus one year and one month is 28.02.2025, and
    // one day more is 01.03.2025. Calendar weeks follow ISO, so 03.01.2021 lies in week 53 of
    // 2020.
    const ValueCase cases[] = {
        {"Nicht(Wahr)", "0", ftBoolean},
        {"Summe(1, 2.5)", "3,50", ftReal},
        {"Summe(1)", "1,00", ftReal},
        {"Durchschnitt(1, 2)", "1,50", ftReal},
        {"Produkt(2, 3)", "6,00", ftReal},
        {"Wenn(1 > 2, 1, 2)", "2,00", ftReal},
        {"Wenn(Wahr, 1.5, 2)", "1,50", ftReal},
        {"Quadrat(50000)", "2.500.000.000,00", ftReal},
        {"Quadratwurzel(4)", "2,00", ftReal},
        {"Potenz(3, 20)", "3.486.784.401,00", ftReal},
        {"Potenz(2, -1)", "0,50", ftReal},
        {"Potenz(4, 0.5)", "2,00", ftReal},
        {"Abs(-3)", "3,00", ftReal},
        {"Abs(-2.5)", "2,50", ftReal},
        {"Runden(2.345, 2)", "2,35", ftReal},
        {"Runden(-2.345, 2)", "-2,35", ftReal},
        {"Runden(1234, -2)", "1.200,00", ftReal},
        {"Runden(1250, -2)", "1.300,00", ftReal},
        {"Runden(1250.0, -2)", "1.200,00", ftReal},
        {"Runden(-16, -1)", "-10,00", ftReal},
        {"Runden(16, -1)", "20,00", ftReal},
        {"Runden(15, -1)", "20,00", ftReal},
        {"Runden(15.0, -1)", "20,00", ftReal},
        {"Runden(25.0, -1)", "20,00", ftReal},
        {"Runden(7, 2)", "7,00", ftReal},
        {"Runden(1.23456, 6)", "1,2346", ftReal},
        {"Ganzzahl(-2.7)", "-2", ftInteger},
        {"Ganzzahl(2.7)", "2", ftInteger},
        {"Reelezahl(3)", "3,00", ftReal},
        {"Int(-2.7)", "-2,00", ftReal},
        {"Frac(-2.7)", "-0,70", ftReal},
        {"AuswahlZahl(2, 10, 20, 30)", "20", ftInteger},
        {"AuswahlZahl(9, 10, 20)", "20", ftInteger},
        {"AuswahlZahl(0, 10, 20)", "20", ftInteger},
        {"AuswahlZahl(5)", "5", ftInteger},
        {"Quotient(1, 0, -1)", "-1,00", ftReal},
        {"Quotient(1, 4, -1)", "0,25", ftReal},
        {"Existiert(0)", "0", ftBoolean},
        {"Existiert(7)", "1", ftBoolean},
        {"Wochentag(KodiereDatum(2024, 1, 1))", "2", ftInteger},
        {"Wochentag(KodiereDatum(2024, 1, 7))", "1", ftInteger},
        {"Kalenderwoche(KodiereDatum(2021, 1, 3))", "53", ftInteger},
        {"KWJahr(KodiereDatum(2021, 1, 3))", "2020", ftInteger},
        {"AddDatum(KodiereDatum(2024, 1, 31), 0, 1, 0) = KodiereDatum(2024, 2, 29)", "1", ftBoolean},
        {"AddDatum(KodiereDatum(2024, 1, 31), 1, 1, 1) = KodiereDatum(2025, 3, 1)", "1", ftBoolean},
        {"AddZeit(KodiereDatum(2024, 1, 1), 25, 0, 0, 0) = KodiereDatumZeit(2024, 1, 2, 1, 0, 0, 0)", "1", ftBoolean},
        {"Jahr(KodiereDatum(2024, 3, 1))", "2024", ftInteger},
        {"Monat(KodiereDatum(2024, 3, 1))", "3", ftInteger},
        {"Tag(KodiereDatum(2024, 3, 1))", "1", ftInteger},
        {"Stunde(KodiereDatumZeit(2024, 3, 1, 13, 45, 10, 0))", "13", ftInteger},
        {"Minute(KodiereDatumZeit(2024, 3, 1, 13, 45, 10, 0))", "45", ftInteger},
        {"Sekunde(KodiereDatumZeit(2024, 3, 1, 13, 45, 10, 0))", "10", ftInteger},
        {"InSchaltjahr(KodiereDatum(2024, 5, 1))", "1", ftBoolean},
        {"InSchaltjahr(KodiereDatum(2100, 5, 1))", "0", ftBoolean},
        {"TageImMonat(KodiereDatum(2023, 2, 1))", "28", ftInteger},
        {"MontagVonWoche(1, 2024) = KodiereDatum(2024, 1, 1)", "1", ftBoolean},
        {"ErsterTagKW(0, 2024) = KodiereDatum(2023, 12, 25)", "1", ftBoolean},
        {"ErsterTagKW(53, 2020) = KodiereDatum(2020, 12, 28)", "1", ftBoolean},
        {"KodiereDatum(1899, 12, 30)", "0,00", ftReal},
        {"LeerDatumZeit", "-693.593,00", ftReal},
        {"pi", "3,14159265", ftReal},
        {"e", "2,71828183", ftReal},
        {"Ja", "1", ftBoolean},
        {"Nein", "0", ftBoolean},
        {"Textlaenge(Zeilenwechsel + Tabulator)", "3", ftInteger},
        {"Datum = Int(Jetzt)", "1", ftBoolean},
        {"Zeit < 1", "1", ftBoolean},
    };
    for (const ValueCase& c : cases) {
        TFormula f;
        // The value is compared as displayed, hence rounded to at most eight decimals for reals.
        // Date results are compared inside the formula text instead, which makes the expected
        // value a plain "1".
        EXPECT_EQ(evalText(QString::fromUtf8(c.text), &f), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(f.ResultType(), c.type) << c.text;
    }
}

TEST_F(FormulaTest, StandardFunctionsII)
{
    // The variable has to exist before the table is evaluated, because Umgebungsvariable reads the
    // environment of this process. The row with the other variable name shows that an unset
    // variable reads as empty text.
    qputenv("QK_FORMULA_TEST", "gesetzt");
    // Text positions count from 1: the search for 'o' in 'Konto' from position 3 finds 5. A start
    // of 0 acts like 1, and a search without a hit returns 0. TextZerlegen treats each character
    // of its second argument as a separator and keeps empty parts, so part 3 of 'a;b;;d' is empty.
    // ZeichenErsetzen pairs characters by position and puts a blank where the replacement is too
    // short: '-' becomes '/', '_' becomes a blank. TextMerken returns the text it stores, which
    // gives "xx" when TextAbrufen follows in the same sum.
    const ValueCase cases[] = {
        {"WennText(Wahr, 'a', 'b')", "a", ftString},
        {"WennText(Falsch, 'a', 'b')", "b", ftString},
        {"TextLinks('Konto', 3)", "Kon", ftString},
        {"TextLinks('Konto', 0)", "", ftString},
        {"TextRechts('Konto', 9)", "Konto", ftString},
        {"TextRechts('Konto', 2)", "to", ftString},
        {"TextTeil('Konto', 2, 3)", "ont", ftString},
        {"TextTeil('Konto', 0, 2)", "Ko", ftString},
        {"TextTeil('Konto', 9, 2)", "", ftString},
        {"Textlaenge('')", "0", ftInteger},
        {"TextPos('o', 'Konto', 3)", "5", ftInteger},
        {"TextPos('o', 'Konto', 0)", "2", ftInteger},
        {"TextPos('x', 'Konto', 1)", "0", ftInteger},
        {"TextPos('', 'Konto', 1)", "0", ftInteger},
        {"TextZerlegen('a;b;;d', ';', 2)", "b", ftString},
        {"TextZerlegen('a;b;;d', ';', 3)", "", ftString},
        {"TextZerlegen('a;b;;d', ';', 4)", "d", ftString},
        {"TextZerlegen('a;b;;d', ';', 5)", "", ftString},
        {"TextZerlegen('a;b;;d', ';', 0)", "", ftString},
        {"TextZerlegen('a b,c', ' ,', 3)", "c", ftString},
        {"UmsetzenText('B', 'A', 'eins', 'B', 'zwei')", "zwei", ftString},
        {"UmsetzenText('C', 'A', 'eins')", "", ftString},
        {"UmsetzenText('A', 'B', 'x', 'A')", "", ftString},
        {"AuswahlText(2, 'a', 'b')", "b", ftString},
        {"AuswahlText(7, 'a', 'b')", "b", ftString},
        {"AuswahlText(1)", "", ftString},
        {"TextErsetzen('a' + Zeilenwechsel + 'b' + #10 + 'c', Zeilenwechsel, ' ')", "a b c", ftString},
        {"TextErsetzen('aaa', 'aa', 'b')", "ba", ftString},
        {"TextErsetzen('abc', '', 'x')", "abc", ftString},
        {"ZeichenErsetzen('a-b_c', '-_', '/')", "a/b c", ftString},
        {"ZuBMDTelefonnummer('+43 (1) 234-567')", "1/234 567", ftString},
        {"ZuBMDTelefonnummer('+49 30 1234')", "0049301234", ftString},
        {"TextMerken('x', 'k') + TextAbrufen('k')", "xx", ftString},
        {"TextAbrufen('nie')", "", ftString},
        {"TextTrimmen(#9' a '#1)", "a", ftString},
        {"TextRechtsTrimmen(' a ')", " a", ftString},
        {"TextLinksTrimmen(' a ')", "a ", ftString},
        {"TextGross('äbc')", "ÄBC", ftString},
        {"TextKlein('ÄB')", "äb", ftString},
        {"TextAusZeichen('xy', 3)", "xxx", ftString},
        {"TextAusZeichen('', 3)", "", ftString},
        {"Format('%d-%s', 5, 'a')", "5-a", ftString},
        {"Format('%5.2f|%-3d|%x', 3.14159, 7, 255)", " 3,14|7  |FF", ftString},
        {"Format('%n', 1234.5)", "1.234,50", ftString},
        {"Format('%1:s%0:s', 'a', 'b')", "ba", ftString},
        {"Format('100%%')", "100%", ftString},
        {"FormatZahl('#,##0.00', 1234.5)", "1.234,50", ftString},
        {"FormatZahl('000', 7)", "007", ftString},
        {"FormatDatumZeit('dd.mm.yyyy', KodiereDatum(2024, 3, 1))", "01.03.2024", ftString},
        {"FormatDatumZeit('yyyy-mm-dd hh:nn', KodiereDatumZeit(2024, 3, 1, 9, 5, 0, 0))", "2024-03-01 09:05", ftString},
        {"IstGanzzahl(' 12 ')", "1", ftBoolean},
        {"IstGanzzahl('1,5')", "0", ftBoolean},
        {"IstGanzzahl('$FF')", "1", ftBoolean},
        {"IstZahl('1.234,5')", "1", ftBoolean},
        {"IstZahl('abc')", "0", ftBoolean},
        {"TextAlsGanzzahl('1.234,9')", "1234", ftInteger},
        {"TextAlsGanzzahl('')", "0", ftInteger},
        {"TextAlsZahl('1.234,5')", "1.234,50", ftReal},
        {"TextAlsZahl('')", "0,00", ftReal},
        {"TextAlsDatum('01.03.2024') = KodiereDatum(2024, 3, 1)", "1", ftBoolean},
        {"Umgebungsvariable('QK_FORMULA_TEST')", "gesetzt", ftString},
        {"Umgebungsvariable('QK_FORMULA_NIE_GESETZT')", "", ftString},
        {"Kommandozeile(999)", "", ftString},
    };
    for (const ValueCase& c : cases) {
        TFormula f;
        // Stored texts survive from row to row although each row has its own formula, because they
        // belong to the standard library. A new row that reads a key must therefore use one that
        // no earlier row has stored, unless it wants that text.
        EXPECT_EQ(evalText(QString::fromUtf8(c.text), &f), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(f.ResultType(), c.type) << c.text;
    }
}

// The exception family a row expects. Syntax and Calc errors are raised as the formula's own
// exceptions with message and position; conversion errors and the overflow of an integer literal
// reach the caller as EConvertError and EIntOverflow.
enum class Kind { Syntax, Calc, Convert, IntOverflow };

// One row of the error table. The message is compared for Syntax and Calc rows only, so the other
// kinds leave it empty.
struct ErrorCase {
    const char* text;
    Kind kind;
    const char* message;
    int lastPos; // -1: not checked
    // Positions count from 1. For syntax errors lastPos is where the reader stood before the
    // offending token, blanks included, and pos is just behind that token: in "1 = 1 = 1" the
    // second "=" stands at 7, giving 6 and 8. It is compared only together with lastPos; unchecked
    // rows hold 0.
    int pos;
};

TEST_F(FormulaTest, SyntaxAndCalculationErrors)
{
    // At the end of the text the missing token counts as one character, so "1 +" with its three
    // characters reports 4 and 5. Division errors span the whole expression: "1 / 0" reports 1 and
    // 6. Literals fail in two ways: 2147483648, one above the 32-bit limit, is an integer
    // overflow, while 12345678901 is a syntax error. The long product makes eight factors of 1e18,
    // together 1e144, times 1e4900; the result 1e5044 exceeds the largest 80-bit real of about
    // 1.2e4932.
    const ErrorCase cases[] = {
        {"", Kind::Syntax, "Syntax Error: \"(\" erwartet", 1, 2},
        {"1 +", Kind::Syntax, "Syntax Error: \"(\" erwartet", 4, 5},
        {"Summe()", Kind::Syntax, "Syntax Error: \"(\" erwartet", 7, 8},
        {"(1 + 2", Kind::Syntax, "Syntax Error: \")\" erwartet", 7, 8},
        {"Runden(1, 2", Kind::Syntax, "Syntax Error: \")\" erwartet", -1, 0},
        {"1 = 1 = 1", Kind::Syntax, "Syntax Error: Ende erwartet", 6, 8},
        {"1 2", Kind::Syntax, "Syntax Error: Ende erwartet", 2, 4},
        {"1 + 'a'", Kind::Syntax, "Syntax Error: Inkompatible Datentypen", -1, 0},
        {"'a' = 1", Kind::Syntax, "Syntax Error: Inkompatible Datentypen", -1, 0},
        {"'a' - 'b'", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", 4, 6},
        {"-'a'", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"7 \\ 2.0", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"7.0 mod 2", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"1 und 2", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"Wahr * 2", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"Nicht(1)", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"TextLinks(1, 2)", Kind::Syntax, "Syntax Error: Ungültiger Datentyp", -1, 0},
        {"#300", Kind::Syntax, "Syntax Error: Zeichenordinalwert muss 0 - 255 sein", -1, 0},
        {"'abc", Kind::Syntax, "Syntax Error: Nicht abgeschlossener Text", -1, 0},
        {"12345678901", Kind::Syntax, "Syntax Error: Ungültige Ganzzahl", 1, 12},
        {"12.", Kind::Syntax, "Syntax Error: \"..\" erwartet", -1, 0},
        {"{a}{b} 1", Kind::Syntax, "Syntax Error: Ungültiges Zeichen", -1, 0},
        {"1 ? 2", Kind::Syntax, "Syntax Error: Ungültiges Zeichen", 2, 4},
        {"ä", Kind::Syntax, "Syntax Error: Ungültiges Zeichen", -1, 0},
        {"summe(1)", Kind::Syntax, "Syntax Error: Unbekannte Variable: summe", 1, 6},
        {"Summe", Kind::Syntax, "Syntax Error: Unbekannte Variable: Summe", 1, 6},
        {"wahr", Kind::Syntax, "Syntax Error: Unbekannte Variable: wahr", -1, 0},
        {"Jetzt()", Kind::Syntax, "Syntax Error: Ende erwartet", -1, 0},
        {"Runden(1.25)", Kind::Syntax, "Syntax Error: Zuwenig aktuelle Parameter", -1, 0},
        {"Runden(1.25, 1, 2)", Kind::Syntax, "Syntax Error: Zuviele aktuelle Parameter", -1, 0},
        {"Summe(x[1 ..2])", Kind::Syntax, "Syntax Error: Ungültige Datentypen", -1, 0},
        {"Summe(x[1..2])", Kind::Syntax, "Syntax Error: Ganzzahl erwartet", -1, 0},
        {"Summe(x[a ..2])", Kind::Syntax, "Syntax Error: Ganzzahl erwartet", -1, 0},
        {"Summe(x[1 2])", Kind::Syntax, "Syntax Error: \"..\" erwartet", -1, 0},
        {"Summe(x[1 ..2)", Kind::Syntax, "Syntax Error: \"]\" erwartet", -1, 0},
        {"1 / 0", Kind::Calc, "Berechnungsfehler: Division durch 0!", 1, 6},
        {"1.5 / 0.0", Kind::Calc, "Berechnungsfehler: Division durch 0!", 1, 10},
        {"7 \\ 0", Kind::Calc, "Berechnungsfehler: Division durch Null", 1, 6},
        {"7 mod 0", Kind::Calc, "Berechnungsfehler: Division durch Null", -1, 0},
        {"2147483647 + 1", Kind::Calc, "Berechnungsfehler: Integerüberlauf", 1, 15},
        {"-2147483647 - 2", Kind::Calc, "Berechnungsfehler: Integerüberlauf", -1, 0},
        {"65536 * 65536", Kind::Calc, "Berechnungsfehler: Integerüberlauf", -1, 0},
        {"Quadratwurzel(-1)", Kind::Calc, "Berechnungsfehler: Ungültige Gleitkommaoperation", 16, 17},
        {"Abs(-2147483647 - 1)", Kind::Calc, "Berechnungsfehler: Integerüberlauf", -1, 0},
        {"Ganzzahl(3000000000.0)", Kind::Calc, "Berechnungsfehler: Fehler bei Bereichsprüfung", -1, 0},
        {"Runden(1.5, -10)", Kind::Calc, "Berechnungsfehler: Integerüberlauf", -1, 0},
        {"Runden(1000000000.0 * 1000000000.0, 2)", Kind::Calc, "Berechnungsfehler: Ungültige Gleitkommaoperation", -1, 0},
        {"KodiereDatum(70000, 1, 1)", Kind::Calc, "Berechnungsfehler: Fehler bei Bereichsprüfung", -1, 0},
        {"Jahr(99999999.0)", Kind::Calc, "Berechnungsfehler: Fehler bei Bereichsprüfung", -1, 0},
        {"Potenz(0, -1)", Kind::Calc, "Berechnungsfehler: Division durch 0!", -1, 0},
        {"Quadrat(1000000000.0) * Quadrat(1000000000.0) * Quadrat(1000000000.0) * Quadrat(1000000000.0) * "
         "Quadrat(1000000000.0) * Quadrat(1000000000.0) * Quadrat(1000000000.0) * Quadrat(1000000000.0) * "
         "Potenz(10, 4900)",
         Kind::Calc, "Berechnungsfehler: Gleitkommaüberlauf", -1, 0},
        {"2147483648", Kind::IntOverflow, "", -1, 0},
        {"KodiereDatum(2023, 2, 29)", Kind::Convert, "", -1, 0},
        {"Format('%d', 'a')", Kind::Convert, "", -1, 0},
        {"Format('%d %d', 1)", Kind::Convert, "", -1, 0},
        {"TextAlsZahl('x')", Kind::Convert, "", -1, 0},
        {"TextAlsGanzzahl('12x')", Kind::Convert, "", -1, 0},
        {"TextAlsDatum('32.01.2024')", Kind::Convert, "", -1, 0},
    };
    for (const ErrorCase& c : cases) {
        TFormula f;
        f.SetFormula(QString::fromUtf8(c.text));
        // Eval parses a fresh formula before it calculates, so this one call can raise all four
        // kinds. An exception of another type is not caught here; it fails the test and ends the
        // table.
        try {
            f.Eval();
            // A non-fatal failure, so that the remaining rows are still checked when one text is
            // wrongly accepted.
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const EFormulaSyntaxError& e) {
            EXPECT_EQ(c.kind, Kind::Syntax) << c.text;
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.text;
            // A negative lastPos switches off both position checks, which leaves the message as
            // the only detail compared for that row.
            if (c.lastPos >= 0) {
                EXPECT_EQ(e.fPosInfo.lastPos, c.lastPos) << c.text;
                EXPECT_EQ(e.fPosInfo.pos, c.pos) << c.text;
            }
        } catch (const EFormulaCalcError& e) {
            EXPECT_EQ(c.kind, Kind::Calc) << c.text;
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.text;
            if (c.lastPos >= 0) {
                EXPECT_EQ(e.fPosInfo.lastPos, c.lastPos) << c.text;
                EXPECT_EQ(e.fPosInfo.pos, c.pos) << c.text;
            }
        } catch (const EConvertError&) {
            // Only the kind is compared, since the text of a conversion error is not part of what
            // the table fixes.
            EXPECT_EQ(c.kind, Kind::Convert) << c.text;
        } catch (const EIntOverflow&) {
            EXPECT_EQ(c.kind, Kind::IntOverflow) << c.text;
        }
        // A failed evaluation must leave no partial value behind, whichever exception ended it.
        EXPECT_EQ(f.Result(), nullptr) << c.text;
    }
}

TEST_F(FormulaTest, ResultFormatsAndState)
{
    TFormula f;
    // Before the first parse there is no result class, so the query gives null instead of failing.
    EXPECT_EQ(f.GetResultVC(), nullptr);
    f.SetFormula(QStringLiteral("1234.5"));
    f.Parse();
    // Parsing alone fixes the class of the result; nothing has been calculated at this point.
    EXPECT_EQ(f.GetResultVC(), TValueExtended::StaticClass());
    f.Eval();
    // The format is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(f.Result()->GetFormat());
    // Two fixed decimals and up to six optional ones. This is why 7 / 2 is displayed as 3,50 and 1
    // / 3 as 0,33333333 in the tables above.
    EXPECT_EQ(f.Result()->GetFormat()->GetFormatString(), QStringLiteral("#,##0.00######"));
    f.SetFormula(QStringLiteral("1 < 2"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetFormat()->GetFormatString(), QStringLiteral("0|1"));
    f.SetFormula(QStringLiteral("3"));
    f.Eval();
    // Integers carry no format of their own. The check also shows that the boolean format of the
    // previous text does not stick to the reused formula.
    EXPECT_EQ(f.Result()->GetFormat(), nullptr);
    EXPECT_EQ(f.GetResultVC(), TValueInteger::StaticClass());
    // A failed parse leaves the formula fresh: every evaluation fails again.
    f.SetFormula(QStringLiteral("1 +"));
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
    // The state does not advance to parsed after the error. If it did, the second Eval would run
    // an incomplete program instead of reporting the syntax error again.
    EXPECT_EQ(f.GetState(), fsFresh);
}

TEST_F(FormulaTest, EmbeddedAndStartPosition)
{
    TFormula f;
    // In embedded mode an expression may end before the text does. The same text is refused with
    // "Ende erwartet" in the error table, where the mode is off.
    f.SetEmbedded(true);
    f.SetFormula(QStringLiteral("1 = 1 = 1"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1"));
    // The parser has to read one token too far to notice the end. The second "=" stands at
    // position 7, so EndPos is 8, just behind it.
    EXPECT_EQ(f.EndPos(), 8);
    f.SetFormula(QStringLiteral("Betrag: 2 * 21; Rest"));
    // Start positions count from 1 as well: "Betrag:" fills 1 to 7, the blank is 8, and the first
    // digit stands at 9.
    f.SetStartPos(9);
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("42"));
    // Again one token beyond the expression: 2 * 21 ends at position 14, the semicolon is 15, and
    // EndPos points behind it.
    EXPECT_EQ(f.EndPos(), 16);
}

TEST_F(FormulaTest, PropPathOrExpr)
{
    // A leading "=" marks an expression; other texts, the empty one included, count as property
    // paths.
    EXPECT_FALSE(TFormula::IsPropOnly(QStringLiteral("=1+1")));
    EXPECT_TRUE(TFormula::IsPropOnly(QStringLiteral("Konto.Bezeichnung")));
    EXPECT_TRUE(TFormula::IsPropOnly(QString()));
    TFormula f;
    f.SetPropPathOrExpr(QStringLiteral("=1+1"));
    // The marker is removed from the stored formula and put back by GetPropPathOrExpr, so the
    // combined text survives a round trip. Callers that use GetFormula see the expression without
    // it.
    EXPECT_EQ(f.GetFormula(), QStringLiteral("1+1"));
    EXPECT_FALSE(f.GetPropOnly());
    EXPECT_EQ(f.GetPropPathOrExpr(), QStringLiteral("=1+1"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("2"));
}

TEST_F(FormulaTest, ObjectsAndPropertyPaths)
{
    TTestBuchung b;
    b.Belegnr = 21;
    b.Netto = Currency::FromRaw(1234500); // 123,45
    // The test allocates the related record and deletes it itself further down, before the same
    // relation is read as missing.
    b.KontoRec = new TTestKonto;
    b.KontoRec->Bezeichnung = QStringLiteral("Bank");

    TFormula f;
    // The formula is given the address of b, so b must stay alive as long as paths are read from
    // it; it is declared first and hence destroyed after f.
    f.AddSimpleObject(QStringLiteral("Buchung"), &b);
    EXPECT_EQ(evalText(QStringLiteral("Buchung.Belegnr * 2"), &f), QStringLiteral("42"));
    // Read at parse time: a change is seen only after parsing again.
    b.Belegnr = 1;
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("42"));
    // Setting a text forces a new parse, which now reads the changed number: 1 * 3. The Eval
    // before it reused the old program and still gave 21 * 2.
    f.SetFormula(QStringLiteral("Buchung.Belegnr * 3"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("3"));
    // In an expression a currency property counts as a real: 123,45 * 2 gives 246,90.
    EXPECT_EQ(evalText(QStringLiteral("Buchung.Netto * 2"), &f), QStringLiteral("246,90"));
    EXPECT_EQ(evalText(QStringLiteral("Buchung.Konto.Bezeichnung + '!'"), &f), QStringLiteral("Bank!"));
    EXPECT_EQ(evalText(QStringLiteral("Existiert(Buchung)"), &f), QStringLiteral("1"));
    EXPECT_EQ(evalText(QStringLiteral("Existiert(Buchung.Konto)"), &f), QStringLiteral("1"));
    f.SetFormula(QStringLiteral("Buchung.Gibtsnicht"));
    try {
        f.Eval();
        FAIL();
    } catch (const EFormulaSyntaxError& e) {
        // The message names the full path, not just the part that could not be found.
        EXPECT_EQ(e.Message(), QStringLiteral("Syntax Error: Unbekannte Variable: Buchung.Gibtsnicht"));
    }
    // A missing related record reads as the empty value of the right class.
    delete b.KontoRec;
    // Clearing the pointer is essential after the delete, because the next formula follows the
    // relation again while it reads the path.
    b.KontoRec = nullptr;
    EXPECT_EQ(evalText(QStringLiteral("Textlaenge(Buchung.Konto.Bezeichnung)"), &f), QStringLiteral("0"));

    TFormula g;
    // With no instance the class must be passed explicitly. It lets the parser resolve Belegnr and
    // give it a type; the missing object then reads as 0, and Existiert reports false.
    g.AddSimpleObject(QStringLiteral("Leer"), TInstance(), TTestBuchung::StaticClass());
    EXPECT_EQ(evalText(QStringLiteral("Existiert(Leer)"), &g), QStringLiteral("0"));
    EXPECT_EQ(evalText(QStringLiteral("Leer.Belegnr"), &g), QStringLiteral("0"));
}

TEST_F(FormulaTest, CalculatedObjectsAreReadAtEveryEvaluation)
{
    TTestBuchung b;
    b.KontoRec = new TTestKonto;
    b.KontoRec->Nummer = 2800;
    b.KontoRec->Bezeichnung = QStringLiteral("Bank");
    // The cache belongs to the test and is only lent to the formula by the callback, so it has to
    // outlive the evaluations.
    TPropCache cache;
    int calls = 0;
    TFormula f;
    f.AddCalculatedObject(QStringLiteral("Satz"), TTestBuchung::StaticClass(),
                          [&](const QString& name, TInstance& inst, TPropCache*& pc) {
                              // The callback supplies instance and cache afresh each time it is
                              // called. The counter shows how often that happens.
                              ++calls;
                              EXPECT_EQ(name, QStringLiteral("Satz"));
                              inst = TInstance(&b);
                              pc = &cache;
                          });
    f.SetFormula(QStringLiteral("Satz.Konto.Nummer + Textlaenge(Satz.Konto.Bezeichnung)"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("2804"));
    // One call for each of the two paths that start with Satz. Parsing adds none, since the
    // registered class is enough to resolve the properties.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(b.KontoReads, 1); // the cache read the relation once
    b.KontoRec->Nummer = 1000;
    // Drops what the first evaluation has cached, so the relation and its values are read again:
    // 1000 plus the four letters of "Bank".
    cache.Clear();
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1004"));

    // The property-chain event may supply the values, or none.
    f.fOnEvalPropChain = [](const QString& path, TInstance, TPropCache*) -> std::unique_ptr<TValue> {
        // The event takes the place of reading the property: it supplies 5, so the product is 10
        // although the record holds 1000. The returned value passes into the formula's ownership.
        if (path.endsWith(QLatin1String("Nummer")))
            return TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 5);
        return nullptr;
    };
    f.SetFormula(QStringLiteral("Satz.Konto.Nummer * 2"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("10"));
    f.SetFormula(QStringLiteral("Satz.Konto.Bezeichnung"));
    f.Eval();
    // A null value from the event is no error: the evaluation succeeds, but the formula has no
    // result. Callers must therefore check Result before they use it.
    EXPECT_EQ(f.Result(), nullptr);
}

TEST_F(FormulaTest, DefaultObjectPropertiesReadLikeVariables)
{
    TTestBuchung b;
    b.Belegnr = 7;
    TFormula f;
    // An object registered under an empty name lends its properties to the formula directly, so
    // Belegnr needs no prefix.
    f.AddSimpleObject(QString(), &b);
    EXPECT_EQ(evalText(QStringLiteral("Belegnr + 1"), &f), QStringLiteral("8"));
    int calls = 0;
    TFormula g;
    g.AddCalculatedObject(QString(), TTestBuchung::StaticClass(), [&](const QString& name, TInstance& inst, TPropCache*&) {
        ++calls;
        // The callback receives the name under which the object was registered, here the empty
        // one, not the property that is being read.
        EXPECT_TRUE(name.isEmpty());
        inst = TInstance(&b);
    });
    EXPECT_EQ(evalText(QStringLiteral("Belegnr * Belegnr"), &g), QStringLiteral("49"));
    // Each occurrence of the property asks for the object once, even when the same name appears
    // twice in one expression.
    EXPECT_EQ(calls, 2);
}

TEST_F(FormulaTest, PropertyPathMode)
{
    TTestBuchung b;
    b.Netto = Currency::FromRaw(15000);
    TFormula f;
    f.AddSimpleObject(QStringLiteral("Buchung"), &b);
    // Without a leading "=" the text is taken as a path, which switches the formula to property
    // mode.
    f.SetPropPathOrExpr(QStringLiteral("Buchung.Netto"));
    f.Parse();
    EXPECT_EQ(f.GetResultVC(), TValueCurrency::StaticClass());
    f.Eval();
    // A pure path keeps the value class of the property. Currency stays currency here and is not
    // turned into the extended real that calculations use; the raw value 15000 has four implied
    // decimals and shows as 1,50.
    EXPECT_EQ(f.Result()->ClassType(), TValueCurrency::StaticClass());
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1,50"));
    // Words after the first name do not cause an error in this mode: the result is the extended
    // value of pi. As an expression the same text would have to be complete up to its end.
    f.SetPropPathOrExpr(QStringLiteral("pi and more"));
    f.Eval();
    EXPECT_EQ(f.GetResultVC(), TValueExtended::StaticClass());
    f.SetPropPathOrExpr(QStringLiteral("Unbekannt"));
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
    // Even a character that cannot start a name is reported as an unknown variable, not as the
    // missing operand that an expression would report.
    f.SetPropPathOrExpr(QStringLiteral("+"));
    try {
        f.Eval();
        FAIL();
    } catch (const EFormulaSyntaxError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Syntax Error: Unbekannte Variable: +"));
    }
}

TEST_F(FormulaTest, VariablesFixedAndCalculated)
{
    TFormula f;
    f.AddSimpleVariable(QStringLiteral("X"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 2));
    // A second registration of the same name is ignored without an error. The first value 2 stays
    // in force, and after RemoveVariable no other X turns up.
    f.AddSimpleVariable(QStringLiteral("X"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 99));
    f.AddSimpleVariable(QStringLiteral("D"), TValueDate::CreateAsCopy(TSSDate{2, 1, 1900}));
    int calls = 0;
    f.AddCalculatedVariable(QStringLiteral("Z"), [&](const QString&) {
        ++calls;
        return TValueDouble::CreateAsCopy(0.5);
    }, ftReal);
    // Dates count in days, with 31.12.1899 as 1, so 02.01.1900 is 3. The sum is 2 * 10 + 0,5 + 3 =
    // 23,5.
    EXPECT_EQ(evalText(QStringLiteral("X * 10 + Z + D"), &f), QStringLiteral("23,50"));
    f.Eval();
    // The callback ran once in each of the two evaluations, and not while parsing; its registered
    // type is all the parser needs.
    EXPECT_EQ(calls, 2);
    // A change of the variable's own value is seen without parsing again.
    const TVariableDescriptor* x = nullptr;
    for (int i = 0; i < f.GetVariableCount(); ++i)
        if (f.GetVariable(i)->FName == QLatin1String("X"))
            x = f.GetVariable(i);
    ASSERT_TRUE(x);
    // The cast is valid because X was created as a TValueOrd. The descriptor keeps owning the
    // value, and the parsed program reads it at the next evaluation: 3 * 10 + 0,5 + 3 = 33,5.
    static_cast<TValueOrd*>(x->fValue.get())->SetValue(3);
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("33,50"));
    EXPECT_EQ(f.GetState(), fsEvaluated);
    f.RemoveVariable(QStringLiteral("X"));
    // Removing a variable discards the parsed program, so the next Eval parses again and finds
    // that X is unknown instead of using the removed value.
    EXPECT_EQ(f.GetState(), fsFresh);
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);

    // Setting replaces a value in place, a calculated one included, and adds a missing name.
    const int vorher = f.GetVariableCount();
    // Remembers the number of callback calls so far; it must not grow once Z has become a fixed
    // value.
    const int gerechnet = calls;
    f.SetSimpleVariable(QStringLiteral("X"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 4));
    f.SetSimpleVariable(QStringLiteral("X"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 5));
    f.SetSimpleVariable(QStringLiteral("Z"), TValueDouble::CreateAsCopy(0.25));
    // Only X was missing and adds one entry. The second X and the new Z replace existing entries,
    // which distinguishes setting from adding, where the first value wins.
    EXPECT_EQ(f.GetVariableCount(), vorher + 1);
    // With the replaced values: 5 * 10 + 0,25 + 3 = 53,25.
    EXPECT_EQ(evalText(QStringLiteral("X * 10 + Z + D"), &f), QStringLiteral("53,25"));
    EXPECT_EQ(calls, gerechnet) << "Z is no longer calculated";
    // Replacing may also change the type. Z was registered as a real and now holds a text, which
    // the next parse has to accept as such.
    f.SetSimpleVariable(QStringLiteral("Z"), TValueString::CreateAsCopy(QStringLiteral("z")));
    EXPECT_EQ(evalText(QStringLiteral("Z"), &f), QStringLiteral("z")) << "the type follows the new value";
}

TEST_F(FormulaTest, RangesOfVariables)
{
    TFormula f;
    for (int i = 1; i <= 3; ++i)
        f.AddSimpleVariable(QStringLiteral("w%1").arg(i), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), i * 10));
    f.AddSimpleVariable(QStringLiteral("t1"), TValueString::CreateAsCopy(QStringLiteral("a")));
    f.AddSimpleVariable(QStringLiteral("t2"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 1));
    // A lower bound written right before ".." reads as a real literal.
    EXPECT_EQ(evalText(QStringLiteral("Summe(w[1 ..3])"), &f), QStringLiteral("60,00"));
    // A range expands into single arguments and can stand between others: 1 + 20 + 30 + 4 = 55.
    EXPECT_EQ(evalText(QStringLiteral("Summe(1, w[2 .. 3], 4)"), &f), QStringLiteral("55,00"));
    // The index counts the expanded arguments, so 2 selects w2.
    EXPECT_EQ(evalText(QStringLiteral("AuswahlZahl(2, w[1 ..3])"), &f), QStringLiteral("20"));
    // t1 is a text and t2 an integer, so the range contains a type that Summe does not accept.
    f.SetFormula(QStringLiteral("Summe(t[1 ..2])"));
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
    // The expanded values count as parameters: the range supplies three, but Potenz takes two.
    f.SetFormula(QStringLiteral("Potenz(w[1 ..3])"));
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
}

TEST_F(FormulaTest, RunningNumbersAndReset)
{
    TFormula f;
    f.SetFormula(QStringLiteral("FortlaufendeZahl(1)"));
    // The text is parsed once and evaluated three times, and each evaluation advances the counter
    // by one.
    for (int expected = 1; expected <= 3; ++expected) {
        f.Eval();
        EXPECT_EQ(f.Result()->GetAsString(), QString::number(expected));
    }
    // Each argument has a counter of its own, so number 2 starts at 1 although counter 1 has
    // already reached 3.
    EXPECT_EQ(evalText(QStringLiteral("FortlaufendeZahl(2)")), QStringLiteral("1"));
    // The argument 0 does not count at all: it gives 0 both times.
    EXPECT_EQ(evalText(QStringLiteral("FortlaufendeZahl(0)")), QStringLiteral("0"));
    EXPECT_EQ(evalText(QStringLiteral("FortlaufendeZahl(0)")), QStringLiteral("0"));
    evalText(QStringLiteral("TextMerken('x', 'k')"));
    // Resetting a formula also reaches the standard library behind it. Counter 1 starts again, and
    // the text stored through another formula is gone.
    f.Reset();
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1"));
    EXPECT_EQ(evalText(QStringLiteral("TextAbrufen('k')")), QString());
}

TEST_F(FormulaTest, RandomValuesStayInRange)
{
    TFormula f;
    f.SetFormula(QStringLiteral("Zufall(3)"));
    for (int i = 0; i < 50; ++i) {
        f.Eval();
        // The cast relies on Zufall returning an extended real, for a whole-number argument too.
        const Extended v = static_cast<TValueExtended*>(f.Result())->GetAsExtended();
        // A whole-number argument yields whole numbers from 0 up to, but not including, the
        // argument.
        EXPECT_TRUE(v == 0 || v == 1 || v == 2);
    }
    // A fractional argument yields reals instead, again with the upper bound excluded.
    f.SetFormula(QStringLiteral("Zufall(2.5)"));
    for (int i = 0; i < 50; ++i) {
        f.Eval();
        const Extended v = static_cast<TValueExtended*>(f.Result())->GetAsExtended();
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 2.5);
    }
}

TEST_F(FormulaTest, LibraryChainLookupOrder)
{
    // The libraries are linked into the chain, not copied. They are declared before the formula
    // and therefore destroyed after it.
    TLibrary lib1, lib2;
    lib1.AddSimpleVariable(QStringLiteral("MwSt"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 20));
    lib2.AddSimpleVariable(QStringLiteral("MwSt"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 10));
    TFormula f;
    f.AddSimpleVariable(QStringLiteral("MwSt"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 5));
    EXPECT_EQ(evalText(QStringLiteral("MwSt"), &f), QStringLiteral("5"));
    f.InsertLibrary(&lib1);
    // An inserted library takes precedence over the formula's own variable: 20 hides the 5
    // registered above.
    EXPECT_EQ(evalText(QStringLiteral("MwSt"), &f), QStringLiteral("20"));
    f.InsertLibrary(&lib2); // chain f, lib2, lib1, standard: lib1 is asked before lib2
    EXPECT_EQ(evalText(QStringLiteral("MwSt"), &f), QStringLiteral("20"));
    EXPECT_TRUE(f.RemoveLibrary(&lib1));
    // Removal also cuts the library's own link, so it can be inserted elsewhere without dragging
    // the old chain along.
    EXPECT_EQ(lib1.NextLibrary(), nullptr);
    EXPECT_EQ(evalText(QStringLiteral("MwSt"), &f), QStringLiteral("10"));
    EXPECT_TRUE(f.RemoveLibrary(&lib2));
    // Removing a library that is not in the chain is reported by false and changes nothing.
    EXPECT_FALSE(f.RemoveLibrary(&lib2));
    EXPECT_EQ(f.NextLibrary(), GetStandardLibrary());
    EXPECT_EQ(evalText(QStringLiteral("MwSt"), &f), QStringLiteral("5"));

    // Adding to the standard library reaches every formula.
    TLibrary global;
    // The parameter type set admits integers only, which is what makes the cast of p[0] to
    // TValueOrd valid.
    global.AddSimpleFunction(QStringLiteral("Doppelt"), ftInteger, 1, ftsInteger, [](TValueList& p) {
        return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), static_cast<TValueOrd*>(p[0])->GetValue() * 2);
    });
    GetStandardLibrary()->AddLibrary(&global);
    EXPECT_EQ(evalText(QStringLiteral("Doppelt(21)")), QStringLiteral("42"));
    // The local library has to leave the shared chain before the test ends; otherwise later
    // formulas would search a destroyed object.
    EXPECT_TRUE(GetStandardLibrary()->RemoveLibrary(&global));
    TFormula after;
    after.SetFormula(QStringLiteral("Doppelt(21)"));
    EXPECT_THROW(after.Eval(), EFormulaSyntaxError);
}

TEST_F(FormulaTest, RegistrationRules)
{
    TLibrary lib;
    lib.AddSimpleFunction(QStringLiteral("F"), ftInteger, 3, ftsInteger | ftsReal,
                          [](TValueList&) { return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 0); });
    auto tsa = std::make_unique<TTypeSetArray>(std::initializer_list<TFormulaTypes>{ftsString});
    // The name is already taken by the function above, so the registration fails. The array is
    // passed as the unique_ptr itself, and ownership moves only on success.
    EXPECT_THROW(lib.AddFunctionDescription(QStringLiteral("F"), ftString, 1, tsa,
                                            [](TValueList&) { return TValueString::CreateAsCopy(QString()); }),
                 EListError);
    EXPECT_TRUE(tsa); // a refused type set array stays the caller's
    EXPECT_EQ(lib.GetFunctionCount(), 1);
    EXPECT_EQ(lib.GetFunction(0)->GetFriendlyParamsName(), QStringLiteral("Ganzzahl | Zahl, Ganzzahl | Zahl, Ganzzahl | Zahl"));
    // The only valid index is 0; an index outside the list raises an exception instead of
    // returning null.
    EXPECT_THROW(lib.GetFunction(1), EListError);
    TTestKonto k;
    lib.AddSimpleObject(QStringLiteral("K"), &k);
    // Objects, unlike variables, refuse a second registration under the same name.
    EXPECT_THROW(lib.AddSimpleObject(QStringLiteral("K"), &k), EListError);
    // Without an instance the class cannot be derived, so one of the two has to be given.
    EXPECT_THROW(lib.AddSimpleObject(QStringLiteral("L"), TInstance()), EAssertionFailed);
    EXPECT_EQ(lib.GetObject(0)->fClassRef, TTestKonto::StaticClass());
    // Case matters for registered names.
    TFormula f;
    f.InsertLibrary(&lib);
    f.SetFormula(QStringLiteral("f(1, 2, 3)"));
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
    // Each parameter accepts integers and reals, so the two may be mixed in one call.
    f.SetFormula(QStringLiteral("F(1, 2.5, 3)"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("0"));
    f.RemoveLibrary(&lib);

    const TFunctionDescriptor* runden = GetStandardLibrary()->IsInFuncList(QStringLiteral("Runden"));
    // The lookup gives null for an unknown name, and the descriptor is used right after.
    ASSERT_TRUE(runden);
    EXPECT_EQ(runden->GetFriendlyParamsName(), QStringLiteral("Ganzzahl | Zahl, Ganzzahl"));
    const TFunctionDescriptor* summe = GetStandardLibrary()->IsInFuncList(QStringLiteral("Summe"));
    // The dots stand for an open parameter list: Summe accepts any number of further arguments of
    // the last type.
    EXPECT_EQ(summe->GetFriendlyParamsName(), QStringLiteral("Ganzzahl | Zahl, ..."));
    TTypeSetArray described;
    described.Add(ftsString, QStringLiteral("Muster"), QStringLiteral("Die Vorlage"));
    described.Add(ftsInteger);
    described.Add(ftsReal, QString(), QStringLiteral("Der Wert"));
    EXPECT_EQ(described.GetFriendlyDescription(), QStringLiteral("Muster, Ganzzahl, Zahl"));
    // Only parameters with a description are listed, so the integer is left out. A parameter
    // without a name appears under its type, here Zahl.
    EXPECT_EQ(described.GetFriendlyLongDescription(), QStringLiteral("Muster: Die Vorlage\r\nZahl: Der Wert"));
    // An index behind the last entry gives the last type set: three entries exist, and index 9
    // yields that of the third.
    EXPECT_EQ(described.GetTypeSet(9), ftsReal);
}

TEST_F(FormulaTest, TypesOfValues)
{
    EXPECT_EQ(TypeOfValueClassEx(TValueChar::StaticClass()), ftString);
    EXPECT_EQ(TypeOfValueClassEx(TValueNote::StaticClass()), ftString);
    EXPECT_EQ(TypeOfValueClassEx(TValueDate::StaticClass()), ftReal);
    EXPECT_EQ(TypeOfValueClassEx(TValueCurrency::StaticClass()), ftReal);
    EXPECT_EQ(TypeOfValueClassEx(TValueEnum::StaticClass()), ftInteger);
    EXPECT_EQ(TypeOfValueClassEx(TValueBoolean::StaticClass()), ftBoolean);
    // The plain variant accepts fewer classes than the Ex variant, which maps characters, dates or
    // enumerations to the basic type they are calculated as.
    EXPECT_THROW(TypeOfValueClass(TValueLongint::StaticClass()), EAssertionFailed);
    EXPECT_EQ(GetFriendlyTypeSetName(AllTypes), QStringLiteral("Ganzzahl | Zahl | Ja/Nein | Text"));
    EXPECT_EQ(SizeOfType(ftReal), 10);
    // Texts have no fixed size, which -1 expresses; a real takes the 10 bytes of the extended
    // format.
    EXPECT_EQ(SizeOfType(ftString), -1);
    // The function takes over the date and returns the value in the class used for calculating:
    // 31.12.1899 becomes the real 1.
    auto canon = MakeCanonicalValue(TValueDate::CreateAsCopy(TSSDate{31, 12, 1899}));
    EXPECT_EQ(canon->ClassType(), TValueExtended::StaticClass());
    EXPECT_EQ(static_cast<TValueExtended*>(canon.get())->GetAsExtended(), 1.0L);
}

TEST_F(FormulaTest, Profiler)
{
    TFormulaProfiler& p = GlbFormulaProfiler();
    // The profiler is shared by the whole process, so entries and running state from earlier tests
    // have to be cleared first.
    p.Clear();
    p.SetRunning(false);
    evalText(QStringLiteral("1 + 1"));
    QStringList lines;
    p.WriteResult(lines);
    // The evaluation above ran while the profiler was off and left no entry, so only the header
    // line is written.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("\"Formel\";\"Min\";\"Avg\";\"Max\";\"Sum\";\"Cnt\";\"CntParse\";\"CntException\";"));

    p.SetRunning(true);
    TVariableDescriptor* unused = nullptr;
    (void)unused;
    TFormula f;
    int fail = 0;
    f.AddCalculatedVariable(QStringLiteral("V"), [&](const QString&) -> std::unique_ptr<TValue> {
        // The exception thrown by the callback reaches the caller as an EFormulaCalcError, which
        // the second evaluation below expects.
        if (fail)
            throw EZeroDivide(QStringLiteral("Division durch 0!"));
        return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 1);
    }, ftInteger);
    f.SetFormula(QStringLiteral("V\r\n+ 1"));
    f.Eval();
    fail = 1;
    EXPECT_THROW(f.Eval(), EFormulaCalcError);
    TFormula g;
    // The lower-case name is unknown and the parse fails, yet the attempt still gets a profiler
    // entry.
    g.SetFormula(QStringLiteral("v + 1"));
    EXPECT_THROW(g.Eval(), EFormulaSyntaxError);
    p.SetRunning(false);
    ASSERT_EQ(p.Count(), 2); // texts that differ only in case count apart
    const TFormulaProfilerFunction* item = p.Item(0);
    // Both evaluations of the first formula are counted, the failed one included. Only the first
    // had to parse, and only the second raised an exception.
    EXPECT_EQ(item->Count, 2);
    EXPECT_EQ(item->CountWithParse, 1);
    EXPECT_EQ(item->CountWithException, 1);
    EXPECT_GE(item->Max, item->Min);
    lines.clear();
    p.WriteResult(lines);
    ASSERT_EQ(lines.size(), 3);
    // The line break in the formula is written as a single blank, which keeps each entry on one
    // line of the output.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"V + 1\";\""))) << lines[1].toStdString();
    // The last three columns are evaluations, parses and exceptions, in the order of the header.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\"2\";\"1\";\"1\";"))) << lines[1].toStdString();
    // "#" before the point drops a leading zero, and the third decimal is optional: 0.5 becomes
    // ",50".
    EXPECT_EQ(FormatFloat(QStringLiteral("#.00#"), 0.5L), QStringLiteral(",50"));
    // Leaves no entries behind in the shared profiler.
    p.Clear();
}

TEST_F(FormulaTest, DeepNestingIsRefusedNotCrashed)
{
    TFormula f;
    f.SetFormula(QString(100000, u'(') + u'1' + QString(100000, u')'));
    // The parser limits its nesting depth, so extreme input ends in a syntax error before the call
    // stack runs out. The 200 levels below have to stay within that limit.
    EXPECT_THROW(f.Eval(), EFormulaSyntaxError);
    f.SetFormula(QString(200, u'(') + u'1' + QString(200, u')'));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1"));
    // A result of more than two billion characters has to be refused by an exception; the test
    // leaves open which class it has.
    f.SetFormula(QStringLiteral("TextAusZeichen('x', 2147483647)"));
    EXPECT_THROW(f.Eval(), Exception);
    // The argument names a counter and is no size, so even the largest integer simply starts a new
    // one at 1.
    f.SetFormula(QStringLiteral("FortlaufendeZahl(2147483647)"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1"));
    // The huge exponent must not lead to an endless loop. The result is about e to the power of
    // 214,7 and fits easily into an extended real.
    f.SetFormula(QStringLiteral("Potenz(1.0000001, 2147483647) > 0"));
    f.Eval();
    EXPECT_EQ(f.Result()->GetAsString(), QStringLiteral("1"));
}

} // namespace
