/*
 * Reads an XML document into the tables of the database. The bytes are parsed and checked for
 * form, signature and build, then the db and record elements are walked inside one transaction. A
 * record element fills a new record with its values, looks for a stored row by an index, and
 * updates, inserts or removes according to its op. Relations are resolved by the same recursion,
 * with fLast carrying the result back to the caller. Records with a LUID stay in fLUIDRecs and
 * under the same name in fFormula, so later elements can refer to them and document order matters.
 */
#include "app/exchange/engine/XMLImport.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/Rtl.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/TypInfo.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace {

// Bits that can be combined: "insert,update" gives 2 | 4 = 6.
enum : uint8_t { opRead = 1, opInsert = 2, opUpdate = 4, opRemove = 8 };

QString Str(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// A missing attribute and an empty one both give an empty string; HatAttr tells them apart.
// libxml2 returns a copy that the caller owns, hence the xmlFree.
QString Attr(xmlNodePtr el, const char* name)
{
    xmlChar* v = xmlGetNoNsProp(el, reinterpret_cast<const xmlChar*>(name));
    const QString s = Str(v);
    xmlFree(v);
    return s;
}

bool HatAttr(xmlNodePtr el, const char* name) { return xmlHasNsProp(el, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr; }

QString Ns(xmlNodePtr el) { return el->ns ? Str(el->ns->href) : QString(); }
QString Name(xmlNodePtr el) { return Str(el->name); }

// Element children only: comments, texts and processing instructions do not count.
xmlNodePtr ErstesElement(xmlNodePtr n)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}
xmlNodePtr NaechstesElement(xmlNodePtr n) { return n ? ErstesElement(n->next) : nullptr; }

// Compares the namespace address and the local name, so the prefix a document chooses does not
// matter.
bool Ist(xmlNodePtr el, const char* name) { return Ns(el) == ExImXmlNamespace && Name(el) == QLatin1String(name); }

// Words count in any letter case and with blanks around them; unknown words are ignored. " Insert,
// update" gives 6, while an empty text or "foo" gives 1, so a record without a usable op is only
// read.
uint8_t LiesOp(const QString& text)
{
    uint8_t op = 0;
    for (const QString& t : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString w = t.trimmed().toLower();
        if (w == QLatin1String("read"))
            op |= opRead;
        else if (w == QLatin1String("insert"))
            op |= opInsert;
        else if (w == QLatin1String("update"))
            op |= opUpdate;
        else if (w == QLatin1String("remove"))
            op |= opRemove;
    }
    return op ? op : uint8_t(opRead);
}

TRelate* RelationByName(TTable* table, const QString& name)
{
    // A relation in which this table is not the fDTable side is passed over even if its name fits.
    for (TRelate* r : table->fRelations)
        if (r->fDTable == table && r->fName.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// Reads rec by index with an equal read; true when found (a missing key is no error).
bool LiesGleich(TRecord* rec, TIndex* index)
{
    if (!index)
        return false;
    TKeyBuffer kb;
    // The key is built from the values rec holds now, so they must be set before the call. A hit
    // loads the stored row over them, which is why VerarbeiteRecord applies its collected values
    // again afterwards.
    rec->ExtractToKeyBuffer(index->fNo, kb);
    TMkPB* pb = rec->GetPB();
    ExImDulde(pb, {4});
    pb->SetKeyNo(int8_t(index->fNo));
    pb->keyBuffer() = kb;
    pb->Curr();
    return pb->status() == 0;
}

} // namespace

// One value taken from the document, kept so that it can be set again after a read has replaced
// the record's data. fFeld, fRelation or fEigenschaft says where it goes. fText holds a text,
// fSatz a record; a null fSatz empties the relation or property, and fSatzWert marks a property
// whose value is a record.
struct TXMLImport::TGesammelt {
    TField* fFeld = nullptr;
    TRelate* fRelation = nullptr;
    QString fEigenschaft;
    QString fText;
    std::shared_ptr<TRecord> fSatz;
    bool fSatzWert = false;
};

namespace {

QString NamenListe(const std::vector<TXMLImport::TGesammelt>& gesammelt)
{
    QStringList namen;
    for (const auto& g : gesammelt) {
        if (g.fFeld)
            namen << g.fFeld->fName;
        // A relation counts through the fields it fills in the dependent table, so an index over
        // such fields can be found although the document names only the relation. Properties add
        // no names.
        if (g.fRelation) {
            for (int i = 0; i < g.fRelation->fDIndex->GetSegmentCount(); ++i)
                namen << g.fRelation->fDIndex->GetSegment(i)->fField->fName;
            for (int d = 0; d < g.fRelation->GetDenCount(); ++d)
                namen << g.fRelation->GetDenLeftField(d)->fName;
        }
    }
    return namen.join(QLatin1Char(','));
}

} // namespace

TXMLImport::TXMLImport() = default;

TXMLImport::~TXMLImport()
{
    fLUIDRecs.clear();
    fLast.reset();
}

void TXMLImport::ImportFromFile(const QString& aFilename)
{
    // A relative name is taken from the program's directory, not from the current one.
    const QString name = QDir::isAbsolutePath(aFilename) ? aFilename : QDir(QCoreApplication::applicationDirPath()).filePath(aFilename);
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File %1 nicht gefunden!").arg(QDir::toNativeSeparators(name)));
    ImportFromBytes(f.readAll());
}

void TXMLImport::ImportFromStr(const QString& s) { ImportFromBytes(s.toUtf8()); }

void TXMLImport::ImportFromBytes(const QByteArray& bytes)
{
    // No network, no document type and no entity substitution: a document reads only itself.
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    // The encoding given here takes precedence over the one in the XML declaration. ImportFromStr
    // depends on that, since it passes UTF-8 whatever the declaration in its string says.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    int code = 0, zeile = 0, spalte = 0;
    QString grund;
    if (!doc || !ctxt->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        code = e ? e->code : -1;
        grund = e ? Str(reinterpret_cast<const xmlChar*>(e->message)) : QStringLiteral("unlesbares Dokument\n");
        zeile = e ? e->line : 0;
        spalte = e ? e->int2 : 0;
    } else if (doc->intSubset || doc->extSubset) {
        code = XML_ERR_INTERNAL_ERROR;
        grund = QStringLiteral("DOCTYPE is not allowed\n");
        xmlNodePtr dtd = reinterpret_cast<xmlNodePtr>(doc->intSubset ? doc->intSubset : doc->extSubset);
        zeile = int(xmlGetLineNo(dtd));
        spalte = 1;
    }
    // Code, text and position were copied out before this, because the error record belongs to the
    // context. The document does not, and is freed separately.
    xmlFreeParserCtxt(ctxt);
    if (!grund.isEmpty()) {
        if (doc)
            xmlFreeDoc(doc);
        // The offset of the line and column in the document's bytes.
        int offset = 0;
        for (int z = 1; z < zeile && offset >= 0; ++z) {
            offset = int(bytes.indexOf('\n', offset));
            if (offset >= 0)
                ++offset;
        }
        offset = std::max(0, offset) + std::max(0, spalte - 1);
        grund.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        HandleError(std::make_unique<TExImTextError>(QStringLiteral("XML-Error(%1): %2Zeile %3, Spalte %4, Offset %5.")
                                                         .arg(uint32_t(code), 8, 16, QLatin1Char('0'))
                                                         .arg(grund)
                                                         .arg(zeile)
                                                         .arg(spalte)
                                                         .arg(offset)),
                    false, true);
        return;
    }
    try {
        ImportFromDocument(doc);
    } catch (...) {
        xmlFreeDoc(doc);
        throw;
    }
    xmlFreeDoc(doc);
}

void TXMLImport::ImportFromDocument(_xmlDoc* doc)
{
    xmlNodePtr root = ErstesElement(doc->children);
    if (!root || !Ist(root, "data")) {
        Fehler(QStringLiteral("tag <%1:%2> expected, tag <%3:%4> found")
                   .arg(ExImXmlNamespace, QStringLiteral("data"), root ? Ns(root) : QString(), root ? Name(root) : QString()));
        return;
    }
    const QString sig = Attr(root, "signature");
    if (sig != ExImXmlSignatur) {
        Fehler(QStringLiteral("Ungültige Signatur\r\nErwartet: %1\r\nGefunden: %2").arg(ExImXmlSignatur, sig));
        return;
    }
    bool ok = false;
    // fBuild is -1 when the attribute is missing or not a number, while fEqualBuild only tells
    // whether it is there. Both are set before CheckBuild runs.
    fBuild = HatAttr(root, "build") ? Attr(root, "build").trimmed().toInt(&ok) : -1;
    if (!ok)
        fBuild = -1;
    fEqualBuild = HatAttr(root, "build");
    CheckBuild(true);
    // Only "true" and "1" switch strict mode on; without it, unknown tags are skipped with no
    // report.
    const QString strict = Attr(root, "strict").trimmed().toLower();
    FStrict = strict == QLatin1String("true") || strict == QLatin1String("1");

    TLeiheEnde ende(this);
    fDoc = doc;
    fVersuche = 0;
    // The whole document is one transaction: it goes into the books whole or not at all. A
    // deadlock rolls it back and the document starts again after a random pause.
    for (int versuch = 1;; ++versuch) {
        ++fVersuche;
        // The handlers below roll back to this depth: levels a failed try left open are undone,
        // while a transaction opened earlier by the caller stays open.
        const int vorher = TransactionCount();
        Zuruecksetzen();
        BeginTransaction();
        try {
            Importiere(doc);
            EndTransaction();
            Zuruecksetzen();
            fDoc = nullptr;
            return;
        } catch (const EMkError& e) {
            while (TransactionCount() > vorher)
                AbortTransaction();
            Zuruecksetzen();
            // Status 78 is the deadlock, and after the fifth try it is thrown like any other
            // error. With fPauseMinMs 100 and fPauseSpanneMs 50 the pause lasts 100 to 149 ms;
            // bounded excludes its limit and needs at least 1, hence the max.
            if (e.GetStatus() == 78 && versuch < 5) {
                QThread::msleep(unsigned(fPauseMinMs + int(QRandomGenerator::global()->bounded(std::max(1, fPauseSpanneMs)))));
                continue;
            }
            fDoc = nullptr;
            throw;
        } catch (...) {
            while (TransactionCount() > vorher)
                AbortTransaction();
            Zuruecksetzen();
            fDoc = nullptr;
            throw;
        }
    }
}

// Drops what one pass through the document has gathered, so a repeated try cannot refer to records
// of the one rolled back. The formula has to be renewed together with fLUIDRecs, because it holds
// bare pointers to the records released here.
void TXMLImport::Zuruecksetzen()
{
    fLUIDRecs.clear();
    fLast.reset();
    FErrorContext.clear();
    fFormula = std::make_unique<TFormula>();
}

void TXMLImport::Importiere(_xmlDoc* doc)
{
    xmlNodePtr root = ErstesElement(doc->children);
    for (xmlNodePtr db = ErstesElement(root->children); db; db = NaechstesElement(db)) {
        if (!Ist(db, "db")) {
            if (FStrict)
                Fehler(QStringLiteral("tag <%1:%2> expected, tag <%3:%4> found").arg(ExImXmlNamespace, QStringLiteral("db"), Ns(db), Name(db)));
            continue;
        }
        const QString name = Attr(db, "name");
        TDictionary* dict = Dictionaries()->GetDictByName(name);
        if (!dict) {
            Fehler(QStringLiteral("Datenbank '%1' existiert nicht.").arg(name));
            continue;
        }
        for (xmlNodePtr r = ErstesElement(db->children); r; r = NaechstesElement(r)) {
            if (!Ist(r, "record")) {
                if (FStrict)
                    Fehler(QStringLiteral("tag <%1:%2> expected, tag <%3:%4> found").arg(ExImXmlNamespace, QStringLiteral("record"), Ns(r), Name(r)));
                continue;
            }
            // No table is expected at this level, so the record must name its own by table or rc.
            VerarbeiteRecord(r, dict, nullptr, false);
        }
    }
}

void TXMLImport::Fehler(const QString& text) { HandleError(std::make_unique<TExImTextError>(text), false, true); }

TRecord* TXMLImport::Registriert(const QString& tabelle, const QString& luid) const
{
    // The key is table name, underscore and LUID in upper case, such as "KUNDE_7". Null comes back
    // for an unknown key and also for a record that was registered as not found.
    return fLUIDRecs.value((tabelle + QLatin1Char('_') + luid).toUpper()).get();
}

void TXMLImport::Registriere(const QString& name, std::shared_ptr<TRecord> rec)
{
    // The old object goes first, so a LUID used again stands for the newer record. The formula
    // gets only a bare pointer and the map's shared pointer keeps the record alive, so both must
    // change together. A null record enters the map but not the formula.
    fFormula->RemoveObject(name);
    if (rec)
        fFormula->AddSimpleObject(name, TInstance(rec.get()), rec->ClassType());
    fLUIDRecs.insert(name.toUpper(), std::move(rec));
}

// Text appended to an exception's message: the error_context lines in force, then the XML source
// of the element. It needs fDoc, which ImportFromDocument sets for the length of the run.
QString TXMLImport::Kontext(_xmlNode* el) const
{
    QString s = QStringLiteral("\r\n");
    for (const QString& z : FErrorContext)
        s += z + QStringLiteral("\r\n");
    s += QStringLiteral("XML Knoten:\r\n");
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, fDoc, el, 0, 0);
    s += QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)));
    xmlBufferFree(buf);
    return s;
}

QString TXMLImport::Wert(_xmlNode* el)
{
    xmlChar* c = xmlNodeGetContent(el);
    QString text = Str(c);
    xmlFree(c);
    // The mere presence of the content attribute turns the element's text into an expression,
    // which can name the registered records. An expression without a result gives an empty text.
    if (HatAttr(el, "content")) {
        fFormula->SetPropPathOrExpr(text.trimmed());
        fFormula->Parse();
        fFormula->Eval();
        text = fFormula->Result() ? fFormula->Result()->GetAsString() : QString();
    }
    // Brings all line breaks to CR LF by way of a single LF: "a\r\nb\rc" becomes "a\nb\nc" and
    // then "a\r\nb\r\nc". Replacing LF directly would double the CR of a pair already there.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

// Takes an index name or a list of field names. A name fits any index; a field list fits only a
// unique one whose segments are all in it, in any order. A unique index over Firma and Nummer fits
// "Nummer,Ort,Firma" but not "Nummer". The first fit in the table's order wins, and null means
// none.
TIndex* TXMLImport::WaehleIndex(TTable* table, const QString& liste)
{
    const QString ganz = liste.trimmed();
    if (!table || ganz.isEmpty())
        return nullptr;
    QStringList namen;
    for (const QString& n : ganz.split(QLatin1Char(','), Qt::SkipEmptyParts))
        namen << n.trimmed().toUpper();
    for (TIndex* i : table->fIndices) {
        if (i->fName.compare(ganz, Qt::CaseInsensitive) == 0)
            return i;
        if (!i->GetUnique() || i->GetSegmentCount() == 0)
            continue;
        bool alle = true;
        for (int s = 0; s < i->GetSegmentCount() && alle; ++s)
            alle = namen.contains(i->GetSegment(s)->fField->fName.toUpper());
        if (alle)
            return i;
    }
    return nullptr;
}

void TXMLImport::Anwenden(TRecord* rec, const std::vector<TGesammelt>& gesammelt)
{
    // Runs in document order, so the later of two values for the same field wins. A field's value
    // is set through an object made on the record, while a property's value has to be stored by
    // SaveValueOfProp.
    for (const TGesammelt& g : gesammelt) {
        if (g.fFeld) {
            std::unique_ptr<TValue> v(g.fFeld->CreateValue(rec));
            v->SetAsString(g.fText);
        } else if (g.fRelation) {
            if (g.fSatz)
                ExImSetRelation(rec, g.fRelation, g.fSatz.get());
            else
                ClearRelation(rec, g.fRelation);
        } else if (!g.fEigenschaft.isEmpty()) {
            const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), g.fEigenschaft);
            if (g.fSatzWert)
                SetObjProp(TInstance(rec), pi, g.fSatz ? TInstance(g.fSatz.get()) : TInstance());
            else if (std::unique_ptr<TValue> v = rec->CreateValueOfProp(g.fEigenschaft)) {
                v->SetAsString(g.fText);
                rec->SaveValueOfProp(g.fEigenschaft, v.get());
            }
        }
    }
}

// Each value is set in rec at once, because the key read takes its key from there, and is
// collected too for setting it again after that read. If a field and a relation share a name, the
// field is taken.
void TXMLImport::SetzeWerte(_xmlNode* el, TRecord* rec, TTable* table, TDictionary* dict, std::vector<TGesammelt>& gesammelt)
{
    for (xmlNodePtr c = ErstesElement(el->children); c; c = NaechstesElement(c)) {
        const QString name = Name(c);
        if (TField* f = table->GetFieldByUpcaseName(name)) {
            TGesammelt g;
            g.fFeld = f;
            g.fText = Wert(c);
            std::unique_ptr<TValue> v(f->CreateValue(rec));
            v->SetAsString(g.fText);
            gesammelt.push_back(std::move(g));
        } else if (TRelate* rel = RelationByName(table, name)) {
            TGesammelt g;
            g.fRelation = rel;
            g.fSatz = HatAttr(c, "content") ? BerechneterSatz(c, rel->fPTable) : LoeseRelation(c, dict, rel->fPTable);
            // Null means that the element was empty or its record was not found; the relation is
            // then emptied rather than left as it was.
            if (g.fSatz)
                ExImSetRelation(rec, rel, g.fSatz.get());
            else
                ClearRelation(rec, rel);
            gesammelt.push_back(std::move(g));
        } else if (FStrict) {
            Fehler(QStringLiteral("unknown tag <%1:%2>").arg(Ns(c), name));
        }
    }
}

void TXMLImport::SetzeEigenschaften(_xmlNode* el, TRecord* rec, TDictionary* dict, std::vector<TGesammelt>& gesammelt)
{
    for (xmlNodePtr c = ErstesElement(el->children); c; c = NaechstesElement(c)) {
        const QString name = Name(c);
        const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), name);
        // Only published properties that can be both read and written are accepted.
        if (!pi || !pi->GetProc || !pi->SetProc || !pi->PropType) {
            if (FStrict)
                Fehler(QStringLiteral("unknown tag <%1:%2>").arg(Ns(c), name));
            continue;
        }
        TGesammelt g;
        g.fEigenschaft = pi->Name;
        if (pi->PropType->Kind == tkClass) {
            const TClassInfo* cls = pi->PropType->ClassType;
            const TTable* t = nullptr;
            // A property of a class type needs a record class with a table, since that table tells
            // LoeseRelation where to look.
            if (cls && cls->InheritsFrom(TRecord::StaticClass()))
                t = static_cast<const TRecordClassInfo*>(cls)->GetTable();
            if (!t) {
                if (FStrict)
                    Fehler(QStringLiteral("unknown tag <%1:%2>").arg(Ns(c), name));
                continue;
            }
            g.fSatzWert = true;
            g.fSatz = LoeseRelation(c, dict, const_cast<TTable*>(t));
            SetObjProp(TInstance(rec), pi, g.fSatz ? TInstance(g.fSatz.get()) : TInstance());
        } else {
            g.fText = Wert(c);
            std::unique_ptr<TValue> v = rec->CreateValueOfProp(pi->Name);
            if (!v) {
                if (FStrict)
                    Fehler(QStringLiteral("unknown tag <%1:%2>").arg(Ns(c), name));
                continue;
            }
            v->SetAsString(g.fText);
            rec->SaveValueOfProp(pi->Name, v.get());
        }
        gesammelt.push_back(std::move(g));
    }
}

std::shared_ptr<TRecord> TXMLImport::BerechneterSatz(_xmlNode* el, TTable* primaer)
{
    xmlChar* c = xmlNodeGetContent(el);
    const QString text = Str(c).trimmed();
    xmlFree(c);
    // A record of the document by its registered name, or a relation reached from it.
    const QString name = text.section(u'.', 0, 0);
    // "KUNDE_7.Adresse" gives the name "KUNDE_7" and the path "Adresse"; only the first dot
    // separates, so the path may lead over several relations. Without a dot the registered record
    // itself is the result.
    const QString pfad = text.section(u'.', 1);
    const auto it = fLUIDRecs.constFind(name.toUpper());
    if (it == fLUIDRecs.cend() || !it.value())
        Fehler(QStringLiteral("\"%1\" nennt keinen Datensatz des Dokuments.").arg(name));
    std::shared_ptr<TRecord> satz = it.value();
    if (!pfad.isEmpty()) {
        std::unique_ptr<TCPropInfoChain> chain;
        try {
            chain = std::make_unique<TCPropInfoChain>(satz->ClassType(), pfad);
        } catch (const Exception&) {
            Fehler(QStringLiteral("\"%1\" ist kein Verweis.").arg(text));
        }
        if (chain->GetLastProp()->GetKind() != tkClass)
            Fehler(QStringLiteral("\"%1\" ist kein Verweis.").arg(text));
        const TInstance letzte = chain->LastInstance(TInstance(satz.get()));
        const TInstance obj = letzte ? chain->GetLastProp()->GetObjProp(letzte) : TInstance();
        auto* r = dynamic_cast<TRecord*>(obj.AsObject());
        // An empty relation empties this one too.
        if (!r || r->GetPB()->status() != 0)
            return nullptr;
        // The shared pointer must own what it holds, and r is only reached through another record,
        // so it gets a copy.
        satz.reset(r->CreateCopy());
    }
    if (satz->GetTable() != primaer)
        Fehler(QStringLiteral("\"%1\" ist kein Datensatz der Tabelle %2.").arg(text, primaer ? primaer->fName : QString()));
    return satz;
}

void TXMLImport::RufeMethoden(_xmlNode* el, TRecord* rec)
{
    // Only what the record class publishes as a method without parameters can be called.
    for (xmlNodePtr c = ErstesElement(el->children); c; c = NaechstesElement(c)) {
        const QString name = Name(c);
        // The filter is optional. A refused name ends the whole list, so the methods after it are
        // not called, while an unknown name only goes on to the next.
        if (fMethodeErlaubt && !fMethodeErlaubt(rec->GetTable(), name)) {
            Fehler(QStringLiteral("Die Methode '%1' wird hier nicht aufgerufen.").arg(name));
            return;
        }
        if (!TCTypeInfo(rec->ClassType()).CallByName(TInstance(rec), name) && FStrict)
            Fehler(QStringLiteral("unknown tag <%1:%2>").arg(Ns(c), name));
    }
}


// Finds the record an element stands for. An element without children gives null, a record element
// goes through VerarbeiteRecord and may therefore be written, and anything else is read as key
// values for a plain lookup that writes nothing.
std::shared_ptr<TRecord> TXMLImport::LoeseRelation(_xmlNode* el, TDictionary* dict, TTable* primaer)
{
    // Cleared first, so that a result of an earlier element cannot be taken for this one's.
    fLast.reset();
    xmlNodePtr erstes = ErstesElement(el->children);
    if (!erstes)
        return nullptr;
    if (Ist(erstes, "record")) {
        VerarbeiteRecord(erstes, dict, primaer, true);
        return fLast;
    }
    std::shared_ptr<TRecord> p(ExImNewRecord(primaer));
    std::vector<TGesammelt> gesammelt;
    SetzeWerte(el, p.get(), primaer, dict, gesammelt);
    // The values given choose the index; if they cover no unique one, the table's GetLUIndex is
    // used.
    TIndex* index = WaehleIndex(primaer, NamenListe(gesammelt));
    if (!index)
        index = GetLUIndex(primaer);
    bool gefunden = false;
    try {
        gefunden = LiesGleich(p.get(), index);
    } catch (Exception& e) {
        e.SetMessage(e.Message() + Kontext(el));
        throw;
    }
    fLast = gefunden ? p : nullptr;
    return fLast;
}

void TXMLImport::VerarbeiteRecord(_xmlNode* el, TDictionary* dict, TTable* erwartet, bool verschachtelt)
{
    // Changes the dictionary for this record and those inside it; dict is a parameter, so the
    // caller goes on with its own.
    if (HatAttr(el, "db")) {
        const QString name = Attr(el, "db");
        dict = Dictionaries()->GetDictByName(name);
        if (!dict) {
            Fehler(QStringLiteral("Datenbank '%1' existiert nicht.").arg(name));
            fLast.reset();
            return;
        }
    }
    TTable* table = erwartet;
    // The table attribute goes before rc. With neither, the table the relation expects is used,
    // and with either it must be that same table.
    if (HatAttr(el, "table") || HatAttr(el, "rc")) {
        const QString name = HatAttr(el, "table") ? Attr(el, "table") : Attr(el, "rc");
        if (HatAttr(el, "table"))
            table = dict->GetTableByUpcaseName(name.toUpper());
        else if (const TRecordClassInfo* cls = dict->GetRecordsByName(name))
            table = cls->GetTable();
        else
            table = nullptr;
        if (!table) {
            Fehler(QStringLiteral("Tabelle '%1' existiert nicht.").arg(name));
            fLast.reset();
            return;
        }
    }
    if (!table) {
        Fehler(QStringLiteral("Tabelle '' existiert nicht."));
        fLast.reset();
        return;
    }
    if (erwartet && table != erwartet) {
        Fehler(QStringLiteral("Falsche Tabelle\r\nErwartet: %1\r\nGefunden: %2").arg(erwartet->fName, table->fName));
        fLast.reset();
        return;
    }
    if (fTabelleErlaubt && !fTabelleErlaubt(table)) {
        Fehler(QStringLiteral("Die Tabelle '%1' wird hier nicht eingelesen.").arg(table->fName));
        fLast.reset();
        return;
    }
    const QString luid = Attr(el, "LUID");
    const QString luk = Attr(el, "LUK");
    uint8_t op = LiesOp(Attr(el, "op"));
    // A record that is the value of a relation is looked up in any case: "insert" becomes 2 | 1 =
    // 3, so an existing row is used and only a missing one inserted.
    if (verschachtelt)
        op |= opRead;
    if ((op & opRemove) && !fEntfernenErlaubt) {
        Fehler(QStringLiteral("Datensätze der Tabelle '%1' werden hier nicht entfernt.").arg(table->fName));
        fLast.reset();
        return;
    }
    TIndex* key = luk.isEmpty() ? GetLUIndex(table) : WaehleIndex(table, luk);
    const QString regName = table->fName + QLatin1Char('_') + luid;

    // Without child elements the record is only a reference back: its LUID gives the record
    // registered earlier. A missing or unknown LUID gives null, and the database is not touched.
    if (!ErstesElement(el->children)) {
        fLast = luid.isEmpty() ? nullptr : fLUIDRecs.value(regName.toUpper());
        return;
    }

    std::shared_ptr<TRecord> rec(ExImNewRecord(table));
    // Starts from the values registered under the same LUID, so the document need not repeat the
    // key fields. This is left out for a plain insert and for a record outside a relation that has
    // its own LUK. It is a copy, so the registered record keeps its values until Registriere
    // replaces it.
    if (!luid.isEmpty() && (op & (opRead | opUpdate | opRemove)) && (verschachtelt || luk.isEmpty()))
        if (const auto r = fLUIDRecs.value(regName.toUpper()))
            rec->CopyDataFrom(r.get());

    // The error_context lines of this record apply until it has been written; the list is then cut
    // back to this length.
    const qsizetype kontextVorher = FErrorContext.size();
    std::vector<TGesammelt> gesammelt;
    xmlNodePtr ersterRecord = nullptr;
    for (xmlNodePtr c = ErstesElement(el->children); c; c = NaechstesElement(c)) {
        if (Ist(c, "fields_relations"))
            SetzeWerte(c, rec.get(), table, dict, gesammelt);
        else if (Ist(c, "properties"))
            SetzeEigenschaften(c, rec.get(), dict, gesammelt);
        else if (Ist(c, "methods"))
            RufeMethoden(c, rec.get());
        else if (Ist(c, "error_context"))
            FErrorContext << Wert(c);
        else if (Ist(c, "record")) {
            // Sections have to stand before the first inner record, since the loop ends here. The
            // inner records wait until this one is written and registered, so they can refer to
            // it.
            ersterRecord = c;
            break;
        } else if (FStrict)
            Fehler(QStringLiteral("unknown tag <%1:%2>").arg(Ns(c), Name(c)));
    }
    // Without a LUK, a unique index covered by the values given replaces the default key.
    if (luk.isEmpty() && !gesammelt.empty())
        if (TIndex* i = WaehleIndex(table, NamenListe(gesammelt)))
            key = i;

    bool gefunden = false;
    bool geschrieben = false;
    try {
        // With "insert" alone this is skipped and gefunden stays false, so the record is inserted
        // without a search.
        if ((op & (opRead | opUpdate | opRemove)) && key) {
            gefunden = LiesGleich(rec.get(), key);
            if (gefunden)
                Anwenden(rec.get(), gesammelt);
        }
        TMkPB* pb = rec->GetPB();
        // With "insert,update" a found row is updated and a missing one inserted. With
        // "read,insert" a found row is left as stored. Removal is the last choice: together with
        // insert or update, a found row is not removed.
        if (gefunden && (op & opUpdate)) {
            pb->Update();
            if (pb->status() == 0) {
                // The check follows the write; an exception from it leaves through the catch
                // below, and the rollback of the transaction takes the write back.
                rec->ValidateAndCheck();
                ExImZeige(rec.get());
                geschrieben = true;
            }
        } else if (op & opInsert) {
            if (!gefunden) {
                pb->Insert();
                if (pb->status() == 0) {
                    rec->ValidateAndCheck();
                    ExImZeige(rec.get());
                    geschrieben = true;
                }
            }
        } else if (gefunden && (op & opRemove)) {
            pb->Remove();
            ExImZeige(rec.get());
        }
    } catch (Exception& e) {
        // Only the message grows; the plain throw passes on the same exception with its type, so
        // ImportFromDocument can still recognise a deadlock.
        e.SetMessage(e.Message() + Kontext(el));
        throw;
    }
    // Only a record found or written counts as a result. A removed one was found, so it stays
    // available to later elements; for one not found, null is registered and hides an earlier
    // record of the same LUID.
    if (!gefunden && !geschrieben)
        rec.reset();
    fLast = rec;
    if (!luid.isEmpty())
        Registriere(regName, rec);
    FErrorContext.resize(kontextVorher);

    // The records that follow inside this one; the value of this element stays its own record.
    const std::shared_ptr<TRecord> eigener = fLast;
    for (xmlNodePtr c = ersterRecord; c; c = NaechstesElement(c)) {
        if (!Ist(c, "record")) {
            if (FStrict)
                Fehler(QStringLiteral("tag <%1:%2> expected, tag <%3:%4> found").arg(ExImXmlNamespace, QStringLiteral("record"), Ns(c), Name(c)));
            continue;
        }
        VerarbeiteRecord(c, dict, nullptr, false);
    }
    // The inner calls have overwritten fLast, and LoeseRelation returns it right after this call.
    fLast = eigener;
}
