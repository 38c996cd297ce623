#pragma once
// Reading back the XML files the program writes (bank and tax files): the texts an XPath names,
// and the verdict of a public schema on the file, as an outside reader sees them (libxml2).

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <libxml/parser.h>
#include <libxml/schemasInternals.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace qktest {

// The texts of the elements an XPath names in a file; the file's default namespace is the
// prefix "s".
inline QStringList XmlWerte(const QString& datei, const QString& xpath)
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

// Empty when the file is valid against the schema, else the validator's messages. With
// imNamensraumDesSchemas a file in a national namespace that restricts the schema's (the Austrian
// bank files) is read in the schema's target namespace.
inline QString SchemaFehler(const QString& datei, const QString& xsd, bool imNamensraumDesSchemas = false)
{
    QString fehler;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(QFile::encodeName(xsd).constData());
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    if (!schema) {
        if (pctx)
            xmlSchemaFreeParserCtxt(pctx);
        return QStringLiteral("the schema does not load: ") + xsd;
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(
        vctx,
        [](void* f, xmlError* e) {
            if (e && e->message)
                *static_cast<QString*>(f) += QStringLiteral("line %1: %2\n").arg(e->line).arg(QString::fromUtf8(e->message).trimmed());
        },
        &fehler);
    QByteArray inhalt;
    {
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            inhalt = f.readAll();
    }
    if (imNamensraumDesSchemas && schema->targetNamespace) {
        const qsizetype a = inhalt.indexOf("xmlns=\""), e = a < 0 ? -1 : inhalt.indexOf('"', a + 7);
        if (a >= 0 && e > a)
            inhalt = inhalt.left(a + 7) + reinterpret_cast<const char*>(schema->targetNamespace) + inhalt.mid(e);
    }
    xmlDocPtr doc = inhalt.isEmpty() ? nullptr
                                     : xmlReadMemory(inhalt.constData(), int(inhalt.size()), QFile::encodeName(datei).constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        fehler = QStringLiteral("not readable as XML: ") + datei;
    else if (xmlSchemaValidateDoc(vctx, doc) != 0 && fehler.isEmpty())
        fehler = QStringLiteral("invalid");
    if (doc)
        xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(pctx);
    return fehler;
}

} // namespace qktest
