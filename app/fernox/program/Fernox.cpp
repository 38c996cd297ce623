// Fernox: the proxy that keeps logged-in instances of the main program for callers on the
// session bus (see app/fernox/FernoxBus.h).

#include "app/fernox/FernoxBus.h"
#include "app/fernox/FernoxEinstellungen.h"
#include "app/fernox/FibuPool.h"
#include "app/fernox/FmFernox.h"
#include "app/services/FibuProxyMgr.h"
#include "app/shell/ComServer.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSocketNotifier>
#include <QtDBus/QDBusConnection>
#include <QtGui/QSessionManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSystemTrayIcon>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalFds[2] = {-1, -1};

void beiSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalFds[1], &c, 1);
}

QString schalter(const QString& arg)
{
    if (!arg.startsWith(u'-') && !arg.startsWith(u'/'))
        return QString();
    QString a = arg;
    while (a.startsWith(u'-') || a.startsWith(u'/'))
        a.remove(0, 1);
    return a.toUpper();
}

// The activation entry of the session bus: a bus activation starts the user unit, or the program.
int registrieren(bool eintragen, const TFernoxEinstellungen& e, const QString& programm)
{
    const QString datei = ComAktivierungsDatei(e.BusName);
    if (!eintragen) {
        if (QFileInfo::exists(datei) && !QFile::remove(datei)) {
            std::fprintf(stderr, "Fehler: %s kann nicht entfernt werden.\n", qPrintable(datei));
            return 1;
        }
        return 0;
    }
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QString exe = QFileInfo(programm).absoluteFilePath();
    exe.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    QSaveFile out(datei);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "Fehler: %s kann nicht geschrieben werden.\n", qPrintable(datei));
        return 1;
    }
    out.write("[D-BUS Service]\n");
    out.write(QStringLiteral("Name=%1\n").arg(e.BusName).toUtf8());
    out.write(QStringLiteral("Exec=\"%1\" -AUTOMATION\n").arg(exe).toUtf8());
    if (e.BusName == ComBusName(FernoxBus::StandardProgID))
        out.write("SystemdService=veltara-fernox.service\n");
    if (!out.commit()) {
        std::fprintf(stderr, "Fehler: %s kann nicht geschrieben werden.\n", qPrintable(datei));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qDebug().noquote() << "Fernox Start";
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltara Fernox"));
    app.setQuitOnLastWindowClosed(false);
    const QString ordner = QCoreApplication::applicationDirPath();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QDir::setCurrent(ordner);

    bool automation = false;
    int registrierung = 0;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        const QString s = schalter(arg);
        if (s == QLatin1String("AUTOMATION") || s == QLatin1String("EMBEDDING"))
            automation = true;
        else if (s == QLatin1String("REGSERVER") || s == QLatin1String("REGSERVERPERUSER"))
            registrierung = 1;
        else if (s == QLatin1String("UNREGSERVER") || s == QLatin1String("UNREGSERVERPERUSER"))
            registrierung = 2;
    }

    TFibuProxyMgr::InitProgOrdner(ordner);
    TFernoxEinstellungen e;
    FernoxBus::TErzeugerEinstellungen erzeugung;
    auto pool = std::make_unique<TFibuPool>([&erzeugung](const TFibuAnforderung& a) { return FernoxBus::Erzeuger(erzeugung)(a); });
    e = FernoxEinstellungenLesen(ordner, name, *pool);
    if (registrierung != 0)
        return registrieren(registrierung == 1, e, QCoreApplication::applicationFilePath());
    erzeugung.Programm = e.Programm;
    erzeugung.StartSekunden = e.StartSekunden;
    erzeugung.ProxyMode = pool->ProxyMode;
    erzeugung.RemoteHost = pool->RemoteHost;
    erzeugung.UpstreamName = ComBusName(FernoxBus::StandardProgID);
    pool->Nachrichten = [] { QCoreApplication::processEvents(); };

    QString fehler;
    if (!FernoxBus::Anbieten(QDBusConnection::sessionBus(), e.BusName, *pool, fehler))
        e.Meldungen << QStringLiteral("Fehler: ") + fehler;

    qDebug().noquote() << "Start Fernox";
    TfmFernox fenster(*pool, e, ordner + u'/' + name + QStringLiteral(".ini"), automation);
    qDebug().noquote() << "Start2 Fernox";
    if (!automation && !QSystemTrayIcon::isSystemTrayAvailable() && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        fenster.showMinimized();
    qDebug().noquote() << "Start3 Fernox";

    // SIGTERM (the user unit's stop) and SIGHUP end the program as its window's close does.
    std::unique_ptr<QSocketNotifier> notifier;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) == 0) {
        notifier = std::make_unique<QSocketNotifier>(signalFds[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &fenster, [&fenster] {
            char c;
            [[maybe_unused]] ssize_t n = ::read(signalFds[0], &c, 1);
            fenster.close();
        });
        std::signal(SIGTERM, beiSignal);
        std::signal(SIGHUP, beiSignal);
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &fenster, [&fenster](QSessionManager&) { fenster.SitzungEnde(); });
    fenster.Aktualisieren();
    const int rc = QCoreApplication::exec();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    FernoxBus::Zuruecknehmen();
    pool.reset();
    FernoxBus::KinderBeenden(30);
    return rc;
}
