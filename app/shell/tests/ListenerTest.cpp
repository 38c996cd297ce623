// The error classes the main window leaves to other handlers, and the local command listener.

#include "app/shell/FMainSharedIdle.h"

#include "base/forms/ChainMgr.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/Rtl.h"
#include "platform/SettingsStore.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QUdpSocket>

#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ShellErrorHandler, ListedClassesGoToTheNextHandler)
{
    EXPECT_TRUE(FMainSharedIdle::FehlerWeiterreichen(EAbortWithTransaction("x"), false));
    EXPECT_TRUE(FMainSharedIdle::FehlerWeiterreichen(ELoggedException("x"), false));
    EXPECT_TRUE(FMainSharedIdle::FehlerWeiterreichen(EAssertionFailed("x"), false));
    EXPECT_TRUE(FMainSharedIdle::FehlerWeiterreichen(EReadError("x"), false));
    EXPECT_TRUE(FMainSharedIdle::FehlerWeiterreichen(ESilentRIViolation("x"), false));
    EXPECT_FALSE(FMainSharedIdle::FehlerWeiterreichen(Exception("x"), false));
    EXPECT_FALSE(FMainSharedIdle::FehlerWeiterreichen(EConvertError("x"), false));
    // In no-error-message mode nothing is shown by the shell.
    EXPECT_TRUE(FMainSharedIdle::FehlerWeiterreichen(EConvertError("x"), true));
}

struct Call {
    QString name;
    QVariantList args;
};

TEST(CommandListener, RunsOnlyTheCustomerCommand)
{
    TEVUDPListener l;
    std::vector<Call> calls;
    l.SetAufruf([&](const QString& n, const QVariantList& a) {
        calls.push_back({n, a});
        return QVariant();
    });
    EXPECT_TRUE(l.Verarbeiten("EVKundeAnzeigen,10025"));
    EXPECT_TRUE(l.Verarbeiten("evkundeanzeigen,7"));
    EXPECT_FALSE(l.Verarbeiten("KundeZeigen,7"));
    EXPECT_FALSE(l.Verarbeiten(""));
    // The command word elsewhere in the text never runs another function.
    EXPECT_FALSE(l.Verarbeiten("DatenLoeschen,EVKundeAnzeigen"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "EVKundeAnzeigen");
    EXPECT_EQ(calls[0].args, QVariantList {"10025"});
    EXPECT_EQ(calls[1].args, QVariantList {"7"});
}

TEST(CommandListener, DatagramOnLoopbackReachesThePublicFunction)
{
    // The program's own customer command (registered once a program start in this process ran)
    // steps aside while the test's stands in for it: the names are unique.
    TCustomActionListEx* programmListe = nullptr;
    if (TCustomActionExItm* vorhanden = glbActionMgr()->FindActionByName(QStringLiteral("EVKundeAnzeigen"))) {
        programmListe = vorhanden->Parent();
        glbActionMgr()->UnRegisterActionListEx(programmListe);
    }
    const auto zurueck = qScopeGuard([&] {
        if (programmListe)
            glbActionMgr()->RegisterActionListEx(programmListe);
    });
    TActionListEx list;
    glbActionMgr()->RegisterActionListEx(&list);
    TCustomActionExItm* item = list.AddAction();
    item->SetName(QStringLiteral("EVKundeAnzeigen"));
    QVariantList seen;
    item->SetPublicFunction([&](const QVariantList& p, QVariant&) { seen = p; });
    TCustomActionExItm* other = list.AddAction();
    other->SetName(QStringLiteral("AndereFunktion"));
    bool otherRan = false;
    other->SetPublicFunction([&](const QVariantList&, QVariant&) { otherRan = true; });

    // A call from outside: the host's check of the caller's rights comes first.
    QStringList geprueft;
    const auto pruefung = std::exchange(TActionMgr::AufrufPruefung(), [&](const TCustomActionExItm& i) { geprueft << i.Name(); });
    TEVUDPListener l;
    ASSERT_TRUE(l.Starten(0));
    QUdpSocket sender;
    sender.writeDatagram(QByteArray("AndereFunktion,EVKundeAnzeigen"), QHostAddress(QHostAddress::LocalHost), l.Port());
    sender.writeDatagram(QByteArray("EVKUNDEANZEIGEN,4711"), QHostAddress(QHostAddress::LocalHost), l.Port());
    QElapsedTimer t;
    t.start();
    while (seen.isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seen, QVariantList {"4711"});
    EXPECT_FALSE(otherRan);
    EXPECT_EQ(geprueft, QStringList {"EVKundeAnzeigen"});
    TActionMgr::AufrufPruefung() = pruefung;
    glbActionMgr()->UnRegisterActionListEx(&list);
}

TEST(CommandListener, StartsOnlyForTheInHouseAdministrationAndAtItsPort)
{
    qktest::TempFolder tmp;
    TSettingsStore::SetFolder(tmp.path());
    TEVUDPListener l;
    EXPECT_FALSE(FMainSharedIdle::EVUDPStarten(l, "Kanzlei", "anna"));
    EXPECT_FALSE(l.Aktiv());
    EXPECT_EQ(FMainSharedIdle::EVUDPPort("anna"), 9888);
    // The machine's value for the user is copied to the user's own key.
    TSettingsStore machine(TRegRoot::LocalMachine);
    machine.CreateKey("Software\\Vomrik\\config\\anna\\ServerConfig");
    TRegValue v;
    v.kind = TRegDataKind::Integer;
    v.integer = 0;  // any free port for the test
    machine.WriteValue("Software\\Vomrik\\config\\anna\\ServerConfig", "ServerPort", v);
    EXPECT_EQ(FMainSharedIdle::EVUDPPort("anna"), 0);
    TRegValue back;
    EXPECT_TRUE(TSettingsStore(TRegRoot::CurrentUser).ReadValue("Software\\Vomrik\\config\\ServerConfig", "ServerPort", back));
    EXPECT_TRUE(FMainSharedIdle::EVUDPStarten(l, "Qxr", "anna"));
    EXPECT_TRUE(l.Aktiv());
}

} // namespace
