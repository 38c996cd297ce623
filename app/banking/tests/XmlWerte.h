#pragma once
// What the tests read back from a written bank file: the texts an XPath names, and the file
// checked against a public schema by libxml2 itself, apart from the program's own check.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace banktest {

// The texts of the elements an XPath names in a written file; the file's default namespace is
// the prefix "s".
inline QStringList Werte(const QString& datei, const QString& xpath)
{
    QStringList r;
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(datei).constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return r;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root && root->ns)
        xmlXPathRegisterNs(ctx, reinterpret_cast<const xmlChar*>("s"), root->ns->href);
    xmlXPathObjectPtr o = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.toUtf8().constData()), ctx);
    if (o && o->nodesetval)
        for (int i = 0; i < o->nodesetval->nodeNr; ++i) {
            xmlChar* t = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
            r << QString::fromUtf8(reinterpret_cast<const char*>(t));
            xmlFree(t);
        }
    xmlXPathFreeObject(o);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return r;
}

// Whether the file is valid against the schema; a file in a national namespace that restricts
// the schema's (the Austrian ones) is read in the schema's namespace. fehler takes libxml2's
// first complaint.
inline bool GegenXsdGueltig(const QString& datei, const QString& xsd, QString& fehler)
{
    QFile f(datei), s(xsd);
    if (!f.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("nicht lesbar");
        return false;
    }
    QByteArray inhalt = f.readAll();
    const QByteArray schema = s.readAll();
    const qsizetype a = schema.indexOf("targetNamespace=\""), e = a < 0 ? -1 : schema.indexOf('"', a + 17);
    const QByteArray ziel = a < 0 ? QByteArray() : schema.mid(a + 17, e - a - 17);
    const qsizetype da = inhalt.indexOf("xmlns=\""), de = da < 0 ? -1 : inhalt.indexOf('"', da + 7);
    if (da >= 0 && !ziel.isEmpty())
        inhalt = inhalt.left(da + 7) + ziel + inhalt.mid(de);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(schema.constData(), int(schema.size()));
    xmlSchemaPtr sch = pctx ? xmlSchemaParse(pctx) : nullptr;
    xmlDocPtr doc = xmlReadMemory(inhalt.constData(), int(inhalt.size()), "datei.xml", nullptr, XML_PARSE_NONET);
    bool ok = false;
    if (sch && doc) {
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(sch);
        ok = xmlSchemaValidateDoc(v, doc) == 0;
        if (!ok)
            if (const xmlError* err = xmlGetLastError())
                fehler = QString::fromUtf8(err->message).trimmed();
        xmlSchemaFreeValidCtxt(v);
    } else {
        fehler = QStringLiteral("Schema oder Datei nicht lesbar");
    }
    if (doc)
        xmlFreeDoc(doc);
    if (sch)
        xmlSchemaFree(sch);
    if (pctx)
        xmlSchemaFreeParserCtxt(pctx);
    return ok;
}

} // namespace banktest
