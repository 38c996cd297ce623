// Text formats: splitting and building lines, quoting, fixed widths, translations, format files.

#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// A format over a field list of its own (no import/exporter needed for the layout).
std::unique_ptr<TBaseImpExpFormat> Format(const QString& delimiter, const QStringList& fields)
{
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
    TDataLine l;
    f.SetFormatedString(text, l);
    return l.Data;
}

TEST(TextFormat, DelimitedLinesAndQuotes)
{
    auto f = Format(QStringLiteral(";"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    EXPECT_EQ(Split(*f, QStringLiteral("a;\"b;\"\"c\";;d")), (QStringList {QStringLiteral("a"), QStringLiteral("b;\"c"), QString(), QStringLiteral("d")}));
    EXPECT_EQ(Split(*f, QStringLiteral("a;b;")), (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("@E_"), QStringLiteral("@E_")}));
    auto t = Format(QStringLiteral("TAB"), {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(t->FieldDelimiter, QStringLiteral("\t"));
    EXPECT_EQ(Split(*t, QStringLiteral("\"x\"\ty")), (QStringList {QStringLiteral("\"x\""), QStringLiteral("y")}));
}

TEST(TextFormat, EveryExportedValueReimportsWhole)
{
    auto f = Format(QStringLiteral(";"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    TDataLine l;
    l.Data = {QStringLiteral("x;y"), QStringLiteral("\"quoted\" text"), QStringLiteral("two\r\nlines"), QString()};
    const QString text = f->GetFormatedString(l);
    EXPECT_EQ(Split(*f, text), l.Data);

    auto t = Format(QStringLiteral("TAB"), {QStringLiteral("A")});
    TDataLine bad;
    bad.Data = {QStringLiteral("a\tb")};
    EXPECT_THROW(t->GetFormatedString(bad), EImpExpFormatError);
}

TEST(TextFormat, FixedWidths)
{
    auto f = Format(QString(), {QStringLiteral("A"), QStringLiteral("B")});
    f->FixeFeldlaenge = true;
    f->FormatFieldInfoList[0]->FeldLaenge = 3;
    f->FormatFieldInfoList[1]->FeldLaenge = 5;
    EXPECT_EQ(Split(*f, QStringLiteral("ABCDEFGH")), (QStringList {QStringLiteral("ABC"), QStringLiteral("DEFGH")}));
    TDataLine l;
    l.Data = {QStringLiteral("X"), QStringLiteral("Y")};
    EXPECT_EQ(f->GetFormatedString(l), QStringLiteral("X  Y    "));
    EXPECT_EQ(f->GesamtFeldLaenge(), 8);
}

TEST(TextFormat, TranslationsAndBooleans)
{
    auto f = Format(QStringLiteral(";"), {QStringLiteral("Art"), QStringLiteral("Aktiv")});
    f->FormatFieldInfoList[0]->SetConverterString(QStringLiteral("S=1,H=2"));
    f->FormatFieldInfoList[1]->ValueClassName = QStringLiteral("TValueBooleanEx");
    f->FormatFieldInfoList[1]->FormatString = QStringLiteral("J|N");
    EXPECT_EQ(Split(*f, QStringLiteral("s;J")), (QStringList {QStringLiteral("1"), QStringLiteral("True")}));
    TDataLine l;
    l.Data = {QStringLiteral("2"), QStringLiteral("False")};
    EXPECT_EQ(f->GetFormatedString(l), QStringLiteral("H;N"));
    TDataLine bad;
    EXPECT_THROW(f->SetFormatedString(QStringLiteral("S;vielleicht"), bad), EConvertError);
}

TEST(TextFormat, TranslationFilesResolveInsideTheFormatsFolder)
{
    qktest::TempFolder tmp;
    const QString dir = tmp.path();
    qktest::writeAll(dir + QStringLiteral("/codes.ini"), "[Arten]\r\nS=1\r\n[Andere]\r\nS=9\r\n");
    TImpExportFormatFieldInfo c;
    c.BaseDir = dir;
    c.SetConverterString(QStringLiteral("codes.ini,Arten"));
    EXPECT_EQ(c.ConvertToInternal(QStringLiteral("S")), QStringLiteral("1"));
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
        list.AddFormat(f.release());
    }
    {
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        w->WriteOne(QStringLiteral("ImpExporterFormatList"), {nullptr, &list}, true);
    }
    EXPECT_EQ(qktest::readAll(file).split('\n').size() - 1, 1 + 2 + 6);
    std::unique_ptr<TImpExporterFormatList> back = LoadImpExpObject<TImpExporterFormatList>(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->FormatList.size(), 2u);
    const TBaseImpExpFormat& z = *back->FormatList[1];
    EXPECT_EQ(z.FormatName, QStringLiteral("Zwei"));
    EXPECT_EQ(z.FieldDelimiter, QStringLiteral("\t"));
    EXPECT_TRUE(z.ColumnNames);
    ASSERT_EQ(z.FormatFieldInfoList.size(), 3u);
    EXPECT_EQ(z.FormatFieldInfoList[2]->FormatString, QStringLiteral("DDMMYY"));
    EXPECT_EQ(z.FormatFieldInfoList[2]->ConvertToInternal(QStringLiteral("a")), QStringLiteral("b"));
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/Formate.ERR")));

    back->RegisterAll();
    EXPECT_EQ(FindImpExpFormat(QStringLiteral("Test"), QStringLiteral("Eins")), back->FormatList[0].get());
    EXPECT_EQ(GetImpExpFormatNames(QStringLiteral("Test")), (QStringList {QStringLiteral("Eins"), QStringLiteral("Zwei")}));
    back.reset();
    EXPECT_EQ(FindImpExpFormat(QStringLiteral("Test"), QStringLiteral("Eins")), nullptr);
}

} // namespace
