// The automation server on the session bus: its start modes, the bus name, the activation entry
// that registration writes and removes, the remote-control lock at the shell's timer, and the
// bus name on a private session bus.

#include "app/shell/ComServer.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/PrivateSessionBus.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(ComServer, StartModeComesFromTheAutomationSwitchesOnly)
{
    struct Case {
        QStringList args;
        TComStartMode expected;
    } cases[] = {
        {{}, smStandalone},
        {{"ADMIN", "7"}, smStandalone},
        {{"-Automation"}, smAutomation},
        {{"/EMBEDDING"}, smAutomation},
        {{"-regserver"}, smRegServer},
        {{"/UnregServer"}, smUnregServer},
        {{"automation"}, smStandalone},
        {{"-AUTOMATIONX"}, smStandalone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComStartModus(c.args), c.expected) << c.args.join(u' ').toStdString();
}

TEST(ComServer, CommandLineTakesTheAutomationSwitchWithoutCallingForHelp)
{
    TFibuParams p;
    p.ParameterLesen({"ADMIN", "7", "-Embedding"});
    EXPECT_FALSE(p.Hilfe) << p.Fehler.toStdString();
    EXPECT_EQ(p.ComStartMode, int(smAutomation));
    EXPECT_EQ(p.Anmeldename, "ADMIN");
    EXPECT_EQ(p.Mandant, 7);
    p.ParameterLesen({"/REGSERVER"});
    EXPECT_FALSE(p.Hilfe);
    EXPECT_EQ(p.ComStartMode, int(smRegServer));
    p.ParameterLesen({"-GIBTESNICHT"});
    EXPECT_TRUE(p.Hilfe);
    EXPECT_EQ(p.ComStartMode, int(smStandalone));
}

TEST(ComServer, BusNameIsAValidNameMadeFromTheProgID)
{
    struct Case {
        const char* progId;
        const char* expected;
    } cases[] = {
        {"Veltara.Fibu", "Veltara.Fibu"},
        {"Bravell", "Veltara.Bravell"},
        {"", "Veltara.Fibu"},
        {"Firma Eins.1Fibu", "Firma_Eins._1Fibu"},
        {"a..b-c", "a.b_c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComBusName(QString::fromUtf8(c.progId)), QString::fromUtf8(c.expected)) << c.progId;
}

// The lock file's entries as the proxy coordination matches them: an entry matches its own text,
// "ALL" matches every text, "ANY" every entry; own entries count only when asked for.
struct FakeLock {
    struct Entry {
        QString text;
        bool own;
    };
    QList<Entry> entries;
    bool IsLocked(const QString& text, bool eigenerLock) const
    {
        const QString t = text.isEmpty() ? (eigenerLock ? QStringLiteral("ANY") : QStringLiteral("ALL")) : text;
        for (const Entry& e : entries)
            if ((t == QLatin1String("ANY") || e.text == QLatin1String("ALL") || e.text == t) && (eigenerLock || !e.own))
                return true;
        return false;
    }
};

class ComLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComSperre().IsLocked = [this](const QString& t, bool own) { return lock.IsLocked(t, own); };
    }
    void TearDown() override { ComSperre() = TComSperre(); }
    FakeLock lock;
};

TEST_F(ComLock, TimerAsksForReleaseOrShowsTheLabelByEntryAndMode)
{
    struct Case {
        const char* name;
        QList<FakeLock::Entry> entries;
        int mandant;
        bool automation;
        bool release;
        const char* releaseText;
        bool label;
    } cases[] = {
        {"no entry", {}, 12, false, false, "", false},
        {"no entry, automation", {}, 12, true, false, "", false},
        {"client entry of another", {{"12", false}}, 12, false, false, "", true},
        {"client entry of another, automation", {{"12", false}}, 12, true, true, "12", false},
        {"own client entry shows nothing", {{"12", true}}, 12, false, false, "", false},
        {"own client entry, automation", {{"12", true}}, 12, true, true, "12", false},
        {"entry of another client", {{"13", false}}, 12, false, false, "", false},
        {"ALL entry, no client open", {{"ALL", false}}, 0, false, false, "", true},
        {"ALL entry, no client open, automation", {{"ALL", false}}, 0, true, true, "", false},
        {"ALL entry with a client open, automation", {{"ALL", false}}, 12, true, true, "12", false},
    };
    for (const Case& c : cases) {
        lock.entries = c.entries;
        const TComSperrStatus s = ComSperrePruefen(c.mandant, c.automation);
        EXPECT_EQ(s.FreigabeAnfordern, c.release) << c.name;
        EXPECT_EQ(s.FreigabeText, QString::fromLatin1(c.releaseText)) << c.name;
        EXPECT_EQ(s.LabelZeigen, c.label) << c.name;
    }
}

TEST(ComLockDefault, WithoutProxyCoordinationNothingIsLocked)
{
    ComSperre() = TComSperre();
    EXPECT_FALSE(ComGesperrt(QStringLiteral("ALL"), true));
    const TComSperrStatus s = ComSperrePruefen(12, true);
    EXPECT_FALSE(s.FreigabeAnfordern);
    EXPECT_FALSE(s.LabelZeigen);
}

TEST(ComServer, RegistrationWritesTheActivationEntryAndUnregistrationRemovesIt)
{
    qktest::TempFolder tmp;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("data")).toLocal8Bit());
    TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
    // The proxy of the program folder is started with the registration switch.
    QDir().mkpath(tmp.file(QStringLiteral("prog")));
    const QString proxy = tmp.file(QStringLiteral("prog/Fernox"));
    qktest::writeAll(proxy, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/fernox.log\"\n");
    QFile::setPermissions(proxy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString program = tmp.file(QStringLiteral("prog/Bravell"));
    const TComKlasse klasse {QStringLiteral("Veltara.Fibu"), QStringLiteral("{0C1D2E3F-0000-4000-8000-00000000ABCD}")};

    const QString entry = ComAktivierungsDatei(QStringLiteral("Veltara.Fibu"));
    EXPECT_EQ(entry, tmp.file(QStringLiteral("data/dbus-1/services/Veltara.Fibu.service")));
    RegisterComServer(smRegServer, klasse, program);
    const QString text = QString::fromUtf8(qktest::readAll(entry));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[D-BUS Service]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Veltara.Fibu\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1\" -AUTOMATION\n").arg(program))) << text.toStdString();

    TRegistry reg(TRegRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\Fibu\\") + klasse.CLSID));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("IgnoreVeltaraCOMVersionUpdate")), 2);

    RegisterComServer(smUnregServer, klasse, program);
    EXPECT_FALSE(QFileInfo::exists(entry));

    // Both proxy starts ran detached; wait for their lines.
    QElapsedTimer t;
    t.start();
    // The log appears only when the first start has written its line.
    const QString log = tmp.file(QStringLiteral("prog/fernox.log"));
    const auto geschrieben = [&] { return QFileInfo::exists(log) ? qktest::readAll(log).count('\n') : 0; };
    while (t.elapsed() < 10000 && geschrieben() < 2)
        QThread::msleep(50);
    QStringList lines = QString::fromUtf8(qktest::readAll(log)).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, (QStringList {"-regserver", "-unregserver"}));

    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

TEST(ComServer, ClassNamesComeFromTheComSection)
{
    qktest::TempFolder tmp;
    qktest::writeAll(tmp.file(QStringLiteral("Bravell.ini")), "[COM]\nProgID=Firma.Fibu\nCLSID={1}\n");
    const TIniFile ini(tmp.file(QStringLiteral("Bravell.ini")));
    const TComKlasse k = ComKlasseLesen(ini);
    EXPECT_EQ(k.ProgID, "Firma.Fibu");
    EXPECT_EQ(k.CLSID, "{1}");
}

// A ProgID without class id gets a new one, written once and reused by later starts; without a
// ProgID nothing is written, and a class id of the file stays as it is.
TEST(ComServer, AProgIdWithoutClassIdGetsOneWrittenOnce)
{
    struct Fall {
        const char *inhalt, *progId;
        bool neu;
        const char* clsid;
    };
    for (const Fall& f : {Fall {"[COM]\nProgID=Firma.Fibu\n", "Firma.Fibu", true, ""},
                          Fall {"[COM]\nProgID=Firma.Fibu\nCLSID={1}\n", "Firma.Fibu", false, "{1}"},
                          Fall {"[Pfade]\nSystem=.\\FBSystem\\\n", "", false, ""}}) {
        SCOPED_TRACE(f.inhalt);
        qktest::TempFolder tmp;
        const QString datei = tmp.file(QStringLiteral("Bravell.ini"));
        qktest::writeAll(datei, f.inhalt);
        QString erste;
        {
            TIniFile ini(datei);
            const TComKlasse k = ComKlasseEinrichten(ini);
            EXPECT_EQ(k.ProgID, QString::fromLatin1(f.progId));
            erste = k.CLSID;
        }
        if (f.neu)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")).match(erste).hasMatch()) << erste.toStdString();
        else
            EXPECT_EQ(erste, QString::fromLatin1(f.clsid));
        TIniFile wieder(datei);
        EXPECT_EQ(ComKlasseLesen(wieder).CLSID, erste) << "what the next start reads";
        EXPECT_EQ(ComKlasseEinrichten(wieder).CLSID, erste) << "the next start keeps it";
    }
}

// A private session bus: the name is taken by this process, refused to another while held, and
// given back. The bus of this test process is set before anything asks for it.
TEST(ComServerBus, NameIsRegisteredOnThePrivateSessionBusAndGivenBack)
{
    qktest::TempFolder tmp;
    shelltest::PrivateSessionBus bus(tmp.file(QStringLiteral("bus")));
    if (bus.Address().isEmpty())
        GTEST_SKIP() << "no session bus of our own on this machine";
    const QString address = bus.Address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());

    {
        QDBusConnection probe = QDBusConnection::connectToBus(address, QStringLiteral("probe"));
        ASSERT_TRUE(probe.isConnected());
        const QString name = ComBusName(QStringLiteral("Veltara.Fibu"));
        EXPECT_FALSE(probe.interface()->isServiceRegistered(name).value());
        ASSERT_TRUE(ComDienstAnmelden(name));
        EXPECT_TRUE(probe.interface()->isServiceRegistered(name).value());
        EXPECT_NE(probe.interface()->serviceOwner(name).value(), probe.baseService());
        EXPECT_FALSE(probe.registerService(name)) << "a held name is not handed to a second instance";
        ComDienstAbmelden(name);
        EXPECT_FALSE(probe.interface()->isServiceRegistered(name).value());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    QDBusConnection::disconnectFromBus(QStringLiteral("qt_default_session_bus"));
}

} // namespace
