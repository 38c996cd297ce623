// Export and import definitions stored as component streams: the stored bytes, reading them
// back into a new manager, and streams that are damaged or name what nobody knows.

#include "base/schema/CompStream.h"
#include "base/schema/MkExport.h"
#include "base/schema/MkImport.h"
#include "base/schema/tests/ExpImpFixture.h"

#include <QtCore/QBuffer>

#include <cstring>

namespace {

// Works for import and export managers alike, as both offer WriteComponent. Comparing two results
// compares whole definitions.
template <class Mgr> QByteArray Stored(const Mgr& mgr)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    mgr.WriteComponent(b);
    return b.data();
}

// Reads into a manager the caller supplies and lets exceptions through, which the tests for
// damaged streams depend on.
template <class Mgr> void Load(Mgr& mgr, const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    mgr.ReadComponent(b);
}

// One length byte followed by the characters, so "Nr" becomes 02 4E 72. This fits names of up to
// 255 bytes without a zero in them.
QByteArray Short(const char* s) { return QByteArray(1, char(std::strlen(s))) + s; }

} // namespace

// Adds nothing to ExpImpTest and only gives these tests a suite name of their own.
class DefinitionStreamTest : public ExpImpTest { };

TEST(ComponentStream, StringsTakeTheSmallestFormThatHoldsThem)
{
    // The tag depends on length and content. 300 letters exceed a one-byte length. "Größe" takes 7
    // bytes in UTF-8 against 10 in UTF-16, so UTF-8 wins; the two Japanese characters take 6
    // against 4, so UTF-16 does.
    struct Case {
        QString text;
        char tag;
    } cases[] = {
        {QString(), 18},                                  // the empty string is UTF-16
        {QStringLiteral("abc"), 6},                       // short, 7-bit
        {QString(300, u'a'), 12},                         // long, 7-bit
        {QStringLiteral("Größe"), 20},                    // UTF-8 shorter than twice the characters
        {QStringLiteral("\u65e5\u672c"), 18},             // UTF-8 too long: UTF-16
        {QString(1, QChar(0)), 6},                        // the "none" separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        TCompWriter w(b);
        w.WriteString(c.text);
        // Stops here on an empty buffer, because the next line reads its first byte. The writer is
        // still alive, so it must have passed its bytes on already.
        ASSERT_FALSE(b.data().isEmpty());
        EXPECT_EQ(b.data()[0], c.tag);
        b.seek(0);
        TCompReader r(b);
        EXPECT_EQ(r.ReadString(), c.text);
        // The reader has to consume exactly what was written; a leftover byte would shift whatever
        // follows in a longer stream.
        EXPECT_TRUE(b.atEnd());
    }
}

TEST(ComponentStream, IntegersTakeTheSmallestTag)
{
    // The size is the tag plus 1, 2 or 4 value bytes. The values sit on the borders: 127 still
    // fits one byte, 128 needs two, and 40000 exceeds 32767 and needs four.
    struct Case {
        int64_t value;
        char tag;
        int size;
    } cases[] = {{0, 2, 2}, {-128, 2, 2}, {127, 2, 2}, {128, 3, 3}, {-32768, 3, 3}, {40000, 4, 5}, {-70000, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        TCompWriter(b).WriteInteger(c.value);
        EXPECT_EQ(b.data()[0], c.tag);
        EXPECT_EQ(b.data().size(), c.size);
        b.seek(0);
        EXPECT_EQ(TCompReader(b).ReadInteger(), c.value);
    }
}

TEST_F(DefinitionStreamTest, AnImportDefinitionIsStoredByteForByteAsDocumented)
{
    TImportMgr mgr;
    TImportField* f = mgr.AddField();
    f->name = QStringLiteral("Nr");
    f->len = 6;
    // Passing the manager to the constructor is what attaches the pipeline; nothing else here adds
    // it, yet it appears in the stored bytes.
    auto* p = new TMkImport(&mgr);
    p->Name = QStringLiteral("Konto");
    p->allowedOps = ImportOp(ioInsert) | ImportOp(ioSkip);
    TImportAssignment* a = p->AddAssignment();
    a->left = QStringLiteral("Konto.Nr");
    a->right = QStringLiteral("Nr");
    // Signature, class name and component name come first, then property names with tagged values.
    // A zero byte ends a property list, a collection item, a collection, a set or a list of
    // children. The last three zeros therefore end the pipeline's properties, its children and the
    // manager's children. Properties left untouched, such as groupBy, are absent. The names are
    // part of the format, "seperator" included, so renaming one changes stored data. Literals
    // containing a zero byte need an explicit length, since QByteArray would otherwise stop at it.
    const QByteArray expected = QByteArray("TPF0") + Short("TImportMgr") + Short("")
        + Short("seperator") + "\x06\x01;" + Short("inQuotes") + "\x08" + Short("fixed") + "\x08"
        + Short("colNames") + "\x08" + Short("fields") + "\x0e\x01" + Short("name") + "\x06\x02Nr"
        + Short("len") + "\x02\x06" + QByteArray(2, '\0') + QByteArray(1, '\0')
        + Short("TMkImport") + Short("Konto") + Short("assignments") + "\x0e\x01" + Short("left")
        + "\x06\x08Konto.Nr" + Short("right") + "\x06\x02Nr" + QByteArray(2, '\0') + Short("indexNo")
        + QByteArray("\x02\x00", 2) + Short("segNo") + QByteArray("\x02\x00", 2) + Short("lookUpMode") + "\x07"
        + Short("lmEqual") + Short("allowedOps") + "\x0b" + Short("ioInsert") + Short("ioSkip")
        + QByteArray(1, '\0') + QByteArray(3, '\0');
    // Hex text makes a mismatch readable byte by byte in the failure message.
    EXPECT_EQ(Stored(mgr).toHex(' '), expected.toHex(' '));
}

TEST_F(DefinitionStreamTest, AnImportDefinitionReadsBackWithEveryProperty)
{
    TImportMgr mgr;
    mgr.seperator = u'\t';
    mgr.inQuotes = true;
    mgr.colNames = true;
    mgr.ignoreColCount = true;
    mgr.paramNames = QStringList{QStringLiteral("Jahr"), QStringLiteral("Größe")};
    // One value for two names: the lists are stored independently and need not have the same
    // length.
    mgr.paramValues = QStringList{QStringLiteral("2026")};
    mgr.SetEncoding(encUTF8_BOM);
    for (const char* name : {"Nr", "Name"}) {
        TImportField* f = mgr.AddField();
        f->name = QString::fromLatin1(name);
        // 300 does not fit in one byte, so the length passes through the two-byte integer form.
        f->len = 300;
        f->expr = QStringLiteral("=TextTrimmen(Importfeld)");
    }
    // One OEM field is enough to override the UTF-8 encoding set above, which is why encASCII is
    // expected after reading.
    mgr.fields[1]->OEM = true;
    auto* p = new TMkImport(&mgr);
    p->Name = p->instanceName = QStringLiteral("Konto");
    p->SetDictionary(dict);
    p->SetDataRecClass(TExpKonto::StaticClass());
    p->indexNo = 1;
    p->segNo = -1;
    p->lookUpMode = lmLessEqual;
    p->allowedOps = ImportOp(ioUpdate) | ImportOp(ioDeleteThis) | ImportOp(ioAbort);
    p->groupBy = QStringLiteral("Nr");
    p->deleteThis = QStringLiteral("Nr = 0");
    p->skip = QStringLiteral("Nr < 0");
    p->skipMessage = QStringLiteral("übersprungen");
    p->abort = QStringLiteral("Nr > 99");
    p->abortMessage = QStringLiteral("Abbruch");
    for (bool direct : {false, true}) {
        TImportAssignment* a = p->AddAssignment();
        a->direct = direct;
        a->left = direct ? QStringLiteral("Konto.NAME") : QStringLiteral("Konto.Nr");
        a->right = QStringLiteral("Nr");
    }
    new TMkImport(&mgr); // an unnamed pipeline without table

    const QByteArray bytes = Stored(mgr);
    TImportMgr read;
    // The bytes hold no pointers, so the dictionary and the record class must be found again while
    // loading. The checks below expect the very same objects.
    Load(read, bytes);
    EXPECT_EQ(read.seperator, QChar(u'\t'));
    EXPECT_TRUE(read.inQuotes && read.colNames && read.ignoreColCount && !read.fixed);
    EXPECT_EQ(read.paramNames, mgr.paramNames);
    EXPECT_EQ(read.paramValues, mgr.paramValues);
    // An OEM field makes the whole file OEM, stored encoding or not.
    EXPECT_EQ(read.GetEncoding(), encASCII);
    ASSERT_EQ(read.FieldCount(), 2);
    EXPECT_EQ(read.fields[1]->name, QStringLiteral("Name"));
    EXPECT_EQ(read.fields[1]->len, 300);
    EXPECT_TRUE(read.fields[1]->OEM);
    EXPECT_EQ(read.fields[0]->expr, mgr.fields[0]->expr);
    ASSERT_EQ(read.pipelineCount(), 2);
    auto* q = dynamic_cast<TMkImport*>(read.pipeline(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Name, QStringLiteral("Konto"));
    EXPECT_EQ(q->dictionary(), dict);
    EXPECT_EQ(q->instanceClass(), TExpKonto::StaticClass());
    EXPECT_EQ(q->indexNo, 1);
    EXPECT_EQ(q->segNo, -1);
    EXPECT_EQ(q->lookUpMode, lmLessEqual);
    EXPECT_EQ(q->allowedOps, p->allowedOps);
    EXPECT_EQ(q->skipMessage, QStringLiteral("übersprungen"));
    EXPECT_EQ(q->abort, p->abort);
    ASSERT_EQ(q->AssignmentCount(), 2);
    EXPECT_TRUE(q->Assignment(1)->direct);
    EXPECT_EQ(q->Assignment(1)->left, QStringLiteral("Konto.NAME"));
    EXPECT_EQ(read.pipeline(1)->instanceClass(), nullptr);
    // Stored again, the definition gives the same bytes.
    EXPECT_EQ(Stored(read), bytes);
}

TEST_F(DefinitionStreamTest, AnExportDefinitionReadsBackAndExportsTheSame)
{
    // Both accounts get one posting each, so the exports compared at the end have master and
    // detail rows to write.
    InsertKonto(1, QStringLiteral("A"), 0);
    InsertKonto(2, QStringLiteral("B"), 0);
    InsertPosten(10, 1, QStringLiteral("a1"), 5);
    InsertPosten(11, 2, QStringLiteral("b1"), 6);
    TExportMgr mgr;
    mgr.inQuotes = true;
    mgr.paramNames = QStringList{QStringLiteral("Titel")};
    mgr.paramValues = QStringList{QStringLiteral("Konten")};
    mgr.SetEncoding(encUTF16_LE_BOM);
    auto* konto = new TMkExport(&mgr);
    konto->Name = konto->instanceName = QStringLiteral("Konto");
    konto->SetDictionary(dict);
    konto->SetDataRecClass(TExpKonto::StaticClass());
    auto* posten = new TMkRelExport(&mgr);
    posten->Name = posten->instanceName = QStringLiteral("Posten");
    // The detail pipeline refers to another pipeline of the same manager, a link that reading has
    // to rebuild.
    posten->SetMasterPipeline(konto);
    posten->SetPropName(QStringLiteral("Posten"));
    posten->SetSkipWhenNoRecords(true);
    struct Col {
        const char* name;
        const char* expr;
        const char* format;
        int16_t len;
    } cols[] = {{"K", "Konto.Name", "", 5}, {"P", "Posten.Text", "", 0}, {"B", "Posten.Betrag", "0.00", 0},
                {"T", "=Exportparameter(1)", "", 0}};
    for (const Col& c : cols) {
        TExportField* f = mgr.fields.Add();
        f->name = QString::fromLatin1(c.name);
        f->expr = QString::fromLatin1(c.expr);
        f->format = QString::fromLatin1(c.format);
        f->len = c.len;
    }
    const QByteArray bytes = Stored(mgr);

    TExportMgr read;
    Load(read, bytes);
    // Three pipelines although only two were created above: index 0 is the manager's own, and
    // loading must not add it a second time.
    ASSERT_EQ(read.GetPipelineCount(), 3);
    auto* k = dynamic_cast<TMkExport*>(read.GetPipeline(1));
    auto* r = dynamic_cast<TMkRelExport*>(read.GetPipeline(2));
    ASSERT_TRUE(k && r);
    // The link must lead to the pipeline in the new manager, not to the one in the manager that
    // was stored.
    EXPECT_EQ(r->masterPipeline(), k);
    EXPECT_EQ(r->propName(), QStringLiteral("Posten"));
    EXPECT_TRUE(r->GetSkipWhenNoRecords());
    EXPECT_EQ(k->dictionary(), dict);
    EXPECT_EQ(read.GetEncoding(), encUTF16_LE_BOM);
    ASSERT_EQ(read.fields.Count(), 4);
    EXPECT_EQ(read.fields.Items(2)->format, QStringLiteral("0.00"));
    EXPECT_EQ(Stored(read), bytes);
    auto run = [](TExportMgr& m) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        m.ExportTo(b, 0);
        return b.data();
    };
    const QByteArray original = run(mgr);
    // Without this check, two empty exports would also pass as equal.
    EXPECT_FALSE(original.isEmpty());
    EXPECT_EQ(run(read), original);
}

TEST_F(DefinitionStreamTest, DamagedOrUnknownStreamsAreRefused)
{
    TImportMgr mgr;
    mgr.AddField()->name = QStringLiteral("Nr");
    auto* p = new TMkImport(&mgr);
    p->Name = QStringLiteral("Konto");
    const QByteArray good = Stored(mgr);
    // Cut anywhere: a read error, never a partial success.
    for (qsizetype n = 0; n < good.size(); ++n) {
        TImportMgr read;
        EXPECT_THROW(Load(read, good.left(n)), EReadError) << n;
    }
    QByteArray unknownProp = good;
    // The replacements have the same length as the originals, 8, 9 and 7 characters, so the length
    // bytes and the rest of the layout stay valid and only the name is unknown.
    unknownProp.replace(Short("inQuotes"), Short("inQuoted"));
    QByteArray unknownClass = good;
    unknownClass.replace(Short("TMkImport"), Short("TMkImpor2"));
    QByteArray badIdent = good;
    badIdent.replace(Short("lmEqual"), Short("lmEqua2"));
    TImportMgr a, b, c;
    EXPECT_THROW(Load(a, unknownProp), EReadError);
    EXPECT_THROW(Load(b, unknownClass), EClassNotFound);
    EXPECT_THROW(Load(c, badIdent), EReadError);
    TExportMgr e;
    // The stream is intact but names TImportMgr as its root class, so an export manager must
    // refuse it.
    EXPECT_THROW(Load(e, good), EReadError);
}
