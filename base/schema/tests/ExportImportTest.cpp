#include "base/schema/MkExport.h"
#include "base/schema/MkImport.h"
#include "base/schema/XLSExportIntf.h"
#include "base/schema/tests/ExpImpFixture.h"

#include "base/utils/LogUtils.h"

#include <QtCore/QBuffer>

namespace {

struct ExportSetup {
    TExportMgr mgr;
    TMkExport* konto;
    explicit ExportSetup(TDictionary* dict)
    {
        konto = new TMkExport(&mgr);
        konto->instanceName = QStringLiteral("Konto");
        konto->SetDictionary(dict);
        konto->SetDataRecClass(TExpKonto::StaticClass());
    }
    void Field(const QString& name, const QString& expr, int16_t len = 0)
    {
        TExportField* f = mgr.fields.Add();
        f->name = name;
        f->expr = expr;
        f->len = len;
    }
    QByteArray Run(int32_t anz = 0)
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        mgr.ExportTo(b, anz);
        return b.data();
    }
};

struct ImportSetup {
    TImportMgr mgr;
    TMkImport* konto;
    QStringList errors;
    explicit ImportSetup(TDictionary* dict, const QStringList& names)
    {
        konto = new TMkImport(&mgr);
        konto->instanceName = QStringLiteral("Konto");
        konto->SetDictionary(dict);
        konto->SetDataRecClass(TExpKonto::StaticClass());
        konto->allowedOps = ImportOp(ioInsert) | ImportOp(ioUpdate);
        for (const QString& n : names) {
            TImportField* f = mgr.AddField();
            f->name = n;
            TImportAssignment* a = konto->AddAssignment();
            a->left = QStringLiteral("Konto.") + n;
            a->right = n;
        }
        mgr.onError = [this](const QString& m, bool) { errors.append(m); };
    }
    void Run(const QByteArray& data)
    {
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        mgr.ImportFrom(b);
    }
    // The columns of each line the parser reads from data, with "!" for a line it refuses.
    QStringList Parse(const QByteArray& data)
    {
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        TStreamReaderEx reader(b, *TEncDataDict::EncodingData()[encANSI].EncodingObj());
        QStringList out;
        int line = 0;
        while (!reader.EndOfStream()) {
            QStringList cols;
            const bool ok = mgr.ParseLine(reader, cols, line);
            out.append((ok ? QString() : QStringLiteral("!")) + cols.join(u'|'));
        }
        return out;
    }
};

} // namespace

class ExportTest : public ExpImpTest { };

TEST_F(ExportTest, DelimitedQuotedLinesWithHeader)
{
    InsertKonto(1, QStringLiteral("Sa\"ge"), 10);
    InsertKonto(2, QStringLiteral("x;y"), -5);
    ExportSetup e(dict);
    e.mgr.inQuotes = true;
    e.mgr.colNames = true;
    e.Field(QStringLiteral("Nummer"), QStringLiteral("Konto.Nr"));
    e.Field(QStringLiteral("Name"), QStringLiteral("Konto.Name"));
    EXPECT_EQ(e.Run(), QByteArray("\"Nummer\";\"Name\"\r\n\"1\";\"Sa\"\"ge\"\r\n\"2\";\"x;y\"\r\n"));
}

TEST_F(ExportTest, FixedWidthCutsAndPads)
{
    InsertKonto(123456, QStringLiteral("A"), 0);
    ExportSetup e(dict);
    e.mgr.fixed = true;
    e.Field(QStringLiteral("N"), QStringLiteral("Konto.Nr"), 3);
    e.Field(QStringLiteral("B"), QStringLiteral("Konto.Name"), 2);
    EXPECT_EQ(e.Run(), QByteArray("123A \r\n"));
}

TEST_F(ExportTest, OnlyTheSystemPipelineWritesNothing)
{
    TExportMgr mgr;
    mgr.colNames = true;
    mgr.fields.Add()->name = QStringLiteral("X");
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    mgr.ExportTo(b, 1);
    EXPECT_TRUE(b.data().isEmpty());
}

TEST_F(ExportTest, FormulasSeeLineNumbersParametersAndReportErrorsInTheirColumn)
{
    InsertKonto(1, QStringLiteral("A"), 1);
    InsertKonto(2, QStringLiteral("B"), 2);
    InsertKonto(3, QStringLiteral("C"), 3);
    ExportSetup e(dict);
    e.mgr.paramNames << QStringLiteral("Mandant");
    e.mgr.paramValues << QStringLiteral("M7");
    e.Field(QStringLiteral("Z"), QStringLiteral("=System.Zeile"));
    e.Field(QStringLiteral("A"), QStringLiteral("=System.Anzahl_Exporte"));
    e.Field(QStringLiteral("P"), QStringLiteral("=Exportparameter('Mandant') + Exportparameter(1)"));
    e.Field(QStringLiteral("S"), QStringLiteral("=Konto.Saldo * 2"));
    e.Field(QStringLiteral("F"), QStringLiteral("=1 \\ (Konto.Nr - 2)"));
    const QList<QByteArray> lines = e.Run(9).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QByteArray("1;9;M7M7;2;-1\r"));
    EXPECT_TRUE(lines[1].startsWith("2;9;M7M7;4;")) << lines[1].toStdString();
    // the failing formula gives the exception's class and message instead of a value
    EXPECT_TRUE(lines[1].contains(": ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QByteArray("3;9;M7M7;6;1\r"));
}

// A run takes each field's path and formula once, for every row alike: a path the class does not
// resolve leaves its cell empty on every row, a formula of the same text in two columns answers in
// both, and a second run of the manager after a field changed writes the changed field.
TEST_F(ExportTest, EachRowOfARunAndTheNextRunWriteWhatTheirFieldsSay)
{
    InsertKonto(1, QStringLiteral("A"), 10);
    InsertKonto(2, QStringLiteral("B"), -5);
    ExportSetup e(dict);
    e.Field(QStringLiteral("N"), QStringLiteral("Konto.Nr"));
    e.Field(QStringLiteral("X"), QStringLiteral("Konto.GibtEsNicht"));
    e.Field(QStringLiteral("S"), QStringLiteral("=Konto.Saldo * 2"));
    e.Field(QStringLiteral("T"), QStringLiteral("=Konto.Saldo * 2"));
    e.Field(QStringLiteral("M"), QStringLiteral("Konto.Name"));
    EXPECT_EQ(e.Run(), QByteArray("1;;20;20;A\r\n2;;-10;-10;B\r\n"));
    e.mgr.fields.Items(4)->expr = QStringLiteral("Konto.Nr");
    e.mgr.fields.Items(3)->expr = QStringLiteral("=Konto.Nr + 100");
    EXPECT_EQ(e.Run(), QByteArray("1;;20;101;1\r\n2;;-10;102;2\r\n"));
}

TEST_F(ExportTest, RelatedRecordsNestInsideTheirMaster)
{
    InsertKonto(1, QStringLiteral("A"), 0);
    InsertKonto(2, QStringLiteral("B"), 0);
    InsertKonto(3, QStringLiteral("C"), 0);
    InsertPosten(10, 1, QStringLiteral("a1"), 5);
    InsertPosten(11, 1, QStringLiteral("a2"), 6);
    InsertPosten(12, 3, QStringLiteral("c1"), 7);
    for (bool skipEmpty : {false, true}) {
        ExportSetup e(dict);
        auto* rel = new TMkRelExport(&e.mgr);
        rel->instanceName = QStringLiteral("Posten");
        rel->SetMasterPipeline(e.konto);
        rel->SetPropName(QStringLiteral("Posten"));
        rel->SetSkipWhenNoRecords(skipEmpty);
        e.Field(QStringLiteral("K"), QStringLiteral("Konto.Name"));
        e.Field(QStringLiteral("P"), QStringLiteral("Posten.Text"));
        e.Field(QStringLiteral("Z"), QStringLiteral("=System.Zeile"));
        const QByteArray expected = skipEmpty ? QByteArray("A;a1;1\r\nA;a2;2\r\nC;c1;3\r\n")
                                              : QByteArray("A;a1;1\r\nA;a2;2\r\nB;;3\r\nC;c1;4\r\n");
        EXPECT_EQ(e.Run(), expected) << skipEmpty;
    }
}

TEST_F(ExportTest, SkipWhenRecordsWritesOnlyMastersWithoutDetails)
{
    InsertKonto(1, QStringLiteral("A"), 0);
    InsertKonto(2, QStringLiteral("B"), 0);
    InsertPosten(10, 1, QStringLiteral("a1"), 5);
    ExportSetup e(dict);
    auto* rel = new TMkRelExport(&e.mgr);
    rel->instanceName = QStringLiteral("Posten");
    rel->SetMasterPipeline(e.konto);
    rel->SetPropName(QStringLiteral("Posten"));
    rel->SetSkipWhenRecords(true);
    EXPECT_TRUE(rel->GetSkipWhenRecords());
    EXPECT_TRUE(e.konto->GetIsMaster());
    rel->SetSkipWhenNoRecords(false); // the other setting stays
    EXPECT_TRUE(rel->GetSkipWhenRecords());
    e.Field(QStringLiteral("K"), QStringLiteral("Konto.Name"));
    EXPECT_EQ(e.Run(), QByteArray("B\r\n"));
    // a master destroyed before its dependent pipeline leaves it without master
    delete e.konto;
    EXPECT_EQ(rel->masterPipeline(), nullptr);
    EXPECT_EQ(e.mgr.GetPipelineCount(), 2);
}

TEST_F(ExportTest, AnOEMFieldWritesTheWholeFileInTheDosCodePage)
{
    InsertKonto(1, QStringLiteral("Größe"), 0);
    ExportSetup e(dict);
    e.mgr.SetEncoding(encUTF8_BOM);
    e.Field(QStringLiteral("N"), QStringLiteral("Konto.Name"));
    EXPECT_EQ(e.Run(), QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\r\n"));
    e.mgr.fields.Items(0)->OEM = true;
    EXPECT_EQ(e.mgr.GetEncoding(), encASCII);
    const QByteArray oem = e.Run();
    EXPECT_EQ(oem, TEncDataDict::EncodingData()[encASCII].EncodingObj()->GetBytes(QStringLiteral("Größe\r\n")));
    EXPECT_NE(oem, StrToAnsi(QStringLiteral("Größe\r\n")));
    e.mgr.SetEncoding(encANSI); // clears the marks
    EXPECT_FALSE(e.mgr.fields.Items(0)->OEM);
}

class ImportTest : public ExpImpTest { };

TEST_F(ImportTest, LineParsingCases)
{
    ImportSetup quoted(dict, {QStringLiteral("Nr"), QStringLiteral("Name")});
    quoted.mgr.inQuotes = true;
    EXPECT_EQ(quoted.Parse("\"1\"; \"a\"\";b\"\r\n"), QStringList {QStringLiteral("1|a\";b")});
    EXPECT_THROW(
        {
            try {
                quoted.Parse("\"1\";x\r\n");
            } catch (const EIFormatException& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Die Spalte 2 in Zeile 1 beginnt nicht mit einem \"."));
                throw;
            }
        },
        EIFormatException);

    ImportSetup plain(dict, {QStringLiteral("Nr"), QStringLiteral("Name")});
    // a trailing empty line is one empty column: reported, skipped
    EXPECT_EQ(plain.Parse("1;a\r\n\r\n"), (QStringList {QStringLiteral("1|a"), QStringLiteral("!")}));
    EXPECT_EQ(plain.errors, QStringList {QStringLiteral("Die Zeile 2 enthält 1 Spalten und 2 wurden erwartet.")});
    plain.errors.clear();
    plain.mgr.ignoreColCount = true;
    EXPECT_EQ(plain.Parse("1;a;x\n"), QStringList {QStringLiteral("!1|a|x")});
    EXPECT_TRUE(plain.errors.isEmpty());
    // the end-of-file character ends the file without a report
    plain.mgr.ignoreColCount = false;
    EXPECT_EQ(plain.Parse("1;a\r\n\x1A" "2;b\r\n"), (QStringList {QStringLiteral("1|a"), QStringLiteral("!")}));
    EXPECT_TRUE(plain.errors.isEmpty());

    ImportSetup fixedWidth(dict, {QStringLiteral("Nr"), QStringLiteral("Name")});
    fixedWidth.mgr.fixed = true;
    fixedWidth.mgr.fields[0]->len = 2;
    fixedWidth.mgr.fields[1]->len = 3;
    EXPECT_EQ(fixedWidth.Parse("12abc\r34def\r\n56ghi"),
              (QStringList {QStringLiteral("12|abc"), QStringLiteral("34|def"), QStringLiteral("56|ghi")}));
    EXPECT_THROW(fixedWidth.Parse("12abc\n"), EIFormatException);
}

TEST_F(ImportTest, DelimitedAndFixedExportsImportBackUnchanged)
{
    InsertKonto(1, QStringLiteral("Erste \"AG\""), 100);
    InsertKonto(2, QStringLiteral("a;b"), -7);
    InsertKonto(30, QStringLiteral("Größe"), 0);
    const QStringList before = Konten();
    for (bool fixed : {false, true}) {
        ExportSetup e(dict);
        e.mgr.fixed = fixed;
        e.mgr.inQuotes = !fixed;
        e.mgr.colNames = !fixed;
        e.Field(QStringLiteral("Nr"), QStringLiteral("Konto.Nr"), 6);
        e.Field(QStringLiteral("Name"), QStringLiteral("Konto.Name"), 20);
        e.Field(QStringLiteral("Saldo"), QStringLiteral("Konto.Saldo"), 8);
        const QByteArray text = e.Run();
        ASSERT_FALSE(text.isEmpty());

        {
            TExpKonto k;
            k.GetPB()->InclStatusFilter({9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->First())
                k.GetPB()->Remove();
        }
        ASSERT_TRUE(Konten().isEmpty());

        ImportSetup i(dict, {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Saldo")});
        i.mgr.fixed = fixed;
        i.mgr.inQuotes = !fixed;
        i.mgr.colNames = !fixed;
        // fixed and width-bound columns come padded: the field formula trims them
        for (auto& f : i.mgr.fields) {
            f->len = f->name == QLatin1String("Nr") ? 6 : f->name == QLatin1String("Name") ? 20 : 8;
            f->expr = QStringLiteral("=TextTrimmen(Importfeld)");
        }
        i.Run(text);
        EXPECT_EQ(Konten(), before) << (fixed ? "fixed" : "delimited");
        EXPECT_TRUE(i.errors.isEmpty()) << i.errors.join(u'\n').toStdString();
    }
}

TEST_F(ImportTest, TheSameLineTwiceInsertsThenUpdates)
{
    ImportSetup i(dict, {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Saldo")});
    i.Run("5;Alt;1\r\n");
    EXPECT_EQ(Konten(), QStringList {QStringLiteral("5|Alt|1")});
    i.Run("5;Neu;2\r\n");
    EXPECT_EQ(Konten(), QStringList {QStringLiteral("5|Neu|2")});
    i.konto->allowedOps = ImportOp(ioInsert);
    i.Run("5;Nochmal;3\r\n"); // found, no update allowed: unchanged
    EXPECT_EQ(Konten(), QStringList {QStringLiteral("5|Neu|2")});
    EXPECT_EQ(i.mgr.sysObj()->Zeile, 1);
}

TEST_F(ImportTest, AnObjectValuedPropertyTakesNoObjectAndRefusesAnythingElse)
{
    struct Case {
        const char* right;
        bool stored;
    } cases[] = {{"0", true}, {"Null", true}, {"5", false}, {"'x'", false}};
    InsertKonto(1, QStringLiteral("Eins"), 0); // the entries' account
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        TImportMgr mgr;
        QStringList errors;
        mgr.onError = [&](const QString& m, bool) { errors.append(m); };
        mgr.AddField()->name = QStringLiteral("Nr");
        mgr.AddField()->name = QStringLiteral("Null");
        auto* posten = new TMkImport(&mgr);
        posten->instanceName = QStringLiteral("Posten");
        posten->SetDictionary(dict);
        posten->SetDataRecClass(TExpPosten::StaticClass());
        posten->allowedOps = ImportOp(ioInsert);
        TImportAssignment* nr = posten->AddAssignment();
        nr->left = QStringLiteral("Posten.Nr");
        nr->right = QStringLiteral("Nr");
        TImportAssignment* konto = posten->AddAssignment();
        konto->left = QStringLiteral("Posten.Konto");
        konto->right = QStringLiteral("1");
        TImportAssignment* beleg = posten->AddAssignment();
        beleg->left = QStringLiteral("Posten.Beleg");
        beleg->right = QString::fromLatin1(c.right);
        mgr.fields[1]->expr = QStringLiteral("=0");
        const int writes = TExpPosten::BelegWrites;
        QBuffer b;
        b.setData("7;0\r\n");
        b.open(QIODevice::ReadOnly);
        mgr.ImportFrom(b);
        EXPECT_EQ(TExpPosten::BelegWrites - writes, c.stored ? 1 : 0);
        EXPECT_EQ(errors.isEmpty(), c.stored) << errors.join(u'\n').toStdString();
    }
}

TEST_F(ImportTest, DeleteSkipAndAbortRules)
{
    InsertKonto(1, QStringLiteral("A"), 0);
    InsertKonto(2, QStringLiteral("B"), 0);
    ImportSetup i(dict, {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Saldo")});
    i.konto->allowedOps |= ImportOp(ioDeleteThis) | ImportOp(ioSkip) | ImportOp(ioAbort);
    i.konto->deleteThis = QStringLiteral("=Saldo = '-1'");
    i.konto->skip = QStringLiteral("=Saldo = '-2'");
    i.konto->skipMessage = QStringLiteral("='übersprungen ' + Name");
    i.konto->abort = QStringLiteral("=Saldo = '-3'");
    i.konto->abortMessage = QStringLiteral("='abgebrochen'");
    i.Run("1;x;-1\r\n2;y;-2\r\n3;z;-3\r\n4;w;-1\r\n5;v;9\r\n");
    EXPECT_EQ(Konten(), (QStringList {QStringLiteral("2|B|0"), QStringLiteral("5|v|9")}));
    EXPECT_EQ(i.errors, (QStringList {QStringLiteral("übersprungen y"), QStringLiteral("abgebrochen")}));
}

TEST_F(ImportTest, AKeyConflictOnAUniqueIntegerIndexIsResolvedAndLogged)
{
    // Beleg: looked up by its id (index 0); its number has a unique index of its own (index 1)
    {
        TExpBeleg b;
        b.d.Id = 1;
        b.d.Nr = 7;
        b.GetPB()->Insert();
    }
    TImportMgr mgr;
    auto* p = new TMkImport(&mgr);
    p->instanceName = QStringLiteral("Beleg");
    p->SetDictionary(dict);
    p->SetDataRecClass(TExpBeleg::StaticClass());
    p->allowedOps = ImportOp(ioInsert);
    for (const char* n : {"Id", "Nr", "Text"}) {
        mgr.AddField()->name = QString::fromLatin1(n);
        TImportAssignment* a = p->AddAssignment();
        a->left = QStringLiteral("Beleg.") + QLatin1String(n);
        a->right = QString::fromLatin1(n);
    }
    const int logBefore = TLogHeader::GlobalLog().Count();
    QBuffer b;
    b.setData("2;7;neu\r\n");
    b.open(QIODevice::ReadOnly);
    mgr.ImportFrom(b);
    ASSERT_NE(p->conflictIndex(), nullptr);
    EXPECT_EQ(p->conflictIndex()->fNo, 1);
    TExpBeleg r;
    r.GetPB()->InclStatusFilter({9});
    r.GetPB()->Last();
    EXPECT_EQ(int(r.d.Id), 2);
    EXPECT_EQ(int(r.d.Nr), 8);
    ASSERT_EQ(TLogHeader::GlobalLog().Count(), logBefore + 1);
    EXPECT_EQ(TLogHeader::GlobalLog().GetItem(logBefore)->text(),
              QStringLiteral("Schlüsselkonflikt bei \"Beleg.Nr\" mit Wert \"8\" gelöst."));
}

TEST_F(ImportTest, GreaterOrEqualLookupMatchesOnlyTheLeadingSegments)
{
    InsertKonto(10, QStringLiteral("K10"), 0);
    InsertKonto(5, QStringLiteral("K5"), 0);
    InsertPosten(1, 10, QStringLiteral("a"), 100);
    TImportMgr mgr;
    auto* p = new TMkImport(&mgr);
    p->instanceName = QStringLiteral("Posten");
    p->SetDictionary(dict);
    p->SetDataRecClass(TExpPosten::StaticClass());
    p->indexNo = 1; // Konto
    p->segNo = 0;
    p->lookUpMode = lmGreaterEqual;
    p->allowedOps = ImportOp(ioUpdate);
    for (const char* n : {"Konto", "Text"}) {
        mgr.AddField()->name = QString::fromLatin1(n);
        TImportAssignment* a = p->AddAssignment();
        a->left = QStringLiteral("Posten.") + QLatin1String(n);
        a->right = QString::fromLatin1(n);
    }
    QBuffer b;
    b.setData("10;getroffen\r\n5;daneben\r\n");
    b.open(QIODevice::ReadOnly);
    mgr.ImportFrom(b);
    EXPECT_EQ(p->matchLength(), 4);
    TExpPosten r;
    r.GetPB()->InclStatusFilter({9});
    r.GetPB()->First();
    EXPECT_EQ(CharToStrRTrim(r.d.Text, 20), QStringLiteral("getroffen"));
}

TEST_F(ImportTest, AnErrorOfALineNamesTheLine)
{
    ImportSetup i(dict, {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Saldo")});
    i.konto->allowedOps |= ImportOp(ioSkip);
    i.konto->skip = QStringLiteral("=Name = 'b'");
    i.konto->skipMessage = QStringLiteral("='kaputt'");
    i.mgr.onError = [](const QString& m, bool) { throw EIDataException(m); };
    try {
        i.Run("1;a;3\r\n2;b;4\r\n");
        FAIL() << "no error";
    } catch (const EIDataException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("kaputt\r\nZeile 2."));
    }
    AbortTransaction();
    // the first line stays stored
    EXPECT_EQ(Konten(), QStringList {QStringLiteral("1|a|3")});
}

namespace {
struct FakeXls : IXLSExport {
    QStringList* cells;
    explicit FakeXls(QStringList* c) : cells(c) { }
    void WriteToStream(QIODevice& s) override { s.write("XLS"); }
    void AddCell(int32_t row, int32_t col, const QVariant& v, const QString& fmt) override
    {
        cells->append(QStringLiteral("%1,%2=%3%4").arg(row).arg(col).arg(v.toString(), fmt.isEmpty() ? QString() : u'@' + fmt));
    }
};
struct FakeXlsFactory : IXLSExportFactory {
    QStringList cells;
    std::unique_ptr<IXLSExport> CreateXlsExport() override { return std::make_unique<FakeXls>(&cells); }
};
} // namespace

TEST_F(ExportTest, SpreadsheetRowsFollowTheHeaderRow)
{
    InsertKonto(1, QStringLiteral("A"), 10);
    InsertKonto(2, QStringLiteral("B"), 20);
    auto factory = std::make_shared<FakeXlsFactory>();
    registerXLSExportFactory(factory);
    ExportSetup e(dict);
    e.mgr.ExcelExport = true;
    e.mgr.colNames = true;
    e.Field(QStringLiteral("Nummer"), QStringLiteral("Konto.Nr"));
    e.Field(QStringLiteral("Name"), QStringLiteral("Konto.Name"));
    const QByteArray out = e.Run();
    registerXLSExportFactory(nullptr);
    EXPECT_EQ(out, QByteArray("XLS"));
    EXPECT_EQ(factory->cells, (QStringList {QStringLiteral("1,1=Nummer"), QStringLiteral("1,2=Name"), QStringLiteral("2,1=1"),
                                            QStringLiteral("2,2=A"), QStringLiteral("3,1=2"), QStringLiteral("3,2=B")}));
}

TEST_F(ImportTest, AGroupIsRemovedOnceBeforeItsFirstLine)
{
    InsertKonto(1, QStringLiteral("alt1"), 0);
    InsertKonto(2, QStringLiteral("alt2"), 0);
    ImportSetup i(dict, {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Saldo")});
    i.konto->allowedOps = ImportOp(ioInsert) | ImportOp(ioDelete);
    i.konto->groupBy = QStringLiteral("=Saldo");
    // without ranges in its value filter the group is every account
    i.Run("5;a;7\r\n6;b;7\r\n");
    EXPECT_EQ(Konten(), (QStringList {QStringLiteral("5|a|7"), QStringLiteral("6|b|7")}));
    // a new group removes again before its first line
    i.Run("8;c;9\r\n");
    EXPECT_EQ(Konten(), QStringList {QStringLiteral("8|c|9")});
}

TEST_F(ExportTest, RangesAddedToThePipelinesValueFilterNarrowTheRecords)
{
    for (int nr = 1; nr <= 5; ++nr)
        InsertKonto(nr, QStringLiteral("K%1").arg(nr), nr * 10);
    ExportSetup e(dict);
    e.Field(QStringLiteral("Nummer"), QStringLiteral("Konto.Nr"));
    TValueFilter* vf = e.konto->GetValueFilter();
    ASSERT_NE(vf, nullptr);
    EXPECT_EQ(e.konto->GetValueFilter(), vf);
    vf->AddRange(QStringLiteral("Nr"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 2).release(),
                 TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 4).release(), false);
    EXPECT_EQ(e.Run(), QByteArray("2\r\n3\r\n4\r\n"));
    // A filter of another kind set from outside has no value filter to offer.
    TKeyFilter keys;
    e.konto->SetFilter(&keys);
    EXPECT_THROW(e.konto->GetValueFilter(), EAssertionFailed);
    e.konto->SetFilter(nullptr);
}

// The group's value filter takes its bounds from the line: only accounts of the line's group go.
TEST_F(ImportTest, TheGroupsValueFilterTakesItsBoundsFromTheLine)
{
    InsertKonto(1, QStringLiteral("alt7"), 7);
    InsertKonto(2, QStringLiteral("alt3"), 3);
    ImportSetup i(dict, {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Saldo")});
    i.konto->allowedOps = ImportOp(ioInsert) | ImportOp(ioDelete);
    i.konto->groupBy = QStringLiteral("=Saldo");
    TValueExprFilter* vf = i.konto->GetValueFilter();
    vf->AddRange(QStringLiteral("Saldo"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 0).release(),
                 TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 0).release(), false);
    vf->exprList = {QStringLiteral("=Saldo"), QStringLiteral("=Saldo")};
    i.Run("5;neu;7\r\n");
    EXPECT_EQ(Konten(), (QStringList {QStringLiteral("2|alt3|3"), QStringLiteral("5|neu|7")}));
    EXPECT_TRUE(i.errors.isEmpty()) << i.errors.join(u'\n').toStdString();
}
