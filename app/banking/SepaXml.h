#pragma once
// A SEPA document in memory (libxml2): elements are appended in the order they are first touched,
// which is the order of the schema; optional elements without a value are never written.

#include <QtCore/QString>

#include <libxml/tree.h>

class TSepaXml {
public:
    // The root "Document" in namespace ns with the message element nachricht below it.
    TSepaXml(const QString& ns, const char* nachricht);
    ~TSepaXml();
    TSepaXml(const TSepaXml&) = delete;
    TSepaXml& operator=(const TSepaXml&) = delete;

    xmlNodePtr Root() const { return fRoot; }
    xmlNodePtr Nachricht() const { return fNachricht; }
    // Appends a new element (with text when given).
    xmlNodePtr Neu(xmlNodePtr parent, const char* name, const QString& text = QString());
    // Appends the element only when it has a value.
    xmlNodePtr NeuWennWert(xmlNodePtr parent, const char* name, const QString& text);
    // The path below parent ("A/B/C"), each element created on first touch.
    xmlNodePtr Pfad(xmlNodePtr parent, const char* pfad);
    static void Setze(xmlNodePtr node, const QString& text);
    static void Attribut(xmlNodePtr node, const char* name, const QString& wert);
    // The schema-instance namespace and optionally a schema location on the root.
    void SchemaInstanz(const QString& schemaLocation);
    // False with the reason in fehler.
    bool Speichern(const QString& datei, QString& fehler);

private:
    xmlDocPtr fDoc;
    xmlNodePtr fRoot;
    xmlNodePtr fNachricht;
    xmlNsPtr fNs;
};

// Validates a written file against an XSD. The schema's own target namespace gives way to the
// file's, so that a national variant is checked against the schema it restricts. False with the
// message in fehler (code, reason, line, position and the text around it).
bool SepaXsdPruefen(const QString& datei, const QString& xsd, QString& fehler);
