// The archive diagnosis "Belegarchiv Diagnose": the public function's window runs its eight tests
// against an archive server of the loopback address, the database and secure-shell probes against
// small socket stubs (the database probe reads the greeting and sends nothing back), and the
// protocol goes to the mail program as one zip with the numbered log and tree files.

#include "app/services/FDBSicherungFTPDUpload.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/Archivista.h"
#include "app/services/archive/FArchivSystemDiagnose.h"
#include "app/services/archive/tests/ArchivTestSupport.h"

#include "base/utils/Ziputils.h"
#include "platform/DesktopLauncher.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// A TCP service on the loopback address that sends its greeting and records what the client sends
// until the client closes.
class GrussServer {
public:
    // The port is bound and listening before the thread starts, so Port() is valid as soon as the
    // constructor returns. A client may connect even before the thread reaches accept, because the
    // listen queue holds the connection until then.
    explicit GrussServer(QByteArray gruss) : FGruss(std::move(gruss))
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one. getsockname
        // reads the choice back, which keeps parallel test runs from colliding on a fixed port.
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &l);
        FPort = ntohs(a.sin_port);
        ::listen(FSocket, 1);
        // The thread starts in the constructor's body, when all members are initialised, including
        // FEmpfangen and FFertig, which are declared after FThread. It serves a single connection
        // and then ends.
        FThread = std::thread([this] {
            // Blocks until a client comes or the destructor shuts the socket down; in the second
            // case accept fails and the thread ends without setting FFertig.
            const int c = ::accept(FSocket, nullptr, nullptr);
            if (c < 0)
                return;
            ::send(c, FGruss.constData(), size_t(FGruss.size()), MSG_NOSIGNAL);
            char puffer[512];
            ssize_t n = 0;
            // recv returns 0 once the client has closed and a negative value on an error, and both
            // end the recording.
            while ((n = ::recv(c, puffer, sizeof puffer, 0)) > 0)
                FEmpfangen.append(puffer, n);
            ::close(c);
            // Set after the last append, so a reader that sees true also sees the complete
            // FEmpfangen without a lock.
            FFertig = true;
        });
    }
    // The shutdown has to come before the join: it wakes a thread still waiting in accept, which
    // would otherwise block the join for good. A thread already serving a client ends when that
    // client closes its side.
    ~GrussServer()
    {
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        FThread.join();
    }
    quint16 Port() const { return FPort; }
    // Waits up to 200 steps of 10 ms, about two seconds, for the client to close. qWait keeps
    // processing events meanwhile, so Qt objects of this thread can go on working.
    QByteArray Empfangen()
    {
        for (int i = 0; i < 200 && !FFertig; ++i)
            QTest::qWait(10);
        return FEmpfangen;
    }

private:
    QByteArray FGruss;
    int FSocket = -1;
    quint16 FPort = 0;
    std::thread FThread;
    QByteArray FEmpfangen;
    std::atomic<bool> FFertig {false};
};

// The mail program as the tests see it: each call and the attachment's content at that moment.
class MailProgramm : public TDesktopLauncher {
public:
    // Starts nothing and returns 0. The program name is stored in front of its arguments, so
    // first() of a recorded call is the program and last() its final argument. The attachment is
    // read during the call because the sender may remove the file as soon as Run returns.
    int Run(const QString& program, const QStringList& arguments, const QString&) override
    {
        aufrufe.append(QStringList {program} + arguments);
        const qsizetype i = arguments.indexOf(QStringLiteral("--attach"));
        // A call without the option, or with the option as its last argument, leaves the
        // attachment of the previous call in place.
        if (i >= 0 && i + 1 < arguments.size()) {
            anhang = arguments.at(i + 1);
            QFile f(anhang);
            if (f.open(QIODevice::ReadOnly))
                anhangDaten = f.readAll();
        }
        return 0;
    }
    QList<QStringList> aufrufe;
    QString anhang;
    QByteArray anhangDaten;
};

// Tries the ICMP datagram socket that Linux grants to ordinary users only if their group lies in
// the range of ping_group_range. The expected state of the ping test follows from the answer: tsOK
// where the socket opens, tsSkipped where it does not.
bool icmpErlaubt()
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s < 0)
        return false;
    ::close(s);
    return true;
}

// Gives each test its own archive server, ini file and archive manager, and diverts two
// process-wide settings, the desktop launcher and the support address, for the length of the test.
class SystemDiagnose : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three documents are stored, but the third has its MDzuordenbar set to "0". The search
        // for assignable documents therefore finds two, the number in "2 buchbare Belege".
        server.add(archivtest::Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
        server.add(archivtest::Dokument(QStringLiteral("2"), QStringLiteral("RE2")));
        archivtest::Attribute gebucht = archivtest::Dokument(QStringLiteral("3"), QStringLiteral("RE3"));
        gebucht["MDzuordenbar"] = QStringLiteral("0");
        server.add(gebucht);
        // Answers the one script with a fixed document; nullopt leaves all other requests, such as
        // the document search, to the server's own handling.
        server.special = [](const QString& script, const QUrlQuery&) -> std::optional<qktest::HttpReply> {
            if (script == QLatin1String("ArchivInfo.pl"))
                return qktest::HttpReply(200, "<?xml version=\"1.0\"?><antwort><meldung><archiv name=\"belege\"/></meldung></antwort>", "text/xml");
            return std::nullopt;
        };
        // The file is written and closed before the manager gets its path, so that no bytes are
        // still waiting in the buffer when it is read.
        QFile ini(tmp.file(QStringLiteral("Belegarchiv.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nArchiv=belege\r\n").toUtf8());
        ini.close();
        mgr = std::make_unique<TArchivistaMgr>(QStringLiteral("VADED24"), false, tmp.file(QStringLiteral("Belegarchiv.ini")));
        // The previous launcher and support address are kept, because both belong to the whole
        // process and later tests must find them unchanged.
        vorher = SetDesktopLauncher(&mail);
        supportVorher = SupportUploadEinstellungen().SupportEMail;
        SupportUploadEinstellungen().SupportEMail = QStringLiteral("support@example.invalid");
    }
    // The launcher in use is a member of this fixture, so the old one must be back before the
    // fixture is destroyed; otherwise the process would keep a dangling pointer.
    void TearDown() override
    {
        SupportUploadEinstellungen().SupportEMail = supportVorher;
        SetDesktopLauncher(vorher);
    }

    qktest::TempFolder tmp;
    archivtest::ArchivServer server;
    std::unique_ptr<TArchivistaMgr> mgr;
    MailProgramm mail;
    TDesktopLauncher* vorher = nullptr;
    QString supportVorher;
};

TEST_F(SystemDiagnose, TheWindowListsTheEightTestsAndRunsThemAgainstTheArchiveHost)
{
    TfrSystemDiagnose w;
    w.SetArchMgr(mgr.get());
    EXPECT_EQ(w.lblHost->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w.lblArchiv->text(), QStringLiteral("belege"));
    const QStringList beschreibungen {"NS Lookup Archiv", "Ping Archiv", "HTTP Archiv", "CUPS Archiv",
                                      "MySql Verbindung", "SSH Verbindung", "Archiv Zugriff", "Archiv Info herunterladen"};
    ASSERT_EQ(w.trTest->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.trTest->topLevelItem(i)->text(1), beschreibungen.at(i));
        EXPECT_EQ(w.Tests().at(i)->TestResult(), tsNotStarted);
    }
    EXPECT_FALSE(w.btnSend->isEnabled());
    // The list names this path before a run; its content is checked after the run, when the last
    // test has downloaded it.
    const QString infoDatei = w.TempDir() + QStringLiteral("ArchivInfo.xml");
    EXPECT_EQ(w.Dateien(), QStringList {infoDatei});

    // The click runs the whole series before it returns, so the results can be read without
    // waiting.
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    const auto& t = w.Tests();
    EXPECT_EQ(t[0]->TestResult(), tsOK);
    EXPECT_EQ(t[0]->ResultInfo(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(t[0]->Description(), QStringLiteral("Auflösen des Hosts 127.0.0.1"));
    // Running a test replaces its general description, here "NS Lookup Archiv", with one naming
    // the host, and the tree line must follow the change.
    EXPECT_EQ(w.trTest->topLevelItem(0)->text(1), QStringLiteral("Auflösen des Hosts 127.0.0.1"));
    // The loopback address answers an echo wherever the system lets the program send one.
    EXPECT_EQ(t[1]->TestResult(), icmpErlaubt() ? tsOK : tsSkipped);
    EXPECT_EQ(t[2]->Description(), QStringLiteral("HTTP zu Host http://127.0.0.1:80"));
    EXPECT_EQ(t[3]->Description(), QStringLiteral("CUPS zu Hosts http://127.0.0.1:631"));
    // These four probes use fixed service ports of the local machine, and whether something
    // answers there depends on where the test runs. Success and failure are both accepted, but a
    // test left running, skipped or not started is not.
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(t[i]->TestResult() == tsOK || t[i]->TestResult() == tsFailed) << i;
    EXPECT_EQ(t[6]->TestResult(), tsOK);
    EXPECT_EQ(t[6]->ResultInfo(), QStringLiteral("2 buchbare Belege"));
    EXPECT_EQ(t[6]->Description(), QStringLiteral("Abfragen des Belegarchivs belege"));
    // A single request line must contain all three parts; parts spread over several requests do
    // not count.
    bool gesucht = false;
    for (const QString& zeile : server.lines())
        gesucht = gesucht || (zeile.contains(QStringLiteral("BelegSuche.pl")) && zeile.contains(QStringLiteral("zuordenbar=True"))
                              && zeile.contains(QStringLiteral("nur_fibu_belegarten=True")));
    EXPECT_TRUE(gesucht) << server.lines().join(u'\n').toStdString();
    EXPECT_EQ(t[7]->TestResult(), tsOK);
    QFile info(infoDatei);
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("<archiv name=\"belege\"/>"));
    // The series is in the log: parameters, states and an empty line after each test.
    const QString log = w.mmInfo->toPlainText();
    // The memo's plain text separates lines with a bare line feed, so the expected pieces use \n,
    // while the saved log file is checked for \r\n further down.
    for (const char* zeile : {"NSLOOKUP TEST\n\nParameter:\nHost: 127.0.0.1 Port: 0\n", "ARCHIVSTA ACCESS TEST\n\nParameter:\nArchivname: belege\n",
                              "TestResult: tsRunning\n", "ResultInfo: 2 buchbare Belege\nTestResult: tsOK\n\n", "SSH CONNECTION TEST"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(zeile))) << zeile << "\n" << log.toStdString();
    // The tree colours each line by its state.
    EXPECT_EQ(w.trTest->topLevelItem(6)->background(1).color(), QColor(224, 255, 224));
    EXPECT_TRUE(w.btnSend->isEnabled());
    EXPECT_TRUE(w.btnStart->isEnabled());
}

TEST_F(SystemDiagnose, AnUnknownHostFailsEveryTestWithItsErrorLine)
{
    // The top-level domain "invalid" is reserved and does not resolve, so the failure does not
    // depend on the network the test runs in.
    mgr->Config().SetBasisURL(QStringLiteral("http://archiv.invalid:8088/perl/avclient"));
    TfrSystemDiagnose w;
    w.SetArchMgr(mgr.get());
    w.DiagnoseStarten();
    // The ping is expected to fail here as well, even where ICMP is not permitted: the unresolved
    // name counts before the skip.
    for (const auto& t : w.Tests()) {
        EXPECT_EQ(t->TestResult(), tsFailed) << t->GetTestName().toStdString();
        EXPECT_TRUE(t->ErrorInfo().startsWith(QStringLiteral("Exception ("))) << t->ErrorInfo().toStdString();
        ASSERT_EQ(t->Node()->childCount(), 1) << t->GetTestName().toStdString();
        // The child line shows the error text trimmed, while ErrorInfo itself keeps its line
        // breaks.
        EXPECT_EQ(t->Node()->child(0)->text(1), t->ErrorInfo().trimmed());
        EXPECT_EQ(t->Node()->child(0)->background(1).color(), QColor(224, 224, 224));
        EXPECT_TRUE(t->Node()->isExpanded());
    }
    EXPECT_TRUE(w.Tests()[0]->ErrorInfo().startsWith(QStringLiteral("Exception (Exception):\r\n")));
    EXPECT_EQ(w.trTest->topLevelItem(0)->background(1).color(), QColor(255, 224, 224));
    // A new run clears the error lines of tests that pass now.
    mgr->Config().SetBasisURL(server.basisURL());
    // The window is not given the manager again, so this passes only if a run takes the address
    // from the configuration anew.
    w.DiagnoseStarten();
    EXPECT_EQ(w.Tests()[0]->TestResult(), tsOK);
    EXPECT_EQ(w.Tests()[0]->Node()->childCount(), 0);
}

TEST_F(SystemDiagnose, TheDatabaseProbeReadsTheGreetingAndLogsNothingIn)
{
    // The lengths are explicit because the data contains zero bytes, at which a plain C string
    // would end: 7 is "8.0.33" with its terminator, 12 is four bytes plus eight letters. The
    // second literal is split in two because a hex escape would otherwise swallow the letters a to
    // f that follow it.
    const QByteArray version = QByteArray("8.0.33\0", 7) + QByteArray("\x01\x00\x00\x00" "abcdefgh", 12);
    struct Fall {
        QByteArray gruss;
        TTestResult erwartet;
        QString info;
    };
    const QByteArray voll = QByteArray(1, char(10)) + version;
    // A packet starts with its length in three bytes, low byte first, and a sequence number. The
    // first case announces 1 + 7 + 12 = 20 bytes and is complete. The second holds just the
    // protocol number 10, so the info shows 10 without a version. The third has an empty body, so
    // even the number is absent.
    const Fall faelle[] = {
        {QByteArray(1, char(voll.size())) + QByteArray("\0\0\0", 3) + voll, tsOK, QStringLiteral("10: 8.0.33")},
        {QByteArray("\x01\0\0\0\x0a", 5), tsFailed, QStringLiteral("no Version Information  10")},
        {QByteArray("\0\0\0\0", 4), tsFailed, QStringLiteral("no Version Information ")},
    };
    for (const Fall& f : faelle) {
        // The probe is declared after the stub and is therefore destroyed first, which matters
        // because the stub's destructor waits for a connected client to close.
        GrussServer stub(f.gruss);
        TTestMysqlConnection t;
        t.DetailSetup(QStringLiteral("127.0.0.1"), stub.Port());
        EXPECT_EQ(t.Test(), f.erwartet) << f.info.toStdString();
        EXPECT_EQ(t.ResultInfo(), f.info);
        EXPECT_EQ(t.Description(), QStringLiteral("MySql Verbindungsaufbau zu 127.0.0.1"));
        // Empfangen waits for the client's close, so the check covers the whole connection and not
        // just the moment after the test.
        EXPECT_TRUE(stub.Empfangen().isEmpty()) << "no login packet reaches the database server";
    }
    // A greeting that never comes fails the test with the reason.
    GrussServer stumm(QByteArray("\x20\0\0\0", 4));
    // The header announces 0x20, that is 32 bytes, but none follow, and the stub keeps the
    // connection open. The probe gets no end of data to react to and has to give up waiting by
    // itself.
    TTestMysqlConnection t;
    t.DetailSetup(QStringLiteral("127.0.0.1"), stumm.Port());
    EXPECT_EQ(t.Test(), tsFailed);
    EXPECT_TRUE(t.ErrorInfo().startsWith(QStringLiteral("Exception (Exception):\r\nKeine Antwort"))) << t.ErrorInfo().toStdString();
}

TEST_F(SystemDiagnose, TheSecureShellAndWebProbesJudgeTheirAnswers)
{
    {
        GrussServer ssh(QByteArray("SSH-2.0-OpenSSH_9.2p1\r\n"));
        TTestSSHConnection t;
        t.DetailSetup(QStringLiteral("127.0.0.1"), ssh.Port());
        EXPECT_EQ(t.Test(), tsOK);
        EXPECT_EQ(t.ResultInfo(), QStringLiteral("SSH-2.0-OpenSSH_9.2p1"));
    }
    {
        // A service that answers with something else fails the probe, yet its greeting still
        // appears in the result and in the error, without the line break.
        GrussServer ftp(QByteArray("220 FTP bereit\r\n"));
        TTestSSHConnection t;
        t.DetailSetup(QStringLiteral("127.0.0.1"), ftp.Port());
        EXPECT_EQ(t.Test(), tsFailed);
        EXPECT_EQ(t.ResultInfo(), QStringLiteral("220 FTP bereit"));
        EXPECT_EQ(t.ErrorInfo(), QStringLiteral("Exception (Exception):\r\nNO SSH SERVER: 220 FTP bereit"));
    }
    // The handler reads this variable by reference, so setting it before each probe changes the
    // server's next answer.
    int status = 200;
    qktest::LoopbackHttpServer web([&status](const qktest::HttpRequest&) { return qktest::HttpReply(status, "<html></html>", "text/html"); });
    const QUrl adresse(web.address());
    struct Fall {
        QString host;
        int status;
        TTestResult erwartet;
        QString beschreibung;
    };
    const QString port = QString::number(adresse.port());
    // The second case shows that a host which already carries a scheme gets no second one, that
    // the scheme is recognised in capitals and that its spelling is kept. The third shows that an
    // answering server is not enough: status 404 fails.
    const Fall faelle[] = {
        {QStringLiteral("127.0.0.1"), 200, tsOK, QStringLiteral("HTTP zu Host http://127.0.0.1:") + port},
        {QStringLiteral("HTTP://127.0.0.1"), 200, tsOK, QStringLiteral("HTTP zu Host HTTP://127.0.0.1:") + port},
        {QStringLiteral("127.0.0.1"), 404, tsFailed, QStringLiteral("HTTP zu Host http://127.0.0.1:") + port},
    };
    for (const Fall& f : faelle) {
        status = f.status;
        TTestHTTP t;
        t.DetailSetup(f.host, quint16(adresse.port()));
        EXPECT_EQ(t.Test(), f.erwartet) << f.status;
        EXPECT_EQ(t.Description(), f.beschreibung);
    }
}

TEST_F(SystemDiagnose, TheProtocolGoesToTheSupportAsOneZipNumberedPerSending)
{
    TfrSystemDiagnose w;
    w.SetArchMgr(mgr.get());
    w.DiagnoseStarten();
    QTest::mouseClick(w.btnSend, Qt::LeftButton);
    QTest::mouseClick(w.btnSend, Qt::LeftButton);
    ASSERT_EQ(mail.aufrufe.size(), 2);
    const QString ordner = w.TempDir();
    // The info file is listed once, and each sending adds its own numbered pair. The second mail
    // therefore also carries the files of the first.
    const QStringList erwartet {ordner + "ArchivInfo.xml", ordner + "Diagnose_1.log", ordner + "Diagnose_1.html",
                                ordner + "Diagnose_2.log", ordner + "Diagnose_2.html"};
    EXPECT_EQ(w.Dateien(), erwartet);
    EXPECT_EQ(w.Temp_counter, 2);
    const QStringList& aufruf = mail.aufrufe.last();
    EXPECT_EQ(aufruf.first(), QStringLiteral("xdg-email"));
    // If the option were absent, indexOf would give -1 and the lookup would land on the program
    // name at index 0, so the comparison would fail instead of reading out of range.
    EXPECT_EQ(aufruf.at(aufruf.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Belegarchiv Diagnoseprotokoll"));
    EXPECT_EQ(aufruf.last(), QStringLiteral("support@example.invalid"));
    const QString text = aufruf.at(aufruf.indexOf(QStringLiteral("--body")) + 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Veltara FIBU Belegarchiv Diagnoseprotokoll\r\nDatum, Uhrzeit: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFirma: ")) && text.contains(QStringLiteral("\r\nBenutzer: "))) << text.toStdString();
    EXPECT_EQ(QFileInfo(mail.anhang).fileName(), QStringLiteral("BASyncLog.zip"));
    // The zip holds every protocol file by its name; the packed copy is gone afterwards.
    qktest::TempFolder entpackt;
    // The archive is rebuilt from the bytes the launcher recorded during the second call.
    QFile zip(entpackt.file(QStringLiteral("p.zip")));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(mail.anhangDaten);
    zip.close();
    UnzipFile(zip.fileName(), entpackt.file(QStringLiteral("x")), true);
    QStringList namen = QDir(entpackt.file(QStringLiteral("x"))).entryList(QDir::Files);
    namen.sort();
    EXPECT_EQ(namen, (QStringList {"ArchivInfo.xml", "Diagnose_1.html", "Diagnose_1.log", "Diagnose_2.html", "Diagnose_2.log"}));
    EXPECT_TRUE(QDir(ordner).entryList({QStringLiteral("Exc*")}, QDir::Files).isEmpty());
    // The log in the Windows code page, the tree as UTF-8 HTML with its byte-order mark.
    QFile log(entpackt.file(QStringLiteral("x/Diagnose_2.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The umlaut is the single byte F6 in the Windows code page and the pair C3 B6 in UTF-8, so
    // the two checks tell the encodings apart.
    EXPECT_TRUE(log.readAll().contains("Description: Aufl\xF6sen des Hosts 127.0.0.1\r\n"));
    QFile html(entpackt.file(QStringLiteral("x/Diagnose_2.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray h = html.readAll();
    EXPECT_TRUE(h.startsWith("\xEF\xBB\xBF<html>"));
    EXPECT_TRUE(h.contains("Aufl\xC3\xB6sen des Hosts 127.0.0.1")) << h.toStdString();
    EXPECT_TRUE(h.contains("<b>2 buchbare Belege</b>"));
}

TEST_F(SystemDiagnose, WithoutSupportAddressNothingIsSentAndThePublicFunctionOpensTheWindow)
{
    // The address that SetUp saved is put back by TearDown, so clearing it here affects this test
    // alone.
    SupportUploadEinstellungen().SupportEMail.clear();
    TfrSystemDiagnose w;
    w.SetArchMgr(mgr.get());
    w.DiagnoseStarten();
    // Caught by hand because the message is checked too: it has to name the [Support] section. The
    // empty call list afterwards shows that the exception came before the mail program was called.
    try {
        w.ProtokollSenden();
        ADD_FAILURE() << "sent without an address";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("[Support]"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(mail.aufrufe.isEmpty());

    // The public function shows the window modally with the module's archive client.
    TfmArchivFunctions functions(24, tmp.file(QStringLiteral("Belegarchiv.ini")));
    QString host;
    // The call below blocks until the modal window closes, so the timer must be set first; it
    // fires inside the window's own event loop. The label is read before the click on btnClose,
    // while the window still exists.
    QTimer::singleShot(0, [&host] {
        for (QWidget* fenster : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFormBase*>(fenster); d && d->objectName() == QLatin1String("frSystemDiagnose") && d->isVisible()) {
                host = d->findChild<QLabel*>(QStringLiteral("lblHost"))->text();
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
            }
    });
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegArchivDiagnose"));
    // An empty host would mean that the timer found no visible window of that name.
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
}

} // namespace
