// The U30 file of a computed return: its form fields as the tax adviser computes them, the
// authority's schema, numbers with a point whatever the locale, and the backup of the last file.
#include "app/vat/tests/UVAFixture.h"

#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>


// Books vouchers in a test database, computes a return from them and compares the exported files
// byte for byte or by fragments. A typical test assigns the tax office with finanzamtZuordnen,
// books with buchen, processes with verarbeiten, computes with uva and then calls
// ErstelleExportFiles. That order matters: the export throws while the office is unassigned, and a
// voucher has to be booked and processed before the return that is to contain it. The tests share
// process-wide state, namely the default locale, the export folder and the schema folder, which
// the two TearDown methods put back.
class UVAFinanzOnlineTest : public UVAFixture {
protected:
    // The default locale belongs to the process, and a failed ASSERT leaves a test early.
    // Resetting it here rather than at the end of a test keeps a German locale out of the tests
    // that follow.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        UVAFixture::TearDown();
    }
    // The open client's code names its folder (none is open in a test database).
    static QString mandantCode() { return FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QString(); }
    // Returns raw bytes, because the XML is Latin-1 and the CSV checks look for CR LF. ASSERT
    // cannot be used in a function that returns a value, so a file that does not open is reported
    // and gives an empty array, on which the caller's content checks then fail as well.
    static QByteArray lesen(const QString& datei)
    {
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        return f.readAll();
    }
};

TEST_F(UVAFinanzOnlineTest, AMonthWithEveryKindOfBookingGivesAValidU30)
{
    finanzamtZuordnen();
    // This locale writes a decimal comma, so an export that formatted its numbers by the default
    // locale would fail the checks below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    const int32_t igl = detail(maUmsatzsteuer, suSteuerfrei, 10);
    const int32_t erwerbV = detail(maVorsteuer, svErwerb, 10);
    const int32_t rcV = detail(maVorsteuer, svLeistung, 15);
    const int32_t vstEU = ledger("7010", maVorsteuer);
    const int32_t vstRC = ledger("7020", maVorsteuer);
    // The three taxed sales share return line u1, so the rate alone separates them: 20 % goes to
    // KZ022, 10 % to KZ029 and 13 % to KZ006. The untaxed 2000 has its own return line and goes to
    // KZ017.
    buchen("1", tag(2024, 3, 4),
           {{ust, u1, "20", "1234.50", "246.90"}, {ust, u1, "10", "500", "50"}, {ust, u1, "13", "300", "39"},
            {ust, igl, "0", "2000", "0"}});
    buchen("2", tag(2024, 3, 6), {{vst, v1, "20", "400", "80"}});
    buchen("3", tag(2024, 3, 8), {{vstEU, erwerbV, "20", "600", "120"}});
    buchen("4", tag(2024, 3, 9), {{vstRC, rcV, "20", "250", "50"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_EQ(b->UVAXMLPruefung.Status, TXMLPruefung::Gueltig) << b->UVAXMLPruefung.Meldung.toStdString();
    // With no client open the code is empty and the path reads "FBFON//UV202403.xml". The next
    // check compares strings, so the double slash has to match too.
    const QString datei = ProgExportOrdner + QStringLiteral("FBFON/%1/UV202403.xml").arg(mandantCode());
    EXPECT_EQ(b->UVAXMLFileName, datei);
    const QByteArray xml = lesen(datei);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // KZ000 is the sum of the sales bases: 1234.50 + 500 + 300 + 2000 = 4034.50. The input tax
    // fields carry the tax and not the net, so the booking of 600 plus 120 shows as 120 in KZ065.
    // FASTNR joins the office number "03" and the tax number "123/4567" without its slash.
    for (const char* zeile : {"<KZ000 type=\"kz\">4034.50</KZ000>", "<KZ022 type=\"kz\">1234.50</KZ022>",
                              "<KZ029 type=\"kz\">500.00</KZ029>", "<KZ006 type=\"kz\">300.00</KZ006>",
                              "<KZ017 type=\"kz\">2000.00</KZ017>", "<KZ060 type=\"kz\">80.00</KZ060>",
                              "<KZ065 type=\"kz\">120.00</KZ065>", "<KZ066 type=\"kz\">50.00</KZ066>",
                              "<ZRVON type=\"jahrmonat\">2024-03</ZRVON>", "<FASTNR>031234567</FASTNR>"})
        EXPECT_TRUE(xml.contains(zeile)) << zeile << "\n" << xml.constData();
    EXPECT_FALSE(xml.contains("4.034")) << "no grouping";
    const QByteArray csv = lesen(ProgExportOrdner + QStringLiteral("FBFON/%1/UV202403.csv").arg(mandantCode()));
    EXPECT_TRUE(csv.startsWith("Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n"));
    // The list does not pad its numbers to two decimals as the XML does: 1234.5 here, 1234.50
    // there.
    EXPECT_TRUE(csv.contains("U;1;1234.5;246.9;")) << csv.constData();
    EXPECT_TRUE(csv.endsWith("X;0;0;0;;0\r\n"));
}

TEST_F(UVAFinanzOnlineTest, ASecondRunKeepsTheFirstFileAsBackup)
{
    finanzamtZuordnen();
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 4), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 3, 31));
    ASSERT_TRUE(uva(202403, 202403)->ErstelleExportFiles());
    const QString datei = ProgExportOrdner + QStringLiteral("FBFON/%1/UV202403.xml").arg(mandantCode());
    // Read before the second export, which replaces the file under the same name.
    const QByteArray erste = lesen(datei);
    // Changes the base from 100 to 150, so the new file differs from the backup and the two cannot
    // be confused.
    buchen("2", tag(2024, 3, 5), {{ust, u1, "20", "50", "10"}});
    verarbeiten(tag(2024, 3, 31));
    ASSERT_TRUE(uva(202403, 202403)->ErstelleExportFiles());
    EXPECT_EQ(lesen(datei + QStringLiteral(".bak")), erste);
    EXPECT_TRUE(lesen(datei).contains("<KZ022 type=\"kz\">150.00</KZ022>"));
}

TEST_F(UVAFinanzOnlineTest, WithoutTheSchemaTheFileIsUncheckedAndWithoutTheOfficeNothingIsWritten)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 4), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 3, 31));
    // finanzamtZuordnen has deliberately not run yet. ADD_FAILURE does not throw by default, so a
    // missing exception is reported as such and does not land in the catch block.
    try {
        uva(202403, 202403)->ErstelleExportFiles();
        ADD_FAILURE() << "an own tax office without its tax office cannot file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Finanzamtnummer im Hausfinanzamt fehlt!"));
    }
    // The refusal has to come before the output folder is created, not merely before the file is
    // written.
    EXPECT_FALSE(QDir(ProgExportOrdner + QStringLiteral("FBFON")).exists());
    finanzamtZuordnen();
    // Points the global schema folder at a path that does not exist inside the temporary folder.
    // The fixture's TearDown restores the old value. The export still succeeds and reports the
    // missing check through its status.
    UVASchemaOrdner() = export_.path() + QStringLiteral("/keine/");
    auto b = uva(202403, 202403);
    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_EQ(b->UVAXMLPruefung.Status, TXMLPruefung::Ungeprueft);
    EXPECT_TRUE(b->UVAXMLPruefung.Meldung.startsWith(QStringLiteral("ungeprüft"))) << b->UVAXMLPruefung.Meldung.toStdString();
}

// Needs no database and therefore no fixture, so it resets the locale itself. The loop uses EXPECT
// and not ASSERT so that a failing case still reaches that reset.
TEST(UVAKzText, APointTwoDecimalsAndNoGrouping)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The last two cases cover rounding: 1234567.891 goes down to .89 and 0.005 goes up to 0.01.
    const struct {
        const char *wert, *text;
    } faelle[] = {{"1234.5", "1234.50"}, {"0", "0.00"}, {"-20", "-20.00"}, {"1234567.891", "1234567.89"}, {"0.005", "0.01"}};
    for (const auto& f : faelle)
        EXPECT_EQ(UVAKzText(Currency::FromString(QString::fromLatin1(f.wert))), QString::fromLatin1(f.text));
    QLocale::setDefault(QLocale::c());
}

TEST_F(UVAFinanzOnlineTest, ARepaymentAndATransferAreRequestedInFilesOfTheirOwnOnlyWhileAsked)
{
    finanzamtZuordnen();
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    buchen("1", tag(2024, 3, 6), {{vst, v1, "20", "500", "100"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    // A reference into the record of b, so the requests set here, after the computation, are what
    // the export reads. The two amounts, 60 and 40, together use up the credit of 100 from the
    // input tax.
    TUVAData& d = b->UVARecord();
    d.Rueckzahlung = true;
    d.Rueckzahlungsbetrag = C("60");
    d.Rueckzahlung_Name = QStringLiteral("Huber & Söhne");
    d.RueckzahlungBank_IBAN = QStringLiteral("AT61 1904 3002 3457 3201");
    d.RueckzahlungBank_BIC = QStringLiteral("BKAUATWW");
    d.Umbuchung = true;
    d.Umbuchungsbetrag = C("40");
    d.UmbuchungFASTNR_ZU = QStringLiteral("091234567");
    // The authority's schema allows no "&" in the recipient's name: refused, naming the field,
    // before any file of the period is written.
    try {
        b->ErstelleExportFiles();
        ADD_FAILURE() << "a name the schema refuses was written";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Empfängername"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NAMEE"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"&\""))) << e.Message().toStdString();
    }
    EXPECT_TRUE(b->UVAXMLFileName.isEmpty());
    EXPECT_TRUE(b->UVARZXMLFileName.isEmpty());
    EXPECT_TRUE(QDir(UVAFinanzOnlineOrdner()).entryList(QDir::Files).isEmpty());
    // What the schema takes passes the same check.
    for (const char* gut : {"Huber und Söhne", "Ärzte-Ges. (Wien) ´A´, 2/3 = X*Y"})
        EXPECT_TRUE(UVARueckzahlungNameFehler(QString::fromUtf8(gut)).isEmpty()) << gut;
    // The last name has 51 characters from permitted letters, so its length is what gets it
    // refused.
    for (const char* schlecht : {"Huber & Söhne", "Huber#1", "", "Ein Name mit viel mehr als siebenunddreißig Zeichen"})
        EXPECT_FALSE(UVARueckzahlungNameFehler(QString::fromUtf8(schlecht)).isEmpty()) << schlecht;
    d.Rueckzahlung_Name = QStringLiteral("Huber und Söhne");
    // The same object is exported again after the exception: a refused export must leave it usable
    // once the name is corrected.
    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_EQ(b->RZPruefung.Status, TXMLPruefung::Gueltig) << b->RZPruefung.Meldung.toStdString();
    EXPECT_EQ(b->UEBPruefung.Status, TXMLPruefung::Gueltig) << b->UEBPruefung.Meldung.toStdString();
    const QByteArray rz = lesen(b->UVARZXMLFileName);
    // \xf6 is the Latin-1 byte of "ö". A hex escape takes in as many hex digits as follow it,
    // which works here because "h" is not one; before a letter from a to f the literal would have
    // to be split.
    EXPECT_TRUE(rz.contains("<NAMEE>Huber und S\xf6hne</NAMEE>")) << rz.constData();
    // The IBAN was entered in groups of four; the file carries it without the blanks.
    EXPECT_TRUE(rz.contains("<IBAN>AT611904300234573201</IBAN>"));
    EXPECT_TRUE(rz.contains("<BETRAG type=\"kz\">60.00</BETRAG>"));
    EXPECT_TRUE(lesen(b->UVAUMBXMLFileName).contains("<BETRAG_UEB type=\"kz\">40.00</BETRAG_UEB>"));
    // Kept because the next return object has empty file names and could not say which files
    // should be gone.
    const QString rzDatei = b->UVARZXMLFileName, uebDatei = b->UVAUMBXMLFileName;
    // Issued again without the requests: their files go.
    auto wieder = uva(202403, 202403);
    ASSERT_TRUE(wieder->ErstelleExportFiles());
    EXPECT_TRUE(wieder->UVARZXMLFileName.isEmpty());
    EXPECT_FALSE(QFile::exists(rzDatei));
    EXPECT_FALSE(QFile::exists(uebDatei));
}

TEST_F(UVAFinanzOnlineTest, AnEmptyMonthKeepsTheGroupsAReconciliationWritesNothingAndFieldTwentyNeedsItsParagraph)
{
    finanzamtZuordnen();
    const QString ordner = ProgExportOrdner + QStringLiteral("FBFON/%1/").arg(mandantCode());
    // Nothing booked: field 000 alone, with every group element left empty.
    auto leer = uva(202402, 202402);
    ASSERT_TRUE(leer->ErstelleExportFiles());
    EXPECT_EQ(leer->UVAXMLPruefung.Status, TXMLPruefung::Gueltig) << leer->UVAXMLPruefung.Meldung.toStdString();
    const QByteArray xml = lesen(ordner + QStringLiteral("UV202402.xml"));
    EXPECT_TRUE(xml.contains("<KZ000 type=\"kz\">0.00</KZ000>")) << xml.constData();
    // Counts opening tags; "</KZ000>" does not match because of its slash.
    EXPECT_EQ(xml.count("<KZ"), 1) << xml.constData();
    for (const char* gruppe : {"<STEUERFREI/>", "<VERSTEUERT/>", "<VERSTEUERT_IGE/>", "<VORSTEUER/>"})
        EXPECT_TRUE(xml.contains(gruppe)) << gruppe << "\n" << xml.constData();

    // A tax-free supply under paragraph 6 (1) needs the client's number of it.
    const int32_t frei = detail(maUmsatzsteuer, suSteuerfrei, 4);
    buchen("1", tag(2024, 3, 4), {{ust, frei, "0", "800", "0"}});
    verarbeiten(tag(2024, 3, 31));
    // The reconciliation computes every field but writes, renames and deletes nothing.
    auto probe = uva(202403, 202403, false, [](TUVAData& d) { d.IstVerprobung = true; });
    // The missing number is reported for a reconciliation as well, although that run would write
    // no file.
    try {
        probe->ErstelleExportFiles();
        ADD_FAILURE() << "field 20 without the paragraph's number";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Für KZ20: Ziffer des §6 Abs. 1 im Hausfinanzamt fehlt!"));
    }
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("UV202403.xml")));
    // An ASSERT inside the lambda leaves the lambda and not the test, so after a failed update the
    // test goes on and fails further down.
    gebucht([] {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        einst->SUVA_VST_Kennzeichen(QStringLiteral("27"));
        einst->GetPB()->Update();
        ASSERT_EQ(einst->GetPB()->status(), 0);
    });
    auto verprobung = uva(202403, 202403, false, [](TUVAData& d) { d.IstVerprobung = true; });
    ASSERT_TRUE(verprobung->ErstelleExportFiles());
    EXPECT_TRUE(verprobung->UVAXMLFileName.isEmpty());
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("UV202403.xml")));
    auto b = uva(202403, 202403);
    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_EQ(b->UVAXMLPruefung.Status, TXMLPruefung::Gueltig) << b->UVAXMLPruefung.Meldung.toStdString();
    // The fragment includes the line break and eight blanks of indentation, so it also proves that
    // VST stands directly before KZ020. A change to the layout of the XML breaks this check.
    EXPECT_TRUE(lesen(ordner + QStringLiteral("UV202403.xml")).contains("<VST>27</VST>\n        <KZ020 type=\"kz\">800.00</KZ020>"));
}

TEST_F(UVAFinanzOnlineTest, ATaxOfficeWhoseNationKeepsAnotherCurrencyGetsEveryFigureInThatCurrencyToTheCent)
{
    // The books keep euro; the office's nation CZK at 26 today. A sale booked in euro is taken
    // at that rate, one booked in CZK as booked; the tax is computed on the CZK base.
    finanzamtZuordnen();
    const int32_t czk = nationMitEigenerWaehrung();
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    // 10.01 x 26 = 260.26. The currency also has a rate of 25 dated from February 2024, which
    // would give 250.25, so the figure shows which rate was taken.
    buchen("1", tag(2024, 3, 4), {{ust, u1, "20", "10.01", "2"}});
    // The callback runs after buchen has filled the foreign tax with the euro amount and
    // overwrites it. The amounts are chosen apart on purpose: 4 euro at 26 would be 104, not the
    // booked 100.03.
    buchen("2", tag(2024, 3, 5), {{ust, u1, "20", "4", "0.80", false, 0, [&](TBaseKontoBewegung& m) {
                                       m.fWaehrung_1_ID = czk;
                                       m.fNetto_KB_Fremd = C("100.03");
                                       m.fMwst_KB_Fremd = C("20.01");
                                   }}});
    buchen("3", tag(2024, 3, 6), {{vst, v1, "20", "50", "10"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    ASSERT_NE(d.Waehrung(), nullptr);
    EXPECT_EQ(d.Waehrung()->ID, czk);
    // 260.26 + 100.03 at 20 %: 72.058; the euro amounts would give 2.80 x 26 = 72.80.
    const struct {
        bool netto;
        int kz;
        const char* wert;
    } felder[] = {{true, 22, "360.29"}, {false, 22, "72.06"}, {true, 0, "360.29"}, {false, 60, "260"}, {false, 95, "-187.94"}};
    // The flag picks base or tax of a field. KZ060 is 10 x 26 = 260, and KZ095 is the balance:
    // 72.06 - 260 = -187.94.
    for (const auto& f : felder) {
        SCOPED_TRACE(f.kz);
        EXPECT_EQ(d.BerechneUVAKennzeichen(f.netto, f.kz), C(f.wert));
    }
    EXPECT_EQ(UVAWert(d.SummeU()), C("72.06"));
    EXPECT_EQ(UVAWert(d.SummeV()), C("260"));
    EXPECT_EQ(d.Summe()->InternBetragPri(), C("-7.20")) << "the book part stays in euro: 2.80 - 10.00";
    // The reference holds the period as 2403 and the balance of -187.94 without its decimal point.
    EXPECT_EQ(d.SEPA_Verwendungszweck(), QStringLiteral("2403-18794U"));

    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_EQ(b->UVAXMLPruefung.Status, TXMLPruefung::Gueltig) << b->UVAXMLPruefung.Meldung.toStdString();
    const QByteArray xml = lesen(ProgExportOrdner + QStringLiteral("FBFON/%1/UV202403.xml").arg(mandantCode()));
    for (const char* zeile : {"<KZ000 type=\"kz\">360.29</KZ000>", "<KZ022 type=\"kz\">360.29</KZ022>",
                              "<KZ060 type=\"kz\">260.00</KZ060>"})
        EXPECT_TRUE(xml.contains(zeile)) << zeile << "\n" << xml.constData();
    // The exchange list a consolidation client reads: in CZK too.
    const QByteArray csv = lesen(ProgExportOrdner + QStringLiteral("FBFON/%1/UV202403.csv").arg(mandantCode()));
    // The list carries the tax as booked, 2 x 26 + 20.01 = 72.01, whereas the form computes 72.06
    // from the base. The difference of 0.05 is expected.
    EXPECT_TRUE(csv.contains("U;1;360.29;72.01;")) << csv.constData();
    EXPECT_TRUE(csv.contains("V;1;1300;260;")) << csv.constData();
}
