/*
 * Loads an XML file through libxml2 and offers small helpers for walking its tree. Lesen returns
 * the owning document, Wurzel gives the entry node, and the other functions work from there. Nodes
 * are plain pointers into that document, so it must outlive them. The helpers accept a null node,
 * so lookups can be chained without checks in between.
 */
#include "app/converters/XmlEingabe.h"

#include "base/utils/Rtl.h"

#include <QtCore/QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace xmleingabe {

TXmlDok Lesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden: %2").arg(datei, f.errorString()));
    const QByteArray roh = f.readAll();
    // XML_PARSE_NONET blocks network access. The parser's own output is silenced, and the error is
    // fetched with xmlGetLastError instead.
    TXmlDok doc(xmlReadMemory(roh.constData(), int(roh.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING), xmlFreeDoc);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        throw EConvertError(QStringLiteral("Zeile %1: kein gültiges XML (%2)").arg(e ? e->line : 0).arg(e && e->message ? QString::fromUtf8(e->message).trimmed() : QString()));
    }
    if (doc->intSubset || doc->extSubset)
        throw EConvertError(QStringLiteral("Eine Dokumenttyp-Deklaration (DOCTYPE) wird nicht gelesen"));
    if (!xmlDocGetRootElement(doc.get()))
        throw EConvertError(QStringLiteral("Die Datei hat kein Wurzelelement"));
    return doc;
}

xmlNodePtr Wurzel(const TXmlDok& d) { return xmlDocGetRootElement(d.get()); }

// Joins the text of all descendants; libxml2 allocates the result, so it must be freed here.
QString Text(xmlNodePtr n)
{
    xmlChar* v = n ? xmlNodeGetContent(n) : nullptr;
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// A missing attribute gives a null string, an empty one an empty but non-null string.
QString Attribut(xmlNodePtr n, const char* name)
{
    xmlChar* v = n ? xmlGetProp(n, BAD_CAST name) : nullptr;
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// Finds the first match among direct children, comparing the name without a namespace prefix.
xmlNodePtr Kind(xmlNodePtr n, const char* name)
{
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
            return c;
    return nullptr;
}

std::vector<xmlNodePtr> Elemente(xmlNodePtr n)
{
    std::vector<xmlNodePtr> r;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            r.push_back(c);
    return r;
}

QString Name(xmlNodePtr n) { return n ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString(); }

} // namespace xmleingabe
