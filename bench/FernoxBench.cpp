// A pooled instance handed out by the proxy: FibuApp and ReleaseFibuApp on an idle matching
// item, through the proxy's real object on a private session bus, against one empty round trip
// (a no-op method on the same bus). The item's instance is a handle on that bus; it is not
// called, as the hand-out does not call it.

#include "BenchRatio.h"

#include "app/fernox/FernoxBus.h"
#include "app/fernox/FibuPool.h"
#include "app/services/FibuProxyMgr.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVirtualObject>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

// Points to a local of main's inner block, so it is valid only while the benchmarks run there.
QDBusConnection* g_client = nullptr;
// The serving connection's unique bus name, filled in on the serving thread before any benchmark
// reads it.
QString g_server;

// Answers every method on its path with an empty reply, so a call to it costs the bus round trip
// and little else.
class TLeer : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        c.send(m.createReply());
        // Tells Qt that the message has been dealt with; with false Qt would treat the call as
        // unhandled.
        return true;
    }
};

struct TBenchInstanz : TFibuInstanz {
    // The same server name and path that BM_FibuAppUndRelease sends back on release.
    TFibuHandle Handle() const override { return {g_server, QStringLiteral("/Leer")}; }
};

void BM_LeererAufruf(benchmark::State& state)
{
    // Built once outside the loop, so that the loop measures the call and not the making of the
    // message.
    const QDBusMessage m = QDBusMessage::createMethodCall(g_server, QStringLiteral("/Leer"), QStringLiteral("Bench.Leer"), QStringLiteral("Nichts"));
    for (auto _ : state) {
        const QDBusMessage a = g_client->call(m, QDBus::Block, 10000);
        if (a.type() != QDBusMessage::ReplyMessage)
            state.SkipWithError("no reply");
    }
}

// Each iteration makes two blocking calls, so against one empty round trip a ratio of about 2 is
// already the cost of the bus alone.
void BM_FibuAppUndRelease(benchmark::State& state)
{
    QDBusMessage holen = QDBusMessage::createMethodCall(QStringLiteral("Fernox.VeltaraFernox"), FernoxBus::BusPfad, FernoxBus::ifFernox,
                                                        QStringLiteral("FibuApp"));
    // The same four values main uses to prepare the idle item; with others the request would not
    // match it.
    holen.setArguments({7, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("bench")});
    QDBusMessage zurueck = QDBusMessage::createMethodCall(QStringLiteral("Fernox.VeltaraFernox"), FernoxBus::BusPfad, FernoxBus::ifFernox,
                                                          QStringLiteral("ReleaseFibuApp"));
    // QDBusObjectPath makes the argument travel as an object path; a bare QString would be sent as
    // a string and change the call's signature.
    zurueck.setArguments({g_server, QVariant::fromValue(QDBusObjectPath(QStringLiteral("/Leer"))), false});
    for (auto _ : state) {
        const QDBusMessage a = g_client->call(holen, QDBus::Block, 10000);
        // Giving the instance back makes it idle again for the next iteration.
        const QDBusMessage b = g_client->call(zurueck, QDBus::Block, 10000);
        if (a.type() != QDBusMessage::ReplyMessage || b.type() != QDBusMessage::ReplyMessage)
            state.SkipWithError(qPrintable(a.errorMessage() + b.errorMessage()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        std::fprintf(stderr, "no dbus-daemon\n");
        return 1;
    }
    const QString socket = tmp.filePath(QStringLiteral("bus"));
    QProcess bus;
    // With --nofork the daemon stays the process QProcess started, so the kill at the end reaches
    // it.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--address=unix:path=") + socket});
    bus.waitForStarted(5000);
    // A started process need not be listening yet. Waits for the socket file for up to 200 times
    // 20 ms, about 4 s.
    for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(20);
    const QString adresse = QStringLiteral("unix:path=") + socket;
    TFibuProxyMgr::InitProgOrdner(tmp.path());
    {
        // The serving side answers on a thread of its own, as the proxy's loop does while the
        // caller waits for the answer.
        QThread dienst;
        dienst.start();
        QObject kontext;
        // Functions invoked with this object as context run on the serving thread.
        kontext.moveToThread(&dienst);
        // Declared here but filled on the serving thread, so that the QObject belongs to that
        // thread; it is also deleted there.
        std::unique_ptr<TLeer> leer;
        std::unique_ptr<TFibuPool> pool;
        bool ok = false;
        QString fehler;
        // The blocking call makes it sound to capture locals by reference and to read ok, fehler
        // and g_server right afterwards.
        QMetaObject::invokeMethod(&kontext, [&] {
            QDBusConnection server = QDBusConnection::connectToBus(adresse, QStringLiteral("server"));
            g_server = server.baseService();
            leer = std::make_unique<TLeer>();
            server.registerVirtualObject(QStringLiteral("/Leer"), leer.get());
            pool = std::make_unique<TFibuPool>([](const TFibuAnforderung&) { return std::make_unique<TBenchInstanz>(); });
            ok = FernoxBus::Anbieten(server, QStringLiteral("Fernox.VeltaraFernox"), *pool, fehler);
        }, Qt::BlockingQueuedConnection);
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return 1;
        }
        QDBusConnection client = QDBusConnection::connectToBus(adresse, QStringLiteral("client"));
        g_client = &client;
        // The idle matching item the benchmark hands out again and again.
        pool->ReleaseFibuApp(pool->FibuApp(7, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("bench")), false);

        // The minimum time becomes part of the reported name as "min_time:1.000", which PrintRatio
        // has to match.
        benchmark::RegisterBenchmark("BM_LeererAufruf", BM_LeererAufruf)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_FibuAppUndRelease", BM_FibuAppUndRelease)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatio("BM_FibuAppUndRelease/min_time:1.000/real_time", "BM_LeererAufruf/min_time:1.000/real_time",
                            "pooled instance handed out and given back (FibuApp + ReleaseFibuApp) / one empty round trip");
        // The objects are withdrawn on the thread that serves them, before the pool behind them is
        // destroyed.
        QMetaObject::invokeMethod(&kontext, [&] {
            FernoxBus::Zuruecknehmen();
            // Asking for a name already connected returns that same connection, not a new one.
            QDBusConnection::connectToBus(adresse, QStringLiteral("server")).unregisterObject(QStringLiteral("/Leer"));
            leer.reset();
        }, Qt::BlockingQueuedConnection);
        pool.reset();
        dienst.quit();
        // The thread must have finished before its QThread object leaves the block.
        dienst.wait();
    }
    // Named connections stay in Qt's own list until they are disconnected by name; this happens
    // while the daemon still runs.
    QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    bus.kill();
    bus.waitForFinished(5000);
    benchmark::Shutdown();
    return 0;
}
