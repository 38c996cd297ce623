#include "app/admin/FInternetConnectionTest.h"

#include "app/services/FDBSicherungFTPDUpload.h"
#include "app/services/FHttpFileDownloadClient.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringDecoder>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QHostInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

const QByteArray kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
const QString kTrenner = QStringLiteral("--------");
const QString kBeginn = QStringLiteral("Ergebnis\n");

} // namespace

TUpdateServerEinstellung TfmInternetConnectionTest::UpdateServer()
{
    TUpdateServerEinstellung e;
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    e.Host = ini->ReadString(QStringLiteral("Update"), QStringLiteral("Server"), QString()).trimmed();
    e.BasisAdresse = ini->ReadString(QStringLiteral("Update"), QStringLiteral("Adresse"), QString()).trimmed();
    if (e.BasisAdresse.isEmpty() && !e.Host.isEmpty())
        e.BasisAdresse = QStringLiteral("http://") + e.Host + u'/';
    if (!e.BasisAdresse.isEmpty() && !e.BasisAdresse.endsWith(u'/'))
        e.BasisAdresse += u'/';
    return e;
}

TfmInternetConnectionTest::TfmInternetConnectionTest(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmInternetConnectionTest"));
    fServer = UpdateServer();
    setWindowTitle(QStringLiteral("Internet Connection Test für ") + fServer.Host);
    auto* layout = new QGridLayout(this);
    const auto textfeld = [this](const char* name) {
        auto* e = new QPlainTextEdit(kBeginn, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    edResult = textfeld("edResult");
    edHttp = textfeld("edHttp");
    layout->addWidget(edResult, 0, 0, 1, 3);
    layout->addWidget(edHttp, 1, 0, 1, 3);
    const auto knopf = [this, layout](const char* name, const QString& text, int spalte, void (TfmInternetConnectionTest::*aktion)()) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QString::fromLatin1(name));
        layout->addWidget(k, 2, spalte);
        ConnectGuarded(k, &QPushButton::clicked, [this, aktion] { (this->*aktion)(); });
        return k;
    };
    nbStart = knopf("nbStart", QStringLiteral("Start"), 0, &TfmInternetConnectionTest::Start);
    nbEMail = knopf("nbEMail", QStringLiteral("als EMail senden"), 1, &TfmInternetConnectionTest::AlsEMailSenden);
    nbZwischenablage = knopf("nbZwischenablage", QStringLiteral("in die Zwischenablage"), 2, &TfmInternetConnectionTest::InDieZwischenablage);
    nbEMail->setEnabled(false);
    nbZwischenablage->setEnabled(false);
}

TfmInternetConnectionTest::~TfmInternetConnectionTest() = default;

void TfmInternetConnectionTest::showEvent(QShowEvent* e)
{
    TFormBaseDetail::showEvent(e);
    if (FAutoStart)
        QTimer::singleShot(0, this, [this] { TApplication::Instance().Guard(this, [this] { nbStart->click(); }); });
}

void TfmInternetConnectionTest::zeile(const QString& text) { edResult->appendPlainText(text); }
void TfmInternetConnectionTest::trenner() { zeile(kTrenner); }

void TfmInternetConnectionTest::schritt(const std::function<void()>& arbeit)
{
    try {
        arbeit();
    } catch (const EHttpClientFehler& e) {
        zeile(e.Message());
    }
}

void TfmInternetConnectionTest::ping(const QString& ziel)
{
    zeile(QStringLiteral("Ping ") + ziel);
    // ICMP needs raw sockets: the system's ping does it, given its arguments one by one.
    QProcess p;
    p.start(QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QString::number(PingSekunden), ziel});
    if (!p.waitForStarted(2000)) {
        zeile(QStringLiteral("0ms  Error ") + p.errorString());
        return;
    }
    QElapsedTimer uhr;
    uhr.start();
    while (!p.waitForFinished(100) && uhr.elapsed() < (PingSekunden + 3) * 1000)
        QApplication::processEvents();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        zeile(QStringLiteral("0ms  rsTimeOut"));
        return;
    }
    const QString aus = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QRegularExpressionMatch zeit = QRegularExpression(QStringLiteral("time=([0-9.]+) ?ms")).match(aus);
    const QRegularExpressionMatch von = QRegularExpression(QStringLiteral("from ([^ :]+)")).match(aus);
    const QString ms = zeit.hasMatch() ? QString::number(qRound(zeit.captured(1).toDouble())) : QStringLiteral("0");
    QString status;
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        status = QStringLiteral("Echo");
    else if (aus.contains(QLatin1String("Unreachable")))
        status = QStringLiteral("ErrorUnreachable");
    else if (aus.contains(QLatin1String("Time to live exceeded")))
        status = QStringLiteral("ErrorTTLExceeded");
    else if (p.exitCode() == 1)
        status = QStringLiteral("rsTimeOut");
    else
        status = QStringLiteral("Error ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    zeile(ms + QStringLiteral("ms ") + von.captured(1) + u' ' + status);
}

bool TfmInternetConnectionTest::resolve(const QString& name)
{
    zeile(QStringLiteral("Resolve ") + name);
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            zeile(a.toString());
            return true;
        }
    }
    zeile(info.error() != QHostInfo::NoError ? info.errorString() : QStringLiteral("keine IPv4-Adresse"));
    return false;
}

void TfmInternetConnectionTest::clientEinrichten(THttpClientCurl& c) const
{
    c.VerbindungsTimeout = 10;
    c.LeseTimeout = 20;
}

void TfmInternetConnectionTest::proxyAnfrage(const QString& proxy, int port, const QString& user, const QString& passwort, const QString& host)
{
    zeile(QStringLiteral("HTTP Get (PROXY: \"%1\":%2) %3").arg(proxy).arg(port).arg(host));
    THttpClientCurl c(kUserAgent);
    clientEinrichten(c);
    c.Proxy = proxy + u':' + QString::number(port);
    c.ProxyBenutzer = user;
    c.ProxyPasswort = passwort;
    schritt([&] {
        const THttpClientAntwort kopf = c.Head(QStringLiteral("http://") + host);
        zeile(QStringLiteral(" HEAD ") + QString::fromLatin1(kopf.Statuszeile));
        const THttpClientAntwort a = c.Get(QStringLiteral("http://") + host);
        zeile(QStringLiteral(" GET ") + QString::fromLatin1(a.Statuszeile));
        edHttp->setPlainText(QString::fromLatin1(a.Body));
    });
}

void TfmInternetConnectionTest::updateListe(const QString& proxy, int port, bool mitDisconnect)
{
    zeile(QStringLiteral("HTTP Simulate XML Download ") + proxy + u':' + QString::number(port)
          + (mitDisconnect ? QStringLiteral("  mit disconnect's") : QString()));
    const QString adresse = fServer.BasisAdresse + QStringLiteral("FileList?Programmart=FB");
    schritt([&] {
        // A connection of its own per request, as a client that disconnects in between.
        const auto neuerClient = [&] {
            auto c = std::make_unique<THttpClientCurl>(kUserAgent);
            clientEinrichten(*c);
            if (proxy.isEmpty())
                c->OhneProxy = true;
            else
                c->Proxy = proxy + u':' + QString::number(port);
            return c;
        };
        std::unique_ptr<THttpClientCurl> c = neuerClient();
        const THttpClientAntwort kopf = c->Head(adresse);
        zeile(QStringLiteral("  HEAD ") + QString::fromLatin1(kopf.Statuszeile));
        const QByteArray typ = kopf.ContentType.split(';').value(0).trimmed().toLower();
        if (typ != "text/xml" && typ != "application/xml")
            return;
        zeile(QStringLiteral("  HEAD Content OK"));
        if (mitDisconnect)
            c = neuerClient();
        const THttpClientAntwort a = c->Get(adresse);
        zeile(QStringLiteral("  GET ") + QString::fromLatin1(a.Statuszeile));
        QString text;
        if (a.Body.startsWith("\xFF\xFE")) {
            zeile(QStringLiteral("  GET WIDECHAR"));
            text = QStringDecoder(QStringDecoder::Utf16LE)(a.Body.mid(2));
        } else {
            zeile(QStringLiteral("  GET CHAR"));
            text = QString::fromLatin1(a.Body);
        }
        edHttp->appendPlainText(text);
    });
}

void TfmInternetConnectionTest::Start()
{
    nbStart->setEnabled(false);
    const auto frei = qScopeGuard([this] {
        nbStart->setEnabled(true);
        nbEMail->setEnabled(true);
        nbZwischenablage->setEnabled(true);
    });
    edResult->setPlainText(kBeginn);
    edHttp->setPlainText(kBeginn);
    fServer = UpdateServer();
    if (fServer.Host.isEmpty()) {
        const QString m = QStringLiteral("Im Abschnitt [Update] der Programmeinstellungen ist kein Update-Server (\"Server\") eingetragen.");
        zeile(m);
        EValidationViolation::CreateAndRaise(m, 0, nbStart);
    }
    const QString& host = fServer.Host;
    zeile(QStringLiteral("InetConnectionTest depr."));
    trenner();
    ping(QStringLiteral("127.0.0.1"));
    trenner();
    for (const QString& name : {QStringLiteral("localhost"), host, QStringLiteral("noname")}) {
        if (resolve(name))
            ping(name);
        trenner();
    }
    zeile(QStringLiteral("HTTP Get ") + host);
    schritt([&] {
        THttpClientCurl c(kUserAgent);
        clientEinrichten(c);
        c.OhneProxy = true;
        const THttpClientAntwort a = c.Get(QStringLiteral("http://") + host);
        zeile(QString::fromLatin1(a.Statuszeile));
        edHttp->appendPlainText(QString::fromLatin1(a.Body));
    });
    trenner();
    // The desktop's proxy setting stands in for the system's Internet options.
    zeile(QStringLiteral("IE Proxy-Info "));
    zeile(qEnvironmentVariable("http_proxy", qEnvironmentVariable("HTTP_PROXY")));
    trenner();
    QString sysProxy;
    int sysPort = 0;
    if (SystemHttpProxy(sysProxy, sysPort)) {
        if (sysPort == 0)
            sysPort = 8080;
        if (resolve(sysProxy)) {
            ping(sysProxy);
            proxyAnfrage(sysProxy, sysPort, QString(), QString(), host);
        }
        updateListe(sysProxy, sysPort, false);
        updateListe(sysProxy, sysPort, true);
    } else {
        updateListe(QString(), 0, false);
        updateListe(QString(), 0, true);
    }
    trenner();
    if (FUseCustomProxy) {
        zeile(QStringLiteral("Benutzerdefinierte Einstellung!"));
        if (resolve(FCustomProxyServer))
            ping(FCustomProxyServer);
        proxyAnfrage(FCustomProxyServer, FCustomProxyPort, FCustomProxyUsername, FCustomProxyPassword, host);
        trenner();
    }
}

void TfmInternetConnectionTest::AlsEMailSenden()
{
    const QString an = SupportUploadEinstellungen().SupportEMail;
    if (an.isEmpty())
        EValidationViolation::CreateAndRaise(
            QStringLiteral("Im Abschnitt [Support] der Programmeinstellungen ist keine E-Mail-Adresse (\"EMail\") eingetragen."), 0, nbEMail);
    if (!EmailTo(an, QStringLiteral("Internet Connection Test"), edResult->toPlainText(), nullptr, nullptr, true, true))
        throw Exception(QStringLiteral("Die E-Mail konnte nicht übergeben werden."));
}

void TfmInternetConnectionTest::InDieZwischenablage() { QGuiApplication::clipboard()->setText(edResult->toPlainText()); }

void TfmInternetConnectionTest::Anzeigen()
{
    std::unique_ptr<TfmInternetConnectionTest> d(TFormBase::CreateForm<TfmInternetConnectionTest>());
    if (MandantDivEinstellung && MandantDivEinstellung->LHTTP_ProxyOverride()) {
        d->SetUseCustomProxy(true);
        d->SetCustomProxyServer(MandantDivEinstellung->LHTTP_ProxyServer().trimmed());
        const int port = MandantDivEinstellung->LHTTP_ProxyPort();
        d->SetCustomProxyPort(port == 0 ? 8080 : port);
        d->SetCustomProxyUsername(MandantDivEinstellung->LHTTP_ProxyUser().trimmed());
        d->SetCustomProxyPassword(MandantDivEinstellung->LHTTP_ProxyPassword());
    }
    d->ShowModal();
}
