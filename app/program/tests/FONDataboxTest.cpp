// The tax office's databox as the Austrian bookkeeper opens it from "Steuern und Meldungen >
// Steuermeldungen > Databox einsehen...", against loopback session and databox services: the log-in
// with the credentials kept in the home tax office, the query without period and the five windows
// of the last 30 days (not merged), an HTML notice shown without loading what it links, stored
// under a name the server cannot steer out of its folder, an XML notice rendered by the
// installation's stylesheet, and the question before a notice of 30 days or more is fetched.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/FONZugang.h"

#include "app/auditexport/FFONDatabox.h"
#include "app/vat/UIDAbfrage.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/InTransaction.h"
#include "platform/DesktopLauncher.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using namespace erstermonat;

namespace fondatabox {

// Stands in for the desktop while a test runs: it notes each start instead of launching a viewer,
// and the tests then compare the last entry with the file they expect to be opened.
class TStarter : public TDesktopLauncher {
public:
    // One entry for each start, the program first and its arguments after it.
    QList<QStringList> aufrufe;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        aufrufe << (QStringList {program} + arguments);
        // Reports success, so the caller goes on as if the viewer had opened.
        return true;
    }
};

// Wraps a service answer in a SOAP envelope. The inner part is inserted as it is, so callers must
// pass well-formed XML and encode any content themselves, as the download answers do with base64.
QByteArray antwort(const QByteArray& element, const QByteArray& innen)
{
    return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><" + element
           + " xmlns=\"https://finanzonline.bmf.gv.at/fon/ws/databox\">" + innen + "</" + element + "></soapenv:Body></soapenv:Envelope>";
}

// Builds one row of a databox list. The tests vary the key, subject, kind, file kind, status and
// delivery time; the rest is fixed. The time is written to the second, which is also how the
// window's column is compared.
QByteArray eintrag(const char* applkey, const char* filebez, const char* erltyp, const char* fileart, const char* status, const QDateTime& zust)
{
    return QByteArray("<result><stnr>12 345/6789</stnr><name>Erste GmbH</name><anbringen>U30</anbringen><erltyp>") + erltyp
           + "</erltyp><fileart>" + fileart + "</fileart><ts_zust>" + zust.toString(Qt::ISODate).toLatin1() + "</ts_zust><applkey>" + applkey
           + "</applkey><filebez>" + filebez + "</filebez><status>" + status + "</status></result>";
}

QString feld(const QByteArray& body, const char* name)
{
    const QByteArray auf = QByteArray("<urn:") + name + '>';
    const qsizetype a = body.indexOf(auf);
    if (a < 0)
        return QStringLiteral("<none>");
    const qsizetype e = body.indexOf("</urn:", a);
    return QString::fromUtf8(body.mid(a + auf.size(), e - a - auf.size()));
}

// A file that can't be opened gives a marker text rather than empty bytes, so a missing file can't
// pass for an empty one in a comparison.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<keine Datei>");
}

class DataboxEinsehen : public ErsterTag { };

TEST_F(DataboxEinsehen, TheDataboxLogsInListsSixQueriesAndShowsAndStoresItsNoticesSafely)
{
    // Taken once and shared by the server's rows and the expected windows, so both count back from
    // the same moment.
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The script and the picture are there to leave traces: the word "boese" in the shown text if
    // the script ran, and a request if the picture were loaded. The heading and the amount show
    // that the rest of the page is displayed.
    const QByteArray html = "<html><body><h1>Zahlungsaufforderung</h1><script>document.write('boese')</script>"
                            "<img src=\"http://127.0.0.1:1/spion.png\"><p>Betrag 12,50</p></body></html>";
    const QByteArray xml = "<?xml version=\"1.0\"?><Bescheid><Jahr>2025</Jahr><Betrag>1.234,56</Betrag></Bescheid>";
    // One handler plays both services. It tells the session service by its path and then sorts
    // databox calls by their body: first a download, then a list query without or with a period.
    qktest::LoopbackHttpServer server {[&](const qktest::HttpRequest& r) {
        if (r.target.contains("session"))
            return qktest::HttpReply(200,
                                     r.body.contains("loginRequest") ? antwort("loginResponse", "<id>S-77</id><rc>0</rc><msg></msg>")
                                                                     : antwort("logoutResponse", "<rc>0</rc><msg></msg>"),
                                     "text/xml");
        if (r.body.contains("getDataboxEntry")) {
            // The key in the request picks the content: K1 gets the HTML page, any other key the
            // XML notice.
            const QByteArray inhalt = r.body.contains(">K1<") ? html : xml;
            return qktest::HttpReply(200, antwort("getDataboxEntryResponse", "<rc>0</rc><msg></msg><result>" + inhalt.toBase64() + "</result>"),
                                     "text/xml");
        }
        // the query without period: two notices; the first window: the newer one again
        QByteArray liste;
        // The query without period returns three notices chosen for their differences: K1 is an
        // hour old and read, K2 is 31 days old and has no status, and K3 is of a kind the window
        // can't show. The window that ends today returns K1 once more, and the other four return
        // empty lists.
        if (!r.body.contains("ts_zust_von"))
            liste = eintrag("K1", "Zahlung.2025/../../x.htm", "I", "HTM", "1", jetzt.addSecs(-3600))
                    + eintrag("K2", "Bescheid 2025", "M", "XML", "", jetzt.addDays(-31))
                    + eintrag("K3", "Ergänzungsersuchen", "B", "XML", "1", jetzt.addDays(-2));
        else if (r.body.contains(jetzt.date().toString(Qt::ISODate).toLatin1() + "T23:59:59.000"))
            liste = eintrag("K1", "Zahlung.2025/../../x.htm", "I", "HTM", "1", jetzt.addSecs(-3600));
        return qktest::HttpReply(200, antwort("getDataboxResponse", "<rc>0</rc><msg></msg>" + liste), "text/xml");
    }};
    TStarter starter;
    TDesktopLauncher* vorher = SetDesktopLauncher(&starter);
    // Puts the former launcher back even when an ASSERT leaves the test early. Being declared
    // after the starter, the guard runs before the starter is destroyed, so the program never
    // holds a pointer to a dead object.
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });

    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // The service addresses must point to the loopback server before the menu opens
                  // the window, because opening it already logs in.
                  fonDiensteAuf(server.address(), {{"FONSessionServer", "/fonws/ws/sessionService"}, {"FONDataboxServer", "/fon/ws/databox"}});
                  // the credentials as the home tax office's window keeps them
                  ASSERT_NO_FATAL_FAILURE(fonZugangSpeichern(QStringLiteral("TN4711"), QStringLiteral("WSBEN1"), QStringLiteral("Pin&<1>")));

                  menue(main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("Databox einsehen...")});
                  // Fetches the open window, which is not modal: the menu call has returned and
                  // the test works on the window directly.
                  TfmFONDataboxB* b = TfmFONDataboxB::Offen();
                  ASSERT_NE(b, nullptr);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(b->windowTitle(), QStringLiteral("FinanzONLINE Databox"));
                  EXPECT_EQ(b->edtTid->text(), QStringLiteral("TN4711"));
                  EXPECT_EQ(b->edtPIN->text(), QStringLiteral("*******")) << "the PIN is never shown";
                  // No button has been clicked yet, so the window has logged in by itself with the
                  // stored credentials. If that failed, the rest of the test would make no sense,
                  // hence the ASSERT.
                  ASSERT_TRUE(b->Loggedin) << b->mmoError->toPlainText().toStdString();
                  EXPECT_FALSE(b->pnlLogin->isVisible());

                  const QList<qktest::HttpRequest> r = server.requests();
                  // One log-in, one query without period and five windows make seven; the indexes
                  // used below rest on this order.
                  ASSERT_EQ(r.size(), 7) << server.requestLines().join(u'\n').toStdString();
                  EXPECT_EQ(feld(r[0].body, "tid"), QStringLiteral("TN4711"));
                  EXPECT_EQ(feld(r[0].body, "pin"), QStringLiteral("Pin&amp;&lt;1&gt;"));
                  // The session ID from the log-in answer has to come back in the queries.
                  EXPECT_EQ(feld(r[1].body, "id"), QStringLiteral("S-77"));
                  EXPECT_EQ(feld(r[1].body, "ts_zust_von"), QStringLiteral("<none>")) << "first without a period";
                  // five windows of six days back from today, none reaching beyond 30 days
                  for (int i = 0; i < 5; ++i) {
                      // Both ends count, so a window covers six days and the next one ends the day
                      // before it begins. For i = 0 it runs from day -5 to today, for i = 4 from
                      // day -29 to day -24, which still lies within the 30 days.
                      const QDate bis = jetzt.date().addDays(-6 * i);
                      const QDate von = std::max(bis.addDays(-5), jetzt.date().addDays(-30));
                      EXPECT_EQ(feld(r[2 + i].body, "ts_zust_von"), von.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000")) << i;
                      EXPECT_EQ(feld(r[2 + i].body, "ts_zust_bis"), bis.toString(Qt::ISODate) + QStringLiteral("T23:59:59.000")) << i;
                  }

                  QTreeWidget* tv = b->tvDataBox;
                  // Three rows from the query without period and K1 again from the first window
                  // make four. The rows stand in the order of the answers, so the second K1 is the
                  // last one.
                  ASSERT_EQ(tv->topLevelItemCount(), 4) << "an entry two queries return stands twice";
                  // Status "1" reads as "gelesen", and the empty status of K2 in the next row as
                  // "ungelesen".
                  EXPECT_EQ(tv->topLevelItem(0)->text(0), QStringLiteral("gelesen"));
                  EXPECT_EQ(tv->topLevelItem(0)->text(1), QStringLiteral("Zahlung.2025/../../x.htm"));
                  EXPECT_EQ(tv->topLevelItem(0)->text(3), jetzt.addSecs(-3600).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
                  EXPECT_EQ(tv->topLevelItem(1)->text(0), QStringLiteral("ungelesen"));
                  EXPECT_TRUE(tv->topLevelItem(1)->font(1).bold()) << "an entry without status is bold";
                  // Rows the window can show have the green background, whether read or not; the
                  // red one marks those it can't.
                  EXPECT_EQ(tv->topLevelItem(0)->background(1).color(), QColor(0xA9, 0xEF, 0xA7));
                  EXPECT_EQ(tv->topLevelItem(1)->background(1).color(), QColor(0xA9, 0xEF, 0xA7));
                  EXPECT_EQ(tv->topLevelItem(2)->background(1).color(), QColor(0xEF, 0xA7, 0xA7)) << "kind B, XML: not viewable";
                  EXPECT_FALSE(tv->topLevelItem(2)->font(1).bold());
                  EXPECT_EQ(tv->topLevelItem(3)->text(1), QStringLiteral("Zahlung.2025/../../x.htm"));

                  // the HTML notice: shown, stored in the client's databox folder, nothing loaded
                  const int vorAnsehen = int(server.requests().size());
                  tv->setCurrentItem(tv->topLevelItem(0));
                  // Filled inside the dialog's handler and checked after it, since the dialog is
                  // closed by then.
                  QString gezeigt, datei;
                  // Registered before the click on btnShow, because the notice window is modal and
                  // the handler runs while that click is being processed.
                  ui.services.ExpectModal(QStringLiteral("fmFONDataboxD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmFONDataboxD*>(f);
                      gezeigt = d->htmlt1->toPlainText();
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Databox Mitteilung: Zahlung.2025/../../x.htm"));
                      QTest::mouseClick(d->btnDrucken, Qt::LeftButton);
                      // Read before the dialog is closed: it is the path of the file on display,
                      // which the launcher must have been given as well.
                      datei = d->Gezeigt;
                      QTest::mouseClick(d->btnSchliessen, Qt::LeftButton);
                  });
                  QTest::mouseClick(b->btnShow, Qt::LeftButton);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(gezeigt.contains(QStringLiteral("Zahlungsaufforderung"))) << gezeigt.toStdString();
                  EXPECT_TRUE(gezeigt.contains(QStringLiteral("Betrag 12,50")));
                  EXPECT_FALSE(gezeigt.contains(QStringLiteral("boese"))) << "no script runs";
                  const QString ordner = FONDatabox::Ordner();
                  // The subject contains "/../../", which would lead two folders up if it were
                  // used as a path. The file must lie directly in the databox folder; absolutePath
                  // drops the last slash, so one is added for the comparison.
                  EXPECT_EQ(QFileInfo(datei).absolutePath() + u'/', QFileInfo(ordner).absoluteFilePath()) << datei.toStdString();
                  // Dots become hyphens and slashes commas: "Zahlung.2025/../../x.htm" turns into
                  // "Zahlung-2025,--,--,x-htm", and the program adds its own ending.
                  EXPECT_EQ(QFileInfo(datei).fileName(), QStringLiteral("Zahlung-2025,--,--,x-htm.html"));
                  // The file keeps the notice byte for byte, script and picture tag included; only
                  // the display leaves them out.
                  EXPECT_EQ(lesen(datei), html);
                  ASSERT_FALSE(starter.aufrufe.isEmpty());
                  EXPECT_EQ(starter.aufrufe.last(), (QStringList {QStringLiteral("xdg-open"), datei})) << "Drucken opens what is shown";
                  const QList<qktest::HttpRequest> nach = server.requests();
                  ASSERT_EQ(int(nach.size()), vorAnsehen + 1) << "one download, no picture fetched";
                  EXPECT_EQ(feld(nach.last().body, "applkey"), QStringLiteral("K1"));

                  // a notice of 31 days is fetched only when the user agrees, as fetching deletes it
                  const QString frage = QStringLiteral("Die ausgewählte Mitteilung ist älter als 30 Tage. \r\nDesalb wird sie nach dem Ansehen vom "
                                                       "Server des Finanzamtes gelöscht.\r\n\r\nWollen Sie fortfahren?");
                  tv->setCurrentItem(tv->topLevelItem(1));
                  // The same notice is tried twice. The first answer is No and the request count
                  // must not move; the second is Yes and it rises by one.
                  ui.services.ExpectMessage(frage, mrNo);
                  QTest::mouseClick(b->btnShow, Qt::LeftButton);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(int(server.requests().size()), vorAnsehen + 1) << "No fetches nothing";
                  ui.services.ExpectMessage(frage, mrYes);
                  ui.services.ExpectModal(QStringLiteral("fmFONDataboxD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmFONDataboxD*>(f);
                      gezeigt = d->htmlt1->toPlainText();
                      datei = d->Gezeigt;
                      QTest::mouseClick(d->btnSchliessen, Qt::LeftButton);
                  });
                  QTest::mouseClick(b->btnShow, Qt::LeftButton);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(int(server.requests().size()), vorAnsehen + 2);
                  // The XML holds the year and the word Bescheid in separate elements, so the two
                  // words side by side can only come from the subject in the list.
                  EXPECT_TRUE(gezeigt.contains(QStringLiteral("Bescheid 2025"))) << "the subject heads the page: " << gezeigt.toStdString();
                  EXPECT_TRUE(gezeigt.contains(QStringLiteral("1.234,56"))) << gezeigt.toStdString();
                  // An XML notice leaves two files of the same stem: the message as received and
                  // the rendered page. The window shows the page, so Gezeigt names the .html file.
                  EXPECT_EQ(lesen(ordner + QStringLiteral("Bescheid 2025.xml")), xml) << "the message as it came";
                  EXPECT_EQ(datei, ordner + QStringLiteral("Bescheid 2025.html"));
                  EXPECT_TRUE(QFileInfo::exists(datei));

                  // a notice the program cannot show is not fetched
                  tv->setCurrentItem(tv->topLevelItem(2));
                  ui.services.ExpectMessage(QStringLiteral("Dieser Nachrichtentyp kann nur in FinanzONLINE betrachtet werden!"), mrOk);
                  QTest::mouseClick(b->btnShow, Qt::LeftButton);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // Still two downloads in all, one for K1 and one for K2: the refusal comes
                  // before any request.
                  EXPECT_EQ(int(server.requests().size()), vorAnsehen + 2);

                  b->close();
                  // Control goes back to the main loop first; only then are the closed window and
                  // the log-out request checked.
                  zurueckInDerHauptschleife();
                  EXPECT_EQ(TfmFONDataboxB::Offen(), nullptr);
                  EXPECT_TRUE(server.requests().last().body.contains("logoutRequest")) << "closing logs out";
              }),
              0);
}

// A refused log-in is shown in the window with the fault's detail and number and the log-in
// panel stays; the PIN typed then replaces the stored one for this session only. A PDF notice
// goes to the desktop's viewer, stored under its cleaned subject; an XML notice that does not
// parse is still stored, and its transformation's error reaches the user.
TEST_F(DataboxEinsehen, ARefusedLogInStaysOnThePanelAndPdfAndBrokenXmlNoticesAreStored)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The server's handler holds this by reference. It refuses each log-in until the test sets it
    // to false, so one server can play both the refusal and the later success.
    bool abgelehnt = true;
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
    qktest::LoopbackHttpServer server {[&](const qktest::HttpRequest& r) {
        if (r.target.contains("session")) {
            // The refusal comes as a SOAP fault with HTTP status 500. The window must therefore
            // read the body of a failed reply to get at the text it shows.
            if (r.body.contains("loginRequest") && abgelehnt)
                return qktest::HttpReply(
                    500,
                    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><soapenv:Fault>"
                    "<faultcode>soapenv:Client</faultcode><faultstring>Anmeldung abgelehnt</faultstring>"
                    "<detail><code>-4</code><text>PIN ungueltig: bitte pruefen</text></detail>"
                    "</soapenv:Fault></soapenv:Body></soapenv:Envelope>",
                    "text/xml");
            return qktest::HttpReply(200,
                                     r.body.contains("loginRequest") ? antwort("loginResponse", "<id>S-9</id><rc>0</rc><msg></msg>")
                                                                     : antwort("logoutResponse", "<rc>0</rc><msg></msg>"),
                                     "text/xml");
        }
        if (r.body.contains("getDataboxEntry")) {
            // P1 gets the PDF bytes, X1 an XML text whose elements are never closed and which
            // therefore can't be parsed.
            const QByteArray inhalt = r.body.contains(">P1<") ? pdf : QByteArray("<Mitteilung><offen>");
            return qktest::HttpReply(200, antwort("getDataboxEntryResponse", "<rc>0</rc><msg></msg><result>" + inhalt.toBase64() + "</result>"),
                                     "text/xml");
        }
        QByteArray liste;
        // Only the query without period returns rows here, so the list holds two and no repeats.
        if (!r.body.contains("ts_zust_von"))
            liste = eintrag("P1", "Bescheid.2025.PDF", "B", "PDF", "1", jetzt.addDays(-1))
                    + eintrag("X1", "Info kaputt", "I", "XML", "1", jetzt.addDays(-1));
        return qktest::HttpReply(200, antwort("getDataboxResponse", "<rc>0</rc><msg></msg>" + liste), "text/xml");
    }};
    TStarter starter;
    TDesktopLauncher* vorher = SetDesktopLauncher(&starter);
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });

    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  {
                      // The braces end the ini object's life before the menu opens the window that
                      // needs these addresses.
                      const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
                      const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
                      ini->WriteString(a, QStringLiteral("FONSessionServer"), server.address() + QStringLiteral("/fonws/ws/sessionService"));
                      ini->WriteString(a, QStringLiteral("FONDataboxServer"), server.address() + QStringLiteral("/fon/ws/databox"));
                  }
                  const ListenDruck::TTextSchluessel k = FONSchluessel();
                  // The credentials are stored encrypted in the home tax office's record, in one
                  // transaction. An ASSERT in here leaves only the lambda; the test itself would
                  // go on.
                  RunInTransaction([&] {
                      std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm->CreateHF(lrOesterreich);
                      ASSERT_NE(hf, nullptr);
                      hf->SFON_Teilnehmerkenn(k.Verschluesseln(QStringLiteral("TN1")));
                      hf->SFON_Benutzerkennung(k.Verschluesseln(QStringLiteral("BEN1")));
                      hf->SFON_PIN(k.Verschluesseln(QStringLiteral("alt")));
                      hf->GetPB()->Update();
                  });
                  menue(main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("Databox einsehen...")});
                  TfmFONDataboxB* b = TfmFONDataboxB::Offen();
                  ASSERT_NE(b, nullptr);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_FALSE(b->Loggedin);
                  EXPECT_TRUE(b->pnlLogin->isVisible());
                  const QString fehler = b->mmoError->toPlainText();
                  // The detail text arrives on one line, "PIN ungueltig: bitte pruefen". The
                  // window breaks it after the colon and the blank moves to the start of the new
                  // line.
                  EXPECT_TRUE(fehler.contains(QStringLiteral("PIN ungueltig:\n bitte pruefen"))) << fehler.toStdString();
                  // The number shown is the fault code of the envelope.
                  EXPECT_TRUE(fehler.contains(QStringLiteral("\n\nFehlernummer: soapenv:Client"))) << fehler.toStdString();

                  // a PIN typed goes to the service instead of the stored one
                  abgelehnt = false;
                  aktiv(b);
                  b->edtPIN->setFocus();
                  // The field is already filled, so its content has to be selected first;
                  // otherwise the typed characters would be added to it instead of replacing it.
                  b->edtPIN->selectAll();
                  QTest::keyClicks(b->edtPIN, QStringLiteral("neu"));
                  QTest::mouseClick(b->btnLogin, Qt::LeftButton);
                  QApplication::processEvents();
                  ASSERT_TRUE(b->Loggedin) << ui.services.Log().join(u'\n').toStdString();
                  const QList<qktest::HttpRequest> r = server.requests();
                  ASSERT_GE(r.size(), 2);
                  // The first request is the refused log-in and the second the repeated one. No
                  // list query lies between them, because a refused log-in ends the sequence.
                  EXPECT_EQ(feld(r[0].body, "pin"), QStringLiteral("alt"));
                  EXPECT_EQ(feld(r[1].body, "pin"), QStringLiteral("neu"));
                  // The record is created anew and its PIN decrypted, so this compares what is
                  // stored and not what the window holds.
                  EXPECT_EQ(k.Entschluesseln(firmenStamm->CreateHF(lrOesterreich)->LFON_PIN()), QStringLiteral("alt")) << "nothing typed is stored";
                  ASSERT_EQ(b->tvDataBox->topLevelItemCount(), 2);

                  // the PDF: stored, opened by the desktop, named without the server's dots
                  b->tvDataBox->setCurrentItem(b->tvDataBox->topLevelItem(0));
                  QString text, datei;
                  // A PDF opens the notice window too, but there it shows only a line of text
                  // while the document itself goes to the desktop.
                  ui.services.ExpectModal(QStringLiteral("fmFONDataboxD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmFONDataboxD*>(f);
                      text = d->htmlt1->toPlainText();
                      datei = d->Gezeigt;
                      QTest::mouseClick(d->btnSchliessen, Qt::LeftButton);
                  });
                  QTest::mouseClick(b->btnShow, Qt::LeftButton);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(text, QStringLiteral("PDF wird in externem Programm geöffnet"));
                  // Both dots of "Bescheid.2025.PDF" become hyphens, the one before the ending
                  // included, and ".pdf" is added after that.
                  EXPECT_EQ(datei, FONDatabox::Ordner() + QStringLiteral("Bescheid-2025-PDF.pdf"));
                  EXPECT_EQ(lesen(datei), pdf);
                  ASSERT_FALSE(starter.aufrufe.isEmpty());
                  // Unlike the HTML notice, the PDF is handed to the desktop without a click on
                  // btnDrucken.
                  EXPECT_EQ(starter.aufrufe.last(), (QStringList {QStringLiteral("xdg-open"), datei}));

                  // the broken XML: kept as it came, the error shown, no page written
                  b->tvDataBox->setCurrentItem(b->tvDataBox->topLevelItem(1));
                  // Only a message is expected here and no notice window: the error takes its
                  // place.
                  ui.services.ExpectMessage(QStringLiteral("kann nicht geladen werden"), mrOk);
                  QTest::mouseClick(b->btnShow, Qt::LeftButton);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // The raw message is on disk although it could not be rendered, so storing must
                  // not depend on the transformation.
                  EXPECT_EQ(lesen(FONDatabox::Ordner() + QStringLiteral("Info kaputt.xml")), QByteArray("<Mitteilung><offen>"));
                  EXPECT_FALSE(QFileInfo::exists(FONDatabox::Ordner() + QStringLiteral("Info kaputt.html")));
                  b->close();
                  zurueckInDerHauptschleife();
              }),
              0);
}

// Which notices the window can show, how old a notice must be for the question, and the
// windows of the reload; the XML notice rendered through the installation's stylesheet.
TEST(FONDataboxRegeln, ViewableKindsAndTheWindowsOfTheLastThirtyDays)
{
    // One entry serves all calls below. The helper sets all three fields each time, so nothing
    // carries over from the call before.
    DBObjectTypeExtEx e;
    const auto ansehbar = [&](const char* erltyp, const char* fileart, const char* filebez) {
        e.erltyp = QString::fromLatin1(erltyp);
        e.fileart = QString::fromLatin1(fileart);
        e.filebez = QString::fromLatin1(filebez);
        return FONDatabox::Ansehbar(e);
    };
    // These three kinds can be shown whatever the file kind says, even when it is empty.
    EXPECT_TRUE(ansehbar("I", "", "x"));
    EXPECT_TRUE(ansehbar("Mahnung", "", "x"));
    EXPECT_TRUE(ansehbar("P", "", "x"));
    // For kind B the file kind decides: XML is refused while PDF and HTM are accepted in either
    // case. If it is empty, the ending of the subject is used instead, as with "bescheid.html".
    EXPECT_FALSE(ansehbar("B", "XML", "Bescheid"));
    EXPECT_TRUE(ansehbar("B", "pdf", "Bescheid"));
    EXPECT_TRUE(ansehbar("B", "htm", "Bescheid")) << "the viewable test upper-cases the file kind";
    EXPECT_TRUE(ansehbar("B", "", "bescheid.html"));
    EXPECT_FALSE(ansehbar("", "", ""));
    EXPECT_EQ(FONDatabox::DateiStamm(QStringLiteral("Bescheid 2025.PDF")), QStringLiteral("Bescheid 2025-PDF"));
    // Slash, backslash and colon each become a comma, so no separator is left that could form a
    // path.
    EXPECT_EQ(FONDatabox::DateiStamm(QStringLiteral("a/b\\c:d")), QStringLiteral("a,b,c,d"));
    // An empty subject gets a fixed stem, so the file name never consists of the ending alone.
    EXPECT_EQ(FONDatabox::DateiStamm(QString()), QStringLiteral("Mitteilung"));
    // A fixed day just after New Year makes the windows cross a month and a year, and the expected
    // dates don't depend on the day the test runs.
    const QDateTime jetzt(QDate(2027, 1, 3), QTime(9, 30));
    const auto f = FONDatabox::Zeitfenster(jetzt);
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], std::make_pair(QDate(2026, 12, 29), QDate(2027, 1, 3)));
    EXPECT_EQ(f[1], std::make_pair(QDate(2026, 12, 23), QDate(2026, 12, 28)));
    // The fifth window ends 24 days before 3 January, on 10 December, and begins five days
    // earlier, on 5 December. The 30-day limit would be 4 December, so it doesn't shorten the
    // window.
    EXPECT_EQ(f[4], std::make_pair(QDate(2026, 12, 5), QDate(2026, 12, 10)));
}

} // namespace fondatabox
