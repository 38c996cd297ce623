// XML exchange documents against a real client database: what the document itself must be (well
// formed, no document type, the exchange namespace and signature, known databases), the four
// operations, records referred to by their local identifiers, computed values, strictness, and a
// document that fails leaving nothing of itself in the books.

#include "app/exchange/engine/XMLImport.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shared helpers for the tests. Satz builds one record, Dokument wraps records into a whole
// document and puts in the real names, Importiere runs it and catches the failure, and Art and
// Anzahl then look at what is in the table. The tests create their MandantTestDb before they use
// these helpers.
class XmlImport : public ::testing::Test {
protected:
    // Cleared before and after, so that a test neither starts with support infos from an earlier
    // one nor leaves its own behind.
    void SetUp() override { ClearExImSupportInfos(); }
    void TearDown() override { ClearExImSupportInfos(); }

    // The names a document uses: the client's database, the two tables and the reference of a
    // cost type to its unit.
    struct Namen {
        QString db, art, einheit, rel;
    };
    // Takes the names from the dictionary instead of writing them into the tests. The documents
    // therefore follow the data model if a table or relation is renamed there.
    static Namen LiesNamen()
    {
        Namen n;
        TBaseKostenart k;
        TBaseMengeneinheit e;
        n.db = k.GetDictionary()->fName;
        n.art = k.GetTable()->fName;
        n.einheit = e.GetTable()->fName;
        // Looks for the relation whose fDTable is the cost type and whose fPTable is the unit. If
        // several matched, the last would win; if none did, rel would stay empty and the REL
        // elements of a document would lose their name.
        for (TRelate* r : k.GetTable()->fRelations)
            if (r->fDTable == k.GetTable() && r->fPTable == e.GetTable())
                n.rel = r->fName;
        return n;
    }
    // A document of the exchange namespace around the records of the client's database.
    static QString Dokument(const QString& records, const QString& rootAttr = QString())
    {
        const Namen n = LiesNamen();
        // The four values go in with a single arg call. That way a percent sign with a digit
        // inside the records is not taken for a placeholder, as it would be with chained calls.
        QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<x:data xmlns:x=\"%1\" signature=\"Veltara ExpImp Version 005\" %2>"
                                   "<!-- written by hand --><x:db name=\"%3\">%4</x:db></x:data>")
                        .arg(ExImXmlNamespace, rootAttr, n.db, records);
        // ART, EINHEIT and REL are placeholders and are replaced wherever they stand,
        // case-sensitively, in element names, attributes and values alike. ART_1 thus becomes the
        // table name followed by _1. Test data must not contain these capitals by chance, and a
        // later replacement also runs over names put in by an earlier one.
        return s.replace(QStringLiteral("ART"), n.art).replace(QStringLiteral("EINHEIT"), n.einheit).replace(QStringLiteral("REL"), n.rel);
    }
    // meldung holds the exception's text after a failure, otherwise the importer's own messages
    // joined by a vertical bar.
    struct Ergebnis {
        bool abgebrochen = false;
        QString meldung;
    };
    // Pass mgr when a test sets up the importer first or looks at it afterwards; without it a
    // temporary one is used. Only Exception is caught, so an exception of another type reaches the
    // test framework as a failure.
    static Ergebnis Importiere(const QString& xml, TXMLImport* mgr = nullptr)
    {
        TXMLImport eigener;
        TXMLImport& m = mgr ? *mgr : eigener;
        Ergebnis e;
        try {
            m.ImportFromStr(xml);
        } catch (const Exception& x) {
            e.abgebrochen = true;
            e.meldung = x.Message();
        }
        // Checked after successful and failed imports alike: whatever happened, no transaction may
        // stay open.
        EXPECT_FALSE(TransactionActive());
        if (e.meldung.isEmpty())
            e.meldung = m.fMeldungen.join(QLatin1Char('|'));
        return e;
    }
    // Reads a cost type by its code and returns null if the read does not end with status 0. The
    // filter and the key have to be set before Curr. Status 4 is filtered so that a missing code
    // shows up in status(), which lets tests check that a record is absent.
    static std::unique_ptr<TBaseKostenart> Art(const char* code)
    {
        auto r = std::make_unique<TBaseKostenart>();
        r->GetPB()->SetStatusFilter({4});
        r->SetKeyCode(QString::fromLatin1(code));
        r->GetPB()->Curr();
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }
    // Counts the whole cost type table without regard to codes. Units are not included.
    static int Anzahl()
    {
        TBaseKostenart r;
        return r.GetPB()->GetRecCount();
    }
    // Inserts directly, without the importer, to give a test its starting records.
    static std::unique_ptr<TBaseKostenart> NeueArt(const char* code, const char* bez)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
            r.SCode(QString::fromLatin1(code));
            r.SBezeichnung(QString::fromUtf8(bez));
        });
    }
    // attr and felder go into the XML as they are, without escaping. The table name is still the
    // placeholder ART, so the result is only usable after Dokument.
    static QString Satz(const char* attr, const char* felder)
    {
        return QStringLiteral("<x:record table=\"ART\" %1><x:fields_relations>%2</x:fields_relations></x:record>")
            .arg(QString::fromUtf8(attr), QString::fromUtf8(felder));
    }
};

} // namespace

TEST_F(XmlImport, ADocumentThatIsNotAnExchangeDocumentOfThisClientIsRefusedBeforeAnythingIsWritten)
{
    qktest::MandantTestDb db;
    // A record that could be inserted, so the count of 0 below shows that the refusal came before
    // it had any effect.
    const QString neu = Satz("op=\"insert\"", "<CODE>N1</CODE>");
    struct Fall {
        const char* was;
        QString xml;
        QString beginn;
    };
    // Only the beginning of the message is compared. The database case puts NIRGENDS in front of
    // the real name, so the name in the message goes on after the expected part. The table case
    // replaces the placeholder before Dokument can turn it into the real table name.
    const Fall faelle[] = {
        {"not well formed", QStringLiteral("<x:data xmlns:x=\"%1\"><x:db>").arg(ExImXmlNamespace), QStringLiteral("XML-Error(")},
        {"a document type with an entity",
         QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<d>&e;</d>"),
         QStringLiteral("XML-Error(")},
        {"another namespace", QStringLiteral("<data xmlns=\"urn:other\" signature=\"Veltara ExpImp Version 005\"/>"),
         QStringLiteral("tag <%1:data> expected, tag <urn:other:data> found").arg(ExImXmlNamespace)},
        {"another signature", Dokument(neu).replace(QStringLiteral("Version 005"), QStringLiteral("Version 004")),
         QStringLiteral("Ungültige Signatur\r\nErwartet: Veltara ExpImp Version 005\r\nGefunden: Veltara ExpImp Version 004")},
        {"an unknown database", Dokument(neu).replace(QStringLiteral("name=\""), QStringLiteral("name=\"NIRGENDS")),
         QStringLiteral("Datenbank 'NIRGENDS")},
        {"an unknown table", Dokument(QString(neu).replace(QStringLiteral("table=\"ART\""), QStringLiteral("table=\"GIBTSNICHT\""))),
         QStringLiteral("Tabelle 'GIBTSNICHT' existiert nicht.")},
    };
    for (const Fall& f : faelle) {
        const Ergebnis e = Importiere(f.xml);
        EXPECT_TRUE(e.abgebrochen) << f.was;
        EXPECT_TRUE(e.meldung.startsWith(f.beginn)) << f.was << ": " << e.meldung.toStdString();
        EXPECT_EQ(Anzahl(), 0) << f.was;
    }
    // A parse error says where it is.
    const Ergebnis kaputt = Importiere(QStringLiteral("<a>\n<b></a>"));
    // The closing tag of a on the second line meets the still open b, so the line is fixed; the
    // column is left open.
    EXPECT_TRUE(kaputt.meldung.contains(QStringLiteral("Zeile 2, Spalte"))) << kaputt.meldung.toStdString();
}

TEST_F(XmlImport, TheOperationsReadInsertUpdateAndRemoveRecordsFoundByTheirUniqueKey)
{
    qktest::MandantTestDb db;
    // The ID is kept to show later that the update changed this record and did not replace it.
    const int32_t altId = NeueArt("A1", "Material alt")->fID;
    NeueArt("A3", "Weg damit");
    TXMLImport m;
    // The order matters: A1 is updated first and then named again with "read,insert". If that
    // second element wrote anything, the description would be "nicht geschrieben" and not
    // "Material neu".
    const Ergebnis e = Importiere(Dokument(Satz("op=\"update\"", "<CODE>A1</CODE><BEZEICHNUNG>Material neu</BEZEICHNUNG>")
                                           + Satz("op=\"update\" LUID=\"9\"", "<CODE>FEHLT</CODE><BEZEICHNUNG>x</BEZEICHNUNG>")
                                           + Satz("op=\"insert\"", "<CODE>A2</CODE><BEZEICHNUNG>Zeile 1\nZeile 2</BEZEICHNUNG>")
                                           + Satz("op=\"read,insert\" LUID=\"1\"", "<CODE>A1</CODE><BEZEICHNUNG>nicht geschrieben</BEZEICHNUNG>")
                                           + Satz("op=\"remove\"", "<CODE>A3</CODE>")),
                                  &m);
    ASSERT_FALSE(e.abgebrochen) << e.meldung.toStdString();
    auto a1 = Art("A1");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->fID, altId);
    EXPECT_EQ(a1->LBezeichnung(), QStringLiteral("Material neu")) << "an update is written; read and insert of an existing one is not";
    EXPECT_FALSE(Art("FEHLT")) << "an update of a missing record writes nothing";
    auto a2 = Art("A2");
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->LBezeichnung(), QStringLiteral("Zeile 1\r\nZeile 2")) << "line breaks become CRLF";
    EXPECT_FALSE(Art("A3"));
    // Two at the start, plus A2, minus A3. The update of FEHLT adds nothing.
    EXPECT_EQ(Anzahl(), 2);
}

TEST_F(XmlImport, ADocumentThatFailsHalfWayLeavesNothingAndTellsTheRecordsContext)
{
    qktest::MandantTestDb db;
    // The record that the document's second insert will collide with.
    NeueArt("A1", "Material");
    // Insert alone does not look: the second record meets the duplicate key.
    const Ergebnis e = Importiere(Dokument(Satz("op=\"insert\"", "<CODE>B1</CODE>")
                                           + QStringLiteral("<x:record table=\"ART\" op=\"insert\"><x:error_context>Zeile 7 der Quelle</x:error_context>"
                                                            "<x:fields_relations><CODE>A1</CODE></x:fields_relations></x:record>")));
    EXPECT_TRUE(e.abgebrochen);
    // The record's error_context stands in the message ahead of the XML of the failing node, so a
    // user can find the place in the source data.
    EXPECT_TRUE(e.meldung.contains(QStringLiteral("\r\nZeile 7 der Quelle\r\nXML Knoten:\r\n"))) << e.meldung.toStdString();
    EXPECT_TRUE(e.meldung.contains(QStringLiteral("<CODE>A1</CODE>"))) << e.meldung.toStdString();
    EXPECT_FALSE(Art("B1")) << "the record before the failing one is rolled back with it";
    // Only A1 from the setup is left.
    EXPECT_EQ(Anzahl(), 1);
}

TEST_F(XmlImport, RecordsOfTheDocumentAreReferredToByTheirLocalIdentifierAndTheirValuesComputed)
{
    qktest::MandantTestDb db;
    TXMLImport m;
    // K1 comes first because K2 needs both names it registers: the nested unit under LUID 7 and K1
    // itself under LUID 1. The registered name is the table name, an underscore and the LUID,
    // which is why K2 can compute its description from ART_1. K3 does without the registry and
    // names the unit by its code.
    const Ergebnis e = Importiere(
        Dokument(QStringLiteral("<x:record table=\"ART\" op=\"insert\" LUID=\"1\"><x:fields_relations><CODE>K1</CODE>"
                                "<BEZEICHNUNG>Material</BEZEICHNUNG>"
                                "<REL><x:record table=\"EINHEIT\" LUID=\"7\" op=\"insert\"><x:fields_relations><CODE>7</CODE>"
                                "<KURZBEZEICHNUNG>Stk</KURZBEZEICHNUNG></x:fields_relations></x:record></REL>"
                                "</x:fields_relations></x:record>"
                                "<x:record table=\"ART\" op=\"insert\"><x:fields_relations><CODE>K2</CODE>"
                                "<BEZEICHNUNG content=\"1\">ART_1.Bezeichnung</BEZEICHNUNG>"
                                "<REL><x:record table=\"EINHEIT\" LUID=\"7\"/></REL></x:fields_relations></x:record>"
                                "<x:record table=\"ART\" op=\"insert\"><x:fields_relations><CODE>K3</CODE>"
                                "<REL><CODE>7</CODE></REL></x:fields_relations></x:record>")),
        &m);
    ASSERT_FALSE(e.abgebrochen) << e.meldung.toStdString();
    auto k1 = Art("K1");
    auto k2 = Art("K2");
    auto k3 = Art("K3");
    ASSERT_TRUE(k1 && k2 && k3);
    // Needed for the two comparisons below, which would also hold if all three references were 0.
    EXPECT_NE(k1->fMengeneinheit_ID, 0) << "the nested unit is inserted and referred to";
    EXPECT_EQ(k2->fMengeneinheit_ID, k1->fMengeneinheit_ID) << "an empty record element names the one registered first";
    EXPECT_EQ(k3->fMengeneinheit_ID, k1->fMengeneinheit_ID) << "a relation given by its key fields is read";
    EXPECT_EQ(k2->LBezeichnung(), QStringLiteral("Material")) << "a property path of a registered record";
    // Asks the importer after the import has ended, which is why m was passed in.
    EXPECT_EQ(m.Registriert(LiesNamen().art, QStringLiteral("1")), nullptr) << "the registry lives for one document";
}

TEST_F(XmlImport, UnknownElementsAreIgnoredUnlessTheDocumentIsStrict)
{
    qktest::MandantTestDb db;
    // Has one field the table does not know. The lenient document adds an unknown element beside
    // the record as well, so both places are covered.
    const QString satz = Satz("op=\"insert\"", "<CODE>S1</CODE><GIBTSNICHT>1</GIBTSNICHT>");
    const Ergebnis locker = Importiere(Dokument(satz + QStringLiteral("<x:fremd/>"), QStringLiteral("strict=\"false\"")));
    EXPECT_FALSE(locker.abgebrochen) << locker.meldung.toStdString();
    EXPECT_TRUE(Art("S1"));
    // The unknown element beside the record is left out here, so the failure must come from the
    // field. In the message the part before the colon is empty because the field has no namespace.
    const Ergebnis streng = Importiere(Dokument(QString(satz).replace(QStringLiteral("S1"), QStringLiteral("S2")), QStringLiteral("strict=\"true\"")));
    EXPECT_TRUE(streng.abgebrochen);
    EXPECT_TRUE(streng.meldung.startsWith(QStringLiteral("unknown tag <:GIBTSNICHT>"))) << streng.meldung.toStdString();
    EXPECT_FALSE(Art("S2"));
}

// A relation element with "content" names a record of the document by its registered name; a
// name that registers nothing or a record of another table stops the document.
TEST_F(XmlImport, AComputedRelationNamesARecordOfTheDocument)
{
    qktest::MandantTestDb db;
    // Stands on its own before the record that uses it, not nested in it: the name must be
    // registered by the time the expression is computed.
    const QString einheit = QStringLiteral("<x:record table=\"EINHEIT\" LUID=\"7\" op=\"insert\"><x:fields_relations><CODE>7</CODE>"
                                           "<KURZBEZEICHNUNG>Stk</KURZBEZEICHNUNG></x:fields_relations></x:record>");
    // With content the element's text is an expression and not a value; EINHEIT_7 is the unit
    // registered under LUID 7.
    const Ergebnis e = Importiere(Dokument(einheit + Satz("op=\"insert\"", "<CODE>B1</CODE><REL content=\"1\">EINHEIT_7</REL>")));
    ASSERT_FALSE(e.abgebrochen) << e.meldung.toStdString();
    auto b1 = Art("B1");
    ASSERT_TRUE(b1);
    TBaseMengeneinheit m;
    m.GetPB()->SetStatusFilter({4});
    // Reads the unit through the ID stored in B1, so the test proves where the reference leads and
    // not merely that it is set.
    m.SetKeyID(b1->fMengeneinheit_ID);
    m.GetPB()->Curr();
    EXPECT_EQ(m.GetPB()->status(), 0) << "the unit the document inserted";
    EXPECT_EQ(m.LKurzbezeichnung().trimmed(), QStringLiteral("Stk"));

    // EINHEIT_9 is registered nowhere in its document. ART_3 is registered, but it is a cost type
    // where the relation needs a unit.
    struct Fall {
        const char* name;
        QString records;
        const char* meldung;
    } faelle[] = {
        {"a name the document did not register", Satz("op=\"insert\"", "<CODE>B2</CODE><REL content=\"1\">EINHEIT_9</REL>"),
         "nennt keinen Datensatz des Dokuments"},
        {"a record of another table",
         Satz("op=\"insert\" LUID=\"3\"", "<CODE>B3</CODE>") + Satz("op=\"insert\"", "<CODE>B4</CODE><REL content=\"1\">ART_3</REL>"),
         "ist kein Datensatz der Tabelle"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Taken anew for each case, since B1 from the first import stays in the table. In the
        // second case B3 precedes the failing record and must be gone again afterwards.
        const int vorher = Anzahl();
        const Ergebnis r = Importiere(Dokument(f.records));
        EXPECT_TRUE(r.abgebrochen);
        EXPECT_TRUE(r.meldung.contains(QString::fromUtf8(f.meldung))) << r.meldung.toStdString();
        EXPECT_EQ(Anzahl(), vorher) << "nothing of the document stays";
    }
}

// The "methods" of a record call what its class publishes as methods; the client's records
// publish none, so a strict document that names one stops and a lenient one goes on without it.
TEST_F(XmlImport, AMethodTheRecordDoesNotPublishIsRefusedInAStrictDocument)
{
    qktest::MandantTestDb db;
    // Satz has no place for a methods element, so the record is built here. It is still only
    // usable after Dokument, which replaces ART.
    const auto satz = [](const char* code) {
        return QStringLiteral("<x:record table=\"ART\" op=\"insert\"><x:fields_relations><CODE>%1</CODE></x:fields_relations>"
                              "<x:methods><Loeschen/></x:methods></x:record>")
            .arg(QString::fromLatin1(code));
    };
    const Ergebnis locker = Importiere(Dokument(satz("M1"), QStringLiteral("strict=\"false\"")));
    EXPECT_FALSE(locker.abgebrochen) << locker.meldung.toStdString();
    // The unknown method is skipped, but the record itself is written.
    EXPECT_TRUE(Art("M1"));
    const Ergebnis streng = Importiere(Dokument(satz("M2"), QStringLiteral("strict=\"true\"")));
    EXPECT_TRUE(streng.abgebrochen);
    EXPECT_TRUE(streng.meldung.startsWith(QStringLiteral("unknown tag <:Loeschen>"))) << streng.meldung.toStdString();
    EXPECT_FALSE(Art("M2"));
}

// A deadlock of the record layer takes the document back and starts it again after a pause, at
// most five times in all; any other failure of the record layer ends the document at once. The
// deadlock comes from a function of the document's computed value, the way a record read in an
// expression meets it.
TEST_F(XmlImport, ADeadlockStartsTheDocumentAgainUpToFiveTimesAndOtherFailuresEndIt)
{
    // fehlschlaege is how many calls of the function fail, versuche how many attempts the importer
    // must count, and eingelesen whether the document gets in at the end. With four failures the
    // fifth attempt succeeds; with five there is no sixth. Status 84 is not tried again, so it
    // ends after one attempt.
    struct Fall {
        const char* name;
        int16_t status;
        int fehlschlaege;
        int versuche;
        bool eingelesen;
    } faelle[] = {
        {"one deadlock", 78, 1, 2, true},
        {"a deadlock on four attempts", 78, 4, 5, true},
        {"a deadlock on the fifth attempt too", 78, 5, 5, false},
        {"a record in use", 84, 1, 1, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new database for each case, so the count at the end is 2 or 0 whatever the case before
        // wrote.
        qktest::MandantTestDb db;
        // Lives outside the function and so counts on across the attempts of one import.
        int aufrufe = 0;
        // The function captures aufrufe and f by reference. It must be out of the library again
        // before this pass of the loop ends.
        GetStandardLibrary()->AddSimpleFunction(QStringLiteral("Klemmt"), ftString, 1, ftsInteger, [&](TValueList&) -> std::unique_ptr<TValue> {
            if (++aufrufe <= f.fehlschlaege) {
                auto* c = new TMkContext;
                // The status is all that tells a deadlock from a record in use here; the exception
                // type is the same.
                c->fStatus = f.status;
                throw EMkError(c);
            }
            return TValueString::CreateAsCopy(QStringLiteral("Material"));
        });
        TXMLImport m;
        // Very short pauses, so that the four waits of the longest case do not slow the test down.
        m.fPauseMinMs = 1;
        m.fPauseSpanneMs = 2;
        // D1 is inserted before D2 calls the failing function. If an attempt did not take D1 back,
        // the next one would meet its own D1 as a duplicate key. The equals sign starts a formula,
        // unlike the plain property path used further up.
        const Ergebnis e = Importiere(Dokument(Satz("op=\"insert\" LUID=\"1\"", "<CODE>D1</CODE>")
                                               + Satz("op=\"insert\"", "<CODE>D2</CODE><BEZEICHNUNG content=\"1\">=Klemmt(1)</BEZEICHNUNG>")),
                                      &m);
        // Removed before the checks, because a failing ASSERT leaves the test at once and would
        // leave the function in the library with dangling references.
        GetStandardLibrary()->RemoveFunction(QStringLiteral("Klemmt"));
        EXPECT_EQ(m.fVersuche, f.versuche);
        EXPECT_EQ(e.abgebrochen, !f.eingelesen) << e.meldung.toStdString();
        EXPECT_EQ(Anzahl(), f.eingelesen ? 2 : 0) << "the record before the failing one is taken back with it and written once";
        if (f.eingelesen) {
            auto d2 = Art("D2");
            ASSERT_TRUE(d2);
            EXPECT_EQ(d2->LBezeichnung(), QStringLiteral("Material"));
        }
    }
}

// A record's local identifier names what its element found or wrote last: an update that finds
// nothing leaves the name without record, so a later reference to it stays empty; a read of an
// existing record that writes nothing registers the record read.
TEST_F(XmlImport, ALocalIdentifierNamesWhatItsLastElementFoundOrWrote)
{
    qktest::MandantTestDb db;
    const auto einheit = [](int32_t code, const char* kurz) {
        return qktest::MandantTestDb::Insert<TBaseMengeneinheit>([&](TBaseMengeneinheit& e) {
            e.fCode = code;
            e.SKurzbezeichnung(QString::fromLatin1(kurz));
        });
    };
    // A unit that exists before the document; its ID tells it apart from the one the document
    // inserts.
    const int32_t fuenf = einheit(5, "alt")->fID;
    // A cost type whose relation holds only an empty record element, so its unit can come from the
    // registry alone.
    const auto art = [](const char* code, const char* luid) {
        return QStringLiteral("<x:record table=\"ART\" op=\"insert\"><x:fields_relations><CODE>%1</CODE>"
                              "<REL><x:record table=\"EINHEIT\" LUID=\"%2\"/></REL></x:fields_relations></x:record>")
            .arg(QString::fromLatin1(code), QString::fromLatin1(luid));
    };
    // The counterpart of Satz for units.
    const auto satz = [](const char* attr, const char* felder) {
        return QStringLiteral("<x:record table=\"EINHEIT\" %1><x:fields_relations>%2</x:fields_relations></x:record>")
            .arg(QString::fromLatin1(attr), QString::fromLatin1(felder));
    };
    // The order is the test. LUID 7 first names the inserted unit 7, which R1 gets. The update
    // under the same LUID looks for code 8, finds nothing and takes the name away, so R2 gets no
    // unit although unit 7 is still in the table. LUID 5 then names the existing unit that was
    // only read, and R3 gets it.
    const Ergebnis e = Importiere(Dokument(satz("LUID=\"7\" op=\"insert\"", "<CODE>7</CODE><KURZBEZEICHNUNG>Stk</KURZBEZEICHNUNG>")
                                           + art("R1", "7")
                                           + satz("LUID=\"7\" op=\"update\"", "<CODE>8</CODE><KURZBEZEICHNUNG>x</KURZBEZEICHNUNG>")
                                           + art("R2", "7")
                                           + satz("LUID=\"5\" op=\"read,insert\"", "<CODE>5</CODE><KURZBEZEICHNUNG>neu</KURZBEZEICHNUNG>")
                                           + art("R3", "5")));
    ASSERT_FALSE(e.abgebrochen) << e.meldung.toStdString();
    auto r1 = Art("R1"), r2 = Art("R2"), r3 = Art("R3");
    ASSERT_TRUE(r1 && r2 && r3);
    EXPECT_NE(r1->fMengeneinheit_ID, 0);
    // Rules out that R1 was given the unit that was there before.
    EXPECT_NE(r1->fMengeneinheit_ID, fuenf);
    EXPECT_EQ(r2->fMengeneinheit_ID, 0) << "the update found nothing";
    EXPECT_EQ(r3->fMengeneinheit_ID, fuenf) << "the record read";
    TBaseMengeneinheit m;
    // Units 5 and 7; the update of code 8 must not have become an insert.
    EXPECT_EQ(m.GetPB()->GetRecCount(), 2) << "no unit 8";
    m.GetPB()->SetStatusFilter({4});
    // Reads unit 5 again from the table, since the description "neu" in the document must not have
    // reached it.
    m.SetKeyID(fuenf);
    m.GetPB()->Curr();
    EXPECT_EQ(m.LKurzbezeichnung().trimmed(), QStringLiteral("alt")) << "a read and insert of an existing unit writes nothing";
}
