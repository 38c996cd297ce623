// "Hilfe > Info...", page "Sonstiges": with the client's document archive switched on, the line
// "Belegarchiv" names the archive module and "Belegarchiv Diagnose" opens the diagnosis, whose
// tests ask the archive host set in the system settings; with the archive off the button stays
// disabled.

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/services/FSystemInfoD.h"
#include "app/services/archive/FArchivSystemDiagnose.h"
#include "app/services/archive/tests/ArchivTestSupport.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

class BelegarchivDiagnose : public programmtest::ProgrammFixture {
protected:
    // The archive switched on or off in the system settings, as a user does it.
    void archivSchalten(bool an, const QString& host = QString()) { programmtest::BelegarchivImDialog(ui, *main, an, host); }
    // The system information through its menu entry; the driver sees the dialog.
    void infoOeffnen(const std::function<void(TfmSystemInfoD*)>& driver)
    {
        QAction* a = main->Aktion(QStringLiteral("Info1"));
        ASSERT_NE(a, nullptr);
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmSystemInfoD"), [&](TFormBase* f) {
            gezeigt = true;
            auto* d = static_cast<TfmSystemInfoD*>(f);
            d->pcInfo->setCurrentIndex(d->pcInfo->count() - 1);
            QApplication::processEvents();
            driver(d);
            // It shrinks away before it closes.
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("nbCancel")), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->ModalResult() == mrCancel; }, 5000));
        });
        a->trigger();
        EXPECT_TRUE(gezeigt);
    }
    archivtest::ArchivServer server;
};

TEST_F(BelegarchivDiagnose, TheSystemInformationOpensTheDiagnosisOfTheActiveArchive)
{
    Erzeugen();
    MandantOeffnen();
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    server.add(archivtest::Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
    server.add(archivtest::Dokument(QStringLiteral("2"), QStringLiteral("RE2")));
    archivSchalten(true, server.basisURL());
    ASSERT_TRUE(glbBelegArchivAktiv);

    QStringList ergebnisse;
    QString host;
    infoOeffnen([&](TfmSystemInfoD* d) {
        EXPECT_EQ(d->pcInfo->tabText(d->pcInfo->currentIndex()), QStringLiteral("Sonstiges"));
        EXPECT_FALSE(d->edBelegarchiv->text().isEmpty());
        ASSERT_TRUE(d->btnBelegarchivDiagnose->isEnabled());
        ui.services.ExpectModal(QStringLiteral("frSystemDiagnose"), [&](TFormBase* f) {
            auto* w = static_cast<TfrSystemDiagnose*>(f);
            host = w->lblHost->text();
            QTest::mouseClick(w->btnStart, Qt::LeftButton);
            for (const auto& t : w->Tests())
                ergebnisse << TestResultName(t->TestResult()) + u' ' + t->ResultInfo();
            QTest::mouseClick(w->btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnBelegarchivDiagnose, Qt::LeftButton);
    });
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(ergebnisse.size(), 8);
    EXPECT_EQ(ergebnisse[0], QStringLiteral("tsOK 127.0.0.1"));
    EXPECT_EQ(ergebnisse[6], QStringLiteral("tsOK 2 buchbare Belege"));

    archivSchalten(false);
    ASSERT_FALSE(glbBelegArchivAktiv);
    infoOeffnen([](TfmSystemInfoD* d) { EXPECT_FALSE(d->btnBelegarchivDiagnose->isEnabled()); });
}

} // namespace
