/*
 * Builds an XML document through libxml2 in a memory buffer. The constructor writes the
 * declaration, start, attribut, element and ende add to it in document order, and fertig closes
 * what is still open and hands out the bytes. The write calls go through pruefe, which turns a
 * negative result into an exception.
 */
#include "app/vat/UVAXmlSchreiber.h"

TUVAXmlSchreiber::TUVAXmlSchreiber(const char* encoding, const char* standalone)
{
    m_buf = xmlBufferCreate();
    m_w = xmlNewTextWriterMemory(m_buf, 0);
    if (!m_w)
        throw Exception(QStringLiteral("XML-Schreiber nicht verfügbar"));
    xmlTextWriterSetIndent(m_w, 1);
    xmlTextWriterSetIndentString(m_w, BAD_CAST "  ");
    pruefe(xmlTextWriterStartDocument(m_w, "1.0", encoding, standalone));
}

TUVAXmlSchreiber::~TUVAXmlSchreiber()
{
    if (m_w)
        xmlFreeTextWriter(m_w);
    xmlBufferFree(m_buf);
}

void TUVAXmlSchreiber::pruefe(int rc)
{
    if (rc < 0)
        throw Exception(QStringLiteral("Fehler beim Schreiben der XML-Datei"));
}

void TUVAXmlSchreiber::start(const char* name) { pruefe(xmlTextWriterStartElement(m_w, BAD_CAST name)); }

void TUVAXmlSchreiber::attribut(const char* name, const QString& wert)
{
    const QByteArray u = wert.toUtf8();
    pruefe(xmlTextWriterWriteAttribute(m_w, BAD_CAST name, BAD_CAST u.constData()));
}

void TUVAXmlSchreiber::kommentar(const char* text) { pruefe(xmlTextWriterWriteComment(m_w, BAD_CAST text)); }

void TUVAXmlSchreiber::ende() { pruefe(xmlTextWriterEndElement(m_w)); }

void TUVAXmlSchreiber::element(const char* name, const QString& text, const char* attribut_, const char* wert)
{
    start(name);
    // The attribute has to come before the text, while the start tag is still open.
    if (attribut_)
        attribut(attribut_, QString::fromLatin1(wert));
    const QByteArray u = text.toUtf8();
    pruefe(xmlTextWriterWriteString(m_w, BAD_CAST u.constData()));
    ende();
}

QByteArray TUVAXmlSchreiber::fertig()
{
    pruefe(xmlTextWriterEndDocument(m_w));
    // Freed before the buffer is read; the null then keeps the destructor from freeing it again.
    xmlFreeTextWriter(m_w);
    m_w = nullptr;
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(m_buf)), xmlBufferLength(m_buf));
}
