// The EU sales list: its lines from intra-Community supplies and services booked with the
// customer's VAT id, the U13 file for FinanzOnline checked against the authority's schema, the
// list of its lines, and the print run that marks the months.
#include "app/vat/tests/UVAFixture.h"
#include "app/vat/FONUploader.h"

#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/StapelDruck.h"
#include "app/vat/UVADruck.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/forms/FUIDNRBatchCheck.h"
#include "app/vat/tests/VIESAntworten.h"

#include "base/utils/IniFiles.h"
#include "base/utils/UIDNRPruefen.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/values/Validators.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <cmath>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>


// Adds to the VAT fixture what an EU sales list needs: a German customer nation, one tax line and
// delivery type for each reported kind, and a revenue account. Tests either book with eu and
// verarbeiten and then call BerechneZM, or set lines by hand with zeile and go straight to the
// file.
class UVAZMTest : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        if (HasFatalFailure())
            return;
        finanzamtZuordnen();
        // With the web service off, a print outside a batch opens no upload window. The last test
        // switches it on again to check exactly that window.
        hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fFON_Webservice = false; });
        de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                 n.SCode(QStringLiteral("D"));
                 n.SISO_Code(QStringLiteral("DE"));
                 n.fEU_Land = true;
             })->fID;
        igl = detail(maUmsatzsteuer, suSteuerfrei, 17);
        leistung = detail(maUmsatzsteuer, suNichtSteuerbar, 21);
        dreieck = detail(maUmsatzsteuer, suSteuerfrei, 9);
        sicherung = detail(maUmsatzsteuer, suSteuerfrei, 35);
        // Each call ties a delivery type to its EU kind, its tax line and the letter that the list
        // shows: W for supplies, R for services, D for triangular supplies and 3 for the last one.
        lieferart("W", lkWarenlieferung, igl, "W");
        lieferart("R", lkReverseCharge, leistung, "R");
        lieferart("D", lkDreiecksgeschaeft, dreieck, "D");
        lieferart("S", lkSicherungseigentum, sicherung, "3");
        erloes = ledger("4050", maUmsatzsteuer);
    }
    // The dialog hook and the delivery type helper are global and outlive the test. They are reset
    // before the base class cleans up, so that the next test meets neither this test's hook nor
    // its delivery types.
    void TearDown() override
    {
        ListenDruck::SetDruckDialogHook({});
        glbLieferartHlp()->FreeAll();
        UVAFixture::TearDown();
    }

    // A delivery type of Austria whose EU determination reports the line with the kind zm.
    void lieferart(const char* code, TKUUIDLieferart ku, int32_t ustDetail, const char* zm)
    {
        // Three records are chained by their IDs: the delivery type, its variant for the nation
        // and the determination for the EU. The order of the inserts matters, since each of the
        // last two stores the ID of the record before it.
        const int32_t l = qktest::MandantTestDb::Insert<TBaseLieferart>([&](TBaseLieferart& r) { r.SCode(QString::fromLatin1(code)); })->fID;
        const int32_t ln = qktest::MandantTestDb::Insert<TBaseLieferartNation>([&](TBaseLieferartNation& r) {
                               r.fLieferart_ID = l;
                               r.fNation_ID = nation;
                               r.SNation_Code(QStringLiteral("A"));
                               r.SCode(QString::fromLatin1(code));
                               r.SKU_UID_Lieferart_Nr(ku);
                               r.SLI_UID_Lieferart_Nr(llOhne);
                           })->fID;
        qktest::MandantTestDb::Insert<TBaseLieferartBestimmung>([&](TBaseLieferartBestimmung& b) {
            b.fLieferart_Nation_ID = ln;
            b.SBestimmung_Nr(beEU);
            b.fUST_UVA_Detail_ID = ustDetail;
            b.SZM_Kennzeichen(QString::fromLatin1(zm));
            b.fUIDNummerPflicht = true;
        });
    }
    // A sale to a German customer (on the customer's account) with VAT id, delivery type and period.
    Steuerzeile eu(int32_t det, const char* netto, const char* uid, TKUUIDLieferart ku, int32_t periode, bool gutschrift = false)
    {
        // Copied to a local so that the lambda captures the number. Naming the member de inside it
        // would capture the fixture's this pointer instead.
        const int32_t d = de;
        // Rate and tax are "0" because these sales carry no Austrian tax. The lambda then sets
        // nation, VAT id, kind and period on the movement. It captures uid as a pointer, so the
        // text must live until the booking is made.
        return Steuerzeile {erloes, det, "0", netto, "0", gutschrift, kundeKto, [=](TBaseKontoBewegung& m) {
                                m.fMwst_Nation_ID = d;
                                m.SUIDNR(QString::fromLatin1(uid));
                                m.SKU_UID_Lieferart_Nr(ku);
                                m.fUID_Periode = periode;
                            }};
    }
    // Prepares a return as a sales list for the months von to bis but computes nothing. The tax
    // office is read from the database at this moment, so changes to it must be made before the
    // call.
    std::unique_ptr<TUVABerechnung> zm(int32_t von, int32_t bis)
    {
        auto b = std::make_unique<TUVABerechnung>();
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyID(finanzamt);
        hf.GetPB()->Curr();
        b->UVARecord().isZM = true;
        b->UVARecord().SHausfinanzamt(&hf);
        b->UVARecord().von = von;
        b->UVARecord().bis = bis;
        return b;
    }
    // The batch print of May 2024 in the given mode to a file of the test's folder, without online check.
    TUVADruck maiDruck(uint16_t modus, const char* datei)
    {
        // The job is returned by value, and a test can change single settings before Drucken, for
        // instance clear StapelDruck to go through the windows a user would see.
        TUVADruck j;
        j.InternalMode = modus;
        j.von = tag(2024, 5, 1);
        j.bis = tag(2024, 5, 31);
        j.Hausfinanzamt = QStringLiteral("A");
        j.StapelDruck = true;
        j.UIDBatchCheck = false;
        j.DateiName = export_.filePath(QString::fromLatin1(datei));
        return j;
    }
    static QString ordner() { return UVAFinanzOnlineOrdner(); }
    // A missing file and an empty one both give an empty array. Where the difference matters, the
    // tests ask QFile::exists.
    static QByteArray lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A line set by hand, for the file's rules.
    static void zeile(TUVAData& d, const char* uid, const char* betrag, const char* kz, const char* ktonr = "20001")
    {
        // Looks the line up by VAT id, first month of the list and kind. The amount is then
        // assigned and not added, so a second call with the same id and kind replaces it.
        TZMDaten* z = d.FindOrCreateZMDaten(QString::fromLatin1(uid), d.von, QString::fromLatin1(kz));
        z->Betrag = C(betrag);
        // The list keeps customer accounts as text with a blank after each one, so that several
        // can follow one another, as in "20001 30001 ". The helper keeps to that form.
        z->Ktonr = QString::fromLatin1(ktonr) + u' ';
    }

    int32_t de = 0, igl = 0, leistung = 0, dreieck = 0, sicherung = 0, erloes = 0;
};

TEST_F(UVAZMTest, BookingsOfAQuarterBecomeOneLinePerVatIdAndKindPaddedToTen)
{
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.SZM_Art_Nr(uaVierteljj); });
    // The same id written two ways, in January and February; a service; a triangular supply;
    // a line that cancels out to 0.40; a line of kind "3" without amount.
    buchen("1", tag(2024, 1, 10), {eu(igl, "1000", "DE 123.456-788", lkWarenlieferung, 202401)});
    buchen("2", tag(2024, 2, 10), {eu(igl, "500.40", "DE123456788", lkWarenlieferung, 202402)});
    buchen("3", tag(2024, 2, 12), {eu(leistung, "300", "DE123456788", lkReverseCharge, 202402)});
    buchen("4", tag(2024, 3, 1), {eu(dreieck, "250", "DE817263547", lkDreiecksgeschaeft, 202403)});
    buchen("5", tag(2024, 3, 2), {eu(igl, "100.40", "DE223344551", lkWarenlieferung, 202403)});
    buchen("6", tag(2024, 3, 3), {eu(igl, "100", "DE223344551", lkWarenlieferung, 202403, true)});
    buchen("7", tag(2024, 3, 4), {eu(sicherung, "80", "DE223344551", lkSicherungseigentum, 202403)});
    verarbeiten(tag(2024, 3, 31));

    auto b = zm(202401, 202403);
    TUVAData& d = b->UVARecord();
    QString fehler;
    // The dropped group is the W line of DE223344551: 100.40 - 100 = 0.40. The kind 3 line of the
    // same id stays although its amount is 0 and not the 80 booked.
    EXPECT_EQ(d.BerechneZM(fehler), 4);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    // BerechneZM returns the number of real lines, while ZMCount includes the blank ones added for
    // the form. Code that counts or reports lines must not confuse the two.
    ASSERT_EQ(d.ZMCount(), 10) << "padded to ten lines for the form";
    struct Erwartet {
        const char* uid;
        const char* kz;
        const char* betrag;
    };
    // Lines are ordered by VAT id, not by booking: DE223344551 comes ahead of DE817263547, which
    // was booked earlier. For the first id the supply precedes the service.
    const Erwartet erwartet[] = {{"DE123456788", "W", "1500.40"}, {"DE123456788", "R", "300"}, {"DE223344551", "3", "0"}, {"DE817263547", "D", "250"}};
    for (int i = 0; i < 4; ++i) {
        const TZMDaten& z = *d.ZMDaten()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(z.UIDNR, QString::fromLatin1(erwartet[i].uid));
        EXPECT_EQ(z.ZMKennzeichen, QString::fromLatin1(erwartet[i].kz));
        EXPECT_EQ(z.Betrag, C(erwartet[i].betrag));
        EXPECT_EQ(z.UID_Periode, 202401) << "a quarterly list groups by the quarter's first month";
        EXPECT_EQ(z.Ktonr, QStringLiteral("20001 ")) << "the customer's account";
        EXPECT_EQ(z.Kunde_Konto_ID, kundeKto);
        EXPECT_EQ(z.Seite, 1);
        EXPECT_EQ(z.Zeile, i + 1);
    }
    EXPECT_TRUE(d.ZMDaten()[3]->Dreiecksgeschaeft());
    EXPECT_TRUE(d.ZMDaten()[1]->SonstigeLeistung());
    EXPECT_TRUE(d.ZMDaten()[9]->UIDNR.isEmpty());
    EXPECT_EQ(d.ZMDaten()[9]->Zeile, 10);
    // The mark for the last record sits on the tenth, blank line and not on the last filled one.
    // Line numbers run on through the blank lines too.
    EXPECT_TRUE(d.ZMDaten()[9]->LetzterDatensatz);
    EXPECT_FALSE(d.ZMDaten()[4]->LetzterDatensatz);

    // The U13 file of those lines passes the authority's schema.
    ASSERT_TRUE(d.ErstelleZMFiles(false));
    EXPECT_EQ(d.ZMXMLPruefung.Status, TXMLPruefung::Gueltig) << d.ZMXMLPruefung.Meldung.toStdString();
    // The file takes its name from the last month, 202403, while the period inside starts with
    // 2024-01.
    const QByteArray xml = lesen(ordner() + QStringLiteral("ZM202403.xml"));
    // Fragments that span two lines check that elements belong together: SOLEI must directly
    // follow the service's amount of 300. The kind 3 line closes right after its amount, without
    // any further mark. 1500.40 is reported as 1500.
    for (const char* teil : {"<ERKLAERUNG art=\"U13\">", "<ZRVON type=\"jahrmonat\">2024-01</ZRVON>",
                             "<UID_MS>DE123456788</UID_MS>\n      <SUM_BGL type=\"kz\">1500</SUM_BGL>",
                             "<SUM_BGL type=\"kz\">300</SUM_BGL>\n      <SOLEI>J</SOLEI>", "<DREIECK>J</DREIECK>",
                             "<UID_MS>DE223344551</UID_MS>\n      <SUM_BGL type=\"kz\">0</SUM_BGL>\n    </ZM>"})
        EXPECT_TRUE(xml.contains(teil)) << teil << "\n" << xml.constData();
}

TEST_F(UVAZMTest, MonthlyListsKeepTheirMonthOnlyFromTwoThousandSixAndBadIdsAreReported)
{
    // This id has one digit fewer than the valid one below. The booking is accepted all the same,
    // and the fault shows only when the list is computed.
    buchen("1", tag(2024, 5, 10), {eu(igl, "100", "DE12345678", lkWarenlieferung, 202405)});
    buchen("2", tag(2024, 6, 10), {eu(igl, "200", "DE123456788", lkWarenlieferung, 202406)});
    verarbeiten(tag(2024, 6, 30));
    auto b = zm(202405, 202406);
    TUVAData& d = b->UVARecord();
    QString fehler;
    // A faulty id is reported in fehler but still listed, which is why both lines count. Callers
    // cannot take the return value as a sign that the ids are valid.
    EXPECT_EQ(d.BerechneZM(fehler), 2);
    EXPECT_EQ(d.ZMDaten()[0]->UID_Periode, 202405);
    EXPECT_EQ(d.ZMDaten()[1]->UID_Periode, 202406);
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("20001 "))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("4050 "))) << fehler.toStdString();
    // The expected wording is taken from the check itself, so the test compares which id is
    // reported and with which result, without fixing the text.
    EXPECT_TRUE(fehler.contains(QStringLiteral(", DE12345678: ") + UIDNrCheckResultToText(CheckUIDNr(QStringLiteral("DE12345678")))))
        << fehler.toStdString();
    EXPECT_FALSE(fehler.contains(QStringLiteral("DE123456788"))) << "a valid id is not reported";

    // In 2005 and before even a monthly list groups by quarter.
    TUVABerechnung alt;
    alt.UVARecord().von = 200505;
    // May 2005 lies in the second quarter, which starts in April, so 200505 becomes 200504. In the
    // list above, 202405 stays as it is.
    EXPECT_EQ(alt.UVARecord().FindOrCreateZMDaten(QStringLiteral("DE1"), 200505, QStringLiteral("W"))->UID_Periode, 200504);
}

// Every case starts as a booking that would be listed and then has one property of its revenue
// movement changed. A wrong result therefore points to a single rule.
TEST_F(UVAZMTest, OnlyMovementsToAnotherMembersIdWithAVatAccountWhereTheTaxIsDueAreListed)
{
    const int32_t ch = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                           n.SCode(QStringLiteral("CH"));
                           n.SISO_Code(QStringLiteral("CH"));
                           n.fEU_Land = false;
                       })->fID;
    // Open items the movement originates from, one taxed at payment and one not.
    auto offenerPosten = [&](TSteuerUndEAArt sea) {
        // The open item number carries the numeric value of the tax mode, which keeps the two
        // items apart.
        return qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                   h.fKonto_ID = kundeKto;
                   h.SKontoart_Nr(kaKundenkonto);
                   h.SOP_Nummer(QStringLiteral("EA%1").arg(int(sea)));
                   h.SSteuerUndEA_Nr(sea);
               })->fID;
    };
    const int32_t opBeiZahlung = offenerPosten(seaBeiZahlung), opNormal = offenerPosten(seaNormal);
    const struct {
        const char* uid;
        const char* name;
        bool gelistet;
        // Applied to the stored movement after booking. It is empty for the ordinary supply, which
        // shows that the unchanged booking is listed.
        std::function<void(TBaseKontoBewegung&)> aendern;
        TKUUIDLieferart ku = lkWarenlieferung;
    } faelle[] = {
        {"DE100000001", "an ordinary supply", true, {}},
        {"DE100000002", "the VAT nation is the tax office's", false, [&](TBaseKontoBewegung& m) { m.fMwst_Nation_ID = nation; }},
        {"DE100000003", "no VAT nation", false, [](TBaseKontoBewegung& m) { m.fMwst_Nation_ID = 0; }},
        {"DE100000004", "a nation outside the Union", false, [&](TBaseKontoBewegung& m) { m.fMwst_Nation_ID = ch; }},
        {"DE100000005", "not the main booking", false, [](TBaseKontoBewegung& m) { m.SBuchungstyp_Nr(btSteuer); }},
        {"DE100000006", "no net amount in any part", false,
         [](TBaseKontoBewegung& m) { m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = Currency(); }},
        {"DE100000007", "no VAT account", false, [](TBaseKontoBewegung& m) { m.fUVA_Konto_ID = 0; }},
        {"DE100000008", "taxed at payment, a supply keeps no VAT account", false,
         [](TBaseKontoBewegung& m) { m.SSteuerUndEA_Nr(seaBeiZahlung); }},
        {"DE100000009", "taxed at payment without VAT account", true, [](TBaseKontoBewegung& m) {
             // Tax at payment turns the rule on the VAT account round. A normal movement without
             // the account is left out, but one taxed at payment is listed only when the account
             // is missing.
             m.SSteuerUndEA_Nr(seaBeiZahlung);
             m.fUVA_Konto_ID = 0;
         }},
        {"DE100000010", "from an open item taxed at payment", false,
         [&](TBaseKontoBewegung& m) { m.fSteuerEA_Orig_OP_ID = opBeiZahlung; }},
        {"DE100000011", "from an open item taxed as invoiced", true, [&](TBaseKontoBewegung& m) { m.fSteuerEA_Orig_OP_ID = opNormal; }},
        {"DE100000012", "a service before 2010", false, [](TBaseKontoBewegung& m) { m.fUID_Periode = 200912; }, lkReverseCharge},
        {"DE100000013", "a service from 2010", true, [](TBaseKontoBewegung& m) { m.fUID_Periode = 201001; }, lkReverseCharge},
    };
    for (const auto& f : faelle) {
        const bool service = f.ku == lkReverseCharge;
        // f.uid + 9 skips the first nine characters of the id, so DE100000013 becomes voucher "13"
        // and each case gets its own voucher number. The tax line has to match the kind, hence the
        // choice between leistung and igl.
        buchen(f.uid + 9, tag(2024, 5, 10), {eu(service ? leistung : igl, "100", f.uid, f.ku, 202405)});
        if (!f.aendern)
            continue;
        // The change is made after booking and before verarbeiten, so that processing already sees
        // the altered movement.
        gebucht([&] {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            // The search takes the movement on the revenue account with this VAT id, since the
            // customer's side of the same voucher must stay untouched. If none is found, FAIL
            // reports it. Otherwise a case expected to be unlisted could pass without its change.
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                if (int32_t(m.fKonto_ID) == erloes && m.LUIDNR().trimmed() == QString::fromLatin1(f.uid)) {
                    f.aendern(m);
                    m.GetPB()->Update();
                    ASSERT_EQ(m.GetPB()->status(), 0);
                    return;
                }
            FAIL() << "no movement of " << f.uid;
        });
    }
    verarbeiten(tag(2024, 5, 31));
    // The list starts at 200912 so that the service of that month lies within its period. Its
    // absence then shows the rule on services before 2010 and not merely the limits of the list.
    auto b = zm(200912, 202405);
    TUVAData& d = b->UVARecord();
    QString fehler;
    d.BerechneZM(fehler);
    std::set<QString> gelistet;
    // Blank lines that pad the form carry no VAT id and are passed over.
    for (const auto& z : d.ZMDaten())
        if (!z->UIDNR.isEmpty())
            gelistet.insert(z->UIDNR);
    for (const auto& f : faelle)
        EXPECT_EQ(gelistet.count(QString::fromLatin1(f.uid)) == 1, f.gelistet) << f.name;
}

// The quarter gives one line, yet each movement is converted at the closing rate of its own month
// before adding: 100.01 x 24 = 2400.24 and 100 x 25 = 2500, together 4900.24.
TEST_F(UVAZMTest, AListInTheTaxOfficesOwnCurrencyTakesEachMonthsClosingRate)
{
    const int32_t czk = nationMitEigenerWaehrung();
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.SZM_Art_Nr(uaVierteljj); });
    buchen("1", tag(2024, 1, 10), {eu(igl, "100.01", "DE123456788", lkWarenlieferung, 202401)});
    buchen("2", tag(2024, 2, 29), {eu(igl, "100", "DE123456788", lkWarenlieferung, 202402)});
    verarbeiten(tag(2024, 3, 31));

    auto b = zm(202401, 202403);
    TUVAData& d = b->UVARecord();
    ASSERT_NE(d.Waehrung(), nullptr);
    ASSERT_EQ(d.Waehrung()->ID, czk);
    QString fehler;
    ASSERT_EQ(d.BerechneZM(fehler), 1);
    // 100.01 x 24 at the end of January, 100 x 25 at the end of February.
    EXPECT_EQ(d.ZMDaten()[0]->Betrag, C("4900.24"));

    // The routine itself: an amount already in the currency stays; cents are rounded.
    const TWaehrungDaten ziel = *d.Waehrung();
    // The foreign part differs from the other parts on purpose. If the amount were converted
    // although it is already in the target currency, the 7 would change.
    TbetragRec inZiel(&ziel, C("1"), C("1"), C("7"), aeNicht);
    UmrechnenZumMonatsende(inZiel, &ziel, tag(2024, 1, 31));
    EXPECT_EQ(inZiel.InternBetragF(), C("7"));
    // 0.333 x 25 = 8.325, which has to come out as 8.33. The third decimal place makes the
    // rounding visible.
    TbetragRec inland(nullptr, C("0.333"), C("0.333"), C("0.333"), aeNicht);
    inland.SWaehrungPrimaer(nullptr);
    UmrechnenZumMonatsende(inland, &ziel, tag(2024, 2, 29));
    EXPECT_EQ(inland.InternBetragF(), C("8.33")) << "0.333 x 25 in cents";
    EXPECT_EQ(inland.InternBetragPri(), C("0.333")) << "the primary part stays";
    // 2024 is a leap year, so the end of February is the 29th.
    EXPECT_EQ(UVAMonatsende(tag(2024, 2, 10)), tag(2024, 2, 29));
}

TEST_F(UVAZMTest, ElevenLinesFillTheFirstPageWithTenAndTheSecondStartsAtLineOne)
{
    // The ids run from DE10000000 to DE10000010. They are too short to be valid, but faulty ids
    // are listed too. Their text is a temporary that lives only until the buchen call ends, so the
    // lambda built by eu has to run within that call.
    for (int i = 0; i < 11; ++i)
        buchen(QByteArray::number(i + 1).constData(), tag(2024, 4, i + 1),
               {eu(igl, "100", QStringLiteral("DE%1").arg(10000000 + i).toLatin1().constData(), lkWarenlieferung, 202404)});
    verarbeiten(tag(2024, 4, 30));
    auto b = zm(202404, 202404);
    TUVAData& d = b->UVARecord();
    QString fehler;
    ASSERT_EQ(d.BerechneZM(fehler), 11);
    // Padding stops at the first full page. Eleven lines stay eleven and are not filled up to
    // twenty.
    ASSERT_EQ(d.ZMCount(), 11);
    EXPECT_EQ(d.ZMDaten()[9]->Seite, 1);
    EXPECT_EQ(d.ZMDaten()[9]->Zeile, 10);
    EXPECT_EQ(d.ZMDaten()[10]->Seite, 2);
    EXPECT_EQ(d.ZMDaten()[10]->Zeile, 1);
}

TEST_F(UVAZMTest, TheFileRoundsWholeEurosAndListsOnlyLinesWithAnAmount)
{
    // gerade is the result when a half goes to the even number, weg the result when it goes away
    // from zero. The two differ for 1234.50 and -0.50, while 1235.50 gives 1236 both ways.
    struct Fall {
        const char* betrag;
        int64_t gerade, weg;
    };
    for (const Fall& f : {Fall {"1234.50", 1234, 1235}, Fall {"-0.50", 0, -1}, Fall {"1235.50", 1236, 1236}, Fall {"0.49", 0, 0},
                          Fall {"-2.51", -3, -3}}) {
        EXPECT_EQ(UVAGanzeEinheiten(C(f.betrag), true), f.gerade) << f.betrag;
        EXPECT_EQ(UVAGanzeEinheiten(C(f.betrag), false), f.weg) << f.betrag;
    }
    auto b = zm(202405, 202406);
    TUVAData& d = b->UVARecord();
    // These amounts show which rounding the file uses: 1234.50 must appear as 1235 and -0.50 as
    // -1, thus halves go away from zero.
    zeile(d, "DE123456788", "1234.50", "W");
    zeile(d, "DE817263547", "-0.50", "R");
    zeile(d, "DE223344551", "0", "3");
    zeile(d, "DE223344551", "0", "W");
    ASSERT_TRUE(d.ErstelleZMFiles(false));
    EXPECT_EQ(d.ZMXMLPruefung.Status, TXMLPruefung::Gueltig) << d.ZMXMLPruefung.Meldung.toStdString();
    EXPECT_EQ(d.ZMXMLFileName, ordner() + QStringLiteral("ZM202406.xml")) << "named by the last month";
    const QByteArray xml = lesen(d.ZMXMLFileName);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(xml.contains("<ZRVON type=\"jahrmonat\">2024-05</ZRVON>"));
    EXPECT_TRUE(xml.contains("<SUM_BGL type=\"kz\">1235</SUM_BGL>"));
    EXPECT_TRUE(xml.contains("<SUM_BGL type=\"kz\">-1</SUM_BGL>"));
    // Of the four lines, the two with amounts and the one of kind 3 are written. A zero amount is
    // reported only for kind 3.
    EXPECT_EQ(xml.count("<ZM>"), 3) << "the zero line without code is not reported";
    EXPECT_FALSE(xml.contains("<KLAG>")) << "code 3 is reported without KLAG";
    EXPECT_FALSE(xml.contains("<!--")) << "no stored text goes into a comment of the file";
    // The CSV is stricter than the XML and leaves out the kind 3 line as well, since it has no
    // amount. The blank after the account is gone, and amounts are the same whole euros as in the
    // XML.
    EXPECT_EQ(lesen(ordner() + QStringLiteral("ZM202406.csv")),
              QByteArray("Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE;KENNZEICHEN\r\n"
                         "20001;DE123456788;1235;0;0;W\r\n"
                         "20001;DE817263547;-1;0;1;R\r\n"));

    // A second list with nothing to report writes no file and lists nothing; the earlier file of the
    // period is left only as backup, so that it cannot be uploaded.
    auto leer = zm(202405, 202406);
    zeile(leer->UVARecord(), "DE123456788", "0", "W");
    // Having nothing to report counts as success. Callers recognise it by the empty ZMXMLFileName
    // and not by the return value.
    ASSERT_TRUE(leer->UVARecord().ErstelleZMFiles(false));
    EXPECT_TRUE(leer->UVARecord().ZMXMLFileName.isEmpty());
    EXPECT_FALSE(QFile::exists(ordner() + QStringLiteral("ZM202406.xml")));
    // The backup must equal the first list byte for byte, which shows that the earlier file was
    // moved aside and not rewritten.
    EXPECT_EQ(lesen(ordner() + QStringLiteral("ZM202406.xml.bak")), xml);
    // Unlike the XML, the CSV is replaced at once and then holds just its header.
    EXPECT_EQ(lesen(ordner() + QStringLiteral("ZM202406.csv")), QByteArray("Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE;KENNZEICHEN\r\n"));
}

// isZM, set by zm, decides what ErstelleExportFiles writes. The sales list's file appears, while
// the return's own files UV and SB do not, and the name of the return's file stays empty.
TEST_F(UVAZMTest, TheReturnsFileWriterGivenAnEuSalesListWritesOnlyTheListsFiles)
{
    buchen("1", tag(2024, 5, 10), {eu(igl, "700", "DE123456788", lkWarenlieferung, 202405)});
    verarbeiten(tag(2024, 5, 31));
    auto b = zm(202405, 202405);
    QString fehler;
    ASSERT_EQ(b->UVARecord().BerechneZM(fehler), 1);
    ASSERT_TRUE(b->ErstelleExportFiles());
    EXPECT_TRUE(lesen(ordner() + QStringLiteral("ZM202405.xml")).contains("<SUM_BGL type=\"kz\">700</SUM_BGL>"));
    EXPECT_FALSE(QFile::exists(ordner() + QStringLiteral("UV202405.xml")));
    EXPECT_FALSE(QFile::exists(ordner() + QStringLiteral("SB202405.csv")));
    EXPECT_TRUE(b->UVAXMLFileName.isEmpty());
}

TEST_F(UVAZMTest, AWithdrawalHoldsOnlyTheDeclarationAndWithoutTheOfficeNothingIsWritten)
{
    auto b = zm(202405, 202405);
    zeile(b->UVARecord(), "DE123456788", "100", "W");
    // true asks for a withdrawal of the whole list. The line of 100 set above must then be
    // ignored, since a withdrawal reports no amounts.
    ASSERT_TRUE(b->UVARecord().ErstelleZMFiles(true));
    EXPECT_EQ(b->UVARecord().ZMXMLPruefung.Status, TXMLPruefung::Gueltig) << b->UVARecord().ZMXMLPruefung.Meldung.toStdString();
    const QByteArray xml = lesen(b->UVARecord().ZMXMLFileName);
    EXPECT_TRUE(xml.contains("<GESAMTRUECKZIEHUNG>\n      <GESAMTRUECK>J</GESAMTRUECK>")) << xml.constData();
    EXPECT_FALSE(xml.contains("<ZM>"));
    EXPECT_TRUE(xml.contains("<ANBRINGEN>U13</ANBRINGEN>"));

    // The office number is cleared before the next call of zm, which reads the tax office anew.
    // The folder is emptied as well, so that any file found at the end can only come from the
    // failed attempt.
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fFinanzamt_ID = 0; });
    QDir(ordner()).removeRecursively();
    auto ohne = zm(202406, 202406);
    zeile(ohne->UVARecord(), "DE123456788", "100", "W");
    try {
        ohne->UVARecord().ErstelleZMFiles(false);
        // Reached only if no exception was thrown. The same pattern is used wherever a test also
        // compares the message text.
        ADD_FAILURE() << "no office number, no file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Finanzamtnummer im Hausfinanzamt fehlt!"));
    }
    EXPECT_TRUE(QDir(ordner()).entryList(QDir::Files).isEmpty());
}

// The same job runs first without bookings, then with one, then to a text file and finally outside
// a batch. The order matters: the first successful run marks May, and the later interactive runs
// expect to be asked about that mark.
TEST_F(UVAZMTest, ThePrintRunMarksTheMonthsAndWritesTheFileOrSaysThereIsNothingToReport)
{
    auto job = [&] { return maiDruck(UVAListe::kZM, "ZM.pdf"); };
    try {
        job().Drucken();
        ADD_FAILURE() << "nothing to report";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Für den Zeitraum 05.2024 bis 05.2024 existieren keine Buchungen, welche auf der ZM "
                                              "angeführt werden müssen."));
    }
    // The CSV with its header is written even though the run ends with the message that there is
    // nothing to report.
    EXPECT_EQ(lesen(ordner() + QStringLiteral("ZM202405.csv")), QByteArray("Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE;KENNZEICHEN\r\n"));

    buchen("1", tag(2024, 5, 10), {eu(igl, "700", "DE123456788", lkWarenlieferung, 202405)});
    verarbeiten(tag(2024, 5, 31));
    job().Drucken();
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(finanzamt, 202405);
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    // The list and the VAT return share one record per office and month but have separate marks,
    // so printing the one must leave the other unset.
    EXPECT_TRUE(u.fZM_Gedruckt);
    EXPECT_FALSE(u.fGedruckt) << "the VAT return itself is not printed by the list";
    const QByteArray xml = lesen(ordner() + QStringLiteral("ZM202405.xml"));
    EXPECT_TRUE(xml.contains("<SUM_BGL type=\"kz\">700</SUM_BGL>")) << xml.constData();
    EXPECT_TRUE(lesen(export_.filePath(QStringLiteral("ZM.pdf"))).startsWith("%PDF")) << "the list printed";

    // The printed list shows each line with its VAT id, account, kind, period and amount.
    TUVADruck text = job();
    text.DateiName = export_.filePath(QStringLiteral("ZM.txt"));
    text.Drucken();
    const QString liste = QString::fromLatin1(lesen(text.DateiName));
    EXPECT_TRUE(liste.contains(QStringLiteral("Zusammenfassende Meldung"))) << liste.toStdString();
    // Anchored to line ends so that the row must match in full. Either decimal sign is accepted.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)DE123456788;20001;W;05/2024;700[.,]00\r?\n")).match(liste).hasMatch())
        << liste.toStdString();

    // Outside a batch the VAT ids are checked online in the batch window first (here against a
    // loopback EU service): going on prints, and the file is written also when the print is
    // cancelled; cancelling the check stops the run before anything is marked or written.
    qktest::LoopbackHttpServer eu([](const qktest::HttpRequest&) {
        return qktest::HttpReply(200, viestest::viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "123456788"}, {"valid", "false"}}),
                                 "text/xml");
    });
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    // Points the VAT id service at the loopback server. The section is erased again at the end of
    // the test, because the setting lives in the program's ini file and would outlast it.
    ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("EUServer"), eu.address());
    for (const bool weiter : { false, true }) {
        SCOPED_TRACE(weiter ? "Weiter" : "Abbrechen");
        // Without the file of the previous run, its presence afterwards depends on this run alone.
        QFile::remove(ordner() + QStringLiteral("ZM202405.xml"));
        TUVADruck einzeln = job();
        einzeln.StapelDruck = false;
        einzeln.UIDBatchCheck = true;
        // The windows are expected in this order: the question about the list already printed, the
        // batch check and the message window. The middle one goes on with nbStart or gives up with
        // nbSchliessen.
        ui.services.ExpectMessage(QStringLiteral("ZM 5.2024 bereits gedruckt! Wollen Sie die ZM erneut drucken?"), mrYes)
            .ExpectModal(QStringLiteral("fmUIDNRBatchCheck"), [weiter](TFormBase* f) {
                auto* fenster = qobject_cast<TfmUIDNRBatchCheck*>(f);
                ASSERT_NE(fenster, nullptr);
                QApplication::processEvents();
                ASSERT_EQ(fenster->vtvData->topLevelItemCount(), 1);
                EXPECT_EQ(fenster->vtvData->topLevelItem(0)->text(2), QStringLiteral("DE123456788"));
                // The id is well formed, but the server answers that it is not valid. The user can
                // still go on, as the second pass shows.
                EXPECT_EQ(fenster->vtvData->topLevelItem(0)->text(6), QStringLiteral("Ungültig!"));
                QTest::mouseClick(weiter ? fenster->nbStart : fenster->nbSchliessen, Qt::LeftButton);
            })
            .ExpectModal(QStringLiteral("fmUIDNrBatchCheckMsg"), [](TFormBase* f) { f->SetModalResult(mrOk); });
        // Returning false cancels the print dialog. The XML must be written nevertheless, so its
        // creation cannot depend on a finished print.
        ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
        if (weiter) {
            einzeln.Drucken();
        } else {
            // Giving up leaves Drucken by an exception, which ends the run before the file is
            // written.
            EXPECT_THROW(einzeln.Drucken(), ESilentRIViolation);
        }
        // Zero pending expectations proves that every expected window really opened. Without this
        // check a skipped window would go unnoticed.
        EXPECT_EQ(ui.services.Pending(), 0);
        // When the check was cancelled the file is missing, lesen gives an empty array and the
        // search yields false, which is the expected value of weiter.
        EXPECT_EQ(lesen(ordner() + QStringLiteral("ZM202405.xml")).contains("<SUM_BGL type=\"kz\">700</SUM_BGL>"), weiter);
    }
    ini->EraseSection(QLatin1String(TUIDDienstEinstellungen::Abschnitt));
}

// The May movements add up to 700 + 300 - 50 = 950. They stay separate rows here, although the
// list itself would join the two supplies to the same id into one line.
TEST_F(UVAZMTest, TheProtocolListsEveryMovementOfTheListsScanAndMarksNothing)
{
    buchen("1", tag(2024, 5, 10), {eu(igl, "700", "DE123456788", lkWarenlieferung, 202405)});
    buchen("2", tag(2024, 5, 12), {eu(leistung, "300", "DE123456788", lkReverseCharge, 202405)});
    buchen("3", tag(2024, 5, 20), {eu(igl, "50", "DE123456788", lkWarenlieferung, 202405, true)});
    // Outside the period of the list.
    buchen("4", tag(2024, 6, 3), {eu(igl, "900", "DE123456788", lkWarenlieferung, 202406)});
    verarbeiten(tag(2024, 6, 30));
    TUVADruck j = maiDruck(UVAListe::kZMProtokoll, "ZMProtokoll.txt");
    j.Drucken();
    const QString text = QString::fromLatin1(lesen(j.DateiName));
    EXPECT_TRUE(text.contains(QStringLiteral("ZM Protokoll"))) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)05/2024\r?\n")).match(text).hasMatch()) << "the period of the list";
    // In the scan's order (VAT id, then kind): date, voucher, revenue account, the VAT id, its
    // period and the net amount (a credit note negative); the sum over the movements.
    for (const char* zeile : {"10.05.2024;1;4050;DE123456788;202405;700_00", "12.05.2024;2;4050;DE123456788;202405;300_00",
                              "20.05.2024;3;4050;DE123456788;202405;-50_00", "Summe;950_00"}) {
        // The underscore stands for the decimal sign. escape leaves it unchanged, so it can be
        // replaced afterwards by a class that accepts point or comma. Replacing it first would get
        // the class itself escaped.
        const QString muster = QRegularExpression::escape(QString::fromUtf8(zeile)).replace(u'_', QStringLiteral("[.,]"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)") + muster + QStringLiteral("\r?\n")).match(text).hasMatch())
            << zeile << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("900"))) << "June is not in the protocol";
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(finanzamt, 202405);
    u.GetPB()->Curr();
    // Either no record exists for the month or it exists without the mark. Both mean that the
    // protocol left no trace.
    EXPECT_TRUE(u.GetPB()->status() != 0 || !u.fZM_Gedruckt) << "the protocol marks no month";
    EXPECT_FALSE(QFile::exists(ordner() + QStringLiteral("ZM202405.xml"))) << "nor writes the file";
}

TEST_F(UVAZMTest, TheListPrintsWithoutAFormOfTheirOwnGetTheirPipelinesFromTheFactory)
{
    const struct {
        uint16_t liste;
        const char* daten;
    } faelle[] = {{UVAListe::kZM, "ZM_Daten"}, {UVAListe::kFONZMXML, "ZM_Daten"}, {UVAListe::kZMProtokoll, "KontoBewegung"}};
    // The designer's new form: the pipelines without data.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.liste);
        // No list is being printed at this point, so the pipelines must exist with their names but
        // be at their end at once. A form can then be designed without data.
        std::unique_ptr<TPipelineMgr> leer(TPipelineFactory::CreatePipelineMgr(nullptr, f.liste, nullptr));
        ASSERT_NE(leer, nullptr);
        EXPECT_EQ(leer->Name(), QStringLiteral("KtoBew"));
        for (const char* name : {f.daten, "StatischeDaten"}) {
            TDataPipeline* p = leer->PipelineByName(QString::fromLatin1(name));
            ASSERT_NE(p, nullptr) << name;
            p->First();
            EXPECT_TRUE(p->Eof()) << name;
        }
    }
    // While a list is printed they read its lines, its movements and its period.
    buchen("1", tag(2024, 5, 10), {eu(igl, "700", "DE123456788", lkWarenlieferung, 202405)});
    verarbeiten(tag(2024, 5, 31));
    auto b = zm(202405, 202405);
    QString fehler;
    ASSERT_EQ(b->UVARecord().BerechneZM(fehler), 1);
    // The pipelines reach the list through this global pointer, which has to be set before they
    // are loaded.
    ListenUVABerechnung() = b.get();
    // Clears the pointer on every way out, including a failed ASSERT. The guard is declared after
    // b and so runs before b is destroyed, which keeps the global from pointing at a dead object.
    const auto frei = qScopeGuard([] { ListenUVABerechnung() = nullptr; });
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.liste);
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, f.liste, nullptr, nullptr);
        ASSERT_NE(m, nullptr);
        TDataPipeline* daten = m->PipelineByName(QString::fromLatin1(f.daten));
        ASSERT_NE(daten, nullptr);
        daten->First();
        ASSERT_FALSE(daten->Eof());
        EXPECT_EQ(daten->FieldValue(QStringLiteral("UIDNR")).toString(), QStringLiteral("DE123456788"));
        if (f.liste == UVAListe::kZMProtokoll) {
            // The protocol's movements are records: every field of the movement is there.
            EXPECT_EQ(daten->FieldValue(QStringLiteral("Belegnummer")).toString(), QStringLiteral("1"));
            ASSERT_TRUE(daten->SupportField(QStringLiteral("Sollbuchung")));
            ASSERT_TRUE(daten->SupportField(QStringLiteral("Netto_KB")));
            // The stored sign of the movement does not matter here, so only the size of the amount
            // is compared.
            EXPECT_DOUBLE_EQ(std::abs(daten->FieldValue(QStringLiteral("Netto_KB")).toDouble()), 700.0);
            EXPECT_GT(daten->FieldValue(QStringLiteral("ID")).toInt(), 0);
        }
        TDataPipeline* statisch = m->PipelineByName(QStringLiteral("StatischeDaten"));
        ASSERT_NE(statisch, nullptr);
        statisch->First();
        ASSERT_FALSE(statisch->Eof());
        EXPECT_EQ(statisch->FieldValue(QStringLiteral("von")).toInt(), 202405);
    }
}

// Once consolidation members exist, BerechneZM takes its lines from the CSV files of clients 7 and
// 8 and not from bookings. This test therefore books nothing.
TEST_F(UVAZMTest, AConsolidationClientAddsUpTheListsItsMembersWrote)
{
    qktest::MandantTestDb::Insert<TBaseKonsolidierung>([](TBaseKonsolidierung& k) { k.fMandant_Code = 7; });
    qktest::MandantTestDb::Insert<TBaseKonsolidierung>([](TBaseKonsolidierung& k) { k.fMandant_Code = 8; });
    auto b = zm(202405, 202405);
    QString fehler;
    try {
        b->UVARecord().BerechneZM(fehler);
        ADD_FAILURE() << "member 7 has not printed";
    } catch (const Exception& e) {
        // The run stops at the first member without a file and names it. A partial list without
        // that member would be too low.
        EXPECT_EQ(e.Message(), QStringLiteral("ZM im zu konsolidierenden Mandanten 7 noch nicht gedruckt!"));
    }
    auto schreiben = [&](int code, const QByteArray& text) {
        // Each member has its own folder named by its code, and the path is created here because
        // no member has printed in this test.
        QDir().mkpath(ProgExportOrdner + QStringLiteral("FBFON/%1").arg(code));
        QFile f(ProgExportOrdner + QStringLiteral("FBFON/%1/ZM202405.csv").arg(code));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // These rows have the layout that ErstelleZMFiles writes. The last one has too few columns and
    // is passed over without an error.
    schreiben(7, "Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE;KENNZEICHEN\r\n20001;DE123456788;1200;0;0;W\r\n20002;DE817263547;300;0;1;R\r\nkurz;1\r\n");
    // This file has no KENNZEICHEN column, so the kind follows from the flags: DREIECK 1 gives D,
    // and no flag gives W. The blanks in the id are removed, which joins its first row with client
    // 7's: 1200 + 50.5 = 1250.50.
    schreiben(8, "Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE\r\n30001;DE 123 456 788;50.5;0;0\r\n30002;DE223344551;80;1;0\r\n");
    auto k = zm(202405, 202405);
    TUVAData& d = k->UVARecord();
    ASSERT_EQ(d.BerechneZM(fehler), 3);
    struct Erwartet {
        const char* uid;
        const char* kz;
        const char* betrag;
        const char* ktonr;
    };
    // Where both members supplied the same customer id, the accounts are strung together in member
    // order, each with its blank.
    const Erwartet erwartet[] = {{"DE123456788", "W", "1250.50", "20001 30001 "}, {"DE817263547", "R", "300", "20002 "},
                                 {"DE223344551", "D", "80", "30002 "}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TZMDaten& z = *d.ZMDaten()[i];
        EXPECT_EQ(z.UIDNR, QString::fromLatin1(erwartet[i].uid));
        EXPECT_EQ(z.ZMKennzeichen, QString::fromLatin1(erwartet[i].kz));
        EXPECT_EQ(z.Betrag, C(erwartet[i].betrag));
        EXPECT_EQ(z.Ktonr, QString::fromLatin1(erwartet[i].ktonr));
    }
    // An amount written with a comma is not read as something else.
    schreiben(8, "Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE\r\n30001;DE123456788;1.050,50;0;0\r\n");
    // Unlike the short row above, an unreadable amount ends the whole calculation. Skipping it
    // would lower the reported sum unnoticed.
    auto falsch = zm(202405, 202405);
    EXPECT_THROW(falsch->UVARecord().BerechneZM(fehler), Exception);
}

TEST_F(UVAZMTest, WithTheWebServiceTheListsFileIsOfferedForUploadWithItsTwoDigitMonthOutsideABatch)
{
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fFON_Webservice = true; });
    buchen("1", tag(2024, 5, 10), {eu(igl, "700", "DE123456788", lkWarenlieferung, 202405)});
    verarbeiten(tag(2024, 5, 31));
    // A batch run writes the file and opens no window that would stop it.
    maiDruck(UVAListe::kZM, "ZM.pdf").Drucken();
    // No window was announced before the batch run and none may be left over, so the run has to
    // finish without the upload window.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(QFile::exists(ordner() + QStringLiteral("ZM202405.xml")));

    // Printed again by the user: the upload window offers the file.
    QFile::remove(ordner() + QStringLiteral("ZM202405.xml"));
    TUVADruck j = maiDruck(UVAListe::kZM, "ZM.pdf");
    j.StapelDruck = false;
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    // The batch run above has marked May, hence the question comes first. It shows the month as
    // 5.2024, whereas the upload window must show 05 2024.
    ui.services.ExpectMessage(QStringLiteral("ZM 5.2024 bereits gedruckt! Wollen Sie die ZM erneut drucken?"), mrYes)
        .ExpectModal(QStringLiteral("fmFONUploaderD"), [](TFormBase* form) {
            auto* d = qobject_cast<TfmFONUploaderD*>(form);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->lbDateien->text(), QStringLiteral("ZM (U13) 05 2024"));
            EXPECT_EQ(d->lbUebermittlung->text(), QStringLiteral("Die Steuermeldungen werden als Produktionsübermittlung eingebracht."));
            EXPECT_FALSE(d->nbUebertragen->isEnabled()) << "no credentials stored";
            // The window is made active and the field focused first, so that the Escape key
            // reaches it and closes the window without an upload.
            QApplication::setActiveWindow(d);
            d->edTeilnehmer->setFocus();
            QTest::keyClick(d->edTeilnehmer, Qt::Key_Escape);
        });
    j.Drucken();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The file was removed before this run, so it was written anew although the print was
    // cancelled and nothing was uploaded.
    EXPECT_TRUE(QFile::exists(ordner() + QStringLiteral("ZM202405.xml")));
}
