// The self-assessed duties of an Austrian return: their lines from the month's return record, the
// chamber levy first, a batch print's repayment or transfer of a credit, and the SB file with
// its list, checked against the authority's schema.
#include "app/vat/tests/UVAFixture.h"

#include "app/printing/ListenDruckLauf.h"
#include "app/vat/UVADruck.h"
#include "report/ReportPipeline.h"

#include <QtCore/QScopeGuard>

#include <QtCore/QFile>

// Each test books vouchers, writes a return record with selbstbemessung(), and then has uva()
// build the calculation whose record and export files it examines. GoogleTest builds a new fixture
// object for each test, so the IDs below belong to one test.
class UVASelbstbemessungTest : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // An ASSERT failing inside the base SetUp returns from that function alone. Without this
        // check the inserts below would still run against a half-prepared fixture.
        if (HasFatalFailure())
            return;
        finanzamtZuordnen();
        u20 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        v20 = detail(maVorsteuer, svVorsteuer, 1);
        // The two flags say whether a code accepts a negative amount and a zero amount. KU accepts
        // neither, so 0 and -5 both draw a warning in the tests, while DB takes -5 without one.
        ku = kennzeichen("KU", "030", false, false);
        db = kennzeichen("DB", "040", true, false);
        // The empty XML code is the point of this record: a line with it cannot go into the
        // electronic file.
        ohneXml = kennzeichen("XY", "", false, false);
        u = kennzeichen("U", "011", false, false);
        x = kennzeichen("X", "012", false, false);
    }
    void TearDown() override
    {
        UVAFixture::TearDown();
    }
    static int32_t kennzeichen(const char* kurz, const char* xml, bool negativ, bool null)
    {
        // The code record is stored at once and just its ID is kept, because the return record
        // refers to its codes by ID.
        return qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([&](TBaseSelbstbemkennzeichen& k) {
                   k.SShort(QString::fromLatin1(kurz));
                   k.SXMLCode(QString::fromLatin1(xml));
                   k.fXMLNegativ = negativ;
                   k.fXMLNull = null;
               })->fID;
    }
    struct Zeile {
        int32_t code;
        const char* betrag;
        // Zero stands for the month of the return itself; 1 to 12 puts the line into another month
        // of the same year.
        int monat = 0;
    };
    // The month's return record with its self-assessment lines, each for the month itself (or
    // the month given).
    void selbstbemessung(int32_t periode, std::initializer_list<Zeile> zeilen)
    {
        // The record has four numbered slots for lines, so a caller may pass at most four. They
        // are filled in the order given and without sorting, which lets the tests see the order
        // that BerechneSelbstbemessung makes of them.
        gebucht([&] {
            TBaseUVA r;
            r.Init();
            r.fHausfinanzamt_ID = finanzamt;
            r.fMwst_Periode = periode;
            r.fWaehrung_1_ID = eur;
            // The period is year times 100 plus month: 202403 / 100 gives 2024 and 202403 % 100
            // gives 3, so this is 1 March 2024.
            const TDateTime tag1 = tag(periode / 100, periode % 100, 1);
            // The four tables of pointers let the loop reach the numbered fields by index. Entry i
            // of each table must belong to the same line, or a code would be stored with another
            // line's amount or dates.
            TCurrencyField* betrag[] = {&r.fSelbstbem1, &r.fSelbstbem2, &r.fSelbstbem3, &r.fSelbstbem4};
            int32_t* code[] = {&r.fSelbstbemKennz1_ID, &r.fSelbstbemKennz2_ID, &r.fSelbstbemKennz3_ID, &r.fSelbstbemKennz4_ID};
            TSSDate* von[] = {&r.fSelbstbem1_Von, &r.fSelbstbem2_Von, &r.fSelbstbem3_Von, &r.fSelbstbem4_Von};
            TSSDate* bis[] = {&r.fSelbstbem1_Bis, &r.fSelbstbem2_Bis, &r.fSelbstbem3_Bis, &r.fSelbstbem4_Bis};
            int i = 0;
            for (const Zeile& z : zeilen) {
                *code[i] = z.code;
                *betrag[i] = C(z.betrag);
                // A line with month 2 in the return 202403 gets 1 February 2024; the year is taken
                // from the period.
                const TDateTime t = z.monat != 0 ? tag(periode / 100, z.monat, 1) : tag1;
                // Start and end both hold the first day of the month, never its last day. That is
                // why the list file shows 01.03.2024 in both date columns.
                qklayout::SDate(*von[i], t);
                qklayout::SDate(*bis[i], t);
                ++i;
            }
            r.GetPB()->Insert();
            ASSERT_EQ(r.GetPB()->status(), 0);
        });
    }
    // A file that cannot be opened reads as empty, so a comparison with expected content fails
    // instead of the helper itself.
    static QByteArray lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the lines as the record holds them after BerechneSelbstbemessung, so the result shows
    // their sorted order and not that of the slots.
    static QStringList kurz(TUVAData& d)
    {
        QStringList l;
        for (int i = 0; i < d.SelbstBemessungCount(); ++i)
            l << d.SelbstBemessung(i)->Kennzeichen_Short;
        return l;
    }

    int32_t u20 = 0, v20 = 0, ku = 0, db = 0, ohneXml = 0, u = 0, x = 0;
};

// The SB file depends on the sign of the balance including duties. March has -200 + 50.50 =
// -149.50, a credit that can cover the duties; April has 200 + 30 = 230 to pay.
TEST_F(UVASelbstbemessungTest, ACreditWithSelfAssessedDutiesIsOffsetInAValidSBFileAndAPayableReturnSendsNone)
{
    // March: input tax 200, a credit of 150 after the duties. April: output tax 200, payable.
    buchen("1", tag(2024, 3, 4), {{vst, v20, "20", "1000", "200"}});
    buchen("2", tag(2024, 4, 4), {{ust, u20, "20", "1000", "200"}});
    verarbeiten(tag(2024, 4, 30));
    // DB is stored ahead of KU on purpose: the expected order KU, DB can then come just from
    // sorting.
    selbstbemessung(202403, {{db, "20"}, {ku, "30.50"}});
    selbstbemessung(202404, {{ku, "30"}});

    auto maerz = uva(202403, 202403);
    TUVAData& d = maerz->UVARecord();
    // This has to run before the export, which writes the lines it has loaded. The calculation
    // further down that leaves it out gets no SB file.
    d.BerechneSelbstbemessung(false);
    EXPECT_EQ(kurz(d), (QStringList {QStringLiteral("KU"), QStringLiteral("DB")})) << "the chamber levy first";
    EXPECT_EQ(d.SelbstBemessungSumme()->InternBetragPri(), C("50.50"));
    ASSERT_TRUE(maerz->ErstelleExportFiles());
    const QString ordner = UVAFinanzOnlineOrdner();
    ASSERT_EQ(maerz->UVASBXMLFileName, ordner + QStringLiteral("SB202403.xml"));
    EXPECT_EQ(maerz->SBPruefung.Status, TXMLPruefung::Gueltig) << maerz->SBPruefung.Meldung.toStdString();
    const QByteArray xml = lesen(maerz->UVASBXMLFileName);
    // The pieces include line breaks and indentation, so they fix the nesting and the order code,
    // from, to, amount as well as the values. The stored first of the month appears here as
    // 2024-03.
    for (const char* teil : {"<ERKLAERUNG art=\"SB\">", "<UVAZRVON type=\"jahrmonat\">2024-03</UVAZRVON>",
                             "<AA>030</AA>\n      <ZRVON type=\"jahrmonat\">2024-03</ZRVON>\n      <ZRBIS type=\"jahrmonat\">2024-03</ZRBIS>\n"
                             "      <BETRAG type=\"kz\">30.50</BETRAG>",
                             "<AA>040</AA>"})
        EXPECT_TRUE(xml.contains(teil)) << teil << "\n" << xml.constData();
    // The list has semicolons, CRLF line ends, full dates and two decimals, so the stored 20
    // becomes 20.00. Its lines follow the sorted order, KU before DB.
    EXPECT_EQ(lesen(ordner + QStringLiteral("SB202403.csv")),
              QByteArray("XMLCODE;CODE;VON;BIS;BETRAG\r\n030;KU;01.03.2024;01.03.2024;30.50\r\n040;DB;01.03.2024;01.03.2024;20.00\r\n"));

    // March made again without its duties offsets nothing: the earlier file is kept only as backup.
    auto wieder = uva(202403, 202403);
    // Having nothing to offset is no failure: the export still returns true, and the empty file
    // name is what tells the caller that no SB file exists.
    ASSERT_TRUE(wieder->ErstelleExportFiles());
    EXPECT_TRUE(wieder->UVASBXMLFileName.isEmpty());
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("SB202403.xml")));
    // Compared with the bytes read before the second export, which shows that the backup is the
    // earlier file unchanged.
    EXPECT_EQ(lesen(ordner + QStringLiteral("SB202403.xml.bak")), xml);

    auto april = uva(202404, 202404);
    april->UVARecord().BerechneSelbstbemessung(false);
    ASSERT_TRUE(april->ErstelleExportFiles());
    EXPECT_TRUE(april->UVASBXMLFileName.isEmpty()) << "a payable return offsets nothing";
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("SB202404.xml")));
    // The list is written for a payable return too; just the XML file depends on a credit.
    EXPECT_EQ(lesen(ordner + QStringLiteral("SB202404.csv")), QByteArray("XMLCODE;CODE;VON;BIS;BETRAG\r\n030;KU;01.04.2024;01.04.2024;30.00\r\n"));
}

TEST_F(UVASelbstbemessungTest, ACodeWithoutXmlCodeStopsTheSBFileAndDoubtfulAmountsAreWarnedOf)
{
    buchen("1", tag(2024, 3, 4), {{vst, v20, "20", "1000", "200"}});
    verarbeiten(tag(2024, 3, 31));
    // The balance is -200 + 0 + 10 = -190, still a credit. The file is therefore held back by the
    // code without an XML code and not by the sign of the balance.
    selbstbemessung(202403, {{ku, "0"}, {ohneXml, "10"}});
    auto b = uva(202403, 202403);
    b->UVARecord().BerechneSelbstbemessung(false);
    // The expected message must be registered before the export, which raises it while running.
    // Warnings and errors arrive together in one message, each warning ending with its own CRLF.
    ui.services.ExpectMessage(QStringLiteral("(Warnung) Zeitraum 032024 SBKennzeichen KU Betrag darf nicht Null sein!\r\n"
                                             "(Fehler) SBKennzeichen XY kann nicht elektronisch übermittelt werden!"),
                              mrOk);
    // The error stops the SB file alone; the export as a whole still reports success.
    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_TRUE(b->UVASBXMLFileName.isEmpty());
    EXPECT_FALSE(QFile::exists(UVAFinanzOnlineOrdner() + QStringLiteral("SB202403.xml")));

    // A negative amount is only a warning: the file is written.
    selbstbemessung(202402, {{ku, "-5"}, {db, "-5"}});
    // February has no bookings, so its balance consists of the duties alone: -5 + -5 = -10.
    auto feb = uva(202402, 202402);
    feb->UVARecord().BerechneSelbstbemessung(false);
    // DB has the same -5 but is not named, because its code accepts negative amounts. The text
    // ends with CRLF since no error line follows the warning.
    ui.services.ExpectMessage(QStringLiteral("(Warnung) Zeitraum 022024 SBKennzeichen KU Betrag darf nicht kleiner Null sein!\r\n"), mrOk);
    ASSERT_TRUE(feb->ErstelleExportFiles());
    EXPECT_FALSE(feb->UVASBXMLFileName.isEmpty()) << "-10 of duties is a credit";
    EXPECT_EQ(feb->SBPruefung.Status, TXMLPruefung::Gueltig) << feb->SBPruefung.Meldung.toStdString();
}

TEST_F(UVASelbstbemessungTest, TheChamberLevyGoesFirstAndABatchPrintAsksForRepaymentOrTransferOfACredit)
{
    buchen("1", tag(2024, 3, 4), {{vst, v20, "20", "1000", "200"}});
    verarbeiten(tag(2024, 3, 31));
    // The duties add up to 1 + 2 + 3 + 4 = 10. The two KU lines stand at the second and fourth
    // place, so the test sees both move forward while keeping their order, and U and X keep
    // theirs.
    selbstbemessung(202403, {{u, "1"}, {ku, "2"}, {x, "3"}, {ku, "4", 2}});
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    d.BerechneSelbstbemessung(true);
    EXPECT_EQ(kurz(d), (QStringList {QStringLiteral("KU"), QStringLiteral("KU"), QStringLiteral("U"), QStringLiteral("X")}));
    // Lines of the same code are not added together: index 0 holds the 2 of March and index 1 the
    // 4 of February.
    EXPECT_EQ(d.SelbstBemessung(1)->Betrag.InternBetragPri(), C("4")) << "the levy of February keeps its own line";
    EXPECT_FALSE(d.Rueckzahlung);
    EXPECT_TRUE(d.Umbuchung) << "without a repayment bank the credit is transferred";
    // The credit is what remains after the duties: -(-200 + 10) = 190.
    EXPECT_EQ(d.Umbuchungsbetrag, C("190"));

    const int32_t bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& k) {
                             k.SBezeichnung_1(QStringLiteral("Erste Bank"));
                             k.SBezeichnung_2(QStringLiteral("Wien"));
                             k.SBlz(QStringLiteral("20111"));
                             k.SSwiftcode(QStringLiteral("GIBAATWWXXX"));
                         })->fID;
    const int32_t hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                                 h.fCode = 9;
                                 h.fBank_ID = bank;
                                 h.SIBAN(QStringLiteral("AT61 1904 3002 3457 3201"));
                                 h.SBankkonto(QStringLiteral("234573201"));
                             })->fID;
    // The office now names a repayment bank account. The calculation made earlier is left alone,
    // and a new one is built below to see the effect.
    hausfinanzamtAendern([&](TBaseHausfinanzamt& h) { h.fRueckzahlung_ID = hausbank; });
    gebucht([] {
        // The existing company record is read first and then updated, so fields other than the two
        // names keep their stored values.
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        ASSERT_EQ(f.GetPB()->status(), 0) << "the client's company record";
        f.SName_1(QStringLiteral("Huber und Söhne"));
        f.SName_2(QStringLiteral("Handels GmbH"));
        f.GetPB()->Update();
        ASSERT_EQ(f.GetPB()->status(), 0);
    });
    auto mitBank = uva(202403, 202403);
    TUVAData& r = mitBank->UVARecord();
    r.BerechneSelbstbemessung(true);
    EXPECT_TRUE(r.Rueckzahlung);
    EXPECT_FALSE(r.Umbuchung);
    EXPECT_EQ(r.Rueckzahlungsbetrag, C("190")) << "-(balance -200 + duties 10)";
    // The text joins both names and the bank code from the bank record with the account number
    // from the house bank record; the IBAN is not part of it.
    EXPECT_EQ(r.RueckzahlungBank, QStringLiteral("Erste Bank Wien Blz 20111, KontoNr. 234573201"));
    EXPECT_EQ(r.Rueckzahlung_Name, QStringLiteral("Huber und Söhne Handels GmbH")) << "the account holder, not the bank";
    EXPECT_EQ(r.RueckzahlungBank_BIC, QStringLiteral("GIBAATWWXXX"));
    // One export yields both files here: the repayment file checked by RZPruefung and the SB file
    // that offsets the duties of 10.
    ASSERT_TRUE(mitBank->ErstelleExportFiles());
    EXPECT_EQ(mitBank->RZPruefung.Status, TXMLPruefung::Gueltig) << mitBank->RZPruefung.Meldung.toStdString();
    EXPECT_FALSE(mitBank->UVASBXMLFileName.isEmpty());
}

TEST_F(UVASelbstbemessungTest, InTheTaxOfficesOwnCurrencyTheLinesAndTheCreditAreTheirGroupsPartsInThatCurrency)
{
    // The books keep euro, the office's nation CZK at 26 today.
    const int32_t czk = nationMitEigenerWaehrung();
    gebucht([&] {
        TUVA r;
        r.Init();
        r.fHausfinanzamt_ID = finanzamt;
        r.fMwst_Periode = 202403;
        // The currency has to be set before the amounts are written, because
        // UVASatzBetragSchreiben derives the euro parts from it.
        r.fWaehrung_1_ID = czk;
        r.fSelbstbemKennz1_ID = db;
        // Group 0 is the first line. 260.26 crowns at 26 give 10.01 euro, so one call fills the
        // foreign, the book and the euro field.
        UVASatzBetragSchreiben(r, UVASatzGruppe(0), C("260.26"));
        qklayout::SDate(r.fSelbstbem1_Von, tag(2024, 3, 1));
        qklayout::SDate(r.fSelbstbem1_Bis, tag(2024, 3, 1));
        r.fMitUserBetrag = true;
        UVASatzBetragSchreiben(r, QStringLiteral("UserBetrag"), C("52"));
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
        EXPECT_EQ(Currency(r.fSelbstbem1_Fremd), C("260.26"));
        EXPECT_EQ(Currency(r.fSelbstbem1), C("10.01")) << "the book part at today's rate";
        EXPECT_EQ(Currency(r.fSelbstbem1_Euro), C("10.01"));
        EXPECT_EQ(Currency(r.fUserBetrag), C("2"));
    });
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    d.BerechneSelbstbemessung(true);
    ASSERT_EQ(d.SelbstBemessungCount(), 1);
    // UVAWert yields the amount in the office's currency, 260.26; the book part would be 10.01.
    EXPECT_EQ(UVAWert(d.SelbstBemessung(0)->Betrag), C("260.26"));
    EXPECT_EQ(UVAWert(d.SelbstBemessungSumme()), C("260.26"));
    EXPECT_EQ(d.FAGuthaben, C("52")) << "the credit in the office's currency, not its book part 2";
}

TEST_F(UVASelbstbemessungTest, APeriodRecordChangingItsCurrencyConvertsItsAmountsOwnParts)
{
    const int32_t czk = waehrungCZK();
    const TWaehrungDaten euro = WehForBetragRec(eur)->Daten();
    const TWaehrungDaten krone = WehForBetragRec(czk)->Daten();
    // This record is never inserted: the conversion works on its fields in memory.
    TUVA r;
    r.Init();
    r.fWaehrung_1_ID = eur;
    // Groups count from 0, so group 7 is the eighth line.
    UVASatzBetragSchreiben(r, UVASatzGruppe(7), C("10"));
    UVASatzBetragSchreiben(r, QStringLiteral("UserBetrag"), C("3.50"));
    // Passing a currency converts the result of this read alone, 10 × 26 = 260; the record itself
    // still holds euro until the next call.
    EXPECT_EQ(UVASatzBetrag(r, UVASatzGruppe(7), &krone), C("260")) << "read in another currency: converted";
    UVASatzWaehrungSetzen(r, czk);
    EXPECT_EQ(int32_t(r.fWaehrung_1_ID), czk);
    EXPECT_EQ(UVASatzBetrag(r, UVASatzGruppe(7)), C("260")) << "line 8 too, though the dialog never edits it";
    EXPECT_EQ(UVASatzBetrag(r, UVASatzGruppe(7), &euro), C("10")) << "the book part is kept";
    // The entered amount follows the same rule as the lines: 3.50 × 26 = 91.
    EXPECT_EQ(UVASatzBetrag(r, QStringLiteral("UserBetrag")), C("91"));
    EXPECT_EQ(UVASatzBetrag(r, UVASatzGruppe(0)), C("0"));
    TUVA ohne;
    ohne.Init();
    // The field is set directly, without the write helper, so an amount of 5 is present while the
    // currency ID is still unset. The reading then gives 0 and not 5.
    ohne.fSelbstbem1 = C("5");
    EXPECT_EQ(UVASatzBetrag(ohne, UVASatzGruppe(0), &euro), C("0")) << "a record without currency holds no amount";
}

// The return's print names the own tax office's fields and those of the office a credit is
// transferred to, read when the print starts; without a transfer those fields are empty.
TEST_F(UVASelbstbemessungTest, TheReturnsPrintOffersTheOwnTaxOfficeAndTheOfficeReceivingATransfer)
{
    const int32_t ziel = qktest::MandantTestDb::Insert<TBaseFinanzamt>([](TBaseFinanzamt& f) {
                             f.SNation_Code(QStringLiteral("A"));
                             f.SFA_Nummer(QStringLiteral("09"));
                             f.SFA_Nummer_Neu(QStringLiteral("09"));
                             f.SBezeichnung(QStringLiteral("Graz-Stadt"));
                         })->fID;
    auto b = uva(202403, 202403);
    // The print takes its calculation from this shared pointer, which does not own it, so it must
    // be set before a pipeline is loaded.
    ListenUVABerechnung() = b.get();
    // The guard is declared after b and therefore runs before b is destroyed, also when an ASSERT
    // leaves the test early. Otherwise the shared pointer would refer to a deleted calculation.
    const auto frei = qScopeGuard([] { ListenUVABerechnung() = nullptr; });
    // Each call loads the pipelines anew. This matters because the office fields are read when the
    // print starts: a transfer office set between two calls shows up in the second one.
    const auto feld = [](const char* name) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, UVAListe::kUVA, nullptr, nullptr);
        TDataPipeline* p = m ? m->PipelineByName(QStringLiteral("UVA")) : nullptr;
        if (!p)
            return QVariant();
        // The pipeline has to be placed on its first row before a field is read. Without a
        // pipeline or a row the result is an invalid QVariant.
        p->First();
        return p->Eof() ? QVariant() : p->FieldValue(QString::fromLatin1(name));
    };
    EXPECT_EQ(feld("Hausfinanzamt.Steuernummer").toString().trimmed(), QStringLiteral("123/4567"));
    EXPECT_TRUE(feld("UmbuchungFA.Bezeichnung").toString().isEmpty()) << "no transfer asked";
    b->UVARecord().UmbuchungFA_ID = ziel;
    EXPECT_EQ(feld("UmbuchungFA.Bezeichnung").toString().trimmed(), QStringLiteral("Graz-Stadt"));
    EXPECT_EQ(feld("UmbuchungFA.FA_Nummer_Neu").toString().trimmed(), QStringLiteral("09"));
}

TEST_F(UVASelbstbemessungTest, TheReturnsPrintOffersEachSelfAssessmentLineWithItsCodeAmountAndMonths)
{
    // KU is stored second and for January, so its print line checks the sorting and the separate
    // month together.
    selbstbemessung(202403, {{db, "20"}, {ku, "30.50", 1}});
    auto b = uva(202403, 202403);
    // The lines have to be loaded before the print reads them through the shared calculation.
    b->UVARecord().BerechneSelbstbemessung(true);
    ASSERT_EQ(b->UVARecord().SelbstBemessungCount(), 2);
    ListenUVABerechnung() = b.get();
    const auto frei = qScopeGuard([] { ListenUVABerechnung() = nullptr; });
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, UVAListe::kUVA, nullptr, nullptr);
    ASSERT_NE(m, nullptr);
    TDataPipeline* p = m->PipelineByName(QStringLiteral("UVA"));
    ASSERT_NE(p, nullptr);
    p->First();
    ASSERT_FALSE(p->Eof());
    // The pipeline belongs to the manager m, so this lambda may be used just as long as m exists.
    auto feld = [p](const char* name) { return p->FieldValue(QString::fromLatin1(name)); };
    // The chamber levy comes first.
    EXPECT_EQ(feld("SelbstBemessung1.Kennzeichen_Short").toString(), QStringLiteral("KU"));
    EXPECT_DOUBLE_EQ(feld("SelbstBemessung1.Betrag").toDouble(), 30.5);
    EXPECT_EQ(feld("SelbstBemessung1.Von").toDate(), QDate(2024, 1, 1));
    // The text form of the month is two digits of month followed by the year: January 2024 gives
    // 012024.
    EXPECT_EQ(feld("SelbstBemessung1.Text").toString(), QStringLiteral("012024"));
    EXPECT_EQ(feld("SelbstBemessung2.Kennzeichen_Short").toString(), QStringLiteral("DB"));
    EXPECT_DOUBLE_EQ(feld("SelbstBemessung2.Betrag").toDouble(), 20.0);
    EXPECT_EQ(feld("SelbstBemessung2.Bis").toDate(), QDate(2024, 3, 1));
    // The print has field names for more lines than the record holds. With two lines, the third
    // amount is an invalid value and not 0, so a form can tell an unused line from a zero duty.
    EXPECT_FALSE(feld("SelbstBemessung3.Betrag").isValid()) << "beyond the count the line is empty";
    EXPECT_TRUE(feld("SelbstBemessung6.Kennzeichen_Short").toString().isEmpty());
}
