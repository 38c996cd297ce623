// The proxy Fernox as an installation runs it: the real proxy started on a session bus of the
// test's own, the instances it makes real automation starts of the program logged in to client
// 12; handed out, used, given back, reused, trimmed, locked by the main program's lock file,
// closed by its close request; the info file read by the main program's proxy manager.

#include "app/program/tests/KillKind.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/fernox/FibuPool.h"
#include "app/shell/ComFibuApp.h"
#include "app/shell/tests/BravellProzess.h"
#include "app/shell/tests/PrivateSessionBus.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

namespace {

const QString fernoxName = QStringLiteral("Fernox.VeltaraFernox");

class FernoxProzess : public ErsterTag {
protected:
    void SetUp() override
    {
        ErsterTag::SetUp();
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        bus = std::make_unique<shelltest::PrivateSessionBus>(tmp.file(QStringLiteral("bus")));
        if (bus->Address().isEmpty())
            GTEST_SKIP() << "no session bus of our own on this machine";
        sonde = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->Address(), QStringLiteral("fernoxsonde")));
        ASSERT_TRUE(sonde->isConnected());
        // The children see the installation of client 12 in the test's home.
        env = shelltest::BravellProcessEnvironment(tmp);
        const QProcessEnvironment kind = programmtest::KindUmgebung();
        for (const QString& name : QProcessEnvironment::systemEnvironment().keys())
            if (!kind.contains(name))
                env.remove(name);
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.file(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.file(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->Address());
        env.remove(QStringLiteral("CREDENTIALS_DIRECTORY"));
    }
    void TearDown() override
    {
        if (vorgeschaltet && vorgeschaltet->state() == QProcess::Running) {
            vorgeschaltet->terminate();
            vorgeschaltet->waitForFinished(60000);
        }
        vorgeschaltet.reset();
        if (fernox && fernox->state() == QProcess::Running) {
            fernox->terminate();
            fernox->waitForFinished(60000);
        }
        fernox.reset();
        sonde.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fernoxsonde"));
        bus.reset();
        ErsterTag::TearDown();
    }

    // A further proxy in a program folder of its own, serving its own class in proxy mode: its
    // instances come from the proxy of the standard class on the same bus.
    void vorgeschaltetStarten()
    {
        const QString prog = tmp.file(QStringLiteral("inst/Prog2"));
        QDir().mkpath(prog);
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Fernox"), prog + QStringLiteral("/Fernox")));
        qktest::writeAll(prog + QStringLiteral("/Fernox.ini"),
                         "[COM]\r\nProgID=Kanzlei.Fernox\r\nCLSID={0C1D2E3F-1111-2222-3333-444455556666}\r\n"
                         "[default]\r\nProxyMode=1\r\nAutoCloseFrom=00:00\r\n");
        vorgeschaltet = std::make_unique<QProcess>();
        vorgeschaltet->setProcessEnvironment(env);
        vorgeschaltet->setProcessChannelMode(QProcess::ForwardedChannels);
        vorgeschaltet->start(prog + QStringLiteral("/Fernox"), {QStringLiteral("-AUTOMATION")});
        ASSERT_TRUE(vorgeschaltet->waitForStarted(10000));
        ASSERT_TRUE(warten([&] { return aufDemBus(QStringLiteral("Kanzlei.Fernox")); }, 30000));
    }

    // The proxy in the test's program folder (its proxy folder is the one this process's proxy
    // manager reads), with its settings; the program it starts is the build's.
    void fernoxStarten(const QString& einstellungen)
    {
        const QString prog = tmp.file(QStringLiteral("inst/Prog"));
        QDir().mkpath(prog);
        QFile::remove(prog + QStringLiteral("/Fernox"));
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Fernox"), prog + QStringLiteral("/Fernox")));
        const QString pw = tmp.file(QStringLiteral("fernox.passwort"));
        qktest::writeAll(pw, "geheim\n");
        QFile::setPermissions(pw, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qktest::writeAll(prog + QStringLiteral("/Fernox.ini"),
                         QStringLiteral("[default]\r\nProgramm=%1/Bravell\r\nMandant=12\r\nBenutzer=admin\r\nPasswortDatei=%2\r\n"
                                        "AutoCloseFrom=00:00\r\n%3")
                             .arg(QCoreApplication::applicationDirPath(), pw, einstellungen)
                             .toUtf8());
        fernox = std::make_unique<QProcess>();
        fernox->setProcessEnvironment(env);
        fernox->setProcessChannelMode(QProcess::ForwardedChannels);
        fernox->start(prog + QStringLiteral("/Fernox"), {QStringLiteral("-AUTOMATION")});
        ASSERT_TRUE(fernox->waitForStarted(10000));
        ASSERT_TRUE(warten([&] { return sonde->interface()->isServiceRegistered(fernoxName).value(); }, 30000));
    }
    bool warten(const std::function<bool()>& bedingung, int ms)
    {
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < ms) {
            if (bedingung())
                return true;
            QThread::msleep(100);
        }
        return bedingung();
    }
    QDBusMessage rufen(const QString& methode, const QList<QVariant>& args, const QString& name = fernoxName)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(name, QStringLiteral("/VeltaraFernox"), QStringLiteral("Veltara.Fernox.IVeltaraFernox"), methode);
        m.setArguments(args);
        return sonde->call(m, QDBus::Block, 600000);
    }
    TFibuHandle holen(const QString& benutzer, const QString& passwort, const QString& info)
    {
        const QDBusMessage a = rufen(QStringLiteral("FibuApp"), {12, benutzer, passwort, info});
        EXPECT_EQ(a.type(), QDBusMessage::ReplyMessage) << a.errorMessage().toStdString();
        if (a.arguments().size() != 2)
            return {};
        return {a.arguments().at(0).toString(), a.arguments().at(1).value<QDBusObjectPath>().path()};
    }
    void zurueck(const TFibuHandle& h, bool noCache)
    {
        const QDBusMessage a = rufen(QStringLiteral("ReleaseFibuApp"), {h.Dienst, QVariant::fromValue(QDBusObjectPath(h.Pfad)), noCache});
        EXPECT_EQ(a.type(), QDBusMessage::ReplyMessage) << a.errorMessage().toStdString();
    }
    // What a script does with the instance: the record access of the logged-in client.
    QDBusMessage datenbanken(const TFibuHandle& h)
    {
        return sonde->call(QDBusMessage::createMethodCall(h.Dienst, QStringLiteral("/Datenbanken"), QStringLiteral("Veltara.Fibu.IDatabases"),
                                                          QStringLiteral("Count")),
                           QDBus::Block, 60000);
    }
    bool aufDemBus(const QString& name) { return sonde->interface()->isServiceRegistered(name).value(); }
    QString infoDatei() const { return TFibuProxyMgr::ProxyOrdner() + QSysInfo::machineHostName() + QStringLiteral(".txt"); }

    std::unique_ptr<shelltest::PrivateSessionBus> bus;
    std::unique_ptr<QDBusConnection> sonde;
    std::unique_ptr<QProcess> fernox;
    std::unique_ptr<QProcess> vorgeschaltet;
    QProcessEnvironment env;
};

TEST_F(FernoxProzess, AScriptGetsALoggedInInstanceUsesItAndTheNextOneGetsItBack)
{
    ASSERT_NO_FATAL_FAILURE(fernoxStarten(QString()));
    const TFibuHandle a = holen(QStringLiteral("admin"), QStringLiteral("geheim"), QStringLiteral("Skript, \"eins\"\r\nFIBU,9"));
    ASSERT_FALSE(a.Dienst.isEmpty());
    EXPECT_TRUE(a.Dienst.startsWith(u':')) << "the instance's own unique name";
    EXPECT_EQ(a.Pfad, ComFibuApp::BusPfad);
    // The instance is logged in: its record access answers.
    const QDBusMessage count = datenbanken(a);
    EXPECT_EQ(count.type(), QDBusMessage::ReplyMessage) << count.errorMessage().toStdString();

    // The info file, as the main program reads it.
    ASSERT_TRUE(warten([&] { return qktest::readAll(infoDatei()).contains("FIBU,1,12,ADMIN"); }, 10000)) << qktest::readAll(infoDatei()).toStdString();
    EXPECT_EQ(FibuProxyDateiStatus(infoDatei()), QStringLiteral("J"));
    {
        TFibuProxyMgr mgr;
        mgr.Refresh();
        ASSERT_EQ(mgr.GetProxyInfo().size(), 1u);
        EXPECT_EQ(mgr.GetProxyInfo()[0]->Mandant(), QStringLiteral("12"));
        EXPECT_EQ(mgr.GetProxyInfo()[0]->LastInfo(), QStringLiteral("Skript, einsFIBU,9"));
        EXPECT_EQ(mgr.GetProxyInfo()[0]->RefCount(), 1);
        EXPECT_EQ(mgr.GetActiveFibuCount(QStringLiteral("12")), 1);
    }

    zurueck(a, false);
    const TFibuHandle b = holen(QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("Skript zwei"));
    EXPECT_EQ(b, a) << "the idle instance is handed out again";
    zurueck(b, false);
    // The service's own user gets the default log-in: the same instance.
    const QDBusMessage d = rufen(QStringLiteral("DefaultFibuApp"), {QStringLiteral("Standard")});
    ASSERT_EQ(d.type(), QDBusMessage::ReplyMessage) << d.errorMessage().toStdString();
    EXPECT_EQ(d.arguments().at(0).toString(), a.Dienst);
    zurueck(a, false);

    // A password in another case is another password: the real log-in refuses it, the pooled
    // instance is not handed out, nothing is added to the pool.
    const QDBusMessage falsch = rufen(QStringLiteral("FibuApp"), {12, QStringLiteral("ADMIN"), QStringLiteral("GEHEIM"), QString()});
    ASSERT_EQ(falsch.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(falsch.errorName(), QStringLiteral("Veltara.Fernox.Error"));
    EXPECT_EQ(falsch.errorMessage(), QStringLiteral("Anmeldung gescheitert.\nBenutzer oder Passwort falsch.\nBenutzer: ADMIN\nMandant: 12"));
    ASSERT_TRUE(warten([&] { return qktest::readAll(infoDatei()).count("FIBU,") == 1; }, 5000)) << qktest::readAll(infoDatei()).toStdString();

    // A lock entry of the main program for client 12: the idle instance closes within seconds,
    // new requests are refused.
    TFibuProxyMgr mgr;
    ASSERT_GT(mgr.IncLock(QStringLiteral("12")), 0);
    EXPECT_TRUE(warten([&] { return !aufDemBus(a.Dienst); }, 60000)) << "the idle instance of the locked client ends";
    const QDBusMessage gesperrt = rufen(QStringLiteral("FibuApp"), {12, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QString()});
    EXPECT_EQ(gesperrt.errorMessage(), QStringLiteral("Fibu ist z.Z. gesperrt"));
    mgr.DecLock(-1);

    // A new instance given back with NoCache ends at once.
    const TFibuHandle c = holen(QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("einmal"));
    ASSERT_FALSE(c.Dienst.isEmpty());
    EXPECT_NE(c, a);
    zurueck(c, true);
    EXPECT_TRUE(warten([&] { return !aufDemBus(c.Dienst); }, 60000));

    // The main program's close request ends the proxy; its info file goes with it.
    mgr.CloseProxies(true);
    ASSERT_TRUE(fernox->waitForFinished(60000));
    EXPECT_EQ(fernox->exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(aufDemBus(fernoxName));
    EXPECT_FALSE(QFileInfo::exists(infoDatei()));
    mgr.DeleteCloseFile();
}

TEST_F(FernoxProzess, IdleInstancesBeyondTheKeptNumberAreClosedOneARun)
{
    ASSERT_NO_FATAL_FAILURE(fernoxStarten(QStringLiteral("MaxFibus=1\r\n")));
    const TFibuHandle a = holen(QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("a"));
    ASSERT_FALSE(a.Dienst.isEmpty());
    // A second caller gets the second instance (one busy match: no wait).
    TFibuHandle b;
    {
        QDBusConnection andere = QDBusConnection::connectToBus(bus->Address(), QStringLiteral("fernoxandere"));
        QDBusMessage m = QDBusMessage::createMethodCall(fernoxName, QStringLiteral("/VeltaraFernox"), QStringLiteral("Veltara.Fernox.IVeltaraFernox"),
                                                        QStringLiteral("FibuApp"));
        m.setArguments({12, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("b")});
        const QDBusMessage r = andere.call(m, QDBus::Block, 600000);
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        b = {r.arguments().at(0).toString(), r.arguments().at(1).value<QDBusObjectPath>().path()};
        EXPECT_NE(a, b);
        // Only the holder gives an instance back: this caller's release of b does nothing.
        zurueck(b, true);
        ASSERT_TRUE(warten([&] { return qktest::readAll(infoDatei()).contains(",\"b\",1"); }, 5000)) << qktest::readAll(infoDatei()).toStdString();
    }
    // The second caller leaves the bus without giving b back: b is idle again.
    QDBusConnection::disconnectFromBus(QStringLiteral("fernoxandere"));
    EXPECT_TRUE(warten([&] { return qktest::readAll(infoDatei()).contains(",\"b\",0"); }, 10000)) << qktest::readAll(infoDatei()).toStdString();
    EXPECT_TRUE(aufDemBus(b.Dienst));
    zurueck(a, false);
    // Two idle, one kept: the one handed out longest ago (a) goes within a trim run, b stays.
    EXPECT_TRUE(warten([&] { return !aufDemBus(a.Dienst); }, 30000));
    EXPECT_TRUE(aufDemBus(b.Dienst));
    EXPECT_EQ(qktest::readAll(infoDatei()).count("FIBU,"), 1);
    fernox->terminate();
    ASSERT_TRUE(fernox->waitForFinished(60000));
    EXPECT_EQ(fernox->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(warten([&] { return !aufDemBus(b.Dienst); }, 60000)) << "the instances end with the proxy";
    EXPECT_FALSE(QFileInfo::exists(infoDatei()));
}

TEST_F(FernoxProzess, AProxyInProxyModeHandsOutTheUpstreamProxysInstancesAndPassesTheReleaseOn)
{
    ASSERT_NO_FATAL_FAILURE(fernoxStarten(QString()));
    ASSERT_NO_FATAL_FAILURE(vorgeschaltetStarten());
    const QString oben = infoDatei();
    const QString unten = tmp.file(QStringLiteral("inst/Prog2/Fernox.d/")) + QSysInfo::machineHostName() + QStringLiteral(".txt");
    const QDBusMessage r = rufen(QStringLiteral("FibuApp"), {12, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("fern")},
                                 QStringLiteral("Kanzlei.Fernox"));
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    const TFibuHandle h{r.arguments().at(0).toString(), r.arguments().at(1).value<QDBusObjectPath>().path()};
    EXPECT_EQ(datenbanken(h).type(), QDBusMessage::ReplyMessage) << "the caller talks to the instance directly";
    ASSERT_TRUE(warten([&] { return qktest::readAll(oben).contains("FIBU,1,12,ADMIN,\"proxy: fern\",1"); }, 10000)) << qktest::readAll(oben).toStdString();
    ASSERT_TRUE(warten([&] { return qktest::readAll(unten).contains("FIBU,1,12,ADMIN,\"fern\",1"); }, 10000)) << qktest::readAll(unten).toStdString();

    // The release goes on upstream; the instance stays in the upstream pool only.
    const QDBusMessage z = rufen(QStringLiteral("ReleaseFibuApp"), {h.Dienst, QVariant::fromValue(QDBusObjectPath(h.Pfad)), false},
                                 QStringLiteral("Kanzlei.Fernox"));
    ASSERT_EQ(z.type(), QDBusMessage::ReplyMessage) << z.errorMessage().toStdString();
    EXPECT_TRUE(warten([&] { return qktest::readAll(oben).contains("\"proxy: fern\",0"); }, 10000)) << qktest::readAll(oben).toStdString();
    EXPECT_TRUE(warten([&] { return !qktest::readAll(unten).contains("FIBU,"); }, 10000)) << qktest::readAll(unten).toStdString();
    // The next request through the proxy gets the upstream's idle instance back.
    const QDBusMessage r2 = rufen(QStringLiteral("FibuApp"), {12, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("zwei")},
                                  QStringLiteral("Kanzlei.Fernox"));
    ASSERT_EQ(r2.type(), QDBusMessage::ReplyMessage) << r2.errorMessage().toStdString();
    EXPECT_EQ(r2.arguments().at(0).toString(), h.Dienst);
    EXPECT_TRUE(warten([&] { return qktest::readAll(oben).contains("\"proxy: zwei\",1"); }, 10000)) << qktest::readAll(oben).toStdString();
}

// The application object of an automation start on its own: a failed log-in names the user and
// the client; the right one opens the client.
TEST_F(FernoxProzess, TheApplicationObjectLogsInWithTheProgramsOwnCheck)
{
    QProcess bravell;
    bravell.setProcessEnvironment(env);
    bravell.setProcessChannelMode(QProcess::ForwardedChannels);
    bravell.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell"), {QStringLiteral("-AUTOMATION")});
    ASSERT_TRUE(bravell.waitForStarted(10000));
    ASSERT_TRUE(warten([&] { return aufDemBus(QStringLiteral("Veltara.Fibu")); }, 90000));
    const QString dienst = sonde->interface()->serviceOwner(QStringLiteral("Veltara.Fibu")).value();
    const auto open = [&](const QString& benutzer, const QString& pw) {
        QDBusMessage m = QDBusMessage::createMethodCall(dienst, ComFibuApp::BusPfad, ComFibuApp::ifFibuApp, QStringLiteral("OpenMandant"));
        m.setArguments({benutzer, pw, 12});
        return sonde->call(m, QDBus::Block, 300000);
    };
    const QDBusMessage falsch = open(QStringLiteral("ADMIN"), QStringLiteral("falsch"));
    EXPECT_EQ(falsch.errorName(), QStringLiteral("Veltara.Fibu.Error"));
    EXPECT_EQ(falsch.errorMessage(), QStringLiteral("Anmeldung gescheitert.\nBenutzer oder Passwort falsch.\nBenutzer: ADMIN\nMandant: 12"));
    EXPECT_EQ(datenbanken({dienst, QString()}).errorMessage(), QStringLiteral("Zuerst Anmelden!"));
    const QDBusMessage richtig = open(QStringLiteral("admin"), QStringLiteral("geheim"));
    EXPECT_EQ(richtig.type(), QDBusMessage::ReplyMessage) << richtig.errorMessage().toStdString();
    EXPECT_EQ(datenbanken({dienst, QString()}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage minimiert =
        sonde->call(QDBusMessage::createMethodCall(dienst, ComFibuApp::BusPfad, ComFibuApp::ifFibuApp, QStringLiteral("Minimize")), QDBus::Block, 60000);
    EXPECT_EQ(minimiert.type(), QDBusMessage::ReplyMessage) << minimiert.errorMessage().toStdString();
    bravell.terminate();
    ASSERT_TRUE(bravell.waitForFinished(60000));
    EXPECT_EQ(bravell.exitStatus(), QProcess::NormalExit);
}

} // namespace
