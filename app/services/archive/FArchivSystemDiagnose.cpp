/*
 * Checks the connection to the archive host step by step and shows each step as a line in a tree.
 * TestsEinrichten builds the tests anew and gives them their tree line and the shared log;
 * DiagnoseStarten runs them one after the other on the calling thread. A test does its work inside
 * Ausfuehren, which turns an Exception into a failed result, so such a failure does not stop the
 * next test. The setters write each change to the log and redraw the line. ProtokollSenden turns
 * the log and the tree into files and hands them over for mailing.
 */
#include "app/services/archive/FArchivSystemDiagnose.h"

#include "app/services/FHttpFileDownloadClient.h"
#include "app/services/archive/ArchivProtokoll.h"
#include "app/services/archive/Archivista.h"
#include "app/services/archive/FBelegarchivAccessTest.h"

#include "base/forms/Application.h"
#include "base/utils/Collect.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <typeinfo>

namespace {

// Item data of a tree line: whether it is an error line, and the state it shows.
constexpr int rolleFehlerzeile = Qt::UserRole;
constexpr int rolleZustand = Qt::UserRole + 1;
// Seconds a probe waits for a connection or for data.
constexpr int probeWarteMs = 5000;

// Indexes 0 to 4 are the values of TTestResult in their order, index 5 is the sign for an error
// line. The order must match the enum, because Zeichnen passes the state as the index and nothing
// checks the range.
QIcon zustandsBild(int index)
{
    static const QStyle::StandardPixmap bilder[] = {QStyle::SP_FileIcon, QStyle::SP_BrowserReload, QStyle::SP_DialogApplyButton,
                                                     QStyle::SP_DialogCancelButton, QStyle::SP_MediaSkipForward,
                                                     QStyle::SP_MessageBoxWarning};
    return QApplication::style()->standardIcon(bilder[index]);
}

QColor zustandsFarbe(TTestResult r)
{
    switch (r) {
    case tsRunning: return QColor(255, 220, 180);
    case tsOK: return QColor(224, 255, 224);
    case tsFailed: return QColor(255, 224, 224);
    case tsSkipped: return QColor(224, 224, 255);
    case tsNotStarted: break;
    }
    return QColor(Qt::white);
}

// Cuts white space, line breaks included, only at the end; trimmed() would also take the
// indentation at the start. An exception with an empty message leaves a text that ends in a line
// break, which would otherwise show as an empty row.
QString ohneEndLeer(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Returns exactly n bytes or throws. TCP may deliver them in pieces: for n = 4, a first piece of 1
// byte leaves 3 for the next round. With n = 0 the result is empty at once.
QByteArray lesen(QTcpSocket& s, qsizetype n)
{
    QByteArray daten;
    while (daten.size() < n) {
        // Data already in the buffer must be looked for first, since waitForReadyRead waits for
        // new data and could time out although enough has arrived. The time limit holds for each
        // wait, not for the whole read.
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(probeWarteMs))
            throw Exception(QStringLiteral("Keine Antwort von ") + s.peerName() + QStringLiteral(" (") + s.errorString() + u')');
        daten += s.read(n - daten.size());
    }
    return daten;
}

void verbinden(QTcpSocket& s, const QString& host, quint16 port)
{
    s.connectToHost(host, port);
    if (!s.waitForConnected(probeWarteMs))
        throw Exception(QStringLiteral("Keine Verbindung zu ") + host + u':' + QString::number(port) + QStringLiteral(": ")
                        + s.errorString());
}

} // namespace

QString TestResultName(TTestResult r)
{
    static const char* const namen[] = {"tsNotStarted", "tsRunning", "tsOK", "tsFailed", "tsSkipped"};
    return QString::fromLatin1(namen[r]);
}

// ---------------------------------------------------------------- TTestBaseProcedure

TTestBaseProcedure::TTestBaseProcedure() { Reset(); }

void TTestBaseProcedure::Reset() { FTestResult = tsNotStarted; }

void TTestBaseProcedure::BasisSetup(const QString& description, QTreeWidgetItem* node, QPlainTextEdit* log)
{
    // The node belongs to the tree and the log to the window; the test only points at them, and
    // either may be null. The description is set directly, not through SetDescription, so that
    // setting up the tests writes nothing to the log.
    FNode = node;
    FLog = log;
    FDescription = description;
    if (FNode)
        FNode->setData(0, rolleFehlerzeile, false);
    Zeichnen();
}

void TTestBaseProcedure::Log(const QString& line)
{
    if (FLog)
        FLog->appendPlainText(line);
}

void TTestBaseProcedure::SetDescription(const QString& v)
{
    FDescription = v;
    Log(QStringLiteral("Description: ") + v);
    Zeichnen();
}

void TTestBaseProcedure::SetTestResult(TTestResult v)
{
    FTestResult = v;
    Log(QStringLiteral("TestResult: ") + TestResultName(v));
    Zeichnen();
}

void TTestBaseProcedure::SetResultInfo(const QString& v)
{
    FResultInfo = v;
    Log(QStringLiteral("ResultInfo: ") + v);
    Zeichnen();
}

void TTestBaseProcedure::SetErrorInfo(const QString& v)
{
    FErrorInfo = v;
    Log(QStringLiteral("ErrorInfo: ") + v);
    if (FNode) {
        if (v.isEmpty()) {
            // takeChildren gives up ownership of the lines, so they have to be deleted here.
            qDeleteAll(FNode->takeChildren());
        } else {
            // The existing error line is used again, so a second error replaces the text of the
            // first.
            QTreeWidgetItem* zeile = FNode->childCount() > 0 ? FNode->child(0) : new QTreeWidgetItem(FNode);
            zeile->setData(0, rolleFehlerzeile, true);
            zeile->setIcon(0, zustandsBild(5));
            zeile->setText(1, ohneEndLeer(v));
            for (int c = 0; c < 3; ++c)
                zeile->setBackground(c, QColor(224, 224, 224));
            // A multi-line line: three times the default height.
            const int hoehe = QFontMetrics(zeile->font(1)).height() + 4;
            zeile->setSizeHint(1, QSize(-1, 3 * hoehe));
            FNode->setExpanded(true);
            if (QTreeWidget* tree = FNode->treeWidget())
                tree->scrollToItem(zeile);
        }
    }
    Zeichnen();
}

void TTestBaseProcedure::Zeichnen()
{
    if (!FNode)
        return;
    FNode->setText(1, FDescription);
    FNode->setText(2, FResultInfo);
    QFont fett = FNode->font(2);
    fett.setBold(true);
    FNode->setFont(2, fett);
    FNode->setIcon(0, zustandsBild(FTestResult));
    // TreeHtml reads the state back from here, since an icon cannot be turned into a name.
    FNode->setData(0, rolleZustand, int(FTestResult));
    for (int c = 0; c < 3; ++c)
        FNode->setBackground(c, zustandsFarbe(FTestResult));
}

void TTestBaseProcedure::LogParameters()
{
    Log(GetTestName());
    Log(QString());
    Log(QStringLiteral("Parameter:"));
}

TTestResult TTestBaseProcedure::Test()
{
    LogParameters();
    return tsNotStarted;
}

// Runs one test: parameters, description and tsRunning go to the log before the work starts. The
// work has to set the final result itself; if it returns without doing so, the state stays
// tsRunning. An Exception leads to tsFailed and an error line with its class name and message.
// Other exception types pass through to the caller.
TTestResult TTestBaseProcedure::Ausfuehren(const QString& description, const std::function<void()>& arbeit)
{
    // Named with its class so that the base version runs. A plain Test() would call the derived
    // test again, which calls Ausfuehren, without end.
    TTestBaseProcedure::Test();
    SetDescription(description);
    SetTestResult(tsRunning);
    try {
        arbeit();
    } catch (const Exception& e) {
        SetTestResult(tsFailed);
        SetErrorInfo(QStringLiteral("Exception (") + ClassNameOf(typeid(e)) + QStringLiteral("):\r\n") + e.Message());
    }
    Log(QString());
    return TestResult();
}

// ---------------------------------------------------------------- the tests

void TTestWithHost::DetailSetup(const QString& host, quint16 port)
{
    FHost = host;
    FPort = port;
}

void TTestWithHost::LogParameters()
{
    TTestBaseProcedure::LogParameters();
    Log(QStringLiteral("Host: ") + FHost + QStringLiteral(" Port: ") + QString::number(FPort));
    Log(QString());
}

TTestResult TTestNSLookup::Test()
{
    return Ausfuehren(QStringLiteral("Auflösen des Hosts ") + FHost, [this] {
        // Blocks until the system's resolver answers; probeWarteMs has no influence on it.
        const QHostInfo info = QHostInfo::fromName(FHost);
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                // The first IPv4 address decides; a host that has only IPv6 addresses falls
                // through to the exception.
                SetResultInfo(a.toString());
                SetTestResult(tsOK);
                return;
            }
        throw Exception(info.errorString().isEmpty() ? QStringLiteral("Host unbekannt: ") + FHost : info.errorString());
    });
}

TTestResult TTestPing::Test()
{
    FPinged = false;
    return Ausfuehren(QStringLiteral("Anpingen des Hosts ") + FHost, [this] {
        QHostAddress ziel;
        for (const QHostAddress& a : QHostInfo::fromName(FHost).addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                ziel = a;
                break;
            }
        if (ziel.isNull())
            throw Exception(QStringLiteral("Host unbekannt: ") + FHost);
        int rtt = 0;
        const TPingAntwort antwort = ArchivPing(ziel, rtt);
        FPinged = true;
        if (antwort == TPingAntwort::NichtErlaubt) {
            // The system allows no unprivileged echo requests: the test says so and is not counted.
            SetResultInfo(QStringLiteral("Ping ist auf diesem Rechner nicht erlaubt"));
            SetTestResult(tsSkipped);
            return;
        }
        SetResultInfo(QString::number(rtt) + QStringLiteral("ms"));
        if (antwort == TPingAntwort::Echo) {
            SetTestResult(tsOK);
            return;
        }
        // Failure is set directly instead of by an exception, so the error line carries only the
        // text built below: a timeout gives "Error: rsTimeOut".
        SetTestResult(tsFailed);
        static const std::pair<TPingAntwort, const char*> texte[] = {{TPingAntwort::Fehler, "rsError"},
                                                                    {TPingAntwort::TimeOut, "rsTimeOut"},
                                                                    {TPingAntwort::Unerreichbar, "rsErrorUnreachable"},
                                                                    {TPingAntwort::TTLUeberschritten, "rsErrorTTLExceeded"}};
        QString text = QStringLiteral("Error: ");
        for (const auto& [a, t] : texte)
            if (a == antwort)
                text += QString::fromLatin1(t);
        SetErrorInfo(text);
    });
}

TTestResult TTestHTTP::HttpTest(const QString& beschreibung)
{
    // TestsEinrichten passes a bare host name, so localhost with port 631 gets the http scheme in
    // front and :631 behind. A host that already starts with http, in upper or lower case, keeps
    // its own beginning.
    const QString adresse = (FHost.left(4).compare(QLatin1String("HTTP"), Qt::CaseInsensitive) == 0 ? FHost : QStringLiteral("http://") + FHost)
                            + u':' + QString::number(FPort);
    return Ausfuehren(beschreibung + adresse, [this, &adresse] {
        THttpClientCurl client("Belegarchiv Diagnose");
        client.VerbindungsTimeout = probeWarteMs / 1000;
        client.LeseTimeout = 10;
        const THttpClientAntwort antwort = client.Get(adresse);
        // From 400 on, the server reports an error and its status line becomes the message; a
        // lower status, such as a redirect with 302, counts as OK.
        if (antwort.Status >= 400)
            throw EHttpClientFehler(QString::fromLatin1(antwort.Statuszeile.trimmed()));
        SetTestResult(tsOK);
    });
}

TTestResult TTestHTTP::Test() { return HttpTest(QStringLiteral("HTTP zu Host ")); }

TTestResult TTestCUPS::Test() { return HttpTest(QStringLiteral("CUPS zu Hosts ")); }

TTestResult TTestMysqlConnection::Test()
{
    return Ausfuehren(QStringLiteral("MySql Verbindungsaufbau zu ") + FHost, [this] {
        QTcpSocket s;
        verbinden(s, FHost, FPort);
        // The server speaks first in this protocol, so nothing has to be sent. The four bytes are
        // the packet header: a length of three bytes, lowest first, and a sequence number. Only
        // the lowest length byte is used, which gives at most 255 bytes to read.
        const QByteArray kopf = lesen(s, 4);
        const int n = quint8(kopf.at(0));
        const QByteArray gruss = lesen(s, n);
        // Only the greeting is read: no login is tried, so the diagnosis never counts as a failed
        // login on the archive host.
        s.abort();
        // The greeting's first byte is the protocol number and the version text follows, so two
        // bytes are the minimum. A byte of value 10, then abc and a NUL show as "10: abc"; without
        // a NUL the rest is taken whole.
        if (n >= 2) {
            // The server version ends at its first NUL; what follows is the handshake's binary part.
            const QByteArray version = gruss.mid(1);
            const qsizetype nul = version.indexOf('\0');
            SetResultInfo(QString::number(quint8(gruss.at(0))) + QStringLiteral(": ") + QString::fromLatin1(nul < 0 ? version : version.left(nul)));
            SetTestResult(tsOK);
        } else {
            SetTestResult(tsFailed);
            // With n = 0 the greeting is empty and at(0) would read past its end, hence the test
            // for n == 1.
            SetResultInfo(QStringLiteral("no Version Information ") + (n == 1 ? QStringLiteral(" ") + QString::number(quint8(gruss.at(0))) : QString()));
        }
    });
}

TTestResult TTestSSHConnection::Test()
{
    return Ausfuehren(QStringLiteral("SSH Verbindungsaufbau zu ") + FHost, [this] {
        QTcpSocket s;
        verbinden(s, FHost, FPort);
        // An SSH server sends its identification line unasked. Each new piece of data starts a new
        // wait; when none comes in time or the peer closes, whatever has arrived is used, even
        // without a line end.
        while (!s.canReadLine())
            if (!s.waitForReadyRead(probeWarteMs))
                break;
        const QString zeile = QString::fromUtf8(s.canReadLine() ? s.readLine() : s.readAll()).trimmed();
        s.abort();
        // Shown before the check, so that the answer of a different service on this port stays
        // visible. Silence leaves an empty text, which fails the check too.
        SetResultInfo(zeile);
        if (!zeile.toLower().contains(QLatin1String("ssh")))
            throw Exception(QStringLiteral("NO SSH SERVER: ") + zeile);
        SetTestResult(tsOK);
    });
}

void TTestArchivistaArchiv::LogParameters()
{
    TTestBaseProcedure::LogParameters();
    Log(QStringLiteral("Archivname: ") + (FArchMgr ? FArchMgr->Config().Archiv() : QString()));
    Log(QString());
}

TTestResult TTestArchivistaArchiv::Test()
{
    return Ausfuehren(QStringLiteral("Abfragen des Belegarchivs ") + (FArchMgr ? FArchMgr->Config().Archiv() : QString()), [this] {
        if (!FArchMgr)
            throw Exception(QStringLiteral("Kein Belegarchiv eingerichtet."));
        const TArchivistaBelege belege = FArchMgr->BelegSuche(zbsJa, QString(), true, false);
        // Finding no documents is OK as well; only an exception makes this test fail.
        SetResultInfo(QString::number(belege.size()) + QStringLiteral(" buchbare Belege"));
        SetTestResult(tsOK);
    });
}

TTestResult TTestArchivInfoHTML::Test()
{
    return Ausfuehren(QStringLiteral("Archiv Info Abfrage"), [this] {
        if (!FArchMgr)
            throw Exception(QStringLiteral("Kein Belegarchiv eingerichtet."));
        QFile datei(FTargetFile);
        if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(QStringLiteral("Die Datei ") + FTargetFile + QStringLiteral(" kann nicht angelegt werden."));
        THttpClientCurl client("Belegarchiv Diagnose");
        client.VerbindungsTimeout = probeWarteMs / 1000;
        const THttpClientAntwort antwort = client.Get(FArchMgr->ArchivInfoHTMLURL(false, false), &datei);
        datei.close();
        if (antwort.Status >= 400)
            throw EHttpClientFehler(QString::fromLatin1(antwort.Statuszeile.trimmed()));
        SetTestResult(tsOK);
    });
}

// ---------------------------------------------------------------- TfrSystemDiagnose

TfrSystemDiagnose::TfrSystemDiagnose(QWidget* parent) : TFormBase(parent)
{
    setObjectName(QStringLiteral("frSystemDiagnose"));
    setWindowTitle(QStringLiteral("Belegarchiv Diagnose"));
    lblHost = new QLabel(this);
    lblHost->setObjectName(QStringLiteral("lblHost"));
    lblArchiv = new QLabel(this);
    lblArchiv->setObjectName(QStringLiteral("lblArchiv"));
    trTest = new QTreeWidget(this);
    trTest->setObjectName(QStringLiteral("trTest"));
    trTest->setColumnCount(3);
    trTest->setHeaderLabels({QString(), QStringLiteral("Test"), QStringLiteral("Info")});
    trTest->header()->resizeSection(0, 40);
    trTest->header()->resizeSection(1, 320);
    trTest->setWordWrap(true);
    mmInfo = new QPlainTextEdit(this);
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    mmInfo->setReadOnly(true);
    // The hidden field is the store of the log: the tests append to it, and ProtokollSenden reads
    // it back with toPlainText.
    mmInfo->hide();
    btnStart = new QPushButton(QStringLiteral("Diagnose starten"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnSend = new QPushButton(QStringLiteral("Protokoll senden"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Host:"), this));
    kopf->addWidget(lblHost, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Archiv:"), this));
    kopf->addWidget(lblArchiv, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(btnStart);
    unten->addWidget(btnSend);
    unten->addStretch();
    unten->addWidget(btnClose);
    auto* l = new QVBoxLayout(this);
    l->addLayout(kopf);
    l->addWidget(trTest, 1);
    l->addWidget(mmInfo);
    l->addLayout(unten);
    resize(720, 480);
    // The connections below take a copy of this helper, because the clicks come after the
    // constructor's local variables are gone.
    const auto mitFehlerdialog = [](const std::function<void()>& f) {
        try {
            f();
        } catch (Exception& e) {
            TApplication::Instance().ShowException(e);
        }
    };
    ConnectGuarded(btnStart, &QPushButton::clicked, [this, mitFehlerdialog] { mitFehlerdialog([this] { DiagnoseStarten(); }); });
    ConnectGuarded(btnSend, &QPushButton::clicked, [this, mitFehlerdialog] { mitFehlerdialog([this] { ProtokollSenden(); }); });
    ConnectGuarded(btnClose, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
}

// Defined here because unique_ptr needs the complete QTemporaryDir to delete it. The temporary
// folder and the files in it are removed with the window.
TfrSystemDiagnose::~TfrSystemDiagnose() = default;

QString TfrSystemDiagnose::TempDir()
{
    if (!FTempDir) {
        // Created on first use and kept for the life of the window, so the information page and
        // the protocol files share one folder. The X letters are replaced by a random part.
        FTempDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("BA_SyncXXXXXX")));
        if (!FTempDir->isValid())
            throw Exception(QStringLiteral("Der temporäre Ordner für das Diagnoseprotokoll kann nicht angelegt werden."));
    }
    return FTempDir->path() + u'/';
}

void TfrSystemDiagnose::DateiMerken(const QString& datei)
{
    // TestsEinrichten adds the information page on each run, and the mail should not hold it
    // twice.
    if (!filelist.contains(datei))
        filelist << datei;
}

void TfrSystemDiagnose::SetArchMgr(TArchivistaMgr* mgr)
{
    // The window keeps the bare pointer, so the manager has to outlive its use here. Null is
    // allowed: the host is then empty, and the tests that need the manager fail with their own
    // message.
    FArchMgr = mgr;
    TestsEinrichten();
}

void TfrSystemDiagnose::TestsEinrichten()
{
    const QString host = FArchMgr ? FArchMgr->Config().Host() : QString();
    lblHost->setText(host);
    lblArchiv->setText(FArchMgr ? FArchMgr->Config().Archiv() : QString());
    // This deletes the tree lines the old tests still point at, so no test may draw before
    // FTestItems is emptied below.
    trTest->clear();
    mmInfo->clear();
    FTestItems.clear();
    const auto neu = [this](std::unique_ptr<TTestBaseProcedure> t, const QString& beschreibung) -> TTestBaseProcedure* {
        t->BasisSetup(beschreibung, new QTreeWidgetItem(trTest), mmInfo);
        FTestItems.push_back(std::move(t));
        return FTestItems.back().get();
    };
    const auto mitHost = [&](std::unique_ptr<TTestWithHost> t, const QString& beschreibung, quint16 port) {
        static_cast<TTestWithHost*>(neu(std::move(t), beschreibung))->DetailSetup(host, port);
    };
    // The host tests get fixed ports, not a port written in the configured address, since Host()
    // returns the name alone. The first two use no port; their 0 appears only in the log.
    mitHost(std::make_unique<TTestNSLookup>(), QStringLiteral("NS Lookup Archiv"), 0);
    mitHost(std::make_unique<TTestPing>(), QStringLiteral("Ping Archiv"), 0);
    mitHost(std::make_unique<TTestHTTP>(), QStringLiteral("HTTP Archiv"), 80);
    mitHost(std::make_unique<TTestCUPS>(), QStringLiteral("CUPS Archiv"), 631);
    mitHost(std::make_unique<TTestMysqlConnection>(), QStringLiteral("MySql Verbindung"), 3306);
    mitHost(std::make_unique<TTestSSHConnection>(), QStringLiteral("SSH Verbindung"), 22);
    static_cast<TTestArchivistaArchiv*>(neu(std::make_unique<TTestArchivistaArchiv>(), QStringLiteral("Archiv Zugriff")))->DetailSetup(FArchMgr);
    const QString infoDatei = TempDir() + QStringLiteral("ArchivInfo.xml");
    static_cast<TTestArchivInfoHTML*>(neu(std::make_unique<TTestArchivInfoHTML>(), QStringLiteral("Archiv Info herunterladen")))
        ->DetailSetup(FArchMgr, infoDatei);
    DateiMerken(infoDatei);
}

void TfrSystemDiagnose::DiagnoseStarten()
{
    btnSend->setEnabled(false);
    // Both buttons are locked because processEvents below delivers clicks: a second start would
    // rebuild FTestItems while the loop goes through it.
    btnStart->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Ende {
        TfrSystemDiagnose* w;
        // Runs on every way out of DiagnoseStarten, also when an exception leaves it, so the wait
        // cursor and the locked buttons do not remain.
        ~Ende()
        {
            QGuiApplication::restoreOverrideCursor();
            w->btnStart->setEnabled(true);
            w->btnSend->setEnabled(true);
        }
    } ende {this};
    TestsEinrichten();
    // The tests block this thread, so the new tree gets painted here and each result after its
    // test.
    QApplication::processEvents();
    for (const auto& t : FTestItems) {
        t->Test();
        QApplication::processEvents();
    }
}

QString TfrSystemDiagnose::TreeHtml() const
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Belegarchiv Diagnose</title></head><body>\r\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr><th></th><th>Test</th><th>Info</th></tr>\r\n");
    const auto zeile = [&html](const QTreeWidgetItem* it, const QString& bild) {
        // Escaping comes before the line breaks are replaced, otherwise the inserted break tags
        // would be escaped too and show up as text. The row takes over the colour of the tree
        // line: the OK colour 224, 255, 224 becomes #e0ffe0.
        html += QStringLiteral("<tr style=\"background-color:") + it->background(1).color().name() + QStringLiteral("\"><td>") + bild
                + QStringLiteral("</td><td>") + it->text(1).toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
                + QStringLiteral("</td><td><b>") + it->text(2).toHtmlEscaped() + QStringLiteral("</b></td></tr>\r\n");
    };
    for (int i = 0; i < trTest->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = trTest->topLevelItem(i);
        zeile(it, TestResultName(TTestResult(it->data(0, rolleZustand).toInt())));
        for (int k = 0; k < it->childCount(); ++k)
            zeile(it->child(k), QString());
    }
    return html + QStringLiteral("</table></body></html>\r\n");
}

void TfrSystemDiagnose::ProtokollSenden()
{
    // Each sending gets its own number: when the counter goes from 1 to 2, Diagnose_2.log is
    // written beside Diagnose_1.log. The older files stay in filelist and are mailed again.
    const int n = ++Temp_counter;
    QString text;
    try {
        text = QStringLiteral("Veltara FIBU Belegarchiv Diagnoseprotokoll\r\n") + ArchivProtokollKopf();
    } catch (const Exception&) {
        // A header that cannot be built does not stop the sending; the mail text is then empty.
        text.clear();
    }
    const auto schreiben = [this](const QString& name, const QByteArray& daten) {
        QSaveFile f(TempDir() + name);
        // QSaveFile writes to a temporary file and commit renames it, so a failed write leaves no
        // half file under the final name, and DateiMerken is not reached.
        if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
            throw EFCreateError(QStringLiteral("Die Protokolldatei ") + f.fileName() + QStringLiteral(" kann nicht geschrieben werden."));
        DateiMerken(f.fileName());
    };
    schreiben(QStringLiteral("Diagnose_") + QString::number(n) + QStringLiteral(".log"),
              TTextEncoding::Ansi()->GetBytes(mmInfo->toPlainText().replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    schreiben(QStringLiteral("Diagnose_") + QString::number(n) + QStringLiteral(".html"), QByteArray("\xEF\xBB\xBF") + TreeHtml().toUtf8());
    // Only the files that exist go into the archive (the information page may not have come).
    QStringList vorhanden;
    for (const QString& d : filelist)
        if (QFile::exists(d))
            vorhanden << d;
    ArchivProtokollMailen(vorhanden, QStringLiteral("Belegarchiv Diagnoseprotokoll"), text,
                          [](const QString& an, const QString& betreff, const QString& body, const QStringList& dateien, const QStringList& namen) {
                              EMailToMAPI(an, betreff, body, &dateien, &namen, true, true);
                          });
}
