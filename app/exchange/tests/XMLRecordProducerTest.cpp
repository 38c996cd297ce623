// Records as an XML document: two nations of one language, the language written in full at its
// first occurrence and by its number afterwards; the document checked by libxml2's xmllint and
// every number-only reference followed back to an earlier element with that number.

#include "app/exchange/config/XMLRecordProducer.h"

#include "datamodel/records/DMandantKlGeo.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
// A language and nations of it, inserted as rows of the client.
int32_t SpracheMitNationen(const QString& sprache, const QString& name, std::initializer_list<const char*> codes)
{
    const auto s = qktest::MandantTestDb::Insert<TBaseSprache>([&](TBaseSprache& x) {
        x.SSprache(sprache);
        x.SBezeichnung(name);
    });
    for (const char* code : codes)
        qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(code));
            n.SBezeichnung(QStringLiteral("Land ") + QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(code));
            n.fSprache_ID = s->fID;
        });
    return s->fID;
}
} // namespace

TEST(XMLRecordProducer, ARelatedRecordIsWrittenOnceAndThenReferredToByItsNumber)
{
    qktest::MandantTestDb db;
    SpracheMitNationen(QStringLiteral("XQ"), QStringLiteral("Deutsch & <mehr>"), {"XA", "XB"});

    TXMLDokumentProducer doc;
    ImpExporterConfMKEnum::XMLBeschreibungNation(doc);
    ImpExporterConfMKEnum::XMLBeschreibungSprache(doc);
    TNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    int nationen = 0;
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (n.LCode().trimmed() == QLatin1String("XA") || n.LCode().trimmed() == QLatin1String("XB")) {
            doc.Add(&n);
            ++nationen;
        }
    ASSERT_EQ(nationen, 2);
    const QByteArray xml = doc.AsXml();

    // Well formed as libxml2 reads it.
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("nationen.xml"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is needed";
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), datei});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    // Read apart from the producer: the records with their numbers, and the references.
    QXmlStreamReader r(xml);
    QSet<QString> gesehen;
    int volle = 0, verweise = 0, sprachen = 0;
    QStringList tabellen;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("record"))
            continue;
        const QString luid = r.attributes().value(QLatin1String("LUID")).toString();
        ASSERT_FALSE(luid.isEmpty());
        if (r.attributes().hasAttribute(QLatin1String("table"))) {
            EXPECT_FALSE(gesehen.contains(luid)) << "each number once";
            gesehen.insert(luid);
            ++volle;
            const QString t = r.attributes().value(QLatin1String("table")).toString();
            tabellen << t;
            if (t.compare(QLatin1String("Sprache"), Qt::CaseInsensitive) == 0)
                ++sprachen;
            else
                EXPECT_EQ(r.attributes().value(QLatin1String("op")).toString(), QStringLiteral("insert, update"));
        } else {
            ++verweise;
            EXPECT_TRUE(gesehen.contains(luid)) << "reference " << luid.toStdString() << " before its record";
            EXPECT_EQ(r.attributes().size(), 1) << "a reference carries only its number";
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(volle, 3) << tabellen.join(u',').toStdString();
    EXPECT_EQ(sprachen, 1);
    EXPECT_EQ(verweise, 1);
    EXPECT_TRUE(xml.contains("Deutsch &amp; &lt;mehr&gt;")) << xml.left(800).toStdString();
    EXPECT_TRUE(xml.contains("<Code>XA</Code>")) << xml.left(800).toStdString();
}

TEST(XMLRecordProducer, NumbersAndTableLists)
{
    TXMLDokumentProducer doc;
    EXPECT_EQ(doc.FindLUID(QStringLiteral("Nation"), QStringLiteral("01")), 0);
    const int32_t a = doc.NewTableLUID(QStringLiteral("Nation"));
    const int32_t b = doc.NewTableLUID(QStringLiteral("Sprache"));
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    doc.RegisterLUID(QStringLiteral("Nation"), QStringLiteral("01"), a);
    EXPECT_EQ(doc.FindLUID(QStringLiteral("Nation"), QStringLiteral("01")), a);
    EXPECT_EQ(doc.FindLUID(QStringLiteral("Sprache"), QStringLiteral("01")), 0);
    EXPECT_TRUE(doc.GetTableList(QStringLiteral("Nation"), QStringLiteral("Properties")).isEmpty());
}

TEST(XMLRecordProducer, ATableWithoutDeclaredListsGivesItsNumberAndAnEmptyPropertiesElement)
{
    qktest::MandantTestDb db;
    const auto sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) {
        s.SSprache(QStringLiteral("XR"));
        s.SBezeichnung(QStringLiteral("Leer"));
    });
    TXMLDokumentProducer doc;
    TSprache s;
    s.SetKeyID(sprache->fID);
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0);
    doc.Add(&s);
    doc.Add(&s);
    QXmlStreamReader r(doc.AsXml());
    QStringList elemente;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement) {
            QString e = r.name().toString();
            for (const auto& a : r.attributes())
                e += u' ' + a.name().toString() + u'=' + a.value().toString();
            elemente << e;
        }
    EXPECT_FALSE(r.hasError());
    // The same record twice in one document: each time its own element and number.
    EXPECT_EQ(elemente, (QStringList {QStringLiteral("records"), QStringLiteral("record table=Sprache LUID=1"), QStringLiteral("properties"),
                                      QStringLiteral("record table=Sprache LUID=2"), QStringLiteral("properties")}));
    EXPECT_EQ(doc.FindLUID(QStringLiteral("Sprache"), XMLSchluesselText(&s)), 2) << "the last number given to the record";
}

// A language declared with the nations that refer to it: they follow as nested "record" elements
// directly below the language's element, after its "properties". The nations come as records of
// the table's base class, which has no language property: the declared "Sprache" is passed over.
TEST(XMLRecordProducer, TheRecordsThatReferToARecordAreNestedBelowIt)
{
    qktest::MandantTestDb db;
    const int32_t sprache = SpracheMitNationen(QStringLiteral("XS"), QStringLiteral("Mit Nationen"), {"YA", "YB"});
    TXMLDokumentProducer doc;
    TSprache s;
    doc.SetTableList(s.GetTableName(), QStringLiteral("Properties"), {QStringLiteral("Sprache"), QStringLiteral("Nationen")});
    TNation n0;
    doc.SetTableList(n0.GetTableName(), QStringLiteral("Properties"), {QStringLiteral("Code"), QStringLiteral("Sprache")});
    s.SetKeyID(sprache);
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0);
    doc.Add(&s);
    QXmlStreamReader r(doc.AsXml());
    QStringList elemente;
    int tiefe = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            QString e = QString(tiefe, u' ') + r.name().toString();
            for (const auto& a : r.attributes())
                e += u' ' + a.name().toString() + u'=' + a.value().toString();
            elemente << e;
            ++tiefe;
        } else if (t == QXmlStreamReader::EndElement)
            --tiefe;
        else if (t == QXmlStreamReader::Characters && !r.isWhitespace())
            elemente.back() += u'=' + r.text().toString();
    }
    EXPECT_FALSE(r.hasError());
    EXPECT_EQ(elemente, (QStringList {QStringLiteral("records"), QStringLiteral(" record table=Sprache LUID=1"), QStringLiteral("  properties"),
                                      QStringLiteral("   Sprache=XS"), QStringLiteral("  record table=Nation LUID=2"), QStringLiteral("   properties"),
                                      QStringLiteral("    Code=YA"), QStringLiteral("  record table=Nation LUID=3"), QStringLiteral("   properties"),
                                      QStringLiteral("    Code=YB")}))
        << elemente.join(u'\n').toStdString();
}

// A value of the list "Properties_BIN" is written as the text the program shows; one of
// "Properties" in its XML form, the same under every locale.
TEST(XMLRecordProducer, ABinaryPropertyIsWrittenAsTextAndAPlainOneInItsXmlForm)
{
    qktest::MandantTestDb db;
    const auto w = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& x) {
        x.SBezeichnung(QStringLiteral("QXW"));
        x.fAnkaufskurs = 1234.5;
        x.fVerkaufskurs = 0.000125;
    });
    TXMLDokumentProducer doc;
    TWaehrung r;
    doc.SetTableList(r.GetTableName(), QStringLiteral("Properties"), {QStringLiteral("Bezeichnung"), QStringLiteral("Verkaufskurs")});
    doc.SetTableList(r.GetTableName(), QStringLiteral("Properties_BIN"), {QStringLiteral("Ankaufskurs")});
    r.SetKeyID(w->fID);
    r.GetPB()->Curr();
    ASSERT_EQ(r.GetPB()->status(), 0);
    doc.Add(&r);
    QXmlStreamReader x(doc.AsXml());
    QStringList werte;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() != QLatin1String("records") && x.name() != QLatin1String("record")
            && x.name() != QLatin1String("properties"))
            werte << x.name().toString() + u'=' + x.readElementText();
    EXPECT_FALSE(x.hasError());
    // The shown text of 1234.5: two decimals with the program's separators of the locale.
    const TFormatSettings& f = FormatSettings();
    const QString gezeigt = QStringLiteral("1") + f.ThousandSeparator + QStringLiteral("234") + f.DecimalSeparator + QStringLiteral("50");
    EXPECT_EQ(werte, (QStringList {QStringLiteral("Bezeichnung=QXW"), QStringLiteral("Verkaufskurs=0.000125"), QStringLiteral("Ankaufskurs=") + gezeigt}));
}
