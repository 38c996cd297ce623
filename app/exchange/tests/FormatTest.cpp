// Text formats: splitting and building lines, quoting, fixed widths, translations, format files.

#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "app/exchange/tests/ProgrammFormate.h"

#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// A format over a field list of its own (no import/exporter needed for the layout).
std::unique_ptr<TBaseImpExpFormat> Format(const QString& delimiter, const QStringList& fields)
{
    // Each name goes into FieldList and then becomes a column in the same order, so
    // FormatFieldInfoList[i] belongs to fields[i]. The tests below rely on that when they set
    // widths, translations or format strings by index.
    auto f = std::make_unique<TBaseImpExpFormat>(QStringLiteral("Test"));
    f->FormatName = QStringLiteral("F");
    f->SetFieldDelimiterEx(delimiter);
    for (const QString& n : fields) {
        f->FieldList.push_back({n, false, QString()});
        f->AddColumn(n);
    }
    return f;
}

QStringList Split(TBaseImpExpFormat& f, const QString& text)
{
    // A fresh line for each call, so no values carry over from an earlier split. Conversion errors
    // pass through to the caller.
    TDataLine l;
    f.SetFormatedString(text, l);
    return l.Data;
}

TEST(TextFormat, DelimitedLinesAndQuotes)
{
    auto f = Format(QStringLiteral(";"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // Inside quotes the delimiter is plain text and a doubled quote stands for one, so "b;""c"
    // becomes b;"c. The gap between the two delimiters is a present but empty value.
    EXPECT_EQ(Split(*f, QStringLiteral("a;\"b;\"\"c\";;d")), (QStringList {QStringLiteral("a"), QStringLiteral("b;\"c"), QString(), QStringLiteral("d")}));
    // Here the line ends before the columns do: the third and fourth fields come back as the
    // marker @E_ rather than as an empty string, so a caller can tell "not supplied" from
    // "supplied empty".
    EXPECT_EQ(Split(*f, QStringLiteral("a;b;")), (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("@E_"), QStringLiteral("@E_")}));
    auto t = Format(QStringLiteral("TAB"), {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(t->FieldDelimiter, QStringLiteral("\t"));
    // With a tab as delimiter, quotes have no special meaning and stay part of the value.
    EXPECT_EQ(Split(*t, QStringLiteral("\"x\"\ty")), (QStringList {QStringLiteral("\"x\""), QStringLiteral("y")}));
}

TEST(TextFormat, EveryExportedValueReimportsWhole)
{
    auto f = Format(QStringLiteral(";"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    TDataLine l;
    // One value for each hazard: the delimiter, quotes, a line break, and an empty last field. The
    // last one matters because a line that merely stops after a delimiter was read as @E_ above,
    // while here the empty value has to come back empty.
    l.Data = {QStringLiteral("x;y"), QStringLiteral("\"quoted\" text"), QStringLiteral("two\r\nlines"), QString()};
    const QString text = f->GetFormatedString(l);
    EXPECT_EQ(Split(*f, text), l.Data);

    auto t = Format(QStringLiteral("TAB"), {QStringLiteral("A")});
    TDataLine bad;
    bad.Data = {QStringLiteral("a\tb")};
    // Quotes don't protect anything in a tab format, so a value containing a tab would be read
    // back as two fields. Writing it must throw instead of shifting the columns.
    EXPECT_THROW(t->GetFormatedString(bad), EImpExpFormatError);
}

TEST(TextFormat, FixedWidths)
{
    auto f = Format(QString(), {QStringLiteral("A"), QStringLiteral("B")});
    f->FixeFeldlaenge = true;
    f->FormatFieldInfoList[0]->FeldLaenge = 3;
    f->FormatFieldInfoList[1]->FeldLaenge = 5;
    // No delimiter is involved: the text is cut by position, characters 1 to 3 for A and the next
    // 5 for B.
    EXPECT_EQ(Split(*f, QStringLiteral("ABCDEFGH")), (QStringList {QStringLiteral("ABC"), QStringLiteral("DEFGH")}));
    TDataLine l;
    l.Data = {QStringLiteral("X"), QStringLiteral("Y")};
    // Short values are padded with blanks on the right to their column width, X to 3 and Y to 5,
    // which gives the total of 8 checked next.
    EXPECT_EQ(f->GetFormatedString(l), QStringLiteral("X  Y    "));
    EXPECT_EQ(f->GesamtFeldLaenge(), 8);
}

TEST(TextFormat, TranslationsAndBooleans)
{
    auto f = Format(QStringLiteral(";"), {QStringLiteral("Art"), QStringLiteral("Aktiv")});
    // Pairs read foreign=internal. Import goes left to right and ignores case here (s gives 1),
    // export goes back from right to left (2 gives H).
    f->FormatFieldInfoList[0]->SetConverterString(QStringLiteral("S=1,H=2"));
    f->FormatFieldInfoList[1]->ValueClassName = QStringLiteral("TValueBooleanEx");
    // The text for true comes first, the one for false second.
    f->FormatFieldInfoList[1]->FormatString = QStringLiteral("J|N");
    EXPECT_EQ(Split(*f, QStringLiteral("s;J")), (QStringList {QStringLiteral("1"), QStringLiteral("True")}));
    TDataLine l;
    l.Data = {QStringLiteral("2"), QStringLiteral("False")};
    EXPECT_EQ(f->GetFormatedString(l), QStringLiteral("H;N"));
    TDataLine bad;
    // A word that is neither J nor N is an error; it must not quietly turn into False.
    EXPECT_THROW(f->SetFormatedString(QStringLiteral("S;vielleicht"), bad), EConvertError);
}

// A number or rate column without a format string reads the foreign text by its separators, as
// one with a format does; the data line gets the program's internal text.
TEST(TextFormat, NumbersAndRatesWithoutAFormatStringReadTheirSeparators)
{
    ProgrammFormate formate;
    auto f = Format(QStringLiteral(";"), {QStringLiteral("Betrag"), QStringLiteral("Kurs")});
    f->FormatFieldInfoList[0]->ValueClassName = QStringLiteral("TValueExtendedEx");
    f->FormatFieldInfoList[1]->ValueClassName = QStringLiteral("TValueExtendedKurs");
    struct Case {
        const char* line;
        QStringList want;
    };
    // When both separators occur, the later one is the decimal sign and the earlier one groups
    // thousands: 1,234.5678 and 1.234,5678 both give 1234,5678. A lone separator in these rows is
    // the decimal sign, whether point or comma.
    const Case cases[] = {
        {"1234.56;1,234.5678", {QStringLiteral("1234,56"), QStringLiteral("1234,5678")}},
        {"1.234,56;1.234,5678", {QStringLiteral("1234,56"), QStringLiteral("1234,5678")}},
        {"-5,5;0.85", {QStringLiteral("-5,5"), QStringLiteral("0,85")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(*f, QString::fromLatin1(c.line)), c.want) << c.line;

    // With a format string the rate keeps its decimals on the way in, and on the way out the
    // internal text is read as such (three decimals are no thousands).
    f->FormatFieldInfoList[0]->FormatString = QStringLiteral("0.00");
    f->FormatFieldInfoList[1]->FormatString = QStringLiteral("0.000000");
    EXPECT_EQ(Split(*f, QStringLiteral("12,5;1.085432")), (QStringList {QStringLiteral("12,5"), QStringLiteral("1,085432")}));
    TDataLine l;
    l.Data = {QStringLiteral("1234,567"), QStringLiteral("1,0854")};
    // 1234,567 is rounded to two decimals, giving 1234,57; taken as a thousands group it would
    // have become 1234567. The rate is filled up with zeros to six decimals.
    EXPECT_EQ(f->GetFormatedString(l), QStringLiteral("1234,57;1,085400"));
}

TEST(TextFormat, TranslationFilesResolveInsideTheFormatsFolder)
{
    qktest::TempFolder tmp;
    const QString dir = tmp.path();
    // Both sections translate S, so getting 1 and not 9 shows that the section name after the
    // comma is respected.
    qktest::writeAll(dir + QStringLiteral("/codes.ini"), "[Arten]\r\nS=1\r\n[Andere]\r\nS=9\r\n");
    TImpExportFormatFieldInfo c;
    c.BaseDir = dir;
    c.SetConverterString(QStringLiteral("codes.ini,Arten"));
    EXPECT_EQ(c.ConvertToInternal(QStringLiteral("S")), QStringLiteral("1"));
    // This names the very file that was just read successfully, so the empty result comes from the
    // absolute path and not from a missing file. It also shows that the pairs of the previous
    // setting are dropped.
    c.SetConverterString(dir + QStringLiteral("/codes.ini,Arten"));
    EXPECT_TRUE(c.ConverterPairs().isEmpty());
    c.SetConverterString(QStringLiteral("../codes.ini,Arten"));
    EXPECT_TRUE(c.ConverterPairs().isEmpty());
}

TEST(TextFormat, FormatListFilesRoundTrip)
{
    qktest::TempFolder tmp;
    const QString file = tmp.path() + QStringLiteral("/Formate.txt");
    TImpExporterFormatList list;
    for (const char* name : {"Eins", "Zwei"}) {
        auto f = Format(QStringLiteral("TAB"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        f->FormatName = QString::fromLatin1(name);
        f->ColumnNames = true;
        f->FormatFieldInfoList[2]->FormatString = QStringLiteral("DDMMYY");
        f->FormatFieldInfoList[2]->SetConverterString(QStringLiteral("a=b"));
        // The list takes ownership of the format, hence release().
        list.AddFormat(f.release());
    }
    {
        // The inner block destroys the writer before the file is read back below.
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        w->WriteOne(QStringLiteral("ImpExporterFormatList"), {nullptr, &list}, true);
    }
    // Counts line ends: one line for the list, two for the formats and six for their columns (2 x
    // 3).
    EXPECT_EQ(qktest::readAll(file).split('\n').size() - 1, 1 + 2 + 6);
    std::unique_ptr<TImpExporterFormatList> back = LoadImpExpObject<TImpExporterFormatList>(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->FormatList.size(), 2u);
    // The second format is checked, since it comes back right only if the first one's columns were
    // not mixed up with its own.
    const TBaseImpExpFormat& z = *back->FormatList[1];
    EXPECT_EQ(z.FormatName, QStringLiteral("Zwei"));
    EXPECT_EQ(z.FieldDelimiter, QStringLiteral("\t"));
    EXPECT_TRUE(z.ColumnNames);
    ASSERT_EQ(z.FormatFieldInfoList.size(), 3u);
    EXPECT_EQ(z.FormatFieldInfoList[2]->FormatString, QStringLiteral("DDMMYY"));
    EXPECT_EQ(z.FormatFieldInfoList[2]->ConvertToInternal(QStringLiteral("a")), QStringLiteral("b"));
    // Loading must not have left an error file beside the source.
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/Formate.ERR")));

    back->RegisterAll();
    // The lookup uses the name given to the constructor plus FormatName, and returns the list's
    // own object, not a copy.
    EXPECT_EQ(FindImpExpFormat(QStringLiteral("Test"), QStringLiteral("Eins")), back->FormatList[0].get());
    EXPECT_EQ(GetImpExpFormatNames(QStringLiteral("Test")), (QStringList {QStringLiteral("Eins"), QStringLiteral("Zwei")}));
    back.reset();
    // Destroying the list must also take its formats out of the registry; otherwise the lookup
    // would return a dangling pointer.
    EXPECT_EQ(FindImpExpFormat(QStringLiteral("Test"), QStringLiteral("Eins")), nullptr);
}

} // namespace
