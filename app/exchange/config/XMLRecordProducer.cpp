/*
 * Builds an XML document as a tree of nodes in memory and turns it into text at the end. Per
 * table, lists in the document producer declare which attributes and properties are written; they
 * must be set before a record of that table is added. Each record gets its own node producer,
 * which calls further ones for related and dependent records. They share the document's register
 * of numbers, through which a relation to a record already written becomes a reference. The
 * code-table functions at the end declare three tables and write a test document.
 */
#include "app/exchange/config/XMLRecordProducer.h"

#include "app/exchange/config/Beziehungen.h"
#include "base/forms/FBase.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/Rtl.h"
#include "base/values/CTypInfo.h"
#include "base/values/PseudoProp.h"
#include "base/values/Values.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamWriter>

TXMLKnoten* TXMLKnoten::AddChild(const QString& name, int art)
{
    // The children are held by pointer, so the returned node stays valid when the vector grows and
    // moves its entries.
    Kinder.push_back(std::make_unique<TXMLKnoten>(name, art));
    return Kinder.back().get();
}

TXMLKnoten* TXMLKnoten::Child(const QString& name, int art)
{
    for (const auto& k : Kinder)
        if (k->Name == name && k->Art == art)
            return k.get();
    return AddChild(name, art);
}

void TXMLKnoten::SetAttribute(const QString& name, const QString& value)
{
    // A name set again keeps its place and takes the new value. XML allows an attribute name only
    // once per element.
    for (auto& a : Attribute)
        if (a.first == name) {
            a.second = value;
            return;
        }
    Attribute.emplace_back(name, value);
}

QString XMLSchluesselText(TRecord* rec)
{
    // Hexadecimal keeps binary key bytes usable as text in a hash key: the bytes 01 00 become
    // "0100". Only the k.len bytes in use count.
    const TKeyBuffer k = rec->ExtractToKeyBuffer(0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(k.key), k.len).toHex());
}

// ---------------------------------------------------------------- document

TXMLDokumentProducer::TXMLDokumentProducer() : Root(QStringLiteral("records"), 0) { }

int32_t TXMLDokumentProducer::NewTableLUID(const QString& table)
{
    // All tables share one counter, so a number is unique in the whole document. The first is 1,
    // which leaves 0 free to mean "none" in FindLUID.
    Q_UNUSED(table);
    return ++fLetzteLUID;
}

void TXMLDokumentProducer::RegisterLUID(const QString& table, const QString& key, int32_t luid)
{
    // The table name is upper-cased here and in FindLUID, so its spelling doesn't matter.
    // Registering the same key again replaces the earlier number.
    fLUIDs.insert(table.toUpper() + u'|' + key, luid);
}

int32_t TXMLDokumentProducer::FindLUID(const QString& table, const QString& key) const
{
    return fLUIDs.value(table.toUpper() + u'|' + key, 0);
}

QStringList TXMLDokumentProducer::GetTableList(const QString& table, const QString& list) const
{
    // A table without a declared list yields an empty one. Its records then appear with their
    // table, their number and an empty "properties" element.
    return fListen.value(table.toUpper() + u'|' + list);
}

void TXMLDokumentProducer::SetTableList(const QString& table, const QString& list, const QStringList& values)
{
    fListen.insert(table.toUpper() + u'|' + list, values);
}

std::unique_ptr<TMSXMLMKNodeProducer> TXMLDokumentProducer::CreateNodeProducer()
{
    auto p = std::make_unique<TMSXMLMKNodeProducer>();
    // The node producer keeps a plain pointer to the document, so it must not outlive it.
    p->fDocumentProducer = this;
    return p;
}

void TXMLDokumentProducer::Add(TRecord* rec)
{
    // No look-up of an earlier number takes place here: a record added twice is written in full
    // twice, and later relations refer to the second number.
    std::unique_ptr<TMSXMLMKNodeProducer> p = CreateNodeProducer();
    p->fInstance = rec;
    p->ProduceNode(&Root);
}

namespace {
void Schreibe(QXmlStreamWriter& w, const TXMLKnoten& k)
{
    // Attributes must follow the start element directly; QXmlStreamWriter accepts them no longer
    // once text or a child is written. Text comes before the children, which are written by
    // recursion in the order they were added.
    w.writeStartElement(k.Name);
    for (const auto& a : k.Attribute)
        w.writeAttribute(a.first, a.second);
    if (!k.Text.isEmpty())
        w.writeCharacters(k.Text);
    for (const auto& c : k.Kinder)
        Schreibe(w, *c);
    w.writeEndElement();
}
} // namespace

QByteArray TXMLDokumentProducer::AsXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    Schreibe(w, Root);
    w.writeEndDocument();
    return out;
}

// ---------------------------------------------------------------- node producer

// A value written "as variant" goes into the document in its XML form, the same under every
// locale and without the display's rounding: a rate of 1.08453 stays 1.08453.
QString XMLVariantText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that read back as the same double are used, so 0.1 is written as
        // "0.1" and not with trailing binary noise.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A date without a time of day is written as the date alone.
        return d.time() == QTime(0, 0) ? d.date().toString(Qt::ISODate) : d.toString(Qt::ISODate);
    }
    default:
        break;
    }
    // Currency is a type registered at run time, so its number is no constant and can't be a case
    // label of the switch above.
    if (v.typeId() == QMetaType::fromType<Currency>().id())
        return v.value<Currency>().ToString();
    // Byte-sized integers are written as numbers: an unsigned byte of 65 gives "65".
    if (v.typeId() == QMetaType::UChar || v.typeId() == QMetaType::SChar)
        return QString::number(v.toInt());
    return v.toString();
}

TXMLKnoten* TMSXMLMKNodeProducer::ProduceNode(TXMLKnoten* parent)
{
    if (!fDocumentProducer || !fInstance)
        throw Exception(QStringLiteral("XML: Dokument oder Datensatz fehlt."));
    const QString table = fInstance->GetTableName();
    TXMLKnoten* record = parent->AddChild(QStringLiteral("record"), 0);
    record->SetAttribute(QStringLiteral("table"), table);
    fLUID = fDocumentProducer->NewTableLUID(table);
    record->SetAttribute(QStringLiteral("LUID"), QString::number(fLUID));
    // The number is registered before any property is written. When a related record refers back
    // to this one, it finds the number and writes a reference; registered later, two records
    // naming each other would recurse without end.
    fDocumentProducer->RegisterLUID(table, XMLSchluesselText(fInstance), fLUID);
    const QStringList attribute = fDocumentProducer->GetTableList(table, QStringLiteral("Attribute"));
    // The list holds names and values in turn: "op", "insert, update" becomes op="insert, update".
    // A last name without a value is passed over.
    for (int i = 0; i + 1 < attribute.size(); i += 2)
        record->SetAttribute(attribute[i], attribute[i + 1]);
    const QStringList p = fDocumentProducer->GetTableList(table, QStringLiteral("Properties"));
    const QStringList b = fDocumentProducer->GetTableList(table, QStringLiteral("Properties_BIN"));
    // The "properties" element comes first even when nothing is declared.
    record->Child(QStringLiteral("properties"), 1);
    // The passes fix the order in the document: plain values first, then the "Properties_BIN"
    // values as text, then related records, and last the dependent records. Within a pass the
    // order of the declared list holds.
    SchreibeRecordEigenschaften(record, p, 1, false);
    SchreibeRecordEigenschaften(record, b, 1, true);
    SchreibeRecordEigenschaften(record, p, 2, false);
    SchreibeRecordEigenschaften(record, p, 3, false);
    return record;
}

void TMSXMLMKNodeProducer::SchreibeRecordEigenschaften(TXMLKnoten* record, const QStringList& namen, int durchgang, bool alsText)
{
    // Dependent records go directly below the "record" element, while values and relations go into
    // its "properties" element.
    TXMLKnoten* ziel = durchgang == 3 ? record : record->Child(QStringLiteral("properties"), 1);
    const TClassInfo* cls = fInstance->ClassType();
    const auto* meta = dynamic_cast<const TRecordClassInfo*>(cls);
    for (const QString& name : namen) {
        // A record of a table's base class (the records that refer to another, read through a
        // relation) may lack properties its table declares: those are passed over.
        TCPropInfoChain chain;
        chain.SetRootClass(cls);
        if (!chain.SetPropNameSafe(name) || chain.GetEmpty())
            continue;
        TCPropInfo* erste = chain.GetFirstProp();
        if (chain.GetSimple()) {
            if (erste->GetPropInfo()->PropType->Kind == tkClass) {
                const TPropDecoFlags flags = BeziehungsFlags(meta, erste->GetPropInfo());
                TObject* o = erste->GetObjProp(TInstance(fInstance)).AsObject();
                auto* rel = dynamic_cast<TRecord*>(o);
                // Both flags are needed to count as dependent records. A class property with only
                // one of them, or neither, is treated as a relation to a single record in pass 2.
                const bool abhaengige = (flags & PropDecoFlag(pdRelation)) && (flags & PropDecoFlag(pdMultiple));
                if (abhaengige) {
                    if (durchgang != 3 || !rel)
                        continue;
                    // Every record that depends on this one, from the range's current position on.
                    for (; rel->GetPB()->status() == 0; rel->GetPB()->Next()) {
                        // The one record object rel moves through the range, so each record's
                        // subtree must be finished before Next() overwrites its fields. Dependent
                        // records are written in full without asking FindLUID.
                        std::unique_ptr<TMSXMLMKNodeProducer> sub = fDocumentProducer->CreateNodeProducer();
                        sub->fParent = this;
                        sub->fInstance = rel;
                        sub->ProduceNode(ziel);
                    }
                } else if (durchgang == 2) {
                    // The property's element is added before the test for a record, so a relation
                    // without one still appears as an empty element.
                    TXMLKnoten* k = ziel->AddChild(erste->GetPropInfo()->Name, 0);
                    if (!rel)
                        continue;
                    // The first occurrence finds 0 and is written in full, which registers it. If
                    // it got number 3, the next relation to the same table and key holds only a
                    // "record" element with LUID 3.
                    const int32_t luid = fDocumentProducer->FindLUID(rel->GetTableName(), XMLSchluesselText(rel));
                    if (luid == 0) {
                        std::unique_ptr<TMSXMLMKNodeProducer> sub = fDocumentProducer->CreateNodeProducer();
                        sub->fParent = this;
                        sub->fInstance = rel;
                        sub->ProduceNode(k);
                    } else
                        k->AddChild(QStringLiteral("record"), 0)->SetAttribute(QStringLiteral("LUID"), QString::number(luid));
                }
            } else if (durchgang == 1) {
                const std::unique_ptr<TValue> v = chain.CreateValue(TInstance(fInstance));
                // A property that yields no value leaves an empty element. With alsText the
                // value's own string form is taken, otherwise the locale-independent XML form.
                ziel->AddChild(erste->GetPropInfo()->Name, 2)->Text = !v ? QString() : alsText ? v->GetAsString() : XMLVariantText(v->GetAsVariant());
            }
        } else if (durchgang == 1 && chain.GetLastProp()->GetPropInfo()->PropType->Kind != tkClass) {
            ziel->AddChild(erste->GetPropInfo()->Name, 0);
            const std::unique_ptr<TValue> v = chain.CreateValue(TInstance(fInstance));
            ziel->AddChild(chain.GetLastProp()->GetPropInfo()->Name, 2)->Text = v ? XMLVariantText(v->GetAsVariant()) : QString();
        }
    }
}

// ---------------------------------------------------------------- code tables

namespace ImpExporterConfMKEnum {

namespace {
void Beschreibung(TXMLDokumentProducer& p, const QString& table, const QStringList& props)
{
    // Attributes are stored as a flat list of name and value, the form ProduceNode reads in steps
    // of two.
    p.SetTableList(table, QStringLiteral("Attribute"), {QStringLiteral("op"), QStringLiteral("insert, update")});
    p.SetTableList(table, QStringLiteral("Properties"), props);
}
} // namespace

void XMLBeschreibungNation(TXMLDokumentProducer& p)
{
    // The record is made only to ask for its table name; nothing is read from the database here.
    TNation n;
    Beschreibung(p, n.GetTableName(),
                 {QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Interne_Zuordnung_Nr"), QStringLiteral("ISO_Code"),
                  QStringLiteral("Int_Laendernummer"), QStringLiteral("EU_Land"), QStringLiteral("EURO_Land"), QStringLiteral("EU_Lieferschwelle"),
                  QStringLiteral("Sprache"), QStringLiteral("Routing_Type"), QStringLiteral("Waehrung"), QStringLiteral("Int_Telefonvorwahl"),
                  QStringLiteral("Max_Euro_Betrag"), QStringLiteral("Aktiv"), QStringLiteral("Plz_zwingend_anlegen")});
}

void XMLBeschreibungSprache(TXMLDokumentProducer& p)
{
    TSprache s;
    Beschreibung(p, s.GetTableName(), {QStringLiteral("Sprache"), QStringLiteral("Bezeichnung"), QStringLiteral("Geloescht")});
}

void XMLBeschreibungWaehrung(TXMLDokumentProducer& p)
{
    TWaehrung w;
    Beschreibung(p, w.GetTableName(),
                 {QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"), QStringLiteral("Faktor_Nr"),
                  QStringLiteral("Ankaufskurs"), QStringLiteral("Verkaufskurs"), QStringLiteral("Zollwertkurs"), QStringLiteral("Eurokurs"),
                  QStringLiteral("EU_Waehrung"), QStringLiteral("Geloescht")});
}

void XMLTestSchreiben(const QString& file)
{
    // The tables are declared before the first Add, because ProduceNode reads the lists while it
    // writes. Declarations made afterwards would not change nodes already built.
    TXMLDokumentProducer doc;
    XMLBeschreibungNation(doc);
    XMLBeschreibungSprache(doc);
    XMLBeschreibungWaehrung(doc);
    TNation n;
    // A client with fewer nations writes what it has.
    n.GetPB()->SetStatusFilter({4, 9});
    int anzahl = 0;
    // The loop ends at the first status other than 0 or after two records. With no nation at all
    // the document still holds its root element.
    for (n.GetPB()->First(); n.GetPB()->status() == 0 && anzahl < 2; n.GetPB()->Next(), ++anzahl)
        doc.Add(&n);
    const QByteArray xml = doc.AsXml();
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // open, a short write or a failed commit throws and leaves an existing file as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(file), f.errorString()));
}

QString XMLTestDatei()
{
    const QString ordner = QFileInfo(GetLogfilename()).absolutePath();
    // The folder is made first, since opening a file for writing doesn't create its folders.
    QDir().mkpath(ordner);
    return QDir(ordner).filePath(QStringLiteral("test.xml"));
}

void XMLTestMenue()
{
    const QString datei = XMLTestDatei();
    // A failed write throws, so the message below appears only after the file was saved.
    XMLTestSchreiben(datei);
    TFormBase::VtlMessageDlg(QStringLiteral("Das XML-Dokument wurde in die Datei \"%1\" geschrieben").arg(QDir::toNativeSeparators(datei)),
                             mtInformation, mbOKOnly, 0);
}

} // namespace ImpExporterConfMKEnum
