// The client-free parts of the HoGast XML import: its amounts and dates as the export writes
// them, and the text handed to the XML parser, which must keep the file's own encoding and
// never read what stands before the root element.

#include "app/converters/HogastKonverter.h"

#include <QtCore/QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace hogasttest {

TEST(HogastTexte, AmountsReadWithCommasAsGroupSeparatorsAndRefuseWhatIsNoNumber)
{
    struct Fall {
        const char* text;
        const char* wert;
        bool ok;
    };
    const Fall faelle[] = {
        {"1,234.56", "1234.56", true}, {"-0.005", "-0.005", true}, {"  12 ", "12", true},  {"", "0", true},
        {"0.0001", "0.0001", true},    {"12,5O", "0", false},      {"1.2.3", "0", false}, {"abc", "0", false},
    };
    for (const Fall& f : faelle) {
        bool ok = !f.ok;
        EXPECT_EQ(hogast::HogastBetrag(QString::fromLatin1(f.text), &ok), Currency::FromString(QString::fromLatin1(f.wert))) << f.text;
        EXPECT_EQ(ok, f.ok) << f.text;
    }
}

TEST(HogastTexte, DatesAreYearMonthDayAndTwoDigitYearsAreThisCentury)
{
    EXPECT_EQ(hogast::HogastDatum(QStringLiteral("2026-03-01")), QDate(2026, 3, 1));
    EXPECT_EQ(hogast::HogastDatum(QStringLiteral("26-3-1")), QDate(2026, 3, 1));
    EXPECT_EQ(hogast::HogastDatum(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    for (const char* t : {"2026-02-30", "01.03.2026", "2026-03", "", "x-1-1"})
        EXPECT_FALSE(hogast::HogastDatum(QString::fromLatin1(t)).isValid()) << t;
}

// The value of the first element's Kurzbez as libxml2 reads the prepared text; empty when the
// text does not parse.
QString kurzbez(const QByteArray& datei, int* versatz = nullptr, int* zeile = nullptr)
{
    const QByteArray xml = hogast::XmlVorbereiten(datei, versatz);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return {};
    QString r;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    for (xmlNodePtr c = root ? root->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) {
            xmlChar* v = xmlGetProp(c, BAD_CAST "Kurzbez");
            r = QString::fromUtf8(reinterpret_cast<const char*>(v));
            xmlFree(v);
            if (zeile)
                *zeile = int(xmlGetLineNo(c));
            break;
        }
    EXPECT_EQ(doc->intSubset, nullptr) << "no document type is ever read";
    xmlFreeDoc(doc);
    return r;
}

TEST(HogastTexte, TheExportIsReadInItsOwnEncodingAndWhatStandsBeforeTheRootIsDropped)
{
    const QString name = QStringLiteral("Gemüse Öhler & Söhne");
    const QByteArray koerper = "<Transaction>\r\n<Adresse Kurzbez=\"Gem\xFCse \xD6hler &amp; S\xF6hne\"/></Transaction>";
    // Without BOM or declaration the export is ISO-8859-1.
    EXPECT_EQ(kurzbez(koerper), name);
    const QByteArray utf8 = QString::fromLatin1(koerper).toUtf8();
    EXPECT_EQ(kurzbez("\xEF\xBB\xBF" + utf8), name) << "a UTF-8 byte-order mark";
    EXPECT_EQ(kurzbez("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + utf8), name) << "a declared UTF-8 export keeps its umlauts";
    EXPECT_EQ(kurzbez("<?xml version='1.0' encoding='windows-1252'?>\n<!-- Export -->\n" + koerper), name);
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : QString::fromLatin1(koerper)) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    EXPECT_EQ(kurzbez(utf16), name) << "UTF-16 with its byte-order mark";
    // A document type with an external entity before the root is never read.
    int versatz = 0, zeile = 0;
    const QByteArray mitDtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE Transaction [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                              "<Transaction>\n<Adresse Kurzbez=\"&amp;x;\"/></Transaction>";
    EXPECT_EQ(kurzbez(mitDtd, &versatz, &zeile), QStringLiteral("&x;"));
    EXPECT_EQ(zeile + versatz, 4) << "line numbers name the file's own lines";
    EXPECT_TRUE(kurzbez("<Transaction><Adresse Kurzbez=\"&x;\"/></Transaction>").isEmpty()) << "an undeclared entity is an error";
}

} // namespace hogasttest
