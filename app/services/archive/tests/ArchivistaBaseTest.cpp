/*
 * Builds documents, barcodes and server information straight from XML nodes and checks what they
 * report, without any server. Most cases start from the complete attribute set of Dokument, change
 * or remove single attributes, build a fresh document with archivBaseBeleg and compare what a save
 * would send through archivBaseParams. Reading, change detection and sending are checked side by
 * side, because HasChanges and the sent fields need not agree. The error cases pin exact message
 * texts, so a reworded message breaks them.
 */
#include "app/services/archive/ArchivistaBase.h"

#include "app/services/archive/tests/ArchivTestSupport.h"

#include <gtest/gtest.h>

using archivtest::Attribute;
using archivtest::BelegElement;
using archivtest::Dokument;

namespace {

// A document built from the attributes; the holder keeps the node alive.
std::unique_ptr<TArchivistaBeleg> archivBaseBeleg(const Attribute& a)
{
    // The holder lives only until the return, so every check on the returned document runs after
    // this QDomDocument has gone.
    QDomDocument holder;
    return std::make_unique<TArchivistaBeleg>(BelegElement(holder, a), nullptr);
}

// Cuts the request down to the fields after the barcode: from "...&barcode=RE1&uv_FBbezahlt=0"
// remains "uv_FBbezahlt=0", and nothing remains when the barcode comes last. This relies on the
// barcode value being encoded, since a raw "&" in it would move the second cut.
QString archivBaseParams(const TArchivistaBeleg& beleg)
{
    return beleg.SaveParameter().section(QStringLiteral("&barcode="), 1).section(QLatin1Char('&'), 1);
}

} // namespace

TEST(ArchivistaBeleg, ReadsEveryPropertyFromTheNodeInItsType)
{
    Attribute a = Dokument(QStringLiteral("4711"), QStringLiteral("RE000123"));
    a["FBBrutto"] = QStringLiteral("1234.5");
    a["FBBelegdatum"] = QStringLiteral("2023-05-17 08:30:00");
    a["FBMandant"] = QStringLiteral("12");
    a["FBKonto"] = QStringLiteral("4000");
    a["Seiten"] = QStringLiteral("3");
    auto beleg = archivBaseBeleg(a);
    EXPECT_EQ(beleg->AkteNr(), QStringLiteral("4711"));
    EXPECT_EQ(beleg->GetUID(), 4711);
    EXPECT_EQ(beleg->Barcode(), QStringLiteral("RE000123"));
    // Amounts compare by value, so "1234.5" from the node equals "1234.50" here.
    EXPECT_EQ(beleg->FIBUBruttobetrag(), Currency::FromString(QStringLiteral("1234.50")));
    EXPECT_EQ(beleg->FIBUMandant(), 12);
    EXPECT_EQ(beleg->FIBUBelegdatum().ToDateTime(), QDateTime(QDate(2023, 5, 17), QTime(8, 30)));
    EXPECT_EQ(beleg->Seiten().GetCount(), 3);
    // Items count from 0 and page numbers from 1: with Seiten "3" the last item is 2 and carries
    // page 3.
    EXPECT_EQ(beleg->Seiten().Item(2)->GetSeite(), 3);
    EXPECT_EQ(beleg->Seiten().Item(2)->Akte(), QStringLiteral("4711"));
    EXPECT_FALSE(beleg->HasChanges()) << "a freshly read document with complete attributes has no changes";
}

TEST(ArchivistaBeleg, DateTextsReadAsDesigned)
{
    struct Case {
        const char* text;
        QDateTime expected; // invalid: day 0
    };
    // Only year-month-day with a time is accepted, with leading blanks skipped. The German form, a
    // date without time, the impossible 30 February and an empty text all give day 0 instead of
    // raising an error.
    const Case cases[] = {
        { "2023-05-17 08:30:00", QDateTime(QDate(2023, 5, 17), QTime(8, 30)) },
        { "  2023-05-17 08:30:05", QDateTime(QDate(2023, 5, 17), QTime(8, 30, 5)) },
        { "17.05.2023", QDateTime() },
        { "2023-05-17", QDateTime() },
        { "2023-02-30 10:00:00", QDateTime() },
        { "", QDateTime() },
    };
    for (const Case& c : cases) {
        Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
        a["Datum"] = QString::fromLatin1(c.text);
        auto beleg = archivBaseBeleg(a);
        // An invalid expected value selects the check for day 0, which is compared as a plain
        // number because an invalid QDateTime has no date to compare with.
        if (c.expected.isValid())
            EXPECT_EQ(beleg->ScanDatum().ToDateTime(), c.expected) << c.text;
        else
            EXPECT_EQ(beleg->ScanDatum().Value(), 0.0) << c.text;
    }
}

TEST(ArchivistaBeleg, MissingRequiredAttributeFailsWithItsName)
{
    // These attributes must be present even when their text is empty; the optional flags further
    // down may be absent. The failure entry after the call is reached only if the constructor
    // raises nothing.
    for (const char* name : { "Akte", "Barcode", "Seiten", "FBBelegart", "Titel", "FBMandant" }) {
        Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
        a.remove(QString::fromLatin1(name));
        try {
            archivBaseBeleg(a);
            ADD_FAILURE() << name << " missing was accepted";
        } catch (const TBAMissingAttributeException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("attribut (%1) nicht gefunden.").arg(QString::fromLatin1(name)));
        }
    }
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    // An attribute that is present but holds no number fails differently from a missing one: the
    // conversion error comes through, not TBAMissingAttributeException.
    a["FBMandant"] = QStringLiteral("zwölf");
    EXPECT_THROW(archivBaseBeleg(a), EConvertError);
}

TEST(ArchivistaBeleg, DeletableOnlyWhenFreeAndAtMostOneVersion)
{
    struct Case {
        const char* what;
        std::map<QString, QString> set;
        std::vector<QString> remove;
        bool loeschbar;
    };
    // Each row changes one condition of the deletable default document. Zero versions still allow
    // deletion, two forbid it, and an unknown count forbids it too. MDzuordenbar "0" blocks only
    // while there is a barcode, which the last two rows show by differing in nothing else.
    const Case cases[] = {
        { "free document", {}, {}, true },
        { "no versions", { { "MDVersionen", "0" } }, {}, true },
        { "two versions", { { "MDVersionen", "2" } }, {}, false },
        { "versions unknown", {}, { "MDVersionen" }, false },
        { "booked", { { "FBgebucht", "1" } }, {}, false },
        { "workflow lock", { { "MDLoeschsperreWorkflow", "true" } }, {}, false },
        { "unassignable with barcode", { { "MDzuordenbar", "0" } }, {}, false },
        { "unassignable without barcode", { { "MDzuordenbar", "0" }, { "Barcode", "" } }, {}, true },
    };
    for (const Case& c : cases) {
        Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
        for (const auto& [k, v] : c.set)
            a[k] = v;
        for (const QString& k : c.remove)
            a.remove(k);
        EXPECT_EQ(archivBaseBeleg(a)->Loeschbar(), c.loeschbar) << c.what;
    }
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    // A missing count reads as -1. A plain "at most one" comparison would let -1 pass, so the
    // unknown count has to be ruled out separately, as the row "versions unknown" demands.
    a.remove(QStringLiteral("MDVersionen"));
    EXPECT_EQ(archivBaseBeleg(a)->VersionenAnzahl(), -1);
}

TEST(ArchivistaBeleg, VersionsComeFromTheFileNumberListAndShareTheDeleteRule)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    a["MDAkten"] = QStringLiteral("11,12,13");
    a["MDVersionen"] = QStringLiteral("3");
    auto beleg = archivBaseBeleg(a);
    ASSERT_EQ(beleg->BelegVersionen().size(), 3u);
    EXPECT_EQ(beleg->BelegVersionen()[1].AkteNr, QStringLiteral("12"));
    // The number of versions blocks deleting the document as a whole but not a single version:
    // with three versions entry 12 is deletable while the document is not. Booking blocks both, as
    // the second document built below shows.
    EXPECT_TRUE(beleg->BelegVersionen()[1].Loeschbar);
    EXPECT_FALSE(beleg->Loeschbar());
    a["FBgebucht"] = QStringLiteral("1");
    EXPECT_FALSE(archivBaseBeleg(a)->BelegVersionen()[0].Loeschbar);
}

TEST(ArchivistaBeleg, SaveSendsChangedWriteableFieldsInFieldOrder)
{
    auto beleg = archivBaseBeleg(Dokument(QStringLiteral("1"), QStringLiteral("RE000123")));
    beleg->SetFIBUBelegnummer(QStringLiteral("4711"));
    beleg->SetFIBUgebucht(true);
    beleg->SetAkteNr(QStringLiteral("99")); // read-only: never sent
    EXPECT_TRUE(beleg->HasChanges());
    EXPECT_EQ(archivBaseParams(*beleg), QStringLiteral("uv_FBBelegnummer=4711&uv_FBgebucht=1"));
    const TArchivistaFieldChanges changes = beleg->GetChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]->FieldName, QStringLiteral("FBBelegnummer"));
    // QString() equals any empty text, so this asks for an empty earlier value and does not tell
    // null from empty.
    EXPECT_EQ(changes[0]->Vorher, QString());
    EXPECT_EQ(changes[0]->Nachher, QStringLiteral("4711"));
    beleg->Revert();
    EXPECT_FALSE(beleg->HasChanges());
}

TEST(ArchivistaBeleg, ValuesAreEncodedSoTheyCannotAddParameters)
{
    auto beleg = archivBaseBeleg(Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
    beleg->SetFIBUBuchungstext(QStringLiteral("Miete & Co=1"));
    const QString params = archivBaseParams(*beleg);
    EXPECT_TRUE(params.startsWith(QStringLiteral("uv_Titel="))) << params.toStdString();
    EXPECT_EQ(params.count(QLatin1Char('&')), 0) << params.toStdString();
    // The 9 skips "uv_Titel=". fromPercentEncoding leaves a plus sign as it is, so a blank sent as
    // "+" would fail here; it has to travel as %20.
    EXPECT_EQ(QUrl::fromPercentEncoding(params.mid(9).toLatin1()), QStringLiteral("Miete & Co=1"));
}

TEST(ArchivistaBeleg, MissingOptionalFlagsAreReportedAndSentAsZero)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    // Without these two attributes the flags read as off, yet there is no received text that
    // matches "0". They therefore count as changed, and the next save writes the zeros to the
    // archive.
    a.remove(QStringLiteral("MDLoeschsperreWorkflow"));
    a.remove(QStringLiteral("FBbezahlt"));
    auto beleg = archivBaseBeleg(a);
    EXPECT_TRUE(beleg->HasChanges());
    EXPECT_EQ(archivBaseParams(*beleg), QStringLiteral("uv_MDLoeschsperreWorkflow=0&uv_FBbezahlt=0"));
}

TEST(ArchivistaBeleg, EmptyIntegerCountsUnchangedButIsSent)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    a["FBmehrfach"] = QString();
    auto beleg = archivBaseBeleg(a);
    EXPECT_EQ(beleg->FIBUmultiuse(), 0);
    // The empty text and the value 0 count as equal for HasChanges, while the request still
    // carries the 0. A false HasChanges therefore does not mean that a save would send no fields.
    EXPECT_FALSE(beleg->HasChanges());
    EXPECT_EQ(archivBaseParams(*beleg), QStringLiteral("uv_FBmehrfach=0"));
}

TEST(ArchivistaBeleg, ClearAllFieldsSendsNullAndRevertKeepsNull)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    a["FBKonto"] = QStringLiteral("4000");
    auto beleg = archivBaseBeleg(a);
    beleg->ClearAllFields();
    EXPECT_EQ(beleg->FIBUKonto(), QString());
    const QString params = archivBaseParams(*beleg);
    for (const char* name : { "FBBelegart", "FBKonto", "Titel", "FBgebucht", "FBMandant", "EVKnr" })
        EXPECT_TRUE(params.contains(QStringLiteral("uv_%1=NULL").arg(QString::fromLatin1(name)))) << name;
    // The barcode names the document to update and is not a writeable field, so clearing must not
    // send it as NULL.
    EXPECT_FALSE(params.contains(QStringLiteral("uv_Barcode")));
    // Revert brings back the readable value "4000" but not the sent text: the request is the same
    // as before, with NULL in every cleared field. Only loading the document again gives a state
    // without it.
    beleg->Revert();
    EXPECT_EQ(beleg->FIBUKonto(), QStringLiteral("4000"));
    EXPECT_EQ(archivBaseParams(*beleg), params);
}

TEST(ArchivistaBeleg, EmptyWriteableDateReadsAsDayZeroAndIsSent)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    a["FBBelegdatum"] = QString();
    auto beleg = archivBaseBeleg(a);
    // The empty date becomes day 0 and is written out as 1899-12-30 with a time. That text differs
    // from the empty one received, so the document counts as changed without any setter call.
    EXPECT_TRUE(beleg->HasChanges());
    const TArchivistaFieldChanges changes = beleg->GetChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->FieldName, QStringLiteral("FBBelegdatum"));
    EXPECT_EQ(changes[0]->Nachher, QStringLiteral("1899-12-30 00:00:00"));
}

TEST(ArchivistaBeleg, CurrencyKeepsItsPointWhateverTheLocale)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    a["FBBrutto"] = QStringLiteral("1234.5");
    a["FBBelegdatum"] = QStringLiteral("2023-05-17 00:00:00");
    auto beleg = archivBaseBeleg(a);
    EXPECT_FALSE(beleg->HasChanges());
    // The amount goes out as "99.9", with a point and without padding to two decimals; a decimal
    // comma from the locale would be a different text.
    beleg->SetFIBUBruttobetrag(Currency::FromString(QStringLiteral("99.9")));
    EXPECT_EQ(archivBaseParams(*beleg), QStringLiteral("uv_FBBrutto=99.9"));
}

TEST(ArchivistaBeleg, BookingTextIsCutTo2024Characters)
{
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    // The limit holds on both ways in: 3000 characters from the node and 2500 through the setter
    // both end at 2024.
    a["Titel"] = QString(3000, QLatin1Char('x'));
    auto beleg = archivBaseBeleg(a);
    EXPECT_EQ(beleg->FIBUBuchungstext().size(), 2024);
    beleg->SetFIBUBuchungstext(QString(2500, QLatin1Char('y')));
    EXPECT_EQ(beleg->FIBUBuchungstext().size(), 2024);
}

TEST(ArchivistaBeleg, InHouseSubTypeTexts)
{
    struct Case {
        const char* code;
        int first;
        const char* firstText;
        int second;
        const char* secondText;
    };
    const Case cases[] = {
        { "5", 5, "Korrespondenz", -1, "???" },
        { "10", 1, "Wartungsvertrag", 0, "FIBU" },
        { "87", 8, "DSGVO", 7, "ZBIS" },
        { "99", 9, "???", 9, "" },
        { "", -1, "???", -1, "???" },
        { "x4", -1, "???", 4, "EinAus Schulversion" },
    };
    for (const Case& c : cases) {
        Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
        a["EVDokSubTyp"] = QString::fromLatin1(c.code);
        auto beleg = archivBaseBeleg(a);
        EXPECT_EQ(beleg->EVDokSubTyp1Int(), c.first) << c.code;
        EXPECT_EQ(beleg->EVDokSubTyp1(), QString::fromUtf8(c.firstText)) << c.code;
        EXPECT_EQ(beleg->EVDokSubTyp2Int(), c.second) << c.code;
        EXPECT_EQ(beleg->EVDokSubTyp2(), QString::fromUtf8(c.secondText)) << c.code;
    }
}

TEST(ArchivistaBarcode, ReadsItsAreaAndComputesTheEnclosingRectangle)
{
    // The area is slightly turned, so no single corner supplies the rectangle: left 8 and bottom
    // 62 come from corner 4, top 18 from corner 2 and right 112 from corner 3.
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray("<barcode><code>RE000123</code><type>Code39</type><checksum>7</checksum>"
                                          "<skew>1.25</skew><X1>10</X1><Y1>20</Y1><X2>110</X2><Y2>18</Y2>"
                                          "<X3>112</X3><Y3>60</Y3><X4>8</X4><Y4>62</Y4></barcode>")));
    const TArchivistaBarcode barcode(doc.documentElement());
    EXPECT_EQ(barcode.Code, QStringLiteral("RE000123"));
    EXPECT_EQ(barcode.CodeType, QStringLiteral("Code39"));
    EXPECT_EQ(barcode.Checksum, 7);
    EXPECT_EQ(barcode.Skew, Currency::FromString(QStringLiteral("1.25")));
    const TRectInt r = barcode.Rect();
    EXPECT_EQ(r.Left, 8);
    EXPECT_EQ(r.Top, 18);
    EXPECT_EQ(r.Right, 112);
    EXPECT_EQ(r.Bottom, 62);
    try {
        // The braces matter: with round brackets this line would declare a function and construct
        // nothing.
        TArchivistaBarcode empty { QDomElement() };
        ADD_FAILURE() << "a null node was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("empty Node."));
    }
}

TEST(ArchivistaInfo, ReadsBothDisksAndFailsWithoutOne)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray("<meldung><system><disk dev=\"/\"><total>100</total><free>40</free><used>60</used>"
                                          "<percent>60</percent></disk><disk dev=\"/home/data\"><total>900</total></disk>"
                                          "</system></meldung>")));
    const TArchivistaInfo info(doc.documentElement());
    EXPECT_EQ(info.SystemInfo->OSDisk->FreeSpace, 40);
    EXPECT_EQ(info.SystemInfo->OSDisk->Usage, 60);
    EXPECT_EQ(info.SystemInfo->DataDisk->Total, 900);
    // The data disk has only a total in this answer; the absent used element reads as 0, whereas
    // an absent disk is an error.
    EXPECT_EQ(info.SystemInfo->DataDisk->Used, 0);
    ASSERT_TRUE(doc.setContent(QByteArray("<meldung><system><disk dev=\"/\"/></system></meldung>")));
    try {
        TArchivistaInfo missing(doc.documentElement());
        ADD_FAILURE() << "a missing data disk was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("empty node."));
    }
}

// The update request carries the barcode as one value: a blank or "&" in it neither breaks the
// request nor adds a field the archive would read.
TEST(ArchivistaBeleg, TheUpdateRequestSendsTheBarcodeAsOneValue)
{
    auto beleg = archivBaseBeleg(Dokument(QStringLiteral("4711"), QStringLiteral("ER 101/2&FBgebucht=0")));
    const QUrlQuery q(beleg->SaveParameter());
    EXPECT_EQ(q.queryItemValue(QStringLiteral("barcode"), QUrl::FullyDecoded), QStringLiteral("ER 101/2&FBgebucht=0"));
    EXPECT_FALSE(q.hasQueryItem(QStringLiteral("FBgebucht")));
    // A raw blank would end the address early in the HTTP request line.
    EXPECT_FALSE(beleg->SaveParameter().contains(u' '));
}
