/*
 * Builds a tree from the reader's tokens in one pass and finds children, paths and attributes in
 * it. The lookups answer pointers into the tree, null when nothing has that name, so they hold
 * only while the tree lives unchanged.
 */
#include "app/belvu/dymo/DymoXml.h"

#include <QtCore/QXmlStreamReader>

const TDymoXmlKnoten* TDymoXmlKnoten::Kind(const QString& name) const
{
    for (const TDymoXmlKnoten& k : Kinder)
        if (k.Name == name)
            return &k;
    return nullptr;
}

const TDymoXmlKnoten* TDymoXmlKnoten::Pfad(const QString& pfad) const
{
    const TDymoXmlKnoten* k = this;
    for (const QString& teil : pfad.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        k = k->Kind(teil);
        if (!k)
            return nullptr;
    }
    return k;
}

const QString* TDymoXmlKnoten::Attribut(const QString& name) const
{
    for (const auto& a : Attribute)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

bool DymoXmlLesen(QXmlStreamReader& r, TDymoXmlKnoten& dokument, TDymoXmlFehler& fehler)
{
    dokument = TDymoXmlKnoten();
    // The elements still open, with the document node at the bottom. The pointers stay good while
    // the child lists grow: a list gets a new element only when its earlier ones are closed and
    // off this path.
    std::vector<TDymoXmlKnoten*> offen { &dokument };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            // Stops before the reader could take any declaration of it into use.
            r.raiseError(QStringLiteral("DTD is prohibited."));
            break;
        case QXmlStreamReader::EntityReference:
            // After raiseError() the reader is at its end, so the loop stops and the error is
            // reported below.
            r.raiseError(QStringLiteral("Entity references are prohibited."));
            break;
        case QXmlStreamReader::StartElement: {
            TDymoXmlKnoten k;
            k.Name = r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                k.Attribute.append({ a.qualifiedName().toString(), a.value().toString() });
            offen.back()->Kinder.push_back(std::move(k));
            offen.push_back(&offen.back()->Kinder.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            if (offen.size() > 1)
                offen.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (offen.size() > 1)
                offen.back()->Text += r.text();
            break;
        default:
            break;
        }
    }
    if (!r.hasError())
        return true;
    fehler.Nummer = int(r.error());
    fehler.Grund = r.errorString();
    fehler.Zeile = r.lineNumber();
    fehler.Spalte = r.columnNumber();
    return false;
}
