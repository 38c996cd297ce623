// The import/export configuration as lines of the engine: every value of a table and a field
// configuration written and read back, checked against the file's own text split apart here,
// and the lines of older or damaged files.

#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "datamodel/services/ImpExpMsg.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

#include <gtest/gtest.h>

namespace {

// The file's lines as text (Windows-1252, CR LF), each split on the delimiter apart from the
// engine's parser.
std::vector<QStringList> Zeilen(const QString& file)
{
    // The open is checked with EXPECT because ASSERT can only be used in functions returning void.
    // If the file can't be opened, the text stays empty and the result holds no lines, so callers
    // check the size before indexing.
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringDecoder dec("Windows-1252");
    const QString text = dec(f.readAll());
    // This has to run before the split on CR LF: a bare LF would not separate anything there and
    // would end up hidden inside a value.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << "lines end with CR LF";
    std::vector<QStringList> r;
    // Skipping empty parts drops the piece after the final CR LF, so the size of the result is the
    // number of lines. The inner split keeps empty parts; without them an empty value would shift
    // all columns after it.
    for (const QString& z : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r.push_back(z.split(QString::fromUtf8("\u00AB\u00BB")));
    return r;
}

// Writes c as the root record through the engine's writer, which is local to this function;
// callers open the file right after the call.
void Schreiben(const QString& file, TImpExporterConfig& c)
{
    auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
    w->WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, &c}, true);
}

// Writes lines past the engine's writer, so a test can store short or unreadable ones. Each line,
// the last included, ends with CR LF. A failed ASSERT leaves only this helper, and the calling
// test goes on.
void RohSchreiben(const QString& file, const QStringList& zeilen)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringEncoder enc("Windows-1252");
    f.write(enc(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Literals are taken as UTF-8, which the umlauts and the characters « and » in the expected values
// need; read as Latin-1, each would turn into two characters.
QString L(const char* s) { return QString::fromUtf8(s); }

// A table configuration whose every value differs from a new one's.
TImpExporterTableConfig* VolleTabelle()
{
    auto* t = new TImpExporterTableConfig;
    t->DataName = L("KUNDE_X");
    t->DictionaryName = L("Mandant");
    t->TableName = L("Kunde");
    // The four numbers of the table (3, 7, 2 and 4) all differ, so two columns exchanged in
    // writing or reading would show.
    t->IndexNo = 3;
    t->VersionNo = 7;
    t->ImpExporterFriendlyClassName = L("Nation-Cached");
    t->NoSearch = true;
    // Holds both characters of the delimiter, but never side by side. In the file « becomes two
    // backslashes and <, and » two backslashes and >, so splitting the line still yields one
    // column for this value.
    t->InternalInfo = L("intern «Ä»");
    t->ExternalInfo = L("extern ß");
    t->MinExactIndexSeg = 2;
    t->MaxExactIndexSeg = 4;
    t->ExportMode = dlmSearch;
    return t;
}

TImpExporterFieldConfig* VollesFeld()
{
    auto* f = new TImpExporterFieldConfig;
    f->Name = L("Nation");
    f->fTyp = ieftSubTable;
    f->IndexField = true;
    f->TablePropName = L("Nation_ID");
    f->PathName = L("pfad");
    f->Extension = L(".txt");
    f->StaticDataTyp = iestEnumBase;
    f->StaticData = L("statisch");
    f->ImpExporterName = L("NATION");
    f->ReversePropName = L("Kunde_ID");
    f->FileName = L("datei");
    f->ExportExtended = true;
    f->ExportMode = dlmSimpleImpExport;
    f->ValueClassName = L("TValueStringEx");
    f->SimpleImpExpField = true;
    f->CreateIfSimple = true;
    return f;
}

} // namespace

// Checks the round trip in three steps: the text of the file, the values read back from it, and a
// second file written from those values. The first step keeps an error that writer and reader
// share from cancelling itself out.
TEST(KonfigSaetze, AllTwelveTableAndSixteenFieldValuesTravelAndComeBack)
{
    qktest::TempFolder tmp;
    const QString file = tmp.file(L("ImpExp.cfg"));
    TImpExporterConfig c;
    TImpExporterTableConfig* t = VolleTabelle();
    // The configuration keeps this very object: the fields added through t afterwards still reach
    // the file, and t and f serve as the expected values further down.
    c.AddTableConfig(t);
    TImpExporterFieldConfig* f = VollesFeld();
    t->AddFieldConfig(f);
    // Two overrides rather than one, so that their order is tested as well.
    for (const char* n : {"A", "B"}) {
        auto* o = new TImpExporterStaticDataOverride;
        o->Name = L(n);
        o->Data = L(n) + L("-Wert");
        f->AddStaticOverride(o);
    }
    // An untouched field after the overrides shows the written defaults, and that the reader finds
    // its way from depth 4 back to a field at depth 3 of the same table.
    t->AddFieldConfig(new TImpExporterFieldConfig);
    Schreiben(file, c);

    // The text as it stands in the file.
    const std::vector<QStringList> z = Zeilen(file);
    ASSERT_EQ(z.size(), 6u);
    EXPECT_EQ(z[0], (QStringList {L("1"), L("ImpExporterConfig"), L("C")}));
    EXPECT_EQ(z[1], (QStringList {L("2"), L("ImpExporterTableConfig"), L("SC"), L("KUNDE_X"), L("Mandant"), L("Kunde"), L("3"), L("7"),
                                  L("Nation-Cached"), L("J"), L("intern \\\\<Ä\\\\>"), L("extern ß"), L("2"), L("4"), L("S")}))
        << "the delimiter's characters inside a value are escaped";
    EXPECT_EQ(z[2], (QStringList {L("3"), L("ImpExporterFieldConfig"), L("SC"), L("Nation"), L("SubTabelle"), L("J"), L("Nation_ID"),
                                  L("pfad"), L(".txt"), L("Aufzählungstyp"), L("statisch"), L("NATION"), L("Kunde_ID"), L("datei"),
                                  L("J"), L("X1"), L("TValueStringEx"), L("J"), L("J")}));
    EXPECT_EQ(z[3], (QStringList {L("4"), L("ImpExporterStaticDataOverride"), L("SC"), L("A"), L("A-Wert")}));
    EXPECT_EQ(z[4], (QStringList {L("4"), L("ImpExporterStaticDataOverride"), L("SC"), L("B"), L("B-Wert")}));
    // A new field is written at full length: empty strings as empty columns, false as N, and the
    // enumerations by the text of their default.
    EXPECT_EQ(z[5], (QStringList {L("3"), L("ImpExporterFieldConfig"), L("SC"), L(""), L("Datenfeld"), L("N"), L(""), L(""), L(""),
                                  L("Text"), L(""), L(""), L(""), L(""), L("N"), L("C"), L(""), L("N"), L("N")}));

    // And read back, every value as written.
    std::unique_ptr<TImpExporterConfig> back = LoadImpExpObject<TImpExporterConfig>(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->TableConfig.size(), 1u);
    const TImpExporterTableConfig& bt = *back->TableConfig[0];
    EXPECT_EQ(bt.DataName, t->DataName);
    EXPECT_EQ(bt.DictionaryName, t->DictionaryName);
    EXPECT_EQ(bt.TableName, t->TableName);
    EXPECT_EQ(bt.IndexNo, 3);
    EXPECT_EQ(bt.VersionNo, 7);
    EXPECT_EQ(bt.ImpExporterFriendlyClassName, t->ImpExporterFriendlyClassName);
    EXPECT_TRUE(bt.NoSearch);
    // Equal only if reading undoes the escaping seen in the file's text.
    EXPECT_EQ(bt.InternalInfo, t->InternalInfo);
    EXPECT_EQ(bt.ExternalInfo, t->ExternalInfo);
    EXPECT_EQ(bt.MinExactIndexSeg, 2);
    EXPECT_EQ(bt.MaxExactIndexSeg, 4);
    EXPECT_EQ(bt.ExportMode, dlmSearch);
    ASSERT_EQ(bt.FieldConfig.size(), 2u);
    const TImpExporterFieldConfig& bf = *bt.FieldConfig[0];
    EXPECT_EQ(bf.Name, f->Name);
    EXPECT_EQ(bf.fTyp, ieftSubTable);
    EXPECT_TRUE(bf.IndexField);
    EXPECT_EQ(bf.TablePropName, f->TablePropName);
    EXPECT_EQ(bf.PathName, f->PathName);
    EXPECT_EQ(bf.Extension, f->Extension);
    EXPECT_EQ(bf.StaticDataTyp, iestEnumBase);
    EXPECT_EQ(bf.StaticData, f->StaticData);
    EXPECT_EQ(bf.ImpExporterName, f->ImpExporterName);
    EXPECT_EQ(bf.ReversePropName, f->ReversePropName);
    EXPECT_EQ(bf.FileName, f->FileName);
    EXPECT_TRUE(bf.ExportExtended);
    EXPECT_EQ(bf.ExportMode, dlmSimpleImpExport);
    EXPECT_EQ(bf.ValueClassName, f->ValueClassName);
    EXPECT_TRUE(bf.SimpleImpExpField);
    EXPECT_TRUE(bf.CreateIfSimple);
    ASSERT_EQ(bf.StaticDataOverride.size(), 2u);
    EXPECT_EQ(bf.StaticDataOverride[0]->Name, L("A"));
    EXPECT_EQ(bf.StaticDataOverride[1]->Data, L("B-Wert"));
    const TImpExporterFieldConfig& leer = *bt.FieldConfig[1];
    EXPECT_EQ(leer.fTyp, ieftData);
    EXPECT_FALSE(leer.IndexField || leer.ExportExtended || leer.SimpleImpExpField || leer.CreateIfSimple);
    EXPECT_EQ(leer.ExportMode, dlmCreate);
    EXPECT_TRUE(leer.StaticDataOverride.empty());

    // Written again, the file is the same to the byte.
    const QString wieder = tmp.file(L("wieder.cfg"));
    // Writing the loaded configuration also covers values not compared one by one above, such as
    // the Data of the first override.
    Schreiben(wieder, *back);
    QFile a(file), b(wieder);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(KonfigSaetze, AnEmptyConfigurationIsOneLine)
{
    qktest::TempFolder tmp;
    const QString file = tmp.file(L("leer.cfg"));
    TImpExporterConfig c;
    Schreiben(file, c);
    EXPECT_EQ(Zeilen(file).size(), 1u);
    // An empty configuration loads as an object without tables; a null pointer is the sign of a
    // failed load.
    std::unique_ptr<TImpExporterConfig> back = LoadImpExpObject<TImpExporterConfig>(file);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->TableConfig.empty());
}

TEST(KonfigSaetze, LinesOfOlderAndDamagedFiles)
{
    qktest::TempFolder tmp;
    const QString file = tmp.file(L("alt.cfg"));
    const QString d = QString::fromUtf8("\u00AB\u00BB");
    // Joins without escaping, so the parts must not contain the delimiter themselves.
    auto zeile = [&](const QStringList& teile) { return teile.join(d); };
    RohSchreiben(file, {
        zeile({L("1"), L("ImpExporterConfig"), L("C")}),
        // An older table line without the exact index segments and the export mode.
        zeile({L("2"), L("ImpExporterTableConfig"), L("SC"), L("ALT"), L("Mandant"), L("Sprache"), L("1"), L("1"), L("Base"), L("N"), L("i"), L("e")}),
        // Unknown kinds read as the first of their list; a field without any values is a new one.
        zeile({L("3"), L("ImpExporterFieldConfig"), L("SC"), L("F"), L("Irgendwas"), L("j"), L(""), L(""), L(""), L("Enum"), L(""), L(""), L(""), L(""), L("N"), L("Q")}),
        // A table line at depth 2 with mode C is read but belongs to nothing.
        zeile({L("2"), L("ImpExporterTableConfig"), L("C"), L("LOSE"), L("Mandant"), L("Sprache"), L("1"), L("1"), L("Base"), L("N")}),
        zeile({L("2"), L("ImpExporterTableConfig"), L("SC"), L("DANACH"), L("Mandant"), L("Sprache"), L("2"), L(" 5"), L("Base"), L("N"), L(""), L(""), L("zwei"), L("")}),
    });
    std::unique_ptr<TImpExporterConfig> back = LoadImpExpObject<TImpExporterConfig>(file);
    ASSERT_TRUE(back);
    // Three table lines went in and two tables come out: LOSE is dropped, and DANACH behind it is
    // still attached to the root.
    ASSERT_EQ(back->TableConfig.size(), 2u);
    const TImpExporterTableConfig& alt = *back->TableConfig[0];
    EXPECT_EQ(alt.DataName, L("ALT"));
    EXPECT_EQ(alt.MinExactIndexSeg, 0);
    EXPECT_EQ(alt.MaxExactIndexSeg, 0);
    EXPECT_EQ(alt.ExportMode, dlmCreate);
    EXPECT_EQ(alt.ExternalInfo, L("e"));
    ASSERT_EQ(alt.FieldConfig.size(), 1u);
    // The texts Irgendwas, Enum and Q match no kind and fall back to ieftData, iestString and
    // dlmCreate, the values a new field has too.
    EXPECT_EQ(alt.FieldConfig[0]->fTyp, ieftData);
    EXPECT_FALSE(alt.FieldConfig[0]->IndexField) << "only J is true";
    EXPECT_EQ(alt.FieldConfig[0]->StaticDataTyp, iestString);
    EXPECT_EQ(alt.FieldConfig[0]->ExportMode, dlmCreate);
    const TImpExporterTableConfig& danach = *back->TableConfig[1];
    EXPECT_EQ(danach.DataName, L("DANACH"));
    EXPECT_EQ(danach.IndexNo, 2);
    // The line holds " 5"; the leading blank does not stop the number from being read.
    EXPECT_EQ(danach.VersionNo, 5);
    EXPECT_EQ(danach.MinExactIndexSeg, 0) << "a minimum that is no number reads as 0";
    EXPECT_FALSE(QFile::exists(tmp.file(L("alt.ERR")))) << "nothing was rejected";
}

TEST(KonfigSaetze, AnIndexNumberThatIsNoNumberFailsTheConfigurationAndNamesItsLine)
{
    qktest::TempFolder tmp;
    const QString file = tmp.file(L("kaputt.cfg"));
    const QString d = QString::fromUtf8("\u00AB\u00BB");
    // GUT is a valid line and stands before the bad one, which shows that a record already begun
    // is given up as a whole.
    RohSchreiben(file, {QStringList {L("1"), L("ImpExporterConfig"), L("C")}.join(d),
                        QStringList {L("2"), L("ImpExporterTableConfig"), L("SC"), L("GUT"), L("Mandant"), L("Sprache"), L("1"), L("1")}.join(d),
                        QStringList {L("2"), L("ImpExporterTableConfig"), L("SC"), L("KAPUTT"), L("Mandant"), L("Sprache"), L("x1"), L("1")}.join(d)});
    QStringList meldungen;
    const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) { meldungen << m.Text(); });
    // The sink refers to the local meldungen. The guard is declared after it and so runs first,
    // putting the previous sink back while the list still exists, even when an ASSERT below ends
    // the test early.
    const auto zurueck = qScopeGuard([&] { SetIEMsgSink(vorher); });
    EXPECT_FALSE(LoadImpExpObject<TImpExporterConfig>(file));
    // The configuration is one record: all its lines go to the error file, none is half read.
    QFile err(tmp.file(L("kaputt.ERR")));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QByteArray fehler = err.readAll();
    EXPECT_TRUE(fehler.contains("KAPUTT"));
    EXPECT_TRUE(fehler.contains("GUT"));
    EXPECT_TRUE(meldungen.filter(L("Zeile: 1 ")).join(L(" ")).contains(L("x1"))) << meldungen.join(L("\n")).toStdString();
}
