#pragma once
// Records as an XML document: one "record" element per record with its table, a number (LUID)
// given to it in the document, the attributes and properties declared for its table, a related
// record written in full at its first occurrence and by its number alone afterwards, and the
// records that depend on it nested below it. The document is written with QXmlStreamWriter.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class TRecord;
class TXMLDokumentProducer;

// A node of the document being built: kind 0 an element, 1 the "properties" element, 2 an element
// holding a value.
class TXMLKnoten {
public:
    TXMLKnoten(const QString& name, int art) : Name(name), Art(art) { }
    QString Name;
    int Art = 0;
    std::vector<std::pair<QString, QString>> Attribute;
    QString Text;
    std::vector<std::unique_ptr<TXMLKnoten>> Kinder;

    TXMLKnoten* AddChild(const QString& name, int art);
    // The first child of that name and kind, made when there is none.
    TXMLKnoten* Child(const QString& name, int art);
    void SetAttribute(const QString& name, const QString& value);
};

class TMSXMLMKNodeProducer {
public:
    TXMLDokumentProducer* fDocumentProducer = nullptr;
    TMSXMLMKNodeProducer* fParent = nullptr;
    TRecord* fInstance = nullptr;
    int32_t fLUID = 0;

    // Writes fInstance below parent and answers its "record" element.
    TXMLKnoten* ProduceNode(TXMLKnoten* parent);

private:
    void SchreibeRecordEigenschaften(TXMLKnoten* record, const QStringList& namen, int durchgang, bool alsText);
};

class TXMLDokumentProducer {
public:
    TXMLDokumentProducer();
    int32_t NewTableLUID(const QString& table);
    void RegisterLUID(const QString& table, const QString& key, int32_t luid);
    // The number given before to that record of the table, 0 for none.
    int32_t FindLUID(const QString& table, const QString& key) const;
    QStringList GetTableList(const QString& table, const QString& list) const;
    void SetTableList(const QString& table, const QString& list, const QStringList& values);
    std::unique_ptr<TMSXMLMKNodeProducer> CreateNodeProducer();
    // Writes a record (and what it names and holds) below the document's root.
    void Add(TRecord* rec);
    // The document as UTF-8 text.
    QByteArray AsXml() const;

    TXMLKnoten Root;

private:
    int32_t fLetzteLUID = 0;
    QHash<QString, int32_t> fLUIDs;
    QHash<QString, QStringList> fListen;
};

// The key text a record is known by in a document: its key 0 in hexadecimal.
QString XMLSchluesselText(TRecord* rec);
// A value in its XML form: numbers with a point and all their digits, dates as ISO dates,
// truth values as "true"/"false"; the same text under every locale.
QString XMLVariantText(const QVariant& v);

namespace ImpExporterConfMKEnum {
// What the code tables Nation, Sprache and Waehrung write of themselves into a document.
void XMLBeschreibungNation(TXMLDokumentProducer& p);
void XMLBeschreibungSprache(TXMLDokumentProducer& p);
void XMLBeschreibungWaehrung(TXMLDokumentProducer& p);
// The service menu's XML test: the three code tables declared, the client's first two nations
// written into a document, saved to file (replaced whole).
void XMLTestSchreiben(const QString& file);
// Where the test document goes: "test.xml" in the program's log folder.
QString XMLTestDatei();
// "Intern" > "intern" > "xml": writes the document and says where.
void XMLTestMenue();
} // namespace ImpExporterConfMKEnum
