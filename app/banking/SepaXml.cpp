/*
 * Builds a SEPA document as a libxml2 tree, writes it to disk and checks a written file against an
 * XSD. The TSepaXml constructor sets up the root and the message node; elements are hung below
 * them, and the order of the calls becomes the order in the output. SepaXsdPruefen does not use
 * that object but reads the file back, so it tests what reached the disk. A callback collects the
 * schema error that goes into the message.
 */
#include "app/banking/SepaXml.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// The pointer taken from the result lives only to the end of the full expression, which suffices
// because libxml2 copies the string within the call.
QByteArray U(const QString& s) { return s.toUtf8(); }

} // namespace

TSepaXml::TSepaXml(const QString& ns, const char* nachricht)
{
    fDoc = xmlNewDoc(X("1.0"));
    fRoot = xmlNewNode(nullptr, X("Document"));
    fNs = xmlNewNs(fRoot, reinterpret_cast<const xmlChar*>(U(ns).constData()), nullptr);
    xmlSetNs(fRoot, fNs);
    // From here the document owns the root and what hangs below it, so the destructor frees the
    // document alone.
    xmlDocSetRootElement(fDoc, fRoot);
    fNachricht = xmlNewChild(fRoot, fNs, X(nachricht), nullptr);
}

TSepaXml::~TSepaXml() { xmlFreeDoc(fDoc); }

xmlNodePtr TSepaXml::Neu(xmlNodePtr parent, const char* name, const QString& text)
{
    xmlNodePtr n = xmlNewChild(parent, fNs, X(name), nullptr);
    // A null text leaves the element bare, ready for children; NeuWennWert is the way to leave out
    // an element whose text is blank.
    if (!text.isNull())
        Setze(n, text);
    return n;
}

xmlNodePtr TSepaXml::NeuWennWert(xmlNodePtr parent, const char* name, const QString& text)
{
    return text.trimmed().isEmpty() ? nullptr : Neu(parent, name, text);
}

xmlNodePtr TSepaXml::Pfad(xmlNodePtr parent, const char* pfad)
{
    xmlNodePtr n = parent;
    for (const QString& teil : QString::fromLatin1(pfad).split(u'/')) {
        const QByteArray name = teil.toLatin1();
        xmlNodePtr kind = nullptr;
        // The first child of that name is reused: "A/B" and then "A/C" give one A holding B and C.
        // A repeated sibling therefore needs Neu.
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, X(name.constData()))) {
                kind = c;
                break;
            }
        n = kind ? kind : xmlNewChild(n, fNs, X(name.constData()), nullptr);
    }
    return n;
}

void TSepaXml::Setze(xmlNodePtr node, const QString& text)
{
    // The text is escaped by libxml2 itself.
    xmlNodeSetContent(node, nullptr);
    // xmlNodeSetContent would interpret entity references, so it just clears the node;
    // xmlNodeAddContent takes raw text such as "A & B".
    xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(U(text).constData()));
}

void TSepaXml::Attribut(xmlNodePtr node, const char* name, const QString& wert)
{
    xmlSetProp(node, X(name), reinterpret_cast<const xmlChar*>(U(wert).constData()));
}

void TSepaXml::SchemaInstanz(const QString& schemaLocation)
{
    xmlNsPtr xsi = xmlSearchNs(fDoc, fRoot, X("xsi"));
    if (!xsi)
        xsi = xmlNewNs(fRoot, X("http://www.w3.org/2001/XMLSchema-instance"), X("xsi"));
    if (!schemaLocation.isEmpty())
        xmlSetNsProp(fRoot, xsi, X("schemaLocation"), reinterpret_cast<const xmlChar*>(U(schemaLocation).constData()));
}

bool TSepaXml::Speichern(const QString& datei, QString& fehler)
{
    const QByteArray name = QFile::encodeName(datei);
    if (xmlSaveFormatFileEnc(name.constData(), fDoc, "UTF-8", 1) < 0) {
        fehler = QStringLiteral("Die Datei kann nicht geschrieben werden.");
        return false;
    }
    return true;
}

namespace {

struct TErster {
    bool gesetzt = false;
    int code = 0;
    int zeile = 0;
    int spalte = 0;
    QString text;
};

void merkeFehler(void* ctx, const xmlError* e)
{
    auto* f = static_cast<TErster*>(ctx);
    // The first error wins, as later ones often follow from it.
    if (f->gesetzt || !e)
        return;
    f->gesetzt = true;
    f->code = e->code;
    f->zeile = e->line;
    f->spalte = e->int2;
    f->text = QString::fromUtf8(e->message ? e->message : "").trimmed();
}

void merkeFehlerAlt(void* ctx, xmlErrorPtr e) { merkeFehler(ctx, e); }

QString nsDerDatei(xmlDocPtr d)
{
    xmlNodePtr r = xmlDocGetRootElement(d);
    return r && r->ns && r->ns->href ? QString::fromUtf8(reinterpret_cast<const char*>(r->ns->href)) : QString();
}

} // namespace

bool SepaXsdPruefen(const QString& datei, const QString& xsd, QString& fehler)
{
    QFile f(xsd);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die Schema-Datei ") + xsd + QStringLiteral(" kann nicht gelesen werden.");
        return false;
    }
    QByteArray schema = f.readAll();
    TErster erster;
    const QByteArray dateiName = QFile::encodeName(datei);
    xmlDocPtr doc = xmlReadFile(dateiName.constData(), nullptr, XML_PARSE_NONET);
    if (!doc) {
        fehler = QStringLiteral("Die Datei ist kein gültiges XML.");
        return false;
    }
    const QString ns = nsDerDatei(doc);
    const QByteArray xsdName = QFile::encodeName(xsd);
    // The schema's path serves as base URL, which lets relative includes be found beside it.
    xmlDocPtr sdoc = xmlReadMemory(schema.constData(), int(schema.size()), xsdName.constData(), nullptr, XML_PARSE_NONET);
    // The schema's target namespace (and every reference to it) takes the file's namespace.
    if (sdoc && !ns.isEmpty()) {
        xmlChar* tns = xmlGetProp(xmlDocGetRootElement(sdoc), reinterpret_cast<const xmlChar*>("targetNamespace"));
        const QByteArray alt = tns ? QByteArray(reinterpret_cast<const char*>(tns)) : QByteArray();
        xmlFree(tns);
        if (!alt.isEmpty() && alt != ns.toUtf8()) {
            // The quotes limit the replacement to whole values, so a longer URI that starts with
            // the old one stays. The tree was built from the old bytes, hence the second parse.
            schema.replace("\"" + alt + "\"", "\"" + ns.toUtf8() + "\"");
            xmlFreeDoc(sdoc);
            sdoc = xmlReadMemory(schema.constData(), int(schema.size()), xsdName.constData(), nullptr, XML_PARSE_NONET);
        }
    }
    bool ok = false;
    if (sdoc) {
        // sdoc stays the property of this function and is freed below, after the schema built from
        // it.
        xmlSchemaParserCtxtPtr pctx = xmlSchemaNewDocParserCtxt(sdoc);
        xmlSchemaPtr s = pctx ? xmlSchemaParse(pctx) : nullptr;
        if (s) {
            xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s);
            xmlSchemaSetValidStructuredErrors(v, merkeFehlerAlt, &erster);
            ok = xmlSchemaValidateDoc(v, doc) == 0;
            xmlSchemaFreeValidCtxt(v);
            xmlSchemaFree(s);
        } else {
            erster.gesetzt = true;
            erster.text = QStringLiteral("Die Schema-Datei ") + xsd + QStringLiteral(" ist fehlerhaft.");
        }
        if (pctx)
            xmlSchemaFreeParserCtxt(pctx);
        xmlFreeDoc(sdoc);
    }
    xmlFreeDoc(doc);
    if (ok)
        return true;
    // The source line around the position of the error.
    QString zeileText;
    QFile df(datei);
    if (erster.zeile > 0 && df.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> zeilen = df.readAll().split('\n');
        if (erster.zeile <= zeilen.size())
            zeileText = QString::fromUtf8(zeilen.at(erster.zeile - 1));
    }
    // p counts from 0, the reported position from 1. Without a column the number of blanks trimmed
    // from the line stands in: four blanks of indentation give p = 4 and position 5.
    const int p = erster.spalte > 0 ? erster.spalte - 1 : int(zeileText.size() - zeileText.trimmed().size());
    // The code is printed as eight hex digits, 1871 as 0x0000074F. The excerpt is split at the
    // error: for p = 60 the characters 10 to 59 come first, then up to 50 from 60 on.
    fehler = QStringLiteral("Fehlernummer: 0x") + QStringLiteral("%1").arg(uint(erster.code), 8, 16, QLatin1Char('0')).toUpper()
             + QStringLiteral("\r\n") + erster.text + QStringLiteral("\r\nZeile: ") + QString::number(erster.zeile)
             + QStringLiteral(" Position: ") + QString::number(p + 1) + QStringLiteral("\r\n")
             + zeileText.mid(qMax(0, p - 50), qMin(p, 50)) + QStringLiteral("\r\n") + zeileText.mid(p, 50);
    return false;
}
