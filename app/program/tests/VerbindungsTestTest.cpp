// "Extras > Sonstiges > Internet Connection Test..." on the program's start path, against an
// update server and a proxy on 127.0.0.1: without an update server in the settings the test
// says so and asks nobody; with one every step is protocolled, the client's own proxy is used
// with its credentials, and no password reaches the protocol.

#include "app/admin/FInternetConnectionTest.h"
#include "app/admin/FSpeedTest.h"
#include "app/program/tests/ProgrammFixture.h"

#include "app/mainwindow/FMainFibuMenu.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// The key click goes straight to the button and its handler runs inside it, so a message or dialog
// the press brings up must be queued with the services beforehand. The focus is set first because
// the press is meant to arrive as a user's Space would.
void druecke(QPushButton* k)
{
    k->setFocus();
    QTest::keyClick(k, Qt::Key_Space);
    QApplication::processEvents();
}

class VerbindungsTest : public programmtest::ProgrammFixture {
protected:
    void SetUp() override
    {
        ProgrammFixture::SetUp();
        // The desktop's proxy stays out of these runs.
        for (const char* n : {"http_proxy", "HTTP_PROXY"}) {
            // The value is read before the variable is cleared. The names are string literals, so
            // the stored pointers stay valid until TearDown.
            gesichert.append({n, qgetenv(n)});
            qunsetenv(n);
        }
    }
    void TearDown() override
    {
        // A variable that was not set reads as empty here and stays unset, instead of coming back
        // as an empty one.
        for (const auto& [n, wert] : gesichert)
            if (!wert.isEmpty())
                qputenv(n, wert);
        ProgrammFixture::TearDown();
    }
    // Opens the connection test through its menu action and hands the open window to driver. The
    // dialog runs inside trigger(), so the expectation has to be queued before it, and the locals
    // captured by reference are still alive when the callback runs. A missing action leaves this
    // helper alone, not the calling test.
    void imFenster(const std::function<void(TfmInternetConnectionTest*)>& driver)
    {
        QAction* a = main->Aktion(QStringLiteral("miExtrasSonstigesInternetConnectionTest"));
        ASSERT_NE(a, nullptr);
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmInternetConnectionTest"), [&](TFormBase* f) {
            gezeigt = true;
            auto* w = static_cast<TfmInternetConnectionTest*>(f);
            // Set before driver gets the window, so that a run started there already uses it.
            w->PingSekunden = 1;
            QApplication::setActiveWindow(w);
            QApplication::processEvents();
            driver(w);
            // Ends the modal loop; without it trigger() would not return to the test.
            w->SetModalResult(mrCancel);
        });
        a->trigger();
        EXPECT_TRUE(gezeigt);
        // Counts the messages that driver queued as well: one that was expected but never shown
        // fails here.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    static void updateServer(const QString& host, const QString& adresse)
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QStringLiteral("Update"), QStringLiteral("Server"), host);
        ini->WriteString(QStringLiteral("Update"), QStringLiteral("Adresse"), adresse);
    }
    QList<std::pair<const char*, QByteArray>> gesichert;
};

TEST_F(VerbindungsTest, WithoutAnUpdateServerTheTestSaysSoAndAsksNobody)
{
    Erzeugen();
    MandantOeffnen();
    imFenster([&](TfmInternetConnectionTest* w) {
        // With no host in the settings the title ends in the blank after "für".
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Internet Connection Test für "));
        EXPECT_FALSE(w->nbEMail->isEnabled()) << "nothing to send before a test ran";
        EXPECT_FALSE(w->nbZwischenablage->isEnabled());
        ui.services.ExpectMessage(QStringLiteral("kein Update-Server (\"Server\") eingetragen"), mrOk);
        druecke(w->nbStart);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(w->edResult->toPlainText().contains(QStringLiteral("kein Update-Server")));
        // This text heads the protocol of a run that does start, as the next test shows, so its
        // absence means the run stopped before its first step.
        EXPECT_FALSE(w->edResult->toPlainText().contains(QStringLiteral("InetConnectionTest depr."))) << "no step ran";
        EXPECT_TRUE(w->nbStart->isEnabled()) << "enabled again after the error";
    });
}

TEST_F(VerbindungsTest, EveryStepIsProtocolledAndTheClientsProxyIsUsedWithItsCredentials)
{
    Erzeugen();
    MandantOeffnen();
    qktest::LoopbackHttpServer server([](const qktest::HttpRequest& r) {
        // The file list is told apart by the start of its path, since a query follows it; other
        // paths get the start page.
        if (r.target.startsWith("/upd/FileList"))
            return qktest::HttpReply(200, QByteArray("<?xml version=\"1.0\"?><Liste><Datei>fb.zip</Datei></Liste>"), "text/xml");
        return qktest::HttpReply(200, QByteArray("<html>Startseite</html>"), "text/html");
    });
    // The proxy answers with a body of its own, so the text in the HTTP area shows which of the
    // two servers replied.
    qktest::LoopbackHttpServer proxy([](const qktest::HttpRequest&) {
        return qktest::HttpReply(200, QByteArray("<html>ueber den Proxy</html>"), "text/html");
    });
    // The port is known once the server exists, so the settings are written after it is built.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    updateServer(host, server.address() + QStringLiteral("/upd"));
    // The client's own proxy, as the settings dialog stores it.
    const QString passwort = QStringLiteral("Proxy-Geheim-55");
    RunInTransaction([&] {
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        e->SHTTP_ProxyOverride(true);
        e->SHTTP_ProxyServer(QStringLiteral("127.0.0.1"));
        e->SHTTP_ProxyPort(int32_t(proxy.port()));
        e->SHTTP_ProxyUser(QStringLiteral("proxybenutzer"));
        e->SHTTP_ProxyPassword(passwort);
        e->GetPB()->Update();
    });
    // The update above went through a record of its own. Reading the shared settings record again
    // brings the proxy values into it before the window opens.
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);

    QString protokoll;
    imFenster([&](TfmInternetConnectionTest* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Internet Connection Test für ") + host);
        druecke(w->nbStart);
        protokoll = w->edResult->toPlainText();
        EXPECT_TRUE(w->nbEMail->isEnabled());
        // A failed assertion leaves just this lambda; imFenster still closes the window
        // afterwards.
        ASSERT_TRUE(w->nbZwischenablage->isEnabled());
        druecke(w->nbZwischenablage);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), protokoll);
        // The proxy request, the last step, leaves its body alone in the HTTP area.
        EXPECT_EQ(w->edHttp->toPlainText(), QStringLiteral("<html>ueber den Proxy</html>"));
    });
    const QStringList zeilen = protokoll.split(u'\n');
    // Guards the three indexed reads that follow.
    ASSERT_GE(zeilen.size(), 3);
    EXPECT_EQ(zeilen[0], QStringLiteral("Ergebnis"));
    EXPECT_EQ(zeilen[1], QString());
    EXPECT_EQ(zeilen[2], QStringLiteral("InetConnectionTest depr."));
    // The list is searched for whole lines, so leading blanks count: "  HEAD HTTP/1.1 200 OK" with
    // two blanks and " HEAD HTTP/1.1 200 OK" with one are separate entries, and both must be
    // there. Their order is not checked.
    for (const QString& erwartet : {QStringLiteral("Ping 127.0.0.1"), QStringLiteral("Resolve localhost"), QStringLiteral("Resolve noname"),
                                    QStringLiteral("HTTP Get ") + host, QStringLiteral("IE Proxy-Info "),
                                    QStringLiteral("HTTP Simulate XML Download :0"), QStringLiteral("HTTP Simulate XML Download :0  mit disconnect's"),
                                    QStringLiteral("  HEAD HTTP/1.1 200 OK"), QStringLiteral("  HEAD Content OK"), QStringLiteral("  GET CHAR"),
                                    QStringLiteral("Benutzerdefinierte Einstellung!"),
                                    QStringLiteral("HTTP Get (PROXY: \"127.0.0.1\":%1) %2").arg(proxy.port()).arg(host),
                                    QStringLiteral(" HEAD HTTP/1.1 200 OK"), QStringLiteral(" GET HTTP/1.1 200 OK")})
        EXPECT_TRUE(zeilen.contains(erwartet)) << erwartet.toStdString() << "\n" << protokoll.toStdString();
    EXPECT_GE(zeilen.count(QStringLiteral("--------")), 8);
    EXPECT_FALSE(protokoll.contains(passwort)) << "no password in the protocol";

    // The server saw the plain request and both file-list requests; the proxy the absolute
    // address of the update server with the client's credentials.
    int liste = 0;
    for (const auto& r : server.requests())
        liste += r.target == "/upd/FileList?Programmart=FB" ? 1 : 0;
    // Two simulated downloads, one of them with disconnects, times one HEAD and one GET each: 2 ×
    // 2 = 4.
    EXPECT_EQ(liste, 4) << "HEAD and GET, twice";
    const QList<qktest::HttpRequest> ueberProxy = proxy.requests();
    ASSERT_EQ(ueberProxy.size(), 2);
    EXPECT_EQ(ueberProxy[0].method, "HEAD");
    EXPECT_EQ(ueberProxy[1].method, "GET");
    for (const auto& r : ueberProxy) {
        // A request through a proxy carries the full address in its request line, not just the
        // path "/".
        EXPECT_EQ(r.target, ("http://" + host + u'/').toUtf8());
        // User and password are joined by a colon and encoded together; the word "Basic" and its
        // blank stay outside the encoding.
        EXPECT_EQ(r.Header("proxy-authorization"), "Basic " + QByteArray("proxybenutzer:" + passwort.toUtf8()).toBase64());
    }
}

// The speed tests of the service mode, opened by their commands as the main window runs them.
class SpeedTest : public programmtest::ProgrammFixture {
protected:
    // Looks the command up in the main window's table and calls it with the main window. The
    // iterator is checked before it is used, and the dialog opens and closes inside that call, so
    // the expectation comes first.
    void imFenster(const char* befehl, const QString& name, const std::function<void(TFormBase*)>& driver)
    {
        const auto it = FMainFibuModulBefehle().constFind(QString::fromLatin1(befehl));
        ASSERT_NE(it, FMainFibuModulBefehle().constEnd());
        bool gezeigt = false;
        ui.services.ExpectModal(name, [&](TFormBase* f) {
            gezeigt = true;
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            driver(f);
            f->SetModalResult(mrCancel);
        });
        (*it)(main);
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Selects and deletes the old content before typing; otherwise "1" typed into a field holding
    // "10" would be added to it instead of replacing it.
    static void tippen(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
};

TEST_F(SpeedTest, TheDatabaseTestMeasuresOpensAndInsertsAndLeavesNoClientBehind)
{
    Erzeugen();
    MandantOeffnen();
    imFenster("SpeedTest1", QStringLiteral("fmSpeedTest"), [&](TFormBase* f) {
        auto* w = static_cast<TfmSpeedTest*>(f);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Geschwindigkeitstest"));
        druecke(w->nbOk);
        // The labels are read back with the default locale, so a decimal comma is understood where
        // that locale uses one.
        const QLocale l;
        for (int i = 0; i < 2; ++i) {
            bool ok = false;
            EXPECT_GT(l.toDouble(w->lbTest[i]->text(), &ok), 0.0) << w->lbTest[i]->text().toStdString();
            // Tells a label that is no number from a measured value, as a failed conversion also
            // yields 0.
            EXPECT_TRUE(ok);
        }
        EXPECT_EQ(w->lbTest[2]->text(), l.toString(0.0, 'f', 2));
    });
    // Looks for the speed test's client with a fresh record after the dialog has closed.
    DFibuKl::TMandant m;
    m.SetKeyCode(TfmSpeedTest::TestCode);
    m.GetPB()->SetStatusFilter({4});
    m.GetPB()->Get(5);
    EXPECT_EQ(m.GetPB()->status(), 4) << "every test client removed again";
}

TEST_F(SpeedTest, TheDriveTestWritesAndReadsItsFilesInTheChosenFolderAndRemovesThem)
{
    // Lines of 1000 bytes: 10 MB are 10000 lines; a line counts its letters from "B".
    EXPECT_EQ(TfmDrvSpeedTest::Zeilenanzahl(1000, 10), 10000);
    // The text is two bytes shorter than the line length asked for: 6 gives 4 letters, 1000 gives
    // 998.
    EXPECT_EQ(TfmDrvSpeedTest::Zeile(6), QByteArray("BCDE"));
    EXPECT_EQ(TfmDrvSpeedTest::Zeile(1000).size(), 998);
    // 30 gives 28 letters: B to Z are 25, then A, B and C follow.
    EXPECT_EQ(TfmDrvSpeedTest::Zeile(30).right(4), QByteArray("ZABC")) << "after Z comes A";
    Erzeugen();
    MandantOeffnen();
    const QString ordner = tmp.file(QStringLiteral("laufwerk"));
    // The folder starts out empty, which is what lets the last check prove the removal.
    ASSERT_TRUE(QDir().mkpath(ordner));
    imFenster("miDrvSpeedTest", QStringLiteral("fmDrvSpeedTest"), [&](TFormBase* f) {
        auto* w = static_cast<TfmDrvSpeedTest*>(f);
        EXPECT_EQ(w->edZeilenlaenge->text(), QStringLiteral("1000"));
        EXPECT_EQ(w->edFilegroesse->text(), QStringLiteral("10"));
        EXPECT_TRUE(w->cbTextdatei->isChecked());
        // The size is wrong first and the folder second, one fault at a time, so that each message
        // can be traced to its own field.
        tippen(w->edFilegroesse, QStringLiteral("zehn"));
        ui.services.ExpectMessage(QStringLiteral("Die Filegröße muss eine Zahl von 1 bis 100000 sein."), mrOk);
        druecke(w->nbStart);
        EXPECT_EQ(ui.services.Pending(), 0);
        tippen(w->edFilegroesse, QStringLiteral("1"));
        tippen(w->edVerzeichnis, ordner + QStringLiteral("/fehlt"));
        ui.services.ExpectMessage(QStringLiteral("gibt es nicht"), mrOk);
        druecke(w->nbStart);
        EXPECT_EQ(ui.services.Pending(), 0);
        // Checked after both refused starts and before the valid one, which fills the label.
        EXPECT_TRUE(w->lbStatus->text().isEmpty()) << "nothing ran";
        tippen(w->edVerzeichnis, ordner);
        druecke(w->nbStart);
        EXPECT_EQ(w->lbStatus->text(), QStringLiteral("Fertig"));
        for (int i = 0; i < 6; ++i) {
            const qint64 ms = w->lbZeit[i]->text().toLongLong();
            EXPECT_GE(ms, 1) << i;
            // The file is 1 MB, so the rate is 1,000,000 bytes divided by the milliseconds, cut to
            // a whole number: 8 ms give 125000, 3 ms give 333333.
            EXPECT_EQ(w->lbRate[i]->text().toLongLong(), 1000000 / ms) << i;
        }
    });
    EXPECT_TRUE(QDir(ordner).isEmpty()) << "the test files are removed";
}

} // namespace
