// Donations reported to the Austrian tax office as the bookkeeper of an association meets them:
// donations booked on a donation account with their donor, "Spenden > &Finanzonline..." lists
// the yearly sum per donor, writes the vbPK request file and the report XML, and refuses both
// while the home tax office lacks what the authority needs.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/FONZugang.h"

#include "app/authority/FONSpenden.h"
#include "app/masterdata/Spender.h"
#include "app/vat/FONUploader.h"
#include "app/vat/UIDAbfrage.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/InTransaction.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using namespace erstermonat;

namespace spendenfon {

// Books donations through the entry window, opens the yearly donation dialog and compares what it
// lists, writes and sends with worked figures. Donors and the donation account are put straight
// into the database, while the amounts come from typed bookings. Each window handler and message
// is registered before the click or key that raises it, and Pending() equal to 0 afterwards shows
// that none was left over. The tests that open the dialog replace the shared
// TFONSpendenMgr::Heute() and put it back through a scope guard. A file that cannot be opened
// reads as a marker text, so the comparison fails visibly.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<keine Datei>");
}

// Enters one donor in its own transaction and returns its ID. The flag vbpk and the text wert are
// set independently, so a caller keeps them consistent: Maier gets false together with an empty
// text. An invalid QDate leaves the birth date unset, which the dialog later lists as "-".
int32_t spenderAnlegen(const char* ref, const char* vor, const char* nach, QDate geb, bool vbpk, const char* wert)
{
    // Declared outside the lambda because the record s lives only inside it; the ID is copied out
    // after Insert().
    int32_t id = 0;
    RunInTransaction([&] {
        TSpender s;
        s.SRefNr(QString::fromLatin1(ref));
        s.SVorname(QString::fromUtf8(vor));
        s.SNachname(QString::fromUtf8(nach));
        if (geb.isValid())
            s.SGeburtsdatum(TDateTime::FromDate(geb));
        s.fvbPK_OK = vbpk;
        s.SvbPK(QString::fromLatin1(wert));
        // Each donor's town carries a semicolon, the field separator of the request file, so the
        // CSV check further down can see what becomes of it.
        s.SOrt(QStringLiteral("Graz; Süd"));
        s.GetPB()->Insert();
        id = s.fID;
    });
    return id;
}

// The revenue account 4000 takes donations: each booking on it asks for its donor.
void spendenkontoEinschalten()
{
    // The account is read by its number first and changed only when that read gave status 0.
    // ASSERT_EQ leaves just this lambda, which skips the update; callers wrap the function in
    // ASSERT_NO_FATAL_FAILURE so that they stop as well.
    RunInTransaction([&] {
        TBaseSachkonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKontonummer(QStringLiteral("4000"));
        k.GetPB()->Curr();
        ASSERT_EQ(k.GetPB()->status(), 0);
        k.fIstSpendenkonto = true;
        k.GetPB()->Update();
    });
}

// The window a booking on the donation account asks with: the donor's row chosen by a double click.
void spenderWaehlen(TFormBase* f, int32_t spender)
{
    // The cast is unchecked, so this handler may be registered only for
    // "fmSpendenKontoeinstellung".
    auto* s = static_cast<TfmSpendenKontoeinstellung*>(f);
    // the donors are read once the dialog shows
    QApplication::processEvents();
    // Rows are matched by the donor ID kept under Qt::UserRole in column 0, not by name, because
    // two of the donors are both Anna Huber, born 05.04.1970. The click position below is taken
    // from currentItem(), so this call has to leave the chosen row as the current one.
    zeileWaehlen(s->lvSpender, [spender](QTreeWidgetItem* it) { return it->data(0, Qt::UserRole).toInt() == spender; });
    // a double click takes the row as the donor
    const QRect r = s->lvSpender->visualItemRect(s->lvSpender->currentItem());
    // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and not
    // to the tree widget itself.
    QTest::mouseClick(s->lvSpender->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(s->lvSpender->viewport(), Qt::LeftButton, {}, r.center());
    // Checked before OK is clicked, so a double click that missed its row shows up here and not
    // later as a wrong sum.
    EXPECT_EQ(s->SpenderID, spender);
    s->nbOk->click();
}

// Fixture for the tests that open the dialog, built on the first-day fixture, which supplies ui
// and the steps for client and log-in. spendeTippen() is for a test that needs a single booking,
// since it opens and closes the entry window itself and expects exactly one row in the journal.
class SpendenFinanzOnline : public ErsterTag {
protected:
    // One donation typed in the booking entry on the donation account 4000, its donor chosen in
    // the window the booking asks with.
    void spendeTippen(TfmMainFibu& main, int32_t spender, const char* datum, const char* betrag)
    {
        ASSERT_NO_FATAL_FAILURE(spendenkontoEinschalten());
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        // Registered before belegTippen(), because the donor window comes up while the booking is
        // being typed and a modal window holds up the typing until it is closed.
        ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [spender](TFormBase* f) { spenderWaehlen(f, spender); });
        aktiv(d);
        belegTippen(d, {QString::fromLatin1(datum), QStringLiteral("1"), QStringLiteral("S1"), QStringLiteral("2800"), QStringLiteral("4000"),
                        QString::fromLatin1(betrag), QString(), QStringLiteral("Spende")});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 1);
        d->close();
        QApplication::processEvents();
    }
};

// The text of the first element of that local name in a SOAP body, its escapes undone.
QString soapFeld(const QByteArray& body, const char* name)
{
    QXmlStreamReader x(body);
    while (x.readNextStartElement() || !x.atEnd()) {
        if (x.isStartElement() && x.name() == QLatin1String(name))
            return x.readElementText();
        if (x.hasError())
            break;
    }
    return QStringLiteral("<none>");
}

// Fixes the date on which the reported year changes, without a client or database records: the
// manager gets the day as an argument and derives both ends of the period from it.
TEST(SpendenJahr, MayReportsThePreviousYearJuneTheCurrentOne)
{
    // The cases sit on both sides of the two turning points. 31.05.2027 still reports 2026 and
    // 01.06.2027 already 2027; 31.12.2026 and 01.01.2027 both report 2026, so the change of
    // calendar year alone does not move the period.
    const struct {
        QDate heute;
        int jahr;
    } faelle[] = {{QDate(2027, 5, 31), 2026}, {QDate(2027, 6, 1), 2027}, {QDate(2027, 1, 1), 2026}, {QDate(2026, 12, 31), 2026}};
    for (const auto& f : faelle) {
        TFONSpendenMgr m(f.heute);
        EXPECT_EQ(m.Von_Datum(), QDate(f.jahr, 1, 1)) << f.heute.toString().toStdString();
        EXPECT_EQ(m.Bis_Datum(), QDate(f.jahr, 12, 31)) << f.heute.toString().toStdString();
    }
}

// Goes through the dialog twice on the same bookings. The first time the home tax office lacks two
// entries, so the list and sums are checked and both buttons are refused; then the entries are
// filled in, and the second time the request file and the report are written and read back.
TEST_F(SpendenFinanzOnline, DonationsBookedWithTheirDonorAreSummedPerDonorRequestedAndReported)
{
    // The former function is saved before it is replaced, and the guard puts it back even when an
    // ASSERT leaves the test early. With 1 March 2027 as today the dialog reports 2026, the year
    // in which the bookings below are dated.
    std::function<QDate()> vorher = TFONSpendenMgr::Heute();
    TFONSpendenMgr::Heute() = [] { return QDate(2027, 3, 1); };
    const auto zurueck = qScopeGuard([&] { TFONSpendenMgr::Heute() = vorher; });

    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // Each donor stands for one case: Huber is complete, Maier has no vbPK, Null
                  // gives and takes back the same amount, Ohne has no birth date, and the second
                  // Anna Huber shares name and birth date with the first but has her own number
                  // and vbPK.
                  const int32_t huber = spenderAnlegen("10001", "Anna", "Huber", QDate(1970, 4, 5), true, "vbPK-A==");
                  const int32_t maier = spenderAnlegen("10002", "Bernd", "Maier", QDate(1980, 1, 2), false, "");
                  const int32_t nullsumme = spenderAnlegen("10003", "Carl", "Null", QDate(1990, 6, 7), true, "vbPK-C==");
                  const int32_t ohneGeb = spenderAnlegen("10004", "Dora", "Ohne", QDate(), true, "vbPK-D==");
                  const int32_t zwilling = spenderAnlegen("10005", "Anna", "Huber", QDate(1970, 4, 5), true, "vbPK-E==");
                  // the revenue account takes donations: each booking on it asks for its donor
                  ASSERT_NO_FATAL_FAILURE(spendenkontoEinschalten());
                  RunInTransaction([&] {
                      // Both fields are emptied explicitly, so the two refusals further down do
                      // not depend on what the client's setup put there.
                      std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm->CreateHF(lrOesterreich);
                      ASSERT_NE(hf, nullptr);
                      hf->SVKZ(QString());
                      hf->SSpendenUeberAart(QString());
                      hf->GetPB()->Update();
                  });

                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  // Typed just as a bookkeeper would: the date as eight digits, the amount with a
                  // decimal comma and a refund as a negative amount on the same accounts. Huber's
                  // three rows make 120 + 60,06 - 24 = 156,06.
                  const struct {
                      const char* datum;
                      const char* beleg;
                      const char* soll;
                      const char* haben;
                      const char* betrag;
                      int32_t spender;
                  } buchungen[] = {
                      {"15012026", "S1", "2800", "4000", "120", huber},   
                      {"16022026", "S2", "2800", "4000", "60,06", huber},
                      {"17032026", "S3", "2800", "4000", "-24", huber},     // refund
                      {"18032026", "S4", "2800", "4000", "36", maier},
                      {"19032026", "S5", "2800", "4000", "12", nullsumme},  // ...
                      {"20032026", "S6", "2800", "4000", "-12", nullsumme}, // ... taken back
                      {"21032026", "S7", "2800", "4000", "0,06", ohneGeb}, 
                      {"22032026", "S8", "2800", "4000", "1,2", zwilling},  // 1,00 net
                  };
                  int n = 0;
                  for (const auto& b : buchungen) {
                      // The handler holds b by reference. That is sound because the window appears
                      // during belegTippen() in the same pass of the loop, while b still exists;
                      // SCOPED_TRACE adds the receipt to failures inside the handler.
                      ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [&b](TFormBase* f) {
                          SCOPED_TRACE(b.beleg);
                          spenderWaehlen(f, b.spender);
                      });
                      aktiv(d);
                      // n counts the rows already booked, so the number typed is n + 1, and the
                      // journal check below raises n. The first pass types "1" and then expects
                      // one row, the eighth types "8" and expects eight.
                      belegTippen(d, {QString::fromLatin1(b.datum), QString::number(n + 1), QString::fromLatin1(b.beleg), QString::fromLatin1(b.soll),
                                      QString::fromLatin1(b.haben), QString::fromLatin1(b.betrag), QString(), QStringLiteral("Spende")});
                      EXPECT_EQ(ui.services.Pending(), 0) << b.beleg << ui.services.Log().join(u'\n').toStdString();
                      EXPECT_EQ(d->lvJournal->topLevelItemCount(), ++n) << b.beleg;
                  }
                  d->close();
                  QApplication::processEvents();

                  // the tax office still lacks its administrative mark and its kind of transfer
                  ui.services.ExpectModal(QStringLiteral("fmFONSpenden"), [&](TFormBase* f) {
                      auto* s = static_cast<TfmFONSpenden*>(f);
                      EXPECT_EQ(s->windowTitle(), QStringLiteral("Spenden für FinanzOnline"));
                      EXPECT_EQ(s->lbCaption->text(), QStringLiteral("Spenden für das Jahr 01.01.2026 - 31.12.2026"));
                      EXPECT_EQ(s->nbOk->text(), QStringLiteral("&erstellen"));
                      // Joins the six columns of each row with "|" and the rows with "/", so one
                      // comparison covers content, order and number of rows. Donor 10003 must be
                      // absent, as 12 - 12 leaves 0, and the two Anna Hubers must stay separate
                      // rows.
                      QStringList zeilen;
                      for (int i = 0; i < s->lvDaten->topLevelItemCount(); ++i) {
                          QStringList z;
                          for (int c = 0; c < 6; ++c)
                              z << s->lvDaten->topLevelItem(i)->text(c);
                          zeilen << z.join(u'|');
                      }
                      EXPECT_EQ(zeilen.join(u'/').toStdString(), "10001|Anna|Huber|05.04.1970|OK|156,06/10002|Bernd|Maier|02.01.1980|!!!FEHLT!!!|36,00/"
                                                                 "10004|Dora|Ohne|-|OK|0,06/10005|Anna|Huber|05.04.1970|OK|1,20");
                      // 156,06 + 36,00 + 0,06 + 1,20; without the missing vbPK 157,32
                      EXPECT_EQ(s->lbSumme->text().toStdString(), "Gesamtsumme: 193,32 EUR");
                      // Leaves out only Maier's 36,00: 193,32 - 36,00 = 157,32. Donor 10004 still
                      // counts here although the birth date is missing.
                      EXPECT_EQ(s->lbSummeGueltig->text().toStdString(), "Summe OK: 157,32 EUR");
                      // The log names a problem with the donor's number: one entry for the missing
                      // vbPK and one for the pair 10005 and 10001 with equal name and birth date.
                      // The second is a notice, as both donors still reach the report.
                      const QStringList log = s->Mgr().Meldungen();
                      EXPECT_TRUE(log.contains(QStringLiteral("vbPK SA von Spender: 10002: Bernd Maier 02.01.1980 Fehlt."))) << log.join(u'\n').toStdString();
                      EXPECT_TRUE(log.contains(QStringLiteral("Spender identisch: 10005 und 10001: Anna Huber 05.04.1970."))) << log.join(u'\n').toStdString();

                      // Each message is registered just before its button. Button1, which writes
                      // the request file, asks for the administrative mark; nbOk, which writes the
                      // report, names the kind of transfer although the mark is empty too.
                      ui.services.ExpectMessage(QStringLiteral("Verwaltungskennzeichen in Hausfinanzamt darf nicht leer sein!"), mrOk);
                      s->Button1->click();
                      ui.services.ExpectMessage(QStringLiteral("Spenden Übermittlungsart in Hausfinanzamt darf nicht leer sein!"), mrOk);
                      s->nbOk->click();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      EXPECT_TRUE(s->isVisible()) << "a refused report leaves the dialog open";
                      // The refused dialog is still open and modal, so it has to be cancelled
                      // before the menu call outside can return.
                      s->nbAbbrechen->click();
                  });
                  angeklickt(main, {QStringLiteral("Spenden"), QStringLiteral("&Finanzonline...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  RunInTransaction([&] {
                      std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm->CreateHF(lrOesterreich);
                      // The mark contains the separator on purpose: "VKZ;77" has to come out as
                      // "VKZ 77" in the file name and in the VKZ line of the request.
                      hf->SVKZ(QStringLiteral("VKZ;77"));
                      hf->SSteuernummer(QStringLiteral("123/4567"));
                      // the tax office as its master-data window enters it
                      TBaseFinanzamt fa;
                      fa.SFA_Nummer_Neu(QStringLiteral("68"));
                      fa.SBezeichnung(QStringLiteral("Finanzamt Graz-Stadt"));
                      fa.GetPB()->Insert();
                      // The office has to be inserted first, because its ID is read from the
                      // record after Insert() and stored here as the link.
                      hf->fFinanzamt_ID = fa.fID;
                      hf->SSpendenUeberAart(QStringLiteral("KI"));
                      hf->GetPB()->Update();
                  });
                  QString bpk, xmlDatei;
                  ui.services.ExpectModal(QStringLiteral("fmFONSpenden"), [&](TFormBase* f) {
                      auto* s = static_cast<TfmFONSpenden*>(f);
                      ui.services.ExpectMessage(TFONSpendenMgr::Ordner() + QStringLiteral("BPK_VKZ 77_1.csv\r\nwurde erstellt."), mrOk);
                      s->Button1->click();
                      // Read between the two clicks, because FileName() holds the file written
                      // last: after nbOk it names the report and no longer the request.
                      bpk = s->Mgr().FileName();
                      s->nbOk->click();
                      xmlDatei = s->Mgr().FileName();
                  });
                  angeklickt(main, {QStringLiteral("Spenden"), QStringLiteral("&Finanzonline...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  EXPECT_TRUE(bpk.endsWith(QStringLiteral("/FBFON/12/BPK_VKZ 77_1.csv"))) << bpk.toStdString();
                  const QByteArray csv = lesen(bpk);
                  EXPECT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
                  // Splitting at "\n" leaves the "\r" on each line, hence the expected endings.
                  // Fifteen lines with a final line end give 16 pieces, the last of them empty;
                  // the size is asserted first because the checks below index up to 15.
                  const QList<QByteArray> z = csv.split('\n');
                  ASSERT_GE(z.size(), 16) << csv.toStdString();
                  EXPECT_EQ(z[0].left(8), QByteArray("KONTAKT="));
                  EXPECT_EQ(z[3], QByteArray("VKZ=VKZ 77\r")) << "the separator cannot enter a field";
                  EXPECT_EQ(z[12], QByteArray("\r"));
                  // only the donor without vbPK is requested; the separator in the town is blanked
                  EXPECT_EQ(z[14], QByteArray("10002;Maier;Bernd;02.01.1980;;;;;;Graz  Süd;;;;\r"));
                  EXPECT_EQ(z[15], QByteArray());

                  EXPECT_TRUE(xmlDatei.endsWith(QStringLiteral("SPENDEN_2026_1.xml"))) << xmlDatei.toStdString();
                  const QByteArray x = lesen(xmlDatei);
                  EXPECT_TRUE(x.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- VELTARA Fibu ")) << x.left(80).toStdString();
                  // Two donors of the list are missing from the report: 10002, who has no vbPK,
                  // and 10004, who is in the OK sum but has no birth date. The report therefore
                  // adds up to 156.06 + 1.20 = 157.26, not 157.32.
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Sonderausgaben']/*[local-name()='RefNr']")), "10001|10005");
                  // The report writes a decimal point and two places where the dialog shows a
                  // comma: 156,06 becomes 156.06.
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Sonderausgaben']/*[local-name()='Betrag']")), "156.06|1.20");
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Sonderausgaben']/@Uebermittlungs_Typ")), "E|E");
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Uebermittlungsart']")), "KI");
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Zeitraum']")), "2026");
                  // Put together from the office number and the tax number without its slash: "68"
                  // and "123/4567" give 681234567.
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Fastnr_Org']")), "681234567");
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='MessageRefId']")), "12-1");
              }),
              0);
}

// A home tax office that transfers by web service: OK writes the report and hands it to the
// upload window, which sends it in one FinanzOnline session (log-in, the file as kind "UEB_SA",
// log-out) with the credentials the office keeps; the loopback service receives exactly the
// file's text.
TEST_F(SpendenFinanzOnline, WithTheWebServiceTheReportIsUploadedInOneSessionWithTheOfficesCredentials)
{
    std::function<QDate()> vorher = TFONSpendenMgr::Heute();
    TFONSpendenMgr::Heute() = [] { return QDate(2027, 3, 1); };
    const auto zurueck = qScopeGuard([&] { TFONSpendenMgr::Heute() = vorher; });
    // Wraps a reply in a SOAP envelope. The inner text is inserted as it is, so callers pass
    // well-formed XML.
    const auto soap = [](const char* element, const QByteArray& innen) {
        return QByteArray("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><") + element
               + " xmlns=\"https://finanzonline.bmf.gv.at/fon/ws/x\">" + innen + "</" + element + "></soapenv:Body></soapenv:Envelope>";
    };
    // Replies depend on the request path first and then on the body: a session request with
    // "loginRequest" gets the session S-88, another session request is answered as a log-out, and
    // everything else as a successful upload. The server is created before starten(), so its
    // address is known when the services are pointed at it and it outlives the program run.
    qktest::LoopbackHttpServer server {[&](const qktest::HttpRequest& r) {
        if (r.target.contains("sessionService"))
            return qktest::HttpReply(200,
                                     r.body.contains("loginRequest") ? soap("loginResponse", "<id>S-88</id><rc>0</rc><msg></msg>")
                                                                     : soap("logoutResponse", "<rc>0</rc><msg></msg>"),
                                     "text/xml");
        return qktest::HttpReply(200, soap("fileuploadResponse", "<rc>0</rc><msg>Datei übernommen</msg>"), "text/xml");
    }};

    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // Must come before the upload, since it sends both service addresses to the
                  // loopback server; the paths contain the words by which the server tells them
                  // apart.
                  fonDiensteAuf(server.address(), {{"FONSessionServer", "/fonws/ws/sessionService"}, {"FONUploadServer", "/fon/ws/fileupload"}});
                  const int32_t huber = spenderAnlegen("10001", "Anna", "Huber", QDate(1970, 4, 5), true, "vbPK-A==");
                  ASSERT_NO_FATAL_FAILURE(spendeTippen(main, huber, "15012026", "50,5"));
                  // The PIN contains "&", "<" and ">", so it reaches the service intact only if it
                  // is escaped in the SOAP body. The lambda fills in what the report needs and
                  // switches on both the web service and test mode.
                  ASSERT_NO_FATAL_FAILURE(fonZugangSpeichern(QStringLiteral("TN4711"), QStringLiteral("WSBEN1"), QStringLiteral("Pin&<1>"), [](TBaseHausfinanzamt& hf) {
                      hf.SVKZ(QStringLiteral("VKZ 77"));
                      hf.SSteuernummer(QStringLiteral("123/4567"));
                      TBaseFinanzamt fa;
                      fa.SFA_Nummer_Neu(QStringLiteral("68"));
                      fa.SBezeichnung(QStringLiteral("Finanzamt Graz-Stadt"));
                      fa.GetPB()->Insert();
                      hf.fFinanzamt_ID = fa.fID;
                      hf.SSpendenUeberAart(QStringLiteral("KI"));
                      hf.fFON_Webservice = true;
                      hf.fFON_NurTest = true;
                  }));

                  QString xmlDatei;
                  bool hochgeladen = false;
                  ui.services.ExpectModal(QStringLiteral("fmFONSpenden"), [&](TFormBase* f) {
                      auto* s = static_cast<TfmFONSpenden*>(f);
                      // With the web service switched on the button reads "&übertragen"; in the
                      // test above, which leaves that switch alone, it reads "&erstellen".
                      EXPECT_EQ(s->nbOk->text(), QStringLiteral("&übertragen"));
                      ASSERT_EQ(s->lvDaten->topLevelItemCount(), 1);
                      EXPECT_EQ(s->lvDaten->topLevelItem(0)->text(5), QStringLiteral("50,50"));
                      // Nested in the outer handler because the upload window opens from the click
                      // on nbOk below, while the donation dialog is still on screen.
                      ui.services.ExpectModal(QStringLiteral("fmFONUploaderD"), [&](TFormBase* u) {
                          auto* d = qobject_cast<TfmFONUploaderD*>(u);
                          ASSERT_NE(d, nullptr);
                          EXPECT_EQ(d->lbDateien->text(), QStringLiteral("Spenden 2026"));
                          EXPECT_EQ(d->lbUebermittlung->text(), QStringLiteral("Die Steuermeldungen werden als Testübermittlung eingebracht."));
                          EXPECT_EQ(d->edTeilnehmer->text(), QStringLiteral("TN4711"));
                          // Seven stars, as many as "Pin&<1>" has characters.
                          EXPECT_EQ(d->edPin->text(), QStringLiteral("*******")) << "the PIN is never shown";
                          EXPECT_TRUE(server.requests().isEmpty()) << "nothing is sent before the user says so";
                          // The question and the success message are both queued before F12, since
                          // the whole transfer runs inside that key press; the status line can be
                          // read straight after it.
                          ui.services.ExpectMessage(QStringLiteral("Sind Sie sicher, dass Sie die Steuermeldung übertragen wollen?"), mrYes);
                          ui.services.ExpectMessage(QStringLiteral("Die Daten wurden erfolgreich übermittelt."), mrYes);
                          aktiv(d);
                          QTest::keyClick(d, Qt::Key_F12);
                          EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Übermittlung erfolgreich."));
                          // Set last in the handler: if the ASSERT on the cast leaves it early,
                          // the flag stays false and the check after the menu call reports it.
                          hochgeladen = true;
                      });
                      s->nbOk->click();
                      xmlDatei = s->Mgr().FileName();
                  });
                  angeklickt(main, {QStringLiteral("Spenden"), QStringLiteral("&Finanzonline...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(hochgeladen);

                  EXPECT_TRUE(xmlDatei.endsWith(QStringLiteral("SPENDEN_2026_1.xml"))) << xmlDatei.toStdString();
                  EXPECT_EQ(xml(xmlDatei, QStringLiteral("//*[local-name()='Sonderausgaben']/*[local-name()='Betrag']")), "50.50");
                  const QList<qktest::HttpRequest> r = server.requests();
                  // Asserted before indexing, as r[0] to r[2] are read below: log-in, upload and
                  // log-out, with no further request.
                  ASSERT_EQ(r.size(), 3) << server.requestLines().join(u'\n').toStdString();
                  EXPECT_TRUE(r[0].target.contains("sessionService") && r[0].body.contains("loginRequest"));
                  EXPECT_EQ(soapFeld(r[0].body, "tid"), QStringLiteral("TN4711"));
                  EXPECT_EQ(soapFeld(r[0].body, "benid"), QStringLiteral("WSBEN1"));
                  EXPECT_EQ(soapFeld(r[0].body, "pin"), QStringLiteral("Pin&<1>")) << "the PIN goes escaped, as one value";
                  EXPECT_TRUE(r[1].target.contains("fileupload"));
                  // S-88 comes from the log-in reply, so finding it here shows that the upload
                  // used the session just opened.
                  EXPECT_EQ(soapFeld(r[1].body, "id"), QStringLiteral("S-88"));
                  EXPECT_EQ(soapFeld(r[1].body, "art"), QStringLiteral("UEB_SA"));
                  EXPECT_EQ(soapFeld(r[1].body, "uebermittlung"), QStringLiteral("false")) << "the office's test switch";
                  // the file's text as the uploader sends it: control characters other than line ends left out
                  QString erwartet = AnsiToStr(lesen(xmlDatei));
                  // A tab (9) would be dropped, while line feed (10) and carriage return (13)
                  // stay. An XML parser turns a raw CR LF into LF, so the two texts match only
                  // when the body carries the carriage returns as character references.
                  erwartet.removeIf([](QChar c) { return c.unicode() < 32 && c != u'\r' && c != u'\n'; });
                  EXPECT_EQ(soapFeld(r[1].body, "data"), erwartet);
                  EXPECT_TRUE(r[2].target.contains("sessionService") && r[2].body.contains("logoutRequest"));
              }),
              0);
}

} // namespace spendenfon
