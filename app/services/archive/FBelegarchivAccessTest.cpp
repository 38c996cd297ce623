#include "app/services/archive/FBelegarchivAccessTest.h"

#include "app/services/archive/Archivista.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TPingAntwort ArchivPing(const QHostAddress& ziel, int& rttMs)
{
    rttMs = 0;
    const int s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s < 0)
        return TPingAntwort::NichtErlaubt;
    sockaddr_in an {};
    an.sin_family = AF_INET;
    an.sin_addr.s_addr = htonl(ziel.toIPv4Address());
    icmphdr echo {};
    echo.type = ICMP_ECHO;
    echo.un.echo.sequence = htons(1);
    QElapsedTimer uhr;
    uhr.start();
    TPingAntwort antwort = TPingAntwort::TimeOut;
    if (::sendto(s, &echo, sizeof echo, 0, reinterpret_cast<sockaddr*>(&an), sizeof an) < 0) {
        antwort = (errno == ENETUNREACH || errno == EHOSTUNREACH) ? TPingAntwort::Unerreichbar : TPingAntwort::Fehler;
    } else {
        pollfd p {s, POLLIN, 0};
        char daten[256];
        if (::poll(&p, 1, 2000) == 1) {
            const ssize_t n = ::recv(s, daten, sizeof daten, 0);
            if (n >= ssize_t(sizeof(icmphdr)) && reinterpret_cast<icmphdr*>(daten)->type == ICMP_ECHOREPLY)
                antwort = TPingAntwort::Echo;
            else if (n < 0 && (errno == EHOSTUNREACH || errno == ENETUNREACH))
                antwort = TPingAntwort::Unerreichbar;
            else
                antwort = TPingAntwort::Fehler;
        }
    }
    rttMs = int(uhr.elapsed());
    ::close(s);
    return antwort;
}

TFCheckInfo::TFCheckInfo(QWidget* parent) : QWidget(parent)
{
    lblState = new QLabel(this);
    lblInfo = new QLabel(QStringLiteral("Info"), this);
    lblResult = new QLabel(this);
    QFont f = lblResult->font();
    f.setBold(true);
    lblResult->setFont(f);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lblState);
    l->addWidget(lblInfo);
    l->addSpacing(20);
    l->addWidget(lblResult, 1);
    SetZustand(zsReset);
}

void TFCheckInfo::SetInfo(const QString& text) { lblInfo->setText(text); }
QString TFCheckInfo::Info() const { return lblInfo->text(); }
void TFCheckInfo::SetResult(const QString& text) { lblResult->setText(text); }
QString TFCheckInfo::Result() const { return lblResult->text(); }

void TFCheckInfo::SetCIName(const QString& name)
{
    FCIName = name;
    if (lblInfo->text() == QLatin1String("Info"))
        lblInfo->setText(name);
}

void TFCheckInfo::SetZustand(TZustand z)
{
    FZustand = z;
    static const char* const zeichen[] = {"○", "…", "✔", "✘"};
    lblState->setText(QString::fromUtf8(zeichen[z]));
}

TFBelegarchivAccessTest::TFBelegarchivAccessTest(const QString& productID, QWidget* parent) : QDialog(parent), FProductID(productID)
{
    setObjectName(QStringLiteral("FBelegarchivAccessTest"));
    setWindowTitle(QStringLiteral("Belegarchiv Verbindungstest"));
    lblHost = new QLabel(this);
    lblArchiv = new QLabel(this);
    ciResolve = new TFCheckInfo(this);
    ciPing = new TFCheckInfo(this);
    ciArchivista = new TFCheckInfo(this);
    ciResolve->SetCIName(QStringLiteral("NS-Lookup"));
    ciPing->SetCIName(QStringLiteral("Ping"));
    ciArchivista->SetCIName(QStringLiteral("Belegarchiv"));
    mmInfo = new QPlainTextEdit(this);
    mmInfo->setReadOnly(true);
    lblResult = new QLabel(this);
    btnStart = new QPushButton(QStringLiteral("Test starten"), this);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnStart->setAutoDefault(false);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnStart);
    knoepfe->addWidget(btnClose);
    auto* l = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*> {lblHost, lblArchiv, ciResolve, ciPing, ciArchivista, mmInfo, lblResult})
        l->addWidget(w);
    l->addLayout(knoepfe);
    tmrStart = new QTimer(this);
    tmrStart->setSingleShot(true);
    connect(tmrStart, &QTimer::timeout, this, &TFBelegarchivAccessTest::RunTest);
    connect(btnStart, &QPushButton::clicked, this, &TFBelegarchivAccessTest::RunTest);
    connect(btnClose, &QPushButton::clicked, this, &TFBelegarchivAccessTest::reject);
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, &TFBelegarchivAccessTest::reject);
}

void TFBelegarchivAccessTest::SetArchiv(const QString& name)
{
    FArchiv = name;
    lblArchiv->setText(name);
}

void TFBelegarchivAccessTest::SetHost(const QString& host)
{
    // The checks ask the host that is shown.
    lblHost->setText(host);
    FURL = QUrl(host.contains(QStringLiteral("://")) ? host : QStringLiteral("http://") + host);
    if (FURL.port() < 0)
        FURL.setPort(8088);
}

void TFBelegarchivAccessTest::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    btnStart->setEnabled(false);
    btnClose->setEnabled(false);
    tmrStart->start(0);
}

void TFBelegarchivAccessTest::reject()
{
    // Before the first verdict, and while a test runs, the window stays.
    if (FLaeuft || FErgebnis == 0)
        return;
    done(FErgebnis);
}

bool TFBelegarchivAccessTest::pruefe(TFCheckInfo* ci, const std::function<QString()>& pruefung)
{
    ci->SetZustand(TFCheckInfo::zsLaeuft);
    QApplication::processEvents();
    try {
        ci->SetResult(pruefung());
        ci->SetZustand(TFCheckInfo::zsOK);
        return true;
    } catch (const Exception& e) {
        ci->SetZustand(TFCheckInfo::zsFehler);
        mmInfo->appendPlainText(ci->CIName() + QStringLiteral(" Exception:"));
        mmInfo->appendPlainText(e.Message());
        return false;
    }
}

void TFBelegarchivAccessTest::RunTest()
{
    FLaeuft = true;
    mmInfo->clear();
    btnStart->setEnabled(false);
    btnClose->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (TFCheckInfo* ci : {ciResolve, ciPing, ciArchivista}) {
        ci->SetZustand(TFCheckInfo::zsReset);
        ci->SetResult(QString());
    }
    lblResult->clear();
    const QString host = FURL.host();
    QHostAddress adresse;
    ciResolve->SetInfo(QStringLiteral("Auflösen des Hosts ") + host);
    const bool aufgeloest = pruefe(ciResolve, [&] {
        const QHostInfo info = QHostInfo::fromName(host);
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                adresse = a;
                return a.toString();
            }
        throw Exception(info.errorString().isEmpty() ? QStringLiteral("Host unbekannt") : info.errorString());
    });
    ciPing->SetInfo(QStringLiteral("Anpingen des Hosts ") + host);
    ciPing->SetZustand(TFCheckInfo::zsLaeuft);
    QApplication::processEvents();
    int rtt = 0;
    const TPingAntwort ping = aufgeloest ? ArchivPing(adresse, rtt) : TPingAntwort::Unerreichbar;
    const bool gepingt = ping == TPingAntwort::Echo;
    if (gepingt) {
        ciPing->SetResult(QString::number(rtt) + QStringLiteral("ms"));
        ciPing->SetZustand(TFCheckInfo::zsOK);
    } else {
        ciPing->SetZustand(TFCheckInfo::zsFehler);
        mmInfo->appendPlainText(ciPing->CIName() + QStringLiteral(" Error:"));
        static const std::pair<TPingAntwort, const char*> texte[] = {{TPingAntwort::Fehler, "Error"},
                                                                    {TPingAntwort::TimeOut, "rsTimeOut"},
                                                                    {TPingAntwort::Unerreichbar, "ErrorUnreachable"},
                                                                    {TPingAntwort::TTLUeberschritten, "ErrorTTLExceeded"},
                                                                    {TPingAntwort::NichtErlaubt, "Ping ist auf diesem Rechner nicht erlaubt"}};
        for (const auto& [a, t] : texte)
            if (a == ping)
                mmInfo->appendPlainText(QString::fromUtf8(t));
    }
    TestResult = aufgeloest && (gepingt || FIgnore_Ping);
    ciArchivista->SetInfo(QStringLiteral("Abfragen des Belegarchivs ") + lblArchiv->text());
    const bool archiv = pruefe(ciArchivista, [&] {
        TArchivistaMgr mgr(FProductID);
        mgr.Config().SetArchiv(lblArchiv->text());
        mgr.Config().SetBasisURL(QStringLiteral("http://") + host + u':' + QString::number(FURL.port()) + QStringLiteral("/perl/avclient"));
        const TArchivistaBelege belege = mgr.BelegSuche(zbsJa, QString(), false, false);
        return QString::number(belege.size()) + QStringLiteral(" buchbare Belege");
    });
    TestResult = archiv && TestResult;
    QApplication::restoreOverrideCursor();
    btnStart->setEnabled(true);
    btnClose->setEnabled(true);
    btnClose->setFocus();
    FErgebnis = TestResult ? mrYes : mrNo;
    lblResult->setText(TestResult ? QStringLiteral("Der Test war erfolgreich!\n\rSie können das Belegarchiv im Demomandanten verwenden.")
                                  : QStringLiteral("Der Demo-Server von Qxr Torvane GmbH konnte nicht erreicht werden.\n\r"
                                                   "Sie können das Belegarchiv im Demomandanten nicht verwenden.\n\r"
                                                   "Das Belegarchiv wird nun deaktiviert."));
    FLaeuft = false;
    if (FAutoClose)
        done(FErgebnis);
}
