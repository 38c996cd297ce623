// The XSLT routine of the program's stylesheets: a transformation with the internal-administrator
// parameter and XPath numbers with a point under every regional setting, and everything an outside document or stylesheet could make it reach refused: an
// entity naming a local file stays unexpanded, document() of a file or of the network gives
// nothing, an output document is not written, and a document that does not load is named with
// line, column and text.

#include "app/converters/framework/XmlTransformieren.h"

#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace {

QString stylesheet(const QString& rumpf)
{
    return QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                          "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                          "<xsl:output method=\"text\"/><xsl:param name=\"VeltaraIntern\"/>%1</xsl:stylesheet>")
        .arg(rumpf);
}

TEST(XmlTransformieren, TheStylesheetGetsTheDocumentAndTheInternalAdministratorSwitch)
{
    const bool vorher = InternerAdmin;
    const auto zurueck = qScopeGuard([vorher] { InternerAdmin = vorher; });
    const QString xsl = stylesheet(QStringLiteral("<xsl:template match=\"/\">[<xsl:value-of select=\"/n/@a\"/>|<xsl:value-of select=\"$VeltaraIntern\"/>|"
                                                  "<xsl:value-of select=\"sum(/n/b)\"/>]</xsl:template>"));
    const QString xml = QStringLiteral("<n a=\"Überweisung\"><b>1.5</b><b>2</b></n>");
    InternerAdmin = false;
    EXPECT_EQ(XmlTransformieren::XmlTransformieren(xml, xsl), QStringLiteral("[Überweisung|0|3.5]"));
    InternerAdmin = true;
    EXPECT_EQ(XmlTransformieren::XmlTransformieren(xml, xsl), QStringLiteral("[Überweisung|1|3.5]"));
}

TEST(XmlTransformieren, NothingOutsideTheTwoTextsIsReadOrWritten)
{
    qktest::TempFolder tmp;
    const QString geheim = tmp.file(QStringLiteral("geheim.txt"));
    qktest::writeAll(geheim, QByteArrayLiteral("GEHEIM"));
    const QString url = QUrl::fromLocalFile(geheim).toString();
    const QString wert = stylesheet(QStringLiteral("<xsl:template match=\"/\">[<xsl:value-of select=\"/n\"/>]</xsl:template>"));
    // An external entity of the document: left as it stands, never replaced by the file.
    const QString mitEntity = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE n [<!ENTITY x SYSTEM \"%1\">]><n>&x;</n>").arg(url);
    QString ergebnis;
    try {
        ergebnis = XmlTransformieren::XmlTransformieren(mitEntity, wert);
    } catch (const EConvertError&) {
        ergebnis.clear();
    }
    EXPECT_FALSE(ergebnis.contains(QStringLiteral("GEHEIM"))) << ergebnis.toStdString();

    // document() of a local file and of a server: refused, the server never asked.
    qktest::LoopbackHttpServer server([](const qktest::HttpRequest&) {
        qktest::HttpReply r;
        r.body = QByteArrayLiteral("<g>GEHEIM</g>");
        return r;
    });
    const QString http = server.address() + QStringLiteral("/x.xml");
    for (const QString& quelle : {url, http}) {
        SCOPED_TRACE(quelle.toStdString());
        const QString lesen = stylesheet(QStringLiteral("<xsl:template match=\"/\">[<xsl:value-of select=\"document('%1')\"/>]</xsl:template>").arg(quelle));
        try {
            ergebnis = XmlTransformieren::XmlTransformieren(QStringLiteral("<n/>"), lesen);
        } catch (const EConvertError&) {
            ergebnis.clear();
        }
        EXPECT_FALSE(ergebnis.contains(QStringLiteral("GEHEIM")));
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // An output document: the transformation is stopped and no file appears.
    const QString ziel = tmp.file(QStringLiteral("geschrieben.txt"));
    const QString schreiben = stylesheet(QStringLiteral("<xsl:template match=\"/\"><exsl:document href=\"%1\" method=\"text\">x</exsl:document></xsl:template>")
                                             .arg(QUrl::fromLocalFile(ziel).toString()));
    EXPECT_THROW(XmlTransformieren::XmlTransformieren(QStringLiteral("<n/>"), schreiben), EConvertError);
    EXPECT_FALSE(QFileInfo::exists(ziel));
}

TEST(XmlTransformieren, ADocumentThatDoesNotLoadIsNamedWithLineColumnAndText)
{
    const QString xsl = stylesheet(QStringLiteral("<xsl:template match=\"/\">x</xsl:template>"));
    try {
        XmlTransformieren::XmlTransformieren(QStringLiteral("<n>\n<a>offen\n</n>"), xsl);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("XML-Dokument: Fehler "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("(Zeile 3, Spalte"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("</n>"))) << e.Message().toStdString();
    }
    EXPECT_THROW(XmlTransformieren::XmlTransformieren(QStringLiteral("<n/>"), QStringLiteral("<kein stylesheet")), EConvertError);
    qktest::TempFolder tmp;
    EXPECT_THROW(XmlTransformieren::DateiLesen(tmp.file(QStringLiteral("fehlt.xsl"))), EInOutError);
    qktest::writeAll(tmp.file(QStringLiteral("da.xsl")), QByteArrayLiteral("\xc3\xa4"));
    EXPECT_EQ(XmlTransformieren::DateiLesen(tmp.file(QStringLiteral("da.xsl"))), QStringLiteral("ä"));
}

} // namespace
