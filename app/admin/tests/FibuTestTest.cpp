// The user-interface test object as an outside driver meets it on a session bus of our own: not
// there without the test switch; with it, controls found by their component path, a handle named
// back, and a menu command queued for the main loop as the user's choice.

#include "app/admin/FibuTest.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/PrivateSessionBus.h"

#include "base/forms/FBase.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>

namespace {

class UiTestObjekt : public programmtest::ProgrammFixture {
protected:
    void SetUp() override
    {
        if (!shelltest::ProgrammBusAlsSitzungsbus())
            GTEST_SKIP() << "no session bus of our own on this machine";
        ProgrammFixture::SetUp();
        client = QDBusConnection::connectToBus(shelltest::ProgrammBus().Address(), QStringLiteral("treiber"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        if (shelltest::ProgrammBus().Address().isEmpty())
            return;
        QDBusConnection::disconnectFromBus(QStringLiteral("treiber"));
        // The windows the driver opened go first: they keep their filters in the open client.
        if (main)
            for (QMdiSubWindow* w : main->MdiArea->subWindowList())
                delete w;
        ProgrammFixture::TearDown();
        FibuParams() = TFibuParams();
    }
    bool angeboten() { return client.interface()->isServiceRegistered(QString::fromLatin1(FibuTest::BusName)); }
    QVariant ruf(const QString& methode, const QVariantList& args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(FibuTest::BusName), QString::fromLatin1(FibuTest::BusPfad),
                                                        QStringLiteral("de.veltara.IFibuTest"), methode);
        m.setArguments(args);
        const QDBusMessage r = client.call(m, QDBus::BlockWithGui, 20000);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << methode.toStdString() << ": " << r.errorMessage().toStdString();
        return r.arguments().isEmpty() ? QVariant() : r.arguments().first();
    }
    QStringList offen()
    {
        QStringList namen;
        for (QMdiSubWindow* w : main->MdiArea->subWindowList())
            if (w->widget())
                namen << w->widget()->objectName();
        return namen;
    }

    QDBusConnection client {QStringLiteral("treiber")};
};

TEST_F(UiTestObjekt, WithoutTheTestSwitchNoProgramReachesIt)
{
    ASSERT_FALSE(FibuParams().Test);
    ASSERT_NO_FATAL_FAILURE(Erzeugen());
    ASSERT_NO_FATAL_FAILURE(MandantOeffnen());
    EXPECT_FALSE(angeboten());
    EXPECT_TRUE(FibuTest::AngemeldeterName().isEmpty());
}

TEST_F(UiTestObjekt, ItFindsControlsByPathNamesTheirHandlesAndQueuesMenuCommands)
{
    FibuParams().ParameterLesen({QStringLiteral("-TEST")});
    ASSERT_TRUE(FibuParams().Test);
    ASSERT_NO_FATAL_FAILURE(Erzeugen());
    ASSERT_NO_FATAL_FAILURE(MandantOeffnen());
    ASSERT_TRUE(angeboten()) << "the main window's creation offers it";

    // A form of our own: an edit on a named panel, a label and a button.
    std::unique_ptr<TFormBase> f(TFormBase::CreateForm<TFormBase>());
    f->setObjectName(QStringLiteral("fmProbe"));
    auto* panel = new QWidget(f.get());
    panel->setObjectName(QStringLiteral("pnOben"));
    auto* ed = new QLineEdit(panel);
    ed->setObjectName(QStringLiteral("edName"));
    auto* lb = new QLabel(QStringLiteral("Name:"), panel);
    lb->setObjectName(QStringLiteral("lbName"));
    auto* nb = new QPushButton(QStringLiteral("OK"), f.get());
    nb->setObjectName(QStringLiteral("nbOk"));
    f->show();
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    QApplication::processEvents();

    const qulonglong h = ruf(QStringLiteral("FindWnd"), {QStringLiteral("fmProbe.edName")}).toULongLong();
    EXPECT_NE(h, 0u);
    EXPECT_EQ(ruf(QStringLiteral("FindWnd"), {QStringLiteral("fmProbe.pnOben.edName")}).toULongLong(), h)
        << "one control, one handle";
    EXPECT_EQ(ruf(QStringLiteral("WndName"), {h}).toString(), QStringLiteral("fmProbe.pnOben.edName"));
    // A single name that is no form: on the active form.
    EXPECT_EQ(ruf(QStringLiteral("FindWnd"), {QStringLiteral("edName")}).toULongLong(), h);
    // A label has no window; a name not found on the way gives nothing.
    EXPECT_EQ(ruf(QStringLiteral("FindWnd"), {QStringLiteral("fmProbe.lbName")}).toULongLong(), 0u);
    EXPECT_EQ(ruf(QStringLiteral("FindWnd"), {QStringLiteral("fmProbe.pnUnten.edName")}).toULongLong(), 0u);
    EXPECT_EQ(ruf(QStringLiteral("FindWnd"), {QStringLiteral("fmKeines")}).toULongLong(), 0u);
    EXPECT_EQ(ruf(QStringLiteral("WndName"), {qulonglong(987654)}).toString(), QString());
    const qulonglong knopf = ruf(QStringLiteral("FindWnd"), {QStringLiteral("fmProbe.nbOk")}).toULongLong();
    EXPECT_NE(knopf, 0u);
    EXPECT_NE(knopf, h);
    EXPECT_EQ(ruf(QStringLiteral("WndName"), {knopf}).toString(), QStringLiteral("fmProbe.nbOk"));

    // A button is no menu entry: nothing runs.
    bool geklickt = false;
    QObject::connect(nb, &QPushButton::clicked, [&geklickt] { geklickt = true; });
    EXPECT_EQ(ruf(QStringLiteral("InvokeUICmd"), {QStringLiteral("fmProbe.nbOk"), QStringLiteral("x")}).toString(), QString());
    QApplication::processEvents();
    EXPECT_FALSE(geklickt);
    // A control gone: its handle names nothing any more.
    delete ed;
    EXPECT_EQ(ruf(QStringLiteral("WndName"), {h}).toString(), QString());
    f.reset();

    // The menu entry's command runs when the main loop comes to it, not inside the call.
    EXPECT_FALSE(offen().contains(QStringLiteral("fmNationB")));
    EXPECT_EQ(ruf(QStringLiteral("InvokeUICmd"), {QStringLiteral("fmMainFibu.miStammdatenTabellenallgemeinNationen"), QString()})
                  .toString(),
              QString());
    for (int i = 0; i < 20 && !offen().contains(QStringLiteral("fmNationB")); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(offen().contains(QStringLiteral("fmNationB"))) << offen().join(u' ').toStdString();

    Programm::Entfernen();
    EXPECT_FALSE(angeboten()) << "the program's end takes it off the bus";
    Programm::Installieren();
}

} // namespace
