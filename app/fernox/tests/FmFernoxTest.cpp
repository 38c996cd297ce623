// The proxy's window: its list and log, the double click on a row, "Speichern", the refresh that
// writes the info file and closes the program at the close request, and the start with bad times
// in the settings (reported, defaults used, both timers running).

#include "app/fernox/FernoxEinstellungen.h"
#include "app/fernox/FibuPool.h"
#include "app/fernox/FmFernox.h"
#include "app/services/FibuProxyMgr.h"

#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives a TfmFernox over a TFibuPool with stub instances: it clicks buttons, emits signals and
// calls Aktualisieren by hand, then checks the widgets, the pool and the files. The window, the
// pool and the main program's TFibuProxyMgr meet in one temporary program folder, which holds the
// settings, the info file and the lock and close requests. The fixture has to write the settings
// before it reads them into the pool, and both must be done before the window is built. The second
// test starts the built program as a process of its own and checks the activation entries it
// leaves behind.
struct FensterInstanz : TFibuInstanz {
    explicit FensterInstanz(int nr) : fNr(nr) { }
    TFibuHandle Handle() const override { return {QStringLiteral(":2.%1").arg(fNr), QStringLiteral("/FibuApp")}; }
    int fNr;
};

class FmFernoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TFibuProxyMgr::InitProgOrdner(tmp.path());
        qktest::writeAll(tmp.file(QStringLiteral("Fernox.ini")), QStringLiteral("[default]\r\nAutoCloseFrom=kaputt\r\nAutoCloseTo=06:00\r\nMaxFibus=4\r\n").toUtf8());
        pool = std::make_unique<TFibuPool>([this](const TFibuAnforderung&) { return std::make_unique<FensterInstanz>(++n); });
        pool->Computername = QStringLiteral("fenster");
        // Puts the valid settings into the pool and returns the messages about the bad ones in e,
        // from which the window takes its status text.
        e = FernoxEinstellungenLesen(tmp.path(), QStringLiteral("Fernox"), *pool);
    }
    void TearDown() override
    {
        // The pool ends while the program folder still points to the temporary one, where its info
        // file lies.
        pool.reset();
        TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath());
    }
    // Finds a button by its visible caption, which must match exactly; without a match the result
    // is null.
    QPushButton* knopf(QWidget& w, const QString& text)
    {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    qktest::TempFolder tmp;
    std::unique_ptr<TFibuPool> pool;
    TFernoxEinstellungen e;
    int n = 0;
};

TEST_F(FmFernoxTest, TheWindowListsTheInstancesWritesTheInfoFileAndStartsItsTimersDespiteABadTime)
{
    TfmFernox w(*pool, e, tmp.file(QStringLiteral("Fernox.ini")), false);
    EXPECT_TRUE(w.tiRefresh.isActive());
    EXPECT_TRUE(w.tiTrim.isActive());
    EXPECT_EQ(w.tiRefresh.interval(), 1000);
    EXPECT_EQ(w.tiTrim.interval(), 10000);
    EXPECT_EQ(pool->MaxOpenFibus, 4) << "settings after the bad time are read";
    // The field shows the default in effect and not the unreadable text of the ini file.
    EXPECT_EQ(w.edVon->text(), QStringLiteral("21:00"));
    EXPECT_TRUE(w.lbStatus->text().contains(QStringLiteral("AutoCloseFrom \"kaputt\""))) << w.lbStatus->text().toStdString();

    const TFibuHandle a = pool->FibuApp(12, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("eins"));
    const TFibuHandle b = pool->FibuApp(13, QStringLiteral("gast"), QString(), QStringLiteral("zwei"));
    pool->ReleaseFibuApp(a, false);
    // Called directly, because no event loop runs here to let the refresh timer fire.
    w.Aktualisieren();
    ASSERT_EQ(w.lvFibus->topLevelItemCount(), 2);
    QTreeWidgetItem* z = w.lvFibus->topLevelItem(0);
    EXPECT_EQ(z->text(0), QStringLiteral("12"));
    EXPECT_EQ(z->text(1), QStringLiteral("ADMIN"));
    // The star only marks that a password was given; the password itself is not shown.
    EXPECT_EQ(z->text(2), QStringLiteral("*"));
    EXPECT_EQ(z->text(3), QStringLiteral("0"));
    EXPECT_EQ(z->text(5), QStringLiteral("1: eins"));
    EXPECT_EQ(w.lvFibus->topLevelItem(1)->text(2), QString()) << "no password, no star";
    // The row holds the number 2, client 13, the user in upper case, the text in quotes and the
    // count 1, as the instance is still in use.
    EXPECT_TRUE(qktest::readAll(pool->InfoDatei()).contains("FIBU,2,13,GAST,\"zwei\",1"));

    // A double click on the busy row does nothing, on the idle one removes it.
    emit w.lvFibus->itemDoubleClicked(w.lvFibus->topLevelItem(1), 0);
    EXPECT_EQ(pool->Anzahl(), 2);
    emit w.lvFibus->itemDoubleClicked(w.lvFibus->topLevelItem(0), 0);
    EXPECT_EQ(pool->Anzahl(), 1);
    // The handler has already brought the list up to date; the test does not refresh it in
    // between.
    EXPECT_EQ(w.lvFibus->topLevelItemCount(), 1);

    // The log page shows the request lines.
    w.pcSeiten->setCurrentIndex(1);
    EXPECT_TRUE(w.mmLog->toPlainText().contains(QStringLiteral("-> NEW : 2 "))) << w.mmLog->toPlainText().toStdString();

    // "Speichern": a bad time is reported and not written; a good one is set and written.
    w.pcSeiten->setCurrentIndex(2);
    // The minutes need two digits, so this is refused, and the file must not take over any part of
    // it.
    w.edVon->setText(QStringLiteral("7:5"));
    knopf(w, QStringLiteral("Speichern"))->click();
    EXPECT_TRUE(w.lbStatus->text().contains(QStringLiteral("keine gültige Uhrzeit"))) << w.lbStatus->text().toStdString();
    EXPECT_FALSE(qktest::readAll(tmp.file(QStringLiteral("Fernox.ini"))).contains("AutoCloseFrom=7"));
    // A start of 00:00 also turns the closing window off. The pool uses the real clock here, so
    // from now on only the close request can close the window, whatever the time of the test run.
    w.edVon->setText(QStringLiteral("00:00"));
    knopf(w, QStringLiteral("Speichern"))->click();
    EXPECT_EQ(pool->AutoCloseFrom, QTime(0, 0));
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("Fernox.ini"))).contains("AutoCloseFrom=00:00"));

    // The session's end releases every instance.
    const TFibuHandle c = pool->FibuApp(14, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("drei"));
    // Client 13 is still in use from the start of the test and client 14 is new. SitzungEnde has
    // to end both, although neither was released.
    EXPECT_EQ(pool->Anzahl(), 2);
    w.pcSeiten->setCurrentIndex(0);
    w.SitzungEnde();
    EXPECT_EQ(pool->Anzahl(), 0);
    EXPECT_EQ(w.lvFibus->topLevelItemCount(), 0);
    (void)c;
    // A new busy instance, which has to hold back the close request below.
    const TFibuHandle b2 = pool->FibuApp(13, QStringLiteral("gast"), QString(), QStringLiteral("zwei"));

    // The main program's lock shows; while an instance is in use the close request waits.
    TFibuProxyMgr mgr;
    ASSERT_GT(mgr.IncLock(QStringLiteral("ALL")), 0);
    // A window that was never shown reports isVisible as false, so both checks below need it on
    // the screen first.
    w.show();
    w.Aktualisieren();
    EXPECT_EQ(w.lbStatus->text(), QStringLiteral("GESPERRT"));
    // The lock is lifted before the close request is made, so that the two are tested apart.
    mgr.DecLock(-1);
    mgr.CloseProxies(true);
    w.Aktualisieren();
    EXPECT_TRUE(w.isVisible()) << "an instance is in use";
    // The release leaves the instance idle in the pool; the button then ends it, and the window
    // closes with the same click.
    pool->ReleaseFibuApp(b2, false);
    knopf(w, QStringLiteral("Alle FIBUs Schließen"))->click();
    EXPECT_EQ(pool->Anzahl(), 0);
    EXPECT_FALSE(w.isVisible()) << "no instance in use and the close request: the window closes";
    mgr.DeleteCloseFile();
}

// The registration switches write and remove the session bus's activation entry and end.
TEST(FernoxProgramm, RegistrationWritesTheActivationEntryOfItsClass)
{
    const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/Fernox");
    ASSERT_TRUE(QFileInfo::exists(programm));
    qktest::TempFolder tmp;
    // The program runs as a copy, so that the Fernox.ini written beside it later applies to this
    // copy only and the folder of the build stays unchanged.
    const QString kopie = tmp.file(QStringLiteral("Fernox"));
    ASSERT_TRUE(QFile::copy(programm, kopie));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The entries are written below this folder instead of the data folder of the user who runs
    // the tests.
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.file(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Starts the copy with a single switch and gives its exit code. The program must end by
    // itself, within 30 s.
    const auto lauf = [&](const QString& schalter) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(kopie, {schalter});
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode();
    };
    EXPECT_EQ(lauf(QStringLiteral("-RegServer")), 0);
    const QString standard = tmp.file(QStringLiteral("data/dbus-1/services/Fernox.VeltaraFernox.service"));
    const QString text = QString::fromUtf8(qktest::readAll(standard));
    EXPECT_TRUE(text.contains(QStringLiteral("Name=Fernox.VeltaraFernox\n"))) << text.toStdString();
    // The path stands in quotes, which keeps a path with spaces together as one word.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"%1\" -AUTOMATION\n").arg(kopie))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SystemdService=veltara-fernox.service"))) << text.toStdString();
    // The switches work with a slash as well as a dash and in any mix of upper and lower case, as
    // the calls of this test show.
    EXPECT_EQ(lauf(QStringLiteral("/UNREGSERVERPERUSER")), 0);
    EXPECT_FALSE(QFileInfo::exists(standard));
    // A class of the ini file (both keys) is served under its own name; one key alone changes nothing.
    qktest::writeAll(tmp.file(QStringLiteral("Fernox.ini")), "[COM]\r\nProgID=Kanzlei.Fernox\r\n");
    EXPECT_EQ(lauf(QStringLiteral("-regserver")), 0);
    // ProgID without CLSID is not enough, so the entry appears under the default name again.
    EXPECT_TRUE(QFileInfo::exists(standard));
    qktest::writeAll(tmp.file(QStringLiteral("Fernox.ini")), "[COM]\r\nProgID=Kanzlei.Fernox\r\nCLSID={11111111-2222-3333-4444-555555555555}\r\n");
    EXPECT_EQ(lauf(QStringLiteral("-regserver")), 0);
    const QString eigen = QString::fromUtf8(qktest::readAll(tmp.file(QStringLiteral("data/dbus-1/services/Kanzlei.Fernox.service"))));
    EXPECT_TRUE(eigen.contains(QStringLiteral("Name=Kanzlei.Fernox\n"))) << eigen.toStdString();
    EXPECT_FALSE(eigen.contains(QStringLiteral("SystemdService"))) << "the user unit serves the default class";
}

} // namespace
