// The exchange file of cash-basis documents on a real client database: a document written and
// read back is the same document (and writes the same file again), references resolve by number
// and code, and malformed files are refused with the place named and nothing written.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/posting/tests/EAFixture.h"

namespace {

// Amounts are written with a decimal point and, where needed, a leading minus, as in "-0.01".
Currency xmC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

// Adds a language and a goods group to the base client and builds one richly filled document. The
// document stays in memory in all tests, which is why the count of stored headers can be expected
// to be 0 throughout.
class EAXml : public EAFixture {
protected:
    void SetUp() override
    {
        EAFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Both rows must be in the database, because reading a file looks references up again and
        // returns their IDs; a language or group that is not stored could not come back.
        sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("XQ")); })->fID;
        gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 731; })->fID;
    }

    // Fills header and lines with values that differ from an empty record wherever possible, so
    // that an element lost in writing or reading shows as a difference. The malformed-file test
    // also searches the file for some of these values, such as the discount 2.5 and the 30 net
    // days; change them in both places.
    void beleg(TEAOPHeaderEx& doc)
    {
        belegKopf(doc, QStringLiteral("R-2024/7"));
        TEAOPHeader& r = doc.GetRec();
        r.fSprache_ID = sprache;
        r.SSteuerUndEA_Nr(seaGemischt);
        r.SUID_Nummer(QStringLiteral("ATU12345678"));
        r.fBezahlt = true;
        r.SJuengstesBelegdatum(datum(2024, 3, 20));
        r.fRabatt = xmC("2.5");
        r.SValuta(datum(2024, 4, 4));
        r.fSkontoProzent = xmC("3");
        r.fSkontoTage = 10;
        r.fNettoTage = 30;
        r.fWareneingangsbuch = true;
        // Umlauts, ampersand, angle brackets and quotes check both the character encoding and the
        // XML escaping.
        r.SBuchungstext_1(QStringLiteral("Müller & Söhne <Lieferung>"));
        r.SBuchungstext_2(QStringLiteral("März \"2024\""));

        TEAOPBewegungEx& a = doc.AddBewegung();
        a.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        a.GetRec().SBelegnummer(QStringLiteral("R-2024/7"));
        a.GetRec().SBelegdatum(datum(2024, 3, 5));
        // Deliberately not the document date. A missing VAT date is read as the document date, so
        // with 5 March here a lost element would go unnoticed; 31 March reveals it.
        a.GetRec().SUVAEntrDatum(datum(2024, 3, 31));
        a.GetRec().fPosIndex = 1;
        a.GetRec().fHauptkonto_ID = erloes;
        a.GetRec().fGegenkonto_ID = bank;
        a.GetRec().fWarengruppe_ID = gruppe;
        a.GetRec().SArtikel_Bez(QStringLiteral("Schrauben"));
        a.GetRec().SArtikel_Bez_2(QStringLiteral("verzinkt"));
        a.GetRec().fMenge = xmC("12.5");
        a.GetRec().fRabatt = xmC("10");
        a.GetRec().fPreisPro = xmC("100");
        a.GetRec().fWEB_Nummer = 39999;
        a.GetRec().fMwst_Rundungsdiff = xmC("-0.01");
        // An XML parser turns a raw CR LF into a plain LF, so this text comes back unchanged only
        // if the line break is written or restored with care.
        a.GetRec().SZusatzText(QStringLiteral("Zusatz\r\nzweite Zeile"));
        a.SetMwstProzent(Currency(20));
        a.SetNetto_Einzelpreis(xmC("40.00"));

        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(oaZahlung);
        z.GetRec().SBelegnummer(QStringLiteral("BA-9"));
        z.GetRec().SBelegdatum(datum(2024, 3, 20));
        z.GetRec().SUVAEntrDatum(datum(2024, 3, 20));
        // Position 1 again, as on the invoice line: the index does not tell the lines of a
        // document apart, and reading must not merge them.
        z.GetRec().fPosIndex = 1;
        z.GetRec().fHauptkonto_ID = bank;
        z.GetRec().fMenge = Currency(1);
        z.GetRec().fPreisPro = Currency(1);
        z.SetMwstProzent(Currency(0));
        // A payment carries a negative amount and no VAT, so the sign has to survive the trip too.
        z.SetNetto_Einzelpreis(xmC("-54.00"));
    }

    // Number of document headers stored in the client database.
    static int belege() { return anzahl<TBaseEAOPHeader>(); }

    int32_t sprache = 0, gruppe = 0;
};

TEST_F(EAXml, WrittenAndReadBackIsTheSameDocument)
{
    TEAOPHeaderEx doc;
    beleg(doc);
    const QByteArray xml = doc.ToXML();

    TEAOPHeaderEx gelesen;
    gelesen.FromXML(xml);
    const TEAOPHeader& a = doc.GetRec();
    const TEAOPHeader& b = gelesen.GetRec();
    EXPECT_EQ(b.LDatum(), a.LDatum());
    // Compared with the fixture's ID and not with the source document. If a reference were 0 on
    // both sides, comparing the two documents would pass; this does not.
    EXPECT_EQ(int32_t(b.fBuchungsjahr_ID), j2024);
    EXPECT_EQ(b.LNummer(), a.LNummer());
    EXPECT_EQ(int32_t(b.fBelegart_ID), rechnungArt);
    EXPECT_EQ(int32_t(b.fKonto_ID), kundeKto);
    EXPECT_EQ(b.LKontoart_Nr(), kaKundenkonto);
    EXPECT_EQ(int32_t(b.fSprache_ID), sprache);
    EXPECT_EQ(b.LSteuerUndEA_Nr(), seaGemischt);
    EXPECT_EQ(b.LUID_Nummer(), a.LUID_Nummer());
    EXPECT_TRUE(b.fBezahlt);
    EXPECT_EQ(b.LJuengstesBelegdatum(), a.LJuengstesBelegdatum());
    EXPECT_EQ(Currency(b.fRabatt), xmC("2.5"));
    EXPECT_EQ(b.LValuta(), a.LValuta());
    EXPECT_EQ(Currency(b.fSkontoProzent), xmC("3"));
    EXPECT_EQ(int32_t(b.fSkontoTage), 10);
    EXPECT_EQ(int32_t(b.fNettoTage), 30);
    EXPECT_TRUE(b.fWareneingangsbuch);
    EXPECT_EQ(b.LBuchungstext_1(), a.LBuchungstext_1());
    EXPECT_EQ(b.LBuchungstext_2(), a.LBuchungstext_2());

    // Fatal on purpose, since the loop below indexes both lines.
    ASSERT_EQ(gelesen.GetEAOPBewegungen().GetCountAlive(), 2);
    // Lines are paired by position, so this also checks that reading keeps their order.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TEAOPBewegungEx& x = *doc.GetEAOPBewegungen()[size_t(i)];
        TEAOPBewegungEx& y = *gelesen.GetEAOPBewegungen()[size_t(i)];
        EXPECT_EQ(y.GetRec().LEAOPBewegungArt_Nr(), x.GetRec().LEAOPBewegungArt_Nr());
        EXPECT_EQ(y.GetRec().LBelegnummer(), x.GetRec().LBelegnummer());
        EXPECT_EQ(y.GetRec().LBelegdatum(), x.GetRec().LBelegdatum());
        EXPECT_EQ(y.GetRec().LUVAEntrDatum(), x.GetRec().LUVAEntrDatum());
        EXPECT_EQ(int32_t(y.GetRec().fPosIndex), int32_t(x.GetRec().fPosIndex));
        EXPECT_EQ(y.GetNetto_Einzelpreis(), x.GetNetto_Einzelpreis());
        EXPECT_EQ(y.GetMwst_Einzelpreis(), x.GetMwst_Einzelpreis());
        EXPECT_EQ(y.GetMwstProzent(), x.GetMwstProzent());
        EXPECT_EQ(Currency(y.GetRec().fMwst_Rundungsdiff), Currency(x.GetRec().fMwst_Rundungsdiff));
        EXPECT_EQ(int32_t(y.GetRec().fHauptkonto_ID), int32_t(x.GetRec().fHauptkonto_ID));
        EXPECT_EQ(int32_t(y.GetRec().fGegenkonto_ID), int32_t(x.GetRec().fGegenkonto_ID));
        EXPECT_EQ(int32_t(y.GetRec().fWarengruppe_ID), int32_t(x.GetRec().fWarengruppe_ID));
        EXPECT_EQ(y.GetRec().LArtikel_Bez(), x.GetRec().LArtikel_Bez());
        EXPECT_EQ(y.GetRec().LArtikel_Bez_2(), x.GetRec().LArtikel_Bez_2());
        EXPECT_EQ(Currency(y.GetRec().fMenge), Currency(x.GetRec().fMenge));
        EXPECT_EQ(Currency(y.GetRec().fRabatt), Currency(x.GetRec().fRabatt));
        EXPECT_EQ(Currency(y.GetRec().fPreisPro), Currency(x.GetRec().fPreisPro));
        EXPECT_EQ(int32_t(y.GetRec().fWEB_Nummer), int32_t(x.GetRec().fWEB_Nummer));
        EXPECT_EQ(y.GetRec().LZusatzText(), x.GetRec().LZusatzText());
        EXPECT_EQ(y.GetBrutto_Buchungsbetrag(), x.GetBrutto_Buchungsbetrag());
    }
    // Catches what the field list above does not name: anything that is written but read back
    // differently changes the second file.
    EXPECT_EQ(gelesen.ToXML(), xml) << "the document read back writes the same file";
    EXPECT_EQ(belege(), 0) << "reading writes nothing";
}

TEST_F(EAXml, MalformedFilesAreRefusedAndWriteNothing)
{
    TEAOPHeaderEx doc;
    beleg(doc);
    // The valid file from which most cases are derived, each with a single defect, so the message
    // can be tied to that defect.
    const QString gut = QString::fromUtf8(doc.ToXML());
    struct Fall {
        const char* name;
        QString xml;
        const char* meldungEnthaelt;
    };
    // Works on a copy, because replace changes the string in place. If the searched text were not
    // in the file, nothing would be replaced, the file would be read and ADD_FAILURE would report
    // it.
    const auto ersetze = [&](const char* alt, const char* neu) { return QString(gut).replace(QLatin1String(alt), QLatin1String(neu)); };
    // The expected fragment depends on how far reading gets. Text that is not well-formed XML is
    // reported as such, a well-formed file with another root as holding no document, and a bad
    // value with its element name. 31.02.2024 has the right pattern but no such day exists. A
    // document type is refused as such, whether it points outside or declares entities inside; the
    // undeclared entity has no document type and so counts as malformed.
    const std::vector<Fall> faelle = {
        { "not XML", QStringLiteral("Datum;Nummer"), "fehlerhaft" },
        { "cut off", gut.left(gut.size() / 2), "fehlerhaft" },
        { "other root", QStringLiteral("<Rechnung><Datum>05.03.2024</Datum></Rechnung>"), "keinen Beleg" },
        { "impossible date", ersetze("<Datum>05.03.2024</Datum>", "<Datum>31.02.2024</Datum>"), "<Datum>" },
        { "bad amount", ersetze("<Rabatt>2.5</Rabatt>", "<Rabatt>2,5,0</Rabatt>"), "<Rabatt>" },
        { "bad number", ersetze("<NettoTage>30</NettoTage>", "<NettoTage>dreißig</NettoTage>"), "<NettoTage>" },
        { "external DTD", QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"http://example.invalid/x.dtd\"><OPHeader>&fremd;</OPHeader>"), "Dokumenttyp" },
        { "undeclared entity", QStringLiteral("<OPHeader><Nummer>&fremd;</Nummer></OPHeader>"), "fehlerhaft" },
        { "entity expansion",
          QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE OPHeader [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                         "<OPHeader><Nummer>&b;</Nummer></OPHeader>"),
          "Dokumenttyp" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TEAOPHeaderEx gelesen;
        try {
            gelesen.FromXML(f.xml.toUtf8());
            // Reached only when FromXML returns normally. Any exception other than
            // EValidationViolation is not caught here and fails the test as well.
            ADD_FAILURE() << "read";
        } catch (const EValidationViolation& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.meldungEnthaelt))) << e.Message().toStdString();
        }
        // Checked after every case: a refused file leaves no header behind and no transaction
        // open.
        EXPECT_EQ(belege(), 0);
        EXPECT_EQ(TransactionCount(), 0);
    }
}

// Reads hand-written files with one line each and checks what is taken from the file, what is
// computed and what is filled in. The rate is 20 and the net price 40, so the fitting VAT is 40 *
// 20 / 100 = 8.00, while every file states 9.99; the result tells which of the two won.
TEST_F(EAXml, LineKindsAndVatByTheDocumentsMode)
{
    struct Fall {
        const char* name;
        const char* art;
        const char* istRechnung; // nullptr: no element
        TEAOPBewegungArt erwartet;
        const char* mwst;
    };
    // A missing mode element behaves like invoice mode: the first case expects 8.00 just as those
    // with "1" do. Only "0" keeps the 9.99 from the file.
    const std::vector<Fall> faelle = {
        { "invoice mode recomputes a VAT not fitting the rate", "R", nullptr, oaRechnung, "8.00" },
        { "outside invoice mode the VAT is kept", "S", "0", oaSkonto, "9.99" },
        { "unknown kind reads as invoice line", "XX", "1", oaRechnung, "8.00" },
        { "proposal kinds by their short codes", "SV", "1", oaSkontoVorschlag, "8.00" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Both placeholders are filled by one arg call with two arguments, so the text put in for
        // the first is not searched for further placeholders. With nullptr the mode element is
        // left out altogether, which is a different case from one with the value "0".
        const QString xml = QStringLiteral("<OPHeader><Datum>05.03.2024</Datum><Nummer>   R-5</Nummer>%1"
                                           "<OPBewegungen><OPBewegung><OPBewegungArt>%2</OPBewegungArt>"
                                           "<MwstProzent>20</MwstProzent><Netto_Einzelpreis>40</Netto_Einzelpreis>"
                                           "<Mwst_Einzelpreis>9.99</Mwst_Einzelpreis><Belegdatum>05.03.2024</Belegdatum>"
                                           "<Hauptkonto>4000</Hauptkonto><Buchungstext_2>B2</Buchungstext_2>"
                                           "<NichtVstAbzugsBerech>1</NichtVstAbzugsBerech></OPBewegung></OPBewegungen></OPHeader>")
                                .arg(f.istRechnung ? QStringLiteral("<IstRechnung>%1</IstRechnung>").arg(QLatin1String(f.istRechnung)) : QString(),
                                    QLatin1String(f.art));
        TEAOPHeaderEx doc;
        doc.FromXML(xml.toUtf8());
        EXPECT_EQ(doc.GetRec().LNummer(), QStringLiteral("R-5")) << "leading blanks of the number go";
        // Fatal, because the first line is accessed next.
        ASSERT_EQ(doc.GetEAOPBewegungen().size(), 1u);
        TEAOPBewegungEx& z = *doc.GetEAOPBewegungen()[0];
        EXPECT_EQ(z.GetRec().LEAOPBewegungArt_Nr(), f.erwartet);
        EXPECT_EQ(z.GetMwst_Einzelpreis(), xmC(f.mwst));
        EXPECT_EQ(z.GetMwstProzent(), Currency(20)) << "a fixed rate stays";
        // The file names the account by its number 4000; reading has turned that into the ID of
        // the fixture's revenue account.
        EXPECT_EQ(int32_t(z.GetRec().fHauptkonto_ID), erloes);
        EXPECT_EQ(z.GetRec().LUVAEntrDatum(), datum(2024, 3, 5)) << "no VAT date: the document date";
        EXPECT_EQ(z.GetRec().LBuchungstext_2(), QStringLiteral("B2"));
        EXPECT_TRUE(z.GetRec().fNichtVstAbzugsBerech);
    }
}

} // namespace
