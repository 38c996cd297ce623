#pragma once
// The XML of the label print (the print data and the label files) read into a small tree. Both
// come from a server: a document with a DTD is refused before anything of it is used, so no
// entity is ever declared, loaded or expanded and nothing is fetched.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <vector>

class QXmlStreamReader;

struct TDymoXmlKnoten {
    QString Name;
    QList<QPair<QString, QString>> Attribute;   // in the document's order
    QString Text;                               // the element's own text and CDATA
    std::vector<TDymoXmlKnoten> Kinder;
    const TDymoXmlKnoten* Kind(const QString& name) const;
    // Follows "a/b/c" from this node: the first child of each name.
    const TDymoXmlKnoten* Pfad(const QString& pfad) const;
    const QString* Attribut(const QString& name) const;
};

struct TDymoXmlFehler {
    int Nummer = 0;       // the reader's error code
    QString Grund;
    qint64 Zeile = 0;
    qint64 Spalte = 0;
};

// Reads the whole document; the returned node stands for the document, its children are the
// root element. False with the reason on a parse error or a DTD.
bool DymoXmlLesen(QXmlStreamReader& r, TDymoXmlKnoten& dokument, TDymoXmlFehler& fehler);
