#pragma once
// XML exports of upstream systems, read safely: no network, no entity substitution, no DTD; a
// document type is refused, so nothing outside the file is ever read. The declared encoding holds.

#include <QtCore/QString>

#include <memory>
#include <vector>

typedef struct _xmlDoc* xmlDocPtr;
typedef struct _xmlNode* xmlNodePtr;

namespace xmleingabe {

using TXmlDok = std::unique_ptr<struct _xmlDoc, void (*)(xmlDocPtr)>;
// Raises EInOutError or EConvertError (with the parser's line) for a file that is no such XML.
TXmlDok Lesen(const QString& datei);
xmlNodePtr Wurzel(const TXmlDok& d);
// The text content of an element.
QString Text(xmlNodePtr n);
// An attribute's text; empty when missing.
QString Attribut(xmlNodePtr n, const char* name);
// The first child element of that name, or null.
xmlNodePtr Kind(xmlNodePtr n, const char* name);
// The child elements, in document order.
std::vector<xmlNodePtr> Elemente(xmlNodePtr n);
// The element's name.
QString Name(xmlNodePtr n);

} // namespace xmleingabe
