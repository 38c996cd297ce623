// The data line's one-line form, modes and Booleans, and the base import/exporter's tree.

#include "app/exchange/engine/ImpExpBase.h"

#include <gtest/gtest.h>

namespace {

TEST(DataLine, EveryValueSurvivesTheOneLineForm)
{
    const QStringList values {
        QStringLiteral("a\r\nb"), QStringLiteral("lone\nlf"), QStringLiteral("@E_"), QStringLiteral("in \u00AB between \u00BB"),
        QStringLiteral("C:\\temp\\x"), QStringLiteral("two \\\\ backslashes"), QStringLiteral("literal \\\\r and \\\\n\\\\r"),
        QStringLiteral("ends in \\"), QStringLiteral("\\\\\\"), QStringLiteral("\\\n"), QString()};
    TDataLine l;
    l.Deep = 2;
    l.DataName = QStringLiteral("Kst");
    l.Mode = dlmSubUpdate;
    l.Data = values;
    TDataLine back;
    back.SetAsLine(l.AsLine());
    EXPECT_EQ(back.Deep, 2);
    EXPECT_EQ(back.DataName, QStringLiteral("Kst"));
    EXPECT_EQ(back.Mode, dlmSubUpdate);
    EXPECT_EQ(back.Data, values);
    EXPECT_FALSE(l.AsLine().contains(QLatin1Char('\n')));
}

TEST(DataLine, OldLinesWithEscapedBreaksStillRead)
{
    TDataLine l;
    l.SetAsLine(QStringLiteral("1\u00AB\u00BBK\u00AB\u00BBU\u00AB\u00BBa\\\\n\\\\rb\u00AB\u00BBc\\\\rd\u00AB\u00BB"));
    EXPECT_EQ(l.Data, (QStringList {QStringLiteral("a\r\nb"), QStringLiteral("c\nd"), QString()}));
}

TEST(DataLine, ParsingRules)
{
    TDataLine l;
    l.SetAsLine(QStringLiteral("3\u00AB\u00BBX\u00AB\u00BBXX"));
    EXPECT_EQ(l.Mode, dlmCreate);
    EXPECT_TRUE(l.Data.isEmpty());
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_THROW(l.SetAsLine(QStringLiteral("x\u00AB\u00BBX\u00AB\u00BBC")), EConvertError);
    l.SetAsLine(QStringLiteral("1\u00AB\u00BBX\u00AB\u00BBC\u00AB\u00BB@E_\u00AB\u00BB@E_"));
    EXPECT_TRUE(l.IsEmpty());
    l.SetData(1, QStringLiteral("v"));
    EXPECT_FALSE(l.IsEmpty());
    EXPECT_EQ(l.GetData(5), QString());
}

TEST(DataLine, ModeTextsAndBooleans)
{
    const std::pair<TDataLineMode, const char*> modes[] = {{dlmCreate, "C"}, {dlmUpdate, "U"}, {dlmSearch, "S"}, {dlmDelete, "D"},
                                                            {dlmSubCreate, "SC"}, {dlmSubUpdate, "SU"}, {dlmSimpleImpExport, "X1"}};
    for (const auto& [m, t] : modes) {
        EXPECT_EQ(TDataLine::DataLineModeToStr(m), QString::fromLatin1(t));
        EXPECT_EQ(TDataLine::StrToDataLineMode(QString::fromLatin1(t)), m);
    }
    EXPECT_TRUE(TDataLine::StrToBool(QStringLiteral("J")));
    for (const char* f : {"j", "Ja", "1", "N", ""})
        EXPECT_FALSE(TDataLine::StrToBool(QString::fromLatin1(f))) << f;
}

TEST(DataLine, BinaryMarkersCallTheHandler)
{
    TDataLine l;
    QStringList asked;
    l.ONDataLineWantsBin = [&](TDataLine& line, const QString& f) {
        asked << f;
        line.AddBineryAsString(QStringLiteral("Inhalt"));
    };
    l.SetAsLine(QStringLiteral("1\u00AB\u00BBX\u00AB\u00BBC\u00AB\u00BB@B_Notiz0000.txt\u00AB\u00BBx"));
    EXPECT_EQ(asked, QStringList {QStringLiteral("Notiz0000.txt")});
    EXPECT_EQ(l.GetBineryAsString(0), QStringLiteral("Inhalt"));
}

// A small import/exporter that records the order in which records are written.
QStringList gWritten;
class TProbe : public TBaseImpExporter {
public:
    using TBaseImpExporter::TBaseImpExporter;
    TImpExpObject CreateRecord() override
    {
        gWritten << DataLine.GetData(0);
        return {nullptr, new TExportable};
    }
    void ReadRecord(const TImpExpObject&) override { }
};
const TImpExporterClassInfo* ProbeClass()
{
    static const TImpExporterClassInfo c {QStringLiteral("TProbe"), nullptr,
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* { return new TProbe(m, mode, n, d); },
        {}};
    return &c;
}
const TImpExporterClassInfo* OtherClass()
{
    static const TImpExporterClassInfo c {QStringLiteral("TOther"), ProbeClass(), {}, {}};
    return &c;
}

TEST(ImpExporterTree, SubRecordsAndLookupsLandInTheirLists)
{
    RegisterImpExporter(QStringLiteral("Probe"), ProbeClass(), nullptr);
    RegisterImpExporter(QStringLiteral("Probe"), OtherClass(), nullptr);
    EXPECT_EQ(FindImpExporterClass(QStringLiteral("Probe")), ProbeClass());
    EXPECT_EQ(FindImpExporterClass(QStringLiteral("probe")), nullptr);

    TProbe root(nullptr, dlmCreate, QStringLiteral("Probe"), 1);
    root.DataLine.SetAsLine(QStringLiteral("1\u00AB\u00BBProbe\u00AB\u00BBC\u00AB\u00BBroot"));
    TDataLine sub;
    sub.SetAsLine(QStringLiteral("3\u00AB\u00BBProbe\u00AB\u00BBSU\u00AB\u00BBsub"));
    TBaseImpExporter* s = root.AddDataLine(sub, dlmSubUpdate);
    TDataLine look;
    look.SetAsLine(QStringLiteral("2\u00AB\u00BBProbe\u00AB\u00BBS\u00AB\u00BBlook"));
    TBaseImpExporter* k = root.AddDataLine(look, dlmSearch);
    ASSERT_EQ(root.SubList.size(), 1u);
    EXPECT_EQ(root.SubList[0], s);
    ASSERT_EQ(root.DataList.size(), 1u);
    EXPECT_EQ(root.DataList[0], k);
    EXPECT_EQ(s->Deep, 2);
    EXPECT_EQ(s->SubList.front(), &root);

    TDataLine unknown;
    unknown.SetAsLine(QStringLiteral("2\u00AB\u00BBNirgends\u00AB\u00BBSC"));
    EXPECT_THROW(root.AddDataLine(unknown, dlmSubCreate), EImpExpConfigNotFound);

    // The nested record never writes its master again.
    gWritten.clear();
    s->DataLine.Deep = 2;
    root.WriteRecord();
    EXPECT_EQ(gWritten, (QStringList {QStringLiteral("root"), QStringLiteral("sub")}));
    UnregisterImpExporter(QStringLiteral("Probe"));
    EXPECT_EQ(FindImpExporterClass(QStringLiteral("Probe")), nullptr);
}

TEST(ImpExporterTree, ErrorLogDecisionReachesTheTop)
{
    RegisterImpExporter(QStringLiteral("Probe"), ProbeClass(), nullptr);
    TProbe root(nullptr, dlmCreate, QStringLiteral("Probe"), 1);
    root.DataLine.Deep = 1;
    TDataLine sub;
    sub.SetAsLine(QStringLiteral("2\u00AB\u00BBProbe\u00AB\u00BBSC\u00AB\u00BBsub"));
    TBaseImpExporter* s = root.AddDataLine(sub, dlmSubCreate);
    s->ErrorLogAction = elaWait;
    root.WriteRecord();
    EXPECT_EQ(root.ErrorLogAction, elaWait);
    EXPECT_TRUE(GetImpExporterNamesByBaseClass(ProbeClass()).contains(QStringLiteral("Probe")));
    EXPECT_FALSE(GetImpExporterNamesByBaseClass(OtherClass()).contains(QStringLiteral("Probe")));
    UnregisterImpExporter(QStringLiteral("Probe"));
}

} // namespace
